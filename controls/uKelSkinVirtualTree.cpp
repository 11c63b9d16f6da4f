// The tree list scrolled through skinned scroll bars (see uKelSkinVirtualTree.h).
#include "controls/uKelSkinVirtualTree.h"

#include "controls/uKelSkinScrollInfo.h"

namespace kelskin {

using namespace win;

TKelSkinVirtualDrawTree::TKelSkinVirtualDrawTree(vcl::TComponent* AOwner) : vtree::TVirtualDrawTree(AOwner)
{
    // The tree has no border of its own; a bound border panel shows the frame through UpdateFrame.
    SetBorderStyle(vcl::bsNone);
}

TKelSkinVirtualDrawTree::~TKelSkinVirtualDrawTree()
{
    // When both fields hold the same bar, the first UnbindBar sees it used twice and returns.
    // Clearing FVScrollBar lets the second call unbind it.
    UnbindBar(FVScrollBar);
    FVScrollBar = nullptr;
    UnbindBar(FHScrollBar);
    FHScrollBar = nullptr;
    FKelSkinBorderPanel = nullptr;
}

// ---- Binding -------------------------------------------------------------------------

void TKelSkinVirtualDrawTree::TBarLink::operator()(vcl::TObject*) const
{
    // The link is a named type so that UnbindBar can recognise, through target<TBarLink>(), a
    // handler that belongs to this tree.
    if (Vertical) Tree->VScrollBarChange(Tree->FVScrollBar);
    else Tree->HScrollBarChange(Tree->FHScrollBar);
}

void TKelSkinVirtualDrawTree::BindBar(TKelSkinScrollBar* Bar, bool Vertical)
{
    // The free notification is set even at design time so a deleted bar clears its field; the
    // bar's settings are left alone there.
    Bar->FreeNotification(this);
    if (Designing()) return;
    // The bar starts empty with a 20 px small change; UpdateBar later copies the tree's real range
    // into it.
    Bar->SetMin(0);
    Bar->SetMax(0);
    Bar->SetPosition(0);
    Bar->SetAutoHide(true);
    Bar->SetSmallChange(20);
    Bar->SetBindingWinControl(this);
    Bar->OnChange = TBarLink{this, Vertical};
}

void TKelSkinVirtualDrawTree::UnbindBar(TKelSkinScrollBar* Bar)
{
    if (!Bar) return;
    // The other field may still hold the same bar.
    const bool stillUsed = (Bar == FVScrollBar) + (Bar == FHScrollBar) > 1;
    if (stillUsed) return;
    // OnChange is cleared only when it is this tree's own link, so a handler set elsewhere
    // survives.
    if (const TBarLink* link = Bar->OnChange.target<TBarLink>(); link && link->Tree == this) Bar->OnChange = nullptr;
    if (Bar->BindingWinControl() == this) Bar->SetBindingWinControl(nullptr);
    Bar->RemoveFreeNotification(this);
}

void TKelSkinVirtualDrawTree::SetBar(TKelSkinScrollBar*& Field, TKelSkinScrollBar* Value, bool Vertical)
{
    if (Field == Value) return;
    TKelSkinScrollBar* old = Field;
    // UnbindBar runs while Field still holds the old bar, so a bar also held by the other field
    // counts twice and stays bound.
    UnbindBar(old);
    Field = Value;
    if (Value) BindBar(Value, Vertical);
}

void TKelSkinVirtualDrawTree::SetVScrollBar(TKelSkinScrollBar* Value) { SetBar(FVScrollBar, Value, true); }
void TKelSkinVirtualDrawTree::SetHScrollBar(TKelSkinScrollBar* Value) { SetBar(FHScrollBar, Value, false); }

void TKelSkinVirtualDrawTree::SetKelSkinBorderPanel(TKelSkinBorderPanel* Value)
{
    vcl::SetComponentReference(this, FKelSkinBorderPanel, Value);
    if (Value) Value->SetCMMouse(false);
}

void TKelSkinVirtualDrawTree::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    vtree::TVirtualDrawTree::Notification(AComponent, Operation);
    if (Operation != vcl::opRemove) return;
    if (AComponent == FVScrollBar) FVScrollBar = nullptr;
    if (AComponent == FHScrollBar) FHScrollBar = nullptr;
    if (AComponent == FKelSkinBorderPanel) FKelSkinBorderPanel = nullptr;
}

// ---- Tree to bars --------------------------------------------------------------------

void TKelSkinVirtualDrawTree::UpdateBar(TKelSkinScrollBar* Bar, int Kind)
{
    if (Designing()) return;
    // CopyScrollInfoToBar copies the tree's scroll information of this Kind into the bar.
    CopyScrollInfoToBar(Bar, this, Kind);
}

