/*
 * Loads and saves store files so that a failed load doesn't cost the user the old contents. read
 * hands the bytes to decode and, when that fails, has the file renamed aside; if the rename fails
 * too, the path goes into heldBackFiles, which write checks before it encodes anything. write
 * replaces the file through a synced temporary file and a rename. Load and save failures are
 * logged rather than passed on: read answers false and write just returns. Each of the two mutexes
 * guards the variable declared after it.
 */
#include <Quenda2/session/StoreFile.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/logging/Logger.h>

#include <QDateTime>

#include <cerrno>
#include <cstdio> // renameat2
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quenda::storefile {

namespace fs = std::filesystem;
using sk::log::pub;

namespace {

std::mutex heldBackMutex;
// Nothing takes a path out again, so a file held back stays refused until the process ends.
std::set<fs::path> heldBackFiles; // lexically normal, absolute

// Gives different spellings of a path one entry: "/data/./a/../store" becomes "/data/store".
// Symbolic links are not resolved. If no absolute path can be made, the path is used as given.
fs::path key(const fs::path& file)
{
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    return (error ? file : absolute).lexically_normal();
}

void holdBack(const fs::path& file)
{
    std::lock_guard lock(heldBackMutex);
    heldBackFiles.insert(key(file));
}

std::string describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const sk::coding::DecodingError& e) {
        return e.description();
    } catch (const sk::coding::EncodingError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Takes errno as it stands at the call, which is why fail and syncFolder save it around their
// close.
[[noreturn]] void throwErrno(const std::string& what, const fs::path& path)
{
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

sk::Data readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throwErrno("cannot open the file", file);
    }
    sk::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throwErrno("cannot read the file", file);
    }
    return bytes;
}

// Renames `file` to "<name>.corrupt-20261217T021500Z" beside it, or "-2", "-3", ... when that is
// taken: an earlier copy set aside is never replaced.
std::error_code renameAside(const fs::path& file, fs::path& aside)
{
    const std::string stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString();
    const std::string base = file.filename().string() + ".corrupt-" + stamp;
    for (int n = 1;; ++n) {
        aside = file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        // The kernel checks for the name and renames in one step, so a file created in between
        // can't be replaced.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            return {};
        }
        if (errno == EINVAL) {
            // A file system without the no-replace flag: look first, then rename.
            std::error_code error;
            if (fs::exists(fs::symlink_status(aside, error))) {
                continue;
            }
            fs::rename(file, aside, error);
            return error;
        }
        // Only a taken name is worth the next number; any other error would come back each time
        // and keep the loop going.
        if (errno != EEXIST) {
            return std::error_code(errno, std::generic_category());
        }
    }
}

// Either way the unreadable contents stay on disk: under a new name, which frees the old one for
// the next save, or in place and held back.
void moveAside(const fs::path& file, std::string_view storeName)
{
    fs::path aside;
    const std::error_code error = renameAside(file, aside);
    if (!error) {
        generalLogger().error(pub(storeName), ": unreadable file moved aside to ", pub(aside.string()));
        return;
    }
    holdBack(file);
    generalLogger().error(pub(storeName), ": unreadable file could not be moved aside (", pub(error.message()),
                          "); it is kept and not written over in this run");
}

std::mutex writeStepHookMutex;
std::function<int(internal::WriteStep)> writeStepHook;

// Whether a test asked `step` to fail; errno then holds the error it chose.
bool failsAt(internal::WriteStep step)
{
    // Called on a copy, outside the lock, so a hook may itself call setWriteStepHook without a
    // deadlock.
    std::function<int(internal::WriteStep)> hook;
    {
        std::lock_guard lock(writeStepHookMutex);
        hook = writeStepHook;
    }
    const int injected = hook ? hook(step) : 0;
    if (injected != 0) {
        errno = injected;
    }
    return injected != 0;
}

// A rename is an entry of the folder: until the folder itself reaches the disk, a power cut can
// bring back the old file, or none at all.
void syncFolder(const fs::path& folder)
{
    // A bare file name has an empty parent path, which open() would refuse.
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throwErrno("cannot open the folder to sync it", path);
    }
    // Some file systems cannot sync a folder at all (EINVAL); there is nothing more to do then.
    const bool synced = !failsAt(internal::WriteStep::syncFolder) && (::fsync(fd) == 0 || errno == EINVAL);
    const int saved = errno;
    ::close(fd);
    if (!synced) {
        errno = saved;
        throwErrno("cannot sync the folder", path);
    }
}

