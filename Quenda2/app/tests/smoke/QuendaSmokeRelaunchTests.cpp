// Pro Tools quit and started again on the same port while quenda runs: the dashboard finds it
// again, and the export screen's load and a print's start, both reading Pro Tools' windows, take
// about as long as in a quenda started beside a running Pro Tools, never the time-outs of reads
// sent to the process that has gone: no wait that quenda logs as waited out shows after the
// relaunch. The fresh figures come from a first quenda; a second one, signed in by then, sees Pro
// Tools quit and start again under it. And three starts in a row find the main window at the same
// place on the screen each time, and the Settings window where the run before left it.

#include "QuendaProcess.h"
#include "SmokeFirstStart.h"

#include <Quenda2/tests/desktop/DesktopTestSupport.h>

#include <gtest/gtest.h>

#include <QRectF>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using quenda::smoke::builtProgram;
using quenda::smoke::DriverConnection;

const std::string exportScreen = "mainContent/exportSessionView";
const std::string primaryButton = exportScreen + "/exportBottomBar/bottomBarPrimaryButton";
const std::string queue = "mainContent/processingView";
const std::string sessionCard = "mainContent/organizePTStatus/cardTitle";

// What one print from the dashboard took.
struct PrintTimes {
    // From the click on the export card to the export screen read and ready.
    std::chrono::milliseconds exportLoad{};
    // From the click on Print to the job's first bounce.
    std::chrono::milliseconds firstBounce{};
};

std::chrono::milliseconds since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
        ++count;
    }
    return count;
}

// The strip counts of the solo-routing reads quenda logged, in order.
std::vector<int> soloRoutingStripCounts(const std::string& log)
{
    static const std::regex line(R"(export routing for solo sources: (\d+) strip\(s\) read)");
    std::vector<int> counts;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        counts.push_back(std::stoi((*it)[1].str()));
    }
    return counts;
}

class RelaunchSmoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        runtime = quenda::smoke::makePrivateFolder(scratch.path().toStdString(), "runtime");
        sessions = fs::path(scratch.path().toStdString()) / "sessions";
        proTools.emplace(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime, sessions);
        port = proTools->port();
        configuration = quenda::smoke::standInConfiguration(backend, port);
        quenda::smoke::firstStart(scratch.path().toStdString(), configuration);
    }
    void TearDown() override { quitQuenda(); }

    void startQuenda() { app.emplace(builtProgram(QUENDA_SMOKE_QUENDA_RELATIVE), runtime, configuration); }
    void quitQuenda()
    {
        if (app) {
            app->driver().trigger("quitAction");
            EXPECT_EQ(app->awaitExit(30s), 0) << app->standardError();
            log += app->standardError();
            app.reset();
        }
    }
    DriverConnection& driver() { return app->driver(); }
    void step(const std::string& name)
    {
        driver().grab(quenda::smoke::smokeOutputFolder() / ("relaunch-" + name + ".png"));
    }
    void waitUntil(const std::string& object, const std::string& property, const nlohmann::json& value,
                   std::chrono::milliseconds timeout = 30s)
    {
        driver().call({{"op", "wait"},
                       {"object", object},
                       {"property", property},
                       {"equals", value},
                       {"timeout", timeout.count()}},
                      timeout);
    }

    // From the dashboard: the export screen, a new print of the Drums folder soloed, Print, and
    // the job through to its end; back on the dashboard afterwards.
    PrintTimes printFromTheDashboard(const std::string& round)
    {
        PrintTimes times;
        waitUntil("windowSizing", "resizing", false);
        const Clock::time_point opened = Clock::now();
        driver().click("mainContent/exportPTStatus");
        // Longer than the reads' old time-outs together: a slow load is measured, not cut short.
        waitUntil(exportScreen, "controller.isReady", true, 120s);
        times.exportLoad = since(opened);
        waitUntil(exportScreen, "parent.x", 0);
        step(round + "-export");

        // A print that solos the folder: its tracks are found through the routing the Edit window shows.
        driver().click(exportScreen + "/createButton");
        driver().waitFor("printEditorSheet/saveButton");
        driver().click("printEditorSheet/trackRow0/trackRowArea");
        step(round + "-print-editor");
        driver().click("printEditorSheet/saveButton");
        waitUntil(exportScreen, "controller.isEditorPresented", false);
        driver().click(primaryButton);
        waitUntil(primaryButton, "enabled", true);
        waitUntil(exportScreen + "/exportSettingsSlot/pageLoader", "x", 0);
        waitUntil(exportScreen + "/exportSettingsSlot/pageLoader", "opacity", 1);

        const std::size_t bouncesBefore = occurrences(app->standardError(), "isolatedBounce '");
        const Clock::time_point printed = Clock::now();
        driver().click(primaryButton);
        driver().waitFor(queue + "/queueJobRow-0");
        // Until the job's first bounce shows in quenda's log, or the job has failed before one; each
        // look reads both afresh. The watchdog only guards against a hang.
        const auto bounced = [&] { return occurrences(app->standardError(), "isolatedBounce '") > bouncesBefore; };
        std::string status;
        const bool ended = quenda::test::waitUntil(
            [&] {
                status = driver().read(queue, "viewModel.statusLine");
                return bounced() || status.find("failed") != std::string::npos;
            },
            120s);
        if (!ended || !bounced()) {
            throw std::runtime_error("the print never reached its first bounce (the queue says \"" + status + "\")");
        }
        times.firstBounce = since(printed);

        waitUntil(queue, "viewModel.statusLine", "All 1 session complete.", 120s);
        step(round + "-printed");
        EXPECT_EQ(driver().read(queue + "/queueJobRow-0/statusBadge"), "Completed");
        waitUntil(queue, "parent.x", 0);
        driver().click(queue + "/processingBottomBar/bottomBarSecondaryButton");
        waitUntil("mainContent/contentView", "viewModel.currentScreen", 0);
        driver().call({{"op", "wait"}, {"object", queue}, {"absent", true}});
        return times;
    }

    QTemporaryDir scratch;
    fs::path runtime;
    fs::path sessions;
    int port = 0;
    std::vector<std::pair<QString, QString>> configuration;
    backendsim::test::BackendSimProcess backend;
    std::optional<quenda::smoke::PtsimProcess> proTools;
    std::optional<quenda::smoke::QuendaProcess> app;
    // What the quenda processes that have quit wrote.
    std::string log;
};

