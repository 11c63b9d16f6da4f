// The search program's skinned menu through GDI+ ("search-menu-gdiplus"): the classic
// theme is set ("ThemeActive" = "0"), so the edit's context menu hands every picture
// over through the GDI+ stand-in; the window shows the same pixels the direct road
// would give. The text is typed and the list closed with a click beside it, all text
// selected, then the menu is opened by a right-click on the edit with "Cut" selected.
#include "apps/kelsearchdemo/program/Unit2.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinUser.h"
#include "tools/shot/ShotKit.h"

namespace shot {

namespace {

void QueueButton(display::THeadlessDesktop& desktop, uint64_t at, rtl::TPoint p, display::TMouseButton button)
{
    for (auto kind : {display::TInputKind::MouseDown, display::TInputKind::MouseUp}) {
        display::TInputEvent e;
        e.Time = desktop.Now() + at;
        e.Kind = kind;
        e.Pos = {p.X, p.Y};
        e.HasPos = true;
        e.Button = button;
        desktop.QueueInput(e);
    }
}

} // namespace

void SceneSearchMenuGdiplus(display::THeadlessDesktop& desktop)
{
    win::ClearRegistry();
    win::SetRegistryValue(u"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", u"ThemeActive", u"0");
    uintptr_t token = 0;
    const gdiplus::TGdiplusStartupInput input;
    gdiplus::GdiplusStartup(&token, &input, nullptr);

    kelsearch::TForm2* form = ShowSearchForm(desktop);
    for (char32_t c : U"K10") TypeChar(desktop, c);
    // A click on the form beside the edit closes the list and leaves the typed text.
    QueueButton(desktop, 0, form->ClientToScreen(rtl::TPoint{20, 300}), display::TMouseButton::Left);
    Settle(desktop, 300);
    form->edt1->SetFocus();
    form->edt1->SelectAll();
    Settle(desktop, 50);

    QueueButton(desktop, 0, form->edt1->ClientToScreen(rtl::TPoint{120, 18}), display::TMouseButton::Right);
    QueueKey(desktop, 30, win::VK_DOWN);
    KeepScreenAfter(desktop, 100);
    QueueButton(desktop, 150, rtl::TPoint{790, 590}, display::TMouseButton::Left);
    Settle(desktop, 300);
    gdiplus::GdiplusShutdown(token);
}

} // namespace shot
