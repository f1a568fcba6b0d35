#pragma once

#include <QtGlobal>

#include <filesystem>
#include <optional>
#include <string>

namespace sk {
class Workspace;
}

namespace quenda::SystemInfo {

// The version of a running application by its process id, as it registered it with the
// workspace; none when no running application has that pid or it gave no version. Asks no
// other process, so it cannot hang the calling (main) thread.
std::optional<std::string> lsappinfoBundleVersion(qint64 pid, sk::Workspace& workspace);
std::optional<std::string> lsappinfoBundleVersion(qint64 pid);

// "<Application Support>/com.velto-ai.quenda2/Logs"; the temporary folder stands in for
// Application Support when that cannot be found or made. The two inner folders are not
// created: whoever writes there creates them.
std::filesystem::path logsDirectory();

// The rule above over given roots, for callers and tests that bring their own.
std::filesystem::path logsDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                    const std::filesystem::path& temporary);

// "<Application Support>/com.velto-ai.quenda2", the folder of the stored library, queue and
// recent sessions; the temporary folder stands in as above. The inner folder is not created:
// every save creates it when it is missing.
std::filesystem::path storesDirectory();

// The rule above over given roots.
std::filesystem::path storesDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                      const std::filesystem::path& temporary);

// "<Application Support>/Quenda2", the folder of the application's own files (templates and
// their reads); the temporary folder stands in when there is no Application Support. The
// "Quenda2" folder is not created: whoever writes there creates it.
std::filesystem::path applicationSupportDirectory();

// The rule above over given roots.
std::filesystem::path applicationSupportDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                                  const std::filesystem::path& temporary);

// Application Support is the XDG data folder; tests point it elsewhere for the whole process
// (nullopt restores the system's).
void overrideApplicationSupport(std::optional<std::filesystem::path> folder);

} // namespace quenda::SystemInfo
