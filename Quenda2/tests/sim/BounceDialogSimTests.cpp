// The Bounce Mix dialog driver against the simulated Pro Tools: for each way the simulated dialog,
// its menus and the bounce progress can behave, what the bounce answers, what it leaves behind
// (the dialog, the file in the session's "Bounced Files", Pro Tools' kept dialog settings) and
// that nothing it sends reaches another application; and cancelling a running bounce.

#include "tests/sim/BounceDialogSimStage.h"

#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <stop_token>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Plan = ProToolsBounceDialogPlan;
using Settings = ptsim::BounceMixSettings;

const std::string printName = "Drums Print";

// An AIFF of the whole session from Out 1-2 (Kick alone), online, with the inserts bypassed:
// every pop-up and the bypass box differ from what the dialog first shows.
Plan wholeSessionAiff()
{
    Plan plan;
    plan.fileName = printName;
    plan.fileTypeLabel = "AIFF";
    plan.fileFormatLabel = "Mono";
    plan.bitDepthLabel = "16 Bit";
    plan.sampleRateLabel = "44.1 kHz";
    plan.offline = false;
    plan.bypassEffects = true;
    plan.mixSourceName = "Out 1-2";
    return plan;
}

// An offline WAV of the caller's selection from Bus 1-2 (Snare alone).
void rangedWavFromTheBus(Plan& plan)
{
    plan.fileTypeLabel = "WAV";
    plan.fileFormatLabel = "Interleaved";
    plan.bitDepthLabel = "32 Bit Float";
    plan.sampleRateLabel = "96 kHz";
    plan.offline = true;
    plan.mixSourceName = "Bus 1-2";
    plan.timelineStart = "00:00:00.500";
    plan.timelineStop = "00:00:01.000";
}

void withoutBypass(Plan& plan)
{
    plan.fileTypeLabel = "WAV";
    plan.fileFormatLabel = "Interleaved";
    plan.bitDepthLabel = "24 Bit";
    plan.sampleRateLabel = "48 kHz";
    plan.bypassEffects = false;
}

void offline(Plan& plan)
{
    plan.offline = true;
}

// The steps of the fill in their order: what a run that stopped after one of them has set.
enum class Filled {
    nothing,
    opened,
    fileName,
    fileType,
    fileFormat,
    bitDepth,
    sampleRate,
    mixSource,
    offline,
    addMp3,
    all
};

// Pro Tools' kept settings after a run from `before` that got as far as `filled`.
Settings expectedSettings(Settings before, const Plan& plan, Filled filled, bool addMp3Stays)
{
    if (filled == Filled::nothing) {
        return before;
    }
    // The dialog opens showing the session's name and its first output when it kept none.
    if (before.fileName.empty()) {
        before.fileName = "Song";
    }
    if (before.mixSource.empty()) {
        before.mixSource = "Out 1-2";
    }
    const auto reached = [filled](Filled step) { return filled >= step; };
    if (reached(Filled::fileName)) {
        before.fileName = plan.fileName;
    }
    if (reached(Filled::fileType)) {
        before.container = plan.fileTypeLabel == "AIFF" ? ptsim::AudioContainer::aiff : ptsim::AudioContainer::wav;
    }
    if (reached(Filled::fileFormat)) {
        before.layout = plan.fileFormatLabel == "Mono" ? ptsim::BounceLayout::mono : ptsim::BounceLayout::interleaved;
    }
    if (reached(Filled::bitDepth)) {
        before.sampleFormat = *plan.bitDepthLabel == "16 Bit"   ? ptsim::SampleFormat::pcm16
                              : *plan.bitDepthLabel == "24 Bit" ? ptsim::SampleFormat::pcm24
                                                                : ptsim::SampleFormat::float32;
    }
    if (reached(Filled::sampleRate)) {
        before.sampleRate = plan.sampleRateLabel == "44.1 kHz" ? 44100
                            : plan.sampleRateLabel == "96 kHz" ? 96000
                                                               : 48000;
    }
    if (reached(Filled::mixSource)) {
        before.mixSource = *plan.mixSourceName;
    }
    if (reached(Filled::offline)) {
        before.offline = plan.offline;
    }
    if (reached(Filled::addMp3) && !addMp3Stays) {
        before.addMp3 = false;
    }
    if (reached(Filled::all)) {
        before.bypassEffects = plan.bypassEffects;
    }
    return before;
}

