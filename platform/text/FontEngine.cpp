// The FreeType and fontconfig side of the font lookup.
//
// Three caches keep lookups cheap: face matches by (family, bold, italic), open font
// files by (path, index), and fallback faces by (character, bold, italic). A font file
// is opened once and shared by every instance that uses it; each instance owns one
// FreeType size object per face it draws from and activates it before loading.
#include "platform/text/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace text {

namespace {

// The face a missing character is looked for first.
constexpr const char* CjkFamily = "WenQuanYi Micro Hei";

FT_Library Library()
{
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        throw rtl::EOutOfResources("The font renderer (FreeType) could not start");
    }
    return library;
}

FcConfig* Config()
{
    static FcConfig* config = nullptr;
    if (!config) {
        config = FcInitLoadConfigAndFonts();
        if (!config) throw rtl::EOutOfResources("The font configuration (fontconfig) could not be loaded");
    }
    return config;
}

struct TFaceFile {
    FT_Face Face = nullptr;
    rtl::String Family;
    TFaceFile() = default;
    TFaceFile(const TFaceFile&) = delete;
    TFaceFile& operator=(const TFaceFile&) = delete;
    ~TFaceFile()
    {
        if (Face) FT_Done_Face(Face);
    }
};
using TFaceFilePtr = std::shared_ptr<TFaceFile>;

struct TFaceChoice {
    TFaceFilePtr File; // null: nothing found
    bool SynthBold = false;
    bool SynthItalic = false;
};

struct TEngineCache {
    std::map<std::pair<std::string, int>, TFaceFilePtr> Files;
    std::map<std::tuple<std::string, bool, bool>, TFaceChoice> Matches;
    std::map<std::tuple<char32_t, bool, bool>, TFaceChoice> Fallbacks;
};

TEngineCache& EngineCache()
{
    static TEngineCache* cache = new TEngineCache; // lives for the process
    return *cache;
}

TFaceFilePtr OpenFaceFile(const std::string& path, int index, const rtl::String& family)
{
    auto& files = EngineCache().Files;
    const auto key = std::make_pair(path, index);
    if (auto it = files.find(key); it != files.end()) return it->second;
    auto file = std::make_shared<TFaceFile>();
    if (FT_New_Face(Library(), path.c_str(), index, &file->Face) != 0) {
        file->Face = nullptr;
        throw rtl::EFOpenError("Cannot open the font file " + path);
    }
    if (!FT_IS_SCALABLE(file->Face) || file->Face->units_per_EM == 0)
        throw rtl::EInvalidOperation("The font file " + path + " has no scalable outlines");
    file->Family = family;
    files.emplace(key, file);
    return file;
}

// fontconfig's best face for a family and style, optionally one that covers ch.
TFaceChoice MatchFace(const std::string& family, bool bold, bool italic, char32_t ch = 0)
{
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (ch != 0) {
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, ch);
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcCharSetDestroy(set);
    }
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) throw rtl::EOutOfResources("No scalable font is installed");

    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    const std::string path = file ? reinterpret_cast<const char*>(file) : "";
    const std::string familyName = matchedFamily ? reinterpret_cast<const char*>(matchedFamily) : "";
    FcPatternDestroy(match);
    if (path.empty()) throw rtl::EOutOfResources("No scalable font is installed");

    // fontconfig's own configuration may claim a synthetic style for the match; we
    // synthesise ourselves, so the face file decides what it really has.
    TFaceChoice choice;
    choice.File = OpenFaceFile(path, index, rtl::Utf8ToString(familyName));
    const FT_Face face = choice.File->Face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool hasBold = (face->style_flags & FT_STYLE_FLAG_BOLD) ||
                         (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 600);
    choice.SynthBold = bold && !hasBold;
    choice.SynthItalic = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    return choice;
}

const TFaceChoice& CachedMatch(const std::string& family, bool bold, bool italic)
{
    auto& matches = EngineCache().Matches;
    const auto key = std::make_tuple(family, bold, italic);
    if (auto it = matches.find(key); it != matches.end()) return it->second;
    return matches.emplace(key, MatchFace(family, bold, italic)).first->second;
}

bool Covers(const TFaceChoice& choice, char32_t ch)
{
    return choice.File && FT_Get_Char_Index(choice.File->Face, ch) != 0;
}

// The face for a character the primary face lacks: the CJK face when it has it,
// else whatever fontconfig finds; a null File when no installed face has it.
TFaceChoice FallbackFace(char32_t ch, bool bold, bool italic)
{
    const TFaceChoice& cjk = CachedMatch(CjkFamily, bold, italic);
    if (Covers(cjk, ch)) return cjk;
    auto& fallbacks = EngineCache().Fallbacks;
    const auto key = std::make_tuple(ch, bold, italic);
    if (auto it = fallbacks.find(key); it != fallbacks.end()) return it->second;
    TFaceChoice choice = MatchFace(std::string(), bold, italic, ch);
    if (!Covers(choice, ch)) choice = TFaceChoice{};
    return fallbacks.emplace(key, choice).first->second;
}

