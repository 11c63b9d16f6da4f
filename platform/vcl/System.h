// The toolkit's root: TObject, Delphi-style sets, method pointers with identity,
// the random number source, the command line and the 1-based string primitives.
//
// Decisions:
// - ClassName() is derived from the C++ type (namespace stripped), so every descendant
//   reports its own name without boilerplate; a class may override it.
// - Free() runs BeforeDestruction() on the whole object and then deletes it. Components
//   use that phase to notify others while their overrides still exist; a plain `delete`
//   works too (see Classes.h). Free() must not be called on a null pointer: use FreeAndNil.
// - TMethodPointer binds an object and one of its member functions. Two method pointers
//   are equal when they name the same object and the same member function; for TObject
//   descendants the member is compared as a member of TObject, so binding
//   (button, &TControl::WndProc) and (button, &TButton::WndProc) of an overridden virtual
//   compare equal, as the toolkit's (Code, Data) pairs do.
// - Random numbers come from the toolkit's linear congruential generator on RandSeed
//   unless a test injects another source with SetRandomSource.
#pragma once

#include "platform/base/SysUtils.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

namespace vcl {

using rtl::String;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The class name without namespace, e.g. u"TComponent".
    virtual String ClassName() const;
    bool ClassNameIs(const String& name) const;

    // Called by Free() before the destructor, while the whole object still exists.
    virtual void BeforeDestruction() {}
    // BeforeDestruction, then delete. Never call on null (use FreeAndNil).
    void Free();
};

// The class name of an object, "nil" for none (as the toolkit prints it in messages).
String ClassNameOf(const TObject* obj);

template <class T>
void FreeAndNil(T*& obj)
{
    T* p = obj;
    obj = nullptr;
    if (p) p->Free();
}

// ---------------------------------------------------------------------------
// TSet<E>: a set of enumeration values (ordinals 0..63), as the toolkit's `set of`.

template <class E>
class TSet {
    static_assert(std::is_enum_v<E>, "TSet holds enumeration values");

public:
    constexpr TSet() = default;
    constexpr TSet(E e) : FBits(Bit(e)) {}
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items) FBits |= Bit(e);
    }

    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
    constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }
    constexpr uint64_t Bits() const { return FBits; }
    static constexpr TSet FromBits(uint64_t bits) { TSet s; s.FBits = bits; return s; }

    friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
    constexpr TSet& operator+=(TSet b) { FBits |= b.FBits; return *this; }
    constexpr TSet& operator-=(TSet b) { FBits &= ~b.FBits; return *this; }
    // a <= b: every member of a is in b.
    friend constexpr bool operator<=(TSet a, TSet b) { return (a.FBits & ~b.FBits) == 0; }
    friend constexpr bool operator==(TSet, TSet) = default;

private:
    static constexpr uint64_t Bit(E e)
    {
        const auto ord = static_cast<uint64_t>(e);
        return ord < 64 ? uint64_t(1) << ord : 0;
    }
    uint64_t FBits = 0;
};

// ---------------------------------------------------------------------------
// TMethodPointer<R(Args...)>: an object plus one of its member functions, callable,
// comparable and null-able. TWndMethod is TMethodPointer<void(win::TMessage&)>.

[[noreturn]] void RaiseUnassignedMethod();

template <class Sig>
class TMethodPointer;

template <class R, class... A>
class TMethodPointer<R(A...)> {
    // Every member function pointer of the Itanium ABI is two words; the largest case
    // (a class with virtual bases) fits as well.
    using Code = unsigned char[2 * sizeof(void*)];
    using Thunk = R (*)(void* self, const unsigned char* code, A... args);

public:
    TMethodPointer() = default;
    TMethodPointer(std::nullptr_t) {}

    template <class C, class D>
        requires std::is_base_of_v<D, C>
    TMethodPointer(C* self, R (D::*method)(A...))
    {
        if (!self || !method) return;
        if constexpr (std::is_base_of_v<TObject, D>) {
            // Canonical form for the toolkit's classes: identity does not depend on
            // which class in the chain named the member.
            Bind<TObject>(static_cast<TObject*>(static_cast<D*>(self)),
                          static_cast<R (TObject::*)(A...)>(method));
        } else {
            Bind<D>(static_cast<D*>(self), method);
        }
    }

    explicit operator bool() const { return FThunk != nullptr; }
    bool Assigned() const { return FThunk != nullptr; }
    // The bound object (the toolkit's TMethod.Data).
    void* Data() const { return FSelf; }

    R operator()(A... args) const
    {
        if (!FThunk) RaiseUnassignedMethod();
        return FThunk(FSelf, FCode, std::forward<A>(args)...);
    }

    friend bool operator==(const TMethodPointer& a, const TMethodPointer& b)
    {
        return a.FSelf == b.FSelf && a.FThunk == b.FThunk &&
               std::memcmp(a.FCode, b.FCode, sizeof(Code)) == 0;
    }
    friend bool operator==(const TMethodPointer& a, std::nullptr_t) { return !a.FThunk; }

private:
    template <class K>
    void Bind(K* self, R (K::*method)(A...))
    {
        using M = R (K::*)(A...);
        static_assert(sizeof(M) <= sizeof(Code), "member function pointer too large");
        FSelf = const_cast<void*>(static_cast<const void*>(self));
        std::memcpy(FCode, &method, sizeof(M));
        FThunk = &Invoke<K>;
    }

    template <class K>
    static R Invoke(void* self, const unsigned char* code, A... args)
    {
        using M = R (K::*)(A...);
        M method;
        std::memcpy(&method, code, sizeof(M));
        // The compiler also checks the virtual-call branch of a member pointer call for
        // classes that have no virtual table and then warns about bounds it never reads.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
        return (static_cast<K*>(self)->*method)(std::forward<A>(args)...);
#pragma GCC diagnostic pop
    }

    void* FSelf = nullptr;
    Thunk FThunk = nullptr;
    alignas(void*) Code FCode{};
};

// ---------------------------------------------------------------------------
// Random numbers.

// The toolkit's seed; Randomize sets it from the clock, tests set it to repeat a run.
extern int32_t RandSeed;

// A replacement source of 32-bit random values (tests inject one to script chance).
class TRandomSource {
public:
    virtual ~TRandomSource() = default;
    virtual uint32_t Next32() = 0;
};
// nullptr restores the built-in generator on RandSeed. The source is not owned.
void SetRandomSource(TRandomSource* source);
void Randomize();
// 0 .. Range-1; 0 when Range <= 0.
int Random(int Range);
// [0, 1).
double Random();
// From .. To-1 (either order of the bounds).
int RandomRange(int AFrom, int ATo);

// ---------------------------------------------------------------------------
// The command line: ParamStr(0) is the executable's full path.

String ParamStr(int Index);
int ParamCount();

// ---------------------------------------------------------------------------
// 1-based string primitives.

// Position of Substr in S at or after Offset (1-based); 0 when absent or Substr is empty.
int Pos(const String& Substr, const String& S, int Offset = 1);
// Count characters from Index (1-based); indices and counts outside S are clipped.
String Copy(const String& S, int Index, int Count);
String Copy(const String& S, int Index); // to the end

} // namespace vcl
