// The gallery's main form: a skinned window with nine picture tabs, an image button
// and picture panels on the first sheet, the logo at the top right, the status bar at
// the bottom and the caption's system buttons, menu button and title.
//
// Decisions:
// - The form is built in code in the order of its form resource (components set while
//   loading, then Loaded), with the settings that resource gives: client 861 x 492,
//   never smaller than 877 x 531; FormCreate selects the first sheet.
// - Pictures are read from the program folder's Res/ (".\Res\..." as the resource
//   names them, relative to the current folder, which the program is started in).
// - The logo is stored with the form: its PNG is compiled into the program and
//   registered in the resource table as "TMAINFORM_IMG1" (RCDATA) when the form is
//   built, which img1 then reads.
// - The menu caption button opens the skin editor on the settings the skin form is
//   bound to ("MainSkinRes.kelsknrs1"); without that module it opens on none.
// - The tabs' "white font" holds for the selected and the hot tab as well (their own
//   fonts would draw those captions black on the bright panels).
// - The status bar and the logo panel move when the form is resized (bottom-aligned,
//   anchored right) and show the form's picture through them: they repaint on every
//   move (AutoInvalidate), or they would keep the picture of their old place.
// - The maximise button shows the same strip maximised and restored, as the form
//   resource names it for both.
#pragma once

#include "controls/uKelSkinButton.h"
#include "controls/uKelSkinLabel.h"
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinTabs.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <cstdint>
#include <span>

namespace kelskindemo {

class TMainForm : public vcl::TForm {
public:
    explicit TMainForm(vcl::TComponent* AOwner);

    void FormCreate(vcl::TObject* Sender);
    void ncbtn1Click(vcl::TObject* Sender);

    kelskin::TKelSkinForm* sknfrm1 = nullptr;
    kelskin::TKelSkinSystemButton* btnMinimize = nullptr;
    kelskin::TKelSkinSystemButton* btnMaxmize = nullptr;
    kelskin::TKelSkinSystemButton* btnClose = nullptr;
    kelskin::TKelSkinNCButton* ncbtn1 = nullptr;
    kelskin::TKelSkinNCLabel* nclbl1 = nullptr;
    kelskin::TKelSkinPageControl* kelsknpgcntrl1 = nullptr;
    kelskin::TKelSkinTabSheet* Sheets[9] = {};
    kelskin::TKelSkinImageButton* btn1 = nullptr;
    kelskin::TKelSkinPanel* pnl3 = nullptr;
    kelskin::TKelSkinPanel* pnl4 = nullptr;
    kelskin::TKelSkinPanel* pnl1 = nullptr;
    kelskin::TKelSkinLabel* lbl1 = nullptr;
    kelskin::TKelSkinPanel* pnl2 = nullptr;
    vcl::TImage* img1 = nullptr;
};

// The program's main form (nil before it is created).
extern TMainForm* MainForm;

// The logo's PNG as the form stores it (generated at build time).
std::span<const uint8_t> StoredLogoPng();

} // namespace kelskindemo
