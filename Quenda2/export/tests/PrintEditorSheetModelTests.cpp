// The print editor sheet's model: create and edit texts, the save and cancel rules and what they
// commit, the favourite star and its alert, the general group, the sections, the mix source menu,
// the arrangement by width class, and the range state when the sheet is shown and when the
// session's memory locations arrive.

#include "PrintEditorSheetFakeTimer.h"

#include <Quenda2/export/PrintEditorSheetModel.h>
#include <uikit-helpers/symbols/SymbolTable.h>
#include <Quenda2/ui/VPicker.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quenda::MarkerEndpoint;
using quenda::MarkerOption;
using quenda::MarkerRange;
using quenda::Mode;
using quenda::Print;
using quenda::PrintDraft;
using quenda::PrintEditorMode;
using quenda::PrintLayout;
using quenda::PrintTimeRange;
using quenda::PrintWholeSession;
using quenda::ProToolsExportSessionViewModel;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::exportscreens::PrintEditorSheetModel;
using quenda::exportscreens::PrintEditorSheetRangeField;
using quenda::exportscreens::test::PrintEditorSheetFakeClock;
namespace sheet = quenda::exportscreens::PrintEditorSheet;

namespace {

// The export model as the session view leaves it when it presents the editor; the sheet is made
// after the draft is in place, as each presentation builds it anew.
struct PrintEditorModelWorld {
    // The order matters: mode and draft are set before the sheet model is built, because it takes
    // its initial name from the draft at that point. The connections have no context object and
    // capture this, so they last as long as the model that sends the signals.
    explicit PrintEditorModelWorld(PrintDraft draft = {}, PrintEditorMode mode = PrintEditorMode::create())
    {
        model.setEditorMode(std::move(mode));
        model.draftStore().setDraft(std::move(draft));
        model.setIsEditorPresented(true);
        sheetModel = std::make_unique<PrintEditorSheetModel>(&model, clock.factory());
        // Connected after the first setDraft, so writes starts at 0 and counts just the changes
        // made after the sheet exists.
        QObject::connect(&model.draftStore(), &quenda::PrintDraftStore::draftChanged, [this] { ++writes; });
        // What the model holds at the moment it closes the editor is what saveDraft saved.
        QObject::connect(&model, &ProToolsExportSessionViewModel::isEditorPresentedChanged, [this] {
            // The signal reports both opening and closing; the copy is taken on closing alone. It
            // stays without a value until then, which is why tests assert it before reading it.
            if (!model.isEditorPresented()) {
                draftWhenClosed = model.draft();
            }
        });
    }
    // The sheet model goes first, while the export model, the clock its timers report to and the
    // counters are still alive.
    ~PrintEditorModelWorld() { sheetModel.reset(); }

    const PrintDraft& draft() const { return model.draft(); }

    ProToolsExportSessionViewModel model;
    PrintEditorSheetFakeClock clock;
    std::unique_ptr<PrintEditorSheetModel> sheetModel;
    int writes = 0;
    std::optional<PrintDraft> draftWhenClosed;
};

// The index counts from zero while the titles count from one, so index 2 appears as "Print 3".
Print printEditorPrint(std::int64_t index, std::string name)
{
    Print print;
    print.index = index;
    print.name = std::move(name);
    return print;
}

} // namespace

TEST(PrintEditorSheetModelTests, TitlesFollowTheEditorMode)
{
    PrintEditorModelWorld creating;
    EXPECT_EQ(creating.sheetModel->title(), "Create Print");
    EXPECT_EQ(creating.sheetModel->saveTitle(), "Create Print");
    EXPECT_FALSE(creating.sheetModel->isEditing());

    // Editing is decided by the mode alone here: the draft is as empty as in the creating world,
    // and still both titles change.
    PrintEditorModelWorld editing({}, PrintEditorMode::edit(printEditorPrint(0, "Drums")));
    EXPECT_EQ(editing.sheetModel->title(), "Edit Print");
    EXPECT_EQ(editing.sheetModel->saveTitle(), "Save Print");
}

