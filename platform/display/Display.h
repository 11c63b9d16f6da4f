// The display: where the window system's top-level windows appear, where its clock
// and its input come from.
//
// The window system (platform/win) sits above this layer and talks to exactly one
// active display through TDisplay. Two implementations exist or will exist:
//   - THeadlessDesktop (Headless.h), the default and what every test uses: a virtual
//     clock, scripted input and a composed screen picture;
//   - the X11 backend (platform/display/x11): the real monotonic clock, one
//     undecorated X window per top-level window, input fed from the X server.
// platform/display/x11/SelectDisplay.h chooses between them for a program, and is the
// only code that knows both. What shows is composed by one rule for every display
// (Compose.h).
//
// The display never includes the window system. The window system describes what
// shows as a list of layers (TLayer, bottom to top) through a layer source it
// registers here (SetLayerSource); a display reads them when it composes or when the
// window system reports that they changed (TDisplay::LayersChanged).
//
// Idle waiting: when the message loop has nothing to do it calls WaitForInput with
// the time the next timer is due (or none). A display returns once input may be
// waiting or the deadline has come. The headless desktop never sleeps: it moves its
// virtual clock straight to the earlier of the deadline and the next scripted input,
// and when there is neither it throws EIdleDeadlock, so a test that would wait forever
// fails at once with a clear message. EIdleDeadlock deliberately does not derive from
// rtl::Exception: a window procedure dispatcher that hands rtl::Exceptions to the
// application's handler must let it pass.
#pragma once

#include "platform/base/Types.h"
#include "platform/gr32/GR32.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace display {

using rtl::TPoint;
using rtl::TRect;

// A loop waited for input with no timer due and no input that could ever come.
class EIdleDeadlock : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One monitor: its rectangle and its work area (the part not covered by task bars),
// both in virtual-screen coordinates. The first monitor of a list is the primary one.
struct TMonitor {
    TRect Monitor;
    TRect Work;
    friend bool operator==(const TMonitor&, const TMonitor&) = default;
};

// Mouse buttons as the input events name them.
enum class TMouseButton : uint8_t { Left, Right, Middle };

enum class TInputKind : uint8_t {
    MouseMove,   // Pos
    MouseDown,   // Button (at Pos when HasPos, else where the cursor is)
    MouseUp,     // Button (likewise)
    Wheel,       // WheelDelta, signed, 120 per notch
    KeyDown,     // VirtualKey (a held key repeats by queuing more KeyDowns); with HasChar,
                 // Char is what the key types by the display's own keyboard layout
    KeyUp,       // VirtualKey
    Char,        // Char: one typed character (a code point), for text typed as text
    Composition, // Text: what a running input method committed, as a whole
    Modifiers,   // Modifiers: the modifier and lock keys as the server has them now
};

// The modifier keys held down and the lock keys switched on (bits of a Modifiers
// event). A real display reports them before every key and button event (the state
// the event happened in) and whenever a window of the program gains the keyboard
// focus: the window system takes that word over its own record of the keys it saw,
// which misses a key released while the keyboard was elsewhere (the window manager's
// Alt+F4, a release after the window that had the focus went).
enum TModifier : uint8_t {
    modShift = 1, modControl = 2, modAlt = 4, modCapsLock = 8, modNumLock = 16,
};

// One input event, as the X server or a test script delivers it. Time is in the
// display's clock (milliseconds); positions are screen coordinates.
struct TInputEvent {
    uint64_t Time = 0;
    TInputKind Kind = TInputKind::MouseMove;
    TPoint Pos;
    bool HasPos = false;
    TMouseButton Button = TMouseButton::Left;
    int WheelDelta = 0;
    uint16_t VirtualKey = 0;
    char32_t Char = 0;
    // KeyDown only: the display translated the key itself (its layout, dead keys and
    // compose sequences), and Char (0: nothing) is what it types. Without it the
    // window system's own layout decides.
    bool HasChar = false;
    std::u16string Text;
    uint8_t Modifiers = 0; // TModifier bits
    // MouseDown only, from a real display: the top-level window (a layer's Id) the
    // server delivered the press to, 0 when it landed on none of the program's windows
    // (a press outside them that the program's pointer grab took). The window system
    // takes the server's word over its own idea of what lies under the point. Without
    // it (the headless desktop) the point alone decides.
    bool HasWindow = false;
    uintptr_t Window = 0;
};

// How a layer's pixels meet what lies below.
enum class TLayerBlend : uint8_t {
    Opaque,        // every pixel covers (the surface's alpha is ignored)
    ConstantAlpha, // every pixel blended with Alpha, the surface's alpha ignored
    PerPixel,      // straight (not premultiplied) per-pixel alpha, scaled by Alpha
};

// What a window is to a window manager: an ordinary window, a dialog (modal), a
// popup menu, a tip, a menu dropped down from a button that the user works in
// (DropDownMenu), or a list dropped down from an edit that keeps the typing (Combo).
enum class TLayerKind : uint8_t { Normal, Dialog, Menu, Tip, DropDownMenu, Combo };

