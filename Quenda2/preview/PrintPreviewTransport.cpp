// The queued bodies that drive the transport of a running preview: pause, resume and scrub.

#include <Quenda2/preview/PrintPreviewController.h>

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/preview/PrintPreviewShared.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/text/Text.h>

namespace quenda {

using sk::log::pub;

// Connects, awaits settlePending and then halts the transport, leaving the clock fields and the
// playing state alone. A failure at any of these steps is logged and swallowed, so the caller sees
// a normal end.
QCoro::Task<void> PrintPreviewController::pauseTransport()
{
    QPointer<PrintPreviewController> self(this);
    ProToolsExportSessionViewModel* model = viewModel_.data();
    if (model == nullptr || !model->deps() || model->deps()->ptsl == nullptr) {
        co_return;
    }
    ptk::PTSLClient& ptsl = *model->deps()->ptsl;
    // This copy keeps the shared state alive across the awaits even when the controller is
    // destroyed while the body is suspended. The sleeper reference is likewise taken before the
    // first await, so the steps below don't read members of a controller that may be gone.
    const std::shared_ptr<PrintPreviewShared> shared = shared_;
    sk::Sleeper& sleeper = sleeper_;
    isDrivingTransport_ = true;
    try {
        co_await ptsl.connect("Velto!", "Quenda");
        co_await PrintPreviewShared::settlePending(shared, ptsl);
        co_await haltPreviewTransport(ptsl, sleeper);
    } catch (...) {
        previewLog().error("PrintPreview: couldn't pause the transport: ",
                           pub(previewErrorText(std::current_exception())));
    }
    // Reached after success and after a caught error alike, so the flag can't stay set on a
    // controller that still exists.
    if (self) {
        isDrivingTransport_ = false;
    }
}

// Seeks to the frozen position, starts the transport and anchors the clock to that start. After
// each await it asks endedMeanwhile before going on, because the controller may be gone or another
// print active by then.
QCoro::Task<void> PrintPreviewController::resumePlayback()
{
    QPointer<PrintPreviewController> self(this);
    ProToolsExportSessionViewModel* model = viewModel_.data();
    if (model == nullptr || !model->deps() || model->deps()->ptsl == nullptr || !activePrintID_) {
        co_return;
    }
    ptk::PTSLClient& ptsl = *model->deps()->ptsl;
    const std::shared_ptr<PrintPreviewShared> shared = shared_;
    isDrivingTransport_ = true;
    // Read before the first await, so the seek, the clock and the error path share one position.
    // Without a window origin there is no place to seek to and the clock counts from 0.
    const double x = windowHasOrigin_ ? frozenTime_ : 0.0;
    const std::optional<QUuid> active = activePrintID_;
    // A stop or a newer start while this body awaits Pro Tools has ended this preview: the play
    // state is theirs now (the restore they queued stops a transport started here).
    const auto endedMeanwhile = [&] {
        if (self && activePrintID_ != active) {
            isDrivingTransport_ = false;
        }
        return !self || activePrintID_ != active;
    };
    try {
        co_await ptsl.connect("Velto!", "Quenda");
        if (endedMeanwhile()) {
            co_return;
        }
        co_await PrintPreviewShared::settlePending(shared, ptsl);
        if (endedMeanwhile()) {
            co_return;
        }
        if (windowHasOrigin_) {
            co_await seek(x, ptsl);
            if (endedMeanwhile()) {
                co_return;
            }
        }
        const TransportStart started = co_await startTransport(ptsl);
        if (endedMeanwhile()) {
            co_return;
        }
        // A transport that was already rolling wasn't started here, so the clock runs from the
        // present moment instead of from the reported start.
        clockStart_ = started.alreadyRolling ? clock_.monotonicNow() : started.at;
        clockBase_ = x;
        frozenTime_ = x;
        announceClock();
        setPlaying(true);
        startFollowing();
        isDrivingTransport_ = false;
        co_return;
    } catch (...) {
        previewLog().error("PrintPreview: couldn't resume: ", pub(previewErrorText(std::current_exception())));
    }
    if (!self) {
        co_return;
    }
    // Only a caught error leads here. The clock is put back at x with no start time, and
    // setPlaying(true) has not been reached if one of the awaits threw.
    clockBase_ = x;
    frozenTime_ = x;
    clockStart_ = std::nullopt;
    announceClock();
    isDrivingTransport_ = false;
}

// Moves the preview to offset, in seconds, and restores the play state it found: a playing preview
// is halted, moved and started again, a paused one is just moved.
QCoro::Task<void> PrintPreviewController::performScrub(double offset)
{
    QPointer<PrintPreviewController> self(this);
    ProToolsExportSessionViewModel* model = viewModel_.data();
    if (model == nullptr || !model->deps() || model->deps()->ptsl == nullptr) {
        co_return;
    }
    ptk::PTSLClient& ptsl = *model->deps()->ptsl;
    const std::shared_ptr<PrintPreviewShared> shared = shared_;
    sk::Sleeper& sleeper = sleeper_;
    // Sampled before the first await, so the halt and the restart below follow the same answer
    // even if isPlaying_ changes in between.
    const bool wasPlaying = isPlaying_;
    isDrivingTransport_ = true;
    try {
        co_await ptsl.connect("Velto!", "Quenda");
        co_await PrintPreviewShared::settlePending(shared, ptsl);
        if (wasPlaying) {
            co_await haltPreviewTransport(ptsl, sleeper);
        }
        if (!self) {
            co_return;
        }
        co_await seek(offset, ptsl);
        if (!self) {
            co_return;
        }
        // The clock is parked at the new offset before the restart. If startTransport throws, it
        // stays there without a start time instead of running on from the old position.
        clockBase_ = offset;
        frozenTime_ = offset;
        clockStart_ = std::nullopt;
        announceClock();
        if (wasPlaying) {
            const TransportStart started = co_await startTransport(ptsl);
            if (!self) {
                co_return;
            }
            clockStart_ = started.alreadyRolling ? clock_.monotonicNow() : started.at;
            clockBase_ = offset;
            frozenTime_ = offset;
            announceClock();
        }
    } catch (...) {
        previewLog().error("PrintPreview: scrub to ", pub(sk::text::formatFixed(offset, 6)),
                           "s failed: ", pub(previewErrorText(std::current_exception())));
    }
    if (self) {
        isDrivingTransport_ = false;
    }
}

} // namespace quenda
