/*
 * The skinned push button's behaviour and painting. Dispatch routes window messages to handlers
 * that pass mouse messages to the base control first and then update the shared flags FMouseIn,
 * FMouseDown, FDown and the arrow-area flags. Those handlers decide when Click fires, run the two
 * auto-repeat timers and pop up the attached menu. PaintControl reads the same flags through
 * DrawState to pick frames from the picture strips, then draws layers, arrow, caption and design
 * frame in that order. After calls that may run something modal or free the button, the handlers
 * check a copy of the shared FAlive flag before touching it again.
 */
#include "controls/uKelCustomButton.h"

#include "core/uKelComm.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;
using vcl::TMessage;

namespace {

// Width of the drop-down arrow area at the right edge.
constexpr int kDropdownWidth = 17;
// Auto-repeat: the delay before the first repeat, then the repeat interval.
constexpr uint32_t kRepeatDelay = 300;
constexpr uint32_t kRepeatInterval = 30;
// Accelerator presses closer together than this click once.
constexpr uint64_t kAccelDebounce = 100;
// The designer's outline of a control.
constexpr gr32::TColor32 kDesignFrame = 0xB017B4BB;

// Copies a strip's settings (the strip's own Assign refuses to share a strip).
void CopyStrip(TPngPictures& Dest, const TPngPictures& Source)
{
    // Image, count and frame indices go in between Lock and UnLock; Active is set last, outside
    // the lock, so the strip is complete when its change handler repaints.
    Dest.Lock();
    Dest.SetImage(Source.Image());
    Dest.SetCount(Source.Count());
    Dest.SetNormal(Source.Normal());
    Dest.SetHot(Source.Hot());
    Dest.SetPressed(Source.Pressed());
    Dest.SetDisable(Source.Disable());
    Dest.SetMultiLineMode(Source.MultiLineMode());
    Dest.UnLock();
    Dest.SetActive(Source.Active()); // fires the change handler once
}

} // namespace

// ---- TKelBtnItemOffset ----------------------------------------------------------------

void TKelBtnItemOffset::SetX(int Value)
{
    // An unchanged value costs no repaint; an offset without an owner only stores the value.
    if (FX == Value) return;
    FX = Value;
    if (FOwner) FOwner->Invalidate();
}

void TKelBtnItemOffset::SetY(int Value)
{
    if (FY == Value) return;
    FY = Value;
    if (FOwner) FOwner->Invalidate();
}

void TKelBtnItemOffset::Assign(vcl::TPersistent* Source)
{
    // Going through the setters means each coordinate that really changes invalidates the owner;
    // any other source falls to the base Assign.
    if (auto* other = dynamic_cast<TKelBtnItemOffset*>(Source)) {
        SetX(other->FX);
        SetY(other->FY);
        return;
    }
    vcl::TPersistent::Assign(Source);
}

// ---- TKelSkinCustomButton ----------------------------------------------------------------

