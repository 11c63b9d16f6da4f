// Popup menus: the menu objects, the menu windows (class "#32768") and the modal
// menu loop of TrackPopupMenu.
//
// The loop. TrackPopupMenu sends the owner WM_ENTERMENULOOP (TRUE), then opens the
// menu: WM_INITMENUPOPUP (menu, MAKELPARAM(position in the parent, FALSE)), the
// measurement (WM_MEASUREITEM with ODT_MENU for each owner-drawn item, only when the
// menu's items changed since they were last measured), then a window of class
// "#32768" made with CreateWindowEx (so call-window hooks see its WM_CREATE, wParam
// 0): style WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, extended WS_EX_TOPMOST |
// WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME, owned by the owner
// window. Its procedure gives it a 3-pixel non-client frame on every side; the
// client area is as high as the items' heights together and as wide as the widest
// item. It is shown topmost without activation (WM_NCPAINT and WM_ERASEBKGND through
// its procedure) and painted at once (WM_PAINT, which sends WM_DRAWITEM for every
// owner-drawn item in order, with the paint DC, rcItem in client coordinates across
// the client width). The window lies at (x, y) by the TPM_ alignment, flipped to the
// other side of the point when it would leave the monitor and then kept on it;
// submenus open beside their item, on the left when the right has no room.
//
// Sizes: an owner-drawn item is itemWidth + SM_CXMENUCHECK - 1 wide (the room the
// system keeps for a check mark; 12 pixels by default) and itemHeight high, which
// the owner gets pre-set to SM_CYMENU; a separator is SM_CYMENU / 2 high; a text item
// is SM_CYMENU high (more for a taller font) and as wide as its label and shortcut
// text in the menu font (DEFAULT_GUI_FONT) with SM_CXMENUCHECK + 4 on both sides and
// 16 between label and shortcut.
//
// While it runs the loop holds the capture on the first menu window and takes every
// mouse and keyboard message (other messages, timers and paints of every window are
// dispatched): hovering selects an item (a disabled one too) and opens its submenu;
// leaving the menus deselects the innermost menu's item unless its submenu is open;
// a left release (also a right one with TPM_RIGHTBUTTON) on an enabled command item
// chooses it; Up and Down move the selection over all but separators (wrapping),
// Right opens a submenu and selects its first item, Left and Esc close a submenu, Esc
// in the first menu ends, Enter chooses or opens, a letter marked with '&' chooses
// its item, Alt and F10 end. A press outside every menu window ends the loop and is
// consumed: the window under the cursor never gets it. EndMenu, WM_CANCELMODE's
// default, losing the capture, the owner's destruction and WM_QUIT (reposted) end it
// too. A selection change draws the old and the new item directly (WM_DRAWITEM with
// ODA_SELECT on a DC of the menu window) and then sends WM_MENUSELECT (MAKEWPARAM(id,
// or the position for a submenu item, MF_HILITE | the item's flags), the menu).
// At the end the menu windows are destroyed, innermost first, then the owner gets
// WM_MENUSELECT (MAKEWPARAM(0, $FFFF), 0) and WM_EXITMENULOOP (TRUE), and a chosen
// command is posted as WM_COMMAND (MAKEWPARAM(id, 0), 0), so it arrives after
// TrackPopupMenu returned, or returned with TPM_RETURNCMD. TPM_NONOTIFY drops
// WM_INITMENUPOPUP and WM_MENUSELECT. One menu loop runs at a time.
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>

