// Forms, data modules, the application and the screen; the start-up and shut-down
// of the library's units and the edition a program selects.
//
// Decisions:
// - A form's constructor is the toolkit's CreateNew: it builds an empty, hidden form.
//   Programs build their components in their own constructor; AfterConstruction then
//   fires OnCreate. Application->CreateForm and vcl::CreateForm call it; code that
//   constructs a form with `new` calls it itself.
// - Forms are owned by the application window (Application->Handle) unless
//   MainFormOnTaskBar is set for the main form. With MainFormOnTaskBar False (as the
//   programs leave it) the main form's SC_MINIMIZE goes to the application window,
//   which minimises itself and hides the visible forms with
//   SetWindowPos(..., SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
//   SWP_HIDEWINDOW) = $97 while their Visible stays True; Restore shows them again.
// - Showing: CM_SHOWINGCHANGED's default handling fires OnShow and then shows the
//   window (ShowWindow with the WindowState's command) and activates it, so a
//   component that replaced the form's WindowProc acts before the window appears.
//   WM_SIZE sets WindowState only while the window is visible: the sizes a hidden
//   window reports (its creation, a frame recalculation) never change the state the
//   form is to show in.
// - ShowModal disables the other visible forms, loops on Application->HandleMessage
//   until ModalResult is set (or the application terminates: mrCancel), then asks
//   CloseQuery and OnClose; caNone keeps the loop going. An exception from OnClose
//   goes to HandleException, ModalResult returns to 0 and the dialog closes the next
//   time ModalResult is set. The window active before the dialog is activated again
//   after it (its focused control gets the keys back), unless the activation moved
//   elsewhere while the dialog ran.
// - Release posts CM_RELEASE to the form; its handler frees the form, so a form can
//   release itself from inside its own handlers.
// - Application and Screen exist between StartUp() and ShutDown() (no static
//   initializer creates them). Forms and data modules register with Screen; together
//   they are the global name table (FindGlobalComponent, FindComponentByPath).
// - Edition: selected once, before StartUp; without a selection ZumList (the first
//   program). ShutDown ends the run and forgets the selection.
#pragma once

#include "platform/vcl/Controls.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vcl {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// Orientation of a scroll bar.
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TMonitor;

// ---------------------------------------------------------------------------
// TCustomForm / TForm

class TCustomForm : public TCustomControl {
public:
    // CreateNew: an empty, hidden form.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    // Announces the form (TComponent::AfterConstruction), then fires OnCreate (once).
    void AfterConstruction() override;

    void Dispatch(TMessage& Message) override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value);
    uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(uint8_t Value);
    bool KeyPreview = false;
    TFormState FormState() const { return FFormState; }

    TWinControl* ActiveControl() const { return FActiveControl; }
    // Raises EInvalidOperation "Cannot focus a disabled or invisible window".
    void SetActiveControl(TWinControl* Control);
    bool Active() const { return FActive; }
    TMonitor* Monitor();

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }

    void Show();
    // Raises EInvalidOperation "Cannot make a visible window modal".
    int ShowModal();
    void Close();
    virtual bool CloseQuery();
    void Release();
    void SetFocus() override;
    bool CanFocus() override;
    void FocusControl(TWinControl* Control);
    // Moves the form's focus record to Control, sending CM_EXIT / CM_ENTER on the way
    // and broadcasting CM_FOCUSCHANGED. False when the move was interrupted.
    bool SetFocusedControl(TWinControl* Control);
    // Forgets Control (and what it contains) as active or focused control.
    void DefocusControl(TWinControl* Control, bool Removing);
    TWinControl* FocusedControl() const { return FFocusedControl; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;

protected:
    void ControlTeardown() override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Paint() override;
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();
    void SetWindowFocus();
    void SetActive(bool Value);

    void WMClose(TMessage& Message);
    void WMSysCommand(TMessage& Message);
    void WMActivate(TMessage& Message);
    void WMGetMinMaxInfo(TMessage& Message);
    void CMShowingChanged(TMessage& Message);
    void CMRelease(TMessage& Message);
    void CMDialogKey(TMessage& Message);

private:
    void CloseModal();
    void ApplyPosition();

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = {biSystemMenu, biMinimize, biMaximize};
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    TPosition FPosition = poDesigned;
    bool FAlphaBlend = false;
    uint8_t FAlphaBlendValue = 255;
    TFormState FFormState;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    int FFocusCount = 0;
    bool FActive = false;
    // The window that was active when this form took the activation: hidden while
    // active, the form gives the activation back to it (a picker to its chat window).
    HWND FActivatedFrom = nullptr;
    bool FCreated = false;
    bool FDestroyed = false;
    TModalResult FModalResult = mrNone;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// Constructs a form (or data module) of class T and fires its OnCreate.
template <class T>
T* CreateForm(TComponent* AOwner)
{
    return CreateComponent<T>(AOwner);
}

// ---------------------------------------------------------------------------
// TDataModule

class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* AOwner);
    ~TDataModule() override;
    void BeforeDestruction() override;
    // Announces the module (TComponent::AfterConstruction), then fires OnCreate (once).
    void AfterConstruction() override;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