TEST_F(RelaunchSmoke, ProToolsStartedAgainUnderTheRunningProgramIsReadAndPrintsAsPromptlyAsAtAFreshStart)
{
    PrintTimes fresh;
    PrintTimes relaunched;
    std::string sinceTheRelaunch;
    try {
        // GIVEN the export screen's load and a print's start timed in a quenda started beside Pro Tools
        startQuenda();
        quenda::smoke::signUpToDashboard(driver(), backend, [](const std::string&) {});
        fresh = printFromTheDashboard("fresh");
        quitQuenda();
        // AND quenda started again, signed in, on the dashboard with the demo session; without
        // onboarding this time, the stand-in's notification pops up over it and is put off
        startQuenda();
        driver().awaitEvent("firstFrame");
        waitUntil(sessionCard, "text", "Demo", 60s);
        waitUntil("mainContent/popupOverlayLoader", "active", true);
        step("second-start");
        driver().click("popupNotNowButton");
        waitUntil("mainContent/popupOverlayLoader", "active", false);

        // WHEN Pro Tools quits and starts again on the same port, quenda still running
        proTools.reset();
        waitUntil(sessionCard, "text", "Pro Tools Not Connected", 60s);
        proTools.emplace(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime, sessions, port);
        const std::size_t relaunchedAt = app->standardError().size();
        waitUntil(sessionCard, "text", "Demo", 60s);
        step("relaunched");

        // AND the export screen is opened and a print printed
        relaunched = printFromTheDashboard("relaunched");
        sinceTheRelaunch = app->standardError().substr(relaunchedAt);
    } catch (const std::exception& failure) {
        FAIL() << failure.what() << "\n--- quenda's output:\n" << log << (app ? app->standardError() : "");
    }
    quitQuenda();

    std::printf("smoke: export screen loaded in %lld ms fresh, %lld ms after the relaunch; first bounce %lld ms "
                "after Print fresh, %lld ms after the relaunch\n",
                static_cast<long long>(fresh.exportLoad.count()), static_cast<long long>(relaunched.exportLoad.count()),
                static_cast<long long>(fresh.firstBounce.count()),
                static_cast<long long>(relaunched.firstBounce.count()));
    // THEN nothing quenda asked of the new process (a read of its windows, a PTSL call) waited out
    // its time-out: a read sent where no answer comes is what would make these slow, and a wait
    // that runs out says so in the log, whatever the machine's speed
    EXPECT_EQ(occurrences(sinceTheRelaunch, "waited out"), 0u) << sinceTheRelaunch;
    // AND the export screen loads and the print starts bouncing within a small multiple of the
    // fresh start's times
    const auto bound = [](std::chrono::milliseconds freshTime) { return 3 * freshTime + 5s; };
    EXPECT_LE(relaunched.exportLoad, bound(fresh.exportLoad))
        << "fresh " << fresh.exportLoad.count() << " ms, relaunched " << relaunched.exportLoad.count() << " ms";
    EXPECT_LE(relaunched.firstBounce, bound(fresh.firstBounce))
        << "fresh " << fresh.firstBounce.count() << " ms, relaunched " << relaunched.firstBounce.count() << " ms";
    // AND both prints read the strips of the soloed folder, the second one from the new process:
    // no routing came back empty
    const std::vector<int> strips = soloRoutingStripCounts(log);
    ASSERT_EQ(strips.size(), 2u) << log;
    EXPECT_GT(strips[0], 0) << log;
    EXPECT_EQ(strips[1], strips[0]) << log;
}

