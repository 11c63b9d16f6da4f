// New pictures cut and stretched out of a skin picture.
#include "core/uKelComm.h"

#include "CorePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace kelskin;
using coretest::Coded;
using coretest::Picture;
using gr32::TBitmap32;
using gr32::TColor32;

namespace {

// A blended picture with a linear resampler and a master alpha, every pixel opaque and
// telling its position: parts must take these properties and exact pixels.
TKelSkinImage Source(int w, int h)
{
    // Each pixel carries its column in the red byte and its row in the green byte, e.g. (3, 7) is
    // $FF03075A, so any copied pixel tells where it came from.
    TKelSkinImage b = Picture(w, h, [](int x, int y) { return Coded(x, y); });
    b.SetDrawMode(gr32::dmBlend);
    b.SetResamplerClassName("TLinearResampler");
    b.SetMasterAlpha(255);
    // A distinctive outer colour, so ExpectPropertiesOf can see whether a part carried it over.
    b.SetOuterColor(0x11223344);
    return b;
}

// Only the draw mode, resampler class name and outer colour are compared; the master alpha set by
// Source is not.
void ExpectPropertiesOf(const TBitmap32& src, const TBitmap32& part)
{
    EXPECT_EQ(part.DrawMode(), src.DrawMode());
    EXPECT_EQ(part.ResamplerClassName(), src.ResamplerClassName());
    EXPECT_EQ(part.OuterColor(), src.OuterColor());
}

// part(x, y) == src(x + dx, y + dy) everywhere in part.
::testing::AssertionResult IsCut(const TBitmap32& part, const TBitmap32& src, int dx, int dy)
{
    // The loop runs over the part's own size, so src must reach at least part's width plus dx and
    // height plus dy; the first mismatch is reported with its coordinate.
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            if (part.Pixel(x, y) != src.Pixel(x + dx, y + dy))
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << coretest::Hex(part.Pixel(x, y));
    return ::testing::AssertionSuccess();
}

// Source rows (or columns) shown by rows [from, to) of the picture, for pictures whose
// pixels are Coded: the row is in the green byte, the column in the red one.
int SourceRow(const TBitmap32& b, int y) { return int((b.Pixel(0, y) >> 8) & 0xFF); }
// Both helpers read one pixel only: SourceRow looks at column 0, SourceColumn at row 0. E.g.
// $FF0E1B5A names column 14 and row 27.
int SourceColumn(const TBitmap32& b, int x) { return int((b.Pixel(x, 0) >> 16) & 0xFF); }

} // namespace

// 10 div 3 gives parts 3 wide, starting at columns 0, 3 and 6; column 9 ends up in no part.
TEST(Cutting, SplitColumnsLeavesTheRemainderOut)
{
    const TKelSkinImage src = Source(10, 4);
    TDynKelSkinImage parts;
    SplitImageColumns(&src, 3, parts);
    ASSERT_EQ(parts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(parts[i]->Width(), 3);
        ASSERT_EQ(parts[i]->Height(), 4);
        EXPECT_TRUE(IsCut(*parts[i], src, 3 * i, 0)) << i;
        ExpectPropertiesOf(src, *parts[i]);
    }
}

// 14 div 3 gives parts 4 high at rows 0, 4 and 8; rows 12 and 13 are left out.
TEST(Cutting, SplitRows)
{
    const TKelSkinImage src = Source(5, 14);
    TDynKelSkinImage parts;
    SplitImageRows(&src, 3, parts);
    ASSERT_EQ(parts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i]->Width(), 5);
        EXPECT_EQ(parts[i]->Height(), 4);
        EXPECT_TRUE(IsCut(*parts[i], src, 0, 4 * i)) << i;
    }
}

// A blended part of a translucent picture converges on the picture's own pixels.
TEST(Cutting, TranslucentPixelsSurviveTheCut)
{
    // The left three columns have alpha $C0, the right three are opaque, so each of the two parts
    // gets one kind.
    TKelSkinImage src = Picture(6, 2, [](int x, int) { return x < 3 ? 0xC0336699u : 0xFF336699u; });
    src.SetDrawMode(gr32::dmBlend);
    TDynKelSkinImage parts;
    SplitImageColumns(&src, 2, parts);
    // The translucent pixel comes out with its $C0 alpha unchanged.
    EXPECT_EQ(parts[0]->Pixel(1, 1), 0xC0336699u);
    EXPECT_EQ(parts[1]->Pixel(1, 1), 0xFF336699u);
}

