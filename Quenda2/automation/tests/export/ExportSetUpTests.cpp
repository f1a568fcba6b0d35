// The export routine's start: its folders, the access to the output folder, its format requests
// and the session's track names, and what leaves the routine when one of its two reads fails.

#include <Quenda2/automation/export/ProToolsExport.h>
#include <Quenda2/platform/SystemInfo.h>
#include "ExportRoutineWorld.h"

#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::ExportRoutineWorld;
using test::namedPrint;
using test::runTask;
using test::sessionTrack;
using Names = std::vector<std::string>;

// --- Set-up: folders, access, format requests and track names ---

// The user's own folder for temporary files (where an unsaved session's bounces are staged)
// pointed at a folder of the test's own while it lives.
class TemporaryFolderOverride {
public:
    TemporaryFolderOverride() { SystemInfo::setUserTemporaryDirectoryForTesting(path()); }
    ~TemporaryFolderOverride() { SystemInfo::setUserTemporaryDirectoryForTesting(std::nullopt); }
    TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
    TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;
    std::filesystem::path path() const { return std::filesystem::path(folder_.path().toStdString()) / "temporary"; }

private:
    QTemporaryDir folder_;
};

class ExportSetUp : public ::testing::Test {
protected:
    ExportRun prepare(ExportData data)
    {
        ExportRun run;
        run.data = std::move(data);
        runTask(world.automation.exporting().prepareExportRun(run));
        return run;
    }
    static ExportLocation custom(std::string folder)
    {
        ExportLocation location;
        location.isSessionFolder = false;
        location.customDirectory = std::move(folder);
        return location;
    }

    ExportRoutineWorld world;
};

