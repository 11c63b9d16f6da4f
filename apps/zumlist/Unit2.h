// Unit2: the chat window the friend list opens for one member. The member's name,
// a tagline and the member's picture in a tall caption; a conversation of picture
// bubbles (rvOutput); an input editor (rvWrite) that takes typed text and animated
// faces from the face picker (Unit3); Send moves the input into the conversation as
// a bubble, alternating the user's (right) and the friend's (left); the conversation
// saves as HTML with its pictures. The window has its own taskbar button and frees
// itself when closed.
//
// Decisions:
// - Built in code in the order of its form resource (see apps/common/FormBuilding.h); the editors'
//   background is a light pattern made here, not a stored picture.
// - A bubble is a 3 x 3 table around the input: the input laid out at the
//   conversation's width less 80 and measured by its draw items (the widest line,
//   at least 50; the height, at least 38), copied through RVF into the centre cell,
//   with the bubble picture tiled in nine parts to the table's width and the
//   input's height + 16 as its centred background. The table's rows are given that
//   height too (the message's row as high as the message, the rows above and below
//   it sharing the rest), so the whole bubble shows, the message centred in it: a
//   table only as high as its content would cut the bubble to one line.
// - A message is posted whole or not at all. One whose bubble would be taller than
//   a picture can be (codecs::MaxPictureSide: about 4,600 lines of plain text) is
//   refused with a message box and stays in the input; it is not split, since
//   cutting rich text with pictures between bubbles would change what the user
//   wrote. A bubble whose picture cannot be made for any other reason is taken out
//   of the conversation again before the error goes on. The input is cleared, and
//   the sides alternate, only when a message was posted.
// - The member's picture reaches the caption through a file of the window's own in
//   the program's Res folder, in the bitmap's own format whatever the extension:
//   t<process id>-<n>.ico, n counting the chat windows of the process. It is written
//   as the window shows (the picture store's copy of it dropped first), so every
//   repaint of the caption, in any order, draws this window's member, also with two
//   windows for one member. The name holds no part of the member's name, so any name
//   is fine. The window removes its file (and the store's copy) when it is freed,
//   which every chat window is by the time the program ends; files a killed process
//   left behind are removed when a chat window opens. When the file
//   cannot be written (a read-only program folder), the caption shows no picture,
//   one line on stderr says why, and the window works as ever.
// - The input (rvWrite) is the form's active control from its loading on, so a new
//   chat window has the keyboard in its input box. When the face picker closes while
//   the window is active, the input takes the keyboard back (the face button took it
//   with its click), whether a face was chosen or not.
// - Each window keeps its own reference to the newest face picker it made, cleared
//   by free notification; the shared Form3 is never read. Only that picker's dialog
//   is heard, and only once: its event is disarmed when handled, so the dialog's
//   delayed second stop (after an activation change with the cursor outside) can
//   neither close a later picker nor insert a face twice.
// - The face inserted is the picture the clicked button shows (see Unit3). A face
//   file that is missing or unreadable inserts nothing.
// - The picker opens under the face button, moved left to end at the right edge of
//   the screen when it would pass it, and above the button when it would pass the
//   bottom of the screen. The screen is the monitor the button is on (with several
//   monitors the primary one's size would send a picker opened on another monitor
//   across to the primary one).
// - Saving as HTML writes the page and its pictures beside it (named after the page,
//   see richview::SaveHTML); a page or picture that could not be written is told to
//   the user in a message box naming the file.
// - A new window opens centred on the screen (the friend list docks to an edge).
// - A window shown without a member (FData unset) has an empty caption label and no
//   picture.
#pragma once

#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/Unit3.h"
#include "controls/uKelRichViewEdit.h"
#include "controls/uKelSkinButton.h"
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinScrollBar.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCImage.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PngImage.h"

#include <memory>

// A message whose bubble would be taller than a picture can be; nothing was posted.
class EMessageTooTall : public rtl::Exception {
public:
    using Exception::Exception;
};

