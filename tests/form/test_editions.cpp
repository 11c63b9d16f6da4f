// Where the control-gallery program's skinned form differs from the other two: each
// case runs in every edition with that edition's expected value.
#include "core/uKelSkinResManager.h"
#include "form/uKelFormBorder.h"
#include "form/uKelSkinForm.h"
#include "platform/vcl/Forms.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

constexpr TEdition AllEditions[] = {TEdition::ZumList, TEdition::KelSkinDemo, TEdition::KelSearchDemo};

class EditionTest : public testkit::TLibraryTest {
protected:
    EditionTest() : TLibraryTest(TEdition::ZumList) {}

    // A sizeable skinned form at (X, Y), 400 x 300, not shown yet.
    TForm* SkinnedForm(int X = 50, int Y = 50)
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBorderStyle(bsSizeable);
        f->SetBounds(X, Y, 400, 300);
        Skin = new TKelSkinForm(f);
        return f;
    }
    MINMAXINFO MinMax(TForm* f, POINT maxPosition, POINT maxSize)
    {
        MINMAXINFO m{};
        m.ptMaxPosition = maxPosition;
        m.ptMaxSize = maxSize;
        m.ptMaxTrackSize = {5000, 5000};
        SendMessage(f->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&m));
        return m;
    }
    TKelSkinForm* Skin = nullptr;
};

std::string Name(TEdition e)
{
    return rtl::StringToUtf8(EditionName(e));
}

// The gallery rounds the window even with an image border and takes WS_DLGFRAME off
// with WS_BORDER.
TEST_F(EditionTest, RegionAndFrameStyleOfTheNonClientRepaint)
{
    struct TCase {
        TEdition Edition;
        bool RoundWithBorder;
        bool KeepsDlgFrame;
    };
    const TCase cases[] = {
        {TEdition::ZumList, false, true},
        {TEdition::KelSkinDemo, true, false},
        {TEdition::KelSearchDemo, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Name(c.Edition));
        RestartAs(c.Edition);
        TForm* f = SkinnedForm();
        f->Show();
        RunFor(100);
        const HWND h = f->Handle();
        EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_BORDER);
        EXPECT_EQ((GetWindowLong(h, GWL_STYLE) & WS_DLGFRAME) != 0, c.KeepsDlgFrame);

        // The region only asks whether a border is set.
        Skin->SetImageBorder(new TKelFormLayerBorder(f));
        SendMessage(h, WM_NCPAINT, 0, 0);
        const HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(GetWindowRgn(h, rgn), RGN_ERROR);
        EXPECT_EQ(PtInRegion(rgn, 0, 0) == FALSE, c.RoundWithBorder);
        DeleteObject(rgn);
        Skin->SetImageBorder(nullptr);
    }
}

