/*
 * Draws a colour-shift slider for hue, saturation or brightness and maps pointer and key input
 * onto an integer value between Min and Max. Every value change runs PlaceThumb, which recomputes
 * FThumbRct from the value. MouseDown hit-tests against that rectangle and the track rectangle
 * saved by the last paint. A press on the thumb starts a drag that MouseMove follows. A press on
 * the track starts paging, which the repeat timer replays through MouseDown. MouseUp commits the
 * value through SetValue and resets the slider's state.
 */
#include "controls/uKelHLSTrackBar.h"

#include "core/uKelComm.h"
#include "core/uKelSkinResManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kelskin {

using rtl::TRect;
using vcl::TMessage;

namespace {

// Truncated toward zero and brought into the int range.
int TruncToInt(double v)
{
    // A NaN fails the first test and gives INT_MIN, and values at or beyond either limit give that
    // limit, so the int cast below only ever sees values strictly inside the range.
    if (!(v > double(INT_MIN))) return INT_MIN;
    if (!(v < double(INT_MAX))) return INT_MAX;
    return int(v);
}

// The thumb's left edge for Value: the thumb travels over Travel pixels from Min to Max.
double ThumbLeft(int Travel, int Value, int Min, int Max)
{
    // Travel 200, Min -180, Max 180 and Value 0 give 200 * 180 / 360 = 100. Working in double
    // keeps Max - Min from overflowing for extreme ranges, and SetMin and SetMax keep Max above
    // Min so the divisor is nonzero.
    return double(Travel) * (double(Value) - Min) / (double(Max) - Min);
}

} // namespace

TKelHLSTrackBar::TKelHLSTrackBar(vcl::TComponent* AOwner) : TKelSkinCustomControl(AOwner)
{
    SetBounds(Left(), Top(), 230, 28);
    FKind = hlsH;
    FThumb = u"KelSkinSlider_dragBackground";
    FRepeatTimer = new vcl::TTimer(this);
    FRepeatTimer->SetEnabled(false);
    // The first repeat waits 200 ms; RepeatTimer shortens later ticks to 100 ms, and MouseUp
    // restores 200 for the next press.
    FRepeatTimer->SetInterval(200);
    FRepeatTimer->OnTimer = [this](vcl::TObject* Sender) { RepeatTimer(Sender); };
    FTransparent = true;
    SetTabStop(true);
}

TKelHLSTrackBar::~TKelHLSTrackBar()
{
    // The owner's teardown has normally freed the timer already (Notification).
    if (FRepeatTimer) FRepeatTimer->Free();
}

void TKelHLSTrackBar::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    TKelSkinCustomControl::Notification(AComponent, Operation);
    // Clearing the pointer when the timer is freed elsewhere keeps the destructor and the mouse
    // handlers from touching a freed timer.
    if (Operation == vcl::opRemove && AComponent == FRepeatTimer) FRepeatTimer = nullptr;
}

void TKelHLSTrackBar::SetKind(THLSKindRec Value)
{
    FKind = Value;
    if (Value == hlsH) {
        FMin = -180;
        FMax = 180;
    } else {
        FMin = -100;
        FMax = 100;
    }
    Invalidate();
}

void TKelHLSTrackBar::SetThumb(const TKelResID& Value)
{
    if (FThumb == Value) return;
    FThumb = Value;
    Invalidate();
}

void TKelHLSTrackBar::SetMax(int Value)
{
    if (Value == FMax) return;
    FMax = Value;
    // A Max that does not exceed Min is pushed one above it: Min 0 and SetMax(-5) give Max 1. A
    // Value left above the new Max goes through SetValue, so OnChange fires.
    if (FMin >= FMax) FMax = FMin == INT_MAX ? INT_MAX : FMin + 1;
    if (FValue > FMax) SetValue(FMax);
}

void TKelHLSTrackBar::SetMin(int Value)
{
    if (Value == FMin) return;
    FMin = Value;
    // The mirror of SetMax: Max 0 and SetMin(5) give Min -1, and a Value below the new Min is
    // raised through SetValue.
    if (FMin >= FMax) FMin = FMax == INT_MIN ? INT_MIN : FMax - 1;
    if (FValue < FMin) SetValue(FMin);
}

