/*
 * Checks the JSON text that the session request bodies encode to, and how two of their enums read
 * back from text. sessionCases builds named callables, the parameterised suite hands each one to
 * bodytest::expectGolden, and the plain tests after it compare with text written inline. Bodies
 * that carry an optional PTSLVersion are encoded with the same values once per host from
 * bodytest::fourHosts. An empty version counts as an older host, which the timeline query test
 * pins down.
 */
#include <VeltoProToolsKit/bodies/SessionBodies.h>

#include "tests/bodies/GoldenBody.h"

namespace {

using bodytest::GoldenCase;
using namespace ptk;

// Nothing is encoded while the list is built: each entry stores a lambda, and the body is made and
// encoded when that lambda is called. An encoder that throws therefore does not stop the list from
// being put together.
std::vector<GoldenCase> sessionCases()
{
    std::vector<GoldenCase> cases;
    for (const bodytest::Host& host : bodytest::fourHosts()) {
        // The lambdas outlive this pass of the loop, so they capture a copy of the version and not
        // the loop's reference.
        const std::optional<PTSLVersion> version = host.version;
        cases.push_back({"BodyOpenSession." + host.label, [version] {
                             return bodytest::encoded(BodyOpenSession{"/Sessions/Song/Song.ptx", version});
                         }});
        cases.push_back({"BodyExportSessionInfoAsText." + host.label,
                         [version] { return bodytest::encoded(BodyExportSessionInfoAsText::forHost(version)); }});
        cases.push_back(
            {"BodyGetTimelineSelection.timeCode." + host.label, [version] {
                 return bodytest::encoded(BodyGetTimelineSelection{PTSLTimelineLocationType::timeCode, version});
             }});
        cases.push_back({"BodySetTimelineSelection.withoutRolls." + host.label, [version] {
                             return bodytest::encoded(
                                 BodySetTimelineSelection{"00:00:01:00", "00:00:01:00", "00:00:02:00",
                                                          PTSLTimelineLocationType::timeCode, std::nullopt, version});
                         }});
        // Roll times are positions on the timeline, not lengths: with in at 96000 and out at
        // 192000, the pre-roll starts at 72000, which is 24000 samples earlier, and the post-roll
        // stops at 240000, 48000 samples later. The two switches differ, so mixing them up changes
        // the text.
        cases.push_back({"BodySetTimelineSelection.withRolls." + host.label, [version] {
                             return bodytest::encoded(BodySetTimelineSelection{
                                 "96000", "96000", "192000", PTSLTimelineLocationType::samples,
                                 BodySetTimelineSelection::Rolls{"72000", "240000", true, false}, version});
                         }});
    }
    // The bodies from here on are given no version, so they sit outside the host loop and their
    // names carry no host label.
    cases.push_back({"BodyCloseSession.dontSave", [] { return bodytest::encoded(BodyCloseSession{false}); }});
    cases.push_back({"BodyCloseSession.save", [] { return bodytest::encoded(BodyCloseSession{true}); }});
    cases.push_back({"BodyCreateSession.noTemplate", [] {
                         return bodytest::encoded(BodyCreateSession{"Song", "/Sessions", PTSLSessionFileType::wave,
                                                                    PTSLSampleRate::sr48000, PTSLBitDepth::bit24,
                                                                    PTSLIOSettings::last, true, false, false, "", ""});
                     }});
    // Each of the three flags is the opposite of the case above, and the last two texts are filled
    // where that case leaves them empty, so both states of these members get encoded.
    cases.push_back({"BodyCreateSession.fromTemplate", [] {
                         return bodytest::encoded(BodyCreateSession{
                             "Film Mix", "/Sessions/2025", PTSLSessionFileType::aiff, PTSLSampleRate::sr96000,
                             PTSLBitDepth::bit32Float, PTSLIOSettings::filmMix51, false, true, true, "Music", "Band"});
                     }});
    cases.push_back({"BodyGetFileLocation", [] { return bodytest::encoded(BodyGetFileLocation{{0, 0}}); }});
    cases.push_back({"BodyGetMemoryLocations", [] {
                         return bodytest::encoded(BodyGetMemoryLocations{Pagination{1000, 0}});
                     }});
    cases.push_back(
        {"BodySelectAllClipsOnTrack", [] { return bodytest::encoded(BodySelectAllClipsOnTrack{"Lead Vox"}); }});
    return cases;
}

class SessionBodiesGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(SessionBodiesGolden, EncodesAsTheGoldenText)
{
    bodytest::expectGolden(GetParam());
}

// The case names contain dots, which googletest does not accept in a parameter name, so
// bodytest::caseName supplies the names. A new case needs a name that stays distinct, because
// googletest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Bodies, SessionBodiesGolden, testing::ValuesIn(sessionCases()), bodytest::caseName);

TEST(SessionBodies, TimelineSelectionQueryFallsBackToTheNewTextRatherThanRefusing)
{
    using T = PTSLTimelineLocationType;
    // Both the key and the word depend on the host: timeCode is "time_scale":"TimeCode" for an
    // older host and "location_type":"TLType_TimeCode" for a current one. Ticks, frames and
    // seconds have no older word, so their two columns are equal and the query still goes out.
    const struct {
        T type;
        const char* older;
        const char* current;
    } cases[] = {
        {T::samples, R"({"time_scale":"Samples"})", R"({"location_type":"TLType_Samples"})"},
        {T::ticks, R"({"location_type":"TLType_Ticks"})", R"({"location_type":"TLType_Ticks"})"},
        {T::frames, R"({"location_type":"TLType_Frames"})", R"({"location_type":"TLType_Frames"})"},
        {T::minSecs, R"({"time_scale":"MinSecs"})", R"({"location_type":"TLType_MinSecs"})"},
        {T::timeCode, R"({"time_scale":"TimeCode"})", R"({"location_type":"TLType_TimeCode"})"},
        {T::barsBeats, R"({"time_scale":"BarsBeats"})", R"({"location_type":"TLType_BarsBeats"})"},
        {T::feetFrames, R"({"time_scale":"FeetFrames"})", R"({"location_type":"TLType_FeetFrames"})"},
        {T::seconds, R"({"location_type":"TLType_Seconds"})", R"({"location_type":"TLType_Seconds"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bodytest::encoded(BodyGetTimelineSelection{c.type, std::nullopt}), c.older);
        EXPECT_EQ(bodytest::encoded(BodyGetTimelineSelection{c.type, PTSLVersion{2025, 6, 0}}), c.current);
    }
}

TEST(SessionBodies, RollsOnANewerHostTakeTheNewBooleanWords)
{
    // The absent time type leaves its key out altogether, while the roll switches become the
    // strings TBool_True and TBool_False in place of JSON booleans.
    const BodySetTimelineSelection body{"10",
                                        "10",
                                        "20",
                                        std::nullopt,
                                        BodySetTimelineSelection::Rolls{"5", "25", true, false},
                                        PTSLVersion{2026, 1, 0}};
    EXPECT_EQ(bodytest::encoded(body),
              R"({"play_start_marker_time":"10","in_time":"10","out_time":"20","pre_roll_start_time":"5",)"
              R"("post_roll_stop_time":"25","pre_roll_enabled":"TBool_True","post_roll_enabled":"TBool_False"})");
}

TEST(SessionBodies, ASelectionFromInAndOutPutsThePlayStartAtTheInTimeWithoutATimeFormat)
{
    const BodySetTimelineSelection body =
        BodySetTimelineSelection::selecting("00:00:05:00", "00:00:09:00", std::nullopt, PTSLVersion{2025, 10, 0});
    // The comparison covers the whole body, so it also shows that the version is kept and that no
    // rolls were added. The outer parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(body, (BodySetTimelineSelection{"00:00:05:00", "00:00:05:00", "00:00:09:00", std::nullopt, std::nullopt,
                                              PTSLVersion{2025, 10, 0}}));
    EXPECT_EQ(bodytest::encoded(body),
              R"({"play_start_marker_time":"00:00:05:00","in_time":"00:00:05:00","out_time":"00:00:09:00"})");
    // AND rolls made from their two times alone are both off
    EXPECT_EQ((BodySetTimelineSelection::Rolls{"1", "2"}), (BodySetTimelineSelection::Rolls{"1", "2", false, false}));
}

