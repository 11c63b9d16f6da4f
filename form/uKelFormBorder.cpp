/*
 * Builds the picture frame around a skinned form. BuildSideImages cuts four side pictures out of
 * the skin image, Show frees and recreates the four TkelFormLayerWindow objects, DrawSides hands
 * each picture to its window through UpdateLayeredWindow, and PlaceWindows positions the windows
 * below a z-order reference taken from the form. SetBounds repeats the build, draw and place steps
 * on the existing windows, while MoveWithForm only moves them. Drawing the top side runs the
 * message loop, so each drawing caller keeps a copy of FAlive and a snapshot of FGeneration, and
 * stops when the border was destroyed or its windows were replaced meanwhile. Caption controls are
 * lent to the top window in TakeOver and returned in HandBackControls, which FreeWindows runs
 * before any window is freed.
 */
#include "form/uKelFormBorder.h"

#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelSkinHelper.h"
#include "form/uKelSkinNCCtrlBase.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstdlib>

namespace kelskin {

using namespace win;
using gr32::TBitmap32;
using rtl::TRect;

namespace {

constexpr UINT PlaceFlags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE;
constexpr UINT HiddenPlaceFlags = SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOSIZE;
// SWP_NOSENDCHANGING + SWP_NOOWNERZORDER + SWP_NOACTIVATE + SWP_NOMOVE + SWP_NOSIZE.
constexpr UINT RestackFlags = 0x613;

// Null for a missing control or for one without a handle yet, so this lookup never creates a
// handle.
HWND HandleOf(vcl::TWinControl* W)
{
    return W && W->HandleAllocated() ? W->Handle() : nullptr;
}

// A straight copy (alpha included) of a rectangle of Src; empty for an empty rectangle.
std::unique_ptr<TBitmap32> CutOut(const TBitmap32& Src, int X, int Y, int W, int H)
{
    // The bitmap is sized from the clamped W and H, so a zero or negative width or height gives an
    // empty bitmap and nothing is drawn.
    auto pic = std::make_unique<TBitmap32>();
    pic->SetSize(std::max(W, 0), std::max(H, 0));
    if (!pic->Empty()) pic->Draw(0, 0, TRect{X, Y, X + W, Y + H}, Src);
    return pic;
}

} // namespace

// ---- TKelBorderSize --------------------------------------------------------------------

void TKelBorderSize::Assign(vcl::TPersistent* Source)
{
    // Copies the fields directly, bypassing the clamping setters, so negative inflate values
    // survive; any other source goes to the base Assign.
    if (auto* src = dynamic_cast<TKelBorderSize*>(Source)) {
        FLeft = src->FLeft;
        FTop = src->FTop;
        FRight = src->FRight;
        FBottom = src->FBottom;
        return;
    }
    vcl::TPersistent::Assign(Source);
}

// ---- TKelFormLayerBorder ----------------------------------------------------------------

TKelFormLayerBorder::TKelFormLayerBorder(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), FImage(u"KelSkinSlider_Aio_light_bkg"), FSize(std::make_unique<TKelBorderSize>()),
      FInflateSize(std::make_unique<TKelBorderSize>())
{
    // SetSigned is needed because the SetLeft..SetBottom setters would turn -5 into 0.
    FInflateSize->SetSigned(5, 5, -5, -5);
}

bool TKelFormLayerBorder::IsInflated()
{
    return vcl::Edition() == vcl::TEdition::KelSkinDemo;
}

// Example: a form at (100, 50) with Size 8 on every side gives a frame corner of (92, 42); the
// KelSkinDemo variant hands on (100, 50) unchanged.
rtl::TPoint TKelFormLayerBorder::ShowOrigin() const
{
    if (!FForm) return {0, 0};
    if (IsInflated()) return {FForm->Left(), FForm->Top()};
    return {FForm->Left() - FSize->Left(), FForm->Top() - FSize->Top()};
}

void TKelFormLayerBorder::CheckInflateSize()
{
    // Runs before every cut and every placement, so the zeroing takes effect even when StretchKind
    // or Transparent changed after the last build.
    if (IsInflated() && FTransparent && FStretchKind == skTile) FInflateSize->SetSigned(0, 0, 0, 0);
}

TKelFormLayerBorder::~TKelFormLayerBorder()
{
    *FAlive = false;
    FreeWindows();
}

void TKelFormLayerBorder::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    vcl::TComponent::Notification(AComponent, Operation);
    if (Operation != vcl::opRemove) return;
    // A caption control being freed is dropped from the taken-over list, so HandBackControls never
    // touches it.
    std::erase_if(FTakenOver, [AComponent](const TTakenOver& t) { return t.Ctrl == AComponent; });
    if (AComponent == FForm) {
        // The sides point at the form; they go with it.
        FreeWindows();
        FForm = nullptr;
        FVisible = false;
        FNCCtrlList = nullptr;
    }
    // A side window freed elsewhere is forgotten, so FreeWindows does not free it a second time.
    for (TkelFormLayerWindow** w : {&LeftBorder, &TopBorder, &RightBorder, &BottomBorder})
        if (*w == AComponent) *w = nullptr;
}

