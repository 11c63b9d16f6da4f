// The skinned form through its window's life: the hidden first show and the reveal,
// the frame repaint after a burst of resizes, the tracking sizes and the maximised
// size on the form's monitor, minimising and restoring (by command and through the
// application window), forms released while minimising, the parent background of a
// skinned form, and a scripted session that ends where it started.
#include "core/uKelParentBackground.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "platform/vcl/Forms.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

class ShowingTest : public testkit::TLibraryTest {
protected:
    ShowingTest() : TLibraryTest(vcl::TEdition::ZumList) {}

    // A skinned form at (50, 50), 400 x 300, not shown yet.
    TForm* SkinnedForm(TForm* f = nullptr)
    {
        if (!f) f = CreateForm<TForm>(Application);
        f->SetBorderStyle(bsSizeable);
        f->SetBounds(50, 50, 400, 300);
        Skin = new TKelSkinForm(f);
        return f;
    }
    MINMAXINFO MinMax(TForm* f)
    {
        MINMAXINFO m{};
        m.ptMaxTrackSize = {5000, 5000};
        SendMessage(f->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&m));
        return m;
    }
    uint32_t DesktopRgb() { return Desktop().DesktopColor() & 0xFFFFFF; }
    // The edition's application with a main form at (600, 400), 150 x 100, and a skinned
    // form shown at the user's alpha 200: the main form itself when skinTheMain, else
    // a second form at (50, 50).
    TForm* ShownAtAlpha200(vcl::TEdition edition, bool skinTheMain = false)
    {
        RestartAs(edition);
        TForm* main = nullptr;
        Application->CreateForm(main);
        main->SetBounds(600, 400, 150, 100);
        main->Show();
        TForm* f = SkinnedForm(skinTheMain ? main : nullptr);
        f->SetAlphaBlend(true);
        f->SetAlphaBlendValue(200);
        f->Show();
        RunFor(100);
        return f;
    }
    // The presses a click at (250, 200) brings h.
    size_t PressesOfAClickAt250x200(HWND h)
    {
        Log.Clear();
        Log.Attach(h);
        Input().Click(250, 200);
        RunFor(50);
        return Log.Count(WM_LBUTTONDOWN, h) + Log.Count(WM_NCLBUTTONDOWN, h);
    }
    TKelSkinForm* Skin = nullptr;
    // Outlives the windows, which the shut-down destroys.
    testkit::TMessageLog Log;
};

TEST_F(ShowingTest, TheFirstShowIsTransparentUntilTheRevealThirtyMillisecondsLater)
{
    TForm* f = SkinnedForm();
    f->SetAlphaBlend(true);
    f->SetAlphaBlendValue(200);
    f->Show();
    EXPECT_TRUE(f->AlphaBlend());
    EXPECT_EQ(f->AlphaBlendValue(), 0);
    RunFor(29);
    EXPECT_EQ(f->AlphaBlendValue(), 0);
    EXPECT_PIXEL(Screen(), 250, 60, DesktopRgb(), 0);     // nothing of the window yet
    RunFor(1);
    EXPECT_TRUE(f->AlphaBlend());
    EXPECT_EQ(f->AlphaBlendValue(), 200);
    EXPECT_FALSE(testkit::PixelIs(Screen(), 250, 60, DesktopRgb(), 0));

    // A second show is not hidden again; the user's settings stay.
    f->Hide();
    RunFor(50);
    f->Show();
    EXPECT_EQ(f->AlphaBlendValue(), 200);
    RunFor(50);
    EXPECT_EQ(f->AlphaBlendValue(), 200);
    EXPECT_TRUE(f->AlphaBlend());
}

TEST_F(ShowingTest, AFormWithoutAlphaSettingsGetsThemBackAfterTheReveal)
{
    TForm* f = SkinnedForm();
    f->Show();
    RunFor(30);
    EXPECT_FALSE(f->AlphaBlend());
    EXPECT_EQ(f->AlphaBlendValue(), 255);
    EXPECT_FALSE(GetWindowLong(f->Handle(), GWL_STYLE) & WS_SYSMENU);
}

