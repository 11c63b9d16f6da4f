// The hook, the registries and the skinned form's non-client behaviour: size,
// hit-testing, region, frame pixels, maximise and restore, the caption, the cursor,
// and moving and sizing with scripted input.
#include "core/uKelComm.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "platform/gr32/Blend.h"
#include "platform/vcl/Forms.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

// Fixture for the tests below: each test starts a fresh library run in the ZumList edition unless
// a subclass passes another edition through the second constructor.
class SkinFormTest : public testkit::TLibraryTest {
protected:
    SkinFormTest() : TLibraryTest(vcl::TEdition::ZumList) {}
    explicit SkinFormTest(vcl::TEdition Edition) : TLibraryTest(Edition) {}

    // A skinned form at (50, 50), 400 x 300, shown and settled.
    TForm* ShownSkinnedForm(TFormBorderStyle bs = bsSizeable, int h = 300)
    {
        // Each call makes a new form, so a test may build several forms; CreateForm gives
        // Application as owner.
        auto* f = CreateForm<TForm>(Application);
        f->SetBorderStyle(bs);
        f->SetBounds(50, 50, 400, h);
        // The skin is attached before Show, so the very first show already goes through its hook.
        Skin = new TKelSkinForm(f);
        f->Show();
        // Lets the timed first-show reveal and the pending paints finish before a test reads
        // geometry, hit codes or screen pixels.
        RunFor(200);
        return f;
    }
    // Points at the skin of the form made most recently; each ShownSkinnedForm call replaces it.
    TKelSkinForm* Skin = nullptr;
};

// Sits under a hook and records what reaches the form's own procedure.
class TRecorder : public TObject {
public:
    // Built before the skin, it sits beneath the skin's hook in the WindowProc chain, so it sees
    // only what the skin passes down.
    explicit TRecorder(TForm* f) : Form(f), Old(f->WindowProc) { f->WindowProc = vcl::TWndMethod(this, &TRecorder::Proc); }
    void Proc(TMessage& m)
    {
        // Records before forwarding, so a message counts even when the older procedure consumes
        // it.
        Seen.push_back(m);
        Old(m);
    }
    TForm* Form;
    vcl::TWndMethod Old;
    std::vector<TMessage> Seen;
    size_t Count(UINT msg) const
    {
        size_t n = 0;
        for (const auto& m : Seen) n += m.Msg == msg;
        return n;
    }
};

// Sits under the skin and frees it from inside the form's WM_SIZE.
class TFreeOnSize : public TObject {
public:
    // Also built before the skin, so Proc runs beneath the skin's hook while the skin is still
    // handling the message.
    TFreeOnSize(TForm* f, TKelSkinForm** skin) : Old(f->WindowProc), Skin(skin)
    {
        f->WindowProc = vcl::TWndMethod(this, &TFreeOnSize::Proc);
    }
    void Proc(TMessage& m)
    {
        // The form finishes its own WM_SIZE first; only then is the skin freed, while the skin's
        // handler is still on the stack above.
        Old(m);
        if (Armed && m.Msg == WM_SIZE && *Skin) {
            TKelSkinForm* s = *Skin;
            *Skin = nullptr;
            s->Free();
        }
    }
    vcl::TWndMethod Old;
    TKelSkinForm** Skin;
    // Starts false so the WM_SIZE messages of the first show leave the skin alone; the test arms
    // it just before the maximise.
    bool Armed = false;
};

} // namespace

// ---- Registries and the hook -----------------------------------------------------------

