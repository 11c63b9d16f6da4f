// The shared skin settings and their file: what Save writes and Load reads back, the
// defaults without a file, files that are broken in various ways, and who is told of
// a change and how often.
#include "core/uKelSkinRes.h"

#include "platform/base/SysUtils.h"

#include "tests/support/BoundedRun.h"
#include "tests/support/SkinFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

using namespace kelskin;
namespace fs = std::filesystem;

namespace {

// Records which entries were told of a change, in order.
class TFakeRegistry : public TKelFormRegistry {
public:
    // The number of entries Count reports; tests change it, even from inside OnSend, to simulate
    // forms coming and going during a broadcast.
    int N = 0;
    std::vector<int> Sent;
    std::function<void(int)> OnSend;
    int Count() const override { return N; }
    // The index is recorded before the hook runs, so a hook that deletes the settings still leaves
    // its call visible in Sent.
    void SendSkinChanged(int Index) override
    {
        Sent.push_back(Index);
        if (OnSend) OnSend(Index);
    }
};

class SkinResTest : public testing::Test {
protected:
    // Each test gets a fresh folder, and the fake registry receives every change broadcast;
    // TearDown uninstalls it first because Registry is a member that goes away with the fixture.
    void SetUp() override
    {
        SkinFolder.Enter("kelskin_res_");
        SetKelFormRegistry(&Registry);
    }
    void TearDown() override
    {
        SetKelFormRegistry(nullptr);
        SkinFolder.Leave();
    }
    // The settings file is Skin/Config.xml under the test folder; the tests build Skin/Custom and
    // Skin/Default paths beside it.
    fs::path Config() const { return Dir / "Skin" / "Config.xml"; }
    void Write(const fs::path& p, const std::string& bytes)
    {
        fs::create_directories(p.parent_path());
        // Binary mode keeps the bytes exact, because several tests later compare the file byte for
        // byte.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Converts a filesystem path to the library's string type, so it can be compared with
    // CustomPicture and XmlFileName.
    rtl::String Str(const fs::path& p) const { return rtl::Utf8ToString(p.string()); }

    testkit::TTestSkinFolder SkinFolder;
    // Binds to a member of SkinFolder, which is declared earlier and so is already constructed
    // when this reference is bound.
    const fs::path& Dir = SkinFolder.Dir;
    TFakeRegistry Registry;
};

// Every setting with a value other than its default; the broken-file cases reuse its Config
// element and its truncations.
const std::string FullFile = R"(<?xml version="1.0" encoding="utf-8"?>
<KelSkinRes><Config><Custom><Form>
<Style>1</Style><FormBg>bg.jpg</FormBg><DefaultSkinOrder>-1</DefaultSkinOrder><HitTestWidth>7</HitTestWidth>
<GradientHeight>90</GradientHeight><TitleHeight>31</TitleHeight><TitlerColor>255</TitlerColor><Color>65280</Color>
<FramWidth>4</FramWidth><HSB_H>-45</HSB_H><HSB_S>20</HSB_S><HSB_B>-30</HSB_B>
</Form></Custom></Config></KelSkinRes>)";

TEST_F(SkinResTest, SaveWritesEveryElementInOrderAndLoadReadsThemBack)
{
    Write(Dir / "Skin" / "Custom" / "FormBg.jpg", "x");
    {
        TKelSkinRes res(nullptr);
        TKelFormSkinRes& f = *res.Form();
        // Lock keeps the setters below from broadcasting while the values are prepared for the
        // save.
        f.Lock();
        f.SetStyle(ssPicture);
        f.SetCustomPictureName(u"FormBg.jpg");
        f.SetDefaultSkinOrder(-1);
        f.SetHitTestWidth(8);
        f.SetGradientHeight(120);
        f.SetTitleHeight(33);
        f.SetTitlerColor(0x123456);
        f.SetColor(-5);
        f.SetFramWidth(3);
        f.UnLock();
        // HSB_H, HSB_S and HSB_B are globals, not members of the form settings, yet Save writes
        // them inside the same Form element.
        HSB_H = -170;
        HSB_S = 55;
        HSB_B = -100;
        res.Save(); // creates the missing Skin folder
    }
    const std::string text = Read(Config());
    EXPECT_EQ(text.rfind(R"(<?xml version="1.0" encoding="utf-8"?>)", 0), 0u);
    size_t at = 0;
    // Each element is searched for from where the previous one was found, so the loop checks order
    // as well as presence; 0x123456 is written as its decimal value 1193046.
    for (const char* e : {"<KelSkinRes>", "<Config>", "<Custom>", "<Form>", "<Style>1<", "<FormBg>FormBg.jpg<",
                          "<DefaultSkinOrder>-1<", "<HitTestWidth>8<", "<GradientHeight>120<", "<TitleHeight>33<",
                          "<TitlerColor>1193046<", "<Color>-5<", "<FramWidth>3<", "<HSB_H>-170<", "<HSB_S>55<",
                          "<HSB_B>-100<"}) {
        const size_t p = text.find(e, at);
        ASSERT_NE(p, std::string::npos) << e << " missing or out of order in\n" << text;
        at = p;
    }

    // The globals are zeroed so that the values checked below can only have come from the file.
    HSB_H = HSB_S = HSB_B = 0;
    TKelSkinRes back(nullptr);
    const TKelFormSkinRes& f = *back.Form();
    EXPECT_EQ(f.Style(), ssPicture);
    EXPECT_EQ(f.CustomPictureName(), u"FormBg.jpg");
    // The stored bare name is resolved against the Skin/Custom folder.
    EXPECT_EQ(f.CustomPicture(), Str(Dir / "Skin" / "Custom" / "FormBg.jpg"));
    EXPECT_EQ(f.DefaultSkinOrder(), -1);
    EXPECT_EQ(f.HitTestWidth(), 8);
    EXPECT_EQ(f.GradientHeight(), 120);
    EXPECT_EQ(f.TitleHeight(), 33);
    EXPECT_EQ(f.TitlerColor(), 0x123456);
    EXPECT_EQ(f.Color(), -5);
    EXPECT_EQ(f.FramWidth(), 3);
    EXPECT_EQ(HSB_H, -170);
    EXPECT_EQ(HSB_S, 55);
    EXPECT_EQ(HSB_B, -100);
    EXPECT_TRUE(Registry.Sent.empty()) << "loading tells no form";
}

TEST_F(SkinResTest, WithoutFileDefaultsAndTheLeafPicture)
{
    {
        TKelSkinRes res(nullptr);
        const TKelFormSkinRes& f = *res.Form();
        EXPECT_EQ(f.Style(), ssColor);
        EXPECT_EQ(f.TitlerColor(), 16761926);
        EXPECT_EQ(f.Color(), 15920353);
        EXPECT_EQ(f.TitleHeight(), 27);
        EXPECT_EQ(f.FramWidth(), 2);
        EXPECT_EQ(f.HitTestWidth(), 5);
        EXPECT_EQ(f.GradientHeight(), 168);
        EXPECT_TRUE(f.CustomPicture().empty());
        EXPECT_EQ(res.XmlFileName(), Str(Config()));
        EXPECT_FALSE(fs::exists(Config())) << "a missing file is not written by loading";
    }
    // With no settings file, an existing Skin/Default/skin_bk_leaf.jpg becomes the custom picture
    // during construction.
    Write(Dir / "Skin" / "Default" / "skin_bk_leaf.jpg", "x");
    // One registered form, so the change of picture can be seen as a single broadcast.
    Registry.N = 1;
    TKelSkinRes res(nullptr);
    EXPECT_EQ(res.Form()->CustomPictureName(), u"skin_bk_leaf.jpg");
    EXPECT_EQ(res.Form()->CustomPicture(), Str(Dir / "Skin" / "Default" / "skin_bk_leaf.jpg"));
    EXPECT_EQ(Registry.Sent.size(), 1u) << "taking the default picture is one change";
}

TEST_F(SkinResTest, PictureFallsBackToTheLeafAndFolderPartsAreIgnored)
{
    const fs::path leaf = Dir / "Skin" / "Default" / "skin_bk_leaf.jpg";
    Write(leaf, "x");
    // A file that can only be reached by climbing out of the Skin folder; no case may resolve to
    // it.
    Write(Dir / "secret.jpg", "x"); // outside Skin/Custom
    struct Case {
        const char* formBg;
        bool custom; // the file exists in Skin/Custom
    } cases[] = {{"bg.jpg", true}, {"bg.jpg", false}, {"", false}, {"../../secret.jpg", false},
                 {"..\\..\\secret.jpg", false}, {"/abs/path/bg.jpg", true}, {"..", false}};
    // A name whose last part is not found in Skin/Custom gives the leaf picture; this includes an
    // empty name, '..' and climbing names with either separator. '/abs/path/bg.jpg' resolves to
    // Skin/Custom/bg.jpg because only its last part is used.
    for (const Case& c : cases) {
        // Cleared each round so that a bg.jpg left by an earlier case cannot satisfy a case that
        // expects the leaf.
        fs::remove_all(Dir / "Skin" / "Custom");
        if (c.custom) Write(Dir / "Skin" / "Custom" / "bg.jpg", "x");
        Write(Config(), "<KelSkinRes><Config><Custom><Form><FormBg>" + std::string(c.formBg) +
                            "</FormBg></Form></Custom></Config></KelSkinRes>");
        TKelSkinRes res(nullptr);
        const fs::path want = c.custom ? Dir / "Skin" / "Custom" / "bg.jpg" : leaf;
        EXPECT_EQ(res.Form()->CustomPicture(), Str(want)) << c.formBg;
    }
}

TEST_F(SkinResTest, BrokenFilesStartSaneAndStayUntouched)
{
    // The full file's Config element, to put under other roots.
    const std::string ConfigElement =
        FullFile.substr(FullFile.find("<Config>"), FullFile.find("</KelSkinRes>") - FullFile.find("<Config>"));
    // Expected values after loading each file. 27 and 2 are the default title height and frame
    // width, so they mark a value that was rejected or absent. Hue 720 becoming 180 and saturation
    // -250 becoming -100 show those two are clamped, not rejected.
    struct Case {
        const char* name;
        std::string bytes;
        TKelSkinStyle style;
        int titleHeight, framWidth, hue, sat;
    } cases[] = {
        {"not xml", "this is not xml at all", ssColor, 27, 2, 0, 0},
        {"truncated", FullFile.substr(0, FullFile.size() / 2), ssColor, 27, 2, 0, 0},
        {"empty", "", ssColor, 27, 2, 0, 0},
        {"text in a number",
         "<KelSkinRes><Config><Custom><Form><Style>1</Style><TitleHeight>tall</TitleHeight>"
         "<FramWidth>3x</FramWidth><HSB_H>12</HSB_H></Form></Custom></Config></KelSkinRes>",
         ssPicture, 27, 2, 12, 0},
        {"style 7 and an overflowing number",
         "<a><Config><Custom><Form><Style>7</Style><TitleHeight>99999999999</TitleHeight>"
         "<FramWidth>-3</FramWidth></Form></Custom></Config></a>",
         ssColor, 27, 2, 0, 0},
        {"hue 720", "<KelSkinRes><Config><Custom><Form><HSB_H>720</HSB_H><HSB_S>-250</HSB_S></Form></Custom></Config></KelSkinRes>",
         ssColor, 27, 2, 180, -100},
        {"missing elements", "<KelSkinRes><Config><Custom><Form><TitleHeight>30</TitleHeight></Form></Custom></Config></KelSkinRes>",
         ssColor, 30, 2, 0, 0},
        {"missing Form", "<KelSkinRes><Config><Custom/></Config></KelSkinRes>", ssColor, 27, 2, 0, 0},
        {"other root", "<X>" + ConfigElement + "</X>", ssPicture, 31, 4, -45, 20},
        // Values count only where the layout puts them.
        {"nested deeper", "<X><Y>" + ConfigElement + "</Y></X>", ssColor, 27, 2, 0, 0},
        {"a value in another element",
         "<KelSkinRes><Config><Custom><Form><Other><TitleHeight>40</TitleHeight></Other><HSB_S>9</HSB_S></Form>"
         "</Custom></Config></KelSkinRes>",
         ssColor, 27, 2, 0, 9},
    };
    // The HSB values are globals that persist between constructions, so they are zeroed to see
    // what each file alone sets.
    for (Case& c : cases) {
        HSB_H = HSB_S = HSB_B = 0;
        Write(Config(), c.bytes);
        std::unique_ptr<TKelSkinRes> res;
        // Construction loads the file, so no broken file may make it throw.
        ASSERT_NO_THROW(res = std::make_unique<TKelSkinRes>(nullptr)) << c.name;
        const TKelFormSkinRes& f = *res->Form();
        EXPECT_EQ(f.Style(), c.style) << c.name;
        EXPECT_EQ(f.TitleHeight(), c.titleHeight) << c.name;
        EXPECT_EQ(f.FramWidth(), c.framWidth) << c.name;
        EXPECT_EQ(HSB_H, c.hue) << c.name;
        EXPECT_EQ(HSB_S, c.sat) << c.name;
        // Only the other-root case carries the full file's Color of 65280; every other case keeps
        // the default 15920353.
        EXPECT_EQ(f.Color(), std::string(c.name) == "other root" ? 65280 : 15920353) << c.name;
        // A load that stops partway must not leave the settings locked.
        EXPECT_FALSE(f.Locked()) << c.name;
        // Loading never rewrites or repairs a broken file.
        EXPECT_EQ(Read(Config()), c.bytes) << c.name << ": the file is left as it was";
    }
}

// Metrics outside what a skin can use keep the current value (the file's first
// GradientHeight of 10000000 used to size a screen-wide strip no machine holds).
TEST_F(SkinResTest, OutOfRangeMetricsKeepTheCurrentValue)
{
    // taken says whether the file's value may replace the current one; get is the member function
    // that reads the value back.
    struct Case {
        const char* element;
        int value;
        bool taken;
        int (TKelFormSkinRes::*get)() const;
    } cases[] = {
        {"GradientHeight", 10000000, false, &TKelFormSkinRes::GradientHeight},
        {"GradientHeight", 2049, false, &TKelFormSkinRes::GradientHeight},
        {"GradientHeight", 2048, true, &TKelFormSkinRes::GradientHeight},
        {"GradientHeight", 0, true, &TKelFormSkinRes::GradientHeight},
        {"GradientHeight", -1, false, &TKelFormSkinRes::GradientHeight},
        {"TitleHeight", 2048, true, &TKelFormSkinRes::TitleHeight},
        {"TitleHeight", 2049, false, &TKelFormSkinRes::TitleHeight},
        {"TitleHeight", -5, false, &TKelFormSkinRes::TitleHeight},
        {"HitTestWidth", 64, true, &TKelFormSkinRes::HitTestWidth},
        {"HitTestWidth", 65, false, &TKelFormSkinRes::HitTestWidth},
        {"FramWidth", 64, true, &TKelFormSkinRes::FramWidth},
        {"FramWidth", 1000000, false, &TKelFormSkinRes::FramWidth},
        {"DefaultSkinOrder", -1, true, &TKelFormSkinRes::DefaultSkinOrder},
        {"DefaultSkinOrder", -2, false, &TKelFormSkinRes::DefaultSkinOrder},
        {"DefaultSkinOrder", 64, true, &TKelFormSkinRes::DefaultSkinOrder},
        {"DefaultSkinOrder", 65, false, &TKelFormSkinRes::DefaultSkinOrder},
    };
    // The bounds tested: GradientHeight accepts 0 to 2048, TitleHeight accepts 2048 but not 2049
    // or -5, HitTestWidth and FramWidth accept 64 but not 65 or 1000000, and DefaultSkinOrder
    // accepts -1 to 64.
    for (const Case& c : cases) {
        const std::string name = std::string(c.element) + " " + std::to_string(c.value);
        // Removed so that construction starts from the defaults, which makes before the default
        // value.
        fs::remove(Config());
        TKelSkinRes res(nullptr);
        const int before = (res.Form()->*c.get)();
        Write(Config(), "<KelSkinRes><Config><Custom><Form><" + std::string(c.element) + ">" +
                            std::to_string(c.value) + "</" + c.element + "><HSB_H>5</HSB_H></Form></Custom></Config></KelSkinRes>");
        HSB_H = 0;
        // Load rereads the file on an existing object. The HSB_H of 5 placed after the rejected
        // element shows that one bad value does not stop the rest from loading.
        res.Load();
        EXPECT_EQ((res.Form()->*c.get)(), c.taken ? c.value : before) << name;
        EXPECT_EQ(HSB_H, 5) << name << ": the rest still loads";
    }
}

// What the user had is not lost to the defaults: a file that could not be used is
// reported once on stderr and moved aside to Config.xml.bad by the next save; one
// that parsed is simply replaced.
TEST_F(SkinResTest, UnusableFilesAreReportedOnceAndMovedAsideBySave)
{
    // Where Save moves an unusable file. Each case first puts an older file there, to see whether
    // it gets replaced.
    const fs::path bad = Dir / "Skin" / "Config.xml.bad";
    struct Case {
        const char* name;
        std::function<void()> make;
        bool movedAside;
    } cases[] = {
        {"not xml", [&] { Write(Config(), "this is not xml"); }, true},
        {"truncated", [&] { Write(Config(), FullFile.substr(0, 40)); }, true},
        {"a folder", [&] { fs::create_directories(Config() / "inner"); }, true},
        {"a pipe", [&] { fs::create_directories(Dir / "Skin"); ASSERT_EQ(::mkfifo(Config().c_str(), 0600), 0); }, true},
        {"parsed, with nothing usable", [&] { Write(Config(), "<a><b/></a>"); }, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(Dir / "Skin");
        Write(bad, "an older bad file");
        c.make();
        // symlink_status records the kind of the path itself, without following a link; the same
        // kind must later appear at the .bad path.
        const auto kind = fs::symlink_status(Config()).type();
        // Only a regular file has contents to compare after the move; a folder or a pipe is
        // compared by kind only.
        const std::string before = kind == fs::file_type::regular ? Read(Config()) : "";
        testing::internal::CaptureStderr();
        TKelSkinRes res(nullptr);
        res.Load();
        const std::string err = testing::internal::GetCapturedStderr();
        // The report names the path in quotes. It is searched for again after the first hit, to
        // prove it was written only once.
        const std::string report = "Cannot read the skin settings \"" + Config().string() + "\"";
        const size_t first = err.find(report);
        EXPECT_EQ(first != std::string::npos, c.movedAside) << c.name << ": " << err;
        if (first != std::string::npos) {
            EXPECT_EQ(err.find(report, first + 1), std::string::npos) << c.name << ": reported once";
        }
        // Load must not move, delete or replace the unusable file; moving it aside is left to
        // Save.
        EXPECT_EQ(fs::symlink_status(Config()).type(), kind) << c.name << ": loading touches nothing";

        res.Save();
        EXPECT_TRUE(fs::is_regular_file(Config())) << c.name;
        // The new file holds the defaults, with title height 27, because nothing usable was
        // loaded.
        EXPECT_EQ(Read(Config()).find("<TitleHeight>27</TitleHeight>") != std::string::npos, true) << c.name;
        if (c.movedAside) {
            EXPECT_EQ(fs::symlink_status(bad).type(), kind) << c.name;
            if (kind == fs::file_type::regular) {
                EXPECT_EQ(Read(bad), before) << c.name;
            }
        } else {
            // A file that parsed is simply overwritten, so the older .bad file must be left alone.
            EXPECT_EQ(Read(bad), "an older bad file") << c.name;
        }
    }
    fs::remove_all(Dir / "Skin");
}

// Files that would cost gigabytes or never end are refused before they are read, in
// a child capped at 1 GB of address space: Load raises nothing, keeps every value,
// and takes at most 100 MB and 3 s.
TEST_F(SkinResTest, HugeAndEndlessFilesAreRefusedBeforeTheyAreRead)
{
    if (!testkit::BoundedRunSupported())
        GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
    // The cost of an empty child under the same 1 GB cap, subtracted below so that the 100 MB
    // limit applies only to what Load adds.
    const testkit::TRunCost idle = testkit::RunBounded([] { return int64_t(0); }, int64_t(1) << 30);
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"2.5 GB sparse", [&] { Write(Config(), FullFile); fs::resize_file(Config(), int64_t(5) << 29); }},
        {"1 MB and a byte", [&] { Write(Config(), FullFile); fs::resize_file(Config(), (int64_t(1) << 20) + 1); }},
        {"a link to /dev/zero", [&] { fs::create_directories(Dir / "Skin"); fs::create_symlink("/dev/zero", Config()); }},
    };
    // 5 << 29 bytes is 2.5 GB, made sparse by resize_file so it takes no disk space; 1 MB plus one
    // byte is refused as well; /dev/zero never ends, so reading it in full could never finish.
    for (const Case& c : cases) {
        fs::remove_all(Dir / "Skin");
        c.make();
        const auto start = std::chrono::steady_clock::now();
        // Load runs in a child process so that a file that exhausts memory can only kill the
        // child. Its result is the title height, which must still be the default 27.
        const testkit::TRunCost cost = testkit::RunBounded(
            [] {
                TKelSkinRes res(nullptr);
                res.Load();
                return int64_t(res.Form()->TitleHeight());
            },
            int64_t(1) << 30);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Exited with code 0 means the child neither crashed nor was stopped for going over its
        // cap.
        ASSERT_TRUE(cost.Exited && cost.ExitCode == 0) << c.name << ": " << cost.Describe();
        EXPECT_EQ(cost.Result, 27) << c.name << ": the defaults stay";
        EXPECT_LE(cost.PeakRssBytes - idle.PeakRssBytes, int64_t(100) << 20) << c.name << ": " << cost.Describe();
        EXPECT_LE(seconds, 3.0) << c.name;
        std::printf("%-22s %s, %.2f s\n", c.name, cost.Describe().c_str(), seconds);
    }
    fs::remove_all(Dir / "Skin");
}

