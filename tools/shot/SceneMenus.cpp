// Scenes of the skinned popup menus: a popup opened on a skinned form, drawn from the
// skin's pictures into its layered window, with "Recent" selected ("skinmenu"), and
// the same with the submenu of "Recent" open beside it ("skinmenu-sub"). The menu
// closes when its loop ends, so the screen is kept while it is open.
#include "form/uKelSkinMenu.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"
#include "tools/shot/ShotKit.h"

namespace shot {

namespace {

void PressOutside(display::THeadlessDesktop& desktop, uint64_t at)
{
    for (auto kind : {display::TInputKind::MouseDown, display::TInputKind::MouseUp}) {
        display::TInputEvent e;
        e.Time = desktop.Now() + at;
        e.Kind = kind;
        e.Pos = {760, 560};
        e.HasPos = true;
        desktop.QueueInput(e);
    }
}

vcl::TMenuItem* Item(vcl::TComponent* owner, const char16_t* caption)
{
    auto* item = new vcl::TMenuItem(owner);
    item->SetCaption(caption);
    return item;
}

// Opens the skinned popup over a skinned form, selects "Recent" with the keyboard,
// with `openSub` opens its submenu too, keeps the screen and closes the menu.
void ShowMenu(display::THeadlessDesktop& desktop, bool openSub)
{
    vcl::TForm* form = SkinnedForm();
    AddSystemButtons(form);
    form->Show();
    Settle(desktop, 200);

    auto* menu = new vcl::TPopupMenu(form);
    menu->SetOwnerDraw(true); // the form file's setting
    vcl::TMenuItem* open = Item(form, u"Open");
    open->SetChecked(true);
    vcl::TMenuItem* recent = Item(form, u"Recent");
    for (const char16_t* name : {u"Report.doc", u"Notes.txt", u"Skin.png"}) recent->Add(Item(form, name));
    vcl::TMenuItem* save = Item(form, u"Save");
    save->SetShortCut(vcl::ShortCut('S', vcl::ssCtrl));
    vcl::TMenuItem* exit = Item(form, u"Exit");
    exit->SetEnabled(false);
    for (vcl::TMenuItem* item : {open, recent, Item(form, u"-"), save, exit}) menu->Items()->Add(item);
    new kelskin::TKelSkinMenu(form);

    QueueKey(desktop, 20, win::VK_DOWN);
    QueueKey(desktop, 40, win::VK_DOWN);
    if (openSub) QueueKey(desktop, 60, win::VK_RIGHT);
    KeepScreenAfter(desktop, 100);
    PressOutside(desktop, 150);
    menu->Popup(form->Left() + 60, form->Top() + 60);
    Settle(desktop, 50);
}

} // namespace

void SceneSkinMenu(display::THeadlessDesktop& desktop) { ShowMenu(desktop, false); }

void SceneSkinMenuSub(display::THeadlessDesktop& desktop) { ShowMenu(desktop, true); }

} // namespace shot
