/*
 * Skins popup menus by drawing each of their items into one 32-bit picture per menu window, then
 * handing that picture to the window as a layered window. A thread hook catches the creation of
 * system menu windows, removes the class drop shadow and subclasses them. While no layer has been
 * drawn, the subclassed procedure swallows erasing and frame painting. TKelSkinMenu hooks
 * OnMeasureItem and OnAdvancedDrawItem of the owner's menu items and tracks them in FMenuItemList.
 * Measuring clears MenuLayerDrawn and drawing sets it again. TMenuWnds caches the picture and the
 * background for each menu window and drops entries whose window is hidden.
 */
#include "form/uKelSkinMenu.h"

#include "core/uKelComm.h"
#include "core/uKelPictureDraw.h"
#include "core/uGR32_PNG.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelSkinMenuChecks.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace kelskin {

using namespace win;
using rtl::String;

// Set once by initialization and cleared by finalization.
HHOOK MenuHookHandle = nullptr;
// A single procedure shared by every subclassed menu window; each subclassing overwrites it.
WNDPROC OldMenuWndProc = nullptr;
// False from the first measuring until an item has been drawn into the layer.
bool MenuLayerDrawn = false;
// Holds the selection-fade setting from before initialization, so finalization can restore it.
BOOL SavedSelectionFade = TRUE;

namespace {

constexpr vcl::TColor DisabledTextColor = 13551034; // $CEC5BA, whatever LineColor is

TKelSkinImageRef Picture(const TKelResID& ResID)
{
    // Returns null for an empty id, for a missing image and for an empty image, so callers test
    // only the pointer.
    if (ResID.empty()) return nullptr;
    TKelSkinImageRef p = KelSkinResManager()->GetImageByName(ResID);
    return p && !p->Empty() ? p : nullptr;
}

// The three frames of a strip (normal, selected, disabled); empty when the strip names
// no picture.
TDynKelSkinImage Frames(const TKelResID& ResID)
{
    TDynKelSkinImage parts;
    if (TKelSkinImageRef p = Picture(ResID)) SplitImageColumns(p.get(), 3, parts);
    // Anything but three frames with a non-empty first one becomes an empty strip, so callers can
    // index frames 0 to 2 with no further check.
    if (parts.size() != 3 || parts[0]->Empty()) parts.clear();
    return parts;
}

void InitializeKelSkinMenu()
{
    // Saves the current selection fade, then turns it off; a null parameter means off.
    SystemParametersInfo(SPI_GETSELECTIONFADE, 0, &SavedSelectionFade, SPIF_SENDCHANGE);
    SystemParametersInfo(SPI_SETSELECTIONFADE, 0, nullptr, SPIF_SENDCHANGE);
    // Installs a WH_CALLWNDPROC hook for this thread only, and only once.
    if (!MenuHookHandle)
        MenuHookHandle = SetWindowsHookEx(WH_CALLWNDPROC, MenuHookProc, GetModuleHandle(nullptr), GetCurrentThreadId());
}

void FinalizeKelSkinMenu()
{
    // The saved BOOL travels in the pointer parameter itself.
    SystemParametersInfo(SPI_SETSELECTIONFADE, 0, reinterpret_cast<LPVOID>(static_cast<intptr_t>(SavedSelectionFade)),
                         SPIF_SENDCHANGE);
    if (MenuHookHandle) {
        UnhookWindowsHookEx(MenuHookHandle);
        MenuHookHandle = nullptr;
    }
}

// The road through GDI+: the picture as a PNG in a memory stream, decoded by a GDI+
// bitmap into a bitmap handle (straight alpha over a transparent background), that
// handle's pixels in a toolkit bitmap, whose canvas is the source. False, with the
// window untouched, when any step fails.
bool HandOverThroughGdiplus(HWND Wnd, const POINT& Pos, const SIZE& Size, const BLENDFUNCTION& Blend,
                            const gr32::TBitmap32& Picture)
{
    std::unique_ptr<vcl::TPngImage> png;
    Bitmap32ToPng(Picture, png);
    if (!png) return false;
    vcl::TBitmap bitmap;
    vcl::TMemoryStream stream;
    png->SaveToStream(&stream);
    stream.SetPosition(0);
    // soReference: the adapter does not own the stream, which lives on the stack.
    vcl::TStreamAdapter adapter(&stream, vcl::soReference);
    gdiplus::TGpBitmap gpBitmap(&adapter, false);
    HBITMAP handle = nullptr;
    // On failure no handle was made and the window is untouched, so the caller takes the direct
    // road.
    if (gpBitmap.GetLastStatus() != gdiplus::Ok || gpBitmap.GetHBITMAP(0, handle) != gdiplus::Ok) return false;
    // The toolkit's bitmap keeps its own pixel format when it takes a handle's pixels:
    // 32 bits keep the alpha. It copies the pixels, so the handle is freed here.
    bitmap.SetPixelFormat(vcl::pf32bit);
    bitmap.SetHandle(handle);
    DeleteObject(handle);
    const POINT src{0, 0};
    UpdateLayeredWindow(Wnd, nullptr, &Pos, &Size, bitmap.Canvas()->Handle(), &src, 0, &Blend, ULW_ALPHA);
    return true;
}

// Gives the window its picture. The picture's own device context is the source, so
// the window receives the pixels exactly as they are (straight alpha). KelSearchDemo
// takes the road through GDI+ instead when the visual theme is off or desktop
// composition is not on (the theme is asked first, composition only when the theme is
// on); should that road fail, the direct one still shows the menu.
void HandOverMenuPicture(HWND Wnd, const rtl::TRect& WinRect, gr32::TBitmap32& Picture)
{
    const POINT pos{WinRect.Left, WinRect.Top};
    // The window rectangle gives the layer's place and size; the picture was made at that size.
    const SIZE size{WinRect.Width(), WinRect.Height()};
    const POINT src{0, 0};
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.BlendFlags = 0;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    // Only the KelSearchDemo edition takes the GDI+ road, and only when the theme is inactive or
    // composition is off. A false result falls through to the direct hand-over.
    if (vcl::Edition() == vcl::TEdition::KelSearchDemo && (IsThemeInactive() || !IsCompositionEnabled()) &&
        HandOverThroughGdiplus(Wnd, pos, size, blend, Picture))
        return;
    UpdateLayeredWindow(Wnd, nullptr, &pos, &size, Picture.Handle(), &src, 0, &blend, ULW_ALPHA);
}

} // namespace

