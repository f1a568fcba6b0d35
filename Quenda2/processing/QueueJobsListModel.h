#pragma once

// The rows of the queue screen, one per job in queue order, each carrying everything its
// QueueJobRowView draws. Rows are known by their job's id: a new list of jobs inserts, removes and
// moves rows (never a reset), and a new status changes only the row whose status differs, so a
// progress update of one job among hundreds touches one row. What a row shows of its open steps
// and its one automatic opening per run is kept here by job id, so it survives progress updates,
// reordering and the rows' own coming and going as the list scrolls.

#include <Quenda2/processing/ProcessingScreenRules.h>
#include <Quenda2/processing/QueueJobRowRules.h>

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace quenda::processing {

class QueueJobStepsModel;

// The row's status kinds as QML names them; same order and values as RowStatusKind.
class QueueJobRowStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value { Queued, Running, Completed, Failed, Cancelled };
    Q_ENUM(Value)
};

class QueueJobsListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The queue screen's view model has one.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        JobIdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        KindLabelRole,
        StatusTextRole,
        StatusBadgeRoleRole, // a StatusBadgeRole value
        StatusSymbolRole,
        StatusIconColorRole,
        StatusIconSmallRole,
        StatusKindRole, // a QueueJobRowStatus value
        ReopenedLabelRole, // empty unless a failed job was reopened
        IsActiveJobRole,
        ProgressPhaseRole,
        ProgressFractionRole,
        OutcomeSummaryRole,
        ShowsRetryRoutingRole,
        RetryRoutingHelpRole,
        FailureMessageRole,
        HasStepsRole,
        ShowsPlanRole,
        PlanDetailRole,
        StepsRole, // the row's QueueJobStepsModel
        IsExpandedRole,
        DisclosureLabelRole,
        CanRevealRole,
        OffersResumeRole,
        OffersRemoveRole,
        OffersStopRole,
        OffersMoveUpRole,
        OffersMoveDownRole,
        ShowsMovePairRole,
        IsSelectedRole,
        RemoveSelectedTitleRole, // empty while the row offers no removal of the selection
        ShowsMoveMenuDividerRole,
        HasMenuRole,
    };

    explicit QueueJobsListModel(QObject* parent = nullptr);
    ~QueueJobsListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(rows_.size()); }

    // The queue's jobs in order, with the statuses to show for new rows and changed jobs.
    void syncJobs(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses);
    // The queue's statuses: rows whose status differs change, and run their automatic opening.
    void syncStatuses(const std::map<QUuid, QueueJobStatus>& statuses);
    // The screen's state that decides the rows' actions.
    void setProcessing(bool isProcessing);
    void setSelection(const std::set<QUuid>& selection, std::int64_t removableCount);
    // The header click and the disclosure button.
    void toggleExpanded(const QUuid& id);

    std::optional<int> rowOf(const QUuid& id) const;
    // Null when no row has the id.
    const QueueJob* job(const QUuid& id) const;
    const QueueJobStatus* status(const QUuid& id) const;
    RowActions actions(const QUuid& id) const;
    bool isExpanded(const QUuid& id) const;
    const RowExpansion* expansion(const QUuid& id) const;
    QueueJobStepsModel* steps(const QUuid& id) const;

Q_SIGNALS:
    void countChanged();

private:
    // One job's row: the job and status it shows, what follows from them, and its open state.
    struct Row {
        QueueJob job;
        QueueJobStatus status;
        // From the job.
        std::vector<QueueJobItem> plan;
        QString planDetail;
        QString kindLabel;
        bool resumable = false;
        bool hasOutputFolder = false;
        // From the status.
        RowStatusLook look;
        QString statusText;
        QString reopenedLabel;
        QString phase;
        double fraction = 0;
        QString outcomeSummary;
        std::int64_t failedRoutes = 0;
        QString failureMessage;
        bool hasSteps = false;
        bool showsPlan = false;
        RowExpansion expansion;
        QueueJobStepsModel* steps = nullptr; // a child of the list model
    };

    void fillJob(Row& row, const QueueJob& job);
    void fillStatus(Row& row, const QueueJobStatus& status);
    Row makeRow(const QueueJob& job, const QueueJobStatus& status);
    void reindex();
    RowActions actionsOf(int row) const;
    void emitForAll(const QList<int>& roles);
    void emitRow(int row, const QList<int>& roles);

    std::vector<Row> rows_;
    std::map<QUuid, int> rowByID_;
    bool isProcessing_ = false;
    std::set<QUuid> selection_;
    std::int64_t removableSelectionCount_ = 0;
};

} // namespace quenda::processing
