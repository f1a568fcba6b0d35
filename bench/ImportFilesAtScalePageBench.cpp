// The drop zone's load at scale as the user sees it: the same 50 and 2,000 three-second takes as
// the load without a page (ImportFilesAtScaleBench.cpp), each dropped into a new main-window
// content shown on the import screen's editor page (the edit-session view with its multitrack
// canvas, the navigation bar, the zoom chip and the load status over the recognition), in a
// 1400 × 900 window whose frames are drawn as they come. Every batch of tracks the load lands runs
// what it runs in the program: the canvas's bindings, the import screen's page (its routing rows
// and prefill), the organise pass's refresh and the content's own followers.
//
// Counters (medians over the iterations): `load50Ms`, `load2000Ms` (also the reported time),
// `ratio` = load2000Ms ÷ load50Ms (the bound is 48), `stall50Ms`, `stall2000Ms` (the longest gap
// between two turns of the main event loop, heartbeat of 1 ms; the goal is under 50 ms), and
// `worstStall50Ms`, `worstStall2000Ms` (the longest of them in any iteration, not the median),
// `frames50`, `frames2000` (frames swapped during the load), `stallAtTracks` and `stallLanded` (the
// tracks shown when the 2,000 takes' longest stall began, and those it landed: a batch's flush
// or another wait), `progressSteps`, `progressGapMs` and `peakRssMB`, as the load without a page
// has them. A QML warning fails the run.
// Needs a QGuiApplication, so it runs on its own:
//   build/bench/quenda_import_scale_bench --benchmark_filter=OnTheEditorPage
// (offscreen with the software scene graph without a display; under Xvfb with Mesa's llvmpipe
// otherwise, as the canvas benchmarks say).
#include "DropLoadSupport.h"
#include "QuickBenchSupport.h"

#include <Quenda2/content/ContentViewPreview.h>
#include <Quenda2/import/ImportScreenPagePreview.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/ui/SessionLoadStatusSource.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench::dropload;

constexpr const char* screenQml = R"(
import QtQuick
import Quenda.Content
ImportationSessionView {
    width: 1400
    height: 900
    isImport: true
}
)";

// Counts the QML warnings and errors (and any qWarning or worse) while it lives.
class MessageCount {
public:
    MessageCount() : previous_(qInstallMessageHandler(&MessageCount::note)) { count_ = 0; }
    ~MessageCount() { qInstallMessageHandler(previous_); }
    MessageCount(const MessageCount&) = delete;
    MessageCount& operator=(const MessageCount&) = delete;
    static int count() { return count_; }
    static const std::string& first() { return first_; }

private:
    static void note(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg || type == QtInfoMsg) {
            return;
        }
        if (count_++ == 0) {
            first_ = message.toStdString();
        }
    }
    static inline int count_ = 0;
    static inline std::string first_;
    QtMessageHandler previous_;
};

// The main window's content over the load's services and an editor as the window makes it, taken
// to the import screen, its editor page shown in a window of its own. The import screen's page and
// the organise pass read the settings, the recognition results and the stereo verdicts as the
// program's do; Pro Tools is the previews' stand-in (an open session, no routes read).
class ShownImportScreen {
public:
    explicit ShownImportScreen(World& world)
        : world_(world)
        , stereo_(world.settings)
        , loadStatus_(std::make_shared<quenda::ui::ManagersSessionLoadStatusSource>(nullptr, &world.recognition))
    {
        using namespace quenda;
        using namespace quenda::content;
        ContentViewModel::Services services{
            .queue = queue_,
            .sessionIsOpen = [] { return false; },
            .defaults = *defaults_,
            .makeEngine = [] { return newEditor(); },
            .makeImportDestination =
                [](ProToolsImportSessionViewModel& model, ImportDestinationStep::TracksSource tracks) {
                    return importscreen::makePreviewDestinationPage(model, std::move(tracks));
                },
            .makeImportPage =
                [this](ProToolsImportSessionViewModel& model, ImportDestinationPage& destination,
                       ve::MultiTrackEngine& engine, HomeViewModel&) { return makePage(model, destination, engine); },
            .recordScreen = [](const std::string&) {},
        };
        services.organize.importDefaults = [&world] { return world.settings.importDefaults(); };
        services.organize.analysis = [this](ProToolsImportSessionViewModel::JobInputs& inputs) {
            for (const auto& [url, result] : world_.recognition.results()) {
                inputs.classifications[url.path()] = result;
            }
            for (const auto& [url, verdict] : stereo_.verdicts()) {
                inputs.stereoVerdicts[url.path()] = verdict;
            }
            for (const auto& [url, action] : stereo_.actions()) {
                inputs.stereoActions[url.path()] = action;
            }
        };
        services.organize.loadStatus = loadStatus_;
        content_ = std::make_unique<ContentViewModel>(std::move(services));
        content_->navigate(AppState::import_);
    }

