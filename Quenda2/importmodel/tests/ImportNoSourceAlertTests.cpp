// The "Open a Pro Tools session" alert: shown while the screen has nothing to read its tracks
// from, cleared when a session opens or a template is loaded, and its two buttons.
#include "ImportModelWorld.h"

#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/importmodel/ImportNoSourceAlert.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quenda;
using namespace quenda::test;

class RecordingDetection final : public DAWDetectionService {
public:
    QCoro::Task<bool> isProToolsRunning() override { co_return false; }
    QCoro::Task<void> autoLaunch() override
    {
        calls.push_back("autoLaunch");
        co_return;
    }
    QCoro::Task<void> activate() override
    {
        calls.push_back("activate");
        co_return;
    }
    QCoro::Task<bool> isInstalled() override { co_return true; }

    std::vector<std::string> calls;
};

class ImportNoSourceAlertTest : public testing::Test {
protected:
    ImportModelWorld world;
    ProToolsImportSessionViewModel& model = *world.model;
    RecordingDetection detection;
    int leaves = 0;
    ImportNoSourceAlert alert{model, detection, [this] { ++leaves; }};
};

TEST_F(ImportNoSourceAlertTest, ItShowsWithoutASourceAndGoesWhenASessionOpensOrATemplateIsLoaded)
{
    // GIVEN a source not yet determined: the page's appearance shows nothing
    alert.pageAppeared();
    EXPECT_FALSE(alert.isShowing());

    // WHEN no session is open and no template is set THEN it shows, saying what to open
    model.setLiveSessionName(std::nullopt);
    EXPECT_TRUE(alert.isShowing());
    EXPECT_EQ(alert.title(), "Open a Pro Tools session");
    EXPECT_EQ(alert.message(), "Open a session in Pro Tools or load a template in Settings before importing.");
    EXPECT_EQ(alert.openButtonTitle(), "Open Pro Tools");
    EXPECT_EQ(alert.cancelButtonTitle(), "Cancel");

    // WHEN a session opens in Pro Tools THEN it goes
    model.setLiveSessionName(std::string("Demo"));
    EXPECT_FALSE(alert.isShowing());

    // WHEN the session closes again THEN it shows again; a template loaded in Settings clears it
    model.setLiveSessionName(std::nullopt);
    EXPECT_TRUE(alert.isShowing());
    model.applyImportDefaults(std::string("/T/Band.ptx"), std::string("Band"), ImportMode::routing, {bus("Drum Bus")},
                              {}, {});
    EXPECT_EQ(model.state().source, ImportSource::template_("Band"));
    EXPECT_FALSE(alert.isShowing());
}

TEST_F(ImportNoSourceAlertTest, EitherButtonDismissesItUntilThePageAppearsOrTheSourceIsNoneAgain)
{
    struct Row {
        const char* button;
        std::vector<std::string> detection;
        int leaves;
    };
    const std::vector<Row> rows = {
        {"Open Pro Tools", {"autoLaunch", "activate"}, 0},
        {"Cancel", {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // GIVEN the alert shown
        detection.calls.clear();
        leaves = 0;
        model.setLiveSessionName(std::nullopt);
        alert.pageAppeared();
        ASSERT_TRUE(alert.isShowing());

        // WHEN the button is pressed
        if (std::string(row.button) == "Cancel") {
            alert.cancel();
        } else {
            alert.openProTools();
        }
        drainEvents();

        // THEN the alert goes; Open Pro Tools launches and activates it, Cancel leaves the page
        EXPECT_FALSE(alert.isShowing());
        EXPECT_EQ(detection.calls, row.detection);
        EXPECT_EQ(leaves, row.leaves);
        // AND another change of the model that leaves the source none does not bring it back
        model.setImportsTemplateTracks(true);
        EXPECT_FALSE(alert.isShowing());
        // AND the page coming on screen again does
        alert.pageAppeared();
        EXPECT_TRUE(alert.isShowing());
        // AND so does the source becoming none again after a session was open
        alert.cancel();
        model.setLiveSessionName(std::string("Demo"));
        model.setLiveSessionName(std::nullopt);
        EXPECT_TRUE(alert.isShowing());
    }
}

} // namespace
