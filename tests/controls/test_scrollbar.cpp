// The skinned scroll bar: its value rules, its geometry, what it paints and when, and
// how it answers the mouse, the keys, the wheel and its repeat timers on the virtual
// clock.
#include "controls/uKelSkinScrollBar.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelSkinHelper.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

#include <string>
#include <vector>

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

// Exposes the protected layout state, so the layout cases can read the part rectangles and the
// track and run CalcLayout without a paint.
class TProbeBar : public TKelSkinScrollBar {
public:
    using TKelSkinScrollBar::TKelSkinScrollBar;
    // Part is an index into FButtons, given as one of the part constants such as ThumbPart.
    rtl::TRect PartRect(int Part) const { return FButtons[size_t(Part)].Rect; }
    rtl::TRect Track() const { return NewTrackArea; }
    void Layout() { CalcLayout(); }
};

// Counts the bar's events and remembers the position each OnChange saw.
struct TEvents {
    int Change = 0, LastChange = 0, Up = 0, Down = 0, PageUp = 0, PageDown = 0;
    std::vector<int> Positions;
    // Replaces the bar's OnChange, OnLastChange, OnPageUp and OnPageDown. OnChange also checks the
    // sender and records Position, which already holds the new value when the event runs.
    void Attach(TKelSkinScrollBar* b)
    {
        b->OnChange = [this, b](TObject* s) { EXPECT_EQ(s, b); ++Change; Positions.push_back(b->Position()); };
        b->OnLastChange = [this](TObject*) { ++LastChange; };
        b->OnPageUp = [this](TObject*) { ++PageUp; };
        b->OnPageDown = [this](TObject*) { ++PageDown; };
    }
};

// Every form is painted in one colour, so any bar pixel that differs from it was drawn by the bar.
class ScrollBarTest : public testkit::TControlsTest {
protected:
    ScrollBarTest() : TControlsTest(vcl::TEdition::ZumList) {}

    TForm* NewForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(50, 50, 400, 300);
        f->SetColor(0x00336699); // $996633 on screen
        return f;
    }
    // The worked example: a vertical bar 10 x 200 with Min 0, Max 99, PageSize 50, Position 25.
    TProbeBar* WorkedExample(TForm* f)
    {
        auto* b = new TProbeBar(f);
        b->SetParent(f);
        b->SetKind(sbVertical);
        b->SetBounds(20, 20, 10, 200);
        // SetRange takes Min, Max, Position and PageSize, in that order.
        b->SetRange(0, 99, 25, 50);
        return b;
    }
    // The bar is left at its default horizontal kind and range, and sized 200 x 10.
    TProbeBar* Horizontal(TForm* f)
    {
        auto* b = new TProbeBar(f);
        b->SetParent(f);
        b->SetBounds(60, 20, 200, 10);
        return b;
    }
    void Show(TForm* f)
    {
        f->Show();
        RunFor(100);
    }
    // Screen point of a client point of the bar.
    rtl::TPoint At(TControl* c, int x, int y) { return c->ClientToScreen({x, y}); }
    // Whether the 10 x 9 start arrow of a vertical bar shows anything but the form.
    bool StartArrowDrawn(TKelSkinScrollBar* b)
    {
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x)
                if ((b->Buffer().Pixel(x, y) & 0xFFFFFF) != 0x996633) return true;
        return false;
    }
    // Outlives the windows it watches (they die in TearDown).
    testkit::TMessageLog log;
};

