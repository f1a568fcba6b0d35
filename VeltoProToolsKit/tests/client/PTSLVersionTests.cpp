/*
 * Checks three decisions that depend on a version: which header version to send for a given Pro
 * Tools version text, how versions compare and print, and which spelling of each word a host
 * understands. The header choice turns on June 2025, and so do the spellings; a separate flag
 * turns on 2025.10. The two treat missing knowledge in opposite ways: an unreadable version text
 * gets the newest header, while an unknown host gets the old spellings.
 */
#include <VeltoProToolsKit/client/PTSLVersion.h>

#include <gtest/gtest.h>

namespace {

using ptk::PTSLHeaderVersion;
using ptk::PTSLVersion;

// Minor and revision are absent here, which is not the same as zero; the equality test below
// depends on that difference.
const PTSLHeaderVersion major5{5, std::nullopt, std::nullopt};

struct HeaderCase {
    const char* name;
    // No text and empty text are separate inputs, though both lead to the newest header.
    std::optional<std::string_view> proToolsVersion;
    PTSLHeaderVersion expected;
};
void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << c.name;
}

class HeaderVersionCases : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderVersionCases, ChoosesTheHeaderForTheRunningProTools)
{
    // GIVEN the running Pro Tools' version text; WHEN the header version is chosen; THEN it is as expected
    EXPECT_EQ(PTSLHeaderVersion::selectFor(GetParam().proToolsVersion), GetParam().expected);
}

