// Import and organise jobs cut off part way: queued and run through the real automation against
// the simulated Pro Tools, with a fault fired at a tenth, three tenths, half, seven tenths and nine
// tenths of the PTSL calls the automation makes in a clean run of the same job (counted from its
// registration). Whatever happens, the job writes only into its own session, says truthfully how
// it ended, and the queue pauses when the job was cut off from under it. Another session opened by
// the user is swept after every single call in JobSessionSwitchSweepTests.cpp.

#include "tests/sim/ImportRoadWorld.h"

#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ui/ModalDialog.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <PTSLSchema/ptsl.pb.h>

#include <QObject>

#include <SystemKit/concurrency/MainThread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Names = std::vector<std::string>;

const std::string quitText =
    "Pro Tools quit while this job was running. The queue is paused: press Start to continue with the rest.";
const std::string lostText = "The connection to Pro Tools was lost while this job was running. The queue is paused: "
                             "check Pro Tools, then press Start to continue with the rest.";

enum class Kind { import_, organise };
enum class Fault { proToolsQuits, connectionDrops, strayModal, focusStolen };

std::string nameOf(Kind kind)
{
    return kind == Kind::import_ ? "Import" : "Organise";
}

std::string nameOf(Fault fault)
{
    switch (fault) {
    case Fault::proToolsQuits:
        return "ProToolsQuits";
    case Fault::connectionDrops:
        return "ConnectionDrops";
    case Fault::strayModal:
        return "StrayModal";
    case Fault::focusStolen:
        return "FocusStolen";
    }
    return {};
}

std::uint32_t paletteColourAt(int index)
{
    return *ptsim::paletteColour(index);
}

Instrument keptAs(const std::string& oldName, const std::string& name, const std::string& type, int colour)
{
    Instrument instrument;
    instrument.oldName = oldName;
    instrument.name = name;
    instrument.type = type;
    instrument.colorArgb = paletteColourAt(colour);
    return instrument;
}

// One job over "Song": an import of four files to the top of it (through the helper track), or
// an organise pass renaming, colouring and deleting.
struct Road {
    // `withNext`: a second job waits behind this one, as a queue holds more than one.
    Road(Kind kind, ptsim::HostVersion host, bool withNext) : w(options(host))
    {
        bystander = w.pt.world.desktop->addBystander("com.example.bystander", "Bystander", {1300, 150}, {600, 400});
        if (kind == Kind::import_) {
            openSong(w, {track("Click")});
            MultiTrackImportData data =
                importOf({audio.mono("Bass.wav"), audio.mono("Vox.wav"), audio.mono("Keys.wav"), audio.mono("Gtr.wav")},
                         modelLeftOut());
            requested = 4;
            song = *w.openSessionFile();
            job = w.enqueueImport("Song", std::move(data));
        } else {
            openSong(w, {track("Kick"), track("Snare"), track("Old Take"), track("Guide")});
            MultiTrackImportData data;
            data.path = audio.folder().string();
            data.tracksToDelete = {"Old Take"};
            data.tracks = {keptAs("Kick", "Kick In", "Drums", 14), keptAs("Snare", "Snare Top", "Drums", 12),
                           keptAs("Guide", "Guide Vox", "Vocals", 45)};
            requested = 3;
            song = *w.openSessionFile();
            job = w.enqueueOrganize("Song", std::move(data), song);
        }
        if (withNext) {
            next = w.enqueueOrganize("Next", MultiTrackImportData{}, song);
        }
    }
    static ptsim::ProToolsOptions options(ptsim::HostVersion host)
    {
        ptsim::ProToolsOptions made;
        made.host = host;
        return made;
    }

    ImportRoadWorld w;
    SourceAudio audio;
    fs::path song;
    QueueJob job;
    QueueJob next;
    std::int64_t requested = 0;
    sk::ProcessId bystander = 0;
};

