// RVF streams, the HTML export and their registries (see RVStream.h).
#include "platform/richview/RVStream.h"

#include "platform/base/WholeFile.h"
#include "platform/codecs/Codecs.h"
#include "platform/vcl/GifImg.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/PngImage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace richview {

// ---- Registries ----------------------------------------------------------------------

namespace {

// Built on the first call, so the map exists before any registration reaches it; the four toolkit
// classes below are its starting content, keyed by their StaticClassName.
std::map<String, vcl::TGraphicClass>& Classes()
{
    static std::map<String, vcl::TGraphicClass> classes{
        {vcl::TBitmap::StaticClassName, vcl::GraphicClassOf<vcl::TBitmap>()},
        {vcl::TPngImage::StaticClassName, vcl::GraphicClassOf<vcl::TPngImage>()},
        {vcl::TJPEGImage::StaticClassName, vcl::GraphicClassOf<vcl::TJPEGImage>()},
        {vcl::TGIFImage::StaticClassName, vcl::GraphicClassOf<vcl::TGIFImage>()},
    };
    return classes;
}

// Starts empty, so until a class is registered here, every picture the HTML export writes is
// converted to PNG.
std::map<String, String>& HtmlFormats() // class name -> extension
{
    static std::map<String, String> formats;
    return formats;
}

} // namespace

// A null class is ignored; the key is the class's Name, so registering a class again under the
// same name replaces the earlier entry.
void RegisterClass(vcl::TGraphicClass AClass)
{
    if (AClass) Classes()[AClass->Name] = AClass;
}

// The reader turns a null result into an EReadError naming the class.
vcl::TGraphicClass FindClass(const String& Name)
{
    auto it = Classes().find(Name);
    return it == Classes().end() ? nullptr : it->second;
}

// A null class is ignored; registering the same class again replaces its extension.
void RegisterHTMLGraphicFormat(vcl::TGraphicClass AClass, const String& Extension)
{
    if (AClass) HtmlFormats()[AClass->Name] = Extension;
}

bool IsHTMLGraphicFormat(vcl::TGraphicClass AClass)
{
    return AClass && HtmlFormats().count(AClass->Name) > 0;
}

// ---- RVF ---------------------------------------------------------------------------------

namespace {

// Four raw bytes with no terminator, written as they are and compared with std::equal over exactly
// four bytes.
constexpr char Signature[4] = {'K', 'R', 'V', 'F'};
// The loader refuses a stream with any other value here.
constexpr uint32_t Version = 1;
// The paragraph flag is the inverse of SameAsPrev; an item that starts a paragraph and is also a
// line break is stored as 1 | 2 = 3.
enum : uint8_t { FlagStartsPara = 1, FlagBR = 2 };

// The count is in UTF-16 units, not bytes, so the reader reads count * 2 bytes; an empty string
// writes only its count.
void WriteString(vcl::TStream* S, const String& Value)
{
    S->WriteValue<uint32_t>(static_cast<uint32_t>(Value.size()));
    if (!Value.empty()) S->WriteBuffer(Value.data(), static_cast<int64_t>(Value.size() * sizeof(char16_t)));
}

// A null or empty picture is written as an empty class name alone, with no byte count;
// TReader::Graphic stops after reading an empty name, so the two sides stay aligned.
void WriteGraphic(vcl::TStream* S, vcl::TGraphic* G)
{
    if (!G || G->Empty()) {
        WriteString(S, u"");
        return;
    }
    // The name must be a key in the class registry, or loading this stream fails.
    WriteString(S, G->GraphicClass()->Name);
    // The picture is saved to memory first so that its byte count can be written ahead of its
    // bytes.
    vcl::TMemoryStream bytes;
    G->SaveToStream(&bytes);
    S->WriteValue<uint32_t>(static_cast<uint32_t>(bytes.Size()));
    if (bytes.Size() > 0) S->WriteBuffer(bytes.Memory(), bytes.Size());
}

// Declared ahead because item lists and tables call each other: a table cell holds an item list.
void WriteItems(const TRVDocument& Doc, vcl::TStream* S);

void WriteTable(const TRVTableItemInfo& T, vcl::TStream* S)
{
    auto& t = const_cast<TRVTableItemInfo&>(T);
    // These fifteen values, in this order, are what TReader::Table reads as v[0] through v[14];
    // both sides must change together.
    for (int v : {t.RowCount(), t.ColCount(), t.BorderWidth, int(t.BorderStyle), int(t.BorderColor), t.BestWidth,
                  t.CellVSpacing, t.CellHSpacing, t.BorderVSpacing, t.BorderHSpacing, int(t.Options.Contains(rvtoIgnoreContentWidth)),
                  int(t.Options.Contains(rvtoIgnoreContentHeight)), t.ParaNo, int(t.Color), int(t.BackgroundStyle)})
        S->WriteValue<int32_t>(v);
    // Cells are written row by row, each as its best width followed by its item list, which is the
    // order the reader expects.
    for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 0; c < t.ColCount(); ++c) {
            S->WriteValue<int32_t>(t.Cells(r, c).BestWidth);
            WriteItems(t.Cells(r, c).Document(), S);
        }
    // The background picture comes after all the cells, also where the reader looks for it.
    WriteGraphic(S, t.BackgroundImage());
}

