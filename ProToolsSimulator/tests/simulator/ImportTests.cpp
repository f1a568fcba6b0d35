#include <ProToolsSimulator/tests/support/SimulatorClient.h>
#include <TestSupport/AudioProbe.h>

#include <set>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::Simulator;

class ImportTest : public ::testing::TestWithParam<HostVersion> {
protected:
    void SetUp() override
    {
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Imports").ok());
        fs::create_directories(material);
    }

    bool current() const { return sim.proTools.host().vocabulary() == Vocabulary::current; }

    // An audio Import body in this host's words, spotted at `spot` (minutes and seconds).
    Json audioImport(const std::vector<std::string>& files, const char* operation,
                     const char* location = "SessionStart", const char* spot = "0:00.000")
    {
        const std::string prefix = current() ? "MDestination_" : "MD_";
        const std::string locationPrefix = current() ? "MLocation_" : "ML_";
        Json locationData =
            current() ? Json{{"location_type", "SLType_Start"},
                             {"location", {{"time_type", "TLType_MinSecs"}, {"location", spot}}}}
                      : Json{{"location_type", "Start"}, {"location_value", spot}, {"location_options", "MinSecs"}};
        return {{"import_type", "Audio"},
                {"audio_data",
                 {{"file_list", files},
                  {"audio_operations", operation},
                  {"destination", prefix + "NewTrack"},
                  {"location", locationPrefix + location},
                  {"location_data", locationData}}}};
    }

    const Track* track(const std::string& name)
    {
        session = sim.proTools.session();
        return session->findTrack(name);
    }

    std::vector<std::string> trackNames()
    {
        session = sim.proTools.session();
        std::vector<std::string> names;
        for (const Track& track : session->tracks) {
            names.push_back(track.name);
        }
        return names;
    }

    // The names of the clips on a track, in the order they were placed.
    std::vector<std::string> clipNames(const std::string& trackName)
    {
        std::vector<std::string> names;
        if (const Track* holder = track(trackName)) {
            for (const Clip* clip : session->clipsOnTrack(holder->id)) {
                names.push_back(clip->name);
            }
        }
        return names;
    }

    // Short mono (or stereo) 48 kHz files in the material folder; their paths as the body lists them.
    std::vector<std::string> files(const std::vector<std::string>& names, const std::set<std::string>& stereo = {})
    {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            const fs::path path = material / name;
            if (!fs::exists(path)) {
                quenda::test::writeToneFile(path, 220.0, 480, 48000, stereo.contains(name) ? 2 : 1);
            }
            paths.push_back(path.string());
        }
        return paths;
    }

    // The files the warnings of a completed reply name as re-stamped.
    static std::vector<std::string> restamped(const test::Answer& answer)
    {
        std::vector<std::string> named;
        for (const Json& error : answer.errors) {
            const std::string message = error.at("command_error_message");
            const auto phrase = message.find(" has the same unique identifier");
            if (error.at("is_warning") == true && phrase != std::string::npos) {
                named.push_back(fs::path(message.substr(0, phrase)).filename().string());
            }
        }
        return named;
    }

    Simulator sim{GetParam()};
    fs::path material = sim.folder.path() / "material";
    std::optional<Session> session;
};

TEST_P(ImportTest, EachFileBecomesATrackWithOneClipOfTheFilesLength)
{
    struct Case {
        const char* operation;
        int fileRate;
        long long fileFrames;
        long long sessionFrames; // the clip's length at the session's 48 kHz
        bool inAudioFolder;
    };
    const std::vector<Case> cases = {
        {"AddAudio", 48000, 24000, 24000, false},
        {"CopyAudio", 48000, 12345, 12345, true},
        {"ConvertAudio", 44100, 22050, 24000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // GIVEN a short mono WAV file
        const fs::path file = material / (std::string(c.operation) + ".wav");
        quenda::test::writeToneFile(file, 440.0, c.fileFrames, c.fileRate, 1);
        // WHEN it is imported to a new track at the session start
        sim.expectOk(ptsl::CId_Import, audioImport({file.string()}, c.operation));
        // THEN a mono track named after the file holds one clip of the file's length
        const Track* imported = track(c.operation);
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(imported->format, TrackFormat::mono);
        const auto clips = session->clipsOnTrack(imported->id);
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0]->start, 0);
        EXPECT_NEAR(static_cast<double>(clips[0]->length), static_cast<double>(c.sessionFrames), 2.0);
        // AND the clip plays the original or a copy in the session's audio folder
        const fs::path played = session->fileWithId(clips[0]->fileId)->path;
        EXPECT_EQ(played.parent_path() == session->audioFolder(), c.inAudioFolder) << played;
        EXPECT_TRUE(fs::exists(played));
        EXPECT_EQ(quenda::test::readWritten(played).info.samplerate, 48000);
    }
    // AND the file locations list every file the session uses
    const Json locations =
        sim.expectOk(ptsl::CId_GetFileLocation, {{"pagination_request", {{"limit", 0}, {"offset", 0}}}});
    EXPECT_EQ(locations.at("file_locations").size(), cases.size());
    EXPECT_EQ(locations.at("file_locations")[0].at("path"), (material / "AddAudio.wav").string());
}

