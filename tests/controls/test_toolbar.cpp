// The search program's toolbar: its items (state, repaint requests, action links,
// shared drop-down menus), the layout of a full paint, presses with groups and
// drop-down parts, and scrolling with the arrows.
#include "apps/kelsearchdemo/uKelSkinToolbar.h"
#include "platform/codecs/Codecs.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kelskin;
using namespace vcl;

namespace {

// A toolbar that counts its repaint requests.
class TCountingToolbar : public TKelSkinToolbar {
public:
    using TKelSkinToolbar::TKelSkinToolbar;
    int Invalidates = 0;
    void Invalidate() override
    {
        ++Invalidates;
        TKelSkinToolbar::Invalidate();
    }
};

// A menu that records where it was asked to pop up instead of running its loop.
class TRecordingMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    std::vector<rtl::TPoint> Points;
    void Popup(int X, int Y) override { Points.push_back({X, Y}); }
};

// Each test builds its form and toolbar with these helpers, shows it, then moves the real cursor
// through Input() and runs the message loop for set times, so that painting and mouse messages
// reach the toolbar before anything is checked.
class ToolbarTest : public testkit::TControlsTest {
protected:
    ToolbarTest() : TControlsTest(vcl::TEdition::ZumList, "kelskin_toolbar_") {}

    // The form is 600 x 300 so every toolbar below, up to 513 wide at (10, 10), fits inside it.
    TForm* NewForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(40, 40, 600, 300);
        f->SetColor(0x000000);
        return f;
    }
    // A toolbar at (10, 10) of W x H with N buttons of 48 x H, no spaces between them.
    TCountingToolbar* NewToolbar(TForm* f, int W, int H, int N, int spaceSize = 0)
    {
        auto* tb = new TCountingToolbar(f);
        tb->SetParent(f);
        tb->SetAlign(alNone);
        tb->SetBounds(10, 10, W, H);
        // The button height equals the toolbar height, so each button fills the toolbar from top
        // to bottom; the ItemRect checks below expect a bottom of H, for example 26.
        tb->SetButtonHeight(H);
        tb->SetSpaceSize(spaceSize);
        // Texts T0, T1, ... give each item its own text; the Assign test later expects "T0" to be
        // copied across.
        for (int i = 0; i < N; ++i) tb->Items()->Add()->Text()->SetText(u"T" + vcl::IntToStr(i));
        return tb;
    }
    void Show(TForm* f)
    {
        f->Show();
        // 100 ms lets the show and the first full paint finish before ItemRect, ArrowsShown or
        // Buffer are read.
        RunFor(100);
    }
    // Input() works in screen coordinates, so client points are converted here; the drop-down test
    // also uses this to work out where the menu should appear.
    static rtl::TPoint At(TControl* c, int x, int y) { return c->ClientToScreen(rtl::TPoint{x, y}); }
    void MoveTo(TControl* c, int x, int y)
    {
        const rtl::TPoint p = At(c, x, y);
        Input().MoveTo(p.X, p.Y);
        // 20 ms lets the move message arrive, so HotIndex and the hot paint match the new
        // position.
        RunFor(20);
    }
    // Presses come apart by more than the double-click time: a second press soon after
    // would be a double click, which the toolbar does not treat as a press.
    void Press()
    {
        RunFor(600);
        Input().Press();
        RunFor(20);
    }
    void Release()
    {
        // The release also gets 20 ms so the click handlers have run before the log is checked.
        Input().Release();
        RunFor(20);
    }
};

} // namespace

// ---- Items ---------------------------------------------------------------------------------

