// The multitrack canvas loaded offscreen over a preview document: the corner, headers and lanes it
// shows, lane and header clicks, renaming, the dB field, the zoom keys on virtual time, and keys
// that only act while the canvas has the focus.

#include "CanvasQmlFixture.h"

#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <vEditorEngine/views/canvas/MultiTrackLayoutView.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QSignalSpy>

#include <algorithm>
#include <chrono>

using quenda::ui::test::QmlFixture;

namespace ve {
namespace {

TEST_F(CanvasQml, ShowsTheCornerHeadersAndLanesOfTheDocument)
{
    ASSERT_NE(load(), nullptr);
    EXPECT_EQ(item("trackListCount")->property("text").toString(), "4");
    for (int i = 0; i < 4; ++i) {
        QQuickItem* header = item("trackHeader" + QString::number(i));
        ASSERT_NE(header, nullptr) << i;
        EXPECT_EQ(QmlFixture::findIn(header, "trackName")->property("text").toString(),
                  QString::fromStdString(track(i).name));
    }
    EXPECT_NE(item("clipCard"), nullptr);
    EXPECT_NE(item("waveformSlot"), nullptr);
    EXPECT_EQ(view->trackListLabel(), "Track list, 4 tracks");
}

TEST_F(CanvasQml, EachCardDrawsItsClipsWaveformWithTheComponentGiven)
{
    ASSERT_NE(load(4, R"(clipWaveform: Component {
    Item { objectName: "drawnWaveform"; property string drawnClip: parent.clipId
           property real drawnScale: parent.pointsPerSecond; property real drawnLeft: parent.visibleLeft }
})"), nullptr);
    QQuickItem* card = item("clipCard");
    ASSERT_NE(card, nullptr);
    QQuickItem* drawn = QmlFixture::findIn(card, "drawnWaveform");
    ASSERT_NE(drawn, nullptr);
    std::vector<QString> clipIDs;
    for (const Track& each : engine().tracks()) {
        for (const TrackClip& clip : each.clips) {
            clipIDs.push_back(clip.id.toString(QUuid::WithoutBraces));
        }
    }
    EXPECT_NE(std::find(clipIDs.begin(), clipIDs.end(), drawn->property("drawnClip").toString()), clipIDs.end());
    EXPECT_DOUBLE_EQ(drawn->property("drawnScale").toDouble(), view->pointsPerSecond());
    EXPECT_GT(drawn->height(), 0);
}

TEST_F(CanvasQml, CardsWithoutAWaveformComponentDrawNoWaveform)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* slot = item("waveformSlot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(QmlFixture::findIn(slot, "drawnWaveform"), nullptr);
}

TEST_F(CanvasQml, AClickOnALaneSelectsItsTrackAndMovesThePlayhead)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* lane = item("laneClickCatcher1");
    ASSERT_NE(lane, nullptr);
    qml.click(lane, Qt::LeftButton, QPointF(240, 40));
    EXPECT_EQ(engine().selectedTrackIDs(), TrackIDSet{track(1).id});
    EXPECT_DOUBLE_EQ(preview.position(), 240 / 80.0);
    EXPECT_DOUBLE_EQ(view->playheadX(), 240 - 6);
}

TEST_F(CanvasQml, ModifierClicksOnHeadersToggleAndExtendTheSelection)
{
    ASSERT_NE(load(), nullptr);
    qml.click(item("trackHeaderPress0"), Qt::LeftButton, QPointF(150, 88));
    EXPECT_EQ(engine().selectedTrackIDs(), TrackIDSet{track(0).id});
    view->headerReleased(2, 0, Qt::ShiftModifier);
    EXPECT_EQ(engine().selectedTrackIDs().size(), 3U);
    view->headerReleased(1, 0, Qt::ControlModifier | Qt::ShiftModifier); // Ctrl wins
    EXPECT_EQ(engine().selectedTrackIDs(), (TrackIDSet{track(0).id, track(2).id}));
}

TEST_F(CanvasQml, AHeaderArmsAtSixPointsAndReordersByRows)
{
    ASSERT_NE(load(), nullptr);
    const QUuid first = track(0).id;
    EXPECT_EQ(view->headerDragged(0, 0, 3), 0);
    view->headerReleased(0, 3, 0); // below the threshold: a click
    EXPECT_EQ(engine().selectedTrackIDs(), TrackIDSet{first});
    EXPECT_EQ(view->headerDragged(0, 0, 6), 6);
    EXPECT_EQ(view->headerDragged(0, 0, 2 * 96), 2 * 96);
    view->headerReleased(0, 2 * 96, 0);
    EXPECT_EQ(track(2).id, first);
}

TEST_F(CanvasQml, RenamingCommitsWithReturnAndEscapeLeavesTheName)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* header = item("trackHeader0");
    emit view->renameRequested(0);
    QQuickItem* field = QmlFixture::findIn(header, "trackNameField");
    ASSERT_TRUE(field->isVisible());
    qml.typeText(" In");
    qml.keyClick(Qt::Key_Return);
    EXPECT_EQ(track(0).name, "Track 1 In");
    EXPECT_TRUE(view->hasActiveFocus()); // the canvas has the keys again

