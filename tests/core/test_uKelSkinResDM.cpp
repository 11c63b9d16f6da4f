// The picture list, the resource data module and its streamed form: the built-in list
// of each edition after start-up, byte-exact round trips, and streams that must be
// refused without loading anything.
#include "core/uKelSkinResDM.h"
#include "platform/formstream/BitmapData.h"
#include "platform/formstream/FormStream.h"
#include "platform/vcl/Resources.h"
#include "tests/core/CorePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace kelskin;
using coretest::Hex;
using vcl::TFormObject;
using vcl::TFormValue;

// Gathers each item's ResID as UTF-8 in collection order, so whole lists and single entries can be
// compared as plain strings.
std::vector<std::string> Identifiers(const TKelSkinImageList& list)
{
    std::vector<std::string> ids;
    for (int i = 0; i < list.Bitmaps()->Count(); ++i) ids.push_back(rtl::StringToUtf8(list.Bitmaps()->Items(i)->ResID()));
    return ids;
}

// Each start is a run of its own: the edition is selected afresh.
void Start(vcl::TEdition e)
{
    // The reset comes before the selection so an edition picked by an earlier test does not carry
    // over; the module built next then loads from the resource of the edition just chosen.
    vcl::ResetEdition();
    vcl::SelectEdition(e);
    InitializeKelSkinResDM();
}

class ResDMStartUp : public testing::Test {
protected:
    // Frees the global module and then shuts the toolkit down, so each fixture test starts with no
    // module and a fresh toolkit.
    void TearDown() override
    {
        FinalizeKelSkinResDM();
        vcl::ShutDown();
    }
};

// Index 78 is the highlight spin picture, 79 the tool button, and 80 to 92 the thirteen
// placeholder pictures, giving 93 items.
TEST_F(ResDMStartUp, ZumListCarriesItsNinetyThreePicturesInResourceOrder)
{
    Start(vcl::TEdition::ZumList);
    ASSERT_TRUE(KelSkinResDM);
    EXPECT_EQ(KelSkinResDM->Name(), u"KelSkinResDM");
    EXPECT_EQ(KelSkinResDM->Owner(), nullptr);
    TKelSkinImageList& list = *KelSkinResDM->KelSkinImageListMain;
    EXPECT_EQ(list.Name(), u"KelSkinImageListMain");
    EXPECT_EQ(list.Owner(), KelSkinResDM);

    const std::vector<std::string> ids = Identifiers(list);
    ASSERT_EQ(ids.size(), 93u);
    EXPECT_EQ(ids.front(), "KelSkinCheckBox");
    EXPECT_EQ(ids[1], "KelSkinButton");
    EXPECT_EQ(ids[78], "KelSkinSpin_highlight_down111");
    EXPECT_EQ(ids[79], "KelSkinToolbtn");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "userheadtemp"), 13);
    // ids.end() - 13 starts at index 80, so every duplicate placeholder sits after KelSkinToolbtn
    // and none is mixed in earlier.
    EXPECT_TRUE(std::all_of(ids.end() - 13, ids.end(), [](const std::string& s) { return s == "userheadtemp"; }));

    for (int i = 0; i < 93; ++i) {
        const TKelSkinImage& b = *list.Bitmaps()->Items(i)->Bitmap();
        // Only the pressed tab and the placeholders load as dmOpaque; every other picture must be
        // dmBlend, and all use nearest-neighbour resampling.
        const bool opaque = ids[i] == "KelSkinTabDown" || ids[i] == "userheadtemp";
        EXPECT_EQ(b.DrawMode(), opaque ? gr32::dmOpaque : gr32::dmBlend) << ids[i];
        EXPECT_EQ(b.ResamplerClassName(), "TNearestResampler") << ids[i];
        EXPECT_TRUE(list.Bitmaps()->Items(i)->Description().empty());
    }
    struct TSize {
        int Index, W, H;
    };
    // Spot checks of sizes taken from the list; index 92 is the last placeholder, 40 by 40.
    for (TSize s : {TSize{0, 68, 17}, TSize{1, 340, 27}, TSize{10, 20, 26}, TSize{12, 117, 19}, TSize{92, 40, 40}}) {
        const TKelSkinImage& b = *list.Bitmaps()->Items(s.Index)->Bitmap();
        EXPECT_EQ(b.Width(), s.W) << ids[s.Index];
        EXPECT_EQ(b.Height(), s.H) << ids[s.Index];
    }
    // Not a blank list: the check box strip has opaque and clear pixels.
    const TKelSkinImage& check = *list.Bitmaps()->Items(0)->Bitmap();
    const auto* px = check.Bits();
    // c >> 24 keeps the top byte of the 32-bit colour, its alpha; 255 is fully opaque, and 68 * 17
    // = 1156 covers the whole check box strip.
    EXPECT_TRUE(std::any_of(px, px + 68 * 17, [](gr32::TColor32 c) { return c >> 24 == 255; }));
}

