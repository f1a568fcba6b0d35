/*
 * Mirrors the queue's jobs and statuses as list rows, working out each row's texts when its data
 * changes so that data() mostly reads stored values. syncJobs matches rows to jobs by id, so a
 * surviving row keeps its step model and its open state, while syncStatuses refreshes the rows
 * whose status differs. Call syncJobs first, since a status whose job has no row is passed over.
 * What a row offers also depends on its place, the row count, the processing flag and the
 * selection, so it is worked out on reading, and changes to those are announced for all rows
 * through fixed role lists.
 */
#include <Quenda2/processing/QueueJobsListModel.h>

#include <Quenda2/processing/QueueJobStepsModel.h>
#include <Quenda2/queue/QueueJobPlan.h>
#include <Quenda2/queue/QueueJobResumption.h>

#include <algorithm>

namespace quenda::processing {

namespace {

// What a new status can change of a row.
const QList<int>& jobsListStatusRoles()
{
    using M = QueueJobsListModel;
    // These lists are kept by hand beside data(): a role that comes to depend on the status has to
    // be added here, or views go on showing its old value. StepsRole is absent because the row
    // keeps the same step model, which announces its own line changes. The move and remove roles
    // are here because actionsOf reads the status.
    static const QList<int> roles{
        M::StatusTextRole,         M::StatusBadgeRoleRole,     M::StatusSymbolRole,      M::StatusIconColorRole,
        M::StatusIconSmallRole,    M::StatusKindRole,          M::ReopenedLabelRole,     M::IsActiveJobRole,
        M::ProgressPhaseRole,      M::ProgressFractionRole,    M::OutcomeSummaryRole,    M::ShowsRetryRoutingRole,
        M::RetryRoutingHelpRole,   M::FailureMessageRole,      M::HasStepsRole,          M::ShowsPlanRole,
        M::IsExpandedRole,         M::DisclosureLabelRole,     M::CanRevealRole,         M::OffersResumeRole,
        M::OffersRemoveRole,       M::OffersStopRole,          M::OffersMoveUpRole,      M::OffersMoveDownRole,
        M::ShowsMovePairRole,      M::ShowsMoveMenuDividerRole, M::HasMenuRole,
    };
    return roles;
}

// What the row's place in the list and the processing flag change.
const QList<int>& jobsListActionRoles()
{
    using M = QueueJobsListModel;
    static const QList<int> roles{M::OffersRemoveRole,  M::OffersMoveUpRole,         M::OffersMoveDownRole,
                                  M::ShowsMovePairRole, M::ShowsMoveMenuDividerRole, M::HasMenuRole};
    return roles;
}

// The roles that read the selection or the removable count. HasMenuRole is among them because the
// "Remove selected" entry alone is enough to give a row a menu.
const QList<int>& jobsListSelectionRoles()
{
    using M = QueueJobsListModel;
    static const QList<int> roles{M::IsSelectedRole, M::RemoveSelectedTitleRole, M::HasMenuRole};
    return roles;
}

} // namespace

QueueJobsListModel::QueueJobsListModel(QObject* parent) : QAbstractListModel(parent) {}

// The step models are created as children of this object, so QObject's destructor frees those
// still alive.
QueueJobsListModel::~QueueJobsListModel() = default;

int QueueJobsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> QueueJobsListModel::roleNames() const
{
    return {
        {JobIdRole, "jobId"},
        {TitleRole, "title"},
        {SubtitleRole, "subtitle"},
        {KindLabelRole, "kindLabel"},
        {StatusTextRole, "statusText"},
        {StatusBadgeRoleRole, "statusBadgeRole"},
        {StatusSymbolRole, "statusSymbol"},
        {StatusIconColorRole, "statusIconColor"},
        {StatusIconSmallRole, "statusIconSmall"},
        {StatusKindRole, "statusKind"},
        {ReopenedLabelRole, "reopenedLabel"},
        {IsActiveJobRole, "isActiveJob"},
        {ProgressPhaseRole, "progressPhase"},
        {ProgressFractionRole, "progressFraction"},
        {OutcomeSummaryRole, "outcomeSummary"},
        {ShowsRetryRoutingRole, "showsRetryRouting"},
        {RetryRoutingHelpRole, "retryRoutingHelp"},
        {FailureMessageRole, "failureMessage"},
        {HasStepsRole, "hasSteps"},
        {ShowsPlanRole, "showsPlan"},
        {PlanDetailRole, "planDetail"},
        {StepsRole, "steps"},
        {IsExpandedRole, "isExpanded"},
        {DisclosureLabelRole, "disclosureLabel"},
        {CanRevealRole, "canReveal"},
        {OffersResumeRole, "offersResume"},
        {OffersRemoveRole, "offersRemove"},
        {OffersStopRole, "offersStop"},
        {OffersMoveUpRole, "offersMoveUp"},
        {OffersMoveDownRole, "offersMoveDown"},
        {ShowsMovePairRole, "showsMovePair"},
        {IsSelectedRole, "isSelected"},
        {RemoveSelectedTitleRole, "removeSelectedTitle"},
        {ShowsMoveMenuDividerRole, "showsMoveMenuDivider"},
        {HasMenuRole, "hasMenu"},
    };
}

QVariant QueueJobsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const bool selected = selection_.contains(row.job.id);
    // Being selected is not enough: when none of the selected jobs can be removed, the count is 0
    // and the entry stays away.
    const bool offersRemoveSelected = selected && removableSelectionCount_ > 0;
    switch (role) {
    case JobIdRole:
        return row.job.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return QString::fromStdString(row.job.title);
    case SubtitleRole:
        return QString::fromStdString(row.job.subtitle);
    case KindLabelRole:
        return row.kindLabel;
    case StatusTextRole:
        return row.statusText;
    case StatusBadgeRoleRole:
        return static_cast<int>(row.look.badgeRole);
    case StatusSymbolRole:
        return QString::fromLatin1(row.look.symbol.data(), static_cast<qsizetype>(row.look.symbol.size()));
    case StatusIconColorRole:
        return rowIconColor(row.look.tint);
    case StatusIconSmallRole:
        return row.look.smallIcon;
    case StatusKindRole:
        return static_cast<int>(rowStatusKind(row.status));
    case ReopenedLabelRole:
        return row.reopenedLabel;
    case IsActiveJobRole:
        return row.status.is<QueueJobStatus::Running>();
    case ProgressPhaseRole:
        return row.phase;
    case ProgressFractionRole:
        return row.fraction;
    case OutcomeSummaryRole:
        return row.outcomeSummary;
    case ShowsRetryRoutingRole:
        return row.failedRoutes > 0;
    case RetryRoutingHelpRole:
        return row.failedRoutes > 0 ? QString::fromStdString(retryRoutingHelp(row.failedRoutes)) : QString();
    case FailureMessageRole:
        return row.failureMessage;
    case HasStepsRole:
        return row.hasSteps;
    case ShowsPlanRole:
        return row.showsPlan;
    case PlanDetailRole:
        return row.planDetail;
    case StepsRole:
        return QVariant::fromValue(static_cast<QObject*>(row.steps));
    case IsExpandedRole:
        // The open flag can outlive the steps: a row left open whose new status and plan have no
        // lines reports closed here, and reports open again when lines return.
        return row.expansion.isExpanded() && row.hasSteps;
    case DisclosureLabelRole:
        return QString::fromStdString(disclosureLabel(row.expansion.isExpanded(), row.showsPlan));
    case CanRevealRole:
        return row.hasOutputFolder && row.status.is<QueueJobStatus::Completed>();
    case OffersResumeRole:
        return actionsOf(index.row()).resume;
    case OffersRemoveRole:
        return actionsOf(index.row()).remove;
    case OffersStopRole:
        return actionsOf(index.row()).stop;
    case OffersMoveUpRole:
        return actionsOf(index.row()).moveUp;
    case OffersMoveDownRole:
        return actionsOf(index.row()).moveDown;
    case ShowsMovePairRole: {
        const RowActions actions = actionsOf(index.row());
        return actions.moveUp || actions.moveDown;
    }
    case IsSelectedRole:
        return selected;
    case RemoveSelectedTitleRole:
        return offersRemoveSelected ? QString::fromStdString(removeSelectedTitle(removableSelectionCount_)) : QString();
    case ShowsMoveMenuDividerRole: {
        const RowActions actions = actionsOf(index.row());
        return actions.remove && (actions.moveUp || actions.moveDown);
    }
    case HasMenuRole: {
        const RowActions actions = actionsOf(index.row());
        // Tests the same condition as CanRevealRole, so the menu and the reveal action appear
        // together.
        const bool reveal = row.hasOutputFolder && row.status.is<QueueJobStatus::Completed>();
        return reveal || actions.moveUp || actions.moveDown || actions.remove || actions.stop || offersRemoveSelected;
    }
    default:
        return {};
    }
}

