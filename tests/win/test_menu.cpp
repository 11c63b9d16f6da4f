// Popup menus: the objects, the menu windows and the modal menu loop.
#include "tests/support/TestKit.h"

#include <memory>

using namespace win;
using namespace testkit;

namespace {

class Menus : public TDesktopTest {};

// One WM_DRAWITEM as the owner saw it. The item fields are copied from DRAWITEMSTRUCT. The state
// of the window that owns the DC is read at draw time, so tests can check the menu window's class,
// visibility and geometry while the menu is still open.
struct TDrawn {
    UINT Id = 0;
    UINT Action = 0;
    UINT State = 0;
    RECT Item;
    std::u16string Class;
    bool Visible = false;
    RECT Client;
    RECT Window;
    POINT ClientOrigin;
};

// An owner window answering WM_MEASUREITEM (width 80 + id % 100, height 20) and
// recording WM_DRAWITEM.
struct TOwner {
    TMessageLog Log;
    std::vector<TDrawn> Drawn;
    // Runs on WM_TIMER with the timer id. Tests use it to act while TrackPopupMenu's modal loop is
    // running, because that loop still delivers the owner's timers.
    std::function<void(UINT)> OnTimer;
    HWND Wnd = nullptr;

    explicit TOwner(RECT bounds = {0, 0, 200, 200})
    {
        // Returning a value consumes the message. Returning nullopt leaves it to default handling,
        // and WM_TIMER always takes that path after the callback.
        Wnd = CreateTestWindow(TWindowSpec().Bounds(bounds).Log(&Log).Handler(
            [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                if (m == WM_MEASUREITEM) {
                    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
                    EXPECT_EQ(mis->CtlType, ODT_MENU);
                    // The width grows with the id so the items differ: 101 gives 81, 102 gives 82
                    // and 103 gives 83. At 20 pixels each, three items stack to 60.
                    mis->itemWidth = 80 + mis->itemID % 100;
                    mis->itemHeight = 20;
                    return TRUE;
                }
                if (m == WM_DRAWITEM) {
                    const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
                    TDrawn d;
                    d.Id = dis->itemID;
                    d.Action = dis->itemAction;
                    d.State = dis->itemState;
                    d.Item = dis->rcItem;
                    // The message does not name the menu window, so it is recovered from the DC
                    // the item is drawn into.
                    HWND mw = WindowFromDC(dis->hDC);
                    d.Class = GetClassNameStr(mw);
                    d.Visible = IsWindowVisible(mw) != FALSE;
                    GetClientRect(mw, &d.Client);
                    GetWindowRect(mw, &d.Window);
                    ClientToScreen(mw, &d.ClientOrigin);
                    Drawn.push_back(d);
                    return TRUE;
                }
                if (m == WM_TIMER && OnTimer) OnTimer(static_cast<UINT>(w));
                return std::nullopt;
            }));
    }
};

// Builds three owner-draw items, ids 101 to 103, with the second grayed and the third checked. The
// pointer-sized values are stored as item data, not text. The caller owns the menu and must
// destroy it.
HMENU ThreeItems()
{
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_OWNERDRAW, 101, reinterpret_cast<LPCWSTR>(uintptr_t(0x11)));
    AppendMenu(m, MF_OWNERDRAW | MF_GRAYED, 102, reinterpret_cast<LPCWSTR>(uintptr_t(0x22)));
    AppendMenu(m, MF_OWNERDRAW | MF_CHECKED, 103, reinterpret_cast<LPCWSTR>(uintptr_t(0x33)));
    return m;
}

// Only these messages are compared, so other traffic to the owner (paint, activation, timers)
// cannot disturb the expected sequence.
const std::vector<UINT> MenuMsgs = {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM,
                                    WM_MENUSELECT,    WM_EXITMENULOOP,  WM_COMMAND};

} // namespace

