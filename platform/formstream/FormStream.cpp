/*
 * Parses the TPF0 form layout into a TFormObject tree and serialises such a tree back to bytes,
 * with the TFormValue factories and typed accessors between the two. ReadForm runs a TFormReader
 * over the caller's span. Its single cursor FPos advances as ReadRoot checks the signature,
 * ReadObject recurses through objects and ReadValue dispatches on each type byte. Every read first
 * checks how many bytes are left and throws rtl::EReadError with the offset. WriteForm runs a
 * TFormWriter that appends to one byte vector, checks names and payloads and throws
 * rtl::EWriteError. Both keep an FDepth count that objects, lists, collections and collection
 * items all raise against kMaxFormDepth.
 */
#include "platform/formstream/FormStream.h"

#include <cstring>
#include <iterator>

namespace vcl {

namespace {

// Bytes of the fixed-size payloads kept raw.
size_t RawSize(TValueType t)
{
    // Widths of the five raw payload kinds. Any other type gives 0, so the function is only
    // meaningful for those five, as used in ReadValue and in WriteValue's size check.
    switch (t) {
    case vaExtended: return 10;
    case vaSingle: return 4;
    case vaCurrency:
    case vaDate:
    case vaDouble: return 8;
    default: return 0;
    }
}

const char* TypeName(unsigned t)
{
    // Indexed by the enum value, so the order must stay exactly that of TValueType from vaNull (0)
    // to vaDouble (21).
    static constexpr const char* names[] = {
        "vaNull",  "vaList",   "vaInt8", "vaInt16",   "vaInt32", "vaExtended", "vaString", "vaIdent",
        "vaFalse", "vaTrue",   "vaBinary", "vaSet",   "vaLString", "vaNil",    "vaCollection", "vaSingle",
        "vaCurrency", "vaDate", "vaWString", "vaInt64", "vaUTF8String", "vaDouble"};
    // std::size(names) is 22, so a type byte of 22 or more yields the generic text instead of
    // indexing past the array.
    return t < std::size(names) ? names[t] : "an unknown value type";
}

bool FitsType(TValueType t, int64_t v)
{
    // Only the three narrower widths are bounded. vaInt64 and every non-integer type pass, since
    // an int64_t always fits vaInt64. For example, 200 fails vaInt8 (at most 127) but fits
    // vaInt16.
    switch (t) {
    case vaInt8: return v >= INT8_MIN && v <= INT8_MAX;
    case vaInt16: return v >= INT16_MIN && v <= INT16_MAX;
    case vaInt32: return v >= INT32_MIN && v <= INT32_MAX;
    default: return true;
    }
}

TValueType SmallestIntType(int64_t v)
{
    // Tries the narrowest width first: -128 gives vaInt8, 128 gives vaInt16, 40000 gives vaInt32
    // and 3000000000 falls through to vaInt64.
    for (TValueType t : {vaInt8, vaInt16, vaInt32})
        if (FitsType(t, v)) return t;
    return vaInt64;
}

// --- reading ----------------------------------------------------------------------

class TFormReader {
public:
    // Only the span is kept, so the caller's bytes must outlive the reader; ReadForm uses each
    // reader for one parse.
    explicit TFormReader(std::span<const uint8_t> data) : FData(data) {}

    TFormObject ReadRoot()
    {
        // Need runs before memcmp, so a stream shorter than four bytes raises the truncation error
        // instead of reading past its end.
        Need(sizeof kFormSignature, "the signature");
        if (std::memcmp(FData.data(), kFormSignature, sizeof kFormSignature) != 0)
            throw rtl::EReadError("Invalid stream format: the form signature \"TPF0\" is missing");
        // The cursor starts past the four signature bytes, so the first byte ReadObject sees is
        // either a prefix or a class name length.
        FPos = sizeof kFormSignature;
        TFormObject root = ReadObject();
        // Trailing bytes make the whole stream invalid. For example, three extra bytes after the
        // root report "(3 bytes)".
        if (FPos != FData.size())
            Fail("unexpected data after the root object (" + std::to_string(FData.size() - FPos) + " bytes)");
        return root;
    }

private:
    // The offset is FPos at the moment of the throw. Callers that already consumed the faulty
    // bytes move FPos back first, so the message points at the start of the bad item.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw rtl::EReadError("Invalid form stream at offset " + std::to_string(FPos) + ": " + what);
    }

