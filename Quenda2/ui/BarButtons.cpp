/*
 * Keeps the state behind the bars' icon buttons and combines the heights that several publishers
 * report into one value. Setters emit only on a real change, which keeps bindings from running
 * needlessly. Height reports are held per publisher, and the result is worked out again from all
 * of them after every report or withdrawal.
 */
#include "BarButtons.h"

#include <algorithm>
#include <utility>

namespace quenda::ui {

BarIconButtonModel::BarIconButtonModel(QObject* parent) : QObject(parent) {}

QString BarIconButtonModel::tooltip() const
{
    return tooltipFor(name_, help_);
}

QString BarIconButtonModel::tooltipFor(const QString& name, const std::optional<QString>& help)
{
    // An empty help text still counts as set and gives an empty tooltip; only an absent one falls
    // back to the name.
    return help.value_or(name);
}

void BarIconButtonModel::setSystemImage(const QString& systemImage)
{
    if (systemImage_ == systemImage) {
        return;
    }
    systemImage_ = systemImage;
    emit systemImageChanged();
}

void BarIconButtonModel::setName(const QString& name)
{
    if (name_ == name) {
        return;
    }
    // Read before the change, because a new name alters the tooltip only while no help is set.
    const QString before = tooltip();
    name_ = name;
    emit nameChanged();
    if (tooltip() != before) {
        emit tooltipChanged();
    }
}

void BarIconButtonModel::setHelp(const QString& help)
{
    setHelpValue(help);
}

void BarIconButtonModel::resetHelp()
{
    setHelpValue(std::nullopt);
}

void BarIconButtonModel::setHelpValue(std::optional<QString> help)
{
    if (help_ == help) {
        return;
    }
    const QString before = tooltip();
    help_ = std::move(help);
    emit helpChanged();
    // Help equal to the name changes help but not the tooltip.
    if (tooltip() != before) {
        emit tooltipChanged();
    }
}

BarHeightPreference::BarHeightPreference(QObject* parent) : QObject(parent) {}

qreal BarHeightPreference::combine(qreal current, qreal next)
{
    // Written as "next > current" so that NaN, which compares false, keeps the current value.
    return next > current ? next : current;
}

void BarHeightPreference::report(QObject* publisher, qreal height)
{
    if (publisher == nullptr) {
        return;
    }
    auto found = std::find_if(reports_.begin(), reports_.end(),
                              [publisher](const Report& report) { return report.publisher == publisher; });
    if (found != reports_.end()) {
        found->height = height;
    } else {
        reports_.push_back({publisher, height});
        // Connected only on the first report, so repeated reports do not pile up connections.
        connect(publisher, &QObject::destroyed, this, [this, publisher] { withdraw(publisher); });
    }
    recompute();
}

void BarHeightPreference::withdraw(QObject* publisher)
{
    if (publisher != nullptr) {
        // Without this, a publisher that withdraws and reports again would be connected twice.
        disconnect(publisher, &QObject::destroyed, this, nullptr);
    }
    std::erase_if(reports_, [publisher](const Report& report) { return report.publisher == publisher; });
    recompute();
}

void BarHeightPreference::recompute()
{
    // Starts afresh because a running maximum could not shrink: with 44 and 60 reported,
    // withdrawing 60 gives 44. Negative heights never win over the starting 0.
    qreal value = defaultValue;
    for (const Report& report : reports_) {
        value = combine(value, report.height);
    }
    if (value != value_) {
        value_ = value;
        emit valueChanged();
    }
}

} // namespace quenda::ui