private:
    bool FCreated = false;
    bool FDestroyed = false;
};

// ---------------------------------------------------------------------------
// TMonitor, TScreen

class TMonitor : public TObject {
public:
    TMonitor(win::HMONITOR Handle, int Num) : FHandle(Handle), FMonitorNum(Num) {}
    win::HMONITOR Handle() const { return FHandle; }
    int MonitorNum() const { return FMonitorNum; }
    bool Primary() const;
    rtl::TRect BoundsRect() const;
    rtl::TRect WorkareaRect() const;
    int Left() const { return BoundsRect().Left; }
    int Top() const { return BoundsRect().Top; }
    int Width() const { return BoundsRect().Width(); }
    int Height() const { return BoundsRect().Height(); }

private:
    friend class TScreen;
    win::HMONITOR FHandle;
    int FMonitorNum;
};

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int Index) const;
    int CustomFormCount() const { return FormCount(); }
    TCustomForm* CustomForms(int Index) const { return Forms(Index); }
    int DataModuleCount() const { return static_cast<int>(FDataModules.size()); }
    TDataModule* DataModules(int Index) const;

    TCustomForm* ActiveForm() const { return FActiveForm; }
    TCustomForm* ActiveCustomForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    TCustomForm* FocusedForm() const { return FFocusedForm; }

    // The primary monitor's size.
    int Width();
    int Height();
    int MonitorCount();
    TMonitor* Monitors(int Index);
    TMonitor* PrimaryMonitor();
    TMonitor* MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default = mdNearest);
    TMonitor* MonitorFromPoint(const rtl::TPoint& Point, TMonitorDefaultTo Default = mdNearest);
    // The primary monitor's work area.
    rtl::TRect WorkAreaRect();
    int WorkAreaWidth() { return WorkAreaRect().Width(); }
    int WorkAreaHeight() { return WorkAreaRect().Height(); }
    rtl::TRect DesktopRect();

    // The cursor handle for a cursor number (the arrow for unknown numbers).
    win::HCURSOR Cursors(int Index);
    void SetCursors(int Index, win::HCURSOR Handle);
    // A cursor for the whole application (crDefault: each control's own).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    TFont* MenuFont() const { return FMenuFont.get(); }
    TFont* HintFont() const { return FHintFont.get(); }
    TFont* IconFont() const { return FIconFont.get(); }
    int PixelsPerInch = 96;

    TNotifyEvent OnActiveFormChange;
    TNotifyEvent OnActiveControlChange;

private:
    friend class TCustomForm;
    friend class TDataModule;
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void AddDataModule(TDataModule* Module);
    void RemoveDataModule(TDataModule* Module);
    void SetActiveForm(TCustomForm* Form);
    void SetFocusedControl(TCustomForm* Form, TWinControl* Control);
    void UpdateMonitors();

    std::vector<TCustomForm*> FForms;
    std::vector<TDataModule*> FDataModules;
    std::vector<std::unique_ptr<TMonitor>> FMonitors;
    std::map<int, win::HCURSOR> FCursors;
    TCustomForm* FActiveForm = nullptr;
    TCustomForm* FFocusedForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCursor FCursor = crDefault;
    std::unique_ptr<TFont> FMenuFont;
    std::unique_ptr<TFont> FHintFont;
    std::unique_ptr<TFont> FIconFont;
};

// ---------------------------------------------------------------------------
// TApplication

