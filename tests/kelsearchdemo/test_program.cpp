// The program itself, started headless as a user would start it: from another folder,
// with and without options; its screenshot shows the search bar.
#include "platform/codecs/Codecs.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the program headless in `folder`; its exit code.
int RunProgram(const fs::path& folder, const std::string& args)
{
    const std::string command = "cd '" + folder.string() + "' && KELSKIN_DISPLAY=headless '" KELSEARCHDEMO_EXE "' " +
                                args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

gr32::TBitmap32 Load(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    gr32::TBitmap32 b;
    codecs::DecodePng(bytes, b);
    return b;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::path(testing::TempDir()) /
                 ("kelsearchdemo_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
};

} // namespace

TEST_F(ProgramTest, HeadlessItWritesTheSearchBar)
{
    for (const char* args : {"--screenshot shot.png --quit-after 500", ""}) {
        SCOPED_TRACE(args);
        const fs::path file = Folder / (*args ? "shot.png" : "KelSearchDemo.png");
        ASSERT_EQ(RunProgram(Folder, args), 0);
        ASSERT_TRUE(fs::exists(file)) << "a relative path is the starting folder's";
        const gr32::TBitmap32 shot = Load(file);

        // The orange-red of the bar, the pressed tab and the search button: its
        // bounds are the panel under the tabs, 513 wide, and the tab above it.
        int left = shot.Width(), top = shot.Height(), right = -1, bottom = -1;
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x)
                if ((shot.Pixel(x, y) & 0xFFFFFF) == 0xFF4200) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "no search bar on the screen";
        EXPECT_EQ(right - left + 1, 513);
        EXPECT_GE(bottom - top + 1, 42 + 20) << "the pressed tab sits on the bar";
        // The search button's corner, its white caption, and the white inside of the edit.
        EXPECT_PIXEL(shot, right, bottom, 0xFF4200, 0);
        int white = 0;
        for (int y = bottom - 41; y <= bottom; ++y)
            for (int x = right - 84; x <= right; ++x) white += (shot.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_GT(white, 10) << "the caption";
        EXPECT_PIXEL(shot, left + 200, bottom - 20, 0xFFFFFF, 0);
        fs::remove(file);
    }
}

TEST_F(ProgramTest, OptionsItDoesNotKnowEndItWithUsage)
{
    EXPECT_EQ(RunProgram(Folder, "--help"), 0);
    EXPECT_EQ(RunProgram(Folder, "--bogus"), 2);
    EXPECT_EQ(RunProgram(Folder, "--quit-after -5"), 2);
}
