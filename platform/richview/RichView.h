// The rich-text view (TRichView) and editor (TRichViewEdit): a document of styled
// text, inline pictures and tables (RVDocument.h, RVTable.h) shown in a window of
// the toolkit, scrolled by pixels.
//
// Decisions:
// - Format lays the document out at MaxTextWidth, or, when that is 0, at the
//   client width less the margins; a resize lays it out again. Only paragraphs that
//   changed are laid out again while the width stays (see RVDocument.h).
// - Scroll positions are pixels of the document (with its margins). After every
//   Format and every change of position the view writes its window's scroll
//   information: nMin 0, nMax = content - 1, nPage = client size, nPos = position
//   (vertically the document height and margins, horizontally the widest line and
//   margins). The system draws no bars; whoever shows bars reads it.
// - Every change of the vertical position goes through ScrollTo (Value, Redraw),
//   the horizontal one through SetHScrollPos; both are virtual, so a descendant
//   hears of each (Format re-applies the position clamped, and so calls ScrollTo).
// - Positions are clamped to 0 .. content - page (VScrollMax, HScrollMax).
// - The background bitmap is tiled from the window's top-left and does not scroll.
// - Animated GIFs (TGIFImage with more than one frame) play while the view has a
//   window, on one timer of the window system per view: each picture steps to its
//   next frame when the frame's delay (at least 20 ms, 100 ms for a delay of 0) has
//   passed; pictures not on screen step too, but only pictures on screen repaint.
// - Text in a hypertext style (TFontInfo::Jump) fires OnJump when clicked; in an
//   editor with rvoCtrlJumps only while Ctrl is held (a plain click places the caret).
// - The read-only view selects with the mouse (rvoAllowSelection) and copies the
//   selected text to the clipboard with Ctrl+C or Ctrl+Insert; with
//   rvoAutoCopyUnicodeText the text is copied when the mouse selection ends. The
//   editor also cuts (Ctrl+X) and pastes text (Ctrl+V).
// - The editor's caret keys, read-only or not: Left and Right without Shift end a
//   selection at its start or its end (the caret goes there and no further); Home and
//   End (the line's), Ctrl+Home and Ctrl+End (the document's), Up and Down move the
//   caret and drop the selection. With Shift each moves the selection's active end.
//   Ctrl+A selects everything.
// - Painting and hit-testing look only at what they need: a selection is painted on
//   the lines the repaint shows, and a line's place of a character measures that
//   line's piece, not its whole paragraph; so selecting all of a long text costs what
//   the screen holds.
#pragma once

#include "platform/richview/RVStream.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

#include <functional>

namespace richview {

enum TRVOption {
    rvoAllowSelection, rvoScrollToEnd, rvoShowPageBreaks, rvoAutoCopyUnicodeText, rvoAutoCopyRVF, rvoAutoCopyImage,
    rvoAutoCopyRTF, rvoFormatInvalidate, rvoDblClickSelectsWord, rvoRClickDeselects, rvoFastFormatting
};
using TRVOptions = vcl::TSet<TRVOption>;
enum TRVEditorOption { rvoCtrlJumps, rvoWantTabs, rvoNoImageResize, rvoDoNotWantReturns };
using TRVEditorOptions = vcl::TSet<TRVEditorOption>;

// A place in the document: an item and a character offset in it (0 or 1 for a
// picture or a table: before or after it).
struct TRVPosition {
    int ItemNo = 0;
    int Offs = 0;
    friend bool operator==(const TRVPosition&, const TRVPosition&) = default;
    friend bool operator<(const TRVPosition& A, const TRVPosition& B)
    {
        return A.ItemNo != B.ItemNo ? A.ItemNo < B.ItemNo : A.Offs < B.Offs;
    }
};

class TRichView : public vcl::TCustomControl {
public:
    explicit TRichView(vcl::TComponent* AOwner);
    ~TRichView() override;

    TRVStyle* Style() const { return FStyle; }
    void SetStyle(TRVStyle* Value);
    TRVOptions Options;

    // -- content (Format shows it)
    TRVDocument& Document() { return FDoc; }
    void AddNL(const String& Text, int StyleNo, int ParaNo) { FDoc.AddNL(Text, StyleNo, ParaNo); }
    void Add(const String& Text, int StyleNo) { FDoc.Add(Text, StyleNo); }
    void AddPictureEx(const String& Name, std::unique_ptr<vcl::TGraphic> Graphic, int ParaNo, TRVVAlign VAlign)
    {
        FDoc.AddPictureEx(Name, std::move(Graphic), ParaNo, VAlign);
    }
    void AddBreak() { FDoc.AddBreak(); }
    // A table as a paragraph of its own in the table's ParaNo; the view takes it.
    void AddItem(const String& Name, std::unique_ptr<TRVTableItemInfo> Table);
    // Empties the document (and the selection); Format shows it.
    virtual void Clear();

    // -- streams (see RVStream.h); loading replaces the content, Format shows it
    void SaveRVFToStream(vcl::TStream* Stream);
    void LoadRVFFromStream(vcl::TStream* Stream);
    bool SaveHTML(const String& FileName, const String& Title, const String& ImagesPrefix, TRVSaveOptions Options);

