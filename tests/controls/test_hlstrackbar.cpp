// The hue, saturation and brightness track bar: its value rules, the track's
// gradients and the thumb's place, and the drag, paging and keys that change the
// value (OnChange at the release, not on the way).
#include "controls/uKelHLSTrackBar.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

#include <functional>
#include <vector>

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

// Exposes the protected FThumbRct so tests can check where the thumb was placed after a paint or a
// value change.
class TProbeTrackBar : public TKelHLSTrackBar {
public:
    using TKelHLSTrackBar::TKelHLSTrackBar;
    rtl::TRect ThumbRect() const { return FThumbRct; }
};

class HLSTrackBarTest : public testkit::TControlsTest {
protected:
    HLSTrackBarTest() : TControlsTest(vcl::TEdition::KelSkinDemo) {}

    TForm* NewForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(50, 50, 400, 300);
        // $BBGGRR 0x336699 reads back as 0x996633, the colour the checks use for pixels where the
        // parent shows.
        f->SetColor(0x00336699);
        return f;
    }
    TProbeTrackBar* NewBar(TForm* f, THLSKindRec kind, int top = 20)
    {
        auto* b = new TProbeTrackBar(f);
        b->SetParent(f);
        b->SetBounds(20, top, 230, 28);
        b->SetKind(kind);
        // Each OnChange is logged with its tick and the bar's value, so tests can check how many
        // fired, when, and with what value; the sender must be the bar itself.
        b->OnChange = [this, b](TObject* s) {
            EXPECT_EQ(s, b);
            Changes.push_back({GetTickCount64(), b->Value()});
        };
        return b;
    }
    void Show(TForm* f)
    {
        f->Show();
        RunFor(100);
    }
    rtl::TPoint At(TControl* c, int x, int y) { return c->ClientToScreen({x, y}); }

    struct TChange {
        uint64_t Tick;
        int Value;
    };
    std::vector<TChange> Changes;
};

TEST_F(HLSTrackBarTest, ValueRules)
{
    TForm* f = NewForm();
    auto* b = new TKelHLSTrackBar(f);
    EXPECT_EQ(b->Width(), 230);
    EXPECT_EQ(b->Height(), 28);
    EXPECT_TRUE(b->TabStop());
    EXPECT_EQ(b->Thumb(), u"KelSkinSlider_dragBackground");
    EXPECT_EQ(b->Kind(), hlsH);
    EXPECT_EQ(b->Min(), 0) << "the constructor does not apply the kind's range";
    EXPECT_EQ(b->Max(), 10);
    int changes = 0;
    b->OnChange = [&](TObject*) { ++changes; };

    // Before any SetKind the range is 0..10, so 150 is clamped to 10.
    b->SetValue(150);
    EXPECT_EQ(b->Value(), 10);
    b->SetKind(hlsS);
    EXPECT_EQ(b->Min(), -100);
    EXPECT_EQ(b->Max(), 100);
    b->SetKind(hlsH);
    EXPECT_EQ(b->Min(), -180);
    b->SetValue(5000);
    EXPECT_EQ(b->Value(), 180);
    b->SetValue(180);
    // The three counted events come from the three SetValue calls (150, 5000 and 180); the two
    // SetKind calls add none.
    EXPECT_EQ(changes, 3) << "every set fires, also an unchanged value";

    b->Lock();
    b->SetValue(-7);
    b->UnLock();
    EXPECT_EQ(b->Value(), -7);
    EXPECT_EQ(changes, 3) << "locked: nothing, and UnLock does not catch up";

    // With Min at -180, Max becomes -179, and the locked-in value -7 now lies above it, so the
    // value is pulled down to -179 and fires a fourth event.
    b->SetMax(-180);
    EXPECT_EQ(b->Max(), -179) << "Max equal to Min becomes Min + 1";
    EXPECT_EQ(b->Value(), -179);
    EXPECT_EQ(changes, 4) << "the value follows through its setter";
    // Max is -179 here, so 0 turns into -180; the value stays -179.
    b->SetMin(0);
    EXPECT_EQ(b->Min(), -180) << "Min at or above Max becomes Max - 1";
    // Dialog navigation is told to leave the arrow keys to the bar.
    EXPECT_EQ(b->Perform(WM_GETDLGCODE), DLGC_WANTARROWS);
}

