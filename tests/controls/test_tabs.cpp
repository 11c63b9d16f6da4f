// The skinned page control and its sheets: the item size and tab rectangles, tab
// pictures by state, the tinted sheets and their frame, what see-through children
// show, selection with OnKelTabChanging by mouse, keys and TabsOffset, hiding tabs.
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinTabs.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelSkinHelper.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

#include <string>
#include <vector>

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

class SkinTabsTest : public testkit::TControlsTest {
protected:
    explicit SkinTabsTest(vcl::TEdition edition = vcl::TEdition::ZumList) : TControlsTest(edition, "kelskin_tabs_") {}

    // A form (black unless told) with a 235 x 160 page control at (10, 10) holding
    // three skinned sheets, tabs sharing the width.
    void Build(TColor colour = 0x000000)
    {
        Form = CreateForm<TForm>(Application);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(40, 40, 400, 300);
        Form->SetColor(colour);
        Pages = new TKelSkinPageControl(Form);
        Pages->SetParent(Form);
        Pages->SetBounds(10, 10, 235, 160);
        Pages->SetTabWidthAutoSize(true);
        for (const char16_t* caption : {u"Friends", u"Groups", u"Recent"}) {
            auto* sheet = new TKelSkinTabSheet(Form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(Pages);
        }
        Pages->OnKelTabChanging = [this](TObject*, TKelSkinTabSheet* sheet, bool& allow) {
            Targets.push_back(sheet);
            allow = Allow;
        };
        Form->Show();
        RunFor(100);
    }
    TKelSkinTabSheet* Sheet(int i) { return static_cast<TKelSkinTabSheet*>(Pages->Pages(i)); }
    void ClickTab(int x, int y)
    {
        const rtl::TPoint p = Pages->ClientToScreen(rtl::TPoint{x, y});
        Input().MoveTo(p.X, p.Y).Click(p.X, p.Y);
        Application->ProcessMessages();
        RunFor(20);
    }
    uint32_t At(const gr32::TBitmap32& screen, TControl* c, int x, int y)
    {
        const rtl::TPoint p = c->ClientToScreen(rtl::TPoint{x, y});
        return screen.Pixel(p.X, p.Y) & 0xFFFFFF;
    }
    // A skin picture stretched over a tab-sized patch of Back, as the tab paints it.
    static uint32_t TabPixel(const char16_t* picture, int w, int h, uint32_t back, int x, int y)
    {
        gr32::TBitmap32 t;
        t.SetSize(w, h);
        t.Clear(0xFF000000 | back);
        DrawAutoStretch(*KelSkinResManager()->GetImageByName(picture), t, false);
        return t.Pixel(x, y) & 0xFFFFFF;
    }

    TForm* Form = nullptr;
    TKelSkinPageControl* Pages = nullptr;
    std::vector<TKelSkinTabSheet*> Targets;
    bool Allow = true;
};

} // namespace

TEST_F(SkinTabsTest, AutoSizedTabsShareTheWidthAndTheLastReachesTheEdge)
{
    Build();
    std::vector<LPARAM> sizes;
    vcl::TWndMethod old = Pages->WindowProc;
    struct THook {
        vcl::TWndMethod Old;
        std::vector<LPARAM>* Sizes;
        void Call(TMessage& m)
        {
            if (m.Msg == TCM_SETITEMSIZE) Sizes->push_back(m.LParam);
            Old(m);
        }
    } hook{old, &sizes};
    Pages->WindowProc = vcl::TWndMethod(&hook, &THook::Call);
    Pages->Loaded();
    Pages->WindowProc = old;
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], MAKELPARAM(77, 26));
    const rtl::TRect expected[] = {{0, 0, 77, 26}, {77, 0, 154, 26}, {154, 0, 235, 26}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pages->TabRect(i), expected[i]) << "tab " << i;
    // The sheets start where the tabs end and fill the rest.
    EXPECT_EQ(Sheet(0)->BoundsRect(), (rtl::TRect{0, 26, 235, 160}));
    // A new width shares again.
    Pages->SetWidth(301);
    EXPECT_EQ(Pages->TabRect(0), (rtl::TRect{0, 0, 99, 26}));
    EXPECT_EQ(Pages->TabRect(2).Right, 301);
    // Listed for skin changes, with its sheets.
    EXPECT_GE(KelWinControlHelper()->Items().IndexOf(static_cast<TWinControl*>(Pages)), 0);
    EXPECT_GE(KelWinControlHelper()->Items().IndexOf(static_cast<TWinControl*>(Sheet(2))), 0);
}

