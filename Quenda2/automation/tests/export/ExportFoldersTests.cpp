// Where an export's bounces are written, where its files end up, and when its route output asks
// for the session's routing to be read.

#include <Quenda2/automation/export/ProToolsExport.h>
#include <Quenda2/automation/tests/AutomationObjectFixture.h>
#include <Quenda2/platform/SystemInfo.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

ptk::SessionInfo sessionAt(std::optional<fs::path> path)
{
    return ptk::SessionInfo{"Song", std::move(path), 48000, 24};
}

TEST(ExportFolders, TheStagingFolderSitsBesideTheSessionFile)
{
    EXPECT_EQ(ProToolsExport::bounceStagingDirectory(sessionAt(fs::path("/Music/Song/Song.ptx"))),
              fs::path("/Music/Song/Bounced Files"));
}

// The user's own folder for temporary files placed in a folder of the test's.
class ExportUserTemporary {
public:
    ExportUserTemporary() { quenda::SystemInfo::setUserTemporaryDirectoryForTesting(user()); }
    ~ExportUserTemporary() { quenda::SystemInfo::setUserTemporaryDirectoryForTesting(std::nullopt); }
    ExportUserTemporary(const ExportUserTemporary&) = delete;
    ExportUserTemporary& operator=(const ExportUserTemporary&) = delete;
    fs::path user() const { return fs::path(folder.path().toStdString()) / "cache" / "com.velto-ai.quenda2"; }

private:
    QTemporaryDir folder;
};

TEST(ExportFolders, ASessionWithoutAPathStagesInTheUsersOwnTemporaryFolder)
{
    // GIVEN the user's temporary folder, not made yet
    const ExportUserTemporary temporary;

    // WHEN an unsaved session's bounces are staged
    const fs::path staging = ProToolsExport::bounceStagingDirectory(sessionAt(std::nullopt));

    // THEN not in the folder every user shares, but in the user's own, private to the user
    EXPECT_EQ(staging, temporary.user() / "Bounced Files");
    EXPECT_EQ(fs::symlink_status(temporary.user()).permissions() & fs::perms::mask, fs::perms::owner_all);
    EXPECT_NE(staging, fs::temp_directory_path() / "Bounced Files");
}

TEST(ExportFolders, AnUnsavedSessionsFinishedFilesOutliveTheNextStartsCleanUp)
{
    // GIVEN a bounce of an unsaved session finished in its staging folder, which is also its output
    const ExportUserTemporary temporary;
    const fs::path staging = ProToolsExport::bounceStagingDirectory(sessionAt(std::nullopt));
    fs::create_directories(staging);
    std::ofstream(staging / "Song Mix.wav") << "bounced";

    // WHEN another start clears what ended instances left
    quenda::SystemInfo::removeEndedInstanceTemporaryDirectories();

    // THEN the finished file is still there
    EXPECT_TRUE(fs::is_regular_file(staging / "Song Mix.wav"));
}

TEST(ExportFolders, AnUnsavedSessionIsStagedInAFreshFolderWhenTheUsersIsNotTheirsAlone)
{
    // GIVEN the user's temporary folder open to every user
    const ExportUserTemporary temporary;
    fs::create_directories(temporary.user());
    fs::permissions(temporary.user(), fs::perms::all, fs::perm_options::replace);

    const fs::path staging = ProToolsExport::bounceStagingDirectory(sessionAt(std::nullopt));

    // THEN the bounces are staged in a fresh private folder of this run instead
    EXPECT_EQ(staging.filename(), "Bounced Files");
    EXPECT_NE(staging.parent_path(), temporary.user());
    EXPECT_EQ(fs::symlink_status(staging.parent_path()).permissions() & fs::perms::mask, fs::perms::owner_all);
    EXPECT_EQ(staging.parent_path().filename().string().rfind("quenda2-temporary-", 0), 0U) << staging;
    fs::remove_all(staging.parent_path());
}

struct OutputCase {
    const char* label;
    std::optional<ExportLocation> location;
    fs::path folder;
    Strings lines;
};

