// The picture store: lookup by identifier and by file, the file cache, adding,
// replacing and deleting built-in pictures, the rewrite of the resource file, and
// holders that keep a picture across Delete and Reload.
#include "core/uGR32_PNG.h"
#include "core/uKelComm.h"
#include "core/uKelSkinResDM.h"
#include "core/uKelSkinResManager.h"
#include "platform/codecs/Codecs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Resources.h"
#include "platform/win/Windows.h"
#include "tests/core/CorePictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace kelskin;
using coretest::Hex;
namespace fs = std::filesystem;

// Converts a path to the library's string type by reading its narrow form as UTF-8. Every path the
// tests hand to the store passes through here.
rtl::String U(const fs::path& p)
{
    return rtl::Utf8ToString(p.string());
}

// Returns the whole file as raw bytes, and an empty string when the file cannot be opened.
// Snapshots taken before and after a call can then be compared byte for byte.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A picture file: PNG (with alpha only when the picture has any) or BMP by extension.
void WritePicture(const fs::path& p, const gr32::TBitmap32& picture, bool withAlpha)
{
    // The extension test is exact, so ".PNG" or a name with no extension is written as PNG. This
    // branch flattens the picture to 24 bits, which drops alpha and ignores withAlpha.
    if (p.extension() == ".bmp") {
        vcl::TBitmap bmp;
        bmp.Assign(picture, vcl::pf24bit);
        bmp.SaveToFile(U(p));
        return;
    }
    // withAlpha decides whether the PNG carries an alpha channel. The draw-mode test uses this to
    // write the same opaque picture once with the channel and once without it.
    std::unique_ptr<vcl::TPngImage> png = Bitmap32ToPngImage(picture, false, withAlpha, 0, 1, 0);
    ASSERT_TRUE(png);
    png->SaveToFile(U(p));
}

// Builds a w by h picture with every pixel set to the 32-bit colour c, whose top byte is alpha.
gr32::TBitmap32 Solid(int w, int h, gr32::TColor32 c)
{
    gr32::TBitmap32 b(w, h);
    b.Clear(c);
    return b;
}

// Every test starts from a cleared registry, the ZumList edition, a fresh resource module and its
// own empty folder. TearDown finalises the store and the module, clears the registry again and
// removes the folder, so nothing a test writes or registers reaches the next one.
class ResManager : public testing::Test {
protected:
    void SetUp() override { Start(vcl::TEdition::ZumList); }
    void TearDown() override
    {
        Stop();
        win::ClearRegistry();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(Dir, ec);
    }

