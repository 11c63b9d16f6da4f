// The toolkit's component model and general containers: TPersistent, TComponent,
// TCollection, TList, TStrings/TStringList, the event types and the shift state.
// Streams live in Streams.h (included here, as the toolkit's Classes unit holds both).
//
// Ownership and teardown
// - A component with an owner is freed by that owner: in reverse order of insertion,
//   each one removed from the owner's list (with opRemove sent to the owner and its
//   other components) before it is deleted.
// - Free() (or an owner freeing what it owns) runs the teardown in BeforeDestruction,
//   while the dying component is still whole: csDestroying on it and everything it owns,
//   opRemove to every component that asked for a free notification, its own components
//   freed, and finally removal from its owner. A plain `delete` runs the same teardown
//   from ~TComponent; by then the descendant parts are gone, so a descendant whose
//   overrides must take part (a windowed control freeing its children) calls
//   BeforeDestruction() first thing in its own destructor. The teardown runs once.
// - opInsert reaches the owner and its components from inside TComponent's constructor,
//   when only the TComponent part of the newcomer exists: a receiver may keep the
//   pointer but must not ask it for more than a TComponent.
// - Fully constructed: AfterConstruction, called once the most derived constructor has
//   returned, tells the owner and its components (ComponentConstructed, once per
//   component), and that is where a receiver may ask what the newcomer is (a menu skin
//   hooks new menu items there). C++ cannot run code after the most derived
//   constructor by itself, so the code that constructs calls it: CreateComponent<T>,
//   CreateForm and Application->CreateForm do; code that constructs a component with
//   `new` calls AfterConstruction itself when the owner's components should know.
//   Components built before their form is loaded need none of this: Loaded follows.
// - Names compare case-insensitively, as the toolkit's. SetName is virtual so that the
//   control layer can copy an equal name into the caption of csSetCaption controls.
//
// Weak references across owners
//   A component that points at another component it does not own keeps the pointer in
//   a field, sets it with SetComponentReference(this, FField, value) (which asks the
//   target for a free notification) and overrides Notification to clear it:
//
//     void TFoo::Notification(TComponent* AComponent, TOperation Operation) {
//         TComponent::Notification(AComponent, Operation);
//         ClearReference(FPopupMenu, AComponent, Operation);
//     }
//
//   Every component that FreeNotification links to is told before the other dies,
//   whichever of the two dies first, so the field never dangles.
#pragma once

#include "platform/base/Types.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/System.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vcl {

// ---------------------------------------------------------------------------
// Sets and events shared by components and controls

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            rtl::TPoint MousePos, bool& Handled)>;
// Key is a virtual-key code the handler may change (0 swallows the key).
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

// ---------------------------------------------------------------------------
// TPersistent

class TPersistent : public TObject {
public:
    // Copies Source into this object; the default asks Source->AssignTo(this), and
    // raises EConvertError "Cannot assign a X to a Y" when neither side knows how.
    virtual void Assign(TPersistent* Source);
    // The object that owns this one in the toolkit's sense (a collection's owner, ...).
    virtual TPersistent* GetOwner() { return nullptr; }

    // Called by Assign when this object cannot take Source; the default raises.
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};

// ---------------------------------------------------------------------------
// TComponent

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    void BeforeDestruction() override;

    // Announces this component as fully constructed: ComponentConstructed(this) to the
    // owner (which forwards it to its components). Once; nothing without an owner.
    // Forms and data modules extend it to fire OnCreate.
    virtual void AfterConstruction();

    TComponent* Owner() const { return FOwner; }
    TPersistent* GetOwner() override { return FOwner; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // Raises EListError "List index out of bounds (N)".
    TComponent* Components(int Index) const;
    // Index in the owner's list, -1 without owner.
    int ComponentIndex() const;
    void SetComponentIndex(int Value);
    // The owned component with that name (case-insensitive); null for none or "".
    TComponent* FindComponent(const String& AName) const;

    // Takes AComponent from its current owner (if any). Raises EComponentError when its
    // name is taken here or when this component is owned by AComponent.
    void InsertComponent(TComponent* AComponent);
    // Gives up ownership without freeing (opRemove goes to this and what it owns).
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, the last first.
    void DestroyComponents();
    // Marks this component and everything it owns csDestroying.
    void Destroying();

    const String& Name() const { return FName; }
    // Raises EComponentError "'X' is not a valid component name" or
    // "A component named X already exists" and keeps the old name.
    virtual void SetName(const String& NewName);

    intptr_t Tag = 0;

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value, bool SetChildren = true);
    // What a form or stream reader does around setting properties: BeginLoading puts
    // csLoading and csReading on, EndReading takes csReading off, Loaded takes csLoading off.
    void BeginLoading();
    void EndReading();
    virtual void Loaded();

    // Told when AComponent is inserted into or removed from this component's owner
    // chain, or (opRemove) when a component this one asked to watch is being freed.
    // The default drops the free-notification link with AComponent on opRemove (both
    // sides, so a component moved to another owner keeps no pointer back) and forwards
    // to every owned one.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Told once when AComponent, owned in this component's owner chain, has been fully
    // constructed (see AfterConstruction). The default forwards to every owned one.
    virtual void ComponentConstructed(TComponent* AComponent);
    // Both components are told (Notification opRemove) when the other is freed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual bool HasParent() const { return false; }

    // Raises when NewName is taken by another component this one owns.
    virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);

