#include "TestDriver.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocalSocket>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenda::app {

namespace {

using json = nlohmann::json;

// A folder only we may enter or change: ours, not a link, no access for group or others.
bool isPrivateFolderOfOurs(const QString& folder)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0) {
        return false;
    }
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

bool peerIsOurUser(qintptr socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

// Whether a search may return this object: an item only while it is visible.
bool isShown(QObject* object)
{
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        return item->isVisible();
    }
    if (auto* window = qobject_cast<QQuickWindow*>(object)) {
        return window->isVisible();
    }
    return true;
}

QObject* findShownIn(QObject* scope, const QString& name);

// A path segment names an object by its objectName, or as "[property=value]" by the text of
// one of its properties (for what has no name of ours: the desktop's dialogs' rows and buttons).
bool isNamed(QObject* object, const QString& name)
{
    if (name.startsWith(u'[') && name.endsWith(u']')) {
        const qsizetype equals = name.indexOf(u'=');
        if (equals < 0) {
            return false;
        }
        const QByteArray property = name.mid(1, equals - 1).toUtf8();
        const QVariant value = object->property(property.constData());
        return value.isValid() && value.toString() == name.mid(equals + 1, name.size() - equals - 2);
    }
    return object->objectName() == name;
}

QObject* findShownInItems(QQuickItem* item, const QString& name)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->isVisible() && isNamed(child, name)) {
            return child;
        }
        if (child->isVisible()) {
            if (QObject* found = findShownInItems(child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The first shown object of this name inside the scope: the scene's visible items first (so that
// what a person sees wins over a hidden twin), then the objects the scope owns.
QObject* findShownIn(QObject* scope, const QString& name)
{
    QQuickItem* sceneRoot = nullptr;
    if (auto* window = qobject_cast<QQuickWindow*>(scope)) {
        sceneRoot = window->contentItem();
    } else if (auto* item = qobject_cast<QQuickItem*>(scope)) {
        sceneRoot = item;
    }
    if (sceneRoot != nullptr) {
        if (QObject* found = findShownInItems(sceneRoot, name)) {
            return found;
        }
    }
    for (QObject* candidate : scope->findChildren<QObject*>()) {
        if (isNamed(candidate, name) && isShown(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

// A property, or a property of an object a property holds ("viewModel.trackCount").
QVariant propertyAt(QObject* object, const std::string& path)
{
    QVariant value;
    std::size_t start = 0;
    while (object != nullptr) {
        const std::size_t dot = path.find('.', start);
        const std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        value = object->property(name.c_str());
        if (dot == std::string::npos) {
            return value;
        }
        object = value.value<QObject*>();
        start = dot + 1;
    }
    return {};
}

json toJson(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return value.toString().toStdString();
    }
}

bool equalsJson(const QVariant& value, const json& expected)
{
    if (expected.is_boolean()) {
        return value.toBool() == expected.get<bool>();
    }
    if (expected.is_number()) {
        return value.toDouble() == expected.get<double>();
    }
    if (expected.is_string()) {
        return value.toString().toStdString() == expected.get<std::string>();
    }
    return false;
}

// A key's name: "Return", "Tab", "Escape", "Backspace", "Delete", "Space", the arrows "Up",
// "Down", "Left", "Right", or one letter or digit ("Z", "A", "7").
int qtKeyOf(const std::string& name)
{
    static const std::pair<const char*, int> named[] = {
        {"Return", Qt::Key_Return}, {"Tab", Qt::Key_Tab},     {"Escape", Qt::Key_Escape}, {"Backspace", Qt::Key_Backspace},
        {"Delete", Qt::Key_Delete}, {"Space", Qt::Key_Space}, {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
        {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
    };
    for (const auto& [text, key] : named) {
        if (name == text) {
            return key;
        }
    }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])) != 0) {
        return std::toupper(static_cast<unsigned char>(name[0]));
    }
    return 0;
}

// The text a key types with these keys held: none for the named keys or with Ctrl, Alt or Meta.
QString keyText(int key, Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return {};
    }
    if (key == Qt::Key_Space) {
        return QStringLiteral(" ");
    }
    if (key < 0x80 && std::isalnum(key) != 0) {
        const QChar character(key);
        return (modifiers & Qt::ShiftModifier) != 0 ? QString(character) : QString(character.toLower());
    }
    return {};
}

// A click's "button": "left" (the default) or "right".
std::optional<Qt::MouseButton> buttonOf(const std::string& name)
{
    if (name == "left") {
        return Qt::LeftButton;
    }
    if (name == "right") {
        return Qt::RightButton;
    }
    return std::nullopt;
}

// A click's "modifiers": the keys held through it, as ["Ctrl", "Shift"] ("Alt", "Meta" too).
std::optional<Qt::KeyboardModifiers> modifiersOf(const json& names)
{
    if (!names.is_array()) {
        return std::nullopt;
    }
    static const std::pair<const char*, Qt::KeyboardModifier> known[] = {{"Ctrl", Qt::ControlModifier},
                                                                        {"Shift", Qt::ShiftModifier},
                                                                        {"Alt", Qt::AltModifier},
                                                                        {"Meta", Qt::MetaModifier}};
    Qt::KeyboardModifiers held;
    for (const json& name : names) {
        const auto at = std::find_if(std::begin(known), std::end(known),
                                     [&](const auto& entry) { return name.is_string() && name == entry.first; });
        if (at == std::end(known)) {
            return std::nullopt;
        }
        held |= at->second;
    }
    return held;
}

// The files of Qt's QML modules that this process has loaded (their plugins), from its memory map.
json loadedQmlModuleFiles()
{
    const QString modules = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + u'/';
    QFile maps(QStringLiteral("/proc/self/maps"));
    json files = json::array();
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return files;
    }
    std::set<std::string> seen;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0) {
            continue;
        }
        const QString file = QString::fromUtf8(line.mid(slash)).trimmed();
        if (file.startsWith(modules) && seen.insert(file.toStdString()).second) {
            files.push_back(file.toStdString());
        }
    }
    return files;
}

} // namespace

