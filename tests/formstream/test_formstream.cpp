/*
 * Checks the streamed-form reader and writer against bytes built by hand. A small resource fixture
 * must read into the expected object tree and write back byte for byte, and a tree assembled in
 * code must write those same bytes. Every value type, flag prefix and collection index must
 * survive a round trip. Further tests pin the typed accessors and the Make helpers' choice of
 * encoding. Truncated, corrupt or over-deep input must raise EReadError with a telling message,
 * and trees the reader could not read back must raise EWriteError when written.
 */
#include "platform/formstream/FormStream.h"
#include "tests/formstream/FormBytes.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Each payload is 8 header bytes plus two 4-byte pixels, 16 bytes in all, so its byte count sits
// entirely in the low byte of its 4-byte length.
const std::vector<uint8_t> kBlendedPicture = PictureData(2, 1, {0x80FF0000, 0x4000FF00});
const std::vector<uint8_t> kOpaquePicture = PictureData(1, 2, {0xFF0000FF, 0xFF123456});

// The built-in picture resource in miniature, encoded by hand.
struct ResourceFixture {
    FormBytes f;
    size_t firstDataCount = 0; // offset of the first Bitmap.Data byte count
    size_t bitmapsType = 0;    // offset of the Bitmaps collection's type byte

    ResourceFixture()
    {
        f.raw("TPF0").str("TKelSkinResDM").str("KelSkinResDM");
        f.str("OldCreateOrder").u8(vaFalse);
        // 265 and 313 fall outside the signed 8-bit range, so they take vaInt16, while 88 fits
        // vaInt8; this is what MakeInteger picks, which lets the code-built tree write the same
        // bytes.
        f.str("Height").u8(vaInt16).le(265, 2);
        f.str("Width").u8(vaInt16).le(313, 2);
        f.end();
        f.str("TKelSkinImageList").str("KelSkinImageListMain");
        f.str("Left").u8(vaInt16).le(136, 2);
        f.str("Top").u8(vaInt8).u8(88);
        f.str("Bitmaps");
        // The offset is taken before the type byte is written, so it points at vaCollection
        // itself; the corrupt-stream test overwrites that byte and, one byte later, the first
        // item's vaList.
        bitmapsType = f.size();
        f.u8(vaCollection);
        f.u8(vaList);
        f.str("ResID").u8(vaString).str("KelSkinCheckBox");
        f.str("Bitmap.DrawMode").u8(vaIdent).str("dmBlend");
        f.str("Bitmap.ResamplerClassName").u8(vaString).str("TNearestResampler");
        f.str("Bitmap.Data").u8(vaBinary);
        // The offset is taken after the vaBinary byte, so it points at the 4-byte length that
        // precedes the payload.
        firstDataCount = f.size();
        f.le(kBlendedPicture.size(), 4).raw(kBlendedPicture);
        f.end();
        // The second item has no DrawMode property, and the reader must leave it absent rather
        // than supply one.
        f.u8(vaList);
        f.str("ResID").u8(vaString).str("userheadtemp");
        f.str("Bitmap.ResamplerClassName").u8(vaString).str("TNearestResampler");
        f.str("Bitmap.Data").u8(vaBinary).le(kOpaquePicture.size(), 4).raw(kOpaquePicture);
        f.end();
        f.end();     // collection
        f.end();     // image list properties
        f.end();     // image list children
        f.end();     // root children
    }
};

// Takes the bytes by value and overwrites them starting at AT; at() throws if the patch runs past
// the end instead of writing out of bounds.
std::vector<uint8_t> Patched(std::vector<uint8_t> b, size_t at, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t x : bytes) b.at(at++) = x;
    return b;
}

TFormObject Obj(std::string cls, std::string name, uint8_t flags = 0)
{
    TFormObject o;
    o.ClassName = std::move(cls);
    o.Name = std::move(name);
    o.Flags = flags;
    return o;
}

} // namespace

