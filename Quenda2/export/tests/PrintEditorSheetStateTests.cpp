// The print editor sheet's shared state: the two choices, the text buffers and their commits (the
// 400 ms idle commit on a fake clock), the bindings over the draft, marker endpoint resolution,
// the format override binding and the picker row fill.

#include "PrintEditorSheetFakeTimer.h"

#include <Quenda2/export/PrintEditorSheetState.h>
#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace std::chrono_literals;
using quenda::MarkerEndpoint;
using quenda::MarkerOption;
using quenda::MarkerRange;
using quenda::Mode;
using quenda::MultipleAudioFormat;
using quenda::PrintDraft;
using quenda::PrintLayout;
using quenda::PrintTimeRange;
using quenda::PrintWholeSession;
using quenda::ProToolsExportSessionViewModel;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::exportscreens::PrintEditorSheetRangeField;
using quenda::exportscreens::PrintEditorSheetState;
using quenda::exportscreens::test::PrintEditorSheetFakeClock;
namespace sheet = quenda::exportscreens::PrintEditorSheet;

namespace {

// Fixture that ties a real view model to the sheet's shared state and runs that state on a
// hand-driven clock. A test seeds a draft, acts through the state or through a range field bound
// to it, advances the clock past the idle delay where a commit is expected, then reads the draft
// back and compares the write count. No real time passes, so the delays can be checked to the
// millisecond.
struct PrintEditorStateWorld {
    PrintEditorStateWorld() : state(&model, clock.factory())
    {
        // Connected without a context object, so the lambda runs directly inside the emit and the
        // count is already up to date on the next line of a test. It counts change signals, not
        // calls to the store.
        QObject::connect(&model.draftStore(), &quenda::PrintDraftStore::draftChanged, [this] { ++writes; });
    }
    // Seeds the draft a test starts from. Go through this before acting, because it also restarts
    // the write count.
    void setDraft(PrintDraft draft)
    {
        model.draftStore().setDraft(std::move(draft));
        // Clears the count after the store call, so the signal of the seed itself is not mistaken
        // for a write by the state.
        writes = 0;
    }
    const PrintDraft& draft() const { return model.draft(); }

    // The order of these members matters: the state's constructor takes the model's address and
    // the clock's factory, so both are declared before it. They are also destroyed after it.
    ProToolsExportSessionViewModel model;
    PrintEditorSheetFakeClock clock;
    PrintEditorSheetState state;
    int writes = 0;
};

// Varies just the range and leaves the other draft fields at their defaults, so an outcome in a
// range test can be traced to the range alone.
PrintDraft printEditorDraftWithRange(quenda::PrintRangeChoice range)
{
    PrintDraft draft;
    draft.range = std::move(range);
    return draft;
}

} // namespace

// --- Choices --------------------------------------------------------------------------------------

TEST(PrintEditorSheetStateTests, RangeKindsAreEnumeratedInOrderWithTheirRawValues)
{
    const std::vector<std::string> raws{"Time", "Bars|Beats", "Markers", "Selection"};
    // A fatal check, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(sheet::allRangeKinds.size(), raws.size());
    for (std::size_t i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(sheet::rawValue(sheet::allRangeKinds[i]), raws[i]);
        EXPECT_EQ(sheet::rangeKindFromRaw(raws[i]), sheet::allRangeKinds[i]);
    }
    // "Bars" is the title shown on the segment, not the raw value "Bars|Beats". The lookup wants
    // the whole raw text in its exact case, and anything else gives no kind rather than a default.
    EXPECT_EQ(sheet::rangeKindFromRaw("Bars"), std::nullopt);
    EXPECT_EQ(sheet::rangeKindFromRaw("time"), std::nullopt);
    EXPECT_EQ(sheet::rangeKindFromRaw(""), std::nullopt);
    // A kind hashes as its raw text does, so the hash depends on the string and not on the
    // position in the enumeration.
    EXPECT_EQ(std::hash<sheet::RangeKind>{}(sheet::RangeKind::beats), std::hash<std::string_view>{}("Bars|Beats"));
}

