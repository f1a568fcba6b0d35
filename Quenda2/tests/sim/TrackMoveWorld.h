#pragma once

// A simulated Pro Tools whose session holds folders and tracks laid out by the test, for the tests
// of folder placement and the reorder: runs either to its end on virtual time and reads back
// what the session holds afterwards, name, folder and kind, in Pro Tools' order: in its model,
// over PTSL, and in its session file once saved.

#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/model/Track.h>

#include <SystemKit/events/EventPosting.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

// One track of the session: its name, the folder holding it (empty at the top level) and whether
// it is a folder track itself.
struct TrackRow {
    std::string name;
    std::string parent;
    bool folder = false;

    bool operator==(const TrackRow&) const = default;
};
using TrackRows = std::vector<TrackRow>;

inline std::ostream& operator<<(std::ostream& out, const TrackRow& row)
{
    out << (row.folder ? "folder " : "") << row.name;
    if (!row.parent.empty()) {
        out << " in " << row.parent;
    }
    return out;
}

inline TrackRow folderRow(std::string name, std::string parent = {})
{
    return {std::move(name), std::move(parent), true};
}
inline TrackRow trackRow(std::string name, std::string parent = {})
{
    return {std::move(name), std::move(parent), false};
}

class TrackMoveWorld {
public:
    using Names = std::vector<std::string>;

    // The rows in session order; a row's folder must come before it.
    explicit TrackMoveWorld(const TrackRows& rows, ptsim::ProToolsOptions options = {}) : pt(std::move(options))
    {
        pt.openSession("Moves");
        pt.proTools.editSession([&](ptsim::Session& session) {
            for (const TrackRow& row : rows) {
                ptsim::Track track =
                    row.folder ? ptsim::makeTrack(row.name, ptsim::TrackType::basicFolder, ptsim::TrackFormat::none)
                               : ptsim::makeTrack(row.name);
                if (!row.parent.empty()) {
                    track.parentId = session.findTrack(row.parent)->id;
                }
                session.tracks.push_back(std::move(track));
            }
        });
        pt.observeKeys([this](const sk::PostedEvent& event) {
            if (event.type == sk::EventType::keyDown && (event.flags & sk::eventFlags::control) != 0) {
                controlKeys.push_back(event.keyCode);
            }
        });
    }

    // Runs the placement, or the reorder, to its end; what it returned.
    Names place(Names group, std::string folder, ptk::PTSLClient* client = nullptr)
    {
        ProToolsTrackReorder reorder(client != nullptr ? *client : pt.ptsl(), ops, opsTime, pt.world.workspace,
                                     opsTime);
        return drive(reorder.placeInFolders(std::move(group), std::move(folder)));
    }
    Names reorder(Names desired, ptk::PTSLClient* client = nullptr)
    {
        ProToolsTrackReorder reorder(client != nullptr ? *client : pt.ptsl(), ops, opsTime, pt.world.workspace,
                                     opsTime);
        return drive(reorder.reorderToEditorOrder(std::move(desired)));
    }

    // The session's tracks now, in Pro Tools' order.
    TrackRows rows() const
    {
        TrackRows rows;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                const ptsim::Track* parent =
                    track.parentId.empty() ? nullptr : state.session->trackWithId(track.parentId);
                rows.push_back(
                    {track.name, parent != nullptr ? parent->name : std::string(), ptsim::isFolder(track.type)});
            }
        });
        return rows;
    }

    // The session's tracks as Pro Tools reports them over PTSL, in its order, a folder's tracks
    // within it.
    TrackRows rowsOverPTSL()
    {
        TrackRows rows;
        for (const ptk::Track& track : run(pt.ptsl().trackList())) {
            const bool folder =
                track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder;
            rows.push_back({track.name, track.parent, folder});
        }
        return rows;
    }

    // Closes the session over PTSL, saving it, and reads its session file back from disk.
    TrackRows rowsOnDisk()
    {
        std::filesystem::path file;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) { file = state.session->sessionFile(); });
        run(closeSaving());
        const ptsim::Session saved = ptsim::loadSession(file);
        TrackRows rows;
        for (const ptsim::Track& track : saved.tracks) {
            const ptsim::Track* parent = track.parentId.empty() ? nullptr : saved.trackWithId(track.parentId);
            rows.push_back({track.name, parent != nullptr ? parent->name : std::string(), ptsim::isFolder(track.type)});
        }
        return rows;
    }

    // Another application, made on first use, which the test may bring to the front.
    sk::ProcessId bystander()
    {
        if (bystander_ == 0) {
            bystander_ = pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
        }
        return bystander_;
    }

    std::vector<std::string> lines() const { return automationLines(capture); }
    std::vector<std::string> linesWith(const std::string& fragment) const { return linesContaining(lines(), fragment); }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    // The operation's own pauses run on a clock of their own, moved with the world's, so that
    // moving it never times out a PTSL call in flight.
    sk::VirtualTime opsTime;
    ProToolsWindowOps ops{opsTime, pt.world.workspace};
    // The key codes sent to Pro Tools with the Control key down, in order (the scroll keys).
    std::vector<sk::KeyCode> controlKeys;
    // The run's length on the operation's clock.
    long long elapsedMs = 0;

private:
    QCoro::Task<bool> closeSaving()
    {
        co_await pt.ptsl().closeSession(true);
        co_return true;
    }

    template <class T> T run(QCoro::Task<T> task)
    {
        const auto started = start(std::move(task), opsTime);
        runOnTwoClocks(started, opsTime, pt.world.time, opsTime.monotonicNow(), pt.world.time.monotonicNow(), 60000);
        EXPECT_TRUE(started->done) << "the call did not finish";
        return started->result.value_or(T{});
    }

    Names drive(QCoro::Task<Names> task)
    {
        const auto opsBegun = opsTime.monotonicNow();
        const auto worldBegun = pt.world.time.monotonicNow();
        const auto started = start(std::move(task), opsTime);
        runOnTwoClocks(started, opsTime, pt.world.time, opsBegun, worldBegun, 60000);
        EXPECT_TRUE(started->done) << "the run did not finish";
        elapsedMs = millisecondsAt(started->finishedAt) - millisecondsAt(opsBegun);
        return started->result.value_or(Names{});
    }

    sk::ProcessId bystander_ = 0;
};

} // namespace quenda::test