// One top-level window as it shows. Surface is Bounds' size (pixels outside it do not
// exist); Region, when set, lists the disjoint rectangles in window coordinates
// (origin at Bounds' top-left) that show; outside them nothing does.
struct TLayer {
    uintptr_t Id = 0;                  // the window handle's value
    const gr32::TBitmap32* Surface = nullptr;
    TRect Bounds;                      // screen coordinates
    const std::vector<TRect>* Region = nullptr;
    TLayerBlend Blend = TLayerBlend::Opaque;
    uint8_t Alpha = 255;
    bool UseColorKey = false;          // pixels whose RGB equals ColorKey do not show
    gr32::TColor32 ColorKey = 0;
    // What a real display needs to present the window the way its window manager
    // expects; the headless desktop ignores them.
    bool Popup = false;                // a menu, tip or drop-down: not managed, no focus,
                                       // where the program puts it
    // The window may hold the keyboard focus. Windows that never take activation
    // (WS_EX_NOACTIVATE, popups, menus, drop-downs) do not: a real display keeps the
    // focus where it is and tells its window manager so.
    bool TakesFocus = true;
    TLayerKind Kind = TLayerKind::Normal;
    bool Topmost = false;              // kept above ordinary windows
    uintptr_t Owner = 0;               // the owner window's Id (0: none)
    const std::u16string* Title = nullptr;
    // The window is an icon: minimised, or hidden along with its minimised owner.
    // Nothing of it shows (Bounds are where it returns to); a real display keeps its
    // window as an icon, so the window manager can give it back (RestoreRequest).
    bool Minimized = false;
    // The window is maximised. Under a window manager a real display asks it to
    // maximise or restore the window, and it sizes the window; a maximise or restore it
    // makes of its own comes back as a MaximizeRequest or UnmaximizeRequest.
    bool Maximized = false;
    bool Active = false;               // the window system's active window
    // Shown modally: enabled while other windows of the program that take the focus
    // are disabled (a message box, a modal form, a dialog's wait). A real display tells
    // its window manager (_NET_WM_STATE_MODAL), which then keeps the window above and
    // active over the windows it disables.
    bool Modal = false;
    // Docked to a screen edge and slid partly off the screen while the pointer is away
    // (only in the normal window state). A real display tells its window manager the
    // window is a dock, which window managers do not keep on the screen.
    bool Docked = false;
    // The sizes the window system lets the window take (its tracking limits; 0 x 0:
    // not known yet). A window without a sizing frame keeps its size.
    bool Sizable = false;
    rtl::TSize MinTrack{0, 0};
    rtl::TSize MaxTrack{0, 0};
};

// The standard cursor shapes a display can show.
enum class TCursorShape : uint8_t {
    Arrow, IBeam, Wait, Cross, UpArrow, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No, Hand,
    AppStarting, Help,
};

// What a real display reports about its windows beside input: the window manager or
// the user moved or sized a window (Bounds: its new screen rectangle), asked to close
// it, gave it or took away the keyboard focus, gave back a minimised window
// (RestoreRequest), made a window an icon (MinimizeRequest), maximised a window or
// restored a maximised one (MaximizeRequest, UnmaximizeRequest), or the work area of
// the monitors changed (WorkAreaChanged: a panel appeared or went; Id 0), the server
// stacks the program's windows in another order than the layers last said (Restacked:
// a window manager raised or lowered one; Id 0, Order the windows that show, top
// first), or the mouse capture held in a window cannot hold on the display
// (CaptureLost: another client holds the pointer). Delivered from PopInput, in order
// with the input events around them, to the handler the window system registers.
enum class TWindowEventKind : uint8_t {
    Moved, CloseRequest, GotFocus, LostFocus, RestoreRequest, MinimizeRequest, MaximizeRequest, UnmaximizeRequest,
    WorkAreaChanged, Restacked, CaptureLost,
};
struct TWindowEvent {
    TWindowEventKind Kind = TWindowEventKind::Moved;
    uintptr_t Id = 0;             // the layer's Id (0 for WorkAreaChanged and Restacked)
    TRect Bounds;                 // Moved only
    std::vector<uintptr_t> Order; // Restacked only: layer Ids, top first
};
using TWindowEventHandler = std::function<void(const TWindowEvent&)>;

using TLayerVisitor = std::function<void(const TLayer&)>;
// Calls the visitor for every visible top-level window, bottom of the z-order first.
using TLayerSource = std::function<void(const TLayerVisitor&)>;

class TDisplay {
public:
    virtual ~TDisplay() = default;

    virtual std::string Name() const = 0;

    // Milliseconds on this display's clock.
    virtual uint64_t Now() const = 0;

    // Idle: return when input may be waiting or when Now() has reached the deadline
    // (nullopt: no timer is pending). See the header comment for the headless rules.
    virtual void WaitForInput(std::optional<uint64_t> deadline) = 0;