void TKelFormLayerBorder::SetImage(const TKelResID& Value)
{
    if (Value != FImage) FImage = Value;
}

void TKelFormLayerBorder::SetTransparent(bool Value)
{
    FTransparent = Value;
    // BuildSideImages can later overwrite this offset with 0 for a stretched picture.
    FBorderEmbedOffset = Value ? 2 : 20;
}

void TKelFormLayerBorder::InitFrame(vcl::TForm* AForm)
{
    vcl::SetComponentReference(this, FForm, AForm);
}

TkelFormLayerWindow* TKelFormLayerBorder::SideWindow(TkelFormLayerBorderType Side) const
{
    switch (Side) {
    case mpflLeft: return LeftBorder;
    case mpflTop: return TopBorder;
    case mpflRight: return RightBorder;
    case mpflBottom: return BottomBorder;
    }
    return nullptr;
}

const TBitmap32* TKelFormLayerBorder::SideImage(TkelFormLayerBorderType Side) const
{
    switch (Side) {
    case mpflLeft: return LeftImage.get();
    case mpflTop: return TopImage.get();
    case mpflRight: return RightImage.get();
    case mpflBottom: return BottomImage.get();
    }
    return nullptr;
}

HWND TKelFormLayerBorder::GetFormHandle() const
{
    return HandleOf(FForm);
}

