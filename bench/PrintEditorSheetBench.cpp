// The print editor sheet over the export screen of a 512-track session (32 folders of 15 tracks,
// every fifth track hidden) with 40 export categories, drawn by the software scene graph.
//
// BM_PrintEditorSheetFirstFrame: the export screen is shown with its prints list; each iteration
// opens the editor the way the "Create print" row does (the export model's beginCreatePrint, after
// which the screen's sheet builds a new PrintEditorSheet) and times from that call to the first
// swapped frame after it, which is checked to hold the sheet. Then the sheet is closed and left
// to settle. The goal: the median within 100 ms. Counters: `firstFrameMs` (median) and
// `maxFirstFrameMs`, split into `openCallMs` (the open call itself: the model's signals and the
// sheet built synchronously by the screen's Loader) and `firstDrawMs` (from its return to the swap:
// polish, where the lists make their visible rows, sync and render); `coldMs` is the first open of
// the run, while the engine still compiles the sheet's types. With QUENDA_BENCH_MARKS=<file> each
// open appends "start return swap" in steady-clock nanoseconds, so that a profile taken with
// `perf record -k CLOCK_MONOTONIC` can be cut down to the measured spans.
//
// BM_PrintEditorTrackFilterTyping: with the sheet open, "Drum Kick 1" is typed into the track
// picker's filter field one key at a time and then deleted with Backspace, each key followed by
// every frame it causes (until the window has been quiet for a while). A key's first frame is
// timed from the key press, any later frame (animations) from the window's update request; the
// goal is every frame under 16 ms. Counters: the longest and the median frame (ms), the frames
// over 16 ms, and `keyHandlingMs` (the median time spent in the key events themselves).
//
// Run:
//   QT_QUICK_BACKEND=software QT_QPA_PLATFORM=offscreen taskset -c 2-14 build/bench/quenda_bench
//       --benchmark_filter=PrintEditor --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "QuickBenchSupport.h"

#include <Quenda2/export/ExportScreenController.h>
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/settings/SettingsManager.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using EditorBenchClock = std::chrono::steady_clock;

// The export categories of the settings: the only thing the model reads from them here.
class EditorBenchSettings final : public quenda::SettingsManaging {
public:
    std::vector<quenda::ExportCategory> categories;

    quenda::ExportData defaultExportData() const override { return quenda::SettingsManager::defaultExportSettings(); }
    void setDefaultExportData(const quenda::ExportData&) override {}
    quenda::ImportDefaults importDefaults() const override { return {}; }
    void setImportDefaults(const quenda::ImportDefaults&) override {}
    std::vector<quenda::ExportCategory> exportCategories() const override { return categories; }
    void setExportCategories(const std::vector<quenda::ExportCategory>& value) override { categories = value; }
    quenda::ExportCategorySourceMode exportCategorySourceMode() const override
    {
        return quenda::ExportCategorySourceMode::folders;
    }
    void setExportCategorySourceMode(quenda::ExportCategorySourceMode) override {}
    void resetAll() override {}
    bool takeRestoreShippedFavorites() override { return false; }
};

struct EditorBenchInstrument {
    const char* name;
    std::array<const char*, 4> parts;
    std::uint32_t color;
};

constexpr std::array<EditorBenchInstrument, 8> editorBenchInstruments{{
    {"Drum", {"Kick", "Snare", "Toms", "Room"}, 0xFFE8A33D},
    {"Bass", {"DI", "Amp", "Synth", "FX"}, 0xFF4A90D9},
    {"Guitar", {"Rhythm", "Lead", "Acoustic", "FX"}, 0xFF7ED321},
    {"Keys", {"Piano", "Organ", "Rhodes", "Pad"}, 0xFF9B59B6},
    {"Synth", {"Lead", "Arp", "Pad", "Bass"}, 0xFF50E3C2},
    {"Vocal", {"Lead", "Double", "Harmony", "Choir"}, 0xFFE74C3C},
    {"Strings", {"Violins", "Violas", "Cellos", "Basses"}, 0xFF2ECC71},
    {"Brass", {"Trumpets", "Horns", "Trombones", "Tuba"}, 0xFFF5A623},
}};

constexpr int editorBenchTracksPerFolder = 15;