TEST_F(SkinResTest, SaveFailureRaisesAndKeepsTheOldFile)
{
    // The settings file's place became a folder after the load: the rename over it
    // fails. (A folder there at the load is moved aside by the save instead.)
    TKelSkinRes res(nullptr);
    // The folder appears only after construction, so the save finds it when it tries to replace
    // the file. The save must raise and leave the folder in place.
    fs::create_directories(Config() / "inner");
    EXPECT_THROW(res.Save(), rtl::Exception);
    EXPECT_TRUE(fs::is_directory(Config() / "inner"));
    fs::remove_all(Dir / "Skin");

    // "Skin" is a file: its folder cannot be made.
    Write(Dir / "Skin", "keep");
    // A plain file named Skin blocks creating the folder; the save raises EFCreateError and leaves
    // that file's contents untouched.
    EXPECT_THROW(res.Save(), rtl::EFCreateError);
    EXPECT_EQ(Read(Dir / "Skin"), "keep");
    fs::remove(Dir / "Skin");

    // An existing file is replaced whole.
    Write(Config(), std::string(5000, ' ') + FullFile);
    // The old file has 5000 leading spaces before the full settings. After the save none of its
    // values come back, so it was replaced whole rather than partly written over.
    res.Save();
    // Set to 99 so that a reload which did not read HSB_H would show it; the saved value is 0.
    HSB_H = 99;
    TKelSkinRes back(nullptr);
    EXPECT_EQ(HSB_H, 0);
    EXPECT_EQ(back.Form()->TitleHeight(), 27);
}

