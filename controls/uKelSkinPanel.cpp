/*
 * Paints the skinned panels into the control buffer. TKelSkinCustomPanel fills an optional colour
 * wash and draws its background picture. It then lets OnCustomDraw add to the result and finishes
 * with one- or two-pixel border lines on the chosen sides, which AdjustClientRect also keeps child
 * controls clear of. TKelSkinBorderPanel instead paints what lies behind it, with a wash inside a
 * two-pixel ring. It draws that ring from a skin picture chosen by the focus, pointer and hot
 * state that UpdateFrame and the setters keep, and its client area is inset by NCSize.
 */
#include "controls/uKelSkinPanel.h"

#include "core/uKelParentBackground.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResManager.h"

namespace kelskin {

namespace {

// The designer's outline of a control.
constexpr gr32::TColor32 kDesignFrame = 0xB017B4BB;
// Width of the border panel's picture ring, whatever NCSize is.
constexpr int kRing = 2;

// The low three bytes of a toolkit colour ($BBGGRR) with an alpha of our own.
gr32::TColor32 RawColor32(vcl::TColor Color, uint8_t Alpha)
{
    // The high byte of the toolkit colour is dropped. For example, $0000FF gives red 0xFF, green 0
    // and blue 0, with Alpha as given.
    const uint32_t v = uint32_t(Color);
    return gr32::Color32(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), Alpha);
}

// Restores the buffer's change notifications also when drawing raises.
class TUpdateBracket {
public:
    explicit TUpdateBracket(gr32::TBitmap32& B) : FB(B) { FB.BeginUpdate(); }
    ~TUpdateBracket() { FB.EndUpdate(); }
    // A copy would call EndUpdate a second time for one BeginUpdate, so copying is not allowed.
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    gr32::TBitmap32& FB;
};

} // namespace

// ---- TKelSkinCustomPanel ---------------------------------------------------------------

TKelSkinCustomPanel::TKelSkinCustomPanel(vcl::TComponent* AOwner) : TKelSkinCustomControl(AOwner)
{
    ControlStyle = {vcl::csAcceptsControls, vcl::csCaptureMouse, vcl::csClickEvents, vcl::csDoubleClicks};
    SetWidth(185);
    SetHeight(int(185 * 0.618)); // 114
}

void TKelSkinCustomPanel::SetColor(vcl::TColor Value)
{
    // Each setter repaints only when the value really changes.
    if (FColor == Value) return;
    FColor = Value;
    Invalidate();
}

void TKelSkinCustomPanel::SetAlpha(uint8_t Value)
{
    if (FAlpha == Value) return;
    FAlpha = Value;
    Invalidate();
}

void TKelSkinCustomPanel::SetBorderSides(TSides Value)
{
    if (FBorderSides == Value) return;
    FBorderSides = Value;
    Invalidate();
}

void TKelSkinCustomPanel::SetBorderColor(vcl::TColor Value)
{
    if (FBorderColor == Value) return;
    FBorderColor = Value;
    Invalidate();
}

void TKelSkinCustomPanel::SetBorderAlpha(uint8_t Value)
{
    if (FBorderAlpha == Value) return;
    FBorderAlpha = Value;
    Invalidate();
}

void TKelSkinCustomPanel::SetDoubleBorder(bool Value)
{
    if (FDoubleBorder == Value) return;
    FDoubleBorder = Value;
    Invalidate();
}

void TKelSkinCustomPanel::SetBackgroundFillType(TKelPngFillType Value)
{
    if (FBackgroundFillType == Value) return;
    FBackgroundFillType = Value;
    Invalidate();
}

void TKelSkinCustomPanel::SetBackgroundImage(const TKelResID& Value)
{
    if (FBackgroundImage == Value) return;
    FBackgroundImage = Value;
    Invalidate();
}

void TKelSkinCustomPanel::AdjustClientRect(rtl::TRect& Rect)
{
    TKelSkinCustomControl::AdjustClientRect(Rect);
    // The inset matches the lines DrawBorder draws: one outer line, plus the inner one with
    // DoubleBorder. With left and top sides and a double border, (0,0,100,50) becomes
    // (2,2,100,50).
    const int inset = FDoubleBorder ? 2 : 1;
    if (FBorderSides.Contains(sdLeft)) Rect.Left += inset;
    if (FBorderSides.Contains(sdTop)) Rect.Top += inset;
    if (FBorderSides.Contains(sdRight)) Rect.Right -= inset;
    if (FBorderSides.Contains(sdBottom)) Rect.Bottom -= inset;
}

