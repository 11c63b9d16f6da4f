// The X11 backend: the window system's top-level windows on a live X server.
//
// Windows. Every layer (visible top-level window) is one X window of the layer's
// bounds, created when it first shows, destroyed when it no longer does. It is first
// mapped when it first shows something: a layer with a constant alpha of 0 (a skinned
// form is shown so until it is skinned) waits unmapped, so it neither shows unskinned
// nor takes clicks meant for what lies beneath.
//   - A minimised layer keeps its X window as an icon: iconified (ICCCM
//     WM_CHANGE_STATE) when a window manager runs (_NET_SUPPORTING_WM_CHECK), only
//     unmapped otherwise; it is mapped again with its pixels when the window system
//     restores it. An icon mapped by someone else (the window manager giving it back)
//     is reported as a RestoreRequest, and the window system restores its own way.
//     The other way round, a window the window manager or a task bar makes an icon
//     (WM_STATE Iconic or _NET_WM_STATE_HIDDEN; without a window manager, an unmap by
//     another client) is reported as a MinimizeRequest.
//   - Maximised windows: a window manager (_NET_SUPPORTING_WM_CHECK) is asked to
//     maximise or restore a mapped window (_NET_WM_STATE_MAXIMIZED_VERT and _HORZ) and
//     sizes it itself; the window system's bounds are not sent as a request then, and
//     what the window manager makes of them comes back as a move. A maximise or
//     restore the window manager makes of its own (its _NET_WM_STATE, read when the
//     property or the window's size changes) is reported as a MaximizeRequest or
//     UnmaximizeRequest, ahead of the move that came with it. Before the map, and
//     without a window manager, _NET_WM_STATE is written directly and the window
//     system sizes the window.
//   - The window system's active window takes the keyboard focus (XSetInputFocus)
//     when it becomes active, so keys reach it wherever the pointer is; wherever the
//     X focus is, keys go to the window system's focus window.
//   - Windows that never take the focus (TLayer::TakesFocus: WS_EX_NOACTIVATE,
//     popups, menus, drop-downs) never get it from us: managed ones carry the input
//     hint False without WM_TAKE_FOCUS (ICCCM's "no input" model) and a user time of
//     0. A focus the server still gives one (a window manager that focuses every new
//     window) is not reported, and goes back to the window of ours that held it. A
//     focus that moves between our windows is not reported as lost.
//   - Every window carries _NET_WM_WINDOW_TYPE: normal, dialog, popup menu, tooltip,
//     dropdown menu (a drop-down the user works in, the face picker) or combo (a
//     list dropped from an edit that keeps the typing, the suggestion list), or dock;
//     the unmanaged popups too, for a compositing manager.
//   - A layer Docked to a screen edge is a dock (window managers keep ordinary windows
//     partly on the screen, not docks). Window managers read the type when they take
//     a window on, so a window that docks or undocks is made anew. A dock that is
//     minimised is made anew as an ordinary window that starts as an icon (WM_HINTS
//     initial state): a window manager neither iconifies a dock nor lists it in a
//     task bar, so nothing would give it back.
//   - Ordinary windows carry _MOTIF_WM_HINTS without decorations (the skin draws the
//     frame), WM_DELETE_WINDOW, the title as WM_NAME and WM_ICON_NAME (ICCCM
//     encodings) with _NET_WM_NAME and _NET_WM_ICON_NAME (UTF-8), WM_CLIENT_MACHINE,
//     _NET_WM_PID, WM_CLASS (instance: RESOURCE_NAME or the program's name; class: the
//     program's, ProgramClass), the program's group leader (WM_HINTS window group and
//     WM_CLIENT_LEADER, an unmapped window with the same class), a generated
//     _NET_WM_ICON, _NET_WM_USER_TIME from the latest press, and size hints: the program's position
//     (PPosition) and the window system's tracking limits (a window without a sizing
//     frame keeps its size); popups (menus, tips, drop-downs) are override-redirect;
//     topmost windows carry _NET_WM_STATE_ABOVE; owned windows WM_TRANSIENT_FOR;
//     modal ones (TLayer::Modal) _NET_WM_STATE_MODAL, so a window manager keeps them
//     above and active over the windows they disable.
//   - FocusWindow gives the keyboard back to the window system's active window when
//     the server gave it to a window the window system does not activate (a window
//     manager focusing a form under a modal box): XSetInputFocus, and under a window
//     manager a _NET_ACTIVE_WINDOW request, which raises it too.
//   - Stacking. The server is the word on which window is above which. Without a
//     window manager we stack our windows in the layers' order ourselves (the top
//     one over every other client's window, as the foreground window is). Under one,
//     the window manager stacks the windows it manages: a change of the layers' order
//     (the program activated or raised a window) asks it to restack each managed
//     window that is out of place (_NET_RESTACK_WINDOW as a pager sends it, source 2;
//     without that, a raise of the client window), once for each order the layers
//     take, and our unmanaged popups are restacked by us directly. The other way, the
//     server's stacking of our windows (read from the root's children when one of
//     them was restacked, mapped, unmapped or reparented: a frame's place is its
//     window's) is reported as Restacked when its order of the windows other than
//     popups differs from the layers'; popups that are only out of place we put back.
//   - Pixels: each window keeps its pixels in the server's format in an image buffer
//     (shared memory through MIT-SHM when the server is local and offers it). Each
//     update converts the layer's surface into that buffer row by row, notes what
//     differs from what was uploaded before and puts only those rectangles; an Expose
//     puts the exposed part again from the buffer.
//   - Window regions, colour keys and (without an ARGB visual) per-pixel alpha 0 become
//     a bounding shape (XShapeCombineRectangles).
//   - Layered windows with per-pixel alpha use a 32-bit ARGB visual when the server has
//     one and a compositing manager runs (without one nobody blends an ARGB window with
//     what lies below, so the shape fallback shows more honestly): the straight alpha
//     is premultiplied once, at upload, with the layer's constant alpha applied.
//     Otherwise pixels of alpha 0 are shaped away and the others show their own colour.
//     A constant alpha goes to the compositing manager as _NET_WM_WINDOW_OPACITY.
//
// Updates are lazy: LayersChanged only marks the windows out of date. They are brought
// up to date when the loop goes idle (WaitForInput), at most every 16 ms while input
// keeps coming (PopInput), or when Sync() is called.
//
// Input. X events become the display's input events in their order: pointer motion
// (root coordinates, consecutive motions merged), buttons 1-3, the wheel (buttons 4
// and 5, 120 per notch), keys as KeyDown/KeyUp with virtual-key codes (X11Keys.h),
// each KeyDown carrying the character it types (through the input method when one
// opens, else from the key symbol; Delete types nothing), which the window system's
// TranslateMessage turns into the one WM_CHAR; AltGr as Control and Alt together;
// what the input method makes of dead keys and compose sequences (a key event
// without a keycode) as Char events; text an input method commits (no key symbol)
// as one Composition event; a key without a virtual-key code that types something
// as Char events; enter and leave as motion to
// the pointer's position. Held keys repeat as KeyDowns without KeyUps (detectable
// auto-repeat). Event times are the display's clock when the event was read.
//
// Window events (Display.h) are reported for what the server or the window manager
// does on its own: a move or size that differs from what the window system has
// (a ConfigureNotify from after our latest request, told by its serial: the server's
// word, whoever moved the window), WM_DELETE_WINDOW, focus in and out, a restacking
// (see "Stacking"), a capture another client's grab keeps from us.
//
// Presses carry the window the server delivered them to (TInputEvent::Window): the
// event's window, or under our grab the window the server shows at the point (none
// of ours: 0); with another button held (the press goes to that button's window) the
// point decides, as on the headless desktop.
//
// Capture: while the window system's capture is held in a window, that window holds an
// active pointer grab with owner events (over our own windows their events go as
// ever), so a press on the desktop or another program's window reaches it and a
// drop-down closes, also a press that comes the instant the pointer leaves our
// windows (a grab taken only then would come after it). The grab is taken as the
// capture is, wherever the pointer is. While no capture is held and a drop-down shows
// (a combo or dropdown-menu window: the pointer rests over it, whose watch then holds
// no capture), the drop-down holds the grab, and a press outside our windows reaches
// the window system as one that landed on none of them. Meanwhile a window manager's
// button bindings do not act on our windows (a press there goes to the capture, as
// the window system routes it). A grab another client holds already is reported once
// as CaptureLost (for a drop-down alone it is tried again a little later); the grab
// goes with the capture and the drop-down, with its window (the server ends it), and
// with the display. While another client holds the keyboard our focus window had (a
// window manager's key binding: icewm's window switcher grabs the pointer as well and
// gives up without it), we hold no grab, and take it again when the keyboard comes
// back; a switch carried out meanwhile is a focus lost, on which the window system
// ends the drop-down.
//
// Input method: each window gets an input context of the input method XOpenIM finds;
// with one that offers it, the preedit shows at a spot (XIMPreeditPosition), which
// SetCompositionSpot moves to the caret of the focus window's composition window.
//
// Clipboard: text the program puts on its clipboard is offered as the CLIPBOARD
// selection (UTF8_STRING, STRING as Latin-1, and TARGETS) from a small unmapped window
// of the display's own; reading text while another client owns CLIPBOARD converts the
// selection to UTF8_STRING (STRING when the owner has no UTF-8), waiting at most
// 500 ms for the owner's answer. Transfers in pieces (INCR) are not taken. At most
// 4 MB of the owner's text is taken: a longer one is cut to its first whole
// characters within 4 MB (never inside a UTF-8 sequence, so never half a surrogate
// pair either), and no more than that is fetched from the server.
//
// Clock: the monotonic clock. WaitForInput polls the X connection until input arrives
// or the deadline passes; without a deadline it waits for input however long it takes.
// Monitors: the server's heads, primary first (X11Monitors.h: Xinerama's heads, the
// primary one named by RandR; the root alone without Xinerama), each with its
// rectangle cut by the current desktop's entry of _NET_WORKAREA (_NET_CURRENT_DESKTOP;
// desktop 0's when the current one has none) as its work area when the window manager
// publishes one. A change of the work area (a panel appearing or going, another
// desktop), of the monitors (RandR's change events) or of the root's size is reported
// as WorkAreaChanged.
//
// Composition: ComposesWindows answers whether a compositing manager owns
// _NET_WM_CM_S<screen>, asked of the server each time.
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/display/Display.h"