// An unparented new bar is horizontal, 200 x 19, with Max 100, LargeChange 1, a white colour and
// no tab stop; switching the kind swaps width and height. Once parented and shown, its thickness
// becomes 10, the width of the skin's track picture, in either kind. CanFocused turns TabStop on.
TEST_F(ScrollBarTest, DefaultsAndThicknessFollowTheSkin)
{
    auto* b = new TKelSkinScrollBar(nullptr);
    EXPECT_EQ(b->Width(), 200);
    EXPECT_EQ(b->Height(), 19);
    EXPECT_EQ(b->Kind(), sbHorizontal);
    EXPECT_EQ(b->Max(), 100);
    EXPECT_EQ(b->LargeChange(), 1);
    EXPECT_EQ(b->Color(), 0xFFFFFF);
    EXPECT_EQ(b->Scrollbar_arrowup_highlight(), u"KelSkinScrollbar_arrowup_highlight");
    EXPECT_EQ(b->Scrollbar_bar_down(), u"KelSkinScrollbar_bar_down");
    EXPECT_FALSE(b->TabStop());
    b->SetKind(sbVertical);
    EXPECT_EQ(b->Width(), 19);
    EXPECT_EQ(b->Height(), 200);
    // Its WM_SIZE takes the width of the vertical track picture.
    TForm* f = NewForm();
    b->SetParent(f);
    Show(f);
    EXPECT_EQ(b->Width(), 10);
    EXPECT_EQ(b->Height(), 200);
    b->SetKind(sbHorizontal);
    RunFor(20);
    EXPECT_EQ(b->Width(), 200);
    EXPECT_EQ(b->Height(), 10);
    b->SetCanFocused(true);
    EXPECT_TRUE(b->TabStop());
}

// With a page, the highest position is Max - PageSize + 1, here 99 - 50 + 1 = 50; without one it
// is Max. A page is refused when Position + PageSize - 1 would pass Max (50 + 60 - 1 = 109) and
// taken when it fits (40 + 60 - 1 = 99). SetPosition fires OnChange only when the value changes,
// while SetMin, SetMax and SetPageSize move the position without an event.
TEST_F(ScrollBarTest, SettersKeepThePositionInsideTheRange)
{
    struct Case {
        const char* What;
        int Min, Max, Page, Position;
        std::function<void(TKelSkinScrollBar&)> Do;
        int WantPosition, WantPage, WantChanges;
    };
    // With Min 10 and Max 109, the top for a page of 50 is 60; lowering Max to 99 makes it 50, so
    // 45 stays and 60 drops to 50. In the last row the top, 9 - 50 + 1 = -40, lies below Min 0, so
    // SetPosition(5) gives 0, the old value, and no event fires.
    const Case cases[] = {
        {"the top with a page is Max - PageSize + 1", 0, 99, 50, 25, [](auto& b) { b.SetPosition(80); }, 50, 50, 1},
        {"below Min gives Min", 0, 99, 50, 25, [](auto& b) { b.SetPosition(-5); }, 0, 50, 1},
        {"the same position fires nothing", 0, 99, 50, 25, [](auto& b) { b.SetPosition(25); }, 25, 50, 0},
        {"without a page the top is Max", 0, 99, 0, 25, [](auto& b) { b.SetPosition(500); }, 99, 0, 1},
        {"a page past the range is refused", 0, 99, 50, 50, [](auto& b) { b.SetPageSize(60); }, 50, 50, 0},
        {"a page that fits is taken", 0, 99, 50, 40, [](auto& b) { b.SetPageSize(60); }, 40, 60, 0},
        {"lowering Max moves the position silently", 0, 99, 50, 50, [](auto& b) { b.SetMax(79); }, 30, 50, 0},
        {"lowering Max without a page", 0, 99, 0, 90, [](auto& b) { b.SetMax(60); }, 60, 0, 0},
        {"raising Min moves the position silently", 0, 99, 0, 5, [](auto& b) { b.SetMin(10); }, 10, 0, 0},
        // With Min above 0 the rules measure from Min: these positions and pages fit.
        {"lowering Max keeps a position below the new top", 10, 109, 50, 45, [](auto& b) { b.SetMax(99); }, 45,
         50, 0},
        {"lowering Max moves a position above the new top", 10, 109, 50, 60, [](auto& b) { b.SetMax(99); }, 50,
         50, 0},
        {"a page measured from Min", 10, 109, 0, 60, [](auto& b) { b.SetPageSize(50); }, 60, 50, 0},
        // A page larger than the range: the top lies below Min, and Min wins.
        {"Min wins over a top below it", 0, 9, 50, 0, [](auto& b) { b.SetPosition(5); }, 0, 50, 0},
    };
    TForm* f = NewForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto* b = new TKelSkinScrollBar(f);
        b->SetRange(c.Min, c.Max, c.Position, c.Page);
        // The starting state must hold before the handler is attached, so only the change under
        // test is counted.
        ASSERT_EQ(b->Position(), c.Position);
        int changes = 0;
        b->OnChange = [&](TObject*) { ++changes; };
        c.Do(*b);
        EXPECT_EQ(b->Position(), c.WantPosition);
        EXPECT_EQ(b->PageSize(), c.WantPage);
        EXPECT_EQ(changes, c.WantChanges);
        b->Free();
    }
}