void TKelSkinCustomPanel::PaintControl(gr32::TBitmap32& Buffer)
{
    TKelSkinImageRef picture;
    if (!FBackgroundImage.empty()) picture = KelSkinResManager()->GetImageByName(FBackgroundImage);
    // In the designer, or at alpha 255, the whole control is filled with the colour at full alpha.
    // Otherwise a blended wash covers the client area, and alpha 0 fills nothing.
    const bool opaque = Designing() || FAlpha == 255;
    if (opaque) {
        if (FAlpha > 0) Buffer.FillRectS(0, 0, Width(), Height(), gr32::Color32(FColor));
    } else if (FAlpha > 0) {
        Buffer.FillRectTS(0, 0, ClientWidth(), ClientHeight(), RawColor32(FColor, FAlpha));
    }
    if (picture) {
        if (FBackgroundFillType == ftNormal) Buffer.Draw(FBackgroundOffsetX, FBackgroundOffsetY, *picture);
        else DrawByFillType(*picture, Buffer, FBackgroundFillType);
    }
    // OnCustomDraw runs only when the panel is not opaque, so it is not called in the designer or
    // at alpha 255.
    if (!opaque && OnCustomDraw) OnCustomDraw(this, &Buffer);
    // The border comes last so its lines lie over the wash, the picture and the custom drawing.
    DrawBorder(Buffer);
}

void TKelSkinCustomPanel::DrawBorder(gr32::TBitmap32& Buffer)
{
    const int w = Width(), h = Height();
    TUpdateBracket bracket(Buffer);
    // In the designer only single outline lines are drawn on the chosen sides; colour, alpha and
    // DoubleBorder are not used.
    if (Designing()) {
        if (FBorderSides.Contains(sdLeft)) Buffer.VertLineTS(0, 0, h, kDesignFrame);
        if (FBorderSides.Contains(sdTop)) Buffer.HorzLineTS(0, 0, w, kDesignFrame);
        if (FBorderSides.Contains(sdRight)) Buffer.VertLineTS(w - 1, 0, h, kDesignFrame);
        if (FBorderSides.Contains(sdBottom)) Buffer.HorzLineTS(0, h - 1, w, kDesignFrame);
        return;
    }
    const gr32::TColor32 outer = RawColor32(FBorderColor, FBorderAlpha);
    // The inner line is white at the border's alpha, one pixel inside the outer line.
    const gr32::TColor32 inner = gr32::SetAlpha(0xFFFFFF, FBorderAlpha);
    if (FBorderSides.Contains(sdLeft)) {
        Buffer.VertLineTS(0, 0, h, outer);
        if (FDoubleBorder) Buffer.VertLineTS(1, 1, h, inner);
    }
    if (FBorderSides.Contains(sdTop)) {
        Buffer.HorzLineTS(0, 0, w, outer);
        if (FDoubleBorder) Buffer.HorzLineTS(1, 1, w, inner);
    }
    if (FBorderSides.Contains(sdRight)) {
        // These size checks keep the right and bottom lines off the left and top ones on tiny
        // panels. At width 2 the outer right line goes to column 1, and the inner one is skipped
        // because column 0 already holds the left line.
        if (w > 1) Buffer.VertLineTS(w - 1, 0, h, outer);
        if (FDoubleBorder && w > 2 && h > 1) Buffer.VertLineTS(w - 2, 1, h - 1, inner);
    }
    if (FBorderSides.Contains(sdBottom)) {
        if (w > 1 && h > 1) Buffer.HorzLineTS(0, h - 1, w, outer);
        if (FDoubleBorder && w > 2 && h > 2) Buffer.HorzLineTS(1, h - 2, w - 1, inner);
    }
}

// ---- TKelSkinBorderPanel ------------------------------------------------------------------

TKelSkinBorderPanel::TKelSkinBorderPanel(vcl::TComponent* AOwner) : TKelSkinPanel(AOwner)
{
    SetAlpha(0);
    SetBorderSides(AllSides);
    // The default ring pictures are the hot one and the normal one that PaintControl chooses
    // between.
    FframeBorderEffect_mouseDownDraw = u"KelSkinBorderHot";
    FframeBorderEffect_normalDraw = u"KelSkinBorderNormal";
}