// The order matters: the bytes are synced before the rename, so that after a power cut the name
// doesn't lead to contents that never reached the disk, and the folder is synced after it. Up to
// the rename, a failure leaves the old file as it was.
void writeAtomically(const fs::path& file, const sk::Data& bytes)
{
    // For "store" this gives ".store.XXXXXX" in the same folder, as a rename can't cross file
    // systems. mkstemp writes the real name into pattern, so temporary is taken from it
    // afterwards.
    std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throwErrno("cannot create a temporary file", pattern);
    }
    const fs::path temporary = pattern;
    // Always throws, so the code after a call to it doesn't run. Only for use while fd is open, as
    // it closes it.
    auto fail = [&](const char* what) {
        const int saved = errno;
        ::close(fd);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        errno = saved;
        throwErrno(what, temporary);
    };
    std::size_t written = 0;
    // One write may take only part of the bytes: of 10000, if 4096 are taken, the next round asks
    // for the remaining 5904. Empty data skips the loop and gives an empty file.
    while (written < bytes.size()) {
        const ssize_t n =
            failsAt(internal::WriteStep::writeBytes) ? -1 : ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("cannot write the temporary file");
        }
        written += static_cast<std::size_t>(n);
    }
    // The platform's atomic write leaves an ordinary file, readable as the user's files are.
    if (::fchmod(fd, 0644) != 0 || failsAt(internal::WriteStep::syncFile) || ::fsync(fd) != 0) {
        fail("cannot finish the temporary file");
    }
    // Not left to fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throwErrno("cannot close the temporary file", temporary);
    }
    std::error_code error;
    if (failsAt(internal::WriteStep::rename)) {
        error = std::error_code(errno, std::generic_category());
    } else {
        fs::rename(temporary, file, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw fs::filesystem_error("cannot replace the file", temporary, file, error);
    }
    // The new file is in place by now; a folder that cannot be synced is still a failed save, as
    // the change may not survive a power cut.
    syncFolder(file.parent_path());
}

} // namespace

bool isHeldBack(const fs::path& file)
{
    std::lock_guard lock(heldBackMutex);
    return heldBackFiles.contains(key(file));
}

// True only when decode returned normally; a missing file and an unreadable one both give false.
// The span points into a local buffer, so decode must copy what it keeps.
bool read(const fs::path& file, std::string_view storeName,
          const std::function<void(std::span<const std::uint8_t>)>& decode)
{
    std::error_code error;
    // Looks at the entry itself, not at a link's target: a dangling link counts as present, fails
    // to open and is moved aside. Other lookup errors also go on to the read.
    if (fs::symlink_status(file, error).type() == fs::file_type::not_found) {
        return false;
    }
    try {
        const sk::Data bytes = readAll(file);
        decode(bytes);
        return true;
    } catch (...) {
        const std::string description = describe(std::current_exception());
        moveAside(file, storeName);
        generalLogger().error(pub(storeName), ": load failed, resetting to empty — ", pub(description));
        return false;
    }
}

void write(const fs::path& file, std::string_view storeName, const std::function<sk::Data()>& encode)
{
    try {
        // Thrown into the handler below, so a refused save is logged like any other failed one.
        if (isHeldBack(file)) {
            throw std::runtime_error("the unreadable file " + file.string()
                                     + " could not be moved aside, so it is not written over");
        }
        const sk::Data bytes = encode();
        fs::create_directories(file.parent_path());
        writeAtomically(file, bytes);
    } catch (...) {
        generalLogger().error(pub(storeName), ": save failed — ", pub(describe(std::current_exception())));
    }
}

// An empty function removes the hook; a hook returns 0 to let a step run, or the errno value it
// should fail with.
void internal::setWriteStepHook(std::function<int(WriteStep)> hook)
{
    std::lock_guard lock(writeStepHookMutex);
    writeStepHook = std::move(hook);
}

} // namespace quenda::storefile
