#include "form/uKelSkinForm.h"

#include "core/uBitmapHelper.h"
#include "core/uKelComm.h"
#include "core/uKelParentBackground.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinRes.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelFormBorder.h"
#include "form/uKelSkinHelper.h"
#include "form/uKelSkinMainMenu.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCCtrlBase.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <optional>

namespace kelskin {

using gr32::TBitmap32;
using gr32::TColor32;
using rtl::TRect;
using namespace win;

bool SkinFormIsNT = false;

namespace {

// A skinned form gives its see-through controls its background picture: the colour
// background starts at the window's left edge and the client area's top, the picture
// background at the window's top-left corner. A form without a skin has no picture.
bool SkinFormBackground(vcl::TWinControl* Parent, TKelParentBackground& Background)
{
    auto* form = dynamic_cast<vcl::TForm*>(Parent);
    if (!form) return false;
    const PFormSkinHelperData data = KelFormSkinHelper()->Get(form);
    if (!data || !data->KelSkinObj) return true;
    const TKelSkinForm* skin = data->KelSkinObj;
    Background.Picture = skin->BackgroundPicture();
    Background.Offset = {skin->FramWidth(), skin->Style() == ssPicture ? skin->TitleHeight() : 0};
    return true;
}

} // namespace

void InitializeKelSkinForm()
{
    OSVERSIONINFO info;
    SkinFormIsNT = GetVersionEx(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    RegisterBackgroundProvider(SkinFormBackground);
}

void RegisterKelSkinFormUnit()
{
    vcl::RegisterUnit(u"uKelSkinForm", InitializeKelSkinForm, nullptr);
}

void TKelSkinFormOptions::Assign(vcl::TPersistent* Source)
{
    if (auto* o = dynamic_cast<TKelSkinFormOptions*>(Source)) {
        FMinimizeToTaskbar = o->FMinimizeToTaskbar;
        return;
    }
    vcl::TPersistent::Assign(Source);
}

namespace {

constexpr TColor32 FrameDark = 0x80000000;
constexpr TColor32 FrameLight = 0xB0FFFFFF;
constexpr uint32_t FormStateMinimized = 0x100;
constexpr uint32_t FormStateRestored = 0x200;
// The window-position flags of a minimise (SWP_NOCOPYBITS | SWP_SHOWWINDOW |
// SWP_FRAMECHANGED | SWP_NOACTIVATE) and of the application hiding its forms
// (SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE).
constexpr UINT MinimizeFlags = 0x170;
constexpr UINT AppHideFlags = 0x97;

// The work area of the monitor nearest the window.
TRect WorkAreaOf(HWND h)
{
    TRect r;
    GetMonitorRect(h, true, r);
    return r;
}

bool IsKelSkinDemo()
{
    return vcl::Edition() == vcl::TEdition::KelSkinDemo;
}

bool IsResizeCode(LRESULT code)
{
    return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

// Copies the whole picture to (X, Y) of the device context.
void CopyToDC(TBitmap32& B, HDC DC, int X, int Y)
{
    if (B.Empty()) return;
    HDC src = CreateBitmap32DC(&B);
    BitBlt(DC, X, Y, B.Width(), B.Height(), src, 0, 0, SRCCOPY);
    DeleteDC(src);
}

} // namespace

// ---- Construction ------------------------------------------------------------------

TKelSkinForm::TKelSkinForm(vcl::TComponent* AOwner)
    : TKelHookWindowProc(AOwner),
      FColorBgBitmap(std::make_unique<TBitmap32>()),
      FColorBkGraphic(std::make_unique<TBitmap32>()),
      FPictureBgBitmap(std::make_unique<TBitmap32>()),
      FPictureBkGraphic(std::make_shared<TBitmap32>()),
      FNCCtrlList(std::make_unique<vcl::TList>()),
      FOptions(std::make_unique<TKelSkinFormOptions>())
{
    FMainMenu = new TKelSkinMainMenu(this);
    KelFormSkinHelper()->Add(FDestForm, this);
    if (Designing() || !FDestForm) return;
    FOldBorderIcons = FDestForm->BorderIcons();
    FOldWS = FDestForm->WindowState();
    FActive = true;
    // A window made before the skin came must ask for its client area again.
    if (const HWND h = FormHandle())
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (SkinFormIsNT && vcl::Application) {
        vcl::Application->HookMainWindow(vcl::TWindowHook(this, &TKelSkinForm::AppHookProc));
        FAppHooked = true;
    }
}

TKelSkinForm::~TKelSkinForm()
{
    *FAlive = false;
    // The border's top window may carry the caption controls of the list that goes now.
    if (FImageBorder) FImageBorder->ForgetNCItems(FNCCtrlList.get());
    if (FAppHooked && vcl::Application)
        vcl::Application->UnhookMainWindow(vcl::TWindowHook(this, &TKelSkinForm::AppHookProc));
    KelFormSkinHelper()->Remove(FDestForm);
    delete FMainMenu;
    FMainMenu = nullptr;
}

void TKelSkinForm::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    TKelHookWindowProc::Notification(AComponent, Operation);
    if (Operation != vcl::opRemove) return;
    // The settings, border and menu classes derive from TComponent alone, so identity
    // of the addresses is identity of the objects.
    const void* p = AComponent;
    if (p == static_cast<const void*>(FSkinRes)) FSkinRes = nullptr;
    if (p == static_cast<const void*>(FImageBorder)) FImageBorder = nullptr;
    if (FMainMenu && p == static_cast<const void*>(FMainMenu->MainMenu())) FMainMenu->SetMainMenu(nullptr);
    if (FMainMenu && p == static_cast<const void*>(FMainMenu->MenuSkin())) FMainMenu->SetMenuSkin(nullptr);
}

bool TKelSkinForm::PreviousAlive(TMessage& Message)
{
    const auto alive = FAlive;
    Previous(Message);
    return *alive;
}

HWND TKelSkinForm::FormHandle() const
{
    return FDestForm && FDestForm->HandleAllocated() ? FDestForm->Handle() : nullptr;
}

// ---- Settings ----------------------------------------------------------------------

void TKelSkinForm::SetFramWidth(int Value)
{
    if (Value < 0 || Value == FFramWidth) return;
    FFramWidth = Value;
    if (Value == 0) FFlatFrame = true;
}

void TKelSkinForm::SetCustomPicture(const TKelResID& Value)
{
    if (Value == FCustomPicture) return;
    FCustomPicture = Value;
    UpdateDefaultPicture();
}

void TKelSkinForm::SetSkinRes(TKelSkinRes* Value)
{
    if (FSkinRes && FSkinRes != Value) FSkinRes->RemoveFreeNotification(this);
    FSkinRes = Value;
    if (Value) Value->FreeNotification(this);
    ApplySkinRes();
}

void TKelSkinForm::SetImageBorder(TKelFormLayerBorder* Value)
{
    // A border replaced (or taken away) leaves the form: its windows go, and the
    // caption controls its top side carried come back.
    if (FImageBorder && FImageBorder != Value && FImageBorder->Form() == FDestForm) FImageBorder->Hide();
    vcl::SetComponentReference(this, FImageBorder, Value);
    if (!Value || Designing() || !FDestForm || !FDestForm->Visible()) return;
    Value->InitFrame(FDestForm);
    Value->CheckFormAlpha(false);
    Value->ShowWithForm(FNCCtrlList.get());
}

const TBitmap32* TKelSkinForm::BackgroundPicture() const
{
    return FStyle == ssColor ? FColorBkGraphic.get() : FPictureBkGraphic.get();
}

// ---- The window procedure ------------------------------------------------------------

void TKelSkinForm::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE: WMSize(Message); break;
    case WM_PAINT:
        if (!PreviousAlive(Message)) break;
        if (FDestForm && FDestForm->Showing()) PaintClientBackground();
        break;
    case WM_ERASEBKGND:
        Message.Result = 1;
        if (FEraseBackGround) EraseClientBackground(reinterpret_cast<HDC>(Message.WParam));
        break;
    case WM_SHOWWINDOW: WMShowWindow(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); break;
    case WM_WINDOWPOSCHANGING: WMWindowPosChanging(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_NCACTIVATE: WMNCActivate(Message); break;
    case WM_NCLBUTTONDOWN: {
        const auto alive = FAlive;
        WMNCLButton(Message, true);
        // The gallery puts the border back at the form after every press.
        if (*alive && IsKelSkinDemo() && FImageBorder && FDestForm)
            FImageBorder->MoveWithForm(FDestForm->Left(), FDestForm->Top());
        break;
    }
    case WM_NCLBUTTONUP: WMNCLButton(Message, false); break;
    case WM_NCLBUTTONDBLCLK: WMNCLButtonDblClk(Message); break;
    case WM_SYSCOMMAND: WMSysCommand(Message); break;
    case WM_TIMER: WMTimer(Message); break;
    case KM_NCINVALIDATE: KMNCInvalidate(Message); break;
    case KM_REFRESHSKIN:
        RebuildBackground();
        DoSkinChange();
        break;
    case KM_SKINCHANGED:
        FMM_SKINRESCHANGED = true;
        try {
            ApplySkinRes();
        } catch (...) {
            FMM_SKINRESCHANGED = false;
            throw;
        }
        FMM_SKINRESCHANGED = false;
        break;
    case KM_NCCONTROLADD: KMNCControlAdd(Message); break;
    case KM_NCCONTROLREMOVE: RemoveNCCtrl(Message); break;
    case vcl::CM_DIALOGKEY:
    case vcl::CM_DIALOGCHAR: CMDialogKey(Message); break;
    case vcl::CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case vcl::CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case KM_MENUCLOSED: KMMenuClosed(Message); break;
    default: Previous(Message); break;
    }
}

// ---- Non-client size and hit-testing ----------------------------------------------------

void TKelSkinForm::WMNCCalcSize(TMessage& Message)
{
    if (!FActive || FDestForm->BorderStyle() == vcl::bsNone) {
        Previous(Message);
        return;
    }
    if (Message.WParam == 0) return;
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
    const int F = std::max(FFramWidth, 0), T = std::max(FTitleHeight, 0);
    RECT& r = params->rgrc[0];
    r.Left += F;
    r.Top += T;
    r.Right -= F;
    r.Bottom -= F;
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    Message.Result = 0;
}

void TKelSkinForm::WMNCHitTest(TMessage& Message)
{
    if (!FActive || FDestForm->BorderStyle() == vcl::bsNone) {
        Previous(Message);
        return;
    }
    rtl::TPoint P{GET_X_LPARAM(Message.LParam) - FDestForm->Left(), GET_Y_LPARAM(Message.LParam) - FDestForm->Top()};
    if (FDestForm->Parent()) P = FDestForm->Parent()->ScreenToClient(P);
    const auto bs = FDestForm->BorderStyle();
    const bool sizeable = (bs == vcl::bsSizeable || bs == vcl::bsSizeToolWin) &&
                          FDestForm->WindowState() != vcl::wsMaximized;
    const int h = FHitTestWidth, W = FDestForm->Width(), H = FDestForm->Height();
    struct TBand {
        TRect R;
        LRESULT Code;
    };
    const TBand bands[] = {
        {{0, 0, h, h}, HTTOPLEFT},           {{h, 0, W - h, h}, HTTOP},
        {{W - h, 0, W, h}, HTTOPRIGHT},      {{W - h, h, W, H - h}, HTRIGHT},
        {{W - h, H - h, W, H}, HTBOTTOMRIGHT}, {{h, H - h, W - h, H}, HTBOTTOM},
        {{0, H - h, h, H}, HTBOTTOMLEFT},    {{0, h, h, H - h}, HTLEFT},
    };
    auto inside = [&](const TRect& r) { return P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom; };
    LRESULT result = HTNOWHERE;
    bool found = false;
    if (sizeable)
        for (const auto& b : bands)
            if (inside(b.R)) {
                result = b.Code;
                found = true;
                break;
            }
    if (!found) result = inside(TRect{0, 0, W, FTitleHeight}) ? HTCAPTION : HTNOWHERE;
    FIgnoreNCHit = IsResizeCode(result);
    Message.Result = result;
}

// ---- Region and non-client painting -----------------------------------------------------

void TKelSkinForm::UpdateWindowRgn()
{
    if (Designing() || FRgnChanging) return;
    const HWND h = FormHandle();
    if (!h) return;
    FRgnChanging = true;
    try {
        const int W = FDestForm->Width(), H = FDestForm->Height();
        const bool borderOk = !FImageBorder || IsKelSkinDemo();
        const HRGN rgn = FRoundWindow && borderOk && !IsZoomed(h) ? CreateRoundRectRgn(0, 0, W + 1, H + 1, 4, 4)
                                                                   : CreateRectRgn(0, 0, W + 1, H + 1);
        SetWindowRgn(h, rgn, TRUE);
    } catch (...) {
        FRgnChanging = false;
        throw;
    }
    FRgnChanging = false;
}

void TKelSkinForm::RepaintNC()
{
    if (!FActive) return;
    const HWND h = FormHandle();
    if (!h) return;
    // Setting the region repaints at once, which may run anything.
    const auto alive = FAlive;
    UpdateWindowRgn();
    if (!*alive) return;
    const int title = FTitleHeight, frame = FFramWidth;
    PaintFrame();
    // An opaque image border has just taken the frame and caption away: the client
    // area must grow over them, or the old caption band would stay unpainted.
    if (HasOpaqueImageBorder() && (title != FTitleHeight || frame != FFramWidth)) {
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!*alive) return;
    }
    const LONG_PTR style = GetWindowLong(h, GWL_STYLE);
    LONG_PTR drop = WS_BORDER;
    if (IsKelSkinDemo()) drop |= WS_DLGFRAME;
    if (style & WS_BORDER) SetWindowLong(h, GWL_STYLE, style & ~drop);
}

