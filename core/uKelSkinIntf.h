// The vocabulary every module of the library shares: the skin picture, the string
// that names a picture, the small enumerations of skin style, fill style and picture
// fill, the side set, the arrays of pictures the cutting routines hand out, and the
// routines that free them. No state, no initialization.
//
// Decisions:
// - TKelSkinImage is a TBitmap32 that adds nothing, so a plain picture held by an
//   image-list item is handed out as one without conversion. CopyPropertiesTo is the
//   inherited one (draw mode, resampler and the rest).
// - TKelResID is a documented alias of the ordinary string: the identifier of a
//   built-in picture or the path of a picture file; the empty string names no picture.
// - TDynKelSkinImage owns its pictures through std::unique_ptr: whoever receives one
//   owns every non-nil element, and dropping the array can never leak or double-free.
//   FreeImageArray keeps the documented order (each element is cleared before its
//   picture dies, index 0 upwards) for code that watches the array while it is freed.
// - TSides streams as a bit mask with bit n for side ordinal n (all four sides = 15);
//   SidesFromMask refuses bits outside the four sides.
// - TPngPieces is the 3 x 3 array of a nine-part PNG resize, rows top to bottom; it
//   owns its non-nil pieces the same way.
// - TPngPictures keeps the resolved strip as the picture store's shared reference, so
//   a strip whose picture the store deletes or reloads keeps cutting what it had.
//   GetSingleWidth/GetSingleHeight give 0 for a Count of 0 or less (no division by
//   zero); GetImage gives nil then as well, since no index is below such a Count.
// - TPngPictures::Assign copies nothing of its own in the ZumList and KelSearchDemo
//   editions (the inherited conversion error), so assigning a strip to a button's strip
//   raises there rather than sharing the strip. The KelSkinDemo edition copies through
//   the setters in a fixed order (Active, Image, Count, Normal, Hot, Pressed, Disable,
//   MultiLineMode), each notifying as its setter does.
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/gr32/GR32.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/System.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelskin {

// The skin picture: 32-bit ARGB ($AARRGGBB), alpha not premultiplied.
class TKelSkinImage : public gr32::TBitmap32 {
public:
    using gr32::TBitmap32::TBitmap32;
};

// Names one picture: a built-in resource identifier ("KelSkinBtn_close") or a file path.
using TKelResID = rtl::String;

// Where a too long caption is shortened; EllipsisFlag gives its text-drawing flag
// (0, DT_PATH_ELLIPSIS, DT_END_ELLIPSIS, DT_WORD_ELLIPSIS).
enum TEllipsisPosition { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
constexpr unsigned EllipsisFlag(TEllipsisPosition Value)
{
    switch (Value) {
    case epPathEllipsis: return 0x4000;
    case epEndEllipsis: return 0x8000;
    case epWordEllipsis: return 0x40000;
    case epNone: break;
    }
    return 0;
}

// The published About property of every library component; never streamed.
enum TKelAboutInfo { aiKelSkinComponent };

// How a skinned form paints its client background (the ordinal is what the skin
// configuration file stores).
enum TKelSkinStyle { ssColor, ssPicture };

// How a skinned form fills its background with a picture.
enum TKelFillStyle { mfsBlur, mfsTile, mfsStretch };

// How a picture fills a rectangle (DrawByFillType).
enum TKelPngFillType { ftNormal, ftTile, ftAutoStretch, ftCenter };

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = vcl::TSet<TSide>;

constexpr TSides AllSides{sdLeft, sdTop, sdRight, sdBottom};

// The streamed form of a side set: bit n for side ordinal n.
constexpr uint32_t SidesToMask(TSides sides) { return uint32_t(sides.Bits()); }
// Raises EConvertError for a mask with bits outside the four sides.
TSides SidesFromMask(int64_t mask);

// Pictures handed out by the splitting routines; the holder owns every element.
using TDynKelSkinImage = std::vector<std::unique_ptr<TKelSkinImage>>;

// Frees the non-nil elements from index 0 upwards (each is cleared in the array
// first) and leaves the array empty.
void FreeImageArray(TDynKelSkinImage& images);

// The nine pieces of a nine-part PNG resize: [row][column], rows top to bottom.
using TPngPieces = std::array<std::array<std::unique_ptr<vcl::TPngImage>, 3>, 3>;

// Frees the filled pieces row by row; all nine are nil afterwards.
void FreePngPieces(TPngPieces& pieces);

// Stores Value in Field when they differ; whether it did (the setters' first step).
template <class T>
bool StoreIfChanged(T& Field, const T& Value)
{
    if (Field == Value) return false;
    Field = Value;
    return true;
}

// ---- Glow settings ---------------------------------------------------------------
// Whether a soft halo is drawn behind a text, in which colour ($BBGGRR) and, in the
// KelSkinDemo edition, how strongly (BlurRadius: the halo is blended 2 x BlurRadius
// times, 0 or less draws none; the other editions blend it once whatever the value).
// The setters store and, when the value differs, call Changed, which fires OnChanged;
// nothing in the library assigns OnChanged (it is the application's). A change shows at
// the owner's next repaint.
class TKelLightClass : public vcl::TPersistent {
public:
    TKelLightClass() = default;
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    int32_t Color() const { return FColor; }
    void SetColor(int32_t Value);
    int BlurRadius() const { return FBlurRadius; }
    void SetBlurRadius(int Value);
    vcl::TNotifyEvent OnChanged;
    // How many times the glow routine blends the halo for these settings in the
    // running edition (0: no halo).
    int GlowPasses() const;
    // From another TKelLightClass: Active, then Color (the target keeps its own
    // BlurRadius); else the conversion error.
    void Assign(vcl::TPersistent* Source) override;

protected:
    virtual void Changed();

private:
    int32_t FColor = 16777214; // $FFFFFE, one step below white
    bool FActive = true;
    int FBlurRadius = 1;
};

// ---- Caption with glow ------------------------------------------------------------
// A caption that can be hidden, with its glow settings. Text and Visible fire OnChanged
// when they change; a change inside Light notifies nobody (it shows at the owner's next
// repaint).
class TKelTextObj : public vcl::TPersistent {
public:
    // Light: Active, colour $FFFFFE; Visible; empty text.
    TKelTextObj() : FLight(std::make_unique<TKelLightClass>()) {}

    TKelLightClass* Light() const { return FLight.get(); }
    // Copies the settings of Value (nil is ignored).
    void SetLight(TKelLightClass* Value);
    const rtl::String& Text() const { return FText; }
    void SetText(const rtl::String& Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    vcl::TNotifyEvent OnChanged;

    // From another TKelTextObj: Light, Text and Visible (through the setters); else the
    // conversion error.
    void Assign(vcl::TPersistent* Source) override;

protected:
    void DoChanged();

private:
    bool FVisible = true;
    std::unique_ptr<TKelLightClass> FLight;
    rtl::String FText;
};

// ---- Picture strips ----------------------------------------------------------------
// One picture holding a control's state frames side by side (or stacked, with
// MultiLineMode), and the frame index of each state. Active, Count, Normal, Hot and
// Disable fire PicturesChanged on every set (also an equal value); Pressed and
// MultiLineMode fire nothing; Image fires (and resolves the strip through the picture
// store) only when the name changes; assigning PicturesChanged fires the new handler
// at once. While Lock is on nothing is fired, and UnLock fires nothing missed.
class TPngPictures : public vcl::TPersistent {
public:
    TPngPictures() = default;

    void Lock() { FLocked = true; }
    void UnLock() { FLocked = false; }
    bool Locked() const { return FLocked; }

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool MultiLineMode() const { return FMultiLineMode; }
    void SetMultiLineMode(bool Value) { FMultiLineMode = Value; }
    const TKelResID& Image() const { return FImage; }
    // Resolves through the picture store; a name that finds nothing leaves no strip.
    void SetImage(const TKelResID& Value);
    int Normal() const { return FNormal; }
    void SetNormal(int Value);
    int Hot() const { return FHot; }
    void SetHot(int Value);
    int Disable() const { return FDisable; }
    void SetDisable(int Value);
    int Count() const { return FCount; }
    void SetCount(int Value);
    int Pressed() const { return FPressed; }
    void SetPressed(int Value) { FPressed = Value; }
    const vcl::TNotifyEvent& PicturesChanged() const { return FPicturesChanged; }
    void SetPicturesChanged(vcl::TNotifyEvent Value);

    // The resolved strip (shared with the picture store), nil when none.
    TKelSkinImage* SourceImage() const { return FSourceImage.get(); }
    // Width and height of the resolved strip; (0, 0) without one or when it is empty.
    rtl::TSize SourceSize() const;
    // Frame size: 0 without strip, when it is empty or when Count <= 0.
    int GetSingleWidth() const;
    int GetSingleHeight() const;

    // A new frame picture (the caller owns it), nil for an index outside 0..Count-1 or
    // without strip. The frame takes the strip's properties and is cut in eight passes,
    // so a blended strip's half-transparent pixels approach their own alpha.
    std::unique_ptr<TKelSkinImage> GetImage(int Index) const;
    std::unique_ptr<TKelSkinImage> GetNormalImage() const { return GetImage(FNormal); }
    std::unique_ptr<TKelSkinImage> GetHotImage() const { return GetImage(FHot); }
    std::unique_ptr<TKelSkinImage> GetPressedImage() const { return GetImage(FPressed); }
    std::unique_ptr<TKelSkinImage> GetDisableImage() const { return GetImage(FDisable); }

    void Assign(vcl::TPersistent* Source) override;

protected:
    void DoPicturesChanged();

private:
    int FHot = 1;
    std::shared_ptr<TKelSkinImage> FSourceImage;
    int FPressed = 2;
    int FNormal = 0;
    bool FActive = false;
    int FCount = 3;
    vcl::TNotifyEvent FPicturesChanged;
    int FDisable = 0;
    bool FMultiLineMode = false;
    TKelResID FImage;
    bool FLocked = false;
};

} // namespace kelskin
