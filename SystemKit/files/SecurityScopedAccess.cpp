/*
 * Appends one line of text per start or stop to a single process-wide list; each read and write of
 * the list holds the same mutex.
 */
#include <SystemKit/files/SecurityScopedAccess.h>

#include <mutex>

namespace sk::SecurityScopedAccess {

namespace {

std::mutex& journalMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& entries()
{
    static std::vector<std::string> list;
    return list;
}

void note(std::string entry)
{
    const std::lock_guard lock(journalMutex());
    entries().push_back(std::move(entry));
}

} // namespace

bool start(const std::filesystem::path& folder)
{
    note("start " + folder.string());
    return true;
}

void stop(const std::filesystem::path& folder)
{
    note("stop " + folder.string());
}

std::vector<std::string> journal()
{
    // The returned copy is made before the lock is released, so starts on other threads cannot
    // change it midway.
    const std::lock_guard lock(journalMutex());
    return entries();
}

void resetJournal()
{
    const std::lock_guard lock(journalMutex());
    entries().clear();
}

} // namespace sk::SecurityScopedAccess
