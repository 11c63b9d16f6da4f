// Scenes of the page controls: the skinned one of the friend list (three sheets sharing
// the width, a hot tab, a see-through panel on the tinted sheet, and the plain page
// control beside it) and the gallery's row of picture tabs.
#include "controls/uKelSkinLabel.h"
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinTabs.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/win/Windows.h"

#include "tools/shot/ShotKit.h"

namespace shot {

using namespace vcl;
using namespace kelskin;

namespace {

TKelSkinTabSheet* AddSheet(TKelSkinPageControl* pages, const char16_t* caption)
{
    auto* sheet = new TKelSkinTabSheet(pages->Owner());
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    return sheet;
}

// Moves the pointer there as the user would (the controls see the move) and lets the
// repaint happen.
void PointerTo(display::THeadlessDesktop& desktop, const rtl::TPoint& p)
{
    display::TInputEvent e;
    e.Kind = display::TInputKind::MouseMove;
    e.Pos = p;
    e.HasPos = true;
    e.Time = desktop.Now();
    desktop.QueueInput(e);
    Settle(desktop, 100);
}

} // namespace

// A 235-wide skinned page control with three sheets on a colour-style form, the
// pointer resting on the third tab; a see-through panel with a label on the first
// sheet; beside them the plain page control of the toolkit.
void SceneTabs(display::THeadlessDesktop& desktop)
{
    TKelSkinForm* skin = nullptr;
    TForm* form = SkinnedForm(&skin);
    AddSystemButtons(form);
    form->SetBounds(20, 40, 560, 360);
    skin->SetGradientHeight(220);

    auto* pages = new TKelSkinPageControl(form);
    pages->SetParent(form);
    pages->SetBounds(10, 10, 235, 290);
    pages->SetTabWidthAutoSize(true);
    TKelSkinTabSheet* friends = AddSheet(pages, u"Friends");
    AddSheet(pages, u"Groups");
    AddSheet(pages, u"Recent");
    pages->FontActive()->SetStyle({fsBold});

    auto* panel = new TKelSkinPanel(form);
    panel->SetParent(friends);
    panel->SetBounds(12, 12, 200, 60);
    panel->SetAlpha(0);
    auto* label = new TKelSkinLabel(form);
    label->SetParent(panel);
    label->SetBounds(8, 8, 180, 20);
    label->Font()->SetColor(0x202020);
    label->SetCaption(u"A see-through panel");

    auto* plain = new TPageControl(form);
    plain->SetParent(form);
    plain->SetBounds(265, 10, 270, 200);
    for (const char16_t* caption : {u"General", u"Colours", u"About"}) {
        auto* sheet = new TTabSheet(form);
        sheet->SetCaption(caption);
        sheet->SetPageControl(plain);
    }
    plain->SetActivePageIndex(1);
    form->Show();
    Settle(desktop, 200);
    const rtl::TPoint hot = pages->ClientToScreen(rtl::TPoint{190, 12});
    PointerTo(desktop, hot);
}

// The gallery's page control: nine 74 x 82 picture tabs in a multi-line row, the
// sheet's picture above its caption (image offset (12, 5), caption offset (12, 60)),
// white captions, no normal picture, hover and down pictures; frameless sheets.
void SceneTabsGallery(display::THeadlessDesktop& desktop)
{
    TKelSkinForm* skin = nullptr;
    TForm* form = SkinnedForm(&skin);
    AddSystemButtons(form);
    form->SetBounds(20, 20, 877, 531);
    skin->SetGradientHeight(200);

    auto* pages = new TKelSkinPageControl(form);
    pages->SetParent(form);
    pages->SetAlign(alClient);
    pages->SetMultiLine(true);
    pages->SetTabHeight(82);
    pages->SetTabWidth(74);
    pages->SetDefaultItemHeight(24);
    pages->TabImageOffset()->SetX(12);
    pages->TabImageOffset()->SetY(5);
    pages->TabCaptionOffset()->SetX(12);
    pages->TabCaptionOffset()->SetY(60);
    pages->SetTabNormalPicture(u"");
    pages->SetTabHotPicture(u"KelSkinTabHover");
    pages->SetTabDownPicture(u"KelSkinTabDown");
    // The built-in down and hover pictures are light: their captions are dark to read.
    pages->FontActive()->SetColor(0x804000);
    pages->FontHot()->SetColor(0x804000);
    static const char16_t* const captions[] = {u"Checkup", u"Trojans", u"Patches", u"Repair", u"Cleanup",
                                               u"Speed",   u"Clinic",  u"Software", u"Tools"};
    static const char16_t* const images[] = {u"KelSkinMsgIcon_OK",    u"KelSkinMsgIcon_Warn",  u"KelSkinMsgIcon_Info",
                                             u"KelSkinMsgIcon_Error", u"KelSkinSearch_icon",   u"KelSkinKeyboard",
                                             u"KelSkinMsgIcon_Question", u"KelSkinCalendar_18_N", u"KelSkinToolbtn"};
    for (int i = 0; i < 9; ++i) {
        TKelSkinTabSheet* sheet = AddSheet(pages, captions[i]);
        sheet->Font()->SetColor(0xFFFFFF);
        sheet->SetFrameVisible(false);
        sheet->SetTabNormalImage(images[i]);
        sheet->SetTabHotImage(images[i]);
        sheet->SetTabDownImage(images[i]);
    }
    pages->SetActivePageIndex(0);
    form->Show();
    Settle(desktop, 200);
    const rtl::TPoint hot = pages->ClientToScreen(rtl::TPoint{2 * 74 + 30, 40});
    PointerTo(desktop, hot);
}

} // namespace shot
