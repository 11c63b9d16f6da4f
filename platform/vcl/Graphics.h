// The toolkit's graphics classes without a canvas: TGraphic, the registry of graphic
// classes by file extension, TPicture and the device-independent TBitmap.
// TPngImage, TJPEGImage and TGIFImage live in PngImage.h, Jpeg.h and GifImg.h.
//
// Decisions:
// - Loading chooses the format by content first: TPicture::LoadFromFile asks every
//   registered class whether the bytes carry its signature (BMP data named ".ico"
//   loads as a TBitmap, PNG data named ".jpg" as a TPngImage) and only falls back to
//   the class registered for the extension when no signature matches.
// - A load that fails raises (EInvalidGraphic, EFOpenError, ...) and changes nothing:
//   a graphic decodes into temporaries and takes them over only on success; a picture
//   keeps its old graphic; a stream is put back where it stood.
// - LoadFromStream reads from the stream's current position, never from 0. A format
//   whose length the data tells (BMP by its file header, PNG by its chunks) leaves the
//   stream just after the picture; the others consume the rest of the stream.
// - Every graphic can give its pixels as a 32-bit picture with straight alpha
//   (AssignToBitmap32): that is what a canvas draws, with per-pixel alpha for PNG and
//   GIF, once the canvas exists.
// - The registry holds no state built by static initializers: the built-in formats
//   (bmp, png, jpg/jpeg/jpe/jfif, gif) are put in on first use.
//
// TBitmap stores its rows bottom-up, like a device-independent bitmap of positive
// height: ScanLine(y) - ScanLine(y - 1) is negative. Callers must never derive the
// stride from rows 0 and 1 (or assume any sign); use ScanLine(y) for every row or
// BytesPerScanLine() with the sign of the layout. Each row is padded to 4 bytes.
// Rows hold B, G, R (pf24bit) or B, G, R, A (pf32bit).
//
// With the canvas: TGraphic::Draw(TCanvas*, const TRect&) gives AssignToBitmap32's
// pixels to TCanvas::StretchDrawBitmap32, the one path (and one blend formula) by which
// pictures reach a canvas; TCanvas::Draw and StretchDraw call it. A TBitmap's Canvas
// and Handle work on a 32-bit copy of its rows that is taken again from the rows before
// every drawing call and written back to them after it, so rows and canvas agree
// whichever was written last. Writing back keeps the pixel format (pf24bit drops the
// alpha). Handle is an HBITMAP over that copy, valid while the bitmap lives and keeps
// its size; SetHandle takes the pixels of any bitmap handle.
#pragma once

#include "platform/base/Types.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Streams.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vcl {

class TGraphic;
class TCanvas;

// ---------------------------------------------------------------------------
// Graphic classes

// What the toolkit's `class of TGraphic` gives: a name, a way to make an instance and,
// where the format has a signature, a test of the bytes.
struct TGraphicClassInfo {
    const char16_t* Name;
    std::unique_ptr<TGraphic> (*Create)();
    // True when the bytes start like this class's format; null when it cannot tell.
    bool (*CanLoad)(std::span<const uint8_t> Data);
};
using TGraphicClass = const TGraphicClassInfo*;

template <class T>
TGraphicClass GraphicClassOf()
{
    static const TGraphicClassInfo info{
        T::StaticClassName, []() -> std::unique_ptr<TGraphic> { return std::make_unique<T>(); },
        &T::CanLoadFromData};
    return &info;
}

// Extension without the dot, any case ("png"). A later registration of an extension
// replaces the earlier one and is asked first when loading by content.
void RegisterFileFormat(const String& AExtension, const String& ADescription, TGraphicClass AGraphicClass);
// Removes every extension of the class.
void UnregisterGraphicClass(TGraphicClass AGraphicClass);
// Null when none is registered; the extension may carry its dot.
TGraphicClass GraphicClassByExtension(const String& AExtension);
// Null when no registered class recognises the bytes.
TGraphicClass GraphicClassByContent(std::span<const uint8_t> Data);
// "All (*.bmp;*.png;...)|*.bmp;*.png;...|Bitmaps (*.bmp)|*.bmp|..." for the file dialogs;
// AGraphicClass limits it to one class (null: every class).
String GraphicFilter(TGraphicClass AGraphicClass = nullptr);

