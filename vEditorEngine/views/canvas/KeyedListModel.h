#pragma once

// A list model whose rows keep their identity across updates: a row whose key stays is moved to
// its new place and updated there, never removed and inserted again, so the views' items of that
// row (and any motion they run) survive an update that reorders, adds or removes other rows.

#include <QAbstractListModel>

#include <algorithm>
#include <cstddef>
#include <set>
#include <vector>

namespace ve {

class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Brings `rows` to `next`, row by row, announcing each removal, move and insertion while the
    // stored rows match what has been announced; then every row is announced changed, or with
    // `onlyChangedRows` only the rows whose value changed and those from the first removal,
    // move or insertion on (for a caller whose roles read nothing but the row and its position).
    // Keys that repeat make the rows unmatchable: the model is reset instead.
    template <class Row, class KeyOf>
    void replaceRows(std::vector<Row>& rows, const std::vector<Row>& next, KeyOf keyOf, bool onlyChangedRows = false)
    {
        using Key = decltype(keyOf(next.front()));
        std::set<Key> nextKeys;
        std::set<Key> keys;
        for (const Row& row : next) {
            nextKeys.insert(keyOf(row));
        }
        for (const Row& row : rows) {
            keys.insert(keyOf(row));
        }
        if (nextKeys.size() != next.size() || keys.size() != rows.size()) {
            beginResetModel();
            rows = next;
            endResetModel();
            return;
        }
        std::size_t firstShift = next.size();
        for (std::size_t i = rows.size(); i-- > 0;) {
            if (nextKeys.count(keyOf(rows[i])) == 0) {
                firstShift = std::min(firstShift, i);
                beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
                endRemoveRows();
            }
        }
        // Rows before the one being placed never shift again, so their positions stay right.
        std::vector<bool> changed(next.size(), false);
        for (std::size_t i = 0; i < next.size(); ++i) {
            const Key key = keyOf(next[i]);
            if (i < rows.size() && keyOf(rows[i]) == key) {
                if (!onlyChangedRows || !(rows[i] == next[i])) {
                    rows[i] = next[i];
                    changed[i] = true;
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
                firstShift = std::min(firstShift, i);
            } else {
                beginInsertRows({}, at, at);
                rows.insert(rows.begin() + at, next[i]);
                endInsertRows();
                firstShift = std::min(firstShift, i);
            }
        }
        if (!onlyChangedRows) {
            if (!rows.empty()) {
                emit dataChanged(index(0), index(static_cast<int>(rows.size()) - 1));
            }
            return;
        }
        for (std::size_t i = firstShift; i < changed.size(); ++i) {
            changed[i] = true;
        }
        for (std::size_t first = 0; first < changed.size();) {
            if (!changed[first]) {
                ++first;
                continue;
            }
            std::size_t last = first;
            while (last + 1 < changed.size() && changed[last + 1]) {
                ++last;
            }
            emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(last)));
            first = last + 1;
        }
    }
};

} // namespace ve
