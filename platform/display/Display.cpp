/*
 * Keeps the display layer's process-wide state in function-local statics: the active display, the
 * layer source, the window-event handler, the program class and the wake pipe with its handler.
 * Current() creates the default display on first use, and the setters replace each piece of state
 * wholesale. EnumLayers and DispatchWindowEvent forward to whatever callback is registered and do
 * nothing when none is. For waking, SetWakeHandler makes the pipe once, RequestWake writes to it,
 * and TakeWake drains it and runs the handler on the loop's thread.
 */
#include "platform/display/Display.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <unistd.h>

namespace display {

namespace {

// Each static here is built on its first call, so code running during other files' static
// initialisation never reaches an unconstructed object.
std::unique_ptr<TDisplay>& ActiveDisplay()
{
    static std::unique_ptr<TDisplay> active;
    return active;
}

TLayerSource& LayerSource()
{
    static TLayerSource source;
    return source;
}

TWindowEventHandler& WindowEventHandler()
{
    static TWindowEventHandler handler;
    return handler;
}

} // namespace

TDisplay& Current()
{
    auto& active = ActiveDisplay();
    // After SetCurrent(nullptr) the pointer is empty again, so the next call builds a fresh
    // default display.
    if (!active) active = CreateDefaultDisplay();
    return *active;
}

void SetCurrent(std::unique_ptr<TDisplay> display)
{
    ActiveDisplay() = std::move(display);
}

void SetLayerSource(TLayerSource source)
{
    LayerSource() = std::move(source);
}

TLayerSource GetLayerSource()
{
    return LayerSource();
}

void EnumLayers(const TLayerVisitor& visitor)
{
    // An empty std::function would throw bad_function_call if called, so with no source registered
    // nothing is visited.
    if (LayerSource()) LayerSource()(visitor);
}

namespace {

std::string& ProgramClassName()
{
    static std::string name;
    return name;
}

} // namespace

void SetProgramClass(const std::string& Name)
{
    ProgramClassName() = Name;
}

const std::string& ProgramClass()
{
    return ProgramClassName();
}

void SetWindowEventHandler(TWindowEventHandler handler)
{
    WindowEventHandler() = std::move(handler);
}

void DispatchWindowEvent(const TWindowEvent& event)
{
    // A copy: the handler may replace itself while it runs.
    if (auto handler = WindowEventHandler()) handler(event);
}

uint64_t MonotonicMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TRect VirtualScreen(const std::vector<TMonitor>& monitors)
{
    // With an empty monitor list the default-constructed rectangle comes back unchanged.
    TRect r;
    for (const auto& m : monitors) rtl::UnionRect(r, r, m.Monitor);
    return r;
}

namespace {

int gWakePipe[2] = {-1, -1};

std::function<void()>& WakeHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

void SetWakeHandler(std::function<void()> handler)
{
    // The pipe is made only once. If pipe2 fails, both ends are set back to -1, so WakeFd stays -1
    // and RequestWake and TakeWake do nothing. Non-blocking mode keeps a write to a full pipe from
    // stalling a signal handler.
    if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;
    WakeHandler() = std::move(handler);
}

void RequestWake()
{
    // errno is saved and restored so the interrupted code's errno survives the write. A failed
    // write is ignored, since a full pipe already holds a pending wake.
    const int saved = errno;
    if (gWakePipe[1] >= 0) (void)!::write(gWakePipe[1], "w", 1);
    errno = saved;
}

int WakeFd()
{
    return gWakePipe[0];
}

bool TakeWake()
{
    if (gWakePipe[0] < 0) return false;
    char buf[64];
    bool woken = false;
    while (::read(gWakePipe[0], buf, sizeof buf) > 0) woken = true;
    if (woken && WakeHandler()) WakeHandler()();
    return woken;
}

} // namespace display
