/*
 * Copies each route's name, type and mapped output into a plain struct whose equality covers all
 * three, so that whole lists can be compared in one expectation.
 */
#pragma once

// Routes compared field by field: RouteOutput's own equality leaves the mapping out.

#include <Quenda2/model/RouteOutput.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda::testsupport {

struct RouteFields {
    std::string name;
    std::optional<RouteOutputType> type;
    std::optional<std::string> mappedOutput;
    bool operator==(const RouteFields&) const = default;
};

// GoogleTest finds this through the struct's namespace. A missing type prints as -1 and a missing
// mapping as a dash.
inline void PrintTo(const RouteFields& r, std::ostream* out)
{
    *out << "{'" << r.name << "', " << (r.type ? static_cast<int>(*r.type) : -1) << ", " << r.mappedOutput.value_or("-")
         << "}";
}

inline std::vector<RouteFields> fields(const std::vector<RouteOutput>& routes)
{
    std::vector<RouteFields> out;
    for (const RouteOutput& route : routes) {
        out.push_back({route.name, route.type, route.mappedOutput});
    }
    return out;
}

} // namespace quenda::testsupport
