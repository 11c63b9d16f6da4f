// The three programs started from a folder that is not their own find their pictures:
// the screen is the one they draw started from their own folder. A picture the friend
// list loads itself and cannot find stops it with the file named.
#include "platform/codecs/Codecs.h"
#include "tests/support/ProgramStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct TProgramCase {
    const char* Name;
    const char* Dir;
    const char* Exe;
    rtl::TRect Random; // drawn from a random list: differs from run to run
};

const TProgramCase Programs[] = {
    {"ZumList", ZUMLIST_DIR, ZUMLIST_EXE, {1, 145, 237, 649}},
    {"KelSkinDemo", KELSKINDEMO_DIR, KELSKINDEMO_EXE, {}},
    {"KelSearchDemo", KELSEARCHDEMO_DIR, KELSEARCHDEMO_EXE, {}},
};

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::path(testing::TempDir()) /
                 ("program_folder_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
};

TEST_F(ProgramFolderTest, FromAnotherFolderTheProgramsDrawWhatTheyDrawFromTheirOwn)
{
    for (const TProgramCase& p : Programs) {
        SCOPED_TRACE(p.Name);
        const fs::path own = Folder / (std::string(p.Name) + "-own.png");
        testkit::TProgramRun run = testkit::RunProgramIn(p.Dir, p.Exe, "--screenshot '" + own.string() + "' --quit-after 500");
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        // A relative FILE stays the starting folder's although the program changes folder.
        const std::string relative = std::string(p.Name) + "-elsewhere.png";
        run = testkit::RunProgramIn(Folder.string(), p.Exe, "--screenshot " + relative + " --quit-after 500");
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        ASSERT_TRUE(fs::exists(Folder / relative));

        gr32::TBitmap32 a, b;
        codecs::LoadPictureFile(own.string(), a);
        codecs::LoadPictureFile((Folder / relative).string(), b);
        ASSERT_EQ(a.Width(), b.Width());
        ASSERT_EQ(a.Height(), b.Height());
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                if (x >= p.Random.Left && x < p.Random.Right && y >= p.Random.Top && y < p.Random.Bottom) continue;
                if (a.Pixel(x, y) == b.Pixel(x, y)) continue;
                if (differing++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
    }
}

TEST_F(ProgramFolderTest, APictureTheFriendListLoadsItselfAndCannotFindIsReported)
{
    // The program's folder is the executable's: a link to it in a folder of its own,
    // with the pictures but one.
    const fs::path exe = Folder / "ZumList";
    std::error_code ec;
    fs::create_hard_link(ZUMLIST_EXE, exe, ec);
    if (ec) fs::copy_file(ZUMLIST_EXE, exe);
    fs::copy(fs::path(ZUMLIST_DIR) / "Res", Folder / "Res", fs::copy_options::recursive);
    fs::remove(Folder / "Res" / "bcc_show.png");

    const testkit::TProgramRun run = testkit::RunProgramIn(fs::temp_directory_path().string(), exe.string(), "--quit-after 100");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find((Folder / "Res" / "bcc_show.png").string()), std::string::npos) << run.Output;
}

} // namespace
