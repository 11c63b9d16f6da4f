// Every program runs GDI+ from before its forms are made until after the toolkit has
// shut down, also when its start-up fails.
#include "platform/gdiplus/GdiPlus.h"
#include "platform/program/ProgramRun.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TEST(ProgramGdiplus, RunsForTheWholeProgramAndEndsWithIt)
{
    setenv("KELSKIN_DISPLAY", "headless", 1);
    const std::string shot = (std::filesystem::path(testing::TempDir()) / "kelskin_gdiplus_program.png").string();
    std::string args[] = {"Probe", "--screenshot", shot, "--quit-after", "20"};
    // argv points into args, which must outlive RunProgram. Its five entries match the count 5
    // passed below.
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};

    const struct {
        const char* Name;
        bool Fails;
        int Result;
    } cases[] = {{"a program that runs", false, 0}, {"a start-up that raises", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool runningInStart = false;
        // runningInStart is recorded before the failing case throws, so both cases check that GDI+
        // was already up when the start-up ran and down once RunProgram returned. A start-up that
        // raises makes RunProgram return 1 instead of letting the exception out.
        const int result = program::RunProgram("Probe", 5, argv, [&]() -> vcl::TComponent* {
            runningInStart = gdiplus::GdiplusRunning();
            if (c.Fails) throw std::runtime_error("no forms today");
            vcl::StartUp();
            vcl::Application->Initialize();
            vcl::TForm* form = nullptr;
            vcl::Application->CreateForm(form);
            return form;
        });
        EXPECT_EQ(result, c.Result);
        EXPECT_TRUE(runningInStart);
        EXPECT_FALSE(gdiplus::GdiplusRunning());
    }
    std::filesystem::remove(shot);
}
