// The two checks that choose how the search program's skinned menus hand their
// finished picture to the layered menu window: whether the visual-styles theme is
// switched off, and whether the desktop window manager composes. Both ask afresh at
// every call (nothing is remembered), as the menus ask for every item they draw.
//
// Decisions:
// - The theme's switch is read through the toolkit's registry accessor as a string;
//   the store holds nothing else, so no read error can come from it. A key that does
//   not open reads as no value at all (the root key's own values are never asked).
#pragma once

namespace kelskin {

// False below major version 6; otherwise "dwmapi" is loaded, DwmIsCompositionEnabled
// asked, and the library freed again: True exactly for S_OK with a non-zero answer.
// A missing library or function gives False.
bool IsCompositionEnabled();
// True exactly when Software\Microsoft\Windows\CurrentVersion\ThemeManager (current
// user) holds "ThemeActive" = "0"; a missing key or value gives False.
bool IsThemeInactive();

} // namespace kelskin