TEST(FormStream, ResourceFixtureReadsAsTheTreeAndWritesBackByteExact)
{
    const ResourceFixture fx;
    const TFormObject root = ReadForm(fx.f.b);

    EXPECT_EQ(root.ClassName, "TKelSkinResDM");
    EXPECT_EQ(root.Name, "KelSkinResDM");
    ASSERT_EQ(root.Properties.size(), 3u);
    EXPECT_FALSE(root.FindProperty("OldCreateOrder")->AsBoolean());
    EXPECT_EQ(root.FindProperty("Height")->AsInteger(), 265);
    EXPECT_EQ(root.FindProperty("Width")->AsInteger(), 313);
    ASSERT_EQ(root.Children.size(), 1u);

    const TFormObject& list = root.Children[0];
    EXPECT_EQ(list.ClassName, "TKelSkinImageList");
    EXPECT_EQ(list.Name, "KelSkinImageListMain");
    EXPECT_EQ(list.FindProperty("Left")->AsInteger(), 136);
    EXPECT_EQ(list.FindProperty("Top")->AsInteger(), 88);
    EXPECT_TRUE(list.Children.empty());
    const TFormCollection& items = list.FindProperty("Bitmaps")->AsCollection();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].FindProperty("ResID")->AsString(), "KelSkinCheckBox");
    EXPECT_EQ(items[0].FindProperty("Bitmap.DrawMode")->AsIdent(), "dmBlend");
    EXPECT_EQ(items[0].FindProperty("Bitmap.ResamplerClassName")->AsText(), u"TNearestResampler");
    EXPECT_EQ(items[0].FindProperty("Bitmap.Data")->AsBinary(), kBlendedPicture);
    EXPECT_EQ(items[1].FindProperty("ResID")->AsString(), "userheadtemp");
    EXPECT_EQ(items[1].FindProperty("Bitmap.DrawMode"), nullptr);
    EXPECT_EQ(items[1].FindProperty("Bitmap.Data")->AsBinary(), kOpaquePicture);
    // Neither fixture item carries an index before its vaList, so Index stays empty.
    EXPECT_FALSE(items[0].Index);

    // Writing must reproduce every byte that was read, so property order and each value's type
    // byte are kept exactly as read.
    EXPECT_EQ(WriteForm(root), fx.f.b);
}

TEST(FormStream, TreeBuiltInCodeWritesTheSameBytesAsTheResource)
{
    // Properties go in fixture order, because the writer emits them in vector order and the
    // comparison is byte-exact.
    auto item = [](const char* id, bool blend, const std::vector<uint8_t>& data) {
        TFormCollectionItem it;
        it.Properties.push_back({"ResID", TFormValue::MakeString(id)});
        if (blend) it.Properties.push_back({"Bitmap.DrawMode", TFormValue::MakeIdent("dmBlend")});
        it.Properties.push_back({"Bitmap.ResamplerClassName", TFormValue::MakeString("TNearestResampler")});
        it.Properties.push_back({"Bitmap.Data", TFormValue::MakeBinary(data)});
        return it;
    };
    TFormObject list = Obj("TKelSkinImageList", "KelSkinImageListMain");
    // 136 becomes vaInt16, 88 becomes vaInt8, and the 17-byte resampler name becomes a short
    // vaString, all matching the fixture without naming a type.
    list.Properties = {{"Left", TFormValue::MakeInteger(136)},
                       {"Top", TFormValue::MakeInteger(88)},
                       {"Bitmaps", TFormValue::MakeCollection({item("KelSkinCheckBox", true, kBlendedPicture),
                                                               item("userheadtemp", false, kOpaquePicture)})}};
    TFormObject root = Obj("TKelSkinResDM", "KelSkinResDM");
    root.Properties = {{"OldCreateOrder", TFormValue::MakeBoolean(false)},
                       {"Height", TFormValue::MakeInteger(265)},
                       {"Width", TFormValue::MakeInteger(313)}};
    root.Children.push_back(list);
    EXPECT_EQ(WriteForm(root), ResourceFixture().f.b);
}

