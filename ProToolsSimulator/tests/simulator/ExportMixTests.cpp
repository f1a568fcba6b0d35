#include <ProToolsSimulator/audio/MixRenderer.h>
#include <ProToolsSimulator/tests/support/AudioProbe.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::Simulator;

constexpr int rate = 48000;

Json exportBody(const std::string& fileName, const char* fileType, const char* format, const char* bitDepth,
                const char* sampleRate)
{
    return {{"file_name", fileName},
            {"file_type", fileType},
            {"audio_info",
             {{"export_format", format},
              {"bit_depth", bitDepth},
              {"sample_rate", sampleRate},
              {"pad_to_frame_boundary", "TB_False"},
              {"delivery_format", "EM_DF_SingleFile"}}},
            {"video_info", {{"include_video", "TB_False"}}},
            {"location_info",
             {{"file_destination", "EM_FD_SessionFolder"}, {"directory", ""}, {"import_after_bounce", "TB_False"}}},
            {"offline_bounce", "TB_True"},
            {"mix_source_list", {{{"source_type", "Output"}, {"name", "Out 1-2"}}}}};
}

// Three audio tracks, Low, Mid and High (tones 220, 440 and 660 Hz), each with a clip over the
// first second.
class ExportMixTest : public ::testing::Test {
protected:
    explicit ExportMixTest(HostVersion host = test::host2025_10) : sim(host) {}

    void SetUp() override
    {
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Mix").ok());
        sim.proTools.editSession([](Session& s) {
            for (const char* name : {"Low", "Mid", "High"}) {
                Track track = makeTrack(name);
                AudioFile file{makeUuid(), s.audioFolder() / (std::string(name) + ".wav"), 1, rate, rate};
                s.clips.push_back({makeUuid(), name, track.id, file.id, 0, 0, rate});
                s.tracks.push_back(track);
                s.files.push_back(file);
            }
        });
    }

    void setState(int command, const char* track, bool enabled)
    {
        sim.expectOk(command, {{"track_names", {track}}, {"enabled", enabled}});
    }

    fs::path bounced(const std::string& name) { return sim.sessionsFolder() / "Mix" / "Bounced Files" / name; }

    Simulator sim;
};

TEST_F(ExportMixTest, TheBounceHasTheRequestedFormatAndOnlyTheSoloedTracksTone)
{
    // GIVEN Mid soloed and High muted
    setState(ptsl::CId_SetTrackSoloState, "Mid", true);
    setState(ptsl::CId_SetTrackMuteState, "High", true);
    struct Case {
        const char* fileType;
        const char* format;
        const char* bitDepth;
        const char* sampleRate;
        std::vector<std::string> files;
        int sndFormat;
        int channels;
        int sampleRateHz;
    };
    const std::vector<Case> cases = {
        {"EM_WAV", "EF_Interleaved", "Bit24", "SR_48000", {"mix1.wav"}, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000},
        {"EM_AIFF", "EF_Mono", "Bit16", "SR_44100", {"mix2.aiff"}, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100},
        {"EM_WAV",
         "EF_MultipleMono",
         "Bit32Float",
         "SR_96000",
         {"mix3.L.wav", "mix3.R.wav"},
         SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         1,
         96000},
        {"EM_MP3",
         "EF_Interleaved",
         "Bit16",
         "SR_96000",
         {"mix4.mp3"},
         SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
         2,
         48000},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.files.front());
        // WHEN the mix is bounced
        sim.expectOk(ptsl::CId_ExportMix,
                     exportBody("mix" + std::to_string(i + 1), c.fileType, c.format, c.bitDepth, c.sampleRate));
        for (const std::string& name : c.files) {
            // THEN each file is in the session's bounce folder in the format asked
            const test::WrittenAudio audio = test::readWritten(bounced(name));
            EXPECT_EQ(audio.info.format, c.sndFormat);
            EXPECT_EQ(audio.info.channels, c.channels);
            EXPECT_EQ(audio.info.samplerate, c.sampleRateHz);
            // the clips' one second (an MP3's encoder may pad or trim a frame's worth)
            EXPECT_NEAR(static_cast<double>(audio.info.frames), c.sampleRateHz,
                        c.files.front().ends_with(".mp3") ? 1152 : 0);
            // AND it holds the soloed track's tone, through the track's insert, not the others'
            for (int channel = 0; channel < c.channels; ++channel) {
                EXPECT_NEAR(test::toneAmplitude(audio, channel, 440.0), 0.1, 0.01);
                EXPECT_LT(test::toneAmplitude(audio, channel, 220.0), 0.01);
                EXPECT_LT(test::toneAmplitude(audio, channel, 660.0), 0.01);
            }
        }
    }
}

TEST_F(ExportMixTest, WithoutSoloEveryUnmutedTrackSounds)
{
    setState(ptsl::CId_SetTrackMuteState, "Low", true);
    sim.expectOk(ptsl::CId_ExportMix, exportBody("open", "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000"));
    const test::WrittenAudio audio = test::readWritten(bounced("open.wav"));
    EXPECT_LT(test::toneAmplitude(audio, 0, 220.0), 0.01);
    EXPECT_NEAR(test::toneAmplitude(audio, 0, 440.0), 0.1, 0.01);
    EXPECT_NEAR(test::toneAmplitude(audio, 0, 660.0), 0.1, 0.01);
}

