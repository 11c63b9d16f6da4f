// The toolkit's controls: TControl, TWinControl, TGraphicControl, TCustomControl, the
// toolkit's own messages (CM_ from $B000, CN_ from $BC00), mouse capture and the
// key pipeline.
//
// Messages
// - Every message a control receives, whether by Perform or through its window
//   handle, goes to WindowProc, a replaceable TWndMethod that starts as the control's
//   own WndProc. A component that hooks a control saves WindowProc, puts its own
//   method in and calls the saved one for what it does not swallow; restoring is
//   assigning the saved value back (method pointers compare by object and member).
// - WndProc does the mouse and key bookkeeping, then Dispatch(Message) finds the
//   handler for the message number: each class overrides Dispatch with a switch over
//   the numbers it handles and passes the rest to its base; what nobody handles goes
//   to DefaultHandler (a windowed control with a handle: the window's default
//   procedure; otherwise the control's text messages and nothing else).
// - A window procedure never lets an exception out: the dispatcher catches it and
//   hands it to the exception handler set with SetWindowProcExceptionHandler (the
//   application's HandleException once Forms has started).
//
// Handles, showing and painting
// - A windowed control creates its window when HandleNeeded asks for it (the Handle
//   getter, or the control becoming visible on a showing parent); CreateParams gives
//   the styles, the window class and the parent window. Windows are created hidden;
//   CM_SHOWINGCHANGED shows or hides them.
// - WM_PAINT with an HDC in wParam paints into that DC (honouring its viewport origin
//   and clip) instead of the window: the control itself, then its visible
//   non-windowed children at their places. WM_ERASEBKGND with an HDC fills the client
//   area with Color. A control can so draw what lies behind it into any DC.
//
// Mouse
// - A left press on a csCaptureMouse control captures the mouse for it; the release
//   releases it; with csClickEvents a release inside the client area clicks.
//   A press on a windowed control is passed to the non-windowed child under it (or to
//   the child holding the capture).
// - CM_MOUSEENTER / CM_MOUSELEAVE: the control under the pointer is tracked from the
//   mouse moves the controls receive, disabled controls included: a move that the
//   enabled parent of a disabled control receives over it makes the disabled control
//   (the deepest one there) the control under the pointer, though the move itself
//   stays with the parent. While a control holds the capture it still gets
//   CM_MOUSELEAVE when the pointer leaves its client area (and CM_MOUSEENTER when it
//   comes back), but no other control gets CM_MOUSEENTER until the capture ends.
//   The control gets the message with lParam 0 (and fires OnMouseEnter/OnMouseLeave);
//   its parents then get it with lParam = the control. Entering asks the window
//   system (TrackMouseEvent) for the WM_MOUSELEAVE that ends it when the pointer
//   leaves the window altogether.
//
// Keys (the message loop calls IsKeyMessage before dispatching a key message)
// - CN_KEYDOWN goes to the focus control first. Tab, the arrows, Enter and Esc that the
//   control's WM_GETDLGCODE does not claim become CM_DIALOGKEY to its form (Tab and the
//   arrows move the focus, anything else is broadcast until a control answers
//   non-zero); a non-zero answer consumes the key. WM_CHAR without DLGC_WANTCHARS
//   becomes a CM_DIALOGCHAR broadcast (accelerators: IsAccel); Alt+letter
//   (WM_SYSCHAR) always does. CM_FOCUSCHANGED is broadcast when the form's focus
//   control changes.
//
// Teardown: a control's destructor runs BeforeDestruction first (see Classes.h);
// a windowed control frees the controls it parents (as the toolkit does), then its
// window. Descendants that take part override ControlTeardown and call the base.
#pragma once

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Classes.h"
#include "platform/win/Windows.h"

#include <functional>
#include <memory>
#include <vector>

