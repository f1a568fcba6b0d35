#pragma once

#include <SystemKit/coding/Value.h>

#include <string>
#include <unordered_map>

namespace sk::coding::internal {

// Collects the members read from a file. A repeated key keeps its first place and takes the
// last value (as Object::set); large objects look keys up in a hash instead of a scan.
class ObjectBuilder {
public:
    void add(std::string key, Value value)
    {
        constexpr std::size_t scanLimit = 16;
        if (object_.size() < scanLimit) {
            if (Value* existing = object_.find(key)) {
                *existing = std::move(value);
            } else {
                object_.append(std::move(key), std::move(value));
            }
            return;
        }
        if (positions_.empty()) {
            for (std::size_t i = 0; i < object_.size(); ++i) {
                positions_.emplace(object_.members()[i].first, i);
            }
        }
        auto [it, inserted] = positions_.emplace(key, object_.size());
        if (inserted) {
            object_.append(std::move(key), std::move(value));
        } else {
            *object_.find(key) = std::move(value);
        }
    }

    void reserve(std::size_t count) { object_.reserve(count); }
    Object finish() { return std::move(object_); }

private:
    Object object_;
    std::unordered_map<std::string, std::size_t> positions_;
};

} // namespace sk::coding::internal