// Inside the range, SetRange stores the position silently; past the top it goes through
// SetPosition, so 450 becomes 500 - 100 + 1 = 401 with one OnChange. With AutoHide on, the bar
// shows after 0..500 with a page of 100 and hides after an all-zero range. A bar whose owner is
// designing keeps Min and Position at 0 after SetRange.
TEST_F(ScrollBarTest, SetRangeClampsThroughTheSetterAndDrivesAutoHide)
{
    TForm* f = NewForm();
    auto* b = new TKelSkinScrollBar(f);
    b->SetParent(f);
    int changes = 0;
    b->OnChange = [&](TObject*) { ++changes; };
    b->SetRange(0, 500, 30, 100);
    EXPECT_EQ(b->Position(), 30);
    EXPECT_EQ(changes, 0) << "a position inside the range is stored without an event";
    b->SetRange(0, 500, 450, 100);
    EXPECT_EQ(b->Position(), 401);
    EXPECT_EQ(changes, 1);

    b->SetAutoHide(true);
    EXPECT_FALSE(b->Visible());
    b->SetRange(0, 500, 0, 100);
    EXPECT_TRUE(b->Visible());
    b->SetRange(0, 0, 0, 0);
    EXPECT_FALSE(b->Visible());
    b->SetAutoHide(false);
    EXPECT_FALSE(b->Visible()) << "clearing AutoHide does not show the bar";

    auto designer = std::make_unique<TComponent>(nullptr);
    designer->SetDesigning(true);
    auto* d = new TKelSkinScrollBar(designer.get());
    d->SetRange(5, 50, 20, 10);
    EXPECT_EQ(d->Min(), 0);
    EXPECT_EQ(d->Position(), 0);
    d->Free();
}

// When an auto-hiding bar aligned to the right becomes visible, one WM_TIMER carrying
// KEL_TIMER_SCROLL_RELAYOUT arrives 50 ms later. The bar is resized at that tick and sits 10 wide
// against the right edge, and no further timer follows.
TEST_F(ScrollBarTest, AlignedAutoHidingBarRelaysItsParent50msLater)
{
    TForm* f = NewForm();
    auto* b = new TKelSkinScrollBar(f);
    b->SetParent(f);
    b->SetKind(sbVertical);
    b->SetAlign(alRight);
    b->SetAutoHide(true);
    Show(f);
    log.Attach(b->Handle());
    const uint64_t t0 = GetTickCount64();
    uint64_t tick = 0;
    // Records the time of the first resize seen after the timer message has been logged.
    b->OnResize = [&](TObject*) {
        if (!tick && log.Count(WM_TIMER)) tick = GetTickCount64();
    };
    b->SetRange(0, 500, 0, 100);
    EXPECT_TRUE(b->Visible());
    RunFor(100);
    ASSERT_EQ(log.Count(WM_TIMER), 1u);
    EXPECT_EQ(log.Last(WM_TIMER)->WParam, KEL_TIMER_SCROLL_RELAYOUT);
    EXPECT_EQ(tick, t0 + 50) << "the nudge resizes the bar at the tick";
    EXPECT_EQ(b->Width(), 10);
    EXPECT_EQ(b->Left(), f->ClientWidth() - 10);
    RunFor(200);
    EXPECT_EQ(log.Count(WM_TIMER), 1u) << "one shot";
}

