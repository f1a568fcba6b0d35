#pragma once

// The line under a category table that says where its route choices come from.

#include <Quenda2/settingswindow/SessionRouteCatalogue.h>

#include <string>

namespace quenda::settingswindow {

struct RouteSourceCaption {
    std::string symbol; // empty with the text: nothing shows
    std::string text;
};

RouteSourceCaption routeSourceCaption(SessionRouteCatalogue::State state, int presetRouteCount, int templateRouteCount);

} // namespace quenda::settingswindow
