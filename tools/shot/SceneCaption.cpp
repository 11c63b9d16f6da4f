// Scenes of the caption controls: a skinned form with its title as a glowing caption
// label and a caption image ("caption"), and a skinned form whose main menu shows as
// caption items, the first drop-down open and skinned ("ncmenu"; the menu closes when
// its loop ends, so the screen is kept while it is open).
#include "form/uKelSkinMainMenu.h"
#include "form/uKelSkinMenu.h"
#include "form/uKelSkinNCImage.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"
#include "tools/shot/ShotKit.h"

namespace shot {

namespace {

void Queue(display::THeadlessDesktop& desktop, uint64_t at, display::TInputKind kind, int x, int y,
           uint16_t vk = 0)
{
    display::TInputEvent e;
    e.Time = desktop.Now() + at;
    e.Kind = kind;
    if (vk) {
        e.VirtualKey = vk;
    } else {
        e.Pos = {x, y};
        e.HasPos = true;
    }
    desktop.QueueInput(e);
}

} // namespace

void AddCaptionTitle(vcl::TForm* form)
{
    auto* icon = new kelskin::TKelSkinNCImage(form);
    icon->SetPicture(u"KelSkinSearch_icon");
    icon->Pos()->SetXValue(6);
    icon->Pos()->SetYValue(6);
    auto* title = new kelskin::TKelSkinNCLabel(form);
    title->Font()->SetColor(0x202020);
    title->Pos()->SetXValue(27);
}

void SceneCaption(display::THeadlessDesktop& desktop)
{
    vcl::TForm* form = SkinnedForm();
    form->SetCaption(u"Hello");
    AddSystemButtons(form);
    auto* label = new kelskin::TKelSkinNCLabel(form);
    label->Font()->SetColor(0x202020);
    auto* image = new kelskin::TKelSkinNCImage(form);
    image->SetPicture(u"KelSkinSearch_icon");
    image->Pos()->SetXValue(60);
    image->Pos()->SetYValue(6);
    form->Show();
    Settle(desktop, 200);
}

void SceneNCMenu(display::THeadlessDesktop& desktop)
{
    kelskin::TKelSkinForm* skin = nullptr;
    vcl::TForm* form = SkinnedForm(&skin);
    AddSystemButtons(form);
    auto* menu = new vcl::TMainMenu(form);
    auto add = [](vcl::TMenuItem* parent, const char16_t* caption) {
        vcl::TMenuItem* item = vcl::NewItem(caption, 0, false, true, nullptr);
        parent->Add(item);
        return item;
    };
    vcl::TMenuItem* file = add(menu->Items(), u"&File");
    for (const char16_t* c : {u"Open", u"Save", u"-", u"Exit"}) add(file, c);
    vcl::TMenuItem* edit = add(menu->Items(), u"&Edit");
    for (const char16_t* c : {u"Cut", u"Copy"}) add(edit, c);
    auto* menuSkin = new kelskin::TKelSkinMenu(form);
    skin->MainMenu()->SetMenuSkin(menuSkin);
    skin->MainMenu()->SetMainMenu(menu);
    form->Show();
    Settle(desktop, 200);

    // A click on File: the drop-down opens when the button comes up.
    const int x = form->Left() + 12, y = form->Top() + 10;
    Queue(desktop, 0, display::TInputKind::MouseMove, x, y);
    Queue(desktop, 30, display::TInputKind::MouseDown, x, y);
    Queue(desktop, 40, display::TInputKind::MouseUp, x, y);
    KeepScreenAfter(desktop, 150);
    Queue(desktop, 200, display::TInputKind::KeyDown, 0, 0, win::VK_ESCAPE);
    Queue(desktop, 200, display::TInputKind::KeyUp, 0, 0, win::VK_ESCAPE);
    Settle(desktop, 300);
}

} // namespace shot
