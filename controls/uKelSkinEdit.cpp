/*
 * Implements a single-line skinned edit that keeps its own text in FText and draws it into the
 * buffer, with caret blinking, selection, keys, mouse, clipboard, a shared context menu,
 * input-method handling and items drawn around the text. In the edition that uses code-page text,
 * FText holds one code-page byte per unit and ToModel and FromModel convert to and from UTF-16;
 * otherwise it holds UTF-16 and pairs are surrogates. Edits go through SetText or SetSelText,
 * which keep whole characters and MaxLength and end in Change. FCursorPos and the selection points
 * are 0-based gaps, Unit and painting are 1-based, and ScrollToCursor moves FFirstDisplayChar to
 * keep the cursor in view.
 */
#include "controls/uKelSkinEdit.h"

#include "controls/uKelSkinEditTips.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResManager.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinImm.h"
#include "platform/win/WinNls.h"

#include <algorithm>
#include <array>

namespace kelskin {

using namespace win;
using vcl::TMessage;

namespace {

bool IsLead(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsTrail(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// Units above 0xFF are never taken as bytes, so a converted UTF-16 character cannot be read as a
// lead or trail byte of the ANSI code page.
bool IsLeadByte(char16_t u) { return u <= 0xFF && IsDBCSLeadByte(static_cast<BYTE>(u)); }
bool IsTrailByte(char16_t u) { return u <= 0xFF && IsDBCSTrailByteEx(CP_ACP, static_cast<BYTE>(u)); }

// The code-page model's units and the bytes they stand for.
rtl::String Widen(const std::string& bytes)
{
    rtl::String units(bytes.size(), u'\0');
    // Each byte goes through unsigned char so a byte of 0x80 or more becomes a unit from 0x80 to
    // 0xFF, not a sign-extended value.
    std::transform(bytes.begin(), bytes.end(), units.begin(), [](char b) { return static_cast<unsigned char>(b); });
    return units;
}

std::string Narrow(const rtl::String& units)
{
    std::string bytes(units.size(), '\0');
    // Only the low byte of each unit is kept, so callers pass units that already stand for bytes.
    std::transform(units.begin(), units.end(), bytes.begin(), [](char16_t u) { return static_cast<char>(u & 0xFF); });
    return bytes;
}

// A code-page string as the edit keeps it: whole characters of the code page, one byte
// per unit. Bytes go through the code page and back, so a lead byte without its trail
// byte, or a byte that is no character, becomes '?' (the code page's default
// character); a unit above 0xFF is no byte but a character given in UTF-16 and is
// converted.
rtl::String WholeCodePageUnits(const rtl::String& Value)
{
    rtl::String units;
    for (size_t i = 0; i < Value.size();) {
        // Value is cut into runs of byte units and of higher units, each converted on its own; a
        // lead byte ending one run cannot pair with the next run.
        const bool bytes = Value[i] <= 0xFF;
        size_t j = i;
        while (j < Value.size() && (Value[j] <= 0xFF) == bytes) ++j;
        const rtl::String run = Value.substr(i, j - i);
        units += Widen(StringToAnsi(bytes ? AnsiToString(Narrow(run)) : run));
        i = j;
    }
    return units;
}

// The length of the longest start of a code-page run of at most N units that ends on a
// character boundary.
int WholeCharacters(const rtl::String& Units, int N)
{
    int i = 0;
    const int len = static_cast<int>(Units.size());
    while (i < len) {
        // Units lead, trail, 'a' give 0 for N 1, since the pair needs 2, then 2 for N 2 and 3 for
        // N 3.
        const int n = (IsLeadByte(Units[i]) && i + 1 < len && IsTrailByte(Units[i + 1])) ? 2 : 1;
        if (i + n > N) break;
        i += n;
    }
    return std::min(i, N);
}

// One popup menu, owned by no component, shared by every edit and freed by the unit's finalizer.
vcl::TPopupMenu* GPopupMenu = nullptr;

void FinalizeKelSkinEdit()
{
    delete GPopupMenu;
    GPopupMenu = nullptr;
}

} // namespace

vcl::TPopupMenu* KelEditPopupMenu()
{
    if (!GPopupMenu) GPopupMenu = new vcl::TPopupMenu(nullptr);
    return GPopupMenu;
}

bool EditionUsesCodePageText()
{
    // Code-page mode depends on the edition alone, so it is the same for every edit in the
    // process.
    return vcl::Edition() == vcl::TEdition::KelSearchDemo;
}

void RegisterKelSkinEditUnit() { vcl::RegisterUnit(u"uKelSkinEdit", nullptr, FinalizeKelSkinEdit); }

// ---- Construction ----------------------------------------------------------------

TKelSkinPngEdit::TKelSkinPngEdit(vcl::TComponent* AOwner) : TKelSkinCustomControl(AOwner)
{
    SetBounds(Left(), Top(), 120, 26);
    SetColor(0xFFFFFF);
    SetCursor(vcl::crIBeam);
    SetTabStop(true);
    // Mouse capture keeps a drag's moves reaching the edit after the pointer leaves it, so drag
    // selection goes on.
    ControlStyle.Include(vcl::csCaptureMouse).Include(vcl::csClickEvents).Include(vcl::csDoubleClicks);
    FItems = std::make_unique<TKelEditItems>(this);
    FSpace = std::make_unique<TKelSpaceSize>();
    FSpace->SetLeft(4);
    FSpace->SetTop(6);
    FSpace->SetRight(4);
    FSpace->SetBottom(6);
    FSpace->OnChange = [this](vcl::TObject* s) { SpaceChanged(s); };
    FBorderNormal = u"KelSkinBorderNormal";
    FBorderHot = u"KelSkinBorderHot";
    FFontHint = std::make_unique<vcl::TFont>();
    FFontHint->SetColor(0xB2B2B2);
    FCursorTimer = std::make_unique<TSimpleTimer>(500, [this](vcl::TObject* s) { CursorTimerTick(s); });
    // The tips are owned by the edit; Notification clears FTips if the owner frees them first.
    FTips = new TKelSkinEditTips(this);
}

TKelSkinPngEdit::~TKelSkinPngEdit()
{
    // FCheckItem belongs to FItems, so it is forgotten before the collection is freed, after
    // DetachEdit.
    delete FTips;
    FTips = nullptr;
    FFontHint.reset();
    FSpace.reset();
    FCursorTimer.reset();
    FItems->DetachEdit();
    FCheckItem = nullptr;
    FItems.reset();
}

void TKelSkinPngEdit::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    TKelSkinCustomControl::Notification(AComponent, Operation);
    // The tips are owned: a teardown that frees the owned components first leaves the
    // destructor nothing to free.
    vcl::ClearReference(FTips, AComponent, Operation);
}

void TKelSkinPngEdit::CreateWnd()
{
    TKelSkinCustomControl::CreateWnd();
    // Typed characters then come as the code page's bytes, one WM_CHAR each.
    if (CodePage()) SetWindowAnsiChars(Handle(), true);
    // FHImc is cleared so ApplyIMEState reads the context of the new window, not one saved for an
    // earlier handle.
    if (FDisableIME) {
        FHImc = nullptr;
        ApplyIMEState();
    }
}

// ---- Small setters ----------------------------------------------------------------

void TKelSkinPngEdit::SetTextHint(const rtl::String& Value)
{
    if (FTextHint == Value) return;
    FTextHint = Value;
    Invalidate();
}

void TKelSkinPngEdit::SetBorderHot(const TKelResID& Value)
{
    if (FBorderHot == Value) return;
    FBorderHot = Value;
    Invalidate();
}

void TKelSkinPngEdit::SetBorderNormal(const TKelResID& Value)
{
    if (FBorderNormal == Value) return;
    FBorderNormal = Value;
    Invalidate();
}

void TKelSkinPngEdit::SetTips(TKelSkinEditTips* Value)
{
    // Only settings are copied; FTips keeps its own object, and a null Value is ignored.
    if (Value && FTips) FTips->Assign(Value);
}

void TKelSkinPngEdit::SpaceChanged(vcl::TObject*) { Invalidate(); }

// ---- Text and selection ----------------------------------------------------------

char16_t TKelSkinPngEdit::Unit(int Index) const
{
    // Out-of-range indexes give 0, which is neither lead nor trail, so CharLength at the text's
    // end is 1.
    if (Index < 1 || Index > static_cast<int>(FText.size())) return 0;
    return FText[Index - 1];
}

bool TKelSkinPngEdit::CodePage() const { return EditionUsesCodePageText(); }

rtl::String TKelSkinPngEdit::ToModel(const rtl::String& Value) const
{
    return CodePage() ? Widen(StringToAnsi(Value)) : Value;
}

rtl::String TKelSkinPngEdit::WholeText(const rtl::String& Value) const
{
    return CodePage() ? WholeCodePageUnits(Value) : Value;
}

void TKelSkinPngEdit::SetUnicodeText(const rtl::String& Value) { SetText(ToModel(Value)); }

rtl::String TKelSkinPngEdit::FromModel(const rtl::String& Units) const
{
    return CodePage() ? AnsiToString(Narrow(Units)) : Units;
}

std::string TKelSkinPngEdit::AnsiText() const { return CodePage() ? Narrow(FText) : StringToAnsi(FText); }

int TKelSkinPngEdit::CharLength(int Index) const
{
    // A pair counts only when a lead is directly followed by a matching trail; a lone lead or
    // trail counts as one unit.
    if (CodePage()) return (IsLeadByte(Unit(Index)) && IsTrailByte(Unit(Index + 1))) ? 2 : 1;
    return (IsLead(Unit(Index)) && IsTrail(Unit(Index + 1))) ? 2 : 1;
}

const std::vector<bool>& TKelSkinPngEdit::CharStarts() const
{
    // The table of starts is reused until FCharStartsValid is cleared.
    if (FCharStartsValid) return FCharStarts;
    // The code page's lead and trail bytes, asked once for every value.
    std::array<bool, 256> lead{}, trail{};
    for (int b = 0; b < 256; ++b) {
        lead[b] = IsLeadByte(char16_t(b));
        trail[b] = IsTrailByte(char16_t(b));
    }
    const size_t len = FText.size();
    FCharStarts.assign(len, false);
    // Pairing is decided left to right: after lead, trail the next byte starts a character even if
    // it could also be a trail byte.
    for (size_t i = 0; i < len;) {
        FCharStarts[i] = true;
        const bool pair = FText[i] <= 0xFF && lead[FText[i]] && i + 1 < len && FText[i + 1] <= 0xFF && trail[FText[i + 1]];
        i += pair ? 2 : 1;
    }
    FCharStartsValid = true;
    return FCharStarts;
}

bool TKelSkinPngEdit::StartsCharacter(int Pos) const
{
    // Gap 0, the text's end and anything outside count as boundaries.
    if (Pos <= 0 || Pos >= static_cast<int>(FText.size())) return true;
    if (CodePage()) return CharStarts()[static_cast<size_t>(Pos)];
    // In UTF-16 the only split gap is between a high and a low surrogate.
    return !(IsTrail(FText[static_cast<size_t>(Pos)]) && IsLead(FText[static_cast<size_t>(Pos) - 1]));
}

int TKelSkinPngEdit::CharStartBefore(int Pos) const
{
    // Gives the 0-based start of the character ending at gap Pos: with units a, lead, trail and
    // Pos 3, unit 2 is no start, so the result is 1.
    const int i = Pos - 1;
    if (i <= 0) return 0;
    return StartsCharacter(i) ? i : i - 1;
}

bool TKelSkinPngEdit::SplitsCharacter(int Pos) const
{
    return !StartsCharacter(Pos);
}

void TKelSkinPngEdit::ClampSelection()
{
    const int len = static_cast<int>(FText.size());
    FSelPoint1 = std::clamp(FSelPoint1, 0, len);
    FSelPoint2 = std::clamp(FSelPoint2, 0, len);
    FCursorPos = std::clamp(FCursorPos, 0, len);
}

void TKelSkinPngEdit::RestartCaret()
{
    // Switching the timer off and on restarts its interval, so the caret stays visible a full
    // period after each action; it blinks only while focused.
    FCursorTimer->SetEnabled(false);
    FCursorShowing = true;
    if (Focused()) FCursorTimer->SetEnabled(true);
}

void TKelSkinPngEdit::Change()
{
    RestartCaret();
    Invalidate();
    if (OnChange) OnChange(this);
}

void TKelSkinPngEdit::SetCursorPos(int Value)
{
    const int len = static_cast<int>(FText.size());
    Value = std::clamp(Value, 0, len);
    RestartCaret();
    const int old = FCursorPos;
    FCursorPos = Value;
    if (len > 0 && CodePage()) {
        // A gap inside a pair moves away from the old position: with units a, lead, trail, old 3
        // and Value 2 the cursor goes to 1, while moving right gives 3.
        if (SplitsCharacter(Value)) FCursorPos = Value < old ? Value - 1 : Value + 1;
    } else if (len > 0) {
        // In UTF-16 a step left stops before the high surrogate and any other step goes past the
        // low surrogate, so the gap never falls inside a pair.
        if (Value < old && IsLead(Unit(Value))) {
            while (FCursorPos > 0 && IsLead(Unit(FCursorPos))) --FCursorPos;
        } else if (Value >= old && IsLead(Unit(Value))) {
            while (FCursorPos < len && !IsTrail(Unit(FCursorPos))) ++FCursorPos;
        }
    }
    // While Shift or the left button is held, the selection end that sat at the old cursor follows
    // it and the other end stays as anchor: points 2 and 2 with Shift+Right become 2 and 3.
    if (FShiftState.Contains(vcl::ssShift) || FMouseButtons.Contains(vcl::mbLeft)) {
        if (FSelPoint2 == old)
            FSelPoint2 += FCursorPos - old;
        else
            FSelPoint1 += FCursorPos - old;
    } else {
        FSelPoint1 = FSelPoint2 = FCursorPos;
    }
    ClampSelection();
    ScrollToCursor();
    Invalidate();
}

void TKelSkinPngEdit::SetSelStart(int Value)
{
    Value = std::clamp(Value, 0, static_cast<int>(FText.size()));
    FSelPoint1 = FSelPoint2 = Value;
    Invalidate();
}

void TKelSkinPngEdit::SetSelLength(int Value)
{
    // Read-only edits ignore this, so SelectAll and the Select All command leave a collapsed
    // selection there.
    if (FReadOnly) return;
    // The length is added to the smaller point when the points differ; a collapsed selection at 3
    // with Value 2 makes FSelPoint1 5 and FSelPoint2 3.
    if (FSelPoint1 < FSelPoint2)
        FSelPoint2 = FSelPoint1 + Value;
    else
        FSelPoint1 = FSelPoint2 + Value;
    ClampSelection();
    Invalidate();
}

void TKelSkinPngEdit::SelectAll()
{
    SetSelStart(0);
    SetSelLength(static_cast<int>(FText.size()));
}

void TKelSkinPngEdit::SetText(const rtl::String& Value)
{
    const rtl::String model = WholeText(Value);
    // The comparison is made after normalising, so a Value that differs only in bytes the code
    // page rewrites counts as unchanged and fires no Change.
    if (model == FText) return;
    FText = model;
    // A half-typed lead byte is dropped so it cannot pair with the first byte typed into the new
    // text.
    FPendingLead = 0;
    // With MaxLength 3, units a, lead, trail, lead, trail are cut to 3 in code-page mode, the
    // second pair not fitting.
    if (FMaxLength >= 1 && static_cast<int>(FText.size()) > FMaxLength)
        FText.resize(CodePage() ? WholeCharacters(FText, FMaxLength) : FMaxLength);
    TextChanged();
    ClampSelection();
    // Cursor and selection go back to the start, and Change fires once the text is in place.
    SetCursorPos(0);
    SetSelLength(0);
    SetSelStart(0);
    ScrollToCursor();
    Change();
    Invalidate();
}

void TKelSkinPngEdit::SetSelText(const rtl::String& Value)
{
    if (FReadOnly) return;
    rtl::String v = WholeText(Value);
    const int len = static_cast<int>(FText.size());
    const int selLen = SelLength();
    if (FMaxLength > 0) {
        // room is what MaxLength leaves once the selection is gone: MaxLength 10, 8 units and 3
        // selected give 5.
        const int room = std::max(0, FMaxLength - (len - selLen));
        if (static_cast<int>(v.size()) > room) {
            if (CodePage()) {
                v.resize(WholeCharacters(v, room));
            } else {
                v.resize(room);
                // A cut that would end on a high surrogate drops it, so no half pair is inserted.
                if (!v.empty() && IsLead(v.back())) v.pop_back();
            }
        }
    }
    const int n = static_cast<int>(v.size());
    if (selLen != 0) {
        const int start = SelStart();
        FText.erase(start, selLen);
        FText.insert(start, v);
        TextChanged();
        FSelPoint1 = FSelPoint2 = start;
        // The cursor is brought within the shortened text before SetCursorPos compares against it.
        FCursorPos = std::min(FCursorPos, static_cast<int>(FText.size()));
        SetCursorPos(start + n);
    } else {
        const int at = std::clamp(FCursorPos, 0, len);
        FText.insert(at, v);
        TextChanged();
        SetCursorPos(at + n);
    }
    // Whatever SetCursorPos did with a held Shift or button, an insert ends with no selection.
    FSelPoint1 = FSelPoint2 = FCursorPos;
    // Text that already exceeded MaxLength before the insert is cut here, again on a whole
    // character in code-page mode.
    if (FMaxLength > 0 && static_cast<int>(FText.size()) > FMaxLength) {
        FText.resize(CodePage() ? WholeCharacters(FText, FMaxLength) : FMaxLength);
        TextChanged();
        ClampSelection();
    }
    Change();
}

void TKelSkinPngEdit::SetMaxLength(int Value)
{
    // 0 means no limit; a smaller limit shortens the text through SetText, which also puts the
    // cursor at the start and fires Change.
    if (Value < 0) Value = 0;
    FMaxLength = Value;
    if (Value > 0 && Value < static_cast<int>(FText.size())) {
        const int keep = CodePage() ? WholeCharacters(FText, Value) : Value;
        SetText(FText.substr(0, keep));
    }
}

int TKelSkinPngEdit::GetSelTextBuf(char16_t* Buffer, int BufSize)
{
    // At most BufSize units are copied and no terminator is written; a null Buffer gives 0.
    const int n = std::max(0, std::min(BufSize, SelLength()));
    if (n > 0 && Buffer) std::copy_n(FText.data() + SelStart(), n, Buffer);
    return Buffer ? n : 0;
}

// ---- Clipboard -------------------------------------------------------------------

void TKelSkinPngEdit::CopyToClipboard()
{
    // The clipboard gets UTF-16, the selection converted out of the model.
    if (SelLength() > 0) vcl::Clipboard()->SetAsText(FromModel(SelText()));
}

void TKelSkinPngEdit::CutToClipboard()
{
    if (FReadOnly) return;
    CopyToClipboard();
    SetSelText(u"");
}

// The clipboard text is converted into the model before SetSelText keeps whole characters and
// MaxLength.
void TKelSkinPngEdit::PasteFromClipboard() { SetSelText(ToModel(vcl::Clipboard()->AsText())); }

// ---- Keys ------------------------------------------------------------------------

void TKelSkinPngEdit::KeyDown(uint16_t& Key, vcl::TShiftState Shift)
{
    TKelSkinCustomControl::KeyDown(Key, Shift);
    // The shift state is kept for SetCursorPos, which extends the selection while Shift is held.
    FShiftState = Shift;
    const int len = static_cast<int>(FText.size());
    const bool ctrl = Shift.Contains(vcl::ssCtrl);
    switch (Key) {
    case VK_BACK:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    // Editing and moving keys, and Ctrl with C, V or X, drop a pending lead byte so it cannot join
    // a byte typed after them.
    case VK_DELETE: FPendingLead = 0; break;
    case 'C':
    case 'V':
    case 'X':
        if (ctrl) FPendingLead = 0;
        break;
    default: break;
    }
    switch (Key) {
    case VK_BACK:
        if (FReadOnly) break;
        if (SelLength() > 0) {
            SetSelText(u"");
        } else if (FCursorPos > 0) {
            const int to = FCursorPos;
            // Backspace removes a whole character: a surrogate pair in UTF-16, or from
            // CharStartBefore in code-page mode, e.g. units a, lead, trail with the cursor at 3
            // lose units 1 and 2, leaving a.
            int from = (IsTrail(Unit(to)) && IsLead(Unit(to - 1))) ? to - 2 : to - 1;
            if (CodePage()) from = CharStartBefore(to);
            FText.erase(from, to - from);
            TextChanged();
            // Cursor and selection are set to from first, so SetCursorPos sees no movement and
            // extends no selection.
            FCursorPos = from;
            FSelPoint1 = FSelPoint2 = from;
            SetCursorPos(from);
            FSelPoint1 = FSelPoint2 = FCursorPos;
            Change();
        }
        break;
    case VK_END: SetCursorPos(len); break;
    case VK_HOME: SetCursorPos(0); break;
    case VK_LEFT:
        if (FCursorPos > 0) {
            for (;;) {
                const int before = FCursorPos;
                SetCursorPos(FCursorPos - 1);
                // Unit(FCursorPos) is the unit before the gap, so Ctrl stops just after a space:
                // in "ab cd", Ctrl+Left from 5 and Ctrl+Right from 0 both stop at 3.
                if (!ctrl || FCursorPos == before || Unit(FCursorPos) == u' ') break;
            }
        }
        break;
    case VK_RIGHT:
        if (FCursorPos < len) {
            for (;;) {
                const int before = FCursorPos;
                SetCursorPos(FCursorPos + 1);
                if (!ctrl || FCursorPos == before || Unit(FCursorPos) == u' ') break;
            }
        }
        break;
    case VK_DELETE:
        if (FReadOnly) break;
        if (SelLength() > 0) {
            SetSelText(u"");
        } else if (FCursorPos < len) {
            // The character after the cursor is removed whole; the cursor stays and the selection
            // collapses on it.
            const int n = CharLength(FCursorPos + 1);
            FText.erase(FCursorPos, n);
            TextChanged();
            FSelPoint1 = FSelPoint2 = FCursorPos;
            Change();
        }
        break;
    case 'C':
        if (ctrl) CopyToClipboard();
        break;
    case 'V':
        if (ctrl) PasteFromClipboard();
        break;
    case 'X':
        if (ctrl) CutToClipboard();
        break;
    default: break;
    }
}

void TKelSkinPngEdit::KeyUp(uint16_t& Key, vcl::TShiftState Shift)
{
    TKelSkinCustomControl::KeyUp(Key, Shift);
    FShiftState = Shift;
}

void TKelSkinPngEdit::KeyPress(char16_t& Key)
{
    if (FReadOnly) return;
    const char16_t lead = FPendingLead;
    FPendingLead = 0;
    // Control characters go only to the base handler; Backspace and the other editing keys are
    // handled in KeyDown.
    if (Key < 32) {
        TKelSkinCustomControl::KeyPress(Key);
        return;
    }
    // A full edit with nothing selected drops the character before the base handler sees it.
    if (FMaxLength > 0 && static_cast<int>(FText.size()) == FMaxLength && SelLength() == 0) return;
    TKelSkinCustomControl::KeyPress(Key);
    // The base handler can cancel the character by setting Key to 0.
    if (Key == 0) return;
    if (!CodePage()) {
        SetSelText(rtl::String(1, Key));
        return;
    }
    // Bytes of the code page; a character that arrives whole (sent by code as UTF-16)
    // is converted.
    if (Key > 0xFF) {
        SetSelText(ToModel(rtl::String(1, Key)));
    } else if (lead && IsTrailByte(Key)) {
        SetSelText(rtl::String{lead, Key});
    } else if (IsLeadByte(Key)) {
        // A lead byte waits in FPendingLead; if the next byte is a trail the pair is inserted,
        // otherwise the waiting lead is dropped and the new byte handled alone.
        FPendingLead = Key;
    } else {
        SetSelText(rtl::String(1, Key));
    }
}

// ---- Mouse, focus, hover ---------------------------------------------------------

void TKelSkinPngEdit::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    FShiftState = Shift;
    FMouseButtons.Include(Button);
    FPendingLead = 0;
    if (HandleAllocated()) win::SetFocus(Handle());
    if (Button == vcl::mbLeft) {
        if (FAutoSelect && Shift.Contains(vcl::ssDouble)) {
            SelectAll();
            SetCursorPos(static_cast<int>(FText.size()));
        } else {
            const rtl::TPoint p = GetCharIndexAt(X, Y);
            SetCursorPos(p.X);
            // SetCursorPos saw the left button held and may have extended the selection, so it is
            // collapsed at the cursor.
            SetSelStart(FCursorPos);
            SetSelLength(0);
            ItemsClick(X, Y);
        }
    }
    TKelSkinCustomControl::MouseDown(Button, Shift, X, Y);
}

void TKelSkinPngEdit::MouseMove(vcl::TShiftState Shift, int X, int Y)
{
    TKelSkinCustomControl::MouseMove(Shift, X, Y);
    if (Shift.Contains(vcl::ssLeft)) {
        int i = GetCharIndexAt(X, Y).X;
        // A gap inside a pair is moved to the pair's end, so a drag never splits a character.
        if (CodePage() ? SplitsCharacter(i) : IsTrail(Unit(i + 1))) ++i;
        SetCursorPos(i);
    }
    ItemsMouseMove(X, Y);
}

void TKelSkinPngEdit::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    FShiftState = Shift;
    const bool wasLeft = FMouseButtons.Contains(vcl::mbLeft);
    FMouseButtons.Exclude(Button);
    // Only a left release that the edit had seen pressed repaints.
    if (Button == vcl::mbLeft && wasLeft) Invalidate();
    TKelSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

void TKelSkinPngEdit::DoEnter()
{
    TKelSkinCustomControl::DoEnter();
    FCursorShowing = true;
    if (Focused()) FCursorTimer->SetEnabled(true);
    if (FAutoSelect) {
        SetSelStart(0);
        SetSelLength(static_cast<int>(FText.size()));
    } else {
        SetSelLength(0);
    }
    Invalidate();
}

void TKelSkinPngEdit::DoExit()
{
    TKelSkinCustomControl::DoExit();
    FPendingLead = 0;
    FCursorTimer->SetEnabled(false);
    FHot = false;
    if (FAutoSelect) SetSelStart(0);
    SetSelLength(0);
    Invalidate();
}

void TKelSkinPngEdit::CursorTimerTick(vcl::TObject*)
{
    if (Designing()) return;
    if (Focused()) {
        // The caret blinks only while focused; losing focus stops the timer and hides it.
        FCursorShowing = !FCursorShowing;
    } else {
        FCursorTimer->SetEnabled(false);
        FCursorShowing = false;
    }
    Invalidate();
}

// ---- Context menu ----------------------------------------------------------------

vcl::TPopupMenu* TKelSkinPngEdit::GetPopupMenu()
{
    if (auto* own = PopupMenu()) return own;
    vcl::TPopupMenu* menu = KelEditPopupMenu();
    // The shared menu is rebuilt on each request so enabled states follow the current selection,
    // clipboard and ReadOnly; an empty menu gives null.
    menu->Items()->Clear();
    FillPopupMenu(menu);
    return menu->Items()->Count() > 0 ? menu : nullptr;
}

void TKelSkinPngEdit::FillPopupMenu(vcl::TPopupMenu* Menu)
{
    struct TRow {
        const char16_t* Chinese;
        const char16_t* English;
        int Tag;
        bool Enabled;
    };
    const bool canWrite = !FReadOnly;
    // Tags choose the command in MenuItemClick; the separator has tag 0 and gets no handler.
    const TRow rows[] = {
        {u"剪切", u"Cut", 2, canWrite},
        {u"复制", u"Copy", 3, SelLength() > 0},
        {u"粘贴", u"Paste", 4, canWrite && !vcl::Clipboard()->AsText().empty()},
        {u"删除", u"Delete", 5, canWrite && SelLength() > 0},
        {u"-", u"-", 0, false},
        {u"全选", u"Select All", 6, !FText.empty()},
    };
    // The first caption column is used only when the system default locale ID is 2052.
    const bool chinese = GetSystemDefaultLCID() == 2052;
    for (const TRow& r : rows) {
        auto* item = new vcl::TMenuItem(this);
        item->SetCaption(chinese ? r.Chinese : r.English);
        item->SetEnabled(r.Enabled);
        item->Tag = r.Tag;
        if (r.Tag != 0) item->OnClick = [this](vcl::TObject* s) { MenuItemClick(s); };
        Menu->Items()->Add(item);
    }
}

void TKelSkinPngEdit::MenuItemClick(vcl::TObject* Sender)
{
    auto* item = dynamic_cast<vcl::TMenuItem*>(Sender);
    if (!item) return;
    switch (item->Tag) {
    case 1: Undo(); break;
    case 2: CutToClipboard(); break;
    case 3: CopyToClipboard(); break;
    case 4: PasteFromClipboard(); break;
    case 5: ClearSelection(); break;
    case 6:
        SetSelStart(0);
        SetSelLength(static_cast<int>(FText.size()));
        break;
    default: break;
    }
}

// ---- Input method ----------------------------------------------------------------

void TKelSkinPngEdit::SetDisableIME(bool Value)
{
    if (FDisableIME == Value) return;
    FDisableIME = Value;
    // Without a window the state is applied later, in CreateWnd.
    if (HandleAllocated()) ApplyIMEState();
}

void TKelSkinPngEdit::ApplyIMEState()
{
    const HWND h = Handle();
    if (FDisableIME) {
        // Disabling detaches the window's input context and keeps its handle in FHImc; enabling
        // associates that saved handle again.
        FHImc = ImmGetContext(h);
        if (FHImc) {
            ImmAssociateContext(h, nullptr);
            ImmReleaseContext(h, FHImc);
        }
    } else {
        ImmAssociateContext(h, FHImc);
        FHImc = nullptr;
    }
}

void TKelSkinPngEdit::WMImeStartComposition(TMessage& Message)
{
    if (FDisableIME) return;
    TKelSkinCustomControl::Dispatch(Message);
    const HWND h = Handle();
    if (HIMC imc = ImmGetContext(h)) {
        const LOGFONTW lf = Font()->LogFont();
        if (CodePage()) {
            const LOGFONTA la = LogFontToAnsi(lf);
            ImmSetCompositionFontA(imc, &la);
        } else {
            ImmSetCompositionFontW(imc, &lf);
        }
        COMPOSITIONFORM cf;
        // The composition window is confined to the whole control, starting at the caret's x, and
        // uses the edit's font, in its ANSI form in code-page mode.
        cf.dwStyle = CFS_RECT;
        cf.ptCurrentPos = {FCursorXPos, 0};
        cf.rcArea = {0, 0, Width(), Height()};
        ImmSetCompositionWindow(imc, &cf);
        ImmReleaseContext(h, imc);
    }
}

void TKelSkinPngEdit::WMImeComposition(TMessage& Message)
{
    if (FDisableIME) return;
    const HWND h = Handle();
    // Only a finished result string is taken here; every other composition message goes to the
    // base handler.
    HIMC imc = (Message.LParam & GCS_RESULTSTR) ? ImmGetContext(h) : nullptr;
    if (!imc) {
        TKelSkinCustomControl::Dispatch(Message);
        return;
    }
    rtl::String result;
    const LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
        // The size is in bytes, halved for UTF-16 units: 6 bytes give 3, and the text is then cut
        // to what the second call returned.
        result.resize(static_cast<size_t>(bytes) / 2);
        const LONG got = ImmGetCompositionStringW(imc, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
        result.resize(got > 0 ? std::min(result.size(), static_cast<size_t>(got) / 2) : 0);
    }
    ImmReleaseContext(h, imc);
    // The result is inserted at the selection, and the message is not passed on to the default
    // handling.
    if (!result.empty()) SetSelText(ToModel(result));
    Message.Result = 0;
}

// ---- Messages --------------------------------------------------------------------

void TKelSkinPngEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        TKelSkinCustomControl::Dispatch(Message);
        // The edit asks for arrow keys and characters so the dialog manager does not take them for
        // navigation.
        Message.Result = vcl::DLGC_WANTARROWS | vcl::DLGC_WANTCHARS;
        break;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
        if (vcl::Edition() == vcl::TEdition::KelSkinDemo) {
            // This edition drops whatever the input-method handlers raise, of any type.
            try {
                Message.Msg == WM_IME_STARTCOMPOSITION ? WMImeStartComposition(Message) : WMImeComposition(Message);
            } catch (...) {
            }
        } else {
            Message.Msg == WM_IME_STARTCOMPOSITION ? WMImeStartComposition(Message) : WMImeComposition(Message);
        }
        break;
    case WM_IME_CHAR:
        // The input method's characters: what it committed for this window while the
        // edit took no composition. None of it is inserted while DisableIME is on.
        if (FDisableIME) Message.Result = 0;
        else TKelSkinCustomControl::Dispatch(Message);
        break;
    case WM_LBUTTONDBLCLK:
        TKelSkinCustomControl::Dispatch(Message);
        SelectAll();
        FCursorShowing = false;
        FCursorTimer->SetEnabled(false);
        Invalidate();
        break;
    case vcl::CM_ENABLEDCHANGED:
        TKelSkinCustomControl::Dispatch(Message);
        if (Enabled()) {
            // Disabling saves the font colour and greys it; enabling restores the saved colour.
            Font()->SetColor(FOldFontColor);
        } else {
            FOldFontColor = Font()->Color();
            Font()->SetColor(0xCCCCCC);
        }
        break;
    case vcl::CM_FONTCHANGED:
        TKelSkinCustomControl::Dispatch(Message);
        Change();
        break;
    case vcl::CM_MOUSEENTER:
        TKelSkinCustomControl::Dispatch(Message);
        // Only a message with LParam 0 counts; the hovered edit comes to the front and, on leave,
        // goes back unless focused.
        if (Message.LParam == 0) {
            BringToFront();
            SetCursor(vcl::crIBeam);
            FHot = true;
            Invalidate();
        }
        break;
    case vcl::CM_MOUSELEAVE:
        TKelSkinCustomControl::Dispatch(Message);
        if (Message.LParam == 0) {
            if (!Focused()) SendToBack();
            FHot = false;
            if (FItems->HotIndex >= 0) {
                FItems->HotIndex = -1;
                SetCursor(vcl::crIBeam);
            }
            Invalidate();
        }
        break;
    default: TKelSkinCustomControl::Dispatch(Message); break;
    }
}