TEST(PrintEditorSheetModelTests, SavingNeedsTracksCategoriesOrTheWholeMix)
{
    struct Case {
        const char* name;
        std::set<std::string> tracks;
        std::set<std::string> categories;
        bool wholeMix;
        bool canSave;
    };
    // Each case after the first sets a single condition, so each is shown to be enough by itself.
    const std::vector<Case> cases{
        {"empty", {}, {}, false, false},
        {"a track", {"Kick"}, {}, false, true},
        {"a category", {}, {"drums"}, false, true},
        {"the whole mix", {}, {}, true, true},
    };
    for (const Case& c : cases) {
        PrintDraft draft;
        draft.trackNames = c.tracks;
        draft.categoryIDs = c.categories;
        draft.isWholeMix = c.wholeMix;
        EXPECT_EQ(sheet::canSave(draft), c.canSave) << c.name;
    }
    // The same rule seen through the sheet model, which must answer from the current draft and not
    // from the one it was built with.
    PrintEditorModelWorld world;
    EXPECT_FALSE(world.sheetModel->canSave());
    PrintDraft draft = world.draft();
    draft.trackNames = {"Kick"};
    world.model.draftStore().setDraft(draft);
    EXPECT_TRUE(world.sheetModel->canSave());
    // Full mix takes the tracks away, so what makes the draft savable changes from the track to
    // the whole mix in one step.
    world.sheetModel->state()->chooseMode(sheet::ModeChoice::fullMix);
    EXPECT_TRUE(world.sheetModel->canSave()) << "the full mix empties the tracks but stays savable";
}

TEST(PrintEditorSheetModelTests, ANameLongerThanTheFieldTakesIsCutBeforeItReachesTheDraft)
{
    // GIVEN the editor, and a pasted name of 300 letters
    PrintDraft draft;
    draft.name = "Old";
    // A whole mix makes the draft savable without needing any tracks. The save tests below use the
    // same shortcut.
    draft.isWholeMix = true;
    PrintEditorModelWorld world(draft);
    // Read by name through Qt's property system, so the limit must be a declared property. An
    // unknown name would give an invalid value, which reads as 0 here.
    EXPECT_EQ(world.sheetModel->property("maxNameLength").toInt(), 200);

    // WHEN it is typed in and saved
    world.sheetModel->mirrorName(QString(300, QLatin1Char('x')));
    world.sheetModel->save();

    // THEN the print keeps the first 200
    ASSERT_TRUE(world.draftWhenClosed.has_value());
    EXPECT_EQ(world.draftWhenClosed->name, std::string(200, 'x'));
}

TEST(PrintEditorSheetModelTests, SaveCommitsTheTypedNameAndRangeBeforeTheModelSaves)
{
    PrintDraft draft;
    draft.name = "Old";
    draft.isWholeMix = true;
    PrintEditorModelWorld world(draft);
    // mirrorName keeps the text in the sheet model without touching the draft, so the name and the
    // range below are both still uncommitted when save is called.
    world.sheetModel->mirrorName("Drum Stem"); // typed, no Return
    PrintEditorSheetRangeField start;
    // The field works on the sheet's own state, so its text lands in the range buffer that save
    // has to commit.
    start.setSheet(world.sheetModel->state());
    start.setText("00:00:05:00");
    // Moves the clock without reaching the deadline. The range found in the draft afterwards must
    // come from save itself and not from the idle timer.
    world.clock.advance(100ms); // within the idle wait

    world.sheetModel->save();
    ASSERT_TRUE(world.draftWhenClosed.has_value());
    EXPECT_EQ(world.draftWhenClosed->name, "Drum Stem");
    // Only the start was typed, and the range is committed with an empty end.
    EXPECT_EQ(world.draftWhenClosed->range, (quenda::PrintRangeChoice{PrintTimeRange{"00:00:05:00", ""}}));
    EXPECT_FALSE(world.model.isEditorPresented());
    EXPECT_FALSE(world.sheetModel->state()->hasPendingRangeCommit()) << "no idle commit after saving";
    // The count is taken after saving, so the full second that follows would show a late idle
    // commit as one more write.
    const int writes = world.writes;
    world.clock.advance(1s);
    EXPECT_EQ(world.writes, writes);
}

// Tells an untouched name field from an edited one. Without typed text, save must leave the
// draft's name alone; writing back the initial "First" would undo a change made while the sheet
// was open.
TEST(PrintEditorSheetModelTests, SavingWithoutEditingTheNameKeepsTheDraftsNameAtSaveTime)
{
    PrintDraft draft;
    draft.name = "First";
    draft.isWholeMix = true;
    PrintEditorModelWorld world(draft);
    EXPECT_EQ(world.sheetModel->initialName(), "First");
    PrintDraft changed = world.draft();
    changed.name = "Changed meanwhile";
    world.model.draftStore().setDraft(changed);
    // initialName is fixed when the sheet is built, so a later change to the draft does not
    // replace what the field shows.
    EXPECT_EQ(world.sheetModel->initialName(), "First") << "the field does not follow the draft";
    world.sheetModel->save();
    ASSERT_TRUE(world.draftWhenClosed.has_value());
    EXPECT_EQ(world.draftWhenClosed->name, "Changed meanwhile");
}

