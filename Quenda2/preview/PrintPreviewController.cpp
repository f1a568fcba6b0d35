/*
 * Runs the preview of one print at a time in Pro Tools and publishes its phase, play state, clock
 * and envelope. Entry operations such as start, pause and stop update the published state at once
 * and queue the Pro Tools work on the chain in PrintPreviewShared, so the visible state can be
 * ahead of the session. Queued playback work holds the controller weakly and does nothing once it
 * is gone; restores hold the shared state strongly and finish without it. Starting always stops
 * first, which puts the restore of the old preview ahead of the new run. The helpers at the end
 * work on their arguments alone.
 */
#include <Quenda2/preview/PrintPreviewController.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/preview/PrintPreviewShared.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/text/Text.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

namespace quenda {

using sk::log::pub;

namespace {

// Restores queued by controllers that are gone (see settleClosingRestores).
int closingRestores = 0;

// The matching form of a track name: canonical, lower-cased.
std::string previewMatchingForm(const std::string& name)
{
    return sk::text::lowercased(ProToolsNameMatching::canonicalName(name));
}

// Names in list order, so previewRelevantChange sees a reordering as an edit too.
std::vector<std::string> previewTrackNameList(const Print& print)
{
    std::vector<std::string> names;
    names.reserve(print.tracks.size());
    for (const ptk::Track& track : print.tracks) {
        names.push_back(track.name);
    }
    return names;
}

// Besides its own tracks, a print hears the tracks of its categories: an edit of those changes
// what the bar draws as much as an edit of the track list does.
bool previewRelevantChange(const Print& before, const Print& after)
{
    // The print's own name is not compared: renaming it neither restarts playback nor redraws the
    // bar.
    return before.isSetSoloExport != after.isSetSoloExport
           || previewTrackNameList(before) != previewTrackNameList(after) || before.categories != after.categories
           || before.startTime != after.startTime || before.stopTime != after.stopTime
           || before.markerRange != after.markerRange;
}

} // namespace

PrintPreviewController::PrintPreviewController(ProToolsExportSessionViewModel* viewModel, sk::Clock& clock,
                                               sk::Sleeper& sleeper, QObject* parent)
    : QObject(parent)
    , viewModel_(viewModel)
    , clock_(clock)
    , sleeper_(sleeper)
    , shared_(std::make_shared<PrintPreviewShared>())
{
    // Queued restores reach the model and the sleeper through the shared state, since the
    // controller may be gone when they run.
    shared_->viewModel = viewModel;
    shared_->sleeper = &sleeper;
    shared_->owner = this;
    if (viewModel != nullptr) {
        // Outlives this controller: a restore queued at its end may still be waiting then.
        connect(viewModel, &QObject::destroyed, [weak = std::weak_ptr<PrintPreviewShared>(shared_)] {
            // Held weakly because this connection names no receiver that would end it: a strong
            // pointer here would keep the shared state alive as long as the model lives.
            if (const std::shared_ptr<PrintPreviewShared> shared = weak.lock()) {
                shared->modelGone.request_stop();
            }
        });
        // The handler runs on this object's thread and ends with it.
        printEdits_ = connect(viewModel, &ProToolsExportSessionViewModel::printsChanged, this, [this] {
            if (viewModel_) {
                printsChanged(viewModel_->prints());
            }
        });
        // Another session opened in Pro Tools while a preview plays: the preview ends there, and
        // its restore waits for its own session.
        connect(viewModel, &ProToolsExportSessionViewModel::openSessionChanged, this, [this] {
            if (!viewModel_ || !activePrintID_ || !shared_->record.session) {
                return;
            }
            const std::optional<ptk::SessionInfo>& open = viewModel_->openSession();
            // The path identifies a session, with the name as a fallback and an empty text when
            // none is open. Closing the session therefore differs from the recorded one as well
            // and ends the preview.
            const std::string identity = !open                                    ? std::string()
                                         : open->path && !open->path->empty() ? open->path->string()
                                                                              : open->name;
            const auto normal = [](const std::string& text) {
                return std::filesystem::path(text).lexically_normal().string();
            };
            // Compared in normal form, so that "/a/./b" and "/a/b" count as one session. This
            // works on the text alone and does not touch the disk.
            if (normal(identity) != normal(*shared_->record.session)) {
                previewLog().notice("PrintPreview: another session is open in Pro Tools \u2014 ending the preview");
                stop();
            }
        });
    }
}

int PrintPreviewController::closingRestoresUnderWay()
{
    return closingRestores;
}

bool PrintPreviewController::settleClosingRestores(std::chrono::milliseconds bound)
{
    // The counter falls only when queued restores finish, and they need this event loop to go on;
    // plainly blocking the thread would use up the bound with nothing done. With no restore under
    // way the loop is skipped and the result is true.
    QDeadlineTimer deadline(bound);
    while (closingRestores > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
    if (closingRestores > 0) {
        previewLog().error("PrintPreview: quit before the preview's solos, mutes, selection and transport were put "
                           "back \u2014 Pro Tools could not be reached in time");
        return false;
    }
    return true;
}

PrintPreviewController::~PrintPreviewController()
{
    disconnect(printEdits_);
    QObject::disconnect(shared_->sessionWatch);
    // Leaving the prints list ends the preview; the restore runs on the chain without us.
    if (activePrintID_ || shared_->record.applied || shared_->record.savedSelection) {
        if (shownPrint_) {
            previewLog().notice("PrintPreview: stopping '", pub(shownPrint_->name), "'");
        }
        // The job must own the shared state itself, because shared_ goes away with this object.
        std::shared_ptr<PrintPreviewShared> shared = shared_;
        // Counted before the job is queued, so settleClosingRestores waits even for a restore that
        // has not begun.
        ++closingRestores;
        shared_->enqueue([shared]() -> QCoro::Task<void> {
            // A destructor does the counting down, so the count also falls when restoreSession
            // ends with an exception; otherwise quitting would wait for the full bound.
            struct Counted {
                ~Counted() { --closingRestores; }
            } counted;
            co_await PrintPreviewShared::restoreSession(shared);
        });
    }
    pollTask_.cancel();
    sensorTask_.cancel();
    drawTask_.cancel();
    refineTask_.cancel();
}

// --- Published state ----------------------------------------------------------------------------

void PrintPreviewController::setPhase(Phase phase)
{
    // These setters store first and then emit, without comparing: a slot reads the new value, but
    // it may also be called when nothing changed.
    phase_ = phase;
    Q_EMIT phaseChanged();
}
void PrintPreviewController::setActivePrintID(std::optional<QUuid> id)
{
    activePrintID_ = id;
    Q_EMIT activePrintIDChanged();
}
void PrintPreviewController::setPlaying(bool playing)
{
    isPlaying_ = playing;
    Q_EMIT isPlayingChanged();
}
void PrintPreviewController::setPanelPrintID(std::optional<QUuid> id)
{
    panelPrintID_ = id;
    Q_EMIT panelPrintIDChanged();
}
void PrintPreviewController::setEnvelope(std::vector<float> envelope)
{
    envelope_ = std::move(envelope);
    Q_EMIT envelopeChanged();
}

bool PrintPreviewController::isPaused() const
{
    // Not playing is not enough: while a print is still loading, isPlaying_ is false as well, and
    // toggle() has to stop it then instead of resuming.
    return activePrintID_.has_value() && phase_ == Phase::ready && !isPlaying_;
}

double PrintPreviewController::currentTime() const
{
    // The clock runs exactly while clockStart_ is set. With a base of 12 s and a start 3.5 s ago
    // the time is 15.5 s; without a start the frozen value is returned. The result is not limited
    // to the window, so progress() and clockTextFor() limit it themselves.
    if (!clockStart_) {
        return frozenTime_;
    }
    const std::chrono::duration<double> elapsed = clock_.monotonicNow() - *clockStart_;
    return clockBase_ + elapsed.count();
}

bool PrintPreviewController::sessionMayHoldPreviewChanges() const
{
    return shared_->pending.has_value();
}
QString PrintPreviewController::pendingRestoreNotice() const
{
    return shared_->pending ? QString::fromUtf8(pendingRestoreText) : QString();
}
std::optional<PreviewIsolationPlan> PrintPreviewController::appliedPlan() const
{
    return shared_->record.applied;
}
std::optional<std::pair<std::string, std::string>> PrintPreviewController::savedSelection() const
{
    return shared_->record.savedSelection;
}
bool PrintPreviewController::startedTransport() const
{
    return shared_->record.startedTransport;
}

QString PrintPreviewController::phaseName() const
{
    switch (phase_) {
    case Phase::idle:
        return QStringLiteral("idle");
    case Phase::loading:
        return QStringLiteral("loading");
    case Phase::ready:
        return QStringLiteral("ready");
    case Phase::empty:
        return QStringLiteral("empty");
    case Phase::failed:
        return QStringLiteral("failed");
    }
    return {};
}
QString PrintPreviewController::activePrintIdText() const
{
    return activePrintID_ ? activePrintID_->toString(QUuid::WithoutBraces) : QString();
}
QString PrintPreviewController::panelPrintIdText() const
{
    return panelPrintID_ ? panelPrintID_->toString(QUuid::WithoutBraces) : QString();
}
QList<qreal> PrintPreviewController::envelopeValues() const
{
    QList<qreal> values;
    values.reserve(static_cast<qsizetype>(envelope_.size()));
    for (const float v : envelope_) {
        values.push_back(static_cast<qreal>(v));
    }
    return values;
}
double PrintPreviewController::progress() const
{
    if (windowDuration_ <= 0) {
        return 0;
    }
    const double ratio = currentTime() / windowDuration_;
    // clamp would pass NaN through, as every comparison with it is false, so it is caught first.
    // 45 s of a 90 s window give 0.5, and 100 s give 1.
    return std::isnan(ratio) ? 0.0 : std::clamp(ratio, 0.0, 1.0);
}
QString PrintPreviewController::clockText() const
{
    return QString::fromStdString(clockTextFor(windowDuration_, currentTime()));
}

// --- Edits of the shown print -------------------------------------------------------------------

void PrintPreviewController::printsChanged(const std::vector<Print>& prints)
{
    if (!shownPrint_) {
        return;
    }
    const auto found =
        std::find_if(prints.begin(), prints.end(), [&](const Print& p) { return p.id == shownPrint_->id; });
    // A print that has left the list changes nothing here; the last known copy stays shown.
    if (found == prints.end()) {
        return;
    }
    // The old copy is needed for the comparison. shownPrint_ is replaced even when the edit turns
    // out to be irrelevant, so the next edit is compared with the newest state and log lines use
    // the current name.
    const Print old = *shownPrint_;
    shownPrint_ = *found;
    if (!previewRelevantChange(old, *found)) {
        return;
    }
    // Both states are read now and carried along, since they may change before the queued call
    // runs.
    const bool wasPlaying = isPlaying_;
    const bool wasPaused = isPaused();
    previewLog().notice("PrintPreview: '", pub(found->name), "' changed under the panel — ",
                        pub(wasPlaying ? "restarting" : "redrawing"));
    QPointer<PrintPreviewController> self(this);
    // A copy, because found points into the caller's list, which may have changed by the time of
    // the queued call.
    const Print print = *found;
    // A task of its own, after this delivery: not part of the work chain.
    QMetaObject::invokeMethod(
        this,
        [self, print, wasPlaying, wasPaused] {
            if (self) {
                self->refreshAfterEdit(print, wasPlaying, wasPaused);
            }
        },
        Qt::QueuedConnection);
}

void PrintPreviewController::refreshAfterEdit(const Print& print, bool wasPlaying, bool wasPaused)
{
    // The panel may have been closed or moved to another print since the edit was delivered.
    if (panelPrintID_ != print.id) {
        return;
    }
    if (wasPlaying) {
        // start() stops the running preview itself and plays the edited print from the beginning.
        start(print);
        return;
    }
    if (wasPaused) {
        // A paused preview is not continued after an edit: the plan and the position belong to the
        // old version of the print. stop() sets the clock back to 0 and leaves the panel open for
        // the new drawing.
        stop();
    }
    windowHasOrigin_ = hasTimelineOrigin(print);
    windowStart_ = 0;
    windowEnd_ = std::nullopt;
    loadEnvelope(print);
}

// --- Entry operations ---------------------------------------------------------------------------

const Print* PrintPreviewController::listedPrint(const QString& printId) const
{
    if (!viewModel_) {
        return nullptr;
    }
    // Text that is no UUID becomes the null id, which matches no print with a real one. The
    // pointer returned leads into the model's list and holds only until that list changes.
    const QUuid id(printId);
    for (const Print& print : viewModel_->prints()) {
        if (print.id == id) {
            return &print;
        }
    }
    return nullptr;
}

void PrintPreviewController::toggle(const QString& printId)
{
    if (const Print* print = listedPrint(printId)) {
        // Passes a copy: the signals sent on the way could reach code that changes the list the
        // pointer leads into.
        toggle(Print(*print));
    }
}
void PrintPreviewController::start(const QString& printId)
{
    if (const Print* print = listedPrint(printId)) {
        start(Print(*print));
    }
}
void PrintPreviewController::closePanel(const QString& printId)
{
    // Empty text closes whichever panel is open. Malformed text becomes the null id and so does
    // not match an open panel with a real id.
    closePanel(printId.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid(printId)));
}

void PrintPreviewController::toggle(const Print& print)
{
    // Another print starts at once, whatever the current one is doing. For the active print the
    // answer is pause while playing, resume while paused, and stop in any other state, such as
    // loading.
    if (activePrintID_ != print.id) {
        start(print);
    } else if (isPlaying_) {
        pause();
    } else if (!isPaused()) {
        stop();
    } else {
        resume();
    }
}

void PrintPreviewController::start(const Print& print)
{
    // Has to come before the new ids are set: it queues the restore of the old preview ahead of
    // the new run and would otherwise clear the state just set.
    stop();
    setActivePrintID(print.id);
    shownPrint_ = print;
    setPanelPrintID(print.id);
    clockBase_ = 0;
    frozenTime_ = 0;
    clockStart_ = std::nullopt;
    announceClock();
    setPhase(Phase::loading);
    // Drawing left over from the print shown before must not fill in the envelope that is emptied
    // next.
    refineTask_.cancel();
    drawTask_.cancel();
    setEnvelope({});
    windowDuration_ = 0;
    QPointer<PrintPreviewController> self(this);
    enqueueWork([self, print]() -> QCoro::Task<void> {
        // Checked when the job's turn comes, not when it is queued; earlier work may take longer
        // than the controller lives.
        if (self) {
            co_await self->runPreview(print);
        }
    });
}

void PrintPreviewController::pause()
{
    if (!isPlaying_) {
        return;
    }
    // Read while the clock still runs; once clockStart_ is cleared, currentTime() would return the
    // old frozen value. Started 2.5 s ago from a base of 10 s, both the base and the frozen time
    // become 12.5 s.
    const double t = currentTime();
    previewLog().notice("PrintPreview: pausing '", pub(shownPrint_ ? shownPrint_->name : std::string("—")), "' at ",
                        pub(sk::text::formatFixed(t, 6)), "s");
    pollTask_.cancel();
    pollTask_ = {};
    sensorTask_.cancel();
    sensorTask_ = {};
    clockBase_ = t;
    frozenTime_ = t;
    clockStart_ = std::nullopt;
    announceClock();
    setPlaying(false);
    QPointer<PrintPreviewController> self(this);
    enqueueWork([self]() -> QCoro::Task<void> {
        if (self) {
            co_await self->pauseTransport();
        }
    });
}

void PrintPreviewController::resume()
{
    if (!isPaused()) {
        return;
    }
    // Unlike pause(), nothing is published here: the preview counts as paused until the queued job
    // changes that.
    QPointer<PrintPreviewController> self(this);
    enqueueWork([self]() -> QCoro::Task<void> {
        if (self) {
            co_await self->resumePlayback();
        }
    });
}

void PrintPreviewController::stop()
{
    // An applied plan without an active print still has to be undone, so both must be absent for
    // an early return.
    if (!activePrintID_ && !shared_->record.applied) {
        return;
    }
    if (shownPrint_) {
        previewLog().notice("PrintPreview: stopping '", pub(shownPrint_->name), "'");
    }
    pollTask_.cancel();
    pollTask_ = {};
    sensorTask_.cancel();
    sensorTask_ = {};
    clockBase_ = 0;
    frozenTime_ = 0;
    clockStart_ = std::nullopt;
    announceClock();
    setPlaying(false);
    setActivePrintID(std::nullopt);
    // With the panel open, the phase and the envelope stay as they are, so the drawn bar remains
    // after stopping.
    if (!panelPrintID_) {
        setPhase(Phase::idle);
    }
    std::shared_ptr<PrintPreviewShared> shared = shared_; // strongly: it runs without us
    shared_->enqueue([shared] { return PrintPreviewShared::restoreSession(shared); });
}

void PrintPreviewController::closePanel(std::optional<QUuid> printID)
{
    // A given id closes only its own panel, so a late request for one print cannot close the panel
    // of another.
    if (printID && panelPrintID_ != printID) {
        return;
    }
    // Comes before shownPrint_ is cleared, because stop() takes the name for its log line from
    // there.
    stop();
    refineTask_.cancel();
    drawTask_.cancel();
    setPanelPrintID(std::nullopt);
    shownPrint_ = std::nullopt;
    setPhase(Phase::idle);
    setEnvelope({});
    windowDuration_ = 0;
    // Repeated from stop(), which returns early when no preview is active and then leaves the
    // clock untouched.
    clockBase_ = 0;
    frozenTime_ = 0;
    clockStart_ = std::nullopt;
    announceClock();
}

void PrintPreviewController::scrub(double fraction)
{
    // Written as a negated comparison so that a NaN duration is turned away as well.
    if (!(windowDuration_ > 0) || !panelPrintID_) {
        return;
    }
    const double limited = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    // Fixed at the time of the call, with the window as it is now: a fraction of 0.25 in a 120 s
    // window asks for 30 s even if the job runs later.
    const double offset = limited * windowDuration_;
    QPointer<PrintPreviewController> self(this);
    enqueueWork([self, offset]() -> QCoro::Task<void> {
        if (self) {
            co_await self->performScrub(offset);
        }
    });
}

void PrintPreviewController::retryPendingRestore()
{
    if (!shared_->pending || shared_->retryQueued) {
        return;
    }
    // Folds repeated requests into one queued job. The flag is cleared when the job begins, so a
    // request made after that can queue another attempt.
    shared_->retryQueued = true;
    std::shared_ptr<PrintPreviewShared> shared = shared_;
    shared_->enqueue([shared]() -> QCoro::Task<void> {
        shared->retryQueued = false;
        // Earlier work on the chain may have settled the restore in the meantime.
        if (!shared->pending) {
            co_return;
        }
        ProToolsExportSessionViewModel* model = shared->viewModel.data();
        if (model == nullptr || !model->deps() || model->deps()->ptsl == nullptr) {
            co_return;
        }
        ptk::PTSLClient& ptsl = *model->deps()->ptsl;
        try {
            co_await ptsl.connect("Velto!", "Quenda");
        } catch (...) {
            co_return; // still away; the notice stays
        }
        co_await PrintPreviewShared::settlePending(shared, ptsl);
    });
}

void PrintPreviewController::stageForGallery(const GalleryStage& stage)
{
    shownPrint_ = stage.print;
    setActivePrintID(stage.print ? std::optional<QUuid>(stage.print->id) : std::nullopt);
    setPanelPrintID(stage.print ? std::optional<QUuid>(stage.print->id) : std::nullopt);
    windowDuration_ = stage.windowDuration;
    // With no start time the staged clock stands still, even for a stage that shows itself as
    // playing.
    clockStart_ = std::nullopt;
    clockBase_ = stage.time;
    frozenTime_ = stage.time;
    announceClock();
    setEnvelope(stage.envelope);
    setPlaying(stage.isPlaying);
    setPhase(stage.phase);
    if (stage.pendingRestore) {
        PreviewRestoreRecord record;
        // An empty plan is enough: the notice depends only on whether a pending record exists.
        // Nothing is queued by staging.
        record.applied = PreviewIsolationPlan{};
        shared_->setPending(record);
    } else if (shared_->pending) {
        shared_->setPending(std::nullopt);
    }
}

void PrintPreviewController::enqueueWork(std::function<QCoro::Task<void>()> body)
{
    // Many of these bodies are coroutine lambdas. Their captures live in the function object, not
    // in the coroutine frame, so the object has to stay alive until the coroutine has finished.
    shared_->enqueue(std::move(body));
}

QCoro::Task<void> PrintPreviewController::workDrained() const
{
    // Takes the last job as of this call; work queued while waiting is not included. A job's
    // failure is swallowed because the caller asks only whether the work has ended.
    const sk::TaskHandle<void> tail = shared_->work;
    if (!tail.isEmpty()) {
        try {
            co_await tail.value();
        } catch (...) {
        }
    }
}

// --- Pure helpers -------------------------------------------------------------------------------

std::string PrintPreviewController::minSecsText(double seconds)
{
    // Rounds to whole milliseconds before splitting, so 59.9996 s becomes 60000 ms and "1:00.000",
    // never a 59 with four decimals. Negative input counts as 0. Only the minutes are capped, at
    // 999; seconds and milliseconds keep their own values.
    const auto n = static_cast<long long>(std::round(std::max(seconds, 0.0) * 1000.0));
    const long long minutes = std::min(n / 60000, 999LL);
    const long long secs = (n % 60000) / 1000;
    const long long millis = n % 1000;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld.%03lld", minutes, secs, millis);
    return buffer;
}

std::string PrintPreviewController::transportText(const std::optional<ptk::PTSLTransportState>& state)
{
    if (!state) {
        return "unreadable";
    }
    switch (state->kind()) {
    case ptk::PTSLTransportState::Case::stopped:
        return "stopped";
    case ptk::PTSLTransportState::Case::playing:
        return "playing";
    case ptk::PTSLTransportState::Case::recording:
        return "recording";
    case ptk::PTSLTransportState::Case::playingHalfSpeed:
        return "playing (half speed)";
    case ptk::PTSLTransportState::Case::other:
        // An empty text yields "unreadable body", which stays distinct from the "unreadable" given
        // when there is no state at all.
        return state->otherText().empty() ? "unreadable body" : state->otherText();
    }
    return "unreadable";
}

bool PrintPreviewController::isRolling(const ptk::PTSLTransportState& state)
{
    using Case = ptk::PTSLTransportState::Case;
    // Recording and half speed count as rolling; a state of kind other does not, whatever its text
    // says.
    return state.kind() == Case::playing || state.kind() == Case::recording || state.kind() == Case::playingHalfSpeed;
}

std::string PrintPreviewController::formatTime(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0) {
        return "0:00";
    }
    // Rounds to the nearest second, so 59.5 gives "1:00". There is no hours field: 3725 s read
    // "62:05".
    const auto n = static_cast<long long>(std::round(seconds));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", n / 60, n % 60);
    return buffer;
}

