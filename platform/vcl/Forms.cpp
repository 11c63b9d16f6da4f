// Forms, data modules, the application, the screen and the start-up; see Forms.h.
#include "platform/vcl/Forms.h"

#include "platform/display/Display.h"
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <cstdio>

namespace vcl {

using namespace win;

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// Hides a window without moving, sizing, reordering or activating it. Child forms use it, and so
// do the forms that Minimize hides while the application is an icon.
constexpr UINT SWP_HIDE_KEEP = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW; // $97
// The showing counterpart of SWP_HIDE_KEEP, used to bring such a window back exactly as it was.
constexpr UINT SWP_SHOW_KEEP = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;

// The form that should be active once `leaving` is gone: the main form, else the
// last visible, enabled form.
HWND NextActiveWindow(TCustomForm* leaving)
{
    // Without a screen there is no form list to choose from, so no window is returned.
    if (!Screen) return nullptr;
    // A candidate must be a form other than the one leaving, must already have a window, and must
    // pass CanTakeActivation, which means it exists, is visible and is enabled.
    auto usable = [leaving](TCustomForm* f) {
        return f && f != leaving && f->HandleAllocated() && CanTakeActivation(f->Handle());
    };
    if (Application && usable(Application->MainForm())) return Application->MainForm()->Handle();
    // The list is walked from its end because SetActiveForm moves each newly active form to the
    // back, so the first usable match is the most recently active one.
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
        if (usable(Screen->Forms(i))) return Screen->Forms(i)->Handle();
    return nullptr;
}

// Both handlers inspect the exception in flight, so this must be called from inside a catch block.
// The application's handler is preferred whenever the application object exists.
void ReportToApplication(TObject* Sender)
{
    if (Application) Application->HandleException(Sender);
    else HandleWindowProcException(Sender);
}

} // namespace

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomControl(AOwner)
{
    // A form accepts child controls and captures the mouse, and it starts hidden until SetVisible
    // or Show.
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FVisible = false;
    SetParentFont(false);
    // New forms start at the origin with a 320 x 240 size; ApplyPosition may move them when they
    // are first shown.
    SetBounds(0, 0, 320, 240);
    SetColor(clBtnFace);
    // Registering here puts the form in Screen's list before OnCreate runs. From then on
    // FindGlobalComponent, the idle action updates and the modal disabling can all see it.
    if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    BeforeDestruction();
}

void TCustomForm::AfterConstruction()
{
    TComponent::AfterConstruction();
    // FCreated makes OnCreate fire only once, even if AfterConstruction is reached a second time.
    if (FCreated) return;
    FCreated = true;
    DoCreate();
}

void TCustomForm::ControlTeardown()
{
    // FDestroyed makes the hiding and OnDestroy happen once. The removal from Screen and the base
    // teardown run on every call.
    if (!FDestroyed) {
        FDestroyed = true;
        // Hiding before OnDestroy lets OnHide run and the activation pass to another form while
        // this form is still whole. A failure is reported so the teardown still continues.
        if (FVisible && HandleAllocated()) {
            try {
                SetVisible(false);
            } catch (...) {
                ReportToApplication(this);
            }
        }
        DoDestroy();
    }
    // Removing the form also clears Screen's active form, its focused form and its active control
    // when they belong to this form.
    if (Screen) Screen->RemoveForm(this);
    TCustomControl::ControlTeardown();
}

void TCustomForm::DoCreate()
{
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy()
{
    // An exception from OnDestroy is reported rather than propagated, so destruction always
    // completes.
    try {
        if (OnDestroy) OnDestroy(this);
    } catch (...) {
        ReportToApplication(this);
    }
}

void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate()
{
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint()
{
    if (OnPaint) OnPaint(this);
}

void TCustomForm::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // The class style is replaced, not extended, so only double-click notification stays from the
    // base class.
    Params.WindowClass.style = CS_DBLCLKS;
    // A form placed inside another control keeps the child styles of the base class. Everything
    // below applies to top-level forms only.
    if (Parent()) return;
    Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    Params.Style |= WS_CLIPCHILDREN;
    // With MainFormOnTaskBar, the main form gets no owner window and WS_EX_APPWINDOW, so it has
    // its own taskbar entry; this also holds for a form created while there is no main form yet.
    // Every other form is owned by the application window, which is what lets
    // Application->Minimize hide them all together.
    const bool unowned = Application && Application->MainFormOnTaskBar &&
                         (!Application->MainForm() || Application->MainForm() == this);
    // An explicit ParentWindow overrides both the owner window and the taskbar choice.
    if (!ParentWindow()) {
        Params.WndParent = (Application && !unowned) ? Application->Handle() : nullptr;
        if (unowned) Params.ExStyle |= WS_EX_APPWINDOW;
    }
    // bsNone gets a bare popup with no caption. The tool-window styles share the frames of
    // bsSingle and bsSizeable and differ only in WS_EX_TOOLWINDOW.
    switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    }
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
    // Border icons count only when there is a frame. Minimize and maximize boxes appear only on
    // bsSingle and bsSizeable, so a dialog or tool window never shows them, even when they are in
    // FBorderIcons.
    if (FBorderStyle != bsNone) {
        if (FBorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
        if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
            if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
            if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
        }
    }
    if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
    if (FAlphaBlend) Params.ExStyle |= WS_EX_LAYERED;
}

void TCustomForm::CreateWnd()
{
    TCustomControl::CreateWnd();
    // Sets the opacity that the layered style added by CreateParams needs.
    if (FAlphaBlend) SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, LWA_ALPHA);
    // The topmost z-order is also applied explicitly once the window exists; child forms are left
    // out.
    if (FFormStyle == fsStayOnTop && !Parent())
        SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Border style and icons are part of the window styles, so changing either recreates the window.
void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
    if (FBorderIcons == Value) return;
    FBorderIcons = Value;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    if (FFormStyle == Value) return;
    const bool wasTop = FFormStyle == fsStayOnTop;
    FFormStyle = Value;
    // Only a switch into or out of fsStayOnTop touches an existing top-level window; other changes
    // affect only later window creation.
    if (HandleAllocated() && !Parent() && wasTop != (Value == fsStayOnTop))
        SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    if (FWindowState == Value) return;
    FWindowState = Value;
    // Without a window, or while hidden, only the field changes; CMShowingChanged applies the
    // stored state when the form shows.
    if (!HandleAllocated() || !Showing()) return;
    // A main form owned by the application window minimizes through Application->Minimize, which
    // iconizes the application window and hides all top-level forms.
    if (Value == wsMinimized && Application && Application->MainForm() == this && !Application->MainFormOnTaskBar) {
        Application->Minimize();
        return;
    }
    // The table is indexed by Value, so it follows the order of the TWindowState values.
    static const int commands[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, commands[Value]);
}