using TWindowHook = TMethodPointer<bool(TMessage&)>;
using TMessageEvent = std::function<void(win::MSG& Msg, bool& Handled)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;
    void BeforeDestruction() override;

    void Initialize();
    // Constructs a form or data module owned by the application, fires its OnCreate
    // and makes the first form the main form.
    template <class T>
    void CreateForm(T*& Reference)
    {
        Reference = nullptr;
        T* instance = new T(this);
        try {
            instance->AfterConstruction();
        } catch (...) {
            instance->Free();
            throw;
        }
        Reference = instance;
        FormCreated(instance);
    }
    // Shows the main form and runs the message loop until Terminate.
    void Run();
    // Dispatches everything waiting now, then returns. Safe inside handlers.
    void ProcessMessages();
    // One message, or idles until one arrives.
    void HandleMessage();
    // Takes and dispatches one message (the key pipeline and OnMessage first);
    // false when none was waiting.
    bool ProcessMessage(win::MSG& Msg);
    void Terminate();
    bool Terminated() const { return FTerminate; }

    // Hands the exception being handled to OnException, or shows its message.
    // Call from inside a catch block. EAbort is silent. Raises nothing itself: when
    // OnException or ShowException fails, both messages go to stderr instead.
    void HandleException(TObject* Sender);
    void ShowException(const std::exception& E);
    // Through the dialog presenter (see Dialogs.h).
    int MessageBox(const String& Text, const String& Caption, UINT Flags = 0);

    // The hidden application window.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HookMainWindow(TWindowHook Hook);
    void UnhookMainWindow(TWindowHook Hook);
    // Minimize makes the application window an icon and hides every shown form with it
    // (their Visible stays); Restore shows them again. A restore that runs while the
    // forms are being hidden (one pending when a form's handler lets messages run)
    // stands: the forms hidden so far come back and the minimise ends there.
    void Minimize();
    void Restore();

    TCustomForm* MainForm() const { return FMainForm; }
    bool MainFormOnTaskBar = false;
    bool ShowMainForm = true;
    String Title() const { return FTitle; }
    void SetTitle(const String& Value);
    win::HICON Icon() const { return FIcon; }
    void SetIcon(win::HICON Value);
    String ExeName() const;
    bool Active() const { return FActive; }

    TMessageEvent OnMessage;
    TExceptionEvent OnException;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    TNotifyEvent OnIdle;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Report(TObject* Sender, const std::exception& E);
    void FormCreated(TComponent* Instance);
    void WndProc(TMessage& Message);
    void DestroyHandle();

    HWND FHandle = nullptr;
    win::WNDPROC FObjectInstance = nullptr;
    std::vector<TWindowHook> FWindowHooks;
    std::vector<HWND> FHiddenForms;
    TCustomForm* FMainForm = nullptr;
    String FTitle;
    win::HICON FIcon = nullptr;
    bool FTerminate = false;
    bool FActive = true;
    bool FTornDown = false;
};

extern TApplication* Application;
extern TScreen* Screen;

// The form or data module with that name (case-insensitive), null for none.
TComponent* FindGlobalComponent(const String& Name);
// "Form.Component" (more levels allowed): a component of a registered form or data module.
TComponent* FindComponentByPath(const String& Path);

// ---------------------------------------------------------------------------
// What a modal wait shares (ShowModal, a chooser of another program, message boxes)

// A window that can take the activation: one that exists, shows and is enabled.
bool CanTakeActivation(HWND Window);

// Disables every visible, enabled form but Except while it lives, so that they wait
// for a modal dialog; enables them again (those still there) at its end or at Restore.
class TDisabledTaskWindows {
public:
    explicit TDisabledTaskWindows(const TCustomForm* Except = nullptr);
    ~TDisabledTaskWindows() { Restore(); }
    TDisabledTaskWindows(const TDisabledTaskWindows&) = delete;
    TDisabledTaskWindows& operator=(const TDisabledTaskWindows&) = delete;
    void Restore();

private:
    std::vector<HWND> FDisabled;
};

// Puts Form's centre on Area's; with Work, then moves it inside Work as far as it
// fits (its left and top edges win when it is larger).
void CenterForm(TCustomForm* Form, const rtl::TRect& Area, const rtl::TRect* Work);

// ---------------------------------------------------------------------------
// Start-up, shut-down, edition

// The library is built once; each program selects its edition before StartUp and
// the members that differ branch on Edition(). Without a selection the edition is
// ZumList.
enum class TEdition { ZumList, KelSkinDemo, KelSearchDemo };
TEdition Edition();
// Once per run: raises EInvalidOperation when an edition was already selected or the
// program has started. ShutDown ends the run, so a process (a test) that starts again
// selects again.
void SelectEdition(TEdition Value);
bool EditionSelected();
// Back to no selection (ZumList), as ShutDown leaves it; raises EInvalidOperation
// while the program runs.
void ResetEdition();
String EditionName(TEdition Value);

using TUnitProc = std::function<void()>;
// Registers a unit's initialization and finalization (either may be empty). Units run
// in the order registered; a unit registered after StartUp initializes at once.
void RegisterUnit(const String& Name, TUnitProc Initialization, TUnitProc Finalization);
// Creates Application and Screen and runs the registered initializations in order.
// If one raises, the units already initialized are finalized in reverse and the
// error propagates.
void StartUp();
// Runs the finalizations in reverse order, frees Application (and the forms it owns)
// and Screen, and forgets the registrations (also when StartUp has not run or failed).
void ShutDown();
bool Started();

} // namespace vcl
