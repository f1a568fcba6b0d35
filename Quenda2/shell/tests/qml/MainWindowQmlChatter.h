#pragma once

#include <QString>
#include <QtGlobal>

// The offscreen platform cannot pass window size limits on or raise a window, and says so each
// time: platform chatter, not a finding about the window (the xcb platform does both).
inline QtMessageHandler mainWindowQmlFixtureHandler = nullptr;

inline void mainWindowQmlMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")
        || message == QLatin1String("This plugin does not support raise()")) {
        return;
    }
    if (mainWindowQmlFixtureHandler != nullptr) {
        mainWindowQmlFixtureHandler(type, context, message);
    }
}

// Made after the QmlFixture (its handler is the one messages are passed on to), gone before it.
struct MainWindowQmlPlatformChatter {
    MainWindowQmlPlatformChatter() { mainWindowQmlFixtureHandler = qInstallMessageHandler(mainWindowQmlMessages); }
    ~MainWindowQmlPlatformChatter() { qInstallMessageHandler(mainWindowQmlFixtureHandler); }
};
