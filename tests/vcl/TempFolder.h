// A fresh folder under the system's temporary folder for one test, removed afterwards.
#pragma once

#include "platform/vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vcl-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        FRoot = tmpl;
        Root = vcl::Utf8ToString(tmpl) + u"/";
    }
    void TearDown() override { std::filesystem::remove_all(FRoot); }

    // The folder, with a trailing '/'.
    vcl::String Root;
    std::filesystem::path FRoot;
};
