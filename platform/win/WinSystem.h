// What the window system offers beyond the functions of the system it stands in for:
// hooks for the toolkit (pictures as DCs), for the input router, and for tests
// (resetting, the state tables a test may set).
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/display/Display.h"
#include "platform/gr32/GR32.h"
#include "platform/text/Font.h"
#include "platform/win/WinTypes.h"

#include <map>
#include <optional>
#include <string>

namespace win {

// ---- Pictures as GDI objects -----------------------------------------------------
// An HBITMAP whose pixels are the caller's TBitmap32 (read and written in place, also
// after the picture is resized). The TBitmap32 must outlive the handle.
HBITMAP CreateBitmap32Handle(gr32::TBitmap32* bitmap);
// A memory DC with such a bitmap selected: what a TBitmap32 exposes as its Handle.
// DeleteDC releases both.
HDC CreateBitmap32DC(gr32::TBitmap32* bitmap);
// A copy of a bitmap's pixels (empty for an unknown handle).
gr32::TBitmap32 CopyBitmapPixels(HBITMAP bitmap);

// The text engine's description of a font handle (the stock font for a bad handle),
// and of a LOGFONT.
text::TFont FontFromHandle(HFONT font);
text::TFont FontFromLogFont(const LOGFONTW& lf);

// ---- Surfaces --------------------------------------------------------------------
// The picture a top-level window paints into (nullptr for a child or a bad handle).
const gr32::TBitmap32* WindowSurface(HWND hwnd);
// The picture UpdateLayeredWindow last gave the window (nullptr when none).
const gr32::TBitmap32* LayeredSurface(HWND hwnd);
// How many times UpdateLayeredWindow gave the window a picture (0 for a bad handle).
unsigned LayeredUpdateCount(HWND hwnd);

// ---- The message loop ------------------------------------------------------------
// Dispatches every message available now without idling; returns how many.
int ProcessPendingMessages();
// When the next timer is due (nullopt: no timer).
std::optional<uint64_t> NextTimerDue();

// ---- Input router ----------------------------------------------------------------
// PeekMessage takes due input events from the display and hands each to the router,
// which turns it into input messages with PostInputMessage (retrieved after posted
// messages). Without a router installed an event only moves the cursor.
// The window system's own router (see "Mouse and keyboard input" in WinUser.h) is
// installed at start and by ResetWindowSystem; a replacement may call
// RouteInputEvent for the events it does not handle itself.
using TInputRouter = std::function<void(const display::TInputEvent&)>;
void SetInputRouter(TInputRouter router);
void PostInputMessage(const MSG& msg);
void RouteInputEvent(const display::TInputEvent& event);

// ---- Input method (for tests and a display's input method) -----------------------
// A finished composition for the focus window: WM_IME_STARTCOMPOSITION,
// WM_IME_COMPOSITION (wParam the last unit, lParam GCS_RESULTSTR) while
// ImmGetCompositionStringW(GCS_RESULTSTR) answers `result`, WM_IME_ENDCOMPOSITION,
// all sent. Nothing happens without a focus window or with its context removed
// (ImmAssociateContext(hwnd, nullptr)). The default of WM_IME_COMPOSITION sends
// WM_IME_CHAR per UTF-16 unit of the result, whose default sends WM_CHAR. What a
// display's input method commits for a window without a context arrives as those
// WM_IME_CHAR messages alone.
void ImeComposeResult(const rtl::String& result);
// An unfinished composition string (GCS_COMPSTR), sent as WM_IME_COMPOSITION
// (lParam GCS_COMPSTR) after WM_IME_STARTCOMPOSITION when none was running.
void ImeSetComposition(const rtl::String& composition);

// ---- Resetting and counting ------------------------------------------------------
// Drops every window silently (no message is sent: their procedures may belong to
// objects that are gone), every timer, hook, queued message and window DC, the
// capture, focus, activation, key state and cursor, the caret, clipboard and
// input-method contexts, reinstalls the window system's input router, layer source and
// window-event handler (a test may have replaced them), and puts the
// settings tables (metrics, colours, parameters, registry, version, stand-in modules)
// back to their defaults. Classes, object instances, GDI objects and menus stay.
// Tests call it between cases.
void ResetWindowSystem();
size_t WindowCount();       // live windows, the desktop's own excluded
size_t GdiObjectCount();    // live brushes, pens, fonts, bitmaps and regions (stock ones excluded)
size_t DCCount();

// ---- Settings tables -------------------------------------------------------------
void SetSystemMetric(int index, int value);
// The defaults are the picture library's table (gr32::DefaultSysColor). The first
// change installs GetSysColor as gr32's resolver, so a system colour in a TColor
// (Color32, ColorToRGB) follows this table from then on.
BOOL SetSysColors(int count, const int* indices, const COLORREF* colors);
void SetVersion(DWORD major, DWORD minor, DWORD build);
// What GetSystemDefaultLCID answers; nullopt (the state after a reset) answers from
// the process's locale again.
void SetSystemDefaultLCID(std::optional<LCID> lcid);
// What GetACP answers (1252 after a reset; the toolkit sets the program's at start-up).
void SetACP(UINT codePage);
// Makes the window take its character messages in the ANSI code page, as a window
// with an ANSI procedure does (IsWindowUnicode then answers FALSE): TranslateMessage
// posts one WM_CHAR per byte of the typed character (a double-byte character as its
// lead byte, then its trail byte; a character the code page lacks as '?'), and the
// default handling of a composition result sends WM_IME_CHAR with the character's
// bytes in wParam (lead byte high), whose default sends a WM_CHAR per byte. Messages
// sent or posted by code arrive as they were sent.
void SetWindowAnsiChars(HWND hwnd, bool ansi);
// Marks a top-level window as a drop-down that behaves like a menu (a face picker, a
// suggestion list): a real display shows it as a popup no window manager manages
// (never listed, focused or moved; its kind told for a compositor) and never gives it
// the keyboard focus; the window system's own activation and focus are unchanged, and
// the keys go on arriving through the window it dropped from. While it shows, a press
// outside every window of the program goes to it (WinUser.h), and it hears
// WM_CANCELMODE when the activation moves to another window.
void SetWindowDropDown(HWND hwnd, bool dropDown);
// A top-level window docked to a screen edge, which slides partly off the screen while
// the pointer is away: the display is told (TLayer::Docked) while the window is neither
// minimised nor maximised, so a window manager lets it go off the screen.
void SetWindowDocked(HWND hwnd, bool docked);
// What the "dwmapi" stand-in's DwmIsCompositionEnabled answers. After a reset it is the
// display's word (TDisplay::ComposesWindows): on for the headless desktop, which
// composes every window itself; on X11 whether a compositing manager runs.
void SetCompositionEnabled(bool enabled);
// The registry store (HKEY_CURRENT_USER). Key paths use '\' and compare without case.
void SetRegistryValue(const rtl::String& keyPath, const rtl::String& name, const rtl::String& value);
void ClearRegistry();
// Reads a store file: "[Key\Path]" lines open a key, "Name=Value" lines set string
// values (UTF-8; "@" names the default value). Missing file: nothing happens. A file
// that is not a regular one (a FIFO is never waited on, a link to a device is not
// read) or holds more than MaxRegistryFileBytes is reported on stderr and read as
// empty: the store's callers get answers, never a hang.
constexpr int64_t MaxRegistryFileBytes = int64_t(1) << 20;
void LoadRegistryFile(const std::string& fileName);
// $XDG_CONFIG_HOME/kelskin/registry.ini or ~/.config/kelskin/registry.ini; read once,
// when RegOpenKeyEx is first called, unless a test set the store first.
std::string DefaultRegistryFile();
// The stand-in module table LoadLibrary and GetProcAddress answer from. Module names
// compare without case, with or without ".dll".
void RegisterStandIn(const rtl::String& module, const std::string& procName, FARPROC proc);
void ClearStandIns();

} // namespace win
