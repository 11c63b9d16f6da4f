// Menus on the headless desktop: popup menus with submenus driven by scripted input,
// owner-drawn measuring and drawing, OnClick after Popup, the replaceable popup list,
// and a control's context menu.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/text/Font.h"
#include "platform/win/WinSystem.h"
#include "tests/vcl/VclTestKit.h"

#include <string>

using namespace vcl;
using namespace win;

namespace {

using TLog = std::vector<std::string>;

class MenusTest : public vcltest::TVclTest {
protected:
    // Keys reach a menu loop while a window of the program has the focus, as when a
    // person uses it: an active form away from where the menus open.
    void SetUp() override
    {
        TVclTest::SetUp();
        Active = vcltest::ShownForm(600, 400, 100, 100);
    }
    TForm* Active = nullptr;
    TMenuItem* Item(TComponent* owner, const char16_t* caption, TLog* log = nullptr)
    {
        auto* item = new TMenuItem(owner);
        item->SetCaption(caption);
        if (log) {
            std::string name = rtl::StringToUtf8(caption);
            item->OnClick = [log, name](TObject*) {
                // The menu loop is over: no menu window is left.
                log->push_back("click " + name + (FindWindow(u"#32768", nullptr) ? " (in loop)" : ""));
            };
        }
        return item;
    }
};

class TCountingList : public TPopupList {
public:
    int Commands = 0;

protected:
    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_COMMAND) ++Commands;
        TPopupList::WndProc(m);
    }
};

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* o) : TCustomControl(o) { SetTabStop(true); }
};

TEST_F(MenusTest, ASubmenuOpensByHoverAndTheClickRunsAfterPopupReturns)
{
    TLog log;
    auto* menu = new TPopupMenu(Application);
    TMenuItem* file = Item(Application, u"&File");
    menu->Items()->Add(file);
    menu->Items()->Add(Item(Application, u"Other", &log));
    file->Add(Item(Application, u"Open", &log));
    file->Add(Item(Application, u"Save", &log));
    menu->OnPopup = [&](TObject*) { log.push_back("popup"); };

    // WM_INITMENUPOPUP for the submenu runs its parent item's OnClick, inside the loop.
    file->OnClick = [&](TObject*) { log.push_back("init File"); };
    // Hover the parent (text items are SM_CYMENU high) to open the submenu, then the
    // keyboard in the submenu: Down, Down to its second item, Enter.
    const int cy = GetSystemMetrics(SM_CYMENU);
    Input().MoveTo(210, 200 + 3 + cy / 2).Wait(10).Key(VK_DOWN).Key(VK_DOWN).Key(VK_RETURN);
    menu->Popup(200, 200);
    log.push_back("returned");
    EXPECT_EQ(log, (TLog{"popup", "init File", "click Save", "returned"}));
}

TEST_F(MenusTest, AClickInTheSubmenuWindowChoosesItsItem)
{
    TLog log;
    auto* menu = new TPopupMenu(Application);
    TMenuItem* file = Item(Application, u"File");
    menu->Items()->Add(file);
    file->Add(Item(Application, u"Open", &log));
    file->Add(Item(Application, u"Save", &log));
    const int cy = GetSystemMetrics(SM_CYMENU);
    Input().MoveTo(210, 200 + 3 + cy / 2).Wait(50);
    // The first menu is as wide as "File" in the menu font plus the check room on both
    // sides; the submenu opens at its right edge minus the frame.
    const int firstWidth = text::TextWidth(vcl::Screen->MenuFont()->TextFont(), u"File") +
                           2 * (GetSystemMetrics(SM_CXMENUCHECK) + 4) + 6;
    const int subLeft = 200 + firstWidth - 3;
    Input().MoveTo(subLeft + 10, 200 + 3 + cy + cy / 2).Wait(10).Click(subLeft + 10, 200 + 3 + cy + cy / 2);
    menu->Popup(200, 200);
    EXPECT_EQ(log, TLog{"click Save"});
}

