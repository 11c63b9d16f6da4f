// TKelZumAlign: docks the form it is dropped on to the edges of its monitor's work
// area. While the user drags the form it cannot leave the work area along the chosen
// Anchors; once it rests against an edge it slides out of view, leaving a 2-pixel
// strip, whenever the pointer is not over it, and comes back as soon as the pointer
// touches the strip. It takes over the form's WindowProc (WM_MOVING, WM_SHOWWINDOW)
// and polls the pointer with a 30 ms timer.
//
// Decisions:
// - Every position is measured from the work area's own edges (WA.Left, WA.Top,
//   WA.Right, WA.Bottom), so a task bar at the top or left, or a second monitor,
//   moves the clamping and the docking with it. Where the work area starts at (0, 0)
//   this is the plain 0 .. width / height of the work area.
// - The timer moves the form only while it is visible and in the normal window
//   state: a docked form that is then maximised or minimised is left alone.
// - The edges touched (FCurAnchors) are recorded at every clamped move and at every
//   show; the top edge counts only when neither side edge is touched, so a form
//   released in a corner does not slide up.
// - akRight changes only R.Right, and the move loop of this window system takes the
//   new Left and Top with the old size, so the akRight clamp has no visible effect;
//   it is kept as the rectangle rule, and the recorded akRight still docks.
// - The owner's process id is not kept: nothing reads it.
// - Whether the form slides (an anchored edge touched) is told to the window system
//   (SetWindowDocked) at a show and at the end of a move, not during it (a display may
//   make the window anew for it), so a window manager lets the slid-out form go.
#pragma once

#include "core/uKelSkinIntf.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace kelskin {

class TKelZumAlign : public vcl::TComponent {
public:
    // Active, Anchors [akTop]; subclasses the owner form (when the owner is a form).
    explicit TKelZumAlign(vcl::TComponent* AOwner);
    // Frees the timer and gives the form its window procedure back.
    ~TKelZumAlign() override;

    TKelAboutInfo About() const { return FAboutInfo; }
    void SetAbout(TKelAboutInfo Value) { FAboutInfo = Value; }
    bool Active() const { return FActive; }
    // Stores and switches the timer on or off.
    void SetActive(bool Value);
    vcl::TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(vcl::TAnchors Value) { FAnchors = Value; }
    // The edges the form touched at the end of the last move or show.
    vcl::TAnchors CurAnchors() const { return FCurAnchors; }
    vcl::TTimer* Timer() const { return Ftimer; }

    // The replacement window procedure of the form.
    void WndProc(vcl::TMessage& Message);
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    void WMMoving(vcl::TMessage& Message);
    // Keeps R inside the work area along Anchors and records the touched edges.
    void ClampMovingRect(rtl::TRect& R);
    // The form's handle when the point lies over the form, else the window there.
    win::HWND FindCurHWMD(const rtl::TPoint& Pos);
    void fOnTimer(vcl::TObject* Sender);

private:
    rtl::TRect WorkArea();
    // Tells the window system whether the form is docked (slides) now.
    void TellDocked();
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }

    bool FActive = true;
    vcl::TWndMethod FOldWndMethod;
    vcl::TForm* FForm = nullptr;
    vcl::TTimer* Ftimer = nullptr;
    vcl::TAnchors FCurAnchors;
    bool FMoving = false; // between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE
    TKelAboutInfo FAboutInfo = aiKelSkinComponent;
    vcl::TAnchors FAnchors = {vcl::akTop};
};

} // namespace kelskin
