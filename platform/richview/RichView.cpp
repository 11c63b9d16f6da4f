// The rich-text view and editor (see RichView.h).
#include "platform/richview/RichView.h"

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/GifImg.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace richview {

using namespace win;
using vcl::TMessage;

namespace {
// Identifies the animation timer. Dispatch handles only WM_TIMER messages whose WParam matches it
// and passes other timers on.
constexpr UINT_PTR AnimationTimer = 0x5256;
constexpr int AnimationTick = 10; // ms between looks at the pictures' delays

// A delay of 0 or less becomes 100 ms, and any other delay is held to at least 20 ms. Examples: 0
// gives 100, 5 gives 20, 70 stays 70.
int FrameDelay(int DelayMs) { return DelayMs <= 0 ? 100 : std::max(DelayMs, 20); }
} // namespace

// ---- Construction --------------------------------------------------------------------

TRichView::TRichView(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner)
{
    // The view owns a default style, and FStyle points at it whenever no external style is set.
    // FStyle therefore always refers to some style.
    FOwnStyle = std::make_unique<TRVStyle>(nullptr);
    FStyle = FOwnStyle.get();
    ControlStyle.Include(vcl::csCaptureMouse);
    ControlStyle.Include(vcl::csClickEvents);
    ControlStyle.Include(vcl::csDoubleClicks);
    SetTabStop(true);
    SetColor(vcl::clWindow);
    SetBounds(0, 0, 160, 80);
    Options = {rvoAllowSelection, rvoAutoCopyUnicodeText, rvoFormatInvalidate, rvoDblClickSelectsWord};
}

TRichView::~TRichView()
{
    // Only an external style had a free notification registered, so only that one is unregistered.
    if (FStyle && FStyle != FOwnStyle.get()) FStyle->RemoveFreeNotification(this);
}

void TRichView::CreateParams(vcl::TCreateParams& Params)
{
    vcl::TCustomControl::CreateParams(Params);
    // The sunken edge is an extended window style. It is read only when the window is created,
    // which is why SetBorderStyle recreates the window.
    if (FBorderStyle == vcl::bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TRichView::CreateWnd()
{
    vcl::TCustomControl::CreateWnd();
    // A newly created window has no timer. Clearing FAnimating lets StartAnimation, called through
    // Format, set the timer on the new handle.
    FAnimating = false;
    Format();
}

void TRichView::SetBorderStyle(vcl::TBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TRichView::SetStyle(TRVStyle* Value)
{
    // Setting the same style, or null while the own style is already in use, changes nothing. Null
    // otherwise switches back to the own style.
    if (FStyle == Value || (!Value && FStyle == FOwnStyle.get())) return;
    if (FStyle && FStyle != FOwnStyle.get()) FStyle->RemoveFreeNotification(this);
    FStyle = Value ? Value : FOwnStyle.get();
    if (Value) Value->FreeNotification(this);
}

void TRichView::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    vcl::TCustomControl::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove && AComponent == FStyle && FStyle != FOwnStyle.get()) {
        // The document may still be laid out with the style's numbers; the own
        // style's single entries take every number.
        FStyle = FOwnStyle.get();
        // After falling back to the own style, the document is laid out again against it.
        Format();
    }
}

// ---- Content -------------------------------------------------------------------------

void TRichView::AddItem(const String& Name, std::unique_ptr<TRVTableItemInfo> Table)
{
    // Table is dereferenced, so it must not be null. The item takes ownership of the table, its
    // Name becomes the item's Text, and its paragraph comes from the table's ParaNo.
    auto it = std::make_unique<TRVItem>();
    it->Kind = rvikTable;
    it->Text = Name;
    it->ParaNo = Table->ParaNo;
    it->Table = std::move(Table);
    FDoc.AddItem(std::move(it));
}

void TRichView::Clear()
{
    FDoc.Clear();
    // Selection ends go back to the default position.
    FSelStart = FSelEnd = TRVPosition{};
    // FAnimations holds pointers taken from the items' graphics, so it is emptied along with them.
    FAnimations.clear();
}

void TRichView::SaveRVFToStream(vcl::TStream* Stream) { richview::SaveRVFToStream(FDoc, Stream); }

void TRichView::LoadRVFFromStream(vcl::TStream* Stream)
{
    richview::LoadRVFFromStream(FDoc, Stream);
    // Positions from the previous content may not exist in the loaded one, so the selection goes
    // back to the default position.
    FSelStart = FSelEnd = TRVPosition{};
}

bool TRichView::SaveHTML(const String& FileName, const String& Title, const String& ImagesPrefix,
                         TRVSaveOptions Options)
{
    return richview::SaveHTML(FDoc, FStyle, FileName, Title, ImagesPrefix, Options);
}

void TRichView::SetBackgroundBitmap(std::unique_ptr<vcl::TGraphic> Value)
{
    // The view takes ownership of the picture, and Paint tiles it.
    FBackground = std::move(Value);
    Invalidate();
}

// ---- Layout and scrolling ------------------------------------------------------------

int TRichView::FormatWidth() const
{
    // A positive FMaxTextWidth overrides the window. Otherwise the width is the client width minus
    // both margins, at least 1. Example: client 160, margins 5 and 5 gives 150.
    if (FMaxTextWidth > 0) return FMaxTextWidth;
    auto* self = const_cast<TRichView*>(this);
    return std::max(self->ClientWidth() - LeftMargin - RightMargin, 1);
}

void TRichView::Format()
{
    // Layout runs first because everything after it depends on it. The selection is clamped to the
    // new items, animations are collected anew, and the scroll maxima use the new document size.
    FDoc.Format(FStyle, FormatWidth());
    FSelStart = Valid(FSelStart);
    FSelEnd = Valid(FSelEnd);
    StartAnimation();
    if (HandleAllocated()) {
        const int h = std::clamp(FHPos, 0, HScrollMax());
        if (h != FHPos) SetHScrollPos(h);
        // Calling ScrollTo with the current position re-clamps it to the new VScrollMax without
        // forcing an immediate repaint.
        ScrollTo(FVPos, false);
        UpdateScrollInfo();
        Invalidate();
    }
}

int TRichView::VScrollMax() const
{
    auto* self = const_cast<TRichView*>(this);
    // Example: document 500 high, margins 5 and 5, client 200 gives 310. A document shorter than
    // the window gives 0.
    return std::max(TopMargin + FDoc.DocumentHeight() + BottomMargin - self->ClientHeight(), 0);
}

int TRichView::HScrollMax() const
{
    auto* self = const_cast<TRichView*>(this);
    return std::max(LeftMargin + FDoc.DocumentWidth() + RightMargin - self->ClientWidth(), 0);
}

void TRichView::ScrollTo(int Value, bool Redraw)
{
    // The view is invalidated only when the position changes. Redraw additionally paints at once
    // via UpdateWindow. Scroll info is refreshed either way, because the range may have changed
    // even if the position did not.
    Value = std::clamp(Value, 0, VScrollMax());
    if (Value != FVPos) {
        FVPos = Value;
        Invalidate();
        if (Redraw && HandleAllocated()) UpdateWindow(Handle());
    }
    UpdateScrollInfo();
}

void TRichView::SetHScrollPos(int Value)
{
    Value = std::clamp(Value, 0, HScrollMax());
    if (Value != FHPos) {
        FHPos = Value;
        Invalidate();
    }
    UpdateScrollInfo();
}

void TRichView::UpdateScrollInfo()
{
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // nMax is the last pixel (total size minus 1) and nPage is the client size, so the position
    // runs 0 to nMax-nPage+1, matching VScrollMax. Example: total 510, page 200 gives nMax 509 and
    // positions 0..310.
    si.nMax = std::max(TopMargin + FDoc.DocumentHeight() + BottomMargin - 1, 0);
    si.nPage = static_cast<UINT>(std::max(ClientHeight(), 0));
    si.nPos = FVPos;
    SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
    // The same SCROLLINFO is reused for the horizontal bar, keeping fMask and nMin.
    si.nMax = std::max(LeftMargin + FDoc.DocumentWidth() + RightMargin - 1, 0);
    si.nPage = static_cast<UINT>(std::max(ClientWidth(), 0));
    si.nPos = FHPos;
    SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
}

void TRichView::Resize()
{
    vcl::TCustomControl::Resize();
    // A new size changes FormatWidth, so the document is laid out again, but only once a window
    // exists.
    if (HandleAllocated()) Format();
}

// ---- Painting ------------------------------------------------------------------------

void TRichView::Paint()
{
    vcl::TCanvas* c = Canvas();
    const TRect clip = c->ClipRect();
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(FStyle->Color);
    // The whole clip is filled with the style's colour first, so areas without tiles or text still
    // get painted.
    c->FillRect(clip);
    if (FBackground && !FBackground->Empty() && !rtl::IsRectEmpty(clip)) {
        // The tiles go onto a memory bitmap of the clip first, so one copy reaches the
        // window instead of one per tile: a small tile repeats thousands of times over
        // an editor, and each draw on a window clips to its visible region anew.
        const int cw = clip.Width(), ch = clip.Height();
        win::HDC mem = win::CreateCompatibleDC(c->Handle());
        win::HBITMAP bits = win::CreateCompatibleBitmap(c->Handle(), cw, ch);
        win::HGDIOBJ old = win::SelectObject(mem, bits);
        {
            vcl::TCanvas t;
            t.SetHandle(mem);
            t.Brush()->SetStyle(vcl::bsSolid);
            t.Brush()->SetColor(FStyle->Color);
            t.FillRect(TRect{0, 0, cw, ch});
            const int w = FBackground->Width(), h = FBackground->Height();
            // Tiles start at multiples of the picture size in client coordinates, so the pattern
            // stays fixed to the window, not the document. Example: clip.Left 130 with width 64
            // starts at 128, drawn at -2 in the memory bitmap.
            for (int y = clip.Top - clip.Top % h; y < clip.Bottom; y += h)
                for (int x = clip.Left - clip.Left % w; x < clip.Right; x += w)
                    t.Draw(x - clip.Left, y - clip.Top, FBackground.get());
            // The temporary canvas lets go of mem before it goes out of scope, since mem is
            // released separately below.
            t.SetHandle(nullptr);
        }
        win::BitBlt(c->Handle(), clip.Left, clip.Top, cw, ch, mem, 0, 0, win::SRCCOPY);
        // The old bitmap is selected back into mem before the new one is deleted, as GDI requires
        // a bitmap to be deselected before DeleteObject.
        win::SelectObject(mem, old);
        win::DeleteObject(bits);
        win::DeleteDC(mem);
    }
    // The document's origin is the margins minus the scroll positions, the same mapping PositionAt
    // reverses.
    PaintDocument(FDoc, c, LeftMargin - FHPos, TopMargin - FVPos, clip, FStyle);
    PaintSelection(c);
}

// For each visible draw item that overlaps the range from SelStart to SelEnd, fills the selected
// span with SelColor. It then redraws the selected characters on top in SelTextColor.
void TRichView::PaintSelection(vcl::TCanvas* Canvas)
{
    if (!SelectionExists()) return;
    const TRVPosition a = SelStart(), b = SelEnd();
    const TRect clip = Canvas->ClipRect();
    const int dx = LeftMargin - FHPos, dy = TopMargin - FVPos;
    const auto& dis = FDoc.DrawItems();
    for (size_t i = 0; i < dis.size(); ++i) {
        const TRVDrawItem& d = dis[i];
        // Only what the clip shows: a selection of the whole text costs its lines on
        // the screen (the draw items' tops grow with the lines, as when painting).
        if (d.Top + dy >= clip.Bottom) {
            if (d.FromNewLine) break;
            continue;
        }
        if (d.Top + d.Height + dy <= clip.Top) continue;
        const TRVItem& it = FDoc.Item(d.ItemNo);
        const bool text = it.Kind == rvikText;
        // A text piece covers its own offsets. A picture or table item covers offsets 0 to 1.
        const TRVPosition s{d.ItemNo, d.Offs}, e{d.ItemNo, text ? d.Offs + d.Length : 1};
        // Overlap is half-open. A piece that ends exactly where the selection starts, or starts
        // where it ends, is skipped.
        if (!(a < e) || !(s < b)) continue;
        // The selected offsets clamped to the piece. Example: a piece covering 10..20 with a
        // selection from offset 15 of that item into a later item gives 15..20.
        const int from = std::max(a, s).Offs, to = std::min(b, e).Offs;
        // The selected part of the piece: x1 .. x2 in document pixels.
        const std::vector<int> adv = FDoc.PieceAdvances(static_cast<int>(i));
        int x1 = d.Left, x2 = d.Left + d.Width; // a picture or table: whole
        if (text) {
            // x1 adds up the advances before from, and x2 then adds the selected ones. Example: 6
            // pixels per character, d.Left 40, piece starting at 10, from 15 and to 20 gives x1 =
            // 70 and x2 = 100.
            for (int k = d.Offs; k < from; ++k) x1 += adv[static_cast<size_t>(k - d.Offs)];
            x2 = x1;
            for (int k = from; k < to; ++k) x2 += adv[static_cast<size_t>(k - d.Offs)];
        }
        const TRect r{x1 + dx, d.Top + dy, x2 + dx, d.Top + d.Height + dy};
        Canvas->Brush()->SetStyle(vcl::bsSolid);
        Canvas->Brush()->SetColor(FStyle->SelColor);
        Canvas->FillRect(r);
        if (!text) continue;
        // The selected characters again, in the selection's text colour.
        const TFontInfo& fi = FStyle->Text(it.StyleNo);
        fi.AssignToFont(Canvas->Font());
        Canvas->Font()->SetColor(FStyle->SelTextColor);
        Canvas->Brush()->SetStyle(vcl::bsClear);
        const int y = r.Top + d.Baseline - text::ResolveFont(fi.TextFont())->Metrics().Ascent;
        int x = r.Left, runStart = from, runX = x;
        // The text between tabs is drawn one run at a time starting at runX, as in PaintDocument.
        // A tab only advances x. The pass with k equal to to draws the last run.
        for (int k = from; k <= to; ++k) {
            if (k < to && it.Text[static_cast<size_t>(k)] != u'\t') {
                x += adv[static_cast<size_t>(k - d.Offs)];
                continue;
            }
            if (k > runStart)
                Canvas->TextOut(runX, y, it.Text.substr(static_cast<size_t>(runStart), static_cast<size_t>(k - runStart)));
            if (k < to) x += adv[static_cast<size_t>(k - d.Offs)];
            runStart = k + 1;
            runX = x;
        }
    }
}

// ---- Places and selection ------------------------------------------------------------

TRVPosition TRichView::Valid(TRVPosition Pos) const
{
    // ItemNo is clamped to the existing items and Offs to 0 through the item's length, where a
    // non-text item has length 1. Example: Offs 9 in "abc" becomes 3. An empty document gives the
    // default position.
    if (FDoc.ItemCount() == 0) return {};
    Pos.ItemNo = std::clamp(Pos.ItemNo, 0, FDoc.ItemCount() - 1);
    const TRVItem& it = FDoc.Item(Pos.ItemNo);
    const int len = it.Kind == rvikText ? static_cast<int>(it.Text.size()) : 1;
    Pos.Offs = std::clamp(Pos.Offs, 0, len);
    return Pos;
}

// Returns the last draw item of Pos's item that starts at or before Pos.Offs, or -1 if there is
// none. The loop stops at the first draw item with a larger ItemNo, so it takes draw items to be
// ordered by item.
int TRichView::DrawItemOf(TRVPosition Pos)
{
    const auto& dis = FDoc.DrawItems();
    int found = -1;
    for (size_t i = 0; i < dis.size(); ++i) {
        const TRVDrawItem& d = dis[i];
        if (d.ItemNo < Pos.ItemNo) continue;
        if (d.ItemNo > Pos.ItemNo) break;
        const bool text = FDoc.Item(d.ItemNo).Kind == rvikText;
        // For a text wrapped into pieces starting at 0 and 12, offset 12 picks the second piece.
        // The caret therefore shows at the start of the next line, not the end of the previous
        // one.
        if (!text || Pos.Offs >= d.Offs) found = static_cast<int>(i);
    }
    return found;
}

TRVPosition TRichView::PositionAt(int X, int Y)
{
    // Client coordinates become document coordinates by adding the scroll position and taking off
    // the margins. A miss gives the default position.
    const int d = FDoc.DrawItemAt(X - LeftMargin + FHPos, Y - TopMargin + FVPos);
    if (d < 0) return {};
    const TRVDrawItem& di = FDoc.DrawItems()[static_cast<size_t>(d)];
    return Valid(TRVPosition{di.ItemNo, FDoc.OffsetInDrawItem(d, X - LeftMargin + FHPos)});
}

TRect TRichView::CaretRect(TRVPosition Pos)
{
    Pos = Valid(Pos);
    const int d = DrawItemOf(Pos);
    if (d < 0) {
        // With no draw item, as in an empty document, a one-pixel caret stands at the document
        // origin with the height of style 0's text.
        const int h = text::TextHeight(FStyle->Text(0).TextFont());
        return TRect{LeftMargin - FHPos, TopMargin - FVPos, LeftMargin - FHPos + 1, TopMargin - FVPos + h};
    }
    const TRVDrawItem& di = FDoc.DrawItems()[static_cast<size_t>(d)];
    // The caret's x comes from the piece's offset-to-x mapping. Its height is the whole draw
    // item's height.
    const int x = FDoc.XOfOffset(d, Pos.Offs) + LeftMargin - FHPos;
    const int y = di.Top + TopMargin - FVPos;
    return TRect{x, y, x + 1, y + di.Height};
}

void TRichView::SetSelection(TRVPosition Anchor, TRVPosition Active)
{
    // Anchor and Active are stored as given, without ordering. Active is the caret's end.
    FSelStart = Valid(Anchor);
    FSelEnd = Valid(Active);
    Invalidate();
}

void TRichView::SelectAll()
{
    if (FDoc.ItemCount() == 0) return;
    const int last = FDoc.ItemCount() - 1;
    // The end of the last item is its text length, or 1 for a picture or table.
    SetSelection({0, 0}, {last, FDoc.Item(last).Kind == rvikText ? int(FDoc.Item(last).Text.size()) : 1});
}

// Collapses to the active end, where the caret stands.
void TRichView::Deselect() { SetSelection(FSelEnd, FSelEnd); }

String TRichView::GetSelText() const
{
    String r;
    const TRVPosition a = SelStart(), b = SelEnd();
    for (int i = a.ItemNo; i <= b.ItemNo && i < FDoc.ItemCount(); ++i) {
        const TRVItem& it = FDoc.Item(i);
        // A CR LF goes before every later item that starts a paragraph or a line, whether or not
        // it is text. Pictures and tables add nothing else.
        if (i > a.ItemNo && (!it.SameAsPrev || it.BR)) r += u"\r\n";
        if (it.Kind != rvikText) continue;
        const int from = i == a.ItemNo ? a.Offs : 0;
        const int to = i == b.ItemNo ? b.Offs : static_cast<int>(it.Text.size());
        if (to > from) r += it.Text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    }
    return r;
}

void TRichView::CopyDef()
{
    // Without a selection, the clipboard is left untouched.
    if (SelectionExists()) vcl::Clipboard()->SetAsText(GetSelText());
}

// ---- Input ---------------------------------------------------------------------------

void TRichView::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    if (CanFocus() && !Focused()) SetFocus();
    if (Button == vcl::mbLeft && Shift.Contains(vcl::ssDouble) && Options.Contains(rvoDblClickSelectsWord)) {
        // The second press of a double click keeps the word DblClick selected.
    } else if (Button == vcl::mbLeft && Options.Contains(rvoAllowSelection)) {
        const TRVPosition p = PositionAt(X, Y);
        // Shift keeps the existing anchor and extends to the click. Otherwise both ends start at
        // the click. FSelecting then lets MouseMove drag the active end.
        SetSelection(Shift.Contains(vcl::ssShift) ? FSelStart : p, p);
        FSelecting = true;
    } else if (Button == vcl::mbRight && Options.Contains(rvoRClickDeselects)) {
        Deselect();
    }
    vcl::TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TRichView::MouseMove(vcl::TShiftState Shift, int X, int Y)
{
    if (FSelecting) SetSelection(FSelStart, PositionAt(X, Y));
    vcl::TCustomControl::MouseMove(Shift, X, Y);
}

void TRichView::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    // The release ends the drag. It may copy the selection and, when nothing is selected, fire
    // OnJump. The point must lie inside the piece's rectangle, and the piece's text style must be
    // a jump. Ctrl is required only when JumpsNeedCtrl is set.
    if (FSelecting && Button == vcl::mbLeft) {
        FSelecting = false;
        if (Options.Contains(rvoAutoCopyUnicodeText)) CopyDef();
        if (!SelectionExists() && OnJump && (!JumpsNeedCtrl() || Shift.Contains(vcl::ssCtrl))) {
            const int d = FDoc.DrawItemAt(X - LeftMargin + FHPos, Y - TopMargin + FVPos);
            if (d >= 0) {
                const TRVDrawItem& di = FDoc.DrawItems()[static_cast<size_t>(d)];
                const TRVItem& it = FDoc.Item(di.ItemNo);
                const int x = X - LeftMargin + FHPos, y = Y - TopMargin + FVPos;
                const bool inside = x >= di.Left && x < di.Left + di.Width && y >= di.Top && y < di.Top + di.Height;
                if (inside && it.Kind == rvikText && FStyle->Text(it.StyleNo).Jump) OnJump(this, di.ItemNo);
            }
        }
    }
    vcl::TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TRichView::DblClick()
{
    vcl::TCustomControl::DblClick();
    if (!Options.Contains(rvoDblClickSelectsWord) || FDoc.ItemCount() == 0) return;
    // The word around the place clicked: letters, digits and ideographs up to a space
    // or punctuation, within the item.
    const TRVPosition p = Valid(FSelEnd);
    const TRVItem& it = FDoc.Item(p.ItemNo);
    if (it.Kind != rvikText) return;
    // Counts as a word character: an ASCII letter, a digit, an underscore, or any code unit from
    // U+00C0 up.
    auto wordChar = [&](int i) {
        const char16_t c = it.Text[static_cast<size_t>(i)];
        return c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
               c >= 0x00C0;
    };
    // Grows the selection both ways from the caret. Example: "foo bar" with the caret at 5 selects
    // 4..7, "bar". A caret with non-word characters on both sides selects nothing.
    int a = p.Offs, b = p.Offs;
    while (a > 0 && wordChar(a - 1)) --a;
    while (b < static_cast<int>(it.Text.size()) && wordChar(b)) ++b;
    if (a == b) return;
    SetSelection({p.ItemNo, a}, {p.ItemNo, b});
    // Clearing FSelecting keeps the following MouseUp from treating the press as a click or drag.
    FSelecting = false;
    if (Options.Contains(rvoAutoCopyUnicodeText)) CopyDef();
}

void TRichView::KeyDown(uint16_t& Key, vcl::TShiftState Shift)
{
    vcl::TCustomControl::KeyDown(Key, Shift);
    const bool ctrl = Shift.Contains(vcl::ssCtrl);
    if (ctrl && (Key == 'C' || Key == VK_INSERT)) {
        CopyDef();
        // Setting Key to 0 keeps TRichViewEdit::KeyDown, which calls this first, from acting on
        // the same key. Page and Ctrl+Home/End keys keep their value, so the editor still moves
        // the caret for them.
        Key = 0;
    } else if (ctrl && Key == 'A') {
        SelectAll();
        Key = 0;
    } else if (Key == VK_NEXT || Key == VK_PRIOR) {
        // Pages by the client height, at least one pixel. SetVScrollPos receives the raw sum.
        SetVScrollPos(FVPos + (Key == VK_NEXT ? 1 : -1) * std::max(ClientHeight(), 1));
    } else if (ctrl && (Key == VK_HOME || Key == VK_END)) {
        SetVScrollPos(Key == VK_HOME ? 0 : VScrollMax());
    }
}

// ---- Animation -----------------------------------------------------------------------

void TRichView::StartAnimation()
{
    // The list is rebuilt from nothing on each call. Multi-frame GIFs are collected from the
    // document and, recursively, from every table cell. Each one gets a due time of now plus its
    // current frame's delay.
    FAnimations.clear();
    const uint32_t now = static_cast<uint32_t>(GetTickCount());
    // A std::function lets the lambda call itself for the cells' documents.
    std::function<void(TRVDocument&)> collect = [&](TRVDocument& d) {
        for (int i = 0; i < d.ItemCount(); ++i) {
            TRVItem& it = d.Item(i);
            if (auto* gif = dynamic_cast<vcl::TGIFImage*>(it.Graphic.get()); gif && gif->FrameCount() > 1)
                FAnimations.emplace_back(gif, now + FrameDelay(gif->Frames(gif->CurrentFrame()).DelayMs));
            if (it.Table)
                for (int r = 0; r < it.Table->RowCount(); ++r)
                    for (int c = 0; c < it.Table->ColCount(); ++c) collect(it.Table->Cells(r, c).Document());
        }
    };
    collect(FDoc);
    // The timer runs only while a window exists and something animates. It is set or killed only
    // when that state changes.
    const bool want = !FAnimations.empty() && HandleAllocated();
    if (want && !FAnimating) SetTimer(Handle(), AnimationTimer, AnimationTick, nullptr);
    if (!want && FAnimating && HandleAllocated()) KillTimer(Handle(), AnimationTimer);
    FAnimating = want;
}

void TRichView::StepAnimation()
{
    const uint32_t now = static_cast<uint32_t>(GetTickCount());
    bool stepped = false;
    for (auto& [graphic, due] : FAnimations) {
        // The list holds only GIFs, as StartAnimation puts only those in.
        auto* gif = static_cast<vcl::TGIFImage*>(graphic);
        // A late tick catches up by as many frames as passed (at most one loop).
        for (int n = 0; static_cast<int32_t>(now - due) >= 0 && n < gif->FrameCount(); ++n) {
            gif->SetCurrentFrame((gif->CurrentFrame() + 1) % gif->FrameCount());
            due += static_cast<uint32_t>(FrameDelay(gif->Frames(gif->CurrentFrame()).DelayMs));
            stepped = true;
        }
    }
    // A single invalidation covers every picture that moved.
    if (stepped) Invalidate();
}

void TRichView::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_TIMER:
        if (Message.WParam == AnimationTimer) {
            StepAnimation();
            Message.Result = 0;
            return;
        }
        break;
    case WM_MOUSEWHEEL: {
        // lines starts at 3 and is overwritten by the system setting. Example: delta 120, 3 lines,
        // line height 16 gives 48 pixels up. A negative delta scrolls down. The clamp keeps the
        // 64-bit value within int before SetVScrollPos.
        UINT lines = 3;
        SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
        const int lineH = text::TextHeight(FStyle->Text(0).TextFont());
        const int64_t pixels = int64_t(delta) * int64_t(lines) * lineH / WHEEL_DELTA;
        SetVScrollPos(static_cast<int>(std::clamp<int64_t>(FVPos - pixels, 0, int64_t(1) << 30)));
        Message.Result = 1;
        return;
    }
    // Arrow keys and characters reach the control instead of being used for dialog navigation.
    case WM_GETDLGCODE: Message.Result = vcl::DLGC_WANTARROWS | vcl::DLGC_WANTCHARS; return;
    case WM_DESTROY:
        // The timer goes with the window. FAnimating is reset so a recreated window sets it again.
        if (FAnimating) KillTimer(Handle(), AnimationTimer);
        FAnimating = false;
        break;
    default: break;
    }
    vcl::TCustomControl::Dispatch(Message);
}

