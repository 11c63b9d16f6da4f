#include "ProgramChild.h"

#include "platform/xml/Xml.h"

#include "XProperty.h"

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

namespace fs = std::filesystem;

TProgramChild::TProgramChild(const std::string& exe) : FExe(exe)
{
    const char* tmp = std::getenv("TEST_TMPDIR");
    std::string made = (tmp && *tmp ? std::string(tmp) + "/" : std::string("/tmp/")) + "program-XXXXXX";
    if (!mkdtemp(made.data())) return;
    FFolder = made;
    for (const auto& entry : fs::directory_iterator(fs::path(exe).parent_path())) {
        if (!entry.is_directory() || entry.path().filename() == "CMakeFiles") continue;
        fs::copy(entry.path(), fs::path(FFolder) / entry.path().filename(), fs::copy_options::recursive);
    }
}

TProgramChild::~TProgramChild()
{
    if (FPid > 0) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
    std::error_code ignored;
    if (!FFolder.empty()) fs::remove_all(FFolder, ignored);
}

bool TProgramChild::Start(const std::string& display, const std::string& arguments, int pendingSignal)
{
    if (FFolder.empty()) return false;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        if (chdir(FFolder.c_str()) != 0) _exit(126);
        const int out = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        if (display.empty()) {
            setenv("KELSKIN_DISPLAY", "headless", 1);
        } else {
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("KELSKIN_DISPLAY");
        }
        // The signals a desktop sends arrive with their default handling, as from a shell.
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (pendingSignal) {
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, pendingSignal);
            sigprocmask(SIG_BLOCK, &one, nullptr);
            raise(pendingSignal);
        }
        std::string command = "exec '" + FExe + "' " + arguments;
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    FPid = pid;
    return true;
}

std::optional<int> TProgramChild::WaitExit(int ms)
{
    if (FPid <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        if (waitpid(FPid, &status, WNOHANG) == FPid) {
            FPid = -1;
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string TProgramChild::Output() const
{
    std::ifstream in(fs::path(FFolder) / "output.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TProgramChild::SettingsParse(std::string& why) const
{
    const fs::path file = fs::path(FFolder) / "Skin" / "Config.xml";
    if (!fs::exists(file)) return true;
    try {
        xml::TXmlDocument doc;
        doc.LoadFromFile(file);
        if (doc.Root().Name() == u"KelSkinRes") return true;
        why = "Skin/Config.xml has no KelSkinRes root";
    } catch (const std::exception& e) {
        why = std::string("Skin/Config.xml does not parse: ") + e.what();
    }
    return false;
}

namespace {

long PidOf(Display* d, Window w)
{
    const std::vector<long> pid = LongProperty(d, w, "_NET_WM_PID");
    return pid.size() == 1 ? pid[0] : -1;
}

// The largest viewable window of the process below parent.
void Search(Display* d, Window parent, pid_t pid, int depth, Window& found, long& area)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        if (PidOf(d, children[i]) == pid) {
            if (long(a.width) * a.height > area) {
                found = children[i];
                area = long(a.width) * a.height;
            }
        } else if (depth > 0) {
            Search(d, children[i], pid, depth - 1, found, area);
        }
    }
    if (children) XFree(children);
}

} // namespace

Window ShownWindowOf(Display* d, pid_t pid)
{
    auto* old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window w = 0;
    long area = 0;
    Search(d, DefaultRootWindow(d), pid, 2, w, area);
    XSync(d, False);
    XSetErrorHandler(old);
    return w;
}

rtl::TRect RootRect(Display* d, Window w)
{
    auto* old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes a{};
    int x = 0, y = 0;
    Window child = 0;
    rtl::TRect r{0, 0, 0, 0};
    if (w && XGetWindowAttributes(d, w, &a) &&
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        r = rtl::TRect{x, y, x + a.width, y + a.height};
    XSync(d, False);
    XSetErrorHandler(old);
    return r;
}

} // namespace x11test
