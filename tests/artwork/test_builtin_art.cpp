// The built-in picture list: identifiers, order, sizes and draw modes per program,
// pixels that a control can use, frame layouts the controls cut, determinism.
#include "tools/artwork/BuiltinArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

using namespace kelart;
using gr32::TBitmap32;
using gr32::TColor32;

namespace {

struct Expected {
    const char* ResID;
    int W, H;
    bool Blend;
};

// The full list of the friend-list program, in resource order.
const Expected kZumList[] = {
    {"KelSkinCheckBox", 68, 17, true}, {"KelSkinButton", 340, 27, true}, {"KelSkinRadiobtn", 68, 17, true},
    {"KelSkinDropdownMenu", 60, 32, true}, {"KelSkinFlatBtn", 66, 22, true},
    {"KelSkinMsgIcon_Error", 40, 40, true}, {"KelSkinMsgIcon_Warn", 40, 40, true}, {"KelSkinMsgIcon_Info", 40, 40, true},
    {"KelSkinMsgIcon_OK", 40, 40, true}, {"KelSkinMsgIcon_Question", 40, 40, true},
    {"KelSkinBorderHot", 20, 26, true}, {"KelSkinBorderNormal", 20, 26, true},
    {"KelSkinBtn_close", 117, 19, true}, {"KelSkinBtn_max", 84, 19, true}, {"KelSkinBtn_mini", 84, 19, true},
    {"KelSkinBtn_restore", 84, 19, true}, {"KelSkinTips_close", 54, 18, true},
    {"KelSkinSlider_dragBackground", 12, 21, true}, {"KelSkinPreview_bkg", 60, 134, true},
    {"KelSkinSlider_Aio_light_bkg", 60, 134, true},
    {"KelSkinPasswordchar", 6, 6, true}, {"KelSkinKeyboard", 20, 20, true},
    {"KelSkinDrop_arrow_hot", 23, 24, true}, {"KelSkinDrop_arrow_normal", 23, 24, true},
    {"KelSkinExpand_1", 17, 17, true}, {"KelSkinExpand_2", 17, 17, true},
    {"KelSkinCancel_18_Normal", 18, 18, true}, {"KelSkinCancel_18_Hot", 18, 18, true},
    {"KelSkinMenu_bk", 157, 38, true}, {"KelSkinMenu_hilight", 22, 22, true}, {"KelSkinMenu_sub_arrow", 21, 11, true},
    {"KelSkinMenu_icon_check", 60, 20, true}, {"KelSkinMenu_icon_radio", 60, 20, true},
    {"KelSkinTabDown", 10, 35, false}, {"KelSkinTabHover", 10, 35, true},
    {"KelSkinTab_button_normal", 10, 25, true}, {"KelSkinTab_button_hot", 10, 25, true}, {"KelSkinTab_button_down", 10, 25, true},
    {"KelSkinBar_base", 102, 13, true}, {"KelSkinBar_cur", 102, 13, true},
    {"KelSkinScrollbar_bar_down", 10, 42, true}, {"KelSkinScrollbar_bar_highlight", 10, 42, true},
    {"KelSkinScrollbar_bar_normal", 10, 42, true}, {"KelSkinScrollbar_bkg", 10, 62, true},
    {"KelSkinScrollbar_arrowdown_normal", 10, 9, true}, {"KelSkinScrollbar_arrowup_normal", 10, 9, true},
    {"KelSkinScrollbar_horz_bkg", 34, 10, true}, {"KelSkinScrollbar_horzbar_down", 34, 10, true},
    {"KelSkinScrollbar_horzbar_highlight", 34, 10, true}, {"KelSkinScrollbar_horzbar_normal", 34, 10, true},
    {"KelSkinScrollbar_arrowleft_normal", 9, 10, true}, {"KelSkinScrollbar_arrowright_normal", 9, 10, true},
    {"KelSkinScrollbar_arrowdown_down", 10, 9, true}, {"KelSkinScrollbar_arrowdown_highlight", 10, 9, true},
    {"KelSkinScrollbar_arrowleft_down", 9, 10, true}, {"KelSkinScrollbar_arrowleft_highlight", 9, 10, true},
    {"KelSkinScrollbar_arrowright_down", 9, 10, true}, {"KelSkinScrollbar_arrowright_highlight", 9, 10, true},
    {"KelSkinScrollbar_arrowup_down", 10, 9, true}, {"KelSkinScrollbar_arrowup_highlight", 10, 9, true},
    {"KelSkinDrag_flag", 8, 8, true}, {"KelSkinSwitch_on", 102, 17, true}, {"KelSkinSwitch_off", 102, 17, true},
    {"KelSkinMini_close_btn", 24, 12, true}, {"KelSkinColor_tabs", 360, 40, true},
    {"KelSkinBrower_back", 120, 29, true}, {"KelSkinBrower_front", 120, 29, true},
    {"KelSkinBrower_up", 29, 120, true}, {"KelSkinBrower_down", 29, 120, true},
    {"KelSkinSearch_icon", 16, 14, true}, {"KelSkinCalendar_18_N", 25, 16, true}, {"KelSkinCalendar_18_H", 25, 16, true},
    {"KelSkinSpin_normal_up", 23, 12, true}, {"KelSkinSpin_highlight_up", 23, 12, true},
    {"KelSkinSpin_pushed_up", 23, 12, true}, {"KelSkinSpin_normal_down", 23, 12, true},
    {"KelSkinSpin_highlight_down", 23, 12, true}, {"KelSkinSpin_pushed_down", 23, 12, true},
    {"KelSkinSpin_highlight_down111", 68, 17, true}, {"KelSkinToolbtn", 87, 29, true},
    {"userheadtemp", 40, 40, false}, {"userheadtemp", 40, 40, false}, {"userheadtemp", 40, 40, false},
    {"userheadtemp", 40, 40, false}, {"userheadtemp", 40, 40, false}, {"userheadtemp", 40, 40, false},
    {"userheadtemp", 40, 40, false}, {"userheadtemp", 40, 40, false}, {"userheadtemp", 40, 40, false},
    {"userheadtemp", 40, 40, false}, {"userheadtemp", 40, 40, false}, {"userheadtemp", 40, 40, false},
    {"userheadtemp", 40, 40, false},
};

std::vector<Expected> ExpectedFor(TEdition e)
{
    std::vector<Expected> list;
    for (const Expected& x : kZumList) {
        const std::string id = x.ResID;
        if (e != TEdition::ZumList && (id == "KelSkinSpin_highlight_down111" || id == "userheadtemp")) continue;
        if (e == TEdition::KelSearchDemo && id == "KelSkinToolbtn") continue;
        list.push_back(x);
    }
    return list;
}

// The ZumList pictures, painted once for the whole file.
const std::vector<TArtItem>& Zum()
{
    static const std::vector<TArtItem> items = BuiltinPictures(TEdition::ZumList);
    return items;
}

const TBitmap32& Picture(const std::string& id)
{
    for (const TArtItem& i : Zum())
        if (i.ResID == id) return i.Picture;
    throw std::runtime_error("no picture " + id);
}

// Frame i of a strip as its users cut it.
TBitmap32 Frame(const TBitmap32& strip, int count, int i, bool stacked = false)
{
    const int w = stacked ? strip.Width() : strip.Width() / count;
    const int h = stacked ? strip.Height() / count : strip.Height();
    TBitmap32 f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f.SetPixel(x, y, strip.Pixel(stacked ? x : i * w + x, stacked ? i * h + y : y));
    return f;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bits(), a.Bits() + size_t(a.Width()) * size_t(a.Height()), b.Bits());
}

