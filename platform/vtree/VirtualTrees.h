// The owner-drawn tree list: TBaseVirtualTree holds the nodes, lays the visible rows
// out, scrolls, answers the mouse and the keys; TVirtualDrawTree leaves every row's
// content to its owner (OnBeforeItemPaint, OnDrawNode).
//
// Decisions:
// - Nodes carry NodeDataSize bytes of data, zero-filled. A record with members that
//   need construction (strings, owned pictures) is declared with SetNodeDataType<T>():
//   every node's data is then a value-initialised T, destroyed when the node is
//   freed. GetNodeData<T>(Node) reads it typed.
// - The visible rows (nodes whose ancestors are all expanded, in pre-order) are kept
//   as one array with the top of every row. It is rebuilt only when the structure,
//   an expanded state or a height changes; scrolling, hit-testing and painting then
//   cost a binary search and the rows on screen, so a tree of 100,000 nodes paints
//   as fast as one of 100. A change of the visible rows outside BeginUpdate /
//   EndUpdate lays them out again at once (for the scroll information), so filling
//   a large tree belongs between the two.
// - With toVariableNodeHeight, OnMeasureItem is asked for each node's height the first
//   time the node is laid out as visible; without it every node is DefaultNodeHeight.
// - Every row is painted into a row canvas of its own (a TBitmap32): ItemRect and
//   PaintInfo.CellRect are the whole row, (0, 0, row width, row height), whatever the
//   row's place on the screen, and the row is then copied to its place. The row width
//   is the larger of the client width and the columns' total width.
// - Without handlers a row is filled with Color, the focused row with clHighlight
//   (clBtnFace while the tree is not focused; nothing with toAlwaysHideSelection),
//   and with toShowHorzGridLines its last pixel row is a clBtnFace line. A row that
//   OnBeforeItemPaint draws (CustomDraw) gets nothing else. No expand buttons, tree
//   lines or indentation are drawn: rows belong entirely to the owner.
// - Scroll information (SetScrollInfo on the tree's own window after every layout,
//   size or scroll change): nMin 0, nMax = content height - 1, nPage = client height,
//   nPos = -OffsetY; horizontally the same with the content width (the columns'
//   total width, or the client width without columns). The system draws no bars;
//   whoever shows bars reads this information (UpdateVerticalScrollBar and
//   UpdateHorizontalScrollBar are the virtual places to hook in, DoScroll the
//   notification of every offset change).
// - OffsetX and OffsetY are 0 or negative and never scroll past the last page.
// - The wheel scrolls SPI_GETWHEELSCROLLLINES times DefaultNodeHeight per notch; the
//   keys Up, Down, PageUp, PageDown, Home and End move the focused node and scroll it
//   into view, Left collapses (or goes to the parent), Right expands.
// - The header lies in the non-client area above the rows when hoVisible is set; it
//   shows the columns' captions on clBtnFace.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Graphics.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace vtree {

using rtl::String;
using rtl::TPoint;
using rtl::TRect;
using vcl::TCanvas;
using vcl::TObject;

class TBaseVirtualTree;

// ---- Nodes ---------------------------------------------------------------------
enum TVirtualNodeStateItem { vsExpanded, vsHeightMeasured, vsSelected };
using TVirtualNodeStates = vcl::TSet<TVirtualNodeStateItem>;

struct TVirtualNode {
    TVirtualNode* Parent = nullptr;
    std::vector<std::unique_ptr<TVirtualNode>> Children;
    unsigned Index = 0;           // place among its siblings
    unsigned ChildCount() const { return static_cast<unsigned>(Children.size()); }
    unsigned TotalCount = 1;      // the node and all nodes below it
    int NodeHeight = 0;
    TVirtualNodeStates States;
    int Row = -1;                 // its visible row at the last layout (the tree's own)
    std::unique_ptr<std::max_align_t[]> Data;
};
using PVirtualNode = TVirtualNode*;

