#pragma once

// A simulated Pro Tools in-process on the automation's desktop: its one state model, its
// interface on the desktop's tree, in front and registered in the workspace as
// "com.avid.ProTools", with the automation's running-application lookup reading that workspace
// and the desktop installed as the accessibility backend and the event sink.
// Everything runs on the test's virtual time.

#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/RepliesOnTheirWay.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/LoadingDialog.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/workspace/ApplicationCatalogue.h>

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::test {

// How the installed Pro Tools starts when the workspace opens it.
struct ProToolsLaunchPlan {
    // The workspace reports this launch error and nothing starts.
    std::optional<std::string> failure;
    // False: the launch is handed over but no process ever appears.
    bool startsProcess = true;
    // When its PTSL listener comes up: at once, after this much virtual time, or (none) only
    // when the test calls startPTSL().
    std::optional<std::chrono::nanoseconds> ptslAfter = std::chrono::nanoseconds(0);
};

class ProToolsWorld {
public:
    // `bundleVersion`: what Pro Tools registers with the workspace as its bundle version, which the
    // application reads ("26.11", "2025.10"); empty: the release it answers PTSL as ("2025.10.0").
    explicit ProToolsWorld(ptsim::ProToolsOptions options = {}, std::string bundleVersion = {});
    // A machine where Pro Tools is installed but does not run (see install()).
    struct NotRunning {};
    explicit ProToolsWorld(NotRunning, ptsim::ProToolsOptions options = {}, std::string bundleVersion = {});
    ~ProToolsWorld();
    ProToolsWorld(const ProToolsWorld&) = delete;
    ProToolsWorld& operator=(const ProToolsWorld&) = delete;

    // Opens a new session holding these mono audio tracks, in order.
    void openSession(const std::string& name, const std::vector<std::string>& tracks = {});
    // Selects exactly these tracks.
    void select(const std::vector<std::string>& names);
    // The tracks selected now, in session order.
    std::vector<std::string> selectedTracks() const;
    // Pro Tools' application element as the automation reads it.
    sk::ax::Element application() const;
    sk::ax::Element element(sk::ax::ElementId id) const;
    // Sees every key event that reaches Pro Tools, before Pro Tools handles it (tests recording
    // what was sent). Called on the posting thread.
    void observeKeys(std::function<void(const sk::PostedEvent&)> observer);
    // The production PTSL client, connected to this Pro Tools' PTSL service (started on an
    // ephemeral port at the first call), on the world's virtual time. While the listener is down
    // (Pro Tools not started, or started with its listener later) it is made on ptslPort() but
    // not connected: the caller connects once the listener is up.
    ptk::GRPCPTSLClient& ptsl();
    // True while a call of ptsl()'s moves in real time: on its way to Pro Tools, served there, or
    // answered with the answer not yet with its caller; or while work Pro Tools timed is not yet
    // on the world's clock. Virtual time must wait for it (see RepliesOnTheirWay).
    bool callInMotion();

    // --- Starting, loading and quitting ---
    using LaunchPlan = ProToolsLaunchPlan;
    static constexpr const char* installedLocation = "/Applications/Pro Tools.app";
    // Puts Pro Tools (its bundle identifier, at installedLocation) in the workspace's catalogue:
    // opening it starts this Pro Tools on the desktop and in the workspace, with the document as
    // the session it loads (as the loading mode set on proTools says). Every request is recorded
    // in `launches`.
    void install(LaunchPlan plan = {});
    std::vector<sk::OpenConfiguration> launches;
    // Pro Tools starts now, as install()'s launcher does; false when it runs already.
    bool startProTools(const sk::OpenConfiguration& configuration = {}, LaunchPlan plan = {});
    bool isRunning() const { return running_; }
    // Pro Tools quits now, or after this much virtual time: its windows go, it leaves the
    // workspace and its PTSL listener closes (the session it held stays as it was).
    void quitProTools();
    void quitProToolsAfter(std::chrono::nanoseconds delay);
    // The port its PTSL listener uses: chosen (and refusing connections) before it listens.
    int ptslPort();
    // The listener comes up now, or after this much virtual time (on that port).
    void startPTSL();
    void startPTSLAfter(std::chrono::nanoseconds delay);
    // A session file on disk, with these mono audio tracks, not open in Pro Tools.
    std::filesystem::path saveSessionFile(const std::string& name, const std::vector<std::string>& tracks = {});
    // The question Pro Tools shows while loading (see ptsim::LoadingDialog); Pro Tools runs.
    ptsim::LoadingDialog& loadingDialog();

    // --- What the open session holds now ---
    std::vector<std::string> trackNames() const;
    // The names of the tracks for which `holds` is true (soloed, muted, ...), in session order;
    // none without a session.
    std::vector<std::string> trackNamesWhere(const std::function<bool(const ptsim::Track&)>& holds) const;
    // The bodies of the calls Pro Tools received for a command, in arrival order.
    std::vector<nlohmann::json> bodiesOf(int command);
    // Every track's clips as `describe` writes them, sorted; a track without clips maps to an
    // empty list.
    std::map<std::string, std::vector<std::string>>
    clipsByTrack(const std::function<std::string(const ptsim::Clip&)>& describe) const;
    // The names of the clips on Pro Tools' clipboard, in its order.
    std::vector<std::string> clipboardNames() const;

    AutomationWorld world;
    ptsim::ProTools proTools;

    sk::ProcessId pid = 0;
    std::shared_ptr<ptsim::ProToolsInterface> ui;

private:
    void start(bool activates);
    void afterDelay(std::chrono::nanoseconds delay, std::function<void()> action);
    // Pro Tools' clock and timed work (its renders) on the world's virtual time; its quitting on
    // its own (a crash mid-bounce) quits it here.
    void followWorldTime();

    std::string bundleVersion_;
    bool running_ = false;
    bool listenerByLaunch_ = false;
    std::unique_ptr<ptsim::LoadingDialog> loadingDialog_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::stop_source pendingWork_; // ends the delayed work still waiting when the world goes
    struct ObservedInput;
    std::shared_ptr<ObservedInput> input_;
    sk::ax::ScopedBackend backend_;
    sk::ScopedEventSink sink_;
    QTemporaryDir sessions_;
    AXUIAutomator::RunningApplicationsLookup previousLookup_;
    std::shared_ptr<RepliesOnTheirWay> replies_ = std::make_shared<RepliesOnTheirWay>();
    // Timed work Pro Tools asked for, still on its way to the main thread's clock.
    std::shared_ptr<std::atomic<int>> timedWorkPosted_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<ptk::GRPCChannelPTSLTransport> transport_;
    std::unique_ptr<ptk::GRPCPTSLClient> client_;
};

} // namespace quenda::test
