/*
 * Derives what a step of an operation shows and speaks from its state, and feeds such steps to QML
 * singly or as a list. A single table, look(), gives the symbol, tints, weight and spoken word;
 * the row model reads it anew on each request, so it caches nothing that could go stale. Tints
 * become theme colours only at the last step. The list model hands out raw title, state and detail
 * and leaves the look to the delegate.
 */
#include "OperationPhaseRow.h"

#include "Theme.h"

#include <SystemKit/text/Text.h>

#include <utility>

namespace quenda::ui {

namespace {

QColor operationTintColor(OperationPhaseRow::Tint tint)
{
    using Tint = OperationPhaseRow::Tint;
    switch (tint) {
    case Tint::tertiary:
        return Theme::textTertiary();
    case Tint::accent:
        return Theme::controlAccent();
    case Tint::green:
        return Theme::systemGreen();
    case Tint::yellow:
        return Theme::systemYellow();
    case Tint::red:
        return Theme::systemRed();
    case Tint::primary:
        return Theme::textPrimary();
    case Tint::secondary:
        return Theme::textSecondary();
    }
    // Reached only by a value cast from outside the enumeration, since each enumerator returns
    // above.
    return Theme::textPrimary();
}

} // namespace

OperationPhaseRow::Look OperationPhaseRow::look(State state)
{
    // Each entry follows the field order of Look: symbol, icon tint, semibold icon, title tint,
    // spoken state. Only a failed step tints its title like its icon.
    switch (state) {
    case State::pending:
        return {"circle", Tint::tertiary, false, Tint::secondary, "waiting"};
    case State::running:
        return {"circle.fill", Tint::accent, false, Tint::primary, "in progress"};
    case State::done:
        return {"checkmark", Tint::green, true, Tint::secondary, "done"};
    case State::warning:
        return {"exclamationmark.triangle.fill", Tint::yellow, false, Tint::primary, "done with a warning"};
    case State::failed:
        return {"xmark", Tint::red, true, Tint::red, "failed"};
    }
    // An unknown value looks like a pending step; the recursion ends at once because pending has
    // its own case.
    return look(State::pending);
}

std::string OperationPhaseRow::accessibilityLabel(std::string_view title, State state,
                                                  const std::optional<std::string>& detail)
{
    // The title "Export" while running, with the detail "3 of 8", reads "Export, in progress, 3 of
    // 8"; without a detail it ends after "in progress".
    std::vector<std::string> parts{std::string(title), std::string(look(state).spokenState)};
    if (detail && !detail->empty()) {
        parts.push_back(*detail);
    }
    return sk::text::joined(parts, ", ");
}

OperationPhaseRowModel::OperationPhaseRowModel(QObject* parent) : QObject(parent) {}

void OperationPhaseRowModel::setTitle(const QString& title)
{
    if (title != title_) {
        title_ = title;
        Q_EMIT changed();
    }
}

void OperationPhaseRowModel::setState(State state)
{
    if (state != state_) {
        state_ = state;
        Q_EMIT changed();
    }
}

void OperationPhaseRowModel::setStateValue(int value)
{
    // Relies on pending being the first enumerator and failed the last: 0 to 4 pass, while 7 or -1
    // become pending. A state added after failed needs this bound moved.
    const bool known = value >= static_cast<int>(State::pending) && value <= static_cast<int>(State::failed);
    setState(known ? static_cast<State>(value) : State::pending);
}

void OperationPhaseRowModel::setDetail(const QString& detail)
{
    if (detail != detail_) {
        detail_ = detail;
        Q_EMIT changed();
    }
}

QString OperationPhaseRowModel::symbol() const
{
    const std::string_view name = OperationPhaseRow::look(state_).symbol;
    // A string_view promises no terminating zero, so the length is passed along.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QColor OperationPhaseRowModel::iconColor() const
{
    return operationTintColor(iconTint());
}

QColor OperationPhaseRowModel::titleColor() const
{
    return operationTintColor(titleTint());
}

QString OperationPhaseRowModel::accessibleLabel() const
{
    std::optional<std::string> detail;
    if (hasDetail()) {
        detail = detail_.toStdString();
    }
    return QString::fromStdString(OperationPhaseRow::accessibilityLabel(title_.toStdString(), state_, detail));
}

OperationPhaseListModel::OperationPhaseListModel(QObject* parent) : QAbstractListModel(parent) {}

int OperationPhaseListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent reports none.
    return parent.isValid() ? 0 : count();
}

QVariant OperationPhaseListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TitleRole:
        return QString::fromStdString(row.title);
    case StateRole:
        // Passed as a plain integer, which matches the values of OperationPhase that QML compares
        // with.
        return static_cast<int>(row.state);
    case DetailRole:
        // A missing detail becomes an empty string, which the row model also treats as no detail.
        return row.detail ? QString::fromStdString(*row.detail) : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> OperationPhaseListModel::roleNames() const
{
    // These are the names delegates bind to; the state goes by "phaseState", which does not clash
    // with the state property of QML's Item.
    return {{TitleRole, "title"}, {StateRole, "phaseState"}, {DetailRole, "detail"}};
}

void OperationPhaseListModel::setRows(std::vector<Row> rows)
{
    // Compared before the move replaces the old rows. The signal waits until the reset has ended,
    // so its listeners read the new count from a consistent model.
    const bool countChanges = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (countChanges) {
        Q_EMIT countChanged();
    }
}

void OperationPhaseListModel::setState(int row, OperationPhaseRow::State state)
{
    if (row < 0 || row >= count()) {
        return;
    }
    // Unlike setRows, this keeps the view's delegates and scroll position: only the one row's
    // state role is announced, even when the state is the same as before.
    rows_[static_cast<std::size_t>(row)].state = state;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {StateRole});
}

} // namespace quenda::ui