// ---- The editor ----------------------------------------------------------------------

TRichViewEdit::TRichViewEdit(vcl::TComponent* AOwner) : TRichView(AOwner)
{
    ControlStyle.Include(vcl::csOpaque);
}

void TRichViewEdit::SetCaret(TRVPosition Pos)
{
    // Collapses the selection to one valid position.
    FSelStart = FSelEnd = Valid(Pos);
    Invalidate();
    ShowCaretAt();
}

void TRichViewEdit::Clear()
{
    TRichView::Clear();
}

void TRichViewEdit::DoChange(bool) { if (OnChange) OnChange(this); }

void TRichViewEdit::ContentChanged()
{
    // Lays the document out, scrolls just enough to show the caret, places the caret and fires
    // OnChange. Example: caret bottom at 230 in a 200-high client scrolls down by 30.
    Format();
    // Keep the caret in view.
    const TRect r = CaretRect(FSelEnd);
    if (r.Bottom > ClientHeight()) SetVScrollPos(VScrollPos() + r.Bottom - ClientHeight());
    else if (r.Top < 0) SetVScrollPos(VScrollPos() + r.Top);
    ShowCaretAt();
    DoChange(true);
}

void TRichViewEdit::ShowCaretAt()
{
    // The system caret exists only while the control has a window and focus. It is one pixel wide
    // and as high as the caret rectangle.
    if (!HandleAllocated() || !Focused()) return;
    const TRect r = CaretRect(FSelEnd);
    CreateCaret(Handle(), nullptr, 1, r.Height());
    SetCaretPos(r.Left, r.Top);
    ShowCaret(Handle());
}

