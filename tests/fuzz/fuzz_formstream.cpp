// Streamed-form reader and picture payload decoder: any input either raises EReadError
// or yields a tree that the writer writes and the reader reads back to the same tree
// (and a picture that encodes back to the same bytes); nothing else escapes or crashes.
#include "platform/formstream/BitmapData.h"
#include "platform/formstream/FormStream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    try {
        const vcl::TFormObject root = vcl::ReadForm(bytes);
        if (vcl::ReadForm(vcl::WriteForm(root)) != root) std::abort();
    } catch (const rtl::EReadError&) {
    }
    try {
        gr32::TBitmap32 bmp;
        vcl::DecodeBitmapData(bytes, bmp);
        if (vcl::EncodeBitmapData(bmp) != std::vector<uint8_t>(data, data + size)) std::abort();
    } catch (const rtl::EReadError&) {
    }
    return 0;
}
