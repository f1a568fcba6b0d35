// How long the settings window takes to show its first frame on Import & Organize with 40 import
// and 40 export categories, beside an empty Qt Quick window of the same size opened the same way:
// each iteration makes a fresh engine (nothing of the window's modules loaded, compiled or cached),
// builds the scene, shows it in a new window and waits for its first swapped frame. The Export
// pane with its table of 40 rows is timed the same way. The goal: the median within 2.5x the
// empty window's. The Import & Organize pane with 200 categories is timed beside a plain list of
// 200 text rows (goal: within 2x).
// The same windows are also opened as the running application opens its Settings window: in the
// one engine that has already loaded and shown the main window (Quick Controls, the program's own
// controls, a menu bar), the window made from one component kept for the run, each iteration a new
// window timed from its creation to its first swapped frame and destroyed after (…AsTheAppOpensIt).
// The first open of a run, which also compiles the window and loads the settings' types, is
// reported apart (the firstOpen_ms counter). What a category row's controls cost is timed the same
// way, 40 of each beside 40 plain text rows (…RowPartsAsTheAppOpensIt/<n>, labelled by the
// control), and what each part of the window costs (…WindowPartsAsTheAppOpensIt/<n>, labelled).
// Run under Xvfb with Mesa's llvmpipe; without a display it runs offscreen.
//   build/bench/settings/quenda_settings_bench
#include "QuickBenchSupport.h"
#include "SettingsBenchScenes.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

Q_IMPORT_QML_PLUGIN(QuendaUIPlugin)
Q_IMPORT_QML_PLUGIN(QuendaSettingsWindowPlugin)

namespace {

constexpr const char* emptyWindowQml = R"(
import QtQuick

Item {
    width: 880
    height: 620
}
)";

constexpr const char* importsWindowQml = R"(
import QtQuick
import Quenda.Settings

SettingsWindowContent {
    width: 880
    height: 620
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 40 }
    model: preview.model
}
)";

constexpr const char* exportWindowQml = R"(
import QtQuick
import Quenda.Settings

SettingsWindowContent {
    width: 880
    height: 620
    SettingsWindowPreview { id: preview; state: "export"; categoryCount: 40 }
    model: preview.model
}
)";

void firstFrame(benchmark::State& state, const char* qml)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/bench/SettingsFirstFrame.qml")));
        std::unique_ptr<QObject> root(component.create());
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (item == nullptr) {
            state.SkipWithError(("the scene did not load: " + component.errorString().toStdString()).c_str());
            return;
        }
        QQuickWindow window;
        bench::FrameSwaps frames(window);
        window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
        item->setParentItem(window.contentItem());
        window.show();
        frames.wait();
        state.SetIterationTime(std::chrono::duration<double>(frames.at - start).count());
        window.hide();
        item->setParentItem(nullptr);
    }
}

// The windows as the application makes them: an ApplicationWindow of the settings window's size
// and background around the scene.
QByteArray inApplicationWindow(const char* content, const char* extraImports)
{
    return QByteArray(extraImports) + QByteArray(R"(
import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Settings

ApplicationWindow {
    width: 880
    height: 620
    color: Theme.windowBackground
)") + content + "\n}\n";
}

constexpr const char* appEmptyContent = "";

constexpr const char* appImportsContent = R"(
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 40 }
    SettingsWindowContent { anchors.fill: parent; model: preview.model }
)";

constexpr const char* appExportContent = R"(
    SettingsWindowPreview { id: preview; state: "export"; categoryCount: 40 }
    SettingsWindowContent { anchors.fill: parent; model: preview.model }
)";

constexpr const char* appImports200Content = R"(
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 200 }
    SettingsWindowContent { anchors.fill: parent; model: preview.model }
)";

constexpr const char* appPlainRows200Content = R"(
    ListView {
        anchors.fill: parent
        model: 200
        delegate: Text {
            required property int index
            height: 36
            text: "Category " + index
        }
    }
)";

