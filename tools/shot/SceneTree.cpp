// The `tree` and `docked` scenes: a friend list of groups and members in a tree list
// drawn by its owner, scrolled by a bound skinned bar inside a border panel that is
// lit by the tree's focus; and a form docked at the top of the screen, slid away to
// its last two rows.
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinScrollBar.h"
#include "controls/uKelSkinVirtualTree.h"
#include "form/uKelZumAlign.h"
#include "platform/vcl/SysUtils.h"

#include "tools/shot/ShotKit.h"

namespace shot {

namespace {

struct TFriend {
    bool IsRoot = false;
    rtl::String Title;
    rtl::String Sub;
    vcl::TColor TitleColor = 0;
    vcl::TColor Icon = 0;
};

// A small right- or down-pointing triangle, one line of pixels at a time.
void Arrow(vcl::TCanvas* c, int x, int y, bool down)
{
    c->Brush()->SetColor(0x806040);
    for (int i = 0; i < 5; ++i) {
        if (down) c->FillRect(rtl::TRect{x + i, y + i, x + 9 - i, y + i + 1});
        else c->FillRect(rtl::TRect{x + i, y + i, x + i + 1, y + 9 - i});
    }
}

void PaintFriend(vtree::TBaseVirtualTree* t, vcl::TCanvas* c, vtree::PVirtualNode n, const rtl::TRect& r,
                 bool& custom)
{
    const TFriend* d = t->GetNodeData<TFriend>(n);
    const bool hot = n == t->HotNode(), focused = n == t->FocusedNode();
    c->Font()->SetSize(8);
    if (d->IsRoot) {
        c->Brush()->SetColor(hot && !focused ? vcl::TColor(0xF8E2C4) : vcl::TColor(0xFFFFFF));
        c->FillRect(r);
        Arrow(c, r.Left + 5, (r.Height() - 9) / 2, t->Expanded(n));
        c->Brush()->SetStyle(vcl::bsClear);
        rtl::TRect text{r.Left + 20, r.Top, r.Right, r.Bottom};
        rtl::String s = d->Title + u"   [" + vcl::IntToStr(static_cast<int>(n->TotalCount) - 1) + u"]";
        c->Font()->SetColor(0);
        c->TextRect(text, s, {vcl::tfLeft, vcl::tfSingleLine, vcl::tfVerticalCenter});
    } else {
        c->Brush()->SetColor(focused ? vcl::TColor(0xAEECFC) : hot ? vcl::TColor(0xDEF1EB) : vcl::TColor(0xFFFFFF));
        c->FillRect(r);
        const int h = r.Height() / 2;
        c->Brush()->SetColor(d->Icon);
        c->FillRect(rtl::TRect{r.Left + 20, (r.Height() - 36) / 2, r.Left + 56, (r.Height() - 36) / 2 + 36});
        c->Brush()->SetStyle(vcl::bsClear);
        const int left = r.Left + 20 + 36 + 8;
        rtl::TRect name{left, r.Top + 2, r.Right, r.Top + h};
        rtl::String title = d->Title, sub = d->Sub;
        c->Font()->SetColor(d->TitleColor);
        c->Font()->SetStyle({vcl::fsBold});
        c->TextRect(name, title, {vcl::tfEndEllipsis, vcl::tfLeft, vcl::tfSingleLine, vcl::tfVerticalCenter});
        rtl::TRect line{left, r.Top + h, r.Right, r.Top + 2 * h - 2};
        c->Font()->SetStyle({});
        c->Font()->SetColor(0xA9A9A9);
        c->TextRect(line, sub, {vcl::tfEndEllipsis, vcl::tfLeft, vcl::tfSingleLine, vcl::tfVerticalCenter});
    }
    custom = true;
}

} // namespace

void SceneTree(display::THeadlessDesktop& desktop)
{
    vcl::TForm* form = SkinnedForm();
    AddSystemButtons(form);
    form->SetBounds(60, 40, 280, 520);

    auto* panel = new kelskin::TKelSkinBorderPanel(form);
    panel->SetParent(form);
    panel->SetAlign(vcl::alClient);
    auto* bar = new kelskin::TKelSkinScrollBar(form);
    bar->SetParent(panel);
    bar->SetKind(vcl::sbVertical);
    bar->SetWidth(10);
    bar->SetAlign(vcl::alRight);
    auto* tree = new kelskin::TKelSkinVirtualDrawTree(form);
    tree->SetParent(panel);
    tree->SetAlign(vcl::alClient);
    tree->SetColor(0xFFFFFF);
    tree->SetVScrollBar(bar);
    tree->SetKelSkinBorderPanel(panel);
    tree->SetNodeDataType<TFriend>();
    tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + vtree::toVariableNodeHeight);
    tree->TreeOptions()->SetPaintOptions(tree->TreeOptions()->PaintOptions() + vtree::toHotTrack);
    tree->TreeOptions()->SetSelectionOptions({vtree::toFullRowSelect, vtree::toRightClickSelect});
    tree->OnMeasureItem = [](vtree::TBaseVirtualTree* t, vcl::TCanvas*, vtree::PVirtualNode n, int& h) {
        h = t->GetNodeData<TFriend>(n)->IsRoot ? 23 : 48;
    };
    tree->OnBeforeItemPaint = PaintFriend;

    static const char16_t* const names[] = {u"Ada", u"Bert", u"Cleo", u"Dana", u"Emil", u"Fay", u"Gus", u"Hana"};
    static const vcl::TColor icons[] = {0x3080E0, 0x40B060, 0xC07030, 0x9050C0, 0x30A0C0, 0x6060D0};
    const int members[] = {7, 3, 0, 5, 2, 4};
    tree->BeginUpdate();
    int k = 0;
    for (int g = 0; g < 6; ++g) {
        vtree::PVirtualNode group = tree->AddChild(nullptr);
        auto* gd = tree->GetNodeData<TFriend>(group);
        gd->IsRoot = true;
        gd->Title = u"Group " + vcl::IntToStr(g + 1);
        for (int j = 0; j < members[g]; ++j, ++k) {
            auto* d = tree->GetNodeData<TFriend>(tree->AddChild(group));
            d->Title = rtl::String(names[k % 8]) + u" " + vcl::IntToStr(j + 1);
            d->Sub = u"Here is a line about this member...";
            d->TitleColor = j == 0 ? 0x0000FF : 0;
            d->Icon = icons[k % 6];
        }
    }
    tree->SetExpanded(tree->GetFirst(), true);
    tree->SetExpanded(tree->GetFirst()->Parent->Children[3].get(), true);
    tree->EndUpdate();

    form->Show();
    Settle(desktop, 200);
    tree->SetFocus();
    tree->SetFocusedNode(tree->GetFirst()->Children[1].get());
    tree->SetOffsetY(-60);
    // The pointer rests on a member, which lights up.
    const rtl::TPoint over = tree->ClientToScreen({120, 200});
    MovePointer(desktop, over.X, over.Y);
    Settle(desktop, 200);
}

void SceneDocked(display::THeadlessDesktop& desktop)
{
    // The pointer away from where the form will be.
    MovePointer(desktop, 600, 500);
    Settle(desktop, 10);

    vcl::TForm* form = SkinnedForm();
    AddSystemButtons(form);
    new kelskin::TKelZumAlign(form);
    // Shown against the top edge, away from the sides: it docks there at once.
    form->SetBounds(300, 0, 250, 400);
    auto* panel = new kelskin::TKelSkinPanel(form);
    panel->SetParent(form);
    panel->SetAlign(vcl::alClient);
    form->Show();
    Settle(desktop, 300);
}

} // namespace shot
