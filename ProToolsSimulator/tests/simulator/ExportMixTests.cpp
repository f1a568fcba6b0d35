#include <ProToolsSimulator/audio/MixRenderer.h>
#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/tests/support/ExportMixFixture.h>
#include <ProToolsSimulator/tests/support/ManualScheduler.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <TestSupport/AudioProbe.h>

#include <future>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::exportBody;
using test::ExportMixTest;
using test::Json;

constexpr int mixRate = ExportMixTest::rate;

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
            const quenda::test::WrittenAudio audio = quenda::test::readWritten(bounced(name));
            EXPECT_EQ(audio.info.format, c.sndFormat);
            EXPECT_EQ(audio.info.channels, c.channels);
            EXPECT_EQ(audio.info.samplerate, c.sampleRateHz);
            // the clips' one second (an MP3's encoder may pad or trim a frame's worth)
            EXPECT_NEAR(static_cast<double>(audio.info.frames), c.sampleRateHz,
                        c.files.front().ends_with(".mp3") ? 1152 : 0);
            // AND it holds the soloed track's tone, through the track's insert, not the others'
            for (int channel = 0; channel < c.channels; ++channel) {
                EXPECT_NEAR(quenda::test::toneAmplitude(audio, channel, 440.0), 0.1, 0.01);
                EXPECT_LT(quenda::test::toneAmplitude(audio, channel, 220.0), 0.01);
                EXPECT_LT(quenda::test::toneAmplitude(audio, channel, 660.0), 0.01);
            }
        }
    }
}

TEST_F(ExportMixTest, WithoutSoloEveryUnmutedTrackSounds)
{
    setState(ptsl::CId_SetTrackMuteState, "Low", true);
    sim.expectOk(ptsl::CId_ExportMix, exportBody("open", "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000"));
    const quenda::test::WrittenAudio audio = quenda::test::readWritten(bounced("open.wav"));
    EXPECT_LT(quenda::test::toneAmplitude(audio, 0, 220.0), 0.01);
    EXPECT_NEAR(quenda::test::toneAmplitude(audio, 0, 440.0), 0.1, 0.01);
    EXPECT_NEAR(quenda::test::toneAmplitude(audio, 0, 660.0), 0.1, 0.01);
}

TEST_F(ExportMixTest, TheRangeIsTheRequestsElseTheSelection)
{
    Json ranged = exportBody("ranged", "EM_WAV", "EF_Mono", "Bit24", "SR_48000");
    ranged["start_time"] = {{"location", "0:00.250"}, {"time_type", "TLType_MinSecs"}};
    ranged["end_time"] = {{"location", "0:00.750"}, {"time_type", "TLType_MinSecs"}};
    sim.expectOk(ptsl::CId_ExportMix, ranged);
    EXPECT_EQ(quenda::test::readWritten(bounced("ranged.wav")).info.frames, mixRate / 2);

    sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", "0"},
                                                  {"in_time", "0"},
                                                  {"out_time", "12000"},
                                                  {"location_type", "TLType_Samples"}});
    sim.expectOk(ptsl::CId_ExportMix, exportBody("selected", "EM_WAV", "EF_Mono", "Bit24", "SR_48000"));
    EXPECT_EQ(quenda::test::readWritten(bounced("selected.wav")).info.frames, 12000);
}

