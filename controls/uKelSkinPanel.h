// The skinned containers:
// - TKelSkinCustomPanel paints a colour wash of opacity Alpha over what lies behind
//   it, an optional background picture, the OnCustomDraw event and border lines on the
//   chosen sides (an outer line in BorderColor and, with DoubleBorder, a white inner
//   one), and keeps aligned children inside those lines. The label and the toolbar
//   derive from it.
// - TKelSkinPanel is its published form.
// - TKelSkinBorderPanel draws only a 2-pixel ring, cut from a stretched skin picture
//   (BorderEffectNormal, or BorderEffectHot while focused, hovered or told so through
//   UpdateFrame); its inside shows what lies behind it.
//
// Decisions:
// - The panel's Color (the wash) hides the control base's Color, which keeps its
//   default and still serves the base's fill when Transparent is False.
// - BorderColor uses its low three bytes only: a system colour is not resolved and
//   draws near black. The wash at run time is the same; the opaque fill (Alpha 255, or
//   the designer) resolves system colours.
// - With Alpha 255, or in the designer, the panel paints opaque and OnCustomDraw is not
//   fired.
#pragma once

#include "controls/uKelSkinCtrls.h"
#include "core/uKelSkinIntf.h"

namespace kelskin {

class TKelSkinCustomPanel : public TKelSkinCustomControl {
public:
    // 185 x 114, all border sides, Alpha 192, white wash, BorderColor $D9CBBA.
    explicit TKelSkinCustomPanel(vcl::TComponent* AOwner);

    // Each setter below repaints when the value changes, unless said otherwise.
    vcl::TColor Color() const { return FColor; }
    void SetColor(vcl::TColor Value);
    uint8_t Alpha() const { return FAlpha; }
    void SetAlpha(uint8_t Value);
    TSides BorderSides() const { return FBorderSides; }
    void SetBorderSides(TSides Value);
    vcl::TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(vcl::TColor Value);
    uint8_t BorderAlpha() const { return FBorderAlpha; }
    void SetBorderAlpha(uint8_t Value);
    bool DoubleBorder() const { return FDoubleBorder; }
    void SetDoubleBorder(bool Value);
    TKelPngFillType BackgroundFillType() const { return FBackgroundFillType; }
    void SetBackgroundFillType(TKelPngFillType Value);
    const TKelResID& BackgroundImage() const { return FBackgroundImage; }
    void SetBackgroundImage(const TKelResID& Value);
    // Store only: the new place shows at the next repaint.
    int BackgroundOffsetX() const { return FBackgroundOffsetX; }
    void SetBackgroundOffsetX(int Value) { FBackgroundOffsetX = Value; }
    int BackgroundOffsetY() const { return FBackgroundOffsetY; }
    void SetBackgroundOffsetY(int Value) { FBackgroundOffsetY = Value; }

    // Fired after the wash and the picture, before the border (run time, Alpha < 255).
    TKelCustomDrawEvent OnCustomDraw;

protected:
    virtual void DrawBorder(gr32::TBitmap32& Buffer);
    void AdjustClientRect(rtl::TRect& Rect) override;
    void PaintControl(gr32::TBitmap32& Buffer) override;

private:
    TSides FBorderSides = AllSides;
    uint8_t FAlpha = 192;
    vcl::TColor FColor = 0xFFFFFF;
    vcl::TColor FBorderColor = 0xD9CBBA;
    bool FDoubleBorder = true;
    TKelResID FBackgroundImage;
    int FBackgroundOffsetX = 0;
    int FBackgroundOffsetY = 0;
    uint8_t FBorderAlpha = 255;
    TKelPngFillType FBackgroundFillType = ftNormal;
};

class TKelSkinPanel : public TKelSkinCustomPanel {
public:
    using TKelSkinCustomPanel::TKelSkinCustomPanel;
};

class TKelSkinBorderPanel : public TKelSkinPanel {
public:
    // Alpha 0, the built-in "KelSkinBorderNormal" / "KelSkinBorderHot", NCSize 2.
    explicit TKelSkinBorderPanel(vcl::TComponent* AOwner);

    // ViaMouse: OverControl := InFocus, else InControl := InFocus; then a repaint
    // (nothing in the designer).
    virtual void UpdateFrame(bool ViaMouse, bool InFocus);

    bool InControl() const { return FInControl; }
    void SetInControl(bool Value);
    bool OverControl() const { return FOverControl; }
    void SetOverControl(bool Value);
    // Whether the panel's own mouse enter and leave drive OverControl (store only).
    bool CMMouse() const { return FCMMouse; }
    void SetCMMouse(bool Value) { FCMMouse = Value; }
    const TKelResID& BorderEffectHot() const { return FframeBorderEffect_mouseDownDraw; }
    void SetBorderEffectHot(const TKelResID& Value);
    const TKelResID& BorderEffectNormal() const { return FframeBorderEffect_normalDraw; }
    void SetBorderEffectNormal(const TKelResID& Value);
    bool ActiveHotFrame() const { return FActiveHotFrame; }
    void SetActiveHotFrame(bool Value);
    // Inset of the client area on each side; takes effect at the next realignment.
    int NCSize() const { return FNCSize; }
    void SetNCSize(int Value) { FNCSize = Value; }

protected:
    void AdjustClientRect(rtl::TRect& Rect) override;
    void PaintControl(gr32::TBitmap32& Buffer) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    bool FInControl = false;
    bool FOverControl = false;
    bool FCMMouse = true;
    TKelResID FframeBorderEffect_mouseDownDraw;
    TKelResID FframeBorderEffect_normalDraw;
    bool FActiveHotFrame = true;
    int FNCSize = 2;
};

} // namespace kelskin
