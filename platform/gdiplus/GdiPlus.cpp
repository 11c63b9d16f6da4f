/*
 * Keeps process-wide start-up tokens and usage counters in one function-local TState. TGpBitmap
 * decodes a whole stream into a 32-bit pixel buffer when it is constructed, then copies or blends
 * that buffer into a new DIB section on request. Each bitmap call first checks that a token is
 * outstanding. Failures are kept in FLastStatus, which GetLastStatus reports once and then clears.
 */
#include "platform/gdiplus/GdiPlus.h"

#include "platform/codecs/Codecs.h"
#include "platform/gr32/Blend.h"
#include "platform/win/WinConst.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>
#include <vector>

namespace gdiplus {

namespace {

struct TState {
    // Tokens not yet shut down; GDI+ counts as running while this set is non-empty.
    std::set<uintptr_t> Tokens;
    // Starts at 1 and only grows, so every token is non-zero and distinct.
    uintptr_t NextToken = 1;
    TGdiplusCounters Counters;
};

TState& S()
{
    // Built on first use, so calls made during static initialisation still find the state.
    static TState state;
    return state;
}

// Everything from the stream's position to its end; false when a read fails.
bool ReadAll(win::IStream* Stream, std::vector<uint8_t>& Bytes)
{
    uint8_t chunk[64 * 1024];
    for (;;) {
        win::ULONG got = 0;
        const win::HRESULT hr = Stream->Read(chunk, sizeof chunk, &got);
        // S_FALSE is accepted because it signals the end of the stream, possibly with some bytes.
        if (hr != win::S_OK && hr != win::S_FALSE) return false;
        Bytes.insert(Bytes.end(), chunk, chunk + got);
        // Stops at S_FALSE or a zero-byte read, after keeping whatever that last read returned.
        if (hr == win::S_FALSE || got == 0) return true;
    }
}

} // namespace

TStatus GdiplusStartup(uintptr_t* Token, const TGdiplusStartupInput* Input, void*)
{
    if (!Token || !Input) return InvalidParameter;
    if (Input->GdiplusVersion != 1 && Input->GdiplusVersion != 2) return UnsupportedGdiplusVersion;
    auto& st = S();
    *Token = st.NextToken++;
    st.Tokens.insert(*Token);
    return Ok;
}

void GdiplusShutdown(uintptr_t Token) { S().Tokens.erase(Token); }

bool GdiplusRunning() { return !S().Tokens.empty(); }

const TGdiplusCounters& GdiplusCounters() { return S().Counters; }

// ---- TGpBitmap -------------------------------------------------------------------

TGpBitmap::TGpBitmap(win::IStream* Stream, bool)
{
    if (!GdiplusRunning()) {
        FLastStatus = GdiplusNotInitialized;
        return;
    }
    std::vector<uint8_t> bytes;
    if (!Stream || !ReadAll(Stream, bytes)) {
        FLastStatus = InvalidParameter;
        return;
    }
    try {
        // On any decode failure the pixels are reset, so the bitmap stays empty and GetHBITMAP
        // later reports InvalidParameter.
        codecs::DecodePicture(bytes, FPixels);
    } catch (const std::bad_alloc&) {
        FPixels = gr32::TBitmap32();
        FLastStatus = OutOfMemory;
        return;
    } catch (const std::exception&) {
        FPixels = gr32::TBitmap32();
        FLastStatus = InvalidParameter;
        return;
    }
    // Counted only after a successful decode.
    ++S().Counters.StreamBitmaps;
}

TStatus TGpBitmap::SetStatus(TStatus Status)
{
    // Ok never overwrites a pending failure, so GetLastStatus still sees it.
    if (Status != Ok) FLastStatus = Status;
    return Status;
}

TStatus TGpBitmap::GetLastStatus()
{
    const TStatus status = FLastStatus;
    FLastStatus = Ok;
    return status;
}

TStatus TGpBitmap::GetHBITMAP(ARGB ColorBackground, win::HBITMAP& Bitmap)
{
    Bitmap = nullptr;
    if (!GdiplusRunning()) return SetStatus(GdiplusNotInitialized);
    if (FPixels.Empty()) return SetStatus(InvalidParameter);
    const int w = FPixels.Width(), h = FPixels.Height();
    win::BITMAPINFO info;
    info.bmiHeader.biWidth = w;
    // A negative height makes a top-down DIB.
    info.bmiHeader.biHeight = -h; // rows top to bottom, as the picture's
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = win::BI_RGB;
    void* bits = nullptr;
    const win::HBITMAP handle = win::CreateDIBSection(nullptr, &info, win::DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle || !bits) return SetStatus(Win32Error);
    auto* out = static_cast<gr32::TColor32*>(bits);
    const gr32::TColor32* in = FPixels.Bits();
    const size_t count = size_t(w) * size_t(h);
    // A background alpha of 0 copies pixels unchanged; any other background blends each pixel onto
    // it.
    if ((ColorBackground >> 24) == 0) {
        std::memcpy(out, in, count * sizeof(gr32::TColor32));
    } else {
        for (size_t i = 0; i < count; ++i) out[i] = gr32::BlendPixel(in[i], ColorBackground);
    }
    Bitmap = handle;
    ++S().Counters.HBitmaps;
    return Ok;
}

} // namespace gdiplus
