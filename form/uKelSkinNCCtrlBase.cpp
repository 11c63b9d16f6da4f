/*
 * Implements a caption control's position object, its in-use guard and the control itself.
 * TNCCtrlPos holds align and coordinates and reports changes through OnChanged. The control routes
 * OnChanged into PosChanged, which remembers the user's coordinates in FOldPos; Paint rewrites
 * them, shifted one pixel when maximised, under the position's lock. A 10 ms timer drives
 * CheckCursor, which reposts the add request until hooked, hit-tests the cursor against ClientRect
 * and fires MouseMove, MouseEnter and MouseLeave. TNCCtrlGuard counts uses in FUseCount beside a
 * shared alive flag, so FreeWhenUnused can defer the Free until the last guard lets go.
 */
#include "form/uKelSkinNCCtrlBase.h"

#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/HintWindow.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;

// ---- TNCCtrlPos ----------------------------------------------------------------------

TNCCtrlPos::TNCCtrlPos(vcl::TForm* AForm) : FForm(AForm) {}

int TNCCtrlPos::GetX() const
{
    // With caRight, XValue counts back from the form's right edge: a 400-wide form with XValue 60
    // gives X 340; without a form the result is -XValue.
    if (FAlign == caRight) return (FForm ? FForm->Width() : 0) - FXValue;
    return FXValue;
}

void TNCCtrlPos::Changed()
{
    // The lock drops notifications outright: a change made while locked is never reported later.
    if (!FLocked && OnChanged) OnChanged(this);
}

void TNCCtrlPos::Assign(vcl::TPersistent* Source)
{
    // Each setter fires Changed on its own, so one copy can report up to three changes;
    // UseDefault's setter reports none.
    if (auto* src = dynamic_cast<TNCCtrlPos*>(Source)) {
        SetAlign(src->Align());
        SetXValue(src->XValue());
        SetYValue(src->YValue());
        SetUseDefault(src->UseDefault());
        return;
    }
    vcl::TPersistent::Assign(Source);
}

void TNCCtrlPos::SetAlign(TNCCtrlAlign Value)
{
    if (Value == FAlign) return;
    FAlign = Value;
    Changed();
}

void TNCCtrlPos::SetXValue(int Value)
{
    if (Value == FXValue) return;
    FXValue = Value;
    Changed();
}

void TNCCtrlPos::SetYValue(int Value)
{
    if (Value == FYValue) return;
    FYValue = Value;
    Changed();
}

// ---- TNCCtrlGuard --------------------------------------------------------------------

TNCCtrlGuard::TNCCtrlGuard(TKelSkinNCCtrlBase* Ctrl) : FCtrl(Ctrl), FAlive(Ctrl->AliveFlag())
{
    ++FCtrl->FUseCount;
}

TNCCtrlGuard::~TNCCtrlGuard()
{
    // The guard keeps its own reference to the flag, so it can still read it after the control is
    // gone and then leaves the dead control's counter alone.
    if (!*FAlive) return;
    // Only the last guard frees, and only if FreeWhenUnused asked meanwhile: with two nested
    // guards, the outer release takes the count from 1 to 0 and frees.
    if (--FCtrl->FUseCount == 0 && FCtrl->FFreePending) FCtrl->Free();
}

// ---- TKelSkinNCCtrlBase --------------------------------------------------------------

TKelSkinNCCtrlBase::TKelSkinNCCtrlBase(vcl::TComponent* AOwner) : vcl::TComponent(AOwner)
{
    // Null when the owner is no form; PostAdd, Invalidate and the polling hit test then do
    // nothing.
    FForm = dynamic_cast<vcl::TForm*>(AOwner);
    FHintWindow = std::make_unique<vcl::THintWindow>(nullptr);
    FPos = std::make_unique<TNCCtrlPos>(FForm);
    FPos->OnChanged = [this](vcl::TObject* Sender) { PosChanged(Sender); };
    // The size setters do not call Changed, so these 25 x 25 defaults reach no handler.
    FPos->SetWidth(25);
    FPos->SetHeight(25);
    FTimer = std::make_unique<vcl::TTimer>(nullptr);
    FTimer->OnTimer = [this](vcl::TObject* Sender) { CheckCursor(Sender); };
    FTimer->SetInterval(10);
    FTimer->SetEnabled(true);
    // The add request is posted, so the form takes the control in only when the message is
    // processed, after construction has finished.
    if (!Designing()) PostAdd();
}