void TKelSkinPngEdit::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETTEXT:
        // With FBlockWinMsg set, the text messages are swallowed without a result.
        if (FBlockWinMsg) return;
        if (Message.LParam) {
            // Text set through the window goes through SetText, so whole characters and MaxLength
            // apply; LParam is read as a UTF-16 string.
            SetText(rtl::String(reinterpret_cast<const char16_t*>(Message.LParam)));
            Message.Result = TRUE;
        } else {
            SetText(u"");
            Message.Result = 0;
        }
        return;
    case WM_GETTEXT: {
        if (FBlockWinMsg) return;
        auto* buf = reinterpret_cast<char16_t*>(Message.LParam);
        const int size = static_cast<int>(Message.WParam);
        if (!buf || size <= 0) {
            Message.Result = 0;
            return;
        }
        const rtl::String text = Text();
        // At most size - 1 units fit beside the terminator: size 5 and 8 units of text copy 4 and
        // return 4.
        const int n = std::min(size - 1, static_cast<int>(text.size()));
        std::copy_n(text.data(), n, buf);
        buf[n] = u'\0';
        Message.Result = n;
        return;
    }
    case WM_GETTEXTLENGTH:
        if (FBlockWinMsg) return;
        Message.Result = static_cast<LRESULT>(Text().size());
        return;
    default: TKelSkinCustomControl::DefaultHandler(Message); break;
    }
}

