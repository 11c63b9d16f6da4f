// The window system: windows, classes, window procedures, messages, hooks, timers,
// painting, position and z-order, showing, layered windows, and system services.
//
// One thread, one global window manager, created on first use (never by a static
// initializer). Functions keep the names, arguments, results and message numbers of
// the system they stand in for; what is ours is written down here.
//
// Window procedures. A window's procedure (GWL_WNDPROC) is a WNDPROC value that is
// either a plain function pointer or a *procedure object* made with
// MakeObjectInstance(std::function). An object instance is an opaque token of type
// WNDPROC: it compares equal only to itself, SetWindowLong/GetWindowLong store and
// return it like any procedure, and CallWindowProc calls either kind. Never call a
// WNDPROC directly; always go through CallWindowProc (a token is not code).
// Subclassing therefore works with any mix: save the old value SetWindowLong returns,
// call it with CallWindowProc, put it back with SetWindowLong. Each delivery reads the
// window's procedure at the moment of delivery, after the call-window hooks ran, so a
// hook that subclasses a window sees its new procedure receive that same message.
// FreeObjectInstance releases a token; the owner frees it once no window uses it.
//
// Messages. SendMessage calls the window procedure at once (re-entrant). Posted
// messages queue. PeekMessage/GetMessage retrieve in this order: posted messages,
// input (scripted or real, turned into messages by the input router), WM_QUIT after
// PostQuitMessage, WM_PAINT (synthesised for a window with a pending update, parents
// before children), WM_TIMER (synthesised for a due timer; a late timer gives one
// message however late it is). A timer's next period counts from the moment its
// WM_TIMER is taken from the queue. A window procedure's exceptions are not caught
// here: the toolkit's dispatcher decides what to do with them.
//
// Call-window hooks (WH_CALLWNDPROC) run before the procedure for every sent message,
// including those the system sends itself (WM_NCCREATE, WM_CREATE, WM_WINDOWPOSCHANGING,
// ...); the hook's wParam is 0 for system sends and 1 for SendMessage. The newest hook
// runs first; CallNextHookEx passes to the next one. Posted messages are not hooked.
//
// Destruction. DestroyWindow destroys the owned windows first, hides the window, then
// sends WM_DESTROY to it and then to its children (top-down, the children still
// exist), then WM_NCDESTROY bottom-up (children before their parent). Timers, posted
// messages, capture and focus die with the window. A handle is never reused.
//
// Coordinates. A child's position is relative to its parent's client area, a
// top-level window's is in screen coordinates. Every window has a surface: a top-level
// window's own picture of its size; a child draws into its part of its top-level
// window's surface. What a DC of a window may touch is its visible region: its own
// rectangle, clipped by its ancestors' client areas and all window regions on the way,
// minus the siblings above it (WS_CLIPSIBLINGS, also for each ancestor that has it)
// and minus its children (WS_CLIPCHILDREN).
//
// The display. The visible top-level windows are the display's layers (bottom first),
// each with its title, its owner, whether it is topmost (WS_EX_TOPMOST) and whether it
// is a popup the display leaves unmanaged: a menu window ("#32768") or a borderless tool
// window (WS_POPUP | WS_EX_TOOLWINDOW without WS_DLGFRAME or WS_THICKFRAME), the kind
// tips and drop-down lists are. What the display reports about a window is applied
// here: moved (SetWindowPos with SWP_NOZORDER | SWP_NOACTIVATE to the new rectangle,
// which the display already shows, so nothing goes back), close requested (WM_SYSCOMMAND
// SC_CLOSE posted), focus gained (SetActiveWindow) or lost (SetActiveWindow(nullptr)
// when it was the active window).
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/win/WinConst.h"
#include "platform/win/WinTypes.h"

#include <functional>

