// The five tour blocks as the tour reads them: order, ids, gates, videos, shared clips, gestures.

#include <Quenda2/onboarding/OnboardingStep.h>

#include <gtest/gtest.h>

#include <set>

using namespace quenda;
using namespace quenda::onboarding;
using K = OnboardingGate::Kind;

namespace {

// Compares the step data that OnboardingBlock hands out with tables written in the tests, so an
// edit to the tour's content has to be repeated here. The tests only read that data and share no
// state of their own, so their order does not matter. They reach it in three ways: this helper
// reduces a block to its step ids in order, stepOf fetches a single step for checks of its fields,
// and some tests walk the blocks directly to prove a rule for each step. The last test covers gate
// equality, which the gate table depends on.
std::vector<std::string> ids(const OnboardingBlock& block)
{
    std::vector<std::string> out;
    for (const auto& s : block.steps) {
        out.push_back(s.id);
    }
    return out;
}

// Returns a reference into the block's own step list, not a copy. The block id has to be one that
// find knows, since find gives null for others and its result is dereferenced here.
const OnboardingStep& stepOf(const char* blockID, const std::string& id)
{
    for (const auto& s : OnboardingBlock::find(blockID)->steps) {
        if (s.id == id) {
            return s;
        }
    }
    // A mistyped step id ends the test with this message, as GoogleTest reports an escaped
    // exception as a failure, instead of comparing against some other step.
    throw std::runtime_error("no step " + id);
}

} // namespace

TEST(OnboardingBlocks, TheFiveBlocksStandInOrderWithTheirNextBlocks)
{
    struct Row {
        const char* id;
        const char* title;
        long long minutes;
        std::size_t steps;
        // An empty value means that the tour offers no block after this one. Only import and
        // export lead on, each to its own settings block.
        std::optional<std::string> next;
    };
    const std::vector<Row> table{
        {"import", "Import audio", 3, 12, "import-settings"},
        {"organize", "Organize a session", 2, 11, std::nullopt},
        {"export", "Export deliverables", 4, 21, "export-settings"},
        {"import-settings", "Set up Import", 2, 3, std::nullopt},
        {"export-settings", "Set up Export", 1, 3, std::nullopt},
    };
    const auto& all = OnboardingBlock::all();
    // An assertion that stops the test, because the loop below indexes both lists by the table's
    // size and would read past the end of a shorter block list.
    ASSERT_EQ(all.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Adds the block's id to the message of any check that fails in this round of the loop.
        SCOPED_TRACE(table[i].id);
        EXPECT_EQ(all[i].id, table[i].id);
        EXPECT_EQ(all[i].title, table[i].title);
        EXPECT_EQ(all[i].minutes, table[i].minutes);
        EXPECT_EQ(all[i].steps.size(), table[i].steps);
        EXPECT_EQ(all[i].nextBlockID, table[i].next);
    }
}

TEST(OnboardingBlocks, StepIdsAreUniqueAndInTheTablesOrder)
{
    // The order is the tour's own and does not follow from sorting the ids: import-pt stands
    // between import-2d and import-3, and in the next block organize-4a comes before organize-4.
    EXPECT_EQ(ids(*OnboardingBlock::find("import")),
              (std::vector<std::string>{"import-1", "import-2a", "import-2b", "import-2c", "import-2d", "import-pt",
                                        "import-3", "import-4a", "import-4b", "import-4c", "import-5", "import-6"}));
    EXPECT_EQ(ids(*OnboardingBlock::find("organize")),
              (std::vector<std::string>{"organize-pt", "organize-1", "organize-2a", "organize-2b", "organize-2c",
                                        "organize-2d", "organize-3", "organize-4a", "organize-4", "organize-5",
                                        "organize-6"}));
    const auto exportIDs = ids(*OnboardingBlock::find("export"));
    EXPECT_EQ(exportIDs.front(), "export-pt");
    // Indexes count from zero, so export-2a is the thirteenth step, right after export-2j. For
    // this longest block only the first step and this odd place are checked, not the whole list.
    EXPECT_EQ(exportIDs[12], "export-2a") << "the shortcuts step stands after export-2j";
    EXPECT_EQ(exportIDs[11], "export-2j");
    EXPECT_EQ(ids(*OnboardingBlock::find("import-settings")), (std::vector<std::string>{"iset-1", "iset-3", "iset-4"}));
    EXPECT_EQ(ids(*OnboardingBlock::find("export-settings")), (std::vector<std::string>{"eset-1", "eset-2", "eset-3"}));

    // One set serves all blocks, so an id used in two different blocks fails as well as one
    // repeated inside a block; insert reports false in `second` when the id is already there.
    std::set<std::string> seen;
    for (const auto& block : OnboardingBlock::all()) {
        for (const auto& s : block.steps) {
            EXPECT_TRUE(seen.insert(s.id).second) << s.id;
            EXPECT_EQ(s.pipStyle, PresenterStyle::mini) << s.id;
        }
    }
}

