// TKelSkinForm: the component that gives the form it is dropped on its skin. It takes
// over the form's window procedure (TKelHookWindowProc), paints the frame and the
// caption itself, answers the window manager's non-client questions (size of the
// non-client area, hit-testing, region), carries the caption controls and paints the
// client background.
//
// Geometry: the client area is inset by FramWidth on the left, right and bottom and by
// TitleHeight at the top; the caption band has no frame above it. Resize bands of
// HitTestWidth lie along every edge of a sizeable form that is not maximised. A
// maximised form has no side or bottom frame (FramWidth is 0 while maximised, the
// value waits in RealFrameWidth) and a rectangular region; otherwise the region is
// rounded by one pixel in each corner.
//
// Decisions:
// - A borderless form (bsNone) is left to the previous procedure for WM_NCCALCSIZE,
//   WM_NCHITTEST and WM_NCPAINT: it gets no frame, no caption and no region.
// - Window creation asks for the client area with WM_NCCALCSIZE wParam 0, which keeps
//   the rectangle; so the frame is recalculated when the form is shown (and at once
//   when the skin comes to a form whose window exists already).
// - A TKelSkinForm whose owner is not a form stays inactive and touches no window:
//   Active is False, nothing is hooked, nothing is painted.
// - TitleHeight, FramWidth, HitTestWidth and GradientHeight count as at least 0
//   wherever they size a rectangle or a picture, so the client area never grows past
//   the window and no picture gets a negative size.
// - Maximise and restore keep the frame consistent: SC_MAXIMIZE on a form that is
//   already maximised keeps the saved frame width, the frame width is switched by its
//   field (so a maximise never turns FlatFrame on the way the FramWidth setter does for
//   a 0 set by code), and after it changed the non-client area is recalculated
//   (SWP_FRAMECHANGED), so the frame never paints over client pixels.
// - Handlers that let other messages run (the caption-control loop, system commands
//   that enter the move and size loops, every "previous first, then ..." handler) check
//   after each pump that the component still lives before they touch it again.
// - The frame lines are blended with the picture library's one blend formula; each
//   line leaves out its end point, so the corner where two lines start is blended twice.
// - Caption controls: KM_NCCONTROLADD takes only a live caption control of this form
//   (one of its components) and lists it at most once; KM_NCCONTROLREMOVE of a control
//   that is not listed does nothing. A control taking a press stays in use until the
//   routing is over, so one that removes itself from its handler is freed only then.
//   A release that the press routing's message pump lets run (it came with the press:
//   a fast hand, a tool's click) ends the press, which is then routed no further:
//   reaching its button after the release, it would leave the button drawn pressed.
// - Showing and minimising: the user's AlphaBlend settings are saved only while the
//   library does not hold the form at alpha 0 (FAlphaHidden), so the library's own 0
//   never replaces them; a form minimised before its reveal stays hidden until it is
//   restored and then comes back with the user's settings. A restore that finds the
//   form not hidden leaves its alpha settings alone, and a minimise whose pending
//   messages brought a restore (one posted right behind it) leaves the form as the
//   restore left it: shown, never at alpha 0; a maximise straight from the icon
//   brings the form back as a restore does. DoMinimizing and DoRestoring
//   check after their message pump that the component still lives (a pending close
//   or release may have freed the form and its skin), and so do their callers.
// - The application window's SC_RESTORE goes through every skinned form's hook (none
//   ends the chain), and each restores its own form when the library hid it: with a
//   second skinned form open, the hook that ran first used to end the chain, and the
//   main form stayed at alpha 0, shown by the display and passing every click through.
// - Editions (vcl::Edition, fixed before start-up) where the control-gallery program
//   (KelSkinDemo) differs from the other two:
//   - the region is rounded whether or not an image border is set (UpdateWindowRgn);
//   - the non-client repaint drops WS_DLGFRAME with WS_BORDER (RepaintNC);
//   - WM_GETMINMAXINFO places a maximised form from the proposal that first reached it
//     (kept until the form changes between a primary and another monitor) and keeps
//     the incoming maximum tracking size unless Constraints set it (WMGetMinMaxInfo).
//     The proposal is kept relative to the work area of the form's monitor (the window
//     system proposes in screen coordinates), so a form maximised on a monitor that
//     does not start at the origin stays on it;
//   - DoMinimizing and DoRestoring run every time, whatever the library's minimised
//     and restored bits say; a saved alpha value of 0 comes back as 255; the focus goes
//     to the form only when it can take it; SC_RESTORE restores every time
//     (WMSysCommand);
//   - the gradient strip is as wide as the form's monitor plus 10 (not the screen),
//     and the client paint rebuilds it once the form's monitor is wider
//     (BuildColorBackground, PaintClientBackground).
//   The user's alpha settings are saved only while the library does not hold the form
//   at alpha 0 in every edition.
// - The image border (TKelFormLayerBorder) follows the form: it is framed when the form
//   shows, placed at the reveal (and when it is assigned to a visible form), re-placed
//   on WM_SIZE, moved on WM_WINDOWPOSCHANGED, hidden and shown with minimising,
//   restoring and the form's visibility, shown again on activation, and an opaque one
//   repaints its caption controls on KM_NCINVALIDATE. A border that is replaced or
//   taken away is hidden (its windows freed, its caption controls handed back). In the
//   control-gallery edition WM_NCACTIVATE and WM_NCLBUTTONDOWN also move it back to the
//   form's corner.
// - The change routine invalidates every registered skinned control; their non-client
//   repaint joins it with the control base.
// - Caption menu: an accelerator that arrives before the first caption paint builds
//   the caption items first and then clicks; a menu still open when the items would be
//   rebuilt keeps them until it has closed.
// - Background: the colour style is a gradient strip from NCBkColor to ClientBkColor
//   (TitlerColor and Color after the colour shift) continued into the client area; the
//   picture style is CustomPicture after the shift, by FillStyle (blurred edges on the
//   average colour, tiled, or scaled to cover). Both are kept at the form's size plus
//   10 pixels and re-made by the client paint only once the form outgrows them
//   (mfsStretch: once its size changes). A CustomPicture that cannot be found or
//   decoded keeps the previous picture.
// - A hue step rebuilds every form's background, so a stretched one costs no more
//   than the pixels it needs: forms share the store's shifted picture instead of
//   copying it, and forms of one size showing one picture under one shift share one
//   stretched copy (read only; a form that fills another way takes its own again).
#pragma once