// ---- Layout and measuring --------------------------------------------------------

int TKelSkinPngEdit::LeftMargin() const { return FSpace->Active() ? FSpace->Left() : 8; }
int TKelSkinPngEdit::RightMargin() const { return FSpace->Active() ? FSpace->Right() : 8; }
// Without Space the text is centred: Height 26 and font height 16 give top 5.
int TKelSkinPngEdit::TextTop() { return FSpace->Active() ? FSpace->Top() : (Height() - GetFontHeight()) / 2; }
int TKelSkinPngEdit::HintTop() { return FSpace->Active() ? FSpace->Top() : (Height() - GetHintTextHeight()) / 2; }

int TKelSkinPngEdit::ScrollMargin() const
{
    // The width kept free when scrolling: margins plus the item offsets, or 12 plus the offsets
    // without Space.
    return FSpace->Active() ? FSpace->Left() + FSpace->Right() + FLeftOffset + FRightOffset
                            : FLeftOffset + FRightOffset + 12;
}

gr32::TBitmap32& TKelSkinPngEdit::Measure(vcl::TFont* AFont)
{
    // The measuring bitmap's font is reassigned only when it differs.
    if (!FMeasure.Font()->Equals(*AFont)) FMeasure.Font()->Assign(AFont);
    return FMeasure;
}

