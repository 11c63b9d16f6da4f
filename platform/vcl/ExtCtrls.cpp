// TTimer and TImage; see ExtCtrls.h.
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>

namespace vcl {

using namespace win;

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    FWindowHandle = AllocateHWnd(TWndMethod(this, &TTimer::WndProc));
    UpdateTimer();
}

TTimer::~TTimer()
{
    BeforeDestruction();
    FEnabled = false;
    if (FWindowHandle) {
        KillTimer(FWindowHandle, 1);
        DeallocateHWnd(FWindowHandle);
    }
}

void TTimer::UpdateTimer()
{
    if (!FWindowHandle || !IsWindow(FWindowHandle)) return;
    KillTimer(FWindowHandle, 1);
    if (FEnabled && FInterval > 0 && !SetTimer(FWindowHandle, 1, FInterval, nullptr))
        throw EOutOfResources(u"Not enough timers available");
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned Value)
{
    if (Value == FInterval) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::Timer()
{
    if (FEnabled && OnTimer) OnTimer(this);
}

void TTimer::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_TIMER) {
        // The window procedure reports exceptions to the application.
        Timer();
        return;
    }
    DefaultWindowMessage(FWindowHandle, Message);
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    ControlStyle.Include(csReplicatable);
    FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
    SetBounds(Left(), Top(), 105, 105);
}

TImage::~TImage()
{
    FPicture->OnChange = nullptr;
}

void TImage::SetAutoSize(bool Value)
{
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    if (FAutoSize) SetBounds(Left(), Top(), Width(), Height());
}

void TImage::SetStretch(bool Value)
{
    if (Value == FStretch) return;
    FStretch = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value)
{
    if (Value == FCenter) return;
    FCenter = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    if (Value == FTransparent) return;
    FTransparent = Value;
    if (TGraphic* g = FPicture->Graphic()) g->SetTransparent(Value); // comes back through PictureChanged
    FPixelsValid = false;
    Invalidate();
}

void TImage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0) {
        AWidth = FPicture->Width();
        AHeight = FPicture->Height();
    }
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TImage::PictureChanged(TObject*)
{
    TGraphic* g = FPicture->Graphic();
    if (g && g->Transparent() != FTransparent) g->SetTransparent(FTransparent); // fires again; harmless
    FPixelsValid = false;
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Invalidate();
}

rtl::TRect TImage::DestRect() const
{
    int w = FPicture->Width(), h = FPicture->Height();
    if (FStretch) {
        w = Width();
        h = Height();
    }
    rtl::TRect r = rtl::Rect(0, 0, w, h);
    if (FCenter) rtl::OffsetRect(r, (Width() - w) / 2, (Height() - h) / 2);
    return r;
}

const gr32::TBitmap32& TImage::Pixels()
{
    if (FPixelsValid) return FPixels;
    TGraphic* g = FPicture->Graphic();
    FPixels.SetSize(0, 0);
    if (g && !g->Empty()) {
        g->AssignToBitmap32(FPixels);
        const int n = FPixels.Width() * FPixels.Height();
        gr32::TColor32* p = FPixels.Bits();
        const bool opaque = std::all_of(p, p + n, [](gr32::TColor32 c) { return (c >> 24) == 0xFF; });
        if (FTransparent && opaque && n > 0) {
            const gr32::TColor32 key = FPixels.Pixel(0, FPixels.Height() - 1);
            for (int i = 0; i < n; ++i)
                if (p[i] == key) p[i] = 0;
        }
    }
    FPixelsValid = true;
    return FPixels;
}

void TImage::Paint()
{
    const gr32::TBitmap32& pixels = Pixels();
    if (pixels.Width() <= 0 || pixels.Height() <= 0) return;
    Canvas()->StretchDrawBitmap32(DestRect(), pixels);
}

} // namespace vcl