void TCustomForm::SetAlphaBlend(bool Value)
{
    if (FAlphaBlend == Value) return;
    FAlphaBlend = Value;
    // Child forms are never layered. The field is still kept, and CreateWnd reads it when the
    // window is created.
    if (!HandleAllocated() || Parent()) return;
    // The layered bit is toggled on the live window instead of recreating it, and the opacity is
    // applied again when the bit is turned on.
    const LONG_PTR ex = GetWindowLong(FHandle, GWL_EXSTYLE);
    SetWindowLong(FHandle, GWL_EXSTYLE, Value ? (ex | WS_EX_LAYERED) : (ex & ~LONG_PTR(WS_EX_LAYERED)));
    if (Value) SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, LWA_ALPHA);
}

void TCustomForm::SetAlphaBlendValue(uint8_t Value)
{
    if (FAlphaBlendValue == Value) return;
    FAlphaBlendValue = Value;
    // Only a layered top-level window takes the new opacity now; otherwise CreateWnd or
    // SetAlphaBlend applies it later.
    if (FAlphaBlend && HandleAllocated() && !Parent()) SetLayeredWindowAttributes(FHandle, 0, Value, LWA_ALPHA);
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (FActiveControl == Control) return;
    // Null clears the active control. A non-null control must not be the form itself, must have
    // this form as its parent form, and must be focusable, except while the form loads and
    // visibility is not yet settled.
    if (Control && !(Control != this && GetParentForm(Control) == this &&
                     (ComponentState().Contains(csLoading) || Control->CanFocus())))
        throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    // The keyboard moves at once only on an active, loaded form; an inactive form applies the
    // choice when SetActive makes it active.
    if (!ComponentState().Contains(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus()
{
    // With no active control the form itself takes the keyboard.
    TWinControl* target = FActiveControl ? FActiveControl : this;
    HWND h = target->Handle();
    // The focus call is skipped when the window already has the keyboard, to avoid a redundant
    // round of focus messages.
    if (h && win::GetFocus() != h) win::SetFocus(h);
}

void TCustomForm::SetActive(bool Value)
{
    if (FActive == Value) return;
    FActive = Value;
    if (Value) {
        // Registering first moves this form to the back of Screen's list, which NextActiveWindow
        // later prefers.
        if (Screen) Screen->SetActiveForm(this);
        // On an activation with no active control, outside design mode, FindNextControl picks one,
        // starting from no control.
        if (!FActiveControl && !ComponentState().Contains(csDesigning))
            FActiveControl = FindNextControl(nullptr, true, true, false);
        // Focus is set before Activate, so OnActivate already sees the active control holding the
        // keyboard.
        SetWindowFocus();
        Activate();
    } else {
        Deactivate();
    }
}

TMonitor* TCustomForm::Monitor() { return Screen ? Screen->MonitorFromWindow(Handle(), mdNearest) : nullptr; }

// Only the form's own visibility and enabled state count here.
bool TCustomForm::CanFocus() { return FVisible && Enabled(); }

void TCustomForm::SetFocus()
{
    // An inactive form must be visible and enabled to take the keyboard, or EInvalidOperation is
    // thrown. An active form simply gives the keyboard back to its active control.
    if (!FActive) {
        if (!(FVisible && Enabled())) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
        SetWindowFocus();
        return;
    }
    SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    // FActive is read before SetActiveControl because SetActiveControl moves the keyboard only on
    // an active form. An inactive form is then focused through SetFocus, which also lands on the
    // new control.
    const bool wasActive = FActive;
    SetActiveControl(Control);
    if (!wasActive) SetFocus();
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    // Nothing happens for a null control or while the form is being destroyed.
    if (!Control || ComponentState().Contains(csDestroying)) return false;
    // Each call takes a new number. A CM_EXIT or CM_ENTER handler that moves the focus starts a
    // newer call, and the older call sees the number change and stops without overriding it.
    const int count = ++FFocusCount;
    // Focusing the form itself leaves it with no active control.
    if (Control != this) FActiveControl = Control;
    else FActiveControl = nullptr;
    // Screen is told before any exit or enter message, so its focused form and control are current
    // even when the walk below stops early.
    if (Screen) Screen->SetFocusedControl(this, Control);
    // A call already focusing this control finishes the walk itself, so a nested call for the same
    // control returns at once.
    if (Control->ControlState.Contains(csFocusing)) return false;
    Control->ControlState.Include(csFocusing);
    // TUnmark clears csFocusing on every return path, including the early ones after a focus
    // change.
    struct TUnmark {
        TWinControl* C;
        ~TUnmark() { C->ControlState.Exclude(csFocusing); }
    } unmark{Control};
    // Leave the controls that do not contain the new one, innermost first ...
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
        TWinControl* leaving = FFocusedControl;
        // The pointer moves to the parent before CM_EXIT, so a handler that stops the walk leaves
        // the state one level higher.
        FFocusedControl = leaving->Parent();
        leaving->Perform(CM_EXIT);
        if (FFocusCount != count) return false;
    }
    // ... then enter each level down to it.
    while (FFocusedControl != Control) {
        TWinControl* entering = Control;
        while (entering->Parent() != FFocusedControl && entering->Parent()) entering = entering->Parent();
        FFocusedControl = entering;
        entering->Perform(CM_ENTER);
        if (FFocusCount != count) return false;
        // A parentless control other than the form means Control is not under this form, so the
        // walk stops instead of looping forever.
        if (entering->Parent() == nullptr && entering != this) break;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
    return true;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    if (!Control) return;
    // When removing, the focus pointer moves above the removed subtree, so later CM_EXIT messages
    // never reach controls that are gone.
    if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl))
        FFocusedControl = Control->Parent();
    // An active control inside Control is forgotten. If the keyboard is actually inside Control on
    // an active form, the form takes it, so the keyboard does not stay in a window that is going
    // away.
    if (FActiveControl && Control->ContainsControl(FActiveControl)) {
        FActiveControl = nullptr;
        if (FActive && !ComponentState().Contains(csDestroying) && HandleAllocated()) {
            HWND f = win::GetFocus();
            if (f && Control->HandleAllocated() && (f == Control->Handle() || IsChild(Control->Handle(), f)))
                win::SetFocus(FHandle);
        }
    }
}

void TCustomForm::Show()
{
    // Raising the form follows making it visible, so an already visible form still comes to the
    // front.
    SetVisible(true);
    BringToFront();
}

void TCustomForm::ApplyPosition()
{
    TCustomForm* center = nullptr;
    // Only the centring positions move the form; any other position leaves its bounds as set.
    switch (FPosition) {
    case poMainFormCenter:
        // The main form itself has no centre form, so it falls back to the primary monitor.
        if (Application && Application->MainForm() != this) center = Application->MainForm();
        break;
    case poOwnerFormCenter:
        center = dynamic_cast<TCustomForm*>(Owner());
        if (!center && Application && Application->MainForm() != this) center = Application->MainForm();
        break;
    case poScreenCenter:
    case poDesktopCenter: break;
    default: return;
    }
    // This guards against an owner that is the form itself.
    if (center == this) center = nullptr;
    rtl::TRect area;
    // Only a visible centre form gives the area. A hidden one falls back to the virtual desktop
    // for poDesktopCenter and to the primary monitor otherwise.
    if (center && center->Visible()) area = center->BoundsRect();
    else if (Screen && FPosition == poDesktopCenter) area = Screen->DesktopRect();
    else if (Screen) area = Screen->PrimaryMonitor()->BoundsRect();
    else return;
    if (center && Screen) {
        // A form centred on another stays on that form's monitor.
        const rtl::TRect work = Screen->MonitorFromWindow(center->Handle())->WorkareaRect();
        // Example: a form 400 wide, centred on a form spanning x 1800 to 2000, gives 1800 + (200 -
        // 400) / 2 = 1700. A work area ending at 1920 clamps this to 1920 - 400 = 1520.
        CenterForm(this, area, &work);
    } else {
        CenterForm(this, area, nullptr);
    }
}

void TCustomForm::CMShowingChanged(TMessage&)
{
    if (!HandleAllocated()) return;
    if (Showing()) {
        // fsShowing marks that OnShow is running.
        FFormState.Include(fsShowing);
        try {
            DoShow();
        } catch (...) {
            ReportToApplication(this);
        }
        FFormState.Exclude(fsShowing);
        // A child form just shows in place, with no positioning, window state or activation.
        if (Parent()) {
            SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_SHOW_KEEP);
            return;
        }
        // The position is applied before ShowWindow so the form appears straight at its final
        // place.
        ApplyPosition();
        if (FWindowState == wsMinimized && Application && Application->MainForm() == this &&
            !Application->MainFormOnTaskBar) {
            Application->Minimize();
            return;
        }
        // The table is indexed by FWindowState, in the order of the TWindowState values.
        static const int commands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
        ShowWindow(FHandle, commands[FWindowState]);
        // A window that never takes the activation (a drop-down) leaves it where it is.
        const bool noActivate = (GetWindowLongPtr(FHandle, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
        if (FWindowState != wsMinimized && !noActivate && IsWindowEnabled(FHandle) && IsWindowVisible(FHandle))
            win::SetActiveWindow(FHandle);
    } else {
        try {
            DoHide();
        } catch (...) {
            ReportToApplication(this);
        }
        // Whether this window was active is read before hiding, because hiding moves the
        // activation away.
        const bool wasActive = win::GetActiveWindow() == FHandle;
        if (Parent()) SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_HIDE_KEEP);
        else ShowWindow(FHandle, SW_HIDE);
        if (wasActive) {
            const HWND back = FActivatedFrom;
            // The activation returns to the window WMActivate recorded as the one this form was
            // activated from, if that window can still take it. Otherwise NextActiveWindow
            // chooses.
            win::SetActiveWindow(back != FHandle && CanTakeActivation(back) ? back : NextActiveWindow(this));
        }
    }
}

void TCustomForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CLOSE: WMClose(Message); break;
    case WM_SYSCOMMAND: WMSysCommand(Message); break;
    case WM_ACTIVATE: WMActivate(Message); break;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); break;
    case WM_SIZE:
        TCustomControl::Dispatch(Message);
        // A hidden window's sizes (its creation, a frame recalculation) say nothing of
        // the state the form is to show in; showing applies that state.
        if (!HandleAllocated() || !(GetWindowLong(FHandle, GWL_STYLE) & WS_VISIBLE)) break;
        // The visible window's size event becomes the form's state, so a user's minimize, maximize
        // or restore is reflected in FWindowState.
        switch (Message.WParam) {
        case SIZE_MINIMIZED: FWindowState = wsMinimized; break;
        case SIZE_MAXIMIZED: FWindowState = wsMaximized; break;
        case SIZE_RESTORED: FWindowState = wsNormal; break;
        default: break;
        }
        break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_RELEASE: CMRelease(Message); break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    default: TCustomControl::Dispatch(Message); break;
    }
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMSysCommand(TMessage& Message)
{
    // The low four bits of a system command are used by the system, so they are masked off before
    // comparing.
    const WPARAM cmd = Message.WParam & 0xFFF0;
    // Minimizing a main form that is owned by the application window is forwarded to that window,
    // so the whole application becomes one icon.
    if (cmd == SC_MINIMIZE && Application && Application->MainForm() == this && !Application->MainFormOnTaskBar) {
        Message.Result = SendMessage(Application->Handle(), WM_SYSCOMMAND, Message.WParam, Message.LParam);
        return;
    }
    DefaultHandler(Message);
}

