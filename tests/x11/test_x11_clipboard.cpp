// The clipboard across applications: text the program copies is the server's
// CLIPBOARD selection for another client, and text another client owns there is what
// the program pastes. The other client is the fixture's second connection, or (while
// the program waits for an answer) a third connection served from a thread of its own.
#include "X11Fixture.h"

#include "ClipboardOwner.h"

#include "platform/win/Windows.h"

#include <X11/Xatom.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

using namespace win;
using x11test::TOtherOwner;
using x11test::X11Test;

namespace {

void PutText(const std::u16string& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(h), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    GlobalUnlock(h);
    SetClipboardData(CF_UNICODETEXT, h);
    CloseClipboard();
}

std::u16string GetText()
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return u"<none>";
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    return h ? std::u16string(static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(h)))) : u"<none>";
}

} // namespace

TEST_F(X11Test, CopiedTextIsTheClipboardSelectionForOtherClients)
{
    PutText(u"中文 and text");
    Display* other = Check();
    const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(other, "UTF8_STRING", False);
    const Atom prop = XInternAtom(other, "X11TEST_PASTE", False);
    ASSERT_NE(XGetSelectionOwner(other, clipboard), static_cast<Window>(None));
    const Window w = XCreateSimpleWindow(other, Root(), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(other, clipboard, utf8, prop, w, CurrentTime);
    XFlush(other);
    XEvent ev{};
    ASSERT_TRUE(PumpUntil([&] { return XCheckTypedWindowEvent(other, w, SelectionNotify, &ev) == True; }));
    ASSERT_EQ(ev.xselection.property, prop);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(other, w, prop, 0, 1024, True, AnyPropertyType, &type, &format, &n, &after, &data),
              Success);
    EXPECT_EQ(type, utf8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), n), "中文 and text");
    XFree(data);
    XDestroyWindow(other, w);

    // Emptying the clipboard gives the selection up.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_TRUE(PumpUntil([&] { return XGetSelectionOwner(other, clipboard) == None; }));
}

TEST_F(X11Test, TextAnotherClientOwnsIsWhatThePasteReads)
{
    PutText(u"ours");
    {
        TOtherOwner owner(DisplayString(Check()), "粘贴 from elsewhere");
        EXPECT_EQ(GetText(), u"粘贴 from elsewhere");
        EXPECT_GE(owner.Answered(), 1);
    }
    // Copying again takes the selection back, and reading needs no other client.
    PutText(u"ours again");
    EXPECT_EQ(GetText(), u"ours again");
}

// Another client's text is taken up to 4 MB: a longer one is cut to its whole
// characters within the cap (here the cap falls inside a three-byte character), in
// bounded time; one at the cap comes whole.
TEST_F(X11Test, ALongForeignTextIsCutAtACharacterWithinTheCap)
{
    constexpr size_t cap = size_t(4) << 20;
    struct Case {
        const char* name;
        std::string utf8;
        size_t chars; // what the paste reads, in UTF-16 units
    } cases[] = {
        {"6 MB of three-byte characters", [] {
             std::string s;
             for (size_t i = 0; i < (size_t(6) << 20) / 3; ++i) s += "粘";
             return s;
         }(), cap / 3},
        {"4 MB of ASCII", std::string(cap, 'a'), cap},
        // Four-byte characters are surrogate pairs: a pair is never split.
        {"5 MB of four-byte characters", [] {
             std::string s;
             for (size_t i = 0; i < (size_t(5) << 20) / 4 + 1; ++i) s += "\U0001F600";
             return s;
         }(), cap / 4 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOtherOwner owner(DisplayString(Check()), c.utf8);
        const auto start = std::chrono::steady_clock::now();
        const std::u16string text = GetText();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(text.size(), c.chars);
        EXPECT_EQ(text, rtl::Utf8ToString(std::string_view(c.utf8).substr(0, rtl::StringToUtf8(text).size())));
        EXPECT_LE(seconds, 2.0);
        std::printf("%-32s %zu bytes offered, %zu units read in %.2f s\n", c.name, c.utf8.size(), text.size(),
                    seconds);
    }
}
