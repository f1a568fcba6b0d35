// The test driver's clicks, drags and drops, from the test's end of its socket: a window whose
// item writes down the button and the keys of each click it takes, where a press and its release
// were, and the files dropped on it.

#include <app/driver/TestDriver.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

constexpr const char* clickRecorder = R"(
import QtQuick
Window {
    width: 200
    height: 200
    visible: true
    Rectangle {
        id: target
        objectName: "target"
        property string button: ""
        property int modifiers: -1
        property int clicks: 0
        property string pressedAt: ""
        property string releasedAt: ""
        property int moves: 0
        property string dropped: ""
        property string keys: ""
        property int undos: 0
        // Shown for a while after a key, as a hint is: set by the test's own timers.
        property bool hint: false
        anchors.fill: parent
        Keys.onPressed: event => keys += event.key + ":" + event.modifiers + ":" + event.text + ";"
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: mouse => {
                parent.button = mouse.button === Qt.RightButton ? "right" : "left"
                parent.modifiers = mouse.modifiers
                parent.clicks += 1
            }
            onPressed: mouse => parent.pressedAt = mouse.x + "," + mouse.y
            onPositionChanged: parent.moves += 1
            onReleased: mouse => parent.releasedAt = mouse.x + "," + mouse.y
        }
        DropArea {
            anchors.fill: parent
            onDropped: drop => {
                parent.dropped = drop.urls.map(url => url.toString()).join("|")
                drop.accept(Qt.CopyAction)
            }
        }
    }
    Shortcut {
        sequence: "Ctrl+Z"
        onActivated: target.undos += 1
    }
}
)";

class DriverClicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString path = QDir(folder_.path()).filePath(QStringLiteral("driver"));
        ASSERT_TRUE(server_.listen(path));
        QObject::connect(&engine_, &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings) {
                warnings_.push_back(warning.toString().toStdString());
            }
        });
        driver_ = quenda::app::TestDriver::connect(path);
        ASSERT_NE(driver_, nullptr);
        ASSERT_TRUE(server_.waitForNewConnection(5000));
        socket_.reset(server_.nextPendingConnection());
        engine_.loadData(clickRecorder);
        ASSERT_EQ(engine_.rootObjects().size(), 1);
        // A click reaches the item once the window is on the screen, as a person's would.
        auto* window = qobject_cast<QWindow*>(engine_.rootObjects().front());
        ASSERT_NE(window, nullptr);
        const QDeadlineTimer shown(10000);
        while (!window->isExposed() && !shown.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ASSERT_TRUE(window->isExposed());
        driver_->attach(engine_);
    }

    void TearDown() override { EXPECT_TRUE(warnings_.empty()) << warnings_.front(); }

    // Sends a request and returns its answer, the events of the loop turning until it comes.
    json call(json request)
    {
        request["id"] = ++lastId_;
        const std::string line = request.dump() + "\n";
        socket_->write(line.data(), static_cast<qint64>(line.size()));
        socket_->flush();
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            while (socket_->canReadLine()) {
                const json answer = json::parse(socket_->readLine().toStdString(), nullptr, false);
                if (answer.is_object() && answer.value("id", json()) == lastId_) {
                    return answer;
                }
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return {{"ok", false}, {"error", "no answer"}};
    }

    // Turns the event loop until the window is the active one; false if it never becomes so.
    static bool activate(QWindow* window)
    {
        window->requestActivate();
        const QDeadlineTimer deadline(10000);
        while (QGuiApplication::focusWindow() != window && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return QGuiApplication::focusWindow() == window;
    }

    std::string read(const std::string& property)
    {
        return call({{"op", "read"}, {"object", "target"}, {"property", property}})["value"].dump();
    }

    QTemporaryDir folder_;
    QLocalServer server_;
    QQmlApplicationEngine engine_;
    std::unique_ptr<quenda::app::TestDriver> driver_;
    std::unique_ptr<QLocalSocket> socket_;
    std::vector<std::string> warnings_;
    long long lastId_ = 0;
};

TEST_F(DriverClicks, AClickArrivesWithItsButtonAndTheKeysHeldThroughIt)
{
    const struct {
        json request;
        std::string button;
        int modifiers;
    } cases[] = {
        {{{"op", "click"}}, "left", Qt::NoModifier},
        {{{"op", "click"}, {"button", "right"}}, "right", Qt::NoModifier},
        {{{"op", "click"}, {"modifiers", json::array({"Ctrl"})}}, "left", Qt::ControlModifier},
        {{{"op", "click"}, {"modifiers", json::array({"Shift"})}}, "left", Qt::ShiftModifier},
        {{{"op", "click"}, {"button", "right"}, {"modifiers", json::array({"Ctrl", "Shift"})}},
         "right",
         int(Qt::ControlModifier | Qt::ShiftModifier)},
        {{{"op", "click"}, {"modifiers", json::array({"Alt", "Meta"})}},
         "left",
         int(Qt::AltModifier | Qt::MetaModifier)},
    };
    int clicks = 0;
    for (const auto& c : cases) {
        json request = c.request;
        request["object"] = "target";
        const json answer = call(request);
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " → " << answer.dump();
        EXPECT_EQ(read("button"), json(c.button).dump()) << request.dump();
        EXPECT_EQ(read("modifiers"), std::to_string(c.modifiers)) << request.dump();
        EXPECT_EQ(read("clicks"), std::to_string(++clicks)) << request.dump();
    }
}

TEST_F(DriverClicks, AnUnknownButtonOrKeyIsRefusedAndClicksNothing)
{
    const json requests[] = {
        {{"op", "click"}, {"object", "target"}, {"button", "middle"}},
        {{"op", "click"}, {"object", "target"}, {"modifiers", json::array({"Hyper"})}},
        {{"op", "click"}, {"object", "target"}, {"modifiers", "Ctrl"}},
        {{"op", "doubleClick"}, {"object", "target"}, {"button", 2}},
    };
    for (const json& request : requests) {
        const json answer = call(request);
        EXPECT_FALSE(answer.value("ok", true)) << request.dump();
    }
    EXPECT_EQ(read("clicks"), "0");
}

TEST_F(DriverClicks, AKeyReachesTheWindowsShortcutsFirstThenTheFocusedItemWithTheKeysHeld)
{
    // (key code : modifiers : text) of each key the focused item took
    const auto took = [](int key, int modifiers, const std::string& text) {
        return std::to_string(key) + ":" + std::to_string(modifiers) + ":" + text + ";";
    };
    const struct {
        json request;
        std::string keys;
        int undos;
    } cases[] = {
        // The window's shortcut takes its combination; the item never sees it.
        {{{"key", "Z"}, {"modifiers", json::array({"Ctrl"})}}, "", 1},
        {{{"key", "Delete"}}, took(Qt::Key_Delete, Qt::NoModifier, ""), 0},
        {{{"key", "a"}, {"modifiers", json::array({"Shift"})}}, took(Qt::Key_A, Qt::ShiftModifier, "A"), 0},
        {{{"key", "7"}}, took(Qt::Key_7, Qt::NoModifier, "7"), 0},
        {{{"key", "Delete"}, {"times", 2}},
         took(Qt::Key_Delete, Qt::NoModifier, "") + took(Qt::Key_Delete, Qt::NoModifier, ""), 0},
    };
    QObject* target = engine_.rootObjects().front()->findChild<QObject*>(QStringLiteral("target"));
    ASSERT_NE(target, nullptr);
    for (const auto& c : cases) {
        target->setProperty("keys", QString());
        target->setProperty("undos", 0);
        json request = c.request;
        request["op"] = "key";
        request["object"] = "target";
        const json answer = call(request);
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " → " << answer.dump();
        EXPECT_EQ(target->property("undos").toInt(), c.undos) << request.dump();
        EXPECT_EQ(target->property("keys").toString().toStdString(), c.keys) << request.dump();
    }
}

// As the tour takes its Escape: on the loop's next turn it shows its hint, and starts the wait
// that lets it go, here the shortest there is, one more turn.
class HintOnTheNextTurn : public QObject {
public:
    explicit HintOnTheNextTurn(QObject* item)
        : item_(item)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            QTimer::singleShot(0, item_, [item = item_] {
                item->setProperty("hint", true);
                QTimer::singleShot(0, item, [item] { item->setProperty("hint", false); });
            });
        }
        return false;
    }

private:
    QObject* item_;
};

TEST_F(DriverClicks, AKeysReadSeesWhatThePressShowedOnTheNextTurnBeforeItsWaitRunsOut)
{
    QObject* target = engine_.rootObjects().front()->findChild<QObject*>(QStringLiteral("target"));
    ASSERT_NE(target, nullptr);
    HintOnTheNextTurn hints(target);
    engine_.rootObjects().front()->installEventFilter(&hints);

    const json hint = {{"object", "target"}, {"property", "hint"}};
    const json answer = call({{"op", "key"}, {"object", "target"}, {"key", "Delete"}, {"read", hint}});
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    EXPECT_EQ(answer.value("value", json()), json(true)) << answer.dump();
    // (and it was let go afterwards)
    EXPECT_TRUE(
        call({{"op", "wait"}, {"object", "target"}, {"property", "hint"}, {"equals", false}}).value("ok", false));

    // A read of nothing shown is refused after the press; one not naming both an object and its
    // property is refused before it: one press in all.
    target->setProperty("keys", QString());
    const json nowhere = {{"object", "nowhere"}, {"property", "x"}};
    EXPECT_FALSE(call({{"op", "key"}, {"object", "target"}, {"key", "Delete"}, {"read", nowhere}}).value("ok", true));
    for (const json& read : {json("target"), json{{"object", "target"}}, json{{"property", "keys"}}}) {
        EXPECT_FALSE(call({{"op", "key"}, {"object", "target"}, {"key", "Delete"}, {"read", read}}).value("ok", true))
            << read.dump();
    }
    EXPECT_EQ(target->property("keys").toString().toStdString(),
              std::to_string(Qt::Key_Delete) + ":" + std::to_string(Qt::NoModifier) + ":;");
    engine_.rootObjects().front()->removeEventFilter(&hints);
}

