/*
 * Each Show call creates one TKelSkinTipsWindow, keeps it in the component's list and lets it
 * size, place and show itself through ActivateTips. The window draws its frame, title, wrapped
 * text and close button into FMemBmp and copies that buffer to its canvas in a single blit. A 50
 * ms timer (DoTimer) fades the tip out once PauseTime has passed since the last mouse move. It
 * also moves the tip when its control moves and hides it while the control's form is inactive.
 * HideTips stops the timer, optionally fades, then sends WM_CLOSE; the window object stays in the
 * list until ClearTips frees it.
 */
#include "controls/uKelSkinTips.h"

#include "platform/vcl/Forms.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"

#include <algorithm>

namespace kelskin {

using namespace win;
using vcl::TMessage;

// ---- TKelSkinCustomTips ----------------------------------------------------------

TKelSkinCustomTips::TKelSkinCustomTips(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), FTipsFont(std::make_unique<vcl::TFont>()), FTitleFont(std::make_unique<vcl::TFont>())
{
    FTipsFont->SetSize(9);
    FTipsFont->SetColor(0x006DF2);
    FTitleFont->SetSize(10);
    FTitleFont->SetStyle(vcl::TFontStyles(vcl::fsBold));
    FTitleFont->SetColor(0x5145E3);
}

TKelSkinCustomTips::~TKelSkinCustomTips()
{
    // Tip windows read this component's fonts and switches through FKelTips, so the windows are
    // freed before the fonts go.
    ClearTips();
    FTitleFont.reset();
    FTipsFont.reset();
}

void TKelSkinCustomTips::ClearTips()
{
    // Each window leaves the list before it is deleted, so the list never holds a freed pointer
    // while the window's destructor runs.
    while (!FList.empty()) {
        TKelSkinTipsWindow* w = FList.back();
        FList.pop_back();
        delete w;
    }
}

void TKelSkinCustomTips::Loaded()
{
    if (!ComponentState().Contains(vcl::csDesigning)) vcl::TComponent::Loaded();
}

void TKelSkinCustomTips::Assign(vcl::TPersistent* Source)
{
    // The tip windows themselves are not copied, and the fonts are copied into this component's
    // own font objects.
    if (auto* src = dynamic_cast<TKelSkinCustomTips*>(Source)) {
        FTipsDirection = src->FTipsDirection;
        FTipsColor = src->FTipsColor;
        FFrameColor = src->FFrameColor;
        FTipsFont->Assign(src->FTipsFont.get());
        FTitleFont->Assign(src->FTitleFont.get());
        FPauseTime = src->FPauseTime;
        FCloseButtonVisible = src->FCloseButtonVisible;
        FHideOfParentDeactivate = src->FHideOfParentDeactivate;
        return;
    }
    vcl::TComponent::Assign(Source);
}

HWND TKelSkinCustomTips::Show(const rtl::String& Title, const rtl::String& Tips, vcl::TWinControl* ParentControl,
                              rtl::TRect* R, TTipsDirection ATipsDirection)
{
    if (!ParentControl && !R) return nullptr;
    // The direction is stored on the component, which ActivateTips reads through FKelTips, so it
    // also applies to tips shown later.
    FTipsDirection = ATipsDirection;
    auto* w = new TKelSkinTipsWindow(this);
    FList.push_back(w);
    // Example: with R = (5,7,105,50) in the parent's client area and that area's origin on screen
    // at (200,300), R becomes (205,307,305,317). The width is kept and the height becomes 10;
    // without a parent, ParentControl's own client area is the base.
    if (ParentControl && R) {
        vcl::TWinControl* base = ParentControl->Parent() ? ParentControl->Parent() : ParentControl;
        const rtl::TPoint p = base->ClientToScreen(R->TopLeft());
        *R = rtl::Rect(p.X, p.Y, p.X + R->Width(), p.Y + 10);
    }
    w->ActivateTips(Title, Tips, ParentControl, R);
    // ActivateTips reads Handle(), which creates the window, so a handle is normally there unless
    // the window was closed meanwhile.
    return w->HandleAllocated() ? w->Handle() : nullptr;
}

int TKelSkinCustomTips::GetTipsWidth(const rtl::String& Str)
{
    // A throwaway bitmap carrying the tips font serves only for measuring.
    gr32::TBitmap32 measure;
    measure.Font()->Assign(FTipsFont.get());
    return measure.TextWidth(Str);
}

int TKelSkinCustomTips::GetTipsHeight(const rtl::String& Str)
{
    gr32::TBitmap32 measure;
    measure.Font()->Assign(FTipsFont.get());
    return measure.TextHeight(Str);
}

// ---- TKelSkinTipsWindow ----------------------------------------------------------

TKelSkinTipsWindow::TKelSkinTipsWindow(TKelSkinCustomTips* AOwner) : vcl::TCustomControl(nullptr), FTipsObj(AOwner)
{
    // Every 50 ms tick runs DoTimer, which handles the pause, following the control and the form's
    // activation.
    FTimer = std::make_unique<TSimpleTimer>(50, [this](vcl::TObject*) { DoTimer(); });
    FTimer->SetEnabled(true);
    ControlStyle.Exclude(vcl::csOpaque);
    FCloseButton = std::make_unique<TPngPictures>();
    // The close button picture has two frames: frame 0 is normal, and frame 1 is used both for hot
    // and for pressed.
    FCloseButton->SetImage(u"KelSkinMini_close_btn");
    FCloseButton->SetCount(2);
    FCloseButton->SetNormal(0);
    FCloseButton->SetHot(1);
    FCloseButton->SetPressed(1);
    FCloseButton->SetActive(true);
    // FT1 is the moment the pause counts from; each mouse move over the tip resets it.
    FT1 = GetTickCount64();
}

TKelSkinTipsWindow::~TKelSkinTipsWindow()
{
    *FAlive = false;
    // Clearing FAlive first lets a HideTips still inside its fade see that the tip is gone.
    FTimer.reset();
    FCloseButton.reset();
}

void TKelSkinTipsWindow::CreateParams(vcl::TCreateParams& Params)
{
    vcl::TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW;
    // WS_EX_TOOLWINDOW keeps the pop-up off the taskbar, and CS_DROPSHADOW is cleared so no system
    // shadow is drawn.
    Params.WindowClass.style = (Params.WindowClass.style | CS_SAVEBITS) & ~CS_DROPSHADOW;
}

void TKelSkinTipsWindow::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    vcl::TCustomControl::Notification(AComponent, Operation);
    // ClearReference is true when the removed component was the tip's control; the tip then closes
    // at once, without fading.
    if (vcl::ClearReference(FParentControl, AComponent, Operation)) HideTips(false);
}

