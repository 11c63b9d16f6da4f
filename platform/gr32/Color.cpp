// Toolkit colours, system colours and byte-range HSL.
#include "GR32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace gr32 {

namespace {

// The standard system colours, $00BBGGRR, indexed COLOR_SCROLLBAR (0) .. COLOR_MENUBAR (30).
constexpr TColor kSysColors[] = {
    0xC8C8C8, // COLOR_SCROLLBAR
    0x000000, // COLOR_BACKGROUND
    0xD1B499, // COLOR_ACTIVECAPTION
    0xDBCDBF, // COLOR_INACTIVECAPTION
    0xF0F0F0, // COLOR_MENU
    0xFFFFFF, // COLOR_WINDOW
    0x646464, // COLOR_WINDOWFRAME
    0x000000, // COLOR_MENUTEXT
    0x000000, // COLOR_WINDOWTEXT
    0x000000, // COLOR_CAPTIONTEXT
    0xB4B4B4, // COLOR_ACTIVEBORDER
    0xFCF7F4, // COLOR_INACTIVEBORDER
    0xABABAB, // COLOR_APPWORKSPACE
    0xD77800, // COLOR_HIGHLIGHT
    0xFFFFFF, // COLOR_HIGHLIGHTTEXT
    0xF0F0F0, // COLOR_BTNFACE
    0xA0A0A0, // COLOR_BTNSHADOW
    0x6D6D6D, // COLOR_GRAYTEXT
    0x000000, // COLOR_BTNTEXT
    0x000000, // COLOR_INACTIVECAPTIONTEXT
    0xFFFFFF, // COLOR_BTNHIGHLIGHT
    0x696969, // COLOR_3DDKSHADOW
    0xE3E3E3, // COLOR_3DLIGHT
    0x000000, // COLOR_INFOTEXT
    0xE1FFFF, // COLOR_INFOBK
    0x000000, // (unused)
    0xCC6600, // COLOR_HOTLIGHT
    0xEAD1B9, // COLOR_GRADIENTACTIVECAPTION
    0xF2E4D7, // COLOR_GRADIENTINACTIVECAPTION
    0xFF9933, // COLOR_MENUHILIGHT
    0xF0F0F0, // COLOR_MENUBAR
};

// Held in a function so nothing runs at static initialisation.
TSysColorResolver& Resolver()
{
    static TSysColorResolver resolver;
    return resolver;
}

// The largest chroma (max - min) a colour of byte lightness l can have. Lightness
// rounds (max + min) / 2 half up, so l stands for a sum of 2l - 1 or 2l; this is the
// larger capacity of the two, which keeps saturation <-> chroma exact both ways.
int ChromaCapacity(int l)
{
    return std::max(0, std::min({2 * l, 511 - 2 * l, 255}));
}

} // namespace

TColor DefaultSysColor(int index)
{
    if (index < 0 || index >= int(std::size(kSysColors))) return 0;
    return kSysColors[index];
}

void SetSysColorResolver(TSysColorResolver resolver) { Resolver() = std::move(resolver); }

TColor ColorToRGB(TColor color)
{
    if (color >= 0) return color;
    const int index = color & 0xFF;
    const TColor c = Resolver() ? Resolver()(index) : DefaultSysColor(index);
    return c & 0xFFFFFF;
}

