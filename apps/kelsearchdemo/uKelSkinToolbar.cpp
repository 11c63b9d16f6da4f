/*
 * Implements a skinned toolbar whose buttons are collection items. An item keeps its own state
 * (text, image indices, down state, group, drop-down menu, optional action link) and reports each
 * change through the collection's Update and Notify, which repaint the toolbar. The toolbar lays
 * the visible items out in a row, or in a column with MultiLine, paints them from a stretched
 * button strip and adds scroll arrows when they overflow. Mouse handling shares FHotIndex,
 * FHotArea (0 item or nothing, 1 back arrow, 2 forward arrow, 3 drop-down part), FItemIndex and
 * FMouseDown. FAlive lets callers learn that the toolbar was freed during a callback.
 */
#include "apps/kelsearchdemo/uKelSkinToolbar.h"

#include "core/uKelComm.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;
using vcl::TMessage;

namespace {

// The disabled item's text, the designer's mark of an item without image.
constexpr vcl::TColor kDisabledText = 0xD1D1D1;
constexpr gr32::TColor32 kDesignItemFrame = 0xFF4BABF3;
// The scroll timer's interval; each tick is one scroll step.
constexpr uint32_t kScrollInterval = 10;

// Each strip is configured between Lock and UnLock and activated only afterwards. The four frame
// indices pick which of the Count pictures serve as normal, hot, pressed and disabled; the forward
// and down arrows are given theirs in reverse order.
std::unique_ptr<TPngPictures> Strip(const char16_t* Name, int Count, int Normal, int Hot, int Pressed, int Disable,
                                    bool Stacked)
{
    auto strip = std::make_unique<TPngPictures>();
    strip->Lock();
    strip->SetImage(Name);
    strip->SetCount(Count);
    strip->SetNormal(Normal);
    strip->SetHot(Hot);
    strip->SetPressed(Pressed);
    strip->SetDisable(Disable);
    strip->SetMultiLineMode(Stacked);
    strip->UnLock();
    strip->SetActive(true);
    return strip;
}

// Insets a rect by dx on left and right and by dy on top and bottom: {0, 0, 10, 52} with 1, 4
// gives {1, 4, 9, 48}.
rtl::TRect Shrunk(rtl::TRect R, int dx, int dy) { return {R.Left + dx, R.Top + dy, R.Right - dx, R.Bottom - dy}; }

} // namespace

// ---- TToolbarItemActionLink ---------------------------------------------------------------

TToolbarItemActionLink::TToolbarItemActionLink(TKelSkinToolbarItem* AClient) : vcl::TActionLink(AClient)
{
    // The link knows the item as well as the action, so it can compare the two.
    AssignClient(AClient);
}

void TToolbarItemActionLink::AssignClient(TKelSkinToolbarItem* AClient) { FClientItem = AClient; }

// Null when no action is set or the action is not a TCustomAction, which makes the caption,
// enabled and visible link tests false.
vcl::TCustomAction* TToolbarItemActionLink::CustomAction() const { return dynamic_cast<vcl::TCustomAction*>(FAction); }

bool TToolbarItemActionLink::IsCaptionLinked() const
{
    const vcl::TCustomAction* a = CustomAction();
    // Linked only while the item's text still equals the action's caption, so text changed by hand
    // stops following the action.
    return a && FClientItem->Text()->Text() == a->Caption();
}

bool TToolbarItemActionLink::IsEnabledLinked() const
{
    const vcl::TCustomAction* a = CustomAction();
    return a && FClientItem->Enabled() == a->Enabled();
}

bool TToolbarItemActionLink::IsVisibleLinked() const
{
    const vcl::TCustomAction* a = CustomAction();
    return a && FClientItem->Visible() == a->Visible();
}

bool TToolbarItemActionLink::IsOnExecuteLinked() const
{
    if (!FAction) return false;
    // Both without handler are equal; otherwise the item's handler must be the one the
    // action handed over.
    if (!FClientItem->FOnClick) return !FAction->OnExecute;
    // True only when SetOnClickFromAction set the current handler; SetOnClick clears it.
    return FClientItem->FOnClickFromAction;
}

void TToolbarItemActionLink::SetCaption(const rtl::String& Value)
{
    // Each of these setters passes the action's new value on only while that property is still
    // linked.
    if (IsCaptionLinked()) FClientItem->Text()->SetText(Value);
}

void TToolbarItemActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked()) FClientItem->SetEnabled(Value);
}

void TToolbarItemActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked()) FClientItem->SetVisible(Value);
}

void TToolbarItemActionLink::SetOnExecute(const vcl::TNotifyEvent& Value)
{
    if (IsOnExecuteLinked()) FClientItem->SetOnClickFromAction(Value);
}

// ---- TKelSkinToolbarItem ------------------------------------------------------------------

TKelSkinToolbarItem::TKelSkinToolbarItem(vcl::TCollection* Collection)
    : vcl::TCollectionItem(Collection), FText(std::make_unique<TKelTextObj>())
{
    // A new item reads "Text", and every text change reaches the collection through Change.
    FText->SetText(u"Text");
    FText->OnChanged = [this](vcl::TObject* Sender) { TextChanged(Sender); };
}

TKelSkinToolbarItem::~TKelSkinToolbarItem()
{
    // The menu is dropped through SetDropdownMenu, so the toolbar's free notification for it goes
    // unless another item still uses the menu.
    SetDropdownMenu(nullptr);
    FActionLink.reset();
}

TKelSkinCustomToolbar* TKelSkinToolbarItem::Toolbar() const
{
    // Null for an item whose collection is not a toolbar's; every caller checks for that.
    auto* items = dynamic_cast<TKelSkinToolbarItems*>(Collection());
    return items ? items->Toolbar() : nullptr;
}

