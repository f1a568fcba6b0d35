#pragma once

// Qt WebEngine's libraries, and the handler that serves the notification pages' scheme, are in a
// module of their own (lib/libquenda-notification-webengine.so, on every program's build run
// path), opened with the first web view a program is about to make: the program's start, and
// every plugin Qt opens before that, resolve against a scope without the engine's thirty
// libraries. The module reaches the program only through this table.

class QByteArray;
class QObject;
class QUrl;

namespace quenda {

struct NotificationWebEngineModule {
    // Declares `scheme` to the web engine: before the engine's first object exists.
    void (*registerScheme)(const char* scheme);
    // Makes the WebEngineProfile `profile` answer `scheme` with the page `page` gives for an
    // address (null: there is none); nothing when it answers the scheme already.
    void (*installScheme)(QObject* profile, const char* scheme, const QByteArray* (*page)(const QUrl&));
};

inline constexpr const char* notificationWebEngineModuleName = "libquenda-notification-webengine.so";
inline constexpr const char* notificationWebEngineModuleEntry = "quendaNotificationWebEngineModule";
using NotificationWebEngineModuleEntry = const NotificationWebEngineModule* (*)();

// The module, opened and the scheme declared on the first call; null when the engine was not
// prepared (initializeNotificationWebEngine) or its module cannot be opened.
const NotificationWebEngineModule* notificationWebEngineModule();

} // namespace quenda
