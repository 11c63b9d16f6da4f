// BMP decoder: any input either decodes or raises EInvalidGraphic; what decodes
// comes back unchanged from both row orders at 32 bits.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gr32::TBitmap32 picture;
    codecs::TBmpInfo info;
    if (!fuzz::Decodes([&] { codecs::DecodeBmp({data, size}, picture, &info); }))
        return 0;
    fuzz::Require(info.Width == picture.Width() && info.Height == picture.Height());
    if (fuzz::Pixels(picture) <= fuzz::kRoundTripPixels) {
        for (bool topDown : {false, true}) {
            gr32::TBitmap32 back;
            codecs::DecodeBmp(codecs::EncodeBmp(picture, 32, topDown), back);
            fuzz::Require(fuzz::SamePixels(picture, back));
        }
    }
    return 0;
}