// Copies from another toolbar item, and hands any other source to the base class. The action comes
// first, so the explicit values set after it win over what the action supplied. The click handler
// and the drop-down menu are not copied.
void TKelSkinToolbarItem::Assign(vcl::TPersistent* Source)
{
    auto* other = dynamic_cast<TKelSkinToolbarItem*>(Source);
    if (!other) {
        vcl::TCollectionItem::Assign(Source);
        return;
    }
    SetAction(other->Action());
    SetAllowAllUp(other->FAllowAllUp);
    SetTag(other->FTag);
    SetDown(other->FDown);
    SetImageIndex(other->FImageIndex);
    SetImageHotIndex(other->FImageHotIndex);
    SetImageDownIndex(other->FImageDownIndex);
    SetImageDisableIndex(other->FImageDisableIndex);
    SetKind(other->FKind);
    SetVisible(other->FVisible);
    SetEnabled(other->FEnabled);
    FText->Assign(other->FText.get());
    SetTextLayout(other->FTextLayout);
    SetLineColor(other->FLineColor);
    SetGroupIndex(other->FGroupIndex);
}

rtl::String TKelSkinToolbarItem::GetDisplayName() const
{
    // Empty text falls back to the base class's name.
    if (!FText->Text().empty()) return FText->Text();
    return vcl::TCollectionItem::GetDisplayName();
}

// Changed(true) reports the change for the whole collection, which the toolbar answers with a
// repaint.
void TKelSkinToolbarItem::Change() { Changed(true); }

void TKelSkinToolbarItem::TextChanged(vcl::TObject*) { Change(); }

vcl::TBasicAction* TKelSkinToolbarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

std::unique_ptr<TToolbarItemActionLink> TKelSkinToolbarItem::CreateActionLink()
{
    return std::make_unique<TToolbarItemActionLink>(this);
}

void TKelSkinToolbarItem::SetAction(vcl::TBasicAction* Value)
{
    if (Value) {
        // The link is made once and reused when the action is swapped.
        if (!FActionLink) FActionLink = CreateActionLink();
        FActionLink->SetAction(Value);
        FActionLink->OnChange = [this](vcl::TObject* Sender) { DoActionChange(Sender); };
        // While the action is still loading, only the properties at their defaults are filled in
        // (see ActionChange).
        ActionChange(Value, Value->ComponentState().Contains(vcl::csLoading));
        // The toolbar then hears when the action is freed, and its Notification clears the action
        // from this item.
        if (TKelSkinCustomToolbar* tb = Toolbar()) Value->FreeNotification(tb);
    } else {
        // Removing the action drops the link; the item keeps the text, state and handler it had.
        FActionLink.reset();
    }
    Changed(false);
}

void TKelSkinToolbarItem::DoActionChange(vcl::TObject* Sender)
{
    // Changes from anything but the item's current action are ignored.
    if (Sender && Sender == Action()) ActionChange(Sender, false);
}

void TKelSkinToolbarItem::ActionChange(vcl::TObject* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<vcl::TCustomAction*>(Sender);
    if (!action) return;
    // With CheckDefaults a property is taken only while it still has its default: empty text,
    // enabled, visible, no handler. An item loaded as disabled therefore stays disabled.
    if (!CheckDefaults || FText->Text().empty()) FText->SetText(action->Caption());
    if (!CheckDefaults || FEnabled) SetEnabled(action->Enabled());
    if (!CheckDefaults || FVisible) SetVisible(action->Visible());
    // A handler taken from the action is marked, so IsOnExecuteLinked keeps following the action's
    // later OnExecute.
    if (!CheckDefaults || !FOnClick) SetOnClickFromAction(action->OnExecute);
    Changed(false);
}

void TKelSkinToolbarItem::InitiateAction()
{
    // Lets the action run its update, whose results reach the item through the link's setters.
    if (FActionLink) FActionLink->Update();
}

void TKelSkinToolbarItem::SetOnClick(vcl::TNotifyEvent Value)
{
    FOnClick = std::move(Value);
    // A handler set directly unlinks OnExecute from the action.
    FOnClickFromAction = false;
}

void TKelSkinToolbarItem::SetOnClickFromAction(const vcl::TNotifyEvent& Value)
{
    FOnClick = Value;
    FOnClickFromAction = bool(Value);
}

void TKelSkinToolbarItem::SetDown(bool Value)
{
    // Only a real change does anything, so setting an item that is already down sends no
    // OnItemDown.
    if (FDown == Value) return;
    FDown = Value;
    Change();
    if (!Value) return;
    // Going down makes this item the toolbar's current item and fires OnItemDown; going up fires
    // nothing.
    if (TKelSkinCustomToolbar* tb = Toolbar()) {
        tb->FItemIndex = Index();
        if (tb->OnItemDown) tb->OnItemDown(this, Index());
    }
}

void TKelSkinToolbarItem::SetDropdownMenu(vcl::TPopupMenu* Value)
{
    if (FDropdownMenu == Value) return;
    TKelSkinCustomToolbar* tb = Toolbar();
    vcl::TPopupMenu* old = FDropdownMenu;
    FDropdownMenu = Value;
    if (tb) {
        // Another item may still hold the old menu: its notification must stay.
        if (old && !tb->MenuHeldByOthers(old, this)) old->RemoveFreeNotification(tb);
        // Freeing the new menu will then reach the toolbar's Notification.
        if (Value) Value->FreeNotification(tb);
    }
    Changed(false);
}

void TKelSkinToolbarItem::SetEnabled(bool Value)
{
    // These setters repaint only on a real change.
    if (StoreIfChanged(FEnabled, Value)) Change();
}

void TKelSkinToolbarItem::SetVisible(bool Value)
{
    if (StoreIfChanged(FVisible, Value)) Change();
}

