#include "tools/monkey/Live.h"

#include "platform/display/Headless.h"
#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/X11Keys.h"
#include "platform/win/Windows.h"
#include "tests/x11/OpenboxServer.h"
#include "tests/x11/XProperty.h"
#include "tests/x11/XvfbServer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace monkey {

namespace {

class THeadlessSink : public TInputSink {
public:
    explicit THeadlessSink(display::THeadlessDesktop& desk) : FDesk(desk) {}
    uint64_t Now() const override { return FDesk.Now(); }
    rtl::TPoint CursorPos() const override { return FDesk.CursorPos(); }
    void Send(const display::TInputEvent& event) override { FDesk.QueueInput(event); }
    std::optional<uint64_t> Waiting() override
    {
        if (FDesk.PendingInputCount() == 0) return std::nullopt;
        return FDesk.NextInputTime();
    }

private:
    display::THeadlessDesktop& FDesk;
};

// The program's display: the X11 backend whose idle wait is the storm's.
class TStormX11Display : public display::x11::TX11Display {
public:
    TStormX11Display(const std::string& name, std::function<bool()> idle)
        : TX11Display(name), FIdle(std::move(idle))
    {
    }
    void WaitForInput(std::optional<uint64_t> deadline) override
    {
        // What the server sent comes first: the storm looks at the program only once
        // the program has taken its input.
        TX11Display::WaitForInput(Now());
        if (NextInputTime()) return;
        if (FIdle && FIdle()) return;
        uint64_t until = Now() + 5;
        if (deadline) until = std::min(until, *deadline);
        TX11Display::WaitForInput(until);
    }

private:
    std::function<bool()> FIdle;
};

// XTest: each event played by the server at its real time.
class TXTestSink : public TInputSink {
public:
    TXTestSink(Display* dpy, display::x11::TX11Display& program, bool windowManager, unsigned speed)
        : FDpy(dpy), FProgramDisplay(program), FProgram(static_cast<Display*>(program.XDisplay())),
          FWindowManager(windowManager), FSpeed(std::max(1u, speed)), FStart(display::MonotonicMilliseconds())
    {
        int minCode = 0, maxCode = 0;
        XDisplayKeycodes(FDpy, &minCode, &maxCode);
        for (int kc = minCode; kc <= maxCode; ++kc) {
            const KeySym first = XkbKeycodeToKeysym(FDpy, KeyCode(kc), 0, 0);
            if (first == NoSymbol) {
                if (XkbKeycodeToKeysym(FDpy, KeyCode(kc), 0, 1) == NoSymbol) FSpare.push_back(KeyCode(kc));
                continue;
            }
            FBySym.emplace(first, KeyCode(kc));
            if (const uint16_t vk = display::x11::VirtualKeyFromKeySym(first)) FByKey.emplace(vk, KeyCode(kc));
        }
        if (FSpare.size() > 8) FSpare.erase(FSpare.begin(), FSpare.end() - 8);
        if (FWindowManager) {
            // Never mapped: the window manager answers for it without managing it.
            FBarrier = XCreateSimpleWindow(FDpy, DefaultRootWindow(FDpy), -10, -10, 1, 1, 0, 0, 0);
            XSelectInput(FDpy, FBarrier, PropertyChangeMask);
        }
    }
    ~TXTestSink() override
    {
        if (FBarrier) XDestroyWindow(FDpy, FBarrier);
    }

    uint64_t Now() const override { return (display::MonotonicMilliseconds() - FStart) * FSpeed; }
    rtl::TPoint CursorPos() const override { return display::Current().CursorPos(); }

    void Send(const display::TInputEvent& e) override
    {
        using display::TInputKind;
        At(e.Time);
        switch (e.Kind) {
        case TInputKind::MouseMove: MoveTo(e.Pos); break;
        case TInputKind::MouseDown:
        case TInputKind::MouseUp:
            if (e.HasPos) MoveTo(e.Pos);
            XTestFakeButtonEvent(FDpy, ButtonOf(e.Button), e.Kind == TInputKind::MouseDown, Take());
            break;
        case TInputKind::Wheel:
            for (int n = std::max(1, std::abs(e.WheelDelta) / 120); n > 0; --n) {
                const unsigned b = e.WheelDelta > 0 ? 4 : 5;
                XTestFakeButtonEvent(FDpy, b, True, Take());
                XTestFakeButtonEvent(FDpy, b, False, 0);
            }
            break;
        case TInputKind::KeyDown:
        case TInputKind::KeyUp: {
            if (e.Kind == TInputKind::KeyUp && FAltReleaseLost && e.VirtualKey == win::VK_MENU) break;
            auto it = FByKey.find(e.VirtualKey);
            if (it != FByKey.end()) XTestFakeKeyEvent(FDpy, it->second, e.Kind == TInputKind::KeyDown, Take());
            break;
        }
        case TInputKind::Char: TypeChar(e.Char); break;
        case TInputKind::Composition:
            for (size_t i = 0; i < e.Text.size(); ++i) {
                char32_t c = e.Text[i];
                if (c >= 0xD800 && c < 0xDC00 && i + 1 < e.Text.size())
                    c = 0x10000 + ((c - 0xD800) << 10) + (e.Text[++i] - 0xDC00);
                TypeChar(c);
            }
            break;
        case TInputKind::Modifiers: break; // the server's own report, never sent
        }
        XFlush(FDpy);
    }