void TKelHLSTrackBar::SetValue(int Value)
{
    FValue = Value < FMin ? FMin : Value > FMax ? FMax : Value;
    // The thumb rectangle follows the value at once, so hit tests in MouseDown see the new
    // position before the next paint.
    PlaceThumb(nullptr);
    if (!FLock && OnChange) OnChange(this);
    Invalidate();
}

void TKelHLSTrackBar::SetTransparent(bool Value)
{
    if (FTransparent == Value) return;
    FTransparent = Value;
    Invalidate();
}

void TKelHLSTrackBar::PlaceThumb(gr32::TBitmap32* Buffer)
{
    const TKelSkinImageRef thumb = KelSkinResManager()->GetImageByName(FThumb);
    if (!thumb) return;
    FThumbWidth = uint16_t(thumb->Width());
    FThumbHeight = uint16_t(thumb->Height());
    const int x = TruncToInt(ThumbLeft(Width() - FThumbWidth, FValue, FMin, FMax));
    // The right edge is computed in 64 bits and capped so a thumb near INT_MAX cannot overflow;
    // the thumb's top sits 4 pixels below the control's top.
    FThumbRct = {x, 4, int(std::min<int64_t>(int64_t(x) + FThumbWidth, INT_MAX)), 4 + FThumbHeight};
    if (Buffer) thumb->DrawTo(*Buffer, x, 4);
}

void TKelHLSTrackBar::PaintControl(gr32::TBitmap32& Buffer)
{
    if (Designing()) Buffer.FillRectS(0, 0, Width(), Height(), gr32::Color32(Color()) | 0xFF000000u);
    TRect r = ClientRect();
    r.Left += 5;
    r.Right -= 5;
    // The track is the client area inset by 5 pixels on each side and cut to 8 pixels tall;
    // FTrackRct keeps it for the hit test in MouseDown and the mapping in MouseMove.
    r.Bottom = 8;
    FTrackRct = r;
    Buffer.FillRectS(r.Left, r.Top, r.Right, r.Bottom, gr32::Color32(0x909090) | 0xFF000000u);
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    switch (FKind) {
    case hlsS: DrawGradient(Buffer, 0x7F7F7F, 0x0000FF, true, r); break;
    case hlsB: DrawGradient(Buffer, 0x000000, 0xFFFFFF, true, r); break;
    default: {
        // Red, yellow, green, cyan, blue, magenta and back to red; the last segment
        // takes the remainder of the division.
        static constexpr TColor Hues[7] = {0x0000FF, 0x00FFFF, 0x00FC7C, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x0000FF};
        // At width 230 the track runs 5..225 and its inside 6..224, which is 218 pixels, so s =
        // 36: five segments of 36 and a last one from 186 to 224, 38 pixels wide.
        const int s = (r.Right - r.Left) / 6;
        for (int i = 0; i < 6; ++i) {
            const int left = r.Left + i * s, right = i == 5 ? r.Right : left + s;
            DrawGradient(Buffer, Hues[i], Hues[i + 1], true, TRect{left, r.Top, right, r.Bottom});
        }
        break;
    }
    }
    PlaceThumb(&Buffer);
}

void TKelHLSTrackBar::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    TKelSkinCustomControl::MouseDown(Button, Shift, X, Y);
    if (!Designing() && CanFocus()) SetFocus();
    const rtl::TPoint p{X, Y};
    if (Button == vcl::mbLeft && rtl::PtInRect(FThumbRct, p)) {
        // A press on the thumb during paging first ends paging through MouseUp, which commits the
        // paged value.
        if (FPaging) MouseUp(Button, Shift, X, Y);
        SetMouseCapture(true);
        FSliding = true;
        // The press's offset from the thumb's centre; MouseMove subtracts it so the thumb keeps
        // its grip point instead of jumping under the pointer.
        FThumbCenterOffsetX = X - FThumbRct.Left - FThumbWidth / 2;
        FThumbCenterOffsetY = Y - FThumbRct.Top - FThumbHeight / 2;
    } else if (Button == vcl::mbLeft && rtl::PtInRect(FTrackRct, p)) {
        if (FRepeatTimer) FRepeatTimer->SetEnabled(true);
        FLastX = X;
        FLastY = Y;
        const int thumbLeft = TruncToInt(ThumbLeft(Width() - FThumbWidth, FValue, FMin, FMax));
        // The press side relative to the thumb's left edge picks the step direction, and the first
        // press of a paging run fixes it.
        const bool up = X >= thumbLeft;
        if (!FPaging) {
            FPagingDirInc = up;
            FPaging = true;
        }
        if (up == FPagingDirInc) {
            // No clamping and no event while paging: the release clamps and reports.
            if (up) FValue = FValue == INT_MAX ? FValue : FValue + 1;
            else FValue = FValue == INT_MIN ? FValue : FValue - 1;
            PlaceThumb(nullptr);
        } else {
            // Once the thumb has passed the pointer, the direction flips and paging ends instead
            // of stepping back.
            MouseUp(vcl::mbLeft, Shift, X, Y);
        }
    }
    Invalidate();
}

