/*
 * Gives a test its own empty folder, named after the suite and the test, and deletes it when the
 * object goes out of scope.
 */
#pragma once
// A fresh folder per test under the test temp dir, removed afterwards.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace world_test {

class TempDir {
public:
    TempDir() {
        // Null outside a running test, so a TempDir has to be created inside one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("world_") + info->test_suite_name() + "_" + info->name();
        // Parameterised tests have slashes in their names, which would otherwise create nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        _path = std::filesystem::path(::testing::TempDir()) / name;
        // Clears what an interrupted earlier run may have left.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        // With an error code the removal does not throw, which in a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] std::string path() const { return _path.string(); }
    [[nodiscard]] std::string file(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

}  // namespace world_test
