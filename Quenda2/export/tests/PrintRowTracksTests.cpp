// A print row's tracks panel: the print's tracks grouped by category in first-seen order, each
// group named and coloured from the category table by exact key, and what the panel lays out.
#include <Quenda2/export/PrintRowTracks.h>
#include <Quenda2/export/PrintsListRows.h>

#include <gtest/gtest.h>

#include <QVariantMap>

using namespace quenda;
using namespace quenda::exportscreens;

namespace {

ptk::Track prtTrack(std::string name, std::string category, std::uint32_t color = 0xFF000000)
{
    ptk::Track track;
    track.name = std::move(name);
    track.category = std::move(category);
    track.color = color;
    return track;
}

std::vector<std::string> prtNames(const TrackGroup& group)
{
    std::vector<std::string> names;
    for (const ptk::Track& track : group.tracks) {
        names.push_back(track.name);
    }
    return names;
}

} // namespace

TEST(PrintRowTracksTests, AFolderIsNeitherListedNorCountedAsATrack)
{
    // GIVEN a print of the drum folder and the two tracks in it
    Print print;
    print.isSetSoloExport = true;
    ptk::Track folder = prtTrack("Drums", "drums");
    folder.type = ptk::TrackType::basicFolder;
    ptk::Track routing = prtTrack("Drum Bus Folder", "drums");
    routing.type = ptk::TrackType::routingFolder;
    print.tracks = {folder, prtTrack("Kick", "drums"), routing, prtTrack("Snare", "drums")};

    // THEN the panel's group holds the two tracks, and so does the pill before the session's
    // routing is known
    const std::vector<TrackGroup> groups = printrow::trackGroups(print);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(prtNames(groups[0]), (std::vector<std::string>{"Kick", "Snare"}));
    EXPECT_EQ(printrow::trackGroupsForPanel(groups)[0].toMap()[QStringLiteral("countText")].toString(),
              QStringLiteral("· 2"));
    EXPECT_EQ(makePrintsListRow(print, {}).trackCountText, QStringLiteral("2 tracks"));
}

TEST(PrintRowTracksTests, GroupsInFirstSeenOrderWithTheTableColours)
{
    Print print;
    print.tracks = {prtTrack("Kick", "drums"), prtTrack("Room", ""),   prtTrack("Snare", "drums"),
                    prtTrack("Riser", "fx"),   prtTrack("DI", "Bass"), prtTrack("Synth Bass", "bass"),
                    prtTrack("Amb", "")};
    const std::vector<TrackGroup> groups = printrow::trackGroups(print);
    const struct {
        const char* name;
        std::uint32_t color;
        std::vector<std::string> tracks;
    } expected[] = {
        {"Drums", 0xFFFF9500, {"Kick", "Snare"}},
        {"Unclassified", 0xFF8E8E93, {"Room", "Amb"}},
        {"Fx", 0xFF2A2A2A, {"Riser"}}, // not in the table: the neutral dark grey
        {"Bass", 0xFF2A2A2A, {"DI"}},  // the table's key differs in case: its colour does not apply
        {"Bass", 0xFFAF52DE, {"Synth Bass"}},
    };
    ASSERT_EQ(groups.size(), std::size(expected));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].name, expected[i].name) << i;
        EXPECT_EQ(groups[i].color, expected[i].color) << i;
        EXPECT_EQ(prtNames(groups[i]), expected[i].tracks) << i;
    }
}

TEST(PrintRowTracksTests, NoTracksNoGroupsAndThePillIsOff)
{
    Print fullMix;
    EXPECT_TRUE(printrow::trackGroups(fullMix).empty());
    const PrintsListRow row = makePrintsListRow(fullMix, {});
    EXPECT_FALSE(row.hasTracks);
    EXPECT_EQ(row.trackCountText, QStringLiteral("All tracks"));
    EXPECT_TRUE(row.trackGroups.isEmpty());
}

TEST(PrintRowTracksTests, PanelEntriesCarryCountsAndTrackColours)
{
    Print print;
    // The top byte of a track's colour is not read.
    print.tracks = {prtTrack("Lead", "vocal", 0x00FF3B30), prtTrack("Double", "vocal", 0xFF102030)};
    const QVariantList groups = printrow::trackGroupsForPanel(printrow::trackGroups(print));
    ASSERT_EQ(groups.size(), 1);
    const QVariantMap group = groups[0].toMap();
    EXPECT_EQ(group.value("name").toString(), QStringLiteral("Vocals"));
    EXPECT_EQ(group.value("countText").toString(), QStringLiteral("· 2"));
    EXPECT_EQ(group.value("color").value<QColor>(), QColor(0xFF, 0x3B, 0x30));
    const QVariantList tracks = group.value("tracks").toList();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[0].toMap().value("color").value<QColor>(), QColor(0xFF, 0x3B, 0x30, 0xFF));
    EXPECT_EQ(tracks[1].toMap().value("name").toString(), QStringLiteral("Double"));
    EXPECT_EQ(tracks[1].toMap().value("color").value<QColor>(), QColor(0x10, 0x20, 0x30));
}