namespace win {

using namespace detail;

namespace {

constexpr int MenuFrame = 3;

TMenu* FindMenu(HMENU h)
{
    auto& m = S().Menus;
    auto it = m.find(h);
    return it == m.end() ? nullptr : it->second.get();
}

// The item named by command id (searching submenus) or by position.
bool FindItem(HMENU h, UINT item, bool byPosition, TMenu*& menu, size_t& index, int depth = 0)
{
    TMenu* m = FindMenu(h);
    if (!m || depth > 32) return false;
    if (byPosition) {
        if (item >= m->Items.size()) return false;
        menu = m;
        index = item;
        return true;
    }
    for (size_t i = 0; i < m->Items.size(); ++i) {
        if (!m->Items[i].SubMenu && m->Items[i].Id == item) {
            menu = m;
            index = i;
            return true;
        }
    }
    for (size_t i = 0; i < m->Items.size(); ++i)
        if (m->Items[i].SubMenu && FindItem(m->Items[i].SubMenu, item, false, menu, index, depth + 1)) return true;
    for (size_t i = 0; i < m->Items.size(); ++i) {
        if (m->Items[i].Id == item) {
            menu = m;
            index = i;
            return true;
        }
    }
    return false;
}

constexpr UINT TypeBits = MF_OWNERDRAW | MF_SEPARATOR | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY;
constexpr UINT StateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

void FillFromFlags(TMenuItem& it, UINT flags, UINT_PTR id, LPCWSTR text)
{
    it.Type = flags & TypeBits;
    it.State = flags & StateBits;
    if (flags & MF_POPUP) {
        it.SubMenu = reinterpret_cast<HMENU>(id);
        it.Id = static_cast<UINT>(id);
    } else {
        it.SubMenu = nullptr;
        it.Id = static_cast<UINT>(id);
    }
    it.Text.clear();
    if (it.Type & MF_OWNERDRAW) it.Data = reinterpret_cast<ULONG_PTR>(text);
    else if (!(it.Type & (MF_SEPARATOR | MF_BITMAP)) && text) it.Text = text;
}

bool Selectable(const TMenuItem& it) { return !(it.Type & MF_SEPARATOR); }
bool Enabled(const TMenuItem& it) { return !(it.State & (MF_GRAYED | MF_DISABLED)); }

void ApplyInfo(TMenuItem& it, const MENUITEMINFO& mii)
{
    if (mii.fMask & (MIIM_FTYPE | MIIM_TYPE)) it.Type = mii.fType & (TypeBits | MFT_RADIOCHECK | MFT_RIGHTORDER);
    if ((mii.fMask & MIIM_TYPE) && !(it.Type & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)))
        it.Text = mii.dwTypeData ? String(mii.dwTypeData) : String();
    if (mii.fMask & MIIM_STRING) it.Text = mii.dwTypeData ? String(mii.dwTypeData) : String();
    if (mii.fMask & MIIM_STATE) it.State = mii.fState & StateBits;
    if (mii.fMask & MIIM_ID) it.Id = mii.wID;
    if (mii.fMask & MIIM_SUBMENU) it.SubMenu = mii.hSubMenu;
    if (mii.fMask & MIIM_DATA) it.Data = mii.dwItemData;
}

UINT MenuSelectFlags(const TMenuItem& it)
{
    UINT f = MF_HILITE | (it.State & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (it.Type & (MF_OWNERDRAW | MF_SEPARATOR));
    if (it.SubMenu) f |= MF_POPUP;
    return f;
}

// ---- The loop's state ------------------------------------------------------------

struct TLevel {
    HMENU Menu = nullptr;
    HWND Wnd = nullptr;
    int Sel = -1;
};

struct TMenuLoop {
    HWND Owner = nullptr;
    UINT Flags = 0;
    std::vector<TLevel> Levels;
    bool Done = false;
    bool Chosen = false;
    UINT Command = 0;
};

TMenuLoop* gLoop = nullptr;

TLevel* LevelOf(HWND wnd)
{
    if (!gLoop) return nullptr;
    for (auto& l : gLoop->Levels)
        if (l.Wnd == wnd) return &l;
    return nullptr;
}

int MenuCheckRoom() { return GetSystemMetrics(SM_CXMENUCHECK) + 4; }

String Label(const String& text) { return text.substr(0, text.find(u'\t')); }

String Shortcut(const String& text)
{
    const size_t tab = text.find(u'\t');
    return tab == String::npos ? String() : text.substr(tab + 1);
}

void Measure(TMenu& m, HWND owner)
{
    if (m.Measured) return;
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (size_t i = 0; i < m.Items.size(); ++i) {
        TMenuItem& it = m.Items[i];
        if (it.Type & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_MENU;
            mis.itemID = it.Id;
            mis.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
            mis.itemData = it.Data;
            SendSys(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            it.Width = static_cast<int>(mis.itemWidth) + GetSystemMetrics(SM_CXMENUCHECK) - 1;
            it.Height = static_cast<int>(mis.itemHeight);
        } else if (it.Type & MF_SEPARATOR) {
            it.Width = 0;
            it.Height = GetSystemMetrics(SM_CYMENU) / 2;
        } else {
            SIZE label{}, key{};
            const String l = Label(it.Text), k = Shortcut(it.Text);
            RECT calc{0, 0, 0, 0};
            DrawText(dc, l.c_str(), static_cast<int>(l.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
            label = {calc.Width(), calc.Height()};
            if (!k.empty()) GetTextExtentPoint32(dc, k.c_str(), static_cast<int>(k.size()), &key);
            it.Width = 2 * MenuCheckRoom() + label.cx + (k.empty() ? 0 : 16 + key.cx);
            it.Height = std::max(GetSystemMetrics(SM_CYMENU), static_cast<int>(std::max(label.cy, key.cy)) + 4);
        }
        if (!FindMenu(m.Handle)) break; // the owner destroyed it while measuring
    }
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    m.Measured = true;
}

RECT ItemRect(const TMenu& m, int index, int clientWidth)
{
    int top = 0;
    for (int i = 0; i < index; ++i) top += m.Items[static_cast<size_t>(i)].Height;
    return rtl::Rect(0, top, clientWidth, top + m.Items[static_cast<size_t>(index)].Height);
}

void DrawPlainItem(HDC dc, const TMenuItem& it, const RECT& r, bool selected)
{
    const HBRUSH bg = reinterpret_cast<HBRUSH>(uintptr_t((selected ? COLOR_HIGHLIGHT : COLOR_MENU) + 1));
    FillRect(dc, &r, bg);
    if (it.Type & MF_SEPARATOR) {
        const RECT line = rtl::Rect(r.Left + 1, r.Top + r.Height() / 2, r.Right - 1, r.Top + r.Height() / 2 + 1);
        FillRect(dc, &line, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNSHADOW + 1)));
        return;
    }
    const int room = MenuCheckRoom();
    const COLORREF fg = !Enabled(it) ? GetSysColor(COLOR_GRAYTEXT)
                        : selected  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                    : GetSysColor(COLOR_MENUTEXT);
    if (it.State & MF_CHECKED) {
        const int s = 6, cx = r.Left + room / 2, cy = r.Top + r.Height() / 2;
        const RECT mark = rtl::Rect(cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2);
        HBRUSH b = CreateSolidBrush(fg);
        FillRect(dc, &mark, b);
        DeleteObject(b);
    }
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fg);
    RECT t = rtl::Rect(r.Left + room, r.Top, r.Right - room, r.Bottom);
    const String l = Label(it.Text), k = Shortcut(it.Text);
    DrawText(dc, l.c_str(), static_cast<int>(l.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!k.empty()) DrawText(dc, k.c_str(), static_cast<int>(k.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    SelectObject(dc, oldFont);
    if (it.SubMenu) {
        // A small arrow pointing right.
        HBRUSH b = CreateSolidBrush(fg);
        const int ax = r.Right - room / 2 - 2, ay = r.Top + r.Height() / 2;
        for (int i = 0; i < 4; ++i) {
            const RECT col = rtl::Rect(ax + i, ay - 3 + i, ax + i + 1, ay + 4 - i);
            FillRect(dc, &col, b);
        }
        DeleteObject(b);
    }
}

void DrawItem(const TLevel& lv, int index, HDC dc, UINT action)
{
    TMenu* m = FindMenu(lv.Menu);
    if (!m || index < 0 || static_cast<size_t>(index) >= m->Items.size() || !gLoop) return;
    RECT client;
    GetClientRect(lv.Wnd, &client);
    const TMenuItem it = m->Items[static_cast<size_t>(index)];
    const RECT r = ItemRect(*m, index, client.Width());
    const bool selected = lv.Sel == index;
    if (!(it.Type & MF_OWNERDRAW)) {
        DrawPlainItem(dc, it, r, selected);
        return;
    }
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_MENU;
    dis.itemID = it.Id;
    dis.itemAction = action;
    dis.itemState = (selected ? ODS_SELECTED : 0) | ((it.State & MF_GRAYED) ? ODS_GRAYED : 0) |
                    ((it.State & MF_DISABLED) ? ODS_DISABLED : 0) | ((it.State & MF_CHECKED) ? ODS_CHECKED : 0) |
                    ((it.State & MF_DEFAULT) ? ODS_DEFAULT : 0);
    dis.hwndItem = reinterpret_cast<HWND>(lv.Menu);
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = it.Data;
    SendSys(gLoop->Owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

void PaintMenuFrame(HWND h)
{
    HDC dc = GetWindowDC(h);
    RECT r;
    GetWindowRect(h, &r);
    const RECT all = rtl::Rect(0, 0, r.Width(), r.Height());
    const RECT inner = rtl::Rect(1, 1, all.Right - 1, all.Bottom - 1);
    FrameRect(dc, &all, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNSHADOW + 1)));
    for (int i = 0; i < MenuFrame - 1; ++i) {
        RECT band = inner;
        rtl::InflateRect(band, -i, -i);
        FrameRect(dc, &band, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_MENU + 1)));
    }
    ReleaseDC(h, dc);
}

// ---- Opening, selecting, closing -------------------------------------------------

void CloseAbove(TMenuLoop& L, size_t keep)
{
    while (L.Levels.size() > keep + 1) {
        HWND w = L.Levels.back().Wnd;
        L.Levels.pop_back();
        if (IsWindow(w)) DestroyWindow(w);
    }
}

void Select(TMenuLoop& L, size_t level, int item)
{
    if (level >= L.Levels.size()) return;
    TLevel& lv = L.Levels[level];
    if (lv.Sel == item) return;
    const int old = lv.Sel;
    lv.Sel = item;
    HWND wnd = lv.Wnd;
    HMENU menu = lv.Menu;
    HDC dc = GetDC(wnd);
    if (old >= 0) DrawItem(lv, old, dc, ODA_SELECT);
    if (item >= 0 && LevelOf(wnd)) DrawItem(*LevelOf(wnd), item, dc, ODA_SELECT);
    ReleaseDC(wnd, dc);
    TMenu* m = FindMenu(menu);
    if (item < 0 || !m || static_cast<size_t>(item) >= m->Items.size() || (L.Flags & TPM_NONOTIFY)) return;
    const TMenuItem& it = m->Items[static_cast<size_t>(item)];
    const UINT ident = it.SubMenu ? static_cast<UINT>(item) : it.Id;
    SendSys(L.Owner, WM_MENUSELECT, MAKEWPARAM(static_cast<int>(ident), static_cast<int>(MenuSelectFlags(it))),
            reinterpret_cast<LPARAM>(menu));
}

// Opens `menu` as a new level; at (x, y) for the first one, beside `item` (screen
// rectangle) for a submenu. False when it has nothing to show.
bool OpenLevel(TMenuLoop& L, HMENU menu, int pos, int x, int y, const RECT* item)
{
    if (!(L.Flags & TPM_NONOTIFY))
        SendSys(L.Owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(pos, FALSE));
    TMenu* m = FindMenu(menu);
    if (!m || m->Items.empty() || !IsWindow(L.Owner)) return false;
    Measure(*m, L.Owner);
    if (!(m = FindMenu(menu))) return false;
    int cw = 0, ch = 0;
    for (const auto& it : m->Items) {
        cw = std::max(cw, it.Width);
        ch += it.Height;
    }
    const int W = cw + 2 * MenuFrame, H = ch + 2 * MenuFrame;
    MONITORINFO mi;
    GetMonitorInfo(MonitorFromPoint(item ? item->TopLeft() : POINT{x, y}, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT mon = mi.rcMonitor;
    if (item) {
        x = item->Right - MenuFrame;
        y = item->Top - MenuFrame;
        if (x + W > mon.Right) x = item->Left - W + MenuFrame;
        if (y + H > mon.Bottom) y = mon.Bottom - H;
    } else {
        if (L.Flags & TPM_CENTERALIGN) x -= W / 2;
        else if (L.Flags & TPM_RIGHTALIGN) x -= W;
        if (L.Flags & TPM_VCENTERALIGN) y -= H / 2;
        else if (L.Flags & TPM_BOTTOMALIGN) y -= H;
        if (x + W > mon.Right && x - W >= mon.Left) x -= W;
        if (y + H > mon.Bottom && y - H >= mon.Top) y -= H;
    }
    x = std::max(mon.Left, std::min(x, mon.Right - W));
    y = std::max(mon.Top, std::min(y, mon.Bottom - H));
    HWND wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME, u"#32768",
                              nullptr, WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, x, y, W, H, L.Owner, nullptr, nullptr,
                              nullptr);
    if (!wnd) return false;
    TLevel lv;
    lv.Menu = menu;
    lv.Wnd = wnd;
    L.Levels.push_back(lv);
    SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    if (IsWindow(wnd)) UpdateWindow(wnd);
    return IsWindow(wnd) != FALSE;
}

void OpenSubmenu(TMenuLoop& L, size_t level, bool selectFirst)
{
    TLevel& lv = L.Levels[level];
    TMenu* m = FindMenu(lv.Menu);
    if (!m || lv.Sel < 0) return;
    const TMenuItem& it = m->Items[static_cast<size_t>(lv.Sel)];
    if (!it.SubMenu || !Enabled(it)) return;
    if (L.Levels.size() > level + 1 && L.Levels[level + 1].Menu == it.SubMenu) {
        if (selectFirst && L.Levels[level + 1].Sel < 0) {
            TMenu* sub = FindMenu(it.SubMenu);
            for (size_t i = 0; sub && i < sub->Items.size(); ++i)
                if (Selectable(sub->Items[i])) return Select(L, level + 1, static_cast<int>(i));
        }
        return;
    }
    CloseAbove(L, level);
    RECT client;
    GetClientRect(lv.Wnd, &client);
    RECT r = ItemRect(*m, lv.Sel, client.Width());
    MapWindowRect(lv.Wnd, nullptr, &r);
    RECT wr;
    GetWindowRect(lv.Wnd, &wr);
    r.Left = wr.Left;
    r.Right = wr.Right;
    const HMENU sub = it.SubMenu;
    if (!OpenLevel(L, sub, lv.Sel, 0, 0, &r) || !selectFirst) return;
    TMenu* sm = FindMenu(sub);
    for (size_t i = 0; sm && i < sm->Items.size(); ++i)
        if (Selectable(sm->Items[i])) return Select(L, L.Levels.size() - 1, static_cast<int>(i));
}

int LevelAt(const TMenuLoop& L, POINT pt)
{
    for (size_t i = L.Levels.size(); i-- > 0;) {
        RECT r;
        if (GetWindowRect(L.Levels[i].Wnd, &r) && rtl::PtInRect(r, pt)) return static_cast<int>(i);
    }
    return -1;
}

int ItemAt(const TLevel& lv, POINT pt)
{
    TMenu* m = FindMenu(lv.Menu);
    if (!m) return -1;
    ScreenToClient(lv.Wnd, &pt);
    RECT client;
    GetClientRect(lv.Wnd, &client);
    if (!rtl::PtInRect(client, pt)) return -1;
    int top = 0;
    for (size_t i = 0; i < m->Items.size(); ++i) {
        const int bottom = top + m->Items[i].Height;
        if (pt.Y >= top && pt.Y < bottom) return static_cast<int>(i);
        top = bottom;
    }
    return -1;
}

void Choose(TMenuLoop& L, const TMenuItem& it)
{
    L.Chosen = true;
    L.Command = it.Id;
    L.Done = true;
}

void OnMouse(TMenuLoop& L, const MSG& m)
{
    const UINT msg = m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK
                         ? m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE
                         : m.message;
    const int lvl = LevelAt(L, m.pt);
    const int item = lvl >= 0 ? ItemAt(L.Levels[static_cast<size_t>(lvl)], m.pt) : -1;
    const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
                       msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    if (press && lvl < 0) {
        L.Done = true; // a press outside ends the menu and goes nowhere else
        return;
    }
    if (msg == WM_MOUSEMOVE || press) {
        if (lvl < 0) {
            TLevel& last = L.Levels.back();
            TMenu* mm = FindMenu(last.Menu);
            if (last.Sel >= 0 && mm && !mm->Items[static_cast<size_t>(last.Sel)].SubMenu)
                Select(L, L.Levels.size() - 1, -1);
            return;
        }
        if (item < 0) return;
        const size_t level = static_cast<size_t>(lvl);
        if (L.Levels[level].Sel != item) CloseAbove(L, level);
        Select(L, level, item);
        if (level < L.Levels.size()) OpenSubmenu(L, level, false);
        return;
    }
    const bool release = msg == WM_LBUTTONUP || (msg == WM_RBUTTONUP && (L.Flags & TPM_RIGHTBUTTON));
    if (!release || lvl < 0 || item < 0) return;
    TMenu* mm = FindMenu(L.Levels[static_cast<size_t>(lvl)].Menu);
    if (!mm) return;
    const TMenuItem& it = mm->Items[static_cast<size_t>(item)];
    if (Selectable(it) && Enabled(it) && !it.SubMenu) Choose(L, it);
}

void OnKey(TMenuLoop& L, const MSG& m)
{
    const size_t level = L.Levels.size() - 1;
    TLevel& lv = L.Levels[level];
    TMenu* mm = FindMenu(lv.Menu);
    if (!mm) {
        L.Done = true;
        return;
    }
    const int n = static_cast<int>(mm->Items.size());
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
        const char16_t c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(m.wParam)));
        for (int i = 0; i < n; ++i) {
            const String& t = mm->Items[static_cast<size_t>(i)].Text;
            const size_t amp = t.find(u'&');
            if (amp == String::npos || amp + 1 >= t.size()) continue;
            if (static_cast<char16_t>(std::towlower(static_cast<wint_t>(t[amp + 1]))) != c) continue;
            Select(L, level, i);
            const TMenuItem& it = mm->Items[static_cast<size_t>(i)];
            if (it.SubMenu) OpenSubmenu(L, level, true);
            else if (Enabled(it)) Choose(L, it);
            return;
        }
        return;
    }
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return;
    switch (m.wParam) {
    case VK_DOWN:
    case VK_UP: {
        const int step = m.wParam == VK_DOWN ? 1 : -1;
        int i = lv.Sel;
        for (int k = 0; k < n; ++k) {
            i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
            if (Selectable(mm->Items[static_cast<size_t>(i)])) {
                CloseAbove(L, level);
                Select(L, level, i);
                break;
            }
        }
        break;
    }
    case VK_RIGHT: OpenSubmenu(L, level, true); break;
    case VK_LEFT:
        if (level > 0) CloseAbove(L, level - 1);
        break;
    case VK_ESCAPE:
        if (level > 0) CloseAbove(L, level - 1);
        else L.Done = true;
        break;
    case VK_RETURN:
        if (lv.Sel >= 0) {
            const TMenuItem& it = mm->Items[static_cast<size_t>(lv.Sel)];
            if (it.SubMenu) OpenSubmenu(L, level, true);
            else if (Enabled(it) && Selectable(it)) Choose(L, it);
        }
        break;
    case VK_MENU:
    case VK_F10: L.Done = true; break;
    default: TranslateMessage(&m); break; // letters come back as WM_CHAR: mnemonics
    }
}

bool IsMouseMsg(UINT m)
{
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

} // namespace

namespace detail {

LRESULT MenuWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCALCSIZE: {
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        rtl::InflateRect(*r, -MenuFrame, -MenuFrame);
        r->Right = std::max(r->Right, r->Left);
        r->Bottom = std::max(r->Bottom, r->Top);
        return 0;
    }
    case WM_NCPAINT: PaintMenuFrame(h); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_NCHITTEST: {
        RECT r;
        GetWindowRect(h, &r);
        return rtl::PtInRect(r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? HTCLIENT : HTNOWHERE;
    }
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(h, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_MENU + 1)));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (TLevel* lv = LevelOf(h)) {
            const TLevel copy = *lv;
            TMenu* m = FindMenu(copy.Menu);
            const int n = m ? static_cast<int>(m->Items.size()) : 0;
            for (int i = 0; i < n && IsWindow(h); ++i) DrawItem(copy, i, dc, ODA_DRAWENTIRE);
        }
        EndPaint(h, &ps);
        return 0;
    }
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

} // namespace detail

