// Light timers: TSimpleTimer is a plain object, not a component, for the controls'
// small periodic jobs (caret blink, tip auto-hide, auto-repeat, scrolling). Every
// timer is a window timer of one hidden window owned by the process-wide
// TSimpleTimerHandler, which lives while at least one timer object lives.
//
// States: Stopped (not enabled), Running (enabled, window timer set) and Silent
// (enabled but no window timer: after Interval 0 or after the handler was cleared).
//
// Decisions:
// - Timer identifiers come from a counter, never from the object's address, and the
//   hidden window's procedure looks a WM_TIMER's identifier up among the live, running
//   timers: a tick of a timer that was stopped, silenced or freed since (one already
//   waiting in the queue included) is dropped, and an unknown identifier is ignored.
// - The shared window is made again when it was destroyed under the handler (the
//   window system was reset while timers lived).
// - An OnTimer handler may free its own timer or others: the procedure reads nothing
//   of the timer after calling it.
#pragma once

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <map>

namespace kelskin {

class TSimpleTimer;

class TSimpleTimerHandler : public vcl::TObject {
public:
    TSimpleTimerHandler();
    ~TSimpleTimerHandler() override;
    // Counts a live timer object (and lists it for the window procedure).
    void AddTimer(TSimpleTimer* Timer);
    // Forgets it; the count never drops below 0.
    void RemoveTimer(TSimpleTimer* Timer);
    // The hidden window, made again when it no longer exists.
    win::HWND WindowHandle();

    uint32_t RefCount = 0;
    uint32_t ActiveCount = 0;

private:
    void WndProc(vcl::TMessage& Message);
    win::HWND FWindowHandle = nullptr;
    std::map<uint32_t, TSimpleTimer*> FTimers;
};

// Null while no timer object exists.
extern TSimpleTimerHandler* SharedTimerHandler;

class TSimpleTimer : public vcl::TObject {
public:
    // Interval 1000, no handler, stopped.
    TSimpleTimer();
    // CreateEx: the given interval and handler, stopped, Tag 0.
    TSimpleTimer(uint32_t AInterval, vcl::TNotifyEvent AOnTimer);
    ~TSimpleTimer() override;
    TSimpleTimer(const TSimpleTimer&) = delete;
    TSimpleTimer& operator=(const TSimpleTimer&) = delete;

    bool Enabled() const { return FEnabled; }
    // True starts (nothing with Interval 0); False stops.
    void SetEnabled(bool Value);
    uint32_t Interval() const { return FInterval; }
    // While enabled: a new non-zero value restarts, 0 silences.
    void SetInterval(uint32_t Value);
    bool AutoDisable = false;
    uint32_t TimerId() const { return FId; }
    const vcl::TNotifyEvent& OnTimer() const { return FOnTimer; }
    // Clearing the handler silences a running timer; assigning one does not restart it.
    void SetOnTimer(vcl::TNotifyEvent Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // Starts (restarting a running timer); false for Interval 0 or when the window
    // timer could not be set.
    bool ArmTimer();
    // Stops the window timer; with Disable also clears Enabled. True when one was running.
    bool DisarmTimer(bool Disable);
    // A window timer of this object runs now.
    bool Running() const { return FArmed; }

private:
    friend class TSimpleTimerHandler;
    void SetUp(uint32_t AInterval, vcl::TNotifyEvent AOnTimer);

    uint32_t FId = 0;
    bool FEnabled = false;
    uint32_t FInterval = 1000;
    vcl::TNotifyEvent FOnTimer;
    int FTag = 0;
    bool FArmed = false;
};

// Module finalization: frees the shared handler if one is still there.
void FinalizeSimpleTimer();
// Registers the unit "uSimpleTimer".
void RegisterSimpleTimerUnit();

} // namespace kelskin
