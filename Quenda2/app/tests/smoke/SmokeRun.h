#pragma once

// One case's programs on the desktop of with-desktop.sh, started as a first start: the hosted
// backend's stand-in, the simulated Pro Tools with its demo session in the case's own folder, and
// quenda signed out with a home of its own; and the waits and checks the cases share.

#include "QuendaProcess.h"
#include "SmokeFirstStart.h"

#include <nlohmann/json.hpp>

#include <QRectF>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quenda::smoke {

// The sanitizer's options with whole allocation stacks, for a run whose Qt dialogs leak their
// icons' images at exit: the suppressions know those leaks by frames deep in their stacks.
inline std::pair<QString, QString> wholeAllocationStacks()
{
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    return {"ASAN_OPTIONS", (sanitizer.isEmpty() ? QString() : sanitizer + u':') + "fast_unwind_on_malloc=0"};
}

struct SmokeRun {
    // `shotPrefix` names the case's screenshots in QuendaSmokeTests-output/; quenda starts in the
    // simulated Pro Tools' sessions folder when `startsInTheSessions` (a folder no dialog should
    // open in), else in the test's own; `opensQtDialogs` runs it with wholeAllocationStacks().
    explicit SmokeRun(std::string shotPrefix, bool startsInTheSessions = false, bool opensQtDialogs = false)
        : prefix(std::move(shotPrefix))
        , runtime(makePrivateFolder(scratch.path().toStdString(), "runtime"))
        , sessions(std::filesystem::path(scratch.path().toStdString()) / "sessions")
        , proTools(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime, sessions)
        , configuration(runConfiguration(backend, proTools.port(), opensQtDialogs))
        , home(firstStart(scratch.path().toStdString(), configuration))
        , app(builtProgram(QUENDA_SMOKE_QUENDA_RELATIVE), runtime, configuration,
              startsInTheSessions ? sessions : std::filesystem::path())
    {
    }
    DriverConnection& driver() { return app.driver(); }
    void shot(const std::string& name) { app.driver().grab(smokeOutputFolder() / (prefix + "-" + name + ".png")); }
    // Until the object's property equals the value.
    void waitUntil(const std::string& object, const std::string& property, const nlohmann::json& value,
                   std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        app.driver().call({{"op", "wait"},
                           {"object", object},
                           {"property", property},
                           {"equals", value},
                           {"timeout", timeout.count()}},
                          timeout + std::chrono::seconds(10));
    }
    // A window's own rectangle, as the desktop has it.
    QRectF frameOf(const std::string& window)
    {
        auto& d = app.driver();
        return QRectF(std::stod(d.read(window, "x")), std::stod(d.read(window, "y")), std::stod(d.read(window, "width")),
                      std::stod(d.read(window, "height")));
    }

    // The stand-ins' configuration, with wholeAllocationStacks() when `wholeStacks`.
    static std::vector<std::pair<QString, QString>>
    runConfiguration(const backendsim::test::BackendSimProcess& backend, int port, bool wholeStacks)
    {
        auto configuration = standInConfiguration(backend, port);
        if (wholeStacks) {
            configuration.push_back(wholeAllocationStacks());
        }
        return configuration;
    }

    std::string prefix;
    QTemporaryDir scratch;
    std::filesystem::path runtime;
    std::filesystem::path sessions;
    backendsim::test::BackendSimProcess backend;
    PtsimProcess proTools;
    std::vector<std::pair<QString, QString>> configuration;
    PrivateHome home;
    QuendaProcess app;
};

// The desktop's screen under with-desktop.sh.
inline QRectF desktopScreen()
{
    return QRectF(0, 0, 1600, 1000);
}

// The lines of a program's output in which its QML engine warned ("qrc:/…/X.qml:12:5: …").
inline std::vector<std::string> qmlWarnings(const std::string& output)
{
    std::vector<std::string> warnings;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(".qml:") != std::string::npos) {
            warnings.push_back(line);
        }
    }
    return warnings;
}

} // namespace quenda::smoke
