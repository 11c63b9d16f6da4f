#include "core/uKelSkinIntf.h"

#include <string>

namespace kelskin {

TSides SidesFromMask(int64_t mask)
{
    if (mask < 0 || mask > int64_t(SidesToMask(AllSides)))
        throw rtl::EConvertError("Invalid side set mask " + std::to_string(mask));
    return TSides::FromBits(uint64_t(mask));
}

void FreeImageArray(TDynKelSkinImage& images)
{
    for (auto& slot : images) {
        // Cleared in the array before the picture dies.
        std::unique_ptr<TKelSkinImage> image = std::move(slot);
        image.reset();
    }
    images.clear();
}

void FreePngPieces(TPngPieces& pieces)
{
    for (auto& row : pieces)
        for (auto& slot : row) {
            auto piece = std::move(slot);
            piece.reset();
        }
}

} // namespace kelskin
