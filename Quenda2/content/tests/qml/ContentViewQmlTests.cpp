// The main window's content loaded offscreen over stand-in services: each screen shows without a
// warning, the toolbar's queue button and the screens' actions move between them, and the toast
// tells what happened.
#include "../ContentTestSupport.h"
#include "support/QmlFixture.h"

#include <Quenda2/content/ContentViewPreview.h>
#include <Quenda2/ui/CommitToast.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <vector>

using namespace quenda;
using namespace quenda::content;
using quenda::ui::test::QmlFixture;

namespace {

QQuickItem* loadContentView(QmlFixture& qml, ContentViewPreview& preview, bool reduceMotion = true)
{
    qml.environment()->setReduceMotion(reduceMotion);
    qml.setInitialProperties({{"viewModel", QVariant::fromValue(preview.viewModel())}});
    return qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Content/ContentView.qml")));
}

// The queue screen's rows are its list's delegates: found through the item tree.
QQuickItem* contentItemNamed(QQuickItem* item, const QString& name)
{
    if (item == nullptr) {
        return nullptr;
    }
    if (item->objectName() == name && item->isVisible()) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = contentItemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Lays out what changed, as the next frame would before it is drawn (layouts and lists place
// their items when polished).
void settle(QQuickItem* item)
{
    item->ensurePolished();
    for (QQuickItem* child : item->childItems()) {
        settle(child);
    }
}

bool slotShown(QmlFixture& qml, const char* slot)
{
    auto* item = qml.find(slot);
    return item && item->isVisible();
}

// The organise or import screen (`view`) on its editor page with two tracks, laid out.
QQuickItem* loadEditorPage(QmlFixture& qml, ContentViewPreview& preview, ContentScreen::Value screen, const char* view,
                           bool reduceMotion)
{
    preview.setScreen(screen);
    preview.setTrackNames({"Kick", "Snare"});
    if (loadContentView(qml, preview, reduceMotion) == nullptr) {
        return nullptr;
    }
    settle(qml.window()->contentItem());
    return qml.find(view);
}

} // namespace

TEST(ContentViewQmlTests, EveryScreenLoadsWithoutWarnings)
{
    struct Case {
        ContentScreen::Value screen;
        const char* slot;
        const char* placeholder;
        const char* placeholderType;
    };
    const Case cases[] = {
        {ContentScreen::Dashboard, "dashboardSlot", "dashboardPlaceholder", "DashboardScreenPlaceholder"},
        {ContentScreen::Organize, "sessionSlot", "organizeSessionView", "ImportationSessionView"},
        {ContentScreen::Import, "sessionSlot", "importSessionView", "ImportationSessionView"},
        {ContentScreen::Export, "exportSlot", "exportSessionView", "ExportSessionView"},
        {ContentScreen::Processing, "processingSlot", "processingView", "ProcessingView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        ContentViewPreview preview;
        preview.setScreen(c.screen);
        QmlFixture qml;
        ASSERT_NE(loadContentView(qml, preview), nullptr);
        EXPECT_TRUE(slotShown(qml, c.slot));
        EXPECT_NE(qml.find(c.placeholder), nullptr);
        EXPECT_TRUE(QmlFixture::qmlTypesBelow(qml.window()->contentItem()).contains(c.placeholderType));
        EXPECT_NE(qml.find("queueButton"), nullptr);
        EXPECT_NE(qml.find("settingsButton"), nullptr);
    }
}

TEST(ContentViewQmlTests, TheImportEditorPageSaysWhatTheDropLeftOutAndListsTheFiles)
{
    // GIVEN the import screen's editor page after a drop whose load left two files out and held
    // more than its limit
    ContentViewPreview preview;
    preview.setScreen(ContentScreen::Import);
    preview.setTrackNames({"Kick", "Snare"});
    QmlFixture qml;
    ASSERT_NE(loadContentView(qml, preview), nullptr);
    QQuickItem* content = qml.window()->contentItem();
    EXPECT_EQ(contentItemNamed(content, "leftOutNote"), nullptr);
    ImportFilesRowLoad::Outcome outcome;
    outcome.leftOut = {{"Header Only.wav", ImportFilesRowLoad::LeftOutFile::Reason::noAudio},
                       {"Locked.wav", ImportFilesRowLoad::LeftOutFile::Reason::noPermission}};
    outcome.limitNote = "Took the first 2000 audio files; the selection holds more.";
    preview.viewModel()->importLeftOut()->present(outcome);
    QCoreApplication::processEvents();
    settle(content);

    // THEN the page says so beside the zoom chip
    QQuickItem* note = contentItemNamed(content, "leftOutNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(QmlFixture::findIn(note, "warningText")->property("text").toString(),
              "Left out 2 files. Took the first 2000 audio files; the selection holds more.");
    QQuickItem* chip = contentItemNamed(content, "zoomChip");
    ASSERT_NE(chip, nullptr);
    EXPECT_LE(note->mapToScene({note->width(), 0}).x(), chip->mapToScene({0, 0}).x());

    // WHEN its bar is clicked THEN the files show with their reasons
    qml.click(contentItemNamed(note, "leftOutDisclosure"));
    ASSERT_TRUE(qml.waitForFrame());
    settle(content);
    QQuickItem* first = contentItemNamed(content, "leftOutFile_0");
    QQuickItem* second = contentItemNamed(content, "leftOutFile_1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QmlFixture::findIn(first, "leftOutFileName")->property("text").toString(), "Header Only.wav");
    EXPECT_EQ(QmlFixture::findIn(second, "leftOutFileReason")->property("text").toString(), "No permission to read it");

    // WHEN the session-settings page shows THEN the note is the editor page's only (once its row
    // has faded out)
    preview.setImportSubScreen(ImportScreens::SessionSettings);
    QCoreApplication::processEvents();
    settle(content);
    EXPECT_TRUE(QmlFixture::waitUntil([&] { return contentItemNamed(content, "leftOutNote") == nullptr; }));
}

TEST(ContentViewQmlTests, NextOnTheOrganiseRoadShowsTheRoutingStepWithACardPerTrackAndNoDestination)
{
    ContentViewPreview preview;
    preview.setScreen(ContentScreen::Organize);
    const QStringList names{"Snare", "Kick", "Bass", "Keys"};
    preview.setTrackNames(names);
    QmlFixture qml;
    ASSERT_NE(loadContentView(qml, preview), nullptr);

    settle(qml.window()->contentItem());
    qml.click(qml.find("organizeSessionView")->findChild<QQuickItem*>("bottomBarPrimaryButton"));
    QCoreApplication::processEvents();
    settle(qml.window()->contentItem());

    EXPECT_EQ(preview.viewModel()->importSubScreen(), ImportScreens::SessionSettings);
    QQuickItem* page = contentItemNamed(qml.window()->contentItem(), "importSessionPage");
    ASSERT_NE(page, nullptr);
    for (int row = 0; row < names.size(); ++row) {
        SCOPED_TRACE(row);
        QQuickItem* card = contentItemNamed(page, QStringLiteral("routingCard_%1").arg(row));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->property("name").toString(), names[row]);
    }
    EXPECT_EQ(contentItemNamed(page, QStringLiteral("routingCard_%1").arg(names.size())), nullptr);
    EXPECT_NE(contentItemNamed(page, "placementCard"), nullptr);
    EXPECT_EQ(contentItemNamed(page, "destinationCard"), nullptr);
}

TEST(ContentViewQmlTests, PagesMoveInFromTheirOwnSidesAsTheyFadeOrOnlyCrossFadeWithReducedMotion)
{
    struct Case {
        const char* name;
        bool reduceMotion;
        bool moves;
    };
    const Case cases[] = {{"full motion", false, true}, {"reduced motion", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the organise screen on its editor page
        ContentViewPreview preview;
        QmlFixture qml;
        QQuickItem* view = loadEditorPage(qml, preview, ContentScreen::Organize, "organizeSessionView", c.reduceMotion);
        ASSERT_NE(view, nullptr);
        QQuickItem* editorSlot = QmlFixture::findIn(view, "editorPageSlot");
        QQuickItem* settingsSlot = QmlFixture::findIn(view, "settingsPageSlot");
        ASSERT_TRUE(editorSlot && settingsSlot);
        QQuickItem* editor = QmlFixture::findIn(editorSlot, "pageLoader");
        QQuickItem* settings = QmlFixture::findIn(settingsSlot, "pageLoader");
        EXPECT_FALSE(settingsSlot->property("active").toBool());

        // WHEN Next is clicked
        qml.click(QmlFixture::findIn(view, "bottomBarPrimaryButton"));
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return settings->opacity() > 0; }));

        // THEN the settings page comes in from the trailing edge while the editor page leaves
        // towards the leading one, both fading; with reduced motion both stay in place
        EXPECT_TRUE(settingsSlot->property("transitioning").toBool());
        EXPECT_TRUE(editorSlot->property("active").toBool()) << "the editor page is still leaving";
        EXPECT_LT(settings->opacity(), 1);
        EXPECT_LT(editor->opacity(), 1);
        EXPECT_EQ(settings->x() > 0, c.moves) << settings->x();
        EXPECT_EQ(editor->x() < 0, c.moves) << editor->x();
        if (!c.moves) {
            EXPECT_EQ(settings->x(), 0);
            EXPECT_EQ(editor->x(), 0);
        }

        // THEN once the spring settles the settings page stands alone, in place and opaque
        ASSERT_TRUE(QmlFixture::waitUntil([&] {
            return !settingsSlot->property("transitioning").toBool() && !editorSlot->property("active").toBool();
        }));
        EXPECT_EQ(settings->x(), 0);
        EXPECT_EQ(settings->opacity(), 1);

        // WHEN the bar's back button is clicked THEN the editor comes in from the leading edge
        QQuickItem* back = QmlFixture::findIn(view, "bottomBarBackButton");
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return back->isVisible() && back->opacity() == 1; }));
        qml.click(back);
        ASSERT_TRUE(QmlFixture::waitUntil([&] {
            return editorSlot->property("active").toBool() && editor->opacity() > 0;
        }));
        EXPECT_EQ(editor->x() < 0, c.moves) << editor->x();
        EXPECT_EQ(settings->x() > 0, c.moves) << settings->x();
        ASSERT_TRUE(QmlFixture::waitUntil([&] {
            return !editorSlot->property("transitioning").toBool() && !settingsSlot->property("active").toBool();
        }));
        EXPECT_EQ(editor->x(), 0);
        EXPECT_EQ(editor->opacity(), 1);
    }
}

