// TCollection, TList and TStringList.
#include "platform/vcl/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// An item type with its own Name field. Assign copies Name only from another TNamedItem and hands
// any other source to the base class; a TOtherItem source is refused there with EConvertError, as
// the failing-assign test expects.
class TNamedItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    String Name;
    void Assign(TPersistent* Source) override
    {
        if (auto* src = dynamic_cast<TNamedItem*>(Source)) Name = src->Name;
        else TCollectionItem::Assign(Source);
    }
    // Changed(false) makes the collection call Update with this item, which logs "update a".
    // Inside BeginUpdate the call is held back and folded into the final "update all".
    void Touch() { Changed(false); }
};

// A second item class with nothing added. A collection built on it holds items that
// TNamedItem::Assign cannot take, which is how the failing-assign test provokes an error.
class TOtherItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
};

// Records Update and Notify calls.
class TLogCollection : public TCollection {
public:
    // With TNamedItem as the item class, Add and Insert create TNamedItem objects, so the
    // static_casts in Item and AddNamed are valid for every item this collection makes.
    TLogCollection() : TCollection(ItemClassOf<TNamedItem>()) {}
    std::vector<std::string> Log;
    TNamedItem* Item(int i) const { return static_cast<TNamedItem*>(Items(i)); }
    // Name is set only after Add has returned. The "added" notification therefore still sees an
    // empty name and logs "added ".
    TNamedItem* AddNamed(const char16_t* name)
    {
        auto* item = static_cast<TNamedItem*>(Add());
        item->Name = name;
        return item;
    }
    // Joins the names in index order. With one-letter names the result reads directly as the
    // order, for example "dabc" after d moves to the front.
    std::string Names() const
    {
        std::string s;
        for (int i = 0; i < Count(); ++i) s += StringToUtf8(Item(i)->Name);
        return s;
    }

protected:
    // A null Item means the whole collection changed and is logged as "update all". Otherwise only
    // that item changed and it is logged by name.
    void Update(TCollectionItem* Item) override
    {
        Log.push_back(Item ? "update " + StringToUtf8(static_cast<TNamedItem*>(Item)->Name) : "update all");
    }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override
    {
        // Indexed directly by Action, so the order of these strings has to follow the order of the
        // TCollectionNotification values.
        static const char* names[] = {"added", "extracting", "deleting"};
        // An item deleted on its own is only a TCollectionItem by the time it leaves.
        auto* named = dynamic_cast<TNamedItem*>(Item);
        // An item deleted directly has lost its TNamedItem part by the time this runs, so the cast
        // fails and "?" is logged, as in "extracting ?".
        Log.push_back(std::string(names[Action]) + " " + (named ? StringToUtf8(named->Name) : "?"));
    }
};

} // namespace

// dest starts with x and y and ends with copies of a, b and c. Both old items get a "deleting"
// notification, and the single "update all" comes after all of them.
TEST(Collection, AssignReplacesItemsInsideOneUpdate)
{
    TLogCollection source, dest;
    for (auto n : {u"a", u"b", u"c"}) source.AddNamed(n);
    dest.AddNamed(u"x");
    dest.AddNamed(u"y");
    dest.Log.clear();

    dest.Assign(&source);
    EXPECT_EQ(dest.Names(), "abc");
    // Exactly one "update all" shows that the deletes and adds made by Assign are batched into one
    // update.
    EXPECT_EQ(std::count(dest.Log.begin(), dest.Log.end(), "update all"), 1);
    EXPECT_EQ(dest.Log.back(), "update all"); // the one update comes at the end
    EXPECT_EQ(std::count(dest.Log.begin(), dest.Log.end(), "deleting x"), 1);
    EXPECT_EQ(std::count(dest.Log.begin(), dest.Log.end(), "deleting y"), 1);
    EXPECT_EQ(dest.Item(0)->Index(), 0);
    EXPECT_EQ(source.Names(), "abc");

    // Assigning a collection to itself must not delete its own items before copying them.
    dest.Assign(&dest); // assigning to itself keeps everything
    EXPECT_EQ(dest.Names(), "abc");
}

// A failing Assign has to leave dest unchanged and has to leave it out of update mode.
TEST(Collection, AssignThatFailsKeepsTheOldItems)
{
    TLogCollection dest;
    TNamedItem* x = dest.AddNamed(u"x");
    TCollection foreign(ItemClassOf<TOtherItem>());
    foreign.Add();
    try {
        dest.Assign(&foreign);
        FAIL() << "incompatible items assigned";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TOtherItem to a TNamedItem");
    }
    ASSERT_EQ(dest.Count(), 1);
    // The same pointer as before, so the old item was neither deleted nor recreated.
    EXPECT_EQ(dest.Items(0), x);
    // Zero shows that the update opened inside Assign was closed even though the exception passed
    // through it.
    EXPECT_EQ(dest.UpdateCount(), 0);

    TComponent comp(nullptr);
    // A TComponent is not a collection, so Assign raises EConvertError.
    EXPECT_THROW(dest.Assign(&comp), EConvertError);
}

