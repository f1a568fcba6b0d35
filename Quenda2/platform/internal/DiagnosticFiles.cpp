/*
 * Reads and replaces files through POSIX calls, and tidies the text that goes in or out of them.
 * Failures come back as false or an empty optional, so callers test the result. Both readers share
 * one path: readWholeFile() is readFileFrom() with no limit. Writing goes to a temporary file
 * first, and the target's name changes hands only after every earlier step has succeeded.
 */
#include <Quenda2/platform/internal/DiagnosticFiles.h>

#include <Quenda2/platform/HangSentinel.h>

#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace quenda::diagnostics {

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode)
{
    // A name of our own beside the target, never a name another process could have planted.
    std::string temporary = path.string() + ".tmp-" + std::to_string(::getpid()) + "-";
    // Seeded once per thread, so concurrent writers share no generator and need no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    temporary += std::to_string(random());
    // O_EXCL makes an existing name an error instead of opening that file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        return false;
    }
    // The mode exactly as asked, whatever the umask: a private file stays private, a shared one readable.
    ::fchmod(fd, mode);
    bool ok = true;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // fsync() stands before `ok` so that it runs even after a failed write. It comes before the
    // rename, so the new content is on disk before the target's name points to it.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path)
{
    return readFileFrom(path, 0);
}

std::optional<std::string> readFileFrom(const std::filesystem::path& path, std::int64_t fromEndBytes)
{
    // Plain reads that never throw: a folder, a device or a vanished file is simply no content.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    // Opening a folder read-only succeeds, so the type has to be checked on the open descriptor.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // For 100 bytes and a limit of 30, reading starts at offset 70. A file no longer than the
    // limit is read from its start.
    if (fromEndBytes > 0 && status.st_size > fromEndBytes) {
        ::lseek(fd, static_cast<off_t>(status.st_size - fromEndBytes), SEEK_SET);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string decodeUtf8Lossy(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

std::string trimmedWhitespace(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    // For "  ab \n", first is 2 and last is 3, which gives a length of 2.
    return std::string(text.substr(first, last - first + 1));
}

bool createFolder(const std::filesystem::path& folder, std::string* failure)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // create_directories() also returns false for a folder that was already there, so its result
    // is passed over and the folder itself is checked.
    if (!error && std::filesystem::is_directory(folder, error)) {
        return true;
    }
    if (failure) {
        *failure = error ? error.message() : std::string("not a folder: ") + folder.string();
    }
    return false;
}

std::string internetDateTime(sk::Date date)
{
    return HangSentinel::iso8601(date);
}

} // namespace quenda::diagnostics
