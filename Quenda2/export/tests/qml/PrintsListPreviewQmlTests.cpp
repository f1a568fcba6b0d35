// The prints list's preview loaded offscreen: the row's preview button reaches the list's
// controller, the tracks pill opens the tracks panel and closes the preview panel, the bar's
// stop button (clicked, or reached by Tab and pressed) folds the bar and then closes the preview,
// and a click in the envelope scrubs.
#include "support/QmlFixture.h"

#include <Quenda2/export/PrintsListPreview.h>
#include <Quenda2/export/PrintsListViewModel.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

using namespace quenda;
using namespace quenda::exportscreens;
using namespace std::chrono_literals;
using quenda::ui::test::QmlFixture;
using Phase = PrintPreviewController::Phase;

namespace {

// One prints list view over the "several" scene, with a fake client behind the model and virtual
// time behind the list's waits, so that a test decides when an answer arrives and when a delay
// ends.
struct PreviewQmlWorld {
    PreviewQmlWorld()
    {
        PrintsListPreview::fill(model, QStringLiteral("several"));
        ProToolsExportSessionViewModel::Dependencies deps;
        deps.ptsl = &ptsl;
        model.configure(deps);
        // Every track the prints name is in the session.
        std::vector<ptk::Track> tracks;
        // Tracks are appended print by print without merging, so a track named by two prints would
        // be listed twice.
        for (const Print& print : model.prints()) {
            tracks.insert(tracks.end(), print.tracks.begin(), print.tracks.end());
        }
        model.setSessionTracks(tracks);
        // Set before the view loads, so that folds are at their end height when a test reads it
        // straight after settling.
        qml.environment()->setReduceMotion(true);
        qml.setInitialProperties({{"model", QVariant::fromValue(&model)}});
        root = qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Export/PrintsListView.qml")));
        if (root) {
            list = root->property("viewModel").value<PrintsListViewModel*>();
            list->setSleeper(&time);
        }
    }
    // The body runs while the members still exist: an open panel is closed and the work this
    // leaves behind is run before the clock, client and model go. `list` is null here if the view
    // did not load.
    ~PreviewQmlWorld()
    {
        if (list && list->preview()) {
            list->preview()->closePanel();
        }
        settle();
    }
    // The rows update after the controller's operation has published everything.
    void settle()
    {
        // The first pass delivers events already queued, the run carries out the work that is
        // ready on the virtual clock, and the second pass delivers what that work posted.
        QCoreApplication::processEvents();
        time.runUntilIdle();
        QCoreApplication::processEvents();
    }
    QQuickItem* inRow(const Print& print, const char* name) const
    {
        // Names such as "previewButton" recur in every row, so the search starts at the print's
        // own row, which is named by its id without braces.
        QQuickItem* row = itemNamed(root, QStringLiteral("printRow-") + print.id.toString(QUuid::WithoutBraces));
        return itemNamed(row, QString::fromLatin1(name));
    }
    static QQuickItem* itemNamed(QQuickItem* item, const QString& name) { return QmlFixture::findIn(item, name); }
    // The preview of `print` as set up and paused in Pro Tools, its bar open.
    void stageReady(const Print& print)
    {
        // The controller is put straight into this state. Staging writes no selection to the fake
        // client, which the scrub test relies on when it counts a single write.
        PrintPreviewController::GalleryStage stage;
        stage.phase = Phase::ready;
        stage.print = print;
        stage.envelope = {0.2f, 0.6f, 0.9f, 0.4f};
        // The scrub test's expected time comes from this length, and the starting time of 10 is
        // far enough from it for a click to move the clock.
        stage.windowDuration = 90;
        stage.time = 10;
        list->preview()->stageForGallery(stage);
        settle();
    }
    // The reference points into the model's list and `at` throws past its end. A caller that goes
    // on to change the model should hold a copy.
    const Print& print(std::size_t i) const { return model.prints().at(i); }

    // Members are destroyed from the last to the first: the view goes before the model it shows,
    // and the model before the client and the clock.
    sk::VirtualTime time;
    ptk::FakePTSLClient ptsl;
    ProToolsExportSessionViewModel model;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    // Stays null when the view does not load, so each test asserts it before going on.
    PrintsListViewModel* list = nullptr;
};

} // namespace

