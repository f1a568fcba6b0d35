#pragma once

// The ranges of rows and of horizontal points near the visible part of the body pane, published
// by the canvas; the lanes and the gutter build their rows and clip cards only inside them. A
// window that never published holds nothing, so nothing is built.

#include <QObject>

#include <cstdint>
#include <optional>

namespace ve {

struct RowRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0; // inclusive
    bool contains(std::int64_t row) const { return row >= lower && row <= upper; }
    bool operator==(const RowRange&) const = default;
};

struct PointRange {
    double lower = 0;
    double upper = 0; // inclusive
    bool operator==(const PointRange&) const = default;
};

// Every assignment notifies, an equal range too: the observers re-evaluate on each publish.
class RowVirtualizationWindow final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY visibleRowsChanged)
    Q_PROPERTY(int firstRow READ firstRow NOTIFY visibleRowsChanged)
    Q_PROPERTY(int lastRow READ lastRow NOTIFY visibleRowsChanged)
public:
    using QObject::QObject;

    const std::optional<RowRange>& visibleRows() const { return visibleRows_; }
    void setVisibleRows(std::optional<RowRange> rows);

    bool hasRows() const { return visibleRows_.has_value(); }
    int firstRow() const;
    int lastRow() const;
    // Whether the row builds its content; without a published range no row does.
    Q_INVOKABLE bool materializes(int row) const;

signals:
    void visibleRowsChanged();

private:
    std::optional<RowRange> visibleRows_;
};

class ColumnVirtualizationWindow final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasPoints READ hasPoints NOTIFY visiblePointsChanged)
    Q_PROPERTY(double lowerBound READ lowerBound NOTIFY visiblePointsChanged)
    Q_PROPERTY(double upperBound READ upperBound NOTIFY visiblePointsChanged)
public:
    using QObject::QObject;

    const std::optional<PointRange>& visiblePoints() const { return visiblePoints_; }
    void setVisiblePoints(std::optional<PointRange> points);

    bool hasPoints() const { return visiblePoints_.has_value(); }
    double lowerBound() const { return visiblePoints_ ? visiblePoints_->lower : 0; }
    double upperBound() const { return visiblePoints_ ? visiblePoints_->upper : -1; }
    // An item from minX to maxX is built when it meets the range, bounds included.
    Q_INVOKABLE bool materializes(double minX, double maxX) const;

signals:
    void visiblePointsChanged();

private:
    std::optional<PointRange> visiblePoints_;
};

} // namespace ve