int TKelSkinPngEdit::GetFontHeight()
{
    // Without a parent nothing is measured: heights are 12 and widths 0.
    if (!Parent()) return 12;
    return Measure(Font()).TextHeight(u"Wg");
}

int TKelSkinPngEdit::GetHintTextHeight()
{
    if (!Parent()) return 12;
    return Measure(FFontHint.get()).TextHeight(u"Wg");
}

int TKelSkinPngEdit::GetTextWidthOf(int Index, int Count, const rtl::String& AText)
{
    if (!Parent()) return 0;
    // An empty AText means FText.
    const rtl::String& t = AText.empty() ? FText : AText;
    const int len = static_cast<int>(t.size());
    Count = std::min(Count, len);
    if (Index < 1) Index = 1;
    if (Count <= 0 || Index > len) return 0;
    if (CodePage()) {
        // The run ends on whole characters: a last byte that leads takes its trail.
        const int last = Index + Count - 1;
        // For units a, lead, trail with Index 1 and Count 2 the run ends on the lead, so Count
        // becomes 3 and the whole character is measured; for FText the starts table decides, for
        // other text WholeCharacters(t, last) equal to last - 1 shows the last unit begins a pair.
        if (last < len && IsLeadByte(t[last - 1]) && IsTrailByte(t[last]) &&
            (&t == &FText ? StartsCharacter(last - 1) && !StartsCharacter(last) : WholeCharacters(t, last) == last - 1))
            ++Count;
        return Measure(Font()).TextWidth(FromModel(t.substr(Index - 1, std::min(Count, len - Index + 1))));
    }
    return Measure(Font()).TextWidth(t.substr(Index - 1, std::min(Count, len - Index + 1)));
}

