/*
 * Keeps one domain's settings in memory and mirrors them to a property-list file. open() loads the
 * file before handing out the store. From then on reads use only the values in memory, while a
 * change to them updates memory, rewrites the whole file and then emits changed(). A write passes
 * through write(), record() and scheduleRetry(), which share the last failure, the count of failed
 * tries and the position in the retry delays. An empty file path is the mark of a store without a
 * file, and writes to such a store count as done.
 */
#include <SystemKit/defaults/UserDefaults.h>

#include <SystemKit/coding/Plist.h>
#include <SystemKit/errors/ContractViolation.h>
#include <SystemKit/internal/Loggers.h>
#include <SystemKit/platform/AppIdentity.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/time/Sleeper.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace sk {

namespace {

// Gives 3 for 3.7 and -3 for -3.7. The bounds differ on purpose: -2^63 is a valid int64 and
// passes, while 2^63 is one past the largest and is refused. The check must come before the cast,
// since casting a NaN or an out-of-range double is undefined behaviour.
std::optional<std::int64_t> integerFromReal(double d)
{
    // Truncates toward zero like the platform; a value outside the range has no integer.
    if (!std::isfinite(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(d);
}

// Words are tried before numbers, so "YES" and " true " give true, "0.0" gives false and "2" gives
// true. Text that is neither gives none, so a caller can tell it from a stored false.
std::optional<bool> boolFromText(std::string_view text)
{
    const auto lower = text::lowercased(text::trimmingWhitespaceAndNewlines(text));
    if (lower == "yes" || lower == "true") {
        return true;
    }
    if (lower == "no" || lower == "false") {
        return false;
    }
    if (auto d = text::parseDouble(lower)) {
        return *d != 0;
    }
    return std::nullopt;
}

// Must be called straight after the failing system call, because a later call may change errno.
std::error_code lastError()
{
    return {errno, std::generic_category()};
}

constexpr mode_t privateMode = S_IRUSR | S_IWUSR;

// An older build left the file readable by group and others, and it may name the user's account:
// their access goes, the owner's stays as it is.
void makePrivate(const QString& path)
{
    // The system calls below need the name in the file system's own encoding, not as a QString.
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    // stat follows links, so the target of a linked settings file is the one checked. Only a
    // regular file owned by the effective user is touched, and only when group or others have some
    // permission left.
    if (::stat(native.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
        && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // Masking keeps just the owner's bits: 0644 becomes 0600 and 0400 would stay 0400. A
        // failure is only logged, and loading goes on.
        if (::chmod(native.constData(), status.st_mode & S_IRWXU) != 0) {
            defaultsLogger().error("defaults: could not make ", log::pub(path), " private: ",
                                   log::pub(lastError().message()));
        }
    }
}

} // namespace

UserDefaults::UserDefaults(QString filePath, UserDefaultsOptions options)
    : filePath_(std::move(filePath))
    , options_(std::move(options))
{
    // Filled in once here so that write() can call writeFile without checking for an empty
    // function.
    if (!options_.writeFile) {
        options_.writeFile = &UserDefaults::writeFilePrivately;
    }
}

UserDefaults::~UserDefaults()
{
    // Cancelled before the members go away, so that no waiting retry comes back to a destroyed
    // store.
    retry_.cancel();
}

std::error_code UserDefaults::writeFilePrivately(const QString& path, std::span<const std::uint8_t> bytes)
{
    std::filesystem::path file(QFile::encodeName(path).toStdString());
    // A settings file kept elsewhere through a link stays there: its target is replaced, not the link.
    if (std::error_code notALink; std::filesystem::is_symlink(file, notALink)) {
        std::error_code unresolved;
        // The weak form also accepts a link whose target does not exist yet, so the first write
        // creates that target.
        file = std::filesystem::weakly_canonical(file, unresolved);
        if (unresolved) {
            return unresolved;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        return error;
    }
    // mkstemp makes the file 0600 whatever the umask, and under a name no other process chose.
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the X's in the string itself, so temporary holds the real name afterwards.
    // The file sits in the target's own folder because rename is atomic only within one file
    // system.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return lastError();
    }
    // The error code is an argument, so lastError() has read errno before close and unlink run
    // here and could overwrite it.
    const auto fail = [&](std::error_code code) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return code;
    };
    // Unlike the mode given at creation, fchmod is not filtered by the umask, so the file gets
    // exactly 0600.
    if (::fchmod(fd, privateMode) != 0) {
        return fail(lastError());
    }
    std::size_t written = 0;
    // write may take fewer bytes than offered: of 10000 bytes it may take 4096, and the next round
    // then offers the remaining 5904. A signal that interrupts it before any byte is taken is no
    // failure.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(lastError());
        }
        written += static_cast<std::size_t>(n);
    }
    // A full disk may show only here, when the blocks are allocated.
    if (::fsync(fd) != 0) {
        return fail(lastError());
    }
    // fail() is not used from here on: it would close the descriptor a second time, and by then
    // the number may belong to a file opened by another thread.
    if (::close(fd) != 0) {
        const std::error_code code = lastError();
        ::unlink(temporary.c_str());
        return code;
    }
    // Comes last, once the bytes are synced and the descriptor closed, so that the real name never
    // points at a half-written file.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const std::error_code code = lastError();
        ::unlink(temporary.c_str());
        return code;
    }
    return {};
}

