// Which source each print is bounced from: its own route, its inherited or the export's, or the
// session's main output.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <SystemKit/text/Text.h>

#include <cstdint>
#include <exception>
#include <string_view>

namespace quenda {

using sk::log::pub;

namespace {

constexpr std::string_view none = "<none>";

// A route typed as a bus is sent as one; an output, a routing folder or an untyped route as an output.
ptk::PTSLExportSourceType sourceTypeOf(const RouteOutput& route)
{
    return route.type == RouteOutputType::bus ? ptk::PTSLExportSourceType::bus : ptk::PTSLExportSourceType::output;
}

std::string typeText(const std::optional<RouteOutputType>& type)
{
    if (!type) {
        return "none";
    }
    switch (*type) {
    case RouteOutputType::bus:
        return "bus";
    case RouteOutputType::output:
        return "output";
    case RouteOutputType::routingFolder:
        return "routingFolder";
    }
    return "none";
}

// The version of the Pro Tools that runs now, release first; none when none runs or it gave none.
std::optional<std::string> runningProToolsVersion(sk::Workspace& workspace)
{
    for (const std::string& identifier : ProToolsAppIdentity::runningBundleIdentifiers(workspace)) {
        const std::vector<sk::RunningApplication> running = workspace.runningApplications(identifier);
        if (!running.empty()) {
            return SystemInfo::lsappinfoBundleVersion(running.front().pid, workspace);
        }
    }
    return std::nullopt;
}

// The I/O Setup read while holding its gate, which is handed on whatever the read does.
QCoro::Task<DiscoveredRoutes> readIOSetup(DAWRouteDiscovery& discovery)
{
    auto& gate = ProToolsRouteDiscovery::IOSetupGate::shared();
    co_await gate.acquire();
    DiscoveredRoutes read;
    try {
        auto reading = discovery.discoverAllRoutes();
        read = co_await std::move(reading);
    } catch (...) {
        // The read promises not to throw; should it, nothing was read and the caller says so.
        read = DiscoveredRoutes{};
        read.missing.push_back("the I/O Setup (" + ProToolsExport::describeError(std::current_exception()) + ")");
    }
    gate.release();
    co_return read;
}

std::string diagnosticLine(const ExportRun& run, const PrintTurn& turn)
{
    const Print& print = turn.print;
    const std::optional<RouteOutput>& stored = print.routeOutput ? print.routeOutput : run.data.routeOutput;
    const std::string category = print.categories.empty() ? std::string(none) : print.categories.front().categoryName;
    const bool required = print.routeOutput || print.inheritedSource;
    return "export '" + turn.displayName + "' mix source \u2014 category:'" + category + "' "
           + (required ? "required" : "inherited") + " stored:'" + (stored ? stored->name : std::string(none))
           + "' display:'" + (stored ? RouteOutput::cleanedName(stored->name) : std::string(none))
           + "' type:" + typeText(stored ? stored->type : std::nullopt) + " wire:["
           + sk::text::joined(ProToolsExport::routeDescriptions(turn.sources), ", ") + "] pool:["
           + sk::text::joined(run.routePool, " | ") + "]";
}

} // namespace

ProToolsExport::PrintMixSourceVerdict
ProToolsExport::printMixSourceCheck(const Print& print, const ExportData& data,
                                    const std::vector<std::string>& assignedOutputNames)
{
    const std::optional<RouteOutput>& route =
        print.routeOutput ? print.routeOutput : (print.inheritedSource ? print.inheritedSource : data.routeOutput);
    if (!route) {
        return {};
    }
    const std::string name = RouteOutput::cleanedName(route->name);
    const ptk::PTSLExportSourceType type = sourceTypeOf(*route);
    if (std::optional<std::string> found = ProToolsNameMatching::matchesIgnoringCopySuffix(name, assignedOutputNames)) {
        return {{ptk::ExportSource{type, std::move(*found)}}};
    }
    // Without the session's assignments nothing can be refused; a route the user chose for the
    // print or the export is always attempted, and Pro Tools has the last word.
    const bool onlyInherited = !print.routeOutput && print.inheritedSource;
    if (assignedOutputNames.empty() || !onlyInherited) {
        return {{ptk::ExportSource{type, name}}};
    }
    const std::string requirer =
        print.categories.empty() ? "this print" : "category '" + print.categories.front().categoryName + "'";
    PrintMixSourceVerdict verdict;
    verdict.skipReason = "mix source '" + name + "' (required by " + requirer
                         + ") is not assigned to any track in the session"
                           " \u2014 skipped rather than bouncing the main mix under this name";
    return verdict;
}

ProToolsExport::PrintTrackPresenceVerdict
ProToolsExport::printTrackPresence(const Print& print, const std::vector<std::string>& presentTrackNames)
{
    const auto count = static_cast<std::int64_t>(print.tracks.size());
    const auto present = static_cast<std::int64_t>(presentTrackNames.size());
    PrintTrackPresenceVerdict verdict;
    if (count > 0) {
        if (present == 0) {
            verdict.skipReason = "none of its " + std::to_string(count) + " track(s) are in the open session";
        } else if (count > present) {
            verdict.warning = std::to_string(count - present) + " of " + std::to_string(count)
                              + " track(s) not in the open session \u2014 bounced without them";
        }
        return verdict;
    }
    if (!print.categories.empty()) {
        std::vector<std::string> names;
        for (const ExportCategory& category : print.categories) {
            names.push_back(category.categoryName);
        }
        verdict.skipReason = "no track in the open session belongs to " + sk::text::joined(names, ", ");
    }
    return verdict;
}

std::optional<ptk::ExportSource>
ProToolsExport::categoryMixSource(const Print& print, const std::vector<std::string>& assignedOutputNames)
{
    if (print.routeOutput || print.categories.size() != 1 || !print.categories.front().routeOutput) {
        return std::nullopt;
    }
    const RouteOutput& route = *print.categories.front().routeOutput;
    const std::string cleaned = RouteOutput::cleanedName(route.name);
    std::string name = ProToolsNameMatching::matchesIgnoringCopySuffix(cleaned, assignedOutputNames).value_or(cleaned);
    // A captured category is a bus unless it says it is an output.
    const ptk::PTSLExportSourceType type =
        route.type == RouteOutputType::output ? ptk::PTSLExportSourceType::output : ptk::PTSLExportSourceType::bus;
    return ptk::ExportSource{type, std::move(name)};
}

QCoro::Task<std::optional<ptk::ExportSource>>
ProToolsExport::sessionDefaultMixSource(SessionDefaultMixSourceCache& cache)
{
    // Answers are copies: the task's promise moves from an lvalue handed to co_return, and the
    // cache must keep its value for the rest of the run.
    std::optional<ptk::ExportSource> answer;
    if (cache.isRead) {
        answer = cache.defaultSource;
        co_return answer;
    }
    // Marked before the read: a read that finds nothing is not repeated within the run.
    cache.isRead = true;
    auto reading = readIOSetup(routeDiscovery_);
    const DiscoveredRoutes read = co_await std::move(reading);

    if (const std::optional<RouteOutput> main = RouteResolution::mainOutput(read.routes)) {
        cache.defaultSource = ptk::ExportSource{sourceTypeOf(*main), RouteOutput::cleanedName(main->name)};
        automationLogger().notice("export: session default mix source '", pub(cache.defaultSource->name),
                                  "' (mapped to '", pub(main->mappedOutput.value_or("")), "')");
        answer = cache.defaultSource;
        co_return answer;
    }
    // Only an application the user sees can say why it falls back to Pro Tools' own mix.
    if (ProToolsAppIdentity::canReactivateApp()) {
        const bool leftUnread = !read.missing.empty() || !read.reservations.empty();
        cache.fallbackNote = RouteResolution::ioSetupFallbackNote(leftUnread, runningProToolsVersion(workspace_));
    }
    if (cache.fallbackNote) {
        automationLogger().notice("export: ", pub(*cache.fallbackNote), "; sending an empty mix_source_list");
    } else {
        automationLogger().error("export: no bus in I/O Setup is mapped to a real output (",
                                 pub(static_cast<std::int64_t>(read.routes.size())),
                                 " path(s) read) \u2014 prints without a mix source will be skipped");
    }
    co_return answer;
}

QCoro::Task<std::optional<std::string>> ProToolsExport::resolvePrintMixSource(ExportRun& run, PrintTurn& turn)
{
    turn.sources.clear();
    PrintMixSourceVerdict verdict = printMixSourceCheck(turn.print, run.data, run.routePool);
    if (verdict.skipReason) {
        co_return verdict.skipReason;
    }
    if (verdict.sources.empty()) {
        // No route anywhere: the session's main output, read once per run and shared by every print.
        auto reading = sessionDefaultMixSource(run.sessionDefault);
        const std::optional<ptk::ExportSource> fallback = co_await std::move(reading);
        if (fallback) {
            verdict.sources = {*fallback};
        } else if (!run.sessionDefault.fallbackNote) {
            // An empty list would make Pro Tools write every output into one file.
            co_return std::string("no mix source: no bus in Pro Tools' I/O Setup is mapped to an output \u2014 pick "
                                  "a mix source in Print settings (Pro Tools would otherwise write every output into "
                                  "one file)");
        }
    }
    turn.sources = std::move(verdict.sources);
    automationLogger().notice(pub(diagnosticLine(run, turn)));
    co_return std::nullopt;
}

} // namespace quenda
