/*
 * Pins down the account's plain values: how a profile and the configuration row are coded as JSON,
 * and when sessions and restore results count as equal. No backend or manager takes part; values
 * are built or decoded in place and compared.
 */
#include "ScriptedSupabaseRepository.h"

#include <Quenda2/account/SupabaseQueries.h>

#include <SystemKit/coding/Codec.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

TEST(AccountValuesTests, aProfileCodesItsNameOnlyWhenPresent)
{
    EXPECT_EQ(sk::coding::toJson(UserProfile{"U1", "ana@example.com", std::nullopt}),
              R"({"id":"U1","email":"ana@example.com"})");
    EXPECT_EQ(sk::coding::toJson(UserProfile{"U1", "ana@example.com", ""}),
              R"({"id":"U1","email":"ana@example.com","name":""})");
    // Null and a missing key both decode to no name, though encoding writes neither; an empty name
    // is a value of its own and survives.
    for (const char* text : {R"({"id":"U1","email":"e","name":null})", R"({"id":"U1","email":"e"})"}) {
        EXPECT_EQ(sk::coding::fromJson<UserProfile>(text), (UserProfile{"U1", "e", std::nullopt}));
    }
    EXPECT_THROW(sk::coding::fromJson<UserProfile>(R"({"id":"U1"})"), sk::coding::DecodingError);
    EXPECT_NE((UserProfile{"U1", "e", std::nullopt}), (UserProfile{"U1", "e", ""}));
}

TEST(AccountValuesTests, sessionsAndRestoresAreEqualFieldByFieldAndCaseByCase)
{
    BackendUserSession a = sampleSession();
    BackendUserSession b = a;
    // The same two providers in opposite order: the order counts, so the sessions differ.
    b.authProviders = {"google", "email"};
    a.authProviders = {"email", "google"};
    EXPECT_NE(a, b);
    // Copied after the providers were set, so the two differ only in emailVerified, where false is
    // not the same as unknown.
    BackendUserSession c = a;
    c.emailVerified = false;
    a.emailVerified = std::nullopt;
    EXPECT_NE(a, c);

    // The same session under two cases: the case alone makes them unequal.
    EXPECT_NE(SessionRestore::live(a), SessionRestore::unreachable(a));
    EXPECT_EQ(SessionRestore::live(a), SessionRestore::live(a));
    EXPECT_EQ(SessionRestore::signedOut(), SessionRestore::signedOut());
    EXPECT_EQ(toString(SupabaseQueries::RefreshVerdict::unreachable), "unreachable");
    EXPECT_EQ(toString(SupabaseQueries::RefreshVerdict::rejected), "rejected");
}

TEST(AccountValuesTests, theConfigurationRowDecodesByItsRules)
{
    using Row = SupabaseQueries::UtilsRow;
    const auto decode = [](const char* text) { return sk::coding::fromJson<Row>(text); };

    EXPECT_FALSE(decode(R"({"dynamic_components":{}})").dynamic_components.login_button);
    EXPECT_FALSE(decode(R"({"dynamic_components":{"login_button":null}})").dynamic_components.login_button);
    // Unknown keys, here "banner" and "other", are ignored at both levels, and "{appname}" stays
    // in the address as written.
    const Row row = decode(R"({"dynamic_components":{"login_button":{"url":"https://x/{appname}","is_active":false},)"
                           R"("banner":{"text":"hi"}},"other":1})");
    ASSERT_TRUE(row.dynamic_components.login_button);
    EXPECT_EQ(row.dynamic_components.login_button->url, "https://x/{appname}");
    EXPECT_FALSE(row.dynamic_components.login_button->is_active);

    // The button may be absent, but the object around it may not, and a button that is present
    // needs "is_active" as a real boolean: the text "true" is refused.
    for (const char* broken : {R"({})", R"({"dynamic_components":{"login_button":{"url":"https://x"}}})",
                               R"({"dynamic_components":{"login_button":{"url":"https://x","is_active":"true"}}})"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(decode(broken), sk::coding::DecodingError);
    }
}

} // namespace
} // namespace quenda::test
