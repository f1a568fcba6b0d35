#pragma once

#include <QDBusConnection>

#include <optional>
#include <string>

namespace quenda {

// The desktop notice of a shortcut print, through the notification server of the session bus
// (org.freedesktop.Notifications). Without a server, or when the server refuses, nothing is
// shown and the log says why: "Shortcut notification not shown: not authorized (denied)".
namespace ShortcutNotice {

inline constexpr const char* serviceName = "org.freedesktop.Notifications";
inline constexpr const char* objectPath = "/org/freedesktop/Notifications";

// Posts the notice at once, without a sound or actions; the answer is not awaited.
void post(const std::string& title, const std::string& body, QDBusConnection bus = QDBusConnection::sessionBus());

// Writes the log line of a notice not shown; `error` is the refusal's description, none for a
// plain refusal ("denied").
void logNotShown(const std::optional<std::string>& error);

} // namespace ShortcutNotice

} // namespace quenda
