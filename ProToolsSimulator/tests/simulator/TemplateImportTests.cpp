/*
 * Checks how a written template file reaches the simulator by two routes: importing its session
 * data into an open session, and creating a new session from it. The fixture writes one small
 * layout to disk before each test body runs, and both tests read the result back as pairs of track
 * name and folder name. Row order, renaming and nesting are therefore compared together in a
 * single list.
 */
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <gtest/gtest.h>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::Simulator;

// A template as the session templates hold one: the folder "Drums" with "Kick", and "Bass".
class TemplateImportTest : public ::testing::Test {
protected:
    TemplateImportTest()
    {
        sim.registerConnection();
        Session layout;
        layout.name = "Band";
        Track folder = makeTrack("Drums", TrackType::basicFolder, TrackFormat::none);
        Track kick = makeTrack("Kick", TrackType::audio, TrackFormat::stereo);
        // The link goes by id and must be set before the next line, which copies both tracks into
        // the layout; setting it later would leave the stored Kick at the top level.
        kick.parentId = folder.id;
        layout.tracks = {folder, kick, makeTrack("Bass")};
        writeSessionFile(layout, templateFile);
    }

    Json sessionImport() const
    {
        return {{"import_type", "Session"},
                {"session_path", templateFile.string()},
                {"session_data",
                 {{"audio_options", "AMOptions_CopyFromSourceAudio"},
                  {"audio_handle_size", 0},
                  {"video_options", "VMOptions_LinkToSourceVideo"},
                  {"match_options", "MTOptions_ImportAsNewTrack"},
                  {"playlist_options", "MPOptions_ImportReplaceExistingPlaylists"},
                  {"track_data_to_import", {{"clip_gain", true}, {"clips_and_media", true}}},
                  {"timecode_mapping_units", "TCMOptions_MaintainAbsoluteTimeCodeValues"},
                  {"timecode_mapping_start_time", "00:00:00:00"},
                  {"adjust_session_start_time_to_match_source", false}}}};
    }

    std::vector<std::pair<std::string, std::string>> tracksAndFolders() const
    {
        // Works on a named copy, so the parent pointers taken in the loop stay valid until it
        // ends. A session must be open, because the optional is dereferenced unchecked.
        const Session session = *sim.proTools.session();
        std::vector<std::pair<std::string, std::string>> listed;
        for (const Track& track : session.tracks) {
            const Track* parent = session.trackWithId(track.parentId);
            listed.emplace_back(track.name, parent ? parent->name : std::string());
        }
        return listed;
    }

    Simulator sim;
    // Declared after sim because its initializer reads sim.folder. The "Music" folder and the
    // "Band" stem are what the creation test passes as template_group and template_name, so these
    // must change together.
    fs::path templateFile = sim.folder.path() / "Session Templates" / "Music" / "Band.ptxt";
};

TEST_F(TemplateImportTest, ImportingATemplateTwiceNamesTheClashingRowsWithTheNextFreeNumber)
{
    // GIVEN a session that already holds "Bass" and "Kick.1"
    ASSERT_TRUE(sim.createSession("Song").ok());
    sim.proTools.editSession([](Session& session) { session.tracks = {makeTrack("Bass"), makeTrack("Kick.1")}; });
    // WHEN the template's session data is imported, twice
    sim.expectOk(ptsl::CId_Import, sessionImport());
    sim.expectOk(ptsl::CId_Import, sessionImport());
    // THEN each clashing row takes "<name>.<n>" with the first free n, its folder kept
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Bass", ""},   {"Kick.1", ""},  {"Drums", ""},         {"Kick", "Drums"},
        {"Bass.1", ""}, {"Drums.1", ""}, {"Kick.2", "Drums.1"}, {"Bass.2", ""},
    };
    // First import: Drums and Kick are free, Bass clashes and becomes Bass.1. Second import: Drums
    // becomes Drums.1, Kick finds Kick.1 taken and becomes Kick.2, Bass finds Bass.1 taken and
    // becomes Bass.2. The second Kick sits under Drums.1, so the parent link follows the new
    // folder and not the older one of that name.
    EXPECT_EQ(tracksAndFolders(), expected);
}

TEST_F(TemplateImportTest, ASessionCreatedFromTheTemplateLoadsUntilCued)
{
    // GIVEN Pro Tools holds every load
    sim.proTools.holdLoading();
    // WHEN a session is created from the template
    sim.expectOk(ptsl::CId_CreateSession, {{"session_name", "FromTemplate"},
                                           {"session_location", sim.sessionsFolder().string()},
                                           {"file_type", "FT_WAVE"},
                                           {"sample_rate", "SR_48000"},
                                           {"bit_depth", "Bit24"},
                                           {"input_output_settings", "IO_Last"},
                                           {"is_interleaved", true},
                                           {"is_cloud_project", false},
                                           {"create_from_template", true},
                                           {"template_group", "Music"},
                                           {"template_name", "Band"}});
    // THEN there is no session until the load is released, and then it holds the template's rows
    EXPECT_EQ(sim.send(ptsl::CId_GetSessionName).errorType(), "PT_NoOpenedSession");
    // The create command has already succeeded here, yet the session is absent both to a client
    // and in the simulator's own state. Only finishLoading makes it appear, so the rows can be
    // read just after that call.
    EXPECT_FALSE(sim.proTools.session().has_value());
    ASSERT_TRUE(sim.proTools.finishLoading());
    EXPECT_EQ(tracksAndFolders(),
              (std::vector<std::pair<std::string, std::string>>{{"Drums", ""}, {"Kick", "Drums"}, {"Bass", ""}}));
}

} // namespace
} // namespace ptsim