class TestDriver::Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(std::unique_ptr<QLocalSocket> socket) : socket_(std::move(socket))
    {
        QObject::connect(socket_.get(), &QLocalSocket::readyRead, this, [this] { readRequests(); });
        backstop_.setInterval(100);
        QObject::connect(&backstop_, &QTimer::timeout, this, [this] {
            checkWaits();
            expireSettling();
        });
    }

    void attach(QQmlApplicationEngine& engine)
    {
        engine_ = &engine;
        for (QObject* root : engine.rootObjects()) {
            if (auto* window = qobject_cast<QQuickWindow*>(root)) {
                // Swapped on the render thread; looked at on ours.
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, this, [this] { onFrame(); }, Qt::QueuedConnection);
            }
        }
        readRequests();
    }

private:
    // A pointer request waiting for its target to come to rest.
    struct Settling {
        json id;
        QPointer<QQuickItem> item;
        std::function<void(QQuickItem*)> act;
        std::optional<QRectF> lastLook; // where it stood at the last look, if it could be clicked
        QDeadlineTimer deadline;
        std::string why; // why it could not be clicked at the last look
    };

    struct Wait {
        json id;
        QStringList path;
        std::optional<std::string> property;
        json expected;
        QDeadlineTimer deadline;
        bool absent = false;
    };

    void send(const json& message)
    {
        const std::string line = message.dump() + "\n";
        socket_->write(line.data(), static_cast<qint64>(line.size()));
        socket_->flush();
    }

    void reply(const json& id, json body)
    {
        body["id"] = id;
        body["ok"] = true;
        send(body);
    }

    void fail(const json& id, const std::string& error) { send({{"id", id}, {"ok", false}, {"error", error}}); }

    void onFrame()
    {
        if (!firstFrameSent_) {
            firstFrameSent_ = true;
            send({{"event", "firstFrame"}});
        }
        checkWaits();
    }

    QObject* find(const QStringList& path) const
    {
        if (engine_ == nullptr || path.isEmpty()) {
            return nullptr;
        }
        for (QObject* root : engine_->rootObjects()) {
            QObject* scope = root;
            if (isNamed(root, path.front())) {
                if (!isShown(root)) {
                    continue;
                }
            } else {
                scope = findShownIn(root, path.front());
            }
            for (qsizetype i = 1; scope != nullptr && i < path.size(); ++i) {
                scope = findShownIn(scope, path[i]);
            }
            if (scope != nullptr) {
                return scope;
            }
        }
        // Windows of their own beside the engine's (the shortcut print's name prompt), by name.
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            QObject* scope = qobject_cast<QQuickWindow*>(window);
            if (scope == nullptr || !window->isVisible() || window->objectName() != path.front()) {
                continue;
            }
            for (qsizetype i = 1; scope != nullptr && i < path.size(); ++i) {
                scope = findShownIn(scope, path[i]);
            }
            if (scope != nullptr) {
                return scope;
            }
        }
        return nullptr;
    }

    void readRequests()
    {
        if (engine_ == nullptr) {
            return;
        }
        while (socket_->canReadLine()) {
            const QByteArray line = socket_->readLine().trimmed();
            if (line.isEmpty()) {
                continue;
            }
            json request = json::parse(line.constData(), line.constData() + line.size(), nullptr, false);
            if (!request.is_object()) {
                fail(nullptr, "a request is one JSON object per line");
                continue;
            }
            // A value of the wrong type ("property": 5) is the sender's mistake, answered as such.
            try {
                handle(request);
            } catch (const json::exception& mistyped) {
                fail(request.contains("id") ? request["id"] : json(), std::string("a malformed request: ") + mistyped.what());
            }
        }
    }

    static QStringList pathOf(const json& request)
    {
        return QString::fromStdString(request.value("object", std::string())).split(u'/', Qt::SkipEmptyParts);
    }

    void handle(const json& request)
    {
        const json id = request.value("id", json());
        const std::string op = request.value("op", std::string());
        const QStringList path = pathOf(request);
        if (op == "wait") {
            Wait wait{id, path, std::nullopt, request.value("equals", json()),
                      QDeadlineTimer(request.value("timeout", 10000))};
            if (request.contains("property")) {
                wait.property = request["property"].get<std::string>();
            }
            wait.absent = request.value("absent", false);
            waits_.push_back(std::move(wait));
            checkWaits();
            return;
        }
        if (op == "loadedModules") {
            reply(id, {{"value", loadedQmlModuleFiles()}});
            return;
        }
        QObject* object = find(path);
        if (op == "grab") {
            auto* window = qobject_cast<QQuickWindow*>(object != nullptr ? object : firstWindow());
            if (window == nullptr
                || !window->grabWindow().save(QString::fromStdString(request.value("path", "")), "PNG")) {
                fail(id, "the window could not be saved");
                return;
            }
            reply(id, {});
            return;
        }
        if (object == nullptr) {
            fail(id, "nothing shown is named " + path.join(u'/').toStdString());
            return;
        }
        if (op == "click" || op == "doubleClick") {
            const std::optional<Qt::MouseButton> button = buttonOf(request.value("button", std::string("left")));
            const std::optional<Qt::KeyboardModifiers> modifiers =
                modifiersOf(request.value("modifiers", json::array()));
            if (!button || !modifiers) {
                fail(id, "no such button or modifier");
                return;
            }
            const json timeout = request.value("timeout", json(10000));
            if (!timeout.is_number_integer()) {
                fail(id, "a click's \"timeout\" is a number of milliseconds");
                return;
            }
            click(id, object, {*button, *modifiers, op == "doubleClick"}, timeout.get<int>());
        } else if (op == "drop") {
            const json files = request.value("files", json::array());
            if (!files.is_array() || files.empty()
                || !std::all_of(files.begin(), files.end(), [](const json& file) { return file.is_string(); })) {
                fail(id, "a drop needs \"files\", a list of paths");
                return;
            }
            drop(id, object, files);
        } else if (op == "drag") {
            const json dx = request.value("dx", json(0));
            const json dy = request.value("dy", json(0));
            if (!dx.is_number() || !dy.is_number()) {
                fail(id, "a drag's \"dx\" and \"dy\" are numbers");
                return;
            }
            drag(id, object, QPointF(dx.get<double>(), dy.get<double>()));
        } else if (op == "type") {
            type(id, object, QString::fromStdString(request.value("text", std::string())));
        } else if (op == "key") {
            const int key = qtKeyOf(request.value("key", std::string()));
            const std::optional<Qt::KeyboardModifiers> modifiers =
                modifiersOf(request.value("modifiers", json::array()));
            const json times = request.value("times", json(1));
            QQuickWindow* window = keyWindow(object);
            if (key == 0 || !modifiers || window == nullptr || !times.is_number_integer() || times.get<int>() < 1
                || times.get<int>() > 10) {
                fail(id, "no such key or modifier, not an item or window, or not 1 to 10 times");
                return;
            }
            // "read": a property read once the presses' own next-turn work has run, before anything
            // it starts to wait for can run out: for what a key shows only for a while (the hint
            // a second press must follow).
            const json read = request.value("read", json());
            if (!read.is_null()
                && (!read.is_object() || !read.value("object", json()).is_string()
                    || !read.value("property", json()).is_string())) {
                fail(id, "a key's \"read\" names an \"object\" and its \"property\"");
                return;
            }
            pressWhenActive(id, window, key, *modifiers, times.get<int>(), read);
        } else if (op == "scrollTo") {
            scrollTo(id, object);
        } else if (op == "read") {
            const std::string property = request.value("property", std::string("text"));
            reply(id, {{"value", toJson(propertyAt(object, property))}});
        } else if (op == "close") {
            // A window of the program's own (the settings window), as its title bar closes it.
            auto* window = qobject_cast<QWindow*>(object);
            if (auto* item = qobject_cast<QQuickItem*>(object); window == nullptr && item != nullptr) {
                window = item->window();
            }
            if (window == nullptr) {
                fail(id, "not a window");
                return;
            }
            window->close();
            reply(id, {});
        } else if (op == "move") {
            // A window of the program's own moved as a drag of its title bar moves it: its own
            // rectangle's top-left corner to "x", "y" on the desktop.
            auto* window = qobject_cast<QWindow*>(object);
            if (auto* item = qobject_cast<QQuickItem*>(object); window == nullptr && item != nullptr) {
                window = item->window();
            }
            const json x = request.value("x", json());
            const json y = request.value("y", json());
            if (window == nullptr || !x.is_number() || !y.is_number()) {
                fail(id, "a move needs a window and the numbers \"x\" and \"y\"");
                return;
            }
            window->setPosition(static_cast<int>(x.get<double>()), static_cast<int>(y.get<double>()));
            reply(id, {});
        } else if (op == "trigger") {
            if (!QMetaObject::invokeMethod(object, "trigger")) {
                fail(id, path.join(u'/').toStdString() + " cannot be triggered");
                return;
            }
            reply(id, {});
        } else {
            fail(id, "unknown op " + op);
        }
    }

    QQuickWindow* firstWindow() const
    {
        for (QObject* root : engine_->rootObjects()) {
            if (auto* window = qobject_cast<QQuickWindow*>(root)) {
                return window;
            }
        }
        return nullptr;
    }

    // The item's centre in its window's scene, where it will be drawn: a view that has just been
    // given the item (a menu's rows, made as it opens) places it only when it is polished for the
    // next frame.
    static QPointF placedCentre(QQuickItem* item)
    {
        std::vector<QQuickItem*> holders;
        for (QQuickItem* each = item; each != nullptr; each = each->parentItem()) {
            holders.push_back(each);
        }
        for (auto each = holders.rbegin(); each != holders.rend(); ++each) {
            (*each)->ensurePolished();
        }
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }

    struct Press {
        Qt::MouseButton button = Qt::LeftButton;
        Qt::KeyboardModifiers modifiers;
        bool twice = false;
    };

    // The item a pointer request acts on, or null once the request is answered with why not.
    QQuickItem* pointedItem(const json& id, QObject* object, bool mustBeEnabled)
    {
        auto* item = qobject_cast<QQuickItem*>(object);
        if (item == nullptr || item->window() == nullptr) {
            fail(id, "not an item in a window");
            return nullptr;
        }
        if (mustBeEnabled && !item->isEnabled()) {
            fail(id, item->objectName().toStdString() + " is disabled");
            return nullptr;
        }
        return item;
    }

    // One mouse event at a point of the window, as the desktop delivers it.
    static void sendMouse(QQuickWindow* window, QEvent::Type type, QPointF point, Qt::MouseButton button,
                          Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, point, point, window->mapToGlobal(point), button, held, modifiers,
                          QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(window, &event);
    }

    void click(const json& id, QObject* object, Press how, int timeout)
    {
        auto* item = qobject_cast<QQuickItem*>(object);
        if (item == nullptr || item->window() == nullptr) {
            fail(id, "not an item in a window");
            return;
        }
        whenAtRest(id, item, timeout, [this, id, how](QQuickItem* resting) { pressAndRelease(id, resting, how); });
    }

    void pressAndRelease(const json& id, QQuickItem* item, Press how)
    {
        QQuickWindow* window = item->window();
        const QPointF point = placedCentre(item);
        const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
            sendMouse(window, type, point, button, held, how.modifiers);
        };
        send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, how.button, how.button);
        send(QEvent::MouseButtonRelease, how.button, Qt::NoButton);
        if (how.twice) {
            // As the desktop delivers a double click: a second press, the double click, a release.
            send(QEvent::MouseButtonPress, how.button, how.button);
            send(QEvent::MouseButtonDblClick, how.button, how.button);
            send(QEvent::MouseButtonRelease, how.button, Qt::NoButton);
        }
        reply(id, {});
    }

    // Files dragged from the desktop's file manager and let go over the item's centre: the drag
    // enters the window there, moves, and drops, as the desktop delivers them.
    void drop(const json& id, QObject* object, const json& files)
    {
        QQuickItem* item = pointedItem(id, object, false);
        if (item == nullptr) {
            return;
        }
        QList<QUrl> urls;
        for (const json& file : files) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.get<std::string>())));
        }
        QMimeData data;
        data.setUrls(urls);
        QQuickWindow* window = item->window();
        const QPointF point = placedCentre(item);
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(point.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent release(point, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        reply(id, {{"accepted", release.isAccepted()}});
    }

    // A press at the item's centre, the pointer moved by (dx, dy) a few points at a time, as a
    // hand moves it, and the release there.
    void drag(const json& id, QObject* object, QPointF by)
    {
        QQuickItem* item = pointedItem(id, object, true);
        if (item == nullptr) {
            return;
        }
        QQuickWindow* window = item->window();
        const QPointF start = placedCentre(item);
        const auto send = [&](QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons held) {
            sendMouse(window, type, point, button, held);
        };
        send(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(by.x()), std::abs(by.y())) / 4)));
        for (int step = 1; step <= steps; ++step) {
            send(QEvent::MouseMove, start + by * step / steps, Qt::NoButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, start + by, Qt::LeftButton, Qt::NoButton);
        reply(id, {});
    }

    // Moves the view that holds the item (as its scroll bar would) until the item is in the window.
    void scrollTo(const json& id, QObject* object)
    {
        QQuickItem* item = pointedItem(id, object, false);
        if (item == nullptr) {
            return;
        }
        QQuickItem* view = item->parentItem();
        while (view != nullptr && !view->inherits("QQuickFlickable")) {
            view = view->parentItem();
        }
        if (view == nullptr) {
            fail(id, item->objectName().toStdString() + " is in no scrolling view");
            return;
        }
        const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        double shift = 0;
        if (at.bottom() > shown.bottom()) {
            shift = at.bottom() - shown.bottom();
        } else if (at.top() < shown.top()) {
            shift = at.top() - shown.top();
        }
        const double most = std::max(0.0, view->property("contentHeight").toDouble() - view->height());
        view->setProperty("contentY", std::clamp(view->property("contentY").toDouble() + shift, 0.0, most));
        reply(id, {});
    }

    static void pressKey(QQuickItem* item, int key, const QString& text)
    {
        QQuickWindow* window = item->window();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QObject* target = window != nullptr ? static_cast<QObject*>(window) : item;
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }

    void type(const json& id, QObject* object, const QString& text)
    {
        auto* item = qobject_cast<QQuickItem*>(object);
        QQuickWindow* window = keyWindow(object);
        if (window == nullptr) {
            fail(id, "not an item or window");
            return;
        }
        const QPointer<QQuickItem> field(item);
        const auto typeText = [this, id, field, named = item != nullptr, text](QQuickWindow* into) {
            if (named && field == nullptr) {
                fail(id, "the item went before it could be typed into");
                return;
            }
            if (field != nullptr) {
                field->forceActiveFocus();
            }
            for (const QChar character : text) {
                const char16_t unit = character.toUpper().unicode();
                const int key = unit < 0x80 ? int(unit) : int(Qt::Key_unknown);
                pressKey(field != nullptr ? field.data() : into->contentItem(), key, QString(character));
            }
            reply(id, {});
        };
        // The keys go to the item with the active focus. A window the desktop has not made active
        // yet (one just shown, as the print's name prompt) may have none, even for the item just
        // focused: typed now, the keys would be lost, so they wait for the desktop to activate it.
        const bool keysHaveAPlace = item != nullptr ? item->hasActiveFocus() : window->activeFocusItem() != nullptr;
        if (keysHaveAPlace) {
            typeText(window);
            return;
        }
        whenActive(id, window, typeText);
    }

    // The window a key request types into: an item's, focused first, or a window named itself,
    // whose keys go where its focus already is (a person typing on after a field moved the focus).
    static QQuickWindow* keyWindow(QObject* object)
    {
        if (auto* item = qobject_cast<QQuickItem*>(object); item != nullptr && item->window() != nullptr) {
            item->forceActiveFocus();
            return item->window();
        }
        return qobject_cast<QQuickWindow*>(object);
    }

    // The desktop gives keys to the active window only, and a window's shortcuts match only
    // there: a window that is not active is asked to become so (as a person's click on it would)
    // and the key is pressed once the desktop has made it active.
    void pressWhenActive(const json& id, QQuickWindow* window, int key, Qt::KeyboardModifiers modifiers, int times = 1,
                         const json& read = json())
    {
        whenActive(id, window, [this, id, key, modifiers, times, read](QQuickWindow* active) {
            // Each press is delivered whole before the next: no timer or posted event runs between.
            for (int press = 0; press < times; ++press) {
                pressKeyAsTheDesktopDoes(active, key, modifiers);
            }
            if (read.is_null()) {
                reply(id, {});
                return;
            }
            // What a press sets going on the loop's next turn runs first (work queued earlier runs
            // earlier); nothing it starts to wait can have run out by then.
            QTimer::singleShot(0, this, [this, id, read] {
                const std::string path = read["object"].get<std::string>();
                QObject* shown = find(QString::fromStdString(path).split(u'/', Qt::SkipEmptyParts));
                if (shown == nullptr) {
                    fail(id, "nothing shown is named " + path);
                    return;
                }
                reply(id, {{"value", toJson(propertyAt(shown, read["property"].get<std::string>()))}});
            });
        });
    }

    // Runs `act` on the window once it is the active one: at once if it is, else after asking the
    // desktop to activate it and seeing it do so; the request fails if it never does.
    void whenActive(const json& id, QQuickWindow* window, std::function<void(QQuickWindow*)> act)
    {
        if (QGuiApplication::focusWindow() == window) {
            act(window);
            return;
        }
        auto* waiting = new QObject(this);
        const QPointer<QQuickWindow> target(window);
        const auto done = std::make_shared<bool>(false);
        const auto run = [this, id, target, act = std::move(act), waiting, done] {
            if (*done) {
                return;
            }
            *done = true;
            waiting->deleteLater();
            if (target == nullptr || QGuiApplication::focusWindow() != target) {
                fail(id, "the window did not become active");
                return;
            }
            act(target);
        };
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, waiting, [run, target](QWindow* now) {
            if (now != nullptr && now == target) {
                run();
            }
        });
        QTimer::singleShot(10000, waiting, run);
        window->requestActivate();
    }

    // A key pressed and released as the desktop delivers it, through the window system's way in:
    // the window's shortcuts (the menus' Ctrl+Z) see it before the item with the focus does.
    static void pressKeyAsTheDesktopDoes(QQuickWindow* window, int key, Qt::KeyboardModifiers modifiers)
    {
        const QString text = keyText(key, modifiers);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, QEvent::KeyPress, key, modifiers, text);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, QEvent::KeyRelease, key, modifiers, text);
    }

    // Where a pointer's target stands now, or why a person could not click it yet: its window not
    // on the screen, the item hidden or disabled, or its centre outside a view that clips it (a
    // press there reaches nothing of it).
    struct Standing {
        std::optional<QRectF> rect;
        std::string why;
    };

    static Standing standingOf(QQuickItem* item)
    {
        QQuickWindow* window = item->window();
        if (window == nullptr || !window->isExposed()) {
            return {std::nullopt, "its window is not on the screen"};
        }
        if (!item->isVisible()) {
            return {std::nullopt, "it is hidden"};
        }
        if (!item->isEnabled()) {
            return {std::nullopt, "it is disabled"};
        }
        const QPointF centre = placedCentre(item);
        for (QQuickItem* holder = item->parentItem(); holder != nullptr; holder = holder->parentItem()) {
            if (holder->clip() && !holder->contains(holder->mapFromScene(centre))) {
                return {std::nullopt, "its centre is outside the view that shows it"};
            }
        }
        return {item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), {}};
    }

    // Runs `act` once the item is where a person would click it: its window on the screen, the
    // item shown and enabled, and its place in the scene the same at two animation ticks one after
    // the other, so that nothing sliding, growing or being laid out is clicked on its way. The
    // ticks are the ones every animation of the program advances by (a frame's, where the window
    // draws by the display), so a look comes after each step of any movement. The request fails
    // with why, if it is not so before the timeout.
    void whenAtRest(const json& id, QQuickItem* item, int timeout, std::function<void(QQuickItem*)> act)
    {
        QObject* ticks = animationTicks();
        if (ticks == nullptr) {
            fail(id, "no animation clock to watch the item by");
            return;
        }
        settling_.push_back({id, item, std::move(act), std::nullopt, QDeadlineTimer(timeout), {}});
        ticks->setProperty("running", true);
        if (!backstop_.isActive()) {
            backstop_.start();
        }
    }

    // A FrameAnimation of our own: its triggered() comes at each tick of the animation clock.
    QObject* animationTicks()
    {
        if (ticks_ != nullptr || engine_ == nullptr) {
            return ticks_;
        }
        QQmlComponent component(engine_.data());
        component.setData("import QtQuick\nFrameAnimation {}\n", QUrl());
        ticks_ = component.create();
        if (ticks_ == nullptr) {
            return nullptr;
        }
        ticks_->setParent(this);
        QObject::connect(ticks_, SIGNAL(triggered()), this, SLOT(lookAtSettling()));
        return ticks_;
    }

