// The module resource table and TBitmap32 loading from files and resources.
#include "platform/vcl/GR32Loading.h"
#include "platform/vcl/Resources.h"

#include "platform/codecs/Codecs.h"

#include "tests/vcl/PictureFixtures.h"
#include "tests/vcl/TempFolder.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Compiled-in data looks like this: a static array the table only points at.
constexpr uint8_t kStaticBytes[] = {'T', 'P', 'F', '0', 1, 2};

// Every test leaves the table as it found it.
struct ResourceGuard {
    std::vector<std::pair<String, String>> Names;
    ~ResourceGuard()
    {
        for (const auto& [name, type] : Names) UnregisterResource(name, type);
    }
};

} // namespace

TEST(Resources, LookupIsCaseInsensitiveAndReplaces)
{
    ResourceGuard guard{{{u"TKELSKINRESDM", u"RCDATA"}, {u"Owned", u"PNG"}}};
    RegisterResource(u"TKelSkinResDM", RT_RCDATA, std::span<const uint8_t>(kStaticBytes));
    HRSRC res = FindResource(u"tkelskinresdm", u"rcdata");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(LoadResource(res).data(), kStaticBytes); // a view, not a copy
    EXPECT_EQ(SizeofResource(res), 6);
    EXPECT_EQ(FindResource(u"TKelSkinResDM", RT_BITMAP), nullptr); // the type matters

    TResourceStream stream(u"TKELSKINRESDM", RT_RCDATA);
    EXPECT_EQ(stream.Size(), 6);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(stream.ReadValue<uint32_t>(), 0x30465054u); // "TPF0"

    // The owning form keeps its own copy; a second registration replaces the first.
    TBytes bytes = {1, 2, 3};
    RegisterResource(u"Owned", u"png", bytes);
    bytes[0] = 9;
    EXPECT_EQ(LoadResource(u"OWNED", u"PNG")[0], 1);
    RegisterResource(u"owned", u"PNG", TBytes{4, 5});
    EXPECT_EQ(LoadResource(u"Owned", u"Png").size(), 2u);

    EXPECT_TRUE(UnregisterResource(u"OWNED", u"png"));
    EXPECT_FALSE(UnregisterResource(u"OWNED", u"png"));
    try {
        LoadResource(u"Owned", u"PNG");
        ADD_FAILURE() << "no exception";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource Owned not found");
    }
    EXPECT_THROW(TResourceStream(u"nothing", RT_RCDATA), EResNotFound);
    EXPECT_THROW(RegisterResource(u"", RT_RCDATA, TBytes{1}), EInvalidOperation);
}

TEST(Resources, Bitmap32FromResourceName)
{
    ResourceGuard guard{{{u"FRAME", u"BITMAP"}, {u"ARROW", u"RCDATA"}, {u"BROKEN", u"RCDATA"}}};
    const gr32::TBitmap32 pixels = fixtures::Gradient(3, 2, true);

    // A compiled bitmap resource is the BMP file without its 14-byte file header.
    const auto bmp = codecs::EncodeBmp(pixels, 32);
    RegisterResource(u"Frame", RT_BITMAP, TBytes(bmp.begin() + 14, bmp.end()));
    RegisterResource(u"Arrow", RT_RCDATA, codecs::EncodePng(pixels));
    RegisterResource(u"Broken", RT_RCDATA, TBytes{0x89, 'P', 'N', 'G', 0});

    gr32::TBitmap32 dest;
    dest.SetDrawMode(gr32::dmBlend);
    dest.LoadFromResourceName(u"frame");
    ASSERT_EQ(dest.Width(), 3);
    EXPECT_EQ(dest.Pixel(2, 1), pixels.Pixel(2, 1)); // a BMP keeps its alpha
    EXPECT_EQ(dest.DrawMode(), gr32::dmBlend);

    dest.LoadFromResourceName(u"ARROW");
    EXPECT_EQ(dest.Pixel(2, 1), gr32::SetAlpha(pixels.Pixel(2, 1), 255));

    int changes = 0;
    dest.OnChange = [&](gr32::TBitmap32&) { ++changes; };
    EXPECT_THROW(dest.LoadFromResourceName(u"Broken"), EInvalidGraphic);
    EXPECT_THROW(dest.LoadFromResourceName(u"Missing"), EResNotFound);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dest.Width(), 3);
}

class Bitmap32Files : public TempFolderTest {};

TEST_F(Bitmap32Files, LoadFromFileByContentWithAlphaRules)
{
    const gr32::TBitmap32 pixels = fixtures::Gradient(4, 3, true);
    codecs::WriteFileBytes(PathToNative(Root + u"icon.ico"), codecs::EncodeBmp(pixels, 32));
    codecs::WriteFileBytes(PathToNative(Root + u"pic.jpg"), codecs::EncodePng(pixels));
    codecs::TGifAnimation animation{4, 3, 0, {}};
    animation.Frames.push_back({pixels, 0, 2, -1});
    codecs::WriteFileBytes(PathToNative(Root + u"anim.gif"), codecs::EncodeGif(animation));
    codecs::WriteFileBytes(PathToNative(Root + u"bad.bmp"), std::vector<uint8_t>{'B', 'M', 1, 2, 3});

    gr32::TBitmap32 dest;
    dest.SetDrawMode(gr32::dmBlend);
    int changes = 0;
    dest.OnChange = [&](gr32::TBitmap32&) { ++changes; };

    // A BMP named .ico loads as a BMP, its alpha kept.
    dest.LoadFromFile(Root + u"icon.ico");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dest.Pixel(3, 2), pixels.Pixel(3, 2));
    EXPECT_EQ(dest.DrawMode(), gr32::dmBlend);

    // Other formats go through the graphics classes and come out opaque.
    dest.LoadFromFile(Root + u"pic.jpg");
    EXPECT_EQ(dest.Pixel(3, 2), gr32::SetAlpha(pixels.Pixel(3, 2), 255));
    dest.LoadFromFile(Root + u"anim.gif");
    EXPECT_EQ(dest.Width(), 4);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(gr32::AlphaComponent(dest.Bits()[i]), 255);
    EXPECT_EQ(changes, 3);

    const gr32::TBitmap32 before = dest;
    EXPECT_THROW(dest.LoadFromFile(Root + u"bad.bmp"), EInvalidGraphic);
    EXPECT_THROW(dest.LoadFromFile(Root + u"missing.png"), EFOpenError);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(std::equal(before.Bits(), before.Bits() + 12, dest.Bits()));

    // From a stream position, and a failure puts the stream back.
    const auto png = codecs::EncodePng(pixels);
    std::vector<uint8_t> bytes = {0, 0};
    bytes.insert(bytes.end(), png.begin(), png.end());
    TBytesStream stream(bytes);
    stream.SetPosition(2);
    dest.LoadFromStream(&stream);
    EXPECT_EQ(dest.Pixel(0, 0), gr32::SetAlpha(pixels.Pixel(0, 0), 255));
    stream.SetPosition(0);
    EXPECT_THROW(dest.LoadFromStream(&stream), EInvalidGraphic);
    EXPECT_EQ(stream.Position(), 0);
}
