#include <ProToolsSimulator/report/SessionInfoReport.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>
#include <TestSupport/AudioProbe.h>

#include <sstream>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::Simulator;

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> columnsOf(const std::string& line)
{
    std::vector<std::string> columns;
    std::istringstream in(line);
    for (std::string column; std::getline(in, column, '\t');) {
        const auto first = column.find_first_not_of(' ');
        const auto last = column.find_last_not_of(' ');
        columns.push_back(first == std::string::npos ? std::string() : column.substr(first, last - first + 1));
    }
    return columns;
}

// The lines after a section title, up to the next blank line.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& title)
{
    std::vector<std::string> result;
    auto at = std::find(lines.begin(), lines.end(), title);
    if (at == lines.end()) {
        ADD_FAILURE() << "no section " << title;
        return result;
    }
    for (++at; at != lines.end() && !at->empty(); ++at) {
        result.push_back(*at);
    }
    return result;
}

class SessionInfoReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Report").ok());
        // GIVEN a track with two clips of one file on disk, a track whose file is missing, a marker
        sim.proTools.editSession([](Session& s) {
            const fs::path kickFile = s.audioFolder() / "kick.wav";
            quenda::test::writeToneFile(kickFile, 55.0, 4800, 48000, 1);
            Track kick = makeTrack("Kick");
            Track gone = makeTrack("Gone");
            AudioFile kickAudio{makeUuid(), kickFile, 1, 4800, 48000};
            AudioFile goneAudio{makeUuid(), s.audioFolder() / "gone.wav", 1, 4800, 48000};
            s.clips = {{makeUuid(), "kick", kick.id, kickAudio.id, 0, 0, 96000},
                       {makeUuid(), "kick", kick.id, kickAudio.id, 144000, 0, 24000},
                       {makeUuid(), "gone", gone.id, goneAudio.id, 48000, 0, 48000}};
            s.tracks = {kick, gone};
            s.files = {kickAudio, goneAudio};
            s.memoryLocations = {{1, "Verse", 96000, 96000, true, "", 0, ""}};
        });
    }

    std::string report(bool markers)
    {
        return sim
            .expectOk(ptsl::CId_ExportSessionInfoAsText, {{"output_type", "ESIOType_String"},
                                                          {"include_track_edls", true},
                                                          {"include_clip_list", true},
                                                          {"include_file_list", true},
                                                          {"include_markers", markers},
                                                          {"include_plugin_list", false},
                                                          {"location_type", "TLType_MinSecs"},
                                                          {"text_as_file_format", "TFFormat_UTF8"}})
            .at("session_info")
            .get<std::string>();
    }

    Simulator sim;
};

TEST_F(SessionInfoReportTest, TheReportHasItsSectionsWithTabSeparatedRowsAndLineFeeds)
{
    const std::string text = report(true);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = linesOf(text);
    EXPECT_EQ(lines[0], "SESSION NAME:\tReport");

    // Files: online and offline, each with its folder in colon form
    const auto online = section(lines, "O N L I N E  F I L E S  I N  S E S S I O N");
    ASSERT_EQ(online.size(), 2u);
    EXPECT_EQ(columnsOf(online[0]), std::vector<std::string>({"Filename", "Location"}));
    const auto kickRow = columnsOf(online[1]);
    EXPECT_EQ(kickRow[0], "kick.wav");
    const auto offline = section(lines, "O F F L I N E  F I L E S  I N  S E S S I O N");
    ASSERT_EQ(offline.size(), 2u);
    EXPECT_EQ(columnsOf(offline[1])[0], "gone.wav");

    // Clips, each with its source file
    const auto clips = section(lines, "O N L I N E  C L I P S  I N  S E S S I O N");
    EXPECT_EQ(clips, std::vector<std::string>({"CLIP NAME\tSource File", "kick\tkick.wav", "gone\tgone.wav"}));

    // Tracks: a name line, a heading that begins with CHANNEL, one row per clip in minutes and seconds
    const auto tracks = section(lines, "T R A C K  L I S T I N G");
    ASSERT_GE(tracks.size(), 7u);
    EXPECT_EQ(tracks[0], "TRACK NAME:\tKick");
    const auto heading =
        std::find_if(tracks.begin(), tracks.end(), [](const std::string& l) { return l.starts_with("CHANNEL"); });
    ASSERT_NE(heading, tracks.end());
    EXPECT_EQ(columnsOf(*(heading + 1)),
              std::vector<std::string>({"1", "1", "kick", "0:00.000", "0:02.000", "0:02.000", "Unmuted"}));
    EXPECT_EQ(columnsOf(*(heading + 2)),
              std::vector<std::string>({"1", "2", "kick", "0:03.000", "0:03.500", "0:00.500", "Unmuted"}));
    const auto gone = std::find(lines.begin(), lines.end(), "TRACK NAME:\tGone");
    EXPECT_NE(gone, lines.end());

    // Markers, asked for here
    const auto markers = section(lines, "M A R K E R S  L I S T I N G");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(columnsOf(markers[1])[4], "Verse");
}