void TRichViewEdit::DoEnter()
{
    TRichView::DoEnter();
    ShowCaretAt();
}

void TRichViewEdit::DoExit()
{
    TRichView::DoExit();
    DestroyCaret();
}

// Returns the index where an item inserted at the caret belongs, splitting a text item if needed.
// On a picture or table, offset 0 gives its index and offset 1 the next. At a text's end it gives
// the next index, at its start its own. In "hello" at offset 2, "he" stays, "llo" becomes the next
// item in the same style and paragraph, and that index is returned. An empty text is split too,
// into two empty items.
int TRichViewEdit::SplitAtCaret()
{
    if (FDoc.ItemCount() == 0) return 0;
    const TRVPosition p = Valid(FSelEnd);
    TRVItem& it = FDoc.Item(p.ItemNo);
    if (it.Kind != rvikText) return p.Offs == 0 ? p.ItemNo : p.ItemNo + 1;
    if (p.Offs >= static_cast<int>(it.Text.size()) && !it.Text.empty()) return p.ItemNo + 1;
    if (p.Offs == 0 && !it.Text.empty()) return p.ItemNo;
    // Inside a text (or in an empty one): the rest becomes an item of its own.
    auto rest = std::make_unique<TRVItem>();
    rest->Text = it.Text.substr(static_cast<size_t>(p.Offs));
    rest->StyleNo = it.StyleNo;
    rest->SameAsPrev = true;
    it.Text.resize(static_cast<size_t>(p.Offs));
    FDoc.MarkChanged(p.ItemNo);
    FDoc.InsertItem(p.ItemNo + 1, std::move(rest));
    return p.ItemNo + 1;
}

