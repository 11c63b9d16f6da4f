/*
 * Implements the toolkit's string, number and path helpers on UTF-16 String, and its file-system
 * calls through POSIX. Case folding and character classes cover ASCII only. The raising and
 * defaulting number parsers all wrap TryStrToInt64 or TryStrToFloat. Path pieces are cut textually
 * with '/' and '\' both taken as separators, and every call that hands a name to the system goes
 * through PathToNative, which gives UTF-8 with '/'. CopyFile writes a temporary file beside the
 * target and then links or renames it into place.
 */
#include "platform/vcl/SysUtils.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vcl {

void Abort()
{
    throw EAbort("Operation aborted");
}

// ---------------------------------------------------------------------------
// Strings

namespace {
// Shifts only 'a'..'z' by 32, so 'a' (0x61) becomes 'A' (0x41); every other code unit passes
// through unchanged.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
} // namespace

String Trim(const String& S)
{
    // Every code unit at or below U+0020 counts as blank, control characters included. An
    // all-blank string leaves e equal to b and yields "".
    size_t b = 0, e = S.size();
    while (b < e && S[b] <= u' ') ++b;
    while (e > b && S[e - 1] <= u' ') --e;
    return S.substr(b, e - b);
}

String TrimLeft(const String& S)
{
    size_t b = 0;
    while (b < S.size() && S[b] <= u' ') ++b;
    return S.substr(b);
}

String TrimRight(const String& S)
{
    size_t e = S.size();
    while (e > 0 && S[e - 1] <= u' ') --e;
    return S.substr(0, e);
}

String UpperCase(const String& S)
{
    String r = S;
    for (auto& c : r) c = AsciiUpper(c);
    return r;
}

String LowerCase(const String& S)
{
    String r = S;
    for (auto& c : r) c = AsciiLower(c);
    return r;
}

int CompareText(const String& S1, const String& S2)
{
    const size_t n = std::min(S1.size(), S2.size());
    for (size_t i = 0; i < n; ++i) {
        // Returns the raw difference of the upper-cased units, not just -1 or 1: "a" against "c"
        // gives 'A' - 'C' = -2. When the shared prefix matches, the shorter string sorts first.
        int d = int(AsciiUpper(S1[i])) - int(AsciiUpper(S2[i]));
        if (d != 0) return d;
    }
    return S1.size() < S2.size() ? -1 : S1.size() > S2.size() ? 1 : 0;
}

