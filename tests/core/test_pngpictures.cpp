// Picture strips (frames cut from one picture, the change notification) and the glow
// settings.
#include "core/uKelSkinIntf.h"
#include "core/uKelSkinResDM.h"
#include "core/uKelSkinResManager.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "tests/core/CorePictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kelskin;
using coretest::Picture;

namespace {

// Each test starts from a cleared registry and the KelSkinDemo edition with the resource data
// module up; TearDown finalizes the resource manager, then the data module, then resets the
// edition.
class PngPictures : public testing::Test {
protected:
    void SetUp() override
    {
        win::ClearRegistry();
        // This edition keeps built-in changes in memory (no resource file to rewrite).
        vcl::SelectEdition(vcl::TEdition::KelSkinDemo);
        InitializeKelSkinResDM();
    }
    void TearDown() override
    {
        FinalizeKelSkinResManager();
        FinalizeKelSkinResDM();
        vcl::ResetEdition();
    }
    // The store that KelSkinResManager() returns is where SetImage looks names up, so a picture
    // added here can be selected by its id.
    static void AddPicture(const TKelSkinImage& p, const char16_t* id) { KelSkinResManager()->AddRes(p, id, u""); }
};

// Column x of a 340-wide strip says which third it came from.
gr32::TColor32 ThirdColour(int x) { return 0xFF000000u | uint32_t(x / 113 + 1) * 0x40u << 16 | (uint32_t(x) & 0xFF); }

} // namespace

// 340 / 3 gives frames 113 wide, so frame i starts at source column i * 113 and column 339 falls
// in no frame.
TEST_F(PngPictures, DefaultStripCutsThreeFramesAndLeavesTheRemainderOut)
{
    AddPicture(Picture(340, 27, [](int x, int) { return ThirdColour(x); }), u"Strip340");
    TPngPictures s;
    // Before any SetImage there is nothing to cut, so even index 0 gives no frame.
    EXPECT_EQ(s.GetImage(0), nullptr); // no Image yet
    s.SetImage(u"Strip340");
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s.GetSingleWidth(), 113);
    EXPECT_EQ(s.GetSingleHeight(), 27);
    EXPECT_EQ(s.SourceSize(), (rtl::TSize{340, 27}));
    for (int i = 0; i < 3; ++i) {
        auto f = s.GetImage(i);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_EQ(f->Width(), 113);
        EXPECT_EQ(f->Height(), 27);
        EXPECT_EQ(f->Pixel(0, 0), ThirdColour(i * 113)) << i;
        // Frame 2's last column is source x 226 + 112 = 338; column 339 is the dropped remainder.
        EXPECT_EQ(f->Pixel(112, 26), ThirdColour(i * 113 + 112)) << i;
    }
    // Indexes outside 0 .. Count - 1 give no frame, on both sides.
    EXPECT_EQ(s.GetImage(3), nullptr);
    EXPECT_EQ(s.GetImage(-1), nullptr);
    // The state getters follow the indexes.
    s.SetHot(2);
    // SetHot(2) makes the hot getter return frame 2, whose column 0 is source x 226.
    EXPECT_EQ(s.GetHotImage()->Pixel(0, 0), ThirdColour(226));
}

TEST_F(PngPictures, StackedFramesAndDegenerateCounts)
{
    AddPicture(Picture(20, 31, [](int, int y) { return 0xFF000000u | uint32_t(y); }), u"Stack");
    TPngPictures s;
    // With no picture, the frame sizes and the source size are all zero.
    EXPECT_EQ(s.GetSingleWidth(), 0);
    EXPECT_EQ(s.GetSingleHeight(), 0);
    EXPECT_EQ(s.SourceSize(), (rtl::TSize{0, 0}));
    s.SetImage(u"Stack");
    // Multi-line mode cuts the 31 rows into three frames of 31 / 3 = 10 rows each, the full width
    // each; frame 2 starts at row 20, which the pixel's low byte records.
    s.SetMultiLineMode(true);
    EXPECT_EQ(s.GetSingleWidth(), 20);
    EXPECT_EQ(s.GetSingleHeight(), 10);
    auto f = s.GetImage(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Width(), 20);
    EXPECT_EQ(f->Height(), 10);
    EXPECT_EQ(f->Pixel(5, 0), 0xFF000000u | 20u);
    // A count of zero or below gives zero frame sizes and no frame, rather than a division by it.
    for (int count : {0, -2}) {
        s.SetCount(count);
        EXPECT_EQ(s.GetSingleWidth(), 0) << count;
        EXPECT_EQ(s.GetSingleHeight(), 0) << count;
        EXPECT_EQ(s.GetImage(0), nullptr) << count;
    }
}

