// TImage: where the picture lands (plain, stretched, centred), AutoSize, transparency
// of plain bitmaps and of pictures with alpha, pictures from the resource table, and
// an image on a buffered paint box.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/GR32Image.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/Resources.h"

#include "platform/codecs/Codecs.h"

#include "tests/vcl/VclTestKit.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

class ImageTest : public vcltest::TVclTest {
protected:
    // A white borderless form at (100, 100), 200 x 150.
    TForm* Form()
    {
        TForm* f = vcltest::ShownForm(100, 100, 200, 150);
        f->SetColor(clWhite);
        return f;
    }
};

// w x h of one colour ($AARRGGBB), as PNG bytes.
std::vector<uint8_t> SolidPng(int w, int h, gr32::TColor32 c)
{
    gr32::TBitmap32 b;
    b.SetSize(w, h);
    b.Clear(c);
    return codecs::EncodePng(b);
}

void LoadPng(TPicture* p, const std::vector<uint8_t>& bytes)
{
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    s.SetPosition(0);
    p->LoadFromStream(&s);
}

// Whether exactly the rectangle r (screen coordinates) is red, with the colour around
// just outside it.
void ExpectRedExactly(const gr32::TBitmap32& screen, const rtl::TRect& r, const char* what, uint32_t around = 0xFFFFFF)
{
    EXPECT_PIXEL(screen, r.Left, r.Top, 0xFF0000, 0) << what;
    EXPECT_PIXEL(screen, r.Right - 1, r.Bottom - 1, 0xFF0000, 0) << what;
    EXPECT_PIXEL(screen, r.Left - 1, r.Top, around, 0) << what;
    EXPECT_PIXEL(screen, r.Left, r.Top - 1, around, 0) << what;
    EXPECT_PIXEL(screen, r.Right, r.Bottom - 1, around, 0) << what;
    EXPECT_PIXEL(screen, r.Right - 1, r.Bottom, around, 0) << what;
}

} // namespace

TEST_F(ImageTest, PlainStretchedAndCentredPlaces)
{
    struct Case {
        bool Stretch, Center;
        rtl::TRect Expected; // in the control
    } cases[] = {
        {false, false, {0, 0, 10, 6}},
        {true, false, {0, 0, 40, 30}},
        {false, true, {15, 12, 25, 18}},
        {true, true, {0, 0, 40, 30}},
    };
    TForm* f = Form();
    for (const Case& c : cases) {
        auto* img = new TImage(f);
        img->SetBounds(20, 30, 40, 30);
        img->SetParent(f);
        LoadPng(img->Picture(), SolidPng(10, 6, 0xFFFF0000));
        img->SetStretch(c.Stretch);
        img->SetCenter(c.Center);
        EXPECT_EQ(img->DestRect(), c.Expected);
        RunFor(10);
        rtl::TRect onScreen = c.Expected;
        rtl::OffsetRect(onScreen, 100 + 20, 100 + 30);
        ExpectRedExactly(Screen(), onScreen, c.Stretch ? (c.Center ? "both" : "stretch") : (c.Center ? "center" : "plain"));
        img->Free();
    }
}

TEST_F(ImageTest, AutoSizeFollowsThePictureAndHoldsAgainstSetBounds)
{
    TForm* f = Form();
    auto* img = new TImage(f);
    img->SetParent(f);
    EXPECT_EQ(img->Width(), 105); // the toolkit's default size
    img->SetAutoSize(true);       // an empty picture leaves the size alone
    EXPECT_EQ(img->Width(), 105);
    LoadPng(img->Picture(), SolidPng(12, 7, 0xFF00FF00));
    EXPECT_EQ(img->Width(), 12);
    EXPECT_EQ(img->Height(), 7);
    img->SetBounds(5, 6, 500, 300);
    EXPECT_EQ(img->Left(), 5);
    EXPECT_EQ(img->Width(), 12);
    EXPECT_EQ(img->Height(), 7);

    img->SetAutoSize(false);
    img->SetBounds(5, 6, 50, 30);
    EXPECT_EQ(img->Width(), 50);
    LoadPng(img->Picture(), SolidPng(3, 4, 0xFF00FF00)); // no longer follows
    EXPECT_EQ(img->Width(), 50);
    img->SetAutoSize(true); // switching on takes the picture's size at once
    EXPECT_EQ(img->Width(), 3);
    EXPECT_EQ(img->Height(), 4);
}

