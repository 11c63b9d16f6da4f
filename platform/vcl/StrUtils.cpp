#include "platform/vcl/StrUtils.h"

namespace vcl {

bool StartsStr(const String& ASubText, const String& AText)
{
    return AText.size() >= ASubText.size() && AText.compare(0, ASubText.size(), ASubText) == 0;
}

bool StartsText(const String& ASubText, const String& AText)
{
    return AText.size() >= ASubText.size() && SameText(AText.substr(0, ASubText.size()), ASubText);
}

bool EndsStr(const String& ASubText, const String& AText)
{
    return AText.size() >= ASubText.size() &&
           AText.compare(AText.size() - ASubText.size(), ASubText.size(), ASubText) == 0;
}

bool EndsText(const String& ASubText, const String& AText)
{
    return AText.size() >= ASubText.size() &&
           SameText(AText.substr(AText.size() - ASubText.size()), ASubText);
}

bool ContainsStr(const String& AText, const String& ASubText)
{
    return AText.find(ASubText) != String::npos;
}

bool ContainsText(const String& AText, const String& ASubText)
{
    return UpperCase(AText).find(UpperCase(ASubText)) != String::npos;
}

String ReplaceStr(const String& AText, const String& AFromText, const String& AToText)
{
    return StringReplace(AText, AFromText, AToText, {rfReplaceAll});
}

String ReplaceText(const String& AText, const String& AFromText, const String& AToText)
{
    return StringReplace(AText, AFromText, AToText, {rfReplaceAll, rfIgnoreCase});
}

String LeftStr(const String& AText, int ACount)
{
    return ACount <= 0 ? String() : AText.substr(0, static_cast<size_t>(ACount));
}

String RightStr(const String& AText, int ACount)
{
    if (ACount <= 0) return String();
    const size_t n = std::min(AText.size(), static_cast<size_t>(ACount));
    return AText.substr(AText.size() - n);
}

String MidStr(const String& AText, int AStart, int ACount)
{
    return Copy(AText, AStart, ACount);
}

String DupeString(const String& AText, int ACount)
{
    String r;
    for (int i = 0; i < ACount; ++i) r += AText;
    return r;
}

int PosEx(const String& SubStr, const String& S, int Offset)
{
    return Pos(SubStr, S, Offset);
}

std::vector<String> SplitString(const String& S, const String& Delimiters)
{
    std::vector<String> parts;
    size_t start = 0;
    for (size_t i = 0; i <= S.size(); ++i) {
        if (i == S.size() || Delimiters.find(S[i]) != String::npos) {
            parts.push_back(S.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

String IfThen(bool AValue, const String& ATrue, const String& AFalse)
{
    return AValue ? ATrue : AFalse;
}

} // namespace vcl
