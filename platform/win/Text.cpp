// Text on device contexts, through the text engine.
//
// The text engine draws onto a TBitmap32 with one clip rectangle; a DC's target may
// be a DIB section and its clip a region of many rectangles. So a text call copies
// the affected box of the target into a scratch picture, draws once per clip
// rectangle there, and copies the box back (pixels outside the clip are unchanged by
// the drawing, so copying them back changes nothing).
#include "platform/text/DrawText.h"
#include "platform/text/TextOut.h"
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <cstring>

namespace win {

using namespace detail;

text::TFont FontFromLogFont(const LOGFONTW& lf)
{
    text::TFont f;
    size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
    if (n) f.Name.assign(lf.lfFaceName, n);
    f.Height = std::clamp<int>(lf.lfHeight, -text::MaxFontHeight, text::MaxFontHeight);
    if (f.Height == 0) f.Height = text::DefaultFontHeight;
    f.Style = (lf.lfWeight >= 600 ? text::fsBold : 0u) | (lf.lfItalic ? text::fsItalic : 0u) |
              (lf.lfUnderline ? text::fsUnderline : 0u) | (lf.lfStrikeOut ? text::fsStrikeOut : 0u);
    return f;
}

text::TFont FontFromHandle(HFONT font)
{
    TGdiObj* o = FindObj(font, OBJ_FONT);
    if (!o) o = FindObj(S().Stock[SYSTEM_FONT], OBJ_FONT);
    return FontFromLogFont(o->Font);
}

HFONT CreateFontIndirect(const LOGFONTW* lf)
{
    if (!lf) return nullptr;
    auto o = std::make_unique<TGdiObj>();
    o->Type = OBJ_FONT;
    o->Font = *lf;
    HGDIOBJ h = NewHandle<HGDIOBJ>();
    S().Gdi[h] = std::move(o);
    return static_cast<HFONT>(h);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCWSTR faceName)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    for (int i = 0; faceName && i < LF_FACESIZE - 1 && faceName[i]; ++i) lf.lfFaceName[i] = faceName[i];
    return CreateFontIndirect(&lf);
}

namespace {

std::u16string_view View(LPCWSTR s, int count)
{
    if (!s) return {};
    if (count < 0) return std::u16string_view(s);
    return std::u16string_view(s, static_cast<size_t>(count));
}

text::TFont DCFont(TDC& dc)
{
    return FontFromHandle(static_cast<HFONT>(dc.S.Font));
}

struct TTextTarget : TDrawCall {
    // Runs draw(scratch, clipInScratch) for each clip rectangle within box (surface
    // coordinates); the scratch picture's (0, 0) is box's top-left.
    template <class F>
    void Draw(TRect box, F&& draw)
    {
        if (!rtl::IntersectRect(box, box, T.Clip.Bounds())) return;
        gr32::TBitmap32 scratch(box.Width(), box.Height());
        for (int y = 0; y < box.Height(); ++y)
            std::copy_n(T.Px.Row(box.Top + y) + box.Left, box.Width(), scratch.ScanLine(y));
        TRect part;
        for (const TRect& clip : T.Clip.Rects()) {
            if (!rtl::IntersectRect(part, clip, box)) continue;
            rtl::OffsetRect(part, -box.Left, -box.Top);
            draw(scratch, part, TPoint{box.Left, box.Top});
        }
        for (int y = 0; y < box.Height(); ++y)
            std::copy_n(scratch.ScanLine(y), box.Width(), T.Px.Row(box.Top + y) + box.Left);
    }
};

} // namespace

BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR str, int count, SIZE* size)
{
    TDC* dc = FindDC(hdc);
    if (!dc || !size || (count > 0 && !str)) return FALSE;
    *size = text::TextExtent(DCFont(*dc), View(str, count));
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm)
{
    TDC* dc = FindDC(hdc);
    if (!dc || !tm) return FALSE;
    const text::TFont f = DCFont(*dc);
    auto inst = text::ResolveFont(f);
    const auto& m = inst->Metrics();
    *tm = TEXTMETRIC{};
    tm->tmHeight = m.Height;
    tm->tmAscent = m.Ascent;
    tm->tmDescent = m.Descent;
    tm->tmInternalLeading = m.InternalLeading;
    tm->tmAveCharWidth = inst->Advance(U'x');
    tm->tmMaxCharWidth = std::max(inst->Advance(U'W'), inst->Advance(U'M'));
    tm->tmWeight = f.Has(text::fsBold) ? FW_BOLD : FW_NORMAL;
    tm->tmItalic = f.Has(text::fsItalic) ? 1 : 0;
    tm->tmUnderlined = f.Has(text::fsUnderline) ? 1 : 0;
    tm->tmStruckOut = f.Has(text::fsStrikeOut) ? 1 : 0;
    tm->tmCharSet = DEFAULT_CHARSET;
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR str, UINT count, const int*)
{
    TTextTarget t;
    if (!FindDC(hdc)) return FALSE;
    if (count > 0 && !str) return FALSE;
    if (!t.Begin(hdc)) return TRUE;
    TDC& dc = *t.Dc;
    const auto textView = View(str, static_cast<int>(count));
    const text::TFont font = DCFont(dc);
    auto inst = text::ResolveFont(font);
    const rtl::TSize ext = text::TextExtent(*inst, textView);
    const UINT align = dc.S.TextAlign;
    int left = x, top = y;
    if ((align & TA_CENTER) == TA_CENTER) left -= ext.cx / 2;
    else if (align & TA_RIGHT) left -= ext.cx;
    if ((align & TA_BASELINE) == TA_BASELINE) top -= inst->Metrics().Ascent;
    else if (align & TA_BOTTOM) top -= ext.cy;
    if (align & TA_UPDATECP) {
        left = dc.S.CurPos.X;
        dc.S.CurPos.X += ext.cx;
    }
    const gr32::TColor32 bk = ToColor32(dc.S.BkColor);
    if ((options & ETO_OPAQUE) && rect) t.Fill(t.ToSurface(*rect), bk);
    const TRect cell = t.ToSurface(rtl::Bounds(left, top, ext.cx, ext.cy));
    TRect box = cell;
    if ((options & ETO_CLIPPED) && rect && !rtl::IntersectRect(box, box, t.ToSurface(*rect))) return TRUE;
    if (dc.S.BkMode == OPAQUE && !(options & ETO_OPAQUE)) t.Fill(box, bk);
    if (textView.empty()) return TRUE;
    const gr32::TColor32 colour = ToColor32(dc.S.TextColor);
    t.Draw(box, [&](gr32::TBitmap32& scratch, const TRect& clip, TPoint at) {
        text::DrawTextRun(scratch, *inst, font.Style, cell.Left - at.X, cell.Top - at.Y, textView, colour, clip,
                          text::TTextBlend::Opaque);
    });
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCWSTR str, int count)
{
    if (count < 0) return FALSE;
    return ExtTextOut(hdc, x, y, 0, nullptr, str, static_cast<UINT>(count), nullptr);
}

int DrawText(HDC hdc, LPCWSTR str, int count, RECT* rect, UINT format)
{
    TDC* d = FindDC(hdc);
    if (!d || !rect || (count > 0 && !str)) return 0;
    const auto textView = View(str, count);
    const text::TFont font = DCFont(*d);
    auto inst = text::ResolveFont(font);
    if (format & DT_CALCRECT) {
        const auto layout = text::LayoutText(*inst, textView, *rect, format);
        *rect = layout.CalcRect;
        return layout.Result;
    }
    TTextTarget t;
    if (!t.Begin(hdc)) return text::LayoutText(*inst, textView, *rect, format).Result;
    const TRect area = t.ToSurface(*rect);
    const auto layout = text::LayoutText(*inst, textView, area, format);
    TRect box;
    for (const auto& line : layout.Lines) rtl::UnionRect(box, box, rtl::Bounds(line.X, line.Y, line.Width, layout.LineHeight));
    if (!(format & DT_NOCLIP) && !rtl::IntersectRect(box, box, area)) return layout.Result;
    if (t.Dc->S.BkMode == OPAQUE) {
        const gr32::TColor32 bk = ToColor32(t.Dc->S.BkColor);
        for (const auto& line : layout.Lines) {
            TRect cell = rtl::Bounds(line.X, line.Y, line.Width, layout.LineHeight);
            if ((format & DT_NOCLIP) || rtl::IntersectRect(cell, cell, area)) t.Fill(cell, bk);
        }
    }
    const gr32::TColor32 colour = ToColor32(t.Dc->S.TextColor);
    t.Draw(box, [&](gr32::TBitmap32& scratch, const TRect& clip, TPoint at) {
        text::TTextLayout shifted = layout;
        for (auto& line : shifted.Lines) {
            line.X -= at.X;
            line.Y -= at.Y;
            for (auto& u : line.PrefixUnderlines) rtl::OffsetRect(u, -at.X, -at.Y);
        }
        text::DrawLayout(scratch, *inst, font.Style, shifted, colour, clip);
    });
    return layout.Result;
}

} // namespace win
