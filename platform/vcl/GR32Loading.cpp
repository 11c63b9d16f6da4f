#include "platform/vcl/GR32Loading.h"

#include "platform/codecs/Codecs.h"
#include "platform/vcl/Resources.h"

#include <cstring>

namespace vcl {

namespace {

// Decodes Data (a picture file; Name for messages) into Dest. BMP directly, the rest
// through the graphic class that knows the content or, failing that, the extension.
void LoadFromData(gr32::TBitmap32& Dest, std::span<const uint8_t> Data, const String& Name, const String& Ext)
{
    const std::string name = StringToUtf8(Name);
    if (codecs::DetectFormat(Data) == codecs::TPictureFormat::Bmp) {
        codecs::DecodeBmp(Data, Dest, nullptr, name);
        return;
    }
    TGraphicClass cls = GraphicClassByContent(Data);
    if (!cls && !Ext.empty()) cls = GraphicClassByExtension(Ext);
    if (!cls) throw EInvalidGraphic("Cannot load picture \"" + name + "\": unknown picture format");
    std::unique_ptr<TGraphic> graphic = cls->Create();
    graphic->LoadFromMemory(Data, name);
    gr32::TBitmap32 pixels;
    graphic->AssignToBitmap32(pixels);
    // The graphic goes before the pixels are handed on, and they are moved, not
    // copied: a large picture is held twice at most, never three times.
    graphic.reset();
    gr32::TColor32* p = pixels.Bits();
    for (size_t i = 0, n = size_t(pixels.Width()) * size_t(pixels.Height()); i < n; ++i) p[i] = gr32::SetAlpha(p[i], 255);
    Dest.TakePixels(pixels);
}

// A headerless DIB (BITMAPINFOHEADER or later first) gets the file header it lacks.
TBytes WithFileHeader(std::span<const uint8_t> dib)
{
    if (dib.size() < 40) return TBytes(dib.begin(), dib.end());
    uint32_t headerSize, compression;
    std::memcpy(&headerSize, dib.data(), 4);
    std::memcpy(&compression, dib.data() + 16, 4);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124) return TBytes(dib.begin(), dib.end());
    // BI_BITFIELDS with the short header keeps its three masks after it.
    const uint32_t offBits = 14 + headerSize + (headerSize == 40 && compression == 3 ? 12 : 0);
    const uint32_t fileSize = uint32_t(14 + dib.size());
    TBytes file(14);
    file[0] = 'B';
    file[1] = 'M';
    std::memcpy(&file[2], &fileSize, 4);
    std::memcpy(&file[10], &offBits, 4);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

} // namespace

void LoadBitmap32FromFile(gr32::TBitmap32& Dest, const String& FileName)
{
    TMemoryStream file;
    file.LoadFromFile(FileName);
    LoadFromData(Dest, {file.Memory(), size_t(file.Size())}, FileName, ExtractFileExt(FileName));
}

void LoadBitmap32FromStream(gr32::TBitmap32& Dest, TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to read from");
    const int64_t start = Stream->Position();
    const TBytes bytes = ReadRestOfStream(Stream);
    try {
        LoadFromData(Dest, bytes, u"<stream>", String());
    } catch (...) {
        Stream->SetPosition(start);
        throw;
    }
}

void LoadBitmap32FromResourceName(gr32::TBitmap32& Dest, const String& ResName)
{
    if (HRSRC res = FindResource(ResName, RT_BITMAP)) {
        const auto bytes = LoadResource(res);
        if (codecs::DetectFormat(bytes) == codecs::TPictureFormat::Unknown) {
            const TBytes file = WithFileHeader(bytes);
            LoadFromData(Dest, file, ResName, String());
        } else {
            LoadFromData(Dest, bytes, ResName, String());
        }
        return;
    }
    LoadFromData(Dest, LoadResource(ResName, RT_RCDATA), ResName, String());
}

void AssignGraphicToBitmap32(gr32::TBitmap32& Dest, const TGraphic& Source)
{
    Source.AssignToBitmap32(Dest);
}

} // namespace vcl