TEST_P(ImportTest, AStereoFileSpottedLandsOnAStereoTrackAtThatTime)
{
    const fs::path file = material / "pad.wav";
    quenda::test::writeToneFile(file, 220.0, 4800, 48000, 2);
    sim.expectOk(ptsl::CId_Import, audioImport({file.string()}, "AddAudio", "Spot", "0:01.500"));
    const Track* pad = track("pad");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->format, TrackFormat::stereo);
    EXPECT_EQ(session->clipsOnTrack(pad->id).at(0)->start, 72000);
    EXPECT_TRUE(pad->selected); // new tracks are selected
}

TEST_P(ImportTest, RefusalsNameTheFileAndTheOtherVocabulary)
{
    const fs::path slow = material / "slow.wav";
    quenda::test::writeToneFile(slow, 220.0, 4410, 44100, 1);
    struct Case {
        const char* name;
        Json body;
        const char* type;
        std::string named;
    };
    std::vector<Case> cases = {
        {"missing file", audioImport({(material / "none.wav").string()}, "AddAudio"), "PT_FileNotFound", "none.wav"},
    };
    // 2025.10 reads the names of both vocabularies; an older host does not know the newer one.
    if (!current()) {
        Json otherWords = audioImport({slow.string()}, "ConvertAudio");
        otherWords["audio_data"]["destination"] = "MDestination_NewTrack";
        cases.push_back({"other vocabulary", otherWords, "PT_InvalidParameter", "MDestination_NewTrack"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Answer answer = sim.send(ptsl::CId_Import, c.body);
        EXPECT_EQ(answer.errorType(), c.type);
        EXPECT_NE(answer.errorMessage().find(c.named), std::string::npos) << answer.errorMessage();
    }
    EXPECT_TRUE(sim.proTools.session()->tracks.empty());
}

TEST_P(ImportTest, ReStampedFilesComeBackAsWarningsOfACompletedImport)
{
    sim.proTools.faults().setDuplicateIdentifierWarnings(true);
    const fs::path file = material / "stem.wav";
    quenda::test::writeToneFile(file, 220.0, 480, 48000, 1);
    const test::Answer answer = sim.send(ptsl::CId_Import, audioImport({file.string()}, "AddAudio"));
    EXPECT_EQ(answer.status, ptsl::TStatus_Completed);
    ASSERT_EQ(answer.errors.size(), 1u);
    EXPECT_EQ(answer.errors[0].at("is_warning"), true);
    const std::string message = answer.errors[0].at("command_error_message");
    EXPECT_EQ(message.find(file.string() + " has the same unique identifier"), 0u) << message;
    EXPECT_NE(track("stem"), nullptr);
}

TEST_P(ImportTest, AFileAtAnotherRateIsCopiedOrAddedAsItIsUnlessThisProToolsRefusesIt)
{
    const fs::path slow = material / "slow.wav";
    quenda::test::writeToneFile(slow, 220.0, 4410, 44100, 1);
    for (const char* operation : {"AddAudio", "CopyAudio"}) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(operation) + (refused ? " refused" : " taken"));
            // GIVEN a 48 kHz session, a 44.1 kHz file and a Pro Tools that takes or refuses it
            sim.proTools.faults().setRefuseOtherSampleRates(refused);
            sim.proTools.editSession([](Session& s) {
                s.tracks.clear();
                s.clips.clear();
            });
            // WHEN it is imported without conversion
            const test::Answer answer = sim.send(ptsl::CId_Import, audioImport({slow.string()}, operation));
            if (refused) {
                // THEN the import is refused, naming the file, and no track appears
                EXPECT_EQ(answer.errorType(), "PT_SampleRateMismatch");
                EXPECT_NE(answer.errorMessage().find("slow.wav"), std::string::npos) << answer.errorMessage();
                EXPECT_TRUE(trackNames().empty());
                continue;
            }
            // THEN it completes: the track's clip plays the file unconverted, one session sample per frame
            EXPECT_TRUE(answer.ok()) << test::describe(answer);
            const Track* imported = track("slow");
            ASSERT_NE(imported, nullptr);
            const auto clips = session->clipsOnTrack(imported->id);
            ASSERT_EQ(clips.size(), 1u);
            EXPECT_EQ(clips[0]->length, 4410);
            const AudioFile* played = session->fileWithId(clips[0]->fileId);
            EXPECT_EQ(played->sampleRate, 44100);
            EXPECT_EQ(quenda::test::readWritten(played->path).info.samplerate, 44100);
        }
    }
}

