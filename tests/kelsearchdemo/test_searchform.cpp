// The search form: typing opens the suggestion list under the edit without taking the
// focus, further typing only moves the highlight, an emptied edit, Enter, a row click
// or a click outside close it, and the search button names the chosen tab.
#include "tests/kelsearchdemo/SearchDemoTest.h"

#include "controls/uKelSkinEdit.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinUser.h"

#include <cstdlib>
#include <functional>
#include <optional>

using namespace kelsearch;
using namespace vcl;

namespace {

class SearchFormTest : public testkit::TSearchDemoTest {};

std::function<void()> MenuProbe;

void RunMenuProbe(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD)
{
    win::KillTimer(nullptr, id);
    if (auto probe = std::exchange(MenuProbe, nullptr)) probe();
}

} // namespace

TEST_F(SearchFormTest, TypingOpensOneListUnderTheEditAndEmptyingClosesIt)
{
    TForm2* f = ShowMainForm();
    Type(u"a");
    ASSERT_NE(SearchListForm, nullptr);
    TSearchListForm* list = SearchListForm;
    const HWND listWindow = list->Handle();
    // The skinned form's client starts at (1, 27); the edit's bottom-left lies at
    // client (64, 129).
    EXPECT_EQ(list->Left(), f->Left() + 65);
    EXPECT_EQ(list->Top(), f->Top() + 156);
    EXPECT_EQ(list->Width(), 422);
    EXPECT_TRUE(win::IsWindowVisible(listWindow));
    EXPECT_EQ(win::GetActiveWindow(), f->Handle()) << "the list never takes the activation";
    EXPECT_TRUE(f->edt1->Focused());
    EXPECT_EQ(f->edt1->EdItems()->Items(0)->Tag(), 1);
    EXPECT_EQ(list->HighlightText(), u"a");

    Type(u"b");
    ASSERT_EQ(SearchListForm, list) << "the open list only moves its highlight";
    EXPECT_EQ(list->Handle(), listWindow);
    EXPECT_EQ(list->HighlightText(), u"ab");

    Key(win::VK_BACK);
    EXPECT_EQ(SearchListForm, list);
    Key(win::VK_BACK);
    RunFor(300);
    EXPECT_EQ(SearchListForm, nullptr);
    EXPECT_FALSE(win::IsWindow(listWindow)) << "closing frees the list";
    EXPECT_EQ(f->edt1->Text(), u"");
    EXPECT_TRUE(f->edt1->Focused());
    EXPECT_EQ(f->edt1->EdItems()->Items(0)->Tag(), 0);
}

TEST_F(SearchFormTest, DownMovesIntoTheListAndEnterChoosesARow)
{
    struct TCase {
        const char* Name;
        bool UnfocusRow; // Enter with no focused row
        const char16_t* Text;
    };
    TForm2* f = ShowMainForm();
    for (const TCase& c : {TCase{"first row", false, u"K10"}, TCase{"no row", true, u"k"}}) {
        SCOPED_TRACE(c.Name);
        f->edt1->SetText(u"");
        Type(u"k");
        ASSERT_NE(SearchListForm, nullptr);
        TSearchListForm* list = SearchListForm;
        Key(win::VK_DOWN);
        ASSERT_EQ(SearchListForm, list) << "Down keeps the list open";
        EXPECT_TRUE(list->vdt1->Focused());
        EXPECT_EQ(list->vdt1->FocusedNode(), list->vdt1->GetFirst());
        if (c.UnfocusRow) list->vdt1->SetFocusedNode(nullptr);

        Key(win::VK_RETURN);
        RunFor(300);
        EXPECT_EQ(SearchListForm, nullptr);
        EXPECT_EQ(f->edt1->UnicodeText(), c.Text);
        EXPECT_TRUE(f->edt1->Focused());
        EXPECT_EQ(f->edt1->EdItems()->Items(0)->Tag(), 0);
        RunFor(300);
        EXPECT_EQ(SearchListForm, nullptr) << "the chosen phrase opens no new list";
    }
}

