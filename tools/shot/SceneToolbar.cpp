// The search program's controls: the `toolbar` scene (a toolbar wider than its items,
// with images, a spacer, a down item and an item whose drop-down menu is open, the
// pointer on its drop-down part; a 200-pixel toolbar too narrow for its five items,
// with its scroll arrows; and the program's three-tab toolbar) and the `buttons-flat`
// scene (colour buttons at rest, hot, down, disabled, with border lines and with
// rounded corners; link buttons at rest and hot).
#include "tools/shot/ShotKit.h"

#include "apps/kelsearchdemo/uKelSkinColorButton.h"
#include "apps/kelsearchdemo/uKelSkinToolbar.h"
#include "controls/uKelSkinButton.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

namespace shot {

namespace {

void Mouse(display::THeadlessDesktop& desktop, uint64_t at, display::TInputKind kind, rtl::TPoint p)
{
    display::TInputEvent e;
    e.Time = desktop.Now() + at;
    e.Kind = kind;
    e.Pos = {p.X, p.Y};
    e.HasPos = true;
    desktop.QueueInput(e);
}

// Four 24 x 24 pictures: a filled disc in four colours.
vcl::TImageList* Discs(vcl::TComponent* owner)
{
    auto* images = new vcl::TImageList(owner, 24, 24);
    for (gr32::TColor32 c : {0xFF2E7DD7u, 0xFF3FA34Du, 0xFFE0892Bu, 0xFFC7373Fu}) {
        gr32::TBitmap32 p(24, 24);
        p.Clear(0);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const int dx = 2 * x - 23, dy = 2 * y - 23;
                if (dx * dx + dy * dy <= 21 * 21) p.SetPixel(x, y, c);
            }
        images->Add(p);
    }
    return images;
}

kelskin::TKelSkinToolbar* AddToolbar(vcl::TForm* form, const rtl::TRect& r)
{
    auto* tb = new kelskin::TKelSkinToolbar(form);
    tb->SetParent(form);
    tb->SetAlign(vcl::alNone);
    tb->SetBoundsRect(r);
    tb->SetButtonHeight(r.Bottom - r.Top);
    return tb;
}

kelskin::TKelSkinToolbarItem* AddItem(kelskin::TKelSkinToolbar* tb, const char16_t* text, int image = -1)
{
    kelskin::TKelSkinToolbarItem* item = tb->Items()->Add();
    item->Text()->SetText(text);
    item->SetImageIndex(image);
    return item;
}

vcl::TMenuItem* MenuItem(vcl::TComponent* owner, const char16_t* caption)
{
    auto* item = new vcl::TMenuItem(owner);
    item->SetCaption(caption);
    return item;
}

} // namespace

void SceneToolbar(display::THeadlessDesktop& desktop)
{
    vcl::TForm* form = SkinnedForm();
    AddSystemButtons(form);
    form->SetBounds(50, 50, 560, 380);

    // Wider than its items: images over texts, a spacer, a down item, a disabled one
    // and one with a drop-down menu.
    kelskin::TKelSkinToolbar* wide = AddToolbar(form, {20, 40, 540, 100});
    wide->SetImages(Discs(form));
    wide->SetButtonWidth(64);
    AddItem(wide, u"Web", 0)->SetGroupIndex(1);
    wide->Items()->Items(0)->SetDown(true);
    AddItem(wide, u"Images", 1)->SetGroupIndex(1);
    AddItem(wide, u"Spacer")->SetKind(kelskin::tkSpacer);
    AddItem(wide, u"Maps", 2)->SetEnabled(false);
    kelskin::TKelSkinToolbarItem* more = AddItem(wide, u"More", 3);
    auto* menu = new vcl::TPopupMenu(form);
    for (const char16_t* name : {u"News", u"Videos", u"Books"}) menu->Items()->Add(MenuItem(form, name));
    more->SetDropdownMenu(menu);

    // Too narrow for its five items: the scroll arrows at the top right.
    kelskin::TKelSkinToolbar* narrow = AddToolbar(form, {20, 140, 220, 166});
    for (const char16_t* name : {u"One", u"Two", u"Three", u"Four", u"Five"}) AddItem(narrow, name);

    // The program's category tabs: three 48 x 26 items, the first one down.
    kelskin::TKelSkinToolbar* tabs = AddToolbar(form, {20, 200, 533, 226});
    tabs->SetSpaceSize(0);
    tabs->FontDown()->SetColor(0xFFFFFF);
    for (const char16_t* name : {u"Web", u"News", u"Maps"}) AddItem(tabs, name)->SetGroupIndex(1);
    tabs->Items()->Items(0)->SetDown(true);

    form->Show();
    Settle(desktop, 200);

    // The pointer on the drop-down part of "More", pressed: its menu opens below it.
    const rtl::TRect r = more->DropdownRect();
    const rtl::TPoint p = wide->ClientToScreen({r.Left + 8, r.Top + 10});
    Mouse(desktop, 10, display::TInputKind::MouseMove, p);
    Mouse(desktop, 30, display::TInputKind::MouseDown, p);
    Mouse(desktop, 50, display::TInputKind::MouseUp, p);
    KeepScreenAfter(desktop, 150);
    Mouse(desktop, 250, display::TInputKind::MouseDown, {760, 560});
    Mouse(desktop, 260, display::TInputKind::MouseUp, {760, 560});
    Settle(desktop, 400);
}

void SceneButtonsFlat(display::THeadlessDesktop& desktop)
{
    vcl::TForm* form = SkinnedForm();
    AddSystemButtons(form);
    form->SetBounds(50, 50, 480, 300);

    auto colour = [&](int x, int y, const char16_t* caption) {
        auto* b = new kelskin::TKelSkinColorButton(form);
        b->SetParent(form);
        b->SetBounds(x, y, 85, 42);
        b->SetNormalColor(0x0042FF);
        b->SetHotColor(0x002BF5);
        b->SetCaption(caption);
        return b;
    };
    colour(20, 40, u"Normal");
    kelskin::TKelSkinColorButton* hot = colour(125, 40, u"Hot");
    colour(230, 40, u"Down")->SetDown(true);
    colour(335, 40, u"Disabled")->SetEnabled(false);
    kelskin::TKelSkinColorButton* bordered = colour(20, 110, u"Borders");
    bordered->SetNormalColor(0xFFFFFF);
    bordered->SetAlpha(160);
    bordered->Font()->SetColor(0x333333);
    bordered->SetBorderSides({kelskin::sdLeft, kelskin::sdTop, kelskin::sdRight, kelskin::sdBottom});
    kelskin::TKelSkinColorButton* round = new kelskin::TKelSkinColorButton(form);
    round->SetRoundFrame(true);
    round->SetRoundSize(12);
    round->SetParent(form);
    round->SetBounds(125, 110, 85, 42);
    round->SetCaption(u"Rounded");

    auto link = [&](int x, int y, const char16_t* caption) {
        auto* b = new kelskin::TKelURLButton(form);
        b->SetParent(form);
        b->SetLeft(x);
        b->SetTop(y);
        b->SetCaption(caption);
        return b;
    };
    link(20, 190, u"Open the settings");
    kelskin::TKelURLButton* hotLink = link(200, 190, u"Clear the history");

    form->Show();
    Settle(desktop, 200);
    // The colour button is told the pointer is over it; the real pointer rests on the
    // second link.
    hot->Perform(vcl::CM_MOUSEENTER);
    const rtl::TPoint p = hotLink->ClientToScreen({5, 5});
    Mouse(desktop, 10, display::TInputKind::MouseMove, p);
    Settle(desktop, 100);
}

} // namespace shot