int TKelSkinPngEdit::GetCharWidth(int Index, const rtl::String& AText)
{
    if (!Parent()) return 0;
    const rtl::String& t = AText.empty() ? FText : AText;
    if (t.empty()) return 0;
    if (Index < 1) Index = 1;
    if (Index > static_cast<int>(t.size())) return 0;
    if (CodePage()) {
        // A lead byte measures its whole character, its trail byte nothing.
        const int start = &t == &FText ? CharStartBefore(Index) : WholeCharacters(t, Index - 1);
        const int n = (IsLeadByte(t[start]) && start + 1 < static_cast<int>(t.size()) && IsTrailByte(t[start + 1])) ? 2 : 1;
        if (start < Index - 1) return 0;
        return Measure(Font()).TextWidth(FromModel(t.substr(start, n)));
    }
    return Measure(Font()).TextWidth(t.substr(Index - 1, 1));
}

void TKelSkinPngEdit::ScrollToCursor()
{
    if (FText.empty()) return;
    const int len = static_cast<int>(FText.size());
    if (FCursorPos < FFirstDisplayChar) {
        // The character before the cursor comes first, whole: never from its second unit.
        FFirstDisplayChar = std::max(FCursorPos, 1);
        if (!StartsCharacter(FFirstDisplayChar - 1)) --FFirstDisplayChar;
    }
    const int room = Width() - ScrollMargin();
    // The first drawn character steps right, a character at a time, while the run from
    // it through the cursor is as wide as the room or wider (and neither the cursor nor
    // the text's end is passed). The run only narrows as it steps, so where it stops is
    // found by halving the distance: a few measures instead of one per character.
    auto stops = [&](int first) {
        return first > FCursorPos || first >= len || GetTextWidthOf(first, FCursorPos - first + 1, FText) < room;
    };
    // The 1-based unit, or the next one when it is the second unit of a character.
    auto character = [&](int unit) { return StartsCharacter(unit - 1) ? unit : unit + 1; };
    if (!stops(FFirstDisplayChar)) {
        // before holds a first unit that does not stop and at one that does, max(cursor + 1,
        // length) always stopping; halving ends with at one past before, the first unit that
        // stops.
        int before = FFirstDisplayChar, at = std::max(FCursorPos + 1, len);
        while (at - before > 1) {
            const int mid = before + (at - before) / 2;
            (stops(character(mid)) ? at : before) = mid;
        }
        FFirstDisplayChar = character(at);
    }
    FFirstDisplayChar = std::clamp(FFirstDisplayChar, 1, std::max(len, 1));
}

