// Showing a folder in the desktop's file manager: only existing directories are handed over,
// with their links resolved; the desktop itself is replaced by a recording opener.

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/Workspace.h>

#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sk::Workspace;

struct RecordingOpener {
    std::vector<fs::path> opened;
    bool accepts = true;

    sk::FolderOpener opener()
    {
        return [this](const fs::path& folder) {
            opened.push_back(folder);
            return accepts;
        };
    }
};

class WorkspaceFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = fs::canonical(fs::path(temp.path().toStdString()));
        fs::create_directories(root / "Exports" / "Mixes");
        std::ofstream(root / "Exports" / "Mix.wav") << "RIFF";
        fs::create_directory_symlink(root / "Exports" / "Mixes", root / "MixesLink");
        fs::create_symlink(root / "Exports" / "Mix.wav", root / "MixLink.wav");
        workspace.emplace(root / "running-apps");
        workspace->setFolderOpener(recorder.opener());
    }

    QTemporaryDir temp;
    fs::path root;
    std::optional<Workspace> workspace;
    RecordingOpener recorder;
};

TEST_F(WorkspaceFolder, OnlyAnExistingDirectoryIsHandedToTheFileManagerWithItsLinksResolved)
{
    struct Case {
        const char* what;
        fs::path path;
        std::optional<fs::path> handedOver; // relative to the temp root; none: nothing opens
    };
    const std::vector<Case> cases{
        {"a directory", root / "Exports", fs::path("Exports")},
        {"a directory given with a trailing separator", root / "Exports" / "", fs::path("Exports")},
        {"a directory with . and ..", root / "Exports" / "." / "Mixes" / ".." / "Mixes", fs::path("Exports/Mixes")},
        {"a link to a directory", root / "MixesLink", fs::path("Exports/Mixes")},
        {"a file", root / "Exports" / "Mix.wav", std::nullopt},
        {"a link to a file", root / "MixLink.wav", std::nullopt},
        {"a missing folder", root / "Exports" / "Stems", std::nullopt},
        {"no path", fs::path(), std::nullopt},
    };
    for (const Case& c : cases) {
        recorder.opened.clear();
        // WHEN the folder is opened
        const bool opened = workspace->openFolder(c.path);
        // THEN only a directory reaches the file manager, as the folder it really is
        EXPECT_EQ(opened, c.handedOver.has_value()) << c.what;
        if (c.handedOver) {
            EXPECT_EQ(recorder.opened, std::vector<fs::path>{root / *c.handedOver}) << c.what;
        } else {
            EXPECT_TRUE(recorder.opened.empty()) << c.what;
        }
    }
}

TEST_F(WorkspaceFolder, ADesktopThatRefusesTheRequestIsReportedAsNotOpened)
{
    // GIVEN a desktop that does not take the request
    recorder.accepts = false;
    // WHEN an existing directory is opened THEN it was asked, and the answer is false
    EXPECT_FALSE(workspace->openFolder(root / "Exports"));
    EXPECT_EQ(recorder.opened, std::vector<fs::path>{root / "Exports"});
}

TEST_F(WorkspaceFolder, WithoutAGuiApplicationTheDesktopsOwnOpenerRefusesEverything)
{
    // GIVEN the desktop's own opener in a process with no GUI application (the unit tests')
    workspace->setFolderOpener(nullptr);
    // WHEN a real directory is opened THEN nothing is asked of any desktop
    EXPECT_FALSE(workspace->openFolder(root / "Exports"));
    EXPECT_FALSE(sk::desktopFolderOpener()(root / "Exports"));
    EXPECT_TRUE(recorder.opened.empty());
}

TEST_F(WorkspaceFolder, TheOutcomeOfAFolderTheDesktopTookReachesTheCallerLater)
{
    struct Case {
        const char* what;
        bool reporting;                     // the opener tells an outcome of its own
        bool takes;                         // it takes the request
        std::optional<std::string> failure; // what a reporting opener tells
        bool opened;
        std::optional<std::optional<std::string>> told; // none: never told
    };
    const std::vector<Case> cases{
        {"an opener that answers at once and takes it", false, true, std::nullopt, true, std::optional<std::string>{}},
        {"an opener that answers at once and refuses", false, false, std::nullopt, false, std::nullopt},
        {"a desktop that shows it", true, true, std::nullopt, true, std::optional<std::string>{}},
        {"a desktop with no program for folders", true, true, "No program opens folders.", true,
         std::optional<std::string>{"No program opens folders."}},
        {"a desktop that refuses at once", true, false, std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GIVEN an opener of this kind
        recorder.opened.clear();
        recorder.accepts = c.takes;
        if (c.reporting) {
            workspace->setReportingFolderOpener([&](const fs::path& folder, sk::FolderOpenOutcome outcome) {
                recorder.opened.push_back(folder);
                if (c.takes) {
                    sk::postToMain([outcome, failure = c.failure] { outcome(failure); });
                }
                return c.takes;
            });
        } else {
            workspace->setFolderOpener(recorder.opener());
        }
        std::optional<std::optional<std::string>> told;

        // WHEN a folder is opened with an outcome to tell
        const bool opened = workspace->openFolder(root / "MixesLink", [&](std::optional<std::string> failure) {
            told = std::move(failure);
        });

        // THEN the resolved folder was asked for, nothing is told at once, and then what happened
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(recorder.opened, std::vector<fs::path>{root / "Exports" / "Mixes"});
        EXPECT_FALSE(told.has_value());
        quenda::test::drainEvents();
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(WorkspaceFolder, AFailureFoundLaterByTheDesktopIsLoggedForACallerThatDoesNotWait)
{
    // GIVEN a desktop that takes the folder, then finds no program for it
    workspace->setReportingFolderOpener([](const fs::path&, sk::FolderOpenOutcome outcome) {
        sk::postToMain([outcome] { outcome("No program opens folders."); });
        return true;
    });
    sk::log::ScopedCapture log;

    // WHEN a folder is opened without waiting for the outcome
    EXPECT_TRUE(workspace->openFolder(root / "Exports"));
    quenda::test::drainEvents();

    // THEN the failure leaves one line
    const std::string line =
        "Workspace: nothing opened the folder " + (root / "Exports").string() + ": No program opens folders.";
    EXPECT_EQ(log.lines(), std::vector<std::string>{line});
}

} // namespace
