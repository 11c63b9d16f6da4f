// Storage, properties, resamplers by name and change notification.
#include "Gr32TestUtil.h"
#include "platform/gr32/Blend.h"
#include "platform/base/SysUtils.h"

#include <gtest/gtest.h>

using namespace gr32;

// SetSize drops the red fill and zeroes the new pixels. Rows are Width pixels apart, so row 1 of a
// 2-wide picture starts at Bits() + 2.
TEST(Bitmap32, SetSizeClearsAndEmptyPicturesAreValid)
{
    TBitmap32 b(3, 2);
    b.Clear(clRed32);
    b.SetSize(2, 4);
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 4);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b.Bits()[i], 0u);
    EXPECT_EQ(b.ScanLine(1), b.Bits() + 2);
    reinterpret_cast<uint8_t*>(b.PixelPtr(1, 0))[0] = 0x11; // memory order B, G, R, A
    // The first byte in memory is blue, so 0x11 lands in the lowest byte of the pixel value.
    EXPECT_EQ(b.Pixel(1, 0), 0x00000011u);

    b.SetSize(0, 0);
    EXPECT_TRUE(b.Empty());
    // A negative width also gives an empty picture instead of raising.
    b.SetSize(-5, 3);
    EXPECT_TRUE(b.Empty());
    TBitmap32 other(4, 4);
    other.Draw(0, 0, b); // drawing nothing is fine both ways
    b.Draw(0, 0, other);
    // Fills and lines on an empty picture draw nothing, and a clipped read there returns the outer
    // colour.
    b.FillRectS(0, 0, 10, 10, clRed32);
    b.LineS(-5, -5, 10, 10, clRed32, true);
    EXPECT_EQ(b.PixelS(0, 0), b.OuterColor());
}