#include "core/uKelSkinIntf.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelStdCtrl.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Forms.h"

#include <memory>

namespace kelskin {

class TKelSkinRes;
class TKelFormLayerBorder;
class TKelSkinMainMenu;
class TKelSkinNCCtrlBase;

// Set by the unit's initialization: whether the system reports the NT platform.
extern bool SkinFormIsNT;
void InitializeKelSkinForm();
// Registers the unit "uKelSkinForm" (its initialization sets SkinFormIsNT).
void RegisterKelSkinFormUnit();

class TKelSkinFormOptions : public vcl::TPersistent {
public:
    bool MinimizeToTaskbar() const { return FMinimizeToTaskbar; }
    void SetMinimizeToTaskbar(bool Value) { FMinimizeToTaskbar = Value; }
    void Assign(vcl::TPersistent* Source) override;

private:
    bool FMinimizeToTaskbar = false;
};

// The form's alpha settings, saved while the library hides the form.
struct TKelAlphaBlend {
    bool Enabled = false;
    uint8_t Value = 255;
};

// The frame lines of one strip of the non-client area.
enum TKelFramePart { fpTop, fpLeft, fpRight, fpBottom };

class TKelSkinForm : public TKelHookWindowProc {
public:
    explicit TKelSkinForm(vcl::TComponent* AOwner);
    ~TKelSkinForm() override;

    void WndProc(win::TMessage& Message) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

