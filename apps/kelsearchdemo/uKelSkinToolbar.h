// The search program's picture toolbar: a panel that lays out a collection of items in
// one row (or one column with MultiLine), draws each button from a three-state strip
// stretched to the button size, with an optional image-list image and a text with an
// optional glow, draws spacers as lines and keeps radio-style groups of down buttons.
// Items that do not fit bring up two scroll arrows that scroll while held; an item with
// a drop-down menu gets a 16-pixel drop-down part at its right. The layout is made
// again at every full paint, and the item rectangles it writes are what the mouse
// handling hit-tests.
//
// - TKelSkinToolbarItem: one button or spacer, its state, images and text; it knows
//   nothing about drawing and asks the toolbar to repaint on every change.
// - TKelSkinToolbarItems: the toolbar's collection of items.
// - TToolbarItemActionLink: ties an item to an action (caption, enabled, visible and
//   the click handler).
//
// Decisions:
// - ItemIndex is the item last pressed, clicked or set down: a press on empty space,
//   an arrow or a disabled item leaves it as it is, and its release clicks nothing
//   (also when the mouse is released over an item).
// - Only WM_LBUTTONDOWN presses: the second press of a double click arrives as
//   WM_LBUTTONDBLCLK and presses nothing.
// - A hovered or held arrow that still has room to scroll is never blocked.
// - Leaving a drop-down part for an item without a menu, or for empty space, resets the
//   hot area, so the next press on such an item is an ordinary press.
// - A full paint that finds everything fits in a direction puts that direction's
//   scroll offset back to 0: the items never stay shifted off the edge without an
//   arrow to bring them back. While they overflow the offset is not clamped, so the
//   last step may overshoot the end by less than ScrollSize.
// - ButtonWidth 0 shares Width among the visible items without subtracting SpaceSize
//   (100 pixels, three items: 33, 33 and 34), so with a SpaceSize above 0 the row
//   always overflows a little and shows the arrows.
// - Several items may share one drop-down menu: the toolbar drops its free
//   notification of a menu only when no item holds that menu any more, so a freed
//   menu is always cleared from every item.
// - OnDrawItem receives the item being drawn itself.
// - The link tells by a flag of the item whether its OnClick is still the action's
//   OnExecute (handlers cannot be compared): set when the action hands its handler
//   over, cleared when the item is given a handler of its own.
// - MultiLine places its arrows with the sizes of the back and forward strips while it
//   draws the up and down strips.
#pragma once

#include "controls/uKelCustomButton.h"
#include "controls/uKelSkinPanel.h"
#include "core/uSimpleTimer.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

#include <functional>
#include <memory>

namespace kelskin {

class TKelSkinCustomToolbar;
class TKelSkinToolbarItem;

enum TToolbarItemKind { tkButton, tkSpacer };
// The side of the image on which an item's text sits.
enum TToolbarItemLayout { ilBottom, ilTop, ilLeft, ilRight };

using TToolbarClickEvent = std::function<void(vcl::TObject* Sender, int ItemIndex)>;
using TKelToolbarItemDrawEnvent =
    std::function<void(vcl::TObject* Sender, gr32::TBitmap32& Bmp32, TKelSkinToolbarItem* ItemData)>;

class TToolbarItemActionLink : public vcl::TActionLink {
public:
    explicit TToolbarItemActionLink(TKelSkinToolbarItem* AClient);
    void AssignClient(TKelSkinToolbarItem* AClient);

    void SetCaption(const rtl::String& Value) override;
    void SetEnabled(bool Value) override;
    void SetVisible(bool Value) override;
    void SetOnExecute(const vcl::TNotifyEvent& Value) override;

protected:
    bool IsCaptionLinked() const;
    bool IsEnabledLinked() const;
    bool IsVisibleLinked() const;
    bool IsOnExecuteLinked() const;
    vcl::TCustomAction* CustomAction() const;

