/*
 * Sorts the prints to delete by the stores that hold them and derives the keys that record their
 * dismissal. The requested ids are first narrowed to listed prints; session and category prints
 * are then checked against that narrowed set, so one id can land in several sets of the plan. Keys
 * come from category prints only.
 */
#include <Quenda2/exportmodel/PrintRemovalPlan.h>

#include <Quenda2/exportmodel/DefaultPrints.h>
#include <Quenda2/platform/AppLog.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <optional>

namespace quenda {
namespace {

// Characters, not bytes: UTF-8 continuation bytes are not counted.
std::size_t removalCharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string removalNormalisedName(std::string_view name)
{
    // Blanks and tabs only: a line break at an end is kept.
    std::string normalised = sk::text::trimmingWhitespace(sk::text::lowercased(name));
    // The length floor keeps three-letter words whole: "Drums" becomes "drum", but "bus" stays
    // "bus". Only one "s" is dropped.
    if (removalCharacterCount(normalised) >= 4 && normalised.ends_with('s')) {
        normalised.pop_back();
    }
    return normalised;
}

std::optional<std::string> removalKeyFor(const Print& print, const std::vector<ExportCategory>& categories)
{
    // Tried before the categories because a default print can carry categories too. defaultPrints
    // looks for the mix's own key, so a category id here would not stop the mix from being minted
    // again.
    for (const auto& mix : defaultTemplateMixes()) {
        if (mix.name == print.name) {
            return dismissalID(mix);
        }
    }
    if (!print.categories.empty()) {
        const auto& firstID = print.categories.front().id;
        const auto live = std::find_if(categories.begin(), categories.end(),
                                       [&](const ExportCategory& category) { return category.id == firstID; });
        // A stored id counts only while its category still exists; otherwise the name match below
        // gets its turn.
        if (live != categories.end()) {
            return live->id;
        }
    }
    for (const auto& category : categories) {
        if (legacyCategoryNameMatches(category.categoryName, print.name)) {
            AppLog::general().notice("removalPlan: '", sk::log::pub(print.displayName()),
                                     "' carries no live category — dismissed '", sk::log::pub(category.categoryName),
                                     "' by legacy name match");
            return category.id;
        }
    }
    return std::nullopt;
}

} // namespace

bool legacyCategoryNameMatches(std::string_view categoryName, std::string_view printName)
{
    const std::string a = removalNormalisedName(categoryName);
    const std::string b = removalNormalisedName(printName);
    // Without this floor an empty name would be a prefix of every other and match any category.
    // "FX" and "FX Return" therefore do not match, while "Drums" and "Drum Kit" do, since "drum"
    // begins "drum kit".
    if (removalCharacterCount(a) < 3 || removalCharacterCount(b) < 3) {
        return a == b;
    }
    return a == b || a.starts_with(b) || b.starts_with(a);
}

PrintRemovalPlan removalPlan(const std::set<QUuid>& ids, const std::vector<Print>& prints,
                             const std::vector<Print>& sessionPrints, const std::vector<Print>& categoryPrints,
                             const std::vector<ExportCategory>& categories)
{
    PrintRemovalPlan plan;
    std::set<QUuid> doomedIDs;
    for (const auto& print : prints) {
        if (ids.contains(print.id)) {
            doomedIDs.insert(print.id);
            if (print.favorite) {
                plan.favoriteIDs.insert(print.id);
            }
        }
    }
    if (doomedIDs.empty()) {
        return plan;
    }

    for (const auto& print : sessionPrints) {
        if (doomedIDs.contains(print.id)) {
            plan.sessionIDs.insert(print.id);
        }
    }

    std::set<std::string> taken;
    for (const auto& print : categoryPrints) {
        if (!doomedIDs.contains(print.id)) {
            continue;
        }
        plan.categoryIDs.insert(print.id);
        // A print without a key is still deleted, only nothing is dismissed for it. Two prints of
        // one category yield a single key; the insert copies the key, so it can be moved
        // afterwards.
        if (auto key = removalKeyFor(print, categories); key && taken.insert(*key).second) {
            plan.dismissedKeys.push_back(std::move(*key));
        }
    }
    return plan;
}

} // namespace quenda