// The bounced file holds what the plan asked for: its type, layout, depth and rate, the range
// (the caller's 0.5 s, else the whole two seconds), the tone of the one track its source carries
// and, in its level, whether the insert was bypassed.
void expectFileAsPlanned(const std::filesystem::path& file, const Plan& plan)
{
    const WrittenAudio audio = readWritten(file);
    const int type = audio.info.format & SF_FORMAT_TYPEMASK;
    const int depth = audio.info.format & SF_FORMAT_SUBMASK;
    EXPECT_EQ(type, plan.fileTypeLabel == "AIFF" ? SF_FORMAT_AIFF : SF_FORMAT_WAV);
    EXPECT_EQ(depth, *plan.bitDepthLabel == "16 Bit"   ? SF_FORMAT_PCM_16
                     : *plan.bitDepthLabel == "24 Bit" ? SF_FORMAT_PCM_24
                                                       : SF_FORMAT_FLOAT);
    EXPECT_EQ(audio.info.channels, plan.fileFormatLabel == "Mono" ? 1 : 2);
    const int rate = plan.sampleRateLabel == "44.1 kHz" ? 44100 : plan.sampleRateLabel == "96 kHz" ? 96000 : 48000;
    EXPECT_EQ(audio.info.samplerate, rate);
    EXPECT_EQ(audio.info.frames, plan.timelineStart ? rate / 2 : 2 * rate);
    const bool fromBus = plan.mixSourceName == "Bus 1-2";
    EXPECT_NEAR(toneAmplitude(audio, 0, fromBus ? 440.0 : 220.0), plan.bypassEffects ? 0.2 : 0.1, 0.01);
    EXPECT_LT(toneAmplitude(audio, 0, fromBus ? 220.0 : 440.0), 0.01);
}

// What a row expects beyond its answer, files and settings.
enum Expect : unsigned {
    nothingMore = 0,
    addMp3Stays = 1,       // Add MP3 stays ticked
    dialogLeftOpen = 2,    // the dialog is still open after the run
    renderingAtReturn = 4, // Pro Tools is still rendering when the bounce returns
    cancelAtPanel = 8,     // the task is cancelled once the progress panel shows
};