TEST_F(HLSTrackBarTest, TrackGradientsAndThumbPlace)
{
    TForm* f = NewForm();
    TProbeTrackBar* h = NewBar(f, hlsH, 20);
    TProbeTrackBar* s = NewBar(f, hlsS, 60);
    TProbeTrackBar* v = NewBar(f, hlsB, 100);
    Show(f);
    for (TProbeTrackBar* b : {h, s, v}) {
        SCOPED_TRACE(int(b->Kind()));
        // The grey pixels at (5, 0) and (224, 7) and the parent at (4, 2) and (100, 9) bound the
        // track to about columns 5..224 and rows 0..7.
        EXPECT_PIXEL(b->Buffer(), 5, 0, 0x909090, 0);
        EXPECT_PIXEL(b->Buffer(), 224, 7, 0x909090, 0);
        EXPECT_PIXEL(b->Buffer(), 4, 2, 0x996633, 0) << "outside the track: the parent";
        EXPECT_PIXEL(b->Buffer(), 100, 9, 0x996633, 0);
        // The thumb is 12 x 21, and its travel is 230 - 12 = 218, so value 0 sits at Trunc(218 x
        // 180 / 360) = 109.
        EXPECT_EQ(b->ThumbRect(), (rtl::TRect{109, 4, 121, 25})) << "value 0 is the middle";
    }
    // Gradients run over (6, 1)..(224, 7); colours on screen are $RRGGBB.
    EXPECT_PIXEL(v->Buffer(), 6, 3, 0x000000, 0);
    // Column 223 is the gradient's last column, checked with a tolerance of 2 instead of 0.
    EXPECT_PIXEL(v->Buffer(), 223, 3, 0xFFFFFF, 2);
    EXPECT_PIXEL(s->Buffer(), 6, 3, 0x7F7F7F, 0);
    EXPECT_PIXEL(s->Buffer(), 223, 3, 0xFF0000, 2);
    // Hue: six segments of 218 / 6 = 36 pixels, the last one 38.
    const struct { int x; uint32_t rgb; } hues[] = {
        {6, 0xFF0000}, {42, 0xFFFF00}, {78, 0x7CFC00}, {114, 0x00FFFF}, {150, 0x0000FF}, {186, 0xFF00FF},
    };
    for (const auto& c : hues) EXPECT_PIXEL(h->Buffer(), c.x, 1, c.rgb, 8) << c.x;
    // The hue run ends back at red, closing the cycle that starts at column 6.
    EXPECT_PIXEL(h->Buffer(), 223, 1, 0xFF0000, 8);

    // The thumb travels over the whole width: left edge 0 at Min, right edge at the width at Max.
    h->SetValue(-180);
    // At Min the offset is 218 x 0 / 360 = 0; at Max it is 218, so the right edge is 218 + 12 =
    // 230.
    EXPECT_EQ(h->ThumbRect().Left, 0);
    h->SetValue(180);
    EXPECT_EQ(h->ThumbRect().Right, 230);
    h->SetValue(90);
    EXPECT_EQ(h->ThumbRect().Left, 163) << "Trunc(218 x 270 / 360)";
}

