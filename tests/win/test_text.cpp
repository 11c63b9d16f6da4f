// Text on device contexts with the test font (H 12: advance 6, ascent 9; a glyph is a
// solid box of columns 0..4 and rows 0..8 of its cell).
#include "tests/support/TestKit.h"

#include <cstdio>
#include <fstream>

using namespace win;
using namespace testkit;

namespace {

class DcText : public TDesktopTest {};

// Holds a white 32-bit bitmap with a DC drawing into it, the test font selected, black text and a
// red background so any background fill shows as red; the destructor puts the old font back before
// deleting the font and the DC.
struct TCanvas {
    gr32::TBitmap32 Bmp;
    HDC Dc;
    HFONT Font;
    HGDIOBJ OldFont;
    TCanvas(int w, int h) : Bmp(w, h)
    {
        // Every pixel starts as 0xFFFFFFFF, so untouched pixels read as opaque white.
        std::fill(Bmp.Bits(), Bmp.Bits() + w * h, 0xFFFFFFFFu);
        Dc = CreateBitmap32DC(&Bmp);
        Font = CreateTestFont();
        OldFont = SelectObject(Dc, Font);
        SetTextColor(Dc, RGB(0, 0, 0));
        SetBkColor(Dc, RGB(255, 0, 0));
    }
    ~TCanvas()
    {
        SelectObject(Dc, OldFont);
        DeleteObject(Font);
        DeleteDC(Dc);
    }
};

} // namespace

TEST_F(DcText, ExtentsComeFromTheSelectedFont)
{
    TCanvas c(10, 10);
    SIZE s;
    ASSERT_TRUE(GetTextExtentPoint32(c.Dc, u"abc", 3, &s));
    // Three 6-pixel advances give 18 by the 12-pixel height; a count of -1 measures up to the
    // terminator, 6 characters or 36.
    EXPECT_EQ(s, (SIZE{18, 12}));
    ASSERT_TRUE(GetTextExtentPoint32(c.Dc, u"abcdef", -1, &s));
    EXPECT_EQ(s.cx, 36);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(c.Dc, &tm));
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAscent, 9);
    EXPECT_FALSE(GetTextExtentPoint32(nullptr, u"a", 1, &s));
}

TEST_F(DcText, ExtTextOutOpaqueAndTransparentBackgrounds)
{
    TCanvas c(60, 20);
    RECT r{0, 0, 40, 20};
    // At (2, 3) the glyph 'a' fills x 2..6 and y 3..11, its cell runs to x 7 and y 14, and 'b'
    // starts at x 8; ETO_OPAQUE fills the rectangle 0..40 by 0..20 in red, and x 40 lies outside
    // it.
    ASSERT_TRUE(ExtTextOut(c.Dc, 2, 3, ETO_OPAQUE, &r, u"ab", 2, nullptr));
    EXPECT_PIXEL(c.Bmp, 2, 3, 0x000000, 0);    // glyph box
    EXPECT_PIXEL(c.Bmp, 6, 3, 0x000000, 0);
    EXPECT_PIXEL(c.Bmp, 7, 3, 0xFF0000, 0);    // the glyph's last column is empty
    EXPECT_PIXEL(c.Bmp, 8, 11, 0x000000, 0);
    EXPECT_PIXEL(c.Bmp, 8, 12, 0xFF0000, 0);   // below the ascent
    EXPECT_PIXEL(c.Bmp, 39, 19, 0xFF0000, 0);  // ETO_OPAQUE fills the whole rectangle
    EXPECT_PIXEL(c.Bmp, 40, 0, 0xFFFFFF, 0);
    EXPECT_TRUE(testkit::AlphaIs(c.Bmp, 2, 3, 255));
    // The OPAQUE mode fills only the text cell; TRANSPARENT fills nothing.
    ExtTextOut(c.Dc, 42, 0, 0, nullptr, u"a", 1, nullptr);
    EXPECT_PIXEL(c.Bmp, 47, 0, 0xFF0000, 0);
    EXPECT_PIXEL(c.Bmp, 48, 0, 0xFFFFFF, 0);
    SetBkMode(c.Dc, TRANSPARENT);
    // At 50 the glyph covers x 50..54; x 55 stays white because transparent mode paints no
    // background.
    ExtTextOut(c.Dc, 50, 5, 0, nullptr, u"a", 1, nullptr);
    EXPECT_PIXEL(c.Bmp, 55, 5, 0xFFFFFF, 0);
    EXPECT_PIXEL(c.Bmp, 54, 5, 0x000000, 0);
}

