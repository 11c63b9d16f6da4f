// The shared test kit: a headless desktop fixture with the virtual clock, scripted
// input, a message log, test windows, captures and RGB pixel assertions.
//
//   class MyTest : public testkit::TDesktopTest {};
//   TEST_F(MyTest, Something) {
//       testkit::TMessageLog log;
//       HWND h = testkit::CreateTestWindow(
//           testkit::TWindowSpec().Bounds({10, 10, 110, 60}).Log(&log).Fill(0x0000FF));
//       RunFor(50);                              // pumps messages, virtual time +50 ms
//       EXPECT_PIXEL(Screen(), 20, 20, 0xFF0000, 0);   // RGB as $RRGGBB
//   }
//
// Every test starts from a fresh headless desktop (clock at its start time, one
// 1280 x 800 monitor, no input) and an empty window system; windows left over are
// dropped silently at the end. A loop that would wait forever throws
// display::EIdleDeadlock, which fails the test with its message.
#pragma once

#include "platform/display/Headless.h"
#include "platform/gr32/GR32.h"
#include "platform/text/Font.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

using win::HWND;
using win::LPARAM;
using win::LRESULT;
using win::UINT;
using win::WPARAM;

// ---- Scripted input --------------------------------------------------------------
// Times are milliseconds from the moment the script was started (Input()); each
// event takes the script's current time, which At() sets and Wait() moves on.
class TInputScript {
public:
    TInputScript(display::THeadlessDesktop& desktop, uint64_t base) : FDesktop(desktop), FBase(base) {}

    TInputScript& At(uint64_t ms) { FOffset = ms; return *this; }
    TInputScript& Wait(uint64_t ms) { FOffset += ms; return *this; }

    TInputScript& MoveTo(int x, int y);
    TInputScript& Press(display::TMouseButton b = display::TMouseButton::Left);
    TInputScript& Release(display::TMouseButton b = display::TMouseButton::Left);
    // A press a real display delivered to the top-level window `top` (nullptr: to
    // none of the program's windows), where the cursor is.
    TInputScript& PressOn(HWND top, display::TMouseButton b = display::TMouseButton::Left);
    TInputScript& PressAt(int x, int y, display::TMouseButton b = display::TMouseButton::Left);
    TInputScript& ReleaseAt(int x, int y, display::TMouseButton b = display::TMouseButton::Left);
    // Move, press and release at one time.
    TInputScript& Click(int x, int y, display::TMouseButton b = display::TMouseButton::Left);
    TInputScript& Wheel(int delta);
    TInputScript& KeyDown(uint16_t vk);
    TInputScript& KeyUp(uint16_t vk);
    // A key-down a real display translated by its own layout: it types c (0: nothing).
    TInputScript& KeyDownTyping(uint16_t vk, char32_t c);
    TInputScript& Key(uint16_t vk) { return KeyDown(vk).KeyUp(vk); }
    // A real display's word on the modifier and lock keys (display::TModifier bits).
    TInputScript& Modifiers(uint8_t modifiers);
    // One Char event per code point (surrogate pairs joined), all at the current time.
    TInputScript& Type(const std::u16string& text);

    uint64_t Time() const { return FBase + FOffset; }

private:
    TInputScript& Queue(display::TInputEvent e);
    display::THeadlessDesktop& FDesktop;
    uint64_t FBase;
    uint64_t FOffset = 0;
};

// ---- Message log -----------------------------------------------------------------
struct TLoggedMessage {
    HWND Wnd = nullptr;
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};

// The name of a message number ("WM_CREATE"), or its number in hex.
std::string MessageName(UINT msg);

class TMessageLog {
public:
    void Add(HWND h, UINT msg, WPARAM w, LPARAM l) { FEntries.push_back({h, msg, w, l}); }
    void Clear() { FEntries.clear(); }
    const std::vector<TLoggedMessage>& Entries() const { return FEntries; }

    // Only the messages of `wnd` (nullptr: all), optionally only those in `only`.
    std::vector<UINT> Messages(HWND wnd = nullptr, const std::vector<UINT>& only = {}) const;
    std::vector<std::string> Names(HWND wnd = nullptr, const std::vector<UINT>& only = {}) const;
    size_t Count(UINT msg, HWND wnd = nullptr) const;
    // The index in Entries() of the first msg (to `wnd`) at or after `from`; -1 if none.
    int IndexOf(UINT msg, HWND wnd = nullptr, size_t from = 0) const;
    const TLoggedMessage* Last(UINT msg, HWND wnd = nullptr) const;
    // Whether the messages appear in this order (other messages may come between).
    ::testing::AssertionResult HasSequence(const std::vector<UINT>& seq, HWND wnd = nullptr) const;

    // Subclasses a window so that every message it receives from now on is logged
    // before its previous procedure gets it. The log must outlive the window (or the
    // test: windows are dropped silently at its end).
    void Attach(HWND wnd);

private:
    std::vector<TLoggedMessage> FEntries;
};

