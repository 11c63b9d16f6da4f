// Makes a window behave like a drop-down: once armed with Capture on a window, a press
// of the left or right button outside it (or the window's activation while the cursor
// is outside, or WM_CANCELMODE) stops the watch and fires OnMouseClickOutside, on which
// the program hides the window. While the cursor is outside, a 20 ms timer gives the
// mouse capture to the watched window, so the press outside reaches that window's
// procedure (which Capture subclassed) and never the window under the cursor; when
// the cursor comes back the capture is given up, so the window's controls get the
// mouse as usual.
//
// Decisions:
// - Capture(nullptr) does nothing. Stop without a watched window fires the event and
//   touches no window; timer ticks without one do nothing.
// - The watched window is held through a free notification. When it is freed first,
//   the dialog forgets it, stops both timers and writes nothing back, neither then
//   nor in its destructor. (A window destroys its handle before it tells the
//   components that watch it, so no message reaches the dialog after that.)
// - The capture is given up only when the watched window holds it: Stop (the delayed
//   one too) and the return of the cursor never cut another control's drag. The
//   timer takes the capture only while no window holds it, so a control of the
//   watched window dragged outside keeps its capture until its button is released.
// - A handler of OnMouseClickOutside may free the dialog (or arm it on another
//   window): the handler runs from a copy of the event, and the window procedure
//   passes the message on through the procedure it saved before calling Stop,
//   touching nothing of the dialog after it.
// - Capture marks a top-level window as a drop-down of the window system
//   (win::SetWindowDropDown): on a real display it is no window manager's window (no
//   task bar entry, never focused or moved) and never takes the keyboard focus, so a
//   window manager's focus change is not an activation change that ends the watch; a
//   press outside every window of the program reaches it even while the cursor rests
//   over it and the watch holds no capture. The mark stays for the window's life.
// - WM_CANCELMODE stops the watch wherever the cursor is. The window system sends it
//   when a modal window comes up (the watched window is being disabled: otherwise the
//   timer would take the capture back for a window behind a modal box, and the mouse
//   and the keys, which the toolkit gives the capture holder, would never reach the
//   box), and to every drop-down once the activation has moved to another window, of
//   the program or of another program. So a window that goes inactive stops its watch
//   on that word, not on WM_NCACTIVATE: hidden while it still is the active window, it
//   would hand the activation back to the form it dropped from, and the program would
//   take the keyboard back from where the user just put it.
// - A capture the watch holds and did not give up itself (WM_CAPTURECHANGED: the
//   window hidden along with its minimised form, a grab of another program's on a
//   real display, another window's SetCapture) stops the watch, as a menu closes
//   when it loses the mouse. Taking it back instead would leave a drop-down that the
//   user no longer sees over its form's place (minimised and back) or whose presses
//   another program holds; a drop-down is never left open and deaf.
// - A new Capture while this dialog holds the capture for the old window releases it
//   first, so the re-armed watch starts from a free mouse; so does the destructor, so
//   a freed dialog never leaves the program's mouse captured by the window.
#pragma once

#include "core/uKelSkinIntf.h"
#include "platform/vcl/Forms.h"

#include <memory>

namespace vcl {
class TTimer;
} // namespace vcl

namespace kelskin {

class TKelLikeMenuDlg : public vcl::TComponent {
public:
    explicit TKelLikeMenuDlg(vcl::TComponent* AOwner);
    ~TKelLikeMenuDlg() override;

    // Starts watching DestWin: subclasses its window procedure (once; a second
    // Capture of the same window re-arms the watch) and enables the 20 ms timer.
    void Capture(vcl::TWinControl* DestWin);
    // Ends the watch: the timer stops, the capture is given up, the event fires. The
    // window procedure stays subclassed.
    void Stop();
    // Whether the cursor lies in the watched window's client area (false without one).
    bool MouseIn();

    // The replacement window procedure of the watched window.
    virtual void WndProc(win::TMessage& Message);

    // ---- Published settings ---------------------------------------------------------
    TKelAboutInfo About() const { return FAboutInfo; }
    void SetAbout(TKelAboutInfo Value) { FAboutInfo = Value; }
    const vcl::TNotifyEvent& OnMouseClickOutside() const { return FOnMouseClickOutside; }
    void SetOnMouseClickOutside(vcl::TNotifyEvent Value) { FOnMouseClickOutside = std::move(Value); }

    // ---- State, for the programs and tests ------------------------------------------
    vcl::TForm* OwnerForm() const { return FOwnerForm; }
    vcl::TWinControl* DestWin() const { return FDestWin; }
    bool Captured() const { return FCaptured; }
    bool Stopped() const { return FStop; }

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    void OutsideCaptureTimer(vcl::TObject* Sender);
    void DoStopTimer(vcl::TObject* Sender);
    // The cursor against the watched window's client rectangle.
    bool CursorInside();
    // The watched window's handle when it has one, else nullptr.
    win::HWND DestHandle() const;
    // Gives the watched window its saved procedure back.
    void RestoreWindowProc();
    void ReleaseOwnCapture();

    vcl::TForm* FOwnerForm = nullptr;
    std::unique_ptr<vcl::TTimer> FOutsideCapture;
    std::unique_ptr<vcl::TTimer> FDoStop;
    vcl::TWinControl* FDestWin = nullptr;
    vcl::TNotifyEvent FOnMouseClickOutside;
    vcl::TWndMethod FOldWindowProc;
    bool FCaptured = false;
    bool FStop = true;
    TKelAboutInfo FAboutInfo = aiKelSkinComponent;
};

} // namespace kelskin