// Numbers the PTSL calls from the automation's start on: from the moment the job's row says it is
// connecting to Pro Tools, after the runner has made the job's session the open one. The observer
// runs on the simulator's threads.
struct CallCounter {
    CallCounter(ImportRoadWorld& w, const QueueJob& job)
    {
        QObject::connect(w.queue.get(), &QueueManager::statusesChanged, &context, [this, &w, id = job.id] {
            const QueueJobStatus status = w.queue->statusOf(id);
            const auto* running = status.as<QueueJobStatus::Running>();
            if (!started && running && running->progress.detail.starts_with("Connecting")) {
                origin = w.pt.proTools.server().callCount();
                started = true;
            }
        });
    }

    // The call's number since the automation started (1 for its first), 0 before.
    std::size_t note(const ptsim::CallRecord& call) const
    {
        return started && call.index >= origin ? call.index - origin + 1 : 0;
    }

    QObject context;
    std::atomic<std::size_t> origin{0};
    std::atomic<bool> started{false};
};

// How many PTSL calls the automation makes in a clean run of the job.
std::size_t cleanCalls(Kind kind, ptsim::HostVersion host)
{
    static std::map<std::pair<Kind, int>, std::size_t> counted;
    const auto key = std::make_pair(kind, host.minor);
    if (const auto found = counted.find(key); found != counted.end()) {
        return found->second;
    }
    Road road(kind, host, false);
    auto counter = std::make_shared<CallCounter>(road.w, road.job);
    auto last = std::make_shared<std::atomic<std::size_t>>(0);
    road.w.pt.proTools.server().setCallObserver(
        [counter, last](const ptsim::CallRecord& call) { *last = counter->note(call); });
    const JobEnd end = road.w.run(road.job);
    road.w.pt.proTools.server().setCallObserver({});
    EXPECT_EQ(end.state, "completed") << end.failure;
    return counted[key] = *last;
}

struct Cell {
    Kind kind;
    Fault fault;
    int percent;
    ptsim::HostVersion host;
};

void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << nameOf(cell.kind) << " " << nameOf(cell.fault) << " at " << cell.percent << "% on " << cell.host.version
         << "." << cell.host.minor;
}

std::vector<Cell> cells()
{
    std::vector<Cell> all;
    for (const Kind kind : {Kind::import_, Kind::organise}) {
        for (const Fault fault : {Fault::proToolsQuits, Fault::connectionDrops, Fault::strayModal,
                                  Fault::focusStolen}) {
            // A call to a Pro Tools that has quit waits out the client's wait for a connection, in
            // real time too: that fault is fired at three points, the others at five.
            const std::vector<int> points =
                fault == Fault::proToolsQuits ? std::vector<int>{10, 50, 90} : std::vector<int>{10, 30, 50, 70, 90};
            for (const int percent : points) {
                for (const ptsim::HostVersion host :
                     {ptsim::HostVersion{2025, 6, 0}, ptsim::HostVersion{2025, 10, 0}}) {
                    all.push_back({kind, fault, percent, host});
                }
            }
        }
    }
    return all;
}

// What the failed job kept of its work, none when it kept nothing.
std::optional<AutomationOutcome> partialOf(const ImportRoadWorld& w, const QueueJob& job)
{
    const QueueJobStatus status = w.queue->statusOf(job.id);
    const auto* failed = status.as<QueueJobStatus::Failed>();
    if (!failed || !failed->partial) {
        return std::nullopt;
    }
    const auto* outcome = std::get_if<AutomationOutcome>(&failed->partial->value);
    return outcome ? std::optional<AutomationOutcome>(*outcome) : std::nullopt;
}