TEST(ExportFolders, TheOutputFolderIsTheCustomOneOnlyWhenItIsSetAndAbsolute)
{
    const fs::path staging("/Music/Song/Bounced Files");
    // clang-format off
    const OutputCase cases[] = {
        {"no location", std::nullopt, staging, {}},
        {"the session folder, even with a custom folder set",
         ExportLocation{.isSessionFolder = true, .customDirectory = "/Volumes/Out"}, staging, {}},
        {"a custom folder", ExportLocation{.isSessionFolder = false, .customDirectory = "/Volumes/Out"},
         fs::path("/Volumes/Out"), {}},
        {"a custom folder of blanks only counts as none",
         ExportLocation{.isSessionFolder = false, .customDirectory = " \t "}, staging, {}},
        {"an empty custom folder", ExportLocation{.isSessionFolder = false, .customDirectory = ""}, staging, {}},
        {"a trailing blank is kept: only the test for a folder trims",
         ExportLocation{.isSessionFolder = false, .customDirectory = "/Volumes/Out \t"},
         fs::path("/Volumes/Out \t"), {}},
        {"a folder that a leading blank makes relative",
         ExportLocation{.isSessionFolder = false, .customDirectory = " /Volumes/Out "}, staging,
         {"export: the custom output folder ' /Volumes/Out ' is not an absolute path \u2014 using the staging folder"}},
        {"a relative folder",
         ExportLocation{.isSessionFolder = false, .customDirectory = "Exports/Mixes"}, staging,
         {"export: the custom output folder 'Exports/Mixes' is not an absolute path \u2014 using the staging folder"}},
        {"the zezude flag plays no part",
         ExportLocation{.isSessionFolder = false, .customDirectory = "/Volumes/Out", .goingToZezude = true},
         fs::path("/Volumes/Out"), {}},
    };
    // clang-format on
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.label);
        test::AutomationObject world;
        ExportData data;
        data.location = c.location;

        EXPECT_EQ(ProToolsExport::exportOutputDirectory(data, sessionAt(fs::path("/Music/Song/Song.ptx"))),
                  c.folder);
        EXPECT_EQ(world.automationLines(), c.lines);
    }
}

TEST(ExportFolders, WithoutASessionPathTheOutputFallsBackToTheTemporaryStaging)
{
    const ExportUserTemporary temporary;
    ExportData data;
    data.location = ExportLocation{.isSessionFolder = false, .customDirectory = "  "};
    EXPECT_EQ(ProToolsExport::exportOutputDirectory(data, sessionAt(std::nullopt)),
              temporary.user() / "Bounced Files");
}

struct MainOutputCase {
    const char* label;
    std::optional<RouteOutput> route;
    bool ownRoute;
};

TEST(ExportFolders, OnlyARouteOtherThanTheOutputOut12IsTheExportsOwn)
{
    const MainOutputCase cases[] = {
        {"no route", std::nullopt, false},
        {"the output Out 1-2", RouteOutput{"Out 1-2", RouteOutputType::output}, false},
        {"a bus named Out 1-2", RouteOutput{"Out 1-2", RouteOutputType::bus}, true},
        {"a routing folder named Out 1-2", RouteOutput{"Out 1-2", RouteOutputType::routingFolder}, true},
        {"Out 1-2 without a type", RouteOutput{"Out 1-2", std::nullopt}, true},
        {"the name in lower case", RouteOutput{"out 1-2", RouteOutputType::output}, true},
        {"the name with a blank more", RouteOutput{"Out 1-2 ", RouteOutputType::output}, true},
        {"another output", RouteOutput{"Out 3-4", RouteOutputType::output}, true},
        {"a bus", RouteOutput{"Drums", RouteOutputType::bus}, true},
    };
    for (const MainOutputCase& c : cases) {
        EXPECT_EQ(ProToolsExport::isDefaultMainOutput(c.route), c.ownRoute) << c.label;
    }
}

} // namespace
} // namespace quenda
