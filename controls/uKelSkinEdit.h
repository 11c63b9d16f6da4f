// TKelSkinPngEdit: the self-drawn single-line edit. It owns no window-system edit: it
// keeps the text, the cursor and the selection itself, paints everything (border,
// items, hint, text, selection, caret) into the skinned control's buffer and handles
// keys, characters, the mouse, the input method and the clipboard on its own.
// TKelSkinEdit is the published form; TKelSkinSearchEdit (uKelSkinSearchEdit) a preset.
//
// Text positions count UTF-16 code units; a surrogate pair is one character to
// cursor movement, deletion and drawing.
//
// Decisions:
// - Both selection ends are kept inside 0..Length(Text) after every change (SetCursorPos,
//   SelLength :=, deletions), so a selection never reaches past the text.
// - MaxLength shortens what is inserted (never the text already there): the inserted
//   text keeps MaxLength - (Length(Text) - SelLength) units, without splitting a pair.
// - An insertion without a selection moves the cursor from where it was by the length
//   inserted (also when SelStart was moved away from the cursor by code or focus exit).
// - Every loop that steps over surrogates or scrolls is bounded by the text, so a lone
//   surrogate or an edit narrower than its margins cannot hang it.
// - A composition result of no length (or a failed read) inserts nothing; WM_SETTEXT
//   with no string and WM_GETTEXT with no buffer count as empty and answer 0.
// - DisableIME: with the edit's input context removed, what the display's input
//   method still commits reaches the window as WM_IME_CHAR; the edit drops those while
//   the switch is on, so nothing composed is inserted (typed keys still are).
// - Deleting the check-box item from EdItems makes the edit forget it; ShowCheckBox
//   creates a new one when needed.
// - Backspace and Delete leave the selection collapsed at the cursor, also while Shift
//   is held.
// - The caret keys are the edit's own, as its key table has them (unlike the rich-text
//   editor's): Left and Right without Shift step a character from the cursor and the
//   selection ends at the new cursor; at the text's start or end they do nothing, so a
//   selection stays. Home and End, with Ctrl or without, go to the text's ends and end
//   the selection there; Up, Down and Ctrl+A are not acted on (the double click and
//   the context menu select all).
// - Measuring shares one picture per edit (same results as a fresh one each time).
//   ScrollToCursor finds the first drawn character by halving (the run only narrows as
//   its start moves right), so a cursor far from the first drawn character costs a
//   few measures, not one per character, and a long text scrolls at once. Scrolled
//   left to the cursor, the edit shows the character before it whole, never from the
//   second unit of a surrogate pair or a double-byte character.
// - Code-page text: which bytes begin a character is read from the start of the text
//   once after each change of it and kept, so a cursor move, a click or a measure asks
//   it in constant time; every change of the text drops it (TextChanged).
// - The shared context menu is created on first use and freed by the unit's
//   finalization (RegisterKelSkinEditUnit); its items belong to the edit that filled it
//   last. Captions follow GetSystemDefaultLCID (2052: Chinese, otherwise English).
// - Text model: the search-list program (EditionUsesCodePageText) keeps the text in the
//   system's ANSI code page, one byte per unit of FText (0..255); a double-byte character
//   (lead byte, trail byte) takes the place of the surrogate pair in every rule, and
//   positions (cursor, selection, MaxLength) count bytes. What is double-byte is read
//   from the start of the text, because a trail byte can have the value of an ASCII
//   character. The other editions edit UTF-16 as described above.
// - The string interface counts in the units of the positions, in every edition: in
//   the code-page edition Text, SetText, SelText, SetSelText, GetSelTextBuf and the
//   window-text messages speak the code page, one byte per unit, so that
//   Text().substr(SelStart(), SelLength()) is SelText() and "搜索" is 4 long.
//   UnicodeText and SetUnicodeText give and take UTF-16 in every edition, for callers
//   that show or compare text. The clipboard (which holds text) and the composition
//   result are converted at the edge. A value taken in is made whole: a unit above
//   0xFF is a UTF-16 character and is converted, and a byte that is no character of
//   the code page (or a lead byte without its trail byte) becomes '?'; so a character
//   the code page lacks becomes '?' too, and the text always holds whole characters.
// - Characters come one byte per KeyPress in the code-page edition (the edit's window
//   takes its characters in the code page): a lead byte waits for the next KeyPress
//   and is inserted with it when that is a trail byte; otherwise the lead byte is
//   dropped and the new byte taken on its own. So OnChange never sees half a
//   character, and no order of bytes leaves a broken one in the text. A key that is
//   acted on, a click, focus exit and SetText forget a waiting lead byte.
// - GetTextWidthOf lengthens Count while the last byte of the measured run begins a
//   double-byte character (with no scrolling that is the byte at index Count).
// - GetSelTextBuf copies units of the edit's own model (bytes in the code-page edition).
#pragma once

