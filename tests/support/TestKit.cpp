/*
 * The test kit's shared code: scripted input queued on the headless desktop, names for window
 * messages, a message log with queries and an in-order matcher, test windows, pixel assertions and
 * the desktop fixture's virtual clock. A test window's TWindowData goes from CreateTestWindow
 * through lpCreateParams; TestWndProc adopts it at WM_NCCREATE into a map keyed by handle, then
 * for each message logs it, offers it to the handler, fills on paint, falls back to DefWindowProc,
 * and drops the data at WM_NCDESTROY. ResetDesktop clears that map and frees the log thunks, so
 * windows and attached logs do not survive a fixture's SetUp or TearDown.
 */
#include "tests/support/TestKit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

namespace testkit {

using namespace win;

// ---- Input -----------------------------------------------------------------------

TInputScript& TInputScript::Queue(display::TInputEvent e)
{
    // Every event takes the script's Time() as its timestamp, so the desktop delivers it no
    // earlier than that point on its clock.
    e.Time = Time();
    FDesktop.QueueInput(e);
    return *this;
}

TInputScript& TInputScript::MoveTo(int x, int y)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::MouseMove;
    e.Pos = {x, y};
    // HasPos tells the desktop to use Pos; events built without it, such as Press, carry no
    // position of their own.
    e.HasPos = true;
    return Queue(e);
}

TInputScript& TInputScript::Press(display::TMouseButton b)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::MouseDown;
    e.Button = b;
    return Queue(e);
}

TInputScript& TInputScript::PressOn(HWND top, display::TMouseButton b)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::MouseDown;
    e.Button = b;
    e.HasWindow = true;
    // The target window goes as an integer handle, so the press is aimed at that top-level window,
    // not at whatever lies under the pointer.
    e.Window = reinterpret_cast<uintptr_t>(top);
    return Queue(e);
}

TInputScript& TInputScript::Release(display::TMouseButton b)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::MouseUp;
    e.Button = b;
    return Queue(e);
}

TInputScript& TInputScript::PressAt(int x, int y, display::TMouseButton b)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::MouseDown;
    e.Button = b;
    e.Pos = {x, y};
    e.HasPos = true;
    return Queue(e);
}

TInputScript& TInputScript::ReleaseAt(int x, int y, display::TMouseButton b)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::MouseUp;
    e.Button = b;
    e.Pos = {x, y};
    e.HasPos = true;
    return Queue(e);
}

TInputScript& TInputScript::Click(int x, int y, display::TMouseButton b)
{
    // Moves the pointer first, so that the plain Press and Release that follow, which carry no
    // position, happen at (x, y).
    return MoveTo(x, y).Press(b).Release(b);
}

TInputScript& TInputScript::Wheel(int delta)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::Wheel;
    e.WheelDelta = delta;
    return Queue(e);
}

TInputScript& TInputScript::KeyDown(uint16_t vk)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::KeyDown;
    e.VirtualKey = vk;
    return Queue(e);
}

TInputScript& TInputScript::KeyDownTyping(uint16_t vk, char32_t c)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::KeyDown;
    e.VirtualKey = vk;
    e.HasChar = true;
    e.Char = c;
    return Queue(e);
}

TInputScript& TInputScript::KeyUp(uint16_t vk)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::KeyUp;
    e.VirtualKey = vk;
    return Queue(e);
}

TInputScript& TInputScript::Modifiers(uint8_t modifiers)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::Modifiers;
    e.Modifiers = modifiers;
    return Queue(e);
}

TInputScript& TInputScript::Type(const std::u16string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is queued as its own Char event.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        display::TInputEvent e;
        e.Kind = display::TInputKind::Char;
        e.Char = c;
        Queue(e);
    }
    return *this;
}

// ---- Message names ---------------------------------------------------------------

