#pragma once

// The ready-made favourite prints of sessions built on the shipped default session template:
// four standard deliverables, each isolating export categories by the names the template uses.

#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/Print.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// One row of the fixed table of default template mixes.
struct DefaultTemplateMix {
    std::string name{};
    std::optional<std::string> source{};   // the bus the print captures; none: the general mix
    std::vector<std::string> categories{}; // export category names as the template spells them
    bool mutes = false;                    // true: mutes its categories and renders the rest; false: solos them
};

// The text before a default print's name in the print library's dismissed ids.
inline constexpr std::string_view templateMixDismissalPrefix = "template-mix:";

// "Accappella", "Instrumental", "TV Mix", "Full Mix", in this order; built once, never changed.
const std::vector<DefaultTemplateMix>& defaultTemplateMixes();

// "template-mix:" and the row's name, compared with the dismissed ids exactly.
std::string dismissalID(const DefaultTemplateMix& mix);

// The minted prints, in table order, and one line per table row saying what became of it.
struct DefaultPrintsResult {
    std::vector<Print> prints{};
    std::vector<std::string> lines{};
};

// Turns the table into favourite prints against the user's export categories (matched by name,
// ignoring letter case; the first of equal names wins). A dismissed row is never minted; a row
// missing some of its categories is minted only when `keepWhenCategoriesMissing`. Every call
// mints new ids.
DefaultPrintsResult defaultPrints(const std::vector<ExportCategory>& categories,
                                  const std::set<std::string>& dismissedIDs, bool keepWhenCategoriesMissing);

} // namespace quenda