TKelSkinCustomButton::TKelSkinCustomButton(vcl::TComponent* AOwner) : TKelSkinCustomControl(AOwner)
{
    // Without csClickEvents the toolkit never turns a release into Click: the button
    // decides itself when it was clicked.
    ControlStyle = {vcl::csCaptureMouse, vcl::csSetCaption, vcl::csDoubleClicks, vcl::csReplicatable,
                    vcl::csReflector};
    // HotFont replaces Font for the caption only while the button draws hot.
    FHotFont = std::make_unique<vcl::TFont>();
    // Pictures and Layers repaint the button on any change; the arrow strip gets no handler and is
    // set up once with its fixed image and 4 frames.
    const vcl::TNotifyEvent repaint = [this](vcl::TObject*) { Invalidate(); };
    FLayers = std::make_unique<TPngPictures>();
    FLayers->SetPicturesChanged(repaint);
    FPictures = std::make_unique<TPngPictures>();
    FPictures->SetPicturesChanged(repaint);
    FDropdownMenuPictures = std::make_unique<TPngPictures>();
    FDropdownMenuPictures->SetImage(u"KelSkinDropdownMenu");
    FDropdownMenuPictures->SetCount(4);
    SetTabStop(true);
    SetAutoInvalidate(true);
    // Keeps the position and gives the default 75 x 25 size.
    SetBounds(Left(), Top(), 75, 25);
    FLayersOffset = std::make_unique<TKelBtnItemOffset>(this);
    FImageOffset = std::make_unique<TKelBtnItemOffset>(this);
    FCaptionOffset = std::make_unique<TKelBtnItemOffset>(this);
    FDropdownMenuOffset = std::make_unique<TKelBtnItemOffset>(this);
    // The menu opens 4 pixels left of the button and overlapping its bottom by 4: a button at Left
    // 10, Top 20, Height 25 pops its menu at (6, 41) in parent client coordinates.
    FDropdownMenuOffset->SetX(-4);
    FDropdownMenuOffset->SetY(-4);
    // FTimer ticks the repeat; FActiveCycleDown is the start delay, whose first tick hands over to
    // FTimer.
    FTimer = std::make_unique<TSimpleTimer>(kRepeatInterval, [this](vcl::TObject* S) { RepeatTimer(S); });
    FActiveCycleDown =
        std::make_unique<TSimpleTimer>(kRepeatDelay, [this](vcl::TObject* S) { ActiveCycleDownTimer(S); });
}

TKelSkinCustomButton::~TKelSkinCustomButton()
{
    *FAlive = false;
    // No timer tick may reach the button after this.
    StopRepeat();
    BeforeDestruction();
}

void TKelSkinCustomButton::SetDown(bool Value)
{
    if (FDown == Value) return;
    FDown = Value;
    // Only a press releases the group; SetDown(false) on the others does not recurse further.
    if (Value) ReleaseGroupButtons();
    Invalidate();
}

void TKelSkinCustomButton::SetGroupIndex(int Value)
{
    FGroupIndex = Value;
    Invalidate();
}

void TKelSkinCustomButton::SetDropdownMenuOffset(TKelBtnItemOffset* Value)
{
    // The values are copied; the caller keeps Value, and nil is ignored.
    if (Value) FDropdownMenuOffset->Assign(Value);
}

void TKelSkinCustomButton::SetDefault(bool Value)
{
    FDefault = Value;
    // Sent with the form's active control as LParam, as CMFocusChanged expects, so FActive is
    // recomputed against the new default flag.
    if (HandleAllocated() && FCanFocused)
        if (vcl::TCustomForm* form = TopForm())
            form->Perform(vcl::CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
}

void TKelSkinCustomButton::SetPictures(TPngPictures* Value)
{
    if (Value) CopyStrip(*FPictures, *Value);
}

void TKelSkinCustomButton::SetLayers(TPngPictures* Value)
{
    if (Value) CopyStrip(*FLayers, *Value);
}

void TKelSkinCustomButton::SetLayerMode(bool Value)
{
    if (FLayerMode == Value) return;
    FLayerMode = Value;
    Invalidate();
}

void TKelSkinCustomButton::SetLayersOffset(TKelBtnItemOffset* Value)
{
    // Assign already repaints through the offset's setters; this adds one more invalidate.
    if (!Value || (Value->X() == FLayersOffset->X() && Value->Y() == FLayersOffset->Y())) return;
    FLayersOffset->Assign(Value);
    Invalidate();
}

void TKelSkinCustomButton::SetCaptionVisible(bool Value)
{
    FCaptionVisible = Value;
    Invalidate();
}

void TKelSkinCustomButton::SetCaptionOffset(TKelBtnItemOffset* Value)
{
    if (Value) FCaptionOffset->Assign(Value);
    Invalidate();
}

void TKelSkinCustomButton::SetImageOffset(TKelBtnItemOffset* Value)
{
    if (Value) FImageOffset->Assign(Value);
    Invalidate();
}

void TKelSkinCustomButton::SetDropdownMenu(vcl::TPopupMenu* Value)
{
    if (FDropdownMenu == Value) return;
    // Registered so Notification clears the reference when the menu is freed.
    vcl::SetComponentReference(this, FDropdownMenu, Value);
    // With a client width of 75 the arrow area spans 58 to 75; WM_SIZE keeps it in step
    // afterwards.
    if (Value) UpdateDropdownMenuRect();
    Invalidate();
}

void TKelSkinCustomButton::UpdateDropdownMenuRect()
{
    FDropdownMenuRect = ClientRect();
    FDropdownMenuRect.Left = FDropdownMenuRect.Right - kDropdownWidth;
}

vcl::TCustomForm* TKelSkinCustomButton::TopForm() { return vcl::GetParentForm(this); }

void TKelSkinCustomButton::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    TKelSkinCustomControl::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove && AComponent == FDropdownMenu) SetDropdownMenu(nullptr);
}

