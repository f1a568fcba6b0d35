#include <SystemKit/errors/ContractViolation.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/platform/AppIdentity.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The test main installs the tests' identity before any test runs.
TEST(AppIdentity, TheInstalledIdentityIsWhatEveryoneReads)
{
    EXPECT_TRUE(sk::AppIdentity::isInstalled());
    EXPECT_FALSE(sk::appIdentity().applicationName.empty());
    EXPECT_FALSE(sk::appIdentity().defaultsDomain.empty());
}

TEST(AppIdentity, InstallingTheSameIdentityAgainChangesNothing)
{
    const sk::AppIdentity before = sk::appIdentity();
    sk::AppIdentity::install(before);
    EXPECT_EQ(sk::appIdentity(), before);
}

TEST(AppIdentity, ASecondDifferentIdentityIsRefusedAndTheFirstStays)
{
    // GIVEN the installed identity
    const sk::AppIdentity before = sk::appIdentity();
    sk::log::ScopedCapture capture;
    // WHEN another one is installed
    sk::AppIdentity other = before;
    other.applicationName += " (other)";
    // THEN it is refused as a broken contract, with a fault logged, and nothing changed
    EXPECT_THROW(sk::AppIdentity::install(other), sk::ContractViolation);
    ASSERT_EQ(capture.sink().entries().size(), 1u);
    EXPECT_EQ(capture.sink().entries()[0].level, sk::log::Level::fault);
    EXPECT_EQ(sk::appIdentity(), before);
}

TEST(AppIdentity, AnIdentityNeedsAnApplicationNameAndADefaultsDomain)
{
    EXPECT_THROW(sk::AppIdentity::install({"Org", "", "Domain", "PREFIX"}), std::invalid_argument);
    EXPECT_THROW(sk::AppIdentity::install({"Org", "App", "", "PREFIX"}), std::invalid_argument);
}

} // namespace