// Deletes the selection and splits Text at CR, LF or CR LF. Each piece is typed at the caret, and
// each break becomes InsertEnter. Example: "a\r\nb" types "a", starts a paragraph, types "b".
// Layout runs once at the end.
void TRichViewEdit::InsertText(const String& Text)
{
    if (FReadOnly) return;
    DeleteSelection();
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < Text.size() && Text[end] != u'\r' && Text[end] != u'\n') ++end;
        const String part = Text.substr(start, end - start);
        if (!part.empty()) {
            // An empty document gets one empty text item to type into.
            if (FDoc.ItemCount() == 0) FDoc.AddNL(u"", 0, 0);
            const TRVPosition p = Valid(FSelEnd);
            TRVItem& it = FDoc.Item(p.ItemNo);
            if (it.Kind == rvikText) {
                it.Text.insert(static_cast<size_t>(p.Offs), part);
                FDoc.MarkChanged(p.ItemNo);
                FSelStart = FSelEnd = TRVPosition{p.ItemNo, p.Offs + static_cast<int>(part.size())};
            } else {
                // On a picture or table, the text becomes a new item in style 0 next to it. The
                // caret goes to that item's end.
                const int at = SplitAtCaret();
                auto n = std::make_unique<TRVItem>();
                n->Text = part;
                n->StyleNo = 0;
                n->SameAsPrev = true;
                FDoc.InsertItem(at, std::move(n));
                FSelStart = FSelEnd = TRVPosition{at, static_cast<int>(part.size())};
            }
        }
        if (end >= Text.size()) break;
        InsertEnter();
        // CR LF counts as one break. A lone CR or LF is one break each.
        start = end + ((Text[end] == u'\r' && end + 1 < Text.size() && Text[end + 1] == u'\n') ? 2 : 1);
    }
    ContentChanged();
}

