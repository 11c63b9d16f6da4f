// TTimer: a component that fires OnTimer every Interval milliseconds while Enabled.
//
// The timer has its own hidden window (AllocateHWnd) and a window-system timer on it,
// so its ticks come from the message loop on the window system's clock (virtual on the
// headless desktop). The window timer runs while Enabled and Interval > 0, whether or
// not OnTimer is assigned yet; a tick without OnTimer does nothing. Setting Enabled to
// its current value does nothing; changing Interval while enabled restarts the period
// from now. An exception from OnTimer goes to the application's HandleException.
#pragma once

#include "platform/vcl/Classes.h"
#include "platform/vcl/UtilWindow.h"

namespace vcl {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    HWND Handle() const { return FWindowHandle; }
    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    void WndProc(TMessage& Message);
    HWND FWindowHandle = nullptr;
    unsigned FInterval = 1000;
    bool FEnabled = true;
};

} // namespace vcl