TEST(ContentViewQmlTests, TheZoomChipsRowRisesFromTheBottomEdgeAsItFadesOrOnlyCrossFadesWithReducedMotion)
{
    struct Case {
        const char* name;
        ContentScreen::Value screen;
        const char* view;
        bool reduceMotion;
        bool moves;
    };
    const Case cases[] = {
        {"organise, full motion", ContentScreen::Organize, "organizeSessionView", false, true},
        {"organise, reduced motion", ContentScreen::Organize, "organizeSessionView", true, false},
        {"import, full motion", ContentScreen::Import, "importSessionView", false, true},
        {"import, reduced motion", ContentScreen::Import, "importSessionView", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the screen on its editor page, the zoom chip's row (an ImportationChipRow) over the
        // navigation bar
        ContentViewPreview preview;
        QmlFixture qml;
        QQuickItem* view = loadEditorPage(qml, preview, c.screen, c.view, c.reduceMotion);
        ASSERT_NE(view, nullptr);
        QQuickItem* row = QmlFixture::findIn(view, "zoomChipRow");
        QQuickItem* chip = QmlFixture::findIn(row, "zoomChip");
        QQuickItem* bar = QmlFixture::findIn(view, "bottomNavigationBar");
        ASSERT_TRUE(row && chip && bar);
        EXPECT_TRUE(QString::fromLatin1(row->metaObject()->className()).startsWith("ImportationChipRow"))
            << row->metaObject()->className();
        // The room between the chip's foot and the bar's top: smaller while the row stands lower.
        auto gap = [&] { return bar->mapToScene({0, 0}).y() - chip->mapToScene({0, chip->height()}).y(); };
        const double restingGap = gap();
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(row->opacity(), 1);
        EXPECT_GT(restingGap, 0);

        // WHEN Next is clicked THEN the row sinks towards the bottom edge as it fades out; with
        // reduced motion it fades where it stands
        qml.click(QmlFixture::findIn(view, "bottomBarPrimaryButton"));
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return row->opacity() < 1; }));
        EXPECT_TRUE(row->isVisible()) << "the row is still leaving";
        EXPECT_GT(row->opacity(), 0);
        EXPECT_EQ(gap() < restingGap, c.moves) << gap();
        if (!c.moves) {
            EXPECT_EQ(gap(), restingGap);
        }
        // THEN once over the row is gone
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return !row->isVisible(); }));

        // WHEN the bar's back button is clicked THEN the row rises from below its place as it fades
        // in (never more than its own height below it); with reduced motion it fades in in place
        QQuickItem* back = QmlFixture::findIn(view, "bottomBarBackButton");
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return back->isVisible() && back->opacity() == 1; }));
        qml.click(back);
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return row->isVisible() && row->opacity() > 0; }));
        EXPECT_LT(row->opacity(), 1);
        EXPECT_EQ(gap() < restingGap, c.moves) << gap();
        EXPECT_GE(gap(), restingGap - row->height());
        if (!c.moves) {
            EXPECT_EQ(gap(), restingGap);
        }

        // THEN once the spring settles the row stands in its place, opaque
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return !row->property("transitioning").toBool(); }));
        EXPECT_EQ(gap(), restingGap);
        EXPECT_EQ(row->opacity(), 1);
    }
}

