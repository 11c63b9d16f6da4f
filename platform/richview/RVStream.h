// Documents in streams and files: the document format of our own (RVF), the HTML
// export, and the registries both rely on.
//
// Decisions:
// - RVF is little-endian binary: the signature "KRVF", a version (1), the item
//   count, then each item: kind, flags (starts-a-paragraph, line break), text style,
//   paragraph style, vertical alignment and the text as UTF-16 units with their
//   count; a picture adds its class name and the bytes its SaveToStream writes, with
//   their count; a table adds its geometry, its cells (each a nested item list) and
//   its background picture. Loading finds picture classes by name in the class
//   registry (RegisterClass / FindClass; the toolkit's PNG, JPEG, BMP and GIF
//   classes are there from the start).
// - Loading reads everything into a new document first and raises EReadError (for
//   a short or malformed stream, an unknown class, a count past the stream's end)
//   with the target left as it was. Loaded items keep their style numbers. The
//   pictures of one load share one pixel budget (codecs::DefaultPixelBudget, 2^27
//   decoded pixels): a picture past it is refused before it is decoded, and the load
//   fails naming "the document stream".
// - SaveHTML writes an HTML5 page that also parses as XML (empty elements closed,
//   text escaped): a title, one CSS class per text style (.rvts0 ...) and per
//   paragraph style (.rvps0 ...), a paragraph per paragraph, <br/> for line
//   breaks, tables as <table> with their cells, and every picture as a file of its
//   own beside the page, named page file name + "_" + prefix + number (from 1) +
//   extension ("chat.html_img1.gif"), so two pages in one folder never share a
//   picture. Only the prefix's last part counts ("../x" and "/tmp/x" are "x", ".."
//   is nothing): pictures are written in the page's folder and nowhere else. A
//   picture whose class is registered as an HTML graphic format is written in its
//   own format (".gif" for TGIFImage); any other picture is written as PNG. With
//   rvsoOverrideImages the page's own picture files are replaced (written beside
//   and renamed over, so a link in their place is replaced, never written
//   through); without it a name already taken, by anything, is skipped for the
//   next number. Links to pictures are percent-encoded. Returns false (the page may
//   be partial) when the page or a picture cannot be written.
#pragma once

#include "platform/richview/RVTable.h"
#include "platform/vcl/Streams.h"

namespace richview {

// ---- Class registry ------------------------------------------------------------------
// Registers a picture class for loading by its name; a second registration of a
// name replaces the first.
void RegisterClass(vcl::TGraphicClass AClass);
// The class registered under the name, null when none.
vcl::TGraphicClass FindClass(const String& Name);

// Classes whose pictures HTML export writes in their own format, with the file
// extension (with its dot) to use.
void RegisterHTMLGraphicFormat(vcl::TGraphicClass AClass, const String& Extension);
bool IsHTMLGraphicFormat(vcl::TGraphicClass AClass);

// ---- RVF ---------------------------------------------------------------------------------
void SaveRVFToStream(const TRVDocument& Doc, vcl::TStream* Stream);
// Replaces the document's content; see the header comment for failures.
void LoadRVFFromStream(TRVDocument& Doc, vcl::TStream* Stream);

// ---- HTML --------------------------------------------------------------------------------
enum TRVSaveOption { rvsoOverrideImages, rvsoForceNonTextCSS, rvsoUseCheckpointsNames, rvsoNoDefCSSStyle };
using TRVSaveOptions = vcl::TSet<TRVSaveOption>;
bool SaveHTML(TRVDocument& Doc, const TRVStyle* Style, const String& FileName, const String& Title,
              const String& ImagesPrefix, TRVSaveOptions Options);

} // namespace richview
