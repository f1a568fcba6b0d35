#pragma once

#include <QtGlobal>

#include <filesystem>
#include <optional>
#include <string>

#include <array>
#include <functional>
#include <string_view>

namespace sk {
class Workspace;
struct RunningApplication;
} // namespace sk

namespace quenda::SystemInfo {

// The version of a running application by its process id, as it registered it with the
// workspace; none when no running application has that pid or it gave no version. Asks no
// other process, so it cannot hang the calling (main) thread.
std::optional<std::string> lsappinfoBundleVersion(qint64 pid, sk::Workspace& workspace);
std::optional<std::string> lsappinfoBundleVersion(qint64 pid);

// The folder that stands in for Application Support when that cannot be found or made: never
// the shared temporary folder itself, where another user could plant a configuration or read
// the logs, but "quenda2-<uid>" inside it, made 0700 when missing and taken only when it is a
// real folder of this user's own that no other user can write; else a fresh private folder for
// this run; none when neither can be made.
std::optional<std::filesystem::path> privateTemporaryFolder();

// Whether no other user can change the file or folder: it and the folder holding it belong to
// this user (or to root) and are writable by their owner alone, and it is no symbolic link.
bool isPrivateToUser(const std::filesystem::path& path);

// "<Application Support>/com.velto-ai.quenda2/Logs"; the private temporary folder stands in for
// Application Support when that cannot be found or made (an empty path when there is none).
// The two inner folders are not created: whoever writes there creates them.
std::filesystem::path logsDirectory();

// The rule above over given roots, for callers and tests that bring their own.
std::filesystem::path logsDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                    const std::filesystem::path& fallback);

// "<Application Support>/com.velto-ai.quenda2", the folder of the stored library, queue and
// recent sessions; the private temporary folder stands in as above. The inner folder is not
// created: every save creates it when it is missing.
std::filesystem::path storesDirectory();

// The rule above over given roots.
std::filesystem::path storesDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                      const std::filesystem::path& fallback);

// "<Application Support>/Quenda2", the folder of the application's own files (templates and
// their reads); the private temporary folder stands in as above. The "Quenda2" folder is not
// created: whoever writes there creates it.
std::filesystem::path applicationSupportDirectory();

// The rule above over given roots.
std::filesystem::path applicationSupportDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                                  const std::filesystem::path& fallback);

// This user's own folder for temporary files: "com.velto-ai.quenda2" in the XDG cache folder
// (the tests may put it elsewhere), made 0700 when missing. The system's temporary folder is
// shared by every user, and a name there is one another user can take first, so it is taken
// only when it is a real folder of this user with mode 0700; otherwise it is refused (logged)
// and a fresh folder made by mkdtemp in the system's temporary folder stands in for this run.
// The same folder for the whole run. Throws std::filesystem::filesystem_error when neither can
// be made.
std::filesystem::path userTemporaryDirectory();
// Tests only: another folder in place of the user's, or none to return to the user's.
void setUserTemporaryDirectoryForTesting(std::optional<std::filesystem::path> folder);

// This running instance's folder for temporary files, in "Instances" of the folder above: made
// on first use and locked until the process ends, so that no other instance's start removes
// what this one still needs. The same folder for the whole run. Throws
// std::filesystem::filesystem_error when it cannot be made.
std::filesystem::path instanceTemporaryDirectory();

// The start-up clean-up: removes the folders that instances which have ended left in
// "Instances" of the user's folder, never a running instance's. A missing folder is no error
// and says nothing; one that is not this user's alone is left as it is (logged). Never throws.
void removeEndedInstanceTemporaryDirectories();

// "Quenda2-ImportTemp" in this instance's folder (the import's conversions write there), unless
// tests put it elsewhere. Throws as instanceTemporaryDirectory does.
std::filesystem::path importTempDirectory();
// Tests only: another folder in its place, or none to return to the instance's.
void setImportTempDirectoryForTesting(std::optional<std::filesystem::path> folder);

// A new folder named by a fresh UUID inside the import temporary folder, made with any folders
// missing on the way; throws std::filesystem::filesystem_error when it cannot be made.
std::filesystem::path uniqueImportTempURL();

// Removes this instance's import temporary folder with everything in it; any failure is ignored.
void removeImportTempDirectory();

// A new folder named by a fresh UUID (upper case) inside `root`. The root lies in a folder every
// user may write to, so it is made private (0700) when missing and must be a real folder of this
// user's own, not a link or another user's folder planted to catch our files. Throws
// std::filesystem::filesystem_error.
std::filesystem::path uniqueFolderIn(const std::filesystem::path& root);

// Pro Tools' bundle identifiers, in order of preference.
inline constexpr std::array<std::string_view, 2> proToolsBundleIdentifiers{"com.avid.ProTools",
                                                                           "com.avid.ProToolsDeveloper"};

// The running Pro Tools: the frontmost application when it is one, else the first running one
// of the release edition, else of the developer edition. Main thread.
std::optional<sk::RunningApplication> runningProTools(sk::Workspace& workspace);
std::optional<sk::RunningApplication> runningProTools();

// The version of the Pro Tools in use: the running instance's build version, else the
// "CFBundleShortVersionString" of the installed bundle of `bundleIdentifier` (its
// Contents/Info.plist). None when neither can be read. Main thread.
std::optional<std::string> bundleShortVersion(sk::Workspace& workspace, std::string_view bundleIdentifier);
std::optional<std::string> bundleShortVersion();

// A tick for a slider whose value has just arrived at a bound of its range. There is no haptic
// device here: the performer is whatever is installed (nothing by default); tests count ticks.
void hapticTap(double lower, double upper, double previous, double current);
using HapticPerformer = std::function<void()>;
HapticPerformer installHapticPerformer(HapticPerformer performer);

// Application Support is the XDG data folder; tests point it elsewhere for the whole process
// (nullopt restores the system's).
void overrideApplicationSupport(std::optional<std::filesystem::path> folder);

} // namespace quenda::SystemInfo
