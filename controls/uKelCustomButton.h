// TKelSkinCustomButton: the base of every skinned push button, and TKelBtnItemOffset,
// the small X/Y offset the buttons, the page control's tabs and the toolbar share.
//
// A button is drawn from picture strips: the state strip (Pictures), an optional second
// strip over it (Layers) and, once a drop-down menu is attached, the 4-frame arrow strip
// "KelSkinDropdownMenu" in the 17 pixels at its right edge. It behaves as a push button:
// Space and Enter, the default and cancel roles, a modal result written to its form,
// radio-like groups (GroupIndex, Down), a drop-down menu, and an auto-repeat event
// (OnCycleDownClick) while it is held. The drawn state is chosen hot, then disabled,
// then pressed, then normal (see DrawState); descendants paint with it.
//
// Decisions:
// - The descendants' painting works in the control's buffer itself rather than in a
//   copy of it that is copied back afterwards: the buffer holds the background when
//   PaintControl starts and the result is the same pixels, without a second picture of
//   the button's size on every repaint.
// - The press that opens the drop-down menu ends there: the menu's loop eats the
//   release, so after Popup returns both repeat timers stop and the button is no
//   longer held (FMouseDown, Down and the pressed arrow cleared), and a button freed by
//   a command of its menu is not touched again.
// - The repeat timers keep running across a plain mouse leave (the release ends them),
//   but stop whenever the button loses the mouse capture (a modal dialog opened from
//   OnCycleDownClick, WM_CANCELMODE), is disabled or dies: no release would come then.
// - An arrow needs a button at least 5 pixels high (its band is Height - 4 rows).
// - The first OnCycleDownClick comes 330 ms after the press: the 300 ms delay, then
//   the 30 ms timer's first tick.
// - DropdownMenu is held weakly: a freed menu leaves the button without one (the
//   arrow area keeps its place).
// - Pictures, Layers, LayerMode, LayersOffset, CaptionVisible, CaptionOffset,
//   ImageOffset and DropdownMenu are protected here; each descendant makes public the
//   ones it uses.
#pragma once

#include "controls/uKelSkinCtrls.h"
#include "core/uKelSkinIntf.h"
#include "core/uSimpleTimer.h"
#include "platform/vcl/Menus.h"

#include <memory>

namespace kelskin {

// An X/Y offset whose setters repaint the control that owns it.
class TKelBtnItemOffset : public vcl::TPersistent {
public:
    explicit TKelBtnItemOffset(vcl::TWinControl* Owner) : FOwner(Owner) {}

    int X() const { return FX; }
    void SetX(int Value);
    int Y() const { return FY; }
    void SetY(int Value);
    // From another offset: X and Y (through the setters); else the conversion error.
    void Assign(vcl::TPersistent* Source) override;

private:
    vcl::TWinControl* FOwner;
    int FX = 0;
    int FY = 0;
};

// The state a button is drawn in.
enum TKelButtonDrawState { kbsNormal, kbsHot, kbsPressed, kbsDisabled };

class TKelSkinCustomButton : public TKelSkinCustomControl {
public:
    explicit TKelSkinCustomButton(vcl::TComponent* AOwner);
    ~TKelSkinCustomButton() override;

    bool IgnoreMouse() const { return FIgnoreMouse; }
    void SetIgnoreMouse(bool Value) { FIgnoreMouse = Value; }
    bool CycleDownClick() const { return FCycleDownClick; }
    void SetCycleDownClick(bool Value) { FCycleDownClick = Value; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; }
    bool Down() const { return FDown; }
    // True releases the other buttons of the group; a change repaints.
    void SetDown(bool Value);
    vcl::TFont* HotFont() const { return FHotFont.get(); }
    void SetHotFont(vcl::TFont* Value) { FHotFont->Assign(Value); }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    TKelBtnItemOffset* DropdownMenuOffset() const { return FDropdownMenuOffset.get(); }
    void SetDropdownMenuOffset(TKelBtnItemOffset* Value);
    int PressedOffset() const { return FPressedOffset; }
    void SetPressedOffset(int Value) { FPressedOffset = Value; }
    bool CanFocused() const { return FCanFocused; }
    void SetCanFocused(bool Value) { FCanFocused = Value; }
    bool Default() const { return FDefault; }
    // Every button of the form then re-evaluates which one answers Enter.
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    vcl::TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(vcl::TModalResult Value) { FModalResult = Value; }
    vcl::TNotifyEvent OnCycleDownClick;