void TKelSkinToolbarItem::SetImageIndex(int Value)
{
    if (StoreIfChanged(FImageIndex, Value)) Change();
}

void TKelSkinToolbarItem::SetImageHotIndex(int Value)
{
    if (StoreIfChanged(FImageHotIndex, Value)) Change();
}

void TKelSkinToolbarItem::SetImageDownIndex(int Value)
{
    if (StoreIfChanged(FImageDownIndex, Value)) Change();
}

void TKelSkinToolbarItem::SetImageDisableIndex(int Value)
{
    if (StoreIfChanged(FImageDisableIndex, Value)) Change();
}

void TKelSkinToolbarItem::SetKind(TToolbarItemKind Value)
{
    if (StoreIfChanged(FKind, Value)) Change();
}

void TKelSkinToolbarItem::SetLineColor(vcl::TColor Value)
{
    if (StoreIfChanged(FLineColor, Value)) Change();
}

void TKelSkinToolbarItem::SetTextLayout(TToolbarItemLayout Value)
{
    if (StoreIfChanged(FTextLayout, Value)) Change();
}

void TKelSkinToolbarItem::SetText(TKelTextObj* Value)
{
    // Copies the contents of the text object; null is ignored and the item keeps its own object.
    if (Value) FText->Assign(Value);
}

// Marks the item as current, then runs its handler or, when it has none, opens its drop-down menu.
// Last it reports OnItemClick with the index taken before any of these ran.
void TKelSkinToolbarItem::Click()
{
    TKelSkinCustomToolbar* tb = Toolbar();
    const int index = Index();
    if (tb) tb->FItemIndex = index;
    if (FOnClick) {
        FOnClick(this);
    } else if (FDropdownMenu && tb) {
        // The menu's loop may free the toolbar (and this item) through a command.
        const std::weak_ptr<bool> alive = tb->FAlive;
        tb->PopupItemMenu(this);
        // The toolbar was freed, so nothing after the menu may touch it or this item.
        if (alive.expired()) return;
    }
    if (tb) tb->DoItemClick(index);
}

// ---- TKelSkinToolbarItems -----------------------------------------------------------------

TKelSkinToolbarItems::TKelSkinToolbarItems(TKelSkinCustomToolbar* Toolbar)
    : vcl::TOwnedCollection(Toolbar, vcl::ItemClassOf<TKelSkinToolbarItem>()), FToolbar(Toolbar)
{
}

TKelSkinToolbarItem* TKelSkinToolbarItems::Items(int Index) const
{
    // The cast holds because the collection is created with TKelSkinToolbarItem as its item class.
    return static_cast<TKelSkinToolbarItem*>(vcl::TOwnedCollection::Items(Index));
}

void TKelSkinToolbarItems::Update(vcl::TCollectionItem* Item)
{
    vcl::TOwnedCollection::Update(Item);
    // Nothing is repainted inside BeginUpdate/EndUpdate or while the toolbar is being destroyed;
    // the closing EndUpdate brings a single repaint.
    if (UpdateCount() > 0 || FToolbar->FDestroying) return;
    FToolbar->Invalidate();
    // ItemsChanged flags the stretched frames for a rebuild when the item widths depend on the
    // item count.
    FToolbar->ItemsChanged();
}

void TKelSkinToolbarItems::Notify(vcl::TCollectionItem* Item, vcl::TCollectionNotification Action)
{
    vcl::TOwnedCollection::Notify(Item, Action);
    if (FToolbar->FDestroying) return;
    // A new item only flags the rebuild; a deleted one also repaints.
    if (Action == vcl::cnAdded) {
        FToolbar->ItemsChanged();
    } else if (Action == vcl::cnDeleting) {
        FToolbar->Invalidate();
        FToolbar->ItemsChanged();
    }
}

// ---- TKelSkinCustomToolbar ----------------------------------------------------------------

TKelSkinCustomToolbar::TKelSkinCustomToolbar(vcl::TComponent* AOwner) : TKelSkinCustomPanel(AOwner)
{
    // As an action client the toolbar gets InitiateAction calls, which it passes on to every item.
    ControlStyle.Include(vcl::csActionClient);
    FButtonImage = Strip(u"KelSkinFlatBtn", 3, 0, 1, 2, 0, false);
    // A change of the button strip makes the stretched frames stale.
    FButtonImage->SetPicturesChanged([this](vcl::TObject*) {
        FRebuildPictures = true;
        Invalidate();
    });
    FBackArrow = Strip(u"KelSkinBrower_back", 4, 0, 1, 2, 3, false);
    FForwardArrow = Strip(u"KelSkinBrower_front", 4, 3, 2, 1, 0, false);
    FUpArrow = Strip(u"KelSkinBrower_up", 4, 0, 1, 2, 3, true);
    FDownArrow = Strip(u"KelSkinBrower_down", 4, 3, 2, 1, 0, true);
    FDropdownPictures = Strip(u"KelSkinDropdownMenu", 4, 0, 1, 2, 0, false);
    // Holds the last painted body, which is replayed while FStopDrawBody is set.
    FCachedPicture = std::make_unique<gr32::TBitmap32>();
    FDropdownMenuOffset = std::make_unique<TKelBtnItemOffset>(this);
    // The drop-down menu opens 4 pixels left of the item's left edge and 4 pixels above its
    // bottom.
    FDropdownMenuOffset->SetX(-4);
    FDropdownMenuOffset->SetY(-4);
    FItems = std::make_unique<TKelSkinToolbarItems>(this);
    FImageChangeLink = std::make_unique<vcl::TChangeLink>();
    FImageChangeLink->OnChange = [this](vcl::TObject* Sender) { ImageListChange(Sender); };
    // Runs only while an arrow is held: WMLButtonDown starts it and WMLButtonUp stops it.
    FScrollTimer = std::make_unique<TSimpleTimer>(kScrollInterval, [this](vcl::TObject* Sender) { ScrollTimerTick(Sender); });
    FFontDown = std::make_unique<vcl::TFont>();
    FFontHot = std::make_unique<vcl::TFont>();
    // By default the toolbar is 52 high, docked to the top, with no border.
    SetHeight(52);
    SetDelayRefresh(true);
    SetAlign(vcl::alTop);
    SetBorderSides({});
}

