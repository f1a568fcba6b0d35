// Filling the Bounce Mix dialog from a plan, as a bounce's caller sees it: the notes it returns or
// the failure it throws, and what was pressed, clicked and typed on the way.

#include "BounceDialogWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace quenda::test::bouncedialog {
namespace {

// Bounces against a simulated Bounce Mix dialog and compares the returned notes or the failure,
// together with the exact order of actions the dialog saw. Most tests hand a table to run(), which
// builds a new World per case, lets the case alter dialog or plan, bounces, and adds the opening
// and closing actions itself. Hooks on actions bring in trouble midway, such as a lost front or a
// requested stop. Every bounce has to leave the dialog closed, by Bounce when it succeeds and by
// Cancel when it does not.
const std::string opened = "menu File \u25b8 Bounce Mix\u2026";
const std::string confirmed = "button Bounce";
const std::string cancelled = "button Cancel";
// The name the default plan is expected to carry. Several messages below spell it out as 'Song',
// so they have to change together with it.
const std::string typedName = "Song";

using Given = std::function<void(World&, ProToolsBounceDialogPlan&)>;
using Then = std::function<void(const World&)>;

struct Case {
    std::string name;
    Given given;
    // The notes of a bounce that went through, or the failure's text after "Bounce dialog: ".
    Texts notes;
    // Empty means the bounce must go through. When it is set, the notes are not compared.
    std::optional<std::string> failure;
    // Between opening the dialog and confirming or cancelling it.
    Texts inDialog;
    // Extra checks on the world after the dialog has closed. The default lets a case leave them
    // out.
    Then then = {};
};

// Forces the typing path: the direct write of the value does not take, and the field then shows
// the given text whatever was really typed. A case that should succeed therefore passes typedName.
void setFieldAfterTyping(World& world, std::optional<std::string> text)
{
    world.dialog.fieldTakesWrites = false;
    // The text is captured by value because the dialog calls this long after the function has
    // returned.
    world.dialog.afterTyping = [text](SyntheticElementTree& tree, Id field) {
        if (text) {
            tree.tree->setAttribute(SyntheticElementTree::pid, field, "AXValue", *text);
        } else {
            // No text means the value cannot be read at all, which differs from an empty string
            // that reads back as empty.
            tree.tree->setUnreadable(SyntheticElementTree::pid, field, "AXValue");
        }
    };
}

std::size_t linesContaining(const World& world, const std::string& part)
{
    // automationLines() returns a new vector on each call, so both iterators have to come from
    // this one copy.
    const Texts lines = world.automationLines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&part](const std::string& line) { return line.find(part) != std::string::npos; }));
}

// Shared body of the table tests. A fatal assertion in here returns from this function, so the
// cases after it do not run.
void run(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the dialog and plan of the case
        World world;
        ProToolsBounceDialogPlan plan = defaultPlan();
        // A case may leave this empty for the untouched dialog and plan; calling an empty
        // std::function would throw.
        if (c.given) {
            c.given(world, plan);
        }
        // WHEN the print is bounced
        const auto ended = world.bounce(plan);
        // THEN the caller gets the notes or the failure, and the dialog saw these actions
        Texts actions{opened};
        actions.insert(actions.end(), c.inDialog.begin(), c.inDialog.end());
        if (c.failure) {
            // The prefix is added here, so the cases hold only the part that differs.
            expectCoreError(ended.error, CoreError::automationFailed("Bounce dialog: " + *c.failure));
            actions.push_back(cancelled);
        } else {
            ASSERT_FALSE(ended.error) << textOf(ended.error);
            EXPECT_EQ(ended.value, c.notes);
            actions.push_back(confirmed);
        }
        // The comparison is exact and ordered: an additional click or a key pressed twice fails
        // the case even if the result is right.
        EXPECT_EQ(world.actions, actions);
        EXPECT_FALSE(world.dialogOpen());
        if (c.then) {
            c.then(world);
        }
    }
}

