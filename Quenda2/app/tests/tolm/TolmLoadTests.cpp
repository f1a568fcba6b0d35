/*
 * Sends "load" requests to the host inside the test process and checks which shared libraries it
 * accepts and what the registry holds afterwards. The fixtures folder and the registry are
 * process-wide, so the test class sets both before each test and clears them after it. An accepted
 * library replaces the registered fixtures with its own; a refused or unusable one must leave the
 * single fixture "before" in place, which is how the tests tell that nothing was touched.
 */
#include "support/TolmTestSupport.h"

#include <app/tolm/TolmHost.h>
#include <app/tolm/TolmRegistry.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quenda::app::tolm;
using namespace quenda::app::tolm::test;

class TolmLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp also keeps the test body from running, so nothing is written below an
        // invalid temporary path.
        ASSERT_TRUE(temporary.isValid());
        root = fs::path(temporary.path().toStdString());
        fixtures = root / "fixtures";
        fs::create_directory(fixtures);
        ::chmod(fixtures.c_str(), 0755);
        // The libraries are copied out of the build tree because the host checks owner,
        // permissions and location, and the tests need to control all three.
        place(tolmBuilt(TOLM_TEST_PATCH_RELATIVE), fixtures / "patch.so");
        place(tolmBuilt(TOLM_PATCH_WITHOUT_ENTRY_RELATIVE), fixtures / "without-entry.so");
        // Has the right suffix and acceptable permissions, so it passes the refusal checks and
        // fails only when it is opened as a library.
        std::ofstream(fixtures / "text.so") << "not a library";
        ::chmod((fixtures / "text.so").c_str(), 0644);
        TolmHost::setFixturesFolder(fixtures);
        TolmRegistry::shared().removeAll();
        // The marker for "registry unchanged": a successful load drops it, a failed one must keep
        // it.
        TolmRegistry::shared().registerFixture(QStringLiteral("before"), [] { return new QQuickItem; });
    }
    void TearDown() override
    {
        // The temporary folder is deleted with the fixture object, so the host must not keep
        // pointing at it.
        TolmHost::setFixturesFolder(std::nullopt);
        TolmRegistry::shared().removeAll();
    }

    // Copies a file and gives it mode 0644. copy_file carries over the permissions of the source,
    // and a build made with a group-writable umask would otherwise be refused for that reason
    // instead of the one under test.
    static void place(const fs::path& from, const fs::path& to)
    {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        ::chmod(to.c_str(), 0644);
    }
    // Goes through the text protocol, newline included, so the path is also escaped and parsed as
    // JSON on its way to the host.
    static json load(const fs::path& path)
    {
        return tolmAsk(json{{"op", "load"}, {"path", path.string()}}.dump() + "\n");
    }

    // Declared first and therefore destroyed last; root and fixtures are paths inside it.
    QTemporaryDir temporary;
    fs::path root;
    fs::path fixtures;
};

TEST_F(TolmLoadTest, ALoadDropsEveryEarlierFixtureForThoseThePatchRegisters)
{
    const auto reply = load(fixtures / "patch.so");

    // "before" is missing from the reply, which shows that the earlier fixtures went, not just
    // that new ones were added.
    EXPECT_EQ(reply, (json{{"ok", true}, {"fixtures", {"patched-a", "patched-b"}}}));
    EXPECT_EQ(tolmAsk("{\"op\":\"list\"}\n")["fixtures"], json::array({"patched-a", "patched-b"}));
    // Calling the factory runs code from the loaded library, so this also proves that the library
    // is still mapped after the load was answered.
    const TolmFactory* factory = TolmRegistry::shared().factory("patched-b");
    ASSERT_NE(factory, nullptr);
    const auto view = (*factory)(TolmHost::engine());
    EXPECT_EQ(view->objectName(), "patched-b");
}

TEST_F(TolmLoadTest, ALibraryReachedThroughALinkInsideTheFolderLoads)
{
    // Mode 0700 keeps the subfolder clear of the check on folders writable by group or others,
    // whatever the umask is.
    fs::create_directory(fixtures / "more");
    ::chmod((fixtures / "more").c_str(), 0700);
    fs::create_symlink(fixtures / "patch.so", fixtures / "more" / "linked.so");

    EXPECT_EQ(load(fixtures / "more" / "linked.so")["ok"], true);
}

TEST_F(TolmLoadTest, ALibraryWithoutTheEntryOrNoLibraryAtAllLeavesTheRegistryAsItWas)
{
    // This library opens but lacks the entry symbol, whereas text.so already fails in dlopen. The
    // text after "dlopen: " comes from the system's loader, so only the prefix is compared.
    EXPECT_EQ(load(fixtures / "without-entry.so"), (json{{"ok", false}, {"error", "patch has no tolm_patch_entry"}}));
    const auto text = load(fixtures / "text.so");
    EXPECT_EQ(text["ok"], false);
    EXPECT_TRUE(text["error"].get<std::string>().starts_with("dlopen: ")) << text.dump();

    EXPECT_EQ(tolmAsk("{\"op\":\"list\"}\n")["fixtures"], json::array({"before"}));
}

