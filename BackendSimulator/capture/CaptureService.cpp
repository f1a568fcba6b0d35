/*
 * Accepts analytics events over HTTP, checks them and keeps them in memory for later reading. A
 * request passes through handle in stages: inflate, parse, bring the three body shapes to one list
 * of events, settle on one project key, then validate and copy the events. The first stage to fail
 * answers with a refusal, and nothing is stored until the whole list has passed. What was kept can
 * be read back through captures, oldest first.
 */
#include <BackendSimulator/capture/CaptureService.h>

#include <BackendSimulator/core/TextPatterns.h>

#include <zlib.h>

#include <array>

namespace backendsim {

namespace {

constexpr std::size_t bodyLimit = 20 * 1024 * 1024;
// Counted over all requests together; beyond it the oldest entries go first.
constexpr std::size_t capturesKept = 10'000;
constexpr std::size_t distinctIdLength = 200; // characters

struct Refused {
    int status;
    std::string code;
    std::string message;
};

// Tests the two gzip magic bytes and the deflate method byte, so that a body is inflated even when
// the query names no compression.
bool looksGzipped(std::string_view body)
{
    return body.size() >= 3 && static_cast<unsigned char>(body[0]) == 0x1f
           && static_cast<unsigned char>(body[1]) == 0x8b && static_cast<unsigned char>(body[2]) == 0x08;
}

// The members of a gzip body, inflated; none when it is not one or grows past the limit.
std::optional<std::string> gunzip(std::string_view body)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer and refuse a bare
    // zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    std::string out;
    std::array<char, 64 * 1024> chunk{};
    int result = Z_OK;
    while (true) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        // Input that ends too early also stops here: with no bytes left inflate makes no progress
        // and returns Z_BUF_ERROR, so the loop cannot spin.
        if (result != Z_OK && result != Z_STREAM_END) {
            break;
        }
        out.append(chunk.data(), chunk.size() - stream.avail_out);
        // Tested after each chunk of at most 64 KiB, so a small body that inflates hugely is
        // stopped soon after the limit. Overwriting the result matters: it may be Z_STREAM_END,
        // which would pass as success below.
        if (out.size() > bodyLimit) {
            result = Z_BUF_ERROR;
            break;
        }
        if (result == Z_STREAM_END) {
            if (stream.avail_in == 0) {
                break;
            }
            inflateReset(&stream); // a further member
        }
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

// Counts UTF-8 characters by their first bytes, skipping continuation bytes (10xxxxxx), and cuts
// just before the first one too many. With a limit of 2, "héllo" is cut at byte 3 and gives "hé",
// so no character is split.
std::string truncatedCharacters(const std::string& text, std::size_t characters)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters) {
            return text.substr(0, i);
        }
    }
    return text;
}

// The event's distinct id as the service reads it: the top-level field, else the property;
// texts as they are, other values in their JSON form.
std::optional<std::string> distinctIdOf(const Json& event)
{
    const Json* value = nullptr;
    if (event.contains("distinct_id") && !event["distinct_id"].is_null()) {
        value = &event["distinct_id"];
    } else if (event.contains("properties") && event["properties"].is_object()
               && event["properties"].contains("distinct_id") && !event["properties"]["distinct_id"].is_null()) {
        value = &event["properties"]["distinct_id"];
    }
    if (!value) {
        return std::nullopt;
    }
    // The number 42 becomes the text "42". An empty top-level text ends in none below; it does not
    // fall back to the property.
    std::string id = value->is_string() ? value->get<std::string>() : value->dump();
    if (id.empty()) {
        return std::nullopt;
    }
    return truncatedCharacters(id, distinctIdLength);
}

std::optional<std::string> textField(const Json& object, const char* name)
{
    if (object.is_object() && object.contains(name) && object[name].is_string()) {
        return object[name].get<std::string>();
    }
    return std::nullopt;
}

// The project key of an event that does not come inside a batch object.
std::optional<std::string> eventKey(const Json& event)
{
    // A field holding an empty text still wins here and the later places are not tried; handle
    // then counts the event as having no key.
    if (auto key = textField(event, "token")) {
        return key;
    }
    if (auto key = textField(event, "api_key")) {
        return key;
    }
    if (event.contains("properties")) {
        return textField(event["properties"], "token");
    }
    return std::nullopt;
}

