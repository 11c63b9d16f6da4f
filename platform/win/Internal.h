// The window manager's state, shared by the sources of platform/win. Not for use
// outside this folder.
#pragma once

#include "platform/display/Display.h"
#include "platform/gr32/GR32.h"
#include "platform/win/Region.h"
#include "platform/win/WinConst.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace win::detail {

using rtl::PutCodePoint;
using rtl::String;
using rtl::TPoint;
using rtl::TRect;

// A fresh handle value; values are never reused during the process's life.
uintptr_t NewHandleValue();
template <class H>
H NewHandle() { return reinterpret_cast<H>(NewHandleValue()); }

String Lower(const String& s);
String FromW(LPCWSTR s);

struct TWndClass {
    String Name;
    ATOM Atom = 0;
    UINT Style = 0;
    WNDPROC Proc = nullptr;
    HBRUSH Background = nullptr;
    HCURSOR Cursor = nullptr;
    HICON Icon = nullptr;
    HINSTANCE Instance = nullptr;
    int WndExtra = 0;
    int ClsExtra = 0;
    bool BuiltIn = false;
};

enum class TLayerMode : uint8_t { None, Attributes, Update };

// One of a window's two scroll bars (SB_HORZ, SB_VERT): what SetScrollInfo stored.
struct TScrollData {
    bool Set = false; // SetScrollInfo or SetScrollPos was called for this bar
    int Min = 0;
    int Max = 0;
    UINT Page = 0;
    int Pos = 0;
};

struct TWnd {
    HWND Handle = nullptr;
    std::shared_ptr<TWndClass> Class;
    WNDPROC Proc = nullptr;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    LONG_PTR UserData = 0;
    LONG_PTR Id = 0;
    HINSTANCE Instance = nullptr;
    String Text;
    HWND Parent = nullptr;           // the desktop for top-level windows
    HWND Owner = nullptr;            // top-level windows only
    std::vector<HWND> Children;      // z-order, top first
    TRect Rect;                      // parent client coordinates (screen for top-level)
    TRect Client;                    // relative to the window's top-left
    std::optional<TRegion> WndRgn;   // window coordinates
    TRegion Update;                  // client coordinates
    bool NcPending = false;
    bool ErasePending = false;
    bool InternalPaint = false;
    std::unique_ptr<gr32::TBitmap32> Surface; // top-level windows
    // Layered windows.
    TLayerMode LayerMode = TLayerMode::None;
    gr32::TBitmap32 LayerPicture;
    unsigned LayerUpdates = 0; // successful UpdateLayeredWindow calls
    BYTE LayerAlpha = 255;
    bool LayerPerPixel = false;
    bool LayerOpaque = false;
    bool LayerUseKey = false;
    COLORREF LayerKey = 0;
    DWORD LwaFlags = 0;
    // Placement.
    TRect NormalRect;
    bool RestoreToMaximized = false;
    // The tracking limits of the latest WM_GETMINMAXINFO (0 x 0: never asked), for a
    // display that tells its window manager how far the window may be sized. Nothing
    // asks only for them: a window's first answer may mean more to it (a form that
    // keeps the first proposal it sees), so they are known from the first sizing or
    // maximising on.
    rtl::TSize MinTrack{0, 0};
    rtl::TSize MaxTrack{0, 0};
    // Hidden while its owner was minimised: an icon with the owner (the display keeps it).
    bool HiddenWithOwner = false;
    bool MessageOnly = false;
    bool Destroying = false;
    bool IsDesktop = false;
    // The caption and frame are drawn active (WM_NCACTIVATE's default keeps it).
    bool DrawnActive = false;
    // Character messages come in the ANSI code page, one byte each (SetWindowAnsiChars).
    bool AnsiChars = false;
    // A drop-down that a menu-like watch keeps (SetWindowDropDown): a popup to a real
    // display, never its keyboard focus; it takes the presses outside the program and
    // ends when the activation moves away.
    bool DropDown = false;
    // The window that was active when this one took the activation: it gets the
    // activation back when this one goes (top-level windows only).
    HWND ActivatedFrom = nullptr;
    // Docked to a screen edge (SetWindowDocked).
    bool Docked = false;
    // Scroll information of SB_HORZ and SB_VERT.
    TScrollData Scroll[2];

