// Caption image: a picture from the picture store drawn in the form's caption, whose
// hover rectangle is exactly the picture's size, and which drags the form when pressed
// (as the caption label does).
//
// Decisions:
// - A maximised form's image also loses the frame width its skin form saved, but only
//   when a skin form lists the image (the window of an image border is none).
// - A right-aligned image is drawn at the position's X (counted from the right edge),
//   so that the picture and its hover rectangle agree.
// - A Picture that names nothing gives a 0 x 0 hover rectangle and draws nothing.
#pragma once

#include "core/uKelSkinResManager.h"
#include "form/uKelSkinNCCtrlBase.h"

namespace kelskin {

class TKelSkinNCImage : public TKelSkinNCCtrlBase {
public:
    explicit TKelSkinNCImage(vcl::TComponent* AOwner);

    int GetWidth() override;
    int GetHeight() override;
    void LMouseDown() override;
    void Paint(gr32::TBitmap32& Canvas) override;

    const TKelResID& Picture() const { return FPicture; }
    // Repaints when the identifier differs.
    void SetPicture(const TKelResID& Value);
    bool CaptureMouse() const { return FCaptureMouse; }
    void SetCaptureMouse(bool Value) { FCaptureMouse = Value; }

private:
    TKelSkinImageRef Image();

    bool FCaptureMouse = true;
    TKelResID FPicture;
};

} // namespace kelskin