// The gallery places a maximised form from the first proposal that reached it (moved
// in by the frame's overhang, the work area's height on the primary monitor) and keeps
// the incoming maximum tracking size unless the constraints set one; the others use
// the work area for both. Proposals overhang the work area by 4 at the top and left,
// 8 in width and 20 in height, as a window manager's would.
TEST_F(EditionTest, MinMaxInfo)
{
    const display::TMonitor primary = display::THeadlessDesktop::DefaultMonitor();
    const display::TMonitor second{{1280, 100, 2304, 868}, {1280, 100, 2254, 868}};
    auto proposalPos = [](const rtl::TRect& w) { return POINT{w.Left - 4, w.Top - 4}; };
    auto proposalSize = [](const rtl::TRect& w) { return POINT{w.Width() + 8, w.Height() + 20}; };
    struct TCase {
        TEdition Edition;
        bool OnSecond;
        bool Kept; // the proposal decides, not the work area
    };
    const TCase cases[] = {
        {TEdition::ZumList, false, false},      {TEdition::ZumList, true, false},
        {TEdition::KelSearchDemo, false, false}, {TEdition::KelSearchDemo, true, false},
        {TEdition::KelSkinDemo, false, true},   {TEdition::KelSkinDemo, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Name(c.Edition) + (c.OnSecond ? " on the second monitor" : " on the primary monitor"));
        RestartAs(c.Edition);
        Desktop().SetMonitors({primary, second});
        const rtl::TRect w = c.OnSecond ? second.Work : primary.Work;
        TForm* f = c.OnSecond ? SkinnedForm(1400, 200) : SkinnedForm();
        f->Show();
        RunFor(100);
        // The gallery: moved in by 4, 8 narrower, and 12 taller than the work area
        // except on the primary monitor, where it takes the work area's height.
        const POINT size = c.Kept ? POINT{w.Width(), c.OnSecond ? w.Height() + 12 : w.Height()}
                                  : POINT{w.Width(), w.Height()};
        const POINT track = c.Kept ? POINT{5000, 5000} : POINT{w.Width(), w.Height()};
        MINMAXINFO m = MinMax(f, proposalPos(w), proposalSize(w));
        EXPECT_EQ(m.ptMaxPosition, (POINT{w.Left, w.Top}));
        EXPECT_EQ(m.ptMaxSize, size);
        EXPECT_EQ(m.ptMaxTrackSize, track);
        EXPECT_EQ(m.ptMinTrackSize, (POINT{120, 33}));
        // A later proposal changes nothing in the gallery: the first one is kept.
        m = MinMax(f, {w.Left - 10, w.Top - 10}, {2000, 2000});
        EXPECT_EQ(m.ptMaxPosition, (POINT{w.Left, w.Top}));
        EXPECT_EQ(m.ptMaxSize, size);
        f->Constraints()->SetMaxWidth(600);
        EXPECT_EQ(MinMax(f, proposalPos(w), proposalSize(w)).ptMaxTrackSize, (POINT{600, track.Y}));
        f->Constraints()->SetMaxWidth(0);

        // Maximised, the form stays on its monitor, where the answer puts it.
        SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        RunFor(50);
        RECT r;
        GetWindowRect(f->Handle(), &r);
        EXPECT_EQ(r, rtl::Bounds(w.Left, w.Top, size.X, size.Y));
    }

    // A gallery form maximised by the window system's own proposal covers the work area
    // of its monitor, wherever that monitor lies.
    for (const bool onSecond : {false, true}) {
        RestartAs(TEdition::KelSkinDemo);
        Desktop().SetMonitors({primary, second});
        TForm* f = onSecond ? SkinnedForm(1400, 200) : SkinnedForm();
        f->Show();
        RunFor(100);
        SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        RunFor(50);
        RECT r;
        GetWindowRect(f->Handle(), &r);
        EXPECT_EQ(r, onSecond ? second.Work : primary.Work);
    }

    // A gallery form that moves to a monitor of the other kind takes the proposal anew.
    RestartAs(TEdition::KelSkinDemo);
    Desktop().SetMonitors({primary, second});
    {
        TForm* f = SkinnedForm();
        f->Show();
        RunFor(100);
        EXPECT_EQ(MinMax(f, {-4, -4}, {1296, 816}).ptMaxSize, (POINT{1288, primary.Work.Height()}));
        f->SetBounds(1400, 200, 400, 300);
        const rtl::TRect w = second.Work;
        const MINMAXINFO m = MinMax(f, {w.Left - 2, w.Top - 2}, {w.Width() + 4, w.Height() + 4});
        EXPECT_EQ(m.ptMaxPosition, (POINT{w.Left, w.Top}));
        EXPECT_EQ(m.ptMaxSize, (POINT{w.Width(), w.Height()}));
    }

    // A gallery form created maximised takes the work area less one row until its
    // first show.
    RestartAs(TEdition::KelSkinDemo);
    auto* f = CreateForm<TForm>(Application);
    f->SetWindowState(wsMaximized);
    f->HandleNeeded();
    Skin = new TKelSkinForm(f);
    const rtl::TRect w1 = primary.Work;
    const MINMAXINFO m = MinMax(f, {-4, -4}, {1296, 816});
    EXPECT_EQ(m.ptMaxPosition, (POINT{w1.Left, w1.Top}));
    EXPECT_EQ(m.ptMaxSize, (POINT{w1.Width(), w1.Height() - 1}));
}

