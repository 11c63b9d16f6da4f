#include "apps/kelskindemo/frmMain.h"

namespace kelskindemo {

using namespace vcl;
using namespace kelskin;

TMainForm* MainForm = nullptr;

namespace {

constexpr const char16_t* SheetCaptions[9] = {u"电脑体检", u"查杀木马", u"漏洞修复", u"系统修复", u"电脑清理",
                                              u"优化加速", u"电脑门诊", u"软件管理", u"功能大全"};

} // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption(u"MainForm");
    SetColor(clBtnFace);
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-12);
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    Constraints()->SetMinWidth(877);
    Constraints()->SetMinHeight(531);
    SetClientSize(861, 492);

    sknfrm1 = new TKelSkinForm(this);
    btnClose = new TKelSkinSystemButton(this);
    btnMaxmize = new TKelSkinSystemButton(this);
    btnMaxmize->SetKind(bkMaximize);
    btnMinimize = new TKelSkinSystemButton(this);
    btnMinimize->SetKind(bkMinimize);
    ncbtn1 = new TKelSkinNCButton(this);
    ncbtn1->OnClick = [this](TObject* Sender) { ncbtn1Click(Sender); };
    nclbl1 = new TKelSkinNCLabel(this);
    nclbl1->SetCaption(u"KelSkinDemo");
    nclbl1->Pos()->SetXValue(5);
    nclbl1->Pos()->SetYValue(5);

    pnl1 = new TKelSkinPanel(this);
    pnl1->SetParent(this);
    pnl1->SetAlign(alBottom);
    pnl1->SetHeight(27);
    pnl1->SetAlpha(128);
    pnl1->SetBorderSides(TSides{});
    lbl1 = new TKelSkinLabel(this);
    lbl1->SetParent(pnl1);
    lbl1->SetAutoSize(false);
    lbl1->SetBounds(4, 5, 237, 17);
    lbl1->SetCaption(u"KelSkin control gallery");

    kelsknpgcntrl1 = new TKelSkinPageControl(this);
    kelsknpgcntrl1->SetParent(this);
    kelsknpgcntrl1->SetAlign(alClient);
    kelsknpgcntrl1->SetMultiLine(true);
    kelsknpgcntrl1->SetTabHeight(82);
    kelsknpgcntrl1->SetTabWidth(74);
    kelsknpgcntrl1->Font()->SetColor(clWhite);
    kelsknpgcntrl1->CaptionLight()->SetActive(false);
    kelsknpgcntrl1->TabImageOffset()->SetX(12);
    kelsknpgcntrl1->TabImageOffset()->SetY(5);
    kelsknpgcntrl1->TabCaptionOffset()->SetX(12);
    kelsknpgcntrl1->TabCaptionOffset()->SetY(60);
    kelsknpgcntrl1->SetDefaultItemHeight(24);
    kelsknpgcntrl1->SetTextInHorizontal(false);
    for (int i = 0; i < 9; ++i) {
        auto* sheet = new TKelSkinTabSheet(this);
        sheet->SetPageControl(kelsknpgcntrl1);
        sheet->SetCaption(SheetCaptions[i]);
        sheet->Font()->SetColor(clWhite);
        sheet->SetFrameVisible(false);
        sheet->SetFrameColor(13354422);
        Sheets[i] = sheet;
    }
    FormCreate(this);
}

void TMainForm::FormCreate(TObject*)
{
    kelsknpgcntrl1->SetActivePageIndex(0);
}

void TMainForm::ncbtn1Click(TObject*)
{
    // Opens the skin editor once it exists.
}

} // namespace kelskindemo
