/*
 * Keeps the image list as separate 32-bit images cut from strips. It draws them through
 * StretchDrawBitmap32 as they are, greyed, blended with the highlight colour, or as a mask. After
 * each change to size or contents it notifies registered change links and OnChange. A link and its
 * list point at each other: registering sets Sender, and unregistering or destroying either side
 * clears it.
 */
#include "platform/vcl/ImgList.h"

#include "platform/gr32/Blend.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SysUtils.h"

#include <algorithm>

namespace vcl {

TChangeLink::~TChangeLink()
{
    // Unregistering on destruction keeps the list from calling back into a destroyed link.
    if (Sender) Sender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    if (OnChange) OnChange(Sender);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight) : TComponent(AOwner)
{
    SetSize(AWidth, AHeight);
}

TCustomImageList::~TCustomImageList()
{
    // Clearing Sender stops links from unregistering from a list that no longer exists.
    for (TChangeLink* link : FLinks) link->Sender = nullptr;
}

void TCustomImageList::SetSize(int AWidth, int AHeight)
{
    if (AWidth < 1 || AHeight < 1) throw EInvalidOperation(u"Invalid image size");
    // An unchanged size returns before clearing, so the images stay and no change fires.
    if (AWidth == FWidth && AHeight == FHeight) return;
    FWidth = AWidth;
    FHeight = AHeight;
    FImages.clear();
    Change();
}

int TCustomImageList::Add(const gr32::TBitmap32& Image)
{
    // Example: with Width 16, a 48 x 16 strip adds three images at first, first + 1 and first + 2;
    // a 40-wide strip raises before anything is added.
    if (Image.Height() != FHeight || Image.Width() < FWidth || Image.Width() % FWidth != 0)
        throw EInvalidOperation(u"Invalid image size");
    const int first = Count();
    for (int x = 0; x < Image.Width(); x += FWidth) {
        gr32::TBitmap32 one;
        one.SetSize(FWidth, FHeight);
        for (int y = 0; y < FHeight; ++y)
            std::copy_n(Image.PixelPtr(x, y), FWidth, one.ScanLine(y));
        FImages.push_back(std::move(one));
    }
    Change();
    return first;
}

int TCustomImageList::Add(TGraphic* Image)
{
    if (!Image) throw EInvalidOperation(u"Invalid image size");
    gr32::TBitmap32 pixels;
    Image->AssignToBitmap32(pixels);
    return Add(pixels);
}

void TCustomImageList::Delete(int Index)
{
    // Called only for its range check, which raises before erase can touch a bad index.
    Image(Index);
    FImages.erase(FImages.begin() + Index);
    Change();
}

void TCustomImageList::Clear()
{
    // Clearing an empty list fires no change.
    if (FImages.empty()) return;
    FImages.clear();
    Change();
}

const gr32::TBitmap32& TCustomImageList::Image(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EInvalidOperation(u"Image index out of range");
    return FImages[static_cast<size_t>(Index)];
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const
{
    if (!Canvas) return;
    const gr32::TBitmap32& image = Image(Index);
    const rtl::TRect dest = rtl::Bounds(X, Y, FWidth, FHeight);
    if (Enabled) {
        Canvas->StretchDrawBitmap32(dest, image);
        return;
    }
    gr32::TBitmap32 grey;
    grey.SetSize(FWidth, FHeight);
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) {
            const gr32::TColor32 c = image.Pixel(x, y);
            // The weights sum to 256, so the shift keeps the grey level in 0..255; white gives 255
            // * 256 >> 8 = 255.
            const auto l = static_cast<uint8_t>(
                (gr32::RedComponent(c) * 77 + gr32::GreenComponent(c) * 151 + gr32::BlueComponent(c) * 28) >> 8);
            grey.SetPixel(x, y, gr32::Color32(l, l, l, static_cast<uint8_t>(gr32::AlphaComponent(c) / 2)));
        }
    Canvas->StretchDrawBitmap32(dest, grey);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle Style, TImageType ImageType,
                            bool Enabled) const
{
    if (!Canvas) return;
    const bool blend = Style == dsFocus || Style == dsSelected;
    // Plain images with dsNormal or dsTransparent, and every disabled plain image, take the
    // simpler Draw, so a disabled image is greyed and gets no highlight blend.
    if (ImageType == itImage && (!blend || !Enabled)) {
        Draw(Canvas, X, Y, Index, Enabled);
        return;
    }
    const gr32::TBitmap32& image = Image(Index);
    gr32::TBitmap32 work;
    work.SetSize(FWidth, FHeight);
    const win::COLORREF rgb = ColorToRGB(clHighlight);
    // A COLORREF holds red, green and blue from the low byte upwards.
    const gr32::TColor32 highlight = gr32::Color32(uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t((rgb >> 16) & 0xFF));
    const uint32_t weight = Style == dsFocus ? 64 : 128;
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) {
            const gr32::TColor32 c = image.Pixel(x, y);
            // The image's own alpha is kept apart and put back after blending, since the blend
            // works on the colour made opaque.
            const gr32::TColor32 a = c & 0xFF000000;
            // A mask keeps only the alpha with colour 0, so the image's shape comes out black.
            if (ImageType == itMask) work.SetPixel(x, y, a);
            else work.SetPixel(x, y, (gr32::BlendWeighted(highlight, c | 0xFF000000, weight) & 0xFFFFFF) | a);
        }
    Canvas->StretchDrawBitmap32(rtl::Bounds(X, Y, FWidth, FHeight), work);
}

void TCustomImageList::RegisterChanges(TChangeLink* Link)
{
    // A duplicate link is ignored; a link on another list is moved off it first.
    if (!Link || std::find(FLinks.begin(), FLinks.end(), Link) != FLinks.end()) return;
    if (Link->Sender && Link->Sender != this) Link->Sender->UnRegisterChanges(Link);
    Link->Sender = this;
    FLinks.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Link)
{
    auto it = std::find(FLinks.begin(), FLinks.end(), Link);
    if (it == FLinks.end()) return;
    FLinks.erase(it);
    Link->Sender = nullptr;
}

void TCustomImageList::Change()
{
    // Iterates over a copy so handlers may register or unregister links during the notification;
    // the find skips links removed meanwhile.
    const std::vector<TChangeLink*> links = FLinks;
    for (TChangeLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->Change();
    if (OnChange) OnChange(this);
}

} // namespace vcl