TEST(Cutting, SplittingFreesWhatTheArrayHeld)
{
    const TKelSkinImage src = Source(9, 9);
    // All three split functions share one signature, so each is called through a pointer with the
    // same source and count.
    for (auto split : {&SplitImageRows, &SplitImageColumns, &SplitImageSides}) {
        TDynKelSkinImage parts;
        split(&src, 3, parts);
        ASSERT_EQ(parts.size(), 3u);
        // A null source must still empty the array, freeing the three parts it held.
        split(nullptr, 3, parts); // nil: empty, the previous parts freed (the leak checker watches)
        EXPECT_TRUE(parts.empty());
    }
}

// Two bad calls follow a good one; the three parts from the good call must still be there
// afterwards.
TEST(Cutting, PartCountBelowOneRaisesAndKeepsTheArray)
{
    const TKelSkinImage src = Source(9, 9);
    TDynKelSkinImage parts;
    SplitImageRows(&src, 3, parts);
    EXPECT_THROW(SplitImageRows(&src, 0, parts), rtl::EArgumentOutOfRangeException);
    EXPECT_THROW(SplitImageColumns(&src, -2, parts), rtl::EArgumentOutOfRangeException);
    EXPECT_EQ(parts.size(), 3u);
}

TEST(Cutting, SplitSidesWidths)
{
    const TKelSkinImage src = Source(30, 3);
    // The middle part takes what the two sides leave: 30 - 2 * 9 = 12, starting at 9, with the
    // right side at 21. A side of 10, 0 or -4 falls back to thirds.
    const struct { int side; int widths[3]; int lefts[3]; } cases[] = {
        {9, {9, 12, 9}, {0, 9, 21}},
        {1, {1, 28, 1}, {0, 1, 29}},
        {10, {10, 10, 10}, {0, 10, 20}}, // 10 is not less than 30 div 3: thirds
        {0, {10, 10, 10}, {0, 10, 20}},
        {-4, {10, 10, 10}, {0, 10, 20}},
    };
    for (const auto& c : cases) {
        TDynKelSkinImage parts;
        SplitImageSides(&src, c.side, parts);
        ASSERT_EQ(parts.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(parts[i]->Width(), c.widths[i]) << c.side << " part " << i;
            EXPECT_EQ(parts[i]->Height(), 3);
            EXPECT_TRUE(IsCut(*parts[i], src, c.lefts[i], 0)) << c.side << " part " << i;
        }
    }
}

TEST(Cutting, StretchHeightKeepsBothEnds)
{
    const TKelSkinImage src = Source(10, 42);
    // 42 rows are thirds of 14. Rows 0..13 are kept at the top, rows 28..41 at the bottom (output
    // 86..99, hence y - 58), and rows 14..27 fill the 72 rows between.
    const auto r = StretchImageHeight(src, 100);
    ASSERT_EQ(r->Width(), 10);
    ASSERT_EQ(r->Height(), 100);
    ExpectPropertiesOf(src, *r);
    for (int y = 0; y < 14; ++y) EXPECT_EQ(SourceRow(*r, y), y);
    for (int y = 86; y < 100; ++y) EXPECT_EQ(SourceRow(*r, y), y - 58);
    // Rows 14..27 stretched over 14..85, in order, first and last included.
    EXPECT_EQ(SourceRow(*r, 14), 14);
    EXPECT_EQ(SourceRow(*r, 85), 27);
    // The middle never goes back to an earlier row and never goes past row 27.
    for (int y = 15; y < 86; ++y) {
        EXPECT_GE(SourceRow(*r, y), SourceRow(*r, y - 1));
        EXPECT_LE(SourceRow(*r, y), 27);
    }
    // Whole rows are copied.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(r->Pixel(x, y), src.Pixel(x, SourceRow(*r, y))) << x << "," << y;
}

TEST(Cutting, StretchHeightNotTallerThanAThird)
{
    const TKelSkinImage src = Source(10, 42);
    // In these cases heights 10 and 4 show only the middle third (rows 14..27), while heights 3
    // and 1 show only the top third (rows 0..13).
    const struct { int height; int firstRow, lastRow; } cases[] = {{10, 14, 27}, {4, 14, 27}, {3, 0, 13}, {1, 0, 13}};
    for (const auto& c : cases) {
        const auto r = StretchImageHeight(src, c.height);
        ASSERT_EQ(r->Height(), c.height);
        for (int y = 0; y < c.height; ++y) {
            EXPECT_GE(SourceRow(*r, y), c.firstRow) << c.height;
            EXPECT_LE(SourceRow(*r, y), c.lastRow) << c.height;
        }
    }
    // A negative height yields a picture with the source width and no rows.
    const auto none = StretchImageHeight(src, -5);
    EXPECT_EQ(none->Width(), 10);
    EXPECT_EQ(none->Height(), 0);
}