// Darkest luminance among clearly visible pixels (the ink of a glyph).
int DarkestInk(const TBitmap32& b)
{
    int darkest = 255;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor32 p = b.Pixel(x, y);
            if (gr32::AlphaComponent(p) < 200) continue;
            darkest = std::min(darkest, (gr32::RedComponent(p) * 77 + gr32::GreenComponent(p) * 150 + gr32::BlueComponent(p) * 29) >> 8);
        }
    return darkest;
}

} // namespace

TEST(BuiltinArt, EachEditionHasItsListInResourceOrder)
{
    struct Case {
        TEdition Edition;
        size_t Count;
        const char* Last;
    } cases[] = {
        {TEdition::ZumList, 93, "userheadtemp"},
        {TEdition::KelSkinDemo, 79, "KelSkinToolbtn"},
        {TEdition::KelSearchDemo, 78, "KelSkinSpin_pushed_down"},
    };
    for (const Case& c : cases) {
        const std::vector<TArtItem> items = c.Edition == TEdition::ZumList ? Zum() : BuiltinPictures(c.Edition);
        const std::vector<Expected> want = ExpectedFor(c.Edition);
        ASSERT_EQ(items.size(), c.Count);
        ASSERT_EQ(want.size(), c.Count);
        EXPECT_EQ(items.front().ResID, "KelSkinCheckBox");
        EXPECT_EQ(items.back().ResID, c.Last);
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(std::to_string(i) + " " + want[i].ResID);
            EXPECT_EQ(items[i].ResID, want[i].ResID);
            EXPECT_EQ(items[i].Picture.Width(), want[i].W);
            EXPECT_EQ(items[i].Picture.Height(), want[i].H);
            EXPECT_EQ(items[i].Blend, want[i].Blend);
            EXPECT_EQ(items[i].Picture.DrawMode(), want[i].Blend ? gr32::dmBlend : gr32::dmOpaque);
        }
    }
}