std::string PrintPreviewController::clockTextFor(double duration, double time)
{
    if (duration > 0) {
        // The time is held at the duration: 95 s into a 90 s window reads "1:30 / 1:30".
        return formatTime(std::min(duration, time)) + " / " + formatTime(duration);
    }
    return formatTime(time);
}

std::vector<std::string> PrintPreviewController::expandFolderNames(const std::vector<std::string>& names,
                                                                   const std::vector<ptk::Track>& sessionTracks)
{
    // Children grouped by the matching form of their parent's name, so differences in case do not
    // separate a folder from its members.
    std::map<std::string, std::vector<std::string>> members;
    for (const ptk::Track& track : sessionTracks) {
        if (!track.parent.empty()) {
            members[previewMatchingForm(track.parent)].push_back(track.name);
        }
    }
    if (members.empty()) {
        return names;
    }
    std::vector<std::string> result = names;
    // Starts with the given names, so a child that was also listed itself is not added twice.
    std::set<std::string> seen;
    for (const std::string& name : names) {
        seen.insert(previewMatchingForm(name));
    }
    // Members go back on the stack because they may be folders too. With Kick and Perc inside
    // Drums and Shaker inside Perc, {Drums} grows to Drums, Kick, Perc, Shaker.
    std::vector<std::string> stack = names;
    while (!stack.empty()) {
        const std::string name = stack.back();
        stack.pop_back();
        const auto found = members.find(previewMatchingForm(name));
        if (found == members.end()) {
            continue;
        }
        for (const std::string& member : found->second) {
            // Only a first sighting is followed, which also ends the walk if parent names form a
            // circle.
            if (seen.insert(previewMatchingForm(member)).second) {
                result.push_back(member);
                stack.push_back(member);
            }
        }
    }
    return result;
}