    void Start(vcl::TEdition e)
    {
        // The registry is cleared before the module is initialised, so the store starts without an
        // install folder until a test calls Install.
        win::ClearRegistry();
        vcl::SelectEdition(e);
        InitializeKelSkinResDM();
        // The folder is named after the running test, so no two tests share files. The remove_all
        // below clears what an earlier run of the same test left behind.
        Dir = fs::path(testing::TempDir()) /
              ("kelskin_store_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void Stop()
    {
        // The store is finalised before the module. The store's ImageList is the module's
        // KelSkinImageListMain, as the Reload test checks. After this, the next
        // KelSkinResManager() call builds a fresh store.
        FinalizeKelSkinResManager();
        FinalizeKelSkinResDM();
        vcl::ResetEdition();
    }

    // An install folder in the registry holding the resource file.
    fs::path Install(const char* valueName = "Path")
    {
        const fs::path folder = Dir / "install";
        fs::create_directories(folder);
        // The placeholder text "old" is not a valid resource. Tests that expect no rewrite compare
        // the file's bytes with it, and tests that expect a rewrite read it back as a module.
        std::ofstream(folder / "uKelSkinResDM.dfm") << "old";
        // The value name depends on the edition: ZumList reads "Path" and KelSkinDemo reads
        // "Path21", as the KelSkinDemo test shows through GetSkinInstallPath.
        win::SetRegistryValue(u"Software\\KelSkin", rtl::Utf8ToString(valueName), U(folder));
        return folder / "uKelSkinResDM.dfm";
    }

    // ZumList starts with 93 built-in items and KelSkinDemo with 79. Tests compare this count
    // before and after each change.
    int BuiltinCount() { return KelSkinResManager()->ImageList()->Bitmaps()->Count(); }

    // Set by Start. All pictures, install folders and design-time copies of a test live under it.
    fs::path Dir;
};

// Built-in names are looked up after trimming spaces and tabs and without letter case, but the
// inner text must match exactly. A missing letter, or a space in place of the underscore, gives
// null, as do empty and blank names.
TEST_F(ResManager, IdentifiersMatchTrimmedAndWithoutLetterCase)
{
    TKelSkinResManager& store = *KelSkinResManager();
    // KelSkinResManager() returns the same store on every call until it is finalised.
    EXPECT_EQ(KelSkinResManager(), &store);
    const TKelSkinImageRef close = store.GetImageByName(u"KelSkinBtn_close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->Width(), 117);
    for (const char16_t* name : {u"kelskinbtn_CLOSE", u"  KelSkinBtn_close\t", u" KELSKINBTN_CLOSE "})
        EXPECT_EQ(store.GetImageByName(name), close) << rtl::StringToUtf8(name);
    for (const char16_t* name : {u"", u"   ", u"KelSkinBtn_clos", u"KelSkinBtn close", u"no such picture"})
        EXPECT_EQ(store.GetImageByName(name), nullptr) << rtl::StringToUtf8(name);

    // The thirteen heads share a name: the first one is returned.
    EXPECT_EQ(store.IndexOfRes(u"USERHEADTEMP"), 80);
    // The lookup hands out the item's shared bitmap itself. The ReplaceRes test relies on this
    // when it sees a replacement through a holder taken earlier.
    EXPECT_EQ(store.GetImageByName(u"userheadtemp"), store.ImageList()->Bitmaps()->Items(80)->SharedBitmap());
    EXPECT_EQ(store.GetImageByName(u"userheadtemp")->DrawMode(), gr32::dmOpaque);
}

TEST_F(ResManager, AFileTakesPrecedenceOverTheBuiltinPictureOfTheSameName)
{
    const fs::path old = fs::current_path();
    // With the current directory at Dir, a bare name that is also an existing file is read from
    // that file before the built-in list is searched.
    fs::current_path(Dir);
    // The name has no extension, so WritePicture writes PNG bytes and the store must recognise the
    // file by its content.
    WritePicture(Dir / "KelSkinBtn_max", Solid(3, 3, 0xFF00FF00), false);
    TKelSkinImageRef fromFile = KelSkinResManager()->GetImageByName(u"KelSkinBtn_max");
    // The leading space is trimmed for the built-in lookup, but no file named " KelSkinBtn_max"
    // exists. This call therefore returns the built-in picture, 84 pixels wide.
    TKelSkinImageRef builtin = KelSkinResManager()->GetImageByName(u" KelSkinBtn_max"); // no such file
    // The directory is restored before any ASSERT, so a failing check cannot leave it pointing
    // into a folder that TearDown deletes.
    fs::current_path(old);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->Width(), 3);
    EXPECT_EQ(Hex(fromFile->Pixel(1, 1)), Hex(0xFF00FF00));
    ASSERT_TRUE(builtin);
    EXPECT_EQ(builtin->Width(), 84);
    // A picture read from a file goes into the run-time list, recorded under the name exactly as
    // it was asked for.
    EXPECT_EQ(KelSkinResManager()->RunTimeImageList()->Bitmaps()->Items(0)->ResID(), u"KelSkinBtn_max");
}

TEST_F(ResManager, TheFileCacheReadsEachExactPathOnceUntilDeleted)
{
    TKelSkinResManager& store = *KelSkinResManager();
    // The two names differ only in letter case. On a case-sensitive file system they are two
    // files, each with its own colour.
    const fs::path lower = Dir / "a.png", upper = Dir / "A.png";
    WritePicture(lower, Solid(2, 2, 0xFF102030), false);
    WritePicture(upper, Solid(2, 2, 0xFF405060), false);

    const TKelSkinImageRef first = store.GetImageByName(U(lower));
    EXPECT_EQ(store.GetImageByName(U(lower)), first);
    EXPECT_EQ(store.GetImageByFileName(U(lower)), first);
    const TKelSkinImageRef other = store.GetImageByName(U(upper));
    EXPECT_NE(other, first) << "paths differing in case are different files";
    EXPECT_EQ(Hex(other->Pixel(0, 0)), Hex(0xFF405060));
    // The run-time index follows the order of first loading: lower is at 0 and upper at 1. File
    // names are not trimmed, so a trailing space finds nothing.
    EXPECT_EQ(store.IndexOfFileName_RunTime(U(lower)), 0);
    EXPECT_EQ(store.IndexOfFileName_RunTime(U(upper)), 1);
    EXPECT_EQ(store.IndexOfFileName_RunTime(U(lower) + u" "), -1);

    // The program rewrites the file, then deletes its entry: the next lookup reads it
    // again, and whoever kept the old picture still has it.
    WritePicture(lower, Solid(4, 1, 0xFF0000FF), false);
    const int builtins = BuiltinCount();
    // Deleting a file path drops only its cache entry; the built-in count stays the same.
    store.Delete(U(lower));
    EXPECT_EQ(BuiltinCount(), builtins);
    const TKelSkinImageRef again = store.GetImageByName(U(lower));
    EXPECT_NE(again, first);
    EXPECT_EQ(again->Width(), 4);
    // The holder of the first read still sees the old 2 by 2 picture after Delete and after the 4
    // by 1 file is read again.
    EXPECT_EQ(first->Width(), 2);
    EXPECT_EQ(Hex(first->Pixel(1, 1)), Hex(0xFF102030));

    // Paths written with '\' are read with '/'.
    const rtl::String backslashed = vcl::StringReplace(U(upper), u"/", u"\\", {vcl::rfReplaceAll});
    const TKelSkinImageRef viaBackslash = store.GetImageByName(backslashed);
    ASSERT_TRUE(viaBackslash);
    EXPECT_EQ(Hex(viaBackslash->Pixel(0, 0)), Hex(0xFF405060));
}

TEST_F(ResManager, TheDrawModeFollowsThePicturesTransparency)
{
    gr32::TBitmap32 holed = Solid(3, 2, 0xFFAABBCC);
    // A single pixel at alpha 0x40 makes the picture partly transparent.
    holed.SetPixel(1, 1, 0x40AABBCC);
    struct TCase {
        const char* File;
        gr32::TBitmap32 Picture;
        bool Alpha;
        gr32::TDrawMode Mode;
    };
    // The draw mode follows the file's format, not its pixels. A PNG without an alpha channel
    // gives dmOpaque. A PNG with the channel gives dmBlend, even when every pixel is opaque. A BMP
    // gives dmOpaque.
    const TCase cases[] = {
        {"opaque.png", Solid(3, 2, 0xFF123456), false, gr32::dmOpaque},
        {"alpha.png", holed, true, gr32::dmBlend},
        {"opaque-but-with-channel.PNG", Solid(3, 2, 0xFF123456), true, gr32::dmBlend},
        {"picture.bmp", Solid(3, 2, 0xFF123456), false, gr32::dmOpaque},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        WritePicture(Dir / c.File, c.Picture, c.Alpha);
        const TKelSkinImageRef p = KelSkinResManager()->GetImageByName(U(Dir / c.File));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->DrawMode(), c.Mode);
        // In the alpha case, pixel (1,1) is the semi-transparent one, so this also checks that its
        // alpha survives the round trip through the file.
        EXPECT_EQ(Hex(p->Pixel(1, 1)), Hex(c.Picture.Pixel(1, 1)));
    }
}

TEST_F(ResManager, AFileThatCannotBeDecodedRaisesAndIsNotCached)
{
    std::ofstream(Dir / "broken.png") << "not a picture";
    // A file that fails to decode throws EInvalidGraphic and leaves no entry in the run-time list.
    EXPECT_THROW(KelSkinResManager()->GetImageByName(U(Dir / "broken.png")), rtl::EInvalidGraphic);
    EXPECT_EQ(KelSkinResManager()->RunTimeImageList()->Bitmaps()->Count(), 0);
}

// The cache holds its pictures under one budget: a picture past it is refused before
// it is decoded, naming the file and the cache, and what the cache held stays; a
// deleted entry gives its pixels back.
TEST_F(ResManager, TheFileCacheHoldsItsPicturesWithinItsPixelBudget)
{
    TKelSkinResManager& store = *KelSkinResManager();
    // With a limit of 10000 pixels: a uses 6000. b would make 11000 and is refused. c brings the
    // total to exactly 10000, so a total equal to the limit fits. d's single pixel would make
    // 10001 and is refused.
    store.CacheBudget().SetLimit(100 * 100);
    struct Case {
        const char* file;
        int w, h;
        bool fits;
    } cases[] = {
        {"a.png", 60, 100, true},  // 6000 of 10000
        {"b.png", 50, 100, false}, // 5000 more do not fit
        {"c.bmp", 40, 100, true},  // 4000 do: the refusal cost nothing
        {"d.png", 1, 1, false},    // full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WritePicture(Dir / c.file, Solid(c.w, c.h, 0xFF102030), false);
        if (c.fits) {
            EXPECT_TRUE(store.GetImageByName(U(Dir / c.file)));
            continue;
        }
        try {
            store.GetImageByName(U(Dir / c.file));
            ADD_FAILURE() << "fitted";
        } catch (const rtl::EInvalidGraphic& e) {
            // The message must name both the refused file and the cache's budget.
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("budget of the picture store's cache"), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(store.RunTimeImageList()->Bitmaps()->Count(), 2);
    // Only the two admitted pictures count: 6000 plus 4000.
    EXPECT_EQ(store.CacheBudget().Used(), 10000);
    // Deleting a gives back its 6000 pixels, leaving 4000. b's 5000 then fit, for 9000 in all.
    store.Delete(U(Dir / "a.png"));
    EXPECT_TRUE(store.GetImageByName(U(Dir / "b.png")));
    EXPECT_EQ(store.CacheBudget().Used(), 9000);
}

TEST_F(ResManager, DeletingABuiltinPictureLeavesItsHoldersAPictureToDraw)
{
    // Install gives the rewrite a target. Without one, a change of the built-in list raises, as
    // the Refresh test shows.
    const fs::path resFile = Install();
    TKelSkinResManager& store = *KelSkinResManager();
    TKelSkinImageRef held = store.GetImageByName(u"KelSkinBtn_close");
    ASSERT_TRUE(held);
    // A copy of the pixels taken before Delete, to compare with what the holder sees afterwards.
    const gr32::TBitmap32 before = *held;

    // Delete trims and ignores letter case like the lookup, so 93 built-ins become 92.
    store.Delete(u" kelskinbtn_close ");
    EXPECT_EQ(BuiltinCount(), 92);
    EXPECT_EQ(store.GetImageByName(u"KelSkinBtn_close"), nullptr);
    ASSERT_EQ(held->Width(), 117);
    // All 117 by 19 pixels still match the copy taken before Delete.
    EXPECT_TRUE(std::equal(held->Bits(), held->Bits() + 117 * 19, before.Bits()));
    gr32::TBitmap32 canvas(200, 40);
    held->DrawTo(canvas, 0, 0); // still drawable

    // The resource file now holds the 92 pictures.
    const std::string written = ReadBytes(resFile);
    // The rewritten bytes are parsed as a module, to check that the file now holds the shortened
    // list.
    TKelSkinResDM reread(nullptr, std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size()));
    EXPECT_EQ(reread.KelSkinImageListMain->Bitmaps()->Count(), 92);
    // No temporary file is left beside the resource file after the rewrite.
    EXPECT_FALSE(fs::exists(resFile.string() + ".tmp"));

    // Deleting a name that is neither built-in nor cached changes nothing.
    const std::string snapshot = ReadBytes(resFile);
    store.Delete(u"KelSkinBtn_close");
    store.Delete(U(Dir / "never-loaded.png"));
    EXPECT_EQ(BuiltinCount(), 92);
    EXPECT_EQ(ReadBytes(resFile), snapshot);
}

TEST_F(ResManager, ReloadBuildsANewListAndHoldersKeepTheirPictures)
{
    TKelSkinResManager& store = *KelSkinResManager();
    TKelSkinImageRef held = store.GetImageByName(u"KelSkinMenu_bk");
    // Kept to check that Reload replaces the module object rather than refilling it.
    TKelSkinResDM* oldModule = KelSkinResDM;
    store.Reload();
    ASSERT_TRUE(KelSkinResDM);
    EXPECT_NE(KelSkinResDM, oldModule);
    EXPECT_EQ(KelSkinResDM->Name(), u"KelSkinResDM");
    // After Reload the store serves the new module's list, again with all 93 items.
    EXPECT_EQ(store.ImageList(), KelSkinResDM->KelSkinImageListMain);
    EXPECT_EQ(BuiltinCount(), 93);
    const TKelSkinImageRef fresh = store.GetImageByName(u"KelSkinMenu_bk");
    EXPECT_NE(fresh, held);
    ASSERT_EQ(held->Width(), 157);
    // All 157 by 38 pixels of the old holder's picture match the fresh one, though they are
    // different objects.
    EXPECT_TRUE(std::equal(held->Bits(), held->Bits() + 157 * 38, fresh->Bits()));

    // A resource that no longer loads: the old module stays.
    TKelSkinResDM* current = KelSkinResDM;
    const uint8_t garbage[] = {'T', 'P', 'F', '0', 1};
    // Replacing the registered bytes under the module's resource name makes the next Reload fail
    // while reading.
    vcl::RegisterResource(KelSkinResDMResourceName, vcl::RT_RCDATA, std::span<const uint8_t>(garbage));
    EXPECT_THROW(store.Reload(), rtl::EReadError);
    // A failed Reload leaves the current module and its 93 items in place.
    EXPECT_EQ(KelSkinResDM, current);
    EXPECT_EQ(BuiltinCount(), 93);
}

TEST_F(ResManager, AddResAppendsACopyAndRewritesTheResourceFile)
{
    const fs::path resFile = Install();
    TKelSkinResManager& store = *KelSkinResManager();
    gr32::TBitmap32 picture = Solid(5, 5, 0x80FF8000);
    picture.SetDrawMode(gr32::dmBlend);
    // The picture is appended after the 93 built-ins, so its index is 93.
    EXPECT_EQ(store.AddRes(picture, u"MyPicture", u"added"), 93);
    // Clearing the caller's picture must not reach the stored one. Pixel (4,4) and dmBlend below
    // belong to the store's copy.
    picture.Clear(0); // the store keeps its own copy
    const TKelSkinBitmapItem& item = *store.ImageList()->Bitmaps()->Items(93);
    EXPECT_EQ(item.ResID(), u"MyPicture");
    EXPECT_EQ(item.Description(), u"added");
    EXPECT_EQ(item.Bitmap()->DrawMode(), gr32::dmBlend);
    EXPECT_EQ(Hex(item.Bitmap()->Pixel(4, 4)), Hex(0x80FF8000));

    struct TCase {
        const char* File;
        const char16_t* Expected;
    };
    // Without an identifier, the name is the file name less its last extension only: "a.png.png"
    // gives "a.png" and "png.png" gives "png". These four additions take indexes 94 to 97.
    for (TCase c : {TCase{"Arrow.png", u"Arrow"}, TCase{"a.png.png", u"a.png"}, TCase{"png.png", u"png"},
                    TCase{"x.bmp", u"x"}}) {
        WritePicture(Dir / c.File, Solid(2, 2, 0xFF010203), false);
        const int index = store.AddRes(U(Dir / c.File), u"", u"");
        EXPECT_EQ(store.ImageList()->Bitmaps()->Items(index)->ResID(), c.Expected) << c.File;
    }
    // An explicit identifier is used as given; this ninety-ninth item gets index 98.
    EXPECT_EQ(store.AddRes(U(Dir / "Arrow.png"), u"Named", u""), 98);

    const std::string written = ReadBytes(resFile);
    TKelSkinResDM reread(nullptr, std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size()));
    ASSERT_EQ(reread.KelSkinImageListMain->Bitmaps()->Count(), 99);
    EXPECT_EQ(reread.KelSkinImageListMain->Bitmaps()->Items(93)->Description(), u"added");
    // Writing the reread module gives the same bytes as writing the live one, so the file
    // round-trips with all 99 items.
    EXPECT_EQ(WriteKelSkinResDM(reread), WriteKelSkinResDM(*KelSkinResDM));
}

TEST_F(ResManager, ReplaceResChangesThePictureInPlaceOnlyWhenTheFileDecodes)
{
    const fs::path resFile = Install();
    TKelSkinResManager& store = *KelSkinResManager();
    TKelSkinImageRef held = store.GetImageByName(u"KelSkinKeyboard");
    const gr32::TBitmap32 before = *held;

    WritePicture(Dir / "new.png", Solid(6, 7, 0xFF0A0B0C), false);
    // An unknown name returns -1, and the resource file keeps its "old" bytes.
    EXPECT_EQ(store.ReplaceRes(u"no such picture", U(Dir / "new.png"), u"x", u"y"), -1);
    EXPECT_EQ(ReadBytes(resFile), "old") << "nothing rewritten";

    std::ofstream(Dir / "broken.png") << "garbage";
    // A file that fails to decode throws before anything changes. The holder keeps its 20 by 20
    // pixels and the file is not rewritten.
    EXPECT_THROW(store.ReplaceRes(u"KelSkinKeyboard", U(Dir / "broken.png"), u"", u""), rtl::EInvalidGraphic);
    EXPECT_TRUE(std::equal(held->Bits(), held->Bits() + 20 * 20, before.Bits()));
    EXPECT_EQ(held->Width(), 20);
    EXPECT_EQ(ReadBytes(resFile), "old");

    // The name is matched without letter case. The identifier and description given here are not
    // applied, as the checks below show.
    const int index = store.ReplaceRes(u"kelskinkeyboard", U(Dir / "new.png"), u"Renamed", u"described");
    EXPECT_EQ(index, store.IndexOfRes(u"KelSkinKeyboard"));
    const TKelSkinBitmapItem& item = *store.ImageList()->Bitmaps()->Items(index);
    EXPECT_EQ(item.ResID(), u"KelSkinKeyboard") << "the new identifier is not applied";
    EXPECT_TRUE(item.Description().empty());
    // The item keeps its bitmap object and only its contents are replaced, so earlier holders see
    // the new 6 by 7 picture.
    EXPECT_EQ(item.Bitmap(), held.get()) << "replaced in place";
    EXPECT_EQ(held->Width(), 6);
    EXPECT_EQ(held->DrawMode(), gr32::dmOpaque);
    // (5, 6) is the bottom-right pixel of the 6 by 7 picture.
    EXPECT_EQ(Hex(held->Pixel(5, 6)), Hex(0xFF0A0B0C));
    EXPECT_NE(ReadBytes(resFile), "old");
}

TEST_F(ResManager, RefreshWithoutInstallFolderOrFileRaisesAndTouchesNothing)
{
    TKelSkinResManager& store = *KelSkinResManager();
    const fs::path old = fs::current_path();
    // With the current directory at Dir, the checks after the loop show that nothing was written
    // there either.
    fs::current_path(Dir);
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        std::string Message;
    };
    const fs::path empty = Dir / "empty";
    fs::create_directories(empty);
    // All three cases share one message; only the folder case adds the folder's path with a
    // trailing '/'.
    const TCase cases[] = {
        {"no key", [] {}, "Not found kelskin resource file in "},
        {"key without value", [] { win::SetRegistryValue(u"Software\\KelSkin", u"Other", u"x"); },
         "Not found kelskin resource file in "},
        {"folder without the file", [&] { win::SetRegistryValue(u"Software\\KelSkin", u"Path", U(empty)); },
         "Not found kelskin resource file in " + empty.string() + "/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty registry, so only its own Setup decides what Refresh
        // finds.
        win::ClearRegistry();
        c.Setup();
        try {
            store.Refresh();
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // A change of the built-in list raises the same way and is not undone.
        const int count = BuiltinCount();
        // AddRes appends the item first and then raises the same error, so the count grows by one
        // in every case.
        EXPECT_THROW(store.AddRes(Solid(1, 1, 0), u"x", u""), rtl::Exception);
        EXPECT_EQ(BuiltinCount(), count + 1);
    }
    fs::current_path(old);
    // The folder without the file stays empty, so a missing resource file is not created.
    EXPECT_TRUE(fs::is_empty(empty));
    EXPECT_FALSE(fs::exists(Dir / "uKelSkinResDM.dfm"));
    EXPECT_FALSE(fs::exists(Dir / "uKelSkinResDM.dfm.tmp"));

    // Without a module, Refresh raises at once and the store has no built-in list: ImageList is
    // null and built-in names find nothing.
    FinalizeKelSkinResDM();
    try {
        store.Refresh();
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "KelSkinResDM is not assigned");
    }
    EXPECT_EQ(store.ImageList(), nullptr);
    EXPECT_EQ(store.GetImageByName(u"KelSkinBtn_close"), nullptr);
}

TEST_F(ResManager, KelSkinDemoNeverRewritesAndReadsItsOwnInstallValue)
{
    Stop();
    Start(vcl::TEdition::KelSkinDemo);
    // In this edition AddRes and Delete change only the in-memory list; the resource file keeps
    // "old".
    const fs::path resFile = Install("Path21");
    TKelSkinResManager& store = *KelSkinResManager();
    EXPECT_EQ(BuiltinCount(), 79);
    // There are 79 built-ins, so the added item gets index 79, and deleting it brings the count
    // back to 79.
    EXPECT_EQ(store.AddRes(Solid(1, 1, 0), u"x", u""), 79);
    store.Delete(u"x");
    EXPECT_EQ(BuiltinCount(), 79);
    EXPECT_EQ(ReadBytes(resFile), "old");
    // The install path ends with '/'. The call without a value name finds nothing in this registry
    // and returns an empty string.
    EXPECT_EQ(GetSkinInstallPath(u"Path21"), U(resFile.parent_path()) + u"/");
    EXPECT_EQ(GetSkinInstallPath(), u"");
}

TEST_F(ResManager, BeginUpdateHoldsBackTheCollectionsNotifications)
{
    TKelSkinResManager& store = *KelSkinResManager();
    // BeginUpdate and EndUpdate pass straight through to the built-in collection, raising and
    // lowering its update count.
    store.BeginUpdate();
    EXPECT_EQ(store.ImageList()->Bitmaps()->UpdateCount(), 1);
    store.EndUpdate();
    EXPECT_EQ(store.ImageList()->Bitmaps()->UpdateCount(), 0);
}

TEST_F(ResManager, FinalizationFreesTheStoreAndTheNextCallMakesAFreshOne)
{
    WritePicture(Dir / "p.png", Solid(1, 1, 0xFF000000), false);
    KelSkinResManager()->GetImageByName(U(Dir / "p.png"));
    // After finalisation, the next call builds a new store whose run-time list is empty, so the
    // picture read before is gone from the cache.
    FinalizeKelSkinResManager();
    EXPECT_EQ(KelSkinResManager()->RunTimeImageList()->Bitmaps()->Count(), 0);
}

} // namespace