class TForm2 : public vcl::TForm {
public:
    explicit TForm2(vcl::TComponent* AOwner);
    ~TForm2() override;

    kelskin::TKelSkinForm* sknfrm1 = nullptr;
    kelskin::TKelSkinNCLabel* nclbl1 = nullptr;
    kelskin::TKelSkinNCLabel* nclbl2 = nullptr;
    kelskin::TKelSkinNCImage* kelskncmg1 = nullptr;
    kelskin::TKelSkinNCImage* kelskncmg2 = nullptr;
    kelskin::TKelSkinNCImage* kelskncmg3 = nullptr;
    kelskin::TKelSkinSystemButton* btnMaxmize = nullptr;
    kelskin::TKelSkinSystemButton* btnClose = nullptr;
    kelskin::TKelSkinSystemButton* btnMinimize = nullptr;
    kelskin::TKelSkinPanel* kelsknpnl1 = nullptr;
    kelskin::TKelSkinToolButton* ToolButtons[5] = {};
    kelskin::TKelSkinPanel* pnl1 = nullptr;
    kelskin::TKelRichViewEdit* rvOutput = nullptr;
    kelskin::TKelSkinScrollBar* sb1 = nullptr;
    kelskin::TKelSkinPanel* kelsknpnl2 = nullptr;
    kelskin::TKelSkinPanel* kelsknpnl4 = nullptr;
    kelskin::TKelSkinImageButton* btn8 = nullptr;
    kelskin::TKelSkinImageButton* btnInsertFace = nullptr;
    kelskin::TKelSkinImageButton* btn10 = nullptr;
    kelskin::TKelSkinImageButton* btn11 = nullptr;
    kelskin::TKelSkinImageButton* btn12 = nullptr;
    kelskin::TKelSkinImageButton* btn13 = nullptr;
    kelskin::TKelSkinImageButton* btn15 = nullptr;
    kelskin::TKelSkinImageButton* btn16 = nullptr;
    kelskin::TKelRichViewEdit* rvWrite = nullptr;
    kelskin::TKelSkinScrollBar* sb2 = nullptr;
    kelskin::TKelSkinPanel* kelsknpnl3 = nullptr;
    kelskin::TKelSkinButton* btn6 = nullptr;
    kelskin::TKelSkinButton* btnSend = nullptr;
    vcl::TPopupMenu* pm1 = nullptr;
    richview::TRVStyle* rvstyl1 = nullptr;

    // The member this chat is with; the record belongs to the friend list's tree.
    PFriendNodeData FData = nullptr;

    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void FormDestroy(vcl::TObject* Sender);
    void btnSendClick(vcl::TObject* Sender);
    void btn6Click(vcl::TObject* Sender);
    void btnInsertFaceClick(vcl::TObject* Sender);
    void btn15Click(vcl::TObject* Sender);
    // Copies Source's content into Dest as a bubble table in paragraph style ParaNo.
    // Raises EMessageTooTall for a message too tall for one bubble; on any failure
    // Dest is left as it was.
    void AddMessageBubble(richview::TRichViewEdit* Source, richview::TRichViewEdit* Dest, int ParaNo,
                          vcl::TPngImage* Bubble);
    // The newest picker has closed: release the face button, insert the face chosen.
    void FacePickerClosed();

    // The newest face picker of this window, nil when none lives.
    TForm3* FacePicker() const { return FFacePicker; }
    const rtl::String& AppResPath() const { return FAppResPath; }
    // The file that carries the member's picture to this window's caption.
    const rtl::String& CaptionPictureFile() const { return FCaptionPictureFile; }

    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    void CreateParams(vcl::TCreateParams& Params) override;

private:
    std::unique_ptr<vcl::TPngImage> FBoPng;
    rtl::String FAppResPath;
    rtl::String FCaptionPictureFile;
    bool FCaptionPictureWritten = false;
    TForm3* FFacePicker = nullptr;
};

// The chat window's unit: registers the GIF picture for streaming and as a picture
// format HTML export writes in its own format. Called before vcl::StartUp.
void RegisterUnit2();
