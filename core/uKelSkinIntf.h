// The vocabulary every module of the library shares: the skin picture, the string
// that names a picture, the small enumerations of skin style, fill style and picture
// fill, the side set, the arrays of pictures the cutting routines hand out, and the
// routines that free them. No state, no initialization.
//
// Decisions:
// - TKelSkinImage is a TBitmap32 that adds nothing, so a plain picture held by an
//   image-list item is handed out as one without conversion. CopyPropertiesTo is the
//   inherited one (draw mode, resampler and the rest).
// - TKelResID is a documented alias of the ordinary string: the identifier of a
//   built-in picture or the path of a picture file; the empty string names no picture.
// - TDynKelSkinImage owns its pictures through std::unique_ptr: whoever receives one
//   owns every non-nil element, and dropping the array can never leak or double-free.
//   FreeImageArray keeps the documented order (each element is cleared before its
//   picture dies, index 0 upwards) for code that watches the array while it is freed.
// - TSides streams as a bit mask with bit n for side ordinal n (all four sides = 15);
//   SidesFromMask refuses bits outside the four sides.
// - TPngPieces is the 3 x 3 array of a nine-part PNG resize, rows top to bottom; it
//   owns its non-nil pieces the same way.
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/System.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelskin {

// The skin picture: 32-bit ARGB ($AARRGGBB), alpha not premultiplied.
class TKelSkinImage : public gr32::TBitmap32 {
public:
    using gr32::TBitmap32::TBitmap32;
};

// Names one picture: a built-in resource identifier ("KelSkinBtn_close") or a file path.
using TKelResID = rtl::String;

// The published About property of every library component; never streamed.
enum TKelAboutInfo { aiKelSkinComponent };

// How a skinned form paints its client background (the ordinal is what the skin
// configuration file stores).
enum TKelSkinStyle { ssColor, ssPicture };

// How a skinned form fills its background with a picture.
enum TKelFillStyle { mfsBlur, mfsTile, mfsStretch };

// How a picture fills a rectangle (DrawByFillType).
enum TKelPngFillType { ftNormal, ftTile, ftAutoStretch, ftCenter };

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = vcl::TSet<TSide>;

constexpr TSides AllSides{sdLeft, sdTop, sdRight, sdBottom};

// The streamed form of a side set: bit n for side ordinal n.
constexpr uint32_t SidesToMask(TSides sides) { return uint32_t(sides.Bits()); }
// Raises EConvertError for a mask with bits outside the four sides.
TSides SidesFromMask(int64_t mask);

// Pictures handed out by the splitting routines; the holder owns every element.
using TDynKelSkinImage = std::vector<std::unique_ptr<TKelSkinImage>>;

// Frees the non-nil elements from index 0 upwards (each is cleared in the array
// first) and leaves the array empty.
void FreeImageArray(TDynKelSkinImage& images);

// The nine pieces of a nine-part PNG resize: [row][column], rows top to bottom.
using TPngPieces = std::array<std::array<std::unique_ptr<vcl::TPngImage>, 3>, 3>;

// Frees the filled pieces row by row; all nine are nil afterwards.
void FreePngPieces(TPngPieces& pieces);

} // namespace kelskin
