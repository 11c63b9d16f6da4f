// The rich-text document: items in text and paragraph styles (text runs, inline
// pictures, breaks) and their layout into lines of draw items at a given width.
// The document knows no window; TRichView (RichView.h) shows and scrolls one.
//
// Decisions:
// - A document is a list of items. An item that starts a paragraph has
//   SameAsPrev false; the items after it with SameAsPrev true belong to the same
//   paragraph and take its paragraph style. A line break (BR) starts a new line
//   inside the paragraph. Text items hold no CR or LF: adding text splits it into
//   one paragraph per line.
// - Styles are chosen by index into a TRVStyle. An index beyond the style's lists
//   falls back to style 0 (a document may be laid out with a style other than the
//   one it was made for, as a table cell copied from another editor is).
// - Wrapping measures with the text engine's advances (text::CharAdvances, the
//   measuring rule DrawText also uses). A line breaks after a space, or between
//   two characters either of which is an ideograph (CJK text has no spaces); the
//   spaces at the end of a line take no width. A word wider than the line stays
//   whole on a line of its own; the view scrolls sideways to it. A width of 0 or
//   less does not wrap.
// - The pieces of one item that end up on one line form one draw item; every line
//   starts with a draw item whose FromNewLine is set, so the widest line is found
//   by summing draw item widths line by line.
// - Line height is the largest ascent plus the largest descent of its pieces; a
//   picture aligned at the baseline rises entirely above it, a picture aligned at
//   the middle centres on the line's text. An empty paragraph is one line as high
//   as its style's font.
// - Layout is cached per paragraph: Format lays out again only the paragraphs whose
//   items changed (MarkChanged, or any edit through the document's operations),
//   unless the width or the style changed; the line tops are then recomputed in
//   one pass. One typed character in a long document re-lays one paragraph.
// - A tab is as wide as TabSpaces spaces of its font (the text engine gives control
//   characters no width); painting draws the text on either side of it apart.
// - The document owns its pictures (and tables, whose cells are documents).
#pragma once

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

#include <memory>
#include <vector>

namespace richview {

using rtl::String;
using rtl::TRect;

// ---- Styles ------------------------------------------------------------------------

enum TRVAlignment { rvaLeft, rvaRight, rvaCenter };

struct TFontInfo {
    String StyleName = u"Normal text";
    String FontName = u"Arial";
    int Size = 10; // points
    vcl::TFontStyles Style;
    vcl::TColor Color = vcl::clWindowText;
    vcl::TColor BackColor = vcl::clNone;
    bool Jump = false; // hypertext
    bool Unicode = true;
    text::TFont TextFont() const;
    // Sets a toolkit font to this style (name, size, style, colour).
    void AssignToFont(vcl::TFont* Font) const;
};

struct TParaInfo {
    String StyleName = u"Left";
    TRVAlignment Alignment = rvaLeft;
    int NextParaNo = -1;
};

class TRVStyle : public vcl::TComponent {
public:
    // One text style "Normal text" and one paragraph style "Left".
    explicit TRVStyle(vcl::TComponent* AOwner);
    std::vector<TFontInfo> TextStyles;
    std::vector<TParaInfo> ParaStyles;
    vcl::TColor Color = vcl::clWindow;
    vcl::TColor SelColor = vcl::clHighlight;
    vcl::TColor SelTextColor = vcl::clHighlightText;
    vcl::TColor HoverColor = vcl::clRed;
    // Drawn, at its own size, where a picture item has no picture to show (none, or an
    // empty one); without it such an item takes no room and shows nothing.
    std::unique_ptr<vcl::TGraphic> InvalidPicture;
    // The style at the index, style 0 when out of range.
    const TFontInfo& Text(int No) const;
    const TParaInfo& Para(int No) const;
};

// ---- Items ---------------------------------------------------------------------------

constexpr int TabSpaces = 4;
// The advances of a text item's characters: the text engine's, with tabs widened.
std::vector<int> TextAdvances(const text::TFont& Font, std::u16string_view Text);

enum TRVVAlign { rvvaBaseline, rvvaMiddle, rvvaAbsTop, rvvaAbsBottom };
enum TRVItemKind { rvikText, rvikPicture, rvikTable };

class TRVTableItemInfo;

struct TRVItem {
    TRVItemKind Kind = rvikText;
    String Text;       // text items; the name of other items
    int StyleNo = 0;   // text style (the style of an empty paragraph's line, too)
    int ParaNo = 0;    // meaningful on the item that starts the paragraph
    bool SameAsPrev = false;
    bool BR = false;   // starts a new line inside the paragraph
    std::unique_ptr<vcl::TGraphic> Graphic;
    TRVVAlign VAlign = rvvaBaseline;
    std::unique_ptr<TRVTableItemInfo> Table;
    bool Changed = true; // laid out since the last change?
    TRVItem();
    ~TRVItem();
};

// What a picture item shows: its picture, else the style's InvalidPicture; null when
// neither can be shown (also for items of other kinds).
vcl::TGraphic* ShownPicture(const TRVItem& It, const TRVStyle* Style);

// One piece of an item laid out on one line, in document coordinates.
struct TRVDrawItem {
    int ItemNo = 0;
    int Offs = 0;    // first character of the item's text on this piece
    int Length = 0;  // characters (0 for pictures and tables)
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Baseline = 0; // from Top
    bool FromNewLine = false;
};

class TRVDocument {
public:
    TRVDocument();
    ~TRVDocument();
    TRVDocument(const TRVDocument&) = delete;
    TRVDocument& operator=(const TRVDocument&) = delete;

