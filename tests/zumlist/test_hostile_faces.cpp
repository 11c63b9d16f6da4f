// The face picker opened over hostile face files, in a child process capped at 1 GB
// of address space: tiny GIFs claiming 8192 x 8192 screens are refused from their
// header (their buttons disabled, without a picture), the good faces beside them
// still show, and opening costs little memory and time.
#include "apps/zumlist/Unit3.h"
#include "core/uKelSkinResManager.h"
#include "platform/codecs/Codecs.h"
#include "tests/support/BoundedRun.h"
#include "tests/support/HostilePictures.h"
#include "tests/zumlist/ZumListTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int64_t kCap = int64_t(1) << 30;

class HostileFaces : public zumlisttest::TZumListTest {
protected:
    HostileFaces() : TZumListTest("zumlist_faces_") {}
    // Replaces face N.gif of the test's program folder.
    void PutFace(int n, const testkit::hostile::Bytes& bytes)
    {
        codecs::WriteFileBytes((SkinFolder.Dir / "Res" / (std::to_string(n) + ".gif")).string(), bytes);
    }
    // Opens the picker; the faces shown (a picture and enabled) as a bit set.
    int64_t OpenPicker()
    {
        auto* picker = vcl::CreateForm<TForm3>(vcl::Application);
        picker->Show();
        RunFor(100);
        int64_t shown = 0;
        for (size_t i = 0; i < picker->Faces.size(); ++i) {
            auto* face = picker->Faces[i];
            const bool hasPicture = kelskin::KelSkinResManager()->IndexOfFileName_RunTime(face->Image()) >= 0;
            if (face->Enabled() && hasPicture) shown |= int64_t(1) << picker->PictureOf(face);
        }
        return shown;
    }
};

} // namespace

TEST_F(HostileFaces, TheirPickerOpensQuicklyWithTheGoodFacesOnly)
{
    if (!testkit::BoundedRunSupported())
        GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
    using testkit::hostile::GifScreenOnly;
    const testkit::TRunCost idle = testkit::RunBounded([] { return int64_t(0); }, kCap);
    struct Case {
        const char* name;
        int hostileFrom; // faces N >= hostileFrom are replaced
        testkit::hostile::Bytes face;
        int64_t shown;
    } cases[] = {
        {"24 faces claiming 8192 x 8192", 0, GifScreenOnly(), 0},
        {"12 good, 12 claiming 8192 x 8192", 12, GifScreenOnly(), (1 << 12) - 1},
        {"12 good, 12 of 96 x 96", 12, GifScreenOnly(96, 96), (1 << 24) - 1},
        {"12 good, 12 of 97 x 24", 12, GifScreenOnly(97, 24), (1 << 12) - 1},
        // A screen of 0 x 0 is sized by its first frame, here 8192 x 8192.
        {"12 good, 12 sized by a huge frame", 12, [] {
             auto b = GifScreenOnly(0, 0);
             b[24] = b[26] = 0x00; // the frame's width and height: 8192
             b[25] = b[27] = 0x20;
             return b;
         }(), (1 << 12) - 1},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 24; ++n)
            PutFace(n, n < c.hostileFrom ? codecs::ReadFileBytes(std::string(ZUMLIST_DIR) + "/Res/" +
                                                                  std::to_string(n) + ".gif")
                                         : c.face);
        const auto start = std::chrono::steady_clock::now();
        const testkit::TRunCost cost = testkit::RunBounded([&] { return OpenPicker(); }, kCap);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(cost.Exited && cost.ExitCode == 0) << c.name << ": " << cost.Describe();
        EXPECT_EQ(cost.Result, c.shown) << c.name;
        EXPECT_LE(cost.PeakRssBytes - idle.PeakRssBytes, int64_t(400) << 20) << c.name << ": " << cost.Describe();
        EXPECT_LE(seconds, 5.0) << c.name;
        std::printf("%-34s %s, %.2f s\n", c.name, cost.Describe().c_str(), seconds);
    }
}
