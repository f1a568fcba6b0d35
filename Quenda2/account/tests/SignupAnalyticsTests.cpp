/*
 * Checks SignupAnalytics against literal inputs: the property maps for a sign-up and for a person,
 * the event that carries person properties, and the stored list that stops a sign-up from being
 * reported twice. The maps are compared whole, so an extra key fails as surely as a wrong value.
 * The sending test puts a recording sink into the shared Analytics state and takes it out again;
 * the reporting tests use in-memory defaults of their own.
 */
#include "ScriptedSupabaseRepository.h"

#include <Quenda2/account/SignupAnalytics.h>
#include <Quenda2/account/backend/AuthWire.h>

#include <analytics/tests/fakes/PropertyLists.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

using analytics::test::props;

// The result is dereferenced unchecked, so the text must be one that parseTimestamp accepts: a
// real calendar day, with its zone.
sk::Date dateOf(const char* text)
{
    return *backend::parseTimestamp(text);
}

TEST(SignupAnalyticsTests, signupPropertiesJudgeTheAddressAndTheCreationDate)
{
    struct Case {
        const char* name;
        const char* email;
        std::optional<sk::Date> createdAt;
        sk::coding::Object expected;
    };
    // The look-alike row ends in the internal domain's text but has no @ right before it, so a
    // plain suffix match would fail here. The cutoff rows lie one second apart: 00:00:00Z itself
    // is not migrated, 23:59:59Z the day before is. Without a date, account_created_at and
    // is_migrated are absent rather than false.
    const std::vector<Case> cases{
        {"outside address, no date", "ana@example.com", std::nullopt, props({{"is_internal", false}})},
        {"internal address in capitals", "Ana@VELTO.AI", std::nullopt, props({{"is_internal", true}})},
        {"a look-alike domain", "ana@notvelto.ai", std::nullopt, props({{"is_internal", false}})},
        {"created at the cutoff", "ana@example.com", dateOf("2026-09-22T00:00:00Z"),
         props({{"is_internal", false}, {"account_created_at", "2026-09-22T00:00:00Z"}, {"is_migrated", false}})},
        {"created a second earlier", "ana@example.com", dateOf("2026-09-21T23:59:59Z"),
         props({{"is_internal", false}, {"account_created_at", "2026-09-21T23:59:59Z"}, {"is_migrated", true}})},
        {"a fractional second is dropped", "ana@example.com", dateOf("2026-01-02T03:04:05.678Z"),
         props({{"is_internal", false}, {"account_created_at", "2026-01-02T03:04:05Z"}, {"is_migrated", true}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SignupAnalytics::signupProperties(c.email, c.createdAt), c.expected);
    }
}

TEST(SignupAnalyticsTests, personPropertiesHoldOnlyWhatIsKnown)
{
    // email_verified and auth_provider are expected below but not set here: they come with the
    // sample session.
    BackendUserSession full = sampleSession();
    full.authProviders = {"email", "google"};
    full.name = "  Ana Lima\t";
    full.lastSignInAt = dateOf("2026-10-01T12:00:00Z");
    EXPECT_EQ(SignupAnalytics::personProperties(full), props({{"auth_provider", "email"},
                                                              {"auth_providers", sk::coding::Array{"email", "google"}},
                                                              {"email_verified", true},
                                                              {"last_sign_in_at", "2026-10-01T12:00:00Z"},
                                                              {"name", "Ana Lima"}}));

    BackendUserSession bare;
    bare.userId = "X";
    // Blank once trimmed, so the name key is left out rather than sent empty.
    bare.name = " \t ";
    EXPECT_TRUE(SignupAnalytics::personProperties(bare).empty());
}

TEST(SignupAnalyticsTests, personPropertiesGoOutAsASetEventAndAnEmptyMapSendsNothing)
{
    const auto sink = std::make_shared<analytics::RecordingAnalyticsSink>();
    analytics::Analytics::setSink(sink);

    SignupAnalytics::setPersonProperties({});
    SignupAnalytics::setPersonProperties(props({{"name", "Ana"}}));

    // The sink is static state; it is taken out before the comparison so that later tests do not
    // record into it.
    analytics::Analytics::setSink(nullptr);
    const std::vector<analytics::RecordingAnalyticsSink::Call> expected{
        {"capture", "$set", props({{"$set", props({{"name", "Ana"}})}})}};
    EXPECT_EQ(sink->calls(), expected);
}

TEST(SignupAnalyticsTests, aSignUpIsReportedOncePerUserAndStore)
{
    const auto defaults = sk::UserDefaults::inMemory();
    const auto method = analytics::AnalyticsEvent::SignupMethod::google;

    EXPECT_EQ(SignupAnalytics::reportSignupOnce("user-1", method, *defaults),
              analytics::AnalyticsEvent::signupCompleted(method));
    EXPECT_EQ(SignupAnalytics::reportSignupOnce("user-1", method, *defaults), std::nullopt);
    EXPECT_TRUE(SignupAnalytics::reportSignupOnce("user-2", method, *defaults));

    // The memory of what was reported lives in the defaults passed in, so the same user counts as
    // new in another store.
    const auto otherMachine = sk::UserDefaults::inMemory();
    EXPECT_TRUE(SignupAnalytics::reportSignupOnce("user-1", method, *otherMachine));
    auto stored = defaults->stringArray(SignupAnalytics::reportedSignupsKey).value();
    // Sorted first, so the test does not depend on the order in which the ids are kept.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"user-1", "user-2"}));
}

TEST(SignupAnalyticsTests, anUnreadableReportedListCountsAsEmpty)
{
    const auto defaults = sk::UserDefaults::inMemory();
    defaults->setString(SignupAnalytics::reportedSignupsKey, "not a list");
    EXPECT_TRUE(SignupAnalytics::reportSignupOnce("user-1", analytics::AnalyticsEvent::SignupMethod::email, *defaults));
    // The report replaced the stray string with a proper list.
    EXPECT_EQ(defaults->stringArray(SignupAnalytics::reportedSignupsKey), std::vector<std::string>{"user-1"});
}

} // namespace
} // namespace quenda::test
