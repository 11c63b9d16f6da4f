// The storm's hands, and the live desktop a live storm plays on.
//
// TInputSink is where a gesture's events go, each at its time on the storm's clock:
// into the headless desktop's script (the default storm), or, in a live storm, to an X
// server as real input through XTest, played by the server in real time.
//
// TLiveDesktop is a live storm's X server: an Xvfb of its own (1280 x 800, no TCP),
// with openbox when asked (its default configuration with one desktop, no menus on the
// root window and no click bindings on windows, a fresh HOME: a random click on the
// bare root opens no menu of the window manager's, which would take the input and
// offers to end openbox, the wheel there moves nobody to another desktop, and no
// synchronous button grab holds the storm's fast input back; tests/x11/OpenboxServer.h),
// the X11 backend on it as the program's display, and a second connection that sends
// the gestures.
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
// - The probe (Monkey.cpp, every kProbeEvery gestures) asks whether input still
//   arrives, as a user would find out: it ends what is modal, the window manager's
//   menu (Alt+Space opens it) too (what shows first: Esc, the window manager's close,
//   Enter in turn, bare Alt+F4 in the close's place, a click outside in the close's
//   place while a menu of the program's is open, which hears no keys once its form
//   went with the minimised program; a minimised dialog, or the program minimised
//   with its box open, back from the task bar; again when something modal comes up
//   before its click), activates the main form
//   (_NET_ACTIVE_WINDOW, always once under openbox, whatever the program believes;
//   bare, the program's own restore and a click on its caption), makes its control
//   reachable, clicks into it, waits for the keyboard to be there, sends keys as
//   XTest input, reads back through the program what they did and undoes it. A step
//   that does not come about within a few seconds of real time fails the run with
//   what the program and the server each believe (focus, active window, capture,
//   keys held, the window under the pointer, the stacking and places of the program's
//   windows) and the last 40 gestures.
// - The probe looks before it acts, as a user does: it waits until the window
//   manager has carried out everything sent before and the program has read what
//   that brought about (Settled: under openbox a request for the frame extents of an
//   unmapped window of the storm's own, which openbox answers by writing
//   _NET_FRAME_EXTENTS on it after everything it was sent before, since it handles
//   its events in order; the server holding no mouse button the storm has let go of,
//   since a window manager that focuses with a synchronous button grab holds the
//   later input in the server until it lets the press through (the storm's openbox
//   has no such grab: tests/x11/OpenboxServer.h); then both connections are
//   synchronised and the program's loop turns once), and what it waits for (the main
//   form active in the program and holding the server's focus; after the click, the
//   focus in the control) must hold after two such rounds in a row; when something
//   takes the keyboard from the control after the click gave it (a restore still on
//   its way focuses the form), it clicks again, twice at most. openbox keeps its hold
//   on the pointer after its menu (Alt+Space) closed by a key, until the next press,
//   which it takes: when another client holds the pointer and the program holds no
//   capture, the probe clicks once to end the hold, as a user's first click does, and
//   fails when the hold outlasts it. Without that a
//   minimise a gesture sent just before, which openbox had not yet handled, hid the
//   form after the probe saw it active: its click landed on no window, or the restore
//   that followed moved the focus from the control to the form between two typed
//   characters.
// - The control: the main form's edit (ZumList, KelSearchDemo), into which it types
//   "k7q" and a digit and which it clears with Backspace. The gallery's main form
//   has no edit (its skin editor, which has edits, is a modal dialog of its own that
//   the caption's menu button opens, not part of the main form); its one control
//   that takes keys is the page control: a left press on a tab gives it the focus
//   (the stock tab control takes it on every press that reaches it, before it
//   selects, and only a press on a tab reaches it), and Left and Right move the
//   selection, which shows they arrived (typed characters reach it too, but show
//   nothing). There the probe clicks the selected tab, presses the arrow towards a
//   neighbour and reads back that the neighbour is selected, then the other arrow
//   and reads back the first tab.
// - Reachable, one gesture a try: the pointer at the screen's top edge (a docked
//   form slides back in); when the control lies off the screen or outside the main
//   form (the storm's drags moved and sized it so), the main form is put back as a
//   user would drag it: onto the screen, no smaller than it first showed and no
//   larger than the screen, moved no further than that needs; under openbox by
//   _NET_MOVERESIZE_WINDOW from a pager, bare by the form's own SetBounds, as the
//   headless storm's window commands run in the program; a window that covers the
//   control is minimised.
// - The headless storm's window commands (minimise, maximise, restore, the window
//   manager's close) still go to the program itself. On top of them the live storm
//   makes the window manager's own gestures (TWmRequest), sent from the gesture
//   connection as a user's keys or a pager's or task bar's client messages: Alt+F4 as
//   XTest keys on a window of the program (openbox takes the key and closes the
//   active window; bare, the key reaches the program, whose window system closes the
//   window itself); minimise as ICCCM's WM_CHANGE_STATE IconicState to the root (a
//   client cannot set _NET_WM_STATE_HIDDEN); restore and activation as
//   _NET_ACTIVE_WINDOW with the source of a pager (2), which gives an icon back, raises
//   and focuses; maximise as a _NET_WM_STATE toggle of both maximised states; close as
//   _NET_CLOSE_WINDOW (source 2). Without a window manager the client messages reach
//   nobody, so a bare storm makes Alt+F4 (and a minimised window comes back through
//   the program, as before) and what any client may do to another's windows (below).
// - Windows over windows (TRestack, Place): the gestures also stack the program's
//   windows over each other as a pager or another client does, and the program must
//   follow the server's stacking. Under openbox: _NET_RESTACK_WINDOW (source 2) above
//   or below another of the program's windows or none (the top or the bottom), and
//   XRaiseWindow/XLowerWindow on a window's frame (the root's child that holds it),
//   which openbox hears as a request; a secondary window (a chat, the skin editor, a
//   dialog) placed over the main form or another window by _NET_MOVERESIZE_WINDOW so
//   that they overlap, then often activated. Bare, the same as plain requests on the
//   program's own windows, which are the root's children then: XRaiseWindow,
//   XLowerWindow, XRestackWindows (directly below a sibling), a configure above a
//   sibling, XMoveResizeWindow for the placing. A sibling is named to openbox only
//   when it manages it (WM_STATE Normal): openbox 3.6.1 dereferences whatever its
//   lookup of the sibling finds, and died on an override-redirect drop-down.
// - The press check: every press the storm plays (live) is checked as the program
//   routes it: the top-level window the window system gives it to must be the one the
//   X server shows at the press's point. The program's side is the real routing: the
//   storm wraps the window system's input router (WinSystem.h) and hears, through a
//   call-window hook, the WM_SETCURSOR the router sends the window it chose (wParam
//   the window, the high word the button's message) before it posts the press. The
//   server's side (PressOnServer) goes down from the root through the frames, child by
//   child (XTranslateCoordinates at the press's point, which is where the pointer was
//   when the server delivered it), to the first of the program's X windows. Asked late
//   (the program reads its input when it gets to it), the server may show another
//   window there than it did at the press: so the storm puts a mark in the server's
//   order of events right before each press (a property change on a window of its
//   own, whose PropertyNotify comes back on its connection in order with the
//   structure events of the root's children and the shape events it selects) and
//   counts the press only when no window holding the point was mapped, unmapped,
//   moved, restacked or reshaped since the mark. Not counted either: a press while
//   another button is held (it goes to that button's window), while the program holds
//   the capture (it goes to the capture, and a menu loop or a move holds it), and one
//   where the server shows none of the program's windows. Where the program itself has
//   the last word the check accepts its routing: a window it hid, minimised or
//   destroyed (its unmap on the way), a disabled window that takes no press, and a
//   layered window with WS_EX_TRANSPARENT, which lets presses through to what lies
//   below (a transparent form border). A window on its way, which the two sides have
//   in different places (the window manager carries out a maximise or restore the
//   program asked for in its own time) or which the program shows at alpha 0 (fading
//   out, about to go) while the server still shows it, is judged once the window
//   manager and the program have settled: the press came in between if the window
//   has gone or the two sides then agree on its place and it is no longer at alpha 0;
//   else the check fails with what it found.
// - The stacking: once the main form is active and the window manager and the
//   program have settled, the probe holds the program's stacking of its windows (no
//   popups, which the program puts back itself) against the server's (their frames
//   among the root's children), over the windows both show: the window system follows
//   the server, and the server the raises the program makes, so the two agree, or a
//   click meant for one window lands on another.
// - The drop-downs and the pointer: after the probe's click into the main form,
//   which is a press outside any drop-down, no drop-down still shows (a
//   TKelLikeMenuDlg's window: the suggestion list, a chat's face picker), checked
//   before the probe types, since typing into the search program's edit opens its list
//   again; and at the probe's end, with no capture held and no button down, no pointer
//   grab is left behind: another client (the gesture connection) can grab the pointer
//   on the root (and lets go at once). Each is given a few seconds (a delayed stop,
//   an ungrab the program makes at its next idle).
// - Message boxes show as the toolkit's real dialog windows half of the time (the
//   other half, and always headless, the storm answers them at once): the gestures
//   answer a shown one as a user does, with a click, Enter, Esc or the window
//   manager's close. File dialogs are always answered at once: the toolkit's chooser
//   would let random clicks walk the whole file system and save into it.
#pragma once

