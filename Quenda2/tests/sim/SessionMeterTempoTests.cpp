// Setting the session's meter and tempo through Pro Tools' Change Meter and Tempo Operations
// dialogs, against the simulated Pro Tools: what the step answers, what the session holds after
// it, every click and key sent with its moment on virtual time, and the lines logged.

#include "tests/sim/SessionDialogStage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Result = KeyboardStepResult;
using ptsim::TimeSignature;

// One field entry of the Change Meter dialog from `at`: the click, 250 ms, Command-A, 100 ms, the
// text at 12 ms a character, 150 ms, Return; `at` moves on past the 600 ms after Return.
std::vector<std::string> meterEntry(long long& at, const std::string& field, const std::string& text)
{
    // The start bar field is expected to be clicked at its centre, any other field near its left
    // edge, so a changed click position fails the comparison as surely as a changed moment.
    const std::string click = field == "stbr" ? " centre" : " near-left";
    // Only the length of the text varies the timing. With `at` = 500 and the text "1", Return
    // falls at 500 + 250 + 100 + 12 + 150 = 1012. The size is counted in bytes, which equals
    // characters for the digits used here.
    const long long returnAt = at + 250 + 100 + 12 * static_cast<long long>(text.size()) + 150;
    std::vector<std::string> gestures{std::to_string(at) + " click " + field + click, std::to_string(at + 250) + " ⌘A",
                                      std::to_string(at + 350) + " type " + text, std::to_string(returnAt) + " Return"};
    // The caller's clock is moved, so the next entry starts where this one ends: after Return at
    // 1012 the next click is at 1612. A one-character entry thus takes 1112 ms in all.
    at = returnAt + 600;
    return gestures;
}

// The dialog's whole entry from the moment it was found: 500 ms of settling, then the fields in
// order; `at` ends after the last one.
std::vector<std::string> meterEntries(long long& at, const std::vector<std::pair<std::string, std::string>>& fields)
{
    // The settling time is added once per dialog, not per field. A second round of entries in the
    // same dialog must therefore call meterEntry directly, as `again` does below.
    at += 500;
    std::vector<std::string> gestures;
    // The order of the pairs is the order expected on screen. The cases put the start bar first
    // and the denominator before the numerator, and swapping two pairs changes both the field
    // names and, for texts of different length, the moments.
    for (const auto& [field, text] : fields) {
        const auto entry = meterEntry(at, field, text);
        gestures.insert(gestures.end(), entry.begin(), entry.end());
    }
    return gestures;
}

// The first list is taken by value, so a sequence shared by several cases, such as `sixEight`, can
// be extended for one of them without changing it for the others.
std::vector<std::string> plus(std::vector<std::string> gestures, const std::vector<std::string>& more)
{
    gestures.insert(gestures.end(), more.begin(), more.end());
    return gestures;
}

// Builds one gesture in the recorder's form, the moment in milliseconds, a space and the action:
// at(3896, "Escape") gives "3896 Escape".
std::string at(long long ms, const std::string& gesture)
{
    return std::to_string(ms) + " " + gesture;
}

const std::string meterPrefix = "applySessionMeter: ";
// `reads` is what the field shows after the entry, which need not be what was typed: a numerator
// that reverts gives typed("6", "nmnu", "3"), since the session started at 3/4.
std::string typed(const std::string& text, const std::string& field, const std::string& reads)
{
    return meterPrefix + "typed '" + text + "' into '" + field + "' \u2014 field now reads '" + reads + "'";
}
// The values are those read back from the dialog just before confirming. A start bar field that is
// missing is expected as '?', while the extent is the same in every case and so is fixed in the
// text.
std::string aboutToApply(const std::string& numerator, const std::string& denominator, const std::string& startBar)
{
    return meterPrefix + "about to apply \u2014 numerator='" + numerator + "' denominator='" + denominator
           + "' startBar='" + startBar + "' extent='Next Bar Line'";
}

// Selects which step a case runs, and with it which inputs count: `beats` and `noteValue` for the
// meter, `bpm` for the tempo. The inputs of the other step are left at 0 and are not read.
enum class Step { meter, tempo };

