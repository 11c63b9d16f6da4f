#include "platform/vcl/Jpeg.h"

#include "platform/codecs/Codecs.h"

#include <algorithm>
#include <string>

namespace vcl {

bool TJPEGImage::CanLoadFromData(std::span<const uint8_t> Data)
{
    return codecs::DetectFormat(Data) == codecs::TPictureFormat::Jpeg;
}

void TJPEGImage::SetCompressionQuality(int Value)
{
    if (Value < 1 || Value > 100)
        throw EInvalidGraphic("JPEG compression quality " + std::to_string(Value) + " is not 1..100");
    FCompressionQuality = Value;
}

void TJPEGImage::Assign(TPersistent* Source)
{
    if (Source == this) return;
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) {
        FPicture.Assign(jpeg->FPicture);
        FData = jpeg->FData;
        FCompressionQuality = jpeg->FCompressionQuality;
        FGrayscale = jpeg->FGrayscale;
        FProgressive = jpeg->FProgressive;
        Changed(this);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        gr32::TBitmap32 pixels;
        graphic->AssignToBitmap32(pixels);
        CheckPictureSize(pixels.Width(), pixels.Height(), "JPEG picture");
        const size_t n = size_t(pixels.Width()) * size_t(pixels.Height());
        for (size_t i = 0; i < n; ++i) pixels.Bits()[i] = gr32::SetAlpha(pixels.Bits()[i], 255);
        FPicture.Assign(pixels);
        FData.clear();
        FGrayscale = false;
        FProgressive = false;
        Changed(this);
    } else {
        TGraphic::Assign(Source);
    }
}

void TJPEGImage::AssignToBitmap32(gr32::TBitmap32& Dest) const
{
    const int w = FPicture.Width();
    FillBitmap32(Dest, w, FPicture.Height(), [&](int y, gr32::TColor32* row) {
        std::copy_n(FPicture.ScanLine(y), w, row);
    });
}

void TJPEGImage::SaveToStream(TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to save to");
    if (!FData.empty()) {
        Stream->WriteBuffer(FData.data(), int64_t(FData.size()));
        return;
    }
    const std::vector<uint8_t> file = codecs::EncodeJpeg(FPicture, FCompressionQuality);
    Stream->WriteBuffer(file.data(), int64_t(file.size()));
}

size_t TJPEGImage::LoadFromData(std::span<const uint8_t> Data, std::string_view Name)
{
    gr32::TBitmap32 pixels;
    codecs::TJpegInfo info;
    codecs::DecodeJpeg(Data, pixels, &info, Name);
    FPicture.Assign(pixels);
    FData.assign(Data.begin(), Data.end());
    FGrayscale = info.Grayscale;
    FProgressive = info.Progressive;
    Changed(this);
    return Data.size();
}

} // namespace vcl
