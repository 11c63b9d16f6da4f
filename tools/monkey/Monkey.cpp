#include "tools/monkey/Monkey.h"

#include "core/uKelSkinRes.h"
#include "form/uKelLikeMenuDlg.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "form/uKelSkinNCCtrlBase.h"
#include "controls/uKelSkinEdit.h"
#include "controls/uKelSkinTabs.h"
#include "platform/base/SysUtils.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"
#include "platform/xml/Xml.h"
#include "tools/monkey/Live.h"
#include "tools/monkey/MemoryGrowth.h"
#include "tools/monkey/Programs.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KEL_MONKEY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEL_MONKEY_ASAN 1
#endif
#endif

#ifdef KEL_MONKEY_ASAN
extern "C" void __sanitizer_set_death_callback(void (*callback)(void));
#endif

namespace monkey {

namespace {

namespace fs = std::filesystem;
using rtl::TRect;
using win::HWND;

// ---- What a failure prints ------------------------------------------------------------
// Kept in plain globals, so a signal handler can print them.
const char* gProgram = "";
const char* gMonitors = "one";
const char* gLive = "";
unsigned long long gSeed = 0;
long gEvent = 0;
char gFolder[512] = "";

// A number into buf (async-signal-safe); returns the end.
char* PutNumber(char* p, unsigned long long v)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) *p++ = digits[--n];
    return p;
}

char* PutText(char* p, const char* s)
{
    while (*s) *p++ = *s++;
    return p;
}

// The line that lets a failure be replayed: written with write() only.
void PrintReplay(const char* reason)
{
    static char buf[8192];
    char* p = buf;
    p = PutText(p, "kelskin-monkey: FAIL ");
    p = PutText(p, gProgram);
    p = PutText(p, " seed ");
    p = PutNumber(p, gSeed);
    p = PutText(p, " event ");
    p = PutNumber(p, static_cast<unsigned long long>(gEvent));
    p = PutText(p, ": ");
    const size_t room = sizeof buf - size_t(p - buf) - 600;
    const size_t len = std::min(std::strlen(reason), room);
    std::memcpy(p, reason, len);
    p += len;
    p = PutText(p, "\n  replay: kelskin-monkey ");
    p = PutText(p, gProgram);
    p = PutText(p, " --seed ");
    p = PutNumber(p, gSeed);
    p = PutText(p, " --events ");
    p = PutNumber(p, static_cast<unsigned long long>(gEvent));
    if (std::strcmp(gMonitors, "one") != 0) {
        p = PutText(p, " --monitors ");
        p = PutText(p, gMonitors);
    }
    if (gLive[0]) {
        p = PutText(p, " --live ");
        p = PutText(p, gLive);
    }
    p = PutText(p, " --trace ");
    p = PutNumber(p, static_cast<unsigned long long>(gEvent > 20 ? gEvent - 20 : 0));
    if (gFolder[0]) {
        p = PutText(p, "\n  program folder kept: ");
        p = PutText(p, gFolder);
    }
    p = PutText(p, "\n");
    (void)!::write(2, buf, size_t(p - buf));
}

// Live: the storm's X server and window manager, which a failure stops as well (a
// server killed with the process would leave its display's lock behind).
TLiveDesktop* gLiveDesktop = nullptr;

[[noreturn]] void Fail(const std::string& reason)
{
    std::fflush(stdout);
    PrintReplay(reason.c_str());
    if (gLiveDesktop) gLiveDesktop->Stop();
    std::_Exit(1);
}

void OnCrashSignal(int sig)
{
    const char* name = sig == SIGSEGV ? "crash signal SIGSEGV"
                       : sig == SIGBUS ? "crash signal SIGBUS"
                       : sig == SIGFPE ? "crash signal SIGFPE"
                       : sig == SIGILL ? "crash signal SIGILL"
                       : sig == SIGABRT ? "crash signal SIGABRT"
                                        : "crash signal";
    PrintReplay(name);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void OnWatchdog(int)
{
    PrintReplay("no gesture was taken for 120 s of real time (a loop that never waits for input)");
    std::_Exit(1);
}

#ifdef KEL_MONKEY_ASAN
void OnSanitizerDeath() { PrintReplay("sanitizer report (above)"); }
#endif

void InstallFailureHandlers()
{
#ifdef KEL_MONKEY_ASAN
    // The sanitizers own the crash signals; their report ends in this callback.
    __sanitizer_set_death_callback(&OnSanitizerDeath);
    std::signal(SIGABRT, &OnCrashSignal);
#else
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, &OnCrashSignal);
#endif
    std::signal(SIGALRM, &OnWatchdog);
}

int64_t ResidentBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return n == 2 ? int64_t(resident) * ::sysconf(_SC_PAGESIZE) : 0;
}

// The kernel's high-water mark of the process.
int64_t PeakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return int64_t(usage.ru_maxrss) * 1024;
}

