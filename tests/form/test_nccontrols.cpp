// Caption controls on a skinned form: position and hover rectangle, registration with
// the form, polling, removal and destruction, caption buttons with groups and cursors,
// and the system buttons drawn from their strips and sending their commands.
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCCtrlBase.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

#include <filesystem>

using namespace kelskin;
using namespace vcl;
using namespace win;
namespace fs = std::filesystem;

namespace {

constexpr int FormX = 50, FormY = 50, FormW = 400;

class NCControlsTest : public testkit::TLibraryTest {
protected:
    NCControlsTest() : TLibraryTest(vcl::TEdition::ZumList) {}

    void SetUp() override
    {
        TLibraryTest::SetUp();
        Dir = fs::path(testing::TempDir()) /
              ("kelskin_ncctrl_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        TLibraryTest::TearDown();
        NCCtrlCursorSet = false;
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    // A form at (50, 50), 400 x 300, optionally skinned; shown and settled.
    TForm* ShownForm(bool skinned = true)
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBorderStyle(bsSizeable);
        f->SetBounds(FormX, FormY, FormW, 300);
        if (skinned) Skin = new TKelSkinForm(f);
        f->Show();
        RunFor(100);
        return f;
    }
    // A strip of `frames` opaque frames of w x h, frame i filled with colours[i]
    // ($RRGGBB), written as a picture file; its path names it.
    rtl::String Strip(const char* name, int w, int h, std::vector<uint32_t> colours)
    {
        gr32::TBitmap32 p(w * int(colours.size()), h);
        for (int i = 0; i < int(colours.size()); ++i)
            p.FillRect(i * w, 0, i * w + w, h, 0xFF000000u | colours[i]);
        TBitmap bmp;
        bmp.Assign(p, pf24bit);
        const fs::path file = Dir / (std::string(name) + ".bmp");
        bmp.SaveToFile(rtl::Utf8ToString(file.string()));
        return rtl::Utf8ToString(file.string());
    }
    static int ListIndex(TKelSkinForm* skin, TKelSkinNCCtrlBase* c) { return skin->NCCtrlList()->IndexOf(c); }
    void MoveTo(int wx, int wy) // window coordinates of the form
    {
        Input().MoveTo(FormX + wx, FormY + wy);
        RunFor(30);
    }

    TKelSkinForm* Skin = nullptr;
    fs::path Dir;
    testkit::TMessageLog Log; // outlives the windows it watches
};

// Records the virtual operations the polling calls, in order.
class TRecordingCtrl : public TKelSkinNCCtrlBase {
public:
    using TKelSkinNCCtrlBase::TKelSkinNCCtrlBase;
    void MouseEnter() override
    {
        Log.push_back("enter");
        TKelSkinNCCtrlBase::MouseEnter();
    }
    void MouseLeave() override
    {
        Log.push_back("leave");
        TKelSkinNCCtrlBase::MouseLeave();
    }
    void MouseMove() override { Log.push_back("move"); }
    std::vector<std::string> Log;
};

} // namespace

// ---- Position and hover rectangle ---------------------------------------------------------

TEST_F(NCControlsTest, PositionAlignmentAndHoverRectangle)
{
    auto* f = CreateForm<TForm>(Application);
    f->SetBounds(0, 0, 300, 200);
    auto* c = new TKelSkinNCCtrlBase(f);
    c->Pos()->SetXValue(40);
    c->Pos()->SetAlign(caRight);
    EXPECT_EQ(c->Pos()->GetX(), 260);
    c->Pos()->SetAlign(caLeft);
    c->Pos()->SetXValue(5);
    c->Pos()->SetYValue(5);
    EXPECT_EQ(c->ClientRect(), (rtl::TRect{5, 5, 30, 30}));
    c->SetClientRectOffset({0, 30});
    EXPECT_EQ(c->ClientRect(), (rtl::TRect{5, 35, 30, 60}));

    // Changed fires only for a different Align/XValue/YValue and never while locked.
    int changed = 0;
    c->Pos()->OnChanged = [&](TObject*) { ++changed; };
    c->Pos()->SetXValue(5);
    c->Pos()->SetYValue(6);
    c->Pos()->Lock();
    c->Pos()->SetAlign(caRight);
    c->Pos()->UnLock();
    c->Pos()->SetWidth(3);
    EXPECT_EQ(changed, 1);
}

TEST_F(NCControlsTest, HoverEdgesFollowTheCursorByPolling)
{
    TForm* f = ShownForm();
    auto* c = new TKelSkinNCCtrlBase(f);
    c->Pos()->SetXValue(5);
    c->Pos()->SetYValue(5);
    struct Case {
        int X, Y;
        bool Inside;
    };
    for (const Case& k : {Case{29, 29, true}, Case{30, 29, false}, Case{5, 5, true}, Case{29, 30, false},
                          Case{4, 10, false}, Case{10, 10, true}}) {
        MoveTo(k.X, k.Y);
        EXPECT_EQ(c->CursorEnter(), k.Inside) << k.X << "," << k.Y;
    }
    // A window over the caption: the control is left at the next tick.
    testkit::CreateTestWindow(testkit::TWindowSpec().Bounds({FormX, FormY, FormX + 60, FormY + 60}));
    RunFor(20);
    EXPECT_FALSE(c->CursorEnter());
}

TEST_F(NCControlsTest, PollingCallsMoveBeforeEnterOnTheFirstTickInside)
{
    TForm* f = ShownForm();
    auto* c = new TRecordingCtrl(f);
    c->Pos()->SetXValue(100);
    c->Pos()->SetYValue(2);
    MoveTo(10, 10);
    EXPECT_TRUE(c->Log.empty());
    Input().MoveTo(FormX + 110, FormY + 10);
    RunFor(10);
    EXPECT_EQ(c->Log, (std::vector<std::string>{"move", "enter"}));
    RunFor(10);
    EXPECT_EQ(c->Log.back(), "move");
    c->Log.clear();
    Input().MoveTo(FormX + 10, FormY + 10);
    RunFor(10);
    EXPECT_EQ(c->Log, (std::vector<std::string>{"leave"}));
    c->Log.clear();
    RunFor(50);
    EXPECT_TRUE(c->Log.empty());
}

TEST_F(NCControlsTest, MaximisedShiftMovesByOnePixelAndRestoringBringsItBack)
{
    TForm* f = ShownForm();
    auto* l = new TKelSkinNCCtrlBase(f);
    l->Pos()->SetXValue(10);
    l->Pos()->SetYValue(5);
    auto* r = new TKelSkinNCCtrlBase(f);
    r->Pos()->SetAlign(caRight);
    r->Pos()->SetXValue(40);
    RunFor(30);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    ASSERT_EQ(f->WindowState(), wsMaximized);
    EXPECT_EQ(l->Pos()->GetX(), 9);
    EXPECT_EQ(l->Pos()->GetY(), 4);
    EXPECT_EQ(r->Pos()->GetX(), f->Width() - 39);
    // A change while maximised keeps the other coordinate's remembered value.
    l->Pos()->SetXValue(20);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(100);
    ASSERT_EQ(f->WindowState(), wsNormal);
    EXPECT_EQ(l->Pos()->GetX(), 20);
    EXPECT_EQ(l->Pos()->GetY(), 5);
    EXPECT_EQ(r->Pos()->GetX(), f->Width() - 40);
}

// ---- Registration and removal -------------------------------------------------------------

TEST_F(NCControlsTest, RegistrationIsRetriedUntilASkinFormTakesTheControl)
{
    TForm* f = ShownForm(false);
    testkit::TMessageLog& log = Log;
    log.Attach(f->Handle());
    auto* c = new TKelSkinNCCtrlBase(f);
    RunFor(55);
    EXPECT_FALSE(c->Hooked());
    EXPECT_GE(log.Count(KM_NCCONTROLADD), 5u);
    auto* skin = new TKelSkinForm(f);
    RunFor(20);
    EXPECT_TRUE(c->Hooked());
    EXPECT_EQ(c->ParentObject(), skin);
    ASSERT_EQ(skin->NCCtrlList()->Count(), 1);
    const size_t posted = log.Count(KM_NCCONTROLADD);
    RunFor(50);
    EXPECT_EQ(log.Count(KM_NCCONTROLADD), posted);
    // The skin goes: the control asks again, and a new skin takes it.
    skin->Free();
    EXPECT_FALSE(c->Hooked());
    EXPECT_EQ(c->ParentObject(), nullptr);
    auto* skin2 = new TKelSkinForm(f);
    RunFor(20);
    EXPECT_EQ(c->ParentObject(), skin2);
}

TEST_F(NCControlsTest, DuplicateStaleAndAbsentMessagesChangeNothing)
{
    TForm* f = ShownForm();
    auto* a = new TKelSkinNCCtrlBase(f);
    auto* b = new TKelSkinNCCtrlBase(f);
    RunFor(20);
    ASSERT_EQ(Skin->NCCtrlList()->Count(), 2);
    // Listed already.
    SendMessage(f->Handle(), KM_NCCONTROLADD, reinterpret_cast<WPARAM>(a), 0);
    PostMessage(f->Handle(), KM_NCCONTROLADD, reinterpret_cast<WPARAM>(a), 0);
    RunFor(20);
    EXPECT_EQ(Skin->NCCtrlList()->Count(), 2);
    // Gone before its message arrives, and a pointer that is no caption control of this form.
    auto* gone = new TKelSkinNCCtrlBase(f);
    const WPARAM stale = reinterpret_cast<WPARAM>(gone);
    gone->Free();
    PostMessage(f->Handle(), KM_NCCONTROLADD, stale, 0);
    auto* other = CreateForm<TForm>(Application);
    auto* foreign = new TKelSkinNCCtrlBase(other);
    SendMessage(f->Handle(), KM_NCCONTROLADD, reinterpret_cast<WPARAM>(foreign), 0);
    SendMessage(f->Handle(), KM_NCCONTROLADD, reinterpret_cast<WPARAM>(Skin), 0);
    RunFor(20);
    EXPECT_EQ(Skin->NCCtrlList()->Count(), 2);
    // Removing what is not listed does nothing; removing a listed one frees it.
    SendMessage(f->Handle(), KM_NCCONTROLREMOVE, stale, 0);
    SendMessage(f->Handle(), KM_NCCONTROLREMOVE, reinterpret_cast<WPARAM>(foreign), 0);
    EXPECT_EQ(Skin->NCCtrlList()->Count(), 2);
    const auto aliveA = a->AliveFlag();
    a->RemoveSelf();
    EXPECT_FALSE(*aliveA);
    ASSERT_EQ(Skin->NCCtrlList()->Count(), 1);
    EXPECT_EQ(Skin->NCCtrlList()->Items(0), static_cast<void*>(b));
}

TEST_F(NCControlsTest, AFreedControlLeavesTheListAndTeardownInEitherOrderIsClean)
{
    TForm* f = ShownForm();
    auto* a = new TKelSkinNCCtrlBase(f);
    auto* b = new TKelSkinSystemButton(f);
    RunFor(20);
    ASSERT_EQ(Skin->NCCtrlList()->Count(), 2);
    a->Free();
    EXPECT_EQ(Skin->NCCtrlList()->Count(), 1);
    EXPECT_EQ(ListIndex(Skin, b), 0);
    SendMessage(f->Handle(), KM_NCINVALIDATE, 0, 0); // paints only live controls
    // The skin first, then the controls with the form.
    Skin->Free();
    EXPECT_EQ(b->ParentObject(), nullptr);
    f->Free();

    // The controls made before the skin, freed with the form after it.
    auto* g = CreateForm<TForm>(Application);
    g->SetBounds(FormX, FormY, FormW, 300);
    new TKelSkinSystemButton(g);
    new TKelSkinForm(g);
    g->Show();
    RunFor(30);
    g->Free();
    RunFor(30);
}

TEST_F(NCControlsTest, RemovingItselfFromItsOwnClickFreesTheButtonAfterTheRouting)
{
    TForm* f = ShownForm();
    auto* btn = new TKelSkinNCButton(f);
    btn->Picture()->SetImage(Strip("plain", 20, 15, {0xFF0000, 0x00FF00, 0x0000FF}));
    btn->Pos()->SetXValue(100);
    btn->Pos()->SetYValue(4);
    const auto alive = btn->AliveFlag();
    bool stillAliveInHandler = false;
    int ups = 0;
    btn->OnLMouseUp = [&](TObject*) { ++ups; };
    btn->OnClick = [&](TObject*) {
        btn->RemoveSelf();
        stillAliveInHandler = *alive;
        // Removed from the list at once, freed later.
        EXPECT_EQ(ListIndex(Skin, btn), -1);
    };
    RunFor(20);
    Input().MoveTo(FormX + 105, FormY + 8);
    RunFor(30);
    ASSERT_TRUE(btn->CursorEnter());
    Input().Press().Wait(20).Release();
    RunFor(50);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(stillAliveInHandler);
    EXPECT_FALSE(*alive);
    EXPECT_EQ(Skin->NCCtrlList()->Count(), 0);
}

// ---- Caption buttons -----------------------------------------------------------------------

// A release that arrives with its press (a fast hand, a tool's click) is handled while
// the press handling lets pending messages run: the button clicks once and is not left
// drawn pressed, and the stale press that comes after it changes nothing.
TEST_F(NCControlsTest, AReleaseHandledInsideThePressLeavesTheButtonUp)
{
    for (const int pause : {20, 0}) {
        SCOPED_TRACE(pause);
        TForm* f = ShownForm();
        auto* btn = new TKelSkinNCButton(f);
        btn->Picture()->SetImage(Strip("plain", 20, 15, {0xFF0000, 0x00FF00, 0x0000FF}));
        btn->Pos()->SetXValue(100);
        btn->Pos()->SetYValue(4);
        int clicks = 0, downs = 0;
        btn->OnClick = [&](TObject*) { ++clicks; };
        btn->OnLMouseDown = [&](TObject*) { ++downs; };
        RunFor(20);
        Input().MoveTo(FormX + 105, FormY + 8);
        RunFor(30);
        ASSERT_TRUE(btn->CursorEnter());
        Input().Press().Wait(pause).Release();
        RunFor(50);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(btn->State(), bsHot);
        MoveTo(150, 150);
        EXPECT_EQ(btn->State(), bsNormal);
        EXPECT_LE(downs, 1);
        f->Release();
        RunFor(20);
    }
}

TEST_F(NCControlsTest, GroupedButtonsWithoutAllowAllUpKeepOneDown)
{
    TForm* f = ShownForm();
    TKelSkinNCButton* b[3];
    for (auto*& x : b) {
        x = new TKelSkinNCButton(f);
        x->SetGroupIndex(3);
    }
    auto* loner = new TKelSkinNCButton(f); // group 0, no AllowAllUp
    RunFor(20);
    int clicks = 0;
    b[1]->OnClick = [&](TObject*) { ++clicks; };
    b[1]->LMouseUp();
    EXPECT_TRUE(b[1]->Down());
    EXPECT_EQ(b[1]->State(), bsPressed);
    b[0]->LMouseUp();
    EXPECT_TRUE(b[0]->Down());
    EXPECT_FALSE(b[1]->Down());
    EXPECT_EQ(b[1]->State(), bsNormal);
    b[0]->LMouseUp(); // again: stays down
    EXPECT_TRUE(b[0]->Down());
    EXPECT_EQ(int(b[0]->Down()) + int(b[1]->Down()) + int(b[2]->Down()), 1);
    loner->LMouseUp();
    EXPECT_FALSE(loner->Down());
    EXPECT_EQ(loner->State(), bsHot);
    EXPECT_TRUE(b[0]->Down()); // another group is not touched
    // AllowAllUp toggles.
    b[2]->SetAllowAllUp(true);
    b[2]->LMouseUp();
    EXPECT_TRUE(b[2]->Down());
    EXPECT_FALSE(b[0]->Down());
    b[2]->LMouseUp();
    EXPECT_FALSE(b[2]->Down());
    // Disabled: the mouse events still fire, the click and the state do not.
    int downs = 0, ups = 0;
    b[1]->OnLMouseDown = [&](TObject*) { ++downs; };
    b[1]->OnLMouseUp = [&](TObject*) { ++ups; };
    b[1]->SetEnabled(false);
    b[1]->LMouseDown();
    b[1]->LMouseUp();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b[1]->Down());
    EXPECT_EQ(b[1]->State(), bsNormal);
}

