/*
 * Pins the rules that bodies and replies share: which spelling of an enumeration a host version
 * gets, what an absent body encodes to, and which reply shapes decode or throw. Two local
 * enumerations with tables of their own drive the spelling rule through the same templates that
 * real types specialise. Those specialisations stand between two unnamed namespace blocks, because
 * they cannot be declared inside one and must come before their first use.
 */
#include <VeltoProToolsKit/bodies/BodyConventions.h>

#include "tests/bodies/GoldenBody.h"

#include <SystemKit/coding/Codec.h>

namespace {

// An enumeration of the test's own, to pin the spelling rule apart from any real table.
enum class Flavour { plain, fancy };
enum class NewFirst { only };

} // namespace

template <> struct ptk::HostSpellings<Flavour> {
    static constexpr std::array spellings{
        HostSpelling<Flavour>{Flavour::plain, "FL_Plain", "Flavour_Plain"},
        HostSpelling<Flavour>{Flavour::fancy, "FL_Fancy", "Flavour_Fancy"},
    };
    // Chooses which column is the plain form, used when no host is involved. False takes the older
    // one, so plain is "FL_Plain"; NewFirst sets true and takes "NF_Only".
    static constexpr bool plainIsCurrent = false;
};
template <> struct ptk::HostSpellings<NewFirst> {
    static constexpr std::array spellings{HostSpelling<NewFirst>{NewFirst::only, "Only", "NF_Only"}};
    static constexpr bool plainIsCurrent = true;
};
// Gives the codec the plain column of the table above, so both ways of coding a Flavour share one
// source. The HostSpellings specialisation has to come first, since the constant is computed from
// it.
template <> struct sk::coding::EnumCases<Flavour> {
    static constexpr std::string_view typeName = "Flavour";
    static constexpr auto cases = ptk::plainSpellings<Flavour>();
};
template <> struct sk::coding::EnumCases<NewFirst> {
    static constexpr std::string_view typeName = "NewFirst";
    static constexpr auto cases = ptk::plainSpellings<NewFirst>();
};

