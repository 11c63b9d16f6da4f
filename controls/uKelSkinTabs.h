// The skinned page control and its sheets.
// - TKelSkinPageControl keeps the toolkit's page control (and the stock tab control
//   under it) for layout, selection and keys, and paints its whole client area itself
//   into one 32-bit picture: the parent's background behind it (or Color), then each
//   visible tab from the skin pictures (normal, hot under the pointer, down when
//   selected), the sheet's own tab image and the caption with an optional glow. The
//   tab rectangles are the stock ones moved to the control's edge (2 px), and by
//   TabsOffset; the display area is widened so the sheets meet the tabs.
// - TKelSkinCustomTabSheet paints what lies behind it on the page control, tinted with
//   Color at opacity Alpha, and grey frame lines on the left, right and bottom.
// - Both hand their picture to see-through skinned children (background providers),
//   and both are listed in the control registry at run time.
//
// Decisions:
// - A page that is not a skinned sheet is allowed: OnKelTabChanging gets nil for it,
//   it is not refreshed on a change and its tab has no image.
// - The press and the hit test use the tab row moved by TabsOffset whenever either
//   offset is non-zero (negative ones too), so a click lands on the tab drawn there.
// - The page a change goes to: the tab under the pointer for a press; otherwise (keys,
//   or no tab under the pointer) the target the tab control reports.
// - A tab height that is not positive means DefaultItemHeight on every path (Loaded,
//   UpDateTabs, WM_SIZE and ShowTabs).
// - Before its first paint the control builds its background picture on demand, so a
//   sheet that paints first still finds the right picture.
// - In the KelSkinDemo edition a sheet repaints on every resize while its frame shows.
#pragma once

#include "controls/uKelCustomButton.h"
#include "core/uKelSkinIntf.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/ComCtrls.h"

#include <functional>
#include <memory>

namespace kelskin {

class TKelSkinTabSheet;

// procedure(TabIndex; const ARect; Active, MouseIn; Bmp32) of object
using TKelDrawTabEvent =
    std::function<void(int TabIndex, const rtl::TRect& ARect, bool Active, bool MouseIn, gr32::TBitmap32* Bmp32)>;
// procedure(Sender; TabSheet; var AllowChange) of object
using TKelTabChangingEvent =
    std::function<void(vcl::TObject* Sender, TKelSkinTabSheet* TabSheet, bool& AllowChange)>;

class TKelSkinPageControl : public vcl::TPageControl {
public:
    explicit TKelSkinPageControl(vcl::TComponent* AOwner);
    ~TKelSkinPageControl() override;

    TKelAboutInfo About = aiKelSkinComponent;

    const TKelResID& TabNormalPicture() const { return FTabNormalPicture; }
    void SetTabNormalPicture(const TKelResID& Value);
    const TKelResID& TabHotPicture() const { return FTabHotPicture; }
    void SetTabHotPicture(const TKelResID& Value);
    const TKelResID& TabDownPicture() const { return FTabDownPicture; }
    void SetTabDownPicture(const TKelResID& Value);
    TKelBtnItemOffset* TabImageOffset() const { return FTabImageOffset.get(); }
    void SetTabImageOffset(TKelBtnItemOffset* Value) { FTabImageOffset->Assign(Value); }
    TKelBtnItemOffset* TabCaptionOffset() const { return FTabCaptionOffset.get(); }
    void SetTabCaptionOffset(TKelBtnItemOffset* Value) { FTabCaptionOffset->Assign(Value); }
    TKelBtnItemOffset* TabsOffset() const { return FTabsOffset.get(); }
    void SetTabsOffset(TKelBtnItemOffset* Value) { FTabsOffset->Assign(Value); }
    int DefaultItemHeight() const { return FDefaultItemHeight; }
    void SetDefaultItemHeight(int Value);
    bool TabWidthAutoSize() const { return FTabWidthAutoSize; }
    void SetTabWidthAutoSize(bool Value);
    bool TextInHorizontal() const { return FTextInHorizontal; }
    void SetTextInHorizontal(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TKelLightClass* CaptionLight() const { return FCaptionLight.get(); }
    void SetCaptionLight(TKelLightClass* Value) { FCaptionLight->Assign(Value); }
    vcl::TFont* FontActive() const { return FFontActive.get(); }
    void SetFontActive(vcl::TFont* Value) { FFontActive->Assign(Value); }
    vcl::TFont* FontHot() const { return FFontHot.get(); }
    void SetFontHot(vcl::TFont* Value) { FFontHot->Assign(Value); }

    TKelDrawTabEvent OnKelDrawTab;
    TKelTabChangingEvent OnKelTabChanging;

    // What lies behind the control (its parent's picture, or Color), sized to it.
    gr32::TBitmap32* BackgroundPicture();
    void HideTabs();
    void ShowTabs();
    void UpDateTabs();
    // Marks every sheet stale and repaints the active one at once.
    void RefreshSheets();
    bool TabsHidden() const { return FHideTabs; }
    // The visible tab under the pointer, -1 for none.
    int HotTabIndex() const { return FActiveTabIndex; }

    void Loaded() override;
    void WndProc(vcl::TMessage& Message) override;
    void Dispatch(vcl::TMessage& Message) override;
    void DefaultHandler(vcl::TMessage& Message) override;

protected:
    void CreateWnd() override;
    void CNNotify(vcl::TMessage& Message);
    bool CanChange() override;
    void Change() override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

    void SetItemSize(int W, int H);
    rtl::TRect GetTabRect(int VisibleIndex);
    void PaintBackground(gr32::TBitmap32& Dest);
    void PaintTabs(gr32::TBitmap32& Dest);
    void DrawTab(int PageIndex, const rtl::TRect& R, bool Active, bool Hot, gr32::TBitmap32& Dest);
    void UpdateHotTab(int X, int Y, bool ByMouseDown);

private:
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }
    void Paint(win::HDC DC);
    void ReAlignSheets();
    // The height to ask for: TabHeight when positive, else DefaultItemHeight.
    int ItemHeight() const;
    // The tab under a client point, as a page index and a visible index (-1, -1).
    void TabAt(int X, int Y, int& PageIndex, int& VisibleIndex);

