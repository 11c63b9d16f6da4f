/*
 * Keeps the pictures, text, font and position of each item shown inside an edit, and reports every
 * visible change to that edit. An item's change passes through Changed(true) to the collection's
 * Update, which asks the edit to repaint. A position change reaches the same path through the
 * locator's OnChange. The collection creates and places new items and tells the edit before an
 * item is deleted or extracted.
 */
#include "controls/uKelItemsInEdit.h"

#include "controls/uKelSkinEdit.h"
#include "core/uKelSkinResManager.h"

namespace kelskin {

// ---- TKelEditItem ----------------------------------------------------------------

TKelEditItem::TKelEditItem(vcl::TCollection* Collection)
    : vcl::TCollectionItem(Collection), FOwner(Collection), FPos(std::make_unique<TKelLocateObj>()),
      FFont(std::make_unique<vcl::TFont>())
{
    // A moved item reports like any other change, so the edit repaints.
    FPos->OnChange = [this](vcl::TObject* s) { PosChanged(s); };
}

TKelEditItem::~TKelEditItem() = default;

void TKelEditItem::ItemChanged()
{
    // Changed(true) reaches the collection's Update, which asks the edit to repaint.
    Changed(true);
    if (OnChanged) OnChanged(this);
}

void TKelEditItem::PosChanged(vcl::TObject*) { ItemChanged(); }

void TKelEditItem::SetRes(TKelResID& Field, const TKelResID& Value)
{
    if (Field == Value) return;
    Field = Value;
    ItemChanged();
}

void TKelEditItem::SetImage(const TKelResID& Value) { SetRes(FImage, Value); }
void TKelEditItem::SetImageHot(const TKelResID& Value) { SetRes(FImageHot, Value); }
void TKelEditItem::SetImagePress(const TKelResID& Value) { SetRes(FImagePress, Value); }

void TKelEditItem::SetKind(TItemKind Value)
{
    if (FKind == Value) return;
    FKind = Value;
    ItemChanged();
}

void TKelEditItem::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    ItemChanged();
}

void TKelEditItem::SetText(const rtl::String& Value)
{
    if (FText == Value) return;
    FText = Value;
    // Only a text item shows its text, so other kinds store it without notifying.
    if (FKind == ikText) ItemChanged();
}

void TKelEditItem::Assign(vcl::TPersistent* Source)
{
    if (auto* src = dynamic_cast<TKelEditItem*>(Source)) {
        // The comparing setters notify once per changed property, so one Assign can notify several
        // times; cursor, font, make-space and tag are copied without a notice.
        SetCurosor(src->Curosor());
        SetFont(src->Font());
        SetKind(src->Kind());
        SetImage(src->Image());
        SetImageHot(src->ImageHot());
        SetImagePress(src->ImagePress());
        SetText(src->Text());
        SetPos(src->Pos());
        SetVisible(src->Visible());
        SetMakeSpace(src->MakeSpace());
        SetTag(src->Tag());
        return;
    }
    vcl::TCollectionItem::Assign(Source);
}

void TKelEditItem::Click()
{
    if (OnClick) OnClick(this);
}

void TKelEditItem::GetItemRect(rtl::TRect& R)
{
    auto* items = dynamic_cast<TKelEditItems*>(Collection());
    TKelSkinPngEdit* edit = items ? items->Edit() : nullptr;
    const int width = edit ? edit->Width() : 0;
    // For agRight, X is the distance from the right edge: width 200 and X 30 give Left 170.
    // Without an edit the width is 0, which gives -X.
    R.Left = FPos->Align() == agLeft ? FPos->X() : width - FPos->X();
    R.Top = FPos->Y();
    if (FKind == ikText) {
        // A temporary bitmap measures the text in the item's own font.
        gr32::TBitmap32 measure;
        measure.Font()->Assign(FFont.get());
        const rtl::TSize extent = measure.TextExtent(FText);
        R.Right = R.Left + extent.cx;
        R.Bottom = R.Top + extent.cy;
        return;
    }
    if (auto picture = KelSkinResManager()->GetImageByName(FImage)) {
        R.Right = R.Left + picture->Width();
        R.Bottom = R.Top + picture->Height();
    } else {
        R.Right = 0;
        R.Bottom = 0;
    }
}

// ---- TKelEditItems ---------------------------------------------------------------

TKelEditItems::TKelEditItems(TKelSkinPngEdit* Edit)
    : vcl::TCollection(Edit ? Edit->GetItemClass() : vcl::ItemClassOf<TKelEditItem>()), FEdit(Edit)
{
}

vcl::TPersistent* TKelEditItems::GetOwner() { return FEdit; }

TKelEditItem* TKelEditItems::AddItem(TKelEditItem* Item, int Index)
{
    if (!Item && FEdit) Item = FEdit->CreateNewItem();
    if (!Item) return nullptr;
    if (Item->Collection() != this) Item->SetCollection(this);
    // After SetCollection the item sits at the end, so Count() - 1 keeps it last.
    if (Index < 0) Index = Count() - 1;
    Item->SetIndex(Index);
    return Item;
}

void TKelEditItems::Update(vcl::TCollectionItem*)
{
    // An empty collection or a detached edit gets no repaint request.
    if (FEdit && Count() > 0) FEdit->ItemsChanged();
}

void TKelEditItems::Notify(vcl::TCollectionItem* Item, vcl::TCollectionNotification Action)
{
    if (!FEdit) return;
    // Extraction counts as going too, since the item leaves the edit either way.
    if (Action == vcl::cnDeleting || Action == vcl::cnExtracting) FEdit->ItemDeleting(static_cast<TKelEditItem*>(Item));
}

} // namespace kelskin
