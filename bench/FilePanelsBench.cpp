// What a closed file or folder panel leaves behind: in one real window (an application window with
// the program's controls), each panel is opened and cancelled with Escape 30 times, and the
// process's threads and resident memory are read before and after, beside the floor, the same
// window left idle for the same rounds. Every panel the program shows is measured: the open panel
// for files (a file input's click), for one file and for a folder (the settings window's
// choosers), the settings window's save panel, and the desktop's Qt Quick Dialogs FileDialog and
// FolderDialog that makeDesktopDialog still makes. One open and cancel comes before the first
// reading, so what a first open loads for the run (compiled types, fonts) is not counted; garbage
// is collected before each reading, as the engine does at rest. The goal: memory within 5 MB and
// threads where they were. Counters (medians of the repetitions, each in a fresh engine and
// window): threadsBefore, threadsAfter, threadsKept, rssBeforeMB, rssAfterMB, rssKeptMB.
// Run under Xvfb with Mesa's llvmpipe; without a display it runs offscreen.
//   build/bench/quenda_file_panels_bench
#include "QuickBenchSupport.h"

#include <Quenda2/ui/FileImportModel.h>

#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(QuendaUIPlugin)
Q_IMPORT_QML_PLUGIN(QuendaSettingsWindowPlugin)

namespace {

constexpr int opensPerRepetition = 30;

// The program's requests as its screens make them: a file input for audio files and folders, and
// the settings window's choosers.
constexpr const char* windowQml = R"qml(
import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Settings

ApplicationWindow {
    width: 900
    height: 640
    FileImportArea {
        objectName: "filesInput"
        anchors.fill: parent
        mode: FileImportModel.PickerOnly
        allowedContentTypes: ["audio/*", "inode/directory"]
        allowsMultipleSelection: true
    }
    SettingsFileDialog {
        objectName: "fileChooser"
        nameFilters: ["Pro Tools templates (*.ptxt *.ptx)"]
    }
    SettingsFileDialog {
        objectName: "folderChooser"
        folderMode: true
    }
    SettingsFileDialog {
        objectName: "saveChooser"
        saving: true
        suggestedName: "Quenda Preset.vbus"
        fileExtension: "vbus"
    }
}
)qml";

struct Reading {
    double threads = 0;
    double rssMB = 0;
};

// This process's thread count and resident memory, from /proc.
Reading readProcess()
{
    QFile status(QStringLiteral("/proc/self/status"));
    Reading reading;
    if (!status.open(QIODevice::ReadOnly)) {
        return reading;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:")) {
            reading.threads = line.mid(8).trimmed().toDouble();
        } else if (line.startsWith("VmRSS:")) {
            reading.rssMB = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return reading;
}

// Turns the event loop, deferred deletions included, until `done` holds.
void turnUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void settle(QQmlEngine& engine)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    engine.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void pressEscape(QQuickWindow& window)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
}

// One panel of the window: how it is opened, the item that has the focus while it shows, the
// object that is gone once it has closed.
struct Panel {
    std::function<void(QQuickWindow&)> open;
    QString focusName;
    QString panelName;
};

// Declared objects hang below the window, panels below its content item.
QObject* named(QQuickWindow& window, const QString& name)
{
    if (QObject* found = window.findChild<QObject*>(name)) {
        return found;
    }
    return window.contentItem()->findChild<QObject*>(name);
}

bool focusIsOn(QQuickWindow& window, const QString& name)
{
    for (QQuickItem* item = window.activeFocusItem(); item != nullptr; item = item->parentItem()) {
        if (item->objectName() == name) {
            return true;
        }
    }
    return false;
}

Panel openPanel(const char* requester, const char* method, QString focusName, QString panelName)
{
    return {[requester, method](QQuickWindow& window) {
                QObject* target = named(window, QString::fromLatin1(requester));
                if (QString::fromLatin1(requester) == QStringLiteral("filesInput")) {
                    target = target->property("viewModel").value<QObject*>();
                }
                QMetaObject::invokeMethod(target, method);
            },
            std::move(focusName), std::move(panelName)};
}

