/*
 * Tests the QML pieces that show a running or failed operation: the progress bar, the header with
 * its spinner or percentage, a phase row, the failure buttons and a text divider. Each test wraps
 * one element in progressQmlScene, loads it and reads its inner items by object name. Tests of the
 * header also hold a ProgressQmlTime, which puts its delays on a clock that moves only when the
 * test advances it. Reduced motion is switched on where a value must be readable right after it is
 * set.
 */
#include <Quenda2/ui/EmberProgressBar.h>
#include <Quenda2/ui/OperationFailureActions.h>
#include <Quenda2/ui/OperationPhaseRow.h>
#include <Quenda2/ui/OperationProgressHeader.h>
#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QQuickItem>

#include <chrono>

using namespace std::chrono_literals;
using quenda::ui::test::QmlFixture;

namespace {

// Only the imports are added, so the body must be one complete root object.
QByteArray progressQmlScene(const QByteArray& body)
{
    return QByteArray("import QtQuick\nimport Quenda.UI\n") + body + "\n";
}

// QML headers made while it lives sleep on its virtual time.
struct ProgressQmlTime {
    // The setter hands back the sleeper it replaces, which is kept for the destructor. Create this
    // before the QmlFixture: headers then take this sleeper when they are made, and the fixture
    // with its headers is destroyed while the time still exists.
    ProgressQmlTime() : previous(quenda::ui::OperationProgressHeaderModel::setSleeperForNewHeaders(&time)) {}
    ~ProgressQmlTime() { quenda::ui::OperationProgressHeaderModel::setSleeperForNewHeaders(previous); }
    sk::VirtualTime time;
    // Members are initialised in declaration order, so time is already constructed when its
    // address is passed on to initialise this one.
    sk::Sleeper* previous;
};

} // namespace

TEST(OperationProgressQmlTests, theBarFillsItsShareOfTheWidthAndJumpsWithReducedMotion)
{
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    QQuickItem* bar = qml.loadInline(progressQmlScene("EmberProgressBar { width: 200; value: 0.125 }"));
    ASSERT_NE(bar, nullptr);
    QQuickItem* fill = qml.find(QStringLiteral("fill"));
    // 0.125 of 200 is 25.
    EXPECT_DOUBLE_EQ(fill->width(), 25);
    EXPECT_DOUBLE_EQ(bar->height(), 8);
    auto* model = qvariant_cast<quenda::ui::EmberProgressBarModel*>(bar->property("model"));
    ASSERT_NE(model, nullptr);
    // The spoken value is rounded to a whole number: 12.5 becomes 13.
    EXPECT_EQ(model->accessibleValue(), QStringLiteral("13 percent"));

    // Two values follow each other with no events between them; the fill must stand at the last
    // one, 0.8 * 200 = 160.
    bar->setProperty("value", 0.2);
    bar->setProperty("value", 0.8);
    EXPECT_DOUBLE_EQ(fill->width(), 160);
    // A value above 1 fills the whole bar and no more, and a bar without width has a fill of 0.
    bar->setProperty("value", 1.7);
    EXPECT_DOUBLE_EQ(fill->width(), 200);
    bar->setWidth(0);
    EXPECT_DOUBLE_EQ(fill->width(), 0);
}

TEST(OperationProgressQmlTests, theBarSpringsToANewValueWhenMotionIsNotReduced)
{
    QmlFixture qml;
    QQuickItem* bar = qml.loadInline(progressQmlScene("EmberProgressBar { width: 200; value: 0 }"));
    ASSERT_NE(bar, nullptr);
    QQuickItem* fill = qml.find(QStringLiteral("fill"));

    bar->setProperty("value", 0.5);
    EXPECT_LT(fill->width(), 100); // on its way
    // Waits for one width change at a time, with a new spy for each round. The assertion ends the
    // test if the fill stops moving before it reaches 99.5, so the loop can't spin on a stuck
    // animation.
    while (fill->width() < 99.5) {
        QSignalSpy moved(fill, &QQuickItem::widthChanged);
        ASSERT_TRUE(QmlFixture::waitFor(moved));
    }
    EXPECT_NEAR(fill->width(), 100, 0.5);
}