// ---- Hook and menu window procedure ---------------------------------------------------

LRESULT MenuHookProc(int Code, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Only WM_CREATE notices with a zero wParam are examined.
    if (cwp && wParam == 0 && cwp->message == WM_CREATE) {
        char16_t name[20] = {};
        const int n = GetClassName(cwp->hwnd, name, 20);
        // Only a class name exactly six characters long that matches the menu class is changed.
        // The shadow style is cleared on the class, so it applies to all later windows of that
        // class.
        if (n == 6 && vcl::SameText(String(name, 6), u"#32768")) {
            SetClassLong(cwp->hwnd, GCL_STYLE, GetClassLong(cwp->hwnd, GCL_STYLE) & ~static_cast<LONG_PTR>(CS_DROPSHADOW));
            const auto current = reinterpret_cast<WNDPROC>(GetWindowLong(cwp->hwnd, GWL_WNDPROC));
            // Without this check, subclassing twice would store MenuWindowProc as the old
            // procedure, and every call would then loop into itself.
            if (current != MenuWindowProc)
                OldMenuWndProc = reinterpret_cast<WNDPROC>(
                    SetWindowLong(cwp->hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MenuWindowProc)));
        }
    }
    // Every message goes on to the next hook whatever happened above.
    return CallNextHookEx(MenuHookHandle, Code, wParam, lParam);
}

