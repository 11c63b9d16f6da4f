/*
 * Checks that formats are recognised by their leading signature bytes alone and that loading a
 * file chooses the decoder by content, whatever the extension. It also checks that file and format
 * errors name the path. Each test works in a TempDir that is created on construction and deleted
 * with everything in it on destruction. WriteFileBytes and ReadFileBytes move the encoded bytes to
 * and from disk.
 */
#include "platform/codecs/Codecs.h"

#include "platform/base/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace codecs;
using gr32::TBitmap32;

namespace {

// Turns a string into its raw bytes, embedded zeros included.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The folder name combines the run's random seed with the current test's name, so different tests
// never share a folder.
struct TempDir {
    std::filesystem::path Path;
    TempDir()
    {
        Path = std::filesystem::temp_directory_path() /
               ("kel_codecs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Path);
    }
    // Removes the folder and everything left in it when the test ends, even after a failed
    // assertion.
    ~TempDir() { std::filesystem::remove_all(Path); }
};

TBitmap32 Solid(int w, int h, uint32_t colour)
{
    TBitmap32 p(w, h);
    p.Clear(colour);
    return p;
}

} // namespace

TEST(Detect, BySignatureOnly)
{
    // A signature one byte short, a wrong GIF version or the wrong letter case must read as
    // Unknown, and so must an icon header.
    const struct {
        std::string Data;
        TPictureFormat Format;
    } cases[] = {
        {std::string("\x89PNG\r\n\x1a\n", 8), TPictureFormat::Png},
        {std::string("\x89PNG\r\n\x1a", 7), TPictureFormat::Unknown},
        {"\xFF\xD8\xFF\xE0", TPictureFormat::Jpeg},
        {"\xFF\xD8", TPictureFormat::Unknown},
        {"GIF87a", TPictureFormat::Gif},
        {"GIF89a", TPictureFormat::Gif},
        {"GIF90a", TPictureFormat::Unknown},
        {"BM", TPictureFormat::Bmp},
        {"bm", TPictureFormat::Unknown},
        {"", TPictureFormat::Unknown},
        {std::string("\0\0\1\0", 4), TPictureFormat::Unknown}, // an icon's header
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectFormat(Bytes(c.Data)), c.Format) << FormatName(c.Format);
}

TEST(Detect, LoadPictureFileChoosesByContentNotExtension)
{
    TempDir dir;
    // Each file's extension names another format (or none), so only content can choose the
    // decoder.
    const struct {
        const char* Name;
        std::vector<uint8_t> Data;
        TPictureFormat Format;
    } files[] = {
        {"t.ico", EncodeBmp(Solid(3, 2, 0xFF102030), 24), TPictureFormat::Bmp},
        {"skin.bmp", EncodePng(Solid(3, 2, 0xFF102030)), TPictureFormat::Png},
        {"face.png", EncodeJpeg(Solid(3, 2, 0xFF102030), 100), TPictureFormat::Jpeg},
        {"noext", [] {
             TGifAnimation a;
             a.Width = 3;
             a.Height = 2;
             a.Frames.emplace_back().Picture = Solid(3, 2, 0xFF102030);
             return EncodeGif(a);
         }(), TPictureFormat::Gif},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        const std::string path = (dir.Path / f.Name).string();
        WriteFileBytes(path, f.Data);
        // Checks that the bytes come back from disk exactly as written before decoding them.
        EXPECT_EQ(ReadFileBytes(path), f.Data);
        TBitmap32 picture;
        EXPECT_EQ(LoadPictureFile(path, picture), f.Format);
        ASSERT_EQ(picture.Width(), 3);
        ASSERT_EQ(picture.Height(), 2);
        // The bottom-right pixel is checked with a tolerance of 3 because JPEG is lossy even at
        // quality 100.
        const uint32_t p = picture.Pixel(2, 1);
        EXPECT_EQ(gr32::AlphaComponent(p), 255);
        EXPECT_NEAR(gr32::RedComponent(p), 0x10, 3);
        EXPECT_NEAR(gr32::BlueComponent(p), 0x30, 3);
    }
}

// A missing file raises EFOpenError with its path. Creating a file in a missing folder raises
// EFCreateError.
TEST(Detect, FileErrorsNameTheFile)
{
    TempDir dir;
    const std::string missing = (dir.Path / "missing.png").string();
    TBitmap32 picture;
    try {
        LoadPictureFile(missing, picture);
        FAIL() << "no exception";
    } catch (const rtl::EFOpenError& e) {
        EXPECT_NE(e.Message().find(missing), std::string::npos) << e.Message();
    }
    EXPECT_THROW(WriteFileBytes((dir.Path / "no" / "such" / "dir").string(), Bytes("x")), rtl::EFCreateError);

    // A .png name on text content must fail as an unknown format and name the path.
    const std::string text = (dir.Path / "readme.png").string();
    WriteFileBytes(text, Bytes("not a picture"));
    try {
        LoadPictureFile(text, picture);
        FAIL() << "no exception";
    } catch (const rtl::EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find(text), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("unknown picture format"), std::string::npos) << e.Message();
    }
}