#include "controls/uKelItemsInEdit.h"
#include "controls/uKelLocateObj.h"
#include "controls/uKelSkinCtrls.h"
#include "core/uSimpleTimer.h"
#include "platform/vcl/Menus.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelskin {

class TKelSkinEditTips;

using TMouseButtons = vcl::TSet<vcl::TMouseButton>;
using TKelEditItemsClass = std::function<std::unique_ptr<TKelEditItems>(TKelSkinPngEdit* Edit)>;

class TKelSkinPngEdit : public TKelSkinCustomControl {
public:
    explicit TKelSkinPngEdit(vcl::TComponent* AOwner);
    ~TKelSkinPngEdit() override;

    // -- published
    const rtl::String& TextHint() const { return FTextHint; }
    void SetTextHint(const rtl::String& Value);
    bool TextHintHideInKey() const { return FTextHintHideInKey; }
    void SetTextHintHideInKey(bool Value) { FTextHintHideInKey = Value; }
    vcl::TColor CursorColor() const { return FCursorColor; }
    void SetCursorColor(vcl::TColor Value) { FCursorColor = Value; }
    bool DisableIME() const { return FDisableIME; }
    void SetDisableIME(bool Value);

    // -- public
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    bool BlockWinMsg() const { return FBlockWinMsg; }
    void SetBlockWinMsg(bool Value) { FBlockWinMsg = Value; }
    const TKelResID& BorderHot() const { return FBorderHot; }
    void SetBorderHot(const TKelResID& Value);
    const TKelResID& BorderNormal() const { return FBorderNormal; }
    void SetBorderNormal(const TKelResID& Value);
    bool BorderVisible() const { return FBorderVisible; }
    void SetBorderVisible(bool Value) { FBorderVisible = Value; }
    bool CanUndo() const { return false; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    int CursorPos() const { return FCursorPos; }
    TKelEditItems* EdItems() const { return FItems.get(); }
    void SetEdItems(TKelEditItems* Value) { FItems->Assign(Value); }
    vcl::TFont* FontHint() const { return FFontHint.get(); }
    void SetFontHint(vcl::TFont* Value) { FFontHint->Assign(Value); }
    int MaxLength() { return GetMaxLength(); }
    bool Modified() const { return false; }
    void SetModified(bool) {}
    vcl::TNotifyEvent OnChange;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    int SelStart() const { return std::min(FSelPoint1, FSelPoint2); }
    void SetSelStart(int Value);
    int SelLength() const { return FSelPoint1 > FSelPoint2 ? FSelPoint1 - FSelPoint2 : FSelPoint2 - FSelPoint1; }
    void SetSelLength(int Value);
    rtl::String SelText() const { return FText.substr(SelStart(), SelLength()); }
    bool ShowCheckBox() const { return FShowCheckBox; }
    void SetShowCheckBox(bool Value);
    TKelSpaceSize* Space() const { return FSpace.get(); }
    void SetSpace(TKelSpaceSize* Value) { FSpace->Assign(Value); }
    rtl::String Text() const { return FText; }
    // The text in the system's ANSI code page: in the code-page edition exactly the
    // bytes the edit holds.
    std::string AnsiText() const;
    // The text as UTF-16 whatever the edition, and setting it so (converted to the
    // code page in the code-page edition): for callers that show or compare text.
    rtl::String UnicodeText() const { return FromModel(FText); }
    void SetUnicodeText(const rtl::String& Value);
    TKelSkinEditTips* Tips() const { return FTips; }
    void SetTips(TKelSkinEditTips* Value);
    // The check-box item once ShowCheckBox created it (nil before, or after its deletion).
    TKelEditItem* CheckItem() const { return FCheckItem; }
    int FirstDisplayChar() const { return FFirstDisplayChar; }
    int CursorXPos() const { return FCursorXPos; }
    int LeftOffset() const { return FLeftOffset; }
    int RightOffset() const { return FRightOffset; }
    bool CursorShowing() const { return FCursorShowing; }
    bool Hot() const { return FHot; }

    void SelectAll();
    void ClearSelection() { SetSelText(u""); }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo() {}
    void ClearUndo() {}
    void SetSelTextBuf(const char16_t*) {}

    // -- virtual operations, in slot order
    virtual void FillPopupMenu(vcl::TPopupMenu* Menu);
    virtual int GetMaxLength() { return FMaxLength; }
    virtual void SetMaxLength(int Value);
    virtual void SetSelText(const rtl::String& Value);
    virtual void SetCursorPos(int Value);
    virtual void ScrollToCursor();
    virtual int GetHintTextHeight();
    virtual int GetFontHeight();
    virtual int GetTextWidthOf(int Index, int Count, const rtl::String& AText);
    virtual int GetCharWidth(int Index, const rtl::String& AText);
    virtual void DrawCaret(gr32::TBitmap32& Buffer, int X, int Index);
    virtual rtl::TPoint GetCharIndexAt(int X, int Y);
    virtual void PaintText(gr32::TBitmap32& Buffer);
    virtual void DrawTextPart(gr32::TBitmap32& Buffer, int X, int Y, const rtl::String& AText, bool Selected);
    virtual void PaintItems(gr32::TBitmap32& Buffer);
    virtual void PaintTextHint(gr32::TBitmap32& Buffer);
    virtual void SetText(const rtl::String& Value);
    virtual void Clear() { SetText(u""); }
    // Copies at most BufSize units of SelText (no terminator); returns how many.
    virtual int GetSelTextBuf(char16_t* Buffer, int BufSize);

    virtual void Change();

    // Items of the edit's collection, and the collection's own class: it makes an empty
    // collection of that class for an edit, whose items are of the edit's item class.
    virtual vcl::TCollectionItemClass GetItemClass();
    virtual TKelEditItemsClass GetItemsClass();
    virtual TKelEditItem* CreateNewItem();

    vcl::TPopupMenu* GetPopupMenu() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void Dispatch(vcl::TMessage& Message) override;
    void DefaultHandler(vcl::TMessage& Message) override;

    // Called by the items' collection.
    void ItemsChanged();
    void ItemDeleting(TKelEditItem* Item);

protected:
    void PaintControl(gr32::TBitmap32& Buffer) override;
    rtl::String GetText() override { return Text(); }
    void CreateWnd() override;
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;
    void KeyUp(uint16_t& Key, vcl::TShiftState Shift) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void DoEnter() override;
    void DoExit() override;

    // The text area of the layout (Space active or not).
    int LeftMargin() const;
    int RightMargin() const;
    int TextTop();
    int HintTop();
    int ScrollMargin() const;

private:
    void CursorTimerTick(vcl::TObject* Sender);
    void MenuItemClick(vcl::TObject* Sender);
    void SpaceChanged(vcl::TObject* Sender);
    void RestartCaret();
    void ClampSelection();
    void UpdateCheckBoxItem();
    void UpdateCheckBoxImages();
    void ItemsMouseMove(int X, int Y);
    void ItemsClick(int X, int Y);
    void ApplyIMEState();
    void WMImeStartComposition(vcl::TMessage& Message);
    void WMImeComposition(vcl::TMessage& Message);
    // The measuring picture with Font (or FontHint) as its font.
    gr32::TBitmap32& Measure(vcl::TFont* AFont);
    // 1-based code unit of the text, 0 outside it.
    char16_t Unit(int Index) const;
    // The text model: UTF-16, or code-page bytes one per unit.
    bool CodePage() const;
    rtl::String ToModel(const rtl::String& Value) const;
    rtl::String FromModel(const rtl::String& Units) const;
    // A value of the string interface as the model keeps it: in the code-page edition
    // whole characters, one byte per unit.
    rtl::String WholeText(const rtl::String& Value) const;
    // How many units the character starting at 1-based Index takes (1 or 2).
    int CharLength(int Index) const;
    // The start of the character holding 0-based unit Pos - 1, and whether position Pos
    // lies inside a character (between a lead byte and its trail byte, or the two units
    // of a surrogate pair).
    int CharStartBefore(int Pos) const;
    bool SplitsCharacter(int Pos) const;
    // Whether 0-based unit Pos begins a character (0 and the end do).
    bool StartsCharacter(int Pos) const;
    // Code-page text: which units begin a character, read from the start of the text
    // once after each change of it.
    const std::vector<bool>& CharStarts() const;
    void TextChanged() { FCharStartsValid = false; }

    bool FAutoSelect = true;
    bool FHot = false;
    bool FReadOnly = false;
    std::unique_ptr<TKelEditItems> FItems;
    std::unique_ptr<TKelSpaceSize> FSpace;
    TKelResID FBorderNormal;
    TKelResID FBorderHot;
    rtl::String FTextHint;
    std::unique_ptr<vcl::TFont> FFontHint;
    std::unique_ptr<TSimpleTimer> FCursorTimer;
    bool FBorderVisible = true;
    vcl::TColor FCursorColor = 0;
    vcl::TColor FOldFontColor = 0;
    bool FShowCheckBox = false;
    bool FChecked = false;
    TKelEditItem* FCheckItem = nullptr;
    bool FTextHintHideInKey = false;
    bool FBlockWinMsg = false;
    bool FDisableIME = false;
    win::HIMC FHImc = nullptr;
    TKelSkinEditTips* FTips = nullptr;
    int FMaxLength = 0;
    rtl::String FText;
    vcl::TShiftState FShiftState;
    TMouseButtons FMouseButtons;
    int FSelPoint1 = 0;
    int FSelPoint2 = 0;
    int FCursorPos = 0;
    bool FCursorShowing = false;
    int FFirstDisplayChar = 1;
    int FCursorXPos = 0;
    int FLeftOffset = 0;
    int FRightOffset = 0;
    gr32::TBitmap32 FMeasure;
    // A lead byte typed in the code-page edition, waiting for its trail byte (0: none).
    char16_t FPendingLead = 0;
    mutable std::vector<bool> FCharStarts;
    mutable bool FCharStartsValid = false;
};

class TKelSkinEdit : public TKelSkinPngEdit {
public:
    using TKelSkinPngEdit::TKelSkinPngEdit;
};

// The process-wide context menu of the edits, made on first use.
vcl::TPopupMenu* KelEditPopupMenu();
// Whether the current edition keeps the edit's text in the ANSI code page (double-byte
// characters) instead of UTF-16: the search-list program's.
bool EditionUsesCodePageText();
// Registers the unit "uKelSkinEdit", whose finalization frees the shared menu.
void RegisterKelSkinEditUnit();

} // namespace kelskin