void measure(benchmark::State& state, const std::function<bool(QQuickWindow&, QQmlEngine&)>& round)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication");
        return;
    }
    for (auto _ : state) {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/bench/FilePanels.qml")));
        std::unique_ptr<QObject> root(component.create());
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        if (window == nullptr) {
            state.SkipWithError(("the window did not load: " + component.errorString().toStdString()).c_str());
            return;
        }
        {
            bench::FrameSwaps frames(*window);
            window->show();
            frames.wait();
        }
        if (!round(*window, engine)) {
            state.SkipWithError("the panel did not open");
            return;
        }
        settle(engine);
        const Reading before = readProcess();
        for (int i = 0; i < opensPerRepetition; ++i) {
            round(*window, engine);
        }
        settle(engine);
        const Reading after = readProcess();
        state.counters["threadsBefore"] = before.threads;
        state.counters["threadsAfter"] = after.threads;
        state.counters["threadsKept"] = after.threads - before.threads;
        state.counters["rssBeforeMB"] = before.rssMB;
        state.counters["rssAfterMB"] = after.rssMB;
        state.counters["rssKeptMB"] = after.rssMB - before.rssMB;
        root.reset();
        settle(engine);
    }
}

void panelOpensAndCancels(benchmark::State& state, const Panel& panel)
{
    measure(state, [&panel](QQuickWindow& window, QQmlEngine&) {
        panel.open(window);
        turnUntil([&] { return focusIsOn(window, panel.focusName); });
        pressEscape(window);
        turnUntil([&] { return named(window, panel.panelName) == nullptr; });
        return true;
    });
}

// The desktop's dialog as makeDesktopDialog makes it and a caller answers it: shown over the
// window, cancelled, and handed to its relay, which deletes it.
void desktopDialogOpensAndCancels(benchmark::State& state, const char* type)
{
    measure(state, [type](QQuickWindow& window, QQmlEngine& engine) {
        if (quenda::ui::desktopDialogUnavailable(engine, type)) {
            return false;
        }
        auto* presenter = qobject_cast<QQuickItem*>(named(window, QStringLiteral("filesInput")));
        quenda::ui::FileImportRequest request;
        request.presenter = presenter;
        QObject* dialog = quenda::ui::makeDesktopDialog(request, type);
        if (dialog == nullptr) {
            return false;
        }
        bool answered = false;
        auto* relay = new quenda::ui::FileImportDialogRelay(dialog, [&answered](auto) { answered = true; });
        QObject::connect(dialog, SIGNAL(rejected()), relay, SLOT(rejected()));
        QObject::connect(dialog, SIGNAL(accepted()), relay, SLOT(accepted()));
        QPointer<QObject> shown(dialog);
        QMetaObject::invokeMethod(dialog, "open");
        turnUntil([&] { return shown.isNull() || shown->property("visible").toBool(); });
        QMetaObject::invokeMethod(dialog, "reject");
        turnUntil([&] { return answered && shown.isNull(); });
        return true;
    });
}

void BM_FilePanelsFloorIdleWindow(benchmark::State& state)
{
    measure(state, [](QQuickWindow&, QQmlEngine&) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    });
}

void BM_FilePanelsOpenPanelForFiles(benchmark::State& state)
{
    panelOpensAndCancels(state, openPanel("filesInput", "click", QStringLiteral("filePickerList"),
                                          QStringLiteral("filePickerPanel")));
}

void BM_FilePanelsOpenPanelForOneFile(benchmark::State& state)
{
    panelOpensAndCancels(state, openPanel("fileChooser", "open", QStringLiteral("filePickerList"),
                                          QStringLiteral("filePickerPanel")));
}

void BM_FilePanelsOpenPanelForAFolder(benchmark::State& state)
{
    panelOpensAndCancels(state, openPanel("folderChooser", "open", QStringLiteral("filePickerList"),
                                          QStringLiteral("filePickerPanel")));
}

void BM_FilePanelsSavePanel(benchmark::State& state)
{
    panelOpensAndCancels(state, openPanel("saveChooser", "open", QStringLiteral("savePanelName"),
                                          QStringLiteral("savePanel")));
}

void BM_FilePanelsDesktopFileDialog(benchmark::State& state)
{
    desktopDialogOpensAndCancels(state, "FileDialog");
}

void BM_FilePanelsDesktopFolderDialog(benchmark::State& state)
{
    desktopDialogOpensAndCancels(state, "FolderDialog");
}

} // namespace

#define FILE_PANELS_BENCHMARK(name) BENCHMARK(name)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)

FILE_PANELS_BENCHMARK(BM_FilePanelsFloorIdleWindow);
FILE_PANELS_BENCHMARK(BM_FilePanelsOpenPanelForFiles);
FILE_PANELS_BENCHMARK(BM_FilePanelsOpenPanelForOneFile);
FILE_PANELS_BENCHMARK(BM_FilePanelsOpenPanelForAFolder);
FILE_PANELS_BENCHMARK(BM_FilePanelsSavePanel);
FILE_PANELS_BENCHMARK(BM_FilePanelsDesktopFileDialog);
FILE_PANELS_BENCHMARK(BM_FilePanelsDesktopFolderDialog);

BENCHMARK_MAIN();
