// Small files that claim huge pictures: each decodes to a clear EInvalidGraphic or a
// correct picture, in a child process capped at 512 MB of address space, and within
// the memory and time figures every decode holds:
//   peak memory <= 64 MB + 2 x the final picture's bytes,
//   CPU <= 1 s per 10 MB of input + 1 s per 100 Mpixel of output.
#include "platform/codecs/Codecs.h"

#include "platform/base/SysUtils.h"
#include "tests/support/BoundedRun.h"
#include "tests/support/HostilePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace codecs;

namespace {

constexpr int64_t kCap = int64_t(512) << 20;
constexpr int64_t kNoPicture = -1;

// The decode every loader of pictures goes through; the number of pixels it gave, or
// kNoPicture when it refused the file.
int64_t Decode(const testkit::hostile::THostileFile& file)
{
    gr32::TBitmap32 out;
    try {
        DecodePicture(file.Data, out, file.Name);
    } catch (const rtl::EInvalidGraphic&) {
        return kNoPicture;
    }
    return int64_t(out.Width()) * out.Height();
}

} // namespace

TEST(HostileFiles, DecodeWithinTheMemoryAndTimeFigures)
{
    if (!testkit::BoundedRunSupported())
        GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
    // What the child costs before it decodes anything.
    const testkit::TRunCost idle = testkit::RunBounded([] { return int64_t(0); }, kCap);
    ASSERT_TRUE(idle.Exited);
    struct Case {
        const char* name;
        int64_t pixels; // kNoPicture: refused
    } cases[] = {
        {"gif_huge_screen.gif", kNoPicture},        {"gif_huge_screen_restore_previous.gif", kNoPicture},
        {"gif_many_frames.gif", kNoPicture},        {"gif_huge_frame.gif", 1},
        {"png_one_bit_huge.png", kNoPicture},       {"jpeg_claiming_huge.jpg", kNoPicture},
        {"gif_limit_screen_restore_previous.gif", 8192 * 8192},
        {"png_one_bit_limit.png", kNoPicture},      {"jpeg_claiming_limit.jpg", kNoPicture},
    };
    const auto files = testkit::hostile::HostileFiles();
    ASSERT_EQ(files.size(), std::size(cases));
    for (const Case& c : cases) {
        const auto file = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.Name == c.name; });
        ASSERT_NE(file, files.end()) << c.name;
        const testkit::TRunCost cost = testkit::RunBounded([&] { return Decode(*file); }, kCap);
        ASSERT_TRUE(cost.Exited && cost.ExitCode == 0) << c.name << ": " << cost.Describe();
        EXPECT_EQ(cost.Result, c.pixels) << c.name;
        const int64_t finalBytes = std::max<int64_t>(cost.Result, 0) * 4;
        EXPECT_LE(cost.PeakRssBytes - idle.PeakRssBytes, (int64_t(64) << 20) + 2 * finalBytes)
            << c.name << ": " << cost.Describe();
        // The figure, plus a second for starting the child on a loaded machine.
        const double cpu = double(file->Data.size()) / 10e6 + double(std::max<int64_t>(cost.Result, 0)) / 100e6;
        EXPECT_LE(cost.CpuSeconds, cpu + 1.0) << c.name << ": " << cost.Describe();
        std::printf("%-40s %8zu bytes: %s\n", c.name, file->Data.size(), cost.Describe().c_str());
    }
}

// One budget across decodes: each decode is checked against what is left before it
// allocates, a refusal costs nothing, and only what a decode keeps is charged.
TEST(PixelBudget, DecodesShareOneBudgetAndARefusalCostsNothing)
{
    using testkit::hostile::GifScreenOnly;
    TPixelBudget budget("the test's pictures", 100 * 100);
    const TPixelBudgetScope scope(budget);
    gr32::TBitmap32 out;
    DecodePicture(GifScreenOnly(60, 100), out, "a.gif");
    EXPECT_EQ(budget.Used(), 6000);
    try {
        DecodePicture(GifScreenOnly(50, 100), out, "b.gif");
        ADD_FAILURE() << "b.gif fitted";
    } catch (const rtl::EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("\"b.gif\": 50 x 100 would exceed the budget of the test's pictures "
                                             "(4000 of 10000 pixels left)"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(out.Width(), 60) << "a refused decode leaves its output as it was";
    EXPECT_EQ(budget.Used(), 6000);
    // A GIF holds all its frames: two frames of 40 x 50 are 4000 pixels.
    TGifAnimation two;
    two.Width = 40;
    two.Height = 50;
    for (int i = 0; i < 2; ++i) {
        TGifFrame frame;
        frame.Picture.SetSize(40, 50);
        two.Frames.push_back(std::move(frame));
    }
    const auto twoFrames = EncodeGif(two);
    TGifAnimation animation;
    DecodeGif(twoFrames, animation, "two.gif");
    EXPECT_EQ(budget.Used(), 10000);
    EXPECT_THROW(DecodePicture(GifScreenOnly(1, 1), out, "c.gif"), rtl::EInvalidGraphic);
    // The first frame of a GIF decoded as one picture is all it keeps.
    budget.SetUsed(0);
    DecodePicture(twoFrames, out, "two.gif");
    EXPECT_EQ(budget.Used(), 2000);
    // Nested, a decode must fit both budgets and is charged to both.
    TPixelBudget inner("one of them", 5000);
    const TPixelBudgetScope innerScope(inner);
    try {
        DecodePicture(GifScreenOnly(60, 100), out, "d.gif");
        ADD_FAILURE() << "d.gif fitted";
    } catch (const rtl::EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("the budget of one of them"), std::string::npos) << e.what();
    }
    DecodePicture(GifScreenOnly(40, 100), out, "e.gif");
    EXPECT_EQ(inner.Used(), 4000);
    EXPECT_EQ(budget.Used(), 6000);
    budget.SetUsed(9950);
    EXPECT_THROW(DecodePicture(GifScreenOnly(10, 11), out, "f.gif"), rtl::EInvalidGraphic) << "the outer is full";
}