// 32 folders of 15 tracks: 512 tracks in all, every fifth one hidden.
std::vector<ptk::Track> editorBenchSession()
{
    std::vector<ptk::Track> tracks;
    int made = 0;
    for (const EditorBenchInstrument& instrument : editorBenchInstruments) {
        for (const char* part : instrument.parts) {
            const std::string folder = std::string(instrument.name) + " " + part;
            ptk::Track folderTrack;
            folderTrack.name = folder;
            folderTrack.type = ptk::TrackType::basicFolder;
            folderTrack.color = instrument.color;
            tracks.push_back(folderTrack);
            for (int i = 1; i <= editorBenchTracksPerFolder; ++i) {
                ptk::Track track;
                track.name = folder + " " + std::to_string(i);
                track.type = ptk::TrackType::audio;
                track.parent = folder;
                track.color = instrument.color;
                track.isHidden = ++made % 5 == 0;
                tracks.push_back(track);
            }
        }
    }
    return tracks;
}

// One category per folder and one per instrument (its four folders): 40.
std::vector<quenda::ExportCategory> editorBenchCategories()
{
    std::vector<quenda::ExportCategory> categories;
    for (const EditorBenchInstrument& instrument : editorBenchInstruments) {
        quenda::ExportCategory whole;
        whole.id = std::string(instrument.name) + "-all";
        whole.categoryName = std::string(instrument.name) + " (all)";
        whole.colorArgb = instrument.color;
        for (const char* part : instrument.parts) {
            const std::string folder = std::string(instrument.name) + " " + part;
            quenda::ExportCategory category;
            category.id = folder;
            category.categoryName = folder;
            category.folders = {folder};
            category.colorArgb = instrument.color;
            categories.push_back(category);
            whole.folders.push_back(folder);
        }
        categories.push_back(whole);
    }
    return categories;
}

// The export model as a loaded export screen holds it, and the screen's host over it.
struct EditorBenchWorld {
    EditorBenchSettings settings;
    quenda::ProToolsExportSessionViewModel model;
    std::unique_ptr<quenda::exportscreens::ExportScreenHost> host;

    EditorBenchWorld()
    {
        settings.categories = editorBenchCategories();
        quenda::ProToolsExportSessionViewModel::Dependencies deps;
        deps.settings = &settings;
        deps.commit.runNow = [](quenda::ExportJobPayload, std::string, std::string) {};
        deps.commit.runAll = [](quenda::ExportJobPayload, std::string, std::string) {};
        deps.commit.enqueue = [](quenda::ExportJobPayload, std::string, std::string) {};
        deps.runningProToolsVersion = [] { return std::optional<std::string>("2026.12.0"); };
        model.configure(std::move(deps));

        model.setSessionTracks(editorBenchSession());
        model.setMarkers({{1, "Intro"}, {2, "Verse"}, {3, "Chorus"}, {4, "Bridge"}});
        model.setMarkerStartTimes({{1, "00:00:00:00"}, {2, "00:00:12:00"}, {3, "00:00:45:00"}, {4, "00:01:30:00"}});
        model.setRoutes({quenda::RouteOutput{"Mix Bus", quenda::RouteOutputType::bus, std::string("Out 1-2")},
                         quenda::RouteOutput{"Stems Bus", quenda::RouteOutputType::bus, std::string("Out 3-4")}});
        std::vector<quenda::Print> prints;
        for (int i = 0; i < 6; ++i) {
            quenda::Print print;
            print.index = i;
            print.name = "Print " + std::to_string(i + 1);
            prints.push_back(print);
        }
        model.setSessionPrints(prints);
        model.setPrints(prints);
        const ptk::SessionInfo session{"Song", std::filesystem::path("/Sessions/Song.ptx"), 48000, 24};
        model.setLoadedSession(session);
        model.setOpenSession(session);
        model.setPhase(quenda::ExportSessionPhase::ready());

        quenda::exportscreens::ExportScreenHost::Services services;
        services.load = [](quenda::ProToolsExportSessionViewModel&) -> QCoro::Task<void> { co_return; };
        host = std::make_unique<quenda::exportscreens::ExportScreenHost>(model, std::move(services));
    }
};

constexpr const char* editorBenchQml = R"(
import QtQuick
import Quenda.UI
import Quenda.Export

ExportSessionView {
    width: 1280
    height: 800
}
)";

// An item of the window by objectName, looking through the item tree (the sheet lives in the
// window's overlay, not under the screen).
QQuickItem* editorBenchFind(QQuickItem* item, const QString& name)
{
    if (item == nullptr) {
        return nullptr;
    }
    if (item->objectName() == name && item->isVisible()) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = editorBenchFind(child, name)) {
            return found;
        }
    }
    return nullptr;
}

struct EditorBenchFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

long long editorBenchNanoseconds(EditorBenchClock::time_point at)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
}