namespace vcl {

using win::HWND;
using win::LPARAM;
using win::LRESULT;
using win::TMessage;
using win::UINT;
using win::WPARAM;

using TWndMethod = TMethodPointer<void(TMessage&)>;

// ---------------------------------------------------------------------------
// The toolkit's messages

constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;

// Messages the message loop reflects to the control before dispatching.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_KEYDOWN = CN_BASE + win::WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + win::WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + win::WM_CHAR;
constexpr UINT CN_SYSKEYDOWN = CN_BASE + win::WM_SYSKEYDOWN;
constexpr UINT CN_SYSCHAR = CN_BASE + win::WM_SYSCHAR;
constexpr UINT CN_COMMAND = CN_BASE + win::WM_COMMAND;
// A windowed control reflects WM_NOTIFY from a child window to that child's control.
constexpr UINT CN_NOTIFY = CN_BASE + win::WM_NOTIFY;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Modal results.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
constexpr TModalResult mrClose = 11;

// ---------------------------------------------------------------------------
// Cursors

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSize = -22;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// ---------------------------------------------------------------------------
// Sets

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// Text placement inside a control's rectangle.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;

enum TControlStyleItem {
    csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
    csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents,
    csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground,
    csPannable, csAlignWithMargins, csGestures, csPaintBlackOpaqueOnGlass, csOverrideStylePaint
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem {
    csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
    csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking, csDesignerHide, csPanning, csRecreating,
    csAligning, csGlassPaint, csPrintClient
};
using TControlState = TSet<TControlStateItem>;

// Shift state of a mouse message's MK_ flags plus Alt (GetKeyState).
TShiftState KeysToShiftState(WPARAM Keys);
// Shift state of a key message's key data (bit 29: Alt) plus Shift and Ctrl.
TShiftState KeyDataToShiftState(LPARAM KeyData);
// Whether Key is the character after the first single '&' of Caption (ignoring ASCII case).
bool IsAccel(WPARAM VK, const String& Str);

class TWinControl;
class TControlCanvas;
class TPopupMenu;
class TBasicAction;
class TControlActionLink;

// ---------------------------------------------------------------------------
// TSizeConstraints: 0 means no limit.

class TSizeConstraints : public TPersistent {
public:
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int Value);
    void SetMinHeight(int Value);
    void SetMaxWidth(int Value);
    void SetMaxHeight(int Value);
    // Width and height brought inside the limits.
    void Apply(int& Width, int& Height) const;
    void Assign(TPersistent* Source) override;
    TNotifyEvent OnChange;

private:
    void Set(int& Field, int Value);
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// ---------------------------------------------------------------------------
// TControl

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    void BeforeDestruction() override;

    // -- messages
    // Sends a message straight to WindowProc; returns its result.
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    TWndMethod WindowProc;
    virtual void WndProc(TMessage& Message);
    // Finds the handler for Message.Msg; DefaultHandler when there is none.
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    // -- geometry (parent client coordinates)
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    void SetBoundsRect(const rtl::TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    rtl::TRect BoundsRect() const { return rtl::Bounds(FLeft, FTop, FWidth, FHeight); }
    virtual rtl::TRect ClientRect();
    int ClientWidth() { return ClientRect().Width(); }
    int ClientHeight() { return ClientRect().Height(); }
    void SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
    void SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }
    virtual void SetClientSize(int W, int H);
    // The client origin in screen coordinates.
    virtual rtl::TPoint ClientOrigin();
    rtl::TPoint ClientToScreen(const rtl::TPoint& P) { auto o = ClientOrigin(); return {P.X + o.X, P.Y + o.Y}; }
    rtl::TPoint ScreenToClient(const rtl::TPoint& P) { auto o = ClientOrigin(); return {P.X - o.X, P.Y - o.Y}; }
    // From this control's client area to the parent's.
    rtl::TPoint ClientToParent(const rtl::TPoint& P, TWinControl* AParent = nullptr);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    TSizeConstraints* Constraints() const { return FConstraints.get(); }

    // -- tree and state
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    // Visible here and in every parent up to a parentless control.
    virtual bool IsShowing() const;
    TControlStyle ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState ControlState;

    // -- text, font, colour
    String Caption() { return GetText(); }
    void SetCaption(const String& Value) { SetText(Value); }
    String Text() { return GetText(); }
    void SetText(const String& Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    String Hint;
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    // The popup menu (held weakly). Declared against TPopupMenu; the accessors are
    // templates so that only their callers need the menu's full type.
    template <class M = TPopupMenu>
    M* PopupMenu() const { return static_cast<M*>(FPopupMenu); }
    template <class M = TPopupMenu>
    void SetPopupMenu(M* Value) { SetPopupMenuComponent(Value); }
    void SetPopupMenuComponent(TComponent* Value);
    // The menu WM_CONTEXTMENU opens (Menus.cpp); the default is PopupMenu().
    virtual TPopupMenu* GetPopupMenu();

    // -- action (ActnList.h): the control takes the action's caption, enabled state,
    // hint and visibility (see ActionChange) and executes it on click unless it has an
    // OnClick of its own. Held weakly.
    TBasicAction* Action() const;
    void SetAction(TBasicAction* Value);
    // Lets the action update itself (its OnUpdate); the application calls it on every
    // visible control of its visible forms when the queue runs empty.
    virtual void InitiateAction();

    // -- painting
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    // -- mouse
    bool MouseCapture();
    void SetMouseCapture(bool Value);
    virtual void Click();
    virtual void DblClick();

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void SetName(const String& NewName) override;
    void Loaded() override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;

protected:
    friend class TWinControl;
    virtual void ControlTeardown();
    virtual String GetText();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Resize();
    virtual void Changed() {}
    // Asks the parent to realign (when aligned or anchored to the right or bottom).
    void RequestAlign();
    // Records the current bounds as the ones anchors keep distances from.
    void UpdateAnchorRules();
    virtual void VisibleChanging() {}
    // Copies the action's properties; with CheckDefaults only those the control has
    // not set (empty caption and hint, Enabled and Visible still true).
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);

