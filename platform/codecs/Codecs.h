// Picture codecs: PNG (libpng), JPEG (libjpeg-turbo), GIF (giflib) and our own BMP.
//
// Every decoder produces a gr32::TBitmap32 ($AARRGGBB straight alpha, rows top to
// bottom) plus a small info struct with what the toolkit's picture classes report.
//
// Decisions worth knowing when calling this:
// - The format is chosen by content, never by extension: DetectFormat looks at the
//   signature only, so BMP data in a file named "t.ico" loads as a BMP.
// - Bad input is the normal case. Every failure raises rtl::EInvalidGraphic whose
//   message names the source (the file name given, or "<memory>") and the fault;
//   the output picture is left exactly as it was (decoding goes into a temporary).
//   On success the output keeps its draw mode and other properties; only its size
//   and pixels change, and OnChange fires once.
// - Size limits are checked before anything big is allocated: no side may exceed
//   MaxPictureSide, width x height may not exceed MaxDecodePixels() (2^26 unless
//   changed), a BMP must hold all the pixel rows it claims, and a PNG beyond 64 MB
//   decoded must be reachable from its file size at deflate's best ratio, counted at
//   the 32 bits per pixel it decodes to whatever its bit depth. A GIF is walked once
//   before anything is decoded: its frame count (MaxGifFrames) and its composed
//   frames together (against MaxDecodePixels()) are checked then.
// - Memory: a decode holds at most one full-size copy of its result beyond the
//   decoder's own working rows; the result is moved, not copied, into the output.
//   JPEG rows are kept as they are decoded, so a file that ends early costs only the
//   rows it held.
// - PNG: every colour type and bit depth, tRNS and interlace, decoded to 8-bit RGBA.
//   16-bit samples keep their high byte; gamma chunks are ignored (pictures are
//   UI artwork, drawn as stored). A missing IEND or bad CRC raises.
//   TPngInfo.Transparency: None without tRNS or alpha channel; Bit when a single
//   colour is fully transparent (grey/RGB tRNS, or a palette whose tRNS entries are
//   all 0 or 255 with exactly one 0), TransparentColor being that colour as a TColor
//   $00BBGGRR at 8 bits; Partial for alpha channels and any other palette tRNS.
// - JPEG: decoded opaque (alpha 255), grey and CMYK included. A file that ends before
//   its image data does raises; libjpeg's recoverable "corrupt data" warnings do not.
//   The library's own buffers may take 64 MB plus the decoded picture's bytes: a
//   progressive file whose coefficients need more (4:4:4 colour near the pixel limit)
//   is refused. The encoder drops alpha.
// - GIF: every frame is composed onto the logical screen (transparent to begin with;
//   the background colour index is ignored, as browsers do) and handed out as a full
//   screen-sized picture. Disposal 2 clears the frame's rectangle to transparent,
//   3 restores what was there before, anything else leaves the frame. A frame is
//   clipped to the screen before its lines are decoded: lines below the screen are
//   skipped without decoding them, and the lines a file decodes in all (whole frame
//   widths) count against MaxDecodePixels() too. Pixels whose
//   index lies beyond the colour table are opaque black. A file that ends cleanly
//   between frames (missing trailer) keeps the frames read so far; a frame cut short
//   raises. LoopCount is the NETSCAPE2.0 loop count (0 = forever), -1 without one.
//   The encoder writes every frame full-size with its own colour table (quantized
//   when a frame has more than 255 colours), alpha < 128 as the transparent index,
//   and disposal 2, so decoding its output gives back the same frames.
// - BMP: uncompressed 24- and 32-bit pictures, bottom-up and top-down, with a
//   BITMAPINFOHEADER or a later (V4/V5) header; 32-bit BI_BITFIELDS only with the
//   standard B,G,R,A byte masks. A 32-bit picture whose fourth bytes are all 0 is
//   read as opaque (TBmpInfo.HasAlpha false); otherwise the fourth byte is alpha.
//   The encoder writes a 40-byte header, BI_RGB, alpha in the fourth byte at 32 bits.
#pragma once

