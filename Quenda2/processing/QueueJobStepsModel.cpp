/*
 * Keeps a flat list of display lines in step with a job's step items, announcing as little change
 * as it can. setItems converts each item through lineOf, compares it with the line at the same
 * position and signals the positions that differ, then grows or shrinks the end. data() reads the
 * stored lines and computes nothing.
 */
#include <Quenda2/processing/QueueJobStepsModel.h>

#include <Quenda2/processing/QueueJobRowRules.h>

#include <algorithm>

namespace quenda::processing {

int QueueJobStepsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a line has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

QVariant QueueJobStepsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Line& line = lines_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TitleRole:
        return line.title;
    case PhaseStateRole:
        return line.phaseState;
    case DetailRole:
        return line.detail;
    default:
        return {};
    }
}

QHash<int, QByteArray> QueueJobStepsModel::roleNames() const
{
    return {{TitleRole, "title"}, {PhaseStateRole, "phaseState"}, {DetailRole, "detail"}};
}

// A line keeps no item id, so an item rebuilt with a fresh id but the same name, state and detail
// compares equal and causes no signal.
QueueJobStepsModel::Line QueueJobStepsModel::lineOf(const QueueJobItem& item)
{
    return {QString::fromStdString(item.name), static_cast<int>(phaseState(item.state)),
            item.detail ? QString::fromStdString(*item.detail) : QString()};
}

void QueueJobStepsModel::setItems(const std::vector<QueueJobItem>& items)
{
    const std::size_t kept = std::min(items.size(), lines_.size());
    for (std::size_t i = 0; i < kept; ++i) {
        Line line = lineOf(items[i]);
        if (line == lines_[i]) {
            continue;
        }
        lines_[i] = std::move(line);
        const QModelIndex changed = index(static_cast<int>(i));
        Q_EMIT dataChanged(changed, changed);
    }
    if (items.size() > lines_.size()) {
        // The range is inclusive: going from 3 lines to 5 items announces rows 3 to 4.
        beginInsertRows({}, count(), static_cast<int>(items.size()) - 1);
        for (std::size_t i = lines_.size(); i < items.size(); ++i) {
            lines_.push_back(lineOf(items[i]));
        }
        endInsertRows();
        Q_EMIT countChanged();
    } else if (items.size() < lines_.size()) {
        beginRemoveRows({}, static_cast<int>(items.size()), count() - 1);
        lines_.resize(items.size());
        endRemoveRows();
        Q_EMIT countChanged();
    }
}

} // namespace quenda::processing