TEST(Collection, IndexMovesInsertAndBounds)
{
    TLogCollection c;
    for (auto n : {u"a", u"b", u"c", u"d"}) c.AddNamed(n);
    c.Log.clear();

    // Moving d from index 3 to 0 turns "abcd" into "dabc". The move logs one "update all" and no
    // add or delete notification.
    c.Item(3)->SetIndex(0);
    EXPECT_EQ(c.Names(), "dabc");
    EXPECT_EQ(c.Log, (std::vector<std::string>{"update all"}));
    c.Item(0)->SetIndex(3);
    EXPECT_EQ(c.Names(), "abcd");

    try {
        // Valid indexes are 0 to 3, so 4 raises with the index in the message and the order stays
        // "abcd".
        c.Item(0)->SetIndex(4);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (4)");
    }
    EXPECT_EQ(c.Names(), "abcd");
    EXPECT_THROW(c.Items(-1), EListError);
    // Insert accepts 0 to Count, which is 0 to 4 here, so 5 raises and Count stays 4.
    EXPECT_THROW(c.Insert(5), EListError);
    EXPECT_EQ(c.Count(), 4);

    // The new item goes in before b: "abcd" becomes "aebcd".
    auto* e = static_cast<TNamedItem*>(c.Insert(1));
    e->Name = u"e";
    EXPECT_EQ(c.Names(), "aebcd");

    // IDs are handed out once, in creation order, and survive moves.
    EXPECT_EQ(e->ID(), 4);
    // FindItemID looks items up by ID, not by index. a to d got IDs 0 to 3 and e got 4. After e is
    // deleted, ID 4 is gone and the next Add gets 5 instead of reusing 4.
    EXPECT_EQ(c.FindItemID(4), e);
    c.Delete(1);
    EXPECT_EQ(c.FindItemID(4), nullptr);
    EXPECT_EQ(c.Add()->ID(), 5);
}

TEST(Collection, UpdateCallsAndNotificationOrder)
{
    TLogCollection c;
    TNamedItem* a = c.AddNamed(u"a");
    c.AddNamed(u"b");
    c.Log.clear();

    // Outside an update, an item's Changed reaches Update with that item at once.
    a->Touch();
    EXPECT_EQ(c.Log, (std::vector<std::string>{"update a"}));

    c.Log.clear();
    // The updates nest. The inner EndUpdate at 157 leaves the count at 1, so nothing is sent, and
    // the Touch is absorbed; only the add notification gets through.
    c.BeginUpdate();
    a->Touch();
    c.AddNamed(u"c");
    c.BeginUpdate();
    c.EndUpdate();
    EXPECT_EQ(c.Log, (std::vector<std::string>{"added "})); // named after it was added
    // The outer EndUpdate sends one update for the whole collection, not "update a".
    c.EndUpdate();
    EXPECT_EQ(c.Log.back(), "update all");

    c.Log.clear();
    // Delete sends "deleting" while the item is still whole, then "extracting", then the update.
    c.Delete(0);
    EXPECT_EQ(c.Log, (std::vector<std::string>{"deleting a", "extracting a", "update all"}));

    c.Log.clear();
    // Deleting the item directly also removes it from the collection. Only "extracting" is sent,
    // with the name no longer readable.
    delete c.Item(0); // an item freed on its own leaves its collection
    EXPECT_EQ(c.Names(), "c");
    EXPECT_EQ(c.Log, (std::vector<std::string>{"extracting ?", "update all"}));

    c.Log.clear();
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.Log, (std::vector<std::string>{"deleting c", "extracting c", "update all"}));
}

TEST(Collection, OwnersAndMovingBetweenCollections)
{
    TComponent owner(nullptr);
    TOwnedCollection owned(&owner, ItemClassOf<TNamedItem>());
    TCollectionItem* item = owned.Add();
    EXPECT_EQ(owned.Owner(), &owner);
    EXPECT_EQ(item->GetOwner(), &owned);
    // DisplayName gives the class name here. The Name field belongs to this test's item type and
    // is not consulted.
    EXPECT_EQ(item->DisplayName(), u"TNamedItem");

    TCollection plain(ItemClassOf<TNamedItem>());
    EXPECT_EQ(plain.Owner(), nullptr);
    // SetCollection moves the item: it leaves owned and becomes item 0 of plain.
    item->SetCollection(&plain);
    EXPECT_EQ(owned.Count(), 0);
    EXPECT_EQ(plain.Items(0), item);
    // Setting the collection to null detaches the item, so no collection frees it and the test
    // deletes it itself.
    item->SetCollection(nullptr);
    EXPECT_EQ(plain.Count(), 0);
    delete item;
}

