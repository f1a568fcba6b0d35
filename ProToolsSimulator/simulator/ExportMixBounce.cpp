/*
 * Starts the planned bounce and turns its end into the answer to the client's call. The answer
 * normally comes from the done callback, when the render ends. With the early-reply fault it is
 * sent before the render starts and the callback stays silent, so that pending is answered no more
 * than once on either path.
 */
#include <ProToolsSimulator/simulator/ExportMixBounce.h>

#include <ProToolsSimulator/commands/CommandError.h>
#include <ProToolsSimulator/simulator/ProTools.h>

#include <grpcpp/support/status.h>

namespace ptsim {

namespace {

Reply failure(const std::string& type, const std::string& message)
{
    return Reply::failed({{type, message, false}});
}

} // namespace

void runExportMix(ProTools& proTools, PlannedBounce planned, std::shared_ptr<PendingReply> pending, Reply completed)
{
    BounceRunner& bounces = proTools.bounces();
    if (planned.job.settings.container != AudioContainer::mp3 && bounces.dialogSettings().addMp3) {
        planned.job.settings.addMp3 = true; // Pro Tools' sticky Add MP3
    }
    const bool early = proTools.faults().bounceFault() == BounceFault::repliesEarly;
    // This check comes before the early reply, so a busy host is reported even with that fault
    // set.
    if (bounces.running()) {
        pending->answer(failure(errorType::hostIsBusy, "Pro Tools is busy with another bounce."));
        return;
    }
    if (early) {
        pending->answer(completed);
    }
    const auto started = bounces.start(
        std::move(planned.session), std::move(planned.job), [pending, completed, early](const BounceOutcome& outcome) {
            if (early) {
                return;
            }
            switch (outcome.end) {
            case BounceEnd::finished:
                pending->answer(completed);
                break;
            case BounceEnd::cancelled:
                pending->answer(failure(errorType::unknownError, "The bounce was cancelled."));
                break;
            case BounceEnd::failed:
                pending->answer(failure(errorType::unknownError, "The bounce could not be written: " + outcome.error));
                break;
            case BounceEnd::quit:
                pending->answer(Reply::failedCall(grpc::Status(grpc::StatusCode::UNAVAILABLE, "Socket closed")));
                break;
            }
        });
    // Another bounce can start between the running() check and start(). start() then returns none
    // and never calls the callback, so the answer has to come from here, unless it was sent early.
    if (!started && !early) {
        pending->answer(failure(errorType::hostIsBusy, "Pro Tools is busy with another bounce."));
    }
}

} // namespace ptsim
