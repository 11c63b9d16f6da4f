// Font descriptions, the test font, the instance cache and the measuring rule.
#include "platform/text/Font.h"
#include "platform/text/FontEngine.h"

#include <cstdlib>
#include <list>
#include <string>
#include <unordered_map>

namespace text {

int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const int64_t p = int64_t(a) * b;
    const int64_t half = std::llabs(int64_t(c)) / 2;
    const bool negative = (p < 0) != (c < 0);
    const int64_t q = (std::llabs(p) + half) / std::llabs(int64_t(c));
    return static_cast<int>(negative ? -q : q);
}

int HeightFromSize(int size) { return -MulDiv(size, 96, 72); }
int SizeFromHeight(int height) { return -MulDiv(height, 72, 96); }

char32_t NextCodePoint(std::u16string_view s, size_t& i)
{
    const char32_t c = s[i++];
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
            const char32_t lo = s[i++];
            return 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        }
        return 0xFFFD;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return 0xFFFD;
    return c;
}

namespace {

bool IsControl(char32_t ch) { return ch < 0x20 || ch == 0x7F; }

class TTestFont final : public TFontInstance {
public:
    explicit TTestFont(int height)
    {
        const int h = height == 0 ? -DefaultFontHeight : std::abs(height);
        FFamily = rtl::String(TestFontName);
        FTestFont = true;
        FMetrics.Height = h;
        FMetrics.Descent = h / 4;
        FMetrics.Ascent = h - FMetrics.Descent;
        FMetrics.InternalLeading = 0;
        FMetrics.UnderlineTop = std::min(FMetrics.Ascent + 1, h - 1);
        FMetrics.StrikeOutTop = FMetrics.Ascent / 2;
        FAdvance = (h + 1) / 2;
        FBox.Width = FAdvance - 1;
        FBox.Height = FMetrics.Ascent;
        FBox.Coverage.assign(size_t(std::max(FBox.Width, 0)) * FBox.Height, 255);
    }
    int Advance(char32_t ch) const override { return IsControl(ch) ? 0 : FAdvance; }
    const TGlyphMask& Glyph(char32_t ch) const override
    {
        if (IsControl(ch) || ch == 0x20 || ch == 0xA0 || ch == 0x3000) return FNone;
        return FBox;
    }

private:
    int FAdvance = 0;
    TGlyphMask FBox;
    TGlyphMask FNone;
};

// The cache: descriptions (name, height, bold, italic) to instances. Fonts are looked
// up on every measure and draw, so the last hit is checked before the hash.
struct TFontKey {
    rtl::String Name;
    int Height = 0;
    unsigned Style = 0;
    bool operator==(const TFontKey&) const = default;
};

struct TFontKeyHash {
    size_t operator()(const TFontKey& k) const
    {
        return std::hash<std::u16string>()(k.Name) ^ (size_t(uint32_t(k.Height)) * 0x9E3779B1u) ^ (k.Style << 28);
    }
};

// Beyond this many instances the least recently used one leaves the cache; callers
// that still hold it keep it alive.
constexpr size_t MaxCachedFonts = 96;

struct TFontCache {
    std::list<std::pair<TFontKey, TFontInstancePtr>> Order; // most recent first
    std::unordered_map<TFontKey, decltype(Order)::iterator, TFontKeyHash> Map;
};

TFontCache& Cache()
{
    static TFontCache* cache = new TFontCache; // lives for the process; no exit-time order issues
    return *cache;
}

} // namespace

TFontInstancePtr ResolveFont(const TFont& font)
{
    if (font.Height > MaxFontHeight || font.Height < -MaxFontHeight)
        throw rtl::EArgumentOutOfRangeException("Font height " + std::to_string(font.Height) +
                                                " is out of range (at most " + std::to_string(MaxFontHeight) +
                                                " pixels)");
    TFontCache& cache = Cache();
    TFontKey key{font.Name, font.Height, font.Style & (fsBold | fsItalic)};
    if (!cache.Order.empty() && cache.Order.front().first == key) return cache.Order.front().second;
    if (auto it = cache.Map.find(key); it != cache.Map.end()) {
        cache.Order.splice(cache.Order.begin(), cache.Order, it->second);
        return it->second->second;
    }
    TFontInstancePtr instance;
    if (SameFaceName(font.Name, TestFontName))
        instance = std::make_shared<TTestFont>(font.Height);
    else
        instance = CreateFreeTypeFont(font.Name, font.Height == 0 ? DefaultFontHeight : font.Height,
                                      font.Has(fsBold), font.Has(fsItalic));
    cache.Order.emplace_front(key, instance);
    cache.Map[key] = cache.Order.begin();
    if (cache.Order.size() > MaxCachedFonts) {
        cache.Map.erase(cache.Order.back().first);
        cache.Order.pop_back();
    }
    return instance;
}

void ClearFontCache()
{
    TFontCache& cache = Cache();
    cache.Map.clear();
    cache.Order.clear();
    ClearFreeTypeCache();
}

int TextWidth(const TFontInstance& font, std::u16string_view text)
{
    int width = 0;
    for (size_t i = 0; i < text.size();) width += font.Advance(NextCodePoint(text, i));
    return width;
}

rtl::TSize TextExtent(const TFontInstance& font, std::u16string_view text)
{
    return {TextWidth(font, text), font.Metrics().Height};
}

rtl::TSize TextExtent(const TFont& font, std::u16string_view text) { return TextExtent(*ResolveFont(font), text); }
int TextWidth(const TFont& font, std::u16string_view text) { return TextWidth(*ResolveFont(font), text); }
int TextHeight(const TFont& font) { return ResolveFont(font)->Metrics().Height; }
int CharAdvance(const TFont& font, char32_t ch) { return ResolveFont(font)->Advance(ch); }

std::vector<int> CharAdvances(const TFont& font, std::u16string_view text)
{
    const TFontInstancePtr f = ResolveFont(font);
    std::vector<int> result(text.size(), 0);
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        result[start] = f->Advance(NextCodePoint(text, i));
    }
    return result;
}

} // namespace text
