// The published skinned buttons, all with the behaviour of TKelSkinCustomButton:
// - TKelSkinImageButton: the state frame drawn unscaled at ImageOffset (the base's
//   painting), with layers, arrow and an optional caption.
// - TKelSkinButton: the standard push button, the skin's 5-frame strip "KelSkinButton"
//   stretched over the whole button (outer thirds kept), a centred caption, grey
//   ($B2B2B2) when disabled, shifted by (PressedOffset, PressedOffset) while pressed.
// - TKelSkinToolButton: the flat tool button, the 3-frame strip "KelSkinFlatBtn"
//   stretched, an extra picture (Image) at ImageOffset and a glowing caption at
//   CaptionOffset; it has no disabled look.
// - TKelURLButton: a label that behaves like a link: its caption in FontHot (blue)
//   while the mouse is over it, the hand cursor, and a click that fires OnClick and
//   then takes the focus. It opens nothing by itself.
//
// Decisions:
// - A Disable index beyond the strip's Count gives no frame: a disabled button then
//   shows its background, layers and caption only.
// - The disabled caption colour is the buffer's font only, never the control's Font.
// - The link button handles the mouse entering and leaving itself: the paint box's
//   OnMouseEnter and OnMouseLeave do not fire for it. It draws neither the panel's
//   wash and picture nor its border; WordWap is not taken into account, and the glow
//   is drawn twice, the second time at the top left (DT_VCENTER alone), which makes
//   the halo of a top-left caption stronger.
// - The tool button's picture stays the picture store's (looked up at every paint,
//   never freed here).
#pragma once

#include "controls/uKelCustomButton.h"
#include "controls/uKelSkinLabel.h"

namespace kelskin {

class TKelSkinImageButton : public TKelSkinCustomButton {
public:
    using TKelSkinCustomButton::TKelSkinCustomButton;

    using TKelSkinCustomButton::CaptionOffset;
    using TKelSkinCustomButton::CaptionVisible;
    using TKelSkinCustomButton::DropdownMenu;
    using TKelSkinCustomButton::ImageOffset;
    using TKelSkinCustomButton::LayerMode;
    using TKelSkinCustomButton::Layers;
    using TKelSkinCustomButton::LayersOffset;
    using TKelSkinCustomButton::Pictures;
    using TKelSkinCustomButton::SetCaptionOffset;
    using TKelSkinCustomButton::SetCaptionVisible;
    using TKelSkinCustomButton::SetDropdownMenu;
    using TKelSkinCustomButton::SetImageOffset;
    using TKelSkinCustomButton::SetLayerMode;
    using TKelSkinCustomButton::SetLayers;
    using TKelSkinCustomButton::SetLayersOffset;
    using TKelSkinCustomButton::SetPictures;
};

class TKelSkinButton : public TKelSkinCustomButton {
public:
    // Caption shown; strip "KelSkinButton" of 5 frames (Disable 3), active; 75 x 27.
    explicit TKelSkinButton(vcl::TComponent* AOwner);

    using TKelSkinCustomButton::CaptionVisible;
    using TKelSkinCustomButton::DropdownMenu;
    using TKelSkinCustomButton::LayerMode;
    using TKelSkinCustomButton::Layers;
    using TKelSkinCustomButton::LayersOffset;
    using TKelSkinCustomButton::Pictures;
    using TKelSkinCustomButton::SetCaptionVisible;
    using TKelSkinCustomButton::SetDropdownMenu;
    using TKelSkinCustomButton::SetLayerMode;
    using TKelSkinCustomButton::SetLayers;
    using TKelSkinCustomButton::SetLayersOffset;
    using TKelSkinCustomButton::SetPictures;

protected:
    void PaintControl(gr32::TBitmap32& Buffer) override;
};

class TKelSkinToolButton : public TKelSkinCustomButton {
public:
    // Strip "KelSkinFlatBtn" of 3 frames, active; no picture; glow on; 22 x 22.
    explicit TKelSkinToolButton(vcl::TComponent* AOwner);

    const TKelResID& Image() const { return FImage; }
    void SetImage(const TKelResID& Value);
    TKelLightClass* Light() const { return FLight.get(); }
    // Copies the settings of Value (nil is ignored).
    void SetLight(TKelLightClass* Value);

    using TKelSkinCustomButton::CaptionOffset;
    using TKelSkinCustomButton::CaptionVisible;
    using TKelSkinCustomButton::DropdownMenu;
    using TKelSkinCustomButton::ImageOffset;
    using TKelSkinCustomButton::LayerMode;
    using TKelSkinCustomButton::Layers;
    using TKelSkinCustomButton::LayersOffset;
    using TKelSkinCustomButton::Pictures;
    using TKelSkinCustomButton::SetCaptionOffset;
    using TKelSkinCustomButton::SetCaptionVisible;
    using TKelSkinCustomButton::SetDropdownMenu;
    using TKelSkinCustomButton::SetImageOffset;
    using TKelSkinCustomButton::SetLayerMode;
    using TKelSkinCustomButton::SetLayers;
    using TKelSkinCustomButton::SetLayersOffset;
    using TKelSkinCustomButton::SetPictures;

protected:
    void PaintControl(gr32::TBitmap32& Buffer) override;

private:
    TKelResID FImage;
    std::unique_ptr<TKelLightClass> FLight;
};

class TKelURLButton : public TKelSkinLabel {
public:
    // FontHot blue ($FF0000), the hand cursor.
    explicit TKelURLButton(vcl::TComponent* AOwner);

    vcl::TFont* FontHot() const { return FFontHot.get(); }
    // Copies Value's settings; no repaint.
    void SetFontHot(vcl::TFont* Value) { FFontHot->Assign(Value); }
    bool Hot() const { return FHot; }

    // OnClick, then the focus when the button can take it.
    void Click() override;
    void Dispatch(vcl::TMessage& Message) override;

protected:
    void PaintControl(gr32::TBitmap32& Buffer) override;

private:
    bool FHot = false;
    std::unique_ptr<vcl::TFont> FFontHot;
};

} // namespace kelskin
