// Decoding by content at the real pixel limit, the one target that keeps it: the other
// codec targets lower the limit to stay fast, so only here would a decode that holds
// more than its figure (64 MB + 2 x the final picture) show up. tools/fuzz.sh runs it
// with a malloc limit just above the largest picture allowed and an RSS limit, from
// fuzz_picture.options; a decode past either is a finding.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gr32::TBitmap32 picture;
    if (!fuzz::Decodes([&] { codecs::DecodePicture({data, size}, picture); }))
        return 0;
    fuzz::Require(fuzz::Pixels(picture) <= codecs::DefaultMaxDecodePixels);
    (void)fuzz::Checksum(picture);
    return 0;
}