    TKelSkinToolbarItem* FClientItem = nullptr;
};

class TKelSkinToolbarItem : public vcl::TCollectionItem {
public:
    // Text "Text", enabled, visible, a button with no images, LineColor $848484.
    explicit TKelSkinToolbarItem(vcl::TCollection* Collection);
    ~TKelSkinToolbarItem() override;

    // From another item, through the setters: Action, AllowAllUp, Tag, Down, the four
    // image indexes, Kind, Visible, Enabled, Text, TextLayout, LineColor, GroupIndex.
    // DropdownMenu and OnClick are not copied.
    void Assign(vcl::TPersistent* Source) override;

    vcl::TBasicAction* Action() const;
    void SetAction(vcl::TBasicAction* Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    bool Down() const { return FDown; }
    // Becoming True makes the item the toolbar's ItemIndex and fires OnItemDown; the
    // other items of the group keep their state (only a press releases them).
    void SetDown(bool Value);
    vcl::TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(vcl::TPopupMenu* Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int ImageHotIndex() const { return FImageHotIndex; }
    void SetImageHotIndex(int Value);
    int ImageDownIndex() const { return FImageDownIndex; }
    void SetImageDownIndex(int Value);
    int ImageDisableIndex() const { return FImageDisableIndex; }
    void SetImageDisableIndex(int Value);
    TToolbarItemKind Kind() const { return FKind; }
    void SetKind(TToolbarItemKind Value);
    vcl::TColor LineColor() const { return FLineColor; }
    void SetLineColor(vcl::TColor Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    TKelTextObj* Text() const { return FText.get(); }
    // Copies Light, Text and Visible of Value.
    void SetText(TKelTextObj* Value);
    TToolbarItemLayout TextLayout() const { return FTextLayout; }
    void SetTextLayout(TToolbarItemLayout Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    const vcl::TNotifyEvent& OnClick() const { return FOnClick; }
    // A handler of the item's own: it no longer follows the action's OnExecute.
    void SetOnClick(vcl::TNotifyEvent Value);

    // The owner of the item's collection; nil outside a toolbar.
    TKelSkinCustomToolbar* Toolbar() const;
    // Where the last full paint placed the item and its drop-down part (client
    // coordinates of the toolbar).
    const rtl::TRect& ItemRect() const { return FItemRect; }
    const rtl::TRect& DropdownRect() const { return FDropdownRect; }

    // Makes the item the toolbar's ItemIndex; OnClick, or without one the drop-down
    // menu below the item; then the toolbar's OnItemClick.
    virtual void Click();
    // Lets the linked action update itself.
    virtual void InitiateAction();

protected:
    friend class TToolbarItemActionLink;
    friend class TKelSkinCustomToolbar;

    rtl::String GetDisplayName() const override;
    virtual std::unique_ptr<TToolbarItemActionLink> CreateActionLink();
    virtual void ActionChange(vcl::TObject* Sender, bool CheckDefaults);
    void Change();

private:
    void DoActionChange(vcl::TObject* Sender);
    void TextChanged(vcl::TObject* Sender);
    // OnClick set from the action's OnExecute, still following it.
    void SetOnClickFromAction(const vcl::TNotifyEvent& Value);

    std::unique_ptr<TToolbarItemActionLink> FActionLink;
    TToolbarItemKind FKind = tkButton;
    int FImageIndex = -1;
    vcl::TNotifyEvent FOnClick;
    bool FOnClickFromAction = false;
    bool FEnabled = true;
    bool FVisible = true;
    vcl::TPopupMenu* FDropdownMenu = nullptr;
    std::unique_ptr<TKelTextObj> FText;
    rtl::TRect FItemRect{};
    bool FDown = false;
    int FGroupIndex = 0;
    TToolbarItemLayout FTextLayout = ilBottom;
    rtl::TRect FDropdownRect{};
    int FTag = 0;
    vcl::TColor FLineColor = 0x848484;
    int FImageHotIndex = -1;
    int FImageDownIndex = -1;
    bool FAllowAllUp = false;
    int FImageDisableIndex = -1;
};

class TKelSkinToolbarItems : public vcl::TOwnedCollection {
public:
    explicit TKelSkinToolbarItems(TKelSkinCustomToolbar* Toolbar);

    // Raises the collection's index error for a bad index.
    TKelSkinToolbarItem* Items(int Index) const;
    TKelSkinToolbarItem* Add() { return static_cast<TKelSkinToolbarItem*>(vcl::TOwnedCollection::Add()); }
    TKelSkinCustomToolbar* Toolbar() const { return FToolbar; }

protected:
    void Update(vcl::TCollectionItem* Item) override;
    void Notify(vcl::TCollectionItem* Item, vcl::TCollectionNotification Action) override;

private:
    TKelSkinCustomToolbar* FToolbar;
};

class TKelSkinCustomToolbar : public TKelSkinCustomPanel {
public:
    // Height 52, alTop, DelayRefresh, no border sides; 48 x 48 buttons from
    // "KelSkinFlatBtn", SpaceSize 3, ScrollSize 15, drop-down offset (-4, -4).
    explicit TKelSkinCustomToolbar(vcl::TComponent* AOwner);
    ~TKelSkinCustomToolbar() override;

    TKelSkinToolbarItems* Items() const { return FItems.get(); }
    void SetItems(TKelSkinToolbarItems* Value) { FItems->Assign(Value); }
    vcl::TCustomImageList* Images() const { return FImages; }
    void SetImages(vcl::TCustomImageList* Value);
    TPngPictures* ButtonImage() const { return FButtonImage.get(); }
    void SetButtonImage(TPngPictures* Value);
    int ButtonWidth() const { return FButtonWidth; }
    // 0 shares the width among the visible items.
    void SetButtonWidth(int Value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value);
    int SpaceSize() const { return FSpaceSize; }
    void SetSpaceSize(int Value);
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    TKelBtnItemOffset* DropdownMenuOffset() const { return FDropdownMenuOffset.get(); }
    void SetDropdownMenuOffset(TKelBtnItemOffset* Value) { FDropdownMenuOffset->Assign(Value); }
    int ScrollSize() const { return FScrollSize; }
    void SetScrollSize(int Value) { FScrollSize = Value; }
    int MarginSize() const { return FMarginSize; }
    void SetMarginSize(int Value);
    int MarginTextSize() const { return FMarginTextSize; }
    void SetMarginTextSize(int Value);
    // No repaint: the new fonts show at the next paint.
    vcl::TFont* FontHot() const { return FFontHot.get(); }
    void SetFontHot(vcl::TFont* Value) { FFontHot->Assign(Value); }
    vcl::TFont* FontDown() const { return FFontDown.get(); }
    void SetFontDown(vcl::TFont* Value) { FFontDown->Assign(Value); }
    // The item last pressed, clicked or set down; -1 before any.
    int ItemIndex() const { return FItemIndex; }
    // The enabled, visible item under the mouse; -1 for none.
    int HotIndex() const { return FHotIndex; }
    int ScrollX() const { return FScrollX; }
    int ScrollY() const { return FScrollY; }
    bool ArrowsShown() const { return FArrowsShown; }
    const rtl::TRect& BackArrowRect() const { return FBackArrowRect; }
    const rtl::TRect& ForwardArrowRect() const { return FForwardArrowRect; }

    // After each visible item is painted, spacers included.
    TKelToolbarItemDrawEnvent OnDrawItem;
    // Sender: the toolbar.
    TToolbarClickEvent OnItemClick;
    // Sender: the item that went down.
    TToolbarClickEvent OnItemDown;
    // After every press on an item.
    vcl::TNotifyEvent OnItemFocusChanged;

    void InitiateAction() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void Dispatch(vcl::TMessage& Message) override;

protected:
    friend class TKelSkinToolbarItem;
    friend class TKelSkinToolbarItems;

    virtual void IncScrollOffset();
    virtual void DecScrollOffset();
    // Applies a press to the item ItemIndex: groups, AllowAllUp, OnItemFocusChanged.
    virtual void PressItem();
    virtual void DoDrawItem(gr32::TBitmap32& Buffer, TKelSkinToolbarItem* Item);
    virtual void DoItemClick(int ItemIndex);
    // Width reserved at the right of every button besides the drop-down part.
    virtual int GetItemExtraWidth() { return 0; }
    virtual void ItemsChanged();

    void PaintControl(gr32::TBitmap32& Buffer) override;
    gr32::TBitmap32* GetCachedPicture() override { return FCachedPicture.get(); }
    void MouseLeave() override;

    // Pops the item's menu up below it (the drop-down offset added).
    void PopupItemMenu(TKelSkinToolbarItem* Item);

private:
    void ImageListChange(vcl::TObject* Sender);
    void ScrollTimerTick(vcl::TObject* Sender);
    void PaintItems(gr32::TBitmap32& Buffer);
    void PaintItem(gr32::TBitmap32& Buffer, TKelSkinToolbarItem* Item, int Index, const rtl::TRect& R);
    void PaintArrows(gr32::TBitmap32& Buffer, int Sum, int End);
    // The width of every button, and what the last item adds when ButtonWidth is 0
    // and the visible items share the toolbar's width.
    void ButtonWidths(int& Width_, int& Remainder);
    // The extent of the items along the row or column, as the paint adds it up.
    int ItemsExtent();
    void UpdateArrowRects();
    void WMMouseMove(vcl::TMessage& Message);
    void WMLButtonDown(vcl::TMessage& Message);
    void WMLButtonUp(vcl::TMessage& Message);
    // Whether another item than Except holds Menu.
    bool MenuHeldByOthers(vcl::TPopupMenu* Menu, const TKelSkinToolbarItem* Except) const;

    std::unique_ptr<vcl::TChangeLink> FImageChangeLink;
    std::unique_ptr<TKelSkinToolbarItems> FItems;
    vcl::TCustomImageList* FImages = nullptr;
    std::unique_ptr<TPngPictures> FButtonImage;
    std::unique_ptr<TPngPictures> FBackArrow, FForwardArrow, FUpArrow, FDownArrow, FDropdownPictures;
    int FButtonHeight = 48;
    int FButtonWidth = 48;
    int FSpaceSize = 3;
    int FHotIndex = -1;
    int FItemIndex = -1;
    uint8_t FHotArea = 0;
    std::unique_ptr<TKelSkinImage> FHotPicture, FDownPicture, FNormalPicture;
    int FScrollX = 0;
    int FScrollY = 0;
    bool FMultiLine = false;
    rtl::TRect FBackArrowRect{};
    rtl::TRect FForwardArrowRect{};
    bool FMouseDown = false;
    std::unique_ptr<TSimpleTimer> FScrollTimer;
    bool FScrollBlocked = false;
    bool FArrowsShown = false;
    bool FRebuildPictures = true;
    int FScrollSize = 15;
    std::unique_ptr<TKelBtnItemOffset> FDropdownMenuOffset;
    int FDropdownWidth = 16;
    std::unique_ptr<gr32::TBitmap32> FCachedPicture;
    int FMarginSize = 20;
    std::unique_ptr<vcl::TFont> FFontDown, FFontHot;
    vcl::TColor FTextColor = 0;
    int FMarginTextSize = 2;
    bool FDestroying = false;
    // The left button went down on an item (not on empty space or an arrow).
    bool FPressedOnItem = false;
    // Cleared by the destructor: code that ran a menu's loop checks it first.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TKelSkinToolbar : public TKelSkinCustomToolbar {
public:
    using TKelSkinCustomToolbar::TKelSkinCustomToolbar;
};

} // namespace kelskin
