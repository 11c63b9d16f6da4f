// The tree list scrolled through skinned scroll bars: the bars follow the tree and
// the tree the bars, the frame has no border, focus and hover reach the border panel,
// and each of the tree, its bars and its panel may die first.
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinScrollBar.h"
#include "controls/uKelSkinVirtualTree.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

#include <vector>

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

class VirtualTreeTest : public testkit::TControlsTest {
protected:
    VirtualTreeTest() : TControlsTest(vcl::TEdition::ZumList) {}

    // A borderless form 210 x 200 at (100, 100): a 10-wide bar aligned right, the tree
    // filling the rest, rows painted in a blue of twice their number.
    void Build()
    {
        Form = CreateForm<TForm>(Application);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 210, 200);
        Bar = new TKelSkinScrollBar(Form);
        Bar->SetKind(sbVertical);
        Bar->SetWidth(10);
        Bar->SetAlign(alRight);
        Bar->SetParent(Form);
        Tree = new TKelSkinVirtualDrawTree(Form);
        Tree->SetAlign(alClient);
        Tree->SetParent(Form);
        Tree->SetNodeDataSize(sizeof(int));
        Tree->SetDefaultNodeHeight(20);
        Tree->OnBeforeItemPaint = [](vtree::TBaseVirtualTree* t, TCanvas* c, vtree::PVirtualNode n,
                                     const rtl::TRect& r, bool& custom) {
            c->Brush()->SetColor(static_cast<TColor>((*t->GetNodeData<int>(n) * 2) << 16));
            c->FillRect(r);
            custom = true;
        };
        Form->Show();
    }
    // Groups of rows: each count makes a top-level row with that many children; the
    // first group is expanded. Rows are numbered in order.
    void Fill(const std::vector<int>& groups)
    {
        int k = 0;
        Tree->BeginUpdate();
        Tree->Clear();
        for (int g : groups) {
            vtree::PVirtualNode p = Tree->AddChild(nullptr);
            *Tree->GetNodeData<int>(p) = k++;
            for (int i = 0; i < g; ++i) *Tree->GetNodeData<int>(Tree->AddChild(p)) = k++;
        }
        Tree->SetExpanded(Tree->GetFirst(), true);
        Tree->EndUpdate();
    }
    void FillFlat(int rows)
    {
        Tree->BeginUpdate();
        Tree->Clear();
        for (int i = 0; i < rows; ++i) *Tree->GetNodeData<int>(Tree->AddChild(nullptr)) = i;
        Tree->EndUpdate();
    }

    TForm* Form = nullptr;
    TKelSkinScrollBar* Bar = nullptr;
    TKelSkinVirtualDrawTree* Tree = nullptr;
};

} // namespace

TEST_F(VirtualTreeTest, TheBarFollowsTheTreeAndTheTreeTheBar)
{
    Build();
    int earlier = 0;
    Bar->OnChange = [&](TObject*) { ++earlier; };
    Tree->SetVScrollBar(Bar);
    EXPECT_FALSE(Bar->Visible()) << "hidden as soon as it is bound";
    EXPECT_TRUE(Bar->AutoHide());
    EXPECT_EQ(Bar->SmallChange(), 20);
    EXPECT_EQ(Bar->BindingWinControl(), Tree);
    EXPECT_EQ(Tree->BorderStyle(), bsNone);

    FillFlat(100);
    ProcessMessages();
    EXPECT_TRUE(Bar->Visible());
    EXPECT_EQ(Bar->Max(), 1999);
    EXPECT_EQ(Bar->PageSize(), 200);
    EXPECT_EQ(Bar->Position(), 0);
    RunFor(60); // the aligned bar's re-layout
    EXPECT_EQ(Tree->Width(), 200);

    std::vector<TObject*> senders;
    Tree->OnScrollBarChange = [&](TObject* s) { senders.push_back(s); };
    Bar->SetPosition(120);
    EXPECT_EQ(Tree->OffsetY(), -120);
    EXPECT_EQ(senders, std::vector<TObject*>{Bar});
    EXPECT_EQ(earlier, 0) << "the bar's earlier handler was replaced";
    EXPECT_EQ(Bar->Position(), 120) << "the tree's own updates leave the bar where it was put";
    Tree->Update();
    gr32::TBitmap32 s = Screen();
    EXPECT_PIXEL(s, 150, 100, 12, 0) << "row 6 at the tree's top";
    EXPECT_PIXEL(s, 150, 120, 14, 0);

    // Keys and the wheel scroll the tree, and the bar's thumb follows.
    Tree->SetFocus();
    Input().MoveTo(150, 150).Wheel(-WHEEL_DELTA);
    ProcessMessages();
    EXPECT_EQ(Tree->OffsetY(), -180);
    EXPECT_EQ(Bar->Position(), 180);
    Input().Key(VK_END);
    ProcessMessages();
    EXPECT_EQ(Bar->Position(), 1800);
    EXPECT_EQ(senders.size(), 1u) << "only a bar's own move reports a bar change";
}

