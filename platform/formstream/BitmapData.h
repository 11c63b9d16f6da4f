// The picture payload of a streamed TBitmap32 (the "Bitmap.Data" property of a form):
// 32-bit little-endian signed width, 32-bit little-endian signed height, then
// width x height pixels, each a little-endian 32-bit ARGB value (bytes B, G, R, A),
// straight alpha, rows from top to bottom. The byte count is always 8 + w x h x 4.
#pragma once

#include "platform/gr32/GR32.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vcl {

std::vector<uint8_t> EncodeBitmapData(const gr32::TBitmap32& bitmap);

// Checks the sizes against the byte count before anything is allocated: negative
// sizes, a w x h x 4 that overflows, or a byte count other than 8 + w x h x 4 raise
// rtl::EReadError and leave dest as it was. Only the pixels and the size are set; the
// picture's other properties (draw mode, resampler...) are left alone.
void DecodeBitmapData(std::span<const uint8_t> data, gr32::TBitmap32& dest);

} // namespace vcl
