// The gallery's main form: a skinned window with nine tabs, the status bar at the
// bottom and the caption's system buttons, menu button and title.
//
// Decisions:
// - The form is built in code from the settings of its form resource (client 861 x 492,
//   never smaller than 877 x 531); FormCreate selects the first sheet.
// - The tabs' pictures, the sheets' pictures and the four-frame caption button strips
//   are not generated yet: the tabs show their captions only and the caption buttons
//   use the library's built-in strips. The menu button does nothing yet (it is to open
//   the skin editor).
#pragma once

#include "controls/uKelSkinLabel.h"
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinTabs.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/vcl/Forms.h"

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
    kelskin::TKelSkinPanel* pnl1 = nullptr;
    kelskin::TKelSkinLabel* lbl1 = nullptr;
};

// The program's main form (nil before it is created).
extern TMainForm* MainForm;

} // namespace kelskindemo
