// The analytics capture endpoints, fed the requests the service's own clients send: what they
// take, what they refuse and how, and what the test controls show and do to them.

#include <BackendSimulator/server/BackendSimulator.h>
#include <BackendSimulator/tests/support/BackendSimProcess.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <zlib.h>

namespace backendsim {
namespace {

// Compresses the whole text in a single deflate call. Adding 16 to MAX_WBITS makes zlib write a
// gzip header and trailer instead of its own, so the result begins with the bytes 1f 8b.
std::string gzipped(const std::string& text)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream, so it comes after deflateInit2. With room for the
    // worst case, one call with Z_FINISH can reach Z_STREAM_END; a smaller buffer would make
    // deflate stop early with Z_OK.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case. Without this cut, zero bytes would follow the gzip
    // trailer and be sent as part of the body.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A batch as the service's server-side library sends it.
Json libraryBatch(const std::string& key = "phc_project")
{
    // The key stands once, on the batch, and neither event has its own, so the argument decides
    // the key for both. The first event has every field the tests read back; the second has no
    // timestamp or uuid. Json::array is spelled out because a braced list of pairs would otherwise
    // be read as an object.
    return Json{
        {"api_key", key},
        {"sent_at", "2026-12-19T10:00:01.000Z"},
        {"batch", Json::array({Json{{"distinct_id", "user-1"},
                                    {"event", "session opened"},
                                    {"properties", {{"$lib", "posthog-node"}, {"tracks", 12}}},
                                    {"timestamp", "2026-12-19T10:00:00.000Z"},
                                    {"uuid", "01937a2c-0000-7000-8000-000000000001"},
                                    {"type", "capture"}},
                               Json{{"distinct_id", "user-1"},
                                    {"event", "$identify"},
                                    {"properties", {{"$set", {{"plan", "pro"}}}, {"$anon_distinct_id", "anon-9"}}}}})}};
}

// Runs the simulator inside the test process and calls its handlers directly, with no socket. The
// simulator is built on first use, so a test can still change the settings before its first send()
// or captures().
class CaptureEndpoint : public ::testing::Test {
protected:
    CaptureEndpoint() { settings.dataFolder = folder.path().toStdString(); }

    // Builds the simulator from the settings as they stand at the first call, then returns the
    // same one until a test resets the pointer. A setting that a test depends on has to be in
    // place before that call.
    BackendSimulator& backend()
    {
        if (!simulator) {
            simulator = std::make_unique<BackendSimulator>(settings, time, nullptr);
        }
        return *simulator;
    }

    // Fills in the request a server would have parsed, with the query both raw and split. The
    // content type is JSON even for a gzipped body and no content encoding is set, so compression
    // can be told from the body's bytes or the query alone.
    HttpResponse send(const std::string& method, const std::string& path, const std::string& body,
                      const std::string& query = {})
    {
        HttpRequest request;
        request.method = method;
        request.path = path;
        request.rawQuery = query;
        request.query = parseQuery(query);
        request.headers = {{"content-type", "application/json"}};
        request.body = body;
        request.fromLoopback = true;
        return backend().handle(request);
    }

    // Reads the recorded events through the admin handler, with the key this simulator holds. The
    // status is checked with EXPECT because gtest's ASSERT macros need a function returning void.
    // Calling this before any send() builds the simulator.
    Json captures()
    {
        HttpRequest request;
        request.method = "GET";
        request.path = "/_sim/captures";
        request.headers = {{"x-sim-admin", backend().secrets().adminKey}};
        request.fromLoopback = true;
        const HttpResponse response = backend().handleAdmin(request);
        EXPECT_EQ(response.status, 200) << response.body;
        return Json::parse(response.body)["captures"];
    }