    ~ShownImportScreen()
    {
        window_.hide();
        if (root_ != nullptr) {
            root_->setParentItem(nullptr);
        }
    }
    ShownImportScreen(const ShownImportScreen&) = delete;
    ShownImportScreen& operator=(const ShownImportScreen&) = delete;

    // Shows the screen and waits for its first frame; false (and `error` says why) when the scene
    // did not load.
    bool show(QQmlEngine& engine, std::string* error)
    {
        QQmlComponent component(&engine);
        component.setData(screenQml, QUrl(QStringLiteral("qrc:/bench/ImportFilesAtScalePage.qml")));
        root_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue(content_.get())}})));
        if (root_ == nullptr) {
            *error = component.errorString().toStdString();
            return false;
        }
        window_.resize(1400, 900);
        root_->setParentItem(window_.contentItem());
        QObject::connect(&window_, &QQuickWindow::frameSwapped, &window_, [this] { ++frames_; }, Qt::DirectConnection);
        bench::FrameSwaps first(window_);
        window_.show();
        first.wait();
        return true;
    }

    ve::MultiTrackEngine& editor() const { return *content_->engine(); }
    quenda::StereoContentService& stereo() { return stereo_; }
    int frames() const { return frames_; }

private:
    std::unique_ptr<quenda::importscreen::ImportScreenPage> makePage(quenda::ProToolsImportSessionViewModel& model,
                                                                     quenda::ImportDestinationPage& destination,
                                                                     ve::MultiTrackEngine& engine)
    {
        using namespace quenda;
        importscreen::ImportScreenPage::Services services = importscreen::makePreviewPageServices(
            [&engine] { return engine.tracks(); }, [this] { return world_.settings.importDefaults(); },
            [] {
                return std::optional<ptk::SessionInfo>(
                    ptk::SessionInfo{"Band Mix", "/Sessions/Band Mix.ptx", 48000, 24});
            });
        services.editor = &engine;
        services.tempo = [&engine] { return engine.tempo(); };
        services.setTrackCategory = [&engine](const QUuid& id, const ve::TrackCategory& category) {
            engine.setTrackCategory(id, category);
        };
        services.stereoPlan = [this](const sk::FileURL& file) {
            return importscreen::ImportRoutingViewModel::StereoPlan{stereo_.verdict(file), stereo_.action(file)};
        };
        auto page =
            std::make_unique<importscreen::ImportScreenPage>(model, destination, *defaults_, std::move(services));
        // As the program's page follows its editor.
        QObject::connect(&engine, &ve::MultiTrackEngine::tracksChanged, page.get(),
                         &importscreen::ImportScreenPage::tracksChanged);
        QObject::connect(&engine, &ve::MultiTrackEngine::tempoChanged, page.get(),
                         &importscreen::ImportScreenPage::tempoChanged);
        return page;
    }

    World& world_;
    std::unique_ptr<sk::UserDefaults> defaults_ = sk::UserDefaults::inMemory();
    quenda::content::PreviewContentQueue queue_;
    quenda::StereoContentService stereo_;
    std::shared_ptr<quenda::ui::ManagersSessionLoadStatusSource> loadStatus_;
    std::unique_ptr<quenda::content::ContentViewModel> content_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
    int frames_ = 0;
};

struct PageFigures {
    LoadFigures load;
    int frames = 0;
};

