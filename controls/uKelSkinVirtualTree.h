// TKelSkinVirtualDrawTree: the owner-drawn tree list scrolled through skinned scroll
// bars. The tree keeps its own scrolling and scroll information; after every change
// the information is copied into the bound bars (SetRange), a bar the user moves
// moves the tree (OffsetX / OffsetY inside BeginUpdate / EndUpdate), the window gets
// no border and no room for system bars, and focus and hover reach an optional
// border panel, which then draws its hot frame.
//
// Decisions:
// - A bar is bound by its setter: Min 0, Max 0, Position 0, AutoHide (hidden at
//   once), SmallChange 20, BindingWinControl and OnChange (replacing whatever handler
//   it had). The tree, the bars and the panel are separate components, each of which
//   may die first: the tree asks the bars and the panel for free notification and
//   forgets whichever goes. A bar that is replaced, or that outlives the tree, is
//   unbound: its OnChange is cleared while it is still this tree's and its
//   BindingWinControl while it still names this tree, so moving it later never
//   reaches a tree that is not scrolling with it any more.
// - Vertically the bar shows while nPage < nMax + 1, horizontally while nPage < nMax
//   (a horizontal overflow of one pixel shows no bar); the tree's information is
//   nMin 0, nMax = content - 1, nPage = client size, nPos = -offset.
// - A change of the tree's Enabled refreshes the bars at once, so a disabled tree
//   shows disabled bars without waiting for its next scroll.
#pragma once

#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinScrollBar.h"
#include "core/uKelSkinIntf.h"
#include "platform/vtree/VirtualTrees.h"

namespace kelskin {

class TKelSkinVirtualDrawTree : public vtree::TVirtualDrawTree {
public:
    // BorderStyle bsNone.
    explicit TKelSkinVirtualDrawTree(vcl::TComponent* AOwner);
    ~TKelSkinVirtualDrawTree() override;

    TKelAboutInfo About = aiKelSkinComponent;

    TKelSkinScrollBar* VScrollBar() const { return FVScrollBar; }
    void SetVScrollBar(TKelSkinScrollBar* Value);
    TKelSkinScrollBar* HScrollBar() const { return FHScrollBar; }
    void SetHScrollBar(TKelSkinScrollBar* Value);
    // Stores the panel; a panel is told CMMouse False, the tree drives its frame.
    TKelSkinBorderPanel* KelSkinBorderPanel() const { return FKelSkinBorderPanel; }
    void SetKelSkinBorderPanel(TKelSkinBorderPanel* Value);
    // Fired after a bar moved the tree; Sender is that bar.
    vcl::TNotifyEvent OnScrollBarChange;

    // The tree's own bar updates, each followed by its bar.
    void UpdateSkinScrollBars();
    void UpdateVerticalScrollBar(bool DoRepaint) override;
    void UpdateHorizontalScrollBar(bool DoRepaint) override;

    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void Dispatch(vcl::TMessage& Message) override;

protected:
    void DoScroll(int DeltaX, int DeltaY) override;
    void AlignControls(vcl::TControl* AControl, rtl::TRect& Rect) override;
    void VScrollBarChange(vcl::TObject* Sender);
    void HScrollBarChange(vcl::TObject* Sender);
    // The tree moved to the bar's position, with the bar's updates from the scroll
    // notification held back.
    void BarChange(TKelSkinScrollBar* Bar, bool Vertical);

private:
    // The handler a bound bar's OnChange holds; recognisable, so it can be unbound.
    struct TBarLink {
        TKelSkinVirtualDrawTree* Tree;
        bool Vertical;
        void operator()(vcl::TObject* Sender) const;
    };
    void BindBar(TKelSkinScrollBar* Bar, bool Vertical);
    void UnbindBar(TKelSkinScrollBar* Bar);
    void SetBar(TKelSkinScrollBar*& Field, TKelSkinScrollBar* Value, bool Vertical);
    void UpdateBar(TKelSkinScrollBar* Bar, int Kind);
    void UpdateFrame(bool ViaMouse, bool InFocus);
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }

    bool FLockUpdate = false;
    TKelSkinScrollBar* FVScrollBar = nullptr;
    TKelSkinScrollBar* FHScrollBar = nullptr;
    TKelSkinBorderPanel* FKelSkinBorderPanel = nullptr;
};

} // namespace kelskin
