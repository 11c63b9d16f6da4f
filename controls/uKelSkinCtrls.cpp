/*
 * Builds each skinned windowed control's picture in its 32-bit buffer: PaintBuffer runs the
 * background-changing hook, a parent background or Color fill, the background-changed hook and
 * then PaintControl, inside BeginUpdate/EndUpdate. Run-time controls stay in the helper's Items
 * list from construction to destruction, and a skinned parent lends its buffer as background to
 * its children through the provider registered here. Dispatch adds the refresh, erase, move and
 * delayed-resize handling the buffers need.
 */
#include "controls/uKelSkinCtrls.h"

#include "core/uKelComm.h"
#include "core/uKelParentBackground.h"
#include "form/uKelSkinHelper.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;
using vcl::TMessage;

namespace {

// A skinned control gives its children its finished buffer as their background.
bool SkinnedControlBackground(vcl::TWinControl* Parent, TKelParentBackground& Background)
{
    auto* control = dynamic_cast<TKelSkinCustomControl*>(Parent);
    if (!control) return false;
    Background.Picture = control->BackgroundPicture();
    Background.Offset = rtl::TPoint{0, 0};
    return true;
}

} // namespace

rtl::TSize BufferTextExtent(gr32::TBitmap32& Buffer, const rtl::String& Text)
{
    const HDC dc = Buffer.Canvas()->Handle();
    // The buffer's font is selected into its device context for the measure and the previous
    // object is put back after, leaving the context as it was.
    const HGDIOBJ old = SelectObject(dc, Buffer.Font()->Handle());
    const rtl::TSize extent{GetTextWidth(dc, Text), GetTextHeight(dc, Text)};
    SelectObject(dc, old);
    return extent;
}

TKelSkinCustomControl::TKelSkinCustomControl(vcl::TComponent* AOwner) : vcl::TCustomPaintBox32(AOwner)
{
    SetBufferOversize(0);
    RegisterBackgroundProvider(&SkinnedControlBackground);
    // Controls are listed only at run time; FRegistered makes the destructor remove exactly what
    // was added.
    if (!Designing()) {
        KelWinControlHelper()->Items().Add(static_cast<vcl::TWinControl*>(this));
        FRegistered = true;
    }
}

TKelSkinCustomControl::~TKelSkinCustomControl()
{
    if (FRegistered) KelWinControlHelper()->Items().Remove(static_cast<vcl::TWinControl*>(this));
    BeforeDestruction();
}

void TKelSkinCustomControl::SetColor(vcl::TColor Value)
{
    FColor = Value;
    Invalidate();
}

void TKelSkinCustomControl::InvalidateNC()
{
    // Client and outer sizes differ only when a non-client frame exists; the paint message is sent
    // at once through Perform, not posted.
    if (ClientWidth() != Width() || ClientHeight() != Height()) Perform(WM_NCPAINT, 0, 0);
}

void TKelSkinCustomControl::RefreshSubControl(bool All)
{
    if (Designing() || All) return;
    // Only windowed children receive the posted KM_REFRESH; other child controls are skipped.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* child = dynamic_cast<vcl::TWinControl*>(Controls(i))) PostMessage(child->Handle(), KM_REFRESH, 0, 0);
}

void TKelSkinCustomControl::DoBackgroundChanging(gr32::TBitmap32& Background, bool& Handled)
{
    if (OnBackgroundChanging) OnBackgroundChanging(this, &Background, Handled);
}

void TKelSkinCustomControl::DoBackgroundChanged(gr32::TBitmap32& Background)
{
    if (OnBackgroundChanged) OnBackgroundChanged(this, &Background);
}

void TKelSkinCustomControl::PaintBuffer()
{
    gr32::TBitmap32& buffer = Buffer();
    buffer.BeginUpdate();
    try {
        bool handled = false;
        DoBackgroundChanging(buffer, handled);
        if (!handled) {
            // Transparent copies what lies behind the control, its rectangle given in parent
            // coordinates; otherwise Color fills the buffer with the alpha byte forced opaque.
            if (FTransparent)
                PaintParentBackground(this, buffer, rtl::TRect{Left(), Top(), Left() + Width(), Top() + Height()});
            else
                buffer.FillRectS(0, 0, Width(), Height(), gr32::Color32(FColor) | 0xFF000000u);
        }
        DoBackgroundChanged(buffer);
        PaintControl(buffer);
    } catch (...) {
        buffer.EndUpdate();
        throw;
    }
    buffer.EndUpdate();
    vcl::TWinControl* parent = Parent();
    // Only the right and bottom edges are compared with the parent's size: a parent 200 wide with
    // Left 150 and Width 60 gives 210 > 200, so the buffer is rebuilt at every paint.
    SetBufferValid(parent && Left() + Width() <= parent->Width() && Top() + Height() <= parent->Height());
}

void TKelSkinCustomControl::AdjustClientRect(rtl::TRect& Rect)
{
    vcl::TCustomPaintBox32::AdjustClientRect(Rect);
    if (!Designing()) Invalidate();
}

void TKelSkinCustomControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case KM_REFRESH:
        if (!Designing()) {
            Invalidate();
            InvalidateNC();
        }
        break;
    case vcl::CM_ENABLEDCHANGED:
    case vcl::CM_TEXTCHANGED:
        vcl::TCustomPaintBox32::Dispatch(Message);
        Invalidate();
        break;
    case WM_ERASEBKGND:
        // The buffer is copied into the given DC only when EraseBackground is on and LParam is 1;
        // Result 1 is returned in every case, so the default erase never runs.
        if (FEraseBackground && Message.WParam != 0 && Message.LParam == 1) {
            const HDC src = CreateBitmap32DC(&Buffer());
            BitBlt(reinterpret_cast<HDC>(Message.WParam), 0, 0, Buffer().Width(), Buffer().Height(), src, 0, 0,
                   SRCCOPY);
            DeleteDC(src);
        }
        Message.Result = 1;
        break;
    case WM_MOVE:
        vcl::TCustomPaintBox32::Dispatch(Message);
        // A move changes the parent background behind the control, so with AutoInvalidate the
        // control and its windowed children redraw.
        if (FAutoInvalidate) {
            Invalidate();
            RefreshSubControl(false);
        }
        break;
    case WM_SIZE:
        // Every WM_SIZE restarts the 10 ms timer, so only the last of a run of resizes leads to
        // the redraw in WM_TIMER.
        if (FDelayRefresh && HandleAllocated()) {
            FStopDrawBody = true;
            KillTimer(Handle(), KEL_TIMER_CONTROL_REFRESH);
            SetTimer(Handle(), KEL_TIMER_CONTROL_REFRESH, 10, nullptr);
        }
        vcl::TCustomPaintBox32::Dispatch(Message);
        break;
    case WM_TIMER:
        if (Message.WParam == KEL_TIMER_CONTROL_REFRESH) {
            KillTimer(Handle(), KEL_TIMER_CONTROL_REFRESH);
            FStopDrawBody = false;
            Invalidate();
        } else {
            vcl::TCustomPaintBox32::Dispatch(Message);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        if (Designing()) {
            vcl::TCustomControl::Dispatch(Message);
        } else {
            vcl::TCustomPaintBox32::Dispatch(Message);
        }
        break;
    default: vcl::TCustomPaintBox32::Dispatch(Message); break;
    }
}

} // namespace kelskin
