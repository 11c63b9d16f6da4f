// The GDI+ stand-in: what the programs and the search program's menus call of the
// GDI+ class wrapper. GDI+ is started and shut down with each program; a bitmap is
// made from a stream holding a picture file and hands its pixels out as a bitmap
// handle drawn over a background colour.
//
// Decisions:
// - Straight alpha throughout: the window system's layered windows take straight
//   alpha, so GetHBITMAP over a fully transparent background (alpha 0) gives the
//   picture's pixels exactly as decoded. Over any other background every pixel is
//   blended onto it by the project's one blend formula.
// - A bitmap decodes its stream at once (PNG, JPEG, GIF's first frame, BMP: whatever
//   the codecs recognise) and keeps no reference to it, so the stream may go as soon
//   as the bitmap is made.
// - Start-ups nest: each GdiplusStartup gives its own token, and GDI+ runs until the
//   last token is shut down. A bitmap made while GDI+ is not running, or asked for its
//   handle after the shut-down, reports GdiplusNotInitialized.
// - Errors are statuses, never exceptions: a stream that holds no picture the codecs
//   know gives InvalidParameter, as for a missing stream.
#pragma once

#include "platform/gr32/GR32.h"
#include "platform/win/ObjIdl.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

namespace gdiplus {

enum TStatus {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
};

// $AARRGGBB, as TColor32.
using ARGB = uint32_t;

struct TGdiplusStartupInput {
    uint32_t GdiplusVersion = 1; // 1 or 2
    void* DebugEventCallback = nullptr;
    win::BOOL SuppressBackgroundThread = 0;
    win::BOOL SuppressExternalCodecs = 0;
};

// Ok and a non-zero token; InvalidParameter for a missing token or input,
// UnsupportedGdiplusVersion for a version other than 1 or 2.
TStatus GdiplusStartup(uintptr_t* Token, const TGdiplusStartupInput* Input, void* Output);
// Ends what the token started; an unknown token (or 0) does nothing.
void GdiplusShutdown(uintptr_t Token);
// Whether at least one start-up has not been shut down yet.
bool GdiplusRunning();

// How often the stand-in did its work since the process started (tests compare
// counts before and after).
struct TGdiplusCounters {
    unsigned StreamBitmaps = 0; // bitmaps made from a stream
    unsigned HBitmaps = 0;      // bitmap handles handed out
};
const TGdiplusCounters& GdiplusCounters();

class TGpBitmap {
public:
    // Reads the stream from its position to its end and decodes the picture.
    explicit TGpBitmap(win::IStream* Stream, bool UseEmbeddedColorManagement = false);
    TGpBitmap(const TGpBitmap&) = delete;
    TGpBitmap& operator=(const TGpBitmap&) = delete;

    // The status of the last call that failed (the construction included), then Ok
    // again, as GDI+ reports it.
    TStatus GetLastStatus();
    unsigned GetWidth() const { return static_cast<unsigned>(FPixels.Width()); }
    unsigned GetHeight() const { return static_cast<unsigned>(FPixels.Height()); }
    // A new 32-bit top-down DIB of the picture over ColorBackground; the caller frees
    // it (DeleteObject). Bitmap is null unless the result is Ok.
    TStatus GetHBITMAP(ARGB ColorBackground, win::HBITMAP& Bitmap);

private:
    TStatus SetStatus(TStatus Status);

    gr32::TBitmap32 FPixels;
    TStatus FLastStatus = Ok;
};

} // namespace gdiplus
