/*
 * Lets a test play the sources behind the toolbar buttons by hand. The publish methods store a
 * value and then emit the base's signal, while calls coming from the code under test are recorded
 * in public members for the test to read. A latch can hold a track refresh halfway, so the state
 * during loading can be observed. The helpers at the end build the smallest engine and job such a
 * test needs.
 */
#pragma once

// Fakes of what the panel top bar reads: the queue, the export model's refresh side and the
// import model's routing side. They publish through their bases' signals, as the real ones do.

#include <Quenda2/ui/RefreshExportButton.h>
#include <Quenda2/ui/RoutingToolbarButtons.h>

#include <Quenda2/queue/HeldQueue.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <memory>
#include <string>
#include <vector>

namespace quenda::ui::test {

using FakeToolbarQueue = HeldQueue;

// The two re-reads log their calls; each waits for its gate while the test holds it closed.
class FakeExportRefresh : public ExportRefreshSource {
public:
    bool hasOpenSession() const override { return hasOpenSession_; }
    bool routesLoading() const override { return routesLoading_; }

    QCoro::Task<> refreshTracks() override
    {
        // Logged before the wait, so a test can tell a refresh that has started from one that has
        // finished.
        calls.push_back("refreshTracks");
        // The local copy shares ownership of the latch, so a test may replace tracksGate while
        // this coroutine is suspended without destroying the latch it waits on.
        auto gate = tracksGate;
        co_await gate->wait();
        calls.push_back("refreshTracks done");
    }
    // Logs one entry and finishes without waiting. The co_return is what makes this body a
    // coroutine.
    QCoro::Task<> refreshIO() override
    {
        calls.push_back("refreshIO");
        co_return;
    }

    void publishOpenSession(bool open)
    {
        // Stored before the signal, so a slot that reads hasOpenSession back sees the new value.
        // The other publish methods keep this order too.
        hasOpenSession_ = open;
        emit openSessionChanged();
    }
    void publishRoutesLoading(bool loading)
    {
        routesLoading_ = loading;
        emit routesLoadingChanged();
    }

    std::vector<std::string> calls;
    // The latch starts open, so refreshTracks runs through by default. To hold a refresh, put in a
    // closed latch before calling it and open that latch later.
    std::shared_ptr<sk::AsyncLatch> tracksGate = [] {
        auto open = std::make_shared<sk::AsyncLatch>();
        open->open();
        return open;
    }();

private:
    bool hasOpenSession_ = false;
    bool routesLoading_ = false;
};

class FakeImportRouting : public ImportRoutingSource {
public:
    const std::set<QUuid>& routingSelection() const override { return selection_; }
    // Emits on each call, even when the new selection equals the old one.
    void setRoutingSelection(std::set<QUuid> selection) override
    {
        selection_ = std::move(selection);
        emit routingSelectionChanged();
    }
    // Sends no signal; the counter goes up on each write, so a repeated write of the same anchor
    // is still seen.
    void setRoutingAnchor(std::optional<QUuid> anchor) override
    {
        anchor_ = anchor;
        anchorWrites += 1;
    }
    bool isDiscoveringRoutes() const override { return discovering_; }
    const std::vector<RouteOutput>& routeChoices() const override { return choices_; }
    // Only records the request, with an empty optional kept as an entry of its own. The selection
    // and the choices stay as they are.
    void assignRouteToSelection(std::optional<RouteOutput> route) override { assigned.push_back(std::move(route)); }

    void publishChoices(std::vector<RouteOutput> choices)
    {
        choices_ = std::move(choices);
        emit routeChoicesChanged();
    }
    void publishDiscovering(bool discovering)
    {
        discovering_ = discovering;
        emit isDiscoveringRoutesChanged();
    }

    std::optional<QUuid> anchor() const { return anchor_; }

    int anchorWrites = 0;
    std::vector<std::optional<RouteOutput>> assigned;

private:
    std::set<QUuid> selection_;
    // Starts with a random anchor instead of none, so a write that clears it can be seen through
    // anchor().
    std::optional<QUuid> anchor_ = QUuid::createUuid();
    bool discovering_ = false;
    std::vector<RouteOutput> choices_;
};

// An editor engine holding plain tracks (no clips, nothing to load or play).
inline std::unique_ptr<ve::MultiTrackEngine> makeToolbarEngine(std::size_t trackCount)
{
    auto engine = std::make_unique<ve::MultiTrackEngine>(nullptr, nullptr, 256, 1);
    ve::TrackList tracks;
    // Names count from 1 and the index passed along counts from 0: a count of 2 gives "Track 1"
    // with 0 and "Track 2" with 1. A count of 0 gives an engine with an empty track list.
    for (std::size_t i = 0; i < trackCount; ++i) {
        tracks.emplace_back(QUuid::createUuid(), "Track " + std::to_string(i + 1), std::vector<ve::TrackClip>{},
                            static_cast<std::int64_t>(i), ve::TrackCategory{});
    }
    engine->setTracks(std::move(tracks));
    return engine;
}

// Each call makes a new id, so two jobs with the same title remain distinct.
inline QueueJob toolbarJob()
{
    QueueJob job;
    job.id = QUuid::createUuid();
    job.title = "Job";
    return job;
}

} // namespace quenda::ui::test
