// The import screen's routing at scale: the route prefill and the pickers' route choices for 512
// tracks over 400 routes, for the same tracks again and for new ones, beside a floor of one hash
// lookup per cleaned name; and the route popover's search over 2,000 routes, keystroke by
// keystroke, beside a plain substring scan of their cleaned names.
#include "BenchSupport.h"

#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>
#include <Quenda2/importmodel/RoutePickerList.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/text/Text.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using namespace quenda;
using Clock = std::chrono::steady_clock;

std::vector<RouteOutput> routes(int count)
{
    std::vector<RouteOutput> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(RouteOutput{(i % 7 == 0 ? "Out " : "Bus ") + std::to_string(i) + (i % 5 == 0 ? " Inactive." : ""),
                                   i % 7 == 0 ? RouteOutputType::output : RouteOutputType::bus, std::nullopt});
    }
    return list;
}

// The floor and the step timed side by side in every iteration, reported as medians: the
// shared machine's bursts land in a few iterations and would move a mean.
class MediansBesideFloor {
public:
    void add(benchmark::State& state, double floorMs, double measuredMs)
    {
        state.SetIterationTime(measuredMs / 1000.0);
        floor_.push_back(floorMs);
        measured_.push_back(measuredMs);
    }

    void report(benchmark::State& state)
    {
        const double floor = median(floor_);
        const double measured = median(measured_);
        state.counters["hashLookupsMedianMs"] = floor;
        state.counters["prefillMedianMs"] = measured;
        state.counters["ratio"] = measured / floor;
    }

private:
    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t half = values.size() / 2;
        return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
    }

    std::vector<double> floor_;
    std::vector<double> measured_;
};

struct UuidHash {
    std::size_t operator()(const QUuid& id) const { return qHash(id); }
};

// 512 tracks in 16 categories, each category routed to one of the 400 routes (three of them
// missing from the session, so they fall back to its main output).
struct PrefillScene {
    static constexpr int trackCount = 512;
    static constexpr int categoryCount = 16;

    std::vector<ImportCategoryDefault> categories;
    std::unordered_set<std::string> keys;  // the floor's table: the cleaned route names
    std::vector<std::string> requested;    // the floor's lookups: one cleaned name per track
    std::unordered_map<std::string, RouteOutput> routeByName; // the table build's: cleaned name -> route

    explicit PrefillScene(const std::vector<RouteOutput>& offered)
    {
        for (int i = 0; i < categoryCount; ++i) {
            ImportCategoryDefault category;
            category.name = "Category " + std::to_string(i);
            category.route = "Bus " + std::to_string(i * 13 + 1);
            categories.push_back(category);
        }
        for (const RouteOutput& route : offered) {
            keys.insert(sk::text::lowercased(RouteOutput::cleanedName(route.name)));
            routeByName.emplace(sk::text::lowercased(RouteOutput::cleanedName(route.name)), route);
        }
        for (int i = 0; i < trackCount; ++i) {
            requested.push_back(sk::text::lowercased(categories[static_cast<std::size_t>(i % categoryCount)].route));
        }
    }

    std::vector<ve::Track> tracks() const
    {
        std::vector<ve::Track> list;
        for (int i = 0; i < trackCount; ++i) {
            list.emplace_back(QUuid::createUuid(), "Track " + std::to_string(i), std::vector<ve::TrackClip>{}, i,
                              ve::TrackCategory{categories[static_cast<std::size_t>(i % categoryCount)].name, 0});
        }
        return list;
    }

    // The floor's lookups, each track's route then written into a hash table keyed by track, made
    // afresh for the tracks: the least a table of new tracks costs, whatever its layout.
    double tableBuildMs(const std::vector<ve::Track>& list) const
    {
        const auto start = Clock::now();
        std::unordered_map<QUuid, RouteOutput, UuidHash> table;
        table.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto route = routeByName.find(requested[i]);
            if (route != routeByName.end()) {
                table.emplace(list[i].id, route->second);
            }
        }
        benchmark::DoNotOptimize(table.size());
        return bench::millisecondsSince(start);
    }

    double floorMs() const
    {
        const auto start = Clock::now();
        std::size_t found = 0;
        for (const std::string& name : requested) {
            found += keys.count(name);
        }
        benchmark::DoNotOptimize(found);
        return bench::millisecondsSince(start);
    }
};

