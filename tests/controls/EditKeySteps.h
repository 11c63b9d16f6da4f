// Keyboard steps for the tables of the edit's tests: a key with its modifiers, or
// text typed as text, queued on an input script one after the other.
#pragma once

#include "platform/win/WinConst.h"
#include "tests/support/TestKit.h"

#include <string>
#include <vector>

namespace testkit {

struct TEditStep {
    std::u16string Typed;
    uint16_t Key = 0;
    bool Shift = false;
    bool Ctrl = false;
};
inline TEditStep T(const std::u16string& s) { return {s, 0, false, false}; }
inline TEditStep K(uint16_t k, bool shift = false, bool ctrl = false) { return {u"", k, shift, ctrl}; }

inline void QueueSteps(TInputScript in, const std::vector<TEditStep>& steps)
{
    for (const auto& s : steps) {
        if (!s.Typed.empty()) {
            in.Type(s.Typed);
            continue;
        }
        if (s.Shift) in.KeyDown(win::VK_SHIFT);
        if (s.Ctrl) in.KeyDown(win::VK_CONTROL);
        in.Key(s.Key);
        if (s.Ctrl) in.KeyUp(win::VK_CONTROL);
        if (s.Shift) in.KeyUp(win::VK_SHIFT);
        in.Wait(10);
    }
}

} // namespace testkit