    size_t Left() const { return FData.size() - FPos; }

    void Need(size_t n, const char* what) const
    {
        // Comparing n with Left() rather than FPos + n with the size cannot overflow, even for a
        // huge n.
        if (n > Left())
            throw rtl::EReadError("Invalid form stream at offset " + std::to_string(FPos) + ": truncated in " + what +
                                  " (" + std::to_string(n) + " bytes needed, " + std::to_string(Left()) + " left)");
    }

    uint8_t Peek(const char* what) const
    {
        Need(1, what);
        return FData[FPos];
    }

    // Little-endian signed integer of n bytes.
    int64_t Int(size_t n, const char* what)
    {
        // Bytes are combined low byte first. For example, 0x34 0x12 gives 0x1234.
        Need(n, what);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint64_t(FData[FPos + i]) << (8 * i);
        FPos += n;
        const unsigned bits = static_cast<unsigned>(8 * n);
        // When the top bit of the n-byte value is set, every higher bit is filled with ones. For
        // example, n = 1 and byte 0xFF gives -1. n = 8 is skipped because shifting by 64 would be
        // undefined, and the value already occupies all 64 bits.
        if (bits < 64 && (v >> (bits - 1)) & 1) v |= ~uint64_t(0) << bits; // sign-extend
        return static_cast<int64_t>(v);
    }

    // Int sign-extends, so the result is masked back to 0..255; byte 0xF3 comes back as 243.
    uint8_t Byte(const char* what) { return static_cast<uint8_t>(Int(1, what) & 0xFF); }

    std::string Bytes(size_t n, const char* what)
    {
        Need(n, what);
        std::string s(reinterpret_cast<const char*>(FData.data() + FPos), n);
        FPos += n;
        return s;
    }

    // The length byte (0..255) decides how many bytes follow. A zero byte gives an empty string,
    // which the set reader takes as its end.
    std::string ShortString(const char* what) { return Bytes(Byte(what), what); }

    // A 4-byte length that must not be negative and must fit what is left, times unit.
    size_t Length(size_t unit, const char* what)
    {
        // Saving the start lets both errors below report the offset of the length field rather
        // than the byte after it.
        const size_t at = FPos;
        const int64_t n = Int(4, what);
        if (n < 0) {
            FPos = at;
            Fail(std::string("negative length ") + std::to_string(n) + " of " + what);
        }
        // Dividing Left() by unit instead of multiplying n by unit avoids overflow. For example,
        // with 10 bytes left and unit 2, n = 5 passes and n = 6 fails.
        if (static_cast<uint64_t>(n) > Left() / unit) {
            FPos = at;
            Fail(std::string("length ") + std::to_string(n) + " of " + what + " runs past the end of the stream");
        }
        return static_cast<size_t>(n);
    }

    class TDepth {
    public:
        // Raises the shared depth on construction and throws once it exceeds kMaxFormDepth. The
        // destructor lowers it again, so sibling objects and values do not accumulate depth.
        explicit TDepth(TFormReader& r) : FReader(r)
        {
            if (++FReader.FDepth > kMaxFormDepth)
                FReader.Fail("nesting deeper than " + std::to_string(kMaxFormDepth) + " levels");
        }
        ~TDepth() { --FReader.FDepth; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;

    private:
        TFormReader& FReader;
    };

    void EndOfList(const char* what)
    {
        if (Byte(what) != 0) { --FPos; Fail(std::string("missing end marker of ") + what); }
    }

