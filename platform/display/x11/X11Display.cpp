#include "platform/display/x11/X11Display.h"

#include "platform/display/Compose.h"
#include "platform/display/x11/X11Keys.h"
#include "platform/display/x11/X11Monitors.h"
#include "platform/gr32/Blend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>

namespace display::x11 {

namespace {

// Xlib's default error handler ends the process. Requests on windows the server or a
// window manager may already have destroyed, and the trial attach of shared memory to
// a remote server, can fail harmlessly; we note the error instead.
int GLastError = 0;
int GHandlerUsers = 0;
XErrorHandler GOldHandler = nullptr;

int NoteError(Display*, XErrorEvent* e)
{
    GLastError = e->error_code;
    return 0;
}

constexpr long EventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                           KeyPressMask | KeyReleaseMask | EnterWindowMask | LeaveWindowMask |
                           FocusChangeMask | StructureNotifyMask | PropertyChangeMask;

// How long after we showed a window again the window manager's iconify of it may still
// be the late answer to our own (milliseconds).
constexpr uint64_t IconifyEchoWait = 2000;

// How soon a drop-down's pointer grab that another client's grab kept from us is tried
// again (milliseconds): a window manager holds the pointer a moment after a click.
constexpr uint64_t GrabRetryWait = 50;

// How 8-bit channels sit in a pixel of a visual.
struct TPixelFormat {
    Visual* Vis = nullptr;
    int Depth = 0;
    int RShift = 16, GShift = 8, BShift = 0, AShift = 24;
    bool HasAlpha = false;
    Colormap Cmap = 0;
    GC Gc = nullptr;

    uint32_t Rgb(gr32::TColor32 c) const
    {
        return (((c >> 16) & 0xFF) << RShift) | (((c >> 8) & 0xFF) << GShift) | ((c & 0xFF) << BShift);
    }
    uint32_t Premultiplied(gr32::TColor32 c, uint32_t alpha) const
    {
        const uint32_t r = gr32::Div255(((c >> 16) & 0xFF) * alpha);
        const uint32_t g = gr32::Div255(((c >> 8) & 0xFF) * alpha);
        const uint32_t b = gr32::Div255((c & 0xFF) * alpha);
        return (alpha << AShift) | (r << RShift) | (g << GShift) | (b << BShift);
    }
};

// Each channel must be a full byte: the conversions above shift bytes only.
bool ReadFormat(Visual* v, int depth, TPixelFormat& f)
{
    const unsigned long masks[3] = {v->red_mask, v->green_mask, v->blue_mask};
    int shifts[3];
    for (int i = 0; i < 3; ++i) {
        if (std::popcount(masks[i]) != 8) return false;
        shifts[i] = std::countr_zero(masks[i]);
        if ((masks[i] >> shifts[i]) != 0xFF) return false;
    }
    f.Vis = v;
    f.Depth = depth;
    f.RShift = shifts[0];
    f.GShift = shifts[1];
    f.BShift = shifts[2];
    if (depth == 32) {
        const unsigned long alpha = 0xFFFFFFFFul & ~(masks[0] | masks[1] | masks[2]);
        if (std::popcount(alpha) != 8) return false;
        f.AShift = std::countr_zero(alpha);
        f.HasAlpha = true;
    }
    return true;
}

struct TWin {
    uintptr_t Id = 0;
    Window W = 0;
    Window Parent = 0;                // the root, or a window manager's frame
    // The root's child that holds the window (the window itself, or the outermost
    // frame of a window manager's): what the server stacks. 0: to be asked again.
    Window Frame = 0;
    // Mapped by us and shown since: where a window manager put it on the map is not its
    // choice but ours (the layers' order). False from our map until it shows.
    bool Placed = true;
    bool Popup = false;
    bool TakesFocus = true;           // never for a popup
    bool Argb = false;
    TPixelFormat* Format = nullptr;
    TRect Bounds;                     // what the window system has: asked for or reported
    // The serial of our latest configure request (0: none). A ConfigureNotify from
    // before it tells a state our request has since replaced; one from after it is the
    // server's word, whoever made the change.
    unsigned long ConfigureSerial = 0;
    bool Mapped = false;
    // We asked for the map and have not yet seen it happen: a window manager takes its
    // time with an icon we map again, and until it has mapped it, the icon's
    // properties (WM_STATE Iconic) still tell the old state.
    bool MapAwaited = false;
    bool Topmost = false;
    uintptr_t Owner = 0;
    Window OwnerW = 0;
    std::u16string Title;
    bool TitleSet = false;
    uint8_t Opacity = 255;
    XImage* Image = nullptr;
    XShmSegmentInfo Shm{};
    bool HasShm = false;
    bool Shaped = false;
    std::vector<XRectangle> ShapeRects;
    std::vector<TRect> LastRegion;
    bool HadRegion = false;
    XIC Ic = nullptr;
    bool IcSpot = false;              // the input context places its preedit at a spot
    bool Seen = false;
    // An icon since the request with this serial (a MapNotify from before it is stale).
    bool Iconic = false;
    unsigned long IconicSince = 0;
    // Our iconify under a window manager: whether it has carried it out yet (the window
    // unmapped, or WM_STATE Iconic), and, when we showed the window again before it
    // had, until when its iconify is still to come as the echo of ours (a map of a
    // window that still shows does nothing, and the window would end up an icon).
    bool IconifyCarriedOut = true;
    uint64_t IconifyEchoUntil = 0;
    bool WasActive = false;
    // Made an icon by someone else, and the window system has not been told yet: the
    // window is not mapped again meanwhile.
    bool MinimizePending = false;
    TLayerKind Kind = TLayerKind::Normal;
    bool Dock = false;                // _NET_WM_WINDOW_TYPE_DOCK (the layer is Docked)
    bool MadeAnew = false;            // replaces a window of the same layer, not yet mapped
    // Maximised as _NET_WM_STATE says, or as we last asked the window manager (since
    // the request with StateSerial: a state read from before it is stale).
    bool Maximized = false;
    bool Modal = false;               // _NET_WM_STATE_MODAL, as last written or asked for
    unsigned long StateSerial = 0;
    // Window events about the window queued and not yet delivered: until the window
    // system has heard them, its layer still tells the old state, which must not go
    // back to the server as a request.
    int Pending = 0;
    // What WM_NORMAL_HINTS last said: the smallest and largest size.
    rtl::TSize HintMin{0, 0};
    rtl::TSize HintMax{0, 0};
};

struct TQueued {
    bool IsWindowEvent = false;
    TInputEvent Input;
    TWindowEvent Window;
};

std::string Utf8(const std::u16string& s) { return rtl::StringToUtf8(s); }

// Code points of UTF-8 text (malformed bytes are skipped).
std::vector<char32_t> DecodeUtf8(const char* s, int n)
{
    std::vector<char32_t> out;
    for (int i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) { ++i; continue; }
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (ok) out.push_back(cp);
        i += ok ? len : 1;
    }
    return out;
}

} // namespace

struct TX11Display::TImpl {
    Display* Dpy = nullptr;
    int ScreenNo = 0;
    Window Root = 0;
    TPixelFormat Opaque;
    TPixelFormat Argb;
    bool HaveArgb = false;
    bool ShmOk = false;
    bool ShapeOk = false;
    XIM Im = nullptr;

    std::map<uintptr_t, std::unique_ptr<TWin>> Wins;
    // Stacking, top first, of the layers whose windows are mapped: as the layers last
    // had it (LayerStack), as the server last showed it (ServerStack), and as we last
    // asked for (AskedStack: restacked ourselves, or asked the window manager).
    std::vector<uintptr_t> LayerStack, ServerStack, AskedStack;
    bool StackDirty = true;           // the server's stacking may have changed
    // The mouse capture: the layer whose window holds it (0: none), and the pointer
    // grab that keeps the presses outside our windows for that window, or for a
    // drop-down that shows.
    uintptr_t CaptureId = 0;
    bool GrabCheck = false;           // whether the grab may need taking or giving up
    Window GrabWin = 0;               // our active pointer grab's window (0: none)
    uintptr_t CaptureLostFor = 0;     // a lost capture reported (once per capture)
    // When a drop-down's grab that another client's grab kept from us is tried again
    // (0: not waiting).
    uint64_t GrabRetryAt = 0;
    // Another client holds the keyboard while the focus is ours (a window manager's key
    // binding: its window switcher, which may want the pointer too): no grab of ours
    // stands in its way until the keyboard comes back.
    bool KeyboardElsewhere = false;
    std::deque<TQueued> Queue;
    TPoint CursorAt;
    // A window made anew was mapped: the pointer may have left while neither window
    // was there to hear it (the old one gone, the new one not yet viewable), so no
    // event will ever tell. Its place is asked once no event waits.
    bool PointerUnknown = false;
    bool Dirty = true;
    uint64_t LastSync = 0;
    TCursorShape Shape = TCursorShape::Arrow;
    std::map<TCursorShape, Cursor> Cursors;
    mutable std::optional<std::vector<TMonitor>> MonitorCache;
    std::optional<TMonitorReader> MonitorReader;

    Atom A_MotifHints = 0, A_Protocols = 0, A_Delete = 0, A_Ping = 0, A_State = 0, A_Above = 0,
         A_Name = 0, A_Utf8 = 0, A_Opacity = 0, A_WorkArea = 0, A_Pid = 0, A_CmSelection = 0, A_WmCheck = 0;
    Atom A_WmState = 0, A_Hidden = 0, A_CurrentDesktop = 0, A_MaxVert = 0, A_MaxHorz = 0, A_Modal = 0;
    Atom A_ActiveWindow = 0, A_Restack = 0, A_Supported = 0;
    // Whether the running window manager (its check window) offers _NET_RESTACK_WINDOW.
    Window RestackCheckedFor = 0;
    bool RestackOffered = false;
    Atom A_IconName = 0, A_UserTime = 0, A_ClientLeader = 0, A_Icon = 0, A_Type = 0;
    std::array<Atom, 6> A_Types{}; // by TLayerKind
    Atom A_TypeDock = 0;
    // The program's group leader: an unmapped window that carries what the windows
    // share (class, machine, process), named by every window's WM_HINTS and
    // WM_CLIENT_LEADER.
    Window Leader = 0;
    Time LastUserTime = 0;
    // The layer of ours that holds the X keyboard focus, as we gave it or the server
    // reported it (0: none); a window that never takes the focus hands it back there.
    uintptr_t FocusHolder = 0;

    ~TImpl();
    void Open(const std::string& name, bool allowShm);
    Atom Intern(const char* n) { return XInternAtom(Dpy, n, False); }

    // ---- windows
    void SyncLayers();
    TWin* Create(const TLayer& l, bool argb);
    void Destroy(TWin& w);
    bool UpdateProperties(TWin& w, const TLayer& l);
    void UpdateSizeHints(TWin& w, const TLayer& l, bool always);
    void EnsureLeader();
    void SetIdentity(Window w);
    void SetNames(Window w, const std::u16string& title);
    void SetInputHint(TWin& w, int initialState = NormalState);
    void GiveFocus(TWin& w);
    void HandleFocus(const XFocusChangeEvent& f, TWin* w);
    void FollowKeyboardGrab(const XFocusChangeEvent& f);
    void NoteUserTime(TWin* w, Time t);
    void UpdateGeometry(TWin& w, const TLayer& l);
    bool UpdatePixels(TWin& w, const TLayer& l);
    void UpdateShape(TWin& w, const TLayer& l, bool pixelsChanged);
    void MakeImage(TWin& w, int width, int height);
    void FreeImage(TWin& w);
    void Put(TWin& w, int x, int y, int width, int height);
    // A client message about window `w` to the window manager (to the root, as EWMH
    // and ICCCM have it), its data the first of data.l.
    void AskWindowManager(Window w, Atom type, std::initializer_list<long> data);
    // Asks the window manager to add or remove one or two states (_NET_WM_STATE).
    void SendState(TWin& w, bool add, Atom state, Atom second = 0);
    // Whether the server shows the window now (mapped, its ancestors too).
    bool Viewable(Window w);
    // Writes _NET_WM_STATE itself: before the window is mapped, or with nobody to ask.
    void WriteState(TWin& w);
    // Returns whether the window manager now sizes the window (it was asked to
    // maximise or restore it).
    bool UpdateState(TWin& w, const TLayer& l);
    void FollowState(TWin& w, unsigned long serial);
    std::vector<TMonitor> ReadMonitors();
    // The window manager's work area on the current desktop (nullopt: none published).
    std::optional<TRect> ReadWorkArea();
    void FollowMonitors();
    void Iconify(TWin& w);
    void IconifyUnmapped(TWin& w);
    bool WindowManagerRuns();
    // A format-32 property's values (empty when the window has none of that type).
    std::vector<long> Longs(Window w, Atom property, Atom type, long most);
    bool IconicByWindowManager(const TWin& w);
    // The atoms of the window's _NET_WM_STATE.
    std::vector<Atom> States(const TWin& w);
    void MinimizedOutside(TWin& w, unsigned long serial);
    bool CompositorRuns() { return XGetSelectionOwner(Dpy, A_CmSelection) != None; }
    TWin* FindByWindow(Window x);
    Cursor CursorFor(TCursorShape s);