TEST_F(ExportSetUp, BothFoldersAreMadeAndOnlyTheOutputFolderIsOpenedForAccess)
{
    const TemporaryFolderOverride temporary;
    const std::filesystem::path root = world.root();
    const std::filesystem::path session = world.bouncedFiles();
    const std::filesystem::path noPath = temporary.path() / "Bounced Files";
    ExportLocation sessionFolder;
    sessionFolder.isSessionFolder = true;
    sessionFolder.customDirectory = (root / "Ignored").string();

    struct Case {
        const char* what;
        std::optional<ExportLocation> location;
        bool sessionHasPath;
        std::filesystem::path staging;
        std::filesystem::path output;
    };
    const std::vector<Case> cases{
        {"the session folder", sessionFolder, true, session, session},
        {"no location", std::nullopt, true, session, session},
        {"a custom folder of three blanks", custom("   "), true, session, session},
        {"a custom folder with a blank at its end", custom((root / "Exports ").string()), true, session,
         root / "Exports "},
        {"no session path", std::nullopt, false, noPath, noPath},
        {"no session path, a custom folder", custom((root / "Mixes").string()), false, noPath, root / "Mixes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportRoutineWorld fresh;
        if (!c.sessionHasPath) {
            fresh.ptsl.sessionInfoResult.path.reset();
        } else {
            fresh.ptsl.sessionInfoResult.path = session.parent_path() / "Song.ptx";
        }
        ExportData data = ExportRoutineWorld::exportOf({});
        data.location = c.location;
        ExportRun run;
        run.data = data;
        runTask(fresh.automation.exporting().prepareExportRun(run));

        EXPECT_EQ(run.stagingFolder, c.staging);
        EXPECT_EQ(run.outputFolder, c.output);
        EXPECT_TRUE(std::filesystem::is_directory(c.staging));
        EXPECT_TRUE(std::filesystem::is_directory(c.output));
        EXPECT_TRUE(run.accessStarted);
        EXPECT_EQ(sk::SecurityScopedAccess::journal(), Names{"start " + c.output.string()});
        EXPECT_TRUE(fresh.automationErrors().empty());
        EXPECT_EQ(fresh.ptsl.calls, (Names{"sessionInfo", "trackList"}));
    }
}

TEST_F(ExportSetUp, AFolderThatCannotBeMadeIsLoggedAndTheRunGoesOn)
{
    // GIVEN a custom folder below a regular file, where no folder can be made
    std::ofstream(world.root() / "file") << "not a folder";
    const std::filesystem::path blocked = world.root() / "file" / "Exports";
    ExportData data = ExportRoutineWorld::exportOf({});
    data.location = custom(blocked.string());

    // WHEN the run is set up
    const ExportRun run = prepare(data);

    // THEN the failure is one error line, the staging folder is made and the track list is read
    EXPECT_EQ(world.automationErrors(), Names{"runExport: couldn't create directory '" + blocked.string()
                                              + "': " + std::make_error_code(std::errc::not_a_directory).message()});
    EXPECT_TRUE(std::filesystem::is_directory(world.bouncedFiles()));
    EXPECT_EQ(run.outputFolder, blocked);
    EXPECT_EQ(world.ptsl.calls, (Names{"sessionInfo", "trackList"}));
}

TEST_F(ExportSetUp, TheFormatRequestsComeFromTheRowsOrFromTheExportsOwnFields)
{
    MultipleAudioFormat wavRow;
    wavRow.audioFormat = AudioFormat::wav;
    wavRow.includeMp3 = true;
    MultipleAudioFormat aiffRow;
    aiffRow.audioFormat = AudioFormat::aiff;
    aiffRow.bypassEffects = true;

    struct Case {
        const char* what;
        AudioFormat exportFormat;
        std::vector<MultipleAudioFormat> rows;
        std::vector<AudioFormat> formats;
    };
    const std::vector<Case> cases{
        {"single WAV with an MP3", AudioFormat::wav, {}, {AudioFormat::wav, AudioFormat::mp3}},
        {"single MP3 with an MP3", AudioFormat::mp3, {}, {AudioFormat::mp3}},
        {"a WAV row with an MP3, then an AIFF row",
         AudioFormat::mp3,
         {wavRow, aiffRow},
         {AudioFormat::wav, AudioFormat::mp3, AudioFormat::aiff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportData data = ExportRoutineWorld::exportOf({});
        data.audioFormat = c.exportFormat;
        data.includeMp3 = true;
        data.bypassEffects = true;
        data.addToProject = true;
        data.sampleRate = 96000;
        data.bitDepth = 32;
        data.mp3Quality = MP3Quality::low;
        data.fileFormat = FileFormat::multipleMono;
        data.multipleAudioFormats = c.rows;
        const ExportRun run = prepare(data);

        std::vector<AudioFormat> formats;
        for (const FormatBounceRequest& request : run.formatRequests) {
            formats.push_back(request.audioFormat);
        }
        EXPECT_EQ(formats, c.formats);
        if (c.rows.empty()) {
            // The export's own fields, no suffix, and no Bounce Mix dialog whatever the export says.
            for (const FormatBounceRequest& request : run.formatRequests) {
                EXPECT_EQ(request.sampleRate, 96000);
                EXPECT_EQ(request.bitDepth, 32);
                EXPECT_EQ(request.mp3Quality, MP3Quality::low);
                EXPECT_EQ(request.fileFormat, FileFormat::multipleMono);
                EXPECT_TRUE(request.addToProject);
                EXPECT_EQ(request.suffix, "");
                EXPECT_FALSE(request.bypassEffects);
            }
        } else {
            // The rows' own fields; the MP3 copy carries its row's suffix.
            EXPECT_EQ(run.formatRequests, ProToolsExport::formatRequests(c.rows, false, true));
            EXPECT_EQ(run.formatRequests[1].suffix, run.formatRequests[0].suffix);
            EXPECT_TRUE(run.formatRequests[2].bypassEffects);
        }
    }
}

TEST_F(ExportSetUp, TheTrackNamesAreTakenOnceEachAndTheOnlineOnesApart)
{
    // GIVEN two tracks of one name and a track that is not online
    world.ptsl.trackListResult = {sessionTrack("Vox", ptk::TrackType::audio, "", true),
                                  sessionTrack("Vox", ptk::TrackType::audio, "", false),
                                  sessionTrack("Synth", ptk::TrackType::instrument, "", false),
                                  sessionTrack("vox ", ptk::TrackType::audio, "", true)};

    // WHEN the run is set up
    const ExportRun run = prepare(ExportRoutineWorld::exportOf({}));

    // THEN every name is known once, as Pro Tools spells it, and only the online ones are online
    EXPECT_EQ(run.tracks.size(), 4u);
    EXPECT_EQ(run.sessionTrackNames, (std::set<std::string>{"Synth", "Vox", "vox "}));
    EXPECT_EQ(run.onlineTrackNames, (std::set<std::string>{"Vox", "vox "}));
}

TEST_F(ExportSetUp, EveryRunStartsWithAddMp3NotYetUntickedEvenOneThatFailsAtOnce)
{
    // GIVEN an automation object whose earlier run unticked Add MP3
    world.automation.exporting().triedTurningOffAddMp3 = true;
    prepare(ExportRoutineWorld::exportOf({}));
    // THEN the next run starts afresh
    EXPECT_FALSE(world.automation.exporting().triedTurningOffAddMp3);

    // AND so does one whose session cannot be read
    world.automation.exporting().triedTurningOffAddMp3 = true;
    world.ptsl.fail("sessionInfo", ptk::PTSLError::noOpenSession("no session"));
    EXPECT_THROW(prepare(ExportRoutineWorld::exportOf({})), ptk::PTSLError);
    EXPECT_FALSE(world.automation.exporting().triedTurningOffAddMp3);
}

TEST_F(ExportSetUp, NoSessionMeansNoFoldersNoAccessAndTheReadsErrorUnchanged)
{
    // GIVEN Pro Tools without an open session
    const ptk::PTSLError noSession = ptk::PTSLError::noOpenSession("no session");
    world.ptsl.fail("sessionInfo", noSession);

    // WHEN the routine runs
    try {
        world.run(ExportRoutineWorld::exportOf({namedPrint("A", 0)}));
        FAIL() << "the routine returned";
    } catch (const ptk::PTSLError& error) {
        // THEN it throws the client's error as it came
        EXPECT_EQ(error, noSession);
    }
    EXPECT_FALSE(std::filesystem::exists(world.bouncedFiles()));
    EXPECT_TRUE(sk::SecurityScopedAccess::journal().empty());
    EXPECT_EQ(world.ptsl.calls, Names{"sessionInfo"});
    EXPECT_TRUE(world.reports.empty());
}

TEST_F(ExportSetUp, AnUnreadableTrackListGivesTheAccessBackOnceAndLeavesTheFolders)
{
    // GIVEN a track list that cannot be read
    const ptk::PTSLError refused = ptk::PTSLError::commandFailed("GetTrackList refused");
    world.ptsl.fail("trackList", refused);

    // WHEN the routine runs
    try {
        world.run(ExportRoutineWorld::exportOf({namedPrint("A", 0)}));
        FAIL() << "the routine returned";
    } catch (const ptk::PTSLError& error) {
        // THEN it throws the client's error, with the access started and stopped once
        EXPECT_EQ(error, refused);
    }
    const std::string output = world.bouncedFiles().string();
    EXPECT_EQ(sk::SecurityScopedAccess::journal(), (Names{"start " + output, "stop " + output}));
    EXPECT_TRUE(std::filesystem::is_directory(world.bouncedFiles()));
    EXPECT_TRUE(world.reports.empty());
}

} // namespace
} // namespace quenda