    // Handlers.
    void WMPaint(TMessage& Message);
    void WMMouseButton(TMessage& Message);
    void WMMouseMove(TMessage& Message);
    void WMMouseWheel(TMessage& Message);
    void WMSetText(TMessage& Message);
    void WMCancelMode(TMessage& Message);
    // Opens GetPopupMenu (AutoPopup) at the message's screen point, or at the
    // control's centre for (-1, -1); without a menu the parent is asked.
    void WMContextMenu(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    void CMVisibleChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMColorChanged(TMessage& Message);
    void CMParentFontChanged(TMessage& Message);
    void CMParentColorChanged(TMessage& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);
    void CMHitTest(TMessage& Message);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    String FText;

private:
    void FontChanged(TObject* Sender);
    void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
    void DoMouseUp(TMessage& Message, TMouseButton Button);

    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TSizeConstraints> FConstraints;
    bool FParentFont = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    TCursor FCursor = crDefault;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TAlign FAlign = alNone;
    TAnchors FAnchors = {akLeft, akTop};
    // Where anchors measure from: the bounds and the parent's client size when set.
    rtl::TRect FAnchorBounds;
    rtl::TSize FAnchorParentSize;
    bool FAnchorRulesSet = false;
    TComponent* FPopupMenu = nullptr;
    std::unique_ptr<TControlActionLink> FActionLink;
    bool FTeardownStarted = false;
    int FFontChanging = 0;
};

// The control holding the mouse capture (null: none, or a window outside the toolkit).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control under the pointer as the enter/leave tracking last saw it.
TControl* MouseControl();

// ---------------------------------------------------------------------------
// TWinControl

struct TCreateParams {
    String Caption;
    win::DWORD Style = 0;
    win::DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    void* Param = nullptr;
    win::WNDCLASS WindowClass;
    String WinClassName;
};

using TKeyDownCallback = TKeyEvent;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // -- handle
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    // Destroys the window (if any) and creates it again when it is needed.
    void RecreateWnd();
    // The window a top-level control's window is owned by (null: the default owner).
    HWND ParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND Value);
    // The window procedure messages without a handler go to.
    win::WNDPROC DefWndProc() const { return FDefWndProc; }

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void WndProc(TMessage& Message) override;

    // -- children
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // Raises EListError for a bad index.
    TControl* Controls(int Index) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(TControl* Control) const;
    // The visible child (enabled only, unless AllowDisabled) at a client point; windowed
    // children only when AllowWinControls. Later children lie above earlier ones.
    TControl* ControlAtPos(const rtl::TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
    // Sends Message to every child in turn until one answers non-zero.
    void Broadcast(TMessage& Message);
    void NotifyControls(UINT Msg);
    void Realign();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    bool AlignDisabled() const { return FAlignLevel > 0; }

    // -- focus and tabs
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    int TabOrder() const;
    void SetTabOrder(int Value);
    virtual bool CanFocus();
    bool Focused();
    virtual void SetFocus();
    // Children in tab order, depth first (this control's descendants only).
    void GetTabOrderList(std::vector<TWinControl*>& List);
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    bool IsShowing() const override;
    bool Showing() const { return FShowing; }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    rtl::TRect ClientRect() override;
    rtl::TPoint ClientOrigin() override;
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    void SetClientSize(int W, int H) override;
    void SetParent(TWinControl* AParent) override;

    // Paints the control (PaintWindow) and its non-windowed children into DC.
    void PaintHandler(win::HDC DC);
    // Paints the visible non-windowed children, from First on (null: all), into DC.
    void PaintControls(win::HDC DC, TControl* First);
    void PaintTo(win::HDC DC, int X, int Y);

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    void ControlTeardown() override;
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void CreateHandle();
    virtual void DestroyWnd();
    virtual void DestroyHandle();
    virtual void PaintWindow(win::HDC DC);
    // Lays out the aligned and anchored children inside Rect (the client rectangle after
    // AdjustClientRect).
    virtual void AlignControls(TControl* AControl, rtl::TRect& Rect);
    virtual void AdjustClientRect(rtl::TRect& Rect) { (void)Rect; }
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char16_t& Key);
    virtual void DoEnter();
    virtual void DoExit();
    // Shows or hides the window after CM_SHOWINGCHANGED.
    void UpdateShowing();
    void UpdateBounds();
    // True when the key was swallowed (the form's preview or OnKeyDown zeroed it).
    bool DoKeyDown(TMessage& Message);
    bool DoKeyUp(TMessage& Message);
    bool DoKeyPress(TMessage& Message);

