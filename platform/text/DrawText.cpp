#include "platform/text/DrawText.h"
#include "platform/text/TextOut.h"

namespace text {

namespace {

constexpr std::u16string_view Ellipsis = u"...";

// A line before placement: its visible text and the units its prefixes mark.
struct TRawLine {
    rtl::String Text;
    std::vector<size_t> Marks;
};

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

std::vector<TRawLine> SplitLines(std::u16string_view text, unsigned format)
{
    const bool single = format & DT_SINGLELINE;
    const bool prefix = !(format & DT_NOPREFIX);
    std::vector<TRawLine> lines;
    TRawLine cur;
    bool pending = false; // characters seen since the last break
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!single && IsBreak(c)) {
            lines.push_back(std::move(cur));
            cur = TRawLine{};
            pending = false;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            continue;
        }
        pending = true;
        if (prefix && c == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                cur.Text += u'&';
                ++i;
            } else if (i + 1 < text.size() && !(IsBreak(text[i + 1]) && !single)) {
                cur.Marks.push_back(cur.Text.size());
            }
            continue;
        }
        cur.Text += c;
    }
    if (pending) lines.push_back(std::move(cur));
    return lines;
}

int Width(const TFontInstance& font, std::u16string_view s) { return TextWidth(font, s); }

// The part [from, to) of a line with its marks.
TRawLine Slice(const TRawLine& line, size_t from, size_t to)
{
    TRawLine r;
    r.Text = line.Text.substr(from, to - from);
    for (size_t m : line.Marks)
        if (m >= from && m < to) r.Marks.push_back(m - from);
    return r;
}

// The longest prefix of s (whole code points) no wider than maxWidth.
size_t FittingPrefix(const TFontInstance& font, std::u16string_view s, int maxWidth)
{
    int w = 0;
    size_t fit = 0;
    for (size_t i = 0; i < s.size();) {
        w += font.Advance(NextCodePoint(s, i));
        if (w > maxWidth) break;
        fit = i;
    }
    return fit;
}

// Breaks a paragraph into lines no wider than maxWidth, after the last word that fits
// (the spaces at a break dropped). A word alone wider than a line stays whole or, with
// breakWords, breaks after its last character that fits (one at least).
void WrapLine(const TFontInstance& font, const TRawLine& line, int maxWidth, bool breakWords, std::vector<TRawLine>& out)
{
    constexpr size_t none = std::u16string_view::npos;
    const std::u16string_view t = line.Text;
    const size_t n = t.size();
    if (n == 0) {
        out.push_back(line); // an empty paragraph is one empty line
        return;
    }
    size_t start = 0;
    while (true) {
        size_t fitEnd = none; // the end of the last word that fits
        int w = 0;
        size_t i = start;
        while (i < n && w <= maxWidth) {
            while (i < n && t[i] == u' ') w += font.Advance(NextCodePoint(t, i));
            // A word that cannot go on this line, or that is to be broken, need not be measured to its end.
            while (i < n && t[i] != u' ' && !(w > maxWidth && (fitEnd != none || breakWords)))
                w += font.Advance(NextCodePoint(t, i));
            if (w <= maxWidth) fitEnd = i;
        }
        if (fitEnd == none) {
            // The first word alone is too wide.
            size_t one = start;
            NextCodePoint(t, one);
            fitEnd = breakWords ? std::max(start + FittingPrefix(font, t.substr(start), maxWidth), one) : i;
        }
        out.push_back(Slice(line, start, fitEnd));
        start = fitEnd;
        while (start < n && t[start] == u' ') ++start;
        if (start == n) return;
    }
}

TRawLine EndEllipsis(const TFontInstance& font, const TRawLine& line, int maxWidth)
{
    const size_t keep = FittingPrefix(font, line.Text, maxWidth - Width(font, Ellipsis));
    TRawLine r = Slice(line, 0, keep);
    r.Text += Ellipsis;
    return r;
}

TRawLine WordEllipsis(const TFontInstance& font, const TRawLine& line, int maxWidth)
{
    const std::u16string_view t = line.Text;
    const size_t fit = FittingPrefix(font, t, maxWidth - Width(font, Ellipsis));
    // Back up to the end of a word: fit must sit before a space or at the end.
    size_t end = fit;
    if (end < t.size() && t[end] != u' ') {
        while (end > 0 && t[end - 1] != u' ') --end;
    }
    while (end > 0 && t[end - 1] == u' ') --end;
    if (end == 0) return EndEllipsis(font, line, maxWidth);
    TRawLine r = Slice(line, 0, end);
    r.Text += Ellipsis;
    return r;
}

TRawLine PathEllipsis(const TFontInstance& font, const TRawLine& line, int maxWidth)
{
    const std::u16string_view t = line.Text;
    const size_t slash = t.rfind(u'\\');
    const int tailWidth = Width(font, t.substr(slash)) + Width(font, Ellipsis);
    if (tailWidth > maxWidth) return EndEllipsis(font, line, maxWidth);
    const size_t keep = FittingPrefix(font, t.substr(0, slash), maxWidth - tailWidth);
    TRawLine r;
    r.Text = rtl::String(t.substr(0, keep)) + rtl::String(Ellipsis) + rtl::String(t.substr(slash));
    for (size_t m : line.Marks) {
        if (m < keep) r.Marks.push_back(m);
        else if (m >= slash) r.Marks.push_back(keep + Ellipsis.size() + (m - slash));
    }
    return r;
}