TEST(List, IndexErrorsNameTheIndexAndChangeNothing)
{
    int a = 1, b = 2, c = 3;
    TList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // Each case pairs an out-of-range operation with the message it must raise. Every index is
    // outside 0 to 2, or outside 0 to 3 for Insert.
    struct Case { std::function<void()> op; const char* message; };
    const Case cases[] = {
        {[&] { list.Items(3); }, "List index out of bounds (3)"},
        {[&] { list.Items(-1); }, "List index out of bounds (-1)"},
        {[&] { list.Delete(5); }, "List index out of bounds (5)"},
        {[&] { list.Insert(4, &a); }, "List index out of bounds (4)"},
        {[&] { list.Put(3, &a); }, "List index out of bounds (3)"},
        {[&] { list.Move(0, 3); }, "List index out of bounds (3)"},
        {[&] { list.Exchange(-2, 0); }, "List index out of bounds (-2)"},
    };
    for (const auto& cs : cases) {
        try {
            cs.op();
            // ADD_FAILURE rather than FAIL, so the remaining cases still run.
            ADD_FAILURE() << cs.message;
        } catch (const EListError& e) {
            EXPECT_STREQ(e.what(), cs.message);
        }
    }
    // After all seven failures the contents and order are unchanged.
    EXPECT_EQ(list.List(), (std::vector<void*>{&a, &b, &c}));

    TList empty;
    try {
        // First on an empty list reports index 0.
        empty.First();
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
    EXPECT_THROW(empty.Last(), EListError);
}

TEST(List, EditingOperations)
{
    int v[5] = {};
    TList list;
    // Trace: adds give [v0..v4]. Insert at Count gives [v0..v4, null]. Move(4,0) gives
    // [v4,v0,v1,v2,v3,null]. Remove v2 returns 3. Exchange gives [v0,v4,v1,v3,null]. Extract drops
    // v0, and Pack drops the null.
    for (int& x : v) list.Add(&x);
    list.Insert(5, nullptr);
    list.Move(4, 0);
    EXPECT_EQ(list.First(), &v[4]);
    EXPECT_EQ(list.Remove(&v[2]), 3);
    EXPECT_EQ(list.Remove(&v[2]), -1);
    list.Exchange(0, 1);
    EXPECT_EQ(list.IndexOf(&v[4]), 1);
    EXPECT_EQ(list.Extract(&v[0]), &v[0]);
    list.Pack();
    EXPECT_EQ(list.List(), (std::vector<void*>{&v[4], &v[1], &v[3]}));
    // The comparator returns a difference, and every value is 0. Each comparison is therefore
    // equal, and the order [v4, v1, v3] survives.
    list.Sort([](void* p, void* q) { return *static_cast<int*>(p) - *static_cast<int*>(q); });
    EXPECT_EQ(list.Count(), 3); // all zero: a stable sort keeps the order
    EXPECT_EQ(list.Last(), &v[3]);
    list.SetCount(1);
    EXPECT_EQ(list.Count(), 1);
}

TEST(StringList, TextSplitsEveryLineBreakAndJoinsWithCrLf)
{
    TStringList list;
    // CRLF, LF and a lone CR each end a line. "\r\r" leaves an empty fourth line, and the final
    // "\n" adds no sixth line.
    list.SetText(u"one\r\ntwo\nthree\r\rfive\n");
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Strings(3), u"");
    // Text puts a line break after every line, the last one included.
    EXPECT_EQ(list.Text(), u"one\r\ntwo\r\nthree\r\n\r\nfive\r\n");
    // LineBreak affects only how Text joins the lines.
    list.LineBreak = u"\n";
    EXPECT_EQ(list.Text(), u"one\ntwo\nthree\n\nfive\n");
    list.SetText(u"");
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, AddInsertDeleteObjectsAndSearch)
{
    TStringList list;
    TObject tag;
    list.Add(u"Alpha");
    list.AddObject(u"Beta", &tag);
    list.Insert(0, u"Zero");
    // Insert(0) shifted Alpha and Beta down, so Beta is at index 2.
    EXPECT_EQ(list.IndexOf(u"BETA"), 2); // case-insensitive by default
    EXPECT_EQ(list.IndexOfObject(&tag), 2);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(u"BETA"), -1);
    // Deleting Zero moves Alpha to 0 and Beta to 1, and Beta's object moves with it.
    list.Delete(0);
    EXPECT_EQ(list.Strings(0), u"Alpha");
    EXPECT_EQ(list.Objects(1), &tag);
    try {
        // With two strings, index 2 is out of range, and EStringListError carries the index.
        list.Strings(2);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (2)");
    }
    EXPECT_THROW(list.Insert(3, u"x"), EListError);

    // No "Path" entry exists, so SetValue appends the line "Path=C:\x" at index 2. Names(2)
    // returns the part before '='.
    list.SetValue(u"Path", u"C:\\x");
    EXPECT_EQ(list.Values(u"Path"), u"C:\\x");
    EXPECT_EQ(list.Names(2), u"Path");
    // An empty value removes the entry, so Count drops back to 2.
    list.SetValue(u"Path", u"");
    EXPECT_EQ(list.Count(), 2);
}

