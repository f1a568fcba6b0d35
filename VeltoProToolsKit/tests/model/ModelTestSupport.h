/*
 * Gives the model tests their input, either parsed from JSON written in the test or read from a
 * file in the "model" fixtures folder.
 */
#pragma once

#include <SystemKit/coding/Codec.h>

#include <TestSupport/Fixtures.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ptk::testing {

// A reply record as the client hands it over: JSON parsed into an object.
inline sk::coding::Object record(std::string_view json)
{
    sk::coding::Value value = sk::coding::readJson(json);
    if (auto* object = value.as<sk::coding::Object>()) {
        return std::move(*object);
    }
    // Arrays, numbers and other valid JSON end here; malformed text already fails in readJson.
    throw std::invalid_argument("not a JSON object");
}

inline std::filesystem::path fixture(std::string_view name)
{
    return quenda::test::fixturesFolder() / "model" / name;
}

inline std::string readFixture(std::string_view name)
{
    // Binary mode keeps the bytes as stored, with no translation of line ends.
    std::ifstream in(fixture(name), std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + std::string(name));
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace ptk::testing
