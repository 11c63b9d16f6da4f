// Caption buttons: TKelSkinNCButton shows one frame of a picture strip per state
// (normal, hot, pressed), stays down alone or in a group, can put up a cursor of its
// own while the pointer is over it and fires OnClick; TKelSkinSystemButton is a close,
// minimise or maximise button that sends the matching system command to its form and,
// as a maximise button, shows the restore strip while the form is maximised.
//
// Decisions:
// - NCCtrlCursorSet never sticks: the button that set it (and only that one) clears it
//   and puts the arrow back when the pointer leaves it in any state, when it is
//   disabled or hidden while the pointer is on it, and when it is destroyed.
// - OnLMouseDown and OnLMouseUp fire for a disabled button too; OnClick and every
//   change of state need Enabled. A disabled button shows the frame of its state (the
//   strip's Disable frame is never drawn).
// - Assigning Picture copies through the strip's Assign, which raises the toolkit's
//   conversion error: a strip is set up in place (Picture()->SetImage ...).
// - A system button that closes or frees its form from its own command is never
//   touched again after the command returns.
// - A system button's command goes only to a form that shows: a release that comes
//   after the form went away (hidden or minimised while the press waited in the
//   caption's message pump) is no click on it.
#pragma once

#include "form/uKelSkinNCCtrlBase.h"

namespace kelskin {

enum TNCButtonState { bsNormal, bsHot, bsPressed };

class TKelSkinNCButton : public TKelSkinNCCtrlBase {
public:
    explicit TKelSkinNCButton(vcl::TComponent* AOwner);
    ~TKelSkinNCButton() override;

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove() override;
    void LMouseDown() override;
    void LMouseUp() override;
    void Paint(gr32::TBitmap32& Canvas) override;
    void SetVisible(bool Value) override;

    // The size of one frame of the strip (0 x 0 without strip), then a repaint.
    virtual void UpdateSize();
    // Lifts every other button of the skin form with the same GroupIndex.
    virtual void ReleaseGroupButtons();
    // OnClick(this) when Enabled.
    virtual void Click();

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    TPngPictures* Picture() const { return FPicture.get(); }
    void SetPicture(TPngPictures* Value);
    vcl::TCursor Cursor() const { return FCursor; }
    void SetCursor(vcl::TCursor Value) { FCursor = Value; }
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TNCButtonState State() const { return FState; }
    vcl::TNotifyEvent OnClick;

protected:
    // Clears NCCtrlCursorSet and shows the arrow when this button set it.
    void ReleaseCursor();

    std::unique_ptr<TPngPictures> FPicture;
    TNCButtonState FState = bsNormal;
    bool FDown = false;
    int FGroupIndex = 0;
    bool FEnabled = true;
    vcl::TCursor FCursor = vcl::crDefault;
    bool FAllowAllUp = false;
};

enum TSystemButtonKind { bkClose, bkMinimize, bkMaximize };

class TKelSkinSystemButton : public TKelSkinNCButton {
public:
    explicit TKelSkinSystemButton(vcl::TComponent* AOwner);

    // The kind's strip; with UseDefault also its default place (40, 96 or 68, y -1).
    virtual void ApplyKind();
    void UpdateSize() override;
    void LMouseUp() override;
    void Paint(gr32::TBitmap32& Canvas) override;
    // SC_CLOSE, SC_MINIMIZE, or SC_RESTORE / SC_MAXIMIZE by the window's WS_MAXIMIZE.
    void DoSystemCommand(win::HWND Wnd);

    TSystemButtonKind Kind() const { return FKind; }
    void SetKind(TSystemButtonKind Value);
    const TKelResID& CloseImage() const { return FCloseImage; }
    void SetCloseImage(const TKelResID& Value);
    const TKelResID& MinimizeImage() const { return FMinimizeImage; }
    void SetMinimizeImage(const TKelResID& Value);
    const TKelResID& MaximizeImage() const { return FMaximizeImage; }
    void SetMaximizeImage(const TKelResID& Value);
    const TKelResID& RestoresizeImage() const { return FRestoresizeImage; }
    void SetRestoresizeImage(const TKelResID& Value);

private:
    void SetImageID(TKelResID& Field, const TKelResID& Value);

    TSystemButtonKind FKind = bkClose;
    TKelResID FMaximizeImage;
    TKelResID FMinimizeImage;
    TKelResID FCloseImage;
    TKelResID FRestoresizeImage;
};

} // namespace kelskin