TKelSkinCustomToolbar::~TKelSkinCustomToolbar()
{
    // From here on, Update and Notify no longer repaint or flag anything while the items are torn
    // down.
    FDestroying = true;
    *FAlive = false;
    FScrollTimer.reset();
    // The items drop their menus' and actions' notifications while the toolbar is whole.
    FItems.reset();
    // Unhooks the change link and the free notification from an image list that is still assigned.
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink.get());
        FImages->RemoveFreeNotification(this);
    }
}

void TKelSkinCustomToolbar::SetImages(vcl::TCustomImageList* Value)
{
    if (FImages == Value) return;
    // The toolbar unhooks from the old list before hooking to the new one, so only the current
    // list's changes and frees reach it.
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink.get());
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (Value) {
        Value->RegisterChanges(FImageChangeLink.get());
        Value->FreeNotification(this);
    }
    Invalidate();
}

void TKelSkinCustomToolbar::SetButtonImage(TPngPictures* Value)
{
    // Copies into the toolbar's own strip; null is ignored.
    if (Value) CopyStrip(*FButtonImage, *Value);
}

void TKelSkinCustomToolbar::SetButtonWidth(int Value)
{
    // 0 means automatic width: the toolbar's width shared among the visible items (see
    // ButtonWidths). Any width change makes the stretched frames stale.
    if (FButtonWidth == Value) return;
    FButtonWidth = Value;
    FRebuildPictures = true;
    Invalidate();
}

void TKelSkinCustomToolbar::SetButtonHeight(int Value)
{
    if (StoreIfChanged(FButtonHeight, Value)) Invalidate();
}

void TKelSkinCustomToolbar::SetSpaceSize(int Value)
{
    if (StoreIfChanged(FSpaceSize, Value)) Invalidate();
}

void TKelSkinCustomToolbar::SetMarginSize(int Value)
{
    if (StoreIfChanged(FMarginSize, Value)) Invalidate();
}

void TKelSkinCustomToolbar::SetMarginTextSize(int Value)
{
    if (StoreIfChanged(FMarginTextSize, Value)) Invalidate();
}

void TKelSkinCustomToolbar::SetMultiLine(bool Value)
{
    if (FMultiLine == Value) return;
    FMultiLine = Value;
    // The arrows sit in different places in row and column layout, so their rects are recomputed.
    UpdateArrowRects();
    Invalidate();
}

void TKelSkinCustomToolbar::ImageListChange(vcl::TObject* Sender)
{
    // Only a change in the toolbar's own image list refreshes it.
    if (Sender == FImages) Update();
}

void TKelSkinCustomToolbar::ScrollTimerTick(vcl::TObject*)
{
    // Each tick scrolls one step while an arrow is hot: area 1 (back) raises the offset toward 0
    // and area 2 (forward) lowers it.
    if (FHotArea == 1) IncScrollOffset();
    else if (FHotArea == 2) DecScrollOffset();
}

void TKelSkinCustomToolbar::IncScrollOffset()
{
    // PaintArrows sets FScrollBlocked when the hovered arrow has nowhere left to go, so the offset
    // stops at the ends. Otherwise it moves by FScrollSize along the layout direction.
    if (FScrollBlocked) return;
    (FMultiLine ? FScrollY : FScrollX) += FScrollSize;
    Invalidate();
}

void TKelSkinCustomToolbar::DecScrollOffset()
{
    if (FScrollBlocked) return;
    (FMultiLine ? FScrollY : FScrollX) -= FScrollSize;
    Invalidate();
}

void TKelSkinCustomToolbar::DoDrawItem(gr32::TBitmap32& Buffer, TKelSkinToolbarItem* Item)
{
    if (OnDrawItem) OnDrawItem(this, Buffer, Item);
}

void TKelSkinCustomToolbar::DoItemClick(int ItemIndex)
{
    if (OnItemClick) OnItemClick(this, ItemIndex);
}

void TKelSkinCustomToolbar::ItemsChanged()
{
    // With a fixed width the frames do not depend on the item count.
    if (FButtonWidth == 0) FRebuildPictures = true;
}

void TKelSkinCustomToolbar::InitiateAction()
{
    TKelSkinCustomPanel::InitiateAction();
    // Every item, hidden ones included, lets its action update.
    for (int i = 0; i < FItems->Count(); ++i) FItems->Items(i)->InitiateAction();
}

bool TKelSkinCustomToolbar::MenuHeldByOthers(vcl::TPopupMenu* Menu, const TKelSkinToolbarItem* Except) const
{
    // With no collection, as during destruction, no item holds the menu.
    if (!FItems) return false;
    for (int i = 0; i < FItems->Count(); ++i) {
        const TKelSkinToolbarItem* item = FItems->Items(i);
        if (item != Except && item->DropdownMenu() == Menu) return true;
    }
    return false;
}

void TKelSkinCustomToolbar::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    TKelSkinCustomPanel::Notification(AComponent, Operation);
    // Only removals matter, and nothing is done once the destructor has released the items.
    if (Operation != vcl::opRemove || !FItems) return;
    // The list is past its own destructor (which let go of the change link): only the
    // reference goes.
    if (AComponent == FImages) {
        FImages = nullptr;
        Invalidate();
    }
    for (int i = 0; i < FItems->Count(); ++i) {
        TKelSkinToolbarItem* item = FItems->Items(i);
        // Every item using the freed menu or action lets go of it.
        if (item->DropdownMenu() == AComponent) item->SetDropdownMenu(nullptr);
        if (item->Action() && item->Action() == AComponent) item->SetAction(nullptr);
    }
}

