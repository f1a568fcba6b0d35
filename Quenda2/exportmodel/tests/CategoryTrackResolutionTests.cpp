/*
 * Checks which session tracks a category offers, either through its folder names or through the
 * bus it is routed to. The track list is flat and nesting exists only as parent names, so each
 * expectation depends on how names are compared and on the order of the list. Routing tests add
 * two maps, folder name to input bus and track name to output, which are combined with the outputs
 * the tracks carry themselves. Tests share only the small builders at the top and no state, so
 * they can run in any order.
 */
#include <Quenda2/exportmodel/CategoryTrackResolution.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using ptk::Track;
using ptk::TrackType;
using quenda::ExportCategory;
using quenda::ExportCategorySourceMode;
using quenda::RouteOutput;
using quenda::RouteOutputType;

// Fields not named here keep the defaults of Track. The designated initialisers must follow the
// order in which Track declares its members, so reordering that struct breaks this helper at
// compile time.
Track resolutionTrack(std::string name, std::string parent = {}, TrackType type = TrackType::audio,
                      std::string output = {})
{
    return Track{.name = std::move(name), .type = type, .parent = std::move(parent), .output = std::move(output)};
}

Track resolutionFolder(std::string name, std::string parent = {}, TrackType type = TrackType::routingFolder)
{
    return resolutionTrack(std::move(name), std::move(parent), type);
}

std::vector<std::string> resolutionNames(const std::vector<Track>& tracks)
{
    return ptk::names(tracks);
}

ExportCategory routedCategory(std::string bus, std::vector<std::string> folders = {})
{
    return ExportCategory{.id = "cat",
                          .categoryName = "Category",
                          .routeOutput = RouteOutput{.name = std::move(bus), .type = RouteOutputType::bus},
                          .folders = std::move(folders)};
}

TEST(CategoryTrackResolution, FolderModeOffersTheFoldersMembersAndNamesTheMissingFolders)
{
    // The session spells the folder "drums" while the category asks for "Drums", and no track is
    // called "Perc".
    const std::vector<Track> tracks{resolutionTrack("Lead Vox"), resolutionFolder("drums", {}, TrackType::basicFolder),
                                    resolutionTrack("Kick", "drums"), resolutionTrack("Snare", "drums"),
                                    resolutionTrack("Bass")};
    ExportCategory category{.id = "d", .categoryName = "Drums", .folders = {"Drums", "Perc"}};
    // Bass is a real track of this session, so a route that leaked into folder mode would show up
    // as an extra row.
    category.routeOutput = RouteOutput{.name = "Bass", .type = RouteOutputType::bus}; // plays no part here

    const auto offer = quenda::categoryTracks(category, ExportCategorySourceMode::folders, tracks, {}, {});

    EXPECT_EQ(offer.category, category);
    // The folder is a row itself, followed by its members, all in session order and session
    // spelling.
    EXPECT_EQ(resolutionNames(offer.rows), (std::vector<std::string>{"drums", "Kick", "Snare"}));
    // A missing folder keeps the spelling of the category, since there is no track to take one
    // from.
    EXPECT_EQ(offer.missing, std::vector<std::string>{"Perc"});
    EXPECT_FALSE(offer.source.has_value());
}

TEST(CategoryTrackResolution, FolderModeFindsAFolderNamedInAnyTypeAndLetterCase)
{
    // A folder name finds a track of that name whatever its type; members go by lower-cased name.
    const std::vector<Track> tracks{resolutionTrack("FX"), resolutionTrack("Verb", "fx"),
                                    resolutionFolder("fx", {}, TrackType::basicFolder)};
    // "Fx" lower-cases to "fx", which fits both the audio track "FX" and the folder "fx". Verb
    // names "fx" as its parent and comes along, and the three rows keep list order, so the folder
    // comes last.
    const ExportCategory category{.id = "f", .categoryName = "FX", .folders = {"Fx"}};
    const auto offer = quenda::categoryTracks(category, ExportCategorySourceMode::folders, tracks, {}, {});
    EXPECT_EQ(resolutionNames(offer.rows), (std::vector<std::string>{"FX", "Verb", "fx"}));
    EXPECT_TRUE(offer.missing.empty());
}

