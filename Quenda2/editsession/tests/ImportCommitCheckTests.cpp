// An import pass's checks before commit: the status line and commit block for each destination in
// their order, the plan's sentences from the destination's own phrase, no deletions whatever the
// session holds, the confirmation's title and label, and the job's title and subtitle.

#include <Quenda2/editsession/OrganizeCommitCheck.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace quenda;
using namespace quenda::editsession;
using Kind = ImportDestinationFacts::Kind;

namespace {

// GIVEN two dropped files going into the new session "Mix", made and open in Pro Tools, every
// track routed.
OrganizeCommitInputs readyImport(std::size_t trackCount = 2)
{
    // The base every import test starts from: it passes all checks, so a row changes only what it
    // is about.
    OrganizeCommitInputs in;
    for (std::size_t i = 0; i < trackCount; ++i) {
        // The names run "File 1", "File 2" and so on, while the index counts from 0. They match
        // none of the loaded names used further down, which matters for the tests about deletions.
        in.tracks.emplace_back(QUuid::createUuid(), "File " + std::to_string(i + 1), std::vector<ve::TrackClip>{},
                               static_cast<std::int64_t>(i), ve::TrackCategory{"Other", 0x888888});
        // Ids are random, so the routed set has to be filled from the track just added.
        in.routedTrackIds.insert(in.tracks.back().id);
    }
    // This is the general flag for an open session. The destination carries its own sessionIsOpen,
    // and the rows change the two separately.
    in.sessionOpen = true;
    in.placeTracksType = PlaceTracksType::inRoutingFolder;
    // Having a destination at all is what makes these inputs an import; without one the same
    // functions treat them as an organise pass.
    in.importDestination = ImportDestinationFacts{
        .kind = Kind::newSession,
        .built = true,
        .sessionIsOpen = true,
        .sessionFileName = "Mix",
        .nameHasProblem = false,
        .summary = "into the new session \u201CMix\u201D",
    };
    return in;
}

// change is a plain function pointer, so the lambdas in the rows can't capture anything. status is
// nullopt when the commit may go ahead.
struct ImportStatusCase {
    const char* what;
    void (*change)(OrganizeCommitInputs&);
    std::optional<std::string> status;
};

class ImportStatusTable : public ::testing::TestWithParam<ImportStatusCase> {};

// The status line and the commit block are held together: a commit is allowed exactly when there
// is no status to show. A new reason to refuse therefore needs a sentence too.
TEST_P(ImportStatusTable, statusLineAndCommitBlock)
{
    const ImportStatusCase& c = GetParam();
    OrganizeCommitInputs in = readyImport();
    // Each row starts from fresh ready inputs, so a change can't carry over into the next.
    c.change(in);
    EXPECT_EQ(organizeStatusText(in), c.status) << c.what;
    EXPECT_EQ(canCommitOrganize(in), !c.status.has_value()) << c.what;
}

// When several things are wrong, only the first is reported. Missing tracks come before the
// destination, and the destination's name comes before its folder and before the placement. The
// rows that break two things at once fix this order, so they should keep both faults.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportStatusTable,
    ::testing::Values(
        ImportStatusCase{"the new session made and open", [](OrganizeCommitInputs&) {}, std::nullopt},
        ImportStatusCase{"ready but the placement is incomplete",
                   [](OrganizeCommitInputs& in) { in.placementIncomplete = true; }, "Placement incomplete."},
        ImportStatusCase{"a name of spaces and tabs only",
                   [](OrganizeCommitInputs& in) {
                       // Three faults at once, a blank name, an unbuilt destination and an
                       // incomplete placement, and the name is the one reported.
                       in.importDestination->built = false;
                       in.importDestination->sessionFileName = " \t ";
                       in.placementIncomplete = true;
                   },
                   "Name the session (step 1)."},
        ImportStatusCase{"a name the model refuses",
                   [](OrganizeCommitInputs& in) {
                       // The destination is unbuilt here as well, but the refused name wins over
                       // the missing folder.
                       in.importDestination->built = false;
                       in.importDestination->sessionFileName = "Mi/x";
                       in.importDestination->nameHasProblem = true;
                   },
                   "That session name can't be used (step 1)."},
        ImportStatusCase{"a name with a pasted line break is no empty name",
                   [](OrganizeCommitInputs& in) {
                       // Blank means spaces and tabs only. A line break doesn't count as blank, so
                       // this name is reported as unusable instead of missing.
                       in.importDestination->built = false;
                       in.importDestination->sessionFileName = "\n";
                       in.importDestination->nameHasProblem = true;
                   },
                   "That session name can't be used (step 1)."},
        ImportStatusCase{"a good name and no folder",
                   [](OrganizeCommitInputs& in) { in.importDestination->built = false; },
                   "Choose a folder for the session (step 2)."},
        ImportStatusCase{"a template's session named, no folder",
                   [](OrganizeCommitInputs& in) {
                       // A template's session goes through the same steps as a new one, so it gets
                       // the same sentence.
                       in.importDestination->kind = Kind::fromTemplate;
                       in.importDestination->built = false;
                   },
                   "Choose a folder for the session (step 2)."},
        ImportStatusCase{"the new session not yet made in Pro Tools",
                   [](OrganizeCommitInputs& in) { in.importDestination->sessionIsOpen = false; },
                   "Create the session in Pro Tools (step 3)."},
        ImportStatusCase{"the template's session not yet made",
                   [](OrganizeCommitInputs& in) {
                       // Same pairing as in the row before: kind changes, and the step's wording
                       // doesn't.
                       in.importDestination->kind = Kind::fromTemplate;
                       in.importDestination->sessionIsOpen = false;
                   },
                   "Create the session in Pro Tools (step 3)."},
        ImportStatusCase{"an existing session chosen, not open",
                   [](OrganizeCommitInputs& in) {
                       // The session already exists, so the user is told to open it and not to
                       // create it.
                       in.importDestination->kind = Kind::existingSession;
                       in.importDestination->sessionIsOpen = false;
                   },
                   "Open the chosen session in Pro Tools first."},
        ImportStatusCase{"no existing session chosen",
                   [](OrganizeCommitInputs& in) {
                       // The name is empty here too, but the request to name the session belongs
                       // to the new and template kinds. An existing session without a choice gets
                       // the general sentence.
                       in.importDestination->kind = Kind::existingSession;
                       in.importDestination->built = false;
                       in.importDestination->sessionFileName.clear();
                   },
                   "Destination incomplete."},
        ImportStatusCase{"the current session with none open",
                   [](OrganizeCommitInputs& in) {
                       // No session is open either, yet the unbuilt destination is what gets
                       // reported.
                       in.sessionOpen = false;
                       in.importDestination->kind = Kind::currentSession;
                       in.importDestination->built = false;
                   },
                   "Destination incomplete."},
        ImportStatusCase{"the current session built but none open",
                   [](OrganizeCommitInputs& in) {
                       // built stays true and so does the general sessionOpen flag. The
                       // destination's own flag alone brings up this sentence.
                       in.importDestination->kind = Kind::currentSession;
                       in.importDestination->sessionIsOpen = false;
                   },
                   "No Pro Tools session open."},
        ImportStatusCase{"no tracks, whatever the destination",
                   [](OrganizeCommitInputs& in) {
                       // The unbuilt destination would give its own sentence if the tracks weren't
                       // checked first.
                       in.tracks.clear();
                       in.importDestination->built = false;
                   },
                   "No tracks to import."}));