bool SameText(const String& S1, const String& S2)
{
    // The length test comes first, so strings of different lengths never reach the loop.
    return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

int CompareStr(const String& S1, const String& S2)
{
    // Clamps the result of compare to -1, 0 or 1.
    int c = S1.compare(S2);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

String IntToStr(int64_t Value)
{
    // The buffer is ample, since the longest value, INT64_MIN, takes 20 characters including the
    // sign.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, Value);
    return String(buf, r.ptr);
}

String IntToHex(uint64_t Value, int Digits)
{
    static const char16_t hex[] = u"0123456789ABCDEF";
    String r;
    // A do-while loop, so a zero value still yields "0"; 255 gives "FF".
    do {
        r.insert(r.begin(), hex[Value & 15]);
        Value >>= 4;
    } while (Value != 0);
    // Digits is capped at 16, and a Digits below the natural length pads nothing: IntToHex(255, 4)
    // gives "00FF".
    if (Digits > 16) Digits = 16;
    if (static_cast<int>(r.size()) < Digits) r.insert(0, Digits - r.size(), u'0');
    return r;
}

bool TryStrToInt64(const String& S, int64_t& Value)
{
    // Only spaces are skipped, not tabs; any trailing character, a space included, makes the parse
    // fail.
    size_t i = 0;
    while (i < S.size() && S[i] == u' ') ++i;
    bool negative = false;
    // The sign comes before any hex prefix, so "-$10" gives -16.
    if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) negative = S[i++] == u'-';
    unsigned base = 10;
    if (i < S.size() && S[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < S.size() && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < S.size() && (S[i] == u'x' || S[i] == u'X')) {
        base = 16;
        ++i;
    }
    // A sign or prefix with no digits after it, such as "-" or "$", fails.
    if (i >= S.size()) return false;
    // Negative numbers may reach a magnitude of 2^63, so that INT64_MIN parses.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    uint64_t v = 0;
    for (; i < S.size(); ++i) {
        char16_t c = S[i];
        unsigned d;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else return false;
        // Checks for overflow before multiplying. For a positive decimal, limit is
        // 9223372036854775807: with v = 922337203685477580 and d = 8, (limit - 8) / 10 =
        // 922337203685477579 < v, so it fails, while d = 7 passes and gives INT64_MAX.
        if (v > (limit - d) / base) return false;
        v = v * base + d;
    }
    // The subtraction is unsigned, so v = 2^63 wraps to the bit pattern of INT64_MIN.
    Value = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return true;
}

bool TryStrToInt(const String& S, int& Value)
{
    int64_t v;
    // Rejects values that fit in 64 bits but lie outside the range of int.
    if (!TryStrToInt64(S, v) || v < INT_MIN || v > INT_MAX) return false;
    Value = static_cast<int>(v);
    return true;
}

namespace {
[[noreturn]] void RaiseInvalidInteger(const String& S)
{
    throw EConvertError(u"'" + S + u"' is not a valid integer value");
}
} // namespace

int StrToInt(const String& S)
{
    int v;
    if (!TryStrToInt(S, v)) RaiseInvalidInteger(S);
    return v;
}

int64_t StrToInt64(const String& S)
{
    int64_t v;
    if (!TryStrToInt64(S, v)) RaiseInvalidInteger(S);
    return v;
}

int StrToIntDef(const String& S, int Default)
{
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

bool TryStrToFloat(const String& S, double& Value)
{
    const String t = Trim(S);
    if (t.empty()) return false;
    std::string ascii;
    for (char16_t c : t) {
        // Any non-ASCII unit fails at once, because from_chars reads only narrow characters.
        if (c > 0x7F) return false;
        ascii.push_back(static_cast<char>(c));
    }
    const char* first = ascii.data();
    // from_chars takes no leading '+', so one '+' is stepped over here.
    if (*first == '+') ++first;
    double v = 0;
    auto r = std::from_chars(first, ascii.data() + ascii.size(), v);
    // The whole text must be consumed. "inf", "nan" and out-of-range input such as "1e400" are all
    // rejected.
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size() || !std::isfinite(v)) return false;
    Value = v;
    return true;
}

double StrToFloat(const String& S)
{
    double v;
    if (!TryStrToFloat(S, v)) throw EConvertError(u"'" + S + u"' is not a valid floating point value");
    return v;
}

String FloatToStr(double Value)
{
    // Formats with Format's %g directive.
    return Format(u"%g", {Value});
}

bool StrToBool(const String& S)
{
    // "True" and "False" match in any case. Otherwise any integer TryStrToInt64 accepts is read,
    // nonzero meaning true: "-1" gives true and "$0" gives false.
    if (SameText(S, u"True")) return true;
    if (SameText(S, u"False")) return false;
    int64_t v;
    if (TryStrToInt64(S, v)) return v != 0;
    throw EConvertError(u"'" + S + u"' is not a valid boolean value");
}

String BoolToStr(bool B, bool UseBoolStrs)
{
    if (UseBoolStrs) return B ? u"True" : u"False";
    // The numeric form writes -1 for true.
    return B ? u"-1" : u"0";
}

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags)
{
    // An empty pattern returns S unchanged; searching for it would match the same position
    // forever.
    if (OldPattern.empty()) return S;
    const bool ignoreCase = Flags.Contains(rfIgnoreCase);
    // Only the search copies are upper-cased, and output is taken from S. Indices line up because
    // UpperCase keeps the length.
    const String hay = ignoreCase ? UpperCase(S) : S;
    const String needle = ignoreCase ? UpperCase(OldPattern) : OldPattern;
    String out;
    size_t from = 0;
    while (true) {
        size_t at = hay.find(needle, from);
        if (at == String::npos) break;
        out.append(S, from, at - from);
        out += NewPattern;
        // The search resumes after the match, so replaced text is never rescanned: replacing all
        // "aa" with "b" in "aaa" gives "ba".
        from = at + needle.size();
        if (!Flags.Contains(rfReplaceAll)) break;
    }
    out.append(S, from, String::npos);
    return out;
}

String QuotedStr(const String& S)
{
    String r = u"'";
    for (char16_t c : S) {
        r.push_back(c);
        // Embedded quotes are doubled, so it's becomes 'it''s'.
        if (c == u'\'') r.push_back(c);
    }
    r.push_back(u'\'');
    return r;
}

bool IsValidIdent(const String& Ident, bool AllowDots)
{
    auto alpha = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // True at the start and after each dot, so an empty name, a trailing dot or "a..b" is
    // rejected.
    bool partStart = true;
    for (char16_t c : Ident) {
        if (partStart) {
            if (!alpha(c)) return false;
            partStart = false;
        } else if (AllowDots && c == u'.') {
            partStart = true;
        } else if (!alpha(c) && !digit(c)) {
            return false;
        }
    }
    return !partStart;
}

// ---------------------------------------------------------------------------
// Paths

namespace {
bool IsDelim(char16_t c) { return c == u'/' || c == u'\\'; }

size_t LastDelim(const String& S)
{
    for (size_t i = S.size(); i > 0; --i)
        if (IsDelim(S[i - 1])) return i - 1;
    return String::npos;
}

// Index of the extension's dot, npos when the file name has none.
size_t ExtensionDot(const String& S)
{
    // The scan stops at a delimiter, so a dot in a folder name is no extension: "d.x/file" has
    // none, while ".rc" has the extension ".rc".
    for (size_t i = S.size(); i > 0; --i) {
        if (IsDelim(S[i - 1])) return String::npos;
        if (S[i - 1] == u'.') return i - 1;
    }
    return String::npos;
}

bool StatPath(const String& path, struct stat& st)
{
    return ::stat(PathToNative(path).c_str(), &st) == 0;
}
} // namespace

String NormalizePath(const String& Path)
{
    String r = Path;
    for (auto& c : r)
        if (c == u'\\') c = u'/';
    return r;
}

std::string PathToNative(const String& Path)
{
    return StringToUtf8(NormalizePath(Path));
}

bool IsPathDelimiter(const String& S, int Index)
{
    // Index is 1-based, and anything outside 1..size gives false.
    return Index >= 1 && static_cast<size_t>(Index) <= S.size() && IsDelim(S[Index - 1]);
}

String ExtractFilePath(const String& FileName)
{
    size_t d = LastDelim(FileName);
    return d == String::npos ? String() : FileName.substr(0, d + 1);
}

String ExtractFileDir(const String& FileName)
{
    size_t d = LastDelim(FileName);
    if (d == String::npos) return String();
    if (d == 0) return FileName.substr(0, 1); // the root keeps its delimiter
    return FileName.substr(0, d);
}

String ExtractFileName(const String& FileName)
{
    size_t d = LastDelim(FileName);
    return d == String::npos ? FileName : FileName.substr(d + 1);
}

String ExtractFileExt(const String& FileName)
{
    size_t dot = ExtensionDot(FileName);
    return dot == String::npos ? String() : FileName.substr(dot);
}

String ChangeFileExt(const String& FileName, const String& Extension)
{
    size_t dot = ExtensionDot(FileName);
    return (dot == String::npos ? FileName : FileName.substr(0, dot)) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S)
{
    if (S.empty() || IsDelim(S.back())) return S;
    return S + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& S)
{
    String r = S;
    while (r.size() > 1 && IsDelim(r.back())) r.pop_back();
    return r;
}

String GetCurrentDir()
{
    // Doubles the buffer while getcwd reports ERANGE; any other error yields "".
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return String();
        buf.resize(buf.size() * 2);
    }
    return Utf8ToString(buf.data());
}