void TKelFormLayerBorder::BuildSideImages(int AWidth, int AHeight)
{
    LeftImage.reset();
    TopImage.reset();
    RightImage.reset();
    BottomImage.reset();
    CheckInflateSize();
    const int L = FSize->Left(), T = FSize->Top(), R = FSize->Right(), B = FSize->Bottom();
    // Example: a 400 x 300 form with Size 8 on every side gives a 416 x 316 frame; a negative form
    // size counts as 0.
    const int SW = std::max(AWidth, 0) + L + R, SH = std::max(AHeight, 0) + T + B;
    TKelSkinImageRef picture;
    try {
        picture = KelSkinResManager()->GetImageByName(FImage);
    } catch (const rtl::Exception&) {
        // A picture that cannot be decoded counts as none: the frame stays transparent.
    }
    // An empty picture counts as none, which also keeps the modulo in the tiling loop from
    // dividing by a zero width or height.
    if (picture && picture->Empty()) picture.reset();
    TRect parts[4]; // top, bottom, left, right
    if (IsInflated()) {
        const int iL = std::abs(FInflateSize->Left()), iT = std::abs(FInflateSize->Top());
        const int iR = std::abs(FInflateSize->Right()), iB = std::abs(FInflateSize->Bottom());
        // Each band is clamped to the frame, so a tiny frame never yields a rectangle reaching
        // past its edge.
        const int topH = std::min(T + iT, SH), bottomH = std::min(B + iB, SH);
        const int leftW = std::min(L + iL, SW), rightW = std::min(R + iR, SW);
        parts[0] = {0, 0, SW, topH};
        parts[1] = {0, SH - bottomH, SW, SH};
        if (FTransparent) {
            const int sideH = std::max(SH - topH - bottomH, 0);
            parts[2] = {0, topH, leftW, topH + sideH};
            parts[3] = {SW - rightW, topH, SW, topH + sideH};
        } else {
            parts[2] = {0, 0, leftW, SH};
            parts[3] = {SW - rightW, 0, SW, SH};
        }
    } else {
        // This writes the field itself, so the offset stays 0 for later placements and builds
        // until SetTransparent sets it again.
        if (picture && FStretchKind == skAuto) FBorderEmbedOffset = 0;
        const int E = FBorderEmbedOffset;
        // A form lower than 2E leaves no rows for the left and right sides.
        const int topH = std::min(T + E, SH), bottomH = std::min(B + E, SH);
        const int sideH = std::max(SH - topH - bottomH, 0);
        const int leftW = std::min(L + E, SW), rightW = std::min(R + E, SW);
        parts[0] = {0, 0, SW, topH};
        parts[1] = {0, SH - bottomH, SW, SH};
        parts[2] = {0, topH, leftW, topH + sideH};
        parts[3] = {SW - rightW, topH, SW, topH + sideH};
    }
    // Listed in the same order as parts, so the index i pairs each rectangle with its picture.
    std::unique_ptr<TBitmap32>* images[4] = {&TopImage, &BottomImage, &LeftImage, &RightImage};
    if (picture && FStretchKind == skAuto) {
        // The stretch depends on the whole frame: draw it whole, then cut the sides out.
        TBitmap32 Src;
        Src.SetSize(SW, SH);
        Src.Clear(0);
        DrawAutoStretch(*picture, Src, false);
        // Opaque mode makes CutOut copy the pixels, alpha included, instead of blending them onto
        // its cleared target.
        Src.SetDrawMode(gr32::dmOpaque);
        for (int i = 0; i < 4; ++i)
            *images[i] = CutOut(Src, parts[i].Left, parts[i].Top, parts[i].Width(), parts[i].Height());
        return;
    }
    // Tiles anchored at the frame's corner: each side is tiled on its own (from the
    // tile boundary before it, then cut), the same pixels as tiling the whole frame and
    // cutting, without the frame's inside.
    for (int i = 0; i < 4; ++i) {
        const TRect& p = parts[i];
        // A missing picture or an empty rectangle still gets a cleared bitmap of the part's size,
        // so every side keeps an image object.
        if (!picture || p.Width() <= 0 || p.Height() <= 0) {
            auto clear = std::make_unique<TBitmap32>();
            clear->SetSize(std::max(p.Width(), 0), std::max(p.Height(), 0));
            clear->Clear(0);
            *images[i] = std::move(clear);
            continue;
        }
        // Example: a right side starting at x 388 with a 32-pixel tile gives kx = 4; the band is 4
        // pixels wider, tiled from its own origin and cut from x 4, so the tile phase matches
        // tiling the whole frame.
        const int kx = p.Left % picture->Width(), ky = p.Top % picture->Height();
        TBitmap32 band;
        band.SetSize(p.Width() + kx, p.Height() + ky);
        band.Clear(0);
        DrawTiled(*picture, band);
        band.SetDrawMode(gr32::dmOpaque);
        *images[i] = CutOut(band, kx, ky, p.Width(), p.Height());
    }
}

