// SPDX-License-Identifier: MIT
// A private temporary directory for one test, removed with everything in
// it when the test is done. Its name is made unique by mkdtemp(), so two
// runs of the suite at the same time never share one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "barbershop-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        } else {
            ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    TempDir(TempDir&&) = delete;
    TempDir& operator=(TempDir&&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // The path of `name` inside the directory.
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
