// Caption controls: small windowless components drawn in the caption of a form that
// carries a TKelSkinForm. A control registers itself by posting KM_NCCONTROLADD to its
// form (and posts again from its 10 ms polling timer until the skin form has taken it,
// Hooked), follows the cursor by polling (WindowFromPoint equal to the form, then its
// hover rectangle; on the first tick inside MouseMove runs before MouseEnter), shows
// its hint, and repaints through KM_NCINVALIDATE. Positions are window coordinates of
// the form; a right-aligned position counts XValue back from the form's right edge.
//
// Decisions:
// - The owner must be a form; a control owned by anything else has no form: it never
//   registers, never paints itself into anything and its polling does nothing.
// - A destroyed control unlinks itself from its skin form's list (the form is watched
//   by a free notification, so a skin form that dies first is never touched). The skin
//   form frees a control only through KM_NCCONTROLREMOVE and never twice.
// - While the form's routing or the polling tick runs a control's handlers, the
//   control is held in use (TNCCtrlGuard). A removal asked for meanwhile (RemoveSelf
//   from its own OnClick, say) takes it out of the list at once and frees it when the
//   last guard lets go, after the handler and the routing that called it have returned.
//   Code that frees a control directly frees it at once; the guards notice and never
//   touch it again.
// - Assigning Pos copies the values (Align, XValue, YValue, UseDefault); the control
//   keeps its own position object.
// - The maximised shift is written under the position's lock. A change the user makes
//   while maximised is remembered for the coordinate that changed only; the other keeps
//   its remembered value, so the one-pixel shift never accumulates.
// - When the skin form goes away before the control, the control is no longer Hooked
//   and asks again, so a skin form put on the form later takes it in.
// - The skin form runs the polling step of every control before it routes a press or
//   a release, so a press that comes before the next tick still goes where the
//   pointer is.
#pragma once

#include "core/uKelSkinIntf.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Forms.h"

#include <memory>

namespace vcl {
class TTimer;
class THintWindow;
} // namespace vcl

namespace kelskin {

class TKelSkinForm;

enum TNCCtrlAlign { caLeft, caRight };

class TNCCtrlPos : public vcl::TPersistent {
public:
    explicit TNCCtrlPos(vcl::TForm* AForm);

    int GetX() const;
    int GetY() const { return FYValue; }
    // OnChanged(this) unless locked.
    virtual void Changed();
    void Lock() { FLocked = true; }
    void UnLock() { FLocked = false; }
    // Align, XValue, YValue and UseDefault from another position.
    void Assign(vcl::TPersistent* Source) override;

    // Align, XValue and YValue call Changed only when the value differs.
    TNCCtrlAlign Align() const { return FAlign; }
    void SetAlign(TNCCtrlAlign Value);
    int XValue() const { return FXValue; }
    void SetXValue(int Value);
    int YValue() const { return FYValue; }
    void SetYValue(int Value);
    bool UseDefault() const { return FUseDefault; }
    void SetUseDefault(bool Value) { FUseDefault = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    vcl::TForm* Form() const { return FForm; }
    vcl::TNotifyEvent OnChanged;

private:
    int FWidth = 0;
    int FYValue = 0;
    int FHeight = 0;
    int FXValue = 0;
    TNCCtrlAlign FAlign = caLeft;
    vcl::TForm* FForm = nullptr;
    bool FUseDefault = false;
    bool FLocked = false;
};

class TKelSkinNCCtrlBase : public vcl::TComponent {
public:
    explicit TKelSkinNCCtrlBase(vcl::TComponent* AOwner);
    ~TKelSkinNCCtrlBase() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

    // Repaints the form's non-client area (KM_NCINVALIDATE, synchronously).
    void Invalidate();
    // Asks the form (the source form while a border carries the control) to drop and
    // free this control (KM_NCCONTROLREMOVE); do not use the control afterwards.
    void RemoveSelf();

    // ---- Virtual operations ------------------------------------------------------------
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove() {}
    virtual int GetWidth() { return FPos->Width(); }
    virtual int GetHeight() { return FPos->Height(); }
    virtual void LMouseDown();
    virtual void LMouseUp();
    // The base applies the maximised shift; drawing overrides call it first.
    virtual void Paint(gr32::TBitmap32& Canvas);