// ---- Options -------------------------------------------------------------------
enum TVTAutoOption {
    toAutoDropExpand, toAutoExpand, toAutoScroll, toAutoScrollOnExpand, toAutoSort, toAutoSpanColumns,
    toAutoTristateTracking, toAutoHideButtons, toAutoDeleteMovedNodes, toDisableAutoscrollOnFocus,
    toAutoChangeScale
};
enum TVTMiscOption {
    toAcceptOLEDrop, toCheckSupport, toEditable, toFullRepaintOnResize, toGridExtensions, toInitOnSave,
    toReportMode, toToggleOnDblClick, toWheelPanning, toReadOnly, toVariableNodeHeight, toFullRowDrag,
    toNodeHeightResize, toNodeHeightDblClickResize, toEditOnClick, toEditOnDblClick
};
enum TVTPaintOption {
    toHideFocusRect, toHideSelection, toHotTrack, toPopupMode, toShowBackground, toShowButtons,
    toShowDropmark, toShowHorzGridLines, toShowRoot, toShowTreeLines, toShowVertGridLines, toThemeAware,
    toUseBlendedImages, toGhostedIfUnfocused, toFullVertGridLines, toAlwaysHideSelection,
    toUseBlendedSelection, toStaticBackground
};
enum TVTSelectionOption {
    toDisableDrawSelection, toExtendedFocus, toFullRowSelect, toLevelSelectConstraint, toMiddleClickSelect,
    toMultiSelect, toRightClickSelect, toSiblingSelectConstraint, toCenterScrollIntoView
};
using TVTAutoOptions = vcl::TSet<TVTAutoOption>;
using TVTMiscOptions = vcl::TSet<TVTMiscOption>;
using TVTPaintOptions = vcl::TSet<TVTPaintOption>;
using TVTSelectionOptions = vcl::TSet<TVTSelectionOption>;

// Each set repaints and lays the tree out again when it changes.
class TStringTreeOptions {
public:
    explicit TStringTreeOptions(TBaseVirtualTree* Owner) : FOwner(Owner) {}
    TVTAutoOptions AutoOptions() const { return FAutoOptions; }
    void SetAutoOptions(TVTAutoOptions Value);
    TVTMiscOptions MiscOptions() const { return FMiscOptions; }
    void SetMiscOptions(TVTMiscOptions Value);
    TVTPaintOptions PaintOptions() const { return FPaintOptions; }
    void SetPaintOptions(TVTPaintOptions Value);
    TVTSelectionOptions SelectionOptions() const { return FSelectionOptions; }
    void SetSelectionOptions(TVTSelectionOptions Value);

private:
    TBaseVirtualTree* FOwner;
    TVTAutoOptions FAutoOptions = {toAutoDropExpand, toAutoTristateTracking, toAutoDeleteMovedNodes};
    TVTMiscOptions FMiscOptions = {toAcceptOLEDrop, toFullRepaintOnResize, toInitOnSave, toToggleOnDblClick,
                                   toWheelPanning};
    TVTPaintOptions FPaintOptions = {toShowButtons, toShowDropmark, toShowRoot, toShowTreeLines, toThemeAware,
                                     toUseBlendedImages};
    TVTSelectionOptions FSelectionOptions;
};

// ---- Header --------------------------------------------------------------------
enum TVTHeaderOption { hoAutoResize, hoColumnResize, hoDblClickResize, hoDrag, hoHotTrack, hoOwnerDraw,
                       hoRestrictDrag, hoShowHint, hoShowImages, hoShowSortGlyphs, hoVisible };
using TVTHeaderOptions = vcl::TSet<TVTHeaderOption>;
constexpr int NoColumn = -1;

struct TVirtualTreeColumn {
    String Text;
    int Width = 50;
};

class TVTHeader {
public:
    explicit TVTHeader(TBaseVirtualTree* Owner) : FOwner(Owner) {}
    TVTHeaderOptions Options() const { return FOptions; }
    // A change of hoVisible moves the client area (the header is non-client).
    void SetOptions(TVTHeaderOptions Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int MainColumn() const { return FMainColumn; }
    void SetMainColumn(int Value) { FMainColumn = Value; }
    // The columns, left to right; after changing them call Changed().
    std::vector<TVirtualTreeColumn> Columns;
    int ColumnsWidth() const;
    void Changed();

private:
    TBaseVirtualTree* FOwner;
    TVTHeaderOptions FOptions = {hoColumnResize, hoDrag, hoShowSortGlyphs};
    int FHeight = 19;
    int FMainColumn = NoColumn;
};

// ---- Events --------------------------------------------------------------------
enum THitPosition { hiAbove, hiBelow, hiNowhere, hiOnItem, hiToLeft, hiToRight };
using THitPositions = vcl::TSet<THitPosition>;
struct THitInfo {
    PVirtualNode HitNode = nullptr;
    THitPositions HitPositions;
    int HitColumn = NoColumn;
};

struct TVTPaintInfo {
    TCanvas* Canvas = nullptr;
    PVirtualNode Node = nullptr;
    int Column = NoColumn;
    TRect CellRect;    // the whole row, top-left at (0, 0)
    TRect ContentRect; // the same
};

using TVTMeasureItemEvent =
    std::function<void(TBaseVirtualTree* Sender, TCanvas* TargetCanvas, PVirtualNode Node, int& NodeHeight)>;
using TVTBeforeItemPaintEvent = std::function<void(TBaseVirtualTree* Sender, TCanvas* TargetCanvas,
                                                   PVirtualNode Node, const TRect& ItemRect, bool& CustomDraw)>;
using TVTDrawNodeEvent = std::function<void(TBaseVirtualTree* Sender, const TVTPaintInfo& PaintInfo)>;
using TVTChangeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTFocusChangeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, int Column)>;
using TVTNodeClickEvent = std::function<void(TBaseVirtualTree* Sender, const THitInfo& HitInfo)>;
using TVTScrollEvent = std::function<void(TBaseVirtualTree* Sender, int DeltaX, int DeltaY)>;
using TVTFreeNodeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;

