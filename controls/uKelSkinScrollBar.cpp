/*
 * Implements the skinned scroll bar. The setters keep Position inside Min and the top (Max less
 * the page) and repaint. CalcLayout turns the size, the range and the arrow pictures into the
 * arrow, track and thumb rectangles and into Offset1, Offset2 and BOffset, and painting draws the
 * track and then each part from cached stretched copies. MouseDown recalculates the layout and
 * picks the part under the pointer. Arrow and track presses start the repeat timer, whose ticks in
 * Dispatch replay the step named by TimerMode, while a thumb drag maps each move back to a
 * position through PositionFromOffset.
 */
#include "controls/uKelSkinScrollBar.h"

#include "core/uKelComm.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelSkinHelper.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <typeinfo>

namespace kelskin {

using namespace win;
using rtl::TRect;
using vcl::TMessage;

namespace {

// The picture property names, in declaration order; each default id is "KelSkin" + name.
constexpr const char16_t* PictureNames[TKelSkinScrollBar::PictureCount] = {
    u"Scrollbar_bar_down",           u"Scrollbar_bar_highlight",        u"Scrollbar_bar_normal",
    u"Scrollbar_bkg",                u"Scrollbar_arrowdown_normal",     u"Scrollbar_arrowup_normal",
    u"Scrollbar_horz_bkg",           u"Scrollbar_horzbar_down",         u"Scrollbar_horzbar_highlight",
    u"Scrollbar_horzbar_normal",     u"Scrollbar_arrowleft_normal",     u"Scrollbar_arrowright_normal",
    u"Scrollbar_arrowdown_down",     u"Scrollbar_arrowdown_highlight",  u"Scrollbar_arrowleft_down",
    u"Scrollbar_arrowleft_highlight", u"Scrollbar_arrowright_down",     u"Scrollbar_arrowright_highlight",
    u"Scrollbar_arrowup_down",       u"Scrollbar_arrowup_highlight",
};

// The thumb never gets longer than this: far beyond any screen, and small enough that
// every coordinate derived from it stays well inside an int.
constexpr int64_t MaxThumbLength = int64_t(1) << 28;
// Twice MaxThumbLength, so offsets and edges clamped to plus or minus this value can still take a
// half thumb added or subtracted without leaving int.
constexpr int64_t MaxCoordinate = int64_t(1) << 29;

// Pixels, size and drawing properties of a picture: what its stretched copy depends on.
uint64_t Fingerprint(const TKelSkinImage& Image)
{
    // A hash folded over the values below: each mix xors a value in and multiplies by a fixed
    // prime, so a change of size, mode, alpha, resampler class or any single pixel almost surely
    // gives a different key.
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(uint64_t(uint32_t(Image.Width())) << 32 | uint32_t(Image.Height()));
    mix(uint64_t(Image.DrawMode()) << 40 | uint64_t(Image.CombineMode()) << 32 | Image.MasterAlpha());
    const gr32::TCustomResampler& resampler = Image.Resampler();
    // The resampler enters by the address of its dynamic type's type_info, so a resampler of
    // another class changes the key, while new settings on the same resampler do not.
    mix(uint64_t(uintptr_t(&typeid(resampler))));
    const gr32::TColor32* p = Image.Bits();
    // Every pixel is hashed on each call, so the cost grows with the picture's area; width and
    // height are widened to size_t before they are multiplied.
    for (size_t i = 0, n = size_t(Image.Width()) * size_t(Image.Height()); i < n; ++i) mix(p[i]);
    return h;
}

// Saturates 64-bit results into int, e.g. Position + SmallChange at INT_MAX stays INT_MAX instead
// of wrapping.
int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
int ClampCoordinate(int64_t v) { return int(std::clamp<int64_t>(v, -MaxCoordinate, MaxCoordinate)); }

} // namespace

TKelSkinScrollBar::TKelSkinScrollBar(vcl::TComponent* AOwner) : TKelSkinCustomControl(AOwner)
{
    SetColor(0xFFFFFF);
    // The ids are built index by index from the name table, so they follow the TPicture order.
    for (int i = 0; i < PictureCount; ++i) FPictures[size_t(i)] = rtl::String(u"KelSkin") + PictureNames[i];
    // A horizontal 200 x 19 bar; WM_SIZE later makes the thickness follow the track picture.
    SetBounds(Left(), Top(), 200, 19);
}

// ---- Properties ---------------------------------------------------------------------

void TKelSkinScrollBar::SetKind(vcl::TScrollBarKind Value)
{
    if (Value != FKind) {
        FKind = Value;
        Invalidate();
    }
    // Runs even when the kind is unchanged: a vertical bar wider than tall, or a horizontal one
    // taller than wide, has its width and height swapped, e.g. 200 x 19 turned vertical becomes 19
    // x 200.
    if ((FKind == vcl::sbVertical && Height() < Width()) || (FKind == vcl::sbHorizontal && Width() < Height()))
        SetBounds(Left(), Top(), Height(), Width());
}

void TKelSkinScrollBar::SetMin(int Value)
{
    FMin = Value;
    // Only raises Position to the new Min; Max and the page are not checked, and OnChange is not
    // fired.
    if (FPosition < FMin) FPosition = FMin;
    Invalidate();
}

void TKelSkinScrollBar::SetMax(int Value)
{
    FMax = Value;
    if (FPageSize != 0) {
        // Measured from Min, so a position that still fits below the new top stays.
        const int64_t top = int64_t(FMax) - FPageSize + 1;
        // E.g. Max 50 and a page of 10 give a top of 41, so Position 45 becomes 41; no OnChange is
        // fired here.
        if (FPosition > top) FPosition = ClampToInt(top);
        if (FPosition < FMin) FPosition = FMin;
    } else if (FMax < FPosition) {
        FPosition = FMax;
    }
    Invalidate();
}

void TKelSkinScrollBar::SetPosition(int Value)
{
    // E.g. Min 0, Max 100, page 10 give a top of 91: Value 95 becomes 91 and Value -3 becomes 0.
    // OnChange fires only when the clamped value differs from the stored one.
    const int64_t top = FPageSize != 0 ? int64_t(FMax) - FPageSize + 1 : int64_t(FMax);
    int64_t v = Value;
    if (v > top) v = top;
    if (v < FMin) v = FMin;
    if (v == FPosition) return;
    FPosition = int(v);
    Invalidate();
    if (OnChange) OnChange(this);
}

void TKelSkinScrollBar::SetSmallChange(int Value)
{
    FSmallChange = Value;
    Invalidate();
}

void TKelSkinScrollBar::SetLargeChange(int Value)
{
    FLargeChange = Value;
    Invalidate();
}

void TKelSkinScrollBar::SetPageSize(int Value)
{
    // E.g. Min 0, Max 99 and Position 95 refuse a page of 10 (95 + 10 > 100) but accept 5. A
    // refused page keeps the old one, and the bar repaints either way.
    if (int64_t(FPosition) - FMin + Value <= int64_t(FMax) - FMin + 1) FPageSize = Value;
    Invalidate();
}

void TKelSkinScrollBar::SetAutoHide(bool Value)
{
    FAutoHide = Value;
    // Turning AutoHide on hides the bar at once, and SetRange shows it again once a page arrives;
    // turning it off leaves visibility as it is.
    if (Value) SetVisible(false);
}

void TKelSkinScrollBar::SetCanFocused(bool Value)
{
    FCanFocused = Value;
    // A focusable bar also becomes a tab stop.
    SetTabStop(Value);
}

void TKelSkinScrollBar::SetPicture(TPicture Index, const TKelResID& Value)
{
    if (FPictures[Index] == Value) return;
    FPictures[Index] = Value;
    Invalidate();
}

void TKelSkinScrollBar::SetRange(int AMin, int AMax, int APosition, int APageSize)
{
    if (Designing()) return;
    FMin = AMin;
    FMax = AMax;
    FPageSize = APageSize;
    const int64_t top = APageSize != 0 ? int64_t(AMax) - APageSize + 1 : int64_t(AMax);
    // The fields are set first so that SetPosition clamps against the new range. An out-of-range
    // position goes through SetPosition, which may fire OnChange; an in-range one is stored
    // directly, with no event.
    if (APosition < AMin) SetPosition(AMin);
    else if (APosition > top) SetPosition(ClampToInt(top));
    else FPosition = APosition;
    const bool paged = FPageSize != 0;
    if (FAutoHide && paged != Visible()) {
        SetVisible(paged);
        // An aligned bar that appeared or vanished asks for a relayout 50 ms later through the
        // relayout timer handled in Dispatch.
        if (Align() != vcl::alNone) StartTimer(KEL_TIMER_SCROLL_RELAYOUT, 50);
    }
    Invalidate();
}

void TKelSkinScrollBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TKelSkinCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The layout depends on the size, so any bounds change repaints.
    Invalidate();
}

