// The main window's global print shortcuts over a fake registrar, relay, print and notices.

#include <Quenda2/content/ContentPrintShortcuts.h>
#include <Quenda2/content/ContentViewModel.h>
#include <Quenda2/content/ContentViewPreview.h>
#include <Quenda2/platform/hotkeys/GlobalHotKeys.h>
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>
#include <Quenda2/platform/tests/hotkeys/FakeHotKeyRegistrar.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/defaults/UserDefaults.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <TestSupport/Async.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace quenda::content {
namespace {

using Action = PrintShortcutAction;
using Outcome = ShortcutPrintOutcome;

// The action picks the title of a created print and the result gives the body. A failure brings
// its own message in the result's last field, while noSelection brings none and gets a fixed
// sentence. A cancelled print gives no notice at all.
TEST(ShortcutPrintNotice, EachResultIsToldAsTheTableSays)
{
    const struct {
        Action action;
        ShortcutPrintResult result;
        std::optional<ShortcutPrintNotice> notice;
    } cases[] = {
        {Action::fullMix,
         {Outcome::created, "Full Mix", 3, {}},
         ShortcutPrintNotice{"Full mix print created", "Full Mix: 3 tracks"}},
        {Action::soloIndividualTracks,
         {Outcome::created, "Drums", 2, {}},
         ShortcutPrintNotice{"Individual tracks print created", "Drums: 2 tracks"}},
        {Action::soloSelection,
         {Outcome::created, "Kick", 1, {}},
         ShortcutPrintNotice{"Grouped tracks print created", "Kick: 1 track"}},
        {Action::muteSelection,
         {Outcome::created, "Drums", 2, {}},
         ShortcutPrintNotice{"Grouped tracks print created", "Drums: 2 tracks"}},
        {Action::soloSelection,
         {Outcome::failed, {}, 0, "Couldn't read the Pro Tools selection"},
         ShortcutPrintNotice{"No print created", "Couldn't read the Pro Tools selection"}},
        {Action::soloSelection,
         {Outcome::noSelection},
         ShortcutPrintNotice{"No print created", "Select the tracks to print in Pro Tools first."}},
        {Action::soloSelection, {Outcome::cancelled}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result.name + " " + std::to_string(static_cast<int>(c.result.outcome)));
        EXPECT_EQ(shortcutPrintNotice(c.action, c.result), c.notice);
    }
}

// The order of the fields matters: shortcuts comes last because its initialiser calls services(),
// which uses hotKeys, refusals and defaults. Fields are destroyed in reverse, so shortcuts also
// goes before the objects it was given.
class ContentPrintShortcutsTest : public ::testing::Test {
protected:
    struct PrintCall {
        bool individual, solo, fullMix;
        bool operator==(const PrintCall&) const = default;
    };

    ContentPrintShortcuts::Services services()
    {
        // The lambdas capture this and not values, so they read queueRuns, relayTakes, holdPrint
        // and result when called. A test can therefore set a field after shortcuts has been built.
        return ContentPrintShortcuts::Services{
            .hotKeys = hotKeys,
            .refusals = refusals,
            .defaults = *defaults,
            .isProcessing = [this] { return queueRuns; },
            .relay = [this](Action action) -> QCoro::Task<bool> {
                relayed.push_back(action);
                co_return relayTakes;
            },
            .print = [this](bool individual, bool solo, bool fullMix,
                            ShortcutNameAsk) -> QCoro::Task<ShortcutPrintResult> {
                // Recorded before the wait, so a print held at the gate already counts.
                prints.push_back({individual, solo, fullMix});
                if (holdPrint) {
                    // The capture of a coroutine lambda lives in the closure, not in the
                    // coroutine's frame, so the closure must stay alive while a print waits here.
                    co_await printGate->wait();
                }
                co_return ShortcutPrintResult(result);
            },
            .askName = [] { return QCoro::Task<std::optional<std::string>>(); },
            .notify = [this](const std::string& title,
                             const std::string& body) { notices.push_back(title + " / " + body); },
        };
    }

