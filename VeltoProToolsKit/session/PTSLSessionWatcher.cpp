/*
 * Merges two sources into one channel: events read from the client's subscription, and a quit
 * event worked out from running checks. Workspace notifications lead to a check, which starts the
 * subscription task or, after a quit, cancels it. That task then loops by itself: read until the
 * feed ends, ask whether Pro Tools still runs, pause, reopen. The checks and the loop share
 * streamTask_, which must be empty before a new loop can start.
 */
#include <VeltoProToolsKit/session/PTSLSessionWatcher.h>

#include <VeltoProToolsKit/client/PTSLLogger.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QPointer>

#include <chrono>
#include <cstdio>
#include <exception>

namespace ptk {

using sk::log::pub;

PTSLSessionWatcher::PTSLSessionWatcher(PTSLClient& client, ProToolsDetecting& detection, double retryInterval,
                                       sk::Workspace& workspace, sk::Sleeper& sleeper, QObject* parent)
    : QObject(parent)
    , client_(client)
    , detection_(detection)
    , retryInterval_(retryInterval)
    , retryNanoseconds_(static_cast<std::uint64_t>(retryInterval * 1e9))
    , workspace_(workspace)
    , sleeper_(sleeper)
{
    auto [producer, consumer] = sk::AsyncChannel<ProToolsSessionEvent>::make();
    continuation_ = std::move(producer);
    events_ = std::move(consumer);
}

PTSLSessionWatcher::~PTSLSessionWatcher()
{
    streamTask_.cancel();
    syncTask_.cancel();
    continuation_.finish();
}

ProToolsSessionEventStream PTSLSessionWatcher::events()
{
    return std::move(events_);
}

void PTSLSessionWatcher::start()
{
    if (started_) {
        return;
    }
    started_ = true;
    // The connections are kept so that stop() can undo them; otherwise a later start() would
    // connect twice and run two checks per notification.
    observers_.push_back(
        connect(&workspace_, &sk::Workspace::applicationLaunched, this, [this] { refreshRunningState(); }));
    observers_.push_back(
        connect(&workspace_, &sk::Workspace::applicationTerminated, this, [this] { refreshRunningState(); }));
    // Pro Tools may already be running, in which case no launch signal would come to trigger the
    // first check.
    refreshRunningState();
}

void PTSLSessionWatcher::stop()
{
    streamTask_.cancel();
    syncTask_.cancel();
    streamTask_ = {};
    syncTask_ = {};
    for (const auto& observer : observers_) {
        disconnect(observer);
    }
    observers_.clear();
    // proToolsWasRunning_ keeps its value, so a quit that happens while stopped is reported by the
    // first check after the next start().
    started_ = false;
}

void PTSLSessionWatcher::refreshRunningState()
{
    // Without this, an older check that answers late could overwrite the result of a newer one.
    syncTask_.cancel();
    syncTask_ =
        sk::TaskHandle<void>::start(this, [this, self = QPointer(this)](std::stop_token stop) -> QCoro::Task<void> {
            if (!self || stop.stop_requested()) {
                co_return; // the body starts a turn later: the watcher may be gone by then
            }
            const bool running = co_await detection_.isProToolsRunning();
            if (!self || stop.stop_requested()) {
                co_return;
            }
            // The quit is reported on the change only: answers true, false, false send one
            // proToolsQuit, at the first false.
            const bool wasRunning = proToolsWasRunning_;
            proToolsWasRunning_ = running;
            if (running) {
                startEventStream();
            } else if (wasRunning) {
                streamTask_.cancel();
                // Emptied so that the next launch can open a new subscription.
                streamTask_ = {};
                continuation_.send(ProToolsSessionEvent::proToolsQuit);
            }
        });
}

void PTSLSessionWatcher::startEventStream()
{
    // A check follows the launch or end of any application, so a running answer may find the loop
    // already active.
    if (streamTask_) {
        return;
    }
    streamTask_ =
        sk::TaskHandle<void>::start(this, [this, self = QPointer(this)](std::stop_token stop) -> QCoro::Task<void> {
            if (self && !stop.stop_requested()) {
                co_await subscription(std::move(stop));
            }
        });
}

QCoro::Task<void> PTSLSessionWatcher::subscription(std::stop_token stop)
{
    // Lives in the coroutine's frame, so it can still be tested after a co_await during which the
    // watcher was destroyed.
    const QPointer<PTSLSessionWatcher> self(this);
    long attempt = 0;
    while (true) {
        if (stop.stop_requested() || !self) {
            co_return;
        }
        ++attempt;
        ptslLogger().debug("watcher: opening event subscription (attempt ", pub(attempt), ")");
        ProToolsSessionEventStream stream = client_.sessionEvents();
        // Carries the error out of the handler, since co_await is not allowed inside a catch
        // block.
        std::exception_ptr failure;
        try {
            while (true) {
                const std::optional<ProToolsSessionEvent> event = co_await stream.next(stop);
                if (!event) {
                    break;
                }
                if (!self) {
                    co_return;
                }
                ptslLogger().debug("watcher: event received → ", pub(caseName(*event)));
                if (*event == ProToolsSessionEvent::subscribed) {
                    // Counts attempts since the last successful subscription: if the third attempt
                    // subscribes and its feed later ends, the next opening is logged as attempt 1.
                    attempt = 0;
                }
                continuation_.send(*event);
            }
        } catch (...) {
            // Whatever ended the feed, the client's cancellation included, is one failed attempt:
            // this task's own cancellation ends the read as a finished feed.
            failure = std::current_exception();
        }
        // A cancelled task still says how its feed ended and asks whether Pro Tools runs: a quit
        // leaves that trace in the log. Only a watcher that is gone stops here.
        if (!self) {
            co_return;
        }
        if (failure) {
            ptslLogger().debug("watcher: event stream attempt ", pub(attempt), " failed → ", pub(sk::describe(failure)),
                               " — retrying in ", pub(sk::text::formatFixed(retryInterval_)), "s");
        } else {
            ptslLogger().debug("watcher: event stream finished (no error) — retrying");
        }
        const bool running = co_await detection_.isProToolsRunning();
        if (!self) {
            co_return;
        }
        if (!running) {
            // A cancelled loop leaves the handle alone, because it may already belong to a newer
            // loop. An uncancelled one clears it, or startEventStream() would return early at the
            // next launch. No quit is sent here; that is left to refreshRunningState().
            if (!stop.stop_requested()) {
                streamTask_ = {};
            }
            co_return;
        }
        // An interval of 2.5 s gives a pause of 2,500,000,000 ns.
        const auto pause = std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(retryNanoseconds_));
        const sk::SleepResult slept = co_await sleeper_.sleep(pause, stop);
        if (slept == sk::SleepResult::cancelled || stop.stop_requested() || !self) {
            co_return;
        }
    }
}

} // namespace ptk