// Each item takes at least 1 + 1 + 4 + 4 + 1 + 4 = 15 bytes (kind, flags, two styles, alignment,
// text count), which is the minimum TReader::Items checks against.
void WriteItems(const TRVDocument& Doc, vcl::TStream* S)
{
    S->WriteValue<uint32_t>(static_cast<uint32_t>(Doc.ItemCount()));
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        const TRVItem& it = Doc.Item(i);
        S->WriteValue<uint8_t>(static_cast<uint8_t>(it.Kind));
        S->WriteValue<uint8_t>(static_cast<uint8_t>((it.SameAsPrev ? 0 : FlagStartsPara) | (it.BR ? FlagBR : 0)));
        S->WriteValue<int32_t>(it.StyleNo);
        S->WriteValue<int32_t>(it.ParaNo);
        S->WriteValue<uint8_t>(static_cast<uint8_t>(it.VAlign));
        WriteString(S, it.Text);
        // Only pictures and tables carry data after their text; a text item ends with its text.
        if (it.Kind == rvikPicture) WriteGraphic(S, it.Graphic.get());
        if (it.Kind == rvikTable) WriteTable(*it.Table, S);
    }
}

// Reading, with every count checked against what the stream still holds.
class TReader {
public:
    // The stream's size is taken once here; Need measures what remains as that size minus the
    // current position.
    explicit TReader(vcl::TStream* S) : FS(S), FEnd(S->Size()) {}
    template <class T>
    T Value()
    {
        // Checking first means a short stream raises EReadError here, before ReadValue is reached.
        Need(sizeof(T));
        return FS->ReadValue<T>();
    }
    String Str()
    {
        const uint32_t n = Value<uint32_t>();
        // The byte count is checked before the string is allocated, so a huge count in a short
        // stream fails without a large allocation; the 64-bit product cannot overflow for any
        // 32-bit count.
        Need(int64_t(n) * 2);
        String s(n, u'\0');
        if (n) FS->ReadBuffer(s.data(), int64_t(n) * 2);
        return s;
    }
    std::unique_ptr<vcl::TGraphic> Graphic()
    {
        const String name = Str();
        // Matches WriteGraphic: an empty name means no picture, and no byte count follows it.
        if (name.empty()) return nullptr;
        const vcl::TGraphicClass cls = FindClass(name);
        if (!cls) Fail(u"Class " + name + u" not found");
        const uint32_t n = Value<uint32_t>();
        // The length is checked before the buffer is allocated, as in Str.
        Need(n);
        std::vector<uint8_t> bytes(n);
        if (n) FS->ReadBuffer(bytes.data(), n);
        auto g = cls->Create();
        // Only an rtl::Exception from decoding is rewrapped as EReadError with its message; any
        // other exception passes through unchanged.
        try {
            g->LoadFromMemory(bytes);
        } catch (const rtl::Exception& e) {
            Fail(u"Invalid picture in the document: " + rtl::Utf8ToString(e.what()));
        }
        return g;
    }
    void Items(TRVDocument& Doc, int Depth)
    {
        // Depth grows by one for each nested table, so item lists more than 16 tables deep are
        // refused rather than recursed into.
        if (Depth > 16) Fail(u"Tables nested too deeply");
        const uint32_t count = Value<uint32_t>();
        // Because each item needs at least 15 bytes, a count of 1000 needs 15000 bytes left; a
        // larger count fails before any item is read.
        Need(int64_t(count) * 15); // the smallest item
        for (uint32_t i = 0; i < count; ++i) {
            auto it = std::make_unique<TRVItem>();
            const uint8_t kind = Value<uint8_t>();
            // Kinds run from 0 to rvikTable (2); anything above that fails.
            if (kind > rvikTable) Fail(u"Unknown item kind");
            it->Kind = static_cast<TRVItemKind>(kind);
            const uint8_t flags = Value<uint8_t>();
            // The first item of a document always starts a paragraph, whatever its flag says.
            it->SameAsPrev = !(flags & FlagStartsPara) && Doc.ItemCount() > 0;
            it->BR = (flags & FlagBR) != 0;
            // Style numbers are kept unchecked; layout and export fall back to style 0 for numbers
            // that are out of range.
            it->StyleNo = Value<int32_t>();
            it->ParaNo = Value<int32_t>();
            const uint8_t va = Value<uint8_t>();
            // An unknown alignment value becomes baseline instead of failing the load.
            it->VAlign = va <= rvvaAbsBottom ? static_cast<TRVVAlign>(va) : rvvaBaseline;
            it->Text = Str();
            if (it->Kind == rvikPicture) it->Graphic = Graphic();
            if (it->Kind == rvikTable) it->Table = Table(Depth);
            // Each item joins the document being built as soon as it has been read, so ItemCount
            // above counts the items already read.
            Doc.AddItem(std::move(it));
        }
    }
    std::unique_ptr<TRVTableItemInfo> Table(int Depth)
    {
        int32_t v[15];
        for (int32_t& x : v) x = Value<int32_t>();
        // There must be at least one row and one column and at most 10000 cells, so 100×100 is
        // accepted and 100×101 refused; the 64-bit product keeps two large sizes from overflowing.
        if (v[0] < 1 || v[1] < 1 || int64_t(v[0]) * v[1] > 10000) Fail(u"Invalid table size");
        auto t = std::make_unique<TRVTableItemInfo>(v[0], v[1]);
        // Out-of-range geometry is clamped instead of refused; the colours below are taken exactly
        // as stored.
        t->BorderWidth = std::clamp(v[2], 0, 1000);
        t->BorderStyle = static_cast<TRVTableBorderStyle>(std::clamp(v[3], 0, 2));
        t->BorderColor = static_cast<vcl::TColor>(v[4]);
        t->BestWidth = std::clamp(v[5], 0, 1 << 20);
        t->CellVSpacing = std::clamp(v[6], 0, 1000);
        t->CellHSpacing = std::clamp(v[7], 0, 1000);
        t->BorderVSpacing = std::clamp(v[8], 0, 1000);
        t->BorderHSpacing = std::clamp(v[9], 0, 1000);
        if (v[10]) t->Options.Include(rvtoIgnoreContentWidth);
        if (v[11]) t->Options.Include(rvtoIgnoreContentHeight);
        t->ParaNo = v[12];
        t->Color = static_cast<vcl::TColor>(v[13]);
        t->BackgroundStyle = static_cast<TRVBackgroundStyle>(std::clamp(v[14], 0, 2));
        for (int r = 0; r < t->RowCount(); ++r)
            for (int c = 0; c < t->ColCount(); ++c) {
                // Each cell's best width is clamped to between 0 and 2^20 (1048576).
                t->Cells(r, c).BestWidth = std::clamp(Value<int32_t>(), 0, 1 << 20);
                Items(t->Cells(r, c).Document(), Depth + 1);
            }
        // Read last, matching WriteTable; the value is null when an empty class name was stored.
        t->SetBackgroundImage(Graphic());
        return t;
    }
    // Every failure in reading is an EReadError whose message starts with "Invalid document: ".
    [[noreturn]] static void Fail(const String& Why) { throw rtl::EReadError(u"Invalid document: " + Why); }

private:
    void Need(int64_t Bytes)
    {
        // A negative count is refused along with one past the end.
        if (Bytes < 0 || Bytes > FEnd - FS->Position()) Fail(u"unexpected end of the stream");
    }
    vcl::TStream* FS;
    int64_t FEnd;
};

} // namespace

