/*
 * Maintains the recent list in memory and hands each change to the persister for saving. Every
 * change builds a complete new list and passes it to publishAndWrite, which stores it, signals
 * observers and queues the write, in that order. Paths are compared by the file they resolve to,
 * both when the stored list is loaded and when it is changed.
 */
#include <Quenda2/session/RecentsManager.h>

#include <Quenda2/session/BackgroundPersister.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quenda {

namespace {

// The file a location names, however it was spelled: Pro Tools, the pickers and the stored list
// may write one session's path differently ("//", "..", a link to its folder).
std::filesystem::path fileIdentity(const std::filesystem::path& path)
{
    // The error_code overload reports trouble without throwing. Parts of the path that do not
    // exist are allowed, so a session whose file was deleted still has an identity. If resolving
    // fails, only the spelling is tidied: "/a/../b/x.ptx" becomes "/b/x.ptx".
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // Equal spellings are settled first, which spares two lookups in the file system.
    return a.native() == b.native() || fileIdentity(a) == fileIdentity(b);
}

} // namespace

RecentsManager::RecentsManager(std::shared_ptr<RecentSessionsStoring> store,
                               std::shared_ptr<BackgroundPersister> persister, sk::Clock& clock, QObject* parent)
    : QObject(parent)
    , store_(std::move(store))
    , persister_(std::move(persister))
    , clock_(clock)
{
    recents_ = normalized(store_->load());
}

std::vector<RecentSession> RecentsManager::normalized(std::vector<RecentSession> sessions)
{
    // Both removals come before the cut to capacity, so dropped entries take no places: twelve
    // entries with one for the dashboard and two repeats leave nine.
    std::erase_if(sessions, [](const RecentSession& s) { return s.operation == AppState::dashboard; });
    // One entry per file: the newest, which comes first.
    std::vector<std::filesystem::path> seen;
    // The predicate captures seen by reference because the algorithm may copy it, and all copies
    // must share one list.
    std::erase_if(sessions, [&seen](const RecentSession& s) {
        const std::filesystem::path identity = fileIdentity(s.path);
        if (std::find(seen.begin(), seen.end(), identity) != seen.end()) {
            return true;
        }
        seen.push_back(identity);
        return false;
    });
    if (sessions.size() > capacity) {
        sessions.resize(capacity);
    }
    return sessions;
}

void RecentsManager::record(const ptk::SessionInfo& session, AppState operation, std::uint64_t tracksCount)
{
    if (operation == AppState::dashboard || !session.path) {
        return;
    }
    RecentSession entry{QUuid::createUuid(), session.name, *session.path, operation, tracksCount, clock_.now()};
    std::vector<RecentSession> next;
    next.reserve(recents_.size() + 1);
    next.push_back(std::move(entry));
    for (const RecentSession& existing : recents_) {
        if (!sameFile(existing.path, *session.path)) {
            next.push_back(existing);
        }
    }
    // With ten entries, a new file makes eleven and the last, oldest one falls off; recording a
    // listed file again leaves ten.
    if (next.size() > capacity) {
        next.resize(capacity);
    }
    publishAndWrite(std::move(next));
}

void RecentsManager::remove(const RecentSession& entry)
{
    std::vector<RecentSession> next = recents_;
    if (std::erase_if(next, [&](const RecentSession& s) { return sameFile(s.path, entry.path); }) == 0) {
        return;
    }
    publishAndWrite(std::move(next));
}

void RecentsManager::publishAndWrite(std::vector<RecentSession> sessions)
{
    recents_ = std::move(sessions);
    Q_EMIT recentsChanged();
    // The queued task owns a copy of the list and a share of the store, so later changes do not
    // alter what it writes and it does not need the manager.
    persister_->enqueue([store = store_, sessions = recents_] { store->save(sessions); });
}

} // namespace quenda