TEST_F(SearchFormTest, ARowClickChoosesItAndAClickOutsideKeepsTheText)
{
    TForm2* f = ShowMainForm();
    Type(u"z");
    ASSERT_NE(SearchListForm, nullptr);
    ClickAt(SearchListForm->vdt1, 40, 2 * 25 + 12); // row 2
    EXPECT_EQ(SearchListForm, nullptr);
    EXPECT_EQ(f->edt1->Text(), u"Z8");

    Key(win::VK_END);
    Type(u"x");
    ASSERT_NE(SearchListForm, nullptr);
    ClickAt(f, 600, 30); // the form's empty client area, above the list
    EXPECT_EQ(SearchListForm, nullptr);
    EXPECT_EQ(f->edt1->Text(), u"Z8x");
    EXPECT_TRUE(f->edt1->Focused());
}

// Near the right edge of its monitor the list ends there; with a second monitor right
// of the primary one, a form on it drops its list on it: under the edit in its middle,
// ending at its right edge near that.
TEST_F(SearchFormTest, NearTheScreensRightEdgeTheListEndsThere)
{
    const rtl::TRect second = rtl::Rect(1280, 0, 2304, 768);
    Desktop().SetMonitors({display::THeadlessDesktop::DefaultMonitor(), {second, second}});
    TForm2* f = ShowMainForm();
    struct Case {
        int left;
        int right; // where the list ends: 0, under the edit
    } cases[] = {{vcl::Screen->Width() - 300, vcl::Screen->Width()}, {1400, 0}, {second.Right - 300, second.Right}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        f->edt1->SetText(u"");
        RunFor(50);
        ASSERT_EQ(SearchListForm, nullptr);
        f->SetLeft(c.left);
        RunFor(50);
        Type(u"a");
        ASSERT_NE(SearchListForm, nullptr);
        if (c.right) EXPECT_EQ(SearchListForm->Left() + SearchListForm->Width(), c.right);
        else EXPECT_EQ(SearchListForm->Left(), f->Left() + 65);
        EXPECT_EQ(SearchListForm->Top(), f->Top() + 156);
    }
}

TEST_F(SearchFormTest, TheSearchButtonNamesTheTextAndTheTab)
{
    TForm2* f = ShowMainForm();
    ClickAt(f->btn2, 40, 20);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages.back(), u"搜索： ( 宝贝 )") << "tab 0 is down from the start";

    ClickAt(f->kelskntlbr1, 2 * 48 + 20, 13); // tab 2
    f->edt1->SetFocus();
    Type(u"abc");
    ASSERT_NE(SearchListForm, nullptr);
    // The first press outside the open list only closes it, as a menu's would.
    ClickAt(f->btn2, 40, 20);
    EXPECT_EQ(SearchListForm, nullptr);
    EXPECT_EQ(Messages.size(), 1u);
    ClickAt(f->btn2, 40, 20);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages.back(), u"搜索：abc ( 店铺 )");

    // A press on the toolbar right of the tabs keeps the tab.
    ClickAt(f->kelskntlbr1, 400, 13);
    EXPECT_EQ(f->kelskntlbr1->ItemIndex(), 2);
    ClickAt(f->btn2, 40, 20);
    ASSERT_EQ(Messages.size(), 3u);
    EXPECT_EQ(Messages.back(), u"搜索：abc ( 店铺 )");
}

TEST_F(SearchFormTest, TheFormGoesWithItsListOpen)
{
    TForm2* f = ShowMainForm();
    Type(u"a");
    ASSERT_NE(SearchListForm, nullptr);
    const HWND listWindow = SearchListForm->Handle();
    // Everything on the forms is theirs, so it goes with them (and nothing outlives
    // its parent).
    for (TComponent* c : {static_cast<TComponent*>(f->pnl2), static_cast<TComponent*>(f->pnl1),
                          static_cast<TComponent*>(f->edt1)})
        EXPECT_EQ(c->Owner(), f);
    for (TComponent* c : {static_cast<TComponent*>(SearchListForm->pnl1), static_cast<TComponent*>(SearchListForm->pnl4),
                          static_cast<TComponent*>(SearchListForm->lbl1), static_cast<TComponent*>(SearchListForm->vdt1)})
        EXPECT_EQ(c->Owner(), SearchListForm);
    EXPECT_EQ(SearchListForm->Owner(), f);
    f->Free();
    RunFor(300);
    EXPECT_EQ(SearchListForm, nullptr);
    EXPECT_FALSE(win::IsWindow(listWindow));
}

