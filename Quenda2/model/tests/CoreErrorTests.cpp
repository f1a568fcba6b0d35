/*
 * Pins the two texts of a CoreError: a description that puts the kind in front of the payload, and
 * a user-facing message that is the payload alone. It also checks that the error can be handled
 * through its base class and that equality takes in both kind and payload.
 */
#include <Quenda2/model/CoreError.h>

#include <gtest/gtest.h>

namespace {

using quenda::CoreError;

TEST(CoreError, DescriptionCarriesThePrefixWhileTheUserSeesThePayloadAlone)
{
    // An empty payload leaves the prefix standing with its trailing space.
    const struct {
        CoreError error;
        const char* description;
    } cases[] = {
        {CoreError::notImplemented("abc"), "Not implemented yet: abc"},
        {CoreError::invalidState("abc"), "Invalid state: abc"},
        {CoreError::automationFailed("Bounce file never settled: Mix.wav"),
         "Automation failed: Bounce file never settled: Mix.wav"},
        {CoreError::invalidState(""), "Invalid state: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.description(), c.description);
        // the user-facing sentence is the payload without the prefix
        EXPECT_EQ(c.error.message(), c.error.text());
        EXPECT_STREQ(c.error.what(), c.error.text().c_str());
    }
}

TEST(CoreError, IsThrownAndCaughtAsAUserFacingError)
{
    try {
        throw CoreError::automationFailed("Bounce file never settled: ");
    } catch (const sk::UserFacingError& error) {
        // Read through the base class, as a handler that knows nothing of CoreError would do.
        EXPECT_EQ(error.message(), "Bounce file never settled: ");
        // The pointer form of the cast gives null on a mismatch, and the assertion then ends the
        // test before `core` is used.
        const auto* core = dynamic_cast<const CoreError*>(&error);
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(core->kind(), CoreError::Kind::automationFailed);
    }
}

TEST(CoreError, ComparesCaseAndPayload)
{
    EXPECT_EQ(CoreError::invalidState("x"), CoreError::invalidState("x"));
    // The same payload under another kind is a different error.
    EXPECT_NE(CoreError::invalidState("x"), CoreError::notImplemented("x"));
    EXPECT_NE(CoreError::invalidState("x"), CoreError::invalidState("y"));
}

} // namespace
