/*
 * Chooses the program's display from KELSKIN_DISPLAY, from $DISPLAY and from whether the build
 * defines KELSKIN_HAVE_X11. The chosen display is created and installed as the current one. A
 * screenshot is written by composing the current display's layers over its desktop colour across
 * the virtual screen.
 */
#include "platform/display/x11/SelectDisplay.h"

#include "platform/base/SysUtils.h"
#include "platform/codecs/Codecs.h"
#include "platform/display/Compose.h"
#include "platform/display/Headless.h"
#ifdef KELSKIN_HAVE_X11
#include "platform/display/x11/X11Display.h"
#endif

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace display {

TDisplayChoice ParseDisplayChoice(const char* value)
{
    // A null value is treated as empty. The cast to unsigned char keeps tolower's argument in
    // range for bytes above 127.
    std::string v = value ? value : "";
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v.empty() || v == "auto") return TDisplayChoice::Auto;
    if (v == "headless") return TDisplayChoice::Headless;
    if (v == "x11") return TDisplayChoice::X11;
    // A null value never reaches this line, because it became empty and returned Auto, so building
    // the string from value is sound.
    throw rtl::EArgumentException("KELSKIN_DISPLAY is \"" + std::string(value) +
                                  "\"; it must be headless, x11 or auto");
}

bool X11Available()
{
#ifdef KELSKIN_HAVE_X11
    return true;
#else
    return false;
#endif
}

std::unique_ptr<TDisplay> CreateDisplay(TDisplayChoice choice)
{
#ifdef KELSKIN_HAVE_X11
    // A forced X11 choice lets the constructor's EX11Error propagate, with no fallback.
    if (choice == TDisplayChoice::X11) return std::make_unique<x11::TX11Display>();
    const char* server = std::getenv("DISPLAY");
    // Auto tries X11 only with a non-empty $DISPLAY. A failed connection is reported on stderr,
    // and control falls through to the headless desktop.
    if (choice == TDisplayChoice::Auto && server && *server) {
        // One connection, the one kept: a test connection closed first would reset a
        // server that has no other client, and the real one could then be refused.
        try {
            return std::make_unique<x11::TX11Display>();
        } catch (const x11::EX11Error& e) {
            std::fprintf(stderr, "kelskin: %s; running headless (KELSKIN_DISPLAY=x11 makes this an error)\n",
                         e.what());
        }
    }
#else
    // Without the backend only a forced x11 choice throws; Auto and Headless both give the
    // headless desktop.
    if (choice == TDisplayChoice::X11)
        throw rtl::EInvalidOperation("This build has no X11 backend (KELSKIN_DISPLAY=x11)");
#endif
    return std::make_unique<THeadlessDesktop>();
}

std::string SelectDisplay()
{
    auto d = CreateDisplay(ParseDisplayChoice(std::getenv("KELSKIN_DISPLAY")));
    // The name is read before ownership moves into SetCurrent.
    std::string name = d->Name();
    SetCurrent(std::move(d));
    return name;
}

void SaveScreenshot(const std::string& fileName)
{
    // Current() is used twice here; if no display is installed, the first call creates the
    // headless desktop.
    const auto screen = ComposeLayers(VirtualScreen(Current().Monitors()), Current().DesktopColor());
    codecs::WriteFileBytes(fileName, codecs::EncodePng(screen, 6, false));
}

} // namespace display
