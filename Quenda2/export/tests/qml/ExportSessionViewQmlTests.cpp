// The export screen loaded offscreen over a staged model: it shows the page, the bar and the
// load's states without a warning, its bar's buttons run the controller's actions, the
// confirmation's buttons act, and the editor sheet follows the model.
#include "support/QmlFixture.h"

#include <Quenda2/export/ExportScreenController.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <string>
#include <vector>

using namespace quenda;
using namespace quenda::exportscreens;
using quenda::ui::test::QmlFixture;

namespace {

// Puts the view on screen over the preview's host. Each test declares the preview before the
// fixture, so the fixture and the view in it are destroyed first, while the host they use is still
// alive. The result may be null, so callers assert on it before reading anything.
QQuickItem* loadExportSessionView(QmlFixture& qml, ExportScreenPreview& preview)
{
    // The tests read visibility and the loader's state right after a click or a model change, so
    // nothing may still be animating towards its end state. It is set before the load so that the
    // view starts out with it.
    qml.environment()->setReduceMotion(true);
    qml.setInitialProperties({{"host", QVariant::fromValue(preview.host())}});
    return qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Export/ExportSessionView.qml")));
}

// True when the item exists and is visible, which in Qt Quick also needs every ancestor to be
// visible. A missing item and a hidden one both give false; opacity and scrolling out of sight
// don't count.
bool exportItemShown(QmlFixture& qml, const char* name)
{
    QQuickItem* item = qml.find(name);
    return item && item->isVisible();
}

// Reads the controller the view exposes as a property of its root. QVariant gives null if the
// property is absent or of another type, and callers use the result directly, so pass a root that
// has loaded.
ExportScreenController* exportControllerOf(QQuickItem* root)
{
    return root->property("controller").value<ExportScreenController*>();
}

} // namespace

TEST(ExportSessionViewQmlTests, EachStageShowsItsPartWithoutWarnings)
{
    struct Case {
        const char* stage;
        bool content;
        bool loading;
        bool failure;
    };
    // Each row has exactly one true part, so a stage that showed two parts at once, or none,
    // fails. The bottom bar has no column because it is expected at all three stages.
    for (const Case& c :
         {Case{"ready", true, false, false}, Case{"loading", false, true, false}, Case{"failed", false, false, true}}) {
        SCOPED_TRACE(c.stage);
        ExportScreenPreview preview;
        preview.setStage(QString::fromLatin1(c.stage));
        QmlFixture qml;
        QQuickItem* root = loadExportSessionView(qml, preview);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(exportItemShown(qml, "exportContent"), c.content);
        EXPECT_EQ(exportItemShown(qml, "exportLoading"), c.loading);
        EXPECT_EQ(exportItemShown(qml, "exportFailure"), c.failure);
        EXPECT_TRUE(exportItemShown(qml, "exportBottomBar"));
    }
}

TEST(ExportSessionViewQmlTests, ThePagesFollowTheBarsForwardButton)
{
    ExportScreenPreview preview;
    QmlFixture qml;
    QQuickItem* root = loadExportSessionView(qml, preview);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(exportItemShown(qml, "printsListView"));
    EXPECT_TRUE(exportItemShown(qml, "exportPrintsSlot"));
    EXPECT_FALSE(exportItemShown(qml, "exportSettingsSlot"));

    // The preview starts on page 0, where the bar's primary button means forward. On page 1 the
    // same button starts the print, which the tests below rely on.
    qml.click(qml.find("bottomBarPrimaryButton"));

    EXPECT_EQ(preview.subScreen(), 1);
    EXPECT_TRUE(exportItemShown(qml, "printSettingsView"));
    EXPECT_TRUE(exportItemShown(qml, "exportSettingsSlot"));
}

// Follows the path of a print with a job waiting: the bar's button makes the controller ask, and
// the preview records what the chosen answer sets off. The recorded calls are compared as a whole
// and in order, so the hand-off must come before the change of screen. For Cancel the list is
// empty, which also shows that asking by itself hands nothing over.
TEST(ExportSessionViewQmlTests, PrintAsksWhileJobsWaitAndItsButtonsRunOrCancel)
{
    struct Case {
        const char* button;
        QStringList calls;
    };
    const Case cases[] = {
        {"exportConfirmPrintThisOnly", {"runNow Song 2 prints", "screen processing"}},
        {"exportConfirmProcessAll", {"runAll Song 2 prints", "screen processing"}},
        {"exportConfirmCancel", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ExportScreenPreview preview;
        // One waiting job is enough to make the controller ask, and it pins the singular wording
        // of the message, "1 job" and not "1 jobs".
        preview.setQueuedCount(1);
        preview.setSubScreen(1);
        QmlFixture qml;
        QQuickItem* root = loadExportSessionView(qml, preview);
        ASSERT_NE(root, nullptr);

        qml.click(qml.find("bottomBarPrimaryButton"));
        ExportScreenController* controller = exportControllerOf(root);
        // Stops here if no question opened, since the message and the buttons looked up next
        // belong to it.
        ASSERT_TRUE(controller->isConfirmingPrint());
        QQuickItem* message = qml.find("exportConfirmMessage");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->property("text").toString(), QStringLiteral("1 job already in the queue."));

        qml.click(qml.find(c.button));

        EXPECT_FALSE(controller->isConfirmingPrint());
        EXPECT_EQ(preview.calls(), c.calls);
    }
}

