/*
 * Does the Pro Tools work of a print preview that must also run without its controller: reading
 * and stopping the transport, writing solos and mutes, and putting the session back. Steps passed
 * to enqueue run one after another. restoreSession connects, lets settlePending deal with an
 * earlier record, then takes the current one and hands it to undoPreviewRecord. A record that
 * finds Pro Tools unreachable or another session open goes to setPending, which has the controller
 * retry when the current session changes. The restore steps check modelGone after awaits, because
 * the client they send through goes with the export model.
 */
#include <Quenda2/preview/PrintPreviewShared.h>

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/preview/PrintPreviewController.h>
#include <Quenda2/session/SessionManager.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/text/Text.h>

#include <chrono>
#include <string_view>
#include <vector>

namespace quenda {

using sk::log::pub;

const sk::log::Logger& previewLog()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "audio");
    return logger;
}

// The stored exception is rethrown because that is the way to reach its text. The pointer must not
// be null: rethrowing a null one is undefined behaviour.
std::string previewErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

QCoro::Task<ptk::PTSLTransportState> readPreviewTransportState(ptk::PTSLClient& ptsl)
{
    ptk::PTSLTransportState state = co_await ptsl.transportState();
    constexpr std::string_view older = "TState_";
    if (state.kind() == ptk::PTSLTransportState::Case::other && state.otherText().starts_with(older)) {
        // Only the prefix is swapped, so "TState_X" is parsed again as "TS_X".
        const ptk::PTSLTransportState reread =
            ptk::PTSLTransportState::fromPTSL("TS_" + state.otherText().substr(older.size()));
        // A second parse that is still unknown is dropped and the first reading is returned, so
        // its own text stays available to the caller.
        if (reread.kind() != ptk::PTSLTransportState::Case::other) {
            co_return reread;
        }
    }
    co_return state;
}

QCoro::Task<void> waitUntilPreviewStopped(ptk::PTSLClient& ptsl, sk::Sleeper& sleeper, std::stop_token stop)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (stop.stop_requested()) {
            co_return;
        }
        // A read that throws counts as "not stopped yet" and uses up one of the six attempts.
        try {
            const ptk::PTSLTransportState state = co_await readPreviewTransportState(ptsl);
            if (state.kind() == ptk::PTSLTransportState::Case::stopped) {
                co_return;
            }
        } catch (...) {
        }
        // A wait cut short by anything but the stop goes on with the next attempt.
        co_await sleeper.sleep(std::chrono::milliseconds(100), stop);
    }
    // Six waits of 100 ms make up the 600 ms in the message, not counting the reads. A stop that
    // arrives during the last wait ends here without that message.
    if (stop.stop_requested()) {
        co_return;
    }
    previewLog().notice("PrintPreview: transport still not reporting stopped after 600ms");
}

QCoro::Task<void> haltPreviewTransport(ptk::PTSLClient& ptsl, sk::Sleeper& sleeper)
{
    std::optional<ptk::PTSLTransportState> state;
    try {
        state = co_await readPreviewTransportState(ptsl);
    } catch (...) {
    }
    // Play and stop are the same toggle, so sending it to a transport already at rest would start
    // playback. That is why the state is read first.
    if (!state || state->kind() != ptk::PTSLTransportState::Case::stopped) {
        co_await ptsl.togglePlayState();
    }
    co_await waitUntilPreviewStopped(ptsl, sleeper);
}

// Serves both to isolate the tracks and, given the inverse plan, to undo that. Writes go out one
// at a time, so when the third fails the first two stay in effect; a caller must have recorded the
// plan beforehand to be able to undo a partly applied one. The plan is held by reference and has
// to stay alive until the task is awaited to its end.
QCoro::Task<void> applyPreviewIsolation(const PreviewIsolationPlan& plan, ptk::PTSLClient& ptsl)
{
    const std::vector<PreviewIsolationWrite> writes = plan.writes();
    for (const PreviewIsolationWrite& write : writes) {
        const bool solo = write.control == PreviewIsolationWrite::Control::solo;
        previewLog().notice("PrintPreview: ", pub(solo ? "solo" : "mute"), " ", pub(write.enabled ? "ON" : "OFF"),
                            " → ", pub(sk::text::joined(write.names, ", ")));
        if (solo) {
            co_await ptsl.setTrackSoloState(write.names, write.enabled);
        } else {
            co_await ptsl.setTrackMuteState(write.names, write.enabled);
        }
    }
}

// The new task becomes the tail at once and awaits the previous tail before running body, so steps
// run in the order of the calls. A predecessor's error is swallowed and the body's own error is
// logged, so one failed step does not keep the following ones from running.
void PrintPreviewShared::enqueue(std::function<QCoro::Task<void>()> body)
{
    sk::TaskHandle<void> predecessor = work;
    work = sk::TaskHandle<void>::start([predecessor,
                                        body = std::move(body)](std::stop_token) mutable -> QCoro::Task<void> {
        if (!predecessor.isEmpty()) {
            try {
                co_await predecessor.value();
            } catch (...) {
            }
        }
        predecessor = {}; // released, never cancelled
        try {
            co_await body();
        } catch (...) {
            previewLog().error("PrintPreview: a queued step failed: ", pub(previewErrorText(std::current_exception())));
        }
    });
}