TEST(PrintsListPreviewQmlTests, PreviewButtonTogglesThePrintsPreview)
{
    PreviewQmlWorld world;
    ASSERT_NE(world.list, nullptr);
    const Print vocal = world.print(2);
    QQuickItem* button = world.inRow(vocal, "previewButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("help").toString(), QStringLiteral("Preview this print"));
    // Holding the connect answer keeps the preview in its setup, so the spinner is still there to
    // be seen and the second press meets a print being set up.
    const auto answer = world.ptsl.hold("connect");
    world.qml.click(button);
    // The print becomes active within the click itself; only the row's spinner has to wait for the
    // rows to update.
    EXPECT_EQ(world.list->preview()->activePrintID(), vocal.id);
    world.settle();
    EXPECT_TRUE(button->property("showsSpinner").toBool());
    // A second press on the print being set up stops it.
    world.qml.click(button);
    EXPECT_FALSE(world.list->preview()->activePrintID());
    // Lets the held call finish, so that nothing is left waiting on it when the world settles for
    // the last time.
    answer->open();
}

TEST(PrintsListPreviewQmlTests, TracksPillOpensTheTracksAndClosesThePreviewPanel)
{
    PreviewQmlWorld world;
    ASSERT_NE(world.list, nullptr);
    const Print drums = world.print(0);
    world.stageReady(drums);
    QQuickItem* previewFold = world.inRow(drums, "previewFold");
    ASSERT_NE(previewFold, nullptr);
    EXPECT_TRUE(previewFold->property("expanded").toBool());
    EXPECT_GT(previewFold->height(), 30);
    EXPECT_TRUE(world.inRow(drums, "previewBar")->isVisible());
    EXPECT_FALSE(world.inRow(drums, "tracksPanel")->isVisible()) << "a folded panel is not drawn";

    QQuickItem* pill = world.inRow(drums, "tracksPill");
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->property("countText").toString(), QStringLiteral("3 tracks"));
    world.qml.click(pill);
    world.settle();
    // One press does both: the preview panel has no print any more, and below the tracks fold of
    // the same row is open.
    EXPECT_FALSE(world.list->preview()->panelPrintID());
    EXPECT_FALSE(previewFold->property("expanded").toBool());
    QQuickItem* tracksFold = world.inRow(drums, "tracksFold");
    ASSERT_NE(tracksFold, nullptr);
    EXPECT_TRUE(tracksFold->property("expanded").toBool());
    EXPECT_GT(tracksFold->height(), 40);
    EXPECT_TRUE(world.inRow(drums, "tracksPanel")->isVisible());
    EXPECT_FALSE(world.inRow(drums, "previewBar")->isVisible()) << "a folded panel is not drawn";
    EXPECT_NE(world.inRow(drums, "trackGroup-Drums"), nullptr);
    EXPECT_TRUE(world.model.selectedPrintIDs().empty()); // the pill takes its own click

    // A full-mix print has no tracks to show.
    QQuickItem* fullMixPill = world.inRow(world.print(1), "tracksPill");
    ASSERT_NE(fullMixPill, nullptr);
    EXPECT_FALSE(fullMixPill->isEnabled());
}