void TKelSkinCustomButton::Click()
{
    // Read by CMDialogChar to debounce accelerator presses.
    FLastClick = GetTickCount();
    // The form's ModalResult is written before OnClick runs, even when it is 0.
    if (FCanFocused)
        if (vcl::TCustomForm* form = TopForm()) form->SetModalResult(FModalResult);
    // Any click ends a pending skip, so the next press is handled normally.
    FSkipNextClick = false;
    TKelSkinCustomControl::Click();
}

void TKelSkinCustomButton::ReleaseGroupButtons()
{
    vcl::TWinControl* parent = Parent();
    if (!parent) return;
    // Only direct siblings that are skinned buttons are released.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* other = dynamic_cast<TKelSkinCustomButton*>(parent->Controls(i));
        if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetDown(false);
    }
}

void TKelSkinCustomButton::CreateWnd()
{
    TKelSkinCustomControl::CreateWnd();
    // A default button answers Enter as soon as its window exists, before any focus change.
    FActive = FDefault;
}

void TKelSkinCustomButton::StopRepeat()
{
    if (FTimer) FTimer->SetEnabled(false);
    if (FActiveCycleDown) FActiveCycleDown->SetEnabled(false);
}

void TKelSkinCustomButton::ActiveCycleDownTimer(vcl::TObject*)
{
    // One-shot delay: the first tick disables it and starts the interval timer.
    FActiveCycleDown->SetEnabled(false);
    FTimer->SetEnabled(true);
}

void TKelSkinCustomButton::RepeatTimer(vcl::TObject*)
{
    // The timers run for any held press; the event fires only with CycleDownClick on.
    if (FCycleDownClick && OnCycleDownClick) OnCycleDownClick(this);
}

// ---- Mouse ------------------------------------------------------------------------------

void TKelSkinCustomButton::MouseEnter()
{
    TKelSkinCustomControl::MouseEnter();
    // The base control still gets the notification; the button's own state stays untouched.
    if (FIgnoreMouse) return;
    FMouseIn = true;
    Invalidate();
}

void TKelSkinCustomButton::MouseLeave()
{
    TKelSkinCustomControl::MouseLeave();
    if (FIgnoreMouse) return;
    // FDown stays set, so a held button still draws pressed outside; the release decides.
    FMouseDown = false;
    FMouseIn = false;
    FMouseInDropdownMenuRect = false;
    FPressedInDropdownMenuRect = false;
    Invalidate();
}

void TKelSkinCustomButton::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    TKelSkinCustomControl::MouseDown(Button, Shift, X, Y);
    if (FIgnoreMouse) return;
    // Grouped buttons go down on the press itself; ungrouped ones do so in WMLButtonDown.
    if (FGroupIndex > 0 && !FDown) SetDown(true);
}

