// The tree list: nodes and their data, layout and scroll information, painting into
// row canvases, mouse, keys and the wheel, the header.
#include "platform/vtree/VirtualTrees.h"
#include "tests/vcl/VclTestKit.h"

#include <set>

using namespace vcl;
using namespace vtree;
using namespace win;

namespace {

// Counts live TRecord objects. The constructor raises it and the destructor lowers it, so tests
// can prove node data is constructed and destroyed together with its node.
int gRecordsAlive = 0;

struct TRecord {
    TRecord() { ++gRecordsAlive; }
    ~TRecord() { --gRecordsAlive; }
    String Name;
    int Number = 0;
};

class VTree : public vcltest::TVclTest {
protected:
    // A 200 x 200 tree without border at (0, 0) of a form at (100, 100).
    TVirtualDrawTree* MakeTree()
    {
        // Tests treat screen point (100 + x, 100 + y) as client point (x, y) of the tree, e.g.
        // screen y 145 is client y 45.
        Form = vcltest::ShownForm(100, 100, 300, 200);
        auto* t = new TVirtualDrawTree(Form);
        t->SetBorderStyle(bsNone);
        t->SetBounds(0, 0, 200, 200);
        t->SetParent(Form);
        return t;
    }
    // Top-level rows of height h, numbered from 0 in their data.
    static void AddRows(TBaseVirtualTree* t, int count, int h)
    {
        // The node data is written as int, so the caller must first give the tree a data size of
        // sizeof(int). BeginUpdate and EndUpdate bracket the additions.
        t->SetDefaultNodeHeight(h);
        t->BeginUpdate();
        for (int i = 0; i < count; ++i) *t->GetNodeData<int>(t->AddChild(nullptr)) = i;
        t->EndUpdate();
    }
    static SCROLLINFO Info(TBaseVirtualTree* t, int bar)
    {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(t->Handle(), bar, &si));
        return si;
    }
    // Every row filled with a colour of its number: blue = number * 2.
    static void PaintNumbers(TBaseVirtualTree* t, std::vector<TRect>* seen = nullptr)
    {
        // Row n is filled with TColor (2n) << 16, which reads back from the screen as value 2n in
        // the low byte, so row 6 shows as 12. seen collects the rectangle each call receives, and
        // custom is set by the handler.
        t->OnBeforeItemPaint = [seen](TBaseVirtualTree* s, TCanvas* c, PVirtualNode n, const TRect& r, bool& custom) {
            if (seen) seen->push_back(r);
            c->Brush()->SetColor(static_cast<TColor>((*s->GetNodeData<int>(n) * 2) << 16));
            c->FillRect(r);
            custom = true;
        };
    }
    TForm* Form = nullptr;
};

} // namespace

TEST_F(VTree, NodesCarryConstructedDataFreedWithThem)
{
    auto* t = MakeTree();
    t->SetNodeDataType<TRecord>();
    std::vector<String> freed;
    t->OnFreeNode = [&](TBaseVirtualTree* s, PVirtualNode n) { freed.push_back(s->GetNodeData<TRecord>(n)->Name); };
    PVirtualNode a = t->AddChild(nullptr);
    PVirtualNode a1 = t->AddChild(a);
    PVirtualNode a2 = t->AddChild(a);
    PVirtualNode a21 = t->AddChild(a2);
    PVirtualNode b = t->AddChild(nullptr);
    int k = 0;
    // Names run a to e in creation order, so a2 is "c" and its child a21 is "d".
    for (PVirtualNode n : {a, a1, a2, a21, b}) t->GetNodeData<TRecord>(n)->Name = String(1, char16_t(u'a' + k++));
    EXPECT_EQ(gRecordsAlive, 5);
    EXPECT_EQ(t->TotalCount(), 5u);
    // A node's TotalCount includes itself: a, a1, a2 and a21 make 4.
    EXPECT_EQ(a->TotalCount, 4u) << "the node and all below it";
    EXPECT_EQ(t->ChildCount(a), 2u);
    EXPECT_EQ(t->ChildCount(nullptr), 2u) << "the top level";
    EXPECT_EQ(t->GetNodeLevel(a21), 2u);
    // Pre-order over every node, expanded or not; visible order skips collapsed children.
    std::vector<PVirtualNode> order;
    // GetFirst and GetNext walk every node in pre-order, whether expanded or not.
    for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) order.push_back(n);
    EXPECT_EQ(order, (std::vector<PVirtualNode>{a, a1, a2, a21, b}));
    EXPECT_EQ(t->GetNextVisible(a), b);
    t->SetExpanded(a, true);
    EXPECT_EQ(t->GetNextVisible(a), a1);
    EXPECT_EQ(t->GetPreviousVisible(b), a2) << "a2 is collapsed, so its child is not a row";
    t->SetExpanded(a1, true);
    EXPECT_FALSE(t->Expanded(a1)) << "a node without children does not expand";
    // With typed data set and nodes holding it, asking for another size raises EInvalidOperation.
    EXPECT_THROW(t->SetNodeDataSize(8), EInvalidOperation);

    t->DeleteNode(a2);
    EXPECT_EQ(freed, (std::vector<String>{u"d", u"c"})) << "children first";
    // Deleting a2 removes it and a21, leaving a and a1 under a's count.
    EXPECT_EQ(a->TotalCount, 2u);
    EXPECT_EQ(t->TotalCount(), 3u);
    EXPECT_EQ(gRecordsAlive, 3);
    t->Clear();
    EXPECT_EQ(freed.size(), 5u);
    EXPECT_EQ(gRecordsAlive, 0);
    EXPECT_EQ(t->GetFirst(), nullptr);
    EXPECT_EQ(t->TotalCount(), 0u);
    // This node is left for the form to free; the count only returns to 0 if destroying the tree
    // destroys its data.
    t->AddChild(nullptr);
    Form->Free();
    EXPECT_EQ(gRecordsAlive, 0) << "the tree's own end frees the data";
}

