/*
 * Implements the core of TBitmap32: making resamplers by name, sizing and copying the pixel
 * buffer, property setters, update and lock counting, and the clipped fills, frames, spans and
 * lines. Every mutation ends in Changed, which bumps the content stamp and either calls OnChange
 * at once or, between BeginUpdate and the outermost EndUpdate, only marks the picture modified.
 * Buffers are allocated before any field changes, so a failed allocation leaves the picture as it
 * was. Each drawing routine clips to the picture before writing. The blending variants weight the
 * colour by its own alpha byte.
 */
#include "GR32.h"

#include "BlendRow.h"
#include "platform/base/SysUtils.h"

#include <algorithm>
#include <cctype>

namespace gr32 {

// Matches the whole name, ignoring ASCII case, against the two known resampler classes;
// "tlinearresampler" gives a linear resampler, and any other name throws EConvertError.
std::unique_ptr<TCustomResampler> CreateResampler(std::string_view className)
{
    auto same = [&](std::string_view name) {
        return className.size() == name.size() &&
               std::equal(name.begin(), name.end(), className.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (same("TNearestResampler")) return std::make_unique<TNearestResampler>();
    if (same("TLinearResampler")) return std::make_unique<TLinearResampler>();
    throw rtl::EConvertError("Unknown resampler class \"" + std::string(className) + "\"");
}

// Every picture starts with a nearest resampler, so FResampler is never null; the other
// constructors delegate here, and the copy constructor then replaces it through Assign.
TBitmap32::TBitmap32() : FResampler(std::make_unique<TNearestResampler>()) {}

TBitmap32::TBitmap32(int width, int height) : TBitmap32() { SetSize(width, height); }

TBitmap32::TBitmap32(const TBitmap32& other) : TBitmap32() { Assign(other); }

TBitmap32& TBitmap32::operator=(const TBitmap32& other)
{
    Assign(other);
    return *this;
}

TBitmap32::~TBitmap32() = default;

namespace {

// The pixel buffer for a picture of WIDTH x HEIGHT, made by MAKE. Allocating first
// and swapping in after is what keeps a failed resize from leaving a picture whose
// size claims more than its buffer holds.
template <class F> std::vector<TColor32> NewPixels(int width, int height, F&& make)
{
    // The product is taken in 64 bits so that sizes such as 65536 x 65536 cannot wrap before the
    // kMaxBitmapPixels check; allocation failures from make are turned into the same EOutOfMemory.
    auto refuse = [&] {
        return rtl::EOutOfMemory("Out of memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                                 " picture");
    };
    if (int64_t(width) * int64_t(height) > kMaxBitmapPixels) throw refuse();
    try {
        return make();
    } catch (const std::bad_alloc&) {
        throw refuse();
    } catch (const std::length_error&) {
        throw refuse();
    }
}

} // namespace

void TBitmap32::SetSize(int width, int height)
{
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    // Negative sizes become 0. Both branches leave every pixel 0, and Changed fires even when the
    // size is unchanged; the second branch swaps only after a successful allocation.
    if (size_t(width) * size_t(height) <= FBits.capacity()) {
        // The buffer holds it already: no allocation, nothing that can fail.
        FBits.assign(size_t(width) * size_t(height), 0);
    } else {
        std::vector<TColor32> bits =
            NewPixels(width, height, [&] { return std::vector<TColor32>(size_t(width) * size_t(height), 0); });
        FBits.swap(bits);
    }
    FWidth = width;
    FHeight = height;
    Changed();
}

void TBitmap32::Clear(TColor32 fillColor)
{
    std::fill(FBits.begin(), FBits.end(), fillColor);
    Changed();
}

void TBitmap32::Assign(const TBitmap32& source)
{
    if (&source == this) return;
    // The pixels are copied before anything is touched; the update bracket merges the Changed
    // calls of the property setters and this one into a single notification at EndUpdate.
    std::vector<TColor32> bits = NewPixels(source.FWidth, source.FHeight, [&] { return source.FBits; });
    BeginUpdate();
    FBits.swap(bits);
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    source.CopyPropertiesTo(*this);
    Changed();
    EndUpdate();
}

void TBitmap32::TakePixels(TBitmap32& source)
{
    if (&source == this) return;
    // The source ends with no pixels and size 0 x 0; its stamp is bumped directly, so it gets no
    // OnChange call.
    FBits = std::move(source.FBits);
    source.FBits.clear();
    ++source.FContentStamp;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    source.FWidth = source.FHeight = 0;
    Changed();
}

void TBitmap32::CopyPropertiesTo(TBitmap32& dest) const
{
    if (&dest == this) return;
    dest.BeginUpdate();
    dest.SetDrawMode(FDrawMode);
    dest.SetCombineMode(FCombineMode);
    dest.SetMasterAlpha(FMasterAlpha);
    dest.SetOuterColor(FOuterColor);
    dest.SetWrapMode(FWrapMode);
    // Cloned, so each picture owns a resampler of its own.
    dest.SetResampler(FResampler->Clone());
    dest.EndUpdate();
}

void TBitmap32::SetDrawMode(TDrawMode value)
{
    if (FDrawMode == value) return;
    FDrawMode = value;
    Changed();
}

void TBitmap32::SetCombineMode(TCombineMode value)
{
    if (FCombineMode == value) return;
    FCombineMode = value;
    Changed();
}

void TBitmap32::SetMasterAlpha(uint32_t value)
{
    if (value > 255) throw rtl::EInvalidOperation("MasterAlpha must be 0..255, not " + std::to_string(value));
    if (FMasterAlpha == value) return;
    FMasterAlpha = value;
    Changed();
}

void TBitmap32::SetOuterColor(TColor32 value)
{
    if (FOuterColor == value) return;
    FOuterColor = value;
    Changed();
}

void TBitmap32::SetWrapMode(TWrapMode value)
{
    if (FWrapMode == value) return;
    FWrapMode = value;
    Changed();
}

void TBitmap32::SetResampler(std::unique_ptr<TCustomResampler> resampler)
{
    // A null argument falls back to a nearest resampler, keeping FResampler non-null.
    FResampler = resampler ? std::move(resampler) : std::make_unique<TNearestResampler>();
    Changed();
}

void TBitmap32::SetResamplerClassName(std::string_view name)
{
    // The exact class name is compared here, so an equal name causes neither a new resampler nor a
    // notification.
    if (name == FResampler->ClassName()) return;
    SetResampler(CreateResampler(name));
}

void TBitmap32::EndUpdate()
{
    if (FUpdateCount == 0) throw rtl::EInvalidOperation("TBitmap32.EndUpdate without BeginUpdate");
    // An unmatched call throws. Only the outermost EndUpdate delivers the deferred change, and
    // only if something called Changed meanwhile.
    if (--FUpdateCount == 0 && FModified) Changed();
}

void TBitmap32::Changed()
{
    // The stamp rises on every call, even inside an update bracket, so readers comparing stamps
    // see each change.
    ++FContentStamp;
    if (FUpdateCount > 0) {
        FModified = true;
        return;
    }
    FModified = false;
    if (OnChange) OnChange(*this);
}

void TBitmap32::Unlock()
{
    if (FLockCount == 0) throw rtl::EInvalidOperation("TBitmap32.Unlock without Lock");
    --FLockCount;
}

void TBitmap32::SetPixelTS(int x, int y, TColor32 c)
{
    // Pixels outside the picture are ignored. BlendPixel is called with its default master alpha.
    if (InPicture(x, y)) {
        TColor32* p = PixelPtr(x, y);
        *p = BlendPixel(c, *p);
    }
}

// ---- Fills ------------------------------------------------------------------------

namespace {

// The half-open rectangle clipped to a width x height picture; false when nothing is left.
bool ClipToPicture(int& x1, int& y1, int& x2, int& y2, int width, int height)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width);
    y2 = std::min(y2, height);
    return x1 < x2 && y1 < y2;
}

} // namespace

void TBitmap32::FillRectS(int x1, int y1, int x2, int y2, TColor32 value)
{
    if (!ClipToPicture(x1, y1, x2, y2, FWidth, FHeight)) return;
    for (int y = y1; y < y2; ++y) std::fill(PixelPtr(x1, y), PixelPtr(x2, y), value);
    Changed();
}

void TBitmap32::FillRectTS(int x1, int y1, int x2, int y2, TColor32 value)
{
    // A colour with alpha 0 would leave every pixel as it is, so it returns before any work or
    // notification. x2 and y2 are exclusive.
    if ((value >> 24) == 0 || !ClipToPicture(x1, y1, x2, y2, FWidth, FHeight)) return;
    for (int y = y1; y < y2; ++y) BlendFillLine(value, PixelPtr(x1, y), x2 - x1);
    Changed();
}

void TBitmap32::HorzSpan(int x1, int x2, int y, TColor32 value, bool blend)
{
    // [x1, x2) on row y, clipped.
    if (y < 0 || y >= FHeight) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, FWidth);
    if (x1 >= x2) return;
    if (blend) BlendFillLine(value, PixelPtr(x1, y), x2 - x1);
    else std::fill(PixelPtr(x1, y), PixelPtr(x2, y), value);
}

void TBitmap32::VertSpan(int x, int y1, int y2, TColor32 value, bool blend)
{
    if (x < 0 || x >= FWidth) return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, FHeight);
    // The colour's own alpha is the blend weight for every pixel of the span.
    const uint32_t a = value >> 24;
    for (int y = y1; y < y2; ++y) {
        TColor32* p = PixelPtr(x, y);
        *p = blend ? BlendWeighted(value, *p, a) : value;
    }
}