void TKelSkinCustomButton::WMMouseMove(TMessage& Message)
{
    TKelSkinCustomControl::Dispatch(Message);
    if (FIgnoreMouse || !FDropdownMenu) return;
    // Only crossing the arrow area's edge repaints; moves within one side cost nothing.
    const bool in = rtl::PtInRect(FDropdownMenuRect, rtl::TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
    if (in == FMouseInDropdownMenuRect) return;
    FMouseInDropdownMenuRect = in;
    // The window only: the arrow's new frame shows with the next full repaint.
    if (HandleAllocated()) InvalidateRect(Handle(), &FDropdownMenuRect, FALSE);
}

void TKelSkinCustomButton::WMLButtonDown(TMessage& Message)
{
    TKelSkinCustomControl::Dispatch(Message);
    if (FIgnoreMouse) return;
    const rtl::TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    bool showMenu = false;
    // Three cases: the pointer is tracked in the arrow, so the menu opens; a fresh press outside
    // the arrow starts a normal hold; otherwise (inside the arrow but not yet tracked, or a
    // skipped click) the skip flag is merely cleared.
    if (FMouseInDropdownMenuRect) {
        showMenu = true;
    } else if (!rtl::PtInRect(FDropdownMenuRect, p) && !FSkipNextClick) {
        // A button with a menu and no OnClick opens the menu from a press anywhere.
        showMenu = !OnClick && FDropdownMenu;
        FActiveCycleDown->SetEnabled(true);
        FMouseDown = true;
        if (!FDown) {
            FMouseIn = true;
            SetDown(true);
        }
    } else {
        FSkipNextClick = false;
    }
    if (!showMenu || !FDropdownMenu) return;

    FPressedInDropdownMenuRect = true;
    Invalidate();
    vcl::TWinControl* parent = Parent();
    // Below the button in parent client coordinates, shifted by the offset, then converted to
    // screen; without a parent the raw values are used.
    rtl::TPoint at{Left() + FDropdownMenuOffset->X(), Top() + Height() + FDropdownMenuOffset->Y()};
    if (parent) at = parent->ClientToScreen(at);
    // Copied before Popup so the flag outlives the button if a menu command frees it.
    const auto alive = FAlive;
    FDropdownMenu->Popup(at.X, at.Y);
    if (!*alive) return;
    // The menu's loop ate the release: the press ends here.
    StopRepeat();
    FMouseDown = false;
    FPressedInDropdownMenuRect = false;
    FSkipNextClick = true;
    SetDown(false);
    Invalidate();
}

void TKelSkinCustomButton::WMLButtonUp(TMessage& Message)
{
    TKelSkinCustomControl::Dispatch(Message);
    if (FIgnoreMouse) return;
    StopRepeat();
    FMouseDown = false;
    const bool wasDown = FDown;
    POINT cursor{};
    GetCursorPos(&cursor);
    // Taken from the window under the cursor, not the message's coordinates, so releasing over
    // another window counts as outside.
    FMouseIn = HandleAllocated() && WindowFromPoint(cursor) == Handle();
    const auto alive = FAlive;
    // Ungrouped: a release over the button clicks only if it was down, and a release outside just
    // clears FDown without a repaint. Grouped: every release over the button leaves it down and
    // clicks.
    if (FGroupIndex == 0) {
        if (FMouseIn) {
            SetDown(false);
            if (wasDown) Click();
        } else {
            FDown = false;
        }
    } else if (FMouseIn) {
        SetDown(true);
        Click();
    }
    // OnClick may free the button, for example by closing its form.
    if (!*alive) return;
    FSkipNextClick = false;
    if (HandleAllocated() && Visible()) Invalidate();
    if (FDropdownMenu) {
        FPressedInDropdownMenuRect = false;
        Invalidate();
    }
}

// ---- Keys and focus -------------------------------------------------------------------------

void TKelSkinCustomButton::WndProc(TMessage& Message)
{
    // Copied before the base WndProc, whose handlers may free the button.
    const auto alive = FAlive;
    TKelSkinCustomControl::WndProc(Message);
    if (!*alive || !FCanFocused) return;
    switch (Message.Msg) {
    case WM_KEYDOWN:
        // Space shows the button down and clicks on release; Enter clicks on key down. Both need
        // CanFocused.
        if (Message.WParam == VK_SPACE) SetDown(true);
        else if (Message.WParam == VK_RETURN) Click();
        break;
    case WM_KEYUP:
        if (Message.WParam == VK_SPACE) {
            SetDown(false);
            Click();
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press focuses the button unless it ignores the mouse, is being designed or already has
        // focus.
        if (!FIgnoreMouse && !Designing() && HandleAllocated() && !Focused()) win::SetFocus(Handle());
        break;
    default: break;
    }
}

void TKelSkinCustomButton::CMDialogKey(TMessage& Message)
{
    // Enter goes to the active button if enabled; Escape goes to a cancel button only with no
    // shift key held. Result 1 marks the key as handled.
    if (FActive && Message.WParam == VK_RETURN && Enabled()) {
        Click();
        Message.Result = 1;
    } else if (Message.WParam == VK_ESCAPE && FCancel && FCanFocused &&
               vcl::KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
        Click();
        Message.Result = 1;
    } else {
        TKelSkinCustomControl::Dispatch(Message);
    }
}

void TKelSkinCustomButton::CMDialogChar(TMessage& Message)
{
    if (vcl::IsAccel(Message.WParam, Caption()) && CanFocus() && FCanFocused) {
        // With a click at tick 5000, an accelerator at 5080 gives 80, not over 100, so no click,
        // yet the key is still eaten; CycleDownClick turns the debounce off.
        if (GetTickCount() - FLastClick > kAccelDebounce || FCycleDownClick) Click();
        Message.Result = 1;
    } else {
        TKelSkinCustomControl::Dispatch(Message);
    }
}

void TKelSkinCustomButton::CMFocusChanged(TMessage& Message)
{
    auto* sender = reinterpret_cast<vcl::TWinControl*>(Message.LParam);
    auto* button = dynamic_cast<TKelSkinCustomButton*>(sender);
    // A focused skinned button is the active one; focus on anything else returns the role to the
    // default button.
    FActive = button ? button == this : FDefault;
    if (FCanFocused && FDefault) {
        // The default button drops its hot look when another button takes focus, and repaints when
        // focus goes to a non-button.
        if (button && button != this && FMouseIn) {
            FMouseIn = false;
            Invalidate();
        } else if (!button && sender != this && !FMouseIn) {
            Invalidate();
        }
    }
    TKelSkinCustomControl::Dispatch(Message);
}

void TKelSkinCustomButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    // The arrow area follows the new width after the base handles the size.
    case WM_SIZE:
        TKelSkinCustomControl::Dispatch(Message);
        if (FDropdownMenu) UpdateDropdownMenuRect();
        break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // No release will come: nothing may go on repeating.
        StopRepeat();
        TKelSkinCustomControl::Dispatch(Message);
        break;
    case vcl::CM_ENABLEDCHANGED:
        if (!Enabled()) StopRepeat();
        TKelSkinCustomControl::Dispatch(Message);
        break;
    case vcl::CM_FONTCHANGED:
        TKelSkinCustomControl::Dispatch(Message);
        Invalidate();
        break;
    case vcl::CM_DIALOGKEY: CMDialogKey(Message); break;
    case vcl::CM_DIALOGCHAR: CMDialogChar(Message); break;
    case vcl::CM_FOCUSCHANGED: CMFocusChanged(Message); break;
    default: TKelSkinCustomControl::Dispatch(Message); break;
    }
}