std::string MessageName(UINT msg)
{
    // Built once on first call. Any message missing from the table is printed in hex instead, e.g.
    // 0x0401 as "0x0401".
    static const std::map<UINT, const char*> names = {
        {WM_NULL, "WM_NULL"}, {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"}, {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"}, {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"}, {WM_QUIT, "WM_QUIT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_CANCELMODE, "WM_CANCELMODE"},
        {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_DRAWITEM, "WM_DRAWITEM"}, {WM_MEASUREITEM, "WM_MEASUREITEM"},
        {WM_SETFONT, "WM_SETFONT"}, {WM_GETFONT, "WM_GETFONT"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_STYLECHANGING, "WM_STYLECHANGING"},
        {WM_STYLECHANGED, "WM_STYLECHANGED"}, {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
        {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_COMMAND, "WM_COMMAND"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"}, {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"}, {WM_MENUSELECT, "WM_MENUSELECT"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"}, {WM_EXITMENULOOP, "WM_EXITMENULOOP"}, {WM_SIZING, "WM_SIZING"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_MOVING, "WM_MOVING"},
        {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"}, {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
        {WM_MOUSELEAVE, "WM_MOUSELEAVE"}, {WM_NCMOUSELEAVE, "WM_NCMOUSELEAVE"}, {WM_USER, "WM_USER"},
        {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"}, {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"}, {WM_MBUTTONUP, "WM_MBUTTONUP"},
        {WM_NCRBUTTONDOWN, "WM_NCRBUTTONDOWN"}, {WM_NCRBUTTONUP, "WM_NCRBUTTONUP"}, {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_IME_STARTCOMPOSITION, "WM_IME_STARTCOMPOSITION"}, {WM_IME_COMPOSITION, "WM_IME_COMPOSITION"},
        {WM_IME_ENDCOMPOSITION, "WM_IME_ENDCOMPOSITION"}, {WM_IME_CHAR, "WM_IME_CHAR"},
        {WM_UNINITMENUPOPUP, "WM_UNINITMENUPOPUP"}, {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
    };
    auto it = names.find(msg);
    if (it != names.end()) return it->second;
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", msg);
    return buf;
}

// ---- Message log -----------------------------------------------------------------

std::vector<UINT> TMessageLog::Messages(HWND wnd, const std::vector<UINT>& only) const
{
    std::vector<UINT> out;
    for (const auto& e : FEntries) {
        // A null wnd matches every window and an empty only matches every message, so Messages()
        // with neither returns the whole log in order.
        if (wnd && e.Wnd != wnd) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), e.Msg) == only.end()) continue;
        out.push_back(e.Msg);
    }
    return out;
}

std::vector<std::string> TMessageLog::Names(HWND wnd, const std::vector<UINT>& only) const
{
    std::vector<std::string> out;
    for (UINT m : Messages(wnd, only)) out.push_back(MessageName(m));
    return out;
}

size_t TMessageLog::Count(UINT msg, HWND wnd) const
{
    return static_cast<size_t>(std::count_if(FEntries.begin(), FEntries.end(), [&](const TLoggedMessage& e) {
        return e.Msg == msg && (!wnd || e.Wnd == wnd);
    }));
}

// From lets a caller step past an earlier match to find the next one; -1 means none at or after
// from.
int TMessageLog::IndexOf(UINT msg, HWND wnd, size_t from) const
{
    for (size_t i = from; i < FEntries.size(); ++i)
        if (FEntries[i].Msg == msg && (!wnd || FEntries[i].Wnd == wnd)) return static_cast<int>(i);
    return -1;
}

const TLoggedMessage* TMessageLog::Last(UINT msg, HWND wnd) const
{
    for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it)
        if (it->Msg == msg && (!wnd || it->Wnd == wnd)) return &*it;
    return nullptr;
}