void TKelSkinForm::WMNCPaint(TMessage& Message)
{
    if (!FActive || FDestForm->BorderStyle() == vcl::bsNone) {
        Previous(Message);
        return;
    }
    RepaintNC();
    Message.Result = 0;
}

void TKelSkinForm::KMNCInvalidate(TMessage& Message)
{
    const auto alive = FAlive;
    if (FDestForm && FDestForm->Showing()) RepaintNC();
    // An opaque image border shows the caption itself.
    if (!*alive || !HasOpaqueImageBorder()) return;
    if (TkelFormLayerWindow* top = FImageBorder->SideWindow(mpflTop))
        top->Perform(KM_NCINVALIDATE, Message.WParam, Message.LParam);
}

void TKelSkinForm::PaintFrame()
{
    if (!FDestForm || FDestForm->BorderStyle() == vcl::bsNone) return;
    const HWND h = FormHandle();
    if (!h) return;
    TBitmap32 B;
    B.Lock();
    B.BeginUpdate();
    const HDC dc = GetWindowDC(h);
    SaveDC(dc);
    auto finish = [&] {
        RestoreDC(dc, -1);
        ReleaseDC(h, dc);
        B.EndUpdate();
        B.Unlock();
    };
    try {
        BuildMainMenuItems();
        const int W = std::max(FDestForm->Width(), 0), H = std::max(FDestForm->Height(), 0);
        const int T = std::max(FTitleHeight, 0);
        if (FStyle == ssColor) {
            const int F = std::max(FFramWidth, 0);
            B.SetSize(W, T);
            if (FActiveGradient) {
                B.Clear(vcl::ColorToColor32(FClientBkColor));
                DrawGradient(B, FNCBkColor, FClientBkColor, false, TRect{0, 0, W, std::max(FGradientHeight, 0)});
            } else {
                B.Clear(vcl::ColorToColor32(FNCBkColor));
            }
            PaintNCControls(B);
            if (!FKeepTitlerColor) DrawFrameLines(B, fpTop);
            CopyToDC(B, dc, 0, 0);
            if (F > 0 && H - F > 0) {
                // The side strips continue the client background, which needs to reach
                // the window's bottom.
                if (FColorBkGraphic->Width() < W || FColorBkGraphic->Height() < H) FillColorBkGraphic(0);
                const TBitmap32& bk = *FColorBkGraphic;
                B.SetSize(F, H - F);
                B.Draw(0, 0, bk);
                DrawFrameLines(B, fpLeft);
                CopyToDC(B, dc, 0, T);
                B.SetSize(F, H - F);
                B.Clear(0);
                B.Draw(F - bk.Width(), 0, bk);
                DrawFrameLines(B, fpRight);
                CopyToDC(B, dc, W - F, T);
                B.SetSize(W, F);
                B.Draw(0, -(H - T - F), bk);
                DrawFrameLines(B, fpBottom);
                CopyToDC(B, dc, 0, H - F);
            }
        } else if (!FPictureBkGraphic->Empty()) {
            FitPictureBkGraphic();
            B.SetSize(W, T);
            if (HasOpaqueImageBorder()) {
                FFlatFrame = true;
                FHitTestWidth = 0;
                FFramWidth = 0;
                FTitleHeight = 0;
                FRoundWindow = false;
            }
            const TBitmap32& bk = *FPictureBkGraphic;
            if (FKeepTitlerColor) B.Clear(vcl::ColorToColor32(FTitlerColor));
            else B.Draw(0, 0, bk);
            if (!HasOpaqueImageBorder()) PaintNCControls(B);
            DrawFrameLines(B, fpTop);
            CopyToDC(B, dc, 0, 0);
            const int F = std::max(FFramWidth, 0);
            if (F > 0 && H - F > 0) {
                B.SetSize(F, H - F);
                B.Draw(0, -T, bk);
                DrawFrameLines(B, fpLeft);
                CopyToDC(B, dc, 0, T);
                B.SetSize(F, H - F);
                B.Draw(-(W - F), -T, bk);
                DrawFrameLines(B, fpRight);
                CopyToDC(B, dc, W - F, T);
                B.SetSize(W, F);
                B.Draw(0, -(H - F), bk);
                DrawFrameLines(B, fpBottom);
                CopyToDC(B, dc, 0, H - F);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TKelSkinForm::DrawFrameLines(TBitmap32& B, TKelFramePart Part)
{
    const HWND h = FormHandle();
    if (FFlatFrame || (h && IsZoomed(h)) || FFramWidth <= 0 || B.Empty()) return;
    const int w = B.Width(), hh = B.Height(), r = w - 1, b = hh - 1;
    const TColor32 dark = FKeepFrameColor ? vcl::ColorToColor32(FFrameColor) : FrameDark;
    switch (Part) {
    case fpTop:
        B.HorzLineTS(0, 0, r, dark);
        B.VertLineTS(0, 0, hh, dark);
        B.VertLineTS(r, 0, hh, dark);
        if (FDoubleFrame) {
            B.HorzLineTS(1, 1, r - 1, FrameLight);
            B.VertLineTS(1, 1, hh, FrameLight);
            B.VertLineTS(r - 1, 1, hh, FrameLight);
        }
        if (FRoundWindow) {
            B.SetPixelTS(1, 1, dark);
            B.SetPixelTS(r - 1, 1, dark);
            if (FFramWidth > 1 && FDoubleFrame) {
                B.SetPixelTS(2, 2, FrameLight);
                B.SetPixelTS(r - 2, 2, FrameLight);
            }
        }
        break;
    case fpLeft:
        B.VertLineTS(0, 0, b, dark);
        if (FDoubleFrame) B.VertLineTS(1, 0, b, FrameLight);
        break;
    case fpRight:
        B.VertLineTS(r, 0, b, dark);
        if (FDoubleFrame) B.VertLineTS(r - 1, 0, b, FrameLight);
        break;
    case fpBottom:
        B.HorzLineTS(0, b, r, dark);
        B.VertLineTS(0, b - 1, 2, dark);
        B.VertLineTS(r, b - 1, 2, dark);
        if (FDoubleFrame) B.HorzLineTS(1, b - 1, r - 1, FrameLight);
        if (FRoundWindow) {
            B.SetPixelTS(1, b - 1, dark);
            B.SetPixelTS(r - 1, b - 1, dark);
        }
        break;
    }
}

// ---- Activation, mouse, cursor, system commands -----------------------------------------

void TKelSkinForm::WMNCActivate(TMessage& Message)
{
    Message.Result = 1;
    vcl::TApplication* app = vcl::Application;
    if (!FImageBorder || !app || !app->MainForm() || !FDestForm || !FDestForm->Visible()) return;
    if (!(app->MainForm() == FDestForm && app->MainFormOnTaskBar)) FImageBorder->Show();
    if (IsKelSkinDemo() && FImageBorder) FImageBorder->MoveWithForm(FDestForm->Left(), FDestForm->Top());
}

void TKelSkinForm::WMNCLButton(TMessage& Message, bool Down)
{
    if (!FActive || FIgnoreNCHit) {
        Previous(Message);
        return;
    }
    const auto alive = FAlive;
    const int count = FNCCtrlList->Count();
    if (!Down) ++FNCReleases;
    const unsigned releases = FNCReleases;
    // The control that takes the press stays in use until the routing is over, so a
    // removal it asks for from its own handler frees it only then.
    std::optional<TNCCtrlGuard> hold;
    // The controls learn where the pointer is from their polling timer; a press that
    // arrives before its next tick must not fall through to the caption as a drag.
    for (int i = 0; i < FNCCtrlList->Count(); ++i) {
        static_cast<TKelSkinNCCtrlBase*>(FNCCtrlList->Items(i))->TakeCursor();
        if (!*alive) return;
    }
    bool taken = false;
    for (int i = 0; i < count && !taken; ++i) {
        if (vcl::Application) vcl::Application->ProcessMessages();
        if (!*alive) return;
        // The release came while the press waited: the click is over.
        if (Down && FNCReleases != releases) return;
        if (i >= FNCCtrlList->Count()) continue;
        hold.emplace(static_cast<TKelSkinNCCtrlBase*>(FNCCtrlList->Items(i)));
        taken = NCCtrlMouse(i, Down);
        if (!*alive) return;
    }
    if (taken) {
        FDestForm->SetActiveControl(nullptr);
        return;
    }
    Previous(Message);
}

void TKelSkinForm::WMNCLButtonDblClk(TMessage& Message)
{
    if (NCButtonUnderCursor()) return;
    const auto bs = FDestForm->BorderStyle();
    if (!FOldBorderIcons.Contains(vcl::biMaximize) || (bs != vcl::bsSingle && bs != vcl::bsSizeable)) return;
    const HWND h = FormHandle();
    if (!h) return;
    const int x = GET_X_LPARAM(Message.LParam) - FDestForm->Left(), y = GET_Y_LPARAM(Message.LParam) - FDestForm->Top();
    if (x < 0 || y < 0 || x >= FDestForm->Width() || y >= FTitleHeight) return;
    const bool maximized = (GetWindowLong(h, GWL_STYLE) & WS_MAXIMIZE) != 0;
    SendMessage(h, WM_SYSCOMMAND, maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void TKelSkinForm::WMSetCursor(TMessage& Message)
{
    const HWND h = FormHandle();
    if (h && reinterpret_cast<HWND>(Message.WParam) == h && NCCtrlCursorSet) return;
    Previous(Message);
}

void TKelSkinForm::WMSysCommand(TMessage& Message)
{
    const HWND h = FormHandle();
    const auto alive = FAlive;
    // After the frame width changed, the window manager must ask for the client
    // area again, or the frame would paint over client pixels.
    auto frameChanged = [&] {
        if (h && IsWindow(h))
            SetWindowPos(h, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    switch (Message.WParam) {
    case 0xF011:
    case 0xF012:
        if (h && IsZoomed(h)) return;
        Previous(Message);
        return;
    case SC_MINIMIZE:
        if (PreviousAlive(Message)) DoMinimizing();
        return;
    case SC_MAXIMIZE: {
        const bool wasZoomed = h && IsZoomed(h);
        const bool wasIconic = h && IsIconic(h);
        const int before = FFramWidth;
        if (!wasZoomed) {
            FOldFramWidth = FFramWidth;
            FFramWidth = 0;
        }
        Previous(Message);
        if (*alive && FFramWidth != before) frameChanged();
        if (*alive && IsKelSkinDemo() && FImageBorder) FImageBorder->ReAlign();
        // Maximised straight from its icon (a task bar's maximise): the form comes back
        // as from a restore, never shown at the library's alpha 0.
        if (*alive && wasIconic && h && !IsIconic(h) && IsWindowVisible(h) &&
            ((FFormState & FormStateMinimized) || FAlphaHidden))
            Restoring();
        return;
    }
    case SC_RESTORE:
        Previous(Message);
        if (!*alive) return;
        if (FOldFramWidth != 0 && !(h && IsIconic(h))) {
            FFramWidth = FOldFramWidth;
            FOldFramWidth = 0;
            frameChanged();
            if (!*alive) return;
        }
        if (IsKelSkinDemo() || (FFormState & FormStateMinimized)) Restoring();
        if (*alive && IsKelSkinDemo() && FImageBorder) FImageBorder->ReAlign();
        return;
    default:
        Previous(Message);
        return;
    }
}

// ---- Showing, sizing, minimising --------------------------------------------------------

void TKelSkinForm::WMSize(TMessage& Message)
{
    if (!PreviousAlive(Message) || Designing()) return;
    if (const HWND h = FormHandle()) {
        KillTimer(h, KEL_TIMER_FORM_NCREPAINT);
        SetTimer(h, KEL_TIMER_FORM_NCREPAINT, 50, nullptr);
    }
    if (FImageBorder) {
        const auto alive = FAlive;
        FImageBorder->SetBoundsWithForm();
        if (!*alive) return;
    }
    // A stretched picture depends on the size.
    if (FStyle == ssPicture && FFillStyle == mfsStretch && FDestForm) FDestForm->Invalidate();
}

void TKelSkinForm::WMShowWindow(TMessage& Message)
{
    if (PreviousAlive(Message)) FFixedMaxmizeSize = true;
}

void TKelSkinForm::WMGetMinMaxInfo(TMessage& Message)
{
    auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
    if (info && FActive && FDestForm && FDestForm->BorderStyle() != vcl::bsNone) {
        // A maximised skinned form covers the work area of its monitor, not the monitor.
        TRect r;
        vcl::TMonitor* monitor = FDestForm->Monitor();
        if (monitor && vcl::Screen && monitor->MonitorNum() >= 0 &&
            monitor->MonitorNum() < vcl::Screen->MonitorCount())
            r = vcl::Screen->Monitors(monitor->MonitorNum())->WorkareaRect();
        else if (monitor)
            r = monitor->WorkareaRect();
        else
            r = WorkAreaOf(FormHandle());
        vcl::TSizeConstraints* c = FDestForm->Constraints();
        info->ptMinTrackSize.Y = c->MinHeight() != 0 ? c->MinHeight() : FTitleHeight + (FFlatFrame ? 30 : 6);
        info->ptMinTrackSize.X = c->MinWidth() != 0 ? c->MinWidth() : 120;
        if (IsKelSkinDemo()) {
            const bool primary = monitor && monitor->Primary();
            if (primary != FFormOldMonitorIsPrimary) {
                FFormOldMonitorIsPrimary = primary;
                FFixedMinMaxInfo = false;
            }
            // The window system proposes in screen coordinates; the proposal is kept
            // relative to the work area it was made for, so the frame's overhang (the
            // offset) is measured from the monitor and a form maximises on its own one.
            if (!FFixedMinMaxInfo) {
                FFixedMinMaxInfo = true;
                FOldPtMaxPosition = {info->ptMaxPosition.X - r.Left, info->ptMaxPosition.Y - r.Top};
                FOldPtMaxSize = info->ptMaxSize;
                FMinMainInfoOffset = -FOldPtMaxPosition.X;
            }
            if (FOldWS == vcl::wsMaximized) {
                info->ptMaxPosition = {r.Left, r.Top};
                info->ptMaxSize = {r.Width(), r.Height() - 1};
            } else {
                const int d = FMinMainInfoOffset;
                info->ptMaxPosition = {r.Left + FOldPtMaxPosition.X + d, r.Top + FOldPtMaxPosition.Y + d};
                info->ptMaxSize = {FOldPtMaxSize.X - 2 * d, FOldPtMaxSize.Y - 2 * d};
                if (primary) info->ptMaxSize.Y = r.Height();
            }
            if (c->MaxWidth() != 0) info->ptMaxTrackSize.X = c->MaxWidth();
            if (c->MaxHeight() != 0) info->ptMaxTrackSize.Y = c->MaxHeight();
        } else {
            const TRect work = WorkAreaOf(FormHandle());
            info->ptMaxPosition = {r.Left, r.Top};
            info->ptMaxSize = {r.Width(), r.Height()};
            info->ptMaxTrackSize.X = c->MaxWidth() != 0 ? c->MaxWidth() : work.Width();
            info->ptMaxTrackSize.Y =
                c->MaxHeight() != 0 ? c->MaxHeight() : work.Height() - (FFixedMaxmizeSize ? 0 : 1);
        }
        Message.Result = 0;
    }
    Previous(Message);
}

void TKelSkinForm::WMWindowPosChanging(TMessage& Message)
{
    const auto* wp = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
    if (wp && FActive && !Designing() && FDestForm && FDestForm->Visible()) {
        const UINT flags = wp->flags;
        const bool mainForm = vcl::Application && vcl::Application->MainForm() == FDestForm;
        if ((flags & MinimizeFlags) == MinimizeFlags || ((flags & AppHideFlags) == AppHideFlags && mainForm)) {
            const auto alive = FAlive;
            DoMinimizing();
            if (!*alive) return;
        }
    }
    Previous(Message);
}

void TKelSkinForm::WMWindowPosChanged(TMessage& Message)
{
    if (!PreviousAlive(Message) || !FImageBorder) return;
    if (const auto* wp = reinterpret_cast<const WINDOWPOS*>(Message.LParam)) FImageBorder->MoveWithForm(wp->x, wp->y);
}

void TKelSkinForm::WMTimer(TMessage& Message)
{
    const HWND h = FormHandle();
    switch (Message.WParam) {
    case KEL_TIMER_FORM_NCREPAINT:
        KillTimer(h, KEL_TIMER_FORM_NCREPAINT);
        SendMessage(h, WM_NCPAINT, 0, 0);
        return;
    case KEL_TIMER_FORM_REVEAL:
        KillTimer(h, KEL_TIMER_FORM_REVEAL);
        if (FImageBorder) {
            const auto alive = FAlive;
            FImageBorder->CheckFormAlpha(false);
            FImageBorder->ShowWithForm(FNCCtrlList.get());
            if (!*alive) return;
        }
        // A form minimised meanwhile stays hidden until it is restored.
        if (FFixedStartFlash && FAlphaHidden && !(FFormState & FormStateMinimized)) RestoreAlpha();
        return;
    case KEL_TIMER_FORM_NEXTMENU:
        KillTimer(h, KEL_TIMER_FORM_NEXTMENU);
        // The caption item the pointer moved to while the previous menu was open.
        if (TKelSkinNCMenuItem* next = FMainMenu ? FMainMenu->NextFocusMenu() : nullptr) {
            next->SetClickCount(1);
            next->Click();
        }
        return;
    default:
        Previous(Message);
        return;
    }
}

void TKelSkinForm::CMShowingChanged(TMessage& Message)
{
    const bool showing = FActive && !Designing() && FDestForm->Visible();
    if (showing) PrepareShowing();
    if (FDestForm->Visible() && FImageBorder) FImageBorder->InitFrame(FDestForm);
    if (FDestForm->Visible() && !FSkinRes) RebuildBackground();
    // Window creation asks for the client area without the frame (WM_NCCALCSIZE with
    // wParam 0, which keeps the rectangle); ask again before the window appears.
    const auto alive = FAlive;
    if (FActive && FDestForm->Visible())
        if (const HWND h = FormHandle())
            SetWindowPos(h, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!*alive) return;
    // The first show happens fully transparent, so the window never appears before
    // its frame and background are skinned; timer 3 reveals it.
    if (showing && !FFixedStartFlash) {
        FFixedStartFlash = true;
        HideByAlpha();
    }
    if (!PreviousAlive(Message) || !showing || !FDestForm->Visible()) return;
    const HWND h = FormHandle();
    if (h) SetTimer(h, KEL_TIMER_FORM_REVEAL, 30, nullptr);
    // A form that starts maximised loses its frame once, as a maximise by command does.
    if (FOldWS == vcl::wsMaximized && FDestForm->WindowState() == vcl::wsMaximized) {
        FOldWS = vcl::wsNormal;
        FOldFramWidth = FFramWidth;
        FFramWidth = 0;
        if (h) SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TKelSkinForm::PrepareShowing()
{
    const HWND h = FormHandle();
    if (FOptions->MinimizeToTaskbar() && vcl::Application && vcl::Application->MainForm() &&
        vcl::Application->MainForm() != FDestForm) {
        if (h) SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_APPWINDOW);
        FDestForm->SetParentWindow(nullptr);
    }
    if (h && (GetWindowLong(h, GWL_STYLE) & WS_SYSMENU))
        SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~static_cast<LONG>(WS_SYSMENU));
}

void TKelSkinForm::HideByAlpha()
{
    // The user's settings are saved once; the library's own 0 never replaces them.
    if (!FAlphaHidden) {
        FOldAlphaBlend = {FDestForm->AlphaBlend(), FDestForm->AlphaBlendValue()};
        FAlphaHidden = true;
    }
    FDestForm->SetAlphaBlend(true);
    FDestForm->SetAlphaBlendValue(0);
}

void TKelSkinForm::RestoreAlpha()
{
    FAlphaHidden = false;
    // The gallery never brings a form back invisible.
    const int value = FOldAlphaBlend.Value == 0 && IsKelSkinDemo() ? 255 : FOldAlphaBlend.Value;
    FDestForm->SetAlphaBlendValue(value);
    FDestForm->SetAlphaBlend(FOldAlphaBlend.Enabled);
}

void TKelSkinForm::CMVisibleChanged(TMessage& Message)
{
    if (!PreviousAlive(Message) || !FImageBorder || !FDestForm) return;
    if (FDestForm->Visible())
        FImageBorder->Restoring();
    else
        FImageBorder->Minimizing();
}

void TKelSkinForm::CMDialogKey(TMessage& Message)
{
    const WPARAM key = LOWORD(Message.WParam);
    if (key == VK_MENU) {
        Message.Result = 1;
        Previous(Message);
        return;
    }
    bool matched = false;
    if (FMainMenu && FMainMenu->MainMenu()) {
        // A key before the first caption paint finds no items yet: build them first.
        BuildMainMenuItems();
        const auto alive = FAlive;
        // Each click runs a menu loop; the list and this component may change inside.
        for (int i = 0; *alive && FMainMenu && i < FMainMenu->MenuList()->Count(); ++i) {
            auto* data = static_cast<PKelMainMenuData>(FMainMenu->MenuList()->Items(i));
            if (!vcl::IsAccel(key, data->Caption)) continue;
            matched = true;
            Message.Result = 1;
            if (TKelSkinNCMenuItem* item = data->NCMenuItem) {
                item->SetClickCount(1);
                item->Click();
            }
        }
        if (!*alive) return;
    }
    if (!matched) Previous(Message);
}

void TKelSkinForm::KMNCControlAdd(TMessage& Message)
{
    // The message was posted: the control may be gone by now, or listed already. Only
    // a live caption control of this form is taken, and only once. The address is
    // compared, never followed, until it is known to be one of the form's components.
    if (!FDestForm) return;
    TKelSkinNCCtrlBase* ctrl = nullptr;
    for (int i = 0; i < FDestForm->ComponentCount() && !ctrl; ++i) {
        auto* c = dynamic_cast<TKelSkinNCCtrlBase*>(FDestForm->Components(i));
        if (c && reinterpret_cast<WPARAM>(c) == Message.WParam) ctrl = c;
    }
    if (!ctrl || ctrl->ComponentState().Contains(vcl::csDestroying) || FNCCtrlList->IndexOf(ctrl) >= 0) return;
    FNCCtrlList->Add(ctrl);
    ctrl->SetParentObject(this);
    ctrl->SetHooked(true);
    FDestForm->Perform(KM_NCINVALIDATE, 0, 0);
}

void TKelSkinForm::RemoveNCCtrl(TMessage& Message)
{
    for (int i = FNCCtrlList->Count() - 1; i >= 0; --i) {
        if (reinterpret_cast<WPARAM>(FNCCtrlList->Items(i)) != Message.WParam) continue;
        auto* ctrl = static_cast<TKelSkinNCCtrlBase*>(FNCCtrlList->Items(i));
        FNCCtrlList->Delete(i);
        // Not while its own handler runs: then once the routing is over.
        ctrl->FreeWhenUnused();
        return;
    }
}

void TKelSkinForm::KMMenuClosed(TMessage&)
{
    if (!FMainMenu || !FMainMenu->MainMenu()) return;
    TKelSkinNCMenuItem* focus = FMainMenu->FocusMenu();
    if (!focus) return;
    FMainMenu->SetFocusMenu(nullptr);
    focus->SetDown(false);
    if (FMainMenu->NextFocusMenu())
        if (const HWND h = FormHandle()) SetTimer(h, KEL_TIMER_FORM_NEXTMENU, 20, nullptr);
}

void TKelSkinForm::DoMinimizing()
{
    // Pending messages (paints, a close or a release) run before the form is hidden.
    const auto alive = FAlive;
    const unsigned restores = FRestoresBegun;
    if (vcl::Application) vcl::Application->ProcessMessages();
    if (!*alive || !FDestForm) return;
    if (!IsKelSkinDemo() && (FFormState & FormStateMinimized)) return;
    // A restore that was already on its way (a task bar's right behind the minimise)
    // came among those messages: the form shows again and must not go to alpha 0,
    // also where the application stays an icon (the form restored from an icon of
    // its own).
    if (FRestoresBegun != restores) return;
    const HWND h = FormHandle();
    const bool appIconic = vcl::Application && IsIconic(vcl::Application->Handle());
    if (h && !IsIconic(h) && IsWindowVisible(h) && !appIconic) return;
    FFormState = (FFormState | FormStateMinimized) & ~FormStateRestored;
    HideByAlpha();
    if (FImageBorder) FImageBorder->Minimizing();
}

void TKelSkinForm::DoRestoring()
{
    ++FRestoresBegun;
    const auto alive = FAlive;
    if (vcl::Application) vcl::Application->ProcessMessages();
    if (!*alive || !FDestForm) return;
    if (FAlphaHidden) RestoreAlpha();
    if (!*alive) return;
    const bool demo = IsKelSkinDemo();
    if (!demo && (FFormState & FormStateRestored)) return;
    FFormState = (FFormState & ~FormStateMinimized) | FormStateRestored;
    if (!demo || FDestForm->CanFocus())
        if (const HWND h = FormHandle()) SetFocus(h);
    if (*alive && FImageBorder) FImageBorder->Restoring();
}

void TKelSkinForm::Restoring()
{
    DoRestoring();
}

bool TKelSkinForm::AppHookProc(TMessage& Message)
{
    vcl::TApplication* app = vcl::Application;
    if (!app || !FDestForm) return false;
    vcl::TCustomForm* mainForm = app->MainForm();
    const auto alive = FAlive;
    switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING:
        if (mainForm && mainForm->WindowState() == vcl::wsMinimized) DoRestoring();
        return false;
    case WM_SYSCOMMAND:
        if (!FActive || app->MainFormOnTaskBar || !mainForm) return false;
        if (Message.WParam == SC_MINIMIZE) {
            if (!IsIconic(app->Handle()) && mainForm->Visible()) {
                app->Minimize();
                if (*alive) DoMinimizing();
            }
            return false;
        }
        if (Message.WParam == SC_RESTORE) {
            // Every skinned form's hook sees the restore and brings back its own form
            // when the library hid it: a hook that ended the chain would leave the
            // forms of the hooks after it at alpha 0, shown and deaf to the mouse.
            app->Restore();
            if (*alive && (FFormState & FormStateMinimized)) DoRestoring();
            return false;
        }
        return false;
    default:
        return false;
    }
}

void TKelSkinForm::BuildMainMenuItems()
{
    if (!FMainMenu || !FMainMenu->MainMenu() || FMainMenu->Done() || !FDestForm) return;
    FMainMenu->Build();
    // Put off while a drop-down of the old records is open.
    if (!FMainMenu->Done()) return;
    const TNCCtrlPos* pos = FMainMenu->Pos();
    int x = pos->XValue();
    for (void* p : *FMainMenu->MenuList()) {
        auto* item = new TKelSkinNCMenuItem(FDestForm, static_cast<PKelMainMenuData>(p), FMainMenu);
        item->Pos()->SetAlign(pos->Align());
        item->Pos()->SetXValue(x);
        item->Pos()->SetYValue(pos->YValue());
        item->SetGroupIndex(99);
        // A right-aligned position counts from the right edge: the row still runs left to right.
        const int step = item->Pos()->Width() + 8;
        x += pos->Align() == caLeft ? step : -step;
    }
}

bool TKelSkinForm::NCCtrlMouse(int Index, bool Down)
{
    auto* ctrl = static_cast<TKelSkinNCCtrlBase*>(FNCCtrlList->Items(Index));
    if (!ctrl->Visible() || !ctrl->CursorEnter()) return false;
    if (Down)
        ctrl->LMouseDown();
    else
        ctrl->LMouseUp();
    return true;
}

bool TKelSkinForm::NCButtonUnderCursor() const
{
    for (void* p : *FNCCtrlList) {
        auto* button = dynamic_cast<TKelSkinNCButton*>(static_cast<TKelSkinNCCtrlBase*>(p));
        if (button && button->Visible() && button->CursorEnter()) return true;
    }
    return false;
}

void TKelSkinForm::PaintNCControls(TBitmap32& B)
{
    const auto alive = FAlive;
    for (int i = 0; i < FNCCtrlList->Count() && *alive; ++i) {
        auto* ctrl = static_cast<TKelSkinNCCtrlBase*>(FNCCtrlList->Items(i));
        if (ctrl->Visible()) ctrl->Paint(B);
    }
}

bool TKelSkinForm::HasOpaqueImageBorder() const
{
    return FImageBorder && !FImageBorder->Transparent();
}

// ---- Background ---------------------------------------------------------------------------

namespace {

bool ShiftActive()
{
    return HSB_H != 0 || HSB_S != 0 || HSB_B != 0;
}

// Puts a picture in update mode for a scope, ending it also on failure.
class TUpdateScope {
public:
    explicit TUpdateScope(TBitmap32& B) : FB(B) { FB.BeginUpdate(); }
    ~TUpdateScope() { FB.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TBitmap32& FB;
};

} // namespace

void TKelSkinForm::BuildColorBackground()
{
    if (Designing()) return;
    TUpdateScope scope(*FColorBkGraphic);
    if (ShiftActive()) {
        FNCBkColor = ShiftColorHSB(FTitlerColor, HSB_H, HSB_S, HSB_B);
        FClientBkColor = ShiftColorHSB(FColor, HSB_H, HSB_S, HSB_B);
    } else {
        FNCBkColor = FTitlerColor;
        FClientBkColor = FColor;
    }
    if (FActiveGradient) {
        TUpdateScope strip(*FColorBgBitmap);
        const int gh = std::max(FGradientHeight, 0);
        const int sw = IsKelSkinDemo() ? MonitorWidth() : vcl::Screen ? vcl::Screen->Width() : 0;
        FColorBgBitmap->SetSize(sw + 10, gh);
        if (gh > 0) {
            // One column of the gradient, stretched over the strip.
            TBitmap32 column;
            column.SetSize(1, gh);
            DrawGradient(column, FNCBkColor, FClientBkColor, false, TRect{0, 0, 1, gh});
            FColorBgBitmap->Draw(TRect{0, 0, sw + 10, gh}, TRect{0, 0, 1, gh}, column);
        }
    }
    FillColorBkGraphic(0);
}

int TKelSkinForm::MonitorWidth() const
{
    if (FDestForm)
        if (vcl::TMonitor* m = FDestForm->Monitor()) return m->Width();
    return vcl::Screen ? vcl::Screen->Width() : 0;
}

void TKelSkinForm::FillColorBkGraphic(int GradientX)
{
    if (!FDestForm) return;
    TBitmap32& g = *FColorBkGraphic;
    TUpdateScope scope(g);
    g.SetSize(std::max(FDestForm->Width(), 0) + 10, std::max(FDestForm->Height(), 0) + 10);
    g.Clear(vcl::ColorToColor32(FClientBkColor));
    if (FActiveGradient && !FColorBgBitmap->Empty()) g.Draw(GradientX, -std::max(FTitleHeight, 0), *FColorBgBitmap);
}

void TKelSkinForm::BuildPictureBackground()
{
    if (Designing() || FCustomPicture.empty()) return;
    TKelSkinImageRef P;
    try {
        P = KelSkinResManager()->GetImageByName(FCustomPicture);
    } catch (const rtl::Exception&) {
        // A picture that cannot be decoded counts as none: the previous one stays.
    }
    if (P)
        FPictureSource = P;
    else
        P = FPictureSource;
    if (P) {
        // Every form showing this picture under this shift shares one shifted copy.
        FPictureBg = ShiftActive() ? KelSkinResManager()->GetShiftedImage(P, HSB_H, HSB_S, HSB_B) : P;
        FPictureBgCopied = false;
    }
    // Under a tiled image border the picture continues the border's tiles.
    int DX = 0, DY = 0;
    if (FImageBorder && FImageBorder->StretchKind() == skTile) {
        DX = FFramWidth - FImageBorder->Size()->Left();
        DY = FTitleHeight - FImageBorder->Size()->Top();
    }
    if (FFillStyle != mfsStretch) CopyPictureBg();
    if (FFillStyle == mfsBlur && !FPictureBgBitmap->Empty()) {
        TUpdateScope bg(*FPictureBgBitmap);
        vcl::TBitmap blurred;
        blurred.Assign(*FPictureBgBitmap, vcl::pf24bit);
        FPictureBgColor = static_cast<uint32_t>(BlurPictureEdges(blurred));
        blurred.AssignToBitmap32(*FPictureBgBitmap);
        FPictureBgBitmap->SetDrawMode(gr32::dmOpaque);
    }
    FillPictureBkGraphic(DX, DY);
}

void TKelSkinForm::CopyPictureBg()
{
    if (FPictureBgCopied || !FPictureBg) return;
    TUpdateScope bg(*FPictureBgBitmap);
    FPictureBgBitmap->Assign(*FPictureBg);
    FPictureBgBitmap->SetDrawMode(gr32::dmOpaque);
    FPictureBgCopied = true;
}

namespace {

// The stretched backgrounds the forms hold, by picture and size. Only the forms keep
// them alive; a picture of the store that is not a shifted copy (which the store makes
// anew when its source changes) is also told apart by its content.
struct TSharedCover {
    std::weak_ptr<TKelSkinImage> Picture;
    uint64_t Content;
    int W, H;
    std::weak_ptr<TBitmap32> Cover;
};

// Picture (sampled as opaque) scaled to cover a blank W x H picture, shared by every
// caller asking for the same.
std::shared_ptr<TBitmap32> SharedCover(const TKelSkinImageRef& Picture, bool Shifted, int W, int H)
{
    static std::vector<TSharedCover> covers;
    const uint64_t content = Shifted ? 0 : KelSkinResManager()->PictureContent(Picture);
    for (const TSharedCover& c : covers)
        if (c.W == W && c.H == H && c.Content == content && c.Picture.lock() == Picture)
            if (auto cover = c.Cover.lock()) return cover;
    auto cover = std::make_shared<TBitmap32>();
    cover->SetSize(W, H);
    DrawScaledCover(*Picture, *cover, 0, gr32::dmOpaque);
    std::erase_if(covers, [](const TSharedCover& c) { return c.Cover.expired() || c.Picture.expired(); });
    covers.push_back({Picture, content, W, H, cover});
    return cover;
}

} // namespace

void TKelSkinForm::FillPictureBkGraphic(int DX, int DY)
{
    if (!FDestForm) return;
    const int W = std::max(FDestForm->Width(), 0) + 10, H = std::max(FDestForm->Height(), 0) + 10;
    FStretchedTo = FFillStyle == mfsStretch ? rtl::TPoint{W, H} : rtl::TPoint{-1, -1};
    if (FFillStyle == mfsStretch && !FPictureBgCopied && FPictureBg && !FPictureBg->Empty()) {
        FPictureBkGraphic = SharedCover(FPictureBg, FPictureBg != FPictureSource, W, H);
        FPictureBkShared = true;
        return;
    }
    if (FPictureBkShared) {
        FPictureBkGraphic = std::make_shared<TBitmap32>();
        FPictureBkShared = false;
    }
    if (FFillStyle != mfsStretch) CopyPictureBg();
    TBitmap32& g = *FPictureBkGraphic;
    TUpdateScope scope(g);
    g.SetSize(W, H);
    switch (FFillStyle) {
    case mfsBlur:
        g.Clear(vcl::ColorToColor32(vcl::TColor(FPictureBgColor)));
        if (!FPictureBgBitmap->Empty()) g.Draw(DX, DY, *FPictureBgBitmap);
        break;
    case mfsTile:
        if (!FPictureBgBitmap->Empty()) DrawTiledAt(*FPictureBgBitmap, g, DX, DY);
        break;
    case mfsStretch:
        // The built picture was changed for another fill (edges blurred) before this one.
        if (FPictureBgCopied && !FPictureBgBitmap->Empty()) DrawScaledCover(*FPictureBgBitmap, g, 0);
        break;
    }
}

void TKelSkinForm::FitPictureBkGraphic()
{
    if (!FDestForm) return;
    const int W = std::max(FDestForm->Width(), 0), H = std::max(FDestForm->Height(), 0);
    const bool stale = FFillStyle == mfsStretch ? FStretchedTo != rtl::TPoint{W + 10, H + 10}
                                                : FPictureBkGraphic->Width() < W || FPictureBkGraphic->Height() < H;
    if (stale) FillPictureBkGraphic(0, 0);
}

void TKelSkinForm::PaintClientBackground()
{
    const HWND h = FormHandle();
    if (!h) return;
    const int W = FDestForm->Width(), H = FDestForm->Height();
    const int T = std::max(FTitleHeight, 0);
    const bool colour = FStyle == ssColor;
    TBitmap32* source;
    int X = 0, Y = 0;
    if (colour) {
        if (IsKelSkinDemo() && FActiveGradient && FColorBgBitmap->Width() < MonitorWidth()) BuildColorBackground();
        if (FColorBkGraphic->Width() < W || FColorBkGraphic->Height() < H) FillColorBkGraphic(-std::max(FFramWidth, 0));
        source = FColorBkGraphic.get();
    } else {
        FitPictureBkGraphic();
        source = FPictureBkGraphic.get();
        X = -FFramWidth;
        Y = -FTitleHeight;
    }
    TBitmap32 corners;
    if (FRoundWindow && FFramWidth == 1 && !FFlatFrame && !IsZoomed(h)) {
        corners.Assign(*source);
        if (colour) {
            corners.SetPixelTS(0, H - 2 - T, 0x40000000);
            corners.SetPixelTS(W - 3, H - 2 - T, 0x40000000);
        } else {
            corners.SetPixelTS(1, H - 2, 0x40000000);
            corners.SetPixelTS(W - 2, H - 2, 0x40000000);
        }
        source = &corners;
    }
    const HDC dc = GetDC(h);
    CopyToDC(*source, dc, X, Y);
    ReleaseDC(h, dc);
}

void TKelSkinForm::EraseClientBackground(HDC DC)
{
    if (FStyle == ssColor) CopyToDC(*FColorBkGraphic, DC, 0, 0);
    else CopyToDC(*FPictureBkGraphic, DC, -FFramWidth, -FTitleHeight);
}

void TKelSkinForm::RebuildBackground()
{
    if (FStyle == ssColor) BuildColorBackground();
    else BuildPictureBackground();
}

void TKelSkinForm::ApplySkinRes()
{
    if (!FSkinRes || Designing()) return;
    const TKelFormSkinRes& f = *FSkinRes->Form();
    FColor = f.Color();
    FCustomPicture = f.CustomPicture();
    FGradientHeight = f.GradientHeight();
    FStyle = f.Style();
    FTitlerColor = f.TitlerColor();
    RebuildBackground();
    UpdateDefaultSkin();
    DoSkinChange();
}

void TKelSkinForm::DoSkinChange()
{
    if (Designing() || FChangeCount > 0 || FDoChanging) return;
    FDoChanging = true;
    try {
        PaintFrame();
        if (FDestForm) FDestForm->Invalidate();
        if (Tag != 99999) UpdateDefaultSkin();
        auto& items = KelWinControlHelper()->Items();
        for (int i = 0; i < items.Count(); ++i) {
            auto* c = static_cast<vcl::TWinControl*>(items.Items(i));
            // A skinned control's non-client repaint (only a control with a frame has
            // one), then its buffer is rebuilt from the new background.
            if (c->ClientWidth() != c->Width() || c->ClientHeight() != c->Height()) c->Perform(win::WM_NCPAINT, 0, 0);
            c->Invalidate();
        }
    } catch (...) {
        FDoChanging = false;
        if (Changed) Changed(this);
        throw;
    }
    FDoChanging = false;
    if (Changed) Changed(this);
}

void TKelSkinForm::BeginChange()
{
    ++FChangeCount;
}

void TKelSkinForm::EndChange()
{
    if (FChangeCount <= 0) return;
    if (--FChangeCount == 0) DoSkinChange();
}

void TKelSkinForm::Repaint()
{
    DoSkinChange();
}

void TKelSkinForm::Invalidate()
{
    Repaint();
}

void TKelSkinForm::RefreshSkin()
{
    if (FDestForm) FDestForm->Perform(KM_REFRESHSKIN, 0, 0);
}

void TKelSkinForm::InvalidateNC()
{
    if (FDestForm) FDestForm->Perform(KM_NCINVALIDATE, 0, 0);
}

void TKelSkinForm::UpdateDefaultPicture()
{
    if (DefaultFormSkinRes) DefaultFormSkinRes->SetCustomPicture(FCustomPicture);
}

void TKelSkinForm::UpdateDefaultSkin()
{
    TKelFormSkinRes* d = DefaultFormSkinRes;
    if (!d) return;
    d->BeginUpdate();
    try {
        d->SetColor(FColor);
        d->SetCustomPicture(FCustomPicture);
        d->SetFramWidth(FFramWidth);
        d->SetHitTestWidth(FHitTestWidth);
        d->SetStyle(FStyle);
        d->SetTitlerColor(FTitlerColor);
    } catch (...) {
        d->EndUpdate();
        throw;
    }
    d->EndUpdate();
}

} // namespace kelskin
