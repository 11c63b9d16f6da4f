// The stock tab control (see CommCtrl.h for its geometry and behaviour).
#include "platform/win/CommCtrl.h"
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <map>
#include <vector>

namespace win {

namespace detail {

namespace {

struct TTabItem {
    String Text;
    LPARAM Param = 0;
    int Image = -1;
};

struct TTabState {
    std::vector<TTabItem> Items;
    int Cur = -1;
    int Pending = -1;
    int ItemWidth = 0;   // 0: sized to the caption
    int ItemHeight = 0;  // 0: TabDefaultHeight
    HFONT Font = nullptr;
};

// Per window; the windows are few and handles are never reused.
std::map<HWND, TTabState>& States()
{
    static std::map<HWND, TTabState> states;
    return states;
}

TTabState& State(HWND h) { return States()[h]; }

constexpr LRESULT kWantArrows = 0x0001;

DWORD StyleOf(HWND h) { return DWORD(GetWindowLong(h, GWL_STYLE)); }

TRect ClientOf(HWND h)
{
    RECT r{};
    GetClientRect(h, &r);
    return r;
}

int ItemHeight(const TTabState& st) { return st.ItemHeight > 0 ? st.ItemHeight : TabDefaultHeight; }

HFONT FontOf(const TTabState& st)
{
    return st.Font ? st.Font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The length of each tab along its row.
std::vector<int> ItemLengths(const TTabState& st)
{
    std::vector<int> lengths(st.Items.size(), st.ItemWidth);
    if (st.ItemWidth > 0) return lengths;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOf(st));
    for (size_t i = 0; i < st.Items.size(); ++i) {
        SIZE sz{};
        GetTextExtentPoint32(dc, st.Items[i].Text.c_str(), int(st.Items[i].Text.size()), &sz);
        lengths[i] = std::max(TabMinWidth, int(sz.cx) + 2 * TabTextMargin);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return lengths;
}

struct TLayout {
    std::vector<TRect> Rects;
    int Rows = 0;
};

TLayout Layout(HWND h, const TTabState& st)
{
    TLayout lay;
    const size_t n = st.Items.size();
    lay.Rects.resize(n);
    if (n == 0) return lay;
    const DWORD style = StyleOf(h);
    const TRect client = ClientOf(h);
    const int W = client.Width(), H = client.Height();
    const int ih = ItemHeight(st);
    const std::vector<int> len = ItemLengths(st);
    const bool vertical = (style & TCS_VERTICAL) != 0;
    const bool far = (style & TCS_BOTTOM) != 0; // bottom, or right when vertical
    // Rows: the tabs each row holds, in order.
    std::vector<std::vector<size_t>> rows(1);
    const int room = (vertical ? H : W) - 2 * TabBorder;
    int used = 0;
    for (size_t i = 0; i < n; ++i) {
        if ((style & TCS_MULTILINE) && !rows.back().empty() && used + len[i] > room) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += len[i];
    }
    lay.Rows = int(rows.size());
    // The row of the selected tab lies next to the page (distance 0); the others keep
    // their order beyond it.
    size_t selRow = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        if (std::find(rows[r].begin(), rows[r].end(), size_t(std::max(st.Cur, 0))) != rows[r].end()) selRow = r;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int distance = int((r + rows.size() - selRow) % rows.size());
        // Distance from the outer edge: the farthest row touches the border.
        const int fromEdge = lay.Rows - 1 - distance;
        int pos = TabBorder;
        for (size_t i : rows[r]) {
            TRect t;
            if (!vertical) {
                const int y = far ? H - TabBorder - (fromEdge + 1) * ih : TabBorder + fromEdge * ih;
                t = TRect{pos, y, pos + len[i], y + ih};
            } else {
                const int x = far ? W - TabBorder - (fromEdge + 1) * ih : TabBorder + fromEdge * ih;
                t = TRect{x, pos, x + ih, pos + len[i]};
            }
            lay.Rects[i] = t;
            pos += len[i];
        }
    }
    return lay;
}

TRect DisplayRect(HWND h, const TTabState& st, const TRect& window)
{
    const DWORD style = StyleOf(h);
    const int rows = std::max(1, Layout(h, st).Rows);
    const int band = rows * ItemHeight(st);
    TRect r{window.Left + TabBorder, window.Top + TabBorder, window.Right - TabBorder, window.Bottom - TabBorder};
    if (style & TCS_VERTICAL) {
        if (style & TCS_RIGHT) r.Right -= band + TabGapOther;
        else r.Left += band + TabGapOther;
    } else if (style & TCS_BOTTOM) {
        r.Bottom -= band + TabGapOther;
    } else {
        r.Top = window.Top + TabBorder + band + TabGapTop;
    }
    return r;
}

// The window rectangle whose display area is R (the inverse of DisplayRect).
TRect WindowRectFor(HWND h, const TTabState& st, const TRect& display)
{
    const TRect probe = DisplayRect(h, st, ClientOf(h));
    const TRect client = ClientOf(h);
    return TRect{display.Left - (probe.Left - client.Left), display.Top - (probe.Top - client.Top),
                 display.Right + (client.Right - probe.Right), display.Bottom + (client.Bottom - probe.Bottom)};
}

int HitTest(HWND h, const TTabState& st, POINT p)
{
    const TLayout lay = Layout(h, st);
    for (size_t i = 0; i < lay.Rects.size(); ++i) {
        const TRect& r = lay.Rects[i];
        if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return int(i);
    }
    return -1;
}

// Asks the parent, moves the selection and tells the parent; false when refused.
bool ChangeSelection(HWND h, int target)
{
    TTabState& st = State(h);
    if (target < 0 || target >= int(st.Items.size()) || target == st.Cur) return false;
    const HWND parent = GetParent(h);
    NMHDR hdr;
    hdr.hwndFrom = h;
    hdr.idFrom = UINT_PTR(GetWindowLong(h, GWL_ID));
    hdr.code = TCN_SELCHANGING;
    st.Pending = target;
    const LRESULT refused = parent ? SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
    if (!IsWindow(h)) return false;
    TTabState& again = State(h);
    again.Pending = -1;
    if (refused) return false;
    again.Cur = target;
    InvalidateRect(h, nullptr, TRUE);
    hdr.code = TCN_SELCHANGE;
    if (parent) SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    return true;
}

void Paint(HWND h, HDC dc)
{
    const TTabState& st = State(h);
    const DWORD style = StyleOf(h);
    const TRect client = ClientOf(h);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const TLayout lay = Layout(h, st);
    const int band = std::max(1, lay.Rows) * ItemHeight(st);
    // The page's frame reaches up to the tab row, so the tabs stand on it.
    const TRect disp = DisplayRect(h, st, client);
    TRect frame{disp.Left - 2, disp.Top - 2, disp.Right + 2, disp.Bottom + 2};
    enum { kTop, kBottom, kLeft, kRight } side = kTop; // where the tabs are
    if (style & TCS_VERTICAL) side = (style & TCS_RIGHT) ? kRight : kLeft;
    else if (style & TCS_BOTTOM) side = kBottom;
    switch (side) {
    case kTop: frame.Top = TabBorder + band; break;
    case kBottom: frame.Bottom = client.Bottom - TabBorder - band; break;
    case kLeft: frame.Left = TabBorder + band; break;
    case kRight: frame.Right = client.Right - TabBorder - band; break;
    }
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    auto line = [&](HPEN pen, int x1, int y1, int x2, int y2) {
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        SelectObject(dc, old);
    };
    // A raised edge: light on the left and top, dark on the right and bottom; a tab
    // leaves out the side that faces the page.
    auto raised = [&](const TRect& r, bool tab) {
        if (!(tab && side == kRight)) line(light, r.Left, r.Bottom - 1, r.Left, r.Top - 1);
        if (!(tab && side == kBottom)) line(light, r.Left, r.Top, r.Right, r.Top);
        if (!(tab && side == kLeft)) line(dark, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
        if (!(tab && side == kTop)) line(dark, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    };
    raised(frame, false);
    HGDIOBJ oldFont = SelectObject(dc, FontOf(st));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    auto drawTab = [&](size_t i) {
        TRect r = lay.Rects[i];
        const bool selected = int(i) == st.Cur;
        if (selected) {
            // Larger, and open onto the page across the frame line.
            r = TRect{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
            switch (side) {
            case kTop: r.Bottom = frame.Top + 1; break;
            case kBottom: r.Top = frame.Bottom - 1; break;
            case kLeft: r.Right = frame.Left + 1; break;
            case kRight: r.Left = frame.Right - 1; break;
            }
        }
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        raised(r, true);
        TRect text = r;
        DrawText(dc, st.Items[i].Text.c_str(), int(st.Items[i].Text.size()), &text,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    for (size_t i = 0; i < lay.Rects.size(); ++i)
        if (int(i) != st.Cur) drawTab(i);
    if (st.Cur >= 0 && st.Cur < int(lay.Rects.size())) drawTab(size_t(st.Cur));
    SelectObject(dc, oldFont);
    DeleteObject(light);
    DeleteObject(dark);
}

} // namespace

LRESULT TabCtrlWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCDESTROY:
        States().erase(h);
        return DefWindowProc(h, msg, wParam, lParam);
    case TCM_GETITEMCOUNT: return LRESULT(State(h).Items.size());
    case TCM_INSERTITEMW: {
        TTabState& st = State(h);
        const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
        if (!item) return -1;
        const int at = std::clamp(int(wParam), 0, int(st.Items.size()));
        TTabItem t;
        if ((item->mask & TCIF_TEXT) && item->pszText) t.Text = item->pszText;
        if (item->mask & TCIF_PARAM) t.Param = item->lParam;
        if (item->mask & TCIF_IMAGE) t.Image = item->iImage;
        st.Items.insert(st.Items.begin() + at, t);
        if (st.Cur >= at) ++st.Cur;
        else if (st.Cur < 0 && st.Items.size() == 1) st.Cur = 0;
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
        TTabState& st = State(h);
        auto* item = reinterpret_cast<TCITEMW*>(lParam);
        if (!item || int(wParam) < 0 || int(wParam) >= int(st.Items.size())) return FALSE;
        TTabItem& t = st.Items[wParam];
        if (msg == TCM_SETITEMW) {
            if ((item->mask & TCIF_TEXT) && item->pszText) t.Text = item->pszText;
            if (item->mask & TCIF_PARAM) t.Param = item->lParam;
            if (item->mask & TCIF_IMAGE) t.Image = item->iImage;
            InvalidateRect(h, nullptr, TRUE);
        } else {
            if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                const size_t n = std::min(t.Text.size(), size_t(item->cchTextMax - 1));
                std::copy_n(t.Text.begin(), n, item->pszText);
                item->pszText[n] = 0;
            }
            if (item->mask & TCIF_PARAM) item->lParam = t.Param;
            if (item->mask & TCIF_IMAGE) item->iImage = t.Image;
        }
        return TRUE;
    }
    case TCM_DELETEITEM: {
        TTabState& st = State(h);
        const int at = int(wParam);
        if (at < 0 || at >= int(st.Items.size())) return FALSE;
        st.Items.erase(st.Items.begin() + at);
        if (st.Cur == at) st.Cur = -1;
        else if (st.Cur > at) --st.Cur;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS: {
        TTabState& st = State(h);
        st.Items.clear();
        st.Cur = -1;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TCM_GETCURSEL: return State(h).Cur;
    case TCM_SETCURSEL: {
        TTabState& st = State(h);
        const int old = st.Cur;
        if (int(wParam) < 0 || int(wParam) >= int(st.Items.size())) return -1;
        st.Cur = int(wParam);
        if (old != st.Cur) InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case TCM_GETPENDINGSEL: return State(h).Pending;
    case TCM_GETROWCOUNT: return Layout(h, State(h)).Rows;
    case TCM_GETITEMRECT: {
        const TTabState& st = State(h);
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || int(wParam) < 0 || int(wParam) >= int(st.Items.size())) return FALSE;
        *r = Layout(h, st).Rects[wParam];
        return TRUE;
    }
    case TCM_SETITEMSIZE: {
        TTabState& st = State(h);
        const LRESULT old = MAKELPARAM(st.ItemWidth, ItemHeight(st));
        st.ItemWidth = LOWORD(lParam);
        st.ItemHeight = HIWORD(lParam);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        *r = wParam ? WindowRectFor(h, State(h), *r) : DisplayRect(h, State(h), *r);
        return 0;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info) return -1;
        const int i = HitTest(h, State(h), info->pt);
        info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
        return i;
    }
    case WM_SETFONT:
        State(h).Font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(State(h).Font);
    case WM_GETDLGCODE: return kWantArrows;
    case WM_NCHITTEST: {
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        ScreenToClient(h, &p);
        return HitTest(h, State(h), p) < 0 ? HTTRANSPARENT : HTCLIENT;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: { // a quick second press selects like the first
        const DWORD style = StyleOf(h);
        if (!(style & TCS_FOCUSNEVER) && GetFocus() != h) SetFocus(h);
        const int i = HitTest(h, State(h), POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        if (i >= 0) ChangeSelection(h, i);
        return 0;
    }
    case WM_KEYDOWN: {
        const TTabState& st = State(h);
        const bool vertical = (StyleOf(h) & TCS_VERTICAL) != 0;
        int step = 0;
        if (wParam == WPARAM(vertical ? VK_UP : VK_LEFT)) step = -1;
        else if (wParam == WPARAM(vertical ? VK_DOWN : VK_RIGHT)) step = 1;
        if (step == 0 || st.Items.empty()) return DefWindowProc(h, msg, wParam, lParam);
        const int target = std::clamp(st.Cur + step, 0, int(st.Items.size()) - 1);
        ChangeSelection(h, target);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PRINTCLIENT:
    case WM_PAINT: return PaintControl(h, msg, wParam, &Paint);
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

} // namespace detail

} // namespace win
