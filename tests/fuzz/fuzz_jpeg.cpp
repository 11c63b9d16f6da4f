// JPEG decoder: any input either decodes to an opaque picture or raises EInvalidGraphic.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gr32::TBitmap32 picture;
    if (!fuzz::Decodes([&] { codecs::DecodeJpeg({data, size}, picture); }))
        return 0;
    const size_t n = size_t(fuzz::Pixels(picture));
    for (size_t i = 0; i < n; ++i)
        fuzz::Require(gr32::AlphaComponent(picture.Bits()[i]) == 255);
    return 0;
}
