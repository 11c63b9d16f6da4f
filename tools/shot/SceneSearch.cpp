// The search program's scenes: its main form as it starts, and the suggestion list
// open under the edit with the first row focused. They run from the program's own
// folder, where its pictures lie.
#include "apps/kelsearchdemo/program/Unit2.h"
#include "apps/kelsearchdemo/program/frmSearchList.h"
#include "tools/shot/ShotKit.h"

#include <filesystem>

namespace shot {

kelsearch::TForm2* ShowSearchForm(display::THeadlessDesktop& desktop)
{
    std::filesystem::current_path(KELSEARCHDEMO_DIR);
    vcl::Application->CreateForm(kelsearch::Form2);
    kelsearch::Form2->Show();
    Settle(desktop, 200);
    return kelsearch::Form2;
}

void TypeChar(display::THeadlessDesktop& desktop, char32_t c)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::Char;
    e.Char = c;
    e.Time = desktop.Now();
    desktop.QueueInput(e);
    Settle(desktop, 50);
}

void PressKey(display::THeadlessDesktop& desktop, uint16_t vk)
{
    QueueKey(desktop, 0, vk);
    Settle(desktop, 50);
}

void SceneSearch(display::THeadlessDesktop& desktop) { ShowSearchForm(desktop); }

void SceneSearchList(display::THeadlessDesktop& desktop)
{
    ShowSearchForm(desktop);
    TRepeatableRandom sameCounts;
    TypeChar(desktop, U'k');
    PressKey(desktop, 0x28); // Down: the list's first row takes the focus
    Settle(desktop, 200);
}

} // namespace shot