    std::optional<uint64_t> Waiting() override
    {
        if (display::MonotonicMilliseconds() < FLastReal) return FLastTime;
        if (!FSynced) {
            // Played: the server has dispatched the input once it answered both
            // connections; one more turn of the loop reads it.
            XSync(FDpy, False);
            XSync(FProgram, False);
            FSynced = true;
            return FLastTime;
        }
        return std::nullopt;
    }

    bool AskWindowManager(TWmRequest request, uintptr_t layer, uint64_t time) override
    {
        const Window w = FProgramDisplay.XWindowOf(layer);
        if (!FWindowManager || !w) return false;
        HoldUntil(time);
        switch (request) {
        case TWmRequest::Minimize: AskWindowManager(w, "WM_CHANGE_STATE", {IconicState}); break;
        case TWmRequest::Restore:
            AskWindowManager(w, "_NET_ACTIVE_WINDOW", {2 /* a pager or task bar */, CurrentTime});
            break;
        case TWmRequest::Maximize:
            AskWindowManager(w, "_NET_WM_STATE",
                             {2 /* toggle */, long(Intern("_NET_WM_STATE_MAXIMIZED_VERT")),
                              long(Intern("_NET_WM_STATE_MAXIMIZED_HORZ")), 2});
            break;
        case TWmRequest::Close: AskWindowManager(w, "_NET_CLOSE_WINDOW", {CurrentTime, 2}); break;
        }
        return true;
    }

    bool AskWindowManagerToPlace(uintptr_t layer, rtl::TRect bounds, uint64_t time) override
    {
        const Window w = FProgramDisplay.XWindowOf(layer);
        if (!FWindowManager || !w) return false;
        HoldUntil(time);
        // Static gravity (the window's own position: the program's windows have no
        // frame of the window manager's), x, y, width and height given, from a pager.
        AskWindowManager(w, "_NET_MOVERESIZE_WINDOW",
                         {StaticGravity | (0xF << 8) | (2 << 12), bounds.Left, bounds.Top, bounds.Width(),
                          bounds.Height()});
        return true;
    }

    bool Settled() override
    {
        // Everything sent is played first.
        if (Waiting()) return false;
        if (FWindowManager) {
            if (FBarrierAsked == FBarrierAnswered && !FSettledRead) {
                // The window manager handles its events in order and answers a request
                // for the frame of a window it does not manage by writing
                // _NET_FRAME_EXTENTS on it: the answer comes after whatever it was
                // sent before, and after the requests it made in reply to those.
                AskWindowManager(FBarrier, "_NET_REQUEST_FRAME_EXTENTS", {});
                ++FBarrierAsked;
                return false;
            }
            XEvent e;
            while (XCheckTypedWindowEvent(FDpy, FBarrier, PropertyNotify, &e))
                if (e.xproperty.atom == Intern("_NET_FRAME_EXTENTS")) ++FBarrierAnswered;
            if (FBarrierAnswered < FBarrierAsked) return false;
        }
        if (!FSettledRead && ServerHoldsButton()) {
            // A window manager's synchronous button grab (click to focus) froze the
            // pointer at a press the storm has long let go of: what came after waits
            // in the server until the window manager lets it through. Again later.
            FBarrierAnswered = FBarrierAsked;
            return false;
        }
        if (!FSettledRead) {
            // What it brought about is on the program's connection once the server
            // answered it there; one more turn of the loop reads it.
            XSync(FDpy, False);
            XSync(FProgram, False);
            FSettledRead = true;
            return false;
        }
        FSettledRead = false;
        return true;
    }