void TRichViewEdit::InsertPicture(const String& Name, std::unique_ptr<vcl::TGraphic> Graphic, TRVVAlign VAlign)
{
    if (FReadOnly) return;
    DeleteSelection();
    auto it = std::make_unique<TRVItem>();
    it->Kind = rvikPicture;
    it->Text = Name;
    it->Graphic = std::move(Graphic);
    it->VAlign = VAlign;
    // The picture joins the previous item's line unless the branches below decide otherwise.
    it->SameAsPrev = FDoc.ItemCount() > 0;
    const int at = SplitAtCaret();
    if (at == 0 && FDoc.ItemCount() > 0) { // before the first item: it takes over the paragraph
        it->SameAsPrev = false;
        it->ParaNo = FDoc.Item(0).ParaNo;
        FDoc.Item(0).SameAsPrev = true;
    } else if (at < FDoc.ItemCount() && !FDoc.Item(at).SameAsPrev) {
        it->SameAsPrev = true; // at the end of a paragraph
    }
    FDoc.InsertItem(at, std::move(it));
    // Offset 1 puts the caret just after the picture.
    FSelStart = FSelEnd = TRVPosition{at, 1};
    ContentChanged();
}

// Splits at the caret. The item after the split then starts a paragraph with the current
// paragraph's NextParaNo, or the same paragraph when that is negative. If nothing follows on that
// paragraph, an empty item in the previous item's style is inserted. Callers run ContentChanged.
void TRichViewEdit::InsertEnter()
{
    if (FReadOnly) return;
    if (FDoc.ItemCount() == 0) FDoc.AddNL(u"", 0, 0);
    const int paraNo = FDoc.ParaNoOf(FSelEnd.ItemNo);
    const int next = Style()->Para(paraNo).NextParaNo;
    const int at = SplitAtCaret();
    // The style of the item before the split point, or of item 0 when the split is at the start.
    const int style = FDoc.Item(std::max(at - 1, 0)).StyleNo;
    if (at < FDoc.ItemCount() && FDoc.Item(at).SameAsPrev) {
        FDoc.Item(at).SameAsPrev = false;
        FDoc.Item(at).ParaNo = next >= 0 ? next : paraNo;
        FDoc.MarkChanged(at);
        FSelStart = FSelEnd = TRVPosition{at, 0};
    } else {
        // At the end of a paragraph: a new empty one.
        auto n = std::make_unique<TRVItem>();
        n->StyleNo = style;
        n->ParaNo = next >= 0 ? next : paraNo;
        FDoc.InsertItem(at, std::move(n));
        FSelStart = FSelEnd = TRVPosition{at, 0};
    }
}