namespace win {

// ---- Errors ----------------------------------------------------------------------
DWORD GetLastError();
void SetLastError(DWORD code);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
HINSTANCE GetModuleHandle(LPCWSTR name);

// ---- Classes ---------------------------------------------------------------------
// Class names compare without regard to case. Registering a name twice fails
// (ERROR_CLASS_ALREADY_EXISTS). Built in: "#32768" (menu windows; CS_DROPSHADOW |
// CS_SAVEBITS | CS_DBLCLKS), "#32769" (the desktop) and "Message" (hidden
// message-only windows).
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, WNDCLASS* wc);
// Copies at most maxCount - 1 characters and a terminating 0; returns the count copied.
int GetClassName(HWND hwnd, LPWSTR buffer, int maxCount);
rtl::String GetClassNameStr(HWND hwnd);
// Class-wide values (GCL_STYLE, GCL_WNDPROC, GCL_HBRBACKGROUND, GCL_HCURSOR, GCL_HICON).
LONG_PTR GetClassLong(HWND hwnd, int index);
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetClassLongPtr(HWND h, int i) { return GetClassLong(h, i); }
inline LONG_PTR SetClassLongPtr(HWND h, int i, LONG_PTR v) { return SetClassLong(h, i, v); }

// ---- Procedures ------------------------------------------------------------------
using TWndMethod = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
WNDPROC MakeObjectInstance(TWndMethod method);
void FreeObjectInstance(WNDPROC instance);
bool IsObjectInstance(WNDPROC proc);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProcW(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// ---- Windows ---------------------------------------------------------------------
// hwndParent is the parent of a WS_CHILD window and the owner of any other window
// (HWND_MESSAGE: a hidden message-only window). Fails (nullptr) for an unknown class,
// a child without a parent, a WM_NCCREATE answered FALSE or a WM_CREATE answered -1.
// Sends WM_NCCREATE, WM_NCCALCSIZE (FALSE), WM_CREATE, then WM_SIZE and WM_MOVE;
// WS_VISIBLE shows the window afterwards (WM_SHOWWINDOW and its SetWindowPos).
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND hwndParent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindow(LPCWSTR cls, LPCWSTR name, DWORD style, int x, int y, int w, int h, HWND parent,
                         HMENU menu, HINSTANCE inst, LPVOID param)
{
    return CreateWindowEx(0, cls, name, style, x, y, w, h, parent, menu, inst, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// FALSE for a window that takes its characters in the code page (SetWindowAnsiChars).
BOOL IsWindowUnicode(HWND hwnd);
// Visible when the window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);

// GWL_WNDPROC (returns the previous procedure), GWL_STYLE, GWL_EXSTYLE (both send
// WM_STYLECHANGING and WM_STYLECHANGED and otherwise recalculate and repaint nothing),
// GWL_USERDATA, GWL_ID, GWL_HWNDPARENT (the owner of a top-level window).
LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLongPtr(HWND h, int i) { return GetWindowLong(h, i); }
inline LONG_PTR SetWindowLongPtr(HWND h, int i, LONG_PTR v) { return SetWindowLong(h, i, v); }

// The parent of a child, the owner of a WS_POPUP window, else nullptr.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
// The first child in z-order (nullptr: the topmost top-level window).
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
HWND FindWindow(LPCWSTR className, LPCWSTR windowName);

BOOL SetWindowText(HWND hwnd, LPCWSTR text);
int GetWindowText(HWND hwnd, LPWSTR buffer, int maxCount);
int GetWindowTextLength(HWND hwnd);

// ---- Messages --------------------------------------------------------------------
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessageW(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessage(h, m, w, l); }
// hwnd nullptr posts a thread message (hwnd nullptr in the MSG).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessageW(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessage(h, m, w, l); }
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// filter nullptr: every window and thread messages; (HWND)-1: thread messages only;
// a window: that window and its descendants. min = max = 0 takes every message.
BOOL PeekMessage(MSG* msg, HWND filter, UINT msgMin, UINT msgMax, UINT removeFlags);
// Waits (idle: the display's WaitForInput) until a message arrives; 0 for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND filter, UINT msgMin, UINT msgMax);
// Returns once a message is available, idling as GetMessage does.
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
DWORD GetMessageTime();
DWORD GetMessagePos();
BOOL InSendMessage();
// Allocates message numbers from $C000 up, the same number for the same name
// (case-insensitive); $CB59..$CB5B are never handed out.
UINT RegisterWindowMessage(LPCWSTR name);

// ---- Hooks -----------------------------------------------------------------------
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);

// ---- Time and timers -------------------------------------------------------------
// Milliseconds on the active display's clock (virtual on the headless desktop).
uint64_t GetTickCount();
inline uint64_t GetTickCount64() { return GetTickCount(); }
// Periods below USER_TIMER_MINIMUM (10 ms) are raised to it. Re-arming an existing
// (hwnd, id) restarts its period from now. hwnd nullptr: a thread timer whose id the
// system chooses. Returns the id, 0 on failure (a window that does not exist).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
// False for an unknown id. A tick of that timer that is waiting is dropped.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Painting --------------------------------------------------------------------
// Update regions are in client coordinates. Invalidating a window also invalidates
// the part of its children it covers unless it has WS_CLIPCHILDREN (RDW_ALLCHILDREN
// and RDW_NOCHILDREN override). Hidden windows, and layered windows whose picture
// comes from UpdateLayeredWindow, never get an update region.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
// Sends WM_PAINT now to the window and its children that need painting.
BOOL UpdateWindow(HWND hwnd);
// RDW_FRAME with RDW_INVALIDATE schedules WM_NCPAINT; RDW_ERASENOW sends the pending
// WM_NCPAINT and WM_ERASEBKGND now, RDW_UPDATENOW also WM_PAINT.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags);
// Sends WM_NCPAINT first when the frame is pending, WM_ERASEBKGND when erasing is
// pending (fErase is TRUE when that returned 0), and validates the update region.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A DC on the client area; nullptr: a DC on a snapshot of the screen.
HDC GetDC(HWND hwnd);
// A DC with its origin at the window's top-left, clipped to the window region.
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC hdc);
HWND WindowFromDC(HDC hdc);
// The window's region (window coordinates); the system owns `rgn` afterwards (its
// handle is no longer valid). nullptr removes the region. Setting a region equal to
// the current one schedules no repaint.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw);
// Copies the window's region into rgn; RGN_ERROR when it has none.
int GetWindowRgn(HWND hwnd, HRGN rgn);

// ---- Position, z-order, showing --------------------------------------------------
// See the header comment of Pos.cpp for the order of messages. hwndInsertAfter may be
// HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a sibling to go directly
// below (below a topmost window joins the topmost band, below a non-topmost window
// leaves it). Owned windows are kept above their owners.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int cmd);
// Shows (or with AW_HIDE hides) the window over `time` ms of the display's clock and
// returns when done. With AW_BLEND a top-level window's layer alpha ramps (to 0 when
// hiding, from 0 when showing) and the window's own layering is put back afterwards;
// the other kinds (slide, roll) only wait and then show or hide. Messages are
// dispatched meanwhile, as in the other modal loops. FALSE for a bad handle or a
// window already in the asked state.
BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
// Returns MAKELONG(dx, dy) of the shift applied; from/to nullptr mean the screen.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
int MapWindowRect(HWND from, HWND to, RECT* rect);
// The deepest visible, enabled window under the point, respecting window regions and
// skipping layered windows that let the mouse through (WS_EX_TRANSPARENT, or alpha 0
// at that pixel). Capture plays no part.
HWND WindowFromPoint(POINT pt);
// The child (one level) containing the point in parent client coordinates, or parent.
HWND ChildWindowFromPoint(HWND parent, POINT pt);

// ---- Layered windows -------------------------------------------------------------
// Source pixels are straight (not premultiplied) ARGB, as every picture of the
// project; AC_SRC_ALPHA in the blend makes the per-pixel alpha count, scaled by
// SourceConstantAlpha. Fails when the window is not layered or when the source does
// not hold the size at pptSrc. The picture is copied; later drawing into the source
// changes nothing until the next call.
BOOL UpdateLayeredWindow(HWND hwnd, HDC hdcDst, const POINT* pptDst, const SIZE* psize, HDC hdcSrc,
                         const POINT* pptSrc, COLORREF crKey, const BLENDFUNCTION* blend, DWORD flags);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* crKey, BYTE* alpha, DWORD* flags);