TEST(FormStream, EveryValueTypeFlagsAndIndexesRoundTrip)
{
    FormBytes f;
    // A first byte with high nibble F is a flag prefix, and its low nibble holds the flags.
    // Because ffChildPos is set, an integer child position (here -300 as vaInt16) comes before the
    // class name.
    f.raw("TPF0").u8(0xF0 | ffInherited | ffChildPos).u8(vaInt16).le(-300, 2).str("TForm").str("");
    f.str("N").u8(vaNull).str("Z").u8(vaNil).str("T").u8(vaTrue);
    // 0x80 read as a signed 8-bit value comes back as -128.
    f.str("I8").u8(vaInt8).u8(0x80).str("I32").u8(vaInt32).le(-70000, 4);
    f.str("Wide8").u8(vaInt32).le(5, 4); // an oversized encoding is kept
    f.str("I64").u8(vaInt64).le(0x123456789ABCDEF0ull, 8);
    // Floating, currency and date values are kept as raw bytes of fixed length, 10 for Extended, 4
    // for Single and 8 for the others, and are never interpreted.
    f.str("Ext").u8(vaExtended).raw("0123456789").str("Sgl").u8(vaSingle).raw("abcd");
    f.str("Cur").u8(vaCurrency).raw("12345678").str("Dt").u8(vaDate).raw("ABCDEFGH");
    f.str("Dbl").u8(vaDouble).raw("hgfedcba");
    // Long, UTF-8 and wide strings carry a 4-byte length. For vaWString that length counts 16-bit
    // units, so 2 means 4 bytes.
    f.str("L").u8(vaLString).le(3, 4).raw("\xE9\x01z");
    f.str("U").u8(vaUTF8String).le(2, 4).raw("\xC3\xA9");
    f.str("W").u8(vaWString).le(2, 4).le(0x4E2D, 2).le(0xD800, 2); // a lone surrogate survives
    f.str("S").u8(vaSet).str("fsBold").str("fsItalic").end();
    f.str("E").u8(vaSet).end();
    f.str("Lst").u8(vaList).u8(vaInt8).u8(1).u8(vaList).u8(vaIdent).str("x").end().end();
    // The first item is preceded by an index, vaInt8 7, while the second has no index and no
    // properties, only vaList and its end marker.
    f.str("Col").u8(vaCollection).u8(vaInt8).u8(7).u8(vaList).str("A").u8(vaFalse).end()
        .u8(vaList).end().end();
    f.str("Bin").u8(vaBinary).le(0, 4);
    f.end();
    f.str("TButton").str("B1").end().end();
    f.u8(0xF0 | ffInline).str("TFrame").str("F").end().end();
    f.end();

    const TFormObject root = ReadForm(f.b);
    EXPECT_EQ(root.Flags, ffInherited | ffChildPos);
    EXPECT_EQ(root.ChildPos, -300);
    EXPECT_EQ(root.Name, "");
    EXPECT_EQ(root.FindProperty("I8")->AsInteger(), -128);
    EXPECT_EQ(root.FindProperty("I32")->AsInteger(), -70000);
    EXPECT_EQ(root.FindProperty("Wide8")->Type, vaInt32);
    EXPECT_EQ(root.FindProperty("I64")->AsInteger(), 0x123456789ABCDEF0ll);
    EXPECT_EQ(root.FindProperty("Sgl")->Type, vaSingle);
    EXPECT_EQ(root.FindProperty("L")->AsText(), u"\u00E9\u0001z") << "8-bit strings read as Latin-1";
    EXPECT_EQ(root.FindProperty("U")->AsText(), u"\u00E9");
    // The lone surrogate appears as U+FFFD only in the text view, and the write-back below still
    // reproduces the raw unit.
    EXPECT_EQ(root.FindProperty("W")->AsText(), u"\u4E2D\uFFFD");
    EXPECT_EQ(root.FindProperty("S")->AsSet(), (TFormSet{"fsBold", "fsItalic"}));
    EXPECT_TRUE(root.FindProperty("E")->AsSet().empty());
    EXPECT_EQ(root.FindProperty("Z")->AsIdent(), "nil");
    EXPECT_TRUE(root.FindProperty("T")->AsBoolean());
    const TFormValueList& lst = root.FindProperty("Lst")->AsList();
    ASSERT_EQ(lst.size(), 2u);
    EXPECT_EQ(lst[1].AsList().at(0).AsIdent(), "x");
    const TFormCollection& col = root.FindProperty("Col")->AsCollection();
    ASSERT_EQ(col.size(), 2u);
    EXPECT_EQ(col[0].Index, 7);
    EXPECT_FALSE(col[1].Index);
    EXPECT_TRUE(col[1].Properties.empty());
    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children[1].Flags, ffInline);

    EXPECT_EQ(WriteForm(root), f.b);
    EXPECT_EQ(ReadForm(WriteForm(root)), root);
}