TEST(ExportSessionViewQmlTests, ThePrintQuestionOpensOnItsDefaultButtonAndTakesTheKeys)
{
    struct Case {
        const char* label;
        std::vector<Qt::Key> keys;
        QStringList calls;
    };
    // From the default button Tab lands on Cancel and Backtab on Process all, so with plain Return
    // the three rows reach all three buttons by keyboard alone.
    const Case cases[] = {
        {"Return presses Print this only", {Qt::Key_Return}, {"runNow Song 2 prints", "screen processing"}},
        {"Tab goes round to Cancel, Space presses it", {Qt::Key_Tab, Qt::Key_Space}, {}},
        {"Backtab goes back to Process all, Space presses it",
         {Qt::Key_Backtab, Qt::Key_Space},
         {"runAll Song 2 prints", "screen processing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN the question before a print while a job waits
        ExportScreenPreview preview;
        preview.setQueuedCount(1);
        preview.setSubScreen(1);
        QmlFixture qml;
        QQuickItem* root = loadExportSessionView(qml, preview);
        ASSERT_NE(root, nullptr);
        qml.click(qml.find("bottomBarPrimaryButton"));
        ExportScreenController* controller = exportControllerOf(root);
        ASSERT_TRUE(controller->isConfirmingPrint());
        // Focus is read after a frame has been presented, so the question has really been shown in
        // the window before the keys go to it.
        QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);

        // THEN the default button has the focus
        EXPECT_EQ(qml.window()->activeFocusItem(), qml.find("exportConfirmPrintThisOnly"));

        // WHEN the keys are pressed THEN the focused button acts
        for (const Qt::Key key : c.keys) {
            qml.keyClick(key);
            // The ring is checked after keys that move the focus. Return and Space press the
            // button and close the question, so after them there is no focused button of it to
            // look at.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                QQuickItem* focused = qml.window()->activeFocusItem();
                ASSERT_NE(focused, nullptr);
                QQuickItem* ring = QmlFixture::findIn(focused, QStringLiteral("focusRing"));
                EXPECT_TRUE(ring != nullptr && ring->isVisible()) << focused->objectName().toStdString();
            }
        }
        EXPECT_FALSE(controller->isConfirmingPrint());
        EXPECT_EQ(preview.calls(), c.calls);
    }
}

TEST(ExportSessionViewQmlTests, AddToQueueHandsTheJobOverAndShowsTheToastText)
{
    ExportScreenPreview preview;
    // The bar offers it on its last page.
    preview.setSubScreen(1);
    QmlFixture qml;
    ASSERT_NE(loadExportSessionView(qml, preview), nullptr);

    qml.click(qml.find("bottomBarSecondaryButton"));

    // The order matters: the job is queued, then the toast is shown, then the screen changes. The
    // curly quotes sit in a narrow literal that QString reads as UTF-8, so the match needs the
    // compiler to encode such literals as UTF-8.
    EXPECT_EQ(preview.calls(),
              (QStringList{"enqueue Song 2 prints", "toast Added \u201CSong\u201D to the queue", "screen dashboard"}));
}

TEST(ExportSessionViewQmlTests, APrintThatHandsNothingOverShowsWhyAboveTheBar)
{
    ExportScreenPreview preview;
    // Staged so that the print below is refused: the session has been switched to another one.
    preview.setSwitchedToSession(QStringLiteral("Other Song"));
    QmlFixture qml;
    QQuickItem* root = loadExportSessionView(qml, preview);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(exportItemShown(qml, "exportHandOffProblem"));

    // Called on the controller directly, because the preview is still on page 0, where the bar's
    // primary button would go forward instead of printing.
    exportControllerOf(root)->startPrint(false);

    EXPECT_TRUE(exportItemShown(qml, "exportHandOffProblem"));
    // Empty means that neither a job nor a change of screen was recorded, so the user stays here
    // and can read the reason.
    EXPECT_TRUE(preview.calls().isEmpty());
    QQuickItem* problem = qml.find("exportHandOffProblem");
    // Looked up inside the banner, so a button of the same name elsewhere on the screen can't be
    // the one clicked.
    qml.click(problem->findChild<QQuickItem*>(QStringLiteral("bannerAction")));
    EXPECT_FALSE(exportItemShown(qml, "exportHandOffProblem"));
}

