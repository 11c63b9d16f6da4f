// The caption label and image (text with its glow, the picture, the drag of the form
// by either) and the caption main menu (items in the caption, drop-downs under them,
// the hand-over as the pointer moves, the chosen command, the accelerators, and the
// life of items, records and drop-downs around the skin form).
#include "core/uKelSkinResManager.h"
#include "form/uKelPopupListEx.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinMainMenu.h"
#include "form/uKelSkinMenu.h"
#include "form/uKelSkinNCImage.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/text/Font.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

// The screen position of every test form's top-left corner. Pointer moves add it to form-relative
// points.
constexpr int FormX = 50, FormY = 50;

// The pixel checks assume this test font at height -12 lays glyphs in boxes 5 wide every 6 pixels,
// with nine inked rows.
void UseTestFont(TFont* f, TColor colour)
{
    f->SetName(rtl::String(text::TestFontName));
    f->SetHeight(-12);
    f->SetColor(colour);
}

// A caption label that counts its paints.
struct TCountingLabel : TKelSkinNCLabel {
    using TKelSkinNCLabel::TKelSkinNCLabel;
    // Counts each call, then draws as the label does. Tests zero Paints after the form is shown to
    // see which setters repaint at once.
    void Paint(gr32::TBitmap32& B) override
    {
        ++Paints;
        TKelSkinNCLabel::Paint(B);
    }
    int Paints = 0;
};

// Uses ZumList by default. The explicit constructor lets subclasses run the same helpers under
// KelSkinDemo.
class CaptionTest : public testkit::TLibraryTest {
protected:
    CaptionTest() : TLibraryTest(vcl::TEdition::ZumList) {}
    explicit CaptionTest(vcl::TEdition Edition) : TLibraryTest(Edition) {}

    // A skinned 400 x 300 form at (50, 50), not yet shown.
    TForm* NewForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBorderStyle(bsSizeable);
        f->SetBounds(FormX, FormY, 400, 300);
        // The skin form is owned by the form and freed with it. Tests set Skin to null whenever
        // they free either one.
        Skin = new TKelSkinForm(f);
        return f;
    }
    void ShowSettled(TForm* f)
    {
        f->Show();
        // Runs the loop for 100 ms so the first show and its paints finish before a test measures
        // or captures.
        RunFor(100);
    }
    TKelSkinNCLabel* HelloLabel(TForm* f)
    {
        auto* l = new TKelSkinNCLabel(f);
        l->SetCaption(u"Hello");
        UseTestFont(l->Font(), clRed);
        return l;
    }
    gr32::TBitmap32 Shot(TForm* f)
    {
        // SendMessage paints synchronously, so the caption reflects the latest settings before the
        // capture.
        SendMessage(f->Handle(), WM_NCPAINT, 0, 0);
        return CaptureWindow(f->Handle());
    }

    TKelSkinForm* Skin = nullptr;
};

} // namespace

// ---- Caption label -----------------------------------------------------------------------

TEST_F(CaptionTest, LabelStartsWithTheOwnerFormsCaption)
{
    TForm* f = NewForm();
    f->SetCaption(u"Title");
    // A label on a form takes the form's caption at creation. Its defaults are position (5,5),
    // capture on, rendering off, glow active and width 0 until painted.
    auto* onForm = new TKelSkinNCLabel(f);
    EXPECT_EQ(onForm->Caption(), u"Title");
    EXPECT_EQ(onForm->Pos()->XValue(), 5);
    EXPECT_EQ(onForm->Pos()->YValue(), 5);
    EXPECT_TRUE(onForm->CaptureMouse());
    EXPECT_FALSE(onForm->RenderText());
    EXPECT_TRUE(onForm->Light()->Active());
    EXPECT_EQ(onForm->Width(), 0);

    TComponent owner(nullptr);
    // An owner that is not a form leaves the default caption "NCLabel".
    auto* elsewhere = new TKelSkinNCLabel(&owner);
    EXPECT_EQ(elsewhere->Caption(), u"NCLabel");
}

