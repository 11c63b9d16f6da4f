// The caret, the clipboard with global memory, and the input-method contexts.
#include "platform/display/Display.h"
#include "platform/win/Internal.h"
#include "platform/win/WinNls.h"
#include "platform/win/WinImm.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace win {

using namespace detail;

namespace detail {

void ResetServices()
{
    auto& st = S();
    st.CaretWnd = nullptr;
    st.CaretHide = 1;
    st.CaretPos = {};
    st.CaretSize = {};
    st.CaretBlink = 530;
    st.ClipOpen = nullptr;
    st.ClipIsOpen = false;
    st.ClipChanged = false;
    st.Clipboard.clear();
    st.Globals.clear();
    st.Imes.clear();
    st.ImeAssoc.clear();
    st.DefaultIme = NewHandle<HIMC>();
    st.Imes[st.DefaultIme] = TImeContext{};
}

} // namespace detail

// ---- Caret -----------------------------------------------------------------------

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    auto& st = S();
    if (!Find(hwnd)) return FALSE;
    st.CaretWnd = hwnd;
    st.CaretSize = {width > 0 ? width : GetSystemMetrics(SM_CXBORDER), height > 0 ? height : 16};
    st.CaretPos = {};
    st.CaretHide = 1;
    return TRUE;
}

BOOL DestroyCaret()
{
    auto& st = S();
    if (!st.CaretWnd) return FALSE;
    st.CaretWnd = nullptr;
    st.CaretHide = 1;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    auto& st = S();
    if (!st.CaretWnd || (hwnd && hwnd != st.CaretWnd) || st.CaretHide == 0) return FALSE;
    --st.CaretHide;
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    auto& st = S();
    if (!st.CaretWnd || (hwnd && hwnd != st.CaretWnd)) return FALSE;
    ++st.CaretHide;
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    auto& st = S();
    if (!st.CaretWnd) return FALSE;
    st.CaretPos = {x, y};
    return TRUE;
}

BOOL GetCaretPos(POINT* pt)
{
    if (!pt) return FALSE;
    *pt = S().CaretPos;
    return TRUE;
}

UINT GetCaretBlinkTime() { return S().CaretBlink; }

BOOL SetCaretBlinkTime(UINT ms)
{
    S().CaretBlink = ms;
    return TRUE;
}

// ---- Global memory ---------------------------------------------------------------

HGLOBAL GlobalAlloc(UINT, size_t bytes)
{
    HGLOBAL h = reinterpret_cast<HGLOBAL>(NewHandleValue());
    S().Globals[h].assign(bytes, 0);
    return h;
}

LPVOID GlobalLock(HGLOBAL mem)
{
    auto& g = S().Globals;
    auto it = g.find(mem);
    if (it == g.end()) return nullptr;
    // A zero-sized block still has an address.
    if (it->second.empty()) it->second.reserve(1);
    return it->second.data();
}

BOOL GlobalUnlock(HGLOBAL mem) { return S().Globals.count(mem) ? TRUE : FALSE; }

size_t GlobalSize(HGLOBAL mem)
{
    auto& g = S().Globals;
    auto it = g.find(mem);
    return it == g.end() ? 0 : it->second.size();
}

HGLOBAL GlobalFree(HGLOBAL mem)
{
    auto& st = S();
    if (!st.Globals.count(mem)) return mem;
    for (auto& [fmt, h] : st.Clipboard)
        if (h == mem) return mem; // the clipboard owns it
    st.Globals.erase(mem);
    return nullptr;
}

// ---- Clipboard -------------------------------------------------------------------

namespace {

// Text another application offers on the display replaces what the program held (the
// other application owns the clipboard now). Not while the program itself writes it.
void PullForeignClipboard()
{
    auto& st = S();
    if (st.ClipChanged) return;
    std::optional<std::u16string> text = display::Current().ForeignClipboardText();
    if (!text) return;
    for (auto& [fmt, h] : st.Clipboard) st.Globals.erase(h);
    st.Clipboard.clear();
    const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text->size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(h), text->c_str(), (text->size() + 1) * sizeof(char16_t));
    st.Clipboard[CF_UNICODETEXT] = h;
}