TEST(OnboardingBlocks, GatesPanesAndFlagsFollowTheTables)
{
    struct Row {
        const char* block;
        const char* step;
        OnboardingGate gate;
    };
    // Each row pairs a step with the whole gate it should carry, made by the same factory
    // functions the gates have: a plain kind, or a kind with the screen, pane or section it waits
    // for. A right kind with the wrong pane therefore fails too.
    const std::vector<Row> table{
        {"import", "import-1", OnboardingGate::of(K::filesImported)},
        {"import", "import-3", OnboardingGate::importPaneIs(ImportPane::SessionSettings)},
        {"import", "import-5", OnboardingGate::navigatedTo(AppState::processing)},
        {"import", "import-6", OnboardingGate::of(K::processingFinished)},
        {"organize", "organize-1", OnboardingGate::navigatedTo(AppState::organize)},
        {"export", "export-1", OnboardingGate::navigatedTo(AppState::export_)},
        {"export", "export-2b", OnboardingGate::of(K::printEditorOpened)},
        {"export", "export-2g", OnboardingGate::of(K::printCreated)},
        {"export", "export-3", OnboardingGate::exportPaneIs(ExportPane::PrintSettings)},
        {"import-settings", "iset-1", OnboardingGate::of(K::settingsOpened)},
        {"export-settings", "eset-1", OnboardingGate::of(K::settingsOpened)},
        {"export-settings", "eset-2", OnboardingGate::settingsPaneIs(SettingsSection::export_)},
        {"export-settings", "eset-3", OnboardingGate::of(K::none)},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.step);
        EXPECT_EQ(stepOf(row.block, row.step).gate, row.gate);
    }
    for (const char* id : {"import-6", "organize-6", "export-6"}) {
        // The block is picked by the id's first letter: i gives import, o gives organize, and
        // anything else gives export. That is enough for the three ids in this list, but an id of
        // a settings block would be looked up in the wrong place.
        const char* block = id[0] == 'i' ? "import" : id[0] == 'o' ? "organize" : "export";
        EXPECT_TRUE(stepOf(block, id).hidesCard) << id;
    }
    EXPECT_TRUE(stepOf("import", "import-pt").showsPTStatus);
    EXPECT_TRUE(stepOf("import", "import-1").offersDemoMaterial);
    EXPECT_EQ(stepOf("import", "import-4c").interactionsRequired, 1);
    EXPECT_EQ(stepOf("organize", "organize-4").appEvent, OnboardingInteraction::routingPick);
    // This step has a settings section but no anchor, while iset-1, whose gate is the opening of
    // the settings, names no section.
    EXPECT_FALSE(stepOf("export-settings", "eset-2").anchor.has_value());
    EXPECT_EQ(stepOf("export-settings", "eset-2").settingsSection, SettingsSection::export_);
    EXPECT_FALSE(stepOf("import-settings", "iset-1").settingsSection.has_value());
    EXPECT_EQ(stepOf("import-settings", "iset-4").settingsSection, SettingsSection::imports);
    int printEditorSteps = 0;
    for (const auto& s : OnboardingBlock::find("export")->steps) {
        printEditorSteps += s.rendersInPrintEditor ? 1 : 0;
        // Compares two truth values, so it checks both directions: export-2g has to leave its UI
        // open, and every other export step must not.
        EXPECT_EQ(s.leavesUIOpen, s.id == "export-2g") << s.id;
    }
    // Only the number of steps is fixed here, so swapping which five render in the print editor
    // would pass.
    EXPECT_EQ(printEditorSteps, 5);
    EXPECT_EQ(stepOf("import", "import-4a").importSubScreen, ImportPane::SessionSettings);
    EXPECT_EQ(stepOf("export", "export-4c").exportSubScreen, ExportPane::PrintSettings);
}