TKelSkinNCCtrlBase::~TKelSkinNCCtrlBase()
{
    *FAlive = false;
    // The skin form forgets this control; it never frees it a second time.
    if (FSkinForm) {
        FSkinForm->NCCtrlList()->Remove(static_cast<TKelSkinNCCtrlBase*>(this));
        FSkinForm->RemoveFreeNotification(this);
        FSkinForm = nullptr;
    }
    if (FHintWindow) FHintWindow->ReleaseHandle();
    FHintWindow.reset();
    FPos.reset();
    FTimer.reset();
}

void TKelSkinNCCtrlBase::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    vcl::TComponent::Notification(AComponent, Operation);
    // Only the removal of the watched skin form matters; the control then counts as unhooked and
    // the next tick posts KM_NCCONTROLADD again.
    if (Operation != vcl::opRemove || !FSkinForm || AComponent != static_cast<vcl::TComponent*>(FSkinForm)) return;
    FSkinForm = nullptr;
    FParentObject = nullptr;
    FHooked = false;
}

void TKelSkinNCCtrlBase::SetParentObject(vcl::TObject* Value)
{
    FParentObject = Value;
    // dynamic_cast gives null for a parent that is no skin form, and that null becomes the new
    // reference.
    SetComponentReference<TKelSkinForm>(this, FSkinForm, dynamic_cast<TKelSkinForm*>(Value));
}

void TKelSkinNCCtrlBase::PostAdd()
{
    if (!FForm || FForm->ComponentState().Contains(vcl::csDestroying)) return;
    PostMessage(FForm->Handle(), KM_NCCONTROLADD, reinterpret_cast<WPARAM>(this), 0);
}

void TKelSkinNCCtrlBase::Invalidate()
{
    if (!FForm || FForm->ComponentState().Contains(vcl::csDestroying)) return;
    // Perform runs the form's handler synchronously, so the control may be freed on return;
    // callers check a saved alive flag afterwards.
    FForm->Perform(KM_NCINVALIDATE, 0, 0);
}

void TKelSkinNCCtrlBase::RemoveSelf()
{
    // While a picture border's top side carries the control, its list is still the
    // form's it came from.
    vcl::TForm* form = FSourceForm ? FSourceForm : FForm;
    if (Destroying() || !form) return;
    const auto w = reinterpret_cast<WPARAM>(this);
    // Without a window handle, Perform delivers the request straight to the form's handler, so no
    // handle is created. Both paths are synchronous, so this control may already be freed when
    // they return.
    if (form->HandleAllocated())
        SendMessage(form->Handle(), KM_NCCONTROLREMOVE, w, 0);
    else
        form->Perform(KM_NCCONTROLREMOVE, w, 0);
}

void TKelSkinNCCtrlBase::FreeWhenUnused()
{
    // Inside a guarded handler only a mark is set; the last TNCCtrlGuard destructor performs the
    // Free.
    if (FUseCount > 0)
        FFreePending = true;
    else
        Free();
}

void TKelSkinNCCtrlBase::SetPos(TNCCtrlPos* Value)
{
    // Null or the control's own object is ignored; the copy fires OnChanged, which updates
    // FOldPos.
    if (Value && Value != FPos.get()) FPos->Assign(Value);
}

void TKelSkinNCCtrlBase::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    Invalidate();
}

rtl::TRect TKelSkinNCCtrlBase::ClientRect()
{
    // XValue 10, YValue 4, size 25 x 25 and offset (2, 0) give (12, 4, 37, 29); CheckCursor treats
    // Right and Bottom as exclusive.
    const int x = FPos->GetX(), y = FPos->GetY();
    return {x + FClientRectOffset.X, y + FClientRectOffset.Y, x + GetWidth() + FClientRectOffset.X,
            y + GetHeight() + FClientRectOffset.Y};
}