TEST_F(CaptionTest, LabelDrawsItsTextInTheFontColourOverTheGlow)
{
    TForm* f = NewForm();
    TKelSkinNCLabel* l = HelloLabel(f);
    ShowSettled(f);
    struct Case {
        const char* Name;
        bool Glow, Render;
    };
    gr32::TBitmap32 plain;
    // "plain" must come first, because the glow cases compare against its shot.
    for (const Case& k : {Case{"plain", false, false}, Case{"glow", true, false}, Case{"render", true, true}}) {
        SCOPED_TRACE(k.Name);
        l->Light()->SetActive(k.Glow);
        l->SetRenderText(k.Render);
        const gr32::TBitmap32 shot = Shot(f);
        // 30 pixels wide for five letters of 6; 12 high as the font height.
        EXPECT_EQ(l->Width(), 30);
        EXPECT_EQ(l->Height(), 12);
        // Glyph boxes 5 wide every 6 pixels, rows 5 to 13 (nine inked rows of the cell).
        for (int x : {5, 9, 11, 15, 29}) {
            EXPECT_PIXEL(shot, x, 5, 0xFF0000, 0);
            EXPECT_PIXEL(shot, x, 13, 0xFF0000, 0);
        }
        // x 10 lies in the gap between the first two boxes (5 to 9 and 11 to 15), and row 14 is
        // below the ink, so neither is red.
        EXPECT_FALSE(testkit::PixelIs(shot, 10, 8, 0xFF0000));
        EXPECT_FALSE(testkit::PixelIs(shot, 7, 14, 0xFF0000));
        if (!k.Glow) {
            plain = shot;
        } else {
            // The glow brightens the background around the text, not far from it.
            const uint32_t around = shot.Pixel(10, 9) & 0xFFFFFF, bare = plain.Pixel(10, 9) & 0xFFFFFF;
            EXPECT_NE(around, bare);
            EXPECT_EQ(shot.Pixel(200, 20), plain.Pixel(200, 20));
        }
    }
}

TEST_F(CaptionTest, LabelCaptionRepaintsEvenWhenEqual)
{
    TForm* f = NewForm();
    auto* l = new TCountingLabel(f);
    l->SetCaption(u"Hello");
    ShowSettled(f);
    l->Paints = 0;
    // Setting an equal caption still repaints once, and a font change repaints too.
    l->SetCaption(u"Hello");
    EXPECT_EQ(l->Paints, 1);
    l->Font()->SetColor(clBlue);
    EXPECT_EQ(l->Paints, 2);
}

// In the KelSkinDemo edition MaxWidth cuts the drawing rectangle and EllipsisPosition
// says how the caption ends; the control keeps the full caption's width.
class CaptionKelSkinDemoTest : public CaptionTest {
protected:
    CaptionKelSkinDemoTest() : CaptionTest(vcl::TEdition::KelSkinDemo) {}
};

TEST_F(CaptionKelSkinDemoTest, MaxWidthCutsTheCaptionAndTheEllipsisEndsIt)
{
    TForm* f = NewForm();
    TKelSkinNCLabel* l = HelloLabel(f);
    l->SetCaption(u"ABCDEFGHIJKLMNOP"); // 16 boxes of 6: 96 pixels from x 5
    ShowSettled(f);
    struct Case {
        const char* Name;
        int MaxWidth;
        TEllipsisPosition Ellipsis;
        bool Glow, Render;
        int LastInked; // the rightmost red column on row 5
    };
    // With the ellipsis 5 letters + "..." (8 boxes, 48 pixels) fit into 50: the last
    // box ends at 51 and 52..54 stay empty. Without it the ninth box is cut at 55.
    const Case cases[] = {
        {"full length", 0, epEndEllipsis, false, false, 5 + 96 - 2},
        {"end ellipsis", 50, epEndEllipsis, false, false, 51},
        {"end ellipsis, glow", 50, epEndEllipsis, true, false, 51},
        {"end ellipsis, rendered", 50, epEndEllipsis, true, true, 51},
        {"path ellipsis (no backslash: as the end)", 50, epPathEllipsis, false, false, 51},
        {"no ellipsis: cut", 50, epNone, false, false, 54},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        l->SetMaxWidth(k.MaxWidth);
        l->SetEllipsisPosition(k.Ellipsis);
        l->Light()->SetActive(k.Glow);
        l->SetRenderText(k.Render);
        const gr32::TBitmap32 shot = Shot(f);
        // Letters that are cut or replaced by dots do not shrink the control's width.
        EXPECT_EQ(l->Width(), 96) << "the control keeps the full width";
        // For the full caption, the sixteenth box runs from 95 to 99, hence 5 + 96 - 2. x 47
        // starts the eighth box and is inked in every case.
        for (int x : {5, 9, 47, k.LastInked}) EXPECT_PIXEL(shot, x, 5, 0xFF0000, 0) << x;
        // Row 5 must be clear from just after the last inked column up to 110, whether the text
        // ends in dots or is cut.
        for (int x = k.LastInked + 1; x < 110; ++x) ASSERT_FALSE(testkit::PixelIs(shot, x, 5, 0xFF0000)) << x;
        if (k.MaxWidth == 50 && k.Ellipsis != epNone) {
            for (int x : {52, 53, 54}) EXPECT_FALSE(testkit::PixelIs(shot, x, 8, 0xFF0000)) << x;
        }
    }
}

