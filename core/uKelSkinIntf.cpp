/*
 * Implements the routines of the shared vocabulary: decoding a side set, freeing picture arrays,
 * and the three persistent settings classes. Their setters store a value and then notify through
 * an event. TKelLightClass notifies only on a real change; TPngPictures notifies on every set
 * unless it is locked. TPngPictures resolves its strip through the resource manager when the name
 * changes, and GetImage cuts frames from that shared strip. What its Assign copies depends on the
 * running edition.
 */
#include "core/uKelSkinIntf.h"

#include "core/uKelComm.h"
#include "core/uKelSkinResManager.h"
#include "platform/vcl/Forms.h"
#include "platform/gr32/Transforms.h"

#include <string>

namespace kelskin {

TSides SidesFromMask(int64_t mask)
{
    // Negative values and anything above the all-sides mask are refused. With four sides that mask
    // is 15, so 16 raises, while 5 gives left and right.
    if (mask < 0 || mask > int64_t(SidesToMask(AllSides)))
        throw rtl::EConvertError("Invalid side set mask " + std::to_string(mask));
    return TSides::FromBits(uint64_t(mask));
}

void FreeImageArray(TDynKelSkinImage& images)
{
    for (auto& slot : images) {
        // Cleared in the array before the picture dies.
        std::unique_ptr<TKelSkinImage> image = std::move(slot);
        image.reset();
    }
    images.clear();
}

void FreePngPieces(TPngPieces& pieces)
{
    for (auto& row : pieces)
        for (auto& slot : row) {
            auto piece = std::move(slot);
            piece.reset();
        }
}

// ---- TKelLightClass ---------------------------------------------------------------

void TKelLightClass::SetActive(bool Value)
{
    if (StoreIfChanged(FActive, Value)) Changed();
}

void TKelLightClass::SetColor(int32_t Value)
{
    if (StoreIfChanged(FColor, Value)) Changed();
}

void TKelLightClass::SetBlurRadius(int Value)
{
    if (StoreIfChanged(FBlurRadius, Value)) Changed();
}

void TKelLightClass::Changed()
{
    if (OnChanged) OnChanged(this);
}

int TKelLightClass::GlowPasses() const
{
    // Outside KelSkinDemo the radius is ignored. In that edition a radius of 3 gives 6 passes, and
    // 0 or less gives none. Any radius above 2^29 gives 2^30, so the doubling cannot overflow int.
    if (vcl::Edition() != vcl::TEdition::KelSkinDemo) return 1;
    // Twice the radius; the glow routine stops by itself once a pass changes nothing,
    // so a huge radius costs no more than the blend's fixed point.
    return FBlurRadius <= 0 ? 0 : FBlurRadius > (1 << 29) ? (1 << 30) : 2 * FBlurRadius;
}

void TKelLightClass::Assign(vcl::TPersistent* Source)
{
    // Each value goes through its setter, so the target fires OnChanged once for each value that
    // differs.
    if (auto* src = dynamic_cast<TKelLightClass*>(Source)) {
        SetActive(src->Active());
        SetColor(src->Color());
        return;
    }
    vcl::TPersistent::Assign(Source);
}

// ---- TPngPictures ------------------------------------------------------------------

void TPngPictures::DoPicturesChanged()
{
    if (!FLocked && FPicturesChanged) FPicturesChanged(this);
}

void TPngPictures::SetActive(bool Value)
{
    FActive = Value;
    DoPicturesChanged();
}

void TPngPictures::SetNormal(int Value)
{
    FNormal = Value;
    DoPicturesChanged();
}

void TPngPictures::SetHot(int Value)
{
    FHot = Value;
    DoPicturesChanged();
}

void TPngPictures::SetDisable(int Value)
{
    FDisable = Value;
    DoPicturesChanged();
}

void TPngPictures::SetCount(int Value)
{
    FCount = Value;
    DoPicturesChanged();
}

void TPngPictures::SetImage(const TKelResID& Value)
{
    // An equal name returns before the store lookup, so setting the same name again neither
    // reloads the strip nor notifies.
    if (Value == FImage) return;
    FImage = Value;
    FSourceImage = KelSkinResManager()->GetImageByName(Value);
    DoPicturesChanged();
}

void TPngPictures::SetPicturesChanged(vcl::TNotifyEvent Value)
{
    FPicturesChanged = std::move(Value);
    DoPicturesChanged();
}

rtl::TSize TPngPictures::SourceSize() const
{
    if (!FSourceImage || FSourceImage->Empty()) return {0, 0};
    return {FSourceImage->Width(), FSourceImage->Height()};
}

int TPngPictures::GetSingleWidth() const
{
    if (!FSourceImage || FSourceImage->Empty() || FCount <= 0) return 0;
    // Side by side, the width is split among Count frames; stacked, each frame keeps the full
    // width. A 90-pixel-wide strip with Count 3 gives frames 30 wide.
    return FMultiLineMode ? FSourceImage->Width() : FSourceImage->Width() / FCount;
}

int TPngPictures::GetSingleHeight() const
{
    if (!FSourceImage || FSourceImage->Empty() || FCount <= 0) return 0;
    return FMultiLineMode ? FSourceImage->Height() / FCount : FSourceImage->Height();
}

std::unique_ptr<TKelSkinImage> TPngPictures::GetImage(int Index) const
{
    // Index is checked against 0 first, so a Count of 0 or less turns every index away before any
    // division happens.
    if (Index < 0 || !FSourceImage || Index >= FCount) return nullptr;
    const TKelSkinImage& strip = *FSourceImage;
    rtl::TRect src;
    if (FMultiLineMode) {
        // Integer division drops the remainder. A stacked strip 100 high with Count 3 gives frames
        // 33 high; frame 2 covers rows 66 to 98, and row 99 belongs to no frame.
        const int h = strip.Height() / FCount;
        src = {0, Index * h, strip.Width(), Index * h + h};
    } else {
        const int w = strip.Width() / FCount;
        src = {Index * w, 0, Index * w + w, strip.Height()};
    }
    auto frame = std::make_unique<TKelSkinImage>();
    strip.CopyPropertiesTo(*frame);
    frame->SetSize(src.Right - src.Left, src.Bottom - src.Top);
    gr32::TAffineTransformation T;
    CutImagePart(strip, src, *frame, T);
    return frame;
}

void TPngPictures::Assign(vcl::TPersistent* Source)
{
    auto* src = dynamic_cast<TPngPictures*>(Source);
    // Only the KelSkinDemo edition copies. In the other editions a TPngPictures source falls
    // through to the inherited Assign, like any other source.
    if (src && vcl::Edition() == vcl::TEdition::KelSkinDemo) {
        SetActive(src->Active());
        SetImage(src->Image());
        SetCount(src->Count());
        SetNormal(src->Normal());
        SetHot(src->Hot());
        SetPressed(src->Pressed());
        SetDisable(src->Disable());
        SetMultiLineMode(src->MultiLineMode());
        return;
    }
    vcl::TPersistent::Assign(Source);
}

// ---- TKelTextObj ------------------------------------------------------------------------

void TKelTextObj::SetLight(TKelLightClass* Value)
{
    // The settings are copied through TKelLightClass::Assign, so the text object keeps its own
    // Light instance and references to it stay valid.
    if (Value) FLight->Assign(Value);
}

void TKelTextObj::SetText(const rtl::String& Value)
{
    if (FText == Value) return;
    FText = Value;
    DoChanged();
}

void TKelTextObj::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    DoChanged();
}

void TKelTextObj::DoChanged()
{
    if (OnChanged) OnChanged(this);
}

void TKelTextObj::Assign(vcl::TPersistent* Source)
{
    if (auto* other = dynamic_cast<TKelTextObj*>(Source)) {
        SetLight(other->Light());
        // The private fields of the source are read directly, but the values are written through
        // the setters, so OnChanged fires for Text and for Visible whenever each differs.
        SetText(other->FText);
        SetVisible(other->FVisible);
        return;
    }
    vcl::TPersistent::Assign(Source);
}

} // namespace kelskin
