// The skinned popup menus: hooking the owner's items (also those made later), the
// measuring, one item's content from its strips, the menu windows made layered by the
// hook and the draw handler, the picture the window receives, the per-window cache and
// the unit's system settings. Menus open on the headless desktop; probes run on thread
// timers inside the menu loop, and every input is scripted.
#include "core/uGR32_PNG.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinMenu.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/gr32/Blend.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinSystem.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

#include <filesystem>
#include <map>
#include <optional>

using namespace kelskin;
using namespace vcl;
using namespace win;
namespace fs = std::filesystem;

namespace {

// Holds the callables waiting on thread timers, keyed by the timer id that SetTimer returns, so
// that ProbeProc can find the one to run when its timer fires.
std::map<UINT_PTR, std::function<void()>>& Probes()
{
    static std::map<UINT_PTR, std::function<void()>> probes;
    return probes;
}

// Thread timers repeat, so the timer is killed first and each probe runs at most once. The
// callable is moved out and its entry erased before it runs, so it lives on while running even if
// it schedules further probes into the same map.
void ProbeProc(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    auto fn = std::move(Probes()[id]);
    Probes().erase(id);
    if (fn) fn();
}

// Equal only when both sizes match and every 32-bit pixel, alpha included, is the same.
bool SamePixels(const gr32::TBitmap32& a, const gr32::TBitmap32& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    return std::equal(a.Bits(), a.Bits() + size_t(a.Width()) * a.Height(), b.Bits());
}

// The three frames of each state strip get distinct colours, so a pixel read from a drawn item
// shows which frame was taken: index 0 normal, 1 selected, 2 disabled, as the content cases
// expect.
constexpr uint32_t CheckRgb[3] = {0xFF0000, 0x00FF00, 0x0000FF};
constexpr uint32_t RadioRgb[3] = {0xFFFF00, 0x00FFFF, 0xFF00FF};
constexpr uint32_t ArrowRgb[3] = {0x800000, 0x008000, 0x000080};
// The highlight strip has a single frame of this colour.
constexpr uint32_t HilightRgb = 0x404040;

// Each test starts with the ZumList edition. Probes scheduled with ProbeAt run on thread timers,
// so they fire inside a menu's own modal loop while Popup blocks.
class SkinMenuTest : public testkit::TLibraryTest {
protected:
    SkinMenuTest() : TLibraryTest(vcl::TEdition::ZumList) {}

