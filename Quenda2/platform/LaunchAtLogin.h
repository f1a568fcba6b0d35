#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Registers the program as a login item: on this desktop, an XDG autostart entry
// "<autostart>/com.velto-ai.quenda2.desktop" that starts the program's executable.
namespace quenda::LaunchAtLogin {

inline constexpr std::string_view entryFileName = "com.velto-ai.quenda2.desktop";

struct Location {
    std::filesystem::path autostartFolder; // empty: $XDG_CONFIG_HOME/autostart
    std::filesystem::path executable;      // empty: the running program's own
};

// Enabling an entry that is there, or disabling one that is not, does nothing; a change the
// file system refuses is logged: "LaunchAtLogin: register failed: ...".
void setEnabled(bool enabled);
void setEnabled(bool enabled, const Location& location);
bool isEnabled(const Location& location = {});

// The entry's text for an executable; its path is quoted for the Exec key, so no character of
// it can add an argument or a field code.
std::string desktopEntry(const std::filesystem::path& executable);
std::string execQuoted(std::string_view path);

} // namespace quenda::LaunchAtLogin