TEST_F(Menus, ItemsByCommandAndPosition)
{
    HMENU m = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    EXPECT_TRUE(AppendMenu(m, MF_STRING, 1, u"&Open\tCtrl+O"));
    EXPECT_TRUE(AppendMenu(m, MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More"));
    EXPECT_TRUE(AppendMenu(sub, MF_STRING, 7, u"Deep"));
    MENUITEMINFO mii;
    mii.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_FTYPE;
    mii.fType = MFT_OWNERDRAW;
    mii.wID = 2;
    mii.dwItemData = 0xABC;
    // Inserting at position 1 moves the separator to 2 and "More" to 3, making four items.
    EXPECT_TRUE(InsertMenuItem(m, 1, TRUE, &mii));
    EXPECT_EQ(GetMenuItemCount(m), 4);
    EXPECT_EQ(GetMenuItemID(m, 1), 2u);
    // A submenu item reports -1 as its id, even though AppendMenu was given the submenu handle as
    // the id.
    EXPECT_EQ(GetMenuItemID(m, 3), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(m, 3), sub);
    // By command the search reaches into submenus.
    EXPECT_TRUE(ModifyMenu(m, 7, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 8, u"Deeper"));
    EXPECT_EQ(GetMenuItemID(sub, 0), 8u);
    EXPECT_EQ(GetMenuState(sub, 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    // CheckMenuItem returns the previous check state, which is 0 because item 2 started unchecked.
    EXPECT_EQ(CheckMenuItem(m, 1, MF_BYCOMMAND | MF_CHECKED), 0u);
    EXPECT_EQ(GetMenuState(m, 1, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    char16_t buf[4];
    MENUITEMINFO get;
    get.fMask = MIIM_STRING | MIIM_DATA;
    get.dwTypeData = buf;
    // A 4-character buffer takes 3 characters plus the terminator, giving "&Op". On return cch
    // holds the full length of "&Open\tCtrl+O", 12, not the count copied.
    get.cch = 4;
    EXPECT_TRUE(GetMenuItemInfo(m, 0, TRUE, &get));
    EXPECT_EQ(std::u16string(buf), u"&Op");
    EXPECT_EQ(get.cch, 12u);
    get.fMask = MIIM_DATA;
    // With FALSE, 2 is a command id: the owner-draw item inserted above, whose data is 0xABC.
    EXPECT_TRUE(GetMenuItemInfo(m, 2, FALSE, &get));
    EXPECT_EQ(get.dwItemData, 0xABCu);
    // No item anywhere in the tree has command 99, so the call fails and nothing changes.
    EXPECT_FALSE(ModifyMenu(m, 99, MF_BYCOMMAND, 1, u"x"));
    EXPECT_TRUE(DeleteMenu(m, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)); // deleting destroys the submenu
    EXPECT_TRUE(DestroyMenu(m));
    // The destroyed handle is no longer a menu: the count is -1 and TrackPopupMenu refuses it.
    EXPECT_EQ(GetMenuItemCount(m), -1);
    EXPECT_FALSE(TrackPopupMenu(m, 0, 0, 0, 0, nullptr, nullptr));
}

TEST_F(Menus, KeyboardChoiceLogsTheSequenceAndPostsTheCommandAfterReturn)
{
    TOwner owner;
    HMENU m = ThreeItems();
    owner.Log.Clear();
    // The keys are queued before the call and read by the modal loop. Three downs select 101, 102
    // and 103 (the grayed 102 can still be selected), then Return chooses 103.
    Input().Key(VK_DOWN).Key(VK_DOWN).Key(VK_DOWN).Key(VK_RETURN);
    EXPECT_TRUE(TrackPopupMenu(m, 0, 500, 400, 0, owner.Wnd, nullptr));
    EXPECT_EQ(owner.Log.Count(WM_COMMAND), 0u); // not yet: it is posted
    EXPECT_EQ(FindWindow(u"#32768", nullptr), nullptr);
    // Delivers the WM_COMMAND posted during the loop.
    ProcessMessages();
    const auto seq = owner.Log.Messages(owner.Wnd, MenuMsgs);
    // On each move the old item is redrawn unselected, then the new one selected, then
    // WM_MENUSELECT follows. The first move has no old item, so it needs only one draw.
    const std::vector<UINT> want = {
        WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MEASUREITEM, WM_MEASUREITEM, WM_MEASUREITEM, // open
        WM_DRAWITEM,      WM_DRAWITEM,      WM_DRAWITEM,                                     // paint
        WM_DRAWITEM,      WM_MENUSELECT,                                                     // 101
        WM_DRAWITEM,      WM_DRAWITEM,      WM_MENUSELECT,                                   // 102
        WM_DRAWITEM,      WM_DRAWITEM,      WM_MENUSELECT,                                   // 103
        WM_MENUSELECT,    WM_EXITMENULOOP,  WM_COMMAND};
    EXPECT_EQ(seq, want);
    // TRUE in WM_ENTERMENULOOP marks a loop entered through TrackPopupMenu.
    EXPECT_EQ(owner.Log.Entries()[static_cast<size_t>(owner.Log.IndexOf(WM_ENTERMENULOOP))].WParam,
              static_cast<WPARAM>(TRUE));
    EXPECT_EQ(owner.Log.Last(WM_INITMENUPOPUP)->WParam, reinterpret_cast<WPARAM>(m));
    const auto* command = owner.Log.Last(WM_COMMAND);
    EXPECT_EQ(command->WParam, MAKEWPARAM(103, 0));
    const auto* end = owner.Log.Last(WM_MENUSELECT);
    // The last selection, high word 0xFFFF with lParam 0, is the menu-closed notice. It comes
    // before WM_EXITMENULOOP.
    EXPECT_EQ(HIWORD(end->WParam), 0xFFFF);
    EXPECT_EQ(end->LParam, 0);
    const int firstSelect = owner.Log.IndexOf(WM_MENUSELECT);
    // The low word is the item id 101; the high word holds the highlight and owner-draw flags.
    // lParam carries the menu.
    EXPECT_EQ(owner.Log.Entries()[static_cast<size_t>(firstSelect)].WParam, MAKEWPARAM(101, MF_HILITE | MF_OWNERDRAW));
    EXPECT_EQ(owner.Log.Entries()[static_cast<size_t>(firstSelect)].LParam, reinterpret_cast<LPARAM>(m));

    // The menu window and the items as the owner drew them.
    ASSERT_EQ(owner.Drawn.size(), 8u);
    const TDrawn& first = owner.Drawn[0];
    EXPECT_EQ(first.Class, u"#32768");
    EXPECT_TRUE(first.Visible);
    // For example, if SM_CXMENUCHECK were 13, width would be 83 + 13 - 1 = 95. A 3-pixel frame on
    // each side makes the window width + 6 by 66, with its client origin at 503,403.
    const int width = 80 + 3 + GetSystemMetrics(SM_CXMENUCHECK) - 1; // the widest item + the check room
    EXPECT_EQ(first.Client, rtl::Rect(0, 0, width, 60));
    EXPECT_EQ(first.Window, rtl::Bounds(500, 400, width + 6, 66));
    EXPECT_EQ(first.ClientOrigin, POINT(503, 403));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(owner.Drawn[static_cast<size_t>(i)].Id, 101u + i);
        EXPECT_EQ(owner.Drawn[static_cast<size_t>(i)].Action, ODA_DRAWENTIRE);
        EXPECT_EQ(owner.Drawn[static_cast<size_t>(i)].Item, rtl::Rect(0, 20 * i, width, 20 * i + 20));
    }
    EXPECT_EQ(owner.Drawn[1].State, ODS_GRAYED);
    EXPECT_EQ(owner.Drawn[2].State, ODS_CHECKED);
    // Drawn[3] is 101 becoming selected. Drawn[7] is 103 selected while keeping its checked state.
    EXPECT_EQ(owner.Drawn[3].Action, ODA_SELECT);
    EXPECT_EQ(owner.Drawn[3].State, ODS_SELECTED);
    EXPECT_EQ(owner.Drawn[7].State, ODS_SELECTED | ODS_CHECKED);
    DestroyMenu(m);
}

TEST_F(Menus, MeasurementsAreKeptUntilTheMenuChanges)
{
    TOwner owner;
    HMENU m = ThreeItems();
    // Escape cancels after the menu has opened, so the first open measures the three items and
    // chooses nothing.
    Input().Key(VK_ESCAPE);
    TrackPopupMenu(m, 0, 10, 10, 0, owner.Wnd, nullptr);
    EXPECT_EQ(owner.Log.Count(WM_MEASUREITEM), 3u);
    Input().Key(VK_ESCAPE);
    // Reopening the unchanged menu reuses the stored sizes.
    TrackPopupMenu(m, 0, 10, 10, 0, owner.Wnd, nullptr);
    EXPECT_EQ(owner.Log.Count(WM_MEASUREITEM), 3u);
    CheckMenuItem(m, 101, MF_CHECKED); // state only
    Input().Key(VK_ESCAPE);
    TrackPopupMenu(m, 0, 10, 10, 0, owner.Wnd, nullptr);
    EXPECT_EQ(owner.Log.Count(WM_MEASUREITEM), 3u);
    // Replacing item 0 (101 becomes 150) drops the stored sizes, so all three items are measured
    // again: 3 + 3 = 6.
    ModifyMenu(m, 0, MF_BYPOSITION | MF_OWNERDRAW, 150, nullptr);
    Input().Key(VK_DOWN).Key(VK_RETURN);
    // TPM_RETURNCMD makes the call return the chosen id, here 150 picked by one Down, instead of
    // posting WM_COMMAND.
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, owner.Wnd, nullptr), 150);
    EXPECT_EQ(owner.Log.Count(WM_MEASUREITEM), 6u);
    ProcessMessages();
    EXPECT_EQ(owner.Log.Count(WM_COMMAND), 0u); // returned, not posted
    DestroyMenu(m);
}

TEST_F(Menus, HoverOpensASubmenuAndAClickChooses)
{
    TOwner owner;
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_OWNERDRAW, 201, nullptr);
    AppendMenu(sub, MF_OWNERDRAW, 202, nullptr);
    HMENU m = CreatePopupMenu();
    MENUITEMINFO mii;
    mii.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
    mii.fType = MFT_OWNERDRAW;
    mii.wID = 120;
    mii.hSubMenu = sub;
    InsertMenuItem(m, 0, TRUE, &mii);
    AppendMenu(m, MF_OWNERDRAW, 121, nullptr);
    owner.Log.Clear();
    // The first menu: 500..(500 + 6 + widest) x 400..446, the widest item 121 being
    // 80 + 21 + the check room; the submenu opens at its right edge minus the frame,
    // level with the item.
    const int subLeft = 500 + 6 + (80 + 21 + GetSystemMetrics(SM_CXMENUCHECK) - 1) - 3;
    // At y 410 the cursor is in the first 20-pixel row (client top 403), so hovering opens the
    // submenu. The submenu's rows start at 403 and 423, so y 430 is in the second row and the
    // click chooses 202.
    Input().MoveTo(550, 410).Wait(10).MoveTo(subLeft + 30, 430).Wait(10).Click(subLeft + 30, 430);
    EXPECT_TRUE(TrackPopupMenu(m, 0, 500, 400, 0, owner.Wnd, nullptr));
    ProcessMessages();
    ASSERT_NE(owner.Log.Last(WM_COMMAND), nullptr);
    EXPECT_EQ(owner.Log.Last(WM_COMMAND)->WParam, 202u);
    // One WM_INITMENUPOPUP is for the top menu and one for the submenu.
    EXPECT_EQ(owner.Log.Messages(owner.Wnd, {WM_INITMENUPOPUP}).size(), 2u);
    const auto* init = owner.Log.Last(WM_INITMENUPOPUP);
    EXPECT_EQ(init->WParam, reinterpret_cast<WPARAM>(sub));
    // The low word is the parent item's position 0. FALSE means it is not a window menu.
    EXPECT_EQ(init->LParam, MAKELPARAM(0, FALSE));
    // The submenu item selection reports the position and MF_POPUP for the parent item.
    const int sel = owner.Log.IndexOf(WM_MENUSELECT);
    EXPECT_EQ(owner.Log.Entries()[static_cast<size_t>(sel)].WParam, MAKEWPARAM(0, MF_HILITE | MF_POPUP | MF_OWNERDRAW));
    bool sawSubWindow = false;
    for (const auto& d : owner.Drawn)
        if (d.Id == 201 && d.Window.Left == subLeft && d.Window.Top == 400) sawSubWindow = true;
    EXPECT_TRUE(sawSubWindow);
    DestroyMenu(m);
}

TEST_F(Menus, AClickOutsideEndsTheMenuAndReachesNoWindow)
{
    // The owner is placed away from the click, so only `under` lies beneath the press.
    TOwner owner({600, 600, 700, 700});
    TMessageLog other;
    HWND under = CreateTestWindow(TWindowSpec().Bounds({0, 0, 100, 100}).Log(&other));
    HMENU m = ThreeItems();
    // The press lands on `under`, outside the menu at 300,300. The loop takes it to end the menu.
    Input().Wait(10).MoveTo(50, 50).Press();
    EXPECT_TRUE(TrackPopupMenu(m, 0, 300, 300, 0, owner.Wnd, nullptr));
    ProcessMessages();
    // The press that ended the menu is not passed on to the window beneath it.
    EXPECT_EQ(other.Count(WM_LBUTTONDOWN, under), 0u);
    EXPECT_EQ(other.Count(WM_MOUSEACTIVATE, under), 0u);
    EXPECT_EQ(owner.Log.Count(WM_COMMAND), 0u);
    EXPECT_EQ(owner.Log.Count(WM_EXITMENULOOP), 1u);
    DestroyMenu(m);
}

// The activation leaving the menu's form, to another program (the display's word that
// the keyboard went elsewhere) or to another window of the program, ends the menu as
// a press outside would: nothing is chosen, the menu windows go, and the activation
// stays where it went.
TEST_F(Menus, TheMenuEndsWhenTheActivationLeavesItsForm)
{
    for (const bool toOther : {false, true}) {
        SCOPED_TRACE(toOther ? "another window of the program" : "another program");
        TOwner owner({600, 600, 700, 700});
        HWND other = CreateTestWindow(TWindowSpec().Bounds({0, 0, 100, 100}));
        SetActiveWindow(owner.Wnd);
        // The timer fires inside the modal loop. It is killed first so it acts once, then either
        // activates the other window or sends the display's lost-focus event.
        owner.OnTimer = [&](UINT) {
            KillTimer(owner.Wnd, 1);
            if (toOther) SetActiveWindow(other);
            else display::DispatchWindowEvent(
                {display::TWindowEventKind::LostFocus, reinterpret_cast<uintptr_t>(owner.Wnd), {}, {}});
        };
        SetTimer(owner.Wnd, 1, 50, nullptr);
        HMENU m = ThreeItems();
        // The click at 310,305 falls in the first item's row and would choose 101 if the menu were
        // still open. The 100 ms wait puts it after the 50 ms timer, so a zero command count shows
        // the menu had already ended.
        Input().Wait(100).MoveTo(310, 305).Wait(10).Press().Release();
        EXPECT_TRUE(TrackPopupMenu(m, 0, 300, 300, 0, owner.Wnd, nullptr));
        EXPECT_EQ(owner.Log.Count(WM_EXITMENULOOP), 1u);
        // The menu's capture is released when it ends.
        EXPECT_EQ(GetCapture(), nullptr);
        // Gives any posted command or late input time to arrive before checking that none came.
        RunFor(200);
        EXPECT_EQ(owner.Log.Count(WM_COMMAND), 0u);
        EXPECT_EQ(GetActiveWindow(), toOther ? other : nullptr);
        DestroyMenu(m);
        DestroyWindow(other);
        DestroyWindow(owner.Wnd);
    }
}

namespace {

// The skin's part: a call-window hook that subclasses menu windows at WM_CREATE,
// makes them layered and shows its own picture.
struct TSkinHook {
    // Static state shared by the hook procedure and every subclassed window. Each test resets the
    // fields it checks.
    static inline HHOOK Hook = nullptr;
    static inline std::vector<WPARAM> CreateWParams;
    static inline std::vector<WNDPROC> Instances;
    static inline int Painted = 0;

    static LRESULT Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (cwp->message == WM_CREATE && GetClassNameStr(cwp->hwnd) == u"#32768") {
            CreateWParams.push_back(wParam);
            Subclass(cwp->hwnd);
        }
        // Always chained, so later hooks still see every message.
        return CallNextHookEx(Hook, code, wParam, lParam);
    }

    static void Subclass(HWND h)
    {
        // A shared cell holds the old procedure: the thunk must exist before SetWindowLong can
        // return the procedure it replaces.
        auto old = std::make_shared<WNDPROC>(nullptr);
        WNDPROC self = MakeObjectInstance([old](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            // The old procedure runs first, so the menu paints and asks the owner to draw before
            // the picture is laid over it.
            const LRESULT r = CallWindowProc(*old, w, m, wp, lp);
            if (m == WM_PAINT) {
                ++Painted;
                RECT wr;
                GetWindowRect(w, &wr);
                // A window-sized bitmap of one opaque color (alpha FF) is pushed as the layered
                // picture at the window's screen position.
                gr32::TBitmap32 pic(wr.Width(), wr.Height());
                for (int y = 0; y < pic.Height(); ++y)
                    for (int x = 0; x < pic.Width(); ++x) pic.SetPixel(x, y, 0xFF00C000);
                HDC src = CreateBitmap32DC(&pic);
                POINT at = wr.TopLeft(), zero{0, 0};
                SIZE size{wr.Width(), wr.Height()};
                BLENDFUNCTION bf;
                bf.AlphaFormat = AC_SRC_ALPHA;
                UpdateLayeredWindow(w, nullptr, &at, &size, src, &zero, 0, &bf, ULW_ALPHA);
                DeleteDC(src);
            }
            return r;
        });
        // Kept so the test can free each thunk once the menu windows are gone.
        Instances.push_back(self);
        *old = reinterpret_cast<WNDPROC>(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(self)));
        // The window is made layered so that UpdateLayeredWindow can show the picture.
        SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_LAYERED);
    }
};

} // namespace

