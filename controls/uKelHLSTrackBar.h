// TKelHLSTrackBar: the slider of the skin editor's colour shift. A thin track near its
// top shows what the value means (the hue circle, a grey-to-red saturation ramp or a
// black-to-white brightness ramp) and a skin picture is the thumb, which travels over
// the whole width while the track is inset by 5 pixels on either side.
//
// The value changes silently while the user works the bar (a thumb drag, a held
// press on the track) and OnChange fires when the button is released; a key fires it
// at once. Setting Value fires it every time, also for an unchanged value, unless the
// bar is locked (the editor loads its three values between Lock and UnLock).
//
// Decisions:
// - A drag over a track without width (a bar 10 pixels wide or less, or one not yet
//   painted) leaves the value where it is instead of dividing by zero.
// - The thumb placement that follows every value change outside painting computes
//   the thumb rectangle only; the bar is invalidated right after, and the next paint
//   draws the thumb where that rectangle says.
// - Positions are computed in floating point and brought into the int range before
//   they are truncated, so no range and no value can make them undefined.
// - A repeat tick that lands on the thumb (the press was at the thumb's rows once it
//   slid under the pointer) ends paging and starts a drag, as a press there would.
#pragma once

#include "controls/uKelSkinCtrls.h"
#include "platform/vcl/ExtCtrls.h"

#include <cstdint>

namespace kelskin {

enum THLSKindRec { hlsH, hlsS, hlsB };

class TKelHLSTrackBar : public TKelSkinCustomControl {
public:
    explicit TKelHLSTrackBar(vcl::TComponent* AOwner);
    ~TKelHLSTrackBar() override;

    // hlsH sets the range -180..180, hlsS and hlsB -100..100 (Value is not clamped).
    THLSKindRec Kind() const { return FKind; }
    void SetKind(THLSKindRec Value);
    const TKelResID& Thumb() const { return FThumb; }
    void SetThumb(const TKelResID& Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Min() const { return FMin; }
    void SetMin(int Value);
    int Value() const { return FValue; }
    // Clamped into Min..Max; fires OnChange unless locked, also when unchanged.
    void SetValue(int Value);
    // The bar always shows its parent's background; this only repaints.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    void Lock() { FLock = true; }
    void UnLock() { FLock = false; }

    vcl::TNotifyEvent OnChange;

    void Dispatch(vcl::TMessage& Message) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    void PaintControl(gr32::TBitmap32& Buffer) override;
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

    // Looks the thumb picture up and places FThumbRct for the current value; draws it
    // into Buffer when given. Nothing without a picture.
    void PlaceThumb(gr32::TBitmap32* Buffer);
    void RepeatTimer(vcl::TObject* Sender);

    THLSKindRec FKind = hlsH;
    TKelResID FThumb;
    int FMax = 10, FMin = 0, FValue = 0;
    rtl::TRect FThumbRct;
    rtl::TRect FTrackRct;
    uint16_t FThumbHeight = 0, FThumbWidth = 0;
    bool FSliding = false;
    bool FPaging = false, FPagingDirInc = false;
    int FThumbCenterOffsetX = 0, FThumbCenterOffsetY = 0;
    int FLastX = 0, FLastY = 0;
    vcl::TTimer* FRepeatTimer = nullptr;
    bool FTransparent = true;
    bool FLock = false;
};

} // namespace kelskin
