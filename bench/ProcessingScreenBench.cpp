// The processing screen over a queue of 200 (or 50: the argument) export jobs of 20 prints each
// (one format, so each print is one step), drawn by the software scene graph in a 1280 x 800
// window. Two jobs run: the first, on screen with its steps open, and one three quarters down the
// queue, far below the visible rows. Progress is reported ten times a second on a virtual clock:
// each report is one progress update of a running job, followed by the frames of the next 100 ms
// of animation, which the benchmark steps itself (an animation driver of its own advances 16.7 ms
// per frame, so no time is slept).
//
// Each iteration reports once for the visible job (the measure) and once for the job out of view
// (the floor: the same window, the same header changes, the visible rows unchanged).
// Counters, for the measure and (floor*) the floor:
//   medianFrameMs, maxFrameMs, over16Ms: every frame, from the report or the animation step that
//     caused it to the swap (goal: every frame under 16 ms);
//   medianLatencyMs, maxLatencyMs: from the report to the swap of the first frame after it;
//   framesToShow: the most frames any report took to appear in its row (goal: 1);
//   medianReportCallMs: the report's own call, from the queue's signal through the view model and
//     the rows' bindings (part of the latency);
//   rowsOnScreen: the rows the list built;
//   fullRedrawMs: for scale, a frame that redraws the whole window (the screen's opacity nudged),
//     where a report's frames redraw only what changed.
// The platform's update delay is set to 0 (QT_QPA_UPDATE_IDLE_TIME) so that the latency is the
// screen's work and not the offscreen platform's idle timer.
//
// Run:
//   QT_QUICK_BACKEND=software QT_QPA_PLATFORM=offscreen taskset -c 2-14 build/bench/quenda_bench
//       --benchmark_filter=ProcessingScreen
#include "QuickBenchSupport.h"

#include <Quenda2/processing/ProcessingPreviewQueue.h>
#include <Quenda2/queue/QueueJobPlan.h>

#include <QAbstractAnimation>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuendaProcessingPlugin)

namespace {

using ProcessingBenchClock = std::chrono::steady_clock;
using ProcessingItemState = quenda::QueueJobItem::State;

constexpr int processingBenchPrints = 20;
// The floor's job: three quarters down the queue, far below the visible rows.
int processingBenchFloorJob(int jobs)
{
    return jobs * 3 / 4;
}
constexpr double processingBenchFrameMs = 1000.0 / 60.0;
constexpr int processingBenchFramesPerReport = 6; // 100 ms of animation at 60 frames a second

// Animation time that moves only when the benchmark steps it.
class ProcessingBenchAnimationDriver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return static_cast<qint64>(std::llround(virtualMs_)); }
    void step(double ms)
    {
        virtualMs_ += ms;
        advance();
    }

private:
    double virtualMs_ = 0;
};

double processingBenchMedian(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double processingBenchMax(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

QQuickItem* processingBenchFind(QQuickItem* item, const QString& name)
{
    if (item == nullptr) {
        return nullptr;
    }
    if (item->objectName() == name && item->isVisible()) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = processingBenchFind(child, name)) {
            return found;
        }
    }
    return nullptr;
}

int processingBenchCount(QQuickItem* item, const QString& prefix)
{
    if (item == nullptr) {
        return 0;
    }
    int count = item->objectName().startsWith(prefix) && item->isVisible() ? 1 : 0;
    for (QQuickItem* child : item->childItems()) {
        count += processingBenchCount(child, prefix);
    }
    return count;
}

// The swaps of a window.
class ProcessingBenchFrames : public QObject {
public:
    explicit ProcessingBenchFrames(QQuickWindow& window)
    {
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, this, [this] { swaps_.push_back(ProcessingBenchClock::now()); },
            Qt::DirectConnection);
    }
    std::size_t count() const { return swaps_.size(); }
    ProcessingBenchClock::time_point last() const { return swaps_.back(); }

    // Turns the event loop a few times, drawing whatever the last change asked for (the platform's
    // update delay is 0, so a requested frame is drawn within these turns); false when none was.
    bool drawPending()
    {
        const std::size_t before = swaps_.size();
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return swaps_.size() > before;
    }
    // The next swap, however long the window takes to ask for it.
    bool waitForFrame(std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        const std::size_t before = swaps_.size();
        const auto until = ProcessingBenchClock::now() + limit;
        while (swaps_.size() == before && ProcessingBenchClock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        }
        return swaps_.size() > before;
    }

private:
    std::vector<ProcessingBenchClock::time_point> swaps_;
};

// One running job's progress, moved on by each report: a little further each time, the next
// print under way every fourth report.
struct ProcessingBenchRun {
    QUuid id;
    std::vector<quenda::QueueJobItem> items;
    int reports = 0;