    // ---- stacking
    // The root's child that holds the window.
    Window FrameOf(TWin& w);
    // Our mapped windows as the server stacks them now, top first.
    std::vector<uintptr_t> ReadServerStack();
    // The server's stacking changed: the window system hears of an order that differs
    // from the layers'.
    void FollowServerStack();
    bool RestackReported() const; // a Restacked waits in the queue
    // Brings the server's stacking to `order` (the layers', top first): restacks our
    // windows ourselves without a window manager; under one, asks it for each managed
    // window that is out of place and restacks our unmanaged popups ourselves.
    void Restack(const std::vector<TWin*>& order);
    bool WindowManagerRestacks();
    // Whether the window manager has taken the window on and shows it (WM_STATE Normal).
    bool ManagedNormal(const TWin& w);
    // The layer whose window the server shows at a root point (0: none of ours).
    uintptr_t LayerAt(TPoint p);

    // ---- the pointer grab for the capture and the drop-downs
    // The window that holds the pointer for the program: the capture's while it shows,
    // else the topmost drop-down that shows (nullptr: none).
    TWin* GrabHolder();
    void UpdateGrab();
    void Ungrab();

    // ---- events
    void Pump();
    void Handle(XEvent& e);
    void QueueInput(TInputEvent e);
    // A pointer move to `pos` (root coordinates).
    void QueueMotion(TPoint pos);
    // Where the server has the pointer now (root coordinates); nothing when it is on
    // another screen. With mask, also the state of the modifier keys and buttons.
    std::optional<TPoint> QueryPointer(unsigned* mask = nullptr);
    // Which state bits stand for Alt, AltGr and Num Lock (read from the modifier map).
    TModifierBits ModBits;
    void ReadModifierBits();
    // Tells the window system which modifier and lock keys the server has down and on
    // (an event's state, or the state now).
    void QueueModifiers(unsigned state);
    void QueueWindow(TWindowEventKind kind, uintptr_t id, TRect bounds = {});
    void HandleKey(XKeyEvent& k, bool press, TWin* w);
    // The window's input context: at the spot when the input method offers that,
    // else with the input method's own window.
    void CreateInputContext(TWin& w);
    int ImSpot = -1; // whether the input method offers a preedit at a spot (-1: not asked yet)
    void MoveCompositionSpot(TWin& w, TPoint spot);
    void HandleConfigure(const XConfigureEvent& c, TWin& w);

    // ---- clipboard (the CLIPBOARD selection)
    Window ClipWin = 0;
    bool ClipOwned = false;
    std::string ClipText; // UTF-8 of the text offered
    Atom A_Clipboard = 0, A_Targets = 0, A_ClipProp = 0, A_Incr = 0;
    void EnsureClipboardWindow();
    void OfferClipboard(const std::u16string* text);
    void AnswerSelectionRequest(const XSelectionRequestEvent& r);
    std::optional<std::u16string> ReadForeignClipboard();
    std::optional<std::u16string> ConvertClipboard(Atom target);
};

// ---- Connection ------------------------------------------------------------------

void TX11Display::TImpl::Open(const std::string& name, bool allowShm)
{
    Dpy = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!Dpy) {
        const char* env = std::getenv("DISPLAY");
        throw EX11Error("No X server answers on display \"" +
                        (name.empty() ? std::string(env ? env : "") : name) + "\"");
    }
    if (GHandlerUsers++ == 0) GOldHandler = XSetErrorHandler(NoteError);
    ScreenNo = DefaultScreen(Dpy);
    Root = RootWindow(Dpy, ScreenNo);

    XVisualInfo tmpl{};
    tmpl.visualid = XVisualIDFromVisual(DefaultVisual(Dpy, ScreenNo));
    int n = 0;
    XVisualInfo* vi = XGetVisualInfo(Dpy, VisualIDMask, &tmpl, &n);
    const bool ok = vi && n > 0 && vi->c_class == TrueColor && ReadFormat(vi->visual, vi->depth, Opaque);
    if (vi) XFree(vi);
    if (!ok) throw EX11Error("The X server's default visual is not a true-colour visual with 8-bit channels");
    Opaque.Cmap = DefaultColormap(Dpy, ScreenNo);

    XVisualInfo argb{};
    if (XMatchVisualInfo(Dpy, ScreenNo, 32, TrueColor, &argb) && ReadFormat(argb.visual, 32, Argb)) {
        Argb.Cmap = XCreateColormap(Dpy, Root, argb.visual, AllocNone);
        HaveArgb = true;
    }

    int ev = 0, err = 0;
    ShapeOk = XShapeQueryExtension(Dpy, &ev, &err);
    if (allowShm && XShmQueryExtension(Dpy)) {
        // A remote server cannot see our memory: try one attach before relying on it.
        XShmSegmentInfo probe{};
        probe.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
        if (probe.shmid >= 0) {
            probe.shmaddr = static_cast<char*>(shmat(probe.shmid, nullptr, 0));
            if (probe.shmaddr != reinterpret_cast<char*>(-1)) {
                probe.readOnly = True;
                GLastError = 0;
                XShmAttach(Dpy, &probe);
                XSync(Dpy, False);
                ShmOk = GLastError == 0;
                if (ShmOk) XShmDetach(Dpy, &probe);
                XSync(Dpy, False);
                shmdt(probe.shmaddr);
            }
            shmctl(probe.shmid, IPC_RMID, nullptr);
        }
    }

    A_MotifHints = Intern("_MOTIF_WM_HINTS");
    A_Protocols = Intern("WM_PROTOCOLS");
    A_Delete = Intern("WM_DELETE_WINDOW");
    A_Ping = Intern("_NET_WM_PING");
    A_State = Intern("_NET_WM_STATE");
    A_WmCheck = Intern("_NET_SUPPORTING_WM_CHECK");
    A_Above = Intern("_NET_WM_STATE_ABOVE");
    A_Name = Intern("_NET_WM_NAME");
    A_Utf8 = Intern("UTF8_STRING");
    A_Opacity = Intern("_NET_WM_WINDOW_OPACITY");
    A_WorkArea = Intern("_NET_WORKAREA");
    A_Pid = Intern("_NET_WM_PID");
    A_CmSelection = Intern(("_NET_WM_CM_S" + std::to_string(ScreenNo)).c_str());
    A_IconName = Intern("_NET_WM_ICON_NAME");
    A_WmState = Intern("WM_STATE");
    A_CurrentDesktop = Intern("_NET_CURRENT_DESKTOP");
    A_Hidden = Intern("_NET_WM_STATE_HIDDEN");
    A_MaxVert = Intern("_NET_WM_STATE_MAXIMIZED_VERT");
    A_MaxHorz = Intern("_NET_WM_STATE_MAXIMIZED_HORZ");
    A_Modal = Intern("_NET_WM_STATE_MODAL");
    A_ActiveWindow = Intern("_NET_ACTIVE_WINDOW");
    A_Restack = Intern("_NET_RESTACK_WINDOW");
    A_Supported = Intern("_NET_SUPPORTED");
    A_UserTime = Intern("_NET_WM_USER_TIME");
    A_ClientLeader = Intern("WM_CLIENT_LEADER");
    A_Icon = Intern("_NET_WM_ICON");
    A_Type = Intern("_NET_WM_WINDOW_TYPE");
    A_TypeDock = Intern("_NET_WM_WINDOW_TYPE_DOCK");
    A_Types = {Intern("_NET_WM_WINDOW_TYPE_NORMAL"),        Intern("_NET_WM_WINDOW_TYPE_DIALOG"),
               Intern("_NET_WM_WINDOW_TYPE_POPUP_MENU"),    Intern("_NET_WM_WINDOW_TYPE_TOOLTIP"),
               Intern("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"), Intern("_NET_WM_WINDOW_TYPE_COMBO")};

    Bool detectable = False;
    XkbSetDetectableAutoRepeat(Dpy, True, &detectable);
    Im = XOpenIM(Dpy, nullptr, nullptr, nullptr);
    ReadModifierBits();
    // The root's children too: their restacking (a window manager raising a frame)
    // is how the server's stacking changes.
    XSelectInput(Dpy, Root, StructureNotifyMask | SubstructureNotifyMask | PropertyChangeMask);
    MonitorReader.emplace(Dpy, Root);
    MonitorCache = ReadMonitors();

    if (const auto pos = QueryPointer()) CursorAt = *pos;
}

TX11Display::TImpl::~TImpl()
{
    if (!Dpy) return;
    Ungrab();
    for (auto& [id, w] : Wins) Destroy(*w);
    Wins.clear();
    for (auto& [s, c] : Cursors) XFreeCursor(Dpy, c);
    if (Opaque.Gc) XFreeGC(Dpy, Opaque.Gc);
    if (Argb.Gc) XFreeGC(Dpy, Argb.Gc);
    if (HaveArgb) XFreeColormap(Dpy, Argb.Cmap);
    if (Im) XCloseIM(Im);
    if (ClipWin) XDestroyWindow(Dpy, ClipWin);
    if (Leader) XDestroyWindow(Dpy, Leader);
    XCloseDisplay(Dpy);
    if (--GHandlerUsers == 0) XSetErrorHandler(GOldHandler);
}

// ---- Windows ---------------------------------------------------------------------

TWin* TX11Display::TImpl::FindByWindow(Window x)
{
    for (auto& [id, w] : Wins)
        if (w->W == x) return w.get();
    return nullptr;
}

Cursor TX11Display::TImpl::CursorFor(TCursorShape s)
{
    auto it = Cursors.find(s);
    if (it != Cursors.end()) return it->second;
    unsigned glyph = XC_left_ptr;
    switch (s) {
    case TCursorShape::Arrow: glyph = XC_left_ptr; break;
    case TCursorShape::IBeam: glyph = XC_xterm; break;
    case TCursorShape::Wait: case TCursorShape::AppStarting: glyph = XC_watch; break;
    case TCursorShape::Cross: glyph = XC_crosshair; break;
    case TCursorShape::UpArrow: glyph = XC_sb_up_arrow; break;
    case TCursorShape::SizeNWSE: glyph = XC_bottom_right_corner; break;
    case TCursorShape::SizeNESW: glyph = XC_bottom_left_corner; break;
    case TCursorShape::SizeWE: glyph = XC_sb_h_double_arrow; break;
    case TCursorShape::SizeNS: glyph = XC_sb_v_double_arrow; break;
    case TCursorShape::SizeAll: glyph = XC_fleur; break;
    case TCursorShape::No: glyph = XC_X_cursor; break;
    case TCursorShape::Hand: glyph = XC_hand2; break;
    case TCursorShape::Help: glyph = XC_question_arrow; break;
    }
    return Cursors[s] = XCreateFontCursor(Dpy, glyph);
}