private Q_SLOTS:
    // At each tick of the animation clock: the waiting pointer requests whose targets rest act.
    void lookAtSettling()
    {
        std::list<Settling> resting;
        for (auto each = settling_.begin(); each != settling_.end();) {
            if (each->item == nullptr || each->item->window() == nullptr) {
                fail(each->id, "the item went before it came to rest");
                each = settling_.erase(each);
                continue;
            }
            const Standing now = standingOf(each->item);
            if (now.rect && each->lastLook && *now.rect == *each->lastLook) {
                resting.splice(resting.end(), settling_, each++);
                continue;
            }
            each->lastLook = now.rect;
            each->why = now.why.empty() ? "it is still moving" : now.why;
            ++each;
        }
        if (settling_.empty() && ticks_ != nullptr) {
            ticks_->setProperty("running", false);
        }
        // Acted on in the order asked, once every look of this tick is done.
        for (Settling& each : resting) {
            if (each.item == nullptr) {
                fail(each.id, "the item went before it could be clicked");
            } else {
                each.act(each.item);
            }
        }
    }

private:
    void expireSettling()
    {
        for (auto each = settling_.begin(); each != settling_.end();) {
            if (!each->deadline.hasExpired()) {
                ++each;
                continue;
            }
            const std::string name = each->item != nullptr ? each->item->objectName().toStdString() : "the item";
            fail(each->id, name + " did not come to rest where it can be clicked: "
                               + (each->why.empty() ? std::string("it was not looked at") : each->why));
            each = settling_.erase(each);
        }
        if (settling_.empty() && ticks_ != nullptr) {
            ticks_->setProperty("running", false);
        }
    }

    void checkWaits()
    {
        for (auto wait = waits_.begin(); wait != waits_.end();) {
            QObject* object = find(wait->path);
            const bool met = wait->absent ? object == nullptr
                                          : object != nullptr
                                                && (!wait->property
                                                    || equalsJson(propertyAt(object, *wait->property), wait->expected));
            if (met) {
                reply(wait->id, {});
                wait = waits_.erase(wait);
            } else if (wait->deadline.hasExpired()) {
                std::string what =
                    std::string(wait->absent ? "timed out waiting for the end of " : "timed out waiting for ")
                    + wait->path.join(u'/').toStdString();
                if (object != nullptr && wait->property) {
                    what += " (" + *wait->property + " is " + toJson(propertyAt(object, *wait->property)).dump() + ")";
                }
                fail(wait->id, what);
                wait = waits_.erase(wait);
            } else {
                ++wait;
            }
        }
        if (waits_.empty() && settling_.empty()) {
            backstop_.stop();
        } else if (!backstop_.isActive()) {
            backstop_.start();
        }
    }

    std::unique_ptr<QLocalSocket> socket_;
    QPointer<QQmlApplicationEngine> engine_;
    std::list<Wait> waits_;
    std::list<Settling> settling_;
    QObject* ticks_ = nullptr;
    // What changes without a new frame (a property no one draws) is looked at now and then.
    QTimer backstop_;
    bool firstFrameSent_ = false;
};