TEST_F(VTree, ScrollInformationFollowsTheLayoutAndTheOffsets)
{
    auto* t = MakeTree();
    t->SetNodeDataSize(sizeof(int));
    std::vector<std::pair<int, int>> scrolls;
    t->OnScroll = [&](TBaseVirtualTree*, int dx, int dy) { scrolls.push_back({dx, dy}); };
    AddRows(t, 100, 20);
    // 100 rows of 20 px give 2000 px of content, so the range is 0..1999 with a 200 px page. With
    // no columns the horizontal range is the client width.
    SCROLLINFO v = Info(t, SB_VERT);
    EXPECT_EQ(v.nMin, 0);
    EXPECT_EQ(v.nMax, 1999);
    EXPECT_EQ(v.nPage, 200u);
    EXPECT_EQ(v.nPos, 0);
    SCROLLINFO h = Info(t, SB_HORZ);
    EXPECT_EQ(h.nMax, 199);
    EXPECT_EQ(h.nPage, 200u);

    t->SetOffsetY(-120);
    EXPECT_EQ(Info(t, SB_VERT).nPos, 120);
    t->SetOffsetY(-5000);
    // The offset is clamped to -(2000 - 200) = -1800, and a positive offset is clamped to 0.
    EXPECT_EQ(t->OffsetY(), -1800) << "never past the last page";
    t->SetOffsetY(30);
    EXPECT_EQ(t->OffsetY(), 0);
    // OnScroll gets deltas: -120, then from -120 to -1800 is -1680, then back to 0 is +1800.
    EXPECT_EQ(scrolls, (std::vector<std::pair<int, int>>{{0, -120}, {0, -1680}, {0, 1800}}));

    // Fewer rows than the page: the offset comes back and the page covers the range.
    t->SetOffsetY(-1000);
    scrolls.clear();
    t->BeginUpdate();
    while (t->TotalCount() > 5) t->DeleteNode(t->GetFirst());
    EXPECT_EQ(t->OffsetY(), -1000) << "nothing moves while updating";
    t->EndUpdate();
    EXPECT_EQ(t->OffsetY(), 0);
    // Five rows make 100 px, less than the page, so EndUpdate resets the offset once with a single
    // +1000 scroll.
    EXPECT_EQ(scrolls, (std::vector<std::pair<int, int>>{{0, 1000}}));
    v = Info(t, SB_VERT);
    EXPECT_EQ(v.nMax, 99);
    EXPECT_EQ(v.nPage, 100u) << "the page is capped at the range";

    // Columns wider than the client give a horizontal range.
    t->Header()->Columns = {{u"A", 150}, {u"B", 150}};
    t->Header()->Changed();
    h = Info(t, SB_HORZ);
    // Two 150 px columns give 300 px, a range of 0..299, so the horizontal offset clamps at -(300
    // - 200) = -100.
    EXPECT_EQ(h.nMax, 299);
    t->SetOffsetX(-500);
    EXPECT_EQ(t->OffsetX(), -100);
    EXPECT_EQ(Info(t, SB_HORZ).nPos, 100);
}

