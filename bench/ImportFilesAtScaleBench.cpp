// The drop zone's load at scale: 2,000 three-second 44.1 kHz stereo takes dropped at once, beside
// 50 of the same takes in the same run (each folder written once into a temporary folder, the
// ten-logit test model, the settings' defaults, a new editor and recognition results per load, as
// a new drop does). The load's cost per take must not grow with the takes already loaded, so the
// 2,000 takes should take at most 1.2 × 40 × the time of the 50.
//
// While each load runs, a heartbeat on the main thread's event loop records the longest gap
// between two of its turns (what a user feels as a stalled page; it should stay under 50 ms), and
// samples what the editor page shows of the load: the recognition batch's count ("Analyzing track
// n of total") and the tracks landed. `progressSteps` counts the heartbeats that saw it advance,
// `progressGapMs` is the longest the page went without an advance once the first one showed.
//
// Counters (medians over the iterations): `load50Ms`, `load2000Ms` (also the reported time),
// `ratio` = load2000Ms ÷ load50Ms (the bound is 48), `stall50Ms`, `stall2000Ms`, `progressSteps`,
// `progressGapMs`, `peakRssMB` (the process's high-water mark after the run).
//   build/bench/quenda_import_scale_bench
#include "DropLoadSupport.h"

#include <Quenda2/recognition/StereoContentService.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench::dropload;

QCoro::Task<void> timeDrop(World& world, const std::vector<sk::FileURL>& files, LoadFigures* figures)
{
    const std::unique_ptr<ve::MultiTrackEngine> editor = newEditor();
    quenda::StereoContentService stereo(world.settings);
    world.recognition.reset();
    const quenda::ImportFilesRowLoad::Services services{*editor, world.recognition, world.settings, stereo,
                                                        *world.naming, world.noWait};
    MainThreadProbe probe(world.recognition, *editor);
    probe.start();
    const Clock::time_point start = Clock::now();
    auto loading = quenda::ImportFilesRowLoad::loadDroppedItems(services, droppedItems(files), {});
    co_await std::move(loading);
    figures->ms = bench::millisecondsSince(start);
    probe.stop(*figures);
    figures->tracks = editor->tracks().size();
}

void BM_ImportFilesDropAtScale(benchmark::State& state)
{
    bench::ensureApplication();
    const fs::path model = bench::tenLogitModel();
    if (model.empty()) {
        state.SkipWithError("the ten-logit test model could not be written");
        return;
    }
    const bench::TakeFolder& few = takes(fewTakes);
    const bench::TakeFolder& many = takes(manyTakes);
    World world(model);
    if (const std::string error = bench::runOnLoop(loadModel(world.engine)); !error.empty()) {
        state.SkipWithError(("the model did not load: " + error).c_str());
        return;
    }
    LoadFigures warmUp;
    bench::runOnLoop(timeDrop(world, {few.files.front()}, &warmUp));

    std::vector<double> fewMs, manyMs, fewStall, manyStall, steps, progressGap;
    for (auto _ : state) {
        for (const auto& [folder, count] : {std::pair{&few, fewTakes}, std::pair{&many, manyTakes}}) {
            LoadFigures figures;
            if (const std::string error = bench::runOnLoop(timeDrop(world, folder->files, &figures)); !error.empty()) {
                state.SkipWithError(("the load failed: " + error).c_str());
                return;
            }
            if (figures.tracks != static_cast<std::size_t>(count)) {
                state.SkipWithError("the load did not make a track of every take");
                return;
            }
            if (count == fewTakes) {
                fewMs.push_back(figures.ms);
                fewStall.push_back(figures.longestStallMs);
            } else {
                manyMs.push_back(figures.ms);
                manyStall.push_back(figures.longestStallMs);
                steps.push_back(figures.progressSteps);
                progressGap.push_back(figures.longestProgressGapMs);
                state.SetIterationTime(figures.ms / 1000.0);
            }
        }
    }
    state.counters["load50Ms"] = median(fewMs);
    state.counters["load2000Ms"] = median(manyMs);
    state.counters["ratio"] = median(manyMs) / median(fewMs);
    state.counters["stall50Ms"] = median(fewStall);
    state.counters["stall2000Ms"] = median(manyStall);
    state.counters["progressSteps"] = median(steps);
    state.counters["progressGapMs"] = median(progressGap);
    state.counters["peakRssMB"] = peakRssMegabytes();
}
BENCHMARK(BM_ImportFilesDropAtScale)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