TEST_F(HLSTrackBarTest, ThumbDragChangesOnceAtTheRelease)
{
    TForm* f = NewForm();
    TProbeTrackBar* h = NewBar(f, hlsH);
    Show(f);
    // x 115 is the centre of the thumb (109..121). The final pointer at 170 puts the left edge at
    // 164, which gives Trunc(164 x 360 / 218) - 180 = 90. That value is then placed again at 163.
    const rtl::TPoint grab = At(h, 115, 10);
    Input().MoveTo(grab.X, grab.Y).Press().Wait(10).MoveTo(grab.X + 30, grab.Y).Wait(10).MoveTo(At(h, 170, 10).X,
                                                                                               grab.Y);
    RunFor(30);
    EXPECT_EQ(h->Value(), 90);
    EXPECT_TRUE(Changes.empty()) << "nothing while the thumb moves";
    EXPECT_TRUE(h->Focused()) << "a press takes the focus";
    Input().Release();
    RunFor(10);
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0].Value, 90);
    EXPECT_EQ(h->ThumbRect().Left, 163);
    // The drag must leave no mouse capture behind.
    EXPECT_EQ(GetCapture(), nullptr);

    // Far beyond either end clamps.
    Changes.clear();
    const rtl::TPoint thumb = At(h, h->ThumbRect().Left + 6, 10);
    Input().MoveTo(thumb.X, thumb.Y).Press().Wait(10).MoveTo(thumb.X + 2000, thumb.Y).Wait(10).Release();
    RunFor(30);
    EXPECT_EQ(h->Value(), 180);
    // At value 180 the thumb spans 218..230, so x 224 grabs it again for the drag the other way.
    Input().MoveTo(At(h, 224, 10).X, thumb.Y).Press().Wait(10).MoveTo(thumb.X - 2000, thumb.Y).Wait(10).Release();
    RunFor(30);
    EXPECT_EQ(h->Value(), -180);
    // Each drag reports one change, at its release.
    EXPECT_EQ(Changes.size(), 2u);
}

TEST_F(HLSTrackBarTest, HeldTrackPressPagesByOneUntilTheThumbPassesThePoint)
{
    TForm* f = NewForm();
    TProbeTrackBar* h = NewBar(f, hlsH);
    Show(f);
    const uint64_t t0 = GetTickCount64();
    // Row 3 is above the thumb's top row 4, so the press hits the track left of the thumb and
    // pages down rather than grabbing.
    const rtl::TPoint p = At(h, 30, 3);
    Input().MoveTo(p.X, p.Y).Press();
    RunFor(1);
    EXPECT_EQ(h->Value(), -1) << "one step at the press";
    RunFor(198);
    EXPECT_EQ(h->Value(), -1);
    RunFor(1);
    EXPECT_EQ(h->Value(), -2) << "200 ms later";
    RunFor(100);
    EXPECT_EQ(h->Value(), -3) << "then every 100 ms";
    EXPECT_TRUE(Changes.empty());
    RunFor(14000);
    // -129 is the first value whose left edge, Trunc(218 x 51 / 360) = 30, reaches the press at x
    // 30. It is reached at 12900 ms, and the next tick at 13000 stops paging and reports.
    EXPECT_EQ(h->Value(), -129);
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0].Tick, t0 + 13000);
    EXPECT_EQ(Changes[0].Value, -129);
    Input().Release();
    RunFor(10);
    ASSERT_EQ(Changes.size(), 2u) << "and once more at the release";
    EXPECT_EQ(Changes[1].Value, -129);

    // Paging past Max is clamped at the release.
    h->SetValue(179);
    Changes.clear();
    const rtl::TPoint q = At(h, 228, 3);
    // Value 179 puts the thumb at 217..229, and row 3 is above it, so this is a track press. Steps
    // at 0, 200, 300 and 400 ms would pass Max, yet the value ends at 180 with one change.
    Input().MoveTo(At(h, 222, 3).X, q.Y).Press().Wait(450).Release();
    RunFor(500);
    EXPECT_EQ(h->Value(), 180);
    ASSERT_EQ(Changes.size(), 1u);
}

