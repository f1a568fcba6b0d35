// The automation against a simulated Pro Tools in its own process: PTSL over gRPC, and its
// windows, menus and events through its desktop socket, as the application reaches them.

#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/accessibility/ProToolsHostTracker.h>

#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <ProToolsSimulator/tests/support/TestClient.h>

#include <SystemKit/accessibility/DesktopAttachment.h>
#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/ApplicationCatalogue.h>

#include "tests/support/ContainerClients.h"

#include <TestSupport/Async.h>
#include <TestSupport/Fixtures.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Json = nlohmann::json;
using sk::ax::Element;

constexpr int processTimeoutMs = 20'000;
constexpr const char* proToolsId = "com.avid.ProTools";
constexpr const char* bystanderId = "org.ptsim.Bystander";

// A private runtime folder for the simulator's registrations and socket, so that the test meets no
// other desktop of this user; made 0700, as the desktop server insists.
using RuntimeFolder = ptsim::test::TempFolder;

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

class AutomationEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(test::besideExecutable(PTSIM_EXECUTABLE_RELATIVE).string()),
                      {"--port", "0", "--demo", "--bystander", "--sessions",
                       QString::fromStdString((runtime.path() / "sessions").string())});
        ASSERT_TRUE(process.waitForStarted(processTimeoutMs));
        const QString port = awaitLine(R"(listening on 127\.0\.0\.1:(\d+)\n)");
        ASSERT_FALSE(port.isEmpty()) << seen.toStdString();
        ASSERT_FALSE(awaitLine(R"(desktop served on (.*)\n)").isEmpty()) << seen.toStdString();

        workspace = std::make_unique<sk::Workspace>(runtime.path() / "systemkit" / "running-apps");
        previousLookup =
            AXUIAutomator::setRunningApplicationsLookup([this] { return workspace->runningApplications(); });
        attachment = sk::DesktopAttachment::attachToFirst(*workspace);
        ASSERT_NE(attachment, nullptr);

        client = std::make_unique<ptsim::test::TestClient>(port.toInt());
        connection = call(ptsl::CId_RegisterConnection, {{"company_name", "Velto!"}, {"application_name", "Quenda 2"}})
                         .value("session_id", "");
    }

    void TearDown() override
    {
        AXUIAutomator::setRunningApplicationsLookup(previousLookup);
        attachment.reset();
        process.terminate();
        process.waitForFinished(processTimeoutMs);
    }

    QString awaitLine(const char* pattern)
    {
        const QRegularExpression expression(QString::fromUtf8(pattern));
        while (true) {
            if (const auto match = expression.match(seen); match.hasMatch()) {
                return match.captured(1);
            }
            if (!process.waitForReadyRead(processTimeoutMs)) {
                return {};
            }
            seen += QString::fromUtf8(process.readAllStandardOutput());
        }
    }

    Json call(ptsl::CommandId command, const Json& body = Json::object())
    {
        ptsl::Request request = ptsim::test::makeRequest(command, body.dump());
        request.mutable_header()->set_session_id(connection);
        ptsl::Response response;
        EXPECT_TRUE(client->send(request, response).ok());
        EXPECT_EQ(response.header().status(), ptsl::TStatus_Completed) << response.response_error_json();
        return response.response_body_json().empty() ? Json::object() : Json::parse(response.response_body_json());
    }

    std::vector<std::string> trackNames()
    {
        const Json list =
            call(ptsl::CId_GetTrackList, {{"track_filter_list", {{{"filter", "TLFilter_All"}, {"is_inverted", false}}}},
                                          {"pagination_request", {{"limit", 100}, {"offset", 0}}}});
        std::vector<std::string> names;
        for (const Json& track : list.value("track_list", Json::array())) {
            names.push_back(track.value("name", ""));
        }
        return names;
    }

    std::vector<std::string> headerTitles(const Element& proTools)
    {
        std::vector<std::string> titles;
        const auto edit = AXUIAutomator::axWindowTitled(proTools, "Edit: ");
        if (!edit) {
            return titles;
        }
        std::vector<Element> groups;
        AXElementSearch::collectTrackGroups(12, true, groups, *edit);
        for (const Element& group : groups) {
            titles.push_back(AXUIAutomator::axTitle(group).value_or(""));
        }
        return titles;
    }

    RuntimeFolder runtime;
    QProcess process;
    QString seen;
    std::unique_ptr<sk::Workspace> workspace;
    AXUIAutomator::RunningApplicationsLookup previousLookup;
    std::unique_ptr<sk::DesktopAttachment> attachment;
    std::unique_ptr<ptsim::test::TestClient> client;
    std::string connection;
};