TEST_F(SearchFormTest, TheEditsContextMenuSpeaksTheLanguageOfTheProcessLocale)
{
    struct TCase {
        const char* Lang;
        std::vector<rtl::String> Captions;
    };
    const TCase cases[] = {
        {"zh_CN.UTF-8", {u"剪切", u"复制", u"粘贴", u"删除", u"-", u"全选"}},
        {"en_US.UTF-8", {u"Cut", u"Copy", u"Paste", u"Delete", u"-", u"Select All"}},
    };
    TForm2* f = ShowMainForm();
    const rtl::TPoint p = f->edt1->ClientToScreen(rtl::TPoint{100, 18});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lang);
        testkit::TProcessLocale locale(c.Lang);
        std::vector<rtl::String> shown;
        MenuProbe = [&] {
            TMenuItem* items = kelskin::KelEditPopupMenu()->Items();
            for (int i = 0; i < items->Count(); ++i) shown.push_back(items->Items(i)->Caption());
        };
        win::SetTimer(nullptr, 0, 5, RunMenuProbe);
        Input().Click(p.X, p.Y, display::TMouseButton::Right).Wait(40).Click(5, 5);
        RunFor(200);
        EXPECT_EQ(shown, c.Captions);
    }
}

TEST_F(SearchFormTest, TheEditsContextMenuIsSkinnedAndTakesTheGdiplusRoadWithTheClassicTheme)
{
    TForm2* f = ShowMainForm();
    const rtl::TPoint p = f->edt1->ClientToScreen(rtl::TPoint{100, 18});
    std::optional<gr32::TBitmap32> direct;
    for (const char16_t* themeActive : {u"1", u"0"}) {
        SCOPED_TRACE(rtl::StringToUtf8(themeActive));
        win::ClearRegistry();
        win::SetRegistryValue(u"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", u"ThemeActive",
                              themeActive);
        const unsigned handles = gdiplus::GdiplusCounters().HBitmaps;
        bool probed = false;
        MenuProbe = [&] {
            probed = true;
            const HWND wnd = f->mnskn1->MenuWindowHandle();
            ASSERT_TRUE(win::IsWindow(wnd)) << "the menu is the skin's";
            EXPECT_TRUE(win::GetWindowLong(wnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
            // Cut, Copy, Paste, Delete, a separator and Select All: one picture each.
            EXPECT_EQ(win::LayeredUpdateCount(wnd), 6u);
            EXPECT_EQ(gdiplus::GdiplusCounters().HBitmaps - handles, themeActive[0] == u'0' ? 6u : 0u);
            const gr32::TBitmap32* surface = win::LayeredSurface(wnd);
            ASSERT_TRUE(surface);
            if (!direct) {
                direct = *surface;
            } else {
                ASSERT_EQ(surface->Width(), direct->Width());
                ASSERT_EQ(surface->Height(), direct->Height());
                EXPECT_TRUE(std::equal(surface->Bits(), surface->Bits() + surface->Width() * surface->Height(),
                                       direct->Bits()))
                    << "pixel for pixel the picture of the direct road";
            }
        };
        win::SetTimer(nullptr, 0, 5, RunMenuProbe);
        Input().Click(p.X, p.Y, display::TMouseButton::Right).Wait(40).Click(5, 5);
        RunFor(200);
        EXPECT_TRUE(probed);
    }
    EXPECT_TRUE(f->edt1->Focused());
}

// The edit's text margins are off: the typed text sits in the middle of the 36-pixel
// edit, not 6 pixels from its top.
TEST_F(SearchFormTest, TheTypedTextIsCentredInTheEdit)
{
    TForm2* f = ShowMainForm();
    ASSERT_FALSE(f->edt1->Space()->Active());
    ASSERT_EQ(f->edt1->Height(), 36);
    Type(u"HH");
    const rtl::TPoint origin = f->edt1->ClientToScreen(rtl::TPoint{0, 0});
    // The ink of the two capitals, between the search picture and the clear button.
    int top = -1, bottom = -1;
    for (int y = 0; y < 36; ++y)
        for (int x = 30; x < 200; ++x)
            if (testkit::PixelIs(Screen(), origin.X + x, origin.Y + y, 0x000000, 0x60)) {
                if (top < 0) top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0) << "no text drawn";
    EXPECT_LE(std::abs((top + bottom + 1) - 36), 3) << "ink rows " << top << " to " << bottom;
}