// The bounding box of red ink (anti-aliased edges included) on black.
static rtl::TRect RedInk(const gr32::TBitmap32& b)
{
    rtl::TRect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (((b.Pixel(x, y) >> 16) & 0xFF) >= 0x60) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

TEST_F(SkinTabsTest, CaptionsSitAtTheirOffsetOrCentredAndTheDrawEventSeesEachTab)
{
    Build();
    struct TSeen {
        int Index;
        rtl::TRect R;
        bool Active, Hot;
        gr32::TBitmap32 Tab;
    };
    std::vector<TSeen> seen;
    Pages->OnKelDrawTab = [&](int index, const rtl::TRect& r, bool active, bool hot, gr32::TBitmap32* tab) {
        seen.push_back({index, r, active, hot, gr32::TBitmap32()});
        seen.back().Tab.Assign(*tab);
    };
    for (int i = 0; i < 3; ++i) Sheet(i)->Font()->SetColor(0x0000FF); // pure red ink
    Pages->FontActive()->SetColor(0x0000FF);
    Pages->SetTabNormalPicture(u"");
    Pages->SetTabDownPicture(u"");
    Sheet(1)->SetTabVisible(false);
    Pages->Repaint();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Index, 0);
    EXPECT_TRUE(seen[0].Active);
    EXPECT_EQ(seen[1].Index, 2); // the page index, past the hidden tab
    EXPECT_FALSE(seen[1].Active);
    EXPECT_EQ(seen[1].R, Pages->TabRect(1));
    EXPECT_EQ(seen[1].Tab.Width(), seen[1].R.Width());
    // Shared widths centre the caption (then add the offset 5, 5).
    const rtl::TRect centred = RedInk(seen[0].Tab);
    ASSERT_LT(centred.Left, centred.Right);
    const int w = seen[0].Tab.Width();
    EXPECT_NEAR(centred.Left - 5, w - centred.Right + 5, 3);
    // Fixed widths start the caption at the offset.
    seen.clear();
    Pages->SetTabWidthAutoSize(false);
    Pages->SetTabWidth(90);
    Pages->UpDateTabs();
    Pages->TabCaptionOffset()->SetX(20);
    Pages->Repaint();
    ASSERT_FALSE(seen.empty());
    const rtl::TRect atOffset = RedInk(seen[0].Tab);
    EXPECT_GE(atOffset.Left, 20);
    EXPECT_LE(atOffset.Left, 22);
    EXPECT_GE(atOffset.Top, 5);
    // A glow leaves its colour around the caption; without it none appears.
    auto glowPixels = [&](const gr32::TBitmap32& t) {
        int n = 0;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) n += (t.Pixel(x, y) & 0xFFFFFF) != 0 && (t.Pixel(x, y) & 0xFF) > 0x40;
        return n;
    };
    EXPECT_EQ(glowPixels(seen[0].Tab), 0);
    TKelLightClass light;
    light.SetActive(true);
    light.SetColor(0xFF0000); // blue
    Pages->SetCaptionLight(&light);
    seen.clear();
    Pages->Repaint();
    EXPECT_GT(glowPixels(seen[0].Tab), 0);
}