TEST_F(DcText, TextFollowsViewportClipAndAlignment)
{
    TCanvas c(60, 30);
    SetBkMode(c.Dc, TRANSPARENT);
    SetViewportOrgEx(c.Dc, 10, 5, nullptr);
    // 'a' lands at device x 10..14 and 'b' at 16..20; the clip ends at 18, so x 18 stays white
    // though 'b' covers it.
    IntersectClipRect(c.Dc, 0, 0, 8, 30); // device (10, 5) - (18, 35)
    TextOut(c.Dc, 0, 0, u"abc", 3);
    EXPECT_PIXEL(c.Bmp, 10, 5, 0x000000, 0);
    EXPECT_PIXEL(c.Bmp, 16, 5, 0x000000, 0);
    EXPECT_PIXEL(c.Bmp, 18, 5, 0xFFFFFF, 0) << "clipped";
    SelectClipRgn(c.Dc, nullptr);
    SetViewportOrgEx(c.Dc, 0, 0, nullptr);
    SetTextAlign(c.Dc, TA_RIGHT | TA_BASELINE);
    // TA_RIGHT puts the cell's right edge at 50, so it starts at 44; TA_BASELINE puts y 20 on the
    // baseline, and with ascent 9 the top is 11.
    TextOut(c.Dc, 50, 20, u"a", 1); // cell (44, 11) - (50, 23)
    EXPECT_PIXEL(c.Bmp, 44, 11, 0x000000, 0);
    EXPECT_PIXEL(c.Bmp, 44, 10, 0xFFFFFF, 0);
    EXPECT_PIXEL(c.Bmp, 43, 11, 0xFFFFFF, 0);
}

TEST_F(DcText, DrawTextLaysOutThroughTheTextEngine)
{
    TCanvas c(60, 30);
    SetBkMode(c.Dc, TRANSPARENT);
    RECT r{0, 0, 60, 30};
    const int h = DrawText(c.Dc, u"ab", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_GT(h, 0);
    EXPECT_PIXEL(c.Bmp, 24, 9, 0x000000, 0);  // (60 - 12) / 2, (30 - 12) / 2
    EXPECT_PIXEL(c.Bmp, 23, 9, 0xFFFFFF, 0);
    EXPECT_PIXEL(c.Bmp, 24, 8, 0xFFFFFF, 0);
    RECT calc{5, 5, 6, 6};
    // DT_CALCRECT lays out without drawing: the longer line is 4 × 6 = 24 wide and two lines are 2
    // × 12 = 24 high, so the rectangle grows from (5, 5) to (29, 29) and 24 is returned.
    EXPECT_EQ(DrawTextW(c.Dc, u"abcd\nab", -1, &calc, DT_CALCRECT), 24);
    EXPECT_EQ(calc, rtl::Rect(5, 5, 29, 29));
    // Clipped to the rectangle unless DT_NOCLIP.
    RECT narrow{0, 20, 8, 30};
    // 'b' starts at x 6, so x 7 is drawn and x 8 is cut off by the 8-wide rectangle.
    DrawText(c.Dc, u"abc", 3, &narrow, DT_SINGLELINE);
    EXPECT_PIXEL(c.Bmp, 7, 20, 0x000000, 0);
    EXPECT_PIXEL(c.Bmp, 8, 20, 0xFFFFFF, 0);
}

TEST_F(DcText, TextOnAWindowPaintsItsSurfaceAndShows)
{
    HFONT font = CreateTestFont();
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 200, 150}).Fill(Rgb(0xFFFFFF)));
    ProcessMessages();
    HDC dc = GetDC(h);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 255));
    TextOut(dc, 10, 10, u"x", 1);
    ReleaseDC(h, dc);
    // The drawing reaches the screen at once: (10, 10) in the window lands at (110, 110), and
    // column 5 of the cell is empty, so x 115 keeps the white fill.
    EXPECT_PIXEL(Screen(), 110, 110, 0x0000FF, 0);
    EXPECT_PIXEL(Screen(), 115, 110, 0xFFFFFF, 0);
    DeleteObject(font);

    // The screen can be written out as a PNG.
    const std::string file = ::testing::TempDir() + "kel_screen_test.png";
    Desktop().SavePng(file);
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file starts with a signature whose bytes 1 to 3 are the letters PNG.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    in.close();
    std::remove(file.c_str());
    // Saving into a directory that does not exist throws.
    EXPECT_THROW(Desktop().SavePng("/nonexistent-dir/x.png"), rtl::Exception);
}