// In the worked example, 9-pixel arrows at each end leave a track from 9 to 191, 182 pixels long.
// The thumb is 90 long: it spans 55..145 at position 25 and 101..191 at the top position 50, where
// it ends with the track. Without a page the thumb is 20 long for Max 1, 100 or 1,000,000. With a
// page of 50 over a range of 10, the vertical thumb begins at the track start, 9, and the
// horizontal one ends at 200 - 9 = 191.
TEST_F(ScrollBarTest, LayoutOfTheWorkedExampleAndItsEdges)
{
    TForm* f = NewForm();
    TProbeBar* v = WorkedExample(f);
    Show(f);
    EXPECT_EQ(v->Width(), 10);
    EXPECT_EQ(v->Track(), (rtl::TRect{0, 9, 10, 191}));
    EXPECT_EQ(v->PartRect(TKelSkinScrollBar::ThumbPart), (rtl::TRect{0, 55, 10, 145}));
    EXPECT_EQ(v->PartRect(TKelSkinScrollBar::StartArrowPart), (rtl::TRect{0, 0, 10, 9}));
    EXPECT_EQ(v->PartRect(TKelSkinScrollBar::EndArrowPart), (rtl::TRect{0, 191, 10, 200}));
    v->SetPosition(50);
    // Layout recomputes the part rectangles at once, without waiting for a paint.
    v->Layout();
    EXPECT_EQ(v->PartRect(TKelSkinScrollBar::ThumbPart), (rtl::TRect{0, 101, 10, 191}));

    // Without a page the thumb is 20 px wherever the range is.
    for (int max : {1, 100, 1000000}) {
        v->SetRange(0, max, max / 2, 0);
        v->Layout();
        EXPECT_EQ(v->PartRect(TKelSkinScrollBar::ThumbPart).Height(), 20) << max;
    }
    // A page covering the whole range: a vertical thumb at the start, a horizontal one at the end.
    TProbeBar* h = Horizontal(f);
    RunFor(20);
    for (TProbeBar* b : {v, h}) b->SetRange(0, 9, 0, 50);
    v->Layout();
    h->Layout();
    EXPECT_EQ(v->PartRect(TKelSkinScrollBar::ThumbPart).Top, 9);
    EXPECT_EQ(h->PartRect(TKelSkinScrollBar::ThumbPart).Right, 200 - 9);
}

// The arrows are drawn only while the pointer is over the bar, whether it is enabled or not. The
// thumb lights up under the pointer. A disabled bar draws no thumb, so its place shows the track
// colour taken at y 30.
TEST_F(ScrollBarTest, ArrowsShowOnlyUnderThePointerEnabledOrNotAndADisabledBarHasNoThumb)
{
    TForm* f = NewForm();
    TProbeBar* b = WorkedExample(f);
    Show(f);
    EXPECT_FALSE(StartArrowDrawn(b)) << "pointer away: the arrow area shows the background";
    // The thumb and track colours at rest, kept for the later comparisons.
    const uint32_t thumb = b->Buffer().Pixel(5, 100);
    EXPECT_NE(thumb & 0xFFFFFF, 0x996633u);
    const uint32_t track = b->Buffer().Pixel(5, 30);

    Input().MoveTo(At(b, 5, 30).X, At(b, 5, 30).Y);
    RunFor(20);
    EXPECT_TRUE(StartArrowDrawn(b));
    EXPECT_NE(b->Buffer().Pixel(5, 195) & 0xFFFFFF, 0x996633u) << "and the end arrow";
    // The pointer over the thumb lights it.
    Input().MoveTo(At(b, 5, 100).X, At(b, 5, 100).Y);
    RunFor(20);
    EXPECT_NE(b->Buffer().Pixel(5, 100), thumb);

    // x 200 lies well outside the 10-wide bar.
    Input().MoveTo(At(b, 200, 100).X, At(b, 200, 100).Y);
    RunFor(20);
    EXPECT_FALSE(StartArrowDrawn(b));
    EXPECT_EQ(b->Buffer().Pixel(5, 100), thumb);

    b->SetEnabled(false);
    RunFor(20);
    EXPECT_EQ(b->Buffer().Pixel(5, 100), track) << "the thumb's place shows the track";
    // A disabled bar takes no mouse messages, yet the pointer over it shows its arrows.
    Input().MoveTo(At(b, 5, 30).X, At(b, 5, 30).Y);
    RunFor(20);
    EXPECT_TRUE(StartArrowDrawn(b));
    EXPECT_NE(b->Buffer().Pixel(5, 195) & 0xFFFFFF, 0x996633u) << "and the end arrow";
    EXPECT_EQ(b->Buffer().Pixel(5, 100), track) << "still no thumb";
    Input().MoveTo(At(b, 200, 100).X, At(b, 200, 100).Y);
    RunFor(20);
    EXPECT_FALSE(StartArrowDrawn(b));
}

