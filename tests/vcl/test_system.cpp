// Sets, method pointers, random numbers, the command line and 1-based strings.
#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/System.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vcl;

TEST(Set, IncludeExcludeAndOperators)
{
    TShiftState s{ssShift, ssCtrl};
    EXPECT_TRUE(s.Contains(ssShift));
    EXPECT_FALSE(s.Contains(ssAlt));
    // Include and Exclude return the set, so the calls chain.
    s.Include(ssDouble).Exclude(ssShift);
    EXPECT_EQ(s, (TShiftState{ssCtrl, ssDouble}));
    // + adds a member, - removes members, * intersects, and <= tests for a subset.
    EXPECT_EQ(s + ssLeft, (TShiftState{ssCtrl, ssDouble, ssLeft}));
    EXPECT_EQ(s - TShiftState{ssCtrl}, TShiftState(ssDouble));
    EXPECT_EQ(s * (TShiftState{ssCtrl, ssAlt}), TShiftState(ssCtrl));
    EXPECT_TRUE(TShiftState{ssCtrl} <= s);
    EXPECT_FALSE(s <= TShiftState{ssCtrl});
    EXPECT_TRUE(TShiftState().Empty());
}

namespace {

// A stand-in for a message record: the window layer binds void(TMessage&).
struct TDummyMessage {
    unsigned Msg = 0;
    intptr_t Result = 0;
};
using TDummyMethod = TMethodPointer<void(TDummyMessage&)>;

class TBase : public TObject {
public:
    explicit TBase(int tag) : Tag(tag) {}
    // Result tells which method ran on which object: Tag for this method, -Tag for Other, and 1000
    // + Tag for the override.
    virtual void WndProc(TDummyMessage& m) { m.Result = Tag; }
    void Other(TDummyMessage& m) { m.Result = -Tag; }
    int Tag;
};

class TDerived : public TBase {
public:
    using TBase::TBase;
    void WndProc(TDummyMessage& m) override { m.Result = 1000 + Tag; }
    // The subclassing pattern: replace the window procedure and chain to the saved one.
    TDummyMethod Saved;
    void Hook(TDummyMessage& m)
    {
        // With Tag 7, the saved override sets 1007 and the hook adds 1, giving 1008.
        Saved(m);
        m.Result += 1;
    }
};

// Not a toolkit class: binding works too, compared per class.
struct TPlain {
    int Add(int a, int b) { return a + b + bias; }
    int bias = 0;
};

} // namespace

TEST(MethodPointer, IdentityIsObjectPlusMethod)
{
    TBase a(1), b(2);
    const TDummyMethod a1(&a, &TBase::WndProc), a2(&a, &TBase::WndProc);
    // Two pointers are equal only when both the object and the method match.
    EXPECT_TRUE(a1 == a2);
    EXPECT_FALSE(a1 == TDummyMethod(&b, &TBase::WndProc));
    EXPECT_FALSE(a1 == TDummyMethod(&a, &TBase::Other));
    EXPECT_EQ(a1.Data(), &a);

    TDummyMethod none;
    EXPECT_FALSE(none);
    // A default-constructed pointer is empty, equals nullptr, and raises EInvalidOperation when
    // called.
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(none == TDummyMethod(nullptr));
    EXPECT_FALSE(a1 == none);
    TDummyMessage m;
    EXPECT_THROW(none(m), EInvalidOperation);

    // An override named through either class is the same method of the same object, and
    // the call dispatches to the override.
    TDerived d(5);
    const TDummyMethod viaBase(&d, &TBase::WndProc), viaDerived(&d, &TDerived::WndProc);
    EXPECT_TRUE(viaBase == viaDerived);
    viaBase(m);
    // The call dispatches to TDerived::WndProc: 1000 + 5.
    EXPECT_EQ(m.Result, 1005);

    // Aggregate initialization sets bias to 3, so 1 + 2 + 3 gives 6.
    TPlain p{3};
    TMethodPointer<int(int, int)> add(&p, &TPlain::Add);
    EXPECT_EQ(add(1, 2), 6);
    EXPECT_TRUE(add == TMethodPointer<int(int, int)>(&p, &TPlain::Add));
}

TEST(MethodPointer, SavedProcedureIsRestoredAndComparesEqual)
{
    TDerived d(7);
    TDummyMethod windowProc(&d, &TDerived::WndProc);
    const TDummyMethod original = windowProc;

    // The current procedure is saved before it is replaced, so Hook can chain to it.
    d.Saved = windowProc;
    windowProc = TDummyMethod(&d, &TDerived::Hook);
    TDummyMessage m;
    windowProc(m);
    EXPECT_EQ(m.Result, 1008);
    EXPECT_FALSE(windowProc == original);

    // Only unhook when nobody hooked after us.
    if (windowProc == TDummyMethod(&d, &TDerived::Hook)) windowProc = d.Saved;
    // The hook was still installed, so the saved procedure went back in and compares equal to the
    // original.
    EXPECT_TRUE(windowProc == original);
}