// What a category row's controls cost: 40 of each control a row holds, in a column, beside 40 plain
// text rows, each window opened as the application opens Settings (…RowPartsAsTheAppOpensIt).
QByteArray fortyOf(const char* control)
{
    return QByteArray(R"(
    Column {
        Repeater {
            model: 40
            )") + control + R"(
        }
    }
)";
}

// What the main window has loaded and drawn before the user can open Settings: an application
// window with its menu bar, the program's buttons and Quick Controls' common controls.
constexpr const char* mainWindowQml = R"(
import QtQuick
import QtQuick.Controls
import Quenda.UI

ApplicationWindow {
    width: 1100
    height: 720
    color: Theme.windowBackground
    menuBar: MenuBar {
        Menu { title: "Quenda"; MenuItem { text: "Settings…" } MenuItem { text: "Quit Quenda" } }
        Menu { title: "Edit"; MenuItem { text: "Undo" } MenuItem { text: "Redo" } }
        Menu { title: "Help"; MenuItem { text: "Replay Onboarding…" } }
    }
    Column {
        spacing: 8
        QuendaPrimaryStyle { text: "Import" }
        QuendaBorderedStyle { text: "Export" }
        Label { text: "Session"; font: Theme.bodyFont }
        TextField { placeholderText: "Search" }
        ComboBox { model: ["Stems", "Mix"] }
        Switch { text: "Organize" }
        CheckBox { text: "Colour tracks" }
        ScrollView {
            width: 400
            height: 200
            ListView { model: 20; delegate: Label { required property int index; text: "Track " + index } }
        }
    }
}
)";

// One engine for the run with the main window loaded and shown to its first frame, as the
// application has it when the user first opens Settings. Null (and the reason in `error`) when
// the main window does not load.
std::unique_ptr<QQmlEngine> applicationEngine(std::unique_ptr<QObject>& mainWindow, QString& error)
{
    auto engine = std::make_unique<QQmlEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(engine.get());
    component.setData(mainWindowQml, QUrl(QStringLiteral("qrc:/bench/MainWindow.qml")));
    mainWindow.reset(component.create());
    auto* window = qobject_cast<QQuickWindow*>(mainWindow.get());
    if (window == nullptr) {
        error = component.errorString();
        return nullptr;
    }
    bench::FrameSwaps frames(*window);
    window->show();
    frames.wait();
    return engine;
}

void firstFrameAsTheAppOpensIt(benchmark::State& state, const char* content, const char* extraImports = "")
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication");
        return;
    }
    std::unique_ptr<QObject> mainWindow;
    QString error;
    const std::unique_ptr<QQmlEngine> engine = applicationEngine(mainWindow, error);
    if (engine == nullptr) {
        state.SkipWithError(("the main window did not load: " + error.toStdString()).c_str());
        return;
    }
    // Made at the first open and kept, as the settings window's controller keeps its component.
    std::unique_ptr<QQmlComponent> component;
    bool first = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (component == nullptr) {
            component = std::make_unique<QQmlComponent>(engine.get());
            component->setData(inApplicationWindow(content, extraImports), QUrl(QStringLiteral("qrc:/bench/SettingsWindow.qml")));
        }
        // The frame is noted before the window's own handlers of its first swap run (what the
        // panes make once the window stands): its counter connects before the window completes.
        std::unique_ptr<QObject> root(component->beginCreate(engine->rootContext()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        if (window == nullptr) {
            state.SkipWithError(("the window did not load: " + component->errorString().toStdString()).c_str());
            return;
        }
        bench::FrameSwaps frames(*window);
        // The first swap's time alone: what the window makes once it stands asks for more frames,
        // which may swap before the wait returns.
        std::optional<std::chrono::steady_clock::time_point> firstSwap;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&firstSwap] {
                if (!firstSwap) {
                    firstSwap = std::chrono::steady_clock::now();
                }
            },
            Qt::DirectConnection);
        component->completeCreate();
        window->show();
        frames.wait();
        const double seconds = std::chrono::duration<double>(*firstSwap - start).count();
        state.SetIterationTime(seconds);
        if (first) {
            state.counters["firstOpen_ms"] = seconds * 1000.0;
            first = false;
        }
        window->hide();
    }
    // The main window goes before the engine it was made in.
    mainWindow.reset();
}

