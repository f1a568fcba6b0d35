// The analytics install marker on a real Secret Service (see with-keyring.sh).
#include <Quenda2/account/backend/KeychainSessionStorage.h>
#include <Quenda2/account/InstallMarker.h>

#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

using backend::KeychainSessionStorage;

// Narrowed to one subsystem and category, so that the store's own messages, logged under
// "network", cannot upset the exact comparisons below.
std::vector<std::string> installMarkerLines(const sk::log::ScopedCapture& log)
{
    return log.lines("com.velto.Quenda2", "general");
}

TEST(InstallMarkerKeyringTests, theMarkerIsOneItemOfTheAnalyticsServiceThatOutlivesTheStore)
{
    // Opened before the first store, so the check for no lines covers the first save as well as
    // the repeated one.
    sk::log::ScopedCapture log;
    {
        KeychainSessionStorage keyring(QString::fromLatin1(InstallMarker::service));
        InstallMarker marker(keyring);
        // Needs a keyring without the item. Nothing below removes it, so a second run on the same
        // keyring would fail here.
        EXPECT_FALSE(runTask(marker.exists(InstallMarker::firstLaunchAccount)));
        runTask(marker.save(InstallMarker::firstLaunchAccount));
    }
    // A later run sees the item, holding "1", and saving again adds nothing and logs nothing.
    KeychainSessionStorage later(QString::fromLatin1(InstallMarker::service));
    InstallMarker marker(later);
    EXPECT_TRUE(runTask(marker.exists(InstallMarker::firstLaunchAccount)));
    EXPECT_EQ(runTask(later.read(InstallMarker::firstLaunchAccount)), QByteArray("1"));
    runTask(marker.save(InstallMarker::firstLaunchAccount));
    EXPECT_TRUE(installMarkerLines(log).empty());
    // Rules out the fallback to memory: these answers came from the Secret Service.
    EXPECT_FALSE(later.isMemoryOnly());
}

TEST(InstallMarkerKeyringTests, WithoutSecretServiceTheMarkerIsMissingAndTheFailedSaveIsLogged)
{
    sk::log::ScopedCapture log;
    KeychainSessionStorage keyring(QString::fromLatin1(InstallMarker::service));
    InstallMarker marker(keyring);

    EXPECT_FALSE(runTask(marker.exists(InstallMarker::firstLaunchAccount)));
    runTask(marker.save(InstallMarker::firstLaunchAccount));

    // runTask lets a task's exception through, so reaching this line shows that the failed save
    // threw nothing and was reported by this one line alone.
    EXPECT_EQ(installMarkerLines(log),
              std::vector<std::string>{"analytics: install marker not saved (kept in memory for this run only)"});
}

} // namespace
} // namespace quenda::test
