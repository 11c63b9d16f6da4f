/*
 * Checks the helpers that free picture arrays and nine-piece PNG grids, the bit-mask form of side
 * sets, and the enum ordinals that settings store. A tracked picture subclass logs its own
 * destruction, so the test can see the order in which pictures are freed and whether each array
 * slot was already empty when its picture died.
 */
#include "core/uKelSkinIntf.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelskin;

namespace {

// A picture that records, when it dies, its tag and whether its array slot was
// already cleared.
struct TrackedImage : TKelSkinImage {
    TrackedImage(int tag, const TDynKelSkinImage& array, size_t slot, std::vector<int>& log, std::vector<bool>& cleared)
        : Tag(tag), Array(array), Slot(slot), Log(log), Cleared(cleared) {}
    // Reads the array while being destroyed, so the recorded flag is true only if FreeImageArray
    // detached the pointer from its slot before deleting the picture.
    ~TrackedImage() override
    {
        Log.push_back(Tag);
        Cleared.push_back(Array[Slot] == nullptr);
    }
    int Tag;
    const TDynKelSkinImage& Array;
    size_t Slot;
    std::vector<int>& Log;
    std::vector<bool>& Cleared;
};

} // namespace

TEST(SkinIntf, FreeImageArrayFreesNonNilElementsInOrderClearingEachSlotFirst)
{
    TDynKelSkinImage images(5);
    std::vector<int> log;
    std::vector<bool> cleared;
    // Slots 1 and 4 stay null, so the log shows that null entries are skipped and the others are
    // freed in index order.
    for (size_t i : {0u, 2u, 3u}) images[i] = std::make_unique<TrackedImage>(int(i), images, i, log, cleared);
    FreeImageArray(images);
    EXPECT_TRUE(images.empty());
    EXPECT_EQ(log, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(cleared, (std::vector<bool>{true, true, true}));

    FreeImageArray(images); // an empty array stays empty
    EXPECT_TRUE(images.empty());
}

TEST(SkinIntf, SidesStreamAsBitMasks)
{
    // Each side's bit is 1 shifted by its ordinal: sdTop (1) and sdBottom (3) give 2 + 8 = 10, and
    // all four sides give 15.
    const struct { TSides sides; uint32_t mask; } cases[] = {
        {{}, 0},
        {{sdLeft}, 1},
        {{sdTop, sdBottom}, 10},
        {{sdRight}, 4},
        {AllSides, 15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SidesToMask(c.sides), c.mask);
        EXPECT_EQ(SidesFromMask(c.mask), c.sides) << c.mask;
    }
    // Negative values and anything above 15 carry bits outside the four sides, so SidesFromMask
    // must raise instead of masking them off.
    for (int64_t bad : {int64_t(-1), int64_t(16), int64_t(31), int64_t(1) << 40}) EXPECT_THROW(SidesFromMask(bad), rtl::EConvertError) << bad;
}

// The ordinals are what settings files and form resources store.
static_assert(ssColor == 0 && ssPicture == 1);
static_assert(mfsBlur == 0 && mfsTile == 1 && mfsStretch == 2);
static_assert(ftNormal == 0 && ftTile == 1 && ftAutoStretch == 2 && ftCenter == 3);
static_assert(sdLeft == 0 && sdTop == 1 && sdRight == 2 && sdBottom == 3);
static_assert(aiKelSkinComponent == 0);

TEST(SkinIntf, FreePngPiecesFreesTheFilledOnesAndLeavesNineNils)
{
    TPngPieces pieces;
    pieces[0][1] = std::make_unique<vcl::TPngImage>();
    pieces[2][2] = std::make_unique<vcl::TPngImage>();
    pieces[1][0] = std::make_unique<vcl::TPngImage>();
    FreePngPieces(pieces);
    for (const auto& row : pieces)
        for (const auto& piece : row) EXPECT_EQ(piece, nullptr);
    FreePngPieces(pieces); // nothing left to free
}
