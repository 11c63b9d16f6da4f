// Pictures meeting canvases: a PNG drawn through TPicture and a canvas blends with its
// per-pixel alpha; a TBitmap's canvas and handle share its rows; TBitmap32's font,
// text, canvas and handle.
#include "platform/gr32/Blend.h"
#include "platform/text/DrawText.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/WinSystem.h"
#include "tests/vcl/PictureFixtures.h"
#include "tests/vcl/VclTestKit.h"

#include <filesystem>
#include <fstream>

using namespace vcl;

namespace {

class PictureCanvasTest : public vcltest::TVclTest {
protected:
    void TearDown() override
    {
        if (!Folder.empty()) std::filesystem::remove_all(Folder);
        TVclTest::TearDown();
    }
    String WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        if (Folder.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "vcl-canvas-XXXXXX").string();
            EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
            Folder = tmpl;
        }
        const std::filesystem::path p = Folder / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return Utf8ToString(p.string());
    }
    std::filesystem::path Folder;
};

constexpr gr32::TColor32 White = 0xFFFFFFFF;

gr32::TBitmap32 WhitePicture(int w, int h)
{
    gr32::TBitmap32 b(w, h);
    b.FillRectS(b.BoundsRect(), White);
    return b;
}

TEST_F(PictureCanvasTest, APngDrawnThroughAPictureBlendsEachPixelByItsAlpha)
{
    // 3 x 1 RGBA: red at alpha 128, green opaque, blue fully transparent.
    fixtures::RawPng png;
    png.Width = 3;
    png.Height = 1;
    png.ColorType = 6;
    png.Rows = {{255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 0}};
    TPicture picture;
    picture.LoadFromFile(WriteFile("p.png", png.Encode()));
    ASSERT_NE(picture.Graphic(), nullptr);

    gr32::TBitmap32 dest = WhitePicture(8, 4);
    dest.Canvas()->Draw(1, 1, picture.Graphic());
    EXPECT_EQ(dest.Pixel(0, 1), White);
    EXPECT_EQ(dest.Pixel(1, 1) & 0xFFFFFF, gr32::BlendPixel(0x80FF0000, White) & 0xFFFFFF);
    EXPECT_EQ(dest.Pixel(2, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(dest.Pixel(3, 1), White);

    // Stretched: each source pixel covers two columns and two rows.
    gr32::TBitmap32 wide = WhitePicture(8, 4);
    wide.Canvas()->StretchDraw(rtl::Rect(0, 0, 6, 2), picture.Graphic());
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(wide.Pixel(1, y) & 0xFFFFFF, gr32::BlendPixel(0x80FF0000, White) & 0xFFFFFF);
        EXPECT_EQ(wide.Pixel(3, y) & 0xFFFFFF, 0x00FF00u);
        EXPECT_EQ(wide.Pixel(5, y), White);
    }
    EXPECT_EQ(wide.Pixel(1, 2), White);
}

TEST_F(PictureCanvasTest, ABitmapsCanvasAndHandleShareItsRows)
{
    TBitmap bmp(4, 3);
    // Rows written through ScanLine are what the canvas sees...
    uint8_t* row = bmp.ScanLine(2);
    row[3] = 0x30, row[4] = 0x20, row[5] = 0x10; // pixel (1, 2): B, G, R
    EXPECT_EQ(bmp.Canvas()->Pixels(1, 2), 0x302010);
    // ...and what the canvas draws lands in the rows, in the bitmap's pixel format.
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(rtl::Rect(0, 0, 2, 2));
    EXPECT_EQ(bmp.ScanLine(1)[3], 0);
    EXPECT_EQ(bmp.ScanLine(1)[5], 255);
    EXPECT_EQ(bmp.ScanLine(2)[5], 0x10);
    EXPECT_EQ(bmp.PixelFormat(), pf24bit);

    win::HBITMAP handle = bmp.Handle();
    ASSERT_NE(handle, nullptr);
    const gr32::TBitmap32 copy = win::CopyBitmapPixels(handle);
    EXPECT_EQ(copy.Width(), 4);
    EXPECT_EQ(copy.Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);

    TBitmap other;
    other.SetHandle(handle);
    EXPECT_EQ(other.Width(), 4);
    EXPECT_EQ(other.ScanLine(0)[2], 255);
}

TEST_F(PictureCanvasTest, Bitmap32TextoutWithTheTestFont)
{
    gr32::TBitmap32 b = WhitePicture(40, 20);
    b.Font()->SetName(String(text::TestFontName));
    b.Font()->SetHeight(-12); // cell 12, ascent 9, advance 6, boxes 5 wide
    b.Font()->SetColor(clRed);
    b.Textout(2, 3, u"AB");
    const gr32::TColor32 red = 0xFFFF0000;
    EXPECT_EQ(b.Pixel(2, 3), red);
    EXPECT_EQ(b.Pixel(6, 11), red);
    EXPECT_EQ(b.Pixel(7, 5), White);  // the gap after A
    EXPECT_EQ(b.Pixel(8, 5), red);    // B
    EXPECT_EQ(b.Pixel(2, 12), White); // below the baseline
    EXPECT_EQ(b.Pixel(1, 5), White);

    // DrawText semantics: centred on one line, both ways.
    gr32::TBitmap32 c = WhitePicture(40, 20);
    c.SetFont(b.Font());
    rtl::TRect r = c.BoundsRect();
    c.Textout(r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE, u"AB");
    EXPECT_EQ(c.Pixel(14, 4), red);
    EXPECT_EQ(c.Pixel(13, 4), White);
    EXPECT_EQ(c.Pixel(14, 3), White);

    // The canvas and the handle draw on the same pixels.
    EXPECT_EQ(c.Canvas()->Font()->Color(), clRed);
    const win::RECT cell{30, 15, 32, 17};
    win::FillRect(c.Handle(), &cell, static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH)));
    EXPECT_EQ(c.Pixel(31, 16) & 0xFFFFFF, 0u);
}