TEST(PrintEditorSheetModelTests, ReturnInTheNameFieldWritesAtOnceAndOnlyAChange)
{
    PrintDraft draft;
    draft.name = "Vox";
    PrintEditorModelWorld world(draft);
    world.sheetModel->mirrorName("Vox Lead");
    // Typing alone writes nothing; submitName does the writing.
    EXPECT_EQ(world.writes, 0);
    world.sheetModel->submitName();
    EXPECT_EQ(world.draft().name, "Vox Lead");
    EXPECT_EQ(world.writes, 1);
    // The same text is submitted again and the count stays at 1, so the name is compared with the
    // draft before it is written.
    world.sheetModel->mirrorName("Vox Lead");
    world.sheetModel->submitName();
    EXPECT_EQ(world.writes, 1);

    // Empty text is an edit like any other. It must not be taken for a field nobody typed in, or
    // the old name would come back on saving.
    world.sheetModel->mirrorName("");
    world.sheetModel->save();
    ASSERT_TRUE(world.draftWhenClosed.has_value());
    EXPECT_EQ(world.draftWhenClosed->name, "") << "an emptied name is committed";
}

// Leaves two edits open, a typed name and a range waiting for its idle commit, and expects cancel
// to drop both.
TEST(PrintEditorSheetModelTests, CancelClosesWithoutCommittingAndDropsAPendingRangeCommit)
{
    PrintDraft draft;
    draft.name = "Keep";
    draft.range = PrintTimeRange{"0:10", "0:40"};
    PrintEditorModelWorld world(draft);
    world.sheetModel->mirrorName("Typed");
    PrintEditorSheetRangeField start;
    start.setSheet(world.sheetModel->state());
    start.setText("0:20");

    world.sheetModel->cancel();
    EXPECT_FALSE(world.model.isEditorPresented());
    EXPECT_TRUE(world.sheetModel->state()->rangeBuffer()->isEmpty());
    // A second is ample for the pending commit to fire if cancel had left its timer running.
    world.clock.advance(1s);
    EXPECT_EQ(world.draft().name, "Keep");
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintTimeRange{"0:10", "0:40"}}));
    // Counts writes as well as values, so a write that put the same draft back would also be
    // noticed.
    EXPECT_EQ(world.writes, 0);
}

TEST(PrintEditorSheetModelTests, EscapeIsTheCancelKeyUnlessItAsksForHome)
{
    PrintEditorModelWorld world;
    EXPECT_EQ(world.sheetModel->cancelShortcut(), "Escape");
    // The shortcut becomes empty, so that Escape is left free for the other use. Both states are
    // read from one sheet, so the answer follows the flag after construction.
    world.sheetModel->setEscapeAsksHome(true);
    EXPECT_EQ(world.sheetModel->cancelShortcut(), "");
}

// --- Favourite --------------------------------------------------------------------------------------

TEST(PrintEditorSheetModelTests, TheStarRefusesADraftThatCannotBeAFavoriteAndShowsTheAlert)
{
    PrintDraft draft;
    draft.trackNames = {"Kick"}; // no categories, no folders standing for one
    PrintEditorModelWorld world(draft);
    // The help gives the reason before the star is pressed. A track alone does not qualify the
    // draft.
    EXPECT_EQ(world.sheetModel->favoriteHelp(), "Favorites need a category or its folder");
    EXPECT_EQ(world.sheetModel->favoriteSymbol(), "star");
    EXPECT_EQ(world.sheetModel->favoriteAccessibilityValue(), "Off");

    world.sheetModel->toggleFavorite();
    EXPECT_TRUE(world.sheetModel->isShowingFavoriteNeedsCategory());
    EXPECT_FALSE(world.draft().addToFavorites);
    // A refused press raises the alert and leaves the draft unwritten; dismissing the alert must
    // not write either.
    EXPECT_EQ(world.writes, 0);
    EXPECT_EQ(PrintEditorSheetModel::alertTitle(), "Select a category or folder");
    EXPECT_EQ(PrintEditorSheetModel::alertMessage(),
              "To save this print as a favorite, tick at least one category in the Categories list. Then tap "
              "the star again.");
    EXPECT_EQ(PrintEditorSheetModel::alertButton(), "OK");

    world.sheetModel->dismissFavoriteAlert();
    EXPECT_FALSE(world.sheetModel->isShowingFavoriteNeedsCategory());
    EXPECT_EQ(world.writes, 0);
}