#include "platform/display/Display.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace display {
class THeadlessDesktop;
}

namespace monkey {

// What a window manager is asked by a pager or task bar (see the decisions above).
enum class TWmRequest { Minimize, Activate, Maximize, Close };

// How another client restacks one of the program's windows (see the decisions above).
enum class TRestack {
    PutAbove,   // above a sibling of the program's, or on top without one
    PutBelow,   // below a sibling, or at the bottom without one
    RaiseFrame, // XRaiseWindow on the window's frame
    LowerFrame, // XLowerWindow on the window's frame
};

// The X server's side of a press the storm played (TInputSink::PressOnServer).
struct TServerPress {
    // A window holding the press's point was mapped, unmapped, moved, restacked or
    // reshaped since the press: what the server shows there now may not be what it
    // showed then.
    bool Changed = false;
    uintptr_t Layer = 0; // the program's window the server shows there (0: none of its windows)
    rtl::TRect Bounds;   // where the server has that window (screen coordinates)
    std::string Path;    // the X windows from the root's child down, for a report
    std::string Shape;   // the bounding shapes on that path at the point, for a report
};

class TInputSink {
public:
    virtual ~TInputSink() = default;
    // The storm's clock (milliseconds).
    virtual uint64_t Now() const = 0;
    virtual rtl::TPoint CursorPos() const = 0;
    // Sends one event to arrive at event.Time (not before what was sent earlier).
    // Live, a MouseDown is marked on the server first: the mark (never 0) is the
    // press's name for PressOnServer. 0 for every other event and headless.
    virtual uint64_t Send(const display::TInputEvent& event) = 0;
    // The time of the oldest event sent and not yet taken by the program (nullopt: none).
    virtual std::optional<uint64_t> Waiting() = 0;