    quenda::QueueJobStatus next()
    {
        ++reports;
        const auto count = static_cast<int>(items.size());
        const int running = std::min(count - 1, (reports / 4) % count);
        for (int i = 0; i < count; ++i) {
            items[static_cast<std::size_t>(i)].state = i < running    ? ProcessingItemState::done
                                                       : i == running ? ProcessingItemState::running
                                                                      : ProcessingItemState::pending;
        }
        const double fraction = (static_cast<double>(reports % 400) + 1) / 400.0;
        return quenda::QueueJobStatus::running(
            {fraction, "Bouncing \u201c" + items[static_cast<std::size_t>(running)].name + "\u201d", items});
    }
};

constexpr const char* processingBenchQml = R"(
import QtQuick
import Quenda.UI
import Quenda.Processing

ProcessingView {
    width: 1280
    height: 800
}
)";

struct ProcessingBenchScreen {
    quenda::processing::ProcessingPreviewQueue queue;
    ProcessingBenchRun visible;
    ProcessingBenchRun hidden;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow window;
    std::unique_ptr<ProcessingBenchFrames> frames;
    ProcessingBenchAnimationDriver driver;
    std::string error;

    explicit ProcessingBenchScreen(int jobCount)
    {
        std::vector<quenda::QueueJob> jobs;
        std::map<QUuid, quenda::QueueJobStatus> statuses;
        for (int j = 0; j < jobCount; ++j) {
            quenda::ExportJobPayload payload;
            payload.sessionName = "Session " + std::to_string(j + 1);
            payload.sessionPath = "/Sessions/" + payload.sessionName + "/" + payload.sessionName + ".ptx";
            for (int p = 0; p < processingBenchPrints; ++p) {
                quenda::Print print;
                print.index = p;
                print.name = "Print " + std::to_string(p + 1);
                payload.exportData.prints.push_back(print);
            }
            payload.exportData.multipleAudioFormats = {quenda::MultipleAudioFormat{}};
            jobs.push_back(quenda::QueueJob{
                QUuid::createUuid(), payload.sessionName, std::to_string(processingBenchPrints) + " prints",
                quenda::QueueJobKind::export_(std::move(payload)), sk::Date{}, std::nullopt});
        }
        for (ProcessingBenchRun* run : {&visible, &hidden}) {
            const quenda::QueueJob& job = jobs[run == &visible ? 0 : processingBenchFloorJob(jobCount)];
            run->id = job.id;
            run->items = quenda::planSteps(job);
            statuses[job.id] = run->next();
        }
        queue.publishProcessing(true);
        queue.publishStatuses(std::move(statuses));
        queue.publishJobs(std::move(jobs));

        driver.install();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(processingBenchQml, QUrl(QStringLiteral("qrc:/bench/ProcessingScreenBench.qml")));
        root.reset(
            component.createWithInitialProperties({{"queue", QVariant::fromValue(static_cast<QObject*>(&queue))}}));
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (item == nullptr) {
            error = "the processing screen did not load: " + component.errorString().toStdString();
            return;
        }
        window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
        item->setParentItem(window.contentItem());
        frames = std::make_unique<ProcessingBenchFrames>(window);
        window.show();
        frames->waitForFrame();
        // The entrance, then the first report, which opens the running row's steps, and its spring.
        settle(2000);
        queue.publishStatus(visible.id, visible.next());
        settle(2000);
    }

    ~ProcessingBenchScreen()
    {
        frames.reset();
        root.reset();
        driver.uninstall();
    }

    // Steps the animations through `ms` of virtual time, drawing what each step asks for.
    void settle(double ms)
    {
        for (double done = 0; done < ms; done += processingBenchFrameMs) {
            driver.step(processingBenchFrameMs);
            frames->drawPending();
        }
    }

    QQuickItem* find(const QString& name) { return processingBenchFind(window.contentItem(), name); }
};

struct ProcessingBenchFigures {
    std::vector<double> frameMs;
    std::vector<double> latencyMs;
    std::vector<double> reportCallMs; // the publish itself: the queue's signal through to the rows
    int framesToShow = 0;
};