TEST(PrintEditorSheetModelTests, TheStarTurnsOnForAQualifyingDraftAndAlwaysTurnsOff)
{
    PrintDraft draft;
    // One category is enough for the draft to qualify, in contrast to the lone track in the test
    // above.
    draft.categoryIDs = {"drums"};
    PrintEditorModelWorld world(draft);
    EXPECT_EQ(world.sheetModel->favoriteHelp(), "Add to Favorites");
    world.sheetModel->toggleFavorite();
    EXPECT_TRUE(world.draft().addToFavorites);
    EXPECT_EQ(world.sheetModel->favoriteSymbol(), "star.fill");
    EXPECT_EQ(world.sheetModel->favoriteAccessibilityValue(), "On");
    EXPECT_EQ(world.sheetModel->favoriteHelp(), "Remove from Favorites");

    // Turning off is never refused, even when the draft no longer qualifies.
    PrintDraft next = world.draft();
    // With its category gone the draft could no longer be turned into a favorite. The press must
    // still turn it off, and without raising the alert.
    next.categoryIDs.clear();
    world.model.draftStore().setDraft(next);
    world.sheetModel->toggleFavorite();
    EXPECT_FALSE(world.draft().addToFavorites);
    EXPECT_FALSE(world.sheetModel->isShowingFavoriteNeedsCategory());
    // These names are returned as plain strings elsewhere in the tests, so a name missing from the
    // table would not show up there.
    for (const char* symbol : {"star", "star.fill", "chevron.right", "square.stack.3d.up", "waveform"}) {
        EXPECT_TRUE(quenda::ui::SymbolTable::contains(QString::fromLatin1(symbol))) << symbol;
    }
}

// --- General group ----------------------------------------------------------------------------------

TEST(PrintEditorSheetModelTests, ThePlaceholderCountsThePrintsPastTakenNumbersOrUsesTheEditedIndex)
{
    PrintEditorModelWorld creating;
    // Indexes 0 to 3 stand for the numbers 1 to 4, so the next free number is 5.
    creating.model.setPrints(
        {printEditorPrint(0, "A"), printEditorPrint(1, "B"), printEditorPrint(2, "C"), printEditorPrint(3, "D")});
    EXPECT_EQ(creating.sheetModel->namePlaceholder(), "Print 5");

    // An unnamed print that kept its number when the print before it went takes that number.
    PrintEditorModelWorld afterRemoval;
    // Counting the prints would suggest 2, but the unnamed print at index 1 already goes by that
    // number, so the placeholder moves on to 3.
    afterRemoval.model.setPrints({printEditorPrint(1, "")});
    EXPECT_EQ(afterRemoval.sheetModel->namePlaceholder(), "Print 3");

    // An edited print uses its own index: 2 gives "Print 3", with no other prints in the model to
    // count.
    PrintEditorModelWorld editing({}, PrintEditorMode::edit(printEditorPrint(2, "C")));
    EXPECT_EQ(editing.sheetModel->namePlaceholder(), "Print 3");
}