TEST_F(ToolbarTest, ItemDefaultsAndDisplayName)
{
    TForm* f = NewForm();
    auto* tb = new TKelSkinToolbar(f);
    TKelSkinToolbarItem* item = tb->Items()->Add();
    // A freshly added item gets the text "Text", a visible caption with an active light, and no
    // image; -1 means no image index.
    EXPECT_EQ(item->Text()->Text(), u"Text");
    EXPECT_TRUE(item->Text()->Visible());
    EXPECT_TRUE(item->Text()->Light()->Active());
    EXPECT_EQ(item->Text()->Light()->Color(), 0xFFFFFE);
    EXPECT_EQ(item->LineColor(), 0x848484);
    EXPECT_EQ(item->ImageIndex(), -1);
    EXPECT_EQ(item->ImageDisableIndex(), -1);
    EXPECT_EQ(item->TextLayout(), ilBottom);
    EXPECT_EQ(item->Kind(), tkButton);
    EXPECT_TRUE(item->Enabled() && item->Visible());
    EXPECT_EQ(item->Toolbar(), tb);
    // DisplayName shows the item's text while it has one; with empty text it falls back to the
    // class name, as the next check shows.
    EXPECT_EQ(item->DisplayName(), u"Text");
    item->Text()->SetText(u"");
    EXPECT_EQ(item->DisplayName(), u"TKelSkinToolbarItem");
    // These are the toolbar's own defaults; the 48-pixel ButtonWidth is the button size that
    // NewToolbar and the layout checks assume.
    EXPECT_EQ(tb->Height(), 52);
    EXPECT_EQ(tb->Align(), alTop);
    EXPECT_EQ(tb->ButtonWidth(), 48);
    EXPECT_EQ(tb->ItemIndex(), -1);
    EXPECT_EQ(tb->DropdownMenuOffset()->X(), -4);
    EXPECT_EQ(tb->DropdownMenuOffset()->Y(), -4);
    // Index 1 on a one-item collection throws EListError rather than returning null.
    EXPECT_THROW(tb->Items()->Items(1), EListError);
}

TEST_F(ToolbarTest, DownFiresOnItemDownAndSetsItemIndexWithoutReleasingOthers)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 3);
    // Item 0 goes down before the handler is attached, so only the later SetDown can show up in
    // the log.
    tb->Items()->Items(0)->SetDown(true);
    std::vector<std::pair<TObject*, int>> downs;
    tb->OnItemDown = [&](TObject* s, int i) { downs.push_back({s, i}); };
    tb->Items()->Items(2)->SetDown(true);
    // Setting Down from code fires OnItemDown once, with the item as the sender and its index, and
    // moves ItemIndex to that item.
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].first, tb->Items()->Items(2));
    EXPECT_EQ(downs[0].second, 2);
    EXPECT_EQ(tb->ItemIndex(), 2);
    EXPECT_TRUE(tb->Items()->Items(0)->Down()) << "only a press releases the group";
    // Putting the item back up fires nothing and leaves ItemIndex where it was.
    tb->Items()->Items(2)->SetDown(false);
    EXPECT_EQ(downs.size(), 1u);
    EXPECT_EQ(tb->ItemIndex(), 2);
}

TEST_F(ToolbarTest, WhichItemChangesRepaintTheToolbar)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 2);
    TKelSkinToolbarItem* item = tb->Items()->Items(1);
    struct TCase {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    // For each case the counter is cleared and one property is changed; exactly one repaint
    // request is expected for visible properties and none for the light colour, grouping or Tag.
    const std::vector<TCase> cases = {
        {"Text.Text", [&] { item->Text()->SetText(u"New"); }, true},
        {"Text.Visible", [&] { item->Text()->SetVisible(false); }, true},
        {"Text.Light.Color", [&] { item->Text()->Light()->SetColor(0x123456); }, false},
        {"GroupIndex", [&] { item->SetGroupIndex(4); }, false},
        {"AllowAllUp", [&] { item->SetAllowAllUp(true); }, false},
        {"Tag", [&] { item->SetTag(9); }, false},
        {"ImageIndex", [&] { item->SetImageIndex(3); }, true},
        {"LineColor", [&] { item->SetLineColor(0xFF); }, true},
        {"Kind", [&] { item->SetKind(tkSpacer); }, true},
    };
    for (const TCase& c : cases) {
        tb->Invalidates = 0;
        c.change();
        EXPECT_EQ(tb->Invalidates, c.repaints ? 1 : 0) << c.what;
    }
}