// ---- Layout and painting ------------------------------------------------------------

TKelSkinImageRef TKelSkinScrollBar::Lookup(TPicture Index) const
{
    // The id is resolved on every call, and the reference is empty when the skin lacks the
    // picture.
    return KelSkinResManager()->GetImageByName(FPictures[Index]);
}

void TKelSkinScrollBar::CalcLayout()
{
    const int w = Width(), h = Height();
    TScrollPart &thumb = FButtons[ThumbPart], &endArrow = FButtons[EndArrowPart],
                &startArrow = FButtons[StartArrowPart];
    // The arrow and track rectangles change only when the normal up or left arrow picture exists;
    // otherwise the old rectangles stay, and they are empty at first.
    if (Vertical()) {
        if (const TKelSkinImageRef a = Lookup(pArrowUpNormal)) {
            const int ah = a->Height();
            startArrow.Rect = {0, 0, w, ah};
            // Both arrows take the up arrow's height, e.g. a height of 200 with 17-pixel arrows
            // leaves a track from 17 to 183.
            endArrow.Rect = {0, h - ah, w, h};
            NewTrackArea = {0, ah, w, h - ah};
        }
    } else if (const TKelSkinImageRef a = Lookup(pArrowLeftNormal)) {
        const int aw = a->Width();
        startArrow.Rect = {0, 0, aw, a->Height()};
        endArrow.Rect = {w - aw, 0, w, h};
        NewTrackArea = {aw, 0, w - aw, h};
    }

    const TRect& track = NewTrackArea;
    const int64_t length = Vertical() ? track.Height() : track.Width();
    const int64_t range = int64_t(FMax) - FMin;
    int64_t thumbLength;
    double f;
    // Without a page the thumb is a fixed 21 pixels, and f is the position's fraction of Min..Max,
    // or 0 for an empty range.
    if (FPageSize == 0) {
        thumbLength = 21;
        f = range == 0 ? 0.0 : double(int64_t(FPosition) - FMin) / double(range);
    } else {
        const int64_t count = range + 1;
        // E.g. a track of 166, a page of 10, Min 0 and Max 99 give 166 * 10 / 100 = 16.6, rounded
        // to 17, which the next line then raises to the 21-pixel minimum.
        const double t = count == 0 ? 0.0 : double(length) * double(FPageSize) / double(count);
        thumbLength = t <= 0 ? 0 : t >= double(MaxThumbLength) ? MaxThumbLength : rtl::Round(t);
        if (thumbLength < 21) thumbLength = 21;
        // span is the number of positions past the first: Max 99 with a page of 10 gives 90, so
        // Position 45 gives f = 0.5.
        const int64_t span = int64_t(FMax) - FPageSize + 1 - FMin;
        if (span > 0) f = double(int64_t(FPosition) - FMin) / double(span);
        else f = Vertical() ? 0.0 : 1.0;
    }
    // Offset1 and Offset2 are the first and last places of the thumb's centre, and BOffset is the
    // centre's distance from Offset1. E.g. a track of 17..183 with a 21-pixel thumb gives half 10,
    // Offset1 27 and Offset2 173; f 0.5 gives BOffset 73 and a thumb from 90 to 110, since the
    // drawn length is 2 * half.
    const int64_t half = thumbLength / 2;
    const int64_t start = Vertical() ? track.Top : track.Left;
    const int64_t end = Vertical() ? track.Bottom : track.Right;
    Offset1 = ClampCoordinate(start + half);
    Offset2 = ClampCoordinate(end - half);
    const double offset = double(int64_t(Offset2) - Offset1) * f;
    // The offset saturates at plus or minus MaxCoordinate before rounding, so a huge double never
    // reaches the conversion.
    BOffset = ClampCoordinate(std::abs(offset) < double(MaxCoordinate) ? rtl::Round(offset)
                                                                       : (offset > 0 ? MaxCoordinate : -MaxCoordinate));
    const int64_t centre = int64_t(Offset1) + BOffset;
    const int lo = ClampCoordinate(centre - half), hi = ClampCoordinate(centre + half);
    thumb.Rect = Vertical() ? TRect{track.Left, lo, track.Right, hi} : TRect{lo, track.Top, hi, track.Bottom};
}

