// DrawText: the one text layout every caller uses (device contexts, pictures,
// controls). The layout (lines, their positions, prefix underlines, ellipsis cuts) is
// computed apart from the drawing, so it can be checked without pixels.
//
// Rules, in the order they apply:
// - Lines: unless DT_SINGLELINE, CR, LF and CRLF end a line. A break ends the
//   current line; a line starts only when a character follows, so "a\n" is one line
//   and an empty text has no lines at all (height 0).
// - Prefix: unless DT_NOPREFIX, "&" hides itself and marks the next character for an
//   underline, "&&" shows one "&", and a "&" at the end of a line shows nothing.
//   Every marked character is underlined (font's underline rows, the character's
//   advance wide).
// - Word break: with DT_WORDBREAK (and not DT_SINGLELINE) a line wider than the
//   rectangle breaks after the last word that fits; breaks happen only at spaces,
//   the spaces at a break are dropped, and a word wider than the rectangle stays
//   whole on a line of its own (and is clipped). With DT_EDITCONTROL too, such a
//   word breaks after its last character that fits (at least one goes on each line),
//   as an edit control wraps it.
// - DT_EDITCONTROL (not with DT_SINGLELINE), unless DT_CALCRECT: no line shows partly
//   below the rectangle: only the lines that fit its height whole are kept (the first
//   one always). With an ellipsis style and lines left out, the last line kept ends
//   in the ellipsis: DT_WORD_ELLIPSIS cuts it as below (at a word end when one fits),
//   any other style cuts characters off its end until the rest plus "..." fits.
// - Ellipsis, for each line wider than the rectangle (not with DT_CALCRECT):
//   DT_PATH_ELLIPSIS on a line holding "\" keeps the part from the last "\" on and
//   cuts the part before it ("C:\Progr...\file.txt"); if even "..." plus that part
//   is too wide, or without "\", the end style applies. DT_END_ELLIPSIS cuts
//   characters off the end until the rest plus "..." fits. DT_WORD_ELLIPSIS cuts
//   at the end of the last whole word that fits with "...", or like the end style
//   when not even the first word fits. The ellipsis is three full stops.
// - Position: each line is placed at Left (DT_LEFT), Left + (w - tw) div 2
//   (DT_CENTER) or Right - tw (DT_RIGHT); lines stack from Top. Only with
//   DT_SINGLELINE, DT_VCENTER puts the line at Top + (h - lh) div 2 and DT_BOTTOM
//   at Bottom - lh (DT_BOTTOM wins when both are given; DT_CENTER wins over DT_RIGHT).
//   div truncates toward zero, so a line wider than its rectangle overhangs evenly.
// - DT_CALCRECT: nothing is drawn; rect becomes Left, Top, Left + widest line,
//   Top + lines x line height, and the height is returned.
// - Clipping: to the rectangle unless DT_NOCLIP, and always to the caller's clip
//   and the picture.
// - Result: the height of the text (lines x line height); with DT_SINGLELINE and
//   DT_VCENTER or DT_BOTTOM, the offset from Top to the bottom of the drawn line.
// Text is drawn like TextOut: touched pixels end up opaque.
#pragma once

#include "platform/gr32/GR32.h"
#include "platform/text/Font.h"

#include <string_view>
#include <vector>

namespace text {

constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_EDITCONTROL = 0x2000;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;

struct TLayoutLine {
    rtl::String Text;  // what is drawn: prefixes removed, ellipsis applied
    int X = 0;         // top-left of the line's cell
    int Y = 0;
    int Width = 0;     // sum of the advances of Text
    // Prefix underlines in the same coordinates as X and Y.
    std::vector<rtl::TRect> PrefixUnderlines;
};

struct TTextLayout {
    std::vector<TLayoutLine> Lines;
    int LineHeight = 0;
    int Width = 0;        // the widest line
    int Height = 0;       // lines x line height
    int Result = 0;       // what DrawText returns
    rtl::TRect CalcRect;  // what DT_CALCRECT makes of the rectangle
};

TTextLayout LayoutText(const TFontInstance& font, std::u16string_view text, const rtl::TRect& rect,
                       unsigned format);
TTextLayout LayoutText(const TFont& font, std::u16string_view text, const rtl::TRect& rect, unsigned format);

// Draws the layout's lines onto dst in colour, clipped to clip (and the picture).
void DrawLayout(gr32::TBitmap32& dst, const TFontInstance& font, TFontStyles style, const TTextLayout& layout,
                gr32::TColor32 colour, const rtl::TRect& clip);

// The window system's DrawText. dst may be null (measure only). With DT_CALCRECT
// rect is updated and nothing is drawn. Returns the text height (see above).
int DrawText(gr32::TBitmap32* dst, const TFont& font, std::u16string_view text, rtl::TRect& rect, unsigned format,
             gr32::TColor32 colour, const rtl::TRect* clip = nullptr);

} // namespace text
