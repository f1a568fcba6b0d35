/*
 * Relays the Help menu's onboarding command as a named signal on one process-wide object, so the
 * menu model needs no pointer to its listeners.
 */
#include <Quenda2/shell/AppMenus.h>

#include <QQmlEngine>

namespace quenda::shell {

AppNotificationCenter* AppNotificationCenter::shared()
{
    static auto* center = new AppNotificationCenter(); // lives for the process
    return center;
}

AppNotificationCenter* AppNotificationCenter::create(QQmlEngine*, QJSEngine*)
{
    AppNotificationCenter* center = shared();
    // C++ ownership keeps the engine from deleting the object that later shared() calls still
    // return.
    QQmlEngine::setObjectOwnership(center, QQmlEngine::CppOwnership);
    return center;
}

void AppNotificationCenter::post(const QString& name)
{
    emit posted(name);
}

AppMenusModel::AppMenusModel(QObject* parent) : QObject(parent) {}

void AppMenusModel::replayOnboarding()
{
    AppNotificationCenter::shared()->post(showOnboardingNotification);
}

} // namespace quenda::shell