TEST(PrintEditorSheetModelTests, TheTypeMenuListsFourLayoutsAndDisablesIndividualOnesForMute)
{
    PrintEditorModelWorld world;
    const QStringList items = PrintEditorSheetModel::layoutItems();
    ASSERT_EQ(items, (QStringList{"interleaved", "mono", "individualInterleaved", "individualMono"}));
    const QStringList titles{"1 file (Interleaved)", "1 file (Mono)", "Individual files (Interleaved)",
                             "Individual files (Mono)"};
    const QStringList symbols{"waveform", "waveform", "square.stack.3d.up", "square.stack.3d.up"};
    const QStringList images{"image://trackLayoutGlyph/single/10", "image://trackLayoutGlyph/single/10",
                             "image://trackLayoutGlyph/individual/10", "image://trackLayoutGlyph/individual/10"};
    // Title, symbol and image are looked up by key, and the four lists run in the same order. In
    // this starting mode no layout is disabled.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PrintEditorSheetModel::layoutTitleForKey(items[i]), titles[i]);
        EXPECT_EQ(PrintEditorSheetModel::layoutSymbolForKey(items[i]), symbols[i]);
        EXPECT_EQ(PrintEditorSheetModel::layoutImageForKey(items[i]), images[i]);
        EXPECT_FALSE(world.sheetModel->isLayoutKeyDisabled(items[i]));
    }
    world.sheetModel->chooseLayoutKey("individualMono");
    EXPECT_EQ(world.draft().layout, PrintLayout::individualMono);

    // Mute cannot keep individualMono, so the layout falls back to mono, the single-file layout of
    // the same kind. Choosing an individual layout afterwards is ignored, and mono stays.
    world.sheetModel->state()->chooseMode(sheet::ModeChoice::mute);
    EXPECT_EQ(world.sheetModel->layoutKey(), "mono");
    EXPECT_TRUE(world.sheetModel->isLayoutKeyDisabled("individualInterleaved"));
    EXPECT_TRUE(world.sheetModel->isLayoutKeyDisabled("individualMono"));
    EXPECT_FALSE(world.sheetModel->isLayoutKeyDisabled("interleaved"));
    world.sheetModel->chooseLayoutKey("individualInterleaved");
    EXPECT_EQ(world.draft().layout, PrintLayout::mono) << "a disabled item cannot be chosen";
}

TEST(PrintEditorSheetModelTests, TheModeCaptionsFollowTheChoice)
{
    struct Case {
        sheet::ModeChoice choice;
        bool mute;
        bool fullMix;
    };
    PrintEditorModelWorld world;
    // Solo comes last on purpose of the check: it follows full mix in the same world, so the
    // caption has to disappear again and not merely be absent at the start.
    for (const Case& c : {Case{sheet::ModeChoice::mute, true, false}, Case{sheet::ModeChoice::fullMix, false, true},
                          Case{sheet::ModeChoice::solo, false, false}}) {
        world.sheetModel->state()->chooseMode(c.choice);
        EXPECT_EQ(world.sheetModel->showsMuteCaption(), c.mute);
        EXPECT_EQ(world.sheetModel->showsFullMixCaption(), c.fullMix);
    }
    EXPECT_EQ(PrintEditorSheetModel::muteCaption(), "Mute prints render one summed file.");
    EXPECT_EQ(PrintEditorSheetModel::fullMixCaption(),
              "Full mix: nothing soloed or muted, the whole session is printed.");
}

// --- Sections ----------------------------------------------------------------------------------------

TEST(PrintEditorSheetModelTests, SectionsStartClosedAndToggleTheirHelp)
{
    struct Case {
        const char* section;
        const char* title;
        const char* closedHelp;
        const char* openHelp;
    };
    const std::vector<Case> cases{
        {"mixSource", "Mix Source", "Show the mix source", "Hide the mix source"},
        {"range", "Range", "Show the render range", "Hide the render range"},
        {"audioFormat", "Audio Format", "Show audio formats", "Hide audio formats"},
    };
    // One world serves all the cases, and sections opened earlier stay open. A section that opened
    // together with another would fail the closed check at the start of its own turn.
    PrintEditorModelWorld world;
    for (const Case& c : cases) {
        const QString section = QString::fromLatin1(c.section);
        EXPECT_EQ(PrintEditorSheetModel::sectionTitle(section), c.title);
        EXPECT_FALSE(world.sheetModel->isSectionExpanded(section)) << c.section;
        // The help is a static function of the key and the flag, so it can be checked for both
        // states without toggling.
        EXPECT_EQ(PrintEditorSheetModel::sectionHelp(section, false), c.closedHelp);
        EXPECT_EQ(PrintEditorSheetModel::sectionHelp(section, true), c.openHelp);
        world.sheetModel->toggleSection(section);
        EXPECT_TRUE(world.sheetModel->isSectionExpanded(section)) << c.section;
    }
    EXPECT_EQ(PrintEditorSheetModel::sectionAccessibilityValue(false), "Collapsed");
    EXPECT_EQ(PrintEditorSheetModel::sectionAccessibilityValue(true), "Expanded");
    EXPECT_EQ(world.writes, 0) << "opening a section changes nothing in the draft";
}

// --- Mix source ---------------------------------------------------------------------------------------

