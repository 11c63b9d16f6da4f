// The owner-drawn tree list (see VirtualTrees.h).
#include "platform/vtree/VirtualTrees.h"

#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace vtree {

using namespace win;
using vcl::TMessage;

// ---- Options and header ----------------------------------------------------------

void TStringTreeOptions::SetAutoOptions(TVTAutoOptions Value)
{
    // Setting the same options does nothing. Any change goes to OptionsChanged, which discards the
    // row layout and repaints.
    if (FAutoOptions == Value) return;
    FAutoOptions = Value;
    FOwner->OptionsChanged();
}

void TStringTreeOptions::SetMiscOptions(TVTMiscOptions Value)
{
    if (FMiscOptions == Value) return;
    // When toVariableNodeHeight flips, every node loses vsHeightMeasured, collapsed nodes
    // included. ValidateRows then asks OnMeasureItem again for each row it lays out.
    const bool heights = FMiscOptions.Contains(toVariableNodeHeight) != Value.Contains(toVariableNodeHeight);
    FMiscOptions = Value;
    if (heights)
        for (PVirtualNode n = FOwner->GetFirst(); n; n = FOwner->GetNext(n)) n->States.Exclude(vsHeightMeasured);
    FOwner->OptionsChanged();
}

void TStringTreeOptions::SetPaintOptions(TVTPaintOptions Value)
{
    if (FPaintOptions == Value) return;
    FPaintOptions = Value;
    FOwner->OptionsChanged();
}

void TStringTreeOptions::SetSelectionOptions(TVTSelectionOptions Value)
{
    if (FSelectionOptions == Value) return;
    FSelectionOptions = Value;
    FOwner->OptionsChanged();
}

void TVTHeader::SetOptions(TVTHeaderOptions Value)
{
    if (FOptions == Value) return;
    FOptions = Value;
    Changed();
}

void TVTHeader::SetHeight(int Value)
{
    // Negative heights are stored as 0, and only a real change notifies the owner.
    Value = std::max(Value, 0);
    if (FHeight == Value) return;
    FHeight = Value;
    Changed();
}

int TVTHeader::ColumnsWidth() const
{
    int w = 0;
    // A negative column width counts as 0 in the total.
    for (const auto& c : Columns) w += std::max(c.Width, 0);
    return w;
}

void TVTHeader::Changed() { FOwner->HeaderChanged(); }

// ---- Construction ----------------------------------------------------------------

TBaseVirtualTree::TBaseVirtualTree(vcl::TComponent* AOwner)
    : vcl::TCustomControl(AOwner), FRoot(std::make_unique<TVirtualNode>())
{
    // The root is an invisible holder, always expanded and of height 0. Its children are therefore
    // the top-level rows, and Visible stops climbing below it.
    FRoot->States.Include(vsExpanded);
    FRoot->NodeHeight = 0;
    ControlStyle.Include(vcl::csDoubleClicks);
    ControlStyle.Include(vcl::csCaptureMouse);
    ControlStyle.Include(vcl::csClickEvents);
    SetTabStop(true);
    SetColor(vcl::clWindow);
    SetBounds(0, 0, 200, 100);
    // One off-screen bitmap serves both row painting and the canvas handed to OnMeasureItem.
    FRowBitmap = std::make_unique<gr32::TBitmap32>();
}

TBaseVirtualTree::~TBaseVirtualTree()
{
    // Data is destroyed without OnFreeNode: the owner's handlers may already be gone.
    for (PVirtualNode n = GetFirst(); n; n = GetNext(n)) FreeNodeData(*n);
    // Clearing the root's children destroys every node, since each parent owns its children.
    FRoot->Children.clear();
}

