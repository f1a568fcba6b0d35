// The whole session-settings page on screen: the cards and the routing step side by side or one
// under the other, the focused control keeping the focus across the change, the organise flow
// without the destination card, the gathering line while dropped files are read, and the routes
// filled in again for another destination.
#include "support/QmlFixture.h"
#include "support/ScriptedFilePicker.h"

#include <Quenda2/import/ImportScreenPagePreview.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QDir>
#include <QTemporaryDir>

#include <Quenda2/ui/FileImportModel.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using quenda::importscreen::ImportScreenPagePreview;
using quenda::ui::test::QmlFixture;

struct PageFixture {
    explicit PageFixture(const char* sample, int width = 1100, int rows = 0)
    {
        preview.setSample(QString::fromUtf8(sample));
        preview.setRowCount(rows);
        qml.setInitialProperties({{"screenPage", QVariant::fromValue(preview.screenPage())}});
        qml.loadInline("import QtQuick\nimport Quenda.Import\n"
                       "Item { width: " + QByteArray::number(width) + "; height: 800\n"
                       "  required property QtObject screenPage\n"
                       "  ImportSessionPage { objectName: \"page\"; anchors.fill: parent;"
                       " screenPage: parent.screenPage } }");
    }
    QQuickItem* item(const char* name) const
    {
        QCoreApplication::processEvents();
        return QmlFixture::findIn(qml.window()->contentItem(), QString::fromUtf8(name));
    }
    bool shown(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Sets the page's width and lets the other layout be built and laid out.
    void resize(int width)
    {
        qml.root()->setWidth(width);
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // How far below the top of `view` (a scroll view) the routing row's top lies.
    double rowTopIn(int row, const char* view) const
    {
        QQuickItem* card = item(("routingCard_" + std::to_string(row)).c_str());
        QQuickItem* scroller = item(view);
        if (!card || !scroller) {
            ADD_FAILURE() << "row " << row << " or " << view << " is not on screen";
            return -1;
        }
        return card->mapToItem(scroller, QPointF(0, 0)).y();
    }

    ImportScreenPagePreview preview;
    QmlFixture qml;
};

TEST(ImportSessionPageQml, TheLayoutFollowsTheWidthAndTheFocusStaysInItsControl)
{
    PageFixture world("import");
    EXPECT_TRUE(world.shown("regularLayout"));
    EXPECT_TRUE(world.shown("destinationCard"));
    EXPECT_TRUE(world.shown("regularRoutingList"));
    EXPECT_FALSE(world.shown("gatheringFiles"));
    // Four segments (a session is open) each get their whole title.
    for (const int width : {1100, 840}) {
        world.qml.root()->setWidth(width);
        QQuickItem* types = world.item("destinationTypes");
        ASSERT_NE(types, nullptr);
        EXPECT_GE(types->width(), types->implicitWidth()) << width;
    }
    world.qml.root()->setWidth(1100);
    world.preview.screenPage()->property("placement").value<QObject*>()->setProperty("importAtIndex", 3);
    QQuickItem* minutes = world.item("spotPart_Minutes");
    ASSERT_NE(minutes, nullptr);
    world.qml.focus(minutes);
    ASSERT_TRUE(minutes->hasActiveFocus());

    world.qml.root()->setWidth(640);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(world.shown("compactLayout"));
    EXPECT_FALSE(world.shown("regularLayout"));
    QQuickItem* moved = world.item("spotPart_Minutes");
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, minutes);
    EXPECT_TRUE(moved->hasActiveFocus()) << world.item("page")->property("rememberedFocus").toString().toStdString();
}

TEST(ImportSessionPageQml, ALayoutChangeBringsTheFirstSelectedRoutingRowToTheTop)
{
    // GIVEN the page with more routing rows than fit, none selected
    PageFixture world("import", 1100, 60);
    QObject* routing = world.preview.screenPage()->property("routing").value<QObject*>();

    // WHEN the window narrows, THEN the page scrolls the first row to its top
    world.resize(640);
    ASSERT_TRUE(world.shown("compactLayout"));
    EXPECT_NEAR(world.rowTopIn(0, "compactLayout"), 0.0, 1.0);

    // WHEN rows 21 and 30 are selected and the window widens, THEN the routing list scrolls the
    // first of them to its top
    QMetaObject::invokeMethod(routing, "click", Q_ARG(int, 29), Q_ARG(int, 0));
    QMetaObject::invokeMethod(routing, "click", Q_ARG(int, 20), Q_ARG(int, int(Qt::ControlModifier)));
    world.resize(1100);
    ASSERT_TRUE(world.shown("regularRoutingList"));
    EXPECT_NEAR(world.rowTopIn(20, "regularRoutingList"), 0.0, 1.0);

    // and narrowing again scrolls the page to it
    world.resize(640);
    EXPECT_NEAR(world.rowTopIn(20, "compactLayout"), 0.0, 1.0);
}

TEST(ImportSessionPageQml, ChoiceChangesSpringUnlessMotionIsReduced)
{
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        PageFixture world("import");
        world.qml.environment()->setReduceMotion(reduceMotion);
        QObject* page = world.preview.screenPage();
        // After each choice the page draws a frame: a card's new content is laid out then, and its
        // spring starts with that layout; the animations tick after the frame, so what is seen
        // is at most a frame or two into a spring or a fade, however loaded the machine is.

        // Spot adds its position field to the placement card.
        QQuickItem* placement = world.item("placementCard");
        page->property("placement").value<QObject*>()->setProperty("importAtIndex", 3);
        ASSERT_TRUE(world.qml.waitForFrame());
        EXPECT_EQ(placement->property("springing").toBool(), !reduceMotion);
        if (reduceMotion) {
            EXPECT_EQ(placement->height(), placement->property("contentHeight").toDouble());
        }

        // A selected routing row springs into its selected look.
        QMetaObject::invokeMethod(page->property("routing").value<QObject*>(), "click", Q_ARG(int, 0), Q_ARG(int, 0));
        ASSERT_TRUE(world.qml.waitForFrame());
        EXPECT_EQ(world.item("routingCard_0")->property("springing").toBool(), !reduceMotion);

        // The Template destination takes the Template Tracks card away, fading it out; the
        // destination card springs to its new content whatever the setting.
        page->property("destination").value<QObject*>()->setProperty("currentIndex", 3);
        ASSERT_TRUE(world.qml.waitForFrame());
        EXPECT_TRUE(world.item("destinationCard")->property("springing").toBool());
        EXPECT_EQ(world.shown("templateTracksCard"), !reduceMotion);
    }
}

