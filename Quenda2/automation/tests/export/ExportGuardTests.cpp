// The guard before a bounce: the export stops when the session open in Pro Tools is no longer the
// one it began in, and passes a lost connection on as it is.

#include <Quenda2/automation/export/ProToolsExport.h>
#include <Quenda2/automation/tests/ImportRunSupport.h>

#include <Quenda2/automation/routing/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using namespace test;
using Strings = std::vector<std::string>;

// The last two values are the same for every session made here, so the cases differ in name and
// path alone.
ptk::SessionInfo session(std::string name, std::optional<fs::path> path)
{
    return ptk::SessionInfo{std::move(name), std::move(path), 48000, 24};
}

// The found session may be absent, because Pro Tools can have none open, while the expected one is
// always there, taken when the export began.
struct SameCase {
    const char* label;
    std::optional<ptk::SessionInfo> found;
    ptk::SessionInfo expected;
    bool same;
};

// Two paths are compared after their redundant parts are removed: "/S/Song/../Song/./Song.ptx"
// becomes "/S/Song/Song.ptx" and matches. If either side lacks a path the names must agree
// exactly, letter case included.
TEST(SessionGuard, APathDecidesWhenBothHaveOneElseTheName)
{
    // clang-format off
    const SameCase cases[] = {
        {"no session found", std::nullopt, session("Song", fs::path("/S/Song/Song.ptx")), false},
        {"the same file", session("Song", fs::path("/S/Song/Song.ptx")), session("Song", fs::path("/S/Song/Song.ptx")),
         true},
        {"the same file through redundant components",
         session("Song", fs::path("/S/Song/../Song/./Song.ptx")), session("Song", fs::path("/S/Song/Song.ptx")), true},
        {"the same name in another folder",
         session("Song", fs::path("/T/Song/Song.ptx")), session("Song", fs::path("/S/Song/Song.ptx")), false},
        {"the same file under another name: names are not compared",
         session("Song copy", fs::path("/S/Song/Song.ptx")), session("Song", fs::path("/S/Song/Song.ptx")), true},
        {"no path found: the name alone", session("Song", std::nullopt), session("Song", fs::path("/S/Song/Song.ptx")),
         true},
        {"no path expected: the name alone", session("Song", fs::path("/T/Song/Song.ptx")),
         session("Song", std::nullopt), true},
        {"names differing in letter case, no paths", session("song", std::nullopt), session("Song", std::nullopt),
         false},
        {"another name, no paths", session("Other", std::nullopt), session("Song", std::nullopt), false},
    };
    // clang-format on
    for (const SameCase& c : cases) {
        EXPECT_EQ(ProToolsExport::isSameSession(c.found, c.expected), c.same) << c.label;
    }
}

TEST(SessionGuard, ASessionReachedThroughASymbolicLinkIsTheSameSession)
{
    // The folder and all that is made in it are removed when this object goes out of scope, so it
    // has to outlive the comparison.
    QTemporaryDir root;
    const fs::path base(root.path().toStdString());
    fs::create_directories(base / "Projects" / "Song");
    {
        // The unnamed stream is closed at the end of this statement, so the file is on disk before
        // the link to its folder is followed.
        std::ofstream(base / "Projects" / "Song" / "Song.ptx") << "session";
    }
    // The link stands for a folder further up the path and not for the session file, so the whole
    // path has to be resolved to find that both are one file.
    fs::create_directory_symlink(base / "Projects", base / "Linked");

    EXPECT_TRUE(ProToolsExport::isSameSession(session("Song", base / "Linked" / "Song" / "Song.ptx"),
                                              session("Song", base / "Projects" / "Song" / "Song.ptx")));
}

// What the guard ended with: nothing, a session change "expected -> found", or another error.
std::string outcomeOf(const std::exception_ptr& error)
{
    // A null pointer means that the guard's task ended without an exception.
    if (!error) {
        return "passed";
    }
    // An exception pointer does not show its type, so the error is thrown again and sorted by the
    // handlers, the session change first.
    try {
        std::rethrow_exception(error);
    } catch (const SessionChangedDuringExport& changed) {
        // A change without a found session reads "(absent)" here, while the guard's own log line
        // says 'none' for it.
        return "changed " + changed.expected() + " -> " + changed.found().value_or("(absent)");
    } catch (...) {
        return "thrown " + ProToolsExport::describeError(error);
    }
}

// The script changes what the fake client answers after the expected session has been taken.
struct GuardCase {
    const char* label;
    std::function<void(ptk::FakePTSLClient&)> script;
    std::string outcome;
    Strings lines;
};

TEST(SessionGuard, StopsTheExportWhenAnotherSessionOrNoneIsOpen)
{
    // A refused command counts as no session found and stops the export as a session change. A
    // time-out or a connection error says nothing about which session is open, so it has to reach
    // the caller with its own type and without a log line.
    const GuardCase cases[] = {
        {"the expected session", [](ptk::FakePTSLClient&) {}, "passed", {}},
        {"the same name in another folder",
         [](ptk::FakePTSLClient& p) { p.sessionInfoResult = session("Song", fs::path("/Elsewhere/Song.ptx")); },
         "changed Song -> Song",
         {"export: session changed under the job \u2014 expected 'Song', found 'Song'"}},
        {"another session",
         [](ptk::FakePTSLClient& p) { p.sessionInfoResult = session("Other", fs::path("/Sessions/Other/Other.ptx")); },
         "changed Song -> Other",
         {"export: session changed under the job \u2014 expected 'Song', found 'Other'"}},
        {"no session open",
         [](ptk::FakePTSLClient& p) { p.fail("sessionInfo", ptk::PTSLError::noOpenSession("No session is open")); },
         "changed Song -> (absent)",
         {"export: session changed under the job \u2014 expected 'Song', found 'none'"}},
        {"a refused read",
         [](ptk::FakePTSLClient& p) { p.fail("sessionInfo", ptk::PTSLError::commandFailed("Busy")); },
         "changed Song -> (absent)",
         {"export: session changed under the job \u2014 expected 'Song', found 'none'"}},
        {"a time-out is passed on",
         [](ptk::FakePTSLClient& p) { p.fail("sessionInfo", ptk::PTSLError::timeout("no answer")); },
         "thrown timeout(\"no answer\")",
         {}},
        {"a failed connection is passed on",
         [](ptk::FakePTSLClient& p) { p.fail("sessionInfo", ptk::PTSLError::connectionFailed("refused")); },
         "thrown connectionFailed(\"refused\")",
         {}},
        {"no connection is passed on",
         [](ptk::FakePTSLClient& p) { p.fail("sessionInfo", ptk::PTSLError::notConnected()); },
         "thrown notConnected",
         {}},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.label);
        AutomationObject world;
        world.ptsl.sessionInfoResult = session("Song", fs::path("/Sessions/Song/Song.ptx"));
        // This is a copy taken before the script runs. A reference would follow the script's
        // change, and the expected session would always equal the found one.
        const ptk::SessionInfo expected = world.ptsl.sessionInfoResult;
        c.script(world.ptsl);

        // The task is driven to its end and its exception kept in the result, so that one loop can
        // check passing and throwing cases alike.
        const Ended<bool> ended =
            runToEnd(world, finished(world.automation.exporting().checkSessionUnchanged(expected)));

        EXPECT_EQ(outcomeOf(ended.error), c.outcome);
        // The guard asks Pro Tools exactly once, with no second try after a time-out or a refusal.
        EXPECT_EQ(world.ptsl.calls, Strings{"sessionInfo"});
        EXPECT_EQ(world.automationLines(), c.lines);
    }
}

} // namespace
} // namespace quenda
