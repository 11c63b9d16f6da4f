/*
 * Implements a windowed control that paints from a 32-bit back buffer. WM_WINDOWPOSCHANGED and
 * every paint call ResizeBuffer to keep the buffer sized to the control. Invalidate marks the
 * buffer stale, and PaintBufferTo rebuilds it through the virtual PaintBuffer only while
 * FBufferValid is false, then blits it. Dispatch routes the paint, erase and position messages to
 * their handlers and turns the mouse enter and leave notifications into virtual calls.
 */
#include "platform/vcl/GR32Image.h"

#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace vcl {

using namespace win;

TCustomPaintBox32::TCustomPaintBox32(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle.Include(csCaptureMouse);
    ControlStyle.Include(csOpaque);
    // The buffer starts at 1 x 1, so it is never empty; ResizeBuffer keeps the same minimum.
    FBuffer.SetSize(1, 1);
}

TCustomPaintBox32::~TCustomPaintBox32()
{
    BeforeDestruction();
}

void TCustomPaintBox32::SetBufferOversize(int Value)
{
    // A negative value clamps to 0, which makes ResizeBuffer demand an exact fit.
    FBufferOversize = std::max(Value, 0);
}

void TCustomPaintBox32::Invalidate()
{
    FBufferValid = false;
    TCustomControl::Invalidate();
}

void TCustomPaintBox32::ResizeBuffer()
{
    // A control of width or height 0 still gets a buffer one pixel wide or high.
    const int w = std::max(Width(), 1), h = std::max(Height(), 1);
    // With oversize 0 only an exact match fits; otherwise any size from w x h up to (w+oversize) x
    // (h+oversize) is kept. For example, with oversize 16 and a 100 x 50 control, a 110 x 60
    // buffer fits, but a 120 x 50 buffer does not and is reset to 116 x 66.
    const bool fits = FBufferOversize == 0
                          ? FBuffer.Width() == w && FBuffer.Height() == h
                          : FBuffer.Width() >= w && FBuffer.Height() >= h &&
                                FBuffer.Width() <= w + FBufferOversize && FBuffer.Height() <= h + FBufferOversize;
    if (fits) return;
    const int oldW = FBuffer.Width(), oldH = FBuffer.Height();
    // The new buffer takes the whole oversize margin in both directions, so later growth within
    // the margin does not reallocate.
    FBuffer.SetSize(w + FBufferOversize, h + FBufferOversize);
    // The old size is captured before SetSize so the hook can compare; the base hook invalidates,
    // which forces a full rebuild.
    DoBufferResized(oldW, oldH);
}

void TCustomPaintBox32::DoBufferResized(int, int)
{
    // The resized buffer's pixels are not trusted, so the next paint rebuilds all of them.
    Invalidate();
}

void TCustomPaintBox32::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    case CM_MOUSEENTER:
        TCustomControl::Dispatch(Message);
        // The base handles the message first; the virtual runs only when LParam is 0.
        if (Message.LParam == 0) MouseEnter();
        break;
    case CM_MOUSELEAVE:
        TCustomControl::Dispatch(Message);
        if (Message.LParam == 0) MouseLeave();
        break;
    default: TCustomControl::Dispatch(Message); break;
    }
}

void TCustomPaintBox32::PaintBufferTo(HDC DC)
{
    ResizeBuffer();
    if (!FBufferValid) {
        try {
            // Any exception is caught here, so it never escapes the paint. The buffer stays marked
            // invalid so the next paint retries, and whatever the buffer holds is still copied
            // below.
            PaintBuffer();
        } catch (...) {
            FBufferValid = false;
            HandleWindowProcException(this);
        }
    }
    const HDC src = CreateBitmap32DC(&FBuffer);
    // The whole buffer is copied at (0, 0), including any oversize margin, and the source DC is
    // deleted right after.
    BitBlt(DC, 0, 0, FBuffer.Width(), FBuffer.Height(), src, 0, 0, SRCCOPY);
    DeleteDC(src);
}

void TCustomPaintBox32::WMPaint(TMessage& Message)
{
    // The buffer, then the non-windowed children (a label, an image on a panel) over it,
    // as on any windowed control.
    auto paint = [this](HDC dc) {
        // Without a parent nothing is drawn, but BeginPaint and EndPaint still run on the window.
        if (!Parent()) return;
        PaintBufferTo(dc);
        PaintControls(dc, nullptr);
    };
    // A DC in WParam means the caller supplies the target, so BeginPaint is not used.
    if (Message.WParam) {
        paint(reinterpret_cast<HDC>(Message.WParam));
        return;
    }
    if (!HandleAllocated()) return;
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(Handle(), &ps);
    try {
        paint(dc);
    } catch (...) {
        // EndPaint pairs with BeginPaint on both paths, so it runs before the exception is
        // rethrown.
        EndPaint(Handle(), &ps);
        throw;
    }
    EndPaint(Handle(), &ps);
}

void TCustomPaintBox32::WMEraseBkgnd(TMessage& Message)
{
    // A nonzero result reports the background as erased; the buffer blit covers it.
    Message.Result = 1;
}

void TCustomPaintBox32::WMWindowPosChanged(TMessage& Message)
{
    // Resizing is skipped once destruction has started.
    if (!ComponentState().Contains(csDestroying)) ResizeBuffer();
    TCustomControl::Dispatch(Message);
}

} // namespace vcl
