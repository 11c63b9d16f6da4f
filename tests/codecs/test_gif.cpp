/*
 * Decodes GIF files built through giflib with sub-rectangles, transparency, each disposal mode and
 * interlacing. It checks every composed frame pixel by pixel, along with delays and disposals. It
 * covers clipping to the screen, the frame-count limit and a missing trailer. It also round-trips
 * animations through the encoder, including transparency and quantization of many colours, and
 * checks the encoder's refusals.
 */
#include "platform/codecs/Codecs.h"

#include "platform/base/SysUtils.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace codecs;
using gr32::TBitmap32;
using gr32::TColor32;

namespace {

// Frames as a GIF file stores them: a rectangle of colour indices (rows in file
// order) with a control block; written through giflib to reach sub-rectangles,
// disposal modes and interlacing, which our encoder never writes.
struct RawFrame {
    // The frame's position and size on the screen.
    int Left, Top, Width, Height;
    // A giflib disposal constant.
    int Disposal;
    // The delay in hundredths of a second.
    int DelayCs;
    // A palette index, or NO_TRANSPARENT_COLOR.
    int Transparent;
    // Width × Height palette indices, row by row in file order.
    std::vector<GifByteType> Indices;
    bool Interlace = false;
};

// The giflib output callback appends each block to the vector passed as UserData and reports the
// whole length as written.
int Append(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

std::vector<uint8_t> WriteRawGif(int width, int height, std::vector<GifColorType> palette,
                                 const std::vector<RawFrame>& frames, bool trailer = true)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    // Selects GIF89, which the graphic control extensions need.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(int(palette.size()), palette.data());
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    for (const RawFrame& f : frames) {
        // Fields in giflib order: disposal, user input flag, delay, transparent index.
        GraphicsControlBlock gcb{f.Disposal, false, f.DelayCs, f.Transparent};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, f.Interlace, nullptr);
        // Writes the whole frame in one call, Width × Height indices.
        EGifPutLine(gif, const_cast<GifByteType*>(f.Indices.data()), f.Width * f.Height);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    // Dropping the final 0x3B byte makes a file that ends without its trailer.
    if (!trailer && !out.empty() && out.back() == 0x3B)
        out.pop_back();
    return out;
}

// Index 0 is blue, 1 red, 2 green and 3 white.
const std::vector<GifColorType> kPalette = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
constexpr TColor32 B = 0xFF0000FF, R = 0xFFFF0000, G = 0xFF00FF00, W = 0xFFFFFFFF, T = 0;

void ExpectPixels(const TBitmap32& picture, const std::vector<TColor32>& expected)
{
    ASSERT_EQ(size_t(picture.Width() * picture.Height()), expected.size());
    // Bits are row-major: index i is at x = i % width and y = i / width.
    for (int i = 0; i < int(expected.size()); ++i)
        EXPECT_EQ(picture.Bits()[i], expected[size_t(i)]) << "x=" << i % picture.Width() << " y=" << i / picture.Width();
}

} // namespace

TEST(Gif, ComposesFramesWithTransparencyAndEachDisposal)
{
    // Trace: frame 0 is all blue. Frame 1 paints red at (1,1) to (2,2), but its transparent pixel
    // leaves (2,2) blue. Its background disposal clears that area to T, and frame 2 adds green at
    // (0,0). Restoring the previous state puts (0,0) back to blue. Frame 3's white lands only at
    // (2,0), because (3,0) is off the screen.
    const std::vector<RawFrame> frames = {
        {0, 0, 3, 3, DISPOSE_DO_NOT, 10, NO_TRANSPARENT_COLOR, std::vector<GifByteType>(9, 0)},
        // 2 x 2 red at (1,1) whose bottom-right pixel is the transparent index 3; then cleared.
        {1, 1, 2, 2, DISPOSE_BACKGROUND, 20, 3, {1, 1, 1, 3}},
        // green at (0,0), then put back as it was.
        {0, 0, 1, 1, DISPOSE_PREVIOUS, 30, NO_TRANSPARENT_COLOR, {2}},
        // white at (2,0), partly outside the screen: clipped.
        {2, 0, 2, 1, DISPOSAL_UNSPECIFIED, 0, NO_TRANSPARENT_COLOR, {3, 3}},
    };
    TGifAnimation animation;
    DecodeGif(WriteRawGif(3, 3, kPalette, frames), animation);
    EXPECT_EQ(animation.Width, 3);
    EXPECT_EQ(animation.Height, 3);
    // No loop extension is written, so LoopCount reads −1.
    EXPECT_EQ(animation.LoopCount, -1);
    ASSERT_EQ(animation.Frames.size(), 4u);
    ExpectPixels(animation.Frames[0].Picture, {B, B, B, B, B, B, B, B, B});
    ExpectPixels(animation.Frames[1].Picture, {B, B, B, B, R, R, B, R, B});
    ExpectPixels(animation.Frames[2].Picture, {G, B, B, B, T, T, B, T, T});
    ExpectPixels(animation.Frames[3].Picture, {B, B, W, B, T, T, B, T, T});
    // Delays are read in hundredths of a second and returned in ms, so 10 becomes 100.
    const int delays[] = {100, 200, 300, 0};
    const int disposals[] = {1, 2, 3, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(animation.Frames[i].DelayMs, delays[i]);
        EXPECT_EQ(animation.Frames[i].Disposal, disposals[i]);
    }
    EXPECT_EQ(animation.Frames[1].TransparentIndex, 3);
    EXPECT_EQ(animation.Frames[0].TransparentIndex, -1);
}

