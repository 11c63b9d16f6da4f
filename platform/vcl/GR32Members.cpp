// The toolkit members of TBitmap32 (declared in platform/gr32/GR32.h): font and text
// through the text engine, a canvas and DC on the pixels through the window system,
// loading through the toolkit's graphics classes (GR32Loading.h does the work).
#include "platform/gr32/GR32.h"
#include "platform/text/DrawText.h"
#include "platform/text/TextOut.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/GR32Loading.h"

namespace gr32 {

struct TToolkitPart {
    explicit TToolkitPart(TBitmap32* owner) : Canvas(owner)
    {
        // A new canvas's font starts black, so text drawn before any font change is black.
        Canvas.Font()->SetColor(vcl::clBlack);
    }
    vcl::TBitmap32Canvas Canvas;
};

namespace {

// Creates the part on first use and stores a matching deleter in holder.Free beside it; every
// later call returns the same part.
TToolkitPart& PartOf(TBitmap32* self, TToolkitHolder& holder)
{
    if (!holder.Part) {
        holder.Part = new TToolkitPart(self);
        holder.Free = [](TToolkitPart* p) { delete p; };
    }
    return *holder.Part;
}

} // namespace

// Each font access goes through the lazily created part, so the first text call also allocates the
// canvas.
vcl::TFont* TBitmap32::Font() { return PartOf(this, FToolkit).Canvas.Font(); }

// Copies the given font's properties into the bitmap's own font; the bitmap keeps its own font
// object.
void TBitmap32::SetFont(vcl::TFont* value) { Font()->Assign(value); }

void TBitmap32::Textout(int x, int y, const std::u16string& text)
{
    vcl::TFont* font = Font();
    text::TextOut(*this, x, y, text, font->TextFont(), vcl::ColorToColor32(font->Color()));
    // Changed runs after the glyphs are drawn so listeners see the new pixels.
    Changed();
}

void TBitmap32::Textout(TRect& rect, unsigned flags, const std::u16string& text)
{
    vcl::TFont* font = Font();
    text::DrawText(this, font->TextFont(), text, rect, flags, vcl::ColorToColor32(font->Color()));
    Changed();
}

void TBitmap32::Textout(const TRect& rect, unsigned flags, const std::u16string& text)
{
    // The const overload works on a copy, so the caller's rectangle is left untouched while the
    // other overload takes it by reference.
    TRect r = rect;
    Textout(r, flags, text);
}

int TBitmap32::TextWidth(const std::u16string& text) { return text::TextWidth(Font()->TextFont(), text); }

int TBitmap32::TextHeight(const std::u16string& text) { return text::TextExtent(Font()->TextFont(), text).cy; }

rtl::TSize TBitmap32::TextExtent(const std::u16string& text) { return text::TextExtent(Font()->TextFont(), text); }

// The unnamed int argument is ignored, and the colour comes from the parameter, not from the font.
void TBitmap32::RenderText(int x, int y, const std::u16string& text, int, TColor32 colour)
{
    text::RenderText(*this, x, y, text, Font()->TextFont(), colour);
    Changed();
}

vcl::TCanvas* TBitmap32::Canvas() { return &PartOf(this, FToolkit).Canvas; }

// The handle is the canvas's DC, so asking for it also creates the toolkit part.
win::HDC__* TBitmap32::Handle() { return Canvas()->Handle(); }

void TBitmap32::LoadFromFile(const std::u16string& fileName) { vcl::LoadBitmap32FromFile(*this, fileName); }

void TBitmap32::LoadFromStream(vcl::TStream* stream) { vcl::LoadBitmap32FromStream(*this, stream); }

void TBitmap32::LoadFromResourceName(const std::u16string& resName)
{
    vcl::LoadBitmap32FromResourceName(*this, resName);
}

} // namespace gr32