    emit view->renameRequested(0);
    qml.typeText(" Changed");
    qml.keyClick(Qt::Key_Escape);
    EXPECT_EQ(track(0).name, "Track 1 In");
    EXPECT_FALSE(view->renameTrack(0, "Kick\nSnare"));
    view->beginRename(0);
    view->setRenameDraft("Tab\there");
    view->commitRename();
    EXPECT_EQ(track(0).name, "Track 1 In");
}

TEST_F(CanvasQml, TheDbFieldTakesLevelsAndRestoresWhatDoesNotParse)
{
    ASSERT_NE(load(), nullptr);
    const struct {
        const char* typed;
        const char* shown;
        float level;
        bool keepsFocus;
    } cases[] = {{"-6", "-6.0", -6, true}, {"abc", "-6.0", -6, false}, {"-inf", "-∞", -60, true},
                 {"20", "+12.0", 12, true}};
    for (const auto& c : cases) {
        const QVariantMap result = view->commitFaderText(0, c.typed);
        EXPECT_EQ(result.value("text").toString(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(result.value("keepsFocus").toBool(), c.keepsFocus) << c.typed;
        EXPECT_EQ(engine().faderDB().at(track(0).id), c.level) << c.typed;
    }
}

TEST_F(CanvasQml, TheFaderIsAMiniSliderInTheRowsHeightTintedWithTheCategorysInk)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* header = item("trackHeader0");
    QQuickItem* fader = QmlFixture::findIn(header, "trackFader");
    QQuickItem* knob = QmlFixture::findIn(header, "trackFaderKnob");
    QQuickItem* fill = QmlFixture::findIn(header, "trackFaderFill");
    ASSERT_NE(fader, nullptr);
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_LE(knob->height(), fader->height());
    EXPECT_LE(knob->width(), 12);
    EXPECT_EQ(fill->property("color").value<QColor>(), header->property("categoryColor").value<QColor>());
    // 0 dB sits at about 0.72 of the travel, and the fill reaches the knob's middle.
    const double travel = fader->property("availableWidth").toDouble() - knob->width();
    const double left = fader->property("leftPadding").toDouble();
    EXPECT_NEAR((knob->x() - left) / travel, 0.72, 0.01);
    EXPECT_DOUBLE_EQ(fill->width(), knob->x() - left + knob->width() / 2);
}

TEST_F(CanvasQml, MuteAndSoloFromTheHeader)
{
    ASSERT_NE(load(), nullptr);
    qml.click(QmlFixture::findIn(QmlFixture::findIn(item("trackHeader0"), "trackMuteSolo"), "muteCell"));
    EXPECT_EQ(engine().mutedTrackIDs(), TrackIDSet{track(0).id});
    const QVariantList menu = view->trackListMenu();
    EXPECT_EQ(menu.at(1).toMap().value("title").toString(), "Clear All Mutes");
    EXPECT_TRUE(menu.at(1).toMap().value("enabled").toBool());
}

TEST_F(CanvasQml, TheZoomKeyZoomsByHalfAgainOnTheFrameClock)
{
    ASSERT_NE(load(), nullptr);
    qml.focus(view);
    qml.keyClick(Qt::Key_Equal, Qt::ControlModifier);
    time.advance(std::chrono::milliseconds(250));
    EXPECT_DOUBLE_EQ(view->pointsPerSecond(), 120);
}

TEST_F(CanvasQml, KeysAreIgnoredWhileATextFieldIsEditedOrNothingHasTheFocus)
{
    ASSERT_NE(load(), nullptr);
    emit view->renameRequested(0);
    qml.keyClick(Qt::Key_Equal, Qt::ControlModifier);
    time.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(view->pointsPerSecond(), 80);
    qml.keyClick(Qt::Key_Escape);

    qml.window()->contentItem()->forceActiveFocus();
    view->setFocus(false);
    ASSERT_FALSE(view->hasActiveFocus());
    qml.keyClick(Qt::Key_Equal, Qt::ControlModifier);
    time.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(view->pointsPerSecond(), 80);
}

TEST_F(CanvasQml, TheRulerSeeksAndSelectsARange)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* ruler = item("rulerInput");
    qml.click(ruler, Qt::LeftButton, QPointF(160, 10));
    EXPECT_DOUBLE_EQ(preview.position(), 2);
    view->rulerPressed(80, 1);
    view->rulerDragged(400);
    EXPECT_TRUE(view->showsSelection());
    EXPECT_DOUBLE_EQ(view->selectionX(), 80);
    view->rulerReleased(400);
    ASSERT_TRUE(engine().selection());
    EXPECT_DOUBLE_EQ(engine().selection()->end, 5);
}

} // namespace
} // namespace ve

