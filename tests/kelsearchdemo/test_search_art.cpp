// The pictures of the search program's folder: every file its forms name exists in the
// build's program folder with its size and frame count, and is what the painter makes.
#include "platform/codecs/Codecs.h"
#include "tools/progart/ProgramArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

namespace {

struct TExpected {
    const char* Name;
    int FrameWidth;
    int Height;
    int Frames;
};

const TExpected Expected[] = {
    {"Res/tb.png", 48, 26, 3},   {"Res/editbg.png", 30, 36, 1}, {"Res/Search-16.png", 16, 16, 1},
    {"Res/c_n.png", 16, 16, 1}, {"Res/c_h.png", 16, 16, 1},    {"Res/brand.png", 80, 40, 1},
    {"Res/shop.png", 21, 20, 1},
};

TEST(SearchArt, TheFolderHoldsWhatThePainterMakesInItsSizes)
{
    const std::vector<progart::TProgramFile> files = progart::KelSearchDemoFiles();
    ASSERT_EQ(files.size(), std::size(Expected));
    for (const TExpected& e : Expected) {
        SCOPED_TRACE(e.Name);
        const auto f = std::find_if(files.begin(), files.end(), [&](const auto& p) { return p.Name == e.Name; });
        ASSERT_NE(f, files.end());
        EXPECT_EQ(codecs::ReadFileBytes((std::filesystem::path(KELSEARCHDEMO_DIR) / e.Name).string()), f->Bytes);
        gr32::TBitmap32 b;
        codecs::DecodePicture(f->Bytes, b);
        EXPECT_EQ(b.Width(), e.FrameWidth * e.Frames);
        EXPECT_EQ(b.Height(), e.Height);
    }
}

} // namespace
