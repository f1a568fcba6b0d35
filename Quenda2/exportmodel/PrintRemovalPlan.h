#pragma once

// What deleting prints from the prints list takes out of which store, and which keys stop
// category prints and default prints from coming back at the next rebuild of the list.

#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/Print.h>

#include <QUuid>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

struct PrintRemovalPlan {
    std::set<QUuid> sessionIDs{};             // the open session's own prints to delete
    std::set<QUuid> categoryIDs{};            // the category prints to delete
    std::set<QUuid> favoriteIDs{};            // the favourites to delete from the print library
    std::vector<std::string> dismissedKeys{}; // for the library's dismissed ids, without repeats

    bool operator==(const PrintRemovalPlan&) const = default;
};

// Works out the plan for deleting the prints `ids` of the listed `prints`; ids that are not
// listed plan nothing. Changes nothing; logs a category dismissed by the older name match.
PrintRemovalPlan removalPlan(const std::set<QUuid>& ids, const std::vector<Print>& prints,
                             const std::vector<Print>& sessionPrints, const std::vector<Print>& categoryPrints,
                             const std::vector<ExportCategory>& categories);

// How category prints saved before they carried their categories are tied to a category: the
// names lower-cased, trimmed, a plural "s" dropped; then equal, or one beginning with the other
// (equal only when either is shorter than 3 characters).
bool legacyCategoryNameMatches(std::string_view categoryName, std::string_view printName);

} // namespace quenda