TEST(PrintEditorSheetStateTests, TheSheetOpensOnTheKindTheDraftRangeReadsAs)
{
    struct Case {
        const char* name;
        quenda::PrintRangeChoice range;
        sheet::RangeKind kind;
    };
    // One bar position is enough to read the range as beats, in either end and with spaces around
    // it. Texts that hold none, empty texts and a whole session fall back to time.
    const std::vector<Case> cases{
        {"bars|beats range", PrintTimeRange{"1|1|000", "5|1|000"}, sheet::RangeKind::beats},
        {"bar position only in the stop", PrintTimeRange{"", " 5|1|000 "}, sheet::RangeKind::beats},
        {"timecodes", PrintTimeRange{"00:00:10:00", "00:01:00:00"}, sheet::RangeKind::time},
        {"empty texts", PrintTimeRange{}, sheet::RangeKind::time},
        {"whole session", PrintWholeSession{}, sheet::RangeKind::time},
        {"markers", MarkerRange{}, sheet::RangeKind::markers},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheet::initialRangeKind(c.range), c.kind) << c.name;
        PrintEditorStateWorld world;
        world.setDraft(printEditorDraftWithRange(c.range));
        // Adopting takes the kind from the draft without counting as an edit: the draft is not
        // written and the edited flag stays down, unlike when the user picks a kind.
        world.state.adoptRangeKindFromDraft();
        EXPECT_EQ(world.state.rangeKind(), c.kind) << c.name;
        EXPECT_EQ(world.writes, 0) << c.name;
        EXPECT_FALSE(world.state.hasEditedRange()) << c.name;
    }
}

TEST(PrintEditorSheetStateTests, TheModeChoiceReadsTheWholeMixBeforeTheMode)
{
    PrintDraft draft;
    EXPECT_EQ(sheet::modeChoiceOf(draft), sheet::ModeChoice::solo);
    draft.mode = Mode::mute;
    EXPECT_EQ(sheet::modeChoiceOf(draft), sheet::ModeChoice::mute);
    // The mode is still mute here, yet the choice reads full mix, because the whole mix flag is
    // looked at first.
    draft.isWholeMix = true;
    EXPECT_EQ(sheet::modeChoiceOf(draft), sheet::ModeChoice::fullMix);
}

TEST(PrintEditorSheetStateTests, FullMixEmptiesTracksAndCategoriesAndSoloOrMuteClearsIt)
{
    PrintEditorStateWorld world;
    PrintDraft draft;
    // Starts from mute with both lists filled, so each of the changes full mix makes is visible:
    // the mode goes back to solo, and tracks and categories are emptied.
    draft.mode = Mode::mute;
    draft.trackNames = {"Kick", "Snare"};
    draft.categoryIDs = {"drums"};
    world.setDraft(draft);

    world.state.chooseModeKey("fullMix");
    EXPECT_TRUE(world.draft().isWholeMix);
    EXPECT_EQ(world.draft().mode, Mode::solo);
    EXPECT_TRUE(world.draft().trackNames.empty());
    EXPECT_TRUE(world.draft().categoryIDs.empty());
    EXPECT_EQ(world.state.modeChoiceKeyText(), "fullMix");

    // Mute comes first so that the first pass really leaves full mix. The lists stay empty in both
    // passes: leaving full mix does not bring back the tracks and categories it dropped.
    for (const char* key : {"mute", "solo"}) {
        world.state.chooseModeKey(QString::fromLatin1(key));
        EXPECT_FALSE(world.draft().isWholeMix) << key;
        EXPECT_TRUE(world.draft().trackNames.empty()) << key;
        EXPECT_TRUE(world.draft().categoryIDs.empty()) << key;
        EXPECT_EQ(world.state.modeChoiceKeyText(), key);
    }
    // An unknown key changes nothing, so the choice remains the solo set by the last pass of the
    // loop.
    world.state.chooseModeKey("loud"); // no such choice
    EXPECT_EQ(world.state.modeChoiceKeyText(), "solo");
}

TEST(PrintEditorSheetStateTests, MuteCollapsesTheIndividualLayoutsAndSoloLeavesTheLayout)
{
    struct Case {
        PrintLayout before;
        PrintLayout afterMute;
    };
    // Mute renders one summed file, so a layout with individual files turns into its summed
    // counterpart: individual mono becomes mono, individual interleaved becomes interleaved. The
    // two summed layouts pass through unchanged.
    const std::vector<Case> cases{
        {PrintLayout::individualMono, PrintLayout::mono},
        {PrintLayout::individualInterleaved, PrintLayout::interleaved},
        {PrintLayout::mono, PrintLayout::mono},
        {PrintLayout::interleaved, PrintLayout::interleaved},
    };
    for (const Case& c : cases) {
        PrintEditorStateWorld world;
        PrintDraft draft;
        draft.layout = c.before;
        world.setDraft(draft);
        world.state.chooseMode(sheet::ModeChoice::mute);
        EXPECT_EQ(world.draft().layout, c.afterMute);
        EXPECT_EQ(world.draft().mode, Mode::mute);
        // Mode and layout reach the draft in a single write, so a listener does not see mute
        // paired with an individual layout in between.
        EXPECT_EQ(world.writes, 1);
        world.state.chooseMode(sheet::ModeChoice::solo);
        // Going back to solo does not restore the individual layout. Starting from individual
        // mono, mute gives mono, and mono is what solo keeps.
        EXPECT_EQ(world.draft().layout, c.afterMute);
        EXPECT_EQ(world.draft().mode, Mode::solo);
    }
    // Solo on an individual layout keeps it.
    PrintEditorStateWorld world;
    PrintDraft draft;
    draft.layout = PrintLayout::individualMono;
    world.setDraft(draft);
    world.state.setMode(Mode::solo);
    EXPECT_EQ(world.draft().layout, PrintLayout::individualMono);
}

