/*
 * Holds the wording and open state of the leave confirmation. Both answers close it through
 * setPresented, but only confirm() goes on to run onLeave_ and emit leaveConfirmed.
 */
#include "HomeExitConfirmationModel.h"

#include <SystemKit/text/Text.h>

#include <utility>

namespace quenda::ui {

QString homeExitLeaveLabel(qint64 itemCount, const QString& itemNoun)
{
    if (itemCount < 1) {
        return QStringLiteral("Leave");
    }
    const QString count = QString::fromStdString(sk::text::formatInteger(static_cast<std::int64_t>(itemCount)));
    // The plural just appends an s: with the noun "Track", 1 gives "Clear 1 Track and Leave" and 3
    // gives "Clear 3 Tracks and Leave".
    const QString noun = itemCount == 1 ? itemNoun : itemNoun + QLatin1Char('s');
    return QStringLiteral("Clear ") + count + QLatin1Char(' ') + noun + QStringLiteral(" and Leave");
}

HomeExitConfirmationModel::HomeExitConfirmationModel(QObject* parent) : QObject(parent) {}

QString HomeExitConfirmationModel::cancelLabel()
{
    return QStringLiteral("Keep Editing");
}

QString HomeExitConfirmationModel::message()
{
    return QStringLiteral("Your Pro Tools session isn't touched.");
}

void HomeExitConfirmationModel::setPresented(bool presented)
{
    if (isPresented_ == presented) {
        return;
    }
    isPresented_ = presented;
    emit isPresentedChanged();
}

void HomeExitConfirmationModel::setTitle(const QString& title)
{
    if (title_ == title) {
        return;
    }
    title_ = title;
    emit titleChanged();
}

void HomeExitConfirmationModel::setItemCount(qint64 itemCount)
{
    if (itemCount_ == itemCount) {
        return;
    }
    itemCount_ = itemCount;
    // The label is built from count and noun, so both setters announce it rather than a signal of
    // their own.
    emit leaveLabelChanged();
}

void HomeExitConfirmationModel::setItemNoun(const QString& itemNoun)
{
    if (itemNoun_ == itemNoun) {
        return;
    }
    itemNoun_ = itemNoun;
    emit leaveLabelChanged();
}

void HomeExitConfirmationModel::setOnLeave(std::function<void()> onLeave)
{
    onLeave_ = std::move(onLeave);
}

void HomeExitConfirmationModel::confirm()
{
    // Closing comes before leaving, so a second confirm, as from a double click, stops here and
    // the leave runs once.
    if (!isPresented_) {
        return;
    }
    setPresented(false);
    if (onLeave_) {
        auto onLeave = onLeave_;
        onLeave();
    }
    emit leaveConfirmed();
}

void HomeExitConfirmationModel::cancel()
{
    setPresented(false);
}

} // namespace quenda::ui
