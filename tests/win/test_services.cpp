// Caret, clipboard, the input-method context and the shared system colour table.
#include "tests/support/TestKit.h"

#include <cstring>

using namespace win;
using namespace testkit;

namespace {

class Services : public TDesktopTest {};

} // namespace

TEST_F(Services, ClipboardHoldsUnicodeText)
{
    HWND h = CreateTestWindow(TWindowSpec());
    EXPECT_FALSE(EmptyClipboard()); // not open
    ASSERT_TRUE(OpenClipboard(h));
    EXPECT_FALSE(OpenClipboard(h)); // once at a time
    EXPECT_TRUE(EmptyClipboard());
    const std::u16string text = u"h\u00e9llo \U0001F600";
    // The text is six single units plus a surrogate pair for the emoji, so 8 char16_t units; with
    // the terminator that is 9 units or 18 bytes, which GlobalSize must report on the way back.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    GlobalUnlock(mem);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, mem), mem);
    // GlobalFree handing back its argument instead of null is its failure result: once placed, the
    // block is no longer the caller's to free.
    EXPECT_EQ(GlobalFree(mem), mem); // the clipboard owns it now
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Only the format that was set is reported; no ANSI text is produced from the Unicode entry.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // Reading needs the clipboard open, but not by a particular window, so a null owner is
    // accepted.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE got = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(got))), text);
    EXPECT_EQ(GlobalSize(got), (text.size() + 1) * 2);
    EmptyClipboard();
    CloseClipboard();
    // With the clipboard emptied and closed, no data handle comes back for the format.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
}

TEST_F(Services, CaretStateFollowsItsWindow)
{
    HWND h = CreateTestWindow(TWindowSpec());
    // ShowCaret fails while the window has no caret; the created 1 by 14 caret starts hidden, so
    // the first ShowCaret succeeds and a second one does not.
    EXPECT_FALSE(ShowCaret(h));
    EXPECT_TRUE(CreateCaret(h, nullptr, 1, 14));
    EXPECT_TRUE(SetCaretPos(5, 6));
    POINT p;
    // GetCaretPos reports exactly the position SetCaretPos stored.
    GetCaretPos(&p);
    EXPECT_EQ(p, POINT(5, 6));
    EXPECT_TRUE(ShowCaret(h));
    EXPECT_FALSE(ShowCaret(h)); // already shown
    EXPECT_TRUE(HideCaret(h));
    // Destroying the window takes its caret with it, so DestroyCaret afterwards finds nothing.
    DestroyWindow(h);
    EXPECT_FALSE(DestroyCaret()); // went with its window
}

TEST_F(Services, CompositionResultBecomesImeCharsAndChars)
{
    TMessageLog log;
    LONG bytesSeen = -1;
    std::u16string textSeen;
    // Only a WM_IME_COMPOSITION carrying GCS_RESULTSTR is read: first with a null buffer for the
    // length, then into a zeroed 16-byte buffer so the copy stays terminated; returning nullopt
    // leaves the message to the window's other handling.
    HWND h = CreateTestWindow(TWindowSpec().Log(&log).Handler([&](HWND w, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_IME_COMPOSITION && (l & GCS_RESULTSTR)) {
            HIMC imc = ImmGetContext(w);
            bytesSeen = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
            char16_t buf[8] = {};
            ImmGetCompositionStringW(imc, GCS_RESULTSTR, buf, sizeof buf);
            textSeen = buf;
            ImmReleaseContext(w, imc);
        }
        return std::nullopt;
    }));
    SetFocus(h);
    HIMC imc = ImmGetContext(h);
    COMPOSITIONFORM cf;
    cf.dwStyle = CFS_POINT;
    cf.ptCurrentPos = {7, 8};
    EXPECT_TRUE(ImmSetCompositionWindow(imc, &cf));
    LOGFONTA lfa;
    std::strcpy(lfa.lfFaceName, "Tahoma");
    lfa.lfHeight = -13;
    EXPECT_TRUE(ImmSetCompositionFontA(imc, &lfa));
    LOGFONTW lfw;
    // The font set through the ANSI call reads back through the wide call with the same face name.
    ImmGetCompositionFontW(imc, &lfw);
    EXPECT_EQ(std::u16string(lfw.lfFaceName), u"Tahoma");
    log.Clear();
    // Two characters make a 4-byte result string, and each yields a WM_IME_CHAR followed by a
    // WM_CHAR between start and end of composition; the last WM_CHAR carries the second character.
    ImeComposeResult(u"\u65e5\u672c");
    EXPECT_EQ(bytesSeen, 4); // a byte count
    EXPECT_EQ(textSeen, u"\u65e5\u672c");
    EXPECT_EQ(log.Messages(h, {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_CHAR, WM_CHAR,
                               WM_IME_ENDCOMPOSITION}),
              (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_CHAR, WM_CHAR, WM_IME_CHAR,
                                 WM_CHAR, WM_IME_ENDCOMPOSITION}));
    EXPECT_EQ(log.Last(WM_CHAR, h)->WParam, 0x672Cu);
    // With its context taken away the window gets no composition.
    EXPECT_EQ(ImmAssociateContext(h, nullptr), imc);
    // ImmAssociateContext returns the context it replaced, and afterwards the window has none to
    // hand out.
    EXPECT_EQ(ImmGetContext(h), nullptr);
    log.Clear();
    ImeComposeResult(u"x");
    // Without a context, composing logs no message for any window.
    EXPECT_EQ(log.Entries().size(), 0u);
    // The context goes back before the test ends; a null context makes the query fail with
    // IMM_ERROR_GENERAL instead of giving a length.
    ImmAssociateContext(h, imc);
    EXPECT_EQ(ImmGetCompositionStringW(nullptr, GCS_RESULTSTR, nullptr, 0), IMM_ERROR_GENERAL);
}

TEST_F(Services, ChangedSystemColoursReachThePictureLibrary)
{
    // The high bit over the COLOR_BTNFACE index makes a picture-library reference to a system
    // colour, resolved through the window system's colour table when it is used.
    const gr32::TColor btnFace = static_cast<gr32::TColor>(0x80000000u | COLOR_BTNFACE);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), static_cast<COLORREF>(gr32::DefaultSysColor(COLOR_BTNFACE)));
    const int index = COLOR_BTNFACE;
    const COLORREF red = RGB(0xFF, 0, 0);
    SetSysColors(1, &index, &red);
    // The COLORREF red, 0x000000FF in byte order, comes back as opaque 0xFFFF0000, so the library
    // reads the changed table.
    EXPECT_EQ(gr32::Color32(btnFace), 0xFFFF0000u);
    ResetDesktop(); // the defaults come back, and with them the picture library's answer
    EXPECT_EQ(gr32::ColorToRGB(btnFace), gr32::DefaultSysColor(COLOR_BTNFACE));
}
