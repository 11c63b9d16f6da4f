/*
 * Exercises the XML document and node API: round trips through files with escaping and UTF-8, text
 * replacement, byte order marks, depth-first search, and name checks. It also covers parse errors
 * that give a position and leave the loaded document untouched, and saves that replace a file
 * without leaving temporary files or changing its permissions. The XmlFiles fixture gives each
 * file test its own folder under the system temp directory. Message turns a thrown rtl::Exception
 * into its text, so tests can check what the error says.
 */
#include "platform/xml/Xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace xml;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class XmlFiles : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so concurrent runs and different
    // tests never share a folder. remove_all clears whatever an earlier run with the same id and
    // name left behind.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Dir = fs::temp_directory_path() /
              ("kel_xml_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner permissions are restored first because a test may make Dir read-only, which would
        // stop remove_all from deleting its entries. The error_code overloads keep teardown from
        // throwing.
        fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Dir, ec);
    }
    static std::string Read(const fs::path& p)
    {
        // A file that cannot be opened reads as an empty string, because its stream buffer yields
        // end-of-file at once.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const fs::path& p, std::string_view bytes)
    {
        // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
        // statement, so the file is complete before the next line runs.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path Dir;
};

// Exceptions not derived from rtl::Exception pass through. When f returns normally, the marker
// text holds neither "XML" nor any position, so substring checks on it fail.
std::string Message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.what();
    }
    return "<no exception>";
}

} // namespace

TEST_F(XmlFiles, RoundTripKeepsStructureEscapesAndNonAsciiText)
{
    // Covers every character that needs escaping, the "]]>" sequence that cannot stand inside
    // CDATA, and characters taking 2, 3 and 4 bytes in UTF-8. The last of these is a surrogate
    // pair in UTF-16.
    const rtl::String tricky = u"a < b && c > \"d\" 'e' \u00E9\u4E2D\U0001F600 ]]> end";
    TXmlDocument doc = TXmlDocument::Create(u"KelSkinRes");
    TXmlNode form = doc.Root().AppendChild(u"Config").AppendChild(u"Form");
    form.AppendChild(u"Style").SetText(u"1");
    form.AppendChild(u"FormBg").SetText(tricky);
    form.AppendChild(u"Spaces").SetText(u"  padded  ");
    form.AppendChild(u"Empty");
    const fs::path file = Dir / "Config.xml";
    doc.SaveToFile(file);

    const std::string bytes = Read(file);
    EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << bytes;
    EXPECT_NE(bytes.find("a &lt; b &amp;&amp; c &gt;"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), std::string::npos) << "UTF-8 on disk";

    TXmlDocument back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Root().Name(), u"KelSkinRes");
    TXmlNode f = back.Root().FindFirst(u"Form");
    ASSERT_TRUE(f);
    std::vector<rtl::String> names;
    // Children come back in document order, and an element saved with no text loads with an empty
    // Text.
    for (const TXmlNode& c : f.Children()) names.push_back(c.Name());
    EXPECT_EQ(names, (std::vector<rtl::String>{u"Style", u"FormBg", u"Spaces", u"Empty"}));
    EXPECT_EQ(f.FindFirst(u"Style").Text(), u"1");
    EXPECT_EQ(f.FindFirst(u"FormBg").Text(), tricky);
    EXPECT_EQ(f.FindFirst(u"Spaces").Text(), u"  padded  ");
    EXPECT_EQ(f.FindFirst(u"Empty").Text(), u"");
    // Saving what was loaded gives the same bytes.
    EXPECT_EQ(back.SaveToString(), bytes);
}

TEST(Xml, SetTextReplacesTextAndKeepsChildElements)
{
    TXmlDocument doc;
    // Text joins the element's own text and CDATA pieces and skips the child element: "one" +
    // "<two>" + "three".
    doc.LoadFromMemory("<r>one<![CDATA[<two>]]><c>x</c>three</r>");
    TXmlNode r = doc.Root();
    EXPECT_EQ(r.Text(), u"one<two>three") << "own text and CDATA, not the child's";
    r.SetText(u"new");
    EXPECT_EQ(r.Text(), u"new");
    ASSERT_EQ(r.Children().size(), 1u);
    EXPECT_EQ(r.Children()[0].Text(), u"x");
    // The explicit length keeps the embedded NUL in the string, and SetText refuses it with
    // EXmlError.
    EXPECT_THROW(r.SetText(rtl::String(u"a\0b", 3)), EXmlError);
}

