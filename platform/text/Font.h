// Fonts: description, lookup, metrics and measuring.
//
// A TFont describes a font the way the toolkit does: a face name, a Height and a
// style. Height < 0 is the em height in pixels, Height > 0 the cell height (ascent +
// descent), Height 0 the default (-12). Size is in points at 96 dpi:
// Height = -MulDiv(Size, 96, 72), so Size 8 <=> Height -11, Size 9 <=> Height -12.
// The colour is not part of the description: every drawing call takes it.
//
// ResolveFont turns a description into a TFontInstance through fontconfig and
// FreeType, cached (the same description costs one hash lookup afterwards):
// - Face names the forms use and this system lacks (Tahoma, Arial, MS Sans Serif,
//   Segoe UI, Verdana, 宋体, 微软雅黑, ...) go through a substitution table to an
//   installed sans face (DejaVu Sans); any other name is left to fontconfig, which
//   falls back to its default sans for a name it does not know.
// - A character the chosen face lacks comes from the CJK face (WenQuanYi Micro Hei)
//   when it has it, else from whatever face fontconfig finds for that character,
//   else the chosen face's missing-glyph box.
// - Bold and italic are synthesised when the matched face has no such style:
//   bold thickens stems horizontally and widens the advance by the same whole
//   pixels; italic shears the outline (about 12 degrees) and keeps the advance.
// - Underline and strike-out do not change glyphs; the instance gives their rows.
//
// Measuring follows the window system: a text's width is the sum of its glyphs'
// integer advances (no kerning), its height the font's cell height (ascent +
// descent). Control characters (below U+0020, and U+007F) have no width and draw
// nothing. A surrogate pair is one glyph; a lone surrogate counts as U+FFFD.
// TextExtent, the layout of DrawText and CharAdvances all add up the same
// Advance values, so every route measures a text alike.
//
// The test font: the reserved face name "KelTestFont" (TestFontName) selects a
// built-in face that involves no installed font. With H = |Height| (12 for Height 0):
//   cell height H, descent D = H / 4, ascent A = H - D, internal leading 0;
//   advance W = (H + 1) / 2 for every character except control characters (0);
//   every glyph except spaces (U+0020, U+00A0, U+3000) and control characters is a
//   solid box of full coverage: columns [0, W - 1) of its advance, rows [0, A) of
//   the cell (top of the cell down to the baseline);
//   underline: 1 row at A + 1 (clamped into the cell); strike-out: 1 row at A / 2;
//   bold and italic change nothing; Height > 0 and Height < 0 mean the same.
//   Height -12 gives H 12, A 9, D 3, W 6.
//
// Heights beyond +-MaxFontHeight raise EArgumentOutOfRangeException.
// Everything here runs on the GUI thread; nothing locks.
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/base/Types.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace text {

enum TFontStyle : unsigned {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
// A set of TFontStyle bits.
using TFontStyles = unsigned;

inline constexpr std::u16string_view TestFontName = u"KelTestFont";
inline constexpr int DefaultFontHeight = -12;
inline constexpr int MaxFontHeight = 2048;

// a * b / c rounded half away from zero, as the window system's MulDiv; -1 when c is 0.
int MulDiv(int a, int b, int c);
// Height = -MulDiv(Size, 96, 72); Size = -MulDiv(Height, 72, 96).
int HeightFromSize(int size);
int SizeFromHeight(int height);

struct TFont {
    rtl::String Name = u"Tahoma";
    int Height = -11;
    TFontStyles Style = 0;

    int Size() const { return SizeFromHeight(Height); }
    void SetSize(int size) { Height = HeightFromSize(size); }
    bool Has(TFontStyle s) const { return (Style & s) != 0; }
    friend bool operator==(const TFont&, const TFont&) = default;
};

// A glyph's grey coverage mask (0..255, rows top to bottom, Width bytes per row),
// placed relative to the pen: Left pixels right of the pen, Top rows below the top of
// the cell. Empty for glyphs without pixels.
struct TGlyphMask {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Coverage;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

// All in whole pixels; rows count from the top of the cell.
struct TFontMetrics {
    int Ascent = 0;
    int Descent = 0;
    int Height = 0;          // Ascent + Descent: the line height
    int InternalLeading = 0; // Height - em height
    int UnderlineTop = 0;
    int UnderlineHeight = 1;
    int StrikeOutTop = 0;
    int StrikeOutHeight = 1;
};

// One resolved font at one size and weight/slant. Glyph data is cached inside and
// computed on first use, hence the mutable caches behind the const interface.
class TFontInstance {
public:
    virtual ~TFontInstance() = default;
    const TFontMetrics& Metrics() const { return FMetrics; }
    // The family the face name resolved to ("DejaVu Sans", "KelTestFont").
    const rtl::String& Family() const { return FFamily; }
    bool IsTestFont() const { return FTestFont; }
    bool SyntheticBold() const { return FSynthBold; }
    bool SyntheticItalic() const { return FSynthItalic; }
    // The integer advance of one character.
    virtual int Advance(char32_t ch) const = 0;
    // The coverage mask of one character; valid until the font cache is cleared.
    virtual const TGlyphMask& Glyph(char32_t ch) const = 0;
    // The family of the face that supplies ch (the fallback's for a CJK character).
    virtual rtl::String FamilyFor(char32_t ch) const { (void)ch; return FFamily; }

protected:
    TFontMetrics FMetrics;
    rtl::String FFamily;
    bool FTestFont = false;
    bool FSynthBold = false;
    bool FSynthItalic = false;
};

using TFontInstancePtr = std::shared_ptr<const TFontInstance>;

// The instance for a description (underline and strike-out do not matter). Cheap on
// a hit. Raises EArgumentOutOfRangeException for a height beyond MaxFontHeight and
// EOutOfResources when no scalable font is installed at all.
TFontInstancePtr ResolveFont(const TFont& font);
// Drops every cached font and glyph. Instances still held elsewhere stay valid.
void ClearFontCache();

// The code point at s[i], advancing i past it (two units for a surrogate pair).
char32_t NextCodePoint(std::u16string_view s, size_t& i);

// The one measuring rule. Width: sum of advances; height: the cell height, also for
// an empty text (whose width is 0).
rtl::TSize TextExtent(const TFontInstance& font, std::u16string_view text);
rtl::TSize TextExtent(const TFont& font, std::u16string_view text);
int TextWidth(const TFontInstance& font, std::u16string_view text);
int TextWidth(const TFont& font, std::u16string_view text);
int TextHeight(const TFont& font);
int CharAdvance(const TFont& font, char32_t ch);
// One entry per UTF-16 unit: a character's advance at its first unit, 0 at the low
// half of a surrogate pair. Their sum is TextWidth.
std::vector<int> CharAdvances(const TFont& font, std::u16string_view text);

} // namespace text
