// The template track matcher's run and its bookkeeping over a scripted PTSL client on virtual
// time. The dialog, width and clip steps are played by a small in-memory session, so that each
// case can assert what the user is told and which tracks and clips the session is left with.

#include <Quenda2/automation/PhaseProgress.h>
#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/templates/ProToolsTemplateTrackMatcher.h>
#include <Quenda2/automation/tracks/ClipboardGuard.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/SystemInfo.h>

#include "tests/support/FixtureSupport.h"
#include "tests/support/WorkspaceWorld.h"

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/logging/Logger.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {
namespace {

using namespace std::chrono_literals;
using Matcher = ProToolsTemplateTrackMatcher;
using ptk::TrackFormat;
using ptk::TrackType;

// Builds an audio track, mono and at the top level unless told otherwise. An empty parent means
// the track is in no folder; a parent is given by the folder's name, not by its position in the
// list.
ptk::Track audio(std::string name, TrackFormat format = TrackFormat::mono, std::string parent = {})
{
    return ptk::Track{.name = std::move(name), .type = TrackType::audio, .format = format, .parent = std::move(parent)};
}

// Builds a track of another type and leaves its width at the default of ptk::Track, since the
// cases look at the type of these tracks and not at their format.
ptk::Track ofType(std::string name, TrackType type, std::string parent = {})
{
    return ptk::Track{.name = std::move(name), .type = type, .parent = std::move(parent)};
}

// Turns an error into the text expected in the log. Going through sk::describe keeps the
// expectations free of that function's exact wording.
std::string describe(const std::exception_ptr& error)
{
    return sk::describe(error);
}

// A session the scripted steps change as Pro Tools would: tracks in list order, clips by track.
struct SessionModel {
    // The order matters: copies go in right behind their original, and the cases compare the whole
    // list of names in order.
    std::vector<ptk::Track> tracks;
    // Keyed by track name, so a rename has to carry the entry over to the new key. A track without
    // an entry has no clips.
    std::map<std::string, std::vector<std::string>> clips;
    // Filled only by a move listed in strandedMoves. Clips here are on no track, yet they don't
    // count as lost.
    std::vector<std::string> clipboard;
    std::vector<std::string> lostClips; // clips on a track that was deleted
    // Each failing read counts this down by one, so a value of 2 fails two reads and lets the
    // third one answer.
    int failingReads = 0;               // the next track-list reads that fail

    // Returns the first track of that name, or null if there is none. The pointer goes into the
    // vector, so it must not be kept across an insertion or a removal. Several scripted steps
    // dereference it unchecked and rely on the run naming tracks that exist.
    ptk::Track* find(const std::string& name)
    {
        const auto found =
            std::find_if(tracks.begin(), tracks.end(), [&](const ptk::Track& t) { return t.name == name; });
        return found == tracks.end() ? nullptr : &*found;
    }
    // Removes a track together with whatever it still holds. The clips are noted in lostClips
    // rather than dropped silently, which is how a case notices that a track was deleted before
    // its clips had been moved away. A name that isn't in the session changes nothing.
    void remove(const std::string& name)
    {
        std::erase_if(tracks, [&](const ptk::Track& t) { return t.name == name; });
        if (const auto c = clips.find(name); c != clips.end()) {
            lostClips.insert(lostClips.end(), c->second.begin(), c->second.end());
            clips.erase(c);
        }
    }
    // Gives the track names in list order, so one comparison checks both which tracks are left and
    // where they stand.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const ptk::Track& t : tracks) {
            out.push_back(t.name);
        }
        return out;
    }
};

// The run's own logic over scripted dialog, width and clip steps.
class ScriptedMatcher final : public Matcher {
public:
    // The same virtual clock is passed for both time arguments of the matcher, so its pauses and
    // its time readings move together. The session is held by reference and has to outlive the
    // matcher.
    ScriptedMatcher(ptk::PTSLClient& ptsl, DAWWindowOps& ops, sk::VirtualTime& time, sk::Workspace& workspace,
                    SessionModel& session)
        : Matcher(ptsl, ops, time, time, workspace)
        , session_(session)
    {
    }

    // --- script ---
    std::optional<std::string> duplicateError;
    // Copies made beyond the number asked for. With 1, a request for two copies yields three,
    // which the run must notice and undo.
    int extraCopies = 0;
    // When set, the copies get this type instead of the original's, to play a duplication whose
    // result can't take audio clips.
    std::optional<TrackType> copyType;
    std::vector<ptk::Track> addedMeanwhile; // tracks something else adds during the duplication
    // Names of copies, not of imported tracks: convertWidth is handed the copies, so a case writes
    // for example "Kick Tmpl.dup2" here.
    std::set<std::string> unconvertible;
    std::set<std::string> failingMoves;  // imported names whose move throws
    std::set<std::string> strandedMoves; // imported names whose clips end on the clipboard
    // Names for which deleteAndConfirm answers false and leaves the track in place.
    // removeEmptyCopies doesn't look at this set.
    std::set<std::string> undeletable;
    // Handed to the session at the end of a successful duplication. The reads before it still
    // work, so a case can fail just the read that looks for the new copies.
    int failReadsAfterDuplicate = 0;
    // Called at the start of each move, before any scripted failure. The cancellation case uses it
    // to request a stop while a pair is in progress.
    std::function<void()> onMove;

    // --- record ---
    std::vector<std::string> steps;

    // Puts the copies directly behind the original, named with ".dup1", ".dup2" and so on. For
    // "Kick Tmpl" with a count of 2 the list becomes Kick Tmpl, Kick Tmpl.dup1, Kick Tmpl.dup2,
    // Gtr and so on. The copies get no clips entry, so they start out empty.
    QCoro::Task<void> duplicateTrack(std::string name, std::int64_t count) override
    {
        // Recorded before the scripted failure, so an attempt that throws leaves its trace too. A
        // test that expects no steps therefore proves that nothing was even tried.
        steps.push_back("duplicate " + name + " x" + std::to_string(count));
        if (duplicateError) {
            throw CoreError::automationFailed(*duplicateError);
        }
        // Copied by value because the insertions below may reallocate the vector, which would
        // leave a pointer or reference to the original dangling.
        const ptk::Track original = *session_.find(name);
        auto at = std::find_if(session_.tracks.begin(), session_.tracks.end(),
                               [&](const ptk::Track& t) { return t.name == name; });
        ++at;
        // Counts from 1 so that the number in the name matches the copy's place. A count of 2 with
        // one extra copy runs from 1 to 3.
        for (int i = 1; i <= count + extraCopies; ++i) {
            ptk::Track copy = original;
            copy.name = name + ".dup" + std::to_string(i);
            copy.type = copyType.value_or(original.type);
            // insert returns the position of the new element, valid even after a reallocation.
            // Stepping past it keeps the copies in ascending order; inserting at the same place
            // each time would reverse them.
            at = std::next(session_.tracks.insert(at, copy));
        }
        // These land at the end of the list, and no step records them, so the run can learn of
        // them only by comparing track lists.
        session_.tracks.insert(session_.tracks.end(), addedMeanwhile.begin(), addedMeanwhile.end());
        // This replaces whatever count was left, so with the default of 0 the reads after a
        // duplication succeed.
        session_.failingReads = failReadsAfterDuplicate;
        co_return;
    }

    // Answers with the names that were converted. A failure shows as a name missing from the
    // answer, not as an exception, which lets the run drop one pair and go on with the others.
    QCoro::Task<std::set<std::string>> convertWidth(std::vector<std::string> names, TrackFormat format) override
    {
        steps.push_back(std::string("convert ") + std::string(ptk::displayName(format)) + " "
                        + sk::text::joined(names, "|"));
        std::set<std::string> converted;
        for (const std::string& name : names) {
            if (!unconvertible.contains(name)) {
                // The names are taken to be in the session; an unknown one would dereference null
                // here.
                session_.find(name)->format = format;
                converted.insert(name);
            }
        }
        co_return converted;
    }

