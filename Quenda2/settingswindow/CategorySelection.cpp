/*
 * Toggles ids in and out of one ordered list, and signals only when that list has changed.
 */
#include <Quenda2/settingswindow/CategorySelection.h>

namespace quenda::settingswindow {

void CategorySelection::click(const QString& id)
{
    if (!ids_.removeOne(id)) {
        ids_.push_back(id);
    }
    emit changed();
}

QStringList CategorySelection::menuTargets(const QString& id) const
{
    // With A and B picked, A yields both and C yields only C; the selection itself stays
    // unchanged.
    return ids_.size() > 1 && ids_.contains(id) ? ids_ : QStringList{id};
}

void CategorySelection::forget(const QStringList& removed)
{
    const qsizetype before = ids_.size();
    ids_.removeIf([&](const QString& id) { return removed.contains(id); });
    if (ids_.size() != before) {
        emit changed();
    }
}

} // namespace quenda::settingswindow