// One shifted copy per picture and shift, shared; another shift, another picture or a
// picture changed in place gets a copy of its own.
TEST_F(ResManager, ShiftedPicturesAreSharedPerPictureAndShift)
{
    TKelSkinResManager* store = KelSkinResManager();
    // a and b hold the same 4 by 3 red pixels but are different objects.
    auto a = std::make_shared<TKelSkinImage>();
    a->SetSize(4, 3);
    a->Clear(0xFFFF0000);
    auto b = std::make_shared<TKelSkinImage>();
    b->Assign(*a);

    // The expected colours show that 85 turns the hue by a third (red to green) and 170 by two
    // thirds (red to blue).
    const TKelSkinImageRef first = store->GetShiftedImage(a, 85, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Pixel(1, 1), 0xFF00FF00u) << "red turned by a third: green";
    EXPECT_EQ(a->Pixel(1, 1), 0xFFFF0000u) << "the source keeps its colours";
    EXPECT_EQ(store->GetShiftedImage(a, 85, 0, 0), first) << "shared";
    // Sharing goes by picture identity, not by content, so b gets its own copy.
    EXPECT_NE(store->GetShiftedImage(b, 85, 0, 0), first) << "another picture, even of the same pixels";

    // Changing a in place makes the next request build a new copy instead of returning the stale
    // one.
    a->SetPixel(0, 0, 0xFF0000FF);
    const TKelSkinImageRef changed = store->GetShiftedImage(a, 85, 0, 0);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->Pixel(0, 0), 0xFFFF0000u) << "blue turned by a third: red";

    // Asking for a second shift of a drops the copies kept for 85, so asking for 85 again builds
    // another.
    const TKelSkinImageRef other = store->GetShiftedImage(a, 170, 0, 0);
    EXPECT_EQ(other->Pixel(1, 1), 0xFF0000FFu);
    EXPECT_NE(store->GetShiftedImage(a, 85, 0, 0), changed) << "the previous shift's copies were dropped";
    EXPECT_EQ(store->GetShiftedImage(nullptr, 85, 0, 0), nullptr);
}