void TKelSkinScrollBar::PaintControl(gr32::TBitmap32& Buffer)
{
    // The base paints the background first; the bar itself is drawn only when it has an area.
    TKelSkinCustomControl::PaintControl(Buffer);
    if (Width() > 0 && Height() > 0) DrawScrollBar(Buffer);
}

void TKelSkinScrollBar::DrawScrollBar(gr32::TBitmap32& Buffer)
{
    const TKelSkinImageRef leftHot = Lookup(pArrowLeftHighlight), upHot = Lookup(pArrowUpHighlight),
                           horzTrack = Lookup(pHorzBkg), vertTrack = Lookup(pBkg);
    // All four pictures are needed, so a skin that lacks any of them shows only the base paint.
    if (!leftHot || !upHot || !horzTrack || !vertTrack) return;
    CalcLayout();
    if (Vertical()) {
        // The track fills the space between the arrows, measured with the highlighted arrow's
        // size. It is stretched to at least the picture's own length and drawn only when that
        // space is positive.
        const int n = Height() - 2 * upHot->Height();
        const int length = std::max(n, vertTrack->Height());
        if (n > 0) Stretch(0, *vertTrack, length, 0, length).DrawTo(Buffer, 0, upHot->Height());
    } else {
        const int n = Width() - 2 * leftHot->Width();
        const int length = std::max(n, horzTrack->Width());
        if (n > 0) Stretch(0, *horzTrack, length, 0, length).DrawTo(Buffer, leftHot->Width(), 0);
    }
    // The thumb is drawn only while the bar is enabled; the arrows are always drawn, the end arrow
    // before the start arrow.
    if (Enabled()) DrawPart(Buffer, ThumbPart);
    DrawPart(Buffer, EndArrowPart);
    DrawPart(Buffer, StartArrowPart);
}