TEST(PrintEditorSheetStateTests, SegmentsOfTheTwoChoices)
{
    const QVariantList modes = PrintEditorSheetState::modeSegments();
    // Fatal, since the loop and the tint checks below index into the list.
    ASSERT_EQ(modes.size(), 3);
    const QStringList titles{"S", "M", "F"};
    const QStringList labels{"Solo", "Mute", "Full mix"};
    const QStringList helps{"Solo", "Mute — renders one summed file",
                            "Full mix — nothing soloed or muted, every track in the session is printed"};
    const QStringList items{"solo", "mute", "fullMix"};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap segment = modes[i].toMap();
        EXPECT_EQ(segment["item"].toString(), items[i]);
        EXPECT_EQ(segment["title"].toString(), titles[i]);
        EXPECT_EQ(segment["accessibilityLabel"].toString(), labels[i]);
        EXPECT_EQ(segment["help"].toString(), helps[i]);
        EXPECT_EQ(segment["selectedInk"].value<QColor>(), QColor(0, 0, 0));
        EXPECT_TRUE(segment["isEnabled"].toBool());
    }
    EXPECT_EQ(modes[0].toMap()["tint"].value<QColor>(), quenda::ui::Theme::systemYellow());
    EXPECT_EQ(modes[2].toMap()["tint"].value<QColor>(), QColor(255, 255, 255));

    const QVariantList kinds = PrintEditorSheetState::rangeKindSegments();
    ASSERT_EQ(kinds.size(), 4);
    // The item is the raw value handed back when a segment is picked, and the title is the text
    // shown. They differ for beats: the item is "Bars|Beats" while the title is the shorter
    // "Bars".
    const QStringList kindItems{"Time", "Bars|Beats", "Markers", "Selection"};
    const QStringList kindTitles{"Time", "Bars", "Markers", "Selection"};
    const QStringList kindHelps{"Render between two timecodes", "Bars|Beats — render between two bar|beat positions",
                                "Render between two memory locations",
                                "Use what is selected in Pro Tools' timeline now"};
    for (int i = 0; i < 4; ++i) {
        const QVariantMap segment = kinds[i].toMap();
        EXPECT_EQ(segment["item"].toString(), kindItems[i]);
        EXPECT_EQ(segment["title"].toString(), kindTitles[i]);
        EXPECT_EQ(segment["help"].toString(), kindHelps[i]);
        // Looks for the key itself, because reading an absent key from a const map yields an
        // invalid variant, which would not tell an absent entry from an empty one.
        EXPECT_FALSE(segment.contains("tint"));
        EXPECT_FALSE(segment.contains("accessibilityLabel"));
    }
}

// --- Name buffer ---------------------------------------------------------------------------------

TEST(PrintEditorSheetStateTests, TheNameBufferReachesTheDraftOnlyWhenFlushedAndDifferent)
{
    PrintEditorStateWorld world;
    PrintDraft draft;
    draft.name = "Drums";
    world.setDraft(draft);

    // An untouched buffer holds no text at all, which is different from holding an empty one.
    // Flushing it must leave the name "Drums" alone.
    world.state.flushNameBuffer(); // never edited: absent
    EXPECT_EQ(world.writes, 0);

    world.state.nameBuffer()->setText("Drum Stem");
    EXPECT_EQ(world.writes, 0) << "typing does not touch the draft";
    world.state.flushNameBuffer();
    EXPECT_EQ(world.draft().name, "Drum Stem");
    EXPECT_EQ(world.writes, 1);

    // The flush compares the buffer with the draft before writing. The buffer still holds "Drum
    // Stem" after the first flush, so without that comparison each further flush would signal a
    // change.
    world.state.flushNameBuffer(); // the draft already holds it
    EXPECT_EQ(world.writes, 1);
    EXPECT_EQ(world.state.nameBuffer()->textOrEmpty(), "Drum Stem") << "the buffer keeps its text";

    // Clearing the field is a real edit. If empty text were treated like no text, the user could
    // not erase a name, because the flush would skip it and the old name would stay.
    world.state.nameBuffer()->setText("");
    EXPECT_TRUE(world.state.nameBuffer()->hasText()) << "an empty text is an edit";
    world.state.flushNameBuffer();
    EXPECT_EQ(world.draft().name, "");
}