    std::vector<TFormProperty> ReadProperties(const char* what)
    {
        std::vector<TFormProperty> props;
        while (Peek(what) != 0) {
            TFormProperty p;
            p.Name = ShortString("a property name");
            p.Value = ReadValue();
            props.push_back(std::move(p));
        }
        ++FPos;
        return props;
    }

    TFormObject ReadObject()
    {
        TDepth depth(*this);
        TFormObject obj;
        // A high nibble of 0xF marks a prefix, and the low nibble holds the flags. For example,
        // 0xF3 gives ffInherited | ffChildPos.
        if ((Peek("an object") & 0xF0) == 0xF0) {
            obj.Flags = Byte("an object prefix") & 0x0F;
            if (obj.Flags & ffChildPos) {
                const TFormValue pos = ReadValue();
                // Only the three narrower integer types are accepted, so the stored int64_t always
                // fits ChildPos.
                if (pos.Type != vaInt8 && pos.Type != vaInt16 && pos.Type != vaInt32)
                    Fail(std::string("the child position is ") + TypeName(pos.Type) + ", not an integer");
                obj.ChildPos = static_cast<int32_t>(std::get<int64_t>(pos.Data));
            }
        }
        obj.ClassName = ShortString("a class name");
        // A zero length can only appear here after a prefix, since a bare zero ends the parent's
        // child list before ReadObject is called.
        if (obj.ClassName.empty()) Fail("an object without a class name");
        obj.Name = ShortString("an object name");
        obj.Properties = ReadProperties("the property list");
        while (Peek("the child list") != 0) obj.Children.push_back(ReadObject());
        // Consumes the zero that ends the child list; the zero ending the property list was
        // consumed inside ReadProperties.
        ++FPos;
        return obj;
    }