void TKelSkinNCCtrlBase::PosChanged(vcl::TObject*)
{
    // Only the coordinate that changed is taken; the other keeps its remembered value
    // (it may carry the maximised shift right now).
    if (FPos->XValue() != FShownPos.X) FOldPos.X = FPos->XValue();
    if (FPos->YValue() != FShownPos.Y) FOldPos.Y = FPos->YValue();
    FShownPos = {FPos->XValue(), FPos->YValue()};
}

void TKelSkinNCCtrlBase::CheckCursor(vcl::TObject*)
{
    if (Designing()) return;
    // Holds the control until this tick and every handler it fires have returned.
    TNCCtrlGuard guard(this);
    try {
        POINT c{};
        GetCursorPos(&c);
        // Registration is re-requested on each tick until the skin form sets Hooked.
        if (!FHooked) PostAdd();
        const HWND h = FForm && FForm->HandleAllocated() ? FForm->Handle() : nullptr;
        if (h && WindowFromPoint(c) == h) {
            // Cursor minus the form's Left and Top gives window-relative coordinates: a cursor at
            // (530, 210) over a form at (500, 200) gives (30, 10).
            rtl::TPoint P{c.X - FForm->Left(), c.Y - FForm->Top()};
            if (FForm->Parent()) P = FForm->Parent()->ScreenToClient(P);
            const rtl::TRect R = ClientRect();
            const bool inside = P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
            if (inside) {
                MouseMove();
                // MouseMove may free the control; the alive flag stops the tick before members are
                // touched.
                if (!guard.Alive()) return;
            }
            // Enter and leave fire only on a change of state, so a resting pointer raises no
            // repeated events.
            if (inside != FMouseEnter) {
                FMouseEnter = inside;
                if (inside)
                    MouseEnter();
                else
                    MouseLeave();
            }
        } else if (FMouseEnter) {
            FMouseEnter = false;
            MouseLeave();
        }
    } catch (...) {
        // A polling tick never reports; the next one tries again.
    }
}

void TKelSkinNCCtrlBase::MouseEnter()
{
    if (!FVisible) return;
    // The flag is copied first because the synchronous repaint can free the control.
    const auto alive = FAlive;
    Invalidate();
    if (!*alive || FHint.empty()) return;
    POINT c{};
    GetCursorPos(&c);
    vcl::TCanvas* canvas = FHintWindow->Canvas();
    const int w = canvas->TextWidth(FHint), h = canvas->TextHeight(FHint);
    // The hint box sits 16 pixels right of and below the cursor, with 8 and 2 pixels of padding: a
    // 40 x 13 text at cursor (100, 50) gives (116, 66, 164, 81).
    FHintWindow->ActivateHint({c.X + 16, c.Y + 16, c.X + 16 + w + 8, c.Y + 16 + h + 2}, FHint);
}

void TKelSkinNCCtrlBase::MouseLeave()
{
    if (!FVisible) return;
    const auto alive = FAlive;
    Invalidate();
    if (*alive) FHintWindow->ReleaseHandle();
}

void TKelSkinNCCtrlBase::LMouseDown()
{
    const auto alive = FAlive;
    Invalidate();
    if (*alive && OnLMouseDown) OnLMouseDown(this);
}

void TKelSkinNCCtrlBase::LMouseUp()
{
    const auto alive = FAlive;
    Invalidate();
    if (*alive && OnLMouseUp) OnLMouseUp(this);
}

void TKelSkinNCCtrlBase::Paint(gr32::TBitmap32&)
{
    if (Destroying() || !FForm) return;
    // Locked so PosChanged never takes the shifted values for the user's own, which would make the
    // shift grow by a pixel on each paint.
    FPos->Lock();
    const bool maximized = FForm->WindowState() == vcl::wsMaximized;
    // A maximised form draws one pixel up and left: FOldPos (100, 5) shows as (99, 4).
    FPos->SetXValue(maximized ? FOldPos.X - 1 : FOldPos.X);
    FPos->SetYValue(maximized ? FOldPos.Y - 1 : FOldPos.Y);
    FShownPos = {FPos->XValue(), FPos->YValue()};
    FPos->UnLock();
}

} // namespace kelskin