TEST_F(NCControlsTest, AButtonsOwnCursorNeverSticks)
{
    TForm* f = ShownForm();
    auto* btn = new TKelSkinNCButton(f);
    btn->Picture()->SetImage(Strip("cursor", 20, 15, {0xFF0000, 0x00FF00, 0x0000FF}));
    btn->Pos()->SetXValue(100);
    btn->Pos()->SetYValue(4);
    btn->SetCursor(crHandPoint);
    btn->OnClick = [&](TObject*) { btn->SetEnabled(false); };
    const HCURSOR hand = vcl::Screen->Cursors(crHandPoint), arrow = vcl::Screen->Cursors(crDefault);
    ASSERT_NE(hand, arrow);

    MoveTo(105, 8);
    EXPECT_TRUE(NCCtrlCursorSet);
    EXPECT_EQ(GetCursor(), hand);
    // Leaving puts the arrow back.
    MoveTo(200, 8);
    EXPECT_FALSE(NCCtrlCursorSet);
    EXPECT_EQ(GetCursor(), arrow);
    // Disabled from its own OnClick while the pointer is on it.
    MoveTo(105, 8);
    ASSERT_TRUE(NCCtrlCursorSet);
    Input().Press().Wait(20).Release();
    RunFor(50);
    EXPECT_FALSE(btn->Enabled());
    EXPECT_FALSE(NCCtrlCursorSet);
    EXPECT_EQ(GetCursor(), arrow);
    // Hidden, and destroyed, while the pointer is on it.
    btn->SetEnabled(true);
    MoveTo(200, 8);
    MoveTo(105, 8);
    ASSERT_TRUE(NCCtrlCursorSet);
    btn->SetVisible(false);
    EXPECT_FALSE(NCCtrlCursorSet);
    btn->SetVisible(true);
    MoveTo(200, 8);
    MoveTo(105, 8);
    ASSERT_TRUE(NCCtrlCursorSet);
    btn->Free();
    EXPECT_FALSE(NCCtrlCursorSet);
    EXPECT_EQ(GetCursor(), arrow);
}

