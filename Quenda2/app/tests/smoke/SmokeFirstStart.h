#pragma once

// Each case of the executable meets its quenda's first start, as when it runs alone. The cases
// share the executable's desktop, one keyring on one session bus and one home, and what an
// earlier case's quenda kept there (its signed-in session above all, its settings and run marker)
// would carry a later case's quenda past the sign-up screen.

#include "QuendaProcess.h"
#include "SmokeKeyring.h"

#include <Quenda2/account/InstallMarker.h>

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quenda::smoke {

// What quenda keeps in the desktop's keyring: the signed-in session (the account's client) and
// the analytics install marker.
inline std::vector<QString> programKeyringServices()
{
    return {QStringLiteral("com.velto.supabase.auth"), QString::fromLatin1(InstallMarker::service)};
}

// Forgets what quenda keeps in the desktop's keyring and makes the case's programs a home of their
// own in `parent`, whose folders it adds to `configuration` (what quenda is started with). Throws,
// touching nothing, off the desktop's wrapper, whose home is made for this run alone: the keyring
// there would be a person's.
inline PrivateHome firstStart(const std::filesystem::path& parent,
                              std::vector<std::pair<QString, QString>>& configuration)
{
    const std::string desktopHome = qEnvironmentVariable("HOME").toStdString();
    if (desktopHome.find("quenda-desktop.") == std::string::npos) {
        throw std::runtime_error("not on the desktop of with-desktop.sh (HOME is " + desktopHome + ")");
    }
    if (const std::string failure = forgetKeyringItems(programKeyringServices()); !failure.empty()) {
        throw std::runtime_error(failure);
    }
    PrivateHome home = privateHome(parent);
    for (auto& variable : home.environment()) {
        configuration.push_back(std::move(variable));
    }
    return home;
}

} // namespace quenda::smoke
