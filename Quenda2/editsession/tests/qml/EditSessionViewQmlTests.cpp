// The edit-session page on screen over a preview document: the canvas offers the settings'
// categories and Rename Tracks…, the batch rename sheet opens over the page and renames as one
// undo step, the zoom values follow the host both ways, "+" opens the audio file dialog, the
// page fits the document it opens on, the guided tour's anchors over the canvas report their
// frames, the session status panel over the canvas leaves the pass for the dashboard, and the
// user's stored shortcuts are the canvas's keys and the stored waveform detail its drawing, also
// when they change while the page is open.

#include "support/QmlFixture.h"
#include "support/ScriptedFilePicker.h"

#include <Quenda2/editsession/EditSessionModel.h>
#include <Quenda2/editsession/EditorPreferences.h>
#include <Quenda2/ui/OnboardingAnchor.h>
#include <Quenda2/ui/SessionLoadStatusSource.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <vEditorEngine/controls/EditorControlFrames.h>
#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/timeline/TimelineNavigation.h>
#include <vEditorEngine/views/canvas/MultiTrackLayoutView.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSignalSpy>

using quenda::editsession::EditSessionModel;
using quenda::ui::OnboardingAnchorID;
using quenda::ui::OnboardingAnchorRegistry;
using quenda::ui::test::QmlFixture;

namespace {

const QByteArray editSessionHost = R"(
import QtQuick
import Quenda.EditSession
Item {
    id: host
    width: 1000
    height: 600
    required property EditSessionModel model
    required property QtObject engine
    property real pps: 40
    property real vzoom: 1
    property alias page: page
    EditSessionView {
        id: page
        anchors.fill: parent
        model: host.model
        engine: host.engine
        pointsPerSecond: host.pps
        verticalZoom: host.vzoom
        onPointsPerSecondEdited: value => host.pps = value
        onVerticalZoomEdited: value => host.vzoom = value
    }
}
)";

struct EditSessionScreen {
    explicit EditSessionScreen(sk::UserDefaults* defaults = nullptr)
    {
        model.setDefaults(defaults);
        preview.setTrackCount(4);
        model.setCategoriesSource([] { return std::vector<ve::TrackCategory>{{"Drums", 0xAA0000}}; });
        qml.environment()->setReduceMotion(true);
        qml.setInitialProperties({{"model", QVariant::fromValue(&model)},
                                  {"engine", QVariant::fromValue(preview.engineObject())}});
        root = qml.loadInline(editSessionHost);
        if (root != nullptr) {
            canvas = qobject_cast<ve::MultiTrackLayoutView*>(QmlFixture::findIn(root, "multiTrackCanvas"));
        }
    }
    QQuickItem* overlayItem(const char* name) const
    {
        return QmlFixture::findIn(root->window()->contentItem(), name);
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const ve::Track& track : preview.engine().tracks()) {
            out.push_back(track.name);
        }
        return out;
    }

    ve::EditorControlsPreview preview;
    EditSessionModel model{preview.engine()};
    QmlFixture qml;
    QQuickItem* root = nullptr;
    ve::MultiTrackLayoutView* canvas = nullptr;
};

