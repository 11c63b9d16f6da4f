// The friend-list program's main form, built as the program builds it, in a copy of
// its program folder: in picture style on the generated leaf background, and in
// colour style from a settings file (title height 27, style 0).
#include "apps/common/uSkinRes.h"
#include "apps/zumlist/Unit1.h"
#include "platform/vcl/System.h"

#include "tools/shot/ShotKit.h"


namespace shot {

namespace {

void ShowFriendList(display::THeadlessDesktop& desktop)
{
    {
        TRepeatableRandom sameMembers;
        vcl::Application->CreateForm(MainSkinRes);
        vcl::Application->CreateForm(Form1);
    }
    Form1->Show();
    Settle(desktop, 300);
    // The pointer rests on the third row (a member when the first group has two).
    vtree::PVirtualNode row = Form1->vdtList->GetFirstVisible();
    for (int i = 0; i < 2 && row; ++i) row = Form1->vdtList->GetNextVisible(row);
    const rtl::TRect r = Form1->vdtList->GetDisplayRect(row);
    const rtl::TPoint over = Form1->vdtList->ClientToScreen({r.Left + 150, (r.Top + r.Bottom) / 2});
    MovePointer(desktop, over.X, over.Y);
    Settle(desktop, 200);
}

} // namespace

void SceneZumList(display::THeadlessDesktop& desktop)
{
    TProgramCopy folder(ZUMLIST_DIR, "zumlist");
    ShowFriendList(desktop);
}

void SceneZumListColor(display::THeadlessDesktop& desktop)
{
    TProgramCopy folder(ZUMLIST_DIR, "zumlist");
    folder.WriteSettings("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<KelSkinRes><Config><Custom><Form><TitleHeight>27</TitleHeight><Style>0</Style></Form></Custom>"
                         "</Config></KelSkinRes>\n");
    ShowFriendList(desktop);
}

} // namespace shot