void TCustomForm::WMActivate(TMessage& Message)
{
    // An activated form gives the keyboard to its active control itself (SetActive):
    // the default would focus the form first, and the form would forget the control.
    const bool active = LOWORD(Message.WParam) != WA_INACTIVE;
    // Only deactivation gets the default handling. On activation, LParam is the window losing the
    // activation, kept for CMShowingChanged to return to.
    if (!active) DefaultHandler(Message);
    else FActivatedFrom = reinterpret_cast<HWND>(Message.LParam);
    SetActive(active);
}

void TCustomForm::WMGetMinMaxInfo(TMessage& Message)
{
    DefaultHandler(Message);
    auto* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam);
    if (!mmi) return;
    const TSizeConstraints* c = Constraints();
    // A constraint of zero means no limit. A maximum also caps the maximized size; with MaxWidth
    // 800 on a 1920-wide screen, maximizing gives 800.
    if (c->MinWidth() > 0) mmi->ptMinTrackSize.X = c->MinWidth();
    if (c->MinHeight() > 0) mmi->ptMinTrackSize.Y = c->MinHeight();
    if (c->MaxWidth() > 0) {
        mmi->ptMaxTrackSize.X = c->MaxWidth();
        mmi->ptMaxSize.X = std::min(mmi->ptMaxSize.X, c->MaxWidth());
    }
    if (c->MaxHeight() > 0) {
        mmi->ptMaxTrackSize.Y = c->MaxHeight();
        mmi->ptMaxSize.Y = std::min(mmi->ptMaxSize.Y, c->MaxHeight());
    }
}