TWin* TX11Display::TImpl::Create(const TLayer& l, bool argb)
{
    auto w = std::make_unique<TWin>();
    w->Id = l.Id;
    w->Popup = l.Popup;
    w->TakesFocus = l.TakesFocus && !l.Popup;
    w->Argb = argb;
    w->Format = argb ? &Argb : &Opaque;
    w->Bounds = l.Bounds;

    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.border_pixel = 0;
    a.colormap = w->Format->Cmap;
    a.override_redirect = l.Popup ? True : False;
    a.save_under = l.Popup ? True : False;
    a.event_mask = EventMask;
    a.cursor = CursorFor(Shape);
    const unsigned long mask =
        CWBackPixmap | CWBorderPixel | CWColormap | CWOverrideRedirect | CWSaveUnder | CWEventMask | CWCursor;
    w->W = XCreateWindow(Dpy, Root, l.Bounds.Left, l.Bounds.Top,
                         static_cast<unsigned>(std::max(1, l.Bounds.Width())),
                         static_cast<unsigned>(std::max(1, l.Bounds.Height())), 0, w->Format->Depth,
                         InputOutput, w->Format->Vis, mask, &a);
    w->Parent = Root;
    if (!w->Format->Gc) w->Format->Gc = XCreateGC(Dpy, w->W, 0, nullptr);
    w->Kind = l.Kind;
    w->Dock = l.Docked && !l.Popup;
    XChangeProperty(Dpy, w->W, A_Type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(w->Dock ? &A_TypeDock
                                                                   : &A_Types[static_cast<size_t>(l.Kind)]),
                    1);

    if (!l.Popup) {
        // flags = decorations given, decorations = none.
        const long motif[5] = {2, 0, 0, 0, 0};
        XChangeProperty(Dpy, w->W, A_MotifHints, A_MotifHints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
        Atom protocols[2] = {A_Delete, A_Ping};
        XSetWMProtocols(Dpy, w->W, protocols, 2);
        UpdateSizeHints(*w, l, true);
        EnsureLeader();
        SetInputHint(*w);
        SetIdentity(w->W);
        // A window that opens in answer to the user's input may take the focus; one
        // that never does says so with a user time of 0 (EWMH: not to be focused).
        if (LastUserTime || !w->TakesFocus) {
            const long t = w->TakesFocus ? static_cast<long>(LastUserTime) : 0;
            XChangeProperty(Dpy, w->W, A_UserTime, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&t), 1);
        }
    }
    if (Im) {
        CreateInputContext(*w);
        long filter = 0;
        if (w->Ic && !XGetICValues(w->Ic, XNFilterEvents, &filter, nullptr) && (filter & ~EventMask))
            XSelectInput(Dpy, w->W, EventMask | filter);
    }
    TWin* raw = w.get();
    Wins[l.Id] = std::move(w);
    return raw;
}

void TX11Display::TImpl::Destroy(TWin& w)
{
    if (w.Ic) XDestroyIC(w.Ic);
    FreeImage(w);
    if (GrabWin == w.W) GrabWin = 0; // the server ends a grab whose window goes
    GrabCheck = true;                 // a drop-down that stays may hold the pointer now
    XDestroyWindow(Dpy, w.W);
    StackDirty = true;
}

void TX11Display::TImpl::FreeImage(TWin& w)
{
    if (!w.Image) return;
    if (w.HasShm) {
        XSync(Dpy, False); // the server may still read from the segment
        XShmDetach(Dpy, &w.Shm);
        w.Image->data = nullptr;
        XDestroyImage(w.Image);
        shmdt(w.Shm.shmaddr);
        w.HasShm = false;
    } else {
        XDestroyImage(w.Image); // frees the calloc'ed data
    }
    w.Image = nullptr;
}

void TX11Display::TImpl::MakeImage(TWin& w, int width, int height)
{
    FreeImage(w);
    TPixelFormat& f = *w.Format;
    if (ShmOk) {
        w.Image = XShmCreateImage(Dpy, f.Vis, static_cast<unsigned>(f.Depth), ZPixmap, nullptr, &w.Shm,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (w.Image && w.Image->bits_per_pixel == 32) {
            const size_t bytes = static_cast<size_t>(w.Image->bytes_per_line) * static_cast<size_t>(height);
            w.Shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (w.Shm.shmid >= 0) {
                w.Shm.shmaddr = static_cast<char*>(shmat(w.Shm.shmid, nullptr, 0));
                if (w.Shm.shmaddr != reinterpret_cast<char*>(-1)) {
                    std::memset(w.Shm.shmaddr, 0, bytes);
                    w.Image->data = w.Shm.shmaddr;
                    w.Shm.readOnly = True;
                    GLastError = 0;
                    XShmAttach(Dpy, &w.Shm);
                    XSync(Dpy, False);
                    shmctl(w.Shm.shmid, IPC_RMID, nullptr);
                    if (GLastError == 0) {
                        w.HasShm = true;
                        return;
                    }
                    shmdt(w.Shm.shmaddr);
                } else {
                    shmctl(w.Shm.shmid, IPC_RMID, nullptr);
                }
            }
        }
        if (w.Image) {
            w.Image->data = nullptr;
            XDestroyImage(w.Image);
            w.Image = nullptr;
        }
    }
    char* data = static_cast<char*>(std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 4));
    if (!data) throw EX11Error("Out of memory for a window image");
    w.Image = XCreateImage(Dpy, f.Vis, static_cast<unsigned>(f.Depth), ZPixmap, 0, data,
                           static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    if (!w.Image || w.Image->bits_per_pixel != 32) {
        if (w.Image) XDestroyImage(w.Image); else std::free(data);
        w.Image = nullptr;
        throw EX11Error("The X server's pixel format is not 32 bits per pixel");
    }
    // Our rows hold native 32-bit words; Xlib swaps them for a server of the other order.
    w.Image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

void TX11Display::TImpl::Put(TWin& w, int x, int y, int width, int height)
{
    if (!w.Image) return;
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = std::min(width, w.Image->width - x);
    height = std::min(height, w.Image->height - y);
    if (width <= 0 || height <= 0) return;
    if (w.HasShm)
        XShmPutImage(Dpy, w.W, w.Format->Gc, w.Image, x, y, x, y, static_cast<unsigned>(width),
                     static_cast<unsigned>(height), False);
    else
        XPutImage(Dpy, w.W, w.Format->Gc, w.Image, x, y, x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
}

void TX11Display::TImpl::AskWindowManager(Window w, Atom type, std::initializer_list<long> data)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    std::copy_n(data.begin(), std::min<size_t>(data.size(), 5), e.xclient.data.l);
    XSendEvent(Dpy, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void TX11Display::TImpl::SendState(TWin& w, bool add, Atom state, Atom second)
{
    w.StateSerial = NextRequest(Dpy);
    AskWindowManager(w.W, A_State,
                     {add ? 1 : 0, static_cast<long>(state), static_cast<long>(second), 1 /* from an application */});
}

bool TX11Display::TImpl::Viewable(Window w)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(Dpy, w, &a) && a.map_state == IsViewable;
}

// EWMH: the root names a child window of the window manager's, which names itself. A
// window manager that ended without tidying up (killed, crashed) leaves the root's
// word behind, naming a window that is gone: nobody would answer our requests then.
bool TX11Display::TImpl::WindowManagerRuns()
{
    auto checkWindow = [this](Window w) -> Window {
        const std::vector<long> named = Longs(w, A_WmCheck, XA_WINDOW, 1);
        return named.size() == 1 ? static_cast<Window>(named[0]) : None;
    };
    const Window child = checkWindow(Root);
    return child != None && checkWindow(child) == child;
}

std::vector<long> TX11Display::TImpl::Longs(Window w, Atom property, Atom type, long most)
{
    Atom got = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(Dpy, w, property, 0, most, False, type, &got, &format, &count, &after, &data) == Success &&
        data && format == 32)
        out.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
    if (data) XFree(data);
    return out;
}

// Whether the window manager holds the window as an icon: WM_STATE Iconic, or
// _NET_WM_STATE with _NET_WM_STATE_HIDDEN.
bool TX11Display::TImpl::IconicByWindowManager(const TWin& w)
{
    bool iconic = false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(Dpy, w.W, A_WmState, 0, 2, False, A_WmState, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count >= 1)
        iconic = reinterpret_cast<long*>(data)[0] == IconicState;
    if (data) XFree(data);
    if (!iconic) {
        const std::vector<Atom> states = States(w);
        iconic = std::find(states.begin(), states.end(), A_Hidden) != states.end();
    }
    return iconic;
}

std::vector<Atom> TX11Display::TImpl::States(const TWin& w)
{
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(Dpy, w.W, A_State, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        const long* atoms = reinterpret_cast<long*>(data);
        for (unsigned long i = 0; i < count; ++i) states.push_back(static_cast<Atom>(atoms[i]));
    }
    if (data) XFree(data);
    return states;
}

// Someone else (the window manager, a task bar, another client) made the window an
// icon: the window system minimises it its own way; a map by anyone gives it back.
void TX11Display::TImpl::MinimizedOutside(TWin& w, unsigned long serial)
{
    w.Iconic = true;
    w.IconicSince = serial;
    w.Mapped = false;
    w.WasActive = false;
    w.MinimizePending = true;
    QueueWindow(TWindowEventKind::MinimizeRequest, w.Id);
}

// A window that was never mapped goes to the window manager as an icon (ICCCM: the
// initial state IconicState of WM_HINTS, then a map); the window manager maps it when
// it gives it back, which the window system hears as a restore.
void TX11Display::TImpl::IconifyUnmapped(TWin& w)
{
    w.Iconic = true;
    w.IconicSince = NextRequest(Dpy);
    w.WasActive = false;
    w.Mapped = false;
    SetInputHint(w, IconicState);
    XMapWindow(Dpy, w.W);
}

void TX11Display::TImpl::Iconify(TWin& w)
{
    GrabCheck = true;
    w.Iconic = true;
    w.IconicSince = NextRequest(Dpy);
    w.WasActive = false;
    // A window manager keeps an icon to give back (ICCCM WM_CHANGE_STATE); without one
    // nobody would, so the window is only unmapped and the program maps it again.
    w.IconifyCarriedOut = w.Popup || !WindowManagerRuns();
    if (!w.IconifyCarriedOut) XIconifyWindow(Dpy, w.W, ScreenNo);
    else XUnmapWindow(Dpy, w.W);
    w.Mapped = false;
}

// The position is the program's choice (PPosition: ICCCM keeps USPosition for the
// user's). The limits are the window system's tracking limits, so a window manager's
// own resize stops where the window system's would; a window without a sizing frame
// keeps its size.
void TX11Display::TImpl::UpdateSizeHints(TWin& w, const TLayer& l, bool always)
{
    const rtl::TSize size{std::max(1, l.Bounds.Width()), std::max(1, l.Bounds.Height())};
    rtl::TSize lo = size, hi = size;
    if (l.Sizable) {
        lo = l.MinTrack.cx > 0 ? l.MinTrack : rtl::TSize{1, 1};
        hi = l.MaxTrack.cx > 0 ? l.MaxTrack : rtl::TSize{0, 0};
    }
    if (!always && lo == w.HintMin && hi == w.HintMax) return;
    w.HintMin = lo;
    w.HintMax = hi;
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | PSize | PMinSize;
    hints->x = l.Bounds.Left;
    hints->y = l.Bounds.Top;
    hints->width = size.cx;
    hints->height = size.cy;
    hints->min_width = lo.cx;
    hints->min_height = lo.cy;
    if (hi.cx > 0) {
        hints->flags |= PMaxSize;
        hints->max_width = hi.cx;
        hints->max_height = hi.cy;
    }
    XSetWMNormalHints(Dpy, w.W, hints);
    XFree(hints);
}

namespace {

// The instance name: RESOURCE_NAME, else the name the program was started by.
std::string ProgramInstance()
{
    const char* env = std::getenv("RESOURCE_NAME");
    if (env && *env) return env;
    const char* invoked = program_invocation_short_name;
    return invoked && *invoked ? invoked : "kelskin";
}

// A program without an icon of its own shows this one in task bars and switchers: a
// rounded tile of a colour taken from the program's class, with a light frame, as
// _NET_WM_ICON's width, height and non-premultiplied ARGB rows.
std::vector<unsigned long> GeneratedIcon(const std::string& cls, int size)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : cls) hash = (hash ^ c) * 16777619u;
    const uint32_t fill = 0xFF000000u | (0x40 + (hash & 0x7F)) << 16 | (0x40 + ((hash >> 8) & 0x7F)) << 8 |
                          (0x40 + ((hash >> 16) & 0x7F));
    std::vector<unsigned long> out;
    out.reserve(2 + static_cast<size_t>(size * size));
    out.push_back(static_cast<unsigned long>(size));
    out.push_back(static_cast<unsigned long>(size));
    const int r = size / 5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance into the nearest corner's rounding.
            const int dx = std::max({r - x, x - (size - 1 - r), 0}), dy = std::max({r - y, y - (size - 1 - r), 0});
            const bool outside = dx * dx + dy * dy > r * r;
            const bool edge = !outside && (x < 2 || y < 2 || x >= size - 2 || y >= size - 2 ||
                                           (dx * dx + dy * dy > (r - 2) * (r - 2) && dx > 0 && dy > 0));
            out.push_back(outside ? 0ul : edge ? 0xFFF0F0F0ul : fill);
        }
    return out;
}

} // namespace