#include "platform/gr32/GR32.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace codecs {

enum class TPictureFormat { Unknown, Png, Jpeg, Gif, Bmp };

// By signature: \x89PNG\r\n\x1a\n, FF D8 FF, GIF87a/GIF89a, "BM".
TPictureFormat DetectFormat(std::span<const uint8_t> data);
// "PNG", "JPEG", "GIF", "BMP", "unknown".
const char* FormatName(TPictureFormat format);

constexpr int MaxPictureSide = 65535;
// 2^26 pixels: 256 MB decoded, an 8192 x 8192 picture, far above any skin or
// screen-sized background.
constexpr int64_t DefaultMaxDecodePixels = int64_t(1) << 26;
// One limit for the whole program (everything runs on one thread). Fuzzers and
// memory-tight callers lower it; values below 1 restore the default.
int64_t MaxDecodePixels();
void SetMaxDecodePixels(int64_t pixels);

// ---- Budgets across pictures -----------------------------------------------------
// The limits above hold per picture. One load of a document stream, or one cache of
// pictures, may hold many pictures: a TPixelBudget bounds their decoded pixels
// together. While a TPixelBudgetScope makes a budget active, every decode checks what
// it would produce (a GIF: all its composed frames) against what the budget has left
// before anything large is allocated, raises EInvalidGraphic naming the picture and
// the budget's owner when it would not fit, and is charged for its result once it
// succeeds. A refused decode costs nothing, so a later picture that fits still loads.
// 2^27 pixels (512 MB decoded, two of the largest pictures) for one load or one cache.
constexpr int64_t DefaultPixelBudget = int64_t(1) << 27;

class TPixelBudget {
public:
    // OWNER ends the refusal message: "... would exceed the budget of OWNER".
    explicit TPixelBudget(std::string owner, int64_t pixels = DefaultPixelBudget)
        : FOwner(std::move(owner)), FLimit(pixels) {}
    const std::string& Owner() const { return FOwner; }
    int64_t Limit() const { return FLimit; }
    // A memory-tight program (or a test) lowers it.
    void SetLimit(int64_t pixels) { FLimit = pixels; }
    int64_t Used() const { return FUsed; }
    int64_t Left() const { return FUsed < FLimit ? FLimit - FUsed : 0; }
    // A cache that frees pictures states what it still holds.
    void SetUsed(int64_t pixels) { FUsed = pixels < 0 ? 0 : pixels; }
    void Charge(int64_t pixels) { FUsed += pixels; }

private:
    std::string FOwner;
    int64_t FLimit;
    int64_t FUsed = 0;
};

// Makes BUDGET active for its lifetime. Scopes nest: a decode must fit every active
// budget and is charged to each (a face within its own budget and its cache's).
class TPixelBudgetScope {
public:
    explicit TPixelBudgetScope(TPixelBudget& budget);
    ~TPixelBudgetScope();
    TPixelBudgetScope(const TPixelBudgetScope&) = delete;
    TPixelBudgetScope& operator=(const TPixelBudgetScope&) = delete;

private:
    friend void CheckPixelBudget(const char*, std::string_view, int64_t, std::string_view);
    friend void ChargePixelBudget(int64_t);
    TPixelBudget& FBudget;
    const TPixelBudgetScope* FOuter;
};

// Raises EInvalidGraphic "Cannot decode FORMAT picture "NAME": WHAT would exceed the
// budget of OWNER (N of M pixels left)" when PIXELS more do not fit an active budget
// (the innermost such is named); nothing without one. WHAT describes the pixels (a size) in the message.
void CheckPixelBudget(const char* format, std::string_view name, int64_t pixels, std::string_view what = {});
// Charges the active budget, if any.
void ChargePixelBudget(int64_t pixels);

// ---- PNG -------------------------------------------------------------------------

enum class TPngTransparency { None, Bit, Partial };