QString UserDefaults::defaultFolder()
{
    if (!AppIdentity::isInstalled()) {
        throwContractViolation("sk::UserDefaults::defaultFolder", "no application identity is installed");
    }
    return defaultFolder(appIdentity());
}

// Organisation "Org" and application "App" give "<config folder>/Org/App". The path is only put
// together here; the folder is created at the first write.
QString UserDefaults::defaultFolder(const AppIdentity& identity)
{
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QString relative = QString::fromStdString(identity.applicationName);
    if (!identity.organisation.empty()) {
        relative = QString::fromStdString(identity.organisation) + QLatin1Char('/') + relative;
    }
    return folder.filePath(relative);
}

std::unique_ptr<UserDefaults> UserDefaults::open(const std::string& domain, const QString& folder,
                                                 UserDefaultsOptions options)
{
    const QString dir = folder.isEmpty() ? defaultFolder() : folder;
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<UserDefaults> defaults(new UserDefaults(
        QDir(dir).filePath(QString::fromStdString(domain) + QStringLiteral(".plist")), std::move(options)));
    defaults->load();
    return defaults;
}

std::unique_ptr<UserDefaults> UserDefaults::openStandard(const QString& folder)
{
    // Needed even when a folder is passed, because the domain name itself comes from the identity.
    if (!AppIdentity::isInstalled()) {
        throwContractViolation("sk::UserDefaults::openStandard", "no application identity is installed");
    }
    return open(appIdentity().defaultsDomain, folder);
}

std::unique_ptr<UserDefaults> UserDefaults::inMemory()
{
    // The empty path makes write() return early, and load() is not called at all.
    return std::unique_ptr<UserDefaults>(new UserDefaults(QString(), {}));
}

