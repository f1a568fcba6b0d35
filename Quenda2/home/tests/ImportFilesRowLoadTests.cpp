// The drop zone's load: folders expanded (at most a limit of files, never through a link to a
// folder), files that give no audio left out and named with their reasons, the rest recognised,
// named, ordered and appended to the editor; cancellation points.

#include "home/tests/HomeTestWorld.h"

#include <Quenda2/home/ImportFilesRowLoad.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <QObject>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::DroppedItemProvider;
using quenda::ImportFilesRowLoad;
using LeftOutFile = quenda::ImportFilesRowLoad::LeftOutFile;
using Reason = quenda::ImportFilesRowLoad::LeftOutFile::Reason;
using quenda::test::driveHome;
using quenda::test::HomeTestWorld;

std::vector<std::string> dropRelativeNames(const HomeTestWorld& world, const std::vector<sk::FileURL>& files)
{
    std::vector<std::string> names;
    for (const sk::FileURL& file : files) {
        names.push_back(fs::relative(file.path(), world.folder()).string());
    }
    return names;
}

ImportFilesRowLoad::Collection dropCollectNow(std::vector<sk::FileURL> chosen, std::size_t limit,
                                              std::stop_token stop = {})
{
    return quenda::test::runTask(ImportFilesRowLoad::collectAudioFilesBounded(std::move(chosen), limit, stop));
}