TEST_F(ShowingTest, ABurstOfResizesGivesOneFrameRepaintFiftyMillisecondsAfterTheLast)
{
    TForm* f = SkinnedForm();
    f->Show();
    RunFor(200);
    testkit::TMessageLog& log = Log;
    log.Attach(f->Handle());
    for (int i = 0; i < 3; ++i) {
        SendMessage(f->Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(392 - i, 265));
        if (i < 2) RunFor(20);
    }
    RunFor(49);
    EXPECT_EQ(log.Count(WM_NCPAINT), 0u);
    RunFor(1);
    EXPECT_EQ(log.Count(WM_NCPAINT), 1u);
    RunFor(200);
    EXPECT_EQ(log.Count(WM_NCPAINT), 1u);
}

TEST_F(ShowingTest, TrackingSizesFollowTheFrameTheConstraintsAndTheWorkArea)
{
    TForm* f = SkinnedForm();
    const RECT work = display::THeadlessDesktop::DefaultMonitor().Work;
    // Before the first show the maximum height stays one pixel short of the work area.
    EXPECT_EQ(MinMax(f).ptMaxTrackSize.Y, work.Height() - 1);
    f->Show();
    RunFor(50);

    struct Case {
        bool Flat;
        int MinH, MaxH, MaxW;
        int ExpMinH, ExpMinW, ExpMaxW, ExpMaxH;
    };
    const Case cases[] = {
        {true, 0, 0, 0, 57, 120, work.Width(), work.Height()},
        {false, 0, 0, 0, 33, 120, work.Width(), work.Height()},
        {false, 100, 400, 0, 100, 120, work.Width(), 400},
        {false, 0, 0, 600, 33, 120, 600, work.Height()},
    };
    for (const auto& c : cases) {
        Skin->SetFlatFrame(c.Flat);
        f->Constraints()->SetMinHeight(c.MinH);
        f->Constraints()->SetMaxHeight(c.MaxH);
        f->Constraints()->SetMaxWidth(c.MaxW);
        const MINMAXINFO m = MinMax(f);
        EXPECT_EQ(m.ptMinTrackSize.Y, c.ExpMinH) << c.Flat << c.MinH;
        EXPECT_EQ(m.ptMinTrackSize.X, c.ExpMinW);
        EXPECT_EQ(m.ptMaxTrackSize.X, c.ExpMaxW);
        EXPECT_EQ(m.ptMaxTrackSize.Y, c.ExpMaxH);
        EXPECT_EQ(m.ptMaxPosition, (POINT{work.Left, work.Top}));
    }
    f->Constraints()->SetMinHeight(0);
    f->Constraints()->SetMaxHeight(0);
    f->Constraints()->SetMaxWidth(0);

    // Sizing by hand cannot go below the minimum.
    SetWindowPos(f->Handle(), nullptr, 0, 0, 50, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(f->Handle(), &r);
    EXPECT_EQ(r.Width(), 120);
    EXPECT_EQ(r.Height(), 33);
}

TEST_F(ShowingTest, MaximiseFillsTheWorkAreaOfTheFormsMonitor)
{
    const auto primary = display::THeadlessDesktop::DefaultMonitor();
    const display::TMonitor second{{1280, 100, 2304, 868}, {1280, 100, 2254, 868}};
    Desktop().SetMonitors({primary, second});
    TForm* f = SkinnedForm();
    f->SetBounds(1400, 200, 400, 300);
    f->Show();
    RunFor(50);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    RECT r;
    GetWindowRect(f->Handle(), &r);
    EXPECT_EQ(r, second.Work);
    EXPECT_EQ(Skin->FramWidth(), 0);
}

TEST_F(ShowingTest, MinimiseAndRestoreKeepTheStateBitsAndTheUsersAlpha)
{
    TForm* f = SkinnedForm();
    f->SetAlphaBlend(true);
    f->SetAlphaBlendValue(180);
    f->Show();
    RunFor(100);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    RunFor(50);
    EXPECT_EQ(Skin->FormState(), 0x100u);
    EXPECT_EQ(f->AlphaBlendValue(), 0);
    // A second minimise keeps what the first saved.
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(Skin->FormState(), 0x100u);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(50);
    EXPECT_EQ(Skin->FormState(), 0x200u);
    EXPECT_TRUE(f->AlphaBlend());
    EXPECT_EQ(f->AlphaBlendValue(), 180);
    EXPECT_FALSE(IsIconic(f->Handle()));
    EXPECT_EQ(GetFocus(), f->Handle());
}

TEST_F(ShowingTest, AFormMinimisedDuringItsFirstShowComesBackVisible)
{
    TForm* f = SkinnedForm();
    f->Show();
    RunFor(10);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    RunFor(100);     // the reveal passes while minimised
    EXPECT_EQ(f->AlphaBlendValue(), 0);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(50);
    EXPECT_FALSE(f->AlphaBlend());
    EXPECT_EQ(f->AlphaBlendValue(), 255);
    EXPECT_FALSE(testkit::PixelIs(Screen(), 250, 60, DesktopRgb(), 0));
}

// The main form's minimise goes to the application window, which hides its forms with
// SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE; its restore
// brings back every form the library hid, whichever skinned form hooked the
// application window last (each hook sees the restore), and leaves a hidden form
// alone. A form left at alpha 0 would show and let every click through.
TEST_F(ShowingTest, TheApplicationsMinimiseRoadHidesAndRestoresEveryShownForm)
{
    enum class TOther { None, Shown, Hidden };
    for (const TOther other : {TOther::None, TOther::Shown, TOther::Hidden}) {
        SCOPED_TRACE(static_cast<int>(other));
        RestartAs(vcl::TEdition::ZumList);
        TForm* main = nullptr;
        Application->CreateForm(main);
        ASSERT_EQ(Application->MainForm(), main);
        SkinnedForm(main);
        TKelSkinForm* mainSkin = Skin;
        main->SetAlphaBlend(true);
        main->SetAlphaBlendValue(220);
        main->Show();
        TForm* second = nullptr;
        if (other != TOther::None) {
            second = SkinnedForm();          // hooks the application window after the main form
            second->SetBounds(500, 100, 200, 150);
            if (other == TOther::Shown) second->Show();
            else second->HandleNeeded();
        }
        RunFor(100);
        const HWND h = main->Handle();

        SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        RunFor(50);
        EXPECT_TRUE(main->Visible());
        EXPECT_FALSE(IsWindowVisible(h));
        EXPECT_EQ(mainSkin->FormState(), 0x100u);
        EXPECT_EQ(main->AlphaBlendValue(), 0);

        SendMessage(Application->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        RunFor(50);
        EXPECT_TRUE(IsWindowVisible(h));
        EXPECT_EQ(mainSkin->FormState(), 0x200u);
        EXPECT_TRUE(main->AlphaBlend());
        EXPECT_EQ(main->AlphaBlendValue(), 220);
        EXPECT_EQ(GetActiveWindow(), h);
        if (other == TOther::Shown) {
            EXPECT_TRUE(IsWindowVisible(second->Handle()));
            EXPECT_EQ(second->AlphaBlendValue(), 255);
            EXPECT_EQ(Skin->FormState(), 0x200u);
        }
        if (other == TOther::Hidden) {
            EXPECT_FALSE(IsWindowVisible(second->Handle()));
        }
        // A click on the main form reaches it.
        EXPECT_EQ(PressesOfAClickAt250x200(h), 1u);
    }
}

// A restore posted right behind the minimise (a task bar's, a window manager's) runs
// among the messages the minimise lets run before it hides the form. The form is never
// left showing at alpha 0 (shown, every click would go through it): it shows at the
// user's alpha, or, when the minimise had the last word, it is an icon with the
// application and the next restore brings it back. A click then reaches it.
TEST_F(ShowingTest, ARestoreRightBehindTheMinimiseNeverLeavesTheFormShowingAtAlphaZero)
{
    for (const bool mainForm : {false, true}) {
        SCOPED_TRACE(mainForm ? "the application's minimise" : "its own minimise");
        TForm* f = ShownAtAlpha200(vcl::TEdition::ZumList, mainForm);
        const HWND h = f->Handle();
        const HWND restorer = mainForm ? Application->Handle() : h;
        PostMessage(restorer, WM_SYSCOMMAND, SC_RESTORE, 0);
        SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        RunFor(50);
        if (!IsWindowVisible(h) || IsIconic(h)) {
            EXPECT_TRUE(IsIconic(restorer));
            SendMessage(restorer, WM_SYSCOMMAND, SC_RESTORE, 0);
            RunFor(50);
        }
        EXPECT_TRUE(IsWindowVisible(h));
        EXPECT_FALSE(IsIconic(h));
        RECT r{};
        GetWindowRect(h, &r);
        EXPECT_EQ(rtl::TRect(r), rtl::TRect(50, 50, 450, 350));
        EXPECT_EQ(f->AlphaBlendValue(), 200);
        EXPECT_EQ(PressesOfAClickAt250x200(h), 1u);
    }
}

// The gallery's form, an icon of its own, is restored among the messages the
// application's minimise lets run (its restore posted before): the restore stands, and
// the minimise does not then put the form that shows again to alpha 0.
TEST_F(ShowingTest, AnIconRestoredInsideTheApplicationsMinimiseIsNotLeftAtAlphaZero)
{
    TForm* f = ShownAtAlpha200(vcl::TEdition::KelSkinDemo);
    const HWND h = f->Handle();
    SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    RunFor(50);
    ASSERT_TRUE(IsIconic(h));
    PostMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    SendMessage(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    RunFor(50);
    ASSERT_TRUE(IsWindowVisible(h) && !IsIconic(h)) << "the restore did not stand";
    EXPECT_EQ(f->AlphaBlendValue(), 200);
    EXPECT_EQ(PressesOfAClickAt250x200(h), 1u);
}

// A form minimised and then maximised straight from its icon (a task bar's maximise):
// it shows maximised at the user's alpha, and a click reaches it.
TEST_F(ShowingTest, AFormMaximisedFromItsIconShowsAtItsAlpha)
{
    for (const vcl::TEdition edition : {vcl::TEdition::ZumList, vcl::TEdition::KelSkinDemo}) {
        SCOPED_TRACE(edition == vcl::TEdition::ZumList ? "ZumList" : "KelSkinDemo");
        TForm* f = ShownAtAlpha200(edition);
        const HWND h = f->Handle();
        SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        RunFor(50);
        ASSERT_TRUE(IsIconic(h));
        SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        RunFor(50);
        ASSERT_TRUE(IsZoomed(h) && IsWindowVisible(h));
        EXPECT_EQ(f->AlphaBlendValue(), 200);
        EXPECT_EQ(PressesOfAClickAt250x200(h), 1u);
    }
}

TEST_F(ShowingTest, AFormReleasedWhileMinimisingOrRestoringTakesItsSkinAlong)
{
    for (const bool restore : {false, true}) {
        TForm* f = SkinnedForm();
        f->Show();
        RunFor(100);
        if (restore) {
            SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            RunFor(50);
        }
        const HWND h = f->Handle();
        f->Release();     // posted: it runs inside the skin's message pump
        SendMessage(h, WM_SYSCOMMAND, restore ? SC_RESTORE : SC_MINIMIZE, 0);
        RunFor(100);
        EXPECT_FALSE(IsWindow(h)) << restore;
        EXPECT_EQ(KelFormSkinHelper()->Count(), 0) << restore;
    }
}

TEST_F(ShowingTest, ASkinnedFormGivesItsBackgroundAtTheFrameAndCaptionOffsets)
{
    TForm* f = SkinnedForm();
    f->Show();
    RunFor(50);
    auto* ctl = new TCustomControl(f);
    ctl->SetBounds(10, 20, 40, 30);
    ctl->SetParent(f);
    for (const TKelSkinStyle style : {ssColor, ssPicture}) {
        Skin->SetStyle(style);
        Skin->RefreshSkin();
        RunFor(50);     // the client paint makes the background
        const TKelParentBackground bg = FindParentBackground(f);
        ASSERT_EQ(bg.Picture, Skin->BackgroundPicture());
        ASSERT_NE(bg.Picture, nullptr);
        const rtl::TPoint from = style == ssColor ? rtl::TPoint{12, 20} : rtl::TPoint{12, 47};
        EXPECT_EQ(bg.Offset.X + 10, from.X);
        EXPECT_EQ(bg.Offset.Y + 20, from.Y);
        ASSERT_FALSE(bg.Picture->Empty());
        gr32::TBitmap32 buf;
        buf.SetSize(40, 30);
        DrawParentBackground(ctl, buf, ctl->BoundsRect());
        EXPECT_EQ(buf.Pixel(0, 0), bg.Picture->Pixel(from.X, from.Y)) << style;
        EXPECT_EQ(buf.Pixel(39, 29), bg.Picture->Pixel(from.X + 39, from.Y + 29)) << style;
    }
}

TEST_F(ShowingTest, MinimizeToTaskbarGivesASecondFormItsOwnButton)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    TForm* f = SkinnedForm();
    Skin->Options()->SetMinimizeToTaskbar(true);
    f->Show();
    RunFor(50);
    EXPECT_TRUE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(f->ParentWindow(), nullptr);

    // The main form itself is left as it is.
    auto* mainSkin = new TKelSkinForm(main);
    mainSkin->Options()->SetMinimizeToTaskbar(true);
    main->Hide();
    main->Show();
    RunFor(50);
    EXPECT_FALSE(GetWindowLong(main->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

TEST_F(ShowingTest, AFormCreatedMaximisedShowsWithoutFrameUntilRestored)
{
    for (const bool windowFirst : {false, true}) {
        SCOPED_TRACE(windowFirst ? "window made first" : "state set before the window");
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(50, 50, 400, 300);
        if (windowFirst) f->HandleNeeded();
        f->SetWindowState(wsMaximized);
        Skin = new TKelSkinForm(f);
        f->Show();
        RunFor(50);
        EXPECT_EQ(f->WindowState(), wsMaximized);
        RECT r;
        GetWindowRect(f->Handle(), &r);
        EXPECT_EQ(r, display::THeadlessDesktop::DefaultMonitor().Work);
        EXPECT_EQ(Skin->FramWidth(), 0);
        EXPECT_EQ(Skin->RealFrameWidth(), 2);
        SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        RunFor(50);
        EXPECT_EQ(f->WindowState(), wsNormal);
        EXPECT_EQ(Skin->FramWidth(), 2);
        // Showing again does not take the frame a second time.
        f->Hide();
        f->Show();
        RunFor(50);
        EXPECT_EQ(Skin->FramWidth(), 2);
        f->Free();
    }
}

TEST_F(ShowingTest, AScriptedSessionEndsWhereItStarted)
{
    TForm* f = SkinnedForm();
    f->SetAlphaBlend(true);
    f->SetAlphaBlendValue(230);
    f->Show();
    RunFor(30);
    const HWND h = f->Handle();
    const uint32_t captionRgb = Screen().Pixel(250, 60) & 0xFFFFFF;
    ASSERT_NE(captionRgb, DesktopRgb());

    // Drag by the caption 100 px right, then back.
    Input().PressAt(250, 60).Wait(20).MoveTo(300, 60).Wait(20).MoveTo(350, 60).Wait(20).ReleaseAt(350, 60);
    RunFor(200);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{150, 50, 550, 350}));
    EXPECT_PIXEL(Screen(), 350, 60, captionRgb, 0);
    Input().PressAt(350, 60).Wait(20).MoveTo(300, 60).Wait(20).MoveTo(250, 60).Wait(20).ReleaseAt(250, 60);
    RunFor(200);
    // Resize by the bottom-right corner and back.
    Input().PressAt(448, 348).Wait(20).MoveTo(498, 398).Wait(20).ReleaseAt(498, 398);
    RunFor(200);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{50, 50, 500, 400}));
    Input().PressAt(498, 398).Wait(20).MoveTo(448, 348).Wait(20).ReleaseAt(448, 348);
    RunFor(200);

    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    EXPECT_EQ(Skin->FramWidth(), 0);
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(100);
    SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    RunFor(100);
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(100);

    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{50, 50, 450, 350}));
    EXPECT_EQ(Skin->FramWidth(), 2);
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(f->AlphaBlend());
    EXPECT_EQ(f->AlphaBlendValue(), 230);
    EXPECT_PIXEL(Screen(), 250, 60, captionRgb, 0);
}

