// The storm's hands, and the live desktop a live storm plays on.
//
// TInputSink is where a gesture's events go, each at its time on the storm's clock:
// into the headless desktop's script (the default storm), or, in a live storm, to an X
// server as real input through XTest, played by the server in real time.
//
// TLiveDesktop is a live storm's X server: an Xvfb of its own (1280 x 800, no TCP),
// with openbox (its default configuration, a fresh HOME) when asked, the X11 backend
// on it as the program's display, and a second connection that sends the gestures.
//
// Decisions (live):
// - The storm's clock runs Speed times faster than real time, and every interval of a
//   gesture and every pause between gestures shrinks by that factor: a pause that lets
//   a tip's timer fire on the headless desktop may not here, so a live storm covers
//   timers less and input more. The next gesture is drawn only when the server has
//   played the last one (XSync on the sending connection) and the program has read what
//   it was sent.
// - Keys go as the key codes the server's keyboard map gives their key symbols;
//   characters no key types on its first level (capitals, CJK) are typed on spare key
//   codes mapped to that one symbol for the moment (on both levels, so Shift does not
//   matter), as xdotool does. Xvfb has no input method: composed text is typed as
//   characters.
// - Window commands (minimise, maximise, restore, the window manager's close) and the
//   answers to message boxes and file dialogs are what the headless storm gives, in
//   the program itself: the gestures that the X server can carry are the ones it
//   carries.
#pragma once

#include "platform/display/Display.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace display {
class THeadlessDesktop;
}

namespace monkey {

class TInputSink {
public:
    virtual ~TInputSink() = default;
    // The storm's clock (milliseconds).
    virtual uint64_t Now() const = 0;
    virtual rtl::TPoint CursorPos() const = 0;
    // Sends one event to arrive at event.Time (not before what was sent earlier).
    virtual void Send(const display::TInputEvent& event) = 0;
    // The time of the oldest event sent and not yet taken by the program (nullopt: none).
    virtual std::optional<uint64_t> Waiting() = 0;
};

std::unique_ptr<TInputSink> HeadlessSink(display::THeadlessDesktop& desk);

class TLiveDesktop {
public:
    TLiveDesktop();
    ~TLiveDesktop();
    TLiveDesktop(const TLiveDesktop&) = delete;
    TLiveDesktop& operator=(const TLiveDesktop&) = delete;

    // Starts the server (and openbox) and installs the X11 display on it as the current
    // display, whose idle wait calls `idle` first (true: return at once) and then sleeps
    // at most 5 ms, so the storm keeps its pace. False with the reason when it cannot.
    bool Start(bool withOpenbox, unsigned speed, std::function<bool()> idle, std::string& reason);
    TInputSink& Hands();
    const std::string& DisplayName() const;
    // Stops openbox and the server (the program's display must be gone first).
    void Stop();

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

} // namespace monkey
