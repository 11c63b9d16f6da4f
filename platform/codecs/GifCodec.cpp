// GIF through giflib's record-level interface, read from and written to memory.
//
// The record-level calls (not DGifSlurp) let us check every frame's size before
// anything is allocated for it, and compose each line straight onto the screen, so
// a lying frame header costs no more than a line buffer.
#include "platform/codecs/CodecsInternal.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

namespace codecs {

namespace {

// Names the format in every error message raised from this file.
constexpr const char* kFormat = "GIF";

// The read position over the caller's bytes. DecodeGif compares pos with size afterwards to tell a
// file that stopped between frames from one that broke off inside a record.
struct GifSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// giflib's input callback. It copies up to LENGTH bytes from the current position and returns how
// many it copied, so near the end of the data it returns fewer (0 once pos reaches size). giflib
// reports that as a read failure.
int GifRead(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* src = static_cast<GifSource*>(gif->UserData);
    if (length <= 0)
        return 0;
    const size_t n = std::min(size_t(length), src->size - src->pos);
    std::memcpy(buffer, src->data + src->pos, n);
    src->pos += n;
    return int(n);
}

// Deleter for decoder handles. The close error is discarded because by then the decode has either
// succeeded or is already raising.
struct DecoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

std::string GifFault(int error)
{
    // Our reader fails only when the data runs out.
    if (error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON)
        return "unexpected end of data";
    // Any other code takes giflib's own text, or "error N" when giflib has none.
    const char* text = GifErrorString(error);
    return text ? text : "error " + std::to_string(error);
}

// Row order of an interlaced frame: every 8th from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // For example, height 10 interlaced gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9: one entry per
    // stored line, so entry i is the screen row of the i-th line in the file.
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            rows.push_back(y);
    return rows;
}

// ---- writing ----------------------------------------------------------------------

int GifWrite(GifFileType* gif, const GifByteType* data, int length)
{
    // giflib's output callback appends to the byte vector passed to EGifOpen.
    auto* sink = static_cast<std::vector<uint8_t>*>(gif->UserData);
    try {
        sink->insert(sink->end(), data, data + length);
    } catch (...) { // nothing may unwind through giflib
        // A count short of LENGTH tells giflib the write failed, and the put call then returns
        // GIF_ERROR, which check() turns into EncodeError.
        return 0;
    }
    return length;
}

// Deleter used only while encoding is in progress. The normal end releases the handle and closes
// it itself so that errors are seen.
struct EncoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// One frame as colour indices and its colour table. Pixels with alpha < 128 take the
// transparent index (the last one), if any.
struct IndexedFrame {
    std::vector<GifByteType> Indices;
    std::vector<GifColorType> Colors;
    int TransparentIndex = NO_TRANSPARENT_COLOR;
};

// Builds the colour table from exact colours while there are at most 255 distinct opaque ones,
// indexed in order of first appearance; otherwise giflib's quantizer builds it. Either way one
// slot is left for the transparent index, so the table never exceeds 256 entries.
IndexedFrame IndexFrame(const gr32::TBitmap32& picture)
{
    const size_t count = size_t(picture.Width()) * size_t(picture.Height());
    const gr32::TColor32* bits = picture.Bits();
    IndexedFrame frame;
    frame.Indices.resize(count);
    bool anyClear = false;
    // Maps RGB with alpha dropped to its index. Every pixel with alpha of 128 or more counts as
    // opaque, so two pixels that differ only in alpha share one entry.
    std::map<uint32_t, int> exact;
    bool fits = true;
    for (size_t i = 0; i < count; ++i) {
        if (gr32::AlphaComponent(bits[i]) < 128) {
            anyClear = true;
            continue;
        }
        const uint32_t rgb = bits[i] & 0xFFFFFF;
        auto it = exact.find(rgb);
        if (it == exact.end()) {
            // A 256th distinct colour ends the exact pass. The indices written so far are
            // overwritten by the quantizer.
            if (exact.size() >= 255) {
                fits = false;
                break;
            }
            it = exact.emplace(rgb, int(exact.size())).first;
        }
        frame.Indices[i] = GifByteType(it->second);
    }
    const bool reserve = anyClear || !fits; // when quantizing we do not yet know
    if (fits) {
        // Entries are placed by index, not in map order, so Colors[i] is the colour that was met
        // as the i-th new one.
        frame.Colors.resize(exact.size());
        for (const auto& [rgb, index] : exact)
            frame.Colors[size_t(index)] = GifColorType{GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)};
    } else {
        // The quantizer takes separate channel planes. Transparent pixels are included here and
        // are overwritten with the transparent index afterwards.
        std::vector<GifByteType> r(count), g(count), b(count);
        for (size_t i = 0; i < count; ++i) {
            r[i] = gr32::RedComponent(bits[i]);
            g[i] = gr32::GreenComponent(bits[i]);
            b[i] = gr32::BlueComponent(bits[i]);
        }
        // The quantizer is asked for 255 colours so the transparent entry still fits in 256. The
        // size it returns is clamped to 1..255, and any index past it is pulled down to the last
        // entry.
        int mapSize = 255;
        frame.Colors.resize(256);
        if (GifQuantizeBuffer(unsigned(picture.Width()), unsigned(picture.Height()), &mapSize, r.data(), g.data(),
                              b.data(), frame.Indices.data(), frame.Colors.data()) == GIF_ERROR)
            detail::EncodeError(kFormat, "colour quantization failed");
        frame.Colors.resize(size_t(std::clamp(mapSize, 1, 255)));
        for (auto& index : frame.Indices)
            index = std::min<GifByteType>(index, GifByteType(frame.Colors.size() - 1));
    }
    // The transparent colour is appended after the others. For example, 3 exact colours plus some
    // clear pixels give indices 0..2 and transparent index 3 in a 4-entry table.
    if (reserve && anyClear) {
        frame.TransparentIndex = int(frame.Colors.size());
        frame.Colors.push_back(GifColorType{0, 0, 0});
        for (size_t i = 0; i < count; ++i)
            if (gr32::AlphaComponent(bits[i]) < 128)
                frame.Indices[i] = GifByteType(frame.TransparentIndex);
    }
    return frame;
}