TEST(Gif, InterlacedFrameRowsLandInPlace)
{
    // Rows are stored in pass order 0,8 | 4 | 2,6 | 1,3,5,7,9; each row's index names its y.
    std::vector<GifColorType> palette(16);
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = GifColorType{GifByteType(i * 10), 0, 0};
    // Stored row k carries index y, which is the y that row belongs to, so each decoded row must
    // be red y × 10.
    RawFrame frame{0, 0, 1, 10, DISPOSAL_UNSPECIFIED, 0, NO_TRANSPARENT_COLOR, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}, true};
    TGifAnimation animation;
    DecodeGif(WriteRawGif(1, 10, palette, {frame}), animation);
    ASSERT_EQ(animation.Frames.size(), 1u);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(animation.Frames[0].Picture.Pixel(0, y), gr32::Color32(uint8_t(y * 10), 0, 0)) << y;
}

// Lines below the screen are skipped undecoded and frames off the screen entirely are
// skipped whole; what follows them still decodes in step. Too many frames are refused.
TEST(Gif, FramesAreClippedToTheScreenAndCounted)
{
    std::vector<GifColorType> palette(16);
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = GifColorType{GifByteType(i * 10), 0, 0};
    // Trace for frame 1: stored rows are y 0, 8, 4, 2, 6, 1, …, so only the first value (7) and
    // the sixth (12) fall on screen rows 0 and 1.
    const std::vector<RawFrame> frames = {
        // 2 x 6 at the top: only its first two rows land.
        {0, 0, 2, 6, DISPOSAL_UNSPECIFIED, 0, NO_TRANSPARENT_COLOR, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}},
        // interlaced 1 x 10 at (1, 0): rows 0 and 1 land, row 1 coming in the last pass.
        {1, 0, 1, 10, DISPOSAL_UNSPECIFIED, 0, NO_TRANSPARENT_COLOR, {7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, true},
        // wholly off the screen.
        {5, 5, 3, 3, DISPOSAL_UNSPECIFIED, 0, NO_TRANSPARENT_COLOR, std::vector<GifByteType>(9, 15)},
        {0, 1, 1, 1, DISPOSAL_UNSPECIFIED, 0, NO_TRANSPARENT_COLOR, {3}},
    };
    TGifAnimation animation;
    DecodeGif(WriteRawGif(2, 2, palette, frames), animation);
    ASSERT_EQ(animation.Frames.size(), 4u);
    auto red = [](int i) { return gr32::Color32(uint8_t(i * 10), 0, 0); };
    ExpectPixels(animation.Frames[0].Picture, {red(1), red(1), red(2), red(2)});
    // File order of the interlaced rows: 0, 8 | 4 | 2, 6 | 1, 3, 5, 7, 9.
    ExpectPixels(animation.Frames[1].Picture, {red(1), red(7), red(2), red(12)});
    // The off-screen frame changes nothing.
    ExpectPixels(animation.Frames[2].Picture, {red(1), red(7), red(2), red(12)});
    // The last frame sets (0,1) to red(3), showing that decoding stayed in step after the skipped
    // frame.
    ExpectPixels(animation.Frames[3].Picture, {red(1), red(7), red(3), red(12)});

    // One frame more than MaxGifFrames must be refused with a message naming the limit.
    const std::vector<RawFrame> many(size_t(MaxGifFrames) + 1, RawFrame{0, 0, 1, 1, 0, 0, NO_TRANSPARENT_COLOR, {1}});
    try {
        DecodeGif(WriteRawGif(1, 1, kPalette, many), animation);
        ADD_FAILURE() << "decoded";
    } catch (const rtl::EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find("more than 4096 frames"), std::string::npos) << e.Message();
    }
    // A refused decode leaves the earlier animation untouched.
    EXPECT_EQ(animation.Frames.size(), 4u) << "kept as it was";
}

