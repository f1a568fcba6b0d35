#pragma once

// The platform's `defaults` command-line tool, answered in-process: `read <domain> [<key>]` and
// `read -g [<key>]` over the preferences folder, where each domain is "<domain>.plist" and the
// global domain ".GlobalPreferences.plist". Callers written against the tool's exit status and
// printed output keep them, without a child process to start and wait for.

#include <SystemKit/coding/Value.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

// What the tool's process would have given: its exit status and what it printed.
struct DefaultsToolOutput {
    int status = 0;
    std::string standardOutput;
    std::string standardError;
};

// The tool could not run at all (no preferences folder can be named), as a process that cannot
// be started.
class DefaultsToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DefaultsTool {
public:
    static constexpr std::string_view globalDomainFileName = ".GlobalPreferences";

    // The test override when one is set; else SYSTEMKIT_PREFERENCES_FOLDER; else
    // $XDG_CONFIG_HOME/systemkit/preferences; else ~/.config/systemkit/preferences. Throws
    // DefaultsToolError when none of them can be named. Safe from any thread.
    static std::filesystem::path preferencesFolder();
    // Replaces the folder for every run (tests); none puts the usual lookup back. Returns the
    // previous override.
    static std::optional<std::filesystem::path>
    setPreferencesFolderOverride(std::optional<std::filesystem::path> folder);

    // Runs the tool with these arguments (without the program name). A missing domain or key
    // exits with status 1 and a sentence on standard error. Throws DefaultsToolError when it
    // cannot run. Safe from any thread.
    static DefaultsToolOutput run(const std::vector<std::string>& arguments);

    // A value as the tool prints it: a text alone as it stands, nested values in the old
    // property-list form ("(\n    \"en-GB\",\n    fr\n)"), texts quoted when they hold a character
    // outside [A-Za-z0-9_.]. No final newline.
    static std::string describe(const coding::Value& value);
};

// Sets the preferences folder for its scope and puts the previous one back.
class ScopedPreferencesFolder {
public:
    explicit ScopedPreferencesFolder(std::filesystem::path folder);
    ~ScopedPreferencesFolder();
    ScopedPreferencesFolder(const ScopedPreferencesFolder&) = delete;
    ScopedPreferencesFolder& operator=(const ScopedPreferencesFolder&) = delete;

private:
    std::optional<std::filesystem::path> previous_;
};

} // namespace sk
