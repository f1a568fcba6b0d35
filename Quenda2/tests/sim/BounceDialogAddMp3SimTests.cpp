// Add MP3 switched off through the simulated Pro Tools' Bounce Mix dialog by the production driver:
// Pro Tools keeps it off for the dialog's next opening and for ExportMix, or the switch fails in
// its own words when the dialog does not let it.

#include "tests/sim/BounceDialogSimStage.h"

#include <Quenda2/automation/accessibility/AXElementSearch.h>

#include <VeltoProToolsKit/bodies/ExportMixBody.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

using Settings = ptsim::BounceMixSettings;

// ExportMix of a WAV of the session's Out 1-2 into its "Bounced Files".
ptk::BodyExportMix exportedWav(const std::string& name)
{
    ptk::BodyExportMix body;
    body.file_name = name;
    body.mix_source_list = {{ptk::PTSLExportSourceType::output, "Out 1-2"}};
    return body;
}

TEST(BounceDialogAddMp3SimTest, AddMp3SwitchedOffThroughTheDialogStaysOffForItsNextOpeningAndForExportMix)
{
    // GIVEN Add MP3 left ticked in Pro Tools' dialog: an ExportMix of a WAV writes its MP3 copy
    BounceDialogStage stage;
    stage.remember([](Settings& settings) { settings.addMp3 = true; });
    ASSERT_FALSE(stage.run(stage.pt.ptsl().exportMix(exportedWav("Before"))).failure);
    ASSERT_EQ(stage.bouncedFiles(), (Texts{"Before.mp3", "Before.wav"}));
    // WHEN the driver switches it off
    const auto ended = stage.run(stage.driver.turnOffAddMp3());
    // THEN it succeeds with the dialog closed through Cancel and nothing else sent elsewhere
    EXPECT_EQ(thrownText(ended.failure), "");
    EXPECT_FALSE(stage.dialogOpen());
    EXPECT_TRUE(stage.loggedLineStartingWith("bounceDialog: cancelling the dialog after a failure"));
    EXPECT_TRUE(stage.bystanderReceivedNothing());
    // AND the dialog opens next time with Add MP3 unticked
    const auto window = ptsim::openBounceMixDialog(*stage.pt.ui);
    ASSERT_TRUE(window);
    const auto box = AXElementSearch::findDescendantMatching(6, stage.pt.element(*window), {"Add MP3"});
    ASSERT_TRUE(box);
    EXPECT_EQ(ProToolsBounceDialogDriver::checkboxValue(*box), ProToolsBounceDialogDriver::CheckboxState::unticked);
    const auto cancel = sk::ax::elementAttribute(stage.pt.element(*window), "AXCancelButton");
    ASSERT_TRUE(cancel && sk::ax::performAction(*cancel, sk::ax::action::press));
    // AND an ExportMix of a WAV writes no MP3 copy any more
    ASSERT_FALSE(stage.run(stage.pt.ptsl().exportMix(exportedWav("After"))).failure);
    EXPECT_EQ(stage.bouncedFiles(), (Texts{"After.wav", "Before.mp3", "Before.wav"}));
}

TEST(BounceDialogAddMp3SimTest, SwitchingOffAddMp3FailsInItsOwnWordsWhenTheDialogDoesNotLetIt)
{
    struct Case {
        const char* name;
        Given given;
        std::string thrown;
        bool addMp3After;
        bool dialogLeftOpen;
    };
    using ptsim::CheckBoxShown;
    const std::vector<Case> cases{
        {"already unticked", [](BounceDialogStage&) {}, "", false, false},
        {"stuck ticked", addMp3Ticked(checkBox("Add MP3", CheckBoxShown::stuck)),
         dialogFailure("Add MP3 checkbox did not verify as unticked"), true, false},
        {"missing", checkBox("Add MP3", CheckBoxShown::missing), dialogFailure("Add MP3 checkbox not found"), false,
         false},
        {"in a dialog that never closes", addMp3Ticked(dialogBehaviour([](auto& b) { b.closes = false; })),
         dialogFailure("did not close after Cancel"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the dialog so
        BounceDialogStage stage;
        c.given(stage);
        // WHEN Add MP3 is switched off
        const auto ended = stage.run(stage.driver.turnOffAddMp3());
        // THEN it answers so, Add MP3 kept as the dialog let it be, the dialog cancelled
        ASSERT_TRUE(ended.finished);
        EXPECT_EQ(thrownText(ended.failure), c.thrown);
        EXPECT_EQ(stage.remembered().addMp3, c.addMp3After);
        EXPECT_EQ(stage.dialogOpen(), c.dialogLeftOpen);
        EXPECT_TRUE(stage.bystanderReceivedNothing());
    }
}

} // namespace
} // namespace quenda::test
