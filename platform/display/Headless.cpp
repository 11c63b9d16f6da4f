/*
 * Implements the headless desktop on a virtual clock FNow and a deque of scripted events kept
 * sorted by time. WaitForInput moves the clock forward to the earlier of the deadline and the
 * first queued event. PopInput then hands out only events whose time is not after FNow. Monitors
 * are checked before they replace the list. Captures compose the layers over the desktop colour.
 */
#include "platform/display/Headless.h"

#include "platform/base/SysUtils.h"
#include "platform/codecs/Codecs.h"
#include "platform/display/Compose.h"

#include <algorithm>

namespace display {

THeadlessDesktop::THeadlessDesktop() : FMonitors{DefaultMonitor()} {}

TMonitor THeadlessDesktop::DefaultMonitor()
{
    // The work area is 760 pixels tall inside an 800-pixel monitor, which leaves the 40-pixel task
    // bar strip at the bottom.
    return {rtl::Rect(0, 0, 1280, 800), rtl::Rect(0, 0, 1280, 760)};
}

void THeadlessDesktop::SetNow(uint64_t now)
{
    // Setting the same time is accepted; an earlier one throws and leaves FNow as it was.
    if (now < FNow) throw rtl::EArgumentException("The virtual clock cannot go backward");
    FNow = now;
}

void THeadlessDesktop::WaitForInput(std::optional<uint64_t> deadline)
{
    // A pending wake ends the wait without moving the clock.
    if (TakeWake()) return;
    std::optional<uint64_t> next = NextInputTime();
    // Example: deadline 10500 and next input at 10200 keeps 10200; a deadline of 10100 replaces
    // it.
    if (deadline && (!next || *deadline < *next)) next = deadline;
    if (!next) {
        throw EIdleDeadlock(
            "The message loop waits with no timer due and no scripted input left; on the "
            "headless desktop it would wait forever (script the input the loop needs)");
    }
    // A target already in the past, such as input queued at an earlier time, leaves the clock
    // where it is, since it never runs backward.
    if (*next > FNow) FNow = *next;
}

bool THeadlessDesktop::PopInput(TInputEvent& event)
{
    // The front is the earliest event because QueueInput keeps the deque sorted.
    if (FInput.empty() || FInput.front().Time > FNow) return false;
    event = FInput.front();
    FInput.pop_front();
    // Button events that carry HasPos move the cursor too; others leave it where it was.
    if (event.Kind == TInputKind::MouseMove || event.HasPos) FCursor = event.Pos;
    return true;
}

std::optional<uint64_t> THeadlessDesktop::NextInputTime() const
{
    if (FInput.empty()) return std::nullopt;
    return FInput.front().Time;
}

void THeadlessDesktop::QueueInput(const TInputEvent& event)
{
    // upper_bound inserts after every event with an equal time, so two events queued at 10000 come
    // out in the order they were queued.
    auto pos = std::upper_bound(FInput.begin(), FInput.end(), event.Time,
                                [](uint64_t t, const TInputEvent& e) { return t < e.Time; });
    FInput.insert(pos, event);
}

void THeadlessDesktop::SetMonitors(const std::vector<TMonitor>& monitors)
{
    if (monitors.empty()) throw rtl::EArgumentException("A desktop needs at least one monitor");
    for (const auto& m : monitors) {
        TRect inside;
        // The work area lies inside the monitor exactly when its intersection with the monitor
        // equals itself. Every entry is checked before FMonitors is assigned, so a bad list
        // changes nothing.
        if (rtl::IsRectEmpty(m.Monitor) || rtl::IsRectEmpty(m.Work) ||
            !rtl::IntersectRect(inside, m.Monitor, m.Work) || !(inside == m.Work)) {
            throw rtl::EArgumentException(
                "A monitor needs a non-empty rectangle and a work area inside it");
        }
    }
    FMonitors = monitors;
}

gr32::TBitmap32 THeadlessDesktop::Capture() const
{
    return Capture(VirtualScreen(FMonitors));
}

gr32::TBitmap32 THeadlessDesktop::Capture(const TRect& area) const
{
    return ComposeLayers(area, FDesktopColor);
}

void THeadlessDesktop::SavePng(const std::string& fileName) const
{
    codecs::WriteFileBytes(fileName, codecs::EncodePng(Capture(), 6, false));
}

THeadlessDesktop* CurrentHeadless()
{
    // Current() installs a headless desktop when no display exists yet, so this is null only when
    // another kind of display was installed.
    return dynamic_cast<THeadlessDesktop*>(&Current());
}

std::unique_ptr<TDisplay> CreateDefaultDisplay()
{
    return std::make_unique<THeadlessDesktop>();
}

} // namespace display