namespace ve {
namespace {

int brightness(const QImage& image, QPoint at)
{
    const QColor c = image.pixelColor(at * image.devicePixelRatio());
    return c.red() + c.green() + c.blue();
}

TEST_F(CanvasQml, DrawingTheMusicalGridThePlayheadAndARange)
{
    preview.setMusical(true);
    ASSERT_NE(load(3), nullptr);
    engine().setGridDivision(GridDivision::note(16));
    view->setPointsPerSecond(100);
    preview.setPosition(3);
    settle();
    const QImage image = qml.grab();
    ASSERT_FALSE(image.isNull());
    // 120 bpm in 4/4 at 100 pt/s: bars every 200 pt, beats every 50, sixteenths every 12.5, here
    // from the body's left edge at 200 and in the third lane, below the cards' labels.
    const int y = static_cast<int>(view->rulerHeight() + 2 * 96 + 60);
    const int background = brightness(image, {200 + 230, y});
    EXPECT_GT(brightness(image, {200 + 200, y}), brightness(image, {200 + 250, y})); // bar over beat
    EXPECT_GT(brightness(image, {200 + 250, y}), background);                        // beat over nothing
    EXPECT_GE(brightness(image, {200 + 225, y}), background);                        // a sixteenth

    // The playhead's line at 3 s, in its own red, across the ruler.
    int redness = 0;
    for (const int x : {200 + 299, 200 + 300}) {
        const QColor line = image.pixelColor(QPoint(x, 16) * image.devicePixelRatio());
        redness = std::max(redness, line.red() - line.green());
    }
    EXPECT_GT(redness, 40);

    engine().selectRange(1, 1.5);
    settle();
    const QImage ranged = qml.grab();
    const QPoint inside(200 + 125, y);
    EXPECT_NE(ranged.pixelColor(inside * ranged.devicePixelRatio()), image.pixelColor(inside * image.devicePixelRatio()));
}

} // namespace
} // namespace ve