void SaveRVFToStream(const TRVDocument& Doc, vcl::TStream* Stream)
{
    // Writing starts at the stream's current position; nothing before it is touched.
    Stream->WriteBuffer(Signature, 4);
    Stream->WriteValue<uint32_t>(Version);
    WriteItems(Doc, Stream);
}

void LoadRVFFromStream(TRVDocument& Doc, vcl::TStream* Stream)
{
    const int64_t start = Stream->Position();
    // Everything is read into this local document first, so Doc changes only after the whole
    // stream has been read successfully.
    TRVDocument loaded;
    codecs::TPixelBudget budget("the document stream");
    // The scope stays alive until the function returns, so every picture decoded in this load,
    // those in nested table cells included, draws on one budget.
    const codecs::TPixelBudgetScope scope(budget);
    try {
        TReader r(Stream);
        char sig[4] = {};
        // The signature and version take 8 bytes; this is checked by hand because the ReadBuffer
        // below does not go through Need.
        if (Stream->Size() - start < 8) TReader::Fail(u"unexpected end of the stream");
        Stream->ReadBuffer(sig, 4);
        if (!std::equal(sig, sig + 4, Signature)) TReader::Fail(u"not a document stream");
        if (r.Value<uint32_t>() != Version) TReader::Fail(u"unknown version");
        r.Items(loaded, 0);
    } catch (...) {
        // Whatever is thrown, the stream is put back to where it was before the exception is
        // thrown on.
        Stream->SetPosition(start);
        throw;
    }
    Doc.TakeItems(loaded);
}

