#pragma once

#include <Quenda2/session/RecentSessionsStore.h>

#include <VeltoProToolsKit/model/SessionInfo.h>

#include <SystemKit/time/Clock.h>

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quenda {

class BackgroundPersister;

// The sessions the user worked on lately, newest first, at most ten, one per file (however
// its location is spelled). Lives on
// the main thread; every change is written through the shared persister.
class RecentsManager : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t capacity = 10;

    // Loads and normalises the stored list; writes nothing.
    RecentsManager(std::shared_ptr<RecentSessionsStoring> store, std::shared_ptr<BackgroundPersister> persister,
                   sk::Clock& clock = sk::systemClock(), QObject* parent = nullptr);

    // Observers are told on every assignment.
    const std::vector<RecentSession>& recents() const { return recents_; }

    // Puts the session first (replacing an entry of its file); ignored for the dashboard
    // or a session without a file.
    void record(const ptk::SessionInfo& session, AppState operation, std::uint64_t tracksCount);
    // Removes every entry of the entry's file; writes only when something went.
    void remove(const RecentSession& entry);

    // Without dashboard entries, one entry per file (the first), at most `capacity`, in order.
    static std::vector<RecentSession> normalized(std::vector<RecentSession> sessions);

Q_SIGNALS:
    void recentsChanged();

private:
    void publishAndWrite(std::vector<RecentSession> sessions);

    std::vector<RecentSession> recents_;
    std::shared_ptr<RecentSessionsStoring> store_;
    std::shared_ptr<BackgroundPersister> persister_;
    sk::Clock& clock_;
};

} // namespace quenda
