// Rich-text document streams: any input either raises EReadError, leaving the target
// document as it was, or loads a document that saves and loads back to the same
// items; nothing else escapes or crashes.
#include "platform/richview/RVStream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vcl::TMemoryStream in;
    if (size) in.WriteBuffer(data, static_cast<int64_t>(size));
    in.SetPosition(0);
    richview::TRVDocument doc;
    doc.AddNL(u"kept", 0, 0);
    try {
        richview::LoadRVFFromStream(doc, &in);
    } catch (const rtl::EReadError&) {
        if (doc.ItemCount() != 1 || doc.Item(0).Text != u"kept" || in.Position() != 0) std::abort();
        return 0;
    }
    // Saved and loaded again, the same items come back (pictures may be encoded
    // anew, so their bytes are not compared).
    vcl::TMemoryStream once;
    richview::SaveRVFToStream(doc, &once);
    once.SetPosition(0);
    richview::TRVDocument again;
    richview::LoadRVFFromStream(again, &once);
    if (again.ItemCount() != doc.ItemCount()) std::abort();
    for (int i = 0; i < doc.ItemCount(); ++i) {
        const richview::TRVItem &a = doc.Item(i), &b = again.Item(i);
        if (a.Kind != b.Kind || a.Text != b.Text || a.StyleNo != b.StyleNo || a.SameAsPrev != b.SameAsPrev) std::abort();
    }
    return 0;
}
