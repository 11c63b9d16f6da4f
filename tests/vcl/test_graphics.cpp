// TBitmap, TPicture and the registry of graphic classes, TJPEGImage and TGIFImage.
#include "platform/vcl/GifImg.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/PngImage.h"

#include "platform/codecs/Codecs.h"

#include "tests/vcl/PictureFixtures.h"
#include "tests/vcl/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vcl;

namespace {

void WriteFile(const String& name, const std::vector<uint8_t>& bytes)
{
    // Paths go through PathToNative before the codecs read or write them.
    codecs::WriteFileBytes(PathToNative(name), bytes);
}

std::vector<uint8_t> ReadFile(const String& name)
{
    return codecs::ReadFileBytes(PathToNative(name));
}

// Returns everything the graphic writes into a fresh memory stream, from its start up to Size().
std::vector<uint8_t> Saved(TGraphic& graphic)
{
    TMemoryStream out;
    graphic.SaveToStream(&out);
    return std::vector<uint8_t>(out.Memory(), out.Memory() + out.Size());
}

} // namespace

// ---------------------------------------------------------------------------
// TBitmap

TEST(Bitmap, ScanLinesRunBottomUpWithPaddedRows)
{
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        SCOPED_TRACE(format);
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(3, 4);
        const int stride = format == pf24bit ? 12 : 12; // 9 bytes pad to 12; 3 x 4 = 12
        EXPECT_EQ(bitmap.BytesPerScanLine(), stride);
        // Memory order is bottom-up: each row lies one stride BELOW the previous one.
        for (int y = 1; y < 4; ++y)
            EXPECT_EQ(bitmap.ScanLine(y) - bitmap.ScanLine(y - 1), -stride);

        // Rows written through ScanLine come out top to bottom.
        const int bpp = format == pf24bit ? 3 : 4;
        // Pixel (x, y) gets blue x, green y * 10, red 200 and, at 32 bits, alpha 100 + y. So (2,
        // 3) reads back as Color32(200, 30, 2, 103), which shows that ScanLine(0) is the top row
        // and that Color32 takes red, green, blue, alpha; at 24 bits the alpha is 255.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x) {
                uint8_t* px = bitmap.ScanLine(y) + x * bpp;
                px[0] = uint8_t(x);        // blue
                px[1] = uint8_t(y * 10);   // green
                px[2] = 200;               // red
                if (bpp == 4) px[3] = uint8_t(100 + y);
            }
        gr32::TBitmap32 out;
        bitmap.AssignTo(out);
        ASSERT_EQ(out.Width(), 3);
        ASSERT_EQ(out.Height(), 4);
        EXPECT_EQ(out.Pixel(2, 3), gr32::Color32(200, 30, 2, bpp == 4 ? 103 : 255));
        EXPECT_EQ(out.Pixel(0, 0), gr32::Color32(200, 0, 0, bpp == 4 ? 100 : 255));

        // Rows run from 0 to Height - 1; any row outside that range throws.
        EXPECT_THROW(bitmap.ScanLine(4), EInvalidGraphic);
        EXPECT_THROW(bitmap.ScanLine(-1), EInvalidGraphic);
    }
    // Odd widths pad each 24-bit row to a multiple of 4 bytes.
    TBitmap odd(5, 2);
    // 5 pixels times 3 bytes is 15, padded up to 16.
    EXPECT_EQ(odd.BytesPerScanLine(), 16);
    EXPECT_EQ(odd.ScanLine(0) - odd.ScanLine(1), 16);
}

