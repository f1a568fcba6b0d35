#pragma once

#include <QObject>
#include <QPointer>

// Only the declaration of QCoro::Task: moc reads this header, and the full one brings <compare>.
#include <qcoro/qcorofwd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class QFileSystemWatcher;

namespace sk {

class ApplicationCatalogue;
struct OpenConfiguration;

// One application that runs (or just ended) on this machine.
struct RunningApplication {
    std::string bundleIdentifier{};
    qint64 pid = 0;
    std::string version{};
    bool terminated = false;
    // The socket a simulated desktop serves on when this application provides one; empty otherwise.
    std::string desktopSocket{};
    // The process that serves this application when its pid is not a process of this machine (the
    // simulated Pro Tools' companion and bystanders): its liveness decides. 0: the pid itself.
    qint64 hostPid = 0;
    // Where the application's bundle lies, as it published it; empty when it did not.
    std::filesystem::path bundleURL{};
};

// What a registration file says beyond the bundle identifier and version.
struct RegistrationDetails {
    std::optional<qint64> pid{}; // none: this process
    qint64 hostPid = 0;
    std::string desktopSocket{};
    std::filesystem::path bundleURL{};
};

// Registers a running application for other processes: writes
// <folder>/<bundle id>.<pid>.json ({"bundleIdentifier", "pid", "version"}, then "hostPid",
// "desktopSocket" and "bundleURL" when set) and removes it when destroyed. The simulated Pro Tools uses it while
// it serves, for itself and for the applications of its desktop.
class ApplicationRegistrationFile {
public:
    ApplicationRegistrationFile(std::string bundleIdentifier, std::string version,
                                std::filesystem::path folder = {}, // empty: the default folder
                                RegistrationDetails details = {});
    ~ApplicationRegistrationFile();
    ApplicationRegistrationFile(const ApplicationRegistrationFile&) = delete;
    ApplicationRegistrationFile& operator=(const ApplicationRegistrationFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Whether a file exists at a path: the workspace's one look at the file system, injectable so
// that tests decide what lies where.
using FileProbe = std::function<bool(const std::filesystem::path&)>;

// How a folder the desktop took was shown, told once, on the main thread, after the request has
// returned: none when a program opened it, else why nothing did, in words for the user.
using FolderOpenOutcome = std::function<void(std::optional<std::string> failure)>;
// Hands a local folder to the desktop's file manager; true when the desktop took the request.
// Tests install a recording one so that no real file manager opens.
using FolderOpener = std::function<bool(const std::filesystem::path& folder)>;
// The same, for a desktop that learns only afterwards whether anything opened the folder: when it
// took the request (true), it tells `outcome` how it went; when it refused (false), never.
using ReportingFolderOpener = std::function<bool(const std::filesystem::path& folder, FolderOpenOutcome outcome)>;
// The desktop's opener: `xdg-open` on the folder (see openWithXdgOpen). Refuses (false) in a
// process without a GUI application or off the main thread, where there is no desktop to ask.
ReportingFolderOpener desktopReportingFolderOpener();
// The desktop's opener for callers that do not wait for the outcome: a failure is only logged.
FolderOpener desktopFolderOpener();
// Runs the desktop's `xdg-open`, looked up on the PATH now, on the folder, and tells `outcome`
// when it has ended: a failure when there is none, when it cannot start, or when it exits with
// anything but 0. Never blocks, and never tells before returning. Main thread.
void openWithXdgOpen(const std::filesystem::path& folder, FolderOpenOutcome outcome);
// Why a folder was not shown when xdg-open exited with this status (not 0).
std::string xdgOpenFailure(int exitStatus);

// The stand-in for the platform's workspace. The registry of running applications: apps of this
// process registered in memory, and other processes through their registration files; launch and
// termination notifications are emitted on the main thread. Through the installed desktop: which
// application is in front, activating and hiding. Through its catalogue: where applications are
// installed and how they are opened. Main thread.
class Workspace : public QObject {
    Q_OBJECT
public:
    // $XDG_RUNTIME_DIR/systemkit/running-apps: like the platform's workspace, one registry
    // shared by every process of the user, whatever program it is.
    static std::filesystem::path defaultRegistrationFolder();
    // The process-wide registry over the default folder, made on first use (main thread).
    static Workspace& shared();

    explicit Workspace(std::filesystem::path registrationFolder = defaultRegistrationFolder(),
                       QObject* parent = nullptr);
    ~Workspace() override;

    // Unregisters the application when destroyed.
    class Registration {
    public:
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        friend class Workspace;
        Registration(QPointer<Workspace> workspace, std::string key);
        QPointer<Workspace> workspace_;
        std::string key_;
    };
    // An application of this process (the in-process simulator): launched at once. `pid` is the
    // one it has on the desktop (none: this process's); `bundleURL` where its bundle lies.
    [[nodiscard]] std::unique_ptr<Registration> registerApplication(std::string bundleIdentifier, std::string version,
                                                                    std::optional<qint64> pid = std::nullopt,
                                                                    std::filesystem::path bundleURL = {});

    // Running applications, after dropping those whose process has gone, in launch order.
    std::vector<RunningApplication> runningApplications();
    // Those with this bundle identifier; this program counts as running without a registration.
    std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier);
    bool isRunning(std::string_view bundleIdentifier);
    // Re-reads the registration folder and checks the processes; notifies what changed.
    void refresh();

    // This program: its registration when it has one, else this process under the installed
    // application identity.
    RunningApplication currentApplication();
    // The application in front on the installed desktop: the registered application with its pid,
    // this program, or what the desktop knows of it. None when nothing is in front.
    std::optional<RunningApplication> frontmostApplication();
    // Requests to the installed desktop; true when it took them (the application may still not
    // come forward: read the frontmost application to know).
    bool activate(const RunningApplication& application);
    bool hide(const RunningApplication& application);

    // The version a running application registered with, by its pid; none when no running
    // application has that pid or it registered no version. Reads no other process.
    std::optional<std::string> versionOfProcess(qint64 pid);

    // The installed applications (an empty catalogue until one is set) and the file probe
    // (the file system until one is set).
    void setCatalogue(std::shared_ptr<ApplicationCatalogue> catalogue);
    const std::shared_ptr<ApplicationCatalogue>& catalogue() const { return catalogue_; }
    void setFileProbe(FileProbe probe);
    bool fileExists(const std::filesystem::path& path) const;

    // Shows a folder in the desktop's file manager. Only an existing directory is handed over (with
    // its links resolved, so that what was checked is what opens): opening a file through the
    // desktop would run or open it. False when the path is not a directory or the desktop refused;
    // a failure the desktop finds only afterwards is logged.
    bool openFolder(const std::filesystem::path& folder);
    // The same, telling `outcome` later how the showing went when the desktop took the request
    // (true); when this returns false it is never told.
    bool openFolder(const std::filesystem::path& folder, FolderOpenOutcome outcome);
    // The opener (the desktop's until one is set; null puts it back). One that answers at once
    // has taken the folder when it says so: its outcome is then "opened".
    void setFolderOpener(FolderOpener opener);
    void setReportingFolderOpener(ReportingFolderOpener opener);

    // Where the application with this bundle identifier is installed; none when it is not.
    std::optional<std::filesystem::path> urlForApplication(std::string_view bundleIdentifier) const;
    // Opens an installed application, named by its location or its bundle identifier. Completes when
    // the launch was handed over: none, or why it failed. Main thread; the launch holds nothing of
    // the workspace once it has started.
    QCoro::Task<std::optional<std::string>> openApplication(std::string application, OpenConfiguration configuration);

Q_SIGNALS:
    void applicationLaunched(const sk::RunningApplication& application);
    void applicationTerminated(const sk::RunningApplication& application);

private:
    void add(std::string key, RunningApplication application);
    void remove(const std::string& key);

    std::filesystem::path folder_;
    QFileSystemWatcher* watcher_ = nullptr;
    std::vector<std::pair<std::string, RunningApplication>> entries_; // key, app; launch order
    std::uint64_t nextToken_ = 0;
    std::shared_ptr<ApplicationCatalogue> catalogue_;
    FileProbe probe_;
    ReportingFolderOpener folderOpener_;
};

} // namespace sk

Q_DECLARE_METATYPE(sk::RunningApplication)