struct Row {
    const char* name;
    Given given;
    std::function<void(Plan&)> plan; // changes to wholeSessionAiff()
    std::string thrown;              // "" when the bounce returns
    Texts notes;
    Filled filled;
    Texts files; // in "Bounced Files" once the render is over
    unsigned expect = nothingMore;
    std::string logged{};       // the start of a line the run logs
    std::string keptFileName{}; // what the field was left showing, when the run broke off typing
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<Row> rows()
{
    using ptsim::BounceMenuSpelling;
    using ptsim::CheckBoxShown;
    using ptsim::ProgressPanelShown;
    const auto nothing = [](BounceDialogStage&) {};
    const Texts aiff{printName + ".aiff"};
    const Texts wav{printName + ".wav"};
    const std::string cancelling = "bounceDialog: cancelling the dialog after a failure";
    const std::string addMp3Note = "Pro Tools\u2019 \u201cAdd MP3\u201d could not be turned off \u2014 an extra MP3 "
                                   "may appear beside this print";
    // clang-format off
    return {
        {"the default dialog", nothing, {}, "", {}, Filled::all, aiff},
        {"Bounce Mix... with full stops",
         dialogBehaviour([](auto& b) { b.spelling = BounceMenuSpelling::bounceMixFullStops; }),
         {}, "", {}, Filled::all, aiff},
        {"Bounce to \u25b8 Disk\u2026 with an ellipsis",
         dialogBehaviour([](auto& b) { b.spelling = BounceMenuSpelling::bounceToDiskEllipsis; }),
         {}, "", {}, Filled::all, aiff},
        {"Bounce to \u25b8 Disk... with full stops",
         dialogBehaviour([](auto& b) { b.spelling = BounceMenuSpelling::bounceToDiskFullStops; }),
         {}, "", {}, Filled::all, aiff},
        {"Bounce Mix\u2026 refusing its press, Bounce to \u25b8 Disk\u2026 beside it",
         dialogBehaviour([](auto& b) {
             b.menuPressRefused = true;
             b.alsoShown = BounceMenuSpelling::bounceToDiskEllipsis;
         }),
         {}, "", {}, Filled::all, aiff},
        {"Bounce Mix\u2026 refusing its press, alone", dialogBehaviour([](auto& b) { b.menuPressRefused = true; }),
         {}, dialogFailure("no Bounce menu item found (tried every File \u25b8 Bounce spelling)"), {},
         Filled::nothing, {}},
        {"the dialog never appearing", dialogBehaviour([](auto& b) { b.opens = false; }),
         {}, dialogFailure("Bounce dialog never appeared"), {}, Filled::nothing, {}, nothingMore,
         "bounceDialog: dialog never appeared after File \u25b8 Bounce Mix\u2026 \u2014 windows: "
         "Edit: Song[AXStandardWindow] | Mix: Song[AXStandardWindow]"},
        {"the dialog appearing after a second", dialogBehaviour([](auto& b) { b.openingDelay = 1s; }),
         {}, "", {}, Filled::all, aiff},
        {"OK as the default button",
         dialogBehaviour([](auto& b) { b.confirm = ptsim::BounceConfirmButton::okDefault; }),
         rangedWavFromTheBus, "", {}, Filled::all, wav},
        {"Bounce and no default button",
         dialogBehaviour([](auto& b) { b.confirm = ptsim::BounceConfirmButton::bounceWithoutDefault; }),
         rangedWavFromTheBus, "", {}, Filled::all, wav},
        {"OK and no default button",
         dialogBehaviour([](auto& b) { b.confirm = ptsim::BounceConfirmButton::okWithoutDefault; }),
         rangedWavFromTheBus, "", {}, Filled::all, wav},
        {"a dialog that never closes", dialogBehaviour([](auto& b) { b.closes = false; }),
         {}, dialogFailure("Bounce dialog did not confirm"), {}, Filled::all, {}, dialogLeftOpen, cancelling},
        {"a file name field ignoring writes",
         dialogBehaviour([](auto& b) { b.fileName = ptsim::FileNameField::ignoresWrites; }),
         {}, "", {}, Filled::all, aiff},
        {"a file name unreadable after typing",
         dialogBehaviour([](auto& b) { b.fileName = ptsim::FileNameField::unreadableAfterTyping; }),
         {}, "", {"file name field read-back unavailable \u2014 typed '" + printName + "' unverified"},
         Filled::all, aiff},
        {"another application taking the front while the file name is typed",
         [](BounceDialogStage& stage) {
             ptsim::setBounceMixBehaviour(*stage.pt.ui,
                                          with([](auto& b) { b.fileName = ptsim::FileNameField::ignoresWrites; }));
             // Command-A (a key-down and a key-up) and a capital D (Shift down and up around it) reach Pro Tools.
             stage.pt.world.desktop->stealFocusAfterKeys(stage.pt.pid, 6, stage.bystander);
         },
         {}, dialogFailure("Pro Tools lost the focus before the file name could be typed"), {}, Filled::opened, {},
         nothingMore, cancelling, "D"},
        {"pop-up menus half a second late", dialogBehaviour([](auto& b) { b.menuDelay = 500ms; }),
         {}, "", {}, Filled::all, aiff},
        {"pop-up menus too late for both attempts", dialogBehaviour([](auto& b) { b.menuDelay = 5s; }),
         {}, dialogFailure("could not set file type pop-up to 'AIFF'"), {}, Filled::fileName, {}},
        {"a sample rate menu without 44.1 kHz", dialogBehaviour([](auto& b) { b.missingItems = {"44.1 kHz"}; }),
         {}, dialogFailure("could not set sample rate pop-up to '44.1 kHz'"), {}, Filled::bitDepth, {}, nothingMore,
         "bounceDialog: sample rate menu has no item for '44.1 kHz' \u2014 items: "
         "[48 kHz | 88.2 kHz | 96 kHz | 176.4 kHz | 192 kHz]"},
        {"menu items whose press changes nothing", dialogBehaviour([](auto& b) { b.itemPressIgnored = true; }),
         {}, dialogFailure("could not set file type pop-up to 'AIFF'"), {}, Filled::fileName, {}},
        {"a stuck Offline checkbox", checkBox("Offline", CheckBoxShown::stuck),
         offline, dialogFailure("Offline checkbox did not verify as ticked"), {}, Filled::mixSource, {}},
        {"an unreadable Offline checkbox", checkBox("Offline", CheckBoxShown::unreadable),
         {}, dialogFailure("Offline checkbox value is unreadable"), {}, Filled::mixSource, {}},
        {"a stuck bypass checkbox", checkBox("Bypass Effects", CheckBoxShown::stuck),
         {}, dialogFailure("Bypass Effects checkbox did not verify as ticked"), {}, Filled::addMp3, {}},
        {"an unreadable Add MP3 checkbox", checkBox("Add MP3", CheckBoxShown::unreadable),
         {}, "", {addMp3Note}, Filled::all, aiff},
        {"Bypass Processing", dialogBehaviour([](auto& b) { b.bypassTitle = "Bypass Processing"; }),
         offline, "", {}, Filled::all, aiff},
        {"no bypass checkbox, bypass wanted", checkBox("Bypass Effects", CheckBoxShown::missing),
         {}, dialogFailure("Bounce dialog has no Bypass Effects control \u2014 dialog layout mismatch (pending live "
                           "verification)"),
         {}, Filled::addMp3, {}},
        {"no bypass checkbox, bypass not wanted", checkBox("Bypass Effects", CheckBoxShown::missing),
         withoutBypass, "", {"Bypass Effects checkbox not found \u2014 bounce proceeds without bypass, as planned"},
         Filled::all, wav},
        {"Add MP3 left ticked", addMp3Ticked(), {}, "", {}, Filled::all, aiff},
        {"Add MP3 left ticked and stuck", addMp3Ticked(checkBox("Add MP3", CheckBoxShown::stuck)),
         {}, "", {addMp3Note}, Filled::all, {printName + ".aiff", printName + ".mp3"}, addMp3Stays},
        {"a progress panel gone for one scan",
         progressBehaviour([](auto& b) {
             b.panel = ProgressPanelShown::gapOnce;
             b.gap = 300ms;
         }),
         {}, "", {}, Filled::all, aiff},
        {"a progress panel never shown", progressBehaviour([](auto& b) { b.panel = ProgressPanelShown::never; }),
         {}, "", {}, Filled::all, aiff, renderingAtReturn, "bounceDialog: bounce progress finished after 500ms"},
        {"no progress panel, the Mix window reading Bouncing",
         progressBehaviour([](auto& b) {
             b.panel = ProgressPanelShown::never;
             b.mixWindowText = true;
         }),
         {}, "", {}, Filled::all, aiff, renderingAtReturn, "bounceDialog: bounce progress finished after 500ms"},
        {"a progress panel whose Cancel changes nothing, the task cancelled",
         progressBehaviour([](auto& b) { b.cancel = ptsim::ProgressCancel::ignored; }),
         {}, "cancelled", {}, Filled::all, aiff, cancelAtPanel,
         "bounceDialog: pressed Cancel on Pro Tools' bounce progress"},
        {"a progress panel whose Cancel refuses its press, the task cancelled",
         progressBehaviour([](auto& b) { b.cancel = ptsim::ProgressCancel::refused; }),
         {}, "cancelled", {}, Filled::all, {}, cancelAtPanel,
         "bounceDialog: no Cancel button on the bounce progress \u2014 sent Escape to Pro Tools"},
        {"Pro Tools behind another application",
         [](BounceDialogStage& stage) { stage.pt.world.desktop->bringToFront(stage.bystander); },
         {}, "", {}, Filled::all, aiff},
        {"Pro Tools refusing to come forward",
         [](BounceDialogStage& stage) {
             stage.pt.world.desktop->setActivation(stage.pt.pid, ptsim::Activation::refused);
             stage.pt.world.desktop->bringToFront(stage.bystander);
         },
         {}, dialogFailure("Pro Tools did not come to the front \u2014 not driving the dialog from behind another app"),
         {}, Filled::nothing, {}},
        {"Select All refusing its press", dialogBehaviour([](auto& b) { b.selectAllPressRefused = true; }),
         {}, dialogFailure("Edit \u25b8 Select All not found for the whole-session selection"), {},
         Filled::nothing, {}},
    };
    // clang-format on
}

class BounceDialogVariantTest : public ::testing::TestWithParam<Row> {
protected:
    BounceDialogStage stage;
};

TEST_P(BounceDialogVariantTest, TheBounceAnswersLeavesTheDialogClosedAndTheFileAsPlannedAndSendsNothingElsewhere)
{
    const Row& row = GetParam();
    // GIVEN Pro Tools' dialog, menus and progress behaving so, and the plan
    row.given(stage);
    Plan plan = wholeSessionAiff();
    if (row.plan) {
        row.plan(plan);
    }
    const Settings before = stage.remembered();
    // WHEN the print is bounced through the dialog (cancelled once the progress shows, if the row says)
    std::stop_source stop;
    auto ended = stage.run(stage.driver.bounce(plan, stop.get_token()), [&] {
        if ((row.expect & cancelAtPanel) != 0 && stage.panelShown()) {
            stop.request_stop();
        }
    });
    ASSERT_TRUE(ended.finished);
    // THEN it answers with the notes or the failure
    EXPECT_EQ(thrownText(ended.failure), row.thrown);
    EXPECT_EQ(ended.result.value_or(Texts{}), row.notes);
    if (!row.logged.empty()) {
        EXPECT_TRUE(stage.loggedLineStartingWith(row.logged)) << sk::text::joined(stage.lines(), "\n");
    }
    // AND the dialog is closed, the render over unless its panel never showed
    EXPECT_EQ(stage.dialogOpen(), (row.expect & dialogLeftOpen) != 0);
    EXPECT_EQ(stage.rendering(), (row.expect & renderingAtReturn) != 0);
    // AND once the render is over the file is there as planned, beside nothing else
    stage.letTheRenderEnd();
    EXPECT_EQ(stage.bouncedFiles(), row.files);
    if (!row.files.empty()) {
        expectFileAsPlanned(stage.bouncedFolder() / row.files.front(), plan);
    }
    // AND Pro Tools keeps what the dialog was given, Add MP3 off where the driver turned it off
    Settings kept = expectedSettings(before, plan, row.filled, (row.expect & addMp3Stays) != 0);
    if (!row.keptFileName.empty()) {
        kept.fileName = row.keptFileName;
    }
    EXPECT_EQ(described(stage.remembered()), described(kept));
    // AND no key or click reached the other application
    EXPECT_TRUE(stage.bystanderReceivedNothing());
}

INSTANTIATE_TEST_SUITE_P(Variants, BounceDialogVariantTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) {
                                     name += c;
                                 }
                             }
                             return name;
                         });

