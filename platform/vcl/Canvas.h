// The toolkit's drawing objects: TColor and the system colours, TFont, TPen, TBrush
// and TCanvas over a device context of the window system.
//
// Decisions:
// - TColor is $00BBGGRR; a negative value (high byte $FF) names a system colour,
//   clXxx = $FF000000 | COLOR_xxx, which ColorToRGB looks up in the window system's
//   colour table at the moment of the call (so a theme change is seen at once).
// - TFont describes a font (Name "Tahoma", Height -11 = Size 8, Style, Color, Charset);
//   Size and Height convert at 96 pixels per inch. TextFont() gives the text engine's
//   description, LogFont() the window system's LOGFONTW.
// - TPen and TBrush create their GDI objects on demand and again after every change;
//   they delete them when they change or die.
// - TCanvas draws through the window system's DC calls, so the DC's viewport origin,
//   window origin and clip region apply to everything, text included. The text
//   background follows the brush: bsClear leaves what lies below, any other style
//   fills the text's cell with the brush colour first. Measuring (TextWidth,
//   TextExtent) asks the text engine directly, which measures as the DC does, so it
//   works without a handle.
// - Draw and StretchDraw hand the canvas to the graphic (TGraphic::Draw), which gives
//   its 32-bit pixels (straight alpha) to StretchDrawBitmap32: the one path that puts
//   pictures on a canvas, blending with the per-pixel alpha through the window
//   system's AlphaBlend and so through the project's one blend formula. A canvas
//   without a handle raises EInvalidOperation "Canvas does not allow drawing".
#pragma once

#include "platform/text/Font.h"
#include "platform/vcl/Classes.h"
#include "platform/win/Windows.h"

#include <cstdint>
#include <memory>

namespace vcl {

class TGraphic;

// ---------------------------------------------------------------------------
// Colours

using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor SysColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }

constexpr TColor clScrollBar = SysColor(win::COLOR_SCROLLBAR);
constexpr TColor clBackground = SysColor(win::COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SysColor(win::COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SysColor(win::COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SysColor(win::COLOR_MENU);
constexpr TColor clWindow = SysColor(win::COLOR_WINDOW);
constexpr TColor clWindowFrame = SysColor(win::COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SysColor(win::COLOR_MENUTEXT);
constexpr TColor clWindowText = SysColor(win::COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SysColor(win::COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = SysColor(win::COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = SysColor(win::COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = SysColor(win::COLOR_APPWORKSPACE);
constexpr TColor clHighlight = SysColor(win::COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SysColor(win::COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SysColor(win::COLOR_BTNFACE);
constexpr TColor clBtnShadow = SysColor(win::COLOR_BTNSHADOW);
constexpr TColor clGrayText = SysColor(win::COLOR_GRAYTEXT);
constexpr TColor clBtnText = SysColor(win::COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = SysColor(win::COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = SysColor(win::COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SysColor(win::COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SysColor(win::COLOR_3DLIGHT);
constexpr TColor clInfoText = SysColor(win::COLOR_INFOTEXT);
constexpr TColor clInfoBk = SysColor(win::COLOR_INFOBK);
constexpr TColor clHotLight = SysColor(win::COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = SysColor(win::COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = SysColor(win::COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = SysColor(win::COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = SysColor(win::COLOR_MENUBAR);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The $00BBGGRR value of a colour, system colours looked up now.
win::COLORREF ColorToRGB(TColor Color);
// The colour as an opaque $AARRGGBB pixel.
gr32::TColor32 ColorToColor32(TColor Color);

// ---------------------------------------------------------------------------
// TFont

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;

class TFont : public TPersistent {
public:
    TFont() = default;
    ~TFont() override;

    const String& Name() const { return FName; }
    void SetName(const String& Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // Points at 96 pixels per inch.
    int Size() const;
    void SetSize(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    int PixelsPerInch = 96;

    // TFont copies every property (and fires OnChange once when something changed).
    void Assign(TPersistent* Source) override;
    bool Equals(const TFont& Other) const;

    // The text engine's description of this font.
    text::TFont TextFont() const;
    // The window system's description.
    win::LOGFONTW LogFont() const;
    // A font object of the window system, made on demand and owned by the font.
    win::HFONT Handle();
    // Takes name, height, weight, italic, underline, strike-out and charset.
    void SetLogFont(const win::LOGFONTW& Value);

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    String FName = u"Tahoma";
    int FHeight = -11;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    TFontCharset FCharset = win::DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    int FUpdating = 0;
    bool FChangedWhileUpdating = false;
    win::HFONT FHandle = nullptr;
};

// ---------------------------------------------------------------------------
// TPen and TBrush

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };

class TPen : public TPersistent {
public:
    ~TPen() override;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);
    // Created on demand; owned by the pen.
    win::HPEN Handle();
    void Assign(TPersistent* Source) override;
    TNotifyEvent OnChange;

private:
    void Changed();
    TColor FColor = clBlack;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
    TPenMode FMode = pmCopy;
    win::HPEN FHandle = nullptr;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TPersistent {
public:
    ~TBrush() override;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // Created on demand; owned by the brush. A bsClear brush is the null brush.
    win::HBRUSH Handle();
    void Assign(TPersistent* Source) override;
    TNotifyEvent OnChange;

private:
    void Changed();
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    win::HBRUSH FHandle = nullptr;
};

// ---------------------------------------------------------------------------
// TCanvas

enum TTextFormats {
    tfBottom, tfCalcRect, tfCenter, tfEditControl, tfEndEllipsis, tfPathEllipsis, tfExpandTabs,
    tfExternalLeading, tfLeft, tfModifyString, tfNoClip, tfNoPrefix, tfRight, tfRtlReading,
    tfSingleLine, tfTop, tfVerticalCenter, tfWordBreak, tfHidePrefix, tfNoFullWidthCharBreak,
    tfPrefixOnly, tfTabStop, tfWordEllipsis, tfComposited
};
using TTextFormat = TSet<TTextFormats>;
// The DrawText flags of a text format.
unsigned TextFormatToFlags(TTextFormat Format);

class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    // The DC; a canvas without one asks CreateHandle (the base raises
    // EInvalidOperation "Canvas does not allow drawing").
    win::HDC Handle();
    void SetHandle(win::HDC Value);
    bool HandleAllocated() const { return FHandle != nullptr; }

    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPen* Pen() const { return FPen.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    rtl::TPoint PenPos() const { return FPenPos; }
    void SetPenPos(rtl::TPoint Value) { MoveTo(Value.X, Value.Y); }
    win::DWORD CopyMode = win::SRCCOPY;
    // The bounding box of what can be drawn, in logical coordinates.
    rtl::TRect ClipRect();

    void FillRect(const rtl::TRect& Rect);
    void FrameRect(const rtl::TRect& Rect);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const rtl::TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);

    void TextOut(int X, int Y, const String& Text);
    // Text at (X, Y) clipped to Rect; the background of Rect as TextOut's.
    void TextRect(const rtl::TRect& Rect, int X, int Y, const String& Text);
    // Laid out as DrawText would; tfCalcRect only measures (Rect gets the text's size).
    void TextRect(rtl::TRect& Rect, String& Text, TTextFormat TextFormat);
    int TextWidth(const String& Text) const;
    int TextHeight(const String& Text) const;
    rtl::TSize TextExtent(const String& Text) const;

    // The graphic's pixels with their alpha at (X, Y) / stretched into Rect.
    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const rtl::TRect& Rect, TGraphic* Graphic);
    // A 32-bit picture (straight alpha) blended into Rect, stretched as needed.
    void StretchDrawBitmap32(const rtl::TRect& Rect, const gr32::TBitmap32& Pixels);
    // Copies (stretching as needed) Source's pixels into Dest with CopyMode.
    void CopyRect(const rtl::TRect& Dest, TCanvas* Canvas, const rtl::TRect& Source);

    TColor Pixels(int X, int Y);
    void SetPixels(int X, int Y, TColor Value);

    void Lock() { ++FLockCount; }
    void Unlock() { if (FLockCount > 0) --FLockCount; }
    int LockCount() const { return FLockCount; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void CreateHandle();
    // Deselects the canvas's objects from the DC; descendants release the DC after it.
    virtual void FreeHandle();
    void Changing();
    void Changed();

private:
    void SelectTools(bool pen, bool brush);
    // Selects the font and sets the text colour and background for a text call.
    void PrepareText();
    void DeselectTools();

    win::HDC FHandle = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    rtl::TPoint FPenPos;
    win::HGDIOBJ FOldPen = nullptr;
    win::HGDIOBJ FOldBrush = nullptr;
    win::HPEN FSelectedPen = nullptr;
    win::HBRUSH FSelectedBrush = nullptr;
    win::HGDIOBJ FOldFont = nullptr;
    win::HFONT FSelectedFont = nullptr;
    int FLockCount = 0;
};

// A canvas on a 32-bit picture's pixels (a DC from the window system's
// CreateBitmap32DC, made on demand). The picture must outlive the canvas.
class TBitmap32Canvas : public TCanvas {
public:
    explicit TBitmap32Canvas(gr32::TBitmap32* APixels) : FPixels(APixels) {}
    ~TBitmap32Canvas() override;
    gr32::TBitmap32* Pixels32() const { return FPixels; }

protected:
    void CreateHandle() override;
    void FreeHandle() override;

private:
    gr32::TBitmap32* FPixels;
    win::HDC FOwnDC = nullptr;
};

} // namespace vcl
