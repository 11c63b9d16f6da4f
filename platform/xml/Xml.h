// The XML document the skin settings file is kept in: a tree of elements with text,
// read and written as UTF-8 (over pugixml, which stays out of this header).
//
// Decisions worth knowing when calling this:
// - Files are UTF-8. A UTF-8 byte-order mark is accepted on reading; none is written.
//   Every saved file starts with <?xml version="1.0" encoding="utf-8"?>, whatever
//   declaration the loaded document had.
// - A document is "well-formed" here when pugixml parses it and it has exactly one root
//   element and no text outside it. Anything else raises EXmlError naming the line and
//   column; the document that was loaded before stays as it was.
// - Loading and saving replace all or nothing: a failed load leaves the document as it
//   was, and SaveToFile writes a temporary file beside the target and renames it over
//   the target, so a failure (a folder that cannot be written, a target that is a
//   folder, a full disk) raises and leaves the old file untouched. SaveToFile creates
//   no folders. A successful save also removes the temporary files of earlier saves
//   of the same file that were killed before their rename (their process is gone).
// - Element names are checked when elements are created (an empty name or one with a
//   space would make a file that cannot be read back): a bad name raises EXmlError.
// - Text is escaped on writing and unescaped on reading. Text() joins the element's
//   own text and CDATA children (not its descendants'). A NUL character in text raises
//   EXmlError; a carriage return comes back as a line feed (XML line-end rules).
// - TXmlNode is a small handle into its document. It is valid while the document lives
//   and has not been reloaded; a "null" node (from a FindFirst that found nothing)
//   answers Assigned() false, has an empty name and text, and raises on changes.
#pragma once

#include "platform/base/SysUtils.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
} // namespace pugi

namespace xml {

// A document that is not well-formed, an invalid element name, unusable text.
class EXmlError : public rtl::Exception {
public:
    using Exception::Exception;
};

// 1 MB: a settings file holds a few hundred bytes; a larger file is refused before
// it is read.
constexpr int64_t MaxXmlFileBytes = int64_t(1) << 20;

class TXmlNode {
public:
    TXmlNode() = default;

    bool Assigned() const { return FNode != nullptr; }
    explicit operator bool() const { return Assigned(); }

    rtl::String Name() const;
    rtl::String Text() const;
    // Replaces the element's text (its text and CDATA children; child elements stay).
    void SetText(const rtl::String& text);

    // A new element appended as the last child.
    TXmlNode AppendChild(const rtl::String& name);
    // The first descendant element of that name, depth-first in document order; the
    // node itself is not a candidate. A null node when there is none.
    TXmlNode FindFirst(const rtl::String& name) const;
    // The child elements, in document order.
    std::vector<TXmlNode> Children() const;

    friend bool operator==(const TXmlNode&, const TXmlNode&) = default;

private:
    friend class TXmlDocument;
    explicit TXmlNode(pugi::xml_node_struct* node) : FNode(node) {}
    pugi::xml_node_struct* FNode = nullptr;
};

class TXmlDocument {
public:
    // An empty document: no root until Create or a load.
    TXmlDocument();
    TXmlDocument(TXmlDocument&&) noexcept;
    TXmlDocument& operator=(TXmlDocument&&) noexcept;
    ~TXmlDocument();

    // A new document holding only a root element of that name.
    static TXmlDocument Create(const rtl::String& rootName);

    // Replace the whole document. Raise EFOpenError when the file cannot be read (also
    // when it is not a regular file or holds more than MaxXmlFileBytes: neither is
    // waited on or read) and EXmlError when it is not well-formed; the document is
    // unchanged then.
    void LoadFromFile(const std::filesystem::path& fileName);
    void LoadFromFile(const rtl::String& fileName);
    void LoadFromMemory(std::string_view data);

    // The document as file bytes: the declaration, then the indented tree, UTF-8.
    std::string SaveToString() const;
    // Raise EFCreateError when the file cannot be written (the old file stays), and
    // EInvalidOperation when the document has no root.
    void SaveToFile(const std::filesystem::path& fileName) const;
    void SaveToFile(const rtl::String& fileName) const;

    TXmlNode Root() const;

private:
    std::unique_ptr<pugi::xml_document> FDoc;
};

} // namespace xml
