// The control gallery's main form, built as the program builds it, in a copy of its
// program folder: on its first sheet, maximised, and each of its nine sheets in turn.
#include "apps/common/uSkinRes.h"
#include "apps/kelskindemo/frmMain.h"

#include "platform/win/Windows.h"
#include "tools/shot/ShotKit.h"

#include <vector>

namespace shot {

namespace {

void ShowGallery(display::THeadlessDesktop& desktop)
{
    vcl::Application->CreateForm(MainSkinRes);
    vcl::Application->CreateForm(kelskindemo::MainForm);
    kelskindemo::MainForm->Show();
    Settle(desktop, 300);
}

} // namespace

void SceneGallery(display::THeadlessDesktop& desktop)
{
    TProgramCopy folder(KELSKINDEMO_DIR, "gallery");
    ShowGallery(desktop);
}

// Maximised on a screen larger than its background picture (960 x 600), whose right
// and bottom margins fade into the average colour that fills the rest.
void SceneGalleryMaximized(display::THeadlessDesktop& desktop)
{
    TProgramCopy folder(KELSKINDEMO_DIR, "gallery");
    ShowGallery(desktop);
    win::SendMessage(kelskindemo::MainForm->Handle(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    Settle(desktop, 300);
}

// The nine window pictures side by side, three to a row, in the order of the tabs.
void SceneGallerySheets(display::THeadlessDesktop& desktop)
{
    TProgramCopy folder(KELSKINDEMO_DIR, "gallery");
    ShowGallery(desktop);
    kelskindemo::TMainForm* f = kelskindemo::MainForm;
    const rtl::TRect window{f->Left(), f->Top(), f->Left() + f->Width(), f->Top() + f->Height()};
    std::vector<gr32::TBitmap32> pictures;
    for (int i = 0; i < 9; ++i) {
        f->kelsknpgcntrl1->SetActivePageIndex(i);
        Settle(desktop, 150);
        pictures.push_back(desktop.Capture(window));
    }
    ShowSheet(desktop, [&](gr32::TBitmap32& sheet, int width, int height) {
        sheet.SetSize(width, height);
        sheet.Clear(0xFF3A6EA5);
        for (int i = 0; i < 9; ++i) {
            const int x = 10 + (i % 3) * (window.Width() + 10), y = 10 + (i / 3) * (window.Height() + 10);
            sheet.Draw(x, y, pictures[size_t(i)]);
        }
    });
    Settle(desktop, 100);
}

} // namespace shot
