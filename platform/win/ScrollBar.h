// The stock scroll-bar control, window class "ScrollBar": a window of its own with an
// arrow button at each end, a track between them and a thumb in the track, drawn
// plainly in the system colours. It tells its parent what the user asks for (WM_VSCROLL
// for SBS_VERT, WM_HSCROLL otherwise; LOWORD(wParam) the SB_ request, lParam the
// control's handle) and never moves by itself: the parent answers by setting the
// position (SetScrollInfo / SetScrollPos with SB_CTL).
//
// This is how a window of this system shows a scroll bar: the system draws no bars for
// WS_VSCROLL / WS_HSCROLL (see WinUser.h), because skinned controls paint their own
// over that information; a window that wants the system's bar makes this control its
// child.
//
// State: range, page and position, kept consistent by the rules of a window's bars
// (WinUser.h); a new control has range 0..0, page 0, position 0. SetScrollInfo,
// GetScrollInfo, SetScrollPos and GetScrollPos with SB_CTL reach it through
// SBM_SETSCROLLINFO, SBM_GETSCROLLINFO, SBM_SETPOS and SBM_GETPOS. SBM_SETPOS and
// SBM_SETRANGE(REDRAW) answer the previous position (SBM_SETRANGE: 0 when the range
// left it where it was). GetScrollInfo's nTrackPos is the dragged thumb's position
// during a drag, the position otherwise.
//
// Geometry, along the bar (its height for SBS_VERT, its width otherwise), L its length:
// - The arrow buttons at the ends are SM_CYVSCROLL (SM_CXHSCROLL) long, or L / 2 each
//   when the bar is shorter than two of them; the track lies between (T long).
// - Scrollable = nMax - nMin - max(nPage - 1, 0). The thumb: with a page, T x nPage /
//   (nMax - nMin + 1) long but at least ScrollMinThumb; without one, SM_CYVTHUMB
//   (SM_CXHTHUMB). It starts at the track's start + (nPos - nMin) x (T - thumb) /
//   Scrollable, rounded to the nearest pixel; a dragged thumb stands for the position
//   that formula gives back for its start, rounded likewise.
// - There is no thumb when nothing can be scrolled (Scrollable <= 0) or the thumb would
//   not fit the track. Without a thumb, or while disabled, the control draws its arrows
//   grey and ignores the mouse and the keys.
//
// Mouse (left button; the control holds the capture until the button is released):
// - An arrow: SB_LINEUP / SB_LINEDOWN at once, again after ScrollFirstDelay ms and then
//   every ScrollRepeatDelay ms while the pointer stays on that arrow.
// - The track before or after the thumb: SB_PAGEUP / SB_PAGEDOWN, repeated the same way
//   while the pointer stays in the track on that side of the thumb, so the repeats stop
//   when the thumb has come to the pointer.
// - The thumb: dragged. Each move that changes the position it stands for sends
//   SB_THUMBTRACK with that position in HIWORD(wParam); the release sends
//   SB_THUMBPOSITION with the last one. The thumb follows the pointer along the bar
//   however far the pointer strays across it (it does not snap back).
// - Every press ends with SB_ENDSCROLL, at the release or when the capture is lost (a
//   drag then sends SB_THUMBPOSITION first, as at a release).
// - A press gives the control the focus only when it has WS_TABSTOP.
// Keys, while it has the focus: Up and Left SB_LINEUP, Down and Right SB_LINEDOWN, Page
// Up SB_PAGEUP, Page Down SB_PAGEDOWN, Home SB_TOP, End SB_BOTTOM; releasing such a key
// sends SB_ENDSCROLL. WM_GETDLGCODE answers that it wants the arrow keys.
//
// Painting: the track in COLOR_SCROLLBAR (the part the held button pages through in
// COLOR_BTNSHADOW), the arrows and the thumb as raised buttons in COLOR_BTNFACE with
// a triangle in COLOR_BTNTEXT (a held arrow flat, its triangle one pixel down and
// right); a focused control fills its thumb with COLOR_BTNSHADOW.
//
// SBM_GETSCROLLBARINFO fills rcScrollBar (screen coordinates), dxyLineButton (an
// arrow's length), xyThumbTop and xyThumbBottom (from the bar's start; both 0 without a
// thumb) and rgstate: [0] STATE_SYSTEM_UNAVAILABLE when the control ignores input, the
// part the button holds STATE_SYSTEM_PRESSED, an empty page region
// STATE_SYSTEM_INVISIBLE.
#pragma once

#include "platform/win/WinTypes.h"

namespace win {

constexpr LPCWSTR WC_SCROLLBAR = u"ScrollBar";

// Styles.
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

// Messages.
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
constexpr UINT SBM_GETSCROLLBARINFO = 0x00EB;

constexpr int CCHILDREN_SCROLLBAR = 5;
constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x00000001;
constexpr DWORD STATE_SYSTEM_PRESSED = 0x00000008;
constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x00008000;

struct SCROLLBARINFO {
    DWORD cbSize = sizeof(SCROLLBARINFO);
    RECT rcScrollBar;
    int dxyLineButton = 0;
    int xyThumbTop = 0;
    int xyThumbBottom = 0;
    int reserved = 0;
    // The bar, the first arrow, the page before the thumb, the thumb, the page after
    // it, the last arrow.
    DWORD rgstate[CCHILDREN_SCROLLBAR + 1] = {};
};

// The shortest thumb a page gives, and the auto-repeat of a held arrow or track (ms).
constexpr int ScrollMinThumb = 8;
constexpr UINT ScrollFirstDelay = 400;
constexpr UINT ScrollRepeatDelay = 50;

namespace detail {
LRESULT ScrollBarWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
}

} // namespace win