// ---- Test windows ----------------------------------------------------------------
// A handler answers a message (a value) or leaves it to the default (nullopt).
using THandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// What a test window looks like; set with the chained setters:
//   CreateTestWindow(TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(p).Bounds({0, 0, 50, 20}))
struct TWindowSpec {
    win::DWORD FExStyle = 0;
    win::DWORD FStyle = win::WS_POPUP | win::WS_VISIBLE;
    win::RECT FBounds = {0, 0, 100, 100};    // parent client coordinates (screen for top-level)
    HWND FParent = nullptr;                   // parent of a WS_CHILD window, else owner
    std::u16string FTitle;
    TMessageLog* FLog = nullptr;              // every message, from WM_NCCREATE on
    THandler FHandler;
    std::optional<win::COLORREF> FFill;       // WM_PAINT fills the client area ($BBGGRR)
    UINT FClassStyle = 0;

    TWindowSpec& ExStyle(win::DWORD v) { FExStyle = v; return *this; }
    TWindowSpec& Style(win::DWORD v) { FStyle = v; return *this; }
    TWindowSpec& Bounds(const win::RECT& v) { FBounds = v; return *this; }
    TWindowSpec& Parent(HWND v) { FParent = v; return *this; }
    TWindowSpec& Title(const std::u16string& v) { FTitle = v; return *this; }
    TWindowSpec& Log(TMessageLog* v) { FLog = v; return *this; }
    TWindowSpec& Handler(THandler v) { FHandler = std::move(v); return *this; }
    TWindowSpec& Fill(win::COLORREF v) { FFill = v; return *this; }
    TWindowSpec& ClassStyle(UINT v) { FClassStyle = v; return *this; }
};

// Creates a window of a test class (one per class style) whose procedure logs, asks
// the handler, paints the fill and leaves the rest to DefWindowProc.
HWND CreateTestWindow(const TWindowSpec& spec);
// A fill colour given as $RRGGBB, for readability next to the pixel assertions.
constexpr win::COLORREF Rgb(uint32_t rrggbb)
{
    return win::RGB(static_cast<uint8_t>(rrggbb >> 16), static_cast<uint8_t>(rrggbb >> 8),
                    static_cast<uint8_t>(rrggbb));
}

// ---- The test font ---------------------------------------------------------------
// The text engine's deterministic font (see platform/text/Font.h): with H = |height|,
// every character advances (H + 1) / 2 and draws a solid box of columns
// [0, advance - 1) and rows [0, H - H / 4) of its cell; the cell is H high.
text::TFont TestFont(int height = -12);
// A font handle of the test font, for SelectObject; DeleteObject frees it.
win::HFONT CreateTestFont(int height = -12);

// ---- Pixels ----------------------------------------------------------------------
// Compares the RGB of one pixel with $RRGGBB, each channel within `tolerance`.
::testing::AssertionResult PixelIs(const gr32::TBitmap32& bmp, int x, int y, uint32_t rgb, int tolerance = 0);
::testing::AssertionResult AlphaIs(const gr32::TBitmap32& bmp, int x, int y, uint8_t alpha, int tolerance = 0);
#define EXPECT_PIXEL(bmp, x, y, rgb, tol) EXPECT_TRUE(::testkit::PixelIs((bmp), (x), (y), (rgb), (tol)))
#define ASSERT_PIXEL(bmp, x, y, rgb, tol) ASSERT_TRUE(::testkit::PixelIs((bmp), (x), (y), (rgb), (tol)))

// ---- The fixture -----------------------------------------------------------------
class TDesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    display::THeadlessDesktop& Desktop();
    uint64_t Now();
    // Moves the clock without processing anything.
    void Advance(uint64_t ms);
    // Dispatches every message available now; returns how many.
    int ProcessMessages();
    // Pumps messages while the virtual clock moves `ms` forward, stopping at every
    // due timer and scripted input on the way.
    void RunFor(uint64_t ms);
    // Pumps like RunFor until done() holds or maxMs pass; returns done().
    bool RunUntil(const std::function<bool()>& done, uint64_t maxMs);
    // A script whose times count from now.
    TInputScript Input();

    gr32::TBitmap32 Screen();
    // The screen inside the window's rectangle.
    gr32::TBitmap32 CaptureWindow(HWND h);
};

// Resets the headless desktop and the window system; the fixture calls it. Every test
// sees the locale English (United States), whatever the machine's.
void ResetDesktop();

// ---- The process locale ------------------------------------------------------------
// Sets LC_ALL, LC_MESSAGES and LANG (nullptr: unset) for its lifetime and lets the
// window system's default locale follow them; restores both when it ends.
class TProcessLocale {
public:
    TProcessLocale(const char* lang, const char* lcMessages = nullptr, const char* lcAll = nullptr);
    ~TProcessLocale();
    TProcessLocale(const TProcessLocale&) = delete;
    TProcessLocale& operator=(const TProcessLocale&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
};

} // namespace testkit
