// The global print shortcuts' road against the simulated Pro Tools: tracks selected in its Edit
// window, a press handled by the main window's shortcuts, the print made by the real export
// model over PTSL, and the notice it posts.

#include "platform/tests/hotkeys/FakeHotKeyRegistrar.h"
#include "tests/sim/ExportModelRoadWorld.h"

#include <Quenda2/content/ContentPrintShortcuts.h>
#include <Quenda2/platform/hotkeys/GlobalHotKeys.h>
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>

#include <ProToolsSimulator/terminal/TerminalCommands.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda::test::exportmodelroad {
namespace {

using content::ContentPrintShortcuts;
using content::ShortcutNameAsk;
using content::ShortcutPrintResult;

// Plays the main window's part: the real shortcuts object is wired to the real export model, while
// the queue's state, the typed name and the notices are plain fields. A test sets those before
// press() and reads them after it.
struct ShortcutRoad : ExportModelRoadWorld {
    ShortcutRoad()
    {
        openExportScreen();
        shortcuts.emplace(ContentPrintShortcuts::Services{
            .hotKeys = hotKeys,
            .refusals = refusals,
            .defaults = *defaults,
            .isProcessing = [this] { return queueRuns; },
            .relay = [](PrintShortcutAction) -> QCoro::Task<bool> { co_return false; },
            .print = [this](bool individual, bool solo, bool fullMix,
                            ShortcutNameAsk ask) -> QCoro::Task<ShortcutPrintResult> {
                co_return co_await model->createShortcutPrint(pt.ptsl(), individual, solo, fullMix, std::move(ask));
            },
            .askName = [this]() -> QCoro::Task<std::optional<std::string>> {
                ++prompts;
                co_return typedName;
            },
            .notify = [this](const std::string& title,
                             const std::string& body) { notices.push_back(title + " / " + body); },
        });
    }
    // The shortcuts go first because their callbacks reach into this object's fields and the
    // base's model, which are still alive while this body runs.
    ~ShortcutRoad() { shortcuts.reset(); }

    // The press, and everything it sets going, to its end.
    void press(PrintShortcutAction action)
    {
        shortcuts->handlePrintShortcut(action);
        // A press that is ignored starts no print, so lastPrint() is read only when one is under
        // way.
        if (shortcuts->isPrinting()) {
            runModel(shortcuts->lastPrint().value());
        }
        // Checked for every press, so that the notices and print counts a test reads next are
        // final.
        EXPECT_FALSE(shortcuts->isPrinting());
    }
    std::size_t printCount() const { return model->prints().size(); }

    FakeHotKeyRegistrar registrar;
    // Built from the registrar, which therefore has to be declared above it.
    GlobalHotKeys hotKeys{registrar};
    PrintShortcutRefusals refusals;
    bool queueRuns = false;
    int prompts = 0;
    // What the name prompt answers; an empty optional stands for a cancelled prompt.
    std::optional<std::string> typedName = "Drums";
    std::vector<std::string> notices;
    // Optional because it is filled in the constructor's body, after the export screen has been
    // opened.
    std::optional<ContentPrintShortcuts> shortcuts;
};

TEST(ShortcutPrintRoad, TheSelectionBecomesAPrintOfItsTracksUnderTheTypedNameAndANoticeSaysSo)
{
    ShortcutRoad road;
    const std::size_t before = road.printCount();
    // The reply is compared too, so a selection that did not take fails here and not later as a
    // puzzling notice.
    EXPECT_EQ(ptsim::runTerminalCommand(road.pt.proTools, "select Kick, Snare"),
              "ptsim: selected 2 tracks: Kick, Snare");

    road.press(PrintShortcutAction::soloSelection);

    EXPECT_EQ(road.prompts, 1);
    EXPECT_EQ(road.notices, std::vector<std::string>{"Grouped tracks print created / Drums: 2 tracks"});
    ASSERT_EQ(road.printCount(), before + 1);
    // The print is looked up by the typed name, which shows that the prompt's answer became its
    // name.
    const std::optional<Print> made = road.listed("Drums");
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->tracks.size(), 2u);
    EXPECT_TRUE(made->fromShortcut);
}

TEST(ShortcutPrintRoad, OneSelectedTrackIsNamedAfterItWithoutAPrompt)
{
    ShortcutRoad road;
    ptsim::runTerminalCommand(road.pt.proTools, "select Vox");

    road.press(PrintShortcutAction::soloIndividualTracks);

    EXPECT_EQ(road.prompts, 0);
    // The prompt would have answered “Drums”; “Vox” in the notice can only come from the selected
    // track.
    EXPECT_EQ(road.notices, std::vector<std::string>{"Individual tracks print created / Vox: 1 track"});
}

TEST(ShortcutPrintRoad, WithNothingSelectedNoPrintIsMadeAndTheNoticeSaysWhatToDo)
{
    ShortcutRoad road;
    ptsim::runTerminalCommand(road.pt.proTools, "select");
    const std::size_t before = road.printCount();

    road.press(PrintShortcutAction::muteSelection);

    EXPECT_EQ(road.notices,
              std::vector<std::string>{"No print created / Select the tracks to print in Pro Tools first."});
    EXPECT_EQ(road.printCount(), before);
}

TEST(ShortcutPrintRoad, ACancelledPromptMakesNoPrintAndPostsNothing)
{
    ShortcutRoad road;
    ptsim::runTerminalCommand(road.pt.proTools, "select Kick, Snare");
    // Has to come before the press, since the prompt's answer is read while the press runs.
    road.typedName.reset();
    const std::size_t before = road.printCount();

    road.press(PrintShortcutAction::soloSelection);

    // One prompt shows that the press got as far as asking for a name, unlike a press that is
    // ignored.
    EXPECT_EQ(road.prompts, 1);
    EXPECT_TRUE(road.notices.empty());
    EXPECT_EQ(road.printCount(), before);
}

TEST(ShortcutPrintRoad, APressWhileTheQueueRunsIsIgnored)
{
    ShortcutRoad road;
    ptsim::runTerminalCommand(road.pt.proTools, "select Kick, Snare");
    // The shortcuts read this through isProcessing. The tracks are selected all the same, so the
    // running queue is what stops the press and not an empty selection.
    road.queueRuns = true;
    const std::size_t before = road.printCount();

    road.press(PrintShortcutAction::soloSelection);

    EXPECT_EQ(road.prompts, 0);
    EXPECT_TRUE(road.notices.empty());
    EXPECT_EQ(road.printCount(), before);
}

} // namespace
} // namespace quenda::test::exportmodelroad