TEST(BuiltinArt, ColourTabsAreNineSquareSwatches)
{
    const TBitmap32& tabs = Picture("KelSkinColor_tabs");
    EXPECT_EQ(tabs.Width(), 9 * tabs.Height());
    std::set<TColor32> centres;
    for (int i = 0; i < 9; ++i) centres.insert(Frame(tabs, 9, i).Pixel(20, 24));
    EXPECT_EQ(centres.size(), 9u);
}

TEST(BuiltinArt, BlendedPicturesShowSomethingAndOpaqueOnesAreSolid)
{
    for (const TArtItem& item : Zum()) {
        const TBitmap32& b = item.Picture;
        const TColor32* p = b.Bits();
        const size_t n = size_t(b.Width()) * size_t(b.Height());
        if (item.Blend) {
            EXPECT_TRUE(std::any_of(p, p + n, [](TColor32 c) { return (c >> 24) > 64; })) << item.ResID;
        } else {
            EXPECT_TRUE(std::all_of(p, p + n, [](TColor32 c) { return (c >> 24) == 255; })) << item.ResID;
        }
    }
}

TEST(BuiltinArt, StripsHaveTheLayoutTheirControlsCut)
{
    struct Case {
        const char* ResID;
        int Count;
        bool Stacked;
    } cases[] = {
        {"KelSkinButton", 5, false},          {"KelSkinFlatBtn", 3, false},         {"KelSkinDropdownMenu", 4, false},
        {"KelSkinBtn_close", 3, false},       {"KelSkinBtn_max", 3, false},         {"KelSkinBtn_mini", 3, false},
        {"KelSkinBtn_restore", 3, false},     {"KelSkinMenu_sub_arrow", 3, false},  {"KelSkinMenu_icon_check", 3, false},
        {"KelSkinMenu_icon_radio", 3, false}, {"KelSkinMini_close_btn", 2, false},  {"KelSkinBrower_back", 4, false},
        {"KelSkinBrower_front", 4, false},    {"KelSkinBrower_up", 4, true},        {"KelSkinBrower_down", 4, true},
    };
    for (const Case& c : cases) {
        const TStripLayout layout = BuiltinLayout(c.ResID);
        EXPECT_EQ(layout.Count, c.Count) << c.ResID;
        EXPECT_EQ(layout.Stacked, c.Stacked) << c.ResID;
    }
    // Caption buttons sit edge to edge: 39 + 28 + 28 pixels.
    EXPECT_EQ(Picture("KelSkinBtn_close").Width() / 3, 39);
    EXPECT_EQ(Picture("KelSkinBtn_mini").Width() / 3, 28);
    EXPECT_EQ(BuiltinLayout("no such picture").Count, 1);
}

TEST(BuiltinArt, EveryFrameOfAStripLooksDifferent)
{
    for (const TArtItem& item : Zum()) {
        const TStripLayout layout = BuiltinLayout(item.ResID);
        if (layout.Count < 2) continue;
        std::vector<TBitmap32> frames;
        for (int i = 0; i < layout.Count; ++i) frames.push_back(Frame(item.Picture, layout.Count, i, layout.Stacked));
        for (int i = 0; i < layout.Count; ++i)
            for (int j = i + 1; j < layout.Count; ++j)
                EXPECT_FALSE(SamePixels(frames[size_t(i)], frames[size_t(j)])) << item.ResID << " frames " << i << " and " << j;
    }
}

TEST(BuiltinArt, CaptionAndButtonFramesAreNeverEmpty)
{
    for (const char* id : {"KelSkinBtn_close", "KelSkinBtn_max", "KelSkinBtn_mini", "KelSkinBtn_restore", "KelSkinButton"}) {
        const TStripLayout layout = BuiltinLayout(id);
        for (int i = 0; i < layout.Count; ++i) {
            const TBitmap32 f = Frame(Picture(id), layout.Count, i);
            EXPECT_GE(gr32::AlphaComponent(f.Pixel(f.Width() / 2, f.Height() / 2)), 160) << id << " frame " << i;
        }
    }
}