    // -- content
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TRVItem& Item(int No) { return *FItems.at(static_cast<size_t>(No)); }
    const TRVItem& Item(int No) const { return *FItems.at(static_cast<size_t>(No)); }
    // Text in a style; ParaNo -1 continues the last paragraph, otherwise a new
    // paragraph in that style. CR, LF and CRLF start further paragraphs in the
    // same paragraph style.
    void AddNL(const String& Text, int StyleNo, int ParaNo);
    void Add(const String& Text, int StyleNo) { AddNL(Text, StyleNo, -1); }
    // A picture the document takes; ParaNo as for AddNL.
    void AddPictureEx(const String& Name, std::unique_ptr<vcl::TGraphic> Graphic, int ParaNo, TRVVAlign VAlign);
    // A line break inside the current paragraph.
    void AddBreak();
    // Any prepared item; the document takes it.
    void AddItem(std::unique_ptr<TRVItem> Item);
    void InsertItem(int Index, std::unique_ptr<TRVItem> Item);
    void DeleteItems(int Index, int Count);
    void Clear();
    // Replaces the content with From's items; From is left empty.
    void TakeItems(TRVDocument& From);
    // The item was changed in place; its paragraph is laid out again by Format.
    void MarkChanged(int ItemNo);

    // -- layout
    // Lays the document out at Width (0 or less: no wrapping) with the style's
    // fonts. Only what changed is laid out again when Width and Style are the
    // last ones.
    void Format(const TRVStyle* Style, int Width);
    // The draw items of the last Format, in document order.
    const std::vector<TRVDrawItem>& DrawItems();
    int DocumentHeight() const { return FHeight; }
    int DocumentWidth() const { return FWidth; } // the widest line
    // Paragraphs laid out by the last Format (for measuring incremental work).
    int LastFormattedParagraphs() const { return FLastFormatted; }
    // The draw item at a document point (nearest on its line), -1 when empty.
    int DrawItemAt(int X, int Y);
    // The character offset within a text draw item nearest to document X.
    int OffsetInDrawItem(int DrawItemNo, int X) const;
    // The X of a character offset of an item's text inside a draw item.
    int XOfOffset(int DrawItemNo, int Offs) const;
    // The widths of a text draw item's characters, its first at index 0 (measured with
    // the style; empty for other draw items). Only the piece is measured, so asking
    // for every line of a long paragraph costs what the paragraph holds, once.
    std::vector<int> PieceAdvances(int DrawItemNo) const;

    // -- the paragraph an item belongs to
    int ParaOf(int ItemNo) const;
    int ParaNoOf(int ItemNo) const;

private:
    struct TPara {
        const TRVItem* First = nullptr;
        int FirstItem = 0, ItemCount = 0;
        int Top = 0, Height = 0, Width = 0;
        std::vector<TRVDrawItem> Items; // Top and ItemNo relative to the paragraph
    };
    void LayoutPara(TPara& Para, int Width);
    int ItemParaNo(int ItemNo) const;
    void PieceSize(const TRVItem& It, int& W, int& Ascent, int& Descent, int TextAscent, int TextDescent) const;

    std::vector<std::unique_ptr<TRVItem>> FItems;
    std::vector<TPara> FParas;
    std::vector<TRVDrawItem> FDrawItems;
    bool FDrawItemsValid = false;
    const TRVStyle* FStyle = nullptr;
    int FFormatWidth = -1;
    int FHeight = 0, FWidth = 0;
    int FLastFormatted = 0;
    bool FAllChanged = true;
};

} // namespace richview