rtl::TPoint TKelSkinPngEdit::GetCharIndexAt(int X, int)
{
    rtl::TPoint result{-1, 0};
    if (FText.empty()) return result;
    const int len = static_cast<int>(FText.size());
    // Widths are added from the first displayed unit; the first unit whose right edge reaches X +
    // 4 gives the index, and a point past the drawn text or the right limit gives the text's
    // length.
    int p = FLeftOffset + LeftMargin();
    const int limit = Width() - FRightOffset - RightMargin();
    for (int i = FFirstDisplayChar - 1; i <= len; ++i) {
        const int w = GetCharWidth(i, FText);
        if (p + w >= X + 4) {
            result.X = i;
            break;
        }
        p += w;
        if (p >= limit) break;
    }
    if (result.X < 0) result.X = len;
    return result;
}

// ---- Painting --------------------------------------------------------------------

void TKelSkinPngEdit::PaintControl(gr32::TBitmap32& Buffer)
{
    if (FBorderVisible) {
        TKelSkinImageRef picture;
        // The hot border shows while focused or hovered, and the normal one when the hot picture
        // is missing.
        if (Focused() || FHot) picture = KelSkinResManager()->GetImageByName(FBorderHot);
        if (!picture) picture = KelSkinResManager()->GetImageByName(FBorderNormal);
        if (picture) DrawAutoStretch(*picture, Buffer, false);
    }
    // Items come first, then hint and text over them.
    PaintItems(Buffer);
    PaintTextHint(Buffer);
    PaintText(Buffer);
}

