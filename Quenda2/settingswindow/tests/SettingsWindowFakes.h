/*
 * Both fakes suspend their coroutine on a latch until release opens it, take their answers from
 * public fields and record the calls they got in others. The route fake makes a new latch for each
 * read while holds is set; the template reader waits in every read, on one latch that the test may
 * replace.
 */
#pragma once

// Fakes that hold a read open until the test lets it finish: the route discovery of the open
// session and the template reader.

#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace quenda::test {

// Only discoverAllRoutes counts, waits and uses answers; the other reads return empty values at
// once. The stop token is ignored, so a cancelled read still ends with its answer and the caller
// has to drop it.
class HeldRouteDiscovery final : public DAWRouteDiscovery {
public:
    // What each read answers, in order; the last repeats.
    std::vector<std::vector<RouteOutput>> answers{{}};
    bool holds = false; // reads wait for release()
    int reads = 0;
    bool gateWasHeld = true;

    void release()
    {
        // Opens the latches made so far. A read that starts later waits for another call.
        for (auto& latch : latches_) {
            latch->open();
        }
    }

    QCoro::Task<std::vector<RouteOutput>> outputPopUpValues() override { co_return std::vector<RouteOutput>{}; }
    QCoro::Task<RoutingFolderInputs> routingFolderInputs() override { co_return RoutingFolderInputs{}; }
    QCoro::Task<TrackIOReading> trackIO() override { co_return TrackIOReading{}; }
    QCoro::Task<DiscoveredRoutes> discoverBuses(std::stop_token) override { co_return DiscoveredRoutes{}; }
    QCoro::Task<DiscoveredRoutes> discoverAllRoutes(std::stop_token) override
    {
        // Once a read runs without the gate the flag stays false, however many later reads hold
        // it.
        gateWasHeld = gateWasHeld && ProToolsRouteDiscovery::IOSetupGate::shared().isHeld();
        // With two answers, reads 0, 1 and 2 get entries 0, 1 and 1. The list must hold at least
        // one entry.
        const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(reads), answers.size() - 1);
        ++reads;
        // Copied before the wait, so changing answers does not affect a read already held.
        DiscoveredRoutes result{answers[index], {}, {}};
        if (holds) {
            auto latch = std::make_shared<sk::AsyncLatch>();
            latches_.push_back(latch);
            co_await latch->wait();
        }
        co_return result;
    }

private:
    std::vector<std::shared_ptr<sk::AsyncLatch>> latches_;
};

class HeldTemplateReader final : public SessionTemplateReading {
public:
    SessionTemplateReadOutcome outcome;
    std::exception_ptr failure;
    std::vector<SessionTemplateReadPhase> phases; // reported before the read waits
    std::vector<std::filesystem::path> files;
    std::vector<TemplateCachePolicy> policies;
    std::shared_ptr<sk::AsyncLatch> latch = std::make_shared<sk::AsyncLatch>();

    void release() { latch->open(); }

    QCoro::Task<SessionTemplateReadOutcome> read(std::filesystem::path file, TemplateCachePolicy policy,
                                                 SessionTemplateReadPhaseCallback onPhase) override
    {
        files.push_back(file);
        policies.push_back(policy);
        for (SessionTemplateReadPhase phase : phases) {
            onPhase(phase);
        }
        // The copy keeps the latch alive while the read waits, even if the test puts another in
        // the field.
        auto held = latch;
        co_await held->wait();
        // Looked at after the wait, as is outcome, so a test can set either while the read is
        // held. A failure wins over an outcome.
        if (failure) {
            std::rethrow_exception(failure);
        }
        SessionTemplateReadOutcome result = outcome;
        co_return result;
    }
};

} // namespace quenda::test