TEST(PrintsListPreviewQmlTests, StopButtonFoldsTheBarThenClosesThePreview)
{
    // The button by the mouse, and reached by Tab (ringed) and pressed by Return or Space.
    enum class Press { click, returnKey, space };
    for (const Press press : {Press::click, Press::returnKey, Press::space}) {
        SCOPED_TRACE(static_cast<int>(press));
        // A fresh world for each kind of press, since every run ends with the preview closed.
        PreviewQmlWorld world;
        ASSERT_NE(world.list, nullptr);
        const Print vocal = world.print(2);
        world.stageReady(vocal);
        // The bar stands open; from here on the fold runs before the panel closes.
        world.qml.environment()->setReduceMotion(false);
        QQuickItem* fold = world.inRow(vocal, "previewFold");
        ASSERT_NE(fold, nullptr);
        ASSERT_TRUE(fold->property("expanded").toBool());
        QQuickItem* stop = world.inRow(vocal, "previewStopButton");
        ASSERT_NE(stop, nullptr);
        ASSERT_TRUE(stop->isVisible());
        EXPECT_EQ(stop->property("help").toString(), QStringLiteral("Stop preview and restore the session"));

        if (press == Press::click) {
            world.qml.click(stop);
            EXPECT_NE(world.qml.window()->activeFocusItem(), stop); // a click takes no focus
        } else {
            // The argument false steps backwards in the focus chain. Starting from whatever
            // control comes before, the real Tab key has to land on the button.
            QQuickItem* before = stop->nextItemInFocusChain(false);
            ASSERT_NE(before, nullptr);
            world.qml.focus(before);
            world.qml.keyClick(Qt::Key_Tab);
            ASSERT_EQ(world.qml.window()->activeFocusItem(), stop);
            QQuickItem* ring = QmlFixture::findIn(stop, QStringLiteral("focusRing"));
            EXPECT_TRUE(ring != nullptr && ring->isVisible());
            world.qml.keyClick(press == Press::space ? Qt::Key_Space : Qt::Key_Return);
        }
        EXPECT_FALSE(fold->property("expanded").toBool());
        // The panel keeps its print while the bar folds; if it were let go at once, the row would
        // have nothing to draw during the fold.
        EXPECT_EQ(world.list->preview()->panelPrintID(), vocal.id);
        // The first run brings the pending work as far as its wait, the advance passes exactly the
        // list's own delay, and the last run carries out what follows it.
        world.time.runUntilIdle();
        world.time.advance(PrintsListViewModel::closePanelDelay);
        world.time.runUntilIdle();
        EXPECT_FALSE(world.list->preview()->panelPrintID());
        EXPECT_EQ(world.list->preview()->phase(), Phase::idle);
    }
}

TEST(PrintsListPreviewQmlTests, ClickInTheEnvelopeScrubs)
{
    PreviewQmlWorld world;
    ASSERT_NE(world.list, nullptr);
    const Print vocal = world.print(2);
    world.stageReady(vocal);
    QQuickItem* envelope = world.inRow(vocal, "previewEnvelope");
    ASSERT_NE(envelope, nullptr);
    ASSERT_TRUE(envelope->isVisible());
    // A wide envelope keeps the tolerance below small: at 100 pixels, one pixel is 90 / 100 = 0.9
    // seconds.
    ASSERT_GT(envelope->width(), 100);

    PrintPreviewController* preview = world.list->preview();
    // The spy is made before the click, so a change signalled during the click is counted too.
    QSignalSpy clock(preview, &PrintPreviewController::clockChanged);
    world.qml.click(envelope, Qt::LeftButton, QPointF(envelope->width() * 0.25, envelope->height() / 2));
    ASSERT_TRUE(QmlFixture::waitFor(clock));
    // A quarter of the way in, to the pixel the click landed on.
    EXPECT_NEAR(preview->currentTime(), 22.5, 90 / envelope->width());
    // Press and release together make one write. Only the whole seconds are compared, as the
    // fraction depends on the pixel.
    ASSERT_EQ(world.ptsl.selectionWrites.size(), 1u);
    EXPECT_TRUE(world.ptsl.selectionWrites[0].inPoint.starts_with("0:22.")) << world.ptsl.selectionWrites[0].inPoint;
}

TEST(PrintsListPreviewQmlTests, RestoreNoticeShowsAsABanner)
{
    PreviewQmlWorld world;
    ASSERT_NE(world.list, nullptr);
    QQuickItem* banner = world.qml.find(QStringLiteral("previewRestoreBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    // Only the pending restore is set, with no print given: the banner belongs to the whole list,
    // not to a row, and shows without any settling.
    PrintPreviewController::GalleryStage stage;
    stage.pendingRestore = true;
    world.list->preview()->stageForGallery(stage);
    EXPECT_TRUE(banner->isVisible());
}