// ---- Scroll information ----------------------------------------------------------
// Each window keeps the scroll information of its two bars (SB_HORZ, SB_VERT), whether
// or not it has WS_HSCROLL / WS_VSCROLL: this window system draws no system scroll
// bars, so the information is pure bookkeeping for whoever draws bars of its own (a
// window that wants a drawn bar uses the scroll-bar control, ScrollBar.h).
// SetScrollInfo stores the fields fMask names (SIF_RANGE, SIF_PAGE, SIF_POS), then
// keeps them consistent as the system does: a range with nMax < nMin becomes
// nMin..nMin, the page is at most nMax - nMin + 1, and the position lies within
// nMin .. nMax - max(nPage - 1, 0) (a range or page change moves it there too). It
// returns the resulting position; redraw is accepted and ignored (nothing is drawn).
// GetScrollInfo fills the fields fMask names and fails (FALSE) for a bar that was
// never set on a window without the matching style and for a bad handle; nTrackPos
// is the position, since no system bar is ever dragged here. SetScrollPos returns
// the previous position (0 on failure); GetScrollPos the position (0 on failure).
// SB_CTL addresses a scroll-bar control itself through its SBM_ messages (the same
// rules; redraw repaints it, and nTrackPos is its dragged thumb's position); with any
// other window it fails.
int SetScrollInfo(HWND hwnd, int nBar, const SCROLLINFO* lpsi, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int nBar, SCROLLINFO* lpsi);
int SetScrollPos(HWND hwnd, int nBar, int nPos, BOOL redraw);
int GetScrollPos(HWND hwnd, int nBar);

