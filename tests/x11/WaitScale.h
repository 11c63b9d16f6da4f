// The sanitized build runs the programs several times slower than the normal one: the
// X11 tests stretch every bound on waiting for an effect (and their watchdog) by this
// factor there. A bound is never a pause, so the normal build loses nothing by it.
#pragma once

namespace x11test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int WaitScale = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int WaitScale = 5;
#else
inline constexpr int WaitScale = 1;
#endif
#else
inline constexpr int WaitScale = 1;
#endif

} // namespace x11test