HWND TKelFormLayerBorder::ZOrderReference()
{
    const HWND F = GetFormHandle();
    // Without a form handle the sides go to the top of the z-order.
    if (!F) return HWND_TOP;
    if (FForm->FormStyle() == vcl::fsStayOnTop) {
        if (GetActiveWindow() == F) SetWindowPos(F, HWND_TOP, 0, 0, 0, 0, RestackFlags);
        // When the form is iconic, the reference becomes the window just above the form in the
        // z-order.
        return IsIconic(F) ? GetWindow(F, GW_HWNDPREV) : F;
    }
    if (GetWindowLong(F, GWL_EXSTYLE) & WS_EX_TOPMOST) {
        // A form carrying the topmost extended style without fsStayOnTop is brought to the top of
        // the topmost group, and the sides join that group.
        SetWindowPos(F, HWND_TOPMOST, 0, 0, 0, 0, RestackFlags);
        return HWND_TOPMOST;
    }
    return F;
}

void TKelFormLayerBorder::PlaceWindows(HWND Reference, int X, int Y)
{
    const int L = FSize->Left(), T = FSize->Top(), E = FBorderEmbedOffset;
    const int topH = TopImage ? TopImage->Height() : 0;
    auto place = [&](TkelFormLayerWindow* W, int x, int y) {
        const HWND h = HandleOf(W);
        if (!h) return;
        const TBitmap32* pic = W->SideImage();
        // While minimised the sides take their places but stay out of sight (the
        // inflated variant keeps them shown and draws them transparent instead).
        const bool show = (IsInflated() || !FMinimized) && pic && !pic->Empty();
        SetWindowPos(h, Reference, x, y, 0, 0, show ? PlaceFlags : HiddenPlaceFlags);
    };
    // SetWindowPos can dispatch messages to the windows, so each placement is followed by a check
    // that the border still exists.
    const auto alive = FAlive;
    if (IsInflated()) {
        // (X, Y) is the form's own position here.
        CheckInflateSize();
        const int iR = std::abs(FInflateSize->Right()), iB = std::abs(FInflateSize->Bottom());
        struct TPlace {
            TkelFormLayerWindow* W;
            int X, Y;
        };
        // Example: form top 50, T 8 and a top picture of 13 rows give sideY = 50 - 8 + 13 = 55.
        const int sideY = Y - T + topH; // directly below the top window
        const TPlace transparent[4] = {{TopBorder, X - L, Y - T},
                                       {BottomBorder, X - L, Y + FHeight - iB},
                                       {LeftBorder, X - L, sideY},
                                       {RightBorder, X + FWidth - iR, sideY}};
        const TPlace opaque[4] = {{LeftBorder, X - L, Y - T},
                                  {RightBorder, X + FWidth - iR, Y - T},
                                  {TopBorder, X - L, Y - T},
                                  {BottomBorder, X - L, Y + FHeight - iB}};
        for (const TPlace& p : FTransparent ? transparent : opaque) {
            place(p.W, p.X, p.Y);
            if (!*alive) return;
        }
        return;
    }
    place(TopBorder, X, Y);
    if (!*alive) return;
    // Example: frame corner Y 42, FHeight 300, T 8, E 20 put the bottom side at 330, which is the
    // form's bottom 350 minus E.
    place(BottomBorder, X, Y + FHeight + T - E);
    if (!*alive) return;
    place(LeftBorder, X, Y + topH);
    if (!*alive) return;
    // Example: corner X 92, FWidth 400, L 8, E 20 put the right side at 480, which is the form's
    // right edge 500 minus E.
    place(RightBorder, X + FWidth + L - E, Y + topH);
}

bool TKelFormLayerBorder::DrawSides()
{
    const auto alive = FAlive;
    // FreeWindows increments FGeneration, so a changed value means the four windows were replaced
    // while a side was drawing.
    const unsigned generation = FGeneration;
    for (TkelFormLayerWindow* const* w : {&TopBorder, &BottomBorder, &LeftBorder, &RightBorder}) {
        if (*w) (*w)->DrawSelf();
        // Painting the caption controls lets other messages run: the border or its
        // windows may be gone afterwards.
        if (!*alive || FGeneration != generation) return false;
    }
    return true;
}