// --- Sync ---

void QueueJobsListModel::fillJob(Row& row, const QueueJob& job)
{
    // Everything stored here depends on the job alone, so progress updates do not repeat the
    // planning and the folder lookup. The plan has to be in place before fillStatus runs, which
    // falls back on it for the steps.
    row.job = job;
    row.plan = planSteps(job);
    row.planDetail = QString::fromStdString(planDetail(job));
    const std::string_view kind = rowKindLabel(job);
    row.kindLabel = QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size()));
    row.resumable = QueueJobResumption::make(job).has_value();
    row.hasOutputFolder = outputFolder(job).has_value();
}

// Rebuilds every value derived from the status, blanking those that do not belong to its case: a
// job going from running to failed loses its phase, gets fraction 0 and gains its message. It
// needs row.steps to be set and row.plan to be current. It emits nothing for the row and leaves
// the open state alone, so both are the caller's part.
void QueueJobsListModel::fillStatus(Row& row, const QueueJobStatus& status)
{
    row.status = status;
    row.look = rowStatusLook(status);
    row.statusText = QString::fromStdString(row.look.text);
    row.reopenedLabel = QString::fromStdString(rowReopenedLabel(status).value_or(std::string()));
    const auto* running = status.as<QueueJobStatus::Running>();
    row.phase = running ? QString::fromStdString(runningPhase(running->progress)) : QString();
    row.fraction = running ? running->progress.fraction : 0;
    row.outcomeSummary = QString::fromStdString(rowOutcomeSummary(status).value_or(std::string()));
    row.failedRoutes = failedRouteAssignmentCount(status);
    const auto* failed = status.as<QueueJobStatus::Failed>();
    row.failureMessage = failed ? QString::fromStdString(failed->message) : QString();
    RowSteps steps = rowSteps(status, row.plan);
    row.hasSteps = steps.hasSteps();
    row.showsPlan = steps.showsPlan;
    row.steps->setItems(steps.items);
}

