// TKelFormLayerBorder: a picture frame around a skinned form, drawn by four borderless
// layered windows (TkelFormLayerWindow, one per side) that sit just outside the form and
// reach FBorderEmbedOffset (E) pixels into it. The four side pictures are the sides of
// one picture of the form's size plus the border, filled from Image by stretching
// (skAuto) or tiling (skTile) from the frame's corner. The skinned form drives the border: it moves, resizes, hides and
// shows it with the form. With Transparent False the top side also carries the form's
// caption controls and passes presses on to them; the form then gives up its own frame.
//
// Geometry, with L, T, R, B the sides of Size and W x H the form: the frame's corner is
// (form Left - L, form Top - T); top is (W + L + R) x (T + E), bottom (W + L + R) x
// (B + E) from E above the form's bottom, left (L + E) x (H - 2E) from E below the
// form's top, right (R + E) x (H - 2E) from E left of the form's right edge.
//
// Decisions:
// - A caption control is taken over by the top window once (while its SourceForm is
//   nil): its Form becomes the top window, SourceForm the form it came from, and a
//   right-aligned control's XValue drops by L + R. Its position is still measured
//   against the form's width, so on the top window it keeps its distance from the
//   frame's right edge. Before a top window is freed (Show, Hide, the destructor) and
//   when the form's caption-control list goes away, every control taken over is handed
//   back: Form := SourceForm, SourceForm := nil, XValue += L + R for right-aligned ones.
//   The border watches each control it took, so one freed meanwhile is never touched.
// - The left and right sides are never negative in height: a form lower than 2E gets
//   empty side pictures, and a side whose picture is empty stays hidden.
// - A press routed to a caption control may close and free the form, the border and
//   the side window with it; the window redraws afterwards only when it still lives.
// - Only visible caption controls paint into the top side and take presses there, as
//   on the form's own caption.
// - Size values are not negative (a negative one counts as 0).
// - A tiled border tiles each side on its own (the same pixels as tiling the whole
//   frame and cutting), so a resize costs the sides, not the form's area.
// - While minimised (with a minimised, maximised or hidden form) the border stays out
//   of sight: the parameterless Show does nothing, and a Show or SetBounds meanwhile
//   places the sides hidden; Restoring shows them, except around a maximised form.
// - The KelSkinDemo edition's variant (IsInflated) cuts the sides differently: the
//   frame picture is made whole (stretched or tiled), the top side is T + iT rows, the
//   bottom B + iB rows, the left and right sides L + iL and R + iR wide, with iL..iB
//   the absolute values of InflateSize (how far each side reaches into the form); with
//   a transparent border the left and right sides lie between top and bottom, with an
//   opaque one they run the frame's full height. Its entry points take the form's own
//   position, not the frame's corner. A transparent tiled border zeroes InflateSize
//   (the property keeps the zeros). Hiding there never hides a window: the side is
//   drawn at constant alpha 0 (IsHided) and keeps its place, size and z-order, so a
//   restored form gets its border back where it was in the stacking order.
// - InflateSize and Size take a whole TKelBorderSize through Assign (four sides);
//   InflateSize keeps negative values (its default is 5, 5, -5, -5), Size does not.
#pragma once

#include "core/uKelSkinIntf.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Forms.h"

#include <memory>
#include <vector>

