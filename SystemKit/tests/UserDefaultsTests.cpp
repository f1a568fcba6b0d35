#include <SystemKit/coding/Plist.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/platform/AppIdentity.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <numeric>

namespace {

using sk::UserDefaults;
namespace coding = sk::coding;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class UserDefaultsFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QStringLiteral("/config"); }
    std::unique_ptr<UserDefaults> openStore() { return UserDefaults::open("com.example.test", folder()); }
    QString storePath() const { return folder() + QStringLiteral("/com.example.test.plist"); }
};

TEST_F(UserDefaultsFiles, EveryTypedValueSurvivesReopening)
{
    // GIVEN a store with one value of each kind
    {
        auto defaults = openStore();
        defaults->setData("data", sk::Data{0, 1, 255});
        defaults->setString("string", "Ünïcode / text");
        defaults->setBool("bool", true);
        defaults->setInteger("integer", -9007199254740993);
        defaults->setReal("double", 0.1);
        defaults->setDate("date", sk::Date{789.25});
        defaults->setStringArray("array", {"a", "", "c"});
    }
    // WHEN the domain is opened again
    auto reopened = openStore();
    // THEN every value reads back as written, in the order the keys were set
    EXPECT_EQ(reopened->data("data"), (sk::Data{0, 1, 255}));
    EXPECT_EQ(reopened->string("string"), "Ünïcode / text");
    EXPECT_EQ(reopened->boolean("bool"), true);
    EXPECT_EQ(reopened->integer("integer"), -9007199254740993);
    EXPECT_EQ(reopened->real("double"), 0.1);
    EXPECT_EQ(reopened->date("date"), sk::Date{789.25});
    EXPECT_EQ(reopened->stringArray("array"), (std::vector<std::string>{"a", "", "c"}));
    std::vector<std::string> keys;
    for (const auto& [key, _] : reopened->snapshot()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"data", "string", "bool", "integer", "double", "date", "array"}));
}

TEST_F(UserDefaultsFiles, TheFileIsABinaryPropertyListOfTheValues)
{
    auto defaults = openStore();
    defaults->setString("name", "value");
    const auto bytes = readFile(storePath());
    ASSERT_TRUE(bytes.startsWith("bplist00"));
    const auto root = coding::readPlist(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    ASSERT_NE(root.as<coding::Object>(), nullptr);
    EXPECT_EQ(*root.as<coding::Object>()->find("name"), coding::Value("value"));
}

TEST_F(UserDefaultsFiles, RemovalsArePersisted)
{
    {
        auto defaults = openStore();
        defaults->setString("Quenda2.settings.a", "1");
        defaults->setString("Quenda2.settings.b", "2");
        defaults->setString("Quenda2.notifications.c", "3");
        defaults->setString("other", "4");
        defaults->removeWithPrefix("Quenda2.settings.");
        defaults->remove("other");
    }
    auto reopened = openStore();
    EXPECT_EQ(reopened->snapshot().size(), 1u);
    EXPECT_EQ(reopened->string("Quenda2.notifications.c"), "3");
}

// A corrupt file never stops the program and is never silently overwritten.
TEST_F(UserDefaultsFiles, AnUnreadableFileLoadsEmptyAndIsMovedAside)
{
    // GIVEN a domain file that is not a property list
    QDir().mkpath(folder());
    writeFile(storePath(), QByteArray("bplist00 this is not a property list"));
    sk::log::ScopedCapture capture;

    // WHEN the store is opened and then written
    auto defaults = openStore();
    EXPECT_TRUE(defaults->snapshot().empty());
    defaults->setBool("fresh", true);

    // THEN the old bytes are kept beside the new file, and the move is logged
    const auto asides = QDir(folder()).entryList({QStringLiteral("com.example.test.plist.unreadable-*")});
    ASSERT_EQ(asides.size(), 1);
    EXPECT_EQ(readFile(folder() + "/" + asides.front()), QByteArray("bplist00 this is not a property list"));
    EXPECT_EQ(openStore()->boolean("fresh"), true);
    const auto lines = capture.lines("com.velto.SystemKit");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find("defaults: unreadable store "), std::string::npos);
    EXPECT_NE(lines.front().find("moved aside to "), std::string::npos);
}