// Assign copies the image, group, layout and nested Text and Light state, but the target keeps its
// own DropdownMenu and OnClick.
TEST_F(ToolbarTest, AssignCopiesStateButNotMenuOrOnClick)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 2);
    auto* menuA = new TPopupMenu(f);
    auto* menuB = new TPopupMenu(f);
    TKelSkinToolbarItem* src = tb->Items()->Items(0);
    TKelSkinToolbarItem* dst = tb->Items()->Items(1);
    src->SetDropdownMenu(menuA);
    src->SetImageIndex(2);
    src->SetGroupIndex(3);
    src->SetTextLayout(ilRight);
    src->Text()->Light()->SetActive(false);
    dst->SetDropdownMenu(menuB);
    int dstClicks = 0;
    dst->SetOnClick([&](TObject*) { ++dstClicks; });
    dst->Assign(src);
    EXPECT_EQ(dst->DropdownMenu(), menuB);
    // The target's own handler is still set after Assign.
    ASSERT_TRUE(bool(dst->OnClick()));
    EXPECT_EQ(dst->ImageIndex(), 2);
    EXPECT_EQ(dst->GroupIndex(), 3);
    EXPECT_EQ(dst->TextLayout(), ilRight);
    EXPECT_EQ(dst->Text()->Text(), u"T0");
    EXPECT_FALSE(dst->Text()->Light()->Active());
}

// Two items share a menu: taking it off one keeps the toolbar told about the other's,
// so freeing the menu clears it from that item too.
TEST_F(ToolbarTest, ASharedMenuFreedLaterIsClearedFromEveryItem)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 3);
    auto* menu = new TPopupMenu(f);
    tb->Items()->Items(0)->SetDropdownMenu(menu);
    tb->Items()->Items(1)->SetDropdownMenu(menu);
    // Item 1 still uses the menu, so taking it off item 0 must not stop the toolbar from being
    // told when the menu is freed.
    tb->Items()->Items(0)->SetDropdownMenu(nullptr);
    // Deleting an unrelated item before the free checks that the menu link survives a change in
    // the collection.
    tb->Items()->Delete(2);
    delete menu;
    EXPECT_EQ(tb->Items()->Items(1)->DropdownMenu(), nullptr);

    auto* menu2 = new TPopupMenu(f);
    tb->Items()->Items(0)->SetDropdownMenu(menu2);
    tb->Items()->Items(1)->SetDropdownMenu(menu2);
    // After this Delete the former item 1 sits at index 0, and it still has to lose menu2 when
    // menu2 is freed.
    tb->Items()->Delete(0);
    delete menu2;
    EXPECT_EQ(tb->Items()->Items(0)->DropdownMenu(), nullptr);
}

// ---- Actions -------------------------------------------------------------------------------

TEST_F(ToolbarTest, ActionAtRunTimeOverwritesAndFollowsWhileLinked)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 1);
    TKelSkinToolbarItem* item = tb->Items()->Items(0);
    int ownClicks = 0, actionRuns = 0, otherRuns = 0;
    item->SetOnClick([&](TObject*) { ++ownClicks; });
    item->SetEnabled(false);
    auto* action = new TAction(f);
    action->SetCaption(u"Find");
    action->SetOnExecute([&](TObject*) { ++actionRuns; });
    // Linked at run time, the action overwrites the item's text and Enabled flag with its own
    // caption and state.
    item->SetAction(action);
    EXPECT_EQ(item->Text()->Text(), u"Find");
    EXPECT_TRUE(item->Enabled());
    // Click runs the action's OnExecute in place of the item's earlier OnClick, so ownClicks stays
    // at 0.
    item->Click();
    EXPECT_EQ(actionRuns, 1);
    EXPECT_EQ(ownClicks, 0);

    // Linked properties follow the action.
    action->SetCaption(u"Search");
    action->SetVisible(false);
    // The item's click keeps following the action, so it uses the new OnExecute, which bumps
    // otherRuns.
    action->SetOnExecute([&](TObject*) { ++otherRuns; });
    EXPECT_EQ(item->Text()->Text(), u"Search");
    EXPECT_FALSE(item->Visible());
    item->Click();
    EXPECT_EQ(otherRuns, 1);

    // Once the item has its own text and handler, they stay.
    item->Text()->SetText(u"Mine");
    item->SetOnClick([&](TObject*) { ++ownClicks; });
    action->SetCaption(u"Again");
    action->SetOnExecute([&](TObject*) { ++actionRuns; });
    EXPECT_EQ(item->Text()->Text(), u"Mine");
    // With its own OnClick set again, Click runs that handler and the action's new OnExecute does
    // not run.
    item->Click();
    EXPECT_EQ(ownClicks, 1);

    // Freeing the action unlinks the item.
    delete action;
    EXPECT_EQ(item->Action(), nullptr);
}