void TKelFormLayerBorder::Show(int X, int Y, int AWidth, int AHeight)
{
    FWidth = AWidth;
    FHeight = AHeight;
    FVisible = true;
    // Made while minimised, the sides stay hidden until Restoring.
    FHide = FMinimized;
    BuildSideImages(AWidth, AHeight);
    // Freeing first hands back caption controls and increments the generation, so nothing still
    // points at the old windows.
    FreeWindows();
    const HWND reference = ZOrderReference();
    auto make = [&](TkelFormLayerBorderType Side) {
        // The border owns each side, so a side freed elsewhere reaches Notification and is
        // forgotten.
        auto* w = vcl::CreateComponent<TkelFormLayerWindow>(this, FTransparent, FForm);
        w->SetBorderType(Side);
        w->SetDrag(FDragEnabled);
        return w;
    };
    LeftBorder = make(mpflLeft);
    RightBorder = make(mpflRight);
    TopBorder = make(mpflTop);
    BottomBorder = make(mpflBottom);
    // When the border or its fresh windows went away during drawing, there is nothing left to
    // place.
    if (!DrawSides()) return;
    PlaceWindows(reference, X, Y);
    // Made around a maximised or minimised form, the inflated sides start transparent.
    if (IsInflated() && FMinimized)
        for (TkelFormLayerWindow* w : {LeftBorder, TopBorder, RightBorder, BottomBorder})
            if (w) w->DoHide();
}

void TKelFormLayerBorder::Show()
{
    // A border that is minimised (with a minimised, maximised or hidden form) stays hidden.
    if (FMinimized) return;
    for (TkelFormLayerWindow* w : {LeftBorder, TopBorder, RightBorder, BottomBorder})
        if (w) w->DoShow();
}

void TKelFormLayerBorder::Hide()
{
    // FHide makes SetBoundsWithForm call Restoring once the form is back, which clears the
    // minimised state.
    FHide = true;
    FVisible = false;
    LeftImage.reset();
    TopImage.reset();
    RightImage.reset();
    BottomImage.reset();
    FreeWindows();
}

void TKelFormLayerBorder::SetBounds(int X, int Y, int AWidth, int AHeight)
{
    // A hidden border is neither rebuilt nor placed; the next ShowWithForm builds it from the
    // current size.
    if (!FVisible) return;
    FWidth = AWidth;
    FHeight = AHeight;
    BuildSideImages(AWidth, AHeight);
    if (!DrawSides()) return;
    PlaceWindows(ZOrderReference(), X, Y);
}

void TKelFormLayerBorder::ShowWithForm(vcl::TList* NCItems)
{
    FNCCtrlList = NCItems;
    if (!FForm) return;
    const rtl::TPoint at = ShowOrigin();
    Show(at.X, at.Y, FForm->Width(), FForm->Height());
}

void TKelFormLayerBorder::SetBoundsWithForm()
{
    if (FForm) {
        if (FForm->WindowState() == vcl::wsMaximized) {
            // A maximised form keeps its border out of sight and skips the resize.
            Minimizing();
            return;
        }
        const HWND h = GetFormHandle();
        // A border hidden around a form that is no longer iconic is restored before it is resized.
        if (FHide && !(h && IsIconic(h))) Restoring();
    }
    if (FVisible && FForm && FForm->Visible()) {
        const rtl::TPoint at = ShowOrigin();
        SetBounds(at.X, at.Y, FForm->Width(), FForm->Height());
    }
}

