// The rich-text editor scrolled through skinned scroll bars (see uKelRichViewEdit.h).
#include "controls/uKelRichViewEdit.h"

#include "controls/uKelSkinScrollInfo.h"

namespace kelskin {

using namespace win;

TKelRichViewEdit::TKelRichViewEdit(vcl::TComponent* AOwner) : richview::TRichViewEdit(AOwner)
{
    SetBorderStyle(vcl::bsNone);
    SetWidth(300);
    SetHeight(249);
}

TKelRichViewEdit::~TKelRichViewEdit()
{
    // Each unbind runs before its field is cleared. UnbindBar skips a bar that both fields still
    // hold, so when one bar is bound both ways the first call returns early, and the second, with
    // FVScrollBar already nil, clears its handler and free notification once.
    UnbindBar(FVScrollBar);
    FVScrollBar = nullptr;
    UnbindBar(FHScrollBar);
    FHScrollBar = nullptr;
}

// ---- Binding -------------------------------------------------------------------------

void TKelRichViewEdit::TBarLink::operator()(vcl::TObject*) const
{
    // Sender is ignored and the editor's field is read, so a bar that Notification has already
    // cleared reaches a handler that returns at once.
    if (Vertical) Editor->VScrollBarChange(Editor->FVScrollBar);
    else Editor->HScrollBarChange(Editor->FHScrollBar);
}

void TKelRichViewEdit::UnbindBar(TKelSkinScrollBar* Bar)
{
    if (!Bar || (Bar == FVScrollBar && Bar == FHScrollBar)) return; // still bound the other way
    // target<TBarLink>() is null for any other kind of handler, so a handler set by other code, or
    // another editor's link, is left in place.
    if (const TBarLink* link = Bar->OnChange.target<TBarLink>(); link && link->Editor == this) Bar->OnChange = nullptr;
    Bar->RemoveFreeNotification(this);
}

void TKelRichViewEdit::SetBar(TKelSkinScrollBar*& Field, TKelSkinScrollBar* Value, bool Vertical)
{
    if (Field == Value) return;
    // The old bar is released while Field still names it, since UnbindBar compares against the
    // current fields.
    UnbindBar(Field);
    Field = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    // In the designer the bar keeps its own range and handler, so moving it scrolls nothing; the
    // free notification above is still asked so a deleted bar is forgotten. At run time the empty
    // range with AutoHide keeps the bar hidden until scroll information is copied in.
    if (Designing()) return;
    Value->SetMin(0);
    Value->SetMax(0);
    Value->SetPosition(0);
    Value->SetAutoHide(true);
    Value->SetSmallChange(20);
    Value->OnChange = TBarLink{this, Vertical};
}

void TKelRichViewEdit::SetVScrollBar(TKelSkinScrollBar* Value) { SetBar(FVScrollBar, Value, true); }
void TKelRichViewEdit::SetHScrollBar(TKelSkinScrollBar* Value) { SetBar(FHScrollBar, Value, false); }

void TKelRichViewEdit::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    richview::TRichViewEdit::Notification(AComponent, Operation);
    // Only a removal matters; the fields are cleared without unbinding since the bar is going
    // away, and both are checked so a bar bound both ways leaves both.
    if (Operation != vcl::opRemove) return;
    if (AComponent == FVScrollBar) FVScrollBar = nullptr;
    if (AComponent == FHScrollBar) FHScrollBar = nullptr;
}

// ---- Editor to bars ------------------------------------------------------------------

void TKelRichViewEdit::UpdateBar(TKelSkinScrollBar* Bar, int Kind)
{
    CopyScrollInfoToBar(Bar, this, Kind);
}

void TKelRichViewEdit::UpdateSkinScrollBars()
{
    // A bar moving the editor holds FLockUpdate: HScrollBarChange calls SetHScrollPos, whose
    // override ends here and returns, so the moving bar is not written to.
    if (FLockUpdate || Designing()) return;
    UpdateBar(FVScrollBar, SB_VERT);
    UpdateBar(FHScrollBar, SB_HORZ);
}

void TKelRichViewEdit::DoChange(bool ClearRedo)
{
    richview::TRichViewEdit::DoChange(ClearRedo);
    UpdateSkinScrollBars();
}

void TKelRichViewEdit::ScrollTo(int Value, bool Redraw)
{
    richview::TRichViewEdit::ScrollTo(Value, Redraw);
    UpdateSkinScrollBars();
}

void TKelRichViewEdit::SetHScrollPos(int Value)
{
    richview::TRichViewEdit::SetHScrollPos(Value);
    UpdateSkinScrollBars();
}

// ---- Bars to editor ------------------------------------------------------------------

void TKelRichViewEdit::VScrollBarChange(vcl::TObject*)
{
    if (!FVScrollBar) return;
    // The lock is dropped again if SetVScrollPos raises, so a failed scroll does not block every
    // later bar update.
    FLockUpdate = true;
    try {
        SetVScrollPos(FVScrollBar->Position());
    } catch (...) {
        FLockUpdate = false;
        throw;
    }
    FLockUpdate = false;
}

void TKelRichViewEdit::HScrollBarChange(vcl::TObject*)
{
    if (!FHScrollBar) return;
    FLockUpdate = true;
    try {
        SetHScrollPos(FHScrollBar->Position());
    } catch (...) {
        FLockUpdate = false;
        throw;
    }
    FLockUpdate = false;
}

// ---- Messages ------------------------------------------------------------------------

void TKelRichViewEdit::Dispatch(vcl::TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE: Message.Result = 0; break; // the whole window is client area
    case WM_NCPAINT: Message.Result = 0; break;    // nothing outside the client area
    case vcl::CM_ENABLEDCHANGED:
        richview::TRichViewEdit::Dispatch(Message);
        UpdateSkinScrollBars();
        break;
    default: richview::TRichViewEdit::Dispatch(Message); break;
    }
}

} // namespace kelskin
