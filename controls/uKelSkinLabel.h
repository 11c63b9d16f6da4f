// TKelSkinLabel: a windowed text label drawn into the control buffer over what lies
// behind it: left, right or centred; top, bottom or vertically centred; optionally
// word-wrapped; optionally with a soft glow behind the letters (Light); and, with
// AutoSize, sized to its caption. It is a panel with the wash and the border lines off,
// so it keeps the panel's background picture and OnCustomDraw.
//
// Decisions:
// - The caption's extent is what DrawText's DT_CALCRECT gives without word break:
//   the widest line and the height of all lines, in the label's Font.
// - A caption change resizes at once; a font change at run time does nothing by
//   itself (no resize, no repaint): the new font shows at the next repaint. In the
//   designer a font change resizes and repaints.
// - The constructor switches AutoSize on without measuring (the empty caption would
//   give 0 x 0); the label starts 60 x 17. Loaded sizes it once.
// - The alignment flags: DT_LEFT / DT_RIGHT / DT_CENTER, and DT_BOTTOM or DT_VCENTER
//   with DT_SINGLELINE (so a bottom or centred label without WordWap draws its caption
//   as one line). With WordWap the text rectangle is placed by the unwrapped height
//   and DT_WORDBREAK added: the lines the wrapping adds below it are cut off.
#pragma once

#include "controls/uKelSkinPanel.h"

namespace kelskin {

class TKelSkinLabel : public TKelSkinCustomPanel {
public:
    explicit TKelSkinLabel(vcl::TComponent* AOwner);

    TKelLightClass* Light() const { return FLight.get(); }
    // Copies the settings of Value (nil is ignored).
    void SetLight(TKelLightClass* Value);
    bool AutoSize() const { return FAutoSize; }
    // True sizes the label to its caption at once.
    void SetAutoSize(bool Value);
    vcl::TAlignment AlignmentHorizontal() const { return FAlignmentHorizontal; }
    // A new value recreates the window.
    void SetAlignmentHorizontal(vcl::TAlignment Value);
    vcl::TVerticalAlignment AlignmentVertical() const { return FAlignmentVertical; }
    void SetAlignmentVertical(vcl::TVerticalAlignment Value);
    bool WordWap() const { return FWordWap; }
    // Store only: shows at the next repaint.
    void SetWordWap(bool Value) { FWordWap = Value; }
    TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
    // A new value switches AutoSize off (without resizing) and repaints: a label that
    // shortens its caption keeps the size it was given.
    void SetEllipsisPosition(TEllipsisPosition Value);

    void Loaded() override;
    void Dispatch(vcl::TMessage& Message) override;

protected:
    void CreateParams(vcl::TCreateParams& Params) override;
    void PaintControl(gr32::TBitmap32& Buffer) override;
    // The DrawText flags of the alignments and the ellipsis.
    unsigned TextFormat() const;
    // With AutoSize (and not while reading from a form resource): the caption's extent
    // in Font becomes the label's size.
    void AdjustSizeToCaption();

private:
    std::unique_ptr<TKelLightClass> FLight;
    bool FAutoSize = true;
    vcl::TVerticalAlignment FAlignmentVertical = vcl::taAlignTop;
    vcl::TAlignment FAlignmentHorizontal = vcl::taLeftJustify;
    bool FWordWap = false;
    TEllipsisPosition FEllipsisPosition = epNone;
};

} // namespace kelskin
