// The analytics operations of AuthManager.
#include <Quenda2/account/AccountAnalytics.h>
#include <Quenda2/account/AuthManager.h>
#include <Quenda2/account/SignupAnalytics.h>

#include <analytics/capture/Analytics.h>
#include <analytics/capture/AnalyticsHandoff.h>

#include <SystemKit/defaults/UserDefaults.h>

namespace quenda {

void AuthManager::updateAnalyticsIdentity()
{
    if (!profile_) {
        return;
    }
    analytics::AnalyticsProperties properties;
    if (!accountSession_) {
        properties = SignupAnalytics::signupProperties(profile_->email, std::nullopt);
    } else {
        properties = SignupAnalytics::signupProperties(accountSession_->email, accountSession_->accountCreatedAt);
        // Where both sets hold a key, the sign-up value stays.
        for (const auto& [key, value] : SignupAnalytics::personProperties(*accountSession_)) {
            if (!properties.contains(key)) {
                properties.append(key, value);
            }
        }
    }
    analytics::Analytics::identify(profile_->id, profile_->email, properties);
    SignupAnalytics::setPersonProperties(properties);
    analytics::AnalyticsHandoff::update(
        services_.analyticsHandoffFolder,
        [id = profile_->id](analytics::AnalyticsHandoff::Payload& payload) { payload.userID = id; });
}

void AuthManager::reportSignup(analytics::AnalyticsEvent::SignupMethod method)
{
    if (!profile_) {
        return;
    }
    if (const auto event = SignupAnalytics::reportSignupOnce(profile_->id, method, services_.defaults)) {
        analytics::Analytics::capture(event->name(), event->properties());
    }
}

void AuthManager::recordSessionStart()
{
    const bool seen = services_.defaults.boolean(AccountAnalytics::sessionStartedSeenKey).value_or(false);
    services_.defaults.setBool(AccountAnalytics::sessionStartedSeenKey, true);
    analytics::AnalyticsProperties properties;
    properties.append("first_time", !seen);
    analytics::Analytics::capture(AccountAnalytics::sessionStartedEvent, properties);
}

void AuthManager::resetAnalyticsIdentity()
{
    analytics::Analytics::reset();
    analytics::AnalyticsHandoff::write(services_.analyticsHandoffFolder, std::nullopt);
}

} // namespace quenda