TEST_F(ResDMStartUp, EachEditionLoadsItsOwnList)
{
    Start(vcl::TEdition::ZumList);
    const std::vector<std::string> zum = Identifiers(*KelSkinResDM->KelSkinImageListMain);
    FinalizeKelSkinResDM();

    // The demo lists are derived from the ZumList one: std::erase drops every match, so removing
    // the spin picture and the 13 placeholders leaves 93 - 1 - 13 = 79 entries, and dropping the
    // tool button as well leaves 78 for the search demo.
    std::vector<std::string> demo = zum;
    std::erase(demo, "KelSkinSpin_highlight_down111");
    std::erase(demo, "userheadtemp");
    std::vector<std::string> search = demo;
    std::erase(search, "KelSkinToolbtn");

    struct TCase {
        vcl::TEdition Edition;
        const std::vector<std::string>& Expected;
        size_t Count;
    };
    // ZumList runs last, so switching back after two other editions must give exactly the first
    // list again.
    for (const TCase& c : {TCase{vcl::TEdition::KelSkinDemo, demo, 79}, TCase{vcl::TEdition::KelSearchDemo, search, 78},
                           TCase{vcl::TEdition::ZumList, zum, 93}}) {
        Start(c.Edition);
        const std::vector<std::string> ids = Identifiers(*KelSkinResDM->KelSkinImageListMain);
        EXPECT_EQ(ids.size(), c.Count);
        EXPECT_EQ(ids, c.Expected);
        FinalizeKelSkinResDM();
        // Finalization sets the global back to null, which lets the next Start build a new module.
        EXPECT_EQ(KelSkinResDM, nullptr);
    }
}

// A second initialization while the global exists must leave the same module in place rather than
// build another.
TEST_F(ResDMStartUp, InitializationKeepsAnExistingModule)
{
    Start(vcl::TEdition::ZumList);
    TKelSkinResDM* first = KelSkinResDM;
    Start(vcl::TEdition::ZumList);
    EXPECT_EQ(KelSkinResDM, first);
}

TEST_F(ResDMStartUp, AMissingResourceRaisesFromTheConstructor)
{
    Start(vcl::TEdition::ZumList);
    // Removing the registered RCDATA resource makes the constructor's lookup fail; the global
    // built by Start is untouched, and the module here is a separate one with no owner.
    ASSERT_TRUE(vcl::UnregisterResource(KelSkinResDMResourceName, vcl::RT_RCDATA));
    EXPECT_THROW(TKelSkinResDM dm(nullptr), vcl::EResNotFound);
}

// Every edition's built-in stream read into components and written back: the same
// bytes, so the generator and the library agree on every byte of the layout.
// Through the toolkit's start-up: the unit creates the global, registered with the
// screen's name table, and its finalization frees it.
TEST_F(ResDMStartUp, TheUnitRunsWithTheToolkitsStartUpAndShutDown)
{
    // No Start here: registering the unit ties the module's creation to StartUp and its release to
    // ShutDown, and the global is found by name through the toolkit.
    vcl::SelectEdition(vcl::TEdition::KelSearchDemo);
    RegisterKelSkinResDMUnit();
    vcl::StartUp();
    ASSERT_TRUE(KelSkinResDM);
    // 78 is the search demo's count, so the edition selected before StartUp is the one loaded.
    EXPECT_EQ(KelSkinResDM->KelSkinImageListMain->Bitmaps()->Count(), 78);
    EXPECT_EQ(vcl::FindGlobalComponent(u"KelSkinResDM"), KelSkinResDM);
    vcl::ShutDown();
    EXPECT_EQ(KelSkinResDM, nullptr);
}