    bool IsChild() const { return (Style & WS_CHILD) != 0 && !IsDesktop; }
    int Width() const { return Rect.Width(); }
    int Height() const { return Rect.Height(); }
};

struct TTimer {
    HWND Wnd = nullptr;
    UINT_PTR Id = 0;
    UINT Elapse = 0;
    TIMERPROC Proc = nullptr;
    uint64_t Due = 0;
    uint64_t Seq = 0;
};

struct THook {
    HHOOK Handle = nullptr;
    int Kind = 0;
    HOOKPROC Proc = nullptr;
    bool Removed = false;
};

struct TPixels {
    gr32::TColor32* Bits = nullptr; // row 0
    int Width = 0;
    int Height = 0;
    ptrdiff_t Stride = 0;           // in pixels; negative for bottom-up memory
    gr32::TColor32* Row(int y) const { return Bits + y * Stride; }
    bool Valid() const { return Bits != nullptr && Width > 0 && Height > 0; }
};

struct TGdiObj {
    int Type = 0;                    // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION
    bool Stock = false;
    // Brushes and pens.
    COLORREF Color = 0;
    bool Null = false;               // NULL_BRUSH / PS_NULL
    int SysColor = -1;               // a system colour brush follows the table
    bool DCColor = false;            // DC_BRUSH / DC_PEN
    int PenStyle = PS_SOLID;
    int PenWidth = 1;
    // Bitmaps.
    std::unique_ptr<gr32::TBitmap32> Own;
    gr32::TBitmap32* Ext = nullptr;
    std::vector<gr32::TColor32> Dib;
    int DibWidth = 0;
    int DibHeight = 0;
    bool BottomUp = false;
    HDC SelectedIn = nullptr;
    // Regions.
    TRegion Rgn;
    // Fonts.
    LOGFONTW Font;

    TPixels Pixels();
};

struct TDCState {
    TPoint ViewportOrg;
    TPoint WindowOrg;
    std::optional<TRegion> Clip;     // device coordinates
    HGDIOBJ Brush = nullptr;
    HGDIOBJ Pen = nullptr;
    HGDIOBJ Font = nullptr;
    HGDIOBJ Bitmap = nullptr;
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    COLORREF DCBrushColor = 0xFFFFFF;
    COLORREF DCPenColor = 0;
    int BkMode = OPAQUE;
    UINT TextAlign = 0;
    TPoint CurPos;
};

enum class TDCKind : uint8_t { Window, Memory, Screen };

struct TDC {
    HDC Handle = nullptr;
    TDCKind Kind = TDCKind::Memory;
    HWND Wnd = nullptr;
    bool WholeWindow = false;        // GetWindowDC: origin at the window's top-left
    bool ClipChildren = false;
    bool ClipSiblings = false;
    std::optional<TRegion> Extra;    // device coordinates (BeginPaint, GetDCEx)
    TDCState S;
    std::vector<TDCState> Saved;
    std::unique_ptr<gr32::TBitmap32> Snapshot; // screen DCs
    TPoint SnapshotOrigin;           // the snapshot's top-left in screen coordinates
    bool OwnsBitmap = false;         // CreateBitmap32DC
};

// Where a DC's drawing lands: the pixels, where device (0, 0) lies on them, and the
// pixels (surface coordinates) a drawing call may touch.
struct TTarget {
    TPixels Px;
    TPoint Origin;
    TRegion Clip;
};

// A DC resolved for one drawing call: logical (x, y) lands on surface (x + DX, y + DY).
struct TDrawCall {
    struct TDC* Dc = nullptr;
    TTarget T;
    int DX = 0;
    int DY = 0;

    bool Begin(HDC hdc);
    TRect ToSurface(TRect r) const
    {
        rtl::OffsetRect(r, DX, DY);
        return r;
    }
    // Fills a surface rectangle inside the clip.
    void Fill(const TRect& surfaceRect, gr32::TColor32 c);
};

// The last button press, for double clicks.
struct TClick {
    HWND Wnd = nullptr;
    UINT Button = 0;                 // 0 left, 1 right, 2 middle
    bool NonClient = false;
    int Hit = 0;
    uint64_t Time = 0;
    TPoint Pos;
    bool Armed = false;
};

// A modal mouse loop of the system (move, size, caption button) or the menu loop.
enum class TModeKind : uint8_t { None, SizeMove, Button, Menu };

