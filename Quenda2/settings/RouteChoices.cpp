/*
 * Merges three route lists into one picker list, keeping a set of normalised names to drop
 * repeats.
 */
#include <Quenda2/settings/RouteChoices.h>

#include <SystemKit/text/Text.h>

namespace quenda {

namespace {

std::string routeKey(const RouteOutput& route)
{
    return sk::text::lowercased(RouteOutput::cleanedName(route.name));
}

} // namespace

std::vector<RouteOutput> routeChoices(const std::vector<RouteOutput>& leading, const std::vector<RouteOutput>& live,
                                      const std::vector<RouteOutput>& templateRoutes)
{
    sk::text::CanonicalSet seen;
    // Live keys go in before the leading routes are tested, so a leading route that is also live
    // is skipped and appears at its live place instead.
    for (const RouteOutput& route : live) {
        seen.insert(routeKey(route));
    }

    std::vector<RouteOutput> choices;
    for (const RouteOutput& route : leading) {
        if (seen.insert(routeKey(route)).second) {
            choices.push_back(route);
        }
    }
    choices.insert(choices.end(), live.begin(), live.end());
    for (const RouteOutput& route : templateRoutes) {
        if (seen.insert(routeKey(route)).second) {
            choices.push_back(route);
        }
    }
    return choices;
}

} // namespace quenda