TEST_F(SkinResTest, ApplyTellsTheFormsLastRegisteredFirst)
{
    TKelSkinRes res(nullptr);
    Registry.N = 4;
    res.Apply();
    // Four forms are told in reverse order of registration, from index 3 down to 0.
    EXPECT_EQ(Registry.Sent, (std::vector<int>{3, 2, 1, 0}));

    // Entries that go away while the broadcast runs are skipped by the registry; the
    // count is read once.
    Registry.Sent.clear();
    // Shrinking the count mid-broadcast does not shorten the loop, because the count read before
    // the loop still covers all four indexes. Skipping entries that have vanished is left to the
    // registry.
    Registry.OnSend = [&](int) { Registry.N = 1; };
    res.Apply();
    EXPECT_EQ(Registry.Sent, (std::vector<int>{3, 2, 1, 0}));
    Registry.OnSend = nullptr;

    // Freed by a form's handling: the loop stops.
    Registry.Sent.clear();
    Registry.N = 3;
    // Constructed with three forms registered and no file, which broadcasts once; hence the second
    // clear.
    auto* doomed = new TKelSkinRes(nullptr);
    Registry.Sent.clear(); // construction without a file broadcasts once
    // The first form told frees the settings. Apply must notice this and stop, so only index 2 is
    // recorded.
    Registry.OnSend = [&](int) {
        delete doomed;
        doomed = nullptr;
    };
    doomed->Apply();
    EXPECT_EQ(Registry.Sent, (std::vector<int>{2}));
}