TEST(Xml, ByteOrderMarkAcceptedOnReadingAndNeverWritten)
{
    TXmlDocument doc;
    // The declaration says "UTF-8" in upper case after a byte order mark. The save below writes
    // its own lower-case declaration instead.
    doc.LoadFromMemory("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><A>\xC3\xA9</A></Root>");
    EXPECT_EQ(doc.Root().Name(), u"Root");
    EXPECT_EQ(doc.Root().FindFirst(u"A").Text(), u"\u00E9");
    const std::string saved = doc.SaveToString();
    EXPECT_TRUE(saved.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>")) << saved;
    EXPECT_EQ(saved.find("\xEF\xBB\xBF"), std::string::npos);
}

TEST(Xml, FindFirstSearchesDescendantsDepthFirstInDocumentOrder)
{
    TXmlDocument doc;
    doc.LoadFromMemory("<Form>"
                       "  <A><Deep><Form>1</Form></Deep></A>"
                       "  <Form>2</Form>"
                       "  <B><Form>3</Form></B>"
                       "</Form>");
    TXmlNode root = doc.Root();
    TXmlNode first = root.FindFirst(u"Form");
    // The root is itself named Form, so a match proves the search looks below the node it starts
    // from.
    ASSERT_TRUE(first) << "the root itself is not a candidate";
    EXPECT_EQ(first.Text(), u"1") << "the deep one comes first in document order";
    EXPECT_EQ(root.FindFirst(u"B").FindFirst(u"Form").Text(), u"3");
    EXPECT_FALSE(root.FindFirst(u"B").FindFirst(u"Deep")) << "the search stays inside the subtree";
    EXPECT_FALSE(root.FindFirst(u"form")) << "names are case-sensitive";
    // A null node answers quietly and refuses changes.
    TXmlNode none = root.FindFirst(u"Nothing");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Name(), u"");
    EXPECT_EQ(none.Text(), u"");
    EXPECT_FALSE(none.FindFirst(u"Form"));
    EXPECT_THROW(none.AppendChild(u"X"), rtl::EInvalidOperation);
}

TEST(Xml, MalformedInputRaisesWithPositionAndKeepsTheDocument)
{
    struct Case { std::string_view text; const char* where; };
    // where is a substring the message must contain. An empty where matches any message, so those
    // cases check only for "XML".
    const Case cases[] = {
        {"<a>\n<b></a>", "line 2"},
        {"<a><b>", "line 1"},
        {"", "no root element"},
        {"   \n ", "no root element"},
        {"not xml at all", ""},
        {"<a/><b/>", "second root element"},
        {"<a/>\ntrailing", "text outside the root element at line 2"},
        {"<a x='1' x></a>", "line 1"},
        {std::string_view("\xFF\xFE<\0a\0/\0>\0", 10), ""}, // UTF-16 is not what the settings file holds
    };
    // One document serves every case, so each failed load must leave the root named Kept.
    TXmlDocument doc = TXmlDocument::Create(u"Kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string msg = Message([&] { doc.LoadFromMemory(c.text); });
        EXPECT_NE(msg.find("XML"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.where), std::string::npos) << msg;
        EXPECT_EQ(doc.Root().Name(), u"Kept");
    }
}

TEST(Xml, InvalidElementNamesAreRefused)
{
    // The refused names are: empty, containing a space, starting with a digit, starting with a
    // hyphen, and containing '<' or '/'.
    for (const char16_t* bad : {u"", u"a b", u"1abc", u"-x", u"a<b", u"a/b"}) {
        EXPECT_THROW(TXmlDocument::Create(bad), EXmlError);
        TXmlDocument doc = TXmlDocument::Create(u"r");
        EXPECT_THROW(doc.Root().AppendChild(bad), EXmlError);
        EXPECT_TRUE(doc.Root().Children().empty());
    }
    // Underscore, dot, hyphen, digits after the first character, a colon and a non-ASCII letter
    // are all accepted.
    EXPECT_NO_THROW(TXmlDocument::Create(u"HSB_H.x-1:y\u00E9"));
    // A default-constructed document has no root, so saving it is refused.
    EXPECT_THROW(TXmlDocument().SaveToString(), rtl::EInvalidOperation);
}

