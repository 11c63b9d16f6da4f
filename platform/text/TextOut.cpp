/*
 * Draws runs of text onto a 32-bit bitmap. Each glyph's coverage mask is blended in one colour,
 * and then underline and strike-out bars are filled as solid rectangles. TextOut and RenderText
 * resolve the font and pass the run to DrawTextRun; they differ only in the blend mode.
 * DrawTextRun clips to the picture, moves a pen along code point by code point, and draws each
 * non-empty mask through DrawMask. DrawMask and FillTextRect both go through BlendTextPixel, so
 * glyph pixels and bar pixels blend the same way.
 */
#include "platform/text/TextOut.h"
#include "platform/gr32/Blend.h"

namespace text {

namespace {

// The blend weight is the glyph coverage combined by ScaleAlpha with the colour's alpha byte.
// Opaque mode then overwrites the alpha byte of the result.
inline void BlendTextPixel(gr32::TColor32& px, gr32::TColor32 colour, uint32_t coverage, TTextBlend blend)
{
    gr32::TColor32 r = gr32::BlendWeighted(colour, px, gr32::ScaleAlpha(coverage, colour >> 24));
    // The alpha byte is forced to 255 whatever the blend produced, so every pixel that TextOut
    // touches ends up opaque.
    if (blend == TTextBlend::Opaque) r |= 0xFF000000u;
    px = r;
}

rtl::TRect ClipToPicture(const gr32::TBitmap32& dst, const rtl::TRect& clip)
{
    rtl::TRect r;
    // The return value of IntersectRect is ignored. Callers test the result with IsRectEmpty or a
    // further IntersectRect.
    rtl::IntersectRect(r, clip, dst.BoundsRect());
    return r;
}

void DrawMask(gr32::TBitmap32& dst, const TGlyphMask& m, int x, int y, gr32::TColor32 colour, const rtl::TRect& clip,
              TTextBlend blend)
{
    // The mask covers columns x+Left up to x+Left+Width, intersected with the clip. For example,
    // with x=10, Left=-1, Width=8 and clip.Right=12, columns 9 to 11 are drawn. An empty overlap
    // leaves both loops idle.
    const int x0 = std::max(x + m.Left, clip.Left), x1 = std::min(x + m.Left + m.Width, clip.Right);
    const int y0 = std::max(y + m.Top, clip.Top), y1 = std::min(y + m.Top + m.Height, clip.Bottom);
    for (int py = y0; py < y1; ++py) {
        // Coverage is stored row-major with Width bytes per row. The row index is py minus the
        // mask's top edge y+Top.
        const uint8_t* cov = m.Coverage.data() + size_t(py - y - m.Top) * m.Width;
        gr32::TColor32* row = dst.ScanLine(py);
        // Zero-coverage pixels are skipped, so the transparent parts of a glyph leave the
        // destination untouched.
        for (int px = x0; px < x1; ++px)
            if (const uint8_t a = cov[px - x - m.Left]) BlendTextPixel(row[px], colour, a, blend);
    }
}

} // namespace

void FillTextRect(gr32::TBitmap32& dst, const rtl::TRect& r, gr32::TColor32 colour, const rtl::TRect& clip,
                  TTextBlend blend)
{
    rtl::TRect c;
    // Nothing is filled and Changed is not called when r misses the clipped picture.
    if (!rtl::IntersectRect(c, r, ClipToPicture(dst, clip))) return;
    for (int y = c.Top; y < c.Bottom; ++y) {
        gr32::TColor32* row = dst.ScanLine(y);
        // Full coverage, so the colour's alpha alone sets the weight.
        for (int x = c.Left; x < c.Right; ++x) BlendTextPixel(row[x], colour, 255, blend);
    }
    dst.Changed();
}

void DrawTextRun(gr32::TBitmap32& dst, const TFontInstance& font, TFontStyles style, int x, int y,
                 std::u16string_view text, gr32::TColor32 colour, const rtl::TRect& clip, TTextBlend blend)
{
    const rtl::TRect c = ClipToPicture(dst, clip);
    // An empty clip or empty text returns before any Changed call.
    if (rtl::IsRectEmpty(c) || text.empty()) return;
    int pen = x;
    for (size_t i = 0; i < text.size();) {
        // NextCodePoint moves i past the code point it reads, which is why the loop has no
        // increment.
        const char32_t ch = NextCodePoint(text, i);
        // The advance is applied even when the glyph's mask is empty, as for a space, so the pen
        // still moves.
        const int advance = font.Advance(ch);
        const TGlyphMask& m = font.Glyph(ch);
        if (!m.Empty()) DrawMask(dst, m, pen, y, colour, c, blend);
        pen += advance;
    }
    // Both bars run from x to the final pen position, covering the whole advance width including
    // trailing spaces. Their offsets are font metrics measured from the cell top y.
    const TFontMetrics& fm = font.Metrics();
    dst.BeginUpdate();
    dst.Changed();
    if (style & fsUnderline)
        FillTextRect(dst, {x, y + fm.UnderlineTop, pen, y + fm.UnderlineTop + fm.UnderlineHeight}, colour, c, blend);
    if (style & fsStrikeOut)
        FillTextRect(dst, {x, y + fm.StrikeOutTop, pen, y + fm.StrikeOutTop + fm.StrikeOutHeight}, colour, c, blend);
    dst.EndUpdate();
}

void TextOut(gr32::TBitmap32& dst, int x, int y, std::u16string_view text, const TFont& font,
             gr32::TColor32 colour, const rtl::TRect* clip)
{
    // Without a clip the whole picture is the clip.
    DrawTextRun(dst, *ResolveFont(font), font.Style, x, y, text, colour, clip ? *clip : dst.BoundsRect(),
                TTextBlend::Opaque);
}

void RenderText(gr32::TBitmap32& dst, int x, int y, std::u16string_view text, const TFont& font,
                gr32::TColor32 colour, const rtl::TRect* clip)
{
    DrawTextRun(dst, *ResolveFont(font), font.Style, x, y, text, colour, clip ? *clip : dst.BoundsRect(),
                TTextBlend::Blend);
}

} // namespace text
