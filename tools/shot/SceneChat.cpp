// ZumList's chat window, built as the program builds it, in a copy of its program
// folder: after two sends (the user's bubble on the right, the friend's on the left)
// with a face and text waiting in the input; and with the face picker open under its
// button, the pointer resting on a face.
#include "apps/common/uSkinRes.h"
#include "apps/zumlist/Unit2.h"
#include "platform/vcl/GifImg.h"
#include "platform/vcl/Graphics.h"

#include "tools/shot/ShotKit.h"

namespace shot {

namespace {

// The member's record, freed with the chat window (the friend list's tree holds it in
// the program).
struct TMember : vcl::TComponent {
    using vcl::TComponent::TComponent;
    TFriendNodeData Data;
};

TForm2* ShowChat(display::THeadlessDesktop& desktop)
{
    vcl::Application->CreateForm(MainSkinRes);
    auto* chat = vcl::CreateForm<TForm2>(vcl::Application);
    TFriendNodeData& member = (new TMember(chat))->Data;
    member.TitleText = u"成员2";
    member.SubText = u"这儿是描述信息...";
    member.Icon = std::make_unique<vcl::TBitmap>();
    member.Icon->LoadFromFile(kelskin::KelSkinBaseFolder() + u"Res/4.bmp");
    chat->FData = &member;
    chat->Show();
    Settle(desktop, 300);
    return chat;
}

} // namespace

void SceneChat(display::THeadlessDesktop& desktop)
{
    TProgramCopy folder(ZUMLIST_DIR, "chat");
    TForm2* chat = ShowChat(desktop);
    chat->rvWrite->InsertText(u"hello");
    chat->btnSendClick(nullptr);
    chat->rvWrite->InsertText(u"你好！今天下午有空吗？我们一起去湖边走走，顺便聊聊上次说的那本书。");
    chat->btnSendClick(nullptr);
    chat->rvWrite->InsertText(u"好啊 ");
    auto face = std::make_unique<vcl::TGIFImage>();
    face->LoadFromFile(chat->AppResPath() + u"3.gif");
    chat->rvWrite->InsertPicture(u"", std::move(face), richview::rvvaBaseline);
    chat->rvWrite->InsertText(u" 三点见");
    Settle(desktop, 400);
}

void SceneChatFaces(display::THeadlessDesktop& desktop)
{
    TProgramCopy folder(ZUMLIST_DIR, "chat");
    TForm2* chat = ShowChat(desktop);
    const rtl::TPoint b = chat->btnInsertFace->ClientToScreen({10, 10});
    MovePointer(desktop, b.X, b.Y);
    Settle(desktop, 100);
    chat->btnInsertFace->Click();
    Settle(desktop, 200);
    if (TForm3* picker = chat->FacePicker()) {
        const rtl::TPoint over = picker->Faces[8]->ClientToScreen({13, 13});
        MovePointer(desktop, over.X, over.Y);
    }
    Settle(desktop, 300);
}

} // namespace shot
