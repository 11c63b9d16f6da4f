// Starts the ZumList program itself on the headless desktop, in its own folder, and
// looks at its screenshot: the program must come up, show the friend list and end
// cleanly. It prints how long start-up took.
#include "platform/codecs/Codecs.h"
#include "tests/support/ProgramStart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using testkit::CountNear;

testkit::TProgramRun RunProgram(const std::string& arguments)
{
    return testkit::RunProgramIn(ZUMLIST_DIR, ZUMLIST_EXE, arguments);
}

TEST(ZumListProgram, StartsHeadlessShowsTheFriendListAndQuits)
{
    const fs::path shot = fs::path(testing::TempDir()) / "zumlist_smoke.png";
    fs::remove(shot);
    // Only the skin editor writes the settings file; starting the program does not.
    const fs::path settings = fs::path(ZUMLIST_DIR) / "Skin" / "Config.xml";
    const bool hadSettings = fs::exists(settings);
    const testkit::TProgramRun run = RunProgram("--screenshot '" + shot.string() + "' --quit-after 400");
    std::printf("%s", run.Output.c_str()); // the start-up report
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("start-up: "), std::string::npos);
    EXPECT_EQ(fs::exists(settings), hadSettings);

    gr32::TBitmap32 b;
    codecs::LoadPictureFile(shot.string(), b);
    ASSERT_GT(b.Width(), 400);
    // Docked at the top left of the screen, 4 + 235 wide: beside it the desktop.
    const uint32_t desktop = b.Pixel(b.Width() - 1, b.Height() - 1) & 0xFFFFFF;
    EXPECT_PIXEL(b, 300, 300, desktop, 0);
    EXPECT_FALSE(testkit::PixelIs(b, 120, 300, desktop, 8));
    // The caption carries the generated leaf picture: green.
    const uint32_t caption = b.Pixel(120, 40);
    EXPECT_GT((caption >> 8) & 0xFF, (caption >> 16) & 0xFF);
    EXPECT_GT((caption >> 8) & 0xFF, caption & 0xFF);
    // The list: white rows, the first member's name in red below the first group, the
    // search edit's grey hint text, the dark group captions.
    EXPECT_PIXEL(b, 200, 620, 0xFFFFFF, 0);
    // The first group draws 0 to 19 members: below it either its first member, whose
    // name is red, or (no members) the next group with its arrow.
    const bool redName = CountNear(b, rtl::TRect{60, 170, 130, 190}, 0xFF0000, 40) > 10;
    const rtl::TRect arrow{3, 167, 16, 189}; // white in a member's row
    const bool nextGroup = CountNear(b, arrow, 0xFFFFFF, 24) < arrow.Width() * arrow.Height() - 5;
    EXPECT_TRUE(redName != nextGroup);
    EXPECT_GT(CountNear(b, rtl::TRect{20, 90, 120, 110}, 0xB2B2B2, 24), 5);
    EXPECT_GT(CountNear(b, rtl::TRect{20, 145, 110, 165}, 0x000000, 60), 10);
}

TEST(ZumListProgram, RejectsUnknownOptions)
{
    const testkit::TProgramRun run = RunProgram("--no-such-option");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Output.find("usage: ZumList"), std::string::npos);
}

} // namespace