TEST_F(ExportMixTest, RefusesWhatItCannotBounce)
{
    struct Case {
        const char* name;
        Json body;
        std::string named;
    };
    Json unknownSource = exportBody("x", "EM_WAV", "EF_Mono", "Bit24", "SR_48000");
    unknownSource["mix_source_list"][0]["name"] = "Bus 9";
    Json video = exportBody("x", "EM_WAV", "EF_Mono", "Bit24", "SR_48000");
    video["video_info"]["include_video"] = "TB_True";
    // A file name that is a path: into the session's folder, and into a directory three deep in a
    // folder of its own, where "../../../" would reach that folder.
    const test::TempFolder outside;
    const fs::path deep = outside.path() / "a" / "b" / "c";
    fs::create_directories(deep);
    const auto bodyNamed = [&](const std::string& fileName, bool toDirectory = false) {
        Json body = exportBody(fileName, "EM_WAV", "EF_Mono", "Bit24", "SR_48000");
        if (toDirectory) {
            body["location_info"]["file_destination"] = "EM_FD_Directory";
            body["location_info"]["directory"] = deep.string();
        }
        return body;
    };
    const std::string absolute = (outside.path() / "absolute").string();
    const std::vector<Case> cases = {
        {"unknown source", unknownSource, "Unknown mix source 'Bus 9' (output)"},
        {"unknown format", exportBody("x", "EM_WAV", "EF_Quad", "Bit24", "SR_48000"), "EF_Quad"},
        {"video", video, "video"},
        {"a name climbing out of the session's folder", bodyNamed("../../../escaped"),
         "Invalid file name '../../../escaped'"},
        {"a name climbing out of the directory", bodyNamed("../../../escaped", true),
         "Invalid file name '../../../escaped'"},
        {"a name in a subfolder", bodyNamed("sub/mix", true), "Invalid file name 'sub/mix'"},
        {"a name with a Windows separator", bodyNamed("..\\..\\escaped", true), "Invalid file name '..\\..\\escaped'"},
        {"an absolute path", bodyNamed(absolute), "Invalid file name '" + absolute + "'"},
        {"dot", bodyNamed(".", true), "Invalid file name '.'"},
        {"dot dot", bodyNamed("..", true), "Invalid file name '..'"},
        {"dot dot with the extension", bodyNamed("../escaped.wav", true), "Invalid file name '../escaped.wav'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Answer answer = sim.send(ptsl::CId_ExportMix, c.body);
        EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
        EXPECT_NE(answer.errorMessage().find(c.named), std::string::npos) << answer.errorMessage();
    }
    // AND nothing was written, in the session's folder, the directory or above them
    for (const fs::path& folder : {sim.sessionsFolder() / "Mix" / "Bounced Files", outside.path()}) {
        if (fs::exists(folder)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
                EXPECT_TRUE(entry.is_directory()) << entry.path();
            }
        }
    }
    for (const fs::path& file :
         {sim.sessionsFolder() / "escaped.wav", sim.sessionsFolder().parent_path() / "escaped.wav"}) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
}

