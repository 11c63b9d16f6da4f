// The pictures of KelSkinDemo's folder: every file the gallery names exists in the
// build's program folder with its size and frame count and is what the painter makes
// now; the caption strips' four frames and the tab pictures' two looks differ as the
// states need; the skin editor's files are the friend list's; the logo is stored, not
// a file.
#include "platform/codecs/Codecs.h"
#include "tools/progart/ProgramArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

struct TExpected {
    std::string Name;
    int FrameWidth;
    int Height;
    int Frames;
};

std::vector<TExpected> Expected()
{
    std::vector<TExpected> e = {
        {"Res/sys_button_min.png", 33, 26, 4}, {"Res/sys_button_max.png", 33, 26, 4},
        {"Res/sys_button_close.png", 33, 26, 4}, {"Res/title_bar_menu.png", 33, 26, 4},
        {"Res/th.png", 74, 82, 1},             {"Res/td.png", 74, 82, 1},
        {"Res/button1_stay.png", 174, 72, 1},  {"Res/Radar0.png", 126, 107, 1},
        {"Res/text1.png", 352, 107, 1},        {"Res/btn1.png", 69, 24, 3},
        {"Res/up1.png", 16, 16, 1},            {"Skin/Default/skin_bk_leaf.jpg", 960, 600, 1},
        {"Skin/skin_bk_gallery.png", 960, 600, 1},
    };
    for (int i = 1; i <= 9; ++i) {
        e.push_back({"Res/p" + std::to_string(i) + "n.png", 48, 48, 1});
        e.push_back({"Res/p" + std::to_string(i) + "d.png", 48, 48, 1});
    }
    for (int i = 2; i <= 9; ++i) e.push_back({"Res/sk" + std::to_string(i) + ".png", 40, 40, 1});
    return e;
}

gr32::TBitmap32 Load(const std::string& name)
{
    gr32::TBitmap32 b;
    codecs::LoadPictureFile((fs::path(KELSKINDEMO_DIR) / name).string(), b);
    return b;
}

// The highest alpha and the count of pixels with any alpha in a part of a picture.
struct TCoverage {
    uint32_t MaxAlpha = 0;
    int Lit = 0;
};
TCoverage Coverage(const gr32::TBitmap32& b, int x0, int w)
{
    TCoverage c;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t a = b.Pixel(x, y) >> 24;
            c.MaxAlpha = std::max(c.MaxAlpha, a);
            if (a > 16) ++c.Lit;
        }
    return c;
}

TEST(GalleryArt, EveryFileHasItsSizeAndFrames)
{
    for (const TExpected& e : Expected()) {
        SCOPED_TRACE(e.Name);
        gr32::TBitmap32 b;
        ASSERT_NO_THROW(b = Load(e.Name));
        EXPECT_EQ(b.Width(), e.FrameWidth * e.Frames);
        EXPECT_EQ(b.Height(), e.Height);
    }
}

TEST(GalleryArt, CaptionStripsShowFourDifferentStates)
{
    for (const char* name : {"Res/sys_button_min.png", "Res/sys_button_max.png", "Res/sys_button_close.png",
                             "Res/title_bar_menu.png"}) {
        SCOPED_TRACE(name);
        const gr32::TBitmap32 b = Load(name);
        const TCoverage normal = Coverage(b, 0, 33), hot = Coverage(b, 33, 33), pressed = Coverage(b, 66, 33),
                        disabled = Coverage(b, 99, 33);
        EXPECT_EQ(normal.MaxAlpha, 255u);       // the white glyph
        EXPECT_GT(hot.Lit, normal.Lit + 200);   // a lit face behind it
        EXPECT_GT(pressed.Lit, normal.Lit + 200);
        EXPECT_NE(b.Pixel(33 + 4, 13), b.Pixel(66 + 4, 13)); // pressed is not hot
        EXPECT_LT(disabled.MaxAlpha, 160u);     // a faded glyph only
        EXPECT_GT(disabled.Lit, 10);
    }
}

TEST(GalleryArt, NineDistinctTabGlyphsTheDownOnesGlowing)
{
    std::set<std::vector<uint8_t>> seen;
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const gr32::TBitmap32 n = Load("Res/p" + std::to_string(i) + "n.png");
        const gr32::TBitmap32 d = Load("Res/p" + std::to_string(i) + "d.png");
        EXPECT_GT(Coverage(d, 0, 48).Lit, Coverage(n, 0, 48).Lit + 100);
        EXPECT_GT(Coverage(n, 0, 48).Lit, 300);
        seen.insert(codecs::ReadFileBytes((fs::path(KELSKINDEMO_DIR) / ("Res/p" + std::to_string(i) + "n.png")).string()));
    }
    EXPECT_EQ(seen.size(), 9u);
    // The down tab's panel is brighter than the hot one's.
    EXPECT_GT(Load("Res/td.png").Pixel(37, 40) >> 24, Load("Res/th.png").Pixel(37, 40) >> 24);
}

// The painter's files are the folder's; the skin editor's are the friend list's, byte
// for byte; nothing is named "null"; the logo lives in the program, not the folder.
TEST(GalleryArt, FolderHoldsWhatThePainterMakesAndSharesTheEditorsFiles)
{
    const std::vector<progart::TProgramFile> gallery = progart::KelSkinDemoFiles();
    for (const progart::TProgramFile& f : gallery) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(codecs::ReadFileBytes((fs::path(KELSKINDEMO_DIR) / f.Name).string()), f.Bytes);
        EXPECT_NE(fs::path(f.Name).filename(), "null");
    }
    int shared = 0;
    for (const progart::TProgramFile& g : gallery) {
        const fs::path friendList = fs::path(ZUMLIST_DIR) / g.Name;
        if (!fs::exists(friendList)) continue;
        EXPECT_EQ(codecs::ReadFileBytes(friendList.string()), g.Bytes) << g.Name;
        ++shared;
    }
    EXPECT_EQ(shared, 8 + 2 + 7); // sk2-sk9, btn1, up1 and the seven backgrounds

    gr32::TBitmap32 logo;
    codecs::DecodePicture(progart::KelSkinDemoLogoPng(), logo);
    EXPECT_EQ(logo.Width(), 128);
    EXPECT_EQ(logo.Height(), 48);
    for (const char* folder : {"Res", "Skin"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(KELSKINDEMO_DIR) / folder)) {
            EXPECT_NE(entry.path().stem(), "null") << entry.path();
            EXPECT_EQ(entry.path().filename().string().find("logo"), std::string::npos) << entry.path();
        }
}

} // namespace