TEST(Bitmap, Bitmap32RoundTripAndAlphaRules)
{
    const gr32::TBitmap32 source = fixtures::Gradient(4, 3, true);
    TBitmap bitmap;
    bitmap.Assign(source);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    gr32::TBitmap32 back;
    back.SetDrawMode(gr32::dmBlend);
    bitmap.AssignTo(back);
    // AssignTo writes only the pixels, so the destination's DrawMode set before is kept.
    EXPECT_EQ(back.DrawMode(), gr32::dmBlend); // properties stay
    ASSERT_EQ(back.Width(), 4);
    // 4 by 3 gives 12 pixels, compared word for word.
    EXPECT_TRUE(std::equal(source.Bits(), source.Bits() + 12, back.Bits()));

    // A 32-bit bitmap whose alpha bytes are all 0 was drawn without alpha: opaque.
    TBitmap drawn(2, 2);
    drawn.SetPixelFormat(pf32bit);
    // Byte 0 of the first pixel is its blue, so (0, 0) reads back with blue 50, and with alpha 255
    // because every alpha byte is 0.
    drawn.ScanLine(0)[0] = 50;
    drawn.AssignTo(back);
    EXPECT_EQ(back.Pixel(0, 0), gr32::Color32(0, 0, 50, 255));

    // 24 bits drop alpha; converting back to 32 gives alpha 0 (then read as opaque).
    bitmap.SetPixelFormat(pf24bit);
    bitmap.AssignTo(back);
    EXPECT_EQ(back.Pixel(3, 2), gr32::SetAlpha(source.Pixel(3, 2), 255));
    // pfDevice turns into pf32bit, with alpha bytes of 0. pf8bit is refused and the format stays
    // unchanged.
    bitmap.SetPixelFormat(pfDevice);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap.ScanLine(0)[3], 0);
    EXPECT_THROW(bitmap.SetPixelFormat(pf8bit), EInvalidGraphic);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);

    bitmap.SetHandleType(bmDIB);
    bitmap.SetIgnorePalette(true);
    EXPECT_EQ(bitmap.HandleType(), bmDIB);
    EXPECT_TRUE(bitmap.IgnorePalette());
}

TEST(Bitmap, ResizeKeepsTheOverlapAndRejectsHugeSizes)
{
    TBitmap bitmap;
    bitmap.Assign(fixtures::Gradient(3, 3, false), pf24bit);
    // At 24 bits, byte 3 of row 1 is the blue of pixel (1, 1), which lies inside both the old and
    // the new size; byte 12 of row 1 is pixel x = 4, a column the resize adds.
    const uint8_t kept = bitmap.ScanLine(1)[3];
    bitmap.SetSize(5, 2);
    EXPECT_EQ(bitmap.ScanLine(1)[3], kept);
    EXPECT_EQ(bitmap.ScanLine(1)[12], 0); // new column
    // The refused size leaves the bitmap as it was, while a negative width simply empties it.
    EXPECT_THROW(bitmap.SetSize(70000, 1), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 5);
    bitmap.SetSize(-4, 2);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(Bitmap, BmpStreamsAtBothDepthsAndFromTheStreamPosition)
{
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        SCOPED_TRACE(format);
        TBitmap bitmap;
        bitmap.Assign(fixtures::Gradient(5, 3, true), format);
        TMemoryStream stream;
        // The "head" and "tail" bytes around the bitmap show that loading starts at the stream's
        // current position and stops at the bitmap's last byte.
        stream.WriteBuffer("head", 4);
        bitmap.SaveToStream(&stream);
        const int64_t end = stream.Position();
        stream.WriteBuffer("tail", 4);

        stream.SetPosition(4);
        TBitmap loaded;
        loaded.LoadFromStream(&stream);
        EXPECT_EQ(stream.Position(), end);
        EXPECT_EQ(loaded.PixelFormat(), format);
        ASSERT_EQ(loaded.Width(), 5);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(loaded.ScanLine(y), bitmap.ScanLine(y), 5 * (format == pf24bit ? 3 : 4)), 0);
    }
}

// ---------------------------------------------------------------------------
// TPicture and the registry

class PictureFiles : public TempFolderTest {};