TEST_F(SkinFormTest, FormRegistryKeepsDuplicatesAndFindsTheFirst)
{
    auto* reg = KelFormSkinHelper();
    // A second call returns the same registry object.
    EXPECT_EQ(reg, KelFormSkinHelper());
    auto* f1 = CreateForm<TForm>(Application);
    auto* f2 = CreateForm<TForm>(Application);
    // Distinct pointer values that the registry only stores and compares; the test never
    // dereferences them.
    auto* a = reinterpret_cast<TKelSkinForm*>(0x10);
    auto* b = reinterpret_cast<TKelSkinForm*>(0x20);
    EXPECT_EQ(reg->Get(f1), nullptr);
    EXPECT_EQ(reg->IndexOf(f1), -1);
    reg->Add(f1, a);
    reg->Add(f2, a);
    // f1 now appears twice, at index 0 with a and at index 2 with b; lookups find the first.
    reg->Add(f1, b);
    EXPECT_EQ(reg->Count(), 3);
    EXPECT_EQ(reg->IndexOf(f1), 0);
    EXPECT_EQ(reg->Get(f1)->KelSkinObj, a);
    // Removes only the first entry for f1, so the b entry moves from index 2 to index 1 and
    // becomes the one Get finds.
    reg->Remove(f1);
    EXPECT_EQ(reg->Count(), 2);
    ASSERT_NE(reg->Get(f1), nullptr);
    EXPECT_EQ(reg->Get(f1)->KelSkinObj, b);
    EXPECT_EQ(reg->IndexOf(f1), 1);
    reg->Remove(f1);
    reg->Remove(f1); // absent: nothing
    EXPECT_EQ(reg->Count(), 1);
    EXPECT_EQ(reg->Item(0)->Form, f2);
    // Only index 0 is left, so index 1 is out of range and must throw.
    EXPECT_THROW(reg->Item(1), rtl::Exception);

    // After finalising, the next KelFormSkinHelper call gives an empty registry.
    FinalizeKelSkinHelper();
    EXPECT_EQ(KelFormSkinHelper()->Count(), 0);
    // This list also keeps duplicates: Remove returns the index of the entry it took out, 0, and
    // leaves the second copy.
    KelWinControlHelper()->Items().Add(f1);
    KelWinControlHelper()->Items().Add(f1);
    EXPECT_EQ(KelWinControlHelper()->Items().Remove(f1), 0);
    EXPECT_EQ(KelWinControlHelper()->Items().Count(), 1);
}

TEST_F(SkinFormTest, SkinFormRegistersItsFormAndUnregistersOnDestruction)
{
    auto* f = CreateForm<TForm>(Application);
    auto* skin = new TKelSkinForm(f);
    ASSERT_NE(KelFormSkinHelper()->Get(f), nullptr);
    EXPECT_EQ(KelFormSkinHelper()->Get(f)->KelSkinObj, skin);
    // A skin whose owner is a form becomes active as soon as it is constructed.
    EXPECT_TRUE(skin->Active());
    skin->Free();
    // Freeing the skin removes its registry entry.
    EXPECT_EQ(KelFormSkinHelper()->Get(f), nullptr);
}

TEST_F(SkinFormTest, OwnerThatIsNoFormStaysInactiveAndTouchesNothing)
{
    // A data module is an owner that is not a form, so the hook finds no form to hook into.
    auto* dm = new TDataModule(Application);
    auto* hook = new TKelHookWindowProc(dm);
    EXPECT_EQ(hook->DestForm(), nullptr);
    TMessage m{WM_USER, 0, 0, 0};
    // With no procedure saved, WndProc must return without calling anything.
    hook->WndProc(m); // nothing saved: nothing called
    auto* skin = new TKelSkinForm(dm);
    EXPECT_FALSE(skin->Active());
    EXPECT_EQ(skin->DestForm(), nullptr);
    skin->Free();
    hook->Free();
    dm->Free();
}

TEST_F(SkinFormTest, HookDestructorWritesBackTheSavedProcedure)
{
    auto* f = CreateForm<TForm>(Application);
    const vcl::TWndMethod original = f->WindowProc;
    auto* hook = new TKelHookWindowProc(f);
    // Building the hook replaced the form's WindowProc.
    EXPECT_FALSE(f->WindowProc == original);
    {
        TRecorder on_top(f); // a later hook on top of ours
        // The hook is freed while the recorder still sits above it in the chain.
        hook->Free();
        // Ours wrote back what it saved: the later hook is cut out.
        EXPECT_TRUE(f->WindowProc == original);
    }
}