// ---------------------------------------------------------------------------
// TGraphic

class TGraphic : public TPersistent {
public:
    virtual TGraphicClass GraphicClass() const = 0;
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Whether drawing lets what lies below show through.
    virtual bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value);

    // From the stream's current position; see the header comment for where it stops.
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream) = 0;
    // The file name appears in every error message.
    void LoadFromFile(const String& FileName);
    // Encodes first, so a picture that cannot be saved leaves the file untouched.
    void SaveToFile(const String& FileName);
    // Decodes the picture at the start of Data (more bytes may follow) and returns how
    // many bytes it took; Name (a file name, say) appears in error messages.
    size_t LoadFromMemory(std::span<const uint8_t> Data, std::string_view Name = {})
    {
        return LoadFromData(Data, Name);
    }

    // Size and pixels with straight alpha (255 where the format has none); Dest keeps
    // its other properties and fires OnChange once.
    virtual void AssignToBitmap32(gr32::TBitmap32& Dest) const = 0;

    // A TBitmap destination takes the pixels (pf24bit when all opaque, else pf32bit).
    void AssignTo(TPersistent* Dest) override;

    // The pixels stretched into Rect with their per-pixel alpha (opaque formats are
    // opaque), through ACanvas->StretchDrawBitmap32.
    virtual void Draw(TCanvas* ACanvas, const rtl::TRect& Rect);

    // Fired after every change; TPicture hooks it for its own OnChange.
    TNotifyEvent OnChange;
    // Marks the graphic modified and fires OnChange. Call it after writing pixels
    // through a scan line.
    virtual void Changed(TObject* Sender);

protected:
    // LoadFromMemory's work. Raises with Name in the message and changes nothing on failure.
    virtual size_t LoadFromData(std::span<const uint8_t> Data, std::string_view Name) = 0;

private:
    bool FTransparent = false;
    bool FModified = false;
};

// ---------------------------------------------------------------------------
// TBitmap

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType { bmDIB, bmDDB };

class TBitmap : public TGraphic {
public:
    static constexpr const char16_t* StaticClassName = u"TBitmap";
    static bool CanLoadFromData(std::span<const uint8_t> Data);

    TBitmap();
    TBitmap(int AWidth, int AHeight);
    ~TBitmap() override;

    // A canvas on the bitmap's pixels (see the header comment); owned by the bitmap.
    TCanvas* Canvas();
    // An HBITMAP on the canvas's pixels; SetHandle copies the pixels of Value (keeping
    // this bitmap's pixel format) and does not take ownership of it.
    win::HBITMAP Handle();
    void SetHandle(win::HBITMAP Value);

