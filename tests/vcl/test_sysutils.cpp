// String conversion, Format, path helpers and file operations.
#include "platform/vcl/StrUtils.h"
#include "platform/vcl/SysUtils.h"

#include "tests/vcl/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace vcl;

// Each case formats fmt with args and compares the result. Some expectations are less obvious.
// Plain %f uses two decimals. %x and %u read -1 as 32-bit unsigned. After an indexed %0:s, a plain
// %s takes the next index, so "%1:s %0:s %s" gives "y x y". Star widths come from the arguments in
// order: in "%*d|%-*.*f", 4 is the width for 5, then width 6 and precision 1 apply to 2.25, giving
// "2.3" padded to "2.3   ". A carry can add a digit: 99.96 at one decimal becomes "100.0".
TEST(Format, DirectivesTable)
{
    // TVarRec is built here from int, long long, double, char16_t strings, String and a UTF-8 char
    // string. So {21} passes an integer to %.0f and still prints "Path21".
    struct Case { const char16_t* fmt; std::vector<TVarRec> args; const char16_t* expected; };
    const Case cases[] = {
        {u"Path%.0f", {21.0}, u"Path21"},
        {u"Path%.0f", {21}, u"Path21"},
        {u"%d items", {-42}, u"-42 items"},
        {u"%5d|%-5d|", {7, 7}, u"    7|7    |"},
        {u"%5.3d", {7}, u"  007"},
        {u"%.3d", {-7}, u"-007"},
        {u"%x %X %.4x", {255, 255, 255}, u"FF FF 00FF"},
        {u"%x", {-1}, u"FFFFFFFF"},
        {u"%u", {-1}, u"4294967295"},
        {u"%d", {(long long)INT64_MIN}, u"-9223372036854775808"},
        {u"%s=%s", {u"a", String(u"b")}, u"a=b"},
        {u"[%6s][%-6s][%.2s]", {u"ab", u"ab", u"abcdef"}, u"[    ab][ab    ][ab]"},
        {u"%1:s %0:s %s", {u"x", u"y"}, u"y x y"},
        {u"%*d|%-*.*f", {4, 5, 6, 1, 2.25}, u"   5|2.3   "},
        {u"100%%", {}, u"100%"},
        {u"%f", {3.14159}, u"3.14"},
        {u"%.2f", {2.675}, u"2.67"},   // 2.675 is a little below in binary
        {u"%.0f|%.0f|%.0f", {0.5, 2.5, -2.5}, u"1|3|-3"}, // halves away from zero
        {u"%.1f", {-0.04}, u"0.0"},
        {u"%.3f", {1e-10}, u"0.000"},
        {u"%.1f", {99.96}, u"100.0"},
        {u"%n", {1234567.891}, u"1,234,567.89"},
        {u"%e", {1234.5}, u"1.23450000000000E+003"},
        {u"%.3e", {-0.000125}, u"-1.25E-004"},
        {u"%g|%g|%g|%g|%g", {21.0, 0.5, 1e20, 0.0001, 0.00001}, u"21|0.5|1E20|0.0001|1E-5"},
        {u"%g", {0.1 + 0.2}, u"0.3"},
        {u"%s", {"UTF-8 \xC3\xA9"}, u"UTF-8 \u00e9"},
    };
    for (const auto& c : cases) {
        // Both sides go through StringToUtf8 so a mismatch prints as readable text, and the format
        // string is streamed to name the failing case.
        EXPECT_EQ(StringToUtf8(Format(c.fmt, c.args)), StringToUtf8(c.expected)) << StringToUtf8(c.fmt);
    }
}

