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
// - WordWrap breaks the caption at words to the label's width; AutoSize then keeps
//   the width and fits the height.
//
// TButton: the toolkit's plain push button, a windowed control drawn in the system's
// button colours (raised bevel, sunken while pressed, a dark frame when it is the
// button Enter presses, a dotted focus frame).
//
// Decisions:
// - A click sets the parent form's ModalResult to the button's (unless mrNone), then
//   fires OnClick, so a modal dialog ends on the button that was chosen.
// - Enter presses the focused button; with the focus on anything else it presses the
//   Default button. Esc presses the Cancel button. Both arrive as CM_DIALOGKEY, so a
//   control that wants Enter or Esc (its WM_GETDLGCODE) keeps them.
// - Space presses the focused button when released; a mouse press takes the focus;
//   the caption's accelerator ("&Yes": y) presses it as well.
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
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

protected:
    void Paint() override;
    // How the caption is laid out (alignment, tabs, prefix, wrapping).
    virtual TTextFormat CaptionFormat() const;
    void AdjustBounds();

private:
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    bool FShowAccelChar = true;
    bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};

class TButton : public TCustomControl {
public:
    explicit TButton(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;
    void Click() override;

    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel = false;
    TModalResult ModalResult = mrNone;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;

private:
    // Whether Enter presses this button now (see the header comment).
    bool EnterPresses();
    void SetPressed(bool Value);

    bool FDefault = false;
    bool FPressed = false;
    bool FSpaceDown = false;
};

} // namespace vcl