// Replaces or, with nullopt, clears the kept record. The owner is told in both cases, and the
// session watch is rebuilt to match the new state.
void PrintPreviewShared::setPending(std::optional<PreviewRestoreRecord> value)
{
    pending = std::move(value);
    if (owner) {
        Q_EMIT owner->pendingRestoreChanged();
    }
    // The old connection goes first, so repeated calls leave at most one handler, and a cleared
    // record leaves none.
    QObject::disconnect(sessionWatch);
    // Pro Tools coming back shows as a new current session: try again then.
    if (pending && owner && viewModel && viewModel->deps() && viewModel->deps()->sessionManager) {
        QPointer<PrintPreviewController> controller = owner;
        // With the controller as context object, Qt drops the connection when the controller is
        // destroyed.
        sessionWatch = QObject::connect(viewModel->deps()->sessionManager, &SessionManager::currentSessionChanged,
                                        controller.data(), [controller] {
                                            if (controller && controller->sessionMayHoldPreviewChanges()) {
                                                controller->retryPendingRestore();
                                            }
                                        });
    }
}

// The path is preferred because two sessions in different folders can share a name. Callers
// compare the text exactly, so a path noted earlier does not match a bare name read later.
QCoro::Task<std::optional<std::string>> PrintPreviewShared::openSessionIdentity(ptk::PTSLClient& ptsl)
{
    try {
        const ptk::SessionInfo info = co_await ptsl.sessionInfo();
        if (info.path && !info.path->empty()) {
            co_return info.path->string();
        }
        if (!info.name.empty()) {
            co_return info.name;
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

namespace {

// Pro Tools did not answer (gone, quit, not listening), as opposed to refusing the command.
bool previewUnreachable(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError& e) {
        using Case = ptk::PTSLError::Case;
        return e.kind() == Case::connectionFailed || e.kind() == Case::timeout || e.kind() == Case::notConnected;
    } catch (...) {
        return false;
    }
}

// The undoing of a restore: transport, solos and mutes, selection and playhead. False when
// Pro Tools could not be reached for the solos and mutes, which then may still be set.
QCoro::Task<bool> undoPreviewRecord(PreviewRestoreRecord record, ptk::PTSLClient& ptsl, sk::Sleeper& sleeper,
                                    std::stop_token stop)
{
    // Only the solo and mute step can turn this false. A transport that would not stop or a
    // playhead that could not be moved is logged, but does not make the callers keep the record.
    bool reached = true;
    // Once the export model is gone its client may be gone too: nothing more is sent.
    auto modelGone = [&stop] {
        if (stop.stop_requested()) {
            previewLog().notice("PrintPreview: the export model went during the restore \u2014 nothing more is sent");
            return true;
        }
        return false;
    };
    // Playback that was already rolling when the preview joined it has this flag unset and is left
    // alone.
    if (record.startedTransport) {
        std::optional<ptk::PTSLTransportState> state;
        try {
            state = co_await readPreviewTransportState(ptsl);
        } catch (...) {
        }
        if (modelGone()) {
            co_return reached;
        }
        previewLog().notice("PrintPreview: transport at stop — ", pub(PrintPreviewController::transportText(state)));
        // A stopped transport is not toggled, as that would start it. An unreadable state takes
        // the other branch and is treated as rolling.
        if (state && state->kind() == ptk::PTSLTransportState::Case::stopped) {
            co_await waitUntilPreviewStopped(ptsl, sleeper, stop);
        } else {
            bool toggled = false;
            try {
                co_await ptsl.togglePlayState();
                toggled = true;
            } catch (...) {
                previewLog().error("PrintPreview: couldn't stop the transport: ",
                                   pub(previewErrorText(std::current_exception())));
            }
            if (toggled) {
                co_await waitUntilPreviewStopped(ptsl, sleeper, stop);
            }
        }
    }
    if (modelGone()) {
        co_return reached;
    }
    if (record.applied) {
        try {
            co_await applyPreviewIsolation(PrintPreviewController::inversePlan(*record.applied), ptsl);
        } catch (...) {
            previewLog().error("PrintPreview: restoring the session failed — solo/mute may be left set: ",
                               pub(previewErrorText(std::current_exception())));
            // False makes the callers store the record as pending again. After a refusal by Pro
            // Tools the value stays true, the record is let go, and the selection step below still
            // runs in either case.
            reached = !previewUnreachable(std::current_exception());
        }
    }
    if (modelGone()) {
        co_return reached;
    }
    if (ptsl.hostIsAtLeast2025_06()) {
        // Without a saved selection both ends fall back to "0". With "48000" and "96000" saved,
        // that range is selected again while the playhead goes to 0.
        const std::string s = record.savedSelection ? record.savedSelection->first : "0";
        const std::string e = record.savedSelection ? record.savedSelection->second : "0";
        try {
            co_await ptsl.setTimelineSelectionWithRolls(s, e, "0", ptk::PTSLTimelineLocationType::samples);
            previewLog().notice("PrintPreview: playhead back to zero, selection restored to ", pub(s), "–", pub(e));
        } catch (...) {
            previewLog().error("PrintPreview: couldn't return the playhead to zero: ",
                               pub(previewErrorText(std::current_exception())));
        }
    } else if (record.movedLegacySelection && record.savedSelection) {
        // An older host gets its selection back only if the preview moved it, and the third
        // position is then the start of the selection instead of zero.
        const auto& [s, e] = *record.savedSelection;
        try {
            co_await ptsl.setTimelineSelectionWithRolls(s, e, s, ptk::PTSLTimelineLocationType::samples);
            previewLog().notice("PrintPreview: selection restored to ", pub(s), "–", pub(e), " (legacy Pro Tools)");
        } catch (...) {
            previewLog().error("PrintPreview: couldn't restore the selection: ",
                               pub(previewErrorText(std::current_exception())));
        }
    } else {
        previewLog().notice("PrintPreview: selection left as it is — nothing moved it on this Pro Tools");
    }
    co_return reached;
}

} // namespace

QCoro::Task<void> PrintPreviewShared::settlePending(std::shared_ptr<PrintPreviewShared> self, ptk::PTSLClient& ptsl)
{
    if (!self->pending) {
        co_return;
    }
    const std::optional<std::string> open = co_await openSessionIdentity(ptsl);
    if (!self->pending || self->modelGone.stop_requested()) {
        co_return; // settled meanwhile, or nothing left to send through
    }
    if (!open || !self->pending->session || *open != *self->pending->session) {
        // Another session (or none we can name) is open: the changes stay recorded until the
        // session they were made in is back.
        co_return;
    }
    // The record is copied out and cleared before the undo is awaited, so another caller running
    // in the meantime finds nothing pending and does not undo the same changes twice. It is put
    // back only if the undo could not reach Pro Tools.
    const PreviewRestoreRecord record = *self->pending;
    self->setPending(std::nullopt);
    previewLog().notice("PrintPreview: Pro Tools answers again — putting back what the last preview changed");
    if (!co_await undoPreviewRecord(record, ptsl, *self->sleeper, self->modelGone.get_token())) {
        self->setPending(record);
    }
}

QCoro::Task<void> PrintPreviewShared::restoreSession(std::shared_ptr<PrintPreviewShared> self)
{
    PreviewRestoreRecord& record = self->record;
    // With no plan and no saved selection there is nothing to put back, so resetting the flags is
    // enough and no connection is made.
    if (!record.applied && !record.savedSelection) {
        record.startedTransport = false;
        record.movedLegacySelection = false;
        co_return;
    }
    ProToolsExportSessionViewModel* model = self->viewModel.data();
    if (model == nullptr || !model->deps() || model->deps()->ptsl == nullptr) {
        record = {};
        co_return;
    }
    ptk::PTSLClient& ptsl = *model->deps()->ptsl;
    try {
        co_await ptsl.connect("Velto!", "Quenda");
    } catch (...) {
        previewLog().error("PrintPreview: Pro Tools unreachable — solo/mute left set: ",
                           pub(previewErrorText(std::current_exception())));
        // Kept for a later attempt with the same session open (the list tells the user meanwhile).
        PreviewRestoreRecord unreached = std::move(record);
        // Moving from an optional leaves it engaged with a moved-from value. Without this reset a
        // later call would take the hollow plan for a real one.
        record = {};
        if (unreached.applied || unreached.movedLegacySelection || unreached.savedSelection) {
            self->setPending(std::move(unreached));
        }
        co_return;
    }
    if (self->modelGone.stop_requested()) {
        co_return;
    }
    co_await settlePending(self, ptsl);
    if (self->modelGone.stop_requested()) {
        co_return;
    }
    // Taken out before the next await, so a repeated call finds an empty record and returns early
    // instead of undoing the same preview again.
    const PreviewRestoreRecord taken = std::move(self->record);
    self->record = {};
    // Solos, mutes and the selection are undone by track name: sent into another session (the
    // user may have opened one while the preview played) they would change that session.
    if (taken.session) {
        const std::optional<std::string> open = co_await openSessionIdentity(ptsl);
        if (self->modelGone.stop_requested()) {
            co_return;
        }
        if (!open || *open != *taken.session) {
            previewLog().notice("PrintPreview: another session is open \u2014 the preview's changes are kept to be "
                                "put back when its own session is open again");
            self->setPending(taken);
            co_return;
        }
    }
    // The registration outlives Pro Tools: a connect can succeed and the writes still find it gone.
    if (!co_await undoPreviewRecord(taken, ptsl, *self->sleeper, self->modelGone.get_token())) {
        self->setPending(taken);
    }
}

} // namespace quenda
