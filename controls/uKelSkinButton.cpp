/*
 * Paints three skinned controls. The push button and the tool button each pick a frame of their
 * picture strip from the base's draw state and stretch it over the button, then add layers, the
 * dropdown arrow, the caption in the buffer's font and, last and on top, the design frame; their
 * constructors set the strip's image, frame count, state indexes and default size. The link label
 * draws no frame: mouse enter and leave flip its hot flag, which switches it to its own hot font.
 */
#include "controls/uKelSkinButton.h"

#include "core/uKelComm.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResManager.h"

namespace kelskin {

using namespace win;

namespace {

// The caption colour of a disabled push button.
constexpr vcl::TColor kDisabledText = 0xB2B2B2;

} // namespace

// ---- TKelSkinButton ---------------------------------------------------------------------

TKelSkinButton::TKelSkinButton(vcl::TComponent* AOwner) : TKelSkinCustomButton(AOwner)
{
    SetCaptionVisible(true);
    TPngPictures& strip = *Pictures();
    strip.SetImage(u"KelSkinButton");
    strip.SetCount(5);
    strip.SetNormal(0);
    strip.SetHot(1);
    strip.SetPressed(2);
    strip.SetDisable(3);
    strip.SetActive(true);
    SetHeight(27);
    SetWidth(75);
}

void TKelSkinButton::PaintControl(gr32::TBitmap32& Buffer)
{
    rtl::TRect r = ClientRect();
    const TKelButtonDrawState state = DrawState();
    // r is used only for the caption, so the offset moves the text right and down by
    // PressedOffset, e.g. 2 pixels each way.
    if (state == kbsPressed) OffsetRectBy(r, PressedOffset(), PressedOffset());
    // The frame itself never moves: only the caption shows the press.
    if (const auto frame = StateImage(*Pictures(), state)) DrawAutoStretch(*frame, Buffer, false);
    if (LayerMode()) DrawLayers(Buffer);
    DrawDropdownArrow(Buffer);
    if (CaptionVisible()) {
        vcl::TFont& font = *Buffer.Font();
        // Fonts are assigned to the buffer's font, so painting never changes the control's Font or
        // HotFont.
        font.Assign(state == kbsHot ? HotFont() : Font());
        if (!Enabled()) font.SetColor(kDisabledText);
        // The caption is laid out only in the part left of the dropdown menu rectangle, so it is
        // placed beside the arrow.
        r.Right -= RectWidth(DropdownMenuRect());
        const unsigned flags = CaptionFormat(Buffer, r);
        Buffer.Textout(r, flags, Caption());
    }
    DrawDesignFrame(Buffer);
}

// ---- TKelSkinToolButton ----------------------------------------------------------------------

TKelSkinToolButton::TKelSkinToolButton(vcl::TComponent* AOwner)
    : TKelSkinCustomButton(AOwner), FLight(std::make_unique<TKelLightClass>())
{
    TPngPictures& strip = *Pictures();
    strip.SetActive(true);
    strip.SetImage(u"KelSkinFlatBtn");
    strip.SetCount(3);
    strip.SetNormal(0);
    strip.SetHot(1);
    strip.SetPressed(2);
    SetHeight(22);
    SetWidth(22);
}

void TKelSkinToolButton::SetImage(const TKelResID& Value)
{
    if (FImage == Value) return;
    FImage = Value;
    Invalidate();
}

void TKelSkinToolButton::SetLight(TKelLightClass* Value)
{
    // Only the settings are copied: FLight keeps its own object and the caller keeps Value.
    if (Value) FLight->Assign(Value);
}

void TKelSkinToolButton::PaintControl(gr32::TBitmap32& Buffer)
{
    const rtl::TRect cr = ClientRect();
    rtl::TPoint captionAt{cr.Left + CaptionOffset()->X(), cr.Top + CaptionOffset()->Y()};
    rtl::TPoint imageAt{cr.Left + ImageOffset()->X(), cr.Top + ImageOffset()->Y()};
    // A tool button has no disabled look.
    TKelButtonDrawState state = DrawState();
    // The 3-frame strip has no disabled frame: a disabled button shows the pressed frame while the
    // mouse is down or Down is set, otherwise the normal one.
    if (state == kbsDisabled) state = FMouseDown || FDown ? kbsPressed : kbsNormal;
    // On a press the caption always moves 1 pixel right and the picture PressedOffset pixels
    // right, with no vertical shift; PressedOffset 3 gives 1 and 3.
    if (state == kbsPressed && PressedOffset() > 0) {
        captionAt.X += 1;
        imageAt.X += PressedOffset();
    }
    if (const auto frame = StateImage(*Pictures(), state)) DrawAutoStretch(*frame, Buffer, false);
    if (LayerMode()) DrawLayers(Buffer);
    DrawDropdownArrow(Buffer);
    // An empty Image skips the lookup; otherwise the picture is fetched by name on every paint.
    if (!FImage.empty())
        if (const TKelSkinImageRef picture = KelSkinResManager()->GetImageByName(FImage))
            Buffer.Draw(imageAt.X, imageAt.Y, *picture);
    if (CaptionVisible()) {
        Buffer.Font()->Assign(state == kbsHot ? HotFont() : Font());
        const rtl::String caption = Caption();
        const rtl::TSize extent = BufferTextExtent(Buffer, caption);
        // tr is the caption's measured box at captionAt, used only to place the glow, which is
        // drawn before Textout so the text lies on top.
        const rtl::TRect tr{captionAt.X, captionAt.Y, captionAt.X + extent.cx, captionAt.Y + extent.cy};
        if (FLight->Active()) DrawTextGlow(*Buffer.Canvas(), tr, caption, FLight->Color(), DT_VCENTER, FLight->GlowPasses());
        Buffer.Textout(captionAt.X, captionAt.Y, caption);
    }
    DrawDesignFrame(Buffer);
}

// ---- TKelURLButton ------------------------------------------------------------------------

TKelURLButton::TKelURLButton(vcl::TComponent* AOwner) : TKelSkinLabel(AOwner), FFontHot(std::make_unique<vcl::TFont>())
{
    FFontHot->SetColor(0xFF0000);
    SetCursor(vcl::crHandPoint);
}

void TKelURLButton::Click()
{
    TKelSkinLabel::Click();
    if (CanFocus()) SetFocus();
}

void TKelURLButton::Dispatch(vcl::TMessage& Message)
{
    switch (Message.Msg) {
    // Enter and leave are handled here alone and are not passed to the label's Dispatch.
    case vcl::CM_MOUSEENTER:
        FHot = true;
        Invalidate();
        break;
    case vcl::CM_MOUSELEAVE:
        FHot = false;
        Invalidate();
        break;
    default: TKelSkinLabel::Dispatch(Message); break;
    }
}

void TKelURLButton::PaintControl(gr32::TBitmap32& Buffer)
{
    if (AutoSize() && Align() == vcl::alNone) AdjustSizeToCaption();
    const rtl::TRect r{0, 0, Width(), Height()};
    const unsigned flags = TextFormat();
    Buffer.Font()->Assign(FHot ? FFontHot.get() : Font());
    const rtl::String caption = Caption();
    // With Light active the glow is drawn twice, first with TextFormat's flags, then with
    // DT_VCENTER alone, before the text itself.
    if (Light()->Active()) {
        DrawTextGlow(*Buffer.Canvas(), r, caption, Light()->Color(), flags, Light()->GlowPasses());
        DrawTextGlow(*Buffer.Canvas(), r, caption, Light()->Color(), DT_VCENTER, Light()->GlowPasses());
    }
    Buffer.Textout(r, flags, caption);
}

} // namespace kelskin
