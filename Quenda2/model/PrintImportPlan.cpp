/*
 * Compares import reports and words them as one message for the user. All texts compare by
 * canonical equivalence, down through the nested entries. The summary collects a sentence for each
 * list that has something to tell, in a fixed order, and joins them with spaces.
 */
#include <Quenda2/model/PrintImportPlan.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {
namespace {

constexpr std::string_view openQuote = "\u201C";
constexpr std::string_view closeQuote = "\u201D";

bool samePlanText(const std::string& a, const std::string& b)
{
    return sk::text::equalCanonical(a, b);
}

bool sameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // Passing both end iterators makes lists of different length unequal instead of reading past
    // the shorter one. Order counts.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), samePlanText);
}

std::string quoted(const std::string& text)
{
    return std::string(openQuote) + text + std::string(closeQuote);
}

// "<lead>a, b, c."
template <class Item, class Entry>
std::string sentence(std::string_view lead, const std::vector<Item>& items, Entry entry)
{
    std::string text(lead);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The entry function has to return std::string: the separator is a plain character
        // pointer, and the string operand is what makes + join the two.
        text += (i > 0 ? ", " : "") + entry(items[i]);
    }
    return text + ".";
}

} // namespace

bool PrintImportPlan::Report::Renamed::operator==(const Renamed& other) const
{
    return samePlanText(requested, other.requested) && samePlanText(assigned, other.assigned);
}

bool PrintImportPlan::Report::PrintTracks::operator==(const PrintTracks& other) const
{
    return samePlanText(print, other.print) && sameTexts(tracks, other.tracks);
}

bool PrintImportPlan::Report::PrintRoute::operator==(const PrintRoute& other) const
{
    return samePlanText(print, other.print) && samePlanText(route, other.route);
}

bool PrintImportPlan::Report::operator==(const Report& other) const
{
    // The vectors of structs compare through the operators above, so their texts are matched
    // canonically too.
    return sameTexts(imported, other.imported) && renamed == other.renamed && missingTracks == other.missingTracks
           && skipped == other.skipped && unresolvedRoutes == other.unresolvedRoutes;
}

std::optional<std::string> PrintImportPlan::Report::summary() const
{
    // Only these two lists decide whether there is a message; renames, missing tracks or
    // unresolved routes alone produce none.
    if (imported.empty() && skipped.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> sentences;
    if (!imported.empty()) {
        // Gives "1 print imported." for one and "3 prints imported." for three.
        sentences.push_back(std::to_string(imported.size()) + " print" + (imported.size() == 1 ? "" : "s")
                            + " imported.");
    }
    if (!renamed.empty()) {
        sentences.push_back(sentence("Renamed to avoid a clash: ", renamed, [](const Renamed& r) {
            return quoted(r.requested) + " \u2192 " + quoted(r.assigned);
        }));
    }
    if (!missingTracks.empty()) {
        // Shows how many tracks are missing, not which: a print lacking two reads “Mix” (2
        // missing).
        sentences.push_back(sentence("Imported without some tracks: ", missingTracks, [](const PrintTracks& p) {
            return quoted(p.print) + " (" + std::to_string(p.tracks.size()) + " missing)";
        }));
    }
    if (!unresolvedRoutes.empty()) {
        sentences.push_back(sentence("Mix source not in this session: ", unresolvedRoutes,
                                     [](const PrintRoute& p) { return quoted(p.print) + " \u2192 " + p.route; }));
    }
    if (!skipped.empty()) {
        sentences.push_back(sentence("Skipped, none of their tracks are in this session: ", skipped,
                                     [](const PrintTracks& p) { return quoted(p.print); }));
    }
    std::string text;
    // Each sentence brings its own full stop, so a space is enough between them. The check at the
    // top ensures there is at least one.
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        text += (i > 0 ? " " : "") + sentences[i];
    }
    return text;
}

} // namespace quenda