TEST(ContentViewQmlTests, TheQueueButtonOpensTheQueueAndBackReturns)
{
    ContentViewPreview preview;
    preview.setScreen(ContentScreen::Export);
    QmlFixture qml;
    ASSERT_NE(loadContentView(qml, preview), nullptr);

    qml.click(qml.find("queueButton"));

    EXPECT_EQ(preview.viewModel()->currentState(), AppState::processing);
    EXPECT_TRUE(slotShown(qml, "processingSlot"));
    // The processing screen's own bar (the export screen's is still leaving).
    auto* processing = qml.find("processingView");
    ASSERT_NE(processing, nullptr);
    auto* back = processing->findChild<QQuickItem*>("bottomBarBackButton");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());

    qml.click(back);

    EXPECT_EQ(preview.viewModel()->currentState(), AppState::export_);
    EXPECT_FALSE(preview.viewModel()->hasQueueReturn());
}

TEST(ContentViewQmlTests, TheDashboardsEntryPointsOpenTheirScreens)
{
    struct Case {
        const char* button;
        AppState screen;
    };
    for (const Case c : {Case{"startOrganize", AppState::organize}, Case{"startImport", AppState::import_},
                         Case{"startExport", AppState::export_}}) {
        SCOPED_TRACE(c.button);
        ContentViewPreview preview;
        QmlFixture qml;
        ASSERT_NE(loadContentView(qml, preview), nullptr);
        qml.click(qml.find(c.button));
        EXPECT_EQ(preview.viewModel()->currentState(), c.screen);
    }
}