// --- Range buffer and the idle commit ------------------------------------------------------------

TEST(PrintEditorSheetStateTests, KeysLessThan400msApartGiveOneCommitAfterTheLastKey)
{
    PrintEditorStateWorld world;
    world.setDraft(printEditorDraftWithRange(PrintTimeRange{}));
    // Each edit restarts the 400 ms countdown. The keys fall at 0, 399, 798 and 1197 ms, and the
    // loop ends at 1596 ms, one millisecond before the last countdown runs out at 1597 ms.
    for (const char* text : {"0", "00", "00:0", "00:00:1"}) {
        world.state.editRangeStart(QString::fromLatin1(text));
        world.clock.advance(399ms);
    }
    EXPECT_EQ(world.writes, 0);
    world.clock.advance(1ms);
    EXPECT_EQ(world.writes, 1);
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintTimeRange{"00:00:1", ""}}));
    // The commit empties the buffer, so the draft is again the one source for what the fields
    // show.
    EXPECT_TRUE(world.state.rangeBuffer()->isEmpty());
    // A long wait shows that the timer does not repeat: one burst of typing gives one commit.
    world.clock.advance(10s);
    EXPECT_EQ(world.writes, 1);
}

TEST(PrintEditorSheetStateTests, AMissingEndIsTakenFromTheDraftsTimeRange)
{
    struct Case {
        const char* name;
        quenda::PrintRangeChoice before;
        quenda::PrintRangeChoice after;
    };
    // The user typed a start and no stop. The commit fills the stop from the draft if that holds a
    // time range, so "0:05" joins the stored "0:40". A whole session or marker range has no stop
    // text to lend, so the stop becomes empty.
    const std::vector<Case> cases{
        {"time range keeps its stop", PrintTimeRange{"0:10", "0:40"}, PrintTimeRange{"0:05", "0:40"}},
        {"whole session gives an empty stop", PrintWholeSession{}, PrintTimeRange{"0:05", ""}},
        {"markers give an empty stop", MarkerRange{}, PrintTimeRange{"0:05", ""}},
    };
    for (const Case& c : cases) {
        PrintEditorStateWorld world;
        world.setDraft(printEditorDraftWithRange(c.before));
        world.state.editRangeStart("0:05");
        world.clock.advance(400ms);
        EXPECT_EQ(world.draft().range, c.after) << c.name;
        EXPECT_EQ(world.writes, 1) << c.name;
    }
}

TEST(PrintEditorSheetStateTests, ACommitOfTheTextsTheDraftHoldsWritesNothing)
{
    PrintEditorStateWorld world;
    world.setDraft(printEditorDraftWithRange(PrintTimeRange{"0:10", "0:40"}));
    // With nothing buffered there is nothing to commit, so the flush must not rewrite the range or
    // clear it.
    world.state.flushRangeBuffer(); // empty buffer
    // The typed stop equals the stored one, and the start is taken from the draft, so the commit
    // arrives at 0:10 to 0:40 again. Since that equals the current range, no change is signalled.
    world.state.editRangeStop("0:40");
    world.clock.advance(400ms);
    EXPECT_EQ(world.writes, 0);
}

TEST(PrintEditorSheetStateTests, ChoosingAnotherKindDropsAPendingIdleCommit)
{
    struct Case {
        sheet::RangeKind kind;
        quenda::PrintRangeChoice expected;
    };
    // What the draft holds once the kind is chosen. Markers give the whole session while no
    // endpoints are picked, and the other kinds give a time range with two empty texts, choosing
    // time again included.
    const std::vector<Case> cases{
        {sheet::RangeKind::markers, PrintWholeSession{}}, // no endpoints chosen
        {sheet::RangeKind::beats, PrintTimeRange{}},
        {sheet::RangeKind::time, PrintTimeRange{}},
        {sheet::RangeKind::selection, PrintTimeRange{}},
    };
    for (const Case& c : cases) {
        PrintEditorStateWorld world;
        world.setDraft(printEditorDraftWithRange(PrintTimeRange{"0:10", "0:40"}));
        // Types through a real field rather than calling the state, so the test also covers the
        // field reacting when the value beneath it is emptied.
        PrintEditorSheetRangeField start;
        start.setSheet(&world.state);
        start.setText("0:12");
        // Stops halfway through the 400 ms, so a commit is still waiting when the kind changes.
        world.clock.advance(200ms);
        world.state.chooseRangeKind(c.kind);
        EXPECT_FALSE(world.state.hasPendingRangeCommit()) << sheet::rawValue(c.kind);
        EXPECT_TRUE(world.state.rangeBuffer()->isEmpty()) << sheet::rawValue(c.kind);
        // Runs well past the moment the dropped commit was due. Had it survived, "0:12" would now
        // replace the range of the newly chosen kind.
        world.clock.advance(1s);
        EXPECT_EQ(world.draft().range, c.expected) << sheet::rawValue(c.kind);
        EXPECT_EQ(start.text(), "") << "the field follows the emptied value";
    }
}

