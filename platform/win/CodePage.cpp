#include "platform/win/Internal.h"
#include "platform/win/WinNls.h"
#include "platform/win/WinSystem.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace win {

using namespace detail;

namespace {

// The code pages we know, by their iconv names.
struct TCodePage {
    UINT Number;
    const char* IconvName;
    bool DoubleByte;
};

constexpr TCodePage CodePages[] = {{936, "CP936", true}, {1252, "CP1252", false}};

const TCodePage* FindCodePage(UINT codePage)
{
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP) codePage = GetACP();
    for (const TCodePage& cp : CodePages)
        if (cp.Number == codePage) return &cp;
    return nullptr;
}

// One converter per code page and direction, opened on first use and kept for the
// life of the process (the descriptors carry no state between characters here).
struct TConverters {
    iconv_t ToUnicode = reinterpret_cast<iconv_t>(-1);
    iconv_t FromUnicode = reinterpret_cast<iconv_t>(-1);
};

TConverters& Converters(const TCodePage& cp)
{
    static TConverters table[std::size(CodePages)];
    TConverters& c = table[&cp - CodePages];
    if (c.ToUnicode == reinterpret_cast<iconv_t>(-1)) c.ToUnicode = iconv_open("UTF-32LE", cp.IconvName);
    if (c.FromUnicode == reinterpret_cast<iconv_t>(-1)) c.FromUnicode = iconv_open(cp.IconvName, "UTF-32LE");
    return c;
}

bool Valid(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }

// The code point of one character of the code page (1 or 2 bytes), or -1.
long DecodeOne(const TCodePage& cp, const unsigned char* bytes, size_t n)
{
    iconv_t cd = Converters(cp).ToUnicode;
    if (!Valid(cd)) return -1;
    char in[2] = {static_cast<char>(bytes[0]), n > 1 ? static_cast<char>(bytes[1]) : '\0'};
    unsigned char out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = n, ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (r == static_cast<size_t>(-1) || il != 0 || sizeof out - ol != 4) return -1;
    return static_cast<long>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<unsigned long>(out[3]) << 24));
}

// The bytes of one code point in the code page (empty when it has none).
std::string EncodeOne(const TCodePage& cp, char32_t c)
{
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    iconv_t cd = Converters(cp).FromUnicode;
    if (!Valid(cd) || (c >= 0xD800 && c <= 0xDFFF)) return {};
    unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                           static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
    char out[8];
    char* ip = reinterpret_cast<char*>(in);
    char* op = out;
    size_t il = sizeof in, ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (r == static_cast<size_t>(-1) || il != 0) return {};
    return std::string(out, sizeof out - ol);
}

// What DecodeOne and EncodeOne answered, kept per code page for the life of the
// process, so a long text asks iconv once per distinct character, not once per
// character: Decoded by the bytes ([1 + byte] for one, [257 + (lead << 8 | trail)] for
// two), Encoded by the code point of the basic plane (the bytes, their count << 16).
// -2: not asked yet.
struct TMemo {
    std::vector<int32_t> Decoded;
    std::vector<int32_t> Encoded;
};

TMemo& Memo(const TCodePage& cp)
{
    static TMemo table[std::size(CodePages)];
    return table[&cp - CodePages];
}

long DecodeKnown(const TCodePage& cp, const unsigned char* bytes, size_t n)
{
    std::vector<int32_t>& d = Memo(cp).Decoded;
    if (d.empty()) d.assign(257 + 65536, -2);
    const size_t i = n == 1 ? 1 + size_t(bytes[0]) : 257 + (size_t(bytes[0]) << 8 | bytes[1]);
    if (d[i] == -2) d[i] = static_cast<int32_t>(DecodeOne(cp, bytes, n));
    return d[i];
}

std::string EncodeKnown(const TCodePage& cp, char32_t c)
{
    if (c < 0x80 || c > 0xFFFF) return EncodeOne(cp, c);
    std::vector<int32_t>& e = Memo(cp).Encoded;
    if (e.empty()) e.assign(65536, -2);
    if (e[c] == -2) {
        const std::string bytes = EncodeOne(cp, c);
        if (bytes.size() > 2) return bytes; // none such in the code pages known; not kept
        e[c] = static_cast<int32_t>(bytes.size()) << 16 |
               (bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes.back()));
    }
    const int count = e[c] >> 16;
    std::string bytes;
    if (count >= 1) bytes.push_back(static_cast<char>(e[c] >> 8 & 0xFF));
    if (count == 2) bytes.push_back(static_cast<char>(e[c] & 0xFF));
    return bytes;
}

// Copies the result into the caller's buffer by the counting rules of both functions.
template <class Ch, class Str>
int Deliver(const Str& result, Ch* dest, int destSize)
{
    const int n = static_cast<int>(result.size());
    if (destSize == 0) return n;
    if (!dest) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::memcpy(dest, result.data(), sizeof(Ch) * static_cast<size_t>(std::min(n, destSize)));
    if (n > destSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return n;
}

// The fields the two forms of a font description share.
template <class TTo, class TFrom>
TTo CopyLogFontMetrics(const TFrom& f)
{
    TTo t;
    t.lfHeight = f.lfHeight;
    t.lfWidth = f.lfWidth;
    t.lfEscapement = f.lfEscapement;
    t.lfOrientation = f.lfOrientation;
    t.lfWeight = f.lfWeight;
    t.lfItalic = f.lfItalic;
    t.lfUnderline = f.lfUnderline;
    t.lfStrikeOut = f.lfStrikeOut;
    t.lfCharSet = f.lfCharSet;
    t.lfOutPrecision = f.lfOutPrecision;
    t.lfClipPrecision = f.lfClipPrecision;
    t.lfQuality = f.lfQuality;
    t.lfPitchAndFamily = f.lfPitchAndFamily;
    return t;
}

} // namespace
UINT GetACP() { return S().AnsiCodePage; }