TEST_F(PngPictures, EightPassCutOfAHalfTransparentPixelApproachesItsAlpha)
{
    // With the default count of 3 the frames are 2 wide, so source x 2 is frame 1's column 0 and x
    // 3 its column 1.
    auto strip = Picture(6, 2, [](int x, int) { return x == 2 ? 0x80FF0000u : 0xFF00FF00u; });
    strip.SetDrawMode(gr32::dmBlend);
    AddPicture(strip, u"HalfStrip");
    TPngPictures s;
    s.SetImage(u"HalfStrip");
    auto f = s.GetImage(1);
    ASSERT_NE(f, nullptr);
    // The strip's draw mode is carried over to each frame cut from it.
    EXPECT_EQ(f->DrawMode(), gr32::dmBlend);
    EXPECT_EQ(f->Pixel(1, 0), 0xFF00FF00u); // opaque pixels exact
    // Eight blends onto the transparent start leave (1 - 128/255)^8 of it, about 0.4%:
    // colour and alpha come out as the strip's own (one pass would give alpha 64, red 128).
    const gr32::TColor32 c = f->Pixel(0, 0);
    EXPECT_NEAR(int(c >> 24), 0x80, 1);
    EXPECT_NEAR(int(c >> 16 & 0xFF), 0xFF, 2);
    EXPECT_NEAR(int(c >> 8 & 0xFF), 0, 2);
}

TEST_F(PngPictures, ANameThatFindsNothingLeavesNoStripAndAnEqualNameDoesNotResolveAgain)
{
    TPngPictures s;
    int fired = 0;
    s.SetPicturesChanged([&](vcl::TObject* sender) {
        EXPECT_EQ(sender, &s);
        ++fired;
    });
    s.SetImage(u"NoSuchPicture");
    // Assigning the handler fired once, so the failed lookup accounts for the second notification.
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(s.SourceImage(), nullptr);
    // Added later: the same name is not looked up again.
    AddPicture(Picture(3, 3, [](int, int) { return 0xFF0000FFu; }), u"NoSuchPicture");
    // The name equals the stored one, so nothing is looked up and nothing fires, though the
    // picture now exists.
    s.SetImage(u"NoSuchPicture");
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(s.SourceImage(), nullptr);
    s.SetImage(u"Other");
    // Going through another name makes the next SetImage a real change, and the lookup now finds
    // the picture.
    s.SetImage(u"NoSuchPicture");
    EXPECT_NE(s.SourceImage(), nullptr);
}

TEST_F(PngPictures, TheStripKeepsItsPictureWhenTheStoreDeletesIt)
{
    AddPicture(Picture(9, 3, [](int, int) { return 0xFF123456u; }), u"Doomed");
    TPngPictures s;
    s.SetImage(u"Doomed");
    // Frames are still cut from the picture resolved at SetImage after the store has deleted that
    // entry.
    KelSkinResManager()->Delete(u"Doomed");
    auto f = s.GetImage(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Pixel(0, 0), 0xFF123456u);
}