// The name is written directly first and typed only if the field does not show it. After typing,
// the read-back decides: the same text succeeds, an empty or unreadable field gives a note and the
// bounce goes on, and a different text is a failure.
TEST(BounceDialogControls, TheFileNameIsWrittenOrElseTypedAndReadBack)
{
    // Command-A comes before the typing so that the new name replaces the old text instead of
    // being added to it.
    const Texts typing{"click 200,31", "\u2318A", "type"};
    const std::string unverified = "file name field read-back unavailable \u2014 typed 'Song' unverified";
    run({
        {"a field that takes the written name is neither clicked nor typed into",
         {},
         {},
         std::nullopt,
         {},
         [](const World& world) {
             EXPECT_EQ(world.shownAtClose("file name"), typedName);
             EXPECT_EQ(linesContaining(world, "bounceDialog: file name set via AXValue write"), 1u);
         }},
        {"a field that keeps its text is clicked at its centre, selected and typed into",
         [](World& world, ProToolsBounceDialogPlan&) { setFieldAfterTyping(world, typedName); },
         {},
         std::nullopt,
         typing,
         [](const World& world) {
             EXPECT_EQ(linesContaining(world, "bounceDialog: file name set via click+type"), 1u);
         }},
        {"a field without a frame is focused instead of clicked",
         [](World& world, ProToolsBounceDialogPlan&) {
             setFieldAfterTyping(world, typedName);
             // Without a frame there is no centre to click, so the field gets the focus directly;
             // selecting and typing go on as before.
             world.dialog.fieldHasFrame = false;
         },
         {},
         std::nullopt,
         {"focus file name", "\u2318A", "type"}},
        {"a field that reads back empty after typing: a note",
         [](World& world, ProToolsBounceDialogPlan&) { setFieldAfterTyping(world, ""); },
         {unverified},
         std::nullopt,
         typing,
         [](const World& world) {
             EXPECT_TRUE(world.logged("bounceDialog: file name read-back unavailable after typing 'Song'"));
         }},
        {"a field unreadable after typing: a note",
         [](World& world, ProToolsBounceDialogPlan&) { setFieldAfterTyping(world, std::nullopt); },
         {unverified},
         std::nullopt,
         typing},
        {"a field that shows another text after typing",
         [](World& world, ProToolsBounceDialogPlan&) { setFieldAfterTyping(world, "Untitled"); },
         {},
         "file name field reads 'Untitled' after typing 'Song'",
         typing},
        {"no text field",
         [](World& world, ProToolsBounceDialogPlan&) { world.dialog.hasField = false; },
         {},
         "file name text field not found",
         {},
         [](const World& world) { EXPECT_EQ(linesContaining(world, "bounceDialog[file name] inventory ("), 1u); }},
    });
}