protected:
    void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
    void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }

private:
    void RemoveFreeNotifications();
    void Teardown();

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    String FName;
    TComponentState FComponentState;
    bool FTornDown = false;
    bool FConstructedSent = false;
};

// Constructs a component of class T and announces it (AfterConstruction); a component
// whose announcement raises is freed and the error propagates.
template <class T, class... TArgs>
T* CreateComponent(TArgs&&... Args)
{
    T* c = new T(std::forward<TArgs>(Args)...);
    try {
        c->AfterConstruction();
    } catch (...) {
        c->Free();
        throw;
    }
    return c;
}

// Points Field at Value and asks Value for a free notification to Self. The old target's
// notification is dropped, so one target should be held in one field of Self.
template <class T>
void SetComponentReference(TComponent* Self, T*& Field, T* Value)
{
    if (Field == Value) return;
    if (Field) Field->RemoveFreeNotification(Self);
    Field = Value;
    if (Value) Value->FreeNotification(Self);
}

// For Notification overrides: clears Field when AComponent, the component it points at,
// is being removed. True when it did.
template <class T>
bool ClearReference(T*& Field, TComponent* AComponent, TOperation Operation)
{
    if (Operation != opRemove || !Field || static_cast<TComponent*>(Field) != AComponent) return false;
    Field = nullptr;
    return true;
}

// ---------------------------------------------------------------------------
// TCollection

class TCollection;

class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return FCollection; }
    // Moves the item to another collection (null: none).
    virtual void SetCollection(TCollection* Value);
    // Unique in its collection for the collection's lifetime.
    int ID() const { return FID; }
    int Index() const;
    // Raises EListError when Value is outside the collection.
    virtual void SetIndex(int Value);
    String DisplayName() const { return GetDisplayName(); }
    virtual void SetDisplayName(const String& Value);
    TPersistent* GetOwner() override;

protected:
    virtual String GetDisplayName() const { return ClassName(); }
    // Update(this), or Update(nullptr) when every item is affected, unless updating.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// The toolkit's item class: makes an item of the right class inside a collection.
using TCollectionItemClass = std::function<TCollectionItem*(TCollection*)>;

template <class T>
TCollectionItemClass ItemClassOf()
{
    return [](TCollection* c) -> TCollectionItem* { return new T(c); };
}

class TCollection : public TPersistent {
public:
    explicit TCollection(TCollectionItemClass ItemClass = ItemClassOf<TCollectionItem>());
    ~TCollection() override;

    const TCollectionItemClass& ItemClass() const { return FItemClass; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError "List index out of bounds (N)".
    TCollectionItem* Items(int Index) const;
    // Items[Index].Assign(Value).
    void SetItem(int Index, TCollectionItem* Value);

    // Notify(cnAdded) and the update come once the new item is fully constructed.
    TCollectionItem* Add();
    // Index in 0..Count.
    TCollectionItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    TCollectionItem* FindItemID(int ID) const;

    // Clears, then adds an item for each of Source's and assigns it, inside one update.
    // If an item cannot be assigned, the new items are dropped, the old ones stay and the
    // error propagates.
    void Assign(TPersistent* Source) override;

    void BeginUpdate() { ++FUpdateCount; }
    virtual void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    TPersistent* Owner() { return GetOwner(); }

protected:
    // Called after a change: Item changed alone, or null when the collection as a whole
    // (or more than one item) changed. Never while BeginUpdate is in effect.
    virtual void Update(TCollectionItem*) {}
    virtual void Notify(TCollectionItem*, TCollectionNotification) {}
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);

    std::vector<TCollectionItem*> FItems;
    TCollectionItemClass FItemClass;
    // Set while Add constructs an item: its cnAdded waits until the item is whole.
    TCollectionItem* FAdding = nullptr;
    bool FAddPending = false;
    int FUpdateCount = 0;
    int FNextID = 0;
};

class TOwnedCollection : public TCollection {
public:
    TOwnedCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
        : TCollection(std::move(ItemClass)), FOwner(AOwner)
    {
    }
    TPersistent* GetOwner() override { return FOwner; }

private:
    TPersistent* FOwner;
};

// ---------------------------------------------------------------------------
// TList: a list of untyped pointers.

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// "List index out of bounds (N)".
[[noreturn]] void RaiseListIndexError(int Index);