// One report of `run`, then its 100 ms of animation; false when the report never reached the
// screen. `shown` tells whether the report is in the drawn rows (checked after the first swap).
// A report that changes nothing drawn (the floor's, most of the time) is drawn all the same.
template <typename Shown>
bool processingBenchReport(ProcessingBenchScreen& screen, ProcessingBenchRun& run, ProcessingBenchFigures& figures,
                           Shown shown)
{
    const std::size_t before = screen.frames->count();
    const auto reported = ProcessingBenchClock::now();
    screen.queue.publishStatus(run.id, run.next());
    figures.reportCallMs.push_back(
        std::chrono::duration<double, std::milli>(ProcessingBenchClock::now() - reported).count());
    screen.window.update();
    if (!screen.frames->waitForFrame()) {
        return false;
    }
    const double latency = std::chrono::duration<double, std::milli>(screen.frames->last() - reported).count();
    figures.latencyMs.push_back(latency);
    figures.frameMs.push_back(latency);
    int framesToShow = shown() ? 1 : 0;
    for (int f = 1; f < processingBenchFramesPerReport; ++f) {
        const std::size_t drawn = screen.frames->count();
        const auto stepped = ProcessingBenchClock::now();
        screen.driver.step(processingBenchFrameMs);
        if (screen.frames->drawPending()) {
            figures.frameMs.push_back(
                std::chrono::duration<double, std::milli>(screen.frames->last() - stepped).count());
        }
        if (framesToShow == 0 && screen.frames->count() > drawn && shown()) {
            framesToShow = static_cast<int>(screen.frames->count() - before);
        }
    }
    figures.framesToShow = std::max(figures.framesToShow, framesToShow == 0 ? 99 : framesToShow);
    return true;
}

void BM_ProcessingScreenProgress(benchmark::State& state)
{
    if (std::getenv("QT_QPA_UPDATE_IDLE_TIME") == nullptr) {
        setenv("QT_QPA_UPDATE_IDLE_TIME", "0", 1);
    }
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run the Qt Quick benchmarks on their own (--benchmark_filter)");
        return;
    }
    ProcessingBenchScreen screen(static_cast<int>(state.range(0)));
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    QQuickItem* row = screen.find(QStringLiteral("queueJobRow-0"));
    if (row == nullptr || !row->property("isExpanded").toBool()) {
        state.SkipWithError("the running job's row is not on screen with its steps open");
        return;
    }
    // The row shows a report when its fraction is the one just published.
    const auto rowShows = [&screen, row] {
        const auto& status = screen.queue.statuses().at(screen.visible.id);
        const double published = status.as<quenda::QueueJobStatus::Running>()->progress.fraction;
        return row->property("progressFraction").toDouble() == published;
    };
    const auto alwaysShown = [] { return true; };

    ProcessingBenchFigures measured;
    ProcessingBenchFigures floor;
    for (auto _ : state) {
        if (!processingBenchReport(screen, screen.visible, measured, rowShows)
            || !processingBenchReport(screen, screen.hidden, floor, alwaysShown)) {
            state.SkipWithError("a progress report drew no frame");
            return;
        }
    }
    const auto over16 = [](const std::vector<double>& frames) {
        return static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; }));
    };
    state.counters["medianFrameMs"] = processingBenchMedian(measured.frameMs);
    state.counters["maxFrameMs"] = processingBenchMax(measured.frameMs);
    state.counters["over16Ms"] = over16(measured.frameMs);
    state.counters["frames"] = static_cast<double>(measured.frameMs.size());
    state.counters["medianLatencyMs"] = processingBenchMedian(measured.latencyMs);
    state.counters["maxLatencyMs"] = processingBenchMax(measured.latencyMs);
    state.counters["framesToShow"] = measured.framesToShow;
    state.counters["medianReportCallMs"] = processingBenchMedian(measured.reportCallMs);
    state.counters["floorMedianReportCallMs"] = processingBenchMedian(floor.reportCallMs);
    state.counters["floorMedianFrameMs"] = processingBenchMedian(floor.frameMs);
    state.counters["floorMaxFrameMs"] = processingBenchMax(floor.frameMs);
    state.counters["floorMedianLatencyMs"] = processingBenchMedian(floor.latencyMs);
    state.counters["floorMaxLatencyMs"] = processingBenchMax(floor.latencyMs);
    state.counters["floorFrames"] = static_cast<double>(floor.frameMs.size());
    std::vector<double> fullRedraws;
    auto* item = qobject_cast<QQuickItem*>(screen.root.get());
    for (int i = 0; i < 10; ++i) {
        const auto nudged = ProcessingBenchClock::now();
        item->setOpacity(i % 2 == 0 ? 0.999 : 1.0);
        if (screen.frames->waitForFrame()) {
            fullRedraws.push_back(std::chrono::duration<double, std::milli>(screen.frames->last() - nudged).count());
        }
    }
    state.counters["fullRedrawMs"] = processingBenchMedian(fullRedraws);
    state.counters["rowsOnScreen"] = processingBenchCount(screen.window.contentItem(), QStringLiteral("queueJobRow-"));
}

} // namespace

BENCHMARK(BM_ProcessingScreenProgress)->Arg(200)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(100);