TEST_F(VTree, ATreeFilledBeforeItsWindowWritesTheInformationWhenItIsMade)
{
    Form = vcltest::ShownForm(100, 100, 300, 200);
    auto* t = new TVirtualDrawTree(Form);
    t->SetBorderStyle(bsNone);
    t->SetBounds(0, 0, 200, 200);
    t->SetNodeDataSize(sizeof(int));
    AddRows(t, 30, 20);
    ASSERT_FALSE(t->HandleAllocated());
    t->SetParent(Form);
    const SCROLLINFO v = Info(t, SB_VERT);
    // Nothing was written while the tree had no handle; making the window writes 30 rows of 20 px,
    // a range of 0..599.
    EXPECT_EQ(v.nMax, 599);
    EXPECT_EQ(v.nPage, 200u);
}

TEST_F(VTree, VariableHeightsAreMeasuredOnceWhenFirstShown)
{
    auto* t = MakeTree();
    t->SetNodeDataSize(sizeof(int));
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + toVariableNodeHeight);
    std::vector<int> measured;
    t->OnMeasureItem = [&](TBaseVirtualTree* s, TCanvas* c, PVirtualNode n, int& h) {
        EXPECT_NE(c, nullptr);
        measured.push_back(*s->GetNodeData<int>(n));
        // Top-level rows measure 23 px and children 48 px. Measuring happens when a node first
        // becomes visible, so the first pass sees only the two top-level rows: 46 px.
        h = s->GetNodeLevel(n) == 0 ? 23 : 48;
    };
    t->BeginUpdate();
    PVirtualNode group = t->AddChild(nullptr);
    *t->GetNodeData<int>(group) = 1;
    for (int i = 0; i < 3; ++i) *t->GetNodeData<int>(t->AddChild(group)) = 10 + i;
    *t->GetNodeData<int>(t->AddChild(nullptr)) = 2;
    t->EndUpdate();
    EXPECT_EQ(measured, (std::vector<int>{1, 2})) << "collapsed members are not measured yet";
    EXPECT_EQ(t->ContentHeight(), 46);
    t->SetExpanded(group, true);
    EXPECT_EQ(t->ContentHeight(), 46 + 3 * 48);
    EXPECT_EQ(measured, (std::vector<int>{1, 2, 10, 11, 12}));
    t->SetExpanded(group, false);
    t->SetExpanded(group, true);
    EXPECT_EQ(measured.size(), 5u) << "measured once";
    // y 81 lies past the group (0..23) and its first child (23..71), inside the second child
    // (71..119).
    EXPECT_EQ(t->GetNodeAt(5, 23 + 48 + 10), group->Children[1].get());
    // The rows end at 46 + 144 = 190, so that y is past the content and finds no node.
    EXPECT_EQ(t->GetNodeAt(5, 46 + 3 * 48), nullptr);
}

TEST_F(VTree, RowsArePaintedFromTheirOwnOriginOnlyWhereVisible)
{
    auto* t = MakeTree();
    t->SetNodeDataSize(sizeof(int));
    AddRows(t, 100, 20);
    std::vector<TRect> seen;
    PaintNumbers(t, &seen);
    t->Update();
    ProcessMessages();
    // Every rectangle starts at (0, 0) because each row is painted into its own canvas.
    EXPECT_EQ(seen.size(), 10u) << "ten rows fill 200 pixels";
    for (const TRect& r : seen) EXPECT_EQ(r, (TRect{0, 0, 200, 20}));
    seen.clear();
    t->SetOffsetY(-120);
    t->Update();
    ProcessMessages();
    EXPECT_EQ(seen.size(), 10u);
    gr32::TBitmap32 s = Screen();
    // Row 6 (content y 120..140) at client y 0, row 15 at the bottom.
    EXPECT_PIXEL(s, 150, 100, 12, 0);
    EXPECT_PIXEL(s, 150, 119, 12, 0);
    EXPECT_PIXEL(s, 150, 120, 14, 0);
    EXPECT_PIXEL(s, 150, 299, 30, 0);
    // A row that half shows is painted whole into its canvas and clipped on the screen.
    seen.clear();
    t->SetOffsetY(-130);
    t->Update();
    // Content 130..330 touches rows 6 through 16, eleven rows. Screen y 110 is content 140, the
    // start of row 7.
    EXPECT_EQ(seen.size(), 11u);
    s = Screen();
    EXPECT_PIXEL(s, 150, 100, 12, 0);
    EXPECT_PIXEL(s, 150, 110, 14, 0);
}