TEST_F(SkinFormTest, PrivateMenuLoopMessagesReachThePreviousProcedureUnchanged)
{
    auto* f = CreateForm<TForm>(Application);
    TRecorder rec(f);
    new TKelSkinForm(f);
    // The skin must forward these private messages with wParam and lParam as given; 7 and 9 are
    // checked below.
    f->Perform(KM_ENTERMENULOOP, 7, 9);
    f->Perform(KM_EXITMENULOOP, 3, 4);
    ASSERT_EQ(rec.Count(KM_ENTERMENULOOP), 1u);
    ASSERT_EQ(rec.Count(KM_EXITMENULOOP), 1u);
    for (const auto& m : rec.Seen) {
        if (m.Msg == KM_ENTERMENULOOP) {
            EXPECT_TRUE(m.WParam == 7 && m.LParam == 9);
        }
    }
    // The skin's hook forwards to the recorder's Proc, so the form must go while the recorder
    // still exists.
    f->Free(); // before the recorder beneath the skin goes
}

TEST_F(SkinFormTest, SetCursorIsSwallowedOnlyForTheFormWhileACaptionButtonSetIt)
{
    auto* f = CreateForm<TForm>(Application);
    f->SetBounds(50, 50, 400, 300);
    TRecorder rec(f);
    new TKelSkinForm(f);
    f->Show();
    RunFor(100);
    const HWND h = f->Handle();
    // A second window whose handle is passed as wParam, so the filter can be checked for a window
    // other than the form.
    const HWND other = testkit::CreateTestWindow(testkit::TWindowSpec().Bounds({600, 50, 700, 150}));
    const size_t before = rec.Count(WM_SETCURSOR);
    f->Perform(WM_SETCURSOR, WPARAM(h), HTCLIENT);
    EXPECT_EQ(rec.Count(WM_SETCURSOR), before + 1);
    // A global flag that a caption button sets; while it is true, WM_SETCURSOR naming the form's
    // own handle stops at the skin.
    NCCtrlCursorSet = true;
    f->Perform(WM_SETCURSOR, WPARAM(h), HTCLIENT);
    EXPECT_EQ(rec.Count(WM_SETCURSOR), before + 1);
    // A different window in wParam passes through even while the flag is set, so the count rises
    // to before + 2.
    f->Perform(WM_SETCURSOR, WPARAM(other), HTCLIENT);
    EXPECT_EQ(rec.Count(WM_SETCURSOR), before + 2);
    // Reset because the flag is global and would otherwise carry into later tests.
    NCCtrlCursorSet = false;
    f->Free(); // before the recorder beneath the skin goes
}

// ---- Non-client size and hit-testing -----------------------------------------------------

TEST_F(SkinFormTest, NCCalcSizeInsetsByFrameAndCaptionAndCollapsesTinyForms)
{
    TForm* f = ShownSkinnedForm();
    NCCALCSIZE_PARAMS p{};
    // The window rectangle of the 400 x 300 form at (50, 50); the skin insets 2 on the left, right
    // and bottom for the frame and 27 at the top for the caption, giving 52, 77, 448, 348.
    p.rgrc[0] = {50, 50, 450, 350};
    EXPECT_EQ(f->Perform(WM_NCCALCSIZE, 1, LPARAM(&p)), 0);
    EXPECT_EQ(p.rgrc[0], (RECT{52, 77, 448, 348}));
    RECT c;
    GetClientRect(f->Handle(), &c);
    // The same inset in client terms: 400 - 2 - 2 = 396 wide, 300 - 27 - 2 = 271 high.
    EXPECT_EQ(c, (RECT{0, 0, 396, 271}));

    // A rectangle too small for the insets: left 2 would pass right 1 and top 27 would pass bottom
    // 8, so each pair collapses to a single value and the client area is empty.
    p.rgrc[0] = {0, 0, 3, 10};
    f->Perform(WM_NCCALCSIZE, 1, LPARAM(&p));
    EXPECT_EQ(p.rgrc[0], (RECT{2, 27, 2, 27}));

    // wParam 0: the rectangle stays.
    RECT r{0, 0, 100, 100};
    // With wParam 0, lParam is a plain RECT and the skin leaves it as it is.
    f->Perform(WM_NCCALCSIZE, 0, LPARAM(&r));
    EXPECT_EQ(r, (RECT{0, 0, 100, 100}));
}