TEST(PrintEditorSheetModelTests, MixSourceChoicesPutTheDefaultOrNoneFirst)
{
    const RouteOutput mix{"Mix Bus", RouteOutputType::bus, std::nullopt};
    const RouteOutput stems{"Stems", RouteOutputType::bus, std::nullopt};
    // This output is not among the options passed below, which shows that a default absent from
    // the list is still offered.
    const RouteOutput missing{"Old Bus", RouteOutputType::bus, std::nullopt};
    using Choices = std::vector<std::optional<RouteOutput>>;
    // The options come first and the default second. A default already in the list is not
    // repeated, a missing one is put in front, and no default gives an empty entry in front.
    EXPECT_EQ(sheet::mixSourceChoices({mix, stems}, mix, std::nullopt), (Choices{mix, stems}));
    EXPECT_EQ(sheet::mixSourceChoices({mix, stems}, missing, std::nullopt), (Choices{missing, mix, stems}));
    EXPECT_EQ(sheet::mixSourceChoices({mix, stems}, std::nullopt, std::nullopt), (Choices{std::nullopt, mix, stems}));
    // With an output as third argument the empty entry is left out, even though there is still no
    // default.
    EXPECT_EQ(sheet::mixSourceChoices({mix, stems}, std::nullopt, stems), (Choices{mix, stems}));

    EXPECT_EQ(sheet::mixSourceLabel(std::nullopt), "No mapped output");
    // The label drops the part before the dot, so "Active.Mix Bus" reads "Mix Bus".
    EXPECT_EQ(sheet::mixSourceLabel(RouteOutput{"Active.Mix Bus", RouteOutputType::bus, std::nullopt}), "Mix Bus");
    EXPECT_EQ(sheet::mixSourceHelp(std::nullopt),
              "No bus in Pro Tools’ I/O Setup is mapped to an output. Pick a mix source, or prints without one "
              "are skipped.");
    EXPECT_EQ(sheet::mixSourceHelp(mix), "");
}

TEST(PrintEditorSheetModelTests, TheMixSourceMenuWritesThroughTheBinding)
{
    PrintEditorModelWorld world;
    // With no default and no options the menu still has one entry, and the key "none" stands for
    // the empty choice.
    EXPECT_EQ(world.sheetModel->mixSourceKeys(), QStringList{"none"});
    EXPECT_EQ(world.sheetModel->mixSourceKey(), "none");
    EXPECT_EQ(world.sheetModel->mixSourceTitleForKey("none"), "No mapped output");
    EXPECT_FALSE(world.sheetModel->mixSourceHelpForKey("none").isEmpty());

    const RouteOutput mix{"Mix Bus", RouteOutputType::bus, std::nullopt};
    // The settings are copied, changed and set as a whole, so the other settings keep their
    // values.
    auto settings = world.model.settings();
    settings.mixSource = mix;
    world.model.setSettings(settings);
    // Keys join the output's type and name with a colon. The default takes the place of "none".
    EXPECT_EQ(world.sheetModel->mixSourceKeys(), QStringList{"bus:Mix Bus"}) << "the default, though not an option";
    EXPECT_EQ(world.sheetModel->mixSourceKey(), "bus:Mix Bus");
    // A key outside the offered list is ignored and does not become an output: the draft has no
    // mix source and no write is counted.
    world.sheetModel->chooseMixSourceKey("bus:Elsewhere"); // not offered
    EXPECT_EQ(world.draft().mixSource, std::nullopt);
    EXPECT_EQ(world.writes, 0);
}

// --- Arrangement ----------------------------------------------------------------------------------------

TEST(PrintEditorSheetModelTests, TheWidthClassArrangesAndSizesTheSheet)
{
    struct Case {
        int layoutWidth;
        bool sideBySide;
        int minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight;
    };
    using quenda::ui::LayoutWidth;
    // Regular is the one class with the two-part arrangement and a maximum width other than 0.
    // Compact and Narrow share all their sizes, and the maximum height is 860 throughout.
    const std::vector<Case> cases{
        {LayoutWidth::Regular, true, 960, 1080, 1320, 560, 640, 860},
        {LayoutWidth::Compact, false, 620, 680, 0, 560, 620, 860},
        {LayoutWidth::Narrow, false, 620, 680, 0, 560, 620, 860},
    };
    // The same sheet is switched from class to class, so the sizes must follow the current width
    // and not the one it started with.
    PrintEditorModelWorld world;
    for (const Case& c : cases) {
        world.sheetModel->setLayoutWidth(c.layoutWidth);
        EXPECT_EQ(world.sheetModel->isSideBySide(), c.sideBySide);
        EXPECT_EQ(world.sheetModel->minimumWidth(), c.minWidth);
        EXPECT_EQ(world.sheetModel->idealWidth(), c.idealWidth);
        EXPECT_EQ(world.sheetModel->maximumWidth(), c.maxWidth);
        EXPECT_EQ(world.sheetModel->minimumHeight(), c.minHeight);
        EXPECT_EQ(world.sheetModel->idealHeight(), c.idealHeight);
        EXPECT_EQ(world.sheetModel->maximumHeight(), c.maxHeight);
    }
}