namespace {
std::vector<ptk::SessionTrackImport> previewArrangementWhere(const std::vector<ptk::SessionTrackImport>& arrangement,
                                                             const std::vector<std::string>& names, bool named)
{
    std::set<std::string> forms;
    for (const std::string& name : names) {
        forms.insert(previewMatchingForm(name));
    }
    std::vector<ptk::SessionTrackImport> result;
    for (const ptk::SessionTrackImport& track : arrangement) {
        // Tracks without clips are dropped either way, so the two selections together need not
        // make up the whole arrangement. With no names, named = true yields nothing and false
        // yields every track that has clips.
        if (!track.clips.empty() && forms.contains(previewMatchingForm(track.name)) == named) {
            result.push_back(track);
        }
    }
    return result;
}
} // namespace

std::vector<ptk::SessionTrackImport>
PrintPreviewController::selectArrangementTracks(const std::vector<ptk::SessionTrackImport>& arrangement,
                                                const std::vector<std::string>& names)
{
    return previewArrangementWhere(arrangement, names, true);
}

std::vector<ptk::SessionTrackImport>
PrintPreviewController::excludeArrangementTracks(const std::vector<std::string>& names,
                                                 const std::vector<ptk::SessionTrackImport>& arrangement)
{
    // Takes its two arguments in the opposite order to selectArrangementTracks.
    return previewArrangementWhere(arrangement, names, false);
}

std::string PrintPreviewController::mapKey(const std::string& prefix, const std::vector<std::string>& names)
{
    std::vector<std::string> forms;
    forms.reserve(names.size());
    for (const std::string& name : names) {
        forms.push_back(previewMatchingForm(name));
    }
    // Sorting makes the key independent of the order of the names, so the same set of tracks finds
    // the same entry. Repeats are kept: a name listed twice gives a different key.
    std::sort(forms.begin(), forms.end());
    return prefix + sk::text::joined(forms, "|");
}

PreviewIsolationPlan PrintPreviewController::inversePlan(const PreviewIsolationPlan& plan)
{
    PreviewIsolationPlan inverse;
    // Each on list trades places with its off list, so a track the plan soloed is unsoloed, and
    // inverting twice gives the first plan back. Tracks the plan never touched stay out of the
    // inverse.
    inverse.soloOn = plan.soloOff;
    inverse.soloOff = plan.soloOn;
    inverse.muteOn = plan.muteOff;
    inverse.muteOff = plan.muteOn;
    return inverse;
}

} // namespace quenda
