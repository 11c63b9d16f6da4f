/*
 * Implements the graphics layer: shared helpers, a registry mapping extensions to graphic classes,
 * the TGraphic base, the row-based TBitmap and the TPicture container. Loading goes through
 * LoadFromData: files are read whole, and streams are read to the end and then repositioned just
 * past the bytes the graphic reports using. Drawing and conversion go through AssignToBitmap32,
 * which the graphics fill row by row with FillBitmap32. TBitmap stores bottom-up rows padded to
 * 4-byte strides. TPicture owns one graphic, takes a copy of any graphic it is given and forwards
 * that graphic's OnChange.
 */
#include "platform/vcl/Graphics.h"

#include "platform/base/WholeFile.h"
#include "platform/codecs/Codecs.h"
#include "platform/vcl/Canvas.h"
#include "platform/win/WinSystem.h"
#include "platform/vcl/GifImg.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/Resources.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vcl {

// ---------------------------------------------------------------------------
// Helpers shared by the graphic classes

void CheckPictureSize(int Width, int Height, const char* What)
{
    // Each side must lie within 0..MaxPictureSide and the area within MaxDecodePixels. The area is
    // computed in 64 bits, because 50000 x 50000 would overflow int.
    if (Width < 0 || Height < 0 || Width > codecs::MaxPictureSide || Height > codecs::MaxPictureSide ||
        int64_t(Width) * Height > codecs::MaxDecodePixels())
        throw EInvalidGraphic(std::string(What) + " size " + std::to_string(Width) + " x " +
                              std::to_string(Height) + " is not supported");
}

void FillBitmap32(gr32::TBitmap32& Dest, int Width, int Height,
                  const std::function<void(int y, gr32::TColor32* row)>& Fill)
{
    // EndUpdate runs on both the normal and the exception path, so the update count stays balanced
    // when SetSize or Fill throws.
    Dest.BeginUpdate();
    try {
        Dest.SetSize(Width, Height);
        // The loop uses Dest's height after SetSize, so Fill is called once for each row Dest
        // actually has.
        for (int y = 0; y < Dest.Height(); ++y) Fill(y, Dest.ScanLine(y));
        Dest.Changed();
    } catch (...) {
        Dest.EndUpdate();
        throw;
    }
    Dest.EndUpdate();
}

