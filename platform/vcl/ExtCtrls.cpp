// TTimer; see ExtCtrls.h.
#include "platform/vcl/ExtCtrls.h"

namespace vcl {

using namespace win;

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    FWindowHandle = AllocateHWnd(TWndMethod(this, &TTimer::WndProc));
    UpdateTimer();
}

TTimer::~TTimer()
{
    BeforeDestruction();
    FEnabled = false;
    if (FWindowHandle) {
        KillTimer(FWindowHandle, 1);
        DeallocateHWnd(FWindowHandle);
    }
}

void TTimer::UpdateTimer()
{
    if (!FWindowHandle || !IsWindow(FWindowHandle)) return;
    KillTimer(FWindowHandle, 1);
    if (FEnabled && FInterval > 0 && !SetTimer(FWindowHandle, 1, FInterval, nullptr))
        throw EOutOfResources(u"Not enough timers available");
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned Value)
{
    if (Value == FInterval) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::Timer()
{
    if (FEnabled && OnTimer) OnTimer(this);
}

void TTimer::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_TIMER) {
        // The window procedure reports exceptions to the application.
        Timer();
        return;
    }
    DefaultWindowMessage(FWindowHandle, Message);
}

} // namespace vcl