struct TolmRefusedLoadCase {
    std::string name;
    // Prepares the situation and returns the path to load.
    std::function<fs::path(const fs::path& root, const fs::path& fixtures)> prepare;
    // How the error goes on after the path; compared as a prefix, so details that follow it may
    // vary.
    std::string why;
    bool needsRoot = false;
};

TEST_F(TolmLoadTest, ALibraryOutsideTheFolderOrOpenToOthersIsRefused)
{
    // The cases run one after another in the same folder, so each one creates files under names of
    // its own; create_symlink would throw on a name that exists. Each case breaks a single rule,
    // so the expected reason is unambiguous.
    const std::vector<TolmRefusedLoadCase> cases{
        {"outside the folder", [](const fs::path&, const fs::path&) { return tolmBuilt(TOLM_TEST_PATCH_RELATIVE); },
         "is not inside the fixtures folder "},
        {"a link inside pointing outside",
         [](const fs::path& root, const fs::path& fixtures) {
             // The target is a valid library with good permissions, so the refusal can only come
             // from where the link leads.
             place(fixtures / "patch.so", root / "outside.so");
             fs::create_symlink(root / "outside.so", fixtures / "escape.so");
             return fixtures / "escape.so";
         },
         "is not inside the fixtures folder "},
        {"dot-dot out of the folder",
         [](const fs::path& root, const fs::path& fixtures) {
             // The path begins with the fixtures folder as text and leaves it only once ".." is
             // resolved, so comparing strings would let it through.
             place(fixtures / "patch.so", root / "beside.so");
             return fixtures / ".." / "beside.so";
         },
         "is not inside the fixtures folder "},
        {"the folder itself", [](const fs::path&, const fs::path& fixtures) { return fixtures; },
         "is not inside the fixtures folder "},
        {"missing", [](const fs::path&, const fs::path& fixtures) { return fixtures / "missing.so"; },
         "does not exist"},
        {"writable by others",
         [](const fs::path&, const fs::path& fixtures) {
             place(fixtures / "patch.so", fixtures / "others.so");
             ::chmod((fixtures / "others.so").c_str(), 0646);
             return fixtures / "others.so";
         },
         "is writable by group or others"},
        {"writable by the group",
         [](const fs::path&, const fs::path& fixtures) {
             place(fixtures / "patch.so", fixtures / "group.so");
             ::chmod((fixtures / "group.so").c_str(), 0664);
             return fixtures / "group.so";
         },
         "is writable by group or others"},
        {"in a folder writable by the group",
         [](const fs::path&, const fs::path& fixtures) {
             fs::create_directory(fixtures / "shared");
             ::chmod((fixtures / "shared").c_str(), 0775);
             // The file itself is 0644; the folder's 0775 alone causes the refusal, since whoever
             // can write there could swap the file.
             place(fixtures / "patch.so", fixtures / "shared" / "patch.so");
             return fixtures / "shared" / "patch.so";
         },
         "lies in a folder writable by group or others"},
        {"owned by another user",
         [](const fs::path&, const fs::path& fixtures) {
             place(fixtures / "patch.so", fixtures / "theirs.so");
             EXPECT_EQ(::chown((fixtures / "theirs.so").c_str(), 65534, 65534), 0);
             return fixtures / "theirs.so";
         },
         "is not owned by this user", true},
        {"in a folder of another user",
         [](const fs::path&, const fs::path& fixtures) {
             fs::create_directory(fixtures / "theirs");
             place(fixtures / "patch.so", fixtures / "theirs" / "patch.so");
             EXPECT_EQ(::chown((fixtures / "theirs").c_str(), 65534, 65534), 0);
             return fixtures / "theirs" / "patch.so";
         },
         "lies in a folder not owned by this user", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.needsRoot && ::geteuid() != 0) {
            continue; // giving a file to another user needs root
        }
        // Runs after the root check, because the chown in the prepare functions of the needsRoot
        // cases fails for an ordinary user.
        const auto path = testCase.prepare(root, fixtures);
        const auto reply = load(path);
        EXPECT_EQ(reply["ok"], false);
        const auto error = reply.value("error", std::string());
        // The error quotes the path as it was requested, with the link or the ".." unresolved.
        EXPECT_TRUE(error.starts_with("load refused: " + path.string() + " " + testCase.why)) << error;
        EXPECT_EQ(tolmAsk("{\"op\":\"list\"}\n")["fixtures"], json::array({"before"}));
    }
}

TEST_F(TolmLoadTest, WithoutAFixturesFolderEveryLoadIsRefused)
{
    // Undoes what SetUp configured. The library is the one that loads in the first test, so the
    // absent folder is the only reason left to refuse it.
    TolmHost::setFixturesFolder(std::nullopt);

    EXPECT_EQ(
        load(fixtures / "patch.so"),
        (json{{"ok", false},
              {"error", "load refused: " + (fixtures / "patch.so").string()
                            + " is outside the fixtures folder: the harness was started without --tolm-fixtures"}}));
}

} // namespace
