/*
 * Builds the friend-list main form in code and runs its list. The constructor creates the skinned
 * frame, caption buttons, a toolbar panel, a search edit and a three-sheet page control. The first
 * sheet holds a virtual draw tree tied to its own scroll bar. The constructor then resolves the
 * shared skin settings and finishes through EndLoading. FormCreate loads the two group arrow
 * pictures and fills the tree with random groups and members. The tree's events measure, paint and
 * toggle rows from each node's TFriendNodeData, and a double-click opens a TForm2 on a member's
 * data.
 */
#include "apps/zumlist/Unit1.h"

#include "apps/common/FormBuilding.h"
#include "apps/common/frmKelFormSkinEditor.h"
#include "apps/zumlist/Unit2.h"
#include "core/uKelSkinRes.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/System.h"
#include "platform/win/WinUser.h"

#include <initializer_list>

// Stays null until the form is created.
TForm1* Form1 = nullptr;

using namespace vcl;
using namespace kelskin;
using namespace kelapps;

namespace {

// Tool button owned by the form, placed on parent, with no caption shown, so only its pictures
// draw it.
TKelSkinToolButton* ToolButton(TForm1* form, TWinControl* parent, const char16_t* name, int x, int y, int w, int h)
{
    auto* b = Make<TKelSkinToolButton>(form, name);
    b->SetParent(parent);
    b->SetBounds(x, y, w, h);
    b->SetCaption(u"");
    b->SetCaptionVisible(false);
    return b;
}

// Captionless sheet whose tab is drawn only by pictures, normal and hot sharing one.
TKelSkinTabSheet* Sheet(TForm1* form, TKelSkinPageControl* pages, const char16_t* name, const char16_t* normalHot,
                        const char16_t* down)
{
    auto* s = Make<TKelSkinTabSheet>(form, name);
    s->SetPageControl(pages);
    s->SetCaption(u"");
    s->SetFrameColor(0xCBC5B6);
    s->SetTabNormalImage(normalHot);
    s->SetTabHotImage(normalHot);
    s->SetTabDownImage(down);
    return s;
}

} // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(u"Form1");
    SetCaption(u"KelSkinDemo");
    // Only system menu and minimise, matching the caption buttons created below, which have no
    // maximise.
    SetBorderIcons({biSystemMenu, biMinimize});
    // Children are laid out in the client area the form is designed with; the window
    // has no frame yet, so its size is that client area for now.
    SetBounds(Left(), Top(), 235, 621);
    SetColor(clWhite);
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-11);
    OnCreate = [this](TObject* s) { FormCreate(s); };

    sknfrm1 = Make<TKelSkinForm>(this, u"sknfrm1");
    sknfrm1->SetColor(clWhite);
    sknfrm1->SetGradientHeight(148);
    kelznlgn1 = Make<TKelZumAlign>(this, u"kelznlgn1");
    kelznlgn1->SetActive(true);

    // Right offsets: close at 27, minimise at 54, the skin menu button at 79.
    btnClose = SystemButton(this, u"btnClose", bkClose, 27, u".\\Res\\close.png");
    btnMinimize = SystemButton(this, u"btnMinimize", bkMinimize, 54, u".\\Res\\min.png");
    ncbtn1 = Make<TKelSkinNCButton>(this, u"ncbtn1");
    PlaceNC(ncbtn1, caRight, 79, 0);
    Strip(ncbtn1->Picture(), u".\\Res\\skin.png", 3, 0, 1, 2);
    ncbtn1->OnClick = [this](TObject* s) { ncbtn1Click(s); };
    nclbl1 = Make<TKelSkinNCLabel>(this, u"nclbl1");
    PlaceNC(nclbl1, caLeft, 19, 5);
    nclbl1->SetCaption(u"KelSkinDemo");
    kelskncmg1 = Make<TKelSkinNCImage>(this, u"kelskncmg1");
    // The logo at left offset 2 comes before the title label at 19.
    PlaceNC(kelskncmg1, caLeft, 2, 4);
    kelskncmg1->SetPicture(u".\\Res\\logo.png");

    kelsknpnl1 = Make<TKelSkinPanel>(this, u"kelsknpnl1");
    kelsknpnl1->SetParent(this);
    kelsknpnl1->SetAlign(alTop);
    // The toolbar is 60 high; btn1 is 56 x 56 inside it, and edt4 below starts at top 60.
    kelsknpnl1->SetHeight(60);
    kelsknpnl1->SetAlpha(0);
    kelsknpnl1->SetBorderSides({});
    btn1 = ToolButton(this, kelsknpnl1, u"btn1", 0, 0, 56, 56);
    Strip(btn1->Pictures(), u".\\Res\\1.png", 2, 0, 1, 1);
    btn1->SetImage(u".\\Res\\h.png");
    btn1->ImageOffset()->SetX(8);
    btn1->ImageOffset()->SetY(8);
    const char16_t* const smallNames[] = {u"btn2", u"btn3", u"btn4"};
    const char16_t* const smallImages[] = {u".\\Res\\2.png", u".\\Res\\3.png", u".\\Res\\4.png"};
    TKelSkinToolButton** smalls[] = {&btn2, &btn3, &btn4};
    // x = 62 + 26 * i gives 62, 88 and 114: 22-wide buttons with 4 pixels between. All three share
    // the KelSkinFlatBtn strip and differ only in their image.
    for (int i = 0; i < 3; ++i) {
        TKelSkinToolButton* b = ToolButton(this, kelsknpnl1, smallNames[i], 62 + 26 * i, 34, 22, 22);
        Strip(b->Pictures(), u"KelSkinFlatBtn", 3, 0, 1, 2);
        b->SetImage(smallImages[i]);
        b->ImageOffset()->SetX(1);
        b->ImageOffset()->SetY(1);
        *smalls[i] = b;
    }
    // At the right edge of the 235-wide client (a button at 221 would be cut in half).
    btn5 = ToolButton(this, kelsknpnl1, u"btn5", 211, 34, 22, 22);
    // 211 + 22 = 233 leaves 2 pixels to the 235-wide client's right edge, and the right anchor
    // keeps that gap if the width changes.
    btn5->SetAnchors({akTop, akRight});
    btn5->SetImage(u".\\Res\\5.png");

    edt4 = Make<TKelSkinSearchEdit>(this, u"edt4");
    edt4->SetParent(this);
    // Top 60 puts it under the toolbar, so among the alTop controls it stacks second.
    edt4->SetTop(60);
    edt4->SetAlign(alTop);
    edt4->SetHeight(27);
    edt4->SetTextHint(u"TextHint");
    edt4->FontHint()->SetColor(0xB2B2B2);
    edt4->SetBorderNormal(u"KelSkinBorderNormal");
    edt4->SetBorderHot(u"KelSkinBorderHot");
    {
        // The resource stores the edit's items: they replace the search icon its
        // constructor made.
        TKelEditItems stored(nullptr);
        // stored is destroyed at the closing brace, right after SetEdItems receives its address.
        TKelEditItem* magnifier = stored.Add();
        magnifier->SetKind(ikImage);
        // The single image item sits at (4, 6) inside the edit.
        magnifier->Pos()->SetX(4);
        magnifier->Pos()->SetY(6);
        magnifier->SetImage(u".\\Res\\8.png");
        edt4->SetEdItems(&stored);
    }
    edt4->Space()->SetActive(false);

    kelsknpgcntrl1 = Make<TKelSkinPageControl>(this, u"kelsknpgcntrl1");
    kelsknpgcntrl1->SetParent(this);
    kelsknpgcntrl1->SetAlign(alClient);
    kelsknpgcntrl1->SetTabHeight(30);
    kelsknpgcntrl1->SetTabWidth(60);
    kelsknpgcntrl1->SetTabWidthAutoSize(true);
    kelsknpgcntrl1->SetTextInHorizontal(false);
    kelsknpgcntrl1->CaptionLight()->SetActive(false);
    kelsknpgcntrl1->TabCaptionOffset()->SetX(5);
    kelsknpgcntrl1->TabCaptionOffset()->SetY(3);
    kelsknpgcntrl1->SetTabHotPicture(u".\\Res\\7.png");
    kelsknpgcntrl1->SetTabDownPicture(u".\\Res\\6.png");
    kelsknpgcntrl1->SetTabNormalPicture(u"null");
    kelsknpgcntrl1->SetDefaultItemHeight(24);
    kelsknpgcntrl1->Font()->SetColor(clBlack);
    kelskntbsht1 = Sheet(this, kelsknpgcntrl1, u"kelskntbsht1", u".\\Res\\t1.png", u".\\Res\\t2.png");
    kelskntbsht2 = Sheet(this, kelsknpgcntrl1, u"kelskntbsht2", u".\\Res\\t3.png", u".\\Res\\t4.png");
    // Only the second and third sheets set alpha 255; the first keeps its default and is covered
    // by kelsknpnl2 at 255.
    kelskntbsht2->SetAlpha(255);
    kelskntbsht3 = Sheet(this, kelsknpgcntrl1, u"kelskntbsht3", u".\\Res\\t5.png", u".\\Res\\t6.png");
    kelskntbsht3->SetAlpha(255);

    kelsknpnl2 = Make<TKelSkinPanel>(this, u"kelsknpnl2");
    kelsknpnl2->SetParent(kelskntbsht1);
    kelsknpnl2->SetAlign(alClient);
    kelsknpnl2->SetAlpha(255);
    kelsknpnl2->SetBorderSides({});
    // A 10-pixel bar on kelsknpnl2's right, hidden and with Max 0 at start, stepping 20 per small
    // change; the tree is tied to it below.
    sbListVb = Make<TKelSkinScrollBar>(this, u"sbListVb");
    sbListVb->SetParent(kelsknpnl2);
    sbListVb->SetKind(sbVertical);
    sbListVb->SetAlign(alRight);
    sbListVb->SetWidth(10);
    sbListVb->SetAutoHide(true);
    sbListVb->SetVisible(false);
    sbListVb->SetMax(0);
    sbListVb->SetSmallChange(20);
    vdtList = Make<TKelSkinVirtualDrawTree>(this, u"vdtList");
    vdtList->SetParent(kelsknpnl2);
    vdtList->SetAlign(alClient);
    vdtList->SetColor(clWhite);
    vdtList->Header()->SetOptions({});
    using namespace vtree;
    vdtList->TreeOptions()->SetAutoOptions({toAutoDropExpand, toAutoTristateTracking});
    // toVariableNodeHeight lets OnMeasureItem give each row its height.
    vdtList->TreeOptions()->SetMiscOptions({toAcceptOLEDrop, toFullRepaintOnResize, toInitOnSave, toWheelPanning,
                                            toVariableNodeHeight, toFullRowDrag, toEditOnClick});
    vdtList->TreeOptions()->SetPaintOptions({toHideFocusRect, toHotTrack, toShowDropmark, toShowHorzGridLines,
                                             toShowRoot, toThemeAware, toUseBlendedImages});
    vdtList->TreeOptions()->SetSelectionOptions({toFullRowSelect, toRightClickSelect});
    // Each event only forwards to the member handler of the same name.
    vdtList->OnBeforeItemPaint = [this](TBaseVirtualTree* t, TCanvas* c, PVirtualNode n, const rtl::TRect& r,
                                        bool& custom) { vdtListBeforeItemPaint(t, c, n, r, custom); };
    vdtList->OnClick = [this](TObject* s) { vdtListClick(s); };
    vdtList->OnCollapsed = [this](TBaseVirtualTree* t, PVirtualNode n) { vdtListCollapsed(t, n); };
    vdtList->OnDblClick = [this](TObject* s) { vdtListDblClick(s); };
    vdtList->OnExpanded = [this](TBaseVirtualTree* t, PVirtualNode n) { vdtListExpanded(t, n); };
    vdtList->OnMeasureItem = [this](TBaseVirtualTree* t, TCanvas* c, PVirtualNode n, int& h) {
        vdtListMeasureItem(t, c, n, h);
    };

    // References between forms resolve once everything of this form exists.
    sknfrm1->SetSkinRes(dynamic_cast<TKelSkinRes*>(FindComponentByPath(u"MainSkinRes.kelsknrs1")));
    vdtList->SetVScrollBar(sbListVb);

    // The client area is the skinned frame's (see EndLoading).
    EndLoading(this, 235, 621);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(TObject*)
{
    // These pictures are read relative to KelSkinBaseFolder, unlike the constructor's .\Res paths.
    const rtl::String folder = KelSkinBaseFolder();
    // Set before any node exists, so every node added later carries a TFriendNodeData for NodeData
    // to return.
    vdtList->SetNodeDataType<TFriendNodeData>();
    FPng_bcc_show = std::make_unique<TPngImage>();
    FPng_bcc_show->LoadFromFile(folder + u"Res/bcc_show.png");
    FPng_bcc_hide = std::make_unique<TPngImage>();
    FPng_bcc_hide->LoadFromFile(folder + u"Res/bcc_hide.png");
    BuildFriendList();
}