// Tells the display what text the program's clipboard now holds.
void PushClipboardText()
{
    auto& st = S();
    auto it = st.Clipboard.find(CF_UNICODETEXT);
    if (it == st.Clipboard.end()) {
        display::Current().ClipboardTextChanged(nullptr);
        return;
    }
    const auto& bytes = st.Globals[it->second];
    const auto* p = reinterpret_cast<const char16_t*>(bytes.data());
    const size_t units = bytes.size() / sizeof(char16_t);
    const std::u16string text(p, std::find(p, p + units, u'\0'));
    display::Current().ClipboardTextChanged(&text);
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    auto& st = S();
    if (st.ClipIsOpen || (owner && !Find(owner))) return FALSE;
    st.ClipIsOpen = true;
    st.ClipOpen = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    auto& st = S();
    if (!st.ClipIsOpen) return FALSE;
    st.ClipIsOpen = false;
    st.ClipOpen = nullptr;
    if (st.ClipChanged) {
        st.ClipChanged = false;
        PushClipboardText();
    }
    return TRUE;
}

BOOL EmptyClipboard()
{
    auto& st = S();
    if (!st.ClipIsOpen) return FALSE;
    for (auto& [fmt, h] : st.Clipboard) st.Globals.erase(h);
    st.Clipboard.clear();
    st.ClipChanged = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    auto& st = S();
    if (!st.ClipIsOpen || !data || !st.Globals.count(data)) return nullptr;
    auto it = st.Clipboard.find(format);
    if (it != st.Clipboard.end() && it->second != data) st.Globals.erase(it->second);
    st.Clipboard[format] = data;
    st.ClipChanged = true;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    auto& st = S();
    if (format == CF_UNICODETEXT) PullForeignClipboard();
    auto it = st.Clipboard.find(format);
    return it == st.Clipboard.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format == CF_UNICODETEXT) PullForeignClipboard();
    return S().Clipboard.count(format) ? TRUE : FALSE;
}

// ---- Input method ----------------------------------------------------------------

namespace {

TImeContext* Ime(HIMC imc)
{
    auto& m = S().Imes;
    auto it = m.find(imc);
    return it == m.end() ? nullptr : &it->second;
}

} // namespace

HIMC ImmGetContext(HWND hwnd)
{
    auto& st = S();
    if (!Find(hwnd)) return nullptr;
    auto it = st.ImeAssoc.find(hwnd);
    return it == st.ImeAssoc.end() ? st.DefaultIme : it->second;
}

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

HIMC ImmCreateContext()
{
    HIMC h = NewHandle<HIMC>();
    S().Imes[h] = TImeContext{};
    return h;
}

BOOL ImmDestroyContext(HIMC imc)
{
    auto& st = S();
    if (imc == st.DefaultIme || !st.Imes.erase(imc)) return FALSE;
    for (auto it = st.ImeAssoc.begin(); it != st.ImeAssoc.end();) {
        if (it->second == imc) it = st.ImeAssoc.erase(it);
        else ++it;
    }
    return TRUE;
}

HIMC ImmAssociateContext(HWND hwnd, HIMC imc)
{
    auto& st = S();
    if (!Find(hwnd) || (imc && !Ime(imc))) return nullptr;
    HIMC old = ImmGetContext(hwnd);
    st.ImeAssoc[hwnd] = imc;
    return old;
}

