// Balloon tips: small framed pop-up windows ("tips") over or beside a control, with an
// optional bold title, a word-wrapped text and an optional close button. A tip stays on
// top without taking the activation, hides itself after a pause (fading out), follows
// its control when the control or its form moves, and can hide while the control's
// form is inactive. TKelSkinCustomTips creates and owns the tip windows
// (TKelSkinTipsWindow); the edit's tips (uKelSkinEditTips) derive from it.
//
// Decisions:
// - The title and the text are drawn whole (no fixed-size buffer), so what is painted
//   is what CalcTipsHeight measured; it measures the text at the width it is drawn in
//   (TextRect: inset by 4, clear of the close button), so a text that would wrap once
//   more there never loses its last line.
// - Show with a control, no rectangle and hdCustom anchors like hdTop (at the top-left
//   of the control's client area): the custom anchor is the rectangle, which is missing.
// - A tip watches its control with a free notification: when the control goes, the tip
//   forgets it and closes at once, without fading.
// - A tip whose window is already gone (closed, or destroyed by someone else) stops its
//   timer at the next tick instead of making a new window.
// - The fade-out dispatches messages for its 500 ms; when the tip is freed meanwhile
//   (its component or form went away), nothing of it is touched afterwards.
#pragma once

#include "core/uKelSkinIntf.h"
#include "core/uSimpleTimer.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Controls.h"

#include <memory>
#include <vector>

namespace kelskin {

enum TTipsDirection { hdTop, hdBottom, hdCustom };
enum TMouseInTips { itNone, itCloseButton };

class TKelSkinTipsWindow;

class TKelSkinCustomTips : public vcl::TComponent {
public:
    explicit TKelSkinCustomTips(vcl::TComponent* AOwner);
    ~TKelSkinCustomTips() override;

    TTipsDirection TipsDirection() const { return FTipsDirection; }
    void SetTipsDirection(TTipsDirection Value) { FTipsDirection = Value; }
    vcl::TColor TipsColor() const { return FTipsColor; }
    void SetTipsColor(vcl::TColor Value) { FTipsColor = Value; }
    vcl::TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(vcl::TColor Value) { FFrameColor = Value; }
    vcl::TFont* TipsFont() const { return FTipsFont.get(); }
    void SetTipsFont(vcl::TFont* Value) { FTipsFont->Assign(Value); }
    vcl::TFont* TitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(vcl::TFont* Value) { FTitleFont->Assign(Value); }
    int PauseTime() const { return FPauseTime; }
    void SetPauseTime(int Value) { FPauseTime = Value; }
    bool CloseButtonVisible() const { return FCloseButtonVisible; }
    void SetCloseButtonVisible(bool Value) { FCloseButtonVisible = Value; }
    bool HideOfParentDeactivate() const { return FHideOfParentDeactivate; }
    void SetHideOfParentDeactivate(bool Value) { FHideOfParentDeactivate = Value; }

    // Creates and shows one tip; its window handle, 0 when both ParentControl and R are
    // nil. With both, R (top-left in the client coordinates of ParentControl's parent)
    // is rewritten to screen coordinates and a height of 10.
    win::HWND Show(const rtl::String& Title, const rtl::String& Tips, vcl::TWinControl* ParentControl, rtl::TRect* R,
                   TTipsDirection ATipsDirection);
    win::HWND Show(const rtl::String& Title, const rtl::String& Tips, vcl::TWinControl* ParentControl, rtl::TRect* R)
    {
        return Show(Title, Tips, ParentControl, R, hdTop);
    }
    int GetTipsWidth(const rtl::String& Str);
    int GetTipsHeight(const rtl::String& Str);

    // The tip windows made so far (closed ones included until they are freed).
    int TipsCount() const { return static_cast<int>(FList.size()); }
    TKelSkinTipsWindow* TipsWindow(int Index) const { return FList.at(Index); }

    // Copies the colours, fonts, times and switches of another tips component.
    void Assign(vcl::TPersistent* Source) override;
    void Loaded() override;

protected:
    // Frees every tip window, the last first.
    void ClearTips();

private:
    TTipsDirection FTipsDirection = hdTop;
    vcl::TColor FTipsColor = 0xB0F1FF;
    std::unique_ptr<vcl::TFont> FTipsFont;
    std::unique_ptr<vcl::TFont> FTitleFont;
    vcl::TColor FFrameColor = 0x0AB0E6;
    int FPauseTime = 3500;
    std::vector<TKelSkinTipsWindow*> FList;
    bool FCloseButtonVisible = true;
    bool FHideOfParentDeactivate = false;
};

class TKelSkinTipsWindow : public vcl::TCustomControl {
public:
    // AOwner is the tips component whose colours and fonts the tip uses; the window
    // itself has no owner (the component frees it).
    explicit TKelSkinTipsWindow(TKelSkinCustomTips* AOwner);
    ~TKelSkinTipsWindow() override;

    virtual void DoTimer();
    virtual void HideTips(bool Animate);
    // WM_CLOSE to itself: the window handle goes, the object stays.
    virtual void Close();
    virtual void ActivateTips(const rtl::String& ATitle, const rtl::String& ATips, vcl::TWinControl* ParentControl,
                              const rtl::TRect* R);

    const rtl::TRect& CloseButtonRect() const { return FCloseButtonRect; }
    vcl::TWinControl* ParentControl() const { return FParentControl; }
    TMouseInTips MouseInTips() const { return FMouseInTips; }
    gr32::TBitmap32& MemBmp() { return FMemBmp; }

    void Dispatch(vcl::TMessage& Message) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    void CreateParams(vcl::TCreateParams& Params) override;
    void Paint() override;
    void Click() override;

private:
    int CalcTipsHeight(const rtl::TRect* R);
    // Where the text is laid out in a tip of the client rectangle Client.
    rtl::TRect TextRect(const rtl::TRect& Client);
    int GetTitleHeight();
    rtl::TPoint ControlScreenPos() const;

    TKelSkinCustomTips* FKelTips = nullptr;
    rtl::String FTips;
    rtl::String FTitle;
    std::unique_ptr<TPngPictures> FCloseButton;
    rtl::TRect FCloseButtonRect;
    vcl::TWinControl* FParentControl = nullptr;
    TMouseInTips FMouseInTips = itNone;
    bool FMousePressed = false;
    gr32::TBitmap32 FMemBmp;
    std::unique_ptr<TSimpleTimer> FTimer;
    uint64_t FT1 = 0;
    uint64_t FT2 = 0;
    rtl::TPoint FOldParentControlPos;
    TKelSkinCustomTips* FTipsObj;
    // False once the tip is being freed; read after the fade-out, which dispatches.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace kelskin