// The logical screen: some writers leave its size 0, and the first frame's extent
// stands in.
void ScreenSize(const GifFileType& gif, const GifImageDesc& first, int& width, int& height)
{
    // For example, a screen stored as 0 x 0 with a first frame at (10, 5) sized 20 x 30 gives a 30
    // x 35 screen.
    width = gif.SWidth > 0 ? gif.SWidth : first.Left + first.Width;
    height = gif.SHeight > 0 ? gif.SHeight : first.Top + first.Height;
}

// How many of a frame's lines (in the order ROWS they come in the file) must be
// decoded to reach every line that lands on a WIDTH x HEIGHT screen; the rest are
// skipped. None when the frame lies off the screen.
size_t RowsNeeded(const std::vector<int>& rows, const GifImageDesc& desc, int width, int height)
{
    // A zero-width frame has nothing to place, so none of its lines are needed.
    if (desc.Left >= width || desc.Top >= height || desc.Width == 0)
        return 0;
    size_t needed = 0;
    // Keeps the last position in file order whose row still lands above the screen's bottom,
    // because lines can only be decoded in sequence. For example, an interlaced 10-line frame at
    // top 0 on a 5-line screen needs 7 lines, since its rows 8 and 6 come before row 3; the
    // remaining 3 are skipped.
    for (size_t i = 0; i < rows.size(); ++i)
        if (desc.Top + rows[i] < height)
            needed = i + 1;
    return needed;
}

