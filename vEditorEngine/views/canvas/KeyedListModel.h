#pragma once

// A list model whose rows keep their identity across updates: a row whose key stays is moved to
// its new place and updated there, never removed and inserted again, so the views' items of that
// row (and any motion they run) survive an update that reorders, adds or removes other rows.

#include <QAbstractListModel>
#include <QSet>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ve {

class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Brings `rows` to `next`, row by row, announcing each removal, move and insertion while the
    // stored rows match what has been announced; then every row is announced changed. With
    // `appendsAlone`, an update that only adds rows after the last one, every earlier row equal to
    // what it was, announces nothing more: a load that adds tracks a batch at a time would
    // otherwise have every row's bindings worked out again for each batch. (Any other update still
    // announces every row: a row's items may read the view's own state along with the row.)
    // Keys that repeat make the rows unmatchable: the model is reset instead.
    template <class Row, class KeyOf>
    void replaceRows(std::vector<Row>& rows, const std::vector<Row>& next, KeyOf keyOf, bool appendsAlone = false)
    {
        using Key = decltype(keyOf(next.front()));
        // Hashed: the keys of every row are gathered at each update, thousands of rows for each
        // batch a load adds.
        QSet<Key> nextKeys;
        QSet<Key> keys;
        nextKeys.reserve(static_cast<qsizetype>(next.size()));
        keys.reserve(static_cast<qsizetype>(rows.size()));
        for (const Row& row : next) {
            nextKeys.insert(keyOf(row));
        }
        for (const Row& row : rows) {
            keys.insert(keyOf(row));
        }
        if (static_cast<std::size_t>(nextKeys.size()) != next.size()
            || static_cast<std::size_t>(keys.size()) != rows.size()) {
            beginResetModel();
            rows = next;
            endResetModel();
            return;
        }
        bool onlyAppended = appendsAlone && rows.size() <= next.size();
        for (std::size_t i = 0; onlyAppended && i < rows.size(); ++i) {
            onlyAppended = rows[i] == next[i];
        }
        for (std::size_t i = rows.size(); i-- > 0;) {
            if (!nextKeys.contains(keyOf(rows[i]))) {
                beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
                endRemoveRows();
            }
        }
        for (std::size_t i = 0; i < next.size(); ++i) {
            const Key key = keyOf(next[i]);
            if (i < rows.size() && keyOf(rows[i]) == key) {
                if (!onlyAppended) {
                    rows[i] = next[i];
                }
                continue;
            }
            const auto found = std::find_if(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.end(),
                                            [&](const Row& row) { return keyOf(row) == key; });
            const int at = static_cast<int>(i);
            if (found != rows.end()) {
                const int from = static_cast<int>(found - rows.begin());
                beginMoveRows({}, from, from, {}, at);
                rows.erase(found);
                rows.insert(rows.begin() + at, next[i]);
                endMoveRows();
            } else {
                beginInsertRows({}, at, at);
                rows.insert(rows.begin() + at, next[i]);
                endInsertRows();
            }
        }
        if (!onlyAppended && !rows.empty()) {
            emit dataChanged(index(0), index(static_cast<int>(rows.size()) - 1));
        }
    }
};

} // namespace ve
