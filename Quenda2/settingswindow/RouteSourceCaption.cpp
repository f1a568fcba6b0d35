/*
 * Picks the symbol and the sentence that tell where the route choices come from, based on the
 * catalogue's state. When the session gives no routes, detail() adds what is offered in its place.
 */
#include <Quenda2/settingswindow/RouteSourceCaption.h>

namespace quenda::settingswindow {

namespace {

std::string detail(int presetRouteCount, int templateRouteCount)
{
    // The template is tested first: with 3 template routes and 5 preset routes, the text names the
    // 3 from the template.
    if (templateRouteCount >= 1) {
        return " — " + std::to_string(templateRouteCount) + " destinations from the loaded template.";
    }
    if (presetRouteCount >= 1) {
        return " — only the routes your categories name are offered.";
    }
    return " — open a session or load a template to get destinations.";
}

} // namespace

RouteSourceCaption routeSourceCaption(SessionRouteCatalogue::State state, int presetRouteCount, int templateRouteCount)
{
    using Kind = SessionRouteCatalogue::State::Kind;
    switch (state.kind) {
    case Kind::live:
        return {"checkmark.circle", std::to_string(state.count) + " destinations from the open session."};
    case Kind::usingTemplate:
        return {"checkmark.circle", std::to_string(state.count) + " destinations from the loaded template."};
    case Kind::idle:
        return {};
    case Kind::reading:
        return {"arrow.triangle.2.circlepath", "Reading the session’s outputs…"};
    case Kind::noSession:
        return {"info.circle", "No Pro Tools session is open" + detail(presetRouteCount, templateRouteCount)};
    case Kind::sessionWithoutRoutes:
        return {"exclamationmark.triangle",
                "The open session has no buses or outputs" + detail(presetRouteCount, templateRouteCount)};
    }
    // Reached only if kind holds none of the listed values; the caption is then empty, as for
    // idle.
    return {};
}

} // namespace quenda::settingswindow