// Each built-in stream must also load the designer size 313 by 265 and the list's design position
// 136, 88.
TEST(ResDMStream, BuiltinResourcesWriteBackByteForByte)
{
    for (TBuiltinEdition e : {TBuiltinEdition::ZumList, TBuiltinEdition::KelSkinDemo, TBuiltinEdition::KelSearchDemo}) {
        const std::span<const uint8_t> bytes = BuiltinResDMForm(e);
        TKelSkinResDM dm(nullptr, bytes);
        EXPECT_EQ(dm.Name(), u"KelSkinResDM");
        EXPECT_FALSE(dm.OldCreateOrder);
        EXPECT_EQ(dm.DesignHeight, 265);
        EXPECT_EQ(dm.DesignWidth, 313);
        EXPECT_EQ(dm.KelSkinImageListMain->DesignLeft, 136);
        EXPECT_EQ(dm.KelSkinImageListMain->DesignTop, 88);
        const std::vector<uint8_t> back = WriteKelSkinResDM(dm);
        // The four-iterator std::equal also fails on a length difference, so missing or extra
        // bytes are caught; int(e) labels the failing edition.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin(), back.end())) << int(e);
    }
}

// A small module: two items, one with a description and a non-Latin identifier.
TFormObject SmallForm()
{
    // Each pixel is base + x + 10 * y, so every pixel of a picture is distinct and a misplaced one
    // shows up.
    auto data = [](int w, int h, gr32::TColor32 base) {
        return TFormValue::MakeBinary(vcl::EncodeBitmapData(coretest::Picture(w, h, [&](int x, int y) { return base + uint32_t(x + 10 * y); })));
    };
    vcl::TFormCollectionItem a, b;
    // The first item gives its draw mode as an identifier, the form in which the stream carries
    // it.
    a.Properties = {{"ResID", TFormValue::MakeString("First")},
                    {"Bitmap.DrawMode", TFormValue::MakeIdent("dmBlend")},
                    {"Bitmap.ResamplerClassName", TFormValue::MakeString("TNearestResampler")},
                    {"Bitmap.Data", data(3, 2, 0x80102030)}};
    // The second item has no DrawMode entry; the round trip expects dmOpaque for it and writes
    // none back.
    b.Properties = {{"ResID", TFormValue::MakeWideString(u"Zweit\u00e9\u4e2d")},
                    {"Bitmap.ResamplerClassName", TFormValue::MakeString("TLinearResampler")},
                    {"Bitmap.Data", data(1, 4, 0xFF405060)},
                    {"Description", TFormValue::MakeString("second picture")}};
    // Left and Top become the list's design position, the same 136 and 88 the built-in streams
    // carry.
    TFormObject list{"TKelSkinImageList", "KelSkinImageListMain", 0, 0,
                     {{"Bitmaps", TFormValue::MakeCollection({a, b})}, {"Left", TFormValue::MakeInteger(136)},
                      {"Top", TFormValue::MakeInteger(88)}},
                     {}};
    return {"TKelSkinResDM", "KelSkinResDM", 0, 0,
            {{"OldCreateOrder", TFormValue::MakeBoolean(false)}, {"Height", TFormValue::MakeInteger(265)},
             {"Width", TFormValue::MakeInteger(313)}},
            {list}};
}

