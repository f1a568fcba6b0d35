#pragma once

#include <SystemKit/time/Date.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sk {

using Data = std::vector<std::uint8_t>;

namespace coding {

class Value;
using Array = std::vector<Value>;

// Members keep their insertion order; keys are unique (set() replaces in place). Members that
// touch the member list are defined below Value: a vector of pairs holding Value needs it complete.
class Object {
public:
    using Member = std::pair<std::string, Value>;

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void set(std::string key, Value value);
    bool remove(std::string_view key);
    // For builders that already know the key is new (records, readers that checked): no search.
    void append(std::string key, Value value);
    void reserve(std::size_t count);

    const std::vector<Member>& members() const { return members_; }
    std::size_t size() const;
    bool empty() const;
    std::vector<Member>::const_iterator begin() const;
    std::vector<Member>::const_iterator end() const;

    bool operator==(const Object&) const;

private:
    std::vector<Member> members_;
};

// The neutral tree that every stored and wire record is encoded to and decoded from.
// `float32` keeps 32-bit reals apart so that they print in their own shortest form.
class Value {
public:
    enum class Kind { null, boolean, integer, real, float32, string, data, date, array, object };
    using Storage =
        std::variant<std::monostate, bool, std::int64_t, double, float, std::string, Data, Date, Array, Object>;

    Value() = default;
    // Copy, move and destruction are out of line: inlined into every caller, std::variant's
    // versions trip GCC 12's -Wmaybe-uninitialized false positives and bloat the code.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Value(std::nullptr_t) {}
    Value(bool v) : storage_(v) {}
    Value(int v) : storage_(std::int64_t{v}) {}
    Value(std::int64_t v) : storage_(v) {}
    Value(double v) : storage_(v) {}
    Value(float v) : storage_(v) {}
    Value(std::string v) : storage_(std::move(v)) {}
    Value(std::string_view v) : storage_(std::string(v)) {}
    Value(const char* v) : storage_(std::string(v)) {}
    Value(Data v) : storage_(std::move(v)) {}
    Value(Date v) : storage_(v) {}
    Value(Array v) : storage_(std::move(v)) {}
    Value(Object v) : storage_(std::move(v)) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    template <class T> bool is() const { return std::holds_alternative<T>(storage_); }
    template <class T> const T* as() const { return std::get_if<T>(&storage_); }
    template <class T> T* as() { return std::get_if<T>(&storage_); }

    const Storage& storage() const { return storage_; }

    bool operator==(const Value& other) const { return storage_ == other.storage_; }

private:
    Storage storage_;
};

inline void Object::reserve(std::size_t count)
{
    members_.reserve(count);
}
inline std::size_t Object::size() const
{
    return members_.size();
}
inline bool Object::empty() const
{
    return members_.empty();
}
inline std::vector<Object::Member>::const_iterator Object::begin() const
{
    return members_.begin();
}
inline std::vector<Object::Member>::const_iterator Object::end() const
{
    return members_.end();
}

const char* kindName(Value::Kind kind);

// A readable one-line form for logs and test failures, JSON-like with kinds marked:
// 2 (integer), 2.0 (real), 2.0f (float32), <0102> (data), @725857445.5 (date).
std::ostream& operator<<(std::ostream& out, const Value& value);

} // namespace coding
} // namespace sk