TEST_F(PictureCanvasTest, Bitmap32MeasuresOnAnEmptyPicture)
{
    gr32::TBitmap32 empty;
    empty.Font()->SetName(String(text::TestFontName));
    empty.Font()->SetHeight(-12);
    EXPECT_EQ(empty.TextWidth(u"abc"), 18);
    EXPECT_EQ(empty.TextHeight(u"abc"), 12);
    EXPECT_EQ(empty.TextExtent(u"abcd"), rtl::TSize(24, 12));
    empty.Textout(0, 0, u"nothing to draw on");
    EXPECT_TRUE(empty.Empty());
    // A copy has a font of its own.
    gr32::TBitmap32 copy(empty);
    EXPECT_NE(copy.Font(), empty.Font());
}

TEST_F(PictureCanvasTest, AnImageListDrawsWithAlphaAndTellsItsLinks)
{
    TImageList images(nullptr, 2, 2);
    int changes = 0;
    TChangeLink link;
    link.OnChange = [&](TObject*) { ++changes; };
    images.RegisterChanges(&link);
    gr32::TBitmap32 strip(4, 2);
    strip.FillRectS(0, 0, 2, 2, 0x80000000);
    strip.FillRectS(2, 0, 4, 2, 0xFF0000FF);
    EXPECT_EQ(images.Add(strip), 0);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(images.Add(gr32::TBitmap32(3, 2)), EInvalidOperation);
    EXPECT_EQ(images.Count(), 2);

    gr32::TBitmap32 dest = WhitePicture(6, 2);
    images.Draw(dest.Canvas(), 0, 0, 0);
    images.Draw(dest.Canvas(), 2, 0, 1);
    images.Draw(dest.Canvas(), 4, 0, 1, false);
    EXPECT_EQ(dest.Pixel(0, 0) & 0xFFFFFF, gr32::BlendPixel(0x80000000, White) & 0xFFFFFF);
    EXPECT_EQ(dest.Pixel(2, 0) & 0xFFFFFF, 0x0000FFu);
    const gr32::TColor32 grey = dest.Pixel(4, 0);
    EXPECT_EQ(gr32::RedComponent(grey), gr32::BlueComponent(grey)); // grey, half alpha over white
    EXPECT_GT(gr32::RedComponent(grey), 0x80);
    images.SetSize(4, 4);
    EXPECT_EQ(images.Count(), 0);
    EXPECT_EQ(changes, 2);
}

// dsFocus and dsSelected blend the image a quarter and a half of the way to the
// highlight colour, keeping its alpha; itMask draws the shape in black.
TEST_F(PictureCanvasTest, AnImageListBlendsWithTheHighlightInTheFocusStyle)
{
    TImageList images(nullptr, 2, 2);
    gr32::TBitmap32 picture(2, 2);
    picture.FillRectS(0, 0, 2, 2, 0xFF000000);
    picture.SetPixel(1, 1, 0x00000000);
    images.Add(picture);
    const win::COLORREF h = ColorToRGB(clHighlight);
    const gr32::TColor32 highlight = gr32::Color32(uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16));
    struct TCase {
        TDrawingStyle style;
        TImageType type;
        gr32::TColor32 expected;
    };
    const TCase cases[] = {
        {dsFocus, itImage, gr32::BlendWeighted(highlight, 0xFF000000, 64)},
        {dsSelected, itImage, gr32::BlendWeighted(highlight, 0xFF000000, 128)},
        {dsNormal, itImage, 0xFF000000},
        {dsFocus, itMask, 0xFF000000},
    };
    for (const TCase& c : cases) {
        gr32::TBitmap32 dest = WhitePicture(2, 2);
        images.Draw(dest.Canvas(), 0, 0, 0, c.style, c.type);
        EXPECT_EQ(dest.Pixel(0, 0) & 0xFFFFFF, c.expected & 0xFFFFFF) << c.style << "/" << c.type;
        EXPECT_EQ(dest.Pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "a transparent pixel stays transparent";
    }
}

} // namespace