struct TMenuItem {
    UINT Type = 0;                   // MFT_ bits
    UINT State = 0;                  // MFS_ bits
    UINT Id = 0;
    HMENU SubMenu = nullptr;
    ULONG_PTR Data = 0;
    String Text;
    // The size measured when the menu last opened.
    int Width = 0;
    int Height = 0;
};

struct TMenu {
    HMENU Handle = nullptr;
    bool Popup = true;
    std::vector<TMenuItem> Items;
    // Sizes stay measured until an item is added, removed or changed (not for
    // check and enable state), as the system keeps them.
    bool Measured = false;
};

struct TImeContext {
    String Result;
    String Composition;
    POINT CompositionPos;
    DWORD CompositionStyle = 0;
    RECT CompositionArea;
    LOGFONTW Font;
    bool Open = true;
};

struct TRegistryKey {
    std::map<String, std::pair<String, String>> Values; // lower-case name -> (name, value)
};

struct TState {
    std::unordered_map<HWND, std::unique_ptr<TWnd>> Wnds;
    std::vector<std::unique_ptr<TWnd>> Graveyard;
    int Depth = 0;
    std::map<String, std::shared_ptr<TWndClass>> Classes;
    ATOM NextAtom = 0xC000;
    HWND Desktop = nullptr;
    HWND MessageRoot = nullptr;

    std::deque<MSG> Posted;
    std::deque<MSG> Input;
    bool QuitPending = false;
    int QuitCode = 0;
    std::vector<TTimer> Timers;
    uint64_t TimerSeq = 0;
    UINT_PTR NextThreadTimer = 1;
    std::vector<std::shared_ptr<THook>> Hooks;
    TInputRouter Router;
    int InSend = 0;
    MSG LastMsg;
    DWORD LastError = 0;

    std::unordered_map<HGDIOBJ, std::unique_ptr<TGdiObj>> Gdi;
    HGDIOBJ Stock[20] = {};
    HGDIOBJ DefaultBitmap = nullptr; // what a new memory DC holds: 1 x 1
    std::unordered_map<HDC, std::unique_ptr<TDC>> DCs;

    HWND Capture = nullptr;
    HWND Focus = nullptr;
    HWND Active = nullptr;
    // The window Activate is taking the activation from, while it hears so.
    HWND Deactivating = nullptr;
    HCURSOR Cursor = nullptr;
    // Input state: keys (bit 0x80 down, bit 1 toggled), the last click, leave tracking.
    uint8_t Keys[256] = {};
    TClick Click;
    HWND TrackWnd = nullptr;
    DWORD TrackFlags = 0;
    HWND MouseWnd = nullptr;         // where the last mouse message went
    int MouseHit = HTNOWHERE;
    // The system's modal loop in progress, and whether something asked it to end.
    TModeKind Mode = TModeKind::None;
    HWND ModeWnd = nullptr;
    bool ModeCancel = false;
    // The display's window events: windows one of whose events is being handled, and
    // the events of theirs that came meanwhile (HandleWindowEvent).
    std::vector<uintptr_t> WindowEventBusy;
    std::deque<display::TWindowEvent> WindowEventsWaiting;
    // Caret.
    HWND CaretWnd = nullptr;
    rtl::TSize CaretSize;
    TPoint CaretPos;
    int CaretHide = 1;
    UINT CaretBlink = 530;
    // Clipboard and global memory.
    HWND ClipOpen = nullptr;
    bool ClipIsOpen = false;
    bool ClipChanged = false;        // emptied or set since it was opened
    std::map<UINT, HANDLE> Clipboard;
    std::unordered_map<HANDLE, std::vector<uint8_t>> Globals;
    // Input-method contexts.
    std::unordered_map<HIMC, TImeContext> Imes;
    HIMC DefaultIme = nullptr;
    std::unordered_map<HWND, HIMC> ImeAssoc;
    // Menus.
    std::unordered_map<HMENU, std::unique_ptr<TMenu>> Menus;
    std::map<uintptr_t, HCURSOR> Cursors;

