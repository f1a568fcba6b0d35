#include <SystemKit/coding/Plist.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/platform/AppIdentity.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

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

TEST_F(UserDefaultsFiles, TheStandardStoreIsTheInstalledIdentitysDomain)
{
    auto defaults = UserDefaults::openStandard(folder());
    EXPECT_EQ(defaults->filePath(),
              folder() + QLatin1Char('/') + QString::fromStdString(sk::appIdentity().defaultsDomain) + ".plist");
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
