#pragma once

#include <filesystem>
#include <string_view>

namespace quenda::test {

// The folder of the running test executable.
inline std::filesystem::path executableFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// A path the build gives relative to the test executable's folder; relative paths keep the
// compile lines the same in every clone of the tree, so the compiler cache serves them all.
inline std::filesystem::path besideExecutable(std::string_view relative)
{
    return (executableFolder() / relative).lexically_normal();
}

#ifdef QUENDA_TEST_FIXTURES_RELATIVE
// This module's tests/fixtures/ folder.
inline std::filesystem::path fixturesFolder()
{
    return besideExecutable(QUENDA_TEST_FIXTURES_RELATIVE);
}
#endif

} // namespace quenda::test
