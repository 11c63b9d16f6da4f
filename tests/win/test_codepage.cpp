// Code pages: conversions between the ANSI code page (936, 1252) and UTF-16, what
// becomes of bytes and characters that do not convert, the counting rules of the two
// functions, and a window that takes its typed characters in the code page.
#include "platform/win/Windows.h"
#include "platform/win/WinSystem.h"
#include "tests/support/TestKit.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace win;
using testkit::TMessageLog;

namespace {

class CodePageTest : public testkit::TDesktopTest {};

std::string Hex(const std::u16string& s)
{
    std::string out;
    char buf[8];
    for (char16_t u : s) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(u));
        out += buf;
    }
    return out;
}

std::string Hex(const std::string& s)
{
    std::string out;
    char buf[4];
    for (char b : s) {
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(b));
        out += buf;
    }
    return out;
}

// MultiByteToWideChar on the whole of `bytes` into a buffer of the size it asks for.
std::u16string ToWide(UINT cp, const std::string& bytes, DWORD flags = 0)
{
    const int need = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(need), u'\0');
    if (need > 0) MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), need);
    return out;
}

} // namespace

TEST_F(CodePageTest, BytesToUnicode)
{
    struct TCase {
        const char* Name;
        UINT CodePage;
        std::string Bytes;
        std::u16string Text;
    };
    const std::vector<TCase> cases = {
        {"ascii", 936, "Kb 10!", u"Kb 10!"},
        {"two Chinese characters", 936, "\xCB\xD1\xCB\xF7", u"搜索"},
        {"mixed", 936, "a\xCB\xD1" "b", u"a搜b"},
        {"trail byte in the ASCII range", 936, "\x81\x40", u"\u4E02"},
        {"the euro sign stands alone", 936, "\x80" "A", u"€A"},
        {"a byte that starts nothing", 936, "a\xFF" "b", u"a?b"},
        {"lead byte at the end", 936, "ab\xCB", u"ab?"},
        {"lead byte before a space: the space survives", 936, "\xCB x", u"? x"},
        {"a pair the table lacks", 936, "\xA2\xE3" "z", u"?z"},
        {"western", 1252, "caf\xE9 \x80", u"café €"},
        {"western hole", 1252, "\x81", u"\u0081"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Hex(ToWide(c.CodePage, c.Bytes)), Hex(c.Text));
    }
}

TEST_F(CodePageTest, UnicodeToBytes)
{
    struct TCase {
        const char* Name;
        UINT CodePage;
        std::u16string Text;
        std::string Bytes;
        bool UsedDefault;
    };
    const std::vector<TCase> cases = {
        {"ascii", 936, u"abc", "abc", false},
        {"Chinese", 936, u"双11保暖", "\xCB\xAB" "11\xB1\xA3\xC5\xAF", false},
        {"euro", 936, u"€", "\x80", false},
        {"a character the code page lacks", 936, u"a한b", "a?b", true},
        {"a pair is one character", 936, u"\U0001F600", "?", true},
        {"an unpaired surrogate", 936, std::u16string(u"x") + char16_t(0xDC00), "x?", true},
        {"western", 1252, u"café", "caf\xE9", false},
        {"Chinese in the western page", 1252, u"搜", "?", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        BOOL used = 2;
        const int n = static_cast<int>(c.Text.size());
        const int need = WideCharToMultiByte(c.CodePage, 0, c.Text.data(), n, nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<size_t>(need), '\0');
        EXPECT_EQ(WideCharToMultiByte(c.CodePage, 0, c.Text.data(), n, out.data(), need, nullptr, &used), need);
        EXPECT_EQ(Hex(out), Hex(c.Bytes));
        EXPECT_EQ(used, c.UsedDefault ? TRUE : FALSE);
    }
    // The caller's default character.
    char out[4] = {};
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"한", 1, out, 4, "*", nullptr), 1);
    EXPECT_EQ(out[0], '*');
}