// --- Showing and memory locations ----------------------------------------------------------------------

TEST(PrintEditorSheetModelTests, AMarkerRangeResolvesWhenTheMemoryLocationsArrive)
{
    PrintDraft draft;
    // Each endpoint holds a number and a name. The name of marker 2 differs from the one that
    // arrives later, which lets the test see which of the two is used to find it.
    draft.range = MarkerRange{MarkerEndpoint::marker(2, "Verse"), MarkerEndpoint::marker(5, "Outro")};
    PrintEditorModelWorld world(draft);
    // Called by hand, as the step that loads the draft's range into the sheet state. The kind is
    // known at once, but without memory locations both endpoints stay unset.
    world.sheetModel->syncRangeFromDraft();
    auto* state = world.sheetModel->state();
    EXPECT_EQ(state->rangeKind(), sheet::RangeKind::markers);
    EXPECT_EQ(state->startEndpoint(), std::nullopt);
    EXPECT_EQ(state->endEndpoint(), std::nullopt);

    world.model.setMarkers({MarkerOption{2, "Verse 1"}, MarkerOption{5, "Outro"}});
    // The marker is found by its number: the draft says "Verse", the session says "Verse 1", and
    // the endpoint takes the session's name.
    EXPECT_EQ(state->startEndpoint(), MarkerEndpoint::marker(2, "Verse 1"));
    EXPECT_EQ(state->endEndpoint(), MarkerEndpoint::marker(5, "Outro"));
    // The draft keeps the old marker name, since resolving changes the sheet's state and not the
    // draft.
    EXPECT_EQ(world.writes, 0) << "showing writes no draft";
}

TEST(PrintEditorSheetModelTests, ArrivingLocationsChangeNothingOnceTheUserTouchedTheRange)
{
    PrintDraft draft;
    draft.range = MarkerRange{MarkerEndpoint::marker(2, "Verse"), MarkerEndpoint::marker(5, "Outro")};
    PrintEditorModelWorld world(draft);
    world.sheetModel->syncRangeFromDraft();
    auto* state = world.sheetModel->state();
    // The user picks a start while both endpoints are still unresolved. From here on the arriving
    // locations must not overwrite the choice.
    state->chooseStartEndpoint(MarkerEndpoint::sessionStart());
    world.model.setMarkers({MarkerOption{2, "Verse"}, MarkerOption{5, "Outro"}});
    // Marker 5 is now available, yet the end stays unset: touching one endpoint stops the late
    // resolution for both.
    EXPECT_EQ(state->endEndpoint(), std::nullopt);
    EXPECT_EQ(state->startEndpoint(), MarkerEndpoint::sessionStart());
}

TEST(PrintEditorSheetModelTests, ASessionStartToEndRangeResolvesAtOnce)
{
    PrintDraft draft;
    // Session start and end do not refer to memory locations, so they resolve although no markers
    // are ever set in this test.
    draft.range = MarkerRange{MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd()};
    PrintEditorModelWorld world(draft);
    world.sheetModel->syncRangeFromDraft();
    EXPECT_EQ(world.sheetModel->state()->startEndpoint(), MarkerEndpoint::sessionStart());
    EXPECT_EQ(world.sheetModel->state()->endEndpoint(), MarkerEndpoint::sessionEnd());
}

TEST(PrintEditorSheetModelTests, TheSheetKeepsTheModelItWasBuiltWith)
{
    PrintEditorModelWorld world;
    // Declared after world and so destroyed before it. A sheet that had taken this model would be
    // left pointing at a destroyed object while world is torn down.
    ProToolsExportSessionViewModel other;
    world.sheetModel->setViewModel(&other);
    EXPECT_EQ(world.sheetModel->viewModel(), &world.model);
}