TEST_F(ExportMixTest, ANameThatIsOnlyANameIsTakenWhateverItsDots)
{
    struct Case {
        const char* fileName;
        const char* written;
    };
    const std::vector<Case> cases = {
        {"Take 2 (v1.2)", "Take 2 (v1.2).wav"},
        {"...final", "...final.wav"},
        {"mix.wav", "mix.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        sim.expectOk(ptsl::CId_ExportMix, exportBody(c.fileName, "EM_WAV", "EF_Mono", "Bit24", "SR_48000"));
        EXPECT_EQ(quenda::test::readWritten(bounced(c.written)).info.frames, mixRate);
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
    EXPECT_EQ(quenda::test::readWritten(bounced("whole.wav")).info.frames, mixRate);
}

TEST_F(ExportMixTest, AddMp3LeftTickedInTheBounceDialogAddsTheMp3CopyToAWavOrAiffBounce)
{
    struct Case {
        bool addMp3;
        const char* fileType;
        std::vector<std::string> files;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {false, "EM_WAV", {"plain.wav"}, {"plain.mp3"}},
        {true, "EM_WAV", {"ticked.wav", "ticked.mp3"}, {}},
        {true, "EM_AIFF", {"aiff.aiff", "aiff.mp3"}, {}},
        {true, "EM_MP3", {"mp3.mp3"}, {"mp3.wav"}},
    };
    const std::vector<std::string> names{"plain", "ticked", "aiff", "mp3"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(names[i]);
        // GIVEN the dialog's Add MP3 as the user left it
        BounceMixSettings settings = sim.proTools.bounces().dialogSettings();
        settings.addMp3 = c.addMp3;
        sim.proTools.bounces().setDialogSettings(settings);
        // WHEN ExportMix bounces
        sim.expectOk(ptsl::CId_ExportMix, exportBody(names[i], c.fileType, "EF_Interleaved", "Bit24", "SR_48000"));
        // THEN the copy is there only for a WAV or AIFF with the box ticked
        for (const std::string& file : c.files) {
            EXPECT_TRUE(fs::exists(bounced(file))) << file;
        }
        for (const std::string& file : c.absent) {
            EXPECT_FALSE(fs::exists(bounced(file))) << file;
        }
    }
}

// ExportMix on Pro Tools' own time: its render runs on the test's virtual time.
class TimedExportMixTest : public ExportMixTest {
protected:
    using Result = std::pair<grpc::Status, test::Answer>;

    void SetUp() override
    {
        ExportMixTest::SetUp();
        scheduler.install(sim.proTools);
        sim.proTools.setQuitHandler([this] { ++quits; });
    }

    // ExportMix answered on another thread, so that the test can move time while it renders.
    std::future<Result> exportLater(const Json& body)
    {
        return std::async(std::launch::async, [this, request = sim.request(ptsl::CId_ExportMix, body)] {
            ptsl::Response response;
            const grpc::Status status = sim.client.send(request, response);
            return std::make_pair(status, test::toAnswer(response));
        });
    }

    static Json ranged(Json body, const char* start, const char* end)
    {
        body["start_time"] = {{"location", start}, {"time_type", "TLType_MinSecs"}};
        body["end_time"] = {{"location", end}, {"time_type", "TLType_MinSecs"}};
        return body;
    }

    static std::uintmax_t size(const fs::path& file) { return fs::exists(file) ? fs::file_size(file) : 0; }

    sk::VirtualTime time;
    test::ManualScheduler scheduler{time};
    int quits = 0;
};

TEST_F(TimedExportMixTest, TheReplyComesWhenTheRenderEndsOnlineAfterTheRangeOfflineAfterATwentieth)
{
    struct Case {
        const char* name;
        const char* offline;
        const char* start;
        const char* end;
        std::chrono::milliseconds render;
        long long frames;
    };
    const std::vector<Case> cases = {
        {"online1", "TB_False", "0:00.000", "0:01.000", 1000ms, mixRate},
        {"online2", "TB_False", "0:00.250", "0:00.750", 500ms, mixRate / 2},
        {"offline1", "TB_True", "0:00.000", "0:01.000", 200ms, mixRate}, // a twentieth is 50 ms: 200 at least
        {"offline2", "TB_True", "0:00.000", "0:08.000", 400ms, 8 * mixRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = bounced(std::string(c.name) + ".wav");
        // GIVEN an ExportMix of the range, online or offline
        auto reply = exportLater(
            ranged(exportBody(c.name, "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000", c.offline), c.start, c.end));
        ASSERT_TRUE(scheduler.waitForWaiting(1));
        // WHEN time runs to just before the render's end THEN Pro Tools still renders, nothing written
        scheduler.advance(c.render - 1ms);
        EXPECT_TRUE(sim.proTools.bounces().running());
        EXPECT_FALSE(fs::exists(file));
        // WHEN it reaches the end THEN the reply comes, the file is there, stamped with the clock's time
        scheduler.advance(1ms);
        const Result result = reply.get();
        ASSERT_TRUE(result.first.ok()) << result.first.error_message();
        EXPECT_TRUE(result.second.ok()) << test::describe(result.second);
        EXPECT_FALSE(sim.proTools.bounces().running());
        EXPECT_EQ(quenda::test::readWritten(file).info.frames, c.frames);
        const auto stamp = std::chrono::file_clock::to_sys(fs::last_write_time(file));
        EXPECT_LT(std::chrono::abs(stamp - time.now().systemTime()), 1s);
    }
}

TEST_F(TimedExportMixTest, BounceFaultsChangeTheReplyAndWhatIsLeftOnDisk)
{
    struct Case {
        const char* name;
        BounceFault fault;
        bool replyAtOnce;
        const char* written; // the file found after the render; empty: none
    };
    const std::vector<Case> cases = {
        {"empty", BounceFault::emptyFile, false, "empty.wav"},
        {"none", BounceFault::noFile, false, ""},
        {"other", BounceFault::otherName, false, "other 1.wav"},
        {"wrong", BounceFault::wrongFormat, false, "wrong.wav"},
        {"early", BounceFault::repliesEarly, true, "early.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the fault WHEN a one-second online render is asked for
        sim.proTools.faults().setBounceFault(c.fault);
        auto reply = exportLater(exportBody(c.name, "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000", "TB_False"));
        ASSERT_TRUE(scheduler.waitForWaiting(1));
        std::vector<std::uintmax_t> sizes;
        if (c.replyAtOnce) {
            // THEN the reply comes before the render ends, and the file grows in parts over it
            EXPECT_TRUE(reply.get().second.ok());
            for (int part = 0; part < 4; ++part) {
                scheduler.advance(250ms);
                sizes.push_back(size(bounced(c.written)));
            }
            EXPECT_LT(0u, sizes[0]);
            EXPECT_LT(sizes[0], sizes[1]);
            EXPECT_LT(sizes[2], sizes[3]);
        } else {
            scheduler.advance(1s);
            EXPECT_TRUE(reply.get().second.ok());
        }
        // AND the file is as the fault leaves it
        EXPECT_FALSE(sim.proTools.bounces().running());
        EXPECT_EQ(fs::exists(bounced(std::string(c.name) + ".wav")),
                  c.fault != BounceFault::noFile && c.fault != BounceFault::otherName);
        if (*c.written != 0) {
            ASSERT_TRUE(fs::exists(bounced(c.written)));
        }
        if (c.fault == BounceFault::emptyFile) {
            EXPECT_EQ(fs::file_size(bounced(c.written)), 0u);
        } else if (c.fault == BounceFault::wrongFormat) {
            const SF_INFO info = quenda::test::readWritten(bounced(c.written)).info;
            EXPECT_TRUE(info.channels != 2 || info.samplerate != mixRate);
        } else if (*c.written != 0) {
            EXPECT_EQ(quenda::test::readWritten(bounced(c.written)).info.frames, mixRate);
        }
    }
    sim.proTools.faults().setBounceFault(BounceFault::none);
}

TEST_F(TimedExportMixTest, ProToolsQuittingHalfWayLeavesHalfTheFileAndDropsTheCall)
{
    // GIVEN Pro Tools quitting in the middle of a bounce
    sim.proTools.faults().setBounceFault(BounceFault::quitsMidBounce);
    auto reply = exportLater(exportBody("cut", "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000", "TB_False"));
    ASSERT_TRUE(scheduler.waitForWaiting(1));
    // WHEN half of the one-second render has passed
    scheduler.advance(500ms);
    // THEN the call fails as a dropped connection, Pro Tools has quit, half a file is left
    const Result result = reply.get();
    EXPECT_EQ(result.first.error_code(), grpc::StatusCode::UNAVAILABLE);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(sim.proTools.bounces().running());
    const std::uintmax_t partial = size(bounced("cut.wav"));
    EXPECT_GT(partial, 0u);
    sim.proTools.faults().setBounceFault(BounceFault::none);
    auto whole = exportLater(exportBody("whole", "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000", "TB_True"));
    ASSERT_TRUE(scheduler.waitForWaiting(1));
    scheduler.advance(1s);
    EXPECT_TRUE(whole.get().second.ok());
    EXPECT_LT(partial, size(bounced("whole.wav")));
}

TEST_F(TimedExportMixTest, AFullDiskAReadOnlyFolderAndADeletedFolderFailTheCallLeavingWhatProToolsLeaves)
{
    struct Case {
        const char* name;
        BounceFault fault;
        std::chrono::milliseconds failsAfter; // of a one-second online render
        const char* words;                    // in the failure's message
        bool partialLeft;                     // part of the file stays under its own name
        bool folderLeft;
    };
    const std::vector<Case> cases = {
        {"full", BounceFault::diskFull, 250ms, "Disk full", true, true},
        {"locked", BounceFault::readOnlyFolder, 0ms, "is read-only", false, true},
        {"deleted", BounceFault::folderDeletedMidBounce, 1000ms, "no longer exists", false, false},
    };
    const test::TempFolder outside;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = outside.path() / c.name;
        Json body = exportBody(c.name, "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000", "TB_False");
        body["location_info"]["file_destination"] = "EM_FD_Directory";
        body["location_info"]["directory"] = folder.string();
        fs::create_directories(folder);
        // GIVEN the fault WHEN a one-second online render is asked for
        sim.proTools.faults().setBounceFault(c.fault);
        auto reply = exportLater(body);
        // A folder deleted mid-bounce is a timer of its own beside the render's end: both must be
        // on the clock before it moves, or the end is set from the moved clock and never comes.
        ASSERT_TRUE(scheduler.waitForWaiting(c.fault == BounceFault::folderDeletedMidBounce ? 2 : 1));
        if (c.failsAfter > 0ms) {
            // THEN it renders until the fault strikes
            scheduler.advance(c.failsAfter - 1ms);
            EXPECT_TRUE(sim.proTools.bounces().running());
            scheduler.advance(1ms);
        } else {
            scheduler.advance(0ms);
        }
        // AND the call fails with Pro Tools' words for the cause
        const Result result = reply.get();
        ASSERT_TRUE(result.first.ok()) << result.first.error_message();
        EXPECT_EQ(result.second.errorType(), "PT_UnknownError");
        EXPECT_NE(result.second.errorMessage().find(c.words), std::string::npos) << result.second.errorMessage();
        EXPECT_FALSE(sim.proTools.bounces().running());
        // AND Pro Tools leaves on disk what the fault leaves: it cleans up after none of them
        const fs::path file = folder / (std::string(c.name) + ".wav");
        EXPECT_EQ(fs::exists(folder), c.folderLeft);
        EXPECT_EQ(fs::exists(file), c.partialLeft);
        if (c.partialLeft) {
            EXPECT_GT(size(file), 0u);
            EXPECT_LT(size(file), 48000u * 2 * 3);
        }
    }
    sim.proTools.faults().setBounceFault(BounceFault::none);
}

TEST_F(TimedExportMixTest, ACancelledRenderFailsTheCallAndLeavesNothingAndOneRendersAtATime)
{
    // GIVEN a render under way
    auto reply = exportLater(exportBody("stopped", "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000", "TB_False"));
    ASSERT_TRUE(scheduler.waitForWaiting(1));
    scheduler.advance(300ms);
    // WHEN another bounce is asked for THEN Pro Tools is busy
    const test::Answer busy =
        sim.send(ptsl::CId_ExportMix, exportBody("second", "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000"));
    EXPECT_EQ(busy.errorType(), "PT_HostIsBusy");
    // WHEN the render is cancelled THEN the call fails and nothing is written, then or later
    EXPECT_TRUE(sim.proTools.bounces().cancel());
    const Result result = reply.get();
    EXPECT_EQ(result.second.errorType(), "PT_UnknownError");
    scheduler.advance(1s);
    EXPECT_FALSE(fs::exists(bounced("stopped.wav")));
    EXPECT_FALSE(fs::exists(bounced("second.wav")));
    EXPECT_FALSE(sim.proTools.bounces().cancel());
}

TEST(MixRulesTest, SoloMuteFoldersAndBusesDecideWhoIsHeard)
{
    // Tracks: Drums (folder) > Kick; Vox -> Bus 1 -> Verb (aux) -> Out 1-2; Safe; Subs (routing
    // folder) > Bass.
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
    Track subs = makeTrack("Subs", TrackType::routingFolder, TrackFormat::stereo);
    subs.input = "Bus 3";
    Track bass = makeTrack("Bass");
    bass.parentId = subs.id;
    bass.output = "Bus 3";
    auto solo = [](std::vector<const char*> names) {
        return [names](Session& x) {
            for (const char* name : names) {
                x.findTrack(name)->soloed = true;
            }
        };
    };
    struct Case {
        const char* name;
        std::function<void(Session&)> change;
        std::vector<bool> audible; // Kick, Vox, Safe, Bass
    };
    const std::vector<Case> cases = {
        {"nothing set", [](Session&) {}, {true, true, true, true}},
        {"folder soloed", solo({"Drums"}), {true, false, true, false}},
        {"folder muted", [](Session& x) { x.findTrack("Drums")->muted = true; }, {false, true, true, true}},
        // a soloed aux does not let its sources sound: they are soloed themselves to be heard
        {"aux soloed", solo({"Verb"}), {false, false, true, false}},
        {"aux and its source soloed", solo({"Verb", "Vox"}), {false, true, true, false}},
        {"routing folder soloed", solo({"Subs"}), {false, false, true, true}},
        {"muted soloed track",
         [](Session& x) { x.findTrack("Kick")->soloed = x.findTrack("Kick")->muted = true; },
         {false, false, true, false}},
        {"inactive", [](Session& x) { x.findTrack("Vox")->inactive = true; }, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.tracks = {drums, kick, vox, verb, safe, subs, bass};
        c.change(s);
        std::vector<bool> audible;
        for (const char* name : {"Kick", "Vox", "Safe", "Bass"}) {
            audible.push_back(isAudible(s, *s.findTrack(name)));
        }
        EXPECT_EQ(audible, c.audible);
    }
    s.tracks = {drums, kick, vox, verb, safe, subs, bass};
    EXPECT_TRUE(reaches(s, *s.findTrack("Vox"), "Out 1-2"));
    EXPECT_TRUE(reaches(s, *s.findTrack("Vox"), "Bus 1"));
    EXPECT_FALSE(reaches(s, *s.findTrack("Kick"), "Bus 1"));
    EXPECT_TRUE(reaches(s, *s.findTrack("Bass"), "Out 1-2"));
}

} // namespace
} // namespace ptsim
