/*
 * Checks import bodies, whose spellings depend on the version of the host that receives them.
 * Builder functions take that version and pass it into the records, so one import can be encoded
 * for an unknown, older or current host and compared with a fixture for each. Further tests show
 * that some position notations cannot be sent to older hosts, and list both spellings of each
 * option that has two. The rest covers single-spelling options, optional members and the split
 * between audio and session imports.
 */
#include <VeltoProToolsKit/bodies/ImportBody.h>

#include "tests/bodies/GoldenBody.h"

namespace {

using bodytest::GoldenCase;
using namespace ptk;

// The track import as the client builds it: no spot given, so the session start in minutes
// and seconds.
BodyImport audioImport(const std::optional<PTSLVersion>& host)
{
    // The host goes into the position here and into AudioData below. Both need the same value, or
    // the two parts of one body would be built for different hosts.
    const LocationData position{PTSLSpotLocationType::start,
                                TimelineLocation{PTSLTimelineLocationType::minSecs, "00:00:00.000"}, host};
    return BodyImport(PTSLImportType::audio, AudioData{{"/Audio/Kick.wav", "/Audio/Snare.wav"},
                                                       PTSLAudioOperation::convert,
                                                       PTSLMediaDestination::newTrack,
                                                       PTSLMediaLocation::sessionStart,
                                                       std::nullopt,
                                                       position,
                                                       host});
}

// Type and text are passed on as given, with nothing here to check that they match. The refusal
// test relies on this when it sends "1" for each notation.
BodyImport spotImport(PTSLTimelineLocationType type, std::string location, const std::optional<PTSLVersion>& host)
{
    const LocationData position{PTSLSpotLocationType::syncPoint, TimelineLocation{type, std::move(location)}, host};
    return BodyImport(PTSLImportType::audio, AudioData{{"/a.wav"},
                                                       PTSLAudioOperation::copy,
                                                       PTSLMediaDestination::clipList,
                                                       PTSLMediaLocation::spot,
                                                       "/Media",
                                                       position,
                                                       host});
}

// The template-data import.
BodyImport sessionImport(const std::optional<PTSLVersion>& host)
{
    // Built from a path and a SessionData, this form leaves audio_data unset. The preset path
    // inside TrackDataToImport is an empty string and not nullopt, so it is written out as "".
    return BodyImport(PTSLImportType::session, "/Templates/Band.ptx",
                      SessionData{PTSLAudioMediaOptions::linkToSource, 0, PTSLVideoMediaOptions::linkToSource,
                                  PTSLMatchTrackOptions::importAsNewTrack, PTSLMainPlaylistOptions::doNotImport,
                                  TrackDataToImport{"", false, false, false},
                                  PTSLTimeCodeMappingOptions::maintainAbsolute, "00:00:00:00", false, host});
}

std::vector<GoldenCase> importCases()
{
    // Four hosts times two kinds of import give eight cases, and the two spot imports make ten.
    // The host's label ends the fixture name, as in "BodyImport.audio.2025.5.9", so a new host in
    // fourHosts needs two new fixture files.
    std::vector<GoldenCase> cases;
    for (const bodytest::Host& host : bodytest::fourHosts()) {
        // The lambdas run long after this loop has ended, so each captures its own copy of the
        // version instead of a reference to a loop local.
        const std::optional<PTSLVersion> version = host.version;
        cases.push_back(
            {"BodyImport.audio." + host.label, [version] { return bodytest::encoded(audioImport(version)); }});
        cases.push_back(
            {"BodyImport.session." + host.label, [version] { return bodytest::encoded(sessionImport(version)); }});
    }
    // Feet and frames have an older word and can be coded for 2025.5.9. Plain frames have none, so
    // the next case uses 2025.6.0, the first version that takes them.
    cases.push_back({"BodyImport.spotFeetFrames.2025.5.9", [] {
                         return bodytest::encoded(
                             spotImport(PTSLTimelineLocationType::feetFrames, "12+04", PTSLVersion{2025, 5, 9}));
                     }});
    cases.push_back(
        {"BodyImport.spotFrames.2025.6.0", [] {
             return bodytest::encoded(spotImport(PTSLTimelineLocationType::frames, "120", PTSLVersion{2025, 6, 0}));
         }});
    return cases;
}

class ImportBodyGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ImportBodyGolden, EncodesAsTheGoldenText)
{
    bodytest::expectGolden(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bodies, ImportBodyGolden, testing::ValuesIn(importCases()), bodytest::caseName);

TEST(ImportBody, OlderHostsCannotTakeATicksFramesOrSecondsPosition)
{
    const PTSLTimelineLocationType refused[] = {PTSLTimelineLocationType::ticks, PTSLTimelineLocationType::frames,
                                                PTSLTimelineLocationType::seconds};
    // An unknown host counts as older and must be refused just as 2025.5.9 is.
    const std::optional<PTSLVersion> olderHosts[] = {std::nullopt, PTSLVersion{2025, 5, 9}};
    for (const std::optional<PTSLVersion>& host : olderHosts) {
        for (const PTSLTimelineLocationType type : refused) {
            // GIVEN a spot in a notation without an older word; WHEN coded for an older host
            try {
                // Reaching the next line means that nothing was thrown. ADD_FAILURE records this
                // and lets the loops go on, so one run reports each combination that was wrongly
                // coded. The hand-written try gives the handler the error itself, whose message
                // and path are compared.
                bodytest::encoded(spotImport(type, "1", host));
                ADD_FAILURE() << sk::coding::rawValue(type) << " was coded";
            } catch (const sk::coding::EncodingError& error) {
                // THEN the coding fails at the position's notation, naming why
                EXPECT_EQ(error.debugDescription(),
                          std::string(sk::coding::rawValue(type))
                              + " has no pre-2025.06 spelling \u2014 Pro Tools older than 2025.06 cannot place an "
                                "import at this kind of position");
                // The path runs from the outermost member inwards: location_options lies in
                // location_data, which lies in audio_data. Renaming any of the three changes this
                // text.
                EXPECT_EQ(error.pathText(), "audio_data.location_data.location_options");
            }
        }
    }
    // AND the same spot codes for 2025.06 hosts
    EXPECT_NO_THROW(bodytest::encoded(spotImport(PTSLTimelineLocationType::seconds, "1", PTSLVersion{2025, 6, 0})));
}

template <class E> struct SpellingRow {
    E value;
    std::string_view older;
    std::string_view current;
};

// The element type cannot be deduced from nested braces, so callers name it, as in
// expectSpellings<D>. The flag must equal plainIsCurrent in that type's spelling table.
template <class E> void expectSpellings(std::initializer_list<SpellingRow<E>> rows, bool plainIsCurrent)
{
    // Two hosts on each side of 2025.6.0 are tried per row. For D::newTrack, nullopt and 2025.5.9
    // give "MD_NewTrack", while 2025.6.0 and 2026.1.0 give "MDestination_NewTrack".
    for (const SpellingRow<E>& row : rows) {
        EXPECT_EQ(ptslValue(row.value, std::nullopt), row.older);
        EXPECT_EQ(ptslValue(row.value, PTSLVersion{2025, 5, 9}), row.older);
        EXPECT_EQ(ptslValue(row.value, PTSLVersion{2025, 6, 0}), row.current);
        EXPECT_EQ(ptslValue(row.value, PTSLVersion{2026, 1, 0}), row.current);
        // Without a host the plain form applies; for D::newTrack the flag is false, so that is
        // "MD_NewTrack".
        EXPECT_EQ(sk::coding::rawValue(row.value), plainIsCurrent ? row.current : row.older);
    }
}

TEST(ImportBody, EveryTwoSpellingOptionHasBothForms)
{
    using D = PTSLMediaDestination;
    expectSpellings<D>({{D::newTrack, "MD_NewTrack", "MDestination_NewTrack"},
                        {D::clipList, "MD_ClipList", "MDestination_ClipList"},
                        {D::mainVideoTrack, "MD_MainVideoTrack", "MDestination_MainVideoTrack"},
                        {D::none, "MD_None", "MDestination_None"}},
                       false);
    using L = PTSLMediaLocation;
    expectSpellings<L>({{L::sessionStart, "ML_SessionStart", "MLocation_SessionStart"},
                        {L::songStart, "ML_SongStart", "MLocation_SongStart"},
                        {L::selection, "ML_Selection", "MLocation_Selection"},
                        {L::spot, "ML_Spot", "MLocation_Spot"},
                        {L::none, "ML_None", "MLocation_None"}},
                       false);
    using S = PTSLSpotLocationType;
    // The older words have no prefix here, whereas the two types above swap one prefix for
    // another. No common rule leads from one form to the other, so each row spells out both.
    expectSpellings<S>({{S::start, "Start", "SLType_Start"},
                        {S::syncPoint, "SyncPoint", "SLType_SyncPoint"},
                        {S::end, "End", "SLType_End"}},
                       false);
    using A = PTSLAudioMediaOptions;
    expectSpellings<A>(
        {{A::linkToSource, "LinkToSourceAudio", "AMOptions_LinkToSourceAudio"},
         {A::copyFromSource, "CopyFromSourceAudio", "AMOptions_CopyFromSourceAudio"},
         {A::consolidateFromSource, "ConsolidateFromSourceAudio", "AMOptions_ConsolidateFromSourceAudio"},
         {A::forceToTargetFormat, "ForceToTargetSessionFormat", "AMOptions_ForceToTargetSessionFormat"}},
        false);
    using V = PTSLVideoMediaOptions;
    // The flag is true here and for the time-code mapping below. A video option coded without a
    // host is therefore "VMOptions_LinkToSourceVideo", while the matching audio option is the
    // older "LinkToSourceAudio".
    expectSpellings<V>({{V::linkToSource, "LinkToSourceVideo", "VMOptions_LinkToSourceVideo"},
                        {V::copyFromSource, "CopyFromSourceVideo", "VMOptions_CopyFromSourceVideo"}},
                       true);
    using M = PTSLMatchTrackOptions;
    expectSpellings<M>({{M::none, "MT_None", "MTOptions_None"},
                        {M::matchTracks, "MT_MatchTracks", "MTOptions_MatchTracks"},
                        {M::importAsNewTrack, "MT_ImportAsNewTrack", "MTOptions_ImportAsNewTrack"}},
                       false);
    using P = PTSLMainPlaylistOptions;
    expectSpellings<P>(
        {{P::replaceExisting, "ImportReplaceExistingPlaylists", "MPOptions_ImportReplaceExistingPlaylists"},
         {P::overlayNew, "ImportOverlayNewOnExistingPlaylists", "MPOptions_ImportOverlayNewOnExistingPlaylists"},
         {P::doNotImport, "DoNotImport", "MPOptions_DoNotImport"}},
        false);
    using T = PTSLTimeCodeMappingOptions;
    expectSpellings<T>(
        {{T::maintainAbsolute, "MaintainAbsoluteTimeCodeValues", "TCMOptions_MaintainAbsoluteTimeCodeValues"},
         {T::maintainRelative, "MaintainRelativeTimeCodeValues", "TCMOptions_MaintainRelativeTimeCodeValues"},
         {T::mapStartTimeCodeTo, "MapStartTimeCodeTo", "TCMOptions_MapStartTimeCodeTo"}},
        true);
}

TEST(ImportBody, ImportTypeAndAudioOperationHaveOneSpelling)
{
    EXPECT_EQ(sk::coding::toJson(std::vector<PTSLImportType>{PTSLImportType::audio, PTSLImportType::session}),
              R"(["Audio","Session"])");
    // The underscore in default_ is there because "default" is a C++ keyword; the wire word is
    // "Default" without it.
    EXPECT_EQ(
        sk::coding::toJson(std::vector<PTSLAudioOperation>{PTSLAudioOperation::add, PTSLAudioOperation::copy,
                                                           PTSLAudioOperation::convert, PTSLAudioOperation::default_}),
        R"(["AddAudio","CopyAudio","ConvertAudio","Default"])");
}

TEST(ImportBody, APresetPathIsWrittenWhenPresentEvenEmptyAndLeftOutWhenAbsent)
{
    // Leaving a member out is reserved for the absent optional: false flags are still written, and
    // so is an empty path. Member order is part of the comparison, as the texts must match
    // exactly.
    EXPECT_EQ(sk::coding::toJson(TrackDataToImport{std::nullopt, true, false, true}),
              R"({"clip_gain":true,"clips_and_media":false,"volume_automation":true})");
    EXPECT_EQ(sk::coding::toJson(TrackDataToImport{"", false, true, false}),
              R"({"track_data_preset_path":"","clip_gain":false,"clips_and_media":true,"volume_automation":false})");
}

TEST(ImportBody, ASessionImportHasNoAudioAndAnAudioImportNoSession)
{
    const BodyImport session = sessionImport(std::nullopt);
    // These conditions test whether the optionals are engaged, not what they hold. An import sets
    // either the session pair or the audio record, never a mixture, in both bodies built here.
    EXPECT_TRUE(session.session_path && session.session_data && !session.audio_data);
    const BodyImport audio = audioImport(std::nullopt);
    EXPECT_TRUE(!audio.session_path && !audio.session_data && audio.audio_data);
}

TEST(ImportBody, ASpotInSamplesIsAWholeSampleCount)
{
    // The position is stored as text, so the number becomes digits without a fraction: 44100.4
    // gives "44100". The parentheses around the expected value keep the comma inside its braces
    // from splitting the macro's arguments.
    EXPECT_EQ(TimelineLocation::samples(44100.4), (TimelineLocation{PTSLTimelineLocationType::samples, "44100"}));
}

} // namespace
