// The import screen's routing at scale: the route prefill and the pickers' route choices for 512
// tracks over 400 routes, beside a floor of one hash lookup per cleaned name; and the route
// popover's search over 2,000 routes, keystroke by keystroke, beside a plain substring scan of
// their cleaned names.
#include "BenchSupport.h"

#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>
#include <Quenda2/importmodel/RoutePickerList.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/text/Text.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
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

void BM_ImportPrefillAndRouteChoicesBesideHashLookups(benchmark::State& state)
{
    bench::ensureApplication();
    const auto defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model(*defaults);
    model.availableRoutes = routes(400);
    model.chooseDestination(DestinationType::currentSession);
    std::vector<ImportCategoryDefault> categories;
    for (int i = 0; i < 16; ++i) {
        ImportCategoryDefault category;
        category.name = "Category " + std::to_string(i);
        category.route = "Bus " + std::to_string(i * 13 + 1);
        categories.push_back(category);
    }
    std::vector<ve::Track> tracks;
    for (int i = 0; i < 512; ++i) {
        tracks.emplace_back(QUuid::createUuid(), "Track " + std::to_string(i), std::vector<ve::TrackClip>{}, i,
                            ve::TrackCategory{categories[i % 16].name, 0});
    }
    std::unordered_set<std::string> keys;
    for (const RouteOutput& route : model.availableRoutes) {
        keys.insert(sk::text::lowercased(RouteOutput::cleanedName(route.name)));
    }
    std::vector<std::string> requested;
    for (const ve::Track& track : tracks) {
        requested.push_back(sk::text::lowercased(categories[track.index % 16].route));
    }
    bench::BesideFloor figures("hashLookups", "prefill");
    for (auto _ : state) {
        const auto floorStart = Clock::now();
        std::size_t found = 0;
        for (const std::string& name : requested) {
            found += keys.count(name);
        }
        benchmark::DoNotOptimize(found);
        const double floorMs = bench::millisecondsSince(floorStart);

        model.selectedRoutes.clear();
        model.lastPrefillAuthority.reset();
        model.loggedPrefillSummary.reset();
        const auto start = Clock::now();
        model.prefillRoutes(tracks, categories);
        const auto choices = model.routeChoices();
        benchmark::DoNotOptimize(choices.size());
        figures.add(state, floorMs, bench::millisecondsSince(start));
    }
    figures.report(state);
}
BENCHMARK(BM_ImportPrefillAndRouteChoicesBesideHashLookups)->UseManualTime()->Iterations(20);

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