// ---- HTML ----------------------------------------------------------------------------

namespace {

// The text is converted to UTF-8 before escaping; every escaped character is ASCII, and every byte
// of a multi-byte UTF-8 sequence is 0x80 or above, so those sequences pass through whole.
std::string Esc(const String& s)
{
    std::string u = rtl::StringToUtf8(s), r;
    for (char c : u) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        case '\t': r += "&#9;"; break;
        default: r += c;
        }
    }
    return r;
}

std::string Css(vcl::TColor c)
{
    // A COLORREF holds red in its low byte, then green, then blue; 0x00FF8000 gives red 00, green
    // 80 and blue ff, which is "#0080ff".
    const win::COLORREF rgb = vcl::ColorToRGB(c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", unsigned(rgb & 0xFF), unsigned((rgb >> 8) & 0xFF),
                  unsigned((rgb >> 16) & 0xFF));
    return buf;
}

// A file name as a relative URL: every byte but the unreserved ones percent-encoded,
// so a '#', '?' or '%' in a page's name cannot cut the link to its picture short.
std::string Url(const String& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string r;
    // Each byte is handled on its own; a space becomes "%20" and '#' becomes "%23".
    for (unsigned char c : rtl::StringToUtf8(name)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            r += char(c);
        } else {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        }
    }
    return r;
}

// The pictures' prefix kept inside the page's folder: only its last part (after any
// '/' or '\'), and nothing of a "." or "..".
String PrefixName(const String& Prefix)
{
    // "../x" gives "x", "a/" gives an empty name, and a prefix without any slash is kept whole.
    const size_t slash = Prefix.find_last_of(u"/\\");
    String name = slash == String::npos ? Prefix : Prefix.substr(slash + 1);
    return name == u"." || name == u".." ? String() : name;
}

