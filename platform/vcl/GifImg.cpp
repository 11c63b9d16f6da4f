/*
 * Implements the GIF graphic over a decoded animation, the raw bytes it was loaded from, an
 * animate flag and a current-frame index. LoadFromData decodes the data and keeps the bytes.
 * Assign copies another GIF or turns any graphic into a single frame. AssignToBitmap32 copies the
 * current frame out, and SaveToStream writes the kept bytes or re-encodes the frames. The setters
 * call Changed only when a value actually changes.
 */
#include "platform/vcl/GifImg.h"

#include <algorithm>
#include <string>

namespace vcl {

bool TGIFImage::CanLoadFromData(std::span<const uint8_t> Data)
{
    // Detection is by content only; the file extension plays no part.
    return codecs::DetectFormat(Data) == codecs::TPictureFormat::Gif;
}

bool TGIFImage::Transparent() const
{
    // A single frame with a transparent index is enough for the whole image to count as
    // transparent.
    return std::any_of(FAnimation.Frames.begin(), FAnimation.Frames.end(),
                       [](const codecs::TGifFrame& f) { return f.TransparentIndex >= 0; });
}

void TGIFImage::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= FrameCount())
        throw EListError("Frame index out of bounds (" + std::to_string(Index) + ")");
}

const codecs::TGifFrame& TGIFImage::Frames(int Index) const
{
    CheckIndex(Index);
    return FAnimation.Frames[size_t(Index)];
}

void TGIFImage::SetAnimate(bool Value)
{
    if (Value == FAnimate) return;
    FAnimate = Value;
    Changed(this);
}

void TGIFImage::SetCurrentFrame(int Index)
{
    CheckIndex(Index);
    // The index is range-checked first; setting the current index again is a no-op without
    // Changed.
    if (Index == FCurrentFrame) return;
    FCurrentFrame = Index;
    Changed(this);
}

void TGIFImage::Assign(TPersistent* Source)
{
    if (Source == this) return;
    if (auto* gif = dynamic_cast<TGIFImage*>(Source)) {
        // The raw bytes are copied along with the frames, so saving the copy writes the same file
        // bytes.
        FAnimation = gif->FAnimation;
        FData = gif->FData;
        FAnimate = gif->FAnimate;
        FCurrentFrame = gif->FCurrentFrame;
        Changed(this);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        codecs::TGifAnimation animation;
        // An assigned picture carries no loop extension.
        animation.LoopCount = -1;
        // An empty source yields an animation with no frames, so Empty() is true afterwards.
        if (!graphic->Empty()) {
            codecs::TGifFrame frame;
            graphic->AssignToBitmap32(frame.Picture);
            // An oversized picture throws here, before FAnimation is replaced, so the current
            // image is kept.
            CheckPictureSize(frame.Picture.Width(), frame.Picture.Height(), "GIF picture");
            animation.Width = frame.Picture.Width();
            animation.Height = frame.Picture.Height();
            animation.Frames.push_back(std::move(frame));
        }
        FAnimation = std::move(animation);
        // The old file bytes are dropped so that SaveToStream encodes the new frame instead of
        // writing the previous file.
        FData.clear();
        FCurrentFrame = 0;
        Changed(this);
    } else {
        TGraphic::Assign(Source);
    }
}

void TGIFImage::AssignToBitmap32(gr32::TBitmap32& Dest) const
{
    if (FAnimation.Frames.empty()) {
        // An image with no frames yields a 0 x 0 Dest.
        FillBitmap32(Dest, 0, 0, [](int, gr32::TColor32*) {});
        return;
    }
    // FCurrentFrame is within range here: SetCurrentFrame checks it, loading and assigning a
    // graphic reset it to 0, and a GIF source passes along its own valid index.
    const gr32::TBitmap32& frame = FAnimation.Frames[size_t(FCurrentFrame)].Picture;
    const int w = frame.Width();
    FillBitmap32(Dest, w, frame.Height(), [&](int y, gr32::TColor32* row) {
        // Copies w pixels per row from the frame's scan line into Dest.
        std::copy_n(frame.ScanLine(y), w, row);
    });
}

void TGIFImage::SaveToStream(TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to save to");
    if (!FData.empty()) {
        Stream->WriteBuffer(FData.data(), int64_t(FData.size()));
        return;
    }
    const std::vector<uint8_t> file = codecs::EncodeGif(FAnimation);
    Stream->WriteBuffer(file.data(), int64_t(file.size()));
}

size_t TGIFImage::LoadFromData(std::span<const uint8_t> Data, std::string_view Name)
{
    codecs::TGifAnimation animation;
    codecs::DecodeGif(Data, animation, Name);
    // A file that decodes to zero frames is rejected before any member changes.
    if (animation.Frames.empty())
        throw EInvalidGraphic("Cannot decode GIF picture \"" + std::string(Name.empty() ? "<memory>" : Name) +
                              "\": no frames");
    FAnimation = std::move(animation);
    // The bytes are kept so that saving reproduces the file exactly.
    FData.assign(Data.begin(), Data.end());
    FCurrentFrame = 0;
    Changed(this);
    // Reporting the whole span as used makes TGraphic::LoadFromStream leave the stream at its end.
    return Data.size();
}

} // namespace vcl
