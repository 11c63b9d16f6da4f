// Unit3: the face picker of a chat window. A borderless 183 x 118 grid of 24
// animated faces that behaves like a drop-down menu (TKelLikeMenuDlg): a face click
// or a press outside ends it, and the chat window that opened it hears of it through
// the dialog's OnMouseClickOutside.
//
// Decisions:
// - Every face button remembers two numbers: its Tag, as the form resource sets it,
//   and the number N of the picture "N.gif" it shows. The two differ for a third of
//   the faces (the button showing 0.gif has Tag 12, the last two rows are shifted by
//   one and two, two Tags have no picture at all), so the chat window inserts the
//   picture the clicked button shows (FacePicture) and keeps the Tag (FaceIndex) for
//   everything else.
// - The faces show with their transparency: the picker puts each face file into the
//   picture store itself (the first frame, with its alpha) before a button names it,
//   since the store reads GIF files as opaque pictures.
// - A face that cannot be shown is refused, not reduced: its button stays without a
//   picture and disabled (a click could only insert the same file into the chat), and
//   the reason goes to stderr once. Refused are a file that is not a GIF, one over
//   1 MB, one whose logical screen exceeds 96 x 96 (four times the 24 x 24 cell each
//   way; judged from its header, before anything is decoded), one whose frames hold
//   more pixels than 64 such frames (a screen of 0 x 0 sized by a huge first frame
//   included; refused before it is decoded), and one whose picture would take the
//   picture store's cache past its pixel budget.
// - btn1, the button without a picture under the first face, stays as the resource
//   has it: a click on it records its Tag and no picture.
#pragma once

#include "controls/uKelSkinButton.h"
#include "controls/uKelSkinPanel.h"
#include "form/uKelLikeMenuDlg.h"
#include "platform/vcl/Forms.h"

#include <array>

class TForm3 : public vcl::TForm {
public:
    explicit TForm3(vcl::TComponent* AOwner);
    ~TForm3() override;

    kelskin::TKelSkinPanel* kelsknpnl1 = nullptr;
    kelskin::TKelLikeMenuDlg* kelkmndlg1 = nullptr;
    kelskin::TKelSkinToolButton* btn1 = nullptr;
    // The 24 faces in the order the grid shows them, row by row.
    std::array<kelskin::TKelSkinToolButton*, 24> Faces{};

    void FormCreate(vcl::TObject* Sender);
    void btn1Click(vcl::TObject* Sender);

    // The Tag of the face button last clicked, -1 while none was.
    int FaceIndex() const { return FFaceIndex; }
    // The number of the picture that button shows, -1 while none was clicked or the
    // button shows none.
    int FacePicture() const { return FFacePicture; }

    // The picture number of a face button of this form, -1 for any other control.
    int PictureOf(vcl::TObject* Button) const;

private:
    int FFaceIndex = -1;
    int FFacePicture = -1;
};

// The newest face picker made by any chat window. Assigned for the resource's sake;
// no chat window reads it (each keeps its own).
extern TForm3* Form3;