void TKelSkinBorderPanel::UpdateFrame(bool ViaMouse, bool InFocus)
{
    // In the designer the frame state never changes, so the frame always looks the same there.
    if (Designing()) return;
    // A mouse change sets the pointer state, any other change sets the focus state; PaintControl
    // counts either one as hot.
    if (ViaMouse) FOverControl = InFocus;
    else FInControl = InFocus;
    Invalidate();
}

void TKelSkinBorderPanel::SetInControl(bool Value)
{
    if (FInControl == Value) return;
    FInControl = Value;
    Invalidate();
}

void TKelSkinBorderPanel::SetOverControl(bool Value)
{
    if (FOverControl == Value) return;
    FOverControl = Value;
    Invalidate();
}

void TKelSkinBorderPanel::SetBorderEffectHot(const TKelResID& Value)
{
    if (FframeBorderEffect_mouseDownDraw == Value) return;
    FframeBorderEffect_mouseDownDraw = Value;
    Invalidate();
}

void TKelSkinBorderPanel::SetBorderEffectNormal(const TKelResID& Value)
{
    if (FframeBorderEffect_normalDraw == Value) return;
    FframeBorderEffect_normalDraw = Value;
    Invalidate();
}

void TKelSkinBorderPanel::SetActiveHotFrame(bool Value)
{
    if (FActiveHotFrame == Value) return;
    FActiveHotFrame = Value;
    Invalidate();
}

void TKelSkinBorderPanel::AdjustClientRect(rtl::TRect& Rect)
{
    // Only NCSize is taken off each side, without the inherited border-side insets; the painted
    // ring stays kRing wide whatever NCSize is.
    Rect.Left += FNCSize;
    Rect.Top += FNCSize;
    Rect.Right -= FNCSize;
    Rect.Bottom -= FNCSize;
}

void TKelSkinBorderPanel::MouseEnter()
{
    TKelSkinPanel::MouseEnter();
    // Entering sets the pointer state when FCMMouse is on or the focus state is off. Without
    // FCMMouse, MouseLeave leaves the pointer state as it is.
    if (FCMMouse || !FInControl) UpdateFrame(true, true);
}

void TKelSkinBorderPanel::MouseLeave()
{
    TKelSkinPanel::MouseLeave();
    if (FCMMouse) UpdateFrame(true, false);
}

void TKelSkinBorderPanel::PaintControl(gr32::TBitmap32& Buffer)
{
    if (Designing()) {
        TKelSkinPanel::PaintControl(Buffer);
        return;
    }
    const int w = Width(), h = Height();
    if (!Transparent()) {
        // The parent's background is painted for the panel's rectangle in parent coordinates, so
        // the ring shows what lies behind the panel.
        PaintParentBackground(this, Buffer, rtl::TRect{Left(), Top(), Left() + w, Top() + h});
        Buffer.FillRectTS(kRing, kRing, w - kRing, h - kRing, RawColor32(Color(), Alpha()));
    }
    // The hot picture needs ActiveHotFrame together with focus state, pointer state or real focus.
    const bool hot = (FInControl || FOverControl || Focused()) && FActiveHotFrame;
    const TKelResID& name = hot ? FframeBorderEffect_mouseDownDraw : FframeBorderEffect_normalDraw;
    const TKelSkinImageRef picture = name.empty() ? nullptr : KelSkinResManager()->GetImageByName(name);
    if (!picture) return; // the ring keeps what lies behind the panel
    // The work copy starts as the buffer, so the stretched picture is drawn over the real
    // background. Because the copy is opaque, its ring replaces the buffer's pixels instead of
    // blending a second time.
    gr32::TBitmap32 work;
    work.Assign(Buffer);
    work.SetDrawMode(gr32::dmOpaque);
    DrawAutoStretch(*picture, work, false);
    // Only the ring goes back; the inside keeps the background.
    Buffer.Draw(0, 0, rtl::TRect{0, 0, w, kRing}, work);
    // The four strips are the bottom rows, the left and the right columns after the top rows. At
    // 100 x 30 they are rows 28 and 29 and columns 0, 1, 98 and 99; the corners are copied twice
    // with the same pixels.
    Buffer.Draw(0, h - kRing, rtl::TRect{0, h - kRing, w, h}, work);
    Buffer.Draw(0, 0, rtl::TRect{0, 0, kRing, h}, work);
    Buffer.Draw(w - kRing, 0, rtl::TRect{w - kRing, 0, w, h}, work);
}

} // namespace kelskin
