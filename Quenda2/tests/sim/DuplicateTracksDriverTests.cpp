// The template track matcher driving Track ▸ Duplicate… and its "Duplicate Tracks" dialog, and
// Track ▸ Change Track Width with its confirmations, in one simulated Pro Tools.

#include "tests/sim/TemplateMatcherSimFixture.h"

#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <ProToolsSimulator/ui/DuplicateTracksDialog.h>
#include <ProToolsSimulator/ui/TrackWidthMenu.h>

#include <cctype>
#include <functional>
#include <set>

namespace quenda::test {
namespace {

using Behaviour = ptsim::DuplicateTracksBehaviour;
using Button = Behaviour::Button;

const std::string countField = "the Duplicate Tracks count field reads '1' after asking for 2";

struct DialogCase {
    const char* name;
    std::function<void(Behaviour&)> setUp;
    std::optional<std::string> error; // none: duplicateTrack returned
    bool copiesMade;
    std::vector<std::string> extraLines; // templateMatch lines besides none
};

class DuplicateTracksDriverTest : public TemplateMatcherSimTest {
protected:
    std::optional<std::string> duplicate(const std::string& name, std::int64_t count)
    {
        const auto started = run(catching(matcher.duplicateTrack(name, count)));
        return started->result.value_or(std::string("did not finish"));
    }

    bool dialogOpen() const { return AXUIAutomator::axWindowTitled(pt.application(), "Duplicate Tracks").has_value(); }
};

const std::string cancelling = "templateMatch: cancelling the Duplicate dialog after a failure";
const std::vector<DialogCase>& dialogCases()
{
    static const std::vector<DialogCase> cases{
        {"plain dialog", [](Behaviour&) {}, std::nullopt, true, {}},
        {"count typed when its value cannot be written",
         [](Behaviour& b) { b.countField = Behaviour::CountField::refused; },
         std::nullopt,
         true,
         {}},
        {"count typed when a written value does not stick",
         [](Behaviour& b) { b.countField = Behaviour::CountField::ignored; },
         std::nullopt,
         true,
         {}},
        {"the top-most field takes the count", [](Behaviour& b) { b.decoyField = true; }, std::nullopt, true, {}},
        {"options ticked already or mixed are left alone",
         [](Behaviour& b) {
             b.ticks = {{"Active Playlist", 1}, {"Inserts", 2}, {"Automation", 1}};
         },
         std::nullopt,
         true,
         {}},
        {"a missing and an unpressable option",
         [](Behaviour& b) {
             b.missingCheckBoxes = {"Markers"};
             b.failingCheckBoxes = {"Sends"};
         },
         std::nullopt,
         true,
         {"templateMatch: couldn't tick 'Sends' in the Duplicate dialog"}},
        {"three full stops", [](Behaviour& b) { b.threeFullStops = true; }, std::nullopt, true, {}},
        {"Return confirms without OK", [](Behaviour& b) { b.ok = Button::missing; }, std::nullopt, true, {}},
        {"Return confirms when OK fails", [](Behaviour& b) { b.ok = Button::pressFails; }, std::nullopt, true, {}},
        {"neither OK nor Return",
         [](Behaviour& b) {
             b.ok = Button::missing;
             b.ignoresReturn = true;
         },
         "the Duplicate Tracks dialog's OK button was not found",
         false,
         {cancelling}},
        {"the dialog never closes",
         [](Behaviour& b) { b.neverCloses = true; },
         "the Duplicate Tracks dialog did not close",
         false,
         {cancelling}},
        {"closing at the last look after OK",
         [](Behaviour& b) { b.closingDelay = std::chrono::milliseconds(5000); },
         std::nullopt,
         true,
         {}},
        {"closing after the last look",
         [](Behaviour& b) { b.closingDelay = std::chrono::milliseconds(5100); },
         "the Duplicate Tracks dialog did not close",
         false,
         {cancelling}},
        {"the dialog never appears",
         [](Behaviour& b) { b.opens = false; },
         "the Duplicate Tracks dialog never appeared",
         false,
         {}},
        {"the item cannot be pressed",
         [](Behaviour& b) { b.itemPressFails = true; },
         "Track \u25B8 Duplicate\u2026 not found in the menu bar",
         false,
         {}},
        {"a count field no key reaches",
         [](Behaviour& b) { b.countField = Behaviour::CountField::locked; },
         countField,
         false,
         {cancelling}},
        {"Cancel found only as the dialog's cancel button",
         [](Behaviour& b) {
             b.cancel = Button::untitled;
             b.neverCloses = true;
         },
         "the Duplicate Tracks dialog did not close",
         false,
         {cancelling}},
    };
    return cases;
}

class DialogVariantTest : public DuplicateTracksDriverTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogVariantTest, EachDialogVariantEndsInCopiesOrInTheSentenceOfWhatFailed)
{
    const DialogCase& row = GetParam();
    // GIVEN the dialog behaving as the case says
    Behaviour behaviour;
    row.setUp(behaviour);
    ptsim::setDuplicateTracksBehaviour(*pt.ui, behaviour);

