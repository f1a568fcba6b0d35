#include <SystemKit/workspace/Workspace.h>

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

bool processExists(qint64 pid)
{
    if (pid <= 0) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<RunningApplication> readRegistration(const fs::path& file)
{
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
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
    return app;
}

} // namespace

fs::path Workspace::defaultRegistrationFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return fs::path(runtime.toStdString()) / "systemkit" / "running-apps";
}

Workspace& Workspace::shared()
{
    static Workspace* workspace = new Workspace(); // lives for the process
    return *workspace;
}

ApplicationRegistrationFile::ApplicationRegistrationFile(std::string bundleIdentifier, std::string version,
                                                         fs::path folder)
{
    if (folder.empty()) {
        folder = Workspace::defaultRegistrationFolder();
    }
    std::error_code error;
    fs::create_directories(folder, error);
    const qint64 pid = ::getpid();
    path_ = folder / (bundleIdentifier + "." + std::to_string(pid) + ".json");
    const nlohmann::ordered_json json{{"bundleIdentifier", bundleIdentifier}, {"pid", pid}, {"version", version}};
    // Written beside and renamed, so a reader never sees half a file.
    const fs::path partial = folder / ("." + path_.filename().string() + ".partial");
    {
        std::ofstream out(partial, std::ios::trunc);
        out << json.dump();
    }
    fs::rename(partial, path_, error);
}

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
{
    std::error_code error;
    fs::create_directories(folder_, error);
    watcher_->addPath(QString::fromStdString(folder_.string()));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { refresh(); });
    refresh();
}

Workspace::~Workspace() = default;

std::unique_ptr<Workspace::Registration> Workspace::registerApplication(std::string bundleIdentifier,
                                                                        std::string version)
{
    std::string key = "app:" + std::to_string(nextToken_++);
    add(key, RunningApplication{std::move(bundleIdentifier), static_cast<qint64>(::getpid()), std::move(version)});
    return std::unique_ptr<Registration>(new Registration(QPointer<Workspace>(this), std::move(key)));
}

std::vector<RunningApplication> Workspace::runningApplications()
{
    refresh();
    std::vector<RunningApplication> apps;
    for (const auto& [key, app] : entries_) {
        apps.push_back(app);
    }
    return apps;
}

bool Workspace::isRunning(std::string_view bundleIdentifier)
{
    refresh();
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& entry) { return entry.second.bundleIdentifier == bundleIdentifier; });
}

void Workspace::refresh()
{
    std::map<std::string, RunningApplication> onDisk;
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const fs::path& file = it->path();
        if (file.extension() != ".json" || file.filename().string().starts_with(".")) {
            continue;
        }
        if (auto app = readRegistration(file); app && processExists(app->pid)) {
            onDisk.emplace(std::string(filePrefix) + file.filename().string(), std::move(*app));
        }
    }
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
        if (!known) {
            add(key, std::move(entry.second));
        }
    }
}

void Workspace::add(std::string key, RunningApplication application)
{
    entries_.emplace_back(std::move(key), application);
    Q_EMIT applicationLaunched(application);
}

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
