// Another application that owns the CLIPBOARD selection with a UTF-8 text, on a
// connection and a thread of its own, and answers requests for it until it is
// stopped: what a test pastes from, as a user pastes what another program copied.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace x11test {

class TOtherOwner {
public:
    TOtherOwner(const std::string& displayName, std::string utf8) : FText(std::move(utf8))
    {
        FDpy = XOpenDisplay(displayName.c_str());
        FWin = XCreateSimpleWindow(FDpy, DefaultRootWindow(FDpy), 0, 0, 1, 1, 0, 0, 0);
        FClipboard = XInternAtom(FDpy, "CLIPBOARD", False);
        FUtf8 = XInternAtom(FDpy, "UTF8_STRING", False);
        XSetSelectionOwner(FDpy, FClipboard, FWin, CurrentTime);
        XSync(FDpy, False);
        FThread = std::thread([this] { Serve(); });
    }
    ~TOtherOwner()
    {
        FStop = true;
        FThread.join();
        XDestroyWindow(FDpy, FWin);
        XCloseDisplay(FDpy);
    }
    int Answered() const { return FAnswered; }

private:
    void Serve()
    {
        while (!FStop) {
            while (XPending(FDpy) > 0) {
                XEvent e;
                XNextEvent(FDpy, &e);
                if (e.type != SelectionRequest) continue;
                const XSelectionRequestEvent& r = e.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = r.requestor;
                reply.xselection.selection = r.selection;
                reply.xselection.target = r.target;
                reply.xselection.time = r.time;
                reply.xselection.property = None;
                if (r.target == FUtf8) {
                    XChangeProperty(FDpy, r.requestor, r.property, FUtf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(FText.data()), static_cast<int>(FText.size()));
                    reply.xselection.property = r.property;
                }
                XSendEvent(FDpy, r.requestor, False, NoEventMask, &reply);
                XFlush(FDpy);
                ++FAnswered;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Display* FDpy = nullptr;
    Window FWin = 0;
    Atom FClipboard = 0, FUtf8 = 0;
    std::string FText;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<int> FAnswered{0};
};


} // namespace x11test