// ---- Painting -----------------------------------------------------------------------------

TKelButtonDrawState TKelSkinCustomButton::DrawState()
{
    // A held button has FDown set, so it draws pressed; hot needs the pointer in and FDown clear.
    if (FMouseIn && !FDown) return kbsHot;
    if (!Enabled()) return kbsDisabled;
    if (FMouseDown || FDown) return kbsPressed;
    return kbsNormal;
}

std::unique_ptr<TKelSkinImage> TKelSkinCustomButton::StateImage(const TPngPictures& Strip, TKelButtonDrawState State)
{
    // An inactive strip draws nothing; normal is the fallback frame.
    if (!Strip.Active()) return nullptr;
    switch (State) {
    case kbsHot: return Strip.GetHotImage();
    case kbsDisabled: return Strip.GetDisableImage();
    case kbsPressed: return Strip.GetPressedImage();
    case kbsNormal: break;
    }
    return Strip.GetNormalImage();
}

unsigned TKelSkinCustomButton::CaptionFormat(gr32::TBitmap32& Buffer, rtl::TRect& R)
{
    // DT_VCENTER centres only single-line text in the DrawText convention, so with wrap the top is
    // placed by hand: height 25 and text 13 high give Top 6, measured from 0 and replacing the
    // caption's Y offset.
    if (!FWordWrap) return DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE;
    const int h = BufferTextExtent(Buffer, Caption()).cy;
    R.Top = (R.Bottom - R.Top - h) / 2;
    return DT_CENTER | DT_VCENTER | DT_WORDBREAK;
}