// summary is the whole plan text, so spacing and order between its sentences are checked along
// with the words.
struct ImportPlanCase {
    const char* what;
    void (*change)(OrganizeCommitInputs&);
    std::string summary;
};

class ImportPlanTable : public ::testing::TestWithParam<ImportPlanCase> {};

TEST_P(ImportPlanTable, sentencesInOrder)
{
    const ImportPlanCase& c = GetParam();
    OrganizeCommitInputs in = readyImport();
    c.change(in);
    EXPECT_EQ(organizePlanSummary(in), c.summary) << c.what;
}

// The plan opens with the destination's own phrase and raises its first letter, so "into" becomes
// "Into". A phrase that starts with a quotation mark has no letter to raise and stays as it is.
// The sentence about routing follows only when some track has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportPlanTable,
    ::testing::Values(
        ImportPlanCase{"the destination's phrase opens the plan", [](OrganizeCommitInputs&) {},
                 "Into the new session \u201CMix\u201D at Session Start, placed In Routing Folder."},
        ImportPlanCase{"an existing session, at a marker below a track",
                 [](OrganizeCommitInputs& in) {
                     // The destination's kind is left as it was, since the plan takes its opening
                     // from this phrase.
                     in.importDestination->summary = "into \u201CSong 3\u201D";
                     in.importType = ImportationType::marker;
                     in.placeTracksType = PlaceTracksType::belowATrack;
                 },
                 "Into \u201CSong 3\u201D at Marker, placed Below a Track."},
        ImportPlanCase{"a phrase opening with a quote keeps it",
                 [](OrganizeCommitInputs& in) { in.importDestination->summary = "\u201Cx\u201D"; },
                 "\u201Cx\u201D at Session Start, placed In Routing Folder."},
        ImportPlanCase{"the session's other tracks are never deleted by an import",
                 [](OrganizeCommitInputs& in) {
                     // Neither name is among the imported tracks, so an organise pass would
                     // announce both as deletions. Clearing the routes as well shows that the plan
                     // still goes on to its next sentence.
                     in.loadedAudioTrackNames = {"Kick", "Snare"};
                     in.routedTrackIds.clear();
                 },
                 "Into the new session \u201CMix\u201D at Session Start, placed In Routing Folder. "
                 "2 without routing."}));

