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
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <cstdio>
#include <map>
#include <vector>

namespace monkey {

namespace {

class THeadlessSink : public TInputSink {
public:
    explicit THeadlessSink(display::THeadlessDesktop& desk) : FDesk(desk) {}
    uint64_t Now() const override { return FDesk.Now(); }
    rtl::TPoint CursorPos() const override { return FDesk.CursorPos(); }
    uint64_t Send(const display::TInputEvent& event) override
    {
        FDesk.QueueInput(event);
        return 0;
    }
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
        // Never mapped: the window manager answers for it without managing it, and the
        // press marks are changes of its property.
        FOwn = XCreateSimpleWindow(FDpy, DefaultRootWindow(FDpy), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(FDpy, FOwn, PropertyChangeMask);
        FPressAtom = Intern("KELSKIN_MONKEY_PRESS");
        FFrameExtentsAtom = Intern("_NET_FRAME_EXTENTS");
        // What the server shows: the root's children as they come and go, move, restack
        // and take shapes (the program's windows among them from their creation, before
        // a window manager takes them into its frames).
        int shapeError = 0;
        if (!XShapeQueryExtension(FDpy, &FShapeEvent, &shapeError)) FShapeEvent = -1;
        XSelectInput(FDpy, DefaultRootWindow(FDpy), SubstructureNotifyMask);
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(FDpy, DefaultRootWindow(FDpy), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a{};
                if (!XGetWindowAttributes(FDpy, children[i], &a)) continue;
                FRects[children[i]] = rtl::Bounds(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
                WatchShape(children[i]);
            }
        }
        if (children) XFree(children);
    }
    ~TXTestSink() override { XDestroyWindow(FDpy, FOwn); }

    uint64_t Now() const override { return (display::MonotonicMilliseconds() - FStart) * FSpeed; }
    rtl::TPoint CursorPos() const override { return display::Current().CursorPos(); }

    uint64_t Send(const display::TInputEvent& e) override
    {
        using display::TInputKind;
        At(e.Time);
        uint64_t mark = 0;
        switch (e.Kind) {
        case TInputKind::MouseMove: MoveTo(e.Pos); break;
        case TInputKind::MouseDown:
        case TInputKind::MouseUp:
            if (e.HasPos) MoveTo(e.Pos);
            if (e.Kind == TInputKind::MouseDown) {
                // The mark goes right before the press, at its time: the delay rides on a
                // motion by nothing when the pointer did not move.
                if (FDelay) XTestFakeRelativeMotionEvent(FDpy, 0, 0, Take());
                const long n = long(mark = ++FMarksSent);
                XChangeProperty(FDpy, FOwn, FPressAtom, XA_CARDINAL, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&n), 1);
            }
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
        return mark;
    }