// A pop-up is recognised by the value it shows. If that is not the wanted label, the menu is
// opened, an item picked and the value read back, with two attempts before the step fails.
TEST(BounceDialogControls, EachPopUpIsFoundByWhatItShowsAndSetToTheLabelItReadsBack)
{
    run({
        {"pop-ups already showing their labels are left alone, without a log line",
         {},
         {},
         std::nullopt,
         {},
         [](const World& world) { EXPECT_EQ(linesContaining(world, "pop-up verified"), 0u); }},
        {"an equal title is chosen before one that contains the label",
         [](World&, ProToolsBounceDialogPlan& plan) { plan.fileFormatLabel = "Mono"; },
         {},
         std::nullopt,
         {"open file format", "pick Mono"},
         [](const World& world) {
             EXPECT_EQ(world.shownAtClose("file format"), "Mono");
             EXPECT_TRUE(world.logged("bounceDialog: file format pop-up verified 'Mono' (attempt 1)"));
         }},
        {"a menu without the label is closed with Escape, tried again, and the pop-up fails",
         [](World& world, ProToolsBounceDialogPlan& plan) {
             // Neither item is the wanted 44.1 kHz. Each of the two attempts opens the menu and
             // closes it with Escape, and the failing step sends one more, which makes three.
             world.dialog.popUps["sample rate"].items = {"48 kHz", "96 kHz"};
             plan.sampleRateLabel = "44.1 kHz";
         },
         {},
         "could not set sample rate pop-up to '44.1 kHz'",
         {"open sample rate", "Escape", "open sample rate", "Escape", "Escape"},
         [](const World& world) {
             // One line for each attempt, while the inventory of the dialog below is logged once.
             EXPECT_EQ(linesContaining(world, "bounceDialog: sample rate menu has no item for '44.1 kHz' \u2014 items: "
                                              "[48 kHz | 96 kHz]"),
                       2u);
             EXPECT_EQ(linesContaining(world, "bounceDialog[sample rate] inventory ("), 1u);
         }},
        {"a pop-up whose menu never opens is pressed twice, 1.2 s apart",
         [](World& world, ProToolsBounceDialogPlan& plan) {
             // The menu never appears, so the attempts themselves send no Escape; only the one at
             // the end of the failing step remains.
             world.dialog.popUps["file type"].opens = false;
             plan.fileTypeLabel = "AIFF";
         },
         {},
         "could not set file type pop-up to 'AIFF'",
         {"open file type", "open file type", "Escape"},
         [](const World& world) {
             // The name's read-back, then two attempts of ten looks 100 ms apart and 200 ms more.
             EXPECT_EQ(world.elapsed(), 150ms + 2 * 1200ms);
         }},
        {"a pop-up that does not take the pick",
         [](World& world, ProToolsBounceDialogPlan& plan) {
             // The item is picked but the shown value stays the same, so the read-back fails both
             // times and the second attempt opens the menu afresh.
             world.dialog.popUps["file type"].takesPick = false;
             plan.fileTypeLabel = "AIFF";
         },
         {},
         "could not set file type pop-up to 'AIFF'",
         {"open file type", "pick AIFF", "open file type", "pick AIFF", "Escape"}},
        {"no pop-up showing a bit depth",
         [](World& world, ProToolsBounceDialogPlan&) { world.dialog.popUps.erase("bit depth"); },
         {},
         "bit depth pop-up not found by its value domain",
         {}},
        {"an MP3 plan leaves the bit depth alone",
         [](World& world, ProToolsBounceDialogPlan& plan) {
             // With no bit depth in the plan the step is skipped, so the pop-up must still show
             // this value at the end.
             world.dialog.popUps["bit depth"].value = "16 Bit";
             plan.fileTypeLabel = "MP3";
             plan.bitDepthLabel.reset();
         },
         {},
         std::nullopt,
         {"open file type", "pick MP3"},
         [](const World& world) { EXPECT_EQ(world.shownAtClose("bit depth"), "16 Bit"); }},
        {"the mix source is the pop-up showing none of the other values",
         [](World& world, ProToolsBounceDialogPlan& plan) {
             // "Out 1-2" is no file type, format, bit depth or sample rate, and that is what
             // singles this pop-up out as the mix source.
             world.dialog.popUps["mix source"] = {"Out 1-2", {"Out 1-2", "Bus 1-2"}};
             plan.mixSourceName = "Bus 1-2";
         },
         {},
         std::nullopt,
         {"open mix source", "pick Bus 1-2"}},
        {"a mix source without its pop-up: a note",
         [](World&, ProToolsBounceDialogPlan& plan) { plan.mixSourceName = "Bus 1-2"; },
         {"mix source pop-up not found \u2014 bounced from the dialog's current source"},
         std::nullopt,
         {},
         [](const World& world) {
             // A missing mix source pop-up does not stop the bounce; it is logged here and also
             // handed to the caller as a note.
             EXPECT_TRUE(
                 world.logged("bounceDialog: mix source pop-up not found \u2014 leaving the dialog's current source"));
         }},
    });
}

