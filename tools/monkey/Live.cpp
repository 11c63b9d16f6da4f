#include "tools/monkey/Live.h"

#include "platform/display/Headless.h"
#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/X11Keys.h"
#include "platform/win/Windows.h"
#include "tests/x11/OpenboxServer.h"
#include "tests/x11/XvfbServer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <map>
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
    TXTestSink(Display* dpy, Display* program, unsigned speed)
        : FDpy(dpy), FProgram(program), FSpeed(std::max(1u, speed)), FStart(display::MonotonicMilliseconds())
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
    }

    uint64_t Now() const override { return (display::MonotonicMilliseconds() - FStart) * FSpeed; }
    rtl::TPoint CursorPos() const override { return display::Current().CursorPos(); }

    void Send(const display::TInputEvent& e) override
    {
        using display::TInputKind;
        const uint64_t now = display::MonotonicMilliseconds();
        const uint64_t base = std::max(FLastReal, now);
        const uint64_t target = FStart + e.Time / FSpeed;
        FDelay = target > base ? target - base : 0;
        FLastReal = base + FDelay;
        FLastTime = std::max(FLastTime, e.Time);
        FSynced = false;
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

private:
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
    Display* FProgram;
    unsigned FSpeed;
    uint64_t FStart;
    uint64_t FLastReal = 0;
    uint64_t FLastTime = 0;
    uint64_t FDelay = 0;
    bool FSynced = true;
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
    if (withOpenbox && !F->Openbox.Start(F->Xvfb.Name(), reason)) return false;
    F->Hands = XOpenDisplay(F->Xvfb.Name().c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (!F->Hands || !XTestQueryExtension(F->Hands, &event, &error, &major, &minor)) {
        reason = "the X server offers no XTest";
        return false;
    }
    auto d = std::make_unique<TStormX11Display>(F->Xvfb.Name(), std::move(idle));
    auto* program = static_cast<Display*>(d->XDisplay());
    display::SetCurrent(std::move(d));
    F->Sink = std::make_unique<TXTestSink>(F->Hands, program, speed);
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
