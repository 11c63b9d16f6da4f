// kelskin-monkey PROGRAM [--events N] [--seed S] [--close-during STATE] [--trace [FROM]]
//                [--monitors one|two|left] [--fault-at N] [--leak KB]
//                [--live bare|openbox [--speed N] [--stuck-alt N] [--off-screen N] [--misroute N]]
//                (see Monkey.h).
#include "tools/monkey/Monkey.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Prints the option summary to the given stream. Help sends it to stdout and ends with 0; every
// rejected command line sends it to stderr and ends with 2.
void Usage(FILE* to)
{
    std::fputs("usage: kelskin-monkey PROGRAM [--events N] [--seed S] [--close-during STATE] [--trace [FROM]]\n"
               "                      [--monitors one|two|left] [--fault-at N] [--leak KB]\n"
               "                      [--live bare|openbox [--speed N] [--stuck-alt N] [--off-screen N]\n"
               "                                           [--misroute N]]\n"
               "  PROGRAM              ZumList, KelSkinDemo or KelSearchDemo\n"
               "  --events N           gestures before the program is closed (default 1000)\n"
               "  --seed S             the seed of the gestures (default 1); the same seed and N replay a run\n"
               "  --close-during STATE after N gestures, go on until STATE holds and close the program in it:\n"
               "                       menu, modal, suggest (the search program's suggestion list) or drag\n"
               "  --trace [FROM]       print every gesture from number FROM on (default 0)\n"
               "  --monitors M         one (1280 x 800, the default), two (a second monitor to the right)\n"
               "                       or left (a second monitor to the left, at negative coordinates)\n"
               "  --fault-at N         self-test: plant a fault (an exception in a timer) in gesture N\n"
               "  --leak KB            self-test: plant a leak of KB kilobytes after every gesture\n"
               "  --live WM            real X input (XTest) on an Xvfb of the storm's own, bare (no window\n"
               "                       manager) or openbox; one monitor. Adds the window manager's gestures\n"
               "                       (among them windows raised, lowered, restacked and placed over each\n"
               "                       other; bare as another client may), checks that every press goes to\n"
               "                       the window the X server shows at its point and, every 250 gestures,\n"
               "                       runs a probe that clicks into the main form, sends keys and reads back\n"
               "                       what they did (the windows stacked as on the server, no drop-down\n"
               "                       left open, no pointer grab left)\n"
               "  --speed N            live: the storm's clock runs N times faster than real time (default 20)\n"
               "  --stuck-alt N        live self-test: press Alt in gesture N and lose every release of it\n"
               "  --off-screen N       live self-test: gesture N restores the main form and moves it (its own\n"
               "                       SetBounds) off the screen but for a corner, for the probe to bring back\n"
               "  --misroute N         live self-test: the first press the check counts from gesture N on\n"
               "                       reaches the window system as one on none of its windows\n"
               "A failure prints the seed and the event it happened in and ends with 1.\n",
               to);
}

// Accepts an argument only if it is a whole non-negative decimal number. "12" gives true, while
// "", "12x" (end stops at the x) and "-3" give false. A number too large for long long saturates
// at its maximum under strtoll and still passes.
bool Number(const char* text, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return *text && *end == '\0' && value >= 0;
}

} // namespace

// Reads the command line into the storm's options, runs the storm and returns its result as the
// exit code. Help exits with 0 and any rejected command line exits with 2 after the usage text.
int main(int argc, char** argv)
{
    monkey::TMonkeyOptions options;
    for (int i = 1; i < argc; ++i) {
        long long n = 0;
        // An option with a value matches only when that value is present and valid, and only then
        // consumes it with ++i. Otherwise the chain falls through, and because the option starts
        // with '-' it ends in the final branch, so "--events x" exits with 2 rather than being
        // skipped.
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            Usage(stdout);
            return 0;
        } else if (!std::strcmp(argv[i], "--events") && i + 1 < argc && Number(argv[i + 1], n)) {
            options.Events = long(n);
            ++i;
        } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc && Number(argv[i + 1], n)) {
            options.Seed = static_cast<uint64_t>(n);
            ++i;
        } else if (!std::strcmp(argv[i], "--close-during") && i + 1 < argc) {
            // --close-during takes the next argument before checking it, so an unknown state exits
            // with 2 here instead of falling through.
            options.CloseDuring = argv[++i];
            if (options.CloseDuring != "menu" && options.CloseDuring != "modal" && options.CloseDuring != "suggest" &&
                options.CloseDuring != "drag") {
                Usage(stderr);
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--monitors") && i + 1 < argc &&
                   (!std::strcmp(argv[i + 1], "one") || !std::strcmp(argv[i + 1], "two") ||
                    !std::strcmp(argv[i + 1], "left"))) {
            // --monitors and --live accept only the listed words, checked in the condition; any
            // other word falls through to the usage exit.
            options.Monitors = argv[++i];
        } else if (!std::strcmp(argv[i], "--fault-at") && i + 1 < argc && Number(argv[i + 1], n)) {
            options.FaultAt = long(n);
            ++i;
        } else if (!std::strcmp(argv[i], "--leak") && i + 1 < argc && Number(argv[i + 1], n)) {
            options.LeakKB = long(n);
            ++i;
        } else if (!std::strcmp(argv[i], "--live") && i + 1 < argc &&
                   (!std::strcmp(argv[i + 1], "bare") || !std::strcmp(argv[i + 1], "openbox"))) {
            options.Live = argv[++i];
        } else if (!std::strcmp(argv[i], "--speed") && i + 1 < argc && Number(argv[i + 1], n) && n >= 1 &&
                   n <= 1000) {
            // --speed is range-checked to 1..1000 in the condition, so 0 or 1001 ends in the usage
            // exit.
            options.Speed = unsigned(n);
            ++i;
        } else if (!std::strcmp(argv[i], "--stuck-alt") && i + 1 < argc && Number(argv[i + 1], n)) {
            options.StuckAltAt = long(n);
            ++i;
        } else if (!std::strcmp(argv[i], "--off-screen") && i + 1 < argc && Number(argv[i + 1], n)) {
            options.OffScreenAt = long(n);
            ++i;
        } else if (!std::strcmp(argv[i], "--misroute") && i + 1 < argc && Number(argv[i + 1], n)) {
            options.MisrouteAt = long(n);
            ++i;
        } else if (!std::strcmp(argv[i], "--trace")) {
            // --trace alone traces from gesture 0. The next argument is taken as FROM only when it
            // is a number, so in "--trace ZumList" the word ZumList is left for the program
            // branch.
            options.TraceFrom = 0;
            if (i + 1 < argc && Number(argv[i + 1], n)) {
                options.TraceFrom = long(n);
                ++i;
            }
        } else if (argv[i][0] != '-' && options.Program.empty()) {
            // The first argument not starting with '-' is the program; a second such argument
            // reaches the final branch and exits with 2.
            options.Program = argv[i];
        } else {
            Usage(stderr);
            return 2;
        }
    }
    // After parsing, a program is required and --live runs only with the one-monitor layout. The
    // three live self-tests count as given when their gesture number is non-negative, and they are
    // refused without --live.
    if (options.Program.empty() || (!options.Live.empty() && options.Monitors != "one") ||
        (options.Live.empty() && (options.StuckAltAt >= 0 || options.OffScreenAt >= 0 || options.MisrouteAt >= 0))) {
        Usage(stderr);
        return 2;
    }
    return monkey::RunStorm(options);
}