    std::optional<uint64_t> Waiting() override
    {
        ReadEvents();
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
        case TWmRequest::Activate:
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

    bool Place(uintptr_t layer, rtl::TRect bounds, uint64_t time) override
    {
        const Window w = FProgramDisplay.XWindowOf(layer);
        if (!w) return false;
        HoldUntil(time);
        if (FWindowManager) {
            // Static gravity (the window's own position: the program's windows have no
            // frame of the window manager's), x, y, width and height given, from a pager.
            AskWindowManager(w, "_NET_MOVERESIZE_WINDOW",
                             {StaticGravity | (0xF << 8) | (2 << 12), bounds.Left, bounds.Top, bounds.Width(),
                              bounds.Height()});
        } else {
            XMoveResizeWindow(FDpy, w, bounds.Left, bounds.Top, unsigned(std::max(1, bounds.Width())),
                              unsigned(std::max(1, bounds.Height())));
            XFlush(FDpy);
        }
        return true;
    }

    bool Restack(uintptr_t layer, TRestack how, uintptr_t sibling, uint64_t time) override
    {
        const Window w = FProgramDisplay.XWindowOf(layer);
        const Window s = sibling ? FProgramDisplay.XWindowOf(sibling) : None;
        if (!w || (sibling && !s)) return false;
        HoldUntil(time);
        const bool above = how == TRestack::PutAbove;
        switch (how) {
        case TRestack::PutAbove:
        case TRestack::PutBelow:
            if (FWindowManager) {
                AskWindowManager(w, "_NET_RESTACK_WINDOW", {2 /* a pager */, long(s), above ? Above : Below});
            } else if (!s) {
                if (above) XRaiseWindow(FDpy, w);
                else XLowerWindow(FDpy, w);
            } else if (!above) {
                Window pair[2] = {s, w}; // w directly below s
                XRestackWindows(FDpy, pair, 2);
            } else {
                XWindowChanges c{};
                c.sibling = s;
                c.stack_mode = Above;
                XConfigureWindow(FDpy, w, CWSibling | CWStackMode, &c);
            }
            break;
        case TRestack::RaiseFrame: XRaiseWindow(FDpy, FrameOf(w)); break;
        case TRestack::LowerFrame: XLowerWindow(FDpy, FrameOf(w)); break;
        }
        XFlush(FDpy);
        return true;
    }

    std::optional<TServerPress> PressOnServer(uint64_t mark, rtl::TPoint pos) override
    {
        // The mark came back before the press did, and the press has reached the program.
        XSync(FDpy, False);
        ReadEvents();
        const auto at = FMarkAt.find(mark);
        if (at == FMarkAt.end()) return std::nullopt;
        const std::map<Window, uintptr_t> ours = OurWindows();
        const Window root = DefaultRootWindow(FDpy);
        TServerPress press;
        Window w = root;
        for (int depth = 0; depth < 8; ++depth) {
            int x = 0, y = 0;
            Window child = None;
            if (!XTranslateCoordinates(FDpy, root, w, pos.X, pos.Y, &x, &y, &child) || child == None) break;
            w = child;
            press.Path += (press.Path.empty() ? "" : " > ") + Hex(w);
            press.Shape += (press.Shape.empty() ? "" : "; ") + ShapeAt(w, pos);
            if (const auto it = ours.find(w); it != ours.end()) {
                press.Layer = it->second;
                press.Bounds = BoundsOf(w);
                break;
            }
        }
        // The events the server sent before its answers are in by now.
        ReadEvents();
        for (const TChange& c : FChanges)
            if (c.N > at->second && (c.Everywhere || rtl::PtInRect(c.Where, pos))) press.Changed = true;
        // The presses before it are never asked about again.
        FMarkAt.erase(FMarkAt.begin(), std::next(at));
        return press;
    }

    std::vector<uintptr_t> ServerStacking() override
    {
        XSync(FProgram, False);
        std::map<Window, uintptr_t> frames;
        for (const auto& [w, layer] : OurWindows()) frames[FrameOf(w)] = layer;
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        std::vector<uintptr_t> stack;
        if (XQueryTree(FDpy, DefaultRootWindow(FDpy), &root, &parent, &children, &count)) {
            for (unsigned i = count; i-- > 0;) {
                const auto it = frames.find(children[i]);
                XWindowAttributes a{};
                if (it != frames.end() && XGetWindowAttributes(FDpy, FProgramDisplay.XWindowOf(it->second), &a) &&
                    a.map_state == IsViewable)
                    stack.push_back(it->second);
            }
        }
        if (children) XFree(children);
        return stack;
    }

    std::optional<rtl::TRect> ServerBounds(uintptr_t layer) override
    {
        const Window w = FProgramDisplay.XWindowOf(layer);
        if (!w) return std::nullopt;
        XSync(FProgram, False);
        return BoundsOf(w);
    }

    std::string ShapeWhenSynced(uintptr_t layer, rtl::TPoint pos) override
    {
        const Window w = FProgramDisplay.XWindowOf(layer);
        if (!w) return "no X window";
        FProgramDisplay.Sync();
        const Window frame = FrameOf(w);
        return (frame != w ? ShapeAt(frame, pos) + "; " : std::string()) + ShapeAt(w, pos);
    }

    std::string PointerGrabbed() override
    {
        const int r = XGrabPointer(FDpy, DefaultRootWindow(FDpy), False, ButtonPressMask | ButtonReleaseMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (r == GrabSuccess) {
            XUngrabPointer(FDpy, CurrentTime);
            XFlush(FDpy);
            return {};
        }
        return r == AlreadyGrabbed ? "AlreadyGrabbed (another client holds an active grab of the pointer)"
               : r == GrabFrozen   ? "GrabFrozen (another client's grab froze the pointer)"
                                   : "XGrabPointer answered " + std::to_string(r);
    }

    bool Settled() override
    {
        // Everything sent is played first.
        if (Waiting()) return false;
        if (FWindowManager && !FSettledRead) {
            if (!FBarrierAsking) {
                // The window manager handles its events in order and answers a request
                // for the frame of a window it does not manage by writing
                // _NET_FRAME_EXTENTS on it: the answer comes after whatever it was
                // sent before, and after the requests it made in reply to those.
                AskWindowManager(FOwn, "_NET_REQUEST_FRAME_EXTENTS", {});
                ++FBarrierAsked;
                FBarrierAsking = true;
                return false;
            }
            ReadEvents();
            if (FBarrierAnswered < FBarrierAsked) return false;
        }
        if (!FSettledRead && ServerHoldsButton()) {
            // A window manager's synchronous button grab (click to focus) froze the
            // pointer at a press the storm has long let go of: what came after waits
            // in the server until the window manager lets it through. Again later.
            FBarrierAsking = false;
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
        FBarrierAsking = false;
        return true;
    }

    bool ForeignPopupShown() override
    {
        const std::map<Window, uintptr_t> ours = OurWindows();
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
        const std::map<Window, uintptr_t> layers = OurWindows();
        auto name = [&](Window w) -> std::string {
            if (w == None) return "none";
            if (w == PointerRoot) return "pointer root";
            auto it = layers.find(w);
            return Hex(w) + (it != layers.end() ? " (" + nameOfLayer(it->second) + ")" : " (not the program's)");
        };
        Window focus = None;
        int revert = 0;
        XGetInputFocus(FDpy, &focus, &revert);
        std::string out = "X input focus " + name(focus);
        if (FWindowManager) {
            const std::vector<long> active = x11test::LongProperty(FDpy, DefaultRootWindow(FDpy), "_NET_ACTIVE_WINDOW");
            if (!active.empty()) out += ", window manager's active window " + name(static_cast<Window>(active[0]));
            // Its check window goes with it.
            const std::vector<long> check =
                x11test::LongProperty(FDpy, DefaultRootWindow(FDpy), "_NET_SUPPORTING_WM_CHECK");
            XWindowAttributes a{};
            if (check.empty() || !XGetWindowAttributes(FDpy, static_cast<Window>(check[0]), &a))
                out += " (the window manager is gone)";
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
        if (const std::string grabbed = PointerGrabbed(); !grabbed.empty()) out += ", the pointer held: " + grabbed;
        if (ForeignPopupShown()) out += ", another client's window pops up";
        std::string stack;
        for (const uintptr_t layer : ServerStacking()) {
            const Window w = FProgramDisplay.XWindowOf(layer);
            const rtl::TRect b = BoundsOf(w);
            const std::vector<long> state = x11test::LongProperty(FDpy, w, "_NET_WM_STATE");
            const bool maximised =
                std::find(state.begin(), state.end(), long(Intern("_NET_WM_STATE_MAXIMIZED_VERT"))) != state.end() &&
                std::find(state.begin(), state.end(), long(Intern("_NET_WM_STATE_MAXIMIZED_HORZ"))) != state.end();
            stack += std::string(stack.empty() ? "" : ", ") + name(w) + " at (" + std::to_string(b.Left) + "," +
                     std::to_string(b.Top) + ")-(" + std::to_string(b.Right) + "," + std::to_string(b.Bottom) + ")" +
                     (maximised ? " maximised" : "");
        }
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
               ", buttons: " + (buttons.empty() ? "none" : buttons) +
               "\n  the server's stacking of the program's windows, top first: " + (stack.empty() ? "none" : stack);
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
    // A window of the root that holds the point a press checks: mapped, unmapped,
    // moved, restacked or reshaped after the change count N (Everywhere: where is not known).
    struct TChange {
        uint64_t N = 0;
        rtl::TRect Where;
        bool Everywhere = false;
    };

    static std::string Hex(Window w)
    {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(w));
        return hex;
    }
    // The program's X windows, each with its layer.
    std::map<Window, uintptr_t> OurWindows() const
    {
        std::map<Window, uintptr_t> ours;
        display::EnumLayers([&](const display::TLayer& l) {
            if (const Window w = FProgramDisplay.XWindowOf(l.Id)) ours[w] = l.Id;
        });
        return ours;
    }
    // Where w lies on the screen (empty when it is gone).
    rtl::TRect BoundsOf(Window w)
    {
        Window root = None, child = None;
        int x = 0, y = 0, sx = 0, sy = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(FDpy, w, &root, &x, &y, &width, &height, &border, &depth) ||
            !XTranslateCoordinates(FDpy, w, root, 0, 0, &sx, &sy, &child))
            return {};
        return rtl::Bounds(sx, sy, int(width), int(height));
    }
    // The bounding shape of w at the screen point p, for a report.
    std::string ShapeAt(Window w, rtl::TPoint p)
    {
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(FDpy, DefaultRootWindow(FDpy), w, p.X, p.Y, &x, &y, &child);
        const std::string at = Hex(w) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")";
        int bounding = 0, clip = 0, bx = 0, by = 0, cx = 0, cy = 0;
        unsigned bw = 0, bh = 0, cw = 0, ch = 0;
        if (FShapeEvent < 0 || !XShapeQueryExtents(FDpy, w, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch) ||
            !bounding)
            return at + " unshaped";
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(FDpy, w, ShapeBounding, &count, &ordering);
        bool in = false;
        for (int i = 0; i < count && !in; ++i)
            in = x >= rects[i].x && y >= rects[i].y && x < rects[i].x + rects[i].width && y < rects[i].y + rects[i].height;
        if (rects) XFree(rects);
        return at + (in ? " inside" : " outside") + " its shape of " + std::to_string(count) + " rectangles";
    }
    // The root's child that holds w: its frame under a window manager, else w.
    Window FrameOf(Window w)
    {
        for (int depth = 0; depth < 16; ++depth) {
            Window root = None, parent = None, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(FDpy, w, &root, &parent, &children, &count)) break;
            if (children) XFree(children);
            if (parent == root || parent == None) break;
            w = parent;
        }
        return w;
    }
    void WatchShape(Window w)
    {
        if (FShapeEvent >= 0) XShapeSelectInput(FDpy, w, ShapeNotifyMask);
    }
    void Note(const rtl::TRect* where)
    {
        TChange c;
        c.N = ++FChangeCount;
        c.Everywhere = !where;
        if (where) c.Where = *where;
        FChanges.push_back(c);
    }
    // Takes what the gesture connection was sent: the window manager's answers
    // (Settled), the marks of the presses and the changes of what the server shows
    // (PressOnServer).
    void ReadEvents()
    {
        const Window root = DefaultRootWindow(FDpy);
        while (XPending(FDpy)) {
            XEvent e;
            XNextEvent(FDpy, &e);
            auto known = [&](Window w) -> const rtl::TRect* {
                const auto it = FRects.find(w);
                return it != FRects.end() ? &it->second : nullptr;
            };
            switch (e.type) {
            case PropertyNotify:
                if (e.xproperty.window != FOwn) break;
                if (e.xproperty.atom == FFrameExtentsAtom) ++FBarrierAnswered;
                if (e.xproperty.atom == FPressAtom) FMarkAt[++FMarksSeen] = FChangeCount;
                break;
            case CreateNotify:
                if (e.xcreatewindow.parent != root) break;
                FRects[e.xcreatewindow.window] =
                    rtl::Bounds(e.xcreatewindow.x, e.xcreatewindow.y,
                                e.xcreatewindow.width + 2 * e.xcreatewindow.border_width,
                                e.xcreatewindow.height + 2 * e.xcreatewindow.border_width);
                WatchShape(e.xcreatewindow.window);
                break;
            case DestroyNotify: FRects.erase(e.xdestroywindow.window); break;
            case ConfigureNotify: {
                if (e.xconfigure.event != root) break;
                const rtl::TRect now = rtl::Bounds(e.xconfigure.x, e.xconfigure.y,
                                                   e.xconfigure.width + 2 * e.xconfigure.border_width,
                                                   e.xconfigure.height + 2 * e.xconfigure.border_width);
                if (const rtl::TRect* was = known(e.xconfigure.window)) {
                    rtl::TRect both;
                    rtl::UnionRect(both, *was, now);
                    Note(&both);
                } else {
                    Note(nullptr);
                }
                FRects[e.xconfigure.window] = now;
                break;
            }
            case MapNotify:
                if (e.xmap.event == root) Note(known(e.xmap.window));
                break;
            case UnmapNotify:
                if (e.xunmap.event == root) Note(known(e.xunmap.window));
                break;
            case CirculateNotify:
                if (e.xcirculate.event == root) Note(known(e.xcirculate.window));
                break;
            case GravityNotify:
            case ReparentNotify: Note(nullptr); break;
            default:
                // A shape of a window inside a frame shows through the frame's place.
                if (FShapeEvent >= 0 && e.type == FShapeEvent + ShapeNotify)
                    Note(known(reinterpret_cast<const XShapeEvent&>(e).window));
                break;
            }
        }
        // What is older than every press still asked about goes.
        while (FMarkAt.size() > 256) FMarkAt.erase(FMarkAt.begin());
        const uint64_t oldest = FMarkAt.empty() ? FChangeCount : FMarkAt.begin()->second;
        while (!FChanges.empty() && FChanges.front().N <= oldest) FChanges.pop_front();
    }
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
    // A window of the storm's own, never mapped: Settled() asks the window manager for
    // its frame, and the marks of the presses change its property.
    Window FOwn = None;
    Atom FPressAtom = None;
    Atom FFrameExtentsAtom = None;
    // Settled(): requests to the window manager for the frame of FOwn, and its
    // answers (the round's request out: asking); the program's connection synchronised
    // after the last answer.
    unsigned long FBarrierAsked = 0;
    unsigned long FBarrierAnswered = 0;
    bool FBarrierAsking = false;
    bool FSettledRead = false;
    // The press check: marks sent and come back (each with the change count then), the
    // root's children where they are, the changes since the oldest mark kept.
    uint64_t FMarksSent = 0;
    uint64_t FMarksSeen = 0;
    std::map<uint64_t, uint64_t> FMarkAt;
    std::map<Window, rtl::TRect> FRects;
    std::deque<TChange> FChanges;
    uint64_t FChangeCount = 0;
    int FShapeEvent = -1;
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