// The three boxes differ in weight. Offline must exist and end up unticked, or the bounce fails.
// Add MP3 costs a note if it stays ticked and only a log line if it is missing. A missing bypass
// box is a failure only when the plan wants bypass.
TEST(BounceDialogControls, EachCheckboxIsPressedAtMostTwiceUntilItReadsAsWanted)
{
    // Replaces the complete set of checkboxes, so a box is made missing by not listing it. The
    // optional third number is how many presses have no effect: 1 lets the second press work, 5
    // outlasts both.
    const auto boxes = [](std::vector<CheckboxSpec> checkboxes) {
        return [checkboxes](World& world, ProToolsBounceDialogPlan&) { world.dialog.checkboxes = checkboxes; };
    };
    run({
        {"pressed once",
         boxes({{"Offline", 1}, {"Add MP3", 0}, {"Bypass Effects", 1}}),
         {},
         std::nullopt,
         {"press Offline"},
         [](const World& world) { EXPECT_TRUE(world.logged("bounceDialog: Offline checkbox verified unticked")); }},
        {"pressed again when the first press did not take",
         boxes({{"Offline", 1, 1}, {"Add MP3", 0}, {"Bypass Effects", 1}}),
         {},
         std::nullopt,
         {"press Offline", "press Offline"}},
        {"still wrong after two presses",
         boxes({{"Offline", 1, 5}, {"Add MP3", 0}, {"Bypass Effects", 1}}),
         {},
         "Offline checkbox did not verify as unticked",
         {"press Offline", "press Offline"}},
        {"no Offline checkbox", boxes({{"Add MP3", 0}, {"Bypass Effects", 1}}), {}, "Offline checkbox not found", {}},
        {"Add MP3 ticked is unticked",
         boxes({{"Offline", 0}, {"Add MP3", 1}, {"Bypass Effects", 1}}),
         {},
         std::nullopt,
         {"press Add MP3"}},
        {"Add MP3 that stays ticked: a note",
         boxes({{"Offline", 0}, {"Add MP3", 1, 5}, {"Bypass Effects", 1}}),
         {"Pro Tools\u2019 \u201cAdd MP3\u201d could not be turned off \u2014 an extra MP3 may appear beside this "
          "print"},
         std::nullopt,
         {"press Add MP3", "press Add MP3"}},
        {"no Add MP3: only a log line",
         boxes({{"Offline", 0}, {"Bypass Effects", 1}}),
         {},
         std::nullopt,
         {},
         [](const World& world) {
             EXPECT_TRUE(world.logged("bounceDialog: Add MP3 checkbox not found \u2014 nothing to turn off"));
         }},
        {"Bypass Processing is the bypass checkbox",
         boxes({{"Offline", 0}, {"Add MP3", 0}, {"Bypass Processing", 0}}),
         {},
         std::nullopt,
         {"press Bypass Processing"}},
        {"no bypass checkbox when bypass is wanted",
         boxes({{"Offline", 0}, {"Add MP3", 0}}),
         {},
         "Bounce dialog has no Bypass Effects control \u2014 dialog layout mismatch (pending live verification)",
         {},
         [](const World& world) { EXPECT_EQ(linesContaining(world, "bounceDialog[Bypass] inventory ("), 1u); }},
        {"no bypass checkbox when bypass is not wanted: a note",
         [](World& world, ProToolsBounceDialogPlan& plan) {
             // With bypass not wanted, the missing box costs only a note, where the case before
             // fails on the same dialog.
             world.dialog.checkboxes = {{"Offline", 0}, {"Add MP3", 0}};
             plan.bypassEffects = false;
         },
         {"Bypass Effects checkbox not found \u2014 bounce proceeds without bypass, as planned"},
         std::nullopt,
         {}},
    });
}

