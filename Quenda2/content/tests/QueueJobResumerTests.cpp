// What the job resumer puts back of a queued organise or import job besides its session: the new
// names of the organise job's tracks, and only the import job's tracks that have a file, a
// prepared file that has gone made again from the take it was prepared from.

#include "ContentTestSupport.h"

#include <Quenda2/content/QueueJobResumer.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/settings/SettingsManager.h>

#include <SystemKit/audio/AudioFile.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quenda::content::test {
namespace {

Instrument renamed(std::string oldName, std::string name, std::string filePath = "/Audio/kick.wav")
{
    Instrument track;
    track.oldName = std::move(oldName);
    track.name = std::move(name);
    track.filePath = std::move(filePath);
    return track;
}

QueueJob organizeJob(std::vector<Instrument> tracks)
{
    ImportJobPayload payload;
    payload.isOrganize = true;
    payload.data.tracks = std::move(tracks);
    QueueJob job;
    job.kind = QueueJobKind::importJob(std::move(payload));
    return job;
}

std::vector<std::string> engineNames(const ve::MultiTrackEngine& engine)
{
    std::vector<std::string> names;
    for (const ve::Track& track : engine.tracks()) {
        names.push_back(track.name);
    }
    return names;
}

TEST(QueueJobResumer, TheOrganiseJobsNewNamesGoBackOnTheTracksTheyWereGivenTo)
{
    // GIVEN the session's tracks loaded again, under the names they were created with
    ContentHarness harness;
    ve::TrackList tracks;
    for (const char* name : {"Audio 1", "Audio 2", "Click"}) {
        tracks.emplace_back(QUuid::createUuid(), name, std::vector<ve::TrackClip>{},
                            static_cast<std::int64_t>(tracks.size()), ve::TrackCategory{});
    }
    harness.engine().setTracks(std::move(tracks));

    // WHEN the organise job's renames are put back: two for "Audio 1" (the first wins), one
    // for a track the session no longer has, and one that kept its name
    QueueJobResumer::applyRenames(organizeJob({renamed("Audio 1", "Kick"), renamed("Audio 1", "Snare"),
                                               renamed("Gone", "Bass"), renamed("Click", "Click"),
                                               renamed("Audio 2", "Snare")}),
                                  harness.engine());

    // THEN each track carries the job's name for it, found by the name it was created with
    EXPECT_EQ(engineNames(harness.engine()), (std::vector<std::string>{"Kick", "Snare", "Click"}));
}

TEST(QueueJobResumer, AnImportJobsTracksWithoutAFileBuildNoLane)
{
    // GIVEN an import job's tracks, one of them without a file
    const std::vector<Instrument> tracks{renamed("Kick", "Kick", "/Audio/kick.wav"), renamed("Pad", "Pad", ""),
                                         renamed("Bass", "Bass", "/Audio/bass.wav")};

    // WHEN its lanes are built
    const std::vector<ve::TrackPlacement> lanes = QueueJobResumer::placements(tracks);

    // THEN only the tracks with a file have one, each with its file from the start
    ASSERT_EQ(lanes.size(), 2U);
    EXPECT_EQ(lanes[0].name, "Kick");
    EXPECT_EQ(lanes[1].name, "Bass");
    ASSERT_EQ(lanes[1].clips.size(), 1U);
    EXPECT_EQ(lanes[1].clips[0].startTime, 0);
}

TEST(QueueJobResumer, FilesThatMayHaveBeenImportedAreLookedForAmongTheFilesTheSessionsTracksPlay)
{
    using Names = std::vector<std::string>;
    const auto take = [](std::string name, std::string file, bool maybe) {
        Instrument track = renamed(name, name, std::move(file));
        track.mayHaveBeenImported = maybe;
        return track;
    };
    // The session's tracks: Click plays a file of its own, "Snare.wav" was copied into the
    // session as Pro Tools numbers a copy, "Bass.wav" plays twice (two clips of one file).
    const auto clip = [](std::string path) {
        ptk::SessionClipImport made;
        made.fileURL = sk::FileURL(std::filesystem::path(std::move(path)));
        return made;
    };
    const std::vector<ptk::SessionTrackImport> arrangement{
        {"Click", {clip("/Song/Audio Files/Click.wav")}},
        {"Snare", {clip("/Song/Audio Files/Snare_01.wav")}},
        {"Bass", {clip("/Song/Audio Files/Bass.wav"), clip("/Song/Audio Files/Bass.wav")}},
    };
    const std::vector<Instrument> tracks{
        take("Kick", "/Takes/Kick.wav", false), take("Snare", "/Takes/Snare.wav", true),
        take("Bass", "/Takes/Bass.wav", true),  take("Bass 2", "/Other/Bass.wav", true),
        take("Keys", "/Takes/Keys.wav", true),
    };
    const struct {
        const char* name;
        std::optional<std::vector<ptk::SessionTrackImport>> arrangement;
        Names pass;
        Names found;
        Names notLookedFor;
    } cases[] = {
        // one file of the session stands for one track: the second "Bass.wav" is not there
        {"the session read", arrangement, {"Kick", "Bass 2", "Keys"}, {"Snare", "Bass"}, {}},
        {"an empty session", std::vector<ptk::SessionTrackImport>{}, {"Kick", "Snare", "Bass", "Bass 2", "Keys"},
         {}, {}},
        {"the session unreadable", std::nullopt, {"Kick"}, {}, {"Snare.wav", "Bass.wav", "Bass.wav", "Keys.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the job's tracks are looked for in the session
        const QueueJobResumer::LookedFor looked = QueueJobResumer::lookedForInSession(tracks, c.arrangement);

        // THEN those found leave the pass, those not found stay in it to be imported (unmarked),
        // and without the session those marked leave it, their files named
        Names pass;
        for (const Instrument& track : looked.tracks) {
            pass.push_back(track.name);
            EXPECT_FALSE(track.mayHaveBeenImported) << track.name;
        }
        Names found;
        for (const Instrument& track : looked.foundInSession) {
            found.push_back(track.name);
        }
        EXPECT_EQ(pass, c.pass);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(looked.notLookedFor, c.notLookedFor);
    }
}

// A stereo 16-bit WAV of 4800 frames: the left channel at `left`, the right at `right` (of full
// scale), each a constant.
void writeStereoWave(const std::filesystem::path& path, double left, double right)
{
    const std::uint32_t frames = 4800;
    const auto put16 = [](std::ofstream& out, std::uint16_t v) { out.put(char(v & 0xFF)).put(char(v >> 8)); };
    const auto put32 = [&](std::ofstream& out, std::uint32_t v) {
        put16(out, std::uint16_t(v & 0xFFFF));
        put16(out, std::uint16_t(v >> 16));
    };
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    put32(out, 36 + frames * 4);
    out << "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, 48000);
    put32(out, 48000 * 4);
    put16(out, 4);
    put16(out, 16);
    out << "data";
    put32(out, frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(out, std::uint16_t(std::int16_t(left * 32767)));
        put16(out, std::uint16_t(std::int16_t(right * 32767)));
    }
}

struct MonoRead {
    int channels = 0;
    float first = 0;
};

MonoRead readFirstSample(const std::filesystem::path& path)
{
    sk::audio::AudioFileReader reader(path);
    sk::audio::AudioBuffer buffer(reader.channelCount(), 16);
    reader.read(buffer);
    return {reader.channelCount(), buffer.channel(0)[0]};
}

class PreparedAgain : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        SystemInfo::setImportTempDirectoryForTesting(root() / "temp");
        writeStereoWave(original(), 0.5, 0.25);
    }
    void TearDown() override { SystemInfo::setImportTempDirectoryForTesting(std::nullopt); }

    std::filesystem::path root() const { return std::filesystem::path(folder.path().toStdString()); }
    std::filesystem::path original() const { return root() / "takes" / "Gtr DI.wav"; }
    // A track prepared from the stereo take into a file that has gone since.
    Instrument prepared(std::string goneFile, std::optional<TrackPan> pan = std::nullopt) const
    {
        Instrument track = renamed("Gtr DI.wav", "Gtr DI", (root() / "gone" / goneFile).string());
        track.originalFilePath = original().string();
        track.fakeToMono = FakeToMono::fakeStereo;
        track.pan = pan;
        return track;
    }

    QTemporaryDir folder;
};

TEST_F(PreparedAgain, AGonePreparedFileIsMadeAgainAsTheImportScreenMadeIt)
{
    const struct {
        const char* name;
        Instrument track;
        float first; // the made file's first sample
    } cases[] = {
        {"the channels' sum", prepared("Gtr DI.wav"), 0.375F},
        {"the left channel for a track panned left", prepared("Gtr DI.wav", TrackPan::hardLeft), 0.5F},
        {"the right channel for a track panned right", prepared("Gtr DI.wav", TrackPan::hardRight), 0.25F},
        {"the right half of a split", prepared("Gtr DI.R.wav"), 0.25F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the track's prepared file is made again
        const std::optional<std::filesystem::path> made = QueueJobResumer::preparedAgain(c.track);

        // THEN a new mono file holds the channel the track had
        ASSERT_TRUE(made.has_value());
        EXPECT_NE(*made, std::filesystem::path(c.track.filePath));
        const MonoRead read = readFirstSample(*made);
        EXPECT_EQ(read.channels, 1);
        EXPECT_NEAR(read.first, c.first, 0.001F);
    }
}

TEST_F(PreparedAgain, TheRebuiltPassKeepsTheFilesThereRemakesTheGoneAndNamesWhatIsGoneForGood)
{
    // GIVEN a reopened pass: a take whose file is there, a folded take whose prepared file has
    // gone, and a take whose own file has gone
    const std::filesystem::path kick = root() / "takes" / "Kick In.wav";
    writeStereoWave(kick, 0.1, 0.1);
    Instrument gone = renamed("Keys.wav", "Keys", (root() / "takes" / "Keys.wav").string());
    const std::vector<Instrument> tracks{renamed("Kick In.wav", "Kick In", kick.string()), prepared("Gtr DI.wav"),
                                         gone};

    // WHEN its tracks are rebuilt
    const QueueJobResumer::RebuiltTracks rebuilt = quenda::test::runTask(QueueJobResumer::rebuiltTracks(tracks));

    // THEN the kick keeps its file, the guitar has its prepared file made again, and the keys are
    // left out and named
    ASSERT_EQ(rebuilt.tracks.size(), 2U);
    EXPECT_EQ(rebuilt.tracks[0].filePath, kick.string());
    EXPECT_EQ(rebuilt.tracks[1].name, "Gtr DI");
    EXPECT_TRUE(std::filesystem::is_regular_file(rebuilt.tracks[1].filePath));
    EXPECT_EQ(rebuilt.tracks[1].originalFilePath, original().string());
    EXPECT_EQ(rebuilt.leftOut, (std::vector<std::string>{"Keys.wav"}));

    // AND a prepared file whose take has gone too cannot be made again
    std::filesystem::remove(original());
    EXPECT_FALSE(QueueJobResumer::preparedAgain(prepared("Gtr DI.wav")).has_value());
}

TEST_F(PreparedAgain, TheRebuiltTracksPreparedFilesAreRecordedAgainSoThePassKeepsWhereTheyCameFrom)
{
    // GIVEN a rebuilt pass: a track panned right, prepared from the take, and a take of its own
    const std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    SettingsManager settings(*defaults, {.applicationSupportDirectory = root() / "support", .bakedContent = [] {
                                             return std::optional<ProToolsTemplateContent>();
                                         }});
    StereoContentService stereo(settings);
    Instrument right = prepared("Gtr DI.wav", TrackPan::hardRight);
    right.filePath = (root() / "made" / "Gtr DI.wav").string();
    const std::vector<Instrument> tracks{right, renamed("Kick In.wav", "Kick In", "/takes/Kick In.wav")};

    // WHEN their records are restored
    QueueJobResumer::restoreStereoRecords(tracks, stereo);

    // THEN the prepared file has its take, its verdict and the action that made it; the other none
    const sk::FileURL made(std::filesystem::path(right.filePath));
    ASSERT_EQ(stereo.originals().size(), 1U);
    EXPECT_EQ(stereo.originals().at(made).path(), original());
    EXPECT_EQ(stereo.verdict(made), FakeToMono::fakeStereo);
    EXPECT_EQ(stereo.action(made), StereoContentAction::monoRight);
}

} // namespace
} // namespace quenda::content::test
