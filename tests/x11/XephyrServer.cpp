#include "XephyrServer.h"

#include "XvfbServer.h"

namespace x11test {

bool TXephyr::Ensure(std::string& reason)
{
    if (FPid > 0) return true;
    if (!FFailure.empty()) {
        reason = FFailure;
        return false;
    }
    if (FindOnPath("Xephyr").empty()) {
        reason = FFailure = "Xephyr is not installed (package xserver-xephyr)";
        return false;
    }
    if (!SharedXvfb().Ensure(reason)) {
        FFailure = reason;
        return false;
    }
    std::vector<std::string> args{"+xinerama"};
    args.insert(args.end(), FScreens.begin(), FScreens.end());
    args.insert(args.end(), {"-br", "-noreset", "-nolisten", "tcp", "-no-host-grab"});
    if (!StartServer("Xephyr", args, SharedXvfb().Name(), FPid, FName, reason)) {
        FFailure = reason;
        return false;
    }
    return true;
}

void TXephyr::Stop()
{
    StopServer(FPid);
}

TXephyr& SharedXephyr()
{
    SharedXvfb(); // made first, so it is stopped after the server that runs in it
    static TXephyr server({"-screen", "1280x800", "-screen", "1280x800"});
    return server;
}

} // namespace x11test