// PNG colour types as the file stores them.
constexpr int PNG_COLOR_GRAY = 0;
constexpr int PNG_COLOR_RGB = 2;
constexpr int PNG_COLOR_PALETTE = 3;
constexpr int PNG_COLOR_GRAY_ALPHA = 4;
constexpr int PNG_COLOR_RGB_ALPHA = 6;

struct TPngInfo {
    int Width = 0;
    int Height = 0;
    int ColorType = 0;
    int BitDepth = 0;
    bool Interlaced = false;
    TPngTransparency Transparency = TPngTransparency::None;
    gr32::TColor TransparentColor = 0;   // $00BBGGRR, meaningful for Bit
};

void DecodePng(std::span<const uint8_t> data, gr32::TBitmap32& out, TPngInfo* info = nullptr,
               std::string_view name = {});
// Colour type 6 (RGBA) or, without alpha, colour type 2 (RGB); 8 bits, not interlaced.
// compressionLevel 0..9; other values raise EInvalidGraphic, as does an empty picture.
std::vector<uint8_t> EncodePng(const gr32::TBitmap32& picture, int compressionLevel = 6,
                               bool withAlpha = true);

// ---- JPEG ------------------------------------------------------------------------

struct TJpegInfo {
    int Width = 0;
    int Height = 0;
    bool Grayscale = false;
    bool Progressive = false;
};

void DecodeJpeg(std::span<const uint8_t> data, gr32::TBitmap32& out, TJpegInfo* info = nullptr,
                std::string_view name = {});
// quality 1..100; other values raise EInvalidGraphic, as does an empty picture.
std::vector<uint8_t> EncodeJpeg(const gr32::TBitmap32& picture, int quality = 90);

// ---- GIF -------------------------------------------------------------------------

struct TGifFrame {
    gr32::TBitmap32 Picture;   // the whole logical screen after this frame is drawn
    int DelayMs = 0;
    int Disposal = 0;          // 0 unspecified, 1 keep, 2 restore background, 3 restore previous
    int TransparentIndex = -1; // -1 without a transparent colour
};

struct TGifAnimation {
    int Width = 0;
    int Height = 0;
    int LoopCount = 0;         // 0 forever; -1: no loop extension (plays once)
    std::vector<TGifFrame> Frames;
};

// The animation is replaced only on success.
void DecodeGif(std::span<const uint8_t> data, TGifAnimation& out, std::string_view name = {});
// The most frames one GIF may hold.
constexpr int MaxGifFrames = 4096;
// Every frame must have the animation's size and there must be at least one.
// Delays are stored in hundredths of a second (rounded half up).
std::vector<uint8_t> EncodeGif(const TGifAnimation& animation);

// ---- BMP -------------------------------------------------------------------------

struct TBmpInfo {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;      // 24 or 32
    bool TopDown = false;
    bool HasAlpha = false; // 32-bit with some non-zero fourth byte
};

void DecodeBmp(std::span<const uint8_t> data, gr32::TBitmap32& out, TBmpInfo* info = nullptr,
               std::string_view name = {});
// bitCount 24 or 32; other values raise EInvalidGraphic, as does an empty picture.
std::vector<uint8_t> EncodeBmp(const gr32::TBitmap32& picture, int bitCount = 32, bool topDown = false);

// ---- By content ------------------------------------------------------------------

// Decodes whatever format the data holds (a GIF gives its first frame) and returns
// the format. Unknown data raises EInvalidGraphic.
TPictureFormat DecodePicture(std::span<const uint8_t> data, gr32::TBitmap32& out,
                             std::string_view name = {});
// The same from a file; the file name appears in every error message.
TPictureFormat LoadPictureFile(const std::string& path, gr32::TBitmap32& out);

// Whole-file helpers: reading raises rtl::EFOpenError (also for a file that is not a
// regular one or holds more than rtl::kMaxWholeFileBytes, 320 MB, refused before it is
// read; see platform/base/WholeFile.h), writing rtl::EFCreateError (or
// rtl::EWriteError when the write itself fails).
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);

} // namespace codecs