// One row of the table: the inputs, the state of the dialogs, and everything expected afterwards.
// The rows fill it by position, so a field added, removed or moved here shifts the values in each
// of them.
struct Case {
    // Also becomes the test's name once every character that is not a letter or digit has turned
    // into an underscore. Names must still differ after that, because GoogleTest rejects
    // duplicates: "a/b" and "a b" would collide.
    const char* name;
    Step step;
    // Signed, so that a case can hand over a negative count such as -3 and expect it to be refused
    // before any dialog opens.
    std::int64_t beats = 0;
    std::int64_t noteValue = 0;
    // A floating-point input lets the cases pass NaN, infinity, 1e19 and fractions. 119.5 is
    // expected to be typed as 120, and 0.49 to round to 0 and be refused.
    double bpm = 0;
    // Runs on the finished stage before the step starts, so it can change the simulated dialogs or
    // which application is in front.
    std::function<void(SessionDialogStage&)> setUp;
    Result result;
    TimeSignature meter;
    // Compared exactly, without a tolerance. That holds because the expected tempos are whole
    // numbers, which a double represents exactly.
    double tempo;
    // The complete sequence, not a sample: an extra click, a missing key or a moment 1 ms off
    // fails the case. An empty list means that nothing at all was sent.
    std::vector<std::string> gestures;
    std::vector<std::string> lines;
};