namespace kelskin {

class TKelSkinNCCtrlBase;
class TkelFormLayerWindow;

enum TKelStretchKind { skAuto, skTile };
enum TkelFormLayerBorderType { mpflLeft, mpflTop, mpflRight, mpflBottom };

// The widths of the four sides of a border, in pixels.
class TKelBorderSize : public vcl::TPersistent {
public:
    TKelBorderSize() = default;
    int Left() const { return FLeft; }
    void SetLeft(int Value) { FLeft = Value < 0 ? 0 : Value; }
    int Top() const { return FTop; }
    void SetTop(int Value) { FTop = Value < 0 ? 0 : Value; }
    int Right() const { return FRight; }
    void SetRight(int Value) { FRight = Value < 0 ? 0 : Value; }
    int Bottom() const { return FBottom; }
    void SetBottom(int Value) { FBottom = Value < 0 ? 0 : Value; }
    int Width() const { return FLeft + FRight; }
    int Height() const { return FTop + FBottom; }
    // Copies the four values of another TKelBorderSize.
    void Assign(vcl::TPersistent* Source) override;
    // An inflate size: the four values as given, negative ones included.
    void SetSigned(int ALeft, int ATop, int ARight, int ABottom)
    {
        FLeft = ALeft;
        FTop = ATop;
        FRight = ARight;
        FBottom = ABottom;
    }

private:
    int FRight = 8;
    int FBottom = 8;
    int FTop = 8;
    int FLeft = 8;
};

class TKelFormLayerBorder : public vcl::TComponent {
public:
    explicit TKelFormLayerBorder(vcl::TComponent* AOwner);
    ~TKelFormLayerBorder() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

    // ---- Published settings (none rebuilds; the change shows at the next Show or SetBounds)
    bool DragEnabled() const { return FDragEnabled; }
    void SetDragEnabled(bool Value) { FDragEnabled = Value; }
    TKelStretchKind StretchKind() const { return FStretchKind; }
    void SetStretchKind(TKelStretchKind Value) { FStretchKind = Value; }
    const TKelResID& Image() const { return FImage; }
    void SetImage(const TKelResID& Value);
    TKelBorderSize* Size() const { return FSize.get(); }
    void SetSize(TKelBorderSize* Value) { FSize->Assign(Value); }
    // KelSkinDemo: how far each side window reaches into the form (absolute values).
    TKelBorderSize* InflateSize() const { return FInflateSize.get(); }
    void SetInflateSize(TKelBorderSize* Value) { FInflateSize->Assign(Value); }
    bool Transparent() const { return FTransparent; }
    // Also sets the embed offset: 2 when transparent, 20 when opaque.
    void SetTransparent(bool Value);

    // ---- Driven by the skinned form -----------------------------------------------------
    void InitFrame(vcl::TForm* AForm);
    // New pictures and four new windows for a form of AWidth x AHeight, the frame's
    // corner at (X, Y).
    void Show(int X, int Y, int AWidth, int AHeight);
    // Shows the existing windows again.
    void Show();
    // Hidden: pictures and windows freed (a later Show makes them again).
    void Hide();
    void SetBounds(int X, int Y, int AWidth, int AHeight);
    void ShowWithForm(vcl::TList* NCItems);
    void SetBoundsWithForm();
    void MoveWithForm(int ALeft, int ATop);
    void Minimizing();
    void Restoring();
    // Minimizing when the form is zoomed, else Restoring.
    void ReAlign();
    void SetAlphaBlend();
    void CheckFormAlpha(bool AUpdate);
    void SetActive(bool AValue, bool AUpdate);
    // The form's caption-control list is going away: controls go back, the list is forgotten.
    void ForgetNCItems(vcl::TList* NCItems);

