// The rich-text document and its layout (see RVDocument.h).
#include "platform/richview/RVDocument.h"

#include "platform/richview/RVTable.h"
#include "platform/text/Font.h"

#include <algorithm>

namespace richview {

// ---- Styles --------------------------------------------------------------------------

text::TFont TFontInfo::TextFont() const
{
    // Carries name and size over, and maps each of the four vcl style flags to its text
    // counterpart; flags other than these four are not carried over.
    text::TFont f;
    f.Name = FontName;
    f.SetSize(Size);
    f.Style = (Style.Contains(vcl::fsBold) ? text::fsBold : 0u) | (Style.Contains(vcl::fsItalic) ? text::fsItalic : 0u) |
              (Style.Contains(vcl::fsUnderline) ? text::fsUnderline : 0u) |
              (Style.Contains(vcl::fsStrikeOut) ? text::fsStrikeOut : 0u);
    return f;
}

// Unlike TextFont, this also sets the colour.
void TFontInfo::AssignToFont(vcl::TFont* Font) const
{
    Font->SetName(FontName);
    Font->SetSize(Size);
    Font->SetStyle(Style);
    Font->SetColor(Color);
}

// Each style starts with one text style and one paragraph style, so that index 0 exists for Text
// and Para to fall back on.
TRVStyle::TRVStyle(vcl::TComponent* AOwner) : vcl::TComponent(AOwner)
{
    TextStyles.emplace_back();
    ParaStyles.emplace_back();
}

const TFontInfo& TRVStyle::Text(int No) const
{
    // An index out of range, negative included, yields style 0 rather than throwing.
    return No >= 0 && No < static_cast<int>(TextStyles.size()) ? TextStyles[static_cast<size_t>(No)] : TextStyles.at(0);
}

const TParaInfo& TRVStyle::Para(int No) const
{
    return No >= 0 && No < static_cast<int>(ParaStyles.size()) ? ParaStyles[static_cast<size_t>(No)] : ParaStyles.at(0);
}

// ---- Items ---------------------------------------------------------------------------

TRVItem::TRVItem() = default;
TRVItem::~TRVItem() = default;

// The picture to draw for an item: its own graphic when it is set and non-empty, else the style's
// InvalidPicture under the same test, else null. Non-picture items always give null, and PieceSize
// then gives them no picture size.
vcl::TGraphic* ShownPicture(const TRVItem& It, const TRVStyle* Style)
{
    if (It.Kind != rvikPicture) return nullptr;
    if (It.Graphic && !It.Graphic->Empty()) return It.Graphic.get();
    if (Style && Style->InvalidPicture && !Style->InvalidPicture->Empty()) return Style->InvalidPicture.get();
    return nullptr;
}

TRVDocument::TRVDocument() = default;
TRVDocument::~TRVDocument() = default;

namespace {

// Each code point in these ranges forms an unbreakable piece of its own, so a line may break
// between two of them with no space.
bool IsIdeograph(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Tests one UTF-16 unit; these units trail a word and are left out of a line's width.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

} // namespace

void TRVDocument::AddItem(std::unique_ptr<TRVItem> Item) { InsertItem(ItemCount(), std::move(Item)); }

// An out-of-range Index inserts at the start or the end. The item pushed along is marked Changed
// as well, so Format lays out its paragraph again.
void TRVDocument::InsertItem(int Index, std::unique_ptr<TRVItem> Item)
{
    Index = std::clamp(Index, 0, ItemCount());
    if (Index == 0) Item->SameAsPrev = false; // the first item always starts a paragraph
    Item->Changed = true;
    if (Index < ItemCount()) FItems[static_cast<size_t>(Index)]->Changed = true;
    FItems.insert(FItems.begin() + Index, std::move(Item));
    FDrawItemsValid = false;
}

// Both bounds are clamped: with 5 items, DeleteItems(3, 10) removes items 3 and 4, and a Count of
// 0 changes nothing.
void TRVDocument::DeleteItems(int Index, int Count)
{
    Index = std::clamp(Index, 0, ItemCount());
    Count = std::clamp(Count, 0, ItemCount() - Index);
    if (Count == 0) return;
    FItems.erase(FItems.begin() + Index, FItems.begin() + Index + Count);
    if (Index < ItemCount()) {
        // The item that moved into Index is marked so its paragraph is laid out again; when it is
        // now first, it must start a paragraph.
        FItems[static_cast<size_t>(Index)]->Changed = true;
        if (Index == 0) FItems[0]->SameAsPrev = false;
    }
    // A paragraph that lost items is found by its item count.
    FDrawItemsValid = false;
}

void TRVDocument::Clear()
{
    FItems.clear();
    FParas.clear();
    FDrawItems.clear();
    // An empty draw-item list already matches the empty paragraph list, so it counts as valid.
    FDrawItemsValid = true;
    FHeight = FWidth = 0;
}

void TRVDocument::TakeItems(TRVDocument& From)
{
    // Taking from itself returns at once, because Clear would otherwise destroy the very items
    // being taken.
    if (&From == this) return;
    Clear();
    FItems = std::move(From.FItems);
    From.Clear();
    // FParas was emptied by Clear, and each taken item is also marked Changed, so the next Format
    // lays all of them out.
    for (auto& it : FItems) it->Changed = true;
    if (!FItems.empty()) FItems[0]->SameAsPrev = false;
    FDrawItemsValid = false;
}

void TRVDocument::MarkChanged(int ItemNo)
{
    if (ItemNo >= 0 && ItemNo < ItemCount()) FItems[static_cast<size_t>(ItemNo)]->Changed = true;
    FDrawItemsValid = false;
}

// Splits Text at CR, LF or CRLF into one item per line; "a\r\nb\n" gives "a", "b" and an empty
// last item, and an empty Text gives one empty item. Only the first line can continue the last
// paragraph.
void TRVDocument::AddNL(const String& Text, int StyleNo, int ParaNo)
{
    const bool continues = ParaNo < 0 && !FItems.empty();
    // A negative ParaNo reuses the paragraph style of the last item's paragraph, or 0 in an empty
    // document.
    const int paraNo = ParaNo >= 0 ? ParaNo : (FItems.empty() ? 0 : ParaNoOf(ItemCount() - 1));
    size_t start = 0;
    for (bool first = true;; first = false) {
        size_t end = start;
        while (end < Text.size() && Text[end] != u'\r' && Text[end] != u'\n') ++end;
        auto it = std::make_unique<TRVItem>();
        it->Text = Text.substr(start, end - start);
        it->StyleNo = StyleNo;
        it->SameAsPrev = first && continues;
        it->ParaNo = paraNo;
        AddItem(std::move(it));
        if (end >= Text.size()) break;
        start = end + ((Text[end] == u'\r' && end + 1 < Text.size() && Text[end + 1] == u'\n') ? 2 : 1);
    }
}

void TRVDocument::AddPictureEx(const String& Name, std::unique_ptr<vcl::TGraphic> Graphic, int ParaNo,
                               TRVVAlign VAlign)
{
    auto it = std::make_unique<TRVItem>();
    it->Kind = rvikPicture;
    it->Text = Name;
    it->Graphic = std::move(Graphic);
    it->VAlign = VAlign;
    it->SameAsPrev = ParaNo < 0 && !FItems.empty();
    // On a continuing picture the stored ParaNo is not used, since ParaNoOf reads the paragraph's
    // first item.
    it->ParaNo = std::max(ParaNo, 0);
    AddItem(std::move(it));
}

// An empty item with BR in the same paragraph makes LayoutPara start a new line; taking the last
// item's style gives that line the last font's height.
void TRVDocument::AddBreak()
{
    auto it = std::make_unique<TRVItem>();
    it->SameAsPrev = !FItems.empty();
    it->BR = true;
    if (!FItems.empty()) it->StyleNo = FItems.back()->StyleNo;
    AddItem(std::move(it));
}

// Walks back to the item that starts ItemNo's paragraph; item 0 always ends the walk. ItemNo must
// be a valid index.
int TRVDocument::ParaOf(int ItemNo) const
{
    while (ItemNo > 0 && FItems[static_cast<size_t>(ItemNo)]->SameAsPrev) --ItemNo;
    return ItemNo;
}

int TRVDocument::ParaNoOf(int ItemNo) const
{
    if (ItemNo < 0 || ItemNo >= ItemCount()) return 0;
    return FItems[static_cast<size_t>(ParaOf(ItemNo))]->ParaNo;
}

// ---- Layout --------------------------------------------------------------------------

std::vector<int> TextAdvances(const text::TFont& Font, std::u16string_view Text)
{
    // Gives one advance per UTF-16 unit. Each tab is replaced by TabSpaces space widths; that
    // width is measured once, at the first tab.
    std::vector<int> adv = text::CharAdvances(Font, Text);
    int tab = -1;
    for (size_t i = 0; i < Text.size(); ++i)
        if (Text[i] == u'\t') {
            if (tab < 0) tab = TabSpaces * text::CharAdvance(Font, U' ');
            adv[i] = tab;
        }
    return adv;
}

std::vector<int> TRVDocument::PieceAdvances(int DrawItemNo) const
{
    // at throws for an index outside the draw items last built by DrawItems.
    const TRVDrawItem& d = FDrawItems.at(static_cast<size_t>(DrawItemNo));
    const TRVItem& it = Item(d.ItemNo);
    if (it.Kind != rvikText) return {};
    const std::u16string_view piece = std::u16string_view(it.Text).substr(static_cast<size_t>(d.Offs),
                                                                          static_cast<size_t>(d.Length));
    // Without a style there is no font to measure, so every unit advances 0.
    if (!FStyle) return std::vector<int>(piece.size(), 0);
    return TextAdvances(FStyle->Text(it.StyleNo).TextFont(), piece);
}

// Gives a piece's width and its extents above and below the baseline. With TextAscent 12,
// TextDescent 4 and h 20: middle gives mid 4, Ascent 14, Descent 6; AbsBottom gives Ascent 16,
// Descent 4; AbsTop gives Ascent 12, Descent 8. Tables always stand on the baseline.
void TRVDocument::PieceSize(const TRVItem& It, int& W, int& Ascent, int& Descent, int TextAscent,
                            int TextDescent) const
{
    int h = 0;
    W = 0;
    if (const vcl::TGraphic* picture = ShownPicture(It, FStyle)) {
        W = picture->Width();
        h = picture->Height();
    } else if (It.Kind == rvikTable && It.Table) {
        W = It.Table->Width();
        h = It.Table->Height();
    }
    switch (It.Kind == rvikTable ? rvvaBaseline : It.VAlign) {
    case rvvaMiddle: {
        const int mid = (TextAscent - TextDescent) / 2; // above the baseline
        Ascent = mid + (h + 1) / 2;
        Descent = h - Ascent;
        break;
    }
    case rvvaAbsBottom: Ascent = std::max(h - TextDescent, 0); Descent = h - Ascent; break;
    case rvvaAbsTop: Ascent = TextAscent; Descent = h - TextAscent; break;
    default: Ascent = h; Descent = 0; break;
    }
}

// Breaks one paragraph into lines greedily. Left and Top are relative to the paragraph, and ItemNo
// to its first item. FStyle must be set before this runs.
void TRVDocument::LayoutPara(TPara& Para, int Width)
{
    Para.Items.clear();
    const TParaInfo& pinfo = FStyle->Para(FItems[static_cast<size_t>(Para.FirstItem)]->ParaNo);
    struct TLine {
        size_t FirstDI = 0;
        int Width = 0;    // without trailing spaces
        int Ascent = 0, Descent = 0;
    };
    std::vector<TLine> lines;
    int x = 0;
    // A line is known by the index of its first draw item, so a line with no pieces yet starts at
    // Para.Items.size().
    auto newLine = [&] {
        lines.push_back({Para.Items.size(), 0, 0, 0});
        x = 0;
    };
    // Adds a piece to the current line, joining it to the last draw item when that
    // is the same item's preceding text.
    auto place = [&](int itemRel, int offs, int len, int w, int trailing, int asc, int desc) {
        // Zero-length pieces (pictures, tables, empty text) never join another piece, and no piece
        // joins across a line start.
        TLine& line = lines.back();
        const bool lineStart = Para.Items.size() == line.FirstDI;
        if (!lineStart && Para.Items.back().ItemNo == itemRel && Para.Items.back().Length > 0 &&
            Para.Items.back().Offs + Para.Items.back().Length == offs) {
            Para.Items.back().Length += len;
            Para.Items.back().Width += w;
        } else {
            TRVDrawItem d;
            d.ItemNo = itemRel;
            d.Offs = offs;
            d.Length = len;
            d.Left = x;
            d.Width = w;
            d.FromNewLine = lineStart;
            Para.Items.push_back(d);
        }
        Para.Items.back().Baseline = asc; // remembered per piece; fixed up per line below
        Para.Items.back().Height = asc + desc;
        x += w;
        // Only the last piece's trailing spaces are dropped, so spaces at a line end count neither
        // for alignment nor for Para.Width.
        line.Width = x - trailing;
        line.Ascent = std::max(line.Ascent, asc);
        line.Descent = std::max(line.Descent, desc);
    };
    newLine();
    for (int k = 0; k < Para.ItemCount; ++k) {
        const TRVItem& it = *FItems[static_cast<size_t>(Para.FirstItem + k)];
        const auto fi = text::ResolveFont(FStyle->Text(it.StyleNo).TextFont());
        const int tAsc = fi->Metrics().Ascent, tDesc = fi->Metrics().Descent;
        // A break on the paragraph's first item needs no new line, since one is already open.
        if (it.BR && k > 0) newLine();
        if (it.Kind != rvikText) {
            if (it.Kind == rvikTable && it.Table) it.Table->Format(FStyle);
            int w, asc, desc;
            PieceSize(it, w, asc, desc, tAsc, tDesc);
            // A line breaks only when it already holds something, so an object wider than Width
            // stays alone on its line and sticks out.
            if (Width > 0 && x > 0 && x + w > Width) newLine();
            place(k, 0, 0, w, 0, asc, desc);
            continue;
        }
        if (it.Text.empty()) {
            // The empty piece still takes the font's height, so an empty line does not collapse.
            place(k, 0, 0, 0, 0, tAsc, tDesc);
            continue;
        }
        const std::vector<int> adv = TextAdvances(FStyle->Text(it.StyleNo).TextFont(), it.Text);
        const std::u16string_view s = it.Text;
        size_t i = 0;
        while (i < s.size()) {
            // One unbreakable piece: a word with the spaces after it, or one ideograph.
            size_t j = i, q = i;
            // A piece is one ideograph, or a run of units up to a space or up to an ideograph
            // after its first unit. "ab cd" gives "ab " (trailing one space) and "cd".
            const char32_t c0 = text::NextCodePoint(s, q);
            if (IsIdeograph(c0)) {
                j = q;
            } else {
                while (j < s.size()) {
                    size_t n = j;
                    const char32_t c = text::NextCodePoint(s, n);
                    if (IsSpace(s[j]) || (j > i && IsIdeograph(c))) break;
                    j = n;
                }
            }
            size_t e = j;
            while (e < s.size() && IsSpace(s[e])) ++e;
            int word = 0, trailing = 0;
            for (size_t t = i; t < j; ++t) word += adv[t];
            for (size_t t = j; t < e; ++t) trailing += adv[t];
            // The fit test leaves trailing spaces out: with Width 100 and x 90, a 10-wide word
            // plus a 5-wide space stays on the line.
            if (Width > 0 && x > 0 && x + word > Width) newLine();
            place(k, static_cast<int>(i), static_cast<int>(e - i), word + trailing, trailing, tAsc, tDesc);
            i = e;
        }
    }
    // Vertical placement and alignment, line by line.
    int top = 0;
    Para.Width = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        TLine& line = lines[l];
        const size_t end = l + 1 < lines.size() ? lines[l + 1].FirstDI : Para.Items.size();
        const int h = line.Ascent + line.Descent;
        int shift = 0;
        const int room = std::max(Width, 0) - line.Width;
        if (Width > 0 && room > 0) {
            if (pinfo.Alignment == rvaRight) shift = room;
            else if (pinfo.Alignment == rvaCenter) shift = room / 2;
        }
        for (size_t d = line.FirstDI; d < end; ++d) {
            TRVDrawItem& di = Para.Items[d];
            const int asc = di.Baseline, height = di.Height;
            di.Left += shift;
            // Non-text pieces share the line's baseline: a line ascent of 16 and a piece ascent of
            // 10 put the piece 6 below the line top.
            di.Top = top + line.Ascent - asc;
            di.Height = height;
            di.Baseline = asc;
            const TRVItem& it = *FItems[static_cast<size_t>(Para.FirstItem + di.ItemNo)];
            if (it.Kind == rvikText) { // text pieces fill the line's height for selection
                di.Top = top;
                di.Height = h;
                di.Baseline = line.Ascent;
            }
        }
        Para.Width = std::max(Para.Width, line.Width);
        top += h;
    }
    Para.Height = top;
}

// Splits the items into paragraphs at each item without SameAsPrev. When style and width are the
// same as last time, a paragraph none of whose items changed takes its cached layout, matched by
// first item and item count; the rest are laid out again and counted in FLastFormatted. A null
// Style does nothing.
void TRVDocument::Format(const TRVStyle* Style, int Width)
{
    if (!Style) return;
    const bool all = Style != FStyle || Width != FFormatWidth;
    FStyle = Style;
    FFormatWidth = Width;
    std::vector<TPara> paras;
    size_t old = 0;
    FLastFormatted = 0;
    for (int i = 0; i < ItemCount();) {
        int n = 1;
        bool changed = FItems[static_cast<size_t>(i)]->Changed;
        while (i + n < ItemCount() && FItems[static_cast<size_t>(i + n)]->SameAsPrev) {
            changed = changed || FItems[static_cast<size_t>(i + n)]->Changed;
            ++n;
        }
        TPara p;
        p.First = FItems[static_cast<size_t>(i)].get();
        p.FirstItem = i;
        p.ItemCount = n;
        // The cached layout of the same paragraph, found by its first item.
        if (!all && !changed) {
            // The search starts after the last match, since cached paragraphs are in document
            // order, and it skips paragraphs that were deleted.
            size_t k = old;
            while (k < FParas.size() && FParas[k].First != p.First) ++k;
            if (k < FParas.size() && FParas[k].ItemCount == n) {
                p.Items = std::move(FParas[k].Items);
                p.Height = FParas[k].Height;
                p.Width = FParas[k].Width;
                old = k + 1;
            } else {
                changed = true;
            }
        }
        if (all || changed) {
            LayoutPara(p, Width);
            ++FLastFormatted;
            for (int k = 0; k < n; ++k) FItems[static_cast<size_t>(i + k)]->Changed = false;
        }
        paras.push_back(std::move(p));
        i += n;
    }
    FParas = std::move(paras);
    FHeight = 0;
    FWidth = 0;
    // Paragraphs are stacked with no gap between them; the document is as wide as its widest line.
    for (TPara& p : FParas) {
        p.Top = FHeight;
        FHeight += p.Height;
        FWidth = std::max(FWidth, p.Width);
    }
    FDrawItemsValid = false;
}

// Flattens the paragraphs into document coordinates: ItemNo becomes an absolute item index, and
// each piece is moved down by its paragraph's Top. The list is rebuilt only after an insert,
// delete, Format or MarkChanged.
const std::vector<TRVDrawItem>& TRVDocument::DrawItems()
{
    if (FDrawItemsValid) return FDrawItems;
    FDrawItems.clear();
    for (const TPara& p : FParas)
        for (TRVDrawItem d : p.Items) {
            d.ItemNo += p.FirstItem;
            d.Top += p.Top;
            FDrawItems.push_back(d);
        }
    FDrawItemsValid = true;
    return FDrawItems;
}

// Chooses the last line whose first piece has Top at or above Y, or the first line when Y lies
// above them all. On that line it takes the last piece whose Left is at or left of X, or else the
// line's first piece. Only an empty document gives -1.
int TRVDocument::DrawItemAt(int X, int Y)
{
    const auto& dis = DrawItems();
    if (dis.empty()) return -1;
    // The line holding Y (or the nearest), then the piece nearest X on it.
    int best = -1;
    for (size_t i = 0; i < dis.size(); ++i) {
        const TRVDrawItem& d = dis[i];
        if (!d.FromNewLine) continue;
        if (d.Top <= Y || best < 0) best = static_cast<int>(i);
        else break;
    }
    int lineTop = dis[static_cast<size_t>(best)].Top;
    int pick = best;
    for (size_t i = static_cast<size_t>(best); i < dis.size(); ++i) {
        const TRVDrawItem& d = dis[i];
        if (i != static_cast<size_t>(best) && d.FromNewLine) break;
        (void)lineTop;
        if (X >= d.Left) pick = static_cast<int>(i);
    }
    return pick;
}

// Reads the draw items as last built by DrawItems. A caret goes before a character when X is left
// of its middle: with advances 8 and 8 from Left 0, X 3 gives Offs, X 5 gives Offs+1 and X 12
// gives Offs+2.
int TRVDocument::OffsetInDrawItem(int DrawItemNo, int X) const
{
    const TRVDrawItem& d = FDrawItems.at(static_cast<size_t>(DrawItemNo));
    const TRVItem& it = Item(d.ItemNo);
    if (it.Kind != rvikText) return X < d.Left + d.Width / 2 ? 0 : 1;
    const std::vector<int> adv = PieceAdvances(DrawItemNo);
    int x = d.Left;
    for (int k = 0; k < d.Length; ++k) {
        const int a = adv[static_cast<size_t>(k)];
        if (X < x + a / 2) return d.Offs + k;
        x += a;
    }
    return d.Offs + d.Length;
}

int TRVDocument::XOfOffset(int DrawItemNo, int Offs) const
{
    const TRVDrawItem& d = FDrawItems.at(static_cast<size_t>(DrawItemNo));
    const TRVItem& it = Item(d.ItemNo);
    // A non-text piece has two caret places, its left and its right edge.
    if (it.Kind != rvikText) return Offs <= 0 ? d.Left : d.Left + d.Width;
    const std::vector<int> adv = PieceAdvances(DrawItemNo);
    int x = d.Left;
    // Offs is clamped to the piece's end, and an Offs before the piece runs the loop zero times,
    // which gives Left.
    for (int k = 0; k < std::min(Offs, d.Offs + d.Length) - d.Offs; ++k) x += adv[static_cast<size_t>(k)];
    return x;
}

} // namespace richview