TColor32 Color32(TColor color)
{
    const uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

namespace {

// n / d rounded to nearest, halves to even - what the rounding of exact quotients
// gives - for 0 <= n, 1 <= d <= 1530 and n x d <= 2^32. Division by a multiplication:
// with Inv = ceil(2^32 / d) the error n x (Inv x d - 2^32) / (d x 2^32) stays below
// 1 / d over that range, so the quotient is exact.
struct TReciprocals {
    uint64_t Inv[1531] = {};
    constexpr TReciprocals()
    {
        for (uint64_t d = 1; d < 1531; ++d) Inv[d] = ((uint64_t(1) << 32) + d - 1) / d;
    }
};
constexpr TReciprocals kReciprocals;

inline int DivRoundEven(uint32_t n, uint32_t d, uint32_t& remainder)
{
    const uint32_t q = uint32_t((uint64_t(n) * kReciprocals.Inv[d]) >> 32);
    remainder = n - q * d;
    return int(q + (2 * remainder > d || (2 * remainder == d && (q & 1))));
}

inline int DivRoundEven(uint32_t n, uint32_t d)
{
    uint32_t remainder;
    return DivRoundEven(n, d, remainder);
}

// The hue of a colour whose exact hue lies halfway between two steps, where the
// several roundings of the floating-point sector arithmetic decide which step: kept
// as that arithmetic, so every colour keeps the hue it always had.
uint8_t HalfwayHue(int r, int g, int b, int mx, int chroma)
{
    double sector;
    if (mx == r) sector = double(g - b) / chroma;
    else if (mx == g) sector = double(b - r) / chroma + 2;
    else sector = double(r - g) / chroma + 4;
    if (sector < 0) sector += 6;
    return uint8_t(rtl::Round(sector * 255.0 / 6.0));
}

} // namespace

// Integer arithmetic throughout: each rounding of the quotients happens once, to
// nearest with halves to even, as in exact arithmetic. The saturation, chroma and
// middle-channel quotients cannot land halfway where the old floating-point
// formulas rounded differently (their divisors are odd or a single exact division
// did it); the hue can, and those colours take HalfwayHue. A test compares every
// one of the 2^24 inputs of each direction with the floating-point formulas.
void RGBtoHSL(TColor32 rgb, uint8_t& h, uint8_t& s, uint8_t& l)
{
    const int r = RedComponent(rgb), g = GreenComponent(rgb), b = BlueComponent(rgb);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const int chroma = mx - mn;
    const int lightness = (mx + mn + 1) / 2;
    l = uint8_t(lightness);
    if (chroma == 0) {
        h = 0;
        s = 0;
        return;
    }
    s = uint8_t(DivRoundEven(uint32_t(chroma) * 255, uint32_t(ChromaCapacity(lightness))));
    // The hue in sixths of the circle, times chroma.
    int sector;
    if (mx == r) sector = g - b < 0 ? g - b + 6 * chroma : g - b;
    else if (mx == g) sector = b - r + 2 * chroma;
    else sector = r - g + 4 * chroma;
    uint32_t remainder;
    const uint32_t d = uint32_t(6 * chroma);
    const int hue = DivRoundEven(uint32_t(sector) * 255, d, remainder);
    h = 2 * remainder == d ? HalfwayHue(r, g, b, mx, chroma) : uint8_t(hue);
}

TColor32 HSLtoRGB(uint8_t h, uint8_t s, uint8_t l)
{
    const int chroma = DivRoundEven(uint32_t(s) * uint32_t(ChromaCapacity(l)), 255);
    // max + min must have the parity of max - min; of the two sums l may stand for,
    // take the one that fits.
    const int sum = (2 * l - chroma) % 2 == 0 ? 2 * l : 2 * l - 1;
    const int mx = std::clamp((sum + chroma) / 2, 0, 255);
    const int mn = std::clamp((sum - chroma) / 2, 0, 255);
    // The hue in 255ths of a sixth of the circle; h = 255 is a full turn, back at 0.
    const int turn = h == 255 ? 0 : 6 * h;
    const int sector = turn / 255;
    // The middle channel's distance from min, by how far the hue lies inside its
    // pair of sectors: 0 at the pair's ends, full in its middle.
    const int within = turn % 510;
    const int mid = mn + DivRoundEven(uint32_t((mx - mn) * (255 - std::abs(within - 255))), 255);
    int r, g, b;
    switch (sector) {
    case 0: r = mx; g = mid; b = mn; break;
    case 1: r = mid; g = mx; b = mn; break;
    case 2: r = mn; g = mx; b = mid; break;
    case 3: r = mn; g = mid; b = mx; break;
    case 4: r = mid; g = mn; b = mx; break;
    default: r = mx; g = mn; b = mid; break;
    }
    return Color32(uint8_t(r), uint8_t(g), uint8_t(b));
}

} // namespace gr32