// A form's handling of the broadcast frees the settings component: whichever road
// started the broadcast (a setter, the end of a batch, the defaults, an Assign) touches
// nothing of it afterwards and does not call its OnChanged (AddressSanitizer catches
// a read of the freed object).
TEST_F(SkinResTest, SettingsFreedByTheBroadcastAreNotTouchedAgain)
{
    struct TCase {
        const char* Road;
        std::function<void(TKelSkinRes&)> Run;
    };
    // Every road by which a change reaches the broadcast; each one must stop after the first form
    // has freed the settings.
    const TCase cases[] = {
        {"setter", [](TKelSkinRes& r) { r.Form()->SetColor(12345); }},
        {"EndUpdate",
         [](TKelSkinRes& r) {
             r.Form()->BeginUpdate();
             r.Form()->SetTitleHeight(40);
             r.Form()->EndUpdate();
         }},
        {"ApplyDefault", [](TKelSkinRes& r) { r.ApplyDefault(); }},
        {"Assign",
         [](TKelSkinRes& r) {
             TKelFormSkinRes other(nullptr);
             other.SetColor(777);
             r.Form()->Assign(&other);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Road);
        Registry.N = 2;
        Registry.OnSend = nullptr;
        // Two forms are registered, so a broadcast that did not stop would tell index 1 and then
        // index 0.
        auto* doomed = new TKelSkinRes(nullptr);
        // Color is set to 1 first, so the setter's 12345 and the Assign's 777 are both real
        // changes that broadcast.
        doomed->Form()->SetColor(1);
        int told = 0;
        doomed->Form()->OnChanged = [&](vcl::TObject*) { ++told; };
        Registry.Sent.clear();
        Registry.OnSend = [&](int) {
            delete doomed;
            doomed = nullptr;
        };
        c.Run(*doomed);
        EXPECT_EQ(doomed, nullptr);
        // On every road, OnChanged is never reached once the settings have been freed.
        EXPECT_EQ(told, 0);
        EXPECT_EQ(Registry.Sent, (std::vector<int>{1}));
        Registry.OnSend = nullptr;
        // Deleting null does nothing; this frees the object only if a road never reached the
        // broadcast.
        delete doomed;
    }
}

TEST_F(SkinResTest, ChangesBroadcastOncePerChangeOrBatch)
{
    TKelSkinRes res(nullptr);
    TKelFormSkinRes& f = *res.Form();
    Registry.N = 1;
    int changed = 0;
    f.OnChanged = [&](vcl::TObject*) { ++changed; };

    // Setting the current colour is no change, and a frame width of -3 is not taken, so neither
    // one broadcasts.
    f.SetColor(f.Color()); // no change: nobody is told
    f.SetFramWidth(-3);
    EXPECT_TRUE(Registry.Sent.empty());
    f.SetColor(1);
    EXPECT_EQ(Registry.Sent.size(), 1u);

    Registry.Sent.clear();
    // Three changes between BeginUpdate and EndUpdate produce one broadcast, sent at EndUpdate.
    f.BeginUpdate();
    f.SetColor(2);
    f.SetTitleHeight(30);
    f.SetStyle(ssPicture);
    f.EndUpdate();
    EXPECT_EQ(Registry.Sent.size(), 1u);

    Registry.Sent.clear();
    // EndUpdate broadcasts even when nothing changed inside the batch.
    f.BeginUpdate();
    f.EndUpdate();
    EXPECT_EQ(Registry.Sent.size(), 1u) << "an empty batch still broadcasts once";

    Registry.Sent.clear();
    f.Lock();
    f.SetColor(3);
    f.UnLock();
    EXPECT_TRUE(Registry.Sent.empty()) << "locked changes and UnLock tell nobody";
    EXPECT_EQ(changed, 3);

    Registry.Sent.clear();
    // A changed HSB_H, picture and title height, which ApplyDefault must reset together in one
    // broadcast.
    HSB_H = 50;
    f.SetCustomPicture(u"x.jpg");
    f.SetTitleHeight(40);
    Registry.Sent.clear();
    res.ApplyDefault();
    EXPECT_EQ(Registry.Sent.size(), 1u);
    EXPECT_EQ(HSB_H, 0);
    EXPECT_EQ(f.Color(), 15920353);
    EXPECT_EQ(f.TitleHeight(), 27);
    EXPECT_TRUE(f.CustomPicture().empty());
    EXPECT_EQ(f.Style(), ssColor);
}

TEST_F(SkinResTest, LoadedReadsOrWritesTheFileByUseSkinFile)
{
    Write(Config(), FullFile);
    TKelSkinRes res(nullptr);
    res.Form()->Lock();
    res.Form()->SetTitleHeight(50);
    res.Form()->UnLock();
    // With UseSkinFile on, Loaded reads the file, so the file's 31 replaces the 50 set under lock.
    res.Loaded();
    EXPECT_EQ(res.Form()->TitleHeight(), 31) << "the file wins";
    res.Form()->Lock();
    res.Form()->SetTitleHeight(50);
    res.Form()->UnLock();
    // With UseSkinFile off, Loaded writes the current values to the file instead of reading it.
    res.SetUseSkinFile(false);
    res.Loaded();
    EXPECT_NE(Read(Config()).find("<TitleHeight>50<"), std::string::npos) << "the stored values are written";
}

TEST(SkinResSettingInt, ParsesOnlyDecimalIntegers)
{
    struct Case {
        const char16_t* text;
        bool ok;
        int value;
    } cases[] = {{u"0", true, 0},        {u"-12", true, -12},         {u" 42\n", true, 42},
                 {u"2147483647", true, 2147483647}, {u"-2147483648", true, -2147483647 - 1},
                 {u"2147483648", false, 0}, {u"", false, 0},          {u"-", false, 0},
                 {u"+5", false, 0},      {u"1e3", false, 0},          {u"0x10", false, 0},
                 {u"1 2", false, 0},     {u"99999999999999999999", false, 0}};
    // Surrounding whitespace and a leading minus sign are accepted. A plus sign, an exponent, a
    // hex prefix, an inner space or a value outside the 32-bit range makes parsing fail.
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(TryParseSettingInt(c.text, v), c.ok) << rtl::StringToUtf8(c.text);
        // v is checked only on success; its value after a failed parse is not part of the rule.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << rtl::StringToUtf8(c.text);
        }
    }
}

TEST(SkinResUnit, DefaultSettingsLiveBetweenInitializationAndFinalization)
{
    EXPECT_EQ(DefaultFormSkinRes, nullptr);
    // Initialization creates the shared default settings; a second call keeps the same object
    // instead of creating another.
    InitializeKelSkinRes();
    ASSERT_NE(DefaultFormSkinRes, nullptr);
    TKelFormSkinRes* first = DefaultFormSkinRes;
    InitializeKelSkinRes();
    EXPECT_EQ(DefaultFormSkinRes, first);
    int changed = 0;
    DefaultFormSkinRes->OnChanged = [&](vcl::TObject*) { ++changed; };
    DefaultFormSkinRes->SetColor(7);
    EXPECT_EQ(changed, 1);
    // Finalization frees the shared settings and sets the pointer back to null.
    FinalizeKelSkinRes();
    EXPECT_EQ(DefaultFormSkinRes, nullptr);
}

} // namespace