TEST_F(ToolbarTest, ActionWhileLoadingKeepsTheItemsOwnValues)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 1);
    TKelSkinToolbarItem* item = tb->Items()->Items(0);
    item->SetVisible(false);
    int own = 0;
    item->SetOnClick([&](TObject*) { ++own; });
    auto* action = new TAction(f);
    action->SetCaption(u"Find");
    action->SetOnExecute([](TObject*) {});
    // While the action is loading, linking it keeps the item's own text, its hidden state and its
    // OnClick handler.
    action->BeginLoading();
    item->SetAction(action);
    EXPECT_EQ(item->Text()->Text(), u"T0");
    EXPECT_FALSE(item->Visible());
    // The item's own handler still runs, not the action's empty OnExecute.
    item->Click();
    EXPECT_EQ(own, 1);
}

TEST_F(ToolbarTest, IdleUpdatesTheActionsOfVisibleToolbars)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 1);
    auto* action = new TAction(f);
    int updates = 0;
    // OnUpdate disables the action, so after the idle pass the linked item must show as disabled.
    action->OnUpdate = [&](TObject*) {
        ++updates;
        action->SetEnabled(false);
    };
    tb->Items()->Items(0)->SetAction(action);
    Show(f);
    // One message pass is meant to reach the idle step that updates the actions of toolbars that
    // are shown.
    Application->HandleMessage();
    EXPECT_GE(updates, 1);
    EXPECT_FALSE(tb->Items()->Items(0)->Enabled());
}

// ---- Layout --------------------------------------------------------------------------------

TEST_F(ToolbarTest, FixedWidthButtonsSitSideBySideWithoutArrows)
{
    TForm* f = NewForm();
    // Three 48-wide buttons need 144 of the 513 pixels, so no scroll arrows are needed; with space
    // size 0 the first button starts at x 0.
    auto* tb = NewToolbar(f, 513, 26, 3);
    Show(f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tb->Items()->Items(i)->ItemRect(), (rtl::TRect{48 * i, 0, 48 * i + 48, 26})) << i;
    EXPECT_FALSE(tb->ArrowsShown());
}

TEST_F(ToolbarTest, SharedWidthGivesTheRemainderToTheLastItem)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 100, 26, 3);
    // A ButtonWidth of 0 shares the width: 100 / 3 gives 33 per item, and the last item takes what
    // is left, 100 - 66 = 34, so it ends at 100.
    tb->SetButtonWidth(0);
    Show(f);
    EXPECT_EQ(tb->Items()->Items(0)->ItemRect(), (rtl::TRect{0, 0, 33, 26}));
    EXPECT_EQ(tb->Items()->Items(1)->ItemRect(), (rtl::TRect{33, 0, 66, 26}));
    EXPECT_EQ(tb->Items()->Items(2)->ItemRect(), (rtl::TRect{66, 0, 100, 26}));
}

TEST_F(ToolbarTest, MultiLineStacksTheItemsAndPutsTheArrowsAtTheBottomRight)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 100, 120, 3, 3);
    tb->SetMultiLine(true);
    // Each row is 30 high plus a space of 3, so rows step by 33 from y 3; the 60-wide buttons are
    // centred in 100, giving a left edge of 20. For i = 2 that is {20, 69, 80, 99}.
    tb->SetButtonHeight(30);
    tb->SetButtonWidth(60);
    Show(f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tb->Items()->Items(i)->ItemRect(), (rtl::TRect{20, 3 + 33 * i, 80, 33 + 33 * i})) << i;
    EXPECT_FALSE(tb->ArrowsShown());
    // Adding an item causes a relayout; 50 ms lets it paint before the arrows are checked.
    tb->Items()->Add();
    RunFor(50);
    EXPECT_TRUE(tb->ArrowsShown()) << "four items of 33 need 132 pixels";
    const rtl::TRect fwd = tb->ForwardArrowRect(), back = tb->BackArrowRect();
    // The forward arrow's right edge is the last column, 99, and its bottom is at 118 in the
    // 120-high toolbar.
    EXPECT_EQ(fwd.Right, 99);
    EXPECT_EQ(fwd.Bottom, 118);
    // The back arrow sits straight above the forward arrow, one pixel clear of it and with the
    // same left edge.
    EXPECT_EQ(back.Bottom, fwd.Top - 1);
    EXPECT_EQ(back.Left, fwd.Left);
}

