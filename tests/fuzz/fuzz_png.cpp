// PNG decoder: any input either decodes or raises EInvalidGraphic; what decodes
// re-encodes and decodes to the same pixels.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gr32::TBitmap32 picture;
    codecs::TPngInfo info;
    if (!fuzz::Decodes([&] { codecs::DecodePng({data, size}, picture, &info); }))
        return 0;
    fuzz::Require(info.Width == picture.Width() && info.Height == picture.Height());
    (void)fuzz::Checksum(picture);
    if (fuzz::Pixels(picture) <= fuzz::kRoundTripPixels) {
        gr32::TBitmap32 back;
        codecs::DecodePng(codecs::EncodePng(picture, 1), back);
        fuzz::Require(fuzz::SamePixels(picture, back));
    }
    return 0;
}
