// TKelSkinMenu: the component that makes the owner-drawn menus of its owner look like
// the skin. Every menu item of the owner gets the component's measuring and drawing
// handlers, and each drop-down is drawn as a layered window with per-pixel alpha: the
// background picture stretched over the window, the highlight picture under the
// selected item, picture strips for the submenu arrow, check and radio marks (frames
// 0 normal, 1 selected, 2 disabled), a separator line and text in two fonts.
//
// The menu windows: the unit's call-window hook sees every menu window ("#32768") of
// the GUI thread being created, takes CS_DROPSHADOW off the class and subclasses the
// window (MenuWindowProc), which keeps the system's frame and background from being
// painted while no layered picture has been handed over yet (MenuLayerDrawn). The draw
// handler finds the menu window from the canvas, makes it WS_EX_LAYERED, keeps one
// window-sized picture and one stretched background per window (TMenuWnds), restores
// the item's area from the background, draws the item and hands the whole picture to
// the window (UpdateLayeredWindow) after every item.
//
// Geometry (defaults): the menu window's 3-pixel frame is the BorderOffset div 2 margin
// of the picture and stays fully transparent; items are the hilight picture's height +
// BorderOffset div 2 high (22 + 3 = 25), the first and the last BorderOffset div 2
// more (28), a lone item BorderOffset more (31), a separator 3; the width is the text
// with its shortcut at size 9 plus 45.
//
// Decisions:
// - Items created at run time are hooked when they are announced fully constructed
//   (TComponent::ComponentConstructed), and items inserted whole into the owner when
//   opInsert arrives; a component still under construction is not asked what it is.
// - A hooked item that is being freed leaves the list by identity alone: after a plain
//   delete its TMenuItem part is already gone, so neither its class nor its events are
//   touched then. One that only leaves the owner (moved to another owner, or taken
//   out of any) is whole and lives on: its events are cleared and its link to the
//   component dropped, so it outlives the component safely.
// - Nothing sets OwnerDraw at run time (the form file carries it): programs and tests
//   that build menus in code set OwnerDraw themselves.
// - Menu-bar items (the toolkit has no window menu bars) keep the sizes they are given
//   and are not drawn; neither is an item on a canvas that belongs to no window.
// - A piece whose picture is missing (arrow, check, radio, highlight) is skipped; a
//   missing Menu_bk gives a fully transparent background. A background larger than
//   the window by 2 x BorderWidth is empty and not drawn.
// - The hand-over gives the window the picture's pixels unchanged (its own device
//   context is the source): straight alpha, nothing blended twice, and no PNG encoded
//   and decoded per item (the same pixels, many times faster).
// - KelSearchDemo hands the picture over through GDI+ (PNG, memory stream, GDI+
//   bitmap, bitmap handle over transparent black) when the visual theme is off or
//   desktop composition is not on, asking both at every item drawn. That road keeps
//   straight alpha too, so the window gets the same pixels either way; the PNG is
//   made only for that road, and when a step of it fails (GDI+ not started) the direct
//   road is taken, so the menu still shows.
// - The background of a new window picture: ZumList and KelSearchDemo blend Menu_bk
//   onto the empty picture (its alpha squared), KelSkinDemo copies it (alpha kept).
// - The right-to-left flags are kept as they are (38 for the caption, 40 for the
//   shortcut); nothing in the programs is right-to-left.
// - Menu fade and animation are switched off at the first run-time creation and never
//   switched back; the selection fade is switched off at start-up and restored at
//   shut-down.
#pragma once

#include "core/uKelSkinIntf.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Menus.h"

#include <memory>
#include <vector>

