// The GDI+ stand-in: start-ups that nest, a bitmap decoded from a stream, and the
// handle it hands out (straight alpha over a transparent background, blended over any
// other), with the statuses of what can go wrong.
#include "platform/gdiplus/GdiPlus.h"

#include "platform/codecs/Codecs.h"
#include "platform/gr32/Blend.h"
#include "platform/vcl/Streams.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinSystem.h"
#include "tests/support/TestKit.h"

using namespace gdiplus;

namespace {

class GdiplusTest : public testkit::TDesktopTest {
protected:
    void SetUp() override
    {
        // SetUp's start-up token is kept in Token and TearDown ends it, so a test that shuts GDI+
        // down must start it again into Token before it returns.
        TDesktopTest::SetUp();
        TGdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&Token, &input, nullptr), Ok);
    }
    void TearDown() override
    {
        GdiplusShutdown(Token);
        TDesktopTest::TearDown();
    }

    // A picture whose pixels differ in every channel, partly and fully transparent
    // ones included (with colours that must survive).
    static gr32::TBitmap32 Sample()
    {
        // Alpha is x * 40, so column 0 is fully transparent and the others run from 40 up to 240.
        // Red follows y, green follows x and y, and blue is fixed, so a colour lost under alpha 0
        // or a premultiplied channel shows up as a changed pixel.
        gr32::TBitmap32 p(7, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                p.SetPixel(x, y, (uint32_t(x * 40) << 24) | (uint32_t(y * 50) << 16) | uint32_t(x * 30 + y) << 8 | 0x5A);
        return p;
    }
    // Encodes p as PNG into stream, then rewinds to 0, because the bitmap decodes from the
    // stream's current position. Returns the stream it was given.
    static vcl::TMemoryStream* PngStream(const gr32::TBitmap32& p, vcl::TMemoryStream& stream)
    {
        const std::vector<uint8_t> bytes = codecs::EncodePng(p);
        stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        stream.SetPosition(0);
        return &stream;
    }

    uintptr_t Token = 0;
};

} // namespace

TEST_F(GdiplusTest, StartUpsNestAndEachTokenEndsItsOwn)
{
    EXPECT_TRUE(GdiplusRunning());
    // A second start-up with version 2 gets its own token. GDI+ keeps running until both live
    // tokens are ended, and ending Token twice or ending 0 changes nothing.
    uintptr_t second = 0;
    TGdiplusStartupInput input;
    input.GdiplusVersion = 2;
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
    EXPECT_NE(second, Token);
    GdiplusShutdown(Token);
    EXPECT_TRUE(GdiplusRunning()) << "the second start-up still runs";
    GdiplusShutdown(Token);
    GdiplusShutdown(0);
    EXPECT_TRUE(GdiplusRunning()) << "an ended or unknown token ends nothing";
    GdiplusShutdown(second);
    EXPECT_FALSE(GdiplusRunning());

    // Each rejected start-up (version 3, no input, no token pointer) returns its status and leaves
    // GDI+ stopped.
    uintptr_t t = 0;
    input.GdiplusVersion = 3;
    EXPECT_EQ(GdiplusStartup(&t, &input, nullptr), UnsupportedGdiplusVersion);
    EXPECT_EQ(GdiplusStartup(&t, nullptr, nullptr), InvalidParameter);
    EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
    EXPECT_FALSE(GdiplusRunning());
    // Version 1 is accepted as well as 2; SetUp's token was ended above, so a new one is needed.
    input.GdiplusVersion = 1;
    ASSERT_EQ(GdiplusStartup(&Token, &input, nullptr), Ok); // for TearDown
}