// The gallery brings a form saved at alpha 0 back at 255, restores on every SC_RESTORE
// and gives the focus on every restore, but only to a form that can take it.
TEST_F(EditionTest, MinimiseAndRestore)
{
    struct TCase {
        TEdition Edition;
        int AlphaAfterRestore;
        bool FocusOnEveryRestore;
    };
    const TCase cases[] = {
        {TEdition::ZumList, 0, false},
        {TEdition::KelSkinDemo, 255, true},
        {TEdition::KelSearchDemo, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Name(c.Edition));
        RestartAs(c.Edition);
        auto* other = CreateForm<TForm>(Application);
        other->SetBounds(600, 400, 200, 100);
        other->Show();
        TForm* f = SkinnedForm();
        f->SetAlphaBlend(true);
        f->SetAlphaBlendValue(0);
        f->Show();
        RunFor(100);
        SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        RunFor(50);
        EXPECT_EQ(Skin->FormState(), 0x100u);
        SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        RunFor(50);
        EXPECT_EQ(Skin->FormState(), 0x200u);
        EXPECT_EQ(f->AlphaBlendValue(), c.AlphaAfterRestore);
        EXPECT_EQ(GetFocus(), f->Handle());

        // A restore that finds the form restored.
        SetFocus(other->Handle());
        Skin->Restoring();
        EXPECT_EQ(GetFocus() == f->Handle(), c.FocusOnEveryRestore);

        // A form that cannot take the focus does not get it.
        SetFocus(other->Handle());
        f->SetEnabled(false);
        Skin->Restoring();
        EXPECT_EQ(GetFocus(), other->Handle());
        f->SetEnabled(true);
    }
}

// SC_RESTORE of a form the library never minimised: the gallery runs its restore
// (which marks the form restored by the library), the others only bring the frame back.
TEST_F(EditionTest, RestoreCommandOfAMaximisedForm)
{
    for (const TEdition e : AllEditions) {
        SCOPED_TRACE(Name(e));
        RestartAs(e);
        TForm* f = SkinnedForm();
        f->Show();
        RunFor(100);
        SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        EXPECT_EQ(Skin->FramWidth(), 0);
        SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        RunFor(50);
        EXPECT_EQ(Skin->FramWidth(), 2);
        EXPECT_EQ(Skin->FormState(), e == TEdition::KelSkinDemo ? 0x200u : 0u);
    }
}

// The gallery's gradient strip is as wide as the form's monitor (plus 10), and the
// client paint makes it again once the form stands on a wider monitor; the others
// size it by the screen.
TEST_F(EditionTest, GradientStripFollowsTheFormsMonitorInTheGallery)
{
    const display::TMonitor primary = display::THeadlessDesktop::DefaultMonitor();
    const display::TMonitor second{{1280, 100, 2304, 868}, {1280, 100, 2254, 868}};
    const int screenW = primary.Monitor.Width(), secondW = second.Monitor.Width();
    struct TCase {
        TEdition Edition;
        int OnSecond, BackOnPrimary;
    };
    const TCase cases[] = {
        {TEdition::ZumList, screenW + 10, screenW + 10},
        {TEdition::KelSkinDemo, secondW + 10, screenW + 10},
        {TEdition::KelSearchDemo, screenW + 10, screenW + 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Name(c.Edition));
        RestartAs(c.Edition);
        Desktop().SetMonitors({primary, second});
        TForm* f = SkinnedForm(1400, 200);
        f->Show();
        RunFor(100);
        EXPECT_EQ(Skin->GradientStrip()->Width(), c.OnSecond);
        f->SetBounds(50, 50, 400, 300);
        f->Invalidate();
        RunFor(100);
        EXPECT_EQ(Skin->GradientStrip()->Width(), c.BackOnPrimary);
    }
}

} // namespace

// The border's default picture is in every edition's built-in list and frames the form:
// the soft shadow shows around it, in the gallery's inflated variant as in the others.
TEST_F(EditionTest, TheBordersDefaultPictureFramesTheFormInEveryEdition)
{
    for (TEdition e : AllEditions) {
        SCOPED_TRACE(Name(e));
        RestartAs(e);
        EXPECT_NE(KelSkinResManager()->GetImageByName(u"KelSkinSlider_Aio_light_bkg"), nullptr);
        TForm* f = SkinnedForm(100, 100);
        auto* border = new TKelFormLayerBorder(f);
        Skin->SetImageBorder(border);
        f->Show();
        RunFor(300);
        const gr32::TBitmap32 screen = Screen();
        const uint32_t desktop = screen.Pixel(5, 5) & 0xFFFFFF;
        int shadow = 0;
        for (int y = 80; y < 420; ++y)
            for (int x = 80; x < 520; ++x) {
                const bool onForm = x >= 100 && x < 500 && y >= 100 && y < 400;
                if (!onForm && !testkit::PixelIs(screen, x, y, desktop, 2)) ++shadow;
            }
        EXPECT_GT(shadow, 1000);
        f->Free();
    }
}
