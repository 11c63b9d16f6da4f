// Table items and the painting of laid-out documents (see RVTable.h).
#include "platform/richview/RVTable.h"

#include "platform/win/Windows.h"

#include <algorithm>

namespace richview {

// Row and column counts below 1 become 1, so the table always has at least one cell. That also
// means Format can divide by FCols and use FColW.back() safely. Cells are stored row by row.
TRVTableItemInfo::TRVTableItemInfo(int Rows, int Cols)
    : FRows(std::max(Rows, 1)), FCols(std::max(Cols, 1)), FCells(static_cast<size_t>(FRows * FCols))
{
}

TRVTableCellData& TRVTableItemInfo::Cells(int Row, int Col)
{
    // Both indices are checked before use. The cell is found at Row * FCols + Col, so row 1,
    // column 2 of a 3-column table is cell 5.
    if (Row < 0 || Row >= FRows || Col < 0 || Col >= FCols)
        throw rtl::EArgumentOutOfRangeException(u"Table cell index out of range");
    return FCells[static_cast<size_t>(Row * FCols + Col)];
}

// Layout runs in a fixed order. First, column widths come from the cells. Second, they are padded
// out to the table's BestWidth. Third, column x positions and the table width are set. Last, each
// cell is laid out at its final column width to get row heights and y positions. Row heights
// depend on finished column widths, so the column passes must come first.
void TRVTableItemInfo::Format(const TRVStyle* Style)
{
    // A negative BorderWidth counts as 0 here, and Paint draws no border unless BorderWidth is
    // positive.
    const int bw = std::max(BorderWidth, 0);
    FColW.assign(static_cast<size_t>(FCols), 0);
    for (int c = 0; c < FCols; ++c)
        for (int r = 0; r < FRows; ++r) {
            TRVTableCellData& cell = Cells(r, c);
            int w = cell.BestWidth;
            // A cell without its own BestWidth is laid out with width 0 only so its DocumentWidth
            // can be read. It is laid out again at its column's width further down.
            if (w <= 0 && !Options.Contains(rvtoIgnoreContentWidth)) {
                cell.Document().Format(Style, 0);
                w = cell.Document().DocumentWidth();
            }
            FColW[static_cast<size_t>(c)] = std::max(FColW[static_cast<size_t>(c)], w);
        }
    // This is everything that is not column width. Example: border 1, BorderHSpacing 2, 3 columns,
    // CellHSpacing 2 gives 2*(1+2) + 2*2 = 10.
    const int frameW = 2 * (bw + BorderHSpacing) + (FCols - 1) * CellHSpacing;
    int sum = frameW;
    for (int w : FColW) sum += w;
    // Example: BestWidth 110, columns 30+30+30 plus frame 10 gives sum 100 and extra 10. Each of
    // the 3 columns gains 10/3 = 3 pixels, and the last column also gains the remainder 1.
    if (BestWidth > sum) {
        const int extra = BestWidth - sum;
        for (int c = 0; c < FCols; ++c) FColW[static_cast<size_t>(c)] += extra / FCols;
        FColW.back() += extra % FCols;
    }
    FColX.assign(static_cast<size_t>(FCols), 0);
    // The first column starts after the left border and its spacing (3 in the example above).
    // CellHSpacing is added only between columns, never after the last one.
    int x = bw + BorderHSpacing;
    for (int c = 0; c < FCols; ++c) {
        FColX[static_cast<size_t>(c)] = x;
        x += FColW[static_cast<size_t>(c)] + (c + 1 < FCols ? CellHSpacing : 0);
    }
    // The right spacing and border close the width, mirroring the left side.
    FWidth = x + BorderHSpacing + bw;
    FRowY.assign(static_cast<size_t>(FRows), 0);
    // Heights start at 1, so a row whose cells are all empty and have no BestHeight still takes
    // one pixel.
    FRowH.assign(static_cast<size_t>(FRows), 1);
    int y = bw + BorderVSpacing;
    for (int r = 0; r < FRows; ++r) {
        FRowY[static_cast<size_t>(r)] = y;
        for (int c = 0; c < FCols; ++c) {
            TRVDocument& d = Cells(r, c).Document();
            // Each cell is laid out at its column's final width, so its DocumentHeight reflects
            // wrapping at that width.
            d.Format(Style, FColW[static_cast<size_t>(c)]);
            FRowH[static_cast<size_t>(r)] =
                std::max({FRowH[static_cast<size_t>(r)], d.DocumentHeight(), Cells(r, c).BestHeight});
        }
        y += FRowH[static_cast<size_t>(r)] + (r + 1 < FRows ? CellVSpacing : 0);
    }
    // The bottom spacing and border close the height, the same way FWidth is closed.
    FHeight = y + BorderVSpacing + bw;
}

TRect TRVTableItemInfo::CellRect(int Row, int Col) const
{
    // Before Format has run (FColX empty), or for indices out of range, this returns an empty
    // rectangle instead of throwing as Cells does.
    if (FColX.empty() || Row < 0 || Row >= FRows || Col < 0 || Col >= FCols) return {};
    const int x = FColX[static_cast<size_t>(Col)], y = FRowY[static_cast<size_t>(Row)];
    return TRect{x, y, x + FColW[static_cast<size_t>(Col)], y + FRowH[static_cast<size_t>(Row)]};
}

void TRVTableItemInfo::Paint(vcl::TCanvas* Canvas, int X, int Y, const TRVStyle* Style)
{
    // The table's whole area in canvas coordinates. It is used for the fill, the background clip
    // and the border strips.
    const TRect box{X, Y, X + FWidth, Y + FHeight};
    if (Color != vcl::clNone) {
        Canvas->Brush()->SetStyle(vcl::bsSolid);
        Canvas->Brush()->SetColor(Color);
        Canvas->FillRect(box);
    }
    // rvbsColor means no picture is drawn. SaveDC and IntersectClipRect keep the picture inside
    // the table, and RestoreDC brings back the canvas's previous clip before cells and border are
    // painted.
    if (FBackground && !FBackground->Empty() && BackgroundStyle != rvbsColor) {
        const win::HDC dc = Canvas->Handle();
        const int saved = win::SaveDC(dc);
        win::IntersectClipRect(dc, box.Left, box.Top, box.Right, box.Bottom);
        if (BackgroundStyle == rvbsStretched) {
            Canvas->StretchDraw(box, FBackground.get());
        } else {
            // Any style other than rvbsStretched centres the picture. Example: a 40x20 picture on
            // a 100x50 table at (X, Y) lands at (X+30, Y+15).
            const int w = FBackground->Width(), h = FBackground->Height();
            Canvas->Draw(X + (FWidth - w) / 2, Y + (FHeight - h) / 2, FBackground.get());
        }
        win::RestoreDC(dc, saved);
    }
    // This clip is read after RestoreDC, so cells are culled against the canvas's own clip, not
    // the table's.
    const TRect clip = Canvas->ClipRect();
    for (int r = 0; r < FRows; ++r)
        for (int c = 0; c < FCols; ++c) {
            const TRect cr = CellRect(r, c);
            // Cell contents go above the background and below the border. Each cell is placed at
            // the table origin plus its CellRect offset.
            PaintDocument(Cells(r, c).Document(), Canvas, X + cr.Left, Y + cr.Top, clip, Style);
        }
    if (BorderWidth > 0) {
        Canvas->Brush()->SetStyle(vcl::bsSolid);
        // Raised gives a highlight top and left with a shadow bottom and right, lowered swaps
        // them, and rvtbColor uses BorderColor for all four sides.
        const vcl::TColor light = BorderStyle == rvtbColor ? BorderColor
                                  : BorderStyle == rvtbRaised ? vcl::clBtnHighlight : vcl::clBtnShadow;
        const vcl::TColor dark = BorderStyle == rvtbColor ? BorderColor
                                 : BorderStyle == rvtbRaised ? vcl::clBtnShadow : vcl::clBtnHighlight;
        const int b = BorderWidth;
        Canvas->Brush()->SetColor(light);
        // The light top and left strips are filled first, so the dark bottom and right strips
        // cover the top-right and bottom-left corners.
        Canvas->FillRect(TRect{box.Left, box.Top, box.Right, box.Top + b});
        Canvas->FillRect(TRect{box.Left, box.Top, box.Left + b, box.Bottom});
        Canvas->Brush()->SetColor(dark);
        Canvas->FillRect(TRect{box.Left, box.Bottom - b, box.Right, box.Bottom});
        Canvas->FillRect(TRect{box.Right - b, box.Top, box.Right, box.Bottom});
    }
}

// Walks the draw items in order. It stops at the first item that starts a line below the clip and
// skips items lying wholly above or below it. Text pieces, pictures and nested tables are each
// drawn at X/Y plus the item's own offsets.
void PaintDocument(TRVDocument& Doc, vcl::TCanvas* Canvas, int X, int Y, const TRect& Clip, const TRVStyle* Style)
{
    const auto& dis = Doc.DrawItems();
    for (auto it = dis.begin(); it != dis.end(); ++it) {
        const TRVDrawItem& d = *it;
        const int top = Y + d.Top;
        // Tops grow with the lines; a picture may rise above its line's text.
        if (d.FromNewLine && top >= Clip.Bottom) break;
        if (top >= Clip.Bottom) continue;
        // The item ends at or above the clip's top edge.
        if (top + d.Height <= Clip.Top) continue;
        TRVItem& item = Doc.Item(d.ItemNo);
        const int left = X + d.Left;
        switch (item.Kind) {
        case rvikText: {
            // A piece with no characters draws nothing.
            if (d.Length == 0) break;
            const TFontInfo& fi = Style->Text(item.StyleNo);
            fi.AssignToFont(Canvas->Font());
            // clNone as the back colour leaves the brush clear, so the background shows behind the
            // glyphs.
            if (fi.BackColor != vcl::clNone) {
                Canvas->Brush()->SetStyle(vcl::bsSolid);
                Canvas->Brush()->SetColor(fi.BackColor);
            } else {
                Canvas->Brush()->SetStyle(vcl::bsClear);
            }
            const text::TFont font = fi.TextFont();
            // TextOut takes the top of the text, so the ascent is taken off the baseline. Example:
            // top 100, baseline 14, ascent 12 gives y = 102.
            const int y = top + d.Baseline - text::ResolveFont(font)->Metrics().Ascent;
            const std::u16string_view run = std::u16string_view(item.Text).substr(static_cast<size_t>(d.Offs),
                                                                                   static_cast<size_t>(d.Length));
            if (run.find(u'\t') == std::u16string_view::npos) {
                Canvas->TextOut(left, y, String(run));
                break;
            }
            // Tabs take room the text engine does not give them: draw between them.
            const std::vector<int> adv = TextAdvances(font, run);
            int x = left;
            size_t from = 0;
            // Each segment between tabs is drawn at x, and x then moves past the segment and the
            // tab's own advance. Example: "ab\tc" with advances 7,7,30,7 draws "ab" at left and
            // "c" at left+44. The pass with i equal to run.size() flushes the last segment without
            // adding a tab.
            for (size_t i = 0; i <= run.size(); ++i) {
                if (i < run.size() && run[i] != u'\t') continue;
                if (i > from) Canvas->TextOut(x, y, String(run.substr(from, i - from)));
                for (size_t k = from; k < i + (i < run.size() ? 1 : 0); ++k) x += adv[k];
                from = i + 1;
            }
            break;
        }
        case rvikPicture:
            // When ShownPicture returns null, nothing is drawn.
            if (vcl::TGraphic* picture = ShownPicture(item, Style)) Canvas->Draw(left, top, picture);
            break;
        case rvikTable:
            // A nested table paints itself recursively with its top-left at the draw item's
            // position.
            if (item.Table) item.Table->Paint(Canvas, left, top, Style);
            break;
        }
    }
}

} // namespace richview