TEST(OperationProgressQmlTests, theHeaderShowsASpinnerOrTheBarWithItsPercentage)
{
    struct Case {
        const char* fraction;
        bool bar;
        const char* percent;
    };
    // An undefined fraction means the spinner and no percentage. Numbers show the bar, limited to
    // 0 to 1 and rounded: 0.125 gives 13%, 1.7 gives 100%, and -0.2 gives 0% but still the bar.
    const Case cases[] = {
        {"undefined", false, ""}, {"0.125", true, "13%"}, {"1.7", true, "100%"}, {"-0.2", true, "0%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        ProgressQmlTime clock;
        QmlFixture qml;
        QQuickItem* header = qml.loadInline(progressQmlScene(
            QByteArray("OperationProgressHeader { width: 300; phase: \"Analyzing\"; fraction: ") + c.fraction + " }"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(qml.find(QStringLiteral("barLine"))->isVisible(), c.bar);
        EXPECT_EQ(qml.find(QStringLiteral("spinner"))->isVisible(), !c.bar);
        EXPECT_EQ(qml.find(QStringLiteral("percent"))->property("text").toString(), QString(c.percent));
        EXPECT_EQ(qml.find(QStringLiteral("phase"))->property("text").toString(), QStringLiteral("Analyzing"));
    }
}

TEST(OperationProgressQmlTests, theElaborationAppearsAfterEightSecondsOfOnePhaseAndGoesWithTheNext)
{
    ProgressQmlTime clock;
    QmlFixture qml;
    qml.environment()->setReduceMotion(true); // shown at once, without the fade
    QQuickItem* header = qml.loadInline(progressQmlScene(
        "OperationProgressHeader { width: 300; phase: \"Opening\"; elaboration: \"Still working.\" }"));
    ASSERT_NE(header, nullptr);
    QQuickItem* elaboration = qml.find(QStringLiteral("elaboration"));
    EXPECT_FALSE(elaboration->isVisible());

    // 7 s and then 1 s add up to the limit of 8 s, so the text is checked just before it and
    // exactly at it.
    clock.time.advance(7s);
    EXPECT_FALSE(elaboration->isVisible());
    clock.time.advance(1s);
    EXPECT_TRUE(elaboration->isVisible());
    EXPECT_DOUBLE_EQ(elaboration->opacity(), 1.0);
    // The header's height reaches below the top of the elaboration, so the text takes up room in
    // the layout once it is shown.
    EXPECT_GT(header->implicitHeight(), elaboration->y());

    // A new phase hides the text at once, without any advance of the clock.
    header->setProperty("phase", QStringLiteral("Reading tracks"));
    EXPECT_FALSE(elaboration->isVisible());
}

TEST(OperationProgressQmlTests, aPhaseRowDrawsItsStatesSymbolAndCutsLongTexts)
{
    QmlFixture qml;
    QQuickItem* row = qml.loadInline(progressQmlScene("OperationPhaseRow { width: 240; title: \"Bounce\"; phaseState: "
                                                      "OperationPhase.Warning; detail: \"Clipped\" }"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(qml.find(QStringLiteral("icon"))->property("text").toString(),
              quenda::ui::Theme::symbol(QStringLiteral("exclamationmark.triangle.fill")));
    EXPECT_EQ(qml.find(QStringLiteral("title"))->property("maximumLineCount").toInt(), 2);
    EXPECT_EQ(qml.find(QStringLiteral("detail"))->property("maximumLineCount").toInt(), 3);
    EXPECT_TRUE(qml.find(QStringLiteral("detail"))->isVisible());
    auto* model = qvariant_cast<quenda::ui::OperationPhaseRowModel*>(row->property("model"));
    ASSERT_NE(model, nullptr);
    // Title, state and detail are joined with commas, so the state that the symbol shows is also
    // put into words.
    EXPECT_EQ(model->accessibleLabel(), QStringLiteral("Bounce, done with a warning, Clipped"));

    // An empty detail is hidden and leaves no gap: the row is then exactly as high as its title.
    row->setProperty("detail", QString());
    EXPECT_FALSE(qml.find(QStringLiteral("detail"))->isVisible());
    EXPECT_DOUBLE_EQ(row->implicitHeight(), qml.find(QStringLiteral("title"))->height());
}

TEST(OperationProgressQmlTests, returnPressesTheDefaultFailureAction)
{
    struct Case {
        bool recoverable;
        bool retryShown;
        int retries;
        int backs;
    };
    // Return goes to Retry when the failure is recoverable, giving 1 retry and 0 backs. Otherwise
    // Retry is hidden and Return goes to Back, giving 0 and 1.
    for (const Case c : {Case{true, true, 1, 0}, Case{false, false, 0, 1}}) {
        SCOPED_TRACE(c.recoverable);
        QmlFixture qml;
        QQuickItem* actions = qml.loadInline(progressQmlScene(
            QByteArray("OperationFailureActions {\n width: 320\n property int retries: 0\n property int backs: 0\n"
                       " message: \"It failed.\"\n backTitle: \"Back to Home\"\n isRecoverable: ")
            + (c.recoverable ? "true" : "false") + "\n onRetry: retries += 1\n onBack: backs += 1\n}"));
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(qml.find(QStringLiteral("retryButton"))->isVisible(), c.retryShown);
        EXPECT_FALSE(qml.find(QStringLiteral("reassurance"))->isVisible());

        // The focus is put on the whole element and not on a button, so Return has to find the
        // default action itself.
        qml.focus(actions);
        qml.keyClick(Qt::Key_Return);
        EXPECT_EQ(actions->property("retries").toInt(), c.retries);
        EXPECT_EQ(actions->property("backs").toInt(), c.backs);

        qml.click(qml.find(QStringLiteral("backButton")));
        // Back can be clicked in both cases, and the click adds to what Return did: 0 + 1 = 1 when
        // recoverable, 1 + 1 = 2 when not.
        EXPECT_EQ(actions->property("backs").toInt(), c.backs + 1);
    }
}

TEST(OperationProgressQmlTests, theDividersRulesShareTheWidthTheTextLeaves)
{
    QmlFixture qml;
    QQuickItem* divider =
        qml.loadInline(progressQmlScene("TextDivider { width: 300; text: \"or\"; color: \"white\" }"));
    ASSERT_NE(divider, nullptr);
    QQuickItem* leading = qml.find(QStringLiteral("leadingRule"));
    QQuickItem* trailing = qml.find(QStringLiteral("trailingRule"));
    QQuickItem* label = qml.find(QStringLiteral("label"));
    EXPECT_DOUBLE_EQ(leading->width(), trailing->width());
    EXPECT_DOUBLE_EQ(leading->height(), 1);
    // The rules halve what the label and a fixed 16 leave of the width: a label 20 wide would give
    // (300 - 16 - 20) / 2 = 132 each.
    EXPECT_NEAR(leading->width() + trailing->width() + label->width() + 16, 300, 0.01);
    // The rules take the divider's colour at 0.3 opacity; white is opaque, so its alpha becomes
    // 0.3. The tolerance allows for QColor storing its components in integer steps.
    EXPECT_NEAR(leading->property("color").value<QColor>().alphaF(), 0.3, 0.01);
}
