// The menu-like pop-up dialog: a press outside the watched pop-up reaches the pop-up
// (through the capture the 20 ms timer gives it) and fires OnMouseClickOutside once,
// presses inside reach its controls, activation changes with the cursor outside, the
// delayed second stop, and the dialog's life beside the window it watches.
#include "form/uKelLikeMenuDlg.h"
#include "platform/vcl/Forms.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

// The main form A at (50, 50) 400 x 300; the pop-up B at (500, 100) 150 x 120, no
// border, with a clickable child at (10, 10) 60 x 20 of its client area.
constexpr int OverA_X = 150, OverA_Y = 150;
constexpr int InB_X = 600, InB_Y = 180;
constexpr int OnButton_X = 520, OnButton_Y = 115;

// A drop-down the way the search list makes one: it never takes the activation.
class TDropDownForm : public TForm {
public:
    using TForm::TForm;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TForm::CreateParams(Params);
        Params.ExStyle |= WS_EX_NOACTIVATE;
    }
};

class LikeMenuDlgTest : public testkit::TLibraryTest {
protected:
    LikeMenuDlgTest() : TLibraryTest(vcl::TEdition::KelSearchDemo) {}

    void SetUp() override
    {
        TLibraryTest::SetUp();
        A = CreateForm<TForm>(Application);
        A->SetBorderStyle(bsSizeable);
        A->SetBounds(50, 50, 400, 300);
        A->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++ADown; };
        A->Show();
        B = CreateForm<TDropDownForm>(Application);
        B->SetBorderStyle(bsNone);
        B->SetBounds(500, 100, 150, 120);
        Button = new TCustomControl(B);
        Button->SetParent(B);
        Button->SetBounds(10, 10, 60, 20);
        Button->OnClick = [this](TObject*) { ++Clicks; };
        RunFor(50);
    }

    // Shown the way the programs show their drop-downs: without taking the activation.
    void ShowB()
    {
        ShowWindow(B->Handle(), SW_SHOWNOACTIVATE);
        B->SetVisible(true);
        RunFor(10);
    }
    // A dialog owned by `owner` (B when none), counting its events, armed on B.
    TKelLikeMenuDlg* Armed(TComponent* owner = nullptr)
    {
        ShowB();
        auto* d = new TKelLikeMenuDlg(owner ? owner : B);
        d->SetOnMouseClickOutside([this](TObject* Sender) {
            ++Events;
            EventTimes.push_back(GetTickCount64());
            EXPECT_NE(Sender, nullptr);
        });
        d->Capture(B);
        return d;
    }
    void MoveTo(int x, int y) { Input().MoveTo(x, y); }

    TForm* A = nullptr;
    TForm* B = nullptr;
    TCustomControl* Button = nullptr;
    int ADown = 0, Clicks = 0, Events = 0;
    std::vector<uint64_t> EventTimes;
};

} // namespace

// ---- Outside and inside -------------------------------------------------------------------

TEST_F(LikeMenuDlgTest, APressOutsideReachesThePopupAndFiresOnce)
{
    for (const auto button : {display::TMouseButton::Left, display::TMouseButton::Right}) {
        SCOPED_TRACE(button == display::TMouseButton::Left ? "left" : "right");
        Events = ADown = 0;
        auto* d = Armed();
        ASSERT_EQ(GetActiveWindow(), A->Handle());
        MoveTo(OverA_X, OverA_Y);
        RunFor(19);
        EXPECT_EQ(GetCapture(), nullptr);
        RunFor(1); // the tick 20 ms after Capture
        EXPECT_EQ(GetCapture(), B->Handle());
        EXPECT_TRUE(d->Captured());

        Input().PressAt(OverA_X, OverA_Y, button).Wait(30).Release(button);
        RunFor(10);
        EXPECT_EQ(Events, 1);
        EXPECT_TRUE(d->Stopped());
        RunFor(100);
        EXPECT_EQ(Events, 1);
        EXPECT_EQ(ADown, 0); // the press went to the pop-up, not to A
        EXPECT_EQ(GetCapture(), nullptr);
        d->Free();
    }
}