BOOL ImmSetCompositionWindow(HIMC imc, const COMPOSITIONFORM* form)
{
    TImeContext* c = Ime(imc);
    if (!c || !form) return FALSE;
    c->CompositionStyle = form->dwStyle;
    c->CompositionPos = form->ptCurrentPos;
    c->CompositionArea = form->rcArea;
    // The display's input method follows the focus window's caret: the current position,
    // at the bottom of the area for CFS_RECT.
    const HWND focus = GetFocus();
    if (focus && ImmGetContext(focus) == imc) {
        POINT spot = form->ptCurrentPos;
        if (form->dwStyle & CFS_RECT) spot.Y = form->rcArea.Bottom;
        ClientToScreen(focus, &spot);
        display::Current().SetCompositionSpot(reinterpret_cast<uintptr_t>(GetAncestor(focus, GA_ROOT)), spot);
    }
    return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC imc, COMPOSITIONFORM* form)
{
    TImeContext* c = Ime(imc);
    if (!c || !form) return FALSE;
    form->dwStyle = c->CompositionStyle;
    form->ptCurrentPos = c->CompositionPos;
    form->rcArea = c->CompositionArea;
    return TRUE;
}

BOOL ImmSetCompositionFontW(HIMC imc, const LOGFONTW* font)
{
    TImeContext* c = Ime(imc);
    if (!c || !font) return FALSE;
    c->Font = *font;
    return TRUE;
}

BOOL ImmSetCompositionFontA(HIMC imc, const LOGFONTA* font)
{
    TImeContext* c = Ime(imc);
    if (!c || !font) return FALSE;
    c->Font = LogFontToWide(*font);
    return TRUE;
}

BOOL ImmGetCompositionFontW(HIMC imc, LOGFONTW* font)
{
    TImeContext* c = Ime(imc);
    if (!c || !font) return FALSE;
    *font = c->Font;
    return TRUE;
}

LONG ImmGetCompositionStringW(HIMC imc, DWORD index, LPVOID buffer, DWORD bufLen)
{
    TImeContext* c = Ime(imc);
    if (!c || (index != GCS_RESULTSTR && index != GCS_COMPSTR)) return IMM_ERROR_GENERAL;
    const String& s = index == GCS_RESULTSTR ? c->Result : c->Composition;
    const DWORD bytes = static_cast<DWORD>(s.size() * sizeof(char16_t));
    if (!buffer || bufLen == 0) return static_cast<LONG>(bytes);
    const DWORD n = std::min(bytes, bufLen & ~DWORD(1));
    std::memcpy(buffer, s.data(), n);
    return static_cast<LONG>(n);
}

BOOL ImmGetOpenStatus(HIMC imc)
{
    TImeContext* c = Ime(imc);
    return c && c->Open;
}

BOOL ImmSetOpenStatus(HIMC imc, BOOL open)
{
    TImeContext* c = Ime(imc);
    if (!c) return FALSE;
    c->Open = open != 0;
    return TRUE;
}

void ImeSetComposition(const rtl::String& composition)
{
    HWND h = GetFocus();
    TImeContext* c = Ime(ImmGetContext(h));
    if (!h || !c) return;
    TDispatchScope scope;
    const bool starting = c->Composition.empty();
    c->Composition = composition;
    if (starting) SendSys(h, WM_IME_STARTCOMPOSITION, 0, 0);
    if (!Find(h)) return;
    const WPARAM last = composition.empty() ? 0 : composition.back();
    SendSys(h, WM_IME_COMPOSITION, last, GCS_COMPSTR);
}

void ImeComposeResult(const rtl::String& result)
{
    HWND h = GetFocus();
    HIMC imc = ImmGetContext(h);
    TImeContext* c = Ime(imc);
    if (!h || !c) return;
    TDispatchScope scope;
    const bool started = !c->Composition.empty();
    if (!started) SendSys(h, WM_IME_STARTCOMPOSITION, 0, 0);
    if (!Find(h) || !(c = Ime(imc))) return;
    c->Composition.clear();
    c->Result = result;
    const WPARAM last = result.empty() ? 0 : result.back();
    SendSys(h, WM_IME_COMPOSITION, last, GCS_RESULTSTR);
    if ((c = Ime(imc))) c->Result.clear();
    if (Find(h)) SendSys(h, WM_IME_ENDCOMPOSITION, 0, 0);
}

} // namespace win
