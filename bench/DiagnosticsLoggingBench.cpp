// What logging costs the thread that logs, against a plain formatted write to memory, and how long
// a full day file's rotation holds up the thread that asks for the drain (the main thread).
#include <Quenda2/platform/LogDrain.h>

#include <SystemKit/logging/LogStore.h>
#include <SystemKit/logging/Logger.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The baseline: one line with a time, a tag, a level and a value, formatted into a buffer.
void BM_PlainFormattedWriteToMemory(benchmark::State& state)
{
    std::string buffer;
    buffer.reserve(1 << 20);
    long long i = 0;
    for (auto _ : state) {
        char line[160];
        const int n = std::snprintf(line, sizeof line, "%s %s %s PTSL command %lld finished in %d ms\n", "101500.001",
                                    "pt", "i", ++i, 42);
        buffer.append(line, static_cast<std::size_t>(n));
        if (buffer.size() > (1 << 20) - 256) {
            buffer.clear();
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_PlainFormattedWriteToMemory);

// One line through the logger into the in-process store the drain reads. Logged at debug level,
// which the development console sink (stderr, info and up) lets pass without writing, so that
// the figure is the logger's and the store's, not the terminal's.
void BM_LogOneLineIntoTheStore(benchmark::State& state)
{
    const auto store = std::make_shared<sk::log::LogStore>();
    sk::log::addSink(store);
    static const sk::log::Logger logger("com.velto.Quenda2", "ptsl");
    long long i = 0;
    for (auto _ : state) {
        logger.debug("PTSL command ", sk::log::pub(++i), " finished in ", sk::log::pub(42), " ms");
    }
    sk::log::removeSink(store);
}
BENCHMARK(BM_LogOneLineIntoTheStore);

struct RotationFolder {
    RotationFolder() : folder(fs::temp_directory_path() / ("quenda-rotation-bench-" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~RotationFolder() { fs::remove_all(folder); }
    // Today's file, one byte past the limit, of log-like lines.
    void fillTodaysFile() const
    {
        std::string text;
        while (text.size() <= static_cast<std::size_t>(quenda::LogDrain::dayFileLimit)) {
            text += "101500.001 pt i PTSL command 12345 finished in 42 ms\n";
        }
        std::ofstream(folder / quenda::LogDrain::dayFileName(sk::systemClock().now()), std::ios::binary) << text;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".gz") {
                fs::remove(entry.path());
            }
        }
    }
    fs::path folder;
};

// The drain's own work for a full day: gzip of 2 MiB and the new file, on the drain's thread.
void BM_RotateAndCompressA2MiBDayFile(benchmark::State& state)
{
    const RotationFolder where;
    for (auto _ : state) {
        state.PauseTiming();
        where.fillTodaysFile();
        state.ResumeTiming();
        quenda::LogDrain::appendToDayFile("101500.002 pt i next\n", where.folder, sk::systemClock());
    }
}
BENCHMARK(BM_RotateAndCompressA2MiBDayFile)->Unit(benchmark::kMillisecond)->Iterations(10);

// What the main thread spends when it asks for a drain that has a full day file to rotate: the
// job is handed to the drain's thread and the main thread goes on.
void BM_MainThreadBlockedByARotation(benchmark::State& state)
{
    const RotationFolder where;
    const auto store = std::make_shared<sk::log::LogStore>();
    quenda::LogDrain::Environment environment;
    environment.store = store;
    environment.logsFolder = [folder = where.folder] { return folder; };
    const auto drain = quenda::LogDrain::make(std::move(environment));
    for (auto _ : state) {
        state.PauseTiming();
        where.fillTodaysFile();
        store->write({sk::systemClock().now(), sk::log::Level::notice, "com.velto.Quenda2", "general", {{"x", false}}});
        state.ResumeTiming();
        benchmark::DoNotOptimize(drain->drainBlocking(std::chrono::milliseconds(0)));
        state.PauseTiming();
        drain->drainBlocking(std::chrono::seconds(30)); // queued behind it: waits for the rotation
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainThreadBlockedByARotation)->Unit(benchmark::kMicrosecond)->Iterations(30);

} // namespace
