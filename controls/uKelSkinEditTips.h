// The edit's tips: a one-line tip to the right of the edit (or at a given point), in
// white on red, with no close button; it never hides by time and hides while the
// edit's form is inactive. Every skinned edit owns one (its Tips).
#pragma once

#include "controls/uKelSkinTips.h"

namespace kelskin {

class TKelSkinCustomEditTips : public TKelSkinCustomTips {
public:
    // AOwner is the edit.
    explicit TKelSkinCustomEditTips(vcl::TComponent* AOwner);

    // Frees every tip window, the last first.
    void Hide();
    // A tip 5 pixels right of the edit, centred on its middle height.
    win::HWND Show(const rtl::String& Tips);
    // A tip whose top-left is LeftTop in the client coordinates of the edit's parent,
    // 10 pixels wider and higher than the one-line text.
    win::HWND Show(const rtl::TPoint& LeftTop, const rtl::String& Tips);
    using TKelSkinCustomTips::Show;

private:
    vcl::TComponent* FOwner;
};

class TKelSkinEditTips : public TKelSkinCustomEditTips {
public:
    using TKelSkinCustomEditTips::TKelSkinCustomEditTips;
};

} // namespace kelskin