// ---- Menu objects ----------------------------------------------------------------

HMENU CreatePopupMenu()
{
    auto m = std::make_unique<TMenu>();
    m->Handle = NewHandle<HMENU>();
    HMENU h = m->Handle;
    S().Menus[h] = std::move(m);
    return h;
}

HMENU CreateMenu()
{
    HMENU h = CreatePopupMenu();
    FindMenu(h)->Popup = false;
    return h;
}

BOOL DestroyMenu(HMENU menu)
{
    auto& menus = S().Menus;
    auto it = menus.find(menu);
    if (it == menus.end()) return FALSE;
    std::unique_ptr<TMenu> m = std::move(it->second);
    menus.erase(it);
    for (const auto& item : m->Items)
        if (item.SubMenu) DestroyMenu(item.SubMenu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem)
{
    TMenu* m = FindMenu(menu);
    if (!m) return FALSE;
    size_t at = m->Items.size();
    if (position != static_cast<UINT>(-1)) {
        TMenu* owner = nullptr;
        size_t index = 0;
        if (FindItem(menu, position, (flags & MF_BYPOSITION) != 0, owner, index)) {
            m = owner;
            at = index;
        } else if (!(flags & MF_BYPOSITION)) {
            return FALSE;
        }
    }
    TMenuItem it;
    FillFromFlags(it, flags, idNewItem, newItem);
    m->Items.insert(m->Items.begin() + static_cast<ptrdiff_t>(at), it);
    m->Measured = false;
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem)
{
    return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idNewItem, newItem);
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info)
{
    TMenu* m = FindMenu(menu);
    if (!m || !info) return FALSE;
    size_t at = m->Items.size();
    TMenu* owner = nullptr;
    size_t index = 0;
    if (FindItem(menu, item, byPosition != 0, owner, index)) {
        m = owner;
        at = index;
    } else if (!byPosition) {
        return FALSE;
    }
    TMenuItem it;
    ApplyInfo(it, *info);
    m->Items.insert(m->Items.begin() + static_cast<ptrdiff_t>(at), it);
    m->Measured = false;
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem)
{
    TMenu* m = nullptr;
    size_t index = 0;
    if (!FindItem(menu, position, (flags & MF_BYPOSITION) != 0, m, index)) return FALSE;
    TMenuItem& it = m->Items[index];
    const HMENU oldSub = it.SubMenu;
    const ULONG_PTR oldData = it.Data;
    FillFromFlags(it, flags, idNewItem, newItem);
    if (!(it.Type & MF_OWNERDRAW)) it.Data = oldData;
    if (oldSub && oldSub != it.SubMenu) DestroyMenu(oldSub);
    m->Measured = false;
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info)
{
    TMenu* m = nullptr;
    size_t index = 0;
    if (!info || !FindItem(menu, item, byPosition != 0, m, index)) return FALSE;
    ApplyInfo(m->Items[index], *info);
    m->Measured = false;
    return TRUE;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info)
{
    TMenu* m = nullptr;
    size_t index = 0;
    if (!info || !FindItem(menu, item, byPosition != 0, m, index)) return FALSE;
    const TMenuItem& it = m->Items[index];
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it.Type;
    if (info->fMask & MIIM_STATE) info->fState = it.State;
    if (info->fMask & MIIM_ID) info->wID = it.Id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.SubMenu;
    if (info->fMask & MIIM_DATA) info->dwItemData = it.Data;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        if (info->dwTypeData && info->cch > 0) {
            const size_t n = std::min<size_t>(it.Text.size(), info->cch - 1);
            std::copy_n(it.Text.data(), n, info->dwTypeData);
            info->dwTypeData[n] = 0;
        }
        info->cch = static_cast<UINT>(it.Text.size());
    }
    return TRUE;
}

