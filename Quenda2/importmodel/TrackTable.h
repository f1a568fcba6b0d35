#pragma once
// A table of values keyed by track, read and written as an ordered map and walked in QUuid's
// order, held as one sorted array instead of a node per track: the route prefill fills one for
// hundreds of tracks at a time, and making and freeing the nodes cost more than the work.
// Copies share the array until one of them is written, so the prefill's report, the summary kept
// to log it once and the chosen routes it fills hold one array between them.
#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quenda {

template <typename Value> class TrackTable {
public:
    using key_type = QUuid;
    using mapped_type = Value;
    using value_type = std::pair<QUuid, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using size_type = std::size_t;

    TrackTable() = default;
    // As a map's: of two rows for one track the first is kept.
    TrackTable(std::initializer_list<value_type> rows)
    {
        for (const value_type& row : rows) {
            emplace(row.first, row.second);
        }
    }

    bool empty() const { return size() == 0; }
    size_type size() const { return rows_ ? rows_->size() : 0; }
    void reserve(size_type count) { own().reserve(count); }
    void clear() { rows_.reset(); }

    // A writable iterator is the table's own: a copy made while one is held shares what it
    // writes, so take none across a copy.
    const_iterator begin() const { return rows().begin(); }
    const_iterator end() const { return rows().end(); }
    iterator begin() { return own().begin(); }
    iterator end() { return own().end(); }

    const_iterator find(const QUuid& track) const { return found(rows(), track); }
    iterator find(const QUuid& track) { return found(own(), track); }
    size_type count(const QUuid& track) const { return find(track) != end() ? 1 : 0; }
    bool contains(const QUuid& track) const { return count(track) > 0; }

    const Value& at(const QUuid& track) const
    {
        const auto row = find(track);
        if (row == end()) {
            throw std::out_of_range("no row for the track");
        }
        return row->second;
    }
    Value& at(const QUuid& track)
    {
        const auto row = find(track);
        if (row == end()) {
            throw std::out_of_range("no row for the track");
        }
        return row->second;
    }
    Value& operator[](const QUuid& track) { return emplace(track, Value{}).first->second; }

    // Rows that come in track order go on the end without moving the others.
    template <typename... Args> std::pair<iterator, bool> emplace(const QUuid& track, Args&&... args)
    {
        std::vector<value_type>& rows = own();
        const auto at = place(rows, track);
        if (at != rows.end() && at->first == track) {
            return {at, false};
        }
        return {rows.emplace(at, std::piecewise_construct, std::forward_as_tuple(track),
                             std::forward_as_tuple(std::forward<Args>(args)...)),
                true};
    }
    template <typename V> std::pair<iterator, bool> insert_or_assign(const QUuid& track, V&& value)
    {
        auto [row, inserted] = emplace(track, std::forward<V>(value));
        if (!inserted) {
            row->second = std::forward<V>(value);
        }
        return {row, inserted};
    }

    iterator erase(const_iterator row) { return own().erase(row); }
    iterator erase(iterator row) { return own().erase(row); }
    size_type erase(const QUuid& track)
    {
        if (!contains(track)) {
            return 0;
        }
        erase(find(track));
        return 1;
    }

    // Whether both hold the very same array: then they are equal without a look at a row.
    bool sharesRowsWith(const TrackTable& other) const { return rows_ && rows_ == other.rows_; }

    bool operator==(const TrackTable& other) const
    {
        return sharesRowsWith(other) || (empty() && other.empty()) || rows() == other.rows();
    }

private:
    static bool before(const value_type& row, const QUuid& track) { return row.first < track; }

    template <typename Rows> static auto place(Rows& rows, const QUuid& track)
    {
        if (rows.empty() || rows.back().first < track) {
            return rows.end();
        }
        return std::lower_bound(rows.begin(), rows.end(), track, before);
    }

    template <typename Rows> static auto found(Rows& rows, const QUuid& track)
    {
        const auto at = std::lower_bound(rows.begin(), rows.end(), track, before);
        return at != rows.end() && at->first == track ? at : rows.end();
    }

    const std::vector<value_type>& rows() const
    {
        static const std::vector<value_type> none;
        return rows_ ? *rows_ : none;
    }

    // The array to write: copied first while another table shares it.
    std::vector<value_type>& own()
    {
        if (!rows_) {
            rows_ = std::make_shared<std::vector<value_type>>();
        } else if (rows_.use_count() > 1) {
            rows_ = std::make_shared<std::vector<value_type>>(*rows_);
        }
        return *rows_;
    }

    std::shared_ptr<std::vector<value_type>> rows_;
};

} // namespace quenda