void TKelSkinCustomToolbar::PopupItemMenu(TKelSkinToolbarItem* Item)
{
    // Example: item rect {10, 0, 90, 30} and offsets -4 give the client point (6, 26), which is
    // converted to screen coordinates for Popup.
    const rtl::TRect& r = Item->ItemRect();
    const rtl::TPoint p = ClientToScreen(
        rtl::TPoint{r.Left + FDropdownMenuOffset->X(), r.Top + (r.Bottom - r.Top) + FDropdownMenuOffset->Y()});
    Item->DropdownMenu()->Popup(p.X, p.Y);
}

// ---- Painting --------------------------------------------------------------------------------

void TKelSkinCustomToolbar::PaintControl(gr32::TBitmap32& Buffer)
{
    TKelSkinCustomPanel::PaintControl(Buffer);
    // With FStopDrawBody, outside the designer, the body is replayed from the cached picture
    // instead of painting the items again.
    if (FStopDrawBody && !Designing()) {
        Buffer.Draw(0, 0, *FCachedPicture);
        return;
    }
    Buffer.BeginUpdate();
    // Ends the buffer update on every path out, including an exception from the items or
    // OnCustomDraw.
    struct TEndUpdate {
        gr32::TBitmap32& B;
        ~TEndUpdate() { B.EndUpdate(); }
    } endUpdate{Buffer};
    PaintItems(Buffer);
    if (OnCustomDraw) OnCustomDraw(this, &Buffer);
    // The finished picture is kept for the replay above.
    FCachedPicture->Assign(Buffer);
}

void TKelSkinCustomToolbar::ButtonWidths(int& Width_, int& Remainder)
{
    // Returns the width each item gets and the pixels left over for the last one. Example: Width
    // 500 with 3 visible items gives 166 and 2, so the last item is 168 wide. With no visible item
    // the width is divided by 1.
    Width_ = FButtonWidth;
    Remainder = 0;
    if (FButtonWidth != 0) return;
    int visible = 0;
    for (int i = 0; i < FItems->Count(); ++i) visible += FItems->Items(i)->Visible() ? 1 : 0;
    visible = std::max(visible, 1);
    Width_ = Width() / visible;
    Remainder = Width() % visible;
}

// The length the visible items need along the layout direction, counted the way PaintItems
// advances: a spacer takes 2 x SpaceSize, a button its width (or ButtonHeight with MultiLine) plus
// SpaceSize. The remainder is added only when the collection's last item is visible.
int TKelSkinCustomToolbar::ItemsExtent()
{
    int bw = 0, remainder = 0;
    ButtonWidths(bw, remainder);
    const int count = FItems->Count();
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const TKelSkinToolbarItem* item = FItems->Items(i);
        if (!item->Visible()) continue;
        if (i == count - 1) bw += remainder;
        if (item->Kind() == tkSpacer) sum += 2 * FSpaceSize;
        else sum += (FMultiLine ? FButtonHeight : bw) + FSpaceSize;
    }
    return sum;
}

void TKelSkinCustomToolbar::PaintItems(gr32::TBitmap32& Buffer)
{
    // Everything fits in this direction: no arrow could bring shifted items back.
    if (ItemsExtent() <= (FMultiLine ? Height() : Width())) (FMultiLine ? FScrollY : FScrollX) = 0;

    // A row starts one SpaceSize in from the left and a column one SpaceSize down from the top;
    // the scroll offset shifts that start.
    int x = FMultiLine ? FScrollX : FSpaceSize + FScrollX;
    int y = FMultiLine ? FSpaceSize + FScrollY : FScrollY;
    int sum = 0;
    int bw = 0, remainder = 0;
    ButtonWidths(bw, remainder);
    const int count = FItems->Count();
    for (int i = 0; i < count; ++i) {
        TKelSkinToolbarItem* item = FItems->Items(i);
        if (!item->Visible()) continue;
        // The last item takes the leftover pixels of the automatic width.
        if (i == count - 1) bw += remainder;
        Buffer.Font()->Assign(Font());
        FTextColor = Font()->Color();
        // Items are centred across the layout direction: on x for a column, on y for a row.
        if (FMultiLine) x = (Width() - bw) / 2;
        else y = (Height() - FButtonHeight) / 2;
        if (item->Kind() == tkSpacer) {
            // A spacer's rect is its SpaceSize slot inset, and its 2-pixel line runs through the
            // middle of that rect; the spacer advances by twice SpaceSize.
            rtl::TRect r = FMultiLine ? Shrunk(rtl::TRect{x, y, x + bw, y + FSpaceSize}, 4, 1)
                                      : Shrunk(rtl::TRect{x, y, x + FSpaceSize, y + FButtonHeight}, 1, 4);
            item->FItemRect = r;
            const gr32::TColor32 c = gr32::Color32(item->LineColor());
            if (FMultiLine) {
                Buffer.HorzLineTS(r.Left, r.Top + (r.Bottom - r.Top - 2) / 2, r.Right, c, true);
                sum += 2 * FSpaceSize;
                y += 2 * FSpaceSize;
            } else {
                Buffer.VertLineTS(r.Left + (r.Right - r.Left - 2) / 2, r.Top, r.Bottom, c, true);
                sum += 2 * FSpaceSize;
                x += 2 * FSpaceSize;
            }
        } else {
            const rtl::TRect r{x, y, x + bw, y + FButtonHeight};
            item->FItemRect = r;
            if (item->DropdownMenu()) item->FDropdownRect = rtl::TRect{r.Right - FDropdownWidth, r.Top, r.Right, r.Bottom};
            // The three stretched frames are shared by all items of one width. They are rebuilt
            // when flagged and, when the width has a remainder, at the first and the last item,
            // because the last is wider and the first after it needs the normal width again.
            // Example: widths 166, 166, 168 rebuild at items 0 and 2.
            if (FButtonImage->Active() && (FRebuildPictures || (remainder != 0 && (i == 0 || i == count - 1)))) {
                const int w = r.Right - r.Left, h = r.Bottom - r.Top;
                FDownPicture = StretchImage(FButtonImage->GetPressedImage().get(), w, h);
                FHotPicture = StretchImage(FButtonImage->GetHotImage().get(), w, h);
                FNormalPicture = StretchImage(FButtonImage->GetNormalImage().get(), w, h);
                FRebuildPictures = false;
            }
            PaintItem(Buffer, item, i, r);
            if (FMultiLine) {
                sum += FButtonHeight + FSpaceSize;
                y += FButtonHeight + FSpaceSize;
            } else {
                sum += (r.Right - r.Left) + FSpaceSize;
                x += (r.Right - r.Left) + FSpaceSize;
            }
        }
        // OnDrawItem runs after each visible item, spacers included, and draws over what was
        // painted.
        DoDrawItem(Buffer, item);
    }
    // Sum is the items' total length; the last argument is where the next item would start.
    PaintArrows(Buffer, sum, FMultiLine ? y : x);
}