TEST(ResDMStream, ASmallModuleRoundTripsByteForByte)
{
    const std::vector<uint8_t> bytes = vcl::WriteForm(SmallForm());
    TKelSkinResDM dm(nullptr, bytes);
    TKelSkinBitmapCollection& items = *dm.KelSkinImageListMain->Bitmaps();
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Items(0)->ResID(), u"First");
    EXPECT_EQ(items.Items(0)->Bitmap()->DrawMode(), gr32::dmBlend);
    // Pixel (2, 1) is 0x80102030 + 2 + 10 * 1 = 0x8010203C.
    EXPECT_EQ(Hex(items.Items(0)->Bitmap()->Pixel(2, 1)), Hex(0x8010203C));
    EXPECT_EQ(items.Items(1)->ResID(), u"Zweit\u00e9\u4e2d");
    EXPECT_EQ(items.Items(1)->Description(), u"second picture");
    EXPECT_EQ(items.Items(1)->Bitmap()->DrawMode(), gr32::dmOpaque);
    EXPECT_EQ(items.Items(1)->Bitmap()->ResamplerClassName(), "TLinearResampler");
    EXPECT_EQ(items.Items(1)->Bitmap()->Height(), 4);
    // Writing back reproduces the input exactly, so the writer follows SmallForm's property order
    // and omits the absent draw mode.
    EXPECT_EQ(WriteKelSkinResDM(dm), bytes);
}

TEST(ResDMStream, PropertiesInAnyOrderAndDesignerPropertiesLoadTheSame)
{
    TFormObject form = SmallForm();
    TFormObject& list = form.Children[0];
    // The item lists are reversed first, while Bitmaps is still the list's property 0; the
    // reversal of the list's own properties two lines below then moves it to the end.
    for (auto& item : std::get<vcl::TFormCollection>(list.Properties[0].Value.Data))
        std::reverse(item.Properties.begin(), item.Properties.end());
    std::reverse(list.Properties.begin(), list.Properties.end());
    std::reverse(form.Properties.begin(), form.Properties.end());
    // Designer-only properties must load without error and be dropped, since the expected output
    // is the plain SmallForm stream.
    form.Properties.push_back({"PixelsPerInch", TFormValue::MakeInteger(96)});
    form.Properties.push_back({"HorizontalOffset", TFormValue::MakeInteger(5)});

    TKelSkinResDM shuffled(nullptr, vcl::WriteForm(form));
    EXPECT_EQ(WriteKelSkinResDM(shuffled), vcl::WriteForm(SmallForm()));
}

// Each case breaks one thing in a valid stream; the module already holds a list that
// must come through unchanged.
struct TCorruptCase {
    const char* Name;
    // Applied to the tree before it is written; BreakBytes below works on the written bytes
    // instead.
    std::function<void(TFormObject&)> Break; // on the tree, or null
    std::function<void(std::vector<uint8_t>&)> BreakBytes; // on the bytes, or null
};

vcl::TFormCollectionItem& Item(TFormObject& f, int i)
{
    // Assumes the unshuffled SmallForm layout: child 0 is the image list and its property 0 is the
    // Bitmaps collection.
    return std::get<vcl::TFormCollection>(f.Children[0].Properties[0].Value.Data)[size_t(i)];
}

TFormValue& ItemProperty(TFormObject& f, int i, const std::string& name)
{
    for (auto& p : Item(f, i).Properties)
        if (p.Name == name) return p.Value;
    // Raised when the item lacks the property, as for DrawMode on item 1.
    throw std::logic_error("no " + name);
}

void SetBinary(TFormValue& v, std::vector<uint8_t> bytes)
{
    v = TFormValue::MakeBinary(std::move(bytes));
}

std::vector<uint8_t> DataOf(int32_t w, int32_t h, size_t pixelBytes)
{
    // Builds bitmap data as a width and height header in host byte order followed by pixelBytes
    // filler bytes; 3 by 2 pixels of 4 bytes need 24, so 23 and 25 are one byte short and one byte
    // long.
    std::vector<uint8_t> d(8 + pixelBytes, 0x55);
    std::memcpy(d.data(), &w, 4);
    std::memcpy(d.data() + 4, &h, 4);
    return d;
}