QueueJobsListModel::Row QueueJobsListModel::makeRow(const QueueJob& job, const QueueJobStatus& status)
{
    Row row;
    // Created first because fillStatus writes into it. The model as parent also gives it an owner,
    // so QML does not take over its lifetime when StepsRole hands it out.
    row.steps = new QueueJobStepsModel(this);
    fillJob(row, job);
    fillStatus(row, status);
    return row;
}

// Positions shift with every insertion, removal or move, so the whole map is rebuilt. Lookups by
// id go through it and would otherwise reach another job's row.
void QueueJobsListModel::reindex()
{
    rowByID_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rowByID_[rows_[i].job.id] = static_cast<int>(i);
    }
}

// Brings the rows into the order of the given jobs with the fewest kinds of change a view has to
// replay: removals first, then one pass that fixes each place in turn. The statuses are used only
// for rows created here; rows that stay keep the status they had until syncStatuses runs.
void QueueJobsListModel::syncJobs(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses)
{
    const int before = count();
    std::set<QUuid> wanted;
    for (const QueueJob& job : jobs) {
        wanted.insert(job.id);
    }
    bool structural = false;
    // The set drops repeats, so a smaller size means a repeated id: jobs A, B, A give 2 against 3.
    // The first A then gets the row and the second none. The rebuilt rows start closed, as their
    // open state goes with the old ones.
    if (wanted.size() != jobs.size()) {
        // Two jobs with one id cannot each keep a row of their own: start over.
        beginResetModel();
        for (Row& row : rows_) {
            // Delegates may still be bound to the step model while the change is being handled, so
            // its deletion waits for the event loop instead of happening here.
            row.steps->deleteLater();
        }
        rows_.clear();
        std::set<QUuid> seen;
        for (const QueueJob& job : jobs) {
            if (seen.insert(job.id).second) {
                rows_.push_back(makeRow(job, statusOf(statuses, job.id)));
            }
        }
        reindex();
        endResetModel();
        if (count() != before) {
            Q_EMIT countChanged();
        }
        return;
    }

    // Rows whose job left the queue, from the end so the indices stay good.
    for (int i = count() - 1; i >= 0; --i) {
        if (!wanted.contains(rows_[static_cast<std::size_t>(i)].job.id)) {
            beginRemoveRows({}, i, i);
            rows_[static_cast<std::size_t>(i)].steps->deleteLater();
            rows_.erase(rows_.begin() + i);
            endRemoveRows();
            structural = true;
        }
    }
    // Then each place in turn: the row already there, one moved up from further down, or a new one.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const QueueJob& job = jobs[i];
        // Places before i already match the jobs, so the list holds at least i rows and inserting
        // at i is always within range.
        if (i < rows_.size() && rows_[i].job.id == job.id) {
            if (!(rows_[i].job == job)) {
                fillJob(rows_[i], job);
                // The row is given its own status again because the changed job may have a new
                // plan, which is what the row shows when the status has no steps of its own.
                fillStatus(rows_[i], rows_[i].status);
                // An empty role list tells views that any role may have changed.
                emitRow(static_cast<int>(i), {});
            }
            continue;
        }
        // The search can start at i, as earlier places are settled. The row at i holds another
        // job, so a match lies further down. Moves therefore always go upwards, which keeps the
        // destination outside the moved range as beginMoveRows requires. With rows A, B, C and
        // jobs C, A, B, row 2 moves to 0 and the other two places then match without further
        // moves.
        const auto found = std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(i), rows_.end(),
                                        [&job](const Row& row) { return row.job.id == job.id; });
        const int at = static_cast<int>(i);
        if (found != rows_.end()) {
            const int from = static_cast<int>(found - rows_.begin());
            beginMoveRows({}, from, from, {}, at);
            // Taken out before the erase, which destroys the element and shifts the rows after it.
            // The open state and the step model travel with the row.
            Row moved = std::move(*found);
            rows_.erase(found);
            rows_.insert(rows_.begin() + at, std::move(moved));
            endMoveRows();
            if (!(rows_[i].job == job)) {
                fillJob(rows_[i], job);
                fillStatus(rows_[i], rows_[i].status);
                emitRow(at, {});
            }
        } else {
            beginInsertRows({}, at, at);
            rows_.insert(rows_.begin() + at, makeRow(job, statusOf(statuses, job.id)));
            endInsertRows();
        }
        structural = true;
    }
    // Done before the closing signals, so a handler that looks a job up by id finds its new place.
    reindex();
    if (structural) {
        // A row's move arrows depend on its place and the number of rows.
        emitForAll(jobsListActionRoles());
    }
    // Compared with the count at the start, so one removal and one insertion in the same call
    // leave countChanged silent.
    if (count() != before) {
        Q_EMIT countChanged();
    }
}