void TX11Display::TImpl::EnsureLeader()
{
    if (Leader) return;
    Leader = XCreateSimpleWindow(Dpy, Root, -10, -10, 1, 1, 0, 0, 0);
    SetIdentity(Leader);
    XWMHints* wm = XAllocWMHints();
    wm->flags = WindowGroupHint;
    wm->window_group = Leader;
    XSetWMHints(Dpy, Leader, wm);
    XFree(wm);
    SetNames(Leader, rtl::Utf8ToString(ProgramClass().empty() ? std::string("KelSkin") : ProgramClass()));
}

// ICCCM's input model: a window that takes the focus is "passive" (the input hint,
// no WM_TAKE_FOCUS), one that never does is "no input" (neither).
void TX11Display::TImpl::SetInputHint(TWin& w, int initialState)
{
    XWMHints* wm = XAllocWMHints();
    wm->flags = InputHint | StateHint | WindowGroupHint;
    wm->input = w.TakesFocus ? True : False;
    wm->initial_state = initialState;
    wm->window_group = Leader;
    XSetWMHints(Dpy, w.W, wm);
    XFree(wm);
}

void TX11Display::TImpl::GiveFocus(TWin& w)
{
    XSetInputFocus(Dpy, w.W, RevertToParent, CurrentTime);
    FocusHolder = w.Id;
}