TEST_F(Menus, AHookSubclassesTheMenuWindowAtCreateAndItsPictureShows)
{
    TOwner owner({600, 600, 700, 700});
    HMENU m = ThreeItems();
    // Installed after the owner exists, so the only class #32768 WM_CREATE seen is the menu's own
    // window.
    TSkinHook::Hook = SetWindowsHookEx(WH_CALLWNDPROC, &TSkinHook::Proc, nullptr, GetCurrentThreadId());
    TSkinHook::CreateWParams.clear();
    TSkinHook::Painted = 0;
    uint32_t pixel = 0;
    int timers = 0;
    owner.OnTimer = [&](UINT) {
        ++timers;
        // 520,420 lies inside the menu at 500,400. The alpha byte is masked off before comparing.
        pixel = Screen().Pixel(520, 420) & 0xFFFFFF;
        EndMenu();
    };
    SetTimer(owner.Wnd, 5, 50, nullptr);
    EXPECT_TRUE(TrackPopupMenu(m, 0, 500, 400, 0, owner.Wnd, nullptr)); // ends by EndMenu from the timer
    KillTimer(owner.Wnd, 5);
    UnhookWindowsHookEx(TSkinHook::Hook);
    // Exactly one menu window was created, and its hook wParam was 0.
    EXPECT_EQ(TSkinHook::CreateWParams, std::vector<WPARAM>{0});
    EXPECT_EQ(TSkinHook::Painted, 1);
    EXPECT_EQ(owner.Drawn.size(), 3u); // the original procedure still asked the owner to draw
    EXPECT_EQ(timers, 1);
    EXPECT_EQ(pixel, 0x00C000u);
    EXPECT_EQ(owner.Log.Count(WM_EXITMENULOOP), 1u);
    // The thunks are freed only after TrackPopupMenu has returned and the menu window is gone.
    for (WNDPROC p : TSkinHook::Instances) FreeObjectInstance(p);
    TSkinHook::Instances.clear();
    DestroyMenu(m);
}