// Rebuilds the whole tree from random data: six groups, each with 0 to 19 members, and each member
// with a random icon.
void TForm1::BuildFriendList()
{
    const rtl::String folder = KelSkinBaseFolder();
    vdtList->BeginUpdate();
    // EndUpdate runs from a destructor, so the update is closed even if a bitmap load throws.
    struct TEnd {
        TKelSkinVirtualDrawTree* Tree;
        ~TEnd() { Tree->EndUpdate(); }
    } end{vdtList};
    vdtList->Clear();
    // Reseeds, so group sizes, coloured titles and icons change on each run.
    Randomize();
    for (int g = 1; g <= 6; ++g) {
        vtree::PVirtualNode group = vdtList->AddChild(nullptr);
        PFriendNodeData gd = NodeData(group);
        gd->IsRoot = true;
        gd->TitleText = u"好友分组" + IntToStr(g);
        if (g == 1) gd->State = gsExpanded;
        const int n = Random(20);
        for (int j = 0; j < n; ++j) {
            PFriendNodeData d = NodeData(vdtList->AddChild(group));
            d->IsRoot = false;
            // r is 1 to 3, and the first r members get TitleColor 255 while the rest get 0; r = 2
            // colours members 1 and 2.
            const int r = Random(3) + 1;
            d->TitleColor = j < r ? 255 : 0;
            d->TitleText = u"成员" + IntToStr(j + 1);
            d->SubText = u"这儿是描述信息...";
            auto icon = std::make_unique<TBitmap>();
            // Picks one of Res/1.bmp to Res/10.bmp.
            icon->LoadFromFile(folder + u"Res/" + IntToStr(Random(10) + 1) + u".bmp");
            d->Icon = std::move(icon);
        }
    }
    // GetFirst is group 1, matching the gsExpanded state given to it above.
    vdtList->SetExpanded(vdtList->GetFirst(), true);
}