TEST_F(CaptionKelSkinDemoTest, EllipsisRepaintsAndMaxWidthOnlyStores)
{
    TForm* f = NewForm();
    auto* l = new TCountingLabel(f);
    ShowSettled(f);
    l->Paints = 0;
    // SetMaxWidth stores the value without painting. SetEllipsisPosition paints once, and setting
    // the same value again does not.
    l->SetMaxWidth(40);
    EXPECT_EQ(l->Paints, 0);
    l->SetEllipsisPosition(epWordEllipsis);
    EXPECT_EQ(l->Paints, 1);
    l->SetEllipsisPosition(epWordEllipsis);
    EXPECT_EQ(l->Paints, 1);
}

// ---- Caption image -----------------------------------------------------------------------

TEST_F(CaptionTest, ImageTakesThePicturesSizeAndDrawsIt)
{
    TForm* f = NewForm();
    auto* img = new TKelSkinNCImage(f);
    // The image defaults to position (2,2) and width 0.
    EXPECT_EQ(img->Pos()->XValue(), 2);
    EXPECT_EQ(img->Pos()->YValue(), 2);
    EXPECT_EQ(img->GetWidth(), 0);
    // An unknown picture leaves the size at 0, so the rect is empty at (2,2).
    img->SetPicture(u"NoSuchPicture");
    EXPECT_EQ(img->ClientRect(), (rtl::TRect{2, 2, 2, 2}));

    img->SetPicture(u"KelSkinSearch_icon");
    img->Pos()->SetXValue(60);
    img->Pos()->SetYValue(6);
    // The size comes from the picture, 16 by 14, so the rect is (60,6) to (76,20).
    ASSERT_EQ(img->GetWidth(), 16);
    ASSERT_EQ(img->GetHeight(), 14);
    EXPECT_EQ(img->ClientRect(), (rtl::TRect{60, 6, 76, 20}));
    ShowSettled(f);

    // Drawn onto the caption as the caption draws it: over the same background.
    const TKelSkinImageRef icon = KelSkinResManager()->GetImageByName(u"KelSkinSearch_icon");
    // The first shot only initialises 'without'; it is replaced by the shot taken with the image
    // hidden.
    gr32::TBitmap32 without = Shot(f);
    img->SetVisible(false);
    without = Shot(f);
    img->SetVisible(true);
    const gr32::TBitmap32 with = Shot(f);
    // The expectation is the background cut from the hidden-image shot at the image's rect, with
    // the icon drawn over it.
    gr32::TBitmap32 expect;
    expect.SetSize(16, 14);
    expect.Draw(0, 0, rtl::TRect{60, 6, 76, 20}, without);
    expect.Draw(0, 0, *icon);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(with.Pixel(60 + x, 6 + y) & 0xFFFFFF, expect.Pixel(x, y) & 0xFFFFFF) << x << "," << y;
    // The column just left of the image stays untouched.
    EXPECT_EQ(with.Pixel(59, 6), without.Pixel(59, 6));
}

TEST_F(CaptionTest, MaximisedImageLosesTheSavedFrameWidth)
{
    TForm* f = NewForm();
    Skin->SetFramWidth(3);
    auto* img = new TKelSkinNCImage(f);
    img->SetPicture(u"KelSkinSearch_icon");
    img->Pos()->SetXValue(60);
    img->Pos()->SetYValue(6);
    ShowSettled(f);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    // After maximising, the skin reports 3 as its real frame width, which the image subtracts.
    ASSERT_EQ(Skin->RealFrameWidth(), 3);
    const TKelSkinImageRef icon = KelSkinResManager()->GetImageByName(u"KelSkinSearch_icon");
    gr32::TBitmap32 probe;
    probe.SetSize(400, 30);
    probe.Clear(0xFF000000);
    // The painter's own arithmetic: shift by one, then the frame width.
    img->Paint(probe);
    gr32::TBitmap32 expect;
    expect.SetSize(400, 30);
    expect.Clear(0xFF000000);
    // The icon lands at x 60 - 1 - 3 = 56 and y 6 - 1 = 5.
    expect.Draw(60 - 1 - 3, 5, *icon);
    for (int y = 0; y < 30; ++y)
        for (int x = 50; x < 80; ++x) ASSERT_EQ(probe.Pixel(x, y), expect.Pixel(x, y)) << x << "," << y;

    // Not listed with a skin form: only the shift.
    TComponent owner(nullptr);
    auto* loose = new TKelSkinNCImage(f);
    loose->SetPicture(u"KelSkinSearch_icon");
    loose->Pos()->SetXValue(60);
    loose->Pos()->SetYValue(6);
    // A parent object that is not a skin form gives only the shift: x 60 - 1 = 59.
    loose->SetParentObject(&owner);
    probe.Clear(0xFF000000);
    loose->Paint(probe);
    expect.Clear(0xFF000000);
    expect.Draw(60 - 1, 5, *icon);
    // Two probes: 59 is where this icon starts, and 56 is where the framed one would have started.
    EXPECT_EQ(probe.Pixel(59, 5), expect.Pixel(59, 5));
    EXPECT_EQ(probe.Pixel(56, 5), expect.Pixel(56, 5));
}