TEST_F(VTree, DefaultPaintingShowsTheFocusedRowAndGridLines)
{
    auto* t = MakeTree();
    t->SetNodeDataSize(sizeof(int));
    AddRows(t, 3, 20);
    t->SetColor(static_cast<TColor>(0xFFFFFF));
    t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toShowHorzGridLines);
    std::vector<TRect> cells;
    t->OnDrawNode = [&](TBaseVirtualTree*, const TVTPaintInfo& p) { cells.push_back(p.CellRect); };
    // The first node's parent holds the top-level nodes, so this focuses the second row, client y
    // 20..40.
    t->SetFocusedNode(t->GetFirst()->Parent->Children[1].get());
    t->Update();
    gr32::TBitmap32 s = Screen();
    const COLORREF hi = ColorToRGB(clHighlight), face = ColorToRGB(clBtnFace);
    // Reorders the COLORREF bytes into the 0xRRGGBB form the pixel checks compare against.
    const uint32_t unfocused = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
    EXPECT_PIXEL(s, 150, 105, 0xFFFFFF, 0);
    EXPECT_PIXEL(s, 150, 125, unfocused, 0) << "focused row while the tree lacks the focus";
    EXPECT_PIXEL(s, 150, 119, unfocused, 0) << "grid line at the bottom of each row";
    // Screen y 170 is client y 70, below the three rows that end at 60.
    EXPECT_PIXEL(s, 150, 170, 0xFFFFFF, 0) << "below the last row";
    t->SetFocus();
    t->Update();
    s = Screen();
    EXPECT_PIXEL(s, 150, 125, (GetRValue(hi) << 16) | (GetGValue(hi) << 8) | GetBValue(hi), 0);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), (TRect{0, 0, 200, 20}));
}

TEST_F(VTree, MouseFocusesHotTracksAndClicksNodes)
{
    auto* t = MakeTree();
    t->SetNodeDataSize(sizeof(int));
    AddRows(t, 20, 20);
    t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toHotTrack);
    std::vector<int> clicks;
    t->OnNodeClick = [&](TBaseVirtualTree* s, const THitInfo& hit) {
        EXPECT_TRUE(hit.HitPositions.Contains(hiOnItem));
        clicks.push_back(*s->GetNodeData<int>(hit.HitNode));
    };
    int plainClicks = 0;
    t->OnClick = [&](TObject*) { ++plainClicks; };
    // Screen y 145 is client y 45, inside row 2; the click at 165 is row 3 and the one at 205 is
    // row 5.
    Input().MoveTo(150, 145);
    ProcessMessages();
    ASSERT_NE(t->HotNode(), nullptr);
    EXPECT_EQ(*t->GetNodeData<int>(t->HotNode()), 2);
    Input().Click(150, 165);
    ProcessMessages();
    EXPECT_TRUE(t->Focused());
    EXPECT_EQ(*t->GetNodeData<int>(t->FocusedNode()), 3);
    EXPECT_EQ(clicks, std::vector<int>{3});
    EXPECT_EQ(plainClicks, 1);
    // The right button selects only with toRightClickSelect.
    Input().Click(150, 205, display::TMouseButton::Right);
    ProcessMessages();
    EXPECT_EQ(*t->GetNodeData<int>(t->FocusedNode()), 3);
    t->TreeOptions()->SetSelectionOptions({toFullRowSelect, toRightClickSelect});
    RunFor(1000);
    Input().Click(150, 205, display::TMouseButton::Right);
    ProcessMessages();
    EXPECT_EQ(*t->GetNodeData<int>(t->FocusedNode()), 5);
    // Leaving the tree clears the hot node.
    int leaves = 0;
    t->OnMouseLeave = [&](TObject*) { ++leaves; };
    // Screen x 350 lies right of the tree, which spans screen x 100..300.
    Input().MoveTo(350, 150);
    ProcessMessages();
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(t->HotNode(), nullptr);
}