TEST_F(RelaunchSmoke, EveryStartOpensTheMainWindowAtTheSamePlaceOnTheScreenAndTheSettingsWindowWhereItWasLeft)
{
    // A window's own rectangle, as the desktop has it.
    const auto frameOf = [&](const std::string& window) {
        return QRectF(std::stod(driver().read(window, "x")), std::stod(driver().read(window, "y")),
                      std::stod(driver().read(window, "width")), std::stod(driver().read(window, "height")));
    };
    // Moves a window as a drag of its title bar would, and waits until the desktop has moved it.
    const auto move = [&](const std::string& window, int x, int y) {
        driver().call({{"op", "move"}, {"object", window}, {"x", x}, {"y", y}});
        waitUntil(window, "x", x);
        waitUntil(window, "y", y);
    };
    const auto openSettings = [&] {
        driver().trigger("settingsAction");
        driver().waitFor("preferences");
        return frameOf("preferences");
    };
    const QRectF screen(0, 0, 1600, 1000);
    const auto centredOnTheScreen = [&](const QRectF& frame) {
        return std::abs(frame.center().x() - screen.center().x()) <= 1
               && std::abs(frame.center().y() - screen.center().y()) <= 1;
    };

    try {
        // GIVEN a first start signed up to the dashboard on the desktop's 1600 x 1000 screen: the
        // main window opens in its middle, wholly on it
        startQuenda();
        quenda::smoke::signUpToDashboard(driver(), backend, [](const std::string&) {});
        waitUntil("windowSizing", "resizing", false);
        const QRectF first = frameOf("main");
        EXPECT_TRUE(screen.contains(first)) << first.y() << " + " << first.height();
        EXPECT_TRUE(centredOnTheScreen(first)) << first.x() << ", " << first.y();
        // AND the Settings window, in the middle of the screen the first time, moved and closed
        EXPECT_TRUE(centredOnTheScreen(openSettings()));
        move("preferences", 120, 90);
        const QRectF closedAt = frameOf("preferences");
        driver().call({{"op", "close"}, {"object", "preferences"}});
        // AND the main window moved near the bottom of the screen before the program quits
        move("main", 40, 230);
        quitQuenda();

        // WHEN the program starts again, twice THEN the main window opens where it first opened,
        // never a step further down, and the Settings window where it was left: closed the first
        // time, open as the program quit the second
        QRectF leftAt = closedAt;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            startQuenda();
            driver().awaitEvent("firstFrame");
            waitUntil(sessionCard, "text", "Demo", 60s);
            waitUntil("windowSizing", "resizing", false);
            // (the same place to the pixel that rounding the sizing's halves may leave)
            const QRectF opened = frameOf("main");
            EXPECT_EQ(opened.size(), first.size());
            EXPECT_LE(std::abs(opened.x() - first.x()), 1) << opened.x() << " after " << first.x();
            EXPECT_LE(std::abs(opened.y() - first.y()), 1) << opened.y() << " after " << first.y();
            EXPECT_EQ(openSettings(), leftAt);
            step("window-place-" + std::to_string(run));
            move("preferences", 300 + 100 * run, 200);
            leftAt = frameOf("preferences");
            quitQuenda();
        }
    } catch (const std::exception& failure) {
        FAIL() << failure.what() << "\n--- quenda's output:\n" << log << (app ? app->standardError() : "");
    }
}

} // namespace
