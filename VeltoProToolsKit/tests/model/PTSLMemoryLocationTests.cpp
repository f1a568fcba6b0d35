/*
 * Pins how PTSLMemoryLocation reads an entry and compares. Each field is read on its own and falls
 * back to zero, an empty text or false when its value is missing or of the wrong kind, so a bad
 * entry yields defaults instead of an error. The tables put raw JSON values into a one-field
 * object, which leaves the other fields at their defaults.
 */
#include <VeltoProToolsKit/model/PTSLMemoryLocation.h>

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ptk::PTSLMemoryLocation;
using ptk::testing::record;

// The identifier is the entry's number, and members the model has no field for, such as
// "comments", don't disturb the reading.
TEST(PTSLMemoryLocation, ReadsAGetMemoryLocationsEntry)
{
    const PTSLMemoryLocation location = PTSLMemoryLocation::fromPTSL(
        record(R"({"number": 3, "name": "Chorus", "start_time": "00:01:02:03", "end_time": "00:01:30:00",
                   "time_properties": "TProperties_Marker", "reference": "MLReference_Absolute",
                   "track_name": "Markers", "color_index": 7, "comments": "ignored"})"));
    EXPECT_EQ(location, (PTSLMemoryLocation{3, "Chorus", "00:01:02:03", "00:01:30:00", true, "Markers", 7}));
    EXPECT_EQ(location.id(), 3);
}

TEST(PTSLMemoryLocation, ReadsNumbersAsWholeNumbersOrZero)
{
    const struct {
        const char* value;
        std::int64_t expected;
    } cases[] = {
        {"12", 12},          {R"("12")", 12},  {R"("+12")", 12}, {R"("-4")", -4},
        {"12.9", 12},        {"-3.5", -3},     {"1.2e1", 12},    {"-9223372036854775808", INT64_MIN},
        {R"({"n": 12})", 0}, {"[12]", 0},      {R"("1 2")", 0},  {R"("12.0")", 0},
        {R"(" 12")", 0},     {R"("0x12")", 0}, {R"("")", 0},     {"true", 0},
        {"null", 0},         {"1e19", 0},      {"-1e300", 0},    {R"("9223372036854775808")", 0},
    };
    for (const auto& c : cases) {
        const std::string number = std::string(R"({"number": )") + c.value + "}";
        const std::string color = std::string(R"({"color_index": )") + c.value + "}";
        EXPECT_EQ(PTSLMemoryLocation::fromPTSL(record(number)).number, c.expected) << c.value;
        EXPECT_EQ(PTSLMemoryLocation::fromPTSL(record(color)).colorIndex, c.expected) << c.value;
    }
}

// Texts are kept exactly, including the spaces around them. Numbers take their shortest decimal
// form, so 2.0 becomes "2" while 1.5 stays "1.5".
TEST(PTSLMemoryLocation, ReadsTimesAsTextsOrNumbersDecimalTexts)
{
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {R"("1|1|000")", "1|1|000"},
        {R"(" 00:00:01.000 ")", " 00:00:01.000 "},
        {"96000", "96000"},
        {"-12", "-12"},
        {"1.5", "1.5"},
        {"2.0", "2"},
        {"true", ""},
        {"null", ""},
        {"[1]", ""},
        {R"({"t": 1})", ""},
    };
    for (const auto& c : cases) {
        const std::string json = std::string(R"({"start_time": )") + c.value + "}";
        const PTSLMemoryLocation location = PTSLMemoryLocation::fromPTSL(record(json));
        EXPECT_EQ(location.startTime, c.expected) << c.value;
        EXPECT_EQ(location.endTime, "");
    }
}

// "Marker" counts with or without the prefix, but its case matters, and a value that isn't text
// never makes a marker.
TEST(PTSLMemoryLocation, IsAMarkerWhenItsTimePropertiesNameOne)
{
    const struct {
        const char* json;
        bool isMarker;
    } cases[] = {
        {R"({"time_properties": "TProperties_Marker"})", true},
        {R"({"time_properties": "Marker"})", true},
        {R"({"time_properties": "TProperties_Selection"})", false},
        {R"({"time_properties": "TProperties_None"})", false},
        {R"({"time_properties": "marker"})", false},
        {R"({"time_properties": true})", false},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PTSLMemoryLocation::fromPTSL(record(c.json)).isMarker, c.isMarker) << c.json;
    }
}

// An entry with values of the wrong kind must equal one with no members at all.
TEST(PTSLMemoryLocation, AnEmptyEntryGivesEveryDefault)
{
    EXPECT_EQ(PTSLMemoryLocation::fromPTSL(sk::coding::Object()), (PTSLMemoryLocation{0, "", "", "", false, "", 0}));
    EXPECT_EQ(PTSLMemoryLocation::fromPTSL(record(R"({"name": 1, "track_name": ["x"]})")),
              (PTSLMemoryLocation{0, "", "", "", false, "", 0}));
}

TEST(PTSLMemoryLocation, ComparesAllSevenFields)
{
    // Each entry below differs from this one in a single field, in field order, so a comparison
    // that skips a field fails on exactly one entry. A new field needs its own entry here.
    const PTSLMemoryLocation base{1, "Verse", "0", "10", true, "Markers", 2};
    const PTSLMemoryLocation changed[] = {
        {2, "Verse", "0", "10", true, "Markers", 2},  {1, "Verse 2", "0", "10", true, "Markers", 2},
        {1, "Verse", "1", "10", true, "Markers", 2},  {1, "Verse", "0", "11", true, "Markers", 2},
        {1, "Verse", "0", "10", false, "Markers", 2}, {1, "Verse", "0", "10", true, "", 2},
        {1, "Verse", "0", "10", true, "Markers", 3},
    };
    EXPECT_EQ(base, (PTSLMemoryLocation{1, "Verse", "0", "10", true, "Markers", 2}));
    for (const PTSLMemoryLocation& other : changed) {
        EXPECT_NE(base, other);
    }
}

} // namespace
