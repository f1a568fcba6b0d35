/*
 * Reads a request's JSON members by key while keeping a record of what was asked for. A root Body
 * and the Bodies made from it by object() and objects() share one Marks, so paths read and the
 * first fault gather in one place whatever the depth. Each typed read goes through required(),
 * which marks the path before looking the member up; the optional reads mark it themselves when
 * nothing is there. finish() must come after all the reads, since it compares the JSON tree with
 * the marked paths.
 */
#include <ProToolsSimulator/commands/Body.h>

namespace ptsim {

namespace {

const nlohmann::json& emptyObject()
{
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

} // namespace

// Starts a fresh record with no prefix. The JSON is pointed to, not copied, so it must outlive
// this Body and those derived from it.
Body::Body(const nlohmann::json& object, Vocabulary vocabulary)
    : Body(object, vocabulary, "", std::make_shared<Marks>())
{
}

Body::Body(const nlohmann::json& object, Vocabulary vocabulary, std::string prefix, std::shared_ptr<Marks> marks)
    : object_(object.is_object() ? &object : &emptyObject())
    , vocabulary_(vocabulary)
    , prefix_(std::move(prefix))
    , marks_(std::move(marks))
{
}

bool Body::has(const std::string& key) const
{
    return member(key) != nullptr;
}

const nlohmann::json* Body::member(const std::string& key) const
{
    const auto found = object_->find(key);
    if (found == object_->end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

std::string Body::path(const std::string& key) const
{
    return prefix_ + key;
}

void Body::markRead(const std::string& key)
{
    marks_->read.insert(path(key));
}

void Body::fail(const std::string& message)
{
    // Later faults are dropped, so the order in which a command reads its members decides which
    // message is sent.
    if (!marks_->firstFault) {
        marks_->firstFault = message;
    }
}

const nlohmann::json* Body::required(const std::string& key)
{
    markRead(key);
    const nlohmann::json* value = member(key);
    if (value == nullptr) {
        fail("Missing required parameter '" + path(key) + "'");
    }
    return value;
}

std::string Body::text(const std::string& key)
{
    const nlohmann::json* value = required(key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        fail("Parameter '" + path(key) + "' must be a string");
        return {};
    }
    return value->get<std::string>();
}

std::optional<std::string> Body::optionalText(const std::string& key)
{
    if (!has(key)) {
        // An explicit null counts as absent here, yet checkObject() still meets its key; without
        // this mark it would be refused as unknown.
        markRead(key);
        return std::nullopt;
    }
    return text(key);
}

bool Body::flag(const std::string& key)
{
    const nlohmann::json* value = required(key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_boolean()) {
        fail("Parameter '" + path(key) + "' must be true or false");
        return false;
    }
    return value->get<bool>();
}

std::optional<bool> Body::optionalFlag(const std::string& key)
{
    if (!has(key)) {
        markRead(key);
        return std::nullopt;
    }
    return flag(key);
}

long long Body::integer(const std::string& key)
{
    const nlohmann::json* value = required(key);
    if (value == nullptr) {
        return 0;
    }
    // A number written as 3.0 is parsed as floating point and is refused, even though its value is
    // whole.
    if (!value->is_number_integer()) {
        fail("Parameter '" + path(key) + "' must be an integer");
        return 0;
    }
    return value->get<long long>();
}

std::optional<long long> Body::optionalInteger(const std::string& key)
{
    if (!has(key)) {
        markRead(key);
        return std::nullopt;
    }
    return integer(key);
}

std::vector<std::string> Body::texts(const std::string& key)
{
    const nlohmann::json* value = required(key);
    std::vector<std::string> result;
    if (value == nullptr) {
        return result;
    }
    if (!value->is_array()) {
        fail("Parameter '" + path(key) + "' must be a list of strings");
        return result;
    }
    for (const nlohmann::json& element : *value) {
        if (!element.is_string()) {
            fail("Parameter '" + path(key) + "' must be a list of strings");
            // One wrong element empties the whole list, so a caller gets no partial result.
            return {};
        }
        result.push_back(element.get<std::string>());
    }
    return result;
}

Body Body::object(const std::string& key)
{
    const nlohmann::json* value = required(key);
    if (value != nullptr && !value->is_object()) {
        fail("Parameter '" + path(key) + "' must be an object");
        value = nullptr;
    }
    // A missing or mistyped object still gives a usable Body, over the empty object, so callers
    // can read on without a test. With key "range" the child's prefix is "range.", and its member
    // "in" is marked as "range.in".
    return Body(value != nullptr ? *value : emptyObject(), vocabulary_, path(key) + ".", marks_);
}

std::optional<Body> Body::optionalObject(const std::string& key)
{
    if (!has(key)) {
        markRead(key);
        return std::nullopt;
    }
    return object(key);
}

std::vector<Body> Body::objects(const std::string& key)
{
    const nlohmann::json* value = required(key);
    std::vector<Body> result;
    if (value == nullptr) {
        return result;
    }
    if (!value->is_array()) {
        fail("Parameter '" + path(key) + "' must be a list of objects");
        return result;
    }
    for (const nlohmann::json& element : *value) {
        if (!element.is_object()) {
            fail("Parameter '" + path(key) + "' must be a list of objects");
            return {};
        }
        // Elements share one path without an index: reading "name" in an element of "clips" marks
        // "clips[].name" for every element of that list.
        result.push_back(Body(element, vocabulary_, path(key) + "[].", marks_));
    }
    return result;
}

void Body::ignoreMember(const std::string& key)
{
    markRead(key);
    // Marking the path as read gets the name accepted; adding it to opaque stops checkObject()
    // from descending into it.
    marks_->opaque.insert(path(key));
}

void Body::finish() const
{
    // This throws by itself on an unknown member, which is why it runs before the remembered fault
    // is looked at.
    checkObject(*object_, prefix_);
    if (marks_->firstFault) {
        throw invalidParameter(*marks_->firstFault);
    }
}

void Body::checkObject(const nlohmann::json& object, const std::string& prefix) const
{
    for (const auto& [key, value] : object.items()) {
        const std::string full = prefix + key;
        if (!marks_->read.contains(full)) {
            throw invalidParameter("Unknown parameter '" + full + "'");
        }
        if (marks_->opaque.contains(full)) {
            continue;
        }
        if (value.is_object()) {
            checkObject(value, full + ".");
        } else if (value.is_array()) {
            // Only objects directly inside the array are checked; plain values and nested arrays
            // have no member names to compare at this level.
            for (const nlohmann::json& element : value) {
                if (element.is_object()) {
                    checkObject(element, full + "[].");
                }
            }
        }
    }
}

} // namespace ptsim