namespace {

BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroySub)
{
    TMenu* m = nullptr;
    size_t index = 0;
    if (!FindItem(menu, position, (flags & MF_BYPOSITION) != 0, m, index)) return FALSE;
    const HMENU sub = m->Items[index].SubMenu;
    m->Items.erase(m->Items.begin() + static_cast<ptrdiff_t>(index));
    m->Measured = false;
    if (destroySub && sub) DestroyMenu(sub);
    return TRUE;
}

} // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu)
{
    TMenu* m = FindMenu(menu);
    return m ? static_cast<int>(m->Items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    TMenu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->Items.size()) return static_cast<UINT>(-1);
    const TMenuItem& it = m->Items[static_cast<size_t>(position)];
    return it.SubMenu ? static_cast<UINT>(-1) : it.Id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    TMenu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->Items.size()) return nullptr;
    return m->Items[static_cast<size_t>(position)].SubMenu;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    TMenu* m = nullptr;
    size_t index = 0;
    if (!FindItem(menu, item, (flags & MF_BYPOSITION) != 0, m, index)) return static_cast<UINT>(-1);
    const TMenuItem& it = m->Items[index];
    if (TMenu* sub = FindMenu(it.SubMenu))
        return (static_cast<UINT>(sub->Items.size()) << 8) | MF_POPUP | (it.State & 0xFF) | (it.Type & 0xFF);
    return it.State | it.Type;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    TMenu* m = nullptr;
    size_t index = 0;
    if (!FindItem(menu, item, (check & MF_BYPOSITION) != 0, m, index)) return static_cast<DWORD>(-1);
    UINT& st = m->Items[index].State;
    const DWORD old = st & MF_CHECKED;
    st = (st & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    TMenu* m = nullptr;
    size_t index = 0;
    if (!FindItem(menu, item, (enable & MF_BYPOSITION) != 0, m, index)) return -1;
    UINT& st = m->Items[index].State;
    const BOOL old = static_cast<BOOL>(st & (MF_GRAYED | MF_DISABLED));
    st = (st & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    TMenu* m = FindMenu(menu);
    if (!m) return FALSE;
    for (auto& it : m->Items) it.State &= ~MF_DEFAULT;
    if (item == static_cast<UINT>(-1)) return TRUE;
    for (size_t i = 0; i < m->Items.size(); ++i) {
        if (byPosition ? i == item : m->Items[i].Id == item) {
            m->Items[i].State |= MF_DEFAULT;
            return TRUE;
        }
    }
    return FALSE;
}

// ---- The loop --------------------------------------------------------------------

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    TMenu* m = FindMenu(menu);
    if (!m || !IsWindow(owner) || gLoop) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TDispatchScope scope;
    TMenuLoop L;
    L.Owner = owner;
    L.Flags = flags;
    gLoop = &L;
    struct TClear { ~TClear() { gLoop = nullptr; } } clear;
    SendSys(owner, WM_ENTERMENULOOP, TRUE, 0);
    if (IsWindow(owner) && OpenLevel(L, menu, 0, x, y, nullptr)) {
        HWND first = L.Levels.front().Wnd;
        SetCapture(first);
        ModalLoop(
            TModeKind::Menu, first,
            [&](const MSG& msg) {
                if (IsMouseMsg(msg.message)) {
                    if (!L.Levels.empty()) OnMouse(L, msg);
                    return true;
                }
                if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                    if (!L.Levels.empty()) OnKey(L, msg);
                    return true;
                }
                return false;
            },
            [&]() {
                if (L.Done || !IsWindow(L.Owner) || GetCapture() != first) return true;
                for (const auto& lv : L.Levels)
                    if (!IsWindow(lv.Wnd)) return true;
                return false;
            });
        if (GetCapture() == first) ReleaseCapture();
    }
    for (size_t i = L.Levels.size(); i-- > 0;)
        if (IsWindow(L.Levels[i].Wnd)) DestroyWindow(L.Levels[i].Wnd);
    L.Levels.clear();
    if (IsWindow(owner)) {
        if (!(flags & TPM_NONOTIFY)) SendSys(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        if (IsWindow(owner)) SendSys(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    if (!L.Chosen) return (flags & TPM_RETURNCMD) ? 0 : TRUE;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(L.Command);
    if (IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(L.Command), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params)
{
    return TrackPopupMenu(menu, flags, x, y, 0, owner, params ? &params->rcExclude : nullptr);
}

BOOL EndMenu()
{
    if (!gLoop) return FALSE;
    gLoop->Done = true;
    return TRUE;
}

namespace detail {

void EndMenuOf(HWND hwnd)
{
    if (gLoop && hwnd && (gLoop->Owner == hwnd || LevelOf(hwnd))) EndMenu();
}

} // namespace detail

} // namespace win
