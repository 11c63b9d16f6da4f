// The toolkit's StrUtils: small tests and slices on strings. "Text" functions ignore
// ASCII case, "Str" functions compare ordinally.
#pragma once

#include "platform/vcl/SysUtils.h"

#include <vector>

namespace vcl {

bool StartsStr(const String& ASubText, const String& AText);
bool StartsText(const String& ASubText, const String& AText);
bool EndsStr(const String& ASubText, const String& AText);
bool EndsText(const String& ASubText, const String& AText);
bool ContainsStr(const String& AText, const String& ASubText);
bool ContainsText(const String& AText, const String& ASubText);
// All occurrences, ordinal / ignoring ASCII case.
String ReplaceStr(const String& AText, const String& AFromText, const String& AToText);
String ReplaceText(const String& AText, const String& AFromText, const String& AToText);
String LeftStr(const String& AText, int ACount);
String RightStr(const String& AText, int ACount);
// 1-based, as Copy.
String MidStr(const String& AText, int AStart, int ACount);
String DupeString(const String& AText, int ACount);
// Pos from Offset (1-based).
int PosEx(const String& SubStr, const String& S, int Offset = 1);
// Splits at any of the delimiter characters; empty pieces are kept.
std::vector<String> SplitString(const String& S, const String& Delimiters);
String IfThen(bool AValue, const String& ATrue, const String& AFalse = String());

} // namespace vcl
