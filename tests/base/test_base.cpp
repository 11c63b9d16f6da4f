/*
 * Checks the UTF-8/UTF-16 conversions, including surrogate pairs and malformed input becoming
 * U+FFFD, along with the rounding and rectangle helpers from the base types. Each test is
 * independent and uses only literal inputs.
 */
#include "platform/base/SysUtils.h"
#include "platform/base/Types.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Utf, RoundTripsBmpAstralAndCjk)
{
    // Two three-byte sequences each become one UTF-16 unit, while the four-byte sequence becomes
    // two units.
    const std::string text = "Tahoma \xE5\xAE\x8B\xE4\xBD\x93 \xF0\x9F\x98\x80";
    String s = Utf8ToString(text);
    EXPECT_EQ(s.size(), 7u + 2u + 1u + 2u); // the emoji takes a surrogate pair
    EXPECT_EQ(StringToUtf8(s), text);
}

TEST(Utf, MalformedBytesBecomeReplacementCharacters)
{
    struct Case { std::string in; String out; };
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC3", u"\uFFFD"},             // truncated two-byte sequence
        {"\xE0\x80\x80", u"\uFFFD"},     // overlong
        {"\xED\xA0\x80", u"\uFFFD"},     // encoded surrogate
    };
    // Each bad sequence yields exactly one replacement character and never drops its neighbours.
    for (const auto& c : cases) EXPECT_EQ(Utf8ToString(c.in), c.out);
    // A lone surrogate cannot be encoded, so it becomes the three UTF-8 bytes of U+FFFD.
    EXPECT_EQ(StringToUtf8(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Types, RoundsHalvesToEvenAndIntersects)
{
    // Halves round to even: 0.5 → 0, 1.5 → 2, −2.5 → −2.
    EXPECT_EQ(Round(0.5), 0);
    EXPECT_EQ(Round(1.5), 2);
    EXPECT_EQ(Round(-2.5), -2);
    TRect r;
    EXPECT_TRUE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(5, -5, 20, 5)));
    EXPECT_EQ(r, Rect(5, 0, 10, 5));
    // The right edge is exclusive, so rectangles that only touch at x = 10 do not intersect and
    // the result is empty.
    EXPECT_FALSE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
    EXPECT_TRUE(IsRectEmpty(r));
}