TEST(Gif, MissingTrailerKeepsWholeFrames)
{
    const std::vector<RawFrame> frames = {{0, 0, 1, 1, 0, 5, NO_TRANSPARENT_COLOR, {1}},
                                          {0, 0, 1, 1, 0, 5, NO_TRANSPARENT_COLOR, {2}}};
    TGifAnimation animation;
    // Without a trailer, both complete frames are still returned, and the second shows index 2
    // (green).
    DecodeGif(WriteRawGif(1, 1, kPalette, frames, false), animation);
    ASSERT_EQ(animation.Frames.size(), 2u);
    EXPECT_EQ(animation.Frames[1].Picture.Pixel(0, 0), G);
}

TEST(Gif, EncodedAnimationDecodesToTheSameFrames)
{
    TGifAnimation source;
    source.Width = 5;
    source.Height = 4;
    // A LoopCount of 0 must survive the round trip.
    source.LoopCount = 0;
    const TColor32 colours[] = {0xFFFF8000, 0xFF0080FF, 0xFF20C040};
    for (int i = 0; i < 3; ++i) {
        TGifFrame& f = source.Frames.emplace_back();
        f.Picture.SetSize(5, 4);
        f.Picture.Clear(colours[i]);
        // The 2 × 2 transparent hole moves one pixel per frame. Decoded frames must show it, not
        // pixels kept from the frame before.
        f.Picture.FillRectS(i, 1, i + 2, 3, 0x00000000); // a hole that moves: it must not keep the old frame
        f.Picture.SetPixel(4, 3, 0x40FFFFFF);            // alpha < 128 counts as transparent
        f.DelayMs = 100 + 150 * i;
    }
    TGifAnimation back;
    DecodeGif(EncodeGif(source), back);
    EXPECT_EQ(back.Width, 5);
    EXPECT_EQ(back.Height, 4);
    EXPECT_EQ(back.LoopCount, 0);
    ASSERT_EQ(back.Frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.Frames[i].DelayMs, 100 + 150 * int(i));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const TColor32 s = source.Frames[i].Picture.Pixel(x, y);
                // Source pixels with alpha below 128 come back as 0. All other pixels come back
                // exactly.
                EXPECT_EQ(back.Frames[i].Picture.Pixel(x, y), gr32::AlphaComponent(s) < 128 ? 0 : s) << x << "," << y;
            }
    }
}

TEST(Gif, EncoderQuantizesManyColoursClosely)
{
    TGifAnimation source;
    source.Width = 64;
    source.Height = 32;
    source.LoopCount = -1;
    TGifFrame& f = source.Frames.emplace_back();
    // Red, green and blue each vary with position, giving far more than 256 colours, so the
    // encoder has to quantize.
    f.Picture.SetSize(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            f.Picture.SetPixel(x, y, gr32::Color32(uint8_t(x * 4), uint8_t(y * 8), uint8_t(255 - x * 2)));
    // Pixel (0,0) is fully transparent and must come back as 0.
    f.Picture.SetPixel(0, 0, 0); // transparency reserves an index beside the quantized colours
    TGifAnimation back;
    DecodeGif(EncodeGif(source), back);
    EXPECT_EQ(back.LoopCount, -1);
    ASSERT_EQ(back.Frames.size(), 1u);
    const TBitmap32& p = back.Frames[0].Picture;
    EXPECT_EQ(p.Pixel(0, 0), 0u);
    int worst = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            if (x == 0 && y == 0)
                continue;
            ASSERT_EQ(gr32::AlphaComponent(p.Pixel(x, y)), 255);
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((p.Pixel(x, y) >> shift) & 0xFF) -
                                                 int((f.Picture.Pixel(x, y) >> shift) & 0xFF)));
        }
    // Every channel of every other pixel must stay within 40 of the source.
    EXPECT_LE(worst, 40);
}

TEST(Gif, EncoderRejectsBadAnimations)
{
    TGifAnimation empty;
    empty.Width = empty.Height = 2;
    // An animation with no frames is refused.
    EXPECT_THROW(EncodeGif(empty), rtl::EInvalidGraphic);
    TGifAnimation mismatched = empty;
    mismatched.Frames.emplace_back().Picture.SetSize(3, 2);
    // A frame whose size differs from the screen is refused.
    EXPECT_THROW(EncodeGif(mismatched), rtl::EInvalidGraphic);
}
