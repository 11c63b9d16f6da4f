/*
 * Implements the toolkit root's runtime helpers. TObject gets its class name by demangling its
 * dynamic C++ type, caches one string per type, and frees itself by calling BeforeDestruction and
 * then delete. Every public Random overload draws from one 32-bit step, which either asks an
 * injected TRandomSource or advances RandSeed. The command line is read once and shared by
 * ParamStr and ParamCount. Pos and Copy map 1-based positions onto the 0-based String.
 */
#include "platform/vcl/System.h"

#include <cxxabi.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace vcl {

namespace {

String DemangledClassName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so std::free releases it. If demangling fails,
    // the raw mangled name is scanned instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    // The last name at nesting depth 0, without its template arguments:
    // "vcl::TList" -> "TList", "ns::TBox<ns::TItem>" -> "TBox".
    int depth = 0;
    size_t start = 0, end = full.size();
    for (size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        // Parentheses only raise the depth, so "(anonymous namespace)::TFoo" skips the "::" inside
        // them and yields "TFoo". Only a '<' at depth 0 marks where template arguments begin.
        if (c == '<' || c == '(') {
            if (depth++ == 0 && c == '<') end = i;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            start = i + 2;
            end = full.size();
            ++i;
        }
    }
    return rtl::Utf8ToString(full.substr(start, end > start ? end - start : 0));
}

} // namespace

String TObject::ClassName() const
{
    // Demangling is slow; one entry per class, built on first use.
    static std::map<std::type_index, String> cache;
    const std::type_info& type = typeid(*this);
    auto it = cache.find(type);
    if (it == cache.end()) it = cache.emplace(type, DemangledClassName(type)).first;
    return it->second;
}

bool TObject::ClassNameIs(const String& name) const
{
    const String own = ClassName();
    // Names of different length never match. Otherwise only ASCII a..z ignore case, since
    // subtracting 32 maps them onto A..Z, so u"tlist" matches u"TList".
    if (own.size() != name.size()) return false;
    for (size_t i = 0; i < own.size(); ++i) {
        char16_t a = own[i], b = name[i];
        if (a >= u'a' && a <= u'z') a -= 32;
        if (b >= u'a' && b <= u'z') b -= 32;
        if (a != b) return false;
    }
    return true;
}

void TObject::Free()
{
    // Overrides of BeforeDestruction are still reached here, because the destructor chain has not
    // started yet.
    BeforeDestruction();
    delete this;
}

String ClassNameOf(const TObject* obj)
{
    return obj ? obj->ClassName() : String(u"nil");
}

void RaiseUnassignedMethod()
{
    throw rtl::EInvalidOperation("Call of an unassigned method pointer");
}

// ---------------------------------------------------------------------------

int32_t RandSeed = 0;

namespace {
TRandomSource* g_randomSource = nullptr;

uint32_t NextRandom32()
{
    // An injected source replaces the generator entirely, so RandSeed is neither read nor
    // advanced.
    if (g_randomSource) return g_randomSource->Next32();
    // The toolkit's generator: seed * $08088405 + 1, modulo 2^32.
    uint32_t seed = static_cast<uint32_t>(RandSeed) * 0x08088405u + 1u;
    RandSeed = static_cast<int32_t>(seed);
    return seed;
}
} // namespace

void SetRandomSource(TRandomSource* source) { g_randomSource = source; }

void Randomize()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    RandSeed = static_cast<int32_t>(static_cast<uint32_t>(ts.tv_sec) * 1000003u +
                                    static_cast<uint32_t>(ts.tv_nsec));
}

int Random(int Range)
{
    if (Range <= 0) return 0;
    // Takes the high half of the 64-bit product. For example, 0x80000000 with Range 10 gives (2^31
    // * 10) >> 32 = 5, and the largest value gives Range - 1.
    return static_cast<int>((uint64_t(NextRandom32()) * uint64_t(Range)) >> 32);
}

double Random()
{
    return NextRandom32() / 4294967296.0;
}

int RandomRange(int AFrom, int ATo)
{
    // RandomRange(5, 2) becomes 2 + Random(3), giving one of 2..4. Equal bounds return that bound,
    // because Random(0) is 0.
    if (AFrom > ATo) std::swap(AFrom, ATo);
    return AFrom + Random(ATo - AFrom);
}

// ---------------------------------------------------------------------------

namespace {
std::vector<String> ReadCommandLine()
{
    std::vector<String> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(rtl::Utf8ToString(std::string_view(all).substr(start, end - start)));
        // Stepping past each NUL ends the loop after a trailing terminator, so "prog\0-v\0" yields
        // {"prog", "-v"} with no empty extra entry.
        start = end + 1;
    }
    return args;
}

const std::vector<String>& CommandLine()
{
    static const std::vector<String> args = ReadCommandLine();
    return args;
}
} // namespace

String ParamStr(int Index)
{
    if (Index == 0) {
        std::string buf(4096, '\0');
        // readlink adds no terminator, hence the explicit length. A result that fills all 4096
        // bytes may be cut off, so it is rejected.
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n > 0 && static_cast<size_t>(n) < buf.size()) return rtl::Utf8ToString(buf.substr(0, n));
        const auto& args = CommandLine();
        return args.empty() ? String() : args[0];
    }
    const auto& args = CommandLine();
    if (Index < 0 || static_cast<size_t>(Index) >= args.size()) return String();
    return args[Index];
}

int ParamCount()
{
    const auto& args = CommandLine();
    return args.empty() ? 0 : static_cast<int>(args.size()) - 1;
}

// ---------------------------------------------------------------------------

int Pos(const String& Substr, const String& S, int Offset)
{
    // Pos(u"b", u"abcb", 3) searches from index 2 and returns 4. An Offset past the end returns 0
    // without searching.
    if (Substr.empty() || Offset < 1 || static_cast<size_t>(Offset) > S.size()) return 0;
    size_t at = S.find(Substr, static_cast<size_t>(Offset) - 1);
    return at == String::npos ? 0 : static_cast<int>(at) + 1;
}

String Copy(const String& S, int Index, int Count)
{
    // Index is raised to 1 while Count stays as given, and substr clips a Count that runs past the
    // end. So Copy(u"hello", 2, 3) is u"ell" and Copy(u"hello", 4, 10) is u"lo".
    if (Index < 1) Index = 1;
    if (Count <= 0 || static_cast<size_t>(Index) > S.size()) return String();
    return S.substr(static_cast<size_t>(Index) - 1, static_cast<size_t>(Count));
}

String Copy(const String& S, int Index)
{
    return Copy(S, Index, static_cast<int>(S.size()));
}

} // namespace vcl