TEST_F(MenusTest, OwnerDrawMeasureIsPrefilledAndSizesTheWindow)
{
    auto* menu = new TPopupMenu(Application);
    menu->SetOwnerDraw(true);
    TMenuItem* open = Item(Application, u"&Open");
    open->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
    TMenuItem* line = Item(Application, u"-");
    menu->Items()->Add(open);
    menu->Items()->Add(line);
    std::vector<std::pair<int, int>> prefilled;
    for (TMenuItem* item : {open, line})
        item->OnMeasureItem = [&, item](TObject* sender, TCanvas* canvas, int& w, int& h) {
            EXPECT_EQ(sender, item);
            EXPECT_EQ(canvas->Font()->Name(), vcl::Screen->MenuFont()->Name());
            prefilled.emplace_back(w, h);
            w = 120;
            h = item->IsLine() ? 8 : 30;
        };
    RECT window{};
    std::vector<rtl::TRect> drawn;
    open->OnAdvancedDrawItem = [&](TObject*, TCanvas* canvas, rtl::TRect r, TOwnerDrawState) {
        drawn.push_back(r);
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(r);
        GetWindowRect(FindWindow(u"#32768", nullptr), &window);
    };
    Input().Key(VK_ESCAPE);
    menu->Popup(50, 60);

    const text::TFont font = vcl::Screen->MenuFont()->TextFont();
    const int cy = GetSystemMetrics(SM_CYMENU);
    ASSERT_EQ(prefilled.size(), 2u);
    EXPECT_EQ(prefilled[0].first, text::TextWidth(font, u"Open") + 16 + text::TextWidth(font, u"Ctrl+O"));
    EXPECT_EQ(prefilled[0].second, std::max(cy, text::TextExtent(font, u"Open").cy + 4));
    EXPECT_EQ(prefilled[1], std::make_pair(0, cy / 2));
    // Client: the widest item plus the check room, 30 + 8 high; a 3-pixel frame around.
    const int width = 120 + GetSystemMetrics(SM_CXMENUCHECK) - 1;
    EXPECT_EQ(rtl::TRect(window), rtl::Bounds(50, 60, width + 6, 38 + 6));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0], rtl::Rect(0, 0, width, 30));
}

TEST_F(MenusTest, AdvancedDrawItemSeesSelectedAndDisabledStates)
{
    auto* menu = new TPopupMenu(Application);
    menu->SetOwnerDraw(true);
    TMenuItem* a = Item(Application, u"A");
    TMenuItem* b = Item(Application, u"B");
    b->SetEnabled(false);
    menu->Items()->Add(a);
    menu->Items()->Add(b);
    TLog log;
    for (TMenuItem* item : {a, b})
        item->OnAdvancedDrawItem = [&log, item](TObject*, TCanvas*, rtl::TRect, TOwnerDrawState s) {
            std::string e = rtl::StringToUtf8(item->Caption());
            if (s.Contains(odSelected)) e += " selected";
            if (s.Contains(odGrayed) || s.Contains(odDisabled)) e += " disabled";
            log.push_back(e);
        };
    // Down selects A, Down selects B (a disabled item is selectable), Enter on it does nothing.
    Input().Key(VK_DOWN).Key(VK_DOWN).Key(VK_ESCAPE);
    menu->Popup(10, 10);
    EXPECT_EQ(log, (TLog{"A", "B disabled", "A selected", "A", "B selected disabled"}));
}