TEST_F(DriverClicks, AnUnknownKeyOrModifierIsRefused)
{
    for (const json& request : {json{{"op", "key"}, {"object", "target"}, {"key", "F13"}},
                                json{{"op", "key"}, {"object", "target"}, {"key", "Z"}, {"modifiers", "Ctrl"}},
                                json{{"op", "key"}, {"object", "target"}, {"key", "Z"}, {"modifiers", json::array({"Hyper"})}},
                                json{{"op", "key"}, {"object", "target"}, {"key", "Z"}, {"times", 0}},
                                json{{"op", "key"}, {"object", "target"}, {"key", "Z"}, {"times", "2"}}}) {
        EXPECT_FALSE(call(request).value("ok", true)) << request.dump();
    }
    EXPECT_EQ(read("undos"), "0");
}

// A window of the program's own beside the main one, as the print's name prompt is.
constexpr const char* secondWindow = R"(
import QtQuick
Window {
    objectName: "prompt"
    width: 200
    height: 40
    visible: true
    TextInput {
        objectName: "nameField"
        anchors.fill: parent
        focus: true
    }
}
)";

TEST_F(DriverClicks, TextTypedIntoAWindowTheDesktopHasNotMadeActiveArrivesOnceItIs)
{
    // GIVEN a second window shown, then left for the first: the desktop's focus is on the first
    auto* first = qobject_cast<QWindow*>(engine_.rootObjects().front());
    engine_.loadData(secondWindow);
    ASSERT_EQ(engine_.rootObjects().size(), 2);
    auto* second = qobject_cast<QWindow*>(engine_.rootObjects().back());
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(activate(second));
    ASSERT_TRUE(activate(first));

    // WHEN text is typed into the second window's field
    const json answer = call({{"op", "type"}, {"object", "prompt/nameField"}, {"text", "Drums"}});

    // THEN the window is made active and every key reaches the field
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    EXPECT_EQ(QGuiApplication::focusWindow(), second);
    EXPECT_EQ(call({{"op", "read"}, {"object", "prompt/nameField"}, {"property", "text"}})["value"], json("Drums"));
}

// A window whose box moves, grows, or is enabled a number of frames after it is told to, each
// frame by the window's own clock, and writes down where it stood when a click reached it.
constexpr const char* movingTarget = R"(
import QtQuick
Window {
    objectName: "mover"
    width: 400
    height: 200
    visible: true
    Item {
        objectName: "view"
        width: 300
        height: 200
        clip: true
        Rectangle {
            id: box
            objectName: "box"
            width: 40
            height: 40
            property int moves: 0          // frames it still moves right by 20
            property int growths: 0        // frames it still grows by 10
            property int enablings: 0      // frames before it is enabled
            property bool wanders: false   // moves to and fro for ever
            property string clickedAt: ""
            property int clicks: 0
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    box.clickedAt = box.x + "," + box.y + "," + box.width + "x" + box.height
                    box.clicks += 1
                }
            }
        }
    }
    FrameAnimation {
        running: box.moves > 0 || box.growths > 0 || box.enablings > 0 || box.wanders
        onTriggered: {
            if (box.moves > 0) { box.x += 20; box.moves -= 1 }
            if (box.growths > 0) { box.width += 10; box.height += 10; box.growths -= 1 }
            if (box.enablings > 0) { box.enablings -= 1; box.enabled = box.enablings === 0 }
            if (box.wanders) box.x = box.x > 0 ? 0 : 20
        }
    }
}
)";

class DriverClicksOnMovingTargets : public DriverClicks {
protected:
    void SetUp() override
    {
        DriverClicks::SetUp();
        engine_.loadData(movingTarget);
        ASSERT_EQ(engine_.rootObjects().size(), 2);
        box_ = engine_.rootObjects().back()->findChild<QObject*>(QStringLiteral("box"));
        ASSERT_NE(box_, nullptr);
    }