TEST_P(ImportTest, AFileWhoseIdentifierIsInTheSessionIsReStampedAndMayGoOntoTheEarlierTrack)
{
    struct Case {
        const char* name;
        bool reuse;
        bool earlierTrackDeleted;
        std::vector<std::string> tracks;                         // after the second call
        std::vector<std::pair<std::string, std::string>> clipOn; // (track, clip) checked
    };
    const std::vector<Case> cases = {
        {"new tracks",
         false,
         false,
         {"Kick", "Snare", "Kick 2", "Bass", "Gtr"},
         {{"Kick 2", "Kick 2"}, {"Gtr", "Gtr"}}},
        {"earlier tracks reused", true, false, {"Kick", "Snare", "Bass"}, {{"Kick", "Kick 2"}, {"Bass", "Gtr"}}},
        {"earlier track gone", true, true, {"Snare", "Kick 2", "Bass"}, {{"Kick 2", "Kick 2"}, {"Bass", "Gtr"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.proTools.editSession([](Session& s) {
            s.tracks.clear();
            s.clips.clear();
            s.files.clear();
        });
        // GIVEN files with embedded identifiers: Kick 2 a copy of Kick, Bass and Gtr stems of one export
        sim.proTools.faults().setEmbeddedIdentifiers({{"Kick.wav", "umid-kick"},
                                                      {"Kick 2.wav", "umid-kick"},
                                                      {"Bass.wav", "umid-stems"},
                                                      {"Gtr.wav", "umid-stems"}});
        sim.proTools.faults().setRestampedFilesReuseTracks(c.reuse);
        // AND Kick already imported, on its own track
        const test::Answer first = sim.send(ptsl::CId_Import, audioImport(files({"Kick.wav"}), "AddAudio"));
        EXPECT_TRUE(first.ok()) << test::describe(first);
        if (c.earlierTrackDeleted) {
            sim.proTools.editSession([](Session& s) { s.deleteTrack(s.findTrack("Kick")->id, false); });
        }
        // WHEN Snare, Kick 2, Bass and Gtr come in with one Import call
        const test::Answer second = sim.send(
            ptsl::CId_Import, audioImport(files({"Snare.wav", "Kick 2.wav", "Bass.wav", "Gtr.wav"}), "AddAudio"));
        // THEN the call completes with one re-stamp warning for each file whose identifier was taken
        EXPECT_EQ(second.status, ptsl::TStatus_Completed);
        EXPECT_EQ(restamped(second), std::vector<std::string>({"Kick 2.wav", "Gtr.wav"}));
        // AND the re-stamped files land on new tracks, or on the tracks of the takes they copied
        EXPECT_EQ(trackNames(), c.tracks);
        for (const auto& [holder, clip] : c.clipOn) {
            const std::vector<std::string> clips = clipNames(holder);
            EXPECT_NE(std::find(clips.begin(), clips.end(), clip), clips.end()) << holder << " lacks " << clip;
        }
    }
}

TEST_P(ImportTest, CreatedTracksAreNamedAsThisProToolsNamesThem)
{
    struct Case {
        const char* name;
        CreatedTrackNaming naming;
        std::vector<std::pair<std::string, std::string>> created; // (track, the file's clip), in list order
    };
    const std::vector<Case> cases = {
        {"after the files", {}, {{"Kick", "Kick"}, {"Pad", "Pad"}, {"Snare", "Snare"}}},
        {"reversed", {.reversed = true}, {{"Snare", "Snare"}, {"Pad", "Pad"}, {"Kick", "Kick"}}},
        {"stereo tagged", {.stereoTag = true}, {{"Kick", "Kick"}, {"Pad (Stereo)", "Pad"}, {"Snare", "Snare"}}},
        {"unlike the files", {.unlikeFile = true}, {{"Audio 1", "Kick"}, {"Audio 2", "Pad"}, {"Audio 3", "Snare"}}},
        {"all at once",
         {.reversed = true, .stereoTag = true, .unlikeFile = true},
         {{"Audio 3", "Snare"}, {"Audio 2 (Stereo)", "Pad"}, {"Audio 1", "Kick"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a session of Click and Outro with Click selected, and a Pro Tools naming as the case says
        sim.proTools.editSession([](Session& s) {
            s.tracks = {makeTrack("Click"), makeTrack("Outro")};
            s.tracks[0].selected = true;
            s.clips.clear();
        });
        sim.proTools.faults().setCreatedTrackNaming(c.naming);
        // WHEN Kick, Pad (stereo) and Snare come in with one Import call
        sim.expectOk(ptsl::CId_Import,
                     audioImport(files({"Kick.wav", "Pad.wav", "Snare.wav"}, {"Pad.wav"}), "AddAudio"));
        // THEN the new tracks sit below Click with the names and order of the case, each holding its file's clip
        std::vector<std::string> expected = {"Click"};
        for (const auto& [name, clip] : c.created) {
            expected.push_back(name);
            EXPECT_EQ(clipNames(name), std::vector<std::string>({clip})) << name;
        }
        expected.push_back("Outro");
        EXPECT_EQ(trackNames(), expected);
    }
    sim.proTools.faults().setCreatedTrackNaming({});
}

INSTANTIATE_TEST_SUITE_P(Hosts, ImportTest, ::testing::Values(test::olderHost, test::host2025_10),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });

} // namespace
} // namespace ptsim
