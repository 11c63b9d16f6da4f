// TCollection, TList, TStrings and TStringList.
#include "platform/vcl/Classes.h"

#include <algorithm>

namespace vcl {

namespace {
// Ends an update however the block is left.
template <class T>
class TUpdateScope {
public:
    // BeginUpdate here is paired with EndUpdate in the destructor, so the update ends and its
    // closing notification runs even when the guarded block throws.
    explicit TUpdateScope(T& target) : FTarget(target) { FTarget.BeginUpdate(); }
    ~TUpdateScope() { FTarget.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    T& FTarget;
};
} // namespace

void RaiseListIndexError(int Index)
{
    // The message carries the offending index, so Index -1 gives "List index out of bounds (-1)".
    // TCollection and TList both raise through this.
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

// ---------------------------------------------------------------------------
// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection)
{
    // The item enters the collection here, before any derived constructor has run. This is why Add
    // holds back the cnAdded notice until the factory returns.
    TCollectionItem::SetCollection(Collection);
}

TCollectionItem::~TCollectionItem()
{
    // Deleting an item directly removes it from its collection. TCollection detaches items before
    // it deletes them itself, so in that path FCollection is already null here.
    if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    // Both steps go through the collections: RemoveItem clears FCollection and InsertItem sets it,
    // stamps a new ID and notifies. Setting the current collection again does nothing.
    if (FCollection == Value) return;
    if (FCollection) FCollection->RemoveItem(this);
    if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const
{
    // A detached item has no position and returns -1. Otherwise the result comes from a linear
    // search of the owner's list.
    if (!FCollection) return -1;
    const auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value)
{
    const int cur = Index();
    // A detached item, or one already at Value, returns before the range check, so any Value is
    // ignored in those cases.
    if (cur < 0 || cur == Value) return;
    auto& items = FCollection->FItems;
    if (Value < 0 || Value >= static_cast<int>(items.size())) RaiseListIndexError(Value);
    // Erasing first and then inserting at Value leaves the item exactly at Value in the final
    // order. For example, moving index 0 to 2 in [a,b,c] gives [b,c,a].
    items.erase(items.begin() + cur);
    items.insert(items.begin() + Value, this);
    // True reports the whole collection, because the positions of other items shift as well.
    Changed(true);
}

void TCollectionItem::SetDisplayName(const String&)
{
    // The name itself is ignored; the call only reports a change to this single item.
    Changed(false);
}

TPersistent* TCollectionItem::GetOwner()
{
    return FCollection;
}

void TCollectionItem::Changed(bool AllItems)
{
    // Nothing is reported while the collection is inside BeginUpdate. The EndUpdate that closes
    // the update reports a whole-collection change instead.
    if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------------------
// TCollection

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(std::move(ItemClass))
{
    // An empty factory falls back to plain TCollectionItem, so Add has something to construct.
    if (!FItemClass) FItemClass = ItemClassOf<TCollectionItem>();
}

TCollection::~TCollection()
{
    FUpdateCount = 1; // no Update calls into a collection being destroyed
    // Items are removed from the back. Each is detached before deletion, so its destructor finds
    // no collection and skips RemoveItem.
    while (!FItems.empty()) {
        TCollectionItem* item = FItems.back();
        RemoveItem(item);
        delete item;
    }
}

TCollectionItem* TCollection::Items(int Index) const
{
    // Valid indices run from 0 to Count()-1; anything else raises EListError.
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
    return FItems[Index];
}

void TCollection::SetItem(int Index, TCollectionItem* Value)
{
    // Value's contents are copied into the existing item through Assign. The collection does not
    // take Value into its list.
    Items(Index)->Assign(Value);
}

TCollectionItem* TCollection::Add()
{
    // An item inserts itself from TCollectionItem's constructor, when the rest of it does
    // not exist yet; hold its cnAdded back until the factory has returned it whole.
    FAddPending = true;
    TCollectionItem* item = nullptr;
    try {
        // The factory's item constructor calls InsertItem. Because FAddPending is set, InsertItem
        // records the first inserted item in FAdding instead of notifying.
        item = FItemClass(this);
    } catch (...) {
        // Both flags are reset on failure, so the next insertion notifies normally.
        FAddPending = false;
        FAdding = nullptr;
        throw;
    }
    FAddPending = false;
    // The deferred cnAdded and Changed are sent only when the item recorded during construction is
    // the one returned and it still belongs here.
    if (FAdding == item && item->Collection() == this) {
        FAdding = nullptr;
        Notify(item, cnAdded);
        Changed();
    } else {
        FAdding = nullptr;
        // Otherwise the returned item is attached through SetCollection if needed. Because
        // FAddPending is now false, InsertItem notifies at once.
        if (item->Collection() != this) item->SetCollection(this);
    }
    return item;
}

TCollectionItem* TCollection::Insert(int Index)
{
    // Index may equal Count(). In that case the new item is already at that position after Add,
    // and SetIndex returns without moving it.
    if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
    TCollectionItem* item = Add();
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(int Index)
{
    TCollectionItem* item = Items(Index);
    // cnDeleting goes out while the item is still in the list. RemoveItem then sends cnExtracting
    // before erasing it.
    Notify(item, cnDeleting);
    RemoveItem(item);
    delete item;
}

void TCollection::Clear()
{
    if (FItems.empty()) return;
    // One update brackets the whole loop, so a single whole-collection Changed is sent at the end
    // rather than one per Delete.
    TUpdateScope<TCollection> update(*this);
    while (!FItems.empty()) Delete(Count() - 1);
}

TCollectionItem* TCollection::FindItemID(int ID) const
{
    for (TCollectionItem* item : FItems)
        if (item->FID == ID) return item;
    // Returns nullptr when no item carries ID.
    return nullptr;
}

void TCollection::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning a collection to itself does nothing, since copying would otherwise also delete the
    // source's items.
    if (source == this) return;
    TUpdateScope<TCollection> update(*this);
    const int oldCount = Count();
    try {
        // Copies are appended after the old items, so a failure partway through can be rolled back
        // to just the old items.
        for (int i = 0; i < source->Count(); ++i) Add()->Assign(source->FItems[i]);
    } catch (...) {
        while (Count() > oldCount) Delete(Count() - 1);
        throw;
    }
    // Old items are removed only after every copy has succeeded. For example, 2 old and 3 copied
    // items sit at 0..4; deleting indices 1 and 0 leaves the copies at 0..2.
    for (int i = oldCount; i > 0; --i) Delete(i - 1);
}

void TCollection::EndUpdate()
{
    // The count is clamped at zero, so an unmatched EndUpdate does not underflow. Changed then
    // reports only when no update is open.
    if (FUpdateCount > 0) --FUpdateCount;
    Changed();
}

void TCollection::Changed()
{
    if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    FItems.push_back(Item);
    Item->FCollection = this;
    // FNextID grows with every insertion, so an item that leaves and is inserted again gets a new
    // ID.
    Item->FID = FNextID++;
    // During Add only the first insertion is deferred; any later insertion in that call notifies
    // at once.
    if (FAddPending && !FAdding) {
        FAdding = Item;
        return;
    }
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    // Handlers are notified before the erase, so they still see the item in the list. A pointer
    // that is not in the list is still notified and detached.
    Notify(Item, cnExtracting);
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it != FItems.end()) FItems.erase(it);
    Item->FCollection = nullptr;
    Changed();
}

// ---------------------------------------------------------------------------
// TList

TList::~TList()
{
    // Descendants that own their items clear themselves; the base only drops pointers.
    FList.clear();
}

void TList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
}

void TList::SetCount(int NewCount)
{
    // Shrinking goes through Delete, so each dropped non-null pointer sends lnDeleted. Growing
    // pads with nullptr and sends nothing.
    if (NewCount < 0) RaiseListIndexError(NewCount);
    while (Count() > NewCount) Delete(Count() - 1);
    FList.resize(static_cast<size_t>(NewCount), nullptr);
}

void* TList::Items(int Index) const
{
    CheckIndex(Index);
    return FList[Index];
}

void TList::Put(int Index, void* Item)
{
    CheckIndex(Index);
    void* old = FList[Index];
    // Putting the same pointer back sends nothing. Otherwise the old pointer is reported deleted
    // before the new one is reported added, and null entries send neither.
    if (old == Item) return;
    FList[Index] = Item;
    if (old) Notify(old, lnDeleted);
    if (Item) Notify(Item, lnAdded);
}

int TList::Add(void* Item)
{
    FList.push_back(Item);
    // Null entries are stored but never notified, here or in Insert and Delete.
    if (Item) Notify(Item, lnAdded);
    return Count() - 1;
}

void TList::Insert(int Index, void* Item)
{
    // Index equal to Count() appends.
    if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
    FList.insert(FList.begin() + Index, Item);
    if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index)
{
    CheckIndex(Index);
    void* item = FList[Index];
    FList.erase(FList.begin() + Index);
    // The notification comes after the erase, so a handler no longer sees the pointer in the list.
    if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* Item)
{
    const int i = IndexOf(Item);
    // Returns the index the pointer had, or -1 when it was absent.
    if (i >= 0) Delete(i);
    return i;
}

void* TList::Extract(void* Item)
{
    const int i = IndexOf(Item);
    if (i < 0) return nullptr;
    // The pointer leaves with lnExtracted rather than lnDeleted and is handed back to the caller.
    // The call returns nullptr when the pointer is absent.
    FList.erase(FList.begin() + i);
    Notify(Item, lnExtracted);
    return Item;
}

int TList::IndexOf(const void* Item) const
{
    auto it = std::find(FList.begin(), FList.end(), Item);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TList::Clear()
{
    while (!FList.empty()) Delete(Count() - 1);
}

void TList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    // Swapping and moving send no notifications, because no pointer enters or leaves the list.
    std::swap(FList[Index1], FList[Index2]);
}

void TList::Move(int CurIndex, int NewIndex)
{
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    // Both indices must already exist. Erase-then-insert leaves the item at NewIndex in the final
    // order.
    if (CurIndex == NewIndex) return;
    void* item = FList[CurIndex];
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, item);
}

void* TList::First() const
{
    return Items(0);
}

void* TList::Last() const
{
    return Items(Count() - 1);
}

void TList::Pack()
{
    // Removes null entries without notifications, since null entries never sent lnAdded.
    FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end());
}

void TList::Sort(const std::function<int(void*, void*)>& Compare)
{
    // stable_sort keeps equal items in their current order. Only a negative Compare result counts
    // as less.
    std::stable_sort(FList.begin(), FList.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

// ---------------------------------------------------------------------------
// TStrings

void TStrings::Put(int Index, const String& S)
{
    // Replacement is done generically through Delete and InsertObject so the associated object is
    // kept. TStringList overrides this with direct storage.
    TObject* obj = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, obj);
}

TObject* TStrings::GetObject(int) const
{
    // The base class stores no objects: GetObject gives nullptr and PutObject discards its
    // argument, so object calls fall back to plain strings.
    return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const String& S)
{
    const int i = Count();
    Insert(i, S);
    return i;
}

int TStrings::AddObject(const String& S, TObject* AObject)
{
    const int i = Add(S);
    PutObject(i, AObject);
    return i;
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Strings)
{
    if (!Strings) return;
    // The update is ended on an exception too, so a failed copy does not leave the list stuck in
    // update state.
    BeginUpdate();
    try {
        for (int i = 0; i < Strings->Count(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(const String& S) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), S) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

void TStrings::Exchange(int Index1, int Index2)
{
    BeginUpdate();
    // Both strings and objects are read before anything is written, because each Put and PutObject
    // overwrites one side of the pair.
    const String s1 = Get(Index1), s2 = Get(Index2);
    TObject* o1 = GetObject(Index1);
    TObject* o2 = GetObject(Index2);
    Put(Index1, s2);
    PutObject(Index1, o2);
    Put(Index2, s1);
    PutObject(Index2, o1);
    EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex) return;
    const String s = Get(CurIndex);
    TObject* obj = GetObject(CurIndex);
    // Get has already rejected a bad CurIndex. NewIndex must be below Count() because the list is
    // one shorter once the item is deleted.
    if (NewIndex < 0 || NewIndex >= Count()) throw EStringListError(u"List index out of bounds (" + IntToStr(NewIndex) + u")");
    BeginUpdate();
    Delete(CurIndex);
    InsertObject(NewIndex, s, obj);
    EndUpdate();
}

bool TStrings::Equals(TStrings* Strings) const
{
    if (!Strings || Strings->Count() != Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != Strings->Get(i)) return false;
    return true;
}

int TStrings::IndexOfName(const String& Name) const
{
    for (int i = 0; i < Count(); ++i) {
        const String s = Get(i);
        // The name is the text before the first separator. With '=', the line "a=b=c" has name "a"
        // and value "b=c"; a line without a separator has no name.
        const size_t eq = s.find(NameValueSeparator);
        if (eq != String::npos && CompareStrings(s.substr(0, eq), Name) == 0) return i;
    }
    return -1;
}

String TStrings::Names(int Index) const
{
    const String s = Get(Index);
    const size_t eq = s.find(NameValueSeparator);
    return eq == String::npos ? String() : s.substr(0, eq);
}

String TStrings::ValueFromIndex(int Index) const
{
    const String s = Get(Index);
    const size_t eq = s.find(NameValueSeparator);
    return eq == String::npos ? String() : s.substr(eq + 1);
}

String TStrings::Values(const String& Name) const
{
    const int i = IndexOfName(Name);
    return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValue(const String& Name, const String& Value)
{
    const int i = IndexOfName(Name);
    // An empty value removes the pair instead of storing "Name=".
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    const String line = Name + NameValueSeparator + Value;
    if (i < 0) Add(line);
    else Put(i, line);
}

String TStrings::Text() const
{
    String r;
    // Every line is followed by LineBreak, including the last, so ["a","b"] with a CR LF LineBreak
    // gives "a\r\nb\r\n".
    for (int i = 0; i < Count(); ++i) r += Get(i) + LineBreak;
    return r;
}

void TStrings::SetText(const String& Value)
{
    BeginUpdate();
    try {
        Clear();
        size_t i = 0;
        const size_t n = Value.size();
        while (i < n) {
            size_t j = i;
            while (j < n && Value[j] != u'\r' && Value[j] != u'\n') ++j;
            Add(Value.substr(i, j - i));
            if (j < n && Value[j] == u'\r') ++j;
            if (j < n && Value[j] == u'\n') ++j;
            i = j;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

String TStrings::DelimitedText() const
{
    return JoinDelimited(Delimiter, QuoteChar, StrictDelimiter);
}

void TStrings::SetDelimitedText(const String& Value)
{
    SplitDelimited(Value, Delimiter, QuoteChar, StrictDelimiter);
}

String TStrings::CommaText() const
{
    return JoinDelimited(u',', u'"', false);
}

void TStrings::SetCommaText(const String& Value)
{
    SplitDelimited(Value, u',', u'"', false);
}

String TStrings::JoinDelimited(char16_t delim, char16_t quoteChar, bool strict) const
{
    // A single empty item is written as two quote characters, so it reads back as one item rather
    // than none.
    if (Count() == 1 && Get(0).empty()) return String(2, quoteChar);
    String r;
    for (int i = 0; i < Count(); ++i) {
        const String s = Get(i);
        bool quote = false;
        for (char16_t c : s)
            if (c == quoteChar || c == delim || (!strict && c <= u' ')) quote = true;
        if (i > 0) r.push_back(delim);
        if (!quote) {
            r += s;
            continue;
        }
        r.push_back(quoteChar);
        for (char16_t c : s) {
            r.push_back(c);
            // Quote characters inside an item are doubled, so with '"' the item a"b becomes
            // "a""b".
            if (c == quoteChar) r.push_back(c);
        }
        r.push_back(quoteChar);
    }
    return r;
}

void TStrings::SplitDelimited(const String& Value, char16_t delim, char16_t quoteChar, bool strict)
{
    // Without strict delimiting, unquoted spaces and control characters separate too.
    auto isSpace = [&](char16_t c) { return !strict && c >= 1 && c <= u' '; };
    BeginUpdate();
    try {
        Clear();
        const size_t n = Value.size();
        size_t p = 0;
        while (p < n && isSpace(Value[p])) ++p;
        while (p < n) {
            String s;
            if (Value[p] == quoteChar) {
                ++p;
                while (p < n) {
                    if (Value[p] == quoteChar) {
                        // A doubled quote inside quotes stands for one quote character; a single
                        // quote closes the item.
                        if (p + 1 < n && Value[p + 1] == quoteChar) {
                            s.push_back(quoteChar);
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    s.push_back(Value[p++]);
                }
            } else {
                const size_t start = p;
                while (p < n && Value[p] != delim && !(!strict && Value[p] <= u' ')) ++p;
                s = Value.substr(start, p - start);
            }
            Add(s);
            while (p < n && isSpace(Value[p])) ++p;
            if (p < n && Value[p] == delim) {
                // A delimiter at the very end adds a trailing empty item, so "a," gives ["a",""]
                // and "a,,b" gives ["a","","b"].
                if (p + 1 == n) Add(String());
                ++p;
                while (p < n && isSpace(Value[p])) ++p;
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    // Only the outermost BeginUpdate and its matching final EndUpdate call SetUpdateState.
    // Unmatched EndUpdate calls are ignored.
    if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TStrings*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    if (source == this) return;
    BeginUpdate();
    try {
        Clear();
        // Formatting settings are copied along with the items, after the old items are cleared.
        LineBreak = source->LineBreak;
        Delimiter = source->Delimiter;
        QuoteChar = source->QuoteChar;
        NameValueSeparator = source->NameValueSeparator;
        StrictDelimiter = source->StrictDelimiter;
        AddStrings(source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::LoadFromStream(TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to load from");
    const int64_t pos = Stream->Position();
    const int64_t size = Stream->Size();
    // Reading runs from the current position to the end, and reads nothing when the position is at
    // or past the size.
    const int64_t count = size > pos ? size - pos : 0;
    std::string bytes(static_cast<size_t>(count), '\0');
    if (count > 0) Stream->ReadBuffer(bytes.data(), count);
    String text;
    auto utf16 = [&](size_t start, bool bigEndian) {
        // Byte pairs are combined into UTF-16 units in the marked byte order; an odd trailing byte
        // is dropped.
        for (size_t i = start; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<uint8_t>(bytes[i + (bigEndian ? 1 : 0)]);
            const auto hi = static_cast<uint8_t>(bytes[i + (bigEndian ? 0 : 1)]);
            text.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
    };
    // FF FE marks little-endian UTF-16, FE FF big-endian, and EF BB BF UTF-8. The mark is skipped,
    // and bytes without a mark are read as UTF-8.
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) utf16(2, false);
    else if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF) utf16(2, true);
    else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) text = Utf8ToString(std::string_view(bytes).substr(3));
    else text = Utf8ToString(bytes);
    SetText(text);
}

void TStrings::LoadFromFile(const String& FileName)
{
    TMemoryStream file;
    file.LoadFromFile(FileName);
    LoadFromStream(&file);
}

void TStrings::SaveToStream(TStream* Stream) const
{
    if (!Stream) throw EStreamError("No stream to save to");
    // The text is written as UTF-8 with no byte-order mark written here, and each line ends with
    // LineBreak.
    const std::string bytes = StringToUtf8(Text());
    Stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TStrings::SaveToFile(const String& FileName) const
{
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList()
{
    // Change handlers are detached before the owned objects are freed.
    OnChange = nullptr;
    OnChanging = nullptr;
    if (OwnsObjects)
        for (auto& item : FItems) FreeAndNil(item.Object);
}

void TStringList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

void TStringList::Changed()
{
    // This is silent during an update. SetUpdateState instead sends one OnChanging when the update
    // opens and one OnChange when it closes.
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating)
{
    if (Updating) {
        if (OnChanging) OnChanging(this);
    } else if (OnChange) {
        OnChange(this);
    }
}

int TStringList::CompareStrings(const String& S1, const String& S2) const
{
    return FCaseSensitive ? CompareStr(S1, S2) : CompareText(S1, S2);
}

String TStringList::Get(int Index) const
{
    CheckIndex(Index);
    return FItems[Index].S;
}

void TStringList::Put(int Index, const String& S)
{
    // A sorted list refuses Put, since replacing a string in place could break the order that Find
    // relies on.
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    Changing();
    FItems[Index].S = S;
    Changed();
}

TObject* TStringList::GetObject(int Index) const
{
    CheckIndex(Index);
    return FItems[Index].Object;
}

void TStringList::PutObject(int Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    TObject* old = FItems[Index].Object;
    FItems[Index].Object = AObject;
    // An owned object is freed when a different one replaces it; putting the same pointer back
    // keeps it alive.
    if (OwnsObjects && old && old != AObject) old->Free();
    Changed();
}

void TStringList::InsertItem(int Index, const String& S, TObject* AObject)
{
    Changing();
    FItems.insert(FItems.begin() + Index, TItem{S, AObject});
    Changed();
}

void TStringList::Insert(int Index, const String& S)
{
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    if (Index < 0 || Index > Count())
        throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    InsertItem(Index, S, nullptr);
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    Changing();
    TObject* obj = FItems[Index].Object;
    FItems.erase(FItems.begin() + Index);
    // The entry is erased before its object is freed, so the list never holds a freed pointer.
    if (OwnsObjects && obj) obj->Free();
    Changed();
}

void TStringList::Clear()
{
    if (FItems.empty()) return;
    Changing();
    std::vector<TItem> old;
    // Swapping first leaves the list empty before any owned object is freed.
    old.swap(FItems);
    if (OwnsObjects)
        for (auto& item : old) FreeAndNil(item.Object);
    Changed();
}

int TStringList::Add(const String& S)
{
    if (!FSorted) {
        InsertItem(Count(), S, nullptr);
        return Count() - 1;
    }
    int index;
    // Find gives the insertion point even on a miss. Any other Duplicates setting inserts before
    // the first equal string, so adding "b" to [a,b,c] returns 1.
    if (Find(S, index)) {
        if (Duplicates == dupIgnore) return index;
        if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, S, nullptr);
    return index;
}

int TStringList::IndexOf(const String& S) const
{
    if (!FSorted) return TStrings::IndexOf(S);
    int index;
    return Find(S, index) ? index : -1;
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FItems[Index1], FItems[Index2]);
    Changed();
}

bool TStringList::Find(const String& S, int& Index) const
{
    // The first of equal strings, so duplicates are found where they start.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    // An equal comparison moves hi left, so lo ends on the first position not less than S.
    // Searching "b" in [a,b,b,c] gives 1 and true; searching "bb" gives 3 and false.
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = CompareStrings(FItems[mid].S, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    Index = lo;
    return found;
}

void TStringList::CustomSort(const std::function<int(TStringList*, int, int)>& Compare)
{
    if (Count() < 2) return;
    Changing();
    // Sort an index permutation so the comparison sees the list as it stands.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    for (int i : order) sorted.push_back(FItems[i]);
    // The reordered copy replaces the items in one swap.
    FItems.swap(sorted);
    Changed();
}

void TStringList::Sort()
{
    CustomSort([](TStringList* list, int a, int b) {
        return list->CompareStrings(list->FItems[a].S, list->FItems[b].S);
    });
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value) return;
    // Turning sorting on sorts first and only then sets FSorted. Turning it off keeps the current
    // order.
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value) return;
    FCaseSensitive = Value;
    // A sorted list is re-sorted under the new comparison so that Find stays correct.
    if (FSorted) Sort();
}

} // namespace vcl