TEST(ContentViewQmlTests, TheToolbarShowsTheToolsOfTheScreen)
{
    struct Case {
        ContentScreen::Value screen;
        bool printTools;
        bool refresh;
    };
    for (const Case c : {Case{ContentScreen::Dashboard, false, false}, Case{ContentScreen::Export, true, true},
                         Case{ContentScreen::Processing, false, false}}) {
        ContentViewPreview preview;
        preview.setScreen(c.screen);
        QmlFixture qml;
        ASSERT_NE(loadContentView(qml, preview), nullptr);
        EXPECT_EQ(qml.find("printTools")->isVisible(), c.printTools);
        EXPECT_EQ(qml.find("refreshTools")->isVisible(), c.refresh);
        EXPECT_FALSE(qml.find("routingTools")->isVisible());
        EXPECT_FALSE(qml.find("endOnboardingButton")->isVisible());
    }
}

TEST(ContentViewQmlTests, AScreensToolsAreMadeWhenFirstShownAndKept)
{
    ContentViewPreview preview;
    QmlFixture qml;
    QQuickItem* root = loadContentView(qml, preview);
    ASSERT_NE(root, nullptr);
    // GIVEN the dashboard, whose toolbar shows no print tools and so makes none.
    EXPECT_EQ(qml.find("printTools")->property("item").value<QObject*>(), nullptr);
    EXPECT_EQ(root->findChild<QQuickItem*>("selectAllPrints"), nullptr);

    // WHEN the export screen shows them, THEN they are there and act on the prints.
    preview.setScreen(ContentScreen::Export);
    QQuickItem* selectAll = qml.find("selectAllPrints");
    ASSERT_NE(selectAll, nullptr);
    EXPECT_TRUE(selectAll->isVisible());
    EXPECT_GT(selectAll->width(), 0);
    EXPECT_TRUE(qml.find("refreshTools")->isVisible());

    // WHEN the dashboard comes back, THEN they are hidden but kept for the next visit.
    preview.setScreen(ContentScreen::Dashboard);
    EXPECT_FALSE(qml.find("printTools")->isVisible());
    EXPECT_FALSE(selectAll->isVisible());
    preview.setScreen(ContentScreen::Export);
    EXPECT_EQ(qml.find("selectAllPrints"), selectAll);
}

