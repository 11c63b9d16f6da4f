// The stock scroll-bar control: clicks, holds and drags become the parent's
// WM_VSCROLL / WM_HSCROLL requests, the thumb stands where its position says, keys
// work while it has the focus, and SB_CTL reaches its scroll information.
#include "tests/support/TestKit.h"

using namespace win;
using namespace testkit;

namespace {

// A request the parent received: LOWORD(wParam), the signed HIWORD, and more.
struct TNote {
    UINT Msg = 0;
    int Request = 0;
    int Pos = 0;
    int TrackPos = 0; // GetScrollInfo's nTrackPos when it came
    HWND From = nullptr;
};

// $RRGGBB of a system colour, as the pixel assertions take it.
uint32_t SysRgb(int index)
{
    const COLORREF c = GetSysColor(index);
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

class ScrollBarControl : public TDesktopTest {
protected:
    // The parent, at (100, 100), scrolls as an application does: a line moves the
    // position by 1, a page by the page, the thumb to where it was dragged, Home and
    // End to the ends; every request is noted.
    void SetUp() override
    {
        TDesktopTest::SetUp();
        Parent = CreateTestWindow(TWindowSpec().Bounds({100, 100, 400, 400}).Fill(Rgb(0xFFFFFF)).Handler(
            [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                if (m != WM_VSCROLL && m != WM_HSCROLL) return std::nullopt;
                const HWND bar = reinterpret_cast<HWND>(l);
                SCROLLINFO si;
                si.fMask = SIF_ALL;
                GetScrollInfo(bar, SB_CTL, &si);
                Notes.push_back({m, LOWORD(w), int16_t(HIWORD(w)), si.nTrackPos, bar});
                int pos = si.nPos;
                switch (LOWORD(w)) {
                case SB_LINEUP: pos -= 1; break;
                case SB_LINEDOWN: pos += 1; break;
                case SB_PAGEUP: pos -= int(si.nPage); break;
                case SB_PAGEDOWN: pos += int(si.nPage); break;
                case SB_THUMBTRACK: pos = si.nTrackPos; break;
                case SB_TOP: pos = si.nMin; break;
                case SB_BOTTOM: pos = si.nMax; break;
                default: return 0;
                }
                SetScrollPos(bar, SB_CTL, pos, TRUE);
                return 0;
            }));
    }
    // A bar in the parent's client area with range 0..max and the page.
    HWND Bar(DWORD style, const RECT& r, int max = 99, UINT page = 10)
    {
        HWND bar = CreateWindowEx(0, WC_SCROLLBAR, nullptr, WS_CHILD | WS_VISIBLE | style, r.Left, r.Top, r.Width(),
                                  r.Height(), Parent, nullptr, nullptr, nullptr);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMax = max;
        si.nPage = page;
        SetScrollInfo(bar, SB_CTL, &si, TRUE);
        return bar;
    }
    static SCROLLBARINFO Info(HWND bar)
    {
        SCROLLBARINFO info;
        EXPECT_TRUE(SendMessage(bar, SBM_GETSCROLLBARINFO, 0, reinterpret_cast<LPARAM>(&info)));
        return info;
    }
    HWND Parent = nullptr;
    std::vector<TNote> Notes;
};

// What the mouse does, at a place along the bar (client coordinates of the bar).
struct TAct {
    char Do; // 'c' click, 'p' press, 'm' move, 'r' release
    int Along = 0;
    uint64_t Wait = 0; // before the act
    int Across = 8;
};

} // namespace

TEST_F(ScrollBarControl, ClicksHoldsAndDragsBecomeRequestsToTheParent)
{
    // 17 x 200 (200 x 17 across): arrows 17 long, the track from 17 to 183; range 0..99
    // with a page of 10: a thumb of 166 x 10 / 100 = 16 px, starting at
    // 17 + pos x 150 / 90.
    struct Case {
        const char* what;
        bool vertical;
        int start;
        std::vector<TAct> acts;
        std::vector<std::pair<WPARAM, int>> requests; // and HIWORD
        int pos;
    };
    const Case cases[] = {
        {"a click on the last arrow", true, 0, {{'c', 190}}, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}, 1},
        {"a click on the first arrow, at the top", true, 0, {{'c', 5}}, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}, 0},
        {"a click in the track after the thumb", true, 0, {{'c', 150}}, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}, 10},
        {"a click in the track before the thumb", true, 50, {{'c', 50}}, {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}, 40},
        {"an arrow held: at once, after 400 ms, then every 50 ms",
         true,
         0,
         {{'p', 190}, {'r', 190, 560}},
         {{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}},
         5},
        {"the track held pages until the thumb comes to the pointer",
         true,
         0,
         {{'p', 120}, {'r', 120, 2000}},
         {{SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0},
          {SB_ENDSCROLL, 0}},
         60},
        {"an arrow held with the pointer gone off it repeats no more",
         true,
         0,
         {{'p', 190}, {'m', 100, 10}, {'r', 100, 600}},
         {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}},
         1},
        {"the thumb dragged",
         true,
         0,
         {{'p', 25}, {'m', 60, 20}, {'m', 100, 20}, {'r', 100, 20}},
         {{SB_THUMBTRACK, 21}, {SB_THUMBTRACK, 45}, {SB_THUMBPOSITION, 45}, {SB_ENDSCROLL, 0}},
         45},
        {"the thumb dragged past the end and far across the bar",
         true,
         0,
         {{'p', 25}, {'m', 1000, 20, 300}, {'r', 1000, 20, 300}},
         {{SB_THUMBTRACK, 90}, {SB_THUMBPOSITION, 90}, {SB_ENDSCROLL, 0}},
         90},
        {"a horizontal bar", false, 0, {{'c', 150}, {'c', 5, 50}}, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT r = c.vertical ? RECT{20, 20, 37, 220} : RECT{20, 250, 220, 267};
        HWND bar = Bar(c.vertical ? SBS_VERT : SBS_HORZ, r);
        SetScrollPos(bar, SB_CTL, c.start, TRUE);
        Notes.clear();
        TInputScript script = Input();
        uint64_t total = 0;
        for (const TAct& a : c.acts) {
            script.Wait(a.Wait);
            total += a.Wait;
            const int x = 100 + r.Left + (c.vertical ? a.Across : a.Along);
            const int y = 100 + r.Top + (c.vertical ? a.Along : a.Across);
            switch (a.Do) {
            case 'c': script.Click(x, y); break;
            case 'p': script.PressAt(x, y); break;
            case 'm': script.MoveTo(x, y); break;
            default: script.ReleaseAt(x, y); break;
            }
        }
        RunFor(total + 100);
        std::vector<std::pair<WPARAM, int>> got;
        for (const TNote& n : Notes) {
            got.emplace_back(n.Request, n.Pos);
            EXPECT_EQ(n.Msg, c.vertical ? WM_VSCROLL : WM_HSCROLL);
            EXPECT_EQ(n.From, bar) << "lParam is the control";
            if (n.Request == SB_THUMBTRACK || n.Request == SB_THUMBPOSITION) {
                EXPECT_EQ(n.TrackPos, n.Pos) << "nTrackPos is the dragged position";
            }
        }
        EXPECT_EQ(got, c.requests);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.pos);
        EXPECT_EQ(GetCapture(), nullptr) << "the release ends the capture";
        EXPECT_NE(GetFocus(), bar) << "no focus without WS_TABSTOP";
        const SCROLLBARINFO info = Info(bar);
        EXPECT_EQ(info.xyThumbTop, 17 + (c.pos * 150 + 45) / 90) << "the thumb follows the position";
        EXPECT_EQ(info.xyThumbBottom - info.xyThumbTop, 16);
        DestroyWindow(bar);
    }
}