void TKelSkinCustomToolbar::PaintItem(gr32::TBitmap32& Buffer, TKelSkinToolbarItem* Item, int Index,
                                      const rtl::TRect& R)
{
    // Frame and font by state.
    const TKelSkinImage* frame = nullptr;
    vcl::TFont* font = Font();
    // A down item always keeps its down frame. While an arrow is hot no other item shows a frame,
    // and otherwise the hot item shows the hot frame.
    const bool overArrow = FHotArea == 1 || FHotArea == 2;
    if (Item->Down()) {
        frame = FDownPicture.get();
        font = FFontDown.get();
    } else if (overArrow) {
        frame = nullptr;
    } else if (Index == FHotIndex) {
        frame = FHotPicture.get();
        font = FFontHot.get();
    } else {
        frame = FNormalPicture.get();
    }
    // The text colour comes from the font chosen for the item's state.
    FTextColor = font->Color();
    Buffer.Font()->Assign(font);
    if (frame && FButtonImage->Active()) Buffer.Draw(R.Left, R.Top, *frame);

    // The drop-down part.
    int reserved = 0;
    if (Item->DropdownMenu()) {
        const bool hotPart = FHotArea == 3 && Index == FHotIndex;
        // The drop-down part shows pressed only while it is the hot part and the mouse is held on
        // it.
        const int idx = hotPart && FMouseDown ? FDropdownPictures->Pressed()
                        : hotPart             ? FDropdownPictures->Hot()
                                              : FDropdownPictures->Normal();
        const rtl::TRect& d = Item->FDropdownRect;
        if (const auto part = FDropdownPictures->GetImage(idx)) {
            // The arrow picture is cropped to the part's height less 6 and centred vertically in
            // it.
            const auto arrow = CropImageMiddle(*part, (d.Bottom - d.Top) - 6, part->Width());
            Buffer.Draw(d.Left, d.Top + ((d.Bottom - d.Top) - arrow->Height()) / 2, *arrow);
        }
        reserved = FDropdownWidth;
    }
    // reserved is the width kept free at the right of the text: the drop-down part plus any extra
    // width.
    reserved += GetItemExtraWidth();

    // Image position and text format.
    const rtl::String& text = Item->Text()->Text();
    rtl::TRect tr = R;
    // Without an image list the text is centred in the whole item.
    unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    int ix = 0, iy = 0;
    const int w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (FImages) {
        const int iw = FImages->Width(), ih = FImages->Height();
        // Without visible text the image is centred in the item.
        if (!Item->Text()->Visible()) {
            ix = R.Left + (w - iw) / 2;
            iy = R.Top + (h - ih) / 2;
        } else {
            const rtl::TSize extent = BufferTextExtent(Buffer, text);
            const int tw = extent.cx, th = extent.cy;
            tr.Right -= reserved;
            tr = Shrunk(tr, 1, 1);
            switch (Item->TextLayout()) {
            // ilBottom stacks image and text centred, with the text under the image. Example: h
            // 40, image 16 and text 14 give iy = Top + 5, and the text starts at iy + 16 +
            // MarginTextSize.
            case ilBottom:
                ix = R.Left + (w - iw - reserved) / 2;
                iy = R.Top + (h - ih - th) / 2;
                tr.Top = iy + ih + FMarginTextSize;
                format = DT_CENTER | DT_TOP | DT_SINGLELINE;
                break;
            // ilTop uses the same stack with the text above: the image starts one text height
            // lower, and the text ends MarginTextSize above it.
            case ilTop:
                ix = R.Left + (w - iw - reserved) / 2;
                iy = R.Top + (h - ih - th) / 2 + th;
                tr.Bottom = iy - FMarginTextSize;
                format = DT_CENTER | DT_BOTTOM | DT_SINGLELINE;
                break;
            case ilLeft:
                // ilLeft puts the text left of the image. In a row the pair is centred and the
                // image follows the text; in a column the image is pinned near the right edge and
                // the text is right-aligned against it.
                ix = FMultiLine ? R.Right - iw - FMarginSize - 2 - 16 : R.Left + (w - iw - tw - reserved) / 2 + tw;
                iy = R.Top + (h - ih) / 2;
                tr.Right = ix - FMarginTextSize;
                format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
                break;
            case ilRight:
                // ilRight puts the image first, with the text left-aligned after it.
                ix = FMultiLine ? R.Left + FMarginSize + 2 : R.Left + (w - iw - tw - reserved) / 2;
                iy = R.Top + (h - ih) / 2;
                tr.Left = ix + iw + FMarginTextSize;
                format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
                break;
            }
            // After placement the text box loses 2 pixels on each side.
            tr = Shrunk(tr, 2, 2);
        }
    }

    // A group-0 item shows its press while it is held over it.
    if (Item->GroupIndex() == 0 && Item->Down() && FHotArea == 0 && (Index == FHotIndex || Item->AllowAllUp())) {
        ++ix;
        ++iy;
        rtl::OffsetRect(tr, 1, 1);
    }

    if (FImages && Item->ImageIndex() != -1) {
        if (Item->Enabled()) {
            int index = Item->ImageIndex();
            // A down item prefers its down image, and a hot item its hot image (not while an arrow
            // is hot); an index outside the list draws nothing.
            if (Item->Down() && Item->ImageDownIndex() != -1) index = Item->ImageDownIndex();
            else if (!overArrow && Index == FHotIndex && Item->ImageHotIndex() != -1) index = Item->ImageHotIndex();
            if (index >= 0 && index < FImages->Count()) FImages->Draw(Buffer.Canvas(), ix, iy, index);
        } else if (Item->ImageDisableIndex() != -1) {
            if (Item->ImageDisableIndex() < FImages->Count())
                FImages->Draw(Buffer.Canvas(), ix, iy, Item->ImageDisableIndex());
        } else if (Item->ImageIndex() < FImages->Count()) {
            FImages->Draw(Buffer.Canvas(), ix, iy, Item->ImageIndex(), vcl::dsFocus, vcl::itImage, true);
        }
    } else if (Designing()) {
        // In the designer an item without an image gets a frame so it can be seen.
        Buffer.FrameRectS(R, kDesignItemFrame);
    }

    if (Item->Text()->Visible()) {
        const TKelLightClass* light = Item->Text()->Light();
        // The glow is drawn before the text, so it lies under it, and only at run time.
        if (!Designing() && light->Active()) DrawTextGlow(*Buffer.Canvas(), tr, text, light->Color(), format);
        // A disabled item's text takes the fixed disabled colour, whatever the state font says.
        Buffer.Font()->SetColor(Item->Enabled() ? FTextColor : kDisabledText);
        Buffer.Textout(tr, format, text);
    }
}

