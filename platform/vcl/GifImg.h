// TGIFImage: the toolkit's GIF class over the GIF codec.
//
// Every frame is held composed onto the logical screen (see the codec), so the current
// frame is a whole picture that draws as it is, transparent where nothing was drawn.
//
// Decisions:
// - Loading keeps the file's bytes; saving writes them back unchanged, so comments,
//   palettes and frame rectangles of the original survive. A picture that came from
//   Assign is encoded from its frames when saved.
// - Animate only says whether a drawer should step through the frames; it starts
//   false and drawing uses CurrentFrame either way. Loading resets CurrentFrame to 0.
// - Loading consumes the rest of the stream.
#pragma once

#include "platform/codecs/Codecs.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

class TGIFImage : public TGraphic {
public:
    static constexpr const char16_t* StaticClassName = u"TGIFImage";
    static bool CanLoadFromData(std::span<const uint8_t> Data);

    TGIFImage() = default;

    TGraphicClass GraphicClass() const override { return GraphicClassOf<TGIFImage>(); }
    bool Empty() const override { return FAnimation.Frames.empty(); }
    int Width() const override { return FAnimation.Width; }
    int Height() const override { return FAnimation.Height; }
    // True when some frame has a transparent colour.
    bool Transparent() const override;

    int FrameCount() const { return int(FAnimation.Frames.size()); }
    // Raises EListError "Frame index out of bounds (N)" outside 0..FrameCount()-1.
    const codecs::TGifFrame& Frames(int Index) const;
    const codecs::TGifAnimation& Animation() const { return FAnimation; }
    // 0 = forever, -1 = no loop extension (plays once).
    int LoopCount() const { return FAnimation.LoopCount; }

    bool Animate() const { return FAnimate; }
    void SetAnimate(bool Value);
    // The frame that drawing shows. Setting raises EListError outside the frames.
    int CurrentFrame() const { return FCurrentFrame; }
    void SetCurrentFrame(int Index);

    // TGIFImage, or any other graphic as a single frame.
    void Assign(TPersistent* Source) override;
    // The current frame.
    void AssignToBitmap32(gr32::TBitmap32& Dest) const override;
    // The loaded bytes, or the frames encoded. Raises EInvalidGraphic when empty.
    void SaveToStream(TStream* Stream) override;

protected:
    size_t LoadFromData(std::span<const uint8_t> Data, std::string_view Name) override;

private:
    void CheckIndex(int Index) const;

    codecs::TGifAnimation FAnimation;
    TBytes FData; // the loaded file, empty once the frames came from elsewhere
    bool FAnimate = false;
    int FCurrentFrame = 0;
};

} // namespace vcl
