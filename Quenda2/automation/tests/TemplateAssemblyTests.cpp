// Template content assembly: one complete read of a session (PTSL's track list, the routing
// folders' inputs from the Edit window, the I/O Setup catalogue) becomes the template's folders,
// placeable tracks and routes, with the log lines that explain what was dropped.

#include <Quenda2/automation/templates/ProToolsTemplateReader.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using Content = ProToolsTemplateContent;
using Folder = Content::Folder;
using TemplateTrack = Content::TemplateTrack;
using Kind = Content::TemplateTrackKind;
using Inputs = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;
using ptk::TrackType;
using sk::log::Level;

const std::filesystem::path source = "/home/me/Templates/Band Setup.ptxt";
const std::filesystem::path session = "/home/me/.local/share/Quenda2/velto_templates/Band Setup/Band Setup.ptx";

ptk::Track track(std::string name, TrackType type, std::string parent = {}, std::uint32_t color = 0xFF112233)
{
    return ptk::Track{.name = std::move(name), .type = type, .parent = std::move(parent), .color = color};
}

ptk::Track routingFolder(std::string name, std::uint32_t color = 0xFF445566)
{
    return track(std::move(name), TrackType::routingFolder, {}, color);
}

RouteOutput bus(std::string name)
{
    return RouteOutput{.name = std::move(name), .type = RouteOutputType::bus};
}

struct Assembled {
    Content content;
    std::vector<std::pair<Level, std::string>> lines; // the automation's lines, with their level
};

// Assembles as the reader does: the routing folder names are those of the track list.
Assembled assemble(const std::vector<ptk::Track>& tracks, const Inputs& inputs, const std::vector<RouteOutput>& routes)
{
    std::vector<std::string> routingFolderNames;
    for (const ptk::Track& t : tracks) {
        if (t.type == TrackType::routingFolder) {
            routingFolderNames.push_back(t.name);
        }
    }
    sk::log::ScopedCapture capture;
    Assembled result{
        ProToolsTemplateReader::assembleContent(source, session, tracks, routingFolderNames, inputs, routes), {}};
    for (const sk::log::Entry& entry : capture.sink().entries()) {
        if (entry.subsystem == "com.velto.Quenda2" && entry.category == "automation") {
            result.lines.emplace_back(entry.level, entry.message(false));
        }
    }
    return result;
}

// The lines before the three summary lines, which every assembly writes.
std::vector<std::pair<Level, std::string>> findings(const Assembled& assembled)
{
    auto lines = assembled.lines;
    lines.resize(lines.size() >= 3 ? lines.size() - 3 : 0);
    return lines;
}

struct InputCase {
    const char* label;
    std::vector<ptk::Track> tracks;
    Inputs inputs;
    std::vector<RouteOutput> routes;
    std::vector<std::optional<std::string>> inputBuses; // one per folder, in order
    std::vector<std::pair<Level, std::string>> findings;
};

const std::string dropLine = "template: 1 folder input(s) named no path in the 2-path catalogue and were dropped — "
                             "the folder name is used instead [Drums→Nowhere]";