bool IsControl(char32_t ch) { return ch < 0x20 || ch == 0x7F; }

int RoundPx(double v) { return static_cast<int>(rtl::Round(v)); }

class TFreeTypeFont final : public TFontInstance {
public:
    TFreeTypeFont(const TFaceChoice& primary, int height, bool bold, bool italic) : FBold(bold), FItalic(italic)
    {
        const FT_Face face = primary.File->Face;
        const double upem = face->units_per_EM;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        double ascent = face->ascender, descent = -face->descender;
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        if (ascent + descent <= 0) {
            ascent = upem * 0.8;
            descent = upem * 0.2;
        }
        const double ppem = height < 0 ? -height : height * upem / (ascent + descent);
        FCharSize = std::max<FT_F26Dot6>(1, rtl::Round(ppem * 64));
        const double scale = FCharSize / 64.0 / upem;
        const double em = FCharSize / 64.0;

        FMetrics.Ascent = std::max(1, RoundPx(ascent * scale));
        FMetrics.Descent = height > 0 ? std::max(0, height - FMetrics.Ascent) : std::max(0, RoundPx(descent * scale));
        FMetrics.Height = FMetrics.Ascent + FMetrics.Descent;
        FMetrics.InternalLeading = std::max(0, FMetrics.Height - RoundPx(em));

        // Underline: the face's position is the centre of the stroke below the baseline.
        const int uh = std::max(1, RoundPx(face->underline_thickness * scale));
        const int uoff = std::max(1, RoundPx(-face->underline_position * scale - uh / 2.0));
        FMetrics.UnderlineHeight = uh;
        FMetrics.UnderlineTop = std::max(FMetrics.Ascent, std::min(FMetrics.Ascent + uoff, FMetrics.Height - uh));
        // Strike-out: the OS/2 position is the top of the stroke above the baseline.
        if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
            FMetrics.StrikeOutHeight = std::max(1, RoundPx(os2->yStrikeoutSize * scale));
            FMetrics.StrikeOutTop = FMetrics.Ascent - RoundPx(os2->yStrikeoutPosition * scale);
        } else {
            FMetrics.StrikeOutHeight = uh;
            FMetrics.StrikeOutTop = FMetrics.Ascent - RoundPx(em * 0.3);
        }
        FMetrics.StrikeOutTop = std::clamp(FMetrics.StrikeOutTop, 0, std::max(0, FMetrics.Ascent - 1));

        FBoldPixels = std::max(1, RoundPx(em / 24));
        FFamily = primary.File->Family;
        FSynthBold = primary.SynthBold;
        FSynthItalic = primary.SynthItalic;
        FaceIndex(primary);
    }

    ~TFreeTypeFont() override
    {
        for (auto& f : FFaces)
            if (f.Size) FT_Done_Size(f.Size);
    }

    int Advance(char32_t ch) const override { return Lookup(ch).Advance; }

    const TGlyphMask& Glyph(char32_t ch) const override
    {
        TEntry& e = Lookup(ch);
        if (!e.Rendered) {
            e.Rendered = true;
            if (e.Face >= 0) Render(e);
        }
        return e.Mask;
    }

    rtl::String FamilyFor(char32_t ch) const override
    {
        const TEntry& e = Lookup(ch);
        return e.Face >= 0 ? FFaces[e.Face].File->Family : FFamily;
    }