TEST(FormStream, TypedAccessOfTheWrongKindRaisesConvertError)
{
    // Each accessor checks the stored kind and throws instead of converting, so an integer cannot
    // be read as a string, nor a string as a number or identifier.
    const TFormValue i = TFormValue::MakeInteger(1);
    EXPECT_THROW(i.AsString(), rtl::EConvertError);
    EXPECT_THROW(i.AsBoolean(), rtl::EConvertError);
    EXPECT_THROW(i.AsBinary(), rtl::EConvertError);
    EXPECT_THROW(i.AsCollection(), rtl::EConvertError);
    EXPECT_THROW(TFormValue::MakeString("1").AsInteger(), rtl::EConvertError);
    EXPECT_THROW(TFormValue::MakeString("dmBlend").AsIdent(), rtl::EConvertError);
    // A type byte that disagrees with what the value holds is caught too.
    EXPECT_THROW((TFormValue{vaString, int64_t(1)}).AsString(), rtl::EConvertError);
}

TEST(FormStream, MakeIntegerAndMakeStringPickTheToolkitEncodings)
{
    // The smallest signed type that holds the value wins: vaInt8 for -128 to 127, vaInt16 up to
    // 32767, vaInt32 within the 32-bit limits, and vaInt64 beyond them, as 2147483648 shows.
    struct Case { int64_t v; TValueType t; };
    for (Case c : {Case{0, vaInt8}, {127, vaInt8}, {-128, vaInt8}, {128, vaInt16}, {-129, vaInt16},
                   {32767, vaInt16}, {32768, vaInt32}, {INT32_MIN, vaInt32}, {int64_t(INT32_MAX) + 1, vaInt64}})
        EXPECT_EQ(TFormValue::MakeInteger(c.v).Type, c.t) << c.v;
    // 255 bytes still fit a short string's one length byte, while 256 bytes need vaLString.
    EXPECT_EQ(TFormValue::MakeString(std::string(255, 'a')).Type, vaString);
    EXPECT_EQ(TFormValue::MakeString(std::string(256, 'a')).Type, vaLString);
}

TEST(FormStream, EveryTruncationOfTheFixtureRaisesReadError)
{
    const std::vector<uint8_t> full = ResourceFixture().f.b;
    // Every proper prefix, from the empty one up to one byte short, must fail, so no cut point may
    // parse as a complete form.
    for (size_t n = 0; n < full.size(); ++n) {
        // A copy of exactly n bytes, so that a sanitizer sees any read past the end.
        const std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_THROW(ReadForm(prefix), rtl::EReadError) << "prefix of " << n << " bytes";
    }
}