// clang-format off
const InputCase inputCases[] = {
    {"a reading differing in case takes the catalogue's spelling",
     {routingFolder("Drums")}, {{"Drums", "drum bus"}}, {bus("Drum Bus"), bus("Vox Bus")},
     {"Drum Bus"}, {}},
    {"a reading with a copy suffix takes the route's name, cleaned",
     {routingFolder("Drums")}, {{"Drums", "fx bus (2)"}}, {bus("Inactive. FX  Bus"), bus("Vox Bus")},
     {"FX Bus"}, {}},
    {"the first matching route in catalogue order wins",
     {routingFolder("Drums")}, {{"Drums", "DRUM BUS"}}, {bus("drum bus"), bus("Drum Bus")},
     {"drum bus"}, {}},
    {"with no catalogue a reading is kept in its clean form and nothing is dropped",
     {routingFolder("Drums"), routingFolder("Vox")}, {{"Drums", " Active.  Drum   Bus "}, {"Vox", "Nowhere"}}, {},
     {"Drum Bus", "Nowhere"}, {}},
    {"a reading stored under another letter case is found",
     {routingFolder("Drums")}, {{"DRUMS", "Drum Bus"}}, {bus("Drum Bus"), bus("Vox Bus")},
     {"Drum Bus"}, {}},
    {"of two readings whose names differ only in case the first in map order is used",
     {routingFolder("Drums")}, {{"Drums", "Vox Bus"}, {"DRUMS", "Drum Bus"}}, {bus("Drum Bus"), bus("Vox Bus")},
     {"Drum Bus"}, {}},
    {"a reading that names no route of the catalogue is dropped and listed",
     {routingFolder("Drums")}, {{"Drums", "Nowhere"}}, {bus("Drum Bus"), bus("Vox Bus")},
     {std::nullopt}, {{Level::error, dropLine}}},
    {"an empty reading is no reading, and is not dropped",
     {routingFolder("Drums")}, {{"Drums", ""}}, {bus("Drum Bus"), bus("Vox Bus")},
     {std::nullopt}, {}},
    {"a basic folder never has an input bus, even with a reading under its name",
     {track("Band", TrackType::basicFolder)}, {{"Band", "Drum Bus"}}, {bus("Drum Bus")},
     {std::nullopt},
     {{Level::error, "template: AX read folder(s) PTSL doesn't list [Band]"}}},
    {"routing folders without a reading are listed in track-list order and use their names",
     {routingFolder("Zeta"), routingFolder("Alpha"), routingFolder("Mid")}, {{"mid", "Drum Bus"}}, {bus("Drum Bus")},
     {std::nullopt, std::nullopt, "Drum Bus"},
     {{Level::error, "template: 2 of 3 folder(s) have no AX input — their names are used as buses [Zeta | Alpha]"}}},
    {"readings of folders PTSL does not list are listed",
     {routingFolder("Drums")}, {{"Drums", "Drum Bus"}, {"Ghost", "Vox Bus"}, {"Another", "Vox Bus"}},
     {bus("Drum Bus")},
     {"Drum Bus"},
     {{Level::error, "template: AX read folder(s) PTSL doesn't list [Another | Ghost]"}}},
};
// clang-format on

TEST(TemplateAssembly, RoutingFolderInputsAreMatchedToTheCatalogueOrDropped)
{
    for (const InputCase& c : inputCases) {
        // GIVEN a read's folders, their input readings and the catalogue / WHEN it is assembled
        const Assembled assembled = assemble(c.tracks, c.inputs, c.routes);

        // THEN each folder has the expected input bus, and the findings are logged as errors
        std::vector<std::optional<std::string>> inputBuses;
        for (const Folder& folder : assembled.content.folders) {
            inputBuses.push_back(folder.inputBus);
        }
        EXPECT_EQ(inputBuses, c.inputBuses) << c.label;
        EXPECT_EQ(findings(assembled), c.findings) << c.label;
    }
}

