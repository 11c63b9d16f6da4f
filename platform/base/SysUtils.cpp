/*
 * Converts text between UTF-8 bytes and UTF-16 String in both directions. Utf8ToString decodes one
 * sequence at a time into a code point and hands it to PutCodePoint, which splits values above
 * U+FFFF into a surrogate pair; StringToUtf8 joins such pairs back before encoding. Broken
 * sequences and lone surrogates become U+FFFD on either side.
 */
#include "SysUtils.h"

namespace rtl {

String Utf8ToString(std::string_view in)
{
    String out;
    // Each input byte yields at most one UTF-16 unit (a 4-byte sequence gives two), so this
    // reservation is never outgrown.
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
        unsigned c = p[i];
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 || (c & 0xF0) == 0xE0 || (c & 0xF8) == 0xF0) {
            size_t need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
            char32_t v = c & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
            size_t k = 1;
            // Stops early at a byte that is not 10xxxxxx or at the end of input, leaving k below
            // need; E2 82 AC builds 0x02, then 0x82, then 0x20AC.
            for (; k < need && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k)
                v = (v << 6) | (p[i + k] & 0x3F);
            // Indexed by length to reject overlong forms: C0 80 decodes to 0, below minimum[2] =
            // 0x80, so it becomes U+FFFD.
            static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (k == need && v >= minimum[need] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = need;
            } else {
                // k is at least 1, so the loop always advances.
                len = k; // skip the broken sequence as one replacement character
            }
        }
        i += len;
        PutCodePoint(out, cp);
    }
    return out;
}

void PutCodePoint(String& out, char32_t c)
{
    // U+1F600 becomes 0xF600, then high 0xD800 + 0x3D = 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

std::string StringToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate counts as a pair only when a low one follows; the pair is consumed and
        // i skips the low unit.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // lone surrogate
        }
        // The byte count follows the code point's range: 1 below 0x80, 2 below 0x800, 3 below
        // 0x10000, else 4.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace rtl
