#include "GR32.h"

namespace gr32 {

void TBitmap32::SetSize(int width, int height)
{
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    FWidth = width;
    FHeight = height;
    FBits.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

} // namespace gr32