void UserDefaults::load()
{
    QFile file(filePath_);
    // A missing file is an ordinary first start: the store begins empty and the file appears with
    // the first change.
    if (!file.exists()) {
        return;
    }
    makePrivate(filePath_);
    try {
        if (!file.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened takes the same way out as one that cannot be parsed or
            // has another top level: it is moved aside.
            throw std::runtime_error(file.errorString().toStdString());
        }
        const QByteArray bytes = file.readAll();
        file.close();
        auto root = coding::readPlist(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        auto* object = root.as<coding::Object>();
        if (object == nullptr) {
            throw std::runtime_error("the top level is not a dictionary");
        }
        values_ = std::move(*object);
    } catch (const std::exception& error) {
        // Keep the unreadable file for inspection instead of overwriting it at the next save.
        file.close();
        // Gives a name such as "x.plist.unreadable-20240102T030405678", in UTC and down to the
        // millisecond, so that repeated failures keep separate files. QFile::rename refuses to
        // replace an existing file, so a clash counts as not moved.
        const QString aside = filePath_ + QStringLiteral(".unreadable-")
                              + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz"));
        const bool moved = QFile::rename(filePath_, aside);
        if (moved) {
            defaultsLogger().error("defaults: unreadable store ", log::pub(filePath_), " (", log::pub(error.what()),
                                   ") moved aside to ", log::pub(aside));
        } else {
            defaultsLogger().error("defaults: unreadable store ", log::pub(filePath_), " (", log::pub(error.what()),
                                   ") could not be moved aside; it is left as it is and not saved over");
            // Without a safe place for the old file, this store stays in memory only.
            filePath_.clear();
        }
        values_ = {};
    }
}

bool UserDefaults::writeAgain()
{
    // No recorded failure means the file is not behind, so nothing is written.
    if (!writeFailure_) {
        return true;
    }
    return write(WriteCause::request);
}

bool UserDefaults::write(WriteCause cause)
{
    if (filePath_.isEmpty()) {
        return true;
    }
    std::optional<DefaultsWriteFailure> failure;
    try {
        // Encodes all values, not just the changed one, so one successful write also makes up for
        // every earlier failed one.
        const Data bytes = coding::writeBinaryPlist(coding::Value(values_));
        if (const std::error_code code = options_.writeFile(filePath_, bytes)) {
            failure = DefaultsWriteFailure{code, QString::fromStdString(code.message())};
        }
    } catch (const std::exception& error) {
        // An encoding error is handled like a failed write: it is recorded and retried, and the
        // setter that caused it does not throw.
        failure = DefaultsWriteFailure{
            std::make_error_code(std::errc::invalid_argument),
            QStringLiteral("could not encode the values: ") + QString::fromUtf8(error.what())};
    }
    const bool written = !failure.has_value();
    // Runs before scheduleRetry(), whose log message reports the failure count updated here.
    record(std::move(failure));
    if (!written) {
        scheduleRetry(cause);
    }
    return written;
}

void UserDefaults::record(std::optional<DefaultsWriteFailure> failure)
{
    if (!failure) {
        if (writeFailure_) {
            defaultsLogger().notice("defaults: wrote ", log::pub(filePath_), " after ", log::pub(failedWrites_),
                                    " failed writes");
            retry_.cancel();
            nextRetry_ = 0;
            failedWrites_ = 0;
            // Cleared before the signal, so that a slot asking writeFailure() already sees none.
            writeFailure_.reset();
            emit writeFailureChanged();
        }
        return;
    }
    ++failedWrites_;
    // Logged when the writes begin to fail and when the reason changes, not at every try.
    const bool news = !writeFailure_ || writeFailure_->code != failure->code;
    if (news) {
        defaultsLogger().error("defaults: could not write ", log::pub(filePath_), ": ", log::pub(failure->description),
                               "; the values are kept in memory and written again later");
    }
    writeFailure_ = std::move(failure);
    if (news) {
        emit writeFailureChanged();
    }
}

void UserDefaults::scheduleRetry(WriteCause cause)
{
    // Waiting needs the main thread's event loop; without one, the next change writes again.
    if (!isMainThread()) {
        return;
    }
    // Connected at the first failure and only once, so repeated failures do not pile up writes at
    // quit. With this as the context object, the connection ends with the store.
    if (!writesAtQuit_) {
        writesAtQuit_ = true;
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { writeAgain(); });
    }
    // Only a failed retry moves on to the next delay. If a setter's write fails while the
    // 32-second wait runs, the waits begin again at one second.
    if (cause != WriteCause::retry) {
        nextRetry_ = 0;
    }
    // At most one retry waits at a time; a newer failure replaces the one already waiting.
    retry_.cancel();
    // The ten waits add up to 303 seconds. When the try after the tenth fails as well, nextRetry_
    // is 10 and the timed tries stop until a change or writeAgain() resets it.
    if (nextRetry_ >= retryDelays.size()) {
        defaultsLogger().error("defaults: ", log::pub(filePath_), " is still not written after ",
                               log::pub(failedWrites_), " tries; the next change tries again");
        return;
    }
    startRetry(retryDelays[nextRetry_++]);
}

// Every setter that stores a value ends here. The signal comes after the write attempt, so a slot
// sees the new value and the current writeFailure(). It is emitted even when the value equals the
// old one or the write failed.
void UserDefaults::store(const std::string& key, coding::Value value)
{
    values_.set(key, std::move(value));
    save();
    emit changed(QString::fromStdString(key));
}

bool UserDefaults::contains(std::string_view key) const
{
    return values_.contains(key);
}

// Hands out a pointer rather than a copy, so do not hold on to it across a change to the store.
// Null means the key is absent.
const coding::Value* UserDefaults::value(std::string_view key) const
{
    return values_.find(key);
}

