#pragma once

#include <set>
#include <string>
#include <utility>

namespace quenda {

// The verdict on a job's requested routes before any of its tracks is made.
struct RoutePreflight {
    enum class Kind {
        verified,          // every requested route was found, or there was nothing to check
        partiallyVerified, // the catalogue was read in part: `skipped` could not be judged
        unverifiable,      // the catalogue was read in part and no route could be judged
    };

    Kind kind = Kind::verified;
    std::set<std::string> skipped{}; // partiallyVerified: the routes left unjudged
    std::string reason{};            // unverifiable: what could not be read

    static RoutePreflight verified() { return {}; }
    static RoutePreflight partiallyVerified(std::set<std::string> skipped)
    {
        return {Kind::partiallyVerified, std::move(skipped), {}};
    }
    static RoutePreflight unverifiable(std::string reason) { return {Kind::unverifiable, {}, std::move(reason)}; }

    bool operator==(const RoutePreflight&) const = default;
};

} // namespace quenda