TEST(ExportSessionViewQmlTests, TheEditorSheetFollowsTheModelAndClosingItClosesTheEditor)
{
    ExportScreenPreview preview;
    QmlFixture qml;
    ASSERT_NE(loadExportSessionView(qml, preview), nullptr);
    QObject* loader = qml.findObject("exportEditorLoader");
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->property("active").toBool());

    preview.setEditorOpen(true);
    // Read straight after the model changes, without running the event loop: the loader has to
    // follow at once. It is an assertion because an inactive loader has no item to fetch next.
    ASSERT_TRUE(loader->property("active").toBool());
    QQuickItem* editor = loader->property("item").value<QQuickItem*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), QStringLiteral("printEditorSheet"));

    // The editor's Cancel.
    QMetaObject::invokeMethod(editor, "cancel");

    // The cancel goes the whole way round: the sheet tells the model, and the model's change
    // switches the loader off. A loader destroys its item when it goes inactive, so the editor
    // pointer must not be used from here on.
    EXPECT_FALSE(preview.model().isEditorPresented());
    EXPECT_FALSE(loader->property("active").toBool());
}

TEST(ExportSessionViewQmlTests, EscapeClosesTheHostedEditorSheetOnlyWhileItIsNotTheWayHome)
{
    // The flag is also the expected result. With false, Escape closes the sheet, so both the model
    // and the loader end up false; with true, the sheet ignores the key and both stay true.
    for (const bool escapeAsksHome : {false, true}) {
        SCOPED_TRACE(escapeAsksHome ? "Escape asks home" : "Escape cancels");
        // GIVEN the export screen with its editor sheet open, as the screen hosts it
        ExportScreenPreview preview;
        QmlFixture qml;
        qml.environment()->setEscapeAsksHome(escapeAsksHome);
        ASSERT_NE(loadExportSessionView(qml, preview), nullptr);
        preview.setEditorOpen(true);
        QObject* loader = qml.findObject("exportEditorLoader");
        ASSERT_NE(loader, nullptr);
        ASSERT_TRUE(loader->property("active").toBool());

        // WHEN the user presses Escape
        qml.keyClick(Qt::Key_Escape);

        // THEN the sheet closes only when Escape is the sheet's Cancel
        EXPECT_EQ(preview.model().isEditorPresented(), escapeAsksHome);
        EXPECT_EQ(loader->property("active").toBool(), escapeAsksHome);
    }
}

TEST(ExportSessionViewQmlTests, TheEditorSheetDimsTheScreenInItAndTheRestOfTheWindowAroundIt)
{
    // The screen's place in a window of 640 x 480: filling it, below a bar, inset on every side.
    const std::vector<QRectF> screens = {{0, 0, 640, 480}, {0, 40, 640, 440}, {30, 40, 560, 400}};
    // Comes to 0x991e1e1e as rgba(), since 0.6 of 255 is 153, or 0x99. Comparing rgba() values
    // works in 8 bits per channel, so small rounding differences in the fractions don't matter.
    const QColor dimming = QColor::fromRgbF(0x1e / 255.0, 0x1e / 255.0, 0x1e / 255.0, 0.6);
    for (const QRectF& screen : screens) {
        SCOPED_TRACE(QStringLiteral("screen at %1,%2 %3x%4")
                         .arg(screen.x()).arg(screen.y()).arg(screen.width()).arg(screen.height())
                         .toStdString());
        // GIVEN the export screen at that place in the window
        ExportScreenPreview preview;
        QmlFixture qml;
        QQuickItem* root = loadExportSessionView(qml, preview);
        ASSERT_NE(root, nullptr);
        qml.window()->resize(640, 480);
        root->setPosition(screen.topLeft());
        root->setSize(screen.size());
        // The item exists before the sheet opens and is merely hidden, so this one pointer serves
        // for the checks before, during and after.
        QQuickItem* screenDimming = qml.find("exportEditorDimming");
        ASSERT_NE(screenDimming, nullptr);
        EXPECT_FALSE(screenDimming->isVisible());

        // WHEN the editor sheet opens
        preview.setEditorOpen(true);
        // Lets queued work run before the geometry is measured, as the modal layer is laid out
        // over the window and not just inside the screen.
        QCoreApplication::processEvents();

        // THEN the screen is dimmed by a rectangle of its own over all of it, and the modal layer
        // dims the rest of the window and nothing of the screen, in the same colour
        EXPECT_TRUE(screenDimming->isVisible());
        // Mapped to window coordinates because the root may be offset. In the third place the
        // result must be 30,40 with a size of 560 x 400.
        EXPECT_EQ(screenDimming->mapRectToScene(screenDimming->boundingRect()), screen);
        EXPECT_EQ(screenDimming->property("color").value<QColor>().rgba(), dimming.rgba());
        // Searched from the window's content item, since this layer reaches beyond the screen and
        // need not be a child of its root.
        QQuickItem* modal = QmlFixture::findIn(qml.window()->contentItem(), "exportEditorModalDimming");
        ASSERT_NE(modal, nullptr);
        ASSERT_TRUE(modal->isVisible());
        double dimmedOutside = 0;
        for (QQuickItem* part : modal->childItems()) {
            const QRectF area = part->mapRectToScene(part->boundingRect());
            // A part may have nothing to cover. When the screen fills the window, no area is left
            // outside it and the sum stays 0.
            if (!part->isVisible() || area.isEmpty()) {
                continue;
            }
            // Rectangles that merely share an edge don't intersect for QRectF, so parts may lie
            // flush against the screen.
            EXPECT_FALSE(area.intersects(screen)) << area.x() << "," << area.y();
            EXPECT_TRUE(QRectF(0, 0, 640, 480).contains(area));
            EXPECT_EQ(part->property("color").value<QColor>().rgba(), dimming.rgba());
            dimmedOutside += area.width() * area.height();
        }
        // No part enters the screen or leaves the window, so a gap makes the sum too small and an
        // overlap too large. Below the bar it must be 307200 - 281600 = 25600, the 640 x 40 strip;
        // for the inset screen it is 307200 - 224000 = 83200.
        EXPECT_DOUBLE_EQ(dimmedOutside, 640.0 * 480.0 - screen.width() * screen.height());

        // WHEN the sheet closes THEN the screen's dimming goes with it
        preview.setEditorOpen(false);
        QCoreApplication::processEvents();
        EXPECT_FALSE(screenDimming->isVisible());
    }
}