    int Metrics[SM_COUNT] = {};
    bool MetricSet[SM_COUNT] = {};
    COLORREF SysColors[COLOR_ENDCOLORS + 1] = {};
    HBRUSH SysBrushes[COLOR_ENDCOLORS + 1] = {};
    std::map<UINT, BOOL> Spi;
    DWORD VersionMajor = 6, VersionMinor = 1, VersionBuild = 7601;
    // Set by a test; else the process's locale.
    std::optional<LCID> DefaultLCID;
    UINT AnsiCodePage = 1252;
    // A high surrogate typed for a window that takes its characters in the code page,
    // waiting for its low half (the pair is one character there).
    char16_t PendingHighSurrogate = 0;
    // Set by a test; else the display's answer.
    std::optional<bool> CompositionEnabled;
    std::map<String, TRegistryKey> Registry;
    bool RegistryLoaded = false;
    std::unordered_map<HKEY, String> OpenKeys;
    std::map<String, std::map<std::string, FARPROC>> StandIns;
    std::map<String, HMODULE> Modules;
    std::map<String, UINT> MessageNames;
    UINT NextMessageNumber = 0xC000;
};

TState& S();

// ---- Windows ---------------------------------------------------------------------
TWnd* Find(HWND h);
TWnd* FindOrDesktop(HWND h);
// The top-level window a window belongs to (itself for a top-level window).
TWnd* Root(TWnd* w);
bool IsTopLevel(const TWnd* w);
// Window and ancestors below the desktop all visible.
bool Visible(const TWnd* w);
// The window's top-left in its top-level window's coordinates, and in the screen.
TPoint OffsetInRoot(const TWnd* w);
TPoint ScreenOrigin(const TWnd* w);
void ResetDefaults();
void DestroyAll();
// Removes the window from the parent's z-order list and the handle table.
void Unlink(TWnd* w);