TEST_F(GdiplusTest, AHandleOverTransparentBlackKeepsThePixelsAsTheyAre)
{
    const gr32::TBitmap32 sample = Sample();
    vcl::TMemoryStream stream;
    stream.WriteBuffer("junk", 4); // the bitmap reads from the stream's position
    const std::vector<uint8_t> bytes = codecs::EncodePng(sample);
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    // Starting after the four junk bytes proves the decode begins at the position and not at 0.
    stream.SetPosition(4);
    vcl::TStreamAdapter adapter(&stream);
    // Counters are read first so only this bitmap's share is checked: one stream bitmap for the
    // decode and one handle for each of the three GetHBITMAP calls.
    const TGdiplusCounters before = GdiplusCounters();
    TGpBitmap bitmap(&adapter);
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(bitmap.GetWidth(), 7u);
    EXPECT_EQ(bitmap.GetHeight(), 5u);

    const struct {
        const char* Name;
        ARGB Background;
    } cases[] = {{"transparent black", 0}, {"transparent white", 0x00FFFFFF}, {"opaque blue", 0xFF0000FF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        win::HBITMAP h = nullptr;
        ASSERT_EQ(bitmap.GetHBITMAP(c.Background, h), Ok);
        ASSERT_TRUE(h);
        const gr32::TBitmap32 got = win::CopyBitmapPixels(h);
        ASSERT_EQ(got.Width(), 7);
        ASSERT_EQ(got.Height(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                // A background with alpha 0 leaves the straight-alpha pixels exactly as decoded,
                // even where their own alpha is 0. Any other background gets the pixel blended
                // over it, so opaque blue gives BlendPixel(pixel, 0xFF0000FF).
                const gr32::TColor32 expected =
                    (c.Background >> 24) == 0 ? sample.Pixel(x, y) : gr32::BlendPixel(sample.Pixel(x, y), c.Background);
                ASSERT_EQ(got.Pixel(x, y), expected) << x << "," << y;
            }
        EXPECT_TRUE(win::DeleteObject(h)) << "the caller's to free";
    }
    EXPECT_EQ(GdiplusCounters().StreamBitmaps, before.StreamBitmaps + 1);
    EXPECT_EQ(GdiplusCounters().HBitmaps, before.HBitmaps + 3);
}

TEST_F(GdiplusTest, WhatCannotBeMadeReportsItsStatusAndHandsOutNothing)
{
    vcl::TMemoryStream png;
    PngStream(Sample(), png);
    vcl::TMemoryStream garbage;
    garbage.WriteBuffer("not a picture at all", 20);
    garbage.SetPosition(0);
    vcl::TMemoryStream empty;

    // Every Read fails while Seek reports success, so this case can fail only through reading.
    struct TFailingStream : win::IStream {
        win::HRESULT Read(void*, win::ULONG, win::ULONG*) override { return win::STG_E_READFAULT; }
        win::HRESULT Write(const void*, win::ULONG, win::ULONG*) override { return win::STG_E_WRITEFAULT; }
        win::HRESULT Seek(int64_t, win::DWORD, uint64_t*) override { return win::S_OK; }
    } failing;

    vcl::TStreamAdapter garbageAdapter(&garbage), emptyAdapter(&empty), pngAdapter(&png);
    const struct {
        const char* Name;
        win::IStream* Stream;
        TStatus Status;
    } cases[] = {
        {"no stream", nullptr, InvalidParameter},
        {"not a picture", &garbageAdapter, InvalidParameter},
        {"empty", &emptyAdapter, InvalidParameter},
        {"read fails", &failing, InvalidParameter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGpBitmap bitmap(c.Stream);
        EXPECT_EQ(bitmap.GetLastStatus(), c.Status);
        EXPECT_EQ(bitmap.GetLastStatus(), Ok) << "asking clears it";
        // h starts non-null, so the check below proves that a failed GetHBITMAP writes nullptr and
        // does not leave the caller's value.
        win::HBITMAP h = reinterpret_cast<win::HBITMAP>(1);
        EXPECT_EQ(bitmap.GetHBITMAP(0, h), InvalidParameter);
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(bitmap.GetWidth(), 0u);
    }

    // Made while GDI+ runs, asked after it ended; made while it does not run.
    const size_t objects = win::GdiObjectCount();
    TGpBitmap early(&pngAdapter);
    ASSERT_EQ(early.GetLastStatus(), Ok);
    // early decoded while GDI+ ran, but once GDI+ has shut down, asking it for a handle fails with
    // GdiplusNotInitialized.
    GdiplusShutdown(Token);
    win::HBITMAP h = nullptr;
    EXPECT_EQ(early.GetHBITMAP(0, h), GdiplusNotInitialized);
    EXPECT_EQ(h, nullptr);
    // Rewinds so that late reads the same PNG from its start; it then fails only because GDI+ is
    // not running.
    png.SetPosition(0);
    TGpBitmap late(&pngAdapter);
    EXPECT_EQ(late.GetLastStatus(), GdiplusNotInitialized);
    EXPECT_EQ(win::GdiObjectCount(), objects) << "no handle was left behind";
    TGdiplusStartupInput input;
    // Starts again into Token so that TearDown has a live token to end.
    ASSERT_EQ(GdiplusStartup(&Token, &input, nullptr), Ok);
}