TEST(PrintEditorSheetStateTests, TheRangeKindBindingSetsTheDraftRangeForTheKind)
{
    PrintEditorStateWorld world;
    world.setDraft(printEditorDraftWithRange(PrintTimeRange{"1|1|000", "5|1|000"}));
    // Installed before the first choice, so the zero count further down covers the time and marker
    // choices as well.
    QSignalSpy selectionReads(&world.state, &PrintEditorSheetState::selectionReadRequested);

    world.state.chooseRangeKindRaw("Time");
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintTimeRange{}}));
    // Picking a kind is a user edit and raises the flag, even though the range it leaves behind is
    // empty.
    EXPECT_TRUE(world.state.hasEditedRange());
    EXPECT_EQ(world.state.rangeKindRaw(), "Time");

    world.state.chooseRangeKindRaw("Markers");
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintWholeSession{}}));
    // One endpoint is not enough for a marker range. The range is built once the second one is
    // chosen on the next line.
    world.state.chooseStartEndpoint(MarkerEndpoint::sessionStart());
    world.state.chooseEndEndpoint(MarkerEndpoint::marker(3, "Bridge"));
    // Choosing time empties the range in the draft, but the two endpoints live in the sheet state
    // and survive. That is how coming back to markers can rebuild the same range without asking
    // again.
    world.state.chooseRangeKindRaw("Time");
    world.state.chooseRangeKindRaw("Markers"); // endpoints kept: markers again
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{MarkerRange{MarkerEndpoint::sessionStart(),
                                                                         MarkerEndpoint::marker(3, "Bridge")}}));

    EXPECT_EQ(selectionReads.count(), 0);
    // Choosing the selection does three things: it empties the range, raises the reading flag and
    // asks for a read by signal. The texts arrive later from whoever answers that signal.
    world.state.chooseRangeKindRaw("Selection");
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintTimeRange{}}));
    EXPECT_TRUE(world.state.isReadingSelection());
    EXPECT_EQ(selectionReads.count(), 1);

    // The same kind again does it all again.
    world.state.setIsReadingSelection(false);
    world.state.chooseRangeKindRaw("Selection");
    EXPECT_TRUE(world.state.isReadingSelection());
    EXPECT_EQ(selectionReads.count(), 2);

    world.state.chooseRangeKindRaw("Bars"); // no such kind
    EXPECT_EQ(world.state.rangeKindRaw(), "Selection");
}

TEST(PrintEditorSheetStateTests, SwitchingFromTimeToBarsEmptiesTheDraftAndTheFields)
{
    PrintEditorStateWorld world;
    world.setDraft(printEditorDraftWithRange(PrintTimeRange{"00:00:10:00", "00:01:00:00"}));
    PrintEditorSheetRangeField start;
    // No end key is set on this field, so it shows the start. The other field needs its key to
    // show the stop.
    start.setSheet(&world.state);
    PrintEditorSheetRangeField stop;
    stop.setEndKey("stop");
    stop.setSheet(&world.state);
    EXPECT_EQ(start.text(), "00:00:10:00");
    EXPECT_EQ(stop.text(), "00:01:00:00");
    // Filling a field from the draft changes its text too. If that counted as typing, opening the
    // sheet would start an idle commit.
    EXPECT_FALSE(world.state.hasPendingRangeCommit()) << "showing the value is no edit";

    // Timecodes mean nothing as bar positions, so they are not carried over. Both fields follow
    // the emptied draft at once, with no clock advance.
    world.state.chooseRangeKind(sheet::RangeKind::beats);
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintTimeRange{}}));
    EXPECT_EQ(start.text(), "");
    EXPECT_EQ(stop.text(), "");
}

