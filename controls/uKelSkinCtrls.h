// TKelSkinCustomControl: the base of every skinned windowed control.
//
// A skinned control paints into its 32-bit buffer (the paint box's Buffer) in layers:
// the OnBackgroundChanging hook (which may take the background over), then what lies
// behind the control (its parent's background, through the parent-background routine)
// or a fill with Color, then the OnBackgroundChanged hook, then PaintControl. Every
// live control is listed in the control registry at run time, so that a skinned form
// repaints all of them after a skin change; and a skinned control gives its finished
// buffer to its own children as their background (it registers itself with the
// parent-background routine as a provider for skinned parents).
//
// Decisions:
// - The buffer is kept (BufferValid) only while the control lies inside its parent's
//   outer size; a control that sticks out rebuilds at every paint, so it always shows
//   the current parent background.
// - Nothing of the pipeline raises out of WM_PAINT (the paint box hands exceptions to
//   the toolkit's handler and shows what the buffer holds).
// - The delayed redraw after a resize uses the window timer KEL_TIMER_CONTROL_REFRESH
//   (10 ms after the last WM_SIZE); FStopDrawBody is True meanwhile, for descendants
//   that keep a cached picture.
#pragma once

#include "core/uKelSkinIntf.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/GR32Image.h"

#include <functional>

namespace kelskin {

// procedure(Sender; Background; var Handled) of object
using TKelBackgroundEvent = std::function<void(vcl::TObject* Sender, gr32::TBitmap32* Background, bool& Handled)>;
// procedure(Sendre; ACanvas) of object
using TKelCustomDrawEvent = std::function<void(vcl::TObject* Sendre, gr32::TBitmap32* ACanvas)>;

// The extent of Text as DT_CALCRECT gives it (line breaks counted, no word break) in
// Buffer's font, measured on Buffer's device context.
rtl::TSize BufferTextExtent(gr32::TBitmap32& Buffer, const rtl::String& Text);

class TKelSkinCustomControl : public vcl::TCustomPaintBox32 {
public:
    explicit TKelSkinCustomControl(vcl::TComponent* AOwner);
    ~TKelSkinCustomControl() override;

    TKelAboutInfo About = aiKelSkinComponent;

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }
    // The fill colour when not transparent (the toolkit's own Color is left alone).
    vcl::TColor Color() const { return FColor; }
    void SetColor(vcl::TColor Value);
    bool AutoInvalidate() const { return FAutoInvalidate; }
    void SetAutoInvalidate(bool Value) { FAutoInvalidate = Value; }
    bool EraseBackground() const { return FEraseBackground; }
    void SetEraseBackground(bool Value) { FEraseBackground = Value; }
    bool DelayRefresh() const { return FDelayRefresh; }
    void SetDelayRefresh(bool Value) { FDelayRefresh = Value; }

    TKelBackgroundEvent OnBackgroundChanging;
    TKelCustomDrawEvent OnBackgroundChanged;

    gr32::TBitmap32* BackgroundPicture() { return GetBackgroundPicture(); }

    // Sends WM_NCPAINT when the control has a non-client frame.
    void InvalidateNC();
    // Posts KM_REFRESH to every windowed child (not with All, not in the designer).
    void RefreshSubControl(bool All);

    void Dispatch(vcl::TMessage& Message) override;

protected:
    virtual gr32::TBitmap32* GetBackgroundPicture() { return &Buffer(); }
    virtual void PaintControl(gr32::TBitmap32& Buffer) { (void)Buffer; }
    virtual gr32::TBitmap32* GetCachedPicture() { return nullptr; }
    virtual void DoBackgroundChanging(gr32::TBitmap32& Background, bool& Handled);
    virtual void DoBackgroundChanged(gr32::TBitmap32& Background);

    void PaintBuffer() override;
    void AdjustClientRect(rtl::TRect& Rect) override;

    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }

    bool FStopDrawBody = false;

private:
    bool FTransparent = true;
    vcl::TColor FColor = 0xFFFFFF;
    bool FAutoInvalidate = false;
    bool FEraseBackground = false;
    bool FDelayRefresh = false;
    bool FRegistered = false;
};


} // namespace kelskin