    // -- layout
    int MaxTextWidth() const { return FMaxTextWidth; }
    void SetMaxTextWidth(int Value) { FMaxTextWidth = std::max(Value, 0); }
    int LeftMargin = 5, RightMargin = 5, TopMargin = 5, BottomMargin = 5;
    void Format();
    // Pixels of the document without the margins.
    int DocumentHeight() const { return FDoc.DocumentHeight(); }
    const std::vector<TRVDrawItem>& DrawItems() { return FDoc.DrawItems(); }

    // -- scrolling (pixels)
    int VScrollPos() const { return FVPos; }
    void SetVScrollPos(int Value) { ScrollTo(Value, true); }
    int VScrollMax() const;
    int HScrollPos() const { return FHPos; }
    virtual void SetHScrollPos(int Value);
    int HScrollMax() const;
    // The vertical position, clamped; Redraw repaints at once.
    virtual void ScrollTo(int Value, bool Redraw);

    // -- background
    vcl::TGraphic* BackgroundBitmap() const { return FBackground.get(); }
    void SetBackgroundBitmap(std::unique_ptr<vcl::TGraphic> Value);

    // -- selection
    bool SelectionExists() const { return !(FSelStart == FSelEnd); }
    TRVPosition SelStart() const { return FSelStart < FSelEnd ? FSelStart : FSelEnd; }
    TRVPosition SelEnd() const { return FSelStart < FSelEnd ? FSelEnd : FSelStart; }
    void SetSelection(TRVPosition Anchor, TRVPosition Active);
    void SelectAll();
    void Deselect();
    // The selected text; paragraphs and breaks end with CR LF.
    String GetSelText() const;
    void CopyDef();

    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void Dispatch(vcl::TMessage& Message) override;

    // A click (press and release on the same place, no selection dragged) on text in a
    // hypertext style; ItemNo is the item clicked.
    std::function<void(vcl::TObject* Sender, int ItemNo)> OnJump;

    vcl::TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(vcl::TBorderStyle Value);

    // The place of a client point (nearest character).
    TRVPosition PositionAt(int X, int Y);
    // Client rectangle of the caret at a place (1 pixel wide, the line's height).
    TRect CaretRect(TRVPosition Pos);

protected:
    void CreateParams(vcl::TCreateParams& Params) override;
    void CreateWnd() override;
    void Paint() override;
    void Resize() override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    // With rvoDblClickSelectsWord: selects the word clicked.
    void DblClick() override;
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;
    // Writes the window's scroll information (see the header comment).
    void UpdateScrollInfo();
    // The width Format lays the document out at.
    int FormatWidth() const;
    void PaintSelection(vcl::TCanvas* Canvas);
    // The draw item holding a place, -1 when none.
    int DrawItemOf(TRVPosition Pos);
    void StartAnimation();
    void StepAnimation();
    // Whether a jump needs Ctrl held.
    virtual bool JumpsNeedCtrl() const { return false; }
    // A place made valid for the current document.
    TRVPosition Valid(TRVPosition Pos) const;

    TRVDocument FDoc;
    TRVPosition FSelStart, FSelEnd; // anchor and active end
    bool FSelecting = false;

private:
    TRVStyle* FStyle = nullptr;
    std::unique_ptr<TRVStyle> FOwnStyle; // until a style is set
    int FMaxTextWidth = 0;
    int FVPos = 0, FHPos = 0;
    std::unique_ptr<vcl::TGraphic> FBackground;
    vcl::TBorderStyle FBorderStyle = vcl::bsSingle;
    bool FAnimating = false;
    std::vector<std::pair<vcl::TGraphic*, uint32_t>> FAnimations; // picture, its next step (ms)
};

class TRichViewEdit : public TRichView {
public:
    explicit TRichViewEdit(vcl::TComponent* AOwner);

    TRVEditorOptions EditorOptions;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    TRVPosition Caret() const { return FSelEnd; }
    void SetCaret(TRVPosition Pos);

    // Editing at the caret, replacing the selection; each formats the changed
    // paragraphs and ends with DoChange. Ignored while read-only.
    void InsertText(const String& Text);
    // The editor takes the picture.
    void InsertPicture(const String& Name, std::unique_ptr<vcl::TGraphic> Graphic, TRVVAlign VAlign);
    void InsertEnter();
    void DeleteBack();
    void DeleteForward();
    void DeleteSelection();
    void Clear() override;

    // After every change of the content; fires OnChange.
    virtual void DoChange(bool ClearRedo);
    vcl::TNotifyEvent OnChange;

protected:
    bool JumpsNeedCtrl() const override { return EditorOptions.Contains(rvoCtrlJumps); }
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;
    void DoEnter() override;
    void DoExit() override;
    void ShowCaretAt();
    // Deletes from A to B (A < B); the caret goes to A.
    void DeleteRange(TRVPosition A, TRVPosition B);
    // Splits the text item at the caret so the caret is at an item boundary; the
    // item index before which something may be inserted.
    int SplitAtCaret();
    void ContentChanged();

private:
    bool FReadOnly = false;
};

} // namespace richview
