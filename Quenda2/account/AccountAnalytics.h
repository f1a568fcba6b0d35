#pragma once

// What the account tells product analytics (the operations are AuthManager's, in
// AccountAnalytics.cpp): the signed-in identity with its person properties and the user id of the
// hand-off file on every sign-in, a sign-up once per user and machine, the session start after a
// live restore at launch, and a reset on sign-out. None of it fails.

namespace quenda::AccountAnalytics {

// Whether "session_started" has been sent on this machine (Bool, absent reads false).
constexpr const char* sessionStartedSeenKey = "Quenda2.analytics.marketingSeen.session_started";
constexpr const char* sessionStartedEvent = "session_started";

} // namespace quenda::AccountAnalytics