void TBaseVirtualTree::CreateParams(vcl::TCreateParams& Params)
{
    vcl::TCustomControl::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
    if (FBorderStyle == vcl::bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TBaseVirtualTree::SetBorderStyle(vcl::TBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // The border is part of the window style, so an existing window is recreated to show the
    // change.
    if (HandleAllocated()) RecreateWnd();
}

// ---- Node data -------------------------------------------------------------------

void TBaseVirtualTree::SetNodeDataSize(int Value)
{
    SetNodeDataLayout(Value, nullptr, nullptr);
}

void TBaseVirtualTree::SetNodeDataLayout(int Size, void (*Init)(void*), void (*Done)(void*))
{
    // Every node's buffer was sized and initialised for the old layout, so the layout can change
    // only while the tree is empty.
    if (FRoot->ChildCount() > 0) throw vcl::EInvalidOperation(u"Node data size cannot change while the tree has nodes");
    FNodeDataSize = std::max(Size, 0);
    FDataInit = Init;
    FDataDone = Done;
}

void TBaseVirtualTree::InitNodeData(TVirtualNode& Node)
{
    if (FNodeDataSize <= 0) return;
    // Rounds the byte size up to whole max_align_t cells. With 16-byte cells, a size of 20 gives
    // (20 + 15) / 16 = 2 cells, or 32 bytes.
    const size_t cells = (static_cast<size_t>(FNodeDataSize) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    Node.Data = std::make_unique<std::max_align_t[]>(cells); // value-initialised: zero-filled
    // Init runs on the zero-filled buffer. Done runs in FreeNodeData, and only for nodes that have
    // a buffer.
    if (FDataInit) FDataInit(Node.Data.get());
}

void TBaseVirtualTree::FreeNodeData(TVirtualNode& Node)
{
    if (Node.Data && FDataDone) FDataDone(Node.Data.get());
    Node.Data.reset();
}

void* TBaseVirtualTree::GetNodeData(PVirtualNode Node) const
{
    // Returns null for a null node and for nodes created while the data size was 0.
    return Node ? static_cast<void*>(Node->Data.get()) : nullptr;
}

// ---- Structure -------------------------------------------------------------------

PVirtualNode TBaseVirtualTree::AddChild(PVirtualNode Parent)
{
    // A null parent adds a top-level node under the root.
    TVirtualNode* p = Parent ? Parent : FRoot.get();
    auto node = std::make_unique<TVirtualNode>();
    node->Parent = p;
    // Index is the node's position among its siblings. NextAfterSubtree and DeleteNode rely on it
    // matching the slot in Children.
    node->Index = p->ChildCount();
    node->NodeHeight = FDefaultNodeHeight;
    InitNodeData(*node);
    PVirtualNode result = node.get();
    p->Children.push_back(std::move(node));
    // A node's TotalCount counts its whole subtree including itself, so every ancestor, root
    // included, grows by one.
    for (TVirtualNode* a = p; a; a = a->Parent) ++a->TotalCount;
    // Only a row that can show changes the layout. Otherwise just the parent's row is repainted,
    // and only when this is its first child.
    if (Visible(p) && Expanded(p)) StructureChanged();
    else if (p->ChildCount() == 1) InvalidateNode(p);
    return result;
}

void TBaseVirtualTree::Forget(TVirtualNode& Node)
{
    // OnFreeNode runs before the data is released, so a handler can still read it.
    if (OnFreeNode) OnFreeNode(this, &Node);
    FreeNodeData(Node);
}

void TBaseVirtualTree::FreeChildren(TVirtualNode& Node)
{
    // Works in post-order: a node's descendants are forgotten before the node itself, and clearing
    // Children then destroys them.
    for (auto& c : Node.Children) {
        FreeChildren(*c);
        Forget(*c);
    }
    Node.Children.clear();
}

void TBaseVirtualTree::Clear()
{
    BeginUpdate();
    try {
        // The focus and hot pointers are dropped before the nodes they could point at are freed.
        FFocusedNode = nullptr;
        FHotNode = nullptr;
        FreeChildren(*FRoot);
        FRoot->TotalCount = 1;
        FRowsValid = false;
        SetOffsetXY(0, 0);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBaseVirtualTree::DeleteNode(PVirtualNode Node)
{
    if (!Node || Node == FRoot.get()) return;
    // True when n is Node or lies in its subtree. A focus or hot node there would otherwise point
    // at freed memory.
    auto inside = [Node](PVirtualNode n) {
        for (; n; n = n->Parent)
            if (n == Node) return true;
        return false;
    };
    if (inside(FFocusedNode)) FFocusedNode = nullptr;
    if (inside(FHotNode)) FHotNode = nullptr;
    // Visibility is read before removal, since afterwards Node no longer exists.
    const bool shown = Visible(Node);
    TVirtualNode* p = Node->Parent;
    FreeChildren(*Node);
    Forget(*Node);
    // TotalCount is read before erase frees Node, and the whole subtree's count comes off every
    // ancestor. Deleting a leaf under a top-level node takes 1 off that node and 1 off the root.
    const unsigned count = Node->TotalCount;
    for (TVirtualNode* a = p; a; a = a->Parent) a->TotalCount -= count;
    p->Children.erase(p->Children.begin() + Node->Index); // frees Node
    // Later siblings shift down one slot, so their Index values are renumbered.
    for (unsigned i = 0; i < p->ChildCount(); ++i) p->Children[i]->Index = i;
    // A parent left without children is collapsed, which matches SetExpanded refusing to expand a
    // childless node.
    if (p != FRoot.get() && p->ChildCount() == 0) p->States.Exclude(vsExpanded);
    if (shown) StructureChanged();
}

unsigned TBaseVirtualTree::GetNodeLevel(PVirtualNode Node) const
{
    unsigned level = 0;
    if (!Node) return 0;
    // Counts ancestors below the root, so top-level nodes are at level 0 and their children at 1.
    for (TVirtualNode* a = Node->Parent; a && a != FRoot.get(); a = a->Parent) ++level;
    return level;
}

bool TBaseVirtualTree::Visible(PVirtualNode Node) const
{
    if (!Node) return false;
    // A node is visible when each ancestor below the root is expanded. Its own expansion does not
    // matter.
    for (TVirtualNode* a = Node->Parent; a && a != FRoot.get(); a = a->Parent)
        if (!a->States.Contains(vsExpanded)) return false;
    return true;
}

// ---- Navigation ------------------------------------------------------------------

PVirtualNode TBaseVirtualTree::GetFirst() const
{
    return FRoot->Children.empty() ? nullptr : FRoot->Children.front().get();
}

namespace {

// The next node after Node's subtree in pre-order, or null.
PVirtualNode NextAfterSubtree(PVirtualNode Node, PVirtualNode Root)
{
    // Climbs from Node until some ancestor has a later sibling. After the last child of the last
    // top-level node there is none, so the walk reaches the root and returns null.
    for (PVirtualNode n = Node; n && n != Root; n = n->Parent) {
        TVirtualNode* p = n->Parent;
        if (n->Index + 1 < p->ChildCount()) return p->Children[n->Index + 1].get();
    }
    return nullptr;
}

} // namespace

PVirtualNode TBaseVirtualTree::GetNext(PVirtualNode Node) const
{
    if (!Node) return nullptr;
    // Walks every node in pre-order, expanded or not: first child, else the next node after this
    // subtree.
    if (!Node->Children.empty()) return Node->Children.front().get();
    return NextAfterSubtree(Node, FRoot.get());
}

// The root is always expanded, so the first top-level node is also the first visible one.
PVirtualNode TBaseVirtualTree::GetFirstVisible() const { return GetFirst(); }

PVirtualNode TBaseVirtualTree::GetNextVisible(PVirtualNode Node) const
{
    if (!Node) return nullptr;
    if (Expanded(Node) && !Node->Children.empty()) return Node->Children.front().get();
    return NextAfterSubtree(Node, FRoot.get());
}

PVirtualNode TBaseVirtualTree::GetPreviousVisible(PVirtualNode Node) const
{
    if (!Node || Node == FRoot.get()) return nullptr;
    TVirtualNode* p = Node->Parent;
    // A first child's predecessor is its parent, except at top level, where it has none.
    if (Node->Index == 0) return p == FRoot.get() ? nullptr : p;
    PVirtualNode n = p->Children[Node->Index - 1].get();
    while (Expanded(n) && !n->Children.empty()) n = n->Children.back().get();
    return n;
}

PVirtualNode TBaseVirtualTree::GetLastVisible() const
{
    PVirtualNode n = FRoot->Children.empty() ? nullptr : FRoot->Children.back().get();
    while (n && Expanded(n) && !n->Children.empty()) n = n->Children.back().get();
    return n;
}

// ---- Layout ----------------------------------------------------------------------

void TBaseVirtualTree::ValidateRows()
{
    // FRows lists the visible nodes in display order. FRowTops holds each row's top in content
    // coordinates, plus a final entry for the total height. For example, heights 16, 0 and 20 give
    // tops {0, 16, 16, 36}.
    if (FRowsValid) return;
    FRows.clear();
    FRowTops.clear();
    // Heights are measured only when toVariableNodeHeight is set and OnMeasureItem is assigned.
    const bool measure = FOptions.MiscOptions().Contains(toVariableNodeHeight) && OnMeasureItem;
    int top = 0;
    for (PVirtualNode n = GetFirstVisible(); n; n = GetNextVisible(n)) {
        // Each node is measured once, until vsHeightMeasured is cleared. The handler receives the
        // current height and may change it; a negative result becomes 0.
        if (measure && !n->States.Contains(vsHeightMeasured)) {
            n->States.Include(vsHeightMeasured);
            int h = n->NodeHeight;
            vcl::TCanvas* c = FRowBitmap->Canvas();
            c->SetFont(Font());
            OnMeasureItem(this, c, n, h);
            n->NodeHeight = std::max(h, 0);
        }
        // Row caches the node's index in FRows. RowOf checks it against FRows, because nodes that
        // have left the layout keep a stale value.
        n->Row = static_cast<int>(FRows.size());
        FRows.push_back(n);
        FRowTops.push_back(top);
        top += n->NodeHeight;
    }
    FRowTops.push_back(top);
    FRowsValid = true;
}

int TBaseVirtualTree::ContentHeight()
{
    ValidateRows();
    // ValidateRows always appends the total, so back() exists even when there are no rows.
    return FRowTops.back();
}

int TBaseVirtualTree::ContentWidth()
{
    const int columns = FHeader.ColumnsWidth();
    // Without columns of any width, the content is as wide as the client area.
    return columns > 0 ? columns : std::max(ClientWidth(), 0);
}

int TBaseVirtualTree::RowAt(int ContentY) const
{
    // Uses the row arrays as they stand, so callers run ValidateRows first. Positions outside
    // 0..total-1 return -1.
    if (FRows.empty() || ContentY < 0 || ContentY >= FRowTops.back()) return -1;
    auto it = std::upper_bound(FRowTops.begin(), FRowTops.end(), ContentY);
    // upper_bound finds the first top beyond y, so the row before it holds y. With tops {0, 16,
    // 16, 36}, y = 16 gives row 2 and passes over the zero-height row 1.
    int row = static_cast<int>(it - FRowTops.begin()) - 1;
    // Rows of height 0 share their top with the next one: take the one holding y.
    while (row > 0 && FRowTops[row] == FRowTops[row + 1]) --row;
    return row;
}

int TBaseVirtualTree::RowOf(PVirtualNode Node) const
{
    if (!Node || Node == FRoot.get()) return -1;
    // This const query still rebuilds the layout on demand, which is why it uses const_cast.
    const_cast<TBaseVirtualTree*>(this)->ValidateRows();
    const int row = Node->Row;
    // Nodes outside the current layout, such as those under a collapsed parent, return -1.
    return row >= 0 && row < static_cast<int>(FRows.size()) && FRows[row] == Node ? row : -1;
}

TRect TBaseVirtualTree::GetDisplayRect(PVirtualNode Node) const
{
    const int row = RowOf(Node);
    if (row < 0) return {};
    auto* self = const_cast<TBaseVirtualTree*>(this);
    const int w = std::max(self->ContentWidth(), self->ClientWidth());
    // Content coordinates become client coordinates by adding the offsets, which are 0 or
    // negative.
    return {FOffsetX, FRowTops[row] + FOffsetY, FOffsetX + w, FRowTops[row + 1] + FOffsetY};
}

PVirtualNode TBaseVirtualTree::GetNodeAt(int X, int Y) const
{
    (void)X;
    const_cast<TBaseVirtualTree*>(this)->ValidateRows();
    // With FOffsetY = -40, client y 10 becomes content y 50.
    const int row = RowAt(Y - FOffsetY);
    return row < 0 ? nullptr : FRows[row];
}

void TBaseVirtualTree::GetHitTestInfoAt(int X, int Y, THitInfo& HitInfo) const
{
    auto* self = const_cast<TBaseVirtualTree*>(this);
    HitInfo = THitInfo{};
    // The hit column is always the main column, or NoColumn when there are no columns.
    HitInfo.HitColumn = FHeader.Columns.empty() ? NoColumn : FHeader.MainColumn();
    const TRect c = self->ClientRect();
    if (Y < c.Top) HitInfo.HitPositions.Include(hiAbove);
    if (Y >= c.Bottom) HitInfo.HitPositions.Include(hiBelow);
    if (X < c.Left) HitInfo.HitPositions.Include(hiToLeft);
    if (X >= c.Right) HitInfo.HitPositions.Include(hiToRight);
    // A point outside the client area gets only direction flags and no node.
    if (!HitInfo.HitPositions.Empty()) return;
    HitInfo.HitNode = GetNodeAt(X, Y);
    HitInfo.HitPositions.Include(HitInfo.HitNode ? hiOnItem : hiNowhere);
}

void TBaseVirtualTree::SetExpanded(PVirtualNode Node, bool Value)
{
    // The root, and requests that match the current state, are ignored.
    if (!Node || Node == FRoot.get() || Expanded(Node) == Value) return;
    if (Value && Node->Children.empty()) return;
    if (Value) Node->States.Include(vsExpanded);
    else Node->States.Exclude(vsExpanded);
    if (!Value) {
        // The focus and the hot row do not stay on rows that just disappeared.
        auto below = [Node](PVirtualNode n) {
            for (PVirtualNode a = n ? n->Parent : nullptr; a; a = a->Parent)
                if (a == Node) return true;
            return false;
        };
        if (below(FHotNode)) FHotNode = nullptr;
        // Focus inside the collapsed subtree moves to the collapsed node itself, which stays
        // visible. A hot node there is simply dropped.
        if (below(FFocusedNode)) SetFocusedNode(Node);
    }
    // The layout is redone only if the node's row can show, but the events fire either way.
    if (Visible(Node)) StructureChanged();
    if (Value) {
        if (OnExpanded) OnExpanded(this, Node);
    } else if (OnCollapsed) {
        OnCollapsed(this, Node);
    }
}

int TBaseVirtualTree::NodeHeight(PVirtualNode Node)
{
    if (!Node) return 0;
    // ValidateRows measures only visible nodes, so other nodes return their stored height.
    if (Visible(Node)) ValidateRows();
    return Node->NodeHeight;
}

void TBaseVirtualTree::SetNodeHeight(PVirtualNode Node, int Value)
{
    if (!Node || Node == FRoot.get()) return;
    // The node is marked measured even when the value is unchanged. ValidateRows then keeps this
    // height instead of asking OnMeasureItem, until the measured flags are cleared.
    Node->States.Include(vsHeightMeasured);
    Value = std::max(Value, 0);
    if (Node->NodeHeight == Value) return;
    Node->NodeHeight = Value;
    if (Visible(Node)) StructureChanged();
}

void TBaseVirtualTree::SetDefaultNodeHeight(int Value)
{
    // Applies to nodes added afterwards, because AddChild copies it, and also sets the wheel step.
    // Existing nodes keep their heights.
    FDefaultNodeHeight = std::max(Value, 0);
}

void TBaseVirtualTree::StructureChanged()
{
    FRowsValid = false;
    // While updating or being destroyed, only the layout is discarded; EndUpdate does the rest.
    if (FUpdateCount > 0 || ComponentState().Contains(vcl::csDestroying)) return;
    ClampOffsets();
    UpdateScrollBars(true);
    Invalidate();
}

void TBaseVirtualTree::OptionsChanged()
{
    FRowsValid = false;
    // Unlike StructureChanged, this does not check csDestroying.
    if (FUpdateCount > 0) return;
    ClampOffsets();
    UpdateScrollBars(true);
    Invalidate();
}

void TBaseVirtualTree::HeaderChanged()
{
    // SWP_FRAMECHANGED makes the window recompute its frame, so WMNCCalcSize reserves the new
    // header height.
    if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    OptionsChanged();
}

// ---- Focus, hot node -------------------------------------------------------------

void TBaseVirtualTree::InvalidateNode(PVirtualNode Node)
{
    // Skipped while updating, because EndUpdate repaints the whole control.
    if (!Node || !HandleAllocated() || FUpdateCount > 0) return;
    const TRect r = GetDisplayRect(Node);
    // The rectangle is empty for nodes without a row and for rows of height 0.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const RECT wr = r;
    InvalidateRect(Handle(), &wr, FALSE);
}

void TBaseVirtualTree::SetFocusedNode(PVirtualNode Value)
{
    if (FFocusedNode == Value) return;
    PVirtualNode old = FFocusedNode;
    FFocusedNode = Value;
    InvalidateNode(old);
    InvalidateNode(Value);
    // Both the old and new rows are repainted before OnFocusChanged fires, and it also fires when
    // focus moves to null.
    if (OnFocusChanged) OnFocusChanged(this, Value, FHeader.Columns.empty() ? NoColumn : FHeader.MainColumn());
}

void TBaseVirtualTree::SetHotNode(PVirtualNode Node)
{
    if (FHotNode == Node) return;
    PVirtualNode old = FHotNode;
    FHotNode = Node;
    // Without toHotTrack, the hot node changes without any repaint.
    if (FOptions.PaintOptions().Contains(toHotTrack)) {
        InvalidateNode(old);
        InvalidateNode(Node);
    }
}

bool TBaseVirtualTree::ScrollIntoView(PVirtualNode Node, bool Center)
{
    const int row = RowOf(Node);
    if (row < 0) return false;
    const int top = FRowTops[row], bottom = FRowTops[row + 1];
    const int page = ClientHeight();
    // Center puts the row's middle at the page's middle. For example, page 100 and row 200..220
    // give offset -(200 - 40) = -160, showing the row at 40..60. Otherwise the view moves only as
    // far as needed, aligning the row's top or bottom with the page edge. SetOffsetY clamps every
    // case.
    if (Center) SetOffsetY(-(top - (page - (bottom - top)) / 2));
    else if (top < -FOffsetY) SetOffsetY(-top);
    else if (bottom > -FOffsetY + page) SetOffsetY(-(std::max(bottom - page, 0)));
    return true;
}

// ---- Scrolling -------------------------------------------------------------------

void TBaseVirtualTree::SetOffsetX(int Value) { SetOffsetXY(Value, FOffsetY); }
void TBaseVirtualTree::SetOffsetY(int Value) { SetOffsetXY(FOffsetX, Value); }

void TBaseVirtualTree::SetOffsetXY(int X, int Y)
{
    // Offsets lie between client size minus content size and 0. Content 500 high in a client 200
    // high allows Y from -300 to 0.
    const int minX = std::min(0, ClientWidth() - ContentWidth());
    const int minY = std::min(0, ClientHeight() - ContentHeight());
    X = std::clamp(X, minX, 0);
    Y = std::clamp(Y, minY, 0);
    const int dx = X - FOffsetX, dy = Y - FOffsetY;
    // No movement means no repaint and no OnScroll.
    if (dx == 0 && dy == 0) return;
    FOffsetX = X;
    FOffsetY = Y;
    if (FUpdateCount == 0) {
        Invalidate();
        UpdateScrollBars(true);
    }
    // OnScroll fires even while updating, with the clamped deltas.
    DoScroll(dx, dy);
}

void TBaseVirtualTree::ClampOffsets() { SetOffsetXY(FOffsetX, FOffsetY); }

void TBaseVirtualTree::DoScroll(int DeltaX, int DeltaY)
{
    if (OnScroll) OnScroll(this, DeltaX, DeltaY);
}

void TBaseVirtualTree::BeginUpdate() { ++FUpdateCount; }

void TBaseVirtualTree::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (FUpdateCount == 0) return;
    if (--FUpdateCount > 0) return;
    // Rows are rebuilt lazily by the next caller that needs the layout.
    FRowsValid = false;
    if (ComponentState().Contains(vcl::csDestroying)) return;
    ClampOffsets();
    UpdateScrollBars(true);
    Invalidate();
}

void TBaseVirtualTree::UpdateScrollBars(bool DoRepaint)
{
    if (FUpdateCount > 0) return;
    UpdateVerticalScrollBar(DoRepaint);
    UpdateHorizontalScrollBar(DoRepaint);
}

void TBaseVirtualTree::UpdateVerticalScrollBar(bool DoRepaint)
{
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The range is 0..content-1, with the client size as the page. The position is the negated
    // offset, since offsets are 0 or negative.
    si.nMax = std::max(ContentHeight() - 1, 0);
    si.nPage = static_cast<UINT>(std::max(ClientHeight(), 0));
    si.nPos = -FOffsetY;
    SetScrollInfo(Handle(), SB_VERT, &si, DoRepaint);
}

void TBaseVirtualTree::UpdateHorizontalScrollBar(bool DoRepaint)
{
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(ContentWidth() - 1, 0);
    si.nPage = static_cast<UINT>(std::max(ClientWidth(), 0));
    si.nPos = -FOffsetX;
    SetScrollInfo(Handle(), SB_HORZ, &si, DoRepaint);
}

void TBaseVirtualTree::CreateWnd()
{
    vcl::TCustomControl::CreateWnd();
    // Scroll bars need a handle, so this is the first chance to set them. While updating,
    // EndUpdate does it instead.
    if (FUpdateCount == 0) UpdateScrollBars(false);
}

void TBaseVirtualTree::Resize()
{
    vcl::TCustomControl::Resize();
    // A new client size can leave the offsets out of range, so they are clamped again.
    if (FUpdateCount > 0 || !HandleAllocated()) return;
    ClampOffsets();
    UpdateScrollBars(true);
}

// ---- Painting --------------------------------------------------------------------

void TBaseVirtualTree::PaintNode(TCanvas* Canvas, PVirtualNode Node, const TRect& ItemRect)
{
    bool custom = false;
    // OnBeforeItemPaint can draw the row itself by setting custom, which skips the default fill
    // and OnDrawNode.
    if (OnBeforeItemPaint) OnBeforeItemPaint(this, Canvas, Node, ItemRect, custom);
    if (custom) return;
    const auto paint = FOptions.PaintOptions();
    vcl::TColor fill = Color();
    // The focused row is filled with clHighlight while the control has focus, and with clBtnFace
    // otherwise. toAlwaysHideSelection always suppresses this fill, and toHideSelection suppresses
    // it only when the control is unfocused.
    if (Node == FFocusedNode && !paint.Contains(toAlwaysHideSelection) &&
        !(paint.Contains(toHideSelection) && !Focused()))
        fill = Focused() ? vcl::clHighlight : vcl::clBtnFace;
    Canvas->Brush()->SetStyle(vcl::bsSolid);
    Canvas->Brush()->SetColor(fill);
    Canvas->FillRect(ItemRect);
    if (OnDrawNode) {
        TVTPaintInfo info;
        info.Canvas = Canvas;
        info.Node = Node;
        info.Column = FHeader.Columns.empty() ? NoColumn : FHeader.MainColumn();
        info.CellRect = ItemRect;
        info.ContentRect = ItemRect;
        OnDrawNode(this, info);
    }
    // The grid line is the row's bottom pixel row, painted over whatever OnDrawNode drew.
    if (paint.Contains(toShowHorzGridLines) && ItemRect.Height() > 0) {
        Canvas->Brush()->SetStyle(vcl::bsSolid);
        Canvas->Brush()->SetColor(vcl::clBtnFace);
        Canvas->FillRect(TRect{ItemRect.Left, ItemRect.Bottom - 1, ItemRect.Right, ItemRect.Bottom});
    }
}

void TBaseVirtualTree::Paint()
{
    ValidateRows();
    TCanvas* target = Canvas();
    const TRect clip = target->ClipRect();
    const int rowWidth = std::max(ContentWidth(), ClientWidth());
    int y = clip.Bottom;
    // Starts at the first row meeting the clip's top, in content coordinates. With FOffsetY = -40
    // and clip top 0, that is content y 40.
    int row = RowAt(std::max(clip.Top - FOffsetY, 0));
    if (row >= 0) y = FRowTops[row] + FOffsetY;
    else y = std::min(FRowTops.back() + FOffsetY, clip.Bottom);
    for (; row >= 0 && row < static_cast<int>(FRows.size()) && y < clip.Bottom; ++row) {
        const int h = FRowTops[row + 1] - FRowTops[row];
        // Rows of height 0 take no space and are not drawn.
        if (h > 0) {
            // The bitmap only grows. Each row is drawn at the bitmap's origin and copied to the
            // screen at FOffsetX, y.
            if (FRowBitmap->Width() < rowWidth || FRowBitmap->Height() < h)
                FRowBitmap->SetSize(std::max(FRowBitmap->Width(), rowWidth), std::max(FRowBitmap->Height(), h));
            TCanvas* c = FRowBitmap->Canvas();
            c->SetFont(Font());
            c->Brush()->SetStyle(vcl::bsSolid);
            c->Brush()->SetColor(Color());
            c->Pen()->SetColor(vcl::clBlack);
            PaintNode(c, FRows[row], TRect{0, 0, rowWidth, h});
            BitBlt(target->Handle(), FOffsetX, y, rowWidth, h, c->Handle(), 0, 0, SRCCOPY);
        }
        y += h;
    }
    // Space below the last row is filled with the control's colour.
    if (y < clip.Bottom) {
        target->Brush()->SetStyle(vcl::bsSolid);
        target->Brush()->SetColor(Color());
        target->FillRect(TRect{clip.Left, std::max(y, clip.Top), clip.Right, clip.Bottom});
    }
}

void TBaseVirtualTree::PaintHeader()
{
    if (!FHeader.Options().Contains(hoVisible) || !HandleAllocated()) return;
    RECT wr, cr;
    GetWindowRect(Handle(), &wr);
    GetClientRect(Handle(), &cr);
    POINT origin{0, 0};
    win::ClientToScreen(Handle(), &origin);
    // The header sits in the non-client strip just above the client area, so it is drawn through
    // the window DC. Its position is the client origin's offset from the window's corner.
    const int left = origin.X - wr.Left, top = origin.Y - wr.Top;
    HDC dc = GetWindowDC(Handle());
    if (!dc) return;
    const TRect area{left, top - FHeader.Height(), left + cr.Right, top};
    vcl::TCanvas c;
    c.SetHandle(dc);
    c.SetFont(Font());
    c.Brush()->SetColor(vcl::clBtnFace);
    c.FillRect(area);
    c.Brush()->SetStyle(vcl::bsClear);
    // Columns start at the horizontal scroll offset, so the header scrolls with the rows.
    int x = area.Left + FOffsetX;
    for (const auto& col : FHeader.Columns) {
        TRect r{x + 4, area.Top, x + col.Width - 4, area.Bottom};
        String text = col.Text;
        c.TextRect(r, text, {vcl::tfLeft, vcl::tfSingleLine, vcl::tfVerticalCenter, vcl::tfEndEllipsis});
        c.Pen()->SetColor(vcl::clBtnShadow);
        c.MoveTo(x + col.Width - 1, area.Top + 2);
        c.LineTo(x + col.Width - 1, area.Bottom - 2);
        x += col.Width;
    }
    // The DC is detached from the canvas before it is released.
    c.SetHandle(nullptr);
    ReleaseDC(Handle(), dc);
}

// ---- Input -----------------------------------------------------------------------

void TBaseVirtualTree::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    // A press takes the keyboard, but the second press of a double click does not:
    // the first took it, and what the double click opened (a window) keeps it.
    if ((Button == vcl::mbLeft || Button == vcl::mbRight) && CanFocus() && !Focused() && !Shift.Contains(vcl::ssDouble))
        SetFocus();
    // Right clicks focus a node only when toRightClickSelect is set.
    const bool selects = Button == vcl::mbLeft ||
                         (Button == vcl::mbRight && FOptions.SelectionOptions().Contains(toRightClickSelect));
    if (selects) {
        if (PVirtualNode n = GetNodeAt(X, Y)) {
            SetFocusedNode(n);
            ScrollIntoView(n, false);
        }
    }
    vcl::TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TBaseVirtualTree::MouseMove(vcl::TShiftState Shift, int X, int Y)
{
    const TRect c = ClientRect();
    // Outside the client area there is no hot node.
    SetHotNode(X >= c.Left && X < c.Right && Y >= c.Top && Y < c.Bottom ? GetNodeAt(X, Y) : nullptr);
    vcl::TCustomControl::MouseMove(Shift, X, Y);
}

void TBaseVirtualTree::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    // The base handler runs first. OnNodeClick then fires only for a left release over the focused
    // node.
    vcl::TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != vcl::mbLeft || !OnNodeClick) return;
    THitInfo hit;
    GetHitTestInfoAt(X, Y, hit);
    if (hit.HitNode && hit.HitNode == FFocusedNode) OnNodeClick(this, hit);
}

void TBaseVirtualTree::DblClick()
{
    // With toToggleOnDblClick, a double click on a focused node that has children toggles it.
    if (FOptions.MiscOptions().Contains(toToggleOnDblClick) && FFocusedNode && !FFocusedNode->Children.empty())
        ToggleNode(FFocusedNode);
    vcl::TCustomControl::DblClick();
}

void TBaseVirtualTree::KeyDown(uint16_t& Key, vcl::TShiftState Shift)
{
    vcl::TCustomControl::KeyDown(Key, Shift);
    PVirtualNode target = nullptr;
    // A focused node hidden under a collapsed ancestor is treated as no focus.
    PVirtualNode f = FFocusedNode && Visible(FFocusedNode) ? FFocusedNode : nullptr;
    switch (Key) {
    case VK_DOWN: target = f ? GetNextVisible(f) : GetFirstVisible(); break;
    case VK_UP: target = f ? GetPreviousVisible(f) : GetFirstVisible(); break;
    case VK_HOME: target = GetFirstVisible(); break;
    case VK_END: target = GetLastVisible(); break;
    case VK_PRIOR:
    case VK_NEXT: {
        ValidateRows();
        if (FRows.empty()) break;
        const int row = f ? RowOf(f) : 0;
        const int page = std::max(ClientHeight(), 1);
        // Page keys move one client height from the focused row's top, clamped into 0..total-1 so
        // RowAt finds a row. For example, page 100 from a row at 240 lands on the row holding 340.
        int y = FRowTops[row] + (Key == VK_NEXT ? page : -page);
        y = std::clamp(y, 0, FRowTops.back() - 1);
        const int r = RowAt(y);
        target = r >= 0 ? FRows[r] : nullptr;
        break;
    }
    case VK_LEFT:
        // Left collapses an expanded node; otherwise it moves to the parent, unless the node is
        // top-level.
        if (f && Expanded(f)) SetExpanded(f, false);
        else if (f && f->Parent != FRoot.get()) target = f->Parent;
        break;
    case VK_RIGHT:
        // Right expands a collapsed parent, or steps into the first child of an expanded one.
        if (f && !f->Children.empty()) {
            if (!Expanded(f)) SetExpanded(f, true);
            else target = f->Children.front().get();
        }
        break;
    // Other keys leave focus and scrolling unchanged.
    default: return;
    }
    if (target) {
        SetFocusedNode(target);
        ScrollIntoView(target, false);
    }
}

void TBaseVirtualTree::DoEnter()
{
    vcl::TCustomControl::DoEnter();
    // The focused row's fill depends on Focused(), so it is repainted on both entry and exit.
    InvalidateNode(FFocusedNode);
}

void TBaseVirtualTree::DoExit()
{
    vcl::TCustomControl::DoExit();
    InvalidateNode(FFocusedNode);
}

void TBaseVirtualTree::WMMouseWheel(TMessage& Message)
{
    // lines starts at 3, and the system setting may replace it.
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const int delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
    // Each line is one default node height. A 120-unit notch with 3 lines and height 18 moves 54
    // pixels, toward the top for positive deltas. 64-bit arithmetic keeps large products from
    // overflowing before the clamp.
    const int64_t pixels = int64_t(delta) * int64_t(lines) * FDefaultNodeHeight / WHEEL_DELTA;
    SetOffsetY(static_cast<int>(std::clamp<int64_t>(FOffsetY + pixels, -(int64_t(1) << 30), 0)));
    // Result 1 reports the wheel message as handled.
    Message.Result = 1;
}

void TBaseVirtualTree::WMGetDlgCode(TMessage& Message)
{
    // Keeps arrow and character keys for the tree instead of letting the dialog use them for
    // navigation.
    Message.Result = vcl::DLGC_WANTARROWS | vcl::DLGC_WANTCHARS;
}

void TBaseVirtualTree::WMNCCalcSize(TMessage& Message)
{
    // The base computes the frame first. The header's height is then taken from the top of the
    // client rectangle, never past its bottom.
    vcl::TCustomControl::Dispatch(Message);
    if (!FHeader.Options().Contains(hoVisible)) return;
    // With WParam set, LParam points to NCCALCSIZE_PARAMS, whose first rectangle is the client
    // area. Otherwise it points to a single RECT.
    RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(Message.LParam);
    r->Top = std::min(r->Top + FHeader.Height(), r->Bottom);
}

void TBaseVirtualTree::WMNCPaint(TMessage& Message)
{
    // The frame is drawn first, then the header over its strip.
    vcl::TCustomControl::Dispatch(Message);
    PaintHeader();
}

void TBaseVirtualTree::CMMouseLeave(TMessage& Message)
{
    vcl::TCustomControl::Dispatch(Message);
    // Only a leave message with LParam 0 clears the hot node.
    if (Message.LParam == 0) SetHotNode(nullptr);
}

void TBaseVirtualTree::Dispatch(TMessage& Message)
{
    // Header, wheel, dialog-code and mouse-leave messages are handled here; everything else goes
    // to the base dispatcher.
    switch (Message.Msg) {
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case vcl::CM_MOUSELEAVE: CMMouseLeave(Message); break;
    default: vcl::TCustomControl::Dispatch(Message); break;
    }
}

} // namespace vtree
