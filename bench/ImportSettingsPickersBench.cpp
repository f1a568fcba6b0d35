// The Import & Organize settings' two list walks beside their floors, in the same iteration:
// - one keystroke in the route picker's search over 2,000 routes (the filter over the sections
//   sorted when the options arrived) beside a plain case-insensitive containment loop over the
//   same cleaned names;
//   counters `keystrokeUs`, `floorUs`, `ratio` (the target is ≤ 3);
// - the scan of a track-presets tree of 10,000 files beside a bare walk of the same tree;
//   counters `scanMs`, `walkMs`, `ratio` (the target is ≤ 1.2).
// Medians of the iterations.
//   build/bench/quenda_bench --benchmark_filter=ImportSettings
#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>
#include <Quenda2/pickers/RoutePickerList.h>

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::vector<quenda::RouteOutput> twoThousandRoutes()
{
    const std::vector<std::string> stems{"Mix Bus", "Drum Bus", "Verb", "Out", "Vocal Folder", "FX Return"};
    std::vector<quenda::RouteOutput> routes;
    for (int i = 0; i < 2000; ++i) {
        const auto kind = static_cast<quenda::RouteOutputType>(i % 3);
        std::string name = stems[static_cast<std::size_t>(i) % stems.size()] + " " + std::to_string(2000 - i);
        if (i % 7 == 0) {
            name += "  Inactive.";
        }
        routes.push_back({std::move(name), kind, std::nullopt});
    }
    return routes;
}

void BM_ImportSettingsRoutePickerKeystroke(benchmark::State& state)
{
    const std::vector<quenda::RouteOutput> routes = twoThousandRoutes();
    std::vector<QString> cleaned;
    for (const auto& route : routes) {
        cleaned.push_back(QString::fromStdString(quenda::RouteOutput::cleanedName(route.name)));
    }
    const QString query = QStringLiteral("mix");
    // Made when the options arrive, as the picker makes it: a keystroke filters in its order.
    const quenda::pickers::RoutePickerIndex index(routes, quenda::pickers::RoutePickerSubject::route);
    std::vector<double> keystrokeUs;
    std::vector<double> floorUs;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto entries = index.entries("mix");
        benchmark::DoNotOptimize(entries);
        const auto picked = Clock::now();
        std::vector<const QString*> kept;
        for (const QString& name : cleaned) {
            if (name.contains(query, Qt::CaseInsensitive)) {
                kept.push_back(&name);
            }
        }
        benchmark::DoNotOptimize(kept);
        const auto floor = Clock::now();
        keystrokeUs.push_back(std::chrono::duration<double, std::micro>(picked - start).count());
        floorUs.push_back(std::chrono::duration<double, std::micro>(floor - picked).count());
    }
    const double keystroke = medianOf(keystrokeUs);
    const double floor = medianOf(floorUs);
    state.counters["keystrokeUs"] = keystroke;
    state.counters["floorUs"] = floor;
    state.counters["ratio"] = floor > 0 ? keystroke / floor : 0;
}
BENCHMARK(BM_ImportSettingsRoutePickerKeystroke)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// 10,000 files in 100 folders of 100: every tenth a preset, the rest other files.
void writePresetTree(const std::filesystem::path& root)
{
    for (int folder = 0; folder < 100; ++folder) {
        const std::filesystem::path dir = root / ("Folder " + std::to_string(folder));
        std::filesystem::create_directories(dir);
        for (int file = 0; file < 100; ++file) {
            const std::string name = "File " + std::to_string(file) + (file % 10 == 0 ? ".ptxp" : ".wav");
            std::ofstream(dir / name) << "x";
        }
    }
}

void BM_ImportSettingsPresetsScan(benchmark::State& state)
{
    QTemporaryDir temporary;
    const std::filesystem::path root = std::filesystem::path(temporary.path().toStdString()) / "Presets";
    writePresetTree(root);
    std::vector<double> scanMs;
    std::vector<double> walkMs;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto presets = quenda::ProToolsTrackPreset::scanFolder(sk::FileURL(root));
        benchmark::DoNotOptimize(presets);
        const auto scanned = Clock::now();
        std::size_t entries = 0;
        std::error_code error;
        for (auto walk = std::filesystem::recursive_directory_iterator(root, error);
             !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
            benchmark::DoNotOptimize(walk->path());
            ++entries;
        }
        benchmark::DoNotOptimize(entries);
        const auto walked = Clock::now();
        scanMs.push_back(std::chrono::duration<double, std::milli>(scanned - start).count());
        walkMs.push_back(std::chrono::duration<double, std::milli>(walked - scanned).count());
    }
    const double scan = medianOf(scanMs);
    const double walk = medianOf(walkMs);
    state.counters["scanMs"] = scan;
    state.counters["walkMs"] = walk;
    state.counters["ratio"] = walk > 0 ? scan / walk : 0;
}
BENCHMARK(BM_ImportSettingsPresetsScan)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