// One cell of the matrix: the job run with the fault fired at its point.
void runCell(const Cell& c)
{
    // GIVEN the job queued, and the fault set to fire at its call of the clean run's share
    const std::size_t at = std::max<std::size_t>(2, cleanCalls(c.kind, c.host) * c.percent / 100);
    Road road(c.kind, c.host, true);
    ImportRoadWorld& w = road.w;
    auto counter = std::make_shared<CallCounter>(w, road.job);
    const auto fired = std::make_shared<std::atomic<bool>>(false);
    w.pt.proTools.server().setCallObserver([&, counter, fired](const ptsim::CallRecord& call) {
        const std::size_t number = counter->note(call);
        if (number < at || *fired) {
            return;
        }
        // The observer runs as the call arrives, before it is served. A dropped connection takes
        // this very call.
        if (c.fault == Fault::connectionDrops) {
            *fired = true;
            w.pt.proTools.faults().setDropCalls(true);
            return;
        }
        // What Pro Tools or the user does otherwise lands right after this call, on the main thread.
        *fired = true;
        sk::postToMain([&w, &road, fault = c.fault] {
            switch (fault) {
            case Fault::proToolsQuits:
                w.pt.quitProTools();
                break;
            case Fault::strayModal: {
                ptsim::DialogSpec notice;
                notice.title = "Pro Tools";
                notice.texts = {"The disk is running low on space."};
                w.pt.ui->openDialog(notice);
                break;
            }
            case Fault::focusStolen:
                w.pt.world.desktop->bringToFront(road.bystander);
                break;
            case Fault::connectionDrops:
                break;
            }
        });
    });

    // WHEN the queue runs it
    const JobEnd end = w.run(road.job);
    w.pt.proTools.server().setCallObserver({});
    ASSERT_TRUE(*fired) << "the fault never fired";

    // THEN the job ended as it really ended, and only the job's own session holds its work
    const std::optional<AutomationOutcome> partial = partialOf(w, road.job);
    switch (c.fault) {
    case Fault::proToolsQuits:
        EXPECT_EQ(end.state, "failed");
        EXPECT_EQ(end.failure, quitText);
        break;
    case Fault::connectionDrops:
        EXPECT_EQ(end.state, "failed");
        EXPECT_EQ(end.failure, lostText);
        break;
    case Fault::strayModal:
    case Fault::focusStolen:
        // Nothing cut the job off from its session: it ends on its own, in its session, with no
        // key or click reaching another application.
        EXPECT_TRUE(end.state == "completed" || end.state == "failed") << end.state;
        EXPECT_EQ(w.openSessionFile(), road.song);
        EXPECT_TRUE(w.pt.world.desktop->receivedBy(road.bystander).empty());
        break;
    }
    if (c.fault == Fault::proToolsQuits || c.fault == Fault::connectionDrops) {
        // AND the queue is paused with the job failed in its place and the next one waiting, what
        // the job did kept and counted no higher than what was asked
        EXPECT_EQ(w.endOf(road.next).state, "queued");
        EXPECT_FALSE(w.queue->isProcessing());
        if (partial) {
            EXPECT_EQ(partial->requested, road.requested);
            EXPECT_LE(partial->applied, road.requested);
        }
    }
    if (end.state == "completed") {
        // A completed job's count is what its session holds: every applied track is there.
        ASSERT_TRUE(end.outcome.has_value());
        EXPECT_EQ(end.outcome->applied + static_cast<std::int64_t>(end.outcome->skipped.size()), road.requested);
    }
    w.pt.proTools.faults().setDropCalls(false);
}

// A row of the matrix: one kind of job and one fault, at every point on both hosts.
struct Row {
    Kind kind;
    Fault fault;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << nameOf(row.kind) << " " << nameOf(row.fault);
}

class JobInterruptionRoad : public ::testing::TestWithParam<Row> {};

TEST_P(JobInterruptionRoad, TheJobWritesOnlyIntoItsSessionAndEndsAsItReallyEnded)
{
    for (const Cell& cell : cells()) {
        if (cell.kind == GetParam().kind && cell.fault == GetParam().fault) {
            SCOPED_TRACE(::testing::PrintToString(cell));
            runCell(cell);
        }
    }
}