// A bitmap resource of the module table becomes a built-in item; a missing one raises
// the resource error and adds nothing.
TEST_F(ResManager, AddResFromAModuleResource)
{
    Stop();
    Start(vcl::TEdition::KelSkinDemo);
    gr32::TBitmap32 logo(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) logo.SetPixel(x, y, 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 60));
    // The PNG-encoded picture is registered as a bitmap resource, which AddRes then loads by name.
    vcl::RegisterResource(u"TESTLOGO", vcl::RT_BITMAP, codecs::EncodePng(logo));
    TKelSkinResManager& store = *KelSkinResManager();
    // With a null first argument, the named resource is loaded and appended after KelSkinDemo's 79
    // built-ins as "Logo".
    EXPECT_EQ(store.AddRes(nullptr, u"TESTLOGO", u"Logo", u"the logo"), 79);
    // The lookup by lower-case identifier finds the item added as "Logo".
    const TKelSkinImageRef added = store.GetImageByName(u"logo");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->Width(), 6);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(added->Pixel(x, y), logo.Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(store.ImageList()->Bitmaps()->Items(79)->Description(), u"the logo");
    // A missing resource raises EResNotFound and adds nothing, so the count stays at 80.
    EXPECT_THROW(store.AddRes(nullptr, u"NOSUCHLOGO", u"x", u""), vcl::EResNotFound);
    EXPECT_EQ(BuiltinCount(), 80);
    // Unregistered so the resource does not reach later tests.
    vcl::UnregisterResource(u"TESTLOGO", vcl::RT_BITMAP);
}