// ---- Monitors and system services ------------------------------------------------
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
int GetSystemMetrics(int index);
// The BOOL settings: GET takes a BOOL* in pvParam, SET takes the value in pvParam
// (cast to a pointer) as the system does. SPI_GETWORKAREA: the primary work area.
BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
UINT GetDoubleClickTime();

// Registry (HKEY_CURRENT_USER only; read-only, never creating keys).
LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, DWORD samDesired, PHKEY result);
// REG_SZ values: data receives UTF-16 with its terminating 0, *cbData the byte count;
// ERROR_MORE_DATA when the buffer is too small (then *cbData says what is needed).
LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* cbData);
LONG RegCloseKey(HKEY key);

BOOL GetVersionEx(OSVERSIONINFO* info);
// The system's default locale, from the process's locale: the first of LC_ALL,
// LC_MESSAGES and LANG that is set, zh_CN giving 2052, zh_TW 1028, en_US 1033 and so
// on; C, POSIX, none or an unknown language give 1033 (English, United States). A test
// may fix the answer (SetSystemDefaultLCID, WinSystem.h).
LCID GetSystemDefaultLCID();
// Modules and functions come from a table of stand-ins (see WinSystem.h).
// The desktop window manager's answer, reached through the stand-in module "dwmapi"
// (LoadLibrary / GetProcAddress): S_OK with *enabled set from SetCompositionEnabled,
// or from the display when it was not set (whether a compositing manager runs);
// E_INVALIDARG for a null pointer.
HRESULT DwmIsCompositionEnabled(BOOL* enabled);
HMODULE LoadLibrary(LPCWSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

// Cursors: the standard ones; LoadCursor returns one handle per shape. SetCursor with
// a standard cursor shows its shape on the display (display::TCursorShape); with any
// other handle, nullptr included, the display keeps the shape it shows.
HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);