void SetACP(UINT codePage) { S().AnsiCodePage = codePage; }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar)
{
    const TCodePage* cp = FindCodePage(codePage);
    return cp && cp->DoubleByte && testChar >= 0x81 && testChar <= 0xFE;
}

BOOL IsDBCSLeadByte(BYTE testChar) { return IsDBCSLeadByteEx(CP_ACP, testChar); }

bool IsDBCSTrailByteEx(UINT codePage, BYTE testChar)
{
    const TCodePage* cp = FindCodePage(codePage);
    return cp && cp->DoubleByte && testChar >= 0x40 && testChar <= 0xFE && testChar != 0x7F;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int cbMultiByte, LPWSTR wideCharStr,
                        int cchWideChar)
{
    const TCodePage* cp = FindCodePage(codePage);
    if (!cp || !multiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(multiByteStr);
    const size_t n = cbMultiByte == -1 ? std::strlen(multiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    std::u16string result;
    result.reserve(n);
    for (size_t i = 0; i < n;) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            result.push_back(b);
            ++i;
            continue;
        }
        size_t len = 1;
        if (IsDBCSLeadByteEx(cp->Number, b) && i + 1 < n && IsDBCSTrailByteEx(cp->Number, bytes[i + 1])) len = 2;
        const bool lone = len == 1 && IsDBCSLeadByteEx(cp->Number, b);
        const long c = lone ? -1 : DecodeKnown(*cp, bytes + i, len);
        if (c >= 0) {
            PutCodePoint(result, static_cast<char32_t>(c));
        } else if (!cp->DoubleByte) {
            // The five holes of the Western table stand for the control characters
            // of the same number.
            result.push_back(b);
        } else if (strict) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        } else {
            result.push_back(u'?');
        }
        i += len;
    }
    return Deliver(result, wideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int cchWideChar, char* multiByteStr,
                        int cbMultiByte, LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    const TCodePage* cp = FindCodePage(codePage);
    if (!cp || !wideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    (void)flags; // no best-fit mapping is ever made, so WC_NO_BEST_FIT_CHARS changes nothing
    size_t n = 0;
    if (cchWideChar == -1) {
        while (wideCharStr[n]) ++n;
        ++n;
    } else {
        n = static_cast<size_t>(cchWideChar);
    }
    const char fallback = defaultChar && *defaultChar ? *defaultChar : '?';
    bool used = false;
    std::string result;
    result.reserve(n);
    for (size_t i = 0; i < n;) {
        char32_t c = wideCharStr[i];
        size_t len = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && wideCharStr[i + 1] >= 0xDC00 && wideCharStr[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wideCharStr[i + 1] - 0xDC00);
            len = 2;
        }
        std::string bytes = EncodeKnown(*cp, c);
        if (bytes.empty()) {
            bytes.assign(1, fallback);
            used = true;
        }
        result += bytes;
        i += len;
    }
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
    return Deliver(result, multiByteStr, cbMultiByte);
}

LOGFONTA LogFontToAnsi(const LOGFONTW& font, UINT codePage)
{
    LOGFONTA a = CopyLogFontMetrics<LOGFONTA>(font);
    size_t n = 0;
    while (n < LF_FACESIZE && font.lfFaceName[n]) ++n;
    std::string face = StringToAnsi(rtl::String(font.lfFaceName, n), codePage);
    // Cut between characters: the last byte kept must not be a lone lead byte.
    size_t keep = 0;
    for (size_t i = 0; i < face.size();) {
        const size_t len = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(face[i])) && i + 1 < face.size() ? 2 : 1;
        if (i + len > LF_FACESIZE - 1) break;
        i += len;
        keep = i;
    }
    face.copy(a.lfFaceName, keep);
    return a;
}

LOGFONTW LogFontToWide(const LOGFONTA& font, UINT codePage)
{
    LOGFONTW w = CopyLogFontMetrics<LOGFONTW>(font);
    const rtl::String face = AnsiToString(std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)), codePage);
    face.copy(w.lfFaceName, std::min<size_t>(face.size(), LF_FACESIZE - 1));
    return w;
}

rtl::String AnsiToString(const std::string& bytes, UINT codePage)
{
    if (bytes.empty()) return {};
    const int n = static_cast<int>(bytes.size());
    const int need = MultiByteToWideChar(codePage, 0, bytes.data(), n, nullptr, 0);
    rtl::String out(static_cast<size_t>(need), u'\0');
    if (need > 0) MultiByteToWideChar(codePage, 0, bytes.data(), n, out.data(), need);
    return out;
}

std::string StringToAnsi(const rtl::String& text, UINT codePage)
{
    if (text.empty()) return {};
    const int n = static_cast<int>(text.size());
    const int need = WideCharToMultiByte(codePage, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(need), '\0');
    if (need > 0) WideCharToMultiByte(codePage, 0, text.data(), n, out.data(), need, nullptr, nullptr);
    return out;
}

} // namespace win