String ExpandFileName(const String& FileName)
{
    String path = NormalizePath(FileName);
    // Relative names are joined to the current folder before '.' and '..' are resolved.
    if (path.empty() || path[0] != u'/') path = IncludeTrailingPathDelimiter(GetCurrentDir()) + path;
    std::vector<String> parts;
    size_t i = 0;
    // The bound uses <= so the segment after the last '/' is handled. A ".." with nothing left to
    // pop is dropped, so "/../a" gives "/a".
    while (i <= path.size()) {
        size_t j = path.find(u'/', i);
        if (j == String::npos) j = path.size();
        String part = path.substr(i, j - i);
        if (part == u"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    String out;
    for (const auto& p : parts) out += u"/" + p;
    // No parts gives the root "/", and a trailing '/' in the input is kept.
    if (out.empty() || (!path.empty() && path.back() == u'/')) out += u"/";
    return out;
}

bool FileExists(const String& FileName)
{
    struct stat st{};
    // An empty name is rejected before stat. stat follows links.
    return !FileName.empty() && StatPath(FileName, st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const String& Directory)
{
    struct stat st{};
    return !Directory.empty() && StatPath(Directory, st) && S_ISDIR(st.st_mode);
}

bool CreateDir(const String& Dir)
{
    return !Dir.empty() && ::mkdir(PathToNative(Dir).c_str(), 0777) == 0;
}

bool RemoveDir(const String& Dir)
{
    return !Dir.empty() && ::rmdir(PathToNative(Dir).c_str()) == 0;
}

bool ForceDirectories(const String& Dir)
{
    String d = ExcludeTrailingPathDelimiter(NormalizePath(Dir));
    if (d.empty()) return false;
    if (DirectoryExists(d)) return true;
    String parent = ExtractFileDir(d);
    // The root is its own parent, since ExtractFileDir("/") is "/", so the parent != d test ends
    // the recursion. For "a/b/c", "a" is made first, then "a/b".
    if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
    // A failed mkdir still counts as success when the folder exists, for instance when it was made
    // meanwhile.
    return CreateDir(d) || DirectoryExists(d);
}

bool DeleteFile(const String& FileName)
{
    struct stat st{};
    const std::string native = PathToNative(FileName);
    // lstat is used, so a link to a folder is not taken as a folder and the link itself is
    // unlinked.
    if (FileName.empty() || ::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(native.c_str()) == 0;
}

bool RenameFile(const String& OldName, const String& NewName, bool ReplaceExisting)
{
    if (OldName.empty() || NewName.empty()) return false;
    const std::string from = PathToNative(OldName), to = PathToNative(NewName);
    struct stat st{};
    if (::lstat(from.c_str(), &st) != 0) return false;
    // Sets errno to EEXIST so a caller reading errno gets a reason.
    if (!ReplaceExisting && ::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyFile(const String& ExistingFileName, const String& NewFileName, bool FailIfExists)
{
    if (!FileExists(ExistingFileName) || NewFileName.empty()) return false;
    const std::string from = PathToNative(ExistingFileName), to = PathToNative(NewFileName);
    struct stat target{};
    if (::stat(to.c_str(), &target) == 0) {
        // A target that exists but is no regular file is refused even when replacing is allowed.
        if (FailIfExists || !S_ISREG(target.st_mode)) {
            errno = EEXIST;
            return false;
        }
    }
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat source{};
    fstat(in, &source);
    // mkstemp fills in the X's. The temporary file sits beside the target, so the later rename
    // stays on one file system.
    std::string temp = to + ".copy-XXXXXX";
    int out = ::mkstemp(temp.data());
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buf(1 << 16);
    while (ok) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        // An interrupted read is retried; 0 ends the copy as success and an error as failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // Loops over short writes until the whole chunk is out.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf.data() + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) { ok = false; break; }
            done += w;
        }
    }
    ::close(in);
    // Gives the copy the source's permission bits. Each step is combined into ok, so an earlier
    // failure is kept.
    ok = ::fchmod(out, source.st_mode & 07777) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    if (ok && FailIfExists) {
        // link() refuses an existing name, so a target created meanwhile is not replaced.
        ok = ::link(temp.c_str(), to.c_str()) == 0;
        // Falls back to rename only when link failed for a reason other than EEXIST and no target
        // exists yet.
        if (!ok && errno != EEXIST && ::lstat(to.c_str(), &target) != 0) {
            // A file system without hard links: the check above has to do.
            ok = ::rename(temp.c_str(), to.c_str()) == 0;
        }
        // errno is saved around the unlink of the temporary name, which goes whether link
        // succeeded or failed.
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return ok;
    }
    // rename replaces an existing target in one step. On failure the temporary file is removed and
    // errno restored.
    if (ok) ok = ::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
    }
    return ok;
}

int64_t FileSize(const String& FileName)
{
    struct stat st{};
    // A missing name or anything but a regular file gives -1.
    if (!StatPath(FileName, st) || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

String SysErrorMessage(int ErrorCode)
{
    return Utf8ToString(std::strerror(ErrorCode));
}

} // namespace vcl