// A spacer is a line in LineColor through the middle of its slot, both ends drawn;
// the next item starts two spaces further on.
TEST_F(ToolbarTest, SpacerDrawsItsLineAndTakesTwoSpaces)
{
    TForm* f = NewForm();
    f->SetColor(0xFFFFFF);
    auto* tb = NewToolbar(f, 300, 40, 3, 6);
    // With the button image off and alpha at 0, the pixels beside the line read as the white form
    // colour, as the checks at y 3 and 37 show.
    tb->ButtonImage()->SetActive(false);
    tb->SetAlpha(0);
    tb->Items()->Items(1)->SetKind(tkSpacer);
    tb->Items()->Items(1)->SetLineColor(0x0000FF);
    for (int i = 0; i < 3; ++i) tb->Items()->Items(i)->Text()->SetVisible(false);
    Show(f);
    const rtl::TRect r = tb->Items()->Items(1)->ItemRect();
    // With spaces of 6, item 0 covers 6..54; the spacer's rect is 61..65 across and 4..36 down in
    // the 40-high toolbar.
    EXPECT_EQ(r, (rtl::TRect{6 + 54 + 1, 4, 6 + 54 + 6 - 1, 36}));
    // x = 61 + (65 - 61 - 2) / 2 = 62, the column the line is expected in.
    const int x = r.Left + (r.Right - r.Left - 2) / 2;
    // LineColor is a VCL colour stored as blue-green-red, so 0x0000FF is red, and the RGB buffer
    // reads red as 0xFF0000.
    for (int y : {4, 20, 36}) EXPECT_PIXEL(tb->Buffer(), x, y, 0xFF0000, 0) << y;
    EXPECT_PIXEL(tb->Buffer(), x, 3, 0xFFFFFF, 0);
    EXPECT_PIXEL(tb->Buffer(), x, 37, 0xFFFFFF, 0);
    // Item 2 starts at 72, 18 pixels past the end of item 0.
    EXPECT_EQ(tb->Items()->Items(2)->ItemRect().Left, 6 + 54 + 12);
}

// Where the text sits around the image, by TextLayout.
TEST_F(ToolbarTest, TextLayoutPutsTheTextOnTheNamedSideOfTheImage)
{
    TForm* f = NewForm();
    f->SetColor(0xFFFFFF);
    auto* tb = NewToolbar(f, 400, 60, 4);
    tb->SetButtonWidth(96);
    tb->ButtonImage()->SetActive(false);
    tb->SetAlpha(0);
    UseTestFont(tb->Font(), 0x000000);
    // Each item gets the same 8 x 8 red image; Glyphs finds its 64 red pixels, and the black text
    // pixels are found separately.
    auto* images = new TImageList(f, 8, 8);
    gr32::TBitmap32 red(8, 8);
    red.FillRectS(0, 0, 8, 8, 0xFFFF0000);
    images->Add(red);
    tb->SetImages(images);
    const TToolbarItemLayout layouts[] = {ilBottom, ilTop, ilLeft, ilRight};
    for (int i = 0; i < 4; ++i) {
        TKelSkinToolbarItem* item = tb->Items()->Items(i);
        item->SetImageIndex(0);
        item->SetTextLayout(layouts[i]);
        item->Text()->Light()->SetActive(false);
    }
    Show(f);
    for (int i = 0; i < 4; ++i) {
        // Each item's rect is copied out on its own, so the pixels of neighbouring items cannot
        // mix into the bounds.
        gr32::TBitmap32 part(96, 60);
        part.Draw(0, 0, tb->Items()->Items(i)->ItemRect(), tb->Buffer());
        const auto image = Glyphs(part, 0xFF0000), text = Glyphs(part, 0x000000);
        ASSERT_EQ(image.size(), 64u) << i;
        ASSERT_FALSE(text.empty()) << i;
        // The bounds start inverted (left 96, right 0), so the first text pixel sets all four
        // edges.
        rtl::TRect t{96, 60, 0, 0};
        for (const auto& p : text)
            t = {std::min(t.Left, p.X), std::min(t.Top, p.Y), std::max(t.Right, p.X), std::max(t.Bottom, p.Y)};
        const rtl::TPoint im = image.front(); // top-left of the image
        switch (layouts[i]) {
        // im.Y + 7 is the image's last row, so the text has to start below it; ilRight uses im.X +
        // 7 the same way.
        case ilBottom: EXPECT_GT(t.Top, im.Y + 7) << "below"; break;
        case ilTop: EXPECT_LT(t.Bottom, im.Y) << "above"; break;
        case ilLeft: EXPECT_LT(t.Right, im.X) << "left"; break;
        case ilRight: EXPECT_GT(t.Left, im.X + 7) << "right"; break;
        }
    }
}

