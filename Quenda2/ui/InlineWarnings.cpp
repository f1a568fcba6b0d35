/*
 * Keeps the state behind inline warnings and announces its changes to QML. The setters share one
 * pattern: an equal value returns early, and a new one is stored before the signal goes out, so a
 * binding that reads again on the signal sees it. The banner watches its action for destruction
 * without taking ownership of it.
 */
#include <Quenda2/ui/InlineWarnings.h>

#include <Quenda2/ui/Theme.h>

namespace quenda::ui {

InlineWarningLabelModel::InlineWarningLabelModel(QObject* parent) : QObject(parent) {}

void InlineWarningLabelModel::setMessage(const QString& message)
{
    if (message == message_) {
        return;
    }
    message_ = message;
    emit messageChanged();
}

QString InlineWarningLabelModel::accessibleLabelFor(const QString& message)
{
    return QStringLiteral("Warning. ") + message;
}

QColor InlineWarningLabelModel::iconColor()
{
    return Theme::systemYellow();
}

InlineWarningAction::InlineWarningAction(QObject* parent) : QObject(parent) {}

void InlineWarningAction::setTitle(const QString& title)
{
    if (title == title_) {
        return;
    }
    title_ = title;
    emit changed();
}

void InlineWarningAction::setHelp(const QString& help)
{
    if (help == help_) {
        return;
    }
    help_ = help;
    emit changed();
}

void InlineWarningAction::perform()
{
    emit performed();
}

InlineWarningBannerModel::InlineWarningBannerModel(QObject* parent) : QObject(parent) {}

void InlineWarningBannerModel::setMessages(const QStringList& messages)
{
    if (messages == messages_) {
        return;
    }
    messages_ = messages;
    emit changed();
}

void InlineWarningBannerModel::setAction(InlineWarningAction* action)
{
    if (action == action_) {
        return;
    }
    if (action_ != nullptr) {
        // Drops the watch on the outgoing action; otherwise its later destruction would run the
        // handler below and clear whichever action had replaced it.
        disconnect(action_, &QObject::destroyed, this, nullptr);
    }
    action_ = action;
    // An action destroyed before the banner must not leave a dangling button behind.
    if (action_ != nullptr) {
        // With the banner as context object, Qt drops this connection when the banner goes first,
        // so the captured pointer is not used after that.
        connect(action_, &QObject::destroyed, this, [this] {
            action_ = nullptr;
            emit changed();
        });
    }
    emit changed();
}

QColor InlineWarningBannerModel::fill()
{
    return Theme::withOpacity(Theme::systemYellow(), 0.1);
}

QColor InlineWarningBannerModel::borderColor()
{
    return Theme::withOpacity(Theme::systemYellow(), 0.35);
}

} // namespace quenda::ui
