#include <VeltoProToolsKit/model/TrackType.h>

#include <VeltoProToolsKit/client/PTSLLogger.h>

#include <gtest/gtest.h>

namespace {

using ptk::TrackType;
using sk::coding::Value;

struct Row {
    TrackType type;
    int stored;
    const char* legacy;
    const char* current;
    const char* bare;
    const char* display;
};

const Row table[] = {
    {TrackType::unknown, 0, "TT_Unknown", "TType_Unknown", "Unknown", "Unknown"},
    {TrackType::midi, 1, "TT_Midi", "TType_Midi", "Midi", "MIDI"},
    {TrackType::audio, 2, "TT_Audio", "TType_Audio", "AudioTrack", "Audio"},
    {TrackType::aux, 3, "TT_Aux", "TType_Aux", "Aux", "Aux"},
    {TrackType::video, 4, "TT_Video", "TType_Video", "VideoTrack", "Video"},
    {TrackType::vca, 5, "TT_Vca", "TType_Vca", "Vca", "VCA"},
    {TrackType::tempo, 6, "TT_Tempo", "TType_Tempo", "Tempo", "Tempo"},
    {TrackType::markers, 7, "TT_Markers", "TType_Markers", "Markers", "Markers"},
    {TrackType::meter, 8, "TT_Meter", "TType_Meter", "Meter", "Meter"},
    {TrackType::keySignature, 9, "TT_KeySignature", "TType_KeySignature", "KeySignature", "Key Signature"},
    {TrackType::chordSymbols, 10, "TT_ChordSymbols", "TType_ChordSymbols", "ChordSymbols", "Chord Symbols"},
    {TrackType::instrument, 11, "TT_Instrument", "TType_Instrument", "Instrument", "Instrument"},
    {TrackType::master, 12, "TT_Master", "TType_Master", "Master", "Master"},
    {TrackType::heat, 13, "TT_Heat", "TType_Heat", "Heat", "Heat"},
    {TrackType::basicFolder, 14, "TT_BasicFolder", "TType_BasicFolder", "BasicFolder", "Folder"},
    {TrackType::routingFolder, 15, "TT_RoutingFolder", "TType_RoutingFolder", "RoutingFolder", "Routing Folder"},
    {TrackType::compLane, 16, "TT_CompLane", "TType_CompLane", "CompLane", "Comp Lane"},
};

TEST(TrackType, ReadsEachOfTheThreeSpellingsWhateverTheHostWithoutALogLine)
{
    sk::log::ScopedCapture capture;
    for (const Row& row : table) {
        for (const char* text : {row.legacy, row.current, row.bare}) {
            EXPECT_EQ(ptk::trackTypeFromPTSL(text), row.type) << text;
        }
    }
    EXPECT_TRUE(capture.lines().empty());
}

TEST(TrackType, AnUnrecognisedTextIsAudioWithAnErrorLineQuotingIt)
{
    // "Audio" and "Video" are display names, not PTSL texts; comparison is exact.
    for (const char* text : {"Audio", "Video", "", "tt_audio", "TT_Audio ", " TType_Midi", "TT_AudioTrack",
                             "TType_Folder", "TT_", "Lead Vox"}) {
        sk::log::ScopedCapture capture;
        EXPECT_EQ(ptk::trackTypeFromPTSL(text), TrackType::audio) << text;
        const auto entries = capture.sink().entries();
        ASSERT_EQ(entries.size(), 1u) << text;
        EXPECT_EQ(entries[0].level, sk::log::Level::error);
        EXPECT_EQ(entries[0].subsystem, "com.velto.VeltoProToolsKit");
        EXPECT_EQ(entries[0].category, "ptsl");
        EXPECT_EQ(entries[0].message(true),
                  "TrackType: unrecognized PTSL track type '" + std::string(text) + "' — defaulting to Audio");
    }
}

TEST(TrackType, GivesItsDisplayNameAndItsSpellings)
{
    for (const Row& row : table) {
        EXPECT_EQ(ptk::displayName(row.type), row.display);
        EXPECT_EQ(ptk::legacyPTSLText(row.type), row.legacy);
        EXPECT_EQ(ptk::currentPTSLText(row.type), row.current);
        EXPECT_EQ(ptk::barePTSLText(row.type), row.bare);
    }
}

TEST(TrackType, WritesTheOlderSpellingUntilTheHostIsKnownToBe2025_06)
{
    EXPECT_EQ(ptk::ptslText(TrackType::basicFolder, std::nullopt), "TT_BasicFolder");
    EXPECT_EQ(ptk::ptslText(TrackType::basicFolder, ptk::PTSLVersion{2025, 5, 9}), "TT_BasicFolder");
    EXPECT_EQ(ptk::ptslText(TrackType::basicFolder, ptk::PTSLVersion{2025, 6, 0}), "TType_BasicFolder");
    EXPECT_EQ(ptk::ptslText(TrackType::audio, ptk::PTSLVersion{2025, 10, 0}), "TType_Audio");
}

TEST(TrackType, IsStoredAsItsPosition)
{
    for (const Row& row : table) {
        EXPECT_EQ(sk::coding::encode(row.type), Value(row.stored));
        EXPECT_EQ(sk::coding::decode<TrackType>(Value(row.stored)), row.type);
    }
}

TEST(TrackType, AStoredNumberBeyondTheCasesReadsAsAudio)
{
    for (int number : {17, 42, 255}) {
        EXPECT_EQ(sk::coding::decode<TrackType>(Value(number)), TrackType::audio) << number;
    }
    EXPECT_EQ(sk::coding::decode<TrackType>(Value(3.0)), TrackType::aux);
}

TEST(TrackType, AStoredValueThatIsNoUnsignedByteFails)
{
    for (const Value& value : {Value(-1), Value(256), Value(2.5), Value("2"), Value(true), Value()}) {
        EXPECT_THROW(sk::coding::decode<TrackType>(value), sk::coding::DecodingError) << value;
    }
}

} // namespace
