// Choosing the display a program runs on.
//
// A program calls SelectDisplay() once, first thing, before it creates a window:
//   - KELSKIN_DISPLAY=headless: the headless desktop;
//   - KELSKIN_DISPLAY=x11: the X server named by $DISPLAY, and an EX11Error when none
//     answers (a forced choice never falls back silently);
//   - unset or empty: X11 when $DISPLAY is set and a server answers, the headless
//     desktop otherwise; a $DISPLAY that cannot be opened is said on stderr before
//     the fall-back. The connection that asks is the one kept (closing a test
//     connection would reset a bare server under the real one).
// Any other value of KELSKIN_DISPLAY raises EArgumentException naming the valid ones.
// The library builds without the X11 development files too; then every choice but a
// forced "x11" (which raises) gives the headless desktop.
#pragma once

#include "platform/display/Display.h"

#include <optional>
#include <string>

namespace display {

enum class TDisplayChoice : uint8_t { Auto, Headless, X11 };

// Reads a KELSKIN_DISPLAY value (nullptr or empty: Auto), case-insensitively.
TDisplayChoice ParseDisplayChoice(const char* value);

// Whether this build has the X11 backend.
bool X11Available();

// Creates the chosen display (Auto and the environment as described above), without
// installing it.
std::unique_ptr<TDisplay> CreateDisplay(TDisplayChoice choice);

// Reads KELSKIN_DISPLAY, creates the display, installs it as the current one and
// returns its name ("x11" or "headless").
std::string SelectDisplay();

// Writes what the windows show now as an RGB PNG (what --screenshot writes): the
// composition of our own windows over the display's desktop colour (the headless
// desktop's own; black elsewhere, where other programs' windows are not ours to read),
// over the whole virtual screen. EFCreateError when the file cannot be written.
void SaveScreenshot(const std::string& fileName);

} // namespace display
