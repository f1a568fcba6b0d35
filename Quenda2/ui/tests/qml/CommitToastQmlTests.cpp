// The commit toast on screen: its message and symbol, the click that dismisses it, and the timer
// that takes it away on virtual time.

#include "support/QmlFixture.h"

#include <Quenda2/ui/CommitToast.h>
#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

#include <memory>

using namespace std::chrono_literals;
using quenda::ui::CommitToastModel;
using quenda::ui::test::QmlFixture;

namespace {

// One CommitToast whose time is a virtual clock, so a test decides when it runs out. The QML plays
// the toast's owner: it counts each dismissed signal and sets shown to false in answer.
struct ToastScreen {
    ToastScreen()
    {
        // Set before the QML is loaded, since the setting is for toasts made afterwards; the
        // sleeper in place until now is kept so the destructor can put it back.
        previous = CommitToastModel::setSleeperForNewToasts(&time);
        qml.environment()->setReduceMotion(true);
        root = qml.loadInline("import QtQuick\nimport Quenda.UI\n"
                              "CommitToast { property int dismissals: 0; shown: true; message: \"Added “Demo” to the queue\";"
                              " onDismissed: { dismissals += 1; shown = false } }");
    }
    // The toast goes first; the sleep its end cancels then finishes before the clock goes.
    ~ToastScreen()
    {
        qmlFixture.reset();
        time.runUntilIdle();
        CommitToastModel::setSleeperForNewToasts(previous);
    }

    int dismissals() const { return root->property("dismissals").toInt(); }

    sk::VirtualTime time;
    sk::Sleeper* previous = nullptr;
    std::unique_ptr<QmlFixture> qmlFixture;
    // Members are initialised in declaration order, so qmlFixture must come before qml: it starts
    // empty, and this line then fills it and binds the reference. The reference dangles once the
    // destructor has reset qmlFixture.
    QmlFixture& qml = *(qmlFixture = std::make_unique<QmlFixture>());
    QQuickItem* root = nullptr;
};

TEST(CommitToastQml, showsTheMessageBesideTheCheckmarkInTheAccentColour)
{
    ToastScreen screen;
    ASSERT_NE(screen.root, nullptr);
    EXPECT_EQ(screen.qml.find("commitToastText")->property("text").toString(), "Added “Demo” to the queue");
    QQuickItem* icon = screen.qml.find("commitToastIcon");
    EXPECT_EQ(icon->property("text").toString(), quenda::ui::Theme::symbol("checkmark.circle.fill"));
    EXPECT_EQ(icon->property("color").value<QColor>().rgba(), quenda::ui::Theme::ember().toRgb().rgba());
    // 120 points of room below the capsule.
    EXPECT_EQ(screen.root->implicitHeight() - screen.qml.find("commitToastCapsule")->height(), 120);
}

TEST(CommitToastQml, goesAwayAfter4Point5SecondsOrAtAClick)
{
    {
        ToastScreen screen;
        ASSERT_NE(screen.root, nullptr);
        // Lets the toast start its sleep at virtual zero. 4400 ms then leaves it up, and another
        // 100 ms reaches 4500 ms, where one dismissal is due.
        screen.time.runUntilIdle();
        screen.time.advance(4400ms);
        screen.time.runUntilIdle();
        EXPECT_EQ(screen.dismissals(), 0);
        screen.time.advance(100ms);
        screen.time.runUntilIdle();
        EXPECT_EQ(screen.dismissals(), 1);
    }
    {
        ToastScreen screen;
        ASSERT_NE(screen.root, nullptr);
        screen.qml.click(screen.qml.find("commitToastDismiss"));
        EXPECT_EQ(screen.dismissals(), 1);
        // Well past the 4.5 seconds: a click must leave no timer behind that dismisses a second
        // time.
        screen.time.advance(10s);
        screen.time.runUntilIdle();
        EXPECT_EQ(screen.dismissals(), 1);
    }
}

} // namespace
