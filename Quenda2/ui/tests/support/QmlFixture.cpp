/*
 * Loads QML into a shown window, drives it with made-up input, and turns unexpected warnings into
 * test failures. The constructor puts the message trap in place first, then the animation driver,
 * the engine and the window, and the destructor takes them down before it reads the trap. Both
 * loaders create the root inside the window and hand it to place(), which makes it the root that
 * the finders search. The waiting methods run the event loop until a condition holds or a limit
 * passes. The message handler belongs to the whole process, so one fixture may live at a time.
 */
#include "QmlFixture.h"

#include "FrameAnimationDriver.h"

#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlError>
#include <QTimer>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest/QTest>

// The module's types and files come with its static plugin.
Q_IMPORT_QML_PLUGIN(QuendaUIPlugin)

namespace quenda::ui::test {

namespace {

// Platform chatter that says nothing about the QML under test (the offscreen and xcb plugins
// report what they do not support; the offscreen one cannot pass a window's size limits on or
// raise a window, and says so each time in the default category).
bool qmlFixtureIgnored(const QMessageLogContext& context, const QString& message)
{
    // A message can come without a category, and the empty string then matches no prefix.
    // Comparing seven characters takes in whatever lies below "qt.qpa.", such as qt.qpa.xcb.
    const char* category = context.category != nullptr ? context.category : "";
    return qstrncmp(category, "qt.qpa.", 7) == 0
           || message == QLatin1String("This plugin does not support propagateSizeHints()")
           || message == QLatin1String("This plugin does not support raise()");
}

} // namespace

// Collects messages from two sources, Qt's message handler and the engine's warnings signal. Qt
// may call the handler on any thread, so the lists are touched under the mutex.
struct QmlFixture::Trap {
    QMutex mutex;
    QStringList messages;
    // Patterns still waiting for their message. One left over when the fixture ends is a failure.
    std::vector<QRegularExpression> expected;
    // The handler found at the start. It still gets each message, ignored and expected ones too,
    // and is put back at the end.
    QtMessageHandler previous = nullptr;

    void record(const QString& text)
    {
        QMutexLocker lock(&mutex);
        // A pattern is used up by one message: with one pattern and the same warning twice, the
        // first erases the pattern and the second is kept as unexpected. The return must follow
        // the erase, which invalidates the iterator.
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (it->match(text).hasMatch()) {
                expected.erase(it);
                return;
            }
        }
        messages.append(text);
    }
};

namespace {

// Qt's message handler is a plain function with no place for user data, so it reaches the current
// fixture's trap through this pointer.
QmlFixture::Trap* qmlFixtureActiveTrap = nullptr;

void qmlFixtureMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QmlFixture::Trap* trap = qmlFixtureActiveTrap;
    // Debug and info output never fails a test; it is just passed on below.
    if (trap != nullptr && type != QtDebugMsg && type != QtInfoMsg && !qmlFixtureIgnored(context, message)) {
        trap->record(message);
    }
    if (trap != nullptr && trap->previous != nullptr) {
        trap->previous(type, context, message);
    }
}

} // namespace

QmlFixture::QmlFixture() : m_trap(std::make_unique<Trap>())
{
    EXPECT_EQ(qmlFixtureActiveTrap, nullptr) << "one QmlFixture at a time";
    // Set before the handler is installed, because without a trap the handler neither records a
    // message nor passes it on.
    qmlFixtureActiveTrap = m_trap.get();
    m_trap->previous = qInstallMessageHandler(qmlFixtureMessageHandler);

    // The animations' frames come from the fixture's driver, which Qt Quick's render loops on the
    // GUI thread leave in place; the threaded loop (Qt's choice for OpenGL on X) would install a
    // driver of its own and so refuse this one. The loop is chosen as the process's first window
    // is made.
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) {
        qputenv("QSG_RENDER_LOOP", "basic");
    }
    m_animations = std::make_unique<FrameAnimationDriver>();

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Otherwise the engine would also print each warning through the message handler, and the trap
    // would hold it twice.
    m_engine->setOutputWarningsToStandardError(false);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(),
                     [trap = m_trap.get()](const QList<QQmlError>& warnings) {
                         // The plain pointer is valid for as long as the connection: the
                         // destructor resets the engine while the trap still exists.
                         for (const QQmlError& warning : warnings) {
                             trap->record(warning.toString());
                         }
                     });
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::black);
}