    TFormValue ReadValue()
    {
        // Saved so that an unknown type byte is reported at its own offset.
        const size_t at = FPos;
        TFormValue v;
        const uint8_t type = Byte("a value type");
        // vaDouble (21) is the highest defined type, and every value from 0 to 21 has a case
        // below.
        if (type > vaDouble) {
            FPos = at;
            Fail("unknown value type " + std::to_string(type));
        }
        v.Type = static_cast<TValueType>(type);
        switch (v.Type) {
        case vaNull:
        case vaNil:
        case vaFalse:
        case vaTrue: break;
        case vaInt8: v.Data = Int(1, "an integer"); break;
        case vaInt16: v.Data = Int(2, "an integer"); break;
        case vaInt32: v.Data = Int(4, "an integer"); break;
        case vaInt64: v.Data = Int(8, "an integer"); break;
        case vaString:
        case vaIdent: v.Data = ShortString(v.Type == vaIdent ? "an identifier" : "a string"); break;
        case vaLString:
        // Length(1, ...) has already ensured that n bytes remain, so Bytes cannot fail the size
        // check here.
        case vaUTF8String: v.Data = Bytes(Length(1, "a string"), "a string"); break;
        case vaWString: {
            const size_t n = Length(2, "a wide string");
            std::u16string s(n, u'\0');
            // Length(2, ...) guaranteed 2n bytes, so direct indexing stays in range. Each UTF-16
            // unit is stored low byte first.
            for (size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(FData[FPos + 2 * i] | (FData[FPos + 2 * i + 1] << 8));
            FPos += 2 * n;
            v.Data = std::move(s);
            break;
        }
        case vaBinary: {
            const size_t n = Length(1, "a binary block");
            // The bytes are copied into the value, so the tree never refers to the caller's span.
            v.Data = TFormBytes(FData.begin() + static_cast<ptrdiff_t>(FPos), FData.begin() + static_cast<ptrdiff_t>(FPos + n));
            FPos += n;
            break;
        }
        case vaExtended:
        case vaSingle:
        case vaCurrency:
        case vaDate:
        case vaDouble: {
            const size_t n = RawSize(v.Type);
            // Passing the type name makes a truncated vaDouble report "truncated in vaDouble".
            Need(n, TypeName(v.Type));
            v.Data = TFormBytes(FData.begin() + static_cast<ptrdiff_t>(FPos), FData.begin() + static_cast<ptrdiff_t>(FPos + n));
            FPos += n;
            break;
        }
        case vaList: {
            // A list counts as one nesting level, so lists nested inside lists cannot recurse
            // without bound.
            TDepth depth(*this);
            TFormValueList list;
            while (Peek("a list") != 0) list.push_back(ReadValue());
            ++FPos;
            v.Data = std::move(list);
            break;
        }
        case vaSet: {
            TFormSet set;
            // Element names are read until an empty short string. An empty set is therefore a
            // single zero byte.
            for (std::string s = ShortString("a set"); !s.empty(); s = ShortString("a set")) set.push_back(std::move(s));
            v.Data = std::move(set);
            break;
        }
        case vaCollection: {
            TDepth depth(*this);
            TFormCollection items;
            // Each item is an optional integer index, a vaList byte, then properties up to a zero.
            // A zero in place of the next item ends the collection.
            while (Peek("a collection") != 0) {
                TFormCollectionItem item;
                const uint8_t next = Peek("a collection item");
                // Only vaInt8, vaInt16 or vaInt32 is taken as an index, so ReadValue is sure to
                // yield an int64_t. Any other byte must be vaList.
                if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                    item.Index = static_cast<int32_t>(std::get<int64_t>(ReadValue().Data));
                if (Peek("a collection item") != vaList) Fail("a collection item does not start with a list");
                ++FPos;
                // The item's property list is a second level, so a collection and its items use
                // two levels of kMaxFormDepth.
                TDepth itemDepth(*this);
                item.Properties = ReadProperties("a collection item");
                items.push_back(std::move(item));
            }
            ++FPos;
            v.Data = std::move(items);
            break;
        }
        }
        return v;
    }

    // FData is borrowed, FPos is the only cursor, and FDepth is the current nesting across
    // objects, lists and collections.
    std::span<const uint8_t> FData;
    size_t FPos = 0;
    int FDepth = 0;
};

// --- writing ----------------------------------------------------------------------

class TFormWriter {
public:
    std::vector<uint8_t> Write(const TFormObject& root)
    {
        // Only a capacity hint; the buffer still grows as needed.
        FOut.reserve(4096);
        for (char c : kFormSignature) FOut.push_back(static_cast<uint8_t>(c));
        WriteObject(root);
        // The buffer is moved out, so each writer produces one result.
        return std::move(FOut);
    }

private:
    [[noreturn]] static void Fail(const std::string& what) { throw rtl::EWriteError("Cannot write the form: " + what); }

    void Enter()
    {
        // Callers lower FDepth themselves after the nested part. After a throw the writer is
        // discarded, so the count is not restored.
        if (++FDepth > kMaxFormDepth) Fail("nesting deeper than " + std::to_string(kMaxFormDepth) + " levels");
    }

    void Int(int64_t v, size_t n)
    {
        // Writes low byte first through an unsigned shift. For example, v = -2 with n = 2 writes
        // 0xFE 0xFF, which the reader sign-extends back to -2.
        for (size_t i = 0; i < n; ++i) FOut.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    }

    void Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        FOut.insert(FOut.end(), b, b + n);
    }

    void ShortString(std::string_view s, const char* what)
    {
        // The length must fit one byte. The message quotes only the first 40 bytes of the text.
        if (s.size() > 255) Fail(std::string(what) + " \"" + std::string(s.substr(0, 40)) + "...\" is longer than 255 bytes");
        FOut.push_back(static_cast<uint8_t>(s.size()));
        Raw(s.data(), s.size());
    }

