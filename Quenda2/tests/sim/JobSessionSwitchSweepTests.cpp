// The user opens another session after every single PTSL call of an import or organise job: one
// cell per call of a clean run of the same job, on the hosts that set colours over PTSL and in the
// Color Palette window. The other session holds tracks named like the job's own, with colours and
// clips. In every cell that session is, over PTSL and in its file on disk, exactly what it was,
// unless the job's outcome names what may have landed there; the job's own session holds what its
// outcome counts; and a job the switch cut off from its session never says it completed.

#include "tests/sim/ImportRoadWorld.h"


#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/simulator/SessionSwitchFault.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

enum class Job { importToTop, importIntoClosedSession, organise, organiseFolders, export_ };

std::string nameOf(Job job)
{
    switch (job) {
    case Job::importToTop:
        return "ImportToTheTop";
    case Job::importIntoClosedSession:
        return "ImportIntoASessionOnDisk";
    case Job::organise:
        return "OrganiseRenameColourDelete";
    case Job::organiseFolders:
        return "OrganiseWithFolders";
    case Job::export_:
        return "ExportSoloedPrintAndMaster";
    }
    return {};
}

bool isImport(Job job)
{
    return job == Job::importToTop || job == Job::importIntoClosedSession;
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

Instrument keptAs(const std::string& oldName, const std::string& name, const std::string& type, int colour)
{
    Instrument instrument;
    instrument.oldName = oldName;
    instrument.name = name;
    instrument.type = type;
    instrument.colorArgb = *ptsim::paletteColour(colour);
    return instrument;
}

// A session file made in a Pro Tools of its own from these rows, each audio track with a clip of
// its own file and every track in the palette colour at its position.
fs::path makeSessionFile(const fs::path& folder, const std::string& name, const std::vector<Row>& rows, int colour)
{
    // The user left Vox soloed and Click muted: an export clears the one and restores both.
    ptsim::ProTools maker;
    ptsim::NewSession wanted;
    wanted.name = name;
    wanted.location = folder;
    maker.createSession(wanted);
    maker.editSession([&](ptsim::Session& session) {
        session.tracks = tracksOf(rows);
        int index = colour;
        for (ptsim::Track& track : session.tracks) {
            track.colorIndex = index;
            track.argb = *ptsim::paletteColour(index++);
            track.soloed = track.name == "Vox";
            track.muted = track.name == "Click";
            if (track.type != ptsim::TrackType::audio) {
                continue;
            }
            const ptsim::AudioFile file{"file-" + track.id, session.audioFolder() / (track.name + ".wav"), 1, 24000,
                                        session.sampleRate};
            writeWave(file.path, shortTone());
            session.files.push_back(file);
            session.clips.push_back({"clip-" + track.id, track.name, track.id, file.id, 0, 0, 24000});
        }
    });
    const fs::path file = maker.session()->sessionFile();
    maker.closeSession(true);
    return file;
}

// Every field of every track as Pro Tools lists it over PTSL, but for the id each read makes.
std::vector<std::string> describedOverPTSL(ptk::PTSLClient& ptsl)
{
    std::vector<std::string> lines;
    for (const ptk::Track& track : runTask(ptsl.trackList())) {
        std::ostringstream line;
        line << track.name << "|" << static_cast<int>(track.type) << "|" << static_cast<int>(track.format) << "|"
             << track.parent << "|" << track.input << "|" << track.output << "|" << track.color << "|"
             << track.isHidden << track.isInactive << track.isOpen;
        lines.push_back(line.str());
    }
    return lines;
}

const std::string landedMarker = " may have been applied to \u201COther Song\u201D.";

struct Tally {
    std::size_t cells = 0;
    std::size_t interrupted = 0;
    std::size_t completed = 0;
    std::size_t heldForThePrompt = 0;
    std::set<std::string> failures;
    std::size_t landedAndNamed = 0;
    std::size_t landedUnnamed = 0;
};

// One world for all the cells of a job on one host, put back as it was before each cell.
class Sweep {
public:
    Sweep(Job job, ptsim::HostVersion host) : job_(job), w_(options(host)), fault_(w_.pt.proTools)
    {
        const fs::path folder(dir_.path().toStdString());
        other_ = makeSessionFile(folder, "Other Song",
                                 {basicFolder("Drums"), track("Kick", "Drums"), track("Snare", "Drums"),
                                  track("Old Take"), track("Guide"), track("Bass"), track("Vox"), track("Keys"),
                                  track("Click")},
                                 20);
        otherBytes_ = readBytes(other_);
        switch (job) {
        case Job::importToTop:
        case Job::importIntoClosedSession:
            song_ = makeSessionFile(folder, "Song", {track("Click")}, 3);
            break;
        case Job::organise:
            song_ = makeSessionFile(folder, "Song", {track("Kick"), track("Snare"), track("Old Take"), track("Guide")},
                                    3);
            break;
        case Job::organiseFolders:
            song_ = makeSessionFile(folder, "Song",
                                    {basicFolder("Drums"), track("Kick", "Drums"), track("Snare", "Drums"),
                                     basicFolder("Old Folder"), track("Old Take"), track("Guide")},
                                    3);
            break;
        case Job::export_:
            song_ = makeSessionFile(folder, "Song", {track("Kick"), track("Snare"), track("Vox"), track("Click")}, 3);
            break;
        }
        songBytes_ = readBytes(song_);
        for (const char* file : {"Bass.wav", "Vox.wav", "Keys.wav", "Gtr.wav"}) {
            files_.push_back(audio_.mono(file));
        }
        importData_ = importOf(files_, modelLeftOut());
        // The other session as Pro Tools lists it, read once.
        w_.pt.proTools.openSession(other_);
        otherOverPTSL_ = describedOverPTSL(w_.pt.ptsl());
        w_.pt.proTools.closeSession(false);
    }

    // The number of unary PTSL calls of a clean run, and the number of the last that read the
    // session's file.
    std::size_t cleanCalls() const { return cleanCalls_; }

    void runClean()
    {
        reset();
        const QueueJob job = enqueue();
        fault_.arm(0, other_);
        const JobEnd end = w_.run(job);
        fault_.disarm();
        ASSERT_EQ(end.state, "completed") << end.failure;
        cleanCalls_ = fault_.callsSeen();
        closeAll();
        EXPECT_EQ(readBytes(other_), otherBytes_);
    }

    void runCell(std::size_t afterCall, Tally& tally)
    {
        SCOPED_TRACE("switch after call " + std::to_string(afterCall) + " of " + std::to_string(cleanCalls_));
        reset();
        const QueueJob job = enqueue();
        fault_.arm(afterCall, other_);
        const JobEnd end = w_.run(job);
        fault_.disarm();
        ++tally.cells;
        if (end.state == "queued") {
            // The switch came before the queue looked at the open session: it asks the user
            // whether to switch back, and the job waits.
            ++tally.heldForThePrompt;
            w_.queue->declineSessionSwitch();
        }
        w_.queue->removeJob(job.id);
        ASSERT_TRUE(fault_.fired()) << "the job made only " << fault_.callsSeen() << " calls";

        // What the job says it did, completed or cut off.
        std::optional<AutomationOutcome> outcome = end.outcome;
        const QueueJobStatus status = w_.queue->statusOf(job.id);
        const QueueJobOutcome* said = nullptr;
        if (const auto* failed = status.as<QueueJobStatus::Failed>(); failed != nullptr && failed->partial) {
            said = &*failed->partial;
        } else if (const auto* completed = status.as<QueueJobStatus::Completed>()) {
            said = &completed->outcome;
        }
        if (said != nullptr) {
            if (const auto* partial = std::get_if<AutomationOutcome>(&said->value)) {
                outcome = *partial;
            } else if (const auto* exported = std::get_if<ExportOutcome>(&said->value)) {
                // An export counts no tracks: only what it says it left matters here.
                AutomationOutcome left;
                left.warnings = exported->warnings;
                outcome = left;
            }
        }
        if (end.state == "failed") {
            ++tally.interrupted;
            tally.failures.insert(end.failure);
        }
        const bool named = outcome && std::any_of(outcome->warnings.begin(), outcome->warnings.end(),
                                                  [](const std::string& text) {
                                                      return text.find(landedMarker) != std::string::npos;
                                                  });

        // THEN the other session is as it was over PTSL and on disk, unless the outcome says what
        // may have landed in it
        const std::optional<fs::path> open = w_.openSessionFile();
        const bool otherOpen = open && *open == other_;
        bool otherChanged = false;
        if (otherOpen) {
            otherChanged = describedOverPTSL(w_.pt.ptsl()) != otherOverPTSL_;
        }
        const bool songOpenAtEnd = open && *open == song_;
        closeAll();
        otherChanged = otherChanged || readBytes(other_) != otherBytes_;
        if (otherChanged) {
            EXPECT_TRUE(named) << "the other session changed and the outcome does not say so; state " << end.state
                               << " " << end.failure << " " << ::testing::PrintToString(outcome);
            ++(named ? tally.landedAndNamed : tally.landedUnnamed);
        }

        // AND a job cut off from its session never says it completed: only a job whose runner
        // opened its session after the switch, or that had looked at its session for the last
        // time, completes
        if (end.state == "completed") {
            ++tally.completed;
            EXPECT_FALSE(otherChanged);
            EXPECT_TRUE(songOpenAtEnd || afterCall + 2 >= cleanCalls_)
                << "completed after a switch at call " << afterCall;
        }

        // AND the job's own session holds what the outcome counts; a write it says may have landed
        // in the other session may be in its own too, uncounted
        if (job_ == Job::export_) {
            return;
        }
        const std::int64_t applied = outcome ? outcome->applied : 0;
        const std::int64_t counted = countedInSong();
        if (named) {
            EXPECT_LE(applied, counted) << ::testing::PrintToString(outcome);
        } else {
            EXPECT_EQ(applied, counted) << ::testing::PrintToString(outcome);
        }
    }

private:
    static ptsim::ProToolsOptions options(ptsim::HostVersion host)
    {
        ptsim::ProToolsOptions made;
        made.host = host;
        return made;
    }

    static Names namesOf(const ptsim::Session& session)
    {
        Names names;
        for (const ptsim::Track& track : session.tracks) {
            names.push_back(track.name);
        }
        return names;
    }

    // The job's work its session holds: the tracks an import added, the tracks an organise pass
    // renamed.
    std::int64_t countedInSong() const
    {
        const Names names = namesOf(ptsim::loadSession(song_));
        const auto has = [&names](const std::string& name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        if (isImport(job_)) {
            return std::count_if(names.begin(), names.end(), [](const std::string& name) {
                return name != "Click" && name.rfind("Quenda Anchor", 0) != 0;
            });
        }
        std::int64_t renamed = 0;
        for (const char* name : {"Kick In", "Snare Top", "Guide Vox"}) {
            renamed += has(name) ? 1 : 0;
        }
        return renamed;
    }

    // Both files as the cell starts from, the job's session open unless the job opens it.
    void reset()
    {
        closeAll();
        w_.queue->clearFinished();
        writeBytes(song_, songBytes_);
        writeBytes(other_, otherBytes_);
        if (job_ != Job::importIntoClosedSession) {
            w_.pt.proTools.openSession(song_);
        }

    }

    void closeAll()
    {
        if (w_.pt.proTools.session()) {
            w_.pt.proTools.closeSession(true);
        }
    }

    QueueJob enqueue()
    {
        switch (job_) {
        case Job::importToTop:
            return w_.enqueueImport("Song", importData_);
        case Job::importIntoClosedSession:
            return w_.enqueueImport("Song", importData_, ImportDestination::existingSession(song_));
        case Job::organise: {
            MultiTrackImportData data;
            data.path = audio_.folder().string();
            data.tracksToDelete = {"Old Take"};
            data.tracks = {keptAs("Kick", "Kick In", "Drums", 14), keptAs("Snare", "Snare Top", "Drums", 12),
                           keptAs("Guide", "Guide Vox", "Vocals", 45)};
            return w_.enqueueOrganize("Song", std::move(data), song_);
        }
        case Job::export_: {
            ExportJobPayload payload{.sessionName = "Song", .sessionPath = song_.string()};
            Print kick;
            kick.name = "Kick";
            kick.tracks.push_back(ptk::Track{.name = "Kick"});
            payload.exportData.prints.push_back(std::move(kick));
            payload.exportData.includeMaster = true;
            payload.exportData.routeOutput = RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt};
            payload.exportData.sampleRate = 48000;
            payload.exportData.bitDepth = 24;
            const fs::path prints = fs::path(dir_.path().toStdString()) / "Prints";
            payload.exportData.location = ExportLocation{false, prints.string()};
            return w_.queue->enqueue(QueueJobKind::export_(std::move(payload)), "Song", "", QUuid::createUuid());
        }
        case Job::organiseFolders: {
            MultiTrackImportData data;
            data.path = audio_.folder().string();
            data.tracksToDelete = {"Old Take", "Old Folder"};
            data.tracks = {keptAs("Kick", "Kick In", "Drums", 14), keptAs("Snare", "Snare Top", "Drums", 12),
                           keptAs("Guide", "Guide Vox", "Vocals", 45)};
            return w_.enqueueOrganize("Song", std::move(data), song_);
        }
        }
        return {};
    }

    Job job_;
    ImportRoadWorld w_;
    ptsim::SessionSwitchFault fault_;
    QTemporaryDir dir_;
    SourceAudio audio_;
    std::vector<fs::path> files_;
    MultiTrackImportData importData_;
    fs::path song_;
    fs::path other_;
    std::string songBytes_;
    std::string otherBytes_;
    std::vector<std::string> otherOverPTSL_;
    std::size_t cleanCalls_ = 0;
};

struct Case {
    Job job;
    ptsim::HostVersion host;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << nameOf(c.job) << " on " << c.host.version << "." << c.host.minor;
}

class JobSessionSwitchSweep : public ::testing::TestWithParam<Case> {};

TEST_P(JobSessionSwitchSweep, NoWriteLandsInTheOtherSessionUnnamedAndNoSwitchedJobCompletes)
{
    const auto started = std::chrono::steady_clock::now();
    Sweep sweep(GetParam().job, GetParam().host);
    // GIVEN the calls of a clean run of the job
    sweep.runClean();
    ASSERT_GT(sweep.cleanCalls(), 0U);
    // WHEN the user opens the other session after each one in turn
    Tally tally;
    for (std::size_t call = 1; call <= sweep.cleanCalls(); ++call) {
        sweep.runCell(call, tally);
    }
    // THEN (each cell above) and, over the whole sweep, nothing landed unnamed, and every job that
    // failed was cut off by the switch or refused before its first write
    EXPECT_EQ(tally.landedUnnamed, 0U);
    const std::set<std::string> expectedFailures{
        "The session in Pro Tools changed from \u201cSong\u201d to \u201cOther Song\u201d while this job was "
        "running. The queue is paused: check the session, then press Start to continue.",
        // The same, when no other job waits in the queue: there is nothing to press Start for.
        "The session in Pro Tools changed from \u201cSong\u201d to \u201cOther Song\u201d while this job was "
        "running.",
        "This import was queued from \u201cSong\u201d, which isn\u2019t the session open in Pro Tools. Reopen the "
        "job to check its buses and import it.",
        "The session open in Pro Tools (\u201COther Song\u201D) isn\u2019t the one these changes were read from, so "
        "Quenda won\u2019t delete tracks in it. Reopen \u201CSong\u201D and organize again."};
    for (const std::string& failure : tally.failures) {
        EXPECT_TRUE(expectedFailures.contains(failure)) << failure;
    }
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sweep %s: cells %zu, interrupted %zu, completed %zu, held for the switch prompt %zu, landed elsewhere "
                "and named %zu, unnamed %zu, %.1fs\n",
                ::testing::PrintToString(GetParam()).c_str(), tally.cells, tally.interrupted, tally.completed,
                tally.heldForThePrompt, tally.landedAndNamed, tally.landedUnnamed, seconds);
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Job job :
         {Job::importToTop, Job::importIntoClosedSession, Job::organise, Job::organiseFolders, Job::export_}) {
        for (const ptsim::HostVersion host : {ptsim::HostVersion{2025, 6, 0}, ptsim::HostVersion{2025, 10, 0}}) {
            all.push_back({job, host});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(JobSessionSwitchSweep, JobSessionSwitchSweep, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return nameOf(info.param.job) + "On" + std::to_string(info.param.host.version) + "_"
                                    + std::to_string(info.param.host.minor);
                         });

} // namespace
} // namespace quenda::test