TEST_F(ImageTest, TransparentKeysOutAPlainBitmapsCornerColourWhileAlphaAlwaysBlends)
{
    TForm* f = Form();
    // A plain bitmap: blue with a red square; the bottom-left pixel is blue.
    gr32::TBitmap32 pixels;
    pixels.SetSize(10, 10);
    pixels.Clear(0xFF0000FF);
    for (int y = 2; y < 5; ++y)
        for (int x = 2; x < 5; ++x) pixels.SetPixel(x, y, 0xFFFF0000);
    auto* img = new TImage(f);
    img->SetBounds(0, 0, 10, 10);
    img->SetParent(f);
    TBitmap bmp;
    bmp.Assign(pixels, pf24bit);
    img->Picture()->Assign(&bmp);
    RunFor(10);
    EXPECT_PIXEL(Screen(), 100 + 8, 100 + 8, 0x0000FF, 0);
    img->SetTransparent(true);
    EXPECT_TRUE(img->Picture()->Graphic()->Transparent());
    RunFor(10);
    EXPECT_PIXEL(Screen(), 100 + 8, 100 + 8, 0xFFFFFF, 0); // the key colour lets the form through
    EXPECT_PIXEL(Screen(), 100 + 3, 100 + 3, 0xFF0000, 0);
    img->SetTransparent(false);
    RunFor(10);
    EXPECT_PIXEL(Screen(), 100 + 8, 100 + 8, 0x0000FF, 0);

    // A picture with alpha blends with it whatever Transparent says: half black on white.
    auto* png = new TImage(f);
    png->SetBounds(50, 0, 10, 10);
    png->SetParent(f);
    LoadPng(png->Picture(), SolidPng(10, 10, 0x80000000));
    RunFor(10);
    EXPECT_PIXEL(Screen(), 100 + 55, 100 + 5, 0x7F7F7F, 1);
    png->SetTransparent(true);
    RunFor(10);
    EXPECT_PIXEL(Screen(), 100 + 55, 100 + 5, 0x7F7F7F, 1);
}

TEST_F(ImageTest, PictureFromTheResourceTable)
{
    const std::vector<uint8_t> bytes = SolidPng(16, 9, 0xFF112233);
    RegisterResource(u"TMYFORM_IMG1", RT_RCDATA, TBytes(bytes.begin(), bytes.end()));
    TForm* f = Form();
    auto* img = new TImage(f);
    img->SetParent(f);
    img->SetAutoSize(true);
    img->Picture()->LoadFromResourceName(u"TMyForm_Img1", RT_RCDATA);
    ASSERT_NE(dynamic_cast<TPngImage*>(img->Picture()->Graphic()), nullptr);
    EXPECT_EQ(img->Width(), 16);
    EXPECT_EQ(img->Height(), 9);
    RunFor(10);
    EXPECT_PIXEL(Screen(), 100 + 15, 100 + 8, 0x112233, 0);

    // A missing resource raises and keeps the picture there is.
    EXPECT_THROW(img->Picture()->LoadFromResourceName(u"NoSuchPicture", RT_RCDATA), EResNotFound);
    EXPECT_EQ(img->Picture()->Width(), 16);
    UnregisterResource(u"TMYFORM_IMG1", RT_RCDATA);
}

// A panel that paints its buffer green: an image on it shows over the buffer.
class TGreenBox : public TCustomPaintBox32 {
public:
    using TCustomPaintBox32::TCustomPaintBox32;

protected:
    void PaintBuffer() override { Buffer().Clear(0xFF00FF00); }
};

TEST_F(ImageTest, AnImageOnABufferedControlPaintsOverTheBuffer)
{
    TForm* f = Form();
    auto* box = new TGreenBox(f);
    box->SetBounds(10, 10, 100, 80);
    box->SetParent(f);
    auto* img = new TImage(f);
    img->SetBounds(20, 20, 10, 10);
    img->SetParent(box);
    LoadPng(img->Picture(), SolidPng(10, 10, 0xFFFF0000));
    RunFor(10);
    const gr32::TBitmap32 screen = Screen();
    EXPECT_PIXEL(screen, 100 + 10 + 5, 100 + 10 + 5, 0x00FF00, 0);
    ExpectRedExactly(screen, rtl::TRect{130, 130, 140, 140}, "on the box", 0x00FF00);
}
