#pragma once

// Which Pro Tools the program means. Two editions may be installed, and even run side by side:
// the release and the developer build. Everything that looks for Pro Tools asks here.
// Main thread; nothing here throws.

#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/BundleInfo.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::ProToolsAppIdentity {

// The release, then the developer build: every search over identifiers goes in this order.
inline constexpr std::array<std::string_view, 2> knownBundleIdentifiers{"com.avid.ProTools",
                                                                        "com.avid.ProToolsDeveloper"};
// Where each edition installs itself, in the same order: looked at when the workspace knows neither.
inline constexpr std::array<std::string_view, 2> fallbackLocations{"/Applications/Pro Tools.app",
                                                                   "/Applications/Pro Tools Developer.app"};

bool isKnownBundleIdentifier(std::string_view bundleIdentifier);

// The known identifiers with at least one running application, in known order.
std::vector<std::string> runningBundleIdentifiers(sk::Workspace& workspace = sk::Workspace::shared());

// A Pro Tools in front wins; of two in the background the release wins; with none running the
// release is assumed.
std::string bundleIdentifierToDrive(sk::Workspace& workspace = sk::Workspace::shared());

// The location of the Pro Tools to launch: running editions first, then the others, each in
// known order; none when the workspace resolves no edition.
std::optional<std::filesystem::path> applicationURL(sk::Workspace& workspace = sk::Workspace::shared());

// The workspace resolves an edition, or a file lies at one of the fallback locations.
bool isInstalled(sk::Workspace& workspace = sk::Workspace::shared());

// Polls every 250 ms, the first time at once, until no known Pro Tools runs (true) or the time-out
// has passed on the continuous clock (then whether none runs). Not cut short by cancellation.
QCoro::Task<bool> waitUntilNotRunning(std::chrono::nanoseconds timeout,
                                      sk::Workspace& workspace = sk::Workspace::shared(),
                                      const sk::Clock& clock = sk::systemClock(),
                                      sk::Sleeper& sleeper = sk::systemSleeper());

// False for a background agent (its "LSUIElement" flag set); otherwise whether the program has its
// application object.
bool canReactivateApp(const sk::BundleInfo& info = sk::mainBundleInfo());

// Brings the program back to the front after a step in Pro Tools, and once more after `delay` if
// Pro Tools has taken the front meanwhile. A stopped sleep goes on to the second look at once.
QCoro::Task<void> reactivateApp(std::chrono::nanoseconds delay, std::stop_token stop = {},
                                sk::Workspace& workspace = sk::Workspace::shared(),
                                sk::Sleeper& sleeper = sk::systemSleeper(), sk::BundleInfo info = sk::mainBundleInfo());

} // namespace quenda::ProToolsAppIdentity