    // Live, under a window manager: what a pager or task bar asks of the program's
    // top-level window `layer`, sent at `time` after what was sent before. False (and
    // nothing sent) without a window manager or when the window has no X window.
    virtual bool AskWindowManager(TWmRequest, uintptr_t /*layer*/, uint64_t /*time*/) { return false; }
    // Live: puts the program's top-level window `layer` at `bounds` (screen
    // coordinates of the window itself) as a pager does: under a window manager
    // _NET_MOVERESIZE_WINDOW, bare a move and size of the window. False (and nothing
    // sent) headless or when the window has no X window.
    virtual bool Place(uintptr_t /*layer*/, rtl::TRect /*bounds*/, uint64_t /*time*/) { return false; }
    // Live: restacks the program's top-level window `layer` as a pager or another
    // client does (`sibling`: another of its windows, 0 for none). False (and nothing
    // sent) headless, when a window has no X window, or under a window manager when it
    // does not manage the sibling.
    virtual bool Restack(uintptr_t /*layer*/, TRestack, uintptr_t /*sibling*/, uint64_t /*time*/) { return false; }
    // Live: what the X server shows at `pos`, the point of the press Send marked with
    // `mark`, asked while the program routes it. nullopt when the mark is unknown.
    virtual std::optional<TServerPress> PressOnServer(uint64_t /*mark*/, rtl::TPoint /*pos*/) { return std::nullopt; }
    // Live: the program's windows the X server shows, as it stacks them (by their
    // frames), top first, once both connections are synchronised. Headless: empty.
    virtual std::vector<uintptr_t> ServerStacking() { return {}; }
    // Live: where the X server has the program's window `layer` (screen coordinates),
    // once both connections are synchronised; nullopt when it has no X window.
    virtual std::optional<rtl::TRect> ServerBounds(uintptr_t /*layer*/) { return std::nullopt; }
    // Live, for a report: the bounding shapes of the program's window `layer` (and its
    // frame) at `pos` once the program's display has brought its windows up to date.
    virtual std::string ShapeWhenSynced(uintptr_t /*layer*/, rtl::TPoint /*pos*/) { return {}; }
    // Live: whether another client can grab the pointer now (it lets go at once):
    // empty when it can, else what the server answered.
    virtual std::string PointerGrabbed() { return {}; }
    // Live: false until the window manager has carried out everything sent before the
    // first call of a round and the program has read what that brought about; then
    // true once, and the next call begins a new round. Called from the storm's idle
    // wait again and again (it never blocks). Headless: always true.
    virtual bool Settled() { return true; }
    // Live: whether a window of another client pops up on the screen (the window
    // manager's menu, which holds the keyboard and the pointer until it closes).
    virtual bool ForeignPopupShown() { return false; }
    // Live: whether the X server's input focus is on the window of `layer`.
    virtual bool ServerFocusOn(uintptr_t /*layer*/) { return true; }
    // Live: the X server's side of a lost input, for a failure's report: its input
    // focus, the window manager's active window (the program's layer, 0: another
    // window or none), its stacking of the program's windows and the keys it holds
    // down.
    virtual std::string ServerState(const std::function<std::string(uintptr_t)>& /*nameOfLayer*/) { return {}; }
    // The self-test of a lost key release (--stuck-alt): from now on every release of
    // Alt is lost, and Alt is pressed now (at `time`).
    virtual void LoseAltRelease(uint64_t /*time*/) {}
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
