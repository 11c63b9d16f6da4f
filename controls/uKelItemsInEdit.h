// The items an edit shows inside its frame: clickable picture buttons, plain pictures
// and texts, each at a fixed distance from the edit's left or right edge.
//
// Decisions:
// - An item's rectangle is that of its picture (buttons and pictures) or of its text
//   in its own font, placed by Pos; a picture the store cannot resolve gives an empty
//   rectangle, so the item takes no room, is never hot and is never clicked.
// - The collection tells its edit when an item changes or goes (the edit repaints, and
//   forgets its check-box item when that is the one going), never after the edit
//   detached itself in its destructor.
#pragma once

#include "controls/uKelLocateObj.h"
#include "core/uKelSkinIntf.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

#include <memory>

namespace kelskin {

class TKelSkinPngEdit;

enum TItemKind { ikButton, ikImage, ikText };

class TKelEditItem : public vcl::TCollectionItem {
public:
    explicit TKelEditItem(vcl::TCollection* Collection);
    ~TKelEditItem() override;

    vcl::TCursor Curosor() const { return FCurosor; }
    void SetCurosor(vcl::TCursor Value) { FCurosor = Value; }
    vcl::TFont* Font() const { return FFont.get(); }
    void SetFont(vcl::TFont* Value) { FFont->Assign(Value); }
    TItemKind Kind() const { return FKind; }
    void SetKind(TItemKind Value);
    const TKelResID& Image() const { return FImage; }
    void SetImage(const TKelResID& Value);
    const TKelResID& ImageHot() const { return FImageHot; }
    void SetImageHot(const TKelResID& Value);
    const TKelResID& ImagePress() const { return FImagePress; }
    void SetImagePress(const TKelResID& Value);
    const rtl::String& Text() const { return FText; }
    void SetText(const rtl::String& Value);
    TKelLocateObj* Pos() const { return FPos.get(); }
    void SetPos(TKelLocateObj* Value) { FPos->Assign(Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool MakeSpace() const { return FMakeSpace; }
    void SetMakeSpace(bool Value) { FMakeSpace = Value; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    vcl::TNotifyEvent OnChanged;
    vcl::TNotifyEvent OnClick;

    void Assign(vcl::TPersistent* Source) override;
    void Click();
    // The item's rectangle in the edit's client coordinates (see the header comment).
    void GetItemRect(rtl::TRect& R);
    // Tells the collection (the edit repaints), then fires OnChanged.
    void ItemChanged();

private:
    void PosChanged(vcl::TObject* Sender);
    void SetRes(TKelResID& Field, const TKelResID& Value);

    vcl::TCollection* FOwner;
    TKelResID FImage;
    bool FVisible = true;
    TItemKind FKind = ikButton;
    rtl::String FText;
    std::unique_ptr<TKelLocateObj> FPos;
    std::unique_ptr<vcl::TFont> FFont;
    TKelResID FImageHot;
    vcl::TCursor FCurosor = 0;
    bool FMakeSpace = true;
    TKelResID FImagePress;
    int FTag = 0;
};

class TKelEditItems : public vcl::TCollection {
public:
    explicit TKelEditItems(TKelSkinPngEdit* Edit);

    TKelEditItem* Add() { return static_cast<TKelEditItem*>(vcl::TCollection::Add()); }
    TKelEditItem* Insert(int Index) { return AddItem(nullptr, Index); }
    // Nil Item: the edit's CreateNewItem (nil without an edit). Index -1 or below: last.
    TKelEditItem* AddItem(TKelEditItem* Item, int Index);
    TKelEditItem* Items(int Index) const { return static_cast<TKelEditItem*>(vcl::TCollection::Items(Index)); }

    int HotIndex = -1;
    TKelSkinPngEdit* Edit() const { return FEdit; }
    // The edit's destructor cuts the link before the items go.
    void DetachEdit() { FEdit = nullptr; }
    vcl::TPersistent* GetOwner() override;

protected:
    void Update(vcl::TCollectionItem* Item) override;
    void Notify(vcl::TCollectionItem* Item, vcl::TCollectionNotification Action) override;

private:
    TKelSkinPngEdit* FEdit;
};

} // namespace kelskin