std::vector<Row> rows()
{
    std::vector<Row> all;
    for (const Kind kind : {Kind::import_, Kind::organise}) {
        for (const Fault fault : {Fault::proToolsQuits, Fault::connectionDrops, Fault::strayModal,
                                  Fault::focusStolen}) {
            all.push_back({kind, fault});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(JobInterruptionRoad, JobInterruptionRoad, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return nameOf(info.param.kind) + nameOf(info.param.fault);
                         });

// Pro Tools stops answering part way through the job (every reply held from a call on) and the
// user presses Cancel: the job ends cancelled within a second, whatever Pro Tools does.
TEST(JobInterruptionRoad, CancelEndsAJobWhosePTSLCallsGoUnansweredWithinASecond)
{
    for (const Kind kind : {Kind::import_, Kind::organise}) {
        for (const int percent : {10, 50, 90}) {
            SCOPED_TRACE(nameOf(kind) + " stalled at " + std::to_string(percent) + "%");
            // GIVEN the job queued, Pro Tools holding every reply from its call at that share on
            const ptsim::HostVersion host{2025, 10, 0};
            const std::size_t at = std::max<std::size_t>(2, cleanCalls(kind, host) * percent / 100);
            Road road(kind, host, false);
            ImportRoadWorld& w = road.w;
            auto counter = std::make_shared<CallCounter>(w, road.job);
            const auto held = std::make_shared<std::atomic<bool>>(false);
            auto cancelledAt = std::make_shared<std::optional<sk::MonotonicInstant>>();
            w.pt.proTools.server().setCallObserver(
                [&w, &road, counter, held, cancelledAt, at](const ptsim::CallRecord& call) {
                    if (counter->note(call) < at || held->exchange(true)) {
                        return;
                    }
                    w.pt.proTools.faults().setHoldReplies(true);
                    // WHEN the user presses Cancel while the call waits
                    sk::postToMain([&w, &road, cancelledAt] {
                        *cancelledAt = w.pt.world.time.monotonicNow();
                        w.queue->cancelJob(road.job.id);
                    });
                });

            const JobEnd end = w.run(road.job);
            const sk::MonotonicInstant ended = w.pt.world.time.monotonicNow();
            w.pt.proTools.server().setCallObserver({});
            w.pt.proTools.faults().setHoldReplies(false);
            w.pt.proTools.releaseHeldReplies();

            // THEN the job is cancelled within a second of the press
            ASSERT_TRUE(*held);
            ASSERT_TRUE(cancelledAt->has_value());
            EXPECT_EQ(end.state, "cancelled") << end.failure;
            EXPECT_LE(ended - **cancelledAt, std::chrono::seconds(1));
        }
    }
}

// The connection drops while the runner opens the job's session, Pro Tools still running: the
// job is cut off as it is when the connection drops under the automation, not failed on its own.
TEST(JobInterruptionRoad, AConnectionLostWhileTheJobsSessionOpensPausesTheQueue)
{
    // GIVEN Pro Tools running without a session, and an organise pass over "Song" on disk queued
    // with another job behind it
    ImportRoadWorld w;
    const fs::path song = w.pt.saveSessionFile("Song", {"Kick"});
    MultiTrackImportData data;
    data.tracks = {keptAs("Kick", "Kick In", "Drums", 14)};
    const QueueJob job = w.enqueueOrganize("Song", std::move(data), song);
    const QueueJob next = w.enqueueOrganize("Next", MultiTrackImportData{}, song);
    // AND every call dropped from the one that opens the session on
    const auto dropped = std::make_shared<std::atomic<bool>>(false);
    w.pt.proTools.server().setCallObserver([&w, dropped](const ptsim::CallRecord& call) {
        if (call.command() == static_cast<int>(ptsl::CId_OpenSession) && !dropped->exchange(true)) {
            w.pt.proTools.faults().setDropCalls(true);
        }
    });

    // WHEN the queue runs
    const JobEnd end = w.run(job);
    w.pt.proTools.server().setCallObserver({});
    w.pt.proTools.faults().setDropCalls(false);

    // THEN the job failed as cut off by the lost connection, and the next one waits
    ASSERT_TRUE(*dropped);
    EXPECT_EQ(end.state, "failed");
    EXPECT_EQ(end.failure, lostText);
    EXPECT_EQ(w.endOf(next).state, "queued");
    EXPECT_TRUE(w.pt.isRunning());
}

} // namespace
} // namespace quenda::test
