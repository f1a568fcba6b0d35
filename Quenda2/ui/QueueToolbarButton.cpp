/*
 * Derives the queue button's badge, colours and texts from the queue it watches. Changes to jobs
 * or statuses lead to recount(), which replaces the cached counts and emits stateChanged(); the
 * processing state is not cached but read from the queue each time. The getters combine the two,
 * so at most one badge applies at a time.
 */
#include <Quenda2/ui/QueueToolbarButton.h>

#include <Quenda2/ui/Theme.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <set>

namespace quenda::ui {

namespace {

QString queueButtonNumber(std::int64_t value)
{
    return QString::fromStdString(sk::text::formatInteger(value));
}

} // namespace

// Goes by jobs for waiting and by statuses for failed. With jobs A (no status), B (running) and C
// (failed), plus a failed status left from a removed D, waiting is 2 and failed is 1.
QueueButtonCounts QueueButtonCounts::of(const std::vector<QueueJob>& jobs,
                                        const std::map<QUuid, QueueJobStatus>& statuses)
{
    QueueButtonCounts counts;
    std::set<QUuid> queued;
    for (const QueueJob& job : jobs) {
        queued.insert(job.id);
        const auto status = statuses.find(job.id);
        if (status == statuses.end() || status->second.is<QueueJobStatus::Queued>()
            || status->second.is<QueueJobStatus::Running>()) {
            ++counts.waiting;
        }
    }
    // Runs after the loop because it needs the complete set of job ids.
    counts.failed = std::count_if(statuses.begin(), statuses.end(), [&](const auto& entry) {
        return entry.second.template is<QueueJobStatus::Failed>() && queued.contains(entry.first);
    });
    return counts;
}

QueueToolbarButtonModel::QueueToolbarButtonModel(QObject* parent) : QObject(parent) {}

void QueueToolbarButtonModel::setQueue(QueueManaging* queue)
{
    if (queue == queue_) {
        return;
    }
    // Without this the former queue would go on triggering recounts here.
    if (queue_) {
        disconnect(queue_, nullptr, this, nullptr);
    }
    queue_ = queue;
    if (queue_) {
        connect(queue_, &QueueManaging::jobsChanged, this, &QueueToolbarButtonModel::recount);
        connect(queue_, &QueueManaging::statusesChanged, this, &QueueToolbarButtonModel::recount);
        connect(queue_, &QueueManaging::isProcessingChanged, this, &QueueToolbarButtonModel::stateChanged);
        // QPointer is already null when destroyed is emitted, so this recount takes the branch
        // without a queue and resets the counts to zero.
        connect(queue_, &QObject::destroyed, this, &QueueToolbarButtonModel::recount);
    }
    emit queueChanged();
    recount();
}

void QueueToolbarButtonModel::setIsViewingQueue(bool viewing)
{
    if (viewing == isViewingQueue_) {
        return;
    }
    isViewingQueue_ = viewing;
    emit isViewingQueueChanged();
    // The highlight depends on this flag too, so the properties tied to stateChanged must be read
    // again.
    emit stateChanged();
}

bool QueueToolbarButtonModel::isProcessing() const
{
    return queue_ && queue_->isProcessing();
}

bool QueueToolbarButtonModel::hasActivity() const
{
    return isProcessing() || counts_.failed > 0 || counts_.waiting > 0;
}

// Failures alone do not highlight: with 2 failed, none waiting and the queue idle, the badge shows
// but the label keeps its primary colour unless the queue is being viewed.
bool QueueToolbarButtonModel::isHighlighted() const
{
    return counts_.waiting > 0 || isProcessing() || isViewingQueue_;
}

bool QueueToolbarButtonModel::showsSpinner() const
{
    return isProcessing();
}

bool QueueToolbarButtonModel::showsFailedCount() const
{
    return !isProcessing() && counts_.failed > 0;
}

// Defined by exclusion, which keeps the badges from overlapping: idle with 2 failed and 3 waiting
// shows the failed count, and the 3 appears only once no failure is left.
bool QueueToolbarButtonModel::showsWaitingCount() const
{
    return hasActivity() && !showsSpinner() && !showsFailedCount();
}

QString QueueToolbarButtonModel::failedText() const
{
    return queueButtonNumber(counts_.failed);
}

QString QueueToolbarButtonModel::waitingText() const
{
    return queueButtonNumber(counts_.waiting);
}

// Tests in the same order as the badge, so the spoken state matches the one shown.
QString QueueToolbarButtonModel::accessibilityLabel() const
{
    if (isProcessing()) {
        return QStringLiteral("Queue, processing");
    }
    if (counts_.failed >= 1) {
        return QStringLiteral("Queue, ") + failedText() + QStringLiteral(" failed");
    }
    if (counts_.waiting >= 1) {
        return QStringLiteral("Queue, ") + waitingText() + QStringLiteral(" waiting");
    }
    return QStringLiteral("Queue, empty");
}

QColor QueueToolbarButtonModel::labelColor() const
{
    return isHighlighted() ? Theme::ember() : Theme::textPrimary();
}

QColor QueueToolbarButtonModel::failedColor()
{
    return Theme::systemYellow();
}

void QueueToolbarButtonModel::trigger()
{
    emit triggered();
}

void QueueToolbarButtonModel::recount()
{
    counts_ = queue_ ? QueueButtonCounts::of(queue_->jobs(), queue_->statuses()) : QueueButtonCounts{};
    emit stateChanged();
}

} // namespace quenda::ui