TEST_F(SkinFormTest, HitTestTable)
{
    struct TCase {
        TFormBorderStyle Style;
        int X, Y;
        LRESULT Code;
    };
    // Points are in screen coordinates for a form spanning 50 to 450 by 50 to 350, and each one
    // falls inside the 5-pixel hit band. bsSingle forms give no resize codes, so their corner
    // reads as caption.
    const TCase cases[] = {
        {bsSizeable, 52, 52, HTTOPLEFT},      {bsSizeable, 200, 52, HTTOP},
        {bsSizeable, 447, 52, HTTOPRIGHT},    {bsSizeable, 447, 200, HTRIGHT},
        {bsSizeable, 447, 347, HTBOTTOMRIGHT}, {bsSizeable, 200, 347, HTBOTTOM},
        {bsSizeable, 52, 347, HTBOTTOMLEFT},  {bsSizeable, 52, 200, HTLEFT},
        {bsSizeable, 200, 60, HTCAPTION},     {bsSizeable, 200, 200, HTNOWHERE},
        {bsSizeable, 454, 200, HTNOWHERE},    // right edge of the band is outside
        {bsSingle, 52, 52, HTCAPTION},        {bsSingle, 447, 200, HTNOWHERE},
        {bsSingle, 200, 347, HTNOWHERE},
    };
    for (const auto& c : cases) {
        // A new form is made and freed for each case, so one case's form never covers another's
        // point.
        TForm* f = ShownSkinnedForm(c.Style);
        EXPECT_EQ(f->Perform(WM_NCHITTEST, 0, MAKELPARAM(c.X, c.Y)), c.Code)
            << "style " << c.Style << " at " << c.X << "," << c.Y;
        f->Free();
    }
}

TEST_F(SkinFormTest, MaximisedFormHasNoResizeBandsButKeepsItsCaption)
{
    TForm* f = ShownSkinnedForm();
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    ASSERT_TRUE(IsZoomed(f->Handle()));
    // Two pixels inside the top-left corner would be HTTOPLEFT on a normal form; when maximised it
    // is caption.
    const int x = f->Left() + 2, y = f->Top() + 2;
    EXPECT_EQ(f->Perform(WM_NCHITTEST, 0, MAKELPARAM(x, y)), HTCAPTION);
    EXPECT_EQ(f->Perform(WM_NCHITTEST, 0, MAKELPARAM(f->Left() + f->Width() - 2, f->Top() + 200)), HTNOWHERE);
}

TEST_F(SkinFormTest, BorderlessFormIsLeftToThePreviousProcedure)
{
    // With bsNone the skin passes both messages on, so the rectangle is unchanged and the corner
    // is plain client.
    TForm* f = ShownSkinnedForm(bsNone);
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = {50, 50, 450, 350};
    f->Perform(WM_NCCALCSIZE, 1, LPARAM(&p));
    EXPECT_EQ(p.rgrc[0], (RECT{50, 50, 450, 350}));
    EXPECT_EQ(f->Perform(WM_NCHITTEST, 0, MAKELPARAM(52, 52)), HTCLIENT);
}

// ---- Region and frame pixels -----------------------------------------------------------

TEST_F(SkinFormTest, RegionCutsOneCornerPixelAndIsRectangularWhenMaximised)
{
    TForm* f = ShownSkinnedForm();
    const HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(f->Handle(), rgn), RGN_ERROR);
    // The region leaves out only the outermost corner pixels; a point one pixel in is kept.
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_FALSE(PtInRegion(rgn, 399, 299));
    EXPECT_TRUE(PtInRegion(rgn, 1, 0));
    EXPECT_TRUE(PtInRegion(rgn, 1, 1));
    EXPECT_TRUE(PtInRegion(rgn, 398, 298));
    const uint32_t desktop = Desktop().DesktopColor() & 0xFFFFFF;
    // The screen at the form's top-left corner shows the desktop, because that pixel is outside
    // the region.
    EXPECT_PIXEL(Screen(), 50, 50, desktop, 0);

    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    ASSERT_NE(GetWindowRgn(f->Handle(), rgn), RGN_ERROR);
    // When maximised the region is a full rectangle, so the corner pixel comes back.
    EXPECT_TRUE(PtInRegion(rgn, 0, 0));
    DeleteObject(rgn);
}

