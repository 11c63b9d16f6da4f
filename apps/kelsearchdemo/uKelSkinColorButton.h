// TKelSkinColorButton: a flat push button that needs no picture strip. It fills its
// area with a colour (NormalColor, or HotColor while hot or pressed, grey while
// disabled), draws border lines on the chosen sides or gets rounded window corners,
// and shows an optional picture and its caption. Everything but the painting (mouse,
// keys, groups, drop-down menu, click) is the button base's.
//
// Decisions:
// - The fill colours use their low three bytes as red, green and blue: a system colour
//   is not resolved. BorderColor is resolved and drawn opaque.
// - Like the other buttons it paints into the control's buffer itself rather than into
//   a copy that is copied back: the same pixels without a second picture per repaint.
// - With WordWrap the caption is measured in the font it is drawn with (HotFont while
//   hot or pressed) and placed at Top = |(height - measured height) div 2|, one line per
//   explicit line break; the caption offset's Y and the press shift's Y are lost then.
// - RoundFrame gives the window its rounded region once, when the window is made: a
//   later change of RoundFrame, RoundSize or the size shows only with a new window.
// - A disabled button keeps its grey fill ($D3D3D3) and grey caption ($8C8C8C) also
//   while hovered or held; the caption's font is still HotFont then.
#pragma once

#include "controls/uKelCustomButton.h"

namespace kelskin {

class TKelSkinColorButton : public TKelSkinCustomButton {
public:
    // 80 x 30, white caption shown, NormalColor $3854FF, HotColor $4343E0, Alpha 255,
    // BorderColor $DFCBBB, no border sides, RoundSize 3.
    explicit TKelSkinColorButton(vcl::TComponent* AOwner);

    uint8_t Alpha() const { return FAlpha; }
    void SetAlpha(uint8_t Value);
    vcl::TColor NormalColor() const { return FNormalColor; }
    void SetNormalColor(vcl::TColor Value);
    vcl::TColor HotColor() const { return FHotColor; }
    void SetHotColor(vcl::TColor Value);
    const TKelResID& Image() const { return FImage; }
    void SetImage(const TKelResID& Value);
    const TKelResID& HotImage() const { return FHotImage; }
    void SetHotImage(const TKelResID& Value);
    // Store only: shows at the next repaint.
    vcl::TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(vcl::TColor Value) { FBorderColor = Value; }
    TSides BorderSides() const { return FBorderSides; }
    void SetBorderSides(TSides Value);
    // Store only: used when the window is made.
    bool RoundFrame() const { return FRoundFrame; }
    void SetRoundFrame(bool Value) { FRoundFrame = Value; }
    int RoundSize() const { return FRoundSize; }
    void SetRoundSize(int Value) { FRoundSize = Value; }

    using TKelSkinCustomButton::CaptionOffset;
    using TKelSkinCustomButton::CaptionVisible;
    using TKelSkinCustomButton::DropdownMenu;
    using TKelSkinCustomButton::ImageOffset;
    using TKelSkinCustomButton::SetCaptionOffset;
    using TKelSkinCustomButton::SetCaptionVisible;
    using TKelSkinCustomButton::SetDropdownMenu;
    using TKelSkinCustomButton::SetImageOffset;

protected:
    void CreateHandle() override;
    void PaintControl(gr32::TBitmap32& Buffer) override;

private:
    TKelResID FImage;
    TKelResID FHotImage;
    vcl::TColor FHotColor = 0x4343E0;
    vcl::TColor FNormalColor = 0x3854FF;
    uint8_t FAlpha = 255;
    bool FRoundFrame = false;
    int FRoundSize = 3;
    vcl::TColor FBorderColor = 0xDFCBBB;
    TSides FBorderSides;
};

} // namespace kelskin