TEST(PrintEditorSheetStateTests, ARangeFieldFollowsItsValueAndCommitsItsTyping)
{
    PrintEditorStateWorld world;
    world.setDraft(printEditorDraftWithRange(PrintTimeRange{"0:10", "0:40"}));
    PrintEditorSheetRangeField stop;
    stop.setEndKey("stop");
    stop.setSheet(&world.state);
    EXPECT_EQ(stop.value(), "0:40");

    stop.setText("0:50");
    // Until the delay has passed, the typed text lives in the buffer and the draft still says
    // "0:40".
    EXPECT_EQ(world.state.rangeBuffer()->ends().stop, std::optional<std::string>("0:50"));
    world.clock.advance(400ms);
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintTimeRange{"0:10", "0:50"}}));
    EXPECT_EQ(stop.value(), "0:50");

    // Another writer (the selection read) changes the value: the field adopts it.
    PrintDraft draft = world.draft();
    draft.range = PrintTimeRange{"0:01", "0:02"};
    // Goes straight to the store, bypassing the sheet state, so the field can learn of the new
    // value just through the draft's change.
    world.model.draftStore().setDraft(draft);
    EXPECT_EQ(stop.text(), "0:02");
    world.clock.advance(400ms); // the adoption's commit writes what the draft already holds
    // The old "0:50" must be gone from the buffer by now. Were it still there, this commit would
    // give 0:01 to 0:50 and overwrite half of what the other writer set.
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintTimeRange{"0:01", "0:02"}}));
}

// --- Marker endpoints ---------------------------------------------------------------------------------

TEST(PrintEditorSheetStateTests, EndpointChoicesTurnIntoTheDraftRange)
{
    PrintEditorStateWorld world;
    world.setDraft(printEditorDraftWithRange(PrintTimeRange{}));
    // Half a marker range cannot be rendered as one, so the draft gets the whole session until the
    // other end is known too.
    world.state.chooseStartEndpointVariant(sheet::endpointToVariant(MarkerEndpoint::marker(2, "Verse")));
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintWholeSession{}}));
    world.state.chooseEndEndpointVariant(sheet::endpointToVariant(MarkerEndpoint::sessionEnd()));
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{
                                       MarkerRange{MarkerEndpoint::marker(2, "Verse"), MarkerEndpoint::sessionEnd()}}));
    // An invalid variant stands for no endpoint. Clearing one end takes the draft from the marker
    // range back to the whole session, while the start endpoint stays chosen, as the label below
    // shows.
    world.state.chooseEndEndpointVariant(QVariant());
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{PrintWholeSession{}}));
    EXPECT_TRUE(world.state.hasEditedRange());
    EXPECT_EQ(world.state.startEndpointVariant().toMap()["label"].toString(), "2 · Verse");
}

TEST(PrintEditorSheetStateTests, AnUntouchedMarkerRangeStaysWhenOnlyOneEndpointIsKnown)
{
    PrintEditorStateWorld world;
    const MarkerRange stored{MarkerEndpoint::marker(1, "Intro"), MarkerEndpoint::marker(9, "Out")};
    world.setDraft(printEditorDraftWithRange(stored));
    // The draft was seeded but no endpoint was chosen in the state. Applying must then keep the
    // stored markers, where the same call after a user choice would fall back to the whole
    // session. Otherwise opening a saved print could wipe its range.
    world.state.applyMarkerEndpoints();
    EXPECT_EQ(world.draft().range, (quenda::PrintRangeChoice{stored}));
    EXPECT_EQ(world.writes, 0);
}

TEST(PrintEditorSheetStateTests, StoredEndpointsResolveByNumberThenByUniqueName)
{
    struct Case {
        const char* name;
        MarkerEndpoint endpoint;
        std::vector<MarkerOption> markers;
        std::optional<MarkerEndpoint> expected;
    };
    // The number is tried first, and the result carries the location's current name, so 4 "Chorus"
    // becomes 4 "Chorus 2". If the number is gone the name decides, ignoring case, but it must be
    // non-empty and match one location: "Chorus" and "chorus" together leave the endpoint
    // unresolved. Session start and end need no marker list.
    const std::vector<Case> cases{
        {"renamed location found by number",
         MarkerEndpoint::marker(4, "Chorus"),
         {{4, "Chorus 2"}, {5, "Bridge"}},
         MarkerEndpoint::marker(4, "Chorus 2")},
        {"renumbered location found by name",
         MarkerEndpoint::marker(4, "Chorus"),
         {{9, "chorus"}, {5, "Bridge"}},
         MarkerEndpoint::marker(9, "chorus")},
        {"two locations of the name",
         MarkerEndpoint::marker(4, "Chorus"),
         {{9, "Chorus"}, {10, "chorus"}},
         std::nullopt},
        {"unnamed and not found", MarkerEndpoint::marker(4, ""), {{5, ""}}, std::nullopt},
        {"session end in an empty session", MarkerEndpoint::sessionEnd(), {}, MarkerEndpoint::sessionEnd()},
        {"session start", MarkerEndpoint::sessionStart(), {{1, "A"}}, MarkerEndpoint::sessionStart()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheet::resolveMarkerEndpoint(c.endpoint, c.markers), c.expected) << c.name;
    }
}

