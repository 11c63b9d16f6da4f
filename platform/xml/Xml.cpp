#include "platform/xml/Xml.h"

#include "platform/base/WholeFile.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace xml {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Keep whitespace-only text when it is an element's only content (<a> </a>), but not
// the indentation between elements. Parsing as a fragment keeps text outside the root
// in the tree, so that CheckDocumentShape can refuse it.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;

pugi::xml_node Wrap(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

bool IsText(const pugi::xml_node& n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// XML names, checked loosely: ASCII characters must be name characters; anything
// beyond ASCII is accepted (the parser accepts it the same way).
std::string CheckedName(const rtl::String& name)
{
    bool ok = !name.empty();
    for (size_t i = 0; ok && i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c >= 0x80) continue;
        const bool start = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':';
        const bool inner = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        ok = start || (i > 0 && inner);
    }
    if (!ok) throw EXmlError("Invalid XML element name \"" + rtl::StringToUtf8(name) + "\"");
    return rtl::StringToUtf8(name);
}

std::string Utf8Path(const std::filesystem::path& p) { return p.string(); }

// "line L, column C" of a byte offset (columns count characters, not bytes).
std::string Where(std::string_view text, ptrdiff_t offset)
{
    if (offset < 0) return "an unknown position";
    const size_t end = std::min(static_cast<size_t>(offset), text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') { ++line; column = 1; }
        else if ((c & 0xC0) != 0x80) ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// pugixml accepts a few things XML does not: several root elements, text beside the
// root. Refuse them so that a damaged file is reported instead of half-read.
void CheckDocumentShape(const pugi::xml_document& doc, std::string_view text)
{
    int roots = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            if (++roots > 1)
                throw EXmlError("XML is not well-formed: a second root element at " +
                                Where(text, n.offset_debug()));
        } else if (IsText(n)) {
            // Point at the text itself, not at the line break before it.
            const std::string_view value = n.value();
            const size_t lead = std::min(value.find_first_not_of(" \t\r\n"), value.size());
            const ptrdiff_t at = n.offset_debug() < 0 ? -1 : n.offset_debug() + static_cast<ptrdiff_t>(lead);
            throw EXmlError("XML is not well-formed: text outside the root element at " + Where(text, at));
        }
    }
    if (roots == 0) throw EXmlError("XML is not well-formed: no root element");
}

class TStringWriter final : public pugi::xml_writer {
public:
    explicit TStringWriter(std::string& out) : FOut(out) {}
    void write(const void* data, size_t size) override { FOut.append(static_cast<const char*>(data), size); }

private:
    std::string& FOut;
};

std::string Errno(int err) { return std::strerror(err); }

} // namespace

// --- TXmlNode ---------------------------------------------------------------------

rtl::String TXmlNode::Name() const { return rtl::Utf8ToString(Wrap(FNode).name()); }

rtl::String TXmlNode::Text() const
{
    std::string text;
    for (pugi::xml_node n = Wrap(FNode).first_child(); n; n = n.next_sibling())
        if (IsText(n)) text += n.value();
    return rtl::Utf8ToString(text);
}

void TXmlNode::SetText(const rtl::String& text)
{
    if (!FNode) throw rtl::EInvalidOperation("Cannot set the text of a null XML node");
    if (text.find(u'\0') != rtl::String::npos) throw EXmlError("XML text cannot hold a NUL character");
    const std::string utf8 = rtl::StringToUtf8(text);
    pugi::xml_node node = Wrap(FNode);
    for (pugi::xml_node n = node.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (IsText(n)) node.remove_child(n);
        n = next;
    }
    if (!utf8.empty()) node.prepend_child(pugi::node_pcdata).set_value(utf8.c_str());
}

TXmlNode TXmlNode::AppendChild(const rtl::String& name)
{
    if (!FNode) throw rtl::EInvalidOperation("Cannot append to a null XML node");
    const std::string checked = CheckedName(name);
    pugi::xml_node child = Wrap(FNode).append_child(checked.c_str());
    if (!child) throw rtl::EOutOfMemory("Out of memory appending an XML element");
    return TXmlNode(child.internal_object());
}