TEST_F(MenusTest, ReplacingAndRestoringThePopupListKeepsEveryMenuWorking)
{
    TLog log;
    auto* before = new TPopupMenu(Application);
    before->Items()->Add(Item(Application, u"Before", &log));
    TCountingList mine;
    TPopupList* old = SetPopupList(&mine);
    EXPECT_EQ(PopupList(), &mine);
    EXPECT_TRUE(mine.Contains(before));
    auto* during = new TPopupMenu(Application);
    during->Items()->Add(Item(Application, u"During", &log));
    EXPECT_TRUE(mine.Contains(during));

    Input().Key(VK_DOWN).Key(VK_RETURN);
    before->Popup(10, 10);
    Input().Key(VK_DOWN).Key(VK_RETURN);
    during->Popup(10, 10);
    EXPECT_EQ(mine.Commands, 2);

    EXPECT_EQ(SetPopupList(nullptr), &mine);
    EXPECT_EQ(PopupList(), old);
    EXPECT_EQ(mine.Count(), 0);
    EXPECT_TRUE(old->Contains(before));
    EXPECT_TRUE(old->Contains(during));
    Input().Key(VK_DOWN).Key(VK_RETURN);
    during->Popup(10, 10);
    Input().Key(VK_DOWN).Key(VK_RETURN);
    before->Popup(10, 10);
    EXPECT_EQ(mine.Commands, 2);
    EXPECT_EQ(log, (TLog{"click Before", "click During", "click During", "click Before"}));
    delete during;
    EXPECT_FALSE(old->Contains(during));

    // A replacement freed while current gives the menus back to the built-in list.
    {
        TCountingList brief;
        SetPopupList(&brief);
        EXPECT_TRUE(brief.Contains(before));
    }
    EXPECT_EQ(PopupList(), old);
    EXPECT_TRUE(old->Contains(before));
    Input().Key(VK_DOWN).Key(VK_RETURN);
    before->Popup(10, 10);
    EXPECT_EQ(log.back(), "click Before");
    EXPECT_EQ(log.size(), 5u);
}

// A menu freed by what runs while it is up (its OnPopup, a timer during the loop, the
// chosen command) is not touched again: Popup returns and fires no OnClose. Run under
// AddressSanitizer, a touch shows as a use after free.
TEST_F(MenusTest, AMenuFreedWhileUpIsNotTouchedAgain)
{
    enum TWhen { OnItsPopup, DuringTheLoop, ByTheCommand };
    const struct {
        const char* Name;
        TWhen When;
    } cases[] = {{"by OnPopup", OnItsPopup}, {"by a timer during the loop", DuringTheLoop}, {"by the command", ByTheCommand}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLog log;
        auto* menu = new TPopupMenu(Application);
        TMenuItem* item = Item(Application, u"Free");
        menu->Items()->Add(item);
        menu->Items()->Add(Item(Application, u"Other"));
        const auto free = [&log, &menu] {
            log.push_back("freed");
            delete menu;
            menu = nullptr;
        };
        menu->OnClose = [&log](TObject*) { log.push_back("closed"); };
        TTimer timer(nullptr);
        timer.SetEnabled(false);
        timer.SetInterval(5);
        timer.OnTimer = [&](TObject*) {
            timer.SetEnabled(false);
            free();
        };
        switch (c.When) {
        case OnItsPopup: menu->OnPopup = [&](TObject*) { free(); }; break;
        case DuringTheLoop: timer.SetEnabled(true); break;
        case ByTheCommand: item->OnClick = [&](TObject*) { free(); }; break;
        }
        // Choose the first item; a loop whose menu went away ends at the Esc.
        Input().Wait(20).Key(VK_DOWN).Key(VK_RETURN).Wait(20).Key(VK_ESCAPE);
        TPopupMenu* held = menu;
        held->Popup(50, 50);
        EXPECT_EQ(menu, nullptr);
        EXPECT_EQ(log, TLog{"freed"});
        EXPECT_EQ(FindWindow(u"#32768", nullptr), nullptr) << "no menu window left";
        RunFor(50);
    }
    // A menu that stays gets its OnClose after the command.
    TLog log;
    auto* menu = new TPopupMenu(Application);
    menu->Items()->Add(Item(Application, u"Stay", &log));
    menu->OnClose = [&log](TObject*) { log.push_back("closed"); };
    Input().Key(VK_DOWN).Key(VK_RETURN);
    menu->Popup(50, 50);
    EXPECT_EQ(log, (TLog{"click Stay", "closed"}));
}