TEST_F(UserDefaultsFiles, APropertyListThatIsNotADictionaryIsUnreadableToo)
{
    QDir().mkpath(folder());
    const auto bytes = coding::writeBinaryPlist(coding::Value(coding::Array{coding::Value("a")}));
    writeFile(storePath(), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    auto defaults = openStore();
    EXPECT_TRUE(defaults->snapshot().empty());
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.unreadable-*")}).size(), 1);
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

// The store may name the user's account: its file is the user's alone, however it came to be.
TEST_F(UserDefaultsFiles, TheFileIsReadableByItsUserOnly)
{
    struct Case {
        const char* name;
        mode_t umask;
        std::optional<mode_t> existingMode; // a file an older build left
        bool writes;                        // a change is written after opening
    };
    const Case cases[] = {
        {"a new file under the usual umask", 022, std::nullopt, true},
        {"a new file under an open umask", 0, std::nullopt, true},
        {"a readable file replaced", 022, 0644, true},
        {"a readable file only opened", 022, 0644, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the umask and, maybe, a file of the given mode
        QDir(folder()).removeRecursively();
        const mode_t previousUmask = ::umask(c.umask);
        if (c.existingMode) {
            QDir().mkpath(folder());
            coding::Object stored;
            stored.set("userID", coding::Value("u-1"));
            const auto bytes = coding::writeBinaryPlist(coding::Value(std::move(stored)));
            writeFile(storePath(), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
            ASSERT_EQ(::chmod(QFile::encodeName(storePath()).constData(), *c.existingMode), 0);
        }
        // WHEN the store is opened (and a change written)
        {
            auto defaults = openStore();
            if (c.writes) {
                defaults->setString("userID", "u-2");
            }
        }
        ::umask(previousUmask);
        // THEN the file is 0600, holds what it should, and no temporary file is left beside it
        EXPECT_EQ(modeOf(storePath()), 0600u);
        EXPECT_EQ(openStore()->string("userID"), c.writes ? "u-2" : "u-1");
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"com.example.test.plist"});
    }
}

// Some users keep their settings elsewhere (a dotfiles folder) through a link.
TEST_F(UserDefaultsFiles, AFileKeptElsewhereThroughALinkIsWrittenThere)
{
    // GIVEN the domain file as a link to a file in another folder
    const QString elsewhere = dir.path() + QStringLiteral("/dotfiles/settings.plist");
    QDir().mkpath(dir.path() + QStringLiteral("/dotfiles"));
    QDir().mkpath(folder());
    const auto empty = coding::writeBinaryPlist(coding::Value(coding::Object()));
    writeFile(elsewhere, QByteArray(reinterpret_cast<const char*>(empty.data()), qsizetype(empty.size())));
    ASSERT_TRUE(QFile::link(elsewhere, storePath()));

    // WHEN a change is written
    openStore()->setString("kept", "there");

    // THEN the link stays and its target, private, holds the change
    EXPECT_TRUE(QFileInfo(storePath()).isSymLink());
    EXPECT_EQ(UserDefaults::open("settings", dir.path() + QStringLiteral("/dotfiles"))->string("kept"), "there");
    EXPECT_EQ(modeOf(elsewhere), 0600u);
}

TEST_F(UserDefaultsFiles, TheStandardStoreIsTheInstalledIdentitysDomain)
{
    auto defaults = UserDefaults::openStandard(folder());
    EXPECT_EQ(defaults->filePath(),
              folder() + QLatin1Char('/') + QString::fromStdString(sk::appIdentity().defaultsDomain) + ".plist");
}

// A disk whose writes fail with `error` while it is set; the real writes otherwise.
struct FaultyDisk {
    std::error_code error;
    int writes = 0;

    std::error_code operator()(const QString& path, std::span<const std::uint8_t> bytes)
    {
        ++writes;
        return error ? error : UserDefaults::writeFilePrivately(path, bytes);
    }
};

class UserDefaultsWriteFailures : public UserDefaultsFiles {
protected:
    sk::VirtualTime time;
    FaultyDisk disk;
    std::unique_ptr<UserDefaults> openFaulty()
    {
        return UserDefaults::open("com.example.test", folder(),
                                  {.sleeper = &time, .writeFile = [this](const QString& path, auto bytes) {
                                       return disk(path, bytes);
                                   }});
    }
    // A store ended with a retry waiting cancels the wait; the cancelled task ends once the loop
    // turns, which is here, before the virtual time it waited on goes.
    void TearDown() override { time.runUntilIdle(); }
};

// A folder that cannot be written and a full disk are one case: nothing edited is lost.
TEST_F(UserDefaultsWriteFailures, AChangeThatCannotBeWrittenIsKeptAndWrittenAtTheNextChange)
{
    for (const std::errc error : {std::errc::permission_denied, std::errc::read_only_file_system,
                                  std::errc::no_space_on_device}) {
        const std::error_code code = std::make_error_code(error);
        SCOPED_TRACE(code.message());
        QDir(folder()).removeRecursively();
        disk = {};
        // GIVEN a store whose disk refuses writes
        auto defaults = openFaulty();
        QSignalSpy failures(defaults.get(), &UserDefaults::writeFailureChanged);
        disk.error = code;

        // WHEN two values are set
        defaults->setString("first", "1");
        defaults->setString("second", "2");

        // THEN both read back, the failure names the error (told once), and no file was made
        EXPECT_EQ(defaults->string("first"), "1");
        EXPECT_EQ(defaults->string("second"), "2");
        ASSERT_TRUE(defaults->writeFailure().has_value());
        EXPECT_EQ(defaults->writeFailure()->code, code);
        EXPECT_EQ(failures.count(), 1);
        EXPECT_FALSE(QFile::exists(storePath()));

        // WHEN the disk takes writes again and a third value is set
        disk.error = {};
        defaults->setString("third", "3");

        // THEN the file holds all three and the failure is over
        EXPECT_FALSE(defaults->writeFailure().has_value());
        EXPECT_EQ(failures.count(), 2);
        auto reopened = UserDefaults::open("com.example.test", folder());
        EXPECT_EQ(reopened->string("first"), "1");
        EXPECT_EQ(reopened->string("second"), "2");
        EXPECT_EQ(reopened->string("third"), "3");
    }
}

TEST_F(UserDefaultsWriteFailures, AFailedWriteIsTriedAgainOnVirtualTimeUntilItSucceeds)
{
    // GIVEN a change that a full disk refused
    auto defaults = openFaulty();
    disk.error = std::make_error_code(std::errc::no_space_on_device);
    defaults->setBool("edited", true);
    ASSERT_EQ(disk.writes, 1);

    // WHEN the first three waits pass
    for (int retry = 0; retry < 3; ++retry) {
        ASSERT_TRUE(time.waitForPendingSleeps(1));
        time.advance(UserDefaults::retryDelays[retry]);
    }
    // THEN each was one more try, all refused
    EXPECT_EQ(disk.writes, 4);
    EXPECT_TRUE(defaults->writeFailure().has_value());

    // WHEN space is freed and the next wait passes
    disk.error = {};
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    time.advance(UserDefaults::retryDelays[3]);

    // THEN the change is on disk and nothing waits any more
    EXPECT_EQ(disk.writes, 5);
    EXPECT_FALSE(defaults->writeFailure().has_value());
    EXPECT_EQ(UserDefaults::open("com.example.test", folder())->boolean("edited"), true);
    time.runUntilIdle();
    EXPECT_EQ(time.pendingSleepCount(), 0u);
}

TEST_F(UserDefaultsWriteFailures, TriesAreBoundedAndAChangeOrARequestStartsThemOver)
{
    sk::log::ScopedCapture capture;
    // GIVEN a folder that never takes a write
    auto defaults = openFaulty();
    disk.error = std::make_error_code(std::errc::permission_denied);
    defaults->setBool("edited", true);

    // WHEN every wait has passed, and much more time
    const auto allWaits = std::accumulate(UserDefaults::retryDelays.begin(), UserDefaults::retryDelays.end(),
                                          std::chrono::seconds(0));
    for (std::size_t retry = 0; retry < UserDefaults::retryDelays.size(); ++retry) {
        ASSERT_TRUE(time.waitForPendingSleeps(1));
        time.advance(UserDefaults::retryDelays[retry]);
    }
    time.advance(allWaits * 10);

    // THEN the write was tried once per wait and then no more; the log tells the failure and the
    // end of the tries, not every try
    EXPECT_EQ(disk.writes, 1 + int(UserDefaults::retryDelays.size()));
    EXPECT_EQ(time.pendingSleepCount(), 0u);
    const auto lines = capture.lines("com.velto.SystemKit", "defaults");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("could not write " + storePath().toStdString() + ": "), std::string::npos);
    EXPECT_NE(lines[1].find("is still not written after 11 tries"), std::string::npos);

    // WHEN the folder takes writes again and the user asks for a write
    disk.error = {};
    EXPECT_TRUE(defaults->writeAgain());

    // THEN the change is on disk
    EXPECT_EQ(UserDefaults::open("com.example.test", folder())->boolean("edited"), true);

    // WHEN the folder refuses again and a later change is refused: the waits start over
    disk.error = std::make_error_code(std::errc::permission_denied);
    defaults->setBool("edited", false);
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    EXPECT_EQ(time.nextDeadline(), time.monotonicNow() + UserDefaults::retryDelays[0]);
}

// The system's own failure, as a user without the seam would meet it (a file where the folder
// should be stops every user, the superuser too).
TEST_F(UserDefaultsFiles, TheRealWriteReportsWhatStoppedIt)
{
    writeFile(folder(), QByteArray("not a folder"));
    auto defaults = openStore();
    defaults->setString("kept", "yes");
    ASSERT_TRUE(defaults->writeFailure().has_value());
    EXPECT_FALSE(defaults->writeFailure()->description.isEmpty());
    EXPECT_EQ(defaults->string("kept"), "yes");
    // Once the folder can be made, the request writes the kept value.
    QFile::remove(folder());
    EXPECT_TRUE(defaults->writeAgain());
    EXPECT_EQ(openStore()->string("kept"), "yes");
}

TEST(UserDefaults, TheDefaultFolderIsTheIdentitysConfigFolder)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    struct Case {
        sk::AppIdentity identity;
        QString folder;
    };
    const Case cases[] = {
        {{"Some Org!", "Some App", "SomeDomain", "SOME"}, config + "/Some Org!/Some App"},
        {{"", "tool", "tool", ""}, config + "/tool"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserDefaults::defaultFolder(c.identity), c.folder);
    }
    // The folder without an identity given is the installed identity's.
    EXPECT_EQ(UserDefaults::defaultFolder(), UserDefaults::defaultFolder(sk::appIdentity()));
}