    bool ForeignPopupShown() override
    {
        std::set<Window> ours;
        display::EnumLayers([&](const display::TLayer& l) {
            if (const Window w = FProgramDisplay.XWindowOf(l.Id)) ours.insert(w);
        });
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(FDpy, DefaultRootWindow(FDpy), &root, &parent, &children, &count)) return false;
        bool shown = false;
        for (unsigned i = 0; i < count && !shown; ++i) {
            XWindowAttributes a{};
            // The window manager's own 1 x 1 windows off the screen do not count.
            shown = !ours.count(children[i]) && XGetWindowAttributes(FDpy, children[i], &a) &&
                    a.override_redirect && a.map_state == IsViewable && a.width > 1 && a.height > 1;
        }
        if (children) XFree(children);
        return shown;
    }

    bool ServerFocusOn(uintptr_t layer) override
    {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(FDpy, &focus, &revert);
        return focus != None && focus == FProgramDisplay.XWindowOf(layer);
    }

    std::string ServerState(const std::function<std::string(uintptr_t)>& nameOfLayer) override
    {
        // The program's X window -> its layer.
        std::map<Window, uintptr_t> layers;
        display::EnumLayers([&](const display::TLayer& l) {
            if (const Window w = FProgramDisplay.XWindowOf(l.Id)) layers[w] = l.Id;
        });
        auto name = [&](Window w) -> std::string {
            if (w == None) return "none";
            if (w == PointerRoot) return "pointer root";
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(w));
            auto it = layers.find(w);
            return std::string(hex) + (it != layers.end() ? " (" + nameOfLayer(it->second) + ")" : " (not the program's)");
        };
        Window focus = None;
        int revert = 0;
        XGetInputFocus(FDpy, &focus, &revert);
        std::string out = "X input focus " + name(focus);
        if (FWindowManager) {
            const std::vector<long> active = x11test::LongProperty(FDpy, DefaultRootWindow(FDpy), "_NET_ACTIVE_WINDOW");
            if (!active.empty()) out += ", window manager's active window " + name(static_cast<Window>(active[0]));
        }
        // The window under the pointer: the deepest one, or the program's window that holds it.
        Window root = None, child = None, under = DefaultRootWindow(FDpy), ours = None;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        for (int depth = 0; depth < 8 && XQueryPointer(FDpy, under, &root, &child, &rx, &ry, &wx, &wy, &mask) && child;
             ++depth) {
            under = child;
            if (layers.count(under)) ours = under;
        }
        out += ", pointer at (" + std::to_string(rx) + "," + std::to_string(ry) + ") over " + name(ours ? ours : under);
        char keys[32];
        XQueryKeymap(FDpy, keys);
        std::string down;
        for (int kc = 8; kc < 256; ++kc) {
            if (!(keys[kc / 8] & (1 << (kc % 8)))) continue;
            const char* sym = XKeysymToString(XkbKeycodeToKeysym(FDpy, KeyCode(kc), 0, 0));
            down += std::string(down.empty() ? "" : " ") + (sym ? sym : std::to_string(kc));
        }
        std::string buttons;
        for (const auto& [bit, button] : {std::pair{Button1Mask, "1"}, {Button2Mask, "2"}, {Button3Mask, "3"}})
            if (mask & bit) buttons += std::string(buttons.empty() ? "" : " ") + button;
        return out + ", keys the server holds down: " + (down.empty() ? "none" : down) +
               ", buttons: " + (buttons.empty() ? "none" : buttons);
    }

    void LoseAltRelease(uint64_t time) override
    {
        FAltReleaseLost = true;
        display::TInputEvent e;
        e.Kind = display::TInputKind::KeyDown;
        e.VirtualKey = win::VK_MENU;
        e.Time = time;
        Send(e);
    }