TEST_F(ExportMixTest, TheRangeIsTheRequestsElseTheSelection)
{
    Json ranged = exportBody("ranged", "EM_WAV", "EF_Mono", "Bit24", "SR_48000");
    ranged["start_time"] = {{"location", "0:00.250"}, {"time_type", "TLType_MinSecs"}};
    ranged["end_time"] = {{"location", "0:00.750"}, {"time_type", "TLType_MinSecs"}};
    sim.expectOk(ptsl::CId_ExportMix, ranged);
    EXPECT_EQ(test::readWritten(bounced("ranged.wav")).info.frames, rate / 2);

    sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", "0"},
                                                  {"in_time", "0"},
                                                  {"out_time", "12000"},
                                                  {"location_type", "TLType_Samples"}});
    sim.expectOk(ptsl::CId_ExportMix, exportBody("selected", "EM_WAV", "EF_Mono", "Bit24", "SR_48000"));
    EXPECT_EQ(test::readWritten(bounced("selected.wav")).info.frames, 12000);
}

TEST_F(ExportMixTest, RefusesWhatItCannotBounce)
{
    struct Case {
        const char* name;
        Json body;
        std::string named;
    };
    Json noSources = exportBody("x", "EM_WAV", "EF_Mono", "Bit24", "SR_48000");
    noSources["mix_source_list"] = Json::array();
    Json unknownSource = exportBody("x", "EM_WAV", "EF_Mono", "Bit24", "SR_48000");
    unknownSource["mix_source_list"][0]["name"] = "Bus 9";
    const std::vector<Case> cases = {
        {"no sources", noSources, "mix source"},
        {"unknown source", unknownSource, "Bus 9"},
        {"unknown format", exportBody("x", "EM_WAV", "EF_Quad", "Bit24", "SR_48000"), "EF_Quad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Answer answer = sim.send(ptsl::CId_ExportMix, c.body);
        EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
        EXPECT_NE(answer.errorMessage().find(c.named), std::string::npos) << answer.errorMessage();
    }
}

class OlderHostExportMixTest : public ExportMixTest {
protected:
    OlderHostExportMixTest() : ExportMixTest(test::olderHost) {}
};

TEST_F(OlderHostExportMixTest, AnOlderHostTakesNoRangeAndBouncesTheSelection)
{
    Json ranged = exportBody("ranged", "EM_WAV", "EF_Mono", "Bit24", "SR_48000");
    ranged["start_time"] = {{"location", "0"}, {"time_type", "TLType_Samples"}};
    const test::Answer refused = sim.send(ptsl::CId_ExportMix, ranged);
    EXPECT_NE(refused.errorMessage().find("start_time"), std::string::npos) << refused.errorMessage();

    sim.expectOk(ptsl::CId_ExportMix, exportBody("whole", "EM_WAV", "EF_Mono", "Bit24", "SR_48000"));
    EXPECT_EQ(test::readWritten(bounced("whole.wav")).info.frames, rate);
}

TEST(MixRulesTest, SoloMuteFoldersAndBusesDecideWhoIsHeard)
{
    // Tracks: Drums (folder) > Kick; Vox -> Bus 1 -> Verb (aux) -> Out 1-2; Safe.
    Session s;
    Track drums = makeTrack("Drums", TrackType::basicFolder, TrackFormat::none);
    Track kick = makeTrack("Kick");
    kick.parentId = drums.id;
    Track vox = makeTrack("Vox");
    vox.output = "Bus 1";
    Track verb = makeTrack("Verb", TrackType::aux, TrackFormat::stereo);
    verb.input = "Bus 1";
    Track safe = makeTrack("Safe");
    safe.soloSafe = true;
    struct Case {
        const char* name;
        std::function<void(Session&)> change;
        std::vector<bool> audible; // Kick, Vox, Safe
    };
    const std::vector<Case> cases = {
        {"nothing set", [](Session&) {}, {true, true, true}},
        {"folder soloed", [](Session& x) { x.findTrack("Drums")->soloed = true; }, {true, false, true}},
        {"folder muted", [](Session& x) { x.findTrack("Drums")->muted = true; }, {false, true, true}},
        {"aux soloed", [](Session& x) { x.findTrack("Verb")->soloed = true; }, {false, true, true}},
        {"muted soloed track",
         [](Session& x) { x.findTrack("Kick")->soloed = x.findTrack("Kick")->muted = true; },
         {false, false, true}},
        {"inactive", [](Session& x) { x.findTrack("Vox")->inactive = true; }, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.tracks = {drums, kick, vox, verb, safe};
        c.change(s);
        EXPECT_EQ(isAudible(s, *s.findTrack("Kick")), c.audible[0]);
        EXPECT_EQ(isAudible(s, *s.findTrack("Vox")), c.audible[1]);
        EXPECT_EQ(isAudible(s, *s.findTrack("Safe")), c.audible[2]);
    }
    s.tracks = {drums, kick, vox, verb, safe};
    EXPECT_TRUE(reaches(s, *s.findTrack("Vox"), "Out 1-2"));
    EXPECT_TRUE(reaches(s, *s.findTrack("Vox"), "Bus 1"));
    EXPECT_FALSE(reaches(s, *s.findTrack("Kick"), "Bus 1"));
}

} // namespace
} // namespace ptsim