// ---- System buttons --------------------------------------------------------------------------

TEST_F(NCControlsTest, SystemButtonsSitAtTheirDefaultsAndDrawTheFrameOfTheirState)
{
    TForm* f = ShownForm();
    auto* close = new TKelSkinSystemButton(f);
    auto* mini = new TKelSkinSystemButton(f);
    mini->SetKind(bkMinimize);
    auto* maxi = new TKelSkinSystemButton(f);
    maxi->SetKind(bkMaximize);
    RunFor(20);
    const int W = f->Width();
    EXPECT_EQ(mini->Pos()->GetX(), W - 96);
    EXPECT_EQ(maxi->Pos()->GetX(), W - 68);
    EXPECT_EQ(close->Pos()->GetX(), W - 40);
    EXPECT_EQ(close->Pos()->GetY(), -1);
    // The built-in strips: frames of 39 x 19 and 28 x 19.
    EXPECT_EQ(close->ClientRect(), (rtl::TRect{W - 40, -1, W - 1, 18}));
    EXPECT_EQ(maxi->ClientRect(), (rtl::TRect{W - 68, -1, W - 40, 18}));

    close->SetCloseImage(Strip("close", 39, 19, {0xC00000, 0x00C000, 0x0000C0}));
    mini->SetMinimizeImage(Strip("mini", 28, 19, {0x101010, 0x202020, 0x303030}));
    maxi->SetMaximizeImage(Strip("max", 28, 19, {0x404040, 0x505050, 0x606060}));
    RunFor(20);
    auto probe = [&](int wx, uint32_t rgb) {
        const auto shot = Screen();
        return testkit::PixelIs(shot, FormX + wx, FormY + 8, rgb);
    };
    EXPECT_TRUE(probe(W - 96 + 10, 0x101010));
    EXPECT_TRUE(probe(W - 68 + 10, 0x404040));
    EXPECT_TRUE(probe(W - 40 + 10, 0xC00000));
    MoveTo(W - 40 + 10, 8);
    EXPECT_EQ(close->State(), bsHot);
    EXPECT_TRUE(probe(W - 40 + 10, 0x00C000));
    EXPECT_TRUE(probe(W - 68 + 10, 0x404040));
    Input().Press();
    RunFor(20);
    EXPECT_EQ(close->State(), bsPressed);
    EXPECT_TRUE(probe(W - 40 + 10, 0x0000C0));
    // Leaving with the button held: normal again, nothing sent on a release elsewhere.
    Input().MoveTo(FormX + 200, FormY + 200);
    RunFor(30);
    EXPECT_TRUE(probe(W - 40 + 10, 0xC00000));

    // UseDefault: a new kind moves the button; without it only the picture changes.
    close->SetKind(bkMinimize);
    EXPECT_EQ(close->Pos()->XValue(), 96);
    close->Pos()->SetUseDefault(false);
    close->SetKind(bkMaximize);
    EXPECT_EQ(close->Pos()->XValue(), 96);
    EXPECT_EQ(close->Picture()->Image(), close->MaximizeImage());
}