// The design-time copy: written from the built-in list when missing (through a
// temporary file renamed into place), then read back, replacing the list's items;
// a malformed copy leaves them as they were, a copy that cannot be written is not found.
TEST_F(ResManager, RefreshWritesTheDesignTimeCopyOnceAndReadsItBack)
{
    Stop();
    Start(vcl::TEdition::KelSkinDemo);
    TKelSkinResManager& store = *KelSkinResManager();
    const fs::path copy = Dir / "copy.tmp";
    // The copy does not exist yet, so Refresh writes it from the built-in list through
    // "copy.tmp.part", renames it and reads it back.
    store.Refresh(U(copy));
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(Dir / "copy.tmp.part"));
    EXPECT_EQ(BuiltinCount(), 79);
    const std::string written = ReadBytes(copy);
    EXPECT_EQ(written.substr(0, 4), "TPF0");

    // An existing copy is read, not rewritten: what was added since goes again.
    store.AddRes(Solid(2, 2, 0xFF00FF00), u"extra", u"");
    ASSERT_EQ(BuiltinCount(), 80);
    store.Refresh(U(copy));
    // Reading the copy replaces the list's items, so "extra" is gone and the count is back at 79.
    EXPECT_EQ(BuiltinCount(), 79);
    EXPECT_EQ(ReadBytes(copy), written);
    EXPECT_EQ(store.IndexOfRes(u"extra"), -1);

    // A truncated copy raises and the list keeps its items.
    store.AddRes(Solid(2, 2, 0xFF00FF00), u"extra", u"");
    // Only the first half of the bytes is kept.
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << written.substr(0, written.size() / 2);
    EXPECT_THROW(store.Refresh(U(copy)), rtl::EReadError);
    // The failed read leaves the list's 80 items as they were.
    EXPECT_EQ(BuiltinCount(), 80);

    // The default file lies in the install folder ("Path21").
    const fs::path folder = Install("Path21").parent_path();
    // An empty path selects the default file, KelSkinDesignTimeRes.tmp in the install folder. It
    // did not exist yet, so it is written from the 80 items.
    store.Refresh(u"");
    EXPECT_TRUE(fs::exists(folder / "KelSkinDesignTimeRes.tmp"));
    EXPECT_EQ(BuiltinCount(), 80) << "the copy was written from the list as it was";

    // A folder that does not exist: neither found nor written.
    try {
        // Refresh does not create folders. It raises its not-found message and leaves both the
        // file system and the list unchanged.
        store.Refresh(U(Dir / "missing" / "copy.tmp"));
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Not found KelSkinDesignTimeRes.tmp file!");
    }
    EXPECT_FALSE(fs::exists(Dir / "missing"));
    EXPECT_EQ(BuiltinCount(), 80);

    store.SetDesigning(true);
    EXPECT_TRUE(store.Designing());
}