// ---- Mouse and keyboard input ----------------------------------------------------
// Input events of the display become messages in the input router (installed by
// default; see RouteInputEvent in WinSystem.h), one event at a time as the queue
// needs them, so hit-testing and activation see the state the earlier messages left.
//
// Mouse. Without capture, the window under the cursor (WindowFromPoint) gets
// WM_NCHITTEST (screen lParam); HTTRANSPARENT hands the event to the window below it
// (the next sibling under the point, else the parent). A press a real display names
// the top-level window of (where the server delivered it) looks from that window down,
// whatever lies above it in this z-order, and goes nowhere when it names none of the
// program's. A press that lands on a disabled top-level window goes nowhere: the
// window that keeps it disabled (a modal box) is activated, or raised when it is
// active already. Activation brings a top-level window to the top of its band, the
// windows it owns above it. A press on a window whose
// top-level window is not active first sends WM_MOUSEACTIVATE (wParam the top-level
// window, lParam MAKELPARAM(hit, message)): MA_ACTIVATE / MA_ACTIVATEANDEAT activate
// it unless it has WS_EX_NOACTIVATE, the ...ANDEAT answers drop the press. Then
// WM_SETCURSOR (hwnd, MAKELPARAM(hit, message)), then the message: HTCLIENT gives
// the client form (client coordinates, MK_ flags), any other code the WM_NC form
// (wParam the hit code, lParam the screen point). HTNOWHERE and HTERROR give WM_NC
// messages that DefWindowProc ignores. With capture every mouse message goes to the
// capture window in client form, without hit-testing or WM_SETCURSOR. Without capture,
// a press or release outside every window of the program (on the bare desktop, or one
// a real display names none of the program's windows for) goes the same way to the
// topmost enabled drop-down that shows (SetWindowDropDown, WinSystem.h), as a menu
// takes a press outside it; without one it goes nowhere. The wheel goes
// to the capture window, else the focus window, else the active window, as
// WM_MOUSEWHEEL (wParam MAKEWPARAM(MK_ flags, signed delta), screen lParam); the
// default passes it on to the parent.
//
// Double clicks: a press of the same button on the same window and the same kind of
// area (client / non-client) within GetDoubleClickTime and SM_CXDOUBLECLK x
// SM_CYDOUBLECLK of the first becomes WM_xBUTTONDBLCLK when the class has CS_DBLCLKS
// and WM_NCxBUTTONDBLCLK always; a third press starts over. The first press is
// remembered when it is routed, so a move mode that eats its release keeps it.
//
// Keyboard. Key events go to the focus window (without one, to the active window as
// WM_SYSKEYDOWN/UP): WM_SYSKEYDOWN/UP while Alt is down without Ctrl, and for F10,
// else WM_KEYDOWN/UP. wParam is the virtual key (VK_SHIFT, VK_CONTROL, VK_MENU for
// either side); lParam has the repeat count 1, bit 24 for extended keys, bit 29 with
// Alt down, bit 30 when the key was down before (an auto-repeat is another key-down
// with bit 30 set), bit 31 on release. Text typed as text (a display Char event)
// arrives as WM_KEYDOWN/WM_KEYUP with VK_PACKET per UTF-16 unit, the unit in bits
// 32..47 of lParam, which TranslateMessage turns into that WM_CHAR. A key the display
// translated by its own keyboard layout (a display KeyDown with HasChar) carries the
// code point it types in bits 32..55 of the key-down's lParam, with bit 56 set (code
// point 0: the key types nothing). A display Modifiers event (a real display's server
// telling which modifier and lock keys it has down and on) corrects the key state
// without a message, for the keys whose presses or releases went elsewhere.
//
// TranslateMessage posts, for WM_KEYDOWN (WM_SYSKEYDOWN), WM_CHAR (WM_SYSCHAR) with
// one UTF-16 unit (two for a character beyond the first plane; for a window that
// takes its characters in the code page, one per byte: SetWindowAnsiChars,
// WinSystem.h) and the key's lParam: the display's character when the key carries
// one, else from a US keyboard layout: letters by Shift
// and Caps Lock, Ctrl+letter 1..26, Ctrl+[ \ ] 27..29, digits and punctuation with
// their shifted forms, Space, Tab 9, Backspace 8 (Ctrl: 127), Enter 13 (Ctrl: 10),
// Esc 27, the number pad. Returns whether it posted.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
// High bit (negative): down; low bit: toggled (Caps Lock and friends). The mouse
// buttons are VK_LBUTTON, VK_RBUTTON, VK_MBUTTON; VK_SHIFT, VK_CONTROL and VK_MENU
// are down while either side is.
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
BOOL GetKeyboardState(BYTE* state256);