TEST_F(HLSTrackBarTest, PagingThatReachesTheThumbRowsTurnsIntoADrag)
{
    TForm* f = NewForm();
    TProbeTrackBar* h = NewBar(f, hlsH);
    Show(f);
    // Row 5 lies in the thumb's rows: once the thumb's left edge reaches x 30 the next
    // tick presses on the thumb, which ends paging (reported) and grabs the thumb.
    const rtl::TPoint p = At(h, 30, 5);
    Input().MoveTo(p.X, p.Y).Press();
    RunFor(14000);
    EXPECT_EQ(h->Value(), -129);
    ASSERT_EQ(Changes.size(), 1u);
    Input().MoveTo(At(h, 100, 5).X, p.Y);
    RunFor(10);
    EXPECT_EQ(h->Value(), -15) << "the thumb follows the pointer, grabbed 6 px left of its centre";
    Input().Release();
    RunFor(10);
    ASSERT_EQ(Changes.size(), 2u);
    EXPECT_EQ(Changes[1].Value, -15);
}

TEST_F(HLSTrackBarTest, WithoutAThumbPictureNothingIsDrawnOrGrabbed)
{
    TForm* f = NewForm();
    TProbeTrackBar* h = NewBar(f, hlsB);
    h->SetThumb(u"NoSuchPicture");
    Show(f);
    EXPECT_EQ(h->ThumbRect(), (rtl::TRect{})) << "never placed";
    EXPECT_PIXEL(h->Buffer(), 115, 15, 0x996633, 0);
    // A press on the track still pages; the thumb's width counts as 0.
    const rtl::TPoint p = At(h, 200, 3);
    Input().MoveTo(p.X, p.Y).Press().Release();
    RunFor(10);
    // Without a thumb the value 0 still counts as the middle, so a press at x 200 pages up by one.
    EXPECT_EQ(h->Value(), 1);
}

TEST_F(HLSTrackBarTest, EveryKeyFiresOnChange)
{
    TForm* f = NewForm();
    TProbeTrackBar* h = NewBar(f, hlsS);
    Show(f);
    h->SetFocus();
    RunFor(10);
    // Each row gives the silently set start value, the key and the expected value. Keys that leave
    // the value alone, such as Down at Min, Right at Max or Shift, must still fire exactly once.
    const struct { uint16_t Key; int From, Want; } keys[] = {
        {VK_PRIOR, 0, 1}, {VK_NEXT, 0, -1},     {VK_END, 0, 100},   {VK_HOME, 0, -100}, {VK_LEFT, 0, -1},
        {VK_DOWN, -100, -100}, {VK_SUBTRACT, 5, 4}, {VK_UP, 0, 1}, {VK_RIGHT, 100, 100}, {VK_ADD, 5, 6},
        {VK_SHIFT, 7, 7},
    };
    for (const auto& k : keys) {
        // The start value is set under Lock so that setting it logs nothing before Changes is
        // cleared.
        h->Lock();
        h->SetValue(k.From);
        h->UnLock();
        Changes.clear();
        Input().Key(k.Key);
        RunFor(10);
        EXPECT_EQ(h->Value(), k.Want) << k.Key;
        EXPECT_EQ(Changes.size(), 1u) << k.Key;
    }
}

TEST_F(HLSTrackBarTest, DragOnABarWithoutTrackWidthKeepsTheValue)
{
    TForm* f = NewForm();
    TProbeTrackBar* h = NewBar(f, hlsH);
    h->SetWidth(10);
    Show(f);
    const rtl::TRect t = h->ThumbRect();
    ASSERT_EQ(t.Left, -1) << "Trunc((10 - 12) x 180 / 360)";
    const rtl::TPoint grab = At(h, 3, 10);
    // With a travel of 10 - 12 = -2 the 40 px drag cannot move the value off 0, yet the release
    // still reports one change.
    Input().MoveTo(grab.X, grab.Y).Press().Wait(10).MoveTo(grab.X + 40, grab.Y).Wait(10).Release();
    RunFor(30);
    EXPECT_EQ(h->Value(), 0);
    EXPECT_EQ(Changes.size(), 1u);
}

} // namespace
