// TFont, TPen, TBrush and TCanvas; see Canvas.h.
#include "platform/vcl/Canvas.h"

#include "platform/text/DrawText.h"
#include "platform/vcl/Graphics.h"

#include <algorithm>

namespace vcl {

using namespace win;

// Both go through the picture engine's one conversion, whose system colours are the
// window system's (it installs its GetSysColor there).
COLORREF ColorToRGB(TColor Color)
{
    // The mask keeps only the low 24 bits of the converted value.
    return static_cast<COLORREF>(gr32::ColorToRGB(Color)) & 0x00FFFFFF;
}

gr32::TColor32 ColorToColor32(TColor Color) { return gr32::Color32(Color); }

// ---------------------------------------------------------------------------
// TFont

TFont::~TFont()
{
    if (FHandle) DeleteObject(FHandle);
}

HFONT TFont::Handle()
{
    // The handle is built lazily from LogFont. Changed resets it to null, so the next call builds
    // a handle that matches the new properties.
    if (!FHandle) {
        const LOGFONTW lf = LogFont();
        FHandle = CreateFontIndirect(&lf);
    }
    return FHandle;
}

void TFont::Changed()
{
    // Inside an Assign or SetLogFont bracket, a change only sets the flag, and the caller fires
    // Changed once at the end.
    if (FUpdating > 0) {
        FChangedWhileUpdating = true;
        return;
    }
    // Listeners (a canvas) deselect the old object before it is deleted.
    HGDIOBJ old = FHandle;
    // The order matters: first clear the handle, then let listeners deselect the old object from
    // their DC, then delete it. Deleting first would destroy an object still selected into a DC.
    FHandle = nullptr;
    if (OnChange) OnChange(this);
    if (old) DeleteObject(old);
}

void TFont::SetName(const String& Value)
{
    // An empty name is ignored, and the current name stays.
    if (Value.empty() || Value == FName) return;
    FName = Value;
    Changed();
}

void TFont::SetHeight(int Value)
{
    if (Value == FHeight) return;
    // The check covers both signs and throws before anything is stored, so the font keeps its old
    // height.
    if (Value > text::MaxFontHeight || Value < -text::MaxFontHeight)
        throw EArgumentOutOfRangeException(u"Font height " + IntToStr(Value) + u" is out of range");
    FHeight = Value;
    Changed();
}

// For example, a height of -16 at 96 pixels per inch gives -MulDiv(-16, 72, 96) = 12 points.
int TFont::Size() const { return -text::MulDiv(FHeight, 72, PixelsPerInch); }

// For example, SetSize(12) at 96 pixels per inch stores a height of -16, the negative value
// meaning em pixels.
void TFont::SetSize(int Value) { SetHeight(-text::MulDiv(Value, PixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TFont::SetCharset(TFontCharset Value)
{
    if (Value == FCharset) return;
    FCharset = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value)
{
    if (Value == FPitch) return;
    FPitch = Value;
    Changed();
}

bool TFont::Equals(const TFont& Other) const
{
    // PixelsPerInch is not part of the comparison.
    return FName == Other.FName && FHeight == Other.FHeight && FStyle == Other.FStyle && FColor == Other.FColor &&
           FCharset == Other.FCharset && FPitch == Other.FPitch;
}

void TFont::Assign(TPersistent* Source)
{
    auto* f = dynamic_cast<TFont*>(Source);
    if (!f) {
        TPersistent::Assign(Source);
        return;
    }
    // Self-assignment or an equal font returns without firing a change.
    if (f == this || Equals(*f)) return;
    // While FUpdating is raised, each setter below only sets the flag. The flag is then cleared,
    // and Changed fires exactly once, since the fonts were known to differ.
    ++FUpdating;
    SetName(f->FName);
    SetHeight(f->FHeight);
    SetStyle(f->FStyle);
    SetColor(f->FColor);
    SetCharset(f->FCharset);
    SetPitch(f->FPitch);
    --FUpdating;
    FChangedWhileUpdating = false;
    Changed();
}

text::TFont TFont::TextFont() const
{
    text::TFont f;
    f.Name = FName;
    f.Height = FHeight;
    // Only the four style flags are mapped. Color, Charset and Pitch are not carried into the text
    // engine's font.
    f.Style = (FStyle.Contains(fsBold) ? text::fsBold : 0u) | (FStyle.Contains(fsItalic) ? text::fsItalic : 0u) |
              (FStyle.Contains(fsUnderline) ? text::fsUnderline : 0u) |
              (FStyle.Contains(fsStrikeOut) ? text::fsStrikeOut : 0u);
    return f;
}

LOGFONTW TFont::LogFont() const
{
    LOGFONTW lf;
    lf.lfHeight = FHeight;
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
    lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = FCharset;
    // The face name is cut to LF_FACESIZE-1 characters so the terminator always fits.
    const size_t n = std::min<size_t>(FName.size(), LF_FACESIZE - 1);
    std::copy_n(FName.data(), n, lf.lfFaceName);
    lf.lfFaceName[n] = 0;
    return lf;
}

void TFont::SetLogFont(const LOGFONTW& Value)
{
    String name;
    // The name is read up to the terminator or LF_FACESIZE characters, whichever comes first.
    for (int i = 0; i < LF_FACESIZE && Value.lfFaceName[i]; ++i) name += Value.lfFaceName[i];
    TFontStyles style;
    // Only weights of FW_BOLD or more count as bold. FW_SEMIBOLD (600), for example, gives a
    // normal style.
    if (Value.lfWeight >= FW_BOLD) style.Include(fsBold);
    if (Value.lfItalic) style.Include(fsItalic);
    if (Value.lfUnderline) style.Include(fsUnderline);
    if (Value.lfStrikeOut) style.Include(fsStrikeOut);
    ++FUpdating;
    SetName(name);
    // The pitch is not taken from the LOGFONTW, and Color stays as it was.
    SetHeight(Value.lfHeight);
    SetStyle(style);
    SetCharset(Value.lfCharSet);
    --FUpdating;
    // Changed fires only if at least one setter actually changed something.
    if (FChangedWhileUpdating) {
        FChangedWhileUpdating = false;
        Changed();
    }
}

// ---------------------------------------------------------------------------
// TPen, TBrush

TPen::~TPen()
{
    if (FHandle) DeleteObject(FHandle);
}

void TPen::Changed()
{
    // Listeners (a canvas) deselect the old object before it is deleted.
    HGDIOBJ old = FHandle;
    FHandle = nullptr;
    if (OnChange) OnChange(this);
    if (old) DeleteObject(old);
}

void TPen::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TPen::SetWidth(int Value)
{
    // Negative widths are stored as 0, yet Handle still creates the pen at least 1 pixel wide.
    if (Value < 0) Value = 0;
    if (Value == FWidth) return;
    FWidth = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value)
{
    if (Value == FMode) return;
    FMode = Value;
    Changed();
}

HPEN TPen::Handle()
{
    if (!FHandle) {
        // The table is indexed by the TPenStyle value, so its order must match the enum's order.
        static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASH, PS_DOT, PS_NULL, PS_INSIDEFRAME};
        FHandle = CreatePen(styles[FStyle], std::max(FWidth, 1), ColorToRGB(FColor));
    }
    return FHandle;
}

void TPen::Assign(TPersistent* Source)
{
    auto* p = dynamic_cast<TPen*>(Source);
    if (!p) {
        TPersistent::Assign(Source);
        return;
    }
    if (p == this) return;
    // Fields are copied directly, and Changed fires once even when nothing differs.
    FColor = p->FColor;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    FMode = p->FMode;
    Changed();
}

TBrush::~TBrush()
{
    if (FHandle) DeleteObject(FHandle);
}

void TBrush::Changed()
{
    // Listeners (a canvas) deselect the old object before it is deleted.
    HGDIOBJ old = FHandle;
    FHandle = nullptr;
    if (OnChange) OnChange(this);
    if (old) DeleteObject(old);
}

void TBrush::SetColor(TColor Value)
{
    // The same colour on a clear brush still goes on, so it turns the brush solid.
    if (Value == FColor && FStyle != bsClear) return;
    FColor = Value;
    // A colour makes a clear brush solid again, as the toolkit's brush does.
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

HBRUSH TBrush::Handle()
{
    // A clear brush returns the stock NULL_BRUSH, which is never stored in FHandle and so is never
    // deleted here.
    if (FStyle == bsClear) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (!FHandle) FHandle = CreateSolidBrush(ColorToRGB(FColor));
    return FHandle;
}

void TBrush::Assign(TPersistent* Source)
{
    auto* b = dynamic_cast<TBrush*>(Source);
    if (!b) {
        TPersistent::Assign(Source);
        return;
    }
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
}

// ---------------------------------------------------------------------------
// TCanvas

unsigned TextFormatToFlags(TTextFormat F)
{
    static const std::pair<TTextFormats, unsigned> map[] = {
        {tfBottom, DT_BOTTOM},
        {tfCalcRect, DT_CALCRECT},
        {tfCenter, DT_CENTER},
        {tfEditControl, DT_EDITCONTROL},
        {tfEndEllipsis, DT_END_ELLIPSIS},
        {tfPathEllipsis, DT_PATH_ELLIPSIS},
        {tfExpandTabs, DT_EXPANDTABS},
        {tfExternalLeading, DT_EXTERNALLEADING},
        {tfLeft, DT_LEFT},
        {tfModifyString, DT_MODIFYSTRING},
        {tfNoClip, DT_NOCLIP},
        {tfNoPrefix, DT_NOPREFIX},
        {tfRight, DT_RIGHT},
        {tfRtlReading, DT_RTLREADING},
        {tfSingleLine, DT_SINGLELINE},
        {tfTop, DT_TOP},
        {tfVerticalCenter, DT_VCENTER},
        {tfWordBreak, DT_WORDBREAK},
        {tfHidePrefix, DT_HIDEPREFIX},
        {tfNoFullWidthCharBreak, DT_NOFULLWIDTHCHARBREAK},
        {tfPrefixOnly, DT_PREFIXONLY},
        {tfTabStop, DT_TABSTOP},
        {tfWordEllipsis, DT_WORD_ELLIPSIS},
    };
    unsigned flags = 0;
    // Every set member of F ORs in its DT_ flag. An empty set gives 0.
    for (const auto& [item, flag] : map)
        if (F.Contains(item)) flags |= flag;
    return flags;
}

TCanvas::TCanvas() : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    // A changed tool is deselected before its old object is deleted.
    auto deselect = [this](TObject*) { DeselectTools(); };
    // Every tool change first restores the DC's original objects, so the tool's old handle can
    // then be deleted.
    FFont->OnChange = deselect;
    FPen->OnChange = deselect;
    FBrush->OnChange = deselect;
}

TCanvas::~TCanvas()
{
    DeselectTools();
}

HDC TCanvas::Handle()
{
    // The base CreateHandle does nothing, so a plain TCanvas without SetHandle throws here.
    // Subclasses supply a DC by overriding CreateHandle.
    if (!FHandle) CreateHandle();
    if (!FHandle) throw EInvalidOperation(u"Canvas does not allow drawing");
    return FHandle;
}

void TCanvas::SetHandle(HDC Value)
{
    if (Value == FHandle) return;
    // The tools are taken out of the old DC before the canvas switches DCs. The new DC receives
    // the stored pen position.
    if (FHandle) DeselectTools();
    FHandle = Value;
    if (FHandle) MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
}

void TCanvas::CreateHandle() {}

void TCanvas::FreeHandle()
{
    DeselectTools();
    FHandle = nullptr;
}

void TCanvas::Changing()
{
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange) OnChange(this);
}

void TCanvas::SelectTools(bool pen, bool brush)
{
    HDC dc = Handle();
    if (pen) {
        HPEN h = FPen->Handle();
        if (h != FSelectedPen) {
            HGDIOBJ old = SelectObject(dc, h);
            // Only the first displaced object, the DC's original, is remembered for DeselectTools.
            // Later switches between this canvas's own pens do not overwrite it.
            if (!FOldPen) FOldPen = old;
            FSelectedPen = h;
        }
    }
    if (brush) {
        HBRUSH h = FBrush->Handle();
        if (h != FSelectedBrush) {
            HGDIOBJ old = SelectObject(dc, h);
            if (!FOldBrush) FOldBrush = old;
            FSelectedBrush = h;
        }
    }
}

void TCanvas::DeselectTools()
{
    if (FHandle) {
        if (FOldPen) SelectObject(FHandle, FOldPen);
        if (FOldBrush) SelectObject(FHandle, FOldBrush);
        if (FOldFont) SelectObject(FHandle, FOldFont);
    }
    // The selected-handle caches are always cleared, so the next SelectTools or PrepareText
    // selects afresh.
    FOldPen = FOldBrush = FOldFont = nullptr;
    FSelectedPen = nullptr;
    FSelectedBrush = nullptr;
    FSelectedFont = nullptr;
}

rtl::TRect TCanvas::ClipRect()
{
    RECT r;
    GetClipBox(Handle(), &r);
    return r;
}

void TCanvas::FillRect(const rtl::TRect& Rect)
{
    HDC dc = Handle();
    // Handle() comes before the style test, so a canvas without a DC throws even for a clear
    // brush. A clear brush draws nothing and fires no change events.
    if (FBrush->Style() == bsClear) return;
    Changing();
    win::FillRect(dc, &Rect, FBrush->Handle());
    Changed();
}

void TCanvas::FrameRect(const rtl::TRect& Rect)
{
    HDC dc = Handle();
    if (FBrush->Style() == bsClear) return;
    Changing();
    win::FrameRect(dc, &Rect, FBrush->Handle());
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    SelectTools(true, true);
    Changing();
    // FHandle is used directly because SelectTools has already obtained the DC through Handle().
    win::Rectangle(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::MoveTo(int X, int Y)
{
    FPenPos = {X, Y};
    if (FHandle) MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y)
{
    SelectTools(true, false);
    Changing();
    // The DC's current position is set again from FPenPos before drawing.
    MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
    win::LineTo(FHandle, X, Y);
    FPenPos = {X, Y};
    Changed();
}

void TCanvas::PrepareText()
{
    HDC dc = Handle();
    HFONT f = FFont->Handle();
    if (f != FSelectedFont) {
        HGDIOBJ old = SelectObject(dc, f);
        if (!FOldFont) FOldFont = old;
        FSelectedFont = f;
    }
    // The text colour is set on every call, after the font is selected.
    SetTextColor(dc, ColorToRGB(FFont->Color()));
    if (FBrush->Style() == bsClear) {
        // A clear brush leaves the text background unpainted; otherwise the background is filled
        // with the brush colour.
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, ColorToRGB(FBrush->Color()));
    }
}

void TCanvas::TextOut(int X, int Y, const String& Text)
{
    PrepareText();
    Changing();
    win::TextOut(FHandle, X, Y, Text.c_str(), static_cast<int>(Text.size()));
    // The pen advances by the width the text engine measures, not by what GDI reports.
    FPenPos = {X + TextWidth(Text), Y};
    Changed();
}

void TCanvas::TextRect(const rtl::TRect& Rect, int X, int Y, const String& Text)
{
    PrepareText();
    Changing();
    // The text is clipped to Rect. With a non-clear brush, Rect is also filled with the background
    // colour.
    const UINT options = ETO_CLIPPED | (FBrush->Style() != bsClear ? ETO_OPAQUE : 0);
    ExtTextOut(FHandle, X, Y, options, &Rect, Text.c_str(), static_cast<UINT>(Text.size()), nullptr);
    Changed();
}

void TCanvas::TextRect(rtl::TRect& Rect, String& Text, TTextFormat TextFormat)
{
    // DT_MODIFYSTRING is stripped so the DC never writes into Text's buffer; the modified text
    // comes from LayoutText instead.
    const unsigned flags = TextFormatToFlags(TextFormat) & ~DT_MODIFYSTRING;
    if (flags & DT_CALCRECT) {
        // Measuring needs no DC: it goes through the text engine, and nothing is drawn and no
        // change events fire.
        text::DrawText(nullptr, FFont->TextFont(), Text, Rect, flags, 0);
        return;
    }
    if (TextFormat.Contains(tfModifyString)) {
        const text::TTextLayout layout = text::LayoutText(FFont->TextFont(), Text, Rect, flags);
        // Text is replaced only when the layout has exactly one line; multi-line text stays as it
        // was.
        if (layout.Lines.size() == 1) Text = layout.Lines[0].Text;
    }
    PrepareText();
    Changing();
    win::DrawText(FHandle, Text.c_str(), static_cast<int>(Text.size()), &Rect, flags);
    Changed();
}

// Measurements come from the text engine's font, so they need no DC.
int TCanvas::TextWidth(const String& Text) const { return text::TextWidth(FFont->TextFont(), Text); }

int TCanvas::TextHeight(const String& Text) const { return text::TextExtent(FFont->TextFont(), Text).cy; }

rtl::TSize TCanvas::TextExtent(const String& Text) const { return text::TextExtent(FFont->TextFont(), Text); }

void TCanvas::Draw(int X, int Y, TGraphic* Graphic)
{
    if (!Graphic || Graphic->Empty()) return;
    // Draw is StretchDraw at the graphic's own size.
    StretchDraw(rtl::Bounds(X, Y, Graphic->Width(), Graphic->Height()), Graphic);
}

void TCanvas::StretchDraw(const rtl::TRect& Rect, TGraphic* Graphic)
{
    // This call happens only so that a canvas without a DC throws.
    Handle();
    if (!Graphic || Graphic->Empty() || rtl::IsRectEmpty(Rect)) return;
    Graphic->Draw(this, Rect);
}

void TCanvas::StretchDrawBitmap32(const rtl::TRect& Rect, const gr32::TBitmap32& Pixels)
{
    HDC dc = Handle();
    if (Pixels.Width() <= 0 || Pixels.Height() <= 0 || rtl::IsRectEmpty(Rect)) return;
    Changing();
    // The const_cast is needed because CreateBitmap32DC takes a non-const picture.
    HDC mem = CreateBitmap32DC(const_cast<gr32::TBitmap32*>(&Pixels));
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    // The whole picture is stretched into Rect using its per-pixel alpha.
    AlphaBlend(dc, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), mem, 0, 0, Pixels.Width(), Pixels.Height(),
               blend);
    DeleteDC(mem);
    Changed();
}

void TCanvas::CopyRect(const rtl::TRect& Dest, TCanvas* Canvas, const rtl::TRect& Source)
{
    HDC dc = Handle();
    if (!Canvas) return;
    Changing();
    // The source canvas's Handle may throw. CopyMode selects the raster operation.
    StretchBlt(dc, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->Handle(), Source.Left, Source.Top,
               Source.Width(), Source.Height(), CopyMode);
    Changed();
}

TColor TCanvas::Pixels(int X, int Y)
{
    const COLORREF c = GetPixel(Handle(), X, Y);
    // When GetPixel fails it returns CLR_INVALID, and that value becomes clNone.
    return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}

void TCanvas::SetPixels(int X, int Y, TColor Value)
{
    HDC dc = Handle();
    Changing();
    SetPixel(dc, X, Y, ColorToRGB(Value));
    Changed();
}

// ---------------------------------------------------------------------------
// TBitmap32Canvas

TBitmap32Canvas::~TBitmap32Canvas() { TBitmap32Canvas::FreeHandle(); }

void TBitmap32Canvas::CreateHandle()
{
    // Without pixels no DC is created, so Handle throws.
    if (!FPixels) return;
    FOwnDC = CreateBitmap32DC(FPixels);
    SetHandle(FOwnDC);
}

void TBitmap32Canvas::FreeHandle()
{
    // SetHandle(nullptr) takes the tools out of the DC before the DC is deleted.
    SetHandle(nullptr);
    if (FOwnDC) DeleteDC(FOwnDC);
    FOwnDC = nullptr;
}

} // namespace vcl