void TKelSkinVirtualDrawTree::UpdateVerticalScrollBar(bool DoRepaint)
{
    // The base update runs first, so the scroll information is current before it is copied.
    vtree::TVirtualDrawTree::UpdateVerticalScrollBar(DoRepaint);
    UpdateBar(FVScrollBar, SB_VERT);
}

void TKelSkinVirtualDrawTree::UpdateHorizontalScrollBar(bool DoRepaint)
{
    vtree::TVirtualDrawTree::UpdateHorizontalScrollBar(DoRepaint);
    UpdateBar(FHScrollBar, SB_HORZ);
}

void TKelSkinVirtualDrawTree::UpdateSkinScrollBars()
{
    UpdateVerticalScrollBar(false);
    UpdateHorizontalScrollBar(false);
}

void TKelSkinVirtualDrawTree::DoScroll(int DeltaX, int DeltaY)
{
    vtree::TVirtualDrawTree::DoScroll(DeltaX, DeltaY);
    // While BarChange moves the tree, FLockUpdate stops the tree from writing back into the bar
    // that is driving it.
    if (!FLockUpdate) UpdateSkinScrollBars();
}

void TKelSkinVirtualDrawTree::AlignControls(vcl::TControl* AControl, rtl::TRect& Rect)
{
    UpdateSkinScrollBars();
    vtree::TVirtualDrawTree::AlignControls(AControl, Rect);
}

// ---- Bars to tree --------------------------------------------------------------------

void TKelSkinVirtualDrawTree::VScrollBarChange(vcl::TObject*) { BarChange(FVScrollBar, true); }
void TKelSkinVirtualDrawTree::HScrollBarChange(vcl::TObject*) { BarChange(FHScrollBar, false); }

void TKelSkinVirtualDrawTree::BarChange(TKelSkinScrollBar* Bar, bool Vertical)
{
    if (!Bar) return;
    BeginUpdate();
    FLockUpdate = true;
    try {
        // The offset is the negated position: a bar at 120 sets OffsetY to -120.
        if (Vertical) SetOffsetY(-Bar->Position());
        else SetOffsetX(-Bar->Position());
        if (OnScrollBarChange) OnScrollBarChange(Bar);
    } catch (...) {
        // On an exception the lock and the update count are restored before the exception goes on.
        FLockUpdate = false;
        EndUpdate();
        throw;
    }
    FLockUpdate = false;
    EndUpdate();
}

// ---- Messages ------------------------------------------------------------------------

void TKelSkinVirtualDrawTree::UpdateFrame(bool ViaMouse, bool InFocus)
{
    if (FKelSkinBorderPanel) FKelSkinBorderPanel->UpdateFrame(ViaMouse, InFocus);
}

void TKelSkinVirtualDrawTree::Dispatch(vcl::TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE: {
        // No border and no system bars: the header alone lies outside the client area.
        if (Header()->Options().Contains(vtree::hoVisible)) {
            // A non-zero WParam means the rectangle is rgrc[0] of NCCALCSIZE_PARAMS; otherwise
            // LParam points to a plain RECT.
            RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                     : reinterpret_cast<RECT*>(Message.LParam);
            // Example: with Top 0, Bottom 10 and a 17 px header, Top becomes 10, never passing
            // Bottom.
            r->Top = std::min(r->Top + Header()->Height(), r->Bottom);
        }
        // The base handler is not called, so no border or system scroll bar space is taken.
        Message.Result = 0;
        break;
    }
    case vcl::CM_ENTER:
        vtree::TVirtualDrawTree::Dispatch(Message);
        UpdateFrame(false, true);
        break;
    case vcl::CM_EXIT:
        vtree::TVirtualDrawTree::Dispatch(Message);
        UpdateFrame(false, false);
        break;
    case vcl::CM_MOUSEENTER:
        vtree::TVirtualDrawTree::Dispatch(Message);
        UpdateFrame(true, true);
        break;
    case vcl::CM_MOUSELEAVE:
        vtree::TVirtualDrawTree::Dispatch(Message);
        UpdateFrame(true, false);
        break;
    case vcl::CM_ENABLEDCHANGED:
        vtree::TVirtualDrawTree::Dispatch(Message);
        // Enabling or disabling the tree brings its skinned bars up to date with its scroll state.
        UpdateSkinScrollBars();
        break;
    default: vtree::TVirtualDrawTree::Dispatch(Message); break;
    }
}

} // namespace kelskin
