// THintWindow: the small top-level window that shows a hint.
//
// Decisions:
// - A popup window (WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST) owned by
//   the application's window, shown without taking the activation.
// - ActivateHint(Rect, Text) places the window at Rect (screen coordinates, border
//   included), sets its caption and shows it; a second call moves and repaints it.
//   ReleaseHandle hides it by destroying its window; the component stays usable.
// - CalcHintRect(MaxWidth, Text) gives Rect(0, 0, w, h) for the text laid out with
//   word breaks within MaxWidth in Screen's hint font, plus 2 pixels of margin on each
//   side and the border (1 pixel each side).
// - Paint fills with clInfoBk and draws the caption in clInfoText, word-broken and
//   without prefix processing, inside the margin.
#pragma once

#include "platform/vcl/Controls.h"

namespace vcl {

class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* AOwner);

    virtual void ActivateHint(const rtl::TRect& Rect, const String& AHint);
    virtual rtl::TRect CalcHintRect(int MaxWidth, const String& AHint);
    void ReleaseHandle();
    // Whether the window is on screen.
    bool Active() const { return FActive; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;

private:
    bool FActive = false;
};

} // namespace vcl