TEST(CategoryTrackResolution, FolderMembersIncludeNestedFoldersAtAnyDepth)
{
    // Kick sits three folders below Band, and Drums names its parent as "rhythm", so the parent
    // links must also be followed without regard to letter case.
    const std::vector<Track> tracks{
        resolutionFolder("Band"),
        resolutionFolder("Rhythm", "Band", TrackType::basicFolder),
        resolutionFolder("Drums", "rhythm"),
        resolutionTrack("Kick", "Drums"),
        resolutionTrack("Guitar", "Band"),
        resolutionTrack("Vox"),
        resolutionTrack("Nested audio", "Kick"), // not a folder: what names it as parent is not its member
    };
    // The wanted names are passed lower-cased, while the rows come back as the session spells
    // them. Starting from "band", the walk reaches Rhythm, then Drums, then Kick, and stops there
    // because Kick is not a folder.
    EXPECT_EQ(resolutionNames(quenda::folderMemberTracks({"band"}, tracks)),
              (std::vector<std::string>{"Band", "Rhythm", "Drums", "Kick", "Guitar"}));
    EXPECT_EQ(resolutionNames(quenda::folderMemberTracks({"drums"}, tracks)),
              (std::vector<std::string>{"Drums", "Kick"}));
    EXPECT_TRUE(quenda::folderMemberTracks({}, tracks).empty());
}

TEST(CategoryTrackResolution, RoutingModeWithoutARouteOffersNothing)
{
    // The folder, its input and the output of Kick would each yield rows if a route were set, so
    // an empty offer shows that routing mode does not fall back to folders.
    const std::vector<Track> tracks{resolutionFolder("Drums"), resolutionTrack("Kick", "Drums")};
    const ExportCategory category{.id = "d", .categoryName = "Drums", .folders = {"Drums"}};
    const auto offer = quenda::categoryTracks(category, ExportCategorySourceMode::routing, tracks,
                                              {{"Drums", "Drum Bus"}}, {{"Kick", "Drum Bus"}});
    // Comparing whole offers also requires that rows and missing are empty and that source has no
    // value.
    EXPECT_EQ(offer, (quenda::DraftCategoryOffer{.category = category}));
}

// One table entry: the inputs of a routing lookup and the row names expected in track-list order.
// The map folderInputs is keyed by folder name and trackOutputs by track name, both holding bus
// names.
struct RoutingCase {
    const char* what;
    ExportCategory category;
    std::vector<Track> tracks;
    std::map<std::string, std::string> folderInputs;
    std::map<std::string, std::string> trackOutputs;
    std::vector<std::string> rows;
};