TEST(PrintEditorSheetStateTests, EndpointVariantsRoundTrip)
{
    for (const MarkerEndpoint& endpoint :
         {MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd(), MarkerEndpoint::marker(7, "Outro")}) {
        EXPECT_EQ(sheet::endpointFromVariant(sheet::endpointToVariant(endpoint)), endpoint);
    }
    EXPECT_EQ(sheet::endpointFromVariant(QVariant()), std::nullopt);
    // A map of an unknown kind gives no endpoint, just like an invalid variant, rather than being
    // read as a marker.
    EXPECT_EQ(sheet::endpointFromVariant(QVariantMap{{"kind", "nonsense"}}), std::nullopt);
}

// --- Mix source -----------------------------------------------------------------------------------------

TEST(PrintEditorSheetStateTests, ThePrintKeepsItsOwnMixSourceOnlyWhenItDiffersFromTheDefault)
{
    PrintEditorStateWorld world;
    const RouteOutput mixBus{"Mix Bus", RouteOutputType::bus, std::nullopt};
    const RouteOutput stems{"Stems", RouteOutputType::bus, std::nullopt};
    // Same name as the default but of another type, to show that the comparison covers more than
    // the name.
    const RouteOutput mixBusOutput{"Mix Bus", RouteOutputType::output, std::nullopt};
    // A copy is edited and handed back through the setter, so the model takes the new default in
    // by its normal path.
    auto settings = world.model.settings();
    settings.mixSource = mixBus;
    world.model.setSettings(settings);
    world.setDraft(PrintDraft{});

    EXPECT_EQ(world.state.mixSource(), mixBus);
    world.state.setMixSource(stems);
    EXPECT_EQ(world.draft().mixSource, stems);
    // Picking the default again removes the print's own source instead of storing a copy of it.
    // The print then follows the default if that is changed later.
    world.state.setMixSource(mixBus);
    EXPECT_EQ(world.draft().mixSource, std::nullopt);
    world.state.setMixSource(mixBusOutput);
    EXPECT_EQ(world.draft().mixSource, mixBusOutput) << "another type is another route";
}

// --- Format overrides ------------------------------------------------------------------------------