TEST(ResDMStream, CorruptStreamsRaiseAndLoadNothing)
{
    // Byte cases spoil the signature, cut the stream at its end or middle, or add one trailing
    // byte; the size overflow case asks for 0x40000000 squared, 2^60 pixels, which no 32-bit count
    // can hold; the other tree cases each give one property, value kind, class, name or child that
    // the reader must reject.
    const std::vector<TCorruptCase> cases = {
        {"wrong signature", nullptr, [](auto& b) { b[3] = '1'; }},
        {"truncated", nullptr, [](auto& b) { b.resize(b.size() - 30); }},
        {"truncated inside a picture", nullptr, [](auto& b) { b.resize(b.size() / 2); }},
        {"trailing bytes", nullptr, [](auto& b) { b.push_back(0); }},
        {"data shorter than its size", [](auto& f) { SetBinary(ItemProperty(f, 0, "Bitmap.Data"), DataOf(3, 2, 23)); }, nullptr},
        {"data longer than its size", [](auto& f) { SetBinary(ItemProperty(f, 0, "Bitmap.Data"), DataOf(3, 2, 25)); }, nullptr},
        {"negative width", [](auto& f) { SetBinary(ItemProperty(f, 0, "Bitmap.Data"), DataOf(-3, -2, 24)); }, nullptr},
        {"size overflow", [](auto& f) { SetBinary(ItemProperty(f, 1, "Bitmap.Data"), DataOf(0x40000000, 0x40000000, 0)); }, nullptr},
        {"data without a header", [](auto& f) { SetBinary(ItemProperty(f, 1, "Bitmap.Data"), {1, 0, 0}); }, nullptr},
        {"data of the wrong kind", [](auto& f) { ItemProperty(f, 1, "Bitmap.Data") = TFormValue::MakeString("pixels"); }, nullptr},
        {"unknown draw mode", [](auto& f) { ItemProperty(f, 0, "Bitmap.DrawMode") = TFormValue::MakeIdent("dmTransparent"); }, nullptr},
        {"draw mode as a string", [](auto& f) { ItemProperty(f, 0, "Bitmap.DrawMode") = TFormValue::MakeString("dmBlend"); }, nullptr},
        {"unknown resampler", [](auto& f) { ItemProperty(f, 1, "Bitmap.ResamplerClassName") = TFormValue::MakeString("TCubic"); }, nullptr},
        {"identifier as a number", [](auto& f) { ItemProperty(f, 0, "ResID") = TFormValue::MakeInteger(7); }, nullptr},
        {"unknown item property", [](auto& f) { Item(f, 1).Properties.push_back({"Colour", TFormValue::MakeInteger(1)}); }, nullptr},
        {"Bitmaps not a collection", [](auto& f) { f.Children[0].Properties[0].Value = TFormValue::MakeList({}); }, nullptr},
        {"unknown list property", [](auto& f) { f.Children[0].Properties.push_back({"Images", TFormValue::MakeNil()}); }, nullptr},
        {"designer position of the wrong kind", [](auto& f) { f.Children[0].Properties[1].Value = TFormValue::MakeString("x"); }, nullptr},
        {"unknown module property", [](auto& f) { f.Properties.push_back({"Caption", TFormValue::MakeString("x")}); }, nullptr},
        {"another root class", [](auto& f) { f.ClassName = "TForm"; }, nullptr},
        {"unknown component", [](auto& f) { f.Children[0].Name = "KelSkinImageListOther"; }, nullptr},
        {"component of another class", [](auto& f) { f.Children[0].ClassName = "TImageList"; }, nullptr},
        {"component twice", [](auto& f) { f.Children.push_back(f.Children[0]); }, nullptr},
        {"child inside the list", [](auto& f) { f.Children[0].Children.push_back(f.Children[0]); }, nullptr},
    };

    // What the module holds before: a different, valid list.
    TFormObject before = SmallForm();
    // Property 0 of item 0 is its ResID, so this list differs from SmallForm only in that name and
    // a partial load would show in the write-back.
    Item(before, 0).Properties[0].Value = TFormValue::MakeString("Kept");
    const std::vector<uint8_t> beforeBytes = vcl::WriteForm(before);

    for (const TCorruptCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFormObject form = SmallForm();
        if (c.Break) c.Break(form);
        std::vector<uint8_t> bytes = vcl::WriteForm(form);
        if (c.BreakBytes) c.BreakBytes(bytes);

        // Reading into a module that already holds a list must throw and leave it intact, so
        // writing it back yields beforeBytes; a fresh construction from the same bytes must throw
        // too.
        TKelSkinResDM dm(nullptr, beforeBytes);
        EXPECT_THROW(ReadKelSkinResDM(dm, bytes), rtl::EReadError);
        EXPECT_EQ(WriteKelSkinResDM(dm), beforeBytes);
        EXPECT_THROW(TKelSkinResDM fresh(nullptr, bytes), rtl::EReadError);
    }
}

