#include "AccessibilityTestTree.h"

#include <SystemKit/accessibility/DesktopConnection.h>
#include <SystemKit/accessibility/DesktopServer.h>
#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/InProcessDesktop.h>
#include <SystemKit/accessibility/internal/DesktopWire.h>
#include <SystemKit/logging/Logger.h>

#include <QTemporaryDir>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sk::ax::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Keeps what reaches it, and the thread it reached it on. The action set by `setOnPost` runs for
// each event.
class RecordingSink final : public EventSink {
public:
    void post(const PostedEvent& event, const EventTarget& target) override
    {
        std::function<void()> then;
        {
            const std::lock_guard lock(mutex_);
            received_.emplace_back(event, target);
            threads_.push_back(std::this_thread::get_id());
            then = onPost_;
        }
        if (then) {
            then();
        }
    }
    std::vector<std::pair<PostedEvent, EventTarget>> received() const
    {
        const std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<std::thread::id> threads() const
    {
        const std::lock_guard lock(mutex_);
        return threads_;
    }
    std::size_t count() const
    {
        const std::lock_guard lock(mutex_);
        return received_.size();
    }
    void setOnPost(std::function<void()> action)
    {
        const std::lock_guard lock(mutex_);
        onPost_ = std::move(action);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<PostedEvent, EventTarget>> received_;
    std::vector<std::thread::id> threads_;
    std::function<void()> onPost_;
};

// A desktop with two applications, the second in front, that notes the requests it takes.
class FakeDesktop final : public DesktopBackend {
public:
    std::vector<DesktopApplication> applications() override
    {
        return {{100, "com.example.first", "First", false}, {200, "com.example.second", "Second", true}};
    }
    std::optional<ProcessId> frontmostApplication() override { return front; }
    bool activate(ProcessId pid) override
    {
        const std::lock_guard lock(mutex);
        requests.emplace_back("activate", pid);
        return pid == 100;
    }
    bool hide(ProcessId pid) override
    {
        const std::lock_guard lock(mutex);
        requests.emplace_back("hide", pid);
        return pid == 200;
    }

    std::optional<ProcessId> front = 200;
    std::mutex mutex;
    std::vector<std::pair<std::string, ProcessId>> requests;
};

// Serves the tree, but holds reads of "AXDescription" until the test releases them: an
// application that does not answer.
class HeldBackend final : public Backend {
public:
    explicit HeldBackend(std::shared_ptr<TreeBackend> tree) : tree_(std::move(tree)) {}

    void release()
    {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    bool isHolding() const
    {
        const std::lock_guard lock(mutex_);
        return holding_;
    }

    Answer<Value> read(const Element& element, std::string_view attribute, std::chrono::nanoseconds timeout) override
    {
        if (attribute == "AXDescription") {
            std::unique_lock lock(mutex_);
            holding_ = true;
            changed_.wait(lock, [this] { return released_; });
            return {Status::success, Value("too late")};
        }
        return tree_->read(onTree(element), attribute, timeout);
    }
    Answer<std::vector<Answer<Value>>> readMany(const Element& element, const std::vector<std::string>& attributes,
                                                std::chrono::nanoseconds timeout) override
    {
        return tree_->readMany(onTree(element), attributes, timeout);
    }
    Answer<std::vector<std::string>> attributeNames(const Element& element, std::chrono::nanoseconds timeout) override
    {
        return tree_->attributeNames(onTree(element), timeout);
    }
    Answer<bool> isSettable(const Element& element, std::string_view attribute,
                            std::chrono::nanoseconds timeout) override
    {
        return tree_->isSettable(onTree(element), attribute, timeout);
    }
    Answer<std::vector<std::string>> actionNames(const Element& element, std::chrono::nanoseconds timeout) override
    {
        return tree_->actionNames(onTree(element), timeout);
    }
    Status write(const Element& element, std::string_view attribute, const Value& value,
                 std::chrono::nanoseconds timeout) override
    {
        return tree_->write(onTree(element), attribute, value, timeout);
    }
    Status perform(const Element& element, std::string_view action, std::chrono::nanoseconds timeout) override
    {
        return tree_->perform(onTree(element), action, timeout);
    }
    bool isTrusted() const override { return tree_->isTrusted(); }

private:
    Element onTree(const Element& element) const { return Element(tree_, element.pid(), element.id()); }

    std::shared_ptr<TreeBackend> tree_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool released_ = false;
};

// Opens a raw socket to the server, as a client that does not follow the protocol would.
int rawConnection(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// True when the server closed the connection; waits for it at most a few seconds of real time.
bool closedByServer(int fd)
{
    char buffer[256];
    while (true) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 5000) <= 0) {
            return false;
        }
        const auto received = ::recv(fd, buffer, sizeof buffer, 0);
        if (received <= 0) {
            return received == 0 || errno == ECONNRESET;
        }
    }
}

std::string frame(wire::FrameKind kind, std::uint64_t id, const std::function<void(wire::Writer&)>& fill = {})
{
    wire::Writer writer;
    writer.begin(kind, id);
    if (fill) {
        fill(writer);
    }
    return writer.finish();
}

std::string hello()
{
    return frame(wire::FrameKind::hello, 0, [](wire::Writer& out) {
        out.text("com.example.raw");
        out.text("Raw");
    });
}

enum class Transport { socket, inProcess };

std::string transportName(const testing::TestParamInfo<Transport>& info)
{
    return info.param == Transport::socket ? "OverTheSocket" : "InProcess";
}

// The tree of AccessibilityTree, served with a recording sink and a fake desktop, reached
// through the transport under test. `on(id)` names an element as the caller sees it.
class DesktopTransportBase : public AccessibilityTree {
protected:
    void serve(Transport transport, std::shared_ptr<Backend> served = {})
    {
        if (!served) {
            served = tree;
        }
        if (transport == Transport::socket) {
            DesktopServer::ClientCallbacks callbacks;
            callbacks.connected = [this](ProcessId pid, const std::string& bundleIdentifier, const std::string& name) {
                const std::lock_guard lock(clientsMutex);
                connectedClients.push_back({pid, bundleIdentifier, name, false});
            };
            callbacks.disconnected = [this](ProcessId pid) {
                {
                    const std::lock_guard lock(clientsMutex);
                    disconnectedClients.push_back(pid);
                }
                clientsChanged.notify_all();
            };
            server = std::make_unique<DesktopServer>(served, sink, desktop, callbacks, folder.path().toStdString());
            connection = DesktopConnection::connect(server->socketPath(), "com.example.tests", "Transport Tests");
            ASSERT_NE(connection, nullptr);
            backend = connection;
            events = connection;
            desk = connection;
        } else {
            inProcess = std::make_shared<InProcessDesktop>(served, sink, desktop);
            backend = inProcess;
            events = inProcess;
            desk = inProcess;
        }
    }