// The bar looks up its pictures by id on every paint. A change made to a stored picture shows
// after an invalidate, and a new id shows without one.
TEST_F(ScrollBarTest, PicturesAreReadAgainAtEveryPaint)
{
    TForm* f = NewForm();
    TProbeBar* b = WorkedExample(f);
    Show(f);
    ASSERT_NE(b->Buffer().Pixel(5, 100) & 0xFFFFFF, 0xFF0000u);
    // The store's picture changes in place (as replacing a built-in picture does).
    const TKelSkinImageRef thumb = KelSkinResManager()->GetImageByName(u"KelSkinScrollbar_bar_normal");
    ASSERT_TRUE(thumb);
    // With dmOpaque, the red thumb picture is drawn as it is rather than blended.
    thumb->SetDrawMode(gr32::dmOpaque);
    thumb->FillRectS(0, 0, thumb->Width(), thumb->Height(), 0xFFFF0000);
    b->Invalidate();
    RunFor(20);
    EXPECT_PIXEL(b->Buffer(), 5, 100, 0xFF0000, 0);
    // Another id for the same part shows at once too.
    b->SetScrollbar_bar_normal(u"KelSkinScrollbar_bar_down");
    RunFor(20);
    EXPECT_NE(b->Buffer().Pixel(5, 100) & 0xFFFFFF, 0xFF0000u);
    // Every picture id repaints when it changes, the pressed start arrow's too.
    b->SetScrollbar_arrowup_down(u"KelSkinScrollbar_arrowup_highlight");
    // The id setter marks the buffer invalid at once, before any paint runs.
    EXPECT_FALSE(b->BufferValid());
    RunFor(20);
    // An id that names nothing leaves the part undrawn: the track shows through.
    const uint32_t track = b->Buffer().Pixel(5, 30);
    b->SetScrollbar_bar_normal(u"NoSuchPicture");
    RunFor(20);
    EXPECT_EQ(b->Buffer().Pixel(5, 100), track);
}

// A page of 10,000,000 over an empty range makes a thumb more than 1,000,000 pixels long; only the
// part inside the bar is drawn, and its middle matches the normal thumb. INT_MIN..INT_MAX with an
// INT_MAX page still yields a valid buffer.
TEST_F(ScrollBarTest, HugePageDrawsOnlyWhatLiesInsideTheBar)
{
    TForm* f = NewForm();
    TProbeBar* v = WorkedExample(f);
    TProbeBar* h = Horizontal(f);
    Show(f);
    const uint32_t fullV = v->Buffer().Pixel(5, 100);
    for (TProbeBar* b : {v, h}) b->SetRange(0, 0, 0, 10000000);
    RunFor(20);
    // The thumb is far longer than the bar; the part of it inside the bar is drawn.
    EXPECT_GT(v->PartRect(TKelSkinScrollBar::ThumbPart).Height(), 1000000);
    EXPECT_TRUE(v->BufferValid());
    EXPECT_EQ(v->Buffer().Pixel(5, 100), fullV) << "the middle of a stretched thumb";
    EXPECT_NE(h->Buffer().Pixel(100, 5) & 0xFFFFFF, 0x996633u);
    // Extreme values keep every coordinate representable.
    v->SetRange(INT_MIN, INT_MAX, 0, INT_MAX);
    RunFor(20);
    EXPECT_TRUE(v->BufferValid());
}

