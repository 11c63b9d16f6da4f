// The toolkit's clipboard object over the window system's clipboard.
#include "platform/vcl/Clipbrd.h"
#include "platform/win/Windows.h"
#include "tests/support/TestKit.h"

#include <cstring>

using namespace vcl;

class ClipboardTest : public testkit::TDesktopTest {};

TEST_F(ClipboardTest, TextRoundTripAndFormats)
{
    TClipboard* c = Clipboard();
    EXPECT_FALSE(c->HasFormat(win::CF_UNICODETEXT));
    EXPECT_EQ(c->AsText(), u"");
    c->SetAsText(u"中文 text");
    EXPECT_TRUE(c->HasFormat(win::CF_UNICODETEXT));
    EXPECT_EQ(c->AsText(), u"中文 text");
    c->Clear();
    EXPECT_FALSE(c->HasFormat(win::CF_UNICODETEXT));

    // Text put there through the window system without a terminator reads to its end.
    ASSERT_TRUE(win::OpenClipboard(nullptr));
    win::EmptyClipboard();
    win::HGLOBAL mem = win::GlobalAlloc(win::GMEM_MOVEABLE, 4);
    std::memcpy(win::GlobalLock(mem), u"ab", 4);
    win::GlobalUnlock(mem);
    win::SetClipboardData(win::CF_UNICODETEXT, mem);
    win::CloseClipboard();
    EXPECT_EQ(c->AsText(), u"ab");
}