void BM_SettingsFirstFrameEmptyQuickWindow(benchmark::State& state)
{
    firstFrame(state, emptyWindowQml);
}

void BM_SettingsFirstFrameImportsWith40Categories(benchmark::State& state)
{
    firstFrame(state, importsWindowQml);
}

void BM_SettingsFirstFrameExportWith40Categories(benchmark::State& state)
{
    firstFrame(state, exportWindowQml);
}

void BM_SettingsFirstFramePlainListOf200Rows(benchmark::State& state)
{
    firstFrame(state, settingsbench::plainRows200Qml);
}

void BM_SettingsFirstFrameImportsWith200Categories(benchmark::State& state)
{
    firstFrame(state, settingsbench::importsWindow200Qml);
}

void BM_SettingsFirstFrameEmptyWindowAsTheAppOpensIt(benchmark::State& state)
{
    firstFrameAsTheAppOpensIt(state, appEmptyContent);
}

void BM_SettingsFirstFrameImportsWith40CategoriesAsTheAppOpensIt(benchmark::State& state)
{
    firstFrameAsTheAppOpensIt(state, appImportsContent);
}

void BM_SettingsFirstFrameExportWith40CategoriesAsTheAppOpensIt(benchmark::State& state)
{
    firstFrameAsTheAppOpensIt(state, appExportContent);
}

void BM_SettingsFirstFramePlainListOf200RowsAsTheAppOpensIt(benchmark::State& state)
{
    firstFrameAsTheAppOpensIt(state, appPlainRows200Content);
}

void BM_SettingsFirstFrameImportsWith200CategoriesAsTheAppOpensIt(benchmark::State& state)
{
    firstFrameAsTheAppOpensIt(state, appImports200Content);
}

void BM_SettingsRowPartsAsTheAppOpensIt(benchmark::State& state)
{
    struct Part {
        const char* name;
        QByteArray qml;
    };
    static const Part parts[] = {
        {"plainRows", fortyOf(R"(Text { height: 36; text: "Category" })")},
        {"swatch", fortyOf("ProToolsColorSwatchPicker { width: 34; height: 22; argb: 0xFF11225F }")},
        {"nameField", fortyOf(R"(CategoryNameField { width: 160; text: "Drums" })")},
        {"routePicker", fortyOf(R"(RouteDestinationPicker { width: 150; height: 28; options: [{ name: "Bus 1", type: "bus" }, { name: "Out 1-2", type: "output" }]; selection: ({ name: "Bus 1", type: "bus" }) })")},
        {"stripSwitch", fortyOf("SettingsSwitch { checked: true }")},
        {"symbolButton", fortyOf(R"(SettingsSymbolButton { symbol: "slider.horizontal.3" })")},
        {"pickerFace", fortyOf(R"(PickerFaceButton { width: 150; height: 28; label: "Bus 1"; chosen: true })")},
        {"pickerModel", fortyOf(R"(RouteDestinationPickerModel { options: [{ name: "Bus 1", type: "bus" }, { name: "Out 1-2", type: "output" }]; selection: ({ name: "Bus 1", type: "bus" }) })")},
    };
    const Part& part = parts[state.range(0)];
    state.SetLabel(part.name);
    firstFrameAsTheAppOpensIt(state, part.qml.constData(), "import Quenda.Pickers\n");
}

// The Import & Organize pane's category table alone in a scrolling view, the window's model in the
// given state with the pane's model made.
QByteArray tableAloneIn(const char* previewState)
{
    return QByteArray(R"(
    SettingsWindowPreview { id: preview; state: ")") + previewState + R"("; categoryCount: 40 }
    Loader {
        anchors.fill: parent
        Component.onCompleted: { preview.model.prepareOnAppear(); sourceComponent = tableView }
        Component {
            id: tableView
            ScrollView {
                id: view
                contentWidth: availableWidth
                contentHeight: column.implicitHeight
                ColumnLayout {
                    id: column
                    width: view.availableWidth
                    ImportCategoryTable { model: preview.model.importsPane; colourPalette: preview.model.colourPalette; viewport: view.contentItem }
                }
            }
        }
    }
)";
}