// A job without an entry in the map counts as queued, so dropping a job's status returns its row
// to the queued look. Equal statuses are skipped, and a progress update for one job therefore
// touches that job's row alone.
void QueueJobsListModel::syncStatuses(const std::map<QUuid, QueueJobStatus>& statuses)
{
    static const QueueJobStatus queued = QueueJobStatus::queued();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const auto found = statuses.find(row.job.id);
        const QueueJobStatus& status = found == statuses.end() ? queued : found->second;
        if (status == row.status) {
            continue;
        }
        fillStatus(row, status);
        // Runs after fillStatus, because whether the row has steps is known only from the new
        // status, and before emitRow, so that an automatic opening is announced along with the
        // status. The result is not needed, as the status roles already include the open state.
        row.expansion.noteStatus(status, row.hasSteps);
        emitRow(static_cast<int>(i), jobsListStatusRoles());
    }
}

void QueueJobsListModel::setProcessing(bool isProcessing)
{
    if (isProcessing == isProcessing_) {
        return;
    }
    isProcessing_ = isProcessing;
    // The flag is an input to every row's actions, so all rows are announced and not just the
    // running one.
    emitForAll(jobsListActionRoles());
}

// The removable count is compared as well because it can change while the selection stays the
// same, for instance when a selected job starts. Each selected row's menu title carries the count,
// so all rows are announced: from 3 to 2, "Remove 3 Selected from Queue" has to change on each.
void QueueJobsListModel::setSelection(const std::set<QUuid>& selection, std::int64_t removableCount)
{
    if (selection == selection_ && removableCount == removableSelectionCount_) {
        return;
    }
    selection_ = selection;
    removableSelectionCount_ = removableCount;
    emitForAll(jobsListSelectionRoles());
}