double MB(int64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// ---- Chance -------------------------------------------------------------------------------
// splitmix64: the same sequence from the same seed with every compiler and library.
class TChance {
public:
    explicit TChance(uint64_t seed) : FState(seed) {}
    uint64_t Next()
    {
        uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (0 when n <= 0).
    int Below(int n) { return n <= 0 ? 0 : int(Next() % uint64_t(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Percent(int p) { return Below(100) < p; }
    // An index by weight.
    int Pick(const std::vector<int>& weights)
    {
        int total = 0;
        for (int w : weights) total += w;
        int r = Below(total);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return int(i);
            r -= weights[i];
        }
        return 0;
    }

private:
    uint64_t FState;
};

// The program's own Random, drawn from the storm's seed as well.
class TProgramRandom : public vcl::TRandomSource {
public:
    explicit TProgramRandom(uint64_t seed) : FChance(seed ^ 0x5EEDF00Dull) {}
    uint32_t Next32() override { return uint32_t(FChance.Next() >> 32); }

private:
    TChance FChance;
};

// ---- What is on the screen ---------------------------------------------------------------
struct TTop {
    HWND Handle = nullptr;
    TRect Bounds;
    bool Menu = false;      // a popup menu window
    bool Managed = false;   // a window a window manager would decorate (not a popup)
    bool Minimized = false;
    bool Enabled = true;
    bool Sizable = false;
    bool Main = false;
};

struct TTarget {
    HWND Handle = nullptr;
    TRect Bounds;           // screen coordinates, inside the screen
    bool Slider = false;    // a scroll bar or track bar: dragged along its long side
};

struct TScene {
    std::vector<TTop> Tops;          // top of the z-order last
    std::vector<TTarget> Controls;   // child windows of visible, not minimised windows
    std::vector<TRect> CaptionCtrls; // caption controls of skinned forms
    std::vector<TRect> Menus;        // open popup menus
    bool ModalForm = false;
};

// The virtual screen: every monitor's rectangle.
TRect kScreen{0, 0, 1280, 800};
// Gestures in a row a shown window may stay at alpha 0 (a fade, a reveal under way).
constexpr long kFadedGestures = 10;

// Live: the share of gestures (percent) that are the window manager's own, and how
// often the probe asks whether input still arrives.
constexpr int kWindowManagerGesturePercent = 8;
constexpr long kProbeEvery = 250;
// Live: real milliseconds the probe gives the server, the window manager and the
// program to bring about one step (a click arriving, typed text in the edit).
constexpr uint64_t kProbeWait = 3000;
// Live: attempts to end what is modal before the probe (Esc, the window manager's
// close, Enter in turn).
constexpr int kProbeModalTries = 12;

bool Clip(TRect& r)
{
    TRect out;
    if (!rtl::IntersectRect(out, r, kScreen) || out.Width() < 1 || out.Height() < 1) return false;
    r = out;
    return true;
}

std::string ClassOf(HWND h)
{
    if (vcl::TWinControl* c = vcl::FindControl(h)) {
        std::string name = rtl::StringToUtf8(c->ClassName());
        if (!c->Name().empty()) name += " '" + rtl::StringToUtf8(c->Name()) + "'";
        return name;
    }
    return rtl::StringToUtf8(win::GetClassNameStr(h));
}

// A window for a report: its class, name and caption.
std::string Named(HWND h)
{
    if (!h) return "none";
    std::string caption;
    if (const int n = win::GetWindowTextLength(h); n > 0) {
        std::u16string text(size_t(n) + 1, u'\0');
        text.resize(size_t(win::GetWindowText(h, text.data(), n + 1)));
        caption = " \"" + rtl::StringToUtf8(text) + "\"";
    }
    return ClassOf(h) + caption;
}

// What the program shows of its top-level window h at the screen point p, for a
// report: its window region and what its layer gives the display there.
std::string ShapeInProgram(HWND h, rtl::TPoint p)
{
    win::RECT r;
    win::GetWindowRect(h, &r);
    const int x = p.X - r.Left, y = p.Y - r.Top;
    std::string out = "(" + std::to_string(x) + "," + std::to_string(y) + ") of its " + std::to_string(r.Width()) + " x " +
                      std::to_string(r.Height());
    const win::HRGN rgn = win::CreateRectRgn(0, 0, 0, 0);
    if (win::GetWindowRgn(h, rgn) == win::RGN_ERROR) out += ", no window region";
    else out += win::PtInRegion(rgn, x, y) ? ", inside its window region" : ", outside its window region";
    win::DeleteObject(rgn);
    display::EnumLayers([&](const display::TLayer& l) {
        if (l.Id != reinterpret_cast<uintptr_t>(h)) return;
        if (l.Region) {
            bool in = false;
            for (const TRect& part : *l.Region) in = in || rtl::PtInRect(part, {x, y});
            out += in ? ", inside the region its layer shows" : ", outside the region its layer shows";
        }
        if (l.Blend == display::TLayerBlend::ConstantAlpha) out += ", constant alpha " + std::to_string(l.Alpha);
        if (l.Blend == display::TLayerBlend::PerPixel && l.Surface && x >= 0 && y >= 0 && x < l.Surface->Width() &&
            y < l.Surface->Height())
            out += ", per-pixel alpha " + std::to_string(gr32::AlphaComponent(l.Surface->Pixel(x, y))) + " there";
        if (l.UseColorKey) out += ", a colour key";
    });
    return out;
}

std::string Show(const TRect& r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + ")";
}

// Whether the program shows its window h at alpha 0: invisible to the window system,
// which lets presses through it.
bool Faded(HWND h)
{
    bool faded = false;
    display::EnumLayers([&](const display::TLayer& l) {
        if (l.Id == reinterpret_cast<uintptr_t>(h)) faded = l.Blend != display::TLayerBlend::Opaque && l.Alpha == 0;
    });
    return faded;
}

// ---- Where the window system routes a press (live) -------------------------------------
// Its router sends the window it gives a press to WM_SETCURSOR (wParam that window, the
// high word the button's message) before it posts the press; a call-window hook hears
// it while the storm's router routes that press (nested routings each their own).
struct TRouting {
    win::UINT Message = 0;
    HWND Window = nullptr;
};
TRouting* gRouting = nullptr;
win::HHOOK gRoutingHook = nullptr;

win::LRESULT HearRouting(int code, win::WPARAM wParam, win::LPARAM lParam)
{
    if (code >= 0 && gRouting && !gRouting->Window) {
        const auto* c = reinterpret_cast<const win::CWPSTRUCT*>(lParam);
        if (c->message == win::WM_SETCURSOR && win::HIWORD(uintptr_t(c->lParam)) == gRouting->Message &&
            reinterpret_cast<HWND>(c->wParam) == c->hwnd)
            gRouting->Window = c->hwnd;
    }
    return win::CallNextHookEx(gRoutingHook, code, wParam, lParam);
}

// Routes a press through the window system's own router: the window it went to
// (nullptr: none).
HWND RoutePress(const display::TInputEvent& press)
{
    TRouting routing;
    routing.Message = press.Button == display::TMouseButton::Right    ? win::WM_RBUTTONDOWN
                      : press.Button == display::TMouseButton::Middle ? win::WM_MBUTTONDOWN
                                                                      : win::WM_LBUTTONDOWN;
    struct TScope {
        TRouting* Outer;
        ~TScope() { gRouting = Outer; }
    } scope{std::exchange(gRouting, &routing)};
    win::RouteInputEvent(press);
    return routing.Window;
}

win::BOOL CollectChild(HWND h, win::LPARAM l)
{
    auto* scene = reinterpret_cast<TScene*>(l);
    if (!win::IsWindowVisible(h)) return win::TRUE;
    win::RECT r;
    win::GetWindowRect(h, &r);
    TTarget t;
    t.Handle = h;
    t.Bounds = r;
    if (!Clip(t.Bounds)) return win::TRUE;
    const std::string cls = rtl::StringToUtf8(win::GetClassNameStr(h));
    t.Slider = cls.find("ScrollBar") != std::string::npos || cls.find("TrackBar") != std::string::npos;
    scene->Controls.push_back(t);
    return win::TRUE;
}

TScene LookAtScreen(HWND mainForm)
{
    TScene scene;
    display::EnumLayers([&](const display::TLayer& l) {
        // The application's window is a layer of no size: nothing to aim at.
        if (l.Bounds.Width() <= 0 || l.Bounds.Height() <= 0) return;
        TTop t;
        t.Handle = reinterpret_cast<HWND>(l.Id);
        t.Bounds = l.Bounds;
        t.Menu = l.Kind == display::TLayerKind::Menu;
        t.Managed = !l.Popup;
        t.Minimized = l.Minimized;
        t.Enabled = win::IsWindowEnabled(t.Handle) != 0;
        t.Sizable = l.Sizable;
        t.Main = t.Handle == mainForm;
        scene.Tops.push_back(t);
    });
    for (const TTop& t : scene.Tops) {
        if (t.Minimized) continue;
        TRect r = t.Bounds;
        if (t.Menu) {
            if (Clip(r)) scene.Menus.push_back(r);
            continue;
        }
        win::EnumChildWindows(t.Handle, &CollectChild, reinterpret_cast<win::LPARAM>(&scene));
    }
    if (auto* helper = kelskin::KelFormSkinHelper()) {
        for (const auto& rec : helper->Items()) {
            vcl::TForm* f = rec->Form;
            if (!f || !rec->KelSkinObj || !f->HandleAllocated() || !win::IsWindowVisible(f->Handle())) continue;
            win::RECT wr;
            win::GetWindowRect(f->Handle(), &wr);
            vcl::TList* list = rec->KelSkinObj->NCCtrlList();
            for (int i = 0; list && i < list->Count(); ++i) {
                auto* c = static_cast<kelskin::TKelSkinNCCtrlBase*>(list->Items(i));
                if (!c || !c->Visible()) continue;
                TRect r = c->ClientRect();
                rtl::OffsetRect(r, wr.Left, wr.Top);
                if (Clip(r)) scene.CaptionCtrls.push_back(r);
            }
        }
    }
    for (int i = 0; vcl::Screen && i < vcl::Screen->FormCount(); ++i) {
        vcl::TCustomForm* f = vcl::Screen->Forms(i);
        if (f->FormState().Contains(vcl::fsModal) && f->Visible()) scene.ModalForm = true;
    }
    return scene;
}

// ---- Text a user types ---------------------------------------------------------------------
const char16_t kChinese[] = u"你好中文搜索列表皮肤编辑器好友聊天窗口设置颜色图片背景我的朋友同学家人陌生人黑名单今天天气很好吗";

std::u16string LatinText(TChance& c)
{
    static const char16_t kLatin[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-_@/";
    std::u16string s;
    const int n = c.Between(1, 10);
    for (int i = 0; i < n; ++i) s += kLatin[c.Below(int(std::size(kLatin)) - 1)];
    return s;
}

std::u16string ChineseText(TChance& c, int most)
{
    std::u16string s;
    const int n = c.Between(1, most);
    for (int i = 0; i < n; ++i) s += kChinese[c.Below(int(std::size(kChinese)) - 1)];
    if (c.Percent(5)) s += u"\U0001F600"; // a character beyond the basic plane now and then
    return s;
}

// ---- The storm ---------------------------------------------------------------------------
class TStorm {
public:
    TStorm(const TMonkeyOptions& options) : FOptions(options), FChance(options.Seed) {}

    // Called when a loop of the program has nothing to do: checks the last gesture and
    // queues the next. True when it posted a message the loop should take at once.
    bool Idle();
    void Begin(vcl::TCustomForm* mainForm)
    {
        FMain = mainForm;
        FStorming = true;
        FStarted = FHands->Now();
    }
    void SetHands(TInputSink* hands) { FHands = hands; }
    bool Storming() const { return FStorming; }
    bool Closing() const { return FClosing; }
    void RefusedClose() { ++FRefusedCloses; }
    void UserMessage(const std::string& text)
    {
        ++FUserMessages;
        Trace("error message to the user: " + text);
    }
    // What the user answers a message box and an open or save dialog with.
    int AnswerMessage(const vcl::TDialogRequest& r);
    std::optional<rtl::String> AnswerFile(const vcl::TFileDialogRequest& r);
    void Report();
    TMemoryVerdict Memory() const { return JudgeMemory(FSamples, FOptions.Events); }
    // Live: every message the program's loops take (Application->OnMessage), for the
    // probe's record of where its click and its keys went.
    void Witness(const win::MSG& m);
    // Live: the window system's input router, through which every input event goes: a
    // press the storm played is checked against what the server showed at its point.
    void Route(const display::TInputEvent& event);

private:
    using TEvent = display::TInputEvent;

    bool Live() const { return !FOptions.Live.empty(); }
    bool WindowManagerRuns() const { return FOptions.Live == "openbox"; }
    void WindowManagerGesture(const TScene& scene);
    bool PutOffScreen();
    void Probe(const TScene& scene);
    bool ProbeUnmodal(const TScene& scene);
    bool ProbeActivate(const TScene& scene);
    std::optional<rtl::TPoint> ProbePoint();
    void ProbeReveal();
    std::u16string ProbeHolds() const;
    int ProbeTab() const;
    bool ProbeFocused() const;
    // Whether a state holds once the window manager and the program have answered
    // what was sent (TInputSink::Settled), in two rounds in a row.
    enum class TSteady { Waiting, No, Yes };
    TSteady ProbeSteady(const std::function<bool()>& holds);
    [[noreturn]] void ProbeLost(const std::string& what);
    std::string Beliefs() const;
    std::string OpenDropDowns() const;
    std::string StackingDiffers() const;
    void JudgePress(const display::TInputEvent& press, long gesture, const TServerPress& server, HWND to,
                    const std::string& shownState);
    [[noreturn]] void PressMisrouted(const std::string& why);
    bool ResolvePendingPress();
    void AfterGesture(const TScene& scene);
    void NextGesture(const TScene& scene);
    void Escalate(const TScene& scene);
    bool CloseStateHolds(const TScene& scene) const;
    void BeginClose();
    void CheckSettingsFile();

    // Queuing: every event of a gesture at FTime, which the helpers move on. The mark of
    // a press on the server (live), 0 for the rest.
    uint64_t Queue(TEvent e)
    {
        e.Time = FTime;
        return FHands->Send(e);
    }
    void Step(int lo, int hi) { FTime += uint64_t(FChance.Between(lo, hi)); }
    void Move(rtl::TPoint p)
    {
        TEvent e;
        e.Kind = display::TInputKind::MouseMove;
        e.Pos = p;
        e.HasPos = true;
        Queue(e);
    }
    void Button(display::TInputKind kind, display::TMouseButton b, rtl::TPoint p)
    {
        TEvent e;
        e.Kind = kind;
        e.Button = b;
        e.Pos = p;
        e.HasPos = true;
        const uint64_t mark = Queue(e);
        const unsigned bit = 1u << unsigned(b);
        if (kind == display::TInputKind::MouseUp) {
            FButtonsDown &= ~bit;
            return;
        }
        if (mark) {
            FPlayed.push_back({p, b, gEvent, FButtonsDown != 0, mark});
            if (FPlayed.size() > 64) FPlayed.pop_front();
        }
        FButtonsDown |= bit;
    }
    void Click(rtl::TPoint p, display::TMouseButton b = display::TMouseButton::Left)
    {
        Move(p);
        Step(5, 40);
        Button(display::TInputKind::MouseDown, b, p);
        Step(20, 120);
        Button(display::TInputKind::MouseUp, b, p);
    }
    void Drag(rtl::TPoint from, rtl::TPoint to, bool release = true)
    {
        Move(from);
        Step(5, 40);
        Button(display::TInputKind::MouseDown, display::TMouseButton::Left, from);
        const int steps = FChance.Between(1, 6);
        for (int i = 1; i <= steps; ++i) {
            Step(10, 60);
            Move({from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps});
        }
        if (!release) return;
        Step(10, 80);
        Button(display::TInputKind::MouseUp, display::TMouseButton::Left, to);
    }
    void KeyEvent(display::TInputKind kind, int vk)
    {
        TEvent e;
        e.Kind = kind;
        e.VirtualKey = uint16_t(vk);
        Queue(e);
    }
    void Key(int vk, int modifier = 0)
    {
        if (modifier) {
            KeyEvent(display::TInputKind::KeyDown, modifier);
            Step(5, 30);
        }
        KeyEvent(display::TInputKind::KeyDown, vk);
        Step(10, 60);
        KeyEvent(display::TInputKind::KeyUp, vk);
        if (modifier) {
            Step(5, 30);
            KeyEvent(display::TInputKind::KeyUp, modifier);
        }
    }
    void Type(const std::u16string& text)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            TEvent e;
            e.Kind = display::TInputKind::Char;
            e.Char = c;
            Queue(e);
            Step(20, 90);
        }
    }
    void Compose(const std::u16string& text)
    {
        TEvent e;
        e.Kind = display::TInputKind::Composition;
        e.Text = text;
        Queue(e);
    }
    void Wheel(int delta)
    {
        TEvent e;
        e.Kind = display::TInputKind::Wheel;
        e.WheelDelta = delta;
        Queue(e);
    }
    // A no-op move to where the pointer is, for gestures that only post a command:
    // the clock then reaches the command's time through the input queue.
    void Tick() { Move(FHands->CursorPos()); }

    rtl::TPoint PointIn(const TRect& r)
    {
        return {r.Left + FChance.Below(std::max(1, r.Width())), r.Top + FChance.Below(std::max(1, r.Height()))};
    }
    rtl::TPoint Clamp(rtl::TPoint p) const
    {
        return {std::clamp(p.X, kScreen.Left, kScreen.Right - 1), std::clamp(p.Y, kScreen.Top, kScreen.Bottom - 1)};
    }
    rtl::TPoint Away(rtl::TPoint p, int most)
    {
        return Clamp({p.X + FChance.Between(-most, most), p.Y + FChance.Between(-most, most)});
    }
    const TTop* SomeTop(const TScene& scene, bool managedOnly, bool visibleOnly)
    {
        std::vector<const TTop*> list;
        for (const TTop& t : scene.Tops) {
            if (t.Menu || (managedOnly && !t.Managed) || (visibleOnly && t.Minimized)) continue;
            TRect r = t.Bounds;
            if (visibleOnly && !Clip(r)) continue;
            list.push_back(&t);
        }
        return list.empty() ? nullptr : list[size_t(FChance.Below(int(list.size())))];
    }
    rtl::TPoint CaptionPoint(const TTop& t)
    {
        TRect band{t.Bounds.Left + 4, t.Bounds.Top + 2, t.Bounds.Right - 4, t.Bounds.Top + 24};
        if (!Clip(band)) band = kScreen;
        return PointIn(band);
    }
    rtl::TPoint EdgePoint(const TTop& t)
    {
        const TRect& b = t.Bounds;
        const int side = FChance.Below(8);
        const int inset = FChance.Below(4);
        int x = b.Left + FChance.Below(std::max(1, b.Width())), y = b.Top + FChance.Below(std::max(1, b.Height()));
        if (side == 0 || side == 4 || side == 6) x = b.Left + inset;
        if (side == 1 || side == 5 || side == 7) x = b.Right - 1 - inset;
        if (side == 2 || side == 4 || side == 5) y = b.Top + inset;
        if (side == 3 || side == 6 || side == 7) y = b.Bottom - 1 - inset;
        return Clamp({x, y});
    }
    void Trace(const std::string& what)
    {
        if (FOptions.TraceFrom >= 0 && gEvent >= FOptions.TraceFrom)
            std::printf("#%ld t=%llu %s\n", static_cast<long>(gEvent), static_cast<unsigned long long>(FTime),
                        what.c_str());
        if (!Live()) return;
        // The last gestures, for the report of a lost probe.
        FRecent.push_back("#" + std::to_string(gEvent) + " " + what);
        if (FRecent.size() > 40) FRecent.pop_front();
    }
    std::string At(rtl::TPoint p)
    {
        HWND h = win::WindowFromPoint(p);
        return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ") on " + (h ? ClassOf(h) : "the desktop");
    }

    TMonkeyOptions FOptions;
    TChance FChance;
    TInputSink* FHands = nullptr;
    vcl::TCustomForm* FMain = nullptr;
    // Where the main form first showed: the least size the probe gives it back.
    TRect FMainHome;
    // --off-screen: the steps taken so far to put the main form off the screen (0: none
    // to take).
    int FOffScreenSteps = 0;
    // The main form's window now (a change of style may recreate it).
    HWND MainHandle() const { return FMain && FMain->HandleAllocated() ? FMain->Handle() : nullptr; }
    bool FStorming = false;
    bool FClosing = false;
    uint64_t FStarted = 0;
    uint64_t FCloseAt = 0;
    uint64_t FTime = 0;
    // A window command waiting for its time (posted from the idle wait).
    std::function<void()> FCommand;
    uint64_t FCommandAt = 0;
    // Sets the window command, due `delay` after the gesture's time.
    void Later(std::function<void()> command, uint64_t delay = 0)
    {
        FCommand = std::move(command);
        FCommandAt = FTime + delay;
    }
    // Memory.
    std::vector<TMemorySample> FSamples;
    std::vector<std::unique_ptr<char[]>> FPlantedLeak; // --leak
    bool FJumps = std::getenv("KELSKIN_MONKEY_JUMPS") != nullptr;
    int64_t FLastRss = 0;
    bool FLog = std::getenv("KELSKIN_MONKEY_RSS") != nullptr;
    // A menu or modal form open for this many gestures in a row.
    long FModalRun = 0;
    std::map<HWND, long> FFadedRun; // gestures in a row a shown window spent at alpha 0
    // The finale of --close-during drag: the press is queued, the close follows.
    int FDragFinale = 0;
    // Settings file.
    fs::path FSettings = fs::path("Skin") / "Config.xml";
    std::optional<std::pair<long long, long long>> FSettingsStamp;
    int FSettingsWrites = 0;
    int FRefusedCloses = 0;
    int FUserMessages = 0;
    std::map<HWND, std::string> FVisibleTops;
    std::map<std::string, int> FSeen;
    // The gesture AfterGesture last looked at (the idle wait comes often per gesture).
    long FCheckedEvent = 0;
    std::deque<std::string> FRecent;
    int FWindowManagerGestures = 0;
    // The buttons the storm holds down (bits by display::TMouseButton).
    unsigned FButtonsDown = 0;
    // Live: the presses played and not yet routed by the program, oldest first.
    struct TPlayedPress {
        rtl::TPoint Pos;
        display::TMouseButton Button = display::TMouseButton::Left;
        long Gesture = 0;
        bool Held = false; // another button was down: the press goes to that button's window
        uint64_t Mark = 0; // its name on the server
    };
    std::deque<TPlayedPress> FPlayed;
    // The press check: presses that counted, and those that did not, by why.
    enum TPressSkip {
        kUnplayed, kHeld, kCaptured, kNoneOfOurs, kChanged, kWithdrawn, kDisabled, kLetThrough, kOnItsWay, kPressSkips
    };
    long FPressesChecked = 0;
    // A press that met a window on its way (JudgePress), judged once things settle.
    struct TPendingPress {
        HWND Window = nullptr;
        std::string Report;
        uint64_t Until = 0; // real time: the end of the wait (0: not begun)
        int Rounds = 0;
    };
    std::optional<TPendingPress> FPendingPress;
    std::array<long, kPressSkips> FPressSkipped{};
    bool FMisrouted = false; // --misroute did its one
    // The probe: a state run across idle waits, one step each once the input of the
    // step before was taken.
    enum class TProbeStep { Off, Unmodal, Activate, Stacked, Reveal, Clicked, Typed, Cleared };
    struct TProbe {
        TProbeStep Step = TProbeStep::Off;
        long DoneAt = 0;           // the gesture after which the last probe ran
        int Tries = 0;
        uint64_t Until = 0;        // real time: the end of the wait of this step (0: not begun)
        bool Sent = false;         // the step's input went out
        int Stable = 0;            // settled rounds in a row in which the awaited state held
        int Restarts = 0;          // times something modal came up after the first step
        int Reclicks = 0;          // clicks again after the keyboard left the control
        bool FocusSeen = false;    // the control had the keyboard since the click
        HWND Control = nullptr;
        std::string ControlName;
        bool Tabs = false;         // the gallery's tabs: arrows, not text
        std::u16string Text;       // what it types into an edit
        int TabFrom = -1;          // the tab selected before the arrow
        int TabTo = -1;            // the tab the arrow selects
        std::vector<HWND> Clicks;  // where presses went meanwhile
        std::u16string Took;       // characters the control took
        std::string TookKeys;      // arrows the tabs took
        std::string Strays;        // characters and system keys that went elsewhere
        std::string Notes;
        uint64_t DropDownUntil = 0; // real time: the end of the wait for a drop-down to close (0: none)
        uint64_t GrabUntil = 0;     // real time: the end of the wait for a pointer grab to go (0: none)
        bool Freed = false;         // clicked once to end another client's hold on the pointer
        int Passed = 0;
    } FProbe;
};

TStorm* gStorm = nullptr;

void WindowEvent(display::TWindowEventKind kind, HWND h)
{
    display::TWindowEvent e;
    e.Kind = kind;
    e.Id = reinterpret_cast<uintptr_t>(h);
    display::DispatchWindowEvent(e);
}

// The task bar's restore: the window's own, or its owner's when it went with it.
void Restore(HWND h)
{
    if (!win::IsWindow(h)) return;
    WindowEvent(display::TWindowEventKind::RestoreRequest, h);
    if (!win::IsIconic(h) && win::IsWindowVisible(h)) win::PostMessage(h, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
}

// A task bar's window command on h, carried out when its time comes. Minimise and
// maximise go only to what shows: not to a window hidden meanwhile (a form that went
// with its minimised owner).
enum class TWindowCommand { Minimise, Maximise, Restore, Close };

void RunWindowCommand(HWND h, TWindowCommand command)
{
    if (!win::IsWindow(h)) return;
    switch (command) {
    case TWindowCommand::Minimise:
        if (win::IsWindowVisible(h)) win::PostMessage(h, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
        break;
    case TWindowCommand::Maximise:
        if (win::IsWindowVisible(h)) win::PostMessage(h, win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
        break;
    case TWindowCommand::Restore: Restore(h); break;
    case TWindowCommand::Close: WindowEvent(display::TWindowEventKind::CloseRequest, h); break;
    }
}

void TStorm::CheckSettingsFile()
{
    struct stat st;
    if (::stat(FSettings.c_str(), &st) != 0) return;
    const std::pair<long long, long long> stamp{static_cast<long long>(st.st_mtim.tv_sec) * 1000000000ll + st.st_mtim.tv_nsec,
                                                static_cast<long long>(st.st_size)};
    if (FSettingsStamp && *FSettingsStamp == stamp) return;
    FSettingsStamp = stamp;
    ++FSettingsWrites;
    try {
        xml::TXmlDocument doc;
        doc.LoadFromFile(FSettings);
        if (doc.Root().Name() != u"KelSkinRes") Fail("the settings file Skin/Config.xml has no KelSkinRes root");
    } catch (const std::exception& e) {
        Fail(std::string("the settings file Skin/Config.xml does not parse: ") + e.what());
    }
}

void TStorm::AfterGesture(const TScene& scene)
{
    // Resident memory every 50 gestures, what the program holds: the allocator first
    // gives its free pages back to the system (malloc_trim), so pages it merely keeps
    // for later do not count. A leak raises the floor; a big window that comes and goes
    // only makes a peak (judged in MemoryGrowth.h).
    if (FJumps) {
        malloc_trim(0);
        const int64_t rss = ResidentBytes();
        if (FLastRss && rss - FLastRss > 512 * 1024)
            std::printf("rss +%.1f MB to %.1f MB after event %ld\n", MB(rss - FLastRss), MB(rss), static_cast<long>(gEvent));
        FLastRss = rss;
    }
    if (gEvent % 50 == 0 || gEvent == FOptions.Events) {
#ifndef KEL_MONKEY_ASAN
        malloc_trim(0);
#endif
        const int64_t rss = ResidentBytes();
        FSamples.push_back({static_cast<long>(gEvent), rss});
        if (FLog && gEvent % 1000 == 0) std::printf("rss %ld %.1f MB\n", static_cast<long>(gEvent), MB(rss));
    }
    CheckSettingsFile();

    std::map<HWND, std::string> now;
    for (const TTop& t : scene.Tops) {
        if (t.Minimized) continue;
        auto old = FVisibleTops.find(t.Handle);
        std::string cls = old != FVisibleTops.end() ? old->second : ClassOf(t.Handle);
        if (old == FVisibleTops.end()) ++FSeen[cls];
        now[t.Handle] = cls;
    }
    FVisibleTops = std::move(now);

    // A window that shows at alpha 0 is there for the window system and lets every
    // press through: a fade or the first show's reveal ends within a gesture or two.
    std::map<HWND, long> faded;
    for (const TTop& t : scene.Tops) {
        if (t.Minimized || !Faded(t.Handle)) continue;
        const long run = faded[t.Handle] = FFadedRun[t.Handle] + 1;
        if (run > kFadedGestures) {
            std::printf("the gestures before:\n");
            for (const std::string& line : FRecent) std::printf("  %s\n", line.c_str());
            Fail(ClassOf(t.Handle) + " has shown at alpha 0 through " + std::to_string(kFadedGestures) +
                 " gestures: invisible, and every press goes through it");
        }
    }
    FFadedRun = std::move(faded);

    if (!scene.Menus.empty() || scene.ModalForm) ++FModalRun;
    else FModalRun = 0;
    if (FModalRun > 500)
        Fail("a menu or modal dialog stayed open through 500 gestures, the last 100 of them Esc, clicks outside "
             "and the window manager's close (stuck modal loop)");
}

bool TStorm::CloseStateHolds(const TScene& scene) const
{
    const std::string& s = FOptions.CloseDuring;
    if (s.empty()) return true;
    if (s == "menu") return !scene.Menus.empty();
    if (s == "modal") return scene.ModalForm;
    if (s == "suggest") {
        for (const TTop& t : scene.Tops)
            if (!t.Minimized && ClassOf(t.Handle).find("SearchList") != std::string::npos) return true;
        return false;
    }
    return false;
}

int TStorm::AnswerMessage(const vcl::TDialogRequest& r)
{
    if (Live() && FStorming && FChance.Percent(50)) {
        // The real dialog window, for the gestures to answer.
        Trace("message \"" + rtl::StringToUtf8(r.Text) + "\" shown");
        const int answer = vcl::ShowDialogWindow(r);
        Trace("message \"" + rtl::StringToUtf8(r.Text) + "\" answered " + std::to_string(answer) + " by the user");
        return answer;
    }
    std::vector<int> answers;
    if (r.Kind == vcl::TDialogKind::MessageBox) {
        switch (r.Flags & 0x0F) {
        case vcl::MB_OKCANCEL: answers = {vcl::IDOK, vcl::IDCANCEL}; break;
        case vcl::MB_ABORTRETRYIGNORE: answers = {vcl::IDABORT, vcl::IDRETRY, vcl::IDIGNORE}; break;
        case vcl::MB_YESNOCANCEL: answers = {vcl::IDYES, vcl::IDNO, vcl::IDCANCEL}; break;
        case vcl::MB_YESNO: answers = {vcl::IDYES, vcl::IDNO}; break;
        case vcl::MB_RETRYCANCEL: answers = {vcl::IDRETRY, vcl::IDCANCEL}; break;
        default: answers = {vcl::IDOK};
        }
    } else {
        static const std::pair<vcl::TMsgDlgBtn, int> results[] = {
            {vcl::mbYes, vcl::mrYes}, {vcl::mbOK, vcl::mrOk}, {vcl::mbNo, vcl::mrNo}, {vcl::mbCancel, vcl::mrCancel},
            {vcl::mbAbort, vcl::mrAbort}, {vcl::mbRetry, vcl::mrRetry}, {vcl::mbIgnore, vcl::mrIgnore},
            {vcl::mbAll, vcl::mrAll}, {vcl::mbNoToAll, vcl::mrNoToAll}, {vcl::mbYesToAll, vcl::mrYesToAll},
            {vcl::mbClose, vcl::mrClose}};
        for (const auto& [button, result] : results)
            if (r.Buttons.Contains(button)) answers.push_back(result);
        if (answers.empty()) answers = {vcl::mrNone};
    }
    const int answer = answers[size_t(FChance.Below(int(answers.size())))];
    Trace("message \"" + rtl::StringToUtf8(r.Text) + "\" answered " + std::to_string(answer));
    return answer;
}

std::optional<rtl::String> TStorm::AnswerFile(const vcl::TFileDialogRequest& r)
{
    // Cancel, a picture of the program's own, a file that is no picture, one that is
    // not there; a save goes into the program's folder.
    std::vector<fs::path> pictures;
    for (const char* dir : {"Skin/Default", "Res", "Skin/Custom"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file()) pictures.push_back(e.path());
    }
    std::sort(pictures.begin(), pictures.end());
    std::optional<rtl::String> answer;
    const int k = FChance.Pick({30, 40, 15, 10, 5});
    const fs::path here = fs::current_path();
    if (r.Kind == vcl::TFileDialogKind::Save) {
        if (k > 0) answer = rtl::Utf8ToString((here / ("saved" + std::to_string(FChance.Below(3)) + ".jpg")).string());
    } else if (k == 1 && !pictures.empty()) {
        answer = rtl::Utf8ToString((here / pictures[size_t(FChance.Below(int(pictures.size())))]).string());
    } else if (k == 2) {
        answer = rtl::Utf8ToString((here / "Skin" / "Config.xml").string());
    } else if (k == 3) {
        // A picture cut short.
        const fs::path cut = here / "cut.jpg";
        if (!pictures.empty()) {
            fs::copy_file(pictures[0], cut, fs::copy_options::overwrite_existing);
            fs::resize_file(cut, fs::file_size(cut) / 2);
        }
        answer = rtl::Utf8ToString(cut.string());
    } else if (k == 4) {
        answer = rtl::Utf8ToString((here / "missing.png").string());
    }
    Trace("file dialog answered " + (answer ? rtl::StringToUtf8(*answer) : std::string("cancel")));
    return answer;
}

void TStorm::BeginClose()
{
    FStorming = false;
    FClosing = true;
    FCloseAt = FHands->Now();
    Trace("close the main form (the window manager's close)");
    WindowEvent(display::TWindowEventKind::CloseRequest, MainHandle());
}

void TStorm::Escalate(const TScene& scene)
{
    // A minimised dialog comes back first: the task bar is where a user finds it.
    for (const TTop& t : scene.Tops) {
        if (!t.Managed || !t.Minimized || t.Main || !FChance.Percent(50)) continue;
        Trace("end the modal state: restore " + ClassOf(t.Handle));
        Later([h = t.Handle] { Restore(h); });
        Tick();
        return;
    }
    // Live, a message box may show that only a button or Enter ends.
    switch (FChance.Below(Live() ? 4 : 3)) {
    case 3:
        Trace("end the modal state: Enter");
        Key(win::VK_RETURN);
        break;
    case 0:
        Trace("end the modal state: Esc");
        Key(win::VK_ESCAPE);
        break;
    case 1: {
        const rtl::TPoint p{kScreen.Right - 1 - FChance.Below(40), kScreen.Bottom - 1 - FChance.Below(30)};
        Trace("end the modal state: click outside " + At(p));
        Click(p);
        break;
    }
    default: {
        // The window manager's close of the topmost managed window but the main form.
        for (auto it = scene.Tops.rbegin(); it != scene.Tops.rend(); ++it) {
            if (!it->Managed || it->Main || it->Minimized) continue;
            Trace("end the modal state: close " + ClassOf(it->Handle));
            const HWND h = it->Handle;
            Later([h] { WindowEvent(display::TWindowEventKind::CloseRequest, h); });
            break;
        }
        Tick();
    }
    }
}

void TStorm::NextGesture(const TScene& scene)
{
    using display::TMouseButton;
    ++gEvent;
    ::alarm(120);
    if (gEvent == FOptions.FaultAt) {
        // A fault planted on purpose, to show what a storm reports.
        auto* timer = new vcl::TTimer(FMain);
        timer->SetInterval(1);
        timer->OnTimer = [](vcl::TObject*) { throw rtl::Exception(u"a fault planted by --fault-at"); };
        timer->SetEnabled(true);
    }
    if (FOptions.LeakKB > 0) {
        // A leak planted on purpose, to show the memory check failing: written to, so
        // it is resident.
        const size_t bytes = size_t(FOptions.LeakKB) * 1024;
        FPlantedLeak.emplace_back(new char[bytes]);
        std::memset(FPlantedLeak.back().get(), 0xA5, bytes);
    }
    // The pause before the gesture: mostly short, sometimes long enough for timers
    // (tips, docking, delayed repaints) to fire, now and then none.
    const int pause = FChance.Pick({2, 70, 20, 8});
    FTime = FHands->Now() + uint64_t(pause == 0 ? 0 : pause == 1 ? FChance.Between(15, 250)
                                                 : pause == 2 ? FChance.Between(250, 1500)
                                                              : FChance.Between(1500, 5000));
    if (gEvent == FOptions.StuckAltAt) {
        // A key release lost on purpose, to show what the probe reports.
        Trace("Alt pressed; every release of Alt is lost from now on (--stuck-alt)");
        FHands->LoseAltRelease(FTime);
    }
    if (gEvent == FOptions.OffScreenAt) {
        // Where the storm's drags can leave the form, to show the probe bring it back.
        Trace("the main form goes off the screen but for a corner (--off-screen)");
        FOffScreenSteps = 1;
        Tick();
        return;
    }
    if (FModalRun > 400) {
        Escalate(scene);
        return;
    }

    const bool menuOpen = !scene.Menus.empty();
    if (menuOpen && FChance.Percent(55)) {
        const TRect& m = scene.Menus[size_t(FChance.Below(int(scene.Menus.size())))];
        const rtl::TPoint p = PointIn(m);
        switch (FChance.Below(4)) {
        case 0:
            Trace("hover menu " + At(p));
            Move(p);
            break;
        case 1: {
            static const int keys[] = {win::VK_UP, win::VK_DOWN, win::VK_LEFT, win::VK_RIGHT, win::VK_RETURN,
                                       win::VK_ESCAPE, win::VK_HOME, win::VK_END};
            const int vk = keys[FChance.Below(int(std::size(keys)))];
            Trace("menu key " + std::to_string(vk));
            Key(vk);
            break;
        }
        default:
            Trace("click menu item " + At(p));
            Click(p);
            break;
        }
        return;
    }

    auto control = [&]() -> const TTarget* {
        return scene.Controls.empty() ? nullptr : &scene.Controls[size_t(FChance.Below(int(scene.Controls.size())))];
    };
    // Somewhere a user aims: a control, a caption control, a caption band, an edge.
    auto aim = [&]() -> rtl::TPoint {
        const int k = FChance.Pick({55, 20, 10, 10, 5});
        if (k == 0)
            if (const TTarget* t = control()) return PointIn(t->Bounds);
        if (k == 1 && !scene.CaptionCtrls.empty())
            return PointIn(scene.CaptionCtrls[size_t(FChance.Below(int(scene.CaptionCtrls.size())))]);
        if (const TTop* t = SomeTop(scene, false, true)) {
            if (k == 2) return CaptionPoint(*t);
            if (k == 3) return EdgePoint(*t);
            TRect r = t->Bounds;
            Clip(r);
            return PointIn(r);
        }
        return PointIn(kScreen);
    };

    enum {
        kClick, kCaptionClick, kDoubleClick, kRightClick, kHover, kDragCaption, kDragEdge, kDragSlider, kDragAny,
        kWheel, kKey, kAltLetter, kTypeLatin, kTypeChinese, kCompose, kCtrlKey, kWindowCommand, kTopStrip,
        kContextKey, kInterruptedDrag, kHeldKey, kChord,
    };
    // Everything minimised: a user soon gives the windows back from the task bar.
    bool anyShown = false;
    for (const TTop& t : scene.Tops) anyShown = anyShown || (t.Managed && !t.Minimized);
    if (!anyShown && FChance.Percent(30)) {
        Trace("restore from the task bar");
        Later([h = MainHandle()] { Restore(h); });
        Tick();
        return;
    }
    // Drawn only live: the headless storm plays the same gestures as ever.
    if (Live() && FChance.Percent(kWindowManagerGesturePercent)) {
        WindowManagerGesture(scene);
        return;
    }

    const int kind = FChance.Pick({22, 8, 7, 5, 8, 3, 3, 5, 3, 5, 10, 3, 6, 3, 3, 2, 2, 1, 1, 3, 2, 1});
    switch (kind) {
    case kClick: {
        const rtl::TPoint p = aim();
        Trace("click " + At(p));
        Click(p);
        break;
    }
    case kCaptionClick: {
        const rtl::TPoint p = scene.CaptionCtrls.empty()
                                  ? aim()
                                  : PointIn(scene.CaptionCtrls[size_t(FChance.Below(int(scene.CaptionCtrls.size())))]);
        Trace("click caption control " + At(p));
        Click(p);
        break;
    }
    case kDoubleClick: {
        const rtl::TPoint p = FChance.Percent(80) ? aim() : [&] {
            const TTop* t = SomeTop(scene, true, true);
            return t ? CaptionPoint(*t) : aim();
        }();
        Trace("double click " + At(p));
        Click(p);
        Step(20, 150);
        Click(p);
        break;
    }
    case kRightClick: {
        const rtl::TPoint p = aim();
        Trace("right click " + At(p));
        Click(p, TMouseButton::Right);
        break;
    }
    case kHover: {
        const rtl::TPoint p = aim();
        Trace("move " + At(p));
        Move(p);
        break;
    }
    case kDragCaption:
    case kDragEdge: {
        const TTop* t = SomeTop(scene, true, true);
        if (!t) {
            Tick();
            break;
        }
        const rtl::TPoint p = kind == kDragCaption ? CaptionPoint(*t) : EdgePoint(*t);
        const rtl::TPoint q = Away(p, 300);
        Trace(std::string(kind == kDragCaption ? "drag caption " : "drag edge ") + At(p) + " to (" +
              std::to_string(q.X) + "," + std::to_string(q.Y) + ")");
        Drag(p, q);
        break;
    }
    case kDragSlider:
    case kDragAny: {
        std::vector<const TTarget*> sliders;
        for (const TTarget& c : scene.Controls)
            if (c.Slider || kind == kDragAny) sliders.push_back(&c);
        if (sliders.empty()) {
            Tick();
            break;
        }
        const TTarget& c = *sliders[size_t(FChance.Below(int(sliders.size())))];
        const rtl::TPoint p = PointIn(c.Bounds);
        const bool across = c.Bounds.Width() > c.Bounds.Height();
        const int d = FChance.Between(-400, 400);
        const rtl::TPoint q = Clamp(c.Slider ? rtl::TPoint{p.X + (across ? d : 0), p.Y + (across ? 0 : d)}
                                             : Away(p, 200));
        Trace("drag " + At(p) + " to (" + std::to_string(q.X) + "," + std::to_string(q.Y) + ")");
        Drag(p, q);
        break;
    }
    case kWheel: {
        const rtl::TPoint p = aim();
        const int delta = 120 * FChance.Between(1, 3) * (FChance.Percent(50) ? 1 : -1);
        Trace("wheel " + std::to_string(delta) + " " + At(p));
        Move(p);
        Step(5, 30);
        Wheel(delta);
        break;
    }
    case kKey: {
        static const int keys[] = {win::VK_TAB, win::VK_TAB, win::VK_ESCAPE, win::VK_RETURN, win::VK_UP,
                                   win::VK_DOWN, win::VK_LEFT, win::VK_RIGHT, win::VK_HOME, win::VK_END,
                                   win::VK_PRIOR, win::VK_NEXT, win::VK_DELETE, win::VK_BACK, win::VK_SPACE,
                                   win::VK_F1, win::VK_F4, win::VK_F10, win::VK_MENU, win::VK_INSERT};
        static const int mods[] = {0, 0, 0, 0, win::VK_SHIFT, win::VK_CONTROL, win::VK_MENU};
        const int vk = keys[FChance.Below(int(std::size(keys)))];
        const int mod = vk == win::VK_MENU ? 0 : mods[FChance.Below(int(std::size(mods)))];
        Trace("key " + std::to_string(vk) + (mod ? " with " + std::to_string(mod) : ""));
        Key(vk, mod);
        break;
    }
    case kAltLetter: {
        const int vk = 'A' + FChance.Below(26);
        Trace(std::string("Alt+") + char(vk));
        Key(vk, win::VK_MENU);
        break;
    }
    case kTypeLatin:
    case kTypeChinese: {
        // Often into a control clicked first, so text reaches the edits.
        if (FChance.Percent(40)) {
            const rtl::TPoint p = aim();
            Trace("click " + At(p));
            Click(p);
            Step(20, 100);
        }
        const std::u16string text = kind == kTypeLatin ? LatinText(FChance) : ChineseText(FChance, 6);
        Trace("type " + rtl::StringToUtf8(text));
        Type(text);
        break;
    }
    case kCompose: {
        if (FChance.Percent(40)) {
            const rtl::TPoint p = aim();
            Trace("click " + At(p));
            Click(p);
            Step(20, 100);
        }
        const std::u16string text = ChineseText(FChance, 4);
        Trace("compose " + rtl::StringToUtf8(text));
        Compose(text);
        break;
    }
    case kCtrlKey: {
        static const char letters[] = "ACVXZY";
        const int vk = letters[FChance.Below(6)];
        Trace(std::string("Ctrl+") + char(vk));
        Key(vk, win::VK_CONTROL);
        break;
    }
    case kWindowCommand: {
        // What a window manager or task bar asks of a window.
        std::vector<const TTop*> managed;
        for (const TTop& t : scene.Tops)
            if (t.Managed && (anyShown ? true : t.Minimized)) managed.push_back(&t);
        if (managed.empty()) {
            Tick();
            break;
        }
        const TTop& t = *managed[size_t(FChance.Below(int(managed.size())))];
        const HWND h = t.Handle;
        int cmd = FChance.Below(t.Main ? 3 : 4);
        if (t.Minimized) cmd = 2;
        static const char* names[] = {"minimise", "maximise", "restore", "close"};
        Trace(std::string(names[cmd]) + " " + ClassOf(h));
        Later([h, command = TWindowCommand(cmd)] { RunWindowCommand(h, command); });
        Tick();
        break;
    }
    case kTopStrip: {
        // The screen's top edge, where a docked form slides back in.
        const rtl::TPoint p{kScreen.Left + FChance.Below(kScreen.Width()), FChance.Below(3)};
        Trace("move to the top edge " + At(p));
        Move(p);
        break;
    }
    case kInterruptedDrag: {
        // A window command arrives while the button is held: the window manager
        // closes, minimises or maximises a window in the middle of a drag.
        std::vector<const TTop*> managed;
        for (const TTop& t : scene.Tops)
            if (t.Managed && !t.Minimized) managed.push_back(&t);
        if (managed.empty()) {
            Tick();
            break;
        }
        const rtl::TPoint p = aim();
        const rtl::TPoint q = Away(p, 200);
        const TTop& t = *managed[size_t(FChance.Below(int(managed.size())))];
        const HWND h = t.Handle;
        const int cmd = FChance.Percent(25) ? 3 : FChance.Below(t.Main ? 2 : 3);
        static const char* names[] = {"minimise", "maximise", "close", "Esc"};
        Trace("drag " + At(p) + ", " + names[cmd] + " " + ClassOf(h) + " meanwhile");
        Move(p);
        Step(5, 40);
        Button(display::TInputKind::MouseDown, TMouseButton::Left, p);
        Step(10, 60);
        Move({(p.X + q.X) / 2, (p.Y + q.Y) / 2});
        if (cmd == 3) {
            Step(10, 60);
            Key(win::VK_ESCAPE);
        } else {
            static const TWindowCommand commands[] = {TWindowCommand::Minimise, TWindowCommand::Maximise,
                                                      TWindowCommand::Close};
            Later([h, command = commands[cmd]] { RunWindowCommand(h, command); }, 1);
        }
        Step(10, 60);
        Move(q);
        Step(10, 60);
        Button(display::TInputKind::MouseUp, TMouseButton::Left, q);
        break;
    }
    case kHeldKey: {
        // A key held down: the keyboard repeats it until it is let go.
        static const int keys[] = {win::VK_BACK, win::VK_DELETE, win::VK_DOWN, win::VK_UP, win::VK_RIGHT,
                                   win::VK_LEFT, win::VK_NEXT, win::VK_SPACE, 'A', win::VK_TAB};
        const int vk = keys[FChance.Below(int(std::size(keys)))];
        const int repeats = FChance.Between(3, 30);
        Trace("hold key " + std::to_string(vk) + " for " + std::to_string(repeats) + " repeats");
        for (int i = 0; i < repeats; ++i) {
            KeyEvent(display::TInputKind::KeyDown, vk);
            Step(25, 40);
        }
        KeyEvent(display::TInputKind::KeyUp, vk);
        break;
    }
    case kChord: {
        // Two buttons at once, or the middle one, or a wheel turned while a button is held.
        const rtl::TPoint p = aim();
        const int k = FChance.Below(3);
        Trace(std::string(k == 0 ? "left and right together " : k == 1 ? "middle click " : "wheel while pressed ") + At(p));
        Move(p);
        Step(5, 30);
        if (k == 1) {
            Button(display::TInputKind::MouseDown, TMouseButton::Middle, p);
            Step(20, 90);
            Button(display::TInputKind::MouseUp, TMouseButton::Middle, p);
            break;
        }
        Button(display::TInputKind::MouseDown, TMouseButton::Left, p);
        Step(10, 60);
        if (k == 0) Button(display::TInputKind::MouseDown, TMouseButton::Right, p);
        else Wheel(FChance.Percent(50) ? 120 : -120);
        Step(10, 60);
        if (k == 0 && FChance.Percent(50)) {
            Button(display::TInputKind::MouseUp, TMouseButton::Left, p);
            Step(10, 60);
            Button(display::TInputKind::MouseUp, TMouseButton::Right, p);
        } else {
            if (k == 0) {
                Button(display::TInputKind::MouseUp, TMouseButton::Right, p);
                Step(10, 60);
            }
            Button(display::TInputKind::MouseUp, TMouseButton::Left, p);
        }
        break;
    }
    case kContextKey: {
        Trace("context menu key");
        if (FChance.Percent(50)) Key(win::VK_APPS);
        else Key(win::VK_F10, win::VK_SHIFT);
        break;
    }
    }
}

// The window manager's own gestures (live): a user's Alt+F4 on a window of the
// program, a pager's or task bar's minimise, restore, activation, maximise and close;
// windows over windows: restacked above or below each other, frames raised and
// lowered, a secondary window placed over another. Without a window manager Alt+F4,
// which the program's window system takes itself, and the restacking and placing as
// plain requests of another client.
void TStorm::WindowManagerGesture(const TScene& scene)
{
    ++FWindowManagerGestures;
    std::vector<const TTop*> managed, shown;
    for (const TTop& t : scene.Tops) {
        if (!t.Managed || t.Menu) continue;
        managed.push_back(&t);
        if (!t.Minimized) shown.push_back(&t);
    }
    enum { kAltF4, kMinimise, kRestore, kMaximise, kClose, kActivate, kRestack, kFrame, kPlace };
    int kind = WindowManagerRuns() ? FChance.Pick({30, 15, 10, 8, 10, 8, 8, 5, 6})
                                   : FChance.Pick({40, 0, 0, 0, 0, 0, 25, 15, 20});
    auto some = [&](const std::vector<const TTop*>& from) { return from[size_t(FChance.Below(int(from.size())))]; };
    auto layer = [](const TTop* t) { return t ? reinterpret_cast<uintptr_t>(t->Handle) : uintptr_t(0); };
    std::vector<const TTop*> secondary;
    for (const TTop* t : shown)
        if (!t->Main) secondary.push_back(t);
    if (kind == kPlace && secondary.empty()) kind = kRestack;
    if (kind >= kActivate && shown.empty()) kind = kAltF4;
    if (kind == kAltF4 || managed.empty()) {
        // Alt+F4, mostly after a click on the window's caption, else on whatever is
        // active now.
        if (!shown.empty() && FChance.Percent(70)) {
            const TTop& t = *some(shown);
            const rtl::TPoint p = CaptionPoint(t);
            Trace("window manager: click " + At(p) + ", Alt+F4");
            Click(p);
            Step(30, 120);
        } else {
            Trace("window manager: Alt+F4 on " + ClassOf(win::GetActiveWindow()));
        }
        Key(win::VK_F4, win::VK_MENU);
        return;
    }
    const char* how = WindowManagerRuns() ? "" : " (as another client)";
    bool sent = false;
    switch (kind) {
    case kActivate: {
        const TTop* t = some(shown);
        Trace("window manager: activate " + ClassOf(t->Handle));
        sent = FHands->AskWindowManager(TWmRequest::Activate, layer(t), FTime);
        break;
    }
    case kRestack: {
        // Above or below another of the program's windows, or to the top or the bottom.
        const TTop* t = some(shown);
        std::vector<const TTop*> others;
        for (const TTop* o : shown)
            if (o != t) others.push_back(o);
        const TTop* drawn = others.empty() || FChance.Percent(30) ? nullptr : some(others);
        // Under a window manager, against all only: the request waits for its time in
        // the server, the program may take the sibling away meanwhile (a close asked
        // for just before), and openbox 3.6.1 ends on a sibling it no longer manages.
        const TTop* sibling = WindowManagerRuns() ? nullptr : drawn;
        const bool above = FChance.Percent(50);
        Trace("window manager: restack " + ClassOf(t->Handle) + (above ? " above " : " below ") +
              (sibling ? ClassOf(sibling->Handle) : std::string("all")) + how);
        sent = FHands->Restack(layer(t), above ? TRestack::PutAbove : TRestack::PutBelow, layer(sibling), FTime);
        break;
    }
    case kFrame: {
        const TTop* t = some(shown);
        const bool raise = FChance.Percent(50);
        Trace(std::string("window manager: ") + (raise ? "raise" : "lower") + " the frame of " + ClassOf(t->Handle) + how);
        sent = FHands->Restack(layer(t), raise ? TRestack::RaiseFrame : TRestack::LowerFrame, 0, FTime);
        break;
    }
    case kPlace: {
        // A secondary window over the main form (mostly) or another window: a point of
        // that window inside it, its caption kept on the screen; often brought to the
        // top as well.
        const TTop* s = some(secondary);
        std::vector<const TTop*> targets;
        const TTop* main = nullptr;
        for (const TTop* t : shown) {
            if (t == s) continue;
            targets.push_back(t);
            if (t->Main) main = t;
        }
        const TTop* over = main && FChance.Percent(60) ? main : targets.empty() ? nullptr : some(targets);
        TRect area = over ? over->Bounds : kScreen;
        Clip(area);
        const rtl::TPoint q = PointIn(area);
        const int w = s->Bounds.Width(), h = s->Bounds.Height();
        const int left = std::clamp(q.X - FChance.Below(std::max(1, w)), kScreen.Left - w / 2, kScreen.Right - w / 2);
        const int top = std::clamp(q.Y - FChance.Below(std::max(1, std::min(h, 200))), kScreen.Top, kScreen.Bottom - 40);
        const TRect to = rtl::Bounds(left, top, w, h);
        Trace("window manager: place " + ClassOf(s->Handle) + " over " + (over ? ClassOf(over->Handle) : "the screen") +
              " at (" + std::to_string(left) + "," + std::to_string(top) + ")" + how);
        sent = FHands->Place(layer(s), to, FTime);
        if (sent && FChance.Percent(60)) {
            Step(20, 120);
            Trace("window manager: and on top" + std::string(how));
            if (WindowManagerRuns()) FHands->AskWindowManager(TWmRequest::Activate, layer(s), FTime);
            else FHands->Restack(layer(s), TRestack::PutAbove, 0, FTime);
        }
        break;
    }
    default: {
        // Minimise, restore, maximise or close of one of the program's windows.
        std::vector<const TTop*> icons;
        for (const TTop* t : managed)
            if (t->Minimized) icons.push_back(t);
        static const TWmRequest requests[] = {TWmRequest::Minimize, TWmRequest::Minimize, TWmRequest::Activate,
                                              TWmRequest::Maximize, TWmRequest::Close};
        static const char* names[] = {"", "minimise", "restore", "maximise or restore", "close"};
        const TWmRequest request = requests[kind];
        const TTop* t = some(kind == kRestore && !icons.empty() ? icons : managed);
        Trace(std::string("window manager: ") + names[kind] + " " + ClassOf(t->Handle));
        sent = FHands->AskWindowManager(request, layer(t), FTime);
    }
    }
    if (!sent) Tick();
}

void TStorm::Witness(const win::MSG& m)
{
    if (FProbe.Step != TProbeStep::Clicked && FProbe.Step != TProbeStep::Typed && FProbe.Step != TProbeStep::Cleared)
        return;
    const bool ours = m.hwnd && (m.hwnd == FProbe.Control || win::IsChild(FProbe.Control, m.hwnd));
    auto stray = [&](const std::string& what) {
        FProbe.Strays += std::string(FProbe.Strays.empty() ? "" : ", ") + what + " to " +
                         (m.hwnd ? ClassOf(m.hwnd) : "no window");
    };
    const char16_t c[2] = {char16_t(m.wParam), 0};
    const std::string arrow = m.wParam == win::VK_LEFT ? "Left" : "Right";
    switch (m.message) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK: FProbe.Clicks.push_back(m.hwnd); break;
    case win::WM_KEYDOWN:
        if (!FProbe.Tabs || (m.wParam != win::VK_LEFT && m.wParam != win::VK_RIGHT)) break;
        if (ours) FProbe.TookKeys += std::string(FProbe.TookKeys.empty() ? "" : " ") + arrow;
        else stray("WM_KEYDOWN " + arrow);
        break;
    case win::WM_CHAR:
        if (ours && !FProbe.Tabs) {
            FProbe.Took += char16_t(m.wParam);
            break;
        }
        stray("WM_CHAR '" + rtl::StringToUtf8(c) + "'");
        break;
    case win::WM_SYSCHAR: stray("WM_SYSCHAR '" + rtl::StringToUtf8(c) + "'"); break;
    case win::WM_SYSKEYDOWN: stray("WM_SYSKEYDOWN " + std::to_string(m.wParam)); break;
    default: break;
    }
}

std::u16string TStorm::ProbeHolds() const
{
    auto* edit = dynamic_cast<kelskin::TKelSkinPngEdit*>(vcl::FindControl(FProbe.Control));
    return edit ? edit->UnicodeText() : FProbe.Took;
}

// The gallery's selected tab (its place among the visible tabs), -1 for none.
int TStorm::ProbeTab() const
{
    auto* pages = dynamic_cast<kelskin::TKelSkinPageControl*>(vcl::FindControl(FProbe.Control));
    return pages && pages->ActivePage() ? pages->ActivePage()->TabIndex() : -1;
}

bool TStorm::ProbeFocused() const
{
    const HWND focus = win::GetFocus();
    return focus && (focus == FProbe.Control || win::IsChild(FProbe.Control, focus));
}

TStorm::TSteady TStorm::ProbeSteady(const std::function<bool()>& holds)
{
    if (!FHands->Settled()) return TSteady::Waiting;
    if (!holds()) {
        FProbe.Stable = 0;
        return TSteady::No;
    }
    if (++FProbe.Stable < 2) return TSteady::Waiting;
    FProbe.Stable = 0;
    return TSteady::Yes;
}

// What the program and the X server each believe, for a failure's report.
std::string TStorm::Beliefs() const
{
    std::string keys;
    for (const auto& [vk, key] : {std::pair{win::VK_MENU, "Alt"}, {win::VK_CONTROL, "Ctrl"}, {win::VK_SHIFT, "Shift"}})
        if (win::GetKeyState(vk) < 0) keys += std::string(keys.empty() ? "" : " ") + key;
    std::string out = "focus " + Named(win::GetFocus()) + ", active " + Named(win::GetActiveWindow()) + ", capture " +
                      Named(win::GetCapture()) + ", keys the program believes down: " + (keys.empty() ? "none" : keys);
    if (const HWND main = MainHandle()) {
        win::RECT r;
        win::GetWindowRect(main, &r);
        out += "\n  main form at (" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" +
               std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")" +
               (win::IsWindowVisible(main) ? "" : ", hidden") + (win::IsIconic(main) ? ", minimised" : "") +
               (win::IsZoomed(main) ? ", maximised" : "") + (win::IsWindowEnabled(main) ? "" : ", disabled");
        display::EnumLayers([&](const display::TLayer& l) {
            if (l.Id == reinterpret_cast<uintptr_t>(main) && l.Blend != display::TLayerBlend::Opaque && l.Alpha == 0)
                out += ", of alpha 0 (invisible to the window system, clicks pass through)";
        });
    }
    // The program's stacking of its windows that show, top first.
    std::string stack;
    display::EnumLayers([&](const display::TLayer& l) {
        if (l.Minimized || l.Bounds.Width() <= 0 || l.Bounds.Height() <= 0) return;
        stack.insert(0, ClassOf(reinterpret_cast<HWND>(l.Id)) + " at " + Show(l.Bounds) + (l.Maximized ? " maximised" : "") +
                            (stack.empty() ? "" : ", "));
    });
    out += "\n  the program's stacking of its windows, top first: " + (stack.empty() ? "none" : stack);
    return out + "\n  " + FHands->ServerState([](uintptr_t layer) { return ClassOf(reinterpret_cast<HWND>(layer)); });
}

void TStorm::ProbeLost(const std::string& what)
{
    std::string why = "probe lost: " + what;
    why += "\n  the program took: " + (FProbe.Strays.empty() ? std::string("no stray keys") : FProbe.Strays);
    why += "\n  " + Beliefs();
    if (!FProbe.Notes.empty()) why += "\n  " + FProbe.Notes;
    std::printf("the gestures before the probe:\n");
    for (const std::string& line : FRecent) std::printf("  %s\n", line.c_str());
    Fail(why);
}

// The drop-downs that show (the window a TKelLikeMenuDlg watches: the suggestion list,
// a face picker), each with the state of its watch; empty when none does.
std::string TStorm::OpenDropDowns() const
{
    std::string open;
    for (int i = 0; vcl::Screen && i < vcl::Screen->FormCount(); ++i) {
        vcl::TCustomForm* f = vcl::Screen->Forms(i);
        for (int k = 0; k < f->ComponentCount(); ++k) {
            auto* dlg = dynamic_cast<kelskin::TKelLikeMenuDlg*>(f->Components(k));
            vcl::TWinControl* w = dlg ? dlg->DestWin() : nullptr;
            if (!w || !w->HandleAllocated() || !win::IsWindowVisible(w->Handle()) || win::IsIconic(w->Handle())) continue;
            open += std::string(open.empty() ? "" : ", ") + ClassOf(w->Handle()) +
                    (dlg->Stopped() ? " (its watch stopped)" : " (its watch still runs)");
        }
    }
    return open;
}

// The program's windows a window manager stacks (no popups) that show on both sides,
// top first, as the program and as the X server stack them: empty when the two agree.
std::string TStorm::StackingDiffers() const
{
    std::vector<uintptr_t> program;
    display::EnumLayers([&](const display::TLayer& l) {
        if (!l.Popup && !l.Minimized && l.Bounds.Width() > 0 && l.Bounds.Height() > 0) program.insert(program.begin(), l.Id);
    });
    const std::vector<uintptr_t> server = FHands->ServerStacking();
    auto shared = [](const std::vector<uintptr_t>& from, const std::vector<uintptr_t>& in) {
        std::vector<uintptr_t> out;
        for (uintptr_t id : from)
            if (std::find(in.begin(), in.end(), id) != in.end()) out.push_back(id);
        return out;
    };
    const std::vector<uintptr_t> ours = shared(program, server), theirs = shared(server, program);
    if (ours == theirs) return {};
    auto names = [](const std::vector<uintptr_t>& ids) {
        std::string out;
        for (uintptr_t id : ids) out += std::string(out.empty() ? "" : " over ") + ClassOf(reinterpret_cast<HWND>(id));
        return out;
    };
    return "the program has " + names(ours) + ", the server " + names(theirs);
}

void TStorm::Route(const display::TInputEvent& event)
{
    if (event.Kind != display::TInputKind::MouseDown) return win::RouteInputEvent(event);
    // The storm's press: the oldest played at that point with that button (the ones
    // before it never reached the program: the server gave them to another client).
    std::optional<TPlayedPress> played;
    const auto it = std::find_if(FPlayed.begin(), FPlayed.end(), [&](const TPlayedPress& p) {
        return p.Pos.X == event.Pos.X && p.Pos.Y == event.Pos.Y && p.Button == event.Button;
    });
    if (it != FPlayed.end()) {
        played = *it;
        FPlayed.erase(FPlayed.begin(), it + 1);
    }
    // Only a press that goes by its point counts.
    std::optional<TServerPress> server;
    int skip = -1;
    if (!played) skip = kUnplayed;
    else if (played->Held) skip = kHeld;
    else if (win::GetCapture()) skip = kCaptured;
    else if (!(server = FHands->PressOnServer(played->Mark, event.Pos))) skip = kUnplayed;
    else if (server->Changed) skip = kChanged;
    else if (!server->Layer) skip = kNoneOfOurs;
    display::TInputEvent press = event;
    std::string shownState;
    if (skip < 0) {
        // The program's own word on the window the server shows, as the press meets it.
        const HWND shown = reinterpret_cast<HWND>(server->Layer);
        shownState = !win::IsWindow(shown)            ? "destroyed"
                     : !win::IsWindowVisible(shown)   ? "hidden"
                     : win::IsIconic(shown)           ? "minimised"
                     : !win::IsWindowEnabled(shown)   ? "disabled"
                     : (win::GetWindowLong(shown, win::GWL_EXSTYLE) & (win::WS_EX_LAYERED | win::WS_EX_TRANSPARENT)) ==
                               (win::WS_EX_LAYERED | win::WS_EX_TRANSPARENT)
                         ? "transparent"
                         : "";
        win::RECT r{};
        win::GetWindowRect(shown, &r);
        if (!FMisrouted && FOptions.MisrouteAt >= 0 && played->Gesture >= FOptions.MisrouteAt && shownState.empty() &&
            TRect(r) == server->Bounds && !Faded(shown)) {
            // The self-test: the server's word on this press is lost on its way.
            FMisrouted = true;
            press.HasWindow = true;
            press.Window = 0;
            Trace("the press of #" + std::to_string(played->Gesture) +
                  " reaches the window system as one on none of its windows (--misroute)");
        }
    }
    const HWND to = RoutePress(press);
    if (skip >= 0) {
        ++FPressSkipped[size_t(skip)];
        return;
    }
    JudgePress(event, played->Gesture, *server, to, shownState);
}

// A press the server showed on one of the program's windows: the window system must
// have given it to that window. Where the program has the last word on its own window
// (it hid, minimised or destroyed it and the unmap is on its way; a disabled window
// takes no press; a transparent layered one lets it through) its routing stands.
void TStorm::JudgePress(const display::TInputEvent& press, long gesture, const TServerPress& server, HWND to,
                        const std::string& shownState)
{
    const HWND shown = reinterpret_cast<HWND>(server.Layer);
    const HWND top = to ? win::GetAncestor(to, win::GA_ROOT) : nullptr;
    if (top == shown) {
        ++FPressesChecked;
        return;
    }
    if (shownState == "destroyed" || shownState == "hidden" || shownState == "minimised") {
        ++FPressSkipped[kWithdrawn];
        return;
    }
    if (shownState == "disabled" && !top) {
        ++FPressSkipped[kDisabled];
        return;
    }
    if (shownState == "transparent") {
        ++FPressSkipped[kLetThrough];
        return;
    }
    win::RECT r;
    win::GetWindowRect(shown, &r);
    const TRect there = r;
    static const char* buttons[] = {"left", "right", "middle"};
    const rtl::TPoint p = press.Pos;
    std::string why = "press misrouted: the " + std::string(buttons[int(press.Button)]) + " press of gesture #" +
                      std::to_string(gesture) + " at (" + std::to_string(p.X) + "," + std::to_string(p.Y) +
                      "): the X server shows " + Named(shown) + " there (" + server.Path + "), the window system gave it to " +
                      (to ? Named(top) + (to != top ? " (" + ClassOf(to) + ")" : "") : "no window");
    if (!shownState.empty()) why += " (the window the server shows is " + shownState + " in the program)";
    why += "\n  the window on the server: " + Show(server.Bounds) + ", in the program: " + Show(there);
    // A window on its way: moved or sized on one side and not yet on the other (the
    // window manager answers a program's maximise or restore in its own time), or at
    // alpha 0 in the program (fading, about to go), which lets presses through while
    // the server still shows it. Judged once both sides have settled (ResolvePendingPress).
    if (there != server.Bounds || Faded(shown)) {
        FPendingPress = TPendingPress{shown, why, 0, 0};
        return;
    }
    why += "\n  the server's shapes there: " + server.Shape + "; once the program's display is up to date: " +
           FHands->ShapeWhenSynced(server.Layer, p);
    why += "\n  the program's " + ClassOf(shown) + " there: " + ShapeInProgram(shown, p);
    // The program's windows at the point, top first.
    std::vector<std::string> here;
    display::EnumLayers([&](const display::TLayer& l) {
        if (!rtl::PtInRect(l.Bounds, p)) return;
        here.insert(here.begin(), Named(reinterpret_cast<HWND>(l.Id)) + (l.Minimized ? " (minimised)" : "") +
                                      (l.Blend != display::TLayerBlend::Opaque && l.Alpha == 0 ? " (alpha 0)" : ""));
    });
    why += "\n  the program's windows there, top first:";
    for (const std::string& w : here) why += " " + w + ";";
    why += " the window system's own hit: " + Named(win::WindowFromPoint(p));
    PressMisrouted(why);
}

void TStorm::PressMisrouted(const std::string& why)
{
    std::printf("the gestures before the press:\n");
    for (const std::string& line : FRecent) std::printf("  %s\n", line.c_str());
    Fail(why + "\n  " + Beliefs());
}

// A press that met a window on its way (JudgePress): once the window manager and the
// program have settled, the window must be gone, or in the same place on both sides and
// not at alpha 0 (the press came in between), or the press check fails with what it
// found then. True when judged.
bool TStorm::ResolvePendingPress()
{
    TPendingPress& m = *FPendingPress;
    const uint64_t now = display::MonotonicMilliseconds();
    if (!m.Until) m.Until = now + kProbeWait;
    if (!FHands->Settled() && now < m.Until) return false;
    const HWND h = m.Window;
    std::string still;
    if (win::IsWindow(h) && win::IsWindowVisible(h) && !win::IsIconic(h)) {
        win::RECT r;
        win::GetWindowRect(h, &r);
        const TRect there = r;
        const std::optional<TRect> server = FHands->ServerBounds(reinterpret_cast<uintptr_t>(h));
        if (server && *server != there) still += " on the server " + Show(*server) + ", in the program " + Show(there);
        if (Faded(h)) still += std::string(still.empty() ? "" : ",") + " at alpha 0 in the program";
    }
    if (still.empty()) {
        ++FPressSkipped[kOnItsWay];
        FPendingPress.reset();
        return true;
    }
    if (++m.Rounds < 3 && now < m.Until) return false;
    PressMisrouted(m.Report + "\n  settled, the window is still" + still);
}

// Ends what is modal (a menu, a modal form) as a user would: Esc, the window
// manager's close of the topmost window, Enter, in turn. True when nothing is.
bool TStorm::ProbeUnmodal(const TScene& scene)
{
    // The window manager's menu (Alt+Space opens it) holds the keyboard and the pointer
    // as much as one of the program's.
    const bool foreignMenu = FHands->ForeignPopupShown();
    if (scene.Menus.empty() && !scene.ModalForm && !foreignMenu) return true;
    const uint64_t now = display::MonotonicMilliseconds();
    if (FProbe.Sent && now < FProbe.Until) return false;
    if (FProbe.Tries >= kProbeModalTries) {
        std::string open = foreignMenu ? " a menu of the window manager's;" : "";
        for (const TTop& t : scene.Tops)
            if (!t.Minimized && !t.Main && (t.Menu || t.Managed)) open += " " + ClassOf(t.Handle) + ";";
        ProbeLost("what is modal does not end with Esc, the window manager's close or Enter; open:" + open);
    }
    FProbe.Sent = true;
    FProbe.Until = now + 400;
    // What shows is dealt with first; when nothing does (the dialog minimised, or the
    // program minimised with it), it comes back from the task bar, a dialog before the
    // main form: by the window manager, and every other try by the program's own
    // restore (a window manager may give the activation to the modal window of an
    // icon without bringing the icon back).
    bool shows = !scene.Menus.empty() || foreignMenu;
    const TTop* icon = nullptr;
    for (const TTop& t : scene.Tops) {
        if (!t.Managed) continue;
        if (!t.Minimized && !t.Main) shows = true;
        if (t.Minimized && (!icon || icon->Main)) icon = &t;
    }
    if (!shows && icon) {
        Trace("probe: restore " + ClassOf(icon->Handle));
        if (FProbe.Tries % 2 ||
            !FHands->AskWindowManager(TWmRequest::Activate, reinterpret_cast<uintptr_t>(icon->Handle), FTime)) {
            Later([h = icon->Handle] { Restore(h); });
            Tick();
        }
        ++FProbe.Tries;
        return false;
    }
    const int k = FProbe.Tries++ % 3;
    if (k == 1 && !scene.Menus.empty()) {
        // A menu holds the mouse, and hears the keys only through a window of the
        // program that has the keyboard (none while its form went with the minimised
        // program): a click outside it ends it too.
        const rtl::TPoint p{kScreen.Right - 1 - FChance.Below(40), kScreen.Bottom - 1 - FChance.Below(30)};
        Trace("probe: click outside the menu " + At(p));
        Click(p);
    } else if (k == 0 || !scene.Menus.empty() || foreignMenu) {
        Trace("probe: Esc");
        Key(win::VK_ESCAPE);
    } else if (k == 1) {
        const TTop* top = nullptr;
        for (const TTop& t : scene.Tops)
            if (t.Managed && !t.Main && !t.Minimized) top = &t;
        if (!top) {
            Key(win::VK_ESCAPE);
            return false;
        }
        Trace("probe: the window manager's close of " + ClassOf(top->Handle));
        if (!FHands->AskWindowManager(TWmRequest::Close, reinterpret_cast<uintptr_t>(top->Handle), FTime)) {
            // No window manager: Alt+F4 on the window, which the program takes itself.
            Click(CaptionPoint(*top));
            Step(30, 60);
            Key(win::VK_F4, win::VK_MENU);
        }
    } else {
        Trace("probe: Enter");
        Key(win::VK_RETURN);
    }
    return false;
}

// Brings the main form back and makes it active: the task bar (the window
// manager's _NET_ACTIVE_WINDOW), or without one the program's own restore and a
// click on its caption. True once active in the program and on the server for two
// settled rounds (what the window manager still had to do, a minimise sent before,
// say, has been done and answered), or after three tries (the click into the
// control then activates it, or the probe fails there).
bool TStorm::ProbeActivate(const TScene& scene)
{
    const HWND main = MainHandle();
    const TTop* top = nullptr;
    for (const TTop& t : scene.Tops)
        if (t.Main) top = &t;
    const uint64_t now = display::MonotonicMilliseconds();
    // Under a window manager its word counts (the program may believe itself active on
    // a desktop the manager has left): the task bar is asked at least once.
    if (FProbe.Sent || !WindowManagerRuns()) {
        const TSteady active = ProbeSteady([&] {
            return top && !top->Minimized && win::GetActiveWindow() == main &&
                   FHands->ServerFocusOn(reinterpret_cast<uintptr_t>(main));
        });
        if (active == TSteady::Yes) return true;
        if (active == TSteady::Waiting && !FProbe.Sent) return false;
        if (FProbe.Sent && now < FProbe.Until) return false;
    }
    if (FProbe.Tries >= 3) {
        if (!top || top->Minimized) ProbeLost("the main form does not come back from the task bar");
        FProbe.Notes += "the main form did not become active through " +
                        std::string(WindowManagerRuns() ? "_NET_ACTIVE_WINDOW" : "a click on its caption") + "; ";
        return true;
    }
    ++FProbe.Tries;
    FProbe.Sent = true;
    FProbe.Until = now + 1000;
    FProbe.Stable = 0;
    if (WindowManagerRuns()) {
        Trace("probe: activate the main form (_NET_ACTIVE_WINDOW)");
        if (FHands->AskWindowManager(TWmRequest::Activate, reinterpret_cast<uintptr_t>(main), FTime)) return false;
    }
    if (!top || top->Minimized) {
        Trace("probe: restore the main form");
        Later([main] { Restore(main); });
        Tick();
        return false;
    }
    // A point of the caption band that is no caption control.
    TRect band{top->Bounds.Left + 4, top->Bounds.Top + 2, top->Bounds.Right - 4, top->Bounds.Top + 24};
    Clip(band);
    for (int i = 0; i < 20; ++i) {
        const rtl::TPoint p = PointIn(band);
        bool onControl = false;
        for (const TRect& r : scene.CaptionCtrls) onControl = onControl || rtl::PtInRect(r, p);
        if (onControl || win::WindowFromPoint(p) != main) continue;
        Trace("probe: click the main form's caption " + At(p));
        Click(p);
        return false;
    }
    Tick();
    return false;
}

// Where a click reaches the probe's control: on the gallery the selected tab, else
// a point of the edit that no other window covers.
std::optional<rtl::TPoint> TStorm::ProbePoint()
{
    vcl::TWinControl* c = vcl::FindControl(FProbe.Control);
    if (!c || !win::IsWindowVisible(FProbe.Control)) return std::nullopt;
    win::RECT r;
    win::GetWindowRect(FProbe.Control, &r);
    TRect area = r;
    if (auto* pages = dynamic_cast<kelskin::TKelSkinPageControl*>(c)) {
        area = pages->TabRect(std::max(0, ProbeTab()));
        rtl::OffsetRect(area, r.Left, r.Top);
    }
    if (!Clip(area)) return std::nullopt;
    // The middle first: an edit keeps its pictures (search, clear) at its ends.
    const rtl::TPoint centre{(area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2};
    std::vector<rtl::TPoint> points{centre};
    for (int i = 0; i < 12; ++i) points.push_back(PointIn(area));
    for (const rtl::TPoint& p : points) {
        const HWND h = win::WindowFromPoint(p);
        if (h == FProbe.Control || win::IsChild(FProbe.Control, h)) return p;
    }
    return std::nullopt;
}

// Makes the probe's control reachable as a user would, one gesture a try: the pointer
// at the screen's top edge (a docked form slides back); the main form put back onto
// the screen when the control lies (partly) off it or outside the form (sized too
// small), by the window manager as a user's drag would, or without one by the form's
// own SetBounds, no smaller than it first showed; a window that covers the control
// minimised.
void TStorm::ProbeReveal()
{
    const HWND main = MainHandle();
    win::RECT r;
    win::GetWindowRect(main, &r);
    if (FProbe.Tries <= 2) {
        Trace("probe: move to the top edge");
        Move({std::clamp(int(r.Left) + 40, kScreen.Left, kScreen.Right - 1), kScreen.Top});
        return;
    }
    win::RECT c;
    win::GetWindowRect(FProbe.Control, &c);
    // Off the screen, or cut off by a form sized too small for it.
    if (c.Left < std::max(int(r.Left), kScreen.Left) || c.Top < std::max(int(r.Top), kScreen.Top) ||
        c.Right > std::min(int(r.Right), kScreen.Right) || c.Bottom > std::min(int(r.Bottom), kScreen.Bottom)) {
        const TRect was = r;
        const int w = std::min(std::max(was.Width(), FMainHome.Width()), kScreen.Width());
        const int h = std::min(std::max(was.Height(), FMainHome.Height()), kScreen.Height());
        const TRect to = rtl::Bounds(std::clamp(int(was.Left), kScreen.Left, kScreen.Right - w),
                                     std::clamp(int(was.Top), kScreen.Top, kScreen.Bottom - h), w, h);
        Trace("probe: put the main form back onto the screen at (" + std::to_string(to.Left) + "," +
              std::to_string(to.Top) + ")-(" + std::to_string(to.Right) + "," + std::to_string(to.Bottom) + ")");
        if (!WindowManagerRuns() || !FHands->Place(reinterpret_cast<uintptr_t>(main), to, FTime)) {
            Later([form = FMain, to] {
                if (form && form->HandleAllocated()) form->SetBounds(to.Left, to.Top, to.Width(), to.Height());
            });
            Tick();
        }
        return;
    }
    const HWND cover =
        win::GetAncestor(win::WindowFromPoint({(c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2}), win::GA_ROOT);
    if (cover && cover != main) {
        Trace("probe: minimise " + ClassOf(cover) + ", which covers " + ClassOf(FProbe.Control));
        Later([cover] { win::PostMessage(cover, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0); });
    }
    Tick();
}

// --off-screen: the main form in its normal state, then moved off the screen but for
// its top left corner, each step once the window manager and the program have
// answered the one before (a window manager's late restore of a maximised form would
// put it back). True when it lies there.
bool TStorm::PutOffScreen()
{
    if (!FHands->Settled()) return false;
    const HWND h = MainHandle();
    if (!h) {
        FOffScreenSteps = 0;
        return true;
    }
    const TRect there = rtl::Bounds(kScreen.Right - 120, kScreen.Bottom - 40, FMain->Width(), FMain->Height());
    win::RECT r;
    win::GetWindowRect(h, &r);
    const bool normal = win::IsWindowVisible(h) && !win::IsIconic(h) && !win::IsZoomed(h);
    // A window manager may keep a strip more on the screen than asked (openbox lifted
    // the form by 13 pixels); a form whose top left lies near the corner is off enough.
    if (normal && r.Left >= there.Left - 40 && r.Top >= there.Top - 40 && r.Width() == there.Width() &&
        r.Height() == there.Height()) {
        FOffScreenSteps = 0;
        return true;
    }
    if (++FOffScreenSteps > 20) Fail("--off-screen: the main form does not stay off the screen");
    if (vcl::Application && win::IsIconic(vcl::Application->Handle())) vcl::Application->Restore();
    else if (win::IsIconic(h)) win::ShowWindow(h, win::SW_RESTORE);
    else if (win::IsZoomed(h)) win::SendMessage(h, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    else FMain->SetBounds(there.Left, there.Top, there.Width(), there.Height());
    return false;
}

// The probe (live, every kProbeEvery gestures): ends what is modal, activates the
// main form, clicks into its control, waits for the keyboard to be there, sends keys
// with real input, reads back what they did through the program and undoes it. In
// an edit it types a short text and clears it with Backspace; on the gallery's tabs
// (its main form has no edit) it moves the selection with an arrow key and back.
// Whatever does not come about fails the run.
void TStorm::Probe(const TScene& scene)
{
    const uint64_t now = display::MonotonicMilliseconds();
    FTime = FHands->Now() + 20;
    auto next = [&](TProbeStep step) {
        FProbe.Step = step;
        FProbe.Tries = 0;
        FProbe.Sent = false;
        FProbe.Until = 0;
        FProbe.Stable = 0;
        FProbe.DropDownUntil = 0;
        FProbe.GrabUntil = 0;
    };
    // The wait of a step begins once its input was played (the idle wait calls only
    // then).
    auto waited = [&] {
        if (!FProbe.Until) FProbe.Until = now + kProbeWait;
        return now >= FProbe.Until;
    };
    auto* edit = dynamic_cast<kelskin::TKelSkinPngEdit*>(vcl::FindControl(FProbe.Control));
    auto tabs = [](int n) { return "tab " + std::to_string(n); };
    // Something modal that came up meanwhile (a message box the last gesture's search
    // brought) is ended first, as a user would before going on.
    if ((FProbe.Step == TProbeStep::Activate || FProbe.Step == TProbeStep::Stacked ||
         FProbe.Step == TProbeStep::Reveal) &&
        (!scene.Menus.empty() || scene.ModalForm || FHands->ForeignPopupShown()) && FProbe.Restarts < 3) {
        ++FProbe.Restarts;
        Trace("probe: something modal came up");
        next(TProbeStep::Unmodal);
    }
    switch (FProbe.Step) {
    case TProbeStep::Off:
        FProbe.Control = nullptr;
        if (vcl::TWinControl* c = ProbeControl(FOptions.Program); c && c->HandleAllocated()) FProbe.Control = c->Handle();
        if (!FProbe.Control) Fail("probe: the main form has no control to type into");
        FProbe.ControlName = ClassOf(FProbe.Control);
        FProbe.Tabs = dynamic_cast<kelskin::TKelSkinPageControl*>(vcl::FindControl(FProbe.Control)) != nullptr;
        FProbe.Text = u"k7q" + std::u16string(1, char16_t(u'0' + FProbe.Passed % 10));
        FProbe.Notes.clear();
        FProbe.Restarts = 0;
        FProbe.Reclicks = 0;
        FProbe.Freed = false;
        Trace("probe " + std::to_string(FProbe.Passed + 1) + ": does input still arrive?");
        next(TProbeStep::Unmodal);
        [[fallthrough]];
    case TProbeStep::Unmodal:
        if (!ProbeUnmodal(scene)) return;
        next(TProbeStep::Activate);
        [[fallthrough]];
    case TProbeStep::Activate:
        if (!ProbeActivate(scene)) return;
        next(TProbeStep::Stacked);
        [[fallthrough]];
    case TProbeStep::Stacked: {
        // The window system follows the server's stacking, and the server the raises
        // the program makes: settled, both have its windows in one order, or a click
        // meant for one lands on another.
        if (ProbeSteady([&] { return StackingDiffers().empty(); }) != TSteady::Yes) {
            if (!waited()) return;
            ProbeLost("the program and the X server stack its windows differently: " + StackingDiffers());
        }
        next(TProbeStep::Reveal);
        [[fallthrough]];
    }
    case TProbeStep::Reveal: {
        if (FProbe.Sent && (now < FProbe.Until || !FHands->Settled())) return;
        const std::optional<rtl::TPoint> p = ProbePoint();
        if (!p) {
            if (FProbe.Tries >= 6) {
                win::RECT r;
                win::GetWindowRect(FProbe.Control, &r);
                const rtl::TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
                ProbeLost("no click reaches " + ClassOf(FProbe.Control) + ": " + At(centre));
            }
            ++FProbe.Tries;
            FProbe.Sent = true;
            FProbe.Until = now + 500;
            ProbeReveal();
            return;
        }
        // openbox keeps its hold on the pointer after its menu closed by a key, until
        // the next press, which it takes: a user's first click only ends it. With no
        // capture in the program, the probe clicks once to end a hold it finds; a hold
        // that outlasts the click fails the run.
        if (!win::GetCapture()) {
            if (const std::string held = FHands->PointerGrabbed(); !held.empty()) {
                if (FProbe.Freed) ProbeLost("with no capture in the program, the pointer is still held after a click: " + held);
                FProbe.Freed = true;
                Trace("probe: the pointer is held (" + held + "), a click to end it " + At(*p));
                Click(*p);
                FProbe.Sent = true;
                FProbe.Until = now + 500;
                return;
            }
        }
        if (edit) edit->SetText(u""); // what the storm typed before is no business of the probe
        FProbe.Clicks.clear();
        FProbe.Took.clear();
        FProbe.TookKeys.clear();
        FProbe.Strays.clear();
        FProbe.FocusSeen = false;
        const std::string open = OpenDropDowns();
        Trace("probe: click " + At(*p) + (open.empty() ? "" : ", outside " + open));
        Click(*p);
        next(TProbeStep::Clicked);
        return;
    }
    case TProbeStep::Clicked: {
        // A user types once the control shows the keyboard is there, and nothing more
        // is on its way from the window manager.
        bool arrived = false;
        for (HWND h : FProbe.Clicks) arrived = arrived || h == FProbe.Control || win::IsChild(FProbe.Control, h);
        const HWND main = MainHandle();
        FProbe.FocusSeen = FProbe.FocusSeen || (arrived && ProbeFocused());
        const TSteady ready = arrived ? ProbeSteady([&] {
            return ProbeFocused() && FHands->ServerFocusOn(reinterpret_cast<uintptr_t>(main));
        })
                                      : TSteady::No;
        if (ready != TSteady::Yes) {
            if (!waited()) return;
            std::string went;
            for (HWND h : FProbe.Clicks) went += " " + ClassOf(h) + ";";
            if (!arrived)
                ProbeLost("the click into " + ClassOf(FProbe.Control) + " did not arrive (presses went to:" +
                          (went.empty() ? " nothing" : went) + ")");
            const HWND focus = win::GetFocus();
            const std::string now = focus ? ClassOf(focus) : "nothing";
            if (!FProbe.FocusSeen)
                ProbeLost("the click into " + ClassOf(FProbe.Control) + " arrived, but the keyboard never came to it");
            // It had the keyboard and something took it after the click (a restore that
            // was still on its way focuses the form): a user clicks again.
            if (FProbe.Reclicks >= 2)
                ProbeLost("the click into " + ClassOf(FProbe.Control) + " arrived and gave it the keyboard, but " + now +
                          " took it again, three times");
            ++FProbe.Reclicks;
            FProbe.Notes += "after a click " + now + " took the keyboard from " + ClassOf(FProbe.Control) +
                            ", clicked again; ";
            Trace("probe: " + now + " took the keyboard from " + ClassOf(FProbe.Control));
            next(TProbeStep::Reveal);
            return;
        }
        // The click was a press outside every drop-down: none may show any more (looked
        // at before the typing, which opens the search program's list again).
        if (const std::string open = OpenDropDowns(); !open.empty()) {
            if (!FProbe.DropDownUntil) {
                FProbe.DropDownUntil = now + kProbeWait;
                Trace("probe: after the click still open: " + open);
            }
            if (now < FProbe.DropDownUntil) return;
            ProbeLost("the click into " + ClassOf(FProbe.Control) + ", outside every drop-down, left open: " + open);
        }
        if (FProbe.Tabs) {
            FProbe.TabFrom = ProbeTab();
            const int count = int(win::SendMessage(FProbe.Control, win::TCM_GETITEMCOUNT, 0, 0));
            const bool right = FProbe.TabFrom + 1 < count;
            FProbe.TabTo = FProbe.TabFrom + (right ? 1 : -1);
            Trace(std::string("probe: ") + (right ? "Right" : "Left") + " on " + tabs(FProbe.TabFrom));
            Key(right ? win::VK_RIGHT : win::VK_LEFT);
        } else {
            Trace("probe: type " + rtl::StringToUtf8(FProbe.Text));
            Type(FProbe.Text);
        }
        next(TProbeStep::Typed);
        return;
    }
    case TProbeStep::Typed:
        if (FProbe.Tabs) {
            if (ProbeTab() != FProbe.TabTo) {
                if (!waited()) return;
                ProbeLost("pressed " + std::string(FProbe.TabTo > FProbe.TabFrom ? "Right" : "Left") + " on " +
                          tabs(FProbe.TabFrom) + ", " + tabs(ProbeTab()) + " is selected, not " + tabs(FProbe.TabTo) +
                          " (" + ClassOf(FProbe.Control) + " took: " +
                          (FProbe.TookKeys.empty() ? "nothing" : FProbe.TookKeys) + ")");
            }
            Trace(std::string("probe: ") + (FProbe.TabTo > FProbe.TabFrom ? "Left" : "Right") + " back");
            Key(FProbe.TabTo > FProbe.TabFrom ? win::VK_LEFT : win::VK_RIGHT);
            next(TProbeStep::Cleared);
            return;
        }
        if (ProbeHolds() != FProbe.Text) {
            if (!waited()) return;
            ProbeLost("typed \"" + rtl::StringToUtf8(FProbe.Text) + "\", " + (edit ? "edit holds \"" : "control took \"") +
                      rtl::StringToUtf8(ProbeHolds()) + "\" (" + ClassOf(FProbe.Control) + ")");
        }
        if (!edit) break;
        Trace("probe: Backspace x" + std::to_string(FProbe.Text.size()));
        for (size_t i = 0; i < FProbe.Text.size(); ++i) {
            Key(win::VK_BACK);
            Step(20, 60);
        }
        next(TProbeStep::Cleared);
        return;
    case TProbeStep::Cleared:
        if (FProbe.Tabs && ProbeTab() != FProbe.TabFrom) {
            if (!waited()) return;
            ProbeLost("pressed an arrow from " + tabs(FProbe.TabFrom) + " and back, " + tabs(ProbeTab()) +
                      " is selected (" + ClassOf(FProbe.Control) + " took: " +
                      (FProbe.TookKeys.empty() ? "nothing" : FProbe.TookKeys) + ")");
        }
        if (!FProbe.Tabs && !ProbeHolds().empty()) {
            if (!waited()) return;
            ProbeLost("typed \"" + rtl::StringToUtf8(FProbe.Text) + "\" and " + std::to_string(FProbe.Text.size()) +
                      " Backspaces, edit holds \"" + rtl::StringToUtf8(ProbeHolds()) + "\"");
        }
        // With no capture in the program, no drop-down showing (one holds the pointer
        // while it shows) and no button down nobody holds the pointer: another client
        // can grab it.
        if (!win::GetCapture() && !FButtonsDown && OpenDropDowns().empty()) {
            if (const std::string grabbed = FHands->PointerGrabbed(); !grabbed.empty()) {
                if (!FProbe.GrabUntil) {
                    FProbe.GrabUntil = now + kProbeWait;
                    Trace("probe: the pointer is grabbed: " + grabbed);
                }
                if (now < FProbe.GrabUntil) return;
                ProbeLost("with no capture, no drop-down and no button down, a pointer grab is left behind: " + grabbed);
            }
        }
        break;
    }
    ++FProbe.Passed;
    FProbe.DoneAt = gEvent;
    FProbe.Step = TProbeStep::Off;
    Trace("probe passed");
}

bool TStorm::Idle()
{
    TInputSink& desk = *FHands;
    if (FCommand && FCommandAt <= desk.Now()) {
        auto command = std::move(FCommand);
        FCommand = nullptr;
        command();
        return true;
    }
    if (const std::optional<uint64_t> waiting = desk.Waiting()) {
        if (*waiting + 600000 < desk.Now())
            Fail("scripted input was not taken for 10 minutes of virtual time (a loop that ignores input)");
        return false;
    }
    if (FClosing) {
        if (desk.Now() > FCloseAt + 60000)
            Fail("the program still runs 60 s after its main form was closed (a modal loop that does not end)");
        return false;
    }
    if (!FStorming) return false;
    const TScene scene = LookAtScreen(MainHandle());
    if (FMainHome.Width() <= 0)
        for (const TTop& t : scene.Tops)
            if (t.Main && !t.Minimized) FMainHome = t.Bounds;
    if (gEvent > 0 && gEvent != FCheckedEvent) {
        FCheckedEvent = gEvent;
        AfterGesture(scene);
    }
    if (FPendingPress && !ResolvePendingPress()) return false;
    if (FOffScreenSteps && !PutOffScreen()) return false;
    if (Live() && gEvent > 0 && gEvent % kProbeEvery == 0 && FProbe.DoneAt != gEvent) {
        Probe(scene);
        return false;
    }
    if (gEvent >= FOptions.Events) {
        if (FOptions.CloseDuring == "drag") {
            if (FDragFinale > 0 && win::GetCapture()) {
                BeginClose();
                return true;
            }
            if (FDragFinale++ > 50) Fail("no caption drag could be started for the close");
            ++gEvent;
            FTime = desk.Now() + 50;
            if (FDragFinale > 1) {
                // The last press took no drag: let go first.
                Button(display::TInputKind::MouseUp, display::TMouseButton::Left, desk.CursorPos());
                Step(20, 60);
            }
            if (win::IsZoomed(MainHandle())) {
                // A maximised form does not move: restore it first.
                Later([h = MainHandle()] { win::PostMessage(h, win::WM_SYSCOMMAND, win::SC_RESTORE, 0); });
                Tick();
                return false;
            }
            // The main form, or the window above it that takes the mouse (a modal dialog).
            const TTop* t = nullptr;
            for (const TTop& top : scene.Tops)
                if (top.Main || (t && top.Managed && !top.Minimized && top.Enabled)) t = &top;
            if (!t || t->Minimized) {
                // Minimised: bring the windows back first.
                Later([h = MainHandle()] { Restore(h); });
                Tick();
                return false;
            }
            TRect band{t->Bounds.Left + 4, t->Bounds.Top + 2, t->Bounds.Right - 4, t->Bounds.Top + 24};
            if (!Clip(band)) {
                // Docked away: the pointer at the screen's top edge brings it back.
                Trace("move to the top edge");
                Move({t->Bounds.Left + 20, 0});
                return false;
            }
            const rtl::TPoint p = CaptionPoint(*t);
            Trace("drag without release " + At(p));
            Drag(p, Away(p, 100), false);
            return false;
        }
        if (CloseStateHolds(scene)) {
            BeginClose();
            return true;
        }
        if (gEvent >= FOptions.Events + 5000) Fail("the state '" + FOptions.CloseDuring + "' never came to close in");
    }
    NextGesture(scene);
    return false;
}

void TStorm::Report()
{
    std::printf("%s seed %llu: %ld events, %.1f s virtual; peak resident memory %.1f MB", gProgram, gSeed,
                static_cast<long>(gEvent), double(FCloseAt - FStarted) / 1000.0, MB(PeakResidentBytes()));
    const TMemoryVerdict memory = Memory();
    if (memory.MiddleFloor && memory.LastFloor)
        std::printf("; lowest %.1f MB in the middle fifth, %.1f MB in the last: growth %+.1f MB",
                    MB(memory.MiddleFloor), MB(memory.LastFloor), MB(memory.Growth));
    std::printf("\n  settings file written %d times, parsed each time; %d closes of the main form refused; %d file "
                "errors shown to the user",
                FSettingsWrites, FRefusedCloses, FUserMessages);
    if (Live()) {
        std::printf("; %d window manager gestures; %ld presses checked against the server", FWindowManagerGestures,
                    FPressesChecked);
        static const char* skipped[] = {"not routed as played",   "with a button held", "under a capture",
                                        "on none of its windows", "after a change there", "on a window it withdrew",
                                        "on a disabled window",   "let through", "on a window on its way"};
        std::string others;
        for (size_t i = 0; i < FPressSkipped.size(); ++i)
            if (FPressSkipped[i])
                others += std::string(others.empty() ? "" : ", ") + std::to_string(FPressSkipped[i]) + " " + skipped[i];
        if (!others.empty()) std::printf(" (not counted: %s)", others.c_str());
        std::printf("; %d probes passed (keys into %s read back)", FProbe.Passed, FProbe.ControlName.c_str());
    }
    std::printf("\n  windows:");
    for (const auto& [cls, n] : FSeen) std::printf(" %s x%d;", cls.c_str(), n);
    std::printf("\n");
    std::fflush(stdout);
}

// The headless desktop whose idle wait is the storm.
class TStormDesktop : public display::THeadlessDesktop {
public:
    void WaitForInput(std::optional<uint64_t> deadline) override
    {
        if (gStorm) {
            if (gStorm->Idle()) return;
            if (!NextInputTime() && !deadline) {
                if (gStorm->Closing())
                    Fail("EIdleDeadlock after the main form was closed: a loop waits for input that can never "
                         "come (stuck modal loop)");
                Fail("EIdleDeadlock: a loop waits with no timer due and no input");
            }
        }
        THeadlessDesktop::WaitForInput(deadline);
    }
};

std::string SenderName(vcl::TObject* sender)
{
    if (!sender) return "a window";
    std::string name = rtl::StringToUtf8(sender->ClassName());
    if (auto* c = dynamic_cast<vcl::TComponent*>(sender); c && !c->Name().empty())
        name += " '" + rtl::StringToUtf8(c->Name()) + "'";
    return name;
}

// Copies the program folder's data (every folder but the build system's) to `to`.
void CopyProgramFolder(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (!entry.is_directory() || entry.path().filename() == "CMakeFiles") continue;
        fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::recursive);
    }
}

} // namespace

int RunStorm(const TMonkeyOptions& Options)
{
    if (!KnownProgram(Options.Program)) {
        std::fprintf(stderr, "kelskin-monkey: unknown program '%s' (ZumList, KelSkinDemo or KelSearchDemo)\n",
                     Options.Program.c_str());
        return 2;
    }
    static std::string programName = Options.Program;
    gProgram = programName.c_str();
    gSeed = Options.Seed;
    gEvent = 0;
    static std::string monitors = Options.Monitors;
    gMonitors = monitors.c_str();
    static std::string liveName = Options.Live;
    gLive = liveName.c_str();

    const fs::path folder = fs::temp_directory_path() / ("kelskin-monkey-" + Options.Program + "-" +
                                                         std::to_string(Options.Seed) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    CopyProgramFolder(ProgramFolder(Options.Program), folder);
    std::snprintf(gFolder, sizeof gFolder, "%s", folder.c_str());
    const fs::path oldDir = fs::current_path();
    fs::current_path(folder);
    kelskin::SetKelSkinBaseFolder(rtl::Utf8ToString(folder.string() + "/"));

    InstallFailureHandlers();
    TStorm storm(Options);
    std::unique_ptr<TInputSink> headlessHands;
    TLiveDesktop live;
    if (!Options.Live.empty()) {
        std::string reason;
        gLiveDesktop = &live;
        if (!live.Start(Options.Live == "openbox", Options.Speed, [] { return gStorm && gStorm->Idle(); }, reason))
            Fail("no live desktop: " + reason);
        storm.SetHands(&live.Hands());
        std::setvbuf(stdout, nullptr, _IOLBF, 0); // a live run's trace is read while it runs
        std::printf("%s seed %llu: live on %s%s\n", gProgram, gSeed, live.DisplayName().c_str(),
                    Options.Live == "openbox" ? " under openbox" : "");
        std::fflush(stdout);
    } else {
        auto desktop = std::make_unique<TStormDesktop>();
        // A second monitor to the right of the primary one, or to its left (where screen
        // coordinates are negative), each with a task bar of its own.
        if (Options.Monitors == "two")
            desktop->SetMonitors({display::THeadlessDesktop::DefaultMonitor(),
                                  {rtl::Rect(1280, 100, 2304, 868), rtl::Rect(1280, 100, 2304, 828)}});
        else if (Options.Monitors == "left")
            desktop->SetMonitors({display::THeadlessDesktop::DefaultMonitor(),
                                  {rtl::Rect(-1024, -200, 0, 568), rtl::Rect(-1024, -160, 0, 568)}});
        headlessHands = HeadlessSink(*desktop);
        storm.SetHands(headlessHands.get());
        display::SetCurrent(std::move(desktop));
    }
    kScreen = display::VirtualScreen(display::Current().Monitors());
    win::ResetWindowSystem();
    TProgramRandom programRandom(Options.Seed);
    vcl::SetRandomSource(&programRandom);

    try {
        auto* main = dynamic_cast<vcl::TCustomForm*>(StartProgram(Options.Program));
        if (!main) Fail("the program has no main form");
        // An exception a window procedure, the message loop or a form's event let out is
        // a failure. A form that reports a file it could not read or write itself (the
        // skin editor with a missing picture) shows the user a message: that is counted.
        vcl::SetWindowProcExceptionHandler([](vcl::TObject* sender) {
            try {
                throw;
            } catch (const display::EIdleDeadlock&) {
                throw;
            } catch (const rtl::EAbort&) {
            } catch (const std::exception& e) {
                Fail("exception left a window procedure of " + SenderName(sender) + ": " + e.what());
            } catch (...) {
                Fail("unknown exception left a window procedure of " + SenderName(sender));
            }
        });
        vcl::Application->OnException = [&storm](vcl::TObject* sender, const std::exception& e) {
            const bool fileError = dynamic_cast<const rtl::EInOutError*>(&e) || dynamic_cast<const rtl::EFOpenError*>(&e) ||
                                   dynamic_cast<const rtl::EFCreateError*>(&e);
            if (fileError && sender != vcl::Application && dynamic_cast<vcl::TCustomForm*>(sender)) {
                storm.UserMessage(e.what());
                vcl::Application->ShowException(e);
                return;
            }
            Fail("exception reached the message loop from " + SenderName(sender) + ": " + e.what());
        };
        // Only the storm's end closes the main form.
        auto previous = main->OnCloseQuery;
        main->OnCloseQuery = [previous, &storm](vcl::TObject* sender, bool& canClose) {
            if (storm.Storming()) {
                storm.RefusedClose();
                canClose = false;
                return;
            }
            if (previous) previous(sender, canClose);
        };
        vcl::SetDialogPresenter([&storm](const vcl::TDialogRequest& r) { return storm.AnswerMessage(r); });
        if (!Options.Live.empty()) {
            // The probe's record of where clicks and keys went.
            auto previousHook = vcl::Application->OnMessage;
            vcl::Application->OnMessage = [previousHook, &storm](win::MSG& m, bool& handled) {
                storm.Witness(m);
                if (previousHook) previousHook(m, handled);
            };
            // The press check: every event through the storm's router, and the hook that
            // hears where the window system sends a press.
            win::SetInputRouter([&storm](const display::TInputEvent& e) { storm.Route(e); });
            gRoutingHook = win::SetWindowsHookEx(win::WH_CALLWNDPROC, &HearRouting, nullptr, 0);
        }
        vcl::SetFileDialogPresenter([&storm](const vcl::TFileDialogRequest& r) { return storm.AnswerFile(r); });
        gStorm = &storm;
        // The main form shows from Run; the storm starts at the first idle wait.
        main->HandleNeeded();
        storm.Begin(main);
        vcl::Application->Run();
        gStorm = nullptr;
        if (gRoutingHook) {
            win::UnhookWindowsHookEx(gRoutingHook);
            gRoutingHook = nullptr;
            win::SetInputRouter([](const display::TInputEvent& e) { win::RouteInputEvent(e); });
        }
        ::alarm(0);
        if (!storm.Closing()) Fail("the program ended before the storm did");
        vcl::ShutDown();
        vcl::SetDialogPresenter(nullptr);
        vcl::SetFileDialogPresenter(nullptr);
        if (!Options.Live.empty()) {
            display::SetCurrent(nullptr);
            live.Stop();
            gLiveDesktop = nullptr;
        }
    } catch (const display::EIdleDeadlock& e) {
        Fail(std::string("EIdleDeadlock: ") + e.what());
    } catch (const std::exception& e) {
        Fail(std::string("exception left the message loop: ") + e.what());
    }
    vcl::SetRandomSource(nullptr);
    storm.Report();
#ifndef KEL_MONKEY_ASAN
    if (const TMemoryVerdict memory = storm.Memory(); memory.Grew)
        Fail("resident memory grew by " + std::to_string(memory.Growth / (1024 * 1024)) +
             " MB from the middle of the events to their last fifth");
#endif
    fs::current_path(oldDir);
    gFolder[0] = '\0';
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}

} // namespace monkey
