// TCustomPaintBox32: a windowed control that paints through a 32-bit back buffer.
//
// The control draws into Buffer (a TBitmap32 of exactly its size, at least 1 x 1) and
// WM_PAINT copies the buffer opaquely onto the window; the buffer is rebuilt by the
// virtual PaintBuffer only while BufferValid is False. Invalidate clears BufferValid,
// so every invalidation rebuilds the whole buffer at the next paint, and a paint with
// a valid buffer only copies it.
//
// Decisions:
// - The buffer follows the control's size in WM_WINDOWPOSCHANGED, before the default
//   handling sends WM_SIZE and WM_MOVE, so size handlers already see the new buffer.
//   A size set while the control has no window is taken up at the next paint.
// - WM_PAINT with a DC in wParam (a parent painting its children into a picture)
//   copies the buffer into that DC the same way.
// - A control without a parent paints nothing (its window is still validated).
// - An exception out of PaintBuffer never leaves WM_PAINT: it goes to the toolkit's
//   exception handler, the buffer stays invalid, and what the buffer holds is shown.
// - WM_ERASEBKGND answers 1: the buffer covers the whole client area.
// - Graphic controls on it (labels) are painted over the copied buffer, both ways,
//   as every windowed control of the toolkit paints its graphic children.
#pragma once

#include "platform/gr32/GR32.h"
#include "platform/vcl/Controls.h"

namespace vcl {

class TCustomPaintBox32 : public TCustomControl {
public:
    explicit TCustomPaintBox32(TComponent* AOwner);
    ~TCustomPaintBox32() override;

    gr32::TBitmap32& Buffer() { return FBuffer; }
    bool BufferValid() const { return FBufferValid; }
    void SetBufferValid(bool Value) { FBufferValid = Value; }
    // Extra pixels the buffer may keep beyond the control's size; 0 keeps it exact.
    int BufferOversize() const { return FBufferOversize; }
    void SetBufferOversize(int Value);

    // Clears BufferValid, then invalidates the window.
    void Invalidate() override;
    // Gives the buffer the control's size (at least 1 x 1); on a change calls
    // DoBufferResized and forces a full repaint.
    void ResizeBuffer();

    void Dispatch(TMessage& Message) override;

protected:
    // Fills the buffer; the base paints nothing.
    virtual void PaintBuffer() {}
    virtual void DoBufferResized(int OldWidth, int OldHeight);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // Copies the buffer into DC at (0, 0), rebuilding it first when not valid.
    void PaintBufferTo(win::HDC DC);

    void WMPaint(TMessage& Message);
    void WMEraseBkgnd(TMessage& Message);
    void WMWindowPosChanged(TMessage& Message);

private:
    gr32::TBitmap32 FBuffer;
    bool FBufferValid = false;
    int FBufferOversize = 0;
};

} // namespace vcl