TEST(StringList, SortedListsHonourDuplicates)
{
    TStringList list;
    for (auto s : {u"pear", u"Apple", u"fig"}) list.Add(s);
    // Sorting existing entries ignores case by default, so "Apple" sorts before "fig".
    list.SetSorted(true);
    EXPECT_EQ(list.CommaText(), u"Apple,fig,pear");
    EXPECT_EQ(list.Add(u"APPLE"), 0); // dupIgnore: the existing index
    EXPECT_EQ(list.Count(), 3);
    // "banana" falls between Apple and fig, so it gets index 1 and pear moves to 3.
    EXPECT_EQ(list.Add(u"banana"), 1);
    EXPECT_EQ(list.IndexOf(u"PEAR"), 3);
    list.Duplicates = dupError;
    EXPECT_THROW(list.Add(u"fig"), EStringListError);
    list.Duplicates = dupAccept;
    // Under dupAccept the second "fig" is stored next to the first.
    list.Add(u"fig");
    EXPECT_EQ(list.CommaText(), u"Apple,banana,fig,fig,pear");
    // An explicit index would break the order of a sorted list, so Insert raises.
    EXPECT_THROW(list.Insert(0, u"x"), EStringListError);
}

TEST(StringList, CommaTextQuotesAndParses)
{
    // Each case checks both directions: the items must produce text, and parsing text back must
    // give the same items.
    struct Case { std::vector<String> items; String text; };
    const Case cases[] = {
        {{u"a", u"b"}, u"a,b"},
        {{u"a b", u"c"}, u"\"a b\",c"},
        {{u"say \"hi\""}, u"\"say \"\"hi\"\"\""},
        {{u""}, u"\"\""},
        {{u"a", u"", u"b"}, u"a,,b"},
        {{u"x,y"}, u"\"x,y\""},
    };
    for (const auto& c : cases) {
        TStringList list;
        for (const auto& s : c.items) list.Add(s);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        ASSERT_EQ(back.Count(), static_cast<int>(c.items.size())) << StringToUtf8(c.text);
        for (int i = 0; i < back.Count(); ++i) EXPECT_EQ(back.Strings(i), c.items[i]);
    }
    TStringList spaced;
    // The leading space is skipped, "one" and "two" are split at the space, and the trailing comma
    // adds an empty fourth entry.
    spaced.SetCommaText(u" one two,three,");
    EXPECT_EQ(spaced.Count(), 4); // unquoted spaces separate; a trailing comma adds ""
    EXPECT_EQ(spaced.Strings(1), u"two");
    EXPECT_EQ(spaced.Strings(3), u"");
}

TEST(StringList, ChangeEventsAndOwnedObjects)
{
    int changes = 0;
    TStringList list;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    // Outside an update, each Add fires OnChange once.
    list.Add(u"a");
    EXPECT_EQ(changes, 1);
    list.BeginUpdate();
    list.Add(u"b");
    list.Add(u"c");
    // The two adds made inside the update produce one notification at EndUpdate, so the total goes
    // from 1 to 2.
    list.EndUpdate();
    EXPECT_EQ(changes, 2);

    // Counts live instances through the shared pointer: the constructor adds one and the
    // destructor takes one away.
    struct TCounted : TObject {
        int* alive;
        explicit TCounted(int* a) : alive(a) { ++*alive; }
        ~TCounted() override { --*alive; }
    };
    int alive = 0;
    {
        TStringList owning;
        // With OwnsObjects set, Delete frees that line's object, so alive drops to 2. Destroying
        // the list at the end of the scope frees the other two.
        owning.OwnsObjects = true;
        owning.AddObject(u"1", new TCounted(&alive));
        owning.AddObject(u"2", new TCounted(&alive));
        owning.AddObject(u"3", new TCounted(&alive));
        owning.Delete(0);
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}
