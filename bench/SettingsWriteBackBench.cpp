// One write-back of the settings window's import defaults with 200 categories (the store's
// delayed write: the backend encodes the value as JSON into the user defaults) beside encoding
// the same value with the coded-value layer alone, in the same iteration. Counters (medians of
// the iterations): `writeUs`, `encodeUs` and `ratio` = writeUs ÷ encodeUs (the target is ≤ 1.3).
//   build/bench/quenda_bench --benchmark_filter=SettingsWriteBack
#include <Quenda2/settings/SettingsManager.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/defaults/UserDefaults.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

quenda::ImportDefaults twoHundredCategories()
{
    quenda::ImportDefaults defaults;
    defaults.categories.clear();
    for (int i = 0; i < 200; ++i) {
        quenda::ImportCategoryDefault category;
        category.id = "category-" + std::to_string(i);
        category.name = "Category " + std::to_string(i);
        category.colorArgb = 0xFF000000U + static_cast<std::uint32_t>(i * 997);
        category.instruments = {{"kick" + std::to_string(i), "Kick " + std::to_string(i), false},
                                {"snare" + std::to_string(i), "Snare " + std::to_string(i), true}};
        category.route = "Bus " + std::to_string(i);
        defaults.categories.push_back(std::move(category));
    }
    return defaults;
}

void BM_SettingsWriteBack(benchmark::State& state)
{
    QTemporaryDir support;
    std::unique_ptr<sk::UserDefaults> stored = sk::UserDefaults::inMemory();
    quenda::SettingsManager settings(*stored, quenda::SettingsManager::Environment{
                                                  support.path().toStdString(),
                                                  [] { return std::optional<quenda::ProToolsTemplateContent>(); }});
    const quenda::ImportDefaults value = twoHundredCategories();
    std::vector<double> writeUs;
    std::vector<double> encodeUs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        settings.setImportDefaults(value);
        const auto written = std::chrono::steady_clock::now();
        std::string text = sk::coding::toJson(value);
        const auto encoded = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(text);
        writeUs.push_back(std::chrono::duration<double, std::micro>(written - start).count());
        encodeUs.push_back(std::chrono::duration<double, std::micro>(encoded - written).count());
    }
    const double write = medianOf(writeUs);
    const double encode = medianOf(encodeUs);
    state.counters["writeUs"] = write;
    state.counters["encodeUs"] = encode;
    state.counters["ratio"] = encode > 0 ? write / encode : 0;
}
BENCHMARK(BM_SettingsWriteBack)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