TEST(Random, SeedRepeatsTheSequenceAndStaysInRange)
{
    // Resetting RandSeed to the same value replays the same 50 values.
    RandSeed = 12345;
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random(100));
    RandSeed = 12345;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random(100), first[i]);
    for (int v : first) EXPECT_TRUE(v >= 0 && v < 100);

    // The generator: seed * $08088405 + 1 modulo 2^32, and the range scales the new seed.
    RandSeed = 0;
    // The seed steps from 0 to 0 * $08088405 + 1 = 1, and scaling 1 by 10 gives 0.
    EXPECT_EQ(Random(10), 0);
    EXPECT_EQ(RandSeed, 1);
    // The next seed is 1 * $08088405 + 1 = $08088406, and scaling by 2^16 keeps its top 16 bits.
    EXPECT_EQ(Random(1 << 16), int(0x08088406u >> 16));

    // A range of zero or below gives 0.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    for (int i = 0; i < 100; ++i) {
        const double x = Random();
        EXPECT_TRUE(x >= 0.0 && x < 1.0);
        // With the bounds given high first, values still fall from 5 up to, but not including, 10.
        const int r = RandomRange(10, 5);
        EXPECT_TRUE(r >= 5 && r < 10);
    }
}

TEST(Random, InjectedSourceDrivesEveryCall)
{
    struct TScript : TRandomSource {
        std::vector<uint32_t> values;
        size_t next = 0;
        // Cycles through the scripted values with a modulo, so the script never runs out.
        uint32_t Next32() override { return values[next++ % values.size()]; }
    } script;
    script.values = {0u, 0xFFFFFFFFu, 0x80000000u};
    SetRandomSource(&script);
    // Scaling each value by 10 over 2^32 gives 0 for 0, 9 for 0xFFFFFFFF and 5 for 0x80000000.
    EXPECT_EQ(Random(10), 0);
    EXPECT_EQ(Random(10), 9);
    EXPECT_EQ(Random(10), 5);
    EXPECT_DOUBLE_EQ(Random(), 0.0);
    EXPECT_LT(Random(), 1.0);
    // Passing nullptr restores the built-in generator, which uses RandSeed again.
    SetRandomSource(nullptr);
    RandSeed = 0;
    Random(10);
    EXPECT_EQ(RandSeed, 1); // the built-in generator is back
}

TEST(CommandLine, ParamStrZeroIsTheExecutable)
{
    char buf[4096];
    // readlink does not write a terminating zero, so only the n bytes it returns are compared.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    ASSERT_GT(n, 0);
    const String exe = ParamStr(0);
    EXPECT_EQ(StringToUtf8(exe), std::string(buf, n));
    EXPECT_TRUE(FileExists(exe));
    EXPECT_EQ(ExtractFileName(exe), u"vcl_tests");
    EXPECT_GE(ParamCount(), 0);
    // An index above ParamCount or below zero gives an empty string.
    EXPECT_EQ(ParamStr(ParamCount() + 1), u"");
    EXPECT_EQ(ParamStr(-1), u"");
}

TEST(Strings, PosAndCopyAreOneBased)
{
    struct PosCase { const char16_t* sub; const char16_t* s; int offset; int expected; };
    const PosCase pos[] = {
        {u"b", u"abcb", 1, 2}, {u"b", u"abcb", 3, 4}, {u"x", u"abc", 1, 0},
        {u"", u"abc", 1, 0},   {u"abc", u"abc", 1, 1}, {u"c", u"abc", 4, 0}, {u"a", u"abc", 0, 0},
    };
    // The offset is the 1-based position where the search starts: "b" from 3 in "abcb" finds 4. An
    // empty pattern, an offset of 0, or an offset past the length gives 0.
    for (const auto& c : pos) EXPECT_EQ(Pos(c.sub, c.s, c.offset), c.expected) << StringToUtf8(c.sub);

    struct CopyCase { int index; int count; const char16_t* expected; };
    const CopyCase copies[] = {
        {1, 2, u"ab"}, {2, 100, u"bcd"}, {0, 2, u"ab"}, {5, 1, u""}, {3, -1, u""}, {4, 1, u"d"},
    };
    // Index 0 counts as 1, a count that runs past the end is cut short, and a start past the end
    // or a negative count gives an empty string; without a count, Copy runs to the end.
    for (const auto& c : copies) EXPECT_EQ(Copy(u"abcd", c.index, c.count), c.expected);
    EXPECT_EQ(Copy(u"abcd", 2), u"bcd");
}