#include <memory>
#include <string>

namespace display::x11 {

// No X server answered, or the server lacks something the backend cannot do without.
class EX11Error : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

class TX11Display : public TDisplay {
public:
    // Connects to the named display (empty: $DISPLAY). EX11Error when no server answers.
    // Without allowSharedMemory every upload goes through the connection.
    explicit TX11Display(const std::string& displayName = {}, bool allowSharedMemory = true);
    ~TX11Display() override;
    TX11Display(const TX11Display&) = delete;
    TX11Display& operator=(const TX11Display&) = delete;

    // Whether a server answers on the named display (empty: $DISPLAY, which must be set).
    static bool ServerAnswers(const std::string& displayName = {});

    std::string Name() const override { return "x11"; }
    uint64_t Now() const override;
    void WaitForInput(std::optional<uint64_t> deadline) override;
    bool PopInput(TInputEvent& event) override;
    std::optional<uint64_t> NextInputTime() const override;
    std::vector<TMonitor> Monitors() const override;
    TPoint CursorPos() const override;
    void SetCursorPos(TPoint pos) override;
    void LayersChanged() override;
    void SetCursorShape(TCursorShape shape) override;
    // The CLIPBOARD selection, UTF-8 text both ways (see "Clipboard" above).
    void ClipboardTextChanged(const std::u16string* Text) override;
    std::optional<std::u16string> ForeignClipboardText() override;
    // Moves the window's preedit spot when its input context places one.
    void SetCompositionSpot(uintptr_t Id, TPoint Spot) override;
    void FocusWindow(uintptr_t Id) override;
    // Holds the pointer for the capture window, or for a drop-down that shows (see
    // "Capture" above).
    void CaptureChanged(uintptr_t Id) override;
    // Whether a compositing manager owns _NET_WM_CM_S<screen> now.
    bool ComposesWindows() const override;

    // Brings the X windows up to date with the layers now and waits until the server
    // has processed everything sent.
    void Sync();

    // For tests and diagnostics: the connection (an Xlib Display*), the X window that
    // shows a layer (0: none), and what the server offered.
    void* XDisplay() const;
    unsigned long XWindowOf(uintptr_t layerId) const;
    bool UsesSharedMemory() const;
    bool HasArgbVisual() const;
    bool CompositingManagerRuns() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

} // namespace display::x11