void TKelSkinScrollBar::DrawPart(gr32::TBitmap32& Buffer, int Part)
{
    const TScrollPart& part = FButtons[size_t(Part)];
    const bool v = Vertical();
    // A bar with the input focus draws every part as pressed.
    const bool pressed = part.Down || IsInputFocused();
    TPicture picture;
    switch (Part) {
    case ThumbPart:
        picture = pressed     ? (v ? pBarDown : pHorzBarDown)
                  : part.Hot ? (v ? pBarHighlight : pHorzBarHighlight)
                             : (v ? pBarNormal : pHorzBarNormal);
        break;
    // An arrow that is neither pressed nor hot is drawn only while the pointer is over the bar;
    // otherwise DrawPart returns and the track shows through.
    case EndArrowPart:
        if (pressed) picture = v ? pArrowDownDown : pArrowRightDown;
        else if (part.Hot) picture = v ? pArrowDownHighlight : pArrowRightHighlight;
        else if (FMouseInClientRect) picture = v ? pArrowDownNormal : pArrowRightNormal;
        else return;
        break;
    default:
        if (pressed) picture = v ? pArrowUpDown : pArrowLeftDown;
        else if (part.Hot) picture = v ? pArrowUpHighlight : pArrowLeftHighlight;
        else if (FMouseInClientRect) picture = v ? pArrowUpNormal : pArrowLeftNormal;
        else return;
        break;
    }
    const TRect& r = part.Rect;
    if (rtl::IsRectEmpty(r)) return;
    const TKelSkinImageRef image = Lookup(picture);
    if (!image) return;
    // Only the stretch of what lies inside the bar is built: a thumb of a huge page is
    // far longer than the bar.
    if (v) {
        // from and to bound the visible window inside the rectangle, e.g. a thumb starting at -500
        // in a bar 200 high gives from 500 and to min(length, 700).
        const int from = std::max(0, -r.Top), to = std::min(r.Height(), Height() - r.Top);
        if (to <= from) return;
        // Slots 1 to 3 keep the thumb, end arrow and start arrow apart from the track in slot 0.
        Stretch(1 + Part, *image, r.Height(), from, to).DrawTo(Buffer, r.Left, r.Top + from);
    } else {
        const int from = std::max(0, -r.Left), to = std::min(r.Width(), Width() - r.Left);
        if (to <= from) return;
        Stretch(1 + Part, *image, r.Width(), from, to).DrawTo(Buffer, r.Left + from, r.Top);
    }
}