TEST(ContentViewQmlTests, TheToolbarCarriesTheNotificationBellOutsideTheTour)
{
    ContentViewPreview preview;
    QmlFixture qml;
    ASSERT_NE(loadContentView(qml, preview), nullptr);
    QQuickItem* bell = qml.find("notificationBellButton");
    ASSERT_NE(bell, nullptr);
    EXPECT_TRUE(bell->isVisible());
    EXPECT_GT(bell->width(), 0);
}

TEST(ContentViewQmlTests, TheTourVeilLeavesTheEndOnboardingButtonInReachAndTheScreenOutOfIt)
{
    test::ContentHarness harness;
    harness.tour.onScreen = true;
    harness.tour.offersEnd = true;
    harness.tour.publish();
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    qml.setInitialProperties({{"viewModel", QVariant::fromValue(harness.content.get())}});
    // A veil over the whole window that takes every click, as the tour's hub and step overlays do.
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.Content
ContentView {
    tourOverlay: Component {
        Rectangle {
            objectName: "veil"
            property int swallowed: 0
            color: Qt.rgba(0, 0, 0, 0.62)
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onClicked: ++parent.swallowed }
        }
    }
}
)");
    ASSERT_NE(root, nullptr);
    QQuickItem* veil = QmlFixture::findIn(root, QStringLiteral("veil"));
    ASSERT_NE(veil, nullptr);

    // The dashboard under the veil stays out of reach.
    qml.click(qml.find("startImport"));
    EXPECT_EQ(harness.content->currentState(), AppState::dashboard);
    EXPECT_EQ(veil->property("swallowed").toInt(), 1);
    EXPECT_TRUE(harness.tour.notes.empty());

    QQuickItem* endOnboarding = qml.find("endOnboardingButton");
    ASSERT_TRUE(endOnboarding->isVisible());
    qml.click(endOnboarding);
    EXPECT_EQ(harness.tour.notes, std::vector<std::string>{"finishTour"});
    EXPECT_EQ(veil->property("swallowed").toInt(), 1);
}

TEST(ContentViewQmlTests, TheCommitToastShowsTheTextAndItsCloseButtonDismissesIt)
{
    ContentViewPreview preview;
    QmlFixture qml;
    ASSERT_NE(loadContentView(qml, preview), nullptr);

    preview.viewModel()->showCommitMessage(QStringLiteral("Import queued"));

    EXPECT_EQ(qml.find("commitToastText")->property("text").toString(), "Import queued");
    qml.click(qml.find("commitToastDismiss"));
    EXPECT_FALSE(preview.viewModel()->hasCommitMessage());
}

TEST(ContentViewQmlTests, AnUnusableResetLinkWhileSignedInIsToldByTheToastUntilClicked)
{
    sk::VirtualTime time;
    sk::Sleeper* previous = quenda::ui::CommitToastModel::setSleeperForNewToasts(&time);
    {
        test::ContentHarness harness;
        QmlFixture qml;
        qml.environment()->setReduceMotion(true);
        qml.setInitialProperties({{"viewModel", QVariant::fromValue(harness.content.get())}});
        ASSERT_NE(qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Content/ContentView.qml"))), nullptr);

        // GIVEN the dashboard on screen, WHEN a reset link cannot be used
        harness.account.refuseRecoveryLink();

        // THEN the window says so, until the user clicks the toast away
        QQuickItem* text = qml.find("commitToastText");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->property("text").toString(), ContentViewModel::unusableRecoveryLinkMessage());
        qml.click(qml.find("commitToastDismiss"));
        EXPECT_FALSE(harness.content->hasCommitMessage());
    }
    // The toast's cancelled wait ends before the clock it slept on goes.
    time.runUntilIdle();
    quenda::ui::CommitToastModel::setSleeperForNewToasts(previous);
}

