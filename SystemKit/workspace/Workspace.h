#pragma once

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class QFileSystemWatcher;

namespace sk {

// One application that runs (or just ended) on this machine.
struct RunningApplication {
    std::string bundleIdentifier;
    qint64 pid = 0;
    std::string version;
    bool terminated = false;
};

// Registers this process as a running application for other processes: writes
// <folder>/<bundle id>.<pid>.json ({"bundleIdentifier", "pid", "version"}) and removes it
// when destroyed. The simulated Pro Tools uses it while it serves.
class ApplicationRegistrationFile {
public:
    ApplicationRegistrationFile(std::string bundleIdentifier, std::string version,
                                std::filesystem::path folder = {}); // empty: the default folder
    ~ApplicationRegistrationFile();
    ApplicationRegistrationFile(const ApplicationRegistrationFile&) = delete;
    ApplicationRegistrationFile& operator=(const ApplicationRegistrationFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The registry of running applications (the stand-in for the platform's workspace): apps of
// this process registered in memory, and other processes through their registration files.
// Launch and termination notifications are emitted on the main thread.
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
    // An application of this process (the in-process simulator): launched at once.
    [[nodiscard]] std::unique_ptr<Registration> registerApplication(std::string bundleIdentifier, std::string version);

    // Running applications, after dropping those whose process has gone.
    std::vector<RunningApplication> runningApplications();
    bool isRunning(std::string_view bundleIdentifier);
    // Re-reads the registration folder and checks the processes; notifies what changed.
    void refresh();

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
};

} // namespace sk

Q_DECLARE_METATYPE(sk::RunningApplication)
