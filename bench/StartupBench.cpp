// How long the application takes from its process start to its first frame, beside an empty Qt
// Quick window started the same way (quenda-empty-window): a fresh process each time, the file
// cache warm ("cold-ish"). Two roads: to the first frame of the root scene (a first start, signed
// out), and to the signed-in main window with a stored sign-in (the checking screen, the stored
// session restored, the gates passed, the main content shown). Each repetition starts the empty
// window once and the application once; the time is the application's, and the counters give the
// empty window's and the ratio. The goals: the root scene's first frame within 1.5x the empty
// window's, the signed-in main window within 2x. It needs a desktop with a keyring: run it
// through the smoke test's wrapper,
//   Quenda2/app/tests/smoke/with-desktop.sh build/bench/quenda_bench --benchmark_filter=Startup
#include "QuickBenchSupport.h"

#include <app/tests/smoke/QuendaProcess.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quenda::smoke::builtProgram;

// The stand-ins and the runtime folder, kept for the whole run; a first start signs up once so
// that later starts find a stored sign-in.
struct StartupWorld {
    StartupWorld()
        : runtime(quenda::smoke::makePrivateFolder(scratch.path().toStdString(), "runtime"))
        , proTools(builtProgram(QUENDA_BENCH_PTSIM_RELATIVE), runtime)
        , configuration(quenda::smoke::standInConfiguration(backend, proTools.port()))
    {
    }

    void signUpOnce()
    {
        if (signedUp) {
            return;
        }
        quenda::smoke::QuendaProcess app(builtProgram(QUENDA_BENCH_QUENDA_RELATIVE), runtime, configuration);
        auto& driver = app.driver();
        driver.waitFor("signUpView/submitButton");
        driver.type("signUpView/firstNameField", "Bench");
        driver.type("signUpView/lastNameField", "Mark");
        driver.type("signUpView/emailField", "bench@example.com");
        driver.type("signUpView/passwordField", "correct horse");
        driver.type("signUpView/confirmPasswordField", "correct horse");
        driver.click("signUpView/submitButton");
        driver.waitFor("verifyCodeView/codeInput");
        driver.type("verifyCodeView/codeInput", backend.latestCode("bench@example.com"));
        driver.waitFor("autoLaunchPrompt/autoLaunchNotNowButton");
        driver.click("autoLaunchPrompt/autoLaunchNotNowButton");
        driver.waitFor("mainContent/contentView");
        driver.trigger("quitAction");
        app.awaitExit(std::chrono::seconds(30));
        signedUp = true;
    }

    QTemporaryDir scratch;
    fs::path runtime;
    backendsim::test::BackendSimProcess backend;
    quenda::smoke::PtsimProcess proTools;
    std::vector<std::pair<QString, QString>> configuration;
    bool signedUp = false;
};

StartupWorld& startupWorld()
{
    // the stand-ins live until the run ends; going with the program's statics, they stop their
    // processes and take their scratch folders with them
    static StartupWorld world;
    return world;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double emptyWindowFirstFrame(StartupWorld& world)
{
    quenda::smoke::QuendaProcess window(builtProgram(QUENDA_BENCH_EMPTY_WINDOW_RELATIVE), world.runtime, {});
    window.driver().awaitEvent("firstFrame");
    return secondsSince(window.startedAt());
}

// Each repetition: the empty window's first frame, then the application's start until `reached`
// says it has shown what the road ends on.
void timeStartupAgainstEmptyWindow(benchmark::State& state, bool signedIn,
                                   const std::function<void(quenda::smoke::DriverConnection&)>& reached)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a Qt GUI application");
        return;
    }
    auto& world = startupWorld();
    if (signedIn) {
        world.signUpOnce();
    }
    for (auto _ : state) {
        const double empty = emptyWindowFirstFrame(world);
        quenda::smoke::QuendaProcess app(builtProgram(QUENDA_BENCH_QUENDA_RELATIVE), world.runtime,
                                         world.configuration);
        reached(app.driver());
        const double seconds = secondsSince(app.startedAt());
        state.SetIterationTime(seconds);
        state.counters["empty_window_ms"] = empty * 1000;
        state.counters["ratio"] = seconds / empty;
    }
}

// Signed out, the root scene's first frame is its checking screen, shown before any stored
// session is looked at.
void BM_StartupToRootSceneFirstFrame(benchmark::State& state)
{
    timeStartupAgainstEmptyWindow(state, false,
                                  [](quenda::smoke::DriverConnection& driver) { driver.awaitEvent("firstFrame"); });
}
BENCHMARK(BM_StartupToRootSceneFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void BM_StartupToSignedInMainWindow(benchmark::State& state)
{
    timeStartupAgainstEmptyWindow(
        state, true, [](quenda::smoke::DriverConnection& driver) { driver.waitFor("mainContent/contentView"); });
}
BENCHMARK(BM_StartupToSignedInMainWindow)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