LRESULT MenuWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Until a layer is drawn, erasing reports itself done and frame painting is skipped, so no
    // system drawing shows before the picture.
    if (Msg == WM_ERASEBKGND && !MenuLayerDrawn) return 1;
    if (Msg == WM_NCPAINT && !MenuLayerDrawn) return 0;
    return CallWindowProc(OldMenuWndProc, Wnd, Msg, wParam, lParam);
}

void RegisterKelSkinMenuUnit()
{
    vcl::RegisterUnit(u"uKelSkinMenu", InitializeKelSkinMenu, FinalizeKelSkinMenu);
}

// ---- TMenuWnds ------------------------------------------------------------------------

void TMenuWnds::Add(HWND Handle, std::unique_ptr<gr32::TBitmap32> hBit, const gr32::TBitmap32& BgBmp32)
{
    // Takes ownership of the picture and keeps its own copy of the background.
    auto rec = std::make_unique<TMenuWndRec>();
    rec->Handle = Handle;
    rec->hBit = std::move(hBit);
    rec->BgBmp32 = std::make_unique<gr32::TBitmap32>(BgBmp32);
    FList.push_back(std::move(rec));
}

gr32::TBitmap32* TMenuWnds::GetHBITMAP(HWND Handle)
{
    gr32::TBitmap32* found = nullptr;
    // Walks last to first and drops every entry whose window is hidden, including the one asked
    // for, which then returns null and is rebuilt. With duplicates the earliest entry wins:
    // entries at 0 and 2 for one handle yield entry 0's picture.
    for (size_t i = FList.size(); i-- > 0;) {
        if (!IsWindowVisible(FList[i]->Handle)) {
            FList.erase(FList.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        if (FList[i]->Handle == Handle) found = FList[i]->hBit.get();
    }
    return found;
}

gr32::TBitmap32* TMenuWnds::GetBgPng(HWND Handle)
{
    gr32::TBitmap32* found = nullptr;
    // Prunes nothing. Like GetHBITMAP, it returns the earliest matching entry.
    for (size_t i = FList.size(); i-- > 0;)
        if (FList[i]->Handle == Handle) found = FList[i]->BgBmp32.get();
    return found;
}

void TMenuWnds::Clear()
{
    while (!FList.empty()) FList.pop_back();
}

// ---- TKelSkinMenu ---------------------------------------------------------------------

TKelSkinMenu::TKelSkinMenu(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), FOwner(AOwner), FMenuWnds(std::make_unique<TMenuWnds>()),
      FFont(std::make_unique<vcl::TFont>()), FHotFont(std::make_unique<vcl::TFont>())
{
    // Selected and hot items are drawn in white text.
    FHotFont->SetColor(0xFFFFFF);
    // In design mode the system settings and the items are left alone.
    if (Designing()) return;
    // Turns off menu fade and menu animation system-wide. With flags of 0 the change is not
    // written to the user profile.
    SystemParametersInfo(SPI_SETMENUFADE, 0, nullptr, 0);
    SystemParametersInfo(SPI_SETMENUANIMATION, 0, nullptr, 0);
    HookOwnerMenuItems();
}

TKelSkinMenu::~TKelSkinMenu()
{
    // The cached pictures go first. Items are unhooked only at run time, because only then were
    // they hooked.
    FMenuWnds.reset();
    if (!Designing()) UnhookMenuItems();
}

void TKelSkinMenu::Loaded()
{
    vcl::TComponent::Loaded();
    // After streaming, design mode marks the owner's menus owner-drawn. At run time the loaded
    // items are hooked; already-hooked ones are skipped by HookMenuItem.
    if (Designing()) SetOwnerMenusOwnerDraw();
    else HookOwnerMenuItems();
}

void TKelSkinMenu::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    vcl::TComponent::Notification(AComponent, Operation);
    if (!AComponent) return;
    if (Designing()) {
        if (Operation != vcl::opInsert) return;
        // Inserting the skin marks every menu of the owner owner-drawn; a menu inserted later is
        // marked on its own.
        if (AComponent == this) SetOwnerMenusOwnerDraw();
        else if (auto* menu = dynamic_cast<vcl::TMenu*>(AComponent)) menu->SetOwnerDraw(true);
        return;
    }
    if (Operation == vcl::opRemove) {
        // A dying item may already have lost its TMenuItem part (a plain delete): find it
        // by identity and leave its members alone. One that only leaves the owner (moved
        // to another, or taken out) lives on: it gets the toolkit's drawing back.
        auto it = std::find_if(FMenuItemList.begin(), FMenuItemList.end(),
                               [&](vcl::TMenuItem* i) { return static_cast<vcl::TComponent*>(i) == AComponent; });
        if (it == FMenuItemList.end()) return;
        // A dying item is only taken off the list. A live one is unhooked, which also clears its
        // events.
        if (AComponent->ComponentState().Contains(vcl::csDestroying)) FMenuItemList.erase(it);
        else UnhookMenuItem(*it);
        return;
    }
    // Only a whole component answers what it is: one inserted after its construction.
    // One still being constructed is hooked when it is announced (ComponentConstructed).
    if (auto* item = dynamic_cast<vcl::TMenuItem*>(AComponent)) HookMenuItem(item);
}

void TKelSkinMenu::ComponentConstructed(vcl::TComponent* AComponent)
{
    vcl::TComponent::ComponentConstructed(AComponent);
    // Only items with the same owner as the skin are hooked here.
    if (Designing() || AComponent->Owner() != FOwner) return;
    if (auto* item = dynamic_cast<vcl::TMenuItem*>(AComponent)) HookMenuItem(item);
}

void TKelSkinMenu::HookMenuItem(vcl::TMenuItem* Item)
{
    // An item that already has a draw handler, its own or this skin's, is left alone, so no item
    // appears twice in the list.
    if (!Item || Item->OnAdvancedDrawItem) return;
    Item->OnAdvancedDrawItem = [this](vcl::TObject* Sender, vcl::TCanvas* ACanvas, rtl::TRect ARect,
                                      vcl::TOwnerDrawState State) { AdvancedDrawItem(Sender, ACanvas, ARect, State); };
    Item->OnMeasureItem = [this](vcl::TObject* Sender, vcl::TCanvas* ACanvas, int& Width, int& Height) {
        MeasureItem(Sender, ACanvas, Width, Height);
    };
    // Registers for removal notices, so Notification can drop the item when it goes.
    Item->FreeNotification(this);
    FMenuItemList.push_back(Item);
}

void TKelSkinMenu::UnhookMenuItem(vcl::TMenuItem* Item)
{
    auto it = std::find(FMenuItemList.begin(), FMenuItemList.end(), Item);
    // Items that were never hooked keep their events.
    if (it == FMenuItemList.end()) return;
    Item->OnAdvancedDrawItem = nullptr;
    Item->OnMeasureItem = nullptr;
    Item->RemoveFreeNotification(this);
    FMenuItemList.erase(it);
}

void TKelSkinMenu::UnhookMenuItems()
{
    while (!FMenuItemList.empty()) UnhookMenuItem(FMenuItemList.back());
}

void TKelSkinMenu::HookOwnerMenuItems()
{
    if (!FOwner) return;
    for (int i = 0; i < FOwner->ComponentCount(); ++i)
        if (auto* item = dynamic_cast<vcl::TMenuItem*>(FOwner->Components(i))) HookMenuItem(item);
}

void TKelSkinMenu::SetOwnerMenusOwnerDraw()
{
    if (!FOwner) return;
    for (int i = 0; i < FOwner->ComponentCount(); ++i)
        if (auto* menu = dynamic_cast<vcl::TMenu*>(FOwner->Components(i))) menu->SetOwnerDraw(true);
}

bool TKelSkinMenu::IsRightToLeft(vcl::TMenuItem* Item)
{
    vcl::TMenu* menu = Item->GetParentMenu();
    // Returns false for an item that has no parent menu.
    return menu && menu->IsRightToLeft();
}

bool TKelSkinMenu::IsMainMenuBarItem(vcl::TMenuItem* Item)
{
    // True for top-level entries of a main menu.
    return dynamic_cast<vcl::TMainMenu*>(Item->GetParentComponent()) != nullptr;
}

// ---- Measuring ------------------------------------------------------------------------

void TKelSkinMenu::MeasureItem(vcl::TObject* Sender, vcl::TCanvas* ACanvas, int& Width, int& Height)
{
    auto* item = dynamic_cast<vcl::TMenuItem*>(Sender);
    // Anything but a menu item raises an invalid-cast error.
    if (!item) throw vcl::EInvalidCast(u"Invalid class typecast");
    DoMeasureItem(item, ACanvas, Width, Height);
}

void TKelSkinMenu::DoMeasureItem(vcl::TMenuItem* Item, vcl::TCanvas* ACanvas, int& Width, int& Height)
{
    if (Item->ComponentState().Contains(vcl::csDestroying)) return;
    // Measuring comes before drawing a newly opened menu, so the menu window suppresses system
    // painting until AdvancedDrawItem has drawn.
    MenuLayerDrawn = false;
    if (Item->Caption() == u"-") {
        // A separator is 3 high and keeps the toolkit's width.
        Height = 3;
        return;
    }
    // Menu-bar entries keep the toolkit's size.
    if (IsMainMenuBarItem(Item)) return;
    const vcl::TMenuItem* parent = Item->Parent();
    const int count = parent ? parent->Count() : 1;
    const int index = Item->MenuIndex();
    ACanvas->Font()->SetSize(9);
    String text = Item->Caption();
    if (Item->ShortCut() != 0) text += vcl::ShortCutToText(Item->ShortCut());
    // Text measured at size 9 whatever FFont holds, with the shortcut text appended directly, plus
    // 45.
    Width = ACanvas->TextWidth(text) + 45;
    // Without a hilight picture the toolkit's height stays.
    if (TKelSkinImageRef hilight = Picture(Fmenu_hilight)) Height = hilight->Height() + FBorderOffset / 2;
    // Example with a hilight 22 high and an offset of 8: a middle item is 26 high, the first and
    // last are 30, and a lone item is 34. This extra space matches the trimming in
    // AdvancedDrawItem.
    if (count == 1) Height += FBorderOffset;
    else if (index == 0 || index == count - 1) Height += FBorderOffset / 2;
}

// ---- Drawing --------------------------------------------------------------------------

bool TKelSkinMenu::PrepareMenuWindow(vcl::TMenuItem* Item, vcl::TCanvas* ACanvas, rtl::TRect& WinRect, HWND& Wnd)
{
    Wnd = ACanvas ? WindowFromDC(ACanvas->Handle()) : nullptr;
    // Records the window even when the checks below fail.
    FMenuWindowHandle = Wnd;
    if (!Wnd || !IsWindow(Wnd) || IsMainMenuBarItem(Item)) return false;
    GetWindowRect(Wnd, &WinRect);
    const LONG_PTR ex = GetWindowLong(Wnd, GWL_EXSTYLE);
    // Adds the layered style only once per window.
    if (!(ex & WS_EX_LAYERED)) SetWindowLong(Wnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    return true;
}

void TKelSkinMenu::DrawItemBackground(const gr32::TBitmap32* Background, const rtl::TRect& R, gr32::TBitmap32& Picture)
{
    // The background is an opaque-mode picture, so this copies: the item's area is
    // restored exactly, whatever was drawn there before.
    if (Background && !Background->Empty()) Picture.Draw(R, R, *Background);
}

void TKelSkinMenu::AdvancedDrawItem(vcl::TObject* Sender, vcl::TCanvas* ACanvas, rtl::TRect ARect,
                                    vcl::TOwnerDrawState State)
{
    auto* item = dynamic_cast<vcl::TMenuItem*>(Sender);
    if (!item) return;
    rtl::TRect winRect;
    HWND wnd = nullptr;
    if (!PrepareMenuWindow(item, ACanvas, winRect, wnd)) return;
    const vcl::TMenuItem* parent = item->Parent();
    const int count = parent ? parent->Count() : 1;
    const int index = item->MenuIndex();

    // Example with an offset of 8: ARect 0..30 of the first item becomes R 4..34 and C 8..34. The
    // content of a lone item is trimmed at both ends.
    const int half = FBorderOffset / 2;
    rtl::TRect R = ARect;
    OffsetRectBy(R, half, half);
    rtl::TRect C = R;
    if (index == 0) C.Top += half;
    if (index == count - 1) C.Bottom -= half;

    gr32::TBitmap32* picture = FMenuWnds->GetHBITMAP(wnd);
    // Makes the picture at window size on the first item drawn for a window. Its background is the
    // menu_bk image stretched to the window less the border width on each side; when that size is
    // empty, the background stays unpainted.
    if (!picture) {
        auto p = std::make_unique<gr32::TBitmap32>(winRect.Width(), winRect.Height());
        gr32::TBitmap32 background(std::max(winRect.Width() - 2 * FBorderWidth, 0),
                                   std::max(winRect.Height() - 2 * FBorderWidth, 0));
        if (!background.Empty())
            if (TKelSkinImageRef bk = Picture(Fmenu_bk))
                DrawAutoStretch(*bk, background, vcl::Edition() == vcl::TEdition::KelSkinDemo);
        picture = p.get();
        FMenuWnds->Add(wnd, std::move(p), background);
    }
    // Each item first restores its own area from the background, then the whole picture goes to
    // the window. Every item drawn therefore updates the full layer.
    DrawItemBackground(FMenuWnds->GetBgPng(wnd), R, *picture);
    DrawItemContent(item, *picture, State, C);
    HandOverMenuPicture(wnd, winRect, *picture);
    // From here on the menu window lets its erase and frame paint messages through.
    MenuLayerDrawn = true;
}

void TKelSkinMenu::DrawCheckMark(vcl::TMenuItem* Item, gr32::TBitmap32& Dst, const rtl::TRect& G, bool SelectedEnabled)
{
    const TDynKelSkinImage checks = Frames(FMenu_Check);
    const TDynKelSkinImage radios = Item->RadioItem() ? Frames(FMenu_Radio) : TDynKelSkinImage();
    const TDynKelSkinImage& strip = Item->RadioItem() ? radios : checks;
    if (strip.empty()) return;
    // Frame 1 when selected and enabled, 0 when enabled and 2 when disabled. A disabled item never
    // gets frame 1.
    const int frame = SelectedEnabled ? 1 : Item->Enabled() ? 0 : 2;
    const TKelSkinImage& mark = *strip[static_cast<size_t>(frame)];
    // Placed by the check strip's first frame; a radio strip alone places itself.
    const int markHeight = checks.empty() ? strip[0]->Height() : checks[0]->Height();
    // Centred vertically in the glyph column, one pixel lower, always 8 pixels from the left.
    const int y = G.Top + (G.Height() - markHeight) / 2 + 1;
    Dst.Draw(8, y, mark);
}

void TKelSkinMenu::DrawItemContent(vcl::TMenuItem* Item, gr32::TBitmap32& Dst, vcl::TOwnerDrawState State, rtl::TRect R)
{
    const bool bar = IsMainMenuBarItem(Item);
    vcl::TCustomImageList* images = Item->GetImageList();
    const bool rightToLeft = IsRightToLeft(Item);
    rtl::TRect G = R;
    // G is the glyph column FGlyphBarWidth wide, and T is the text area from past that column to
    // two offsets from the right.
    G.Right = R.Left + FGlyphBarWidth;
    rtl::TRect T = R;
    T.Right = R.Right - FBorderOffset;
    if (!bar) {
        T.Left = G.Right + 1;
        T.Right = R.Right - 2 * FBorderOffset;
    }
    // Menu bars are not drawn: the toolkit has no window menu bars.
    if (bar) return;

    const bool hasSubItems = Item->Count() > 0;
    const bool showsGlyph = images && Item->ImageIndex() != -1;
    const TDynKelSkinImage arrows = Frames(FMenu_SubArrow);
    auto drawArrow = [&](int frame) {
        if (arrows.empty()) return;
        const TKelSkinImage& a = *arrows[static_cast<size_t>(frame)];
        // The arrow sits 4 pixels plus the offset inside the right edge and is centred vertically.
        // Its frames are 0 for normal, 1 for selected and 2 for disabled.
        Dst.Draw(R.Right - a.Width() - 4 - FBorderOffset, R.Top + (R.Height() - a.Height()) / 2, a);
    };
    const bool selected = State.Contains(vcl::odSelected);
    // Only a selected, enabled item gets the hilight, stretched to the item inset by half the
    // offset plus 1 at the sides and by 1 at the top and bottom.
    if (selected && Item->Enabled()) {
        rtl::TRect H = R;
        H.Left += FBorderOffset / 2 + 1;
        H.Right -= FBorderOffset / 2 + 1;
        H.Top += 1;
        H.Bottom -= 1;
        if (TKelSkinImageRef hilight = Picture(Fmenu_hilight))
            if (H.Width() > 0 && H.Height() > 0)
                if (auto stretched = StretchImage(hilight.get(), H.Width(), H.Height()))
                    Dst.Draw(H.Left, H.Top, *stretched);
        // An item with sub-items shows an arrow and no check mark. A check mark shows only when
        // the item has no glyph.
        if (hasSubItems) drawArrow(1);
        else if (Item->Checked() && !showsGlyph) DrawCheckMark(Item, Dst, G, true);
    } else {
        if (hasSubItems) drawArrow(Item->Enabled() ? 0 : 2);
        else if (Item->Checked() && !showsGlyph) DrawCheckMark(Item, Dst, G, false);
    }
    // The image is drawn only for an index inside the list.
    if (images && Item->ImageIndex() >= 0 && Item->ImageIndex() < images->Count())
        images->Draw(Dst.Canvas(), G.Left + (G.Width() - images->Width()) / 2,
                     G.Top + (R.Height() - images->Height()) / 2, Item->ImageIndex(), true);

    if (Item->IsLine()) {
        // A separator is an opaque line across the text area one pixel below its top, drawn in
        // place of any text.
        Dst.HorzLineS(T.Left, T.Top + 1, T.Right - 1, vcl::ColorToColor32(FLineColor) | 0xFF000000u, true);
        return;
    }
    // The hot font follows the normal font's size but keeps its own colour.
    FHotFont->SetSize(FFont->Size());
    vcl::TFont* font = Dst.Font();
    font->Assign(selected || State.Contains(vcl::odHotLight) ? FHotFont.get() : FFont.get());
    // A disabled item uses the fixed grey even when it is selected.
    if (!Item->Enabled()) font->SetColor(DisabledTextColor);
    if (Item->Default()) {
        vcl::TFontStyles style = font->Style();
        style.Include(vcl::fsBold);
        font->SetStyle(style);
    }
    unsigned flags = DT_SINGLELINE | DT_VCENTER;
    if (bar) flags |= DT_CENTER;
    else if (rightToLeft) flags |= DT_RIGHT;
    Dst.Textout(T, flags, Item->Caption());
    if (Item->ShortCut() != 0 && !bar) {
        T.Right -= 4;
        // With left-to-right flags, adding 2 sets DT_RIGHT (2), so the shortcut is right-aligned 4
        // pixels inside the text area.
        Dst.Textout(T, flags + 2, vcl::ShortCutToText(Item->ShortCut()));
    }
}

} // namespace kelskin
