#pragma once

// The applications installed on this machine, as the workspace knows them: where each lies and
// how it is started. On this system nothing is installed in the platform's sense: the program
// that sets up the workspace adds what it can start (the simulated Pro Tools behind Pro Tools'
// bundle identifier), and tests add in-process stand-ins.

#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

// How an application is to be opened.
struct OpenConfiguration {
    bool activates = true;                         // come to the front once started
    std::optional<std::filesystem::path> document; // a document to open with it
};

// Starts an installed application. Completes once the start was handed over (or refused), not
// when the application is ready: none on success, otherwise the reason as a sentence.
using ApplicationLauncher = std::function<QCoro::Task<std::optional<std::string>>(OpenConfiguration)>;

struct InstalledApplication {
    std::string bundleIdentifier;
    std::filesystem::path location;
    ApplicationLauncher launch;
};

// Thread-safe; entries are looked up by bundle identifier or by location.
class ApplicationCatalogue {
public:
    // Replaces an entry with the same bundle identifier.
    void add(InstalledApplication application);
    void remove(std::string_view bundleIdentifier);

    std::optional<InstalledApplication> application(std::string_view bundleIdentifier) const;
    std::optional<InstalledApplication> applicationAt(const std::filesystem::path& location) const;

private:
    mutable std::mutex mutex_;
    std::vector<InstalledApplication> applications_;
};

// A launcher that starts `program` as a detached process with `arguments`, then the document's
// path when one is given. The started program decides whether it comes to the front; the flag
// is passed on as `activatingArgument` when set and the configuration activates.
ApplicationLauncher detachedProgramLauncher(std::filesystem::path program, std::vector<std::string> arguments,
                                            std::string activatingArgument = {});

} // namespace sk