std::vector<std::string> dropAudioLines(const sk::log::ScopedCapture& capture)
{
    std::vector<std::string> lines;
    for (const std::string& line : capture.lines("com.velto.Quenda2", "audio")) {
        if (line.rfind("ImportFilesRow: ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

struct DropLoadRun {
    ImportFilesRowLoad::Outcome outcome;
};

ImportFilesRowLoad::Services dropServices(HomeTestWorld& world, std::size_t limit = 2000)
{
    return ImportFilesRowLoad::Services{*world.engine, world.recognition, world.settings, world.stereo,
                                        world.naming,  world.time,        limit};
}

ImportFilesRowLoad::Outcome dropRun(HomeTestWorld& world,
                                    std::function<QCoro::Task<ImportFilesRowLoad::Outcome>(std::stop_token)> body,
                                    std::stop_source& stop)
{
    auto result = std::make_shared<ImportFilesRowLoad::Outcome>();
    const auto task =
        sk::TaskHandle<void>::start([body = std::move(body), result, token = stop.get_token()](
                                        std::stop_token) -> QCoro::Task<void> { *result = co_await body(token); });
    driveHome(world.time, task);
    EXPECT_TRUE(task.isFinished());
    return *result;
}

class FailingDroppedItem final : public DroppedItemProvider {
public:
    QCoro::Task<Item> loadFileURLItem() override
    {
        throw std::runtime_error("no item");
        co_return Item{};
    }
};

class DataDroppedItem final : public DroppedItemProvider {
public:
    explicit DataDroppedItem(QByteArray data) : data_(std::move(data)) {}
    QCoro::Task<Item> loadFileURLItem() override { co_return Item(data_); }

private:
    QByteArray data_;
};

class NothingDroppedItem final : public DroppedItemProvider {
public:
    QCoro::Task<Item> loadFileURLItem() override { co_return Item{}; }
};

TEST(DropCollection, FoldersAndFilesGiveEachAudioFileOnceInNumberAwarePathOrder)
{
    // GIVEN a folder with audio at two depths, a hidden file, a text file and a package folder
    HomeTestWorld world;
    const fs::path take10 = world.audio("Session/Take 10.wav");
    world.audio("Session/Take 2.wav");
    world.audio("Session/Deep/Room.wav");
    world.audio("Session/.hidden.wav");
    world.audio("Session/Plug.vst3/Inside.wav");
    world.garbage("Session/notes.txt");

    // WHEN the folder is chosen together with a file it holds
    const auto collection = dropCollectNow({world.folder() / "Session", take10}, 2000);

    // THEN each audio file comes once, 2 before 10, hidden, package and text files left out
    EXPECT_EQ(dropRelativeNames(world, collection.files),
              (std::vector<std::string>{"Session/Deep/Room.wav", "Session/Take 2.wav", "Session/Take 10.wav"}));
    EXPECT_FALSE(collection.truncated);
    EXPECT_FALSE(collection.cancelled);
}

TEST(DropCollection, ALinkToAFolderIsNotFollowedSoALoopEnds)
{
    // GIVEN a folder holding a link to itself and a link to a folder outside
    HomeTestWorld world;
    world.audio("Loop/Kick.wav");
    world.audio("Outside/Far.wav");
    fs::create_directory_symlink(world.folder() / "Loop", world.folder() / "Loop/Again");
    fs::create_directory_symlink(world.folder() / "Outside", world.folder() / "Loop/Out");

    // WHEN it is walked
    const auto collection = dropCollectNow({world.folder() / "Loop"}, 2000);

    // THEN only the file inside it is found
    EXPECT_EQ(dropRelativeNames(world, collection.files), (std::vector<std::string>{"Loop/Kick.wav"}));
}

TEST(DropCollection, StopsAtTheLimitAndWhenStopped)
{
    HomeTestWorld world;
    for (int i = 1; i <= 5; ++i) {
        world.audio("Many/File " + std::to_string(i) + ".wav");
    }
    const auto capped = dropCollectNow({world.folder() / "Many"}, 3);
    EXPECT_EQ(dropRelativeNames(world, capped.files),
              (std::vector<std::string>{"Many/File 1.wav", "Many/File 2.wav", "Many/File 3.wav"}));
    EXPECT_TRUE(capped.truncated);

    const auto exact = dropCollectNow({world.folder() / "Many"}, 5);
    EXPECT_EQ(exact.files.size(), 5u);
    EXPECT_FALSE(exact.truncated);

    std::stop_source stop;
    stop.request_stop();
    const auto stopped = dropCollectNow({world.folder() / "Many"}, 2000, stop.get_token());
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.files.empty());
}

TEST(DropLoad, ChosenFilesLandAsTracksInCategoryOrderLeavingNonAudioOut)
{
    // GIVEN three chosen files, one of which is not audio
    HomeTestWorld world;
    const fs::path bass = world.audio("Bass DI.wav");
    const fs::path kick = world.audio("Kick In.wav");
    const fs::path text = world.garbage("readme.txt");
    sk::log::ScopedCapture capture;

    // WHEN they are loaded
    std::stop_source stop;
    const auto outcome = dropRun(
        world,
        [&](std::stop_token token) {
            return ImportFilesRowLoad::loadChosenFiles(dropServices(world), {bass, kick, text}, token);
        },
        stop);

    // THEN two tracks land, drums before bass, and the expansion is logged
    EXPECT_EQ(outcome.tracksRequested, 2u);
    ASSERT_EQ(world.engine->tracks().size(), 2u);
    EXPECT_EQ(world.engine->tracks()[0].category.name, "Drums");
    const auto configured = world.settings.importDefaults().categories;
    const auto drums = std::find_if(configured.begin(), configured.end(),
                                    [](const quenda::ImportCategoryDefault& c) { return c.name == "Drums"; });
    ASSERT_NE(drums, configured.end());
    EXPECT_EQ(world.engine->tracks()[0].category.color, drums->colorArgb & 0xFFFFFFu);
    EXPECT_EQ(world.engine->tracks()[1].category.name, "Bass");
    EXPECT_FALSE(outcome.limitNote.has_value());
    EXPECT_EQ(outcome.leftOut, (std::vector<LeftOutFile>{{"readme.txt", Reason::notAudio}}));
    EXPECT_EQ(dropAudioLines(capture),
              (std::vector<std::string>{"ImportFilesRow: left out 1 file(s): 'readme.txt' (not audio)",
                                        "ImportFilesRow: expanded 3 selected item(s) into 2 audio file(s)"}));
    EXPECT_EQ(world.engine->undoActionName(), std::optional<std::string>("Add Tracks"));
}

TEST(DropLoad, AFolderOverTheLimitLandsTheFirstFilesAndSaysHowManyWereTaken)
{
    HomeTestWorld world;
    for (int i = 1; i <= 4; ++i) {
        world.audio("Big/Tom " + std::to_string(i) + ".wav");
    }
    sk::log::ScopedCapture capture;
    std::stop_source stop;
    const auto outcome = dropRun(
        world,
        [&](std::stop_token token) {
            return ImportFilesRowLoad::loadAudio(dropServices(world, 3), {world.folder() / "Big"}, token);
        },
        stop);
    EXPECT_EQ(world.engine->tracks().size(), 3u);
    EXPECT_EQ(outcome.limitNote, std::optional<std::string>("Took the first 3 audio files; the selection holds more."));
    EXPECT_EQ(dropAudioLines(capture),
              (std::vector<std::string>{"ImportFilesRow: Took the first 3 audio files; the selection holds more.",
                                        "ImportFilesRow: expanded 1 selected item(s) into 3 audio file(s)"}));
}

TEST(DropLoad, AWalkPastItsEntryLimitStopsThereAndSaysWhatItTook)
{
    // GIVEN a folder whose two audio files sit among text files (the folder and 8 entries), and
    // one whose audio file comes after three text files
    HomeTestWorld world;
    world.audio("Mixed/a.wav");
    for (int i = 1; i <= 5; ++i) {
        world.garbage("Mixed/b" + std::to_string(i) + ".txt");
    }
    world.audio("Mixed/c.wav");
    world.garbage("Mixed/d.txt");
    for (int i = 1; i <= 3; ++i) {
        world.garbage("Texts/t" + std::to_string(i) + ".txt");
    }
    world.audio("Texts/z.wav");
    struct Case {
        const char* folder;
        std::size_t entryLimit;
        std::size_t tracks;
        std::optional<std::string> note;
    };
    const std::vector<Case> cases = {
        {"Mixed", 9, 2, std::nullopt},
        {"Mixed", 7, 1, "Took the 1 audio file among the first 7 items; the selection holds more."},
        {"Texts", 3, 0, "Found no audio files among the first 3 items; the selection holds more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.entryLimit));
        std::stop_source stop;
        ImportFilesRowLoad::Services services = dropServices(world);
        services.entryLimit = c.entryLimit;
        // WHEN the folder is loaded with that entry limit
        const auto outcome = dropRun(
            world,
            [&](std::stop_token token) {
                return ImportFilesRowLoad::loadAudio(services, {world.folder() / c.folder}, token);
            },
            stop);
        // THEN the walk stops at the limit, what it found lands, and the note says so
        EXPECT_EQ(outcome.limitNote, c.note);
        EXPECT_EQ(outcome.tracksRequested, c.tracks);
    }
}

TEST(DropLoad, NothingUsableLeavesTheEditorEmptyWithItsLine)
{
    struct Row {
        std::string name;
        bool folderOfText;
        std::string line;
    };
    const std::vector<Row> rows{
        {"drop of unreadable items", false, "ImportFilesRow: drop resolved 0 usable files \u2014 editor stays empty"},
        {"folder of text", true,
         "ImportFilesRow: selection held no audio files (empty or non-audio folder) \u2014 editor stays empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HomeTestWorld world;
        world.garbage("Texts/a.txt");
        sk::log::ScopedCapture capture;
        std::vector<std::shared_ptr<DroppedItemProvider>> items;
        if (row.folderOfText) {
            items.push_back(DroppedItemProvider::ofURL(
                QUrl::fromLocalFile(QString::fromStdString((world.folder() / "Texts").string()))));
        } else {
            items.push_back(std::make_shared<FailingDroppedItem>());
            items.push_back(std::make_shared<NothingDroppedItem>());
            items.push_back(DroppedItemProvider::ofURL(QUrl("https://example.com/a.wav")));
            items.push_back(std::make_shared<DataDroppedItem>(QByteArray("not a url at all")));
        }
        std::stop_source stop;
        dropRun(
            world,
            [&](std::stop_token token) {
                return ImportFilesRowLoad::loadDroppedItems(dropServices(world), items, token);
            },
            stop);
        EXPECT_TRUE(world.engine->tracks().empty());
        EXPECT_EQ(dropAudioLines(capture), (std::vector<std::string>{row.line}));
    }
}

TEST(DropLoad, ADroppedFileURLGivenAsDataIsRead)
{
    HomeTestWorld world;
    const fs::path kick = world.audio("Kick.wav");
    std::stop_source stop;
    const QByteArray data = QUrl::fromLocalFile(QString::fromStdString(kick.string())).toEncoded();
    dropRun(
        world,
        [&](std::stop_token token) {
            return ImportFilesRowLoad::loadDroppedItems(dropServices(world), {std::make_shared<DataDroppedItem>(data)},
                                                        token);
        },
        stop);
    EXPECT_EQ(world.engine->tracks().size(), 1u);
}

TEST(DropLoad, ACancelledLoadWritesItsOneLineAndLandsNothing)
{
    enum class When { beforeTheWait, duringTheDropWait, duringRecognition };
    struct Row {
        std::string name;
        When when;
        bool dropped;
        std::vector<std::string> lines;
    };
    const std::vector<Row> rows{
        {"chosen files, cancelled before the wait ends", When::beforeTheWait, false, {}},
        {"drop, cancelled during the wait",
         When::duringTheDropWait,
         true,
         {"ImportFilesRow: drop cancelled while resolving file URLs (1 of 1 resolved) \u2014 abandoning load"}},
        {"chosen files, cancelled while recognition runs",
         When::duringRecognition,
         false,
         {"ImportFilesRow: load cancelled after recognition (1 file(s)) \u2014 abandoning before tracks land"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HomeTestWorld world;
        const fs::path kick = world.audio("Kick.wav");
        sk::log::ScopedCapture capture;
        std::stop_source stop;
        if (row.when == When::beforeTheWait || row.when == When::duringTheDropWait) {
            stop.request_stop();
        }
        QObject::connect(&world.recognition, &quenda::RecognitionManager::inProgressChanged, &world.recognition, [&] {
            if (row.when == When::duringRecognition && !world.recognition.inProgress().empty()) {
                stop.request_stop();
            }
        });
        dropRun(
            world,
            [&](std::stop_token token) -> QCoro::Task<ImportFilesRowLoad::Outcome> {
                if (row.dropped) {
                    return ImportFilesRowLoad::loadDroppedItems(
                        dropServices(world),
                        {DroppedItemProvider::ofURL(QUrl::fromLocalFile(QString::fromStdString(kick.string())))},
                        token);
                }
                return ImportFilesRowLoad::loadChosenFiles(dropServices(world), {kick}, token);
            },
            stop);
        EXPECT_TRUE(world.engine->tracks().empty());
        EXPECT_EQ(dropAudioLines(capture), row.lines);
        if (row.when == When::duringRecognition) {
            EXPECT_TRUE(world.recognition.classification(sk::FileURL(kick)).has_value());
        }
    }
}

// A WAV header with no audio after it: 44 bytes, as a recorder that stopped at once leaves it.
fs::path headerOnlyWave(const HomeTestWorld& world, const std::string& relative)
{
    const fs::path path = world.folder() / relative;
    quenda::test::Wave wave;
    wave.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    quenda::test::writeWave(path, wave);
    return path;
}

// Whether this user is kept from a file without read permission (a superuser is not).
bool unreadableWhenLocked(const fs::path& file)
{
    fs::permissions(file, fs::perms::none);
    return !std::ifstream(file).is_open();
}

TEST(DropLoad, FilesThatGiveNoAudioAreLeftOutNamedWithTheirReasonsAndBecomeNoTrack)
{
    // GIVEN a drop of a good file, an empty and a garbled file named as WAV, a header-only WAV,
    // a locked file, a text file, a file gone since, and a folder holding a good file, a garbled
    // one below a subfolder and notes of its own
    HomeTestWorld world;
    const fs::path kick = world.audio("Kick.wav");
    const fs::path empty = world.folder() / "Empty.wav";
    std::ofstream{empty};
    const fs::path garbled = world.garbage("Garbled.wav");
    const fs::path header = headerOnlyWave(world, "Header Only.wav");
    ASSERT_EQ(fs::file_size(header), 44u);
    const fs::path locked = world.audio("Locked.wav");
    const bool lockHolds = unreadableWhenLocked(locked);
    const fs::path text = world.garbage("notes.txt");
    const fs::path gone = world.folder() / "Gone.wav";
    world.audio("Takes/Snare.wav");
    world.garbage("Takes/Deep/Broken.wav");
    world.garbage("Takes/readme.txt");
    sk::log::ScopedCapture capture;

    // WHEN they are loaded
    std::stop_source stop;
    const auto outcome = dropRun(
        world,
        [&](std::stop_token token) {
            return ImportFilesRowLoad::loadAudio(
                dropServices(world), {kick, empty, garbled, header, locked, text, gone, world.folder() / "Takes"},
                token);
        },
        stop);
    fs::permissions(locked, fs::perms::owner_all);

    // THEN only the good files become tracks, each with its clip
    std::vector<std::string> expectedTracks{"Kick", "Snare"};
    std::vector<LeftOutFile> expectedLeftOut{
        {"Empty.wav", Reason::unreadable}, {"Garbled.wav", Reason::unreadable},
        {"Gone.wav", Reason::missing},     {"Header Only.wav", Reason::noAudio},
        {"notes.txt", Reason::notAudio},   {"Takes/Deep/Broken.wav", Reason::unreadable},
    };
    if (lockHolds) {
        expectedLeftOut.insert(expectedLeftOut.begin() + 4, {"Locked.wav", Reason::noPermission});
    } else {
        expectedTracks.push_back("Locked");
    }
    std::vector<std::string> names = world.trackNames();
    std::sort(names.begin(), names.end());
    std::sort(expectedTracks.begin(), expectedTracks.end());
    EXPECT_EQ(names, expectedTracks);
    for (const ve::Track& track : world.engine->tracks()) {
        SCOPED_TRACE(track.name);
        ASSERT_EQ(track.clips.size(), 1u);
        EXPECT_GT(track.clips.front().duration, 0);
    }
    // AND every other file is named with its reason, in the file browser's order, the folder's
    // notes not among them
    EXPECT_EQ(outcome.leftOut, expectedLeftOut);
    EXPECT_EQ(outcome.tracksRequested, expectedTracks.size());
    EXPECT_FALSE(outcome.limitNote.has_value());
    const std::vector<std::string> lines = dropAudioLines(capture);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("ImportFilesRow: left out " + std::to_string(expectedLeftOut.size())
                                          + " file(s): 'Empty.wav' (unreadable), 'Garbled.wav' (unreadable), "
                                            "'Gone.wav' (missing), 'Header Only.wav' (no frames), "))
        << lines.front();
}

TEST(DropLoad, FilesLeftOutTakeNoPlaceUnderTheLimitAndTheLimitIsStillSaid)
{
    // GIVEN a folder whose first two audio files are garbled, then five good ones
    HomeTestWorld world;
    world.garbage("Big/A Broken.wav");
    world.garbage("Big/B Broken.wav");
    for (int i = 1; i <= 5; ++i) {
        world.audio("Big/Tom " + std::to_string(i) + ".wav");
    }

    // WHEN it is loaded with a limit of three files
    std::stop_source stop;
    const auto outcome = dropRun(
        world,
        [&](std::stop_token token) {
            return ImportFilesRowLoad::loadAudio(dropServices(world, 3), {world.folder() / "Big"}, token);
        },
        stop);

    // THEN three good files land, the two garbled ones are named, and the limit is said
    EXPECT_EQ(world.engine->tracks().size(), 3u);
    EXPECT_EQ(outcome.leftOut, (std::vector<LeftOutFile>{{"Big/A Broken.wav", Reason::unreadable},
                                                         {"Big/B Broken.wav", Reason::unreadable}}));
    EXPECT_EQ(outcome.limitNote, std::optional<std::string>("Took the first 3 audio files; the selection holds more."));
}

TEST(DropLoad, ADropOfNothingUsableLandsNoTrackAndNamesEveryFile)
{
    // GIVEN a drop of a header-only WAV alone
    HomeTestWorld world;
    const fs::path header = headerOnlyWave(world, "Room.wav");

    // WHEN it is loaded
    std::stop_source stop;
    const auto outcome = dropRun(
        world,
        [&](std::stop_token token) {
            return ImportFilesRowLoad::loadChosenFiles(dropServices(world), {header}, token);
        },
        stop);

    // THEN the editor stays empty and the file is named
    EXPECT_TRUE(world.engine->tracks().empty());
    EXPECT_EQ(outcome.tracksRequested, 0u);
    EXPECT_EQ(outcome.leftOut, (std::vector<LeftOutFile>{{"Room.wav", Reason::noAudio}}));
}

} // namespace
