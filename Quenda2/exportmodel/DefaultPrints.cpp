/*
 * Walks the fixed table of mixes once and, for each row, either mints a favourite print or records
 * why it did not. The user's categories are first indexed by lower-cased name; each row then
 * passes the dismissal check, the category lookup and the missing-category check before its print
 * is built. Both early exits and the mint add one line, so the report has as many lines as the
 * table has rows.
 */
#include <Quenda2/exportmodel/DefaultPrints.h>

#include <SystemKit/text/Text.h>

#include <map>

namespace quenda {

// Row names also serve as keys: dismissalID builds the dismissed id from them, so renaming a row
// leaves earlier dismissals unmatched and the row is minted again.
const std::vector<DefaultTemplateMix>& defaultTemplateMixes()
{
    // A function-local constant: made once, safely against concurrent first use.
    static const std::vector<DefaultTemplateMix> mixes{
        {.name = "Accappella", .source = std::nullopt, .categories = {"ACCAPPELLA"}, .mutes = false},
        {.name = "Instrumental", .source = std::nullopt, .categories = {"INSTRUMENTAL"}, .mutes = false},
        {.name = "TV Mix", .source = std::nullopt, .categories = {"LV BUSS", "LV FX"}, .mutes = true},
        {.name = "Full Mix", .source = std::nullopt, .categories = {}, .mutes = false},
    };
    return mixes;
}

std::string dismissalID(const DefaultTemplateMix& mix)
{
    return std::string(templateMixDismissalPrefix) + mix.name;
}

DefaultPrintsResult defaultPrints(const std::vector<ExportCategory>& categories,
                                  const std::set<std::string>& dismissedIDs, bool keepWhenCategoriesMissing)
{
    // Holds pointers into `categories`, which stay valid because the vector is not changed during
    // the call.
    std::map<std::string, const ExportCategory*> byLowerName;
    for (const auto& category : categories) {
        byLowerName.emplace(sk::text::lowercased(category.categoryName), &category); // the first one stays
    }

    DefaultPrintsResult result;
    for (const auto& mix : defaultTemplateMixes()) {
        if (dismissedIDs.contains(dismissalID(mix))) {
            result.lines.push_back(mix.name + ": dismissed by the user, not minted");
            continue;
        }

        std::vector<ExportCategory> matched;
        std::vector<std::string> missing;
        for (const auto& wanted : mix.categories) {
            const auto found = byLowerName.find(sk::text::lowercased(wanted));
            if (found != byLowerName.end()) {
                matched.push_back(*found->second);
            } else {
                missing.push_back(wanted);
            }
        }

        if (!missing.empty() && !keepWhenCategoriesMissing) {
            result.lines.push_back(mix.name + ": no " + sk::text::joined(missing, ", ")
                                   + " category in Settings \u2014 no print");
            continue;
        }

        // A muting row that matched no category falls back to solo mode, as it has nothing to
        // mute. TV Mix kept with both categories missing gets Mode::solo and isSetSoloExport true;
        // with only LV FX missing it still mutes LV BUSS.
        const bool mutes = mix.mutes && !matched.empty();
        std::string line = mix.name + " \u2192 capture '" + mix.source.value_or("general mix") + "'";
        if (matched.empty()) {
            line += ", isolate nothing";
        } else {
            std::vector<std::string> names;
            names.reserve(matched.size());
            for (const auto& category : matched) {
                names.push_back(category.categoryName);
            }
            line += std::string(", ") + (mix.mutes ? "mute" : "solo") + " [" + sk::text::joined(names, ", ") + "]";
        }

        Print print;
        print.id = QUuid::createUuid();
        // Counts minted prints, not table rows, so skipped rows leave no gap: with Accappella
        // dismissed, Instrumental gets index 0.
        print.index = static_cast<std::int64_t>(result.prints.size());
        print.name = mix.name;
        print.format = Format{.channel = Channel::stereo, .individualTracks = false};
        print.categories = std::move(matched);
        if (mix.source) {
            print.inheritedSource = RouteOutput{.name = *mix.source, .type = RouteOutputType::bus};
        }
        print.mode = mutes ? Mode::mute : Mode::solo;
        print.favorite = true;
        print.fromShortcut = false;
        print.isSetSoloExport = !mutes;
        result.prints.push_back(std::move(print));
        result.lines.push_back(std::move(line));
    }
    return result;
}

} // namespace quenda