TEST_F(ScrollBarControl, KeysWorkWhileItHasTheFocus)
{
    HWND bar = Bar(SBS_VERT | WS_TABSTOP, {20, 20, 37, 220});
    SetActiveWindow(Parent);
    // A press takes the focus (and pages).
    Input().Click(128, 120 + 150);
    RunFor(50);
    EXPECT_EQ(GetFocus(), bar);
    struct Case {
        uint16_t key;
        WPARAM request;
        int pos; // after it
    };
    const Case cases[] = {
        {VK_DOWN, SB_LINEDOWN, 11}, {VK_RIGHT, SB_LINEDOWN, 12}, {VK_UP, SB_LINEUP, 11}, {VK_LEFT, SB_LINEUP, 10},
        {VK_NEXT, SB_PAGEDOWN, 20}, {VK_PRIOR, SB_PAGEUP, 10},   {VK_END, SB_BOTTOM, 90},  {VK_HOME, SB_TOP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Notes.clear();
        Input().Key(c.key);
        RunFor(20);
        ASSERT_EQ(Notes.size(), 2u);
        EXPECT_EQ(WPARAM(Notes[0].Request), c.request);
        EXPECT_EQ(WPARAM(Notes[1].Request), SB_ENDSCROLL) << "the key's release";
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.pos);
    }
    EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), 0x0001) << "it wants the arrows";
}