    void Length(size_t n, const char* what)
    {
        // The reader treats the 4-byte length as signed, so anything above INT32_MAX would come
        // back negative and be refused.
        if (n > static_cast<size_t>(INT32_MAX)) Fail(std::string(what) + " is longer than 2 GB");
        Int(static_cast<int64_t>(n), 4);
    }

    void SmallestInt(int64_t v)
    {
        // Writes the type byte, then that many bytes. For example, 300 becomes vaInt16 followed by
        // 0x2C 0x01.
        const TValueType t = SmallestIntType(v);
        FOut.push_back(t);
        Int(v, t == vaInt8 ? 1 : t == vaInt16 ? 2 : t == vaInt32 ? 4 : 8);
    }

    template <class T>
    const T& Payload(const TFormValue& v)
    {
        // Fail never returns, so a variant holding the wrong kind becomes an EWriteError instead
        // of a bad_variant_access.
        if (const T* p = std::get_if<T>(&v.Data)) return *p;
        Fail(std::string("a value of type ") + TypeName(v.Type) + " holds the wrong kind of data");
    }

    void WriteProperties(const std::vector<TFormProperty>& props)
    {
        for (const TFormProperty& p : props) {
            // An empty name would write a zero byte, which the reader takes as the end of the
            // property list.
            if (p.Name.empty()) Fail("a property without a name");
            ShortString(p.Name, "the property name");
            WriteValue(p.Value);
        }
        FOut.push_back(0);
    }

    void WriteObject(const TFormObject& obj)
    {
        Enter();
        // Flags fill the prefix's low nibble, and a higher bit would merge into the 0xF0 marker.
        if (obj.Flags & 0xF0) Fail("object flags above $0F");
        if (obj.ClassName.empty()) Fail("an object without a class name");
        // A class name of 240 bytes or more would have its length byte read as a
        // prefix, so such an object always gets one, even with no flags.
        if (obj.Flags || obj.ClassName.size() >= 0xF0) {
            // For example, Flags = ffChildPos writes 0xF2, followed by the child position.
            FOut.push_back(static_cast<uint8_t>(0xF0 | obj.Flags));
            // ChildPos is an int32_t, so SmallestInt picks vaInt8, vaInt16 or vaInt32, which are
            // the only types the reader accepts here.
            if (obj.Flags & ffChildPos) SmallestInt(obj.ChildPos);
        }
        ShortString(obj.ClassName, "the class name");
        ShortString(obj.Name, "the object name");
        WriteProperties(obj.Properties);
        for (const TFormObject& child : obj.Children) WriteObject(child);
        // Ends the child list; the zero ending the property list comes from WriteProperties.
        FOut.push_back(0);
        --FDepth;
    }

