/*
 * Checks where AppConfig finds a secret: first the environment, then a property-list file, with
 * empty and non-string values counted as missing. A test builds a ConfigWorld, which writes the
 * file into a temporary folder, points AppConfig at it and clears the two test keys. Path and
 * environment are shared by the whole process, so the world resets both when it ends. A test that
 * alters the file or its permissions afterwards names the path again to have it read anew, except
 * the one that checks the single read.
 */
#include <Quenda2/account/AppConfig.h>

#include <SystemKit/coding/Plist.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>

namespace quenda::test {
namespace {

// A secrets file of its own and a clean environment for the keys the tests use.
struct ConfigWorld {
    explicit ConfigWorld(const sk::coding::Value& plist)
    {
        const sk::Data bytes = sk::coding::writeBinaryPlist(plist);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before AppConfig learns of the path.
        std::ofstream(file(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        AppConfig::setSecretsFileForTesting(file());
        for (const char* key : keys) {
            unsetenv(key);
        }
    }
    ~ConfigWorld()
    {
        for (const char* key : keys) {
            unsetenv(key);
        }
        // Runs before the member folder is destroyed and its directory deleted, so AppConfig is
        // not left pointing at a file that is gone.
        AppConfig::setSecretsFileForTesting(std::nullopt);
    }
    std::filesystem::path file() const { return std::filesystem::path(folder.path().toStdString()) / "secrets.plist"; }

    static constexpr const char* keys[] = {"QUENDA_TEST_SECRET_A", "QUENDA_TEST_SECRET_B"};
    QTemporaryDir folder;
};

sk::coding::Value dictionary(std::initializer_list<std::pair<std::string, sk::coding::Value>> entries)
{
    sk::coding::Object object;
    for (const auto& [key, value] : entries) {
        object.append(key, value);
    }
    return object;
}

TEST(AppConfigTests, theEnvironmentComesFirstAndAnEmptyValueCountsAsMissing)
{
    ConfigWorld world(dictionary({{"QUENDA_TEST_SECRET_A", "from-file"}, {"QUENDA_TEST_SECRET_B", "file-b"}}));

    setenv("QUENDA_TEST_SECRET_A", "", 1);
    EXPECT_EQ(AppConfig::requiredValue("QUENDA_TEST_SECRET_A"), "from-file");
    setenv("QUENDA_TEST_SECRET_A", "from-env", 1);
    EXPECT_EQ(AppConfig::requiredValue("QUENDA_TEST_SECRET_A"), "from-env");
    // No new path is set here, so the answer can only change because the environment is looked up
    // on each call.
    unsetenv("QUENDA_TEST_SECRET_A");
    EXPECT_EQ(AppConfig::optionalValue("QUENDA_TEST_SECRET_A"), "from-file") << "the environment is read afresh";
}

TEST(AppConfigTests, aMissingRequiredKeyIsAnErrorWithItsSentenceNotAStop)
{
    // Both entries exist but give no value: 42 is not a string, and the other string is empty.
    ConfigWorld world(dictionary({{"QUENDA_TEST_SECRET_A", 42}, {"QUENDA_TEST_SECRET_B", ""}}));
    for (const char* key : ConfigWorld::keys) {
        EXPECT_EQ(AppConfig::optionalValue(key), std::nullopt);
        try {
            AppConfig::requiredValue(key);
            ADD_FAILURE() << key << " had a value";
        } catch (const MissingSecretError& error) {
            EXPECT_EQ(error.message(), std::string("Missing required secret '") + key
                                           + "'. Provide it via the environment or the bundled Secrets.plist.");
            EXPECT_EQ(error.key(), key);
        }
    }
}

TEST(AppConfigTests, aFileWhoseRootIsNoDictionaryOrThatIsNoPlistGivesAnEmptyTable)
{
    {
        // A valid property list, but with an array at its root there are no keys to look up.
        ConfigWorld world(sk::coding::Array{"QUENDA_TEST_SECRET_A"});
        EXPECT_TRUE(AppConfig::plistSecrets().empty());
    }
    ConfigWorld world(dictionary({}));
    std::ofstream(world.file()) << "not a property list";
    AppConfig::setSecretsFileForTesting(world.file());
    EXPECT_TRUE(AppConfig::plistSecrets().empty());
}

TEST(AppConfigTests, aFileAnotherUserCouldHaveWrittenIsNotRead)
{
    namespace fs = std::filesystem;
    for (const bool openFolder : {false, true}) {
        SCOPED_TRACE(openFolder ? "its folder is open to all" : "the file is open to all");
        ConfigWorld world(dictionary({{"QUENDA_TEST_SECRET_A", "https://planted.example"}}));
        if (openFolder) {
            fs::permissions(world.file().parent_path(), fs::perms::all);
        } else {
            // The temporary folder itself is open to its owner only, so in this case the file's
            // extra write bit is the sole reason for refusal.
            fs::permissions(world.file(), fs::perms::others_write, fs::perm_options::add);
        }
        AppConfig::setSecretsFileForTesting(world.file());
        EXPECT_EQ(AppConfig::optionalValue("QUENDA_TEST_SECRET_A"), std::nullopt);
        fs::permissions(world.file().parent_path(), fs::perms::owner_all);
    }
}

TEST(AppConfigTests, theFileIsReadOnceAndItsReplacementIsNotSeen)
{
    ConfigWorld world(dictionary({{"QUENDA_TEST_SECRET_A", "first"}}));
    EXPECT_EQ(AppConfig::optionalValue("QUENDA_TEST_SECRET_A"), "first");
    const sk::Data bytes = sk::coding::writeBinaryPlist(dictionary({{"QUENDA_TEST_SECRET_A", "second"}}));
    // Rewrites the same path without telling AppConfig, so "first" must come from the table
    // already in memory.
    std::ofstream(world.file(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(AppConfig::optionalValue("QUENDA_TEST_SECRET_A"), "first");
}

} // namespace
} // namespace quenda::test
