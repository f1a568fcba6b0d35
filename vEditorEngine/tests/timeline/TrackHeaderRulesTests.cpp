// A track header's rules: rows by height, the fader's travel, the dB field, renaming, the click
// and reorder drag, the help text, and the menus of the header and of the track list.

#include <vEditorEngine/timeline/TrackHeaderRules.h>
#include <vEditorEngine/timeline/TrackMenus.h>

#include <gtest/gtest.h>

#include <limits>

namespace ve {
namespace {

// Checks the track header's rules without building any view: layout and fader functions map a
// number to a number, while small state objects carry a text edit or a drag from its start to its
// end. Those objects are reused between cases on purpose, because finishing one edit or drag must
// leave them ready for the next. The menu tests fill an inputs struct, build the menu from it and
// compare the whole list of titles, so order, wording, enabled state and check marks are all
// pinned.
TEST(TrackHeaderRulesTests, RowsAndSpacingFollowTheRowHeight)
{
    // The heights sit on both sides of each threshold: the category row appears at 58 and the
    // fader row at 76. Between the bounds of 4 and 16 the spacing grows by 0.4 per point, so 75
    // gives 6.8 and 76 gives 7.2. The padding is a seventh of the height, held at 14 from 98 up.
    const struct {
        double height;
        bool category, fader;
        double spacing, padding;
    } cases[] = {
        {21, false, false, 4, 3},     {57, false, false, 4, 57 / 7.0}, {58, true, false, 4, 58 / 7.0},
        {75, true, false, 6.8, 75 / 7.0}, {76, true, true, 7.2, 76 / 7.0}, {98, true, true, 16, 14},
        {200, true, true, 16, 14},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrackHeaderLayout::showsCategoryRow(c.height), c.category) << c.height;
        EXPECT_EQ(TrackHeaderLayout::showsFaderRow(c.height), c.fader) << c.height;
        EXPECT_NEAR(TrackHeaderLayout::spacing(c.height), c.spacing, 1e-9) << c.height;
        EXPECT_NEAR(TrackHeaderLayout::stripPadding(c.height), c.padding, 1e-9) << c.height;
    }
}

TEST(TrackHeaderRulesTests, TheFaderSpansTheFloorToPlusTwelve)
{
    EXPECT_EQ(TrackHeaderFader::position(-60), 0);
    EXPECT_EQ(TrackHeaderFader::position(-80), 0);
    // The travel is not linear in dB: a straight line from -60 to 12 would put 0 dB at 60 / 72 =
    // 0.833. The upper half of the travel covers only about -11 to +12 dB.
    EXPECT_NEAR(TrackHeaderFader::position(0), 0.7202, 1e-4);
    EXPECT_EQ(TrackHeaderFader::position(12), 1);
    EXPECT_EQ(TrackHeaderFader::position(30), 1);
    // A NaN level still needs a place to be drawn, so it goes to the bottom. In the other
    // direction a NaN position gives no level at all.
    EXPECT_EQ(TrackHeaderFader::position(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(TrackHeaderFader::decibels(0), -60);
    EXPECT_NEAR(*TrackHeaderFader::decibels(0.5F), -11.01, 0.01);
    EXPECT_EQ(TrackHeaderFader::decibels(1), 12);
    EXPECT_EQ(TrackHeaderFader::decibels(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
}

TEST(TrackHeaderRulesTests, TheDbFieldSetsWhatParsesAndRestoresTheRest)
{
    TrackHeaderEditing editing;
    // A draft that does not parse yields no level and gives up the focus. One that parses is held
    // within -60 to 12, so "20" becomes 12, and spaces and a unit are accepted.
    const struct {
        const char* typed;
        std::optional<float> level;
        bool keepsFocus;
        const char* shown;
    } cases[] = {
        {"abc", std::nullopt, false, "-6.0"},
        {"-inf", -60.0F, true, "-∞"},
        {"20", 12.0F, true, "+12.0"},
        {" -3 dB", -3.0F, true, "-3.0"},
    };
    for (const auto& c : cases) {
        editing.setFaderDraft(c.typed);
        // -6 is the current level, which the field falls back to when the draft is refused. The
        // commit also rewrites the draft, so the shown text has to be read after it.
        const TrackHeaderEditing::FaderCommit commit = editing.commitFaderDraft(-6);
        EXPECT_EQ(commit.level, c.level) << c.typed;
        EXPECT_EQ(commit.keepsFocus, c.keepsFocus) << c.typed;
        EXPECT_EQ(editing.faderDraft(), c.shown) << c.typed;
    }
}

TEST(TrackHeaderRulesTests, RenamingAppliesOnlyAnUsableNameOnce)
{
    TrackHeaderEditing editing;
    EXPECT_EQ(editing.commitRename(), std::nullopt); // not editing
    editing.beginRename("Kick");
    EXPECT_EQ(editing.draftName(), "Kick");
    editing.setDraftName("Kick In");
    // A commit ends the edit, which is why the second one finds nothing to apply.
    EXPECT_EQ(editing.commitRename(), "Kick In");
    EXPECT_EQ(editing.commitRename(), std::nullopt); // the focus loss that follows commits nothing

    editing.beginRename("Kick");
    editing.setDraftName("Changed");
    editing.cancelRename(); // Escape
    EXPECT_EQ(editing.commitRename(), std::nullopt);

    // Empty and blank names are refused, as are names with a line break, a tab, a Unicode line
    // separator or a control character. The refusal still ends the edit, so the field does not
    // stay open.
    for (const char* unusable : {"", "   ", "Kick\nSnare", "Tab\there", "Line\u2028Break", "Bell\x07"}) {
        editing.beginRename("Kick");
        editing.setDraftName(unusable);
        EXPECT_EQ(editing.commitRename(), std::nullopt) << unusable;
        EXPECT_FALSE(editing.isEditingName());
    }
    // Characters outside ASCII are no reason to refuse a name.
    EXPECT_TRUE(isApplicableTrackName("Gtr – Amp ✓"));
}

TEST(TrackHeaderRulesTests, APressArmsAReorderAtSixPointsAndMovesByWholeRows)
{
    TrackHeaderDrag drag;
    // 5.9 points stay below the threshold of 6, so no offset is reported and the release counts as
    // a click.
    EXPECT_EQ(drag.changed(0, 5.9), std::nullopt);
    EXPECT_EQ(drag.offset(), 0);
    const TrackHeaderDrag::Release click = drag.ended(5.9, 96);
    EXPECT_TRUE(click.isClick);

    // Horizontal travel counts towards arming, but the offset follows only the vertical part and
    // is therefore 0.0 rather than empty.
    EXPECT_EQ(drag.changed(6, 0), 0.0); // armed, even horizontally
    EXPECT_EQ(drag.changed(0, 0), 0.0); // back at the start: still armed
    // Once armed, a release at the starting point is a reorder by no rows, not a click that would
    // change the selection.
    const TrackHeaderDrag::Release back = drag.ended(0, 96);
    EXPECT_FALSE(back.isClick);
    EXPECT_EQ(back.rows, 0);

    // The distance is divided by the row height and rounded, halves away from zero: 48 / 96 = 0.5
    // gives 1 and -48 gives -1, while 200 / 96 = 2.08 gives 2. The count is not limited to the
    // tracks there are, since the drag is not told their number.
    const struct {
        double dy;
        std::int64_t rows;
    } rows[] = {{48, 1}, {-48, -1}, {0.49 * 96, 0}, {200, 2}, {-1000, -10}};
    for (const auto& r : rows) {
        drag.changed(0, r.dy);
        EXPECT_EQ(drag.offset(), r.dy);
        EXPECT_EQ(drag.ended(r.dy, 96).rows, r.rows) << r.dy;
        // A release disarms the drag, so the next round has to cross the threshold again.
        EXPECT_FALSE(drag.isArmed());
    }
    drag.changed(0, 100);
    // A row height of 0 cannot be divided by and moves nothing.
    EXPECT_EQ(drag.ended(100, 0).rows, 0);
}

TEST(TrackHeaderRulesTests, ClicksAndTexts)
{
    // The first flag wins when both are set.
    EXPECT_EQ(headerClick(true, true), HeaderClick::toggle);
    EXPECT_EQ(headerClick(false, true), HeaderClick::extend);
    EXPECT_EQ(headerClick(false, false), HeaderClick::select);
    EXPECT_EQ(trackHeaderDragHelp(true, 3), "Drag to move the 3 selected tracks together");
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the text free.
    EXPECT_EQ(trackHeaderDragHelp(false, 3).rfind("Drag up or down to reorder.", 0), 0U);
    EXPECT_EQ(trackMenuSubjectCount(true, 3), 3);
    EXPECT_EQ(trackMenuSubjectCount(false, 3), 1);
    // The subject is at least the track itself, even when the selection count is 0.
    EXPECT_EQ(trackMenuSubjectCount(true, 0), 1);
    EXPECT_EQ(channelBadgeLabel(1), "Mono");
    EXPECT_EQ(channelBadgeLabel(2), "Stereo");
    EXPECT_EQ(channelBadgeLabel(0), "");
}

// Flattens each item to one string, with its disabled state and check mark as suffixes, so that a
// single comparison covers the whole menu and a failure prints it readably.
std::vector<std::string> menuTitles(const std::vector<MenuItem>& items)
{
    std::vector<std::string> titles;
    for (const MenuItem& item : items) {
        titles.push_back(item.title + (item.enabled ? "" : " (disabled)") + (item.checked ? " ✓" : ""));
    }
    return titles;
}

TEST(TrackHeaderRulesTests, TheHeaderMenuNamesItsSubjectAndEnablesWhatApplies)
{
    const TrackCategory drums{"Drums", 0xFF0000};
    const TrackCategory bass{"Bass", 0x00FF00};
    const Track first(QUuid::createUuid(), "Kick", {}, 0, drums);
    TrackMenuInputs inputs;
    // The inputs hold a plain pointer, so the track must outlive the menus built from it.
    inputs.track = &first;
    inputs.isSelected = true;
    inputs.selectedCount = 3;
    // A fader already at 0 dB has nothing to reset, and a track at index 0 cannot move up, so both
    // items are listed but disabled.
    inputs.faderDB = 0;
    inputs.categories = {bass, drums};
    inputs.actionTitles = {"Reveal in Files"};
    EXPECT_EQ(menuTitles(trackHeaderMenu(inputs)),
              (std::vector<std::string>{"Rename Track", "Reset Fader to 0.0 dB (disabled)", "Bass", "Drums ✓",
                                        "Move 3 Tracks Up (disabled)", "Move 3 Tracks Down", "Reveal in Files",
                                        "Remove Track"}));

    inputs.offersBatchRename = true;
    inputs.faderDB = -0.1F;
    // The selected count is still 3, but a track outside the selection is its own subject, so the
    // titles turn singular and the batch rename is not offered.
    inputs.isSelected = false;
    inputs.categories.clear();
    inputs.actionTitles.clear();
    const Track later(QUuid::createUuid(), "Snare", {}, 3, bass);
    inputs.track = &later;
    EXPECT_EQ(menuTitles(trackHeaderMenu(inputs)),
              (std::vector<std::string>{"Rename Track", "Reset Fader to 0.0 dB", "Move Track Up", "Move Track Down",
                                        "Remove Track"}));
    // Selecting the track again is enough to bring in the batch rename.
    inputs.isSelected = true;
    EXPECT_EQ(trackHeaderMenu(inputs).front().title, "Rename Tracks…");
}

TEST(TrackHeaderRulesTests, TheTrackListMenuFollowsTheCounts)
{
    // With nothing to act on, the items stay in the menu disabled, and the one for adding files is
    // left out.
    TrackListHeaderInputs empty;
    EXPECT_EQ(menuTitles(trackListMenu(empty)),
              (std::vector<std::string>{"Remove Selected Track (disabled)", "Clear All Mutes (disabled)",
                                        "Clear All Solos (disabled)"}));
    EXPECT_EQ(trackListAccessibilityLabel(0), "Track list, 0 tracks");
    EXPECT_EQ(trackListAccessibilityLabel(1), "Track list, 1 track");

    // The plural title follows from the counts, and the single false flag is the one that disables
    // clearing the solos.
    TrackListHeaderInputs busy{4, 3, true, false, true};
    EXPECT_EQ(menuTitles(trackListMenu(busy)),
              (std::vector<std::string>{"Add Audio Files…", "Remove Selected Tracks", "Clear All Mutes",
                                        "Clear All Solos (disabled)"}));
}

} // namespace
} // namespace ve
