#pragma once

// How the account describes its user to analytics: the sign-up properties (is the address the
// maker's own, when was the account made, is it from before the migration) and the person
// properties of a backend session, sent as "$set"; and the once-per-user-and-machine report of a
// completed sign-up.

#include <Quenda2/account/AccountValues.h>

#include <analytics/capture/Analytics.h>
#include <analytics/events/AnalyticsEvent.h>

#include <SystemKit/time/Date.h>

#include <optional>
#include <string>

namespace sk {
class UserDefaults;
}

namespace quenda::SignupAnalytics {

// Accounts created strictly before this instant (2026-09-22T00:00:00Z) count as migrated.
sk::Date migrationCutoff();

// The maker's own e-mail domain ("velto.ai" unless set): addresses in it are internal.
std::string internalEmailDomain();
void setInternalEmailDomain(std::string domain);

// The list of user ids already reported, in the standard user defaults.
constexpr const char* reportedSignupsKey = "Quenda2.analytics.reportedSignups";

// "is_internal" always; "account_created_at" (ISO 8601, UTC, whole seconds) and "is_migrated"
// only with a creation date.
analytics::AnalyticsProperties signupProperties(const std::string& email, std::optional<sk::Date> accountCreatedAt);

// "auth_provider", "auth_providers", "email_verified", "last_sign_in_at" and "name" (trimmed of
// blanks), each only when known and not empty.
analytics::AnalyticsProperties personProperties(const BackendUserSession& session);

// Captures "$set" with the properties under "$set"; nothing for an empty map.
void setPersonProperties(const analytics::AnalyticsProperties& properties);

// The "signup_completed" event the first time this user id is reported in `defaults`, none
// afterwards; the id is recorded when the event is returned.
std::optional<analytics::AnalyticsEvent>
reportSignupOnce(const std::string& userId, analytics::AnalyticsEvent::SignupMethod method, sk::UserDefaults& defaults);

} // namespace quenda::SignupAnalytics
