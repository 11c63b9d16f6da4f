// The stock tab control, window class "SysTabControl32": a row (or rows) of tabs with
// a display area below them, selection by mouse and arrow keys, and notifications to
// the parent (WM_NOTIFY with an NMHDR whose code is TCN_SELCHANGING, answered
// non-zero to refuse, then TCN_SELCHANGE).
//
// Geometry (client coordinates; W, H the client size; w, h the item size):
// - Item size: TCM_SETITEMSIZE sets it (width low word, height high word). A non-zero
//   width gives every tab that width; a width of 0 sizes each tab to its caption
//   (caption width + 2 x TabTextMargin, at least TabMinWidth). A height of 0 means
//   the default height, TabDefaultHeight.
// - Top (the default), one line: tab i at (2 + x_i, 2, 2 + x_i + w_i, 2 + h), where
//   x_i is the sum of the widths before it; tabs past the right edge stay there
//   (clipped). TCS_BOTTOM: the same row at y = H - 2 - h.
// - TCS_MULTILINE: tabs fill rows of at most W - 4 px (a row holds at least one tab);
//   rows are stacked upward from the page, the row of the selected tab nearest it.
// - TCS_VERTICAL: the tabs are stacked downward (tab i at y = 2 + i x w), each h px
//   across: at x = 2 on the left, at x = W - 2 - h with TCS_RIGHT.
// - Display area (TCM_ADJUSTRECT, wParam FALSE): the client area less a 2 px border,
//   and less the tab rows with a gap: 5 px below a top row (the pages start where the
//   tabs of a skinned control, moved up 2 px, end), 1 px on the other sides. wParam
//   TRUE gives the window rectangle back for a display rectangle.
// - The selected tab is painted 2 px larger on each side and open onto the page (plain
//   painting only); hit testing and TCM_GETITEMRECT use the rectangles above.
//
// Selection: a left press on a tab other than the selected one, or an arrow key (left
// and right, or up and down for vertical tabs, wrapping at neither end), asks the
// parent with TCN_SELCHANGING; unless refused the selection moves and TCN_SELCHANGE
// follows. TCM_SETCURSEL changes it without notifications. Before TCN_SELCHANGING the
// control records the tab the change goes to; TCM_GETPENDINGSEL (this system's own)
// reads it during the notification (-1 outside one).
//
// Hit testing: WM_NCHITTEST answers HTCLIENT over a tab and HTTRANSPARENT everywhere
// else, so the mouse off the tabs reaches what lies under the control (its parent, or
// pages that are its siblings).
//
// Painting: without a skin the control paints itself in system colours: the face
// (COLOR_BTNFACE), a raised frame around the display area reaching up to the tab row,
// raised tabs standing on it, and the
// captions in the window's font (WM_SETFONT; DEFAULT_GUI_FONT by default). WM_PAINT
// with an HDC in wParam paints into that DC.
#pragma once

#include "platform/win/WinTypes.h"

namespace win {

constexpr LPCWSTR WC_TABCONTROL = u"SysTabControl32";

struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// Notification codes (negative numbers in the code field).
constexpr UINT TCN_FIRST = UINT(-550);
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// Styles.
constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_RIGHT = 0x0002;
constexpr DWORD TCS_HOTTRACK = 0x0040;
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

// Messages.
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
constexpr UINT TCM_GETITEMW = TCM_FIRST + 60;
constexpr UINT TCM_SETITEMW = TCM_FIRST + 61;
constexpr UINT TCM_INSERTITEMW = TCM_FIRST + 62;
constexpr UINT TCM_GETITEM = TCM_GETITEMW;
constexpr UINT TCM_SETITEM = TCM_SETITEMW;
constexpr UINT TCM_INSERTITEM = TCM_INSERTITEMW;
// This system's own: the index a pending selection change goes to, -1 when none.
constexpr UINT TCM_GETPENDINGSEL = TCM_FIRST + 0xF0;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

struct TCITEMW {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
using TCITEM = TCITEMW;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

struct TCHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
};

// Layout constants of the geometry above.
constexpr int TabBorder = 2;
constexpr int TabDefaultHeight = 20;
constexpr int TabTextMargin = 6;
constexpr int TabMinWidth = 42;
constexpr int TabGapTop = 5;
constexpr int TabGapOther = 1;

namespace detail {
LRESULT TabCtrlWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
}

} // namespace win