// A failing case names itself.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Expected moments are computed from the entry rhythm for the meter and written out for the tempo,
// whose dialog has a shorter rhythm: the click, 50 ms, Command-A with the text at the same moment,
// 12 ms a character, then Return. For "120" from 0 that gives 0, 50, 50 and 86.
std::vector<Case> cases()
{
    using ptsim::ChangeMeterBehaviour;
    using ptsim::TempoOperationsBehaviour;
    // Turns a small change into a set-up step: it starts from the default behaviour, applies the
    // change and installs the result. `change` is captured by copy because the returned function
    // is kept in a Case and runs long after this call has ended.
    const auto meterDialog = [](std::function<void(ChangeMeterBehaviour&)> change) {
        return [change](SessionDialogStage& stage) {
            ChangeMeterBehaviour behaviour;
            change(behaviour);
            ptsim::setChangeMeterBehaviour(*stage.pt.ui, behaviour);
        };
    };
    const auto tempoDialog = [](std::function<void(TempoOperationsBehaviour&)> change) {
        return [change](SessionDialogStage& stage) {
            TempoOperationsBehaviour behaviour;
            change(behaviour);
            ptsim::setTempoOperationsBehaviour(*stage.pt.ui, behaviour);
        };
    };
    const auto nothing = [](SessionDialogStage&) {};
    // Both lines are needed: the bystander holds the front, and Pro Tools cannot be activated to
    // take it back. With only one of them the step could still find Pro Tools in front and type.
    const auto activationRefused = [](SessionDialogStage& stage) {
        stage.pt.world.desktop->setActivation(stage.pt.pid, ptsim::Activation::refused);
        stage.pt.world.desktop->bringToFront(stage.bystander);
    };
    // Another application takes the front once Pro Tools has had that many key presses.
    const auto stealAfterKey = [](std::size_t presses) {
        return [presses](SessionDialogStage& stage) {
            // Each press counts as two towards this threshold, hence the doubling. Command-A is
            // one press: for the start bar, Command-A, "1" and Return make three, so
            // stealAfterKey(3) strikes right after that Return. stealAfterKey(8) passes two whole
            // fields (six), then Command-A and the "1" of "12".
            stage.pt.world.desktop->stealFocusAfterKeys(stage.pt.pid, 2 * presses, stage.bystander);
        };
    };
    // The tail of the logged refusal, appended after the value that was not typed. The meter and
    // tempo cases share it.
    const std::string notFrontmost = " into another app";
    // Expected both when the field is missing and when it has no position or size. The answer is
    // the same for the two, so only the logged line tells them apart.
    const std::string noTempoField = "the tempo field was not found in the dialog";
    const std::string noButton = "typed, but the dialog's Apply button was not found";

    // One clock serves all the sequences below. `t = 0` inside a call resets it and, since an
    // assignment yields the variable itself, also passes it by reference, so afterwards `t` holds
    // the end of that sequence. Each end must be saved before the next call overwrites it.
    long long t = 0;
    const auto fourFour = meterEntries(t = 0, {{"stbr", "1"}, {"nmde", "4"}, {"nmnu", "4"}});
    // When the dialog is confirmed, Escape follows 60 ms after the last entry has ended. Here the
    // entries end at 500 + 3 × 1112 = 3836, so Escape is due at 3896.
    const long long fourFourEnd = t + 60;
    const auto sixEight = meterEntries(t = 0, {{"stbr", "1"}, {"nmde", "8"}, {"nmnu", "6"}});
    // Kept without the 60 ms, unlike its neighbours, because the cases need both moments: 3836
    // when no confirm button is found and the dialog is closed at once, 3896 when it was
    // confirmed.
    const long long sixEightEnd = t;
    // A denominator of 3 is no power of two, yet it is expected to reach the dialog as given. All
    // texts have one character, so the moments match those of 4/4.
    const auto sevenThree = meterEntries(t = 0, {{"stbr", "1"}, {"nmde", "3"}, {"nmnu", "7"}});
    const long long sevenThreeEnd = t + 60;
    // Twelve's "1" goes; its "2" finds another application in front.
    auto twelveEight = meterEntries(t = 0, {{"stbr", "1"}, {"nmde", "8"}, {"nmnu", "12"}});
    // The full list has twelve gestures, four for each field. Dropping the last removes the
    // numerator's Return, which is never sent.
    twelveEight.resize(11);
    // Cuts the last remaining gesture from "3074 type 12" to "3074 type 1", the one character that
    // went out before the front was lost. No Escape is expected after it either.
    twelveEight.back().pop_back();
    // The dialog appears at 550 and the settling starts only then, so the first click is at 1050
    // and the entries end at 4386.
    const auto lateDialog = meterEntries(t = 550, {{"stbr", "1"}, {"nmde", "8"}, {"nmnu", "6"}});
    const long long lateEnd = t + 60;
    // A missing start bar costs no time and does not fail the step: the denominator is clicked at
    // 500, where the start bar would have been, and the entries end at 2724.
    const auto withoutStartBar = meterEntries(t = 0, {{"nmde", "8"}, {"nmnu", "6"}});
    const long long withoutStartBarEnd = t + 60;
    // The second round after a field reverted: the denominator and numerator only, with no new
    // settling and no start bar. `from` is a copy that meterEntry moves on, so the pair must be
    // made last to carry the end of the round.
    const auto again = [](long long from) {
        std::vector<std::string> gestures = meterEntry(from, "nmde", "8");
        const auto numerator = meterEntry(from, "nmnu", "6");
        gestures.insert(gestures.end(), numerator.begin(), numerator.end());
        return std::make_pair(gestures, from);
    };
    // The second round begins at 3836 and ends at 3836 + 2 × 1112 = 6060. Escape is then due at
    // 6120 if the values held and were applied, or at 6060 if they reverted again.
    const auto [sixEightAgain, sixEightAgainEnd] = again(sixEightEnd);
    // Fits only the cases where all three fields exist and each reads back what was typed. The
    // others spell out their own lines.
    const std::vector<std::string> sixEightLines{typed("1", "stbr", "1"), typed("8", "nmde", "8"),
                                                 typed("6", "nmnu", "6")};
    const std::string changedUnderUs = meterPrefix + "meter fields changed under us \u2014 entering them again";

    return {
        {"4/4 in a well-behaved dialog",
         Step::meter,
         4,
         4,
         0,
         nothing,
         Result::applied(),
         {4, 4},
         startingTempo,
         plus(fourFour, {at(fourFourEnd, "Escape")}),
         {typed("1", "stbr", "1"), typed("4", "nmde", "4"), typed("4", "nmnu", "4"), aboutToApply("4", "4", "1"),
          meterPrefix + "set session meter to 4/4"}},
        {"7/3 typed unchanged",
         Step::meter,
         7,
         3,
         0,
         nothing,
         Result::applied(),
         {7, 3},
         startingTempo,
         plus(sevenThree, {at(sevenThreeEnd, "Escape")}),
         {typed("1", "stbr", "1"), typed("3", "nmde", "3"), typed("7", "nmnu", "7"), aboutToApply("7", "3", "1"),
          meterPrefix + "set session meter to 7/3"}},
        {"0/4 touches nothing",
         Step::meter,
         0,
         4,
         0,
         nothing,
         Result::notApplied("0/4 is not a time signature"),
         startingMeter,
         startingTempo,
         {},
         {}},
        {"-3/4 touches nothing",
         Step::meter,
         -3,
         4,
         0,
         nothing,
         Result::notApplied("-3/4 is not a time signature"),
         startingMeter,
         startingTempo,
         {},
         {}},
        {"the dialog at the twelfth look",
         Step::meter,
         6,
         8,
         0,
         meterDialog([](ChangeMeterBehaviour& b) { b.openingDelay = 550ms; }),
         Result::applied(),
         {6, 8},
         startingTempo,
         plus(lateDialog, {at(lateEnd, "Escape")}),
         plus(sixEightLines, {aboutToApply("6", "8", "1"), meterPrefix + "set session meter to 6/8"})},
        {"the dialog at the thirteenth look is not waited for",
         Step::meter,
         6,
         8,
         0,
         meterDialog([](ChangeMeterBehaviour& b) { b.openingDelay = 600ms; }),
         Result::notApplied("the Change Meter dialog did not open"),
         startingMeter,
         startingTempo,
         {},
         {meterPrefix + "Change Meter dialog didn't open \u2014 6/8 not set"}},
        {"the menu item missing",
         Step::meter,
         6,
         8,
         0,
         meterDialog([](ChangeMeterBehaviour& b) { b.menuItem = false; }),
         Result::notApplied("Event \u25B8 Time Operations \u25B8 Change Meter\u2026 could not be opened"),
         startingMeter,
         startingTempo,
         {},
         {meterPrefix + "couldn't open Event \u25B8 Time Operations \u25B8 Change Meter\u2026 \u2014 6/8 not set"}},
        {"a confirm button titled OK",
         Step::meter,
         6,
         8,
         0,
         meterDialog([](ChangeMeterBehaviour& b) { b.confirm = ptsim::ConfirmButton::ok; }),
         Result::applied(),
         {6, 8},
         startingTempo,
         plus(sixEight, {at(sixEightEnd + 60, "Escape")}),
         plus(sixEightLines, {aboutToApply("6", "8", "1"), meterPrefix + "set session meter to 6/8"})},
        {"no start bar field",
         Step::meter,
         6,
         8,
         0,
         meterDialog([](ChangeMeterBehaviour& b) { b.controls["stbr"] = ptsim::ControlShown::missing; }),
         Result::applied(),
         {6, 8},
         startingTempo,
         plus(withoutStartBar, {at(withoutStartBarEnd, "Escape")}),
         {meterPrefix + "field 'stbr' not found \u2014 '1' not typed", typed("8", "nmde", "8"), typed("6", "nmnu", "6"),
          aboutToApply("6", "8", "?"), meterPrefix + "set session meter to 6/8"}},
        {"a numerator reverting once is entered again and applied",
         Step::meter,
         6,
         8,
         0,
         meterDialog([](ChangeMeterBehaviour& b) { b.commits["nmnu"] = ptsim::FieldCommit::revertsOnce; }),
         Result::applied(),
         {6, 8},
         startingTempo,
         plus(plus(sixEight, sixEightAgain), {at(sixEightAgainEnd + 60, "Escape")}),
         {typed("1", "stbr", "1"), typed("8", "nmde", "8"), typed("6", "nmnu", "3"), changedUnderUs,
          typed("8", "nmde", "8"), typed("6", "nmnu", "6"), aboutToApply("6", "8", "1"),
          meterPrefix + "set session meter to 6/8"}},
        {"a numerator reverting always is closed without Apply",
         Step::meter,
         6,
         8,
         0,
         meterDialog([](ChangeMeterBehaviour& b) { b.commits["nmnu"] = ptsim::FieldCommit::revertsAlways; }),
         Result::notApplied("6/8 was not taken by the Change Meter dialog"),
         startingMeter,
         startingTempo,
         plus(plus(sixEight, sixEightAgain), {at(sixEightAgainEnd, "Escape")}),
         {typed("1", "stbr", "1"), typed("8", "nmde", "8"), typed("6", "nmnu", "3"), changedUnderUs,
          typed("8", "nmde", "8"), typed("6", "nmnu", "3"),
          meterPrefix
              + "meter fields still read numerator='3' denominator='8' \u2014 closing the dialog without "
                "Apply, 6/8 not set"}},
        {"no confirm button", Step::meter, 6, 8, 0,
         meterDialog([](ChangeMeterBehaviour& b) { b.confirm = ptsim::ConfirmButton::none; }),
         Result::notApplied(noButton), startingMeter, startingTempo, plus(sixEight, {at(sixEightEnd, "Escape")}),
         plus(sixEightLines,
              {aboutToApply("6", "8", "1"), meterPrefix + "Apply button not found \u2014 6/8 typed but not applied"})},
        {"Pro Tools refusing the front",
         Step::meter,
         6,
         8,
         0,
         activationRefused,
         Result::focusRefused(),
         startingMeter,
         startingTempo,
         {},
         {meterPrefix + "Pro Tools is not frontmost \u2014 not typing 6/8" + notFrontmost}},
        {"the front taken after the start bar's Return",
         Step::meter,
         6,
         8,
         0,
         stealAfterKey(3),
         Result::focusRefused(),
         startingMeter,
         startingTempo,
         {sixEight.begin(), sixEight.begin() + 4},
         {typed("1", "stbr", "1"), meterPrefix + "Pro Tools is not frontmost \u2014 not typing 6/8" + notFrontmost}},
        {"the front taken after the first character of 12",
         Step::meter,
         12,
         8,
         0,
         stealAfterKey(8),
         Result::focusRefused(),
         startingMeter,
         startingTempo,
         twelveEight,
         {typed("1", "stbr", "1"), typed("8", "nmde", "8"),
          meterPrefix + "Pro Tools is not frontmost \u2014 not typing 12/8" + notFrontmost}},
        {"120.0 into a tempo field reading 100.0000",
         Step::tempo,
         0,
         0,
         120.0,
         nothing,
         Result::applied(),
         startingMeter,
         120.0,
         {"0 click field centre", "50 ⌘A", "50 type 120", "86 Return", "146 Escape"},
         {"applySessionTempo: set session tempo to 120 BPM"}},
        {"119.5 typed as 120",
         Step::tempo,
         0,
         0,
         119.5,
         nothing,
         Result::applied(),
         startingMeter,
         120.0,
         {"0 click field centre", "50 ⌘A", "50 type 120", "86 Return", "146 Escape"},
         {"applySessionTempo: set session tempo to 120 BPM"}},
        {"0.49 touches nothing",
         Step::tempo,
         0,
         0,
         0.49,
         nothing,
         Result::notApplied("0 BPM is not a tempo"),
         startingMeter,
         startingTempo,
         {},
         {}},
        {"-12 touches nothing",
         Step::tempo,
         0,
         0,
         -12,
         nothing,
         Result::notApplied("-12 BPM is not a tempo"),
         startingMeter,
         startingTempo,
         {},
         {}},
        {"no number touches nothing",
         Step::tempo,
         0,
         0,
         std::numeric_limits<double>::quiet_NaN(),
         nothing,
         Result::notApplied("nan BPM is not a tempo"),
         startingMeter,
         startingTempo,
         {},
         {}},
        {"an infinite tempo touches nothing",
         Step::tempo,
         0,
         0,
         std::numeric_limits<double>::infinity(),
         nothing,
         Result::notApplied("inf BPM is not a tempo"),
         startingMeter,
         startingTempo,
         {},
         {}},
        {"a tempo beyond 64 bits touches nothing",
         Step::tempo,
         0,
         0,
         1e19,
         nothing,
         Result::notApplied("1e+19 BPM is not a tempo"),
         startingMeter,
         startingTempo,
         {},
         {}},
        {"no tempo field",
         Step::tempo,
         0,
         0,
         120,
         tempoDialog([](TempoOperationsBehaviour& b) { b.tempoField = ptsim::ControlShown::missing; }),
         Result::notApplied(noTempoField),
         startingMeter,
         startingTempo,
         {"0 Escape"},
         {"applySessionTempo: tempo field not found in dialog \u2014 120 BPM not set"}},
        {"a tempo field without position or size",
         Step::tempo,
         0,
         0,
         120,
         tempoDialog([](TempoOperationsBehaviour& b) { b.tempoField = ptsim::ControlShown::withoutGeometry; }),
         Result::notApplied(noTempoField),
         startingMeter,
         startingTempo,
         {"0 Escape"},
         {"applySessionTempo: tempo field has no readable position or size \u2014 120 BPM not typed"}},
        {"a tempo dialog with OK only",
         Step::tempo,
         0,
         0,
         120,
         tempoDialog([](TempoOperationsBehaviour& b) { b.confirm = ptsim::ConfirmButton::ok; }),
         Result::notApplied(noButton),
         startingMeter,
         startingTempo,
         {"0 click field centre", "50 ⌘A", "50 type 120", "86 Return", "86 Escape"},
         {"applySessionTempo: Apply button not found \u2014 120 BPM typed but not applied"}},
        {"a tempo dialog titled TEMPO at the twelfth look",
         Step::tempo,
         0,
         0,
         96,
         tempoDialog([](TempoOperationsBehaviour& b) {
             // The title is in capitals here, and the step is still expected to recognise the
             // dialog.
             b.title = "TEMPO";
             // With the first look at 0 and one every 50 ms, the twelfth falls at 11 × 50 = 550,
             // the last that counts. The meter case with 600 shows the other side of the limit.
             // There is no settling in this dialog, so the click comes at 550 too.
             b.openingDelay = 550ms;
         }),
         Result::applied(),
         startingMeter,
         96.0,
         {"550 click field centre", "600 ⌘A", "600 type 96", "624 Return", "684 Escape"},
         {"applySessionTempo: set session tempo to 96 BPM"}},
        {"the tempo dialog never opening",
         Step::tempo,
         0,
         0,
         120,
         tempoDialog([](TempoOperationsBehaviour& b) { b.opens = false; }),
         Result::notApplied("the Tempo Operations dialog did not open"),
         startingMeter,
         startingTempo,
         {},
         {"applySessionTempo: Tempo Operations dialog didn't open \u2014 120 BPM not set"}},
        {"Pro Tools refusing the front to the tempo",
         Step::tempo,
         0,
         0,
         120,
         activationRefused,
         Result::focusRefused(),
         startingMeter,
         startingTempo,
         {},
         {"applySessionTempo: Pro Tools is not frontmost \u2014 not typing 120 BPM" + notFrontmost}},
        {"the front taken after Command-A",
         Step::tempo,
         0,
         0,
         120,
         stealAfterKey(1),
         Result::focusRefused(),
         startingMeter,
         startingTempo,
         {"0 click field centre", "50 ⌘A"},
         {"applySessionTempo: Pro Tools is not frontmost \u2014 not typing 120 BPM" + notFrontmost}},
    };
}

