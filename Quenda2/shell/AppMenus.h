#pragma once

// The menu bar's commands outside the Edit menu's Undo and Redo: the application menu's
// "Settings…", and the Help menu's "Replay Onboarding…", which posts "qnShowOnboarding" on the
// application's notification centre (the main content observes it; nobody needs to). Shortcuts
// use Ctrl where the Mac uses ⌘.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quenda::shell {

// The application's own notifications by name, posted to whoever listens (no object, no user
// info). Main thread only.
class AppNotificationCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static AppNotificationCenter* shared();
    static AppNotificationCenter* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE void post(const QString& name);

signals:
    void posted(const QString& name);

private:
    AppNotificationCenter() = default;
};

class AppMenusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString applicationMenuTitle READ applicationMenuTitle CONSTANT)
    Q_PROPERTY(QString editMenuTitle READ editMenuTitle CONSTANT)
    Q_PROPERTY(QString helpMenuTitle READ helpMenuTitle CONSTANT)
    Q_PROPERTY(QString settingsTitle READ settingsTitle CONSTANT)
    Q_PROPERTY(QString settingsShortcut READ settingsShortcut CONSTANT)
    Q_PROPERTY(QString undoShortcut READ undoShortcut CONSTANT)
    Q_PROPERTY(QString redoShortcut READ redoShortcut CONSTANT)
    Q_PROPERTY(QString replayOnboardingTitle READ replayOnboardingTitle CONSTANT)
    Q_PROPERTY(QString quitTitle READ quitTitle CONSTANT)
    Q_PROPERTY(QString quitShortcut READ quitShortcut CONSTANT)

public:
    static inline const QString showOnboardingNotification = QStringLiteral("qnShowOnboarding");

    explicit AppMenusModel(QObject* parent = nullptr);

    static QString applicationMenuTitle() { return QStringLiteral("Quenda"); }
    static QString editMenuTitle() { return QStringLiteral("Edit"); }
    static QString helpMenuTitle() { return QStringLiteral("Help"); }
    static QString settingsTitle() { return QStringLiteral("Settings…"); }
    static QString settingsShortcut() { return QStringLiteral("Ctrl+,"); }
    static QString undoShortcut() { return QStringLiteral("Ctrl+Z"); }
    static QString redoShortcut() { return QStringLiteral("Ctrl+Shift+Z"); }
    static QString replayOnboardingTitle() { return QStringLiteral("Replay Onboarding…"); }
    static QString quitTitle() { return QStringLiteral("Quit Quenda"); }
    static QString quitShortcut() { return QStringLiteral("Ctrl+Q"); }

    // Posts "qnShowOnboarding" once per choice, whether or not anybody observes it.
    Q_INVOKABLE void replayOnboarding();
};

} // namespace quenda::shell