    // Writes the form's ModalResult (when CanFocused), then OnClick or the action.
    void Click() override;
    // Sets Down False on the other buttons of the parent with the same GroupIndex
    // (GroupIndex 0 included).
    virtual void ReleaseGroupButtons();

    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void WndProc(vcl::TMessage& Message) override;
    void Dispatch(vcl::TMessage& Message) override;

protected:
    virtual void DrawDropdownArrow(gr32::TBitmap32& Buffer);
    virtual void DrawLayers(gr32::TBitmap32& Buffer);
    // The frame of State cut from Strip (nil when the strip is not Active or has no
    // such frame); the caller owns it.
    static std::unique_ptr<TKelSkinImage> StateImage(const TPngPictures& Strip, TKelButtonDrawState State);
    // Hot (FMouseIn and not FDown), else disabled, else pressed (FMouseDown or FDown),
    // else normal.
    TKelButtonDrawState DrawState();
    // Flags and rectangle of a caption centred in R: $35, or $15 with WordWrap and R's
    // Top placed by the unwrapped height (measured in Buffer's font).
    unsigned CaptionFormat(gr32::TBitmap32& Buffer, rtl::TRect& R);
    // The designer's frame around the whole button.
    void DrawDesignFrame(gr32::TBitmap32& Buffer);

    void PaintControl(gr32::TBitmap32& Buffer) override;
    void CreateWnd() override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;

    TPngPictures* Pictures() const { return FPictures.get(); }
    void SetPictures(TPngPictures* Value);
    TPngPictures* Layers() const { return FLayers.get(); }
    void SetLayers(TPngPictures* Value);
    bool LayerMode() const { return FLayerMode; }
    void SetLayerMode(bool Value);
    TKelBtnItemOffset* LayersOffset() const { return FLayersOffset.get(); }
    void SetLayersOffset(TKelBtnItemOffset* Value);
    bool CaptionVisible() const { return FCaptionVisible; }
    void SetCaptionVisible(bool Value);
    TKelBtnItemOffset* CaptionOffset() const { return FCaptionOffset.get(); }
    void SetCaptionOffset(TKelBtnItemOffset* Value);
    TKelBtnItemOffset* ImageOffset() const { return FImageOffset.get(); }
    void SetImageOffset(TKelBtnItemOffset* Value);
    vcl::TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(vcl::TPopupMenu* Value);
    // The arrow area: the right 17 pixels of the client area once a menu was set.
    const rtl::TRect& DropdownMenuRect() const { return FDropdownMenuRect; }

    bool FCaptionVisible = false;
    bool FMouseInDropdownMenuRect = false;
    bool FPressedInDropdownMenuRect = false;
    bool FActive = false;
    bool FSkipNextClick = false;
    bool FMouseIn = false;
    bool FMouseDown = false;
    bool FDown = false;

private:
    void WMLButtonDown(vcl::TMessage& Message);
    void WMLButtonUp(vcl::TMessage& Message);
    void WMMouseMove(vcl::TMessage& Message);
    void CMDialogKey(vcl::TMessage& Message);
    void CMDialogChar(vcl::TMessage& Message);
    void CMFocusChanged(vcl::TMessage& Message);
    void StopRepeat();
    void UpdateDropdownMenuRect();
    void ActiveCycleDownTimer(vcl::TObject* Sender);
    void RepeatTimer(vcl::TObject* Sender);
    vcl::TCustomForm* TopForm();

    std::unique_ptr<vcl::TFont> FHotFont;
    std::unique_ptr<TPngPictures> FPictures;
    std::unique_ptr<TPngPictures> FDropdownMenuPictures;
    int FGroupIndex = 0;
    bool FLayerMode = false;
    vcl::TPopupMenu* FDropdownMenu = nullptr;
    rtl::TRect FDropdownMenuRect;
    std::unique_ptr<TKelBtnItemOffset> FImageOffset;
    std::unique_ptr<TKelBtnItemOffset> FCaptionOffset;
    int FPressedOffset = 1;
    vcl::TModalResult FModalResult = 0;
    bool FCancel = false;
    bool FDefault = false;
    bool FCanFocused = true;
    bool FWordWrap = false;
    std::unique_ptr<TKelBtnItemOffset> FDropdownMenuOffset;
    std::unique_ptr<TSimpleTimer> FTimer;
    std::unique_ptr<TSimpleTimer> FActiveCycleDown;
    bool FCycleDownClick = false;
    bool FIgnoreMouse = false;
    std::unique_ptr<TPngPictures> FLayers;
    std::unique_ptr<TKelBtnItemOffset> FLayersOffset;
    uint64_t FLastClick = 0;
    // Cleared by the destructor: code that ran something modal checks it before it
    // touches the button again.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace kelskin