TEST(Cutting, StretchWidthKeepsBothSides)
{
    const TKelSkinImage src = Source(34, 3);
    // With side 4 and width 50, columns 0..3 and 30..33 are kept and 4..29 are stretched over the
    // 42 columns between. With side 0 the thirds of 34 are 11 each: left 0..10, middle 11..21,
    // right 22..32.
    const struct { int side, width, lw, rw, midFirst, midLast; } cases[] = {
        {4, 50, 4, 4, 4, 29},
        {0, 60, 11, 11, 11, 21}, // thirds of 34: 11, 11, 11 (column 33 in none)
    };
    for (const auto& c : cases) {
        const auto r = StretchImageWidth(src, c.width, c.side);
        ASSERT_EQ(r->Width(), c.width);
        ASSERT_EQ(r->Height(), 3);
        // With set sides the right part ends at the source's last column; with thirds it starts
        // after two thirds, which leaves column 33 out.
        const int rightStart = c.side ? 34 - c.rw : 2 * c.lw;
        for (int x = 0; x < c.lw; ++x) EXPECT_EQ(SourceColumn(*r, x), x) << c.side;
        for (int x = 0; x < c.rw; ++x) EXPECT_EQ(SourceColumn(*r, c.width - c.rw + x), rightStart + x) << c.side;
        EXPECT_EQ(SourceColumn(*r, c.lw), c.midFirst) << c.side;
        EXPECT_EQ(SourceColumn(*r, c.width - c.rw - 1), c.midLast) << c.side;
    }
}

TEST(Cutting, StretchWidthWithoutRoomDrawsOnlyTheLeftPart)
{
    const TKelSkinImage src = Source(34, 3);
    // Only the four left columns are drawn; columns 4 and 5 stay 0.
    const auto r = StretchImageWidth(src, 6, 4); // 4 + 3 is not less than 6
    ASSERT_EQ(r->Width(), 6);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(SourceColumn(*r, x), x);
    EXPECT_TRUE(coretest::RegionIs(*r, 4, 0, 6, 3, 0));

    // A target narrower than the side is simply the first three source columns.
    const auto narrow = StretchImageWidth(src, 3, 4); // narrower than the left part: cut off
    ASSERT_EQ(narrow->Width(), 3);
    EXPECT_TRUE(IsCut(*narrow, src, 0, 0));
}

// A window of a stretch is exactly that stretch's rows or columns, whatever the
// branch (ends and middle, a short stretch, sides of a set width) and wherever the
// window lies, also partly or wholly outside the stretch.
TEST(Cutting, StretchPartIsTheWindowOfTheWholeStretch)
{
    const TKelSkinImage tall = Source(10, 42), wide = Source(34, 3);
    const struct { int length, side, from, to; } cases[] = {
        {100, 0, 0, 100}, {100, 0, 10, 20}, {100, 0, 50, 99}, {100, 0, 90, 150}, {100, 0, -20, 5},
        {20, 0, 3, 17},   {10, 0, 2, 9},    {3, 0, 1, 2},     {100, 4, 30, 80}, {6, 4, 1, 6},
        {100, 0, 120, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.side) + " " + std::to_string(c.from) + ".." +
                     std::to_string(c.to));
        // The window is clamped into [0, length]. E.g. 90..150 over 100 gives 90..100, 10 rows;
        // -20..5 gives 0..5; 120..130 gives an empty window at 100.
        const int lo = std::clamp(c.from, 0, c.length), hi = std::clamp(c.to, lo, c.length);
        // The height stretch is checked only for side 0; the width stretch is checked for every
        // case.
        if (c.side == 0) {
            const auto whole = StretchImageHeight(tall, c.length);
            const auto part = StretchImageHeightPart(tall, c.length, c.from, c.to);
            ASSERT_EQ(part->Width(), 10);
            ASSERT_EQ(part->Height(), hi - lo);
            ExpectPropertiesOf(tall, *part);
            for (int y = lo; y < hi; ++y)
                for (int x = 0; x < 10; ++x) ASSERT_EQ(part->Pixel(x, y - lo), whole->Pixel(x, y)) << x << "," << y;
        }
        const auto whole = StretchImageWidth(wide, c.length, c.side);
        const auto part = StretchImageWidthPart(wide, c.length, c.side, c.from, c.to);
        ASSERT_EQ(part->Width(), hi - lo);
        ASSERT_EQ(part->Height(), 3);
        for (int x = lo; x < hi; ++x)
            for (int y = 0; y < 3; ++y) ASSERT_EQ(part->Pixel(x - lo, y), whole->Pixel(x, y)) << x << "," << y;
    }
    // Only the window is ever allocated, however long the stretch.
    const auto far = StretchImageHeightPart(tall, 1800000000, 900000000, 900000200);
    EXPECT_EQ(far->Height(), 200);
    EXPECT_EQ(far->Pixel(3, 100), tall.Pixel(3, 21)) << "the middle of the middle third";
}

