/*
 * Stores the latest row range and point range, signals after each store, and answers from them
 * whether an item is to be built.
 */
#include <vEditorEngine/timeline/VirtualizationWindows.h>

#include <algorithm>
#include <limits>

namespace ve {

namespace {
// Saturates where a plain cast would wrap, as the stored rows are 64-bit: row 3,000,000,000 reads
// as 2,147,483,647.
int clampedRow(std::int64_t row)
{
    return static_cast<int>(std::clamp<std::int64_t>(row, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}
} // namespace

void RowVirtualizationWindow::setVisibleRows(std::optional<RowRange> rows)
{
    visibleRows_ = rows;
    emit visibleRowsChanged();
}

int RowVirtualizationWindow::firstRow() const { return visibleRows_ ? clampedRow(visibleRows_->lower) : 0; }

// Without a range this is -1, below firstRow's 0, so the span reads as empty.
int RowVirtualizationWindow::lastRow() const { return visibleRows_ ? clampedRow(visibleRows_->upper) : -1; }

bool RowVirtualizationWindow::materializes(int row) const { return visibleRows_ && visibleRows_->contains(row); }

void ColumnVirtualizationWindow::setVisiblePoints(std::optional<PointRange> points)
{
    visiblePoints_ = points;
    emit visiblePointsChanged();
}

bool ColumnVirtualizationWindow::materializes(double minX, double maxX) const
{
    return visiblePoints_ && maxX >= visiblePoints_->lower && visiblePoints_->upper >= minX;
}

} // namespace ve