void TKelFormLayerBorder::MoveWithForm(int ALeft, int ATop)
{
    if (!FForm) return;
    if (IsInflated()) {
        // The KelSkinDemo variant recomputes every place from the form's own position, so it
        // reuses PlaceWindows.
        PlaceWindows(ZOrderReference(), ALeft, ATop);
        return;
    }
    const int L = FSize->Left(), T = FSize->Top(), E = FBorderEmbedOffset;
    const int topH = TopImage ? TopImage->Height() : 0;
    auto move = [](TkelFormLayerWindow* W, int x, int y) {
        // Only the position changes: each window keeps its size and picture, and nothing is
        // redrawn.
        if (W) W->SetBounds(x, y, W->Width(), W->Height());
    };
    move(TopBorder, ALeft - L, ATop - T);
    move(BottomBorder, ALeft - L, ATop + FHeight - E);
    move(LeftBorder, ALeft - L, ATop - T + topH);
    move(RightBorder, ALeft + FWidth - E, ATop - T + topH);
}

void TKelFormLayerBorder::Minimizing()
{
    // Repeated calls do nothing, so the sides are hidden only once per minimised spell.
    if (FMinimized) return;
    FMinimized = true;
    FHide = true;
    FVisible = false;
    for (TkelFormLayerWindow* w : {LeftBorder, TopBorder, RightBorder, BottomBorder})
        if (w) w->DoHide();
}

void TKelFormLayerBorder::Restoring()
{
    // A maximised form keeps its border hidden, whatever shows or restores it meanwhile.
    if (!FMinimized || (FForm && FForm->WindowState() == vcl::wsMaximized)) return;
    FMinimized = false;
    FHide = false;
    FVisible = true;
    for (TkelFormLayerWindow* w : {LeftBorder, TopBorder, RightBorder, BottomBorder})
        if (w) w->DoShow();
}

void TKelFormLayerBorder::ReAlign()
{
    const HWND h = GetFormHandle();
    if (h && IsZoomed(h))
        Minimizing();
    else
        Restoring();
}

void TKelFormLayerBorder::SetAlphaBlend()
{
    // Nothing is redrawn while the border is hidden or before the first build.
    if (!FVisible || !TopImage) return;
    DrawSides();
}

void TKelFormLayerBorder::CheckFormAlpha(bool AUpdate)
{
    if (FVisible && AUpdate) SetAlphaBlend();
}

void TKelFormLayerBorder::SetActive(bool AValue, bool AUpdate)
{
    FActive = AValue;
    if (FVisible && AUpdate) RestackWithForm();
}

void TKelFormLayerBorder::RestackWithForm()
{
    if (!FVisible || !FForm) return;
    const auto alive = FAlive;
    const unsigned generation = FGeneration;
    SetAlphaBlend();
    // Notification may have cleared FForm while the sides were drawing, so it is checked again
    // before placing.
    if (!*alive || generation != FGeneration || !FForm) return;
    const rtl::TPoint at = ShowOrigin();
    PlaceWindows(ZOrderReference(), at.X, at.Y);
}

void TKelFormLayerBorder::ForgetNCItems(vcl::TList* NCItems)
{
    // Only the list this border holds is forgotten; a call about another list changes nothing.
    if (FNCCtrlList != NCItems) return;
    HandBackControls();
    FNCCtrlList = nullptr;
}

void TKelFormLayerBorder::TakeOver(TKelSkinNCCtrlBase* Ctrl, vcl::TForm* Window)
{
    // A control already taken (SourceForm set) or already on this window is left alone, so
    // TakeOver runs once per control.
    if (Ctrl->SourceForm() || Ctrl->Form() == Window) return;
    // Example: with Size 8 on both sides, a right-aligned control's XValue drops by 16.
    const int shift = Ctrl->Pos()->Align() == caRight ? FSize->Width() : 0;
    Ctrl->SetSourceForm(Ctrl->Form());
    Ctrl->SetForm(Window);
    if (shift) Ctrl->Pos()->SetXValue(Ctrl->Pos()->XValue() - shift);
    FTakenOver.push_back({Ctrl, shift});
    // Watching the control lets Notification drop it from FTakenOver when it is freed.
    Ctrl->FreeNotification(this);
}

