#pragma once

#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <VeltoProToolsKit/session/SessionGate.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/concurrency/Actor.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/BundleInfo.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <map>
#include <utility>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {

// Route discovery in Pro Tools: the I/O Setup window's Output and Bus tabs read off the main
// thread within budgets, and the Edit window's track headers read on it. Main thread.
class ProToolsRouteDiscovery final : public DAWRouteDiscovery {
public:
    // One reader of I/O Setup at a time, first come first served, without barging. Every caller
    // of discoverAllRoutes awaits acquire() first and calls release() once it returned. A waiter
    // whose task is cancelled keeps its place (its discovery then returns at once). Not
    // re-entrant. Main thread.
    class IOSetupGate {
    public:
        // The gate while it lives: released when it goes, so a read that is cancelled or
        // unwinds while it holds the gate leaves it free.
        class Hold {
        public:
            Hold() = default;
            explicit Hold(IOSetupGate& gate) : gate_(&gate) {}
            Hold(Hold&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}
            Hold& operator=(Hold&& other) noexcept;
            ~Hold() { release(); }
            bool holds() const { return gate_ != nullptr; }
            void release();

        private:
            IOSetupGate* gate_ = nullptr;
        };

        static IOSetupGate& shared();
        QCoro::Task<void> acquire();
        // As acquire(), but a waiter whose `stop` is requested leaves the queue and gets an
        // empty hold, so it neither keeps its place nor blocks those behind it.
        QCoro::Task<Hold> hold(std::stop_token stop);
        void release();
        bool isHeld() const;
        std::size_t waiterCount() const;

    private:
        IOSetupGate() = default;
        ptk::SessionGate gate_;
    };

    // The outcome of reading one tab.
    struct TabReadOutcome {
        enum class Kind { rows, unreadable, timedOut };
        Kind kind = Kind::unreadable;
        std::vector<ProToolsAX::IORouteRow> rows;
    };
    enum class TabSelection { selected, notSelected, noSelectedState };

    // One reading of the window.
    struct IOSetupCatalogue {
        std::vector<std::string> outputs;
        std::vector<std::string> buses;
        std::map<std::string, std::string> busMappings; // bus name as its row reads -> mapped output
        std::vector<std::string> missing;
        std::vector<std::string> reservations;
    };
    // What catalogueNotes makes of the two tabs.
    struct CatalogueNotes {
        std::vector<std::string> outputs;
        std::vector<std::string> buses;
        std::vector<std::string> missing;
        std::vector<std::string> reservations;
        bool operator==(const CatalogueNotes&) const = default;
    };

    // Waits on `sleeper`, times on `clock`, asks `workspace` which application is in front and
    // `info` whether this program may come back to the front.
    explicit ProToolsRouteDiscovery(DAWWindowOps& windowOps, sk::Sleeper& sleeper = sk::systemSleeper(),
                                    const sk::Clock& clock = sk::systemClock(),
                                    sk::Workspace& workspace = sk::Workspace::shared(),
                                    sk::BundleInfo info = sk::mainBundleInfo());
    ~ProToolsRouteDiscovery() override;
    ProToolsRouteDiscovery(const ProToolsRouteDiscovery&) = delete;
    ProToolsRouteDiscovery& operator=(const ProToolsRouteDiscovery&) = delete;

    // How many discoveries have still to end. A stopped one ends only once the I/O Setup window
    // it opened is closed, which its caller's stop does not cut short.
    int passesUnderWay() const { return passesUnderWay_; }
    // At quit, once every caller has been stopped: runs the event loop until the discoveries
    // under way have ended, for at most `bound`. False (and a log line) when one could not end in
    // time, its window perhaps left open.
    bool settlePasses(std::chrono::milliseconds bound);

    // DAWRouteDiscovery
    QCoro::Task<std::vector<RouteOutput>> outputPopUpValues() override;
    QCoro::Task<RoutingFolderInputs> routingFolderInputs() override;
    QCoro::Task<TrackIOReading> trackIO() override;
    QCoro::Task<DiscoveredRoutes> discoverAllRoutes(std::stop_token stop = {}) override;
    QCoro::Task<DiscoveredRoutes> discoverBuses(std::stop_token stop = {}) override;

    // --- The Edit window's steps ---
    // The Edit window with its I/O column shown; none without Pro Tools, while I/O Setup is open
    // or without an Edit window.
    QCoro::Task<std::optional<sk::ax::Element>> editWindow();
    // "Kick - Audio Track " gives "Kick"; none for another suffix or nothing left.
    static std::optional<std::string> trackGroupName(const std::optional<std::string>& title);
    // At least two characters once trimmed.
    static bool isPlausibleText(const std::string& text);

    // --- The catalogue's steps ---
    // Closes the I/O Setup window by the first method that works; true when none is left.
    // Runs in a task of its own that the caller's cancellation does not reach.
    QCoro::Task<bool> closeIOSetup(sk::ax::Element application);
    static CatalogueNotes catalogueNotes(const std::optional<std::vector<std::string>>& outputs,
                                         const std::optional<std::vector<std::string>>& buses, bool outputsTimedOut,
                                         bool busesTimedOut);
    static std::vector<RouteOutput> catalogueRoutes(const std::vector<std::string>& outputs,
                                                    const std::vector<std::string>& buses,
                                                    const std::map<std::string, std::string>& busMappings);

private:
    // One discovery under way while it lives.
    class PassUnderWay {
    public:
        explicit PassUnderWay(int& count) : count_(count) { ++count_; }
        ~PassUnderWay() { --count_; }
        PassUnderWay(const PassUnderWay&) = delete;
        PassUnderWay& operator=(const PassUnderWay&) = delete;

    private:
        int& count_;
    };

    bool proToolsIsFrontmost();
    // Brings this program back when Pro Tools is in front and it may.
    void bringThisApplicationBack();
    QCoro::Task<IOSetupCatalogue> readCatalogue(sk::ax::Element application, std::stop_token stop);
    QCoro::Task<TabReadOutcome> readIOSetupTab(sk::ax::Element window, ProToolsAX::IOSetupTab tab, int budgetMs,
                                               std::stop_token stop);
    QCoro::Task<std::optional<std::vector<ProToolsAX::IORouteRow>>>
    readIOSetupTabRows(sk::ax::Element window, ProToolsAX::IOSetupTab tab, std::stop_token stop);
    QCoro::Task<TabSelection> waitForTabSelected(sk::ax::Element tab, std::stop_token stop);
    QCoro::Task<std::optional<sk::ax::Element>> waitForGrid(sk::ax::Element window, std::string tableTitle,
                                                            std::stop_token stop);

    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    const sk::Clock& clock_;
    sk::Workspace& workspace_;
    sk::BundleInfo info_;
    // The I/O Setup reads run here, off the main thread.
    sk::Actor reader_;
    int passesUnderWay_ = 0;
};

} // namespace quenda