TRawLine ApplyEllipsis(const TFontInstance& font, const TRawLine& line, int maxWidth, unsigned format)
{
    if (Width(font, line.Text) <= maxWidth) return line;
    if ((format & DT_PATH_ELLIPSIS) && line.Text.find(u'\\') != rtl::String::npos)
        return PathEllipsis(font, line, maxWidth);
    if (format & DT_WORD_ELLIPSIS) return WordEllipsis(font, line, maxWidth);
    return EndEllipsis(font, line, maxWidth);
}

} // namespace

TTextLayout LayoutText(const TFontInstance& font, std::u16string_view text, const rtl::TRect& rect, unsigned format)
{
    const bool single = format & DT_SINGLELINE;
    const int maxWidth = rect.Width();
    const bool edit = (format & DT_EDITCONTROL) && !single;
    const TFontMetrics& fm = font.Metrics();
    std::vector<TRawLine> lines = SplitLines(text, format);
    if ((format & DT_WORDBREAK) && !single) {
        std::vector<TRawLine> wrapped;
        for (const TRawLine& l : lines) WrapLine(font, l, maxWidth, edit, wrapped);
        lines = std::move(wrapped);
    }
    // As an edit control shows it: no line partly visible (the first aside).
    bool cut = false;
    if (edit && !(format & DT_CALCRECT) && fm.Height > 0) {
        const size_t fit = static_cast<size_t>(std::max(1, rect.Height() / fm.Height));
        cut = lines.size() > fit;
        if (cut) lines.resize(fit);
    }
    if ((format & (DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && !(format & DT_CALCRECT)) {
        for (size_t k = 0; k < lines.size(); ++k) {
            TRawLine& l = lines[k];
            // The last line shown after a cut says the text goes on.
            if (cut && k + 1 == lines.size())
                l = (format & DT_WORD_ELLIPSIS) ? WordEllipsis(font, l, maxWidth) : EndEllipsis(font, l, maxWidth);
            else
                l = ApplyEllipsis(font, l, maxWidth, format);
        }
    }

    TTextLayout layout;
    layout.LineHeight = fm.Height;
    layout.Height = static_cast<int>(lines.size()) * fm.Height;
    int y = rect.Top;
    if (single && (format & DT_BOTTOM)) y = rect.Bottom - fm.Height;
    else if (single && (format & DT_VCENTER)) y = rect.Top + rtl::Div(rect.Height() - fm.Height, 2);
    for (TRawLine& raw : lines) {
        TLayoutLine line;
        line.Width = Width(font, raw.Text);
        line.Y = y;
        if (format & DT_CENTER) line.X = rect.Left + rtl::Div(maxWidth - line.Width, 2);
        else if (format & DT_RIGHT) line.X = rect.Right - line.Width;
        else line.X = rect.Left;
        for (size_t m : raw.Marks) {
            const int x1 = line.X + Width(font, std::u16string_view(raw.Text).substr(0, m));
            size_t next = m;
            const int x2 = x1 + font.Advance(NextCodePoint(raw.Text, next));
            if (x2 > x1) line.PrefixUnderlines.push_back({x1, y + fm.UnderlineTop, x2, y + fm.UnderlineTop + fm.UnderlineHeight});
        }
        line.Text = std::move(raw.Text);
        layout.Width = std::max(layout.Width, line.Width);
        layout.Lines.push_back(std::move(line));
        y += fm.Height;
    }
    layout.CalcRect = {rect.Left, rect.Top, rect.Left + layout.Width, rect.Top + layout.Height};
    layout.Result = layout.Height;
    if (single && (format & (DT_VCENTER | DT_BOTTOM)) && !(format & DT_CALCRECT) && !layout.Lines.empty())
        layout.Result = layout.Lines.back().Y + fm.Height - rect.Top;
    return layout;
}

TTextLayout LayoutText(const TFont& font, std::u16string_view text, const rtl::TRect& rect, unsigned format)
{
    return LayoutText(*ResolveFont(font), text, rect, format);
}

void DrawLayout(gr32::TBitmap32& dst, const TFontInstance& font, TFontStyles style, const TTextLayout& layout,
                gr32::TColor32 colour, const rtl::TRect& clip)
{
    dst.BeginUpdate();
    for (const TLayoutLine& line : layout.Lines) {
        DrawTextRun(dst, font, style, line.X, line.Y, line.Text, colour, clip, TTextBlend::Opaque);
        for (const rtl::TRect& u : line.PrefixUnderlines) FillTextRect(dst, u, colour, clip, TTextBlend::Opaque);
    }
    dst.EndUpdate();
}

int DrawText(gr32::TBitmap32* dst, const TFont& font, std::u16string_view text, rtl::TRect& rect, unsigned format,
             gr32::TColor32 colour, const rtl::TRect* clip)
{
    const TFontInstancePtr instance = ResolveFont(font);
    const TTextLayout layout = LayoutText(*instance, text, rect, format);
    if (format & DT_CALCRECT) {
        rect = layout.CalcRect;
        return layout.Height;
    }
    if (dst) {
        rtl::TRect c = dst->BoundsRect();
        if (!(format & DT_NOCLIP)) rtl::IntersectRect(c, c, rect);
        if (clip) rtl::IntersectRect(c, c, *clip);
        if (!rtl::IsRectEmpty(c)) DrawLayout(*dst, *instance, font.Style, layout, colour, c);
    }
    return layout.Result;
}

} // namespace text