TEST_F(LikeMenuDlgTest, BackInsideTheCaptureGoesAndControlsGetTheirPresses)
{
    auto* d = Armed();
    MoveTo(OverA_X, OverA_Y);
    RunFor(25);
    ASSERT_EQ(GetCapture(), B->Handle());
    MoveTo(InB_X, InB_Y);
    RunFor(20);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(d->Captured());
    EXPECT_TRUE(d->MouseIn());

    Input().Click(OnButton_X, OnButton_Y);
    RunFor(30);
    EXPECT_EQ(Clicks, 1);
    Input().Click(InB_X, InB_Y, display::TMouseButton::Right);
    RunFor(30);
    EXPECT_EQ(Events, 0);
    EXPECT_FALSE(d->Stopped());
}

// A press the capture delivers while the watch has already ended stops again 200 ms
// later: the event fires a second time without a new Capture.
TEST_F(LikeMenuDlgTest, APressOutsideAfterTheStopFiresAgainTwoHundredMillisecondsLater)
{
    auto* d = Armed();
    MoveTo(OverA_X, OverA_Y);
    RunFor(25);
    // The left press stops the watch; the form captures the mouse for its press, so
    // the right press, still outside, reaches it too.
    Input().PressAt(OverA_X, OverA_Y);
    RunFor(10);
    ASSERT_EQ(Events, 1);
    ASSERT_EQ(GetCapture(), B->Handle());
    const uint64_t second = GetTickCount64();
    Input().Press(display::TMouseButton::Right);
    RunFor(199);
    EXPECT_EQ(Events, 1);
    RunFor(1);
    ASSERT_EQ(Events, 2);
    EXPECT_EQ(EventTimes[1], second + 200);
    Input().Release(display::TMouseButton::Right).Release();
    RunFor(300);
    EXPECT_EQ(Events, 2);
    EXPECT_TRUE(d->Stopped());
}

// A pop-up that was shown active (the face picker's way) loses the activation to
// another application while the cursor is outside: the activation change stops the
// watch. Gaining it again after the stop stops once more, 200 ms later; with the
// cursor inside, gaining it keeps the watch going, and losing it stops the watch as
// well: the window system ends the drop-downs that lose the activation.
TEST_F(LikeMenuDlgTest, AnActivationChangeWithTheCursorOutsideStops)
{
    auto* picker = CreateForm<TForm>(Application);
    picker->SetBorderStyle(bsNone);
    picker->SetBounds(500, 100, 150, 120);
    picker->Show();
    RunFor(10);
    ASSERT_EQ(GetActiveWindow(), picker->Handle());
    auto* d = new TKelLikeMenuDlg(picker);
    d->SetOnMouseClickOutside([this](TObject*) {
        ++Events;
        EventTimes.push_back(GetTickCount64());
    });
    d->Capture(picker);
    MoveTo(OverA_X, OverA_Y);
    RunFor(25);
    SetActiveWindow(nullptr);
    RunFor(1);
    EXPECT_EQ(Events, 1);

    const uint64_t again = GetTickCount64();
    SetActiveWindow(picker->Handle());
    RunFor(250);
    ASSERT_EQ(Events, 2);
    EXPECT_EQ(EventTimes[1], again + 200);

    d->Capture(picker);
    MoveTo(InB_X, InB_Y);
    RunFor(25);
    SetActiveWindow(nullptr);
    EXPECT_EQ(Events, 3);
    EXPECT_TRUE(d->Stopped());
    SetActiveWindow(picker->Handle());
    RunFor(250);
    EXPECT_EQ(Events, 3);
}

// A modal window coming up disables the pop-up (WM_CANCELMODE): the watch stops
// wherever the cursor is, and the timer never takes the capture back for it, so the
// box's keys and clicks reach the box.
TEST_F(LikeMenuDlgTest, AModalWindowComingUpStopsTheWatch)
{
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        auto* d = Armed();
        MoveTo(inside ? InB_X : OverA_X, inside ? InB_Y : OverA_Y);
        RunFor(25);
        EXPECT_EQ(GetCapture(), inside ? nullptr : B->Handle());
        const int before = Events;
        EnableWindow(B->Handle(), FALSE);      // what a modal wait does to every shown form
        EXPECT_EQ(Events, before + 1);
        EXPECT_TRUE(d->Stopped());
        MoveTo(OverA_X, OverA_Y);
        RunFor(100);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(Events, before + 1);
        EnableWindow(B->Handle(), TRUE);
        delete d;
    }
}