// Also when the press comes at the instant the pointer reaches the button, before any
// polling tick has seen it there: the button takes it and the caption never drags.
TEST_F(NCControlsTest, ClickingCloseClosesTheForm)
{
    for (const int pause : {20, 0}) {
        SCOPED_TRACE(pause ? "after a pause" : "at the instant the pointer arrives");
        TForm* f = ShownForm();
        new TKelSkinSystemButton(f);
        bool closed = false;
        f->OnClose = [&](TObject*, TCloseAction& Action) {
            closed = true;
            Action = caFree;
        };
        Input().MoveTo(FormX + 150, FormY + 150);
        RunFor(30);
        const int x = FormX + f->Width() - 30, y = FormY + 8;
        Input().MoveTo(x, y).Wait(pause).Press().Wait(pause).Release();
        RunFor(100);
        EXPECT_TRUE(closed);
        EXPECT_EQ(KelFormSkinHelper()->Count(), 0);
    }
}

TEST_F(NCControlsTest, ClickingMaximiseMaximisesAndShowsTheRestoreStrip)
{
    TForm* f = ShownForm();
    auto* maxi = new TKelSkinSystemButton(f);
    maxi->SetKind(bkMaximize);
    maxi->SetMaximizeImage(Strip("max", 28, 19, {0x404040, 0x505050, 0x606060}));
    maxi->SetRestoresizeImage(Strip("restore", 28, 19, {0xA0A000, 0xB0B000, 0xC0C000}));
    RunFor(20);
    Input().MoveTo(FormX + FormW - 60, FormY + 8).Wait(20).Press().Wait(20).Release();
    RunFor(200);
    ASSERT_EQ(f->WindowState(), wsMaximized);
    // Restore strip, one pixel further right and higher; hot while the pointer stays.
    const int W = f->Width();
    EXPECT_EQ(maxi->Pos()->GetX(), W - 67);
    const auto shot = CaptureWindow(f->Handle());
    const uint32_t expect = maxi->CursorEnter() ? 0xB0B000 : 0xA0A000;
    EXPECT_PIXEL(shot, W - 67 + 20, 6, expect, 0);
    // The command follows the style: restore now.
    Input().MoveTo(0, 0);
    RunFor(30);
    maxi->DoSystemCommand(f->Handle());
    RunFor(100);
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_PIXEL(CaptureWindow(f->Handle()), FormW - 68 + 10, 8, 0x404040, 0);
}