// A size no machine holds (as a corrupt setting can ask for) fails before anything
// changes: the picture keeps its size and pixels, fires no change, and draws as before.
TEST(Bitmap32, FailedResizeKeepsThePicture)
{
    TBitmap32 b = gr32test::RandomPicture(3, 2, 5);
    const TBitmap32 before(b);
    int changes = 0;
    b.OnChange = [&](TBitmap32&) { ++changes; };
    // Each size raises EOutOfMemory: 60000 x 240000 is 14.4 billion pixels, 65536 x 32768 is 2^31,
    // and INT32_MAX squared is past any 32-bit product.
    for (auto [w, h] : {std::pair{60000, 240000}, {1 << 16, 1 << 15}, {INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        EXPECT_THROW(b.SetSize(w, h), rtl::EOutOfMemory);
    }
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_TRUE(std::equal(b.Bits(), b.Bits() + 6, before.Bits()));
    EXPECT_EQ(changes, 0);
    // UpdateCount 0 shows that the failed calls leave no update open to hold back later change
    // notifications.
    EXPECT_EQ(b.UpdateCount(), 0);
    TBitmap32 target(4, 4);
    target.Draw(0, 0, b);
    EXPECT_EQ(target.Pixel(2, 1), b.Pixel(2, 1));
}

TEST(Bitmap32, ClippedPixelAccess)
{
    TBitmap32 b(2, 2);
    // Clipped reads outside the 2 x 2 area return the outer colour, and clipped writes there,
    // plain or blended, store nothing.
    b.SetOuterColor(0x12345678);
    b.SetPixelS(1, 1, clRed32);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        b.SetPixelS(x, y, clBlue32);
        b.SetPixelTS(x, y, clBlue32);
        EXPECT_EQ(b.PixelS(x, y), 0x12345678u);
    }
    EXPECT_EQ(b.PixelS(1, 1), clRed32);
    // The T variant blends onto what is there, so half-transparent blue over red gives
    // BlendPixel(0x800000FF, clRed32) and not the raw value.
    b.SetPixelTS(1, 1, 0x800000FF);
    EXPECT_EQ(b.Pixel(1, 1), BlendPixel(0x800000FF, clRed32));
    // A pixel never written still holds the 0 that a new picture starts with.
    EXPECT_EQ(b.Pixel(0, 0), 0u);
}

TEST(Bitmap32, AssignCopiesSizePixelsAndProperties)
{
    TBitmap32 src = gr32test::RandomPicture(5, 3, 7);
    src.SetDrawMode(dmBlend);
    src.SetCombineMode(cmMerge);
    src.SetMasterAlpha(77);
    src.SetOuterColor(0xFF00FF00);
    src.SetWrapMode(wmMirror);
    src.SetResampler<TLinearResampler>().PixelAccessMode = pamTransparentEdge;

    TBitmap32 dst(1, 1);
    int changes = 0;
    dst.OnChange = [&](TBitmap32&) { ++changes; };
    // Assign sets size, pixels and every property, yet fires OnChange once.
    dst.Assign(src);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(dst.Width(), 5);
    ASSERT_EQ(dst.Height(), 3);
    EXPECT_TRUE(std::equal(src.Bits(), src.Bits() + 15, dst.Bits()));
    EXPECT_EQ(dst.DrawMode(), dmBlend);
    EXPECT_EQ(dst.CombineMode(), cmMerge);
    EXPECT_EQ(dst.MasterAlpha(), 77u);
    EXPECT_EQ(dst.OuterColor(), 0xFF00FF00u);
    EXPECT_EQ(dst.WrapMode(), wmMirror);
    EXPECT_EQ(dst.ResamplerClassName(), "TLinearResampler");
    EXPECT_EQ(dst.Resampler().PixelAccessMode, pamTransparentEdge);
    EXPECT_NE(&dst.Resampler(), &src.Resampler()); // a copy, not shared

    TBitmap32 props(2, 2);
    src.CopyPropertiesTo(props);
    EXPECT_EQ(props.Width(), 2); // properties only
    EXPECT_EQ(props.MasterAlpha(), 77u);
    const TBitmap32 copy(src);
    EXPECT_EQ(copy.Pixel(4, 2), src.Pixel(4, 2));
    EXPECT_EQ(copy.DrawMode(), dmBlend);
}

TEST(Bitmap32, DefaultsMatchThePictureLibrary)
{
    const TBitmap32 b;
    EXPECT_EQ(b.DrawMode(), dmOpaque);
    EXPECT_EQ(b.MasterAlpha(), 255u);
    EXPECT_EQ(b.ResamplerClassName(), "TNearestResampler");
    EXPECT_EQ(b.Resampler().PixelAccessMode, pamSafe);
}

TEST(Bitmap32, ResamplersAreSetByTheirStoredNames)
{
    TBitmap32 b;
    // Names match without regard to case, and the stored name keeps the canonical spelling. An
    // unknown or empty name raises EConvertError and keeps the current resampler.
    // SetResampler(nullptr) falls back to TNearestResampler.
    b.SetResamplerClassName("TLinearResampler");
    EXPECT_EQ(b.ResamplerClassName(), "TLinearResampler");
    EXPECT_NE(dynamic_cast<TLinearResampler*>(&b.Resampler()), nullptr);
    b.SetResamplerClassName("tnearestresampler");
    EXPECT_EQ(b.ResamplerClassName(), "TNearestResampler");

    b.SetResamplerClassName("TLinearResampler");
    EXPECT_THROW(b.SetResamplerClassName("TKernelResampler"), rtl::EConvertError);
    EXPECT_THROW(b.SetResamplerClassName(""), rtl::EConvertError);
    EXPECT_EQ(b.ResamplerClassName(), "TLinearResampler"); // unchanged after bad input
    b.SetResampler(nullptr);
    EXPECT_EQ(b.ResamplerClassName(), "TNearestResampler");
}

TEST(Bitmap32, BadPropertyValuesAndUnbalancedCallsRaiseAndChangeNothing)
{
    // A master alpha above 255 raises and keeps 90. EndUpdate or Unlock with nothing open raises
    // EInvalidOperation and leaves the count at 0. Locks nest, so two Lock calls need two Unlock
    // calls.
    TBitmap32 b;
    b.SetMasterAlpha(90);
    EXPECT_THROW(b.SetMasterAlpha(256), rtl::EInvalidOperation);
    EXPECT_EQ(b.MasterAlpha(), 90u);
    EXPECT_THROW(b.EndUpdate(), rtl::EInvalidOperation);
    EXPECT_EQ(b.UpdateCount(), 0);
    EXPECT_THROW(b.Unlock(), rtl::EInvalidOperation);
    b.Lock();
    b.Lock();
    EXPECT_EQ(b.LockCount(), 2);
    b.Unlock();
    b.Unlock();
    EXPECT_EQ(b.LockCount(), 0);
}

TEST(Bitmap32, OnChangeFiresOnceAtTheOutermostEndUpdate)
{
    TBitmap32 b(4, 4);
    std::vector<TBitmap32*> senders;
    b.OnChange = [&](TBitmap32& s) { senders.push_back(&s); };

    // Outside an update each change notifies at once, with the bitmap itself as the sender.
    b.FillRectS(0, 0, 2, 2, clRed32);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &b);

    senders.clear();
    // The fill, the draw mode and the line inside two nested updates give one notification, fired
    // only at the outer EndUpdate.
    b.BeginUpdate();
    b.BeginUpdate();
    b.FillRectS(0, 0, 2, 2, clRed32);
    b.SetDrawMode(dmBlend);
    b.LineS(0, 0, 3, 3, clBlue32);
    b.EndUpdate();
    EXPECT_TRUE(senders.empty());
    b.EndUpdate();
    EXPECT_EQ(senders.size(), 1u);

    // The draw mode is already dmBlend from the block above, so setting it again is no change.
    senders.clear();
    b.BeginUpdate();
    b.EndUpdate(); // nothing changed, nothing to tell
    b.SetDrawMode(dmBlend); // same value
    EXPECT_TRUE(senders.empty());

    TBitmap32 src(2, 2);
    src.DrawTo(b, 1, 1); // the target changes, not the source
    EXPECT_EQ(senders.size(), 1u);
}