void TKelSkinPngEdit::PaintTextHint(gr32::TBitmap32& Buffer)
{
    // The hint shows only for empty text, and while focused only when FTextHintHideInKey is set.
    if ((Focused() && !FTextHintHideInKey) || !FText.empty()) return;
    Buffer.Font()->Assign(FFontHint.get());
    Buffer.Textout(FLeftOffset + LeftMargin(), HintTop(), FTextHint);
}

void TKelSkinPngEdit::PaintText(gr32::TBitmap32& Buffer)
{
    const int top = TextTop();
    int x = FLeftOffset + LeftMargin();
    FCursorXPos = x;
    const int limit = Width() - FRightOffset - RightMargin();
    const int len = static_cast<int>(FText.size());
    const int selStart = SelStart();
    const int selLength = SelLength();
    int caretX = -1;
    // Characters are drawn whole from FFirstDisplayChar until x reaches the right limit; caretX
    // takes the x after the unit at the selection start.
    for (int i = FFirstDisplayChar; i <= len;) {
        const int n = CharLength(i);
        const rtl::String ch = FromModel(FText.substr(i - 1, n));
        const bool selected = selLength > 0 && selStart < i && i <= selStart + selLength;
        DrawTextPart(Buffer, x, top, ch, selected);
        x += Measure(Font()).TextWidth(ch);
        if (selStart == i) caretX = x;
        if (x >= limit) break;
        i += n;
    }
    // At gap 0 the caret stays at the left margin; otherwise it uses caretX, or the width of the
    // run from the first displayed unit through the cursor, less 1.
    if (FCursorPos > 0) {
        if (caretX >= 0)
            FCursorXPos = caretX;
        else
            FCursorXPos += GetTextWidthOf(FFirstDisplayChar, FCursorPos - FFirstDisplayChar + 1, FText) - 1;
    }
    // Both index values passed here are below 1, so DrawCaret adds no character width.
    if (Focused() && FCursorShowing) DrawCaret(Buffer, FCursorXPos, (!FText.empty() && FCursorPos != 0) ? -1 : 0);
}

void TKelSkinPngEdit::DrawTextPart(gr32::TBitmap32& Buffer, int X, int Y, const rtl::String& AText, bool Selected)
{
    vcl::TFont* font = Buffer.Font();
    if (!font->Equals(*Font())) font->Assign(Font());
    Buffer.Textout(X, Y, AText);
    const vcl::TColor saved = font->Color();
    // A selected part is drawn again over a highlight box one pixel taller at top and bottom, in
    // the highlight text colour, and the font colour is restored after.
    if (Selected && Enabled()) {
        font->SetColor(vcl::clHighlightText);
        const rtl::TSize extent = Buffer.TextExtent(AText);
        Buffer.FillRectTS(X, Y - 1, X + extent.cx, Y + extent.cy + 1, gr32::Color32(vcl::clHighlight));
        Buffer.Textout(X, Y, AText);
    }
    font->SetColor(saved);
}

void TKelSkinPngEdit::DrawCaret(gr32::TBitmap32& Buffer, int X, int Index)
{
    int w = 0;
    if (Index >= 1) {
        const int n = CharLength(Index);
        w = Buffer.TextWidth(FromModel(FText.substr(std::min<size_t>(Index - 1, FText.size()), n))) - 1;
    }
    const int h = GetFontHeight();
    // The caret's top follows the text's rule, centred on the buffer's height when Space is off.
    const int top = FSpace->Active() ? FSpace->Top() : (Buffer.Height() - h) / 2;
    Buffer.VertLineS(X + w, top, top + h, gr32::Color32(FCursorColor));
}