    // ---- Published settings -------------------------------------------------------
    TKelAboutInfo About() const { return FAboutInfo; }
    void SetAbout(TKelAboutInfo Value) { FAboutInfo = Value; }
    bool FlatFrame() const { return FFlatFrame; }
    void SetFlatFrame(bool Value) { FFlatFrame = Value; }
    int TitleHeight() const { return FTitleHeight; }
    void SetTitleHeight(int Value) { FTitleHeight = Value; }
    vcl::TColor TitlerColor() const { return FTitlerColor; }
    void SetTitlerColor(vcl::TColor Value) { FTitlerColor = Value; }
    vcl::TColor Color() const { return FColor; }
    void SetColor(vcl::TColor Value) { FColor = Value; }
    TKelSkinFormOptions* Options() const { return FOptions.get(); }
    void SetOptions(TKelSkinFormOptions* Value) { FOptions->Assign(Value); }
    bool RoundWindow() const { return FRoundWindow; }
    void SetRoundWindow(bool Value) { FRoundWindow = Value; }
    // Negative and unchanged values are ignored; 0 also turns FlatFrame on.
    int FramWidth() const { return FFramWidth; }
    void SetFramWidth(int Value);
    TKelFillStyle FillStyle() const { return FFillStyle; }
    void SetFillStyle(TKelFillStyle Value) { FFillStyle = Value; }
    int HitTestWidth() const { return FHitTestWidth; }
    void SetHitTestWidth(int Value) { FHitTestWidth = Value; }
    bool EraseBackGround() const { return FEraseBackGround; }
    void SetEraseBackGround(bool Value) { FEraseBackGround = Value; }
    int GradientHeight() const { return FGradientHeight; }
    void SetGradientHeight(int Value) { FGradientHeight = Value; }
    const TKelResID& CustomPicture() const { return FCustomPicture; }
    void SetCustomPicture(const TKelResID& Value);
    TKelSkinStyle Style() const { return FStyle; }
    void SetStyle(TKelSkinStyle Value) { FStyle = Value; }
    bool ActiveGradient() const { return FActiveGradient; }
    void SetActiveGradient(bool Value) { FActiveGradient = Value; }
    TKelSkinRes* SkinRes() const { return FSkinRes; }
    void SetSkinRes(TKelSkinRes* Value);
    TKelFormLayerBorder* ImageBorder() const { return FImageBorder; }
    void SetImageBorder(TKelFormLayerBorder* Value);
    // The caption main menu (owned; its MainMenu and MenuSkin are cleared when freed).
    TKelSkinMainMenu* MainMenu() const { return FMainMenu; }
    bool DoubleFrame() const { return FDoubleFrame; }
    void SetDoubleFrame(bool Value) { FDoubleFrame = Value; }
    bool KeepTitlerColor() const { return FKeepTitlerColor; }
    void SetKeepTitlerColor(bool Value) { FKeepTitlerColor = Value; }
    // The outer frame line in FrameColor (opaque, system colours resolved) instead of
    // black at alpha 128 when KeepFrameColor is True. Both store only: the change shows
    // at the next non-client repaint.
    vcl::TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(vcl::TColor Value) { FFrameColor = Value; }
    bool KeepFrameColor() const { return FKeepFrameColor; }
    void SetKeepFrameColor(bool Value) { FKeepFrameColor = Value; }
    // Fired after every run of the change routine, with this component as sender.
    vcl::TNotifyEvent Changed;

    // ---- Public state ---------------------------------------------------------------
    // False: the non-client messages behave as on an unskinned form.
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    uint32_t FormState() const { return FFormState; }
    vcl::TColor ClientBkColor() const { return FClientBkColor; }
    vcl::TColor NCBkColor() const { return FNCBkColor; }
    uint32_t PictureBgColor() const { return FPictureBgColor; }
    // The current background: the colour background in colour style (row 0 is the
    // first client row), the window background in picture style (row 0 is the window's top).
    const gr32::TBitmap32* BackgroundPicture() const;
    // The caption controls (TKelSkinNCCtrlBase), in registration order; not owned.
    vcl::TList* NCCtrlList() const { return FNCCtrlList.get(); }
    // The frame width saved while the frame is suppressed (0 otherwise).
    int RealFrameWidth() const { return FOldFramWidth; }
    // The colour style's gradient strip (wider than any form it serves).
    const gr32::TBitmap32* GradientStrip() const { return FColorBgBitmap.get(); }

    // ---- Operations -----------------------------------------------------------------
    void BeginChange();
    void EndChange();
    void Repaint();
    void Invalidate();
    void RefreshSkin();
    void InvalidateNC();
    void Restoring();

