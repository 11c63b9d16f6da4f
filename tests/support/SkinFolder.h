// A skin folder of the running test's own, for tests that link the library core.
//
// Enter() points the library's Skin/ folder at a fresh temporary folder named after the
// running test and the process (two runs of the suite side by side never share one:
// they would remove each other's files) and zeroes the colour shift; Leave() restores both and removes the
// folder. Header only, so the platform test kit does not depend on the library.
#pragma once

#include "core/uKelSkinRes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace testkit {

struct TTestSkinFolder {
    std::filesystem::path Dir;

    void Enter(const std::string& prefix)
    {
        kelskin::HSB_H = kelskin::HSB_S = kelskin::HSB_B = 0;
        Dir = std::filesystem::path(testing::TempDir()) /
              (prefix + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        kelskin::SetKelSkinBaseFolder(rtl::Utf8ToString(Dir.string() + "/"));
    }

    void Leave()
    {
        kelskin::SetKelSkinBaseFolder(u"");
        kelskin::HSB_H = kelskin::HSB_S = kelskin::HSB_B = 0;
        std::filesystem::remove_all(Dir);
    }
};

} // namespace testkit
