// Unit1: the friend list, the main form of ZumList. A narrow skinned window docked to
// the top of the screen: caption label and logo, caption buttons, a row of tool
// buttons, a search edit, three picture tabs and a tree list of six groups of
// randomly made members, drawn whole by the form.
//
// Decisions:
// - Built in code in the order of its form resource: components are made and set
//   while loading, references resolved (the skin settings by "MainSkinRes.kelsknrs1"),
//   then Loaded in creation order, then OnCreate (FormCreate) from AfterConstruction.
// - Pictures the resource names ".\Res\..." are read relative to the current folder;
//   FormCreate reads its own from the program folder (KelSkinBaseFolder: the
//   executable's folder unless a test points it elsewhere).
// - The random generator is seeded once before the groups are made: seeding it per
//   group from the clock would give every group the same members whenever the clock
//   does not move between two groups.
// - A node's data owns its member picture; the tree frees both with the node.
// - A double click on a member opens a new chat window (Unit2) owned by this form,
//   one more for every double click. The skin button runs the shared skin editor on
//   the form's settings.
#pragma once

#include "controls/uKelSkinButton.h"
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinScrollBar.h"
#include "controls/uKelSkinSearchEdit.h"
#include "controls/uKelSkinTabs.h"
#include "controls/uKelSkinVirtualTree.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCImage.h"
#include "form/uKelSkinNCLabel.h"
#include "form/uKelZumAlign.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PngImage.h"

#include <functional>
#include <memory>

enum TSCGroupsState { gsCollapsed, gsExpanded };

struct TFriendNodeData {
    bool IsRoot = false;
    rtl::String TitleText;
    vcl::TColor TitleColor = 0;
    rtl::String SubText;
    TSCGroupsState State = gsCollapsed;
    std::unique_ptr<vcl::TBitmap> Icon;
};
using PFriendNodeData = TFriendNodeData*;

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* AOwner);
    ~TForm1() override;

    kelskin::TKelSkinForm* sknfrm1 = nullptr;
    kelskin::TKelZumAlign* kelznlgn1 = nullptr;
    kelskin::TKelSkinSystemButton* btnClose = nullptr;
    kelskin::TKelSkinSystemButton* btnMinimize = nullptr;
    kelskin::TKelSkinNCButton* ncbtn1 = nullptr;
    kelskin::TKelSkinNCLabel* nclbl1 = nullptr;
    kelskin::TKelSkinNCImage* kelskncmg1 = nullptr;
    kelskin::TKelSkinPanel* kelsknpnl1 = nullptr;
    kelskin::TKelSkinToolButton* btn1 = nullptr;
    kelskin::TKelSkinToolButton* btn2 = nullptr;
    kelskin::TKelSkinToolButton* btn3 = nullptr;
    kelskin::TKelSkinToolButton* btn4 = nullptr;
    kelskin::TKelSkinToolButton* btn5 = nullptr;
    kelskin::TKelSkinSearchEdit* edt4 = nullptr;
    kelskin::TKelSkinPageControl* kelsknpgcntrl1 = nullptr;
    kelskin::TKelSkinTabSheet* kelskntbsht1 = nullptr;
    kelskin::TKelSkinTabSheet* kelskntbsht2 = nullptr;
    kelskin::TKelSkinTabSheet* kelskntbsht3 = nullptr;
    kelskin::TKelSkinPanel* kelsknpnl2 = nullptr;
    kelskin::TKelSkinVirtualDrawTree* vdtList = nullptr;
    kelskin::TKelSkinScrollBar* sbListVb = nullptr;

    void FormCreate(vcl::TObject* Sender);
    void BuildFriendList();
    void UpdateGroupState(vtree::PVirtualNode Node);

    void vdtListMeasureItem(vtree::TBaseVirtualTree* Sender, vcl::TCanvas* TargetCanvas, vtree::PVirtualNode Node,
                            int& NodeHeight);
    void vdtListBeforeItemPaint(vtree::TBaseVirtualTree* Sender, vcl::TCanvas* TargetCanvas,
                                vtree::PVirtualNode Node, const rtl::TRect& ItemRect, bool& CustomDraw);
    void vdtListClick(vcl::TObject* Sender);
    void vdtListDblClick(vcl::TObject* Sender);
    void vdtListExpanded(vtree::TBaseVirtualTree* Sender, vtree::PVirtualNode Node);
    void vdtListCollapsed(vtree::TBaseVirtualTree* Sender, vtree::PVirtualNode Node);
    void ncbtn1Click(vcl::TObject* Sender);

    PFriendNodeData NodeData(vtree::PVirtualNode Node) const { return vdtList->GetNodeData<TFriendNodeData>(Node); }

private:
    std::unique_ptr<vcl::TPngImage> FPng_bcc_show;
    std::unique_ptr<vcl::TPngImage> FPng_bcc_hide;
};

extern TForm1* Form1;
