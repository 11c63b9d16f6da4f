/*
 * Shows one tip at a time for the owning edit. The constructor sets the tip's look once. Show with
 * a text places the tip beside the edit, using the edit's bounds in its parent, and passes that
 * point on. Show with a point clears any tip already shown, then gives the base Show a rectangle
 * sized from the text.
 */
#include "controls/uKelSkinEditTips.h"

namespace kelskin {

TKelSkinCustomEditTips::TKelSkinCustomEditTips(vcl::TComponent* AOwner) : TKelSkinCustomTips(AOwner), FOwner(AOwner)
{
    SetPauseTime(0);
    SetTipsColor(0x4A3BD9);
    TipsFont()->SetColor(0xEFEFEF);
    SetFrameColor(0x4A3BD9);
    SetCloseButtonVisible(false);
    SetHideOfParentDeactivate(true);
}

void TKelSkinCustomEditTips::Hide() { ClearTips(); }

win::HWND TKelSkinCustomEditTips::Show(const rtl::String& Tips)
{
    auto* edit = dynamic_cast<vcl::TControl*>(FOwner);
    // An owner that is not a control has no bounds to place by, so nothing is shown and the result
    // is nil.
    if (!edit) return nullptr;
    const int x = edit->Left() + edit->Width() + 5;
    const int y = (edit->Height() - GetTipsHeight(Tips)) / 2 + edit->Top() - 5;
    return Show(rtl::Point(x, y), Tips);
}

win::HWND TKelSkinCustomEditTips::Show(const rtl::TPoint& LeftTop, const rtl::String& Tips)
{
    Hide();
    rtl::TRect r = rtl::Rect(LeftTop.X, LeftTop.Y, LeftTop.X + GetTipsWidth(Tips) + 10,
                             LeftTop.Y + GetTipsHeight(Tips));
    return TKelSkinCustomTips::Show(u"", Tips, dynamic_cast<vcl::TWinControl*>(FOwner), &r, hdCustom);
}

} // namespace kelskin
