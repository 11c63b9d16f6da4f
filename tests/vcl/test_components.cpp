// Component model: ownership, notifications, free notification, names, state, Assign.
#include "platform/vcl/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

std::vector<std::string> g_log;

std::string N(const TComponent* c) { return c ? StringToUtf8(c->Name()) : "null"; }

// Logs what happens to it; records how it saw the world as it died.
class TProbe : public TComponent {
public:
    using TComponent::TComponent;
    TProbe(TComponent* AOwner, const String& AName) : TComponent(AOwner) { SetName(AName); }
    ~TProbe() override
    {
        g_log.push_back("free " + N(this) + (Owner() ? " still owned" : ""));
    }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // A receiver can still tell what kind of component is leaving.
        const bool whole = dynamic_cast<TProbe*>(AComponent) != nullptr;
        g_log.push_back(N(this) + (Operation == opInsert ? " +" : " -") + N(AComponent) +
                        (whole ? "" : " (partial)"));
    }
    void ComponentConstructed(TComponent* AComponent) override
    {
        const bool whole = dynamic_cast<TProbe*>(AComponent) != nullptr;
        g_log.push_back(N(this) + " *" + N(AComponent) + (whole ? "" : " (partial)"));
        if (ThrowOnConstructed) throw EComponentError(u"refused");
        TComponent::ComponentConstructed(AComponent);
    }
    bool ThrowOnConstructed = false;
};

// Holds a reference to a component of another owner.
class THolder : public TProbe {
public:
    using TProbe::TProbe;
    void SetTarget(TComponent* Value) { SetComponentReference(this, FTarget, Value); }
    TComponent* Target() const { return FTarget; }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TProbe::Notification(AComponent, Operation);
        ClearReference(FTarget, AComponent, Operation);
    }

private:
    TComponent* FTarget = nullptr;
};

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

} // namespace

TEST_F(ComponentTest, OwnerFreesOwnedLastFirstAndNotifiesTheRest)
{
    auto* owner = new TProbe(nullptr, u"Owner");
    new TProbe(owner, u"A");
    new TProbe(owner, u"B");
    new TProbe(owner, u"C");
    ASSERT_EQ(owner->ComponentCount(), 3);
    g_log.clear();

    owner->Free();
    // Each one leaves the list (everyone left is told, while the leaver is whole) before
    // it is deleted; the last inserted goes first.
    const std::vector<std::string> expected = {
        "C -C", "B -C", "A -C", "Owner -C", "free C",
        "B -B", "A -B", "Owner -B", "free B",
        "A -A", "Owner -A", "free A",
        "free Owner"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(ComponentTest, InsertAndRemoveReachOwnerAndEverySibling)
{
    TProbe owner(nullptr, u"Owner");
    auto* a = new TProbe(&owner, u"A");
    g_log.clear();
    // Not named yet while inserted, and (C++) only its TComponent part exists then.
    auto* b = new TProbe(&owner);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A + (partial)", "Owner + (partial)"}));
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_EQ(owner.Components(1), b);

    g_log.clear();
    b->SetName(u"B");
    delete a; // a plain delete still unlinks and tells the others
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(g_log.back(), "Owner -A (partial)");
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "B -A (partial)"), g_log.end());

    EXPECT_THROW(owner.Components(1), EListError);
}

TEST_F(ComponentTest, AfterConstructionAnnouncesTheWholeNewcomerOnceToOwnerAndSiblings)
{
    TProbe owner(nullptr, u"Owner");
    new TProbe(&owner, u"A");
    g_log.clear();
    auto* b = CreateComponent<TProbe>(&owner, u"B");
    const std::vector<std::string> expected = {"A + (partial)", "Owner + (partial)", "Owner *B", "B *B", "A *B"};
    EXPECT_EQ(g_log, expected);
    g_log.clear();
    b->AfterConstruction(); // once only
    auto* lone = CreateComponent<TProbe>(nullptr, u"Lone"); // no owner: nobody to tell
    EXPECT_TRUE(g_log.empty());
    lone->Free();

    // An announcement that raises frees the newcomer; the error reaches the caller.
    owner.ThrowOnConstructed = true;
    EXPECT_THROW(CreateComponent<TProbe>(&owner, u"C"), EComponentError);
    EXPECT_EQ(owner.ComponentCount(), 2);
}