// Every frame the desktop shows through a session: before the reveal the form is not
// seen at all, and afterwards its caption band and frame ring never show the system's
// own frame colours, which would be a flash of the unskinned frame.
TEST_F(ShowingTest, NoCapturedFrameShowsTheUnskinnedFrame)
{
    TForm* f = SkinnedForm();
    const uint32_t systemFrame[] = {
        GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTION),
        GetSysColor(COLOR_ACTIVEBORDER), GetSysColor(COLOR_INACTIVEBORDER)};
    int frames = 0;
    auto expectSkinned = [&](const char* step) {
        const HWND h = f->Handle();
        if (!IsWindowVisible(h) || IsIconic(h)) return;
        RECT r;
        GetWindowRect(h, &r);
        const gr32::TBitmap32 screen = Screen();
        auto isSystemColour = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= screen.Width() || y >= screen.Height()) return false;
            const uint32_t rgb = screen.Pixel(x, y) & 0xFFFFFF;
            for (uint32_t c : systemFrame)
                if (rgb == (gr32::Color32(c) & 0xFFFFFF)) return true;
            return false;
        };
        int found = 0;
        for (int y = r.Top; y < r.Top + Skin->TitleHeight(); ++y)
            for (int x = r.Left; x < r.Right - 100; ++x) found += isSystemColour(x, y);
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x : {r.Left, r.Left + 1, r.Right - 2, r.Right - 1}) found += isSystemColour(x, y);
        for (int x = r.Left; x < r.Right; ++x)
            for (int y : {r.Bottom - 2, r.Bottom - 1}) found += isSystemColour(x, y);
        EXPECT_EQ(found, 0) << step << ", frame " << frames;
        ++frames;
    };
    auto runWatching = [&](uint64_t ms, const char* step) {
        for (uint64_t t = 0; t < ms; t += 5) {
            RunFor(5);
            expectSkinned(step);
        }
    };

    f->Show();
    for (int t = 0; t < 25; t += 5) {
        EXPECT_PIXEL(Screen(), 250, 60, DesktopRgb(), 0) << "before the reveal, at " << t << " ms";
        RunFor(5);
    }
    runWatching(50, "reveal");
    const HWND h = f->Handle();
    Input().PressAt(250, 60).Wait(20).MoveTo(300, 60).Wait(20).MoveTo(350, 60).Wait(20).ReleaseAt(350, 60);
    runWatching(150, "drag");
    Input().PressAt(498, 348).Wait(20).MoveTo(548, 398).Wait(20).ReleaseAt(548, 398);
    runWatching(150, "resize");
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    runWatching(100, "maximise");
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    runWatching(100, "restore");
    SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    runWatching(100, "minimise");
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    runWatching(100, "restore from minimised");
    EXPECT_GT(frames, 100);
}

} // namespace
