// The stored overrides of the editor's key bindings as the Shortcuts pane writes and reads them:
// round trips, the entries left out, and the merged table.

#include <Quenda2/editsession/EditorPreferences.h>

#include <gtest/gtest.h>

#include <vector>

namespace quenda::test {
namespace {

namespace bindings = editsession::EditorKeyBindings;
using ve::KeyShortcut;
using ve::TimelineShortcut;
namespace mods = ve::eventModifiers;

// Writing and reading are checked against each other, and one entry is also checked as literal
// text. Without that literal a change of format made in both directions at once would still pass,
// though text already stored would no longer load.
TEST(EditorKeyBindings, overridesRoundTripThroughTheirStoredText)
{
    // The delete and up-arrow keys are named constants rather than typed letters, so they show
    // that such characters survive the JSON string as well.
    const bindings::Overrides overrides{
        {TimelineShortcut::splitAtPlayhead, KeyShortcut(U'k', mods::shift | mods::command)},
        {TimelineShortcut::deleteClip, KeyShortcut(ve::keyEquivalents::deleteKey, 0)},
        {TimelineShortcut::zoomIn, KeyShortcut(ve::keyEquivalents::upArrow, mods::option)},
    };
    const std::string json = bindings::jsonString(overrides);
    // The raw string fixes the compact spelling, with character before modifiers and no spaces. 18
    // is the combined value of shift and command.
    EXPECT_NE(json.find(R"("splitAtPlayhead":{"character":"k","modifiers":18})"), std::string::npos) << json;
    EXPECT_EQ(bindings::load(json), overrides);
}

TEST(EditorKeyBindings, unreadableEntriesAreSkippedAndUnreadableTextMeansNoOverrides)
{
    // count is the number of overrides that survive loading, so 0 covers both a skipped entry and
    // a text that can't be used.
    struct Case {
        const char* name;
        const char* json;
        std::size_t count;
    };
    // The row with one good entry has to stay last, because the check after the loop takes its
    // text from cases.back() and looks up stop in the result.
    const std::vector<Case> cases{
        {"empty text", "", 0},
        {"not JSON", "{nope", 0},
        {"not an object", "[1,2]", 0},
        {"an unknown action", R"({"fly":{"character":"f","modifiers":0}})", 0},
        {"an empty character", R"({"stop":{"character":"","modifiers":0}})", 0},
        {"modifiers missing", R"({"stop":{"character":"s"}})", 0},
        {"one good entry beside bad ones",
         R"({"fly":{"character":"f","modifiers":0},"stop":{"character":"S","modifiers":4}})", 1},
    };
    for (const Case& c : cases) {
        // The trace adds the row's name to a failure, which the bare counts wouldn't identify.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bindings::load(c.json).size(), c.count);
    }
    // A stored upper-case character reads back lower-cased, as the keyboard handler compares it.
    EXPECT_EQ(bindings::load(cases.back().json).at(TimelineShortcut::stop), KeyShortcut(U's', mods::control));
}

TEST(EditorKeyBindings, theMergedTableIsTheDefaultsWithEachOverrideInItsActionsPlace)
{
    const KeyShortcut chosen(U'j', mods::control);
    // The text goes through the same writer the pane uses, so this covers writing, loading and
    // merging in one pass.
    const ve::TimelineKeyBindings merged =
        bindings::applyToEngine(bindings::jsonString({{TimelineShortcut::stop, chosen}}));
    ve::TimelineKeyBindings expected = ve::TimelineKeyBindings::defaultBindings();
    // insert_or_assign is needed because the defaults may already hold this action, and a plain
    // insert would then leave the old shortcut in place.
    expected.map.insert_or_assign(TimelineShortcut::stop, chosen);
    EXPECT_EQ(merged, expected);
    // Empty text is the case with nothing stored, and it has to give the unchanged defaults rather
    // than an empty table.
    EXPECT_EQ(bindings::applyToEngine(""), ve::TimelineKeyBindings::defaultBindings());
}

} // namespace
} // namespace quenda::test