// One prefill and the pickers' route choices, as the screen asks for them after a change: the
// chosen routes start empty and the change log is written again.
double prefillAndChoicesMs(ProToolsImportSessionViewModel& model, const std::vector<ve::Track>& tracks,
                           const std::vector<ImportCategoryDefault>& categories)
{
    ImportSessionStateAccess::of(model).selectedRoutes.clear();
    ImportSessionStateAccess::of(model).lastPrefillAuthority.reset();
    ImportSessionStateAccess::of(model).loggedPrefillSummary.reset();
    const auto start = Clock::now();
    model.prefillRoutes(tracks, categories);
    const auto& choices = model.routeChoices();
    benchmark::DoNotOptimize(choices.size());
    return bench::millisecondsSince(start);
}

// The same tracks, categories and routes in every iteration: the screen's repeated prefills.
void BM_ImportPrefillAndRouteChoicesBesideHashLookups(benchmark::State& state)
{
    bench::ensureApplication();
    const auto defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model(*defaults);
    ImportSessionStateAccess::of(model).availableRoutes = routes(400);
    model.chooseDestination(DestinationType::currentSession);
    const PrefillScene scene(model.state().availableRoutes);
    const std::vector<ve::Track> tracks = scene.tracks();
    MediansBesideFloor figures;
    for (auto _ : state) {
        const double floorMs = scene.floorMs();
        figures.add(state, floorMs, prefillAndChoicesMs(model, tracks, scene.categories));
    }
    figures.report(state);
}
BENCHMARK(BM_ImportPrefillAndRouteChoicesBesideHashLookups)->UseManualTime()->Iterations(20);

// Other tracks in every iteration (a new take folder each time): the prefill made afresh.
void BM_ImportPrefillOfNewTracksBesideHashLookups(benchmark::State& state)
{
    bench::ensureApplication();
    const auto defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model(*defaults);
    ImportSessionStateAccess::of(model).availableRoutes = routes(400);
    model.chooseDestination(DestinationType::currentSession);
    const PrefillScene scene(model.state().availableRoutes);
    std::vector<std::vector<ve::Track>> takes;
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i) {
        takes.push_back(scene.tracks());
    }
    std::size_t next = 0;
    MediansBesideFloor figures;
    std::vector<double> tableBuilds;
    for (auto _ : state) {
        const double floorMs = scene.floorMs();
        tableBuilds.push_back(scene.tableBuildMs(takes[next]));
        figures.add(state, floorMs, prefillAndChoicesMs(model, takes[next++], scene.categories));
    }
    figures.report(state);
    std::sort(tableBuilds.begin(), tableBuilds.end());
    const double tableBuild = tableBuilds[tableBuilds.size() / 2];
    state.counters["hashTableBuildMedianMs"] = tableBuild;
    state.counters["hashTableBuildRatio"] = tableBuild / state.counters["hashLookupsMedianMs"];
}
BENCHMARK(BM_ImportPrefillOfNewTracksBesideHashLookups)->UseManualTime()->Iterations(20);

void BM_RoutePopoverSearchBesideSubstringScan(benchmark::State& state)
{
    const std::vector<RouteOutput> list = routes(2000);
    std::vector<std::string> cleaned;
    for (const RouteOutput& route : list) {
        cleaned.push_back(sk::text::lowercased(RouteOutput::cleanedName(route.name)));
    }
    const std::string typed = "bus 19";
    // Built once when the popover opens; every keystroke filters it.
    const RoutePickerList::SearchIndex index(list);
    bench::BesideFloor figures("substringScan", "search");
    for (auto _ : state) {
        double floorMs = 0;
        double measuredMs = 0;
        for (std::size_t length = 1; length <= typed.size(); ++length) {
            const std::string query = typed.substr(0, length);
            const auto floorStart = Clock::now();
            std::size_t kept = 0;
            for (const std::string& name : cleaned) {
                kept += name.find(query) != std::string::npos;
            }
            benchmark::DoNotOptimize(kept);
            floorMs += bench::millisecondsSince(floorStart);
            const auto start = Clock::now();
            const auto filtered = index.filtered(query);
            benchmark::DoNotOptimize(filtered.size());
            measuredMs += bench::millisecondsSince(start);
        }
        figures.add(state, floorMs, measuredMs);
    }
    figures.report(state);
}
BENCHMARK(BM_RoutePopoverSearchBesideSubstringScan)->UseManualTime()->Iterations(20);

} // namespace
