#include "form/uKelLikeMenuDlg.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

namespace kelskin {

TKelLikeMenuDlg::TKelLikeMenuDlg(vcl::TComponent* AOwner) : vcl::TComponent(AOwner)
{
    FOwnerForm = dynamic_cast<vcl::TForm*>(AOwner);
    FOutsideCapture = std::make_unique<vcl::TTimer>(nullptr);
    FOutsideCapture->SetEnabled(false);
    FOutsideCapture->SetInterval(20);
    FOutsideCapture->OnTimer = [this](vcl::TObject* Sender) { OutsideCaptureTimer(Sender); };
    FDoStop = std::make_unique<vcl::TTimer>(nullptr);
    FDoStop->SetEnabled(false);
    FDoStop->SetInterval(200);
    FDoStop->OnTimer = [this](vcl::TObject* Sender) { DoStopTimer(Sender); };
}

TKelLikeMenuDlg::~TKelLikeMenuDlg()
{
    // A capture left behind would send every mouse message of the program to the window.
    if (FCaptured) {
        FCaptured = false;
        ReleaseOwnCapture();
    }
    if (FDestWin) {
        RestoreWindowProc();
        FDestWin->RemoveFreeNotification(this);
        FDestWin = nullptr;
    }
    FOutsideCapture.reset();
    FDoStop.reset();
}

void TKelLikeMenuDlg::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    vcl::TComponent::Notification(AComponent, Operation);
    if (Operation != vcl::opRemove || !FDestWin || AComponent != static_cast<vcl::TComponent*>(FDestWin)) return;
    // The window is going: its procedure dies with it, nothing is written back.
    FDestWin = nullptr;
    FOldWindowProc = nullptr;
    FCaptured = false;
    FStop = true;
    FOutsideCapture->SetEnabled(false);
    FDoStop->SetEnabled(false);
}

void TKelLikeMenuDlg::RestoreWindowProc()
{
    if (FDestWin && FOldWindowProc) FDestWin->WindowProc = FOldWindowProc;
}

win::HWND TKelLikeMenuDlg::DestHandle() const
{
    return FDestWin && FDestWin->HandleAllocated() ? FDestWin->Handle() : nullptr;
}

void TKelLikeMenuDlg::ReleaseOwnCapture()
{
    const win::HWND h = DestHandle();
    if (h && win::GetCapture() == h) win::ReleaseCapture();
}

void TKelLikeMenuDlg::Capture(vcl::TWinControl* DestWin)
{
    if (!DestWin) return;
    if (FCaptured) {
        FCaptured = false;
        ReleaseOwnCapture();
    }
    if (FDestWin) RestoreWindowProc();
    vcl::SetComponentReference(this, FDestWin, DestWin);
    // A window that behaves like a menu never takes a real display's keyboard: its
    // keys come through the window it dropped from.
    if (!DestWin->Parent()) win::SetWindowDropDown(DestWin->Handle(), true);
    FOldWindowProc = DestWin->WindowProc;
    DestWin->WindowProc = vcl::TWndMethod(this, &TKelLikeMenuDlg::WndProc);
    FOutsideCapture->SetEnabled(true);
    FCaptured = false;
    FStop = false;
}

void TKelLikeMenuDlg::Stop()
{
    FStop = true;
    FOutsideCapture->SetEnabled(false);
    ReleaseOwnCapture();
    FCaptured = false;
    if (FOnMouseClickOutside) {
        // The handler may free this dialog, and with it the event it runs from.
        const vcl::TNotifyEvent handler = FOnMouseClickOutside;
        handler(this);
    }
}

bool TKelLikeMenuDlg::CursorInside()
{
    if (!FDestWin) return false;
    win::POINT pt{};
    win::GetCursorPos(&pt);
    return rtl::PtInRect(FDestWin->ClientRect(), FDestWin->ScreenToClient(pt));
}

bool TKelLikeMenuDlg::MouseIn()
{
    return CursorInside();
}

void TKelLikeMenuDlg::OutsideCaptureTimer(vcl::TObject*)
{
    const win::HWND h = DestHandle();
    if (FStop || !h) return;
    if (CursorInside()) {
        if (FCaptured) {
            FCaptured = false;
            ReleaseOwnCapture();
        }
    } else if (!FCaptured) {
        const win::HWND holder = win::GetCapture();
        if (holder && holder != h) return; // someone's drag: wait for its release
        FCaptured = true;
        if (!holder) win::SetCapture(h);
    }
}

void TKelLikeMenuDlg::DoStopTimer(vcl::TObject*)
{
    FDoStop->SetEnabled(false);
    Stop();
}

void TKelLikeMenuDlg::WndProc(win::TMessage& Message)
{
    // Stop runs the program's handler, which may free this dialog or arm it on
    // another window: the message goes on to the procedure saved for this window.
    const vcl::TWndMethod old = FOldWindowProc;
    switch (Message.Msg) {
    case win::WM_CANCELMODE:
        // A modal window comes up (the window is being disabled): the drop-down goes,
        // as a menu does, and neither keeps the mouse nor covers the box.
        if (!FStop) Stop();
        break;
    case win::WM_CAPTURECHANGED:
        // The capture the watch holds was taken (the window hidden with its minimised
        // form, a grab of another program's): the press outside would never come.
        if (FCaptured && !FStop) Stop();
        break;
    case win::WM_NCACTIVATE:
        // Going inactive: the window system's WM_CANCELMODE follows once the activation
        // has left (above), wherever the cursor is. Stopping now would close the window
        // while it is still the active one, and hand the activation back to the form.
        if (!Message.WParam) break;
        [[fallthrough]];
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
        if (CursorInside())
            FOutsideCapture->SetEnabled(true);
        else if (!FStop)
            Stop();
        else
            FDoStop->SetEnabled(true);
        break;
    case win::WM_MOUSEMOVE:
        FOutsideCapture->SetEnabled(true);
        break;
    default:
        break;
    }
    if (old) old(Message);
}

} // namespace kelskin
