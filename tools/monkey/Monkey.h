// kelskin-monkey: a storm of random but reproducible input on one of the three
// programs, run in this process on the headless desktop.
//
//   kelskin-monkey PROGRAM [--events N] [--seed S] [--close-during STATE] [--trace [FROM]]
//                  [--monitors one|two|left] [--fault-at N] [--leak KB]
//                  [--live bare|openbox [--speed N] [--stuck-alt N] [--off-screen N] [--misroute N]]
//
// The job: start the program as its main does, then feed it user gestures (moves,
// clicks, double clicks, drags, the wheel, keys, typed and composed text, context
// menus, window commands) drawn from a generator seeded with S, until N gestures have
// run; then close the main form the way a window manager does and expect the program
// to end by itself, cleanly. Any failure prints the program, the seed and the number
// of the gesture it happened in, so the same command with --events up to that number
// replays it exactly.
//
// Decisions:
// - --live plays the same gestures as real X input (XTest) on an Xvfb of the storm's
//   own, bare or under openbox, to the program on the X11 backend, judged by the same
//   rules; the clock is then real (sped up), so a live run is not replayed to the
//   gesture. A live storm adds the window manager's gestures (Alt+F4, minimise,
//   restore, maximise, close from a task bar; windows raised, lowered, restacked and
//   placed over each other, bare as any client may; under openbox a pager's restack
//   names no sibling) and checks every press it plays:
//   the window the program routes it to must be the one the X server shows at its
//   point ("press misrouted: ..."). Every 250 gestures a probe clicks into the main
//   form, sends keys and reads back what they did: input that no longer arrives, the
//   program's windows stacked otherwise than the server has them, a drop-down the
//   click left open or a pointer grab left behind fails the run ("probe lost: ...").
//   Live.h tells what differs, how the press check and the probe work. A failed
//   live run stops its X server and openbox before it ends: a server killed with the
//   process leaves its display's lock behind, and storms after it run out of display
//   numbers. The draws of the live additions are made only live: a headless storm
//   plays the same gestures as before.
// - In this process, not as a child: the storm is the desktop. It replaces the
//   headless desktop by one whose idle wait draws the next gesture when the scripted
//   input has run out, so every loop of the program (the main loop, a menu, a move or
//   size loop, a modal dialog) is fed the same way and the virtual clock makes a run
//   the same on every machine; and the memory, the settings file and the state of the
//   window system can be looked at between two gestures without any protocol.
// - One gesture is one event of the count: a click is a move, a press and a release;
//   a drag is a press, a few moves and a release. Gestures aim at what a user aims at:
//   they are drawn from the window system's windows as they are now (controls of every
//   visible window, the skinned forms' caption controls, caption bands and edges,
//   open menus), so windows that appear later (a chat window, a dialog) are driven
//   like the rest without the storm knowing them.
// - The main form is never closed during the storm: its close query answers no until
//   the storm is over (every other close goes through).
// - The program runs in a copy of its folder (pictures, Skin/) in the temporary
//   folder, so a storm never changes the build tree and storms can run side by side;
//   the copy is removed after a clean run and kept after a failure.
// - Failures: an exception that reaches the application's handler or leaves the
//   message loop; a loop waiting with nothing that could ever come (EIdleDeadlock); a
//   menu or modal dialog that is still open after 400 gestures and 100 more that try
//   to end it (Esc, a click outside, the window manager's close); no gesture taken for
//   120 s of real time; a window that shows at alpha 0 through 10 gestures (the
//   window system lets every press through it); live, a press the program routes to another window than the
//   X server shows at its point, and a probe whose click or keys do not arrive, that
//   finds the windows stacked otherwise than on the server, a drop-down left open or
//   the pointer grabbed; a crash signal or a sanitizer report; the settings file
//   Skin/Config.xml not parsing after it changed; resident memory growing by 10 MB or
//   more after the warm-up; the program not ending within 60 s (virtual) of its close.
// - Memory is what the program holds: sampled every 50 gestures after the allocator
//   gave its free pages back (malloc_trim), and compared as floors after the warm-up
//   (the lowest sample of the last fifth against the lowest of the middle fifth, see
//   MemoryGrowth.h), so a big window that comes and goes is a peak, and caches filled
//   in the first thousands of gestures are not growth. It is judged only in storms of
//   10,000 gestures or more and not under AddressSanitizer, whose quarantine holds
//   freed memory on purpose; the figures are printed in every run. --leak KB plants a
//   leak of KB kilobytes a gesture, to show the check failing.
//   To look for what holds memory: KELSKIN_MONKEY_RSS=1 prints the sample every 1,000
//   gestures, KELSKIN_MONKEY_JUMPS=1 every gesture after which it rose by more than
//   0.5 MB (with --trace, the gesture that did it).
// - Window commands are what a window manager or task bar sends: minimise, maximise,
//   restore (also of a dialog minimised on its own) and close of every window but the
//   main form, now and then while a button is held mid-drag.
// - --close-during STATE keeps the storm going after N gestures until STATE holds
//   (menu: a popup menu is open; modal: a modal form shows; suggest: the search
//   program's suggestion list shows; drag: a caption is held mid-drag) and closes the
//   program in that state; it fails when the state never came within 5,000 more.
#pragma once

#include <cstdint>
#include <string>

namespace monkey {

struct TMonkeyOptions {
    std::string Program;       // ZumList, KelSkinDemo or KelSearchDemo
    long Events = 1000;
    uint64_t Seed = 1;
    std::string CloseDuring;   // empty, menu, modal, suggest or drag
    long TraceFrom = -1;       // print gestures from this number on (-1: none)
    std::string Monitors = "one"; // one, two (a second to the right) or left (to the left)
    long FaultAt = -1;         // the storm's self-test: a timer of the main form raises
                               // in gesture FaultAt (-1: never)
    long LeakKB = 0;           // the memory check's self-test: kilobytes kept after every gesture
    long StuckAltAt = -1;      // the probe's self-test (live): Alt is pressed in gesture StuckAltAt
                               // and every release of it lost from then on (-1: never)
    long OffScreenAt = -1;     // the probe's self-test (live): gesture OffScreenAt restores the main
                               // form and moves it off the screen but for its top left corner
                               // (-1: never)
    long MisrouteAt = -1;      // the press check's self-test (live): the first press it counts
                               // from gesture MisrouteAt on reaches the window system as one
                               // the server gave none of the program's windows (-1: never)
    std::string Live;          // empty (the headless desktop), bare (an Xvfb of its own)
                               // or openbox (that Xvfb under openbox): see Live.h
    unsigned Speed = 20;       // live: how much faster than real time the storm's clock runs
};

// Runs the storm; the process's exit code (0: the program survived and ended cleanly).
// Failures end the process themselves after printing.
int RunStorm(const TMonkeyOptions& Options);

} // namespace monkey