    TGraphicClass GraphicClass() const override { return GraphicClassOf<TBitmap>(); }
    bool Empty() const override { return FWidth == 0 || FHeight == 0; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    // The overlapping part of the old rows is kept; new pixels are 0 (black, and
    // alpha 0 at 32 bits). Negative sizes count as 0; a size beyond the picture limits
    // raises EInvalidGraphic and keeps the bitmap.
    void SetSize(int AWidth, int AHeight);
    void SetWidth(int Value) { SetSize(Value, FHeight); }
    void SetHeight(int Value) { SetSize(FWidth, Value); }

    // pf24bit (the default) or pf32bit; pfDevice means the display's 32 bits. Other
    // formats raise EInvalidGraphic. Converting 24 -> 32 bits gives alpha 0, as the
    // display's conversion does; 32 -> 24 drops the alpha.
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    // Kept as set; the rows are device-independent whatever the handle type.
    TBitmapHandleType HandleType() const { return FHandleType; }
    void SetHandleType(TBitmapHandleType Value);
    bool IgnorePalette() const { return FIgnorePalette; }
    void SetIgnorePalette(bool Value) { FIgnorePalette = Value; }

    // Row Row (0 = top) of Width() pixels, 3 or 4 bytes each. Raises EInvalidGraphic
    // "Scan line index out of range" outside 0..Height()-1. Valid until the size or the
    // pixel format changes.
    uint8_t* ScanLine(int Row);
    const uint8_t* ScanLine(int Row) const;
    // Bytes from the start of one row to the start of the next in memory (padded to 4).
    int BytesPerScanLine() const { return FStride; }

    // TBitmap and every other graphic.
    void Assign(TPersistent* Source) override;
    // The picture's pixels, with its alpha at pf32bit (the default) or without at pf24bit.
    void Assign(const gr32::TBitmap32& Source, TPixelFormat Format = pf32bit);
    using TGraphic::AssignTo;
    // Alpha as stored at pf32bit, except that a 32-bit bitmap whose alpha bytes are all
    // 0 (drawn without alpha) comes out opaque; 255 at pf24bit.
    void AssignTo(gr32::TBitmap32& Dest) const { AssignToBitmap32(Dest); }
    void AssignToBitmap32(gr32::TBitmap32& Dest) const override;

    // BMP files: 24 or 32 bits as the pixel format says, bottom-up.
    void SaveToStream(TStream* Stream) override;

protected:
    size_t LoadFromData(std::span<const uint8_t> Data, std::string_view Name) override;

private:
    int BytesPerPixel() const { return FPixelFormat == pf32bit ? 4 : 3; }
    static int StrideFor(int AWidth, TPixelFormat Format);
    void CheckRow(int Row) const;
    bool AllAlphaZero() const;

    int FWidth = 0;
    int FHeight = 0;
    int FStride = 0;
    TPixelFormat FPixelFormat = pf24bit;
    TBitmapHandleType FHandleType = bmDIB;
    bool FIgnorePalette = false;
    // Bottom row first.
    std::vector<uint8_t> FBits;
    struct TCanvasPart;
    std::unique_ptr<TCanvasPart> FCanvas;
    friend struct TCanvasPart;
};

// ---------------------------------------------------------------------------
// TPicture

class TPicture : public TPersistent {
public:
    TPicture() = default;
    ~TPicture() override;

    // Owned by the picture; null when empty.
    TGraphic* Graphic() const { return FGraphic.get(); }
    // Copies Value into a new graphic of its class (null empties the picture).
    void SetGraphic(TGraphic* Value);
    // The graphic as a TBitmap; any other graphic is replaced by an empty bitmap first.
    TBitmap* Bitmap();

    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    // The class by content first, then by extension; EInvalidGraphic "Unknown picture
    // file extension (.ext)" when neither knows the file. The old graphic stays on failure.
    void LoadFromFile(const String& FileName);
    // The class by content only, from the stream's current position.
    void LoadFromStream(TStream* Stream);
    // From the program's resource table (a picture a form stores), by content;
    // EResNotFound when there is no such resource. The old graphic stays on failure.
    void LoadFromResourceName(const String& ResName, const String& ResType);
    // Raises EInvalidGraphic when there is no graphic.
    void SaveToFile(const String& FileName);
    void SaveToStream(TStream* Stream);

    // TPicture, any TGraphic, or null (empties).
    void Assign(TPersistent* Source) override;

    TNotifyEvent OnChange;

private:
    void TakeGraphic(std::unique_ptr<TGraphic> NewGraphic);
    void Changed(TObject* Sender);
    std::unique_ptr<TGraphic> FGraphic;
};

// Gives Dest a size and pixels (rows top to bottom) from Fill(y, row) and fires its
// OnChange once; Dest keeps its other properties.
void FillBitmap32(gr32::TBitmap32& Dest, int Width, int Height,
                  const std::function<void(int y, gr32::TColor32* row)>& Fill);

// Raises EInvalidGraphic unless 0 <= sides <= MaxPictureSide and the area is within
// the decoders' pixel limit; What names the picture in the message.
void CheckPictureSize(int Width, int Height, const char* What);

// The rest of Stream from its position.
TBytes ReadRestOfStream(TStream* Stream);

} // namespace vcl
