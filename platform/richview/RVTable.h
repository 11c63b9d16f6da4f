// A table item of a rich-text document: rows and columns of cells, each cell a
// document of its own, with borders, spacing and a background picture.
//
// Decisions:
// - A column is as wide as the largest BestWidth of its cells (or, without one, as
//   its widest content unless rvtoIgnoreContentWidth); when the table's BestWidth
//   is larger than the columns, borders and spacing together, the difference is
//   shared evenly among the columns, the remainder going to the last.
// - A row is as high as its highest cell content (cells are laid out at their
//   column's width) or the largest BestHeight of its cells, at least 1 pixel;
//   rvtoIgnoreContentHeight makes no difference to that, since every row has to
//   show its content. BestHeight is layout only: RVF and HTML do not carry it.
// - Geometry, left to right: BorderWidth, BorderHSpacing, then the columns with
//   CellHSpacing between them, BorderHSpacing, BorderWidth; vertically the same
//   with the V values.
// - The background picture is drawn at its own size, centred on the table
//   (rvbsCentered) or stretched over it (rvbsStretched), clipped to the table; the
//   cells' content lies above it, the border above both.
#pragma once

#include "platform/richview/RVDocument.h"

namespace richview {

enum TRVTableOption { rvtoEditing, rvtoIgnoreContentWidth, rvtoIgnoreContentHeight };
using TRVTableOptions = vcl::TSet<TRVTableOption>;
enum TRVTableBorderStyle { rvtbRaised, rvtbLowered, rvtbColor };
enum TRVBackgroundStyle { rvbsColor, rvbsStretched, rvbsCentered };

class TRVTableCellData {
public:
    int BestWidth = 0;
    int BestHeight = 0;
    TRVDocument& Document() { return FDoc; }
    const TRVDocument& Document() const { return FDoc; }
    // Empties the cell's content.
    void Clear() { FDoc.Clear(); }

private:
    TRVDocument FDoc;
};

class TRVTableItemInfo {
public:
    TRVTableItemInfo(int Rows, int Cols);
    int RowCount() const { return FRows; }
    int ColCount() const { return FCols; }
    TRVTableCellData& Cells(int Row, int Col);

    int BorderWidth = 1;
    TRVTableBorderStyle BorderStyle = rvtbRaised;
    vcl::TColor BorderColor = vcl::clWindowText;
    int BestWidth = 0;
    int CellVSpacing = 2, CellHSpacing = 2, BorderVSpacing = 2, BorderHSpacing = 2;
    TRVTableOptions Options;
    int ParaNo = 0;
    vcl::TColor Color = vcl::clNone;
    // The table takes the picture.
    void SetBackgroundImage(std::unique_ptr<vcl::TGraphic> Value) { FBackground = std::move(Value); }
    vcl::TGraphic* BackgroundImage() const { return FBackground.get(); }
    TRVBackgroundStyle BackgroundStyle = rvbsColor;

    // Lays the cells out with the style (called by the document's Format).
    void Format(const TRVStyle* Style);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The rectangle of a cell relative to the table's top-left, after Format.
    TRect CellRect(int Row, int Col) const;
    // Background, cells and border with the table's top-left at (X, Y).
    void Paint(vcl::TCanvas* Canvas, int X, int Y, const TRVStyle* Style);

private:
    int FRows, FCols;
    std::vector<TRVTableCellData> FCells;
    std::unique_ptr<vcl::TGraphic> FBackground;
    std::vector<int> FColX, FColW, FRowY, FRowH;
    int FWidth = 0, FHeight = 0;
};

// Paints a laid-out document's draw items with their top-left at (X, Y), those
// that meet Clip (in canvas coordinates).
void PaintDocument(TRVDocument& Doc, vcl::TCanvas* Canvas, int X, int Y, const TRect& Clip, const TRVStyle* Style);

} // namespace richview
