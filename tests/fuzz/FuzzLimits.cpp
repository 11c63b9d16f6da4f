// One-time set-up shared by the codec fuzz targets.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    codecs::SetMaxDecodePixels(fuzz::kFuzzMaxPixels);
    return 0;
}
