#include <ProToolsSimulator/model/IOSetup.h>
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace ptsim {
namespace {

namespace fs = std::filesystem;

Session namedSession(const test::TempFolder& folder, const std::string& name)
{
    Session session;
    session.name = name;
    session.folder = folder.path() / name;
    return session;
}

TEST(IOSetupSessionFileTest, TheSessionsOutputsAndBusesRoundTripInOrderWithTheirStateAndMapping)
{
    // GIVEN a session whose I/O differs from a new session's in every field
    test::TempFolder folder;
    Session session = namedSession(folder, "Routed");
    session.io.outputs = {{"Main", true, "Stereo", "A 1-2"}, {"Cue", false, "Mono", "A 3"}, {"Spare", true, "5.1", ""}};
    session.io.buses = {{"Verb", true, "Stereo", "Main"}, {"Old Bus", false, "Mono", ""}};
    // WHEN it is saved and opened again
    saveSession(session);
    const Session loaded = loadSession(session.sessionFile());
    // THEN it has the same I/O
    EXPECT_EQ(loaded.io, session.io);

    // AND a session without any I/O keeps having none
    Session bare = namedSession(folder, "Bare");
    bare.io = {};
    saveSession(bare);
    EXPECT_EQ(loadSession(bare.sessionFile()).io, IOSetup{});
}

TEST(IOSetupSessionFileTest, ASessionFileSavedWithoutItsIOOpensWithANewSessionsIO)
{
    // GIVEN a session file written before the session kept its I/O
    test::TempFolder folder;
    Session session = namedSession(folder, "Older");
    session.io.buses.clear();
    saveSession(session);
    nlohmann::json document;
    {
        std::ifstream in(session.sessionFile());
        in >> document;
    }
    document.erase("io");
    {
        std::ofstream out(session.sessionFile(), std::ios::trunc);
        out << document.dump(2);
    }
    // WHEN it is opened
    const Session loaded = loadSession(session.sessionFile());
    // THEN it has Pro Tools' defaults: one output path on the first two channels and stereo buses
    EXPECT_EQ(loaded.io, IOSetup::defaults());
    ASSERT_FALSE(loaded.io.outputs.empty());
    EXPECT_EQ(loaded.io.outputs.front(), (IOPath{"Out 1-2", true, "Stereo", "A 1-2"}));
    EXPECT_EQ(Session{}.io, IOSetup::defaults());
}

TEST(IOSetupSessionFileTest, AnIOPathWithAFieldMissingMakesTheFileUnreadable)
{
    test::TempFolder folder;
    Session session = namedSession(folder, "Broken");
    saveSession(session);
    nlohmann::json document;
    {
        std::ifstream in(session.sessionFile());
        in >> document;
    }
    document["io"]["buses"][0].erase("mapping");
    {
        std::ofstream out(session.sessionFile(), std::ios::trunc);
        out << document.dump(2);
    }
    EXPECT_THROW(loadSession(session.sessionFile()), SessionFileError);
}

} // namespace
} // namespace ptsim
