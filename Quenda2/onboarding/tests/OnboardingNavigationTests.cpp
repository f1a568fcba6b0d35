// How the screens' navigation notes move the tour, and where shared narration starts going back.

#include "OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingNavigationPolicy.h>

#include <gtest/gtest.h>

using namespace quenda;
using namespace quenda::onboarding;
using namespace quenda::onboarding::test;

// Drives the tour state of a TourHarness with screen and pane notes and checks which step it lands
// on. Entering a step can record an expected screen or pane, so a matching note is taken as the
// tour's own request and a differing one as the user's move. Many tests therefore send the tour's
// own note first and the user's second. The last test checks the narration offset calculated from
// a block's step list and then through goBack().
TEST(OnboardingNavigation, TheTourOwnNavigationIsIgnoredAndTheUsersCounts)
{
    TourHarness tour;
    tour.startAt("export", "export-1");
    EXPECT_EQ(tour.state->expectedNavigation().screen, AppState::dashboard);
    tour.state->noteNavigation(AppState::dashboard); // the tour's own request
    EXPECT_EQ(tour.currentID(), "export-1");
    // export_ is not the screen export-1 expects, so this note counts as the user's and moves the
    // tour. Entering export-2 records export_ in turn, which is why the same note two lines down
    // changes nothing.
    tour.state->noteNavigation(AppState::export_);
    EXPECT_EQ(tour.currentID(), "export-2");
    tour.state->noteNavigation(AppState::export_); // the request of export-2
    EXPECT_EQ(tour.currentID(), "export-2");
}

TEST(OnboardingNavigation, ANavigatedGateAdvancesOnlyOnTheUsersMove)
{
    TourHarness tour;
    tour.startAt("import", "import-5");
    tour.state->noteNavigation(AppState::import_); // consumes the tour's own request
    tour.state->noteNavigation(AppState::processing);
    EXPECT_EQ(tour.currentID(), "import-6");

    // Starting again records a fresh request for the processing screen. The same note that
    // advanced import-5 is now the tour's own, and import-6 waits for the queue to finish instead.
    tour.startAt("import", "import-6");
    tour.state->noteNavigation(AppState::processing); // requested by the tour: ignored
    EXPECT_EQ(tour.currentID(), "import-6");
    tour.state->noteQueueFinished();
    EXPECT_NE(tour.state->continuePrompt(), nullptr);
}

TEST(OnboardingNavigation, APassAddedToTheQueueCompletesABlockWaitingForProcessingOnly)
{
    TourHarness tour;
    tour.startAt("import", "import-5");
    tour.state->noteNavigation(AppState::import_); // consumes the tour's own request
    tour.state->noteQueuedInsteadOfProcessing();
    // Adding to the queue means no processing screen will open, so import-5 can't be satisfied by
    // navigation and the whole block ends rather than moving on to import-6.
    EXPECT_FALSE(tour.state->hasActiveBlock());

    tour.startAt("import", "import-6"); // waits for the run to finish, not for the screen
    tour.state->noteQueuedInsteadOfProcessing();
    EXPECT_EQ(tour.currentID(), "import-6");
}

TEST(OnboardingNavigation, OpeningTheImportScreenAdvancesTheFilesImportedGate)
{
    TourHarness tour;
    tour.start("import");
    // No dashboard note is sent first: a different screen advances import-1 even when nothing has
    // been consumed before it.
    tour.state->noteNavigation(AppState::import_);
    EXPECT_EQ(tour.currentID(), "import-2a");
}

TEST(OnboardingNavigation, PaneNotesAdvanceRewindOrDoNothing)
{
    TourHarness tour;
    tour.startAt("import", "import-3");
    EXPECT_FALSE(tour.state->expectedNavigation().importPane.has_value()) << "a gated step leaves the pane to the user";
    tour.state->noteImportPane(ImportPane::SessionSettings);
    EXPECT_EQ(tour.currentID(), "import-4a");

    tour.startAt("import", "import-4b");
    tour.state->noteImportPane(ImportPane::SessionSettings); // the tour's own
    tour.state->noteImportPane(ImportPane::Editor);
    // The rewind goes to the first editor step, import-2a, and not to import-3, which is nearer
    // and also belongs to the editor.
    EXPECT_EQ(tour.currentID(), "import-2a");
    EXPECT_EQ(tour.state->navigationDirection(), OnboardingState::NavigationDirection::backward);

    tour.startAt("import", "import-2c");
    tour.state->noteImportPane(ImportPane::Editor); // the tour's own
    tour.state->noteImportPane(ImportPane::SessionSettings);
    // Pane notes rewind only to an earlier step. Jumping forward here would skip the steps between
    // import-2c and the first settings step.
    EXPECT_EQ(tour.currentID(), "import-2c") << "the first settings step is not below the current one";
}