// What the window's first frame costs by its parts, each opened as the application opens Settings
// (…WindowPartsAsTheAppOpensIt/<n>, labelled by the part), all with 40 categories, beside an empty
// window in the same run: the window's model alone and with the Import & Organize pane's model
// made, the sidebar alone, the window on a pane that shows little (About), the Import & Organize
// pane alone with no sidebar, its category table alone in a scrolling view (in Routing mode and in
// Track preset mode, whose rows hold no route picker), a bare scrolling view,
// the pane's first group, one pop-up choice, and the whole window.
void BM_SettingsWindowPartsAsTheAppOpensIt(benchmark::State& state)
{
    struct Part {
        const char* name;
        QByteArray qml;
    };
    static const Part parts[] = {
        {"emptyWindow", appEmptyContent},
        {"model", R"(
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 40 }
)"},
        {"sidebar", R"(
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 40 }
    SettingsSidebar { height: parent.height; model: preview.model }
)"},
        {"windowOnAbout", R"(
    SettingsWindowPreview { id: preview; state: "about"; categoryCount: 40 }
    SettingsWindowContent { anchors.fill: parent; model: preview.model }
)"},
        {"importsPaneAlone", R"(
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 40 }
    Loader {
        anchors.fill: parent
        Component.onCompleted: {
            preview.model.prepareOnAppear()
            setSource("qrc:/qt/qml/Quenda/Settings/ImportSettingsPane.qml",
                      { model: preview.model.importsPane, window: preview.model })
        }
    }
)"},
        {"window", appImportsContent},
        {"tableAlone", tableAloneIn("imports")},
        {"tableAloneTrackPresets", tableAloneIn("importsTrackPreset")},
        {"scrollView", R"(
    ScrollView {
        id: view
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: column.implicitHeight
        ColumnLayout { id: column; width: view.availableWidth; Text { text: "Categories" } }
    }
)"},
        {"modeGroup", R"(
    ColumnLayout {
        width: parent.width
        SettingsGroup {
            header: "Mode & template"
            SettingsRow { title: "Placement mode"; SettingsComboBox { model: ["Routing", "Track preset", "Match template"] } }
            SettingsRow { title: "Move into routing folders"; SettingsSwitch { checked: true } }
            SettingsRow { title: "Pro Tools session template"; Button { text: "Select template…" } }
            footer: [ SettingsFootnote { text: "Routing: each category's tracks go to its bus." } ]
        }
    }
)"},
        {"paneModel", R"(
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 40 }
    Item { Component.onCompleted: preview.model.prepareOnAppear() }
)"},
        {"comboBox", R"(
    SettingsComboBox { model: ["Routing", "Track preset", "Match template"] }
)"},
    };
    const Part& part = parts[state.range(0)];
    state.SetLabel(part.name);
    firstFrameAsTheAppOpensIt(state, part.qml.constData(), "import QtQuick.Layouts\n");
}

} // namespace

BENCHMARK(BM_SettingsFirstFrameEmptyQuickWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFrameImportsWith40Categories)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFrameExportWith40Categories)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_SettingsFirstFramePlainListOf200Rows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFrameImportsWith200Categories)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_SettingsFirstFrameEmptyWindowAsTheAppOpensIt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFrameImportsWith40CategoriesAsTheAppOpensIt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFrameExportWith40CategoriesAsTheAppOpensIt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFramePlainListOf200RowsAsTheAppOpensIt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFrameImportsWith200CategoriesAsTheAppOpensIt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The argument picks the control: 0 the text rows, then the swatch, the name field, the route
// picker, the switch, the settings button, the picker's face and its model; the label names it.
BENCHMARK(BM_SettingsRowPartsAsTheAppOpensIt)
    ->DenseRange(0, 7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The argument picks the part (0 the empty window, 5 the whole window); the label names it.
BENCHMARK(BM_SettingsWindowPartsAsTheAppOpensIt)
    ->DenseRange(0, 11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