    // Handlers.
    void WMPaint(TMessage& Message);
    void WMEraseBkgnd(TMessage& Message);
    void WMWindowPosChanged(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMSetCursor(TMessage& Message);
    void WMSetFocus(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void WMKeyDown(TMessage& Message);
    void WMKeyUp(TMessage& Message);
    void WMChar(TMessage& Message);
    void WMNCDestroy(TMessage& Message);
    void WMCaptureChanged(TMessage& Message);
    void WMMouseLeave(TMessage& Message);
    void CNKeyDown(TMessage& Message);
    void CNChar(TMessage& Message);
    void CNSysChar(TMessage& Message);
    void CMShowingChanged(TMessage& Message);
    void CMVisibleChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    void CMTextChanged(TMessage& Message);
    void CMDialogKey(TMessage& Message);
    void CMDialogChar(TMessage& Message);
    void CMFocusChanged(TMessage& Message);
    void CMEnter(TMessage& Message);
    void CMExit(TMessage& Message);
    void CMRecreateWnd(TMessage& Message);

    HWND FHandle = nullptr;

private:
    friend class TControl;
    void AlignChildren(TControl* AControl = nullptr);
    LRESULT MainWndProc(HWND h, UINT msg, WPARAM w, LPARAM l);
    static LRESULT InitWndProc(HWND h, UINT msg, WPARAM w, LPARAM l);

    std::vector<TControl*> FControls;       // painting order: later ones on top
    std::vector<TWinControl*> FTabList;     // windowed children in tab order
    win::WNDPROC FObjectInstance = nullptr;
    win::WNDPROC FDefWndProc = nullptr;
    HWND FParentWindow = nullptr;
    bool FTabStop = false;
    bool FShowing = false;
    int FAlignLevel = 0;
    bool FAligning = false;
    std::unique_ptr<TBrush> FBrush;
};

// The toolkit control a window belongs to (null for other windows).
TWinControl* FindControl(HWND Handle);
// The innermost toolkit control at a screen point (windowed or not), null for none.
TControl* FindDragTarget(const rtl::TPoint& Pos, bool AllowDisabled);

// Called with the exception being handled when a window procedure raised; the
// default writes the message to stderr. Forms installs the application's.
using TWindowProcExceptionHandler = std::function<void(TObject* Sender)>;
void SetWindowProcExceptionHandler(TWindowProcExceptionHandler Handler);
// Hands the current exception to that handler (call from inside a catch block).
void HandleWindowProcException(TObject* Sender);

// The message loop's key step: reflects a key message to its control as CN_ and tells
// whether the control consumed it (then the message is not dispatched).
bool IsKeyMessage(const win::MSG& Msg);

// ---------------------------------------------------------------------------
// Canvas of a control, TGraphicControl, TCustomControl

class TControlCanvas : public TCanvas {
public:
    ~TControlCanvas() override;
    TControl* Control() const { return FControl; }
    void SetControl(TControl* Value);
    // Forgets a DC it got itself (the control's window changed or painting ended).
    void FreeHandle() override;

protected:
    // A DC on the control (a non-windowed control's area of its parent's window).
    void CreateHandle() override;

private:
    TControl* FControl = nullptr;
    HWND FDCWindow = nullptr;
    win::HDC FOwnDC = nullptr;
};

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    TCanvas* Canvas() const { return FCanvas.get(); }
    void Dispatch(TMessage& Message) override;

protected:
    virtual void Paint() {}
    void WMPaint(TMessage& Message);

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    void ControlTeardown() override;
    virtual void Paint() {}
    void PaintWindow(win::HDC DC) override;

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

// The form a control lies on (the topmost parent that is a form), null for none.
class TCustomForm;
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);

} // namespace vcl