// ---- Dragging the form ---------------------------------------------------------------------

TEST_F(CaptionTest, PressingTheLabelOrImageDragsTheFormUnlessTold)
{
    struct Case {
        const char* Name;
        bool Image, Capture;
    };
    // With capture on, a press drags the form. Without it, the form stays put. OnLMouseDown runs
    // once either way.
    for (const Case& k : {Case{"label", false, true}, Case{"label, no capture", false, false},
                          Case{"image", true, true}, Case{"image, no capture", true, false}}) {
        SCOPED_TRACE(k.Name);
        TForm* f = NewForm();
        TKelSkinNCCtrlBase* c;
        if (k.Image) {
            auto* img = new TKelSkinNCImage(f);
            img->SetPicture(u"KelSkinSearch_icon");
            img->Pos()->SetXValue(5);
            img->Pos()->SetYValue(5);
            img->SetCaptureMouse(k.Capture);
            c = img;
        } else {
            auto* l = HelloLabel(f);
            l->SetCaptureMouse(k.Capture);
            c = l;
        }
        ShowSettled(f);
        std::vector<rtl::TPoint> firedAt;
        c->OnLMouseDown = [&](TObject*) { firedAt.push_back({f->Left(), f->Top()}); };
        // The press is at form (10,10), over the control at (5,5). The pointer then moves twice by
        // (25,15), (50,30) in all, before the release.
        Input().At(0).MoveTo(FormX + 10, FormY + 10).At(40).Press().At(60).MoveTo(FormX + 35, FormY + 25).At(80).MoveTo(
            FormX + 60, FormY + 40).At(100).Release();
        RunFor(200);
        if (k.Capture) {
            // The form moved by (50,30), to (100,80).
            EXPECT_EQ(f->Left(), FormX + 50);
            EXPECT_EQ(f->Top(), FormY + 30);
            ASSERT_EQ(firedAt.size(), 1u);
            // The handler saw the moved position, so it runs only after the drag has ended.
            EXPECT_EQ(firedAt[0], (rtl::TPoint{FormX + 50, FormY + 30}));
        } else {
            EXPECT_EQ(f->Left(), FormX);
            EXPECT_EQ(f->Top(), FormY);
            ASSERT_EQ(firedAt.size(), 1u);
        }
        // The form is freed and the pointer parked at (0,0), so the next case starts over a fresh
        // form.
        f->Free();
        Input().At(0).MoveTo(0, 0);
        RunFor(30);
    }
}

// ---- Caption main menu ---------------------------------------------------------------------

