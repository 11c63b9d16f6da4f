/*
 * Implements the caption image, a control whose size is that of the named picture from the
 * resource manager. It draws that picture and starts a form drag when pressed. Paint runs the base
 * shift first, then draws at the position.
 */
#include "form/uKelSkinNCImage.h"

#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/win/Windows.h"

namespace kelskin {

TKelSkinNCImage::TKelSkinNCImage(vcl::TComponent* AOwner) : TKelSkinNCCtrlBase(AOwner)
{
    FPos->SetXValue(2);
    FPos->SetYValue(2);
}

TKelSkinImageRef TKelSkinNCImage::Image()
{
    // An empty identifier skips the lookup, so width and height are 0 and the hover rectangle is
    // empty.
    return FPicture.empty() ? nullptr : KelSkinResManager()->GetImageByName(FPicture);
}

int TKelSkinNCImage::GetWidth()
{
    const TKelSkinImageRef img = Image();
    return img ? img->Width() : 0;
}

int TKelSkinNCImage::GetHeight()
{
    const TKelSkinImageRef img = Image();
    return img ? img->Height() : 0;
}

void TKelSkinNCImage::SetPicture(const TKelResID& Value)
{
    if (Value == FPicture) return;
    FPicture = Value;
    Invalidate();
}

void TKelSkinNCImage::LMouseDown()
{
    const auto alive = AliveFlag();
    // The drag's move loop may end with the control freed, so the saved flag guards the base call.
    if (FCaptureMouse) DragNCCtrlForm(this);
    if (*alive) TKelSkinNCCtrlBase::LMouseDown();
}

void TKelSkinNCImage::Paint(gr32::TBitmap32& Canvas)
{
    TKelSkinNCCtrlBase::Paint(Canvas);
    int x = FPos->GetX();
    const int y = FPos->YValue();
    // Only a skin form saved a frame width; the window of an image border is none.
    if (FForm && FForm->HandleAllocated() && win::IsZoomed(FForm->Handle()))
        if (auto* skin = dynamic_cast<TKelSkinForm*>(FParentObject)) x -= skin->RealFrameWidth();
    if (const TKelSkinImageRef img = Image()) Canvas.Draw(x, y, *img);
}

} // namespace kelskin