    quenda::test::FakeHotKeyRegistrar registrar;
    GlobalHotKeys hotKeys{registrar};
    PrintShortcutRefusals refusals;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    bool queueRuns = false;
    bool relayTakes = false;
    bool holdPrint = false;
    std::unique_ptr<sk::AsyncLatch> printGate = std::make_unique<sk::AsyncLatch>();
    // The answer to each print unless a test replaces it, which is why the notices below say
    // "Drums: 2 tracks" even for a full mix.
    ShortcutPrintResult result{Outcome::created, "Drums", 2, {}};
    std::vector<Action> relayed;
    std::vector<PrintCall> prints;
    std::vector<std::string> notices;
    ContentPrintShortcuts shortcuts{services()};
};

TEST_F(ContentPrintShortcutsTest, WithNothingStoredTheDefaultBindingsAreRegistered)
{
    shortcuts.registerPrintShortcuts();
    EXPECT_EQ(hotKeys.registered(), PrintShortcutBindings::defaults().combinations);
    EXPECT_EQ(registrar.held.size(), 4u);
}

TEST_F(ContentPrintShortcutsTest, StoredBindingsAreRegisteredAndTheSameRefusalsPublishNothing)
{
    // A default-made PrintShortcutBindings has no combinations, so Shift+F for the full mix is all
    // that is stored. Stored bindings replace the defaults as a whole: if they were merged, the
    // other three default hot keys would still be held at the end.
    PrintShortcutBindings bindings;
    bindings.setCombination(Action::fullMix, KeyCombination{sk::keyCode::f, KeyCombination::shiftKey});
    bindings.write(*defaults);
    QSignalSpy published(&refusals, &PrintShortcutRefusals::reasonsChanged);

    shortcuts.registerPrintShortcuts();
    // The second pass meets the same refusal and must not signal again, so the spy stays at one.
    shortcuts.registerPrintShortcuts();

    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(refusals.reasons().size(), 1u);
    EXPECT_TRUE(refusals.reasons().contains(Action::fullMix));
    EXPECT_TRUE(registrar.held.empty());
}

TEST_F(ContentPrintShortcutsTest, UnregisterLetsGoOfEveryHotKey)
{
    shortcuts.registerPrintShortcuts();
    shortcuts.unregister();
    EXPECT_TRUE(registrar.held.empty());
}

// A mute print differs from a grouped solo print in the solo flag alone, and both are told in the
// same words, so the recorded call is what tells them apart. The full mix sets solo as well as
// fullMix.
TEST_F(ContentPrintShortcutsTest, EachActionPrintsWithItsFlagsAndIsToldInANotice)
{
    const struct {
        Action action;
        PrintCall call;
        std::string notice;
    } cases[] = {
        {Action::soloSelection, {false, true, false}, "Grouped tracks print created / Drums: 2 tracks"},
        {Action::muteSelection, {false, false, false}, "Grouped tracks print created / Drums: 2 tracks"},
        {Action::soloIndividualTracks, {true, true, false}, "Individual tracks print created / Drums: 2 tracks"},
        {Action::fullMix, {false, true, true}, "Full mix print created / Drums: 2 tracks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        prints.clear();
        notices.clear();
        shortcuts.handlePrintShortcut(c.action);
        // The relay and the print are coroutines, so the outcome is checked only after the event
        // loop has run.
        quenda::test::drainEvents();
        EXPECT_EQ(prints, std::vector{c.call});
        EXPECT_EQ(notices, std::vector{c.notice});
        // If this were still true, the next row's press would be dropped as one made during a
        // print.
        EXPECT_FALSE(shortcuts.isPrinting());
    }
}

TEST_F(ContentPrintShortcutsTest, APressWhileTheQueueRunsDoesNothing)
{
    queueRuns = true;
    shortcuts.handlePrintShortcut(Action::soloSelection);
    quenda::test::drainEvents();
    // The queue is asked about before the relay, so another process doesn't get the press either.
    EXPECT_TRUE(relayed.empty());
    EXPECT_TRUE(prints.empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(ContentPrintShortcutsTest, APrintTakenByAnotherProcessIsNotMadeHere)
{
    relayTakes = true;
    shortcuts.handlePrintShortcut(Action::fullMix);
    quenda::test::drainEvents();
    // The relay comes before the print, and its true ends the press here: with no result of its
    // own, this process has nothing to tell.
    EXPECT_EQ(relayed, std::vector{Action::fullMix});
    EXPECT_TRUE(prints.empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(ContentPrintShortcutsTest, ACancelledPromptPostsNothing)
{
    result = {Outcome::cancelled};
    shortcuts.handlePrintShortcut(Action::soloSelection);
    quenda::test::drainEvents();
    // The print is still called once. The cancelling comes back as its result, for which
    // shortcutPrintNotice gives no notice.
    EXPECT_EQ(prints.size(), 1u);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ContentPrintShortcutsTest, APressWhileAShortcutPrintRunsIsDropped)
{
    holdPrint = true;
    shortcuts.handlePrintShortcut(Action::soloSelection);
    quenda::test::drainEvents();
    // The print must be waiting at the gate by now, or the next presses would come after it and
    // prove nothing about dropping.
    ASSERT_TRUE(shortcuts.isPrinting());

    shortcuts.handlePrintShortcut(Action::soloSelection);
    // A different action is dropped too: one guard covers all the shortcuts.
    shortcuts.handlePrintShortcut(Action::fullMix);
    quenda::test::drainEvents();
    printGate->open();
    quenda::test::drainEvents();

    // Still one after the gate has opened, so the two presses were dropped and not kept for later.
    EXPECT_EQ(prints.size(), 1u);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_FALSE(shortcuts.isPrinting());
    // holdPrint is still set, but the call is recorded before the wait, so the count goes from 1
    // to 2 as soon as the print starts.
    shortcuts.handlePrintShortcut(Action::fullMix);
    quenda::test::drainEvents();
    EXPECT_EQ(prints.size(), 1u + 1u);
}

// The main window registers the stored bindings when it appears and at every change of them, and
// lets go of them when it goes.
TEST(ContentPrintShortcutsWiring, TheMainWindowRegistersOnAppearAndOnEveryChangeAndLetsGoWhenItDisappears)
{
    quenda::test::FakeHotKeyRegistrar registrar;
    GlobalHotKeys hotKeys(registrar);
    PrintShortcutRefusals refusals;
    const auto defaults = sk::UserDefaults::inMemory();
    PreviewContentQueue queue;
    ContentViewModel content(ContentViewModel::Services{
        .queue = queue,
        .defaults = *defaults,
        .makeEngine =
            [] { return std::make_unique<ve::MultiTrackEngine>(nullptr, std::make_shared<SilentMixPlayer>(), 256, 1); },
        .recordScreen = [](const std::string&) {},
        .makePrintShortcuts =
            [&](ProToolsExportSessionViewModel&) {
                // No hot key is pressed in this test, so the relay, print and notice services are
                // left unset.
                return std::make_unique<ContentPrintShortcuts>(ContentPrintShortcuts::Services{
                    .hotKeys = hotKeys, .refusals = refusals, .defaults = *defaults});
            },
        .post = [](std::function<void()>) {},
    });
    ASSERT_NE(content.printShortcuts(), nullptr);
    EXPECT_TRUE(registrar.held.empty());

    content.appeared();
    EXPECT_EQ(registrar.held.size(), 4u);

    PrintShortcutBindings one;
    one.setCombination(Action::fullMix, PrintShortcutBindings::defaults().combinations.at(Action::fullMix));
    // The write alone sets off the new registration, before any turn of the event loop: four held
    // keys become one, because the stored set has only the full mix.
    one.write(*defaults);
    EXPECT_EQ(registrar.held.size(), 1u);
    EXPECT_TRUE(registrar.held.contains(GlobalHotKeys::hotKeyID(Action::fullMix)));

    content.disappeared();
    EXPECT_TRUE(registrar.held.empty());
    quenda::test::drainEvents();
}

} // namespace
} // namespace quenda::content