TEST_F(ComponentTest, FreeNotificationClearsReferenceAcrossOwners)
{
    auto* form1 = new TProbe(nullptr, u"Form1");
    auto* form2 = new TProbe(nullptr, u"Form2");
    auto* holder = new THolder(form1, u"Holder");
    auto* target = new TProbe(form2, u"Target");
    holder->SetTarget(target);

    form2->Free(); // target dies with its owner
    EXPECT_EQ(holder->Target(), nullptr);

    // The other way round: the holder dies first and the target must forget it.
    auto* form3 = new TProbe(nullptr, u"Form3");
    auto* target2 = new TProbe(form3, u"Target2");
    holder->SetTarget(target2);
    delete holder;
    g_log.clear();
    delete target2; // would touch the freed holder if the link were one-sided
    EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(),
                            [](const std::string& s) { return s.rfind("Holder", 0) == 0; }),
              0);
    delete form3;
    delete form1;
}

TEST_F(ComponentTest, AWatchedSiblingLeavingTheOwnerAliveTakesNoLinkWithIt)
{
    // The holder forgets a target that leaves their common owner (moved or taken out);
    // the target, living on, must forget the holder too, or it would tell a freed one.
    for (bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved" : "taken out");
        auto* form1 = new TProbe(nullptr, u"Form1");
        auto* form2 = new TProbe(nullptr, u"Form2");
        auto* holder = new THolder(form1, u"Holder");
        auto* target = new TProbe(form1, u"Target");
        holder->SetTarget(target);
        if (moved) form2->InsertComponent(target);
        else form1->RemoveComponent(target);
        EXPECT_EQ(holder->Target(), nullptr);

        delete holder;
        g_log.clear();
        delete target;
        EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(),
                                [](const std::string& s) { return s.rfind("Holder", 0) == 0; }),
                  0);
        delete form2;
        delete form1;
    }
}

TEST_F(ComponentTest, ReplacingAReferenceDropsTheOldLink)
{
    TProbe form1(nullptr, u"Form1"), form2(nullptr, u"Form2");
    auto* holder = new THolder(&form1, u"Holder");
    auto* first = new TProbe(&form2, u"First");
    auto* second = new TProbe(&form2, u"Second");
    holder->SetTarget(first);
    holder->SetTarget(second);
    g_log.clear();
    delete first;
    EXPECT_EQ(holder->Target(), second);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Holder -First (partial)"), 0);
    delete second;
    EXPECT_EQ(holder->Target(), nullptr);
}

TEST_F(ComponentTest, NamesAreIdentifiersUniqueAmongSiblings)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName(u"Button1");
    try {
        b->SetName(u"BUTTON1");
        FAIL() << "duplicate name accepted";
    } catch (const EComponentError& e) {
        EXPECT_STREQ(e.what(), "A component named BUTTON1 already exists");
    }
    EXPECT_EQ(b->Name(), u"");
    a->SetName(u"button1"); // renaming itself in another case is no conflict
    EXPECT_EQ(owner.FindComponent(u"BUTTON1"), a);
    EXPECT_EQ(owner.FindComponent(u""), nullptr);

    struct Case { const char16_t* name; bool valid; };
    const Case cases[] = {{u"Edit1", true},  {u"_x", true},   {u"", true},    {u"1Edit", false},
                          {u"my edit", false}, {u"a.b", false}, {u"\u00e9t\u00e9", false}};
    for (const auto& c : cases) {
        b->SetName(u"Before");
        if (c.valid) {
            EXPECT_NO_THROW(b->SetName(c.name)) << StringToUtf8(c.name);
        } else {
            try {
                b->SetName(c.name);
                ADD_FAILURE() << StringToUtf8(c.name);
            } catch (const EComponentError& e) {
                EXPECT_EQ(e.Message(), "'" + StringToUtf8(c.name) + "' is not a valid component name");
                EXPECT_EQ(b->Name(), u"Before");
            }
        }
    }

    // Components of different owners may share a name; moving one into a clash fails
    // and leaves it where it was.
    TComponent other(nullptr);
    auto* c = new TComponent(&other);
    c->SetName(u"Button1");
    EXPECT_THROW(owner.InsertComponent(c), EComponentError);
    EXPECT_EQ(c->Owner(), &other);
    // Unnamed components never clash.
    new TComponent(&owner);
    new TComponent(&owner);
}

