/*
 * Checks the stored form of a route, the clean-up of route names, and which fields decide whether
 * two routes are the same. Storage goes through a shared fixture and short inline JSON, and the
 * clean-up is driven by a table of names with their results. The mapped output is stored data, but
 * it plays no part in equality or hashing.
 */
#include <Quenda2/model/RouteOutput.h>

#include "ExportSideTestSupport.h"

#include <gtest/gtest.h>

namespace {

using quenda::RouteOutput;
using quenda::RouteOutputType;

TEST(RouteOutput, ReadsAndWritesItsStoredForm)
{
    quenda::testing::checkDecodingTable<RouteOutput>("RouteOutput-decoding.json");
}

TEST(RouteOutput, AnEmptyObjectIsANamelessRouteWithoutTypeOrMappedOutput)
{
    const RouteOutput route = quenda::testing::fromJsonText<RouteOutput>("{}");
    EXPECT_EQ(route.name, "");
    EXPECT_FALSE(route.type);
    EXPECT_FALSE(route.mappedOutput);
    // Absent optionals are left out of the JSON rather than written as null.
    EXPECT_EQ(sk::coding::toJson(RouteOutput{.name = "Bus 1"}), R"({"name":"Bus 1"})");
}

// The stored texts differ from the enumerator names: output is "out" and routingFolder is
// "folder". The name "output" is therefore refused.
TEST(RouteOutput, TypeCodedOnItsOwnUsesItsTextValuesAndRefusesOthers)
{
    EXPECT_EQ(sk::coding::encode(RouteOutputType::bus), sk::coding::Value("bus"));
    EXPECT_EQ(sk::coding::encode(RouteOutputType::output), sk::coding::Value("out"));
    EXPECT_EQ(sk::coding::encode(RouteOutputType::routingFolder), sk::coding::Value("folder"));
    EXPECT_EQ(sk::coding::decode<RouteOutputType>(sk::coding::Value("folder")), RouteOutputType::routingFolder);
    EXPECT_THROW(sk::coding::decode<RouteOutputType>(sk::coding::Value("output")), sk::coding::DecodingError);
    const auto cases = sk::coding::EnumCases<RouteOutputType>::cases;
    EXPECT_EQ(cases[0].first, RouteOutputType::bus);
    EXPECT_EQ(cases[1].first, RouteOutputType::output);
    EXPECT_EQ(cases[2].first, RouteOutputType::routingFolder);
}

// The words "Active." and "Inactive." are removed with their full stop and in this letter case,
// even when attached to other text. Runs of two or more white-space characters then become one
// blank, and the ends are trimmed. "Main  Active.  Out" first leaves four blanks and ends as "Main
// Out". A single tab or newline inside a name is kept. No-break spaces count as white space, but
// vertical tabs and \x1F do not.
TEST(RouteOutput, CleanedNameRemovesPathStatesAndExtraWhiteSpace)
{
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"", ""},
        {" \t\n ", ""},
        {"Main Out Inactive. ", "Main Out"},
        {"Main  Active.  Out", "Main Out"},
        {"Drum   Bus", "Drum Bus"},
        {"Drum Bus Inactive", "Drum Bus Inactive"},
        {"Active.", ""},
        {"Proactive. Bus", "Proactive. Bus"},
        {"AB Active.", "AB"},
        {"ABActive.", "AB"},
        {"Bus\tA", "Bus\tA"},
        {"Bus\t\tA", "Bus A"},
        {"Bus\nA", "Bus\nA"},
        {"Out\u00A0\u00A0Inactive.\u00A0", "Out"},
        {"Inactive.Active.Bus", "Bus"},
        {"Inactive .", "Inactive ."},
        {"Bus\v\vA\x1F\x1F", "Bus\v\vA\x1F\x1F"},
        {"Bus\f\rA", "Bus A"},
        {"Caf\u00E9  Inactive. Bus", "Caf\u00E9 Bus"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RouteOutput::cleanedName(c.name), c.expected) << '"' << c.name << '"';
    }
}

TEST(RouteOutput, EqualityAndHashingUseNameAndTypeOnly)
{
    const RouteOutput bus{"Drums", RouteOutputType::bus, "Out 1-2"};
    const struct {
        RouteOutput other;
        bool equal;
    } cases[] = {
        {{"Drums", RouteOutputType::bus, std::nullopt}, true}, {{"Drums", RouteOutputType::bus, "Out 7-8"}, true},
        {{"Drums", std::nullopt, "Out 1-2"}, false},           {{"Drums", RouteOutputType::output, "Out 1-2"}, false},
        {{"drums", RouteOutputType::bus, "Out 1-2"}, false},   {{"Drums ", RouteOutputType::bus, "Out 1-2"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bus == c.other, c.equal) << c.other.name;
        // Hashes are compared for equal routes only, because unequal ones are allowed to collide.
        if (c.equal) {
            EXPECT_EQ(std::hash<RouteOutput>()(bus), std::hash<RouteOutput>()(c.other));
        }
    }
    // Canonically equivalent names are one name.
    EXPECT_EQ((RouteOutput{"Caf\u00E9"}), (RouteOutput{"Cafe\u0301"}));
    EXPECT_EQ(std::hash<RouteOutput>()(RouteOutput{"Caf\u00E9"}), std::hash<RouteOutput>()(RouteOutput{"Cafe\u0301"}));
}

} // namespace