void TKelSkinCustomToolbar::PaintArrows(gr32::TBitmap32& Buffer, int Sum, int End)
{
    // Arrows are shown only when the items are longer than the toolbar, and WMMouseMove tests them
    // only then.
    FArrowsShown = false;
    const int extent = FMultiLine ? Height() : Width();
    if (extent >= Sum) return;
    FArrowsShown = true;
    const int scroll = FMultiLine ? FScrollY : FScrollX;
    TPngPictures& back = FMultiLine ? *FUpArrow : *FBackArrow;
    TPngPictures& forward = FMultiLine ? *FDownArrow : *FForwardArrow;
    // An arrow that cannot scroll shows its disabled picture and, when hovered, blocks the timer.
    // A hovered arrow that can scroll unblocks it and shows its hot picture, or its pressed one
    // while held.
    auto frameOf = [&](TPngPictures& strip, bool canScroll, uint8_t area) {
        if (!canScroll) {
            if (FHotArea == area) FScrollBlocked = true;
            return strip.GetDisableImage();
        }
        if (FHotArea != area) return strip.GetNormalImage();
        // Hovered or held, this arrow has room to scroll.
        FScrollBlocked = false;
        return FMouseDown ? strip.GetPressedImage() : strip.GetHotImage();
    };
    // Back can scroll while the offset is below 0, and forward while the next item's start lies
    // past the toolbar's end. Example: width 400, End 520 and offset -60 make both usable.
    if (const auto f = frameOf(back, scroll < 0, 1)) Buffer.Draw(FBackArrowRect.Left, FBackArrowRect.Top, *f);
    if (const auto f = frameOf(forward, extent < End, 2))
        Buffer.Draw(FForwardArrowRect.Left, FForwardArrowRect.Top, *f);
}

// ---- Input ------------------------------------------------------------------------------------

void TKelSkinCustomToolbar::UpdateArrowRects()
{
    // The sizes come from the normal pictures of the row arrows in both layouts; a missing picture
    // counts as 0.
    const auto f = FForwardArrow->GetNormalImage();
    const auto b = FBackArrow->GetNormalImage();
    const int fw = f ? f->Width() : 0, fh = f ? f->Height() : 0;
    const int bw = b ? b->Width() : 0, bh = b ? b->Height() : 0;
    if (!FMultiLine) {
        // In a row both arrows sit 2 pixels from the top at the right edge, with back 1 pixel left
        // of forward.
        FForwardArrowRect = rtl::TRect{Width() - 1 - fw, 2, Width() - 1, 2 + fh};
        FBackArrowRect = rtl::TRect{FForwardArrowRect.Left - 1 - bw, 2, FForwardArrowRect.Left - 1, 2 + bh};
    } else {
        // In a column forward sits at the bottom right, and back 1 pixel above it, left-aligned
        // with it.
        FForwardArrowRect = rtl::TRect{Width() - 1 - fw, Height() - fh - 2, Width() - 1, Height() - 2};
        FBackArrowRect = rtl::TRect{FForwardArrowRect.Left, FForwardArrowRect.Top - 1 - bh,
                                    FForwardArrowRect.Left + bw, FForwardArrowRect.Top - 1};
    }
}