QmlFixture::~QmlFixture()
{
    // The root goes while its window and engine still exist. Deleting is harmless when nothing was
    // loaded or the root is already gone, as the pointer is then null.
    delete m_root.data();
    m_window.reset();
    m_engine.reset();
    m_animations.reset();
    // Comes after the teardown, so warnings raised while items and engine are destroyed count as
    // well.
    checkNoMessages();
    {
        QMutexLocker lock(&m_trap->mutex);
        for (const QRegularExpression& pattern : m_trap->expected) {
            ADD_FAILURE() << "an expected message never came: " << pattern.pattern().toStdString();
        }
    }
    // The handler goes back before the pointer is cleared; in the other order a message in between
    // would reach neither the trap nor the previous handler.
    qInstallMessageHandler(m_trap->previous);
    qmlFixtureActiveTrap = nullptr;
}

UiEnvironment* QmlFixture::environment()
{
    return UiEnvironment::forWindow(m_window.get());
}

void QmlFixture::setContextProperty(const QString& name, QObject* object)
{
    // Set context properties before loading. A binding that is evaluated before its name exists
    // gives a ReferenceError warning, which the trap records as a failure.
    m_engine->rootContext()->setContextProperty(name, object);
}

void QmlFixture::setContextProperty(const QString& name, const QVariant& value)
{
    m_engine->rootContext()->setContextProperty(name, value);
}

namespace {

// The component's root made with the initial properties, in the window before the bindings settle
// (so that what the window passes down is there at once), and completed; null after a failure.
QQuickItem* createInWindow(QQmlComponent& component, QQmlContext* context, const QVariantMap& initialProperties,
                           QQuickWindow& window)
{
    if (component.isError()) {
        ADD_FAILURE() << "QML did not load: " << component.errorString().toStdString();
        return nullptr;
    }
    QObject* object = component.beginCreate(context);
    if (object == nullptr) {
        ADD_FAILURE() << "QML did not create: " << component.errorString().toStdString();
        return nullptr;
    }
    if (!initialProperties.isEmpty()) {
        // Has to happen between beginCreate and completeCreate, so that the first run of the
        // bindings sees these values and required properties count as set.
        component.setInitialProperties(object, initialProperties);
    }
    QQuickItem* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr) {
        // A creation that was begun has to be completed even when its object is refused, before
        // the object is deleted.
        component.completeCreate();
        ADD_FAILURE() << "the root object is not an Item: " << object->metaObject()->className();
        delete object;
        return nullptr;
    }
    item->setParentItem(window.contentItem());
    component.completeCreate();
    return item;
}

} // namespace

QQuickItem* QmlFixture::load(const QUrl& url)
{
    QQmlComponent component(m_engine.get(), url);
    QQuickItem* item = createInWindow(component, m_engine->rootContext(), m_initialProperties, *m_window);
    if (item == nullptr) {
        return nullptr;
    }
    // Some errors, such as a required property left unset, appear only when creation is completed,
    // so the component is asked a second time. The test fails, but the item is still placed and
    // returned.
    if (component.isError()) {
        ADD_FAILURE() << "QML did not complete: " << component.errorString().toStdString();
    }
    return place(item);
}

QQuickItem* QmlFixture::loadInline(const QByteArray& qml)
{
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/quenda-test/Inline.qml")));
    QQuickItem* item = createInWindow(component, m_engine->rootContext(), m_initialProperties, *m_window);
    return item != nullptr ? place(item) : nullptr;
}

