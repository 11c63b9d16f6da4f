// Starts the KelSkinDemo program itself on the headless desktop, in its own folder, and
// looks at its screenshot: the gallery must come up with its pictures and end cleanly,
// writing no settings file.
#include "platform/codecs/Codecs.h"
#include "tests/support/ProgramStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using testkit::CountNear;

testkit::TProgramRun RunGallery(const std::string& arguments)
{
    return testkit::RunProgramIn(KELSKINDEMO_DIR, KELSKINDEMO_EXE, arguments);
}

TEST(KelSkinDemoProgram, StartsHeadlessShowsTheGalleryAndQuits)
{
    const fs::path shot = fs::path(testing::TempDir()) / "kelskindemo_smoke.png";
    fs::remove(shot);
    const fs::path settings = fs::path(KELSKINDEMO_DIR) / "Skin" / "Config.xml";
    const bool hadSettings = fs::exists(settings);
    const testkit::TProgramRun run = RunGallery("--screenshot '" + shot.string() + "' --quit-after 600");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("screenshot: "), std::string::npos);
    EXPECT_EQ(fs::exists(settings), hadSettings);

    gr32::TBitmap32 b;
    codecs::LoadPictureFile(shot.string(), b);
    ASSERT_EQ(b.Width(), 1280);
    ASSERT_EQ(b.Height(), 800);
    // The 877 x 531 window in the middle of the screen: the desktop just outside it.
    const int left = (1280 - 877) / 2, top = (800 - 531) / 2;
    const uint32_t desktop = b.Pixel(5, 5) & 0xFFFFFF;
    EXPECT_PIXEL(b, left - 2, top + 100, desktop, 0);
    EXPECT_PIXEL(b, left + 877 + 1, top + 100, desktop, 0);
    EXPECT_FALSE(testkit::PixelIs(b, left + 5, top + 100, desktop, 8));
    EXPECT_FALSE(testkit::PixelIs(b, left + 871, top + 525, desktop, 8));
    // The caption and the tab row carry the green leaf picture.
    const uint32_t caption = b.Pixel(left + 400, top + 12);
    EXPECT_GT((caption >> 8) & 0xFF, (caption >> 16) & 0xFF);
    EXPECT_GT((caption >> 8) & 0xFF, caption & 0xFF);
    // Nine white tab glyphs in one row below the caption, the first on its bright panel.
    for (int i = 0; i < 9; ++i)
        EXPECT_GT(CountNear(b, rtl::TRect{left + 2 + 74 * i + 14, top + 30, left + 2 + 74 * i + 60, top + 80}, 0xFFFFFF, 12), 150) << i;
    // Sheet 1: the radar's dark disc, the banner's white headline and the big green button.
    EXPECT_GT(CountNear(b, rtl::TRect{left + 40, top + 150, left + 110, top + 210}, 0x0A4A3C, 40), 1000);
    EXPECT_GT(CountNear(b, rtl::TRect{left + 175, top + 150, left + 380, top + 160}, 0xFFFFFF, 8), 500);
    const uint32_t button = b.Pixel(left + 200, top + 380);
    EXPECT_GT((button >> 8) & 0xFF, ((button >> 16) & 0xFF) + 60);
    // The logo at the top right and the four caption buttons' white glyphs.
    EXPECT_GT(CountNear(b, rtl::TRect{left + 700, top + 30, left + 870, top + 100}, 0xFFFFFF, 8), 300);
    EXPECT_GT(CountNear(b, rtl::TRect{left + 877 - 151, top + 2, left + 877 - 52 + 33, top + 24}, 0xFFFFFF, 20), 60);
    // The status bar's text, dark on the bottom strip.
    EXPECT_GT(CountNear(b, rtl::TRect{left + 5, top + 505, left + 160, top + 520}, 0x000000, 80), 20);
}

} // namespace
