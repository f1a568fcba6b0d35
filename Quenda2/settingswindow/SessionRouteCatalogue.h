#pragma once

// The route choices of the settings window's category tables: the loaded template's routes when
// the settings hold any, else the outputs and buses of the session open in Pro Tools, read through
// its I/O Setup window under the shared I/O Setup gate. Paused while a template is read. Main thread.

#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/settings/ImportCategoryDefault.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

class DAWRouteDiscovery;
class SessionManager;

class SessionRouteCatalogue : public QObject {
    Q_OBJECT

public:
    struct State {
        enum class Kind { live, usingTemplate, idle, reading, noSession, sessionWithoutRoutes };
        Kind kind = Kind::idle;
        int count = 0; // live and usingTemplate only

        static State live(int n) { return {Kind::live, n}; }
        static State usingTemplate(int n) { return {Kind::usingTemplate, n}; }
        static State of(Kind kind) { return {kind, 0}; }
        bool operator==(const State&) const = default;
    };

    struct OptionKey {
        std::vector<std::string> live;
        std::vector<std::string> custom;
        std::vector<std::string> templateRoutes;
        bool operator==(const OptionKey&) const = default;
    };

    // Reads nothing until refresh(). Without a session manager no session is ever open.
    SessionRouteCatalogue(SessionManager* sessionManager, DAWRouteDiscovery& discovery,
                          std::function<std::vector<RouteOutput>()> templateRoutes, QObject* parent = nullptr);
    ~SessionRouteCatalogue() override;

    const std::vector<RouteOutput>& routes() const { return routes_; }
    State state() const { return state_; }

    // While suspended, refresh() does nothing.
    bool isSuspended() const { return isSuspended_; }
    void setSuspended(bool suspended) { isSuspended_ = suspended; }
    // Stops the running read; it publishes nothing.
    void cancelRead() { readTask_.cancel(); }
    const sk::TaskHandle<void>& readTask() const { return readTask_; }

    void refresh();
    // The import table's route choices, recomputed only when a name changed.
    std::vector<RouteOutput> options(const std::vector<ImportCategoryDefault>& categories,
                                     const std::vector<RouteOutput>& templateRoutes);

signals:
    void routesChanged();
    void stateChanged();

private:
    void sessionChanged();
    void setState(State state);
    void setRoutes(std::vector<RouteOutput> routes);

    std::vector<RouteOutput> routes_;
    State state_;
    SessionManager* sessionManager_;
    DAWRouteDiscovery& discovery_;
    std::function<std::vector<RouteOutput>()> templateRoutes_;
    std::optional<std::filesystem::path> lastSessionPath_;
    sk::TaskHandle<void> readTask_;
    std::vector<RouteOutput> cachedOptions_;
    std::optional<OptionKey> cachedKey_;
    bool isSuspended_ = false;
};

} // namespace quenda