TEST_F(SkinFormTest, FrameLinesAreBlendedOverTheCaptionAndTheBackground)
{
    TForm* f = ShownSkinnedForm();
    // The colours under the lines: the caption gradient down to the client colour.
    gr32::TBitmap32 grad;
    grad.SetSize(1, 300);
    grad.Clear(ColorToColor32(Skin->Color()));
    // Rebuilds the background the skin paints: a vertical gradient from TitlerColor to Color over
    // the first GradientHeight rows, and plain Color below.
    DrawGradient(grad, Skin->TitlerColor(), Skin->Color(), false, rtl::TRect{0, 0, 1, Skin->GradientHeight()});
    auto base = [&](int y) { return grad.Pixel(0, y); };
    // The outer line is black at alpha 128 and the inner line is white at alpha 176; each is
    // blended over what lies beneath.
    const gr32::TColor32 dark = 0x80000000, light = 0xB0FFFFFF;
    auto over = [](gr32::TColor32 d, std::initializer_list<gr32::TColor32> lines) {
        for (auto s : lines) d = gr32::BlendPixel(s, d);
        return d & 0xFFFFFF;
    };
    const auto screen = Screen();
    const int L = f->Left(), T = f->Top();
    struct TCase {
        int X, Y;
        uint32_t Rgb;
    };
    const TCase cases[] = {
        {1, 1, over(base(1), {light, light, dark})}, // the doubly blended light corner with its dark pixel
        {0, 10, over(base(10), {dark})},
        {1, 10, over(base(10), {light})},
        {2, 10, over(base(10), {})},
        {200, 0, over(base(0), {dark})},
        {200, 1, over(base(1), {light})},
        {0, 100, over(base(100), {dark})},
        {1, 100, over(base(100), {light})},
        {399, 100, over(base(100), {dark})},
        {398, 100, over(base(100), {light})},
        {200, 299, over(base(299), {dark})},
        {200, 298, over(base(298), {light})},
        {1, 298, over(base(298), {light, dark})},
        {0, 298, over(base(298), {dark})},
        {200, 100, over(base(100), {})}, // client: the background continues the gradient
    };
    // A tolerance of 1 per channel allows for rounding in the blends.
    for (const auto& c : cases) EXPECT_PIXEL(screen, L + c.X, T + c.Y, c.Rgb, 1) << c.X << "," << c.Y;
}

class KelSkinDemoFormTest : public SkinFormTest {
protected:
    // Runs the same fixture under the KelSkinDemo edition, whose frame settings differ.
    KelSkinDemoFormTest() : SkinFormTest(vcl::TEdition::KelSkinDemo) {}
};

// KeepFrameColor paints the outer line opaque in FrameColor (system colours resolved);
// the inner light line stays blended. The change shows at the next non-client paint.
TEST_F(KelSkinDemoFormTest, KeepFrameColorPaintsTheOuterLineOpaque)
{
    TForm* f = ShownSkinnedForm();
    // In this edition the frame colour starts at 0 and KeepFrameColor starts off.
    EXPECT_EQ(Skin->FrameColor(), 0);
    EXPECT_FALSE(Skin->KeepFrameColor());
    gr32::TBitmap32 grad;
    grad.SetSize(1, 300);
    grad.Clear(ColorToColor32(Skin->Color()));
    DrawGradient(grad, Skin->TitlerColor(), Skin->Color(), false, rtl::TRect{0, 0, 1, Skin->GradientHeight()});
    const auto blended = [&](int y, gr32::TColor32 line) { return gr32::BlendPixel(line, grad.Pixel(0, y)) & 0xFFFFFF; };
    struct TCase {
        bool Keep;
        TColor Color;
        uint32_t Outer; // 0: black at alpha 128 over the caption
    };
    // TColor stores red in its low byte while the screen pixel puts blue there, so 0x0000FF is
    // expected as 0xFF0000; clBtnFace is resolved through ColorToColor32.
    const TCase cases[] = {
        {true, 0x0000FF, 0xFF0000},
        {true, clBtnFace, ColorToColor32(clBtnFace) & 0xFFFFFF},
        {false, 0x0000FF, 0},
    };
    const int L = f->Left(), T = f->Top();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Keep) + " " + std::to_string(c.Color));
        Skin->SetFrameColor(c.Color);
        Skin->SetKeepFrameColor(c.Keep);
        // The new setting only shows at the next non-client paint, so one is sent explicitly.
        SendMessage(f->Handle(), WM_NCPAINT, 0, 0);
        RunFor(20);
        const auto screen = Screen();
        for (const auto& [x, y] : std::initializer_list<std::pair<int, int>>{{200, 0}, {0, 10}, {0, 100}, {399, 100}, {200, 299}}) {
            const uint32_t want = c.Keep ? c.Outer : blended(y, 0x80000000);
            // An opaque outer line must match exactly; the blended line allows 1 for rounding.
            EXPECT_PIXEL(screen, L + x, T + y, want, c.Keep ? 0 : 1) << x << "," << y;
        }
        EXPECT_PIXEL(screen, L + 200, T + 1, blended(1, 0xB0FFFFFF), 1) << "the inner line stays";
    }
}