TEST_F(ComponentTest, OwnershipCannotFormACycle)
{
    TComponent root(nullptr);
    auto* child = new TComponent(&root);
    auto* grandchild = new TComponent(child);
    EXPECT_THROW(grandchild->InsertComponent(&root), EComponentError);
    EXPECT_THROW(grandchild->InsertComponent(child), EComponentError);
    EXPECT_EQ(child->Owner(), &root);

    // Moving between owners takes it out of the old list.
    TComponent other(nullptr);
    other.InsertComponent(grandchild);
    EXPECT_EQ(child->ComponentCount(), 0);
    EXPECT_EQ(grandchild->Owner(), &other);
}

TEST_F(ComponentTest, StateFlagsFollowDesigningLoadingAndDestroying)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    owner.SetDesigning(true);
    EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
    auto* b = new TComponent(&owner); // inherits the designer state on insertion
    EXPECT_TRUE(b->ComponentState().Contains(csDesigning));
    owner.SetDesigning(false, false);
    EXPECT_FALSE(owner.ComponentState().Contains(csDesigning));
    EXPECT_TRUE(b->ComponentState().Contains(csDesigning));

    a->BeginLoading();
    EXPECT_TRUE(a->ComponentState().Contains(csLoading));
    EXPECT_TRUE(a->ComponentState().Contains(csReading));
    a->EndReading();
    EXPECT_FALSE(a->ComponentState().Contains(csReading));
    a->Loaded();
    EXPECT_FALSE(a->ComponentState().Contains(csLoading));

    // While the owner dies, what it owns already knows.
    struct TWatcher : TComponent {
        using TComponent::TComponent;
        bool* sawDestroying = nullptr;
        ~TWatcher() override { *sawDestroying = Owner() == nullptr && ComponentState().Contains(csDestroying); }
    };
    bool saw = false;
    auto* parent = new TComponent(nullptr);
    (new TWatcher(parent))->sawDestroying = &saw;
    parent->Free();
    EXPECT_TRUE(saw);
}

namespace {
class TFoo : public TPersistent {
public:
    int Value = 0;
};
class TBar : public TPersistent {
public:
    int Value = 7;
    void AssignTo(TPersistent* Dest) override
    {
        if (auto* foo = dynamic_cast<TFoo*>(Dest)) foo->Value = Value;
        else TPersistent::AssignTo(Dest);
    }
};
} // namespace

TEST(Persistent, AssignFallsBackToAssignToThenRaisesWithBothClassNames)
{
    TFoo foo;
    TBar bar;
    foo.Assign(&bar);
    EXPECT_EQ(foo.Value, 7);

    struct Case { TPersistent* dest; TPersistent* source; const char* message; };
    TComponent comp(nullptr);
    const Case cases[] = {
        {&bar, &foo, "Cannot assign a TFoo to a TBar"},
        {&foo, nullptr, "Cannot assign a nil to a TFoo"},
        {&comp, &bar, "Cannot assign a TBar to a TComponent"},
    };
    for (const auto& c : cases) {
        try {
            c.dest->Assign(c.source);
            ADD_FAILURE() << c.message;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(ClassNameOf(nullptr), u"nil");
    EXPECT_TRUE(bar.ClassNameIs(u"tbar"));
}