// Allows at most 64 bytes, all of them printable ASCII without spaces (0x21 to 0x7e). An empty key
// would pass, so handle rules that out before calling.
bool wellFormedKey(const std::string& key)
{
    if (key.size() > 64 || key.starts_with("phx_")) { // a personal key is not a project's
        return false;
    }
    for (const char c : key) {
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace

// Without an accepted key, any well-formed one is let in.
CaptureService::CaptureService(std::optional<std::string> acceptedKey) : acceptedKey_(std::move(acceptedKey)) {}

bool CaptureService::serves(std::string_view path)
{
    // One trailing slash is dropped, so "/e/" matches "/e"; the path "/" is left whole.
    if (path.size() > 1 && path.ends_with('/')) {
        path.remove_suffix(1);
    }
    return path == "/batch" || path == "/i/v0/e" || path == "/e" || path == "/capture" || path == "/track"
           || path == "/engage";
}

HttpResponse CaptureService::refusal(int status, const std::string& code, const std::string& message)
{
    return HttpResponse::json(status, Json{{"status", status}, {"code", code}, {"error", message}});
}

HttpResponse CaptureService::handle(const HttpRequest& request)
{
    if (request.method != "POST") {
        return HttpResponse::empty(405).withHeader("allow", "POST");
    }
    // This limits the body as sent; gunzip applies the same limit again to the inflated text.
    if (request.body.size() > bodyLimit) {
        return refusal(413, "payload_too_large", "request payload is too large");
    }
    std::string text = request.body;
    const std::string compression = asciiLower(request.queryValue("compression").value_or(""));
    if (looksGzipped(text) || compression == "gzip" || compression == "gzip-js") {
        auto inflated = gunzip(text);
        if (!inflated) {
            return refusal(400, "request_decoding_error", "failed to decode request: invalid gzip data");
        }
        text = std::move(*inflated);
    } else if (!compression.empty() && compression != "none") {
        return refusal(400, "request_decoding_error", "failed to decode request: unsupported compression");
    }
    // The capture service's decoder refuses deeper nesting than this.
    constexpr std::size_t maximumNesting = 128;
    if (jsonNestingDepth(text) > maximumNesting) {
        return refusal(400, "request_parsing_error", "failed to parse request: recursion limit exceeded");
    }
    const Json body = Json::parse(text, nullptr, false);
    if (body.is_discarded() || (!body.is_object() && !body.is_array())) {
        return refusal(400, "request_parsing_error", "failed to parse request: the body is not a JSON event or batch");
    }

    // The three shapes: a batch object, an array of events, one event.
    const bool batchObject = body.is_object() && body.contains("batch");
    Json events = Json::array();
    if (batchObject) {
        if (!body["batch"].is_array()) {
            return refusal(400, "request_parsing_error", "failed to parse request: \"batch\" must be an array");
        }
        events = body["batch"];
    } else if (body.is_array()) {
        events = body;
    } else {
        events.push_back(body);
    }
    if (events.empty()) {
        return refusal(400, "empty_batch", "request contains no events");
    }
    // Done before the key search, so a body such as [1] is answered with invalid_event and not
    // with a missing key.
    for (const Json& event : events) {
        if (!event.is_object()) {
            return refusal(400, "invalid_event", "invalid event: every event must be a JSON object");
        }
    }

    std::optional<std::string> key;
    // A key on the outer object decides for the whole request, and the events' own keys are then
    // not looked at.
    if (body.is_object()) {
        key = textField(body, "api_key");
        if (!key) {
            key = textField(body, "token");
        }
    }
    if (!key || key->empty()) {
        key.reset();
        for (const Json& event : events) {
            const auto own = eventKey(event);
            // Events without a key are passed over and share the one found on the others: keys A,
            // none, A settle on A, while A, B is refused.
            if (!own || own->empty()) {
                continue;
            }
            if (key && *key != *own) {
                return refusal(400, "unroutable_events", "events of one request must belong to one project");
            }
            key = own;
        }
    }
    if (!key) {
        return refusal(401, "ingest_key_required", "API key is required: send it as \"api_key\"");
    }
    if (!wellFormedKey(*key) || (acceptedKey_ && *key != *acceptedKey_)) {
        return refusal(403, "ingest_key_unknown", "API key is not valid for any project");
    }

    // Entries gather here first, so a fault in the last event of a batch leaves captures_
    // untouched.
    std::vector<Json> accepted;
    for (const Json& event : events) {
        const auto name = textField(event, "event");
        if (!name || name->empty()) {
            return refusal(400, "missing_event_name", "event submitted without an event name");
        }
        const auto distinctId = distinctIdOf(event);
        if (!distinctId) {
            return refusal(400, "missing_distinct_id", "event submitted without a distinct_id");
        }
        if (event.contains("properties") && !event["properties"].is_null() && !event["properties"].is_object()) {
            return refusal(400, "invalid_event", "invalid event: \"properties\" must be an object");
        }
        if (event.contains("timestamp") && !event["timestamp"].is_null() && !event["timestamp"].is_string()) {
            return refusal(400, "invalid_timestamp", "invalid event: \"timestamp\" must be an ISO 8601 text");
        }
        // Dropped only after the checks above, so a faulty one still fails the request. A request
        // holding nothing else stores nothing and is answered as a success.
        if (*name == "$performance_event") {
            continue;
        }
        Json entry{{"event", *name},
                   {"distinct_id", *distinctId},
                   {"properties", event.contains("properties") && event["properties"].is_object() ? event["properties"]
                                                                                                  : Json::object()},
                   {"api_key", *key},
                   {"path", request.path}};
        // Absent and null fields are left out of the entry, so its readers must test for them.
        for (const char* optional : {"timestamp", "uuid", "$set", "$set_once"}) {
            if (event.contains(optional) && !event[optional].is_null()) {
                entry[optional] = event[optional];
            }
        }
        if (batchObject && body.contains("sent_at") && !body["sent_at"].is_null()) {
            entry["sent_at"] = body["sent_at"];
        }
        accepted.push_back(std::move(entry));
    }
    for (Json& entry : accepted) {
        captures_.push_back(std::move(entry));
    }
    // A large batch can push out its own first entries: 10,002 events leave the last 10,000.
    while (captures_.size() > capturesKept) {
        captures_.pop_front();
    }
    // Answered after storing, so beacon requests are kept like the others and differ only in the
    // empty reply.
    if (request.queryValue("beacon") == "1") {
        return HttpResponse::empty(204);
    }
    return HttpResponse::json(200, Json{{"status", 1}});
}

// Builds a fresh array of copies, so the caller may change it without touching the stored entries.
Json CaptureService::captures() const
{
    Json list = Json::array();
    for (const Json& entry : captures_) {
        list.push_back(entry);
    }
    return list;
}

} // namespace backendsim
