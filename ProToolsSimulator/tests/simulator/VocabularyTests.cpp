/*
 * Checks which schema names a host release knows and how a value is spelled in a reply. The first
 * two tests walk tables of names with the expected answers: word and member turn each name into
 * its protobuf descriptor, and knowsWord or knowsMember is asked about it for several host
 * versions. The last test calls spell directly and compares the text it gives for the legacy and
 * current vocabularies.
 */
#include <ProToolsSimulator/host/Vocabulary.h>
#include <ProToolsSimulator/schema/bodies.pb.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

namespace ptsim {
namespace {

// Finds an enum value by its exact name in the file that declares TrackType, whichever top-level
// enum there holds it, since protobuf scopes value names beside their enum. An older and a newer
// name therefore give separate descriptors.
const google::protobuf::EnumValueDescriptor& word(const std::string& name)
{
    const auto* value = bodies::TrackType_descriptor()->file()->FindEnumValueByName(name);
    // A mistyped table row ends the test with the name in the message, instead of dereferencing
    // null.
    if (value == nullptr) {
        throw std::invalid_argument("no published word " + name);
    }
    return *value;
}

const google::protobuf::FieldDescriptor& member(const std::string& name)
{
    // The name joins message and field, so "GetTrackListRequestBody.page_limit" is looked up as
    // "ptsim.bodies.GetTrackListRequestBody.page_limit".
    const auto* field = google::protobuf::DescriptorPool::generated_pool()->FindFieldByName("ptsim.bodies." + name);
    if (field == nullptr) {
        throw std::invalid_argument("no published member " + name);
    }
    return *field;
}

TEST(VocabularyTest, EachReleaseKnowsTheWordsOfItsTime)
{
    struct Case {
        const char* word;
        bool older; // 2024.10
        bool v2025_6;
        bool v2025_10;
    };
    const Case cases[] = {
        // renamed values the program words by host version
        {"TT_Audio", true, false, true},
        {"AudioTrack", true, false, true},
        {"TType_Audio", false, true, true},
        {"All", true, false, true},
        {"TLFilter_All", false, true, true},
        {"MinSecs", true, false, true},
        {"TOOptions_MinSecs", false, true, true},
        {"ESI_String", true, false, true},
        {"ESIOType_String", false, true, true},
        {"MD_NewTrack", true, false, true},
        {"MDestination_NewTrack", false, true, true},
        // renamed values whose older names 2025.6 still reads: export bodies send them to every release
        {"TB_True", true, true, true},
        {"TBool_True", false, true, true},
        {"SR_48000", true, true, true},
        {"SRate_48000", false, true, true},
        {"EM_WAV", true, true, true},
        {"EMFType_WAV", false, true, true},
        {"Output", true, true, true},
        {"EMSType_Output", false, true, true},
        // values with one kind of name only
        {"EMFType_M4A", true, true, true},
        {"TLType_Samples", true, true, true},
        {"TIPoint_Last", true, true, true},
        {"EId_SessionClosed", true, true, true},
        {"TLFilter_HasEditSelection", true, true, true},
    };
    for (const Case& c : cases) {
        // The expectations are shared by all rows, so the trace tells which word failed.
        SCOPED_TRACE(c.word);
        EXPECT_EQ(knowsWord(HostPersonality(test::olderHost), word(c.word)), c.older);
        // 2025.5.9 and 2025.9.5 lie just below the two changes and must answer like the release
        // before; 2026.1.0 must keep the answers of 2025.10. For "TT_Audio" the six answers are
        // true, true, false, false, true, true.
        EXPECT_EQ(knowsWord(HostPersonality({2025, 5, 9}), word(c.word)), c.older);
        EXPECT_EQ(knowsWord(HostPersonality(test::host2025_6), word(c.word)), c.v2025_6);
        EXPECT_EQ(knowsWord(HostPersonality({2025, 9, 5}), word(c.word)), c.v2025_6);
        EXPECT_EQ(knowsWord(HostPersonality(test::host2025_10), word(c.word)), c.v2025_10);
        EXPECT_EQ(knowsWord(HostPersonality({2026, 1, 0}), word(c.word)), c.v2025_10);
    }
}

TEST(VocabularyTest, MembersCameAndWentWith2025_6AndAllAreBackIn2025_10)
{
    // There is no column for 2025.10, because every row expects that release to know the member.
    struct Case {
        const char* member;
        bool older;
        bool v2025_6;
    };
    const Case cases[] = {
        {"GetTimelineSelectionRequestBody.location_type", false, true},
        {"GetTimelineSelectionRequestBody.time_scale", true, false},
        {"ExportSessionInfoAsTextRequestBody.location_type", false, true},
        {"ExportSessionInfoAsTextRequestBody.track_offset_options", true, false},
        {"SpotLocationData.location", false, true},
        {"SpotLocationData.location_value", true, false},
        {"SpotLocationData.location_options", true, false},
        {"OpenSessionRequestBody.behavior_options", false, true},
        {"ExportMixRequestBody.start_time", false, true},
        {"ExportMixRequestBody.audio_encoding_options", false, true},
        {"CreateSessionRequestBody.create_from_aaf", true, true},
        {"GetTrackListRequestBody.page_limit", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // For "SpotLocationData.location_value" the answers run true, false, true: known, gone in
        // 2025.6, then back.
        EXPECT_EQ(knowsMember(HostPersonality(test::olderHost), member(c.member)), c.older);
        EXPECT_EQ(knowsMember(HostPersonality(test::host2025_6), member(c.member)), c.v2025_6);
        EXPECT_TRUE(knowsMember(HostPersonality(test::host2025_10), member(c.member)));
    }
}

TEST(VocabularyTest, RepliesSpellAValueInTheAskedVocabulary)
{
    // An enum constant carries only its number, so the name written here doesn't decide the
    // spelling; the vocabulary argument does.
    EXPECT_EQ(spell(bodies::TType_Audio, Vocabulary::legacy), "TT_Audio");
    EXPECT_EQ(spell(bodies::TType_Audio, Vocabulary::current), "TType_Audio");
    EXPECT_EQ(spell(bodies::SR_48000, Vocabulary::legacy), "SR_48000");
    EXPECT_EQ(spell(bodies::Bit24, Vocabulary::legacy), "Bit24");
    EXPECT_EQ(spell(bodies::SAF_WAVE, Vocabulary::legacy), "SAF_WAVE");
    EXPECT_EQ(spell(bodies::SAF_WAVE, Vocabulary::current), "SAFormat_WAVE");
    EXPECT_EQ(spell(bodies::TS_TransportStopped, Vocabulary::legacy), "TS_TransportStopped");
    EXPECT_EQ(spell(bodies::TAState_None, Vocabulary::current), "TAState_None");
    // a value with one name has it in both
    EXPECT_EQ(spell(bodies::BTType_Samples, Vocabulary::legacy), "BTType_Samples");
    EXPECT_EQ(spell(bodies::MarkerLocation_NamedRuler, Vocabulary::legacy), "MarkerLocation_NamedRuler");
}

} // namespace
} // namespace ptsim
