/*
 * Implements the tree that the codecs build and read, with its ordered member list and a printed
 * form. An Object is a plain vector of key and value pairs, so lookups walk it from the front and
 * order is part of its identity. The printer switches on the kind, reads the matching alternative
 * and calls itself for nested arrays and objects.
 */
#include <SystemKit/coding/Value.h>

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <ostream>

namespace sk::coding {

Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

// Returns the first match or null. The pointer refers into the member vector, so adding or
// removing members can leave it dangling.
const Value* Object::find(std::string_view key) const
{
    for (const auto& member : members_) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

Value* Object::find(std::string_view key)
{
    for (auto& member : members_) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

// A replaced member keeps its place: setting b in {a, b, c} leaves it second. Each call searches
// the list, so building a large object this way takes quadratic time.
void Object::set(std::string key, Value value)
{
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    members_.emplace_back(std::move(key), std::move(value));
}

// The caller must make sure that the key is new. A duplicate would be stored and printed, but find
// would keep returning the earlier one.
void Object::append(std::string key, Value value)
{
    members_.emplace_back(std::move(key), std::move(value));
}

bool Object::remove(std::string_view key)
{
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.first == key; });
    if (it == members_.end()) {
        return false;
    }
    // Later members move up by one, which keeps their order.
    members_.erase(it);
    return true;
}

// Order counts, so {a:1, b:2} differs from {b:2, a:1}. Kinds count as well: integer 2 does not
// equal real 2.0.
bool Object::operator==(const Object& other) const
{
    return members_ == other.members_;
}

const char* kindName(Value::Kind kind)
{
    switch (kind) {
    case Value::Kind::null:
        return "null";
    case Value::Kind::boolean:
        return "boolean";
    case Value::Kind::integer:
        return "integer";
    case Value::Kind::real:
        return "real";
    case Value::Kind::float32:
        return "float32";
    case Value::Kind::string:
        return "string";
    case Value::Kind::data:
        return "data";
    case Value::Kind::date:
        return "date";
    case Value::Kind::array:
        return "array";
    case Value::Kind::object:
        return "object";
    }
    return "unknown";
}

namespace {

// Shortest round-trip text, with ".0" on integral values so that reals stand out.
template <class Real> std::string shortest(Real n, const char* suffix)
{
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    std::string text(buffer, end);
    // Finds a point, an exponent, or the letters of "inf" and "nan". Only bare digits get the
    // suffix, so 2 becomes "2.0" while "1e+30" stays.
    if (text.find_first_of(".eni") == std::string::npos) {
        text += ".0";
    }
    return text + suffix;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Value& value)
{
    // Each case dereferences as<T>() without a null test. This holds because kind() is the
    // variant's index, so Kind and Storage must list their entries in the same order.
    switch (value.kind()) {
    case Value::Kind::null:
        return out << "null";
    case Value::Kind::boolean:
        return out << (*value.as<bool>() ? "true" : "false");
    case Value::Kind::integer:
        return out << *value.as<std::int64_t>();
    case Value::Kind::real:
        return out << shortest(*value.as<double>(), "");
    case Value::Kind::float32:
        return out << shortest(*value.as<float>(), "f");
    case Value::Kind::string:
        return out << std::quoted(*value.as<std::string>());
    case Value::Kind::data: {
        out << '<';
        for (std::uint8_t byte : *value.as<Data>()) {
            // Indexing the digits prints two per byte, so 1 gives "01", and leaves the stream's
            // number format alone.
            out << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
        }
        return out << '>';
    }
    case Value::Kind::date:
        return out << '@' << shortest(value.as<Date>()->secondsSinceReferenceDate, "");
    case Value::Kind::array: {
        out << '[';
        // Empty before the first item and a comma afterwards, so no comma trails.
        const char* separator = "";
        for (const Value& item : *value.as<Array>()) {
            out << separator << item;
            separator = ",";
        }
        return out << ']';
    }
    case Value::Kind::object: {
        out << '{';
        const char* separator = "";
        for (const auto& [key, item] : *value.as<Object>()) {
            out << separator << std::quoted(key) << ':' << item;
            separator = ",";
        }
        return out << '}';
    }
    }
    return out;
}

} // namespace sk::coding