// ---- Presses -------------------------------------------------------------------------------

TEST_F(ToolbarTest, GroupZeroItemIsDownOnlyWhilePressed)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 3);
    std::vector<std::string> log;
    tb->OnItemDown = [&](TObject*, int i) { log.push_back("down " + std::to_string(i)); };
    // The log records the order of events: on a press, down and then focus; on a release, the
    // item's own click and then the toolbar's item click.
    tb->OnItemFocusChanged = [&](TObject*) { log.push_back("focus"); };
    tb->OnItemClick = [&](TObject*, int i) { log.push_back("itemclick " + std::to_string(i)); };
    tb->Items()->Items(1)->SetOnClick([&](TObject*) { log.push_back("click"); });
    Show(f);
    // x 60 lies in item 1, which spans 48..96.
    MoveTo(tb, 60, 10);
    EXPECT_EQ(tb->HotIndex(), 1);
    Press();
    EXPECT_TRUE(tb->Items()->Items(1)->Down());
    EXPECT_EQ(log, (std::vector<std::string>{"down 1", "focus"}));
    Release();
    EXPECT_FALSE(tb->Items()->Items(1)->Down());
    EXPECT_EQ(log, (std::vector<std::string>{"down 1", "focus", "click", "itemclick 1"}));
    EXPECT_EQ(tb->ItemIndex(), 1);

    // Released away from the item: no click.
    log.clear();
    Press();
    // 250 is past the last item, which ends at 144, so the release lands on empty space.
    MoveTo(tb, 250, 10);
    Release();
    EXPECT_EQ(log, (std::vector<std::string>{"down 1", "focus"}));
}

TEST_F(ToolbarTest, GroupOneBehavesLikeRadioButtons)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 3);
    // In group 1 the items act as one set, so pressing one releases the others.
    for (int i = 0; i < 3; ++i) tb->Items()->Items(i)->SetGroupIndex(1);
    tb->Items()->Items(0)->SetDown(true);
    int focus = 0, clicks = 0;
    tb->OnItemFocusChanged = [&](TObject*) { ++focus; };
    tb->OnItemClick = [&](TObject*, int) { ++clicks; };
    Show(f);
    // x 100 lies in item 2 (96..144).
    MoveTo(tb, 100, 10);
    Press();
    Release();
    EXPECT_TRUE(tb->Items()->Items(2)->Down());
    EXPECT_FALSE(tb->Items()->Items(0)->Down());
    EXPECT_EQ(tb->ItemIndex(), 2);
    // Pressing the down item again keeps it down and still clicks it.
    Press();
    Release();
    EXPECT_TRUE(tb->Items()->Items(2)->Down());
    // Focus and click are counted on both presses, even though the second press hit an item that
    // was already down.
    EXPECT_EQ(focus, 2);
    EXPECT_EQ(clicks, 2);
}

// A press on empty space or on a disabled item leaves ItemIndex on the item last
// pressed, and its release clicks nothing.
TEST_F(ToolbarTest, PressesOffTheItemsKeepItemIndex)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 3);
    tb->Items()->Items(2)->SetEnabled(false);
    int clicks = 0;
    tb->OnItemClick = [&](TObject*, int) { ++clicks; };
    Show(f);
    MoveTo(tb, 60, 10);
    Press();
    Release();
    ASSERT_EQ(tb->ItemIndex(), 1);
    ASSERT_EQ(clicks, 1);
    // 250 is empty space and 100 is the disabled item 2; each press is released over item 1 and
    // still clicks nothing.
    for (int x : {250, 100}) {
        MoveTo(tb, x, 10);
        Press();
        MoveTo(tb, 60, 10);
        Release();
        EXPECT_EQ(tb->ItemIndex(), 1) << x;
        EXPECT_EQ(clicks, 1) << x;
    }
}