QQuickItem* QmlFixture::place(QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    // The earlier root is deleted only now, when the new one exists, so a load that fails leaves
    // the earlier one in place.
    delete m_root.data();
    m_root = item;
    // An explicit size wins over the implicit one. A root with no width and an implicitWidth of
    // 700 gets 700; one with neither stays at 0, while the window is still made 1 pixel wide.
    const qreal width = item->width() > 0 ? item->width() : item->implicitWidth();
    const qreal height = item->height() > 0 ? item->height() : item->implicitHeight();
    // Fixes the root's size, so a later change of its implicit size does not resize it.
    item->setSize(QSizeF(width, height));
    m_window->resize(std::max(1, qRound(width)), std::max(1, qRound(height)));
    m_window->show();
    return item;
}

// Searches by object ownership: the root, then its QObject descendants, then the items owned below
// the window's content item. The first match wins, and a second object of the same name goes
// unnoticed. Items that have only a visual parent, such as a Repeater's delegates, can be missed
// here; findIn reaches them.
QObject* QmlFixture::findObject(const QString& objectName) const
{
    if (m_root == nullptr) {
        ADD_FAILURE() << "nothing is loaded";
        return nullptr;
    }
    if (m_root->objectName() == objectName) {
        return m_root;
    }
    // Items of a Control (its contentItem and background) are children of the control item.
    QObject* found = m_root->findChild<QObject*>(objectName);
    if (found == nullptr) {
        // The root is not found through this search, as setParentItem gave it a visual parent and
        // not an owner. It adds what the window itself holds.
        const QList<QQuickItem*> items = m_window->contentItem()->findChildren<QQuickItem*>(objectName);
        if (!items.isEmpty()) {
            found = items.front();
        }
    }
    if (found == nullptr) {
        ADD_FAILURE() << "no object named \"" << objectName.toStdString() << "\"";
    }
    return found;
}

QQuickItem* QmlFixture::find(const QString& objectName) const
{
    QObject* object = findObject(objectName);
    auto* item = qobject_cast<QQuickItem*>(object);
    // A missing object was already reported by findObject, so a failure is added here only for one
    // that exists but is no item.
    if (object != nullptr && item == nullptr) {
        ADD_FAILURE() << "\"" << objectName.toStdString() << "\" is not an Item";
    }
    return item;
}