// ---- The tree ------------------------------------------------------------------
class TBaseVirtualTree : public vcl::TCustomControl {
public:
    explicit TBaseVirtualTree(vcl::TComponent* AOwner);
    ~TBaseVirtualTree() override;

    // -- nodes
    int NodeDataSize() const { return FNodeDataSize; }
    // Only while the tree has no nodes (raises EInvalidOperation otherwise); data of
    // this size is zero-filled.
    void SetNodeDataSize(int Value);
    template <class T>
    void SetNodeDataType()
    {
        SetNodeDataLayout(sizeof(T), [](void* p) { new (p) T(); },
                          [](void* p) { static_cast<T*>(p)->~T(); });
    }
    // Adds a node as the last child of Parent (null: the top level).
    PVirtualNode AddChild(PVirtualNode Parent);
    // Frees every node (OnFreeNode for each first), resets focus, hot node and offsets.
    void Clear();
    // Frees Node and everything below it.
    void DeleteNode(PVirtualNode Node);
    // The node's data, null for a null node or a tree without data.
    void* GetNodeData(PVirtualNode Node) const;
    template <class T>
    T* GetNodeData(PVirtualNode Node) const { return static_cast<T*>(GetNodeData(Node)); }
    PVirtualNode RootNode() const { return FRoot.get(); }
    // Pre-order over all nodes, expanded or not.
    PVirtualNode GetFirst() const;
    PVirtualNode GetNext(PVirtualNode Node) const;
    // Pre-order over the visible rows.
    PVirtualNode GetFirstVisible() const;
    PVirtualNode GetNextVisible(PVirtualNode Node) const;
    PVirtualNode GetPreviousVisible(PVirtualNode Node) const;
    PVirtualNode GetLastVisible() const;
    // The node at a client point (null below the last row).
    PVirtualNode GetNodeAt(int X, int Y) const;
    void GetHitTestInfoAt(int X, int Y, THitInfo& HitInfo) const;
    // Every node of the tree.
    unsigned TotalCount() const { return FRoot->TotalCount - 1; }
    // The node's children (null: the top level).
    unsigned ChildCount(PVirtualNode Node) const { return (Node ? Node : FRoot.get())->ChildCount(); }
    // The node's level: 0 for a top-level node.
    unsigned GetNodeLevel(PVirtualNode Node) const;
    // Rectangle of the node's row in client coordinates (empty when not visible).
    TRect GetDisplayRect(PVirtualNode Node) const;

    bool Expanded(PVirtualNode Node) const { return Node && Node->States.Contains(vsExpanded); }
    // Nodes without children do not expand. Fires OnExpanded / OnCollapsed.
    void SetExpanded(PVirtualNode Node, bool Value);
    void ToggleNode(PVirtualNode Node) { SetExpanded(Node, !Expanded(Node)); }
    int NodeHeight(PVirtualNode Node);
    void SetNodeHeight(PVirtualNode Node, int Value);
    int DefaultNodeHeight() const { return FDefaultNodeHeight; }
    void SetDefaultNodeHeight(int Value);

    PVirtualNode FocusedNode() const { return FFocusedNode; }
    // Repaints the old and the new row, fires OnFocusChanged.
    void SetFocusedNode(PVirtualNode Value);
    PVirtualNode HotNode() const { return FHotNode; }
    // Scrolls as little as needed to show the node's row (or centres it).
    bool ScrollIntoView(PVirtualNode Node, bool Center);

