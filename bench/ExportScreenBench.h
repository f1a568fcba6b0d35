#pragma once

// The export screen of a 512-track session (32 folders of 15 tracks, every fifth track hidden) with
// 40 export categories and a given number of prints, shown in a 1280 x 800 window, and the frame
// records the export screens' benchmarks take of it.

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

namespace exportbench {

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

inline constexpr std::array<EditorBenchInstrument, 8> editorBenchInstruments{{
    {"Drum", {"Kick", "Snare", "Toms", "Room"}, 0xFFE8A33D},
    {"Bass", {"DI", "Amp", "Synth", "FX"}, 0xFF4A90D9},
    {"Guitar", {"Rhythm", "Lead", "Acoustic", "FX"}, 0xFF7ED321},
    {"Keys", {"Piano", "Organ", "Rhodes", "Pad"}, 0xFF9B59B6},
    {"Synth", {"Lead", "Arp", "Pad", "Bass"}, 0xFF50E3C2},
    {"Vocal", {"Lead", "Double", "Harmony", "Choir"}, 0xFFE74C3C},
    {"Strings", {"Violins", "Violas", "Cellos", "Basses"}, 0xFF2ECC71},
    {"Brass", {"Trumpets", "Horns", "Trombones", "Tuba"}, 0xFFF5A623},
}};

inline constexpr int editorBenchTracksPerFolder = 15;

// 32 folders of 15 tracks: 512 tracks in all, every fifth one hidden.
inline std::vector<ptk::Track> editorBenchSession()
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
inline std::vector<quenda::ExportCategory> editorBenchCategories()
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

    // Each print over one folder's tracks when `printTracks`, over none otherwise.
    explicit EditorBenchWorld(int printCount = 6, bool printTracks = false)
    {
        settings.categories = editorBenchCategories();
        quenda::ProToolsExportSessionViewModel::Dependencies deps;
        deps.settings = &settings;
        deps.commit.runNow = [](quenda::ExportJobPayload, std::string, std::string) {};
        deps.commit.runAll = [](quenda::ExportJobPayload, std::string, std::string) {};
        deps.commit.enqueue = [](quenda::ExportJobPayload, std::string, std::string) {};
        deps.runningProToolsVersion = [] { return std::optional<std::string>("2026.12.0"); };
        model.configure(std::move(deps));

        const std::vector<ptk::Track> sessionTracks = editorBenchSession();
        model.setSessionTracks(sessionTracks);
        model.setMarkers({{1, "Intro"}, {2, "Verse"}, {3, "Chorus"}, {4, "Bridge"}});
        model.setMarkerStartTimes({{1, "00:00:00:00"}, {2, "00:00:12:00"}, {3, "00:00:45:00"}, {4, "00:01:30:00"}});
        model.setRoutes({quenda::RouteOutput{"Mix Bus", quenda::RouteOutputType::bus, std::string("Out 1-2")},
                         quenda::RouteOutput{"Stems Bus", quenda::RouteOutputType::bus, std::string("Out 3-4")}});
        std::vector<quenda::Print> prints;
        for (int i = 0; i < printCount; ++i) {
            quenda::Print print;
            print.index = i;
            print.name = "Print " + std::to_string(i + 1);
            if (printTracks) {
                // The session holds each folder track followed by its tracks.
                const auto first = sessionTracks.begin() + (i % 32) * (editorBenchTracksPerFolder + 1) + 1;
                print.tracks.assign(first, first + editorBenchTracksPerFolder);
            }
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

inline constexpr const char* editorBenchQml = R"(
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
inline QQuickItem* editorBenchFind(QQuickItem* item, const QString& name)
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

inline long long editorBenchNanoseconds(EditorBenchClock::time_point at)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
}

inline double editorBenchMedian(std::vector<double> values)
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

    explicit EditorBenchScreen(int printCount = 6, bool printTracks = false) : world(printCount, printTracks)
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

// The screen with the print editor sheet opened and settled, for the benchmarks that work in the
// sheet; null (the benchmark skipped with the reason) when it cannot be shown.
inline std::unique_ptr<EditorBenchScreen> editorBenchOpenedSheet(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run the Qt Quick benchmarks on their own (--benchmark_filter)");
        return nullptr;
    }
    auto screen = std::make_unique<EditorBenchScreen>();
    if (!screen->error.empty()) {
        state.SkipWithError(screen->error.c_str());
        return nullptr;
    }
    screen->open();
    screen->frames->waitForFrame();
    screen->frames->settle();
    return screen;
}

} // namespace exportbench