TEST(EditSessionViewQml, ADoubleClickedMarkerOpensTheRenameFieldOnItsNameAndReturnRenamesIt)
{
    EditSessionScreen screen;
    ASSERT_NE(screen.root, nullptr);
    const QUuid verse = QUuid::createUuid();
    screen.preview.engine().setMarkers({{verse, 2, "Verse"}});
    screen.settle();

    // The ruler's request (a double-click on the marker) opens the field on the marker's name.
    emit screen.canvas->renameMarkerRequested(verse.toString(QUuid::WithoutBraces));
    screen.settle();
    QQuickItem* field = screen.overlayItem("markerRenameField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->property("text").toString(), "Verse");
    EXPECT_TRUE(field->hasActiveFocus());

    screen.qml.typeText("Chorus"); // over the selected name
    screen.qml.keyClick(Qt::Key_Return);
    screen.settle();
    EXPECT_EQ(screen.preview.engine().markers().front().name, "Chorus");
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(screen.canvas->hasActiveFocus()) << "the keys are the canvas's again";

    // Escape leaves the name as it was.
    emit screen.canvas->renameMarkerRequested(verse.toString(QUuid::WithoutBraces));
    screen.settle();
    ASSERT_TRUE(field->isVisible());
    screen.qml.typeText("Bridge");
    screen.qml.keyClick(Qt::Key_Escape);
    screen.settle();
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(screen.preview.engine().markers().front().name, "Chorus");
}

TEST(EditSessionViewQml, TheStatusPanelShowsOverTheCanvasAboveTheBarAndItsCancelLeavesThePass)
{
    EditSessionScreen screen;
    ASSERT_NE(screen.root, nullptr);
    int leaves = 0;
    screen.model.setOnLeave([&] { ++leaves; });
    QQuickItem* overlay = QmlFixture::findIn(screen.root, "sessionStatusOverlay");
    ASSERT_NE(overlay, nullptr);
    QQuickItem* pill = QmlFixture::findIn(overlay, "pill");
    EXPECT_FALSE(pill->isVisible()) << "no source, no panel";

    // WHEN the session is opening, and the host keeps 60 points free for its bar
    quenda::ui::SessionLoadStatusPreviewSource source;
    source.setPhaseValue(quenda::ui::SessionLoadStatusPreviewSource::Opening);
    source.setOpenInFlight(true);
    screen.model.setLoadStatus(&source);
    screen.root->property("page").value<QQuickItem*>()->setProperty("hudBottomInset", 60);

    // THEN the pill fades in over the canvas, clear of the host's inset
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return pill->opacity() == 1; })) << "the pill never showed in full";
    EXPECT_TRUE(pill->isVisible());
    EXPECT_EQ(overlay->mapToItem(screen.root, {0, 0}).y(), screen.canvas->mapToItem(screen.root, {0, 0}).y());
    EXPECT_EQ(overlay->height() + overlay->mapToItem(screen.root, {0, 0}).y(), 600);
    EXPECT_DOUBLE_EQ(600 - pill->mapToItem(screen.root, {0, pill->height()}).y(), 60);

    // WHEN Cancel is clicked: the open ends, the document is emptied and the pass is left
    screen.qml.click(QmlFixture::findIn(overlay, "cancelButton"));
    screen.settle();
    EXPECT_EQ(source.calls(), QStringList{QStringLiteral("cancelLoad")});
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(screen.preview.engine().tracks().empty());
}

TEST(EditSessionViewQml, TheCanvasOffersTheCategoriesTheReorderAndBatchRename)
{
    EditSessionScreen screen;
    ASSERT_NE(screen.canvas, nullptr);
    ASSERT_NE(QmlFixture::findIn(screen.root, "multiTrackControlBar"), nullptr);
    EXPECT_EQ(screen.canvas->trackCategories(), screen.model.trackCategories());
    EXPECT_EQ(screen.canvas->trackMenuActions(), QStringList{"Reorder by Velto Rename"});
    EXPECT_TRUE(screen.canvas->offersBatchRename());
}

TEST(EditSessionViewQml, RenameTracksOpensTheSheetAndItsRenameIsOneUndoStep)
{
    EditSessionScreen screen;
    ASSERT_NE(screen.canvas, nullptr);
    ve::MultiTrackEngine& engine = screen.preview.engine();
    engine.clearUndoHistory();
    engine.selectTrack(engine.tracks().at(0).id);
    engine.toggleTrackSelection(engine.tracks().at(1).id);

    // WHEN Rename Tracks… is chosen from the first track's menu
    const QVariantList menu = screen.canvas->headerMenu(0);
    const QVariantMap rename = menu.at(0).toMap();
    ASSERT_EQ(rename.value("title").toString(), "Rename Tracks…");
    screen.canvas->runHeaderMenu(0, rename.value("command").toInt(), 0);
    screen.settle();

    // THEN the sheet shows over the page; Format "Gtr " from 1 and Rename
    ASSERT_NE(screen.model.renameSheet(), nullptr);
    ASSERT_NE(screen.overlayItem("batchRenameSheet"), nullptr);
    screen.model.renameSheet()->setMode(quenda::editsession::TrackBatchRenameSheetModel::Format);
    screen.model.renameSheet()->setBaseName("Gtr ");
    screen.settle();
    QQuickItem* renameButton = screen.overlayItem("renameButton");
    ASSERT_NE(renameButton, nullptr);
    screen.qml.click(renameButton);
    screen.settle();

    EXPECT_EQ(screen.names(), (std::vector<std::string>{"Gtr 1", "Gtr 2", "Track 3", "Track 4"}));
    EXPECT_EQ(engine.undoActionName(), "Batch Rename");
    EXPECT_EQ(screen.model.renameSheet(), nullptr);
    EXPECT_EQ(screen.overlayItem("batchRenameSheet"), nullptr);
}