const TKelSkinImage& TKelSkinScrollBar::Stretch(int Slot, const TKelSkinImage& Source, int Length, int From, int To)
{
    // The copy is rebuilt when the fingerprint, the kind, the length or the window differ. The
    // returned reference holds until the next rebuild of the same slot.
    TStretched& s = FStretched[size_t(Slot)];
    const uint64_t fingerprint = Fingerprint(Source);
    const bool v = Vertical();
    if (!s.Picture || s.Fingerprint != fingerprint || s.Vertical != v || s.Length != Length || s.From != From ||
        s.To != To) {
        // Horizontal pieces keep thirds at their ends (side width 0); vertical ones likewise.
        s.Picture = v ? StretchImageHeightPart(Source, Length, From, To)
                      : StretchImageWidthPart(Source, Length, 0, From, To);
        s.Fingerprint = fingerprint;
        s.Vertical = v;
        s.Length = Length;
        s.From = From;
        s.To = To;
    }
    return *s.Picture;
}

// ---- Input --------------------------------------------------------------------------

bool TKelSkinScrollBar::IsInputFocused() { return FCanFocused && Focused(); }

int TKelSkinScrollBar::PartAt(int X, int Y) const
{
    // Parts are tested in index order, so where a long thumb overlaps an arrow the thumb wins.
    for (int i = 0; i < int(FButtons.size()); ++i)
        if (rtl::PtInRect(FButtons[size_t(i)].Rect, rtl::Point(X, Y))) return i;
    return -1;
}

void TKelSkinScrollBar::StartTimer(UINT_PTR Id, UINT Interval)
{
    // Without a window handle no timer is set; setting an id already in use on this window
    // replaces that timer.
    if (HandleAllocated()) SetTimer(Handle(), Id, Interval, nullptr);
}

void TKelSkinScrollBar::StopRepeat()
{
    if (HandleAllocated()) KillTimer(Handle(), KEL_TIMER_SCROLL_REPEAT);
    // Clearing TimerMode makes any later tick do nothing.
    TimerMode = 0;
}

void TKelSkinScrollBar::RestartRepeat()
{
    if (HandleAllocated()) KillTimer(Handle(), KEL_TIMER_SCROLL_REPEAT);
    // Called on the first tick: it swaps the 11 ms wait for the 50 ms period.
    StartTimer(KEL_TIMER_SCROLL_REPEAT, 50);
}

void TKelSkinScrollBar::UpdateHotPart(int X, int Y)
{
    OldActiveButton = ActiveButton;
    ActiveButton = PartAt(X, Y);
    // While a part is captured only that part can be hot, and hovering anything else gives -1;
    // enter and leave fire only on a change.
    if (CaptureButton != -1 && ActiveButton != CaptureButton) ActiveButton = -1;
    if (ActiveButton == OldActiveButton) return;
    if (OldActiveButton != -1) PartMouseLeave(OldActiveButton);
    if (ActiveButton != -1) PartMouseEnter(ActiveButton);
}

