#include "tests/sim/ProToolsWorld.h"

#include <ProToolsSimulator/model/Track.h>

#include <algorithm>

namespace quenda::test {

ProToolsWorld::ProToolsWorld(ptsim::ProToolsOptions options)
    : proTools(std::move(options))
    , backend_(world.desktop->tree())
    , sink_(world.desktop)
{
    const auto input = std::make_shared<ptsim::ForwardedInput>();
    pid = world.launch("com.avid.ProTools", ptsim::versionText(proTools.host().version()), input);
    ui = std::make_shared<ptsim::ProToolsInterface>(world.desktop->tree(), pid, proTools);
    input->target = ui;
    world.desktop->bringToFront(pid);
    previousLookup_ = AXUIAutomator::setRunningApplicationsLookup(
        [workspace = &world.workspace] { return workspace->runningApplications(); });
}

ProToolsWorld::~ProToolsWorld()
{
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

sk::ax::Element ProToolsWorld::element(sk::ax::ElementId id) const
{
    return world.desktop->tree()->element(pid, id);
}

} // namespace quenda::test
