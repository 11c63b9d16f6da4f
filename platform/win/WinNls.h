// Code pages: the system's ANSI code page and conversions between a code page and
// UTF-16. The tables come from the C library's iconv; what we add is the byte
// structure of a double-byte code page and the handling of what does not convert.
//
// Code pages known: 936 (Simplified Chinese, GBK: lead bytes 0x81..0xFE, trail bytes
// 0x40..0x7E and 0x80..0xFE; 0x80 alone is the euro sign) and 1252 (Western European;
// its five unassigned bytes stand for the control characters of the same number).
// CP_ACP and CP_THREAD_ACP mean GetACP(). Any other code page fails with
// ERROR_INVALID_PARAMETER, as one that is not installed does.
//
// What does not convert, as the system does since its sixth major version:
// - MultiByteToWideChar: a byte that starts no character (0xFF in 936), a lead byte
//   without a valid trail byte after it (the next byte is then read on its own, so an
//   ASCII character after a broken lead survives) and a well-formed pair the table
//   does not hold each give one '?' (U+003F); nothing is dropped. With
//   MB_ERR_INVALID_CHARS the call fails instead (ERROR_NO_UNICODE_TRANSLATION).
// - WideCharToMultiByte: a character the code page lacks and an unpaired surrogate
//   give the default character ('?' unless lpDefaultChar names another byte) and set
//   *lpUsedDefaultChar. A surrogate pair is one character. No best-fit mapping is
//   made (a character is written only when the table holds it).
// Lengths: -1 means the source ends at its terminating zero, which is converted too
// and counted; 0 fails (ERROR_INVALID_PARAMETER). A destination size of 0 asks for
// the size needed; a destination too small fails (ERROR_INSUFFICIENT_BUFFER) after
// filling what fits. Nothing here throws.
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/win/WinTypes.h"

#include <string>

namespace win {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_NO_UNICODE_TRANSLATION = 1113;

// The ANSI code page: 1252 unless set otherwise (SetACP, WinSystem.h). The toolkit
// makes it 936 for the search-list program, whose text is Chinese in a code page.
UINT GetACP();
// Whether the byte begins a double-byte character in the code page (GetACP() for
// IsDBCSLeadByte). FALSE for single-byte code pages and unknown ones.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL IsDBCSLeadByte(BYTE testChar);
// Whether the byte can follow a lead byte in the code page.
bool IsDBCSTrailByteEx(UINT codePage, BYTE testChar);

// Counts as the system's functions do: characters (code units) and bytes, the
// terminating zero included when the length given was -1.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int cbMultiByte, LPWSTR wideCharStr,
                        int cchWideChar);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int cchWideChar, char* multiByteStr,
                        int cbMultiByte, LPCSTR defaultChar, BOOL* usedDefaultChar);

// A font description with its face name in the code page, and back; a name that does
// not fit is cut between characters.
LOGFONTA LogFontToAnsi(const LOGFONTW& font, UINT codePage = CP_ACP);
LOGFONTW LogFontToWide(const LOGFONTA& font, UINT codePage = CP_ACP);

// Whole-string forms over the two (an empty source gives an empty result).
rtl::String AnsiToString(const std::string& bytes, UINT codePage = CP_ACP);
std::string StringToAnsi(const rtl::String& text, UINT codePage = CP_ACP);

} // namespace win
