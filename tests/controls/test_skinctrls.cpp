// The skinned control base: the buffer pipeline, where its background comes from,
// when the buffer is rebuilt, the control registry, refresh messages and the delayed
// redraw after resizing.
#include "controls/uKelSkinCtrls.h"
#include "core/uKelSkinRes.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "platform/codecs/Codecs.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kelskin;
using namespace vcl;
using namespace win;
namespace fs = std::filesystem;

namespace {

// A plain skinned control that logs its hooks and what it paints.
class TLogControl : public TKelSkinCustomControl {
public:
    using TKelSkinCustomControl::TKelSkinCustomControl;
    // When set, PaintControl appends "PaintControl" to this vector, so a test can see the paint in
    // one sequence with its own hook entries; left null, painting logs nothing.
    std::vector<std::string>* Log = nullptr;
    // Counts PaintControl calls, that is buffer rebuilds; a window repaint that only copies a
    // valid buffer leaves it unchanged, which several tests rely on.
    int Paints = 0;
    // One entry per PaintControl call: the tick when it ran and whether the body was suppressed at
    // that moment, read by the DelayRefresh test.
    std::vector<std::pair<uint64_t, bool>> PaintTimes; // (tick, FStopDrawBody)
    // Lets the tests read the protected FStopDrawBody flag.
    bool StopDrawBody() const { return FStopDrawBody; }

protected:
    // Draws nothing into the buffer, so after a paint the buffer holds exactly the background the
    // pipeline produced, and tests can compare its pixels with the parent's background.
    void PaintControl(gr32::TBitmap32&) override
    {
        ++Paints;
        PaintTimes.emplace_back(GetTickCount64(), FStopDrawBody);
        if (Log) Log->push_back("PaintControl");
    }
};

// Each test builds forms owned by Application, adds logging controls, shows the form and lets
// messages and timers run through RunFor before asserting.
class SkinControlTest : public testkit::TControlsTest {
protected:
    SkinControlTest() : TControlsTest(vcl::TEdition::ZumList, "kelskin_ctl_") {}
    TForm* NewForm(int W = 400, int H = 300)
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(50, 50, W, H);
        // A TColor: 0x00336699 reads back from a 32-bit pixel as 0x996633, the value the tests
        // expect where the unskinned form shows through.
        f->SetColor(0x00336699);
        return f;
    }
    TLogControl* NewControl(TWinControl* parent, const rtl::TRect& r)
    {
        // The owner is the parent's owner when it has one, falling back to the parent itself.
        auto* c = new TLogControl(parent->Owner() ? parent->Owner() : parent);
        c->SetParent(parent);
        c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        return c;
    }
    void Show(TForm* f)
    {
        f->Show();
        // Gives the show, the first paint and any posted refresh time to run before the test
        // asserts.
        RunFor(200);
    }
    // Writes a W by H PNG into the skin folder and returns its path. Each pixel's channels are
    // x*3, y*2 and x+y truncated to 8 bits; (10,5) gets 30, 10 and 15, and x = 100 wraps 300 to
    // 44. Because of this, a crop taken at a wrong offset does not match.
    rtl::String Picture(int W, int H)
    {
        gr32::TBitmap32 p;
        p.SetSize(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p.SetPixel(x, y, gr32::Color32(uint8_t(x * 3), uint8_t(y * 2), uint8_t(x + y)));
        const auto bytes = codecs::EncodePng(p);
        const fs::path file = Dir / "bg.png";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return rtl::Utf8ToString(file.string());
    }
    // Every pixel of Buffer equals the pixel of Picture at (X + x, Y + y).
    static ::testing::AssertionResult IsCrop(const gr32::TBitmap32& Buffer, const gr32::TBitmap32& Picture, int X, int Y)
    {
        // Only the 24 colour bits are compared and the first mismatch is reported in hex. The
        // caller must keep Buffer placed at (X, Y) inside Picture.
        for (int y = 0; y < Buffer.Height(); ++y)
            for (int x = 0; x < Buffer.Width(); ++x)
                if ((Buffer.Pixel(x, y) & 0xFFFFFF) != (Picture.Pixel(X + x, Y + y) & 0xFFFFFF))
                    return ::testing::AssertionFailure()
                           << "buffer (" << x << "," << y << ") " << std::hex << Buffer.Pixel(x, y) << " picture "
                           << Picture.Pixel(X + x, Y + y);
        return ::testing::AssertionSuccess();
    }
    const fs::path& Dir = SkinFolder.Dir;
    // Outlives the windows it watches (they die in TearDown).
    testkit::TMessageLog log;
};

TEST_F(SkinControlTest, PipelineRunsTheHooksInOrderOverTheParentBackground)
{
    TForm* f = NewForm();
    // The rectangle is Left, Top, Right, Bottom, so the control is 60 - 10 = 50 wide and 50 - 20 =
    // 30 high, the buffer size checked at the end.
    TLogControl* c = NewControl(f, {10, 20, 60, 50});
    std::vector<std::string> hooks;
    c->Log = &hooks;
    // Changing runs first and receives the control's own buffer with Handled still false.
    c->OnBackgroundChanging = [&](TObject* Sender, gr32::TBitmap32* B, bool& Handled) {
        EXPECT_EQ(Sender, c);
        EXPECT_EQ(B, &c->Buffer());
        EXPECT_FALSE(Handled);
        hooks.push_back("Changing");
    };
    c->OnBackgroundChanged = [&](TObject* Sendre, gr32::TBitmap32* B) {
        EXPECT_EQ(Sendre, c);
        // The parent's background is in place by now: an unskinned form paints its colour.
        EXPECT_PIXEL(*B, 5, 5, 0x996633, 0);
        hooks.push_back("Changed");
    };
    Show(f);
    // Changing, then Changed, then the body, all within the single paint caused by showing the
    // form.
    EXPECT_EQ(hooks, (std::vector<std::string>{"Changing", "Changed", "PaintControl"}));
    EXPECT_EQ(c->Buffer().Width(), 50);
    EXPECT_EQ(c->Buffer().Height(), 30);
    EXPECT_TRUE(c->BufferValid());
    // A control's background picture is its own buffer; nested controls crop from it, as the next
    // tests check.
    EXPECT_EQ(c->BackgroundPicture(), &c->Buffer());
}

TEST_F(SkinControlTest, HandledSkipsTheBackgroundAndTransparentFalseFillsWithColor)
{
    TForm* f = NewForm();
    TLogControl* c = NewControl(f, {10, 20, 60, 50});
    int changed = 0;
    c->OnBackgroundChanging = [&](TObject*, gr32::TBitmap32* B, bool& Handled) {
        // Fills only the top-left 10 by 10, which contains pixel (5,5); with Handled true the
        // parent background is not drawn, yet Changed still fires and the body still paints once.
        B->FillRectS(0, 0, 10, 10, 0xFFFF0000);
        Handled = true;
    };
    c->OnBackgroundChanged = [&](TObject*, gr32::TBitmap32*) { ++changed; };
    Show(f);
    EXPECT_PIXEL(c->Buffer(), 5, 5, 0xFF0000, 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(c->Paints, 1);

    // Cleared so that the next rebuild goes through the normal background path again.
    c->OnBackgroundChanging = nullptr;
    c->SetTransparent(false);
    RunFor(50);
    EXPECT_EQ(c->Paints, 1) << "Transparent alone does not repaint";
    c->Invalidate();
    RunFor(50);
    // With Transparent false the buffer is filled with the control's Color, which reads back white
    // here.
    EXPECT_PIXEL(c->Buffer(), 30, 20, 0xFFFFFF, 0);
    // Unlike SetTransparent, SetColor triggers a rebuild on its own.
    c->SetColor(0x0000FF00);
    RunFor(50);
    EXPECT_PIXEL(c->Buffer(), 30, 20, 0x00FF00, 0);
    // The screen point is the client origin plus the control's offset (10,20) plus the buffer
    // point (30,20), so the rebuilt buffer is what reaches the screen.
    EXPECT_PIXEL(Screen(), f->ClientOrigin().X + 10 + 30, f->ClientOrigin().Y + 20 + 20, 0x00FF00, 0);
}

TEST_F(SkinControlTest, BufferIsTheCropOfTheSkinnedFormsBackgroundInBothStyles)
{
    for (TKelSkinStyle style : {ssColor, ssPicture}) {
        SCOPED_TRACE(int(style));
        TForm* f = NewForm();
        auto* s = new TKelSkinForm(f);
        s->SetTitlerColor(0x0000FF);
        s->SetColor(0xFF0000);
        s->SetGradientHeight(120);
        if (style == ssPicture) {
            s->SetCustomPicture(Picture(300, 250));
            s->SetFillStyle(mfsTile);
        }
        s->SetStyle(style);
        TLogControl* c = NewControl(f, {10, 20, 110, 80});
        // A skinned control inside the skinned control.
        TLogControl* inner = NewControl(c, {7, 5, 37, 25});
        Show(f);
        s->RefreshSkin();
        RunFor(50);
        const gr32::TBitmap32* bg = s->BackgroundPicture();
        ASSERT_NE(bg, nullptr);
        // In picture style the background picture's rows are shifted by TitleHeight, in colour
        // style by nothing; in both styles, columns are shifted by FramWidth. Control column 10
        // maps to background column 10 + FramWidth.
        const int dy = style == ssPicture ? s->TitleHeight() : 0;
        EXPECT_TRUE(IsCrop(c->Buffer(), *bg, 10 + s->FramWidth(), 20 + dy));
        // The inner control's buffer is cut from its parent control's buffer at its own offset
        // (7,5), because that buffer is the parent's BackgroundPicture.
        EXPECT_TRUE(IsCrop(inner->Buffer(), c->Buffer(), 7, 5));
        // Seamless on screen: the control shows what the form shows beside it.
        const auto screen = Screen();
        const rtl::TPoint o = f->ClientOrigin();
        // Row 50 is compared at column 10, the control's first column, and at column 9, the form
        // just left of it, so no seam shows at the edge.
        EXPECT_EQ(screen.Pixel(o.X + 10, o.Y + 50) & 0xFFFFFF, (bg->Pixel(10 + s->FramWidth(), 50 + dy) & 0xFFFFFF));
        EXPECT_EQ(screen.Pixel(o.X + 9, o.Y + 50) & 0xFFFFFF, (bg->Pixel(9 + s->FramWidth(), 50 + dy) & 0xFFFFFF));
        // The form is freed so that each style starts from a fresh form.
        f->Free();
    }
}

TEST_F(SkinControlTest, ValidBufferIsCopiedInvalidOneRebuiltOnce)
{
    TForm* f = NewForm();
    TLogControl* c = NewControl(f, {10, 20, 60, 50});
    Show(f);
    ASSERT_EQ(c->Paints, 1);
    // A window repaint with erase does not call PaintControl: the valid buffer is copied.
    InvalidateRect(c->Handle(), nullptr, TRUE);
    RunFor(20);
    EXPECT_EQ(c->Paints, 1) << "a window repaint copies the valid buffer";
    // Two invalidations before the queue runs give a single rebuild, so Paints goes from 1 to 2.
    c->Invalidate();
    c->Invalidate();
    RunFor(20);
    EXPECT_EQ(c->Paints, 2);

    // Sticking out of the parent: rebuilt at every paint.
    c->SetBounds(f->Width() - 30, 20, 50, 30);
    RunFor(20);
    EXPECT_TRUE(c->BufferValid()) << "a move alone keeps the old buffer";
    // The control now sticks out past the form's right edge (left = Width - 30, width 50). After
    // this rebuild the buffer stays invalid, so even a plain window repaint rebuilds it again.
    c->Invalidate();
    RunFor(20);
    const int before = c->Paints;
    EXPECT_FALSE(c->BufferValid());
    InvalidateRect(c->Handle(), nullptr, TRUE);
    RunFor(20);
    EXPECT_EQ(c->Paints, before + 1);
    // The part inside the form still shows the form's colour.
    EXPECT_PIXEL(c->Buffer(), 2, 2, 0x996633, 0);
    // Back inside, the buffer is kept again after its next rebuild.
    c->SetBounds(10, 20, 50, 30);
    c->Invalidate();
    RunFor(20);
    EXPECT_TRUE(c->BufferValid());
}

// An exception thrown by a hook is reported to Application->OnException, not raised out of the
// message loop, and the buffer is left invalid.
TEST_F(SkinControlTest, PipelineFailureStaysInsidePaint)
{
    TForm* f = NewForm();
    TLogControl* c = NewControl(f, {10, 20, 60, 50});
    int reported = 0;
    Application->OnException = [&](TObject*, const std::exception&) { ++reported; };
    c->OnBackgroundChanged = [](TObject*, gr32::TBitmap32*) { throw rtl::EInvalidOperation(u"broken hook"); };
    f->Show();
    // RunFor would throw here if the hook's exception escaped the paint handler.
    EXPECT_NO_THROW(RunFor(50));
    EXPECT_GE(reported, 1);
    EXPECT_FALSE(c->BufferValid());
    const win::HDC dc = win::CreateCompatibleDC(nullptr);
    // A direct WM_PAINT with a memory DC in wParam runs the failing pipeline again without
    // raising.
    EXPECT_NO_THROW(c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0));
    win::DeleteDC(dc);
}

TEST_F(SkinControlTest, RegistryAtRunTimeOnlyAndRefreshMessages)
{
    TForm* f = NewForm();
    auto& items = KelWinControlHelper()->Items();
    TLogControl* c = NewControl(f, {10, 20, 160, 120});
    // A control created at run time is added to the helper's list as it is constructed.
    EXPECT_GE(items.IndexOf(static_cast<TWinControl*>(c)), 0);

    auto designer = std::make_unique<TComponent>(nullptr);
    // A control whose owner is designing is not registered.
    designer->SetDesigning(true);
    auto* d = new TLogControl(designer.get());
    EXPECT_LT(items.IndexOf(static_cast<TWinControl*>(d)), 0);
    d->Free();

    TLogControl* a = NewControl(c, {5, 5, 30, 30});
    TLogControl* b = NewControl(c, {40, 5, 30, 30});
    Show(f);
    log.Attach(a->Handle());
    log.Attach(b->Handle());
    // With true, no KM_REFRESH reaches the children, even after the queue is drained.
    c->RefreshSubControl(true);
    ProcessMessages();
    EXPECT_EQ(log.Count(KM_REFRESH), 0u);
    // With false, one KM_REFRESH is posted to each child; nothing arrives until messages run, and
    // then each child rebuilds once.
    c->RefreshSubControl(false);
    EXPECT_EQ(log.Count(KM_REFRESH), 0u) << "posted, not sent";
    const int paints = a->Paints;
    RunFor(20);
    EXPECT_EQ(log.Count(KM_REFRESH, a->Handle()), 1u);
    EXPECT_EQ(log.Count(KM_REFRESH, b->Handle()), 1u);
    EXPECT_EQ(a->Paints, paints + 1);

    // AutoInvalidate: a move rebuilds the control and refreshes its children.
    log.Clear();
    // With AutoInvalidate on, moving the control posts KM_REFRESH to its children as well.
    c->SetAutoInvalidate(true);
    c->SetLeft(15);
    RunFor(20);
    EXPECT_EQ(log.Count(KM_REFRESH, a->Handle()), 1u);

    // The address is kept as a TWinControl* so that after Free the lookup only compares it with
    // the list's entries.
    TWinControl* raw = c;
    c->Free();
    EXPECT_LT(items.IndexOf(raw), 0);
}

TEST_F(SkinControlTest, DelayRefreshCollapsesResizesIntoOneRedraw)
{
    TForm* f = NewForm();
    TLogControl* c = NewControl(f, {10, 20, 60, 50});
    // With DelayRefresh, each resize sets FStopDrawBody and restarts the delay.
    c->SetDelayRefresh(true);
    Show(f);
    c->PaintTimes.clear();
    uint64_t last = 0;
    for (int i = 1; i <= 3; ++i) {
        c->SetWidth(60 + i * 5);
        last = GetTickCount64();
        EXPECT_TRUE(c->StopDrawBody());
        // The 3 ticks between resizes are shorter than the delay, so the redraw never fires during
        // the burst.
        RunFor(3);
    }
    for (const auto& p : c->PaintTimes) EXPECT_TRUE(p.second) << "repaints during the burst see FStopDrawBody";
    c->PaintTimes.clear();
    RunFor(30);
    ASSERT_EQ(c->PaintTimes.size(), 1u);
    EXPECT_FALSE(c->PaintTimes[0].second);
    // The single redraw lands exactly 10 ticks after the last SetWidth, so each resize restarts
    // the wait; a last resize at tick 1006 gives the redraw at tick 1016.
    EXPECT_EQ(c->PaintTimes[0].first, last + 10);
    EXPECT_FALSE(c->StopDrawBody());
}

TEST_F(SkinControlTest, SkinChangeRepaintsControlsWithTheNewBackground)
{
    TForm* f = NewForm();
    auto* s = new TKelSkinForm(f);
    s->SetTitlerColor(0x0000FF);
    s->SetColor(0x00C08040);
    s->SetGradientHeight(150);
    TLogControl* c = NewControl(f, {10, 20, 110, 80});
    Show(f);
    const uint32_t before = c->Buffer().Pixel(5, 5);
    const int paints = c->Paints;
    // The global hue is changed first, then KM_REFRESHSKIN sent to the form makes the skin and its
    // controls rebuild with the new colours.
    HSB_H = 120;
    f->Perform(KM_REFRESHSKIN, 0, 0);
    RunFor(50);
    EXPECT_GT(c->Paints, paints);
    EXPECT_NE(c->Buffer().Pixel(5, 5), before);
    // The style is never set here, and no title offset is used, unlike the picture style above.
    EXPECT_TRUE(IsCrop(c->Buffer(), *s->BackgroundPicture(), 10 + s->FramWidth(), 20));
}

TEST_F(SkinControlTest, EraseBackgroundAndInvalidateNC)
{
    TForm* f = NewForm();
    TLogControl* c = NewControl(f, {10, 20, 60, 50});
    c->SetTransparent(false);
    c->SetColor(0x000000FF);
    Show(f);
    gr32::TBitmap32 pic;
    pic.SetSize(60, 40);
    // The freshly sized picture reads 0 at (5,5), so any drawing into the DC shows as a changed
    // pixel.
    const win::HDC dc = win::CreateBitmap32DC(&pic);
    // WM_ERASEBKGND returns 1 in every case below, but draws only when EraseBackground is true and
    // lParam is non-zero.
    EXPECT_EQ(c->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 1), 1);
    EXPECT_EQ(pic.Pixel(5, 5), 0u) << "EraseBackground False draws nothing";
    c->SetEraseBackground(true);
    EXPECT_EQ(c->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(pic.Pixel(5, 5), 0u) << "lParam 0 draws nothing";
    EXPECT_EQ(c->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 1), 1);
    // The control's TColor 0x000000FF reads back from the pixel as 0xFF0000.
    EXPECT_PIXEL(pic, 5, 5, 0xFF0000, 0);
    win::DeleteDC(dc);

    log.Attach(c->Handle());
    // For a control without a frame, InvalidateNC sends no WM_NCPAINT.
    c->InvalidateNC();
    EXPECT_EQ(log.Count(WM_NCPAINT), 0u) << "no frame, nothing sent";
}

} // namespace
