/*
 * Keeps one list of running applications, fed from two sources: registrations made in memory by
 * this process, and JSON files that other processes write into a shared folder. Each entry carries
 * a key whose prefix tells its source, and a scan of the folder drops only entries that came from
 * files. Every change to the list passes through add() or remove(), which emit the launch and
 * termination signals synchronously. Listing the applications rescans first, because a process
 * that dies without deleting its file causes no folder change. Questions about the front
 * application go to the installed desktop, and launching goes to the catalogue.
 */
#include <SystemKit/workspace/Workspace.h>

#include <SystemKit/platform/AppIdentity.h>
#include <SystemKit/workspace/ApplicationCatalogue.h>
#include <SystemKit/workspace/Desktop.h>

#include <QCoro/QCoroTask>
#include <QFileSystemWatcher>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace sk {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view filePrefix = "file:";

// Signal 0 delivers nothing and only asks whether the process can be signalled. EPERM still means
// that it exists, under another user. Zero and negative pids are ruled out first because kill()
// takes them as process groups: kill(0, 0) would succeed for the caller's own group.
bool processExists(qint64 pid)
{
    if (pid <= 0) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Yields nothing unless the file holds an object with a string bundle identifier and an integer
// pid; {"bundleIdentifier": "a", "pid": "7"} is refused because its pid is text. Optional fields
// of the wrong type are skipped and keep their defaults.
std::optional<RunningApplication> readRegistration(const fs::path& file)
{
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value, which fails is_object()
    // below. The contains() checks must come before each [], since a const json may not be indexed
    // by an absent key.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("bundleIdentifier") || !json["bundleIdentifier"].is_string()
        || !json.contains("pid") || !json["pid"].is_number_integer()) {
        return std::nullopt;
    }
    RunningApplication app;
    app.bundleIdentifier = json["bundleIdentifier"].get<std::string>();
    app.pid = json["pid"].get<qint64>();
    if (json.contains("version") && json["version"].is_string()) {
        app.version = json["version"].get<std::string>();
    }
    if (json.contains("hostPid") && json["hostPid"].is_number_integer()) {
        app.hostPid = json["hostPid"].get<qint64>();
    }
    if (json.contains("desktopSocket") && json["desktopSocket"].is_string()) {
        app.desktopSocket = json["desktopSocket"].get<std::string>();
    }
    if (json.contains("bundleURL") && json["bundleURL"].is_string()) {
        app.bundleURL = fs::path(json["bundleURL"].get<std::string>());
    }
    return app;
}

// An application whose pid is not a process of this machine lives as long as its host.
bool isAlive(const RunningApplication& app)
{
    // With pid 5000 and hostPid 1200, only process 1200 is asked about.
    return processExists(app.hostPid != 0 ? app.hostPid : app.pid);
}

qint64 ownPid()
{
    return static_cast<qint64>(::getpid());
}

// The error_code overload answers false instead of throwing when the path cannot be examined.
bool fileExistsOnDisk(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

} // namespace

// Both the registration files and the shared workspace fall back to this folder, which is how
// writers and readers meet.
fs::path Workspace::defaultRegistrationFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return fs::path(runtime.toStdString()) / "systemkit" / "running-apps";
}

Workspace& Workspace::shared()
{
    // Held through a pointer that is not deleted, so no QObject destructor runs during static
    // destruction, after the application object may have gone.
    static Workspace* workspace = new Workspace(); // lives for the process
    return *workspace;
}

ApplicationRegistrationFile::ApplicationRegistrationFile(std::string bundleIdentifier, std::string version,
                                                         fs::path folder, RegistrationDetails details)
{
    if (folder.empty()) {
        folder = Workspace::defaultRegistrationFolder();
    }
    std::error_code error;
    fs::create_directories(folder, error);
    const qint64 pid = details.pid.value_or(ownPid());
    // The pid in the name keeps two instances of one application apart: "org.example.App" with pid
    // 42 gives org.example.App.42.json.
    path_ = folder / (bundleIdentifier + "." + std::to_string(pid) + ".json");
    nlohmann::ordered_json json{{"bundleIdentifier", bundleIdentifier}, {"pid", pid}, {"version", version}};
    if (details.hostPid != 0) {
        json["hostPid"] = details.hostPid;
    }
    if (!details.desktopSocket.empty()) {
        json["desktopSocket"] = details.desktopSocket;
    }
    if (!details.bundleURL.empty()) {
        json["bundleURL"] = details.bundleURL.string();
    }
    // Written beside and renamed, so a reader never sees half a file.
    const fs::path partial = folder / ("." + path_.filename().string() + ".partial");
    {
        // The inner block closes the stream, which flushes it, before the rename publishes the
        // file. The partial name ends in ".partial", so refresh() passes over it.
        std::ofstream out(partial, std::ios::trunc);
        out << json.dump();
    }
    fs::rename(partial, path_, error);
}

