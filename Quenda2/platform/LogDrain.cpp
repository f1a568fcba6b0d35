// The drain from the in-process log store into the day files, and the export of the Logs folder.
#include <Quenda2/platform/LogDrain.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/platform/internal/DiagnosticFiles.h>

#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

#include <future>
#include <system_error>

namespace quenda {

namespace fs = std::filesystem;
using sk::log::pub;

std::shared_ptr<LogDrain> LogDrain::make()
{
    return make(Environment{});
}

std::shared_ptr<LogDrain> LogDrain::make(Environment environment)
{
    return std::shared_ptr<LogDrain>(new LogDrain(std::move(environment)));
}

LogDrain::LogDrain(Environment environment) : environment_(std::move(environment))
{
    if (!environment_.logsFolder) {
        environment_.logsFolder = [] { return SystemInfo::logsDirectory(); };
    }
}

LogDrain::~LogDrain()
{
    loop_.cancel();
}

fs::path LogDrain::logsFolder() const
{
    return environment_.logsFolder();
}

std::optional<sk::Date> LogDrain::lastSeen() const
{
    std::lock_guard lock(lastSeenMutex_);
    return lastSeen_;
}

bool LogDrain::isLooping() const
{
    return loopStarted_ && !loop_.isFinished();
}

QCoro::Task<void> LogDrain::start()
{
    // Nothing in flight holds the drain: it ends with its owner, whose release stops the loop
    // and runs the jobs still queued, while its clock and sleeper still exist. The jobs take
    // `this` (the actor's destructor runs them before the members go) and so never hold the last
    // reference (an actor must not be destroyed by its own job). Jobs are named before they are
    // awaited: GCC 12 destroys a temporary inside a co_await expression twice.
    const std::weak_ptr<LogDrain> weak = weak_from_this();
    auto clean = [this] { cleanOnce(); };
    co_await actor_.run(std::move(clean));
    const auto self = weak.lock();
    if (!self) {
        co_return; // gone during the cleanup: no loop for a drain that no longer exists
    }
    if (!loopStarted_) {
        loopStarted_ = true;
        loop_ = sk::TaskHandle<void>::start([weak, sleeper = environment_.sleeper](std::stop_token stop) {
            return runLoop(weak, sleeper, std::move(stop));
        });
    }
}

QCoro::Task<void> LogDrain::runLoop(std::weak_ptr<LogDrain> weak, sk::Sleeper* sleeper, std::stop_token stop)
{
    while (!stop.stop_requested()) {
        std::optional<QCoro::Task<void>> pass;
        {
            const auto drain = weak.lock();
            if (!drain) {
                co_return;
            }
            pass.emplace(drain->drainOnce()); // queued at once; awaited without holding the drain
        }
        co_await std::move(*pass);
        // A drain that ended during the pass stopped the loop; its sleeper may have gone with it.
        if (stop.stop_requested()) {
            co_return;
        }
        if (co_await sleeper->sleep(drainPeriod, stop) == sk::SleepResult::cancelled) {
            co_return;
        }
    }
}

QCoro::Task<void> LogDrain::drainOnce()
{
    auto drain = [this] { drainNow(); };
    return actor_.run(std::move(drain));
}

QCoro::Task<void> LogDrain::exportLogs(fs::path destination)
{
    auto exportJob = [this, destination = std::move(destination)] {
        drainNow();
        const fs::path folder = logsFolder();
        std::string failure;
        if (!diagnostics::createFolder(folder, &failure)) {
            throw CoreError::automationFailed("Log export failed: cannot create logs dir — " + failure);
        }
        writeArchive(folder, destination);
    };
    return actor_.run(std::move(exportJob));
}

bool LogDrain::drainBlocking(std::chrono::milliseconds limit)
{
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    // `this` is safe: destroying the drain runs its queued jobs before anything else goes.
    if (!actor_.post([this, done] {
            drainNow();
            done->set_value();
        })) {
        return false;
    }
    return finished.wait_for(limit) == std::future_status::ready;
}

void LogDrain::cleanOnce()
{
    if (didClean_) {
        return;
    }
    didClean_ = true;
    cleanOldFiles(logsFolder(), environment_.clock->now(), retentionDays, retentionBytes);
}

void LogDrain::drainNow()
{
    if (!environment_.store) {
        AppLog::general().error("LogFileSink: OSLogStore unavailable — ", pub("no log store is installed"));
        return;
    }
    const std::optional<sk::Date> seen = lastSeen();
    const sk::Date from = seen ? *seen : environment_.clock->now().addingSeconds(-firstLookBackSeconds);
    const auto entries = environment_.store->entriesSince(from);

    std::optional<sk::Date> newest = seen;
    std::vector<LogLine> batch;
    for (const auto& entry : entries) {
        if (seen && entry.time <= *seen) {
            continue;
        }
        if (entry.subsystem != programSubsystem && entry.subsystem != clientSubsystem) {
            continue;
        }
        batch.push_back({timeText(entry.time), sourceTag(entry.subsystem, entry.category), levelLetter(entry.level),
                         entry.message});
        newest = newest ? std::max(*newest, entry.time) : entry.time;
    }
    {
        std::lock_guard lock(lastSeenMutex_);
        lastSeen_ = newest;
    }
    if (batch.empty()) {
        return;
    }
    std::string failure;
    if (appendToDayFile(collapseRepeats(batch), logsFolder(), *environment_.clock, &failure)) {
        reportedFolderFailure_ = false;
    } else if (!reportedFolderFailure_) {
        // Said once, not at every drain: the entries still reach standard error.
        reportedFolderFailure_ = true;
        AppLog::general().error("LogFileSink: cannot create logs dir — ", pub(failure));
    }
}

void LogDrain::writeArchive(const fs::path& folder, const fs::path& destination)
{
    const auto failed = [](const std::string& code, const std::string& message) {
        return CoreError::automationFailed("Log export failed (zip " + code + "): " + message);
    };
    // Whatever lies at the destination is replaced, but only a file or a link: a folder the
    // user picked by mistake is never deleted with everything in it.
    struct stat status {};
    if (::lstat(destination.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            throw failed("destination", destination.string() + " is a folder");
        }
        ::unlink(destination.c_str());
    }

    const fs::path partial =
        destination.parent_path() / ("." + destination.filename().string() + ".partial-" + std::to_string(::getpid()));
    int openError = 0;
    zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw failed(std::to_string(openError), message + ": " + destination.string());
    }
    const auto abandon = [&](const std::string& message) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        zip_discard(archive);
        ::unlink(partial.c_str());
        return failed(std::to_string(code), message);
    };

    fs::path root = folder.lexically_normal();
    if (root.filename().empty()) {
        root = root.parent_path();
    }
    const std::string top = root.filename().string();
    if (zip_dir_add(archive, top.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
        throw abandon(zip_strerror(archive));
    }
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    if (error) {
        throw abandon(error.message());
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            throw abandon(error.message());
        }
        const fs::directory_entry& entry = *it;
        const std::string name = top + "/" + entry.path().lexically_relative(root).generic_string();
        // Links are left out: the export carries the folder's own files, not what a link points at.
        if (entry.is_symlink(error)) {
            continue;
        }
        if (entry.is_directory(error)) {
            if (zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
                throw abandon(zip_strerror(archive));
            }
        } else if (entry.is_regular_file(error)) {
            zip_source_t* source = zip_source_file(archive, entry.path().c_str(), 0, -1);
            if (!source) {
                throw abandon(zip_strerror(archive));
            }
            if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
                zip_source_free(source);
                throw abandon(zip_strerror(archive));
            }
        }
    }
    if (zip_close(archive) != 0) {
        throw abandon(zip_strerror(archive));
    }
    if (::rename(partial.c_str(), destination.c_str()) != 0) {
        const std::string message = std::error_code(errno, std::generic_category()).message();
        ::unlink(partial.c_str());
        throw failed("rename", message);
    }
}

} // namespace quenda