    // Plays the cut and paste of one track's clips. The failures come in the order in which they
    // could strike: a refused cut leaves everything as it was, a failed paste in failingMoves
    // leaves the clips on the source, and one in strandedMoves leaves them on the clipboard.
    QCoro::Task<void> moveClips(std::string source, std::string destination) override
    {
        steps.push_back("move " + source + " > " + destination);
        if (onMove) {
            onMove();
        }
        // Another cut would replace the clips waiting on the clipboard, so the step refuses as
        // long as the guard inherited from the matcher is held. The run is expected to stop
        // earlier; this makes a missed check show up as a failed move.
        if (clipboard_->isHeld()) {
            throw CoreError::automationFailed("no Cut");
        }
        // Thrown before the clips are touched, so the source still holds them and the imported
        // track can stay as it was.
        if (failingMoves.contains(source)) {
            throw ptk::PTSLError::commandFailed("Paste failed");
        }
        // The clips are taken out and the source's entry erased before anything else happens.
        // Deleting the imported track afterwards then loses nothing, and the copy can be renamed
        // to a name that no entry uses.
        std::vector<std::string> moving = std::move(session_.clips[source]);
        session_.clips.erase(source);
        // The clips are already off the source here and go to the clipboard instead of the
        // destination. The guard has to be told before the exception leaves, since that record is
        // what holds back later cuts, even those of another run.
        if (strandedMoves.contains(source)) {
            session_.clipboard = moving;
            co_await clipboard_->strand(std::vector<std::string>(1, source));
            throw ClipsOnClipboard("Paste failed");
        }
        // Appends instead of assigning, so clips that the destination already holds survive.
        // Looking the destination up also creates an empty entry when the source had no clips.
        auto& onto = session_.clips[destination];
        onto.insert(onto.end(), moving.begin(), moving.end());
        co_return;
    }

    // False means that the track is still there, unchanged. The run then can't give the copy the
    // imported name and has to report under which name the clips are to be found.
    QCoro::Task<bool> deleteAndConfirm(std::string name) override
    {
        steps.push_back("delete " + name);
        if (undeletable.contains(name)) {
            co_return false;
        }
        // Anything still on the track at this point ends up in lostClips, so a run that deletes
        // before it moves fails the check for lost clips.
        session_.remove(name);
        co_return true;
    }

    // Takes the run's word that the copies are empty. If one did hold clips, the model would count
    // them as lost and the case would fail.
    QCoro::Task<void> removeEmptyCopies(std::vector<std::string> names) override
    {
        steps.push_back("remove " + sk::text::joined(names, "|"));
        for (const std::string& name : names) {
            session_.remove(name);
        }
        co_return;
    }

private:
    SessionModel& session_;
};

// Ties the fake client, the session model and the scripted matcher together: reads and renames
// made through the client act on the same session that the scripted steps change. What a test
// asserts about the session is therefore the sum of both.
class TemplateTrackMatcherTest : public ::testing::Test {
protected:
    TemplateTrackMatcherTest()
    {
        // The import phase marker is written below the application support folder, so that folder
        // is pointed at a temporary one. The override is static and outlives this object unless it
        // is taken back.
        SystemInfo::overrideApplicationSupport(root.path());
        // Fails as long as failures are scripted and otherwise returns the tracks as they are at
        // that moment, so a read after a duplication sees the copies.
        ptsl.onTrackList = [this] {
            if (session.failingReads > 0) {
                --session.failingReads;
                throw ptk::PTSLError::commandFailed("GetTrackList failed");
            }
            return session.tracks;
        };
        // A rename changes the track and moves its clips to the new key. Without the second half,
        // the clips of "Kick Tmpl.dup1" would stay under that name after the track had become
        // "Gtr".
        ptsl.onRenameTargetTrack = [this](const std::string& from, const std::string& to) {
            session.find(from)->name = to;
            // Taking the node out and giving it a new key keeps the list of clips without copying
            // it. A track without clips yields an empty node, and then there is nothing to put
            // back.
            if (auto c = session.clips.extract(from)) {
                c.key() = to;
                session.clips.insert(std::move(c));
            }
        };
    }
    // Lifts the override again, so that later tests in the same process don't write into a folder
    // that is gone.
    ~TemplateTrackMatcherTest() override { SystemInfo::overrideApplicationSupport(std::nullopt); }

    // Runs a task to its end on virtual time and returns its value. The result type needs a
    // default constructor, because a run that never ends is answered with an empty value after the
    // failure is noted.
    template <class T> T run(QCoro::Task<T> task)
    {
        bool done = false;
        std::optional<T> result;
        // The lambda captures nothing and takes all it needs as parameters. A coroutine's
        // parameters live in its frame, while the lambda object itself is gone once this statement
        // ends, so captures would dangle at the first resumption. The task is kept in a variable
        // so that it lives through the loop below.
        auto running = [](QCoro::Task<T> task, bool& done, std::optional<T>& result) -> QCoro::Task<void> {
            result = co_await std::move(task);
            done = true;
        }(std::move(task), done, result);
        // The language check reads Pro Tools' bundle on a worker: wait for it in real time, and
        // move virtual time whenever the run sleeps.
        QElapsedTimer watchdog;
        // Measures real time, unlike everything the run sees, so that a run stuck on something
        // that never comes ends as a failure after ten seconds instead of hanging the suite.
        watchdog.start();
        while (!done && watchdog.elapsed() < 10000) {
            // Everything that is ready runs before the clock is moved, so a pause is skipped only
            // once nothing else can be done at the current virtual time.
            world.time.runUntilIdle();
            // With no sleeper left to wake, the run can only be waiting for work outside virtual
            // time, so Qt gets a short turn to deliver it. The check of done comes first so that a
            // finished run doesn't move the clock any further.
            if (done || !world.time.advanceToNextDeadline()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            }
        }
        // A failed expectation rather than an exception: the test goes on with an empty result,
        // and its own checks then fail beside this message.
        EXPECT_TRUE(done) << "the run did not end";
        return result.value_or(T{});
    }

    // Runs the fixture's matcher with the fixture's plan and collects every progress report. The
    // default stop token belongs to no source, so such a run can't be cancelled.
    Matcher::Result match(const std::vector<Matcher::Request>& requests, std::stop_token stop = {})
    {
        return run(matcher.match(
            requests, plan, [this](const ImportProgress& p) { reports.push_back(p); }, stop));
    }

