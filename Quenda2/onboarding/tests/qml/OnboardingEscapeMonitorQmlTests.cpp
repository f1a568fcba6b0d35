// The tour's Escape monitor on the application's real event stream: an Escape meant for another
// window of the program, a modal dialog or a pop-up of the main window goes there and leaves the
// tour as it was, with no hint; once nothing stands over the main window, two Escapes there leave
// the tour.

#include "OnboardingLayerObjects.h"
#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using namespace quenda::onboarding;
using quenda::ui::test::QmlFixture;

namespace {

// The main window: the tour's layer, and a pop-up that takes the keyboard while it is open and
// does not close on Escape (its content counts the Escapes it is given).
constexpr const char* mainWindowScene = R"(
import QtQuick
import QtQuick.Controls
import Quenda.Onboarding
Item {
    id: root
    required property QtObject tour
    width: 900
    height: 600
    OnboardingMainWindowLayer { anchors.fill: parent; tour: root.tour }
    Popup {
        id: popup
        objectName: "keyboardPopup"
        property int escapes: 0
        modal: true
        focus: true
        closePolicy: Popup.NoAutoClose
        width: 300
        height: 160
        contentItem: Item {
            focus: true
            Keys.onEscapePressed: popup.escapes += 1
        }
    }
}
)";

// Another window of the program, counting the Escapes its content is given.
constexpr const char* otherWindowScene = R"(
import QtQuick
Window {
    id: other
    property int escapes: 0
    width: 320
    height: 200
    Item {
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: other.escapes += 1
    }
}
)";

struct EscapeWorld {
    QmlFixture qml;
    ApplicationEventMonitors monitors{[this] { return static_cast<QWindow*>(qml.window()); }};
    test::TourHarness tour{&monitors};
    QQuickItem* root = nullptr;
    std::unique_ptr<QQuickWindow> other;

    EscapeWorld()
    {
        test::addMainWindowLayerObjects(tour);
        qml.setInitialProperties({{"tour", QVariant::fromValue(static_cast<QObject*>(tour.state.get()))}});
        root = qml.loadInline(mainWindowScene);
    }

    QQuickItem* hint() const { return QmlFixture::findIn(root, QStringLiteral("tourEscapeHint")); }
    QObject* popup() const { return root->findChild<QObject*>(QStringLiteral("keyboardPopup")); }

    // Shows another window of the program, modal over the main window or not, and activates it.
    QQuickWindow* openWindow(Qt::WindowModality modality)
    {
        QQmlComponent component(&qml.engine());
        component.setData(otherWindowScene, QUrl());
        other.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!other) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        other->setModality(modality);
        other->setTransientParent(qml.window());
        other->show();
        other->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(other.get()));
        return other.get();
    }
};

// What stands over the main window, where an Escape pressed then goes, and how many it was given.
struct Interruption {
    const char* name;
    std::function<QWindow*(EscapeWorld&)> open;
    std::function<int(EscapeWorld&)> escapesGiven;
    std::function<void(EscapeWorld&)> close;
};

const Interruption interruptions[] = {
    {"another window of the program",
     [](EscapeWorld& w) { return w.openWindow(Qt::NonModal); },
     [](EscapeWorld& w) { return w.other->property("escapes").toInt(); },
     [](EscapeWorld& w) { w.other.reset(); }},
    {"a modal dialog over the main window",
     [](EscapeWorld& w) { return w.openWindow(Qt::ApplicationModal); },
     [](EscapeWorld& w) { return w.other->property("escapes").toInt(); },
     [](EscapeWorld& w) { w.other.reset(); }},
    {"a pop-up of the main window holding the keyboard",
     [](EscapeWorld& w) -> QWindow* {
         w.qml.focus(nullptr);
         QMetaObject::invokeMethod(w.popup(), "open");
         EXPECT_TRUE(QTest::qWaitFor([&] { return w.popup()->property("opened").toBool(); }, 3000));
         return w.qml.window();
     },
     [](EscapeWorld& w) { return w.popup()->property("escapes").toInt(); },
     [](EscapeWorld& w) {
         QMetaObject::invokeMethod(w.popup(), "close");
         EXPECT_TRUE(QTest::qWaitFor([&] { return !w.popup()->property("visible").toBool(); }, 3000));
     }},
};

TEST(OnboardingEscapeMonitorQml, AnEscapeForADialogAPopUpOrAnotherWindowGoesThereAndTheTourStays)
{
    for (const Interruption& interruption : interruptions) {
        SCOPED_TRACE(interruption.name);
        EscapeWorld w;
        ASSERT_NE(w.root, nullptr);
        w.tour.start("import", 0);
        ASSERT_TRUE(w.tour.state->isOnScreen());
        QWindow* target = interruption.open(w);
        ASSERT_NE(target, nullptr);

        for (int press = 1; press <= 2; ++press) {
            QTest::keyClick(target, Qt::Key_Escape);
            quenda::test::drainEvents();
            EXPECT_EQ(interruption.escapesGiven(w), press);
            EXPECT_FALSE(w.tour.state->awaitingSecondEscapeToLeave());
            EXPECT_FALSE(w.hint()->isVisible());
            EXPECT_TRUE(w.tour.state->isOnScreen());
        }

        // With nothing over the main window again, its Escapes are the tour's: the first shows the
        // hint, the second leaves.
        interruption.close(w);
        w.qml.keyClick(Qt::Key_Escape);
        quenda::test::drainEvents();
        EXPECT_TRUE(w.tour.state->awaitingSecondEscapeToLeave());
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.hint()->opacity() == 1; }, 3000));
        w.qml.keyClick(Qt::Key_Escape);
        quenda::test::drainEvents();
        EXPECT_FALSE(w.tour.state->isOnScreen());
        EXPECT_TRUE(w.tour.state->hasCompletedOnboarding());
    }
}

} // namespace