void TKelSkinScrollBar::PartMouseEnter(int Part)
{
    TScrollPart& part = FButtons[size_t(Part)];
    part.Hot = true;
    Invalidate();
    // Re-entering a pressed arrow resumes its repeat at the 50 ms period.
    if (Part != ThumbPart && part.Down) StartTimer(KEL_TIMER_SCROLL_REPEAT, 50);
}

void TKelSkinScrollBar::PartMouseLeave(int Part)
{
    TScrollPart& part = FButtons[size_t(Part)];
    part.Hot = false;
    Invalidate();
    // Leaving a pressed arrow pauses its repeat but keeps TimerMode, so re-entering resumes it.
    if (Part != ThumbPart && part.Down && HandleAllocated()) KillTimer(Handle(), KEL_TIMER_SCROLL_REPEAT);
}

void TKelSkinScrollBar::PartMouseDown(int Part, int X, int Y)
{
    FButtons[size_t(Part)].Down = true;
    Invalidate();
    switch (Part) {
    case ThumbPart:
        // The press coordinate along the bar and BOffset are kept, so each move works out the
        // position from the drag distance against the thumb's place at the press.
        OMPos = Vertical() ? Y : X;
        OldBOffset = BOffset;
        FDown = true;
        Invalidate();
        break;
    case EndArrowPart:
        // The handler, when set, replaces the step; TimerMode 2 marks forward stepping, and the 11
        // ms timer starts the repeat wait.
        if (OnUpButtonClick) OnUpButtonClick(this);
        else SetPosition(ClampToInt(int64_t(FPosition) + FSmallChange));
        TimerMode = 2;
        StartTimer(KEL_TIMER_SCROLL_REPEAT, 11);
        break;
    default:
        if (OnDownButtonClick) OnDownButtonClick(this);
        else SetPosition(ClampToInt(int64_t(FPosition) - FSmallChange));
        // Mirror of the end arrow: stepping back, TimerMode 1.
        TimerMode = 1;
        StartTimer(KEL_TIMER_SCROLL_REPEAT, 11);
        break;
    }
}

void TKelSkinScrollBar::PartMouseUp(int Part, int, int)
{
    TScrollPart& part = FButtons[size_t(Part)];
    part.Down = false;
    // The part stays hot only while the pointer is still over it.
    if (Part != ActiveButton) part.Hot = false;
    Invalidate();
    // Releasing the thumb ends the drag; releasing an arrow stops its repeat.
    if (Part == ThumbPart) FDown = false;
    else StopRepeat();
}

void TKelSkinScrollBar::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    TKelSkinCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != vcl::mbLeft) return;
    MouseD = true;
    // The layout is recalculated so the hit test matches the current values and size.
    CalcLayout();
    TimerMode = 0;
    // WaitMode makes the first repeat tick only switch to the 50 ms period.
    WaitMode = true;
    const int part = PartAt(X, Y);
    if (part != -1) {
        CaptureButton = part;
        PartMouseDown(part, X, Y);
        return;
    }
    // A press outside both the parts and the track does nothing more.
    if (!rtl::PtInRect(NewTrackArea, rtl::Point(X, Y))) return;
    const TRect& thumb = FButtons[ThumbPart].Rect;
    // A press before the thumb pages back and anything else on the track pages forward; each steps
    // once now and then repeats, with the page event after the step.
    if ((Vertical() ? Y : X) < (Vertical() ? thumb.Top : thumb.Left)) {
        SetPosition(ClampToInt(int64_t(FPosition) - FLargeChange));
        TimerMode = 3;
        StartTimer(KEL_TIMER_SCROLL_REPEAT, 11);
        if (OnPageUp) OnPageUp(this);
    } else {
        SetPosition(ClampToInt(int64_t(FPosition) + FLargeChange));
        TimerMode = 4;
        StartTimer(KEL_TIMER_SCROLL_REPEAT, 11);
        if (OnPageDown) OnPageDown(this);
    }
}