TEST_F(AutomationEndToEnd, ATrackCreatedOverPtslIsDeletedThroughTheTrackMenu)
{
    // GIVEN a track created over PTSL
    call(ptsl::CId_CreateNewTracks, {{"number_of_tracks", 1},
                                     {"track_name", "Lead Vox"},
                                     {"track_format", "TF_Mono"},
                                     {"track_type", "TType_Audio"},
                                     {"track_timebase", "TTB_Samples"}});
    const auto proTools = AXUIAutomator::axApplicationElement(proToolsId);
    ASSERT_TRUE(proTools.has_value());

    // THEN it appears as a header group of the Edit window
    EXPECT_TRUE(contains(headerTitles(*proTools), "Lead Vox - Audio Track "));

    // WHEN it is selected over PTSL and Track > Delete is pressed in Pro Tools' menu bar
    call(ptsl::CId_SelectTracksByName, {{"track_names", {"Lead Vox"}}, {"selection_mode", "SM_Replace"}});
    const auto deleteItem = AXUIAutomator::axMenuItemAtPath({"Track", "Delete"}, *proTools);
    ASSERT_TRUE(deleteItem.has_value());
    EXPECT_TRUE(sk::ax::performAction(*deleteItem, sk::ax::action::press));

    // THEN it has left the session PTSL sees, and its header has gone
    EXPECT_FALSE(contains(trackNames(), "Lead Vox"));
    EXPECT_FALSE(contains(headerTitles(*proTools), "Lead Vox - Audio Track "));
    EXPECT_FALSE(trackNames().empty()); // the demo's own tracks stay
}

TEST_F(AutomationEndToEnd, TextTypedIntoADialogFieldArrivesWholeAndOnlyThere)
{
    // GIVEN Pro Tools brought to the front (the client joined the desktop in front of it)
    ASSERT_TRUE(test::runTask(ProToolsAX::activate(3, 666, 100, {}, *workspace)));
    const auto proTools = AXUIAutomator::axApplicationElement(proToolsId);
    ASSERT_TRUE(proTools.has_value());

    // WHEN the Scroll to Track dialog is opened from the Track menu and a name is typed
    const auto item = AXUIAutomator::axMenuItemAtPath({"Track", "Scroll to Track\u2026"}, *proTools);
    ASSERT_TRUE(item.has_value());
    ASSERT_TRUE(sk::ax::performAction(*item, sk::ax::action::press));
    const auto dialog = AXUIAutomator::axWindowTitled(*proTools, "Scroll To Track");
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(AXUIAutomator::axSubrole(*dialog), "AXDialog");
    const auto field = AXElementSearch::findFirstTextField(3, *dialog);
    ASSERT_TRUE(field.has_value());
    // Shifted letters, a character no key types, and control characters a name must not press.
    AXUIAutomator::typeText("Lead Vox 2 \u00e9\u00c5\r\t\x1b");

    // THEN the field holds the text whole, the control characters left out, and the dialog is still
    // open: neither Return nor Escape reached it
    EXPECT_EQ(AXUIAutomator::axStringValue(*field), "Lead Vox 2 \u00e9\u00c5");
    EXPECT_TRUE(AXUIAutomator::axWindowTitled(*proTools, "Scroll To Track").has_value());

    // AND the bystander received nothing
    const auto bystander = AXUIAutomator::axApplicationElement(bystanderId);
    ASSERT_TRUE(bystander.has_value());
    const auto windows = AXUIAutomator::axWindows(*bystander);
    ASSERT_EQ(windows.size(), 1u);
    const auto counter = AXUIAutomator::axChildren(windows.front());
    ASSERT_EQ(counter.size(), 1u);
    EXPECT_EQ(AXUIAutomator::axNumericValue(counter.front()), 0.0);

    // WHEN Escape is pressed for Pro Tools THEN the dialog closes
    AXUIAutomator::pressKey(sk::keyCode::escape, sk::eventFlags::none, proTools->pid());
    EXPECT_FALSE(AXUIAutomator::axWindowTitled(*proTools, "Scroll To Track").has_value());

    // WHEN the bystander's window is clicked THEN the press and the release reach it, and only then
    const auto position = AXUIAutomator::axPosition(windows.front());
    const auto size = AXUIAutomator::axSize(windows.front());
    ASSERT_TRUE(position && size);
    AXUIAutomator::click(sk::eventFlags::none, {position->x + size->width / 2, position->y + size->height / 2});
    EXPECT_EQ(AXUIAutomator::axNumericValue(counter.front()), 2.0);
}

