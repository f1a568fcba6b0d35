#pragma once

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/coding/Value.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sk::coding {

// Specialised per type: `static Value encode(const T&)` and `static T decode(const Decoder&)`;
// optionally `static constexpr std::string_view typeName` for error texts.
template <class T> struct Codec;

class ObjectDecoder;
class ArrayDecoder;

// A value being decoded and where it sits in the record. Decoders live on the stack of the
// decode functions and point at their parents, so the path costs nothing until an error.
class Decoder {
public:
    explicit Decoder(const Value& value) : value_(&value) {}
    Decoder(const Value& value, const Decoder& parent, std::string_view key)
        : value_(&value)
        , parent_(&parent)
        , key_(key)
    {
    }
    Decoder(const Value& value, const Decoder& parent, std::size_t index)
        : value_(&value)
        , parent_(&parent)
        , index_(index)
        , isIndex_(true)
    {
    }

    const Value& value() const { return *value_; }
    Value::Kind kind() const { return value_->kind(); }
    CodingPath codingPath() const;

    template <class T> T decode() const { return Codec<T>::decode(*this); }

    // typeMismatch unless the value is an object / array (valueNotFound for null).
    ObjectDecoder object() const;
    ArrayDecoder array() const;

    // "Expected to decode <type> but found <kind> instead." (valueNotFound when null).
    [[noreturn]] void typeMismatch(std::string_view expectedType) const;
    [[noreturn]] void dataCorrupted(std::string debugDescription) const;
    [[noreturn]] void fail(DecodingError::Kind kind, std::string debugDescription) const;
    // keyNotFound for `key`, a member of this value.
    [[noreturn]] void keyNotFound(std::string_view key) const;

private:
    const Value* value_;
    const Decoder* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

// A key read only when the current one is absent, for records written by older versions.
struct LegacyKey {
    std::string_view name;
};

template <class T> constexpr std::string_view codingTypeName()
{
    if constexpr (requires { Codec<T>::typeName; }) {
        return Codec<T>::typeName;
    } else {
        return "value";
    }
}

// The members of an object. Unknown keys are ignored; a member of the wrong type fails with
// its path (e.g. `items[1].kind`).
class ObjectDecoder {
public:
    explicit ObjectDecoder(const Decoder& decoder);

    const Decoder& decoder() const { return decoder_; }
    const Object& members() const { return *object_; }
    bool contains(std::string_view key) const { return object_->contains(key); }

    // Missing: keyNotFound; null: valueNotFound.
    template <class T> T required(std::string_view key) const
    {
        const Value* member = object_->find(key);
        if (!member) {
            decoder_.keyNotFound(key);
        }
        return Decoder(*member, decoder_, key).decode<T>();
    }
    template <class T> T required(std::string_view key, LegacyKey legacy) const
    {
        return required<T>(object_->contains(key) || !object_->contains(legacy.name) ? key : legacy.name);
    }

    // Missing or null: nullopt.
    template <class T> std::optional<T> optional(std::string_view key) const
    {
        const Value* member = object_->find(key);
        if (!member || member->isNull()) {
            return std::nullopt;
        }
        return Decoder(*member, decoder_, key).decode<T>();
    }
    template <class T> std::optional<T> optional(std::string_view key, LegacyKey legacy) const
    {
        const Value* member = object_->find(key);
        return optional<T>(member && !member->isNull() ? key : legacy.name);
    }

    // decodeIfPresent(...) ?? fallback
    template <class T> T valueOr(std::string_view key, T fallback) const
    {
        std::optional<T> found = optional<T>(key);
        return found ? std::move(*found) : std::move(fallback);
    }
    template <class T> T valueOr(std::string_view key, LegacyKey legacy, T fallback) const
    {
        std::optional<T> found = optional<T>(key, legacy);
        return found ? std::move(*found) : std::move(fallback);
    }

private:
    const Decoder& decoder_;
    const Object* object_;
};

class ArrayDecoder {
public:
    explicit ArrayDecoder(const Decoder& decoder);

    const Decoder& decoder() const { return decoder_; }
    std::size_t size() const { return array_->size(); }
    Decoder at(std::size_t index) const { return Decoder((*array_)[index], decoder_, index); }
    template <class T> T decode(std::size_t index) const { return at(index).decode<T>(); }
    template <class T> std::vector<T> decodeAll() const
    {
        std::vector<T> items;
        items.reserve(array_->size());
        for (std::size_t i = 0; i < array_->size(); ++i) {
            items.push_back(decode<T>(i));
        }
        return items;
    }

private:
    const Decoder& decoder_;
    const Array* array_;
};

inline ObjectDecoder Decoder::object() const
{
    return ObjectDecoder(*this);
}
inline ArrayDecoder Decoder::array() const
{
    return ArrayDecoder(*this);
}

} // namespace sk::coding
