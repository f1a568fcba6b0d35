#pragma once

// The stores' tests: a stores folder in a temporary root, and the files in it.

#include <Quenda2/platform/SystemInfo.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/coding/Value.h>
#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace quenda::test {

// Replaces the file with these bytes, making its folder when needed.
inline void writeBytes(const std::filesystem::path& file, const sk::Data& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The files beside `file` whose names start with its name and ".corrupt-".
inline std::vector<std::filesystem::path> setAside(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Application Support in a temporary root for the test's length, its log captured.
class StoresTest : public ::testing::Test {
protected:
    void SetUp() override { SystemInfo::overrideApplicationSupport(support()); }
    void TearDown() override { SystemInfo::overrideApplicationSupport(std::nullopt); }

    std::filesystem::path support() const { return root_.path() / "share"; }
    std::filesystem::path folder() const { return support() / "com.velto-ai.quenda2"; }

    testsupport::TemporaryFolder root_;
    sk::log::ScopedCapture log_;
};

} // namespace quenda::test
