// The bridge between the toolkit's PNG class and the 32-bit picture: loading a PNG
// into a picture whose alpha carries the PNG's transparency (and reporting whether
// it has any, which decides blended or opaque drawing), and turning a picture into a
// PNG with an alpha channel. No state.
//
// Decisions:
// - Loading decodes the stream once, from where it stands, and leaves it after the
//   PNG; it never rewinds, so a PNG inside a larger stream loads as well as a file.
// - The picture is filled only when decoding succeeded: a corrupt PNG raises the PNG
//   class's EInvalidGraphic and leaves the destination as it was. On success only
//   the size and pixels change; the draw mode and the other properties stay.
// - Transparency, by the PNG's transparency mode: none gives alpha 255 everywhere and
//   HasAlpha False; a transparent colour (tRNS on grey, RGB or a palette with one
//   transparent entry) gives alpha 0 to exactly the pixels of that colour, colour
//   kept; an alpha channel (grey + alpha, RGBA, and a palette whose tRNS has several
//   alpha levels, which the PNG class expands) is copied byte for byte. HasAlpha is
//   True in the last two cases. Colours are never premultiplied.
// - Bitmap32ToPngImage never raises: any failure gives nil. Paletted output is not
//   offered by the toolkit's bitmap (it has no 8-bit format), so Paletted True gives nil.
#pragma once

#include "platform/gr32/GR32.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/Streams.h"

#include <memory>

namespace kelskin {

void LoadPngFromStream(gr32::TBitmap32& DestBitmap, vcl::TStream* SrcStream, bool& HasAlpha);
// Reads the file whole (a regular file within the toolkit's cap); raises EFOpenError
// when it cannot be read.
void LoadPngFromFile(gr32::TBitmap32& DestBitmap, const rtl::String& Filename, bool& HasAlpha);

// A new PNG of the picture (owned by the caller), or nil on failure. With Transparent
// the PNG gets an alpha channel (colour type 4 or 6) holding the picture's alpha bytes.
std::unique_ptr<vcl::TPngImage> Bitmap32ToPngImage(const gr32::TBitmap32& Src, bool Paletted, bool Transparent,
                                                   uint8_t InterlaceMethod, uint8_t CompressionLevel,
                                                   gr32::TColor TransparentColor);
// Not paletted, transparent, no interlace, compression 9.
void Bitmap32ToPng(const gr32::TBitmap32& Src, std::unique_ptr<vcl::TPngImage>& DestPng);

} // namespace kelskin