void TRichViewEdit::DeleteRange(TRVPosition A, TRVPosition B)
{
    A = Valid(A);
    B = Valid(B);
    if (!(A < B)) return;
    // The part of B's item after B survives, joined to A's paragraph.
    TRVItem& first = FDoc.Item(A.ItemNo);
    // Within one item, a text loses the characters from A to B. A picture or table item is
    // removed. If it started a paragraph, the next item on that paragraph takes over its start and
    // ParaNo. Otherwise an empty item keeps the paragraph, or the document, alive.
    if (A.ItemNo == B.ItemNo) {
        if (first.Kind == rvikText) {
            first.Text.erase(static_cast<size_t>(A.Offs), static_cast<size_t>(B.Offs - A.Offs));
            FDoc.MarkChanged(A.ItemNo);
        } else {
            const bool startsPara = !first.SameAsPrev;
            const int para = first.ParaNo;
            FDoc.DeleteItems(A.ItemNo, 1);
            if (A.ItemNo < FDoc.ItemCount() && startsPara && FDoc.Item(A.ItemNo).SameAsPrev) {
                FDoc.Item(A.ItemNo).SameAsPrev = false;
                FDoc.Item(A.ItemNo).ParaNo = para;
            } else if (startsPara || FDoc.ItemCount() == 0) {
                auto n = std::make_unique<TRVItem>();
                n->ParaNo = para;
                FDoc.InsertItem(A.ItemNo, std::move(n));
            }
            A.Offs = 0;
        }
        FSelStart = FSelEnd = A;
        return;
    }
    // Across items, the first item keeps its part before A, the last keeps its part after B, and
    // everything between goes. Example: A = {2, 3} in "hello" and B = {5, 2} in "world" leave
    // "hel" and "rld" on one line, deleting items 3 and 4.
    const int lo = A.ItemNo, hi = B.ItemNo;
    const bool startsPara = !first.SameAsPrev;
    const int para = first.ParaNo;
    // What is left of the last item continues the first item's paragraph.
    TRVItem& last = FDoc.Item(hi);
    // A picture or table at the end survives only if B stands before it (offset 0).
    const bool keepHi = last.Kind == rvikText || B.Offs == 0;
    if (last.Kind == rvikText) last.Text.erase(0, static_cast<size_t>(B.Offs));
    if (keepHi) {
        last.SameAsPrev = true;
        last.BR = false;
        FDoc.MarkChanged(hi);
    }
    // A picture or table at the start survives only if A stands after it.
    const bool keepLo = first.Kind == rvikText || A.Offs > 0;
    if (first.Kind == rvikText) {
        first.Text.resize(static_cast<size_t>(A.Offs));
        FDoc.MarkChanged(lo);
    }
    // Example: lo 2 and hi 3 with both kept gives delFrom 3, delTo 2, so nothing is deleted.
    const int delFrom = keepLo ? lo + 1 : lo, delTo = keepHi ? hi - 1 : hi;
    FDoc.DeleteItems(delFrom, delTo - delFrom + 1);
    if (keepLo) {
        FSelStart = FSelEnd = A;
    } else {
        // The first item was removed. If it started a paragraph, the next item on that paragraph
        // inherits the start and ParaNo, or an empty item stands in for it.
        if (startsPara) {
            if (lo < FDoc.ItemCount() && FDoc.Item(lo).SameAsPrev) {
                FDoc.Item(lo).SameAsPrev = false;
                FDoc.Item(lo).ParaNo = para;
                FDoc.MarkChanged(lo);
            } else { // the paragraph lost all its items: it stays, empty
                auto n = std::make_unique<TRVItem>();
                n->ParaNo = para;
                FDoc.InsertItem(lo, std::move(n));
            }
        }
        FSelStart = FSelEnd = Valid(TRVPosition{lo, 0});
    }
    // The document is never left without items.
    if (FDoc.ItemCount() == 0) {
        FDoc.AddNL(u"", 0, para);
        FSelStart = FSelEnd = TRVPosition{};
    }
}