double editorBenchMedian(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The frames of a window: each swap with the moment its update request arrived.
class EditorBenchFrames : public QObject {
public:
    explicit EditorBenchFrames(QQuickWindow& window) : window_(window)
    {
        window.installEventFilter(this);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, this,
            [this] {
                Frame frame;
                frame.requested = requested_.value_or(EditorBenchClock::now());
                frame.swapped = EditorBenchClock::now();
                requested_.reset();
                frames_.push_back(frame);
            },
            Qt::DirectConnection);
    }

    struct Frame {
        EditorBenchClock::time_point requested;
        EditorBenchClock::time_point swapped;
    };

    void clear() { frames_.clear(); }
    const std::vector<Frame>& frames() const { return frames_; }

    // Turns the event loop until a frame has been swapped (or the limit passes).
    bool waitForFrame(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const std::size_t before = frames_.size();
        const auto until = EditorBenchClock::now() + limit;
        while (frames_.size() == before && EditorBenchClock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
        return frames_.size() > before;
    }

    // Turns the event loop until no frame has come for `quiet`, then deletes what was left for
    // later deletion (a closed sheet): processEvents outside exec() never does, and objects left
    // alive would keep answering the model's signals.
    void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(250))
    {
        auto lastChange = EditorBenchClock::now();
        std::size_t seen = frames_.size();
        while (EditorBenchClock::now() - lastChange < quiet) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            if (frames_.size() != seen) {
                seen = frames_.size();
                lastChange = EditorBenchClock::now();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::UpdateRequest && !requested_) {
            requested_ = EditorBenchClock::now();
        }
        return false;
    }

private:
    QQuickWindow& window_;
    std::optional<EditorBenchClock::time_point> requested_;
    std::vector<Frame> frames_;
};

// The export screen of the 512-track session in a shown window, settled.
struct EditorBenchScreen {
    EditorBenchWorld world;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow window;
    std::unique_ptr<EditorBenchFrames> frames;
    std::string error;

    EditorBenchScreen()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(editorBenchQml, QUrl(QStringLiteral("qrc:/bench/PrintEditorSheetBench.qml")));
        root.reset(component.createWithInitialProperties({{"host", QVariant::fromValue(world.host.get())}}));
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (item == nullptr) {
            error = "the export screen did not load: " + component.errorString().toStdString();
            return;
        }
        window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
        item->setParentItem(window.contentItem());
        frames = std::make_unique<EditorBenchFrames>(window);
        window.show();
        window.requestActivate();
        frames->waitForFrame();
        frames->settle();
    }

    ~EditorBenchScreen()
    {
        world.model.setIsEditorPresented(false);
        frames.reset();
        root.reset();
    }

    QQuickItem* find(const QString& name) { return editorBenchFind(window.contentItem(), name); }

    // The export screen's own open path: the model's editor for a new print, which the screen's
    // sheet follows. Returns the time of the call.
    EditorBenchClock::time_point open()
    {
        frames->clear();
        const auto start = EditorBenchClock::now();
        world.model.beginCreatePrint();
        opened = EditorBenchClock::now();
        return start;
    }
    // When the open call returned: the sheet is built by then, its first frame not yet drawn.
    EditorBenchClock::time_point opened;

    void close()
    {
        world.model.setIsEditorPresented(false);
        frames->waitForFrame(std::chrono::milliseconds(500));
        frames->settle();
    }
};

void BM_PrintEditorSheetFirstFrame(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run the Qt Quick benchmarks on their own (--benchmark_filter)");
        return;
    }
    EditorBenchScreen screen;
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    // For a profile of the measured spans only: each open's start, the return of the open call
    // and the swap, in steady-clock nanoseconds (perf record -k CLOCK_MONOTONIC stamps its
    // samples on the same clock).
    const char* marksPath = std::getenv("QUENDA_BENCH_MARKS");
    const std::unique_ptr<FILE, EditorBenchFileCloser> marks(marksPath != nullptr ? std::fopen(marksPath, "a")
                                                                                  : nullptr);
    std::vector<double> openMs;
    std::vector<double> buildMs;
    std::vector<double> drawMs;
    double coldMs = -1;
    for (auto _ : state) {
        const auto start = screen.open();
        if (!screen.frames->waitForFrame()) {
            state.SkipWithError("no frame came after the sheet was opened");
            return;
        }
        const auto swapped = screen.frames->frames().front().swapped;
        // The first frame after the open must already hold the sheet and its track list.
        if (screen.find(QStringLiteral("printEditorSheet")) == nullptr
            || screen.find(QStringLiteral("trackList")) == nullptr) {
            state.SkipWithError("the first frame after the open does not hold the print editor sheet");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(swapped - start).count();
        state.SetIterationTime(ms / 1000.0);
        openMs.push_back(ms);
        buildMs.push_back(std::chrono::duration<double, std::milli>(screen.opened - start).count());
        if (marks != nullptr) {
            std::fprintf(marks.get(), "%lld %lld %lld\n", editorBenchNanoseconds(start),
                         editorBenchNanoseconds(screen.opened), editorBenchNanoseconds(swapped));
        }
        drawMs.push_back(std::chrono::duration<double, std::milli>(swapped - screen.opened).count());
        if (coldMs < 0) {
            coldMs = ms;
        }
        screen.frames->settle();
        screen.close();
    }
    state.counters["firstFrameMs"] = editorBenchMedian(openMs);
    state.counters["maxFirstFrameMs"] = openMs.empty() ? 0 : *std::max_element(openMs.begin(), openMs.end());
    state.counters["coldMs"] = coldMs;
    // The open call (the model's signals and the sheet built) and what follows it to the swap
    // (polish, layout, sync and render of the first frame).
    state.counters["openCallMs"] = editorBenchMedian(buildMs);
    state.counters["firstDrawMs"] = editorBenchMedian(drawMs);
    state.counters["over100Ms"] =
        static_cast<double>(std::count_if(openMs.begin(), openMs.end(), [](double ms) { return ms > 100.0; }));
}

