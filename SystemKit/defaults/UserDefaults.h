#pragma once

#include <SystemKit/coding/Value.h>
#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sk {

struct AppIdentity;
class Sleeper;

// Why the domain file does not hold the values in memory: the system's error of the last write.
struct DefaultsWriteFailure {
    std::error_code code;
    QString description;
    bool operator==(const DefaultsWriteFailure&) const = default;
};

struct UserDefaultsOptions {
    // Where a failed write waits before it is tried again; null: the system's sleeper.
    Sleeper* sleeper = nullptr;
    // Replaces the domain file with the bytes and tells what failed; empty:
    // UserDefaults::writeFilePrivately. Tests put failing ones in.
    std::function<std::error_code(const QString& path, std::span<const std::uint8_t> bytes)> writeFile;
};

// The user-defaults store: typed values under text keys, one domain per file. Reads coerce
// the way the platform's defaults do (a number reads as a Bool, a numeric text as a number);
// a value of another kind reads as absent. Every change is written at once, atomically, to a
// file only its user can read (the values may name the user's account).
//
// A write that fails (a folder that cannot be written, a full disk) loses nothing: the values
// stay in memory and the whole file is written again at the next change, after each of
// retryDelays in turn, on writeAgain() and when the application quits. writeFailure() tells
// whether the file is behind, so that screens can say so.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // After a change's write fails, the waits before the next tries; a later change or
    // writeAgain() starts them over.
    static constexpr std::array<std::chrono::seconds, 10> retryDelays{
        std::chrono::seconds(1),  std::chrono::seconds(2),  std::chrono::seconds(4),  std::chrono::seconds(8),
        std::chrono::seconds(16), std::chrono::seconds(32), std::chrono::seconds(60), std::chrono::seconds(60),
        std::chrono::seconds(60), std::chrono::seconds(60)};

    // `<folder>/<domain>.plist`; the folder defaults to defaultFolder().
    static std::unique_ptr<UserDefaults> open(const std::string& domain, const QString& folder = {},
                                              UserDefaultsOptions options = {});
    // The installed AppIdentity's defaults domain, in `folder` or the default folder.
    static std::unique_ptr<UserDefaults> openStandard(const QString& folder = {});
    // Holds its values in memory only; for tests and previews.
    static std::unique_ptr<UserDefaults> inMemory();
    // The installed AppIdentity's folder; throws sk::ContractViolation when none is installed.
    static QString defaultFolder();
    // `<user config folder>/<organisation>/<application name>`, without the organisation when
    // it is empty (the layout Qt gives an application's config folder).
    static QString defaultFolder(const AppIdentity& identity);

    ~UserDefaults() override;

    bool contains(std::string_view key) const;
    const coding::Value* value(std::string_view key) const;

    std::optional<Data> data(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> real(std::string_view key) const;
    std::optional<Date> date(std::string_view key) const;
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;

    void setData(const std::string& key, Data value);
    void setString(const std::string& key, std::string value);
    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, std::int64_t value);
    void setReal(const std::string& key, double value);
    void setDate(const std::string& key, Date value);
    void setStringArray(const std::string& key, const std::vector<std::string>& value);
    // Any property-list value; a null removes the key.
    void setValue(const std::string& key, coding::Value value);

    void remove(std::string_view key);
    void removeWithPrefix(std::string_view prefix);

    // Every key and value, in the order the keys were first set.
    coding::Object snapshot() const;

    // The backing file, empty for an in-memory store.
    const QString& filePath() const { return filePath_; }

    // The last write's failure; none once a write succeeded (or while none was needed).
    const std::optional<DefaultsWriteFailure>& writeFailure() const { return writeFailure_; }
    // Writes the file now when it is behind; true when it then holds every value.
    bool writeAgain();

    // Replaces `path` with `bytes` through a new file beside it (mode 0600, whatever the umask
    // or the old file's mode), synced, then renamed over it: a reader sees the old file or the
    // new one, and only the user can read either. The error of the step that failed; the old
    // file then stays as it was.
    static std::error_code writeFilePrivately(const QString& path, std::span<const std::uint8_t> bytes);

signals:
    void changed(const QString& key);
    // writeFailure() began, changed its error or ended.
    void writeFailureChanged();

private:
    enum class WriteCause { change, retry, request };

    UserDefaults(QString filePath, UserDefaultsOptions options);
    void load();
    void store(const std::string& key, coding::Value value);
    void save() { write(WriteCause::change); }
    bool write(WriteCause cause);
    void record(std::optional<DefaultsWriteFailure> failure);
    void scheduleRetry(WriteCause cause);
    // The wait before the next try, then the try (UserDefaultsRetry.cpp: the store's one
    // coroutine, apart from the rest so that the rest builds where coroutines cannot).
    void startRetry(std::chrono::seconds delay);

    QString filePath_;
    UserDefaultsOptions options_;
    coding::Object values_;
    std::optional<DefaultsWriteFailure> writeFailure_;
    int failedWrites_ = 0;       // since the last write that succeeded
    std::size_t nextRetry_ = 0;  // index into retryDelays
    TaskHandle<void> retry_;
    bool writesAtQuit_ = false;
};

} // namespace sk