// Every pair of the double-byte page either converts and comes back as the same two
// bytes, or is one '?' (a pair the table does not hold).
TEST_F(CodePageTest, EveryDoubleBytePairRoundTrips)
{
    int converted = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string wide = ToWide(936, pair);
            ASSERT_GE(wide.size(), 1u) << Hex(pair);
            if (wide == u"?") continue;
            ASSERT_EQ(wide.size(), 1u) << Hex(pair);
            ++converted;
            EXPECT_EQ(Hex(StringToAnsi(wide, 936)), Hex(pair));
        }
    }
    EXPECT_GT(converted, 21000); // the whole of GBK
}

TEST_F(CodePageTest, CountingAndFailures)
{
    // -1: up to and with the terminating zero.
    EXPECT_EQ(MultiByteToWideChar(936, 0, "\xCB\xD1" "a", -1, nullptr, 0), 3);
    char16_t wide[3] = {u'x', u'x', u'x'};
    EXPECT_EQ(MultiByteToWideChar(936, 0, "\xCB\xD1" "a", -1, wide, 3), 3);
    EXPECT_EQ(std::u16string(wide), u"搜a");
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"搜a", -1, nullptr, 0, nullptr, nullptr), 4);

    char16_t one[1];
    char bytes[1];
    struct TFail {
        const char* Name;
        std::function<int()> Call;
        DWORD Error;
    };
    const std::vector<TFail> fails = {
        {"buffer too small", [&] { return MultiByteToWideChar(936, 0, "ab", 2, one, 1); }, ERROR_INSUFFICIENT_BUFFER},
        {"bytes buffer too small", [&] { return WideCharToMultiByte(936, 0, u"搜", 1, bytes, 1, nullptr, nullptr); },
         ERROR_INSUFFICIENT_BUFFER},
        {"empty source", [&] { return MultiByteToWideChar(936, 0, "a", 0, one, 1); }, ERROR_INVALID_PARAMETER},
        {"no source", [&] { return WideCharToMultiByte(936, 0, nullptr, 3, bytes, 1, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"a code page we lack", [&] { return MultiByteToWideChar(437, 0, "a", 1, one, 1); }, ERROR_INVALID_PARAMETER},
        {"strict: lone lead byte", [&] { return MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, "a\xCB", 2, nullptr, 0); },
         ERROR_NO_UNICODE_TRANSLATION},
        {"strict: a pair the table lacks",
         [&] { return MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, "\xA2\xE3", 2, nullptr, 0); },
         ERROR_NO_UNICODE_TRANSLATION},
    };
    for (const auto& f : fails) {
        SCOPED_TRACE(f.Name);
        SetLastError(0);
        EXPECT_EQ(f.Call(), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(f.Error));
    }
}

TEST_F(CodePageTest, TheAnsiCodePageIsASetting)
{
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_FALSE(IsDBCSLeadByte(0xCB));
    EXPECT_EQ(AnsiToString("\xE9"), u"é");
    SetACP(936);
    EXPECT_EQ(GetACP(), 936u);
    for (int b : {0x81, 0xCB, 0xFE}) EXPECT_TRUE(IsDBCSLeadByte(static_cast<BYTE>(b))) << b;
    for (int b : {0x00, 0x41, 0x80, 0xFF}) EXPECT_FALSE(IsDBCSLeadByte(static_cast<BYTE>(b))) << b;
    EXPECT_EQ(AnsiToString("\xCB\xD1"), u"搜");
    EXPECT_EQ(Hex(StringToAnsi(u"索")), Hex(std::string("\xCB\xF7")));
    // A font description's face name goes through the code page both ways; one too
    // long for the field is cut between characters.
    LOGFONTW wide;
    std::u16string(u"宋体").copy(wide.lfFaceName, 2);
    wide.lfHeight = -13;
    const LOGFONTA ansi = LogFontToAnsi(wide);
    EXPECT_EQ(Hex(ansi.lfFaceName), Hex("\xCB\xCE\xCC\xE5"));
    EXPECT_EQ(ansi.lfHeight, -13);
    EXPECT_EQ(std::u16string(LogFontToWide(ansi).lfFaceName), u"宋体");
    std::u16string(u"a搜搜搜搜搜搜搜搜搜搜搜搜搜搜搜").copy(wide.lfFaceName, 16); // 31 bytes
    EXPECT_EQ(std::strlen(LogFontToAnsi(wide).lfFaceName), 31u);
    std::u16string(u"ab搜搜搜搜搜搜搜搜搜搜搜搜搜搜").copy(wide.lfFaceName, 16); // 32 bytes: one pair goes
    EXPECT_EQ(std::strlen(LogFontToAnsi(wide).lfFaceName), 30u);
    ResetWindowSystem();
    EXPECT_EQ(GetACP(), 1252u);
}