TEST_F(SkinTabsTest, TabsShowTheirStatePicturesAndSheetsTheTintedBackground)
{
    Build(0x000000);
    // The pointer over tab 1 makes it hot; tab 0 is selected.
    const rtl::TPoint p = Pages->ClientToScreen(rtl::TPoint{100, 20});
    Input().MoveTo(p.X, p.Y);
    Application->ProcessMessages();
    RunFor(50);
    EXPECT_EQ(Pages->HotTabIndex(), 1);
    const gr32::TBitmap32 screen = Screen();
    // Column 1 of each tab, half way down: picture over black, no caption there.
    EXPECT_EQ(At(screen, Pages, 1, 13), TabPixel(u"KelSkinTab_button_down", 77, 26, 0, 1, 13));
    EXPECT_EQ(At(screen, Pages, 78, 13), TabPixel(u"KelSkinTab_button_hot", 77, 26, 0, 1, 13));
    EXPECT_EQ(At(screen, Pages, 155, 13), TabPixel(u"KelSkinTab_button_normal", 81, 26, 0, 1, 13));
    EXPECT_NE(TabPixel(u"KelSkinTab_button_down", 77, 26, 0, 1, 13),
              TabPixel(u"KelSkinTab_button_normal", 77, 26, 0, 1, 13));
    // A half-transparent picture blends onto the background and shows so on screen.
    Pages->SetTabHotPicture(u"KelSkinTabHover");
    RunFor(50);
    EXPECT_EQ(At(Screen(), Pages, 100, 13), TabPixel(u"KelSkinTabHover", 77, 26, 0, 23, 13));
    // The sheet: white at 192 over black, grey lines left, right and bottom, none on top.
    TKelSkinTabSheet* s = Sheet(0);
    const int w = s->Width(), h = s->Height();
    EXPECT_EQ(At(screen, s, w / 2, h / 2), 0xC0C0C0u);
    EXPECT_EQ(At(screen, s, w / 2, 0), 0xC0C0C0u);
    EXPECT_EQ(At(screen, s, 0, h / 2), 0xB6C5CBu);
    EXPECT_EQ(At(screen, s, w - 1, h / 2), 0xB6C5CBu);
    EXPECT_EQ(At(screen, s, w / 2, h - 1), 0xB6C5CBu);
    // Solid and clear sheets.
    s->SetAlpha(255);
    s->SetColor(0x0000FF);
    RunFor(50);
    EXPECT_EQ(At(Screen(), s, w / 2, h / 2), 0xFF0000u);
    s->SetAlpha(0);
    RunFor(50);
    EXPECT_EQ(At(Screen(), s, w / 2, h / 2), 0x000000u);
}

TEST_F(SkinTabsTest, AnOpaqueControlPaintsColourUnderItsTabs)
{
    Build(0x000000);
    Pages->SetTransparent(false);
    Pages->SetColor(0x00FF00);
    Pages->SetTabNormalPicture(u"");
    Pages->SetTabDownPicture(u"");
    Pages->SetTabHotPicture(u"");
    Pages->RefreshSheets(); // the sheets take the change on request
    RunFor(50);
    const gr32::TBitmap32 screen = Screen();
    EXPECT_EQ(At(screen, Pages, 1, 13), 0x00FF00u);
    EXPECT_EQ(At(screen, Pages, 200, 2), 0x00FF00u);
    // The sheet of an opaque control is a plain Color pane.
    EXPECT_EQ(At(screen, Sheet(0), 50, 50), 0xFFFFFFu);
}

TEST_F(SkinTabsTest, SeeThroughChildrenShowTheSheetsPicture)
{
    Build(0x000000);
    auto* panel = new TKelSkinPanel(Form);
    panel->SetAlpha(0);
    panel->SetBorderSides({});
    panel->SetBounds(20, 20, 50, 30);
    panel->SetParent(Sheet(0));
    RunFor(100);
    EXPECT_EQ(At(Screen(), panel, 25, 15), 0xC0C0C0u); // tinted, not the form's black
    EXPECT_EQ(panel->Buffer().Pixel(25, 15) & 0xFFFFFF, 0xC0C0C0u);
}

