// The fixture of the X11 tests: an X11 display on the tests' own Xvfb (or the server a
// fixture names: EnsureServer) installed as the window system's display, a second connection that looks at the server the way
// another client does, and pumping in real time with a bound on every wait. Each test
// also runs under a watchdog, so a loop that waits for input that never comes ends
// the process with a message instead of hanging the test run.
#pragma once

#include "platform/display/x11/X11Display.h"
#include "tests/support/TestKit.h"
#include "tests/x11/OpenboxServer.h"
#include "tests/x11/WaitScale.h"

#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace x11test {

class X11Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The X server the test runs against: the tests' Xvfb unless a fixture names
    // another. Its display name, or false with why none runs.
    virtual bool EnsureServer(std::string& name, std::string& reason);
    const std::string& ServerName() const { return FServerName; }
    // EnsureServer with one of the kit's servers (TXvfb, TXephyr).
    template <class TServer>
    static bool Use(TServer& server, std::string& name, std::string& reason)
    {
        if (!server.Ensure(reason)) return false;
        name = server.Name();
        return true;
    }

    display::x11::TX11Display& X() { return *FDisplay; }
    // The second connection.
    Display* Check() { return FCheck; }
    Window Root() { return DefaultRootWindow(FCheck); }

    // Replaces the display by a new connection (the windows show again through it).
    void Reconnect(bool allowSharedMemory);
    // Dispatches the window system's messages and brings the X windows up to date.
    virtual void Settle();
    // Pumps messages and X input until done() holds or ms pass (times WaitScale);
    // returns done().
    bool PumpUntil(const std::function<bool()>& done, int ms = 3000);
    // Pumps for ms whatever happens.
    void PumpFor(int ms);

    Window XWin(win::HWND h) { return FDisplay->XWindowOf(reinterpret_cast<uintptr_t>(h)); }
    // The X window's rectangle on the root, as the second connection sees it.
    rtl::TRect XGeometry(Window w);
    // The screen inside `area`, read from the root window (opaque).
    gr32::TBitmap32 ReadScreen(const rtl::TRect& area);

    display::x11::TX11Display* FDisplay = nullptr;
    Display* FCheck = nullptr;
    // What other clients (a window manager's stand-in) do between the program's steps
    // while PumpUntil waits.
    std::function<void()> FOtherClients;

private:
    std::string FServerName;
};

// Counts the pixels whose RGB differ and names the first one.
::testing::AssertionResult SameRgb(const gr32::TBitmap32& expected, const gr32::TBitmap32& actual);

} // namespace x11test