    // ---- Properties ------------------------------------------------------------------
    TKelAboutInfo About() const { return FAboutInfo; }
    void SetAbout(TKelAboutInfo Value) { FAboutInfo = Value; }
    TNCCtrlPos* Pos() const { return FPos.get(); }
    void SetPos(TNCCtrlPos* Value);
    const rtl::String& Hint() const { return FHint; }
    void SetHint(const rtl::String& Value) { FHint = Value; }
    bool Visible() const { return FVisible; }
    // Repaints when the value changes.
    virtual void SetVisible(bool Value);
    bool CursorEnter() const { return FMouseEnter; }
    // Runs the polling step now, so that a press routed right after the pointer
    // arrived finds the control hot without waiting for the next tick.
    void TakeCursor() { CheckCursor(nullptr); }
    // The hover rectangle: the position and size, moved by ClientRectOffset.
    rtl::TRect ClientRect();
    rtl::TPoint ClientRectOffset() const { return FClientRectOffset; }
    void SetClientRectOffset(rtl::TPoint Value) { FClientRectOffset = Value; }
    bool Hooked() const { return FHooked; }
    void SetHooked(bool Value) { FHooked = Value; }
    vcl::TObject* ParentObject() const { return FParentObject; }
    // Watches a skin form given here, so that the control can leave its list.
    void SetParentObject(vcl::TObject* Value);
    int Data() const { return FData; }
    void SetData(int Value) { FData = Value; }
    vcl::TForm* Form() const { return FForm; }
    vcl::TForm* SourceForm() const { return FSourceForm; }
    // The window the control lives on, and the form it came from while another window
    // (the top side of an opaque picture border) carries it.
    void SetForm(vcl::TForm* Value) { FForm = Value; }
    void SetSourceForm(vcl::TForm* Value) { FSourceForm = Value; }
    vcl::THintWindow* HintWindow() const { return FHintWindow.get(); }

    vcl::TNotifyEvent OnLMouseDown;
    vcl::TNotifyEvent OnLMouseUp;

    // ---- Use while handlers run (see the decisions above) -----------------------------
    bool InUse() const { return FUseCount > 0; }
    // Frees the control once no guard holds it any more (at once when none does).
    void FreeWhenUnused();
    // Cleared by the destructor.
    std::shared_ptr<bool> AliveFlag() const { return FAlive; }

protected:
    friend class TNCCtrlGuard;
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }
    bool Destroying() const { return ComponentState().Contains(vcl::csDestroying); }
    // The polling tick.
    void CheckCursor(vcl::TObject* Sender);
    void PosChanged(vcl::TObject* Sender);
    // Posts KM_NCCONTROLADD to the form's window (creating it when needed).
    void PostAdd();

    std::unique_ptr<vcl::THintWindow> FHintWindow;
    std::unique_ptr<vcl::TTimer> FTimer;
    bool FMouseEnter = false;
    std::unique_ptr<TNCCtrlPos> FPos;
    rtl::String FHint;
    TKelAboutInfo FAboutInfo = aiKelSkinComponent;
    rtl::TPoint FClientRectOffset{0, 0};
    bool FVisible = true;
    bool FHooked = false;
    vcl::TObject* FParentObject = nullptr;
    int FData = 0;
    rtl::TPoint FOldPos{0, 0};
    vcl::TForm* FForm = nullptr;
    vcl::TForm* FSourceForm = nullptr;

private:
    // The skin form that lists this control (watched), nil when none.
    TKelSkinForm* FSkinForm = nullptr;
    // The position as last written (by the user or the shift), to tell which
    // coordinate a change touched.
    rtl::TPoint FShownPos{0, 0};
    int FUseCount = 0;
    bool FFreePending = false;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Holds a caption control in use while its handlers run; frees it on release when a
// removal was asked for meanwhile. Never touches a control that died meanwhile.
class TNCCtrlGuard {
public:
    explicit TNCCtrlGuard(TKelSkinNCCtrlBase* Ctrl);
    ~TNCCtrlGuard();
    TNCCtrlGuard(const TNCCtrlGuard&) = delete;
    TNCCtrlGuard& operator=(const TNCCtrlGuard&) = delete;
    bool Alive() const { return *FAlive; }

private:
    TKelSkinNCCtrlBase* FCtrl;
    std::shared_ptr<bool> FAlive;
};

} // namespace kelskin
