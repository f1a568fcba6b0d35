// The editor's stored preferences: the grid and waveform choices read from their stored text, the
// shortcut overrides read, merged into the defaults and written back, and the undo state's equality.

#include <Quenda2/editsession/EditorPreferences.h>

#include <gtest/gtest.h>

#include <string>

using namespace quenda::editsession;
using ve::KeyShortcut;
using ve::TimelineKeyBindings;
using ve::TimelineShortcut;
namespace mods = ve::eventModifiers;

namespace {

const TimelineKeyBindings& defaults()
{
    return TimelineKeyBindings::defaultBindings();
}

// overrides is what load must return for text. It is empty both when nothing is stored and when
// the text is rejected as a whole, and it also drives the merged table the test expects.
struct StoredCase {
    const char* what;
    const char* text;
    EditorKeyBindings::Overrides overrides;
};

class StoredBindingsTable : public ::testing::TestWithParam<StoredCase> {};

// Each row is checked twice: first the overrides alone, then the engine's table. The expected
// table is built here from the row's own overrides, so a merge error shows even when loading is
// right.
TEST_P(StoredBindingsTable, readAndMergeIntoTheDefaults)
{
    const StoredCase& c = GetParam();
    EXPECT_EQ(EditorKeyBindings::load(c.text), c.overrides) << c.what;

    // This is a copy, so the row's overrides can be laid over it without touching the defaults.
    TimelineKeyBindings expected = defaults();
    for (const auto& [action, shortcut] : c.overrides) {
        expected.map.insert_or_assign(action, shortcut);
    }
    const TimelineKeyBindings applied = EditorKeyBindings::applyToEngine(c.text);
    EXPECT_EQ(applied, expected) << c.what;
    // An override replaces a shortcut and never adds or drops an action, so the size stays at 24
    // for every row. The number has to change whenever an action gains or loses a default binding.
    EXPECT_EQ(applied.map.size(), 24u) << c.what;
}

// The key is lower case although the rows below store "Z", so comparing with it also proves that
// loading lowers the case.
const KeyShortcut zoomInZ{U'z', mods::command | mods::shift};

// Bad input fails in two grades. An unknown action or an empty key loses just that entry, as
// "ZoomIn" and "jump" do beside a good zoomIn. A missing or mistyped member loses everything, so a
// stop without modifiers takes the valid zoomIn with it. In the last row 97 holds only the three
// ignored modifiers, so the shortcut equals one stored with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredBindingsTable,
    ::testing::Values(
        StoredCase{"the empty text keeps every default", "", {}},
        StoredCase{"an empty object keeps every default", "{}", {}},
        StoredCase{"a capital key with command and shift", R"({"zoomIn":{"character":"Z","modifiers":18}})",
                   {{TimelineShortcut::zoomIn, zoomInZ}}},
        StoredCase{"a name matching only without case, or nothing, is skipped",
                   R"({"ZoomIn":{"character":"q","modifiers":0},"jump":{"character":"j","modifiers":0},)"
                   R"("zoomIn":{"character":"Z","modifiers":18}})",
                   {{TimelineShortcut::zoomIn, zoomInZ}}},
        StoredCase{"a member without modifiers makes the whole text unusable",
                   R"({"zoomIn":{"character":"Z","modifiers":18},"stop":{"character":"s"}})", {}},
        StoredCase{"a member of the wrong type makes the whole text unusable",
                   R"({"zoomIn":{"character":"Z","modifiers":"18"}})", {}},
        StoredCase{"malformed text keeps every default", R"({"zoomIn":)", {}},
        StoredCase{"a top level that is no object keeps every default", R"([1,2])", {}},
        StoredCase{"two letters bind the first; an empty key is skipped",
                   R"({"stop":{"character":"ab","modifiers":0},"goToEnd":{"character":"","modifiers":16}})",
                   {{TimelineShortcut::stop, KeyShortcut{U'a', 0}}}},
        StoredCase{"caps lock, numeric pad and function add nothing",
                   R"({"stop":{"character":"s","modifiers":97}})", {{TimelineShortcut::stop, KeyShortcut{U's', 0}}}}));

TEST(EditorKeyBindings, writtenTextReadsBackToTheSameMap)
{
    // Space and end stand beside a letter so that keys without an ordinary printed letter are
    // written and read back too.
    const EditorKeyBindings::Overrides overrides{
        {TimelineShortcut::zoomIn, zoomInZ},
        {TimelineShortcut::playPause, KeyShortcut{ve::keyEquivalents::space, mods::option}},
        {TimelineShortcut::goToEnd, KeyShortcut{ve::keyEquivalents::end, 0}},
    };
    const std::string text = EditorKeyBindings::jsonString(overrides);

    // The stored text has to stay on one line.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Searching for one entry, instead of comparing the whole text, leaves the order of the
    // entries open.
    EXPECT_NE(text.find(R"("zoomIn":{"character":"z","modifiers":18})"), std::string::npos) << text;
    EXPECT_EQ(EditorKeyBindings::load(text), overrides);
    // No overrides are written as an empty object, not as empty text. The table above shows that
    // both load as no overrides.
    EXPECT_EQ(EditorKeyBindings::jsonString({}), "{}");
}

// Anything but the exact text falls back, and the two fallbacks differ in sign: an unknown grid
// text answers false, an unknown waveform text answers true. Empty text, the case with nothing
// stored, therefore gives no seconds grid and detailed waveforms.
TEST(EditorPreferences, onlyTheExactStoredTextsChooseSecondsAndTheSimplifiedDrawing)
{
    EXPECT_TRUE(EditorPreferences::startsOnSecondsGrid("seconds"));
    EXPECT_FALSE(EditorPreferences::startsOnSecondsGrid("Seconds"));
    EXPECT_FALSE(EditorPreferences::startsOnSecondsGrid(""));
    EXPECT_FALSE(EditorPreferences::drawsDetailedWaveforms("simplified"));
    EXPECT_TRUE(EditorPreferences::drawsDetailedWaveforms("Simplified"));
    EXPECT_TRUE(EditorPreferences::drawsDetailedWaveforms(""));

    // The parser itself reports unknown text as nullopt and picks no default, so "BPM" isn't
    // quietly taken as bpm.
    EXPECT_EQ(EditorPreferences::gridModeFromRawValue("bpm"), DefaultGridMode::bpm);
    EXPECT_EQ(EditorPreferences::gridModeFromRawValue("BPM"), std::nullopt);
    EXPECT_EQ(EditorPreferences::rawValue(WaveformDetail::simplified), "simplified");
    EXPECT_EQ(EditorPreferences::waveformDetailFromRawValue("detailed"), WaveformDetail::detailed);
}

TEST(TimelineUndoActions, valuesThatDifferOnlyInTheirActionsAreEqual)
{
    // Declared before the value whose action captures it by reference, so it outlives that action.
    int undos = 0;
    const TimelineUndoActions a{true, false, "Batch Rename", std::nullopt, [&undos] { ++undos; }, [] {}};
    // Both actions are empty here while a carries real ones, so the two are equal only if the
    // comparison leaves the actions out.
    const TimelineUndoActions b{true, false, "Batch Rename", std::nullopt, {}, {}};
    EXPECT_EQ(a, b);
    // One differing title is enough to make the values unequal. The extra parentheses keep the
    // macro from splitting the braced list at its commas.
    EXPECT_NE(a, (TimelineUndoActions{true, false, "Edit Timeline", std::nullopt, {}, {}}));
    // Comparing must not run the action, so this call is the first and the count ends at exactly
    // 1.
    a.undo();
    EXPECT_EQ(undos, 1);
}

} // namespace