// ---- Items -----------------------------------------------------------------------

vcl::TCollectionItemClass TKelSkinPngEdit::GetItemClass() { return vcl::ItemClassOf<TKelEditItem>(); }

TKelEditItemsClass TKelSkinPngEdit::GetItemsClass()
{
    return [](TKelSkinPngEdit* Edit) { return std::make_unique<TKelEditItems>(Edit); };
}

TKelEditItem* TKelSkinPngEdit::CreateNewItem() { return static_cast<TKelEditItem*>(FItems->vcl::TCollection::Add()); }

void TKelSkinPngEdit::ItemsChanged() { Invalidate(); }

void TKelSkinPngEdit::ItemDeleting(TKelEditItem* Item)
{
    // A deleted check item is forgotten so the edit no longer refers to it.
    if (Item == FCheckItem) FCheckItem = nullptr;
    Invalidate();
}

void TKelSkinPngEdit::PaintItems(gr32::TBitmap32& Buffer)
{
    for (int i = 0; i < FItems->Count(); ++i) {
        TKelEditItem* item = FItems->Items(i);
        TKelLocateObj* pos = item->Pos();
        if (item->Visible()) {
            // Right-aligned items count X from the right edge: Width 120 and X 20 draw at 100.
            const int x = pos->Align() == agLeft ? pos->X() : Width() - pos->X();
            const int y = pos->Y();
            // Visible MakeSpace items widen FLeftOffset to their right edge, or FRightOffset to
            // their distance from the right edge, so the text margins follow the items as they are
            // painted.
            if (item->MakeSpace()) {
                rtl::TRect r;
                item->GetItemRect(r);
                if (pos->Align() == agLeft) {
                    if (r.Right > FLeftOffset || FLeftOffset == 0) FLeftOffset = std::max(r.Right, 0);
                } else if (!rtl::IsRectEmpty(r)) {
                    // Only a picture that is there takes room at the right.
                    if (Width() - r.Left > FRightOffset || FRightOffset == 0)
                        FRightOffset = std::max(Width() - r.Left, 0);
                }
            }
            switch (item->Kind()) {
            case ikText:
                Buffer.Font()->Assign(item->Font());
                Buffer.Textout(x, y, item->Text());
                break;
            case ikImage:
                if (auto picture = KelSkinResManager()->GetImageByName(item->Image())) picture->DrawTo(Buffer, x, y);
                break;
            case ikButton: {
                TKelSkinImageRef picture;
                auto* store = KelSkinResManager();
                // A hot button shows its press picture while the left button is down, else its hot
                // one, falling back to its normal picture.
                if (i == FItems->HotIndex) {
                    if (FMouseButtons.Contains(vcl::mbLeft)) picture = store->GetImageByName(item->ImagePress());
                    if (!picture) picture = store->GetImageByName(item->ImageHot());
                }
                if (!picture) picture = store->GetImageByName(item->Image());
                if (picture) picture->DrawTo(Buffer, x, y);
                break;
            }
            }
        } else if (item->MakeSpace()) {
            // A hidden MakeSpace item gives its room back: a right one its X, a left one its X and
            // width, only when that fits in the current offset and never below 0.
            if (pos->Align() == agRight) {
                if (pos->X() <= FRightOffset) FRightOffset = std::max(FRightOffset - pos->X(), 0);
            } else {
                rtl::TRect r;
                item->GetItemRect(r);
                if (r.Right <= FLeftOffset) FLeftOffset = std::max(FLeftOffset - pos->X() - (r.Right - r.Left), 0);
            }
        }
    }
}

void TKelSkinPngEdit::ItemsMouseMove(int X, int Y)
{
    for (int i = 0; i < FItems->Count(); ++i) {
        TKelEditItem* item = FItems->Items(i);
        if (!item->Visible() || item->Kind() != ikButton) continue;
        rtl::TRect r;
        item->GetItemRect(r);
        // The first visible button under the point becomes hot, with its own cursor; staying on
        // the same button repaints nothing.
        if (rtl::PtInRect(r, rtl::Point(X, Y))) {
            if (i != FItems->HotIndex) {
                FItems->HotIndex = i;
                SetCursor(item->Curosor());
                Invalidate();
            }
            return;
        }
    }
    // Leaving every button restores the I-beam and clears the hot index.
    if (FItems->HotIndex >= 0) {
        SetCursor(vcl::crIBeam);
        FItems->HotIndex = -1;
        Invalidate();
    }
}

void TKelSkinPngEdit::ItemsClick(int X, int Y)
{
    auto holds = [X, Y](TKelEditItem* item) {
        rtl::TRect r;
        item->GetItemRect(r);
        return rtl::PtInRect(r, rtl::Point(X, Y));
    };
    // A click on the check item toggles Checked before the buttons are tried; only the first
    // button under the point gets Click.
    if (FShowCheckBox && FCheckItem && holds(FCheckItem)) {
        FChecked = !FChecked;
        UpdateCheckBoxImages();
    }
    for (int i = 0; i < FItems->Count(); ++i) {
        TKelEditItem* item = FItems->Items(i);
        if (item->Visible() && item->Kind() == ikButton && holds(item)) {
            item->Click();
            return;
        }
    }
}

void TKelSkinPngEdit::SetChecked(bool Value)
{
    if (FChecked == Value) return;
    FChecked = Value;
    UpdateCheckBoxImages();
}

void TKelSkinPngEdit::SetShowCheckBox(bool Value)
{
    if (FShowCheckBox == Value) return;
    FShowCheckBox = Value;
    UpdateCheckBoxItem();
}

void TKelSkinPngEdit::UpdateCheckBoxItem()
{
    // The check item is made on first show at (5, 6) and afterwards only hidden or shown.
    if (FShowCheckBox && !FCheckItem) {
        FCheckItem = FItems->Add();
        FCheckItem->Pos()->SetY(6);
        FCheckItem->Pos()->SetX(5);
        UpdateCheckBoxImages();
    }
    if (FCheckItem) FCheckItem->SetVisible(FShowCheckBox);
}

void TKelSkinPngEdit::UpdateCheckBoxImages()
{
    if (!FCheckItem) return;
    FCheckItem->SetImage(FChecked ? u"KelSkinCheckedCheckbox_18" : u"KelSkinUncheckedCheckbox_18");
    FCheckItem->SetImageHot(FChecked ? u"KelSkinCheckedCheckbox_18_h" : u"KelSkinUncheckedCheckbox_18_h");
}

} // namespace kelskin