namespace {

// The visible menu windows, in the window system's order.
std::vector<HWND> VisibleMenuWindows()
{
    std::vector<HWND> found;
    // EnumWindows visits top-level windows only. The vector travels through LPARAM because the
    // callback cannot capture.
    EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            // "#32768" is the system class of pop-up menu windows, and only visible ones count.
            if (IsWindowVisible(h) && GetClassNameStr(h) == u"#32768")
                reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

class CaptionMenuTest : public CaptionTest {
protected:
    CaptionMenuTest() = default;
    explicit CaptionMenuTest(vcl::TEdition Edition) : CaptionTest(Edition) {}

    // A skinned form with File (Open, Save, -, Exit) and Edit (Cut, Copy) in its caption,
    // the caption items in the test font; shown and settled, items registered.
    TForm* MenuForm(bool menuSkin = false)
    {
        TForm* f = NewForm();
        Menu = new TMainMenu(f);
        // The last NewItem argument is the item's name. The drop-down's copies take it with "Copy"
        // appended, as in "OpenCopy".
        TMenuItem* file = NewItem(u"&File", 0, false, true, nullptr, 0, u"File");
        // Open's handler records its sender and then runs OnOpen. The click tests show the sender
        // is the drop-down's copy.
        Open = NewItem(u"Open", 0, false, true, [this](TObject* s) {
            OpenSenders.push_back(s);
            if (OnOpen) OnOpen();
        }, 0, u"Open");
        file->Add(Open);
        file->Add(NewItem(u"Save", 0, false, true, nullptr, 0, u"Save"));
        // A separator, third of File's four entries.
        file->Add(NewItem(u"-", 0, false, true, nullptr));
        file->Add(NewItem(u"Exit", 0, false, true, nullptr, 0, u"Exit"));
        TMenuItem* edit = NewItem(u"&Edit", 0, false, true, nullptr, 0, u"Edit");
        edit->Add(NewItem(u"Cut", 0, false, true, nullptr, 0, u"Cut"));
        edit->Add(NewItem(u"Copy", 0, false, true, nullptr, 0, u"Copy"));
        Menu->Items()->Add(file);
        Menu->Items()->Add(edit);
        // The font is set before SetMainMenu, so the caption items are measured in the test font.
        UseTestFont(Skin->MainMenu()->Font(), clBlack);
        if (menuSkin) {
            // Only on request: most menu tests use the plain drop-down.
            MenuSkin = new TKelSkinMenu(f);
            Skin->MainMenu()->SetMenuSkin(MenuSkin);
        }
        Skin->MainMenu()->SetMainMenu(Menu);
        ShowSettled(f);
        return f;
    }
    TKelSkinNCMenuItem* Item(int i)
    {
        // MenuList holds the main-menu records, and each one points at its caption item.
        auto* data = static_cast<PKelMainMenuData>(Skin->MainMenu()->MenuList()->Items(i));
        return data->NCMenuItem;
    }
    // Runs `check` once, `ms` from now, from inside whatever loop runs then.
    void At(int ms, std::function<void()> check)
    {
        // Timers stay in Checks until the fixture is destroyed, so a check due after a menu loop
        // still has a live timer.
        Checks.push_back(std::make_unique<TTimer>(nullptr));
        TTimer* t = Checks.back().get();
        t->SetInterval(ms);
        // The timer disables itself before the check, so the check runs once even if it waits
        // inside a loop. Timers also fire inside menu loops, which lets checks inspect an open
        // drop-down.
        t->OnTimer = [t, check](TObject*) {
            t->SetEnabled(false);
            check();
        };
        t->SetEnabled(true);
    }

    TMainMenu* Menu = nullptr;
    TMenuItem* Open = nullptr;
    TKelSkinMenu* MenuSkin = nullptr;
    std::vector<TObject*> OpenSenders;
    // Run by Open's handler (the copies share the handler as it was when they were built).
    std::function<void()> OnOpen;
    std::vector<std::unique_ptr<TTimer>> Checks;
};

} // namespace

class KelSkinDemoCaptionMenuTest : public CaptionMenuTest {
protected:
    KelSkinDemoCaptionMenuTest() : CaptionMenuTest(vcl::TEdition::KelSkinDemo) {}
};

// Refresh rebuilds the caption items from the menu as it is now, without waiting for
// another reason to repaint the caption.
TEST_F(KelSkinDemoCaptionMenuTest, RefreshRebuildsTheCaptionItemsAtOnce)
{
    TForm* f = MenuForm();
    TKelSkinMainMenu* mm = Skin->MainMenu();
    ASSERT_EQ(mm->MenuList()->Count(), 2);
    // Help is added after the caption items were built, so nothing changes until Refresh.
    Menu->Items()->Add(NewItem(u"&Help", 0, false, true, nullptr, 0, u"Help"));
    RunFor(50);
    EXPECT_EQ(mm->MenuList()->Count(), 2) << "built once until reset";
    mm->Refresh();
    RunFor(50);
    EXPECT_EQ(mm->MenuList()->Count(), 3);
    EXPECT_EQ(static_cast<PKelMainMenuData>(mm->MenuList()->Items(2))->Caption, u"&Help");
    (void)f;
}

TEST_F(CaptionMenuTest, EntriesBecomeCaptionItemsInARow)
{
    TForm* f = MenuForm();
    TKelSkinMainMenu* mm = Skin->MainMenu();
    ASSERT_EQ(mm->MenuList()->Count(), 2);
    EXPECT_TRUE(mm->Done());
    struct Case {
        int X, Width;
    };
    // "&File" is measured with its "&": five cells of 6, plus 4.
    const Case cases[] = {{5, 34}, {5 + 34 + 8, 34}};
    for (int i = 0; i < 2; ++i) {
        TKelSkinNCMenuItem* item = Item(i);
        ASSERT_NE(item, nullptr);
        // The second item starts at 5 + 34 + 8 = 47, so items are 8 pixels apart.
        EXPECT_EQ(item->Pos()->XValue(), cases[i].X);
        EXPECT_EQ(item->Pos()->YValue(), 5);
        EXPECT_EQ(item->Pos()->Width(), cases[i].Width);
        EXPECT_EQ(item->Pos()->Height(), 16);
        // Every caption item gets group index 99 and is listed among the skin form's caption
        // controls.
        EXPECT_EQ(item->GroupIndex(), 99);
        EXPECT_GE(Skin->NCCtrlList()->IndexOf(item), 0);
    }
    auto* data = static_cast<PKelMainMenuData>(mm->MenuList()->Items(0));
    ASSERT_EQ(data->PopupMenu->Items()->Count(), 4);
    // The drop-down holds copies of the entries, named after the originals with "Copy" appended.
    EXPECT_EQ(data->PopupMenu->Items()->Items(0)->Name(), u"OpenCopy");
    EXPECT_EQ(data->PopupMenu->Items()->Items(2)->Caption(), u"-");

    // The caption shows "File" without its prefix, the "&" only underlines.
    const gr32::TBitmap32 shot = Shot(f);
    // This point lies in the first glyph cell, which holds "F" because the "&" is not drawn.
    EXPECT_PIXEL(shot, 5 + 2 + 3, 5 + 2, 0x000000, 0);

    // A changed menu shows only after Reset and the next caption paint.
    Menu->Items()->Items(1)->SetVisible(false);
    // Hiding Edit and repainting changes nothing until Reset.
    SendMessage(f->Handle(), WM_NCPAINT, 0, 0);
    EXPECT_EQ(mm->MenuList()->Count(), 2);
    mm->Reset();
    SendMessage(f->Handle(), WM_NCPAINT, 0, 0);
    RunFor(30);
    EXPECT_EQ(mm->MenuList()->Count(), 1);
    int items = 0;
    // Only one caption item is left among the form's components, so Edit's item was freed, not
    // just unlisted.
    for (int i = 0; i < f->ComponentCount(); ++i) items += dynamic_cast<TKelSkinNCMenuItem*>(f->Components(i)) != nullptr;
    EXPECT_EQ(items, 1);
}

TEST_F(CaptionMenuTest, ClickOpensTheDropDownUnderTheItemAndRunsTheChosenCommand)
{
    TForm* f = MenuForm();
    TKelSkinNCMenuItem* file = Item(0);
    rtl::TRect menuRect{};
    bool downWhileOpen = false;
    At(80, [&] {
        const auto wnds = VisibleMenuWindows();
        // At 80 ms the press has opened File's drop-down, and the check runs inside the menu loop.
        if (wnds.size() == 1) GetWindowRect(wnds[0], &menuRect);
        downWhileOpen = file->Down();
    });
    Input().At(0).MoveTo(FormX + 10, FormY + 10).At(30).Press().At(40).Release();
    // (25,30) lies inside the drop-down's first row, which is Open.
    Input().At(100).MoveTo(FormX + 5 + 20, FormY + 22 + 8).At(120).Click(FormX + 5 + 20, FormY + 22 + 8);
    RunFor(250);
    EXPECT_EQ(menuRect.Left, FormX + 5);
    // The drop-down opens at the item's x, 5, and one pixel below the item's bottom, 5 + 16.
    EXPECT_EQ(menuRect.Top, FormY + 5 + 16 + 1);
    EXPECT_TRUE(downWhileOpen);
    ASSERT_EQ(OpenSenders.size(), 1u);
    // The handler receives the drop-down's copy, not the original Open item.
    EXPECT_NE(OpenSenders[0], Open);
    EXPECT_EQ(static_cast<TMenuItem*>(OpenSenders[0])->Name(), u"OpenCopy");
    // Once the command has run, the item is raised, no item has focus and no menu window remains.
    EXPECT_FALSE(file->Down());
    EXPECT_EQ(Skin->MainMenu()->FocusMenu(), nullptr);
    EXPECT_TRUE(VisibleMenuWindows().empty());
    (void)f;
}

TEST_F(CaptionMenuTest, MovingToTheNextItemHandsTheOpenDropDownOver)
{
    TForm* f = MenuForm();
    TKelSkinNCMenuItem* file = Item(0);
    TKelSkinNCMenuItem* edit = Item(1);
    bool fileClosedWithin10 = false;
    std::vector<HWND> menusLater;
    TKelSkinNCMenuItem* focusLater = nullptr;
    rtl::TRect r{};
    // The pointer reaches Edit at 100; its polling sees it within 10 ms, the menu loop
    // ends and the form, told by KM_MENUCLOSED, lifts File.
    At(112, [&] { fileClosedWithin10 = Skin->MainMenu()->FocusMenu() == nullptr && !file->Down(); });
    At(145, [&] {
        menusLater = VisibleMenuWindows();
        focusLater = Skin->MainMenu()->FocusMenu();
        if (menusLater.size() == 1) GetWindowRect(menusLater[0], &r);
    });
    Input().At(0).MoveTo(FormX + 10, FormY + 10).At(30).Press().At(40).Release();
    // x 47 + 10 lies inside Edit's caption item.
    Input().At(100).MoveTo(FormX + 47 + 10, FormY + 10);
    // Back onto the item whose drop-down is open: nothing happens.
    Input().At(170).MoveTo(FormX + 47 + 12, FormY + 11).At(200).Key(VK_ESCAPE);
    RunFor(300);
    EXPECT_TRUE(fileClosedWithin10);
    ASSERT_EQ(menusLater.size(), 1u);
    EXPECT_EQ(focusLater, edit);
    // The open one holds Cut and Copy.
    auto* editData = edit->MenuData();
    EXPECT_EQ(editData->PopupMenu->Items()->Items(0)->Caption(), u"Cut");
    // Edit's drop-down opens at its item's x, 47.
    EXPECT_EQ(r.Left, FormX + 47);
    EXPECT_FALSE(file->Down());
    EXPECT_TRUE(VisibleMenuWindows().empty());
    (void)f;
}

TEST_F(CaptionMenuTest, AltLetterOpensTheMatchingEntry)
{
    TForm* f = MenuForm();
    ASSERT_EQ(vcl::Screen->ActiveForm(), f);
    TKelSkinNCMenuItem* focus = nullptr;
    size_t menus = 0;
    At(60, [&] {
        focus = Skin->MainMenu()->FocusMenu();
        menus = VisibleMenuWindows().size();
    });
    // Keys take the application's loop (the test pump dispatches them raw).
    Input().At(0).KeyDown(VK_MENU).Key('E').KeyUp(VK_MENU).At(100).Key(VK_ESCAPE);
    Application->ProcessMessages();
    RunFor(200);
    // Alt with E opens Edit, the second entry, whose drop-down is the one visible menu window.
    EXPECT_EQ(focus, Item(1));
    EXPECT_EQ(menus, 1u);
    EXPECT_TRUE(VisibleMenuWindows().empty());
}

TEST_F(CaptionMenuTest, WithAMenuSkinTheDropDownIsSkinnedAndMovedByTheBorderOffset)
{
    MenuForm(true);
    rtl::TRect menuRect{};
    LONG exStyle = 0;
    At(80, [&] {
        const auto wnds = VisibleMenuWindows();
        if (wnds.size() != 1) return;
        GetWindowRect(wnds[0], &menuRect);
        exStyle = GetWindowLong(wnds[0], GWL_EXSTYLE);
    });
    Input().At(0).MoveTo(FormX + 10, FormY + 10).At(30).Press().At(40).Release().At(120).Key(VK_ESCAPE);
    RunFor(200);
    // A menu skin moves the drop-down left by its BorderOffset and puts it directly at the item's
    // bottom, 5 + 16, without the plain drop-down's extra pixel.
    EXPECT_EQ(menuRect.Left, FormX + 5 - MenuSkin->BorderOffset());
    EXPECT_EQ(menuRect.Top, FormY + 5 + 16);
    // The skinned drop-down is a layered window.
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
}

// A command may rebuild the caption menu or remove its own caption item: the running
// drop-down and the item live until the menu has closed.
TEST_F(CaptionMenuTest, CommandsThatRebuildOrRemoveTheItemsAreSafe)
{
    struct Case {
        const char* Name;
        int Kind; // 0 rebuild, 1 remove the item, 2 free the skin form, 3 the same while the drop-down is up
    };
    for (const Case& k : {Case{"rebuild", 0}, Case{"remove item", 1}, Case{"free skin", 2},
                          Case{"free skin during the loop", 3}}) {
        SCOPED_TRACE(k.Name);
        TForm* f = MenuForm();
        TKelSkinNCMenuItem* file = Item(0);
        // A flag handle is kept apart from the item, because the item itself may be freed; the
        // checks read the flag after the command has run.
        const auto fileAlive = file->AliveFlag();
        OnOpen = [&] {
            if (k.Kind == 0) {
                Skin->MainMenu()->Reset();
                SendMessage(f->Handle(), WM_NCPAINT, 0, 0);
            } else if (k.Kind == 1) {
                file->RemoveSelf();
            } else {
                Skin->Free();
                Skin = nullptr;
            }
        };
        // Kind 3 frees the skin at 80 ms, while the drop-down is open and before Open is clicked.
        if (k.Kind == 3)
            At(80, [&] {
                Skin->Free();
                Skin = nullptr;
            });
        Input().At(0).MoveTo(FormX + 10, FormY + 10).At(30).Press().At(40).Release();
        Input().At(100).MoveTo(FormX + 25, FormY + 30).At(120).Click(FormX + 25, FormY + 30);
        // After the command, the pointer crosses the caption where the items were and comes back.
        Input().At(150).MoveTo(FormX + 60, FormY + 10).At(170).MoveTo(FormX + 10, FormY + 10);
        RunFor(250);
        // In kind 3 the click at 120 reaches no command, so Open never runs.
        EXPECT_EQ(OpenSenders.size(), k.Kind == 3 ? 0u : 1u);
        EXPECT_TRUE(VisibleMenuWindows().empty());
        if (k.Kind == 0) {
            // Rebuilt by the paint after the menu closed.
            EXPECT_FALSE(*fileAlive);
            EXPECT_TRUE(Skin->MainMenu()->Done());
            ASSERT_EQ(Skin->MainMenu()->MenuList()->Count(), 2);
            EXPECT_NE(Item(0), nullptr);
        } else if (k.Kind == 1) {
            EXPECT_FALSE(*fileAlive);
            EXPECT_EQ(Skin->NCCtrlList()->Count(), 1);
        } else {
            // The items stay on the form, inert.
            ASSERT_TRUE(*fileAlive);
            EXPECT_FALSE(file->Visible());
            EXPECT_EQ(file->MenuData(), nullptr);
            // Once the skin form is gone, no popup list stays installed.
            EXPECT_EQ(PopupListExCount, 0);
        }
        OpenSenders.clear();
        f->Free();
        Skin = nullptr;
        RunFor(20);
    }
}

TEST_F(CaptionMenuTest, FreedMenuAndMenuSkinAreForgotten)
{
    MenuForm(true);
    // One popup list is installed after setup, and assigning the same menu again keeps the count
    // at one.
    EXPECT_EQ(PopupListExCount, 1);
    // Assigning again does not install twice.
    Skin->MainMenu()->SetMainMenu(Menu);
    EXPECT_EQ(PopupListExCount, 1);
    // Freeing the menu skin clears the reference. Freeing the menu clears it too and removes the
    // popup list.
    MenuSkin->Free();
    EXPECT_EQ(Skin->MainMenu()->MenuSkin(), nullptr);
    Menu->Free();
    EXPECT_EQ(Skin->MainMenu()->MainMenu(), nullptr);
    EXPECT_EQ(PopupListExCount, 0);
}

TEST_F(CaptionMenuTest, DisabledOrEmptyEntriesNeverDropDown)
{
    TForm* f = MenuForm();
    // File is disabled and Help has no entries, so neither has a drop-down to open.
    Menu->Items()->Items(0)->SetEnabled(false);
    Menu->Items()->Add(NewItem(u"&Help", 0, false, true, nullptr, 0, u"Help"));
    Skin->MainMenu()->Reset();
    SendMessage(f->Handle(), WM_NCPAINT, 0, 0);
    RunFor(30);
    ASSERT_EQ(Skin->MainMenu()->MenuList()->Count(), 3);
    TKelSkinNCMenuItem* file = Item(0);
    TKelSkinNCMenuItem* help = Item(2);
    EXPECT_FALSE(file->Enabled());
    int helpClicks = 0;
    help->OnClick = [&](TObject*) { ++helpClicks; };
    // The disabled item is drawn in its grey (the colour $C7C5C4 is blue, green, red).
    const gr32::TBitmap32 shot = Shot(f);
    EXPECT_PIXEL(shot, 5 + 2 + 6 + 1, 5 + 2, 0xC4C5C7, 0);

    size_t menus = 0;
    // Menu windows are counted at 70 ms, after the press on File, and at 170 ms, after the press
    // on Help; both counts must be zero.
    At(70, [&] { menus += VisibleMenuWindows().size(); });
    At(170, [&] { menus += VisibleMenuWindows().size(); });
    const int helpX = help->Pos()->XValue() + 5;
    Input().At(0).MoveTo(FormX + 10, FormY + 10).At(30).Press().At(40).Release();
    Input().At(100).MoveTo(FormX + helpX, FormY + 10).At(130).Press().At(140).Release();
    RunFor(250);
    EXPECT_EQ(menus, 0u);
    // The press on Help runs its OnClick once instead of opening a drop-down.
    EXPECT_EQ(helpClicks, 1);
    EXPECT_EQ(Skin->MainMenu()->FocusMenu(), nullptr);
}

TEST_F(CaptionMenuTest, AnAcceleratorSharedByTwoEntriesOpensBothInTurn)
{
    TForm* f = MenuForm();
    // "F&ormat" has O as its accelerator, so it does not answer F.
    TMenuItem* format = NewItem(u"F&ormat", 0, false, true, nullptr, 0, u"Format");
    format->Add(NewItem(u"Font", 0, false, true, nullptr, 0, u"Font"));
    Menu->Items()->Add(format);
    TMenuItem* far = NewItem(u"&Far", 0, false, true, nullptr, 0, u"Far");
    far->Add(NewItem(u"Away", 0, false, true, nullptr, 0, u"Away"));
    Menu->Items()->Add(far);
    Skin->MainMenu()->Reset();
    SendMessage(f->Handle(), WM_NCPAINT, 0, 0);
    RunFor(30);
    ASSERT_EQ(Skin->MainMenu()->MenuList()->Count(), 4);
    std::vector<TKelSkinNCMenuItem*> opened;
    auto record = [&] {
        if (VisibleMenuWindows().size() == 1) opened.push_back(Skin->MainMenu()->FocusMenu());
    };
    // At 60 ms File is open. Escape at 100 closes it, and at 160 ms the other entry that answers
    // F, Far (item 3), is open. Escape at 200 closes it.
    At(60, record);
    At(160, record);
    Input().At(0).KeyDown(VK_MENU).Key('F').KeyUp(VK_MENU).At(100).Key(VK_ESCAPE).At(200).Key(VK_ESCAPE);
    Application->ProcessMessages();
    RunFor(300);
    // "&File" and "&Far" answer F, "F&ormat" does not.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], Item(0));
    EXPECT_EQ(opened[1], Item(3));
    EXPECT_TRUE(VisibleMenuWindows().empty());
}