    // Picks out the lines of the matcher by their prefix, so exact comparisons aren't upset by
    // what other parts log during the run, such as the language check.
    std::vector<std::string> matcherLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : capture.lines()) {
            if (line.starts_with("templateMatch: ")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Declared first and so destroyed last, after the members that may still use files below it.
    testsupport::TemporaryFolder root;
    sk::log::ScopedCapture capture;
    test::WorkspaceWorld world;
    ptk::FakePTSLClient ptsl;
    ProToolsWindowOps windowOps{world.time, world.workspace};
    SessionModel session;
    // Holds references to the client, the window operations, the world and the session, so it has
    // to stay declared after them: members are built in this order and destroyed in reverse.
    ScriptedMatcher matcher{ptsl, windowOps, world.time, world.workspace, session};
    // The matching phase stands second, which is why the expected reports carry the index 1.
    std::vector<ImportPhase> plan{ImportPhase::importingTracks, ImportPhase::matchingTemplateTracks};
    std::vector<ImportProgress> reports;
};

// The expected error texts are made from the same errors that the script throws, so a change in
// how errors are described changes both sides of the comparison.
const std::string pasteFailed = describe(std::make_exception_ptr(ptk::PTSLError::commandFailed("Paste failed")));
const std::string readFailed = describe(std::make_exception_ptr(ptk::PTSLError::commandFailed("GetTrackList failed")));
const std::string renameFailed = describe(std::make_exception_ptr(ptk::PTSLError::commandFailed("Rename failed")));

using Clips = std::map<std::string, std::vector<std::string>>;

// Kick Tmpl and Bass Tmpl are template tracks; Gtr, Keys and Vox were imported.
std::vector<ptk::Track> baseTracks()
{
    // The widths are chosen for the cases. Gtr is mono like both templates and needs no
    // conversion, Keys is stereo and needs one, and the width of Vox can't be read. Synth stands
    // among them as a track that is no audio track at all.
    return {audio("Kick Tmpl"),
            audio("Gtr"),
            audio("Keys", TrackFormat::stereo),
            audio("Vox", TrackFormat::unknown),
            ofType("Synth", TrackType::midi),
            audio("Bass Tmpl")};
}
// Each clip has a name of its own, so the final map shows where each one ended up. Bass Tmpl and
// Synth have no clips and therefore no entry.
const Clips baseClips{{"Kick Tmpl", {"tk"}}, {"Gtr", {"g1", "g2"}}, {"Keys", {"k1"}}, {"Vox", {"v1"}}};

// One row of the table: what is asked for, how the session and the script differ from the plain
// case, and what must come out. The defaults stand for a run without trouble, so a row names only
// its differences. Designated initialisers must follow the order of declaration, so moving a field
// here means reordering the rows that name it.
struct RunCase {
    const char* name;
    std::vector<Matcher::Request> requests;
    // the session: the base tracks, with these changes
    std::vector<ptk::Track> extraTracks{};
    // Added by insertion, which doesn't replace an existing entry. It can give clips to extra
    // tracks but can't change those of the base tracks.
    Clips extraClips{};
    // When unset, the template keeps the mono width of the base tracks.
    std::optional<TrackFormat> templateFormat{}; // Kick Tmpl's
    // the script
    std::optional<std::string> duplicateError{};
    int extraCopies = 0;
    std::optional<TrackType> copyType{};
    std::vector<ptk::Track> addedMeanwhile{};
    std::set<std::string> unconvertible{};
    // Keyed by imported names, as are strandedMoves and undeletable, whereas unconvertible holds
    // the names of copies.
    std::set<std::string> failingMoves{};
    std::set<std::string> strandedMoves{};
    std::set<std::string> undeletable{};
    bool renameFails = false;
    // Counts from the first read of the run, while the next field starts counting only after a
    // duplication. A run tries a read eight times, so 8 uses up all attempts, and any smaller
    // number would let the run recover.
    int failingReads = 0;
    int failReadsAfterDuplicate = 0;
    // what the caller and the user see
    std::set<std::string> moved{};
    // Compared as a whole and in order: a warning too many, a missing one or two in the wrong
    // order fails the case.
    std::vector<std::string> warnings{};
    std::vector<std::string> lines{};
    // Has no useful default, as an empty list would mean an empty session, so each row has to give
    // it.
    std::vector<std::string> finalTracks{};
    // Lists only tracks that hold clips; empty entries of the session are filtered out before the
    // comparison.
    Clips finalClips{};
    std::vector<std::string> clipboard{};
};

// googletest finds this by its name and argument types and uses it to print the parameter, so a
// failure shows the row's name instead of a dump of its bytes.
void PrintTo(const RunCase& row, std::ostream* out)
{
    *out << row.name;
}

class MatchRun : public TemplateTrackMatcherTest, public ::testing::WithParamInterface<RunCase> {};

// Sets up the session and the script from the row, runs the requests once and compares everything
// that the run leaves behind. The row's defaults are copied over as well, so there is no branch
// for fields that a case doesn't mention.
TEST_P(MatchRun, CarriesOutWhatItCanAndReportsTheRest)
{
    const RunCase& row = GetParam();
    // GIVEN the session and Pro Tools' behaviour the case describes
    session.tracks = baseTracks();
    // The extra tracks follow the base tracks, so they come last in the list, as the expected
    // names of the rows with folders show.
    session.tracks.insert(session.tracks.end(), row.extraTracks.begin(), row.extraTracks.end());
    if (row.templateFormat) {
        session.find("Kick Tmpl")->format = *row.templateFormat;
    }
    session.clips = baseClips;
    session.clips.insert(row.extraClips.begin(), row.extraClips.end());
    session.failingReads = row.failingReads;
    matcher.duplicateError = row.duplicateError;
    matcher.extraCopies = row.extraCopies;
    matcher.copyType = row.copyType;
    matcher.addedMeanwhile = row.addedMeanwhile;
    matcher.unconvertible = row.unconvertible;
    matcher.failingMoves = row.failingMoves;
    matcher.strandedMoves = row.strandedMoves;
    matcher.undeletable = row.undeletable;
    matcher.failReadsAfterDuplicate = row.failReadsAfterDuplicate;
    if (row.renameFails) {
        // Makes the client itself fail the rename, as that step isn't among those the scripted
        // matcher replaces.
        ptsl.fail("renameTargetTrack", ptk::PTSLError::commandFailed("Rename failed"));
    }

    // WHEN the run carries out the requests
    const Matcher::Result result = match(row.requests);

    // THEN the caller gets the moved names and the warnings, the log says what happened
    EXPECT_EQ(result.moved, row.moved);
    EXPECT_EQ(result.warnings, row.warnings);
    EXPECT_EQ(matcherLines(), row.lines);
    // AND the session holds the expected tracks, every clip on a track (or the clipboard), none lost
    EXPECT_EQ(session.names(), row.finalTracks);
    // Looking up a track in the clips map can leave an empty entry behind, as moving a track
    // without clips does. Those say nothing about the session, so they are left out before the
    // comparison.
    Clips clips;
    for (const auto& [track, list] : session.clips) {
        if (!list.empty()) {
            clips[track] = list;
        }
    }
    EXPECT_EQ(clips, row.finalClips);
    EXPECT_EQ(session.clipboard, row.clipboard);
    // Checked in each case, whatever else it expects: clips may stay, move or wait on the
    // clipboard, but a deleted track must not have taken any with it.
    EXPECT_TRUE(session.lostClips.empty()) << sk::text::joined(session.lostClips, ", ");
}

// Also the expected order after Gtr has been moved onto a copy of Kick Tmpl. The copy stands right
// behind Kick Tmpl, the old Gtr is deleted from the place after it and the copy takes its name, so
// the list reads as before.
const std::vector<std::string> untouched{"Kick Tmpl", "Gtr", "Keys", "Vox", "Synth", "Bass Tmpl"};
const std::string oneDone = "templateMatch: 1/1 track(s) moved onto template duplicates across 1 template(s)";

// The final order follows from the copies standing behind their template. In
// aFailedMoveRemovesOnlyItsCopy the list is first Kick Tmpl, Kick Tmpl.dup1, Kick Tmpl.dup2, Gtr,
// Keys. The first copy is removed, Keys moves onto the second and its old track is deleted, so
// Keys ends before Gtr. The row's name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Runs, MatchRun,
    ::testing::Values(
        RunCase{.name = "movesConvertsAndRenames",
                .requests = {{"Gtr", "Kick Tmpl"}, {"Keys", "Kick Tmpl"}},
                .moved = {"Gtr", "Keys"},
                .lines = {"templateMatch: 'Kick Tmpl' \u00d72 \u2192 [Kick Tmpl.dup1 | Kick Tmpl.dup2]",
                          "templateMatch: 'Gtr' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup1')",
                          "templateMatch: 'Keys' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup2')",
                          "templateMatch: 2/2 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = {"Kick Tmpl", "Gtr", "Keys", "Vox", "Synth", "Bass Tmpl"},
                .finalClips = {{"Kick Tmpl", {"tk"}}, {"Gtr", {"g1", "g2"}}, {"Keys", {"k1"}}, {"Vox", {"v1"}}}},
        RunCase{.name = "namesMissingOrNotAudioAreWarnedAbout",
                .requests = {{"Synth", "Kick Tmpl"}, {"Ghost", "Kick Tmpl"}, {"Gtr", "Kick Tmpl"}, {"", "Kick Tmpl"}},
                .moved = {"Gtr"},
                .warnings = {"Match template: \u201cSynth\u201d is a midi, not an audio track, so it wasn't matched",
                             "Match template: \u201cGhost\u201d isn't in the session any more, so it wasn't matched"},
                .lines = {"templateMatch: 'Kick Tmpl' \u00d71 \u2192 [Kick Tmpl.dup1]",
                          "templateMatch: 'Gtr' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup1')",
                          "templateMatch: 1/4 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = untouched,
                .finalClips = baseClips},
        RunCase{.name = "aMissingTemplateTrackLeavesTheGroup",
                .requests = {{"Gtr", "Lead"}, {"Keys", "Lead"}},
                .warnings = {"Match template: template track \u201cLead\u201d isn't in the session, so Gtr, Keys were "
                             "left as imported"},
                .lines = {"templateMatch: template track 'Lead' isn't in the session \u2014 skipping 2 track(s)",
                          "templateMatch: 0/2 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = untouched,
                .finalClips = baseClips},
        RunCase{.name = "aTemplateMatchedOnlyIgnoringCaseThatIsNoAudioTrack",
                .requests = {{"Gtr", "synth"}},
                .warnings = {"Match template: template track \u201csynth\u201d is a midi, not an audio track, so Gtr "
                             "were left as imported"},
                .lines = {"templateMatch: template track 'synth' is a midi, not an audio track \u2014 skipping 1 "
                          "track(s)",
                          "templateMatch: 0/1 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = untouched,
                .finalClips = baseClips},
        RunCase{.name = "aTemplateMatchedOnlyIgnoringCaseIsDuplicated",
                .requests = {{"Gtr", "KICK TMPL"}},
                .moved = {"Gtr"},
                .lines = {"templateMatch: 'Kick Tmpl' \u00d71 \u2192 [Kick Tmpl.dup1]",
                          "templateMatch: 'Gtr' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup1')", oneDone},
                .finalTracks = untouched,
                .finalClips = baseClips},
        RunCase{
            .name = "aFolderTemplateDuplicatesItsFirstAudioMemberAtAnyDepth",
            .requests = {{"Gtr", "Drums"}},
            .extraTracks = {ofType("Drums", TrackType::basicFolder), ofType("Inner", TrackType::basicFolder, "Drums"),
                            ofType("Clock", TrackType::midi, "Inner"), audio("Snare", TrackFormat::mono, "Inner")},
            .extraClips = {{"Snare", {"s1"}}},
            .moved = {"Gtr"},
            .lines = {"templateMatch: 'Drums' is a folder \u2014 duplicating its member 'Snare' (duplicates land "
                      "inside the folder)",
                      "templateMatch: 'Snare' \u00d71 \u2192 [Snare.dup1]",
                      "templateMatch: 'Gtr' \u2190 'Snare' (via 'Snare.dup1')", oneDone},
            .finalTracks = {"Kick Tmpl", "Keys", "Vox", "Synth", "Bass Tmpl", "Drums", "Inner", "Clock", "Snare",
                            "Gtr"},
            .finalClips =
                {{"Kick Tmpl", {"tk"}}, {"Gtr", {"g1", "g2"}}, {"Keys", {"k1"}}, {"Vox", {"v1"}}, {"Snare", {"s1"}}}},
        RunCase{.name = "aFolderWithoutAudioIsSkippedWithItsType",
                .requests = {{"Gtr", "Routes"}},
                .extraTracks = {ofType("Routes", TrackType::routingFolder), ofType("Clock", TrackType::midi, "Routes")},
                .warnings = {"Match template: template track \u201cRoutes\u201d is a routing folder, not an audio "
                             "track, so Gtr were left as imported"},
                .lines = {"templateMatch: template track 'Routes' is a routing folder, not an audio track \u2014 "
                          "skipping 1 track(s)",
                          "templateMatch: 0/1 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = {"Kick Tmpl", "Gtr", "Keys", "Vox", "Synth", "Bass Tmpl", "Routes", "Clock"},
                .finalClips = baseClips},
        RunCase{.name = "oneCopyTooManyIsUndone",
                .requests = {{"Gtr", "Kick Tmpl"}, {"Keys", "Kick Tmpl"}},
                .extraCopies = 1,
                .warnings = {"Match template: Pro Tools made 3 copies of \u201cKick Tmpl\u201d where 2 were asked for "
                             "\u2014 the copies were removed and Gtr, Keys left as imported"},
                .lines = {"templateMatch: asked for 2 duplicate(s) of 'Kick Tmpl', got 3 [Kick Tmpl.dup1 | Kick "
                          "Tmpl.dup2 | Kick Tmpl.dup3] \u2014 undoing",
                          "templateMatch: 0/2 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = untouched,
                .finalClips = baseClips},
        RunCase{
            .name = "copiesThatAreNotAudioAreUndone",
            .requests = {{"Gtr", "Kick Tmpl"}},
            .copyType = TrackType::aux,
            .warnings = {"Match template: the copies of \u201cKick Tmpl\u201d weren't audio tracks \u2014 they were "
                         "removed and Gtr left as imported"},
            .lines = {"templateMatch: 0/1 track(s) moved onto template duplicates across 1 template(s)"},
            .finalTracks = untouched,
            .finalClips = baseClips},
        RunCase{.name = "aDuplicationThatFailsLeavesTheGroup",
                .requests = {{"Gtr", "Kick Tmpl"}},
                .duplicateError = "the Duplicate Tracks dialog never appeared",
                .warnings = {"Match template: Pro Tools' Duplicate dialog couldn't be driven for \u201cKick "
                             "Tmpl\u201d \u2014 Gtr were left as imported"},
                .lines = {"templateMatch: duplicating 'Kick Tmpl' \u00d71 failed: the Duplicate Tracks dialog never "
                          "appeared",
                          "templateMatch: 0/1 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = untouched,
                .finalClips = baseClips},
        RunCase{.name = "anUnrelatedNewTrackIsLeftAlone",
                .requests = {{"Gtr", "Kick Tmpl"}},
                .addedMeanwhile = {audio("Click"), audio("Kick Tmpl Bus", TrackFormat::mono, "Elsewhere")},
                .moved = {"Gtr"},
                .lines = {"templateMatch: 'Click' appeared while duplicating 'Kick Tmpl' but isn't one of its copies "
                          "\u2014 left alone",
                          "templateMatch: 'Kick Tmpl Bus' appeared while duplicating 'Kick Tmpl' but isn't one of its "
                          "copies \u2014 left alone",
                          "templateMatch: 'Kick Tmpl' \u00d71 \u2192 [Kick Tmpl.dup1]",
                          "templateMatch: 'Gtr' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup1')", oneDone},
                .finalTracks = {"Kick Tmpl", "Gtr", "Keys", "Vox", "Synth", "Bass Tmpl", "Click", "Kick Tmpl Bus"},
                .finalClips = baseClips},
        RunCase{
            .name = "aCopyNotConvertedDropsOnlyItsPair",
            .requests = {{"Gtr", "Kick Tmpl"}, {"Keys", "Kick Tmpl"}},
            .unconvertible = {"Kick Tmpl.dup2"},
            .moved = {"Gtr"},
            .warnings = {"Match template: the copies for Keys couldn't be made stereo \u2014 those tracks were left "
                         "as imported"},
            .lines = {"templateMatch: 'Kick Tmpl' \u00d72 \u2192 [Kick Tmpl.dup1 | Kick Tmpl.dup2]",
                      "templateMatch: 1 duplicate(s) not converted to Stereo [Kick Tmpl.dup2]",
                      "templateMatch: 'Gtr' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup1')",
                      "templateMatch: 1/2 track(s) moved onto template duplicates across 1 template(s)"},
            .finalTracks = {"Kick Tmpl", "Gtr", "Keys", "Vox", "Synth", "Bass Tmpl"},
            .finalClips = baseClips},
        RunCase{
            .name = "aTemplateOfUnknownWidthIsNotConverted",
            .requests = {{"Gtr", "Kick Tmpl"}, {"Vox", "Kick Tmpl"}},
            .templateFormat = TrackFormat::unknown,
            .moved = {"Gtr", "Vox"},
            .warnings = {"Match template: Pro Tools didn't report the width of \u201cKick Tmpl\u201d, so its copies "
                         "weren't converted \u2014 check Gtr are mono/stereo as intended"},
            .lines = {"templateMatch: 'Kick Tmpl' \u00d72 \u2192 [Kick Tmpl.dup1 | Kick Tmpl.dup2]",
                      "templateMatch: 'Kick Tmpl' reports width Unknown \u2014 no width conversion for this group",
                      "templateMatch: 'Gtr' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup1')",
                      "templateMatch: 'Vox' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup2')",
                      "templateMatch: 2/2 track(s) moved onto template duplicates across 1 template(s)"},
            .finalTracks = {"Kick Tmpl", "Gtr", "Vox", "Keys", "Synth", "Bass Tmpl"},
            .finalClips = baseClips},
        RunCase{.name = "anImportedTrackOfUnknownWidthIsLeftAsImported",
                .requests = {{"Vox", "Kick Tmpl"}, {"Gtr", "Kick Tmpl"}},
                .moved = {"Gtr"},
                .warnings = {"Match template: the width of Vox couldn't be read, so they were left as imported"},
                .lines = {"templateMatch: 'Kick Tmpl' \u00d72 \u2192 [Kick Tmpl.dup1 | Kick Tmpl.dup2]",
                          "templateMatch: 'Gtr' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup2')",
                          "templateMatch: 1/2 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = {"Kick Tmpl", "Gtr", "Keys", "Vox", "Synth", "Bass Tmpl"},
                .finalClips = baseClips},
        RunCase{.name = "aFailedMoveRemovesOnlyItsCopy",
                .requests = {{"Gtr", "Kick Tmpl"}, {"Keys", "Kick Tmpl"}},
                .failingMoves = {"Gtr"},
                .moved = {"Keys"},
                .warnings = {"Match template: \u201cGtr\u201d couldn't be moved onto its template copy \u2014 it was "
                             "left as imported"},
                .lines = {"templateMatch: 'Kick Tmpl' \u00d72 \u2192 [Kick Tmpl.dup1 | Kick Tmpl.dup2]",
                          "templateMatch: 'Gtr' \u2192 'Kick Tmpl.dup1' failed: " + pasteFailed,
                          "templateMatch: 'Keys' \u2190 'Kick Tmpl' (via 'Kick Tmpl.dup2')",
                          "templateMatch: 1/2 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = {"Kick Tmpl", "Keys", "Gtr", "Vox", "Synth", "Bass Tmpl"},
                .finalClips = baseClips},
        RunCase{.name = "clipsLeftOnTheClipboardStopEveryFurtherCut",
                .requests = {{"Gtr", "Kick Tmpl"}, {"Keys", "Kick Tmpl"}, {"Lead", "Bass Tmpl"}},
                .extraTracks = {audio("Lead")},
                .extraClips = {{"Lead", {"l1"}}},
                .strandedMoves = {"Gtr"},
                .warnings = {"Match template: the clips of \u201cGtr\u201d are on Pro Tools' clipboard and must be "
                             "pasted back by hand before anything else is cut or copied",
                             "Match template: Keys were left as imported, so that nothing is cut before those clips "
                             "are pasted back",
                             "Match template: Lead were left as imported, so that nothing is cut before those clips "
                             "are pasted back"},
                .lines = {"templateMatch: 'Kick Tmpl' \u00d72 \u2192 [Kick Tmpl.dup1 | Kick Tmpl.dup2]",
                          "templateMatch: 'Gtr' \u2192 'Kick Tmpl.dup1' failed: Paste failed",
                          "templateMatch: 0/3 track(s) moved onto template duplicates across 2 template(s)"},
                .finalTracks = {"Kick Tmpl", "Kick Tmpl.dup1", "Gtr", "Keys", "Vox", "Synth", "Bass Tmpl", "Lead"},
                .finalClips = {{"Kick Tmpl", {"tk"}}, {"Keys", {"k1"}}, {"Vox", {"v1"}}, {"Lead", {"l1"}}},
                .clipboard = {"g1", "g2"}},
        RunCase{
            .name = "anEmptiedTrackThatStaysKeepsTheCopysName",
            .requests = {{"Gtr", "Kick Tmpl"}},
            .undeletable = {"Gtr"},
            .moved = {"Gtr"},
            .warnings = {"Match template: the emptied \u201cGtr\u201d couldn't be deleted \u2014 its clips are on "
                         "\u201cKick Tmpl.dup1\u201d, which keeps that name"},
            .lines = {"templateMatch: 'Kick Tmpl' \u00d71 \u2192 [Kick Tmpl.dup1]", oneDone},
            .finalTracks = {"Kick Tmpl", "Kick Tmpl.dup1", "Gtr", "Keys", "Vox", "Synth", "Bass Tmpl"},
            .finalClips = {{"Kick Tmpl", {"tk"}}, {"Kick Tmpl.dup1", {"g1", "g2"}}, {"Keys", {"k1"}}, {"Vox", {"v1"}}}},
        RunCase{
            .name = "aCopyThatCannotBeRenamedIsReported",
            .requests = {{"Gtr", "Kick Tmpl"}},
            .renameFails = true,
            .moved = {"Gtr"},
            .warnings = {"Match template: the copy holding \u201cGtr\u201d's clips couldn't be renamed \u2014 it is "
                         "still called \u201cKick Tmpl.dup1\u201d"},
            .lines = {"templateMatch: 'Kick Tmpl' \u00d71 \u2192 [Kick Tmpl.dup1]",
                      "templateMatch: rename 'Kick Tmpl.dup1' \u2192 'Gtr' failed: " + renameFailed, oneDone},
            .finalTracks = {"Kick Tmpl", "Kick Tmpl.dup1", "Keys", "Vox", "Synth", "Bass Tmpl"},
            .finalClips = {{"Kick Tmpl", {"tk"}}, {"Kick Tmpl.dup1", {"g1", "g2"}}, {"Keys", {"k1"}}, {"Vox", {"v1"}}}},
        RunCase{.name = "anUnreadableSessionLeavesTheGroup",
                .requests = {{"Gtr", "Kick Tmpl"}, {"Keys", "Kick Tmpl"}},
                .failingReads = 8,
                .warnings = {"Match template: couldn't read the session's tracks \u2014 2 track(s) left as imported"},
                .lines = {"templateMatch: track list read failed (attempt 1/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 2/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 3/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 4/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 5/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 6/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 7/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 8/8): " + readFailed,
                          "templateMatch: 0/2 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = untouched,
                .finalClips = baseClips},
        RunCase{.name = "aSessionUnreadableAfterDuplicatingKeepsTheCopies",
                .requests = {{"Gtr", "Kick Tmpl"}},
                .failReadsAfterDuplicate = 8,
                .warnings = {"Match template: couldn't read the session after duplicating \u201cKick Tmpl\u201d \u2014 "
                             "check it for extra copies"},
                .lines = {"templateMatch: track list read failed (attempt 1/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 2/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 3/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 4/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 5/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 6/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 7/8): " + readFailed,
                          "templateMatch: track list read failed (attempt 8/8): " + readFailed,
                          "templateMatch: 0/1 track(s) moved onto template duplicates across 1 template(s)"},
                .finalTracks = {"Kick Tmpl", "Kick Tmpl.dup1", "Gtr", "Keys", "Vox", "Synth", "Bass Tmpl"},
                .finalClips = baseClips}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Clips left on the clipboard, beyond the run ---

const std::vector<std::string> gtrOnTheClipboard{
    "Match template: the clips of \u201cGtr\u201d are on Pro Tools' clipboard and must be pasted back by hand before "
    "anything else is cut or copied",
    "Match template: Keys were left as imported, so that nothing is cut before those clips are pasted back"};

// Covers what outlasts a single run: the record that clips are waiting on the clipboard. The tests
// first leave Gtr's clips there and then ask for Keys, either with the same matcher or with a new
// one.
class StrandedRunTest : public TemplateTrackMatcherTest {
protected:
    StrandedRunTest()
    {
        session.tracks = baseTracks();
        session.clips = baseClips;
    }

    // A run on `run` that leaves Gtr's clips on the clipboard.
    void strandGtr(ScriptedMatcher& on)
    {
        // Stays set for later runs of this matcher, which does no harm because it applies to Gtr
        // alone. A later move of Keys isn't affected by the script and can be stopped only by the
        // hold.
        on.strandedMoves = {"Gtr"};
        // The progress callback is empty and the stop token belongs to no source, as these tests
        // look only at the hold.
        run(on.match(std::vector<Matcher::Request>(1, Matcher::Request{"Gtr", "Kick Tmpl"}), plan, {}, {}));
        // Makes sure that the setup worked, as the tests would prove nothing without a clipboard
        // in use. An assertion in a helper ends just the helper; the test that called it goes on,
        // already marked as failed.
        ASSERT_EQ(session.clipboard, (std::vector<std::string>{"g1", "g2"}));
        // Forgets the duplication and the move of the first run, so that the tests see only what
        // the next one does.
        on.steps.clear();
    }

    // Asks for a track and a template that the first run had nothing to do with, so only the
    // clipboard can be the reason for holding the run back.
    Matcher::Result matchKeys(ScriptedMatcher& on)
    {
        return run(on.match(std::vector<Matcher::Request>(1, Matcher::Request{"Keys", "Bass Tmpl"}), plan, {}, {}));
    }
};

TEST_F(StrandedRunTest, ClipsAnEarlierRunLeftOnTheClipboardHoldBackTheNextRun)
{
    // GIVEN a run that left Gtr's clips on the clipboard
    strandGtr(matcher);
    // WHEN the next run, in the same session, is asked to move Keys
    const Matcher::Result result = matchKeys(matcher);
    // THEN nothing is duplicated or moved, and the user is told where Gtr's clips are
    EXPECT_TRUE(result.moved.empty());
    // The first warning names Gtr although this run was never asked for it: the guard remembers
    // the tracks it was told of, so the user can still be told which clips to paste back.
    EXPECT_EQ(result.warnings, gtrOnTheClipboard);
    // Not even the duplication was tried. Had the run begun it, an unneeded copy of Bass Tmpl
    // would be in the session or would have to be removed.
    EXPECT_TRUE(matcher.steps.empty());
    EXPECT_EQ(session.clips["Keys"], std::vector<std::string>{"k1"});
    // The waiting clips are still there, unharmed by the second run.
    EXPECT_EQ(session.clipboard, (std::vector<std::string>{"g1", "g2"}));
}

// The hold belongs to the session in which the clips were cut. Only what the client reports as the
// open session changes here; the track list stays the same, so nothing but the session's identity
// can end the hold.
TEST_F(StrandedRunTest, AnotherSessionOpenEndsTheHold)
{
    strandGtr(matcher);
    // GIVEN another session open in Pro Tools
    ptsl.sessionInfoResult = ptk::SessionInfo{"Other", std::filesystem::path("/Sessions/Other/Other.ptx"), 48000, 24};
    // WHEN the next run is asked to move Keys THEN it does
    const Matcher::Result result = matchKeys(matcher);
    // The scripted move throws while the guard is held, so this also shows that the guard was
    // released and not merely passed over by the run.
    EXPECT_EQ(result.moved, std::set<std::string>{"Keys"});
    EXPECT_TRUE(result.warnings.empty());
    // Searched for among the steps because the duplication comes before the move and the deletion
    // after it.
    EXPECT_NE(std::find(matcher.steps.begin(), matcher.steps.end(), "move Keys > Bass Tmpl.dup1"), matcher.steps.end());
}

// The record of the waiting clips has to survive the matcher that made it. The automation object
// isn't called in the test; it is only kept alive while one matcher goes and another comes on the
// same client.
TEST_F(StrandedRunTest, TheHoldOutlivesTheMatcherForAsLongAsTheAutomationLives)
{
    // GIVEN the automation on a Pro Tools client of its own
    ptk::FakePTSLClient other;
    // Only the track list is scripted on this client. That is enough, as a run that is held back
    // or stranded gets no further than the move and so renames nothing.
    other.onTrackList = [this] { return session.tracks; };
    AXUIAutomator ui;
    ProToolsRouting routing{windowOps, &other, world.time, world.workspace};
    ProToolsRouteDiscovery discovery{windowOps, world.time, world.time, world.workspace};
    const auto defaults = sk::UserDefaults::inMemory();
    ProToolsAutomation automation{other,     ui,         routing,         discovery, windowOps,
                                  *defaults, world.time, world.workspace, world.time};
    // AND a matcher on it, now gone, whose run left Gtr's clips on the clipboard
    {
        // The inner block destroys this matcher before the second one is built, so the hold can't
        // be passed on through it.
        ScriptedMatcher first{other, windowOps, world.time, world.workspace, session};
        strandGtr(first);
    }
    // WHEN a matcher built later on the same client is asked to move Keys
    ScriptedMatcher second{other, windowOps, world.time, world.workspace, session};
    const Matcher::Result result = matchKeys(second);
    // THEN it is held back too
    EXPECT_TRUE(result.moved.empty());
    // The new matcher has the same words for it as the old one would, down to the name of the
    // track, so the names are kept along with the hold and not in the matcher.
    EXPECT_EQ(result.warnings, gtrOnTheClipboard);
    // The second matcher starts with an empty list of steps, so an empty list here means that it
    // did nothing at all.
    EXPECT_TRUE(second.steps.empty());
    EXPECT_EQ(session.clips["Keys"], std::vector<std::string>{"k1"});
}

// Requests without a track or template name are dropped before the run does anything. If none is
// left, even the summary line is omitted, unlike a run whose requests merely fail.
TEST_F(TemplateTrackMatcherTest, NothingToMatchReturnsAtOnceWithoutAWord)
{
    // GIVEN requests that all lack a track or a template name
    session.tracks = baseTracks();
    // WHEN the run is given them, or none
    const Matcher::Result some = match({{"", "Kick Tmpl"}, {"Gtr", ""}});
    // A list that is empty from the start must behave like one that becomes empty through the
    // dropped requests.
    const Matcher::Result none = match({});
    // THEN nothing is moved, nobody is warned, nothing is logged (not even the language check),
    // no progress is reported and Pro Tools is not asked anything
    EXPECT_EQ(some, Matcher::Result{});
    EXPECT_EQ(none, Matcher::Result{});
    // Looks at all captured lines and not just those of the matcher, because the language check
    // would log under another prefix.
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(ptsl.calls.empty());
}

// Three requests make two groups, as Gtr and Vox share Kick Tmpl. The missing track Lead forms the
// second group, and it counts as done although nothing could be moved for it, so the count reaches
// 2 of 2.
TEST_F(TemplateTrackMatcherTest, ProgressCountsTemplateGroupsAfterEachGroup)
{
    // GIVEN three requests for two template tracks, one of which is missing
    session.tracks = baseTracks();
    session.clips = baseClips;
    // WHEN the run carries them out
    match({{"Gtr", "Kick Tmpl"}, {"Keys", "Lead"}, {"Vox", "Kick Tmpl"}});
    // THEN progress is reported once per group, counting groups, at the matching phase's place
    const std::vector<ImportProgress> expected{
        {plan, 1, "Matching template tracks (1 of 2)\u2026", 1, 2},
        {plan, 1, "Matching template tracks (2 of 2)\u2026", 2, 2},
    };
    EXPECT_EQ(reports, expected);
    // AND the hang marker names the phase and the last report's text
    std::ifstream marker(root.path() / "com.velto-ai.quenda2" / "Logs" / "import-phase.txt");
    // Reads the whole file at once. The braces around the end iterator keep this from being parsed
    // as a function declaration.
    const std::string text{std::istreambuf_iterator<char>(marker), {}};
    // Only the end is compared, as what stands before it isn't part of this test. It holds the
    // second report, which shows that the marker was replaced or extended with each report and not
    // left at the first.
    EXPECT_TRUE(text.ends_with(" | matchingTemplateTracks | Matching template tracks (2 of 2)\u2026")) << text;
}

// Calls the progress function directly, without a run. A phase that isn't in the plan has no index
// to report, so the function has to leave both the callback and the marker alone.
TEST_F(TemplateTrackMatcherTest, ProgressOutsideThePlanStaysSilent)
{
    // GIVEN a plan without the matching phase
    // WHEN a group's progress is reported
    templateMatchProgress(1, 3, {ImportPhase::importingTracks},
                          [this](const ImportProgress& p) { reports.push_back(p); });
    // THEN nobody hears of it and no marker is written
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(std::filesystem::exists(root.path() / "com.velto-ai.quenda2" / "Logs" / "import-phase.txt"));
}

// A stop is honoured between pairs, not within one. Once clips have been moved, the old track must
// still be deleted and the copy renamed, or the session would be left with an empty Gtr beside a
// copy under a makeshift name.
TEST_F(TemplateTrackMatcherTest, ACancelledRunStopsBetweenPairsAndKeepsTheRestAsTheyAre)
{
    // GIVEN two tracks for one template, and the job cancelled while the first is being moved
    session.tracks = baseTracks();
    session.clips = baseClips;
    std::stop_source stop;
    // Requests the stop from within the first move, which is the latest moment at which the second
    // pair can still be prevented.
    matcher.onMove = [&] { stop.request_stop(); };
    // WHEN the run carries them out
    const Matcher::Result result =
        match({{"Gtr", "Kick Tmpl"}, {"Keys", "Kick Tmpl"}, {"Vox", "Bass Tmpl"}}, stop.get_token());
    // THEN the first is moved; the second keeps its clips and its copy stays; the next group is
    // not begun; nothing warns about it; the summary still comes
    EXPECT_EQ(result.moved, std::set<std::string>{"Gtr"});
    EXPECT_TRUE(result.warnings.empty());
    // Traced through the list: the duplication gives Kick Tmpl, Kick Tmpl.dup1, Kick Tmpl.dup2,
    // Gtr, Keys. Moving Gtr deletes the old track and renames the first copy, so Gtr stands in its
    // place, while the second copy stays behind it, unused and not cleaned up.
    EXPECT_EQ(session.names(),
              (std::vector<std::string>{"Kick Tmpl", "Gtr", "Kick Tmpl.dup2", "Keys", "Vox", "Synth", "Bass Tmpl"}));
    EXPECT_EQ(session.clips["Keys"], std::vector<std::string>{"k1"});
    EXPECT_EQ(session.clips["Gtr"], (std::vector<std::string>{"g1", "g2"}));
    // The summary counts all requests and all groups, including those that weren't begun: one of
    // three tracks, two templates.
    EXPECT_EQ(matcherLines().back(), "templateMatch: 1/3 track(s) moved onto template duplicates across 2 template(s)");
    // The first group is still reported although it was cut short; the second was never begun and
    // isn't.
    EXPECT_EQ(reports.size(), 1u);
}

// The stop is looked at before the first group too. In contrast to a run without usable requests,
// this one has something to count, so it still logs its summary.
TEST_F(TemplateTrackMatcherTest, ARunCancelledBeforeItsFirstGroupOnlySumsUp)
{
    // GIVEN a job cancelled before the run
    session.tracks = baseTracks();
    std::stop_source stop;
    stop.request_stop();
    // WHEN the run is started
    const Matcher::Result result = match({{"Gtr", "Kick Tmpl"}}, stop.get_token());
    // THEN no group is touched and the summary says so
    EXPECT_EQ(result, Matcher::Result{});
    // A run that checked for the stop only after duplicating would leave a step here.
    EXPECT_TRUE(matcher.steps.empty());
    EXPECT_EQ(matcherLines(), std::vector<std::string>{"templateMatch: 0/1 track(s) moved onto template duplicates "
                                                       "across 1 template(s)"});
}

// One row for the retry loop: the number of attempts allowed, the number of reads that fail first,
// whether an answer comes in the end, and the log lines and virtual time that this takes.
struct ReadCase {
    const char* name;
    int attempts;
    int failing;
    bool answers;
    std::vector<std::string> lines;
    // The expected time is 750 ms for each failed attempt, including the last one, so a single
    // failing attempt takes 750 and not 0.
    long long elapsedMs;
};

// Calls the read directly with different limits. In the first row two reads fail and the third
// answers, so there are two lines, three calls and 2 x 750 = 1500 ms.
TEST_F(TemplateTrackMatcherTest, TrackListReadsRetryWithAPauseAfterEachFailure)
{
    const std::vector<ReadCase> cases{
        {"third of eight",
         8,
         2,
         true,
         {"templateMatch: track list read failed (attempt 1/8): " + readFailed,
          "templateMatch: track list read failed (attempt 2/8): " + readFailed},
         1500},
        {"only one, failing", 1, 1, false, {"templateMatch: track list read failed (attempt 1/1): " + readFailed}, 750},
        {"three of three failing",
         3,
         3,
         false,
         {"templateMatch: track list read failed (attempt 1/3): " + readFailed,
          "templateMatch: track list read failed (attempt 2/3): " + readFailed,
          "templateMatch: track list read failed (attempt 3/3): " + readFailed},
         2250},
        {"first", 8, 0, true, {}, 0},
    };
    session.tracks = baseTracks();
    for (const ReadCase& row : cases) {
        // GIVEN Pro Tools failing the first reads as the case says
        capture.sink().clear();
        // The client collects calls across the rows, so they are cleared to keep the count below
        // to this row alone.
        ptsl.calls.clear();
        session.failingReads = row.failing;
        // The clock is shared by the rows and goes on running, so the elapsed time is measured
        // from here and not from zero.
        const auto started = world.time.monotonicNow();
        // WHEN the tracks are read
        const auto tracks = run(matcher.readTrackList(row.attempts, 750));
        // THEN the read answers the session's tracks or nothing, after one line and one pause per
        // failed attempt
        EXPECT_EQ(tracks.has_value(), row.answers) << row.name;
        // The size is compared only when there is an answer; a missing one has already been judged
        // by the check above.
        if (tracks) {
            EXPECT_EQ(tracks->size(), session.tracks.size()) << row.name;
        }
        EXPECT_EQ(matcherLines(), row.lines) << row.name;
        // One call per failure plus the one that succeeds, but no more than the limit: with 2
        // failures of 8 attempts that is 3, with 3 of 3 it is min(4, 3) = 3, and without failures
        // it is 1.
        EXPECT_EQ(ptsl.calls.size(), static_cast<std::size_t>(std::min(row.failing + 1, row.attempts))) << row.name;
        // Compared exactly, which works because nothing but the pauses moves the virtual clock;
        // the real duration of the test doesn't matter.
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(world.time.monotonicNow() - started).count(),
                  row.elapsedMs)
            << row.name;
    }
}

// Groups keep the order in which their templates are first mentioned, and tracks keep their order
// within a group. For B, A, B this gives B with tracks 1 and 3, then A with track 2. That order
// decides the order of the duplications and of the progress reports.
TEST(TemplateTrackMatcherLists, GroupsFollowTheFirstMentionOfEachTemplate)
{
    struct Case {
        const char* name;
        std::vector<Matcher::Request> requests;
        std::vector<Matcher::Group> groups;
    };
    // The last row matters for the run: grouping compares names exactly while finding the template
    // ignores case, so "A" and "a" become two groups even if both lead to the same track in the
    // session.
    const std::vector<Case> cases{
        {"none", {}, {}},
        {"empty names dropped", {{"", "A"}, {"Gtr", ""}, {"", ""}}, {}},
        {"B, A, B", {{"1", "B"}, {"2", "A"}, {"3", "B"}}, {{"B", {"1", "3"}}, {"A", {"2"}}}},
        {"a name given twice stays twice", {{"Gtr", "A"}, {"Gtr", "A"}}, {{"A", {"Gtr", "Gtr"}}}},
        {"names compared exactly", {{"1", "A"}, {"2", "a"}, {"3", "A "}}, {{"A", {"1"}}, {"a", {"2"}}, {"A ", {"3"}}}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(Matcher::groupRequests(row.requests), row.groups) << row.name;
    }
}

TEST(TemplateTrackMatcherLists, OnlyAudioTracksInTheSessionAreEligible)
{
    // Twice is there as an instrument and then as an audio track, to show which of two tracks with
    // the same name is looked at.
    const std::vector<ptk::Track> tracks{audio("Gtr"),
                                         ofType("Synth", TrackType::midi),
                                         ofType("FX", TrackType::aux),
                                         ofType("Drums", TrackType::basicFolder),
                                         ofType("Twice", TrackType::instrument),
                                         audio("Twice")};
    // The lookup keeps the first track of a name. If a later one replaced it, Twice would count as
    // audio and be accepted.
    const Matcher::TracksByName byName = Matcher::tracksByName(tracks);
    struct Case {
        const char* name;
        bool eligible;
        std::string warning;
    };
    // Unlike a template's name, an imported name has to match exactly: "gtr" isn't taken for "Gtr"
    // but reported as gone from the session.
    const std::vector<Case> cases{
        {"Gtr", true, ""},
        {"Synth", false, "Match template: \u201cSynth\u201d is a midi, not an audio track, so it wasn't matched"},
        {"FX", false, "Match template: \u201cFX\u201d is a aux, not an audio track, so it wasn't matched"},
        {"Drums", false, "Match template: \u201cDrums\u201d is a folder, not an audio track, so it wasn't matched"},
        // listed twice: the first in track-list order decides
        {"Twice", false, "Match template: \u201cTwice\u201d is a instrument, not an audio track, so it wasn't matched"},
        {"gtr", false, "Match template: \u201cgtr\u201d isn't in the session any more, so it wasn't matched"},
    };
    for (const Case& row : cases) {
        // The list starts with an entry so that the check also notices if the function clears or
        // replaces the warnings instead of adding to them.
        std::vector<std::string> warnings{"earlier"};
        const std::optional<ptk::Track> track =
            Matcher::eligibleImportedTrack(row.name, byName, warnings, Matcher::warningLabel);
        EXPECT_EQ(track.has_value(), row.eligible) << row.name;
        std::vector<std::string> expected{"earlier"};
        // An eligible track must leave the list as it was; a refused one adds exactly one warning
        // at the end.
        if (!row.eligible) {
            expected.push_back(row.warning);
        }
        EXPECT_EQ(warnings, expected) << row.name;
    }
    // A routing folder has a wording of its own, apart from the plain "folder" used for a basic
    // folder such as Drums above.
    EXPECT_EQ(Matcher::notAudioReason(ofType("R", TrackType::routingFolder)),
              "is a routing folder, not an audio track");
}

// Pairs tie an imported track to its copy, so dropping one by either name has to take both halves
// and leave the order of the others. Were the two kept in separate lists, one removal could shift
// every later track onto the wrong copy.
TEST(TemplateTrackMatcherLists, PairsAndNewTracksAreKeptInStep)
{
    const std::vector<ptk::Track> tracks{audio("A"), audio("B"), audio("C"), audio("B")};
    std::vector<std::string> names;
    for (const ptk::Track& t : Matcher::tracksNotNamed(tracks, {"A", "C"})) {
        names.push_back(t.name);
    }
    // Both tracks named B are kept: the filter goes through the tracks one by one and doesn't
    // merge those that share a name.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "B"}));

    const std::vector<Matcher::Pair> pairs{
        {audio("I1"), audio("C1")}, {audio("I2"), audio("C2")}, {audio("I3"), audio("C3")}};
    // Writes each pair as imported>copy, so a wrong combination shows up in the comparison and not
    // just a wrong number of pairs.
    const auto namesOf = [](const std::vector<Matcher::Pair>& list) {
        std::vector<std::string> out;
        for (const Matcher::Pair& pair : list) {
            out.push_back(pair.imported.name + ">" + pair.copy.name);
        }
        return out;
    };
    struct Case {
        std::set<std::string> names;
        bool byCopy;
        std::vector<std::string> left;
    };
    // The rows with "I1" by copy name and "C1" by imported name leave all pairs in place, which
    // shows that each function looks at its own side only. Names that occur in no pair, such as
    // "X", are ignored.
    const std::vector<Case> cases{
        {{"X", "I1"}, true, {"I1>C1", "I2>C2", "I3>C3"}},
        {{"C2"}, true, {"I1>C1", "I3>C3"}},
        {{"C1", "C2", "C3"}, true, {}},
        {{"C1"}, false, {"I1>C1", "I2>C2", "I3>C3"}},
        {{"I1", "I3"}, false, {"I2>C2"}},
    };
    for (const Case& row : cases) {
        // Each row starts from a fresh copy, since the functions remove pairs from the list they
        // are given.
        std::vector<Matcher::Pair> left = pairs;
        if (row.byCopy) {
            Matcher::dropPairsByCopyName(left, row.names);
        } else {
            Matcher::dropPairsByImportedName(left, row.names);
        }
        EXPECT_EQ(namesOf(left), row.left);
    }
}

TEST(TemplateTrackMatcherLists, TheTemplateTrackResolvesToAnAudioTrack)
{
    // Top stands between the folder Inner and its tracks but has no parent. It is there to show
    // that membership follows the parent's name: a search that took the next audio track in the
    // list would return it for Drums.
    const std::vector<ptk::Track> session{
        audio("Kick"),
        ofType("kick", TrackType::aux),
        ofType("Bus", TrackType::aux),
        audio("bus"),
        ofType("Drums", TrackType::basicFolder),
        ofType("Inner", TrackType::routingFolder, "Drums"),
        audio("Top", TrackFormat::mono, ""),
        audio("Deep", TrackFormat::mono, "Inner"),
        audio("Deeper", TrackFormat::mono, "Inner"),
        ofType("Empty", TrackType::basicFolder),
        ofType("Clock", TrackType::midi, "Empty"),
        // two folders holding each other, and an audio track inside the loop
        ofType("Loop A", TrackType::basicFolder, "Loop B"),
        ofType("Loop B", TrackType::basicFolder, "Loop A"),
        audio("Looped", TrackFormat::mono, "Loop A"),
        ofType("Ring", TrackType::basicFolder),
    };
    struct Case {
        const char* name;
        std::optional<std::string> resolved;
    };
    // For Drums the walk goes to its member Inner and from there to Deep, which comes before
    // Deeper in the list. Loop B leads to Loop A and on to Looped, although the two folders
    // contain each other. For Bus the exact match is an aux, and the result is nothing; the audio
    // track "bus" isn't used as a fallback.
    const std::vector<Case> cases{
        {"Kick", "Kick"},      // exact beats a case-blind match
        {"KICK", "Kick"},      // the first case-blind match
        {"Bus", std::nullopt}, // the exact match is an aux
        {"Drums", "Deep"},     // the first audio track at any depth
        {"Inner", "Deep"},         {"Empty", std::nullopt},
        {"Loop B", "Looped"},      {"Ring", std::nullopt}, // loops elsewhere end their walk
        {"Nowhere", std::nullopt},
    };
    for (const Case& row : cases) {
        const std::optional<ptk::Track> track = Matcher::resolveTemplateTrack(row.name, session);
        // Turns the track into an optional name, so that an expected "nothing" and an expected
        // track can be compared in the same way.
        EXPECT_EQ(track ? std::optional<std::string>(track->name) : std::nullopt, row.resolved) << row.name;
    }
}

// The plan has three lists: copies to be made mono, copies to be made stereo, and imported tracks
// whose width can't be used. The first two name the copies, as those are converted; the third
// names the imported tracks, as those are reported to the user.
TEST(TemplateTrackMatcherLists, TheWidthPlanFollowsEachImportedTracksWidth)
{
    // The copies are all built as mono here, even for the stereo template. The plan must go by the
    // template width it is given: with a stereo template cM is still listed for conversion,
    // although the copy's own format already says mono.
    const std::vector<Matcher::Pair> pairs{
        {audio("M", TrackFormat::mono), audio("cM")},
        {audio("S", TrackFormat::stereo), audio("cS")},
        {audio("U", TrackFormat::unknown), audio("cU")},
        {audio("O", TrackFormat::other), audio("cO")},
    };
    struct Case {
        TrackFormat templateFormat;
        Matcher::WidthPlan plan;
    };
    // With a mono template M needs nothing and S needs its copy cS made stereo. With an unknown
    // width neither can be ruled out, so both are listed. The run itself doesn't convert in that
    // case, as the row aTemplateOfUnknownWidthIsNotConverted shows.
    const std::vector<Case> cases{
        {TrackFormat::mono, {{}, {"cS"}, {"U", "O"}}},
        {TrackFormat::stereo, {{"cM"}, {}, {"U", "O"}}},
        {TrackFormat::unknown, {{"cM"}, {"cS"}, {"U", "O"}}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(Matcher::widthPlan(pairs, row.templateFormat), row.plan) << ptk::displayName(row.templateFormat);
    }
}

// Telling the copies apart matters because surplus copies are removed: a track that someone else
// added meanwhile must not be deleted with them. It must not be counted either, or one stray track
// would make a correct duplication look like one copy too many.
TEST(TemplateTrackMatcherLists, CopiesAreTheNewTracksBesideTheResolvedTrackNamedAfterIt)
{
    // GIVEN the tracks a duplication of Snare (in Drums) left new, with two made by someone else
    const std::vector<ptk::Track> added{audio("Snare.dup1", TrackFormat::mono, "Drums"), audio("Click"),
                                        audio("Snare 2", TrackFormat::mono, "Other"),
                                        audio("Snare.dup2", TrackFormat::mono, "Drums")};
    // WHEN they are told apart
    const Matcher::NewTracks split = Matcher::splitNewTracks(added, audio("Snare", TrackFormat::mono, "Drums"));
    // THEN only those in Drums whose names begin with Snare are copies
    std::vector<std::string> copies;
    std::vector<std::string> unrelated;
    for (const ptk::Track& t : split.copies) {
        copies.push_back(t.name);
    }
    for (const ptk::Track& t : split.unrelated) {
        unrelated.push_back(t.name);
    }
    // The two copies aren't neighbours in the input, as Click and Snare 2 stand between them; they
    // are still both found and keep their order.
    EXPECT_EQ(copies, (std::vector<std::string>{"Snare.dup1", "Snare.dup2"}));
    // Snare 2 also begins with "Snare" and is ruled out only by its folder Other. Click fails both
    // conditions.
    EXPECT_EQ(unrelated, (std::vector<std::string>{"Click", "Snare 2"}));
}

} // namespace
} // namespace quenda
