// The notification views' two timings, each against its floor in the same run (medians over the
// benchmark's repetitions):
//
//   BellPopover: the bell's popover with 10 notifications, from the click to the frame that shows
//     its tenth row. Counters: framesToShow (goal: at most 2), clickToShownMs.
//   MarkdownPage / BareWebEngine: a Markdown notification page from its load to the page's first
//     height report, against loading the same HTML into a bare WebEngineView until it has loaded
//     (goal: within 1.3 times the floor).
//
// A program of its own: the web engine starts before the application object. On a display (the
// web engine needs OpenGL), for example:
//   xvfb-run -a build/bench/notifications/quenda_notification_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
#include "../QuickBenchSupport.h"

#include <Quenda2/notifications/CustomNotificationWebView.h>
#include <CustomNotificationWebViewModel.h>
#include <NotificationWebEngine.h>

#include <Quenda2/notificationviews/NotificationBellModel.h>
#include <Quenda2/notificationviews/NotificationViewsPreview.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

// Each benchmark builds its scene in a NotificationBenchWindow, runs one untimed frame or load to
// get start-up costs out of the way, then repeats a single action and waits until its result can
// be observed. The popover benchmark drives a model directly and counts swapped frames until a
// named row is visible in the item tree. The two web benchmarks pump the event loop until a flag
// or a load counter changes, both using the page made by benchMarkdown. Environment and engine
// set-up in main must come before the first window.
Q_IMPORT_QML_PLUGIN(QuendaUIPlugin)
Q_IMPORT_QML_PLUGIN(QuendaNotificationViewsPlugin)
Q_IMPORT_QML_PLUGIN(QuendaNotificationWebViewPlugin)

namespace {

using NotificationBenchClock = std::chrono::steady_clock;

double millisecondsBetween(NotificationBenchClock::time_point from, NotificationBenchClock::time_point to)
{
    // The floating-point duration keeps the fraction: 16,700 microseconds gives 16.7, not 16.
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A window holding the QML the benchmark loads.
struct NotificationBenchWindow {
    explicit NotificationBenchWindow(const QByteArray& qml, QVariantMap properties = {})
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(900, 800);
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        // The properties are set during creation because a scene may declare them required, as the
        // bell's scene does with store; setting them afterwards would be too late.
        root = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
        if (root == nullptr) {
            qFatal("%s", qPrintable(component.errorString()));
        }
        // This sets only the visual parent, not the owner, so the destructor has to delete root
        // itself.
        root->setParentItem(window.contentItem());
        window.show();
    }
    // The destructor body runs before the members are destroyed, so root goes first, then the
    // window, then the engine it was created in.
    ~NotificationBenchWindow() { delete root; }

    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* root = nullptr;
};

// Depth-first search below scope, which is not tested itself. A match that is hidden is passed
// over, but its children are still searched; null means nothing visible has that name.
QQuickItem* findShown(QQuickItem* scope, const QString& name)
{
    for (QQuickItem* child : scope->childItems()) {
        if (child->objectName() == name && child->isVisible()) {
            return child;
        }
        if (QQuickItem* found = findShown(child, name)) {
            return found;
        }
    }
    return nullptr;
}

void BellPopover(benchmark::State& state)
{
    // Declared before the view so that it outlives the QML items holding a pointer to it.
    quenda::notifications::NotificationViewsPreviewStore store;
    store.setSample(QStringLiteral("ten"));
    NotificationBenchWindow view("import QtQuick\nimport Quenda.Notifications\n"
                                 "Item { width: 900; height: 800\n"
                                 "  required property QtObject store\n"
                                 "  NotificationBellButton { objectName: \"bell\"; x: 440; y: 8; store: parent.store;"
                                 " availableSize: Qt.size(900, 800) } }",
                                 {{"store", QVariant::fromValue<QObject*>(&store)}});
    auto* bell = findShown(view.root, QStringLiteral("bell"))->property("model")
                     .value<quenda::notifications::NotificationBellModel*>();
    bench::FrameSwaps swaps(view.window);
    view.window.update();
    swaps.wait();
    double frames = 0;
    double milliseconds = 0;
    for (auto _ : state) {
        const auto clicked = NotificationBenchClock::now();
        bell->click();
        int count = 0;
        // Each pass requests a frame, since an unchanged window need not draw another and the wait
        // would then have nothing to wait for. The test follows the swap, so the count is at least
        // 1; a row first found after the second swap gives 2. Row names count from 0, so
        // notificationRow-9 is the tenth.
        do {
            view.window.update();
            swaps.wait();
            ++count;
        } while (findShown(view.window.contentItem(), QStringLiteral("notificationRow-9")) == nullptr);
        frames = count;
        milliseconds = millisecondsBetween(clicked, swaps.at);
        // Closing the popover and drawing the window without it are kept out of the timing.
        state.PauseTiming();
        bell->popoverClosed();
        view.window.update();
        swaps.wait();
        state.ResumeTiming();
    }
    // Both values are overwritten on every pass, so the counters report the last iteration of a
    // run, not a mean.
    state.counters["framesToShow"] = frames;
    state.counters["clickToShownMs"] = milliseconds;
}

// The same page each time, but a record that differs, so that every load is a real one.
quenda::InAppNotification::Custom benchMarkdown(int serial)
{
    quenda::InAppNotification::Custom custom;
    custom.format = quenda::InAppNotification::CustomFormat::markdown;
    custom.source = "# What's new in Quenda 2.4\n\nA short tour of the changes since the last release.\n\n## Import\n"
                    "- **Faster analysis** on long sessions.\n- Stereo pairs are detected from the audio.\n\n"
                    "## Export\n1. A new routing map shows every print at a glance.\n2. Presets can be shared.\n\n"
                    "Questions? Write to [support](https://www.velto.example/contact).";
    // The serial is the only field that changes between records; the Markdown source stays the
    // same.
    custom.summary = std::to_string(serial);
    return custom;
}

void MarkdownPage(benchmark::State& state)
{
    quenda::CustomNotificationWebViewModel model;
    int serial = 0;
    bool reported = false;
    model.setOnContentHeight([&](double) { reported = true; });
    model.setCustom(benchMarkdown(serial));
    NotificationBenchWindow view("import QtQuick\nimport Quenda.NotificationWebView\n"
                                 "CustomNotificationWebView { width: 420; height: 420 }",
                                 {{"model", QVariant::fromValue(&model)}});
    // The first load, serial 0, finishes here untimed; the timed loads start at serial 1.
    while (!reported) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    for (auto _ : state) {
        // Cleared before the new record is set, so a report arriving during setCustom is not lost.
        reported = false;
        model.setCustom(benchMarkdown(++serial));
        while (!reported) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        }
    }
}