// ---- Maximise, restore and the caption ---------------------------------------------------

TEST_F(SkinFormTest, MaximiseAndRestoreRoundTripTheFrameWidth)
{
    TForm* f = ShownSkinnedForm();
    const HWND h = f->Handle();
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    // While maximised the visible frame width is 0 and RealFrameWidth keeps the 2 to be restored.
    EXPECT_EQ(Skin->FramWidth(), 0);
    EXPECT_EQ(Skin->RealFrameWidth(), 2);
    RECT c;
    GetClientRect(h, &c);
    // With no frame, the client area is as wide as the whole form.
    EXPECT_EQ(c.Right, f->Width());
    // A second maximise keeps the saved width.
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // If the second maximise saved again, it would store the current 0 and the restore would lose
    // the frame.
    EXPECT_EQ(Skin->RealFrameWidth(), 2);
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    RunFor(100);
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(Skin->FramWidth(), 2);
    // The restore puts the 2 back and clears the saved value to 0, leaving the frame not flat.
    EXPECT_EQ(Skin->RealFrameWidth(), 0);
    EXPECT_FALSE(Skin->FlatFrame());
    GetClientRect(h, &c);
    EXPECT_EQ(c, (RECT{0, 0, 396, 271}));
}

TEST_F(SkinFormTest, MoveCommandIsRefusedWhileMaximised)
{
    TForm* f = ShownSkinnedForm();
    const HWND h = f->Handle();
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    RECT before, after;
    GetWindowRect(h, &before);
    // A move loop would wait for input that never comes; the refusal returns at once.
    SendMessage(h, WM_SYSCOMMAND, 0xF012, MAKELPARAM(100, 10));
    GetWindowRect(h, &after);
    EXPECT_EQ(before, after);
}

TEST_F(SkinFormTest, DoubleClickOnTheCaptionMaximisesAndRestores)
{
    TForm* f = ShownSkinnedForm();
    const HWND h = f->Handle();
    // y 60 lies inside the 27-pixel caption of a form whose top is at 50.
    SendMessage(h, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(200, 60));
    RunFor(100);
    EXPECT_TRUE(IsZoomed(h));
    // When maximised the form starts at the top of the work area, so y 10 is inside its caption.
    SendMessage(h, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(200, 10));
    RunFor(100);
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(f->Left(), 50);
    // Below the caption nothing happens; nor on a form without the maximise icon.
    SendMessage(h, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(200, 200));
    EXPECT_FALSE(IsZoomed(h));
    auto* g = CreateForm<TForm>(Application);
    // Without biMaximize a caption double click must not maximise.
    g->SetBorderIcons({biSystemMenu});
    g->SetBounds(50, 50, 400, 300);
    new TKelSkinForm(g);
    g->Show();
    RunFor(100);
    SendMessage(g->Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(200, 60));
    EXPECT_FALSE(IsZoomed(g->Handle()));
}