TEST_F(ToolbarTest, DropdownPartPopsTheMenuUpAndDoesNotClick)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 3);
    auto* menu = new TRecordingMenu(f);
    tb->Items()->Items(1)->SetDropdownMenu(menu);
    int clicks = 0;
    tb->OnItemClick = [&](TObject*, int) { ++clicks; };
    Show(f);
    // The drop-down part is the last 16 pixels of item 1's 48..96 span.
    EXPECT_EQ(tb->Items()->Items(1)->DropdownRect(), (rtl::TRect{80, 0, 96, 26}));
    MoveTo(tb, 85, 10);
    Press();
    Release();
    ASSERT_EQ(menu->Points.size(), 1u);
    // The menu opens at the item's bottom-left corner plus DropdownMenuOffset: (48 - 4, 26 - 4) in
    // client terms, in screen coordinates.
    EXPECT_EQ(menu->Points[0], At(tb, 48 - 4, 26 - 4));
    EXPECT_EQ(clicks, 0);
    // A press on the drop-down part does not leave the item down.
    EXPECT_FALSE(tb->Items()->Items(1)->Down());

    // The body clicks it; without OnClick the click opens the menu as well.
    MoveTo(tb, 60, 10);
    Press();
    Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(menu->Points.size(), 2u);
}

// Leaving a drop-down part straight for a plain item: the next press there is an
// ordinary press.
TEST_F(ToolbarTest, LeavingADropdownPartForAPlainItemPressesItNormally)
{
    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 3);
    auto* menu = new TRecordingMenu(f);
    tb->Items()->Items(0)->SetDropdownMenu(menu);
    tb->Items()->Items(1)->SetGroupIndex(1);
    int downs = 0;
    tb->OnItemDown = [&](TObject*, int) { ++downs; };
    Show(f);
    // x 40 lies in item 0's drop-down part (32..48); the cursor then moves straight on to item 1
    // at x 50.
    MoveTo(tb, 40, 10);
    MoveTo(tb, 50, 10);
    Press();
    Release();
    EXPECT_TRUE(tb->Items()->Items(1)->Down());
    // Exactly one down event and no popup, so the drop-down part is no longer in play once the
    // cursor has left it.
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(menu->Points.empty());
}

// ---- Scrolling -----------------------------------------------------------------------------

TEST_F(ToolbarTest, ForwardArrowScrollsUntilTheItemsEndInsideAndGrowingResetsTheOffset)
{
    TForm* f = NewForm();
    // Five items of 48 with spaces of 3 need 3 + 5 x 51 = 258 pixels, more than 200, so the arrows
    // appear.
    auto* tb = NewToolbar(f, 200, 26, 5, 3);
    Show(f);
    ASSERT_TRUE(tb->ArrowsShown());
    EXPECT_EQ(tb->ForwardArrowRect().Right, 199);
    EXPECT_EQ(tb->BackArrowRect().Right, tb->ForwardArrowRect().Left - 1);

    const rtl::TRect fwd = tb->ForwardArrowRect();
    MoveTo(tb, fwd.Left + 5, 10);
    // Over an arrow no item is hot.
    EXPECT_EQ(tb->HotIndex(), -1);
    // A press released within 10 ms scrolls nothing.
    Input().Press().Wait(5).Release();
    RunFor(5);
    EXPECT_EQ(tb->ScrollX(), 0);

    Press();
    // The arrow is held for 200 ms, long enough for scrolling to reach its end.
    RunFor(200);
    Release();
    // 3 + 5 x 51 = 258 pixels of items: four steps of 15 bring their end inside 200.
    EXPECT_EQ(tb->ScrollX(), -60);

    // Back: the back arrow can scroll now.
    const rtl::TRect back = tb->BackArrowRect();
    MoveTo(tb, back.Left + 5, 10);
    Press();
    RunFor(200);
    Release();
    // The back arrow scrolls back to 0 and no further.
    EXPECT_EQ(tb->ScrollX(), 0);

    // Scrolled, then made wide enough for every item: the offset goes back to 0.
    MoveTo(tb, fwd.Left + 5, 10);
    Press();
    // A 30 ms hold is enough for at least one step, which the next check needs.
    RunFor(30);
    Release();
    ASSERT_LT(tb->ScrollX(), 0);
    // At 400 wide all 258 pixels fit, so the arrows go away and the offset is cleared.
    tb->SetWidth(400);
    RunFor(100);
    EXPECT_EQ(tb->ScrollX(), 0);
    EXPECT_FALSE(tb->ArrowsShown());
    // The first item is back at the space of 3.
    EXPECT_EQ(tb->Items()->Items(0)->ItemRect().Left, 3);
}

