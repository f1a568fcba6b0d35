#include <Quenda2/session/RecentsManager.h>

#include <Quenda2/session/BackgroundPersister.h>

#include <algorithm>

namespace quenda {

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
    std::erase_if(sessions, [](const RecentSession& s) { return s.operation == AppState::dashboard; });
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
        if (existing.path.native() != session.path->native()) {
            next.push_back(existing);
        }
    }
    if (next.size() > capacity) {
        next.resize(capacity);
    }
    publishAndWrite(std::move(next));
}

void RecentsManager::remove(const RecentSession& entry)
{
    std::vector<RecentSession> next = recents_;
    if (std::erase_if(next, [&](const RecentSession& s) { return s.path.native() == entry.path.native(); }) == 0) {
        return;
    }
    publishAndWrite(std::move(next));
}

void RecentsManager::publishAndWrite(std::vector<RecentSession> sessions)
{
    recents_ = std::move(sessions);
    Q_EMIT recentsChanged();
    persister_->enqueue([store = store_, sessions = recents_] { store->save(sessions); });
}

} // namespace quenda
