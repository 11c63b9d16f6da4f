// Format detection, limits, errors, whole-file helpers and decoding by content.
#include "platform/codecs/CodecsInternal.h"

#include "platform/base/SysUtils.h"
#include "platform/base/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace codecs {

namespace {
// Per-picture pixel cap for the whole process; SetMaxDecodePixels restores the default for any
// value below 1.
int64_t gMaxDecodePixels = DefaultMaxDecodePixels;
// Scopes form a stack linked through FOuter: each constructor pushes itself and its destructor
// restores the outer one, so scopes must end in reverse order of creation.
const TPixelBudgetScope* gScope = nullptr; // the innermost

bool StartsWith(std::span<const uint8_t> data, std::string_view magic)
{
    return data.size() >= magic.size() && std::memcmp(data.data(), magic.data(), magic.size()) == 0;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

// Decided by leading bytes only, each signature compared as a prefix; data shorter than every
// signature is Unknown.
TPictureFormat DetectFormat(std::span<const uint8_t> data)
{
    if (StartsWith(data, "\x89PNG\r\n\x1a\n"))
        return TPictureFormat::Png;
    if (StartsWith(data, "\xFF\xD8\xFF"))
        return TPictureFormat::Jpeg;
    if (StartsWith(data, "GIF87a") || StartsWith(data, "GIF89a"))
        return TPictureFormat::Gif;
    if (StartsWith(data, "BM"))
        return TPictureFormat::Bmp;
    return TPictureFormat::Unknown;
}

const char* FormatName(TPictureFormat format)
{
    switch (format) {
    case TPictureFormat::Png: return "PNG";
    case TPictureFormat::Jpeg: return "JPEG";
    case TPictureFormat::Gif: return "GIF";
    case TPictureFormat::Bmp: return "BMP";
    case TPictureFormat::Unknown: break;
    }
    return "unknown";
}

int64_t MaxDecodePixels() { return gMaxDecodePixels; }

void SetMaxDecodePixels(int64_t pixels) { gMaxDecodePixels = pixels < 1 ? DefaultMaxDecodePixels : pixels; }

TPixelBudgetScope::TPixelBudgetScope(TPixelBudget& budget) : FBudget(budget), FOuter(gScope) { gScope = this; }

TPixelBudgetScope::~TPixelBudgetScope() { gScope = FOuter; }

void CheckPixelBudget(const char* format, std::string_view name, int64_t pixels, std::string_view what)
{
    // Every enclosing scope is checked, not only the innermost: with 1000 pixels left outside and
    // 5000 inside, 2000 pixels raise for the outer budget.
    for (const TPixelBudgetScope* s = gScope; s; s = s->FOuter) {
        const TPixelBudget& b = s->FBudget;
        // A count equal to what is left still passes.
        if (pixels <= b.Left()) continue;
        detail::DecodeError(format, name, (what.empty() ? std::to_string(pixels) + " pixels" : std::string(what)) +
                                              " would exceed the budget of " + b.Owner() + " (" +
                                              std::to_string(b.Left()) + " of " + std::to_string(b.Limit()) +
                                              " pixels left)");
    }
}

void ChargePixelBudget(int64_t pixels)
{
    // Every enclosing scope is charged the same count; a negative count gives pixels back.
    for (const TPixelBudgetScope* s = gScope; s; s = s->FOuter) s->FBudget.Charge(pixels);
}

namespace detail {

// An empty name shows as "<memory>" in messages.
std::string SourceName(std::string_view name) { return name.empty() ? std::string("<memory>") : std::string(name); }

void DecodeError(const char* format, std::string_view name, std::string_view fault)
{
    throw rtl::EInvalidGraphic("Cannot decode " + std::string(format) + " picture \"" + SourceName(name) +
                               "\": " + std::string(fault));
}

void EncodeError(const char* format, std::string_view fault)
{
    throw rtl::EInvalidGraphic("Cannot encode " + std::string(format) + " picture: " + std::string(fault));
}

// Checks run in order: positive sides, each side, the total, then the budgets; width * height is
// computed in 64 bits, so 8192 x 8192 = 67108864 cannot overflow.
void CheckDimensions(const char* format, std::string_view name, int64_t width, int64_t height)
{
    if (width < 1 || height < 1)
        DecodeError(format, name, "invalid size " + std::to_string(width) + " x " + std::to_string(height));
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width > MaxPictureSide || height > MaxPictureSide)
        DecodeError(format, name, "picture too large (" + size + "; a side may be at most " +
                                      std::to_string(MaxPictureSide) + " pixels)");
    if (width * height > gMaxDecodePixels)
        DecodeError(format, name, "picture too large (" + size + "; at most " + std::to_string(gMaxDecodePixels) +
                                      " pixels)");
    // Only checked here; the budget is charged at CommitPicture, so a decode that fails charges
    // nothing.
    CheckPixelBudget(format, name, width * height, size);
}

void OutOfMemory(const char* format, std::string_view name) { DecodeError(format, name, "out of memory"); }

void CommitPicture(gr32::TBitmap32& out, gr32::TBitmap32& decoded)
{
    // Charged for the committed picture's size before its pixels move into out.
    ChargePixelBudget(int64_t(decoded.Width()) * decoded.Height());
    out.TakePixels(decoded);
}

} // namespace detail

TPictureFormat DecodePicture(std::span<const uint8_t> data, gr32::TBitmap32& out, std::string_view name)
{
    const TPictureFormat format = DetectFormat(data);
    switch (format) {
    case TPictureFormat::Png: DecodePng(data, out, nullptr, name); break;
    case TPictureFormat::Jpeg: DecodeJpeg(data, out, nullptr, name); break;
    case TPictureFormat::Bmp: DecodeBmp(data, out, nullptr, name); break;
    case TPictureFormat::Gif: {
        TGifAnimation animation;
        DecodeGif(data, animation, name);
        // Charged for every frame by DecodeGif; only the first is kept.
        ChargePixelBudget(-int64_t(animation.Width) * animation.Height * int64_t(animation.Frames.size()));
        detail::CommitPicture(out, animation.Frames.front().Picture);
        break;
    }
    // An unknown format raises without a format name in the message.
    case TPictureFormat::Unknown:
        throw rtl::EInvalidGraphic("Cannot decode picture \"" + detail::SourceName(name) +
                                   "\": unknown picture format");
    }
    return format;
}

TPictureFormat LoadPictureFile(const std::string& path, gr32::TBitmap32& out)
{
    // Uses ReadWholeFile's default cap; the path names the file in decode messages.
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return DecodePicture(bytes, out, path);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) { return rtl::ReadWholeFile(path); }

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes)
{
    // fopen with "wb" creates the file or truncates an existing one and writes in place.
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw rtl::EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(errno));
    // fflush makes buffered write errors show here, where they raise EWriteError with errno's
    // text.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
        throw rtl::EWriteError("Cannot write file \"" + path + "\". " + std::strerror(errno));
}

} // namespace codecs
