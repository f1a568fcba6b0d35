/*
 * Both request coroutines note what was asked in a list and then hand over to one shared ending,
 * which waits for the latch and either throws the scripted failure or sets the open session. A
 * test opens the latch to let requests through, or swaps in a fresh one first to look at the state
 * while a request is still running.
 */
#pragma once
// Session management as the destination step's tests script it.
#include <Quenda2/importmodel/ImportDestinationStep.h>
#include <SystemKit/concurrency/AsyncLatch.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda::test {

// Session management as scripted: a request opens the session it names, or fails.
class FakeSessionOpening final : public ImportSessionOpening {
public:
    std::optional<ptk::SessionInfo> currentSession() const override { return session; }
    QCoro::Task<void> openSession(std::filesystem::path url) override
    {
        requests.push_back("open " + url.string());
        auto finishing = finish(url);
        co_await std::move(finishing);
    }
    QCoro::Task<void> prepareDestination(ImportDestination destination) override
    {
        const auto* created = std::get_if<ImportDestination::NewSession>(&destination.value);
        requests.push_back(created ? "create " + created->name : "prepare");
        // Name "Mix" in "/S" gives /S/Mix/Mix.ptx.
        const std::filesystem::path url = created ? created->folder / created->name / (created->name + ".ptx")
                                                  : std::filesystem::path("/T/From.ptx");
        auto finishing = finish(url);
        co_await std::move(finishing);
    }

    std::optional<ptk::SessionInfo> session;
    std::optional<std::string> failure;
    std::shared_ptr<sk::AsyncLatch> latch = std::make_shared<sk::AsyncLatch>();
    std::vector<std::string> requests;

private:
    QCoro::Task<void> finish(std::filesystem::path url)
    {
        // Own reference, so a test may replace the latch while this request still waits on the old
        // one.
        const auto held = latch;
        auto waiting = held->wait();
        co_await std::move(waiting);
        // Read after the wait, so a failure set while the request is held still counts.
        if (failure) {
            throw std::runtime_error(*failure);
        }
        session = ptk::SessionInfo{url.stem().string(), url, 48000, 24};
    }
};

} // namespace quenda::test
