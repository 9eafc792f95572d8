/*
 * Each test gets its own directory under the system's temporary path: SetUp creates it, the
 * helpers resolve names against dir_, and TearDown deletes it. An overriding SetUp must call this
 * one before using them, as dir_ is empty until then.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

/// A fresh directory for one test, removed with everything in it afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string("textclean-cli-") + info->name() + "-" +
                           std::to_string(std::random_device{}());
        // Parameterised test names contain '/', which would nest directories: "Reads/0" becomes
        // "Reads-0".
        for (char& c : leaf) {
            if (c == '/') {
                c = '-';
            }
        }
        dir_ = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::create_directories(dir_);
    }

    void TearDown() override {
        std::error_code ignored;
        // Removing entries needs owner rights on dir_, which a test may have dropped;
        // subdirectories don't get theirs back.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    /// Writes `bytes` to a new file in the directory; returns its path.
    std::string writeFile(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path path = dir_ / name;
        std::ofstream file(path, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write error also shows in the check below.
        file.close();
        EXPECT_TRUE(file) << path;
        return path.string();
    }

    std::string pathOf(std::string_view name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};