// A release that comes after the form went away (hidden with its minimised application
// while the press waited in the caption's message pump) is no click: a maximise would
// show the form again with the application still minimised.
TEST_F(NCControlsTest, ASystemButtonLeavesAFormThatWentAwayAlone)
{
    TForm* f = ShownForm();
    auto* maxi = new TKelSkinSystemButton(f);
    maxi->SetKind(bkMaximize);
    RunFor(20);
    maxi->LMouseDown();
    ShowWindow(f->Handle(), SW_HIDE);
    maxi->LMouseUp();
    RunFor(50);
    EXPECT_FALSE(IsWindowVisible(f->Handle()));
    EXPECT_FALSE(IsZoomed(f->Handle()));
}

TEST_F(NCControlsTest, HintShowsBelowRightOfTheCursorOnEnterAndGoesOnLeave)
{
    TForm* f = ShownForm();
    auto* c = new TKelSkinNCCtrlBase(f);
    c->Pos()->SetXValue(100);
    c->Pos()->SetYValue(2);
    auto* silent = new TKelSkinNCCtrlBase(f);
    silent->Pos()->SetXValue(200);
    silent->Pos()->SetYValue(2);
    c->SetHint(u"Close");
    MoveTo(205, 10);
    EXPECT_TRUE(silent->CursorEnter());
    EXPECT_FALSE(silent->HintWindow()->Active());
    MoveTo(110, 10);
    ASSERT_TRUE(c->HintWindow()->Active());
    const int w = c->HintWindow()->Canvas()->TextWidth(u"Close");
    const int h = c->HintWindow()->Canvas()->TextHeight(u"Close");
    EXPECT_EQ(c->HintWindow()->BoundsRect(),
              (rtl::TRect{FormX + 126, FormY + 26, FormX + 126 + w + 8, FormY + 26 + h + 2}));
    MoveTo(10, 10);
    EXPECT_FALSE(c->HintWindow()->Active());
}

TEST_F(NCControlsTest, AControlRemovingItselfFromAPollingHandlerIsFreedWhenTheTickEnds)
{
    struct TSelfRemoving : TKelSkinNCCtrlBase {
        using TKelSkinNCCtrlBase::TKelSkinNCCtrlBase;
        void MouseEnter() override
        {
            RemoveSelf();
            AliveAfterRemove = *AliveFlag();
            TKelSkinNCCtrlBase::MouseEnter(); // still whole here
        }
        bool AliveAfterRemove = false;
    };
    TForm* f = ShownForm();
    auto* c = new TSelfRemoving(f);
    c->Pos()->SetXValue(100);
    const auto alive = c->AliveFlag();
    RunFor(20);
    ASSERT_EQ(Skin->NCCtrlList()->Count(), 1);
    MoveTo(110, 10);
    EXPECT_FALSE(*alive);
    EXPECT_EQ(Skin->NCCtrlList()->Count(), 0);
    RunFor(50); // its timer is gone with it
}
