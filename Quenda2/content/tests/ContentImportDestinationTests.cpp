// The import screen's destination card is built over the window's own import model, and only
// when the content is given a way to reach Pro Tools; a page that the user leaves for want of a
// session takes the window back to the dashboard; the session-settings page's routing picks reach
// the tour.
#include "ContentTestSupport.h"

#include "../../automation/tests/FakeRouteDiscovery.h"
#include "../../importmodel/tests/FakeSessionOpening.h"

#include <Quenda2/import/ImportScreenPage.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::content;

// Owns what the content model is given by reference or pointer: the queue, defaults, tour, player
// and route discovery. A test must declare it before the content, so that it is destroyed after
// it.
struct DestinationWorld {
    // Fills in only the factories a test asks for, so that a missing service can be tested as well
    // as a present one. The page factory is handed a destination page, so a test that wants the
    // page asks for both.
    std::unique_ptr<ContentViewModel> make(bool withDestination, bool withPage = false)
    {
        ContentViewModel::Services services{.queue = queue, .defaults = *defaults, .tour = &tour};
        services.makeEngine = [this] { return std::make_unique<ve::MultiTrackEngine>(nullptr, player, 256, 1); };
        if (withDestination) {
            services.makeImportDestination = [this](ProToolsImportSessionViewModel& model,
                                                    ImportDestinationStep::TracksSource tracks) {
                // Kept so that a test can check which model the factory was given, and not just
                // that some card was made.
                screenModel = &model;
                return std::make_unique<ImportDestinationPage>(
                    model, std::make_unique<quenda::test::FakeSessionOpening>(), discovery, std::move(tracks),
                    [] { return std::vector<ImportCategoryDefault>{}; });
            };
        }
        if (withPage) {
            services.makeImportPage = [this](ProToolsImportSessionViewModel& model, ImportDestinationPage& destination,
                                             ve::MultiTrackEngine&, HomeViewModel&) {
                auto made = std::make_unique<importscreen::ImportScreenPage>(model, destination, *defaults,
                                                                             importscreen::ImportScreenPage::Services{});
                // The address is noted before ownership passes to the caller. It stays usable only
                // as long as the content keeps the page.
                page = made.get();
                return made;
            };
        }
        return std::make_unique<ContentViewModel>(std::move(services));
    }

    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    PreviewContentQueue queue;
    std::shared_ptr<SilentMixPlayer> player = std::make_shared<SilentMixPlayer>();
    quenda::test::FakeRouteDiscovery discovery;
    quenda::content::test::FakeContentTour tour;
    // Both pointers only observe. They stay null until the matching factory has run, which also
    // shows a test whether it was called.
    ProToolsImportSessionViewModel* screenModel = nullptr;
    importscreen::ImportScreenPage* page = nullptr;
};

TEST(ContentImportDestination, TheCardPresentsTheWindowsImportModel)
{
    DestinationWorld world;
    const auto content = world.make(true);
    // The cast gives null if the destination is absent or of another type, so the assertion below
    // covers both.
    auto* card = qobject_cast<ImportDestinationViewModel*>(content->importDestination());
    ASSERT_NE(card, nullptr);
    ProToolsImportSessionViewModel* screen = content->importModel().importScreenModel();
    ASSERT_NE(screen, nullptr);
    // Compares addresses: the card must work on the window's own model and not on a copy, which
    // could hold equal values and still drift apart.
    EXPECT_EQ(world.screenModel, screen);
    // The name goes in through the card and is read from the window's model, which proves the
    // shared state in use.
    card->setSessionName("Album Mix");
    EXPECT_EQ(screen->state().sessionFileName, "Album Mix");
}

TEST(ContentImportDestination, LeavingThePageForWantOfASessionGoesBackToTheDashboard)
{
    // GIVEN the import screen with its session-settings page
    DestinationWorld world;
    // Built without a tour, unlike the services of the shared helper, so going back to the
    // dashboard is tested with none present.
    ContentViewModel::Services services{.queue = world.queue, .defaults = *world.defaults};
    services.makeEngine = [&world] { return std::make_unique<ve::MultiTrackEngine>(nullptr, world.player, 256, 1); };
    services.makeImportDestination = [&world](ProToolsImportSessionViewModel& model,
                                              ImportDestinationStep::TracksSource tracks) {
        return std::make_unique<ImportDestinationPage>(
            model, std::make_unique<quenda::test::FakeSessionOpening>(), world.discovery, std::move(tracks),
            [] { return std::vector<ImportCategoryDefault>{}; });
    };
    services.makeImportPage = [&world](ProToolsImportSessionViewModel& model, ImportDestinationPage& destination,
                                       ve::MultiTrackEngine&, HomeViewModel&) {
        return std::make_unique<importscreen::ImportScreenPage>(model, destination, *world.defaults,
                                                                importscreen::ImportScreenPage::Services{});
    };
    ContentViewModel content(std::move(services));
    content.navigate(AppState::import_);
    // Asserted first, because a window that had never left the dashboard would pass the final
    // check for nothing.
    ASSERT_EQ(content.currentState(), AppState::import_);
    importscreen::ImportScreenPage* page = content.importPage();
    ASSERT_NE(page, nullptr);

    // WHEN the user declines to open Pro Tools
    emit page->leaveWithoutSource();

    // THEN the window shows the dashboard
    EXPECT_EQ(content.currentState(), AppState::dashboard);
}

TEST(ContentImportDestination, NoCardWithoutAWayToProTools)
{
    DestinationWorld world;
    // The destination factory is the only thing left out here; the engine is still supplied, so
    // the null result comes from the missing factory.
    EXPECT_EQ(world.make(false)->importDestination(), nullptr);
}

TEST(ContentImportDestination, ARoutePickerOpenedAndAnOutputPickedAreEachToldToTheTour)
{
    DestinationWorld world;
    const auto content = world.make(true, true);
    ASSERT_NE(world.page, nullptr);
    // The signals are emitted directly in place of the user's clicks, so the test covers the link
    // from the routing model to the tour and not the picker itself.
    emit world.page->routingModel().routePickerOpened();
    emit world.page->routingModel().outputPicked();
    // Both signals lead to the same note, so the count is what matters: a single entry would mean
    // that one of the two was not passed on.
    EXPECT_EQ(world.tour.notes, (std::vector<std::string>{"routingInteraction", "routingInteraction"}));
}

} // namespace