class TList : public TObject {
public:
    ~TList() override;

    int Count() const { return static_cast<int>(FList.size()); }
    // Grows with nils or shrinks (lnDeleted for each dropped item).
    void SetCount(int NewCount);
    void* Items(int Index) const;
    void Put(int Index, void* Item);
    int Add(void* Item);
    // Index in 0..Count.
    void Insert(int Index, void* Item);
    void Delete(int Index);
    // Index of the removed item, -1 when absent.
    int Remove(void* Item);
    // Removes without lnDeleted (lnExtracted); the item or null.
    void* Extract(void* Item);
    int IndexOf(const void* Item) const;
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    void* First() const;
    void* Last() const;
    // Drops every nil.
    void Pack();
    // compare(a, b) < 0 when a goes first; equal items keep their order.
    void Sort(const std::function<int(void*, void*)>& Compare);

    const std::vector<void*>& List() const { return FList; }
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

protected:
    virtual void Notify(void*, TListNotification) {}

private:
    void CheckIndex(int Index) const;
    std::vector<void*> FList;
};

// ---------------------------------------------------------------------------
// TStrings / TStringList

class TStrings : public TPersistent {
public:
    virtual int Count() const = 0;
    // Raise EStringListError "List index out of bounds (N)" for a bad index.
    virtual String Get(int Index) const = 0;
    virtual void Put(int Index, const String& S);
    virtual TObject* GetObject(int Index) const;
    virtual void PutObject(int Index, TObject* AObject);
    virtual void Insert(int Index, const String& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    String Strings(int Index) const { return Get(Index); }
    void SetStrings(int Index, const String& S) { Put(Index, S); }
    TObject* Objects(int Index) const { return GetObject(Index); }
    void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

    virtual int Add(const String& S);
    int AddObject(const String& S, TObject* AObject);
    void InsertObject(int Index, const String& S, TObject* AObject);
    void AddStrings(TStrings* Strings);
    void Append(const String& S) { Add(S); }
    // -1 when absent; case-insensitive unless a descendant says otherwise.
    virtual int IndexOf(const String& S) const;
    int IndexOfObject(const TObject* AObject) const;
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    bool Equals(TStrings* Strings) const;

    // name=value lines.
    int IndexOfName(const String& Name) const;
    String Names(int Index) const;
    String ValueFromIndex(int Index) const;
    String Values(const String& Name) const;
    // An empty value removes the line.
    void SetValue(const String& Name, const String& Value);

    // Every line followed by LineBreak.
    String Text() const;
    // Splits at CR, LF or CR LF.
    virtual void SetText(const String& Value);
    // Quoted with QuoteChar where an item holds spaces, the delimiter or the quote.
    String DelimitedText() const;
    void SetDelimitedText(const String& Value);
    String CommaText() const;
    void SetCommaText(const String& Value);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void Assign(TPersistent* Source) override;

    // UTF-8 on disk, without byte-order mark; reading also takes UTF-8 and UTF-16 marks.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToStream(TStream* Stream) const;
    void SaveToFile(const String& FileName) const;

    String LineBreak = u"\r\n";
    char16_t Delimiter = u',';
    char16_t QuoteChar = u'"';
    char16_t NameValueSeparator = u'=';
    bool StrictDelimiter = false;

protected:
    virtual void SetUpdateState(bool) {}
    virtual int CompareStrings(const String& S1, const String& S2) const { return CompareText(S1, S2); }

private:
    String JoinDelimited(char16_t delim, char16_t quoteChar, bool strict) const;
    void SplitDelimited(const String& Value, char16_t delim, char16_t quoteChar, bool strict);
    int FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    int Count() const override { return static_cast<int>(FItems.size()); }
    String Get(int Index) const override;
    void Put(int Index, const String& S) override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    // Raises EStringListError "Operation not allowed on sorted list" when Sorted.
    void Insert(int Index, const String& S) override;
    void Delete(int Index) override;
    void Clear() override;
    // Sorted: at its place; a duplicate is ignored, accepted or raises
    // EStringListError "String list does not allow duplicates", as Duplicates says.
    int Add(const String& S) override;
    int IndexOf(const String& S) const override;
    void Exchange(int Index1, int Index2) override;

    // Binary search of a sorted list: true when found; Index is where S is or would go.
    bool Find(const String& S, int& Index) const;
    void Sort();
    void CustomSort(const std::function<int(TStringList*, int, int)>& Compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    TDuplicates Duplicates = dupIgnore;
    // Objects are freed with their lines.
    bool OwnsObjects = false;
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const String& S1, const String& S2) const override;
    void Changed();
    void Changing();

private:
    struct TItem {
        String S;
        TObject* Object = nullptr;
    };
    void CheckIndex(int Index) const;
    void InsertItem(int Index, const String& S, TObject* AObject);

    std::vector<TItem> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
};

} // namespace vcl