namespace {

void FrameSpans(int x1, int y1, int x2, int y2, const std::function<void(int, int, int)>& horz,
                const std::function<void(int, int, int)>& vert)
{
    // The top row is drawn, the bottom row only when the height exceeds 1, and the sides only on
    // the rows between them, so no corner is drawn twice (which would blend it twice). For a 3 x 3
    // frame: rows y1 and y1 + 2, then columns x1 and x1 + 2 on row y1 + 1.
    if (x1 >= x2 || y1 >= y2) return;
    horz(x1, x2, y1);
    if (y2 - y1 > 1) horz(x1, x2, y2 - 1);
    if (y2 - y1 > 2) {
        vert(x1, y1 + 1, y2 - 1);
        if (x2 - x1 > 1) vert(x2 - 1, y1 + 1, y2 - 1);
    }
}

} // namespace

void TBitmap32::FrameRectS(int x1, int y1, int x2, int y2, TColor32 value)
{
    FrameSpans(
        x1, y1, x2, y2, [&](int a, int b, int y) { HorzSpan(a, b, y, value, false); },
        [&](int x, int a, int b) { VertSpan(x, a, b, value, false); });
    Changed();
}

void TBitmap32::FrameRectTS(int x1, int y1, int x2, int y2, TColor32 value)
{
    FrameSpans(
        x1, y1, x2, y2, [&](int a, int b, int y) { HorzSpan(a, b, y, value, true); },
        [&](int x, int a, int b) { VertSpan(x, a, b, value, true); });
    Changed();
}