TEST_F(MenusTest, ARightClickAndShiftF10OpenTheControlsMenu)
{
    TForm* form = vcltest::ShownForm(100, 100, 300, 200);
    auto* panel = new TPanel(form);
    panel->SetBounds(20, 30, 100, 60);
    panel->SetParent(form);
    auto* menu = new TPopupMenu(form);
    menu->Items()->Add(Item(form, u"Copy"));
    panel->SetPopupMenu(menu);
    std::vector<rtl::TPoint> points;
    std::vector<TComponent*> components;
    menu->OnPopup = [&](TObject*) {
        points.push_back(menu->PopupPoint());
        components.push_back(menu->PopupComponent());
    };
    // The panel's client area starts at (120, 130) on the screen.
    Input().MoveTo(140, 150).Click(140, 150, display::TMouseButton::Right).Wait(10).Key(VK_ESCAPE);
    Application->ProcessMessages();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], rtl::TPoint(140, 150));
    EXPECT_EQ(components[0], panel);

    panel->SetFocus();
    Input().KeyDown(VK_SHIFT).Key(VK_F10).KeyUp(VK_SHIFT).Wait(10).Key(VK_ESCAPE);
    Application->ProcessMessages();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], rtl::TPoint(120 + 50, 130 + 30)); // the centre

    // Without a menu of its own the control passes the request to its parent.
    panel->SetPopupMenu<TPopupMenu>(nullptr);
    form->SetPopupMenu(menu);
    Input().Click(140, 150, display::TMouseButton::Right).Wait(10).Key(VK_ESCAPE);
    Application->ProcessMessages();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(components[2], form);
}

TEST_F(MenusTest, ItemsUnlinkWhenFreedAndClearFrees)
{
    auto* menu = new TPopupMenu(Application);
    TMenuItem* a = Item(Application, u"A");
    TMenuItem* b = Item(Application, u"B");
    menu->Items()->Add(a);
    a->Add(b);
    EXPECT_EQ(a->GetParentComponent(), menu);
    EXPECT_EQ(b->GetParentComponent(), a);
    EXPECT_EQ(b->GetParentMenu(), menu);
    EXPECT_THROW(b->Add(a), EMenuError);
    EXPECT_THROW(menu->Items()->Add(b), EMenuError);
    delete b;
    EXPECT_EQ(a->Count(), 0);
    menu->Items()->Add(NewItem(u"C", 0, false, true, nullptr));
    menu->Items()->Clear();
    EXPECT_EQ(menu->Items()->Count(), 0);
    EXPECT_EQ(Application->FindComponent(u""), nullptr);
}