TEST_F(PictureFiles, LoadFromFileChoosesTheClassByContentFirst)
{
    const gr32::TBitmap32 pixels = fixtures::Gradient(4, 2, false);
    const auto bmp = codecs::EncodeBmp(pixels, 24);
    const auto png = codecs::EncodePng(pixels);
    const auto jpeg = codecs::EncodeJpeg(pixels);
    codecs::TGifAnimation animation{4, 2, 0, {}};
    animation.Frames.push_back({pixels, 100, 2, -1});
    const auto gif = codecs::EncodeGif(animation);

    struct Case {
        const char16_t* Name;
        const std::vector<uint8_t>* Bytes;
        const char16_t* ClassName;
    };
    // Each name has a misleading extension or none, so the class must come from the bytes: the
    // extension decides nothing when the content is recognised, and its case does not matter. Each
    // load fires OnChange exactly once.
    const Case cases[] = {
        {u"bitmap.ico", &bmp, u"TBitmap"},  {u"png.jpg", &png, u"TPngImage"},
        {u"jpeg.gif", &jpeg, u"TJPEGImage"}, {u"gif.bmp", &gif, u"TGIFImage"},
        {u"noext", &png, u"TPngImage"},     {u"upper.PNG", &png, u"TPngImage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Name));
        WriteFile(Root + c.Name, *c.Bytes);
        TPicture picture;
        int changes = 0;
        picture.OnChange = [&](TObject*) { ++changes; };
        picture.LoadFromFile(Root + c.Name);
        ASSERT_NE(picture.Graphic(), nullptr);
        EXPECT_EQ(picture.Graphic()->ClassName(), c.ClassName);
        EXPECT_EQ(picture.Width(), 4);
        EXPECT_EQ(picture.Height(), 2);
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(PictureFiles, CorruptOrUnknownFileRaisesAndKeepsTheOldPicture)
{
    WriteFile(Root + u"good.png", codecs::EncodePng(fixtures::Gradient(3, 5, true)));
    auto truncated = codecs::EncodePng(fixtures::Gradient(8, 8, true));
    truncated.resize(truncated.size() / 2);
    WriteFile(Root + u"truncated.png", truncated);
    WriteFile(Root + u"garbage.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    WriteFile(Root + u"garbage.xyz", {'n', 'o', 't', 'h', 'i', 'n', 'g'});

    TPicture picture;
    picture.LoadFromFile(Root + u"good.png");
    TGraphic* before = picture.Graphic();
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };

    struct Case {
        const char16_t* Name;
        const char* MessagePart;
    };
    // A failed load throws an Exception whose message names the file, or the extension when
    // neither content nor extension identifies a class; the picture keeps its old graphic and
    // size, and OnChange never fires.
    const Case cases[] = {
        {u"truncated.png", "truncated.png"},
        {u"garbage.png", "garbage.png"},     // the extension's class tries and fails
        {u"garbage.xyz", "Unknown picture file extension (.xyz)"},
        {u"missing.png", "missing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Name));
        try {
            picture.LoadFromFile(Root + c.Name);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.MessagePart), std::string::npos) << e.Message();
        }
        EXPECT_EQ(picture.Graphic(), before);
        EXPECT_EQ(picture.Width(), 3);
        EXPECT_EQ(picture.Height(), 5);
    }
    EXPECT_EQ(changes, 0);
}

namespace {

// A format without a signature: four bytes "TST!" width, height as single bytes.
class TTestGraphic : public TGraphic {
public:
    static constexpr const char16_t* StaticClassName = u"TTestGraphic";
    // Always false, so content detection never picks this class and only a registered extension
    // can.
    static bool CanLoadFromData(std::span<const uint8_t>) { return false; }
    TGraphicClass GraphicClass() const override { return GraphicClassOf<TTestGraphic>(); }
    bool Empty() const override { return W == 0; }
    int Width() const override { return W; }
    int Height() const override { return H; }
    void AssignToBitmap32(gr32::TBitmap32& Dest) const override
    {
        // The callback sets only the first pixel of each row it is handed.
        FillBitmap32(Dest, W, H, [](int, gr32::TColor32* row) { row[0] = gr32::clRed32; });
    }
    void SaveToStream(TStream* Stream) override
    {
        // Writes W and H as one byte each, the two bytes LoadFromData reads.
        const uint8_t b[2] = {uint8_t(W), uint8_t(H)};
        Stream->WriteBuffer(b, 2);
    }
    void Assign(TPersistent* Source) override
    {
        auto* other = dynamic_cast<TTestGraphic*>(Source);
        // For sources of other types the base TGraphic decides what Assign does.
        if (!other) return TGraphic::Assign(Source);
        W = other->W;
        H = other->H;
        Changed(this);
    }
    int W = 0, H = 0;

protected:
    // Reads W and H from the first two bytes and returns 2, the count of bytes consumed; fewer
    // than two throws EInvalidGraphic.
    size_t LoadFromData(std::span<const uint8_t> Data, std::string_view) override
    {
        if (Data.size() < 2) throw EInvalidGraphic("short");
        W = Data[0];
        H = Data[1];
        Changed(this);
        return 2;
    }
};

} // namespace

TEST_F(PictureFiles, RegisteredFormatsLoadByExtensionWhenTheContentIsUnknown)
{
    WriteFile(Root + u"a.tst", {7, 9});
    TPicture picture;
    // Unregistered and unrecognised by content, the file cannot be loaded.
    EXPECT_THROW(picture.LoadFromFile(Root + u"a.tst"), EInvalidGraphic);

    // Registered as ".TST", yet found as "tst": lookups ignore the dot and case, and the filter
    // lists the extension in lower case.
    RegisterFileFormat(u".TST", u"Test pictures", GraphicClassOf<TTestGraphic>());
    EXPECT_EQ(GraphicClassByExtension(u"tst"), GraphicClassOf<TTestGraphic>());
    EXPECT_NE(GraphicFilter().find(u"Test pictures (*.tst)|*.tst"), String::npos);
    // Given a class, GraphicFilter returns only that class's entry.
    EXPECT_EQ(GraphicFilter(GraphicClassOf<TTestGraphic>()), u"Test pictures (*.tst)|*.tst");
    picture.LoadFromFile(Root + u"a.tst");
    EXPECT_EQ(picture.Graphic()->ClassName(), u"TTestGraphic");
    EXPECT_EQ(picture.Width(), 7);

    // Content still wins over the registered extension.
    WriteFile(Root + u"b.tst", codecs::EncodePng(fixtures::Gradient(2, 2, false)));
    picture.LoadFromFile(Root + u"b.tst");
    EXPECT_EQ(picture.Graphic()->ClassName(), u"TPngImage");

    UnregisterGraphicClass(GraphicClassOf<TTestGraphic>());
    EXPECT_EQ(GraphicClassByExtension(u"tst"), nullptr);
    // Unregistering removes only the test class; the built-in JPEG extension still maps, with or
    // without the dot.
    EXPECT_EQ(GraphicClassByExtension(u".JPEG"), GraphicClassOf<TJPEGImage>());
}

TEST_F(PictureFiles, GraphicAssignmentCopiesAndSavesThroughThePicture)
{
    TPngImage png;
    png.CreateBlank(COLOR_RGBALPHA, 8, 2, 3);
    png.AlphaScanline(2)[1] = 99;

    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    // SetGraphic keeps a copy of its own rather than the passed object, and fires OnChange once.
    picture.SetGraphic(&png);
    ASSERT_NE(picture.Graphic(), &png); // a copy of its own
    EXPECT_EQ(changes, 1);
    auto* copy = dynamic_cast<TPngImage*>(picture.Graphic());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->AlphaScanline(2)[1], 99);

    // A change of the graphic reaches the picture's OnChange.
    copy->CreateAlpha(); // already has alpha: nothing happens
    // Removing transparency changes the copy, and that change reaches the picture's OnChange as a
    // second call.
    copy->RemoveTransparency();
    EXPECT_EQ(changes, 2);

    picture.SaveToFile(Root + u"out.png");
    TPicture other;
    other.LoadFromFile(Root + u"out.png");
    EXPECT_EQ(other.Height(), 3);

    TPicture assigned;
    assigned.Assign(&picture);
    EXPECT_EQ(assigned.Graphic()->ClassName(), u"TPngImage");
    // Assigning nullptr clears the graphic; saving with no graphic then throws EInvalidGraphic.
    assigned.Assign(nullptr);
    EXPECT_EQ(assigned.Graphic(), nullptr);
    EXPECT_THROW(assigned.SaveToFile(Root + u"none.png"), EInvalidGraphic);

    // Bitmap() replaces the PNG with an empty TBitmap that becomes the picture's graphic.
    TBitmap* bitmap = picture.Bitmap();
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(picture.Graphic(), bitmap);
}

TEST(Picture, LoadFromStreamUsesContentAndTheCurrentPosition)
{
    const auto png = codecs::EncodePng(fixtures::Gradient(6, 1, true));
    std::vector<uint8_t> bytes = {1, 2, 3};
    bytes.insert(bytes.end(), png.begin(), png.end());
    TBytesStream stream(bytes);
    // Loading starts at byte 3, where the PNG begins, and consumes the rest of the stream.
    stream.SetPosition(3);
    TPicture picture;
    picture.LoadFromStream(&stream);
    EXPECT_EQ(picture.Graphic()->ClassName(), u"TPngImage");
    EXPECT_EQ(picture.Width(), 6);
    EXPECT_EQ(stream.Position(), int64_t(bytes.size()));

    stream.SetPosition(0);
    // From position 0 the first bytes are not a known format, so the load throws, puts the
    // position back at 0 and keeps the 6-pixel picture.
    EXPECT_THROW(picture.LoadFromStream(&stream), EInvalidGraphic);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(picture.Width(), 6);
}

// ---------------------------------------------------------------------------
// TGIFImage and TJPEGImage

TEST_F(PictureFiles, GifKeepsEveryFrameAndItsOriginalBytes)
{
    codecs::TGifAnimation animation{3, 2, 0, {}};
    for (int i = 0; i < 3; ++i) {
        gr32::TBitmap32 frame(3, 2);
        // Frame 1 is fully transparent, the others opaque; each frame has a lime pixel at (i, 0),
        // and the delays come out as 50, 100 and 150 ms.
        frame.Clear(i == 1 ? gr32::clTransparent32 : gr32::Color32(uint8_t(i * 100), 0, 0));
        frame.SetPixel(i, 0, gr32::clLime32);
        animation.Frames.push_back({frame, 50 * (i + 1), 2, -1});
    }
    const auto file = codecs::EncodeGif(animation);
    WriteFile(Root + u"anim.gif", file);

    TPicture picture;
    picture.LoadFromFile(Root + u"anim.gif");
    auto* gif = dynamic_cast<TGIFImage*>(picture.Graphic());
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(gif->FrameCount(), 3);
    EXPECT_EQ(gif->Frames(2).DelayMs, 150);
    EXPECT_EQ(gif->LoopCount(), 0);
    EXPECT_TRUE(gif->Transparent());
    // A loaded GIF starts on frame 0, not animating.
    EXPECT_FALSE(gif->Animate());
    EXPECT_EQ(gif->CurrentFrame(), 0);

    // Drawing shows the current frame, with its transparency.
    gr32::TBitmap32 drawn;
    gif->AssignToBitmap32(drawn);
    EXPECT_EQ(drawn.Pixel(0, 0), gr32::clLime32);
    gif->SetCurrentFrame(1);
    gif->SetAnimate(true);
    gif->AssignToBitmap32(drawn);
    EXPECT_EQ(drawn.Pixel(1, 0), gr32::clLime32);
    EXPECT_EQ(gr32::AlphaComponent(drawn.Pixel(0, 1)), 0);
    // An index outside 0 to FrameCount - 1 throws EListError, and the current frame stays at 1.
    EXPECT_THROW(gif->SetCurrentFrame(3), EListError);
    EXPECT_THROW(gif->Frames(-1), EListError);
    EXPECT_EQ(gif->CurrentFrame(), 1);

    // Saving writes the loaded file back byte for byte.
    picture.SaveToFile(Root + u"copy.gif");
    EXPECT_EQ(ReadFile(Root + u"copy.gif"), file);

    // A GIF made from another graphic is one frame, encoded when saved.
    TBitmap bitmap;
    bitmap.Assign(fixtures::Gradient(2, 2, false), pf24bit);
    TGIFImage single;
    // Assigning another graphic gives one frame; it is encoded only when saved, and decoding the
    // result gives back the source pixel.
    single.Assign(&bitmap);
    EXPECT_EQ(single.FrameCount(), 1);
    codecs::TGifAnimation decoded;
    codecs::DecodeGif(Saved(single), decoded);
    ASSERT_EQ(decoded.Frames.size(), 1u);
    EXPECT_EQ(decoded.Frames[0].Picture.Pixel(1, 1), fixtures::Gradient(2, 2, false).Pixel(1, 1));
}

TEST(JpegImage, KeepsTheFileAndEncodesAssignedPictures)
{
    const gr32::TBitmap32 pixels = fixtures::Gradient(8, 8, false);
    const auto file = codecs::EncodeJpeg(pixels, 95);
    TJPEGImage jpeg;
    TBytesStream stream(file);
    jpeg.LoadFromStream(&stream);
    EXPECT_EQ(jpeg.Width(), 8);
    EXPECT_FALSE(jpeg.Grayscale());
    // Saving a loaded JPEG writes back the loaded bytes unchanged.
    EXPECT_EQ(Saved(jpeg), file);

    gr32::TBitmap32 drawn;
    jpeg.AssignToBitmap32(drawn);
    // Decoded JPEG pixels are always opaque.
    EXPECT_EQ(gr32::AlphaComponent(drawn.Pixel(3, 3)), 255);

    gr32::TBitmap32 flat(16, 8);
    flat.Clear(gr32::Color32(200, 100, 50, 60));
    TBitmap bitmap;
    bitmap.Assign(flat); // the alpha is dropped
    jpeg.SetCompressionQuality(100);
    jpeg.Assign(&bitmap);
    EXPECT_EQ(jpeg.Width(), 16);
    jpeg.AssignToBitmap32(drawn);
    // The assigned picture is drawn exactly, while its saved encoding only comes within 4 per
    // channel of the source below.
    EXPECT_EQ(drawn.Pixel(5, 5), gr32::Color32(200, 100, 50));
    gr32::TBitmap32 decoded;
    codecs::DecodeJpeg(Saved(jpeg), decoded);
    ASSERT_EQ(decoded.Width(), 16);
    const gr32::TColor32 want = flat.Pixel(4, 4), got = decoded.Pixel(4, 4);
    EXPECT_NEAR(gr32::RedComponent(got), gr32::RedComponent(want), 4);
    EXPECT_NEAR(gr32::GreenComponent(got), gr32::GreenComponent(want), 4);
    EXPECT_NEAR(gr32::BlueComponent(got), gr32::BlueComponent(want), 4);
    // Quality 0 is refused, and the setting stays at 100.
    EXPECT_THROW(jpeg.SetCompressionQuality(0), EInvalidGraphic);
    EXPECT_EQ(jpeg.CompressionQuality(), 100);

    TBytesStream bad(std::vector<uint8_t>(file.begin(), file.begin() + 20));
    // 20 bytes are too few to decode; the failed load keeps the previous 16-pixel width.
    EXPECT_THROW(jpeg.LoadFromStream(&bad), EInvalidGraphic);
    EXPECT_EQ(jpeg.Width(), 16);
}
