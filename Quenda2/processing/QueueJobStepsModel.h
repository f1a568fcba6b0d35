#pragma once

// The step lines of one job's row, for a Repeater of OperationPhaseRow. A new list changes only
// the lines that differ (a progress update moves one or two of them), adding or removing lines at
// the end when the count changes, so the rows already drawn stay.

#include <Quenda2/queue/QueueJobStatus.h>

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quenda::processing {

class QueueJobStepsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each job row has one.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // title, phaseState (an OperationPhase value), detail (empty: none).
    enum Role { TitleRole = Qt::UserRole + 1, PhaseStateRole, DetailRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(lines_.size()); }
    void setItems(const std::vector<QueueJobItem>& items);

Q_SIGNALS:
    void countChanged();

private:
    struct Line {
        QString title;
        int phaseState = 0;
        QString detail;
        bool operator==(const Line&) const = default;
    };
    static Line lineOf(const QueueJobItem& item);

    std::vector<Line> lines_;
};

} // namespace quenda::processing