// The front is checked again before each kind of input, since keys go to whichever application is
// in front at that moment.
TEST(BounceDialogControls, KeysGoOnlyWhileProToolsIsInFront)
{
    // Returns a setup step that takes the front away as soon as the named action happens. The
    // action is copied into both inner functions because the parameter is gone by the time they
    // run; the world is held by reference and outlives its own hook.
    const auto loseFrontAt = [](std::string action) {
        return [action](World& world) {
            world.onAction = [&world, action](const std::string& happened) {
                if (happened == action) {
                    world.desktop->loseFront();
                }
            };
        };
    };
    // Opening is the first action, so everything after it runs without the front.
    const auto loseFrontOnOpening = loseFrontAt(opened);
    const auto loseFrontAfterSelectAll = loseFrontAt("\u2318A");
    const std::string lostFocus = "Pro Tools lost the focus before the file name could be typed";
    run({
        {"another application in front before the name is typed: no click, no keys",
         [&](World& world, ProToolsBounceDialogPlan&) {
             setFieldAfterTyping(world, typedName);
             loseFrontOnOpening(world);
         },
         {},
         lostFocus,
         {"focus file name"}},
        {"the front lost between Command-A and typing: nothing typed",
         [&](World& world, ProToolsBounceDialogPlan&) {
             // The click and Command-A have already been sent here, so this case shows that the
             // check is repeated before the text itself is typed.
             setFieldAfterTyping(world, typedName);
             loseFrontAfterSelectAll(world);
         },
         {},
         lostFocus,
         {"click 200,31", "\u2318A"}},
        {"an Escape that would reach another application is skipped",
         [&](World& world, ProToolsBounceDialogPlan& plan) {
             world.dialog.popUps["sample rate"].items = {"48 kHz", "96 kHz"};
             plan.sampleRateLabel = "44.1 kHz";
             // The name is still set, because a direct write needs no keys, and the pop-up can
             // still be opened. Only the Escapes are held back.
             loseFrontOnOpening(world);
         },
         {},
         "could not set sample rate pop-up to '44.1 kHz'",
         {"open sample rate", "open sample rate"},
         [](const World& world) {
             // The same three Escapes as with Pro Tools in front, one per attempt and one at the
             // end, now logged instead of sent.
             EXPECT_EQ(linesContaining(world, "bounceDialog: Escape to close the sample rate menu not sent \u2014 Pro "
                                              "Tools is not frontmost"),
                       3u);
         }},
    });
}

TEST(BounceDialogControls, ACancellationBetweenStepsCancelsTheDialog)
{
    // GIVEN a bounce whose task is cancelled while the file type is being set
    World world;
    ProToolsBounceDialogPlan plan = defaultPlan();
    plan.fileTypeLabel = "AIFF";
    std::stop_source stopping;
    // The stop is requested from inside the pick, so it arrives in the middle of the file type
    // step and not between two steps.
    world.onAction = [&stopping](const std::string& action) {
        if (action == "pick AIFF") {
            stopping.request_stop();
        }
    };

    // WHEN it runs
    const auto ended = world.startBounce(plan, stopping.get_token()).finish();

    // THEN the file type step ends, the next is not begun, and the dialog is cancelled
    EXPECT_TRUE(sk::isCancellation(ended.error)) << textOf(ended.error);
    // The cancel button is still pressed although the task has been stopped; otherwise the dialog
    // would stay open. Bounce must not appear.
    EXPECT_EQ(world.actions, (Texts{opened, "open file type", "pick AIFF", cancelled}));
    EXPECT_FALSE(world.dialogOpen());
}

// Calls the driver's static helpers on a single element, without opening a dialog.
TEST(BounceDialogControls, ACheckboxIsTickedByAnyNonZeroNumber)
{
    struct Case {
        // Empty leaves the AXValue attribute out altogether.
        std::optional<sk::ax::Value> value;
        ProToolsBounceDialogDriver::CheckboxState state;
    };
    using State = ProToolsBounceDialogDriver::CheckboxState;
    // Only numbers count: 0 is unticked, while 1 and 2 are both ticked. The text "1" is
    // unreadable, just like a missing value, and is not taken for a tick.
    const std::vector<Case> cases{
        {sk::ax::Value(0.0), State::unticked}, {sk::ax::Value(1.0), State::ticked},
        {sk::ax::Value(2.0), State::ticked},   {sk::ax::Value("1"), State::unreadable},
        {std::nullopt, State::unreadable},
    };
    for (const Case& c : cases) {
        World world;
        std::vector<std::pair<std::string, sk::ax::Value>> attributes;
        if (c.value) {
            attributes.emplace_back("AXValue", *c.value);
        }
        const Id box = world.tree.add(sk::ax::Element::applicationId, {"AXCheckBox", "Offline", attributes});
        EXPECT_EQ(ProToolsBounceDialogDriver::checkboxValue(world.tree.at(box)), c.state);
        // One matching title is enough and case is ignored: "Bypass" does not fit this box, but
        // "offline" does.
        EXPECT_TRUE(ProToolsBounceDialogDriver::isCheckbox(world.tree.at(box), {"Bypass", "offline"}));
        EXPECT_FALSE(ProToolsBounceDialogDriver::isCheckbox(world.tree.at(box), {"Add MP3"}));
    }
}

} // namespace
} // namespace quenda::test::bouncedialog
