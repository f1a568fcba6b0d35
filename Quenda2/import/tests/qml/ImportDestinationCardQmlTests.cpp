// The destination card on screen: the segments switch the card, typing the name shows its problem,
// the create button runs and gives way to the done line, and the open button opens the chosen file.
#include "support/QmlFixture.h"

#include <Quenda2/import/ImportDestinationPreview.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QQuickItem>

namespace {

using quenda::importscreen::ImportDestinationPreview;
using quenda::ui::test::QmlFixture;

// Loads one card over a preview in the named sample state. The preview is declared before the QML
// fixture, so it is destroyed after it and the destination outlives the items bound to it.
struct CardFixture {
    explicit CardFixture(const char* sample)
    {
        preview.setSample(QString::fromUtf8(sample));
        // Must come before loadInline: the root item declares destination as a required property,
        // which has to have its value when the item is created.
        qml.setInitialProperties({{"destination", QVariant::fromValue(preview.destination())}});
        qml.loadInline("import QtQuick\nimport Quenda.Import\n"
                       "Item { width: 500; height: 400\n"
                       "  required property QtObject destination\n"
                       "  ImportDestinationCard { objectName: \"card\"; width: 460; destination: parent.destination } }");
    }
    // The tests drive the destination by property name. A name has to match a declared property
    // exactly, as setProperty otherwise adds a dynamic one and the card does not change.
    QObject* view() const { return preview.destination(); }
    // isVisible also counts the ancestors, so an item inside a hidden card reads as not shown.
    bool shown(const char* name) const { return qml.find(QString::fromUtf8(name))->isVisible(); }
    QString text(const char* name) const { return qml.find(QString::fromUtf8(name))->property("text").toString(); }

    ImportDestinationPreview preview;
    QmlFixture qml;
};

// One fixture walks through the types by index: 2 brings up the existing-session card, 3 the
// template line together with the new-session steps that were hidden at the start.
TEST(ImportDestinationCardQml, TheChosenTypeDecidesWhichCardShows)
{
    CardFixture world("currentSession");
    EXPECT_TRUE(world.shown("currentSessionCard"));
    EXPECT_FALSE(world.shown("newSessionSteps"));
    world.view()->setProperty("currentIndex", 2);
    EXPECT_TRUE(world.shown("existingSessionCard"));
    EXPECT_FALSE(world.shown("openButton"));
    world.view()->setProperty("currentIndex", 3);
    EXPECT_TRUE(world.shown("templateLine"));
    EXPECT_TRUE(world.shown("newSessionSteps"));
    EXPECT_FALSE(world.shown("currentSessionCard"));
}

TEST(ImportDestinationCardQml, TheNameFieldShowsItsProblemAndTheCreateButtonCreates)
{
    CardFixture world("nameProblem");
    EXPECT_TRUE(world.shown("sessionNameProblem"));
    EXPECT_EQ(world.text("sessionNameProblem"), QString::fromUtf8("Can\u2019t contain: / :"));
    EXPECT_FALSE(world.qml.find("createButton")->isEnabled());
    // The name is set on the destination, not typed, so the next checks show that the problem line
    // and the field follow it.
    world.view()->setProperty("sessionName", "Album Mix");
    EXPECT_FALSE(world.shown("sessionNameProblem"));
    EXPECT_EQ(world.text("sessionName"), "Album Mix");
    // Stops the test here if the button is still disabled, since the click would then do nothing
    // and the later checks would fail for that reason.
    ASSERT_TRUE(world.qml.find("createButton")->isEnabled());
    world.qml.click(world.qml.find("createButton"));
    // Lets pending events run before the outcome is checked.
    quenda::test::drainEvents();
    EXPECT_FALSE(world.shown("createButton"));
    EXPECT_EQ(world.view()->property("creationStatusKind").toString(), "done");
}

// This sample already has a session file chosen, labelled "Song", so the open button is there from
// the start, unlike in the type-switching test.
TEST(ImportDestinationCardQml, TheOpenButtonOpensTheChosenFileAndGoes)
{
    CardFixture world("existing");
    ASSERT_TRUE(world.shown("openButton"));
    EXPECT_EQ(world.text("sessionFileLabel"), "Song");
    world.qml.click(world.qml.find("openButton"));
    quenda::test::drainEvents();
    EXPECT_FALSE(world.shown("openButton"));
    EXPECT_EQ(world.view()->property("openStatusKind").toString(), "done");
}

} // namespace