::testing::AssertionResult TMessageLog::HasSequence(const std::vector<UINT>& seq, HWND wnd) const
{
    // Matches seq as an ordered subsequence: other messages may come between its items. For seq
    // {WM_CREATE, WM_SIZE} the log CREATE, MOVE, SIZE matches; SIZE, CREATE does not. An empty seq
    // always matches.
    size_t k = 0;
    for (const auto& e : FEntries) {
        if (k == seq.size()) break;
        if ((!wnd || e.Wnd == wnd) && e.Msg == seq[k]) ++k;
    }
    if (k == seq.size()) return ::testing::AssertionSuccess();
    std::string want, got;
    for (UINT m : seq) want += MessageName(m) + " ";
    for (const auto& n : Names(wnd)) got += n + " ";
    // Here k < seq.size(), so seq[k] is the first wanted message never found after the earlier
    // ones.
    return ::testing::AssertionFailure() << "sequence not found (stopped at " << MessageName(seq[k])
                                         << ")\n  wanted: " << want << "\n  logged: " << got;
}

namespace {

// One window's behaviour: an optional handler, an optional log that every message goes to, and an
// optional colour that WM_PAINT fills the client area with when the handler leaves painting alone.
struct TWindowData {
    THandler Handler;
    TMessageLog* Log = nullptr;
    std::optional<COLORREF> Fill;
};

std::unordered_map<HWND, std::unique_ptr<TWindowData>>& WindowData()
{
    // Allocated once and never freed, so it stays usable while windows are destroyed during
    // process exit.
    static auto* data = new std::unordered_map<HWND, std::unique_ptr<TWindowData>>();
    return *data;
}

// Window data a window took over at WM_NCCREATE (so a failed creation frees the rest).
std::vector<TWindowData*>& Adopted()
{
    // CreateTestWindow looks here after CreateWindowEx returns to learn whether the window took
    // ownership of its data.
    static auto* list = new std::vector<TWindowData*>();
    return *list;
}

std::vector<WNDPROC>& LogInstances()
{
    // Thunks made by TMessageLog::Attach; ResetDesktop frees them all.
    static auto* list = new std::vector<WNDPROC>();
    return *list;
}

LRESULT TestWndProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    auto& all = WindowData();
    // The data arrives on the first message; from here on WindowData() owns it and Adopted()
    // records the handover for CreateTestWindow.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
        auto* data = static_cast<TWindowData*>(cs->lpCreateParams);
        all[h].reset(data);
        Adopted().push_back(data);
    }
    auto it = all.find(h);
    TWindowData* d = it == all.end() ? nullptr : it->second.get();
    LRESULT result = 0;
    bool answered = false;
    if (d) {
        if (d->Log) d->Log->Add(h, msg, w, l);
        if (d->Handler) {
            // An engaged result means the handler answered, and its value is returned in place of
            // the fill or DefWindowProc.
            if (auto r = d->Handler(h, msg, w, l)) {
                result = *r;
                answered = true;
            }
        }
        if (!answered && msg == WM_PAINT && d->Fill) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH brush = CreateSolidBrush(*d->Fill);
            RECT r;
            GetClientRect(h, &r);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            EndPaint(h, &ps);
            answered = true;
        }
    }
    if (!answered) result = DefWindowProc(h, msg, w, l);
    // Erased only after DefWindowProc, so the handler and log still see WM_NCDESTROY; the erase
    // frees the TWindowData.
    if (msg == WM_NCDESTROY) all.erase(h);
    return result;
}

LPCWSTR TestClass(UINT classStyle)
{
    // One class per style, registered on first use: style 0x8 gives "KelTestWindow8". The returned
    // pointer stays valid because map nodes do not move.
    static std::map<UINT, std::u16string> names;
    auto it = names.find(classStyle);
    if (it != names.end()) return it->second.c_str();
    char buf[32];
    std::snprintf(buf, sizeof buf, "KelTestWindow%X", classStyle);
    std::u16string name(buf, buf + std::char_traits<char>::length(buf));
    WNDCLASS wc;
    wc.style = classStyle;
    wc.lpfnWndProc = &TestWndProc;
    wc.lpszClassName = name.c_str();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc);
    return (names[classStyle] = name).c_str();
}

} // namespace