TEST(PrintEditorSheetStateTests, AFormatBindingOutsideTheOverridesReadsDefaultsAndIgnoresWrites)
{
    struct Case {
        const char* name;
        std::optional<std::vector<MultipleAudioFormat>> overrides;
        int index;
    };
    // Differs from the defaults in format and bit depth on purpose. If an index out of range were
    // moved to a neighbouring entry, the reads below would give mp3 and 16 instead of wav and 24.
    MultipleAudioFormat mp3;
    mp3.audioFormat = quenda::AudioFormat::mp3;
    mp3.bitDepth = 16;
    // The first case sits right on the boundary: two overrides have indexes 0 and 1, so 2 is the
    // first one past the end.
    const std::vector<Case> cases{
        {"past the end", std::vector<MultipleAudioFormat>{mp3, mp3}, 2},
        {"negative", std::vector<MultipleAudioFormat>{mp3}, -1},
        {"no overrides", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        PrintEditorStateWorld world;
        PrintDraft draft;
        draft.formatOverrides = c.overrides;
        world.setDraft(draft);
        EXPECT_EQ(world.state.formatOverrideValue(c.index, "bitDepth").toLongLong(), 24) << c.name;
        EXPECT_EQ(world.state.formatOverrideValue(c.index, "sampleRate").toLongLong(), 44100) << c.name;
        EXPECT_EQ(world.state.formatOverrideValue(c.index, "audioFormat").toString(), "wav") << c.name;
        EXPECT_EQ(world.state.formatOverrideValue(c.index, "mp3Quality").toString(), "high") << c.name;
        world.state.setFormatOverrideValue(c.index, "bitDepth", 32);
        EXPECT_EQ(world.writes, 0) << c.name;
        // Ignored writes must also keep absent overrides absent. A write at index 0 does not
        // create a list or add an entry.
        EXPECT_EQ(world.draft().formatOverrides, c.overrides) << c.name;
    }
    EXPECT_EQ(sheet::defaultOverrideFormat(), quenda::MultipleAudioFormat{});
}

TEST(PrintEditorSheetStateTests, WritingOneFieldChangesOnlyThatFieldOfThatOverride)
{
    PrintEditorStateWorld world;
    MultipleAudioFormat first;
    MultipleAudioFormat second;
    second.audioFormat = quenda::AudioFormat::aiff;
    second.sampleRate = 96000;
    PrintDraft draft;
    draft.formatOverrides = std::vector<MultipleAudioFormat>{first, second};
    world.setDraft(draft);

    world.state.setFormatOverrideValue(1, "bitDepth", 32);
    EXPECT_EQ(world.writes, 1);
    // Built from the second override with one field changed, so the comparison also catches a
    // write that resets its aiff format or its 96000 rate, or one that touches the first entry.
    MultipleAudioFormat expected = second;
    expected.bitDepth = 32;
    EXPECT_EQ(world.draft().formatOverrides, (std::vector<MultipleAudioFormat>{first, expected}));

    world.state.setFormatOverrideValue(0, "audioFormat", "mp3");
    world.state.setFormatOverrideValue(0, "mp3Quality", "low");
    world.state.setFormatOverrideValue(0, "sampleRate", 48000);
    EXPECT_EQ(world.state.formatOverrideValue(0, "audioFormat").toString(), "mp3");
    EXPECT_EQ(world.state.formatOverrideValue(0, "mp3Quality").toString(), "low");
    EXPECT_EQ(world.state.formatOverrideValue(0, "sampleRate").toLongLong(), 48000);
    // An unknown format name is dropped and the earlier mp3 stays, rather than falling back to the
    // default wav.
    world.state.setFormatOverrideValue(0, "audioFormat", "flac"); // no such format
    EXPECT_EQ(world.state.formatOverrideValue(0, "audioFormat").toString(), "mp3");
}

// --- Picker rows and view-local state ---------------------------------------------------------------------

TEST(PrintEditorSheetStateTests, PickerRowFillByChosenAndHovered)
{
    using quenda::ui::Theme;
    // Hovering strengthens the tint of a chosen row from 0.10 to 0.16, so the pointer remains
    // visible on it. A row that is not chosen gets the neutral fill instead.
    EXPECT_EQ(sheet::pickerRowFill(true, true), Theme::withOpacity(Theme::ember(), 0.16));
    EXPECT_EQ(sheet::pickerRowFill(true, false), Theme::withOpacity(Theme::ember(), 0.10));
    EXPECT_EQ(sheet::pickerRowFill(false, true), Theme::quaternaryFill());
    // Compares just the alpha, because the other channels of a fully transparent colour do not
    // show.
    EXPECT_EQ(sheet::pickerRowFill(false, false).alpha(), 0);
}

TEST(PrintEditorSheetStateTests, ANewStateStartsFromTheInitialValues)
{
    PrintEditorStateWorld world;
    const PrintEditorSheetState& s = world.state;
    // Time is the kind before any draft has been adopted. Opening the sheet on a stored range
    // needs the separate adopting call.
    EXPECT_EQ(s.rangeKind(), sheet::RangeKind::time);
    EXPECT_FALSE(s.isReadingSelection());
    EXPECT_EQ(s.startEndpoint(), std::nullopt);
    EXPECT_EQ(s.endEndpoint(), std::nullopt);
    EXPECT_FALSE(s.hasEditedRange());
    EXPECT_EQ(s.hoveredTrack(), std::nullopt);
    EXPECT_EQ(s.hoveredCategory(), std::nullopt);
    EXPECT_FALSE(s.isRangeExpanded());
    EXPECT_FALSE(s.isMixSourceExpanded());
    EXPECT_FALSE(s.isAudioFormatExpanded());
    EXPECT_TRUE(s.categoryFilter().isEmpty());
    EXPECT_TRUE(s.trackFilter().isEmpty());
    EXPECT_TRUE(s.collapsedFolders().empty());
    EXPECT_FALSE(s.isShowingFavoriteNeedsCategory());
    // Both buffers start without an edit, so a flush before any typing leaves the draft as it is.
    EXPECT_FALSE(s.nameBuffer()->hasText());
    EXPECT_TRUE(s.rangeBuffer()->isEmpty());

    world.state.toggleFolderCollapsed("Drums");
    EXPECT_TRUE(world.state.isFolderCollapsed("Drums"));
    world.state.toggleFolderCollapsed("Drums");
    EXPECT_FALSE(world.state.isFolderCollapsed("Drums"));
    world.state.setHoveredTrackText("Kick");
    EXPECT_EQ(world.state.hoveredTrack(), std::optional<QString>("Kick"));
    // Empty text means that nothing is hovered and is stored as no value, so a caller does not
    // have to treat an empty track name as a special case.
    world.state.setHoveredTrackText("");
    EXPECT_EQ(world.state.hoveredTrack(), std::nullopt);
}