// Held on the end arrow, a bar without a page steps by 1 at the press, again at 61 ms, then every
// 50 ms. At 300 ms the steps at 0, 61, 111, 161, 211 and 261 give position 6 and six OnChange
// events. Off the arrow the repeat pauses, and back on it the next step comes 50 ms later.
TEST_F(ScrollBarTest, HoldingTheEndArrowRepeatsOnTheVirtualClock)
{
    TForm* f = NewForm();
    TProbeBar* b = WorkedExample(f);
    b->SetRange(0, 99, 0, 0);
    TEvents ev;
    ev.Attach(b);
    Show(f);
    const rtl::TPoint arrow = At(b, 5, 195);
    Input().MoveTo(arrow.X, arrow.Y).Press();
    RunFor(1);
    EXPECT_EQ(b->Position(), 1) << "the first step at the press";
    RunFor(59);
    EXPECT_EQ(b->Position(), 1);
    RunFor(1);
    EXPECT_EQ(b->Position(), 2) << "61 ms after the press";
    RunFor(239);
    EXPECT_EQ(b->Position(), 6) << "then every 50 ms";
    EXPECT_EQ(ev.Change, 6);
    // Off the arrow the repeat pauses; back on it resumes at 50 ms.
    Input().MoveTo(arrow.X, arrow.Y - 100);
    RunFor(200);
    EXPECT_EQ(b->Position(), 6);
    Input().MoveTo(arrow.X, arrow.Y);
    RunFor(49);
    EXPECT_EQ(b->Position(), 6);
    RunFor(1);
    EXPECT_EQ(b->Position(), 7);
    Input().Release();
    RunFor(200);
    EXPECT_EQ(b->Position(), 7);
    EXPECT_EQ(ev.LastChange, 0) << "only a thumb press ends with OnLastChange";
}

// Assigned arrow handlers run on each repeat step instead of moving the position. 300 ms on the
// end arrow gives steps at 0, 61, 111, 161, 211 and 261, which is six OnUpButtonClick. 100 ms on
// the start arrow gives steps at 0 and 61, which is two OnDownButtonClick.
TEST_F(ScrollBarTest, ArrowHandlersReplaceTheSteps)
{
    TForm* f = NewForm();
    TProbeBar* b = WorkedExample(f);
    b->SetRange(0, 99, 50, 0);
    int up = 0, down = 0;
    b->OnUpButtonClick = [&](TObject* s) { EXPECT_EQ(s, b); ++up; };
    b->OnDownButtonClick = [&](TObject*) { ++down; };
    Show(f);
    const rtl::TPoint end = At(b, 5, 195), start = At(b, 5, 3);
    Input().MoveTo(end.X, end.Y).Press().Wait(300).Release();
    RunFor(400);
    EXPECT_EQ(up, 6) << "the end arrow fires OnUpButtonClick";
    EXPECT_EQ(down, 0);
    EXPECT_EQ(b->Position(), 50);
    Input().MoveTo(start.X, start.Y).Press().Wait(100).Release();
    RunFor(200);
    EXPECT_EQ(down, 2) << "the start arrow fires OnDownButtonClick";
    EXPECT_EQ(b->Position(), 50);
}