TEST_F(VirtualTreeTest, TheBarsArrowsAndThumbScrollTheTree)
{
    Build();
    Tree->SetVScrollBar(Bar);
    FillFlat(1000);
    RunFor(60);
    // The end arrow at the bar's bottom steps by SmallChange.
    Input().MoveTo(305, 250).Wait(20).PressAt(305, 297).Wait(5).ReleaseAt(305, 297);
    RunFor(30);
    EXPECT_EQ(Tree->OffsetY(), -20);
    // Dragging the thumb down by half the track moves by about half the range.
    const int before = Tree->OffsetY();
    Input().MoveTo(305, 110).Wait(20).PressAt(305, 110).Wait(20).MoveTo(305, 190).Wait(20).ReleaseAt(305, 190);
    RunFor(100);
    EXPECT_LT(Tree->OffsetY(), before - 5000);
    EXPECT_EQ(Tree->OffsetY(), -Bar->Position());
}

TEST_F(VirtualTreeTest, CollapsingUntilAllRowsFitHidesTheBarAndGivesItsRoomBack)
{
    Build();
    Tree->SetVScrollBar(Bar);
    Fill({95, 0, 0, 0, 0}); // 100 rows
    RunFor(60);
    ASSERT_TRUE(Bar->Visible());
    EXPECT_EQ(Tree->Width(), 200);
    Tree->SetOffsetY(-500);
    Tree->SetExpanded(Tree->GetFirst(), false); // 5 rows
    EXPECT_FALSE(Bar->Visible());
    EXPECT_EQ(Bar->PageSize(), 0);
    EXPECT_EQ(Tree->OffsetY(), 0);
    RunFor(60);
    EXPECT_EQ(Tree->Width(), 210);
    Tree->SetExpanded(Tree->GetFirst(), true);
    EXPECT_TRUE(Bar->Visible());
    // A disabled tree disables its bar; enabled again, the bar comes back.
    Tree->SetEnabled(false);
    EXPECT_FALSE(Bar->Enabled());
    Tree->SetEnabled(true);
    EXPECT_TRUE(Bar->Enabled());
}

TEST_F(VirtualTreeTest, TheHorizontalBarNeedsMoreThanOnePixelOfOverflow)
{
    Build();
    auto* hbar = new TKelSkinScrollBar(Form);
    hbar->SetKind(sbHorizontal);
    hbar->SetHeight(10);
    hbar->SetAlign(alBottom);
    hbar->SetParent(Form);
    Tree->SetHScrollBar(hbar);
    FillFlat(3);
    struct Case { int columns; bool shown; };
    const int w = Tree->ClientWidth();
    for (const Case c : {Case{w + 100, true}, Case{w + 1, false}, Case{w + 2, true}, Case{w - 100, false}}) {
        Tree->Header()->Columns = {{u"Name", c.columns}};
        Tree->Header()->Changed();
        EXPECT_EQ(hbar->Visible(), c.shown) << c.columns << " in a client of " << Tree->ClientWidth();
    }
    Tree->Header()->Columns = {{u"Name", 400}};
    Tree->Header()->Changed();
    RunFor(60);
    hbar->SetPosition(90);
    EXPECT_EQ(Tree->OffsetX(), -90);
}

