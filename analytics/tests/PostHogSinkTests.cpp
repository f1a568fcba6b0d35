/*
 * Runs the batching client, and the sink in front of it, against a real TCP listener on the
 * loopback address, while the flush interval and the retry pauses run on virtual time. Events pass
 * from sink to client to responder, whose recorded requests are then read back as JSON. Sockets
 * need the Qt loop and pauses need the virtual clock, so the tests alternate between turning the
 * loop and advancing time. Two further tests cover the start of the facade, checked in a child
 * process because that state lasts as long as the process, and the launch dates kept in in-memory
 * defaults.
 */
#include <analytics/capture/Analytics.h>
#include <analytics/capture/LaunchHistory.h>
#include <analytics/capture/PostHogClient.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <SystemKit/coding/Json.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <thread>

namespace analytics {
namespace {

using sk::coding::Object;
using sk::coding::Value;

// A local stand-in for the capture service: records every request and answers from a script
// (an HTTP status, or 0 to close the connection without a word); 200 once the script is done.
class CaptureResponder : public QObject {
public:
    struct Request {
        std::string path;
        Value body;
    };

    // The responder lives on the thread that creates it, so a request is read and answered only
    // while that thread turns its event loop.
    CaptureResponder()
    {
        // Port 0 lets the system pick a free port, which host() reads back, so test runs side by
        // side do not collide.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // Each connection gets its own buffer, kept alive by the lambda below, because a
                // request may arrive in several pieces.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    answerWhenComplete(socket, *buffer);
                });
                // The server owns its sockets until it is destroyed itself; deleting them on
                // disconnect keeps finished connections from piling up. The delay matters since
                // the signal comes from the socket being deleted.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    std::string host() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
    std::deque<int> script;
    std::vector<Request> requests;

private:
    // Runs on every arrival with all bytes gathered so far, and returns without effect until both
    // the headers and the announced body are complete.
    void answerWhenComplete(QTcpSocket* socket, QByteArray& buffer)
    {
        const auto headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        const QByteArray head = buffer.left(headerEnd);
        // Stays 0 without a Content-Length header, so such a request counts as complete at the
        // blank line and has an empty body.
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                // 15 is the length of "content-length:"; trimmed() also removes the carriage
                // return that splitting at the newline leaves behind.
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        // The 4 covers the blank-line separator: with headerEnd 120 and length 50, the request is
        // whole at 174 bytes.
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        const QByteArray body = buffer.mid(headerEnd + 4, length);
        const QByteArray requestLine = head.left(head.indexOf('\r'));
        // The second word of "POST /batch/ HTTP/1.1" is the path. The request is recorded before
        // the script is consulted, so attempts that get an error or no answer are counted too.
        requests.push_back({requestLine.split(' ').value(1).toStdString(), sk::coding::readJson(body.toStdString())});
        // Without this, a further arrival on the same socket would record the same request a
        // second time.
        buffer.clear();
        const int status = script.empty() ? 200 : script.front();
        if (!script.empty()) {
            script.pop_front();
        }
        if (status == 0) {
            socket->abort();
            return;
        }
        const QByteArray reply = status == 200 ? QByteArray(R"({"status":1})") : QByteArray("no");
        socket->write("HTTP/1.1 " + QByteArray::number(status)
                      + " X\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(reply.size())
                      + "\r\nConnection: close\r\n\r\n" + reply);
        // Unlike abort() above, this closes the connection only after the pending reply has been
        // written.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
};

// Turns the main loop until `done` holds; a real-time watchdog only against hangs.
void turnUntil(const std::function<bool()>& done)
{
    QTimer watchdog;
    bool expired = false;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { expired = true; });
    watchdog.start(std::chrono::seconds(20));
    // The condition is tested before each turn, so a state that already holds returns at once
    // without processing events.
    while (!done() && !expired) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // A fatal failure leaves only this helper; the calling test goes on to its next statement.
    ASSERT_FALSE(expired) << "the awaited state never came";
}

// The value must hold an object, because the pointer from as() is dereferenced unchecked.
const Object& objectOf(const Value& value)
{
    return *value.as<Object>();
}
// The reference points into the recorded request, so it must not be used after that entry of
// requests is cleared or moved.
const sk::coding::Array& eventsOf(const CaptureResponder::Request& request)
{
    return *objectOf(request.body).find("batch")->as<sk::coding::Array>();
}
// A missing key and a value that is not a string both give "<absent>", so a comparison fails with
// a readable message instead of dereferencing null.
std::string text(const Value& object, std::string_view key)
{
    const Value* member = objectOf(object).find(key);
    return member && member->as<std::string>() ? *member->as<std::string>() : std::string("<absent>");
}

// Holds what the client under test works with: virtual time, the responder and the log of finished
// batches. The client keeps a plain pointer to the time, so it has to be destroyed before the
// fixture is.
class PostHogSinkFixture : public ::testing::Test {
protected:
    std::shared_ptr<PostHogClient> makeClient(std::size_t flushAt = 20, std::size_t maxQueue = 1000,
                                              std::size_t maxBatch = 100)
    {
        PostHogClient::Options options;
        options.apiKey = "phc_test_key";
        options.host = responder.host();
        options.flushAt = flushAt;
        options.maxQueueSize = maxQueue;
        options.maxBatchSize = maxBatch;
        // One object serves as clock and sleeper, so timestamps and pauses agree and move only
        // when a test advances them.
        options.clock = &time;
        options.sleeper = &time;
        options.anonymousId = "anon-1";
        auto client = std::make_shared<PostHogClient>(std::move(options));
        // Adds one entry per batch, not per attempt: a batch that succeeds on its third try
        // appears once, as {true, 1}.
        QObject::connect(client.get(), &PostHogClient::batchFinished,
                         [this](bool delivered, int count) { finished.emplace_back(delivered, count); });
        return client;
    }

