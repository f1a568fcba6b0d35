/*
 * Turns a status role into the badge's colours and dot, and holds the text, the role and the
 * request for a dot. The property setters share one signal, emitted after the new value is stored
 * and only on a real change, so QML reads the derived colours and the dot's visibility again
 * together.
 */
#include <Quenda2/ui/StatusBadge.h>

#include <Quenda2/ui/Theme.h>

namespace quenda::ui {

namespace {

QColor statusBadgeSystemColor(StatusBadgeView::Role role)
{
    switch (role) {
    case StatusBadgeView::Role::success:
        return Theme::systemGreen();
    case StatusBadgeView::Role::failure:
        return Theme::systemRed();
    case StatusBadgeView::Role::warning:
        return Theme::systemYellow();
    case StatusBadgeView::Role::running:
    case StatusBadgeView::Role::live:
        return Theme::ember();
    case StatusBadgeView::Role::neutral:
        break;
    }
    // Reached by neutral, and by a number outside the enumeration, which an enum class can hold
    // after a cast.
    return Theme::textSecondary();
}

} // namespace

StatusBadgeView::Look StatusBadgeView::look(Role role)
{
    const QColor color = statusBadgeSystemColor(role);
    const double borderOpacity = role == Role::neutral ? 0.25 : 0.55;
    return {color, Theme::withOpacity(color, borderOpacity)};
}

bool StatusBadgeView::showsDot(Role role, bool showsDot)
{
    return showsDot && role != Role::neutral;
}

QColor StatusBadgeModel::fill()
{
    return Theme::ultraThinMaterial();
}

StatusBadgeModel::StatusBadgeModel(QObject* parent) : QObject(parent) {}

void StatusBadgeModel::setText(const QString& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    emit changed();
}

void StatusBadgeModel::setRole(StatusBadgeView::Role role)
{
    if (role == role_) {
        return;
    }
    role_ = role;
    emit changed();
}

void StatusBadgeModel::setRoleValue(int value)
{
    // The test relies on neutral being the first enumerator and live the last, without gaps: 5
    // becomes live, while -1 and 6 become neutral.
    const bool known = value >= static_cast<int>(StatusBadgeView::Role::neutral)
                       && value <= static_cast<int>(StatusBadgeView::Role::live);
    setRole(known ? static_cast<StatusBadgeView::Role>(value) : StatusBadgeView::Role::neutral);
}

void StatusBadgeModel::setShowsDot(bool showsDot)
{
    if (showsDot == showsDot_) {
        return;
    }
    showsDot_ = showsDot;
    emit changed();
}

} // namespace quenda::ui