TBytes ReadRestOfStream(TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to read from");
    TBytes bytes;
    // Reads in 64 KiB chunks until Read returns 0 or a negative count.
    uint8_t chunk[65536];
    for (;;) {
        const int64_t got = Stream->Read(chunk, sizeof chunk);
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

namespace {

TBytes ReadWholeFile(const String& FileName)
{
    return rtl::ReadWholeFile(PathToNative(FileName), rtl::kMaxWholeFileBytes, StringToUtf8(FileName));
}

// ---------------------------------------------------------------------------
// The registry

struct TFileFormat {
    String Extension; // upper case, no dot
    String Description;
    // Never null: RegisterFileFormat rejects a null class, and the seeded entries use
    // GraphicClassOf.
    TGraphicClass Class;
};

String NormalizeExtension(const String& AExtension)
{
    String ext = AExtension;
    // The leading dot is dropped and the result upper-cased, so ".png", "png" and "PNG" all become
    // "PNG".
    if (!ext.empty() && ext.front() == u'.') ext.erase(0, 1);
    return UpperCase(ext);
}

std::vector<TFileFormat>& FileFormats()
{
    // Filled on first use rather than by a static initializer.
    static std::vector<TFileFormat> formats;
    // The list is seeded exactly once. If later unregistering empties it, it is not seeded again.
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        formats = {
            {u"BMP", u"Bitmaps", GraphicClassOf<TBitmap>()},
            {u"PNG", u"Portable Network Graphics", GraphicClassOf<TPngImage>()},
            {u"JPG", u"JPEG Image File", GraphicClassOf<TJPEGImage>()},
            {u"JPEG", u"JPEG Image File", GraphicClassOf<TJPEGImage>()},
            {u"JPE", u"JPEG Image File", GraphicClassOf<TJPEGImage>()},
            {u"JFIF", u"JPEG Image File", GraphicClassOf<TJPEGImage>()},
            {u"GIF", u"GIF Image", GraphicClassOf<TGIFImage>()},
        };
    }
    return formats;
}

} // namespace

void RegisterFileFormat(const String& AExtension, const String& ADescription, TGraphicClass AGraphicClass)
{
    const String ext = NormalizeExtension(AExtension);
    if (ext.empty() || !AGraphicClass)
        throw EInvalidGraphic("A file format needs an extension and a graphic class");
    auto& formats = FileFormats();
    // Any entry for the same extension is replaced, and the new entry goes to the end, where the
    // reverse searches find it first.
    std::erase_if(formats, [&](const TFileFormat& f) { return f.Extension == ext; });
    formats.push_back({ext, ADescription, AGraphicClass});
}

void UnregisterGraphicClass(TGraphicClass AGraphicClass)
{
    // Removes every extension registered for that class.
    std::erase_if(FileFormats(), [&](const TFileFormat& f) { return f.Class == AGraphicClass; });
}

TGraphicClass GraphicClassByExtension(const String& AExtension)
{
    const String ext = NormalizeExtension(AExtension);
    const auto& formats = FileFormats();
    // Searches from the end, so the latest registration for an extension wins.
    for (auto it = formats.rbegin(); it != formats.rend(); ++it)
        if (it->Extension == ext) return it->Class;
    return nullptr;
}

TGraphicClass GraphicClassByContent(std::span<const uint8_t> Data)
{
    const auto& formats = FileFormats();
    // Classes without a CanLoad test are skipped. With the seeded list, GIF is tried first and BMP
    // last.
    for (auto it = formats.rbegin(); it != formats.rend(); ++it)
        if (it->Class->CanLoad && it->Class->CanLoad(Data)) return it->Class;
    return nullptr;
}

String GraphicFilter(TGraphicClass AGraphicClass)
{
    String allMasks, entries;
    int count = 0;
    for (const TFileFormat& f : FileFormats()) {
        // A null class lists every format.
        if (AGraphicClass && f.Class != AGraphicClass) continue;
        const String mask = u"*." + LowerCase(f.Extension);
        // With only BMP and PNG registered, the result is "All (*.bmp;*.png)|*.bmp;*.png|Bitmaps
        // (*.bmp)|*.bmp|Portable Network Graphics (*.png)|*.png".
        allMasks += (count++ ? u";" : u"") + mask;
        entries += u"|" + f.Description + u" (" + mask + u")|" + mask;
    }
    if (count == 0) return String();
    // A single format gets no "All" entry, and its leading "|" is cut, giving for example "GIF
    // Image (*.gif)|*.gif".
    if (count == 1) return entries.substr(1);
    return u"All (" + allMasks + u")|" + allMasks + entries;
}

// ---------------------------------------------------------------------------
// TGraphic

void TGraphic::SetTransparent(bool Value)
{
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed(this);
}

void TGraphic::SetModified(bool Value)
{
    // Setting true goes through Changed and so fires OnChange; setting false only clears the flag.
    if (Value) Changed(this);
    else FModified = false;
}

void TGraphic::Changed(TObject* /*Sender*/)
{
    FModified = true;
    if (OnChange) OnChange(this);
}

void TGraphic::LoadFromStream(TStream* Stream)
{
    // With a null stream, start is 0, ReadRestOfStream throws, and the catch does not reposition.
    const int64_t start = Stream ? Stream->Position() : 0;
    try {
        const TBytes bytes = ReadRestOfStream(Stream);
        const size_t used = LoadFromData(bytes, {});
        // Moves the stream to just past the bytes the graphic used, so data after the picture
        // stays readable; for example, start 100 and a 5000-byte BMP leave the position at 5100.
        Stream->SetPosition(start + static_cast<int64_t>(used));
    } catch (...) {
        if (Stream) Stream->SetPosition(start);
        throw;
    }
}

void TGraphic::LoadFromFile(const String& FileName)
{
    const TBytes bytes = ReadWholeFile(FileName);
    LoadFromData(bytes, StringToUtf8(FileName));
}

void TGraphic::SaveToFile(const String& FileName)
{
    TMemoryStream encoded;
    // The picture is encoded in memory first, so an encoder exception is thrown before the file is
    // written.
    SaveToStream(&encoded);
    encoded.SaveToFile(FileName);
}

void TGraphic::AssignTo(TPersistent* Dest)
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        gr32::TBitmap32 pixels;
        AssignToBitmap32(pixels);
        const size_t n = size_t(pixels.Width()) * size_t(pixels.Height());
        // Any alpha below 255 selects pf32bit, and fully opaque pixels select pf24bit; an empty
        // picture counts as opaque.
        const bool opaque = std::all_of(pixels.Bits(), pixels.Bits() + n,
                                        [](gr32::TColor32 c) { return gr32::AlphaComponent(c) == 255; });
        bitmap->Assign(pixels, opaque ? pf24bit : pf32bit);
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TGraphic::Draw(TCanvas* ACanvas, const rtl::TRect& Rect)
{
    // A null canvas or an empty graphic draws nothing.
    if (!ACanvas || Empty()) return;
    gr32::TBitmap32 pixels;
    AssignToBitmap32(pixels);
    ACanvas->StretchDrawBitmap32(Rect, pixels);
}

// ---------------------------------------------------------------------------
// TBitmap

// The canvas's 32-bit copy of the rows: taken from the rows before each drawing call
// and written back after it.
struct TBitmap::TCanvasPart {
    explicit TCanvasPart(TBitmap* AOwner) : Owner(AOwner), Canvas(&Pixels)
    {
        // The canvas draws on Pixels: OnChanging pulls the rows in before each drawing call, and
        // OnChange pushes them back after it.
        Canvas.OnChanging = [this](TObject*) { Pull(); };
        Canvas.OnChange = [this](TObject*) { Push(); };
    }
    ~TCanvasPart()
    {
        if (Handle) win::DeleteObject(Handle);
    }
    void Pull()
    {
        // Skipped while Push is writing back, so a Pull reached from the owner's change
        // notification does not reread the rows in the middle of the push.
        if (Pushing) return;
        Owner->AssignToBitmap32(Pixels);
    }
    void Push()
    {
        // The flag is reset on both paths so that a failing Assign does not leave Pull disabled.
        Pushing = true;
        try {
            // The rows are written back in the owner's current format, so on a 24-bit bitmap the
            // canvas's alpha is not stored.
            Owner->Assign(Pixels, Owner->FPixelFormat);
        } catch (...) {
            Pushing = false;
            throw;
        }
        Pushing = false;
    }
    TBitmap* Owner;
    gr32::TBitmap32 Pixels;
    TBitmap32Canvas Canvas;
    win::HBITMAP Handle = nullptr;
    bool Pushing = false;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

TCanvas* TBitmap::Canvas()
{
    if (!FCanvas) FCanvas = std::make_unique<TCanvasPart>(this);
    // Every Canvas() call refreshes the 32-bit copy from the rows, even when the part already
    // exists.
    FCanvas->Pull();
    return &FCanvas->Canvas;
}

win::HBITMAP TBitmap::Handle()
{
    Canvas();
    // Created from the copy at the first request and kept until the part is destroyed.
    if (!FCanvas->Handle) FCanvas->Handle = win::CreateBitmap32Handle(&FCanvas->Pixels);
    return FCanvas->Handle;
}

void TBitmap::SetHandle(win::HBITMAP Value)
{
    // The pixels are copied out of Value, which this method does not delete; the bitmap keeps its
    // pixel format.
    const gr32::TBitmap32 pixels = win::CopyBitmapPixels(Value);
    Assign(pixels, FPixelFormat);
}

bool TBitmap::CanLoadFromData(std::span<const uint8_t> Data)
{
    return codecs::DetectFormat(Data) == codecs::TPictureFormat::Bmp;
}

TBitmap::TBitmap(int AWidth, int AHeight)
{
    SetSize(AWidth, AHeight);
}

int TBitmap::StrideFor(int AWidth, TPixelFormat Format)
{
    const int bits = Format == pf32bit ? 32 : 24;
    // Rows are padded to 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16 bytes, and at
    // 32 bits the stride is always width * 4.
    return static_cast<int>((int64_t(AWidth) * bits + 31) / 32 * 4);
}

void TBitmap::SetSize(int AWidth, int AHeight)
{
    // Negative sizes clamp to 0, and an unchanged size returns before the size check and before
    // Changed.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == FWidth && AHeight == FHeight) return;
    CheckPictureSize(AWidth, AHeight, "Bitmap");
    const int stride = StrideFor(AWidth, FPixelFormat);
    std::vector<uint8_t> bits(size_t(stride) * size_t(AHeight), 0);
    // Only the overlap of the old and new sizes is copied; the rest of the new rows stays zero.
    const size_t rowBytes = size_t(std::min(AWidth, FWidth)) * size_t(BytesPerPixel());
    for (int y = 0; rowBytes > 0 && y < std::min(AHeight, FHeight); ++y)
        std::memcpy(bits.data() + size_t(AHeight - 1 - y) * stride, ScanLine(y), rowBytes);
    // The fields are updated only after the copy, because ScanLine above depends on the old height
    // and stride.
    FBits = std::move(bits);
    FWidth = AWidth;
    FHeight = AHeight;
    FStride = stride;
    Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    // pfDevice is treated as 32-bit; any other format besides 24 or 32 bits is rejected.
    if (Value == pfDevice) Value = pf32bit;
    if (Value != pf24bit && Value != pf32bit)
        throw EInvalidGraphic("Bitmap pixel format " + std::to_string(int(Value)) +
                              " is not supported (24 or 32 bits)");
    if (Value == FPixelFormat) return;
    const int oldBpp = BytesPerPixel();
    const int newBpp = Value == pf32bit ? 4 : 3;
    const int stride = StrideFor(FWidth, Value);
    std::vector<uint8_t> bits(size_t(stride) * size_t(FHeight), 0);
    for (size_t row = 0; row < size_t(FHeight); ++row) {
        const uint8_t* src = FBits.data() + row * FStride;
        uint8_t* dst = bits.data() + row * stride;
        // Only the three colour bytes are copied. Going from 24 to 32 bits leaves alpha at 0,
        // which AllAlphaZero later treats as opaque, and going from 32 to 24 bits drops the alpha.
        for (int x = 0; x < FWidth; ++x)
            std::memcpy(dst + size_t(x) * newBpp, src + size_t(x) * oldBpp, 3);
    }
    FBits = std::move(bits);
    FStride = stride;
    FPixelFormat = Value;
    Changed(this);
}

void TBitmap::SetHandleType(TBitmapHandleType Value)
{
    // The value is only stored; the pixels are not touched.
    FHandleType = Value;
}

void TBitmap::CheckRow(int Row) const
{
    if (Row < 0 || Row >= FHeight)
        throw EInvalidGraphic("Scan line index out of range (" + std::to_string(Row) + ")");
}

uint8_t* TBitmap::ScanLine(int Row)
{
    CheckRow(Row);
    return FBits.data() + size_t(FHeight - 1 - Row) * size_t(FStride);
}

const uint8_t* TBitmap::ScanLine(int Row) const
{
    CheckRow(Row);
    return FBits.data() + size_t(FHeight - 1 - Row) * size_t(FStride);
}

bool TBitmap::AllAlphaZero() const
{
    // A 24-bit bitmap reports false. A 32-bit bitmap whose alpha is all zero, or one with no rows,
    // reports true.
    if (FPixelFormat != pf32bit) return false;
    for (int y = 0; y < FHeight; ++y) {
        const uint8_t* row = ScanLine(y);
        for (int x = 0; x < FWidth; ++x)
            if (row[size_t(x) * 4 + 3] != 0) return false;
    }
    return true;
}

void TBitmap::Assign(TPersistent* Source)
{
    if (Source == this) return;
    if (auto* other = dynamic_cast<TBitmap*>(Source)) {
        // Rows and format fields are copied byte for byte, without any conversion.
        FWidth = other->FWidth;
        FHeight = other->FHeight;
        FStride = other->FStride;
        FPixelFormat = other->FPixelFormat;
        FHandleType = other->FHandleType;
        FIgnorePalette = other->FIgnorePalette;
        FBits = other->FBits;
        Changed(this);
        return;
    }
    if (!Source) {
        // A null source clears the bitmap to 0 x 0 and keeps its format; an already empty bitmap
        // sees no Changed.
        SetSize(0, 0);
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::Assign(const gr32::TBitmap32& Source, TPixelFormat Format)
{
    // Any format other than 24-bit becomes 32-bit.
    if (Format != pf24bit) Format = pf32bit;
    CheckPictureSize(Source.Width(), Source.Height(), "Bitmap");
    const int bpp = Format == pf32bit ? 4 : 3;
    const int stride = StrideFor(Source.Width(), Format);
    std::vector<uint8_t> bits(size_t(stride) * size_t(Source.Height()), 0);
    for (int y = 0; y < Source.Height(); ++y) {
        const gr32::TColor32* src = Source.ScanLine(y);
        // The source's top row lands in the last stored row, in keeping with the bottom-up layout.
        uint8_t* dst = bits.data() + size_t(Source.Height() - 1 - y) * size_t(stride);
        for (int x = 0; x < Source.Width(); ++x, dst += bpp) {
            const gr32::TColor32 c = src[x];
            // Each pixel is stored in blue, green, red order, with alpha as a fourth byte for
            // 32-bit.
            dst[0] = gr32::BlueComponent(c);
            dst[1] = gr32::GreenComponent(c);
            dst[2] = gr32::RedComponent(c);
            if (bpp == 4) dst[3] = gr32::AlphaComponent(c);
        }
    }
    FBits = std::move(bits);
    FWidth = Source.Width();
    FHeight = Source.Height();
    FStride = stride;
    FPixelFormat = Format;
    Changed(this);
}

void TBitmap::AssignToBitmap32(gr32::TBitmap32& Dest) const
{
    // Alpha is kept only for a 32-bit bitmap with at least one nonzero alpha byte; otherwise every
    // pixel gets alpha 255.
    const bool keepAlpha = FPixelFormat == pf32bit && !AllAlphaZero();
    const int bpp = BytesPerPixel();
    FillBitmap32(Dest, FWidth, FHeight, [&](int y, gr32::TColor32* row) {
        const uint8_t* src = ScanLine(y);
        for (int x = 0; x < FWidth; ++x, src += bpp)
            row[x] = gr32::Color32(src[2], src[1], src[0], keepAlpha ? src[3] : 255);
    });
}

void TBitmap::SaveToStream(TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to save to");
    gr32::TBitmap32 pixels;
    const int bpp = BytesPerPixel();
    // The file keeps the alpha bytes exactly as stored, zeros included.
    FillBitmap32(pixels, FWidth, FHeight, [&](int y, gr32::TColor32* row) {
        const uint8_t* src = ScanLine(y);
        for (int x = 0; x < FWidth; ++x, src += bpp)
            row[x] = gr32::Color32(src[2], src[1], src[0], bpp == 4 ? src[3] : 255);
    });
    // The file is written at the bitmap's own depth, 24 or 32 bits per pixel.
    const std::vector<uint8_t> file = codecs::EncodeBmp(pixels, bpp * 8, false);
    Stream->WriteBuffer(file.data(), int64_t(file.size()));
}

size_t TBitmap::LoadFromData(std::span<const uint8_t> Data, std::string_view Name)
{
    gr32::TBitmap32 pixels;
    codecs::TBmpInfo info;
    codecs::DecodeBmp(Data, pixels, &info, Name);

    // The file is decoded into temporaries, so a failure in DecodeBmp or Assign leaves this bitmap
    // unchanged.
    TBitmap loaded;
    // Files of any depth other than 32 bits load as 24-bit.
    loaded.Assign(pixels, info.BitCount == 32 ? pf32bit : pf24bit);
    FBits = std::move(loaded.FBits);
    FWidth = loaded.FWidth;
    FHeight = loaded.FHeight;
    FStride = loaded.FStride;
    FPixelFormat = loaded.FPixelFormat;
    Changed(this);

    // The file header's size, when it covers the pixel rows, says where the file ends.
    auto le32 = [&](size_t at) {
        return uint32_t(Data[at]) | uint32_t(Data[at + 1]) << 8 | uint32_t(Data[at + 2]) << 16 |
               uint32_t(Data[at + 3]) << 24;
    };
    const uint64_t fileSize = le32(2);
    const uint64_t pixelEnd = uint64_t(le32(10)) + uint64_t(StrideFor(info.Width, info.BitCount == 32 ? pf32bit : pf24bit)) *
                                                     uint64_t(info.Height);
    // For example, with a data offset of 54 and a 10 x 10 24-bit image, the stride is 32 and
    // pixelEnd is 54 + 320 = 374. A header size between 374 and Data.size() is used; otherwise the
    // result is min(374, Data.size()).
    if (fileSize >= pixelEnd && fileSize <= Data.size()) return size_t(fileSize);
    return size_t(std::min<uint64_t>(pixelEnd, Data.size()));
}

// ---------------------------------------------------------------------------
// TPicture

TPicture::~TPicture()
{
    // The graphic's handler captures this picture, so it is cleared before the picture goes away.
    if (FGraphic) FGraphic->OnChange = nullptr;
}

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> NewGraphic)
{
    // The new graphic's changes are forwarded with that graphic as the Sender.
    if (NewGraphic) NewGraphic->OnChange = [this](TObject* Sender) { Changed(Sender); };
    // The old graphic is detached before the move destroys it.
    if (FGraphic) FGraphic->OnChange = nullptr;
    FGraphic = std::move(NewGraphic);
    Changed(this);
}

void TPicture::Changed(TObject* Sender)
{
    if (OnChange) OnChange(Sender);
}

void TPicture::SetGraphic(TGraphic* Value)
{
    if (Value == FGraphic.get()) return;
    if (!Value) {
        TakeGraphic(nullptr);
        return;
    }
    // The picture always holds its own copy of the same class; the caller keeps Value.
    std::unique_ptr<TGraphic> copy = Value->GraphicClass()->Create();
    copy->Assign(Value);
    TakeGraphic(std::move(copy));
}

TBitmap* TPicture::Bitmap()
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) return bitmap;
    // Any graphic of another class is discarded and replaced by an empty bitmap.
    TakeGraphic(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromFile(const String& FileName)
{
    const TBytes bytes = ReadWholeFile(FileName);
    TGraphicClass cls = GraphicClassByContent(bytes);
    // Content decides first; the extension is only a fallback.
    if (!cls) cls = GraphicClassByExtension(ExtractFileExt(FileName));
    if (!cls) {
        String ext = ExtractFileExt(FileName);
        if (!ext.empty()) ext.erase(0, 1);
        // The message shows the extension in lower case without its dot, so "photo.XYZ" is
        // reported as ".xyz".
        throw EInvalidGraphic(u"Unknown picture file extension (." + LowerCase(ext) + u") of \"" + FileName + u"\"");
    }
    std::unique_ptr<TGraphic> graphic = cls->Create();
    graphic->LoadFromMemory(bytes, StringToUtf8(FileName));
    TakeGraphic(std::move(graphic));
}

void TPicture::LoadFromStream(TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to read from");
    const int64_t start = Stream->Position();
    const TBytes bytes = ReadRestOfStream(Stream);
    // The stream is rewound so the chosen graphic reads from the same start; the rest of the
    // stream is therefore read twice.
    Stream->SetPosition(start);
    TGraphicClass cls = GraphicClassByContent(bytes);
    if (!cls) throw EInvalidGraphic("Unknown picture format in the stream");
    std::unique_ptr<TGraphic> graphic = cls->Create();
    // The graphic's own LoadFromStream leaves the stream just past the bytes it used.
    graphic->LoadFromStream(Stream);
    TakeGraphic(std::move(graphic));
}

void TPicture::LoadFromResourceName(const String& ResName, const String& ResType)
{
    TResourceStream stream(ResName, ResType);
    // The resource is read as a stream, so its format is detected by content alone.
    LoadFromStream(&stream);
}

void TPicture::SaveToFile(const String& FileName)
{
    if (!FGraphic) throw EInvalidGraphic(u"No picture to save to \"" + FileName + u"\"");
    FGraphic->SaveToFile(FileName);
}

void TPicture::SaveToStream(TStream* Stream)
{
    if (!FGraphic) throw EInvalidGraphic("No picture to save");
    FGraphic->SaveToStream(Stream);
}

void TPicture::Assign(TPersistent* Source)
{
    if (!Source) {
        SetGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        // Assigning a picture to itself does nothing; otherwise this picture gets a copy of the
        // other one's graphic.
        if (picture != this) SetGraphic(picture->Graphic());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(Source);
    }
}

} // namespace vcl
