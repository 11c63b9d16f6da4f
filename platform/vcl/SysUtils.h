// The toolkit's SysUtils: exceptions, string conversion and formatting, file and path
// helpers. Everything works on rtl::String (UTF-16); files are named in UTF-8 on disk.
//
// Decisions:
// - Paths: '/' and '\' are both separators. The Extract* helpers return pieces of the
//   path as written; every function that touches the file system reads '\' as '/'.
// - IncludeTrailingPathDelimiter("") stays "" (the current folder), so a relative name
//   built from an empty folder never turns into a name at the root.
// - RenameFile fails when the new name exists, as the toolkit's does, unless asked to
//   replace it; replacing is atomic. CopyFile writes a temporary file beside the target
//   and renames it into place, so a failed copy leaves the old target untouched.
// - Format follows the toolkit's directives: %[index:][-][width][.prec]type with
//   d u x e f g n p s (case-insensitive) and %%; '*' takes width or precision from
//   the arguments. Floating-point output rounds halves away from zero on the decimal
//   digits, as the toolkit does; integers are accepted where a float is expected.
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/vcl/System.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vcl {

using rtl::String;

using rtl::EAbort;
using rtl::EArgumentException;
using rtl::EArgumentOutOfRangeException;
using rtl::EClassNotFound;
using rtl::EComponentError;
using rtl::EConvertError;
using rtl::EFCreateError;
using rtl::EFilerError;
using rtl::EFOpenError;
using rtl::EInOutError;
using rtl::EInvalidCast;
using rtl::EInvalidGraphic;
using rtl::EInvalidOperation;
using rtl::EInvalidPointer;
using rtl::EListError;
using rtl::ENotSupportedException;
using rtl::EOSError;
using rtl::EOutOfMemory;
using rtl::EOutOfResources;
using rtl::EReadError;
using rtl::EStreamError;
using rtl::EStringListError;
using rtl::Exception;
using rtl::EWriteError;
using rtl::StringToUtf8;
using rtl::Utf8ToString;

// Raises EAbort, the silent exception.
[[noreturn]] void Abort();

// ---------------------------------------------------------------------------
// Strings

// Remove leading/trailing characters <= ' ' (spaces and control characters).
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);
// ASCII letters only; everything else is kept.
String UpperCase(const String& S);
String LowerCase(const String& S);
// ASCII case-insensitive comparison (<0, 0, >0) and equality.
int CompareText(const String& S1, const String& S2);
bool SameText(const String& S1, const String& S2);
// Ordinal comparison.
int CompareStr(const String& S1, const String& S2);

String IntToStr(int64_t Value);
// Upper-case hexadecimal with at least Digits digits.
String IntToHex(uint64_t Value, int Digits);
// Leading spaces, a sign, decimal or hexadecimal ($, 0x, x); nothing after the digits.
// StrToInt raises EConvertError "'X' is not a valid integer value".
int StrToInt(const String& S);
int64_t StrToInt64(const String& S);
int StrToIntDef(const String& S, int Default);
bool TryStrToInt(const String& S, int& Value);
bool TryStrToInt64(const String& S, int64_t& Value);
// '.' is the decimal separator. StrToFloat raises "'X' is not a valid floating point value".
double StrToFloat(const String& S);
bool TryStrToFloat(const String& S, double& Value);
// Shortest general form of up to 15 significant digits: "21", "0.5", "1E20".
String FloatToStr(double Value);
bool StrToBool(const String& S);
String BoolToStr(bool B, bool UseBoolStrs = false);

enum class TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag>;
constexpr TReplaceFlag rfReplaceAll = TReplaceFlag::rfReplaceAll;
constexpr TReplaceFlag rfIgnoreCase = TReplaceFlag::rfIgnoreCase;
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags);

String QuotedStr(const String& S);
// A Pascal identifier: an ASCII letter or '_' first, then letters, digits or '_'
// (and '.' between parts when AllowDots).
bool IsValidIdent(const String& Ident, bool AllowDots = false);

// ---------------------------------------------------------------------------
// Format

// One argument of Format, as the toolkit's TVarRec: an integer, a floating-point value,
// a string or a pointer. Built implicitly from the usual C++ values.
class TVarRec {
public:
    using Value = std::variant<int64_t, uint64_t, double, String, const void*>;

    TVarRec(int v) : FValue(int64_t(v)) {}
    TVarRec(long v) : FValue(int64_t(v)) {}
    TVarRec(long long v) : FValue(int64_t(v)) {}
    TVarRec(unsigned v) : FValue(int64_t(v)) {}
    TVarRec(unsigned long v) : FValue(uint64_t(v)) {}
    TVarRec(unsigned long long v) : FValue(uint64_t(v)) {}
    TVarRec(double v) : FValue(v) {}
    TVarRec(float v) : FValue(double(v)) {}
    TVarRec(char16_t c) : FValue(String(1, c)) {}
    TVarRec(const String& s) : FValue(s) {}
    TVarRec(std::u16string_view s) : FValue(String(s)) {}
    TVarRec(const char16_t* s) : FValue(s ? String(s) : String()) {}
    // UTF-8 text.
    TVarRec(const char* s) : FValue(s ? Utf8ToString(s) : String()) {}
    TVarRec(const std::string& s) : FValue(Utf8ToString(s)) {}
    TVarRec(const void* p) : FValue(p) {}
    TVarRec(bool) = delete; // as the toolkit: a Boolean is no Format argument

    const Value& Get() const { return FValue; }

private:
    Value FValue;
};

using TVarRecs = std::initializer_list<TVarRec>;

// Raises EConvertError "Format 'X' invalid or incompatible with argument" or
// "No argument for format 'X'".
String Format(const String& Fmt, std::span<const TVarRec> Args);
inline String Format(const String& Fmt, TVarRecs Args)
{
    return Format(Fmt, std::span<const TVarRec>(Args.begin(), Args.size()));
}

// ---------------------------------------------------------------------------
// Files and paths

constexpr char16_t PathDelim = u'/';
constexpr char16_t ExtensionSeparator = u'.';

// '\' becomes '/': the name the file system is asked for.
String NormalizePath(const String& Path);
std::string PathToNative(const String& Path); // normalised, UTF-8

bool IsPathDelimiter(const String& S, int Index); // 1-based
String ExtractFilePath(const String& FileName);  // with its trailing delimiter
String ExtractFileDir(const String& FileName);   // without it (but "/" stays "/")
String ExtractFileName(const String& FileName);
String ExtractFileExt(const String& FileName);   // with the dot; "" when none
String ChangeFileExt(const String& FileName, const String& Extension);
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
// An absolute, normalised name ('.' and '..' resolved textually) against the current folder.
String ExpandFileName(const String& FileName);
String GetCurrentDir();

bool FileExists(const String& FileName);       // regular files (links followed)
bool DirectoryExists(const String& Directory);
// Creates every missing folder of Dir; false when Dir is empty or a folder cannot be made.
bool ForceDirectories(const String& Dir);
bool CreateDir(const String& Dir);
bool RemoveDir(const String& Dir);
bool DeleteFile(const String& FileName); // files only, never folders
bool RenameFile(const String& OldName, const String& NewName, bool ReplaceExisting = false);
// Copies a file; with FailIfExists an existing target is an error.
bool CopyFile(const String& ExistingFileName, const String& NewFileName, bool FailIfExists);
// Size in bytes, -1 when not a readable regular file.
int64_t FileSize(const String& FileName);

// The last error of the file system as text (strerror of errno).
String SysErrorMessage(int ErrorCode);

} // namespace vcl
