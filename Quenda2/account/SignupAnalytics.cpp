/*
 * Turns an e-mail address or a backend session into property maps for analytics and decides
 * whether a sign-up is still to be reported. Only setPersonProperties captures anything itself;
 * reportSignupOnce hands its event back to the caller. The internal domain is one process-wide
 * value behind a mutex, while the reported user ids live in the defaults passed in.
 */
#include <Quenda2/account/SignupAnalytics.h>

#include <Quenda2/account/backend/AuthWire.h>
#include <Quenda2/platform/HangSentinel.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <mutex>

namespace quenda::SignupAnalytics {

namespace {

struct DomainSetting {
    std::mutex lock;
    std::string domain = "velto.ai";
};

DomainSetting& domainSetting()
{
    // Made on first use; the language guarantees that this happens once even if several threads
    // arrive together.
    static DomainSetting shared;
    return shared;
}

std::string dateText(sk::Date date)
{
    return HangSentinel::iso8601(date);
}

} // namespace

sk::Date migrationCutoff()
{
    // Parsed once. Should the text not parse, the cutoff becomes the lowest finite date, so no
    // account counts as migrated.
    static const sk::Date cutoff =
        backend::parseTimestamp("2026-09-22T00:00:00Z").value_or(sk::Date{-std::numeric_limits<double>::max()});
    return cutoff;
}

std::string internalEmailDomain()
{
    auto& setting = domainSetting();
    const std::lock_guard guard(setting.lock);
    // The copy is made before the guard unlocks, so callers never hold a reference into the
    // guarded string.
    return setting.domain;
}

void setInternalEmailDomain(std::string domain)
{
    auto& setting = domainSetting();
    const std::lock_guard guard(setting.lock);
    setting.domain = std::move(domain);
}

analytics::AnalyticsProperties signupProperties(const std::string& email, std::optional<sk::Date> accountCreatedAt)
{
    analytics::AnalyticsProperties properties;
    const std::string address = sk::text::lowercased(email);
    const std::string suffix = "@" + sk::text::lowercased(internalEmailDomain());
    properties.append("is_internal", address.size() >= suffix.size() && address.ends_with(suffix));
    if (accountCreatedAt) {
        properties.append("account_created_at", dateText(*accountCreatedAt));
        properties.append("is_migrated", *accountCreatedAt < migrationCutoff());
    }
    return properties;
}

analytics::AnalyticsProperties personProperties(const BackendUserSession& session)
{
    analytics::AnalyticsProperties properties;
    if (session.authProvider) {
        properties.append("auth_provider", *session.authProvider);
    }
    if (!session.authProviders.empty()) {
        sk::coding::Array providers(session.authProviders.begin(), session.authProviders.end());
        properties.append("auth_providers", sk::coding::Value(std::move(providers)));
    }
    // Tests that the value is known, not that it is true: a known false is sent as false.
    if (session.emailVerified) {
        properties.append("email_verified", *session.emailVerified);
    }
    if (session.lastSignInAt) {
        properties.append("last_sign_in_at", dateText(*session.lastSignInAt));
    }
    if (session.name) {
        if (std::string name = sk::text::trimmingWhitespace(*session.name); !name.empty()) {
            properties.append("name", std::move(name));
        }
    }
    return properties;
}

void setPersonProperties(const analytics::AnalyticsProperties& properties)
{
    if (properties.empty()) {
        return;
    }
    analytics::AnalyticsProperties event;
    // The map is nested one level down: a name goes out as {"$set": {"name": "Ann"}} in the event
    // "$set".
    event.append("$set", sk::coding::Value(properties));
    analytics::Analytics::capture("$set", event);
}

std::optional<analytics::AnalyticsEvent>
reportSignupOnce(const std::string& userId, analytics::AnalyticsEvent::SignupMethod method, sk::UserDefaults& defaults)
{
    std::vector<std::string> reported = defaults.stringArray(reportedSignupsKey).value_or(std::vector<std::string>());
    if (std::find(reported.begin(), reported.end(), userId) != reported.end()) {
        return std::nullopt;
    }
    // Tidies the stored list before the new id goes on its end: [b, c, b] plus a is stored as [b,
    // c, a]. The list is therefore not always sorted, which is why the lookup above is a linear
    // search.
    std::sort(reported.begin(), reported.end());
    reported.erase(std::unique(reported.begin(), reported.end()), reported.end());
    reported.push_back(userId);
    // Recorded before the caller gets the event, so an event the caller drops is not offered
    // again.
    defaults.setStringArray(reportedSignupsKey, reported);
    return analytics::AnalyticsEvent::signupCompleted(method);
}

} // namespace quenda::SignupAnalytics
