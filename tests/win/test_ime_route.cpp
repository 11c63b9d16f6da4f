// What a display's input method commits reaches the focus window as a composition
// result (or as typed characters where the window takes no composition), and the
// composition window of the focus window tells the display where the caret is.
#include "platform/display/Headless.h"
#include "platform/win/Windows.h"
#include "platform/win/WinSystem.h"
#include "tests/support/TestKit.h"

using namespace win;
using testkit::TMessageLog;

namespace {

class ImeRouteTest : public testkit::TDesktopTest {};

// A headless desktop that records the composition spots it is told.
class TSpotDesktop : public display::THeadlessDesktop {
public:
    void SetCompositionSpot(uintptr_t Id, display::TPoint Spot) override
    {
        LastId = Id;
        LastSpot = Spot;
    }
    uintptr_t LastId = 0;
    display::TPoint LastSpot{-1, -1};
};

display::TInputEvent Committed(const std::u16string& text)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::Composition;
    e.Text = text;
    return e;
}

} // namespace

TEST_F(ImeRouteTest, CommittedTextIsTheFocusWindowsCompositionResult)
{
    TMessageLog log;
    std::u16string result;
    const HWND h = testkit::CreateTestWindow(testkit::TWindowSpec().Bounds({10, 10, 110, 60}).Log(&log).Handler(
        [&](HWND w, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m == WM_IME_COMPOSITION && (l & GCS_RESULTSTR)) {
                HIMC imc = ImmGetContext(w);
                const LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
                result.resize(bytes / 2);
                ImmGetCompositionStringW(imc, GCS_RESULTSTR, result.data(), bytes);
                ImmReleaseContext(w, imc);
                return 0;
            }
            return std::nullopt;
        }));
    SetFocus(h);
    RunFor(10);
    Desktop().QueueInput(Committed(u"中文\U0001F600"));
    RunFor(10);
    EXPECT_EQ(result, u"中文\U0001F600");
    EXPECT_TRUE(log.HasSequence({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}, h));
    EXPECT_EQ(log.Count(WM_CHAR, h), 0u);

    // Without a context the window gets the characters (a pair as two units), as the
    // input method's characters, so that it can tell them from typed keys.
    ImmAssociateContext(h, nullptr);
    log.Clear();
    Desktop().QueueInput(Committed(u"字\U0001F600"));
    RunFor(10);
    EXPECT_EQ(log.Count(WM_IME_COMPOSITION, h), 0u);
    EXPECT_EQ(log.Count(WM_IME_CHAR, h), 3u);
    EXPECT_EQ(log.Count(WM_CHAR, h), 3u);
    EXPECT_EQ(log.Count(WM_KEYDOWN, h), 0u);
}

TEST_F(ImeRouteTest, CompositionWindowOfTheFocusWindowMovesTheDisplaysSpot)
{
    auto owned = std::make_unique<TSpotDesktop>();
    TSpotDesktop* desktop = owned.get();
    display::SetCurrent(std::move(owned));
    ResetWindowSystem();
    const HWND top = testkit::CreateTestWindow(testkit::TWindowSpec().Bounds({100, 50, 400, 250}));
    const HWND child = testkit::CreateTestWindow(
        testkit::TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(top).Bounds({20, 30, 140, 56}));
    SetFocus(child);
    HIMC imc = ImmGetContext(child);
    COMPOSITIONFORM cf;
    cf.dwStyle = CFS_RECT;
    cf.ptCurrentPos = {39, 0};
    cf.rcArea = {0, 0, 120, 26};
    ImmSetCompositionWindow(imc, &cf);
    ImmReleaseContext(child, imc);
    EXPECT_EQ(desktop->LastId, reinterpret_cast<uintptr_t>(top));
    POINT expected{39, 26};
    ClientToScreen(child, &expected);
    EXPECT_EQ(desktop->LastSpot.X, expected.X);
    EXPECT_EQ(desktop->LastSpot.Y, expected.Y);
}