TXmlNode TXmlNode::FindFirst(const rtl::String& name) const
{
    if (!FNode) return {};
    const std::string wanted = rtl::StringToUtf8(name);
    const pugi::xml_node top = Wrap(FNode);
    // Pre-order walk without recursion, so a deep document cannot exhaust the stack.
    pugi::xml_node n = top.first_child();
    while (n) {
        if (n.type() == pugi::node_element && wanted == n.name()) return TXmlNode(n.internal_object());
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != top && !n.next_sibling()) n = n.parent();
        if (n == top) break;
        n = n.next_sibling();
    }
    return {};
}

std::vector<TXmlNode> TXmlNode::Children() const
{
    std::vector<TXmlNode> out;
    for (pugi::xml_node n = Wrap(FNode).first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) out.push_back(TXmlNode(n.internal_object()));
    return out;
}

// --- TXmlDocument -----------------------------------------------------------------

TXmlDocument::TXmlDocument() : FDoc(std::make_unique<pugi::xml_document>()) {}
TXmlDocument::TXmlDocument(TXmlDocument&&) noexcept = default;
TXmlDocument& TXmlDocument::operator=(TXmlDocument&&) noexcept = default;
TXmlDocument::~TXmlDocument() = default;

TXmlDocument TXmlDocument::Create(const rtl::String& rootName)
{
    const std::string name = CheckedName(rootName);
    TXmlDocument doc;
    doc.FDoc->append_child(name.c_str());
    return doc;
}

TXmlNode TXmlDocument::Root() const
{
    if (!FDoc) return {};
    return TXmlNode(FDoc->document_element().internal_object());
}

void TXmlDocument::LoadFromMemory(std::string_view data)
{
    std::string_view text = data;
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    auto doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = doc->load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
    if (result.status == pugi::status_no_document_element)
        throw EXmlError("XML is not well-formed: no root element");
    if (!result)
        throw EXmlError(std::string("XML is not well-formed at ") + Where(text, result.offset) + ": " +
                        result.description());
    CheckDocumentShape(*doc, text);
    FDoc = std::move(doc);
}

void TXmlDocument::LoadFromFile(const std::filesystem::path& fileName)
{
    const std::string name = Utf8Path(fileName);
    const std::vector<uint8_t> bytes = rtl::ReadWholeFile(name, MaxXmlFileBytes);
    try {
        LoadFromMemory(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const EXmlError& e) {
        throw EXmlError(name + ": " + e.what());
    }
}

void TXmlDocument::LoadFromFile(const rtl::String& fileName)
{
    LoadFromFile(std::filesystem::path(rtl::StringToUtf8(fileName)));
}

std::string TXmlDocument::SaveToString() const
{
    if (!FDoc || !FDoc->document_element()) throw rtl::EInvalidOperation("The XML document has no root element");
    std::string out(kDeclaration);
    TStringWriter writer(out);
    FDoc->save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

void TXmlDocument::SaveToFile(const std::filesystem::path& fileName) const
{
    const std::string bytes = SaveToString();
    std::filesystem::path target = fileName;
    std::error_code ec;
    // Replace what a link points at, not the link.
    if (std::filesystem::is_symlink(target, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    const std::string name = Utf8Path(target);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";

    if (const int err = rtl::ReplaceFile(name, bytes, {.KeepMode = true, .Sync = true}))
        throw rtl::EFCreateError("Cannot create file \"" + name + "\": " + Errno(err));
    const int dirFd = ::open(Utf8Path(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd); // best effort: the rename is already done
        ::close(dirFd);
    }
    rtl::RemoveFilesOfEndedProcesses(folder, "." + target.filename().string() + ".tmp");
}

void TXmlDocument::SaveToFile(const rtl::String& fileName) const
{
    SaveToFile(std::filesystem::path(rtl::StringToUtf8(fileName)));
}

} // namespace xml