// Pro Tools launched from the catalogue of installed applications starts a ptsim process; the host
// tracker sees it start and re-arms the four PTSL clients with the version it registered.
TEST(AutomationLaunch, AutoLaunchStartsTheSimulatedProToolsAndTheTrackerReArmsTheClients)
{
    // GIVEN a private runtime folder (the launched process inherits it) and a workspace over it
    RuntimeFolder runtime;
    sk::Workspace workspace(runtime.path() / "systemkit" / "running-apps");
    // Whatever happens below, the launched process is stopped and the environment put back.
    struct Cleanup {
        sk::Workspace& workspace;
        QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        void stopProTools() const
        {
            for (const sk::RunningApplication& application : workspace.runningApplications()) {
                if (application.bundleIdentifier == proToolsId) {
                    ::kill(static_cast<pid_t>(application.pid), SIGTERM);
                }
            }
        }
        ~Cleanup()
        {
            stopProTools();
            qputenv("XDG_RUNTIME_DIR", previousRuntime);
        }
    } cleanup{workspace};
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
    auto catalogue = std::make_shared<sk::ApplicationCatalogue>();
    catalogue->add({proToolsId, "/Applications/Pro Tools.app",
                    sk::detachedProgramLauncher(test::besideExecutable(PTSIM_EXECUTABLE_RELATIVE),
                                                {"--port", "0", "--host", "2024.10.0"})});
    workspace.setCatalogue(catalogue);

    // AND the host tracker started over the container's four clients, which never connect
    test::ContainerClients clients;
    ProToolsHostTracker tracker(clients.pointers(), workspace);
    tracker.start();
    MacDAWDetection detection(workspace);
    ASSERT_FALSE(test::runTask(detection.isProToolsRunning()));
    ASSERT_TRUE(test::runTask(detection.isInstalled()));

    // WHEN Pro Tools is launched and its start is noticed
    sk::log::ScopedCapture capture;
    QSignalSpy launched(&workspace, &sk::Workspace::applicationLaunched);
    test::runTask(detection.autoLaunch());
    while (!std::any_of(launched.begin(), launched.end(), [](const QList<QVariant>& arguments) {
        return arguments.at(0).value<sk::RunningApplication>().bundleIdentifier == proToolsId;
    })) {
        ASSERT_TRUE(launched.wait(processTimeoutMs));
    }

    // THEN it runs, it was launched without error, and every client was re-armed with its version
    EXPECT_TRUE(test::runTask(detection.isProToolsRunning()));
    const auto lines = capture.lines();
    EXPECT_TRUE(contains(lines, "Auto-launched Pro Tools."));
    EXPECT_TRUE(contains(lines, "Pro Tools launched: 2024.10.0 \u2014 re-arming 4 PTSL client(s)"));
    // (an older release: the older header)
    for (const auto& client : clients.owned) {
        EXPECT_EQ(client->headerVersion(), (ptk::PTSLHeaderVersion{5, std::nullopt, std::nullopt}));
    }

    // WHEN it is stopped THEN the wait for it to quit sees it go
    cleanup.stopProTools();
    EXPECT_TRUE(test::runTask(ProToolsAppIdentity::waitUntilNotRunning(std::chrono::seconds(10), workspace)));
}

} // namespace
} // namespace quenda
