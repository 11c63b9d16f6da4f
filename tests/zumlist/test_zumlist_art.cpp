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
    {"Res/sfking.png", 16, 16, 1},  {"Res/sfhead.png", 48, 48, 1},  {"Res/sfmax.png", 30, 22, 3},
    {"Res/sfrestore.png", 30, 22, 3}, {"Res/sfclose.png", 30, 22, 3}, {"Res/sfmin.png", 30, 22, 3},
    {"Res/s1.png", 25, 25, 1},      {"Res/s2.png", 25, 25, 1},      {"Res/s3.png", 25, 25, 1},
    {"Res/s4.png", 25, 25, 1},      {"Res/s5.png", 25, 25, 1},      {"Res/k1.png", 20, 20, 1},
    {"Res/k2.png", 20, 20, 1},      {"Res/k3.png", 20, 20, 1},      {"Res/k4.png", 20, 20, 1},
    {"Res/k5.png", 20, 20, 1},      {"Res/k6.png", 20, 20, 1},      {"Res/k7.png", 20, 20, 1},
    {"Res/k8.png", 20, 20, 1},      {"Res/btn.png", 73, 23, 3},     {"Res/btn1.png", 69, 24, 3},
    {"Res/aio_user_pic_nor.png", 56, 44, 1}, {"Res/aio_friend_pic_nor.png", 56, 44, 1},
    {"Res/sk2.png", 40, 40, 1},     {"Res/sk3.png", 40, 40, 1},     {"Res/sk4.png", 40, 40, 1},
    {"Res/sk5.png", 40, 40, 1},     {"Res/sk6.png", 40, 40, 1},     {"Res/sk7.png", 40, 40, 1},
    {"Res/sk8.png", 40, 40, 1},     {"Res/sk9.png", 40, 40, 1},     {"Res/up1.png", 16, 16, 1},
    {"Skin/Default/skin_bk_sea.jpg", 960, 600, 1},    {"Skin/Default/skin_bk_leaf.jpg", 960, 600, 1},
    {"Skin/Default/skin_bk_night.jpg", 960, 600, 1},  {"Skin/Default/skin_bk_forest.jpg", 960, 600, 1},
    {"Skin/Default/skin_bk_lake.jpg", 960, 600, 1},   {"Skin/Default/skin_bk_water.jpg", 960, 600, 1},
    {"Skin/Default/skin_bk_glass.jpg", 960, 600, 1},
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

// Faces 0 to 23: animated 24 x 24 with 4 to 8 frames, see-through around the face.
TEST(ZumListArt, FacesAreSmallAnimationsWithATransparentBackground)
{
    for (int i = 0; i < 24; ++i) {
        const std::string path = (Folder() / ("Res/" + std::to_string(i) + ".gif")).string();
        SCOPED_TRACE(path);
        codecs::TGifAnimation a;
        codecs::DecodeGif(codecs::ReadFileBytes(path), a);
        EXPECT_EQ(a.Width, 24);
        EXPECT_EQ(a.Height, 24);
        EXPECT_GE(a.Frames.size(), 4u);
        EXPECT_LE(a.Frames.size(), 8u);
        for (const codecs::TGifFrame& f : a.Frames) EXPECT_EQ(f.Picture.Pixel(0, 0) >> 24, 0u);
    }
    // Only the faces the picker shows: no more files than its 24 tags.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Res/24.gif"));
}

// A bubble is stretched in nine parts cut at x 25 / 30 and y 20 / 24: the middle
// column and row must be flat, or stretching smears the tail and corners.
TEST(ZumListArt, BubblesAreFlatWhereTheyAreCut)
{
    for (const char* name : {"Res/aio_user_pic_nor.png", "Res/aio_friend_pic_nor.png"}) {
        SCOPED_TRACE(name);
        gr32::TBitmap32 b;
        codecs::LoadPictureFile((Folder() / name).string(), b);
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 25; x < 30; ++x) ASSERT_EQ(b.Pixel(x, y), b.Pixel(25, y)) << x << "," << y;
        for (int x = 0; x < b.Width(); ++x)
            for (int y = 20; y < 24; ++y) ASSERT_EQ(b.Pixel(x, y), b.Pixel(x, 20)) << x << "," << y;
    }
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