    // Takes the next input event whose time has come; false when none is due.
    virtual bool PopInput(TInputEvent& event) = 0;
    // The time of the next input event not yet taken, due or not.
    virtual std::optional<uint64_t> NextInputTime() const = 0;

    // Monitors, primary first. Never empty.
    virtual std::vector<TMonitor> Monitors() const = 0;

    virtual TPoint CursorPos() const = 0;
    virtual void SetCursorPos(TPoint pos) = 0;

    // What shows changed: a top-level window moved, appeared, disappeared, was
    // repainted or got a new region or picture. The headless desktop composes on
    // demand and ignores it; a real backend re-reads the layers.
    virtual void LayersChanged() {}

    // The cursor shape shown over the display's windows (the headless desktop has no
    // cursor to show and ignores it).
    virtual void SetCursorShape(TCursorShape) {}

    // The clipboard beyond this program (a real display's clipboard selection). The
    // window system reports the text it now holds when the program closes the
    // clipboard after changing it (nullptr: no text any more), and asks for the text
    // another application offers before the program reads text from it: nullopt when
    // no other application owns the clipboard (then the program's own content counts).
    // The headless desktop has no other applications.
    virtual void ClipboardTextChanged(const std::u16string* Text) { (void)Text; }
    virtual std::optional<std::u16string> ForeignClipboardText() { return std::nullopt; }

    // Whether something blends the windows with what lies below them (their alpha
    // shows): the headless desktop composes every window itself; a real display
    // answers whether a compositing manager runs now.
    virtual bool ComposesWindows() const { return true; }

    // The colour a picture of the whole screen shows where no window of ours is (the
    // headless desktop's own colour; black on a display whose other windows are not
    // ours to read).
    virtual gr32::TColor32 DesktopColor() const { return 0xFF000000; }

    // The window system's active window takes the keyboard back from one of its
    // windows the display gave it to and the window system does not activate (a form
    // a modal box disables, focused by a window manager): a real display focuses it
    // and asks its window manager to raise it. The headless desktop has no focus of its
    // own and ignores it.
    virtual void FocusWindow(uintptr_t Id) { (void)Id; }

    // The window system's mouse capture is now held inside the top-level window Id (0:
    // nobody holds it). A real display keeps the pointer's presses for the program
    // while the pointer is outside its windows (a pointer grab), so a click on the
    // desktop or on another program reaches the capture window, as on the system we
    // stand in for; a grab another client holds comes back as CaptureLost. It does so
    // too while a drop-down shows (a layer of kind Combo or DropDownMenu) and nobody
    // holds the capture: such a press comes as one that landed on none of the
    // program's windows (TInputEvent::Window 0), which the window system gives the
    // drop-down.
    virtual void CaptureChanged(uintptr_t Id) { (void)Id; }

    // Where the input method of the top-level window Id should show what is being
    // composed: the caret's bottom-left, in screen coordinates (the window system calls
    // it when the focus window's composition window is set). Ignored by the headless
    // desktop and wherever the input method places its own window.
    virtual void SetCompositionSpot(uintptr_t Id, TPoint Spot) { (void)Id; (void)Spot; }
};

// The active display. The first call without one installed creates the default one
// (CreateDefaultDisplay).
TDisplay& Current();
// The display a program or test has before it chooses one: the headless desktop
// (defined with it, Headless.cpp).
std::unique_ptr<TDisplay> CreateDefaultDisplay();
// Installs a display (nullptr: the next Current() creates a fresh headless desktop).
void SetCurrent(std::unique_ptr<TDisplay> display);

// The window system's description of what shows (see TLayer).
void SetLayerSource(TLayerSource source);
// The source installed now (a test that shows layers of its own puts it back after).
TLayerSource GetLayerSource();
void EnumLayers(const TLayerVisitor& visitor);

// The program's class, by which a desktop groups its windows (a task bar's entry);
// empty until the program names it, when a display uses its own default.
void SetProgramClass(const std::string& Name);
const std::string& ProgramClass();

// Where a display's window events go (nullptr: they are dropped).
void SetWindowEventHandler(TWindowEventHandler handler);
void DispatchWindowEvent(const TWindowEvent& event);

// Waking the loop from outside it (a signal handler). RequestWake is async-signal-safe:
// it writes a byte to a pipe of this layer's own, so a display's idle wait that polls
// WakeFd returns at once. Every WaitForInput calls TakeWake first and after each sleep;
// TakeWake empties the pipe and, when a wake was requested, runs the handler on the
// loop's thread (where it may post messages) and answers true, and the wait returns.
// SetWakeHandler creates the pipe; nullptr removes the handler (the pipe stays).
void SetWakeHandler(std::function<void()> handler);
void RequestWake();
int WakeFd(); // -1 until SetWakeHandler made the pipe
bool TakeWake();

// Milliseconds of the system's monotonic clock, for real displays.
uint64_t MonotonicMilliseconds();

// The bounding rectangle of all monitors.
TRect VirtualScreen(const std::vector<TMonitor>& monitors);

} // namespace display