// Grabbing the thumb at y 100 and moving 10 pixels down takes the position from 25 to 30. Beyond
// the track it stops at the top, 50, and before the track at Min, 0; moving sideways off the bar
// keeps the drag going. Releasing fires one OnLastChange.
TEST_F(ScrollBarTest, DraggingTheThumbFollowsThePointerAndEndsWithLastChange)
{
    TForm* f = NewForm();
    TProbeBar* b = WorkedExample(f);
    TEvents ev;
    ev.Attach(b);
    Show(f);
    const rtl::TPoint grab = At(b, 5, 100);
    Input().MoveTo(grab.X, grab.Y).Press().Wait(10).MoveTo(grab.X, grab.Y + 10);
    RunFor(20);
    EXPECT_EQ(b->Position(), 30);
    EXPECT_EQ(ev.LastChange, 0);
    Input().MoveTo(grab.X, grab.Y + 500);
    RunFor(20);
    EXPECT_EQ(b->Position(), 50) << "beyond the track: the top";
    Input().MoveTo(grab.X + 300, grab.Y - 500);
    RunFor(20);
    EXPECT_EQ(b->Position(), 0) << "before it: Min; off the bar the drag goes on";
    Input().Release();
    RunFor(20);
    EXPECT_EQ(ev.LastChange, 1);
    EXPECT_EQ(ev.Positions, (std::vector<int>{30, 50, 0}));

    // A press and release without moving fires OnLastChange too; a right press only OnMouseDown.
    int mouseDowns = 0;
    b->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseDowns; };
    // The thumb now sits at the start, so y 30 is on it. The click without movement fires
    // OnLastChange, the right press fires only OnMouseDown, and neither moves the position.
    const rtl::TPoint thumb = At(b, 5, 30);
    Input().MoveTo(thumb.X, thumb.Y).Press().Release().Wait(500).Press(display::TMouseButton::Right).Release(
        display::TMouseButton::Right);
    RunFor(600);
    EXPECT_EQ(ev.LastChange, 2);
    EXPECT_EQ(mouseDowns, 2);
    EXPECT_EQ(b->Position(), 0);
    EXPECT_EQ(ev.Change, 3);
}

// A right press and release during a left drag ends the drag: the following 30-pixel move leaves
// position 25, and the left release brings no OnLastChange.
TEST_F(ScrollBarTest, RightReleaseDuringADragEndsIt)
{
    TForm* f = NewForm();
    TProbeBar* b = WorkedExample(f);
    TEvents ev;
    ev.Attach(b);
    Show(f);
    const rtl::TPoint grab = At(b, 5, 100);
    Input()
        .MoveTo(grab.X, grab.Y)
        .Press()
        .Press(display::TMouseButton::Right)
        .Release(display::TMouseButton::Right)
        .MoveTo(grab.X, grab.Y + 30);
    RunFor(20);
    EXPECT_EQ(b->Position(), 25) << "the drag ended";
    Input().Release();
    RunFor(20);
    EXPECT_EQ(ev.LastChange, 0);
}

// With position 50, page 50 and LargeChange 10, the thumb spans 101..191. A press at y 40 pages
// back at once to 40 and repeats until the thumb reaches the pointer, four OnPageUp in all.
TEST_F(ScrollBarTest, PagingRepeatsUntilTheThumbReachesThePointer)
{
    TForm* f = NewForm();
    TProbeBar* b = WorkedExample(f);
    b->SetRange(0, 99, 50, 50);
    b->SetLargeChange(10);
    TEvents ev;
    ev.Attach(b);
    Show(f);
    // Thumb at 101..191; pressing at y 40 pages back.
    const rtl::TPoint p = At(b, 5, 40);
    Input().MoveTo(p.X, p.Y).Press();
    RunFor(1);
    EXPECT_EQ(b->Position(), 40);
    EXPECT_EQ(ev.PageUp, 1);
    RunFor(1000);
    // Positions 30, 20 and 10 put the thumb's top at 64, 46 and 27; then it holds the pointer.
    EXPECT_EQ(b->Position(), 10);
    EXPECT_EQ(ev.PageUp, 4);
    EXPECT_EQ(ev.Positions, (std::vector<int>{40, 30, 20, 10}));
    Input().Release();
    RunFor(20);
    EXPECT_EQ(ev.PageDown, 0);

    // Past the thumb pages forward; at the top the event still fires while the thumb lies before the pointer.
    b->SetPosition(40);
    ev = {};
    ev.Attach(b);
    const rtl::TPoint q = At(b, 5, 195 - 10);
    Input().MoveTo(q.X, q.Y).Press();
    RunFor(200);
    EXPECT_EQ(b->Position(), 50);
    EXPECT_EQ(ev.PageDown, 1) << "one step reaches the pointer";
    Input().Release();
    RunFor(20);

    // The pointer leaving the bar with the button held stops paging.
    b->SetPosition(40);
    // The press steps from 40 to 30 and the step at 61 ms to 20; the pointer then leaves the bar
    // at 70 ms, and paging stops.
    Input().MoveTo(p.X, p.Y).Press().Wait(70).MoveTo(p.X + 100, p.Y);
    RunFor(500);
    EXPECT_EQ(b->Position(), 20) << "the press and the 61 ms step";
    Input().Release();
    RunFor(20);
}

