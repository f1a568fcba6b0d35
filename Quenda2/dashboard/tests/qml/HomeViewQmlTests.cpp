// The dashboard screen loaded offscreen over fake services: clicks reach its view model.
#include "support/QmlFixture.h"

#include <Quenda2/dashboard/DashboardViewModel.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

using namespace quenda;
using namespace quenda::dashboard;
using quenda::ui::test::QmlFixture;

namespace {

class DashboardQmlPicker final : public ui::FileImportPicker {
public:
    void open(const ui::FileImportRequest&, Completion done) override
    {
        ++opened;
        done(std::nullopt);
    }
    int opened = 0;
};

// The focus rings drawn below `item`, in tree order.
void collectShownFocusRings(QQuickItem* item, std::vector<QQuickItem*>& rings)
{
    if (!item->isVisible()) {
        return;
    }
    if (item->objectName() == QStringLiteral("focusRing")) {
        rings.push_back(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectShownFocusRings(child, rings);
    }
}

std::vector<QQuickItem*> shownFocusRings(QQuickItem* root)
{
    std::vector<QQuickItem*> rings;
    collectShownFocusRings(root, rings);
    return rings;
}

// A dashboard over the session "Mix" open in a running Pro Tools, counting the screens it asks
// for, the pickers it opens and the refreshes it runs.
struct DashboardWithASession {
    DashboardWithASession() : dashboard(std::make_unique<DashboardViewModel>(services())) {}
    ~DashboardWithASession()
    {
        dashboard.reset();
        time.runUntilIdle();
    }
    DashboardWithASession(const DashboardWithASession&) = delete;
    DashboardWithASession& operator=(const DashboardWithASession&) = delete;

    DashboardServices services()
    {
        DashboardServices services;
        services.currentSession = [this] { return session; };
        services.isProToolsRunning = [] { return true; };
        services.refreshSession = [this]() -> QCoro::Task<void> {
            ++refreshes;
            co_return;
        };
        services.navigate = [this](AppState state) { screens.push_back(state); };
        services.runLoad = [](DashboardServices::LoadOperation) {};
        services.loadSession = [](std::filesystem::path, AppState, std::stop_token) -> QCoro::Task<void> { co_return; };
        services.defaults = defaults.get();
        services.sleeper = &time;
        services.clock = &time;
        services.picker = &picker;
        return services;
    }
    // The dashboard screen in a regular window, with reduced motion.
    QQuickItem* load(QmlFixture& qml)
    {
        qml.environment()->setReduceMotion(true);
        qml.setInitialProperties({{"viewModel", QVariant::fromValue(dashboard.get())}});
        QQuickItem* root = qml.load(QUrl("qrc:/qt/qml/Quenda/Dashboard/HomeView.qml"));
        if (root != nullptr) {
            root->setSize({1280, 800});
        }
        return root;
    }

    sk::VirtualTime time;
    decltype(sk::UserDefaults::inMemory()) defaults = sk::UserDefaults::inMemory();
    DashboardQmlPicker picker;
    int refreshes = 0;
    std::vector<AppState> screens;
    std::optional<ptk::SessionInfo> session = ptk::SessionInfo{"Mix", std::filesystem::path("/S/Mix.ptx"), 48000, 24};
    std::unique_ptr<DashboardViewModel> dashboard;
};

} // namespace

TEST(HomeViewQmlTests, RowsCardsAndTheRefreshButtonReachTheViewModel)
{
    DashboardWithASession home;
    {
        QmlFixture qml;
        QQuickItem* root = home.load(qml);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(home.dashboard->isRegular());

        qml.click(qml.find("organizeOpenSession"));
        EXPECT_EQ(home.picker.opened, 1);
        qml.click(qml.find("exportPTStatus"));
        EXPECT_EQ(home.screens, std::vector<AppState>{AppState::export_});
        qml.click(qml.find("organizePTStatus"));
        EXPECT_EQ(home.screens.back(), AppState::organize);

        qml.click(qml.find("refreshButton"));
        home.time.runUntilIdle();
        EXPECT_EQ(home.refreshes, 1);
        EXPECT_TRUE(home.dashboard->showsCheckLabel());
        EXPECT_EQ(home.dashboard->checkText(), QStringLiteral("Reading \u201CMix\u201D."));

        ASSERT_TRUE(home.dashboard->dropZone()->drop({QUrl::fromLocalFile("/tmp/a.wav")}));
        EXPECT_EQ(home.screens.back(), AppState::import_);

        root->setSize({640, 800});
        EXPECT_TRUE(home.dashboard->isNarrow());
        EXPECT_FALSE(qml.find("recentSessionsShelf")->isVisible());
    }
}

namespace {

// The style's busy indicators made below `scope`.
std::vector<QQuickItem*> busyIndicatorsIn(QQuickItem* scope)
{
    std::vector<QQuickItem*> found;
    for (QQuickItem* item : scope->findChildren<QQuickItem*>()) {
        if (item->inherits("QQuickBusyIndicator")) {
            found.push_back(item);
        }
    }
    return found;
}

// The dashboard screen over `dashboard` in a regular window.
QQuickItem* loadRegularHomeView(QmlFixture& qml, DashboardViewModel& dashboard)
{
    qml.setInitialProperties({{"viewModel", QVariant::fromValue(&dashboard)}});
    QQuickItem* root = qml.load(QUrl("qrc:/qt/qml/Quenda/Dashboard/HomeView.qml"));
    if (root != nullptr) {
        root->setSize({1280, 800});
    }
    return root;
}

// A dashboard with Pro Tools not running, so that opening a recent asks first, shown in a window.
struct DashboardWithoutProTools {
    DashboardWithoutProTools()
        : dashboard([this] {
            DashboardServices services;
            services.isProToolsRunning = [] { return false; };
            services.sleeper = &time;
            return services;
        }())
    {
        qml.setInitialProperties({{"viewModel", QVariant::fromValue(&dashboard)}});
        root = qml.load(QUrl("qrc:/qt/qml/Quenda/Dashboard/HomeView.qml"));
    }

