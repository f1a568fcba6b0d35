// Expanding the import demo pack with every check (entry names and types, the byte and entry
// budget, fresh files only) beside a plain libzip extraction of the same archive without checks,
// in one run; medians over the iterations. Counters: `plainMs`, `checkedMs`, `ratio` =
// checkedMs ÷ plainMs (target ≤ 1.2).
//   build/bench/quenda_bench --benchmark_filter=DemoPack
#include "BenchSupport.h"

#include <Quenda2/onboarding/DemoPackArchive.h>

#include "DemoPackWriter.h"

#include <benchmark/benchmark.h>

#include <zip.h>

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Times two extractions of one generated archive, a bare libzip loop and the checked expansion,
// back to back in every iteration. Each writes to its own new folder, and both folders are deleted
// after the timing. The times are gathered in two lists whose medians become the counters, while
// the benchmark's reported time is that of the checked expansion alone.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What a program that trusts the archive would do.
void plainExtract(const fs::path& archivePath, const fs::path& destination)
{
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    std::array<char, 64 * 1024> buffer{};
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        const fs::path target = destination / name;
        if (name.back() == '/') {
            fs::create_directories(target);
            continue;
        }
        // A file's folder is created here too, so extraction does not depend on the archive
        // listing a directory entry before it.
        fs::create_directories(target.parent_path());
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        std::ofstream out(target, std::ios::binary);
        while (true) {
            const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
            // Zero marks the end of the entry and a negative count a read error; both end the
            // copy.
            if (got <= 0) {
                break;
            }
            out.write(buffer.data(), got);
        }
        zip_fclose(file);
    }
    // Closes the archive without writing anything back to it.
    zip_discard(archive);
}

void BM_DemoPackExpandBesidePlainExtraction(benchmark::State& state)
{
    QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    const fs::path pack = root / "Quenda_Import.zip";
    demopacks::writeSessionPack(pack, "Quenda Import");
    std::vector<double> plainMs;
    std::vector<double> checkedMs;
    int round = 0;
    for (auto _ : state) {
        // The round number gives each iteration new folder names, so neither extraction meets
        // files from an earlier round.
        const fs::path plainOut = root / ("plain-" + std::to_string(round));
        const fs::path checkedOut = root / ("checked-" + std::to_string(round));
        ++round;
        fs::create_directories(plainOut);
        fs::create_directories(checkedOut);
        const auto plainStart = Clock::now();
        plainExtract(pack, plainOut);
        plainMs.push_back(bench::millisecondsSince(plainStart));
        const auto checkedStart = Clock::now();
        quenda::onboarding::expandDemoPack(pack, checkedOut);
        checkedMs.push_back(bench::millisecondsSince(checkedStart));
        // Manual timing expects seconds, hence the division: 12 ms is handed over as 0.012. Setup,
        // the plain extraction and the deletions stay out of the reported time.
        state.SetIterationTime(checkedMs.back() / 1000.0);
        fs::remove_all(plainOut);
        fs::remove_all(checkedOut);
    }
    state.counters["plainMs"] = median(plainMs);
    state.counters["checkedMs"] = median(checkedMs);
    // This is the ratio of the two medians, not the median of the per-round ratios.
    state.counters["ratio"] = median(checkedMs) / median(plainMs);
}
// With 21 rounds the median is the eleventh value in sorted order, a time that was really
// measured.
BENCHMARK(BM_DemoPackExpandBesidePlainExtraction)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

} // namespace
