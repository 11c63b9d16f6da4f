#include "OpenboxServer.h"

#include "XProperty.h"
#include "XvfbServer.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace x11test {

namespace {

using Clock = std::chrono::steady_clock;

// True while a window manager says it manages the screen: the root's
// _NET_SUPPORTING_WM_CHECK names a window that still exists.
bool WmManages(Display* d)
{
    const std::vector<long> check = LongProperty(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK");
    if (check.size() != 1) return false;
    XWindowAttributes attrs;
    auto* old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool managed = XGetWindowAttributes(d, static_cast<Window>(check[0]), &attrs) != 0;
    XSync(d, False);
    XSetErrorHandler(old);
    return managed;
}

bool WaitFor(const std::string& display, bool managed, int ms)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    bool reached = false;
    while (!(reached = WmManages(d) == managed) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    XCloseDisplay(d);
    return reached;
}

// openbox says it manages the screen a while before it handles requests, and a map
// request that comes in that while is lost: a probe window it has framed (WM_STATE
// set) shows that it handles them. A probe that stays unframed is replaced.
bool HandlesRequests(const std::string& display, int ms)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    bool framed = false;
    while (!framed && Clock::now() < deadline) {
        const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(d, probe);
        XSync(d, False);
        const auto retry = Clock::now() + std::chrono::milliseconds(250);
        while (!(framed = WmState(d, probe) >= 0) && Clock::now() < retry)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        XDestroyWindow(d, probe);
        XSync(d, False);
    }
    XCloseDisplay(d);
    return framed;
}

// The bindings of a mouse context taken out, its element left empty; false when the
// configuration has no such context.
bool EmptyContext(std::string& rc, const std::string& name)
{
    const std::string open = "<context name=\"" + name + "\">";
    const size_t at = rc.find(open);
    const size_t end = at == std::string::npos ? at : rc.find("</context>", at);
    if (end == std::string::npos) return false;
    rc.replace(at, end - at, open);
    return true;
}

// The default configuration with one desktop and the root window's menus and the
// windows' click bindings taken out (see the header); empty when the default file is
// not where Debian puts it or does not read as expected.
std::string QuietConfiguration()
{
    std::ifstream in("/etc/xdg/openbox/rc.xml");
    std::stringstream all;
    all << in.rdbuf();
    std::string rc = all.str();
    const size_t desktops = rc.find("<desktops>");
    const size_t number = desktops == std::string::npos ? desktops : rc.find("<number>", desktops);
    const size_t numberEnd = number == std::string::npos ? number : rc.find("</number>", number);
    if (numberEnd == std::string::npos) return {};
    rc.replace(number, numberEnd - number, "<number>1");
    if (!EmptyContext(rc, "Root") || !EmptyContext(rc, "Client")) return {};
    return rc;
}

} // namespace

long WmState(Display* d, Window w)
{
    const std::vector<long> state = LongProperty(d, w, "WM_STATE");
    return state.empty() ? -1 : state[0];
}

bool TOpenbox::Start(const std::string& display, std::string& reason, bool quiet)
{
    if (FPid > 0) return true;
    const std::string openbox = FindOnPath("openbox");
    if (openbox.empty()) {
        reason = "openbox is not installed (package openbox)";
        return false;
    }
    const char* tmp = std::getenv("TEST_TMPDIR");
    std::string made = (tmp && *tmp ? std::string(tmp) + "/" : std::string("/tmp/")) + "openbox-XXXXXX";
    if (!mkdtemp(made.data())) {
        reason = "no folder for openbox's home";
        return false;
    }
    FHome = made;
    FDisplay = display;
    std::string config;
    if (quiet) {
        const std::string rc = QuietConfiguration();
        if (rc.empty()) {
            reason = "openbox's default configuration (/etc/xdg/openbox/rc.xml) is not as expected";
            return false;
        }
        config = made + "/rc.xml";
        std::ofstream(config) << rc;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        reason = "fork failed";
        return false;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        setenv("DISPLAY", display.c_str(), 1);
        setenv("HOME", made.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (made + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (made + "/cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (made + "/data").c_str(), 1);
        unsetenv("SESSION_MANAGER");
        if (config.empty()) execl(openbox.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
        else execl(openbox.c_str(), "openbox", "--sm-disable", "--config-file", config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    FPid = pid;
    if (!WaitFor(display, true, 10000) || !HandlesRequests(display, 10000)) {
        Stop();
        reason = "openbox did not take the screen within 10 s";
        return false;
    }
    return true;
}

void TOpenbox::Stop()
{
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        bool ended = false;
        while (Clock::now() < deadline) {
            if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!ended) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        FPid = -1;
        WaitFor(FDisplay, false, 3000);
    }
    if (!FHome.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(FHome, ignored);
        FHome.clear();
    }
}

} // namespace x11test
