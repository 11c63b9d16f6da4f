// The named picture list: a component whose collection pairs a resource identifier
// (and a description) with a 32-bit skin picture. The library's built-in pictures live
// in one such list on the resource data module; the picture store keeps a second one
// as its cache of pictures loaded from files.
//
// Decisions:
// - Items hold TKelSkinImage (not a bare TBitmap32), so a picture handed out by the
//   picture store is the library's picture type without any conversion.
// - An item owns its picture through a std::shared_ptr. Bitmap() is the plain pointer
//   for drawing now; SharedBitmap() is for a holder that keeps the picture beyond the
//   current call (a picture strip, a skinned control): the picture then outlives the
//   item, so deleting the item or reloading the whole list never leaves the holder
//   with freed memory. Such a holder keeps the last content it saw; it does not follow
//   a replacement item.
// - SetBitmap copies into the owned picture (pixels and properties, draw mode
//   included) and never swaps the object, so everyone sharing it sees the new content.
// - Assigning a collection copies every item (identifier, description, pixels and
//   properties) into new items with pictures of their own; the two lists never share.
#pragma once

#include "core/uKelSkinIntf.h"
#include "platform/vcl/Classes.h"

#include <memory>

namespace kelskin {

class TKelSkinBitmapItem : public vcl::TCollectionItem {
public:
    explicit TKelSkinBitmapItem(vcl::TCollection* Collection);
    ~TKelSkinBitmapItem() override;

    const rtl::String& ResID() const { return FResID; }
    void SetResID(const rtl::String& Value) { FResID = Value; }
    TKelSkinImage* Bitmap() const { return FBitmap.get(); }
    const std::shared_ptr<TKelSkinImage>& SharedBitmap() const { return FBitmap; }
    // Copies Value's size, pixels and properties into the item's own picture.
    void SetBitmap(const gr32::TBitmap32& Value);
    const rtl::String& Description() const { return FDescription; }
    void SetDescription(const rtl::String& Value) { FDescription = Value; }

protected:
    // A TKelSkinBitmapItem destination takes ResID, Description, then the picture;
    // anything else raises the toolkit's conversion error.
    void AssignTo(vcl::TPersistent* Dest) override;

private:
    std::shared_ptr<TKelSkinImage> FBitmap;
    rtl::String FResID;
    rtl::String FDescription;
};

// The metaclass the collection makes its items with.
using TKelSkinBitmapItemClass = vcl::TCollectionItemClass;

class TKelSkinBitmapCollection : public vcl::TCollection {
public:
    TKelSkinBitmapCollection(vcl::TPersistent* AOwner, TKelSkinBitmapItemClass ItemClass);

    TPersistent* GetOwner() override { return FOwner; }
    TKelSkinBitmapItem* Add();
    // Raises EListError for an index outside the collection.
    TKelSkinBitmapItem* Items(int Index) const;

private:
    vcl::TPersistent* FOwner;
};

class TKelSkinImageList : public vcl::TComponent {
public:
    explicit TKelSkinImageList(vcl::TComponent* AOwner);
    ~TKelSkinImageList() override;

    TKelSkinBitmapCollection* Bitmaps() const { return FBitmap32Collection.get(); }
    // Copies Value's items into the list's own collection; the list never adopts it.
    void SetBitmaps(TKelSkinBitmapCollection* Value);

    // The designer position (Left, Top), kept so a streamed list writes back as it was read.
    int DesignLeft = 0;
    int DesignTop = 0;

private:
    std::unique_ptr<TKelSkinBitmapCollection> FBitmap32Collection;
};

} // namespace kelskin