QCoro::Task<void> timeDropOnPage(World& world, ShownImportScreen& screen, const std::vector<sk::FileURL>& files,
                                 PageFigures* figures)
{
    world.recognition.reset();
    const quenda::ImportFilesRowLoad::Services services{screen.editor(), world.recognition, world.settings,
                                                        screen.stereo(), *world.naming, world.noWait};
    MainThreadProbe probe(world.recognition, screen.editor());
    const int framesBefore = screen.frames();
    probe.start();
    const Clock::time_point start = Clock::now();
    auto loading = quenda::ImportFilesRowLoad::loadDroppedItems(services, droppedItems(files), {});
    co_await std::move(loading);
    figures->load.ms = bench::millisecondsSince(start);
    probe.stop(figures->load);
    figures->load.tracks = screen.editor().tracks().size();
    figures->frames = screen.frames() - framesBefore;
}

void BM_ImportFilesDropAtScaleOnTheEditorPage(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run this benchmark on its own (--benchmark_filter)");
        return;
    }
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
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const MessageCount messages;
    // One drop of one take first, so the modules' types are loaded before anything is timed.
    {
        ShownImportScreen screen(world);
        std::string error;
        if (!screen.show(engine, &error)) {
            state.SkipWithError(("the import screen did not load: " + error).c_str());
            return;
        }
        PageFigures warmUp;
        bench::runOnLoop(timeDropOnPage(world, screen, {few.files.front()}, &warmUp));
    }

    std::vector<double> fewMs, manyMs, fewStall, manyStall, fewFrames, manyFrames, steps, progressGap;
    std::vector<double> stallAt, stallLanded;
    for (auto _ : state) {
        for (const auto& [folder, count] : {std::pair{&few, fewTakes}, std::pair{&many, manyTakes}}) {
            // What the previous screen left to the script engine's collector is collected before
            // this load is timed, so no load pays for the one before it.
            engine.collectGarbage();
            ShownImportScreen screen(world);
            std::string error;
            if (!screen.show(engine, &error)) {
                state.SkipWithError(("the import screen did not load: " + error).c_str());
                return;
            }
            PageFigures figures;
            if (error = bench::runOnLoop(timeDropOnPage(world, screen, folder->files, &figures)); !error.empty()) {
                state.SkipWithError(("the load failed: " + error).c_str());
                return;
            }
            if (figures.load.tracks != static_cast<std::size_t>(count)) {
                state.SkipWithError("the load did not make a track of every take");
                return;
            }
            if (count == fewTakes) {
                fewMs.push_back(figures.load.ms);
                fewStall.push_back(figures.load.longestStallMs);
                fewFrames.push_back(figures.frames);
            } else {
                manyMs.push_back(figures.load.ms);
                manyStall.push_back(figures.load.longestStallMs);
                manyFrames.push_back(figures.frames);
                steps.push_back(figures.load.progressSteps);
                progressGap.push_back(figures.load.longestProgressGapMs);
                stallAt.push_back(static_cast<double>(figures.load.tracksBeforeLongestStall));
                stallLanded.push_back(static_cast<double>(figures.load.tracksLandedInLongestStall));
                state.SetIterationTime(figures.load.ms / 1000.0);
            }
        }
    }
    if (MessageCount::count() > 0) {
        state.SkipWithError(("the screen warned: " + MessageCount::first()).c_str());
        return;
    }
    state.counters["load50Ms"] = median(fewMs);
    state.counters["load2000Ms"] = median(manyMs);
    state.counters["ratio"] = median(manyMs) / median(fewMs);
    state.counters["stall50Ms"] = median(fewStall);
    state.counters["stall2000Ms"] = median(manyStall);
    state.counters["worstStall50Ms"] = *std::max_element(fewStall.begin(), fewStall.end());
    state.counters["worstStall2000Ms"] = *std::max_element(manyStall.begin(), manyStall.end());
    state.counters["frames50"] = median(fewFrames);
    state.counters["frames2000"] = median(manyFrames);
    state.counters["stallAtTracks"] = median(stallAt);
    state.counters["stallLanded"] = median(stallLanded);
    state.counters["progressSteps"] = median(steps);
    state.counters["progressGapMs"] = median(progressGap);
    state.counters["peakRssMB"] = peakRssMegabytes();
}
BENCHMARK(BM_ImportFilesDropAtScaleOnTheEditorPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