// Collects the page body in Out and clears Ok when a picture cannot be written; FImageNo counts
// across the whole page, nested tables included, so picture numbers never repeat within a page.
class THtmlWriter {
public:
    THtmlWriter(const TRVStyle* Style, std::filesystem::path Dir, String Prefix, TRVSaveOptions Options)
        : FStyle(Style), FDir(std::move(Dir)), FPrefix(std::move(Prefix)), FOptions(Options)
    {
    }
    void Document(TRVDocument& Doc, int Indent)
    {
        // Tracks whether a <p> is open; tables are written between paragraphs, never inside one.
        bool open = false;
        const std::string pad(static_cast<size_t>(Indent), ' ');
        for (int i = 0; i < Doc.ItemCount(); ++i) {
            TRVItem& it = Doc.Item(i);
            // The first item is treated as the start of a paragraph even when SameAsPrev is set on
            // it.
            if (!it.SameAsPrev || i == 0) {
                if (open) Out << "</p>\n";
                open = false;
                // A table that starts a paragraph is written on its own; the items that follow it
                // in the same paragraph reopen a <p> through the branch below.
                if (it.Kind == rvikTable) {
                    Table(*it.Table, Indent);
                    continue;
                }
                Out << pad << "<p class=\"rvps" << ParaIndex(Doc.ParaNoOf(i)) << "\">";
                open = true;
            } else if (!open) {
                Out << pad << "<p class=\"rvps" << ParaIndex(Doc.ParaNoOf(i)) << "\">";
                open = true;
            }
            // A break on the item that starts a paragraph writes nothing, since the <p> already
            // begins a new line.
            if (it.BR && it.SameAsPrev) Out << "<br/>";
            switch (it.Kind) {
            case rvikText:
                // An empty text item writes nothing, so an empty paragraph comes out as an empty
                // <p></p>.
                if (!it.Text.empty())
                    Out << "<span class=\"rvts" << TextIndex(it.StyleNo) << "\">" << Esc(it.Text) << "</span>";
                break;
            case rvikPicture: Picture(it); break;
            case rvikTable:
                if (open) Out << "</p>\n";
                open = false;
                Table(*it.Table, Indent);
                break;
            }
        }
        if (open) Out << "</p>\n";
    }
    std::ostringstream Out;
    bool Ok = true;

private:
    // Out-of-range style numbers map to class 0, the same fallback TRVStyle::Text and Para use.
    int TextIndex(int No) const { return No >= 0 && No < int(FStyle->TextStyles.size()) ? No : 0; }
    int ParaIndex(int No) const { return No >= 0 && No < int(FStyle->ParaStyles.size()) ? No : 0; }
    // Writes the picture under the next number (overwriting) or the next free one;
    // its name, written or not.
    String WriteImage(vcl::TGraphic* G)
    {
        const auto formats = HtmlFormats();
        auto f = formats.find(G->GraphicClass()->Name);
        // A class that is not registered gets ".png" and is converted through TPngImage below.
        const String ext = f != formats.end() ? f->second : String(u".png");
        std::string bytes;
        try {
            vcl::TMemoryStream m;
            if (f != formats.end()) {
                G->SaveToStream(&m);
            } else {
                vcl::TPngImage png;
                png.Assign(G);
                png.SaveToStream(&m);
            }
            bytes.assign(reinterpret_cast<const char*>(m.Memory()), size_t(m.Size()));
        } catch (const rtl::Exception&) {
            Ok = false;
            return FPrefix + rtl::Utf8ToString(std::to_string(++FImageNo)) + ext;
        }
        // Each attempt uses up a number; if img1 and img2 already exist, the third attempt writes
        // img3.
        for (;;) {
            const String name = FPrefix + rtl::Utf8ToString(std::to_string(++FImageNo)) + ext;
            const std::filesystem::path path = FDir / rtl::StringToUtf8(name);
            if (FOptions.Contains(rvsoOverrideImages)) {
                // The name is returned whether or not the replacement succeeded; only Ok records a
                // failure.
                if (rtl::ReplaceFile(path.string(), bytes) != 0) Ok = false;
                return name;
            }
            // O_EXCL alone judges the name: EEXIST for any taken one (a dangling link
            // included) moves on; any other error (a name too long, no access) ends here.
            const int err = rtl::WriteNewFile(path.string(), bytes);
            if (err == 0) return name;
            if (err == EEXIST) continue;
            Ok = false;
            return name;
        }
    }
    void Picture(TRVItem& It)
    {
        // An item with no picture, or an empty one, writes no <img> at all.
        if (!It.Graphic || It.Graphic->Empty()) return;
        const String name = WriteImage(It.Graphic.get());
        // rvvaBaseline, and any value not listed, maps to "baseline".
        const char* va = It.VAlign == rvvaMiddle ? "middle" : It.VAlign == rvvaAbsTop ? "top"
                         : It.VAlign == rvvaAbsBottom ? "bottom" : "baseline";
        // The picture's own pixel size is written out; alt holds the item's Text, which is the
        // name of a picture item.
        Out << "<img src=\"" << Url(name) << "\" alt=\"" << Esc(It.Text) << "\" width=\"" << It.Graphic->Width()
            << "\" height=\"" << It.Graphic->Height() << "\" style=\"vertical-align: " << va << "\"/>";
    }
    void Table(TRVTableItemInfo& T, int Indent)
    {
        const std::string pad(static_cast<size_t>(Indent), ' ');
        // CSS border-spacing takes the horizontal value first and the vertical one second.
        Out << pad << "<table class=\"rvps" << ParaIndex(T.ParaNo) << "\" style=\"border-collapse: separate; border-spacing: "
            << T.CellHSpacing << "px " << T.CellVSpacing << "px;";
        if (T.BestWidth > 0) Out << " width: " << T.BestWidth << "px;";
        if (T.BorderWidth > 0) Out << " border: " << T.BorderWidth << "px solid " << Css(T.BorderColor) << ";";
        if (T.Color != vcl::clNone) Out << " background-color: " << Css(T.Color) << ";";
        // Only a present, non-empty background picture is used, and not in rvbsColor style;
        // rvbsCentered shows it once in the centre, and any other style stretches it over the
        // table.
        if (T.BackgroundImage() && !T.BackgroundImage()->Empty() && T.BackgroundStyle != rvbsColor) {
            const String name = WriteImage(T.BackgroundImage());
            Out << " background-image: url('" << Url(name) << "');"
                << (T.BackgroundStyle == rvbsCentered ? " background-position: center; background-repeat: no-repeat;"
                                                      : " background-size: 100% 100%;");
        }
        Out << "\">\n";
        for (int r = 0; r < T.RowCount(); ++r) {
            Out << pad << " <tr>\n";
            for (int c = 0; c < T.ColCount(); ++c) {
                TRVTableCellData& cell = T.Cells(r, c);
                Out << pad << "  <td";
                if (cell.BestWidth > 0) Out << " style=\"width: " << cell.BestWidth << "px\"";
                Out << ">\n";
                // Cell contents are indented three more spaces, and a table inside a cell recurses
                // back through Document.
                Document(cell.Document(), Indent + 3);
                Out << pad << "  </td>\n";
            }
            Out << pad << " </tr>\n";
        }
        Out << pad << "</table>\n";
    }
    const TRVStyle* FStyle;
    std::filesystem::path FDir;
    String FPrefix;
    TRVSaveOptions FOptions;
    int FImageNo = 0;
};

} // namespace