// Two message forms are checked. A type mismatch, an unknown letter such as %q or a lone trailing
// % gives "invalid or incompatible". Too few arguments, or an index past the list as in %2:d,
// gives "No argument".
TEST(Format, BadDirectivesAndMissingArgumentsRaise)
{
    struct Case { const char16_t* fmt; std::vector<TVarRec> args; const char* message; };
    const Case cases[] = {
        {u"%d", {u"x"}, "Format '%d' invalid or incompatible with argument"},
        {u"%s", {5}, "Format '%s' invalid or incompatible with argument"},
        {u"%f", {u"1"}, "Format '%f' invalid or incompatible with argument"},
        {u"%q", {5}, "Format '%q' invalid or incompatible with argument"},
        {u"abc%", {5}, "Format 'abc%' invalid or incompatible with argument"},
        {u"%d %d", {5}, "No argument for format '%d %d'"},
        {u"%2:d", {5}, "No argument for format '%2:d'"},
    };
    for (const auto& c : cases) {
        try {
            Format(c.fmt, c.args);
            // ADD_FAILURE rather than FAIL, so a case that does not raise is reported and the loop
            // still tries the rest.
            ADD_FAILURE() << c.message;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(FloatToStr(21.0), u"21");
    EXPECT_EQ(FloatToStr(-0.1), u"-0.1");
    // FloatToStr drops trailing zeros and keeps 15 significant digits, so one third shows fifteen
    // threes.
    EXPECT_EQ(FloatToStr(1.0 / 3), u"0.333333333333333");
}

TEST(Convert, StrToIntTable)
{
    struct Case { const char16_t* s; bool ok; int value; };
    // Leading blanks and a sign are accepted, and so are $ and 0x hex prefixes with the sign
    // before $. A trailing blank, a lone sign or prefix, a decimal point, and any value past the
    // 32-bit range all fail.
    const Case cases[] = {
        {u"12", true, 12},          {u"  -12", true, -12},       {u"+7", true, 7},
        {u"$FF", true, 255},        {u"0x1f", true, 31},         {u"-$10", true, -16},
        {u"2147483647", true, INT32_MAX}, {u"-2147483648", true, INT32_MIN},
        {u"2147483648", false, 0},  {u"12 ", false, 0},          {u"", false, 0},
        {u"abc", false, 0},         {u"1.5", false, 0},          {u"-", false, 0},
        {u"$", false, 0},           {u"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        int v = -1;
        EXPECT_EQ(TryStrToInt(c.s, v), c.ok) << StringToUtf8(c.s);
        // Only a successful parse has its value checked; what TryStrToInt leaves in v after a
        // failure is not tested.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << StringToUtf8(c.s);
        }
        // StrToIntDef returns the default exactly where TryStrToInt fails, so both are checked
        // against the same table.
        EXPECT_EQ(StrToIntDef(c.s, -99), c.ok ? c.value : -99);
    }
    try {
        StrToInt(u"12a");
        FAIL();
    } catch (const EConvertError& e) {
        // The message quotes the whole input as given.
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    EXPECT_EQ(StrToInt64(u"-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(IntToStr(-5), u"-5");
    EXPECT_EQ(IntToHex(0xABC, 6), u"000ABC");
    EXPECT_DOUBLE_EQ(StrToFloat(u" 2.5 "), 2.5);
    // StrToFloat trims surrounding blanks but takes only '.' as the decimal separator, so "2,5"
    // raises.
    EXPECT_THROW(StrToFloat(u"2,5"), EConvertError);
}

TEST(Strings, TrimCaseCompareReplace)
{
    EXPECT_EQ(Trim(u"\t a b \r\n"), u"a b");
    EXPECT_EQ(TrimLeft(u"  a "), u"a ");
    EXPECT_EQ(TrimRight(u"  a "), u"  a");
    // Trim removes control characters as well as blanks, so " \x01 " trims to nothing.
    EXPECT_EQ(Trim(u" \x01 "), u"");
    EXPECT_EQ(UpperCase(u"abc\u00e9Z"), u"ABC\u00e9Z"); // ASCII only
    EXPECT_EQ(LowerCase(u"ABC\u00c9z"), u"abc\u00c9z");
    EXPECT_TRUE(SameText(u"Tahoma", u"TAHOMA"));
    EXPECT_FALSE(SameText(u"Tahoma", u"Tahom"));
    EXPECT_LT(CompareText(u"apple", u"BANANA"), 0);
    EXPECT_GT(CompareText(u"abc", u"AB"), 0);
    EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
    // Without rfReplaceAll only the first match is replaced, and an empty search pattern leaves
    // the text unchanged.
    EXPECT_EQ(StringReplace(u"a-b-c", u"-", u"+", {}), u"a+b-c");
    EXPECT_EQ(StringReplace(u"a-b-c", u"-", u"+", {rfReplaceAll}), u"a+b+c");
    EXPECT_EQ(StringReplace(u"Skin\\DEFAULT\\x", u"default", u"Blue", {rfReplaceAll, rfIgnoreCase}),
              u"Skin\\Blue\\x");
    EXPECT_EQ(StringReplace(u"abc", u"", u"x", {rfReplaceAll}), u"abc");
    EXPECT_TRUE(StartsText(u"SKIN", u"skin.xml"));
    EXPECT_TRUE(EndsText(u".PNG", u"a.png"));
    EXPECT_EQ(RightStr(u"abc", 5), u"abc");
    // Any character of the delimiter set splits, and two adjacent delimiters keep an empty field
    // between them.
    EXPECT_EQ(SplitString(u"a,b;;c", u",;"), (std::vector<String>{u"a", u"b", u"", u"c"}));
}

TEST(Paths, HelpersTreatBothSlashesAsSeparators)
{
    struct Case { const char16_t* name; const char16_t* path; const char16_t* file; const char16_t* ext; };
    // The split point is the last '/' or '\\'. The extension comes from the last dot of the name
    // part only, so "dir.d/file" has none, while ".bashrc" is all extension.
    const Case cases[] = {
        {u"/opt/app/zumlist", u"/opt/app/", u"zumlist", u""},
        {u"Skin\\Default\\skin.xml", u"Skin\\Default\\", u"skin.xml", u".xml"},
        {u"Res/face\\01.png", u"Res/face\\", u"01.png", u".png"},
        {u"archive.tar.gz", u"", u"archive.tar.gz", u".gz"},
        {u"dir.d/file", u"dir.d/", u"file", u""},
        {u"dir/", u"dir/", u"", u""},
        {u".bashrc", u"", u".bashrc", u".bashrc"},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << StringToUtf8(c.name);
        EXPECT_EQ(ExtractFileName(c.name), c.file) << StringToUtf8(c.name);
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << StringToUtf8(c.name);
    }
    // Dots in the directory part are ignored: a name without an extension gets one appended, and
    // an empty extension strips it.
    EXPECT_EQ(ChangeFileExt(u"a\\b.c\\d.txt", u".bak"), u"a\\b.c\\d.bak");
    EXPECT_EQ(ChangeFileExt(u"a.b\\noext", u".ini"), u"a.b\\noext.ini");
    EXPECT_EQ(ChangeFileExt(u"x.png", u""), u"x");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/opt/app"), u"/opt/app/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"C:\\Skin\\"), u"C:\\Skin\\");
    // An empty path stays empty instead of becoming a root.
    EXPECT_EQ(IncludeTrailingPathDelimiter(u""), u"");
    // Every trailing delimiter is removed, but a lone "/" is kept as the root.
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/opt/app//"), u"/opt/app");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/"), u"/");
    EXPECT_EQ(ExtractFileDir(u"/opt/app/x"), u"/opt/app");
    EXPECT_EQ(ExtractFileDir(u"/x"), u"/");
    EXPECT_EQ(ExpandFileName(u"/a/b/../c/./d"), u"/a/c/d");
    // Backslashes count as separators, and ".." above the root stops at the root: three levels up
    // from /a/b lands on "/".
    EXPECT_EQ(ExpandFileName(u"/a\\b\\..\\..\\..\\x"), u"/x");
}

namespace {
// Both helpers pass the name through NormalizePath before handing it to the std streams, so the
// mixed slashes these tests use open the same files the toolkit calls see.
class FileTest : public TempFolderTest {
protected:
    void Write(const String& name, const std::string& bytes)
    {
        std::ofstream(StringToUtf8(NormalizePath(name)), std::ios::binary) << bytes;
    }
    std::string Read(const String& name)
    {
        std::ifstream in(StringToUtf8(NormalizePath(name)), std::ios::binary);
        // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
} // namespace

TEST_F(FileTest, ExistenceAndForceDirectories)
{
    EXPECT_TRUE(DirectoryExists(Root));
    EXPECT_FALSE(FileExists(Root)); // a folder is no file
    // ForceDirectories creates every missing level, accepts either slash, and answers true when
    // the folders already exist.
    EXPECT_TRUE(ForceDirectories(Root + u"Skin\\Default\\faces"));
    EXPECT_TRUE(DirectoryExists(Root + u"Skin/Default/faces"));
    EXPECT_TRUE(ForceDirectories(Root + u"Skin/Default/")); // already there
    EXPECT_FALSE(ForceDirectories(u""));
    Write(Root + u"Skin/f", "x");
    EXPECT_TRUE(FileExists(Root + u"Skin\\f"));
    EXPECT_FALSE(DirectoryExists(Root + u"Skin/f"));
    // Fails because "f" is a file, so no folder can be made below it.
    EXPECT_FALSE(ForceDirectories(Root + u"Skin/f/sub")); // a file stands in the way
    EXPECT_FALSE(FileExists(u""));
    // The file holds the single byte "x", so its size is 1.
    EXPECT_EQ(FileSize(Root + u"Skin/f"), 1);
}

TEST_F(FileTest, CopyRenameDelete)
{
    const String a = Root + u"a.txt", b = Root + u"b.txt";
    Write(a, "alpha");
    // The third argument refuses to overwrite an existing target, so the second such copy fails
    // and b keeps "alpha".
    EXPECT_TRUE(CopyFile(a, b, true));
    EXPECT_EQ(Read(b), "alpha");
    Write(a, "beta");
    EXPECT_FALSE(CopyFile(a, b, true)); // the existing copy stays
    EXPECT_EQ(Read(b), "alpha");
    // The doubled separator still names b.txt, and with overwriting allowed b now holds "beta".
    EXPECT_TRUE(CopyFile(a, Root + u"\\b.txt", false));
    EXPECT_EQ(Read(b), "beta");
    EXPECT_FALSE(CopyFile(Root + u"missing", b, false));
    EXPECT_FALSE(CopyFile(a, Root + u"nodir/x", false));
    // Only a.txt and b.txt remain, so the failed copies left no partial or temporary files behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FRoot), {}), 2); // no temporaries left

    EXPECT_FALSE(RenameFile(a, b)); // the toolkit's rename never replaces
    EXPECT_EQ(Read(b), "beta");
    Write(a, "gamma");
    // Passing true lets the rename replace b; the source name then no longer exists.
    EXPECT_TRUE(RenameFile(a, b, true));
    EXPECT_EQ(Read(b), "gamma");
    EXPECT_FALSE(FileExists(a));
    EXPECT_TRUE(RenameFile(b, a));

    ASSERT_TRUE(CreateDir(Root + u"sub"));
    EXPECT_FALSE(DeleteFile(Root + u"sub")); // never a folder
    EXPECT_TRUE(DirectoryExists(Root + u"sub"));
    EXPECT_TRUE(DeleteFile(a));
    // A second delete of the same file reports false.
    EXPECT_FALSE(DeleteFile(a));
}
