/*
 * Implements the named picture list. Each collection item owns a skin picture behind a shared
 * pointer and copies into that picture rather than replacing it. The typed collection checks every
 * item it hands out. The list component owns one such collection and is that collection's owner.
 */
#include "core/uKelSkinImageList.h"

namespace kelskin {

// Each item starts with its own empty picture, so Bitmap() is never nil and SetBitmap always has a
// target to copy into.
TKelSkinBitmapItem::TKelSkinBitmapItem(vcl::TCollection* Collection)
    : vcl::TCollectionItem(Collection), FBitmap(std::make_shared<TKelSkinImage>())
{
}

TKelSkinBitmapItem::~TKelSkinBitmapItem() = default;

void TKelSkinBitmapItem::SetBitmap(const gr32::TBitmap32& Value)
{
    FBitmap->Assign(Value);
}

void TKelSkinBitmapItem::AssignTo(vcl::TPersistent* Dest)
{
    // The picture is copied into the destination's existing picture, not shared with it, so
    // holders of either item's SharedBitmap keep separate pictures.
    if (auto* item = dynamic_cast<TKelSkinBitmapItem*>(Dest)) {
        item->SetResID(FResID);
        item->SetDescription(FDescription);
        item->FBitmap->Assign(*FBitmap);
        return;
    }
    vcl::TCollectionItem::AssignTo(Dest);
}

TKelSkinBitmapCollection::TKelSkinBitmapCollection(vcl::TPersistent* AOwner, TKelSkinBitmapItemClass ItemClass)
    : vcl::TCollection(std::move(ItemClass)), FOwner(AOwner)
{
}

namespace {

// The collection may have been given another item class; that is a caller's error,
// never a cast into the wrong type.
TKelSkinBitmapItem* AsBitmapItem(vcl::TCollectionItem* Item)
{
    auto* result = dynamic_cast<TKelSkinBitmapItem*>(Item);
    if (!result) throw rtl::EInvalidCast(u"Invalid class typecast: " + vcl::ClassNameOf(Item) + u" is not a TKelSkinBitmapItem");
    return result;
}

} // namespace

TKelSkinBitmapItem* TKelSkinBitmapCollection::Add()
{
    return AsBitmapItem(vcl::TCollection::Add());
}

TKelSkinBitmapItem* TKelSkinBitmapCollection::Items(int Index) const
{
    return AsBitmapItem(vcl::TCollection::Items(Index));
}

TKelSkinImageList::TKelSkinImageList(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner),
      FBitmap32Collection(
          std::make_unique<TKelSkinBitmapCollection>(this, vcl::ItemClassOf<TKelSkinBitmapItem>()))
{
}

TKelSkinImageList::~TKelSkinImageList() = default;

void TKelSkinImageList::SetBitmaps(TKelSkinBitmapCollection* Value)
{
    // Assign on the collection copies Value's items into new items; Value stays with its caller.
    FBitmap32Collection->Assign(Value);
}

} // namespace kelskin