// The toolbar reads the forward strip's frames in reverse (normal 3 ... disabled 0)
// and the down strip's likewise; the normal frame's arrow must be the dark one.
TEST(BuiltinArt, BrowseStripsPutNormalAndDisabledWhereTheToolbarLooks)
{
    struct Case {
        const char* ResID;
        bool Stacked;
        int Normal, Disabled;
    } cases[] = {
        {"KelSkinBrower_back", false, 0, 3},
        {"KelSkinBrower_front", false, 3, 0},
        {"KelSkinBrower_up", true, 0, 3},
        {"KelSkinBrower_down", true, 3, 0},
    };
    for (const Case& c : cases) {
        const TBitmap32& s = Picture(c.ResID);
        EXPECT_LT(DarkestInk(Frame(s, 4, c.Normal, c.Stacked)) + 40, DarkestInk(Frame(s, 4, c.Disabled, c.Stacked))) << c.ResID;
    }
}

// The drawing helpers stretch these pictures by thirds: the middle third must be the
// same all along the stretched direction, or the stretch smears corners into edges.
TEST(BuiltinArt, NinePartPicturesHaveUniformMiddleThirds)
{
    struct Case {
        const char* ResID;
        int Count;
        bool Horizontal, Vertical;
    } cases[] = {
        {"KelSkinBorderNormal", 1, true, true},        {"KelSkinBorderHot", 1, true, true},
        {"KelSkinButton", 5, true, false},             {"KelSkinFlatBtn", 3, true, false},
        {"KelSkinToolbtn", 3, true, false},            {"KelSkinMenu_bk", 1, true, true},
        {"KelSkinMenu_hilight", 1, true, false},       {"KelSkinTab_button_normal", 1, true, false},
        {"KelSkinTab_button_hot", 1, true, false},     {"KelSkinTab_button_down", 1, true, false},
        {"KelSkinTabDown", 1, true, false},            {"KelSkinTabHover", 1, true, false},
        {"KelSkinBar_base", 1, true, false},           {"KelSkinBar_cur", 1, true, false},
        {"KelSkinPreview_bkg", 1, true, false},        {"KelSkinSlider_Aio_light_bkg", 1, true, true},
        {"KelSkinScrollbar_bkg", 1, false, true},      {"KelSkinScrollbar_bar_normal", 1, false, true},
        {"KelSkinScrollbar_bar_highlight", 1, false, true}, {"KelSkinScrollbar_bar_down", 1, false, true},
        {"KelSkinScrollbar_horz_bkg", 1, true, false}, {"KelSkinScrollbar_horzbar_normal", 1, true, false},
        {"KelSkinScrollbar_horzbar_highlight", 1, true, false}, {"KelSkinScrollbar_horzbar_down", 1, true, false},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.Count; ++i) {
            const TBitmap32 f = Frame(Picture(c.ResID), c.Count, i);
            const int a = std::max(1, f.Width() / 3), t = std::max(1, f.Height() / 3);
            bool rowsUniform = true, columnsUniform = true;
            for (int y = 0; y < f.Height(); ++y)
                for (int x = a + 1; x < 2 * a; ++x) rowsUniform &= f.Pixel(x, y) == f.Pixel(a, y);
            for (int x = 0; x < f.Width(); ++x)
                for (int y = t + 1; y < 2 * t; ++y) columnsUniform &= f.Pixel(x, y) == f.Pixel(x, t);
            if (c.Horizontal) { EXPECT_TRUE(rowsUniform) << c.ResID << " frame " << i; }
            if (c.Vertical) { EXPECT_TRUE(columnsUniform) << c.ResID << " frame " << i; }
        }
    }
}

TEST(BuiltinArt, DefaultHeadsAreThirteenDifferentFaces)
{
    std::vector<const TBitmap32*> heads;
    for (const TArtItem& i : Zum())
        if (i.ResID == "userheadtemp") heads.push_back(&i.Picture);
    ASSERT_EQ(heads.size(), 13u);
    for (size_t i = 0; i < heads.size(); ++i)
        for (size_t j = i + 1; j < heads.size(); ++j) EXPECT_FALSE(SamePixels(*heads[i], *heads[j])) << i << " " << j;
}

TEST(BuiltinArt, PaintingIsDeterministicAndQuick)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<TArtItem> again = BuiltinPictures(TEdition::ZumList);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(again.size(), Zum().size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_TRUE(SamePixels(again[i].Picture, Zum()[i].Picture)) << again[i].ResID;
    // The other editions paint the same pictures for the items they share.
    const std::vector<TArtItem> search = BuiltinPictures(TEdition::KelSearchDemo);
    for (size_t i = 0; i < search.size(); ++i) {
        const auto same = std::find_if(Zum().begin(), Zum().end(), [&](const TArtItem& z) { return z.ResID == search[i].ResID; });
        ASSERT_NE(same, Zum().end());
        EXPECT_TRUE(SamePixels(same->Picture, search[i].Picture)) << search[i].ResID;
    }
    RecordProperty("paint_seconds", std::to_string(seconds));
    EXPECT_LT(seconds, 10.0); // generous: sanitizer builds are many times slower
}