void TKelFormLayerBorder::HandBackControls()
{
    // Moving the list out first means a notification arriving during the hand-back cannot change
    // the vector being walked.
    const auto taken = std::move(FTakenOver);
    FTakenOver.clear();
    for (const TTakenOver& t : taken) {
        t.Ctrl->SetForm(t.Ctrl->SourceForm());
        t.Ctrl->SetSourceForm(nullptr);
        if (t.Shift) t.Ctrl->Pos()->SetXValue(t.Ctrl->Pos()->XValue() + t.Shift);
        t.Ctrl->RemoveFreeNotification(this);
    }
}

void TKelFormLayerBorder::FreeWindows()
{
    // No caption control may point at a window that is about to go.
    HandBackControls();
    // The increment invalidates the generation snapshots held by DrawSides and RestackWithForm.
    ++FGeneration;
    for (TkelFormLayerWindow** w : {&LeftBorder, &TopBorder, &RightBorder, &BottomBorder}) {
        TkelFormLayerWindow* window = *w;
        *w = nullptr;
        if (window) window->Free();
    }
}

// ---- TkelFormLayerWindow ------------------------------------------------------------------

TkelFormLayerWindow::TkelFormLayerWindow(TKelFormLayerBorder* AOwner, bool ATransparent, vcl::TForm* AForm)
    : vcl::TForm(AOwner), FTransparent(ATransparent), FOwner(AOwner), FForm(AForm), FLayerBorder(AOwner)
{
    SetBorderStyle(vcl::bsNone);
    SetFormStyle(AForm && AForm->FormStyle() == vcl::fsStayOnTop ? vcl::fsStayOnTop : vcl::fsNormal);
    const HWND h = Handle();
    // WS_EX_LAYERED lets UpdateLayeredWindow supply the window's pixels; transparent sides also
    // get WS_EX_TRANSPARENT so mouse input passes through them, opaque ones WS_EX_NOACTIVATE.
    SetWindowLong(h, GWL_EXSTYLE,
                  GetWindowLong(h, GWL_EXSTYLE) | WS_EX_LAYERED | (ATransparent ? WS_EX_TRANSPARENT : WS_EX_NOACTIVATE));
}

TkelFormLayerWindow::~TkelFormLayerWindow()
{
    *FAlive = false;
}

void TkelFormLayerWindow::CreateParams(vcl::TCreateParams& Params)
{
    vcl::TForm::CreateParams(Params);
    if (!FForm || FForm->FormStyle() != vcl::fsStayOnTop) return;
    // Around a stay-on-top form the side becomes a popup owned by the application window.
    if (vcl::Application) Params.WndParent = vcl::Application->Handle();
    Params.WindowClass.style = CS_OWNDC | CS_DBLCLKS;
    Params.Style = WS_POPUP;
}

const TBitmap32* TkelFormLayerWindow::SideImage() const
{
    return FLayerBorder ? FLayerBorder->SideImage(FBorderType) : nullptr;
}

