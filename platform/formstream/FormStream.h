// The toolkit's binary streamed-form format ("TPF0"): a reader into a small tree and a
// writer back to bytes. Forms and data modules are described by it; the built-in picture
// list reaches the library this way.
//
// Layout, as the format has it (integers little-endian):
//   stream    = "TPF0" object
//   object    = [prefix] shortstr(class) shortstr(name) property* 0 object* 0
//   prefix    = one byte $F0 | flags (ffInherited 1, ffChildPos 2, ffInline 4),
//               followed by an integer value (the child position) when ffChildPos is set
//   property  = shortstr(name, not empty) value
//   shortstr  = one length byte, then that many bytes
//   value     = type byte (TValueType) and its payload:
//     vaNull, vaNil, vaFalse, vaTrue   nothing
//     vaInt8/16/32/64                  1/2/4/8 bytes, signed
//     vaString, vaIdent                shortstr
//     vaLString, vaUTF8String          4-byte length, then that many bytes
//     vaWString                        4-byte length in UTF-16 units, then twice as many bytes
//     vaBinary                         4-byte byte count, then the bytes
//     vaExtended 10, vaSingle 4, vaCurrency 8, vaDate 8, vaDouble 8 bytes (kept raw)
//     vaList                           value* 0
//     vaSet                            shortstr* then an empty shortstr
//     vaCollection                     item* 0; item = [integer value: order index] vaList property* 0
//
// Decisions worth knowing when calling this:
// - ReadForm checks every length, count and type byte against what is left before it
//   allocates or reads; a truncated stream, a length past the end, an unknown type byte,
//   nesting deeper than kMaxFormDepth (objects, lists and collections together), an empty
//   class name, a wrong signature or bytes after the root object raise rtl::EReadError
//   naming the offset. Nothing partial is returned.
// - Every value keeps its type byte, so a tree read from a stream writes back to the
//   same bytes. The object prefix and collection order indexes are written as the
//   toolkit writes them (the smallest integer that holds the value; a prefix only when a
//   flag is set), so a bare $F0 prefix or an oversized index encoding is normalised.
//   The exception: a class name of 240 bytes or more always gets a prefix, since its
//   length byte alone would read as one.
// - WriteForm refuses (rtl::EWriteError) trees the reader could not read back: names
//   longer than 255 bytes, empty class or property names, an empty set element, a
//   payload that does not match its type byte or does not fit it, nesting deeper than
//   kMaxFormDepth.
// - Properties are kept in stream order, whatever it is; unknown and designer properties
//   stay in the tree for the caller to ignore.
#pragma once

#include "platform/base/SysUtils.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vcl {

enum TValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// Object prefix flags.
constexpr uint8_t ffInherited = 1;
constexpr uint8_t ffChildPos = 2;
constexpr uint8_t ffInline = 4;

constexpr int kMaxFormDepth = 64;

struct TFormProperty;
struct TFormCollectionItem;
struct TFormValue;

using TFormBytes = std::vector<uint8_t>;
using TFormValueList = std::vector<TFormValue>;
using TFormSet = std::vector<std::string>;
using TFormCollection = std::vector<TFormCollectionItem>;

struct TFormValue {
    // What Data holds, by Type:
    //   monostate        vaNull, vaNil, vaFalse, vaTrue
    //   int64_t          vaInt8, vaInt16, vaInt32, vaInt64
    //   std::string      vaString, vaLString (8-bit characters), vaUTF8String (UTF-8), vaIdent
    //   std::u16string   vaWString
    //   TFormBytes       vaBinary; the raw payload of vaExtended, vaSingle, vaCurrency, vaDate, vaDouble
    //   TFormValueList   vaList
    //   TFormSet         vaSet
    //   TFormCollection  vaCollection
    using TData = std::variant<std::monostate, int64_t, std::string, std::u16string, TFormBytes, TFormValueList,
                               TFormSet, TFormCollection>;

    TValueType Type = vaNull;
    TData Data;

    // Values as the toolkit's writer would store them.
    static TFormValue MakeInteger(int64_t v);          // the smallest of vaInt8/16/32/64
    static TFormValue MakeString(std::string_view s);  // vaString up to 255 bytes, else vaLString
    static TFormValue MakeUtf8String(std::string_view s);
    static TFormValue MakeWideString(std::u16string_view s);
    static TFormValue MakeIdent(std::string_view s);
    static TFormValue MakeBoolean(bool b);
    static TFormValue MakeBinary(TFormBytes bytes);
    static TFormValue MakeList(TFormValueList values);
    static TFormValue MakeSet(TFormSet names);
    static TFormValue MakeCollection(TFormCollection items);
    static TFormValue MakeNil();
    static TFormValue MakeNull();

    // Typed access; a value of another kind raises rtl::EConvertError.
    bool IsInteger() const { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32 || Type == vaInt64; }
    bool IsString() const { return Type == vaString || Type == vaLString || Type == vaUTF8String || Type == vaWString; }
    int64_t AsInteger() const;
    // vaString/vaLString bytes, vaUTF8String bytes, vaWString as UTF-8.
    std::string AsString() const;
    // Strings as text: 8-bit strings read as Latin-1, UTF-8 and UTF-16 as they are.
    rtl::String AsText() const;
    // vaIdent; vaFalse, vaTrue, vaNil and vaNull read as "False", "True", "nil", "Null".
    std::string AsIdent() const;
    bool AsBoolean() const;
    const TFormBytes& AsBinary() const;
    const TFormValueList& AsList() const;
    const TFormSet& AsSet() const;
    const TFormCollection& AsCollection() const;

    friend bool operator==(const TFormValue& a, const TFormValue& b);
};

struct TFormProperty {
    std::string Name; // dotted for sub-objects: "Bitmap.DrawMode"
    TFormValue Value;
    friend bool operator==(const TFormProperty&, const TFormProperty&) = default;
};

const TFormValue* FindFormProperty(const std::vector<TFormProperty>& properties, std::string_view name);

struct TFormCollectionItem {
    std::optional<int32_t> Index; // the optional order index before the item
    std::vector<TFormProperty> Properties;
    const TFormValue* FindProperty(std::string_view name) const { return FindFormProperty(Properties, name); }
    friend bool operator==(const TFormCollectionItem&, const TFormCollectionItem&) = default;
};

struct TFormObject {
    std::string ClassName;
    std::string Name;
    uint8_t Flags = 0;    // ffInherited | ffChildPos | ffInline
    int32_t ChildPos = 0; // stored only with ffChildPos
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;

    // The first property of that name (exact match), or nullptr.
    const TFormValue* FindProperty(std::string_view name) const { return FindFormProperty(Properties, name); }
    friend bool operator==(const TFormObject&, const TFormObject&) = default;
};

inline constexpr char kFormSignature[4] = {'T', 'P', 'F', '0'};

TFormObject ReadForm(std::span<const uint8_t> data);
std::vector<uint8_t> WriteForm(const TFormObject& root);

} // namespace vcl
