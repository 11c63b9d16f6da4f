// Scroll information kept per window: stored without system bars, kept consistent.
#include "tests/support/TestKit.h"

#include <climits>

using namespace win;
using namespace testkit;

namespace {

class ScrollInfo : public TDesktopTest {};

SCROLLINFO Read(HWND h, int bar)
{
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(h, bar, &si));
    return si;
}

} // namespace

TEST_F(ScrollInfo, StoredPerBarAndReadableWithoutSystemBars)
{
    HWND h = CreateTestWindow(TWindowSpec());
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_FALSE(GetScrollInfo(h, SB_VERT, &si)) << "never set, no WS_VSCROLL";
    SCROLLINFO set;
    set.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    set.nMin = 0;
    set.nMax = 1999;
    set.nPage = 200;
    set.nPos = 120;
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, &set, TRUE), 120);
    const SCROLLINFO v = Read(h, SB_VERT);
    EXPECT_EQ(v.nMin, 0);
    EXPECT_EQ(v.nMax, 1999);
    EXPECT_EQ(v.nPage, 200u);
    EXPECT_EQ(v.nPos, 120);
    EXPECT_EQ(v.nTrackPos, 120);
    EXPECT_FALSE(GetScrollInfo(h, SB_HORZ, &si)) << "the other bar is separate";
    EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0) << "no style is added";
    // Only the fields the mask names are written.
    SCROLLINFO part;
    part.fMask = SIF_POS;
    part.nMax = -7;
    ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &part));
    EXPECT_EQ(part.nPos, 120);
    EXPECT_EQ(part.nMax, -7);
    // A window with the style answers before anything was set.
    HWND styled = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_VISIBLE | WS_HSCROLL));
    EXPECT_TRUE(GetScrollInfo(styled, SB_HORZ, &si));
    EXPECT_FALSE(GetScrollInfo(styled, SB_CTL, &si));
    EXPECT_FALSE(GetScrollInfo(nullptr, SB_VERT, &si));
    EXPECT_EQ(GetScrollPos(nullptr, SB_VERT), 0);
}

TEST_F(ScrollInfo, PageAndPositionStayInsideTheRange)
{
    struct Case {
        const char* what;
        UINT mask;
        int min, max;
        UINT page;
        int pos;
        int wantMax;
        UINT wantPage;
        int wantPos;
    };
    const Case cases[] = {
        {"position past the last page", SIF_ALL, 0, 99, 10, 500, 99, 10, 90},
        {"position below the minimum", SIF_ALL, 5, 99, 10, -3, 99, 10, 5},
        {"page larger than the range", SIF_ALL, 0, 99, 500, 50, 99, 100, 0},
        {"page 0 lets the position reach nMax", SIF_ALL, 0, 99, 0, 99, 99, 0, 99},
        {"inverted range collapses to nMin", SIF_ALL, 10, 3, 0, 7, 10, 0, 10},
        {"the whole int span", SIF_ALL, INT_MIN, INT_MAX, 0xFFFFFFFFu, 0, INT_MAX, 0xFFFFFFFFu, INT_MIN + 1},
    };
    for (const Case& c : cases) {
        HWND h = CreateTestWindow(TWindowSpec());
        SCROLLINFO si;
        si.fMask = c.mask;
        si.nMin = c.min;
        si.nMax = c.max;
        si.nPage = c.page;
        si.nPos = c.pos;
        EXPECT_EQ(SetScrollInfo(h, SB_HORZ, &si, FALSE), c.wantPos) << c.what;
        const SCROLLINFO v = Read(h, SB_HORZ);
        EXPECT_EQ(v.nMax, c.wantMax) << c.what;
        EXPECT_EQ(v.nPage, c.wantPage) << c.what;
        EXPECT_EQ(v.nPos, c.wantPos) << c.what;
        DestroyWindow(h);
    }
}

TEST_F(ScrollInfo, ShrinkingTheRangeMovesThePositionAndSetScrollPosReturnsTheOldOne)
{
    HWND h = CreateTestWindow(TWindowSpec());
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMax = 999;
    si.nPage = 100;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    EXPECT_EQ(SetScrollPos(h, SB_VERT, 850, TRUE), 0);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 850);
    si.fMask = SIF_RANGE;
    si.nMax = 499; // the last page now starts at 400
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), 400);
    EXPECT_EQ(SetScrollPos(h, SB_VERT, 10, FALSE), 400);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 10);
    EXPECT_EQ(GetScrollPos(h, SB_HORZ), 0);
}
