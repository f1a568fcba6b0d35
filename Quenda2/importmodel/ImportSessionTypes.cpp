#include <Quenda2/importmodel/ImportSessionTypes.h>

#include <SystemKit/text/Text.h>

namespace quenda {

bool RoutePrefillReport::RouteFallback::operator==(const RouteFallback& other) const
{
    // The mapped output is left out, so two fallbacks differing only there count as equal.
    return requested == other.requested && sameNameAndType(resolved, other.resolved);
}

bool RoutePrefillReport::empty() const
{
    return routes.empty() && fellBackRoutes.empty() && fallbackByTrack.empty() && unmatchedCategories.empty();
}

bool RoutePrefillReport::operator==(const RoutePrefillReport& other) const
{
    return routes == other.routes && fellBackRoutes == other.fellBackRoutes
           && fallbackByTrack == other.fallbackByTrack && unmatchedCategories == other.unmatchedCategories;
}

RouteOutput fallbackRoute()
{
    return RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt};
}

bool sameNameAndType(const RouteOutput& a, const RouteOutput& b)
{
    return a.name == b.name && a.type == b.type;
}

std::string routeKey(std::string_view name)
{
    // Trimming runs last, so blanks the cleaning leaves at either end go too.
    return sk::text::trimmingWhitespace(sk::text::lowercased(RouteOutput::cleanedName(name)));
}

} // namespace quenda