TEST(UserDefaults, InMemoryStoreWritesNoFile)
{
    auto defaults = UserDefaults::inMemory();
    defaults->setInteger("n", 3);
    EXPECT_EQ(defaults->integer("n"), 3);
    EXPECT_TRUE(defaults->filePath().isEmpty());
}

TEST(UserDefaults, ChangedIsSignalledForEverySetAndRemovedKey)
{
    auto defaults = UserDefaults::inMemory();
    QSignalSpy spy(defaults.get(), &UserDefaults::changed);
    defaults->setString("p.a", "x");
    defaults->setString("p.b", "y");
    defaults->remove("missing"); // nothing removed, nothing signalled
    defaults->removeWithPrefix("p.");
    QStringList keys;
    for (const auto& call : spy) {
        keys << call.at(0).toString();
    }
    EXPECT_EQ(keys, (QStringList{"p.a", "p.b", "p.a", "p.b"}));
}

TEST(UserDefaults, SettingANullValueRemovesTheKey)
{
    auto defaults = UserDefaults::inMemory();
    defaults->setString("k", "v");
    defaults->setValue("k", coding::Value());
    EXPECT_FALSE(defaults->contains("k"));
}

// Reads coerce between kinds as the platform's defaults do; anything else reads as absent.
struct CoercionCase {
    const char* name;
    coding::Value stored;
    std::optional<bool> asBool;
    std::optional<std::int64_t> asInteger;
    std::optional<double> asReal;
    std::optional<std::string> asString;
};

