/*
 * Drives the marker part of a print's render range by picking entries in the From and To menus,
 * then checks the draft, the warning and the notes that follow. RangeWorld joins a range editor
 * model to the sheet and session model of PickerWorld: markers go in through the session model,
 * choices through the editor model, and the result is read back from the draft. Menu indexes
 * depend on the marker list, so the markers have to be set before a choice is made.
 */
#include "PickerCheckStateTestWorld.h"

#include <Quenda2/export/PrintRenderRangeEditorModel.h>

#include <gtest/gtest.h>

namespace {

using quenda::MarkerEndpoint;
using quenda::MarkerOption;
using quenda::MarkerRange;
using quenda::exportscreens::PrintRenderRangeEditorModel;
using quenda::exportscreens::PrintEditorSheet::RangeKind;
using quenda::exportscreens::test::PickerWorld;

struct RangeWorld : PickerWorld {
    RangeWorld()
    {
        // The sheet is attached before the kind is chosen, so the editor model is already
        // connected when the sheet switches to markers.
        range.setSheet(sheet.get());
        sheet->chooseRangeKind(RangeKind::markers);
    }
    void setMarkers(std::vector<MarkerOption> markers, std::map<std::int64_t, std::string> times)
    {
        model.setMarkers(std::move(markers));
        model.setMarkerStartTimes(std::move(times));
    }
    // Picks the choices titled so in the two menus.
    void choose(const QString& from, const QString& to)
    {
        // indexOf gives -1 for a title that is not in the menu, so titles must match exactly,
        // middle dot included. The same marker has a different index on each side: with Verse as
        // the first marker it is 2 in From, after None and Session Start, but 1 in To.
        range.chooseFrom(static_cast<int>(range.fromTitles().indexOf(from)));
        range.chooseTo(static_cast<int>(range.toTitles().indexOf(to)));
    }
    // Destroyed before the sheet it points to, because members of a derived struct go before those
    // of its base.
    PrintRenderRangeEditorModel range;
};

TEST(PrintRenderRangeEditorModelTests, MenusOfferTheSessionEndsOnTheirOwnSides)
{
    RangeWorld world;
    world.setMarkers({{1, "Verse"}, {3, ""}}, {});
    EXPECT_EQ(world.range.fromTitles(), (QStringList{"None", "Session Start", "1 \u00B7 Verse", "Marker 3"}));
    EXPECT_EQ(world.range.toTitles(), (QStringList{"None", "1 \u00B7 Verse", "Marker 3", "Session End"}));
    EXPECT_EQ(world.range.fromItems().size(), 4);
    EXPECT_EQ(world.range.fromIndex(), 0);

    world.setMarkers({}, {});
    EXPECT_EQ(world.range.fromTitles(), (QStringList{"None", "Session Start"}));
    EXPECT_EQ(world.range.toTitles(), (QStringList{"None", "Session End"}));
}

TEST(PrintRenderRangeEditorModelTests, ChoosingBothEndsSetsAMarkerRangeAndNoneClearsIt)
{
    RangeWorld world;
    world.setMarkers({{1, "Verse"}, {2, "Chorus"}}, {});
    // From reads None, Session Start, Verse, Chorus, so 2 is Verse. To is still at None, and one
    // end alone leaves the draft on the whole session.
    world.range.chooseFrom(2);
    EXPECT_TRUE(std::holds_alternative<quenda::PrintWholeSession>(world.draft().range));
    // To reads None, Verse, Chorus, Session End, so 3 is the session's end and not a marker.
    world.range.chooseTo(3);
    ASSERT_TRUE(std::holds_alternative<MarkerRange>(world.draft().range));
    EXPECT_EQ(std::get<MarkerRange>(world.draft().range).start, MarkerEndpoint::marker(1, "Verse"));
    EXPECT_EQ(std::get<MarkerRange>(world.draft().range).end, MarkerEndpoint::sessionEnd());
    EXPECT_EQ(world.range.fromIndex(), 2);
    EXPECT_EQ(world.range.toIndex(), 3);
    world.range.chooseTo(0);
    EXPECT_TRUE(std::holds_alternative<quenda::PrintWholeSession>(world.draft().range));
}

TEST(PrintRenderRangeEditorModelTests, WarningsForEmptyAndBackwardsRanges)
{
    struct Case {
        QString from;
        QString to;
        QString problem;
    };
    const QString same = "The range starts and ends at the same point, so it would render nothing.";
    // Sameness goes by the marker and not by its time: Marker 3 to itself warns, while Verse to
    // Bridge, both at five seconds, does not. Order goes by start time, so Chorus at ten seconds
    // to Verse at five warns.
    const std::vector<Case> cases{
        {"Marker 3", "Marker 3", same},
        {"2 \u00B7 Chorus", "1 \u00B7 Verse",
         "\u201C1 \u00B7 Verse\u201D comes before \u201C2 \u00B7 Chorus\u201D in this session."},
        {"1 \u00B7 Verse", "2 \u00B7 Chorus", ""},
        {"1 \u00B7 Verse", "4 \u00B7 Bridge", ""}, // the same start time
        {"Session Start", "Session End", ""},
        {"2 \u00B7 Chorus", "Session End", ""},
        {"6 \u00B7 Bar 5", "5 \u00B7 Bar 1", ""}, // bars and beats are never ordered
        {"5 \u00B7 Bar 1", "6 \u00B7 Bar 5", ""},
        {"None", "Marker 3", ""},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no choice or draft carries over from the case before.
        RangeWorld world;
        world.setMarkers({{1, "Verse"}, {2, "Chorus"}, {3, ""}, {4, "Bridge"}, {5, "Bar 1"}, {6, "Bar 5"}},
                         {{1, "00:00:05:00"},
                          {2, "00:00:10:00"},
                          {3, "00:00:20:00"},
                          {4, "00:00:05:00"},
                          {5, "1|1|000"},
                          {6, "5|1|000"}});
        world.choose(c.from, c.to);
        EXPECT_EQ(world.range.problemText(), c.problem) << c.from.toStdString() << " → " << c.to.toStdString();
    }
}

TEST(PrintRenderRangeEditorModelTests, AKeptRangeInASessionWithoutMemoryLocationsIsNamed)
{
    PickerWorld world;
    world.editDraft([](quenda::PrintDraft& draft) {
        draft.range = MarkerRange{MarkerEndpoint::marker(2, "Chorus"), MarkerEndpoint::sessionEnd()};
    });
    // The kind comes from the draft here; choosing it on the sheet, as RangeWorld does, would not
    // exercise a range that was stored earlier.
    world.sheet->adoptRangeKindFromDraft();
    PrintRenderRangeEditorModel range;
    range.setSheet(world.sheet.get());
    EXPECT_EQ(range.editor(), "markers");
    // Chorus is not in the menu, so From falls back to None at 0, while Session End is still
    // offered at 1 of To.
    EXPECT_EQ(range.fromIndex(), 0);
    EXPECT_EQ(range.toIndex(), 1);
    EXPECT_EQ(range.noMarkersNote(), "This session has no memory locations, so only the session\u2019s own start and "
                                     "end can bound the range.");
    EXPECT_EQ(range.keptRangeNote(), "Keeping this print\u2019s range: 2 \u00B7 Chorus \u2192 Session End.");
    // Showing None for the start must not clear the stored range; only a choice by the user may do
    // that.
    EXPECT_TRUE(std::holds_alternative<MarkerRange>(world.draft().range));
}

TEST(PrintRenderRangeEditorModelTests, EditorFollowsTheKindAndTheLoadingFlag)
{
    RangeWorld world;
    const std::vector<std::pair<RangeKind, QString>> kinds{
        {RangeKind::time, "time"}, {RangeKind::beats, "beats"}, {RangeKind::markers, "markers"}};
    for (const auto& [kind, editor] : kinds) {
        world.sheet->chooseRangeKind(kind);
        EXPECT_EQ(world.range.editor(), editor);
    }
    world.model.setIsLoadingMarkers(true);
    EXPECT_TRUE(world.range.isLoadingMarkers());
    EXPECT_EQ(world.range.loadingText(), "Reading markers from Pro Tools\u2026");
}

} // namespace