TEST_F(VirtualTreeTest, NoBorderAndAHeaderAboveTheRows)
{
    Build();
    FillFlat(30);
    RunFor(60);
    EXPECT_EQ(Tree->ClientWidth(), Tree->Width());
    EXPECT_EQ(Tree->ClientHeight(), Tree->Height());
    Tree->SetBorderStyle(bsSingle); // the frame still gets no room
    EXPECT_EQ(Tree->ClientWidth(), Tree->Width());
    Tree->Header()->SetHeight(24);
    Tree->Header()->SetOptions(Tree->Header()->Options() + vtree::hoVisible);
    EXPECT_EQ(Tree->ClientHeight(), Tree->Height() - 24);
    Tree->Update();
    gr32::TBitmap32 s = Screen();
    EXPECT_PIXEL(s, 150, 124, 0, 0) << "row 0 begins under the header";
    EXPECT_PIXEL(s, 150, 144, 2, 0);
}

TEST_F(VirtualTreeTest, FocusAndHoverLightTheBorderPanel)
{
    Build();
    auto* panel = new TKelSkinBorderPanel(Form);
    panel->SetBounds(0, 0, 50, 50);
    panel->SetParent(Form);
    ASSERT_TRUE(panel->CMMouse());
    Tree->SetKelSkinBorderPanel(panel);
    EXPECT_FALSE(panel->CMMouse());
    auto* elsewhere = new TKelSkinVirtualDrawTree(Form); // something else to hold the focus
    elsewhere->SetBounds(0, 180, 20, 20);
    elsewhere->SetParent(Form);
    elsewhere->SetFocus();
    ProcessMessages();
    EXPECT_FALSE(panel->InControl());
    Tree->SetFocus();
    ProcessMessages();
    EXPECT_TRUE(Tree->Focused());
    EXPECT_TRUE(panel->InControl());
    Input().MoveTo(150, 150);
    ProcessMessages();
    EXPECT_TRUE(panel->OverControl());
    Input().MoveTo(400, 400);
    ProcessMessages();
    EXPECT_FALSE(panel->OverControl());
    elsewhere->SetFocus();
    ProcessMessages();
    EXPECT_FALSE(panel->InControl());
    // The panel dies first: the tree forgets it and focus changes stay harmless.
    panel->Free();
    EXPECT_EQ(Tree->KelSkinBorderPanel(), nullptr);
    Tree->Perform(CM_ENTER);
    Tree->Perform(CM_MOUSEENTER);
}

TEST_F(VirtualTreeTest, BarsThatAreReplacedOrOutliveTheTreeNoLongerMoveIt)
{
    Build();
    Tree->SetVScrollBar(Bar);
    FillFlat(100);
    auto* other = new TKelSkinScrollBar(Form);
    other->SetKind(sbVertical);
    other->SetParent(Form);
    Tree->SetVScrollBar(other);
    Tree->UpdateSkinScrollBars();
    EXPECT_FALSE(static_cast<bool>(Bar->OnChange)) << "the replaced bar is unbound";
    EXPECT_EQ(Bar->BindingWinControl(), nullptr);
    Bar->SetPosition(300);
    EXPECT_EQ(Tree->OffsetY(), 0);
    other->SetPosition(40);
    EXPECT_EQ(Tree->OffsetY(), -40);
    // A handler the program put on the old bar afterwards is its own business.
    int mine = 0;
    Bar->OnChange = [&](TObject*) { ++mine; };
    Tree->SetVScrollBar(nullptr);
    EXPECT_FALSE(static_cast<bool>(other->OnChange));
    Tree->SetVScrollBar(Bar);
    Tree->SetVScrollBar(other);
    EXPECT_FALSE(static_cast<bool>(Bar->OnChange));

    // The bar dies first: the tree keeps working without it.
    other->Free();
    EXPECT_EQ(Tree->VScrollBar(), nullptr);
    Tree->SetOffsetY(-60);
    EXPECT_EQ(Tree->OffsetY(), -60);

    // The tree dies first: its bar is unbound and moving it reaches nothing.
    Tree->SetVScrollBar(Bar);
    Tree->Free();
    EXPECT_FALSE(static_cast<bool>(Bar->OnChange));
    EXPECT_EQ(Bar->BindingWinControl(), nullptr);
    Bar->SetRange(0, 999, 0, 100);
    Bar->SetPosition(500);
    EXPECT_EQ(Bar->Position(), 500);
}