    QObject* box_ = nullptr;
};

// The box's property set as the click is asked for, and what the click comes to: where it lands
// on the box, or why it fails.
struct BoxCase {
    const char* property;
    QVariant value;
    std::string outcome;
};

TEST_F(DriverClicksOnMovingTargets, AClickWaitsForATargetThatMovesGrowsOrIsEnabledAndLandsWhereItComesToRest)
{
    // The value: frames before the box comes to rest.
    const BoxCase cases[] = {
        {"moves", 10, "200,0,40x40"},
        {"growths", 6, "0,0,100x100"},
        {"enablings", 4, "0,0,40x40"},
    };
    for (const auto& c : cases) {
        for (const char* op : {"click", "doubleClick"}) {
            // GIVEN a box at the window's corner that starts to change as the click is asked for
            box_->setProperty("x", 0);
            box_->setProperty("width", 40);
            box_->setProperty("height", 40);
            box_->setProperty("enabled", std::string(c.property) != "enablings");
            box_->setProperty("clickedAt", QString());
            box_->setProperty(c.property, c.value);

            // WHEN it is clicked
            const json answer = call({{"op", op}, {"object", "mover/box"}});

            // THEN the click reaches it once it is at rest, where it then stands
            EXPECT_TRUE(answer.value("ok", false)) << c.property << " " << op << " → " << answer.dump();
            EXPECT_EQ(box_->property(c.property).toInt(), 0) << c.property << " " << op;
            EXPECT_EQ(box_->property("clickedAt").toString().toStdString(), c.outcome) << c.property << " " << op;
        }
    }
}

TEST_F(DriverClicksOnMovingTargets, AClickOnATargetThatNeverComesToRestOrCannotBeReachedFailsAtItsTimeoutWithWhy)
{
    const BoxCase cases[] = {
        {"wanders", true, "it is still moving"},
        {"enabled", false, "it is disabled"},
        // Its centre beyond the edge of the view that clips it: a press there reaches nothing of it.
        {"x", 320, "its centre is outside the view that shows it"},
    };
    for (const auto& c : cases) {
        // GIVEN a box that cannot be clicked
        box_->setProperty(c.property, c.value);

        // WHEN it is clicked with a short timeout
        const json answer = call({{"op", "click"}, {"object", "mover/box"}, {"timeout", 300}});

        // THEN the request fails, saying why, and the box took no click
        EXPECT_FALSE(answer.value("ok", true)) << c.property << " → " << answer.dump();
        EXPECT_NE(answer.value("error", std::string())
                      .find("did not come to rest where it can be clicked: " + c.outcome),
                  std::string::npos)
            << c.property << " → " << answer.dump();
        EXPECT_EQ(box_->property("clicks").toInt(), 0) << c.property;
        box_->setProperty("wanders", false);
        box_->setProperty("enabled", true);
        box_->setProperty("x", 0);
    }
}

TEST_F(DriverClicks, ADragPressesAtTheCentreMovesInStepsAndReleasesWhereItWasTaken)
{
    const json answer = call({{"op", "drag"}, {"object", "target"}, {"dx", -20}, {"dy", 60}});

    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    EXPECT_EQ(read("pressedAt"), json("100,100").dump());
    EXPECT_EQ(read("releasedAt"), json("80,160").dump());
    // A hand's drag passes through the points between: a view that follows the pointer sees it.
    EXPECT_GE(std::stoi(read("moves")), 10);
}

TEST_F(DriverClicks, DroppedFilesReachTheDropAreaUnderTheItemAndADropOfNoFilesIsRefused)
{
    const json dropped =
        call({{"op", "drop"}, {"object", "target"}, {"files", {"/takes/Gtr DI.wav", "/takes/Vox.wav"}}});

    EXPECT_TRUE(dropped.value("ok", false)) << dropped.dump();
    EXPECT_EQ(dropped.value("accepted", false), true) << dropped.dump();
    EXPECT_EQ(read("dropped"), json("file:///takes/Gtr DI.wav|file:///takes/Vox.wav").dump());

    const json refused[] = {
        {{"op", "drop"}, {"object", "target"}},
        {{"op", "drop"}, {"object", "target"}, {"files", json::array()}},
        {{"op", "drop"}, {"object", "target"}, {"files", {"/takes/Vox.wav", 3}}},
        {{"op", "drag"}, {"object", "target"}, {"dy", "down"}},
    };
    for (const json& request : refused) {
        EXPECT_FALSE(call(request).value("ok", true)) << request.dump();
    }
    EXPECT_EQ(read("dropped"), json("file:///takes/Gtr DI.wav|file:///takes/Vox.wav").dump());
}

} // namespace