// Copies the SRC rectangle of FROM to (X, Y) of TO; both lie inside their pictures.
void CopyRect(const gr32::TBitmap32& from, const gr32::TRect& src, gr32::TBitmap32& to, int x, int y)
{
    // Copies row by row; an empty SRC copies nothing.
    for (int row = 0; row < src.Height(); ++row)
        std::copy_n(from.PixelPtr(src.Left, src.Top + row), src.Width(), to.PixelPtr(x, y + row));
}

// A first walk over the file's records that decodes nothing: the number of frames,
// their composed pixels and the lines they would decode are checked against the
// limits before the real decode allocates or decodes anything. A file that breaks
// off is left to the real decode to report.
void PlanGif(std::span<const uint8_t> data, std::string_view name)
{
    using detail::DecodeError;
    // Uses its own read position, so this walk does not disturb the one DecodeGif opens
    // afterwards.
    GifSource source{data.data(), data.size(), 0};
    int error = 0;
    std::unique_ptr<GifFileType, DecoderCloser> gif(DGifOpen(&source, GifRead, &error));
    // Errors here and below return quietly: the real decode reopens the data and raises with the
    // precise fault.
    if (!gif)
        return;
    int frames = 0, width = 0, height = 0;
    int64_t composed = 0, decoded = 0;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE)
            return;
        GifByteType* block = nullptr;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return;
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
                return;
            const GifImageDesc desc = gif->Image;
            if (desc.Left < 0 || desc.Top < 0 || desc.Width < 0 || desc.Height < 0)
                return;
            // The screen size is fixed by the first frame and checked once; later frames only add
            // to the totals.
            if (++frames == 1) {
                ScreenSize(*gif, desc, width, height);
                detail::CheckDimensions(kFormat, name, width, height);
            }
            if (frames > MaxGifFrames)
                DecodeError(kFormat, name, "more than " + std::to_string(MaxGifFrames) + " frames");
            // Every output frame is a whole screen, so each frame costs width x height whatever
            // its own size. For example, 10 frames on a 100 x 100 screen compose 100000 pixels.
            composed += int64_t(width) * height;
            if (composed > MaxDecodePixels())
                DecodeError(kFormat, name, "too many frames for a " + std::to_string(width) + " x " +
                                               std::to_string(height) + " animation");
            // Passes the running total, so the budget judges all frames up to this one together.
            CheckPixelBudget(kFormat, name, composed,
                             std::to_string(frames) + " frames of " + std::to_string(width) + " x " +
                                 std::to_string(height));
            // Counts whole frame widths, not clipped ones, because every needed line is decoded in
            // full before it is clipped.
            decoded += int64_t(RowsNeeded(RowOrder(desc.Height, desc.Interlace), desc, width, height)) * desc.Width;
            if (decoded > MaxDecodePixels())
                DecodeError(kFormat, name, "its frames hold more pixels than allowed");
            // The image data is stepped over block by block without being decompressed.
            int codeSize = 0;
            if (DGifGetCode(gif.get(), &codeSize, &block) == GIF_ERROR)
                return;
            while (block)
                if (DGifGetCodeNext(gif.get(), &block) == GIF_ERROR)
                    return;
        } else {
            // Any record other than an extension or an image ends the walk; DecodeGif then raises
            // "unknown record" for it.
            return;
        }
        while (block)
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                return;
    }
}

} // namespace

