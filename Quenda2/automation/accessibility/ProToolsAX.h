#pragma once

// The accessibility operations on Pro Tools' own windows. This part: which Pro Tools is driven,
// and bringing it to the front before keys are sent. Main thread.

#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <stop_token>
#include <string>
#include <string_view>

namespace quenda::ProToolsAX {

// Avid Link, whose windows take the focus while Pro Tools is automated.
inline constexpr std::string_view companionBundleIdentifier = "com.avid.link";

// The Pro Tools being driven: kept for as long as it runs, even when the user brings the other
// edition forward; chosen again (ProToolsAppIdentity::bundleIdentifierToDrive) once it has quit.
std::string proToolsBundleIdentifier(sk::Workspace& workspace = sk::Workspace::shared());
// Empties the cache, as at the start of the process (tests).
void forgetProToolsBundleIdentifier();

// Asks the first running application of the driven Pro Tools to come forward; neither awaited nor
// checked. Nothing when it does not run.
void activateRunningProTools(sk::Workspace& workspace = sk::Workspace::shared());

// When the companion is in front: hides it, logs, asks Pro Tools forward and returns true.
bool hideFocusStealingCompanion(sk::Workspace& workspace = sk::Workspace::shared());

// How every keyboard gesture brings Pro Tools forward: three requests, each given 666 ms, checked
// every 100 ms.
inline constexpr int gestureActivationAttempts = 3;
inline constexpr int gestureActivationWaitMs = 666;
inline constexpr int gestureActivationPollMs = 100;

// Brings Pro Tools to the front before keyboard work: up to `attempts` requests (at least one),
// each followed by up to `waitMs` of polls every `pollMs`. True when Pro Tools is in front; false
// when it did not come (logged) or the stop was requested during a wait (not logged). Callers send
// no keys on false.
QCoro::Task<bool> activate(int attempts, int waitMs, int pollMs, std::stop_token stop = {},
                           sk::Workspace& workspace = sk::Workspace::shared(),
                           sk::Sleeper& sleeper = sk::systemSleeper());

} // namespace quenda::ProToolsAX