    // ---- State ----------------------------------------------------------------------
    vcl::TForm* Form() const { return FForm; }
    vcl::TList* NCCtrlList() const { return FNCCtrlList; }
    int BorderEmbedOffset() const { return FBorderEmbedOffset; }
    bool Visible() const { return FVisible; }
    bool Hidden() const { return FHide; }
    bool Minimized() const { return FMinimized; }
    bool IsActive() const { return FActive; }
    // The side window and picture of a side (nil before the first Show and after Hide).
    TkelFormLayerWindow* SideWindow(TkelFormLayerBorderType Side) const;
    const gr32::TBitmap32* SideImage(TkelFormLayerBorderType Side) const;

protected:
    friend class TkelFormLayerWindow;
    void BuildSideImages(int AWidth, int AHeight);
    win::HWND GetFormHandle() const;
    void RestackWithForm();
    // The window the sides go directly below (or HWND_TOPMOST).
    win::HWND ZOrderReference();
    // Places the existing sides below Reference around the frame's corner (X, Y).
    void PlaceWindows(win::HWND Reference, int X, int Y);
    void FreeWindows();
    // DrawSelf on top, bottom, left and right; false when the border or its windows
    // went away meanwhile.
    bool DrawSides();
    // The top window takes Ctrl over (once).
    void TakeOver(TKelSkinNCCtrlBase* Ctrl, vcl::TForm* Window);
    void HandBackControls();
    // The KelSkinDemo variant's geometry (see the decisions above).
    static bool IsInflated();
    // The position the entry points hand on: the form's own in the KelSkinDemo
    // variant, the frame's corner otherwise.
    rtl::TPoint ShowOrigin() const;
    // A transparent tiled border of the KelSkinDemo variant reaches nowhere into the form.
    void CheckInflateSize();

private:
    TKelStretchKind FStretchKind = skAuto;
    bool FTransparent = true;
    bool FMinimized = false;
    bool FDragEnabled = true;
    bool FHide = false;
    vcl::TList* FNCCtrlList = nullptr;
    int FBorderEmbedOffset = 2;
    vcl::TForm* FForm = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    std::unique_ptr<gr32::TBitmap32> LeftImage, TopImage, RightImage, BottomImage;
    TKelResID FImage;
    std::unique_ptr<TKelBorderSize> FSize;
    std::unique_ptr<TKelBorderSize> FInflateSize;
    TkelFormLayerWindow* LeftBorder = nullptr;
    TkelFormLayerWindow* TopBorder = nullptr;
    TkelFormLayerWindow* RightBorder = nullptr;
    TkelFormLayerWindow* BottomBorder = nullptr;
    bool FVisible = false;
    bool FActive = true;
    // The caption controls the top window has taken over (watched), with how far a
    // right-aligned one's XValue was lowered.
    struct TTakenOver {
        TKelSkinNCCtrlBase* Ctrl;
        int Shift;
    };
    std::vector<TTakenOver> FTakenOver;
    // Counts the replacements of the four windows.
    unsigned FGeneration = 0;
    // Cleared by the destructor; handlers that let other messages run hold a copy.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// One side of a border: a borderless layered window that shows its side picture.
class TkelFormLayerWindow : public vcl::TForm {
public:
    TkelFormLayerWindow(TKelFormLayerBorder* AOwner, bool ATransparent, vcl::TForm* AForm);
    ~TkelFormLayerWindow() override;

    // They take the place of the form's show and hide handlers: the border shows and
    // hides its sides through the window system only, never through Visible.
    // KelSkinDemo: drawn fully transparent (IsHided), nothing else changes; otherwise hidden.
    void DoHide() override;
    // KelSkinDemo: drawn again; otherwise shown on top of the z-order (a side with an
    // empty picture stays hidden).
    void DoShow() override;
    // Hands the side picture (with the caption controls on an opaque top side) to the
    // window; AHided: no caption controls and constant alpha 0.
    void DrawSelf(bool AHided = false);
    bool IsHided() const { return FHided; }
    void WndProc(vcl::TMessage& Message) override;

    TkelFormLayerBorderType BorderType() const { return FBorderType; }
    void SetBorderType(TkelFormLayerBorderType Value) { FBorderType = Value; }
    bool Drag() const { return FDrag; }
    void SetDrag(bool Value) { FDrag = Value; }
    bool IsTransparent() const { return FTransparent; }
    vcl::TForm* FramedForm() const { return FForm; }
    // The border's picture of this window's side (nil when none).
    const gr32::TBitmap32* SideImage() const;

protected:
    void CreateParams(vcl::TCreateParams& Params) override;
    // The first visible caption control under the cursor gets the press or release;
    // true when one did.
    bool NCControlMouse(bool Down);

private:
    bool FTransparent;
    TkelFormLayerBorderType FBorderType = mpflLeft;
    bool FDrag = false;
    bool FHided = false;
    [[maybe_unused]] TKelFormLayerBorder* FOwner;
    vcl::TForm* FForm;
    TKelFormLayerBorder* FLayerBorder;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace kelskin
