// The user opens another session after every single PTSL call of an import or organise job: one
// cell per call of a clean run of the same job, on the hosts that set colours over PTSL and in the
// Color Palette window. The other session holds tracks named like the job's own, with colours and
// clips. In every cell that session is, over PTSL and in its file on disk, exactly what it was,
// unless the job's outcome names what may have landed there; the job's own session holds what its
// outcome counts; and a job the switch cut off from its session never says it completed.
// The same sweep with the connection dropping, and with Pro Tools quitting, after each call: every
// track the job made or renamed that its own session holds is counted or named as what may have
// been applied there. In every cell every track of the job's session keeps its clips unless the
// outcome says they were cut to the clipboard, and nothing the outcome says about that session
// contradicts it.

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
using Fault = ptsim::SessionSwitchFault::Kind;

std::string nameOf(Fault fault)
{
    switch (fault) {
    case Fault::otherSessionOpens:
        return "";
    case Fault::connectionDrops:
        return "ConnectionDrops";
    case Fault::proToolsQuits:
        return "ProToolsQuits";
    }
    return {};
}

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
const std::string landedInSongMarker = " may have been applied to \u201CSong\u201D.";
const std::string quitText =
    "Pro Tools quit while this job was running. The queue is paused: press Start to continue with the rest.";
const std::string didNotStartText =
    "Pro Tools didn\u2019t start. If it is still quitting, wait for it to close, then open the session again.";
const std::string lostText = "The connection to Pro Tools was lost while this job was running. The queue is paused: "
                             "check Pro Tools, then press Start to continue with the rest.";

bool anyWarningHas(const std::optional<AutomationOutcome>& outcome, const std::string& text)
{
    return outcome && std::any_of(outcome->warnings.begin(), outcome->warnings.end(), [&text](const std::string& line) {
               return line.find(text) != std::string::npos;
           });
}