TEST(BounceDialogSimTest, CancellingTheTaskWhileTheProgressShowsPressesCancelStopsTheRenderAndThrows)
{
    // GIVEN a bounce under way, its progress panel up
    BounceDialogStage stage;
    std::stop_source stop;
    sk::MonotonicInstant shown{};
    // WHEN the task is cancelled as soon as the panel shows
    auto ended = stage.run(stage.driver.bounce(wholeSessionAiff(), stop.get_token()), [&] {
        if (stage.panelShown() && !stop.stop_requested()) {
            shown = stage.pt.world.time.monotonicNow();
            stop.request_stop();
        }
    });
    ASSERT_TRUE(ended.finished);
    ASSERT_TRUE(stop.stop_requested());
    // THEN the bounce fails as cancelled, after Cancel was pressed on the panel
    EXPECT_EQ(thrownText(ended.failure), "cancelled");
    EXPECT_TRUE(stage.loggedLineStartingWith("bounceDialog: pressed Cancel on Pro Tools' bounce progress"));
    // AND the render stopped at once: no panel, nothing rendering, nothing written even later
    EXPECT_FALSE(stage.panelShown());
    EXPECT_FALSE(stage.rendering());
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended.endedAt - shown).count(), 1000);
    stage.letTheRenderEnd();
    EXPECT_EQ(stage.bouncedFiles(), Texts{});
    EXPECT_FALSE(stage.dialogOpen());
    EXPECT_TRUE(stage.bystanderReceivedNothing());
}

} // namespace
} // namespace quenda::test
