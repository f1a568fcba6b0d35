/*
 * Keeps the list of routes the category tables offer, and a state that says where it came from.
 * Each refresh() cancels the running read and then tries the sources in order: the template's
 * routes, no session, and last a coroutine that reads the live session. A change of session path
 * calls refresh(), while options() merges the result with the categories' own routes behind a
 * one-entry cache.
 */
#include <Quenda2/settingswindow/SessionRouteCatalogue.h>

#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/ImportDefaults.h>

#include <QPointer>

#include <utility>

namespace quenda {

namespace {

std::optional<std::filesystem::path> sessionPath(const SessionManager* manager)
{
    if (manager == nullptr || !manager->currentSession()) {
        return std::nullopt;
    }
    return manager->currentSession()->path;
}

std::vector<std::string> cleanedNames(const std::vector<RouteOutput>& routes)
{
    std::vector<std::string> names;
    names.reserve(routes.size());
    for (const RouteOutput& route : routes) {
        names.push_back(RouteOutput::cleanedName(route.name));
    }
    return names;
}

} // namespace

// The path already open is remembered, so a later signal for that same session starts no read.
SessionRouteCatalogue::SessionRouteCatalogue(SessionManager* sessionManager, DAWRouteDiscovery& discovery,
                                             std::function<std::vector<RouteOutput>()> templateRoutes,
                                             QObject* parent)
    : QObject(parent)
    , sessionManager_(sessionManager)
    , discovery_(discovery)
    , templateRoutes_(std::move(templateRoutes))
    , lastSessionPath_(sessionPath(sessionManager))
{
    if (sessionManager != nullptr) {
        connect(sessionManager, &SessionManager::currentSessionChanged, this, &SessionRouteCatalogue::sessionChanged);
    }
}

// The read holds the catalogue weakly and publishes nothing once it is gone.
SessionRouteCatalogue::~SessionRouteCatalogue() = default;

void SessionRouteCatalogue::sessionChanged()
{
    // The signal may come without a new path; only a different one, or a session opened or closed,
    // is worth a read.
    std::optional<std::filesystem::path> path = sessionPath(sessionManager_);
    if (path == lastSessionPath_) {
        return;
    }
    lastSessionPath_ = std::move(path);
    refresh();
}

void SessionRouteCatalogue::setState(State state)
{
    state_ = state;
    emit stateChanged();
}

void SessionRouteCatalogue::setRoutes(std::vector<RouteOutput> routes)
{
    routes_ = std::move(routes);
    emit routesChanged();
}

void SessionRouteCatalogue::refresh()
{
    if (isSuspended_) {
        return;
    }
    // Cancelled before a source is chosen, so an older read cannot overwrite the template's routes
    // or the empty list set below.
    readTask_.cancel();
    std::vector<RouteOutput> fromTemplate = templateRoutes_ ? templateRoutes_() : std::vector<RouteOutput>{};
    if (!fromTemplate.empty()) {
        const int count = static_cast<int>(fromTemplate.size());
        setRoutes(std::move(fromTemplate));
        setState(State::usingTemplate(count));
        return;
    }
    if (sessionManager_ == nullptr || !sessionManager_->currentSession()) {
        setRoutes({});
        setState(State::of(State::Kind::noSession));
        return;
    }
    // The routes of the last read stay in place while the new one runs.
    setState(State::of(State::Kind::reading));
    DAWRouteDiscovery* discovery = &discovery_;
    readTask_ = sk::TaskHandle<void>::start(
        [self = QPointer<SessionRouteCatalogue>(this), discovery](std::stop_token stop) -> QCoro::Task<void> {
            if (self == nullptr) {
                co_return;
            }
            auto& gate = ProToolsRouteDiscovery::IOSetupGate::shared();
            co_await gate.acquire();
            DiscoveredRoutes found;
            try {
                found = co_await discovery->discoverAllRoutes(stop);
            } catch (...) {
                // The discovery reports its problems as notes; anything else reads as nothing found.
            }
            // Released on success and after an exception alike, and before the early return below;
            // a gate left held would block the next reader.
            gate.release();
            if (stop.stop_requested() || self == nullptr) {
                co_return;
            }
            const int count = static_cast<int>(found.routes.size());
            // Routes go first, so whoever hears stateChanged() finds a list that matches the
            // count.
            self->setRoutes(std::move(found.routes));
            self->setState(count > 0 ? State::live(count) : State::of(State::Kind::sessionWithoutRoutes));
        });
}

std::vector<RouteOutput> SessionRouteCatalogue::options(const std::vector<ImportCategoryDefault>& categories,
                                                        const std::vector<RouteOutput>& templateRoutes)
{
    // The key holds names only: a category changed in anything but its route gets the cached
    // choices back.
    OptionKey key{cleanedNames(routes_), {}, cleanedNames(templateRoutes)};
    key.custom.reserve(categories.size());
    for (const ImportCategoryDefault& category : categories) {
        key.custom.push_back(category.route);
    }
    if (cachedKey_ == key) {
        return cachedOptions_;
    }
    cachedKey_ = std::move(key);
    cachedOptions_ = ImportDefaults::routeOptions(categories, routes_, templateRoutes);
    return cachedOptions_;
}

} // namespace quenda