// Walks the visual tree depth first from the scope. Unlike find, it returns null without adding a
// failure, so the caller can also use it to check that something is absent.
QQuickItem* QmlFixture::findIn(QQuickItem* scope, const QString& objectName)
{
    if (scope == nullptr) {
        return nullptr;
    }
    if (scope->objectName() == objectName) {
        return scope;
    }
    for (QQuickItem* child : scope->childItems()) {
        if (QQuickItem* found = findIn(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

namespace {

// Without a point it takes the middle: an item of 60 by 20 gives (30, 10), which is then mapped to
// the window and rounded to whole pixels. The item must not be null; the callers check that.
QPoint qmlFixtureScenePoint(QQuickItem* item, std::optional<QPointF> at)
{
    const QPointF local = at.value_or(QPointF(item->width() / 2, item->height() / 2));
    return item->mapToScene(local).toPoint();
}

} // namespace

// The click goes to the window at the item's position and not to the item itself, so anything
// lying over that point gets it first, as with a real mouse.
void QmlFixture::click(QQuickItem* item, Qt::MouseButton button, std::optional<QPointF> at)
{
    if (item == nullptr) {
        ADD_FAILURE() << "click on no item";
        return;
    }
    QTest::mouseClick(m_window.get(), button, Qt::NoModifier, qmlFixtureScenePoint(item, at));
}

// Separate from release, so that a test can look at the pressed state or let go at another point.
void QmlFixture::press(QQuickItem* item, std::optional<QPointF> at)
{
    if (item == nullptr) {
        ADD_FAILURE() << "press on no item";
        return;
    }
    QTest::mousePress(m_window.get(), Qt::LeftButton, Qt::NoModifier, qmlFixtureScenePoint(item, at));
}

void QmlFixture::release(QQuickItem* item, std::optional<QPointF> at)
{
    if (item == nullptr) {
        ADD_FAILURE() << "release on no item";
        return;
    }
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, Qt::NoModifier, qmlFixtureScenePoint(item, at));
}

void QmlFixture::hover(QQuickItem* item, std::optional<QPointF> at)
{
    if (item == nullptr) {
        ADD_FAILURE() << "hover over no item";
        return;
    }
    QTest::mouseMove(m_window.get(), qmlFixtureScenePoint(item, at));
}

void QmlFixture::wheel(QQuickItem* item, int degrees, std::optional<QPointF> at)
{
    if (item == nullptr) {
        ADD_FAILURE() << "wheel over no item";
        return;
    }
    const QPointF scene = qmlFixtureScenePoint(item, at);
    // Qt counts wheel angles in eighths of a degree, hence the factor: 15 degrees become 120, one
    // notch of a common mouse. The pixel delta stays empty, so the receiver has just the angle to
    // go by.
    QWheelEvent event(scene, m_window->mapToGlobal(scene), QPoint(), QPoint(0, degrees * 8), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_window.get(), &event);
}

// An item has active focus only in an active window, so the window is activated first. With a null
// item that is all it does, and the focus stays where it was.
void QmlFixture::focus(QQuickItem* item)
{
    if (!m_window->isActive()) {
        QSignalSpy activated(m_window.get(), &QWindow::activeChanged);
        m_window->requestActivate();
        // activeChanged is also sent when the window loses activation, so the state is read again
        // after each signal. The limit applies to each wait and not to their sum.
        while (!m_window->isActive()) {
            if (!activated.wait(static_cast<int>(watchdog.count()))) {
                ADD_FAILURE() << "the window never became active";
                return;
            }
        }
    }
    if (item != nullptr) {
        item->forceActiveFocus(Qt::OtherFocusReason);
    }
}

void QmlFixture::keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    focus(nullptr);
    QTest::keyClick(m_window.get(), key, modifiers);
}

void QmlFixture::typeText(const QString& text)
{
    focus(nullptr);
    for (const QChar character : text) {
        // Qt's key codes for Latin letters and digits equal their upper-case character codes, so
        // "a" gives Key_A and "0" gives Key_0. The text sent along keeps the case as typed, and no
        // Shift is reported for a capital.
        const auto key = static_cast<Qt::Key>(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, m_window.get(), key, QString(character), Qt::NoModifier);
    }
}

bool QmlFixture::waitFor(QSignalSpy& spy, std::chrono::milliseconds limit)
{
    // QSignalSpy::wait looks only for a new emission, so one that came earlier has to be accepted
    // here. To wait for another, clear the spy or make a new one.
    if (!spy.isEmpty()) {
        return true;
    }
    return spy.wait(static_cast<int>(limit.count()));
}

bool QmlFixture::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    // The watchdog's own timer wakes the loop when nothing else would.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(limit);
    // The condition is read before the timer, so it gets a last look after the limit has passed,
    // and one that already holds succeeds without running the loop.
    while (!done()) {
        if (!guard.isActive()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

qint64 QmlFixture::frames() const
{
    return m_animations->frames();
}

bool QmlFixture::waitForFrame(std::chrono::milliseconds limit)
{
    // Made before the update is requested, so a frame swapped from here on counts and an earlier
    // one does not.
    QSignalSpy drawn(m_window.get(), &QQuickWindow::frameSwapped);
    m_window->update();
    return drawn.wait(static_cast<int>(limit.count()));
}

void QmlFixture::holdFrames()
{
    m_animations->hold();
}

void QmlFixture::releaseFrames()
{
    m_animations->release();
}

bool QmlFixture::runFrames(int count, std::chrono::milliseconds limit)
{
    // Counts ticks of the animation driver and not drawn frames: at 12, a count of 3 waits for 15.
    // The driver ticks only while it runs and is not held; otherwise the count stands still and
    // this returns false at the limit.
    const qint64 target = m_animations->frames() + count;
    return waitUntil([&] { return m_animations->frames() >= target; }, limit);
}

namespace {

// A hidden item ends the walk of its branch. The flag is passed by value, so being inside a popup
// holds for an item's descendants and not for its siblings. Texts are added in depth-first child
// order.
void collectPopupTexts(QQuickItem* item, bool inPopup, QStringList& texts)
{
    if (!item->isVisible()) {
        return;
    }
    // The class is matched by name, which needs no private Qt header and takes in derived classes
    // too.
    inPopup = inPopup || item->inherits("QQuickPopupItem");
    if (inPopup && item->inherits("QQuickText")) {
        texts.push_back(item->property("text").toString());
    }
    for (QQuickItem* child : item->childItems()) {
        collectPopupTexts(child, inPopup, texts);
    }
}

} // namespace

QStringList QmlFixture::shownPopupTexts() const
{
    QStringList texts;
    collectPopupTexts(m_window->contentItem(), false, texts);
    return texts;
}

bool QmlFixture::waitForPopupTexts(const QStringList& texts)
{
    // The whole list must match, order and duplicates included; a further visible text in any open
    // popup keeps it from matching.
    return waitForPopups([&](const QStringList& shown) { return shown == texts; });
}

bool QmlFixture::waitForPopupText(const QString& text)
{
    // One text must equal the given string in full; a part of a longer text does not count.
    return waitForPopups([&](const QStringList& shown) { return shown.contains(text); });
}

bool QmlFixture::waitForPopups(const std::function<bool(const QStringList&)>& done)
{
    const QDeadlineTimer deadline(watchdog);
    while (!done(shownPopupTexts())) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

QImage QmlFixture::grab()
{
    return m_window->grabWindow();
}

void QmlFixture::expectMessage(const QRegularExpression& pattern)
{
    QMutexLocker lock(&m_trap->mutex);
    // Must be called before the message comes, as messages already recorded are not matched again.
    // The pattern may match anywhere in the text unless it is anchored.
    m_trap->expected.push_back(pattern);
}

QStringList QmlFixture::messages() const
{
    // Gives a copy and leaves the record as it is, so messages read here still fail the test at
    // the end.
    QMutexLocker lock(&m_trap->mutex);
    return m_trap->messages;
}

void QmlFixture::checkNoMessages()
{
    QStringList messages;
    {
        QMutexLocker lock(&m_trap->mutex);
        // The swap empties the record, so a test can call this midway and no message is reported
        // twice. The lock is released before the failures are added.
        messages.swap(m_trap->messages);
    }
    for (const QString& message : messages) {
        ADD_FAILURE() << "QML reported: " << message.toStdString();
    }
}

namespace {

// Follows both owned and visual children, since an item may be reachable through just one of them.
// Many are reachable through both, and the seen set keeps them from being walked twice.
void collectQmlTypes(QObject* object, std::set<QObject*>& seen, std::set<std::string>& types)
{
    if (!seen.insert(object).second) {
        return;
    }
    for (const QMetaObject* meta = object->metaObject(); meta != nullptr; meta = meta->superClass()) {
        std::string name = meta->className();
        // The engine names the class of a QML file's type with this marker and a number:
        // "VPicker_QMLTYPE_12" is stored as "VPicker". The base classes are visited too, so a type
        // built on another QML type adds both names.
        if (const auto cut = name.find("_QMLTYPE_"); cut != std::string::npos) {
            types.insert(name.substr(0, cut));
        }
    }
    for (QObject* child : object->children()) {
        collectQmlTypes(child, seen, types);
    }
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems()) {
            collectQmlTypes(child, seen, types);
        }
    }
}

} // namespace

std::set<std::string> QmlFixture::qmlTypesBelow(QObject* root)
{
    std::set<QObject*> seen;
    std::set<std::string> types;
    if (root != nullptr) {
        collectQmlTypes(root, seen, types);
    }
    return types;
}
} // namespace quenda::ui::test
