// Starting a preview: the tracks, the isolation, the window, the transport and the clock.

#include <Quenda2/preview/PrintPreviewController.h>

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/preview/PreviewTimeField.h>
#include <Quenda2/preview/PrintPreviewShared.h>
#include <Quenda2/session/SessionManager.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/text/Text.h>

#include <chrono>
#include <set>

namespace quenda {

using sk::log::pub;

// True when the print cannot be played by handing its start and stop texts to Pro Tools. A marker
// range decides this even if both times are filled in.
bool PrintPreviewController::lacksPlainRange(const Print& print)
{
    return print.markerRange.has_value() || print.startTime.empty() || print.stopTime.empty();
}

// Tells whether the preview can count from timeline zero before anything is sent. A print with a
// plain range starts at a position not yet known in seconds, so it gets false here and placeWindow
// may raise the flag later. With no client to ask, the newer host is assumed.
bool PrintPreviewController::hasTimelineOrigin(const Print& print) const
{
    if (!lacksPlainRange(print)) {
        return false;
    }
    if (!viewModel_ || !viewModel_->deps() || viewModel_->deps()->ptsl == nullptr) {
        return true;
    }
    return viewModel_->deps()->ptsl->hostIsAtLeast2025_06();
}

// Chooses the tracks, isolates them, places the window, starts the transport and then sets the
// clock, in that order. The print is taken by value because the coroutine frame needs its own copy
// across the awaits.
QCoro::Task<void> PrintPreviewController::runPreview(Print print)
{
    QPointer<PrintPreviewController> self(this);
    // During an await the controller can be destroyed or another print can become active. Each
    // such return leaves what was changed in the shared record, where the restore finds it.
    const auto stillActive = [&] { return self && self->activePrintID_ == print.id; };
    if (!stillActive()) {
        co_return;
    }
    ProToolsExportSessionViewModel* model = viewModel_.data();
    if (model == nullptr || !model->deps() || model->deps()->ptsl == nullptr) {
        setPhase(Phase::failed);
        co_return;
    }
    ptk::PTSLClient& ptsl = *model->deps()->ptsl;

    // Tracks are matched by name against the open session, so a track deleted or renamed since the
    // print was set up is left out instead of being sent to Pro Tools.
    std::set<std::string> sessionNames;
    for (const ptk::Track& track : model->sessionTracks()) {
        sessionNames.insert(track.name);
    }
    std::vector<std::string> names;
    bool solo = print.isSetSoloExport;
    // The model's choice takes precedence over the print's own list, and its second value replaces
    // the solo flag as well.
    if (const auto chosen = model->previewTrackNames(print)) {
        solo = chosen->second;
        for (const std::string& name : chosen->first) {
            if (sessionNames.contains(name)) {
                names.push_back(name);
            }
        }
    } else {
        for (const ptk::Track& track : print.tracks) {
            if (sessionNames.contains(track.name)) {
                names.push_back(track.name);
            }
        }
    }
    // An empty list may go on only when nothing is soloed and the print lists no tracks. A print
    // whose two tracks have both been deleted ends here as empty, as does a solo with nothing to
    // solo.
    if (names.empty() && (solo || !print.tracks.empty())) {
        previewLog().notice("PrintPreview: '", pub(print.displayName()), "' has no track left in this session");
        setPhase(Phase::empty);
        co_return;
    }

    // A reference of its own keeps the record alive and reachable after the controller is gone,
    // when shared_ can no longer be read.
    const std::shared_ptr<PrintPreviewShared> shared = shared_;
    std::exception_ptr failure;
    std::optional<PreviewIsolationPlan> plan;
    std::optional<TransportStart> transport;
    try {
        co_await ptsl.connect("Velto!", "Quenda");
        if (!self) {
            co_return;
        }
        // A restore that could not reach Pro Tools before goes first, so that the snapshot below
        // reads the session as the user left it.
        co_await PrintPreviewShared::settlePending(shared, ptsl);
        const std::optional<std::string> session = co_await PrintPreviewShared::openSessionIdentity(ptsl);
        if (!self) {
            co_return;
        }
        const std::vector<ptk::TrackIsolationState> snapshot = co_await ptsl.isolationSnapshot();
        plan = PreviewIsolationPlan::build(names, solo, snapshot);
        if (!stillActive()) {
            co_return;
        }
        // Recorded before the first write, so that a failure halfway through the isolation still
        // leaves the restore the whole plan to invert.
        shared->record.applied = plan;
        shared->record.session = session;
        co_await applyPreviewIsolation(*plan, ptsl);
        if (!stillActive()) {
            co_return;
        }
        co_await placeWindow(print, ptsl);
        if (!stillActive()) {
            co_return;
        }
        transport = co_await startTransport(ptsl);
    } catch (...) {
        // The error is carried out of the handler because co_await is not allowed inside a catch
        // block, and the restore below has to be awaited.
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        previewLog().error("PrintPreview: '", pub(print.displayName()), "' failed: ", pub(previewErrorText(failure)));
        // Awaited before the phase changes, so the failure is shown only once the undo has been
        // attempted.
        co_await PrintPreviewShared::restoreSession(shared);
        if (!self) {
            co_return;
        }
        setPhase(Phase::failed);
        setPlaying(false);
        co_return;
    }

    // Both transport and plan hold a value from here on: the paths that leave them empty have
    // returned above. When playback was joined, its position is unknown, so the clock counts from
    // 0 and no playhead is offered.
    if (transport->alreadyRolling) {
        previewLog().notice("PrintPreview: joined playback already in progress — no playhead for this one");
        windowHasOrigin_ = false;
        clockStart_ = clock_.monotonicNow();
        clockBase_ = 0;
        frozenTime_ = 0;
    } else {
        clockBase_ = clockOrigin_;
        frozenTime_ = clockOrigin_;
        // This instant was taken right after the play command, so the 300 ms check that followed
        // it already counts as time played.
        clockStart_ = transport->at;
    }
    announceClock();
    setPlaying(true);
    setPhase(Phase::ready);
    startFollowing();
    previewLog().notice("PrintPreview: '", pub(print.displayName()), "' rolling — ",
                        pub(print.isSetSoloExport ? "solo" : "mute"), " on ", pub(static_cast<long>(names.size())),
                        " track(s), cleared ", pub(static_cast<long>(plan->soloOff.size())), " other solo(s)");
    loadEnvelope(print);
}

// Sets the selection the preview plays from and decides whether the clock can be tied to the
// timeline. A newer host can be told units, so any print can get an origin; an older one plays a
// plain range without a playhead, or plays from the current selection. The user's selection is
// read before it is replaced. A failing selection write is thrown on to runPreview, which restores
// the session.
QCoro::Task<void> PrintPreviewController::placeWindow(const Print& print, ptk::PTSLClient& ptsl)
{
    QPointer<PrintPreviewController> self(this);
    const std::shared_ptr<PrintPreviewShared> shared = shared_;
    windowHasOrigin_ = hasTimelineOrigin(print);
    windowStart_ = 0;
    windowEnd_ = std::nullopt;
    // An unreadable selection becomes nullopt instead of ending the preview. The lambda is itself
    // a coroutine that uses its capture, so it must remain a named local that outlives each await
    // on it.
    const auto readSelection =
        [&ptsl](ptk::PTSLTimelineLocationType type) -> QCoro::Task<std::optional<std::pair<std::string, std::string>>> {
        try {
            co_return co_await ptsl.timelineSelectionIn(type);
        } catch (...) {
            co_return std::nullopt;
        }
    };

    if (ptsl.hostIsAtLeast2025_06()) {
        clockOrigin_ = 0;
        const auto saved = co_await readSelection(ptk::PTSLTimelineLocationType::samples);
        if (!self) {
            co_return;
        }
        shared->record.savedSelection = saved;
        if (windowHasOrigin_) {
            // Without a plain range the preview plays from the beginning of the timeline, with an
            // empty selection at zero.
            co_await ptsl.setTimelineSelectionWithRolls("0", "0", "0", ptk::PTSLTimelineLocationType::samples);
            co_return;
        }
        // The print's texts are passed on as they are, whatever their unit. Reading the selection
        // back in Min:Secs lets Pro Tools do the conversion.
        co_await ptsl.setTimelineSelection(print.startTime, print.stopTime);
        const auto readBack = co_await readSelection(ptk::PTSLTimelineLocationType::minSecs);
        if (!self || !readBack) {
            co_return;
        }
        const std::optional<double> start = parseSignedTimeField(readBack->first, currentSampleRate());
        const std::optional<double> end = parseSignedTimeField(readBack->second, currentSampleRate());
        // A range read back as 10 s to 25.5 s gives windowStart_ 10 and windowEnd_ 25.5. If either
        // end does not parse, or the end is not after the start, the print still plays but has no
        // playhead.
        if (start && end && *start < *end) {
            windowStart_ = *start;
            windowEnd_ = *end;
            windowHasOrigin_ = true;
            previewLog().notice("PrintPreview: '", pub(print.displayName()), "' range resolved by Pro Tools to ",
                                pub(sk::text::formatFixed(*start, 3)), "s–", pub(sk::text::formatFixed(*end, 3)), "s");
        }
        co_return;
    }

    shared->record.savedSelection = std::nullopt;
    clockOrigin_ = 0;
    if (!lacksPlainRange(print)) {
        previewLog().notice("PrintPreview: this Pro Tools cannot be told timeline units — '", pub(print.displayName()),
                            "' plays its own range, no playhead");
        // The print's range replaces the user's selection: keep it to give it back at the end.
        const auto saved = co_await readSelection(ptk::PTSLTimelineLocationType::samples);
        if (!self) {
            co_return;
        }
        shared->record.savedSelection = saved;
        co_await ptsl.setTimelineSelection(print.startTime, print.stopTime);
        if (self) {
            // Set after the write has gone through, since on an older host this flag decides
            // whether the restore sends the selection back.
            shared->record.movedLegacySelection = true;
        }
        co_return;
    }
    const auto saved = co_await readSelection(ptk::PTSLTimelineLocationType::samples);
    if (!self) {
        co_return;
    }
    shared->record.savedSelection = saved;
    // Nothing is moved on this route: playback begins where the selection already is, and that
    // position in seconds becomes the clock's origin.
    const std::optional<double> seconds = co_await selectionStartSeconds(saved);
    if (!self) {
        co_return;
    }
    if (!seconds) {
        previewLog().notice("PrintPreview: this Pro Tools cannot be told timeline units and neither the selection "
                            "nor the Main Counter could be read — '",
                            pub(print.displayName()), "' gets no playhead");
    } else {
        windowHasOrigin_ = true;
        clockOrigin_ = *seconds;
        previewLog().notice("PrintPreview: this Pro Tools cannot be told timeline units — '", pub(print.displayName()),
                            "' plays from ", pub(sk::text::formatFixed(*seconds, 2)),
                            "s, playhead follows it, scrub in Min:Secs");
    }
}

// Gives nullopt when the model, the session manager or the session is missing, so callers need a
// route that works without a rate.
std::optional<std::int64_t> PrintPreviewController::currentSampleRate() const
{
    if (!viewModel_ || !viewModel_->deps() || viewModel_->deps()->sessionManager == nullptr) {
        return std::nullopt;
    }
    const std::optional<ptk::SessionInfo>& session = viewModel_->deps()->sessionManager->currentSession();
    if (!session) {
        return std::nullopt;
    }
    return session->sampleRate;
}

QCoro::Task<std::optional<double>>
PrintPreviewController::selectionStartSeconds(std::optional<std::pair<std::string, std::string>> selection)
{
    const std::optional<std::int64_t> rate = currentSampleRate();
    if (selection && rate && *rate > 0) {
        if (const std::optional<double> start = sk::text::parseDouble(selection->first)) {
            co_return *start / static_cast<double>(*rate);
        }
    }
    co_return co_await readMainCounter();
}

QCoro::Task<PrintPreviewController::TransportStart> PrintPreviewController::startTransport(ptk::PTSLClient& ptsl)
{
    QPointer<PrintPreviewController> self(this);
    const std::shared_ptr<PrintPreviewShared> shared = shared_;
    // Both references are taken before the first await, as the members cannot be reached once the
    // controller is destroyed. The clock and the sleeper themselves must outlive it.
    sk::Clock& clock = clock_;
    sk::Sleeper& sleeper = sleeper_;
    std::optional<ptk::PTSLTransportState> before;
    try {
        before = co_await readPreviewTransportState(ptsl);
    } catch (...) {
    }
    previewLog().notice("PrintPreview: transport before play — ", pub(transportText(before)));
    // The toggle would stop a transport that is already rolling, so that playback is joined
    // instead. An unreadable state counts as not rolling here, the reverse of what
    // haltPreviewTransport assumes.
    if (before && isRolling(*before)) {
        co_return TransportStart::rolling();
    }
    co_await ptsl.togglePlayState();
    const sk::MonotonicInstant at = clock.monotonicNow();
    // Set before the next await, so a restore that runs during the sleep knows it has a transport
    // to stop. A toggle that throws leaves it unset.
    shared->record.startedTransport = true;
    co_await sleeper.sleep(std::chrono::milliseconds(300));
    std::optional<ptk::PTSLTransportState> after;
    try {
        after = co_await readPreviewTransportState(ptsl);
    } catch (...) {
    }
    previewLog().notice("PrintPreview: transport after play — ", pub(transportText(after)));
    // This is only logged and the start still counts as made. The restore reads the state again,
    // so it will not toggle a transport it finds stopped.
    if (after && !isRolling(*after)) {
        previewLog().error("PrintPreview: Pro Tools took the play command and did not start rolling");
    }
    (void)self;
    co_return TransportStart::started(at);
}

// offset is in seconds from the window's start and is not clamped here. In a window from 10 s to
// 25.5 s an offset of 4 selects 14 s to 25.5 s; without a window end both ends fall on the same
// point.
QCoro::Task<void> PrintPreviewController::seek(double offset, ptk::PTSLClient& ptsl)
{
    QPointer<PrintPreviewController> self(this);
    const std::string in = minSecsText(windowStart_ + offset);
    const std::string out = windowEnd_ ? minSecsText(*windowEnd_) : in;
    co_await ptsl.setTimelineSelectionWithRolls(in, out, in, ptk::PTSLTimelineLocationType::minSecs);
    if (self && !ptsl.hostIsAtLeast2025_06()) {
        shared_->record.movedLegacySelection = true;
    }
}

void PrintPreviewController::startFollowing()
{
    startSensor();
    // Cancelled before a new one starts, so that an earlier poll does not keep following alongside
    // it.
    pollTask_.cancel();
    QPointer<PrintPreviewController> self(this);
    pollTask_ = sk::TaskHandle<void>::start(this, [self](std::stop_token stop) -> QCoro::Task<void> {
        if (self) {
            co_await self->pollTransport(stop);
        }
    });
}

void PrintPreviewController::loadEnvelope(const Print& print)
{
    // A measuring still under way is of the print as it was before an edit: landing after the
    // redraw, it would put the old shape back.
    refineTask_.cancel();
    drawTask_.cancel();
    QPointer<PrintPreviewController> self(this);
    // The print is captured by copy because the task runs on after the caller's reference may have
    // ended.
    drawTask_ = sk::TaskHandle<void>::start(this, [self, print](std::stop_token stop) -> QCoro::Task<void> {
        if (self) {
            co_await self->buildClipMap(print, stop);
        }
    });
}

} // namespace quenda
