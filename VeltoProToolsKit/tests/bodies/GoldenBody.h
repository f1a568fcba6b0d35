#pragma once

// Golden body texts: each fixture in tests/fixtures/bodies holds the exact text a body must
// encode to, written by hand from the wire tables.

#include <VeltoProToolsKit/client/BodyEncoding.h>
#include <VeltoProToolsKit/client/PTSLVersion.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace bodytest {

// The four host versions a version-dependent body is pinned for.
struct Host {
    std::string label;
    std::optional<ptk::PTSLVersion> version;
};

inline const std::array<Host, 4>& fourHosts()
{
    static const std::array<Host, 4> hosts{{
        {"unknown", std::nullopt},
        {"2025.5.9", ptk::PTSLVersion{2025, 5, 9}},
        {"2025.6.0", ptk::PTSLVersion{2025, 6, 0}},
        {"2025.10.0", ptk::PTSLVersion{2025, 10, 0}},
    }};
    return hosts;
}

// The fixture's text; a final line break an editor may add is not part of it.
inline std::string golden(const std::string& fixture)
{
    const std::filesystem::path path = quenda::test::fixturesFolder() / "bodies" / (fixture + ".json");
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "missing fixture " << path;
        return {};
    }
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

template <class Body> std::string encoded(const Body& body)
{
    return ptk::encodeBody(std::optional<Body>(body));
}

struct GoldenCase {
    std::string fixture;
    std::function<std::string()> encode;
};

inline void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << c.fixture;
}

inline std::string caseName(const testing::TestParamInfo<GoldenCase>& info)
{
    std::string name = info.param.fixture;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// GIVEN a body built as the case says; WHEN it is encoded; THEN the text is the golden one,
// byte for byte, and never holds a null or the host version.
inline void expectGolden(const GoldenCase& c)
{
    const std::string text = c.encode();
    EXPECT_EQ(text, golden(c.fixture));
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_EQ(text.find("hostVersion"), std::string::npos) << text;
}

} // namespace bodytest