    bool FHideTabs = false;
    vcl::TTabPosition FOldTabPosition = vcl::tpTop;
    bool FOldMultiLine = false;
    int FOldTabHeight = -1;
    int FActiveTab = -1, FOldActiveTab = -1;
    int FActiveTabIndex = -1, FOldActiveTabIndex = -1;
    int FDefaultItemHeight = 26;
    bool FTextInHorizontal = false;
    TKelResID FTabNormalPicture, FTabDownPicture, FTabHotPicture;
    std::unique_ptr<TKelBtnItemOffset> FTabCaptionOffset, FTabImageOffset;
    bool FTransparent = true;
    bool FTabWidthAutoSize = false;
    std::unique_ptr<TKelBtnItemOffset> FTabsOffset;
    vcl::TTabSheet* FNewTabSheet = nullptr;
    gr32::TBitmap32 FBgBit;
    bool FBgValid = false;
    bool FPressing = false;
    std::unique_ptr<TKelLightClass> FCaptionLight;
    std::unique_ptr<vcl::TFont> FFontActive, FFontHot;
    bool FRegistered = false;
};

class TKelSkinCustomTabSheet : public vcl::TTabSheet {
public:
    explicit TKelSkinCustomTabSheet(vcl::TComponent* AOwner);
    ~TKelSkinCustomTabSheet() override;

    TKelAboutInfo About = aiKelSkinComponent;

    uint8_t Alpha() const { return FAlpha; }
    void SetAlpha(uint8_t Value);
    // The tint (the toolkit's own Color is left alone).
    vcl::TColor Color() const { return FColor; }
    void SetColor(vcl::TColor Value);
    const TKelResID& TabNormalImage() const { return FTabNormalImage; }
    void SetTabNormalImage(const TKelResID& Value);
    const TKelResID& TabDownImage() const { return FTabDownImage; }
    void SetTabDownImage(const TKelResID& Value);
    const TKelResID& TabHotImage() const { return FTabHotImage; }
    void SetTabHotImage(const TKelResID& Value);
    // Store only.
    bool FrameVisible() const { return FFrameVisible; }
    void SetFrameVisible(bool Value) { FFrameVisible = Value; }
    vcl::TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(vcl::TColor Value) { FFrameColor = Value; }

    // The sheet's picture: built on first use, then the last painted one.
    gr32::TBitmap32* BackgroundPicture();
    void RefreshBackground() { Invalidate(); }
    // Whether the sheet has repainted since the last refresh request.
    bool UpdateChanged() const { return FUpdateChanged; }
    void SetUpdateChanged(bool Value) { FUpdateChanged = Value; }

    void Dispatch(vcl::TMessage& Message) override;

protected:
    void CreateParams(vcl::TCreateParams& Params) override;
    virtual void UpdateParentBackground();
    void PaintSheet(win::HDC DC);

private:
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }
    // Steps 2 and 3 of the painting: the background behind the sheet, tinted.
    void BuildPicture();

    bool FUpdateChanged = false;
    gr32::TBitmap32 FBgBitmap;
    gr32::TBitmap32 FParentBg;
    uint8_t FAlpha = 192;
    vcl::TColor FColor = 0xFFFFFF;
    TKelResID FTabNormalImage, FTabDownImage, FTabHotImage;
    bool FFrameVisible = true;
    vcl::TColor FFrameColor = 0xCBC5B6;
    bool FRegistered = false;
};

class TKelSkinTabSheet : public TKelSkinCustomTabSheet {
public:
    using TKelSkinCustomTabSheet::TKelSkinCustomTabSheet;
};

} // namespace kelskin
