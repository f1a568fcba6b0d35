#pragma once

#include <SystemKit/coding/CodingError.h>

#include <algorithm>
#include <string>

namespace sk::coding::internal {

// Where a writer is in the tree: a chain of stack frames, turned into a path only on error.
struct Trail {
    const Trail* parent = nullptr;
    const std::string* key = nullptr; // null for an array position
    std::size_t index = 0;
    int depth = 0;

    Trail member(const std::string& name) const { return {this, &name, 0, depth + 1}; }
    Trail element(std::size_t position) const { return {this, nullptr, position, depth + 1}; }

    CodingPath path() const
    {
        CodingPath steps;
        for (const Trail* t = this; t && t->parent; t = t->parent) {
            steps.push_back(t->key ? CodingKey::member(*t->key) : CodingKey::at(t->index));
        }
        std::reverse(steps.begin(), steps.end());
        return steps;
    }
};

// Containers nested deeper than this are refused, by readers and writers alike.
constexpr int maximumDepth = 512;

} // namespace sk::coding::internal