void TMessageLog::Attach(HWND wnd)
{
    // Held in a shared_ptr because the old procedure is only known after SetWindowLong returns,
    // which is after the thunk has captured it.
    auto old = std::make_shared<WNDPROC>(nullptr);
    // The thunk logs and then passes the message to the previous procedure. It captures this, so
    // the log must outlive any message the window still receives before the next ResetDesktop.
    WNDPROC self = MakeObjectInstance([this, old](HWND h, UINT m, WPARAM w, LPARAM l) {
        Add(h, m, w, l);
        return CallWindowProc(*old, h, m, w, l);
    });
    LogInstances().push_back(self);
    *old = reinterpret_cast<WNDPROC>(SetWindowLong(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(self)));
}

HWND CreateTestWindow(const TWindowSpec& spec)
{
    auto data = std::make_unique<TWindowData>();
    data->Handler = spec.FHandler;
    data->Log = spec.FLog;
    data->Fill = spec.FFill;
    const RECT& b = spec.FBounds;
    // Ownership passes through CreateWindowEx as the creation parameter; whoever ends up holding
    // it frees it.
    TWindowData* raw = data.release();
    HWND h = CreateWindowEx(spec.FExStyle, TestClass(spec.FClassStyle), spec.FTitle.c_str(), spec.FStyle, b.Left, b.Top,
                            b.Width(), b.Height(), spec.FParent, nullptr, nullptr, raw);
    auto& adopted = Adopted();
    auto it = std::find(adopted.begin(), adopted.end(), raw);
    // Not adopted means WM_NCCREATE never reached TestWndProc, so nobody else will free the data.
    // Otherwise the marker is removed and the window's map entry owns it.
    if (it == adopted.end()) delete raw; // creation failed before the window took it
    else adopted.erase(it);
    return h;
}

// ---- The test font ---------------------------------------------------------------

text::TFont TestFont(int height)
{
    text::TFont f;
    f.Name = rtl::String(text::TestFontName);
    f.Height = height;
    return f;
}

HFONT CreateTestFont(int height)
{
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                      rtl::String(text::TestFontName).c_str());
}

// ---- Pixels ----------------------------------------------------------------------

::testing::AssertionResult PixelIs(const gr32::TBitmap32& bmp, int x, int y, uint32_t rgb, int tolerance)
{
    // Out-of-range coordinates fail with the picture size rather than reading outside the bitmap.
    if (x < 0 || y < 0 || x >= bmp.Width() || y >= bmp.Height())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the " << bmp.Width()
                                             << " x " << bmp.Height() << " picture";
    const gr32::TColor32 c = bmp.Pixel(x, y);
    // Each channel is checked on its own: $1020FF against $1020F0 with tolerance 16 passes, with
    // blue 15 apart.
    const int dr = std::abs(int(gr32::RedComponent(c)) - int((rgb >> 16) & 0xFF));
    const int dg = std::abs(int(gr32::GreenComponent(c)) - int((rgb >> 8) & 0xFF));
    const int db = std::abs(int(gr32::BlueComponent(c)) - int(rgb & 0xFF));
    if (dr <= tolerance && dg <= tolerance && db <= tolerance) return ::testing::AssertionSuccess();
    char buf[128];
    std::snprintf(buf, sizeof buf, "pixel (%d, %d) is $%06X, expected $%06X within %d", x, y, c & 0xFFFFFF,
                  rgb & 0xFFFFFF, tolerance);
    return ::testing::AssertionFailure() << buf;
}