TEST(FormStream, CorruptStreamsRaiseReadErrorWithAClearMessage)
{
    const ResourceFixture fx;
    const std::vector<uint8_t>& good = fx.f.b;
    // One property P holds DEPTH nested lists. The containing object counts as a level too, so
    // kMaxFormDepth lists exceed the cap by one while kMaxFormDepth - 1 lists fit.
    auto deepLists = [](int depth) {
        FormBytes f;
        f.raw("TPF0").str("T").str("").str("P");
        for (int i = 0; i < depth; ++i) f.u8(vaList);
        for (int i = 0; i < depth; ++i) f.end();
        return f.end().end().b;
    };
    // DEPTH objects are nested, each the only child of the one before. Each object's properties
    // are closed at once, and all the children lists are closed at the end.
    auto deepObjects = [](int depth) {
        FormBytes f;
        f.raw("TPF0");
        for (int i = 0; i < depth; ++i) f.str("T").str("").end();
        for (int i = 0; i < depth; ++i) f.end();
        return f.b;
    };
    struct Case { const char* what; std::vector<uint8_t> bytes; const char* message; };
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    // In the one-too-long case, 16 + 1 = 17 still fits the low byte, and an empty message accepts
    // any text. The wide-string length of 0x7FFFFFFF units, counted in bytes, exceeds the signed
    // 32-bit range, yet it must still be reported as past the end.
    const Case cases[] = {
        {"bad signature", Patched(good, 3, {'1'}), "signature"},
        {"binary length past the end", Patched(good, fx.firstDataCount, {0xFF, 0xFF, 0xFF, 0x7F}), "past the end"},
        {"negative binary length", Patched(good, fx.firstDataCount, {0xFF, 0xFF, 0xFF, 0xFF}), "negative length"},
        {"binary length one too long", Patched(good, fx.firstDataCount, {uint8_t(kBlendedPicture.size() + 1)}), ""},
        {"unknown value type", Patched(good, fx.bitmapsType, {22}), "unknown value type 22"},
        {"collection item without a list", Patched(good, fx.bitmapsType + 1, {vaNil}), "does not start with a list"},
        {"bytes after the root", trailing, "after the root object"},
        {"empty class name after a prefix", FormBytes().raw("TPF0").u8(0xF1).str("").str("n").end().end().b,
         "without a class name"},
        {"child position that is not an integer", FormBytes().raw("TPF0").u8(0xF2).u8(vaString).str("x").str("T")
             .str("").end().end().b, "child position"},
        {"long string past the end", FormBytes().raw("TPF0").str("T").str("").str("P").u8(vaLString)
             .le(100, 4).raw("abc").b, "past the end"},
        {"wide string length overflowing twice", FormBytes().raw("TPF0").str("T").str("").str("P").u8(vaWString)
             .le(0x7FFFFFFF, 4).raw("ab").b, "past the end"},
        {"lists nested too deep", deepLists(kMaxFormDepth), "nesting deeper than 64"},
        {"objects nested too deep", deepObjects(kMaxFormDepth + 1), "nesting deeper than 64"},
        {"empty stream", {}, "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only EReadError is caught, so any other exception escapes and fails the test, and a read
        // that succeeds is reported explicitly.
        try {
            ReadForm(c.bytes);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Right at the cap both still read.
    EXPECT_NO_THROW(ReadForm(deepLists(kMaxFormDepth - 1)));
    EXPECT_NO_THROW(ReadForm(deepObjects(kMaxFormDepth)));
}

TEST(FormStream, WriterRefusesTreesTheReaderCouldNotReadBack)
{
    auto withProperty = [](TFormProperty p) {
        TFormObject o = Obj("TThing", "Thing");
        o.Properties.push_back(std::move(p));
        return o;
    };
    // Wrapping kMaxFormDepth times yields kMaxFormDepth + 1 nested objects, one level more than
    // deepObjects reads successfully.
    TFormObject deep = Obj("T", "");
    for (int i = 0; i < kMaxFormDepth; ++i) {
        TFormObject parent = Obj("T", "");
        parent.Children.push_back(std::move(deep));
        deep = std::move(parent);
    }
    struct Case { const char* what; TFormObject tree; };
    // Each tree breaks one rule that the reader enforces or the encoding cannot hold. Flags must
    // fit the prefix's low nibble, an integer must fit its declared type, a short string or name
    // must fit its length byte, and a raw double must be 8 bytes.
    const Case cases[] = {
        {"empty class name", Obj("", "x")},
        {"object name over 255 bytes", Obj("T", std::string(256, 'n'))},
        {"flags above $0F", Obj("T", "", 0x10)},
        {"empty property name", withProperty({"", TFormValue::MakeNil()})},
        {"integer that does not fit its type", withProperty({"P", TFormValue{vaInt8, int64_t(300)}})},
        {"short string over 255 bytes", withProperty({"P", TFormValue{vaString, std::string(256, 's')}})},
        {"payload of the wrong kind", withProperty({"P", TFormValue{vaBinary, std::string("x")}})},
        {"raw double of 7 bytes", withProperty({"P", TFormValue{vaDouble, TFormBytes(7)}})},
        {"empty set element", withProperty({"P", TFormValue::MakeSet({"a", ""})})},
        {"unknown type byte", withProperty({"P", TFormValue{static_cast<TValueType>(40), {}}})},
        {"nesting deeper than the reader accepts", deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(WriteForm(c.tree), rtl::EWriteError);
    }
}

TEST(FormStream, LongClassNamesGetAPrefixSoTheyReadBack)
{
    // Byte 4 follows the signature. A name of up to 239 bytes starts with its length, but a length
    // of 240 or more would read as a flag prefix, so such names get a bare 0xF0 prefix first.
    for (size_t n : {239u, 240u, 255u}) {
        const TFormObject o = Obj(std::string(n, 'C'), "x");
        const std::vector<uint8_t> bytes = WriteForm(o);
        EXPECT_EQ(bytes[4], n >= 240 ? 0xF0 : n) << n;
        EXPECT_EQ(ReadForm(bytes), o) << n;
    }
}
