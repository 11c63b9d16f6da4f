// The toolkit started on a fresh headless desktop of 1280 x 800 for one benchmark,
// shut down when the session object dies. A benchmark of the library passes the step
// that registers its units (say kelskin::RegisterLibraryUnits); the session then runs
// it as the friend list's edition (or the one given), before the toolkit starts the units.
#pragma once

#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"

#include <functional>
#include <memory>

namespace benchsupport {

struct TToolkitSession {
    explicit TToolkitSession(const std::function<void()>& registerUnits = {},
                             vcl::TEdition edition = vcl::TEdition::ZumList)
    {
        auto owned = std::make_unique<display::THeadlessDesktop>();
        const rtl::TRect screen{0, 0, 1280, 800};
        owned->SetMonitors({{screen, screen}});
        display::SetCurrent(std::move(owned));
        win::ResetWindowSystem();
        if (registerUnits) {
            vcl::SelectEdition(edition);
            registerUnits();
        }
        vcl::StartUp();
    }
    ~TToolkitSession() { vcl::ShutDown(); }
    TToolkitSession(const TToolkitSession&) = delete;
    TToolkitSession& operator=(const TToolkitSession&) = delete;
};

} // namespace benchsupport