    virtual void UpdateDefaultPicture();
    virtual void UpdateDefaultSkin();

protected:
    // The saved procedure of the form (the inherited WndProc).
    void Previous(win::TMessage& Message) { TKelHookWindowProc::WndProc(Message); }
    // Previous, then whether this component still lives (the form's own handling may
    // run anything, freeing the skin included).
    bool PreviousAlive(win::TMessage& Message);
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }
    // The form's window when it has one (never creates it).
    win::HWND FormHandle() const;

    // Non-client behaviour.
    void WMNCCalcSize(win::TMessage& Message);
    void WMNCHitTest(win::TMessage& Message);
    void WMNCPaint(win::TMessage& Message);
    void WMNCActivate(win::TMessage& Message);
    void WMNCLButton(win::TMessage& Message, bool Down);
    void WMNCLButtonDblClk(win::TMessage& Message);
    void WMSetCursor(win::TMessage& Message);
    void WMSysCommand(win::TMessage& Message);
    void KMNCInvalidate(win::TMessage& Message);
    // Region, then frame and caption, then WS_BORDER off (only while Active).
    void RepaintNC();
    void UpdateWindowRgn();
    void PaintFrame();
    void DrawFrameLines(gr32::TBitmap32& B, TKelFramePart Part);

    // Showing, sizing, minimising and the caption controls.
    void WMSize(win::TMessage& Message);
    void WMShowWindow(win::TMessage& Message);
    void WMGetMinMaxInfo(win::TMessage& Message);
    void WMWindowPosChanging(win::TMessage& Message);
    void WMWindowPosChanged(win::TMessage& Message);
    void WMTimer(win::TMessage& Message);
    void CMShowingChanged(win::TMessage& Message);
    void CMVisibleChanged(win::TMessage& Message);
    void CMDialogKey(win::TMessage& Message);
    void KMNCControlAdd(win::TMessage& Message);
    void RemoveNCCtrl(win::TMessage& Message);
    void KMMenuClosed(win::TMessage& Message);
    void DoMinimizing();
    void DoRestoring();
    // Showing: the task-bar button of MinimizeToTaskbar and no system menu.
    void PrepareShowing();
    // Alpha 0 by the library (the user's settings saved once) and back.
    void HideByAlpha();
    void RestoreAlpha();
    // Width of the form's monitor (the screen's when it has none).
    int MonitorWidth() const;
    bool AppHookProc(win::TMessage& Message);
    void BuildMainMenuItems();
    // The caption control at Index gets the button message when it is visible and
    // under the cursor; true when it took it.
    bool NCCtrlMouse(int Index, bool Down);
    // A visible caption button is under the cursor.
    bool NCButtonUnderCursor() const;
    void PaintNCControls(gr32::TBitmap32& B);
    // An image border is set and draws the caption itself (not transparent).
    bool HasOpaqueImageBorder() const;

