// The stock tab control ("SysTabControl32") and the page control over it: geometry,
// selection by mouse, keys and code, refusals, hidden tabs, the display area.
#include "tests/vcl/VclTestKit.h"

#include "platform/vcl/ComCtrls.h"

using namespace vcl;
using namespace win;

namespace {

class TabsTest : public vcltest::TVclTest {
protected:
    void SetUp() override
    {
        TVclTest::SetUp();
        Form = vcltest::ShownForm(100, 100, 400, 300);
        Pages = new TPageControl(Form);
        Pages->SetParent(Form);
        Pages->SetBounds(10, 10, 300, 200);
        for (const char16_t* caption : {u"One", u"Two", u"Three"}) {
            auto* sheet = new TTabSheet(Form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(Pages);
        }
        Pages->SetTabWidth(60);
        Pages->SetTabHeight(22);
        Pages->OnChanging = [this](TObject*, bool& allow) {
            Log.push_back("changing " + std::to_string(Pages->TabIndex()) + " pending " +
                          std::to_string(Pages->Perform(TCM_GETPENDINGSEL)));
            allow = Allow;
        };
        Pages->OnChange = [this](TObject*) { Log.push_back("change " + std::to_string(Pages->ActivePageIndex())); };
    }
    void TearDown() override
    {
        Form->Free();
        TVclTest::TearDown();
    }
    TTabSheet* Sheet(int i) { return Pages->Pages(i); }
    // Screen position of a point inside tab i.
    POINT TabPoint(int i)
    {
        const rtl::TRect r = Pages->TabRect(i);
        return Pages->ClientToScreen(rtl::TPoint{r.Left + 5, r.Top + 5});
    }
    TForm* Form = nullptr;
    TPageControl* Pages = nullptr;
    bool Allow = true;
    std::vector<std::string> Log;
};

HWND TabWindow(DWORD style, int w, int h)
{
    return CreateWindowEx(0, WC_TABCONTROL, u"", WS_POPUP | WS_VISIBLE | style, 0, 0, w, h, nullptr, nullptr,
                          nullptr, nullptr);
}

void AddTabs(HWND h, std::initializer_list<const char16_t*> captions)
{
    int i = 0;
    for (const char16_t* c : captions) {
        std::u16string text = c;
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessage(h, TCM_INSERTITEM, WPARAM(i++), reinterpret_cast<LPARAM>(&item));
    }
}

rtl::TRect ItemRect(HWND h, int i)
{
    RECT r{};
    SendMessage(h, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    return r;
}

rtl::TRect Display(HWND h)
{
    RECT r{};
    GetClientRect(h, &r);
    SendMessage(h, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

} // namespace

class TabControlTest : public vcltest::TVclTest {};

TEST_F(TabControlTest, TabsAndDisplayAreaFollowThePosition)
{
    // 200 x 150, item size 50 x 20, three tabs.
    struct TCase {
        const char* Name;
        DWORD Style;
        rtl::TRect Tab1, Display;
    } cases[] = {
        {"top", 0, {52, 2, 102, 22}, {2, 27, 198, 148}},
        {"bottom", TCS_BOTTOM, {52, 128, 102, 148}, {2, 2, 198, 127}},
        {"left", TCS_VERTICAL, {2, 52, 22, 102}, {23, 2, 198, 148}},
        {"right", TCS_VERTICAL | TCS_RIGHT, {178, 52, 198, 102}, {2, 2, 177, 148}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HWND h = TabWindow(c.Style, 200, 150);
        AddTabs(h, {u"a", u"b", u"c"});
        SendMessage(h, TCM_SETITEMSIZE, 0, MAKELPARAM(50, 20));
        EXPECT_EQ(ItemRect(h, 1), c.Tab1);
        EXPECT_EQ(Display(h), c.Display);
        // TRUE goes back from the display area to the window.
        RECT back = c.Display;
        SendMessage(h, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
        EXPECT_EQ(rtl::TRect(back), (rtl::TRect{0, 0, 200, 150}));
        TCHITTESTINFO hit;
        hit.pt = POINT{c.Tab1.Left, c.Tab1.Bottom - 1};
        EXPECT_EQ(SendMessage(h, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
        EXPECT_EQ(hit.flags, TCHT_ONITEM);
        hit.pt = POINT{c.Tab1.Left - 100, c.Tab1.Top - 100};
        EXPECT_EQ(SendMessage(h, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
        EXPECT_EQ(hit.flags, TCHT_NOWHERE);
        // The mouse is the control's over a tab and passes through elsewhere (the
        // window lies at the screen's origin).
        EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(c.Tab1.Left, c.Tab1.Bottom - 1)), HTCLIENT);
        EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(c.Display.Left + 60, c.Display.Top + 40)),
                  HTTRANSPARENT);
        DestroyWindow(h);
    }
}

TEST_F(TabControlTest, ItemSizeZeroMeansCaptionWidthAndDefaultHeight)
{
    HWND h = TabWindow(0, 400, 100);
    AddTabs(h, {u"x", u"A much longer caption"});
    const rtl::TRect a = ItemRect(h, 0), b = ItemRect(h, 1);
    EXPECT_EQ(a.Width(), TabMinWidth);
    EXPECT_GT(b.Width(), TabMinWidth);
    EXPECT_EQ(a.Height(), TabDefaultHeight);
    EXPECT_EQ(b.Left, a.Right);
    SendMessage(h, TCM_SETITEMSIZE, 0, MAKELPARAM(30, 0)); // width only: default height
    EXPECT_EQ(ItemRect(h, 1), (rtl::TRect{32, 2, 62, 2 + TabDefaultHeight}));
    DestroyWindow(h);
}

TEST_F(TabControlTest, MultiLineRowsStackUpwardWithTheSelectedRowNearestThePage)
{
    // 4 px of border leave 150 px: three 50 px tabs a row.
    HWND h = TabWindow(TCS_MULTILINE, 154, 200);
    AddTabs(h, {u"0", u"1", u"2", u"3", u"4"});
    SendMessage(h, TCM_SETITEMSIZE, 0, MAKELPARAM(50, 20));
    EXPECT_EQ(SendMessage(h, TCM_GETROWCOUNT, 0, 0), 2);
    // Tab 0 selected: its row lies next to the page, the other row above it.
    EXPECT_EQ(ItemRect(h, 0), (rtl::TRect{2, 22, 52, 42}));
    EXPECT_EQ(ItemRect(h, 4), (rtl::TRect{52, 2, 102, 22}));
    EXPECT_EQ(Display(h).Top, 2 + 40 + TabGapTop);
    SendMessage(h, TCM_SETCURSEL, 4, 0);
    EXPECT_EQ(ItemRect(h, 0), (rtl::TRect{2, 2, 52, 22}));
    EXPECT_EQ(ItemRect(h, 4), (rtl::TRect{52, 22, 102, 42}));
    DestroyWindow(h);
}

TEST_F(TabControlTest, ItemsInsertDeleteAndKeepTheSelection)
{
    HWND h = TabWindow(0, 300, 100);
    EXPECT_EQ(SendMessage(h, TCM_GETCURSEL, 0, 0), -1);
    AddTabs(h, {u"a", u"b"});
    EXPECT_EQ(SendMessage(h, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(h, TCM_GETCURSEL, 0, 0), 0); // the first tab selects itself
    EXPECT_EQ(SendMessage(h, TCM_SETCURSEL, 1, 0), 0);  // answers the old one
    EXPECT_EQ(SendMessage(h, TCM_SETCURSEL, 7, 0), -1); // out of range: refused
    std::u16string text = u"first";
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessage(h, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(SendMessage(h, TCM_GETCURSEL, 0, 0), 2); // still "b"
    EXPECT_TRUE(SendMessage(h, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessage(h, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(SendMessage(h, TCM_DELETEITEM, 1, 0)); // the selected one: no selection
    EXPECT_EQ(SendMessage(h, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_FALSE(SendMessage(h, TCM_DELETEITEM, 5, 0));
    char16_t buf[8] = {};
    item.pszText = buf;
    item.cchTextMax = 8;
    EXPECT_TRUE(SendMessage(h, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(buf), u"a");
    DestroyWindow(h);
}

TEST_F(TabsTest, ClickingATabAsksThenSelectsAndShowsItsPage)
{
    EXPECT_EQ(Pages->ActivePage(), Sheet(0)); // the first page takes over by itself
    EXPECT_TRUE(Sheet(0)->Visible());
    const POINT p = TabPoint(2);
    Input().Click(p.X, p.Y);
    Application->ProcessMessages();
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 0 pending 2", "change 2"}));
    EXPECT_EQ(Pages->ActivePage(), Sheet(2));
    EXPECT_EQ(Pages->TabIndex(), 2);
    EXPECT_TRUE(Sheet(2)->Visible());
    EXPECT_FALSE(Sheet(0)->Visible());

    // Refused: nothing moves and OnChange stays silent.
    Log.clear();
    Allow = false;
    const POINT q = TabPoint(1);
    Input().Click(q.X, q.Y);
    Application->ProcessMessages();
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 2 pending 1"}));
    EXPECT_EQ(Pages->ActivePage(), Sheet(2));
    EXPECT_EQ(Pages->TabIndex(), 2);
    EXPECT_EQ(Pages->Perform(TCM_GETPENDINGSEL), -1);
}

TEST_F(TabsTest, ArrowKeysOnTheFocusedTabsMoveTheSelection)
{
    Pages->SetFocus();
    Input().Key(VK_RIGHT);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(1));
    EXPECT_TRUE(Pages->Focused()); // the arrows stay with the tabs
    Input().Key(VK_RIGHT).Key(VK_RIGHT); // no wrapping at the end
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(2));
    Input().Key(VK_LEFT);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(1));
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 0 pending 1", "change 1", "changing 1 pending 2", "change 2",
                                             "changing 2 pending 1", "change 1"}));
}

TEST_F(TabsTest, CtrlTabCyclesOverVisibleTabsAndWraps)
{
    Sheet(1)->SetTabVisible(false);
    Pages->SetFocus();
    Input().KeyDown(VK_CONTROL).Key(VK_TAB).KeyUp(VK_CONTROL);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(2)); // the hidden tab is skipped
    Input().KeyDown(VK_CONTROL).Key(VK_TAB).KeyUp(VK_CONTROL);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(0)); // from the last back to the first
    Input().KeyDown(VK_CONTROL).KeyDown(VK_SHIFT).Key(VK_TAB).KeyUp(VK_SHIFT).KeyUp(VK_CONTROL);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(2));
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 0 pending -1", "change 2", "changing 1 pending -1", "change 0",
                                             "changing 0 pending -1", "change 2"}));
    // Refused: stays.
    Allow = false;
    Pages->SelectNextPage(true);
    EXPECT_EQ(Pages->ActivePage(), Sheet(2));
    Allow = true;

    // From a control on the page as well; plain Tab still moves the focus.
    auto* inner = new TWinControl(Form);
    inner->SetParent(Sheet(2));
    inner->SetBounds(10, 10, 50, 20);
    inner->SetTabStop(true);
    inner->SetFocus();
    ASSERT_TRUE(inner->Focused());
    Input().KeyDown(VK_CONTROL).Key(VK_TAB).KeyUp(VK_CONTROL);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(0));
    // Outside the page control Ctrl+Tab is not its business.
    auto* outside = new TWinControl(Form);
    outside->SetParent(Form);
    outside->SetBounds(320, 10, 50, 20);
    outside->SetTabStop(true);
    outside->SetFocus();
    Input().KeyDown(VK_CONTROL).Key(VK_TAB).KeyUp(VK_CONTROL);
    Application->ProcessMessages();
    EXPECT_EQ(Pages->ActivePage(), Sheet(0));
}

TEST_F(TabsTest, HiddenTabsShiftTabIndexAndPagesFollowCode)
{
    Sheet(0)->SetTabVisible(false);
    EXPECT_EQ(Pages->Perform(TCM_GETITEMCOUNT), 2);
    EXPECT_EQ(Sheet(0)->TabIndex(), -1);
    EXPECT_EQ(Sheet(2)->TabIndex(), 1);
    Pages->SetActivePageIndex(2);
    EXPECT_EQ(Pages->TabIndex(), 1);
    EXPECT_TRUE(Log.empty()); // code changes do not ask or tell
    EXPECT_EQ(Pages->FindNextPage(Sheet(2), true, true), Sheet(1));
    EXPECT_EQ(Pages->FindNextPage(Sheet(2), true, false), Sheet(0));
    EXPECT_EQ(Pages->FindNextPage(nullptr, false, true), Sheet(2));
    // A caption change renames the tab.
    Sheet(2)->SetCaption(u"Renamed");
    char16_t buf[16] = {};
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = 16;
    Pages->Perform(TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(buf), u"Renamed");
    // Freeing the active page moves to the next page with a tab.
    Sheet(2)->Free();
    EXPECT_EQ(Pages->PageCount(), 2);
    EXPECT_EQ(Pages->ActivePage(), Sheet(1));
    EXPECT_TRUE(Sheet(1)->Visible());
    EXPECT_THROW(Pages->Pages(5), EListError);
}

TEST_F(TabsTest, PagesFillTheDisplayAreaThroughAdjustRect)
{
    // 300 x 200 with 22 px tabs at the top: (2, 2 + 22 + 5) to (298, 198).
    EXPECT_EQ(Sheet(0)->BoundsRect(), (rtl::TRect{2, 29, 298, 198}));
    Pages->SetTabPosition(tpBottom);
    EXPECT_EQ(Sheet(0)->BoundsRect(), (rtl::TRect{2, 2, 298, 175}));
    EXPECT_EQ(Pages->ActivePage(), Sheet(0)); // the window was made again, selection kept
    Pages->SetActivePageIndex(1);
    Pages->SetMultiLine(true);
    EXPECT_EQ(Pages->TabIndex(), 1);
    EXPECT_EQ(Pages->Perform(TCM_GETITEMCOUNT), 3);
}

TEST_F(TabsTest, AnUnskinnedPageControlPaintsItselfPlainly)
{
    Application->ProcessMessages();
    Pages->Repaint();
    Sheet(0)->Repaint();
    RunFor(20);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const uint32_t rgb = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
    // Outside the tabs, right of the third: the face colour.
    const rtl::TPoint o = Pages->ClientToScreen(rtl::TPoint{250, 10});
    EXPECT_PIXEL(Screen(), o.X, o.Y, rgb, 0);
    // The selected tab's frame: a highlight line along its top, 2 px higher than the tab.
    const rtl::TPoint t = Pages->ClientToScreen(rtl::TPoint{30, 0});
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_PIXEL(Screen(), t.X, t.Y, ((hi & 0xFF) << 16) | (hi & 0xFF00) | ((hi >> 16) & 0xFF), 0);
}