// A key press and release as the window gets them from the keyboard.
void editorBenchKey(QQuickWindow& window, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &release);
}

void BM_PrintEditorTrackFilterTyping(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run the Qt Quick benchmarks on their own (--benchmark_filter)");
        return;
    }
    EditorBenchScreen screen;
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    screen.open();
    screen.frames->waitForFrame();
    screen.frames->settle();
    QQuickItem* searchRow = screen.find(QStringLiteral("trackSearchRow"));
    QQuickItem* field = searchRow ? editorBenchFind(searchRow, QStringLiteral("filterField")) : nullptr;
    QQuickItem* list = screen.find(QStringLiteral("trackList"));
    if (field == nullptr || list == nullptr) {
        state.SkipWithError("the track picker's filter field is not in the sheet");
        return;
    }
    field->forceActiveFocus(Qt::MouseFocusReason);
    screen.frames->settle();
    if (!field->hasActiveFocus()) {
        state.SkipWithError("the track filter field did not take the focus");
        return;
    }

    const QString typed = QStringLiteral("Drum Kick 1");
    std::vector<double> frameMs;
    std::vector<double> keyMs;
    std::size_t framesPerPass = 0;
    int shownAtEnd = -1;
    for (auto _ : state) {
        std::size_t framesThisPass = 0;
        const auto keystroke = [&](Qt::Key key, const QString& text) {
            screen.frames->clear();
            const auto pressed = EditorBenchClock::now();
            editorBenchKey(screen.window, key, text);
            keyMs.push_back(std::chrono::duration<double, std::milli>(EditorBenchClock::now() - pressed).count());
            screen.frames->waitForFrame(std::chrono::seconds(2));
            screen.frames->settle(std::chrono::milliseconds(120));
            bool first = true;
            for (const EditorBenchFrames::Frame& frame : screen.frames->frames()) {
                const auto from = first ? pressed : frame.requested;
                frameMs.push_back(std::chrono::duration<double, std::milli>(frame.swapped - from).count());
                first = false;
                ++framesThisPass;
            }
        };
        for (const QChar character : typed) {
            const auto key = character == u' ' ? Qt::Key_Space : static_cast<Qt::Key>(character.toUpper().unicode());
            keystroke(key, QString(character));
        }
        shownAtEnd = list->property("count").toInt();
        for (qsizetype i = 0; i < typed.size(); ++i) {
            keystroke(Qt::Key_Backspace, QString());
        }
        framesPerPass = framesThisPass;
    }
    if (field->property("text").toString() != QString()) {
        state.SkipWithError("the filter field was not emptied by the Backspaces");
        return;
    }
    state.counters["keys"] = static_cast<double>(typed.size() * 2);
    state.counters["frames"] = static_cast<double>(framesPerPass);
    state.counters["rowsShownFiltered"] = shownAtEnd;
    state.counters["maxFrameMs"] = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["medianFrameMs"] = editorBenchMedian(frameMs);
    state.counters["keyHandlingMs"] = editorBenchMedian(keyMs);
    state.counters["over16Ms"] =
        static_cast<double>(std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 16.0; }));
}

} // namespace

BENCHMARK(BM_PrintEditorSheetFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PrintEditorTrackFilterTyping)->Unit(benchmark::kMillisecond)->Iterations(2);