    // Members are destroyed in reverse order: the simulator goes first, while the clock it was
    // given and its data folder still exist. Keep it declared last.
    QTemporaryDir folder;
    Settings settings;
    sk::VirtualTime time;
    std::unique_ptr<BackendSimulator> simulator;
};

TEST_F(CaptureEndpoint, EveryBodyShapeOnEveryEndpointIsTaken)
{
    // The least a single event can carry: the distinct id is a number, and both it and the project
    // key, here called token, sit inside the properties. The key must still come out as api_key in
    // the record.
    const Json single{{"event", "clicked"}, {"properties", {{"distinct_id", 42}, {"token", "phc_project"}}}};
    struct Case {
        const char* path;
        std::string body;
        std::string query;
        int status;
        std::vector<std::string> events;
    };
    // Covers paths with and without the final slash, a batch, a single event and a bare array. The
    // gzipped /batch body comes with no compression parameter, so it has to be recognised from its
    // content. A request with beacon=1 is answered 204 with an empty body instead of 200 with a
    // status.
    const std::vector<Case> cases = {
        {"/batch/", libraryBatch().dump(), "", 200, {"session opened", "$identify"}},
        {"/batch", gzipped(libraryBatch().dump()), "", 200, {"session opened", "$identify"}},
        {"/i/v0/e/", single.dump(), "", 200, {"clicked"}},
        {"/e", Json::array({single, single}).dump(), "ver=1.0", 200, {"clicked", "clicked"}},
        {"/capture/", gzipped(single.dump()), "compression=gzip-js", 200, {"clicked"}},
        {"/track", single.dump(), "beacon=1", 204, {"clicked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + "?" + c.query);
        // Drops the simulator of the previous case; send() then builds a fresh one. The names are
        // compared as a full list, so events left from an earlier case would fail this one.
        simulator.reset();
        const HttpResponse response = send("POST", c.path, c.body, c.query);
        EXPECT_EQ(response.status, c.status) << response.body;
        if (c.status == 200) {
            // The parentheses keep the macro from splitting its arguments at the commas inside the
            // braces, which the preprocessor doesn't treat as grouping.
            EXPECT_EQ(Json::parse(response.body), (Json{{"status", 1}}));
        } else {
            EXPECT_TRUE(response.body.empty());
        }
        std::vector<std::string> names;
        for (const Json& entry : captures()) {
            names.push_back(entry["event"]);
            EXPECT_EQ(entry["api_key"], "phc_project");
            EXPECT_EQ(entry["path"], c.path);
        }
        // Compares order and number together: the array sent to /e holds the same event twice and
        // must give two entries, not one.
        EXPECT_EQ(names, c.events);
    }
}

TEST_F(CaptureEndpoint, WhatIsRecordedIsTheEventAsTheServiceReadsIt)
{
    Json batch = libraryBatch();
    batch["batch"].push_back(Json{{"event", "$performance_event"}, {"distinct_id", "user-1"}});
    // This distinct id is an object, and it is recorded as its compact JSON text, {"a":1}.
    // $set_once stands beside the properties here, and is expected in the same place in the
    // record.
    batch["batch"].push_back(
        Json{{"event", "opened"}, {"properties", {{"distinct_id", {{"a", 1}}}}}, {"$set_once", {{"first", "x"}}}});
    // A distinct id is cut at 200 characters, not refused: 250 go in and 200 come out.
    batch["batch"].push_back(Json{{"event", "long"}, {"distinct_id", std::string(250, 'd')}});
    ASSERT_EQ(send("POST", "/batch/", batch.dump()).status, 200);

    const Json recorded = captures();
    // Five events go in and the third is dropped, so "opened" moves to index 2 and "long" to index
    // 3. The test stops here on another count, since the indexes below would no longer fit.
    ASSERT_EQ(recorded.size(), 4u) << recorded.dump(); // the performance event is dropped
    EXPECT_EQ(recorded[0]["distinct_id"], "user-1");
    EXPECT_EQ(recorded[0]["properties"], (Json{{"$lib", "posthog-node"}, {"tracks", 12}}));
    EXPECT_EQ(recorded[0]["timestamp"], "2026-12-19T10:00:00.000Z");
    EXPECT_EQ(recorded[0]["uuid"], "01937a2c-0000-7000-8000-000000000001");
    // sent_at was given once, on the batch, and is shown on the event's own entry.
    EXPECT_EQ(recorded[0]["sent_at"], "2026-12-19T10:00:01.000Z");
    EXPECT_EQ(recorded[1]["properties"]["$set"], (Json{{"plan", "pro"}}));
    EXPECT_EQ(recorded[2]["distinct_id"], R"({"a":1})");
    EXPECT_EQ(recorded[2]["$set_once"], (Json{{"first", "x"}}));
    // An event sent without a timestamp is recorded without one; no time is filled in for it.
    EXPECT_FALSE(recorded[2].contains("timestamp"));
    EXPECT_EQ(recorded[3]["distinct_id"], std::string(200, 'd'));
}

TEST_F(CaptureEndpoint, RefusalsCarryTheServiceStatusAndCodeAndRecordNothing)
{
    // Wraps one event in a batch that is otherwise good, key included, so a refusal can come from
    // the event alone.
    const auto batchWith = [](Json event) {
        return Json{{"api_key", "phc_project"}, {"batch", Json::array({std::move(event)})}}.dump();
    };
    struct Case {
        const char* name;
        std::string body;
        std::string query;
        int status;
        const char* code;
    };
    // Each event brings its own key, one as api_key and one as token. Both names count, and as the
    // two keys differ the request belongs to no single project.
    Json mixed = Json::array({Json{{"event", "a"}, {"distinct_id", "u"}, {"api_key", "phc_one"}},
                              Json{{"event", "b"}, {"distinct_id", "u"}, {"token", "phc_two"}}});
    // A missing or empty key gives 401, while a key that is present but of the wrong form gives
    // 403. The broken gzip has an explicit length of 10: three header bytes and the seven letters
    // of "garbage". The g is no hex digit, so it ends the \x08 escape.
    const std::vector<Case> cases = {
        {"not JSON", "{\"api_key\":", "", 400, "request_parsing_error"},
        {"a JSON text", "\"event\"", "", 400, "request_parsing_error"},
        {"broken gzip", std::string("\x1f\x8b\x08garbage", 10), "", 400, "request_decoding_error"},
        {"gzip asked for, plain sent", libraryBatch().dump(), "compression=gzip", 400, "request_decoding_error"},
        {"empty batch", Json{{"api_key", "phc_project"}, {"batch", Json::array()}}.dump(), "", 400, "empty_batch"},
        {"empty array", "[]", "", 400, "empty_batch"},
        {"no key", Json{{"batch", Json::array({Json{{"event", "a"}, {"distinct_id", "u"}}})}}.dump(), "", 401,
         "ingest_key_required"},
        {"empty key", libraryBatch("").dump(), "", 401, "ingest_key_required"},
        {"personal key", libraryBatch("phx_personal").dump(), "", 403, "ingest_key_unknown"},
        {"key with a space", libraryBatch("phc pro").dump(), "", 403, "ingest_key_unknown"},
        {"two projects", mixed.dump(), "", 400, "unroutable_events"},
        {"no event name", batchWith(Json{{"distinct_id", "u"}}), "", 400, "missing_event_name"},
        {"empty event name", batchWith(Json{{"event", ""}, {"distinct_id", "u"}}), "", 400, "missing_event_name"},
        {"no distinct id", batchWith(Json{{"event", "a"}, {"properties", Json::object()}}), "", 400,
         "missing_distinct_id"},
        {"null distinct id", batchWith(Json{{"event", "a"}, {"distinct_id", nullptr}}), "", 400, "missing_distinct_id"},
        {"numeric timestamp", batchWith(Json{{"event", "a"}, {"distinct_id", "u"}, {"timestamp", 5}}), "", 400,
         "invalid_timestamp"},
        {"event not an object", Json{{"api_key", "phc_project"}, {"batch", Json::array({"a"})}}.dump(), "", 400,
         "invalid_event"},
    };
    // One simulator takes every case, with no reset in between, so the check for empty captures at
    // the end covers all these refusals at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse response = send("POST", "/batch/", c.body, c.query);
        ASSERT_EQ(response.status, c.status) << response.body;
        const Json body = Json::parse(response.body);
        EXPECT_EQ(body["status"], c.status);
        EXPECT_EQ(body["code"], c.code);
        EXPECT_TRUE(body["error"].is_string());
    }
    EXPECT_EQ(send("GET", "/batch/", "").status, 405);
    // The endpoint is matched as a whole path, not as a prefix: a good batch sent one level deeper
    // finds nothing.
    EXPECT_EQ(send("POST", "/batch/v2", libraryBatch().dump()).status, 404);
    EXPECT_TRUE(captures().empty());
}

TEST_F(CaptureEndpoint, WithACaptureKeyOnlyThatProjectIsAccepted)
{
    // Set before the first send(), which builds the simulator. phc_other has the same form as the
    // accepted key and is refused just for being another project.
    settings.captureKey = "phc_quenda";
    EXPECT_EQ(send("POST", "/batch/", libraryBatch("phc_other").dump()).status, 403);
    EXPECT_EQ(send("POST", "/batch/", libraryBatch("phc_quenda").dump()).status, 200);
    // Two is the number of events in the one accepted batch; had the refused batch been recorded
    // too, there would be four.
    EXPECT_EQ(captures().size(), 2u);
}

} // namespace

namespace test {
namespace {

// The same endpoint in a simulator running as its own process, reached by real requests, so that
// the fault and admin controls take part.
TEST(CaptureProcessTest, CapturesAreShownToTheAdminOnlyFaultsApplyAndTheyCanBeCleared)
{
    BackendSimProcess backend;
    const Headers json = {{"Content-Type", "application/json"}};
    const std::string batch = libraryBatch().dump();

    // One failure for paths beginning with /batch, which takes in /batch/. The first request uses
    // it up and records nothing; the identical second request is taken.
    backend.failNext(503, 1, "/batch");
    const SimResponse failed = backend.request("POST", "/batch/", json, batch);
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(failed.json()["status"], 503);
    EXPECT_TRUE(backend.captures().empty());

    const SimResponse taken = backend.request("POST", "/batch/", json, batch);
    ASSERT_EQ(taken.status, 200) << taken.body;
    const nlohmann::json captures = backend.captures();
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[0]["event"], "session opened");
    EXPECT_EQ(captures[1]["event"], "$identify");

    // A missing admin key and a wrong one are refused alike, so the events can't be read without
    // the right key.
    EXPECT_EQ(backend.request("GET", "/_sim/captures").status, 401);
    EXPECT_EQ(backend.request("GET", "/_sim/captures", {{"X-Sim-Admin", "wrong"}}).status, 401);

    backend.clearCaptures();
    EXPECT_TRUE(backend.captures().empty());
}

} // namespace
} // namespace test
} // namespace backendsim