    // The test's clients are gone by now: their cancelled pauses end on the loop, while the clock
    // they slept on still exists.
    void TearDown() override { time.runUntilIdle(); }

    sk::VirtualTime time;
    CaptureResponder responder;
    std::vector<std::pair<bool, int>> finished;
};

TEST_F(PostHogSinkFixture, ABatchGoesOutWhenEnoughEventsHaveGathered)
{
    // With a threshold of 3, the two captures stay below it and the screen call completes the
    // batch.
    auto client = makeClient(3);
    PostHogSink sink(client);
    sink.registerProperties(Object{});
    Object super;
    super.append("product", Value("quenda"));
    sink.registerProperties(super);

    sink.capture("app_launched", Object{});
    Object props;
    props.append("preset_type", Value("print"));
    // The event sets a key that is also registered on the sink; its own value has to win for this
    // event alone.
    props.append("product", Value("own wins"));
    sink.capture("preset_saved", props);
    EXPECT_TRUE(responder.requests.empty());
    sink.screen("export", Object{});

    turnUntil([&] { return finished.size() == 1; });
    ASSERT_EQ(responder.requests.size(), 1u);
    const auto& request = responder.requests[0];
    EXPECT_EQ(request.path, "/batch/");
    EXPECT_EQ(text(request.body, "api_key"), "phc_test_key");
    const auto& events = eventsOf(request);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(text(events[0], "event"), "app_launched");
    EXPECT_EQ(text(events[0], "distinct_id"), "anon-1");
    // The timestamp is taken from the virtual clock, which has not been advanced, so it can be
    // compared exactly.
    EXPECT_EQ(text(events[0], "timestamp"), "2024-01-01T00:00:00.000Z");
    EXPECT_EQ(text(*objectOf(events[0]).find("properties"), "product"), "quenda");
    EXPECT_EQ(text(*objectOf(events[1]).find("properties"), "product"), "own wins");
    EXPECT_EQ(text(*objectOf(events[1]).find("properties"), "preset_type"), "print");
    EXPECT_EQ(text(events[2], "event"), "$screen");
    EXPECT_EQ(text(*objectOf(events[2]).find("properties"), "$screen_name"), "export");
    EXPECT_NE(text(events[0], "uuid"), text(events[1], "uuid"));
    EXPECT_EQ(finished, (std::vector<std::pair<bool, int>>{{true, 3}}));
}

TEST_F(PostHogSinkFixture, AFewEventsGoOutAfterTheInterval)
{
    auto client = makeClient();
    client->capture("session_processed", Object{});
    // The interval's sleep must be pending before time moves, or the advance would not count
    // towards it. 9,999 ms and then 1 ms place the flush exactly at ten seconds.
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    time.advance(std::chrono::milliseconds(9'999));
    EXPECT_TRUE(responder.requests.empty());
    time.advance(std::chrono::milliseconds(1));
    turnUntil([&] { return finished.size() == 1; });
    EXPECT_EQ(eventsOf(responder.requests.at(0)).size(), 1u);
}

TEST_F(PostHogSinkFixture, ServerErrorsAreRetriedWithGrowingPauses)
{
    responder.script = {503, 500, 200};
    auto client = makeClient(1);
    client->capture("app_error", Object{});

    // The request count shows that the attempt arrived, the pending sleep that the client has seen
    // the answer and begun its pause. Advancing on the first alone could move the clock before the
    // pause exists.
    turnUntil([&] { return responder.requests.size() == 1 && time.pendingSleepCount() == 1; });
    time.advance(std::chrono::milliseconds(2'999));
    EXPECT_EQ(responder.requests.size(), 1u);
    time.advance(std::chrono::milliseconds(1)); // 3 s after the first
    turnUntil([&] { return responder.requests.size() == 2 && time.pendingSleepCount() == 1; });
    time.advance(std::chrono::milliseconds(5'999));
    EXPECT_EQ(responder.requests.size(), 2u);
    time.advance(std::chrono::milliseconds(1)); // 6 s after the second
    turnUntil([&] { return finished.size() == 1; });

    ASSERT_EQ(responder.requests.size(), 3u);
    // A retry resends the same event under the same id, so a repeat can be recognised as one.
    EXPECT_EQ(text(eventsOf(responder.requests[0])[0], "uuid"), text(eventsOf(responder.requests[2])[0], "uuid"));
    EXPECT_EQ(finished, (std::vector<std::pair<bool, int>>{{true, 1}}));
    EXPECT_EQ(client->queuedCount(), 0u);
}

TEST_F(PostHogSinkFixture, AnUnreachableServiceKeepsTheEventsForALaterFlush)
{
    // GIVEN a host where nothing listens any more
    quint16 port = 0;
    {
        // Listening briefly and closing again yields a port number that was free a moment ago, so
        // connections to it are refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        port = closed.serverPort();
    }
    PostHogClient::Options options;
    options.apiKey = "phc_test_key";
    options.host = "http://127.0.0.1:" + std::to_string(port);
    options.flushAt = 1;
    options.clock = &time;
    options.sleeper = &time;
    // Built by hand because the host differs from the responder's. Nothing is logged in finished
    // here, so the test follows queuedCount() and the pending sleeps instead.
    PostHogClient client(std::move(options));

    client.capture("app_launched", Object{});
    // four attempts, 3 s, 6 s and 12 s apart
    for (const int pause : {3, 6, 12}) {
        turnUntil([&] { return time.pendingSleepCount() == 1; });
        EXPECT_EQ(client.queuedCount(), 0u); // in flight
        time.advance(std::chrono::seconds(pause));
    }
    // THEN the event waits in the queue for the next interval's flush
    turnUntil([&] { return client.queuedCount() == 1u && time.pendingSleepCount() == 1; });
    // Ten seconds is the ordinary flush interval, not a further doubled pause of 24 s: after the
    // fourth failure the retries end, and a full threshold of 1 does not trigger an immediate
    // resend.
    EXPECT_EQ(time.nextDeadline(), time.monotonicNow() + std::chrono::seconds(10));
}

TEST_F(PostHogSinkFixture, ARefusedBatchIsDroppedWithoutARetry)
{
    for (const int status : {400, 401, 403, 413}) {
        finished.clear();
        responder.requests.clear();
        responder.script = {status};
        auto client = makeClient(1);
        client->capture("onboarding_blocked", Object{});
        // The clock stands still here, so the batch finishes without any retry pause.
        turnUntil([&] { return finished.size() == 1; });
        time.advance(std::chrono::seconds(60));
        EXPECT_EQ(responder.requests.size(), 1u) << status;
        EXPECT_EQ(finished, (std::vector<std::pair<bool, int>>{{false, 1}})) << status;
        EXPECT_EQ(client->queuedCount(), 0u) << status;
    }
}

TEST_F(PostHogSinkFixture, AFullQueueDropsTheOldestEvents)
{
    // Threshold 2, room for 3 events, at most 2 per batch.
    auto client = makeClient(2, 3, 2);
    // captured from another thread while the main loop does not turn
    std::thread other([&] {
        for (int i = 0; i < 6; ++i) {
            client->capture("e" + std::to_string(i), Object{});
        }
    });
    other.join();
    // Six captures into three places leave e3, e4 and e5; nothing could be sent yet because this
    // thread has not turned its loop.
    EXPECT_EQ(client->queuedCount(), 3u);

    // Three events make two batches, e3 with e4 and then e5. The second goes out without time
    // being advanced, although one event is below the threshold.
    turnUntil([&] { return finished.size() == 2; });
    std::vector<std::string> sent;
    for (const auto& request : responder.requests) {
        for (const auto& event : eventsOf(request)) {
            sent.push_back(text(event, "event"));
        }
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"e3", "e4", "e5"}));
}

TEST_F(PostHogSinkFixture, IdentifyAndResetChangeWhoLaterEventsBelongTo)
{
    // The identify call counts as an event too, so with the three captures it makes four; "filler"
    // is there to reach the threshold.
    auto client = makeClient(4);
    PostHogSink sink(client);
    Object person;
    person.append("email", Value("ada@example.com"));
    sink.identify("user-42", person);
    sink.capture("session_started", Object{});
    sink.reset();
    sink.capture("after_reset", Object{});
    sink.capture("filler", Object{});

    turnUntil([&] { return finished.size() == 1; });
    const auto& events = eventsOf(responder.requests.at(0));
    EXPECT_EQ(text(events[0], "event"), "$identify");
    EXPECT_EQ(text(events[0], "distinct_id"), "user-42");
    const Value& properties = *objectOf(events[0]).find("properties");
    // The event already belongs to the new user and names the previous anonymous id, which ties
    // the two together.
    EXPECT_EQ(text(properties, "$anon_distinct_id"), "anon-1");
    EXPECT_EQ(text(*objectOf(properties).find("$set"), "email"), "ada@example.com");
    EXPECT_EQ(text(events[1], "distinct_id"), "user-42");
    EXPECT_NE(text(events[2], "distinct_id"), "user-42");
    EXPECT_NE(text(events[2], "distinct_id"), "anon-1");
}

TEST_F(PostHogSinkFixture, QuittingSendsWhatIsLeft)
{
    auto client = makeClient();
    client->capture("last_words", Object{});
    // One event is below the threshold and no time passes, so shutdown itself has to send it. The
    // responder shares this thread, so shutdown must also turn the loop before it returns.
    client->shutdown(std::chrono::seconds(10));
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_EQ(text(eventsOf(responder.requests[0])[0], "event"), "last_words");
}

// The facade's started state is the process's: the cases run in a child of their own.
[[noreturn]] void startCasesInChild()
{
    sk::log::ScopedCapture capture;
    auto recording = std::make_shared<RecordingAnalyticsSink>();
    // Hands out the same recording sink on each call, so calls from every accepted start would end
    // up in one list.
    const Analytics::SinkFactory factory = [&](const AnalyticsConfiguration&) { return recording; };
    bool ok = true;
    Analytics::start({"phc_key", std::string(), {{"product", "quenda"}}, false}, factory);
    // A start that is turned down leaves the facade not started, so the next one can still take
    // effect.
    ok = ok && !Analytics::isStarted();
    Analytics::start({"phc_key", "http://127.0.0.1:1", {{"product", "quenda"}}, false}, factory);
    ok = ok && Analytics::isStarted();
    // Ignored as a whole: its "second" property must not appear among the recorded calls below.
    Analytics::start({"phc_key", "http://127.0.0.1:1", {{"second", "x"}}, false}, factory);
    Analytics::screen("export");
    const auto lines = capture.lines("com.velto-ai.analytics", "analytics");
    ok = ok
         && lines
                == std::vector<std::string>{"analytics: no API key/host — running with the no-op sink",
                                            "analytics: start called twice, ignoring the second"};
    // The order matters: start registers the given properties, then screen() registers the screen
    // name before passing the screen call on.
    const auto calls = recording->calls();
    Object product;
    product.append("product", Value("quenda"));
    Object screen;
    screen.append("screen", Value("export"));
    ok = ok
         && calls
                == std::vector<RecordingAnalyticsSink::Call>{
                    {"register", "", product}, {"register", "", screen}, {"screen", "export", {}}};
    // The exit code is the child's verdict to the parent test, so each check is folded into ok.
    std::exit(ok ? 0 : 1);
}

TEST(AnalyticsStart, InstallsTheSinkOnceAndOnlyWithAKeyAndAHost)
{
    // This style runs the test binary afresh for the child instead of continuing from a fork, so
    // state left by earlier tests is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startCasesInChild(), ::testing::ExitedWithCode(0), "");
}

TEST(LaunchHistoryRecord, TellsFirstLaunchesAndWholeDaysSinceTheLast)
{
    const sk::Date now{800'000'000};
    // An absent previousHoursAgo means no last launch is stored. Days are cut to whole ones: 36
    // hours is 1.5 days and gives 1, 3 hours give 0, and a date five hours ahead gives 0 rather
    // than a negative count.
    const struct {
        const char* name;
        std::optional<double> previousHoursAgo;
        bool usedBefore;
        LaunchHistory::Launch launch;
    } cases[] = {
        {"first, never used", std::nullopt, false, {true, std::nullopt}},
        {"first record, used before", std::nullopt, true, {false, std::nullopt}},
        {"36 hours", 36.0, false, {false, 1}},
        {"within a day", 3.0, false, {false, 0}},
        {"previous in the future", -5.0, false, {false, 0}},
    };
    for (const auto& c : cases) {
        auto defaults = sk::UserDefaults::inMemory();
        if (c.previousHoursAgo) {
            defaults->setDate(std::string(LaunchHistory::lastLaunchKey),
                              now.addingSeconds(-*c.previousHoursAgo * 3600));
        }
        EXPECT_EQ(LaunchHistory::record(c.usedBefore, *defaults, now), c.launch) << c.name;
        // The last launch is overwritten in each case, even when the stored date lies in the
        // future, so record() has to read the old date before writing the new one.
        EXPECT_EQ(defaults->date(LaunchHistory::lastLaunchKey), now) << c.name;
    }
    // the first-launch date is written once and never replaced, whatever is stored there
    auto defaults = sk::UserDefaults::inMemory();
    // Text under the date's key shows that any stored value, not just a date, blocks the write.
    defaults->setString(std::string(LaunchHistory::firstLaunchKey), "kept");
    LaunchHistory::record(false, *defaults, now);
    EXPECT_EQ(defaults->string(LaunchHistory::firstLaunchKey), "kept");
    auto fresh = sk::UserDefaults::inMemory();
    LaunchHistory::record(false, *fresh, now);
    LaunchHistory::record(false, *fresh, now.addingSeconds(100));
    EXPECT_EQ(LaunchHistory::firstLaunchDate(*fresh), now);
}

} // namespace
} // namespace analytics