void BareWebEngine(benchmark::State& state)
{
    // The HTML is built once, outside the timing, so the floor covers loading alone.
    const QString html = QString::fromStdString(quenda::CustomNotificationWebView::pageHTML(benchMarkdown(0)));
    NotificationBenchWindow view("import QtQuick\nimport QtWebEngine\n"
                                 "WebEngineView { width: 420; height: 420\n"
                                 "  property int loads: 0\n"
                                 "  onLoadingChanged: info => { if (info.status === WebEngineView.LoadSucceededStatus) loads++ } }");
    int serial = 0;
    const auto loadOnce = [&] {
        // Read before the load starts, so that its increment cannot be missed. Only a successful
        // load raises the count.
        const int before = view.root->property("loads").toInt();
        // The arg call binds to the short comment literal alone, so percent signs in the page are
        // left untouched. The changing number makes each text different: 1 for the untimed load,
        // then 2 onwards.
        QMetaObject::invokeMethod(view.root, "loadHtml", Q_ARG(QString, html + QStringLiteral("<!-- %1 -->").arg(++serial)),
                                  Q_ARG(QUrl, QUrl()));
        while (view.root->property("loads").toInt() == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        }
    };
    loadOnce();
    for (auto _ : state) {
        loadOnce();
    }
}

BENCHMARK(BellPopover)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(MarkdownPage)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareWebEngine)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    quenda::initializeNotificationWebEngine();
    // The final 0 keeps a value already set in the environment. The render loop is chosen when Qt
    // Quick first needs it, so this has to precede any window.
    setenv("QSG_RENDER_LOOP", "basic", 0);
    bench::quickApplication();
    // Initialize removes the benchmark flags it knows from argv; anything left over is reported
    // next and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
