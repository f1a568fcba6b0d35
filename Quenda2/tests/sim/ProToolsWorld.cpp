#include "tests/sim/ProToolsWorld.h"

#include <ProToolsSimulator/model/Track.h>

#include <TestSupport/Async.h>

#include <algorithm>
#include <chrono>

namespace quenda::test {

// Pro Tools' input, seen by the test's observer first.
struct ProToolsWorld::ObservedInput final : ptsim::ApplicationInput {
    std::shared_ptr<ptsim::ApplicationInput> target;
    std::function<void(const sk::PostedEvent&)> observer;

    void key(const sk::PostedEvent& event) override
    {
        if (observer) {
            observer(event);
        }
        if (target) {
            target->key(event);
        }
    }
    void mouse(const sk::PostedEvent& event, sk::ax::ElementId window) override
    {
        if (target) {
            target->mouse(event, window);
        }
    }
};

ProToolsWorld::ProToolsWorld(ptsim::ProToolsOptions options)
    : proTools(std::move(options))
    , backend_(world.desktop->tree())
    , sink_(world.desktop)
{
    // Slow answers take virtual time, as a slow application takes real time.
    world.desktop->tree()->setTimeSpender([&time = world.time](std::chrono::nanoseconds spent) { time.spend(spent); });
    input_ = std::make_shared<ObservedInput>();
    pid = world.launch("com.avid.ProTools", ptsim::versionText(proTools.host().version()), input_);
    ui = std::make_shared<ptsim::ProToolsInterface>(world.desktop->tree(), pid, proTools);
    input_->target = ui;
    world.desktop->bringToFront(pid);
    previousLookup_ = AXUIAutomator::setRunningApplicationsLookup(
        [workspace = &world.workspace] { return workspace->runningApplications(); });
}

ProToolsWorld::~ProToolsWorld()
{
    client_.reset();
    transport_.reset();
    world.desktop->tree()->setTimeSpender({});
    AXUIAutomator::setRunningApplicationsLookup(std::move(previousLookup_));
    ui->quit();
}

void ProToolsWorld::openSession(const std::string& name, const std::vector<std::string>& tracks)
{
    ptsim::NewSession wanted;
    wanted.name = name;
    wanted.location = sessions_.path().toStdString();
    proTools.createSession(wanted);
    proTools.editSession([&](ptsim::Session& session) {
        for (const std::string& track : tracks) {
            session.tracks.push_back(ptsim::makeTrack(track));
        }
    });
}

void ProToolsWorld::select(const std::vector<std::string>& names)
{
    proTools.editSession([&](ptsim::Session& session) {
        for (ptsim::Track& track : session.tracks) {
            track.selected = std::find(names.begin(), names.end(), track.name) != names.end();
        }
    });
}

sk::ax::Element ProToolsWorld::application() const
{
    return world.desktop->tree()->element(pid, sk::ax::Element::applicationId);
}

void ProToolsWorld::observeKeys(std::function<void(const sk::PostedEvent&)> observer)
{
    input_->observer = std::move(observer);
}

sk::ax::Element ProToolsWorld::element(sk::ax::ElementId id) const
{
    return world.desktop->tree()->element(pid, id);
}

} // namespace quenda::test

namespace quenda::test {

ptk::GRPCPTSLClient& ProToolsWorld::ptsl()
{
    using namespace std::chrono_literals;
    if (!client_) {
        const int port = proTools.server().start(0);
        ptk::GRPCTransportSettings settings;
        settings.reconnectFirstDelay = 20ms;
        settings.reconnectLongestDelay = 50ms;
        settings.connectAttemptTimeout = 1s;
        transport_ = std::make_shared<ptk::GRPCChannelPTSLTransport>("127.0.0.1", port, settings, world.time);
        client_ = std::make_unique<ptk::GRPCPTSLClient>("127.0.0.1", port, transport_, "tests",
                                                        ptk::PTSLHeaderVersion::v2025_10,
                                                        ptk::RegistrationIdentity{"Velto", "Quenda Tests"}, world.time);
        runTask(client_->connect("Velto", "Quenda Tests"));
    }
    return *client_;
}

} // namespace quenda::test