TEST_F(VTree, DoubleClickTogglesWithTheOptionAndFiresExpandEvents)
{
    auto* t = MakeTree();
    PVirtualNode group = t->AddChild(nullptr);
    t->AddChild(group);
    t->AddChild(nullptr);
    std::vector<std::string> events;
    t->OnExpanded = [&](TBaseVirtualTree*, PVirtualNode n) { events.push_back(n == group ? "expanded" : "?"); };
    t->OnCollapsed = [&](TBaseVirtualTree*, PVirtualNode n) { events.push_back(n == group ? "collapsed" : "?"); };
    int dbl = 0;
    t->OnDblClick = [&](TObject*) { ++dbl; };
    // Screen (150, 105) falls on the group's row. With the default options the double click
    // expands the group.
    Input().Click(150, 105).Wait(50).Click(150, 105);
    RunFor(100);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(events, std::vector<std::string>{"expanded"});
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() - toToggleOnDblClick);
    RunFor(1000);
    Input().Click(150, 105).Wait(50).Click(150, 105);
    RunFor(100);
    EXPECT_EQ(dbl, 2);
    EXPECT_EQ(events.size(), 1u) << "without the option a double click only reports";
    // Collapsing a group moves the focus from a hidden member to the group.
    t->SetFocusedNode(group->Children[0].get());
    t->SetExpanded(group, false);
    // The focused member becomes hidden by the collapse, so the focus moves up to the group.
    EXPECT_EQ(t->FocusedNode(), group);
    EXPECT_EQ(events, (std::vector<std::string>{"expanded", "collapsed"}));
}

TEST_F(VTree, KeysMoveTheFocusAndScrollItIntoViewTheWheelScrollsLines)
{
    auto* t = MakeTree();
    t->SetNodeDataSize(sizeof(int));
    AddRows(t, 100, 20);
    std::vector<char16_t> typed;
    t->OnKeyPress = [&](TObject*, char16_t& k) { typed.push_back(k); };
    t->SetFocus();
    struct Step { uint16_t vk; int focused; int offset; };
    // End focuses row 99 and scrolls to the last page, -1800. Next moves ten rows down: row 10
    // occupies 200..220, so scrolling it just into view gives -20.
    const Step steps[] = {
        {VK_DOWN, 0, 0},      // nothing focused: the first row
        {VK_DOWN, 1, 0},
        {VK_END, 99, -1800},
        {VK_UP, 98, -1800},
        {VK_HOME, 0, 0},
        {VK_NEXT, 10, -20},   // a page down, just into view at the bottom
        {VK_PRIOR, 0, 0},
    };
    for (const Step& st : steps) {
        Input().Key(st.vk);
        ProcessMessages();
        ASSERT_NE(t->FocusedNode(), nullptr);
        EXPECT_EQ(*t->GetNodeData<int>(t->FocusedNode()), st.focused) << st.vk;
        EXPECT_EQ(t->OffsetY(), st.offset) << st.vk;
    }
    Input().Key(VK_RETURN);
    ProcessMessages();
    EXPECT_EQ(typed, std::vector<char16_t>{u'\r'}) << "Enter reaches OnKeyPress";
    // One notch down: three lines of the default height.
    Input().MoveTo(150, 150).Wheel(-WHEEL_DELTA);
    ProcessMessages();
    // One notch scrolls three 20 px lines, 60 px.
    EXPECT_EQ(t->OffsetY(), -60);
    EXPECT_EQ(GetScrollPos(t->Handle(), SB_VERT), 60);
}

TEST_F(VTree, AVisibleHeaderTakesTheTopOfTheWindow)
{
    auto* t = MakeTree();
    t->SetNodeDataSize(sizeof(int));
    AddRows(t, 100, 20);
    PaintNumbers(t);
    t->Header()->Columns = {{u"Name", 200}};
    t->Header()->SetHeight(25);
    t->Header()->SetOptions(t->Header()->Options() + hoVisible);
    // The 25 px header is taken from the client area, leaving 175 px, which also becomes the
    // vertical page.
    EXPECT_EQ(t->ClientHeight(), 175);
    EXPECT_EQ(Info(t, SB_VERT).nPage, 175u);
    t->Update();
    ProcessMessages();
    gr32::TBitmap32 s = Screen();
    // Screen y 125 is the first line below the header, row 0, whose fill is 0; screen y 102 is
    // inside the header, painted in the button face colour.
    EXPECT_PIXEL(s, 150, 125, 0, 0) << "row 0 starts below the header";
    const COLORREF face = ColorToRGB(clBtnFace);
    EXPECT_PIXEL(s, 150, 102, (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face), 0);
    EXPECT_EQ(t->GetNodeAt(10, 0), t->GetFirst()) << "client coordinates start below the header";
    t->Header()->SetOptions(t->Header()->Options() - hoVisible);
    EXPECT_EQ(t->ClientHeight(), 200);
}