// Typed characters reach a window that reads the code page byte by byte; a composition
// result that the window leaves to the default arrives as WM_IME_CHAR per character.
TEST_F(CodePageTest, AWindowTakesItsCharactersInTheCodePage)
{
    SetACP(936);
    TMessageLog log;
    const HWND h = testkit::CreateTestWindow(testkit::TWindowSpec().Bounds({10, 10, 110, 60}).Log(&log));
    const HWND other = testkit::CreateTestWindow(testkit::TWindowSpec().Bounds({10, 100, 110, 160}).Log(&log));
    SetWindowAnsiChars(h, true);
    EXPECT_FALSE(IsWindowUnicode(h));
    EXPECT_TRUE(IsWindowUnicode(other));
    auto chars = [&](HWND w, UINT msg) {
        std::vector<WPARAM> out;
        for (const auto& e : log.Entries())
            if (e.Wnd == w && e.Msg == msg) out.push_back(e.WParam);
        return out;
    };

    SetFocus(h);
    RunFor(10);
    log.Clear();
    Input().Type(u"搜a\U0001F600");
    RunFor(20);
    EXPECT_EQ(chars(h, WM_CHAR), (std::vector<WPARAM>{0xCB, 0xD1, 'a', '?'}));
    // A half of a pair without its partner is one default character.
    log.Clear();
    for (char16_t u : {char16_t(0xD83D), char16_t(u'x'), char16_t(0xDE00), char16_t(u'y')}) {
        MSG key{};
        key.hwnd = h;
        key.message = WM_KEYDOWN;
        key.wParam = VK_PACKET;
        key.lParam = static_cast<LPARAM>((static_cast<uint64_t>(u) << 32) | 1);
        TranslateMessage(&key);
    }
    RunFor(20);
    EXPECT_EQ(chars(h, WM_CHAR), (std::vector<WPARAM>{'?', 'x', '?', 'y'}));

    // The window keeps its composition context but leaves the result to the default.
    log.Clear();
    ImeComposeResult(u"索b");
    RunFor(20);
    EXPECT_EQ(chars(h, WM_IME_CHAR), (std::vector<WPARAM>{0xCBF7, 'b'}));
    EXPECT_EQ(chars(h, WM_CHAR), (std::vector<WPARAM>{0xCB, 0xF7, 'b'}));
    // Without a context, what the display's input method commits arrives the same way.
    ImmAssociateContext(h, nullptr);
    log.Clear();
    display::TInputEvent committed;
    committed.Kind = display::TInputKind::Composition;
    committed.Text = u"索b";
    Desktop().QueueInput(committed);
    RunFor(20);
    EXPECT_EQ(chars(h, WM_IME_CHAR), (std::vector<WPARAM>{0xCBF7, 'b'}));
    EXPECT_EQ(chars(h, WM_CHAR), (std::vector<WPARAM>{0xCB, 0xF7, 'b'}));

    // A Unicode window gets the same input as UTF-16.
    SetFocus(other);
    RunFor(10);
    log.Clear();
    Input().Type(u"搜");
    RunFor(20);
    ImeComposeResult(u"索");
    RunFor(20);
    EXPECT_EQ(chars(other, WM_CHAR), (std::vector<WPARAM>{0x641C, 0x7D22}));
}