void TRichViewEdit::DeleteSelection()
{
    // Only removes content. Callers lay out and report the change.
    if (FReadOnly || !SelectionExists()) return;
    DeleteRange(SelStart(), SelEnd());
}

void TRichViewEdit::DeleteBack()
{
    if (FReadOnly) return;
    if (SelectionExists()) {
        DeleteSelection();
        ContentChanged();
        return;
    }
    TRVPosition p = Valid(FSelEnd);
    if (FDoc.ItemCount() == 0) return;
    if (p.Offs > 0) {
        const TRVItem& it = FDoc.Item(p.ItemNo);
        TRVPosition a{p.ItemNo, p.Offs - 1};
        // When the character before the caret is a low surrogate, both halves of the pair are
        // removed. Example: "x" followed by a surrogate pair, caret at 3, deletes 1..3.
        if (it.Kind == rvikText && a.Offs > 0 && (it.Text[size_t(a.Offs)] & 0xFC00) == 0xDC00) --a.Offs;
        // A picture or table is removed whole.
        if (it.Kind != rvikText) a.Offs = 0;
        DeleteRange(a, p);
    } else if (p.ItemNo > 0) {
        // At an item's start: the end of the item before (joining paragraphs when
        // this one starts a paragraph).
        const TRVItem& it = FDoc.Item(p.ItemNo);
        const TRVItem& prev = FDoc.Item(p.ItemNo - 1);
        const int prevEnd = prev.Kind == rvikText ? static_cast<int>(prev.Text.size()) : 1;
        // At the start of a paragraph or line, Backspace removes no character. This item joins the
        // previous line, and the caret moves to the previous item's end.
        if (!it.SameAsPrev || it.BR) {
            FDoc.Item(p.ItemNo).SameAsPrev = true;
            FDoc.Item(p.ItemNo).BR = false;
            FDoc.MarkChanged(p.ItemNo);
            FSelStart = FSelEnd = TRVPosition{p.ItemNo - 1, prevEnd};
        } else {
            // On the same line, the caret moves to the previous item's end, the layout is
            // refreshed, and Backspace runs again from there. An empty previous text gives offset
            // 0, so the recursion walks further back.
            FSelStart = FSelEnd = TRVPosition{p.ItemNo - 1, prevEnd};
            ContentChanged();
            DeleteBack();
            return;
        }
    }
    ContentChanged();
}

