/*
 * Links a queue to the queue screen. The queue's signals arrive through the connections made in
 * setQueue, update the row model and the bottom bar, and go on as this object's own signals, on
 * which the screen reads its values again. Actions run the other way: they are checked against the
 * row or the pending question, then passed to the queue, whose signals bring the changed lists
 * back. Kept here are the selection, the stop waiting for an answer and the reveal notice. The
 * queue can go away at any moment, so code reached from the screen tests for it first.
 */
#include <Quenda2/processing/ProcessingViewModel.h>

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace quenda::processing {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString processingText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ProcessingViewModel::ProcessingViewModel(QObject* parent)
    : QObject(parent)
    , jobs_(new QueueJobsListModel(this))
    , bottomBar_(new ui::BottomNavigationBarModel(this))
{
    bottomBar_->setMaxPages(1);
    bottomBar_->setSecondaryActionLabel(QStringLiteral("Clear finished"));
    bottomBar_->setShowsPageIndicator(false);
    bottomBar_->setShowsNavigationButton(true);
    // With a single page there is no page to turn to, so a click has nothing to do.
    bottomBar_->setOnClick([](int) {});
    bottomBar_->setOnFinalAction([this] { runAction(); });
    bottomBar_->setOnSecondaryAction([this] { clearFinished(); });
    // Gives the bar its state without a queue: "Start" and "Clear finished", both disabled.
    refreshBottomBar();
}

// Disconnects before the members are destroyed. QObject would do it too, but only in its own
// destructor, which runs after they are gone.
ProcessingViewModel::~ProcessingViewModel()
{
    for (const QMetaObject::Connection& connection : connections_) {
        disconnect(connection);
    }
}

// An object that isn't a QueueManaging turns into null and so takes the present queue away.
void ProcessingViewModel::setQueueObject(QObject* queue)
{
    setQueue(qobject_cast<QueueManaging*>(queue));
}

void ProcessingViewModel::setQueue(QueueManaging* queue)
{
    // A queue that went away leaves the pointer already cleared: the rows still go.
    if (queue && queue == queue_) {
        return;
    }
    // The old queue is let go before the new one is stored, so its signals can't be answered with
    // the new queue's lists.
    for (const QMetaObject::Connection& connection : connections_) {
        disconnect(connection);
    }
    connections_.clear();
    queue_ = queue;
    if (queue) {
        // The handlers for jobs and statuses use queue_ without testing it; they can, because
        // these connections last only as long as the queue is set. Its destruction comes back here
        // as a null queue.
        connections_ = {
            connect(queue, &QueueManaging::jobsChanged, this, &ProcessingViewModel::onJobsChanged),
            connect(queue, &QueueManaging::statusesChanged, this, &ProcessingViewModel::onStatusesChanged),
            connect(queue, &QueueManaging::isProcessingChanged, this, &ProcessingViewModel::onProcessingChanged),
            connect(queue, &QueueManaging::completionSummaryChanged, this, &ProcessingViewModel::summaryChanged),
            connect(queue, &QueueManaging::pendingSessionSwitchChanged, this,
                    &ProcessingViewModel::sessionSwitchChanged),
            connect(queue, &QueueManaging::pendingUnreadableFilesChanged, this,
                    &ProcessingViewModel::unreadableFilesChanged),
            connect(queue, &QueueManaging::revealFailed, this, &ProcessingViewModel::onRevealFailed),
            connect(queue, &QObject::destroyed, this, [this] { setQueue(nullptr); }),
        };
    }
    // Empty lists stand in for a missing queue, so the rows are dropped by the same sync that
    // otherwise fills them.
    static const std::vector<QueueJob> noJobs;
    static const std::map<QUuid, QueueJobStatus> noStatuses;
    jobs_->setProcessing(isProcessing());
    jobs_->syncJobs(queue ? queue->jobs() : noJobs, queue ? queue->statuses() : noStatuses);
    jobs_->syncStatuses(queue ? queue->statuses() : noStatuses);
    // Brought up to date here, so the next onJobsChanged compares with this queue and not with the
    // one before.
    hadJobs_ = hasJobs();
    // Ids that the new queue also holds stay selected; without a queue the selection is emptied.
    setSelection(queue ? trimmedSelection(selection_, queue->jobs()) : std::set<QUuid>{});
    refreshBottomBar();
    // Every value taken from the queue may differ now, so all are announced without comparing old
    // with new.
    emit queueChanged();
    emit processingChanged();
    emit progressChanged();
    emit summaryChanged();
    emit hasJobsChanged();
    emit sessionSwitchChanged();
    emit unreadableFilesChanged();
}

// The bar's back handler exists only while going back is offered; an empty function takes it off
// again.
void ProcessingViewModel::setBackOffered(bool offered)
{
    if (offered == backOffered_) {
        return;
    }
    backOffered_ = offered;
    if (offered) {
        bottomBar_->setOnExitBack([this] { emit backRequested(); });
    } else {
        bottomBar_->setOnExitBack({});
    }
    emit backOfferedChanged();
}

// --- What the screen shows ---

bool ProcessingViewModel::isProcessing() const
{
    return queue_ && queue_->isProcessing();
}

QString ProcessingViewModel::title() const
{
    return processingText(screenTitle(isProcessing()));
}

QString ProcessingViewModel::statusLine() const
{
    return queue_ ? QString::fromStdString(queue_->statusLine()) : QStringLiteral("Nothing processing");
}

double ProcessingViewModel::overallFraction() const
{
    return queue_ ? queue_->overallFraction() : 0;
}

QString ProcessingViewModel::percentText() const
{
    return QString::fromStdString(processing::percentText(overallFraction()));
}

// A summary still held by the queue is hidden while it processes, so this depends on the
// processing flag as well as on the summary.
bool ProcessingViewModel::showsSummaryBanner() const
{
    return queue_ && !queue_->isProcessing() && queue_->completionSummary().has_value();
}

QString ProcessingViewModel::summaryText() const
{
    return queue_ && queue_->completionSummary() ? QString::fromStdString(*queue_->completionSummary()) : QString();
}

bool ProcessingViewModel::hasJobs() const
{
    return queue_ && !queue_->jobs().empty();
}

// Can be smaller than the selection, which may also hold running and finished jobs.
int ProcessingViewModel::removableSelectionCount() const
{
    if (!queue_) {
        return 0;
    }
    return static_cast<int>(processing::removableSelectionCount(selection_, queue_->jobs(), queue_->statuses()));
}

std::optional<QUuid> ProcessingViewModel::pendingStopJobID() const
{
    return pendingStop_ ? std::optional<QUuid>(pendingStop_->id) : std::nullopt;
}

QString ProcessingViewModel::stopConfirmationTitle() const
{
    return pendingStop_ ? processingText(processing::stopConfirmationTitle(pendingStop_->organizes)) : QString();
}

QString ProcessingViewModel::stopConfirmationMessage()
{
    return processingText(processing::stopConfirmationMessage);
}

bool ProcessingViewModel::showsSessionSwitchPrompt() const
{
    return queue_ && queue_->pendingSessionSwitch().has_value();
}

// The prompt check covers both a missing queue and a missing request, so the request can be
// dereferenced behind it. The other prompt texts rely on the same check.
QString ProcessingViewModel::sessionSwitchTitle() const
{
    return showsSessionSwitchPrompt()
               ? QString::fromStdString(processing::sessionSwitchTitle(*queue_->pendingSessionSwitch()))
               : QString();
}

QString ProcessingViewModel::sessionSwitchMessage() const
{
    return showsSessionSwitchPrompt() ? QString::fromStdString(queue_->pendingSessionSwitch()->prompt()) : QString();
}

QString ProcessingViewModel::sessionSwitchOpenLabel() const
{
    return showsSessionSwitchPrompt()
               ? QString::fromStdString(processing::sessionSwitchOpenLabel(*queue_->pendingSessionSwitch()))
               : QString();
}

bool ProcessingViewModel::showsUnreadableFilesPrompt() const
{
    return queue_ && queue_->pendingUnreadableFiles().has_value();
}

QString ProcessingViewModel::unreadableFilesTitle() const
{
    return showsUnreadableFilesPrompt()
               ? QString::fromStdString(processing::unreadableFilesTitle(*queue_->pendingUnreadableFiles()))
               : QString();
}

QString ProcessingViewModel::unreadableFilesMessage() const
{
    return showsUnreadableFilesPrompt() ? QString::fromStdString(queue_->pendingUnreadableFiles()->prompt())
                                        : QString();
}

QString ProcessingViewModel::unreadableFilesImportLabel() const
{
    return showsUnreadableFilesPrompt()
               ? QString::fromStdString(processing::unreadableFilesImportLabel(*queue_->pendingUnreadableFiles()))
               : QString();
}

// --- The queue's changes ---

void ProcessingViewModel::onJobsChanged()
{
    jobs_->syncJobs(queue_->jobs(), queue_->statuses());
    setSelection(trimmedSelection(selection_, queue_->jobs()));
    // setSelection does nothing when the ids are the same, yet the removable count can have
    // changed with the jobs, so it is passed on here in any case.
    refreshSelection();
    refreshBottomBar();
    emit progressChanged();
    // Announced only when the list becomes empty or stops being so: going from 3 jobs to 2 is
    // silent, from 1 to 0 is not.
    if (hasJobs() != hadJobs_) {
        hadJobs_ = hasJobs();
        emit hasJobsChanged();
    }
}

// The selected ids stay as they are, but a selected job that starts running is no longer
// removable, so the count goes to the rows again.
void ProcessingViewModel::onStatusesChanged()
{
    jobs_->syncStatuses(queue_->statuses());
    refreshSelection();
    refreshBottomBar();
    emit progressChanged();
}

void ProcessingViewModel::onProcessingChanged()
{
    jobs_->setProcessing(isProcessing());
    refreshBottomBar();
    emit processingChanged();
    emit progressChanged();
    // The banner is hidden while processing, so it can appear or go with the flag alone.
    emit summaryChanged();
}

// An equal selection ends here without a signal, so callers can pass a trimmed set without first
// checking whether it lost anything.
void ProcessingViewModel::setSelection(std::set<QUuid> selection)
{
    if (selection == selection_) {
        return;
    }
    selection_ = std::move(selection);
    refreshSelection();
    emit selectionChanged();
}

void ProcessingViewModel::refreshSelection()
{
    jobs_->setSelection(selection_, removableSelectionCount());
}

// Idle with 3 queued jobs and 1 failed, the bar reads "Start" and "3 queued", and finished jobs
// can be cleared. Once processing, it reads "Stop", the queued text goes and clearing is disabled.
void ProcessingViewModel::refreshBottomBar()
{
    const bool processing = isProcessing();
    const std::int64_t queued = queue_ ? queue_->queuedCount() : 0;
    bottomBar_->setFinalActionLabel(processing ? QStringLiteral("Stop") : QStringLiteral("Start"));
    // Stopping stays possible with nothing queued, since the last job may be the one running.
    bottomBar_->setFinalActionDisabled(!processing && queued == 0);
    if (const std::optional<std::string> status = queuedStatusText(hasJobs(), processing, queued)) {
        bottomBar_->setStatusText(QString::fromStdString(*status));
    } else {
        bottomBar_->resetStatusText();
    }
    const bool finished = queue_ && anyFinished(queue_->jobs(), queue_->statuses());
    bottomBar_->setSecondaryDisabled(processing || !finished);
}

// --- The screen's actions ---

void ProcessingViewModel::runAction()
{
    if (!queue_) {
        return;
    }
    // The queue's flag at the moment of the press decides, not the label shown.
    if (queue_->isProcessing()) {
        queue_->stop();
    } else {
        queue_->start();
    }
}

void ProcessingViewModel::clearFinished()
{
    if (!queue_) {
        return;
    }
    queue_->clearFinished();
    // The queue is tested again because its signals ran during the call and a handler may have
    // taken it away. Queued or running jobs left in the list keep the screen open.
    if (queue_ && queue_->jobs().empty()) {
        goHome();
    }
}

void ProcessingViewModel::goHome()
{
    emit homeRequested();
}

void ProcessingViewModel::dismissSummary()
{
    if (queue_) {
        queue_->dismissCompletionSummary();
    }
}

void ProcessingViewModel::confirmStop()
{
    if (!pendingStop_) {
        return;
    }
    // Copied out because the queue's signals run inside cancelJob, and a handler could clear
    // pendingStop_ meanwhile.
    const QUuid id = pendingStop_->id;
    if (queue_) {
        queue_->cancelJob(id);
    }
    // The question comes down whether or not there was still a queue to ask.
    pendingStop_.reset();
    emit stopConfirmationChanged();
}

void ProcessingViewModel::keepRunning()
{
    if (!pendingStop_) {
        return;
    }
    pendingStop_.reset();
    emit stopConfirmationChanged();
}

// An answer that arrives after the question has gone is dropped. The prompt isn't closed here: it
// goes when the queue clears its request and signals it. The three answers below work the same
// way.
void ProcessingViewModel::approveSessionSwitch()
{
    if (queue_ && queue_->pendingSessionSwitch()) {
        queue_->approveSessionSwitch();
    }
}

void ProcessingViewModel::declineSessionSwitch()
{
    if (queue_ && queue_->pendingSessionSwitch()) {
        queue_->declineSessionSwitch();
    }
}

void ProcessingViewModel::leaveOutUnreadableFiles()
{
    if (queue_ && queue_->pendingUnreadableFiles()) {
        queue_->leaveOutUnreadableFiles();
    }
}

void ProcessingViewModel::stopForUnreadableFiles()
{
    if (queue_ && queue_->pendingUnreadableFiles()) {
        queue_->stopForUnreadableFiles();
    }
}

void ProcessingViewModel::removeSelected()
{
    if (!queue_ || removableSelectionCount() < 1) {
        return;
    }
    // The whole selection is handed over, finished and running jobs included; picking out the
    // queued ones is left to the queue.
    queue_->removeJobs(selection_);
    if (queue_) {
        // Jobs that were not removed stay selected, because trimming looks only at which jobs
        // remain.
        setSelection(trimmedSelection(selection_, queue_->jobs()));
    }
}

// --- A row's actions ---

void ProcessingViewModel::reveal(const QUuid& id)
{
    if (!queue_ || !jobs_->job(id)) {
        return;
    }
    // Passed on even when nothing failed, so a reveal that works also takes down the notice of an
    // earlier one.
    showRevealFailure(queue_->revealOutput(id));
}

void ProcessingViewModel::onRevealFailed(const RevealFailure& failure)
{
    // The desktop tells only afterwards that nothing opened a folder it took; the notice then
    // comes up as it does for a reveal refused at once.
    showRevealFailure(failure);
}

// Without a failure the notice goes away. The copied mark is cleared each time, so a new path
// doesn't start out labelled "Copied".
void ProcessingViewModel::showRevealFailure(std::optional<RevealFailure> failure)
{
    revealFailure_ = std::move(failure);
    revealPathCopied_ = false;
    emit revealNoticeChanged();
}

QString ProcessingViewModel::revealNoticeTitle() const
{
    return QStringLiteral("Couldn\u2019t Show the Folder");
}

// Only a folder that is gone has its own wording; other reasons, and no failure at all, get the
// general one.
QString ProcessingViewModel::revealNoticeMessage() const
{
    if (revealFailure_ && revealFailure_->reason == RevealFailure::Reason::notAFolder) {
        return QStringLiteral("The folder this job wrote to isn\u2019t there any more. It was:");
    }
    return QStringLiteral("No file manager opened the folder. Copy its path to open it yourself:");
}

QString ProcessingViewModel::revealNoticePath() const
{
    return revealFailure_ ? QString::fromStdString(revealFailure_->folder.string()) : QString();
}

QString ProcessingViewModel::revealNoticeCopyLabel() const
{
    return revealPathCopied_ ? QStringLiteral("Copied") : QStringLiteral("Copy Path");
}

void ProcessingViewModel::copyRevealPath()
{
    if (!revealFailure_) {
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(revealNoticePath());
    }
    revealPathCopied_ = true;
    emit revealNoticeChanged();
}

void ProcessingViewModel::dismissRevealNotice()
{
    if (!revealFailure_) {
        return;
    }
    revealFailure_.reset();
    revealPathCopied_ = false;
    emit revealNoticeChanged();
}

// The row's actions are read at the click, so a job that has started since the button was drawn is
// left alone.
void ProcessingViewModel::remove(const QUuid& id)
{
    if (queue_ && jobs_->actions(id).remove) {
        queue_->removeJob(id);
    }
}

// Nothing is reopened here: the id goes out as text without braces, and whoever handles the signal
// does the rest. No queue is needed for that.
void ProcessingViewModel::resume(const QUuid& id)
{
    if (jobs_->actions(id).resume) {
        emit resumeRequested(id.toString(QUuid::WithoutBraces));
    }
}

void ProcessingViewModel::requestStop(const QUuid& id)
{
    const QueueJob* job = jobs_->job(id);
    if (!queue_ || !job || !jobs_->actions(id).stop) {
        return;
    }
    // An export is cancelled at once; other jobs wait in pendingStop_ until confirmStop or
    // keepRunning.
    if (!stopNeedsConfirmation(*job)) {
        queue_->cancelJob(id);
        return;
    }
    // Whether the job organizes is noted now, so the title doesn't depend on the job still being
    // listed. A job without an import payload is asked about as an import.
    const ImportJobPayload* payload = job->kind.importPayload();
    pendingStop_ = PendingStop{id, payload && payload->isOrganize};
    emit stopConfirmationChanged();
}

// Needs only a row for the job; its status isn't looked at.
void ProcessingViewModel::retryRouting(const QUuid& id)
{
    if (queue_ && jobs_->job(id)) {
        queue_->retryRouting(id);
    }
}

void ProcessingViewModel::moveUp(const QUuid& id)
{
    move(id, true);
}

void ProcessingViewModel::moveDown(const QUuid& id)
{
    move(id, false);
}

void ProcessingViewModel::move(const QUuid& id, bool up)
{
    const RowActions actions = jobs_->actions(id);
    // The place is looked up in the queue at each move, as earlier moves and removals shift it.
    // Having an index also means there is a queue, so moveJobs below needs no further test.
    const std::optional<std::int64_t> index = queueIndexOf(id);
    if (!index || !(up ? actions.moveUp : actions.moveDown)) {
        return;
    }
    // Runs before the move, and only for one that is allowed.
    if (moveFeedback_) {
        moveFeedback_();
    }
    // Destinations count the list before the move, with the job still in it. From index 1, up
    // gives 0 and down gives 3; 2 would put the job back where it was.
    queue_->moveJobs({*index}, up ? moveUpDestination(*index) : moveDownDestination(*index));
}

void ProcessingViewModel::toggleSelection(const QUuid& id)
{
    if (!jobs_->job(id)) {
        return;
    }
    // Changed in a copy, so setSelection can compare it with the old set and signal the change.
    std::set<QUuid> selection = selection_;
    // erase returns how many ids it removed; 0 means the job wasn't selected, so it is added.
    if (!selection.erase(id)) {
        selection.insert(id);
    }
    setSelection(std::move(selection));
}

void ProcessingViewModel::toggleExpanded(const QUuid& id)
{
    jobs_->toggleExpanded(id);
}

// A click with the modifier selects the row; a plain one opens or closes it and leaves the
// selection alone.
void ProcessingViewModel::clickHeader(const QUuid& id, bool withSelectionModifier)
{
    if (withSelectionModifier) {
        toggleSelection(id);
    } else {
        toggleExpanded(id);
    }
}

std::optional<std::int64_t> ProcessingViewModel::queueIndexOf(const QUuid& id) const
{
    if (!queue_) {
        return std::nullopt;
    }
    const std::vector<QueueJob>& jobs = queue_->jobs();
    const auto found = std::find_if(jobs.begin(), jobs.end(), [&id](const QueueJob& job) { return job.id == id; });
    if (found == jobs.end()) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(found - jobs.begin());
}

} // namespace quenda::processing
