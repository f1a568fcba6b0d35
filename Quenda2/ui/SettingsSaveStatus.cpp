/*
 * Turns the settings store's last write failure into a sentence for the user. Nothing is cached:
 * the getters ask the store each time, and its writeFailureChanged is relayed as changed() so that
 * bindings ask again. A retry goes to the store, and its outcome comes back by that same signal.
 */
#include <Quenda2/ui/SettingsSaveStatus.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <cerrno>

namespace quenda::ui {

SettingsSaveStatus::SettingsSaveStatus(sk::UserDefaults* defaults, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
{
    if (defaults != nullptr) {
        connect(defaults, &sk::UserDefaults::writeFailureChanged, this, &SettingsSaveStatus::changed);
    }
}

bool SettingsSaveStatus::isFailing() const
{
    return defaults_ != nullptr && defaults_->writeFailure().has_value();
}

QString SettingsSaveStatus::messageFor(const sk::DefaultsWriteFailure& failure)
{
    QString reason = QStringLiteral(" (") + failure.description + QStringLiteral(")");
    QString when = QStringLiteral("that works again");
    // Error numbers have a meaning only within their category, so the errno cases apply to these
    // two alone. ENOSPC gives "because the disk is full" and "as soon as there is room"; other
    // codes keep the failure's description in brackets.
    if (failure.code.category() == std::generic_category() || failure.code.category() == std::system_category()) {
        switch (failure.code.value()) {
        case ENOSPC:
        case EDQUOT:
            reason = QStringLiteral(" because the disk is full");
            when = QStringLiteral("there is room");
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            reason = QStringLiteral(" because their folder can’t be written to");
            when = QStringLiteral("it can be");
            break;
        default:
            break;
        }
    }
    return QStringLiteral("Your settings can’t be saved") + reason
           + QStringLiteral(". Your changes are kept while the app is open and saved as soon as ") + when
           + QStringLiteral(".");
}

QString SettingsSaveStatus::message() const
{
    if (!isFailing()) {
        return {};
    }
    // isFailing() has just shown that the store exists and holds a failure, so both dereferences
    // are valid.
    return messageFor(*defaults_->writeFailure());
}

QStringList SettingsSaveStatus::messages() const
{
    return isFailing() ? QStringList{message()} : QStringList{};
}

void SettingsSaveStatus::tryAgain()
{
    if (defaults_ != nullptr) {
        defaults_->writeAgain();
    }
}

} // namespace quenda::ui