// ---- Messages --------------------------------------------------------------------
// A message the system sends (hooks see wParam 0).
LRESULT SendSys(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT Deliver(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool fromApp);
void DropWindowQueue(HWND h);
// Sends the input method's characters as WM_IME_CHAR: a UTF-16 unit each, or for a
// window that takes the code page one character each, its bytes (lead byte high).
void SendImeChars(HWND h, const String& units);
// Dispatch depth bookkeeping: windows destroyed inside a dispatch are freed once the
// outermost dispatch returns.
struct TDispatchScope {
    TDispatchScope();
    ~TDispatchScope();
};

// ---- Painting --------------------------------------------------------------------
void Invalidate(HWND h, const TRegion* clientRgn, UINT flags);
void PaintNow(HWND h, UINT flags);
void ClearUpdate(TWnd* w, bool recurse);
bool NeedsPaint(const TWnd* w);
// A stock control's WM_PAINT and WM_PRINTCLIENT: paint draws into the DC wParam gives,
// or between BeginPaint and EndPaint when WM_PAINT gives none. Answers 0.
LRESULT PaintControl(HWND h, UINT msg, WPARAM wParam, void (*paint)(HWND, HDC));
// The pixels of a window's top-level surface that the window may paint (surface
// coordinates), for its client area or its whole window.
TRegion VisibleRegion(TWnd* w, bool wholeWindow, bool clipChildren, bool clipSiblings);
HDC MakeWindowDC(HWND h, bool wholeWindow, bool clipChildren, bool clipSiblings);
void ResizeSurface(TWnd* w);

// ---- GDI -------------------------------------------------------------------------
TGdiObj* FindObj(HGDIOBJ h);
TGdiObj* FindObj(HGDIOBJ h, int type);
TDC* FindDC(HDC h);
HDC NewDC(TDCKind kind);
void InitStock();
void FreeDC(HDC h);
// Where the DC draws; false when it has nowhere to draw (a dead window, no bitmap).
// withClip: include the DC's selected clip region.
bool ResolveTarget(TDC& dc, TTarget& t, bool withClip = true);
gr32::TColor32 ToColor32(COLORREF c);
COLORREF BrushColor(TDC& dc, HBRUSH brush, bool& null);
// The size-checked pixels of a DC's surface (for reading), with its origin.
bool SourcePixels(TDC& dc, TPixels& px, TPoint& origin);

// ---- Input, focus, activation ---------------------------------------------------
// Activates a top-level window (nullptr: the application loses the activation),
// sending WM_NCACTIVATE, WM_ACTIVATE and, across the application boundary,
// WM_ACTIVATEAPP; with focus, the keyboard focus follows into the new window.
void Activate(HWND h, WPARAM how, bool focus);
// The active window is going away (hidden, minimised, destroyed): activates another,
// unless the activation is leaving it already (it goes out of sight while it hears
// that it goes inactive).
void ActivateOther(HWND leaving);
// The window that keeps a disabled top-level window disabled, to take the activation
// in its place: the active window when it can take it, else the topmost activatable
// window owned by it (directly or further down), else none.
HWND ModalOver(HWND disabled);
// A press landed on a disabled top-level window: the window that keeps it disabled
// (ModalOver) is activated, or raised when it is active already.
void BringModalForward(HWND disabled);
// A window went out of sight or lost the activation: the mouse capture held by it or
// by one of its children is released (WM_CAPTURECHANGED), so that no click goes on to
// a window nobody can see or to a press that will never see its release.
void ReleaseCaptureWithin(HWND h);
// Records the capture window (nullptr: none) and tells the display the top-level
// window it lies in.
void NoteCapture(HWND h);
// Key state bits.
bool KeyDown(int vk);
WPARAM MouseKeyFlags();
// Runs a modal loop: every message is retrieved and either handed to `handle`
// (which returns true when it consumed it) or dispatched; it ends when `done`
// holds, on WM_QUIT (reposted), or when the mode is cancelled.
void ModalLoop(TModeKind kind, HWND wnd, const std::function<bool(const MSG&)>& handle,
               const std::function<bool()>& done);
void CancelMode();
// Ends the menu loop when hwnd owns it or is one of its menu windows.
void EndMenuOf(HWND hwnd);
// The menu window procedure (class "#32768").
LRESULT MenuWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
void ResetInput();
// Caret, clipboard and input-method state back to nothing.
void ResetServices();

// Scroll information as SetScrollInfo / GetScrollInfo treat it, for a window's bars
// and the scroll-bar control alike: Store takes the fields fMask names and keeps the
// rest consistent (WinUser.h); Read fills the fields fMask names, nTrackPos with
// trackPos.
void StoreScrollInfo(TScrollData& d, const SCROLLINFO& si);
void ReadScrollInfo(const TScrollData& d, SCROLLINFO& si, int trackPos);

// ---- The standard frame ----------------------------------------------------------
struct TFrame {
    int Border = 0;                  // outer frame thickness on every side
    int Edge = 0;                    // client edge inside it
    bool Sizing = false;
    bool HasCaption = false;
    TRect Caption;                   // window coordinates (empty without a caption)
    TRect SysMenu, MinBox, MaxBox, Close;
    bool VScroll = false, HScroll = false;
    TRect Client;                    // window coordinates
};
TFrame StandardFrame(const TWnd* w);
// WM_GETMINMAXINFO sent with the defaults of the window's monitor; the answer.
MINMAXINFO MinMaxInfo(HWND h);

// ---- Position --------------------------------------------------------------------
void NotifyDisplay();
void LayerSource(const display::TLayerVisitor& visit);
bool ShowsAsPopup(const TWnd* w);
// Whether a real display may give the window the keyboard focus (see TLayer::TakesFocus).
bool TakesDisplayFocus(const TWnd* w);
// What a display reports about a window (moved by the window manager, asked to
// close, focus gained or lost) applied to the window system.
void HandleWindowEvent(const display::TWindowEvent& e);
// Installs the layer source and the window-event handler on the display layer.
void LinkDisplay();
TRect MaximizedRect(HWND h);
void NormalizeTopLevelOrder();
// WindowFromPoint, passing over the windows in `skip` (HTTRANSPARENT answers). With
// fromTop, a top-level window the display says the point lies in: the windows above
// it are passed over (the screen shows it there, whatever this z-order says), and
// nothing is found when it is disabled.
HWND WindowFromPointSkipping(POINT pt, const std::vector<HWND>* skip, HWND fromTop = nullptr);
// The top-level window a press at pt lands on (from fromTop down, as above) when that
// window is disabled; nullptr when it lands on an enabled one or on none.
HWND DisabledTopLevelAt(POINT pt, HWND fromTop = nullptr);
// Activation raises the window to the top of its band, its owned windows above it
// (SetWindowPos HWND_TOP without activating), unless nothing that shows lies above it
// but the band above and its own owned windows.
void RaiseActivated(HWND h);

} // namespace win::detail