int TKelSkinScrollBar::PositionFromOffset(int Delta)
{
    const TRect& track = NewTrackArea;
    if (FPageSize != 0) {
        const TRect& thumb = FButtons[ThumbPart].Rect;
        const int half = (Vertical() ? thumb.Height() : thumb.Width()) / 2;
        // With a page, the offsets are recomputed from the current thumb and track rectangles.
        Offset1 = Vertical() ? track.Top + half : track.Left + half;
        Offset2 = Vertical() ? track.Bottom - half : track.Right - half;
    }
    const int64_t span = int64_t(Offset2) - Offset1;
    // f is the centre's new distance from Offset1 (the press-time BOffset plus the drag) as a
    // fraction of the span, clamped to 0..1. E.g. span 146, OldBOffset 73 and a drag of 37 give
    // 110 / 146 ≈ 0.753; with Max 99 and a page of 10 (90 steps) that is round(67.8) = 68.
    double f = span <= 0 ? 0.0 : double(int64_t(Delta) + OldBOffset) / double(span);
    f = std::clamp(f, 0.0, 1.0);
    const int64_t steps = FPageSize != 0 ? int64_t(FMax) - FMin - FPageSize + 1 : int64_t(FMax) - FMin;
    return ClampToInt(FMin + rtl::Round(double(steps) * f));
}

void TKelSkinScrollBar::MouseMove(vcl::TShiftState Shift, int X, int Y)
{
    // The pointer is remembered for the page-repeat ticks, which test it against the thumb.
    MX = X;
    MY = Y;
    UpdateHotPart(X, Y);
    if (FDown) SetPosition(PositionFromOffset(Vertical() ? Y - OMPos : X - OMPos));
    TKelSkinCustomControl::MouseMove(Shift, X, Y);
}

void TKelSkinScrollBar::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    TKelSkinCustomControl::MouseUp(Button, Shift, X, Y);
    MouseD = false;
    // Page repeat stops on any release; step repeat stops through PartMouseUp of the captured
    // arrow.
    if (TimerMode == 3 || TimerMode == 4) StopRepeat();
    if (CaptureButton != -1) PartMouseUp(CaptureButton, X, Y);
    const bool thumb = CaptureButton == ThumbPart;
    CaptureButton = -1;
    // CaptureButton is tested before it is cleared, so OnLastChange fires only for a left release
    // of a captured thumb press.
    if (Button == vcl::mbLeft && thumb && OnLastChange) OnLastChange(this);
}

void TKelSkinScrollBar::MouseEnter()
{
    // Ignored in the designer; the repaint lets the arrows appear.
    if (Designing()) return;
    FMouseInClientRect = true;
    Invalidate();
}

void TKelSkinScrollBar::MouseLeave()
{
    if (Designing()) return;
    FMouseInClientRect = false;
    // The hot part is dropped only when nothing is captured or dragged; a pressed part keeps its
    // state until the release.
    if (ActiveButton != -1 && CaptureButton == -1 && !FDown) {
        FButtons[size_t(ActiveButton)].Hot = false;
        ActiveButton = -1;
    }
    // Leaving the bar during a track press stops the paging.
    if (MouseD && (TimerMode == 3 || TimerMode == 4)) StopRepeat();
    Invalidate();
}

void TKelSkinScrollBar::KeyDown(uint16_t& Key, vcl::TShiftState Shift)
{
    TKelSkinCustomControl::KeyDown(Key, Shift);
    // Only a focusable bar steps: left and up go back by SmallChange, right and down go forward.
    if (!FCanFocused) return;
    switch (Key) {
    case VK_LEFT:
    case VK_UP: SetPosition(ClampToInt(int64_t(FPosition) - FSmallChange)); break;
    case VK_RIGHT:
    case VK_DOWN: SetPosition(ClampToInt(int64_t(FPosition) + FSmallChange)); break;
    default: break;
    }
}

void TKelSkinScrollBar::WndProc(TMessage& Message)
{
    // A left click on an unfocused focusable bar first takes the focus. CN_COMMAND messages that
    // arrive during SetFocus are dropped, and if the focus was refused the click is swallowed.
    if (FCanFocused && !Designing() && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) &&
        !Focused()) {
        FClicksDisabled = true;
        win::SetFocus(Handle());
        FClicksDisabled = false;
        if (!Focused()) return;
    }
    if (Message.Msg == vcl::CN_COMMAND && FClicksDisabled) return;
    TKelSkinCustomControl::WndProc(Message);
}

