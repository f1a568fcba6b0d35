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
class DAWRouteDiscovery;
class DAWRouting;
class DAWWindowOps;
class ProToolsBounceDialogDriving;

// What every road of the automation works through, set once when the automation is built and
// never replaced; the user defaults are the one exception, given by the application after start.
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
    sk::UserDefaults* defaults = nullptr;
};

} // namespace quenda