    // Background and recolouring.
    void BuildColorBackground();
    void BuildPictureBackground();
    // Sizes FColorBkGraphic to the form plus 10 and fills it, the gradient strip drawn at GradientX.
    void FillColorBkGraphic(int GradientX);
    // Sizes FPictureBkGraphic to the form plus 10 and fills it from the built picture by
    // FillStyle, the picture placed at (DX, DY).
    void FillPictureBkGraphic(int DX, int DY);
    // FillPictureBkGraphic(0, 0) when FPictureBkGraphic no longer fits the form: a
    // stretched picture is made for one size, the other fills only need to cover it.
    // The frame and the client area both paint from it, whichever comes first after
    // a size change (a form sized while hidden paints its frame first as it shows).
    void FitPictureBkGraphic();
    // FPictureBgBitmap made a copy of FPictureBg (opaque) if it is not one already.
    void CopyPictureBg();
    // BuildColorBackground or BuildPictureBackground, by Style.
    void RebuildBackground();
    void PaintClientBackground();
    void EraseClientBackground(win::HDC DC);
    void ApplySkinRes();
    void DoSkinChange();

private:
    vcl::TBorderIcons FOldBorderIcons;
    int FHitTestWidth = 5;
    int FTitleHeight = 27;
    int FOldFramWidth = 0;
    int FFramWidth = 2;
    bool FActive = false;
    vcl::TColor FColor = 15920353;
    vcl::TColor FTitlerColor = 16761926;
    TKelResID FCustomPicture;
    vcl::TColor FClientBkColor = 15920353;
    vcl::TColor FNCBkColor = 16761926;
    TKelSkinStyle FStyle = ssColor;
    TKelSkinRes* FSkinRes = nullptr;
    std::unique_ptr<gr32::TBitmap32> FColorBgBitmap;
    std::unique_ptr<gr32::TBitmap32> FColorBkGraphic;
    // The built picture: FPictureBg, the store's picture after the shift (shared, never
    // written), and FPictureBgBitmap, a copy of it made only for the fills that need
    // their own (tiled, blurred edges); FPictureBgCopied tells that it holds one.
    TKelSkinImageRef FPictureBg;
    std::unique_ptr<gr32::TBitmap32> FPictureBgBitmap;
    bool FPictureBgCopied = false;
    // The last custom picture that loaded, unshifted: a picture that fails keeps it, and
    // every rebuild starts from it again, so a shift or blur is never applied twice.
    TKelSkinImageRef FPictureSource;
    // The filled background; a stretched one may be shared with other forms
    // (FPictureBkShared) and is then never written.
    std::shared_ptr<gr32::TBitmap32> FPictureBkGraphic;
    bool FPictureBkShared = false;
    uint32_t FPictureBgColor = 0;
    // The size FPictureBkGraphic holds the picture stretched to; (-1, -1) while it
    // holds another fill. A stretched background is scaled again only when this changes.
    rtl::TPoint FStretchedTo{-1, -1};
    [[maybe_unused]] int FFormIndex = 0;
    bool FActiveGradient = true;
    [[maybe_unused]] int FFormWidth = 0;
    [[maybe_unused]] int FFormHeight = 0;
    bool FRgnChanging = false;
    int FGradientHeight = 168;
    bool FFlatFrame = false;
    [[maybe_unused]] bool FHSBChanged = false;
    int FChangeCount = 0;
    bool FRoundWindow = true;
    [[maybe_unused]] bool FStopDraw = false;
    uint32_t FFormState = 0;
    TKelAboutInfo FAboutInfo = aiKelSkinComponent;
    std::unique_ptr<vcl::TList> FNCCtrlList;
    TKelAlphaBlend FOldAlphaBlend;
    TKelFillStyle FFillStyle = mfsBlur;
    bool FMM_SKINRESCHANGED = false;
    bool FDoChanging = false;
    bool FFixedMaxmizeSize = false;
    TKelFormLayerBorder* FImageBorder = nullptr;
    std::unique_ptr<TKelSkinFormOptions> FOptions;
    TKelSkinMainMenu* FMainMenu = nullptr;
    bool FDoubleFrame = true;
    bool FIgnoreNCHit = false;
    // Caption-control releases routed so far: a press whose routing lets a release run
    // (its message pump) has ended before it reaches a control.
    unsigned FNCReleases = 0;
    bool FKeepTitlerColor = false;
    vcl::TColor FFrameColor = 0;
    bool FKeepFrameColor = false;
    [[maybe_unused]] bool FAllowEraseBackground = false;
    bool FEraseBackGround = false;
    bool FFixedStartFlash = false;
    // The library holds the form at alpha 0 (first show or minimised); FOldAlphaBlend
    // then holds the user's settings and is not saved over.
    bool FAlphaHidden = false;
    // Restores begun so far: a minimise whose message pump let one run leaves the form
    // as the restore left it.
    unsigned FRestoresBegun = 0;
    vcl::TWindowState FOldWS = vcl::wsNormal;
    bool FAppHooked = false;
    // KelSkinDemo's WM_GETMINMAXINFO: the first proposal that reached the form on its
    // kind of monitor (primary or not).
    int FMinMainInfoOffset = 0;
    bool FFixedMinMaxInfo = false;
    bool FFormOldMonitorIsPrimary = false;
    rtl::TPoint FOldPtMaxPosition{};
    rtl::TPoint FOldPtMaxSize{};
    // Cleared by the destructor; handlers that pump messages hold a copy.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace kelskin