TEST_F(ScrollBarControl, ScrollInformationThroughSbCtlAndItsMessages)
{
    HWND bar = Bar(SBS_VERT, {20, 20, 37, 220}, 99, 10);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = 500;
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 90) << "kept within the last page";
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(si.nPage, 10u);
    EXPECT_EQ(si.nPos, 90);
    EXPECT_EQ(si.nTrackPos, 90);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 30, TRUE), 90) << "the previous position";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30);
    EXPECT_EQ(SendMessage(bar, SBM_SETPOS, 40, TRUE), 30);
    EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 40);
    EXPECT_EQ(SendMessage(bar, SBM_SETRANGE, 0, 200), 0) << "the position stayed";
    EXPECT_EQ(SendMessage(bar, SBM_SETRANGEREDRAW, 0, 20), 40) << "moved: the previous position";
    int min = -1, max = -1;
    SendMessage(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&min), reinterpret_cast<LPARAM>(&max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 20);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 11);
    const SCROLLBARINFO info = Info(bar);
    EXPECT_EQ(info.rcScrollBar, (RECT{120, 120, 137, 320})) << "screen coordinates";
    EXPECT_EQ(info.dxyLineButton, 17);
    EXPECT_EQ(info.rgstate[0], 0u);
    EXPECT_EQ(info.rgstate[4], STATE_SYSTEM_INVISIBLE) << "the thumb is at the end: no page after it";

    // Nothing to scroll: no thumb, grey arrows, and the mouse and keys do nothing.
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = 5;
    si.nPage = 10;
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    Notes.clear();
    Input().Click(128, 120 + 190).Click(128, 120 + 100);
    RunFor(600);
    EXPECT_TRUE(Notes.empty());
    const SCROLLBARINFO none = Info(bar);
    EXPECT_EQ(none.rgstate[0], STATE_SYSTEM_UNAVAILABLE);
    EXPECT_EQ(none.xyThumbTop, 0);
    EXPECT_EQ(none.xyThumbBottom, 0);
    const gr32::TBitmap32 shot = CaptureWindow(bar);
    EXPECT_PIXEL(shot, 8, 8, SysRgb(COLOR_GRAYTEXT), 0) << "the first arrow's triangle is grey";

    // A window of another class has no SB_CTL information.
    SCROLLINFO other;
    other.fMask = SIF_ALL;
    EXPECT_FALSE(GetScrollInfo(Parent, SB_CTL, &other));
    EXPECT_EQ(SetScrollInfo(nullptr, SB_CTL, &other, TRUE), 0);
}

TEST_F(ScrollBarControl, DrawnInTheSystemColoursWithTheThumbWhereTheInformationSays)
{
    HWND bar = Bar(SBS_VERT, {20, 20, 37, 220}, 99, 10);
    SetScrollPos(bar, SB_CTL, 45, TRUE);
    RunFor(20);
    const SCROLLBARINFO info = Info(bar);
    ASSERT_EQ(info.xyThumbTop, 17 + 75);
    const gr32::TBitmap32 shot = CaptureWindow(bar);
    // Down the bar's middle: the arrows' faces and triangles, the track, the thumb's
    // raised edges and its face.
    EXPECT_PIXEL(shot, 8, 8, SysRgb(COLOR_BTNTEXT), 0) << "the first arrow's triangle";
    EXPECT_PIXEL(shot, 5, 9, SysRgb(COLOR_BTNTEXT), 0) << "pointing up: its base below";
    EXPECT_PIXEL(shot, 5, 6, SysRgb(COLOR_BTNFACE), 0);
    EXPECT_PIXEL(shot, 8, 191, SysRgb(COLOR_BTNTEXT), 0) << "the last arrow's triangle";
    EXPECT_PIXEL(shot, 5, 189, SysRgb(COLOR_BTNTEXT), 0) << "pointing down: its base above";
    EXPECT_PIXEL(shot, 5, 192, SysRgb(COLOR_BTNFACE), 0);
    EXPECT_PIXEL(shot, 8, 14, SysRgb(COLOR_BTNFACE), 0) << "an arrow's face";
    EXPECT_PIXEL(shot, 8, 17, SysRgb(COLOR_SCROLLBAR), 0) << "the track";
    EXPECT_PIXEL(shot, 8, info.xyThumbTop - 1, SysRgb(COLOR_SCROLLBAR), 0);
    EXPECT_PIXEL(shot, 8, info.xyThumbTop, SysRgb(COLOR_3DLIGHT), 0) << "the thumb's top edge";
    EXPECT_PIXEL(shot, 8, info.xyThumbTop + 1, SysRgb(COLOR_BTNHIGHLIGHT), 0);
    EXPECT_PIXEL(shot, 8, (info.xyThumbTop + info.xyThumbBottom) / 2, SysRgb(COLOR_BTNFACE), 0);
    EXPECT_PIXEL(shot, 8, info.xyThumbBottom - 1, SysRgb(COLOR_3DDKSHADOW), 0) << "the thumb's bottom edge";
    EXPECT_PIXEL(shot, 8, info.xyThumbBottom, SysRgb(COLOR_SCROLLBAR), 0);
    EXPECT_PIXEL(shot, 16, 100, SysRgb(COLOR_3DDKSHADOW), 0) << "the thumb's right edge";

    // Held in the track after the thumb: that part is drawn dark and reported pressed.
    Input().PressAt(128, 120 + 170);
    RunFor(100);
    EXPECT_EQ(Info(bar).rgstate[4], STATE_SYSTEM_PRESSED);
    const gr32::TBitmap32 held = CaptureWindow(bar);
    EXPECT_PIXEL(held, 8, 178, SysRgb(COLOR_BTNSHADOW), 0);
    Input().ReleaseAt(128, 120 + 170);
    RunFor(20);
    EXPECT_EQ(Info(bar).rgstate[4], 0u);
}
