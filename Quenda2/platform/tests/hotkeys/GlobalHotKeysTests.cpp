/*
 * Checks which combinations reach the system when print shortcuts are applied, refused, suspended
 * or withdrawn, without touching the real keyboard. Bindings go through GlobalHotKeys into a fake
 * registrar whose held table stands for the system; a simulated press travels back through the
 * registrar's dispatch and ends as an entry in fired. The tests therefore compare three views that
 * have to agree: the registrar's table, registered() and the actions fired. The last test leaves
 * hot keys aside and counts the change signals of the object that publishes refusal reasons.
 */
#include "FakeHotKeyRegistrar.h"

#include <Quenda2/platform/hotkeys/GlobalHotKeys.h>
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>

#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/logging/Logger.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenda::test {
namespace {

using Action = PrintShortcutAction;
using Held = FakeHotKeyRegistrar::Held;

// Reaches the registrar as 2304. The refusal texts write this pair as Ctrl+Alt, so Command appears
// there as Ctrl.
constexpr std::int64_t commandOption = KeyCombination::commandKey | KeyCombination::optionKey;
const KeyCombination optionCommandC{sk::keyCode::c, commandOption};
const KeyCombination optionCommandK{sk::keyCode::k, commandOption};
const KeyCombination optionCommandV{sk::keyCode::v, commandOption};
const KeyCombination controlOptionC{sk::keyCode::c, KeyCombination::controlKey | KeyCombination::optionKey};

class GlobalHotKeysTest : public ::testing::Test {
protected:
    // Declared before hotKeys, which is constructed from a reference to it: members are built in
    // this order and destroyed in reverse, so the registrar is there for the whole life of
    // hotKeys.
    FakeHotKeyRegistrar registrar;
    GlobalHotKeys hotKeys{registrar};
    std::vector<Action> fired;

