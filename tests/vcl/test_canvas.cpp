// The canvas over a DC, fonts, pens, brushes and colours.
#include "tests/vcl/VclTestKit.h"

#include "platform/text/Font.h"
#include "platform/vcl/Graphics.h"

using namespace vcl;
using namespace win;

namespace {

// A canvas drawing onto a white picture through a bitmap DC.
class CanvasTest : public vcltest::TVclTest {
protected:
    // Paints the 80x60 picture opaque white so every check can compare against white, then binds
    // the canvas to a bitmap DC over it and fixes the font so text metrics are known in pixels.
    void SetUp() override
    {
        TVclTest::SetUp();
        Bmp.SetSize(80, 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) Bmp.SetPixel(x, y, 0xFFFFFFFF);
        Dc = CreateBitmap32DC(&Bmp);
        Canvas = std::make_unique<TCanvas>();
        Canvas->SetHandle(Dc);
        Canvas->Font()->SetName(String(text::TestFontName));
        Canvas->Font()->SetHeight(-12); // cells 12 high, glyphs 6 wide (5 inked), ascent 9
        Canvas->Font()->SetColor(clBlack);
    }
    void TearDown() override
    {
        // The canvas is released before DeleteDC, so it never holds a handle to a deleted DC.
        Canvas.reset();
        DeleteDC(Dc);
        TVclTest::TearDown();
    }
    gr32::TBitmap32 Bmp;
    HDC Dc = nullptr;
    std::unique_ptr<TCanvas> Canvas;
};

} // namespace

TEST_F(CanvasTest, ShapesUsePenAndBrushThroughTheViewport)
{
    Canvas->Pen()->SetColor(clRed);
    Canvas->Brush()->SetColor(clLime);
    // The right and bottom edges are exclusive: the pen outlines columns 2 to 11 and rows 2 to 9,
    // the brush fills inside, and (12, 10) stays white.
    Canvas->Rectangle(2, 2, 12, 10);
    EXPECT_PIXEL(Bmp, 2, 2, 0xFF0000, 0);
    EXPECT_PIXEL(Bmp, 11, 9, 0xFF0000, 0);
    EXPECT_PIXEL(Bmp, 6, 5, 0x00FF00, 0);
    EXPECT_PIXEL(Bmp, 12, 10, 0xFFFFFF, 0);

    // LineTo leaves its end point undrawn, so (10, 20) stays white, but the pen position still
    // moves there.
    Canvas->MoveTo(0, 20);
    Canvas->LineTo(10, 20);
    EXPECT_PIXEL(Bmp, 9, 20, 0xFF0000, 0);
    EXPECT_PIXEL(Bmp, 10, 20, 0xFFFFFF, 0);
    EXPECT_EQ(Canvas->PenPos(), rtl::Point(10, 20));

    // Logical (0, 0) now maps to device (50, 30), so FillRect(0, 0, 5, 5) covers device pixels 50
    // to 54 and 30 to 34.
    SetViewportOrgEx(Dc, 50, 30, nullptr);
    Canvas->Brush()->SetColor(clBlue);
    Canvas->FillRect(rtl::Rect(0, 0, 5, 5));
    EXPECT_PIXEL(Bmp, 50, 30, 0x0000FF, 0);
    EXPECT_PIXEL(Bmp, 54, 34, 0x0000FF, 0);
    EXPECT_PIXEL(Bmp, 55, 35, 0xFFFFFF, 0);
    // FrameRect draws with the brush colour, not the pen: logical (10, 10) lands at device (60,
    // 40).
    Canvas->FrameRect(rtl::Rect(10, 10, 20, 20));
    EXPECT_PIXEL(Bmp, 60, 40, 0x0000FF, 0);
    EXPECT_PIXEL(Bmp, 65, 45, 0xFFFFFF, 0);
    // A clear brush fills nothing.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->FillRect(rtl::Rect(20, 0, 25, 5));
    EXPECT_PIXEL(Bmp, 72, 32, 0xFFFFFF, 0);

    // The viewport offset is still active, so logical (1, 1) is device (51, 31).
    Canvas->SetPixels(1, 1, clRed);
    EXPECT_EQ(Canvas->Pixels(1, 1), clRed);
    EXPECT_PIXEL(Bmp, 51, 31, 0xFF0000, 0);
}