void TkelFormLayerWindow::DoHide()
{
    if (TKelFormLayerBorder::IsInflated()) {
        FHided = true;
        DrawSelf(true);
        return;
    }
    if (const HWND h = HandleOf(this))
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void TkelFormLayerWindow::DoShow()
{
    if (TKelFormLayerBorder::IsInflated()) {
        FHided = false;
        DrawSelf(false);
        return;
    }
    const TBitmap32* pic = SideImage();
    // A side whose picture is empty is hidden instead of shown.
    if (!pic || pic->Empty()) {
        DoHide();
        return;
    }
    if (const HWND h = HandleOf(this))
        SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void TkelFormLayerWindow::DrawSelf(bool AHided)
{
    const TBitmap32* side = SideImage();
    const HWND h = HandleOf(this);
    if (!side || side->Empty() || !h) return;
    TBitmap32 work;
    work.Assign(*side);
    // Caption controls are painted only on an opaque top side, and never while hiding.
    if (!AHided && FBorderType == mpflTop && !FLayerBorder->Transparent()) {
        const auto alive = FAlive;
        for (int i = 0;; ++i) {
            // The list is read again on every pass, because ProcessMessages may change or clear
            // it.
            vcl::TList* list = FLayerBorder->NCCtrlList();
            if (!list || i >= list->Count()) break;
            auto* ctrl = static_cast<TKelSkinNCCtrlBase*>(list->Items(i));
            FLayerBorder->TakeOver(ctrl, this);
            const auto ctrlAlive = ctrl->AliveFlag();
            // Letting messages run may free this window or the control, so both flags are checked
            // before painting.
            if (vcl::Application) vcl::Application->ProcessMessages();
            if (!*alive) return;
            if (!*ctrlAlive || !ctrl->Visible()) continue;
            TNCCtrlGuard guard(ctrl);
            ctrl->Paint(work);
            if (!*alive) return;
        }
    }
    RECT r{};
    GetWindowRect(h, &r);
    // The window keeps the position PlaceWindows gave it; only its pixels and size come from the
    // picture.
    const POINT pos{r.Left, r.Top};
    const SIZE size{work.Width(), work.Height()};
    const POINT src{0, 0};
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.BlendFlags = 0;
    // Constant alpha 0 makes the side invisible while it keeps its place, size and z-order.
    blend.SourceConstantAlpha = AHided ? 0 : 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    const HDC screen = GetDC(nullptr);
    UpdateLayeredWindow(h, screen, &pos, &size, work.Handle(), &src, 0, &blend, ULW_ALPHA);
    ReleaseDC(nullptr, screen);
}

bool TkelFormLayerWindow::NCControlMouse(bool Down)
{
    const auto alive = FAlive;
    bool taken = false;
    if (vcl::TList* list = FLayerBorder->NCCtrlList()) {
        // The loop stops at the first control that takes the press.
        for (int i = 0; i < list->Count() && !taken; ++i) {
            auto* ctrl = static_cast<TKelSkinNCCtrlBase*>(list->Items(i));
            // Only a control this window carries can be under the cursor here.
            if (ctrl->Form() != this || !ctrl->Visible() || !ctrl->CursorEnter()) continue;
            TNCCtrlGuard guard(ctrl);
            if (Down)
                ctrl->LMouseDown();
            else
                ctrl->LMouseUp();
            taken = true;
        }
    }
    // The control's command may have closed the form and freed this window with it.
    if (*alive) DrawSelf();
    return taken;
}

void TkelFormLayerWindow::WndProc(vcl::TMessage& Message)
{
    switch (Message.Msg) {
    case KM_NCINVALIDATE: DrawSelf(); return;
    // Clicking a side never activates it, so the form keeps the focus.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case WM_NCHITTEST:
        vcl::TForm::WndProc(Message);
        // A non-client hit result makes presses arrive as WM_NCLBUTTONDOWN and WM_NCLBUTTONUP,
        // which are handled below.
        Message.Result = HTOBJECT;
        return;
    case WM_NCLBUTTONDOWN: {
        const auto alive = FAlive;
        // A press taken by a caption control, a window freed meanwhile, or a disabled drag ends
        // here.
        if (NCControlMouse(true) || !*alive || !FDrag) return;
        ReleaseCapture();
        // Otherwise the capture is released and the press is turned into a system command sent to
        // the framed form.
        if (const HWND f = HandleOf(FForm)) SendMessage(f, WM_SYSCOMMAND, 0xF011, 0);
        return;
    }
    case WM_NCLBUTTONUP: NCControlMouse(false); return;
    default: vcl::TForm::WndProc(Message); return;
    }
}

} // namespace kelskin