private:
    // Whether the server has a mouse button down (the storm lets go of every one it
    // presses before the probe looks).
    bool ServerHoldsButton()
    {
        Window root = None, child = None;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(FDpy, DefaultRootWindow(FDpy), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return (mask & (Button1Mask | Button2Mask | Button3Mask)) != 0;
    }
    // An event or request at the storm's time `time`: the server plays it at its real time.
    void At(uint64_t time)
    {
        const uint64_t now = display::MonotonicMilliseconds();
        const uint64_t base = std::max(FLastReal, now);
        const uint64_t target = FStart + time / FSpeed;
        FDelay = target > base ? target - base : 0;
        FLastReal = base + FDelay;
        FLastTime = std::max(FLastTime, time);
        FSynced = false;
    }
    Atom Intern(const char* name) { return XInternAtom(FDpy, name, False); }
    // XTest's delay holds back the requests after it as well: a motion by nothing
    // carries it, so what is sent next goes out at the storm's `time`, in order with
    // the input.
    void HoldUntil(uint64_t time)
    {
        At(time);
        XTestFakeRelativeMotionEvent(FDpy, 0, 0, Take());
    }
    // A client message about `w` to the window manager (to the root window, as EWMH
    // and ICCCM have it).
    void AskWindowManager(Window w, const char* type, std::initializer_list<long> data)
    {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.format = 32;
        ev.xclient.message_type = Intern(type);
        std::copy(data.begin(), data.end(), ev.xclient.data.l);
        XSendEvent(FDpy, DefaultRootWindow(FDpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(FDpy);
    }
    // The delay goes with the first request of an event; the rest follow at once.
    unsigned long Take()
    {
        const unsigned long d = static_cast<unsigned long>(FDelay);
        FDelay = 0;
        return d;
    }
    void MoveTo(rtl::TPoint p)
    {
        if (p.X == FPos.X && p.Y == FPos.Y && FMoved) return;
        XTestFakeMotionEvent(FDpy, -1, p.X, p.Y, Take());
        FPos = p;
        FMoved = true;
    }
    static unsigned ButtonOf(display::TMouseButton b)
    {
        return b == display::TMouseButton::Left ? 1 : b == display::TMouseButton::Middle ? 2 : 3;
    }
    void TypeChar(char32_t c)
    {
        const KeySym sym = c < 0x100 ? KeySym(c) : KeySym(0x01000000 + c);
        KeyCode kc = 0;
        if (auto it = FBySym.find(sym); it != FBySym.end()) {
            kc = it->second;
        } else if (!FSpare.empty()) {
            kc = FSpare[FNextSpare++ % FSpare.size()];
            KeySym both[2] = {sym, sym};
            XChangeKeyboardMapping(FDpy, kc, 2, both, 1);
        }
        if (!kc) return;
        XTestFakeKeyEvent(FDpy, kc, True, Take());
        XTestFakeKeyEvent(FDpy, kc, False, 0);
    }

    Display* FDpy;
    display::x11::TX11Display& FProgramDisplay;
    Display* FProgram;
    bool FWindowManager;
    bool FAltReleaseLost = false;
    unsigned FSpeed;
    uint64_t FStart;
    uint64_t FLastReal = 0;
    uint64_t FLastTime = 0;
    uint64_t FDelay = 0;
    bool FSynced = true;
    // Settled(): requests to the window manager for the frame of FBarrier, and its
    // answers; the program's connection synchronised after the last answer.
    Window FBarrier = None;
    unsigned long FBarrierAsked = 0;
    unsigned long FBarrierAnswered = 0;
    bool FSettledRead = false;
    rtl::TPoint FPos;
    bool FMoved = false;
    std::map<uint16_t, KeyCode> FByKey;
    std::map<KeySym, KeyCode> FBySym;
    std::vector<KeyCode> FSpare;
    size_t FNextSpare = 0;
};

} // namespace

std::unique_ptr<TInputSink> HeadlessSink(display::THeadlessDesktop& desk)
{
    return std::make_unique<THeadlessSink>(desk);
}

struct TLiveDesktop::TImpl {
    x11test::TXvfb Xvfb;
    x11test::TOpenbox Openbox;
    Display* Hands = nullptr;
    std::unique_ptr<TXTestSink> Sink;
};

TLiveDesktop::TLiveDesktop() : F(std::make_unique<TImpl>()) {}

TLiveDesktop::~TLiveDesktop() { Stop(); }

bool TLiveDesktop::Start(bool withOpenbox, unsigned speed, std::function<bool()> idle, std::string& reason)
{
    if (!F->Xvfb.Ensure(reason)) return false;
    if (withOpenbox && !F->Openbox.Start(F->Xvfb.Name(), reason, /*quiet=*/true)) return false;
    F->Hands = XOpenDisplay(F->Xvfb.Name().c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (!F->Hands || !XTestQueryExtension(F->Hands, &event, &error, &major, &minor)) {
        reason = "the X server offers no XTest";
        return false;
    }
    auto d = std::make_unique<TStormX11Display>(F->Xvfb.Name(), std::move(idle));
    F->Sink = std::make_unique<TXTestSink>(F->Hands, *d, withOpenbox, speed);
    display::SetCurrent(std::move(d));
    return true;
}

TInputSink& TLiveDesktop::Hands() { return *F->Sink; }

const std::string& TLiveDesktop::DisplayName() const { return F->Xvfb.Name(); }

void TLiveDesktop::Stop()
{
    F->Sink.reset();
    if (F->Hands) XCloseDisplay(F->Hands);
    F->Hands = nullptr;
    F->Openbox.Stop();
    F->Xvfb.Stop();
}

} // namespace monkey