// ---- Lines ------------------------------------------------------------------------

namespace {

// The pixels a line from a to b covers along one axis, as a half-open range
// [lo, hi): from a towards b, b itself only with includeEnd.
void AxisRange(int a, int b, bool includeEnd, int& lo, int& hi)
{
    // For a = 2, b = 5: [2, 5), or [2, 6) with includeEnd. For a = 5, b = 2: [3, 6), or [2, 6)
    // with includeEnd. For a == b without includeEnd the range is empty.
    if (b >= a) {
        lo = a;
        hi = includeEnd ? b + 1 : (b == a ? a : b);
    } else {
        lo = includeEnd ? b : b + 1;
        hi = a + 1;
    }
}

} // namespace

void TBitmap32::AxisLine(bool horizontal, int fixed, int from, int to, TColor32 value, bool includeEnd, bool blend)
{
    int lo, hi;
    AxisRange(from, to, includeEnd, lo, hi);
    if (horizontal) HorzSpan(lo, hi, fixed, value, blend);
    else VertSpan(fixed, lo, hi, value, blend);
    Changed();
}

void TBitmap32::HorzLineS(int x1, int y, int x2, TColor32 value, bool includeEnd)
{
    AxisLine(true, y, x1, x2, value, includeEnd, false);
}

void TBitmap32::HorzLineTS(int x1, int y, int x2, TColor32 value, bool includeEnd)
{
    AxisLine(true, y, x1, x2, value, includeEnd, true);
}

