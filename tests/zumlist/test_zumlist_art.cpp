// The pictures of ZumList's folder: every file the forms name exists in the build's
// program folder with its size and frame count, and is what the painter makes now.
#include "platform/codecs/Codecs.h"
#include "tools/progart/ProgramArt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

struct TExpected {
    const char* Name;
    int FrameWidth;
    int Height;
    int Frames;
};

// Frames lie side by side: a strip is Frames x FrameWidth wide.
const TExpected Expected[] = {
    {"Res/close.png", 27, 22, 3},   {"Res/min.png", 27, 22, 3},     {"Res/skin.png", 25, 22, 3},
    {"Res/logo.png", 16, 16, 1},    {"Res/1.png", 56, 56, 2},       {"Res/h.png", 40, 40, 1},
    {"Res/2.png", 20, 20, 1},       {"Res/3.png", 20, 20, 1},       {"Res/4.png", 20, 20, 1},
    {"Res/5.png", 20, 20, 1},       {"Res/8.png", 16, 16, 1},       {"Res/6.png", 12, 30, 1},
    {"Res/7.png", 12, 30, 1},       {"Res/t1.png", 24, 24, 1},      {"Res/t2.png", 24, 24, 1},
    {"Res/t3.png", 24, 24, 1},      {"Res/t4.png", 24, 24, 1},      {"Res/t5.png", 24, 24, 1},
    {"Res/t6.png", 24, 24, 1},      {"Res/bcc_show.png", 12, 12, 1}, {"Res/bcc_hide.png", 12, 12, 1},
    {"Skin/Default/skin_bk_leaf.jpg", 960, 600, 1},
};

std::filesystem::path Folder() { return ZUMLIST_DIR; }

TEST(ZumListArt, EveryFileHasItsSizeAndFrames)
{
    for (const TExpected& e : Expected) {
        SCOPED_TRACE(e.Name);
        gr32::TBitmap32 b;
        ASSERT_NO_THROW(codecs::LoadPictureFile((Folder() / e.Name).string(), b));
        EXPECT_EQ(b.Width(), e.FrameWidth * e.Frames);
        EXPECT_EQ(b.Height(), e.Height);
    }
}

TEST(ZumListArt, MemberPicturesAreTenDistinct24BitBitmaps)
{
    std::map<uint32_t, int> centres; // the head's colour tells the avatars apart
    for (int i = 1; i <= 10; ++i) {
        const std::string path = (Folder() / ("Res/" + std::to_string(i) + ".bmp")).string();
        SCOPED_TRACE(path);
        const std::vector<uint8_t> bytes = codecs::ReadFileBytes(path);
        gr32::TBitmap32 b;
        codecs::TBmpInfo info;
        codecs::DecodeBmp(bytes, b, &info);
        EXPECT_EQ(info.BitCount, 24);
        EXPECT_EQ(b.Width(), 40);
        EXPECT_EQ(b.Height(), 40);
        ++centres[b.Pixel(20, 20) & 0xFFFFFF];
    }
    EXPECT_EQ(centres.size(), 10u);
}

// The pictures are painted, not kept: the folder holds what the painter makes, and
// never a file named "null" (a tab picture of that name must resolve to nothing).
TEST(ZumListArt, FolderHoldsWhatThePainterMakesAndNoNull)
{
    for (const progart::TProgramFile& f : progart::ZumListFiles()) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(codecs::ReadFileBytes((Folder() / f.Name).string()), f.Bytes);
        EXPECT_NE(std::filesystem::path(f.Name).filename(), "null");
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder()))
        EXPECT_NE(entry.path().stem(), "null") << entry.path();
}

} // namespace
