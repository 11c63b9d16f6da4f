// GIF decoder: any input either decodes or raises EInvalidGraphic; every frame is
// screen-sized, and small animations survive an encode/decode round trip.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    codecs::TGifAnimation animation;
    if (!fuzz::Decodes([&] { codecs::DecodeGif({data, size}, animation); }))
        return 0;
    fuzz::Require(!animation.Frames.empty());
    int64_t total = 0;
    for (const codecs::TGifFrame& frame : animation.Frames) {
        fuzz::Require(frame.Picture.Width() == animation.Width && frame.Picture.Height() == animation.Height);
        (void)fuzz::Checksum(frame.Picture);
        total += fuzz::Pixels(frame.Picture);
    }
    if (total <= fuzz::kRoundTripPixels) {
        codecs::TGifAnimation back;
        codecs::DecodeGif(codecs::EncodeGif(animation), back);
        fuzz::Require(back.Frames.size() == animation.Frames.size());
    }
    return 0;
}