void DecodeGif(std::span<const uint8_t> data, TGifAnimation& out, std::string_view name)
try {
    using detail::DecodeError;
    // Checked before PlanGif so that non-GIF data gets a signature fault rather than whatever
    // giflib would report.
    if (DetectFormat(data) != TPictureFormat::Gif)
        DecodeError(kFormat, name, "not a GIF file (bad signature)");
    // The limits hold before anything big is allocated or a line is decoded.
    PlanGif(data, name);
    GifSource source{data.data(), data.size(), 0};
    int error = 0;
    // A fresh source starting at position 0; PlanGif's walk used its own.
    std::unique_ptr<GifFileType, DecoderCloser> gif(DGifOpen(&source, GifRead, &error));
    if (!gif)
        DecodeError(kFormat, name, GifFault(error));

    TGifAnimation result;
    // Stays -1 unless a NETSCAPE2.0 extension is read.
    result.LoopCount = -1;
    // Each frame's picture starts from the one before it with that frame's disposal
    // applied, so no separate screen is kept; only the rectangle a "restore previous"
    // frame covers is saved, until the next frame needs it.
    gr32::TRect disposeRect;
    // The disposal of the frame just finished and its clipped rectangle; both are applied when the
    // next frame starts.
    int pendingDisposal = DISPOSAL_UNSPECIFIED;
    gr32::TBitmap32 saved;
    // The graphics control for the next frame. It is reset after each frame, so a frame without
    // its own extension gets no transparency, a delay of 0 and unspecified disposal.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    std::vector<GifPixelType> line;

    for (bool done = false; !done;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            // Ending cleanly after a whole frame, without the trailer, still gives an animation.
            if (!result.Frames.empty() && source.pos == source.size && gif->Error == D_GIF_ERR_READ_FAILED)
                break;
            DecodeError(kFormat, name, GifFault(gif->Error));
        }
        switch (record) {
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
                DecodeError(kFormat, name, GifFault(gif->Error));
            const GifImageDesc desc = gif->Image;
            const int frameNumber = int(result.Frames.size()) + 1;
            if (desc.Left < 0 || desc.Top < 0 || desc.Width < 0 || desc.Height < 0)
                DecodeError(kFormat, name, "frame " + std::to_string(frameNumber) + " has an invalid position");
            gr32::TBitmap32 picture;
            if (result.Frames.empty()) {
                ScreenSize(*gif, desc, result.Width, result.Height);
                detail::CheckDimensions(kFormat, name, result.Width, result.Height);
                picture.SetSize(result.Width, result.Height);
            } else {
                // Later frames start from a copy of the previous composed screen and then undo
                // that frame's area according to its disposal: 2 clears it to 0 (transparent), 3
                // copies back the saved pixels.
                picture.Assign(result.Frames.back().Picture);
                if (pendingDisposal == DISPOSE_BACKGROUND)
                    picture.FillRectS(disposeRect.Left, disposeRect.Top, disposeRect.Right, disposeRect.Bottom, 0);
                else if (pendingDisposal == DISPOSE_PREVIOUS)
                    CopyRect(saved, saved.BoundsRect(), picture, disposeRect.Left, disposeRect.Top);
            }
            // A local colour table takes precedence over the global one.
            const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
            if (!map || !map->Colors)
                DecodeError(kFormat, name, "frame " + std::to_string(frameNumber) + " has no colour table");
            std::array<gr32::TColor32, 256> palette;
            // Indices beyond the table's ColorCount keep this opaque black.
            palette.fill(gr32::clBlack32);
            for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
                palette[size_t(i)] = gr32::Color32(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
            // The value is -1 without a transparent colour, and no line value (0..255) equals it,
            // so every pixel is drawn.
            const int transparent = control.TransparentColor;
            // The frame clipped to the screen.
            gr32::TRect clip{desc.Left, desc.Top, std::min(desc.Left + desc.Width, result.Width),
                             std::min(desc.Top + desc.Height, result.Height)};
            // A frame starting right of or below the screen clips to an empty rectangle, so saving
            // and disposal touch nothing.
            if (clip.Width() <= 0 || clip.Height() <= 0)
                clip = gr32::TRect{};
            // Saved before drawing, so that the next frame can restore this area as it was under
            // this frame.
            if (control.DisposalMode == DISPOSE_PREVIOUS) {
                saved.SetSize(clip.Width(), clip.Height());
                CopyRect(picture, clip, saved, 0, 0);
            }
            const std::vector<int> rows = RowOrder(desc.Height, desc.Interlace);
            const size_t needed = RowsNeeded(rows, desc, result.Width, result.Height);
            if (needed > 0) {
                line.resize(size_t(desc.Width));
                for (size_t i = 0; i < needed; ++i) {
                    if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR)
                        DecodeError(kFormat, name, "frame " + std::to_string(frameNumber) + ": " +
                                                       GifFault(gif->Error));
                    const int cy = desc.Top + rows[i];
                    // Lines decoded only to reach later ones in file order land below the screen
                    // and are dropped here.
                    if (cy >= result.Height)
                        continue;
                    gr32::TColor32* row = picture.ScanLine(cy);
                    // Only the first clip.Width() pixels of each line are placed; the rest of a
                    // line running past the screen's right edge is decoded but ignored.
                    for (int x = 0; x < clip.Width(); ++x)
                        if (line[size_t(x)] != transparent)
                            row[desc.Left + x] = palette[line[size_t(x)]];
                }
            }
            if (needed == 0 || needed < rows.size()) {
                // Lines off the screen: their data is skipped block by block, undecoded.
                int codeSize = 0;
                GifByteType* block = nullptr;
                // With no line read, the code has to be started first; after a partial read,
                // skipping continues from the current block.
                if (needed == 0 && DGifGetCode(gif.get(), &codeSize, &block) == GIF_ERROR)
                    DecodeError(kFormat, name, GifFault(gif->Error));
                if (needed > 0 && DGifGetCodeNext(gif.get(), &block) == GIF_ERROR)
                    DecodeError(kFormat, name, GifFault(gif->Error));
                while (block)
                    if (DGifGetCodeNext(gif.get(), &block) == GIF_ERROR)
                        DecodeError(kFormat, name, GifFault(gif->Error));
            }

            TGifFrame& frame = result.Frames.emplace_back();
            // The pixels are moved, so the frame holds the only copy.
            frame.Picture.TakePixels(picture);
            // GIF delays are in hundredths of a second; for example, 13 becomes 130 ms.
            frame.DelayMs = control.DelayTime * 10;
            frame.Disposal = control.DisposalMode;
            frame.TransparentIndex = transparent;
            pendingDisposal = control.DisposalMode;
            disposeRect = clip;
            // The saved rectangle is kept only while the next frame may restore it.
            if (pendingDisposal != DISPOSE_PREVIOUS)
                saved.SetSize(0, 0);
            control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
            break;
        }
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                DecodeError(kFormat, name, GifFault(gif->Error));
            // block[0] holds the sub-block's length and the following bytes its data. A block that
            // cannot be read keeps the previous control values.
            if (code == GRAPHICS_EXT_FUNC_CODE && block) {
                GraphicsControlBlock read;
                if (DGifExtensionToGCB(block[0], block + 1, &read) == GIF_OK)
                    control = read;
            } else if (code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                       std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    DecodeError(kFormat, name, GifFault(gif->Error));
                // The data sub-block is id 1 followed by the count, low byte first; for example,
                // bytes 1, 0, 0 give 0 (forever).
                if (block && block[0] >= 3 && block[1] == 1)
                    result.LoopCount = block[2] | block[3] << 8;
            }
            // The remaining sub-blocks of every extension are drained, so the next record type is
            // read at the right place.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    DecodeError(kFormat, name, GifFault(gif->Error));
            break;
        }
        case TERMINATE_RECORD_TYPE:
            done = true;
            break;
        default:
            DecodeError(kFormat, name, "unknown record");
        }
    }
    if (result.Frames.empty())
        DecodeError(kFormat, name, "the file holds no frames");
    // Charged only after every frame has decoded, with the same total PlanGif checked, so a failed
    // decode costs the budget nothing.
    ChargePixelBudget(int64_t(result.Width) * result.Height * int64_t(result.Frames.size()));
    // OUT is replaced only at the end, so any raise above leaves the caller's animation unchanged.
    out = std::move(result);
} catch (const std::bad_alloc&) {
    // A memory failure becomes the same EInvalidGraphic as a bad file.
    detail::OutOfMemory(kFormat, name);
} catch (const rtl::EOutOfMemory&) {
    detail::OutOfMemory(kFormat, name);
}