TEST(ImportSessionPageQml, OrganiseHasNoDestinationAndTheGatheringLineShowsWhileFilesAreRead)
{
    {
        PageFixture world("organize");
        EXPECT_FALSE(world.shown("destinationCard"));
        EXPECT_TRUE(world.shown("templateTracksCard"));
    }
    PageFixture world("gathering");
    EXPECT_TRUE(world.shown("gatheringFiles"));
}

TEST(ImportSessionPageQml, TheSampleRateCardCountsTheConversionsOrWarns)
{
    {
        PageFixture world("sampleRateConvert");
        EXPECT_TRUE(world.shown("sampleRateCard"));
        EXPECT_EQ(world.preview.screenPage()->property("sampleRateText").toString(),
                  "2 files will be converted to 48 kHz on import (~1 s per file).");
    }
    PageFixture world("sampleRateWarning");
    EXPECT_EQ(world.preview.screenPage()->property("sampleRateKind").toString(), "warning");
    EXPECT_TRUE(world.preview.screenPage()->property("sampleRateText").toString().startsWith(
        "2 files are 44.1 kHz; this session is 48 kHz. Import Audio is set to Copy"));
}

TEST(ImportSessionPageQml, AnotherDestinationFillsTheRoutesInAgainFromWhatItOffers)
{
    // GIVEN the page over the open session, its first track on its category's bus
    PageFixture world("import");
    const auto firstRoute = [&world]() -> QString {
        QQuickItem* card = world.item("routingCard_0");
        QQuickItem* button = card ? QmlFixture::findIn(card, QStringLiteral("routePickerButton")) : nullptr;
        return button ? button->property("label").toString() : QStringLiteral("(no picker)");
    };
    EXPECT_EQ(firstRoute(), "Drum Bus");
    // WHEN a new session is chosen, which offers only its main output until it is made
    world.preview.screenPage()->property("destination").value<QObject*>()->setProperty("currentIndex", 1);
    // THEN the track is filled in with that output
    EXPECT_EQ(firstRoute(), "Out 1-2");
}

} // namespace

namespace {

TEST(ImportSessionPageChoosers, EachChooserOpensWhereItLastChoseAndHandsItsChoiceToTheDestination)
{
    QTemporaryDir sessions;
    const QString folder = sessions.path() + QStringLiteral("/Mixes");
    ASSERT_TRUE(QDir().mkpath(folder));
    quenda::ui::test::ScriptedFilePicker picker;
    ImportScreenPagePreview preview;
    preview.setPicker(&picker);
    QObject* page = preview.screenPage();
    QObject* destination = page->property("destination").value<QObject*>();

    QMetaObject::invokeMethod(page, "chooseFolder", Q_ARG(QObject*, nullptr));
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].allowedContentTypes.front(), quenda::uikit::ContentType::folder());
    EXPECT_FALSE(picker.requests[0].startingFolder.has_value());
    picker.answerFile(folder);
    EXPECT_EQ(destination->property("folderLabel").toString(), "Mixes");

    // The next time it opens beside the folder it chose.
    QMetaObject::invokeMethod(page, "chooseFolder", Q_ARG(QObject*, nullptr));
    ASSERT_EQ(picker.requests.size(), 2u);
    EXPECT_EQ(picker.requests[1].startingFolder, std::filesystem::path(sessions.path().toStdString()));

    // The session file chooser offers Pro Tools sessions and keeps its own folder.
    QMetaObject::invokeMethod(page, "chooseSessionFile", Q_ARG(QObject*, nullptr));
    ASSERT_EQ(picker.requests.size(), 3u);
    EXPECT_EQ(picker.requests[2].nameFilters, QStringList{"Pro Tools Session (*.ptx)"});
    EXPECT_FALSE(picker.requests[2].startingFolder.has_value());
    picker.answerFile(folder + QStringLiteral("/Song.ptx"));
    destination->setProperty("currentIndex", 2);
    EXPECT_EQ(destination->property("sessionFileLabel").toString(), "Song");
}

} // namespace
