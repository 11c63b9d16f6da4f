/*
 * Reads, replaces or empties the window system's clipboard text. AsText, SetAsText and Clear open
 * the clipboard, do their work and close it within the same call, and return empty or do nothing
 * if it cannot be opened. HasFormat only queries and never opens it.
 */
#include "platform/vcl/Clipbrd.h"

#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstring>

namespace vcl {

String TClipboard::AsText() const
{
    // This is checked before opening, so when there is no text the call returns empty without
    // taking the clipboard.
    if (!win::IsClipboardFormatAvailable(win::CF_UNICODETEXT)) return {};
    if (!win::OpenClipboard(nullptr)) return {};
    String result;
    if (win::HANDLE data = win::GetClipboardData(win::CF_UNICODETEXT)) {
        const auto mem = static_cast<win::HGLOBAL>(data);
        if (const auto* p = static_cast<const char16_t*>(win::GlobalLock(mem))) {
            // GlobalSize reports bytes and may be larger than the text, so the copy stops at the
            // first null inside the block. For example, 8 bytes holding "ab" and a null give 4
            // units and the text "ab".
            const size_t units = win::GlobalSize(mem) / sizeof(char16_t);
            const auto* end = std::find(p, p + units, u'\0');
            result.assign(p, end);
            win::GlobalUnlock(mem);
        }
    }
    win::CloseClipboard();
    return result;
}

void TClipboard::SetAsText(const String& Value)
{
    if (!win::OpenClipboard(nullptr)) return;
    win::EmptyClipboard();
    // One extra unit holds the terminating null, so "abc" needs (3 + 1) × 2 = 8 bytes.
    const size_t bytes = (Value.size() + 1) * sizeof(char16_t);
    if (win::HGLOBAL mem = win::GlobalAlloc(win::GMEM_MOVEABLE, bytes)) {
        if (auto* p = static_cast<char16_t*>(win::GlobalLock(mem))) {
            std::memcpy(p, Value.data(), Value.size() * sizeof(char16_t));
            p[Value.size()] = u'\0';
            win::GlobalUnlock(mem);
            win::SetClipboardData(win::CF_UNICODETEXT, mem);
        } else {
            win::GlobalFree(mem);
        }
    }
    win::CloseClipboard();
}

bool TClipboard::HasFormat(win::UINT Format) const { return win::IsClipboardFormatAvailable(Format) != 0; }

void TClipboard::Clear()
{
    if (!win::OpenClipboard(nullptr)) return;
    win::EmptyClipboard();
    win::CloseClipboard();
}

TClipboard* Clipboard()
{
    // Stateless, so one function-local object serves the whole process.
    static TClipboard clipboard;
    return &clipboard;
}

} // namespace vcl
