// Drawing text onto a TBitmap32: grey-antialiased glyph masks blended in a colour.
//
// Each glyph pixel blends with the project's one formula (gr32::BlendWeighted) at a
// weight of the glyph's coverage scaled by the colour's alpha. Underline and
// strike-out rows (fsUnderline, fsStrikeOut) run under the whole advance width at
// full coverage. Nothing is drawn outside the picture or the clip rectangle.
//
// TextOut is the device-context kind: the cell's top-left corner is (x, y), there is
// no prefix or line-break handling, and every pixel it touches ends up opaque
// (alpha 255), whatever the picture held. RenderText is the picture kind: the same
// drawing, but the alpha channel blends like the colour channels (at a weight of the
// colour's alpha), so a colour with alpha 128 over a transparent picture leaves text of
// alpha 64, and over an opaque picture text stays opaque.
#pragma once

#include "platform/gr32/GR32.h"
#include "platform/text/Font.h"

#include <string_view>

namespace text {

enum class TTextBlend {
    Opaque, // touched pixels become opaque
    Blend,  // alpha blends like the colour channels
};

// The common worker: one run of text, cell top-left at (x, y), clipped to clip
// (which is intersected with the picture here).
void DrawTextRun(gr32::TBitmap32& dst, const TFontInstance& font, TFontStyles style, int x, int y,
                 std::u16string_view text, gr32::TColor32 colour, const rtl::TRect& clip, TTextBlend blend);

void TextOut(gr32::TBitmap32& dst, int x, int y, std::u16string_view text, const TFont& font,
             gr32::TColor32 colour, const rtl::TRect* clip = nullptr);
void RenderText(gr32::TBitmap32& dst, int x, int y, std::u16string_view text, const TFont& font,
                gr32::TColor32 colour, const rtl::TRect* clip = nullptr);

// Blends a solid rectangle the way text pixels blend (underlines, prefix marks).
void FillTextRect(gr32::TBitmap32& dst, const rtl::TRect& r, gr32::TColor32 colour, const rtl::TRect& clip,
                  TTextBlend blend);

} // namespace text
