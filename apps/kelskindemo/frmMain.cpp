/*
 * Builds the gallery's main form in code the way a form resource would load it: BeginLoading,
 * every component created and set, then EndReading and Loaded on the form and on each owned
 * component. After that it forces the skinned frame, sets the client size and puts the status bar
 * and logo panel back in place. Helpers in the anonymous namespace give the system buttons and
 * picture panels their shared settings. Pictures are named relative to the current folder; only
 * the logo comes from a resource, registered in the constructor before img1 reads it.
 */
#include "apps/kelskindemo/frmMain.h"

#include "apps/common/FormBuilding.h"
#include "apps/common/frmKelFormSkinEditor.h"
#include "core/uKelSkinRes.h"
#include "platform/vcl/Resources.h"
#include "platform/win/WinUser.h"

namespace kelskindemo {

using namespace vcl;
using namespace kelskin;

// Stays nullptr until the form is created; StartKelSkinDemo returns it right after CreateForm.
TMainForm* MainForm = nullptr;

namespace {

// Captions of the nine sheets in tab order; index i also picks the pictures p{i+1}n.png and
// p{i+1}d.png in the constructor's loop.
constexpr const char16_t* SheetCaptions[9] = {u"电脑体检", u"查杀木马", u"漏洞修复", u"系统修复", u"电脑清理",
                                              u"优化加速", u"电脑门诊", u"软件管理", u"功能大全"};

// The same name is used to register the logo PNG as RT_RCDATA and to read it back into img1, so
// both uses must agree.
constexpr const char16_t* LogoResource = u"TMAINFORM_IMG1";

using kelapps::Make;
using kelapps::PlaceNC;

// Four frames: normal 0, hot 1, pressed 2, disabled 0.
void FourFrames(TPngPictures* p, const TKelResID& image)
{
    p->SetImage(image);
    // With disabled reusing frame 0, frame 3 of the strip is never selected by this helper.
    p->SetCount(4);
    p->SetNormal(0);
    p->SetHot(1);
    p->SetPressed(2);
    p->SetDisable(0);
}

// Creates a caption system button placed with caRight at offset x and passes the strip to the
// setter for its kind. Any kind other than close or minimise gets it as both the maximise and the
// restore image. All kinds get the four-frame layout on Picture.
TKelSkinSystemButton* SystemButton(TMainForm* form, const char16_t* name, TSystemButtonKind kind, int x,
                                   const char16_t* image)
{
    auto* b = Make<TKelSkinSystemButton>(form, name);
    b->SetKind(kind);
    PlaceNC(b, caRight, x, 0);
    if (kind == bkClose) b->SetCloseImage(image);
    else if (kind == bkMinimize) b->SetMinimizeImage(image);
    else {
        b->SetMaximizeImage(image);
        b->SetRestoresizeImage(image);
    }
    FourFrames(b->Picture(), image);
    return b;
}

// Borderless panel owned by the form but parented to any control: pnl2 sits on the form, pnl3 and
// pnl4 on the first sheet.
TKelSkinPanel* PicturePanel(TMainForm* form, TWinControl* parent, const char16_t* name, int x, int y, int w, int h,
                            uint8_t alpha)
{
    auto* p = Make<TKelSkinPanel>(form, name);
    p->SetParent(parent);
    p->SetBounds(x, y, w, h);
    p->SetAlpha(alpha);
    p->SetBorderSides({});
    return p;
}

} // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
    // The form's stored picture goes where the program's resources live before the
    // image reads it; registering again replaces the same bytes.
    RegisterResource(LogoResource, RT_RCDATA, StoredLogoPng());

