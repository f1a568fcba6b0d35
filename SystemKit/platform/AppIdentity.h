#pragma once

#include <string>

namespace sk {

// Who the running program is, for the facilities that keep state per application: the
// default user-defaults folder and domain, the console log's environment variables.
// SystemKit names no product: the program installs its identity once at start-up, before it
// logs or opens its defaults; tests install their own.
struct AppIdentity {
    std::string organisation;         // may be empty
    std::string applicationName;      // names its defaults folder
    std::string defaultsDomain;       // the domain UserDefaults::openStandard() opens
    std::string logEnvironmentPrefix; // reads <prefix>_LOG_LEVEL, <prefix>_LOG_STDERR; empty: none
    std::string bundleIdentifier{};   // how the workspace and the desktop name it; may be empty

    bool operator==(const AppIdentity&) const = default;

    // Installs `identity` for the process; safe against readers on other threads. Installing
    // an equal identity again does nothing. A different one throws sk::ContractViolation and
    // leaves the first in place: what has read the first (the console sink) would not follow.
    // An empty application name or defaults domain throws std::invalid_argument.
    static void install(AppIdentity identity);
    static bool isInstalled();
};

// The installed identity; before install(), an empty one (the console sink then reads no
// environment variables, and the default defaults folder is refused).
const AppIdentity& appIdentity();

} // namespace sk