bool SaveHTML(TRVDocument& Doc, const TRVStyle* Style, const String& FileName, const String& Title,
              const String& ImagesPrefix, TRVSaveOptions Options)
{
    // Without a style nothing is written and the result is false.
    if (!Style) return false;
    const std::filesystem::path page(rtl::StringToUtf8(FileName));
    // A name that ends in a folder separator, such as "out/", has no file name and is refused.
    if (page.filename().empty()) return false;
    // For "out/chat.html" with prefix "img", pictures go into "out" as "chat.html_img1.png",
    // "chat.html_img2.png" and so on.
    THtmlWriter w(Style, page.parent_path(), rtl::Utf8ToString(page.filename().string()) + u"_" + PrefixName(ImagesPrefix),
                  Options);
    // The body is produced first, so every picture file is written before the page file is opened.
    w.Document(Doc, 0);
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>" << Esc(Title)
         << "</title>\n<style type=\"text/css\">\n";
    html << "body { margin: 5px; background-color: " << Css(Style->Color) << "; }\n";
    html << "p { margin: 0; padding: 0; }\n";
    // The index i here is the same number TextIndex puts after "rvts" in the body.
    for (size_t i = 0; i < Style->TextStyles.size(); ++i) {
        const TFontInfo& f = Style->TextStyles[i];
        html << ".rvts" << i << " { font-family: '" << Esc(f.FontName) << "'; font-size: " << f.Size
             << "pt; color: " << Css(f.Color) << ";";
        if (f.BackColor != vcl::clNone) html << " background-color: " << Css(f.BackColor) << ";";
        if (f.Style.Contains(vcl::fsBold)) html << " font-weight: bold;";
        if (f.Style.Contains(vcl::fsItalic)) html << " font-style: italic;";
        if (f.Style.Contains(vcl::fsUnderline) || f.Style.Contains(vcl::fsStrikeOut))
            html << " text-decoration:" << (f.Style.Contains(vcl::fsUnderline) ? " underline" : "")
                 << (f.Style.Contains(vcl::fsStrikeOut) ? " line-through" : "") << ";";
        // pre-wrap keeps runs of spaces and tabs as they are while still letting lines wrap.
        html << " white-space: pre-wrap; }\n";
    }
    for (size_t i = 0; i < Style->ParaStyles.size(); ++i) {
        const TRVAlignment a = Style->ParaStyles[i].Alignment;
        // The auto margins place a <table> carrying this class, which can be narrower than the
        // body, on the right or in the centre.
        html << ".rvps" << i << " { text-align: " << (a == rvaRight ? "right" : a == rvaCenter ? "center" : "left")
             << ";" << (a == rvaRight ? " margin-left: auto;" : a == rvaCenter ? " margin: 0 auto;" : "") << " }\n";
    }
    html << "</style>\n</head>\n<body>\n" << w.Out.str() << "</body>\n</html>\n";
    // An existing page at this path is truncated and overwritten.
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string s = html.str();
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    out.close();
    // The page stays on disk even when a picture failed; the result is then false.
    return w.Ok && !out.fail();
}

} // namespace richview