    void WriteValue(const TFormValue& v)
    {
        // The type is checked before anything is appended, so an unknown byte never reaches the
        // output.
        if (v.Type > vaDouble) Fail("unknown value type " + std::to_string(unsigned(v.Type)));
        FOut.push_back(v.Type);
        switch (v.Type) {
        case vaNull:
        case vaNil:
        case vaFalse:
        case vaTrue: break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64: {
            const int64_t i = Payload<int64_t>(v);
            // A vaInt8 value holding 300 is refused, since one byte could not hold it on reading
            // back.
            if (!FitsType(v.Type, i)) Fail(std::to_string(i) + " does not fit " + TypeName(v.Type));
            // The width follows the stored type rather than the value, so a vaInt32 holding 5
            // stays four bytes and round-trips unchanged.
            Int(i, v.Type == vaInt8 ? 1 : v.Type == vaInt16 ? 2 : v.Type == vaInt32 ? 4 : 8);
            break;
        }
        case vaString:
        case vaIdent: ShortString(Payload<std::string>(v), TypeName(v.Type)); break;
        case vaLString:
        case vaUTF8String: {
            const std::string& s = Payload<std::string>(v);
            Length(s.size(), "a string");
            Raw(s.data(), s.size());
            break;
        }
        case vaWString: {
            const std::u16string& s = Payload<std::u16string>(v);
            Length(s.size(), "a wide string");
            // Two bytes per unit, low byte first, matching the reader's vaWString loop.
            for (char16_t c : s) Int(c, 2);
            break;
        }
        case vaBinary: {
            const TFormBytes& b = Payload<TFormBytes>(v);
            Length(b.size(), "a binary block");
            Raw(b.data(), b.size());
            break;
        }
        case vaExtended:
        case vaSingle:
        case vaCurrency:
        case vaDate:
        case vaDouble: {
            const TFormBytes& b = Payload<TFormBytes>(v);
            // The reader always consumes exactly RawSize bytes, so any other length would shift
            // everything after it.
            if (b.size() != RawSize(v.Type))
                Fail(std::string(TypeName(v.Type)) + " needs " + std::to_string(RawSize(v.Type)) + " bytes, not " +
                     std::to_string(b.size()));
            Raw(b.data(), b.size());
            break;
        }
        case vaList: {
            // Matches the TDepth that the reader takes for a list.
            Enter();
            for (const TFormValue& item : Payload<TFormValueList>(v)) WriteValue(item);
            FOut.push_back(0);
            --FDepth;
            break;
        }
        case vaSet: {
            for (const std::string& s : Payload<TFormSet>(v)) {
                // An empty element would read back as the end of the set.
                if (s.empty()) Fail("an empty set element");
                ShortString(s, "a set element");
            }
            FOut.push_back(0);
            break;
        }
        case vaCollection: {
            Enter();
            for (const TFormCollectionItem& item : Payload<TFormCollection>(v)) {
                // An int32_t index never needs vaInt64, so the reader's index check accepts
                // whatever is written here.
                if (item.Index) SmallestInt(*item.Index);
                FOut.push_back(vaList);
                // The second level matches the reader's itemDepth for the item's property list.
                Enter();
                WriteProperties(item.Properties);
                --FDepth;
            }
            FOut.push_back(0);
            --FDepth;
            break;
        }
        }
    }

