// The headless desktop: the default display and the one every test runs on.
//
// - Clock: virtual, starting at StartTime ms. It moves only when the message loop is
//   idle (WaitForInput), straight to the next due timer or scripted input, or when a
//   test moves it (Advance / SetNow). Waiting with nothing due and nothing scripted
//   throws EIdleDeadlock instead of hanging.
// - Input: scripted. Queue events at chosen times; events with equal times keep the
//   order they were queued in. The window system takes the due ones (PopInput) and
//   routes them; a MouseMove taken here also moves the virtual cursor.
// - Monitors: one 1280 x 800 monitor at (0, 0) whose work area leaves a 40-pixel task
//   bar at the bottom, unless a test sets others.
// - Screen: Capture() composes every visible top-level window bottom to top over
//   the desktop colour (Compose.h: regions, colour key, constant and per-pixel alpha)
//   into an opaque picture of the virtual screen. SavePng writes it.
// - It is the display every program and test starts on (CreateDefaultDisplay).
#pragma once

#include "platform/display/Display.h"

#include <deque>
#include <string>

namespace display {

class THeadlessDesktop : public TDisplay {
public:
    static constexpr uint64_t StartTime = 10000;
    static constexpr gr32::TColor32 DefaultDesktopColor = 0xFF3A6EA5;

    THeadlessDesktop();

    std::string Name() const override { return "headless"; }
    uint64_t Now() const override { return FNow; }
    void WaitForInput(std::optional<uint64_t> deadline) override;
    bool PopInput(TInputEvent& event) override;
    std::optional<uint64_t> NextInputTime() const override;
    std::vector<TMonitor> Monitors() const override { return FMonitors; }
    TPoint CursorPos() const override { return FCursor; }
    void SetCursorPos(TPoint pos) override { FCursor = pos; }

    // Moves the clock forward by ms (no message is processed).
    void Advance(uint64_t ms) { FNow += ms; }
    // Sets the clock; it never goes backward (EArgumentException).
    void SetNow(uint64_t now);

    // Queues one scripted event at its Time (which may lie in the past: then it is due
    // at once). Events stay ordered by time, ties in queuing order.
    void QueueInput(const TInputEvent& event);
    void ClearInput() { FInput.clear(); }
    size_t PendingInputCount() const { return FInput.size(); }

    // Replaces the monitors (primary first). Each needs a non-empty rectangle and a
    // work area inside it; a bad list raises EArgumentException and changes nothing.
    void SetMonitors(const std::vector<TMonitor>& monitors);
    static TMonitor DefaultMonitor();

    gr32::TColor32 DesktopColor() const override { return FDesktopColor; }
    void SetDesktopColor(gr32::TColor32 c) { FDesktopColor = c | 0xFF000000; }

    // The virtual screen composed now (its top-left is VirtualScreen's top-left).
    gr32::TBitmap32 Capture() const;
    // The part of the screen inside `area` (screen coordinates).
    gr32::TBitmap32 Capture(const TRect& area) const;
    // Writes Capture() as an RGB PNG file; EFCreateError when it cannot be written.
    void SavePng(const std::string& fileName) const;

private:
    uint64_t FNow = StartTime;
    std::deque<TInputEvent> FInput;
    std::vector<TMonitor> FMonitors;
    TPoint FCursor;
    gr32::TColor32 FDesktopColor = DefaultDesktopColor;
};

// The headless desktop when it is the active display, else nullptr.
THeadlessDesktop* CurrentHeadless();

} // namespace display