namespace ve {
namespace {

TEST_F(CanvasQml, ThePanelEdgeResizesTheTrackPanelWithinItsLimits)
{
    ASSERT_NE(load(), nullptr);
    for (const double asked : {300.0, 100.0, 900.0}) {
        view->setGutterWidth(asked);
        EXPECT_EQ(view->gutterWidth(), std::clamp(asked, 160.0, 400.0));
        EXPECT_EQ(view->viewportWidth(), 1000 - view->gutterWidth());
    }
}

TEST_F(CanvasQml, TheTrackListMenuRemovesTheSelectedTracks)
{
    ASSERT_NE(load(), nullptr);
    engine().selectTrack(track(1).id);
    engine().toggleTrackSelection(track(3).id);
    const QVariantList menu = view->trackListMenu();
    const QVariantMap remove = menu.at(0).toMap();
    EXPECT_EQ(remove.value("title").toString(), "Remove Selected Tracks");
    view->runTrackListMenu(remove.value("command").toInt());
    ASSERT_EQ(engine().tracks().size(), 2U);
    EXPECT_EQ(track(0).name, "Track 1");
    EXPECT_EQ(track(1).name, "Track 3");
    EXPECT_EQ(item("trackListCount")->property("text").toString(), "2");
}

struct DeleteKeyCase {
    const char* name;
    Qt::Key key;
};

class CanvasDeleteKey : public CanvasQml, public ::testing::WithParamInterface<DeleteKeyCase> {};

// The platform's delete key is the PC's Backspace; the PC's own Delete key beside it does the same.
TEST_P(CanvasDeleteKey, RemovesTheTrackWhoseHeaderWasClickedAsOneUndoStep)
{
    // GIVEN the second track selected by a click on its header
    ASSERT_NE(load(), nullptr);
    engine().clearUndoHistory();
    const std::vector<Track> before = engine().tracks();
    qml.click(item("trackHeaderPress1"), Qt::LeftButton, QPointF(6, 20));
    ASSERT_EQ(engine().selectedTrackIDs(), TrackIDSet{before.at(1).id});

    // WHEN the key is pressed
    qml.keyClick(GetParam().key);

    // THEN the track is gone with its selection, and one undo brings it back
    ASSERT_EQ(engine().tracks().size(), before.size() - 1);
    EXPECT_EQ(track(1).id, before.at(2).id);
    EXPECT_TRUE(engine().selectedTrackIDs().empty());
    engine().undo();
    EXPECT_EQ(engine().tracks(), before);
    EXPECT_FALSE(engine().canUndo());
    EXPECT_EQ(engine().redoActionName(), OptionalText{"Edit Timeline"});
}

INSTANTIATE_TEST_SUITE_P(Keys, CanvasDeleteKey,
                         ::testing::Values(DeleteKeyCase{"Backspace", Qt::Key_Backspace},
                                           DeleteKeyCase{"Delete", Qt::Key_Delete}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LandingBatchCase {
    const char* name;
    double longerBy; // seconds past the document's end of the batch's clips
    bool rowsRelaidOut;
};

class CanvasLandingBatch : public CanvasQml, public ::testing::WithParamInterface<LandingBatchCase> {};

// A load lands its tracks a batch at a time. Every lane lays itself out from the canvas's geometry,
// so a batch that leaves the document as long as it was adds its lanes and grows the lanes' height
// without laying out again the rows already shown; one that lengthens it widens them all.
TEST_P(CanvasLandingBatch, LaysOutTheRowsShownAgainOnlyWhenTheDocumentGrowsLonger)
{
    // GIVEN the canvas over 40 tracks
    ASSERT_NE(load(40), nullptr);
    const double rowHeight = view->rowHeight();
    QQuickItem* firstLane = item("lane0");
    ASSERT_NE(firstLane, nullptr);
    const double shownWidth = firstLane->width();
    QSignalSpy relaidOut(view, &MultiTrackLayoutView::geometryChanged);

    // WHEN a batch of 10 tracks like the first lands after the last
    std::vector<Track> tracks = engine().tracks();
    const double end = engine().duration();
    for (int i = 0; i < 10; ++i) {
        Track added = track(0);
        added.id = QUuid::createUuid();
        for (TrackClip& clip : added.clips) {
            clip.id = QUuid::createUuid();
            clip.startTime = end - clip.duration + GetParam().longerBy;
        }
        tracks.push_back(std::move(added));
    }
    engine().setTracks(std::move(tracks));
    settle();

    // THEN its lanes are there, the lanes' height counts them, and the rows shown were laid out
    // again only for a longer document, then as wide as it is
    EXPECT_NE(item("lane49"), nullptr);
    EXPECT_DOUBLE_EQ(view->lanesHeight(), 50 * rowHeight);
    ASSERT_NE(item("canvasBody"), nullptr);
    EXPECT_DOUBLE_EQ(item("canvasBody")->property("contentHeight").toDouble(), 50 * rowHeight);
    EXPECT_EQ(relaidOut.count() > 0, GetParam().rowsRelaidOut);
    if (GetParam().rowsRelaidOut) {
        EXPECT_GT(firstLane->width(), shownWidth);
        EXPECT_DOUBLE_EQ(firstLane->width(), std::max(view->contentWidth(), view->viewportWidth()));
    } else {
        EXPECT_DOUBLE_EQ(firstLane->width(), shownWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, CanvasLandingBatch,
                         ::testing::Values(LandingBatchCase{"AsLongAsTheDocument", 0, false},
                                           LandingBatchCase{"LongerThanTheDocument", 120, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasQml, HeaderMenuTitlesAndEnabledStates)
{
    ASSERT_NE(load(), nullptr);
    QStringList titles;
    for (const QVariant& entry : view->headerMenu(0)) {
        const QVariantMap item = entry.toMap();
        titles << item.value("title").toString() + (item.value("enabled").toBool() ? "" : " (disabled)");
    }
    EXPECT_EQ(titles, (QStringList{"Rename Track", "Reset Fader to 0.0 dB (disabled)", "Move Track Up (disabled)",
                                   "Move Track Down", "Remove Track"}));
}

} // namespace
} // namespace ve

namespace ve {
namespace {

TEST_F(CanvasQml, AScrollPublishesNoRowsAndAMuteReachesOnlyTheHeaders)
{
    ASSERT_NE(load(200), nullptr);
    const int lanes = view->lanes()->publishes();
    const int headers = view->headers()->publishes();
    for (int step = 1; step <= 20; ++step) {
        view->setScrollY(step * 250.0);
        view->setScrollX(step * 40.0);
        settle();
    }
    EXPECT_EQ(view->lanes()->publishes(), lanes);
    EXPECT_EQ(view->headers()->publishes(), headers);
    EXPECT_GT(view->rowWindow()->firstRow(), 0); // the windows followed the scroll

    engine().toggleMute(track(0).id);
    EXPECT_EQ(view->lanes()->publishes(), lanes);
    EXPECT_EQ(view->headers()->publishes(), headers + 1);
}

// A fast scroll (250 points a 16 ms frame): the shape canvas's rows wait until the scroll is quiet,
// then come with 3 rows either side; under the GPU overlay they follow at once with 5.
TEST_F(CanvasQml, AFastScrollHoldsTheShapeCanvasRowsAndNotTheOverlays)
{
    ASSERT_NE(load(200), nullptr);
    struct Case {
        bool gpuWaveforms;
        int overscan;
        bool heldWhileFast;
    };
    for (const Case& c : {Case{false, 3, true}, Case{true, 5, false}}) {
        SCOPED_TRACE(c.gpuWaveforms);
        view->setGpuWaveforms(c.gpuWaveforms);
        view->setScrollY(0);
        time.advance(std::chrono::milliseconds(500));
        const int before = view->rowWindow()->firstRow();
        constexpr double scrolledTo = 10 * 250.0;
        for (int step = 1; step <= 10; ++step) {
            time.advance(std::chrono::milliseconds(16));
            view->setScrollY(step * 250.0);
            settle();
        }
        const int following = static_cast<int>(scrolledTo / view->rowHeight()) - c.overscan;
        EXPECT_EQ(view->rowWindow()->firstRow(), c.heldWhileFast ? before : following);
        EXPECT_EQ(view->gutterRowWindow()->firstRow(), view->rowWindow()->firstRow());
        time.advance(std::chrono::milliseconds(200));
        EXPECT_EQ(view->rowWindow()->firstRow(), following);
    }
}

} // namespace
} // namespace ve

namespace ve {
namespace {

TEST_F(CanvasQml, ADoubleClickOnANameRenamesTheTrackInPlace)
{
    ASSERT_NE(load(), nullptr);
    doubleClickOn(item("trackName"));
    QQuickItem* field = item("trackNameField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasActiveFocus());
    // What else the document publishes meanwhile leaves the edit where it is.
    engine().toggleMute(track(2).id);
    EXPECT_EQ(item("trackNameField"), field);
    EXPECT_TRUE(field->hasActiveFocus());
}

} // namespace
} // namespace ve

namespace ve {
namespace {

QVariantMap menuEntry(const QVariantList& menu, const QString& title)
{
    for (const QVariant& entry : menu) {
        if (entry.toMap().value("title").toString() == title) {
            return entry.toMap();
        }
    }
    return {};
}

TEST_F(CanvasQml, TheHostsMenuItemsReachItThroughSignals)
{
    ASSERT_NE(load(), nullptr);
    view->setOffersBatchRename(true);
    view->setOffersAddTrack(true);
    view->setTrackMenuActions({"Reorder by Velto Rename"});
    view->setTrackCategories({QVariantMap{{"name", "Drums"}, {"color", 0xFF0000}}});

    // Rename Tracks… with two tracks selected: their ids in document order, whichever was picked first.
    engine().selectTrack(track(3).id);
    engine().toggleTrackSelection(track(1).id);
    QStringList renamed;
    QObject::connect(view, &MultiTrackLayoutView::renameMultipleTracksRequested,
                     [&](const QStringList& ids) { renamed = ids; });
    const QVariantMap rename = menuEntry(view->headerMenu(1), "Rename Tracks…");
    ASSERT_FALSE(rename.isEmpty());
    view->runHeaderMenu(1, rename.value("command").toInt(), rename.value("argument").toInt());
    EXPECT_EQ(renamed, (QStringList{track(1).id.toString(QUuid::WithoutBraces),
                                    track(3).id.toString(QUuid::WithoutBraces)}));

    // The host's own action, with the track its menu was opened on.
    std::vector<std::pair<int, QString>> chosen;
    QObject::connect(view, &MultiTrackLayoutView::trackMenuActionChosen,
                     [&](int index, const QString& id) { chosen.emplace_back(index, id); });
    const QVariantMap reorder = menuEntry(view->headerMenu(2), "Reorder by Velto Rename");
    view->runHeaderMenu(2, reorder.value("command").toInt(), reorder.value("argument").toInt());
    EXPECT_EQ(chosen, (std::vector<std::pair<int, QString>>{{0, track(2).id.toString(QUuid::WithoutBraces)}}));

    // A category from the menu recolours the track.
    const QVariantMap drums = menuEntry(view->headerMenu(0), "Drums");
    view->runHeaderMenu(0, drums.value("command").toInt(), drums.value("argument").toInt());
    EXPECT_EQ(track(0).category, (TrackCategory{"Drums", 0xFF0000}));

    // Add Audio Files… from the track list.
    int adds = 0;
    QObject::connect(view, &MultiTrackLayoutView::addTrackRequested, [&] { ++adds; });
    const QVariantMap add = menuEntry(view->trackListMenu(), "Add Audio Files…");
    view->runTrackListMenu(add.value("command").toInt());
    EXPECT_EQ(adds, 1);
}

TEST_F(CanvasQml, OneSelectedTrackOffersRenameTrackEvenWithBatchRenameOffered)
{
    ASSERT_NE(load(), nullptr);
    view->setOffersBatchRename(true);
    engine().selectTrack(track(0).id);
    EXPECT_FALSE(menuEntry(view->headerMenu(0), "Rename Track").isEmpty());
    EXPECT_TRUE(menuEntry(view->headerMenu(0), "Rename Tracks…").isEmpty());
}

TEST_F(CanvasQml, TheVerticalZoomSetsTheRowHeightWithinItsRange)
{
    ASSERT_NE(load(), nullptr);
    const std::vector<std::pair<double, double>> cases{{2, 192}, {0.5, 48}, {0.1, 48}, {9, 384}};
    for (const auto& [zoom, height] : cases) {
        view->setVerticalZoom(zoom);
        EXPECT_DOUBLE_EQ(view->rowHeight(), height) << zoom;
    }
}

} // namespace
} // namespace ve

namespace ve {
namespace {

QQuickItem* menuItemAt(QObject* menu, int index)
{
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
    return item;
}

QStringList menuTexts(QObject* menu)
{
    QStringList texts;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = menuItemAt(menu, i);
        const QString text = item == nullptr ? QString() : item->property("text").toString();
        texts.push_back(text.isEmpty() ? QStringLiteral("—") : text);
    }
    return texts;
}

// Tracks arriving one batch after another, selections and category changes republish the
// document many times a second while a session loads; the closed menus make no entries for any of
// it, so none of that work (items, indicator images) holds the main thread. A menu's entries come
// from the click that opens it.
TEST_F(CanvasQml, TheTrackMenusMakeNoEntriesWhileTheyAreClosed)
{
    ASSERT_NE(load(1), nullptr);
    view->setTrackCategories({QVariantMap{{"name", "Drums"}, {"color", 0xFF0000}},
                              QVariantMap{{"name", "Bass"}, {"color", 0x00FF00}}});
    for (int count = 2; count <= 4; ++count) {
        preview.setTrackCount(count);
        engine().selectTrack(track(0).id);
        engine().setTrackCategory(track(count - 1).id, TrackCategory{"Bass", 0x00FF00});
        settle();
    }
    ASSERT_EQ(view->trackCount(), 4);

    QObject* listMenu = view->findChild<QObject*>("trackListMenu");
    ASSERT_NE(listMenu, nullptr);
    EXPECT_EQ(listMenu->property("count").toInt(), 0);
    for (int row = 0; row < 4; ++row) {
        QQuickItem* header = item("trackHeader" + QString::number(row));
        ASSERT_NE(header, nullptr) << row;
        QObject* menu = header->findChild<QObject*>("trackHeaderMenu" + QString::number(row));
        ASSERT_NE(menu, nullptr) << row;
        EXPECT_EQ(menu->property("count").toInt(), 0) << row;
    }

    // What the clicks give them before they pop up fills them.
    listMenu->setProperty("items", view->trackListMenu());
    EXPECT_GT(listMenu->property("count").toInt(), 0);
    QObject* first = item("trackHeader0")->findChild<QObject*>("trackHeaderMenu0");
    first->setProperty("items", view->headerMenu(0));
    EXPECT_GT(first->property("count").toInt(), 0);
}

TEST_F(CanvasQml, TheHostsCategoriesSitInACategorySubmenuThatRecoloursTheTrack)
{
    ASSERT_NE(load(), nullptr);
    view->setTrackCategories({QVariantMap{{"name", "Drums"}, {"color", 0xFF0000}},
                              QVariantMap{{"name", "Bass"}, {"color", 0x00FF00}}});
    engine().setTrackCategory(track(0).id, TrackCategory{"Bass", 0x00FF00});
    QQuickItem* header = item("trackHeader0");
    ASSERT_NE(header, nullptr);
    QObject* menu = header->findChild<QObject*>("trackHeaderMenu0");
    ASSERT_NE(menu, nullptr);
    // As a right click fills it before it pops up (not shown here: Qt 6.4 keeps the textures of
    // a shown menu's indicator images to the end of the process).
    menu->setProperty("items", view->headerMenu(0));

    // Sections apart, the categories in one submenu where the first of them stood.
    EXPECT_EQ(menuTexts(menu), (QStringList{"Rename Track", "—", "Reset Fader to 0.0 dB", "—", "Category",
                                            "Move Track Up", "Move Track Down", "—", "Remove Track"}));
    QObject* submenu = menuItemAt(menu, 4)->property("subMenu").value<QObject*>();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(menuTexts(submenu), (QStringList{"Drums", "Bass"}));
    EXPECT_FALSE(menuItemAt(submenu, 0)->property("checked").toBool());
    EXPECT_TRUE(menuItemAt(submenu, 1)->property("checked").toBool());

    QMetaObject::invokeMethod(menuItemAt(submenu, 0), "triggered");
    EXPECT_EQ(track(0).category, (TrackCategory{"Drums", 0xFF0000}));

    // Without categories there is no submenu.
    view->setTrackCategories({});
    menu->setProperty("items", view->headerMenu(0));
    EXPECT_FALSE(menuTexts(menu).contains("Category"));
}

} // namespace
} // namespace ve