QString TestDriver::socketArgument(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--test-driver"));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

std::unique_ptr<TestDriver> TestDriver::connect(const QString& socketPath)
{
    // A relative name would be taken under the shared temporary folder.
    if (!QFileInfo(socketPath).isAbsolute()) {
        std::fprintf(stderr, "quenda: test driver: %s is not an absolute path\n", qPrintable(socketPath));
        return nullptr;
    }
    const QString folder = QFileInfo(socketPath).absolutePath();
    if (!isPrivateFolderOfOurs(folder)) {
        std::fprintf(stderr, "quenda: test driver: %s is not a private folder of this user\n", qPrintable(folder));
        return nullptr;
    }
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(socketPath);
    if (!socket->waitForConnected(5000)) {
        std::fprintf(stderr, "quenda: test driver: cannot connect to %s: %s\n", qPrintable(socketPath),
                     qPrintable(socket->errorString()));
        return nullptr;
    }
    if (!peerIsOurUser(socket->socketDescriptor())) {
        std::fprintf(stderr, "quenda: test driver: the listener at %s is another user\n", qPrintable(socketPath));
        return nullptr;
    }
    return std::unique_ptr<TestDriver>(new TestDriver(std::make_unique<Connection>(std::move(socket))));
}

TestDriver::TestDriver(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

TestDriver::~TestDriver() = default;

void TestDriver::attach(QQmlApplicationEngine& engine)
{
    connection_->attach(engine);
}

} // namespace quenda::app

#include "TestDriver.moc"