private:
    struct TSizedFace {
        TFaceFilePtr File;
        FT_Size Size = nullptr;
        bool SynthBold = false;
        bool SynthItalic = false;
    };
    struct TEntry {
        int Face = -1; // -1: a control character, nothing to draw
        FT_UInt Index = 0;
        int Advance = 0;
        bool Rendered = false;
        TGlyphMask Mask;
    };

    int FaceIndex(const TFaceChoice& choice) const
    {
        for (size_t i = 0; i < FFaces.size(); ++i)
            if (FFaces[i].File == choice.File) return static_cast<int>(i);
        TSizedFace f{choice.File, nullptr, choice.SynthBold, choice.SynthItalic};
        if (FT_New_Size(f.File->Face, &f.Size) != 0 || FT_Activate_Size(f.Size) != 0 ||
            FT_Set_Char_Size(f.File->Face, 0, FCharSize, 72, 72) != 0) {
            if (f.Size) FT_Done_Size(f.Size);
            throw rtl::EOutOfResources("Cannot size the font " + rtl::StringToUtf8(f.File->Family));
        }
        FFaces.push_back(std::move(f));
        return static_cast<int>(FFaces.size() - 1);
    }

    // Loads the glyph into its face's slot at this instance's size; false when even
    // the missing-glyph box cannot be loaded.
    bool Load(const TEntry& e) const
    {
        const TSizedFace& f = FFaces[e.Face];
        FT_Activate_Size(f.Size);
        const FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;
        return FT_Load_Glyph(f.File->Face, e.Index, flags) == 0 ||
               (e.Index != 0 && FT_Load_Glyph(f.File->Face, 0, flags) == 0);
    }

    TEntry& Lookup(char32_t ch) const
    {
        if (auto it = FGlyphs.find(ch); it != FGlyphs.end()) return it->second;
        TEntry e;
        if (!IsControl(ch)) {
            e.Face = 0;
            e.Index = FT_Get_Char_Index(FFaces[0].File->Face, ch);
            if (e.Index == 0) {
                const TFaceChoice fallback = FallbackFace(ch, FBold, FItalic);
                if (fallback.File) {
                    e.Face = FaceIndex(fallback);
                    e.Index = FT_Get_Char_Index(fallback.File->Face, ch);
                }
            }
            if (Load(e)) {
                e.Advance = static_cast<int>((FFaces[e.Face].File->Face->glyph->advance.x + 32) >> 6);
                if (FFaces[e.Face].SynthBold) e.Advance += FBoldPixels;
            }
        }
        return FGlyphs.emplace(ch, std::move(e)).first->second;
    }

    void Render(TEntry& e) const
    {
        if (!Load(e)) return;
        const TSizedFace& f = FFaces[e.Face];
        FT_GlyphSlot slot = f.File->Face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
        if (f.SynthBold) FT_Outline_EmboldenXY(&slot->outline, FBoldPixels * 64, 0);
        if (f.SynthItalic) {
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000}; // x += y * tan(12 degrees)
            FT_Outline_Transform(&slot->outline, &shear);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.pitch < static_cast<int>(bm.width) || bm.rows == 0 ||
            bm.width == 0)
            return;
        TGlyphMask& m = e.Mask;
        m.Left = slot->bitmap_left;
        m.Top = FMetrics.Ascent - slot->bitmap_top;
        m.Width = static_cast<int>(bm.width);
        m.Height = static_cast<int>(bm.rows);
        m.Coverage.resize(size_t(m.Width) * m.Height);
        for (int y = 0; y < m.Height; ++y)
            std::copy_n(bm.buffer + size_t(y) * bm.pitch, m.Width, m.Coverage.begin() + size_t(y) * m.Width);
    }

    bool FBold;
    bool FItalic;
    FT_F26Dot6 FCharSize = 64;
    int FBoldPixels = 1;
    mutable std::vector<TSizedFace> FFaces;
    mutable std::unordered_map<char32_t, TEntry> FGlyphs;
};

} // namespace

bool SameFaceName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

rtl::String SubstituteFaceName(const rtl::String& name)
{
    struct TSubstitute {
        std::u16string_view From;
        std::u16string_view To;
    };
    static constexpr TSubstitute table[] = {
        {u"", u"DejaVu Sans"},
        {u"Tahoma", u"DejaVu Sans"},
        {u"Arial", u"DejaVu Sans"},
        {u"MS Sans Serif", u"DejaVu Sans"},
        {u"Microsoft Sans Serif", u"DejaVu Sans"},
        {u"MS Shell Dlg", u"DejaVu Sans"},
        {u"MS Shell Dlg 2", u"DejaVu Sans"},
        {u"Segoe UI", u"DejaVu Sans"},
        {u"Verdana", u"DejaVu Sans"},
        {u"宋体", u"DejaVu Sans"},
        {u"新宋体", u"DejaVu Sans"},
        {u"黑体", u"DejaVu Sans"},
        {u"微软雅黑", u"DejaVu Sans"},
        {u"SimSun", u"DejaVu Sans"},
        {u"NSimSun", u"DejaVu Sans"},
        {u"SimHei", u"DejaVu Sans"},
        {u"Microsoft YaHei", u"DejaVu Sans"},
        {u"Times New Roman", u"DejaVu Serif"},
        {u"Courier New", u"DejaVu Sans Mono"},
        {u"Courier", u"DejaVu Sans Mono"},
        {u"Consolas", u"DejaVu Sans Mono"},
        {u"Lucida Console", u"DejaVu Sans Mono"},
    };
    for (const auto& s : table)
        if (SameFaceName(name, s.From)) return rtl::String(s.To);
    return name;
}

TFontInstancePtr CreateFreeTypeFont(const rtl::String& name, int height, bool bold, bool italic)
{
    const std::string family = rtl::StringToUtf8(SubstituteFaceName(name));
    return std::make_shared<TFreeTypeFont>(CachedMatch(family, bold, italic), height, bold, italic);
}

void ClearFreeTypeCache()
{
    TEngineCache& cache = EngineCache();
    cache.Matches.clear();
    cache.Fallbacks.clear();
    cache.Files.clear();
}

} // namespace text

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few bytes while it parses its configuration files, once per
// process; that is its own and not ours to fix, so the leak checker is told to pass
// over allocations made inside it. Weak, so a program-wide list can replace this one.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