rtl::TPoint TKelSkinTipsWindow::ControlScreenPos() const
{
    const rtl::TPoint p{FParentControl->Left(), FParentControl->Top()};
    // The control's top-left in its parent's client coordinates becomes a screen point; a control
    // without a parent is taken as is.
    return FParentControl->Parent() ? FParentControl->Parent()->ClientToScreen(p) : p;
}

int TKelSkinTipsWindow::GetTitleHeight()
{
    gr32::TBitmap32 measure;
    measure.Font()->Assign(FKelTips->TitleFont());
    return measure.TextHeight(u"Ww");
}

rtl::TRect TKelSkinTipsWindow::TextRect(const rtl::TRect& Client)
{
    // Example: for client (0,0,200,60) and a 16 px close button, the text rectangle is
    // (4,4,178,56); without the button, Right is 194.
    rtl::TRect r = rtl::Rect(Client.Left + 4, Client.Top + 4, Client.Right - 4, Client.Bottom - 4);
    r.Right -= FKelTips->CloseButtonVisible() ? FCloseButton->GetSingleWidth() + 2 : 2;
    return r;
}

int TKelSkinTipsWindow::CalcTipsHeight(const rtl::TRect* R)
{
    // Only the size counts: R when given, else the control's client area, moved to the origin and
    // then reduced by TextRect as Paint will do.
    rtl::TRect rect = FParentControl ? FParentControl->ClientRect() : rtl::TRect{};
    if (R) rect = *R;
    rect = rtl::Rect(0, 0, rect.Width(), rect.Height());
    gr32::TBitmap32 measure;
    measure.SetSize(std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    measure.Font()->Assign(FKelTips->TipsFont());
    rect = TextRect(rect);
    // DT_CALCRECT makes Textout shrink rect to the wrapped text's extent instead of drawing, so
    // its height is the text's height.
    measure.Textout(rect, DT_CALCRECT | DT_WORDBREAK, FTips);
    return rect.Height();
}

void TKelSkinTipsWindow::ActivateTips(const rtl::String& ATitle, const rtl::String& ATips,
                                      vcl::TWinControl* ParentControl, const rtl::TRect* R)
{
    FTitle = ATitle;
    FTips = ATips;
    SetCaption(ATips);
    // Paint returns early until FKelTips is set here.
    FKelTips = FTipsObj;
    rtl::TRect b;
    int h = 0;
    if (ParentControl) {
        vcl::SetComponentReference<vcl::TWinControl>(this, FParentControl, ParentControl);
        FOldParentControlPos = ControlScreenPos();
        h = CalcTipsHeight(R) + 10;
        const rtl::TRect client = ParentControl->ClientRect();
        rtl::TPoint q;
        // hdCustom anchors at R's top-left; without R, hdTop is used instead.
        const TTipsDirection direction = (FKelTips->TipsDirection() == hdCustom && !R) ? hdTop : FKelTips->TipsDirection();
        switch (direction) {
        case hdTop: q = ParentControl->ClientToScreen(client.TopLeft()); break;
        case hdBottom: {
            // For hdBottom the tip's bottom meets the control's client bottom, so the height
            // includes the title line plus 6, as added again below.
            const int h2 = h + (FTitle.empty() ? 0 : GetTitleHeight() + 6);
            q = ParentControl->ClientToScreen(rtl::Point(client.Left, client.Bottom - h2));
            break;
        }
        case hdCustom: q = R->TopLeft(); break;
        }
        // Width and top come from the control's client area, but a given R sets the left and right
        // edges.
        b = rtl::Rect(q.X, q.Y, q.X + client.Width(), q.Y + client.Height());
        if (R) {
            b.Left = R->Left;
            b.Right = R->Right;
        }
    } else {
        FParentControl = nullptr;
        // Without a control, R is used directly as screen coordinates and its height is the text
        // height.
        b = *R;
        h = R->Height();
    }
    b.Bottom = b.Top + h;
    if (!FTitle.empty()) b.Bottom += GetTitleHeight() + 6;

    SetBounds(b.Left, b.Top, b.Width(), b.Height());
    const HWND wnd = Handle();
    // The buffer is kept at least 1x1 so a zero-sized tip still has a valid bitmap.
    FMemBmp.SetSize(std::max(b.Width(), 1), std::max(b.Height(), 1));
    const HDC display = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
    // Copying the screen under the tip into FMemBmp and blitting it right after showing means the
    // window first shows what was already there, until Paint overwrites the buffer.
    BitBlt(FMemBmp.Handle(), 0, 0, b.Width(), b.Height(), display, b.Left, b.Top, SRCCOPY);
    // The tip goes topmost and is shown without taking the activation from the form.
    SetWindowPos(wnd, HWND_TOPMOST, b.Left, b.Top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (const HDC dc = GetDC(wnd)) {
        BitBlt(dc, 0, 0, b.Width(), b.Height(), FMemBmp.Handle(), 0, 0, SRCCOPY);
        ReleaseDC(wnd, dc);
    }
    DeleteDC(display);
}

void TKelSkinTipsWindow::Paint()
{
    if (!FKelTips) return;
    const rtl::TRect client = ClientRect();
    if (FMemBmp.Width() != client.Width() || FMemBmp.Height() != client.Height())
        FMemBmp.SetSize(std::max(client.Width(), 1), std::max(client.Height(), 1));
    rtl::TRect r = TextRect(client);
    // The frame colour fills everything, then the tips colour fills one pixel inside, leaving a 1
    // px frame.
    FMemBmp.FillRectS(0, 0, client.Width(), client.Height(), gr32::Color32(FKelTips->FrameColor()));
    FMemBmp.FillRectS(1, 1, client.Width() - 1, client.Height() - 1, gr32::Color32(FKelTips->TipsColor()));
    const bool closeVisible = FKelTips->CloseButtonVisible();
    if (!FTitle.empty()) {
        FMemBmp.Font()->Assign(FKelTips->TitleFont());
        FMemBmp.Textout(r, DT_NOPREFIX | DT_WORDBREAK, FTitle);
        // The text starts one title line plus 4 lower; Bottom moves too, so the rectangle keeps
        // its height.
        const int step = FMemBmp.TextHeight(u"Ww") + 4;
        r.Top += step;
        r.Bottom += step;
    }
    FMemBmp.Font()->Assign(FKelTips->TipsFont());
    FMemBmp.Textout(r, DT_NOPREFIX | DT_WORDBREAK, FTips);
    if (closeVisible) {
        std::unique_ptr<TKelSkinImage> frame;
        // The pressed frame needs the pointer over the button with the left button down; over it
        // alone gives hot, else normal.
        if (FMouseInTips == itCloseButton && FMousePressed)
            frame = FCloseButton->GetPressedImage();
        else if (FMouseInTips == itCloseButton)
            frame = FCloseButton->GetHotImage();
        else
            frame = FCloseButton->GetNormalImage();
        if (frame) {
            frame->SetDrawMode(gr32::dmBlend);
            frame->DrawTo(FMemBmp, FCloseButtonRect.Left, FCloseButtonRect.Top);
        }
    }
    // WM_ERASEBKGND is answered without erasing, so this single blit is the only drawing and
    // nothing flickers.
    BitBlt(Canvas()->Handle(), 0, 0, client.Width(), client.Height(), FMemBmp.Handle(), 0, 0, SRCCOPY);
}

void TKelSkinTipsWindow::Click()
{
    vcl::TCustomControl::Click();
    // Only a click released over the close button closes the tip, without a fade.
    if (FMouseInTips == itCloseButton) HideTips(false);
}

void TKelSkinTipsWindow::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE: {
        vcl::TCustomControl::Dispatch(Message);
        // Any mouse move over the tip restarts the pause, so a tip being read does not fade.
        FT1 = GetTickCount64();
        const rtl::TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        const TMouseInTips now = rtl::PtInRect(FCloseButtonRect, p) ? itCloseButton : itNone;
        // The close button's look is repainted only when the pointer crosses its edge.
        if (now != FMouseInTips) {
            FMouseInTips = now;
            Invalidate();
        }
        break;
    }
    case WM_LBUTTONDOWN:
        vcl::TCustomControl::Dispatch(Message);
        FMousePressed = true;
        break;
    case WM_LBUTTONUP:
        vcl::TCustomControl::Dispatch(Message);
        FMousePressed = false;
        break;
    case vcl::CM_MOUSELEAVE:
        vcl::TCustomControl::Dispatch(Message);
        FMouseInTips = itNone;
        FMousePressed = false;
        if (HandleAllocated()) Invalidate();
        break;
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_SIZE:
        vcl::TCustomControl::Dispatch(Message);
        if (FTipsObj->CloseButtonVisible()) {
            const int w = ClientWidth();
            const int sw = FCloseButton->GetSingleWidth();
            const int sh = FCloseButton->GetSingleHeight();
            // Example: client width 200 and a 16x16 button give (180,5,196,21). When the button is
            // hidden the rectangle is empty, so PtInRect never reports it.
            FCloseButtonRect = rtl::Rect(w - sw - 4, 5, w - 4, sh + 5);
        } else {
            FCloseButtonRect = rtl::TRect{};
        }
        break;
    default: vcl::TCustomControl::Dispatch(Message); break;
    }
}