// Each setter runs once unlocked and once locked: Hot fires even for the value it already holds,
// while Pressed, MultiLineMode and an Image equal to the default empty one fire nothing.
TEST(PngPicturesNotify, WhichSettersFireAndLockHoldsBack)
{
    struct Case {
        const char* Name;
        std::function<void(TPngPictures&)> Set;
        int Fires;
    };
    const Case cases[] = {
        {"Active", [](TPngPictures& s) { s.SetActive(false); }, 1},
        {"Count", [](TPngPictures& s) { s.SetCount(3); }, 1},
        {"Normal", [](TPngPictures& s) { s.SetNormal(0); }, 1},
        {"Hot same value", [](TPngPictures& s) { s.SetHot(s.Hot()); }, 1},
        {"Disable", [](TPngPictures& s) { s.SetDisable(1); }, 1},
        {"Pressed", [](TPngPictures& s) { s.SetPressed(0); }, 0},
        {"MultiLineMode", [](TPngPictures& s) { s.SetMultiLineMode(true); }, 0},
        {"Image empty again", [](TPngPictures& s) { s.SetImage(u""); }, 0},
    };
    for (const auto& c : cases) {
        for (bool locked : {false, true}) {
            TPngPictures s;
            int fired = 0;
            // Locking before the handler is assigned holds back even the notification that
            // assigning it sends.
            if (locked) s.Lock();
            s.SetPicturesChanged([&](vcl::TObject*) { ++fired; });
            EXPECT_EQ(fired, locked ? 0 : 1) << c.Name << " (assigning the handler)";
            fired = 0;
            c.Set(s);
            EXPECT_EQ(fired, locked ? 0 : c.Fires) << c.Name << (locked ? " locked" : "");
            s.UnLock();
            // UnLock does not replay the notifications held back while locked, so the count stays
            // as it was.
            EXPECT_EQ(fired, locked ? 0 : c.Fires) << c.Name << " UnLock fires nothing";
        }
    }
}

TEST(KelLightClass, DefaultsAndAssign)
{
    TKelLightClass a, b;
    EXPECT_TRUE(a.Active());
    // A fresh light is active with colour $FFFFFE.
    EXPECT_EQ(a.Color(), 0xFFFFFE);
    b.SetActive(false);
    b.SetColor(0x123456);
    a.Assign(&b);
    EXPECT_FALSE(a.Active());
    EXPECT_EQ(a.Color(), 0x123456);
    TPngPictures strip;
    EXPECT_THROW(a.Assign(&strip), rtl::EConvertError);
    // A failed Assign leaves the target's colour as it was.
    EXPECT_EQ(a.Color(), 0x123456);
}

// The change notification fires once per real change of Active, Color or BlurRadius;
// Assign copies Active and Color only, so the target keeps its own strength.
TEST(KelLightClass, ChangedFiresOnRealChangesAndAssignKeepsTheBlurRadius)
{
    TKelLightClass a;
    // The blur radius starts at 1, so the "BlurRadius same" step below sets an unchanged value.
    EXPECT_EQ(a.BlurRadius(), 1);
    int fired = 0;
    vcl::TObject* sender = nullptr;
    a.OnChanged = [&](vcl::TObject* s) {
        ++fired;
        sender = s;
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"Active same", [&] { a.SetActive(true); }},     {"Active", [&] { a.SetActive(false); }},
        {"Color same", [&] { a.SetColor(0xFFFFFE); }},   {"Color", [&] { a.SetColor(0x00FF00); }},
        {"BlurRadius same", [&] { a.SetBlurRadius(1); }}, {"BlurRadius", [&] { a.SetBlurRadius(4); }},
    };
    int expected = 0;
    for (const auto& [name, step] : steps) {
        step();
        // Steps named "... same" set the value already held and must not notify.
        if (!std::string(name).ends_with("same")) ++expected;
        EXPECT_EQ(fired, expected) << name;
    }
    EXPECT_EQ(sender, &a);

    TKelLightClass b;
    b.SetBlurRadius(9);
    fired = 0;
    a.Assign(&b); // Active false -> true, Color $00FF00 -> $FFFFFE: two changes
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(a.Active());
    EXPECT_EQ(a.Color(), 0xFFFFFE);
    // b's radius 9 is not copied; a keeps the 4 set by the last step.
    EXPECT_EQ(a.BlurRadius(), 4);
}

