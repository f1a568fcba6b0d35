/*
 * Reads fixture files as raw bytes and converts between text and sk::Data, so tests can compare
 * stored documents as strings.
 */
#pragma once

#include <SystemKit/coding/Value.h>

#include <TestSupport/Fixtures.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenda::testsupport {

// The bytes of a file under the fixtures' "settings" folder.
inline sk::Data settingsFixture(std::string_view name)
{
    const std::filesystem::path path = quenda::test::fixturesFolder() / "settings" / name;
    // Binary mode keeps line ends as they are on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Throwing keeps a missing file from passing for an empty one.
        throw std::runtime_error("missing fixture " + path.string());
    }
    return sk::Data(std::istreambuf_iterator<char>(in), {});
}

inline sk::Data bytes(std::string_view text)
{
    return sk::Data(text.begin(), text.end());
}

inline std::string text(const sk::Data& data)
{
    return std::string(data.begin(), data.end());
}

} // namespace quenda::testsupport
