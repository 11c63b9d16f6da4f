// Caption label: one line of text drawn in the form's caption, optionally over a soft
// glow, that drags the form when pressed. The text is measured at every paint (Width,
// Height); the hover rectangle stays the position's own size and does not follow it.
//
// Decisions:
// - The drag goes to the form whose caption the user sees: the source form when an
//   image border's window carries the control, else the control's form, as the system
//   buttons do. OnLMouseDown fires after the drag has ended.
// - The caption starts as the owner form's caption at construction ("NCLabel" when the
//   owner is no form); a form built in code may get its caption later, so programs set
//   Caption themselves.
// - MaxWidth (0: the full caption) cuts the drawing rectangle, not the control: Width
//   stays the caption's full width, so the hover rectangle and the neighbours' places
//   do not change when the caption is shortened. The cut caption ends as
//   EllipsisPosition says, in the glow, the plain text and the rendered text alike.
#pragma once

#include "form/uKelSkinNCCtrlBase.h"

namespace kelskin {

// The form drag shared by the caption label and image: ReleaseCapture, then the
// system move loop (SC_MOVE + HTCAPTION) on the form the user sees.
void DragNCCtrlForm(TKelSkinNCCtrlBase* Ctrl);

class TKelSkinNCLabel : public TKelSkinNCCtrlBase {
public:
    explicit TKelSkinNCLabel(vcl::TComponent* AOwner);
    ~TKelSkinNCLabel() override;

    void LMouseDown() override;
    void Paint(gr32::TBitmap32& Canvas) override;
    // Repaints the caption.
    virtual void Changed();

    TKelLightClass* Light() const { return FLight.get(); }
    void SetLight(TKelLightClass* Value);
    const rtl::String& Caption() const { return FCaption; }
    // Repaints every time, also for an equal text.
    void SetCaption(const rtl::String& Value);
    vcl::TFont* Font() const { return FFont.get(); }
    void SetFont(vcl::TFont* Value);
    bool CaptureMouse() const { return FCaptureMouse; }
    void SetCaptureMouse(bool Value) { FCaptureMouse = Value; }
    TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
    // A new value repaints the caption.
    void SetEllipsisPosition(TEllipsisPosition Value);
    int MaxWidth() const { return FMaxWidth; }
    // Store only: shows at the next repaint.
    void SetMaxWidth(int Value) { FMaxWidth = Value; }
    bool RenderText() const { return FRenderText; }
    void SetRenderText(bool Value) { FRenderText = Value; }
    // The text's extent at the last paint (0 before the first).
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    void FontChanged(vcl::TObject* Sender);

    std::unique_ptr<vcl::TFont> FFont;
    rtl::String FCaption;
    bool FCaptureMouse = true;
    std::unique_ptr<TKelLightClass> FLight;
    int FWidth = 0;
    int FHeight = 0;
    bool FRenderText = false;
    TEllipsisPosition FEllipsisPosition = epNone;
    int FMaxWidth = 0;
};

} // namespace kelskin