TEST_F(Menus, PlainItemsPaintTheSelection)
{
    TOwner owner({600, 600, 700, 700});
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, u"&First");
    AppendMenu(m, MF_STRING, 2, u"Second\tCtrl+S");
    uint32_t selected = 0, plain = 0;
    owner.OnTimer = [&](UINT) {
        HWND mw = FindWindow(u"#32768", nullptr);
        RECT r;
        GetWindowRect(mw, &r);
        const auto s = Screen();
        // After Down the first item is selected, so the top-left sample is inside it. The bottom
        // sample falls on the second item, which is unselected.
        selected = s.Pixel(r.Left + 5, r.Top + 5) & 0xFFFFFF;
        plain = s.Pixel(r.Left + 5, r.Bottom - 5) & 0xFFFFFF;
        EndMenu();
    };
    Input().Key(VK_DOWN);
    SetTimer(owner.Wnd, 1, 20, nullptr);
    TrackPopupMenu(m, 0, 100, 100, 0, owner.Wnd, nullptr);
    KillTimer(owner.Wnd, 1);
    // COLORREF keeps red in its low byte. This reorders it to 0xRRGGBB to match the masked screen
    // pixel.
    auto rgb = [](COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    EXPECT_EQ(selected, rgb(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(plain, rgb(GetSysColor(COLOR_MENU)));
    // A mnemonic chooses its item.
    Input().Type(u"f");
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 100, 100, 0, owner.Wnd, nullptr), 1);
    DestroyMenu(m);
}