    // Opening a recent of the organise road, which asks for Pro Tools.
    void openRecent()
    {
        RecentSession recent;
        recent.name = "Mix";
        recent.operation = AppState::organize;
        dashboard.requestOpenRecent(recent);
    }

    sk::VirtualTime time;
    DashboardViewModel dashboard;
    QmlFixture qml;
    QQuickItem* root = nullptr;
};

} // namespace

TEST(HomeViewQmlTests, TheOpeningIndicatorSpinsOnlyWhileASessionOpens)
{
    // GIVEN the dashboard with no open under way: the indicator is hidden and not made yet
    sk::VirtualTime time;
    std::optional<std::string> opening;
    DashboardServices services;
    services.isProToolsRunning = [] { return true; };
    services.openingSession = [&] { return opening; };
    services.sleeper = &time;
    DashboardViewModel dashboard(std::move(services));
    QmlFixture qml;
    ASSERT_NE(loadRegularHomeView(qml, dashboard), nullptr);
    QQuickItem* row = qml.find("openingIndicator");
    EXPECT_FALSE(row->isVisible());
    EXPECT_TRUE(busyIndicatorsIn(row).empty());

    // WHEN a session opens, THEN the row says which, beside a running 18-point indicator
    opening = "Drum Overdubs";
    dashboard.invalidate();
    ASSERT_TRUE(row->isVisible());
    EXPECT_EQ(qml.find("openingText")->property("text").toString(),
              QStringLiteral("Opening \u201cDrum Overdubs\u201d in Pro Tools\u2026"));
    auto indicators = busyIndicatorsIn(row);
    ASSERT_EQ(indicators.size(), 1u);
    EXPECT_TRUE(indicators.front()->property("running").toBool());
    EXPECT_EQ(indicators.front()->size(), QSizeF(18, 18));

    // WHEN the open ends, THEN the row hides and its indicator stops
    opening.reset();
    dashboard.invalidate();
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(indicators.front()->property("running").toBool());
    time.runUntilIdle();
}

TEST(HomeViewQmlTests, HoveredControlsShowTheirHelpAsTooltips)
{
    // GIVEN the dashboard with a session open in Pro Tools
    sk::VirtualTime time;
    std::optional<ptk::SessionInfo> session = ptk::SessionInfo{"Mix", std::filesystem::path("/S/Mix.ptx"), 48000, 24};
    DashboardServices services;
    services.currentSession = [&] { return session; };
    services.isProToolsRunning = [] { return true; };
    services.sleeper = &time;
    DashboardViewModel dashboard(std::move(services));
    QmlFixture qml;
    ASSERT_NE(loadRegularHomeView(qml, dashboard), nullptr);
    for (const char* control : {"refreshButton", "exportPTStatus"}) {
        SCOPED_TRACE(control);
        QQuickItem* item = qml.find(QString::fromLatin1(control));
        const QString help = item->property("model").value<QObject*>()->property("help").toString();
        ASSERT_FALSE(help.isEmpty());
        // WHEN the pointer comes to rest on it (from the title: the first move only enters the
        // window), THEN the style's tooltip shows its help, and leaves with the pointer
        qml.hover(qml.find("dashboardTitle"));
        qml.hover(item);
        EXPECT_TRUE(qml.waitForPopupTexts({help})) << qml.shownPopupTexts().join(", ").toStdString();
        qml.hover(qml.find("dashboardTitle"));
        EXPECT_TRUE(qml.waitForPopupTexts({}));
    }
    time.runUntilIdle();
}

TEST(HomeViewQmlTests, ThePromptAndTheAlertAnswerTheirButtons)
{
    DashboardWithoutProTools home;
    ASSERT_NE(home.root, nullptr);
    home.openRecent();
    ASSERT_TRUE(home.qml.find("proToolsPrompt")->isVisible());
    home.qml.click(home.qml.find("proToolsPrompt")->findChild<QQuickItem*>("sheetCancel"));
    EXPECT_FALSE(home.dashboard.showsProToolsPrompt());
    home.dashboard.handleOrganizeSessionPick(std::nullopt, QStringLiteral("The file could not be read."));
    ASSERT_TRUE(home.qml.find("errorAlert")->isVisible());
    home.qml.click(home.qml.find("errorAlert")->findChild<QQuickItem*>("sheetConfirm"));
    EXPECT_FALSE(home.dashboard.showsError());
}

TEST(HomeViewQmlTests, ThePromptIsMadeWhenFirstShownAndKeptForItsNextShow)
{
    DashboardWithoutProTools home;
    ASSERT_NE(home.root, nullptr);
    // GIVEN a dashboard with nothing to ask, THEN it makes neither sheet.
    EXPECT_FALSE(QmlFixture::qmlTypesBelow(home.root).contains("DashboardMessageSheet"));

    QQuickItem* firstTitle = nullptr;
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        // WHEN the prompt is asked for, THEN it shows its texts and takes the keys.
        home.openRecent();
        QQuickItem* prompt = home.qml.find("proToolsPrompt");
        ASSERT_TRUE(prompt->isVisible());
        auto* title = prompt->findChild<QQuickItem*>("sheetTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->property("text").toString(), home.dashboard.promptTitle());
        // The second show is the sheet the first made.
        if (firstTitle == nullptr) {
            firstTitle = title;
        }
        EXPECT_EQ(title, firstTitle);
        home.qml.keyClick(Qt::Key_Escape);
        EXPECT_FALSE(home.dashboard.showsProToolsPrompt());
        EXPECT_FALSE(prompt->isVisible());
    }
    home.time.runUntilIdle();
}

TEST(HomeViewQmlTests, TheKeyboardAloneReachesEachCardInReadingOrderAndPressesIt)
{
    DashboardWithASession home;
    {
        QmlFixture qml;
        QQuickItem* root = home.load(qml);
        ASSERT_NE(root, nullptr);
        qml.focus(root);

        // Tab goes through the cards as they read, left to right, each ringed while it has the
        // focus: one ring on the screen, the focused card's, the one it left unringed.
        std::vector<std::string> order;
        for (int press = 0; press < 8; ++press) {
            qml.keyClick(Qt::Key_Tab);
            QQuickItem* focused = qml.window()->activeFocusItem();
            ASSERT_NE(focused, nullptr);
            order.push_back(focused->objectName().toStdString());
            auto* ring = QmlFixture::findIn(focused, QStringLiteral("focusRing"));
            EXPECT_TRUE(ring != nullptr && ring->isVisible()) << order.back();
            EXPECT_EQ(shownFocusRings(root), std::vector<QQuickItem*>{ring}) << order.back();
        }
        const auto at = [&](const std::string& name) {
            return std::find(order.begin(), order.end(), name) - order.begin();
        };
        const std::vector<std::string> cards{"workflowDropZone", "organizePTStatus", "organizeOpenSession",
                                             "exportPTStatus", "exportOpenSession"};
        for (std::size_t i = 0; i < cards.size(); ++i) {
            ASSERT_LT(at(cards[i]), static_cast<long>(order.size())) << cards[i];
            if (i > 0) {
                EXPECT_LT(at(cards[i - 1]), at(cards[i])) << cards[i];
            }
        }

        // Return presses the focused card, Space too.
        qml.focus(qml.find("organizeOpenSession"));
        qml.keyClick(Qt::Key_Tab);
        qml.keyClick(Qt::Key_Backtab);
        ASSERT_EQ(qml.window()->activeFocusItem(), qml.find("organizeOpenSession"));
        qml.keyClick(Qt::Key_Return);
        EXPECT_EQ(home.picker.opened, 1);
        qml.keyClick(Qt::Key_Tab);
        ASSERT_EQ(qml.window()->activeFocusItem(), qml.find("exportPTStatus"));
        qml.keyClick(Qt::Key_Space);
        EXPECT_EQ(home.screens, std::vector<AppState>{AppState::export_});
    }
}

TEST(HomeViewQmlTests, TheAlertTakesTheKeysAndReturnIsItsDefaultButton)
{
    DashboardWithoutProTools home;
    ASSERT_NE(home.root, nullptr);
    home.qml.focus(home.root);
    home.dashboard.handleOrganizeSessionPick(std::nullopt, QStringLiteral("The file could not be read."));
    ASSERT_TRUE(home.qml.find("errorAlert")->isVisible());
    home.qml.keyClick(Qt::Key_Return);
    EXPECT_FALSE(home.dashboard.showsError());
}

TEST(HomeViewQmlTests, TheTitleAndTheRecentsLeaveWithTheirTransitionUnlessReduceMotion)
{
    for (const bool reduceMotion : {true, false}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        sk::VirtualTime time;
        DashboardServices services;
        services.isProToolsRunning = [] { return true; };
        services.sleeper = &time;
        DashboardViewModel dashboard(std::move(services));
        QmlFixture qml;
        qml.environment()->setReduceMotion(reduceMotion);
        qml.setInitialProperties({{"viewModel", QVariant::fromValue(&dashboard)}});
        QQuickItem* root = qml.load(QUrl("qrc:/qt/qml/Quenda/Dashboard/HomeView.qml"));
        ASSERT_NE(root, nullptr);
        root->setSize({1280, 800});
        QQuickItem* title = qml.find("dashboardTitle");
        QQuickItem* shelf = qml.find("recentSessionsShelf");
        ASSERT_TRUE(title->isVisible());
        ASSERT_TRUE(shelf->isVisible());

        root->setSize({900, 800}); // compact: neither the title nor the recents
        EXPECT_FALSE(dashboard.isRegular());
        // Without reduce motion both are still on their way out, fading and moving.
        EXPECT_EQ(title->isVisible(), !reduceMotion);
        EXPECT_EQ(shelf->isVisible(), !reduceMotion);
        if (!reduceMotion) {
            ASSERT_TRUE(QmlFixture::waitFor(title, &QQuickItem::visibleChanged));
            EXPECT_FALSE(title->isVisible());
            if (shelf->isVisible()) {
                ASSERT_TRUE(QmlFixture::waitFor(shelf, &QQuickItem::visibleChanged));
            }
            EXPECT_FALSE(shelf->isVisible());
        }
    }
}

TEST(HomeViewQmlTests, TheMessageSheetCancelsOnEscapeOrAClickBesideItAndHidesAnEmptyCancelButton)
{
    QmlFixture qml;
    qml.setInitialProperties({{"title", QStringLiteral("Pro Tools isn't running")},
                              {"message", QStringLiteral("Open it to load the session.")},
                              {"confirmTitle", QStringLiteral("Open Pro Tools")},
                              {"cancelTitle", QStringLiteral("Cancel")},
                              {"width", 800},
                              {"height", 600}});
    QQuickItem* sheet = qml.load(QUrl("qrc:/qt/qml/Quenda/Dashboard/DashboardMessageSheet.qml"));
    ASSERT_NE(sheet, nullptr);
    QSignalSpy confirmed(sheet, SIGNAL(confirmed()));
    QSignalSpy cancelled(sheet, SIGNAL(cancelled()));
    EXPECT_EQ(qml.find("sheetTitle")->property("text").toString(), QStringLiteral("Pro Tools isn't running"));
    EXPECT_EQ(qml.find("sheetMessage")->property("text").toString(), QStringLiteral("Open it to load the session."));

    // A click on the card is not a click beside it.
    qml.click(qml.find("sheetMessage"));
    EXPECT_EQ(cancelled.count(), 0);
    qml.click(sheet, Qt::LeftButton, QPointF(10, 10));
    EXPECT_EQ(cancelled.count(), 1);
    qml.focus(sheet);
    qml.keyClick(Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 2);
    qml.click(qml.find("sheetConfirm"));
    EXPECT_EQ(confirmed.count(), 1);

    // An alert has one button: no empty cancel button beside it.
    EXPECT_TRUE(qml.find("sheetCancel")->isVisible());
    sheet->setProperty("cancelTitle", QString());
    EXPECT_FALSE(qml.find("sheetCancel")->isVisible());
}