namespace kelskin {

// ---- Unit state ------------------------------------------------------------------
extern win::HHOOK MenuHookHandle;
extern win::WNDPROC OldMenuWndProc;
// Cleared by every measuring of a skinned item, set by every layered update.
extern bool MenuLayerDrawn;
extern win::BOOL SavedSelectionFade;

win::LRESULT MenuHookProc(int Code, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT MenuWindowProc(win::HWND Wnd, win::UINT Msg, win::WPARAM wParam, win::LPARAM lParam);

// Registers the unit "uKelSkinMenu": saves and switches off the selection fade and
// installs the hook; the finalization restores the fade and removes the hook.
void RegisterKelSkinMenuUnit();

// ---- The per-window picture cache ------------------------------------------------
struct TMenuWndRec {
    win::HWND Handle = nullptr;
    std::unique_ptr<gr32::TBitmap32> hBit;    // the whole window's picture
    std::unique_ptr<gr32::TBitmap32> BgBmp32; // the window's background
};

class TMenuWnds {
public:
    TMenuWnds() = default;
    TMenuWnds(const TMenuWnds&) = delete;
    TMenuWnds& operator=(const TMenuWnds&) = delete;
    ~TMenuWnds() { Clear(); }

    // Takes Handle and the picture hBit, and a copy of BgBmp32.
    void Add(win::HWND Handle, std::unique_ptr<gr32::TBitmap32> hBit, const gr32::TBitmap32& BgBmp32);
    // The picture of the window, nil when none; frees the records of windows that are
    // no longer visible on the way (from the last record to the first).
    gr32::TBitmap32* GetHBITMAP(win::HWND Handle);
    // The background of the window (the earliest record's), nil when none.
    gr32::TBitmap32* GetBgPng(win::HWND Handle);
    void Clear();
    int Count() const { return static_cast<int>(FList.size()); }

private:
    std::vector<std::unique_ptr<TMenuWndRec>> FList;
};

// ---- The component ---------------------------------------------------------------
class TKelSkinMenu : public vcl::TComponent {
public:
    explicit TKelSkinMenu(vcl::TComponent* AOwner);
    ~TKelSkinMenu() override;

    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void ComponentConstructed(vcl::TComponent* AComponent) override;

    TKelAboutInfo About() const { return FAboutInfo; }
    void SetAbout(TKelAboutInfo Value) { FAboutInfo = Value; }
    vcl::TFont* Font() const { return FFont.get(); }
    void SetFont(vcl::TFont* Value) { FFont->Assign(Value); }
    vcl::TFont* HotFont() const { return FHotFont.get(); }
    void SetHotFont(vcl::TFont* Value) { FHotFont->Assign(Value); }
    vcl::TColor LineColor() const { return FLineColor; }
    void SetLineColor(vcl::TColor Value) { FLineColor = Value; }
    const TKelResID& Menu_bk() const { return Fmenu_bk; }
    void SetMenu_bk(const TKelResID& Value) { Fmenu_bk = Value; }
    const TKelResID& Menu_hilight() const { return Fmenu_hilight; }
    void SetMenu_hilight(const TKelResID& Value) { Fmenu_hilight = Value; }
    const TKelResID& Menu_Check() const { return FMenu_Check; }
    void SetMenu_Check(const TKelResID& Value) { FMenu_Check = Value; }
    const TKelResID& Menu_Radio() const { return FMenu_Radio; }
    void SetMenu_Radio(const TKelResID& Value) { FMenu_Radio = Value; }
    const TKelResID& Menu_SubArrow() const { return FMenu_SubArrow; }
    void SetMenu_SubArrow(const TKelResID& Value) { FMenu_SubArrow = Value; }
    int BorderOffset() const { return FBorderOffset; }
    void SetBorderOffset(int Value) { FBorderOffset = Value; }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value) { FBorderWidth = Value; }
    int GlyphBarWidth() const { return FGlyphBarWidth; }
    void SetGlyphBarWidth(int Value) { FGlyphBarWidth = Value; }

    // Hooks an item the caption main menu copied.
    void DrawMenuItem(vcl::TMenuItem* Item) { HookMenuItem(Item); }
    // Draws one item into a menu window's picture; R is the item's rectangle there.
    void DrawItemContent(vcl::TMenuItem* Item, gr32::TBitmap32& Dst, vcl::TOwnerDrawState State, rtl::TRect R);

    // The items whose handlers this component set, and the window pictures.
    const std::vector<vcl::TMenuItem*>& MenuItemList() const { return FMenuItemList; }
    TMenuWnds& MenuWnds() { return *FMenuWnds; }
    win::HWND MenuWindowHandle() const { return FMenuWindowHandle; }

protected:
    void HookMenuItem(vcl::TMenuItem* Item);
    void UnhookMenuItem(vcl::TMenuItem* Item);
    void UnhookMenuItems();
    void HookOwnerMenuItems();
    void SetOwnerMenusOwnerDraw();

    void MeasureItem(vcl::TObject* Sender, vcl::TCanvas* ACanvas, int& Width, int& Height);
    void DoMeasureItem(vcl::TMenuItem* Item, vcl::TCanvas* ACanvas, int& Width, int& Height);
    void AdvancedDrawItem(vcl::TObject* Sender, vcl::TCanvas* ACanvas, rtl::TRect ARect,
                          vcl::TOwnerDrawState State);
    // The menu window of the canvas (nil for none or for a menu-bar item), made layered.
    bool PrepareMenuWindow(vcl::TMenuItem* Item, vcl::TCanvas* ACanvas, rtl::TRect& WinRect, win::HWND& Wnd);
    void DrawItemBackground(const gr32::TBitmap32* Background, const rtl::TRect& R, gr32::TBitmap32& Picture);

    static bool IsRightToLeft(vcl::TMenuItem* Item);
    static bool IsMainMenuBarItem(vcl::TMenuItem* Item);

private:
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }
    void DrawCheckMark(vcl::TMenuItem* Item, gr32::TBitmap32& Dst, const rtl::TRect& G, bool SelectedEnabled);

    std::vector<vcl::TMenuItem*> FMenuItemList;
    vcl::TComponent* FOwner;
    std::unique_ptr<TMenuWnds> FMenuWnds;
    TKelResID Fmenu_bk = u"KelSkinMenu_bk";
    TKelResID Fmenu_hilight = u"KelSkinMenu_hilight";
    win::HWND FMenuWindowHandle = nullptr;
    TKelAboutInfo FAboutInfo = aiKelSkinComponent;
    int FBorderOffset = 6;
    std::unique_ptr<vcl::TFont> FFont;
    int FGlyphBarWidth = 31;
    vcl::TColor FLineColor = 13551034; // $CEC5BA
    TKelResID FMenu_Check = u"KelSkinMenu_icon_check";
    TKelResID FMenu_Radio = u"KelSkinMenu_icon_radio";
    TKelResID FMenu_SubArrow = u"KelSkinMenu_sub_arrow";
    int FBorderWidth = 0;
    std::unique_ptr<vcl::TFont> FHotFont;
};

} // namespace kelskin