// Whether the outcome says the track's clip was cut to the clipboard and not restored: "“Old
// Take”’s clip was cut …", or "… may have been cut …" when the Cut's reply was lost as Pro Tools
// went out of reach.
bool saysCut(const std::optional<AutomationOutcome>& outcome, const std::string& track)
{
    const std::string clip = "\u201C" + track + "\u201D\u2019s clip ";
    const std::string cut = " cut to the clipboard and not restored";
    return anyWarningHas(outcome, clip + "was" + cut) || anyWarningHas(outcome, clip + "may have been" + cut);
}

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
    Sweep(Job job, ptsim::HostVersion host, Fault fault = Fault::otherSessionOpens)
        : job_(job), fault_kind_(fault), w_(options(host)), fault_(w_.pt.proTools)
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
            // "Scratch" is the one track the other session lacks: read there, it is not found.
            song_ = makeSessionFile(folder, "Song",
                                    {track("Kick"), track("Snare"), track("Old Take"), track("Scratch"),
                                     track("Guide")},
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
        songAtStart_ = ptsim::loadSession(song_);
        organised_ = {keptAs("Kick", "Kick In", "Drums", 14), keptAs("Snare", "Snare Top", "Drums", 12),
                      keptAs("Guide", "Guide Vox", "Vocals", 45)};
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
        ASSERT_TRUE(fault_.fired()) << "the job made only " << fault_.callsSeen() << " calls";

        const std::optional<AutomationOutcome> outcome = outcomeOf(job, end);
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
        w_.queue->removeJob(job.id);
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
        const ptsim::Session song = ptsim::loadSession(song_);
        const std::int64_t applied = outcome ? outcome->applied : 0;
        const std::int64_t counted = countedIn(song);
        if (named) {
            EXPECT_LE(applied, counted) << ::testing::PrintToString(outcome);
        } else {
            EXPECT_EQ(applied, counted) << ::testing::PrintToString(outcome);
        }
        expectSaidTruly(song, outcome);
    }

    // The connection drops, or Pro Tools quits, right after call `afterCall`.
    void runLossCell(std::size_t afterCall, Tally& tally)
    {
        SCOPED_TRACE(nameOf(fault_kind_) + " after call " + std::to_string(afterCall) + " of "
                     + std::to_string(cleanCalls_));
        reset();
        const QueueJob job = enqueue();
        fault_.arm(afterCall, fault_kind_);
        const JobEnd end = w_.run(job);
        fault_.disarm();
        ++tally.cells;
        ASSERT_TRUE(fault_.fired()) << "the job made only " << fault_.callsSeen() << " calls";
        const std::optional<AutomationOutcome> outcome = outcomeOf(job, end);
        w_.queue->removeJob(job.id);
        if (end.state == "failed") {
            ++tally.interrupted;
            tally.failures.insert(end.failure);
        } else {
            // Only a job that had nothing left to ask Pro Tools ends on its own.
            EXPECT_EQ(end.state, "completed");
            EXPECT_GE(afterCall + 2, cleanCalls_) << "completed after a fault at call " << afterCall;
            ++tally.completed;
        }

        // What the job's session holds as the cell ends: for a dropped connection what Pro Tools
        // lists over PTSL and then saves; for a quit what it held as it quit (all the writes could
        // have done), its file on disk untouched since nothing saved it.
        std::optional<ptsim::Session> song;
        if (fault_kind_ == Fault::proToolsQuits) {
            EXPECT_FALSE(w_.pt.isRunning());
            EXPECT_EQ(readBytes(song_), songBytes_) << "nothing saved the session, yet its file changed";
            if (const std::optional<ptsim::Session> held = w_.pt.proTools.session();
                held && held->sessionFile() == song_) {
                song = held;
            }
            w_.pt.proTools.faults().setDropCalls(false);
            if (w_.pt.proTools.session()) {
                w_.pt.proTools.closeSession(false);
            }
            w_.pt.startProTools();
        } else {
            w_.pt.proTools.faults().setDropCalls(false);
            const std::optional<fs::path> open = w_.openSessionFile();
            if (open && *open == song_) {
                Names listed;
                for (const ptk::Track& track : runTask(w_.pt.ptsl().trackList())) {
                    listed.push_back(track.name);
                }
                closeAll();
                song = ptsim::loadSession(song_);
                EXPECT_EQ(listed, namesOf(*song)) << "Pro Tools listed what it did not save";
            }
            closeAll();
        }
        EXPECT_EQ(readBytes(other_), otherBytes_);
        if (!song) {
            // The runner had not opened it yet: the job wrote nothing.
            EXPECT_EQ(outcome ? outcome->applied : 0, 0);
            return;
        }

        // THEN every track the job made or renamed there is counted, or named as what may have been
        // applied to it
        const std::int64_t applied = outcome ? outcome->applied : 0;
        const std::int64_t counted = countedIn(*song);
        EXPECT_LE(applied, counted) << ::testing::PrintToString(outcome);
        std::int64_t named = 0;
        for (const std::string& work : workIn(*song)) {
            named += anyNamedInSong(outcome, work) ? 1 : 0;
        }
        EXPECT_GE(applied + named, counted) << "work in the session neither counted nor named; state " << end.state
                                            << " " << end.failure << " " << ::testing::PrintToString(outcome);
        if (applied + named < counted) {
            ++tally.landedUnnamed;
        } else if (counted > applied) {
            ++tally.landedAndNamed;
        }
        expectSaidTruly(*song, outcome);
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
    Names workIn(const ptsim::Session& session) const
    {
        const Names names = namesOf(session);
        Names work;
        if (isImport(job_)) {
            std::copy_if(names.begin(), names.end(), std::back_inserter(work), [](const std::string& name) {
                return name != "Click" && name.rfind("Quenda Anchor", 0) != 0;
            });
            return work;
        }
        for (const char* name : {"Kick In", "Snare Top", "Guide Vox"}) {
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                work.emplace_back(name);
            }
        }
        return work;
    }

    std::int64_t countedIn(const ptsim::Session& session) const
    {
        return static_cast<std::int64_t>(workIn(session).size());
    }

    // Whether a "may have been applied to “Song”" line names this track of the job's: its name,
    // or for an import its file's ("Bass.wav" for "Bass 1" too).
    static bool anyNamedInSong(const std::optional<AutomationOutcome>& outcome, const std::string& track)
    {
        if (!outcome) {
            return false;
        }
        std::string stem = track;
        if (const std::size_t blank = stem.rfind(' ');
            blank != std::string::npos && stem.find_first_not_of("0123456789", blank + 1) == std::string::npos) {
            stem.resize(blank);
        }
        return std::any_of(outcome->warnings.begin(), outcome->warnings.end(), [&](const std::string& line) {
            return line.find(landedInSongMarker) != std::string::npos
                   && (line.find("\u201C" + track + "\u201D") != std::string::npos
                       || line.find(stem + ".wav") != std::string::npos);
        });
    }

    // What the job says it did, completed or cut off.
    std::optional<AutomationOutcome> outcomeOf(const QueueJob& job, const JobEnd& end) const
    {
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
        return outcome;
    }

    // Nothing the outcome says about the job's session is contradicted by it: every track it
    // started with keeps its clips unless the outcome says they were cut to the clipboard, no
    // track it holds is said not to be found, and no track said to have missed its colour has it.
    void expectSaidTruly(const ptsim::Session& song, const std::optional<AutomationOutcome>& outcome) const
    {
        for (const ptsim::Track& before : songAtStart_.tracks) {
            const auto now = std::find_if(song.tracks.begin(), song.tracks.end(),
                                          [&before](const ptsim::Track& track) { return track.id == before.id; });
            if (now == song.tracks.end() || clipsOn(song, before.id) == clipsOn(songAtStart_, before.id)) {
                continue;
            }
            EXPECT_TRUE(saysCut(outcome, before.name))
                << "\u201C" << now->name << "\u201D lost its clips unsaid: " << ::testing::PrintToString(outcome);
        }
        if (!outcome) {
            return;
        }
        const Names names = namesOf(song);
        const auto holds = [&names](const std::string& name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        for (const std::string& failure : outcome->deletionFailures) {
            const std::string notFound = " (not found)";
            if (failure.ends_with(notFound)) {
                EXPECT_FALSE(holds(failure.substr(0, failure.size() - notFound.size())))
                    << failure << " while the job's session holds it";
            }
        }
        const std::string colourPrefix = "Colour \u2014 ";
        for (const std::string& warning : outcome->warnings) {
            if (!warning.starts_with(colourPrefix)) {
                continue;
            }
            const std::string name = warning.substr(colourPrefix.size());
            const auto track = std::find_if(song.tracks.begin(), song.tracks.end(),
                                            [&name](const ptsim::Track& t) { return t.name == name; });
            const std::optional<std::uint32_t> wanted = wantedColour(name);
            if (track != song.tracks.end() && wanted) {
                EXPECT_NE(track->argb, *wanted) << warning << " while the job's session has that colour";
            }
        }
    }

    static std::size_t clipsOn(const ptsim::Session& session, const std::string& trackId)
    {
        return static_cast<std::size_t>(std::count_if(session.clips.begin(), session.clips.end(),
                                                      [&trackId](const ptsim::Clip& clip) {
                                                          return clip.trackId == trackId;
                                                      }));
    }

    // The colour the job asked for the track of that name, none when it asked none.
    std::optional<std::uint32_t> wantedColour(const std::string& name) const
    {
        const std::vector<Instrument>& asked = isImport(job_) ? importData_.tracks : organised_;
        for (const Instrument& instrument : asked) {
            if (instrument.name == name) {
                return instrument.colorArgb;
            }
        }
        return std::nullopt;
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
            data.tracksToDelete = {"Old Take", "Scratch"};
            data.tracks = organised_;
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
            data.tracks = organised_;
            return w_.enqueueOrganize("Song", std::move(data), song_);
        }
        }
        return {};
    }

    Job job_;
    Fault fault_kind_;
    ImportRoadWorld w_;
    ptsim::SessionSwitchFault fault_;
    QTemporaryDir dir_;
    SourceAudio audio_;
    std::vector<fs::path> files_;
    MultiTrackImportData importData_;
    fs::path song_;
    fs::path other_;
    std::string songBytes_;
    ptsim::Session songAtStart_;
    std::vector<Instrument> organised_;
    std::string otherBytes_;
    std::vector<std::string> otherOverPTSL_;
    std::size_t cleanCalls_ = 0;
};

