// The Bounce Mix dialog driver's way through Pro Tools: the gates before it, the whole-session
// selection, the File menu spellings, confirming, the wait for the bounce progress and stopping a
// running bounce; Add MP3 switched off on its own.

#include "BounceDialogWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace quenda::test::bouncedialog {
namespace {

const std::string bounceMix = "menu File \u25b8 Bounce Mix\u2026";

void expectFailure(const std::exception_ptr& error, const std::string& text)
{
    expectCoreError(error, CoreError::automationFailed("Bounce dialog: " + text));
}

TEST(BounceDialogDriver, ABounceStopsEarlyWhenProToolsCannotBeDrivenInEnglishFromTheFront)
{
    struct Case {
        std::string name;
        std::function<void(World&)> given;
        std::string bounceFailure;
        std::string turnOffFailure;
    };
    const std::vector<Case> cases{
        {"another interface language",
         [](World& world) {
             world.menuBarTitles = {"Pro Tools", "Fichier", "\u00c9dition", "Pr\u00e9sentation", "Piste"};
         },
         "Pro Tools UI is not English \u2014 the Bounce dialog automation needs English labels",
         "Pro Tools UI is not English"},
        {"Pro Tools kept behind another application", [](World& world) { world.desktop->loseFront(); },
         "Pro Tools did not come to the front \u2014 not driving the dialog from behind another app",
         "Pro Tools did not come to the front"},
        {"no menu bar", [](World& world) { world.hasMenuBar = false; },
         "Pro Tools is not responsive (no menu bar within 15s)",
         "Pro Tools is not responsive (no menu bar within 15s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // GIVEN Pro Tools in this state WHEN a print is bounced
            World world;
            c.given(world);
            const auto ended = world.bounce(defaultPlan());
            // THEN the bounce fails before any menu is touched
            expectFailure(ended.error, c.bounceFailure);
            EXPECT_EQ(world.actions, Texts{});
        }
        {
            // GIVEN the same WHEN Add MP3 is switched off THEN it fails in its own words
            World world;
            c.given(world);
            expectFailure(world.turnOffAddMp3().error, c.turnOffFailure);
            EXPECT_EQ(world.actions, Texts{});
        }
    }
}

TEST(BounceDialogDriver, TheWholeSessionIsSelectedOnlyWhenThePlanHasNoRange)
{
    struct Case {
        std::string name;
        bool ranged;
        bool hasSelectAll;
        Texts actions;
        std::optional<std::string> failure;
    };
    const std::vector<Case> cases{
        {"a range: the caller's selection stays", true, true, {bounceMix, "button Bounce"}, std::nullopt},
        {"no range: Select All before the dialog",
         false,
         true,
         {"menu Edit \u25b8 Select All", bounceMix, "button Bounce"},
         std::nullopt},
        {"no range and no Select All",
         false,
         false,
         {},
         "Edit \u25b8 Select All not found for the whole-session selection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a dialog that needs nothing set and a plan with or without a range
        World world;
        world.hasSelectAll = c.hasSelectAll;
        ProToolsBounceDialogPlan plan = defaultPlan();
        if (!c.ranged) {
            plan.timelineStart.reset();
            plan.timelineStop.reset();
        }
        // WHEN it is bounced
        const auto ended = world.bounce(plan);
        // THEN Select All comes first, or not at all
        if (c.failure) {
            expectFailure(ended.error, *c.failure);
        } else {
            ASSERT_FALSE(ended.error) << textOf(ended.error);
            EXPECT_EQ(ended.value, Texts{});
        }
        EXPECT_EQ(world.actions, c.actions);
    }
}

TEST(BounceDialogDriver, TheDialogOpensThroughTheFirstFileMenuSpellingThatIsThere)
{
    struct Case {
        std::string name;
        std::vector<Texts> menu;
        std::optional<std::string> pressed;
    };
    const std::vector<Case> cases{
        {"three full stops", {{"Bounce Mix..."}}, "menu File \u25b8 Bounce Mix..."},
        {"only Bounce to \u25b8 Disk\u2026, after two spellings missing",
         {{"Bounce to", "Disk\u2026"}},
         "menu File \u25b8 Bounce to \u25b8 Disk\u2026"},
        {"the ellipsis before the full stops", {{"Bounce Mix..."}, {"Bounce Mix\u2026"}}, bounceMix},
        {"none", {{"Bounce Track"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a File menu with these entries
        World world;
        world.bounceMenu = c.menu;
        // WHEN a print is bounced
        const auto ended = world.bounce(defaultPlan());
        // THEN the dialog opened through the expected entry, or no entry was found
        if (c.pressed) {
            ASSERT_FALSE(ended.error) << textOf(ended.error);
            EXPECT_EQ(world.actions, (Texts{*c.pressed, "button Bounce"}));
        } else {
            expectFailure(ended.error, "no Bounce menu item found (tried every File \u25b8 Bounce spelling)");
            EXPECT_EQ(world.actions, Texts{});
        }
    }
}

TEST(BounceDialogDriver, ADialogThatNeverAppearsAfterAPressEndsTheBounceWithoutTryingLaterSpellings)
{
    // GIVEN Bounce Mix… that opens nothing, and Bounce to ▸ Disk… beside it
    World world;
    world.bounceMenu = {{"Bounce Mix\u2026"}, {"Bounce to", "Disk\u2026"}};
    world.dialog.appears = false;

    // WHEN a print is bounced
    const auto ended = world.bounce(defaultPlan());

    // THEN it fails after 5 s of looking, with the pressed path and the windows logged
    expectFailure(ended.error, "Bounce dialog never appeared");
    EXPECT_EQ(world.actions, Texts{bounceMix});
    EXPECT_EQ(world.elapsed(), 5000ms);
    EXPECT_TRUE(world.logged("bounceDialog: dialog never appeared after File \u25b8 Bounce Mix\u2026 \u2014 windows: "
                             "Edit: Song[AXStandardWindow]"));
}

TEST(BounceDialogDriver, TheDialogIsConfirmedByItsDefaultButtonElseByBounceOrOK)
{
    struct Case {
        std::string name;
        bool hasDefault;
        Texts buttons;
        Texts actions;
        std::optional<std::string> failure;
    };
    const std::vector<Case> cases{
        {"the default button", true, {"Cancel", "Bounce"}, {bounceMix, "button Bounce"}, std::nullopt},
        {"no default button, a button titled OK", false, {"Cancel", "OK"}, {bounceMix, "button OK"}, std::nullopt},
        {"neither", false, {"Cancel"}, {bounceMix, "button Cancel"}, "confirm button not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a dialog with these buttons
        World world;
        world.dialog.hasDefaultButton = c.hasDefault;
        world.dialog.buttons = c.buttons;
        // WHEN a print is bounced
        const auto ended = world.bounce(defaultPlan());
        // THEN it is confirmed, or cancelled after the confirm button was not found
        if (c.failure) {
            expectFailure(ended.error, *c.failure);
            const Texts lines = world.automationLines();
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& line) {
                                        return line.starts_with("bounceDialog[confirm] inventory (");
                                    }),
                      1);
        } else {
            ASSERT_FALSE(ended.error) << textOf(ended.error);
        }
        EXPECT_EQ(world.actions, c.actions);
        EXPECT_FALSE(world.dialogOpen());
    }
}

TEST(BounceDialogDriver, TheBounceEndsAfterTwoPanelFreeScansHalfASecondApart)
{
    struct Case {
        std::string name;
        std::vector<std::pair<int, std::optional<int>>> progress;
        bool mixWindowReadsBouncing;
        std::string finished;
    };
    const std::vector<Case> cases{
        {"a panel never seen", {}, false, "bounceDialog: bounce progress finished after 500ms"},
        {"a panel up for 1.2 s", {{0, 1200}}, false, "bounceDialog: bounce progress finished after 2000ms"},
        {"a panel gone for one scan and back",
         {{0, 1000}, {1500, 2000}},
         false,
         "bounceDialog: bounce progress finished after 2500ms"},
        {"a Mix window reading Bouncing is no panel", {}, true, "bounceDialog: bounce progress finished after 500ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a bounce whose progress panel shows at these times after the confirm press
        World world;
        world.dialog.progress = c.progress;
        world.mixWindowReadsBouncing = c.mixWindowReadsBouncing;
        // WHEN it is bounced
        const auto ended = world.bounce(defaultPlan());
        // THEN it ends once two scans in a row saw no panel
        ASSERT_FALSE(ended.error) << textOf(ended.error);
        EXPECT_TRUE(world.logged(c.finished)) << sk::text::joined(world.automationLines(), "\n");
        EXPECT_EQ(world.actions, (Texts{bounceMix, "button Bounce"}));
    }
}

TEST(BounceDialogDriver, CancellingDuringTheProgressPressesThePanelsCancelThenEndsAsCancelled)
{
    // GIVEN a bounce whose progress panel stays up until cancelled
    World world;
    world.dialog.progress = {{0, std::nullopt}};
    std::stop_source stopping;
    auto running = world.startBounce(defaultPlan(), stopping.get_token());
    running.advance(3s);
    ASSERT_FALSE(running.done());

    // WHEN the task is cancelled
    stopping.request_stop();
    const auto ended = running.finish();

    // THEN the panel's Cancel was pressed and the bounce ended as cancelled once the panel was gone
    EXPECT_TRUE(sk::isCancellation(ended.error)) << textOf(ended.error);
    EXPECT_EQ(world.actions, (Texts{bounceMix, "button Bounce", "progress Cancel"}));
    EXPECT_TRUE(world.logged("bounceDialog: pressed Cancel on Pro Tools' bounce progress"));
    EXPECT_EQ(world.elapsed(), 3000ms);
}

TEST(BounceDialogDriver, ABounceStillRunningAfterHalfAnHourIsStoppedBeforeTheBounceFails)
{
    // GIVEN a progress panel that never goes by itself
    World world;
    world.dialog.progress = {{0, std::nullopt}};

    // WHEN a print is bounced
    const auto ended = world.bounce(defaultPlan());

    // THEN after 30 minutes its Cancel is pressed, and then the bounce fails
    expectFailure(ended.error, "bounce progress never finished within 30 minutes");
    EXPECT_EQ(world.actions, (Texts{bounceMix, "button Bounce", "progress Cancel"}));
    EXPECT_TRUE(world.logged("bounceDialog: pressed Cancel on Pro Tools' bounce progress"));
    EXPECT_GE(world.elapsed(), 30min);
    EXPECT_LT(world.elapsed(), 31min);
}

TEST(BounceDialogDriver, CancellingABounceWithoutAPanelOnlyLogs)
{
    struct Case {
        std::string name;
        bool running;
        Texts lines;
        std::chrono::milliseconds elapsed;
    };
    const std::vector<Case> cases{
        {"Pro Tools not running", false, {}, 0ms},
        {"Pro Tools running, a Mix window reading Bouncing",
         true,
         {"bounceDialog: cancel requested but no bounce progress panel found \u2014 windows: "
          "Edit: Song[AXStandardWindow] | Mix: Song[AXStandardWindow]"},
         3000ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN no bounce progress panel
        World world;
        world.mixWindowReadsBouncing = true;
        if (!c.running) {
            world.quitProTools();
        }
        // WHEN a running bounce is to be stopped
        const auto ended = world.cancelBounceProgress();
        // THEN nothing is pressed and nothing fails
        ASSERT_FALSE(ended.error) << textOf(ended.error);
        EXPECT_EQ(world.actions, Texts{});
        EXPECT_EQ(world.automationLines(), c.lines);
        EXPECT_EQ(world.elapsed(), c.elapsed);
    }
}

TEST(BounceDialogDriver, AddMP3IsSwitchedOffInADialogClosedWithCancel)
{
    struct Case {
        std::string name;
        std::vector<CheckboxSpec> checkboxes;
        Texts actions;
        std::optional<std::string> failure;
    };
    const std::vector<Case> cases{
        {"already unticked: the dialog is only opened and cancelled",
         {{"Add MP3", 0}},
         {bounceMix, "button Cancel"},
         std::nullopt},
        {"ticked", {{"Add MP3", 1}}, {bounceMix, "press Add MP3", "button Cancel"}, std::nullopt},
        {"a box that stays ticked",
         {{"Add MP3", 1, 5}},
         {bounceMix, "press Add MP3", "press Add MP3", "button Cancel"},
         "Add MP3 checkbox did not verify as unticked"},
        {"no box", {{"Offline", 0}}, {bounceMix, "button Cancel"}, "Add MP3 checkbox not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a dialog with these checkboxes
        World world;
        world.dialog.checkboxes = c.checkboxes;
        // WHEN Add MP3 is switched off
        const auto ended = world.turnOffAddMp3();
        // THEN the dialog was opened, the box set when needed, and the dialog cancelled
        if (c.failure) {
            expectFailure(ended.error, *c.failure);
        } else {
            ASSERT_FALSE(ended.error) << textOf(ended.error);
        }
        EXPECT_EQ(world.actions, c.actions);
        EXPECT_FALSE(world.dialogOpen());
        EXPECT_TRUE(world.logged("bounceDialog: cancelling the dialog after a failure"));
    }
}

TEST(BounceDialogDriver, TheProgressTextIsAStaticTextReadingBouncingOrTimeRemaining)
{
    struct Case {
        std::string role;
        std::optional<std::string> title;
        std::optional<std::string> value;
        bool progress;
    };
    const std::vector<Case> cases{
        {"AXStaticText", "", "Bouncing...", true},
        {"AXStaticText", "time remaining: 0:12", std::nullopt, true},
        {"AXStaticText", "Bouncing", "Preparing", false},
        {"AXButton", "", "Bouncing", false},
        {"AXStaticText", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        World world;
        std::vector<std::pair<std::string, sk::ax::Value>> attributes;
        if (c.value) {
            attributes.emplace_back("AXValue", *c.value);
        }
        const Id id = world.tree.add(sk::ax::Element::applicationId, {c.role, c.title, attributes});
        EXPECT_EQ(ProToolsBounceDialogDriver::isBounceProgressText(world.tree.at(id)), c.progress)
            << c.role << " " << c.title.value_or("-") << " " << c.value.value_or("-");
    }
}

} // namespace
} // namespace quenda::test::bouncedialog
