#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quenda::ui {
class UiEnvironment;
}

namespace quenda::ui::test {

class FrameAnimationDriver;

// Loads one QML file (or inline QML) of the module Quenda.UI into a window of its own, with the
// fakes a test injects, and fails the test on any QML warning or error (and any qWarning or
// worse) while it lives. It finds items by objectName, sends mouse and key events, and waits on
// signals or states (the time-out only guards against a hang). While it lives, every animation
// runs on frames of virtual time (FrameAnimationDriver), one after each frame the window draws:
// what a test sees after a few turns of the event loop is a few frames into a transition at most,
// however loaded the machine is.
//
//     QmlFixture qml;
//     qml.setInitialProperties({{"model", QVariant::fromValue(&fakeModel)}});
//     QQuickItem* root = qml.loadInline("import Quenda.UI\nQuendaCTAStyle { text: \"Go\" }");
//     qml.click(root);
//     EXPECT_EQ(fakeModel.clicks(), 1);
class QmlFixture {
public:
    static constexpr std::chrono::milliseconds watchdog{5000};

    QmlFixture();
    ~QmlFixture();
    QmlFixture(const QmlFixture&) = delete;
    QmlFixture& operator=(const QmlFixture&) = delete;

    QQmlEngine& engine() { return *m_engine; }
    QQuickWindow* window() const { return m_window.get(); }
    // The window's environment (reduce motion, panel chrome, ...): set it before loading.
    UiEnvironment* environment();

    // Injection: properties of the root object given at creation (required properties too), and
    // context properties seen by every file the engine loads.
    void setInitialProperties(const QVariantMap& properties) { m_initialProperties = properties; }
    void setContextProperty(const QString& name, QObject* object);
    void setContextProperty(const QString& name, const QVariant& value);

    // Loads the file (e.g. QUrl("qrc:/qt/qml/Quenda/UI/QuendaButton.qml")) or the inline text
    // into the window, sized to its implicit size unless it has one, and shows the window. A load
    // error fails the test and returns null.
    QQuickItem* load(const QUrl& url);
    QQuickItem* loadInline(const QByteArray& qml);
    QQuickItem* root() const { return m_root; }

    // The item below the root (or the root) with this objectName; fails the test when none.
    QQuickItem* find(const QString& objectName) const;
    template <typename T> T* find(const QString& objectName) const { return qobject_cast<T*>(findObject(objectName)); }
    QObject* findObject(const QString& objectName) const;
    // The first item of that objectName in `scope`'s item tree (depth first, `scope` itself
    // included), visible or not; null when `scope` is null or none is named so. For items a
    // repeater or a loader made, which are not QObject children of the root.
    static QQuickItem* findIn(QQuickItem* scope, const QString& objectName);

    // Input, at the item's centre unless a point (in the item's coordinates) is given.
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton, std::optional<QPointF> at = {});
    void press(QQuickItem* item, std::optional<QPointF> at = {});
    void release(QQuickItem* item, std::optional<QPointF> at = {});
    void hover(QQuickItem* item, std::optional<QPointF> at = {});
    // One mouse-wheel turn over the item: positive `degrees` away from the user (scrolls up).
    void wheel(QQuickItem* item, int degrees, std::optional<QPointF> at = {});
    void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeText(const QString& text);
    // Gives the item the active focus (and the window the activation it needs for keys).
    void focus(QQuickItem* item);

    // Waits until `signal` of `object` is emitted (or has been since the spy was made); false on
    // the watchdog.
    // The QML types (file names without ".qml", with the types they build on) of `root` and of
    // everything below it, visual children and owned objects alike.
    static std::set<std::string> qmlTypesBelow(QObject* root);

    static bool waitFor(QSignalSpy& spy, std::chrono::milliseconds limit = watchdog);
    template <typename Func>
    static bool waitFor(const typename QtPrivate::FunctionPointer<Func>::Object* object, Func signal,
                        std::chrono::milliseconds limit = watchdog)
    {
        QSignalSpy spy(object, signal);
        return waitFor(spy, limit);
    }
    // Turns the event loop (the window drawing and the animations ticking meanwhile) until `done`
    // holds, e.g. an item shown in full after its fade or a transition over; false on the watchdog.
    static bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = watchdog);

    // Turns the event loop until the window draws a frame: what changed before is laid out, and a
    // transition the layout starts has started (the animations tick after the frame); false on
    // the watchdog.
    bool waitForFrame(std::chrono::milliseconds limit = watchdog);
    // The animations' frames ticked so far, and the event loop turned until `count` more are
    // (false on the watchdog: none is ticked while no animation runs).
    qint64 frames() const;
    bool runFrames(int count, std::chrono::milliseconds limit = watchdog);
    // No animation frame is ticked between the two: what a test reads there is where its steps
    // left each transition, exactly (the windows still draw and lay out).
    void holdFrames();
    void releaseFrames();

    // The texts the window's shown popups (a tooltip, a menu) draw now, in the order of their items.
    QStringList shownPopupTexts() const;
    // Turns the event loop (a tooltip's delay is a timer of its own) until the shown popups draw
    // exactly `texts`; false on the watchdog.
    bool waitForPopupTexts(const QStringList& texts);
    // The same until one of the shown popups draws the text, whatever the others draw.
    bool waitForPopupText(const QString& text);

    // Renders the window and returns its image (needs a display with OpenGL: the "Drawing" tests).
    QImage grab();

    // A message the test provokes on purpose: the next one matching is taken and does not fail.
    void expectMessage(const QRegularExpression& pattern);
    // The failing messages so far (the destructor fails the test if any remain).
    QStringList messages() const;
    // Fails the test now if any message came, and forgets them.
    void checkNoMessages();

    // The messages caught while the fixture lives (its message handler reaches it).
    struct Trap;

private:
    bool waitForPopups(const std::function<bool(const QStringList&)>& done);
    QQuickItem* place(QObject* object);
    void sendMouse(QEvent::Type type, QQuickItem* item, Qt::MouseButton button, std::optional<QPointF> at);

    std::unique_ptr<FrameAnimationDriver> m_animations;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    QVariantMap m_initialProperties;
    std::unique_ptr<Trap> m_trap;
};

} // namespace quenda::ui::test