void TKelHLSTrackBar::RepeatTimer(vcl::TObject*)
{
    if (!FRepeatTimer) return;
    FRepeatTimer->SetInterval(100);
    // Ticks step the value only while the control holds the mouse capture, each time replaying the
    // last press point.
    if (!MouseCapture()) return;
    try {
        MouseDown(vcl::mbLeft, {}, FLastX, FLastY);
    } catch (...) {
        // The timer is stopped and its delay restored before rethrowing, so a failing step does
        // not keep repeating.
        FRepeatTimer->SetEnabled(false);
        FRepeatTimer->SetInterval(200);
        throw;
    }
}

void TKelHLSTrackBar::MouseMove(vcl::TShiftState Shift, int X, int Y)
{
    TKelSkinCustomControl::MouseMove(Shift, X, Y);
    if (FSliding) {
        const int w = FTrackRct.Width();
        if (w > 0) {
            // Track left 5, width 220, range -180..180 and offset 0: X = 115 gives 110 / 220 * 360
            // - 180 = 0. Clamping in double before the cast keeps far-off positions from
            // overflowing int.
            const double v = (double(X) - FTrackRct.Left - FThumbCenterOffsetX) / w * (double(FMax) - FMin) + FMin;
            const double r = std::nearbyint(v);
            FValue = r < FMin ? FMin : r > FMax ? FMax : int(r);
        }
    }
    // Runs on every move, whether dragging or not.
    PlaceThumb(nullptr);
    Invalidate();
}

void TKelHLSTrackBar::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    TKelSkinCustomControl::MouseUp(Button, Shift, X, Y);
    // Clamps a paged value into range and fires OnChange on every release, whatever the button.
    SetValue(FValue);
    if (FRepeatTimer) {
        FRepeatTimer->SetEnabled(false);
        FRepeatTimer->SetInterval(200);
    }
    FPaging = false;
    if (FSliding && Button == vcl::mbLeft) {
        FSliding = false;
        SetMouseCapture(false);
        PlaceThumb(nullptr);
    }
    Invalidate();
}

void TKelHLSTrackBar::KeyDown(uint16_t& Key, vcl::TShiftState Shift)
{
    TKelSkinCustomControl::KeyDown(Key, Shift);
    // The 64-bit copy lets a step at INT_MAX or INT_MIN happen without overflow. Page Up and Page
    // Down step one without the range test and rely on the clamp in SetValue.
    int64_t v = FValue;
    switch (Key) {
    case win::VK_PRIOR: ++v; break;
    case win::VK_NEXT: --v; break;
    case win::VK_END: v = FMax; break;
    case win::VK_HOME: v = FMin; break;
    case win::VK_LEFT:
    case win::VK_DOWN:
    case win::VK_SUBTRACT:
        if (v > FMin) --v;
        break;
    case win::VK_UP:
    case win::VK_RIGHT:
    case win::VK_ADD:
        if (v < FMax) ++v;
        break;
    default: break;
    }
    // Reached for every key, unhandled ones included, so OnChange fires on any key press unless
    // the bar is locked.
    SetValue(int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)));
}

void TKelHLSTrackBar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // Claiming the arrow keys keeps the dialog from using them to move focus; the base handler is
    // not called for this message.
    case win::WM_GETDLGCODE: Message.Result = vcl::DLGC_WANTARROWS; break;
    case win::WM_SIZE:
        // The paint buffer is resized before the base handler processes the size change.
        ResizeBuffer();
        TKelSkinCustomControl::Dispatch(Message);
        break;
    default: TKelSkinCustomControl::Dispatch(Message); break;
    }
}

} // namespace kelskin