    // Components are set inside this loading phase and only finished by the EndReading and Loaded
    // calls further down.
    BeginLoading();
    SetName(u"MainForm");
    SetCaption(u"MainForm");
    SetColor(clBtnFace);
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-12);
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    Constraints()->SetMinWidth(877);
    Constraints()->SetMinHeight(531);
    // Children are laid out in the designed client area until the frame is known.
    SetBounds(Left(), Top(), 861, 492);
    // FormCreate uses kelsknpgcntrl1 and its sheets, which are created below.
    OnCreate = [this](TObject* s) { FormCreate(s); };

    sknfrm1 = Make<TKelSkinForm>(this, u"sknfrm1");
    // Right offsets 118, 85 and 52 are 33 pixels apart; the menu button at 151 continues the same
    // step.
    btnMinimize = SystemButton(this, u"btnMinimize", bkMinimize, 118, u".\\Res\\sys_button_min.png");
    btnMaxmize = SystemButton(this, u"btnMaxmize", bkMaximize, 85, u".\\Res\\sys_button_max.png");
    btnClose = SystemButton(this, u"btnClose", bkClose, 52, u".\\Res\\sys_button_close.png");
    ncbtn1 = Make<TKelSkinNCButton>(this, u"ncbtn1");
    PlaceNC(ncbtn1, caRight, 151, 0);
    FourFrames(ncbtn1->Picture(), u".\\Res\\title_bar_menu.png");
    ncbtn1->OnClick = [this](TObject* s) { ncbtn1Click(s); };
    nclbl1 = Make<TKelSkinNCLabel>(this, u"nclbl1");
    PlaceNC(nclbl1, caLeft, 5, 5);
    nclbl1->SetCaption(u"KelSkinDemo");

    // Designed 861 x 465, leaving the last 27 rows of the 492-high client to the status bar pnl1.
    kelsknpgcntrl1 = Make<TKelSkinPageControl>(this, u"kelsknpgcntrl1");
    kelsknpgcntrl1->SetParent(this);
    kelsknpgcntrl1->SetBounds(0, 0, 861, 465);
    kelsknpgcntrl1->SetAlign(alClient);
    kelsknpgcntrl1->SetMultiLine(true);
    kelsknpgcntrl1->SetTabHeight(82);
    kelsknpgcntrl1->SetTabWidth(74);
    // White captions on every tab, the selected and the hot one too.
    kelsknpgcntrl1->Font()->SetColor(clWhite);
    kelsknpgcntrl1->FontActive()->SetColor(clWhite);
    kelsknpgcntrl1->FontHot()->SetColor(clWhite);
    kelsknpgcntrl1->CaptionLight()->SetActive(false);
    // Image at (12, 5) and caption at (12, 60) in each 74 x 82 tab, so the caption is drawn well
    // below the image.
    kelsknpgcntrl1->TabImageOffset()->SetX(12);
    kelsknpgcntrl1->TabImageOffset()->SetY(5);
    kelsknpgcntrl1->TabCaptionOffset()->SetX(12);
    kelsknpgcntrl1->TabCaptionOffset()->SetY(60);
    kelsknpgcntrl1->SetTabHotPicture(u".\\Res\\th.png");
    kelsknpgcntrl1->SetTabDownPicture(u".\\Res\\td.png");
    kelsknpgcntrl1->SetTabNormalPicture(u"null");
    kelsknpgcntrl1->SetDefaultItemHeight(24);
    kelsknpgcntrl1->SetTextInHorizontal(false);
    kelsknpgcntrl1->SetColor(clBtnFace);
    // Creates kelskntbsht1 to kelskntbsht9. u'1' + i yields a single digit only while i stays
    // below 9, so the loop, Sheets and SheetCaptions must keep nine entries. For example, i = 2
    // gives the name kelskntbsht3 and the pictures .\Res\p3n.png and p3d.png.
    for (int i = 0; i < 9; ++i) {
        const std::u16string n = std::u16string(u"kelskntbsht") + char16_t(u'1' + i);
        auto* sheet = Make<TKelSkinTabSheet>(this, n.c_str());
        sheet->SetPageControl(kelsknpgcntrl1);
        sheet->SetCaption(SheetCaptions[i]);
        sheet->Font()->SetColor(clWhite);
        sheet->SetFrameVisible(false);
        sheet->SetFrameColor(13354422);
        const std::u16string base = std::u16string(u".\\Res\\p") + char16_t(u'1' + i);
        sheet->SetTabNormalImage(base + u"n.png");
        // Hot reuses the normal picture; only the down state has a picture of its own.
        sheet->SetTabHotImage(base + u"n.png");
        sheet->SetTabDownImage(base + u"d.png");
        // Kept in tab order; Sheets[0] parents btn1, pnl3 and pnl4.
        Sheets[i] = sheet;
    }

    btn1 = Make<TKelSkinImageButton>(this, u"btn1");
    btn1->SetParent(Sheets[0]);
    btn1->SetBounds(152, 216, 174, 72);
    btn1->SetCaption(u"");
    btn1->SetCaptionVisible(false);
    // A one-frame strip in which every state points at frame 0, so the button looks the same hot,
    // pressed and disabled.
    btn1->Pictures()->SetImage(u".\\Res\\button1_stay.png");
    btn1->Pictures()->SetCount(1);
    btn1->Pictures()->SetNormal(0);
    btn1->Pictures()->SetHot(0);
    btn1->Pictures()->SetPressed(0);
    btn1->Pictures()->SetDisable(0);
    btn1->Pictures()->SetActive(true);
    pnl3 = PicturePanel(this, Sheets[0], u"pnl3", 16, 27, 126, 107, 0);
    pnl3->SetBackgroundImage(u".\\Res\\Radar0.png");
    pnl4 = PicturePanel(this, Sheets[0], u"pnl4", 152, 27, 352, 107, 0);
    pnl4->SetBackgroundImage(u".\\Res\\text1.png");

    // Its bounds match the designed client: 465 + 27 = 492 rows, bottom-aligned under the page
    // control.
    pnl1 = Make<TKelSkinPanel>(this, u"pnl1");
    pnl1->SetParent(this);
    pnl1->SetBounds(0, 465, 861, 27);
    pnl1->SetAlign(alBottom);
    pnl1->SetAlpha(128);
    pnl1->SetBorderSides({});
    pnl1->SetAutoInvalidate(true);
    lbl1 = Make<TKelSkinLabel>(this, u"lbl1");
    lbl1->SetParent(pnl1);
    lbl1->SetAutoSize(false);
    lbl1->SetBounds(4, 5, 237, 17);
    lbl1->SetCaption(u"Ready: nine skinned sheets");

    // Designed at x 711, which is 861 - 711 = 150 pixels from the right edge; the constructor's
    // last step restores that gap.
    pnl2 = PicturePanel(this, this, u"pnl2", 711, 7, 140, 67, 0);
    pnl2->SetAnchors({akTop, akRight});
    pnl2->SetAutoInvalidate(true);
    img1 = Make<TImage>(this, u"img1");
    img1->SetParent(pnl2);
    img1->SetAutoSize(true);
    // Reads the PNG registered under LogoResource at the top of the constructor; registering it
    // later would leave nothing to read here.
    img1->Picture()->LoadFromResourceName(LogoResource, RT_RCDATA);

    // References between forms resolve once everything of this form exists.
    sknfrm1->SetSkinRes(dynamic_cast<TKelSkinRes*>(FindComponentByPath(u"MainSkinRes.kelsknrs1")));

    // All components finish reading before any Loaded runs, the form first in both passes.
    EndReading();
    for (int i = 0; i < ComponentCount(); ++i) Components(i)->EndReading();
    Loaded();
    for (int i = 0; i < ComponentCount(); ++i) Components(i)->Loaded();
    // The client area is the skinned frame's: the frame is asked for once before the
    // client size is measured against it.
    HandleNeeded();
    // SWP_FRAMECHANGED combined with NOMOVE, NOSIZE, NOZORDER and NOACTIVATE only makes the window
    // recompute its non-client frame; position, size, z-order and activation stay as they are.
    win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                      win::SWP_FRAMECHANGED | win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER |
                          win::SWP_NOACTIVATE);
    // Set after the frame change so that 861 x 492 is measured inside the skinned frame; the
    // minimum constraints can still make it larger.
    SetClientSize(861, 492);
    // The frame alone does not lay the children out again and the minimum size makes
    // the client area larger than designed: the status bar goes back to the client's
    // bottom and the logo panel to its designed distance from the right edge.
    Realign();
    // Keeps the designed 150-pixel gap: a client width of 900 puts pnl2 at x 750.
    pnl2->SetLeft(ClientWidth() - (861 - 711));
}

void TMainForm::FormCreate(TObject*)
{
    // Sheet 0 is the one holding btn1, pnl3 and pnl4.
    kelsknpgcntrl1->SetActivePageIndex(0);
}

void TMainForm::ncbtn1Click(TObject*)
{
    // SkinRes can be null when the path lookup or its dynamic_cast found no TKelSkinRes.
    TKelFormSkinEditorForm::Execute(this, sknfrm1->SkinRes());
}

} // namespace kelskindemo