class UserDefaultsCoercion : public ::testing::TestWithParam<CoercionCase> {};

TEST_P(UserDefaultsCoercion, ReadsEachKind)
{
    const auto& c = GetParam();
    auto defaults = UserDefaults::inMemory();
    defaults->setValue("k", c.stored);
    EXPECT_EQ(defaults->boolean("k"), c.asBool);
    EXPECT_EQ(defaults->integer("k"), c.asInteger);
    EXPECT_EQ(defaults->real("k"), c.asReal);
    EXPECT_EQ(defaults->string("k"), c.asString);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserDefaultsCoercion,
    ::testing::Values(
        CoercionCase{"boolTrue", coding::Value(true), true, 1, 1.0, std::nullopt},
        CoercionCase{"integerZero", coding::Value(0), false, 0, 0.0, "0"},
        CoercionCase{"integerSeven", coding::Value(7), true, 7, 7.0, "7"},
        CoercionCase{"realTruncates", coding::Value(2.75), true, 2, 2.75, "2.75"},
        CoercionCase{"realTooLargeForInteger", coding::Value(1e30), true, std::nullopt, 1e30, "1e+30"},
        CoercionCase{"textYes", coding::Value("YES"), true, std::nullopt, std::nullopt, "YES"},
        CoercionCase{"textFalse", coding::Value("false"), false, std::nullopt, std::nullopt, "false"},
        CoercionCase{"textNumber", coding::Value("42"), true, 42, 42.0, "42"},
        CoercionCase{"textReal", coding::Value("1.5"), true, 1, 1.5, "1.5"},
        CoercionCase{"textWords", coding::Value("hello"), std::nullopt, std::nullopt, std::nullopt, "hello"},
        CoercionCase{"data", coding::Value(sk::Data{1}), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        CoercionCase{"date", coding::Value(sk::Date{5}), std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserDefaults, StringArrayWithAnotherKindInsideReadsAsAbsent)
{
    auto defaults = UserDefaults::inMemory();
    defaults->setValue("k", coding::Value(coding::Array{coding::Value("a"), coding::Value(1)}));
    EXPECT_EQ(defaults->stringArray("k"), std::nullopt);
    EXPECT_EQ(defaults->stringArray("missing"), std::nullopt);
}

} // namespace