// A file that is already gone is not an error, and the error_code overload keeps the destructor
// from throwing.
ApplicationRegistrationFile::~ApplicationRegistrationFile()
{
    std::error_code error;
    fs::remove(path_, error);
}

Workspace::Registration::Registration(QPointer<Workspace> workspace, std::string key)
    : workspace_(std::move(workspace))
    , key_(std::move(key))
{
}

// The QPointer turns null when the workspace is destroyed, so a registration may outlive it.
Workspace::Registration::~Registration()
{
    if (workspace_) {
        workspace_->remove(key_);
    }
}

Workspace::Workspace(fs::path registrationFolder, QObject* parent)
    : QObject(parent)
    , folder_(std::move(registrationFolder))
    , watcher_(new QFileSystemWatcher(this))
    , catalogue_(std::make_shared<ApplicationCatalogue>())
    , probe_(fileExistsOnDisk)
    , folderOpener_(desktopReportingFolderOpener())
{
    std::error_code error;
    // The folder has to exist before addPath(), as the watcher cannot watch a path that is
    // missing.
    fs::create_directories(folder_, error);
    watcher_->addPath(QString::fromStdString(folder_.string()));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { refresh(); });
    // Runs after the watch is set up, so a file that appears during this first scan still triggers
    // another. Nothing can be connected to the new object yet, so these first launches reach no
    // listener.
    refresh();
}

Workspace::~Workspace() = default;

// applicationLaunched is emitted before the registration is returned, and discarding the result
// ends the application at once. The counter makes the keys unique ("app:0", "app:1"), so the same
// identifier and pid can be registered twice and removed separately.
std::unique_ptr<Workspace::Registration> Workspace::registerApplication(std::string bundleIdentifier,
                                                                        std::string version, std::optional<qint64> pid,
                                                                        fs::path bundleURL)
{
    std::string key = "app:" + std::to_string(nextToken_++);
    add(key, RunningApplication{.bundleIdentifier = std::move(bundleIdentifier),
                                .pid = pid.value_or(ownPid()),
                                .version = std::move(version),
                                .bundleURL = std::move(bundleURL)});
    // make_unique cannot reach the private constructor; Workspace can, as a friend.
    return std::unique_ptr<Registration>(new Registration(QPointer<Workspace>(this), std::move(key)));
}

// The rescan may emit signals before this returns. The result is a copy, so later changes to the
// list do not affect it.
std::vector<RunningApplication> Workspace::runningApplications()
{
    refresh();
    std::vector<RunningApplication> apps;
    for (const auto& [key, app] : entries_) {
        apps.push_back(app);
    }
    return apps;
}

std::vector<RunningApplication> Workspace::runningApplications(std::string_view bundleIdentifier)
{
    std::vector<RunningApplication> apps;
    for (RunningApplication& app : runningApplications()) {
        if (app.bundleIdentifier == bundleIdentifier) {
            apps.push_back(std::move(app));
        }
    }
    const std::string& own = appIdentity().bundleIdentifier;
    // An entry with this program's identifier but another pid does not stand for this process,
    // which is then appended as well.
    const bool ownRegistered =
        std::any_of(apps.begin(), apps.end(), [](const RunningApplication& app) { return app.pid == ownPid(); });
    if (!own.empty() && bundleIdentifier == own && !ownRegistered) {
        apps.push_back(currentApplication());
    }
    return apps;
}

bool Workspace::isRunning(std::string_view bundleIdentifier)
{
    return !runningApplications(bundleIdentifier).empty();
}

// Reads the list as it stands, without a rescan. Pid and identifier must both match, because an
// application registered in memory gets this process's pid by default.
RunningApplication Workspace::currentApplication()
{
    const std::string& own = appIdentity().bundleIdentifier;
    for (const auto& [key, app] : entries_) {
        if (app.pid == ownPid() && app.bundleIdentifier == own) {
            return app;
        }
    }
    return RunningApplication{.bundleIdentifier = own, .pid = ownPid()};
}

std::optional<RunningApplication> Workspace::frontmostApplication()
{
    const std::shared_ptr<DesktopBackend> desktop = installedDesktop();
    const std::optional<ProcessId> front = desktop->frontmostApplication();
    if (!front) {
        return std::nullopt;
    }
    const qint64 pid = *front;
    // This program first: an in-process simulator registered under this process's pid is not
    // what the desktop means by it.
    if (pid == ownPid()) {
        return currentApplication();
    }
    for (const RunningApplication& app : runningApplications()) {
        if (app.pid == pid) {
            return app;
        }
    }
    // The desktop may know applications that never registered; for those only identifier and pid
    // are filled in. If it does not list the pid either, the result carries the pid alone.
    for (const DesktopApplication& app : desktop->applications()) {
        if (app.pid == pid) {
            return RunningApplication{.bundleIdentifier = app.bundleIdentifier, .pid = pid};
        }
    }
    return RunningApplication{.pid = pid};
}