TEST_F(SessionInfoReportTest, FileLocationsResolveToTheFoldersOnThisMachine)
{
    // A location is the volume, the folder's components and a closing colon; dropping the volume
    // and joining the rest with "/" gives the folder back.
    const std::vector<std::string> lines = linesOf(report(false));
    const auto online = section(lines, "O N L I N E  F I L E S  I N  S E S S I O N");
    const std::string location = columnsOf(online.at(1)).at(1);
    ASSERT_TRUE(location.starts_with("Macintosh HD:")) << location;
    ASSERT_TRUE(location.ends_with(":")) << location;
    std::string folder;
    std::istringstream pieces(location.substr(std::string("Macintosh HD:").size()));
    for (std::string piece; std::getline(pieces, piece, ':');) {
        folder += "/" + piece;
    }
    EXPECT_TRUE(fs::equivalent(fs::path(folder) / "kick.wav", sim.proTools.session()->audioFolder() / "kick.wav"));
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "M A R K E R S  L I S T I N G"), lines.end());
}

TEST(SessionInfoRequestTest, TheNotationAndTheStringOutputAreRequiredAndNamedAsTheHostKnowsThem)
{
    struct Case {
        HostVersion host;
        const char* output;          // in words the host reads
        const char* missingNotation; // the member the host names when neither notation member is set
    };
    const std::vector<Case> cases = {
        {test::olderHost, "ESI_String", "track_offset_options"},
        {test::host2025_6, "ESIOType_String", "location_type"},
        {test::host2025_10, "ESIOType_String", "location_type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(versionText(c.host));
        // GIVEN a host of one release with a session open
        Simulator sim(c.host);
        sim.registerConnection();
        sim.proTools.createSession(test::newSession("Asked", sim.sessionsFolder()));
        const Json plain = {{"output_type", c.output}, {"include_track_edls", true}};
        // WHEN the report is asked for without a notation THEN the host names the member it reads
        const test::Answer noNotation = sim.send(ptsl::CId_ExportSessionInfoAsText, plain);
        EXPECT_EQ(noNotation.errorType(), "PT_InvalidParameter");
        EXPECT_EQ(noNotation.errorMessage(), std::string("Missing required parameter '") + c.missingNotation + "'");
        // WHEN it is asked for with no output type, or as a file THEN it is refused
        Json noOutput = plain;
        noOutput.erase("output_type");
        noOutput[c.missingNotation] = c.host < test::host2025_6 ? "MinSecs" : "TLType_MinSecs";
        EXPECT_EQ(sim.send(ptsl::CId_ExportSessionInfoAsText, noOutput).errorMessage(),
                  "Missing required parameter 'output_type'");
        Json asFile = noOutput;
        asFile["output_type"] = 1; // the file output, by number
        asFile["output_path"] = (sim.folder.path() / "info.txt").string();
        EXPECT_EQ(sim.send(ptsl::CId_ExportSessionInfoAsText, asFile).errorMessage(),
                  "Only the string output of the session information is available");
        EXPECT_FALSE(fs::exists(sim.folder.path() / "info.txt"));
    }
}

TEST(ColonLocationTest, WritesTheVolumeThenEveryComponent)
{
    EXPECT_EQ(colonLocation("/home/user/Sessions/X/Audio Files", "Macintosh HD"),
              "Macintosh HD:home:user:Sessions:X:Audio Files:");
    EXPECT_EQ(colonLocation("/home/user/./Sessions/", "Data"), "Data:home:user:Sessions:");
}

} // namespace
} // namespace ptsim