void TForm1::UpdateGroupState(vtree::PVirtualNode Node)
{
    PFriendNodeData d = NodeData(Node);
    // Only group rows keep a State; member rows and missing data are left alone.
    if (d && d->IsRoot) d->State = vdtList->Expanded(Node) ? gsExpanded : gsCollapsed;
}

void TForm1::vdtListMeasureItem(vtree::TBaseVirtualTree*, TCanvas*, vtree::PVirtualNode Node, int& NodeHeight)
{
    // 23 pixels for group rows, 48 for member rows.
    NodeHeight = NodeData(Node)->IsRoot ? 23 : 48;
}

// Draws the whole row itself and sets CustomDraw. Groups get a fill, an arrow and the title with a
// member count; members get a fill, an icon, a bold title and a grey description.
void TForm1::vdtListBeforeItemPaint(vtree::TBaseVirtualTree* Sender, TCanvas* TargetCanvas, vtree::PVirtualNode Node,
                                    const rtl::TRect& ItemRect, bool& CustomDraw)
{
    TCanvas* c = TargetCanvas;
    c->Font()->SetSize(8);
    // Saved here and restored at the end, because member rows change the font colour.
    const TColor fontColor = c->Font()->Color();
    const PFriendNodeData d = NodeData(Node);
    const bool focused = Node == Sender->FocusedNode(), hot = Node == Sender->HotNode();
    const TColor treeColor = vdtList->Color();
    if (d->IsRoot) {
        // For groups, focused and plain rows share the tree colour; only the hot row gets its own
        // fill.
        c->Brush()->SetColor(focused ? treeColor : hot ? TColor(0xF8E2C4) : treeColor);
        c->FillRect(ItemRect);
        TPngImage* arrow = Sender->Expanded(Node) ? FPng_bcc_hide.get() : FPng_bcc_show.get();
        // The arrow is centred in the row height: an 11-high arrow in a 23-high row gives (23 -
        // 11) / 2 = 6.
        c->Draw(ItemRect.Left + 3, (ItemRect.Height() - arrow->Height()) / 2, arrow);
        c->Brush()->SetStyle(bsClear);
        rtl::TRect text = ItemRect;
        text.Left += arrow->Width() + 10;
        // TotalCount includes the group node itself, so minus 1 gives the member count: 5 members
        // show as [5].
        rtl::String s = d->TitleText + u"   [" + IntToStr(int(Node->TotalCount) - 1) + u"]";
        c->TextRect(text, s, {tfLeft, tfSingleLine, tfVerticalCenter});
    } else {
        c->Brush()->SetColor(focused ? TColor(0xAEECFC) : hot ? TColor(0xDEF1EB) : treeColor);
        c->FillRect(ItemRect);
        // h halves the 48-high row: the title takes Top + 2 to Top + 24, the description Top + 24
        // to Top + 46.
        const int h = ItemRect.Height() / 2;
        TBitmap* icon = d->Icon.get();
        const int iconW = icon ? icon->Width() : 0;
        if (icon) c->Draw(ItemRect.Left + 20, (ItemRect.Height() - icon->Height()) / 2, icon);
        // Text starts 8 pixels after the icon; with no icon it starts at Left + 28.
        const int left = ItemRect.Left + 20 + iconW + 8;
        const TTextFormat fmt{tfEndEllipsis, tfPathEllipsis, tfLeft, tfSingleLine, tfVerticalCenter};
        c->Font()->SetColor(d->TitleColor);
        c->Font()->SetStyle({fsBold});
        c->Brush()->SetStyle(bsClear);
        rtl::TRect name{left, ItemRect.Top + 2, ItemRect.Right, ItemRect.Top + h};
        rtl::String title = d->TitleText;
        c->TextRect(name, title, fmt);
        c->Font()->SetStyle({});
        c->Font()->SetColor(0xA9A9A9);
        rtl::TRect line{left, ItemRect.Top + h, ItemRect.Right, ItemRect.Top + 2 * h - 2};
        rtl::String sub = d->SubText;
        c->TextRect(line, sub, fmt);
    }
    c->Font()->SetColor(fontColor);
    CustomDraw = true;
}