std::optional<Data> UserDefaults::data(std::string_view key) const
{
    const auto* v = value(key);
    if (const auto* d = v ? v->as<Data>() : nullptr) {
        return *d;
    }
    return std::nullopt;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const
{
    const auto* v = value(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (const auto* s = v->as<std::string>()) {
        return *s;
    }
    if (const auto* i = v->as<std::int64_t>()) {
        return text::formatInteger(*i);
    }
    if (const auto* d = v->as<double>()) {
        return text::formatDouble(*d);
    }
    if (const auto* f = v->as<float>()) {
        return text::formatFloat(*f);
    }
    // Booleans, dates, data and containers have no text form here and read as absent.
    return std::nullopt;
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const
{
    const auto* v = value(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (const auto* b = v->as<bool>()) {
        return *b;
    }
    // Text is handled before real(), which knows only numbers and would turn "yes" into absent.
    if (const auto* s = v->as<std::string>()) {
        return boolFromText(*s);
    }
    if (auto d = real(key)) {
        return *d != 0;
    }
    return std::nullopt;
}

std::optional<std::int64_t> UserDefaults::integer(std::string_view key) const
{
    const auto* v = value(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    // Whole numbers are returned without passing through double, which is exact only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (const auto* i = v->as<std::int64_t>()) {
        return *i;
    }
    if (const auto* s = v->as<std::string>()) {
        if (auto n = text::parseInt(text::trimmingWhitespaceAndNewlines(*s))) {
            return n;
        }
    }
    // Reached by reals, booleans and text that is not a whole number: 3.7 gives 3, true gives 1,
    // and a stored 1e30 gives none.
    if (auto d = real(key)) {
        return integerFromReal(*d);
    }
    return std::nullopt;
}

// The shared numeric fallback of boolean() and integer(). A kind added here becomes readable
// through both of them too.
std::optional<double> UserDefaults::real(std::string_view key) const
{
    const auto* v = value(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (const auto* d = v->as<double>()) {
        return *d;
    }
    if (const auto* f = v->as<float>()) {
        return double(*f);
    }
    if (const auto* i = v->as<std::int64_t>()) {
        return double(*i);
    }
    if (const auto* b = v->as<bool>()) {
        return *b ? 1.0 : 0.0;
    }
    if (const auto* s = v->as<std::string>()) {
        return text::parseDouble(text::trimmingWhitespaceAndNewlines(*s));
    }
    return std::nullopt;
}

std::optional<Date> UserDefaults::date(std::string_view key) const
{
    const auto* v = value(key);
    if (const auto* d = v ? v->as<Date>() : nullptr) {
        return *d;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key) const
{
    const auto* v = value(key);
    const auto* array = v ? v->as<coding::Array>() : nullptr;
    if (array == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> result;
    result.reserve(array->size());
    for (const auto& element : *array) {
        const auto* s = element.as<std::string>();
        // All or nothing: one element that is not text makes the whole array read as absent, while
        // an empty array gives an empty vector.
        if (s == nullptr) {
            return std::nullopt;
        }
        result.push_back(*s);
    }
    return result;
}

void UserDefaults::setData(const std::string& key, Data value)
{
    store(key, coding::Value(std::move(value)));
}
void UserDefaults::setString(const std::string& key, std::string value)
{
    store(key, coding::Value(std::move(value)));
}
void UserDefaults::setBool(const std::string& key, bool value)
{
    store(key, coding::Value(value));
}
void UserDefaults::setInteger(const std::string& key, std::int64_t value)
{
    store(key, coding::Value(value));
}
void UserDefaults::setReal(const std::string& key, double value)
{
    store(key, coding::Value(value));
}
void UserDefaults::setDate(const std::string& key, Date value)
{
    store(key, coding::Value(value));
}

void UserDefaults::setStringArray(const std::string& key, const std::vector<std::string>& value)
{
    // An empty list is stored as an empty array, so the key still exists and stringArray() does
    // not report it as absent.
    store(key, coding::Value(coding::Array(value.begin(), value.end())));
}

void UserDefaults::setValue(const std::string& key, coding::Value value)
{
    if (value.isNull()) {
        remove(key);
        return;
    }
    store(key, std::move(value));
}

void UserDefaults::remove(std::string_view key)
{
    // Removing an absent key neither writes the file nor emits a signal.
    if (!values_.remove(key)) {
        return;
    }
    save();
    // A string_view need not end in a zero byte, so its length is passed along.
    emit changed(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

void UserDefaults::removeWithPrefix(std::string_view prefix)
{
    // The keys are copied out first, because removing from values_ while looping over it would
    // disturb the loop. An empty prefix matches every key and so empties the store.
    std::vector<std::string> removed;
    for (const auto& [key, _] : values_) {
        if (key.starts_with(prefix)) {
            removed.push_back(key);
        }
    }
    if (removed.empty()) {
        return;
    }
    for (const auto& key : removed) {
        values_.remove(key);
    }
    // One write covers the whole group. The signals follow only when all the keys are gone, so no
    // slot sees the group half removed.
    save();
    for (const auto& key : removed) {
        emit changed(QString::fromStdString(key));
    }
}

coding::Object UserDefaults::snapshot() const
{
    return values_;
}

} // namespace sk
