/*
 * Paints a flat colour button from the state the button base keeps (mouse over, mouse held, down,
 * enabled). PaintControl draws, in this order on each repaint, the fill, the border lines, the
 * picture, the drop-down arrow and the caption. CreateHandle clips the window to a rounded region
 * when RoundFrame is on.
 */
#include "apps/kelsearchdemo/uKelSkinColorButton.h"

#include "core/uKelSkinResManager.h"
#include "platform/win/Windows.h"

#include <cstdlib>

namespace kelskin {

using namespace win;

namespace {

constexpr vcl::TColor kDisabledFill = 0xD3D3D3;
constexpr vcl::TColor kDisabledText = 0x8C8C8C;

// The colour's low three bytes as red, green and blue, with opacity Alpha.
gr32::TColor32 RawColor32(vcl::TColor Color, uint8_t Alpha)
{
    const auto v = static_cast<uint32_t>(Color);
    return gr32::Color32(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), Alpha);
}

} // namespace

TKelSkinColorButton::TKelSkinColorButton(vcl::TComponent* AOwner) : TKelSkinCustomButton(AOwner)
{
    SetHeight(30);
    SetWidth(80);
    SetCaptionVisible(true);
    Font()->SetColor(0xFFFFFF);
    // The hot caption starts white like the normal one, so hovering changes only the fill until
    // HotFont is set.
    HotFont()->SetColor(Font()->Color());
}

void TKelSkinColorButton::SetAlpha(uint8_t Value)
{
    // Each setter here repaints only when the stored value actually changes.
    if (StoreIfChanged(FAlpha, Value)) Invalidate();
}

void TKelSkinColorButton::SetNormalColor(vcl::TColor Value)
{
    if (StoreIfChanged(FNormalColor, Value)) Invalidate();
}

void TKelSkinColorButton::SetHotColor(vcl::TColor Value)
{
    if (StoreIfChanged(FHotColor, Value)) Invalidate();
}

void TKelSkinColorButton::SetImage(const TKelResID& Value)
{
    if (StoreIfChanged(FImage, Value)) Invalidate();
}

void TKelSkinColorButton::SetHotImage(const TKelResID& Value)
{
    if (StoreIfChanged(FHotImage, Value)) Invalidate();
}

void TKelSkinColorButton::SetBorderSides(TSides Value)
{
    if (StoreIfChanged(FBorderSides, Value)) Invalidate();
}

void TKelSkinColorButton::CreateHandle()
{
    TKelSkinCustomButton::CreateHandle();
    // The region is built from the window's current size and handed to the window, which then owns
    // it; true redraws at once.
    if (FRoundFrame) SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, Width(), Height(), FRoundSize, FRoundSize), true);
}

void TKelSkinColorButton::PaintControl(gr32::TBitmap32& Buffer)
{
    const rtl::TRect cr = ClientRect();
    rtl::TRect cap = cr;
    cap.Left += CaptionOffset()->X();
    cap.Top += CaptionOffset()->Y();
    rtl::TPoint ip{cr.Left + ImageOffset()->X(), cr.Top + ImageOffset()->Y()};
    const int w = Buffer.Width(), h = Buffer.Height();

    const bool pressed = FMouseDown || FDown;
    // A button held down by FDown is never hot, so hovering over it keeps the pressed look.
    const bool hot = FMouseIn && !FDown;
    const vcl::TColor fill = !Enabled() ? kDisabledFill : hot || pressed ? FHotColor : FNormalColor;
    // Alpha 0 draws no fill at all.
    if (FAlpha > 0) Buffer.FillRectTS(0, 0, w, h, RawColor32(fill, FAlpha));

    if (!FRoundFrame) {
        const gr32::TColor32 line = gr32::Color32(FBorderColor);
        if (FBorderSides.Contains(sdLeft)) Buffer.VertLineS(0, 0, h, line);
        if (FBorderSides.Contains(sdTop)) Buffer.HorzLineS(0, 0, w, line);
        // The right and bottom lines lie on the last column and the last row, at w - 1 and h - 1.
        if (FBorderSides.Contains(sdRight)) Buffer.VertLineS(w - 1, 0, h, line);
        if (FBorderSides.Contains(sdBottom)) Buffer.HorzLineS(0, h - 1, w, line);
    }

    if (pressed) {
        // A press shifts the caption and the picture together by PressedOffset on both axes.
        rtl::OffsetRect(cap, PressedOffset(), PressedOffset());
        ip.X += PressedOffset();
        ip.Y += PressedOffset();
    }

    // Without a hot picture the normal one is shown in every state.
    const TKelResID& name = (hot || pressed) && !FHotImage.empty() ? FHotImage : FImage;
    if (!name.empty())
        if (const TKelSkinImageRef picture = KelSkinResManager()->GetImageByName(name))
            Buffer.Draw(ip.X, ip.Y, *picture);

    DrawDropdownArrow(Buffer);

    if (CaptionVisible()) {
        vcl::TFont& font = *Buffer.Font();
        font.Assign(hot || pressed ? HotFont() : Font());
        if (!Enabled()) font.SetColor(kDisabledText);
        // The caption box gives up the width of the drop-down part on the right.
        cap.Right -= DropdownMenuRect().Right - DropdownMenuRect().Left;
        unsigned flags = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE;
        if (WordWrap()) {
            flags = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
            const int measured = BufferTextExtent(Buffer, Caption()).cy;
            // Example: a 30-high caption box and a 14-high text give Top = 8. The value replaces
            // Top rather than adding to it.
            cap.Top = std::abs((cap.Bottom - cap.Top - measured) / 2);
        }
        Buffer.Textout(cap, flags, Caption());
    }
    DrawDesignFrame(Buffer);
}

} // namespace kelskin