TEST(ImageList, AssigningBitmapsCopiesEveryItemIntoSeparatePictures)
{
    TKelSkinResDM source(nullptr, vcl::WriteForm(SmallForm()));
    TKelSkinImageList copy(nullptr);
    copy.Bitmaps()->Add()->SetResID(u"old");
    // The collection is replaced, not appended to: the "old" item disappears and the count is 2.
    copy.SetBitmaps(source.KelSkinImageListMain->Bitmaps());

    TKelSkinBitmapCollection& from = *source.KelSkinImageListMain->Bitmaps();
    TKelSkinBitmapCollection& to = *copy.Bitmaps();
    ASSERT_EQ(to.Count(), 2);
    EXPECT_EQ(to.GetOwner(), &copy);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(to.Items(i)->ResID(), from.Items(i)->ResID());
        EXPECT_EQ(to.Items(i)->Description(), from.Items(i)->Description());
        EXPECT_EQ(to.Items(i)->Bitmap()->DrawMode(), from.Items(i)->Bitmap()->DrawMode());
        EXPECT_EQ(to.Items(i)->Bitmap()->ResamplerClassName(), from.Items(i)->Bitmap()->ResamplerClassName());
        // Each copied item gets its own picture object, yet the same size and pixels as the
        // source.
        EXPECT_NE(to.Items(i)->Bitmap(), from.Items(i)->Bitmap());
        const TKelSkinImage& a = *to.Items(i)->Bitmap();
        const TKelSkinImage& b = *from.Items(i)->Bitmap();
        // Checked first so std::equal below never reads past the shorter pixel buffer.
        ASSERT_EQ(a.Width() * a.Height(), b.Width() * b.Height());
        EXPECT_TRUE(std::equal(a.Bits(), a.Bits() + a.Width() * a.Height(), b.Bits()));
    }
    // Changing the source afterwards must not reach the copy's pixels or names.
    from.Items(0)->Bitmap()->SetPixel(0, 0, 0x12345678);
    from.Items(0)->SetResID(u"changed");
    EXPECT_NE(to.Items(0)->Bitmap()->Pixel(0, 0), 0x12345678u);
    EXPECT_EQ(to.Items(0)->ResID(), u"First");
}

TEST(ImageList, SetBitmapCopiesIntoTheItemsOwnPicture)
{
    TKelSkinImageList list(nullptr);
    TKelSkinBitmapItem& item = *list.Bitmaps()->Add();
    TKelSkinImage* own = item.Bitmap();
    gr32::TBitmap32 value(2, 2);
    value.Clear(0x80FFFFFF);
    value.SetDrawMode(gr32::dmBlend);
    // SetBitmap copies into the picture the item already owns: the pointer stays the same while
    // the draw mode and pixels take the new values.
    item.SetBitmap(value);
    EXPECT_EQ(item.Bitmap(), own);
    EXPECT_EQ(own->DrawMode(), gr32::dmBlend);
    EXPECT_EQ(own->Pixel(1, 1), 0x80FFFFFFu);
}

TEST(ImageList, AssigningAnItemToAnotherKindRaisesTheConversionError)
{
    TKelSkinImageList list(nullptr);
    TKelSkinBitmapItem& item = *list.Bitmaps()->Add();
    vcl::TCollection other;
    vcl::TCollectionItem* plain = other.Add();
    // Assignment between a plain collection item and a picture item is refused in both directions
    // with EConvertError.
    EXPECT_THROW(plain->Assign(&item), rtl::EConvertError);
    EXPECT_THROW(item.Assign(plain), rtl::EConvertError);
    // The collection holds one item, so index 1 is out of range and raises EListError.
    EXPECT_THROW(list.Bitmaps()->Items(1), rtl::EListError);
}

} // namespace