TEST_F(SkinTabsTest, ClickingATabAsksWithItsSheetAndARefusalKeepsTheSelection)
{
    Build();
    ClickTab(100, 13);
    EXPECT_EQ(Targets, std::vector<TKelSkinTabSheet*>{Sheet(1)});
    EXPECT_EQ(Pages->ActivePage(), Sheet(1));
    Allow = false;
    ClickTab(200, 13);
    EXPECT_EQ(Targets, (std::vector<TKelSkinTabSheet*>{Sheet(1), Sheet(2)}));
    EXPECT_EQ(Pages->ActivePage(), Sheet(1));
    EXPECT_EQ(Pages->TabIndex(), 1);
}

TEST_F(SkinTabsTest, KeysNameTheRealTargetAndCtrlTabWraps)
{
    Build();
    Pages->SetFocus();
    // The pointer rests on tab 2 while the arrow goes to tab 1.
    const rtl::TPoint p = Pages->ClientToScreen(rtl::TPoint{200, 13});
    Input().MoveTo(p.X, p.Y).Key(VK_RIGHT);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(1));
    EXPECT_EQ(Targets, std::vector<TKelSkinTabSheet*>{Sheet(1)}); // not the tab under the pointer
    Pages->SetActivePageIndex(2);
    Targets.clear();
    Input().KeyDown(VK_CONTROL).Key(VK_TAB).KeyUp(VK_CONTROL);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(0)); // from the last page back to the first
    Input().KeyDown(VK_CONTROL).KeyDown(VK_SHIFT).Key(VK_TAB).KeyUp(VK_SHIFT).KeyUp(VK_CONTROL);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(2));
    EXPECT_EQ(Targets, (std::vector<TKelSkinTabSheet*>{Sheet(0), Sheet(2)}));
}

TEST_F(SkinTabsTest, MovedTabsAreClickedWhereTheyAreDrawn)
{
    Build();
    Pages->SetTabWidthAutoSize(false);
    Pages->SetTabWidth(60);
    Pages->UpDateTabs();
    struct TCase {
        int X, Y;
    } cases[] = {{10, 4}, {-20, 0}, {0, 6}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        Pages->TabsOffset()->SetX(c.X);
        Pages->TabsOffset()->SetY(c.Y);
        Pages->SetActivePageIndex(0);
        const rtl::TRect r = Pages->TabRect(2);
        EXPECT_EQ(r, (rtl::TRect{120 + c.X, c.Y, 180 + c.X, 26 + c.Y}));
        // Near the moved tab's left edge: outside the unmoved one for every offset.
        ClickTab(r.Left + 4, r.Top + 3);
        EXPECT_EQ(Pages->ActivePage(), Sheet(2));
        EXPECT_EQ(Targets.back(), Sheet(2));
    }
}

// The stock control lets the mouse through where it has no tab; with the row moved,
// its hit test is moved back like the presses, so the mouse reaches the tabs where
// they are drawn and passes through where they were.
TEST_F(SkinTabsTest, MovedTabsTakeTheMouseWhereTheyAreDrawn)
{
    Build();
    Pages->SetTabWidthAutoSize(false);
    Pages->SetTabWidth(60);
    Pages->UpDateTabs();
    Pages->TabsOffset()->SetX(40);
    Pages->SetActivePageIndex(0);
    ASSERT_EQ(Pages->TabRect(2), (rtl::TRect{160, 0, 220, 26}));
    const auto hit = [&](int x, int y) {
        const rtl::TPoint p = Pages->ClientToScreen(rtl::TPoint{x, y});
        return SendMessage(Pages->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.X, p.Y));
    };
    EXPECT_EQ(hit(210, 5), HTCLIENT) << "the moved last tab, beyond every unmoved one";
    EXPECT_EQ(hit(45, 5), HTCLIENT) << "the moved first tab";
    EXPECT_EQ(hit(10, 5), HTTRANSPARENT) << "where only the unmoved first tab lies";
    EXPECT_EQ(hit(228, 5), HTTRANSPARENT) << "past the moved row";
    ClickTab(210, 5);
    EXPECT_EQ(Pages->ActivePage(), Sheet(2));
    EXPECT_EQ(Targets, std::vector<TKelSkinTabSheet*>{Sheet(2)});
}