    GlobalHotKeys::Refusals apply(const PrintShortcutBindings& bindings)
    {
        // The handler only records, so fired shows the actions in the order they fired, repeats
        // included.
        return hotKeys.apply(bindings, [this](Action action) { fired.push_back(action); });
    }
    void press(const KeyCombination& combination) const
    {
        // Takes the way of a real key press: the fake looks for an id holding exactly this pair
        // and calls the dispatch function it was given. A combination nobody holds does nothing,
        // which the tests for removed bindings rely on.
        registrar.press(static_cast<std::uint32_t>(combination.keyCode),
                        static_cast<std::uint32_t>(combination.normalizedModifiers));
    }
    static PrintShortcutBindings only(Action action, KeyCombination combination)
    {
        // Starts from an object with no combinations, not from defaults(), so one action is bound
        // and a test can expect exactly one refusal or one log line.
        PrintShortcutBindings bindings;
        bindings.setCombination(action, combination);
        return bindings;
    }
};

TEST_F(GlobalHotKeysTest, TheDefaultBindingsTakeOneHotKeyPerActionUnderIdsOneToFourAndEachFiresItsAction)
{
    EXPECT_TRUE(apply(PrintShortcutBindings::decode("")).empty());

    const std::map<std::uint32_t, Held> expected{{1, {8, 2304}}, {2, {8, 6144}}, {3, {9, 2304}}, {4, {3, 6144}}};
    EXPECT_EQ(registrar.held, expected);
    // optionCommandV is {9, 2304}, held by id 3, and controlOptionC is {8, 6144}, held by id 2.
    // The C key alone does not decide: id 1 holds it too, with other modifiers.
    press(optionCommandV);
    press(controlOptionC);
    EXPECT_EQ(fired, (std::vector{Action::soloIndividualTracks, Action::muteSelection}));
}

TEST_F(GlobalHotKeysTest, ApplyingTheSameBindingsTwiceRegistersNothingTheSecondTime)
{
    apply(PrintShortcutBindings::defaults());
    // The call count is compared because the table alone could not show a difference: registering
    // the same combination again would leave held exactly as it was.
    const int calls = registrar.registerCalls;

    EXPECT_TRUE(apply(PrintShortcutBindings::defaults()).empty());
    EXPECT_EQ(registrar.registerCalls, calls);
    EXPECT_EQ(registrar.held.size(), 4u);
}

TEST_F(GlobalHotKeysTest, ARemovedBindingLosesItsHotKeyAndItsOldCombinationDoesNothing)
{
    apply(PrintShortcutBindings::defaults());
    PrintShortcutBindings fewer = PrintShortcutBindings::defaults();
    fewer.setCombination(Action::soloSelection, std::nullopt);

    EXPECT_TRUE(apply(fewer).empty());
    // Id 1 belongs to soloSelection. Both the registrar's table and the bookkeeping in
    // registered() have to drop it, or a later apply would compare against a hot key that no
    // longer exists.
    EXPECT_FALSE(registrar.held.contains(1));
    EXPECT_FALSE(hotKeys.registered().contains(Action::soloSelection));
    press(optionCommandC);
    EXPECT_TRUE(fired.empty());
}

TEST_F(GlobalHotKeysTest, ACombinationWithoutCommandOptionOrControlIsRefusedAndTheOldOneStays)
{
    const std::string needsModifier = "A global shortcut needs at least Ctrl, Alt or Super \u2014 otherwise "
                                      "it would swallow that key everywhere on your computer.";
    // Gives the action a working combination first, so that the refusals below have something to
    // leave in place.
    apply(only(Action::soloSelection, optionCommandC));
    const struct {
        const char* name;
        KeyCombination combination;
    } cases[] = {
        {"Shift and a letter", {sk::keyCode::c, KeyCombination::shiftKey}},
        {"a bare key", {sk::keyCode::c, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bindings = only(Action::soloSelection, c.combination);
        // Every later apply says the same while the binding stays.
        for (int round = 0; round < 2; ++round) {
            // The second round applies bindings equal to those just refused. A refusal must not be
            // remembered as applied, or this round would come back empty.
            EXPECT_EQ(apply(bindings), (GlobalHotKeys::Refusals{{Action::soloSelection, needsModifier}}));
            EXPECT_EQ(registrar.held.at(1), (Held{8, 2304}));
        }
    }
    press(optionCommandC);
    EXPECT_EQ(fired, std::vector{Action::soloSelection});
}

TEST_F(GlobalHotKeysTest, ACombinationAnotherAppHoldsIsRefusedAndThePreviousOneIsRestoredOrSaidLost)
{
    const struct {
        const char* name;
        bool previousTakenToo;
        std::string text;
        std::optional<Held> heldAfter;
    } cases[] = {
        {"restored", false,
         "Ctrl+Alt+K is already used by another app, so it wasn\u2019t assigned. Ctrl+Alt+C is still in use.",
         Held{8, 2304}},
        {"not restored", true,
         "Ctrl+Alt+K is already used by another app, so it wasn\u2019t assigned. Ctrl+Alt+C couldn\u2019t be "
         "restored either \u2014 this command has no shortcut right now.",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHotKeyRegistrar local;
        GlobalHotKeys keys(local);
        keys.apply(only(Action::soloSelection, optionCommandC), [](Action) {});
        // Taken only now, after the first apply has put optionCommandC under id 1; {40, 2304} is
        // optionCommandK. The fake drops what an id holds before it tries the new pair, so the
        // refused K leaves id 1 empty and C has to be registered again. With {8, 2304} taken as
        // well, that second attempt fails too.
        local.takenElsewhere.insert({40, 2304});
        if (c.previousTakenToo) {
            local.takenElsewhere.insert({8, 2304});
        }
        sk::log::ScopedCapture capture;

        const auto refusals = keys.apply(only(Action::soloSelection, optionCommandK), [](Action) {});

        EXPECT_EQ(refusals, (GlobalHotKeys::Refusals{{Action::soloSelection, c.text}}));
        // Turns the table entry into an optional, so one comparison covers both cases: {8, 2304}
        // after a restore, nothing after a failed one.
        EXPECT_EQ(local.held.contains(1) ? std::optional(local.held.at(1)) : std::nullopt, c.heldAfter);
        EXPECT_EQ(keys.registered().contains(Action::soloSelection), c.heldAfter.has_value());
        const auto lines = capture.lines();
        // Searches for the line instead of comparing the whole capture, since the restore may log
        // lines of its own.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "global shortcut: soloSelection refused Ctrl+Alt+K"),
                  lines.end());
    }
}

TEST_F(GlobalHotKeysTest, ARefusedNewActionWithoutAPreviousCombinationSaysOnlyThatItWasNotAssigned)
{
    registrar.takenElsewhere.insert({9, 2304});

    EXPECT_EQ(apply(only(Action::soloIndividualTracks, optionCommandV)),
              (GlobalHotKeys::Refusals{{Action::soloIndividualTracks,
                                        "Ctrl+Alt+V is already used by another app, so it wasn\u2019t assigned."}}));
    // With no earlier combination there is nothing to restore, so the text stops after its first
    // sentence and no id is held.
    EXPECT_TRUE(registrar.held.empty());
}

TEST_F(GlobalHotKeysTest, ARegistrationIsLoggedWithTheActionAndTheCombination)
{
    sk::log::ScopedCapture capture;
    apply(only(Action::fullMix, {sk::keyCode::f, KeyCombination::controlKey | KeyCombination::optionKey}));
    // Here Control is written as Super, and Alt comes before it. Comparing the complete capture
    // also proves that a single registration logs a single line.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"global shortcut: fullMix \u2192 Alt+Super+F"});
}

TEST_F(GlobalHotKeysTest, WhileDispatchIsSuspendedPressesAreDroppedAndTheKeysAreFreeUntilItResumes)
{
    apply(PrintShortcutBindings::defaults());

    hotKeys.setDispatchSuspended(true);
    EXPECT_TRUE(registrar.held.empty());
    // Calls dispatch directly because press() would find no holder in the emptied table and so
    // prove nothing. This stands for a key event that was already on its way when the suspension
    // began.
    hotKeys.dispatch(1);
    EXPECT_TRUE(fired.empty());
    // Suspending gives up the keys but not the bookkeeping; resuming needs these four entries to
    // know what to register again.
    EXPECT_EQ(hotKeys.registered().size(), 4u);

    hotKeys.setDispatchSuspended(false);
    EXPECT_EQ(registrar.held.size(), 4u);
    press(optionCommandC);
    EXPECT_EQ(fired, std::vector{Action::soloSelection});
}

TEST_F(GlobalHotKeysTest, ACombinationTakenElsewhereWhileSuspendedIsDroppedOnResumingAndReportedByTheNextApply)
{
    apply(only(Action::soloSelection, optionCommandC));
    hotKeys.setDispatchSuspended(true);
    // Another application takes the combination in the gap, while the suspension has left it free.
    registrar.takenElsewhere.insert({8, 2304});

    hotKeys.setDispatchSuspended(false);

    EXPECT_FALSE(hotKeys.registered().contains(Action::soloSelection));
    // The bindings equal those applied before, yet this apply has to try again: resuming dropped
    // the action from registered(), so it counts as not yet assigned.
    EXPECT_EQ(apply(only(Action::soloSelection, optionCommandC)),
              (GlobalHotKeys::Refusals{{Action::soloSelection,
                                        "Ctrl+Alt+C is already used by another app, so it wasn\u2019t assigned."}}));
}

TEST_F(GlobalHotKeysTest, ABindingAppliedWhileSuspendedIsCheckedButLeavesTheKeyFreeUntilResuming)
{
    hotKeys.setDispatchSuspended(true);

    EXPECT_TRUE(apply(only(Action::soloSelection, optionCommandC)).empty());
    // An accepted binding must not claim the key during a suspension; it appears under id 1 only
    // once dispatch resumes.
    EXPECT_TRUE(registrar.held.empty());

    hotKeys.setDispatchSuspended(false);
    EXPECT_EQ(registrar.held.at(1), (Held{8, 2304}));
}

TEST_F(GlobalHotKeysTest, UnregisterThenApplyRegistersEveryBoundActionAfresh)
{
    apply(PrintShortcutBindings::defaults());

    hotKeys.unregister();
    EXPECT_TRUE(registrar.held.empty());
    // Unlike a suspension, unregister() also clears the bookkeeping. That is why the same bindings
    // below are registered again and not skipped as unchanged.
    EXPECT_TRUE(hotKeys.registered().empty());
    press(optionCommandC);
    EXPECT_TRUE(fired.empty());

    EXPECT_TRUE(apply(PrintShortcutBindings::defaults()).empty());
    EXPECT_EQ(registrar.held.size(), 4u);
    press(optionCommandC);
    EXPECT_EQ(fired, std::vector{Action::soloSelection});
}

TEST_F(GlobalHotKeysTest, OtherIdsAreIgnored)
{
    apply(PrintShortcutBindings::defaults());
    // Ids 1 to 4 are in use; 0 and 5 lie directly beside that range and 77 far outside it.
    for (const std::uint32_t id : {0u, 5u, 77u}) {
        hotKeys.dispatch(id);
    }
    EXPECT_TRUE(fired.empty());
}

TEST_F(GlobalHotKeysTest, WithoutAnX11SessionEveryBoundActionIsRefusedWithTheSameSentence)
{
    registrar.unavailable = "Global shortcuts need an X11 session.";

    const auto refusals = apply(PrintShortcutBindings::defaults());

    ASSERT_EQ(refusals.size(), 4u);
    for (const auto& [action, text] : refusals) {
        EXPECT_EQ(text, "Global shortcuts need an X11 session.");
    }
    // The reason has to be asked for before any registration is tried; one refusal per bound
    // action is still returned.
    EXPECT_EQ(registrar.registerCalls, 0);
}

TEST(PrintShortcutRefusals, ReplacingTheReasonsWithEqualOnesPublishesNothing)
{
    PrintShortcutRefusals refusals;
    QSignalSpy changed(&refusals, &PrintShortcutRefusals::reasonsChanged);
    const GlobalHotKeys::Refusals reasons{{Action::fullMix, "taken"}};

    refusals.setReasons(reasons);
    refusals.setReasons(reasons);

    // Two calls with equal reasons give one signal, the one for the change from empty to filled.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(refusals.reason(QStringLiteral("fullMix")), QStringLiteral("taken"));
    EXPECT_EQ(refusals.reasonsMap().value(QStringLiteral("fullMix")).toString(), QStringLiteral("taken"));
    EXPECT_TRUE(refusals.reason(QStringLiteral("soloSelection")).isEmpty());
    // Clearing is a change as well, so the count goes from 1 to 2.
    refusals.setReasons({});
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
} // namespace quenda::test