void QueueJobsListModel::toggleExpanded(const QUuid& id)
{
    const std::optional<int> at = rowOf(id);
    if (!at) {
        return;
    }
    Row& row = rows_[static_cast<std::size_t>(*at)];
    // Returns before the signal, since toggle would change nothing on a row without steps.
    if (!row.hasSteps) {
        return;
    }
    row.expansion.toggle(row.hasSteps);
    emitRow(*at, {IsExpandedRole, DisclosureLabelRole});
}

// --- Lookups ---

std::optional<int> QueueJobsListModel::rowOf(const QUuid& id) const
{
    const auto found = rowByID_.find(id);
    return found == rowByID_.end() ? std::nullopt : std::optional<int>(found->second);
}

// The pointer leads into the row storage, so it must not be kept across syncJobs, which can move
// or erase rows. The same holds for status and expansion. An id without a row gives null.
const QueueJob* QueueJobsListModel::job(const QUuid& id) const
{
    const std::optional<int> at = rowOf(id);
    return at ? &rows_[static_cast<std::size_t>(*at)].job : nullptr;
}

const QueueJobStatus* QueueJobsListModel::status(const QUuid& id) const
{
    const std::optional<int> at = rowOf(id);
    return at ? &rows_[static_cast<std::size_t>(*at)].status : nullptr;
}

RowActions QueueJobsListModel::actions(const QUuid& id) const
{
    const std::optional<int> at = rowOf(id);
    // An unknown id gets default RowActions, so callers need no separate check that the row
    // exists.
    return at ? actionsOf(*at) : RowActions{};
}

// Reports the stored flag alone, while IsExpandedRole also requires the row to have steps.
bool QueueJobsListModel::isExpanded(const QUuid& id) const
{
    const RowExpansion* state = expansion(id);
    return state && state->isExpanded();
}

const RowExpansion* QueueJobsListModel::expansion(const QUuid& id) const
{
    const std::optional<int> at = rowOf(id);
    return at ? &rows_[static_cast<std::size_t>(*at)].expansion : nullptr;
}

QueueJobStepsModel* QueueJobsListModel::steps(const QUuid& id) const
{
    const std::optional<int> at = rowOf(id);
    return at ? rows_[static_cast<std::size_t>(*at)].steps : nullptr;
}

// Worked out on each call and not stored, because a neighbour's arrival or removal changes a row's
// place or the row count without touching the row itself. The row number must be valid; data() and
// actions() check it beforehand.
RowActions QueueJobsListModel::actionsOf(int row) const
{
    const Row& r = rows_[static_cast<std::size_t>(row)];
    return rowActions(r.status, row, count(), isProcessing_, r.resumable);
}

void QueueJobsListModel::emitForAll(const QList<int>& roles)
{
    // With no rows the last index would be -1, which gives an invalid index that dataChanged must
    // not carry.
    if (rows_.empty()) {
        return;
    }
    Q_EMIT dataChanged(index(0), index(count() - 1), roles);
}

void QueueJobsListModel::emitRow(int row, const QList<int>& roles)
{
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, roles);
}

} // namespace quenda::processing