void TRichViewEdit::DeleteForward()
{
    if (FReadOnly) return;
    if (SelectionExists()) {
        DeleteSelection();
        ContentChanged();
        return;
    }
    if (FDoc.ItemCount() == 0) return;
    const TRVPosition p = Valid(FSelEnd);
    const TRVItem& it = FDoc.Item(p.ItemNo);
    const int len = it.Kind == rvikText ? static_cast<int>(it.Text.size()) : 1;
    if (p.Offs < len) {
        TRVPosition b{p.ItemNo, p.Offs + 1};
        // A high surrogate at the caret takes its low half with it, if that half lies within the
        // item.
        if (it.Kind == rvikText && (it.Text[size_t(p.Offs)] & 0xFC00) == 0xD800 && b.Offs < len) ++b.Offs;
        DeleteRange(p, b);
        ContentChanged();
    } else if (p.ItemNo + 1 < FDoc.ItemCount()) {
        TRVItem& next = FDoc.Item(p.ItemNo + 1);
        if (!next.SameAsPrev || next.BR) { // the next paragraph or line joins this one
            next.SameAsPrev = true;
            next.BR = false;
            FDoc.MarkChanged(p.ItemNo + 1);
        } else {
            const int len2 = next.Kind == rvikText ? static_cast<int>(next.Text.size()) : 1;
            // An empty next text (n 0) is removed whole. Otherwise its first character, or
            // surrogate pair, is deleted. The caret stays put.
            int n = std::min(1, len2);
            if (next.Kind == rvikText && n < len2 && (next.Text[0] & 0xFC00) == 0xD800) ++n;
            if (n > 0) DeleteRange(TRVPosition{p.ItemNo + 1, 0}, TRVPosition{p.ItemNo + 1, n});
            else FDoc.DeleteItems(p.ItemNo + 1, 1);
            FSelStart = FSelEnd = p;
        }
        ContentChanged();
    }
}

void TRichViewEdit::KeyDown(uint16_t& Key, vcl::TShiftState Shift)
{
    TRichView::KeyDown(Key, Shift);
    const bool shift = Shift.Contains(vcl::ssShift);
    // Moves the active end. Without Shift the anchor follows, so the selection collapses. With
    // Shift it extends.
    auto move = [&](TRVPosition p) {
        FSelEnd = Valid(p);
        if (!shift) FSelStart = FSelEnd;
        Invalidate();
        ShowCaretAt();
    };
    const TRVPosition p = Valid(FSelEnd);
    const bool ctrl = Shift.Contains(vcl::ssCtrl);
    if (ctrl && (Key == 'V' || Key == 'X')) {
        if (Key == 'X') {
            CopyDef();
            if (!FReadOnly && SelectionExists()) {
                DeleteSelection();
                ContentChanged();
            }
        } else {
            // InsertText checks read-only itself and replaces any selection.
            InsertText(vcl::Clipboard()->AsText());
        }
        Key = 0;
        return;
    }
    // Left and Right without Shift end a selection at its start or its end, where the
    // caret then stands; the other caret keys move from the caret and drop it.
    const bool collapse = SelectionExists() && !shift;
    switch (Key) {
    case VK_DELETE: DeleteForward(); break;
    case VK_BACK: DeleteBack(); break;
    case VK_LEFT:
        if (collapse) move(SelStart());
        else if (p.Offs > 0) move({p.ItemNo, p.Offs - 1});
        else if (p.ItemNo > 0) {
            const TRVItem& prev = FDoc.Item(p.ItemNo - 1);
            const int len = prev.Kind == rvikText ? static_cast<int>(prev.Text.size()) : 1;
            // When this item continues the previous one on the same line, its start and the
            // previous item's end are the same place. Left therefore goes one character further,
            // e.g. offset 2 in "abc". After a paragraph or line start, it goes to the previous
            // item's end.
            move({p.ItemNo - 1, FDoc.Item(p.ItemNo).SameAsPrev ? std::max(len - 1, 0) : len});
        }
        break;
    case VK_RIGHT: {
        if (collapse) {
            move(SelEnd());
            break;
        }
        if (FDoc.ItemCount() == 0) break;
        const TRVItem& it = FDoc.Item(p.ItemNo);
        const int len = it.Kind == rvikText ? static_cast<int>(it.Text.size()) : 1;
        if (p.Offs < len) move({p.ItemNo, p.Offs + 1});
        else if (p.ItemNo + 1 < FDoc.ItemCount())
            move({p.ItemNo + 1, FDoc.Item(p.ItemNo + 1).SameAsPrev ? std::min(1, int(FDoc.Item(p.ItemNo + 1).Text.size())) : 0});
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        const TRect r = CaretRect(p);
        // Up aims one pixel above the caret and Down at its bottom, both at the caret's x.
        // PositionAt finds the item there.
        move(PositionAt(r.Left, Key == VK_UP ? r.Top - 1 : r.Bottom));
        break;
    }
    case VK_HOME:
    case VK_END: {
        if (ctrl) { // the start or the end of the document, which the view scrolled to
            if (FDoc.ItemCount() == 0) break;
            const int last = FDoc.ItemCount() - 1;
            const TRVItem& it = FDoc.Item(last);
            move(Key == VK_HOME ? TRVPosition{} : TRVPosition{last, it.Kind == rvikText ? int(it.Text.size()) : 1});
            break;
        }
        const TRect r = CaretRect(p);
        // Home and End aim 2^20 pixels left or right on the caret's row, so PositionAt lands at
        // the row's ends.
        move(PositionAt(Key == VK_HOME ? -(1 << 20) : 1 << 20, r.Top));
        break;
    }
    // Other keys keep their value for whatever handles them next.
    default: return;
    }
    Key = 0;
}

void TRichViewEdit::KeyPress(char16_t& Key)
{
    TRichView::KeyPress(Key);
    // A Key already set to 0 was consumed before this point.
    if (FReadOnly || Key == 0) return;
    if (Key == u'\r') {
        // With rvoDoNotWantReturns, Enter is left unhandled and keeps its value.
        if (EditorOptions.Contains(rvoDoNotWantReturns)) return;
        DeleteSelection();
        InsertEnter();
        ContentChanged();
    } else if (Key == u'\t') {
        // Tab is typed only with rvoWantTabs. Otherwise it is left for focus movement.
        if (EditorOptions.Contains(rvoWantTabs)) InsertText(u"\t");
        else return;
    } else if (Key >= 0x20 && Key != 0x7F) {
        // Any other code unit from space up, except DEL, is typed as one character.
        InsertText(String(1, Key));
    } else {
        return;
    }
    Key = 0;
}

} // namespace richview