// Release posts this message, so Free runs from the message loop only after the handler that asked
// for it has returned.
void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::CMDialogKey(TMessage& Message)
{
    // GetKeyState is negative while a key is down, so these keys are handled only without Alt.
    if (win::GetKeyState(VK_MENU) >= 0) {
        switch (static_cast<int>(Message.WParam)) {
        case VK_TAB:
            if (win::GetKeyState(VK_CONTROL) >= 0) {
                // Tab without Ctrl moves among the form's controls, backwards with Shift, and
                // marks the key handled.
                SelectNext(FActiveControl, win::GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            // Arrow keys move among the siblings of the active control, forward for right and
            // down. Without an active control that has a parent, the key is neither handled nor
            // passed on.
            if (FActiveControl && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(
                    FActiveControl, Message.WParam == WPARAM(VK_RIGHT) || Message.WParam == WPARAM(VK_DOWN), false);
                Message.Result = 1;
            }
            return;
        default: break;
        }
    }
    TCustomControl::Dispatch(Message);
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    // Closing is allowed unless OnCloseQuery clears the flag.
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    // A modal form only sets mrCancel. The ShowModal loop then runs CloseModal, which asks
    // CloseQuery and OnClose.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form terminates the application whatever action OnClose chose, unless it
    // chose caNone. caFree posts a release through Release.
    if (Application && Application->MainForm() == this) Application->Terminate();
    else if (action == caHide) Hide();
    else if (action == caMinimize) SetWindowState(wsMinimized);
    else Release();
}

void TCustomForm::CloseModal()
{
    try {
        // CloseModal is run by the ShowModal loop once a result is set. A refused CloseQuery or
        // caNone resets the result to mrNone so the dialog stays open. caFree posts a release and
        // ends the loop, and caHide or caMinimize just end it.
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        switch (action) {
        case caNone: FModalResult = mrNone; break;
        case caFree: Release(); break;
        default: break;
        }
    } catch (...) {
        // An exception keeps the dialog open and is reported rather than thrown out of the modal
        // loop.
        FModalResult = mrNone;
        ReportToApplication(this);
    }
}

void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

int TCustomForm::ShowModal()
{
    if (!Application) throw EInvalidOperation(u"The application has not been started");
    // Only a hidden, enabled, non-modal form that is not an MDI child can run modally.
    if (FVisible || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
        throw EInvalidOperation(u"Cannot make a visible window modal");
    // Any mouse capture is cancelled, so a drag in another window does not keep the input during
    // the dialog.
    if (HWND cap = win::GetCapture()) {
        SendMessage(cap, WM_CANCELMODE, 0, 0);
        win::ReleaseCapture();
    }
    // fsModal makes Close set mrCancel instead of closing the form.
    FFormState.Include(fsModal);
    // The window that was active gets the activation (and so its focused control the
    // keys) back when the dialog ends while it is still the active one.
    HWND activeBefore = win::GetActiveWindow();
    // The other forms wait while the dialog runs.
    TDisabledTaskWindows others(this);
    // restore runs on both the normal and the exceptional exit, re-enabling the other forms and
    // clearing fsModal.
    auto restore = [&] {
        others.Restore();
        FFormState.Exclude(fsModal);
    };
    int result = mrNone;
    try {
        Show();
        try {
            SendMessage(Handle(), CM_ACTIVATE, 0, 0);
            FModalResult = mrNone;
            do {
                // Each turn handles one message or waits for one. Termination ends the loop with
                // mrCancel without asking CloseModal; otherwise a set result goes through
                // CloseModal, which may reset it to mrNone.
                Application->HandleMessage();
                if (Application->Terminated()) FModalResult = mrCancel;
                else if (FModalResult != mrNone) CloseModal();
            } while (FModalResult == mrNone);
            result = FModalResult;
            SendMessage(Handle(), CM_DEACTIVATE, 0, 0);
            // If another window took the activation during the dialog, it is left there instead of
            // forcing the earlier window back.
            if (win::GetActiveWindow() != Handle()) activeBefore = nullptr;
        } catch (...) {
            // The inner handler hides the dialog and the outer one restores the other forms, so an
            // exception leaves no form disabled.
            Hide();
            throw;
        }
        Hide();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // The activation returns only after restore has enabled the other forms again. If the earlier
    // window can no longer take it and nothing is active, NextActiveWindow chooses.
    if (activeBefore != Handle() && CanTakeActivation(activeBefore))
        win::SetActiveWindow(activeBefore);
    else if (win::GetActiveWindow() == nullptr)
        win::SetActiveWindow(NextActiveWindow(this));
    return result;
}

// ---------------------------------------------------------------------------
// What a modal wait shares

bool CanTakeActivation(HWND Window)
{
    // A null handle, a destroyed window, or a hidden or disabled one cannot take the activation.
    return Window && IsWindow(Window) && IsWindowVisible(Window) && IsWindowEnabled(Window);
}

TDisabledTaskWindows::TDisabledTaskWindows(const TCustomForm* Except)
{
    if (!Screen) return;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        // Only forms that are visible and enabled now are disabled and remembered, so Restore
        // never enables a form that was already disabled.
        if (f != Except && f->HandleAllocated() && IsWindowVisible(f->Handle()) && IsWindowEnabled(f->Handle())) {
            FDisabled.push_back(f->Handle());
            EnableWindow(f->Handle(), FALSE);
        }
    }
}

void TDisabledTaskWindows::Restore()
{
    // Windows destroyed during the modal run are skipped. Clearing the list makes a second Restore
    // do nothing.
    for (HWND h : FDisabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    FDisabled.clear();
}

void CenterForm(TCustomForm* Form, const rtl::TRect& Area, const rtl::TRect* Work)
{
    // Halving is integer division, so an odd leftover pixel goes to the right or bottom side.
    int x = Area.Left + (Area.Width() - Form->Width()) / 2;
    int y = Area.Top + (Area.Height() - Form->Height()) / 2;
    if (Work) {
        // The right and bottom edges are clamped first and the left and top edges last, so a form
        // larger than the work area keeps its top-left corner inside it.
        x = std::max(Work->Left, std::min(x, Work->Right - Form->Width()));
        y = std::max(Work->Top, std::min(y, Work->Bottom - Form->Height()));
    }
    Form->SetBounds(x, y, Form->Width(), Form->Height());
}

// ---------------------------------------------------------------------------
// TDataModule

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner)
{
    // Registering in the constructor lets FindGlobalComponent find the module by name.
    if (Screen) Screen->AddDataModule(this);
}

TDataModule::~TDataModule()
{
    BeforeDestruction();
}

void TDataModule::AfterConstruction()
{
    TComponent::AfterConstruction();
    // FCreated makes OnCreate fire only once.
    if (FCreated) return;
    FCreated = true;
    if (OnCreate) OnCreate(this);
}

void TDataModule::BeforeDestruction()
{
    // The OnDestroy handling and the removal from Screen happen once, while the base
    // BeforeDestruction runs on every call. Destroying comes before OnDestroy.
    if (!FDestroyed) {
        FDestroyed = true;
        Destroying();
        try {
            if (OnDestroy) OnDestroy(this);
        } catch (...) {
            ReportToApplication(this);
        }
        if (Screen) Screen->RemoveDataModule(this);
    }
    TComponent::BeforeDestruction();
}

// ---------------------------------------------------------------------------
// TMonitor, TScreen

bool TMonitor::Primary() const
{
    MONITORINFO mi;
    // The monitor counts as primary only when its information can be read and carries the primary
    // flag.
    return GetMonitorInfo(FHandle, &mi) && (mi.dwFlags & MONITORINFOF_PRIMARY);
}

rtl::TRect TMonitor::BoundsRect() const
{
    MONITORINFO mi;
    GetMonitorInfo(FHandle, &mi);
    return mi.rcMonitor;
}

rtl::TRect TMonitor::WorkareaRect() const
{
    MONITORINFO mi;
    GetMonitorInfo(FHandle, &mi);
    return mi.rcWork;
}

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner), FMenuFont(std::make_unique<TFont>()), FHintFont(std::make_unique<TFont>()),
      FIconFont(std::make_unique<TFont>())
{
}

TScreen::~TScreen() = default;

TCustomForm* TScreen::Forms(int Index) const
{
    // An index outside the list raises a list index error before the vector is read.
    if (Index < 0 || Index >= FormCount()) RaiseListIndexError(Index);
    return FForms[Index];
}

TDataModule* TScreen::DataModules(int Index) const
{
    if (Index < 0 || Index >= DataModuleCount()) RaiseListIndexError(Index);
    return FDataModules[Index];
}

void TScreen::AddForm(TCustomForm* Form)
{
    // Adding a form that is already listed does nothing.
    if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    // Clearing the active form goes through SetActiveForm, so OnActiveFormChange fires.
    if (FActiveForm == Form) SetActiveForm(nullptr);
    if (FFocusedForm == Form) FFocusedForm = nullptr;
    if (FActiveControl && Form->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TScreen::AddDataModule(TDataModule* Module)
{
    if (std::find(FDataModules.begin(), FDataModules.end(), Module) == FDataModules.end())
        FDataModules.push_back(Module);
}

void TScreen::RemoveDataModule(TDataModule* Module)
{
    FDataModules.erase(std::remove(FDataModules.begin(), FDataModules.end(), Module), FDataModules.end());
}

void TScreen::SetActiveForm(TCustomForm* Form)
{
    // OnActiveFormChange fires only on a real change, including a change to null.
    if (FActiveForm == Form) return;
    FActiveForm = Form;
    // The most recently active form goes last.
    if (Form) {
        auto it = std::find(FForms.begin(), FForms.end(), Form);
        if (it != FForms.end()) {
            FForms.erase(it);
            FForms.push_back(Form);
        }
    }
    if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetFocusedControl(TCustomForm* Form, TWinControl* Control)
{
    // The focused form is always updated, but OnActiveControlChange fires only when the control
    // changes.
    FFocusedForm = Form;
    if (FActiveControl == Control) return;
    FActiveControl = Control;
    if (OnActiveControlChange) OnActiveControlChange(this);
}

int TScreen::Width() { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() { return GetSystemMetrics(SM_CYSCREEN); }

void TScreen::UpdateMonitors()
{
    // The monitor list is rebuilt from the display on each query. Existing TMonitor objects are
    // reused by position, so their pointers stay valid unless the count drops, which destroys the
    // tail.
    const std::vector<display::TMonitor> list = display::Current().Monitors();
    if (FMonitors.size() > list.size()) FMonitors.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        POINT p = list[i].Monitor.TopLeft();
        // Each monitor's handle is resolved from its top-left corner.
        HMONITOR h = win::MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST);
        if (i < FMonitors.size()) {
            FMonitors[i]->FHandle = h;
        } else {
            FMonitors.push_back(std::make_unique<TMonitor>(h, static_cast<int>(i)));
        }
    }
}

int TScreen::MonitorCount()
{
    UpdateMonitors();
    return static_cast<int>(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index)
{
    UpdateMonitors();
    if (Index < 0 || Index >= static_cast<int>(FMonitors.size())) RaiseListIndexError(Index);
    return FMonitors[Index].get();
}

TMonitor* TScreen::PrimaryMonitor()
{
    UpdateMonitors();
    for (auto& m : FMonitors)
        if (m->Primary()) return m.get();
    // Without a flagged primary the first monitor is returned, and null when there is none.
    return FMonitors.empty() ? nullptr : FMonitors.front().get();
}

namespace {
DWORD MonitorFlag(TMonitorDefaultTo d)
{
    switch (d) {
    case mdNull: return MONITOR_DEFAULTTONULL;
    case mdPrimary: return MONITOR_DEFAULTTOPRIMARY;
    // Any other value falls back to the nearest monitor.
    default: return MONITOR_DEFAULTTONEAREST;
    }
}
} // namespace

TMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default)
{
    HMONITOR h = win::MonitorFromWindow(Handle, MonitorFlag(Default));
    UpdateMonitors();
    // An unmatched handle gives null for mdNull and the primary monitor otherwise.
    for (auto& m : FMonitors)
        if (m->FHandle == h) return m.get();
    return Default == mdNull ? nullptr : PrimaryMonitor();
}

TMonitor* TScreen::MonitorFromPoint(const rtl::TPoint& Point, TMonitorDefaultTo Default)
{
    HMONITOR h = win::MonitorFromPoint(Point, MonitorFlag(Default));
    UpdateMonitors();
    for (auto& m : FMonitors)
        if (m->FHandle == h) return m.get();
    return Default == mdNull ? nullptr : PrimaryMonitor();
}

rtl::TRect TScreen::WorkAreaRect()
{
    RECT r;
    // This is the work area of the primary monitor only.
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

rtl::TRect TScreen::DesktopRect()
{
    // The virtual screen spans all monitors, so its left and top can be negative.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return rtl::Bounds(x, y, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

HCURSOR TScreen::Cursors(int Index)
{
    // Cursors set through SetCursors take precedence over the stock ones.
    auto it = FCursors.find(Index);
    if (it != FCursors.end()) return it->second;
    LPCWSTR id = IDC_ARROW;
    switch (Index) {
    // crNone gives no cursor at all. Indices without a case fall back to the arrow.
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass:
    case crSQLWait: id = IDC_WAIT; break;
    case crNo:
    case crNoDrop: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: break;
    }
    return LoadCursor(nullptr, id);
}

void TScreen::SetCursors(int Index, HCURSOR Handle)
{
    // A null handle removes the override and restores the stock cursor.
    if (Handle) FCursors[Index] = Handle;
    else FCursors.erase(Index);
}

void TScreen::SetCursor(TCursor Value)
{
    FCursor = Value;
    // crDefault is stored but not applied, leaving the cursor as it is.
    if (Value != crDefault) win::SetCursor(Cursors(Value));
}

// ---------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    // The default title is the executable's file name without its extension.
    FTitle = ChangeFileExt(ExtractFileName(ParamStr(0)), String());
}

TApplication::~TApplication()
{
    BeforeDestruction();
    if (FObjectInstance) FreeObjectInstance(FObjectInstance);
}

void TApplication::BeforeDestruction()
{
    // FTornDown makes the teardown run once. The main form pointer is cleared before the window
    // goes.
    if (FTornDown) return;
    FTornDown = true;
    TComponent::BeforeDestruction();
    FMainForm = nullptr;
    DestroyHandle();
}

void TApplication::DestroyHandle()
{
    if (FHandle && IsWindow(FHandle)) DestroyWindow(FHandle);
    FHandle = nullptr;
}

// Initialize only forces the application window into existence.
void TApplication::Initialize() { Handle(); }

HWND TApplication::Handle()
{
    // The window is created lazily, and created again if it was destroyed.
    if (FHandle && IsWindow(FHandle)) return FHandle;
    static const char16_t* const className = u"TApplication";
    WNDCLASS existing;
    // The class is registered only when it is not already known.
    if (!GetClassInfo(nullptr, className, &existing)) {
        WNDCLASS wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = className;
        RegisterClass(&wc);
    }
    // The object instance is made once and reused for every window created later. It turns each
    // message into a TMessage for WndProc and reports exceptions, so none leave the window
    // procedure.
    if (!FObjectInstance)
        FObjectInstance = MakeObjectInstance([this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            TMessage m;
            m.Msg = msg;
            m.WParam = w;
            m.LParam = l;
            try {
                WndProc(m);
            } catch (...) {
                HandleException(this);
            }
            return m.Result;
        });
    // The window sits at the screen centre with zero size, so it shows no area of its own.
    const int cx = GetSystemMetrics(SM_CXSCREEN) / 2, cy = GetSystemMetrics(SM_CYSCREEN) / 2;
    FHandle = CreateWindowEx(0, className, FTitle.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU |
                                                               WS_MINIMIZEBOX,
                             cx, cy, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!FHandle) throw EOutOfResources(u"Cannot create the application window");
    // The window is created with DefWindowProc and subclassed afterwards, so its creation messages
    // go to the default procedure.
    SetWindowLong(FHandle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FObjectInstance));
    if (FIcon) SendMessage(FHandle, WM_SETICON, 1, reinterpret_cast<LPARAM>(FIcon));
    return FHandle;
}

void TApplication::WndProc(TMessage& Message)
{
    // Hooks run from a copy, so a hook may hook or unhook during the call. The newest hook runs
    // first, and the first to return true ends the handling with its Result.
    for (const TWindowHook& hook : std::vector<TWindowHook>(FWindowHooks))
        if (hook(Message)) return;
    switch (Message.Msg) {
    case WM_SYSCOMMAND:
        switch (Message.WParam & 0xFFF0) {
        // Minimize and restore are handled by the application itself instead of the default
        // procedure.
        case SC_MINIMIZE: Minimize(); return;
        case SC_RESTORE: Restore(); return;
        default: break;
        }
        break;
    case WM_CLOSE:
        // Closing the application window closes the main form, whose Close terminates the
        // application.
        if (FMainForm) FMainForm->Close();
        return;
    // Activation of the application is recorded, then the default handling still runs.
    case WM_ACTIVATEAPP: FActive = Message.WParam != 0; break;
    default: break;
    }
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TApplication::HookMainWindow(TWindowHook Hook)
{
    // A null hook is ignored. New hooks go to the front, so they run before older ones.
    if (!Hook) return;
    FWindowHooks.insert(FWindowHooks.begin(), Hook);
}

void TApplication::UnhookMainWindow(TWindowHook Hook)
{
    // Only the first matching hook is removed.
    auto it = std::find(FWindowHooks.begin(), FWindowHooks.end(), Hook);
    if (it != FWindowHooks.end()) FWindowHooks.erase(it);
}

void TApplication::Minimize()
{
    HWND h = Handle();
    // An application that is already an icon is left alone.
    if (IsIconic(h)) return;
    ShowWindow(h, SW_MINIMIZE);
    // The forms are owned by the application window: they go while it is an icon,
    // without changing their Visible.
    FHiddenForms.clear();
    std::vector<HWND> hidden;
    if (Screen)
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* f = Screen->Forms(i);
            if (f->HandleAllocated() && !f->Parent() && IsWindowVisible(f->Handle())) {
                const HWND form = f->Handle();
                FHiddenForms.push_back(form);
                hidden.push_back(form);
                SetWindowPos(form, nullptr, 0, 0, 0, 0, SWP_HIDE_KEEP);
                if (!IsIconic(h)) {
                    // A restore ran inside the hiding's messages (a form that lets
                    // pending messages run as it goes): the restore stands, and what
                    // was hidden after it shows again.
                    for (HWND g : hidden)
                        if (IsWindow(g)) SetWindowPos(g, nullptr, 0, 0, 0, 0, SWP_SHOW_KEEP);
                    FHiddenForms.clear();
                    return;
                }
            }
        }
    // If the active window is now hidden, the activation is cleared so keys do not go to an
    // invisible form.
    if (win::GetActiveWindow() && IsWindow(win::GetActiveWindow()) && !IsWindowVisible(win::GetActiveWindow()))
        win::SetActiveWindow(nullptr);
    if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore()
{
    HWND h = Handle();
    // A restore without an icon does nothing, so the recorded forms stay as they are.
    if (!IsIconic(h)) return;
    ShowWindow(h, SW_RESTORE);
    for (HWND f : FHiddenForms)
        if (IsWindow(f)) SetWindowPos(f, nullptr, 0, 0, 0, 0, SWP_SHOW_KEEP);
    FHiddenForms.clear();
    // After the forms show again, the main form takes the activation if it is visible and enabled.
    if (FMainForm && FMainForm->HandleAllocated() && IsWindowVisible(FMainForm->Handle()) &&
        IsWindowEnabled(FMainForm->Handle()))
        win::SetActiveWindow(FMainForm->Handle());
    if (OnRestore) OnRestore(this);
}

void TApplication::SetTitle(const String& Value)
{
    FTitle = Value;
    // The title shows on an existing window at once; a window created later takes it from FTitle.
    if (FHandle && IsWindow(FHandle)) SetWindowText(FHandle, Value.c_str());
}

void TApplication::SetIcon(HICON Value)
{
    FIcon = Value;
    if (FHandle && IsWindow(FHandle)) SendMessage(FHandle, WM_SETICON, 1, reinterpret_cast<LPARAM>(Value));
}

String TApplication::ExeName() const { return ParamStr(0); }

void TApplication::FormCreated(TComponent* Instance)
{
    // Only the first TForm passed in becomes the main form, and its window is created at once.
    if (FMainForm) return;
    if (auto* f = dynamic_cast<TForm*>(Instance)) {
        f->HandleNeeded();
        FMainForm = f;
        // A main form owned by something else asks for a free notification, so Notification clears
        // the pointer when it is freed.
        if (f->Owner() != this) f->FreeNotification(this);
    }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Run()
{
    FTerminate = false;
    // Without a main form Run returns at once.
    if (!FMainForm) return;
    if (ShowMainForm) FMainForm->SetVisible(true);
    do {
        try {
            // An exception from one message is reported and the loop goes on. The idle deadlock
            // signal is the one exception that leaves Run.
            HandleMessage();
        } catch (const display::EIdleDeadlock&) {
            throw;
        } catch (...) {
            HandleException(this);
        }
    } while (!FTerminate);
}

bool TApplication::ProcessMessage(MSG& Msg)
{
    // False means the queue was empty. WM_QUIT counts as handled and ends Run's loop.
    if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (Msg.message == WM_QUIT) {
        FTerminate = true;
        return true;
    }
    bool handled = false;
    if (OnMessage) OnMessage(Msg, handled);
    // OnMessage can mark the message handled. IsKeyMessage gets the chance to consume it before
    // translation and dispatch.
    if (!handled && !IsKeyMessage(Msg)) {
        TranslateMessage(&Msg);
        DispatchMessage(&Msg);
    }
    return true;
}

void TApplication::ProcessMessages()
{
    MSG msg;
    // This drains the queue without waiting for new messages.
    while (ProcessMessage(msg)) {
    }
}

namespace {

// Every visible control below Control, Control first, in child order.
void InitiateActions(TControl* Control)
{
    // A hidden control skips its whole subtree.
    if (!Control->Visible()) return;
    Control->InitiateAction();
    if (auto* parent = dynamic_cast<TWinControl*>(Control))
        for (int i = 0; i < parent->ControlCount(); ++i) InitiateActions(parent->Controls(i));
}

} // namespace

void TApplication::HandleMessage()
{
    MSG msg;
    // One message is handled if there is one. Only an empty queue leads to the idle work, OnIdle
    // and the wait.
    if (ProcessMessage(msg)) return;
    // Actions update themselves while nothing else is to be done.
    if (Screen)
        for (int i = 0; i < Screen->FormCount(); ++i) InitiateActions(Screen->Forms(i));
    if (OnIdle) OnIdle(this);
    WaitMessage();
}

void TApplication::Terminate()
{
    // Terminate acts once. Run stops after the current message because its loop checks FTerminate.
    if (FTerminate) return;
    FTerminate = true;
    PostQuitMessage(0);
}

void TApplication::HandleException(TObject* Sender)
{
    std::exception_ptr e = std::current_exception();
    // With no exception in flight there is nothing to report.
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (const display::EIdleDeadlock&) {
        // The headless desktop's signal that a loop would wait forever: not an
        // application error, it must reach the test that caused it.
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& ex) {
        Report(Sender, ex);
    } catch (...) {
        // Exceptions that are not std::exception are reported under a generic message.
        Report(Sender, std::runtime_error("Unknown exception"));
    }
}

void TApplication::Report(TObject* Sender, const std::exception& E)
{
    // The report is the last stop of an exception from a window procedure or the
    // loop: when OnException or ShowException fails in turn, nothing may leave here,
    // so both go to stderr once and the program goes on.
    try {
        if (OnException) OnException(Sender, E);
        else ShowException(E);
    } catch (const display::EIdleDeadlock&) {
        throw;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n(reporting it failed: %s)\n", E.what(), failure.what());
    } catch (...) {
        std::fprintf(stderr, "%s\n(reporting it failed)\n", E.what());
    }
}

void TApplication::ShowException(const std::exception& E)
{
    String msg = Utf8ToString(E.what());
    // A full stop is added when the text ends in a character that sorts after '.'.
    if (!msg.empty() && msg.back() > u'.') msg += u'.';
    MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags)
{
    return ShowMessageBox(Text, Caption, Flags);
}

// ---------------------------------------------------------------------------
// The global name table

TComponent* FindGlobalComponent(const String& Name)
{
    // Names match without regard to case, forms before data modules. An empty name finds nothing.
    if (!Screen || Name.empty()) return nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (SameText(Screen->Forms(i)->Name(), Name)) return Screen->Forms(i);
    for (int i = 0; i < Screen->DataModuleCount(); ++i)
        if (SameText(Screen->DataModules(i)->Name(), Name)) return Screen->DataModules(i);
    return nullptr;
}

TComponent* FindComponentByPath(const String& Path)
{
    size_t start = 0;
    size_t dot = Path.find(u'.');
    // Example: for "Form1.Panel1.Button1", Form1 is found globally, Panel1 through Form1's
    // FindComponent, then Button1 through Panel1's. The first missing part ends the walk with
    // null.
    TComponent* c = FindGlobalComponent(Path.substr(0, dot));
    while (c && dot != String::npos) {
        start = dot + 1;
        dot = Path.find(u'.', start);
        c = c->FindComponent(Path.substr(start, dot == String::npos ? String::npos : dot - start));
    }
    return c;
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

namespace {

struct TUnitEntry {
    String Name;
    TUnitProc Initialization;
    TUnitProc Finalization;
    // Initialized marks that a unit's Initialization has completed, so FinalizeUnits runs only the
    // Finalization of such units.
    bool Initialized = false;
};

struct TStartState {
    std::vector<TUnitEntry> Units;
    // The friend list is the first program: its edition is the one a process runs
    // when nothing was selected.
    TEdition Edition = TEdition::ZumList;
    bool EditionSelected = false;
    bool Started = false;
};

TStartState& SS()
{
    // The state is never deleted, so calls made during static destruction still find it.
    static auto* s = new TStartState();
    return *s;
}

void FinalizeUnits(bool rethrowFirst)
{
    std::exception_ptr first;
    auto& units = SS().Units;
    // Units are finalized in reverse order. Initialized is cleared before each call so no
    // finalizer runs twice. Every finalizer runs, and only the first error is kept.
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        if (!it->Initialized) continue;
        it->Initialized = false;
        try {
            if (it->Finalization) it->Finalization();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first && rethrowFirst) std::rethrow_exception(first);
}

void FreeGlobals()
{
    // The application is freed before the screen, and each global is nulled after its object goes.
    TApplication* app = Application;
    if (app) app->Free();
    Application = nullptr;
    TScreen* screen = Screen;
    if (screen) screen->Free();
    Screen = nullptr;
    // Clearing the handler leaves window-procedure exceptions to the handler's default.
    SetWindowProcExceptionHandler(nullptr);
}

} // namespace

TEdition Edition() { return SS().Edition; }

void SelectEdition(TEdition Value)
{
    // The edition can be chosen only once and only before StartUp.
    if (SS().Started) throw EInvalidOperation(u"The edition cannot change once the program has started");
    if (SS().EditionSelected) throw EInvalidOperation(u"The edition has already been selected");
    SS().Edition = Value;
    SS().EditionSelected = true;
}

bool EditionSelected() { return SS().EditionSelected; }

void ResetEdition()
{
    // Resetting returns to the default edition and allows a new selection; it is refused while
    // started.
    if (SS().Started) throw EInvalidOperation(u"The edition cannot change once the program has started");
    SS().Edition = TEdition::ZumList;
    SS().EditionSelected = false;
}

String EditionName(TEdition Value)
{
    switch (Value) {
    case TEdition::ZumList: return u"ZumList";
    case TEdition::KelSkinDemo: return u"KelSkinDemo";
    case TEdition::KelSearchDemo: return u"KelSearchDemo";
    }
    return String();
}

void RegisterUnit(const String& Name, TUnitProc Initialization, TUnitProc Finalization)
{
    SS().Units.push_back({Name, std::move(Initialization), std::move(Finalization), false});
    // Before StartUp the unit is only queued. After it, the unit initializes at once, and a
    // failing unit is removed again before the exception passes on.
    if (!SS().Started) return;
    TUnitEntry& u = SS().Units.back();
    try {
        if (u.Initialization) u.Initialization();
    } catch (...) {
        SS().Units.pop_back();
        throw;
    }
    SS().Units.back().Initialized = true;
}

void StartUp()
{
    // A second StartUp does nothing.
    if (SS().Started) return;
    // Each program is its own entry on the desktop.
    display::SetProgramClass(rtl::StringToUtf8(EditionName(SS().Edition)));
    // The search-list program keeps its text in the Chinese code page; the others are
    // Unicode throughout and meet the Western one only where they ask for it.
    win::SetACP(SS().Edition == TEdition::KelSearchDemo ? 936 : 1252);
    Screen = new TScreen(nullptr);
    Application = new TApplication(nullptr);
    // With no application, the handler rethrows the exception in flight.
    SetWindowProcExceptionHandler([](TObject* Sender) {
        if (!Application) throw;
        Application->HandleException(Sender);
    });
    // Started is true while the units initialize, and a failure rolls it back along with the
    // globals.
    SS().Started = true;
    try {
        for (size_t i = 0; i < SS().Units.size(); ++i) {
            if (SS().Units[i].Initialization) SS().Units[i].Initialization();
            SS().Units[i].Initialized = true;
        }
    } catch (...) {
        // Units already initialized are finalized with their errors ignored, so the original
        // exception is the one that leaves.
        FinalizeUnits(false);
        FreeGlobals();
        SS().Started = false;
        throw;
    }
}

void ShutDown()
{
    // Without a start only the registrations and the edition are reset.
    if (!SS().Started) {
        SS().Units.clear();
        ResetEdition();
        return;
    }
    std::exception_ptr error;
    try {
        FinalizeUnits(true);
    } catch (...) {
        error = std::current_exception();
    }
    SS().Units.clear();
    // The globals are freed even when a finalizer threw. The first such error is rethrown only
    // after the state is reset.
    FreeGlobals();
    SS().Started = false;
    ResetEdition();
    if (error) std::rethrow_exception(error);
}

bool Started() { return SS().Started; }

} // namespace vcl