// Without CanFocused, a click on the thumb does not take the focus; even after SetFocus, the wheel
// and VK_DOWN leave position 25, and CM_WANTSPECIALKEY answers 0. With it, the first click focuses
// the bar, which then draws every part pressed wherever the pointer is.
TEST_F(ScrollBarTest, FocusKeysAndWheelOnlyWithCanFocused)
{
    TForm* f = NewForm();
    TProbeBar* b = WorkedExample(f);
    auto* other = new TKelSkinScrollBar(f);
    other->SetParent(f);
    other->SetBounds(100, 100, 200, 10);
    other->SetCanFocused(true);
    Show(f);
    other->SetFocus();
    RunFor(10);
    const rtl::TPoint thumb = At(b, 5, 100);

    // Without CanFocused: the click does not take the focus, the wheel and keys do nothing to the bar.
    Input().Click(thumb.X, thumb.Y);
    RunFor(20);
    EXPECT_FALSE(b->Focused());
    b->SetFocus();
    RunFor(10);
    // The wheel is turned with the pointer 200 pixels right of the bar.
    Input().MoveTo(thumb.X + 200, thumb.Y).Wheel(-120).Key(VK_DOWN);
    RunFor(20);
    EXPECT_EQ(b->Position(), 25);
    EXPECT_EQ(b->Perform(vcl::CM_WANTSPECIALKEY, VK_DOWN), 0);
    const uint32_t normalThumb = b->Buffer().Pixel(5, 100);

    other->SetFocus();
    RunFor(10);
    b->SetCanFocused(true);
    Input().Click(thumb.X, thumb.Y);
    RunFor(20);
    EXPECT_TRUE(b->Focused()) << "the first click takes the focus";
    Input().MoveTo(thumb.X + 200, thumb.Y);
    RunFor(20);
    EXPECT_TRUE(StartArrowDrawn(b)) << "focused: every part in its pressed look, pointer or not";
    EXPECT_NE(b->Buffer().Pixel(5, 100), normalThumb);

    TEvents ev;
    ev.Attach(b);
    // A wheel of -120 steps forward to 26. Then a wheel of +360 steps back once, to 25, not three
    // times; VK_DOWN and VK_RIGHT each step forward and VK_UP steps back, ending at 26.
    Input().Wheel(-120);
    RunFor(10);
    EXPECT_EQ(b->Position(), 26) << "one notch down: one SmallChange forward";
    Input().Wheel(360).Key(VK_DOWN).Key(VK_RIGHT).Key(VK_UP);
    RunFor(10);
    EXPECT_EQ(b->Position(), 26);
    EXPECT_EQ(ev.Positions, (std::vector<int>{26, 25, 26, 27, 26}));
    EXPECT_EQ(b->Perform(vcl::CM_WANTSPECIALKEY, VK_LEFT), 1);

    other->SetFocus();
    RunFor(10);
    EXPECT_FALSE(StartArrowDrawn(b)) << "losing the focus repaints";
}

} // namespace