void TKelSkinTipsWindow::DoTimer()
{
    // The window handle is gone, so the timer stops here rather than reading Handle(), which would
    // create a new window.
    if (!HandleAllocated()) {
        FTimer->SetEnabled(false);
        return;
    }
    try {
        // A PauseTime of zero or less means the tip never fades on its own.
        if (FKelTips && FKelTips->PauseTime() > 0) {
            FT2 = GetTickCount64();
            // Example: PauseTime 3500 with FT1 at 10000 ms fades at a tick where FT2 is 13520,
            // since 3520 >= 3500.
            if (FT2 - FT1 >= static_cast<uint64_t>(FKelTips->PauseTime())) {
                FTimer->SetEnabled(false);
                HideTips(true);
                return;
            }
        }
        if (FParentControl && FParentControl->Visible()) {
            const rtl::TPoint p = ControlScreenPos();
            if (p.X != FOldParentControlPos.X || p.Y != FOldParentControlPos.Y) {
                const rtl::TRect wr = BoundsRect();
                // The tip moves by the same amount its control moved on screen, keeping its
                // offset.
                SetWindowPos(Handle(), HWND_TOPMOST, wr.Left + p.X - FOldParentControlPos.X,
                             wr.Top + p.Y - FOldParentControlPos.Y, 0, 0,
                             SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                FOldParentControlPos = p;
            }
            vcl::TCustomForm* form = vcl::GetParentForm(FParentControl);
            if (form && FKelTips && FKelTips->HideOfParentDeactivate()) {
                // With an active form the tip is made topmost and shown again; otherwise it is
                // hidden but kept.
                if (form->Active())
                    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                else
                    ShowWindow(Handle(), SW_HIDE);
            }
        }
    } catch (const rtl::Exception&) {
        // Any toolkit exception during a tick closes the tip at once.
        HideTips(false);
    }
}

void TKelSkinTipsWindow::HideTips(bool Animate)
{
    // The timer stops first, so no tick runs while the fade dispatches messages.
    FTimer->SetEnabled(false);
    if (Animate && HandleAllocated()) {
        // This copy of the flag outlives the tip if it is freed during AnimateWindow's 500 ms.
        const std::shared_ptr<bool> alive = FAlive;
        AnimateWindow(Handle(), 500, AW_HIDE | AW_BLEND);
        // The tip was freed during the fade, so none of its members may be touched.
        if (!*alive) return;
    }
    Close();
}

void TKelSkinTipsWindow::Close()
{
    // The handle goes but the object stays in the component's list until ClearTips.
    if (HandleAllocated()) SendMessage(Handle(), WM_CLOSE, 0, 0);
}

} // namespace kelskin