// The first component is the year and the second the month; 2025.6 or later gets v2025_10, earlier
// gets major5. Two-digit years count from 2000, so "25.6" is June 2025 and "99.1" is 2099, but
// "100.1" stays the year 100. An unreadable year gives v2025_10, which is why " 2024.10" differs
// from a plain 2024. An unreadable or missing month in 2025 counts as before June, so "2025.June"
// gives major5.
INSTANTIATE_TEST_SUITE_P(
    PTSLHeaderVersion, HeaderVersionCases,
    testing::Values(HeaderCase{"noText", std::nullopt, PTSLHeaderVersion::v2025_10},
                    HeaderCase{"emptyText", "", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"notANumber", "Pro Tools", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"leadingSpace", " 2024.10", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"trailingSpace", "2024 .10", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"signAlone", "+.1", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"beyondInt64", "99999999999999999999.1", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"emptyFirstComponent", ".2024", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"nextYear", "2026.1", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"twoDigitYearJune", "25.6", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"leadingZeroMonth", "2025.06.3", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"plusSignedMonth", "2025.+6", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"october", "2025.10.0", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"componentsAfterSecondNeverRead", "2025.6.x.y", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"may", "2025.5.9", major5}, HeaderCase{"yearAlone", "2025", major5},
                    HeaderCase{"unreadableMonth", "2025.June", major5}, HeaderCase{"emptyMonth", "2025..6", major5},
                    HeaderCase{"trailingDot", "2025.", major5}, HeaderCase{"twoDigitYearMay", "25.5", major5},
                    HeaderCase{"lastYear", "24.10.1", major5}, HeaderCase{"negativeYear", "-5.1", major5},
                    HeaderCase{"year99Is2099", "99.1", PTSLHeaderVersion::v2025_10},
                    HeaderCase{"year100IsTheYear100", "100.1", major5},
                    HeaderCase{"plusSignedYear", "+2026.0", PTSLHeaderVersion::v2025_10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PTSLHeaderVersion, EqualityComparesPresenceOfMinorAndRevision)
{
    // The inner parentheses keep the commas in the braces from being read as extra macro
    // arguments.
    EXPECT_EQ(PTSLHeaderVersion::v2025_10, (PTSLHeaderVersion{2025, 10, 0}));
    EXPECT_NE(major5, (PTSLHeaderVersion{5, 0, 0}));
    // Minor is absent on both sides, so revision alone, absent against 0, makes these unequal.
    EXPECT_NE(major5, (PTSLHeaderVersion{5, std::nullopt, 0}));
    EXPECT_NE(PTSLHeaderVersion::v2025_10, (PTSLHeaderVersion{2025, 10, std::nullopt}));
}

TEST(PTSLVersion, OrdersFieldByFieldAndPrintsWithPrefix)
{
    // Fields compare as numbers from the left: 10 beats 6, and the revisions 0 and 9 are then not
    // consulted.
    EXPECT_GT((PTSLVersion{2025, 10, 0}), (PTSLVersion{2025, 6, 9}));
    EXPECT_LT((PTSLVersion{2024, 12, 0}), (PTSLVersion{2025, 0, 0}));
    // A negative revision is ordered like any other number, so 2025.6.-1 falls just below the June
    // version.
    EXPECT_LT((PTSLVersion{2025, 6, -1}), PTSLVersion::v2025_06);
    EXPECT_EQ((PTSLVersion{2025, 6, 0}), PTSLVersion::v2025_06);
    EXPECT_FALSE((PTSLVersion{2025, 6, 0}) < PTSLVersion::v2025_06);
    EXPECT_LE((PTSLVersion{2025, 6, 0}), PTSLVersion::v2025_06);
    EXPECT_GE((PTSLVersion{2025, 6, 0}), PTSLVersion::v2025_06);
    // The month prints as a plain number, 6 and not 06, although the constant's name has the zero.
    EXPECT_EQ(PTSLVersion::v2025_06.description(), "PTSL 2025.6.0");
    EXPECT_EQ(PTSLVersion::v2025_10.description(), "PTSL 2025.10.0");
}

struct HostCase {
    const char* name;
    // No value stands for a host whose version is not known.
    std::optional<PTSLVersion> host;
    // True from 2025.6.0 on; it selects the expected spelling of each word in the test.
    bool current;
    // True from 2025.10.0 on. It does not affect the spellings, so 2025.9.0 has current set and
    // this unset.
    bool supports2025_10;
};
void PrintTo(const HostCase& c, std::ostream* out)
{
    *out << c.name;
}

class VocabularyCases : public testing::TestWithParam<HostCase> {};

TEST_P(VocabularyCases, SpellsEachWordForTheHost)
{
    // GIVEN a host version; WHEN the words are asked for; THEN they take the host's spelling
    const auto& [name, host, current, newest] = GetParam();
    namespace V = ptk::PTSLVocabulary;
    EXPECT_EQ(V::usesCurrentSpellings(host), current);
    EXPECT_EQ(V::supports2025_10(host), newest);
    // The exact opposite of supports2025_10, also for an unknown host, which therefore counts as
    // older.
    EXPECT_EQ(V::predates2025_10(host), !newest);
    EXPECT_EQ(V::tripleBool(true, host), current ? "TBool_True" : "TB_True");
    EXPECT_EQ(V::tripleBool(false, host), current ? "TBool_False" : "TB_False");
    EXPECT_EQ(V::trackFilterAll(host), current ? "TLFilter_All" : "All");
    EXPECT_EQ(V::trackFilterSelected(host), current ? "TLFilter_Selected" : "Selected");
    // Both the member name and its value change with the host, so they have to be taken from the
    // same call and used as a pair.
    EXPECT_EQ(V::minSecsLocation(host).member, current ? "location_type" : "track_offset_options");
    EXPECT_EQ(V::minSecsLocation(host).value, current ? "TLType_MinSecs" : "MinSecs");
    EXPECT_EQ(V::sessionInfoStringOutput(host), current ? "ESIOType_String" : "ESI_String");
    EXPECT_EQ(V::utf8TextFormat(host), current ? "TFFormat_UTF8" : "UTF8");
}

// The rows stand on both sides of each boundary: 2025.6.-1 and 2025.6.0 for the spellings,
// 2025.9.0 and 2025.10.0 for the newer flag.
INSTANTIATE_TEST_SUITE_P(PTSLVocabulary, VocabularyCases,
                         testing::Values(HostCase{"unknown", std::nullopt, false, false},
                                         HostCase{"v2024_12_0", PTSLVersion{2024, 12, 0}, false, false},
                                         HostCase{"v2025_5_9", PTSLVersion{2025, 5, 9}, false, false},
                                         HostCase{"v2025_6_negative", PTSLVersion{2025, 6, -1}, false, false},
                                         HostCase{"v2025_6_0", PTSLVersion{2025, 6, 0}, true, false},
                                         HostCase{"v2025_9_0", PTSLVersion{2025, 9, 0}, true, false},
                                         HostCase{"v2025_10_0", PTSLVersion{2025, 10, 0}, true, true},
                                         HostCase{"v2026_0_0", PTSLVersion{2026, 0, 0}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