// What every window of the program says about the program: class, leader, process,
// icon. The machine comes with the names (SetNames).
void TX11Display::TImpl::SetIdentity(Window w)
{
    std::string instance = ProgramInstance(), cls = ProgramClass().empty() ? "KelSkin" : ProgramClass();
    XClassHint* hint = XAllocClassHint();
    hint->res_name = instance.data();
    hint->res_class = cls.data();
    XSetClassHint(Dpy, w, hint);
    XFree(hint);
    XChangeProperty(Dpy, w, A_ClientLeader, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Leader), 1);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(Dpy, w, A_Pid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    const std::vector<unsigned long> icon = GeneratedIcon(cls, 32);
    XChangeProperty(Dpy, w, A_Icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

// WM_NAME and WM_ICON_NAME in the encoding ICCCM asks for (STRING when Latin-1 holds
// the text, else COMPOUND_TEXT), with WM_CLIENT_MACHINE and WM_LOCALE_NAME; the UTF-8
// forms an EWMH window manager prefers beside them.
void TX11Display::TImpl::SetNames(Window w, const std::u16string& title)
{
    const std::string u = Utf8(title);
    Xutf8SetWMProperties(Dpy, w, u.c_str(), u.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
    for (Atom a : {A_Name, A_IconName})
        XChangeProperty(Dpy, w, a, A_Utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(u.data()),
                        static_cast<int>(u.size()));
}

void TX11Display::TImpl::NoteUserTime(TWin* w, Time t)
{
    LastUserTime = t;
    if (!w || !w->TakesFocus) return;
    const long v = static_cast<long>(t);
    XChangeProperty(Dpy, w->W, A_UserTime, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&v),
                    1);
}

void TX11Display::TImpl::WriteState(TWin& w)
{
    std::vector<Atom> states;
    if (w.Topmost) states.push_back(A_Above);
    if (w.Maximized) states.insert(states.end(), {A_MaxVert, A_MaxHorz});
    if (w.Modal) states.push_back(A_Modal);
    if (states.empty())
        XDeleteProperty(Dpy, w.W, A_State);
    else
        XChangeProperty(Dpy, w.W, A_State, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
}

// A mapped window's state belongs to the window manager (EWMH): it is asked, and it
// sizes a window it maximises or restores itself. Before the map, or without a window
// manager, the property is ours to write (and the window system sizes the window).
bool TX11Display::TImpl::UpdateState(TWin& w, const TLayer& l)
{
    const bool maximized = w.Pending ? w.Maximized : l.Maximized;
    if (l.Topmost == w.Topmost && maximized == w.Maximized && l.Modal == w.Modal) return false;
    if (!w.Mapped || !WindowManagerRuns()) {
        w.Topmost = l.Topmost;
        w.Maximized = maximized;
        w.Modal = l.Modal;
        WriteState(w);
        return false;
    }
    if (l.Topmost != w.Topmost) {
        w.Topmost = l.Topmost;
        SendState(w, l.Topmost, A_Above);
    }
    if (l.Modal != w.Modal) {
        w.Modal = l.Modal;
        SendState(w, l.Modal, A_Modal);
    }
    if (maximized == w.Maximized) return false;
    w.Maximized = maximized;
    SendState(w, maximized, A_MaxVert, A_MaxHorz);
    return true;
}

// What _NET_WM_STATE says now, when it is newer than our latest request: a maximise or
// restore by the window manager reaches the window system.
void TX11Display::TImpl::FollowState(TWin& w, unsigned long serial)
{
    if (w.StateSerial && static_cast<long>(serial - w.StateSerial) < 0) return;
    const std::vector<Atom> states = States(w);
    const bool maximized = std::find(states.begin(), states.end(), A_MaxVert) != states.end() &&
                           std::find(states.begin(), states.end(), A_MaxHorz) != states.end();
    if (maximized == w.Maximized) return;
    w.Maximized = maximized;
    QueueWindow(w.Maximized ? TWindowEventKind::MaximizeRequest : TWindowEventKind::UnmaximizeRequest, w.Id);
}

bool TX11Display::TImpl::UpdateProperties(TWin& w, const TLayer& l)
{
    if (w.Popup) return false;
    UpdateSizeHints(w, l, false);
    const bool sizedByWm = UpdateState(w, l);
    Window ownerW = 0;
    if (l.Owner) {
        auto it = Wins.find(l.Owner);
        if (it != Wins.end()) ownerW = it->second->W;
    }
    if (ownerW != w.OwnerW || l.Owner != w.Owner) {
        w.Owner = l.Owner;
        w.OwnerW = ownerW;
        if (ownerW) XSetTransientForHint(Dpy, w.W, ownerW);
        else XDeleteProperty(Dpy, w.W, XA_WM_TRANSIENT_FOR);
    }
    const std::u16string title = l.Title ? *l.Title : std::u16string();
    if (!w.TitleSet || title != w.Title) {
        w.Title = title;
        w.TitleSet = true;
        SetNames(w.W, title);
    }
    if (l.TakesFocus != w.TakesFocus) {
        w.TakesFocus = l.TakesFocus;
        SetInputHint(w);
    }
    if (l.Kind != w.Kind && !w.Dock) {
        w.Kind = l.Kind;
        XChangeProperty(Dpy, w.W, A_Type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&A_Types[static_cast<size_t>(l.Kind)]), 1);
    }
    const uint8_t opacity = l.Blend == TLayerBlend::ConstantAlpha ? l.Alpha : 255;
    if (opacity != w.Opacity) {
        w.Opacity = opacity;
        if (opacity == 255) {
            XDeleteProperty(Dpy, w.W, A_Opacity);
        } else {
            const unsigned long v = static_cast<unsigned long>(opacity) * 0x01010101ul;
            XChangeProperty(Dpy, w.W, A_Opacity, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&v), 1);
        }
    }
    return sizedByWm;
}

void TX11Display::TImpl::UpdateGeometry(TWin& w, const TLayer& l)
{
    if (l.Bounds == w.Bounds) return;
    const bool sized = l.Bounds.Width() != w.Bounds.Width() || l.Bounds.Height() != w.Bounds.Height();
    w.Bounds = l.Bounds;
    w.ConfigureSerial = NextRequest(Dpy);
    if (sized)
        XMoveResizeWindow(Dpy, w.W, l.Bounds.Left, l.Bounds.Top, static_cast<unsigned>(std::max(1, l.Bounds.Width())),
                          static_cast<unsigned>(std::max(1, l.Bounds.Height())));
    else
        XMoveWindow(Dpy, w.W, l.Bounds.Left, l.Bounds.Top);
}

// Converts the layer's pixels into the window's image and puts what changed.
bool TX11Display::TImpl::UpdatePixels(TWin& w, const TLayer& l)
{
    const int width = std::max(1, l.Bounds.Width()), height = std::max(1, l.Bounds.Height());
    bool full = false;
    if (!w.Image || w.Image->width != width || w.Image->height != height) {
        MakeImage(w, width, height);
        full = true;
    }
    const gr32::TBitmap32& s = *l.Surface;
    const int cw = std::min(width, s.Width()), ch = std::min(height, s.Height());
    const TPixelFormat& f = *w.Format;
    const bool premultiply = w.Argb;
    const uint32_t master = l.Alpha;

    std::vector<TRect> dirty;
    TRect band;
    bool open = false;
    for (int y = 0; y < ch; ++y) {
        const gr32::TColor32* src = s.ScanLine(y);
        auto* dst = reinterpret_cast<uint32_t*>(w.Image->data + static_cast<ptrdiff_t>(y) * w.Image->bytes_per_line);
        int first = -1, last = -1;
        for (int x = 0; x < cw; ++x) {
            const gr32::TColor32 c = src[x];
            const uint32_t px = premultiply ? f.Premultiplied(c, gr32::ScaleAlpha(c >> 24, master)) : f.Rgb(c);
            if (dst[x] != px) {
                dst[x] = px;
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first >= 0) {
            if (open) {
                band.Left = std::min(band.Left, first);
                band.Right = std::max(band.Right, last + 1);
                band.Bottom = y + 1;
            } else {
                band = rtl::Rect(first, y, last + 1, y + 1);
                open = true;
            }
        } else if (open) {
            dirty.push_back(band);
            open = false;
        }
    }
    if (open) dirty.push_back(band);

    if (!w.Mapped) {
        // The first map exposes the whole window; it is put then.
    } else if (full) {
        Put(w, 0, 0, width, height);
    } else if (dirty.size() > 32) {
        TRect all;
        for (const TRect& r : dirty) rtl::UnionRect(all, all, r);
        Put(w, all.Left, all.Top, all.Width(), all.Height());
    } else {
        for (const TRect& r : dirty) Put(w, r.Left, r.Top, r.Width(), r.Height());
    }
    return full || !dirty.empty();
}

void TX11Display::TImpl::UpdateShape(TWin& w, const TLayer& l, bool pixelsChanged)
{
    if (!ShapeOk) return;
    const bool alphaMask = l.Blend == TLayerBlend::PerPixel && !w.Argb;
    const bool pixelMask = alphaMask || l.UseColorKey;
    const bool regionChanged = (l.Region != nullptr) != w.HadRegion || (l.Region && *l.Region != w.LastRegion);
    if (!pixelMask && !l.Region) {
        if (w.Shaped) {
            XShapeCombineMask(Dpy, w.W, ShapeBounding, 0, 0, None, ShapeSet);
            w.Shaped = false;
            w.ShapeRects.clear();
        }
        w.HadRegion = false;
        return;
    }
    if (w.Shaped && !regionChanged && !(pixelMask && pixelsChanged)) return;
    w.HadRegion = l.Region != nullptr;
    w.LastRegion = l.Region ? *l.Region : std::vector<TRect>();

    const int width = l.Bounds.Width(), height = l.Bounds.Height();
    std::vector<XRectangle> rects;
    if (width > 0 && height > 0) {
        // What shows, one byte a pixel: the parts that can (the composition's rule),
        // then the pixels that vanish.
        std::vector<uint8_t> shows(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        for (const TRect& r : ShownParts(l))
            for (int y = r.Top; y < r.Bottom; ++y)
                std::fill_n(shows.begin() + static_cast<ptrdiff_t>(y) * width + r.Left, r.Width(), 1);
        if (pixelMask) {
            const gr32::TBitmap32& s = *l.Surface;
            const gr32::TColor32 key = l.ColorKey & 0x00FFFFFF;
            for (int y = 0; y < std::min(height, s.Height()); ++y) {
                const gr32::TColor32* src = s.ScanLine(y);
                uint8_t* m = shows.data() + static_cast<ptrdiff_t>(y) * width;
                for (int x = 0; x < std::min(width, s.Width()); ++x) {
                    if ((alphaMask && (src[x] >> 24) == 0) || (l.UseColorKey && (src[x] & 0x00FFFFFF) == key))
                        m[x] = 0;
                }
            }
        }
        // Runs of each row; a row with the same runs as the one above extends its rectangles.
        std::vector<std::pair<int, int>> prev, runs;
        size_t prevStart = 0;
        for (int y = 0; y < height; ++y) {
            runs.clear();
            const uint8_t* m = shows.data() + static_cast<ptrdiff_t>(y) * width;
            for (int x = 0; x < width;) {
                if (!m[x]) { ++x; continue; }
                const int x0 = x;
                while (x < width && m[x]) ++x;
                runs.emplace_back(x0, x);
            }
            if (y > 0 && runs == prev) {
                for (size_t i = prevStart; i < rects.size(); ++i) ++rects[i].height;
                continue;
            }
            prevStart = rects.size();
            for (auto [x0, x1] : runs)
                rects.push_back({static_cast<short>(x0), static_cast<short>(y), static_cast<unsigned short>(x1 - x0), 1});
            prev.swap(runs);
        }
    }
    const bool same = w.Shaped && rects.size() == w.ShapeRects.size() &&
                      std::equal(rects.begin(), rects.end(), w.ShapeRects.begin(), [](const XRectangle& a, const XRectangle& b) {
                          return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
                      });
    if (same) return;
    XShapeCombineRectangles(Dpy, w.W, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                            YXBanded);
    w.ShapeRects = std::move(rects);
    w.Shaped = true;
}

void TX11Display::TImpl::SyncLayers()
{
    Dirty = false;
    LastSync = MonotonicMilliseconds();
    for (auto& [id, w] : Wins) w->Seen = false;
    std::vector<TWin*> order; // bottom first
    std::optional<bool> compositor;
    bool shmPut = false;
    EnumLayers([&](const TLayer& l) {
        if (!l.Surface || l.Bounds.Width() <= 0 || l.Bounds.Height() <= 0) return;
        bool argb = false;
        if (l.Blend == TLayerBlend::PerPixel && HaveArgb) {
            if (!compositor) compositor = CompositorRuns();
            argb = *compositor;
        }
        auto it = Wins.find(l.Id);
        TWin* w = it != Wins.end() ? it->second.get() : nullptr;
        if (l.Minimized) {
            // The window waits as an icon with its pixels; one that never showed needs none.
            if (!w) return;
            // A dock has no icon: a window manager keeps it on the screen (openbox does
            // not iconify one) and off the task bar, so nothing would give it back. It
            // is made anew as an ordinary window that starts as an icon.
            if (w->Dock && !w->Iconic && WindowManagerRuns()) {
                Destroy(*w);
                Wins.erase(it);
                w = Create(l, argb);
                w->MadeAnew = true;
                UpdateProperties(*w, l);
                IconifyUnmapped(*w);
            }
            w->Seen = true;
            if (!w->Iconic) Iconify(*w);
            return;
        }
        // Window managers read a window's type when they take it on: a window that
        // docks or undocks is made anew.
        if (w && (w->Popup != l.Popup || w->Argb != argb || (!l.Popup && w->Dock != l.Docked))) {
            Destroy(*w);
            w = nullptr;
        }
        const bool anew = !w && it != Wins.end();
        if (anew) Wins.erase(it);
        if (!w) w = Create(l, argb);
        if (anew) w->MadeAnew = true;
        w->Seen = true;
        if (w->MinimizePending) return;
        const bool sizedByWm = UpdateProperties(*w, l);
        // A window that shows nothing yet (a form that appears only once it is skinned
        // starts fully transparent) is mapped when it first shows something. Mapped
        // earlier, it would show unskinned where no compositor applies the opacity, and
        // take the clicks the window system lets through it to what lies beneath.
        const bool showsNothing = l.Blend != TLayerBlend::Opaque && l.Alpha == 0;
        const bool mapNow = !w->Mapped && !showsNothing;
        if (sizedByWm) {
            // The window manager places the window; what it makes of it comes back as
            // a move when it differs from the window system's placement.
            w->Bounds = l.Bounds;
            w->ConfigureSerial = w->StateSerial;
        } else if (!w->Pending) {
            UpdateGeometry(*w, l);
        }
        // The shape goes on before the first map, so no unshaped frame ever shows.
        const bool changed = UpdatePixels(*w, l);
        UpdateShape(*w, l, changed);
        if (mapNow) {
            // Mapped already by someone else (a pager giving back an icon), the window
            // gets no MapNotify from our request.
            w->MapAwaited = !Viewable(w->W);
            w->Placed = !w->MapAwaited;
            if (w->Iconic && !w->IconifyCarriedOut && !w->MapAwaited)
                w->IconifyEchoUntil = MonotonicMilliseconds() + IconifyEchoWait;
            XMapWindow(Dpy, w->W);
            w->Mapped = true;
            w->Iconic = false;
            GrabCheck = true; // a capture or a drop-down it shows may hold the pointer now
            Put(*w, 0, 0, w->Image->width, w->Image->height);
        }
        // The keyboard follows the window system's activation, not the pointer (which
        // is where an X server without a window manager sends it).
        // A window that never takes the focus leaves it where it is: its keys come
        // through the window that holds it.
        if (!w->Mapped) return;
        if (l.Active && !w->WasActive && w->TakesFocus) GiveFocus(*w);
        w->WasActive = l.Active;
        shmPut = shmPut || w->HasShm;
        order.push_back(w);
    });
    for (auto it = Wins.begin(); it != Wins.end();) {
        if (it->second->Seen) { ++it; continue; }
        Destroy(*it->second);
        it = Wins.erase(it);
    }
    std::reverse(order.begin(), order.end());
    LayerStack.clear();
    for (const TWin* w : order) LayerStack.push_back(w->Id);
    // Asked once for each order the layers take: a window manager that keeps its own
    // (a modal box above, say) is not asked again and again. Nor while the server's
    // newer order waits in the queue: the layers still show the one it replaces.
    if (LayerStack != ServerStack && LayerStack != AskedStack && !RestackReported()) {
        Restack(order);
        AskedStack = LayerStack;
    }
    // After the maps it comes behind: the server grabs for a window it shows.
    if (GrabCheck) UpdateGrab();
    if (shmPut) XSync(Dpy, False); // the next conversion writes into the segments again
    else XFlush(Dpy);
}

// ---- Monitors --------------------------------------------------------------------

// The monitors the server reports (X11Monitors.h), cut by the window manager's work
// area.
std::vector<TMonitor> TX11Display::TImpl::ReadMonitors()
{
    return MonitorReader->Read(ReadWorkArea());
}

// The current desktop's entry of _NET_WORKAREA (desktop 0's when the current one has
// none: a window manager that publishes a single entry for all).
std::optional<TRect> TX11Display::TImpl::ReadWorkArea()
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long desktop = 0;
    if (XGetWindowProperty(Dpy, Root, A_CurrentDesktop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        desktop = std::clamp(reinterpret_cast<const long*>(data)[0], 0l, 1023l);
    if (data) XFree(data);
    for (long entry : {desktop, 0l}) {
        data = nullptr;
        std::optional<TRect> work;
        if (XGetWindowProperty(Dpy, Root, A_WorkArea, 4 * entry, 4, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && type == XA_CARDINAL && format == 32 && count >= 4) {
            const long* v = reinterpret_cast<const long*>(data);
            work = rtl::Bounds(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                               static_cast<int>(v[3]));
        }
        if (data) XFree(data);
        if (work) return work;
    }
    return std::nullopt;
}

// The monitors, the root's size, the work areas or the current desktop changed: what
// the window system reads from now on is new, and a different list is reported.
void TX11Display::TImpl::FollowMonitors()
{
    const std::optional<std::vector<TMonitor>> before = MonitorCache;
    MonitorCache = ReadMonitors();
    if (before && *before != *MonitorCache) QueueWindow(TWindowEventKind::WorkAreaChanged, 0);
}

// ---- Events ----------------------------------------------------------------------

void TX11Display::TImpl::QueueInput(TInputEvent e)
{
    e.Time = MonotonicMilliseconds();
    // Consecutive motions merge: only the latest position matters.
    if (e.Kind == TInputKind::MouseMove && !Queue.empty() && !Queue.back().IsWindowEvent &&
        Queue.back().Input.Kind == TInputKind::MouseMove) {
        Queue.back().Input = e;
        return;
    }
    TQueued q;
    q.Input = e;
    Queue.push_back(q);
}

void TX11Display::TImpl::QueueMotion(TPoint pos)
{
    TInputEvent in;
    in.Kind = TInputKind::MouseMove;
    in.Pos = pos;
    in.HasPos = true;
    QueueInput(in);
}

std::optional<TPoint> TX11Display::TImpl::QueryPointer(unsigned* mask)
{
    Window rootRet, child;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned state = 0;
    const bool sameScreen = XQueryPointer(Dpy, Root, &rootRet, &child, &rx, &ry, &wx, &wy, &state);
    if (mask) *mask = state;
    if (!sameScreen) return std::nullopt;
    return TPoint{rx, ry};
}

void TX11Display::TImpl::ReadModifierBits()
{
    XModifierKeymap* map = XGetModifierMapping(Dpy);
    if (!map) return;
    std::array<std::vector<unsigned long>, 8> syms;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (const KeyCode kc = map->modifiermap[i * map->max_keypermod + k])
                syms[static_cast<size_t>(i)].push_back(XkbKeycodeToKeysym(Dpy, kc, 0, 0));
    XFreeModifiermap(map);
    ModBits = ModifierBitsFromMap(syms);
}

void TX11Display::TImpl::QueueModifiers(unsigned state)
{
    TInputEvent e;
    e.Kind = TInputKind::Modifiers;
    e.Modifiers = ModifiersFromState(state, ModBits);
    QueueInput(e);
}

void TX11Display::TImpl::QueueWindow(TWindowEventKind kind, uintptr_t id, TRect bounds)
{
    TQueued q;
    q.IsWindowEvent = true;
    q.Window.Kind = kind;
    q.Window.Id = id;
    q.Window.Bounds = bounds;
    Queue.push_back(q);
    auto it = Wins.find(id);
    if (it != Wins.end()) ++it->second->Pending;
}

void TX11Display::TImpl::Pump()
{
    while (XPending(Dpy) > 0) {
        XEvent e;
        XNextEvent(Dpy, &e);
        if (XFilterEvent(&e, None)) continue; // the input method took it (compose sequences)
        Handle(e);
    }
    if (PointerUnknown) {
        const auto pos = QueryPointer();
        // Events that came meanwhile are older than the answer: they go first, and the
        // pointer is asked again after them.
        if (!pos || XQLength(Dpy) == 0) {
            PointerUnknown = false;
            if (pos) QueueMotion(*pos);
        }
    }
    if (StackDirty) FollowServerStack();
    if (GrabCheck || (GrabRetryAt && MonotonicMilliseconds() >= GrabRetryAt)) UpdateGrab();
}

// ---- Stacking --------------------------------------------------------------------

Window TX11Display::TImpl::FrameOf(TWin& w)
{
    if (w.Frame) return w.Frame;
    Window at = w.W;
    for (int depth = 0; depth < 16; ++depth) {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(Dpy, at, &root, &parent, &kids, &n)) return 0;
        if (kids) XFree(kids);
        if (parent == Root || parent == 0) break;
        at = parent;
    }
    return w.Frame = at;
}

std::vector<uintptr_t> TX11Display::TImpl::ReadServerStack()
{
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(Dpy, Root, &root, &parent, &kids, &n)) return ServerStack;
    std::map<Window, unsigned> place; // bottom first
    for (unsigned i = 0; i < n; ++i) place[kids[i]] = i;
    if (kids) XFree(kids);
    std::vector<std::pair<unsigned, uintptr_t>> shown;
    for (auto& [id, w] : Wins) {
        if (!w->Mapped || w->Iconic) continue;
        auto at = place.find(FrameOf(*w));
        if (at == place.end()) {
            w->Frame = 0; // reparented since: asked again
            at = place.find(FrameOf(*w));
        }
        if (at != place.end()) shown.push_back({at->second, id});
    }
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<uintptr_t> order;
    for (const auto& [at, id] : shown) order.push_back(id);
    return order;
}

// The window system follows the server's order of the windows a window manager (or
// another client) stacks. Our popups are nobody else's to stack, and nor is the place a
// window we map takes (a window manager puts a new window on top, also one the program
// made anew or shows below another): when only they are out of place, we put them
// back ourselves.
void TX11Display::TImpl::FollowServerStack()
{
    StackDirty = false;
    std::vector<uintptr_t> now = ReadServerStack();
    std::vector<uintptr_t> placing;
    bool placed = false;
    for (uintptr_t id : now) {
        TWin& w = *Wins[id];
        if (w.Placed) continue;
        placing.push_back(id);
        if (!w.MapAwaited) w.Placed = placed = true;
    }
    if (now == ServerStack && !placed) return;
    ServerStack = std::move(now);
    auto stacked = [&](const std::vector<uintptr_t>& from, const std::vector<uintptr_t>& alsoIn) {
        std::vector<uintptr_t> out;
        for (uintptr_t id : from) {
            auto w = Wins.find(id);
            if (w != Wins.end() && !w->second->Popup && std::find(alsoIn.begin(), alsoIn.end(), id) != alsoIn.end() &&
                std::find(placing.begin(), placing.end(), id) == placing.end())
                out.push_back(id);
        }
        return out;
    };
    std::vector<uintptr_t> server = stacked(ServerStack, LayerStack);
    if (server != stacked(LayerStack, ServerStack)) {
        // Someone else's order now: what we asked for before may be asked again (the
        // program raising a window back to where it was).
        AskedStack.clear();
        TQueued q;
        q.IsWindowEvent = true;
        q.Window.Kind = TWindowEventKind::Restacked;
        q.Window.Order = std::move(server);
        Queue.push_back(std::move(q));
    } else if (ServerStack != LayerStack) {
        AskedStack.clear();
        Dirty = true;
    }
}

bool TX11Display::TImpl::RestackReported() const
{
    return std::any_of(Queue.begin(), Queue.end(), [](const TQueued& q) {
        return q.IsWindowEvent && q.Window.Kind == TWindowEventKind::Restacked;
    });
}

bool TX11Display::TImpl::ManagedNormal(const TWin& w)
{
    const std::vector<long> state = Longs(w.W, A_WmState, A_WmState, 2);
    return !state.empty() && state[0] == NormalState;
}

bool TX11Display::TImpl::WindowManagerRestacks()
{
    const std::vector<long> check = Longs(Root, A_WmCheck, XA_WINDOW, 1);
    const Window manager = check.size() == 1 ? static_cast<Window>(check[0]) : None;
    if (manager == RestackCheckedFor) return RestackOffered;
    RestackCheckedFor = manager;
    const std::vector<long> offered = Longs(Root, A_Supported, XA_ATOM, 4096);
    RestackOffered = std::find(offered.begin(), offered.end(), static_cast<long>(A_Restack)) != offered.end();
    return RestackOffered;
}

void TX11Display::TImpl::Restack(const std::vector<TWin*>& order)
{
    if (order.empty()) return;
    if (!WindowManagerRuns()) {
        // Ours to stack: the top one over every other client's window too, as the
        // foreground window is, and the rest below it in turn.
        std::vector<Window> windows;
        for (const TWin* w : order) windows.push_back(w->W);
        XRaiseWindow(Dpy, windows.front());
        XRestackWindows(Dpy, windows.data(), static_cast<int>(windows.size()));
        return;
    }
    // The server's order of the windows it stacks already (a window just mapped may
    // not be there yet; the window manager places it), changed move by move as asked.
    std::vector<uintptr_t> sim;
    std::vector<TWin*> known;
    for (uintptr_t id : ServerStack)
        if (std::find_if(order.begin(), order.end(), [id](const TWin* w) { return w->Id == id; }) != order.end())
            sim.push_back(id);
    for (TWin* w : order)
        if (std::find(sim.begin(), sim.end(), w->Id) != sim.end()) known.push_back(w);
    for (size_t i = 0; i < known.size(); ++i) {
        TWin& w = *known[i];
        if (sim[i] == w.Id) continue;
        sim.erase(std::find(sim.begin(), sim.end(), w.Id));
        sim.insert(sim.begin() + static_cast<ptrdiff_t>(i), w.Id);
        TWin* above = i > 0 ? known[i - 1] : nullptr;
        if (w.Popup) {
            // Unmanaged: directly below the window above it (its frame), or on top.
            XWindowChanges c{};
            c.stack_mode = above ? Below : Above;
            c.sibling = above ? FrameOf(*above) : None;
            XConfigureWindow(Dpy, w.W, above ? (CWSibling | CWStackMode) : CWStackMode, &c);
            continue;
        }
        // Managed: the window manager restacks its frame (EWMH, as a pager asks: the
        // window directly below the nearest managed window above it, else on top). A
        // window it has not taken on yet is neither moved nor named (a sibling a window
        // manager does not know may be more than it can take: openbox ends on one).
        if (!ManagedNormal(w)) continue;
        TWin* sibling = nullptr;
        for (size_t j = i; j-- > 0 && !sibling;)
            if (!known[j]->Popup && ManagedNormal(*known[j])) sibling = known[j];
        if (WindowManagerRestacks())
            AskWindowManager(w.W, A_Restack, {2, static_cast<long>(sibling ? sibling->W : None), sibling ? Below : Above});
        else if (!sibling)
            XRaiseWindow(Dpy, w.W); // a request on the client window, which the window manager carries out
    }
}

uintptr_t TX11Display::TImpl::LayerAt(TPoint p)
{
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(Dpy, Root, Root, p.X, p.Y, &x, &y, &child) || child == None) return 0;
    for (auto& [id, w] : Wins)
        if (w->Mapped && !w->Iconic && FrameOf(*w) == child) return id;
    return 0;
}

// ---- The pointer grab ------------------------------------------------------------

TWin* TX11Display::TImpl::GrabHolder()
{
    auto shows = [](const TWin& w) { return w.Mapped && !w.Iconic; };
    if (auto it = Wins.find(CaptureId); it != Wins.end() && shows(*it->second)) return it->second.get();
    for (uintptr_t id : LayerStack) {
        auto it = Wins.find(id);
        if (it != Wins.end() && shows(*it->second) &&
            (it->second->Kind == TLayerKind::Combo || it->second->Kind == TLayerKind::DropDownMenu))
            return it->second.get();
    }
    return nullptr;
}

// While the program holds the mouse capture, the capture window holds the pointer
// (owner events on: over our own windows events go as ever), so a press on the
// desktop or on another program's window reaches it, also one that comes the instant
// the pointer gets there; while a drop-down shows, it holds the pointer when no
// capture does (the pointer resting over it), so such a press reaches the program
// too. A grab another client holds already is a capture lost, and for a drop-down
// alone is tried again a little later; a window not yet viewable is grabbed once it
// is. While another client holds the keyboard, we hold no grab.
void TX11Display::TImpl::UpdateGrab()
{
    GrabCheck = false;
    GrabRetryAt = 0;
    TWin* w = KeyboardElsewhere ? nullptr : GrabHolder();
    if (!w) {
        Ungrab();
        return;
    }
    if (GrabWin == w->W) return;
    const int r = XGrabPointer(Dpy, w->W, True,
                               ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                   LeaveWindowMask,
                               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (r == GrabSuccess) {
        GrabWin = w->W;
        return;
    }
    if (r != AlreadyGrabbed && r != GrabFrozen) return;
    if (w->Id != CaptureId) {
        GrabRetryAt = MonotonicMilliseconds() + GrabRetryWait;
    } else if (CaptureLostFor != CaptureId) {
        CaptureLostFor = CaptureId;
        QueueWindow(TWindowEventKind::CaptureLost, CaptureId);
    }
}

void TX11Display::TImpl::Ungrab()
{
    if (!GrabWin) return;
    XUngrabPointer(Dpy, CurrentTime);
    XFlush(Dpy);
    GrabWin = 0;
}

// One key press is one KeyDown carrying what the key types by the server's layout
// (the window system's TranslateMessage makes the character of it), one release one
// KeyUp. Dead keys and compose sequences are the input method's: it filters their
// keys, and its result comes as a key event of its own without a key (keycode 0),
// which goes on as typed text; text it commits without a key symbol is one
// composition. AltGr is Control and Alt together, as on the system whose key codes
// these are, so the keys it shifts are not taken for Alt shortcuts.
void TX11Display::TImpl::HandleKey(XKeyEvent& k, bool press, TWin* w)
{
    const KeySym base = XLookupKeysym(&k, 0);
    char buf[64];
    KeySym sym = NoSymbol;
    std::vector<char32_t> chars;
    if (press && w && w->Ic) {
        Status status = 0;
        int n = Xutf8LookupString(w->Ic, &k, buf, sizeof buf, &sym, &status);
        if (status == XBufferOverflow) {
            std::vector<char> big(static_cast<size_t>(n) + 1);
            n = Xutf8LookupString(w->Ic, &k, big.data(), n + 1, &sym, &status);
            chars = DecodeUtf8(big.data(), n);
        } else if (status == XLookupChars || status == XLookupBoth) {
            chars = DecodeUtf8(buf, n);
        }
        if (status == XLookupChars && !chars.empty()) {
            TInputEvent e;
            e.Kind = TInputKind::Composition;
            for (char32_t c : chars) rtl::PutCodePoint(e.Text, c);
            QueueInput(e);
            return;
        }
    } else {
        const int n = XLookupString(&k, buf, sizeof buf, &sym, nullptr);
        if (press) {
            for (int i = 0; i < n; ++i) chars.push_back(static_cast<unsigned char>(buf[i])); // Latin-1
            if (n == 0)
                if (char32_t c = CharFromKeySym(sym)) chars.push_back(c);
        }
    }
    std::erase(chars, char32_t(0x7F)); // Delete is a key, not a character
    auto queueText = [this](const std::vector<char32_t>& text) {
        for (char32_t c : text) {
            TInputEvent e;
            e.Kind = TInputKind::Char;
            e.Char = c;
            QueueInput(e);
        }
    };
    if (k.keycode == 0) {
        queueText(chars);
        return;
    }
    auto queueKey = [this, press](uint16_t vk, char32_t c) {
        TInputEvent e;
        e.Kind = press ? TInputKind::KeyDown : TInputKind::KeyUp;
        e.VirtualKey = vk;
        e.HasChar = press;
        e.Char = c;
        QueueInput(e);
    };
    if (base == XK_ISO_Level3_Shift || base == XK_Mode_switch) {
        queueKey(0xA2, 0); // VK_LCONTROL
        queueKey(0xA5, 0); // VK_RMENU
        return;
    }
    uint16_t vk = VirtualKeyFromKeySym(base);
    if (!vk) vk = VirtualKeyFromKeySym(sym);
    if (!vk) {
        // A key without a code of its own still types what it types.
        queueText(chars);
        return;
    }
    queueKey(vk, chars.size() == 1 ? chars[0] : 0);
    if (chars.size() > 1) queueText(chars);
}

void TX11Display::TImpl::HandleConfigure(const XConfigureEvent& c, TWin& w)
{
    // Serials wrap; the difference tells the order.
    if (w.ConfigureSerial && static_cast<long>(c.serial - w.ConfigureSerial) < 0) return;
    int x = c.x, y = c.y;
    if (!c.send_event && w.Parent != Root) {
        // A real event gives the position in the parent: a window manager's frame.
        Window child;
        if (!XTranslateCoordinates(Dpy, w.W, Root, 0, 0, &x, &y, &child)) return;
    }
    const TRect r = rtl::Bounds(x, y, c.width, c.height);
    if (r == w.Bounds) return;
    // A window manager that maximises or restores a window sizes it before it says so
    // in _NET_WM_STATE; the window system must hear the new state first, or it would
    // take the maximised size for the window's normal one.
    if (!w.Popup) FollowState(w, c.serial);
    w.Bounds = r;
    QueueWindow(TWindowEventKind::Moved, w.Id, r);
}

void TX11Display::TImpl::Handle(XEvent& e)
{
    TWin* w = FindByWindow(e.xany.window);
    // A child of the root restacked, mapped, unmapped, reparented or gone: the
    // server's stacking of our windows may have changed.
    if (e.xany.window == Root && (e.type == ConfigureNotify || e.type == MapNotify || e.type == UnmapNotify ||
                                  e.type == ReparentNotify || e.type == DestroyNotify || e.type == CirculateNotify))
        StackDirty = true;
    switch (e.type) {
    case MotionNotify:
        QueueMotion({e.xmotion.x_root, e.xmotion.y_root});
        break;
    case ButtonPress:
    case ButtonRelease: {
        QueueModifiers(e.xbutton.state);
        TInputEvent in;
        in.Pos = {e.xbutton.x_root, e.xbutton.y_root};
        in.HasPos = true;
        const unsigned b = e.xbutton.button;
        if (b == Button4 || b == Button5) {
            if (e.type == ButtonRelease) break;
            in.Kind = TInputKind::Wheel;
            in.WheelDelta = b == Button4 ? 120 : -120;
            in.HasPos = false;
            QueueInput(in);
            break;
        }
        if (b != Button1 && b != Button2 && b != Button3) break;
        if (e.type == ButtonPress) {
            NoteUserTime(w, e.xbutton.time);
            // Where the press landed, as the server has it: the window it went to, or
            // under our grab (which takes what lands outside our windows) the window
            // the server shows there. Another button held makes it go to that button's
            // window, wherever the pointer is: the point decides then.
            const unsigned held = e.xbutton.state & (Button1Mask | Button2Mask | Button3Mask);
            if (GrabWin && e.xbutton.window == GrabWin) {
                in.HasWindow = true;
                in.Window = LayerAt(in.Pos);
            } else if (!held) {
                in.HasWindow = true;
                in.Window = w ? w->Id : 0;
            }
        }
        in.Kind = e.type == ButtonPress ? TInputKind::MouseDown : TInputKind::MouseUp;
        in.Button = b == Button1 ? TMouseButton::Left : b == Button2 ? TMouseButton::Middle : TMouseButton::Right;
        QueueInput(in);
        break;
    }
    case KeyPress:
    case KeyRelease:
        if (e.type == KeyPress) NoteUserTime(w, e.xkey.time);
        QueueModifiers(e.xkey.state);
        HandleKey(e.xkey, e.type == KeyPress, w);
        break;
    case EnterNotify:
    case LeaveNotify:
        if (e.xcrossing.mode == NotifyNormal) QueueMotion({e.xcrossing.x_root, e.xcrossing.y_root});
        break;
    case FocusIn:
    case FocusOut:
        HandleFocus(e.xfocus, w);
        break;
    case Expose:
        if (w) Put(*w, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
        break;
    case ConfigureNotify:
        if (e.xconfigure.window == Root) FollowMonitors();
        else if (w) HandleConfigure(e.xconfigure, *w);
        break;
    case ReparentNotify:
        if (w) {
            w->Parent = e.xreparent.parent;
            w->Frame = 0;
            StackDirty = true;
        }
        break;
    case MapNotify:
        // Mapped by someone else while an icon (the window manager restoring it, or
        // another client): the window system restores the window its own way.
        if (!w || e.xmap.window != w->W) break;
        w->MapAwaited = false;
        StackDirty = StackDirty || !w->Placed;
        if (w->Id == CaptureId) GrabCheck = true; // viewable now: it can hold the pointer
        if (w->MadeAnew) {
            w->MadeAnew = false;
            PointerUnknown = true;
        }
        if (w->Iconic && e.xany.serial >= w->IconicSince) QueueWindow(TWindowEventKind::RestoreRequest, w->Id);
        // A window manager maps later than we asked: the active window could not take
        // the keyboard before it became viewable.
        else if (!w->Iconic && w->WasActive && w->TakesFocus) GiveFocus(*w);
        break;
    case UnmapNotify:
        if (w && e.xunmap.window == w->W && w->Iconic) w->IconifyCarriedOut = true;
        // The server ends a grab whose window no longer shows.
        if (w && e.xunmap.window == w->W && GrabWin == w->W) {
            GrabWin = 0;
            GrabCheck = true;
        }
        // Unmapped by another client while no window manager runs (one that does
        // unmaps for its own reasons, a restart say, and says Iconic when it means it).
        if (w && !w->Popup && e.xunmap.window == w->W && w->Mapped && !w->Iconic && !WindowManagerRuns())
            MinimizedOutside(*w, e.xany.serial);
        break;
    case PropertyNotify:
        if (e.xproperty.window == Root) {
            if (e.xproperty.atom == A_WorkArea || e.xproperty.atom == A_CurrentDesktop) FollowMonitors();
            break;
        }
        if (!w || w->Popup || (e.xproperty.atom != A_WmState && e.xproperty.atom != A_State)) break;
        if (!w->IconifyCarriedOut && IconicByWindowManager(*w)) {
            w->IconifyCarriedOut = true;
            if (!w->Iconic && MonotonicMilliseconds() < w->IconifyEchoUntil) {
                // Our own iconify, carried out after we showed the window again: the
                // window manager is asked to give the window back.
                w->IconifyEchoUntil = 0;
                w->MapAwaited = true;
                w->Placed = false;
                XMapWindow(Dpy, w->W);
                break;
            }
        }
        if (w->Iconic) break;
        if (w->MapAwaited) {
            // The window manager has not yet mapped what we asked it to: what the
            // properties say of an icon is from before.
            if (!Viewable(w->W)) break;
            w->MapAwaited = false;
        }
        if (IconicByWindowManager(*w)) MinimizedOutside(*w, e.xany.serial);
        else if (e.xproperty.atom == A_State) FollowState(*w, e.xany.serial);
        break;
    case ClientMessage:
        if (w && e.xclient.message_type == A_Protocols) {
            const Atom what = static_cast<Atom>(e.xclient.data.l[0]);
            if (what == A_Delete) {
                QueueWindow(TWindowEventKind::CloseRequest, w->Id);
            } else if (what == A_Ping) {
                e.xclient.window = Root;
                XSendEvent(Dpy, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
            }
        }
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&e.xmapping);
        if (e.xmapping.request == MappingModifier || e.xmapping.request == MappingKeyboard) ReadModifierBits();
        break;
    case SelectionRequest: AnswerSelectionRequest(e.xselectionrequest); break;
    case SelectionClear:
        if (e.xselectionclear.selection == A_Clipboard) ClipOwned = false;
        break;
    default:
        if (MonitorReader->Changed(e)) FollowMonitors();
        break;
    }
}

// The keyboard focus between our windows is ours to keep: a window that never takes
// the focus and still gets it (a window manager that focuses every new window) is not
// activated by it, and the focus goes back to the window that held it, which is then
// not reported as gaining it (the window system never saw it leave). A focus that
// moves from one of our windows to another is not the program losing the keys; only
// a focus that leaves them all is.
void TX11Display::TImpl::HandleFocus(const XFocusChangeEvent& f, TWin* w)
{
    // The keys pressed and released while the keyboard was elsewhere (another
    // client, a window manager's grab) never reached us: the server has the word.
    if (w && f.type == FocusIn && f.detail != NotifyPointer) {
        unsigned state = 0;
        QueryPointer(&state);
        QueueModifiers(state);
    }
    if (w && f.detail != NotifyPointer) FollowKeyboardGrab(f);
    if (!w || f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyPointer) return;
    const bool in = f.type == FocusIn;
    if (w->Ic) {
        if (in) XSetICFocus(w->Ic);
        else XUnsetICFocus(w->Ic);
    }
    if (!w->TakesFocus) {
        if (!in || FocusHolder == w->Id) return;
        auto holder = Wins.find(FocusHolder);
        if (holder != Wins.end() && holder->second->Mapped && !holder->second->Iconic) GiveFocus(*holder->second);
        return;
    }
    if (in) {
        // Back where we know the keys are (we gave it, or took it back from a window
        // that never takes it): nothing changed for the window system.
        if (FocusHolder == w->Id) return;
        FocusHolder = w->Id;
    } else {
        Window now = None;
        int revert = 0;
        XGetInputFocus(Dpy, &now, &revert);
        if (now != None && now != PointerRoot && FindByWindow(now)) return;
        if (FocusHolder == w->Id) FocusHolder = 0;
    }
    QueueWindow(in ? TWindowEventKind::GotFocus : TWindowEventKind::LostFocus, w->Id);
}

// Another client grabbed the keyboard while one of our windows had the focus (a
// window manager's key binding; its window switcher may grab the pointer as well, and
// give up when it cannot): our pointer grab goes until the keyboard comes back to us
// (or we are given the focus anew). Should the focus go elsewhere meanwhile, the
// window system hears it lost and ends what holds the mouse.
void TX11Display::TImpl::FollowKeyboardGrab(const XFocusChangeEvent& f)
{
    if (f.type == FocusOut && f.mode == NotifyGrab) {
        KeyboardElsewhere = true;
        Ungrab();
    } else if (f.type == FocusIn && (f.mode == NotifyUngrab || f.mode == NotifyNormal) && KeyboardElsewhere) {
        KeyboardElsewhere = false;
        GrabCheck = true;
    }
}

// ---- Input method ----------------------------------------------------------------

void TX11Display::TImpl::CreateInputContext(TWin& w)
{
    if (ImSpot < 0) {
        ImSpot = 0;
        XIMStyles* styles = nullptr;
        if (!XGetIMValues(Im, XNQueryInputStyle, &styles, nullptr) && styles) {
            for (unsigned short i = 0; i < styles->count_styles; ++i)
                if (styles->supported_styles[i] == (XIMPreeditPosition | XIMStatusNothing)) ImSpot = 1;
            XFree(styles);
        }
    }
    if (ImSpot == 1) {
        XPoint at{0, 0};
        XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &at, nullptr);
        w.Ic = XCreateIC(Im, XNInputStyle, XIMPreeditPosition | XIMStatusNothing, XNClientWindow, w.W, XNFocusWindow,
                         w.W, XNPreeditAttributes, preedit, nullptr);
        XFree(preedit);
        w.IcSpot = w.Ic != nullptr;
    }
    if (!w.Ic)
        w.Ic = XCreateIC(Im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w.W, XNFocusWindow,
                         w.W, nullptr);
}

void TX11Display::TImpl::MoveCompositionSpot(TWin& w, TPoint spot)
{
    if (!w.Ic || !w.IcSpot) return;
    XPoint at{static_cast<short>(spot.X - w.Bounds.Left), static_cast<short>(spot.Y - w.Bounds.Top)};
    XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &at, nullptr);
    XSetICValues(w.Ic, XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
}

// ---- Clipboard -------------------------------------------------------------------

void TX11Display::TImpl::EnsureClipboardWindow()
{
    if (ClipWin) return;
    A_Clipboard = Intern("CLIPBOARD");
    A_Targets = Intern("TARGETS");
    A_ClipProp = Intern("KELSKIN_CLIPBOARD");
    A_Incr = Intern("INCR");
    ClipWin = XCreateSimpleWindow(Dpy, Root, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(Dpy, ClipWin, PropertyChangeMask);
}

void TX11Display::TImpl::OfferClipboard(const std::u16string* text)
{
    EnsureClipboardWindow();
    if (text) {
        ClipText = Utf8(*text);
        XSetSelectionOwner(Dpy, A_Clipboard, ClipWin, CurrentTime);
        ClipOwned = XGetSelectionOwner(Dpy, A_Clipboard) == ClipWin;
    } else if (ClipOwned) {
        XSetSelectionOwner(Dpy, A_Clipboard, None, CurrentTime);
        ClipOwned = false;
        ClipText.clear();
    }
    XFlush(Dpy);
}

void TX11Display::TImpl::AnswerSelectionRequest(const XSelectionRequestEvent& r)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = Dpy;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.property = None;
    reply.time = r.time;
    // Old clients name no property: the target's name serves as one.
    const Atom property = r.property != None ? r.property : r.target;
    if (ClipWin && r.owner == ClipWin && r.selection == A_Clipboard && ClipOwned) {
        if (r.target == A_Targets) {
            const Atom targets[] = {A_Targets, A_Utf8, XA_STRING};
            XChangeProperty(Dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(targets), 3);
            reply.property = property;
        } else if (r.target == A_Utf8) {
            XChangeProperty(Dpy, r.requestor, property, A_Utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(ClipText.data()),
                            static_cast<int>(ClipText.size()));
            reply.property = property;
        } else if (r.target == XA_STRING) {
            std::string latin1;
            for (char32_t c : DecodeUtf8(ClipText.data(), static_cast<int>(ClipText.size())))
                latin1.push_back(c < 0x100 ? static_cast<char>(c) : '?');
            XChangeProperty(Dpy, r.requestor, property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
            reply.property = property;
        }
    }
    XEvent ev{};
    ev.xselection = reply;
    XSendEvent(Dpy, r.requestor, False, NoEventMask, &ev);
    XFlush(Dpy);
}

// The most bytes of text taken from another client's clipboard: a longer text is cut
// to its first whole characters within it.
constexpr long kMaxClipboardTextBytes = long(4) << 20;

std::optional<std::u16string> TX11Display::TImpl::ConvertClipboard(Atom target)
{
    XDeleteProperty(Dpy, ClipWin, A_ClipProp);
    XConvertSelection(Dpy, A_Clipboard, target, A_ClipProp, ClipWin, CurrentTime);
    XFlush(Dpy);
    const uint64_t end = MonotonicMilliseconds() + 500;
    XEvent ev;
    for (;;) {
        if (XCheckTypedWindowEvent(Dpy, ClipWin, SelectionNotify, &ev)) break;
        const uint64_t now = MonotonicMilliseconds();
        if (now >= end) return std::nullopt;
        pollfd p{ConnectionNumber(Dpy), POLLIN, 0};
        poll(&p, 1, static_cast<int>(end - now));
    }
    if (ev.xselection.property == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // One 32-bit unit past the cap tells a longer text and, when it is cut, whether
    // the cap falls inside a character. The server deletes the property only when it
    // was read to its end, so it is deleted here.
    const int got = XGetWindowProperty(Dpy, ClipWin, A_ClipProp, 0, kMaxClipboardTextBytes / 4 + 1, False,
                                       AnyPropertyType, &type, &format, &count, &after, &data);
    XDeleteProperty(Dpy, ClipWin, A_ClipProp);
    if (got != Success) return std::nullopt;
    std::optional<std::u16string> text;
    size_t size = count;
    if (format == 8 && size > size_t(kMaxClipboardTextBytes)) {
        size = size_t(kMaxClipboardTextBytes);
        // Back to the first byte of the character the cut falls in.
        if (type == A_Utf8)
            while (size > 0 && (data[size] & 0xC0) == 0x80) --size;
    }
    if (format == 8 && type == A_Utf8) {
        text = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
    } else if (format == 8 && type == XA_STRING) {
        text.emplace();
        text->reserve(size);
        for (size_t i = 0; i < size; ++i) text->push_back(static_cast<char16_t>(data[i]));
    }
    // Anything else (INCR pieces included) is not taken.
    if (data) XFree(data);
    return text;
}

std::optional<std::u16string> TX11Display::TImpl::ReadForeignClipboard()
{
    EnsureClipboardWindow();
    const Window owner = XGetSelectionOwner(Dpy, A_Clipboard);
    if (owner == None || owner == ClipWin) return std::nullopt;
    if (auto text = ConvertClipboard(A_Utf8)) return text;
    return ConvertClipboard(XA_STRING);
}

// ---- The display -----------------------------------------------------------------

TX11Display::TX11Display(const std::string& displayName, bool allowSharedMemory) : F(std::make_unique<TImpl>())
{
    F->Open(displayName, allowSharedMemory);
}

TX11Display::~TX11Display() = default;

bool TX11Display::ServerAnswers(const std::string& displayName)
{
    if (displayName.empty()) {
        const char* env = std::getenv("DISPLAY");
        if (!env || !*env) return false;
    }
    Display* d = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

uint64_t TX11Display::Now() const { return MonotonicMilliseconds(); }

void TX11Display::WaitForInput(std::optional<uint64_t> deadline)
{
    // Idle: what shows catches up with the windows first.
    if (F->Dirty) F->SyncLayers();
    for (;;) {
        if (TakeWake()) return;
        F->Pump();
        if (!F->Queue.empty()) return;
        const uint64_t now = Now();
        if (deadline && now >= *deadline) return;
        int timeout = -1;
        if (deadline) timeout = static_cast<int>(std::min<uint64_t>(*deadline - now, INT_MAX));
        // The wake pipe too: a signal handler's request ends the sleep.
        pollfd p[2] = {{ConnectionNumber(F->Dpy), POLLIN, 0}, {WakeFd(), POLLIN, 0}};
        XFlush(F->Dpy);
        if (poll(p, WakeFd() >= 0 ? 2 : 1, timeout) < 0 && errno != EINTR)
            throw EX11Error("Waiting on the X connection failed");
    }
}

bool TX11Display::PopInput(TInputEvent& event)
{
    F->Pump();
    // Input that keeps coming must not hold back what shows for long.
    if (F->Dirty && MonotonicMilliseconds() - F->LastSync >= 16) F->SyncLayers();
    while (!F->Queue.empty()) {
        TQueued q = F->Queue.front();
        F->Queue.pop_front();
        if (q.IsWindowEvent) {
            DispatchWindowEvent(q.Window);
            // Told: from now on the layers say what shows (mapped again if the window
            // system did not minimise the window, restored if it did not maximise it).
            auto it = F->Wins.find(q.Window.Id);
            if (it != F->Wins.end()) {
                TWin& w = *it->second;
                w.Pending = std::max(0, w.Pending - 1);
                if (q.Window.Kind == TWindowEventKind::MinimizeRequest) w.MinimizePending = false;
            }
            F->Dirty = true;
            continue;
        }
        event = q.Input;
        if (event.HasPos) F->CursorAt = event.Pos;
        return true;
    }
    return false;
}

std::optional<uint64_t> TX11Display::NextInputTime() const
{
    for (const auto& q : F->Queue)
        if (!q.IsWindowEvent) return q.Input.Time;
    return std::nullopt;
}

std::vector<TMonitor> TX11Display::Monitors() const
{
    if (!F->MonitorCache) F->MonitorCache = F->ReadMonitors();
    return *F->MonitorCache;
}

TPoint TX11Display::CursorPos() const { return F->CursorAt; }

void TX11Display::SetCursorPos(TPoint pos)
{
    // The window system records every routed pointer event's place here; PopInput has
    // already noted it. Warping there would pull a pointer that moved on since that
    // event back to where it was.
    if (pos == F->CursorAt) return;
    F->CursorAt = pos;
    XWarpPointer(F->Dpy, None, F->Root, 0, 0, 0, 0, pos.X, pos.Y);
    XFlush(F->Dpy);
}

void TX11Display::LayersChanged() { F->Dirty = true; }

void TX11Display::CaptureChanged(uintptr_t Id)
{
    if (Id != F->CaptureId) F->CaptureLostFor = 0;
    F->CaptureId = Id;
    // At once, not at the loop's next turn: taken, the pointer is held wherever it is
    // before the next press; given up, it is free (a program that ends or waits in
    // another loop leaves no grab behind).
    F->UpdateGrab();
    XFlush(F->Dpy);
}

void TX11Display::ClipboardTextChanged(const std::u16string* Text) { F->OfferClipboard(Text); }

std::optional<std::u16string> TX11Display::ForeignClipboardText() { return F->ReadForeignClipboard(); }

void TX11Display::FocusWindow(uintptr_t Id)
{
    auto it = F->Wins.find(Id);
    if (it == F->Wins.end()) return;
    TWin& w = *it->second;
    if (!w.Mapped || w.Iconic || !w.TakesFocus) return;
    const auto from = F->Wins.find(F->FocusHolder);
    const Window current = from != F->Wins.end() ? from->second->W : None;
    F->GiveFocus(w);
    if (F->WindowManagerRuns()) {
        // The window manager raises it and takes it for its active window (EWMH: a
        // request of the application, naming the window it takes the focus from).
        F->AskWindowManager(w.W, F->A_ActiveWindow,
                            {1, static_cast<long>(F->LastUserTime ? F->LastUserTime : CurrentTime),
                             static_cast<long>(current)});
    }
    XFlush(F->Dpy);
}

void TX11Display::SetCompositionSpot(uintptr_t Id, TPoint Spot)
{
    auto it = F->Wins.find(Id);
    if (it != F->Wins.end()) F->MoveCompositionSpot(*it->second, Spot);
}

void TX11Display::SetCursorShape(TCursorShape shape)
{
    if (shape == F->Shape) return;
    F->Shape = shape;
    const Cursor c = F->CursorFor(shape);
    for (auto& [id, w] : F->Wins) XDefineCursor(F->Dpy, w->W, c);
    XFlush(F->Dpy);
}

void TX11Display::Sync()
{
    F->SyncLayers();
    XSync(F->Dpy, False);
    F->Pump(); // exposures of newly mapped windows are answered from the images
    XSync(F->Dpy, False);
}

void* TX11Display::XDisplay() const { return F->Dpy; }

unsigned long TX11Display::XWindowOf(uintptr_t layerId) const
{
    auto it = F->Wins.find(layerId);
    return it == F->Wins.end() ? 0 : it->second->W;
}

bool TX11Display::UsesSharedMemory() const { return F->ShmOk; }
bool TX11Display::HasArgbVisual() const { return F->HaveArgb; }
bool TX11Display::CompositingManagerRuns() const { return F->CompositorRuns(); }
bool TX11Display::ComposesWindows() const { return F->CompositorRuns(); }

} // namespace display::x11