// Only the KelSkinDemo edition turns the radius into passes; the others blend once.
TEST(KelLightClass, GlowPassesPerEdition)
{
    struct Case {
        vcl::TEdition Edition;
        int Radius;
        int Passes;
    };
    // In KelSkinDemo, radius 1 gives 2 passes and 3 gives 6, zero and negative radii give none,
    // and 1 << 30 gives 1 << 30; ZumList and KelSearchDemo give one pass whatever the radius.
    const Case cases[] = {
        {vcl::TEdition::KelSkinDemo, 1, 2},       {vcl::TEdition::KelSkinDemo, 3, 6},
        {vcl::TEdition::KelSkinDemo, 0, 0},       {vcl::TEdition::KelSkinDemo, -2, 0},
        {vcl::TEdition::KelSkinDemo, 1 << 30, 1 << 30}, {vcl::TEdition::ZumList, 0, 1},
        {vcl::TEdition::ZumList, 5, 1},           {vcl::TEdition::KelSearchDemo, 3, 1},
    };
    for (const Case& c : cases) {
        vcl::SelectEdition(c.Edition);
        TKelLightClass l;
        l.SetBlurRadius(c.Radius);
        EXPECT_EQ(l.GlowPasses(), c.Passes) << rtl::StringToUtf8(vcl::EditionName(c.Edition)) << " radius " << c.Radius;
        // Each case resets the edition, so the next case's SelectEdition starts from the default.
        vcl::ResetEdition();
    }
}

// KelSkinDemo copies a strip through its setters in a fixed order (each notifying);
// the other editions keep the conversion error.
TEST_F(PngPictures, AssignCopiesThroughTheSettersInTheKelSkinDemoEdition)
{
    const TKelSkinImage strip = Picture(90, 20, [](int, int) { return gr32::TColor32(0xFF112233); });
    AddPicture(strip, u"Strip");
    TPngPictures src;
    src.SetActive(true);
    src.SetImage(u"Strip");
    src.SetCount(2);
    src.SetNormal(1);
    src.SetHot(0);
    src.SetPressed(1);
    src.SetDisable(1);
    src.SetMultiLineMode(true);

    TPngPictures dst;
    std::vector<std::string> seen;
    dst.SetPicturesChanged([&](vcl::TObject*) {
        // Each notification records Active, whether Image is empty ("-") or set ("S"), Count,
        // Normal, Hot and Disable, as the target holds them at that moment; the first entry shows
        // the defaults Active 1, Count 3, Normal 0, Hot 1, Disable 0.
        seen.push_back(std::to_string(dst.Active()) + (dst.Image().empty() ? "-" : "S") + std::to_string(dst.Count()) +
                       std::to_string(dst.Normal()) + std::to_string(dst.Hot()) + std::to_string(dst.Disable()));
    });
    // Drops the entry recorded when the handler was assigned.
    seen.clear();
    dst.Assign(&src);
    // Active, Image, Count, Normal, Hot, Disable notify (Pressed and MultiLineMode
    // store only), each seeing the fields set before it.
    const std::vector<std::string> order{"1-3010", "1S3010", "1S2010", "1S2110", "1S2100", "1S2101"};
    EXPECT_EQ(seen, order);
    EXPECT_EQ(dst.Pressed(), 1);
    EXPECT_TRUE(dst.MultiLineMode());
    EXPECT_EQ(dst.SourceSize(), (rtl::TSize{90, 20}));
    // Two stacked frames of the 20 rows give 20 / 2 = 10.
    EXPECT_EQ(dst.GetSingleHeight(), 10);

    vcl::ResetEdition();
    vcl::SelectEdition(vcl::TEdition::ZumList);
    TPngPictures other;
    EXPECT_THROW(other.Assign(&src), rtl::EConvertError);
    EXPECT_TRUE(other.Image().empty());
    vcl::ResetEdition();
    // Puts back the fixture's edition before TearDown resets it.
    vcl::SelectEdition(vcl::TEdition::KelSkinDemo);
}
