// TTimer: a component that fires OnTimer every Interval milliseconds while Enabled.
// TImage: a non-windowed control that shows a picture.
//
// TTimer
// The timer has its own hidden window (AllocateHWnd) and a window-system timer on it,
// so its ticks come from the message loop on the window system's clock (virtual on the
// headless desktop). The window timer runs while Enabled and Interval > 0, whether or
// not OnTimer is assigned yet; a tick without OnTimer does nothing. Setting Enabled to
// its current value does nothing; changing Interval while enabled restarts the period
// from now. An exception from OnTimer goes to the application's HandleException.
#pragma once

#include "platform/gr32/GR32.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/UtilWindow.h"

#include <memory>

namespace vcl {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    HWND Handle() const { return FWindowHandle; }
    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    void WndProc(TMessage& Message);
    HWND FWindowHandle = nullptr;
    unsigned FInterval = 1000;
    bool FEnabled = true;
};

// TImage
//
// Decisions:
// - The picture is drawn at its own size from the top-left corner; Stretch fills the
//   control with it, Center puts the (stretched or not) picture in the middle.
// - Pictures always blend with their own alpha, so a PNG with transparent parts lets
//   the parent show through whatever Transparent says. Transparent also keys out the
//   colour of the bottom-left pixel of a picture without alpha (a plain bitmap), the
//   toolkit's rule for transparent bitmaps.
// - The control never claims csOpaque: its parent always paints below it, which costs
//   a little and never leaves stale pixels under a picture with holes.
// - AutoSize makes the control the picture's size whenever the picture changes or the
//   bounds are set; an empty picture leaves the size alone.
// - The picture's 32-bit pixels are converted once per change, not per paint.
// - A picture stored with a form comes from the program's resource table:
//   Picture()->LoadFromResourceName(name, type) reads it by its content's format.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    // Where the picture lands in the client area.
    rtl::TRect DestRect() const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void Paint() override;

private:
    void PictureChanged(TObject* Sender);
    // The picture's pixels as drawn (Transparent applied); built on first use.
    const gr32::TBitmap32& Pixels();

    std::unique_ptr<TPicture> FPicture;
    gr32::TBitmap32 FPixels;
    bool FPixelsValid = false;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FTransparent = false;
};

} // namespace vcl
