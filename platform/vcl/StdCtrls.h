// TLabel: the toolkit's plain label, a graphic control that draws its caption on the
// parent in its font, aligned left, right or centred, on its own colour or (when
// Transparent) over whatever the parent drew.
//
// Decisions:
// - AutoSize (the default) sizes the label to its caption at every change of caption,
//   font or alignment; a right-aligned label keeps its right edge, any other its left.
//   An empty caption measures as one space, so the label keeps a line's height.
// - The caption's first single '&' underlines the next character unless
//   ShowAccelChar is off; "&&" draws one '&'.
// - The colour follows the parent's unless set (ParentColor), as the font does.
// - A disabled label draws its caption embossed: clBtnHighlight one pixel down and
//   right, clBtnShadow over it.
#pragma once

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Controls.h"

namespace vcl {

class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool Transparent() const { return !ControlStyle.Contains(csOpaque); }
    void SetTransparent(bool Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);

protected:
    void Paint() override;
    // How the caption is laid out (alignment, tabs, prefix).
    TTextFormat CaptionFormat() const;
    void AdjustBounds();

private:
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    bool FShowAccelChar = true;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};

} // namespace vcl
