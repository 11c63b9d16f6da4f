/*
 * A set of timers shares one hidden window, and each timer passes its own nonzero identifier to
 * SetTimer on that window. The first timer creates the shared handler. Each constructor adds to
 * RefCount, each destructor takes from it, and the handler is freed when the count reaches zero or
 * at unit finalization. WndProc looks each WM_TIMER up by identifier. It calls the handler only
 * for a timer that is registered and armed.
 */
#include "core/uSimpleTimer.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/UtilWindow.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;

TSimpleTimerHandler* SharedTimerHandler = nullptr;

namespace {

uint32_t NextTimerId = 0;

uint32_t NewTimerId()
{
    // 0 is no identifier; a wrapped counter skips it.
    if (++NextTimerId == 0) ++NextTimerId;
    return NextTimerId;
}

void AcquireSharedTimerHandler(TSimpleTimer* Timer)
{
    if (!SharedTimerHandler) SharedTimerHandler = new TSimpleTimerHandler();
    SharedTimerHandler->AddTimer(Timer);
}

void ReleaseSharedTimerHandler(TSimpleTimer* Timer)
{
    if (!SharedTimerHandler) return;
    SharedTimerHandler->RemoveTimer(Timer);
    // The last timer to leave frees the window and the handler.
    if (SharedTimerHandler->RefCount == 0) {
        delete SharedTimerHandler;
        SharedTimerHandler = nullptr;
    }
}

} // namespace

// ---- TSimpleTimerHandler ---------------------------------------------------------------

TSimpleTimerHandler::TSimpleTimerHandler()
{
    FWindowHandle = vcl::AllocateHWnd(vcl::TWndMethod(this, &TSimpleTimerHandler::WndProc));
}

TSimpleTimerHandler::~TSimpleTimerHandler()
{
    vcl::DeallocateHWnd(FWindowHandle);
}

void TSimpleTimerHandler::AddTimer(TSimpleTimer* Timer)
{
    ++RefCount;
    // RefCount counts even a nil timer; only a non-nil one is registered.
    if (Timer) FTimers[Timer->FId] = Timer;
}

void TSimpleTimerHandler::RemoveTimer(TSimpleTimer* Timer)
{
    if (RefCount > 0) --RefCount;
    if (Timer) FTimers.erase(Timer->FId);
}

HWND TSimpleTimerHandler::WindowHandle()
{
    // A window destroyed by someone else is allocated again. Its timers then have to be armed
    // again.
    if (!FWindowHandle || !IsWindow(FWindowHandle))
        FWindowHandle = vcl::AllocateHWnd(vcl::TWndMethod(this, &TSimpleTimerHandler::WndProc));
    return FWindowHandle;
}

void TSimpleTimerHandler::WndProc(vcl::TMessage& Message)
{
    if (Message.Msg != WM_TIMER) {
        vcl::DefaultWindowMessage(FWindowHandle, Message);
        return;
    }
    // A WParam wider than 32 bits cannot be an identifier and is treated as unknown.
    const auto it = Message.WParam <= UINT32_MAX ? FTimers.find(static_cast<uint32_t>(Message.WParam)) : FTimers.end();
    // A tick of a timer that is gone or no longer runs was waiting from before.
    if (it == FTimers.end() || !it->second->FArmed) return;
    TSimpleTimer* timer = it->second;
    // Disarming before the call lets the handler re-enable the timer.
    if (timer->AutoDisable) timer->DisarmTimer(true);
    // A copy: the handler may free the timer (and with it the stored function).
    const vcl::TNotifyEvent handler = timer->FOnTimer;
    if (handler) handler(timer);
}

// ---- TSimpleTimer --------------------------------------------------------------------

TSimpleTimer::TSimpleTimer()
{
    SetUp(1000, nullptr);
}

TSimpleTimer::TSimpleTimer(uint32_t AInterval, vcl::TNotifyEvent AOnTimer)
{
    SetUp(AInterval, std::move(AOnTimer));
    FTag = 0;
}

void TSimpleTimer::SetUp(uint32_t AInterval, vcl::TNotifyEvent AOnTimer)
{
    FId = NewTimerId();
    AutoDisable = false;
    FEnabled = false;
    FInterval = AInterval;
    SetOnTimer(std::move(AOnTimer));
    AcquireSharedTimerHandler(this);
}

TSimpleTimer::~TSimpleTimer()
{
    if (FEnabled) DisarmTimer(true);
    ReleaseSharedTimerHandler(this);
}

bool TSimpleTimer::ArmTimer()
{
    if (FInterval == 0) return false;
    // An enabled timer is disarmed first, so ActiveCount is not counted twice.
    if (FEnabled) DisarmTimer(true);
    if (!SharedTimerHandler) return false;
    const bool ok = SetTimer(SharedTimerHandler->WindowHandle(), FId, FInterval, nullptr) != 0;
    if (ok) {
        FEnabled = true;
        FArmed = true;
        ++SharedTimerHandler->ActiveCount;
    }
    return ok;
}

bool TSimpleTimer::DisarmTimer(bool Disable)
{
    // With Disable false the timer stays enabled while not ticking. Example: SetInterval(0) stops
    // it, and a later SetInterval(500) arms it again.
    if (Disable) FEnabled = false;
    FArmed = false;
    if (!SharedTimerHandler) return false;
    const bool ok = KillTimer(SharedTimerHandler->WindowHandle(), FId) != 0;
    // ActiveCount never goes below zero.
    if (ok && SharedTimerHandler->ActiveCount > 0) --SharedTimerHandler->ActiveCount;
    return ok;
}

void TSimpleTimer::SetEnabled(bool Value)
{
    if (Value)
        ArmTimer();
    else
        DisarmTimer(true);
}

void TSimpleTimer::SetInterval(uint32_t Value)
{
    if (Value == FInterval) return;
    FInterval = Value;
    if (!FEnabled) return;
    if (Value != 0)
        ArmTimer();
    else
        DisarmTimer(false);
}

void TSimpleTimer::SetOnTimer(vcl::TNotifyEvent Value)
{
    FOnTimer = std::move(Value);
    if (!FOnTimer && FEnabled) DisarmTimer(false);
}

void FinalizeSimpleTimer()
{
    delete SharedTimerHandler;
    SharedTimerHandler = nullptr;
}

void RegisterSimpleTimerUnit()
{
    vcl::RegisterUnit(u"uSimpleTimer", nullptr, FinalizeSimpleTimer);
}

} // namespace kelskin
