// TKelFormSkinEditorForm: the modal dialog in which the user recolours the whole skin
// and picks its background picture. Three track bars shift the hue, saturation and
// brightness of every skinned form (the process-wide HSB_H, HSB_S, HSB_B), eight preset
// buttons choose the colour style or one of the seven pictures of Skin/Default/, a tool
// button takes a picture of the user's own, and closing the dialog writes
// Skin/Config.xml through the settings component it edits.
//
// The dialog is built in code in the order of its form resource: the components are
// constructed with their properties set while they load, then each is Loaded in
// creation order, then OnCreate (FormCreate) loads the current values.
//
// Decisions:
// - The client area is 338 x 268 inside the skinned frame (sized again once the skin
//   form has taken the frame), so the bottom panel never covers the presets.
// - A preset's picture has one frame, and every state (normal, hot, pressed, down,
//   disabled) draws it, so the preset that is down still shows its picture.
// - The settings component is handed to the constructor (the program's data module
//   owns it), so the dialog knows no program. Execute creates, shows modally and frees.
// - Files are found in the program folder (KelSkinBaseFolder, where Skin/ lies): the
//   presets in Skin/Default/, the copy in Skin/Custom/, and the dialog's own pictures
//   in Res/ (sk2.png ... sk9.png, btn1.png, up1.png), whatever the current folder is.
// - A preset or an own picture is first copied (through a temporary file renamed into
//   place, Skin/Custom/ made when missing); when the copy fails - a missing preset
//   picture, a folder that cannot be written - nothing changes, the preset buttons show
//   the order that still holds, and the failure is reported once through
//   Application.HandleException.
// - With the copy done, the settings also get CustomPicture = the copy's full path
//   (what the next start loads), so every skinned form shows the new picture at once,
//   also at a first start whose picture came from Skin/Default/. Config.xml still holds
//   only the file name.
// - FormClose saves; a save that fails is reported once through
//   Application.HandleException and the dialog still closes.
// - Broadcasting the shift goes from the last registered form to the first, letting
//   pending messages run before each; a form that went away meanwhile is skipped.
// - Each key released in an edit rewrites all three edits from the clamped values, and
//   the edit puts its cursor at 0 whenever its text changes. So typing "-", "5" into an
//   empty edit gives "0" and then "50"; -5 is entered as "5" and then a "-" in front.
// - At a first start the settings say DefaultSkinOrder 0 while the leaf picture shows:
//   the colour preset is the one marked down.
#pragma once

#include "controls/uKelHLSTrackBar.h"
#include "controls/uKelSkinButton.h"
#include "controls/uKelSkinEdit.h"
#include "controls/uKelSkinLabel.h"
#include "controls/uKelSkinPanel.h"
#include "core/uKelSkinRes.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"

#include <array>

namespace kelskin {

// The background of each preset, by the buttons' Tag (= DefaultSkinOrder); 0 is the
// colour style and has no picture.
extern const std::array<const char16_t*, 8> KelSkinPresetPictures;

class TKelFormSkinEditorForm : public vcl::TForm {
public:
    // SkinRes: the settings the dialog edits and saves (not owned; must outlive the
    // dialog or be freed before it, which the dialog notices).
    TKelFormSkinEditorForm(vcl::TComponent* AOwner, TKelSkinRes* SkinRes);

    // Creates the dialog owned by AOwner, shows it modally and frees it.
    static void Execute(vcl::TComponent* AOwner, TKelSkinRes* SkinRes);

    TKelSkinRes* SkinRes() const { return FSkinRes; }

    // Handlers, as the form resource binds them.
    void FormCreate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void LoadValues();
    void SaveSkin();
    void tkHChange(vcl::TObject* Sender);
    void edtHKeyPress(vcl::TObject* Sender, char16_t& Key);
    void edtHKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void btnSkin1Click(vcl::TObject* Sender);
    void actColorResetExecute(vcl::TObject* Sender);
    void actLoadPictureExecute(vcl::TObject* Sender);
    void actApplyDefaultExecute(vcl::TObject* Sender);

    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

    // The components of the form resource.
    TKelSkinForm* sknfrm1 = nullptr;
    TKelSkinSystemButton* btn8 = nullptr;
    TKelSkinNCLabel* nclbl1 = nullptr;
    TKelSkinPanel* kelsknpnl1 = nullptr;
    TKelSkinLabel* lbl1 = nullptr;
    TKelSkinLabel* lbl2 = nullptr;
    TKelSkinLabel* lbl3 = nullptr;
    TKelHLSTrackBar* tkH = nullptr;
    TKelHLSTrackBar* tkS = nullptr;
    TKelHLSTrackBar* tkB = nullptr;
    TKelSkinEdit* edtH = nullptr;
    TKelSkinEdit* edtS = nullptr;
    TKelSkinEdit* edtB = nullptr;
    TKelSkinPanel* kelsknpnl2 = nullptr;
    // btnSkin1 ... btnSkin8, Tag 0 ... 7.
    std::array<TKelSkinImageButton*, 8> btnSkin{};
    TKelSkinPanel* kelsknpnl3 = nullptr;
    TKelSkinButton* btnColorReset = nullptr;
    TKelSkinToolButton* btnLoadPicture = nullptr;
    vcl::TActionList* actlst1 = nullptr;
    vcl::TAction* actColorReset = nullptr;
    vcl::TAction* actLoadPicture = nullptr;
    vcl::TAction* actApplyDefault = nullptr;

private:
    // The program folder + Skin/Custom/ + Name.
    static rtl::String CustomPath(const rtl::String& Name);
    // Copies Source over Dest (making Dest's folder); false, after reporting the
    // failure once, when it could not.
    bool CopyPicture(const rtl::String& Source, const rtl::String& Dest);
    // One update of the settings (applied to every form at its end): the order, and
    // the copied Picture (its full path) or, when empty, the colour style.
    void ApplyChoice(int Order, const rtl::String& Picture);
    // Marks the preset button of the settings' DefaultSkinOrder down, the others up.
    void MarkPreset();
    void WriteEdits();

    TKelSkinRes* FSkinRes = nullptr;
    bool FLock = false;
};

// Sends KM_REFRESHSKIN to every registered skinned form, the last registered first,
// letting pending messages run before each.
void BroadcastSkinShift();

} // namespace kelskin