struct Case {
    Job job;
    ptsim::HostVersion host;
    Fault fault = Fault::otherSessionOpens;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << nameOf(c.fault) << (c.fault == Fault::otherSessionOpens ? "" : " ") << nameOf(c.job) << " on "
         << c.host.version << "." << c.host.minor;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return nameOf(info.param.fault) + nameOf(info.param.job) + "On" + std::to_string(info.param.host.version) + "_"
           + std::to_string(info.param.host.minor);
}

void printTally(const Case& c, const Tally& tally, std::chrono::steady_clock::time_point started)
{
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sweep %s: cells %zu, interrupted %zu, completed %zu, held for the switch prompt %zu, landed and named "
                "%zu, unnamed %zu, %.1fs\n",
                ::testing::PrintToString(c).c_str(), tally.cells, tally.interrupted, tally.completed,
                tally.heldForThePrompt, tally.landedAndNamed, tally.landedUnnamed, seconds);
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
    printTally(GetParam(), tally, started);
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
    // An import on a host before 2025.6 too, which Quenda speaks to in the older spellings.
    all.push_back({Job::importToTop, ptsim::HostVersion{2024, 10, 0}});
    return all;
}

INSTANTIATE_TEST_SUITE_P(JobSessionSwitchSweep, JobSessionSwitchSweep, ::testing::ValuesIn(cases()), caseName);