    Element on(ElementId id) const { return Element(backend, pid, id); }

    // What the server's callbacks saw; declared first, as the server may call them until it is gone.
    std::mutex clientsMutex;
    std::condition_variable clientsChanged;
    std::vector<DesktopApplication> connectedClients;
    std::vector<ProcessId> disconnectedClients;

    QTemporaryDir folder; // 0700, as the server wants it
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::unique_ptr<DesktopServer> server;
    std::shared_ptr<DesktopConnection> connection;
    std::shared_ptr<InProcessDesktop> inProcess;
    std::shared_ptr<Backend> backend;
    std::shared_ptr<EventSink> events;
    std::shared_ptr<DesktopBackend> desk;
};

class DesktopTransport : public DesktopTransportBase, public testing::WithParamInterface<Transport> {
protected:
    DesktopTransport() { serve(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Both, DesktopTransport, testing::Values(Transport::socket, Transport::inProcess),
                         transportName);

TEST_P(DesktopTransport, ElementCallsReachTheServedTreeAndAnswerAsItDoes)
{
    // GIVEN a tree with a settable field and a pressable button
    int presses = 0;
    tree->setSettable(pid, nameField, "AXValue");
    tree->addAction(pid, okButton, "AXPress", [&presses] { ++presses; });
    const auto timeout = 1s;

    // WHEN each kind of call goes through the transport THEN it answers as the tree does
    EXPECT_EQ(textAttribute(on(editWindow), "AXTitle"), "Edit: Demo");
    const auto many = backend->readMany(on(editWindow), {"AXRole", "AXTitle", "AXNothing"}, timeout);
    ASSERT_EQ(many.status, Status::success);
    ASSERT_EQ(many.value.size(), 3u);
    EXPECT_EQ(many.value[0].value, Value("AXWindow"));
    EXPECT_EQ(many.value[1].value, Value("Edit: Demo"));
    EXPECT_EQ(many.value[2].status, Status::attributeUnsupported);
    EXPECT_EQ(attributeValues(on(okButton), {"AXRole", "AXTitle"}), (std::vector<Value>{"AXButton", "OK"}));

    const auto names = attributeNames(on(nameField));
    EXPECT_EQ(names, tree->attributeNames(at(nameField), timeout).value);
    EXPECT_TRUE(isAttributeSettable(on(nameField), "AXValue"));
    EXPECT_FALSE(isAttributeSettable(on(nameField), "AXTitle"));
    EXPECT_EQ(actionNames(on(okButton)), std::vector<std::string>{"AXPress"});

    EXPECT_TRUE(setAttributeValue(on(nameField), "AXValue", Value("Lead Vox")));
    EXPECT_EQ(tree->storedAttribute(pid, nameField, "AXValue"), Value("Lead Vox"));
    EXPECT_EQ(backend->write(on(nameField), "AXTitle", Value("x"), timeout), Status::attributeUnsupported);

    EXPECT_TRUE(performAction(on(okButton), "AXPress"));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(backend->perform(on(okButton), "AXCancel", timeout), Status::actionUnsupported);

    EXPECT_EQ(backend->read(on(999), "AXTitle", timeout).status, Status::invalidElement);
    EXPECT_TRUE(backend->isTrusted());
    tree->setTrusted(false);
    EXPECT_FALSE(backend->isTrusted());
    EXPECT_EQ(backend->read(on(okButton), "AXTitle", timeout).status, Status::apiDisabled);
}

TEST_P(DesktopTransport, AnElementOfAnotherBackendIsNotAskedAbout)
{
    const auto timeout = 1s;
    EXPECT_EQ(backend->read(at(okButton), "AXTitle", timeout).status, Status::invalidElement);
    EXPECT_EQ(backend->perform(at(okButton), "AXPress", timeout), Status::invalidElement);
}

TEST_P(DesktopTransport, EveryKindOfValueComesBackAsTheTreeHoldsIt)
{
    struct Case {
        const char* name;
        Value stored;   // as the served application holds it
        Value expected; // as the caller reads it
    };
    const auto served = [this](ElementId id) { return Value(at(id)); };
    const auto seen = [this](ElementId id) { return Value(on(id)); };
    const std::vector<Case> cases{
        {"text", Value("Edit: Demo"), Value("Edit: Demo")},
        {"empty text", Value(""), Value("")},
        {"text beyond ASCII", Value("Caf\u00e9 \u266a"), Value("Caf\u00e9 \u266a")},
        {"number", Value(3.5), Value(3.5)},
        {"negative number", Value(-0.25), Value(-0.25)},
        {"true", Value(true), Value(true)},
        {"false", Value(false), Value(false)},
        {"element", served(okButton), seen(okButton)},
        {"point", Value(Point{10.5, -20}), Value(Point{10.5, -20})},
        {"size", Value(Size{640, 480}), Value(Size{640, 480})},
        {"empty list", Value(Value::List{}), Value(Value::List{})},
        {"mixed list",
         Value(Value::List{Value("a"), Value(2), served(mixWindow), Value(Value::List{served(okButton)})}),
         Value(Value::List{Value("a"), Value(2), seen(mixWindow), Value(Value::List{seen(okButton)})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the value in the served tree WHEN it is read through the transport
        tree->setAttribute(pid, nameField, "AXProbe", c.stored);
        const auto answer = backend->read(on(nameField), "AXProbe", 1s);
        // THEN it comes back whole, its elements named on the transport
        EXPECT_EQ(answer.status, Status::success);
        EXPECT_EQ(answer.value, c.expected);
        // AND a value written through the transport reaches the tree whole
        tree->setSettable(pid, mixWindow, "AXProbe");
        EXPECT_EQ(backend->write(on(mixWindow), "AXProbe", c.expected, 1s), Status::success);
        EXPECT_EQ(backend->read(on(mixWindow), "AXProbe", 1s).value, c.expected);
    }
    // An attribute that holds nothing stays absent, with the tree's reason.
    const auto parent = backend->read(on(Element::applicationId), "AXParent", 1s);
    EXPECT_EQ(parent.status, Status::noValue);
    EXPECT_TRUE(parent.value.isAbsent());
}

TEST_P(DesktopTransport, TwoReadsOfOneElementGiveEqualHandlesOnTheTransport)
{
    const auto first = elementListAttribute(on(Element::applicationId), "AXWindows");
    const auto second = elementListAttribute(on(Element::applicationId), "AXWindows");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, (std::vector<Element>{on(editWindow), on(mixWindow)}));
    EXPECT_EQ(first->front().backend(), backend);
    // A handle read back leads on through the tree.
    EXPECT_EQ(elementAttribute(on(okButton), "AXParent"), first->front());
    EXPECT_EQ(textAttribute(first->front(), "AXTitle"), "Edit: Demo");
}

TEST_P(DesktopTransport, EventsPostedBeforeAReadAreHandledBeforeItIsAnswered)
{
    // GIVEN a served application that counts the events reaching it in an attribute
    sink->setOnPost(
        [this] { tree->setAttribute(pid, nameField, "AXValue", Value(static_cast<double>(sink->count()))); });
    const std::vector<std::pair<PostedEvent, EventTarget>> posted{
        {PostedEvent::key(EventType::keyDown, keyCode::command, eventFlags::command), EventTarget::process(pid)},
        {PostedEvent::unicode(EventType::keyDown, u"\u00e9\U0001F3B5"), EventTarget::hidTap()},
        {PostedEvent::key(EventType::keyUp, keyCode::command), EventTarget::process(pid)},
        {PostedEvent::mouse(EventType::rightMouseDown, mouseButton::right, {12.5, 40}), EventTarget::hidTap()},
    };
    // WHEN a client posts them and then reads
    for (int round = 0; round < 5; ++round) {
        for (const auto& [event, target] : posted) {
            events->post(event, target);
        }
    }
    const auto count = numberAttribute(on(nameField), "AXValue");

    // THEN the read saw every event, and they arrived whole and in order, off the caller's thread
    EXPECT_EQ(count, 20.0);
    const auto received = sink->received();
    ASSERT_EQ(received.size(), 20u);
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i], posted[i % posted.size()]) << i;
    }
    for (const auto thread : sink->threads()) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

TEST_P(DesktopTransport, DesktopCallsReachTheServedDesktop)
{
    EXPECT_EQ(desk->applications(), desktop->applications());
    EXPECT_EQ(desk->frontmostApplication(), 200);
    desktop->front.reset();
    EXPECT_EQ(desk->frontmostApplication(), std::nullopt);
    EXPECT_TRUE(desk->activate(100));
    EXPECT_FALSE(desk->activate(200));
    EXPECT_TRUE(desk->hide(200));
    const std::vector<std::pair<std::string, ProcessId>> requests{{"activate", 100}, {"activate", 200}, {"hide", 200}};
    EXPECT_EQ(desktop->requests, requests);
}

TEST_P(DesktopTransport, ALateAnswerOnTheServedClockFoldsToAbsent)
{
    // GIVEN an application that answers 3 s after each message, on the tree's virtual clock
    tree->setAnswerDelay(pid, 3s);
    auto patient = on(editWindow);
    patient.setMessagingTimeout(5s);
    auto hasty = on(editWindow);
    hasty.setMessagingTimeout(1s);
    // WHEN one caller waits 1 s and the other 5 s THEN only the patient one gets the title
    EXPECT_EQ(textAttribute(hasty, "AXTitle"), std::nullopt);
    EXPECT_EQ(backend->read(hasty, "AXTitle", 1s).status, Status::cannotComplete);
    EXPECT_EQ(textAttribute(patient, "AXTitle"), "Edit: Demo");
}

TEST(InProcessDesktop, ServedCodeMayCallBackIntoTheDesktop)
{
    // GIVEN a button whose action reads the desktop again, from the serving thread
    VirtualTime time;
    auto tree = std::make_shared<TreeBackend>(time);
    tree->addApplication(7, "App");
    const auto button = *tree->addChild(7, Element::applicationId, "AXButton", "Go");
    auto desktop = std::make_shared<InProcessDesktop>(tree, nullptr, nullptr);
    std::optional<std::string> readInside;
    std::thread::id actionThread;
    tree->addAction(7, button, "AXPress", [&] {
        actionThread = std::this_thread::get_id();
        readInside = textAttribute(Element(desktop, 7, button), "AXTitle");
    });
    // WHEN it is pressed THEN the nested read is answered on the same thread and nothing waits forever
    EXPECT_TRUE(performAction(Element(desktop, 7, button), "AXPress"));
    EXPECT_EQ(readInside, "Go");
    std::thread::id jobThread;
    desktop->runOnServingThread([&] { jobThread = std::this_thread::get_id(); });
    EXPECT_EQ(actionThread, jobThread);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    // AND without a sink or a desktop, events are dropped and the desktop is empty
    desktop->post(PostedEvent::key(EventType::keyDown, keyCode::a), EventTarget::hidTap());
    EXPECT_TRUE(desktop->applications().empty());
    EXPECT_EQ(desktop->frontmostApplication(), std::nullopt);
    EXPECT_FALSE(desktop->activate(7));
}

using DesktopSocket = DesktopTransportBase;

TEST_F(DesktopSocket, AReplyThatNeverComesGivesAbsentAndTheNextCallStillWorks)
{
    // GIVEN a served application that does not answer reads of one attribute
    auto held = std::make_shared<HeldBackend>(tree);
    serve(Transport::socket, held);
    auto element = on(okButton);
    element.setMessagingTimeout(50ms);
    sk::log::ScopedCapture capture;

    // WHEN a read of it waits its 50 ms in real time
    EXPECT_EQ(backend->read(element, "AXDescription", 50ms).status, Status::cannotComplete);
    EXPECT_EQ(textAttribute(element, "AXDescription"), std::nullopt);
    EXPECT_TRUE(held->isHolding());
    // AND each wait that ran out is logged with its length
    const std::string waitedOut = "DesktopConnection: no answer from the desktop server, waited out 50 ms";
    EXPECT_EQ(capture.lines("com.velto.SystemKit", "accessibility"), (std::vector<std::string>{waitedOut, waitedOut}));

    // THEN once the application answers at last, its late answers are thrown away and the
    // next call gets its own
    held->release();
    EXPECT_EQ(textAttribute(element, "AXTitle"), "OK");
    EXPECT_EQ(textAttribute(element, "AXRole"), "AXButton");
}

TEST_F(DesktopSocket, WhenTheServerIsGoneReadsFailAsInvalidAndTheDesktopLooksEmpty)
{
    serve(Transport::socket);
    const auto button = on(okButton);
    ASSERT_EQ(textAttribute(button, "AXTitle"), "OK");
    sk::log::ScopedCapture capture;
    // WHEN the server goes away
    server.reset();
    // THEN
    EXPECT_EQ(textAttribute(button, "AXTitle"), std::nullopt);
    EXPECT_EQ(backend->read(button, "AXTitle", 1s).status, Status::invalidElement);
    EXPECT_EQ(backend->perform(button, "AXPress", 1s), Status::invalidElement);
    events->post(PostedEvent::key(EventType::keyDown, keyCode::a), EventTarget::hidTap());
    EXPECT_TRUE(desk->applications().empty());
    EXPECT_EQ(desk->frontmostApplication(), std::nullopt);
    EXPECT_FALSE(desk->activate(100));
    EXPECT_FALSE(backend->isTrusted());
    EXPECT_FALSE(connection->ping(1s));
    EXPECT_FALSE(connection->isConnected());
    EXPECT_EQ(sink->count(), 0u);
    // AND none of those calls waited for the peer that has gone
    for (const std::string& line : capture.lines("com.velto.SystemKit", "accessibility")) {
        EXPECT_EQ(line.find("waited out"), std::string::npos) << line;
    }
}

TEST_F(DesktopSocket, NothingServingGivesNoConnection)
{
    EXPECT_EQ(DesktopConnection::connect(folder.filePath("nobody.sock").toStdString(), "com.example.tests", "T"),
              nullptr);
}

TEST_F(DesktopSocket, TheServerKnowsItsClientsByTheirPid)
{
    // GIVEN a served desktop WHEN this process connects and says who it is
    serve(Transport::socket);
    ASSERT_TRUE(connection->ping(5s));
    {
        const std::lock_guard lock(clientsMutex);
        // THEN the server learns our pid from the socket, beside the identity we gave
        ASSERT_EQ(connectedClients.size(), 1u);
        EXPECT_EQ(connectedClients[0], (DesktopApplication{::getpid(), "com.example.tests", "Transport Tests", false}));
    }
    // AND when the connection goes, it hears of it
    connection.reset();
    backend.reset();
    events.reset();
    desk.reset();
    std::unique_lock lock(clientsMutex);
    ASSERT_TRUE(clientsChanged.wait_for(lock, 5s, [this] { return !disconnectedClients.empty(); }));
    EXPECT_EQ(disconnectedClients, std::vector<ProcessId>{::getpid()});
}

TEST_F(DesktopSocket, TheSocketIsPrivateReplacesAStaleOneAndGoesAtTheEnd)
{
    // GIVEN a stale socket file of ours where the server will listen
    const auto path = fs::path(folder.path().toStdString()) / ("desktop-" + std::to_string(::getpid()) + ".sock");
    {
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(stale);
    }
    // WHEN the server starts THEN it serves there, to this user only
    serve(Transport::socket);
    EXPECT_EQ(server->socketPath(), path);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(textAttribute(on(okButton), "AXTitle"), "OK");
    // AND the file goes with the server
    server.reset();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(DesktopSocket, AFolderThatIsNotOursAloneIsRefused)
{
    for (const auto mode : {0755, 0750, 0701, 0777, 0500}) {
        SCOPED_TRACE(mode);
        // GIVEN a socket folder others may enter (or we may not write)
        QTemporaryDir parent;
        const auto path = fs::path(parent.path().toStdString()) / "desktop";
        fs::create_directory(path);
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        // WHEN a server is to serve there THEN it refuses, naming the folder
        try {
            DesktopServer refused(tree, sink, desktop, {}, path);
            ADD_FAILURE() << "served in a folder of mode " << mode;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
        }
        EXPECT_TRUE(fs::is_empty(path));
    }
    // A folder that does not exist yet is made ours alone.
    QTemporaryDir parent;
    const auto made = fs::path(parent.path().toStdString()) / "runtime" / "desktop";
    DesktopServer server(tree, sink, desktop, {}, made);
    struct stat info {};
    ASSERT_EQ(::lstat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(DesktopSocket, AMalformedFrameClosesThatConnectionAndOthersAreStillServed)
{
    serve(Transport::socket);
    using wire::FrameKind;
    const auto element = [](wire::Writer& out) {
        out.i32(pid);
        out.u64(Element::applicationId);
    };
    std::string tooDeep = frame(FrameKind::write, 1, [&](wire::Writer& out) {
        element(out);
        out.text("AXProbe");
        for (int i = 0; i < 40; ++i) {
            out.u8(5); // a list
            out.u32(1);
        }
        out.u8(0);
        out.i64(1'000'000'000);
    });
    std::string truncatedText = frame(FrameKind::read, 1, [&](wire::Writer& out) {
        element(out);
        out.u32(1000); // longer than the frame
        out.text("AXTitle");
    });
    std::string oversize = frame(FrameKind::ping, 1);
    const std::uint32_t huge = 0x7fffffff;
    std::memcpy(oversize.data(), &huge, sizeof huge);
    std::string trailing = frame(FrameKind::ping, 1, [](wire::Writer& out) { out.u8(1); });
    std::string cutShort = frame(FrameKind::read, 1, [&](wire::Writer& out) {
        element(out);
        out.text("AXTitle");
    }); // no time-out
    struct Case {
        const char* name;
        std::string bytes;
        bool greet = true;
    };
    const std::vector<Case> cases{
        {"a list nested too deep", tooDeep},
        {"a text longer than its frame", truncatedText},
        {"a frame over the size limit", oversize},
        {"bytes after the payload", trailing},
        {"a payload cut short", cutShort},
        {"an unknown kind", frame(static_cast<FrameKind>(0x55), 1)},
        {"a reply sent to the server", frame(FrameKind::reply, 1)},
        {"a second hello", hello()},
        {"a request before the hello", frame(FrameKind::ping, 1), false},
        {"a frame shorter than its header", std::string("\x02\x00\x00\x00\x02\x00", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a client that sends a malformed frame
        const int fd = rawConnection(server->socketPath());
        const auto bytes = (c.greet ? hello() : std::string()) + c.bytes;
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        // THEN the server closes that connection
        EXPECT_TRUE(closedByServer(fd));
        ::close(fd);
        // AND goes on serving the others
        EXPECT_EQ(textAttribute(on(okButton), "AXTitle"), "OK");
    }
}

TEST_F(DesktopSocket, AWellFormedRawClientIsAnswered)
{
    // A client that follows the protocol by hand gets its pong: the test above fails for the
    // reasons it names, not because raw clients are refused.
    serve(Transport::socket);
    const int fd = rawConnection(server->socketPath());
    const auto bytes = hello() + frame(wire::FrameKind::ping, 77);
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    char buffer[64];
    pollfd entry{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 5000), 1);
    const auto received = ::recv(fd, buffer, sizeof buffer, 0);
    ASSERT_EQ(received, static_cast<ssize_t>(wire::headerSize));
    wire::Frame reply;
    std::size_t consumed = 0;
    ASSERT_EQ(wire::cutFrame(std::string_view(buffer, wire::headerSize), reply, consumed), wire::Cut::frame);
    EXPECT_EQ(reply.kind, static_cast<std::uint8_t>(wire::FrameKind::reply));
    EXPECT_EQ(reply.requestId, 77u);
    ::close(fd);
}

TEST_F(DesktopSocket, AMalformedReplyDropsTheConnection)
{
    struct Case {
        const char* name;
        std::function<std::string(std::uint64_t id)> reply;
    };
    using wire::FrameKind;
    const std::vector<Case> cases{
        {"a status out of range",
         [](std::uint64_t id) {
             return frame(FrameKind::reply, id, [](wire::Writer& out) {
                 out.u8(0xee);
                 out.u8(0);
             });
         }},
        {"bytes after the value",
         [](std::uint64_t id) {
             return frame(FrameKind::reply, id, [](wire::Writer& out) {
                 out.u8(0);
                 out.u8(0);
                 out.u8(7);
             });
         }},
        {"a request instead of a reply", [](std::uint64_t id) { return frame(FrameKind::ping, id); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a server that answers a read with a malformed reply
        QTemporaryDir serverFolder;
        const auto path = fs::path(serverFolder.path().toStdString()) / "fake.sock";
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        std::thread fake([&] {
            const int fd = ::accept(listener, nullptr, nullptr);
            std::string in;
            std::vector<wire::Frame> frames;
            std::size_t offset = 0;
            char buffer[512];
            while (frames.size() < 2) {
                const auto received = ::recv(fd, buffer, sizeof buffer, 0);
                if (received <= 0) {
                    break;
                }
                in.append(buffer, static_cast<std::size_t>(received));
                wire::Frame frame;
                std::size_t consumed = 0;
                while (wire::cutFrame(std::string_view(in).substr(offset), frame, consumed) == wire::Cut::frame) {
                    frames.push_back(frame);
                    offset += consumed;
                }
            }
            if (frames.size() == 2) {
                const auto bytes = c.reply(frames[1].requestId);
                ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            }
            char rest = 0;
            while (::recv(fd, &rest, 1, 0) > 0) {
            }
            ::close(fd);
        });
        auto client = DesktopConnection::connect(path, "com.example.tests", "T");
        ASSERT_NE(client, nullptr);
        // WHEN the client reads THEN the read fails as if the element were gone, and the connection is dropped
        EXPECT_EQ(client->read(Element(client, pid, 1), "AXTitle", 5s).status, Status::invalidElement);
        EXPECT_FALSE(client->isConnected());
        client.reset();
        fake.join();
        ::close(listener);
    }
}

} // namespace
} // namespace sk::ax::test