    // -- layout and scrolling
    int OffsetX() const { return FOffsetX; }
    int OffsetY() const { return FOffsetY; }
    void SetOffsetX(int Value);
    void SetOffsetY(int Value);
    void SetOffsetXY(int X, int Y);
    // Height of all visible rows; width of the rows (see the header comment).
    int ContentHeight();
    int ContentWidth();
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Both bars (vertical first).
    void UpdateScrollBars(bool DoRepaint);
    // Writes the tree's scroll information (see the header comment).
    virtual void UpdateVerticalScrollBar(bool DoRepaint);
    virtual void UpdateHorizontalScrollBar(bool DoRepaint);

    TStringTreeOptions* TreeOptions() { return &FOptions; }
    TVTHeader* Header() { return &FHeader; }
    vcl::TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(vcl::TBorderStyle Value);

    // Options or header changed: lay out, refresh the frame, repaint.
    void OptionsChanged();
    void HeaderChanged();
    void Dispatch(vcl::TMessage& Message) override;

    TVTMeasureItemEvent OnMeasureItem;
    TVTBeforeItemPaintEvent OnBeforeItemPaint;
    TVTDrawNodeEvent OnDrawNode;
    TVTChangeEvent OnExpanded;
    TVTChangeEvent OnCollapsed;
    TVTFocusChangeEvent OnFocusChanged;
    TVTNodeClickEvent OnNodeClick;
    TVTScrollEvent OnScroll;
    TVTFreeNodeEvent OnFreeNode;

protected:
    void CreateParams(vcl::TCreateParams& Params) override;
    // A tree filled before its window exists writes its scroll information once the
    // window is there (the bars that read it would otherwise wait for a scroll).
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;
    void Resize() override;
    void DoEnter() override;
    void DoExit() override;
    // The scroll notification: every change of OffsetX / OffsetY ends here (fires
    // OnScroll with the deltas).
    virtual void DoScroll(int DeltaX, int DeltaY);
    // Paints one row into the row canvas (ItemRect at the origin).
    virtual void PaintNode(TCanvas* Canvas, PVirtualNode Node, const TRect& ItemRect);

    void WMNCCalcSize(vcl::TMessage& Message);
    void WMNCPaint(vcl::TMessage& Message);
    void WMMouseWheel(vcl::TMessage& Message);
    void WMGetDlgCode(vcl::TMessage& Message);
    void CMMouseLeave(vcl::TMessage& Message);
    void PaintHeader();

private:
    friend class TStringTreeOptions;
    friend class TVTHeader;
    void SetNodeDataLayout(int Size, void (*Init)(void*), void (*Done)(void*));
    void InitNodeData(TVirtualNode& Node);
    void FreeNodeData(TVirtualNode& Node);
    void FreeChildren(TVirtualNode& Node);
    void Forget(TVirtualNode& Node);
    void StructureChanged();
    void ValidateRows();
    // Index of the visible row at content y, -1 for none.
    int RowAt(int ContentY) const;
    int RowOf(PVirtualNode Node) const;
    void InvalidateNode(PVirtualNode Node);
    void SetHotNode(PVirtualNode Node);
    bool Visible(PVirtualNode Node) const;
    // Applies offsets clamped to the content; notifies when they moved.
    void ClampOffsets();

    std::unique_ptr<TVirtualNode> FRoot;
    int FNodeDataSize = 0;
    void (*FDataInit)(void*) = nullptr;
    void (*FDataDone)(void*) = nullptr;
    int FDefaultNodeHeight = 18;
    PVirtualNode FFocusedNode = nullptr;
    PVirtualNode FHotNode = nullptr;
    int FOffsetX = 0, FOffsetY = 0;
    int FUpdateCount = 0;
    bool FRowsValid = false;
    std::vector<PVirtualNode> FRows;
    std::vector<int> FRowTops; // FRows.size() + 1 entries; the last is the content height
    TStringTreeOptions FOptions{this};
    TVTHeader FHeader{this};
    vcl::TBorderStyle FBorderStyle = vcl::bsSingle;
    std::unique_ptr<gr32::TBitmap32> FRowBitmap;
};

class TVirtualDrawTree : public TBaseVirtualTree {
public:
    using TBaseVirtualTree::TBaseVirtualTree;
};

} // namespace vtree