TEST(Cutting, CropMiddle)
{
    const TKelSkinImage src = Source(15, 32);
    // The band is centred with integer halving: (32 - 21) / 2 = 5 rows skipped above.
    const auto band = CropImageMiddle(src, 21, 15);
    ASSERT_EQ(band->Width(), 15);
    ASSERT_EQ(band->Height(), 21);
    EXPECT_TRUE(IsCut(*band, src, 0, 5));
    ExpectPropertiesOf(src, *band);

    // (32 - 10) / 2 = 11 rows down. The 4 columns are taken from the left edge, not centred.
    const auto narrow = CropImageMiddle(src, 10, 4);
    ASSERT_EQ(narrow->Width(), 4);
    EXPECT_TRUE(IsCut(*narrow, src, 0, 11));

    // A height or width larger than the source, zero, or negative gives a plain copy of the whole
    // picture with its properties.
    const struct { int h, w; } misfits[] = {{40, 15}, {21, 16}, {0, 15}, {21, 0}, {-3, 5}};
    for (const auto& m : misfits) {
        const auto copy = CropImageMiddle(src, m.h, m.w);
        ASSERT_EQ(copy->Width(), 15) << m.h << "," << m.w;
        ASSERT_EQ(copy->Height(), 32);
        EXPECT_TRUE(IsCut(*copy, src, 0, 0));
        ExpectPropertiesOf(src, *copy);
    }
}

TEST(Cutting, StretchImageIsAnOpaqueAutoStretch)
{
    // A null source gives back a null result.
    EXPECT_EQ(StretchImage(nullptr, 10, 10), nullptr);
    // The top-left 10 by 10 block is translucent red in $AARRGGBB, and the rest is opaque green.
    TKelSkinImage src = Picture(30, 30, [](int x, int y) { return (x < 10 && y < 10) ? 0x40FF0000u : 0xFF00FF00u; });
    src.SetDrawMode(gr32::dmBlend);
    const auto r = StretchImage(&src, 90, 60);
    ASSERT_EQ(r->Width(), 90);
    ASSERT_EQ(r->Height(), 60);
    ExpectPropertiesOf(src, *r);
    // The translucent corner stays 10 by 10 while the picture grows to 90 by 60, and its alpha $40
    // is kept as is.
    EXPECT_TRUE(coretest::RegionIs(*r, 0, 0, 10, 10, 0x40FF0000)); // alpha copied, not blended
    EXPECT_TRUE(coretest::RegionIs(*r, 10, 0, 90, 60, 0xFF00FF00));
}

TEST(Cutting, TheSourceIsNeverChanged)
{
    const TKelSkinImage src = Source(34, 42);
    // A copy taken before any call, compared pixel by pixel and property by property at the end.
    const TKelSkinImage before(src);
    TDynKelSkinImage parts;
    SplitImageRows(&src, 3, parts);
    SplitImageColumns(&src, 3, parts);
    SplitImageSides(&src, 5, parts);
    // The array collected parts from three splits; this releases whatever it holds.
    FreeImageArray(parts);
    (void)StretchImage(&src, 70, 90);
    (void)StretchImageHeight(src, 100);
    (void)StretchImageWidth(src, 100, 5);
    (void)StretchImageWidth(src, 100, 0);
    (void)CropImageMiddle(src, 20, 20);
    EXPECT_TRUE(IsCut(src, before, 0, 0));
    ExpectPropertiesOf(before, src);
}