TEST(EditSessionViewQml, TheZoomFollowsTheHostAndTheCanvasReportsItsOwnChanges)
{
    EditSessionScreen screen;
    ASSERT_NE(screen.canvas, nullptr);
    EXPECT_DOUBLE_EQ(screen.canvas->pointsPerSecond(), 40);

    screen.root->setProperty("pps", 120);
    screen.root->setProperty("vzoom", 2);
    EXPECT_DOUBLE_EQ(screen.canvas->pointsPerSecond(), 120);
    EXPECT_DOUBLE_EQ(screen.canvas->verticalZoom(), 2);

    screen.canvas->zoomIn();
    screen.settle();
    EXPECT_DOUBLE_EQ(screen.root->property("pps").toDouble(), screen.canvas->pointsPerSecond());
    screen.canvas->setVerticalZoom(3);
    EXPECT_DOUBLE_EQ(screen.root->property("vzoom").toDouble(), 3);
}

TEST(EditSessionViewQml, ThePlusButtonOpensTheAudioFileDialogForThePage)
{
    EditSessionScreen screen;
    ASSERT_NE(screen.canvas, nullptr);
    quenda::ui::test::ScriptedFilePicker picker;
    screen.model.setPicker(&picker);
    QQuickItem* add = QmlFixture::findIn(screen.root, "trackListAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisible());

    screen.qml.click(add);
    ASSERT_EQ(picker.requests.size(), 1U);
    EXPECT_EQ(picker.requests[0].presenter, QmlFixture::findIn(screen.root, "editSessionView"));
    EXPECT_TRUE(screen.model.isImporting());
}

TEST(EditSessionViewQml, ThePageFitsTheDocumentItOpensOn)
{
    EditSessionScreen screen;
    ASSERT_NE(screen.canvas, nullptr);
    // The fit comes after the first layout and glides on the canvas's clock: a virtual one here.
    sk::VirtualTime time;
    screen.canvas->setSleeper(time);
    screen.canvas->mediaClock = [&time] {
        return std::chrono::duration<double>(time.monotonicNow().time_since_epoch()).count();
    };
    screen.settle();
    time.advance(std::chrono::seconds(1));
    screen.canvas->setSleeper(sk::systemSleeper());
    time.runUntilIdle();
    const auto fit = ve::TimelineNavigation::zoomToFit(screen.preview.engine().duration(), screen.canvas->viewportWidth());
    ASSERT_TRUE(fit.has_value());
    EXPECT_DOUBLE_EQ(screen.canvas->pointsPerSecond(), fit->pointsPerSecond);
    EXPECT_DOUBLE_EQ(screen.root->property("pps").toDouble(), fit->pointsPerSecond);
}

TEST(EditSessionViewQml, TheZoomChipShowsAndMovesTheHostsValues)
{
    quenda::ui::test::QmlFixture qml;
    QQuickItem* chip = qml.loadInline(R"(
import QtQuick
import Quenda.EditSession
EditorZoomChip { pointsPerSecond: 25; verticalZoom: 1 }
)");
    ASSERT_NE(chip, nullptr);
    QQuickItem* horizontal = QmlFixture::findIn(chip, "horizontalZoomSlider");
    QQuickItem* vertical = QmlFixture::findIn(chip, "verticalZoomSlider");
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_DOUBLE_EQ(horizontal->property("value").toDouble(), 25);
    EXPECT_DOUBLE_EQ(horizontal->property("to").toDouble(), 750);
    EXPECT_DOUBLE_EQ(vertical->property("from").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(vertical->property("to").toDouble(), 4);
    EXPECT_DOUBLE_EQ(horizontal->width(), 150);
    EXPECT_DOUBLE_EQ(vertical->width(), 90);
}

TEST(EditSessionViewQml, TheTrackHeadersAndTheTimelineReportTheirFramesToTheTour)
{
    EditSessionScreen screen;
    ASSERT_NE(screen.canvas, nullptr);
    OnboardingAnchorRegistry* registry = OnboardingAnchorRegistry::forWindow(screen.root->window());
    ASSERT_NE(registry, nullptr);

    // The headers' column starts 6 points into the canvas and reaches 49 points below it; the
    // timeline starts 10 points right of the headers. A panel narrower than 60 points keeps the
    // tour's minimum sizes.
    for (const double gutter : {200.0, 40.0}) {
        SCOPED_TRACE(gutter);
        screen.canvas->setGutterWidth(gutter);
        screen.settle();
        const double panel = screen.canvas->gutterWidth();
        const QRectF canvas = screen.canvas->mapRectToScene(
            QRectF(0, 0, screen.canvas->width(), screen.canvas->height()));
        ASSERT_GT(canvas.height(), 160);
        const auto headers = registry->frame(OnboardingAnchorID::vizTrackHeaders);
        const auto timeline = registry->frame(OnboardingAnchorID::vizTimeline);
        ASSERT_TRUE(headers.has_value());
        ASSERT_TRUE(timeline.has_value());
        EXPECT_EQ(*headers, QRectF(canvas.x() + 6, canvas.y() + 6, std::max(56.0, panel - 6), canvas.height() + 49));
        const double inset = std::max(70.0, panel + 10);
        EXPECT_EQ(*timeline, QRectF(canvas.x() + inset, canvas.y(), canvas.width() - inset, canvas.height()));
    }
}

TEST(EditSessionViewQml, TheTrackPanelOpensAsWideAsStoredAndTheTourAnchorsFollowIt)
{
    const auto defaults = sk::UserDefaults::inMemory();
    defaults->setReal(EditSessionModel::trackPanelWidthKey, 300);
    EditSessionScreen screen(defaults.get());
    ASSERT_NE(screen.canvas, nullptr);
    screen.settle();
    EXPECT_EQ(screen.canvas->gutterWidth(), 300);
    OnboardingAnchorRegistry* registry = OnboardingAnchorRegistry::forWindow(screen.root->window());
    ASSERT_NE(registry, nullptr);
    const QRectF canvas =
        screen.canvas->mapRectToScene(QRectF(0, 0, screen.canvas->width(), screen.canvas->height()));
    EXPECT_EQ(registry->frame(OnboardingAnchorID::vizTrackHeaders)->width(), 294);
    EXPECT_EQ(registry->frame(OnboardingAnchorID::vizTimeline)->x(), canvas.x() + 310);

    // A drag of the panel's edge is kept for the next pass.
    screen.canvas->setGutterWidth(250);
    screen.settle();
    EXPECT_EQ(defaults->real(EditSessionModel::trackPanelWidthKey), 250);
}

TEST(EditSessionViewQml, AStoredPanelWidthBeyondThePanelsLimitsIsKeptUntilTheUserChangesIt)
{
    const auto defaults = sk::UserDefaults::inMemory();
    defaults->setReal(EditSessionModel::trackPanelWidthKey, 40);
    EditSessionScreen screen(defaults.get());
    ASSERT_NE(screen.canvas, nullptr);
    screen.settle();
    EXPECT_EQ(screen.canvas->gutterWidth(), ve::MultiTrackLayoutView::minimumGutterWidth);
    EXPECT_EQ(defaults->real(EditSessionModel::trackPanelWidthKey), 40);
}

// A key pressed on the canvas, and whether it toggled the loop.
bool togglesLoop(EditSessionScreen& screen, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const bool before = screen.preview.engine().isLooping();
    screen.qml.keyClick(key, modifiers);
    return screen.preview.engine().isLooping() != before;
}

constexpr const char* loopOnK = R"({"toggleLoop":{"character":"k","modifiers":0}})";

TEST(EditSessionViewQml, AStoredShortcutIsTheKeyOfItsActionOnTheCanvas)
{
    // GIVEN the loop moved from Ctrl+L to K in the settings before the editor opens
    const auto defaults = sk::UserDefaults::inMemory();
    defaults->setString(std::string(quenda::editsession::EditorPreferences::editorKeyBindingsKey), loopOnK);
    EditSessionScreen screen(defaults.get());
    ASSERT_NE(screen.canvas, nullptr);
    screen.settle();
    ASSERT_TRUE(screen.canvas->hasActiveFocus());

    // WHEN the keys are pressed THEN K toggles the loop and Ctrl+L no longer does; the other
    // actions keep their default keys
    EXPECT_TRUE(togglesLoop(screen, Qt::Key_K));
    EXPECT_FALSE(togglesLoop(screen, Qt::Key_L, Qt::ControlModifier));
    const bool following = screen.preview.engine().isFollowingPlayhead();
    screen.qml.keyClick(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(screen.preview.engine().isFollowingPlayhead(), following);
}

TEST(EditSessionViewQml, AChangeOfTheStoredShortcutsWhileTheEditorIsOpenTakesEffectAtOnce)
{
    const auto defaults = sk::UserDefaults::inMemory();
    const std::string key(quenda::editsession::EditorPreferences::editorKeyBindingsKey);
    EditSessionScreen screen(defaults.get());
    ASSERT_NE(screen.canvas, nullptr);
    screen.settle();
    ASSERT_TRUE(screen.canvas->hasActiveFocus());

    const struct {
        const char* what;
        std::function<void()> change; // as the settings window writes it
        bool ctrlL;                    // Ctrl+L toggles the loop afterwards
        bool k;                        // K does
    } steps[] = {
        {"nothing stored", [] {}, true, false},
        {"the loop recorded on K", [&] { defaults->setString(key, loopOnK); }, false, true},
        {"that shortcut reset", [&] { defaults->setString(key, "{}"); }, true, false},
        {"K again, then every shortcut reset", [&] {
             defaults->setString(key, loopOnK);
             defaults->remove(key);
         }, true, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(togglesLoop(screen, Qt::Key_L, Qt::ControlModifier), step.ctrlL);
        EXPECT_EQ(togglesLoop(screen, Qt::Key_K), step.k);
    }
}

// What draws the clips' waveforms with the backend resolved for the canvas: the GPU overlay, or
// each card's shape canvas.
std::vector<QQuickItem*> waveformDrawers(QQuickItem* canvas)
{
    if (canvas->property("waveformBackend").toString() == QLatin1String("metal")) {
        return {QmlFixture::findIn(canvas, "waveformOverlay")};
    }
    std::vector<QQuickItem*> found;
    std::vector<QQuickItem*> pending{canvas};
    while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        if (item->objectName() == QLatin1String("clipWaveform")) {
            found.push_back(item);
        }
        const QList<QQuickItem*> children = item->childItems();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return found;
}

TEST(EditSessionViewQml, TheStoredWaveformDetailIsTheCanvasDrawingAlsoWhenItChangesWhileTheEditorIsOpen)
{
    // GIVEN "Simplified" chosen in the settings before the editor opens
    const auto defaults = sk::UserDefaults::inMemory();
    const std::string key(quenda::editsession::EditorPreferences::waveformDetailKey);
    defaults->setString(key, "simplified");
    EditSessionScreen screen(defaults.get());
    ASSERT_NE(screen.canvas, nullptr);
    // The canvas builds its cards on its own clock: a virtual one here, so they are there at once.
    sk::VirtualTime time;
    screen.canvas->setSleeper(time);
    time.advance(std::chrono::milliseconds(0));
    screen.settle();
    ASSERT_FALSE(waveformDrawers(screen.canvas).empty())
        << screen.canvas->property("waveformBackend").toString().toStdString();
    const auto drawsMinMax = [&](bool expected) {
        const std::vector<QQuickItem*> drawers = waveformDrawers(screen.canvas);
        return !drawers.empty() && std::all_of(drawers.begin(), drawers.end(), [&](QQuickItem* drawer) {
            return drawer != nullptr && drawer->property("minMaxOnly").toBool() == expected;
        });
    };
    EXPECT_TRUE(drawsMinMax(true)) << "the lighter envelope";

    const struct {
        const char* what;
        std::function<void()> change; // as the settings window writes it
        bool minMax;
    } steps[] = {
        {"Detailed chosen", [&] { defaults->setString(key, "detailed"); }, false},
        {"Simplified chosen again", [&] { defaults->setString(key, "simplified"); }, true},
        {"a text the settings do not write", [&] { defaults->setString(key, "Simplified"); }, false},
        {"Simplified, then every setting reset", [&] {
             defaults->setString(key, "simplified");
             defaults->remove(key);
         }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // WHEN the stored detail changes while the editor is open THEN its canvas draws the
        // other way at once
        step.change();
        EXPECT_TRUE(drawsMinMax(step.minMax));
    }
    screen.canvas->setSleeper(sk::systemSleeper());
    time.runUntilIdle();
}

TEST(EditSessionViewQml, TheFirstTrackHeadersMuteSoloAndFaderReportTheirFramesToTheTour)
{
    EditSessionScreen screen;
    ASSERT_NE(screen.canvas, nullptr);
    screen.root->setProperty("vzoom", 3); // rows tall enough for the fader
    ve::EditorControlFrameMap* controls = ve::EditorControlFrameMap::of(screen.root->window());
    screen.root->window()->update();
    QSignalSpy frame(screen.root->window(), &QQuickWindow::afterAnimating);
    frame.wait(2000);

    const auto sceneFrame = [&](const char* header, const char* control) {
        QQuickItem* item = QmlFixture::findIn(QmlFixture::findIn(screen.root, header), control);
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    const auto& frames = controls->frames();
    ASSERT_TRUE(frames.contains("trackHeaderMuteSolo"));
    ASSERT_TRUE(frames.contains("trackHeaderVolume"));
    EXPECT_EQ(frames.at("trackHeaderMuteSolo"), sceneFrame("trackHeader0", "trackMuteSolo"));
    EXPECT_EQ(frames.at("trackHeaderVolume"), sceneFrame("trackHeader0", "trackFader"));
    EXPECT_GT(frames.at("trackHeaderVolume").width(), 0);
}

} // namespace
