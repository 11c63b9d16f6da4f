// The toolkit's clipboard object over the window system's clipboard.
//
// Decisions:
// - The object keeps no state: every call opens the window system's clipboard, does
//   its work and closes it again, so any number of users can share the one object.
// - AsText reads CF_UNICODETEXT up to its first null (or its end when there is none);
//   without text on the clipboard it is empty. Setting it replaces everything on the
//   clipboard with the text (an empty text leaves an empty text there).
#pragma once

#include "platform/vcl/System.h"
#include "platform/win/WinTypes.h"

namespace vcl {

class TClipboard {
public:
    String AsText() const;
    void SetAsText(const String& Value);
    // Whether the clipboard holds data of that format (CF_UNICODETEXT, ...).
    bool HasFormat(win::UINT Format) const;
    void Clear();
};

// The process's clipboard object; never null.
TClipboard* Clipboard();

} // namespace vcl
