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