void TKelSkinCustomButton::DrawDesignFrame(gr32::TBitmap32& Buffer)
{
    if (Designing()) Buffer.FrameRectTS(0, 0, Width(), Height(), kDesignFrame);
}

void TKelSkinCustomButton::DrawDropdownArrow(gr32::TBitmap32& Buffer)
{
    if (!FDropdownMenu) return;
    // A 25-pixel button gives a 21-row band; a 21-row crop lands at row (25 - 21) / 2 = 2.
    const int band = Height() - 4;
    if (band <= 0) return;
    int index = FDropdownMenuPictures->Normal();
    // Pressed beats hot, which beats normal.
    if (FPressedInDropdownMenuRect) index = FDropdownMenuPictures->Pressed();
    else if (FMouseInDropdownMenuRect) index = FDropdownMenuPictures->Hot();
    const auto frame = FDropdownMenuPictures->GetImage(index);
    if (!frame) return;
    const auto arrow = CropImageMiddle(*frame, band, frame->Width());
    Buffer.Draw(FDropdownMenuRect.Left, (Height() - arrow->Height()) / 2, *arrow);
}

void TKelSkinCustomButton::DrawLayers(gr32::TBitmap32& Buffer)
{
    const TKelButtonDrawState state = DrawState();
    int x = FLayersOffset->X(), y = FLayersOffset->Y();
    if (state == kbsPressed) {
        // Layers shift diagonally by PressedOffset while pressed.
        x += FPressedOffset;
        y += FPressedOffset;
    }
    if (const auto frame = StateImage(*FLayers, state)) Buffer.Draw(x, y, *frame);
}

void TKelSkinCustomButton::PaintControl(gr32::TBitmap32& Buffer)
{
    const rtl::TRect cr = ClientRect();
    rtl::TRect captionR = cr;
    captionR.Left += FCaptionOffset->X();
    captionR.Top += FCaptionOffset->Y();
    rtl::TRect imageR = cr;
    imageR.Left += FImageOffset->X();
    imageR.Top += FImageOffset->Y();
    const TKelButtonDrawState state = DrawState();
    // With PressedOffset 1 the caption moves 2 pixels right and its rectangle grows 1 pixel down;
    // the image moves 1 right only.
    if (state == kbsPressed) {
        captionR.Left += FPressedOffset + 1;
        captionR.Bottom += FPressedOffset;
        imageR.Left += FPressedOffset;
    }
    // Later steps paint over earlier ones: picture, layers, arrow, caption, design frame.
    if (const auto frame = StateImage(*FPictures, state)) Buffer.Draw(imageR.Left, imageR.Top, *frame);
    if (FLayerMode) DrawLayers(Buffer);
    DrawDropdownArrow(Buffer);
    if (FCaptionVisible) {
        Buffer.Font()->Assign(state == kbsHot ? FHotFont.get() : Font());
        const unsigned flags = CaptionFormat(Buffer, captionR);
        Buffer.Textout(captionR, flags, Caption());
    }
    DrawDesignFrame(Buffer);
}

} // namespace kelskin