// ---- Capture, and the drags of others ---------------------------------------------------

// A control of the pop-up dragged outside keeps its capture; the watch takes the
// capture once it is released. A stop (the delayed one too) never cuts the capture of
// another window.
TEST_F(LikeMenuDlgTest, TheCaptureOfAnotherWindowIsNeitherTakenNorReleased)
{
    auto* d = Armed();
    Input().PressAt(OnButton_X, OnButton_Y).Wait(5).MoveTo(OverA_X, OverA_Y);
    RunFor(60);
    EXPECT_EQ(GetCapture(), Button->Handle());
    Input().Release();
    RunFor(25);
    EXPECT_EQ(GetCapture(), B->Handle());
    EXPECT_EQ(Clicks, 0);

    // Taking the capture from the watch ends it (below); the stop, and a later one,
    // leave the taker its capture.
    SetCapture(A->Handle());
    EXPECT_EQ(Events, 1);
    EXPECT_EQ(GetCapture(), A->Handle());
    d->Stop();
    EXPECT_EQ(GetCapture(), A->Handle());
    ReleaseCapture();
}

// The capture the watch holds is taken from it: by another window, by the pop-up
// hiding (with its minimised form), by the display (another program's grab). The watch
// stops once, at once, and nothing later stops it again; the mouse is nobody's. A
// capture the watch does not hold (the cursor over the pop-up) is not its to lose.
TEST_F(LikeMenuDlgTest, ACaptureTakenFromTheWatchStopsItOnce)
{
    const std::vector<std::pair<const char*, std::function<void()>>> takers = {
        {"another window", [this] { SetCapture(A->Handle()); ReleaseCapture(); }},
        {"hidden", [this] { ShowWindow(B->Handle(), SW_HIDE); }},
        {"the display",
         [this] {
             display::DispatchWindowEvent(
                 {display::TWindowEventKind::CaptureLost, reinterpret_cast<uintptr_t>(B->Handle()), {}, {}});
         }},
    };
    for (const auto& [what, take] : takers) {
        SCOPED_TRACE(what);
        Events = 0;
        auto* d = Armed();
        MoveTo(OverA_X, OverA_Y);
        RunFor(25);
        ASSERT_EQ(GetCapture(), B->Handle());
        take();
        EXPECT_EQ(Events, 1);
        EXPECT_TRUE(d->Stopped());
        RunFor(300);
        EXPECT_EQ(Events, 1);
        EXPECT_EQ(GetCapture(), nullptr);
        delete d;
    }
    Events = 0;
    auto* d = Armed();
    MoveTo(InB_X, InB_Y);
    RunFor(25);
    ASSERT_EQ(GetCapture(), nullptr);
    ShowWindow(B->Handle(), SW_HIDE);
    EXPECT_EQ(Events, 0);
    EXPECT_FALSE(d->Stopped());
    delete d;
}

// A dialog freed, or armed again, while it holds the capture for the window gives the
// capture up: the program's mouse is never left with the pop-up.
TEST_F(LikeMenuDlgTest, TheCaptureIsGivenUpWhenTheDialogGoesOrIsArmedAgain)
{
    auto* d = Armed(A);
    MoveTo(OverA_X, OverA_Y);
    RunFor(25);
    ASSERT_EQ(GetCapture(), B->Handle());
    d->Capture(B);
    EXPECT_EQ(GetCapture(), nullptr);
    RunFor(20);
    ASSERT_EQ(GetCapture(), B->Handle());
    d->Free();
    EXPECT_EQ(GetCapture(), nullptr);
    Input().Click(OverA_X, OverA_Y);
    RunFor(30);
    EXPECT_EQ(ADown, 1);
    EXPECT_EQ(Events, 0);
}

// Capture twice leaves one subclass; the destructor puts back what the window had
// before the first Capture; arming on another window gives the first its procedure back.
TEST_F(LikeMenuDlgTest, CaptureSubclassesOnceAndTheProcedureComesBack)
{
    const vcl::TWndMethod original = B->WindowProc;
    auto* d = new TKelLikeMenuDlg(A);
    d->Capture(nullptr); // nothing to watch: nothing happens
    EXPECT_EQ(d->DestWin(), nullptr);
    EXPECT_EQ(B->WindowProc, original);
    d->Capture(B);
    const vcl::TWndMethod hooked = B->WindowProc;
    EXPECT_NE(hooked, original);
    d->Capture(B);
    EXPECT_EQ(B->WindowProc, hooked);
    d->Free();
    EXPECT_EQ(B->WindowProc, original);

    auto* e = new TKelLikeMenuDlg(A);
    e->Capture(B);
    e->Capture(A);
    EXPECT_EQ(B->WindowProc, original);
    EXPECT_EQ(e->DestWin(), A);
    e->Free();
}