TEST(OnboardingBlocks, VideoNamesOfTheExportSettingsStepsDoNotFollowTheirIds)
{
    // Only export-4a shares its letter with its video. The others are shuffled, for example
    // export-4b shows onb-export-4d and export-4d shows onb-export-4e, so a video name cannot be
    // built from the step's id.
    const std::vector<std::pair<const char*, const char*>> table{
        {"export-4a", "onb-export-4a"},
        {"export-4b", "onb-export-4d"},
        {"export-4c", "onb-export-4b"},
        {"export-4d", "onb-export-4e"},
        {"export-4e", "onb-export-4c"},
        {"organize-pt", "onb-pt-organize"},
    };
    for (const auto& [step, video] : table) {
        const char* block = step[0] == 'o' ? "organize" : "export";
        EXPECT_EQ(stepOf(block, step).videoName, video) << step;
    }
}

TEST(OnboardingBlocks, SharedNarrationClipsAndSilentSettingsSteps)
{
    // Five steps in a row name one clip. The name comes from the first of them, so export-2d to
    // export-2g have no narration name of their own; the next two loops check the same pattern for
    // other runs.
    for (const char* id : {"export-2c", "export-2d", "export-2e", "export-2f", "export-2g"}) {
        EXPECT_EQ(stepOf("export", id).audioName, "voice-export-2c") << id;
    }
    for (const char* id : {"export-2h", "export-2i", "export-2j"}) {
        EXPECT_EQ(stepOf("export", id).audioName, "voice-export-2h") << id;
    }
    for (const char* id : {"export-4a", "export-4b", "export-4c", "export-4d", "export-4e"}) {
        EXPECT_EQ(stepOf("export", id).audioName, "voice-export-4a") << id;
    }
    // Clips are shared across blocks too: both of these steps use the clip named after import-pt,
    // and organize-4 uses one named after import-4c.
    EXPECT_EQ(stepOf("organize", "organize-pt").audioName, "voice-import-pt");
    EXPECT_EQ(stepOf("export", "export-pt").audioName, "voice-import-pt");
    EXPECT_EQ(stepOf("organize", "organize-4").audioName, "voice-import-4c");
    for (const char* block : {"import-settings", "export-settings"}) {
        for (const auto& s : OnboardingBlock::find(block)->steps) {
            // Silence is an absent name, not an empty one: an empty string would still count as a
            // value and fail here.
            EXPECT_FALSE(s.audioName.has_value()) << s.id;
        }
    }
}

TEST(OnboardingBlocks, FindTakesExactIdsOnly)
{
    ASSERT_NE(OnboardingBlock::find("import-settings"), nullptr);
    // Compares addresses: find points into the list that all() returns and makes no copy. Index 3
    // is the place of import-settings in the block order checked above.
    EXPECT_EQ(OnboardingBlock::find("import-settings"), &OnboardingBlock::all()[3]);
    // Letter case counts, and an unknown or empty id gives null instead of a default block, so
    // callers have to check the result.
    EXPECT_EQ(OnboardingBlock::find("Import"), nullptr);
    EXPECT_EQ(OnboardingBlock::find("tour"), nullptr);
    EXPECT_EQ(OnboardingBlock::find(""), nullptr);
}

TEST(OnboardingBlocks, GestureIsSelectForAHandContinuedStepAndClickForAGatedOne)
{
    // Of these three steps, import-5 waits for the processing screen and import-1 for imported
    // files, so both are shown as a click.
    EXPECT_EQ(stepOf("import", "import-2a").demoGesture(), OnboardingDemoGesture::select);
    EXPECT_EQ(stepOf("import", "import-5").demoGesture(), OnboardingDemoGesture::click);
    EXPECT_EQ(stepOf("import", "import-1").demoGesture(), OnboardingDemoGesture::click);
}

TEST(OnboardingGate, EqualityComparesTheKindAndItsValue)
{
    EXPECT_EQ(OnboardingGate::navigatedTo(AppState::import_), OnboardingGate::navigatedTo(AppState::import_));
    EXPECT_NE(OnboardingGate::navigatedTo(AppState::import_), OnboardingGate::navigatedTo(AppState::export_));
    // Both gates are about importing, but one waits for a screen and the other for a pane, so the
    // kinds differ and the gates are unequal. The two lines below use gates without a value, where
    // the kind alone decides.
    EXPECT_NE(OnboardingGate::navigatedTo(AppState::import_), OnboardingGate::importPaneIs(ImportPane::Editor));
    EXPECT_NE(OnboardingGate::of(K::none), OnboardingGate::of(K::filesImported));
    EXPECT_EQ(OnboardingGate::of(K::printCreated), OnboardingGate::of(K::printCreated));
}
