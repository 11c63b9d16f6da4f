// The input-method context. Every window uses the program's default context until
// ImmAssociateContext gives it another one or none (nullptr: the window takes no
// composition). A context keeps the composition window, its font and the strings of
// the composition in progress; ImeComposeResult (WinSystem.h) feeds it.
#pragma once

#include "platform/win/WinConst.h"
#include "platform/win/WinTypes.h"

namespace win {

HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC imc);
HIMC ImmCreateContext();
BOOL ImmDestroyContext(HIMC imc);
// Returns the context the window had.
HIMC ImmAssociateContext(HWND hwnd, HIMC imc);
BOOL ImmSetCompositionWindow(HIMC imc, const COMPOSITIONFORM* form);
BOOL ImmGetCompositionWindow(HIMC imc, COMPOSITIONFORM* form);
BOOL ImmSetCompositionFontW(HIMC imc, const LOGFONTW* font);
BOOL ImmSetCompositionFontA(HIMC imc, const LOGFONTA* font);
BOOL ImmGetCompositionFontW(HIMC imc, LOGFONTW* font);
// GCS_RESULTSTR / GCS_COMPSTR: the string's size in bytes (UTF-16, no terminator);
// with a buffer, copies at most bufLen bytes (whole units) and returns the bytes
// copied. IMM_ERROR_GENERAL for a bad context or index.
LONG ImmGetCompositionStringW(HIMC imc, DWORD index, LPVOID buffer, DWORD bufLen);
BOOL ImmGetOpenStatus(HIMC imc);
BOOL ImmSetOpenStatus(HIMC imc, BOOL open);

} // namespace win
