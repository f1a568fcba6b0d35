#include <ProToolsSimulator/tests/support/AudioProbe.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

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
        test::writeToneFile(file, 440.0, c.fileFrames, c.fileRate, 1);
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
        EXPECT_EQ(test::readWritten(played).info.samplerate, 48000);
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
    test::writeToneFile(file, 220.0, 4800, 48000, 2);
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
    test::writeToneFile(slow, 220.0, 4410, 44100, 1);
    struct Case {
        const char* name;
        Json body;
        const char* type;
        std::string named;
    };
    std::vector<Case> cases = {
        {"missing file", audioImport({(material / "none.wav").string()}, "AddAudio"), "PT_FileNotFound", "none.wav"},
        {"other sample rate", audioImport({slow.string()}, "AddAudio"), "PT_SampleRateMismatch", "slow.wav"},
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
    test::writeToneFile(file, 220.0, 480, 48000, 1);
    const test::Answer answer = sim.send(ptsl::CId_Import, audioImport({file.string()}, "AddAudio"));
    EXPECT_EQ(answer.status, ptsl::TStatus_Completed);
    ASSERT_EQ(answer.errors.size(), 1u);
    EXPECT_EQ(answer.errors[0].at("is_warning"), true);
    const std::string message = answer.errors[0].at("command_error_message");
    EXPECT_EQ(message.find(file.string() + " has the same unique identifier"), 0u) << message;
    EXPECT_NE(track("stem"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ImportTest, ::testing::Values(test::olderHost, test::host2025_10),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });

} // namespace
} // namespace ptsim