bool Workspace::activate(const RunningApplication& application)
{
    return installedDesktop()->activate(static_cast<ProcessId>(application.pid));
}

bool Workspace::hide(const RunningApplication& application)
{
    return installedDesktop()->hide(static_cast<ProcessId>(application.pid));
}

std::optional<std::string> Workspace::versionOfProcess(qint64 pid)
{
    for (const RunningApplication& app : runningApplications()) {
        // An entry without a version does not end the search, so a later one with the same pid can
        // still answer.
        if (app.pid == pid && !app.version.empty()) {
            return app.version;
        }
    }
    return std::nullopt;
}

// Null becomes an empty catalogue, so the lookups can dereference catalogue_ unchecked.
void Workspace::setCatalogue(std::shared_ptr<ApplicationCatalogue> catalogue)
{
    catalogue_ = catalogue ? std::move(catalogue) : std::make_shared<ApplicationCatalogue>();
}

// An empty std::function would throw when called, so it is replaced by the file system check.
void Workspace::setFileProbe(FileProbe probe)
{
    probe_ = probe ? std::move(probe) : FileProbe(fileExistsOnDisk);
}

bool Workspace::fileExists(const fs::path& path) const
{
    return probe_(path);
}

std::optional<fs::path> Workspace::urlForApplication(std::string_view bundleIdentifier) const
{
    const auto application = catalogue_->application(bundleIdentifier);
    // An installed application without a location is treated like one that is not installed.
    if (!application || application->location.empty()) {
        return std::nullopt;
    }
    return application->location;
}

// The arguments are taken by value so that they live in the coroutine's frame while it is
// suspended.
QCoro::Task<std::optional<std::string>> Workspace::openApplication(std::string application,
                                                                   OpenConfiguration configuration)
{
    // The text is tried as a location first, then as a bundle identifier.
    std::optional<InstalledApplication> installed = catalogue_->applicationAt(fs::path(application));
    if (!installed) {
        installed = catalogue_->application(application);
    }
    if (!installed || !installed->launch) {
        std::optional<std::string> error = "The application “" + application + "” could not be found.";
        co_return error;
    }
    // The launcher is held by this frame: the catalogue may change while the launch runs.
    const ApplicationLauncher launch = installed->launch;
    // No member is read from here on, so the workspace may be destroyed while the launch is
    // pending.
    std::optional<std::string> result = co_await launch(std::move(configuration));
    co_return result;
}

// Compares the folder with the list by key, announcing terminations before launches. A folder that
// cannot be read ends the loop at once and so counts as empty. Entries keyed "app:" are left
// alone.
void Workspace::refresh()
{
    std::map<std::string, RunningApplication> onDisk;
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const fs::path& file = it->path();
        if (file.extension() != ".json" || file.filename().string().starts_with(".")) {
            continue;
        }
        if (auto app = readRegistration(file); app && isAlive(*app)) {
            onDisk.emplace(std::string(filePrefix) + file.filename().string(), std::move(*app));
        }
    }
    // Keys are copied out first, because remove() erases from entries_ and would invalidate this
    // loop.
    std::vector<std::string> gone;
    for (const auto& [key, app] : entries_) {
        if (key.starts_with(filePrefix) && !onDisk.contains(key)) {
            gone.push_back(key);
        }
    }
    for (const auto& key : gone) {
        remove(key);
    }
    // Named references rather than structured bindings: clang before 16 cannot capture those.
    for (auto& entry : onDisk) {
        const std::string& key = entry.first;
        const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
        // A known key keeps the details read when it was first seen. New files found in one scan
        // are added in key order, as the map sorts them.
        if (!known) {
            add(key, std::move(entry.second));
        }
    }
}

void Workspace::add(std::string key, RunningApplication application)
{
    entries_.emplace_back(std::move(key), application);
    // Emits the local copy, so a slot that changes entries_ cannot invalidate what the other slots
    // receive.
    Q_EMIT applicationLaunched(application);
}

// An unknown key is ignored without a signal. The entry is erased before the signal, so a slot
// that lists the running applications no longer finds it; only the emitted copy is marked
// terminated.
void Workspace::remove(const std::string& key)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (it == entries_.end()) {
        return;
    }
    RunningApplication application = it->second;
    entries_.erase(it);
    application.terminated = true;
    Q_EMIT applicationTerminated(application);
}

} // namespace sk