TEST_F(XmlFiles, LoadFromFileErrorsNameTheFile)
{
    TXmlDocument doc = TXmlDocument::Create(u"Kept");
    EXPECT_THROW(doc.LoadFromFile(Dir / "missing.xml"), rtl::EFOpenError);
    EXPECT_THROW(doc.LoadFromFile(Dir), rtl::EFOpenError) << "a folder is not a file";
    Write(Dir / "bad.xml", "<a>\n</b>");
    const std::string msg = Message([&] { doc.LoadFromFile(Dir / "bad.xml"); });
    EXPECT_NE(msg.find("bad.xml"), std::string::npos) << msg;
    EXPECT_NE(msg.find("line 2"), std::string::npos) << msg;
    EXPECT_EQ(doc.Root().Name(), u"Kept");

    // The String overload takes a UTF-8 path on disk.
    const fs::path good = Dir / "\xC3\xA9t\xC3\xA9.xml";
    Write(good, "<ok/>");
    // On POSIX, path::string() returns the name's bytes as given, here UTF-8.
    doc.LoadFromFile(rtl::Utf8ToString(good.string()));
    EXPECT_EQ(doc.Root().Name(), u"ok");
}

TEST_F(XmlFiles, FailedSaveLeavesTheOldFileAndNoTemporaryFiles)
{
    const fs::path file = Dir / "Config.xml";
    Write(file, "old contents");
    TXmlDocument doc = TXmlDocument::Create(u"KelSkinRes");

    fs::create_directory(Dir / "AFolder");
    EXPECT_THROW(doc.SaveToFile(Dir / "AFolder"), rtl::EFCreateError) << "the target is a folder";
    EXPECT_TRUE(fs::is_directory(Dir / "AFolder"));
    EXPECT_THROW(doc.SaveToFile(Dir / "NoSuchFolder" / "Config.xml"), rtl::EFCreateError);

    if (::geteuid() != 0) { // the superuser writes into read-only folders
        // With write permission removed from Dir, nothing new can be created there, so the save
        // fails before touching Config.xml.
        fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(doc.SaveToFile(file), rtl::EFCreateError);
        fs::permissions(Dir, fs::perms::owner_all);
    }
    EXPECT_EQ(Read(file), "old contents");
    std::vector<std::string> left;
    // Listing the folder after the failed saves shows whether any of them left a file behind.
    for (const auto& e : fs::directory_iterator(Dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"AFolder", "Config.xml"})) << "no temporary file left behind";

    doc.SaveToFile(file);
    // The expected bytes are the declaration, a newline, the empty root written as a self-closing
    // tag with a space, and a final newline.
    EXPECT_EQ(Read(file), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<KelSkinRes />\n");
}

// Saves killed before their rename leave temporary files behind; the next successful
// save removes those whose process is gone, and nothing else.
TEST_F(XmlFiles, SaveRemovesTheTemporaryFilesOfKilledSaves)
{
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The parent of the test process is still running while the test runs, so files naming its pid
    // must survive.
    const std::string gone = std::to_string(dead), alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {".Config.xml.tmp" + gone + "-0", ".Config.xml.tmp" + gone + "-17"};
    const std::vector<std::string> kept = {".Config.xml.tmp" + alive + "-0", // a save running elsewhere
                                           ".Other.xml.tmp" + gone + "-0",   // another file's
                                           ".Config.xml.tmpx-0", "Config.xml.tmp" + gone + "-0"};
    for (const auto& name : stale) Write(Dir / name, "torn");
    for (const auto& name : kept) Write(Dir / name, "keep");
    TXmlDocument::Create(u"KelSkinRes").SaveToFile(Dir / "Config.xml");
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(Dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(Dir / name)) << name;
}

TEST_F(XmlFiles, SaveKeepsThePermissionsOfTheFileItReplaces)
{
    const fs::path file = Dir / "Config.xml";
    Write(file, "old");
    // The old file gets mode 0640, which differs from what a newly created file usually gets.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TXmlDocument::Create(u"r").SaveToFile(file);
    // Masking with perms::all ignores the set-id and sticky bits and compares only the permission
    // bits.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
