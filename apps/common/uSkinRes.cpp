/*
 * Builds the data module and its one settings component the way a streamed resource would. Both
 * begin loading, the component is named and given the form-skin values, then reading ends for the
 * component before the module, and Loaded runs in that same order.
 */
#include "apps/common/uSkinRes.h"

TMainSkinRes* MainSkinRes = nullptr;

TMainSkinRes::TMainSkinRes(vcl::TComponent* AOwner) : vcl::TDataModule(AOwner)
{
    BeginLoading();
    SetName(u"MainSkinRes");
    kelsknrs1 = new kelskin::TKelSkinRes(this);
    kelsknrs1->BeginLoading();
    kelsknrs1->SetName(u"kelsknrs1");
    kelskin::TKelFormSkinRes* f = kelsknrs1->Form();
    f->SetActiveGradient(true);
    f->SetDoubleFrame(true);
    f->SetFillStyle(kelskin::mfsBlur);
    f->SetFlatFrame(false);
    f->SetRoundWindow(true);
    f->SetTitleHeight(45);
    f->SetTitlerColor(0xFFC446);
    f->SetColor(0xF2ECE1);
    f->SetFramWidth(2);
    f->SetHitTestWidth(5);
    f->SetGradientHeight(168);
    // Only the KelSkinDemo edition gets a streamed picture; style ssPicture and order 0 are set
    // for every edition.
    if (vcl::Edition() == vcl::TEdition::KelSkinDemo) f->SetCustomPicture(u".\\Skin\\skin_bk_gallery.png");
    f->SetStyle(kelskin::ssPicture);
    f->SetDefaultSkinOrder(0);
    kelsknrs1->SetUseSkinFile(true);
    kelsknrs1->EndReading();
    EndReading();
    kelsknrs1->Loaded();
    Loaded();
}