// ---- Painting ------------------------------------------------------------------------------

// The button frames come from a strip of three solid frames (normal red, hot green,
// pressed blue) stretched to the button size.
TEST_F(ToolbarTest, FramesFontsAndImagesFollowTheItemState)
{
    gr32::TBitmap32 strip(30, 10);
    strip.FillRectS(0, 0, 10, 10, 0xFFFF0000);
    strip.FillRectS(10, 0, 20, 10, 0xFF00FF00);
    strip.FillRectS(20, 0, 30, 10, 0xFF0000FF);
    const auto bytes = codecs::EncodePng(strip);
    // The strip is saved as a PNG in the skin folder so that ButtonImage loads it from a file
    // path.
    const std::filesystem::path file = SkinFolder.Dir / "frames.png";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    TForm* f = NewForm();
    auto* tb = NewToolbar(f, 300, 26, 4);
    tb->ButtonImage()->SetImage(rtl::Utf8ToString(file.string()));
    for (TFont* font : {tb->Font(), tb->FontHot(), tb->FontDown()}) UseTestFont(font, 0x000000);
    // A VCL colour of 0x00FFFF is yellow, which the buffer reads as 0xFFFF00.
    tb->FontHot()->SetColor(0x00FFFF);
    for (int i = 0; i < 4; ++i) tb->Items()->Items(i)->Text()->Light()->SetActive(false);
    tb->Items()->Items(0)->SetGroupIndex(1);
    // Item 0 is down in group 1, so it has to draw with the pressed frame.
    tb->Items()->Items(0)->SetDown(true);
    tb->Items()->Items(3)->SetEnabled(false);
    auto* images = new TImageList(f, 8, 8);
    gr32::TBitmap32 black(8, 8);
    black.FillRectS(0, 0, 8, 8, 0xFF000000);
    images->Add(black);
    tb->Items()->Items(3)->SetImageIndex(0);
    tb->SetImages(images);
    Show(f);
    // x 60 makes item 1 hot; pixel x 2 is in item 0, x 50 in item 1, and x 98 in item 2.
    MoveTo(tb, 60, 20);
    const gr32::TBitmap32& b = tb->Buffer();
    EXPECT_PIXEL(b, 2, 2, 0x0000FF, 0) << "down: the pressed frame";
    EXPECT_PIXEL(b, 50, 2, 0x00FF00, 0) << "hot: the hot frame";
    EXPECT_PIXEL(b, 98, 2, 0xFF0000, 0) << "normal";
    // Copies the hot item's 48..96 rect and counts the pixels of one colour in it.
    const auto inHot = [&](uint32_t rgb) {
        gr32::TBitmap32 part(48, 26);
        part.Draw(0, 0, rtl::TRect{48, 0, 96, 26}, b);
        return Glyphs(part, rgb).size();
    };
    EXPECT_GT(inHot(0xFFFF00), 0u) << "the hot item's text in FontHot";
    // The disabled item: never hot, grey text, its image blended with the highlight.
    MoveTo(tb, 160, 20);
    EXPECT_EQ(tb->HotIndex(), -1);
    gr32::TBitmap32 disabled(48, 26);
    disabled.Draw(0, 0, rtl::TRect{144, 0, 192, 26}, b);
    // The disabled text is drawn in grey, 0xD1D1D1.
    EXPECT_GT(Glyphs(disabled, 0xD1D1D1).size(), 0u);
    EXPECT_EQ(Glyphs(disabled, 0x000000).size(), 0u) << "the image is not drawn plain";

    // Over an arrow the items that are not down lose their frame.
    tb->SetWidth(150);
    RunFor(50);
    ASSERT_TRUE(tb->ArrowsShown());
    MoveTo(tb, tb->ForwardArrowRect().Left + 3, 5);
    EXPECT_PIXEL(tb->Buffer(), 2, 2, 0x0000FF, 0) << "the down item keeps its frame";
    // Item 1 is neither down nor hot, so its bottom edge at (50, 24) must not show the red normal
    // frame.
    EXPECT_FALSE((tb->Buffer().Pixel(50, 24) & 0xFFFFFF) == 0xFF0000) << "no normal frame";

    // Freeing the image list takes it off the toolbar.
    delete images;
    EXPECT_EQ(tb->Images(), nullptr);
    // Runs the loop so a repaint takes place with no image list set.
    RunFor(50);
}
