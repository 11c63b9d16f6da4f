// The `builtins` scene: every built-in picture of the running edition on one sheet,
// each with its identifier, in list order, so a person can look the skin over.
#include "tools/shot/ShotKit.h"

#include "core/uKelSkinResDM.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Forms.h"

#include <algorithm>

namespace {

using namespace vcl;

constexpr int Margin = 5;
constexpr int LabelGap = 2;
constexpr gr32::TColor32 SheetColor = 0xFFE9EEF3;
constexpr gr32::TColor32 TileColor = 0xFFFFFFFF;

// Lays the pictures out in rows, left to right, each above its identifier; a label
// wider than its picture widens the cell.
void PaintSheet(gr32::TBitmap32& sheet, int width, int height)
{
    sheet.SetSize(width, height);
    sheet.Clear(SheetColor);
    sheet.Font()->SetName(u"Tahoma");
    sheet.Font()->SetHeight(-9);
    sheet.Font()->SetColor(clBlack);
    const int labelHeight = sheet.TextHeight(u"Ag");

    auto* list = kelskin::KelSkinResDM->KelSkinImageListMain->Bitmaps();
    int x = Margin, y = Margin, rowHeight = 0;
    for (int i = 0; i < list->Count(); ++i) {
        const auto* item = list->Items(i);
        const auto* picture = item->Bitmap();
        const int cellWidth = std::max(picture->Width(), sheet.TextWidth(item->ResID()));
        const int cellHeight = picture->Height() + LabelGap + labelHeight;
        if (x + cellWidth + Margin > width && x > Margin) {
            x = Margin;
            y += rowHeight + Margin;
            rowHeight = 0;
        }
        sheet.FillRectS(x - 1, y - 1, x + picture->Width() + 1, y + picture->Height() + 1, TileColor);
        sheet.Draw(x, y, *picture);
        sheet.Textout(x, y + picture->Height() + LabelGap, item->ResID());
        x += cellWidth + Margin;
        rowHeight = std::max(rowHeight, cellHeight);
    }
}

} // namespace

void shot::SceneBuiltins(display::THeadlessDesktop& desktop)
{
    ShowSheet(desktop, PaintSheet);
}