void TKelSkinScrollBar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE: {
        TKelSkinCustomControl::Dispatch(Message);
        // The thickness follows the skin's track picture.
        if (Vertical()) {
            // Vertical bars take the track picture's width and horizontal ones its height, after
            // the base has handled the size.
            if (const TKelSkinImageRef track = Lookup(pBkg)) SetWidth(track->Width());
        } else if (const TKelSkinImageRef track = Lookup(pHorzBkg)) {
            SetHeight(track->Height());
        }
        break;
    }
    case WM_TIMER:
        TKelSkinCustomControl::Dispatch(Message);
        if (Message.WParam == KEL_TIMER_SCROLL_RELAYOUT) {
            // The relayout timer fires once: it is killed before the height is nudged.
            KillTimer(Handle(), KEL_TIMER_SCROLL_RELAYOUT);
            // A size change makes the parent lay its children out again, so an aligned
            // neighbour takes up or gives back the room of a bar that appeared or left.
            const int h = Height();
            SetHeight(h - 1);
            SetHeight(h);
        } else if (Message.WParam == KEL_TIMER_SCROLL_REPEAT) {
            // The first tick after a press only restarts the timer at the longer period.
            if (WaitMode) {
                WaitMode = false;
                RestartRepeat();
                break;
            }
            // Each tick replays the press: steps go through the arrow events or SmallChange, while
            // paging goes on only while the pointer stays on that side of the thumb and stops the
            // repeat once the thumb reaches it.
            switch (TimerMode) {
            case 1:
                if (OnDownButtonClick) OnDownButtonClick(this);
                else SetPosition(ClampToInt(int64_t(FPosition) - FSmallChange));
                break;
            case 2:
                if (OnUpButtonClick) OnUpButtonClick(this);
                else SetPosition(ClampToInt(int64_t(FPosition) + FSmallChange));
                break;
            case 3: {
                UpdateHotPart(MX, MY);
                const TRect& thumb = FButtons[ThumbPart].Rect;
                if (Vertical() ? MY < thumb.Top : MX < thumb.Left) {
                    SetPosition(ClampToInt(int64_t(FPosition) - FLargeChange));
                    if (OnPageUp) OnPageUp(this);
                } else {
                    StopRepeat();
                }
                break;
            }
            case 4: {
                UpdateHotPart(MX, MY);
                const TRect& thumb = FButtons[ThumbPart].Rect;
                if (Vertical() ? MY > thumb.Bottom : MX > thumb.Right) {
                    SetPosition(ClampToInt(int64_t(FPosition) + FLargeChange));
                    if (OnPageDown) OnPageDown(this);
                } else {
                    StopRepeat();
                }
                break;
            }
            default: break;
            }
        }
        break;
    case WM_MOUSEWHEEL:
        if (!IsInputFocused()) {
            TKelSkinCustomControl::Dispatch(Message);
            break;
        }
        // A positive delta (the wheel turned away from the user) steps back.
        if (GET_WHEEL_DELTA_WPARAM(Message.WParam) > 0) SetPosition(ClampToInt(int64_t(FPosition) - FSmallChange));
        else SetPosition(ClampToInt(int64_t(FPosition) + FSmallChange));
        // A result of 0 marks the wheel message as handled.
        Message.Result = 0;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TKelSkinCustomControl::Dispatch(Message);
        // Focus changes the pressed look of every part, so a focusable bar repaints.
        if (FCanFocused) Invalidate();
        break;
    case vcl::CM_WANTSPECIALKEY:
        TKelSkinCustomControl::Dispatch(Message);
        // Claims the four arrow keys so the form keeps them instead of using them to move the
        // focus, and KeyDown receives them.
        if (FCanFocused && (Message.WParam == WPARAM(VK_LEFT) || Message.WParam == WPARAM(VK_UP) ||
                            Message.WParam == WPARAM(VK_RIGHT) || Message.WParam == WPARAM(VK_DOWN)))
            Message.Result = 1;
        break;
    default: TKelSkinCustomControl::Dispatch(Message); break;
    }
}

} // namespace kelskin
