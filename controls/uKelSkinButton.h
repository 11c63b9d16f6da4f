// The published skinned buttons, all with the behaviour of TKelSkinCustomButton:
// - TKelSkinImageButton: the state frame drawn unscaled at ImageOffset (the base's
//   painting), with layers, arrow and an optional caption.
// - TKelSkinButton: the standard push button, the skin's 5-frame strip "KelSkinButton"
//   stretched over the whole button (outer thirds kept), a centred caption, grey
//   ($B2B2B2) when disabled, shifted by (PressedOffset, PressedOffset) while pressed.
// - TKelSkinToolButton: the flat tool button, the 3-frame strip "KelSkinFlatBtn"
//   stretched, an extra picture (Image) at ImageOffset and a glowing caption at
//   CaptionOffset; it has no disabled look.
//
// Decisions:
// - A Disable index beyond the strip's Count gives no frame: a disabled button then
//   shows its background, layers and caption only.
// - The disabled caption colour is the buffer's font only, never the control's Font.
// - The tool button's picture stays the picture store's (looked up at every paint,
//   never freed here).
#pragma once

#include "controls/uKelCustomButton.h"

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

} // namespace kelskin