TEST(ExportSessionViewQmlTests, ReturnOnAFocusedButtonOfThePrintsPagePressesItInsteadOfTheBarsForwardButton)
{
    struct Case {
        // Name of an item to search inside, or null for the whole screen. It ties the info button
        // to the create row.
        const char* within;
        const char* button;
        // What the press did, read from the screen's state.
        std::function<bool(ExportScreenPreview&, QmlFixture&, const std::vector<Mode>& modesBefore)> pressed;
    };
    // Snapshot of the prints' modes in model order. Comparing whole snapshots shows that a press
    // changed some print's mode without fixing which print the button belongs to.
    const auto modes = [](ExportScreenPreview& preview) {
        std::vector<Mode> all;
        for (const Print& print : preview.model().prints()) {
            all.push_back(print.mode);
        }
        return all;
    };
    const Case cases[] = {
        {nullptr, "createRow",
         [](ExportScreenPreview& preview, QmlFixture&, const std::vector<Mode>&) {
             return preview.model().isEditorPresented();
         }},
        {"createRow", "infoButton",
         [](ExportScreenPreview&, QmlFixture& qml, const std::vector<Mode>&) {
             QQuickItem* row = QmlFixture::findIn(qml.root(), QStringLiteral("createRow"));
             return row->property("viewModel").value<QObject*>()->property("showsShortcutsNote").toBool();
         }},
        {nullptr, "modeButton",
         [modes](ExportScreenPreview& preview, QmlFixture&, const std::vector<Mode>& modesBefore) {
             return modes(preview) != modesBefore;
         }},
    };
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so a handler for one
    // would miss the other. Every button is tried with both, six runs in all.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.button) + (key == Qt::Key_Return ? " Return" : " Enter"));
            // GIVEN the prints page with the keyboard focus on one of its buttons
            ExportScreenPreview preview;
            QmlFixture qml;
            QQuickItem* root = loadExportSessionView(qml, preview);
            ASSERT_NE(root, nullptr);
            QQuickItem* scope = c.within ? QmlFixture::findIn(root, QString::fromLatin1(c.within)) : root;
            QQuickItem* button = QmlFixture::findIn(scope, QString::fromLatin1(c.button));
            ASSERT_NE(button, nullptr);
            // Taken before the key press, because the mode button's check compares against it.
            const std::vector<Mode> before = modes(preview);
            qml.focus(button);
            // Without the focus on this button, the key press would say nothing about it.
            ASSERT_EQ(qml.window()->activeFocusItem(), button);

            // WHEN Return is pressed
            qml.keyClick(key);

            // THEN the button acts, as Space and a click do, and the page stays
            EXPECT_TRUE(c.pressed(preview, qml, before));
            // Had the key reached the bar's forward button as well, the page would now be 1.
            EXPECT_EQ(preview.subScreen(), 0);
            EXPECT_TRUE(exportItemShown(qml, "printsListView"));
        }
    }
}
