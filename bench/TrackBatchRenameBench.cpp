// The batch rename plan for 2,000 selected tracks beside 2,000 other tracks, against a floor that
// lowercases and hashes each of those 4,000 names once. Both are timed in every iteration; the
// counters give the medians and their ratio (goal: at most 2).
//   build/bench/quenda_bench --benchmark_filter=TrackBatchRename
#include <vEditorEngine/document/TrackBatchRename.h>

#include <SystemKit/text/Text.h>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Plan = ve::TrackBatchRenamePlan<int>;
constexpr int laneCount = 2'000;
constexpr int otherCount = 2'000;

struct Material {
    std::vector<Plan::Lane> lanes;
    std::vector<std::string> otherNames;
};

// Lanes named as a session grows them ("Gtr 12", "Vox DI 3"), some already on the names the
// operation gives, so that the plan stages, keeps and clashes; the other tracks share a few of
// those names in another case.
const Material& material()
{
    static const Material m = [] {
        static const char* const stems[] = {"Gtr ", "Vox DI ", "Kick In ", "Snare Top ", "Overhead "};
        Material made;
        for (int i = 0; i < laneCount; ++i) {
            made.lanes.push_back({i, std::string(stems[i % 5]) + std::to_string(i + (i % 3 == 0 ? 1 : 7))});
        }
        for (int i = 0; i < otherCount; ++i) {
            made.otherNames.push_back(i % 10 == 0 ? "GTR " + std::to_string(i) : "Bus " + std::to_string(i));
        }
        return made;
    }();
    return m;
}

std::size_t lowercaseAndHashOnce(const Material& m)
{
    std::unordered_set<std::string> names;
    names.reserve(m.lanes.size() + m.otherNames.size());
    for (const auto& lane : m.lanes) {
        names.insert(sk::text::lowercased(lane.name));
    }
    for (const auto& name : m.otherNames) {
        names.insert(sk::text::lowercased(name));
    }
    return names.size();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void runBesideFloor(benchmark::State& state, const ve::TrackBatchRename& operation)
{
    const Material& m = material();
    std::vector<double> floorMs;
    std::vector<double> planMs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(lowercaseAndHashOnce(m));
        floorMs.push_back(bench::millisecondsSince(start));

        start = std::chrono::steady_clock::now();
        const Plan plan = Plan::make(m.lanes, operation, m.otherNames);
        benchmark::DoNotOptimize(plan.renames.data());
        planMs.push_back(bench::millisecondsSince(start));
        state.SetIterationTime(planMs.back() / 1000.0);
        if (plan.renames.empty()) {
            state.SkipWithError("the operation renamed nothing");
            return;
        }
    }
    state.counters["floorMs"] = median(floorMs);
    state.counters["planMs"] = median(planMs);
    state.counters["ratio"] = median(planMs) / median(floorMs);
}

void BM_TrackBatchRenameFormatBesideLowercasing(benchmark::State& state)
{
    runBesideFloor(state, ve::TrackBatchRename::format("Gtr ", 1));
}
BENCHMARK(BM_TrackBatchRenameFormatBesideLowercasing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(51);

void BM_TrackBatchRenameReplaceBesideLowercasing(benchmark::State& state)
{
    runBesideFloor(state, ve::TrackBatchRename::replace("in", "Out"));
}
BENCHMARK(BM_TrackBatchRenameReplaceBesideLowercasing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(51);

} // namespace