// Rows join three sources: folders whose input is the bus, the category's own folders, and tracks
// whose output is the bus. Folders bring their members. A folder track named like the bus is used
// only when no folder feeds the bus and the category lists no folders.
TEST(CategoryTrackResolution, RoutingModeOffersTheFoldersFeedingTheBusAndTheTracksRoutedToIt)
{
    const std::vector<RoutingCase> cases{
        {"a folder whose input is the bus brings its nested folders and tracks, with the routed tracks",
         routedCategory("Drum Bus"),
         {resolutionTrack("Vox", {}, TrackType::audio, "Vox Bus"), resolutionFolder("Drums"),
          resolutionFolder("Toms", "Drums"), resolutionTrack("Tom 1", "Toms"), resolutionTrack("Kick", "Drums"),
          resolutionTrack("Perc", {}, TrackType::audio, "Drum Bus (2)"), resolutionTrack("Shaker"),
          resolutionTrack("Clap", {}, TrackType::audio, "drum bus")},
         {{"Drums", "Drum Bus"}, {"Vox FX", "Vox Bus"}},
         {},
         {"Drums", "Toms", "Tom 1", "Kick", "Perc", "Clap"}},
        {"the bus name is compared cleaned of its path state",
         routedCategory("Inactive.  Drum Bus "),
         {resolutionTrack("Kick", {}, TrackType::audio, "Drum Bus"), resolutionTrack("Snare")},
         {},
         {},
         {"Kick"}},
        {"without a folder input or folders, a folder track named like the bus stands in",
         routedCategory("Strings"),
         {resolutionTrack("Strings"), resolutionFolder("Strings (2)", {}, TrackType::basicFolder),
          resolutionTrack("Violin", "Strings (2)"), resolutionTrack("Cello", "Strings")},
         {},
         {},
         {"Strings (2)", "Violin"}},
        {"the category's own folders join the folders feeding the bus, and no folder stands in",
         routedCategory("Strings", {"Orchestra"}),
         {resolutionFolder("Strings"), resolutionTrack("Violin", "Strings"), resolutionFolder("orchestra"),
          resolutionTrack("Horn", "orchestra")},
         {},
         {},
         {"orchestra", "Horn"}},
        {"a folders list of one empty name stops the stand-in and contributes nothing",
         routedCategory("Strings", {""}),
         {resolutionFolder("Strings"), resolutionTrack("Violin", "Strings"), resolutionTrack("", {}),
          resolutionTrack("Viola", "", TrackType::audio, "Strings")},
         {},
         {},
         {"Viola"}},
        {"an output from the routing read wins over the one reported with the track list",
         routedCategory("Drum Bus"),
         {resolutionTrack("Kick", {}, TrackType::audio, "Drum Bus"),
          resolutionTrack("Snare", {}, TrackType::audio, "Out")},
         {},
         {{"kick", "Out 1-2"}, {"SNARE", "Drum Bus"}},
         {"Snare"}},
        {"a folder input that is empty or another bus feeds nothing",
         routedCategory("Drum Bus"),
         {resolutionFolder("Drums"), resolutionTrack("Kick", "Drums"), resolutionFolder("Keys"),
          resolutionTrack("Piano", "Keys")},
         {{"Drums", ""}, {"Keys", "Keys Bus"}},
         {},
         {}},
        {"a folder input names its folder in another letter case",
         routedCategory("Drum Bus"),
         {resolutionFolder("DRUMS"), resolutionTrack("Kick", "Drums")},
         {{"drums", "Drum Bus"}},
         {},
         {"DRUMS", "Kick"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto offer = quenda::categoryTracks(c.category, ExportCategorySourceMode::routing, c.tracks,
                                                  c.folderInputs, c.trackOutputs);
        EXPECT_EQ(resolutionNames(offer.rows), c.rows);
        // Holds even for the case whose folders list is one empty name: it is not reported as
        // missing.
        EXPECT_TRUE(offer.missing.empty());
        // The source is the route as stored, not the cleaned name used for matching: "Inactive.
        // Drum Bus " comes back with its state word and spaces.
        EXPECT_EQ(offer.source, c.category.routeOutput);
        EXPECT_EQ(offer.category, c.category);
    }
}

TEST(CategoryTrackResolution, OutputsDifferingOnlyInLetterCaseUseTheFirstInKeyOrder)
{
    // Kick carries no output of its own, so only the map can route it to the bus. Were the later
    // key to win, it would go to "Out 1-2" and the rows would be empty.
    const std::vector<Track> tracks{resolutionTrack("Kick")};
    // "KICK" sorts before "Kick": its output is the one used.
    const auto offer = quenda::categoryTracks(routedCategory("Drum Bus"), ExportCategorySourceMode::routing, tracks, {},
                                              {{"KICK", "Drum Bus"}, {"Kick", "Out 1-2"}});
    EXPECT_EQ(resolutionNames(offer.rows), std::vector<std::string>{"Kick"});
}

TEST(CategoryTrackResolution, RowsKeepTheTracksGivenInTheirOrder)
{
    // Hidden tracks are left out by the caller; the rows are the tracks passed in, as they are.
    Track kick = resolutionTrack("Kick", {}, TrackType::audio, "Drum Bus");
    // Colour has no part in matching, so finding it in the row shows that the whole track is
    // passed on and not rebuilt from its name.
    kick.color = 0xFF112233;
    const auto offer =
        quenda::categoryTracks(routedCategory("Drum Bus"), ExportCategorySourceMode::routing, {kick}, {}, {});
    // Must stop the test on a wrong size, because reading the first element of an empty vector is
    // undefined.
    ASSERT_EQ(offer.rows.size(), 1u);
    EXPECT_EQ(offer.rows[0], kick);
}

} // namespace