// ---- Capture, focus, activation --------------------------------------------------
// WM_CAPTURECHANGED (lParam the new capture window) goes to the window that loses
// the capture. Returns the previous capture window.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Synchronous: WM_KILLFOCUS (wParam the new window) to the old focus, then
// WM_SETFOCUS (wParam the old one) to the new; GetFocus already answers the new
// window inside WM_KILLFOCUS, and a handler that moves the focus elsewhere wins.
// Focusing a window of an inactive top-level window activates that first. Refused
// (nullptr, nothing sent) for a window that does not exist, is being destroyed or
// is disabled, or lies in a disabled window. nullptr removes the focus. Returns the
// previous focus window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Activation is of top-level windows: WM_NCACTIVATE (FALSE, lParam the new window)
// and WM_ACTIVATE (WA_INACTIVE) to the window losing it, WM_ACTIVATEAPP to every
// top-level window when the application gains (TRUE, from no active window) or
// loses it (FALSE, to none), then WM_NCACTIVATE (TRUE) and WM_ACTIVATE (WA_ACTIVE,
// WA_CLICKACTIVE by mouse; high word: minimised) to the new one, whose focus
// follows (the default of WM_ACTIVATE focuses the window itself). A window that
// answers 0 to a deactivating WM_NCACTIVATE stays drawn active. A child hands the
// request to its top-level window. SetActiveWindow(nullptr) deactivates the
// application, as a real display does when another program takes the foreground.
// When the activation moves (to another window or to none), what holds the mouse
// outside the window that takes it ends, as where the system we stand in for takes
// the foreground from a program: after the window losing it heard so, the capture
// window outside the new one and every drop-down that shows other than the new one
// hear WM_CANCELMODE, and a capture still held outside it is released. A window that
// goes out of sight while it hears that it goes inactive hands the activation to
// nobody else: it goes on to where it was going.
// Showing a window, and SetWindowPos without SWP_NOACTIVATE, activate a visible,
// enabled top-level window without WS_EX_NOACTIVATE; hiding, minimising or
// destroying the active window activates its owner, else the window it took the
// activation from (the chat window under a face picker owned by the hidden
// application window), else the topmost visible top-level window that can be
// activated, else none. The application is one
// program, so the foreground window is the active window.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// ---- Caret -----------------------------------------------------------------------
// One caret per program, owned by a window; it is kept as state (position, size,
// shown) and not drawn. CreateCaret hides it (ShowCaret once shows it); HideCaret
// and ShowCaret nest. Destroying the owner destroys it.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* pt);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);

// ---- Clipboard and global memory -------------------------------------------------
// A clipboard of this program. SetClipboardData takes ownership of an HGLOBAL of
// GlobalAlloc; CF_UNICODETEXT holds 0-terminated UTF-16. Every call but
// IsClipboardFormatAvailable and GetClipboardData needs the clipboard open.
// The display bridges the text to other applications: closing the clipboard after a
// change hands its text to the display (TDisplay::ClipboardTextChanged), and asking for
// CF_UNICODETEXT first takes the text another application offers, which then replaces
// the whole content (TDisplay::ForeignClipboardText).
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
size_t GlobalSize(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);  // nullptr on success

// ---- Menus -----------------------------------------------------------------------
// Items have a type (string, separator, owner-drawn with itemData, radio check), a
// state (checked, grayed/disabled, default, hilite), an id, a submenu, and text
// ("&" marks the mnemonic, a tab separates the shortcut text). Owner-drawn items get
// their itemData from AppendMenu's string argument, as the system does. AppendMenu
// with MF_POPUP takes the submenu's handle as the item's id. An item is named by
// command id (searching submenus too) or by position (MF_BYPOSITION).
HMENU CreatePopupMenu();
HMENU CreateMenu();
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem);
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
// MIIM_STRING / MIIM_TYPE copy at most cch - 1 units and set cch to the text length.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);   // destroys a submenu
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);   // keeps it
int GetMenuItemCount(HMENU menu);                          // -1 for a bad handle
UINT GetMenuItemID(HMENU menu, int position);              // -1 for a submenu
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// See the header comment of Menu.cpp for the loop, its messages and the windows.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
// Ends the menu loop in progress (FALSE when none runs).
BOOL EndMenu();

} // namespace win
