// The import screen's destination step against the simulated Pro Tools: creating the planned
// session makes and opens it there, then its I/O is read, the routes filled in and the step says
// so; creating it again is refused with the sentence naming the folder, and nothing is made.

#include "tests/sim/SessionManagerWorld.h"

#include "automation/tests/FakeRouteDiscovery.h"

#include <Quenda2/importmodel/ImportDestinationStep.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

QCoro::Task<void> createKeepingDone(ImportDestinationStep& step, ImportDestination destination,
                                    std::shared_ptr<bool> done)
{
    co_await step.createPlannedSession(std::move(destination));
    *done = true;
}

bool loggedLine(sk::log::ScopedCapture& capture, const std::string& line)
{
    const auto lines = capture.sink().lines("com.velto.Quenda2", "general");
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ImportDestinationStepSim, CreatingThePlannedSessionOpensItReadsItsIOAndARepeatIsRefused)
{
    // GIVEN Pro Tools running, the import screen's model planning "Mix" in an empty folder, and
    // the session's I/O as the route discovery reads it
    ProToolsWorld pt;
    SessionManagerWorld f(pt);
    QTemporaryDir folder;
    const fs::path target(folder.path().toStdString());
    const std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model(*defaults);
    model.chooseDestination(DestinationType::newSession);
    ImportSessionStateAccess::of(model).sessionFileName = "Mix";
    ImportSessionStateAccess::of(model).destinationFolder = target;
    FakeRouteDiscovery discovery;
    discovery.catalogue.routes = {RouteOutput{"Out 1-2 Active.", RouteOutputType::output, std::nullopt},
                                  RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt}};
    SessionManagerOpening opening(f.manager);
    ImportDestinationStep step(model, opening, discovery, [] { return std::vector<ve::Track>{}; },
                               [] { return std::vector<ImportCategoryDefault>{}; });
    sk::log::ScopedCapture capture;

    // WHEN the step creates it
    auto done = std::make_shared<bool>(false);
    auto creating = createKeepingDone(step, *model.importDestination(false), done);
    drive(pt.world.time, *done, 30s);

    // THEN Pro Tools made and opened Mix/Mix.ptx, its I/O was read, and the step says so
    ASSERT_TRUE(*done);
    EXPECT_TRUE(fs::exists(target / "Mix" / "Mix.ptx"));
    ASSERT_TRUE(f.manager.currentSession().has_value());
    EXPECT_EQ(f.manager.currentSession()->path, target / "Mix" / "Mix.ptx");
    EXPECT_TRUE(model.plannedSessionIsOpen());
    EXPECT_EQ(step.creationStatus(), (ImportDestinationStep::Status{ImportDestinationStep::Status::Kind::done,
                                                                     "Created and open in Pro Tools \u2014 its I/O has "
                                                                     "been read."}));
    EXPECT_TRUE(loggedLine(capture, "route rescan: 2 I/O path(s); 0 routing folder(s)"));
    EXPECT_TRUE(loggedLine(capture, "route rescan paths: [Out 1-2 | Drum Bus]"));

    // WHEN it is created once more in the same folder
    *done = false;
    auto again = createKeepingDone(step, ImportDestination::newSession("Mix", target), done);
    drive(pt.world.time, *done, 30s);

    // THEN the refusal names the folder, and the step shows it as a warning
    ASSERT_TRUE(*done);
    EXPECT_EQ(step.creationStatus().kind, ImportDestinationStep::Status::Kind::warning);
    EXPECT_NE(step.creationStatus().text.find("A session named \u201cMix\u201d already exists in \u201c"
                                              + target.filename().string() + "\u201d."),
              std::string::npos)
        << step.creationStatus().text;
}

} // namespace
} // namespace quenda::test