TEST_F(SkinTabsTest, APlainPageIsReportedAsNilAndStillSelects)
{
    Build();
    auto* plain = new TTabSheet(Form);
    plain->SetCaption(u"Plain");
    plain->SetPageControl(Pages);
    Pages->UpDateTabs();
    ClickTab(Pages->TabRect(3).Left + 5, 13);
    EXPECT_EQ(Pages->ActivePage(), plain);
    EXPECT_EQ(Targets, std::vector<TKelSkinTabSheet*>{nullptr});
    RunFor(50); // paints with a plain page active
}

TEST_F(SkinTabsTest, HidingTabsSavesOnceAndShowingRestores)
{
    Build();
    Pages->SetTabPosition(tpLeft);
    Pages->SetMultiLine(true);
    Pages->HideTabs();
    EXPECT_TRUE(Pages->TabsHidden());
    EXPECT_EQ(Pages->TabPosition(), tpTop);
    EXPECT_FALSE(Pages->MultiLine());
    EXPECT_EQ(Pages->TabHeight(), 1);
    Pages->HideTabs(); // nothing more to save
    // Hidden tabs take no clicks' hot tracking and paint nothing.
    const rtl::TPoint p = Pages->ClientToScreen(rtl::TPoint{20, 5});
    Input().MoveTo(p.X, p.Y);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->HotTabIndex(), -1);
    Pages->ShowTabs();
    EXPECT_FALSE(Pages->TabsHidden());
    EXPECT_EQ(Pages->TabPosition(), tpLeft);
    EXPECT_TRUE(Pages->MultiLine());
    EXPECT_EQ(Pages->TabHeight(), 0);
    // A non-positive height comes back as DefaultItemHeight.
    Pages->SetTabPosition(tpTop);
    Pages->SetMultiLine(false);
    EXPECT_EQ(Pages->TabRect(0).Height(), 26);

    // With no visible tab there is nothing to hide.
    for (int i = 0; i < 3; ++i) Sheet(i)->SetTabVisible(false);
    Pages->HideTabs();
    EXPECT_FALSE(Pages->TabsHidden());
}

TEST_F(SkinTabsTest, RefreshSheetsRepaintsTheActiveOneAndTheOthersOnTheirTurn)
{
    Build();
    for (int i = 0; i < 3; ++i) Sheet(i)->SetUpdateChanged(true);
    Pages->RefreshSheets();
    EXPECT_FALSE(Sheet(1)->UpdateChanged());
    ClickTab(100, 13);
    EXPECT_TRUE(Sheet(1)->UpdateChanged());
    EXPECT_FALSE(Sheet(2)->UpdateChanged());
}

namespace {

// The same page control in the gallery's edition.
class SkinTabsDemoTest : public SkinTabsTest {
protected:
    SkinTabsDemoTest() : SkinTabsTest(vcl::TEdition::KelSkinDemo) {}
};

} // namespace

// Whether a sheet asks for a repaint when told of a new size.
static bool RepaintsOnSize(TKelSkinTabSheet* sheet)
{
    const HWND h = sheet->Handle();
    ValidateRect(h, nullptr);
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(sheet->Width(), sheet->Height()));
    RECT r{};
    return GetUpdateRect(h, &r, FALSE);
}

TEST_F(SkinTabsTest, OnlyTheGalleryRepaintsAFramedSheetOnEveryResize)
{
    Build();
    EXPECT_FALSE(RepaintsOnSize(Sheet(0)));
}

TEST_F(SkinTabsDemoTest, OnlyTheGalleryRepaintsAFramedSheetOnEveryResize)
{
    Build();
    EXPECT_TRUE(RepaintsOnSize(Sheet(0)));
    Sheet(0)->SetFrameVisible(false);
    EXPECT_FALSE(RepaintsOnSize(Sheet(0)));
}