TEST(ImportCommitTexts, noDeletionsWhateverTheSessionHolds)
{
    OrganizeCommitInputs in = readyImport();
    // Mono names and a stereo pair are both present, so neither of the two ways to a deletion may
    // apply to an import.
    in.loadedAudioTrackNames = {"Kick", "Snare"};
    in.loadedStereoPairs = {StereoTrackPair{"Kick", "Kick.L", "Kick.R", true}};
    EXPECT_TRUE(tracksToDeleteFromSession(in).empty());
}

TEST(ImportCommitTexts, confirmationTitleAndLabelsFollowTheScreen)
{
    // A single track is used first because the label has a singular form of its own.
    OrganizeCommitInputs import1 = readyImport(1);
    EXPECT_EQ(commitConfirmTitle(import1), "Import into Pro Tools?");
    EXPECT_EQ(commitConfirmLabel(import1), "Import 1 Track");
    EXPECT_EQ(commitConfirmLabel(readyImport(2)), "Import 2 Tracks");
    // This one takes the count directly and needs no inputs.
    EXPECT_EQ(importConfirmLabel(12), "Import 12 Tracks");

    OrganizeCommitInputs organize = readyImport(1);
    // Dropping the destination turns the same inputs into an organise pass, and both the title and
    // the verb follow.
    organize.importDestination.reset();
    EXPECT_EQ(commitConfirmTitle(organize), "Organize a Pro Tools session?");
    EXPECT_EQ(commitConfirmLabel(organize), "Organize 1 Track");
}

// typed is the name as the user left it, with its outer spaces and tabs.
struct ImportTitleCase {
    const char* typed;
    Kind kind;
    const char* title;
};

TEST(ImportCommitTexts, jobTitleIsTheTypedNameWhateverTheDestination)
{
    // The name is trimmed, so "  Drums\t " becomes "Drums". If nothing is left, the fixed title
    // "Quenda Import" stands in, whatever the kind.
    const ImportTitleCase cases[] = {
        {"  Drums\t ", Kind::newSession, "Drums"},
        {"Drums", Kind::existingSession, "Drums"},
        {"Mix 4", Kind::currentSession, "Mix 4"},
        {"", Kind::newSession, "Quenda Import"},
        {" \t ", Kind::fromTemplate, "Quenda Import"},
    };
    for (const ImportTitleCase& c : cases) {
        OrganizeCommitInputs in = readyImport();
        // The open session gets a different name so that a title taken from it by mistake would
        // show, above all for the current-session kind.
        in.openSessionName = "Open One";
        in.importDestination->kind = c.kind;
        in.importDestination->sessionFileName = c.typed;
        // The quotes in the message make names of only spaces and tabs visible in a failure.
        EXPECT_EQ(organizeJobTitle(in), c.title) << '"' << c.typed << '"';
    }
    EXPECT_EQ(organizeJobSubtitle(1), "1 track");
    EXPECT_EQ(organizeJobSubtitle(3), "3 tracks");
    EXPECT_EQ(addedToQueueNotice("Drums"), "Added \u201CDrums\u201D to the queue");
}

} // namespace
