// Edge docking (see uKelZumAlign.h).
#include "form/uKelZumAlign.h"

#include "platform/win/WinSystem.h"

namespace kelskin {

using namespace win;
using vcl::akLeft;
using vcl::akRight;
using vcl::akTop;

TKelZumAlign::TKelZumAlign(vcl::TComponent* AOwner) : vcl::TComponent(AOwner)
{
    FActive = true;
    // Owned by this component, so the owner may free it first; Notification then clears the
    // pointer.
    Ftimer = new vcl::TTimer(this);
    Ftimer->SetEnabled(true);
    Ftimer->SetInterval(30);
    Ftimer->OnTimer = [this](vcl::TObject* Sender) { fOnTimer(Sender); };
    FForm = dynamic_cast<vcl::TForm*>(AOwner);
    if (FForm) {
        FOldWndMethod = FForm->WindowProc;
        // Every message to the form reaches WndProc first; all but handled WM_MOVING go on to the
        // saved procedure.
        FForm->WindowProc = vcl::TWndMethod(this, &TKelZumAlign::WndProc);
    }
    // By default only the top edge docks.
    FAnchors = {akTop};
}

TKelZumAlign::~TKelZumAlign()
{
    if (Ftimer) Ftimer->Free(); // normally gone already with the owned components
    if (FForm) FForm->WindowProc = FOldWndMethod;
}

void TKelZumAlign::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    vcl::TComponent::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove && AComponent == Ftimer) Ftimer = nullptr;
}

void TKelZumAlign::SetActive(bool Value)
{
    FActive = Value;
    if (Ftimer) Ftimer->SetEnabled(Value);
}

rtl::TRect TKelZumAlign::WorkArea()
{
    vcl::TMonitor* m = FForm->Monitor();
    // Without a monitor the work area is an empty rectangle.
    return m ? m->WorkareaRect() : rtl::TRect{};
}

void TKelZumAlign::WndProc(vcl::TMessage& Message)
{
    // The docking logic runs only when active, on a normal, non-designed form; all other messages
    // pass straight through.
    if (FActive && FForm->WindowState() == vcl::wsNormal && !Designing()) {
        if (Message.Msg == WM_SHOWWINDOW) {
            rtl::TRect r{FForm->Left(), FForm->Top(), FForm->Left() + FForm->Width(), FForm->Top() + FForm->Height()};
            // On show, a synthetic WM_MOVING with the current bounds clamps the form and works out
            // its touched edges once.
            FForm->Perform(WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        } else if (Message.Msg == WM_MOVING) {
            WMMoving(Message);
            // WM_MOVING is answered here and not passed on, so the system uses the clamped
            // rectangle.
            return;
        } else if (Message.Msg == WM_ENTERSIZEMOVE) {
            FMoving = true;
        } else if (Message.Msg == WM_EXITSIZEMOVE) {
            FMoving = false;
            // The docked state is reported only when the drag ends; during it ClampMovingRect
            // holds back.
            TellDocked();
        }
    }
    FOldWndMethod(Message);
}

void TKelZumAlign::WMMoving(vcl::TMessage& Message)
{
    if (auto* r = reinterpret_cast<rtl::TRect*>(Message.LParam)) ClampMovingRect(*r);
    Message.Result = TRUE;
}

void TKelZumAlign::ClampMovingRect(rtl::TRect& R)
{
    const rtl::TRect wa = WorkArea();
    const int w = FForm->Width(), h = FForm->Height();
    // With a work area from 0 to 1920 and a form 300 wide, a left of -40 becomes 0 and a left of
    // 1700 becomes 1620.
    if (FAnchors.Contains(akLeft)) R.Left = std::min(std::max(R.Left, wa.Left), wa.Right - w);
    if (FAnchors.Contains(akTop)) {
        R.Top = std::min(std::max(R.Top, wa.Top), wa.Bottom - h);
        // The bottom follows the clamped top, so the height stays h.
        R.Bottom = R.Top + h;
    }
    if (FAnchors.Contains(akRight)) R.Right = std::min(std::max(R.Right, wa.Left + w), wa.Right);

    FCurAnchors = {};
    if (R.Left == wa.Left) FCurAnchors.Include(akLeft);
    if (R.Right == wa.Right) FCurAnchors.Include(akRight);
    // The top counts as touched only when neither side is.
    if (R.Top == wa.Top && R.Left != wa.Left && R.Right != wa.Right) FCurAnchors.Include(akTop);
    else if (R.Left == wa.Left) FCurAnchors.Include(akLeft);
    else if (R.Right == wa.Right) FCurAnchors.Include(akRight);
    else if (FForm->Left() + w > wa.Right) FCurAnchors.Include(akRight);
    // The timer runs only while some edge is touched.
    if (Ftimer) Ftimer->SetEnabled(!FCurAnchors.Empty());
    if (!FMoving) TellDocked();
}

void TKelZumAlign::TellDocked()
{
    if (FForm->HandleAllocated()) SetWindowDocked(FForm->Handle(), !(FCurAnchors * FAnchors).Empty());
}

HWND TKelZumAlign::FindCurHWMD(const rtl::TPoint& Pos)
{
    HWND h = WindowFromPoint(Pos);
    if (!h) return nullptr;
    POINT cursor;
    GetCursorPos(&cursor);
    const rtl::TPoint p = FForm->ScreenToClient(cursor);
    if (rtl::PtInRect(FForm->ClientRect(), p)) return FForm->Handle();
    return h;
}

void TKelZumAlign::fOnTimer(vcl::TObject*)
{
    if (Designing() || !FForm) return;
    // A maximised, minimised or hidden form stays where it is.
    if (FForm->WindowState() != vcl::wsNormal || !FForm->Visible() || !FForm->HandleAllocated()) return;
    // Only edges that are both touched and allowed take effect.
    const vcl::TAnchors edges = FCurAnchors * FAnchors;
    if (edges.Empty()) return;
    POINT cursor;
    GetCursorPos(&cursor);
    const rtl::TRect wa = WorkArea();
    const bool over = FindCurHWMD(cursor) == FForm->Handle();
    const int w = FForm->Width(), h = FForm->Height();
    // With the cursor over the form it slides fully in; otherwise 2 pixels stay visible: a form
    // 300 wide with work area left 0 moves to left -298.
    if (edges.Contains(akLeft)) FForm->SetLeft(over ? wa.Left : wa.Left + 2 - w);
    if (edges.Contains(akTop)) FForm->SetTop(over ? wa.Top : wa.Top + 2 - h);
    // With work area right 1920 and width 300, the left is 1620 when shown and 1918 when hidden.
    if (edges.Contains(akRight)) FForm->SetLeft(over ? wa.Right - w : wa.Right - 2);
}

} // namespace kelskin