void TForm1::vdtListClick(TObject*)
{
    // OnClick gives no position, so the node under the cursor is found from the screen cursor
    // converted to tree coordinates. Only when that node is a group is the focused node toggled.
    rtl::TPoint cursor{};
    win::GetCursorPos(&cursor);
    const rtl::TPoint p = vdtList->ScreenToClient(cursor);
    vtree::PVirtualNode node = vdtList->GetNodeAt(p.X, p.Y);
    if (!node || !NodeData(node)->IsRoot) return;
    vtree::PVirtualNode focused = vdtList->FocusedNode();
    if (focused) vdtList->SetExpanded(focused, !vdtList->Expanded(focused));
}

void TForm1::vdtListDblClick(TObject*)
{
    // Groups and an empty focus open nothing; only members open a chat form.
    PFriendNodeData d = vdtList->FocusedNode() ? NodeData(vdtList->FocusedNode()) : nullptr;
    if (!d || d->IsRoot) return;
    // Each double-click creates a new TForm2 owned by this form, with FData pointing into the
    // tree's node data.
    auto* chat = vcl::CreateForm<TForm2>(this);
    chat->FData = d;
    chat->Show();
}

void TForm1::vdtListExpanded(vtree::TBaseVirtualTree*, vtree::PVirtualNode Node)
{
    // Expanding and collapsing both go through UpdateGroupState, keeping State in step with the
    // tree.
    UpdateGroupState(Node);
}

void TForm1::vdtListCollapsed(vtree::TBaseVirtualTree*, vtree::PVirtualNode Node)
{
    UpdateGroupState(Node);
}

void TForm1::ncbtn1Click(TObject*)
{
    // Opens the skin editor on the settings sknfrm1 is bound to, which may be null if the path
    // lookup failed.
    TKelFormSkinEditorForm::Execute(this, sknfrm1->SkinRes());
}