    // FOut collects the signature and everything after it; FDepth mirrors the reader's nesting
    // count.
    std::vector<uint8_t> FOut;
    int FDepth = 0;
};

} // namespace

// --- TFormValue -------------------------------------------------------------------

TFormValue TFormValue::MakeInteger(int64_t v) { return {SmallestIntType(v), v}; }

TFormValue TFormValue::MakeString(std::string_view s)
{
    // 255 is the largest count a short string's length byte holds, so a 256-byte text becomes
    // vaLString.
    return {s.size() <= 255 ? vaString : vaLString, std::string(s)};
}

TFormValue TFormValue::MakeUtf8String(std::string_view s) { return {vaUTF8String, std::string(s)}; }
TFormValue TFormValue::MakeWideString(std::u16string_view s) { return {vaWString, std::u16string(s)}; }
TFormValue TFormValue::MakeIdent(std::string_view s) { return {vaIdent, std::string(s)}; }
// Booleans carry their value in the type byte alone, with an empty payload.
TFormValue TFormValue::MakeBoolean(bool b) { return {b ? vaTrue : vaFalse, {}}; }
TFormValue TFormValue::MakeBinary(TFormBytes bytes) { return {vaBinary, std::move(bytes)}; }
TFormValue TFormValue::MakeList(TFormValueList values) { return {vaList, std::move(values)}; }
TFormValue TFormValue::MakeSet(TFormSet names) { return {vaSet, std::move(names)}; }
TFormValue TFormValue::MakeCollection(TFormCollection items) { return {vaCollection, std::move(items)}; }
TFormValue TFormValue::MakeNil() { return {vaNil, {}}; }
TFormValue TFormValue::MakeNull() { return {vaNull, {}}; }

namespace {

[[noreturn]] void WrongKind(const TFormValue& v, const char* wanted)
{
    // Names the value's actual type, so the message says what was found as well as what was
    // wanted.
    throw rtl::EConvertError(std::string("A form value of type ") + TypeName(v.Type) + " is not " + wanted);
}

template <class T>
const T& Held(const TFormValue& v, TValueType type, const char* wanted)
{
    // Both the type byte and the variant kind must match, so a value whose Data disagrees with its
    // Type is refused too.
    const T* p = v.Type == type ? std::get_if<T>(&v.Data) : nullptr;
    if (!p) WrongKind(v, wanted);
    return *p;
}

} // namespace

int64_t TFormValue::AsInteger() const
{
    // Accepts any of the four integer widths and returns the stored int64_t whatever width the
    // stream used.
    const int64_t* p = IsInteger() ? std::get_if<int64_t>(&Data) : nullptr;
    if (!p) WrongKind(*this, "an integer");
    return *p;
}

std::string TFormValue::AsString() const
{
    // vaWString is converted to UTF-8 through rtl::StringToUtf8. The other string types return
    // their stored bytes, and vaIdent is not a string here.
    if (Type == vaWString) {
        if (const auto* w = std::get_if<std::u16string>(&Data)) return rtl::StringToUtf8(*w);
    } else if (IsString()) {
        if (const auto* s = std::get_if<std::string>(&Data)) return *s;
    }
    // Reached for non-string types and also for a string type whose Data holds another kind.
    WrongKind(*this, "a string");
}

rtl::String TFormValue::AsText() const
{
    // UTF-16 goes through UTF-8 (by AsString) and then into rtl::String, as vaUTF8String does.
    if (Type == vaWString || Type == vaUTF8String) return rtl::Utf8ToString(AsString());
    const std::string bytes = AsString();
    rtl::String out(bytes.size(), u'\0');
    // Each byte becomes one code unit of the same value, which is Latin-1. For example, 0xE9
    // becomes U+00E9. The cast through unsigned char keeps bytes above 0x7F from turning negative.
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

std::string TFormValue::AsIdent() const
{
    // These keyword values carry no payload, so their spelled names are returned instead.
    switch (Type) {
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: return Held<std::string>(*this, vaIdent, "an identifier");
    }
}

bool TFormValue::AsBoolean() const
{
    if (Type != vaFalse && Type != vaTrue) WrongKind(*this, "a Boolean");
    return Type == vaTrue;
}

const TFormBytes& TFormValue::AsBinary() const { return Held<TFormBytes>(*this, vaBinary, "a binary block"); }
const TFormValueList& TFormValue::AsList() const { return Held<TFormValueList>(*this, vaList, "a list"); }
const TFormSet& TFormValue::AsSet() const { return Held<TFormSet>(*this, vaSet, "a set"); }
const TFormCollection& TFormValue::AsCollection() const
{
    return Held<TFormCollection>(*this, vaCollection, "a collection");
}

// Type is compared as well, so a vaInt8 holding 5 differs from a vaInt16 holding 5. The variant
// comparison recurses through lists and collections.
bool operator==(const TFormValue& a, const TFormValue& b) { return a.Type == b.Type && a.Data == b.Data; }

const TFormValue* FindFormProperty(const std::vector<TFormProperty>& properties, std::string_view name)
{
    // A linear scan that returns the first match, so with duplicate names the earliest one in
    // stream order wins.
    for (const TFormProperty& p : properties)
        if (p.Name == name) return &p.Value;
    return nullptr;
}

// A temporary reader parses the whole span; either a complete tree comes back or an exception is
// thrown.
TFormObject ReadForm(std::span<const uint8_t> data) { return TFormReader(data).ReadRoot(); }

// A temporary writer produces the full byte vector or throws EWriteError.
std::vector<uint8_t> WriteForm(const TFormObject& root) { return TFormWriter().Write(root); }

} // namespace vcl