TEST(ContentViewQmlTests, ThePresetAlertShowsTheMessageUntilOK)
{
    ContentViewPreview preview;
    QmlFixture qml;
    QQuickItem* root = loadContentView(qml, preview);
    ASSERT_NE(root, nullptr);
    // Until there is an error to show, the alert (a dialog of the style) is not made at all.
    EXPECT_FALSE(QmlFixture::qmlTypesBelow(root).contains("PresetErrorAlert"));

    preview.viewModel()->exportModel().setPresetError(QStringLiteral("The file is not a preset."));

    auto* message = qml.find("presetAlertMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), "The file is not a preset.");
    qml.click(qml.find("presetAlertOK"));
    EXPECT_FALSE(preview.viewModel()->showsPresetAlert());

    // The alert is kept and shows the next error too.
    preview.viewModel()->exportModel().setPresetError(QStringLiteral("The preset is from a newer version."));
    EXPECT_EQ(qml.find("presetAlertMessage")->property("text").toString(), "The preset is from a newer version.");
    qml.click(qml.find("presetAlertOK"));
    EXPECT_FALSE(preview.viewModel()->showsPresetAlert());
}

TEST(ContentViewQmlTests, TheQueueScreenReopensAJobWhereItWasLeft)
{
    ContentViewPreview preview;
    const QUuid id = QUuid::createUuid();
    preview.queue().enqueue(QueueJobKind::export_(ExportJobPayload{}), "Song", "1 print", id);
    preview.setScreen(ContentScreen::Processing);
    QmlFixture qml;
    ASSERT_NE(loadContentView(qml, preview), nullptr);
    QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);
    auto* processing = qml.find("processingView");
    ASSERT_NE(processing, nullptr);
    // Opened from the dashboard: there is no screen to go back to.
    EXPECT_FALSE(processing->findChild<QQuickItem*>("bottomBarBackButton")->isVisible());

    qml.click(contentItemNamed(processing, QStringLiteral("jobReopenButton")));

    EXPECT_EQ(preview.viewModel()->currentState(), AppState::export_);
    EXPECT_EQ(preview.queue().removalRequests, std::vector<QUuid>{id});
}

TEST(ContentViewQmlTests, TheEmptyQueuesWayHomeShowsTheDashboard)
{
    ContentViewPreview preview;
    preview.setScreen(ContentScreen::Processing);
    QmlFixture qml;
    ASSERT_NE(loadContentView(qml, preview), nullptr);
    QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);

    qml.click(contentItemNamed(qml.find("processingView"), QStringLiteral("backToHomeButton")));

    EXPECT_EQ(preview.viewModel()->currentState(), AppState::dashboard);
    EXPECT_TRUE(preview.viewModel()->screenChangeAnimated());
}

TEST(ContentViewQmlTests, TheQueueOpenedFromAScreenGoesBackOnEscapeAndFromTheDashboardOnlyHome)
{
    struct Case {
        ContentScreen::Value from;
        AppState screen;
        bool goesBack;
    };
    const Case cases[] = {
        {ContentScreen::Export, AppState::export_, true},
        {ContentScreen::Organize, AppState::organize, true},
        {ContentScreen::Import, AppState::import_, true},
        {ContentScreen::Dashboard, AppState::dashboard, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        // GIVEN the queue opened with the toolbar's queue button
        ContentViewPreview preview;
        preview.setScreen(c.from);
        QmlFixture qml;
        ASSERT_NE(loadContentView(qml, preview), nullptr);
        qml.click(qml.find("queueButton"));
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return !slotShown(qml, "exportSlot") && !slotShown(qml, "sessionSlot")
                                                       && !slotShown(qml, "dashboardSlot"); }));
        QQuickItem* processing = qml.find("processingView");
        QQuickItem* back = QmlFixture::findIn(processing, "bottomBarBackButton");
        QQuickItem* home = QmlFixture::findIn(processing, "bottomBarHomeButton");
        EXPECT_EQ(back != nullptr && back->isVisible(), c.goesBack);
        EXPECT_EQ(home != nullptr && home->isVisible(), !c.goesBack);

        // WHEN the queue button is pressed again THEN the queue stays, still knowing where it came from
        qml.click(qml.find("queueButton"));
        EXPECT_EQ(preview.viewModel()->currentState(), AppState::processing);
        EXPECT_EQ(preview.viewModel()->hasQueueReturn(), c.goesBack);

        // WHEN Escape is pressed THEN it goes back to that screen, or, with none to go back to, does nothing
        qml.keyClick(Qt::Key_Escape);
        EXPECT_EQ(preview.viewModel()->currentState(), c.goesBack ? c.screen : AppState::processing);
        if (!c.goesBack) {
            // THEN the house goes home
            qml.click(home);
            EXPECT_EQ(preview.viewModel()->currentState(), AppState::dashboard);
        }
    }
}