void TBitmap32::VertLineS(int x, int y1, int y2, TColor32 value, bool includeEnd)
{
    AxisLine(false, x, y1, y2, value, includeEnd, false);
}

void TBitmap32::VertLineTS(int x, int y1, int y2, TColor32 value, bool includeEnd)
{
    AxisLine(false, x, y1, y2, value, includeEnd, true);
}

void TBitmap32::LineS(int x1, int y1, int x2, int y2, TColor32 value, bool includeEnd)
{
    LineImpl(x1, y1, x2, y2, value, includeEnd, false);
}

void TBitmap32::LineTS(int x1, int y1, int x2, int y2, TColor32 value, bool includeEnd)
{
    LineImpl(x1, y1, x2, y2, value, includeEnd, true);
}

void TBitmap32::LineImpl(int x1, int y1, int x2, int y2, TColor32 value, bool includeEnd, bool blend)
{
    // Step t runs along the major axis from the first point; the minor coordinate is
    // start + round(t * dMinor / dMajor), halves rounded up. Only the steps whose major
    // coordinate lies inside the picture are visited, so far-off coordinates cost nothing.
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    // On a tie (a 45-degree line) x is the major axis.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const int64_t major0 = xMajor ? x1 : y1, minor0 = xMajor ? y1 : x1;
    const int64_t majorLimit = xMajor ? FWidth : FHeight, minorLimit = xMajor ? FHeight : FWidth;
    const int64_t steps = std::abs(dMajor) + (includeEnd ? 1 : 0);
    const int64_t dir = dMajor >= 0 ? 1 : -1;
    // Steps with 0 <= major0 + dir * t < majorLimit.
    int64_t tLo = 0, tHi = steps; // half-open
    // Example: dir = 1, major0 = -3, majorLimit = 10, steps = 20 gives t in [3, 13), that is,
    // majors 0..9. Example for dir = -1: major0 = 12 gives tLo = 3, the first step at major 9.
    if (dir > 0) {
        tLo = std::max<int64_t>(tLo, -major0);
        tHi = std::min<int64_t>(tHi, majorLimit - major0);
    } else {
        tLo = std::max<int64_t>(tLo, major0 - majorLimit + 1);
        tHi = std::min<int64_t>(tHi, major0 + 1);
    }
    const uint32_t a = value >> 24;
    // num / den is t x dMinor / |dMajor| + 1/2, so its floor rounds halves up. For (0,0) to (4,1):
    // t = 1 gives 6 / 8 = 0, and t = 2 gives 8 / 8 = 1, its exact 0.5 rounded up.
    const __int128 den = 2 * std::abs(dMajor);
    for (int64_t t = tLo; t < tHi; ++t) {
        int64_t minor = minor0;
        // den is 0 only when both points coincide; steps is then 1 with includeEnd, drawing that
        // single pixel, and 0 without it.
        if (den != 0) {
            // 128 bits: t and dMinor may each approach 2^32.
            const __int128 num = __int128(2) * t * dMinor + std::abs(dMajor);
            // floor(num / den) for either sign of num.
            minor += int64_t(num >= 0 ? num / den : -((-num + den - 1) / den));
        }
        // Minor coordinates off the picture are skipped step by step; only the major range was
        // clipped in advance.
        if (minor < 0 || minor >= minorLimit) continue;
        const int64_t major = major0 + dir * t;
        const int px = int(xMajor ? major : minor), py = int(xMajor ? minor : major);
        TColor32* p = PixelPtr(px, py);
        *p = blend ? BlendWeighted(value, *p, a) : value;
    }
    Changed();
}

} // namespace gr32