TEST(TemplateAssembly, BuildsFoldersAndPlaceableTracksInTrackListOrderAndSummarisesThem)
{
    // GIVEN a session with routing and basic folders, tracks at top level and in folders, and
    // tracks of kinds that are not placed
    const std::vector<ptk::Track> tracks{
        routingFolder("Drums", 0xFF0000AA),
        track("Kick", TrackType::audio, "Drums", 0xFF0000AB),
        track("Keys", TrackType::instrument, "Drums"),
        track("Band", TrackType::basicFolder, {}, 0xFF0000BB),
        track("Verb", TrackType::aux, "Band", 0xFF0000BC),
        track("Click", TrackType::midi),
        track("Master 1", TrackType::master),
        track("Lead Vox", TrackType::audio, {}, 0xFF0000CC),
        track("All", TrackType::vca, {}, 0xFF0000CD),
    };
    const std::vector<RouteOutput> routes{bus("Drum Bus"), bus("Unused Bus"),
                                          RouteOutput{"Out 1-2", RouteOutputType::output, std::string("A 1-2")}};

    // WHEN it is assembled
    const Assembled assembled = assemble(tracks, {{"Drums", "Drum Bus"}}, routes);
    const Content& content = assembled.content;

    // THEN the folders and the audio, aux and VCA tracks come in track-list order with their colours
    EXPECT_EQ(content.sourcePath, source);
    EXPECT_EQ(content.sessionPath, session);
    EXPECT_EQ(content.folders, (std::vector<Folder>{{"Drums", Folder::Kind::routing, "Drum Bus", 0xFF0000AA},
                                                    {"Band", Folder::Kind::basic, std::nullopt, 0xFF0000BB}}));
    EXPECT_EQ(content.tracks, (std::vector<TemplateTrack>{{"Kick", 0xFF0000AB, "Drums", Kind::audio},
                                                          {"Verb", 0xFF0000BC, "Band", Kind::aux},
                                                          {"Lead Vox", 0xFF0000CC, std::nullopt, Kind::audio},
                                                          {"All", 0xFF0000CD, std::nullopt, Kind::vca}}));
    // AND the routes are the catalogue unchanged, mapped outputs included
    ASSERT_EQ(content.routes, routes);
    EXPECT_EQ(content.routes[2].mappedOutput, std::optional<std::string>("A 1-2"));
    // AND the summary counts only what was placed
    EXPECT_EQ(assembled.lines,
              (std::vector<std::pair<Level, std::string>>{
                  {Level::notice, "template: read 'Band Setup.ptxt' → 1 routing folder(s) + 1 basic, 4 placeable "
                                  "track(s) (2 audio, 1 aux, 1 vca), 3 route(s) in the catalogue"},
                  {Level::notice, "template folders: [Drums→Drum Bus | Band→—]"},
                  {Level::notice, "template tracks: [Kick(audio, Drums) | Verb(aux, Band) | Lead Vox(audio, —) | "
                                  "All(vca, —)]"},
              }));
}

TEST(TemplateAssembly, ASessionWithoutTracksGivesEmptyContentAndZeroCounts)
{
    // GIVEN no tracks and no readings, but a catalogue / WHEN it is assembled
    const std::vector<RouteOutput> routes{bus("Drum Bus"), bus("Vox Bus")};
    const Assembled assembled = assemble({}, {}, routes);

    // THEN folders and tracks are empty, the routes kept, and the summary reads zero but for the routes
    EXPECT_TRUE(assembled.content.folders.empty());
    EXPECT_TRUE(assembled.content.tracks.empty());
    EXPECT_EQ(assembled.content.routes, routes);
    EXPECT_EQ(assembled.lines, (std::vector<std::pair<Level, std::string>>{
                                   {Level::notice, "template: read 'Band Setup.ptxt' → 0 routing folder(s) + 0 "
                                                   "basic, 0 placeable track(s) (0 audio, 0 aux, 0 vca), 2 route(s) "
                                                   "in the catalogue"},
                                   {Level::notice, "template folders: []"},
                                   {Level::notice, "template tracks: []"},
                               }));
}

TEST(TemplateAssembly, EveryDroppedReadingIsListedInOneLineInTrackOrder)
{
    // GIVEN three routing folders, two of whose readings name no route of a three-route catalogue
    const std::vector<ptk::Track> tracks{routingFolder("Vox"), routingFolder("Drums"), routingFolder("Keys")};
    const Inputs inputs{{"Drums", "Nowhere"}, {"Keys", "Keys Bus"}, {"Vox", "Somewhere (2)"}};
    const std::vector<RouteOutput> routes{bus("Keys Bus"), bus("Vox Bus"), bus("Somewhere Else")};

    // WHEN it is assembled
    const Assembled assembled = assemble(tracks, inputs, routes);

    // THEN one line lists both, as folder→reading in track-list order, and the folder line shows them without a bus
    EXPECT_EQ(findings(assembled),
              (std::vector<std::pair<Level, std::string>>{
                  {Level::error, "template: 2 folder input(s) named no path in the 3-path catalogue and were "
                                 "dropped — the folder name is used instead [Vox→Somewhere (2) | Drums→Nowhere]"}}));
    ASSERT_EQ(assembled.lines.size(), 4U);
    EXPECT_EQ(assembled.lines[2].second, "template folders: [Vox→— | Drums→— | Keys→Keys Bus]");
}

} // namespace
} // namespace quenda
