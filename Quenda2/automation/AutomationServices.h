#pragma once

#include <memory>

namespace ptk {
class PTSLClient;
}

namespace sk {
class Clock;
class Sleeper;
class UserDefaults;
class Workspace;
} // namespace sk

namespace quenda {

class AXUIAutomator;
class ClipboardGuard;
class DAWRouteDiscovery;
class DAWRouting;
class DAWWindowOps;
class JobSessionGuard;
class ProToolsBounceDialogDriving;

// What every road of the automation works through, set once when the automation is built and
// never replaced.
struct AutomationServices {
    ptk::PTSLClient& ptsl;
    AXUIAutomator& ui;
    DAWRouting& routing;
    DAWRouteDiscovery& routeDiscovery;
    DAWWindowOps& windowOps;
    std::shared_ptr<ProToolsBounceDialogDriving> bounceDialog;
    sk::Sleeper& sleeper;
    sk::Workspace& workspace;
    const sk::Clock& clock;
    // The application's own: the host palette is kept there between runs.
    sk::UserDefaults& defaults;
    // The session the running import or organise holds to; one job runs at a time.
    std::shared_ptr<JobSessionGuard> sessionGuard{};
    // Clips only Pro Tools' clipboard holds, kept for the automation's life; every Cut-based step
    // finds it through the PTSL client (ClipboardGuard::of).
    std::shared_ptr<ClipboardGuard> clipboard{};
};

// One part of the automation: a road or a set of steps, working through the automation's
// services, which outlive it.
class AutomationPart {
public:
    AutomationPart(const AutomationPart&) = delete;
    AutomationPart& operator=(const AutomationPart&) = delete;

    ptk::PTSLClient& ptsl() const { return ptsl_; }
    AXUIAutomator& ui() const { return ui_; }
    DAWRouting& routing() const { return routing_; }
    DAWRouteDiscovery& routeDiscovery() const { return routeDiscovery_; }
    DAWWindowOps& windowOps() const { return windowOps_; }
    // Where the host palette is kept.
    sk::UserDefaults& userDefaults() const { return services_.defaults; }

protected:
    explicit AutomationPart(const AutomationServices& services)
        : services_(services)
        , ptsl_(services.ptsl)
        , ui_(services.ui)
        , routing_(services.routing)
        , routeDiscovery_(services.routeDiscovery)
        , windowOps_(services.windowOps)
        , sleeper_(services.sleeper)
        , workspace_(services.workspace)
        , clock_(services.clock)
        , sessionGuard_(*services.sessionGuard)
    {
    }
    ~AutomationPart() = default;

    const AutomationServices& services_;
    ptk::PTSLClient& ptsl_;
    AXUIAutomator& ui_;
    DAWRouting& routing_;
    DAWRouteDiscovery& routeDiscovery_;
    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
    const sk::Clock& clock_;
    JobSessionGuard& sessionGuard_;
};

} // namespace quenda
