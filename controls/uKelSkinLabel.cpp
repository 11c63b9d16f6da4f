/*
 * Sizes and draws the label. Loaded and caption changes call AdjustSizeToCaption, which fits the
 * bounds to the measured caption. PaintControl lets the panel paint its background and border
 * first. It then writes the caption with the flags TextFormat builds, drawing the glow first when
 * Light is active so the letters sit on top of it.
 */
#include "controls/uKelSkinLabel.h"

#include "core/uKelComm.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;

TKelSkinLabel::TKelSkinLabel(vcl::TComponent* AOwner)
    : TKelSkinCustomPanel(AOwner), FLight(std::make_unique<TKelLightClass>())
{
    // A label holds no child controls.
    ControlStyle = {vcl::csCaptureMouse, vcl::csClickEvents, vcl::csSetCaption, vcl::csDoubleClicks,
                    vcl::csReplicatable};
    SetAutoInvalidate(true);
    SetBorderSides({});
    // With alpha 0 the panel's PaintControl fills no colour, in the designer as at run time. With
    // no border sides it draws no lines, so only the background picture, custom drawing and
    // caption are drawn.
    SetAlpha(0);
    SetHeight(17);
    SetWidth(60);
}

void TKelSkinLabel::SetLight(TKelLightClass* Value)
{
    if (Value) FLight->Assign(Value);
}

void TKelSkinLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (Value) AdjustSizeToCaption();
}

void TKelSkinLabel::SetEllipsisPosition(TEllipsisPosition Value)
{
    if (!StoreIfChanged(FEllipsisPosition, Value)) return;
    FAutoSize = false;
    Invalidate();
}

void TKelSkinLabel::SetAlignmentHorizontal(vcl::TAlignment Value)
{
    if (FAlignmentHorizontal == Value) return;
    FAlignmentHorizontal = Value;
    RecreateWnd();
}

void TKelSkinLabel::SetAlignmentVertical(vcl::TVerticalAlignment Value)
{
    if (FAlignmentVertical == Value) return;
    FAlignmentVertical = Value;
    RecreateWnd();
}

void TKelSkinLabel::CreateParams(vcl::TCreateParams& Params)
{
    TKelSkinCustomPanel::CreateParams(Params);
    // Without CS_VREDRAW the window class no longer asks for a full repaint each time the height
    // changes.
    Params.WindowClass.style &= ~CS_VREDRAW;
}

void TKelSkinLabel::Loaded()
{
    TKelSkinCustomPanel::Loaded();
    AdjustSizeToCaption();
}

void TKelSkinLabel::AdjustSizeToCaption()
{
    if (ComponentState().Contains(vcl::csReading) || !FAutoSize) return;
    gr32::TBitmap32& buffer = Buffer();
    // The measure uses the label's Font on the shared buffer; PaintControl assigns the font again
    // before it draws, so measuring leaves no other trace on painting.
    buffer.Font()->Assign(Font());
    const rtl::TSize extent = BufferTextExtent(buffer, Caption());
    SetBounds(Left(), Top(), extent.cx, extent.cy);
}

void TKelSkinLabel::Dispatch(vcl::TMessage& Message)
{
    switch (Message.Msg) {
    case vcl::CM_TEXTCHANGED:
        if (FAutoSize) AdjustSizeToCaption();
        Invalidate();
        break;
    case vcl::CM_FONTCHANGED:
        if (Designing()) {
            if (FAutoSize) AdjustSizeToCaption();
            Invalidate();
        }
        break;
    default: TKelSkinCustomPanel::Dispatch(Message); break;
    }
}

unsigned TKelSkinLabel::TextFormat() const
{
    // DT_LEFT also covers any horizontal alignment that none of the three cases names.
    unsigned flags = DT_LEFT;
    switch (FAlignmentHorizontal) {
    case vcl::taLeftJustify: flags = DT_LEFT; break;
    case vcl::taRightJustify: flags = DT_RIGHT; break;
    case vcl::taCenter: flags = DT_CENTER; break;
    }
    switch (FAlignmentVertical) {
    case vcl::taAlignTop: break;
    case vcl::taAlignBottom: flags |= DT_BOTTOM | DT_SINGLELINE; break;
    case vcl::taVerticalCenter: flags |= DT_VCENTER | DT_SINGLELINE; break;
    }
    // The ellipsis flag is added in every alignment; with word wrap PaintControl keeps it too.
    return flags | EllipsisFlag(FEllipsisPosition);
}

void TKelSkinLabel::PaintControl(gr32::TBitmap32& Buffer)
{
    TKelSkinCustomPanel::PaintControl(Buffer);
    rtl::TRect r{0, 0, Width(), Height()};
    unsigned flags = TextFormat();
    Buffer.Font()->Assign(Font());
    const rtl::String caption = Caption();
    if (FWordWap) {
        const int h = BufferTextExtent(Buffer, caption).cy;
        if (FAlignmentVertical == vcl::taVerticalCenter) {
            // The rectangle is placed by the caption's unwrapped height: for Height 40 and a
            // 16-pixel-high caption, Top is 12 and Bottom 28.
            r.Top = (Height() - h) / 2;
            r.Bottom = r.Top + h;
        } else if (FAlignmentVertical == vcl::taAlignBottom) {
            r.Top = Height() - h;
        }
        // DT_SINGLELINE is removed because with it DT_WORDBREAK would have no lines to break into.
        flags = (flags & ~unsigned(DT_SINGLELINE)) | DT_WORDBREAK;
    }
    if (FLight->Active()) DrawTextGlow(*Buffer.Canvas(), r, caption, FLight->Color(), flags, FLight->GlowPasses());
    Buffer.Textout(r, flags, caption);
}

} // namespace kelskin