TEST_F(MenusTest, TheWindowSystemMenuFollowsTheItems)
{
    auto* main = new TMainMenu(Application);
    TMenuItem* file = Item(Application, u"&File");
    TMenuItem* hidden = Item(Application, u"Hidden");
    hidden->SetVisible(false);
    main->Items()->Add(file);
    main->Items()->Add(hidden);
    file->Add(Item(Application, u"Open"));
    TMenuItem* exit = Item(Application, u"Exit");
    exit->SetShortCut(ShortCut(VK_F1 + 3, TShiftState{ssAlt}));
    file->Add(exit);
    HMENU bar = main->Handle();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 1); // the hidden item is left out
    HMENU sub = GetSubMenu(bar, 0);
    ASSERT_EQ(sub, file->Handle());
    EXPECT_EQ(GetMenuItemCount(sub), 2);
    EXPECT_EQ(GetMenuItemID(sub, 1), exit->Command());
    char16_t text[32] = {};
    MENUITEMINFO mii;
    mii.fMask = MIIM_STRING | MIIM_DATA;
    mii.dwTypeData = text;
    mii.cch = 32;
    ASSERT_TRUE(GetMenuItemInfo(sub, 1, TRUE, &mii));
    EXPECT_EQ(String(text), u"Exit\tAlt+F4");
    EXPECT_EQ(mii.dwItemData, reinterpret_cast<ULONG_PTR>(exit));
    EXPECT_EQ(main->FindItem(exit->Command(), fkCommand), exit);
    EXPECT_EQ(main->FindItem(exit->ShortCut(), fkShortCut), exit);

    // A change gives a new menu with the new state.
    exit->SetEnabled(false);
    hidden->SetVisible(true);
    bar = main->Handle();
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_TRUE(GetMenuState(GetSubMenu(bar, 0), exit->Command(), MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MenusTest, ThePopupListDrawsPlainlyAndAnswersMnemonics)
{
    auto* menu = new TPopupMenu(Application);
    menu->SetOwnerDraw(true);
    auto* images = new TImageList(Application);
    images->SetSize(8, 8);
    gr32::TBitmap32 blue(8, 8);
    blue.FillRectS(blue.BoundsRect(), 0xFF0000FF);
    images->Add(blue);
    menu->SetImages(images);
    TMenuItem* a = Item(Application, u"&Alpha");
    a->SetImageIndex(0);
    TMenuItem* b = Item(Application, u"&Beta");
    menu->Items()->Add(a);
    menu->Items()->Add(b);
    HWND list = PopupList()->Window();

    // Measuring counts the image list.
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemData = reinterpret_cast<ULONG_PTR>(a);
    EXPECT_EQ(SendMessage(list, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), TRUE);
    EXPECT_EQ(static_cast<int>(mis.itemWidth), text::TextWidth(vcl::Screen->MenuFont()->TextFont(), u"Alpha") + 8 + 4);
    // An item of no live menu is not ours.
    TMenuItem stray(nullptr);
    mis.itemData = reinterpret_cast<ULONG_PTR>(&stray);
    EXPECT_EQ(SendMessage(list, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), FALSE);

    // The plain drawing: highlight when selected, the image at the left, centred.
    gr32::TBitmap32 pixels(100, 20);
    HDC dc = CreateBitmap32DC(&pixels);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_MENU;
    dis.itemState = ODS_SELECTED;
    dis.hDC = dc;
    dis.rcItem = {0, 0, 100, 20};
    dis.itemData = reinterpret_cast<ULONG_PTR>(a);
    EXPECT_EQ(SendMessage(list, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), TRUE);
    DeleteDC(dc);
    EXPECT_EQ(pixels.Pixel(99, 0) & 0xFFFFFF, ColorToColor32(clHighlight) & 0xFFFFFF);
    EXPECT_EQ(pixels.Pixel(2, 6) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixels.Pixel(9, 13) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixels.Pixel(1, 6) & 0xFFFFFF, ColorToColor32(clHighlight) & 0xFFFFFF);

    // WM_MENUCHAR: the position of the item whose '&' letter was typed, to execute.
    const LRESULT r = SendMessage(list, WM_MENUCHAR, MAKEWPARAM('b', MF_POPUP), reinterpret_cast<LPARAM>(menu->Handle()));
    EXPECT_EQ(r, static_cast<LRESULT>(MAKELPARAM(1, 2)));
}

TEST(ShortCuts, TextRoundTrips)
{
    const std::pair<TShortCut, const char16_t*> cases[] = {
        {ShortCut('S', TShiftState{ssCtrl}), u"Ctrl+S"},
        {ShortCut(VK_F1 + 4, {}), u"F5"},
        {ShortCut(VK_DELETE, TShiftState{ssShift, ssCtrl}), u"Shift+Ctrl+Del"},
        {ShortCut('X', TShiftState{ssAlt}), u"Alt+X"},
    };
    for (const auto& [sc, text] : cases) {
        EXPECT_EQ(ShortCutToText(sc), text);
        EXPECT_EQ(TextToShortCut(text), sc);
    }
    EXPECT_EQ(ShortCutToText(0), u"");
    EXPECT_EQ(StripHotkey(u"&Save && exit"), u"Save & exit");
}

} // namespace