TEST(OnboardingNavigation, GoingBackRecordsThePaneSoTheToursOwnSwitchDoesNotRewind)
{
    TourHarness tour;
    tour.startAt("import", "import-4a");
    tour.state->goBack();
    EXPECT_EQ(tour.currentID(), "import-3");
    // Entered forwards, import-3 records no pane and leaves the choice to the user. Entered by
    // goBack() it must record Editor, or the pane switch that follows would pass for the user's
    // and rewind to import-2a.
    EXPECT_EQ(tour.state->expectedNavigation().importPane, ImportPane::Editor);
    tour.state->noteImportPane(ImportPane::Editor);
    EXPECT_EQ(tour.currentID(), "import-3");
}

TEST(OnboardingNavigation, PaneNotesOfAnotherScreenAreIgnored)
{
    TourHarness tour;
    tour.startAt("import", "import-4b");
    tour.state->noteExportPane(ExportPane::PrintSettings);
    EXPECT_EQ(tour.currentID(), "import-4b");
    tour.start("import");
    tour.state->noteImportPane(ImportPane::SessionSettings);
    // The pane that opens import-4a from import-3 has no effect at import-1, which waits for the
    // import screen itself to open.
    EXPECT_EQ(tour.currentID(), "import-1");

    tour.startAt("export", "export-4c");
    tour.state->noteExportPane(ExportPane::PrintSettings); // the tour's own
    tour.state->noteExportPane(ExportPane::Prints);
    EXPECT_EQ(tour.currentID(), "export-2");
}

TEST(OnboardingNavigation, SettingsPaneNotesAdvanceOnlyTheirGate)
{
    TourHarness tour;
    tour.start("export-settings", 1);
    tour.state->noteSettingsPane(SettingsSection::imports);
    // eset-2 waits for the export section, so visiting another section neither advances nor
    // rewinds it.
    EXPECT_EQ(tour.currentID(), "eset-2");
    tour.state->noteSettingsPane(SettingsSection::export_);
    EXPECT_EQ(tour.currentID(), "eset-3");
}

TEST(OnboardingNavigation, SharedNarrationStartsAtTheSegmentsBeforeTheStep)
{
    const auto& steps = OnboardingBlock::find("export")->steps;
    const auto indexOf = [&](const std::string& id) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].id == id) {
                return i;
            }
        }
        // An unknown id gives steps.size(), an index past the end for which narrationOffset
        // returns no value. The ids dereferenced below must therefore exist in the block.
        return steps.size();
    };
    using OnboardingNavigationPolicy::narrationOffset;
    // The offset is the sum of the segments in the same narration run that come before the step:
    // 7.9 + 3.6 = 11.5 for export-2e, and 0 for export-2c, which opens the run. export-4e belongs
    // to another run, so its sum starts afresh and reaches 27.6.
    EXPECT_DOUBLE_EQ(*narrationOffset(indexOf("export-2e"), steps), 7.9 + 3.6);
    EXPECT_DOUBLE_EQ(*narrationOffset(indexOf("export-2c"), steps), 0.0);
    EXPECT_DOUBLE_EQ(*narrationOffset(indexOf("export-4e"), steps), 6.0 + 13.0 + 5.2 + 3.4);
    EXPECT_FALSE(narrationOffset(indexOf("export-2"), steps).has_value()) << "a run without segments";
    EXPECT_FALSE(narrationOffset(steps.size(), steps).has_value());
    const auto& settings = OnboardingBlock::find("import-settings")->steps;
    EXPECT_FALSE(narrationOffset(0, settings).has_value()) << "a silent step";

    TourHarness tour;
    tour.startAt("export", "export-2f");
    EXPECT_FALSE(tour.state->narrationStartOffset().has_value()) << "only going back";
    tour.state->goBack();
    // Going back from export-2f lands on export-2e, so the state reports the 11.5 calculated
    // above. Entering a step forwards gives no offset.
    EXPECT_DOUBLE_EQ(*tour.state->narrationStartOffset(), 7.9 + 3.6);
}