void TKelSkinCustomToolbar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_SIZE:
        // The base handles the resize first, so the arrow rects are computed from the new size.
        // With automatic width the resize also makes the frames stale.
        if (FButtonWidth == 0) FRebuildPictures = true;
        TKelSkinCustomPanel::Dispatch(Message);
        UpdateArrowRects();
        break;
    default: TKelSkinCustomPanel::Dispatch(Message); break;
    }
}

void TKelSkinCustomToolbar::WMMouseMove(TMessage& Message)
{
    // The base sees the message first. Shown arrows take precedence over items: while the mouse is
    // over one, no item is hot.
    TKelSkinCustomPanel::Dispatch(Message);
    const rtl::TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    if (FArrowsShown) {
        for (uint8_t area : {uint8_t(1), uint8_t(2)}) {
            if (!rtl::PtInRect(area == 1 ? FBackArrowRect : FForwardArrowRect, p)) continue;
            FHotIndex = -1;
            if (FHotArea != area) {
                FHotArea = area;
                Invalidate();
            }
            return;
        }
    }
    bool changed = false, found = false;
    uint8_t area = 0;
    for (int i = 0; i < FItems->Count(); ++i) {
        const TKelSkinToolbarItem* item = FItems->Items(i);
        // Only enabled, visible items become hot; a disabled item under the mouse counts as
        // nothing.
        if (!item->Enabled() || !item->Visible() || !rtl::PtInRect(item->ItemRect(), p)) continue;
        found = true;
        if (i != FHotIndex) {
            FHotIndex = i;
            changed = true;
        }
        // On an item with a drop-down menu, area is 3 over the drop-down part and 0 elsewhere.
        if (item->DropdownMenu()) area = rtl::PtInRect(item->DropdownRect(), p) ? 3 : 0;
        break;
    }
    // Anything but a drop-down part under the mouse is an ordinary hot area.
    if (area != FHotArea) {
        FHotArea = area;
        changed = true;
    }
    if (changed) Invalidate();
    else if (!found && FHotIndex >= 0) {
        FHotIndex = -1;
        Invalidate();
    }
}

void TKelSkinCustomToolbar::MouseLeave()
{
    TKelSkinCustomPanel::MouseLeave();
    // Repaints only when something was hot.
    if (FHotIndex >= 0 || FHotArea != 0) {
        FHotIndex = -1;
        FHotArea = 0;
        Invalidate();
    }
}

void TKelSkinCustomToolbar::WMLButtonDown(TMessage& Message)
{
    TKelSkinCustomPanel::Dispatch(Message);
    // A press on an arrow only marks the mouse as held and starts the scroll timer.
    if (FHotArea == 1 || FHotArea == 2) {
        FMouseDown = true;
        FScrollTimer->SetEnabled(true);
        return;
    }
    // Only a press on an item changes which item was pressed last.
    FPressedOnItem = FHotIndex >= 0;
    if (FPressedOnItem) FItemIndex = FHotIndex;
    // On a drop-down part the press is only shown, and the menu opens on release. On an item body
    // the item is pressed at once.
    FMouseDown = FHotArea == 3;
    if (FHotArea == 3) Invalidate();
    else if (FHotIndex >= 0) PressItem();
}

void TKelSkinCustomToolbar::PressItem()
{
    // FItemIndex may be out of range after items are deleted; an index outside the items does
    // nothing.
    if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return;
    TKelSkinToolbarItem* item = FItems->Items(FItemIndex);
    const std::weak_ptr<bool> alive = FAlive;
    if (!item->Down()) {
        item->SetDown(true);
        // OnItemDown may have freed the toolbar.
        if (alive.expired()) return;
        // Releasing the rest of the group is batched, so the collection repaints once. Group 0 is
        // a group too: pressing a group-0 item releases the other group-0 items.
        FItems->BeginUpdate();
        for (int i = 0; i < FItems->Count(); ++i) {
            TKelSkinToolbarItem* other = FItems->Items(i);
            if (other != item && other->GroupIndex() == item->GroupIndex()) other->SetDown(false);
        }
        FItems->EndUpdate();
        Invalidate();
    } else if (item->AllowAllUp()) {
        item->SetDown(false);
        Invalidate();
    }
    // Fires after every press on a valid item, even when nothing changed.
    if (OnItemFocusChanged) OnItemFocusChanged(this);
}

void TKelSkinCustomToolbar::WMLButtonUp(TMessage& Message)
{
    TKelSkinCustomPanel::Dispatch(Message);
    // The state is copied and reset first, so it is clean whatever the click below does.
    const bool wasDown = FMouseDown;
    const bool pressedOnItem = FPressedOnItem;
    FMouseDown = false;
    FPressedOnItem = false;
    FScrollTimer->SetEnabled(false);
    // A release after a press on empty space or an arrow clicks nothing.
    if (pressedOnItem && FItemIndex >= 0 && (!wasDown || FHotArea == 3) && FItemIndex < FItems->Count()) {
        TKelSkinToolbarItem* item = FItems->Items(FItemIndex);
        if (item->DropdownMenu() && FHotArea == 3) {
            // Releasing on the drop-down part opens the menu instead of clicking.
            PopupItemMenu(item);
            return;
        }
        const std::weak_ptr<bool> alive = FAlive;
        // A group-0 item without AllowAllUp pops back up on release, so it acts as a plain push
        // button.
        if (item->GroupIndex() == 0 && !item->AllowAllUp() && item->Down()) item->SetDown(false);
        // The click happens only when the mouse is released over the same item, the item is
        // enabled and its kind is tkButton.
        if (FItemIndex == FHotIndex && item->Enabled() && item->Kind() == tkButton) item->Click();
        // The click may have freed the toolbar, which then must not repaint.
        if (alive.expired()) return;
    }
    Invalidate();
}

} // namespace kelskin