TEST_F(CanvasTest, TextFollowsFontColourAndBrushBackground)
{
    // Each glyph is 6 wide, so "AB" measures 12; the height is the 12-pixel cell, even for an
    // empty string.
    EXPECT_EQ(Canvas->TextWidth(u"AB"), 12);
    EXPECT_EQ(Canvas->TextHeight(u"AB"), 12);
    EXPECT_EQ(Canvas->TextExtent(u""), (rtl::TSize{0, 12}));

    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetColor(clRed);
    Canvas->TextOut(10, 10, u"AB");
    EXPECT_PIXEL(Bmp, 10, 10, 0xFF0000, 0);  // glyph box of A
    EXPECT_PIXEL(Bmp, 14, 18, 0xFF0000, 0);
    EXPECT_PIXEL(Bmp, 15, 12, 0xFFFFFF, 0);  // the gap column after A
    EXPECT_PIXEL(Bmp, 16, 12, 0xFF0000, 0);  // B
    EXPECT_PIXEL(Bmp, 12, 20, 0xFFFFFF, 0);  // below the baseline, background kept
    // TextOut advances the pen by the text width, 10 + 12 = 22, and keeps y.
    EXPECT_EQ(Canvas->PenPos(), rtl::Point(22, 10));

    Canvas->Brush()->SetColor(clYellow);
    // With a solid brush the whole 6x12 cell (40 to 45, 10 to 21) is filled; row 22 lies below the
    // cell.
    Canvas->TextOut(40, 10, u"A");
    EXPECT_PIXEL(Bmp, 45, 12, 0xFFFF00, 0);  // the cell is filled with the brush
    EXPECT_PIXEL(Bmp, 42, 21, 0xFFFF00, 0);
    EXPECT_PIXEL(Bmp, 42, 22, 0xFFFFFF, 0);

    // Centred in a rectangle: x = (20 - 6) / 2, y = (20 - 12) / 2.
    Canvas->Brush()->SetStyle(bsClear);
    rtl::TRect r = rtl::Bounds(0, 30, 20, 20);
    String s = u"A";
    Canvas->TextRect(r, s, {tfCenter, tfVerticalCenter, tfSingleLine});
    EXPECT_PIXEL(Bmp, 7, 34, 0xFF0000, 0);
    EXPECT_PIXEL(Bmp, 6, 34, 0xFFFFFF, 0);
    rtl::TRect calc = rtl::Bounds(0, 0, 100, 0);
    // tfCalcRect only measures: the rectangle shrinks to the text's 6 by 12.
    Canvas->TextRect(calc, s, {tfCalcRect});
    EXPECT_EQ(calc, rtl::Bounds(0, 0, 6, 12));
}

TEST_F(CanvasTest, DrawBlendsAGraphicWithItsAlpha)
{
    TBitmap pic(4, 4);
    pic.SetPixelFormat(pf32bit);
    for (int y = 0; y < 4; ++y) {
        uint8_t* row = pic.ScanLine(y);
        for (int x = 0; x < 4; ++x) {
            row[x * 4 + 0] = 0;     // B
            row[x * 4 + 1] = 0;     // G
            row[x * 4 + 2] = 255;   // R
            // Columns 0 and 1 are opaque red; columns 2 and 3 have alpha 128, so red over white
            // gives green and blue near 255 - 128 = 127, hence the tolerance of 2.
            row[x * 4 + 3] = x < 2 ? 255 : 128;
        }
    }
    Canvas->Draw(10, 10, &pic);
    EXPECT_PIXEL(Bmp, 10, 10, 0xFF0000, 0);
    EXPECT_PIXEL(Bmp, 12, 10, 0xFF7F7F, 2);
    EXPECT_PIXEL(Bmp, 14, 10, 0xFFFFFF, 0);
    // An 8x8 target doubles each source pixel: device column 26 is offset 6, source column 3, the
    // half-transparent one.
    Canvas->StretchDraw(rtl::Bounds(20, 20, 8, 8), &pic);
    EXPECT_PIXEL(Bmp, 21, 27, 0xFF0000, 0);
    EXPECT_PIXEL(Bmp, 26, 27, 0xFF7F7F, 2);

    // A canvas with no handle refuses to draw.
    TCanvas noHandle;
    EXPECT_THROW(noHandle.FillRect(rtl::Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST_F(CanvasTest, FontDefaultsSizeAndAssign)
{
    TFont f;
    EXPECT_EQ(f.Name(), u"Tahoma");
    EXPECT_EQ(f.Height(), -11);
    EXPECT_EQ(f.Size(), 8);
    // Size and Height convert both ways: size 8 is height -11 and size 9 is -12.
    f.SetSize(9);
    EXPECT_EQ(f.Height(), -12);
    // An out-of-range height throws and leaves the old height in place.
    EXPECT_THROW(f.SetHeight(100000), EArgumentOutOfRangeException);
    EXPECT_EQ(f.Height(), -12);

    int changes = 0;
    TFont g;
    g.OnChange = [&](TObject*) { ++changes; };
    f.SetStyle({fsBold, fsItalic});
    f.SetColor(clRed);
    // Assign copies every property but fires OnChange only once.
    g.Assign(&f);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(g.Equals(f));
    const LOGFONTW lf = g.LogFont();
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(String(lf.lfFaceName), u"Tahoma");
    EXPECT_NE(g.Handle(), nullptr);
    EXPECT_EQ(g.TextFont().Style, unsigned(text::fsBold | text::fsItalic));

    TPen pen;
    // A pen cannot be assigned to a font.
    EXPECT_THROW(f.Assign(&pen), EConvertError);
}

TEST_F(CanvasTest, SystemColoursAreLookedUpWhenUsed)
{
    // System colours resolve at each use, so after SetSysColors both ColorToRGB and the brush fill
    // follow the new value.
    EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    const int index = COLOR_BTNFACE;
    const COLORREF pink = RGB(255, 0, 255);
    SetSysColors(1, &index, &pink);
    EXPECT_EQ(ColorToRGB(clBtnFace), pink);
    Canvas->Brush()->SetColor(clBtnFace);
    Canvas->FillRect(rtl::Rect(0, 0, 2, 2));
    EXPECT_PIXEL(Bmp, 1, 1, 0xFF00FF, 0);
}
