#pragma once

#include <Quenda2/model/RouteOutput.h>

#include <vector>

namespace quenda {

// The choices of a route picker: the `leading` routes that the live routes lack, then the live
// routes as the session has them (repeats included), then the template's routes that neither
// list has. Routes are told apart by their cleaned name, lower-cased; the first form met wins.
std::vector<RouteOutput> routeChoices(const std::vector<RouteOutput>& leading, const std::vector<RouteOutput>& live,
                                      const std::vector<RouteOutput>& templateRoutes);

} // namespace quenda