// ---- Life beside the watched window ----------------------------------------------------

// Never armed: Stop fires the event and touches no window, the timers do nothing.
TEST_F(LikeMenuDlgTest, AnUnarmedDialogTouchesNoWindow)
{
    auto* d = new TKelLikeMenuDlg(A);
    int fired = 0;
    d->SetOnMouseClickOutside([&](TObject*) { ++fired; });
    SetCapture(A->Handle());
    d->Stop();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(GetCapture(), A->Handle());
    EXPECT_FALSE(d->MouseIn());
    RunFor(500);
    EXPECT_EQ(fired, 1);
    ReleaseCapture();
    d->Free();
}

// The watched window freed first, by itself or as the dialog's owner (the way the
// search list carries its dialog): the dialog forgets it, both timers stop, nothing
// is written into the freed window and no message reaches a freed dialog. The
// sanitizer run checks the memory.
TEST_F(LikeMenuDlgTest, TheWatchedWindowFreedFirst)
{
    auto* d = Armed(A);
    MoveTo(OverA_X, OverA_Y);
    RunFor(25);
    // A press outside after the stop arms the 200 ms stop; the window dies before it.
    Input().PressAt(OverA_X, OverA_Y);
    RunFor(5);
    Input().Press(display::TMouseButton::Right);
    RunFor(5);
    ASSERT_EQ(Events, 1);
    B->Free();
    B = nullptr;
    EXPECT_EQ(d->DestWin(), nullptr);
    Input().Release(display::TMouseButton::Right).Release();
    RunFor(500);
    EXPECT_EQ(Events, 1);
    EXPECT_FALSE(d->MouseIn());
    d->Capture(A);
    d->Free();

    // Owned by the pop-up it watches, armed and holding the capture.
    B = CreateForm<TDropDownForm>(Application);
    B->SetBorderStyle(bsNone);
    B->SetBounds(500, 100, 150, 120);
    auto* own = Armed(B);
    RunFor(25);
    ASSERT_EQ(GetCapture(), B->Handle());
    B->Free();
    B = nullptr;
    RunFor(100);
    EXPECT_EQ(GetCapture(), nullptr);
    (void)own;
}

// The handler closes the pop-up and frees the dialog: the press is still handled to
// its end, and the window keeps working with its own procedure.
TEST_F(LikeMenuDlgTest, TheHandlerMayFreeTheDialog)
{
    const vcl::TWndMethod original = B->WindowProc;
    auto* d = Armed(A);
    d->SetOnMouseClickOutside([&](TObject* Sender) {
        ++Events;
        B->Close();
        static_cast<TKelLikeMenuDlg*>(Sender)->Free();
    });
    MoveTo(OverA_X, OverA_Y);
    RunFor(25);
    Input().Click(OverA_X, OverA_Y);
    RunFor(30);
    EXPECT_EQ(Events, 1);
    EXPECT_FALSE(B->Visible());
    EXPECT_EQ(B->WindowProc, original);
    ShowB();
    Input().Click(OnButton_X, OnButton_Y);
    RunFor(30);
    EXPECT_EQ(Clicks, 1);

    // The same from the delayed stop, which runs from the dialog's own timer.
    auto* e = Armed(A);
    int freed = 0;
    e->SetOnMouseClickOutside([&](TObject* Sender) {
        if (++Events < 3) return;
        ++freed;
        static_cast<TKelLikeMenuDlg*>(Sender)->Free();
    });
    MoveTo(OverA_X, OverA_Y);
    RunFor(25);
    Input().PressAt(OverA_X, OverA_Y).Wait(5).Press(display::TMouseButton::Right);
    RunFor(300);
    EXPECT_EQ(Events, 3);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(B->WindowProc, original);
    Input().Release(display::TMouseButton::Right).Release();
    RunFor(300);
    EXPECT_EQ(Events, 3);
}