namespace {

using bodytest::GoldenCase;
using ptk::PTSLVersion;

class BodyConventionsGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(BodyConventionsGolden, EncodesAsTheGoldenText)
{
    bodytest::expectGolden(GetParam());
}

// Each case holds a function, so the encoding runs inside its own test and a throw fails that case
// alone.
INSTANTIATE_TEST_SUITE_P(Bodies, BodyConventionsGolden,
                         testing::Values(GoldenCase{"Empty", [] { return bodytest::encoded(ptk::Empty{}); }},
                                         GoldenCase{
                                             "BodyConnection",
                                             [] {
                                                 return bodytest::encoded(ptk::BodyConnection{"Velto!", "Quenda 2"});
                                             }}),
                         bodytest::caseName);

TEST(BodyConventions, ACommandWithoutContentSendsTheEmptyText)
{
    // A disengaged optional yields no text at all, whereas an engaged ptk::Empty is compared with
    // the "Empty" fixture.
    EXPECT_EQ(ptk::encodeBody(std::optional<ptk::Empty>()), "");
}

TEST(BodyConventions, HostVersionChoosesTheSpellingUnknownAndOlderTakeThePre2025_06Form)
{
    // The change falls exactly at 2025.6.0. The 2025.10.0 row also shows that minor numbers
    // compare as integers: as text, "10" would sort before "6" and pick the older form.
    const struct {
        std::optional<PTSLVersion> host;
        std::string_view expected;
    } cases[] = {
        {std::nullopt, "FL_Fancy"},
        {PTSLVersion{2024, 10, 0}, "FL_Fancy"},
        {PTSLVersion{2025, 5, 9}, "FL_Fancy"},
        {PTSLVersion{2025, 6, 0}, "Flavour_Fancy"},
        {PTSLVersion{2025, 10, 0}, "Flavour_Fancy"},
        {PTSLVersion{2026, 1, 0}, "Flavour_Fancy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ptk::ptslValue(Flavour::fancy, c.host), c.expected)
            << (c.host ? c.host->description() : std::string("unknown"));
    }
}

TEST(BodyConventions, AnEnumerationCodedOnItsOwnTakesItsPlainForm)
{
    EXPECT_EQ(sk::coding::toJson(std::vector<Flavour>{Flavour::plain, Flavour::fancy}), R"(["FL_Plain","FL_Fancy"])");
    EXPECT_EQ(sk::coding::toJson(std::vector<NewFirst>{NewFirst::only}), R"(["NF_Only"])");
    EXPECT_EQ(sk::coding::fromRawValue<Flavour>("FL_Plain"), Flavour::plain);
    // Decoding without a host knows the plain form only, so the other spelling of the same case
    // gives nullopt.
    EXPECT_EQ(sk::coding::fromRawValue<Flavour>("Flavour_Plain"), std::nullopt);
}

TEST(BodyConventions, TripleBoolHasOneSpellingForEveryHost)
{
    EXPECT_EQ(sk::coding::toJson(std::vector<ptk::PTSLTripleBool>{ptk::PTSLTripleBool::on, ptk::PTSLTripleBool::off,
                                                                  ptk::PTSLTripleBool::unset}),
              R"(["TB_True","TB_False","TB_None"])");
}

TEST(BodyConventions, RegistrationReplyReadsItsSessionIdLeniently)
{
    // Absent and null both read as nullopt, and the extra "server" member is ignored. Lenience
    // ends at a wrong type: a number or array as the id, or an array as the whole reply, throws.
    const struct {
        const char* json;
        std::optional<std::string> sessionId;
    } readable[] = {
        {R"({})", std::nullopt},
        {R"({"session_id":null})", std::nullopt},
        {R"({"session_id":"c0ffee"})", "c0ffee"},
        {R"({"session_id":"c0ffee","server":{"name":"Pro Tools"}})", "c0ffee"},
    };
    for (const auto& c : readable) {
        EXPECT_EQ(sk::coding::fromJson<ptk::Reply>(c.json).session_id, c.sessionId) << c.json;
    }
    for (const char* unreadable : {R"({"session_id":42})", R"({"session_id":["a"]})", R"([])"}) {
        EXPECT_THROW(sk::coding::fromJson<ptk::Reply>(unreadable), sk::coding::DecodingError) << unreadable;
    }
}

TEST(BodyConventions, VersionReplyGivesAHostVersionOnlyForAYearAfter2021)
{
    // The year alone decides whether there is a version, while a missing or null minor or revision
    // counts as 0. The last row's minor is 2 to the power of 32, one more than 32 bits can hold;
    // it must give no version rather than wrap round to 0.
    const struct {
        const char* json;
        std::optional<PTSLVersion> host;
    } cases[] = {
        {R"({"version":2025,"version_minor":6,"version_revision":1})", PTSLVersion{2025, 6, 1}},
        {R"({"version":2025})", PTSLVersion{2025, 0, 0}},
        {R"({"version":2025,"version_minor":null,"build":"x"})", PTSLVersion{2025, 0, 0}},
        {R"({"version":2022,"version_revision":3})", PTSLVersion{2022, 0, 3}},
        {R"({"version":2021,"version_minor":12})", std::nullopt},
        {R"({"version":0})", std::nullopt},
        {R"({"version":null})", std::nullopt},
        {R"({"version_minor":6})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"version":2025,"version_minor":4294967296})", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sk::coding::fromJson<ptk::PTSLVersionReply>(c.json).hostVersion(), c.host) << c.json;
    }
    // AND a bare 2025 still takes the older spellings
    const auto bare = sk::coding::fromJson<ptk::PTSLVersionReply>(R"({"version":2025})").hostVersion();
    // The missing minor was read as 0, and 2025.0.0 lies below 2025.6.0.
    EXPECT_FALSE(ptk::PTSLVocabulary::usesCurrentSpellings(bare));
}

TEST(BodyConventions, VersionReplyWithAMemberOfTheWrongTypeIsUnreadable)
{
    // Nothing is converted between types: quoted numbers, fractions and booleans throw, where null
    // or an absent member would merely give no version.
    for (const char* json : {R"({"version":"2025"})", R"({"version":2025,"version_minor":"6"})",
                             R"({"version":2025.5})", R"({"version":true})", R"("2025")"}) {
        EXPECT_THROW(sk::coding::fromJson<ptk::PTSLVersionReply>(json), sk::coding::DecodingError) << json;
    }
}

} // namespace
