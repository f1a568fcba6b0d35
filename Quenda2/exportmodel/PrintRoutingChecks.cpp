/*
 * Decides whether a print finds what it needs in the open session and, if not, words the message
 * for the user; an empty result means no objection. routingIssue judges a category print by its
 * first category, through folders or route depending on the source mode, and other prints by the
 * route they carry. trackPresenceIssue looks at the print's own tracks instead. Session track
 * names must arrive lower-cased, because only the names looked up in them are lowered here.
 */
#include <Quenda2/exportmodel/PrintRoutingChecks.h>

#include <Quenda2/automation/routing/RouteResolution.h>

#include <SystemKit/text/Text.h>

namespace quenda {

namespace {

constexpr std::string_view routingOpenQuote = "\u201C";
constexpr std::string_view routingCloseQuote = "\u201D";

std::string routingQuoted(std::string_view text)
{
    std::string quoted(routingOpenQuote);
    quoted += text;
    quoted += routingCloseQuote;
    return quoted;
}

std::optional<std::string> folderCategoryIssue(const ExportCategory& category,
                                               const std::set<std::string>& sessionTrackNames)
{
    const std::string& name = category.categoryName;
    if (category.folders.empty()) {
        return routingQuoted(name)
               + " has no routing folders, so there\u2019s nothing to print. Pick one in Settings \u25B8 Export.";
    }
    // One absent folder is enough to block the category: with folders Drums and Bass and only
    // "drums" in the session, the message names Bass. Names are kept as the category spells them,
    // for display.
    std::vector<std::string> missing;
    for (const std::string& folder : category.folders) {
        if (!sessionTrackNames.contains(sk::text::lowercased(folder))) {
            missing.push_back(folder);
        }
    }
    if (missing.empty()) {
        return std::nullopt;
    }
    if (missing.size() == 1) {
        return "Routing folder " + routingQuoted(missing.front()) + " isn\u2019t in this session, so "
               + routingQuoted(name) + " can\u2019t be printed.";
    }
    return sk::text::formatInteger(static_cast<std::uint64_t>(missing.size()))
           + " routing folders aren\u2019t in this session (" + sk::text::joined(missing, ", ") + "), so "
           + routingQuoted(name) + " can\u2019t be printed.";
}

} // namespace

std::optional<std::string> routingIssue(const Print& print, ExportCategorySourceMode sourceMode,
                                        const std::set<std::string>& sessionTrackNames,
                                        const std::vector<RouteOutput>& routes, bool routesLoading)
{
    // An empty or still loading route list proves nothing about a route's absence, so lookups
    // against it raise no issue.
    const bool routesRead = !routes.empty() && !routesLoading;
    if (!print.categories.empty()) {
        const ExportCategory& category = print.categories.front();
        if (sourceMode == ExportCategorySourceMode::folders) {
            return folderCategoryIssue(category, sessionTrackNames);
        }
        // Reported even while routes are loading, since it depends on the category alone.
        if (!category.routeOutput) {
            return routingQuoted(category.categoryName)
                   + " has no routing source, so there\u2019s nothing to print. Pick a bus in Settings \u25B8 Export.";
        }
        if (!routesRead || RouteResolution::resolve(category.routeOutput->name, routes)) {
            return std::nullopt;
        }
        return "Routing source " + routingQuoted(RouteOutput::cleanedName(category.routeOutput->name))
               + " isn\u2019t in this session, so " + routingQuoted(category.categoryName) + " can\u2019t be printed.";
    }
    // The print's own route takes precedence over the inherited one; a print with neither raises
    // no issue.
    const std::optional<RouteOutput>& source = print.routeOutput ? print.routeOutput : print.inheritedSource;
    if (!source || !routesRead || RouteResolution::resolve(source->name, routes)) {
        return std::nullopt;
    }
    return routingQuoted(RouteOutput::cleanedName(source->name))
           + " isn\u2019t available in this session, so this print can\u2019t be printed.";
}

std::optional<std::string> trackPresenceIssue(const Print& print, const std::set<std::string>& sessionTrackNames)
{
    // With no session track names there is nothing to compare against, so no print is declared
    // absent.
    if (print.tracks.empty() || sessionTrackNames.empty()) {
        return std::nullopt;
    }
    // A single track found settles it: a print of three tracks with one in the session raises no
    // issue.
    for (const ptk::Track& track : print.tracks) {
        if (sessionTrackNames.contains(sk::text::lowercased(track.name))) {
            return std::nullopt;
        }
    }
    return std::string(print.tracks.size() == 1 ? "Its track isn\u2019t" : "None of its tracks are")
           + " in this session, so this print can\u2019t be printed: it\u2019ll be skipped.";
}

bool mixSourceChecksApply(const std::optional<std::string>& runningBundleVersion)
{
    if (!runningBundleVersion) {
        return true;
    }
    // The checks are dropped only for a version known to predate the read. A missing version, or
    // one that gives no answer here, leaves them on.
    const std::optional<bool> predates = ProToolsVersion::predatesIOSetupRead(*runningBundleVersion);
    return !predates.value_or(false);
}

} // namespace quenda