TEST(SessionBodies, FileTypeAndIOSettingsReadBackOnlyFromTheirExactText)
{
    // The last three rows miss by letter case, by a lacking prefix and by a leading space. Each
    // gives no value, so the lookup neither trims nor folds case.
    const struct {
        const char* text;
        std::optional<PTSLIOSettings> settings;
    } cases[] = {
        {"IO_None", PTSLIOSettings::none},
        {"IO_Last", PTSLIOSettings::last},
        {"IO_StereoMix", PTSLIOSettings::stereoMix},
        {"IO_51FilmMix", PTSLIOSettings::filmMix51},
        {"IO_51SMPTEMix", PTSLIOSettings::smpteMix51},
        {"IO_51DTSMix", PTSLIOSettings::dtsMix51},
        {"IO_UserDefined", PTSLIOSettings::userDefined},
        {"io_last", std::nullopt},
        {"last", std::nullopt},
        {" IO_Last", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sk::coding::fromRawValue<PTSLIOSettings>(c.text), c.settings) << c.text;
    }
    EXPECT_EQ(sk::coding::fromRawValue<PTSLSessionFileType>("FT_WAVE"), PTSLSessionFileType::wave);
    EXPECT_EQ(sk::coding::fromRawValue<PTSLSessionFileType>("FT_AIFF"), PTSLSessionFileType::aiff);
    EXPECT_EQ(sk::coding::fromRawValue<PTSLSessionFileType>("FT_Wave"), std::nullopt);
}

} // namespace