    void SetUp() override
    {
        // Each test gets its own directory under the temp dir, named after the test and emptied
        // first, so pictures left over from an earlier run are not read.
        TLibraryTest::SetUp();
        Dir = fs::path(testing::TempDir()) /
              ("kelskin_menu_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        // Pending probes are dropped before the library stops, so none can fire later with
        // captures of this test's finished locals.
        Probes().clear();
        TLibraryTest::TearDown();
        // The error_code form keeps a failed removal from throwing during teardown.
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    // Starts the library again with another edition.
    void Restart(vcl::TEdition edition)
    {
        // The order matters: the edition is chosen while the library is down, and the units are
        // registered again before it starts with that edition.
        vcl::ShutDown();
        vcl::SelectEdition(edition);
        RegisterUnits();
        vcl::StartUp();
    }
    // Runs fn `ms` from now on a thread timer (inside a menu loop too).
    void ProbeAt(UINT ms, std::function<void()> fn)
    {
        // With no window the call makes a new timer and returns its id, which becomes the key for
        // fn.
        const UINT_PTR id = SetTimer(nullptr, 0, ms, ProbeProc);
        Probes()[id] = std::move(fn);
    }
    // Opens m at (100, 100), runs probe once it is open, then closes it with a press
    // outside.
    void WhileOpen(TPopupMenu* m, const std::function<void()>& probe)
    {
        // The probe fires at 5 ms, while Popup is still blocking in the menu loop. The scripted
        // click at 20 ms, far from the menu at (700, 500), closes it, and Popup returns only after
        // that, so probed shows whether the probe ran while the menu was open.
        bool probed = false;
        ProbeAt(5, [&] {
            probe();
            probed = true;
        });
        Input().At(20).Click(700, 500);
        m->Popup(100, 100);
        EXPECT_TRUE(probed);
    }
    // A sizeable, skinned form at (50, 50), shown and given 100 ms of message processing so it is
    // on screen before a menu opens from it.
    TForm* ShownForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBorderStyle(bsSizeable);
        f->SetBounds(50, 50, 400, 300);
        new TKelSkinForm(f);
        f->Show();
        RunFor(100);
        return f;
    }
    // An owner-drawn popup of f with items of these captions, owned by f.
    TPopupMenu* Menu(TForm* f, std::initializer_list<const char16_t*> captions)
    {
        // The items are owned by f as well as added to the menu, so a TKelSkinMenu placed on f
        // hooks them.
        auto* m = new TPopupMenu(f);
        m->SetOwnerDraw(true);
        for (const char16_t* c : captions) m->Items()->Add(Item(f, c));
        return m;
    }
    static TMenuItem* Item(TComponent* owner, const char16_t* caption)
    {
        auto* item = new TMenuItem(owner);
        item->SetCaption(caption);
        return item;
    }
    // Sends a measure request for item as the toolkit would, with the height preset to the system
    // menu height and the item in itemData. The return value is the height after the handler ran.
    static int MeasuredHeight(TMenu* m, TMenuItem* item)
    {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_MENU;
        mis.itemHeight = UINT(GetSystemMetrics(SM_CYMENU));
        mis.itemData = reinterpret_cast<ULONG_PTR>(item);
        EXPECT_TRUE(m->MeasureItemMessage(mis));
        return int(mis.itemHeight);
    }
    // A strip of opaque frames of w x h, frame i filled with colours[i] ($RRGGBB), as
    // a picture file; its path names it.
    rtl::String Strip(const char* name, int w, int h, std::vector<uint32_t> colours)
    {
        // Frames sit side by side, so frame i covers x from i*w to i*w+w. Each one is filled fully
        // opaque with its colour.
        gr32::TBitmap32 p(w * int(colours.size()), h);
        for (int i = 0; i < int(colours.size()); ++i) p.FillRect(i * w, 0, i * w + w, h, 0xFF000000u | colours[i]);
        TBitmap bmp;
        // The strip is saved as a 24-bit bitmap, so the file holds no alpha channel.
        bmp.Assign(p, pf24bit);
        const fs::path file = Dir / (std::string(name) + ".bmp");
        bmp.SaveToFile(rtl::Utf8ToString(file.string()));
        return rtl::Utf8ToString(file.string());
    }
    // A skin of solid strips and the test font, for exact pixels.
    void SolidSkin(TKelSkinMenu* s)
    {
        // Check and radio frames are 20 x 20, the arrow 7 x 11 and the highlight 22 x 22, so the
        // placement tests can compute exact pixels from these sizes.
        s->SetMenu_Check(Strip("check", 20, 20, {CheckRgb[0], CheckRgb[1], CheckRgb[2]}));
        s->SetMenu_Radio(Strip("radio", 20, 20, {RadioRgb[0], RadioRgb[1], RadioRgb[2]}));
        s->SetMenu_SubArrow(Strip("arrow", 7, 11, {ArrowRgb[0], ArrowRgb[1], ArrowRgb[2]}));
        s->SetMenu_hilight(Strip("hilight", 22, 22, {HilightRgb}));
        s->Font()->SetName(u"KelTestFont");
        s->Font()->SetColor(0x000000);
        s->HotFont()->SetName(u"KelTestFont");
    }

    fs::path Dir;
};

} // namespace

// ---- Hooking -----------------------------------------------------------------------------

TEST_F(SkinMenuTest, HooksTheOwnersItemsAlsoThoseMadeLaterAndGivesThemBackWhenFreed)
{
    // early exists before the skin is made, own has its own draw handler, and foreign belongs to
    // another form. The cases below cover items created before and after the skin.
    auto* f = CreateForm<TForm>(Application);
    TMenuItem* early = Item(f, u"Early");
    TMenuItem* own = Item(f, u"Own");
    int ownDraws = 0;
    own->OnAdvancedDrawItem = [&](TObject*, TCanvas*, rtl::TRect, TOwnerDrawState) { ++ownDraws; };
    auto* other = CreateForm<TForm>(Application);
    TMenuItem* foreign = Item(other, u"Foreign");

    auto* skin = new TKelSkinMenu(f);
    // Creating the skin on f hooks the items f already owns, giving each both a draw and a measure
    // handler.
    EXPECT_TRUE(early->OnAdvancedDrawItem && early->OnMeasureItem);
    // Announced once whole, and inserted whole: both hooked. Another form's item is not.
    auto* later = CreateComponent<TMenuItem>(f);
    // An item made with no owner and then inserted into f is hooked on insertion as well.
    auto* moved = new TMenuItem(nullptr);
    f->InsertComponent(moved);
    auto* foreignLater = CreateComponent<TMenuItem>(other);
    EXPECT_TRUE(later->OnAdvancedDrawItem && later->OnMeasureItem);
    EXPECT_TRUE(moved->OnAdvancedDrawItem);
    EXPECT_FALSE(foreign->OnAdvancedDrawItem || foreignLater->OnAdvancedDrawItem);
    // An item with its own handler keeps it and is not listed.
    const std::vector<TMenuItem*> listed = {early, later, moved};
    EXPECT_EQ(skin->MenuItemList(), listed);
    // Calling own's handler runs the test's lambda, so its handler was left in place.
    own->OnAdvancedDrawItem(own, nullptr, {}, {});
    EXPECT_EQ(ownDraws, 1);

    // A freed item leaves the list (a plain delete included), so nothing dangles.
    delete later;
    // later was freed with a plain delete and moved through Free; both leave the list.
    moved->Free();
    EXPECT_EQ(skin->MenuItemList(), std::vector<TMenuItem*>{early});

    // Freeing the skin takes its handlers off the items it hooked, while own keeps its own
    // handler.
    skin->Free();
    EXPECT_FALSE(early->OnAdvancedDrawItem || early->OnMeasureItem);
    ASSERT_TRUE(own->OnAdvancedDrawItem);
}

TEST_F(SkinMenuTest, AnItemThatLeavesTheOwnerWholeFallsBackAndOutlivesTheSkin)
{
    // Moved to another form, or taken out of any owner: the item lives on, so it gets the
    // toolkit's drawing back and keeps no link to the skin, whichever of the two dies first.
    struct TCase {
        const char* Name;
        bool ToOther;     // else out of any owner
        bool SkinDiesFirst;
    };
    // Each case moves the first item out of f, either into another form or out of any owner, then
    // frees the skin and the item in the chosen order.
    const TCase cases[] = {
        {"moved, skin freed first", true, true},
        {"moved, item freed first", true, false},
        {"taken out, skin freed first", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* f = CreateForm<TForm>(Application);
        auto* other = CreateForm<TForm>(Application);
        TPopupMenu* m = Menu(f, {u"Open", u"Save"});
        auto* skin = new TKelSkinMenu(f);
        TMenuItem* item = m->Items()->Items(0);
        ASSERT_TRUE(item->OnMeasureItem);
        // The height measured while skinned, to compare with the height after unhooking.
        const int skinned = MeasuredHeight(m, item);

        if (c.ToOther) other->InsertComponent(item);
        else f->RemoveComponent(item);
        // Leaving f unhooks the item at once, and only the second item stays listed.
        EXPECT_FALSE(item->OnAdvancedDrawItem || item->OnMeasureItem);
        EXPECT_EQ(skin->MenuItemList(), std::vector<TMenuItem*>{m->Items()->Items(1)});
        // A different height shows the item is measured by the toolkit again, not by the skin.
        EXPECT_NE(MeasuredHeight(m, item), skinned);

        if (c.SkinDiesFirst) {
            skin->Free();
            EXPECT_NE(MeasuredHeight(m, item), skinned); // reads nothing of the freed skin
            item->Free();                                  // tells nothing to the freed skin
        } else {
            // With the item freed first, the list shrinks to the remaining item, which is now at
            // index 0.
            item->Free();
            EXPECT_EQ(skin->MenuItemList(), std::vector<TMenuItem*>{m->Items()->Items(0)});
            skin->Free();
        }
        // Both forms are freed in each pass, so the next case starts with fresh forms.
        other->Free();
        f->Free();
    }
}

// ---- Measuring ---------------------------------------------------------------------------

TEST_F(SkinMenuTest, MeasuresItemsFromTheHighlightPictureAndTheBorderOffset)
{
    struct TCase {
        std::vector<const char16_t*> Captions;
        std::vector<int> Heights;
    };
    // The expected heights show the rule: the first and last items measure 3 more than an inner
    // item (28 against 25), and a lone item, both first and last, 6 more (31). A separator
    // measures 3.
    const TCase cases[] = {
        {{u"Open", u"Save", u"Exit"}, {28, 25, 28}},
        {{u"Open"}, {31}},
        {{u"Open", u"-", u"Save", u"Exit"}, {28, 3, 25, 28}},
    };
    for (const auto& c : cases) {
        auto* f = CreateForm<TForm>(Application);
        auto* m = new TPopupMenu(f);
        m->SetOwnerDraw(true);
        for (const char16_t* caption : c.Captions) m->Items()->Add(Item(f, caption));
        new TKelSkinMenu(f);
        for (size_t i = 0; i < c.Captions.size(); ++i) {
            // The flag is set before each measure and must be cleared by it, since measuring comes
            // before a new menu is shown.
            MenuLayerDrawn = true;
            EXPECT_EQ(MeasuredHeight(m, m->Items()->Items(int(i))), c.Heights[i]) << "item " << i;
            EXPECT_FALSE(MenuLayerDrawn); // a new menu is about to be shown
        }
        f->Free();
    }
}

// The measured width is the width of the caption plus the shortcut text, in the screen's menu font
// at size 9, plus 45. The probe bitmap uses that font to compute the expected text width.
TEST_F(SkinMenuTest, WidthIsTheTextWithItsShortcutAtSizeNinePlus45)
{
    auto* f = CreateForm<TForm>(Application);
    TPopupMenu* m = Menu(f, {u"Open", u"Save"});
    m->Items()->Items(1)->SetShortCut(ShortCut('S', ssCtrl));
    new TKelSkinMenu(f);
    gr32::TBitmap32 probe;
    probe.Font()->Assign(vcl::Screen->MenuFont());
    probe.Font()->SetSize(9);
    for (int i = 0; i < 2; ++i) {
        TMenuItem* item = m->Items()->Items(i);
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_MENU;
        mis.itemData = reinterpret_cast<ULONG_PTR>(item);
        ASSERT_TRUE(m->MeasureItemMessage(mis));
        // Only the second item has a shortcut. Its text is appended to the caption with no space,
        // e.g. "Save" plus "Ctrl+S".
        const rtl::String text = item->Caption() + (i == 1 ? u"Ctrl+S" : u"");
        EXPECT_EQ(int(mis.itemWidth), probe.TextWidth(text) + 45) << "item " << i;
    }
}

// ---- One item's content ------------------------------------------------------------------

// R is {0, 0, 150, 25}: glyph column 0..31, text area 32..138, check mark at (8, 3),
// arrow at (133, 7), highlight inset to {4, 1, 146, 24}.
TEST_F(SkinMenuTest, ItemContentTakesFramesByStateAndPlacesThemByTheRules)
{
    auto* f = CreateForm<TForm>(Application);
    auto* skin = new TKelSkinMenu(f);
    SolidSkin(skin);
    TPopupMenu* m = Menu(f, {u"Item"});
    TMenuItem* item = m->Items()->Items(0);
    TMenuItem* sub = Item(f, u"Sub");
    struct TCase {
        const char* Name;
        bool Checked, Radio, Enabled, Selected, HasSub;
        // (18, 13) is the middle of a 20 x 20 mark placed at (8, 3), which covers 8..27 by 3..22.
        // (136, 12) is the middle of the 7 x 11 arrow at (133, 7).
        std::optional<uint32_t> Mark, Arrow; // colour at (18, 13) and (136, 12); none: untouched
        bool Highlight;
    };
    // The cases show the frame rule: disabled takes frame 2 even when selected, and then no
    // highlight is drawn. Selected takes frame 1, otherwise frame 0. An item with a submenu shows
    // its arrow and no mark, even when checked.
    const TCase cases[] = {
        {"checked", true, false, true, false, false, CheckRgb[0], {}, false},
        {"checked selected", true, false, true, true, false, CheckRgb[1], {}, true},
        {"checked selected disabled", true, false, false, true, false, CheckRgb[2], {}, false},
        {"radio", true, true, true, false, false, RadioRgb[0], {}, false},
        {"radio selected", true, true, true, true, false, RadioRgb[1], {}, true},
        {"radio disabled", true, true, false, false, false, RadioRgb[2], {}, false},
        {"submenu", false, false, true, false, true, {}, ArrowRgb[0], false},
        {"submenu selected (no mark)", true, false, true, true, true, {}, ArrowRgb[1], true},
        {"submenu disabled", false, false, false, false, true, {}, ArrowRgb[2], false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        item->SetRadioItem(c.Radio);
        item->SetChecked(c.Checked);
        item->SetEnabled(c.Enabled);
        // The same sub item is added or removed as the case needs, so item's child count is 0 or
        // 1.
        if (c.HasSub && item->Count() == 0) item->Add(sub);
        if (!c.HasSub && item->Count() > 0) item->Remove(sub);
        // A fresh destination starts all zero, so a zero pixel means nothing was drawn there.
        gr32::TBitmap32 dst(150, 25);
        TOwnerDrawState state;
        if (c.Selected) state.Include(odSelected);
        skin->DrawItemContent(item, dst, state, {0, 0, 150, 25});
        // With no mark expected, the pixel is the highlight colour when the item is highlighted,
        // and untouched otherwise.
        if (c.Mark) EXPECT_PIXEL(dst, 18, 13, *c.Mark, 0);
        else EXPECT_EQ(dst.Pixel(18, 13), c.Highlight ? 0xFF000000u | HilightRgb : 0u);
        if (c.Arrow) EXPECT_PIXEL(dst, 136, 12, *c.Arrow, 0);
        else EXPECT_EQ(dst.Pixel(136, 12), c.Highlight ? 0xFF000000u | HilightRgb : 0u);
        // The highlight: inside {4, 1, 146, 24}, never outside it.
        EXPECT_EQ(dst.Pixel(4, 1), c.Highlight ? 0xFF000000u | HilightRgb : 0u);
        // These three pixels lie just left of, just above and just right of the highlight inset,
        // so they must stay zero.
        EXPECT_EQ(dst.Pixel(3, 1), 0u);
        EXPECT_EQ(dst.Pixel(4, 0), 0u);
        EXPECT_EQ(dst.Pixel(146, 12), 0u);
    }
    // After the last case sub is still attached to item, so it is freed only when it has no
    // parent.
    if (!sub->Parent()) sub->Free();
}

TEST_F(SkinMenuTest, AGlyphIsCentredInItsColumnAndTakesThePlaceOfTheCheckMark)
{
    auto* f = CreateForm<TForm>(Application);
    auto* skin = new TKelSkinMenu(f);
    SolidSkin(skin);
    TPopupMenu* m = Menu(f, {u"Item"});
    auto* images = new TImageList(f, 16, 16);
    gr32::TBitmap32 glyph(16, 16);
    glyph.Clear(0xFF00C000);
    // One 16 x 16 opaque green image, so only ImageIndex 0 is a valid index.
    images->Add(glyph);
    m->SetImages(images);
    TMenuItem* item = m->Items()->Items(0);
    item->SetChecked(true);
    struct TCase {
        int ImageIndex;
        bool Glyph, Mark;
    };
    // The glyph at ((31 - 16) / 2, (25 - 16) / 2) = (7, 4); the check mark at (8, 3).
    const TCase cases[] = {{0, true, false}, {-1, false, true}, {1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ImageIndex);
        item->SetImageIndex(c.ImageIndex);
        gr32::TBitmap32 dst(150, 25);
        skin->DrawItemContent(item, dst, {}, {0, 0, 150, 25});
        if (c.Glyph) {
            // The glyph's corners at (7, 4) and (22, 19) are painted, and the pixels just beyond
            // them at (6, 4) and (23, 19) are not.
            EXPECT_PIXEL(dst, 7, 4, 0x00C000, 0);
            EXPECT_PIXEL(dst, 22, 19, 0x00C000, 0);
            EXPECT_EQ(dst.Pixel(6, 4), 0u);
            EXPECT_EQ(dst.Pixel(23, 19), 0u);
        } else {
            EXPECT_FALSE(testkit::PixelIs(dst, 22, 19, 0x00C000, 0));
        }
        // (27, 13) is on the check frame's right column, which any drawn mark would cover.
        if (c.Mark) EXPECT_PIXEL(dst, 18, 13, CheckRgb[0], 0);
        else EXPECT_FALSE(testkit::PixelIs(dst, 27, 13, CheckRgb[0], 0));
    }
}

TEST_F(SkinMenuTest, TextSeparatorAndShortcutTakeTheirColoursAndPlaces)
{
    auto* f = CreateForm<TForm>(Application);
    auto* skin = new TKelSkinMenu(f);
    SolidSkin(skin);
    TPopupMenu* m = Menu(f, {u"Save", u"-"});
    TMenuItem* save = m->Items()->Items(0);
    save->SetShortCut(ShortCut('S', ssCtrl));
    // The test font: 6-pixel advance, a box of 5 x 9 in an 11-pixel cell, centred at row 7.
    struct TCase {
        const char* Name;
        bool Enabled, Selected;
        uint32_t Rgb;
    };
    // Disabled text takes a fixed colour, and selected text takes the hot font's colour.
    const TCase cases[] = {
        {"normal", true, false, 0x000000},
        {"selected: hot font", true, true, 0xFFFFFF},
        {"disabled", false, false, 0xBAC5CE}, // $CEC5BA as a TColor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        save->SetEnabled(c.Enabled);
        gr32::TBitmap32 dst(150, 25);
        skin->DrawItemContent(save, dst, c.Selected ? TOwnerDrawState(odSelected) : TOwnerDrawState(), {0, 0, 150, 25});
        // The text area starts at x = 32, so the first glyph's box covers x = 33.
        EXPECT_PIXEL(dst, 33, 11, c.Rgb, 0); // "S" at the text area's left
        // "Ctrl+S" (36 pixels) right-aligned 4 pixels inside the text area's right edge.
        EXPECT_PIXEL(dst, 132, 11, c.Rgb, 0);
        // 138 - 4 - 36 = 98 is where the shortcut's first glyph starts, and its last box ends at
        // 132, as the bounds checks just below confirm.
        EXPECT_PIXEL(dst, 98, 11, c.Rgb, 0);
        // When selected the highlight fills the gaps, so the empty pixels just outside the
        // shortcut are checked only without it.
        if (!c.Selected) {
            EXPECT_EQ(dst.Pixel(97, 11), 0u);
            EXPECT_EQ(dst.Pixel(133, 11), 0u);
        }
    }
    // Bold for the default item: wider strokes (in a real face).
    skin->Font()->SetName(u"DejaVu Sans");
    // The test font is replaced with a real face here, because it is the stroke width, not the
    // placement, that shows bold.
    gr32::TBitmap32 plain(150, 25), bold(150, 25);
    save->SetEnabled(true);
    skin->DrawItemContent(save, plain, {}, {0, 0, 150, 25});
    save->SetDefault(true);
    skin->DrawItemContent(save, bold, {}, {0, 0, 150, 25});
    // Setting the item as default must change the drawn pixels.
    EXPECT_FALSE(SamePixels(plain, bold));

    // The separator: one line in LineColor one pixel below the top, across the text area.
    skin->SetLineColor(0x123456);
    gr32::TBitmap32 line(150, 25);
    // The separator gets a 3-pixel-high rectangle, the height a separator measures.
    skin->DrawItemContent(m->Items()->Items(1), line, {}, {0, 0, 150, 3});
    // A TColor stores $BBGGRR, so LineColor 0x123456 is drawn as the pixel colour 0x563412.
    EXPECT_PIXEL(line, 32, 1, 0x563412, 0);
    EXPECT_PIXEL(line, 137, 1, 0x563412, 0);
    // The line runs from x = 32 to 137 only on row 1, the text area's span. The rows above and
    // below it stay empty.
    EXPECT_EQ(line.Pixel(31, 1), 0u);
    EXPECT_EQ(line.Pixel(138, 1), 0u);
    EXPECT_EQ(line.Pixel(40, 0), 0u);
    EXPECT_EQ(line.Pixel(40, 2), 0u);
}

TEST_F(SkinMenuTest, MissingPicturesAreSkippedNotTouched)
{
    auto* f = CreateForm<TForm>(Application);
    TPopupMenu* m = Menu(f, {u"A", u"B"});
    auto* skin = new TKelSkinMenu(f);
    // Every picture setter gets a name that resolves to nothing.
    for (auto set : {&TKelSkinMenu::SetMenu_Check, &TKelSkinMenu::SetMenu_Radio, &TKelSkinMenu::SetMenu_SubArrow,
                     &TKelSkinMenu::SetMenu_hilight, &TKelSkinMenu::SetMenu_bk})
        (skin->*set)(u"NoSuchPicture");
    skin->Font()->SetName(u"KelTestFont");
    TMenuItem* a = m->Items()->Items(0);
    a->SetChecked(true);
    gr32::TBitmap32 dst(150, 25);
    // Even checked and selected, the item draws no mark and no highlight.
    skin->DrawItemContent(a, dst, odSelected, {0, 0, 150, 25});
    EXPECT_EQ(dst.Pixel(18, 13), 0u); // no check mark
    EXPECT_EQ(dst.Pixel(10, 2), 0u);  // no highlight
    m->Items()->Items(1)->Add(Item(f, u"Sub"));
    skin->DrawItemContent(m->Items()->Items(1), dst, {}, {0, 0, 150, 25});
    EXPECT_EQ(dst.Pixel(136, 12), 0u); // no arrow
    // Measuring keeps the toolkit's height; a window without Menu_bk starts transparent.
    const int toolkitHeight = [&] {
        // A second, unskinned form's menu gives the toolkit's own height for the same captions.
        TPopupMenu* plain = Menu(CreateForm<TForm>(Application), {u"A", u"B"});
        return MeasuredHeight(plain, plain->Items()->Items(0));
    }();
    // The first item measures the toolkit height plus the 3 added to a first item.
    EXPECT_EQ(MeasuredHeight(m, a), toolkitHeight + 3);
}

// ---- The menu window ---------------------------------------------------------------------

TEST_F(SkinMenuTest, OpensAsALayeredWindowThatGetsThePictureUnchanged)
{
    TForm* f = ShownForm();
    TPopupMenu* m = Menu(f, {u"Open", u"Save", u"Exit"});
    auto* skin = new TKelSkinMenu(f);
    int clicks = 0;
    m->Items()->Items(2)->OnClick = [&](TObject*) { ++clicks; };
    // Items at client y 0..28, 28..53, 53..81; the client area starts 3 pixels in.
    const int x = 130, y1 = 103 + 14, y2 = 103 + 40, y3 = 103 + 66;
    // Three probes check the open window in turn: its state right after opening, after the first
    // hover and after the second. checks counts how many ran.
    HWND wnd = nullptr;
    int checks = 0;
    ProbeAt(5, [&] {
        wnd = skin->MenuWindowHandle();
        ASSERT_TRUE(IsWindow(wnd));
        EXPECT_TRUE(GetWindowLong(wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
        EXPECT_FALSE(GetClassLong(wnd, GCL_STYLE) & CS_DROPSHADOW);
        // Opening draws each of the three items once, and each drawing updates the layer once.
        EXPECT_EQ(LayeredUpdateCount(wnd), 3u);
        RECT client;
        GetClientRect(wnd, &client);
        // The client height is 81, the three item heights 28 + 25 + 28.
        EXPECT_EQ(client.Height(), 81);
        const gr32::TBitmap32* surface = LayeredSurface(wnd);
        gr32::TBitmap32* picture = skin->MenuWnds().GetHBITMAP(wnd);
        ASSERT_TRUE(surface && picture);
        // The layer receives exactly the picture kept for this window in MenuWnds.
        EXPECT_TRUE(SamePixels(*surface, *picture));
        const int W = surface->Width(), H = surface->Height();
        // The outer 3 rows and columns on every side have alpha 0, so the border region is fully
        // transparent.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < W; ++k) {
                EXPECT_EQ(surface->Pixel(k, i) >> 24, 0u);
                EXPECT_EQ(surface->Pixel(k, H - 1 - i) >> 24, 0u);
            }
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < H; ++k) {
                EXPECT_EQ(surface->Pixel(i, k) >> 24, 0u);
                EXPECT_EQ(surface->Pixel(W - 1 - i, k) >> 24, 0u);
            }
        // Inside, away from text and marks: the stretched background.
        const gr32::TBitmap32* bg = skin->MenuWnds().GetBgPng(wnd);
        ASSERT_TRUE(bg);
        // At (W - 6, 40) the layer pixel equals the background picture's pixel and is not
        // transparent.
        EXPECT_EQ(surface->Pixel(W - 6, 40), bg->Pixel(W - 6, 40));
        EXPECT_NE(surface->Pixel(W - 6, 40) >> 24, 0u);
        ++checks;
    });
    ProbeAt(30, [&] {
        EXPECT_EQ(LayeredUpdateCount(wnd), 4u); // item 1 selected
        ++checks;
    });
    ProbeAt(60, [&] {
        EXPECT_EQ(LayeredUpdateCount(wnd), 6u); // item 1 restored, item 2 selected
        const gr32::TBitmap32* surface = LayeredSurface(wnd);
        ASSERT_TRUE(surface);
        EXPECT_TRUE(SamePixels(*surface, *skin->MenuWnds().GetHBITMAP(wnd)));
        ++checks;
    });
    // The hovers at 20 and 50 ms come before the probes at 30 and 60 ms. The click at 80 ms lands
    // on the third item, runs its OnClick and closes the menu.
    Input().At(20).MoveTo(x, y1).At(50).MoveTo(x, y2).At(80).Click(x, y3);
    m->Popup(100, 100);
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(MenuLayerDrawn);

    // The closed window's record goes at the next drawing of any skinned item.
    EXPECT_EQ(skin->MenuWnds().Count(), 1);
    // The second opening shows a new window handle. Its drawing removes the closed window's
    // record, so the count stays at 1.
    WhileOpen(m, [&] {
        EXPECT_NE(skin->MenuWindowHandle(), wnd);
        EXPECT_EQ(skin->MenuWnds().Count(), 1);
    });
}

TEST_F(SkinMenuTest, ASubmenuOpensLayeredBesideItsItemAndRunsItsCommand)
{
    TForm* f = ShownForm();
    TPopupMenu* m = Menu(f, {u"Open", u"Recent", u"Exit"});
    TMenuItem* recent = m->Items()->Items(1);
    recent->Add(Item(f, u"a.txt"));
    recent->Add(Item(f, u"b.txt"));
    auto* skin = new TKelSkinMenu(f);
    int clicked = 0;
    recent->Items(1)->OnClick = [&](TObject*) { ++clicked; };
    HWND main = nullptr;
    // The probe at 5 ms records the main menu window before the submenu opens.
    ProbeAt(5, [&] { main = skin->MenuWindowHandle(); });
    // The hover at 20 ms over the second item, 103 + 40 lies in client y 28..53, opens its
    // submenu, which is the active menu window by 40 ms.
    ProbeAt(40, [&] {
        HWND sub = skin->MenuWindowHandle();
        ASSERT_NE(sub, main);
        EXPECT_TRUE(GetWindowLong(sub, GWL_EXSTYLE) & WS_EX_LAYERED);
        EXPECT_EQ(skin->MenuWnds().Count(), 2);
        RECT rm, rs;
        GetWindowRect(main, &rm);
        GetWindowRect(sub, &rs);
        // The submenu overlaps the main window by its 3-pixel border. Its top is the item's top,
        // 103 + 28, moved up by the same 3 pixels.
        EXPECT_EQ(rs.Left, rm.Right - 3);
        EXPECT_EQ(rs.Top, 103 + 28 - 3); // level with "Recent"
        // Two items, so two layer updates when the submenu opens.
        EXPECT_EQ(LayeredUpdateCount(sub), 2u);
        // The second item: client y 28..56.
        Input().At(10).MoveTo(rs.Left + 20, rs.Top + 3 + 40).Wait(10).Click(rs.Left + 20, rs.Top + 3 + 40);
    });
    Input().At(20).MoveTo(130, 103 + 40);
    m->Popup(100, 100);
    EXPECT_EQ(clicked, 1);
}

TEST_F(SkinMenuTest, HandOverKeepsPartialAlphaAndTheEditionsBackground)
{
    // A uniform background of alpha 128: ZumList blends it onto the empty picture
    // (alpha squared once, by the one blend formula), KelSkinDemo copies it.
    gr32::TBitmap32 bk(30, 30);
    // One uniform colour with alpha 0x80 covers the whole 30 x 30 background.
    bk.FillRect(0, 0, 30, 30, 0x80336699);
    std::unique_ptr<TPngImage> png;
    Bitmap32ToPng(bk, png);
    ASSERT_TRUE(png);
    const rtl::String file = rtl::Utf8ToString((Dir / "bk.png").string());
    png->SaveToFile(file);
    // ZumList's expected pixel is the background blended onto a zero pixel by gr32's BlendPixel.
    // KelSkinDemo expects the source pixel as it is.
    const std::pair<vcl::TEdition, gr32::TColor32> cases[] = {
        {vcl::TEdition::ZumList, gr32::BlendPixel(0x80336699, 0)},
        {vcl::TEdition::KelSkinDemo, 0x80336699},
    };
    for (const auto& c : cases) {
        const vcl::TEdition edition = c.first;
        const gr32::TColor32 expected = c.second;
        SCOPED_TRACE(rtl::StringToUtf8(vcl::EditionName(edition)));
        Restart(edition);
        TForm* f = ShownForm();
        TPopupMenu* m = Menu(f, {u"Open"});
        auto* skin = new TKelSkinMenu(f);
        skin->SetMenu_bk(file);
        WhileOpen(m, [&] {
            const gr32::TBitmap32* surface = LayeredSurface(skin->MenuWindowHandle());
            ASSERT_TRUE(surface);
            // Pixels are read 5 from the right edge, inside the border and away from the item
            // text.
            EXPECT_EQ(surface->Pixel(surface->Width() - 5, 10), expected);
        });
        // Only the form is freed; the library is restarted with the next edition at the top of the
        // loop.
        f->Free();
    }
}

namespace {

// Counts calls routed to CountingDwm, reset before each case.
int DwmAsked = 0;

// Counts each composition query, then answers through win::DwmIsCompositionEnabled.
win::HRESULT CountingDwm(win::BOOL* enabled)
{
    ++DwmAsked;
    return win::DwmIsCompositionEnabled(enabled);
}

} // namespace

TEST_F(SkinMenuTest, SearchDemoTakesTheGdiplusRoadWhenTheThemeOrCompositionIsOffWithTheSamePixels)
{
    struct TCase {
        const char* Name;
        vcl::TEdition Edition;
        const char16_t* ThemeActive; // null: no such value
        bool Composing;
        DWORD Major;
        bool GdiplusStarted;
        bool Detour;
        bool CompositionAsked;
    };
    // The cases show when the detour is taken: only in KelSearchDemo with GDI+ started, when the
    // theme value is not "1", composition is off or the major version is below 6. Composition is
    // asked only when the theme is on and the version is at least 6.
    const TCase cases[] = {
        {"theme on, composing: the direct road", vcl::TEdition::KelSearchDemo, u"1", true, 6, true, false, true},
        {"classic theme: the detour, composition never asked", vcl::TEdition::KelSearchDemo, u"0", true, 6, true, true,
         false},
        {"no theme value, composition off: the detour", vcl::TEdition::KelSearchDemo, nullptr, false, 6, true, true,
         true},
        {"before version 6: the detour", vcl::TEdition::KelSearchDemo, u"1", true, 5, true, true, false},
        {"GDI+ not started: the direct road still shows the menu", vcl::TEdition::KelSearchDemo, u"0", true, 6, false,
         false, false},
        {"another edition: always the direct road", vcl::TEdition::ZumList, u"0", false, 6, true, false, false},
    };
    // dwmapi's DwmIsCompositionEnabled is routed to CountingDwm, so the composition queries can be
    // counted.
    win::RegisterStandIn(u"dwmapi", "DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(&CountingDwm));
    // The first case's surface is kept, and every later case must match it pixel for pixel.
    std::optional<gr32::TBitmap32> reference; // the first case's window: the direct road
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart(c.Edition);
        // The registry is cleared each pass, so a case with no theme value really finds none.
        win::ClearRegistry();
        if (c.ThemeActive)
            win::SetRegistryValue(u"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", u"ThemeActive",
                                  c.ThemeActive);
        win::SetCompositionEnabled(c.Composing);
        win::SetVersion(c.Major, 0, 0);
        uintptr_t token = 0;
        gdiplus::TGdiplusStartupInput input;
        if (c.GdiplusStarted) {
            ASSERT_EQ(gdiplus::GdiplusStartup(&token, &input, nullptr), gdiplus::Ok);
        }
        DwmAsked = 0;
        // The GDI+ bitmap handle count before the menu opens. The detour adds one handle for each
        // item drawn.
        const unsigned handles = gdiplus::GdiplusCounters().HBitmaps;

        TForm* f = ShownForm();
        TPopupMenu* m = Menu(f, {u"Open", u"Save", u"Exit"});
        auto* skin = new TKelSkinMenu(f);
        WhileOpen(m, [&] {
            const HWND wnd = skin->MenuWindowHandle();
            ASSERT_EQ(LayeredUpdateCount(wnd), 3u);
            EXPECT_EQ(gdiplus::GdiplusCounters().HBitmaps - handles, c.Detour ? 3u : 0u) << "once per item drawn";
            // The composition query is made once per item drawn, three times for three items, or
            // never.
            EXPECT_EQ(DwmAsked, c.CompositionAsked ? 3 : 0);
            const gr32::TBitmap32* surface = LayeredSurface(wnd);
            ASSERT_TRUE(surface);
            EXPECT_TRUE(SamePixels(*surface, *skin->MenuWnds().GetHBITMAP(wnd)));
            if (!reference) {
                reference = *surface;
            } else {
                EXPECT_TRUE(SamePixels(*surface, *reference)) << "pixel for pixel the direct road's";
            }
        });
        f->Free();
        // The token is 0 in the case where GDI+ was not started.
        gdiplus::GdiplusShutdown(token);
    }
    // The version is put back to 6, so later tests do not run with the last case's version.
    win::SetVersion(6, 0, 0);
}

TEST_F(SkinMenuTest, ABackgroundThatCannotBeMadeLeavesTheWindowTransparentBehindItsItems)
{
    struct TCase {
        const char* Name;
        int BorderWidth;
        const char16_t* Bk;
    };
    // A border inset of 500 is larger than the window, so no background can be made. An unknown
    // picture name gives none either.
    const TCase cases[] = {
        {"inset larger than the window", 500, u"KelSkinMenu_bk"},
        {"no background picture", 0, u"NoSuchPicture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* f = ShownForm();
        TPopupMenu* m = Menu(f, {u"Open", u"Save"});
        auto* skin = new TKelSkinMenu(f);
        skin->SetBorderWidth(c.BorderWidth);
        skin->SetMenu_bk(c.Bk);
        WhileOpen(m, [&] {
            const gr32::TBitmap32* surface = LayeredSurface(skin->MenuWindowHandle());
            ASSERT_TRUE(surface);
            // Both probed pixels, 5 from the right at rows 10 and 40, stay fully zero: no
            // background is drawn behind the items.
            EXPECT_EQ(surface->Pixel(surface->Width() - 5, 10), 0u);
            EXPECT_EQ(surface->Pixel(surface->Width() - 5, 40), 0u);
        });
        f->Free();
    }
}

TEST_F(SkinMenuTest, TheHookPreparesEveryMenuWindowAndHidesItsFrameUntilALayerIsDrawn)
{
    TForm* f = ShownForm();
    // The menu uses the toolkit's plain items, so nothing of a skin is involved.
    auto* m = new TPopupMenu(f); // not skinned, not owner-drawn
    m->Items()->Add(NewItem(u"Plain", 0, false, true, nullptr));
    // No layer is drawn during this test, so the flag stays false while the menu is open.
    MenuLayerDrawn = false;
    WhileOpen(m, [&] {
        // #32768 is the system class of popup menu windows.
        HWND wnd = FindWindow(u"#32768", nullptr);
        ASSERT_TRUE(wnd);
        // The hook has put MenuWindowProc in place and removed the drop shadow, yet the window has
        // no layered surface.
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLong(wnd, GWL_WNDPROC)), MenuWindowProc);
        EXPECT_FALSE(GetClassLong(wnd, GCL_STYLE) & CS_DROPSHADOW);
        EXPECT_EQ(LayeredSurface(wnd), nullptr);
        // Neither the frame nor the background was painted.
        EXPECT_EQ(SendMessage(wnd, WM_NCPAINT, 1, 0), 0);
        // The handler reports the erase as done without painting, so the surface does not show the
        // frame's button-shadow colour at (0, 0).
        EXPECT_EQ(SendMessage(wnd, WM_ERASEBKGND, 0, 0), 1);
        const gr32::TBitmap32* surface = WindowSurface(wnd);
        ASSERT_TRUE(surface);
        EXPECT_FALSE(testkit::PixelIs(*surface, 0, 0, gr32::Color32(clBtnShadow) & 0xFFFFFF, 0));
    });
}

// ---- The unit ----------------------------------------------------------------------------

TEST_F(SkinMenuTest, SelectionFadeIsOffWhileTheUnitRunsAndMenuFadeOffOnceSkinned)
{
    // Selection fade is off while the unit runs, and the menu hook is installed.
    BOOL value = TRUE;
    SystemParametersInfo(SPI_GETSELECTIONFADE, 0, &value, 0);
    EXPECT_FALSE(value);
    EXPECT_NE(MenuHookHandle, nullptr);
    for (UINT get : {SPI_GETMENUFADE, SPI_GETMENUANIMATION}) {
        SystemParametersInfo(get, 0, &value, 0);
        EXPECT_TRUE(value);
    }
    // Creating one skin turns both menu fade and menu animation off.
    new TKelSkinMenu(CreateForm<TForm>(Application));
    for (UINT get : {SPI_GETMENUFADE, SPI_GETMENUANIMATION}) {
        SystemParametersInfo(get, 0, &value, 0);
        EXPECT_FALSE(value);
    }
    // Shutting down turns selection fade back on and removes the hook.
    vcl::ShutDown();
    SystemParametersInfo(SPI_GETSELECTIONFADE, 0, &value, 0);
    EXPECT_TRUE(value);
    EXPECT_EQ(MenuHookHandle, nullptr);
    // The library is started again, so TearDown finds it running as in every other test.
    RegisterUnits();
    vcl::StartUp();
}