::testing::AssertionResult AlphaIs(const gr32::TBitmap32& bmp, int x, int y, uint8_t alpha, int tolerance)
{
    if (x < 0 || y < 0 || x >= bmp.Width() || y >= bmp.Height())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the picture";
    const int a = gr32::AlphaComponent(bmp.Pixel(x, y));
    if (std::abs(a - int(alpha)) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "alpha at (" << x << ", " << y << ") is " << a << ", expected "
                                         << int(alpha) << " within " << tolerance;
}

// ---- Fixture ---------------------------------------------------------------------

void ResetDesktop()
{
    // A new headless desktop comes before the window system reset and the clearing of window data,
    // so nothing from the previous test stays on the display.
    display::SetCurrent(std::make_unique<display::THeadlessDesktop>());
    ResetWindowSystem();
    // One locale for every test, whatever the machine's: English (United States).
    SetSystemDefaultLCID(1033);
    WindowData().clear();
    // These thunks point at logs that may already be gone, so they are freed with the windows they
    // served.
    for (WNDPROC p : LogInstances()) FreeObjectInstance(p);
    LogInstances().clear();
}

TProcessLocale::TProcessLocale(const char* lang, const char* lcMessages, const char* lcAll)
{
    // Each variable's previous value, or its absence, is saved before a null value unsets it, so
    // the destructor restores exactly what was there.
    const std::pair<const char*, const char*> values[] = {{"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name);
        FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // No fixed LCID while the variables above are set; the destructor puts 1033 back, as
    // ResetDesktop uses.
    SetSystemDefaultLCID(std::nullopt);
}

TProcessLocale::~TProcessLocale()
{
    for (const auto& [name, value] : FSaved) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    SetSystemDefaultLCID(1033);
}

void TDesktopTest::SetUp() { ResetDesktop(); }
void TDesktopTest::TearDown() { ResetDesktop(); }

display::THeadlessDesktop& TDesktopTest::Desktop()
{
    auto* d = display::CurrentHeadless();
    // Every clock and capture helper below needs the headless desktop and throws here if another
    // display is current.
    if (!d) throw std::logic_error("The active display is not the headless desktop");
    return *d;
}

uint64_t TDesktopTest::Now() { return Desktop().Now(); }
void TDesktopTest::Advance(uint64_t ms) { Desktop().Advance(ms); }
int TDesktopTest::ProcessMessages() { return ProcessPendingMessages(); }

bool TDesktopTest::RunUntil(const std::function<bool()>& done, uint64_t maxMs)
{
    // Virtual time: rather than wait, the clock jumps to each due timer or queued input up to now
    // + maxMs. With Now 0, maxMs 100, a timer at 30 and input at 50, it steps to 30, then 50, then
    // 100, processing messages and checking done at each step.
    const uint64_t target = Now() + maxMs;
    for (;;) {
        ProcessMessages();
        if (done && done()) return true;
        std::optional<uint64_t> next = NextTimerDue();
        // The earlier of the next timer and the next queued input decides the next jump.
        if (auto in = Desktop().NextInputTime(); in && (!next || *in < *next)) next = in;
        if (next && *next <= target) {
            // The clock is only ever moved forward; a due time already reached just runs another
            // round.
            if (*next > Now()) Desktop().SetNow(*next);
            continue;
        }
        // Nothing more is due within the window: the clock moves to the target, one last round
        // runs, and a null done makes the result false.
        if (target > Now()) Desktop().SetNow(target);
        ProcessMessages();
        return done && done();
    }
}

void TDesktopTest::RunFor(uint64_t ms) { RunUntil(nullptr, ms); }

// The script's events are stamped from the current virtual time, so they are due at once or after
// the script's own waits.
TInputScript TDesktopTest::Input() { return TInputScript(Desktop(), Now()); }

gr32::TBitmap32 TDesktopTest::Screen() { return Desktop().Capture(); }

gr32::TBitmap32 TDesktopTest::CaptureWindow(HWND h)
{
    RECT r;
    // A window whose rectangle cannot be read yields an empty picture rather than a capture of the
    // whole screen.
    if (!GetWindowRect(h, &r)) return {};
    return Desktop().Capture(r);
}

} // namespace testkit