// Holds no state: each case builds its own stage in the test body, so focus, dialogs and recorded
// gestures do not carry over through the fixture.
class SessionMeterTempo : public ::testing::TestWithParam<Case> {};

TEST_P(SessionMeterTempo, EachVariantEndsInItsOutcomeWithTheSessionGesturesAndLinesItImplies)
{
    const Case& c = GetParam();
    // GIVEN Pro Tools with a session at 3/4 and 100 BPM, its dialogs as the case says
    SessionDialogStage stage;
    // Must come before the step, which would otherwise meet the default dialogs and a Pro Tools
    // that keeps the front.
    c.setUp(stage);

    // WHEN the step runs
    const auto result = c.step == Step::meter ? stage.meter(c.beats, c.noteValue) : stage.tempo(c.bpm);

    // THEN it answers the case's outcome, the session holds the case's meter and tempo, the clicks
    // and keys went at the case's moments, and the step logged the case's lines
    EXPECT_EQ(result, c.result);
    // Checked in tempo cases as well, where the starting meter is expected, so a step that changes
    // the other setting by mistake is caught.
    EXPECT_EQ(stage.sessionMeter(), c.meter);
    EXPECT_EQ(stage.sessionTempo(), c.tempo);
    EXPECT_EQ(stage.recorder->gestures, c.gestures);
    // Compares the lines in order and in full, so rewording a log message in the step means
    // changing the expectations here too.
    EXPECT_EQ(stage.stepLines(), c.lines);
    // Nothing reached the application in front instead of Pro Tools.
    EXPECT_TRUE(stage.pt.world.desktop->receivedBy(stage.bystander).empty());
    // Does nothing in cases where the front was never refused. Where it was, the line must be
    // logged as an error, which the comparison of the texts alone would not show.
    for (const auto level : stage.levelsOf("Pro Tools is not frontmost")) {
        EXPECT_EQ(level, sk::log::Level::error);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, SessionMeterTempo, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, while the case names contain spaces, slashes and signs:
                             // "-3/4 touches nothing" becomes "_3_4_touches_nothing".
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can hold for characters outside
                                 // ASCII.
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

TEST(SessionMeterTempoDialogs, AppliedDialogsAreClosed)
{
    // GIVEN Pro Tools in front WHEN the meter and then the tempo are applied
    SessionDialogStage stage;
    EXPECT_EQ(stage.meter(6, 8), Result::applied());
    // The meter dialog is looked up under the title "Time Operations", not under the name of its
    // menu item. It is checked before the tempo step starts, so that step cannot hide a dialog
    // left behind.
    EXPECT_FALSE(stage.dialogOpen("Time Operations"));
    EXPECT_EQ(stage.tempo(90), Result::applied());
    // THEN neither dialog is left open
    EXPECT_FALSE(stage.dialogOpen("Tempo Operations"));
    // The parentheses keep the comma inside the braces from being read by the macro as a separator
    // between arguments. Checking the meter at the end also shows that the tempo step left it
    // alone.
    EXPECT_EQ(stage.sessionMeter(), (TimeSignature{6, 8}));
    EXPECT_EQ(stage.sessionTempo(), 90.0);
}

TEST(SessionMeterTempoDialogs, TheControlInventoryIsLoggedForTheFirstDialogOfTheProcessOnly)
{
    // GIVEN a process that has not described a Change Meter dialog yet
    SessionDialogStage stage;
    // WHEN the meter is set twice
    EXPECT_EQ(stage.meter(6, 8), Result::applied());
    // This one must succeed too: if the second dialog had never opened, a single inventory line
    // would prove nothing.
    EXPECT_EQ(stage.meter(4, 4), Result::applied());
    // THEN the first dialog's controls were logged once, as found when it opened
    const std::vector<std::string> expected{
        "applySessionMeter: 4 control(s) in the Change Meter dialog: ["
        "#0 role='AXTextField' title='Start Bar' desc='' id='stbr' value='1' pos=1340,230 size=440x24 | "
        "#1 role='AXTextField' title='Numerator' desc='' id='nmnu' value='3' pos=1340,262 size=440x24 | "
        "#2 role='AXTextField' title='Denominator' desc='' id='nmde' value='4' pos=1340,294 size=440x24 | "
        "#3 role='AXPopUpButton' title='Extent' desc='' id='actp' value='Next Bar Line' pos=1340,346 size=200x24]"};
    // The expected list has one entry for two dialogs. Its values, 3 and 4, are those of the
    // starting meter, which shows that the controls were described before anything was typed.
    EXPECT_EQ(stage.inventoryLines(), expected);
}

TEST(SessionMeterTempoDialogs, ACancelledStepStillClosesTheDialogAndAppliesNothing)
{
    // GIVEN a step whose task was cancelled before it began
    SessionDialogStage stage;
    std::stop_source cancelled;
    // The stop is requested before the token is handed over, so the step sees it from its first
    // check and no moment of cancellation has to be timed.
    cancelled.request_stop();
    // WHEN the meter is set: the searches find no field, so nothing is typed or applied
    const auto result = stage.meter(6, 8, cancelled.get_token());
    // THEN the dialog is closed again and the meter stays
    EXPECT_EQ(result, Result::notApplied("6/8 was not taken by the Change Meter dialog"));
    EXPECT_EQ(stage.sessionMeter(), startingMeter);
    // Escape at 0 shows that neither the 500 ms of settling nor any entry took time. The dialog
    // did open, though, so closing it must not depend on the token.
    EXPECT_EQ(stage.recorder->gestures, std::vector<std::string>{"0 Escape"});
    EXPECT_FALSE(stage.dialogOpen("Time Operations"));
}

} // namespace
} // namespace quenda::test
