// The toolkit started on a fresh headless desktop of 1280 x 800 for one benchmark,
// shut down when the benchmark ends.
#pragma once

#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"

#include <memory>

namespace benchsupport {

struct TToolkitSession {
    TToolkitSession()
    {
        auto owned = std::make_unique<display::THeadlessDesktop>();
        const rtl::TRect screen{0, 0, 1280, 800};
        owned->SetMonitors({{screen, screen}});
        display::SetCurrent(std::move(owned));
        win::ResetWindowSystem();
        vcl::StartUp();
    }
    ~TToolkitSession() { vcl::ShutDown(); }
    TToolkitSession(const TToolkitSession&) = delete;
    TToolkitSession& operator=(const TToolkitSession&) = delete;
};

} // namespace benchsupport
