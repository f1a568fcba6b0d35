#pragma once

// The accessibility operations on Pro Tools' own windows. This part: which Pro Tools is driven,
// and bringing it to the front before keys are sent. Main thread.

#include <SystemKit/events/EventPosting.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <optional>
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

// The process of the Pro Tools being driven: the first running application of its edition, the one
// activateRunningProTools asks forward. None when it does not run.
std::optional<sk::ProcessId> drivenProToolsPid(sk::Workspace& workspace = sk::Workspace::shared());
// Whether the frontmost application is that very process. Keys and clicks through the HID tap go
// to whatever is in front, so any Pro Tools will not do: with the other edition in front they
// would reach the session nobody is driving.
bool drivenProToolsIsFrontmost(sk::Workspace& workspace = sk::Workspace::shared());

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
// each followed by up to `waitMs` of polls every `pollMs`. True when the driven Pro Tools is in front; false
// when it did not come (logged) or the stop was requested during a wait (not logged). Callers send
// no keys on false.
QCoro::Task<bool> activate(int attempts, int waitMs, int pollMs, std::stop_token stop = {},
                           sk::Workspace& workspace = sk::Workspace::shared(),
                           sk::Sleeper& sleeper = sk::systemSleeper());

} // namespace quenda::ProToolsAX
