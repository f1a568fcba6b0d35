// The guided tour's organise block played through on the simulated Pro Tools' demo session, as a
// new user would after sign-up: the hub's card starts it, each step lights its control and shows
// its card, the clicks and Continues it asks for move it on, the pass runs on the processing
// screen, and the block ends. A screenshot of each step goes to QuendaSmokeTests-output/.

#include "SmokeRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using quenda::smoke::DriverConnection;
using quenda::smoke::SmokeRun;

const std::string content = "mainContent/contentView";
const std::string card = "tourStepCard";

// The block's steps the card shows, by their place in the block, with the title each shows.
struct CardStep {
    int index;
    const char* id;
    const char* title;
};

} // namespace

TEST(QuendaSmokeTour, TheOrganiseBlockPlaysFromTheHubsCardToItsEndOnTheDemoSession)
{
    SmokeRun run("tour");
    DriverConnection& driver = run.app.driver();
    // A step is on screen with its card, in place: its screenshot, then its clicks.
    const auto showsStep = [&](const CardStep& step) {
        run.waitUntil(content, "viewModel.tour.stepIndex", step.index);
        run.waitUntil(card + "/cardTitle", "text", step.title);
        run.waitUntil("windowSizing", "resizing", false);
        run.waitUntil("tourLayers", "opacity", 1);
        run.waitUntil("tourStepCardSlot", "inPlace", true);
        run.shot(step.id);
    };
    // Continue opens once the step's clip has ended (or could not play) and the step was clicked,
    // or on the routing step a route picker opened.
    const auto pressContinue = [&] {
        run.waitUntil(card + "/cardContinue", "active", true, 60s);
        driver.click(card + "/cardContinue");
    };
    const auto continueAfterAClick = [&] {
        driver.click(card + "/cardText");
        pressContinue();
    };
    try {
        quenda::smoke::signUpToOnboardingHub(driver, run.backend, "tour@example.com");

        // The hub offers its workflows once its walkthrough has played.
        run.waitUntil(content, "viewModel.tour.hubVisible", true);
        run.waitUntil("tourHub", "item.model.showsAllFlows", true, 120s);
        run.shot("hub");
        driver.click("tourHub/hubCard-organize");
        run.waitUntil(content, "viewModel.tour.activeBlockID", "organize");

        // Pro Tools has the demo session open, so the tour passes its Pro Tools step by and asks
        // for a session; the open one's card, lit in the column, organises it.
        showsStep({1, "organize-1", "Choose a session"});
        run.waitUntil("mainContent/organizePTStatus/cardTitle", "text", "Demo");
        driver.click("mainContent/organizePTStatus");
        run.waitUntil(content, "viewModel.trackCount", 4, 90s);

        // The editor's four steps: the track headers, the timeline, the transport with the
        // position display, the tempo and grid.
        for (const CardStep& step : {CardStep{2, "organize-2a", "Track controls"},
                                     CardStep{3, "organize-2b", "Waveform navigation"},
                                     CardStep{4, "organize-2c", "Transport and position"},
                                     CardStep{5, "organize-2d", "Tempo and grid"}}) {
            showsStep(step);
            continueAfterAClick();
        }

        // The bar's Next, lit, opens the session-settings page.
        const std::string next = "mainContent/organizeSessionView/bottomNavigationBar/bottomBarPrimaryButton";
        showsStep({6, "organize-3", "Open Session settings"});
        driver.click(next);
        run.waitUntil(content, "viewModel.importSubScreen", 1);

        // The placement card, then the routing rows, where opening the first track's route
        // picker is what the step asks for; Continue's press closes the picker.
        showsStep({7, "organize-4a", "Set the placement"});
        continueAfterAClick();
        showsStep({8, "organize-4", "Match tracks and outputs"});
        const std::string firstRow = "mainContent/organizeSessionView/routingCard_0";
        // The rows come once the routes are read from Pro Tools' I/O setup, which a loaded machine
        // can still be doing when the step is shown.
        driver.waitFor(firstRow + "/routePickerButton", std::chrono::seconds(60));
        driver.click(firstRow + "/routePickerButton");
        run.waitUntil(firstRow + "/routePickerPopover", "opened", true);
        run.shot("organize-4-picker");
        pressContinue();

        // Organize, confirmed, runs the pass on the processing screen, where the tour waits,
        // without its card, for the job to end; then the block is done.
        showsStep({9, "organize-5", "Apply the changes"});
        run.waitUntil("mainContent/organizeSessionView", "pass.commit.canCommit", true);
        driver.click(next);
        driver.waitFor("organizeConfirmButton");
        run.shot("organize-5-confirmation");
        driver.click("organizeConfirmButton");
        run.waitUntil(content, "viewModel.tour.stepIndex", 10);
        run.waitUntil(content, "viewModel.currentScreen", 4);
        run.shot("organize-6");
        run.waitUntil("mainContent/processingView", "viewModel.statusLine", "All 1 session complete.", 110s);
        run.waitUntil(content, "viewModel.tour.activeBlockID", "");
        // The end of the flow asks whether to try it out.
        driver.waitFor("tourPrompt/questionPrimary");
        EXPECT_EQ(driver.read("tourPrompt/questionPrimary"), "Let's go");
        run.shot("organize-done");
        driver.trigger("quitAction");
    } catch (const std::exception& failure) {
        try {
            run.shot("failed");
        } catch (const std::exception&) {
        }
        FAIL() << failure.what() << "\n--- quenda's output:\n" << run.app.standardError();
    }
    EXPECT_EQ(run.app.awaitExit(30s), 0) << run.app.standardError();
}