TEST_F(SkinFormTest, FramWidthSetterIgnoresNegativesAndZeroMeansFlat)
{
    auto* f = CreateForm<TForm>(Application);
    auto* skin = new TKelSkinForm(f);
    // Defaults of a new skin in this edition.
    EXPECT_EQ(skin->TitleHeight(), 27);
    EXPECT_EQ(skin->HitTestWidth(), 5);
    EXPECT_EQ(skin->GradientHeight(), 168);
    EXPECT_EQ(skin->TitlerColor(), 0xFFC446);
    EXPECT_EQ(skin->Color(), 0xF2ECE1);
    EXPECT_TRUE(skin->RoundWindow() && skin->DoubleFrame() && skin->ActiveGradient());
    // A negative width is ignored, so the default 2 stays.
    skin->SetFramWidth(-1);
    EXPECT_EQ(skin->FramWidth(), 2);
    EXPECT_FALSE(skin->FlatFrame());
    // Zero is accepted and turns the frame flat.
    skin->SetFramWidth(0);
    EXPECT_EQ(skin->FramWidth(), 0);
    EXPECT_TRUE(skin->FlatFrame());
}

TEST_F(SkinFormTest, SkinFreedWhileTheMaximiseRunsIsNotTouchedAfterwards)
{
    auto* f = CreateForm<TForm>(Application);
    f->SetBounds(50, 50, 400, 300);
    TKelSkinForm* skin = nullptr;
    TFreeOnSize killer(f, &skin);
    skin = new TKelSkinForm(f);
    f->Show();
    RunFor(100);
    killer.Armed = true;
    // The killer frees the skin inside this SendMessage, so the skin must not touch its own fields
    // once the WM_SIZE returns.
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(skin, nullptr);
    EXPECT_TRUE(IsZoomed(f->Handle()));
    // The freed skin has already left the registry.
    EXPECT_EQ(KelFormSkinHelper()->Get(f), nullptr);
    // The killer lives on the stack and sits in the form's chain, so the form goes first.
    f->Free(); // before the procedure beneath goes
}

TEST_F(SkinFormTest, BorderlessFormGetsNoFrameNorRegion)
{
    TForm* f = ShownSkinnedForm(bsNone);
    const HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // A bsNone form gets no window region, so the query reports an error.
    EXPECT_EQ(GetWindowRgn(f->Handle(), rgn), RGN_ERROR);
    DeleteObject(rgn);
    RECT c;
    GetClientRect(f->Handle(), &c);
    // No frame or caption inset: the client area is the whole 400 x 300.
    EXPECT_EQ(c, (RECT{0, 0, 400, 300}));
}

// ---- Moving, sizing and the double click with scripted input --------------------------

TEST_F(SkinFormTest, ScriptedDoubleClickOnTheCaptionMaximises)
{
    TForm* f = ShownSkinnedForm();
    // Two clicks 40 ms apart at the same caption point arrive as a double click.
    Input().Click(200, 60).Wait(40).Click(200, 60);
    RunFor(300);
    EXPECT_TRUE(IsZoomed(f->Handle()));
    EXPECT_EQ(Skin->FramWidth(), 0);
}

TEST_F(SkinFormTest, DraggingTheCaptionMovesTheForm)
{
    TForm* f = ShownSkinnedForm();
    // The drag moves the cursor by (50, 40), so the form moves from (50, 50) to (100, 90) and
    // keeps its size.
    Input().MoveTo(200, 60).Press().Wait(20).MoveTo(230, 80).Wait(20).MoveTo(250, 100).Wait(20).Release();
    RunFor(300);
    EXPECT_EQ(f->Left(), 100);
    EXPECT_EQ(f->Top(), 90);
    EXPECT_EQ(f->Width(), 400);
}

TEST_F(SkinFormTest, DraggingTheBottomRightBandResizesTheForm)
{
    TForm* f = ShownSkinnedForm();
    // From the bottom-right band at (447, 347) to (497, 397): 50 more each way, so the form grows
    // to 450 x 350.
    Input().MoveTo(447, 347).Press().Wait(20).MoveTo(470, 370).Wait(20).MoveTo(497, 397).Wait(20).Release();
    RunFor(300);
    EXPECT_EQ(f->Left(), 50);
    EXPECT_EQ(f->Width(), 450);
    EXPECT_EQ(f->Height(), 350);
    RECT c;
    GetClientRect(f->Handle(), &c);
    // Client area after the resize: 450 - 4 = 446 wide and 350 - 27 - 2 = 321 high.
    EXPECT_EQ(c, (RECT{0, 0, 446, 321}));
}