class JobConnectionLossSweep : public ::testing::TestWithParam<Case> {};

TEST_P(JobConnectionLossSweep, EveryWriteInTheJobsSessionIsCountedOrNamed)
{
    const auto started = std::chrono::steady_clock::now();
    Sweep sweep(GetParam().job, GetParam().host, GetParam().fault);
    // GIVEN the calls of a clean run of the job
    sweep.runClean();
    ASSERT_GT(sweep.cleanCalls(), 0U);
    // WHEN the connection drops, or Pro Tools quits, after each one in turn
    Tally tally;
    for (std::size_t call = 1; call <= sweep.cleanCalls(); ++call) {
        sweep.runLossCell(call, tally);
    }
    // THEN (each cell above) and, over the whole sweep, nothing the job's session holds went
    // unsaid, and every job that failed says what cut it off
    EXPECT_EQ(tally.landedUnnamed, 0U);
    // Each as it reads with another job waiting behind, or none.
    const std::string cutOff = GetParam().fault == Fault::proToolsQuits ? quitText : lostText;
    std::set<std::string> expectedFailures{cutOff, cutOff.substr(0, cutOff.find(" The queue is paused"))};
    if (GetParam().fault == Fault::proToolsQuits) {
        // Gone before the runner opened the job's session: the open launches it, and it does not
        // start again here.
        expectedFailures.insert(didNotStartText);
    }
    for (const std::string& failure : tally.failures) {
        EXPECT_TRUE(expectedFailures.contains(failure)) << failure;
    }
    printTally(GetParam(), tally, started);
}

// The import to the top of a session and the organise pass that deletes: the jobs whose writes
// the other cases share. Both hosts: before 2025.10 tracks are deleted through the Track menu.
std::vector<Case> lossCases()
{
    std::vector<Case> all;
    for (const Fault fault : {Fault::connectionDrops, Fault::proToolsQuits}) {
        for (const Job job : {Job::importToTop, Job::organise}) {
            for (const ptsim::HostVersion host : {ptsim::HostVersion{2025, 6, 0}, ptsim::HostVersion{2025, 10, 0}}) {
                all.push_back({job, host, fault});
            }
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(JobConnectionLossSweep, JobConnectionLossSweep, ::testing::ValuesIn(lossCases()), caseName);

} // namespace
} // namespace quenda::test