std::vector<uint8_t> EncodeGif(const TGifAnimation& animation)
{
    using detail::EncodeError;
    if (animation.Frames.empty())
        EncodeError(kFormat, "the animation has no frames");
    if (animation.Width < 1 || animation.Height < 1 || animation.Width > MaxPictureSide ||
        animation.Height > MaxPictureSide)
        EncodeError(kFormat, "invalid size " + std::to_string(animation.Width) + " x " +
                                 std::to_string(animation.Height));
    for (const TGifFrame& frame : animation.Frames)
        if (frame.Picture.Width() != animation.Width || frame.Picture.Height() != animation.Height)
            EncodeError(kFormat, "every frame must be " + std::to_string(animation.Width) + " x " +
                                     std::to_string(animation.Height));

    std::vector<uint8_t> bytes;
    int error = 0;
    std::unique_ptr<GifFileType, EncoderCloser> gif(EGifOpen(&bytes, GifWrite, &error));
    if (!gif)
        EncodeError(kFormat, GifFault(error));
    auto check = [&](int result) {
        if (result == GIF_ERROR)
            EncodeError(kFormat, GifFault(gif->Error));
    };
    // GIF89a is needed for the graphics control and application extensions written below.
    EGifSetGifVersion(gif.get(), true);
    // 8 bits of colour resolution, background index 0 and no global colour table: every frame
    // carries its own.
    check(EGifPutScreenDesc(gif.get(), animation.Width, animation.Height, 8, 0, nullptr));
    if (animation.LoopCount >= 0) {
        // The loop field holds 16 bits, so larger counts are capped at 65535.
        const int loops = std::min(animation.LoopCount, 65535);
        const GifByteType loop[3] = {1, GifByteType(loops & 0xFF), GifByteType(loops >> 8)};
        check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE));
        check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"));
        check(EGifPutExtensionBlock(gif.get(), 3, loop));
        check(EGifPutExtensionTrailer(gif.get()));
    }
    for (const TGifFrame& frame : animation.Frames) {
        IndexedFrame indexed = IndexFrame(frame.Picture);
        // Rounds the colour count up to a power of two, at least 2. For example, 5 colours become
        // an 8-entry map padded with black.
        int mapSize = 2;
        while (mapSize < int(indexed.Colors.size()))
            mapSize *= 2;
        indexed.Colors.resize(size_t(mapSize), GifColorType{0, 0, 0});
        // The map is freed by GifFreeMapObject on every path, EncodeError included.
        std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
            GifMakeMapObject(mapSize, indexed.Colors.data()), GifFreeMapObject);
        if (!map)
            EncodeError(kFormat, "out of memory");

        GraphicsControlBlock control{};
        // Each frame covers the whole screen, so clearing after it lets the next frame start from
        // transparency, which is what the decoder rebuilds.
        control.DisposalMode = DISPOSE_BACKGROUND;
        control.UserInputFlag = false;
        // Rounds half up to hundredths: 125 ms becomes 13, and negative delays clamp to 0.
        control.DelayTime = std::clamp((frame.DelayMs + 5) / 10, 0, 65535);
        control.TransparentColor = indexed.TransparentIndex;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension));
        check(EGifPutImageDesc(gif.get(), 0, 0, animation.Width, animation.Height, false, map.get()));
        // Indices are stored row-major, Width entries per row.
        for (int y = 0; y < animation.Height; ++y)
            check(EGifPutLine(gif.get(), indexed.Indices.data() + size_t(y) * size_t(animation.Width),
                              animation.Width));
    }
    // EGifCloseFile writes the trailer and frees the handle, so the unique_ptr lets go of it
    // first. A failure then raises instead of being ignored by EncoderCloser.
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) == GIF_ERROR)
        EncodeError(kFormat, GifFault(error));
    return bytes;
}

} // namespace codecs
