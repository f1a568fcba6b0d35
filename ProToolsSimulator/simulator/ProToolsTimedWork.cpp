/*
 * Supplies the time that the rest of ProTools works by and the work that outlasts a call.
 * timingMutex_ guards the clock, scheduler, quit handler and playback flag; callbacks are copied
 * under it and called after it is released, so they may use ProTools again. ExportMix is planned
 * like any other command but answered by its render, and playback advances in steps that schedule
 * one another.
 */
#include <ProToolsSimulator/simulator/ProTools.h>

#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/simulator/ExportMixBounce.h>

// ProTools' timed work: its clock and scheduler, its bounces, and ExportMix answered when its render ends.

namespace ptsim {

void ProTools::serveExportMix(const CallRecord& call, const std::shared_ptr<PendingReply>& pending)
{
    std::optional<PlannedBounce> planned;
    // Stands in for ExportMix's own handler, so planning passes the usual refusals under the usual
    // lock. It only fills planned; capturing that by reference works because answer runs it before
    // returning.
    const CommandHandler plan = [&planned](Context& context) {
        planned = planExportMix(context);
        return std::string();
    };
    Reply reply = answer(call, &plan);
    // Nothing was planned when the call was refused or planning threw, and the reply then already
    // holds the error.
    if (!planned) {
        pending->answer(std::move(reply));
        return;
    }
    runExportMix(*this, std::move(*planned), pending, std::move(reply));
}

void ProTools::setClock(const sk::Clock& clock)
{
    std::lock_guard lock(timingMutex_);
    clock_ = &clock;
}

const sk::Clock& ProTools::clock() const
{
    std::lock_guard lock(timingMutex_);
    return *clock_;
}

void ProTools::setScheduler(Scheduler scheduler)
{
    std::lock_guard lock(timingMutex_);
    scheduler_ = std::move(scheduler);
}

void ProTools::runAfter(std::chrono::nanoseconds delay, std::function<void()> work)
{
    Scheduler scheduler;
    {
        std::lock_guard lock(timingMutex_);
        scheduler = scheduler_;
    }
    // Without a scheduler the work runs inside this call, so callers must not hold a lock that the
    // work takes.
    if (scheduler) {
        scheduler(delay, std::move(work));
    } else {
        work();
    }
}

BounceRunner& ProTools::bounces()
{
    return *bounces_;
}

void ProTools::setQuitHandler(std::function<void()> quit)
{
    std::lock_guard lock(timingMutex_);
    quitHandler_ = std::move(quit);
}

void ProTools::quitOnItsOwn()
{
    std::function<void()> quit;
    {
        std::lock_guard lock(timingMutex_);
        quit = quitHandler_;
    }
    if (quit) {
        quit();
    }
}

void ProTools::followPlayback()
{
    bool rolling = false;
    {
        std::lock_guard lock(mutex_);
        if (state_.session) {
            advancePlayback(*state_.session, clock().now().secondsSinceReferenceDate);
            rolling = state_.session->transport != TransportState::stopped;
        }
    }
    {
        std::lock_guard lock(timingMutex_);
        // One step at most is waiting: three commands within 50 ms still start a single chain.
        // Without a scheduler it must stop here, as runAfter would run each step at once and
        // recurse while the transport rolls.
        if (!rolling || playbackTicking_ || !scheduler_) {
            return;
        }
        playbackTicking_ = true;
    }
    runAfter(std::chrono::milliseconds(50), [this] {
        {
            std::lock_guard lock(timingMutex_);
            // Cleared before followPlayback, which would otherwise see a step still waiting and
            // end the chain.
            playbackTicking_ = false;
        }
        followPlayback();
        notifyObservers();
    });
}

} // namespace ptsim
