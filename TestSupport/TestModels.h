#pragma once

#include <TestSupport/Fixtures.h>

#include <filesystem>

namespace quenda::test {

// The small ONNX models the test-model fixture writes into the build tree before the first
// test that needs them: the build root (the first folder above the test executable holding a
// CMakeCache.txt) / "test-models".
inline std::filesystem::path testModelsFolder()
{
    for (std::filesystem::path folder = executableFolder(); !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / "CMakeCache.txt")) {
            return folder / "test-models";
        }
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return {};
}

inline std::filesystem::path testModel(const char* fileName)
{
    return testModelsFolder() / fileName;
}

} // namespace quenda::test