    // WHEN two copies of Kick are asked for
    const std::optional<std::string> error = duplicate("Kick", 2);

    // THEN the call returns or throws the case's sentence
    EXPECT_EQ(error, row.error);
    // AND the copies follow Kick, each holding Kick's clip (Active Playlist ticked), or none is made
    const std::vector<std::string> expected =
        row.copiesMade ? std::vector<std::string>{"Kick", "Kick.dup1", "Kick.dup2", "Bass", "Gtr", "Keys"}
                       : std::vector<std::string>{"Kick", "Bass", "Gtr", "Keys"};
    EXPECT_EQ(trackNames(), expected);
    if (row.copiesMade) {
        EXPECT_EQ(clipsByTrack()["Kick.dup1"], std::vector<std::string>({"Kick_01"}));
        EXPECT_EQ(clipsByTrack()["Kick.dup2"], std::vector<std::string>({"Kick_01"}));
        EXPECT_EQ(track("Kick.dup1")->format, ptsim::TrackFormat::stereo);
    }
    // AND no dialog is left open, and the lines logged are the case's own
    EXPECT_FALSE(dialogOpen());
    std::vector<std::string> logged = matcherLines();
    std::erase_if(logged, [](const std::string& line) { return line.find("has no '") != std::string::npos; });
    EXPECT_EQ(logged, row.extraLines);
    expectNoClipVanished();
}

std::string caseName(const std::string& text)
{
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Variants, DialogVariantTest, ::testing::ValuesIn(dialogCases()),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(DuplicateTracksDriverTest, ADialogThatNeverClosesIsWatchedForFiftyPausesThenCancelled)
{
    // GIVEN a dialog that shows its progress indicator for ever after OK
    Behaviour behaviour;
    behaviour.neverCloses = true;
    ptsim::setDuplicateTracksBehaviour(*pt.ui, behaviour);
    const long long startedAt = opsMs();

    // WHEN a copy is asked for
    const std::optional<std::string> error = duplicate("Bass", 1);

    // THEN the call gives up after 50 pauses of 100 ms (5 s) and the dialog was cancelled
    EXPECT_EQ(error, "the Duplicate Tracks dialog did not close");
    EXPECT_GE(opsMs() - startedAt, 5000);
    EXPECT_LT(opsMs() - startedAt, 7000);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(trackNames(), std::vector<std::string>({"Kick", "Bass", "Gtr", "Keys"}));
    expectNoClipVanished();
}

TEST_F(DuplicateTracksDriverTest, TheCountIsTypedWithKeysForProToolsAlone)
{
    // GIVEN a count field whose value cannot be written, and a record of the keys Pro Tools sees
    Behaviour behaviour;
    behaviour.countField = Behaviour::CountField::refused;
    ptsim::setDuplicateTracksBehaviour(*pt.ui, behaviour);
    int commandA = 0;
    pt.observeKeys([&](const sk::PostedEvent& event) {
        if (event.keyCode == sk::keyCode::a && (event.flags & sk::eventFlags::command) != 0
            && event.type == sk::EventType::keyDown) {
            ++commandA;
        }
    });

    // WHEN three copies of Bass are asked for
    const std::optional<std::string> error = duplicate("Bass", 3);

    // THEN ⌘A reached Pro Tools once, the typed count made three copies
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(commandA, 1);
    EXPECT_EQ(trackNames(),
              std::vector<std::string>({"Kick", "Bass", "Bass.dup1", "Bass.dup2", "Bass.dup3", "Gtr", "Keys"}));
    expectNoClipVanished();
}

TEST_F(DuplicateTracksDriverTest, TheCountIsNotTypedIntoAnotherApplicationThatTookTheFront)
{
    // GIVEN a count field that only typing fills, and another application that comes to the
    // front as Pro Tools receives ⌘A
    Behaviour behaviour;
    behaviour.countField = Behaviour::CountField::refused;
    ptsim::setDuplicateTracksBehaviour(*pt.ui, behaviour);
    const sk::ProcessId editor =
        pt.world.desktop->addBystander("com.example.Editor", "Editor", sk::ax::Point{0, 0}, sk::ax::Size{400, 300});
    pt.observeKeys([&](const sk::PostedEvent& event) {
        if (event.keyCode == sk::keyCode::a && event.type == sk::EventType::keyDown) {
            pt.world.desktop->bringToFront(editor);
        }
    });

    // WHEN two copies of Bass are asked for
    const std::optional<std::string> error = duplicate("Bass", 2);

    // THEN the count was not typed: the editor received no key, the call reports the field's
    // text, and nothing was copied
    EXPECT_EQ(pt.world.desktop->receivedBy(editor), std::vector<sk::PostedEvent>{});
    EXPECT_EQ(linesContaining(matcherLines(), "not typed"),
              std::vector<std::string>{
                  "templateMatch: Pro Tools is not in front \u2014 the Duplicate Tracks count was not typed"});
    EXPECT_EQ(error, "the Duplicate Tracks count field reads '1' after asking for 2");
    EXPECT_EQ(trackNames(), std::vector<std::string>({"Kick", "Bass", "Gtr", "Keys"}));
    expectNoClipVanished();
}

// --- Width conversion ---

struct WidthCase {
    const char* name;
    int confirmations;
    ptsim::ConfirmationButtons buttons;
    bool gtrKeepsItsWidth;
    bool gtrConverted;
    long long answered;
};

class WidthTest : public DuplicateTracksDriverTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(WidthTest, WidthChangesAnsweringTheConfirmationsReportTheCopiesThatChanged)
{
    const WidthCase& row = GetParam();
    // GIVEN the mono Bass and Gtr, and Pro Tools asking as the case says
    ptsim::TrackWidthBehaviour behaviour;
    behaviour.confirmations = row.confirmations;
    behaviour.buttons = row.buttons;
    if (row.gtrKeepsItsWidth) {
        behaviour.unchanged.insert("Gtr");
    }
    ptsim::setTrackWidthBehaviour(*pt.ui, behaviour);
    const std::set<std::string> converted =
        row.gtrConverted ? std::set<std::string>{"Bass", "Gtr"} : std::set<std::string>{"Bass"};

    // WHEN both are made stereo
    const auto started = run(matcher.convertWidth({"Bass", "Gtr"}, ptk::TrackFormat::stereo));

    // THEN the result names the tracks that are stereo now, and the answers are logged
    EXPECT_EQ(started->result, converted);
    const std::vector<std::string> expectedLines{"templateMatch: converting 2 duplicate(s) to Stereo",
                                                 "templateMatch: answered " + std::to_string(row.answered)
                                                     + " width confirmation(s)"};
    EXPECT_EQ(matcherLines(), expectedLines);
    EXPECT_EQ(track("Bass")->format, ptsim::TrackFormat::stereo);
    EXPECT_EQ(track("Kick")->format, ptsim::TrackFormat::stereo);
    // AND no confirmation is left open
    EXPECT_FALSE(ProToolsAX::hasModalWindow(pt.application()));
    expectNoClipVanished();
}

using ptsim::ConfirmationButtons;
INSTANTIATE_TEST_SUITE_P(Confirmations, WidthTest,
                         ::testing::Values(WidthCase{"none", 0, ConfirmationButtons::ok, false, true, 0},
                                           WidthCase{"twoOK", 2, ConfirmationButtons::ok, false, true, 2},
                                           WidthCase{"yes", 1, ConfirmationButtons::yes, false, true, 1},
                                           WidthCase{"okAndYes", 3, ConfirmationButtons::okAndYes, false, true, 3},
                                           WidthCase{"gtrKeepsItsWidth", 0, ConfirmationButtons::ok, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DuplicateTracksDriverTest, ConfirmationsThatNeverEndAreAnsweredForTwentySeconds)
{
    // GIVEN Pro Tools asking about the channel width again after every answer
    ptsim::TrackWidthBehaviour behaviour;
    behaviour.confirmations = 1;
    behaviour.keepsAsking = true;
    ptsim::setTrackWidthBehaviour(*pt.ui, behaviour);
    const long long startedAt = opsMs();

    // WHEN Gtr is made stereo
    const auto started = run(matcher.convertWidth({"Gtr"}, ptk::TrackFormat::stereo));

    // THEN 80 confirmations were answered in the 20 s budget, and Gtr did not change
    EXPECT_EQ(started->result, std::set<std::string>{});
    EXPECT_EQ(linesContaining(matcherLines(), "answered"),
              std::vector<std::string>{"templateMatch: answered 80 width confirmation(s)"});
    EXPECT_GE(opsMs() - startedAt, 20000);
    EXPECT_EQ(track("Gtr")->format, ptsim::TrackFormat::mono);
    expectNoClipVanished();
}

TEST_F(DuplicateTracksDriverTest, ACopyThatCannotBeSelectedIsNotConverted)
{
    // GIVEN a copy that does not exist in the session: the selection fails
    // WHEN it is converted
    const auto started = run(matcher.convertWidth({"Nowhere"}, ptk::TrackFormat::mono));

    // THEN nothing is converted and the failed selection is logged
    EXPECT_EQ(started->result, std::set<std::string>{});
    const std::vector<std::string> logged = matcherLines();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "templateMatch: converting 1 duplicate(s) to Mono");
    EXPECT_EQ(logged[1].rfind("templateMatch: couldn't select the duplicates to convert: ", 0), 0u) << logged[1];
    EXPECT_EQ(track("Kick")->format, ptsim::TrackFormat::stereo);
}

} // namespace
} // namespace quenda::test
