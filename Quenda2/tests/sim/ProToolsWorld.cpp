/*
 * Runs a simulated Pro Tools inside the test process and ties it to the world's desktop, workspace
 * and virtual clock. The model in `proTools` lives as long as the world, while each start makes a
 * new process id and interface on top of it, so a session outlasts a quit and restart. Key and
 * mouse input goes through one lasting wrapper to the current interface. Delayed work waits on the
 * virtual clock and is guarded by `alive_`, so nothing that comes due late touches a destroyed
 * world. PTSL calls use a real local port, and `callInMotion()` tells the tests when virtual time
 * has to wait for them.
 */
#include "tests/sim/ProToolsWorld.h"

#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ptsl/CallRecord.h>

#include <TestSupport/Async.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>

namespace quenda::test {

// Pro Tools' input, seen by the test's observer first.
struct ProToolsWorld::ObservedInput final : ptsim::ApplicationInput {
    // Null until the first start(), and events that arrive before then go no further than the
    // observer.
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
    // Mouse events go straight to the target, as the observer is for keys only.
    void mouse(const sk::PostedEvent& event, sk::ax::ElementId window) override
    {
        if (target) {
            target->mouse(event, window);
        }
    }
};

ProToolsWorld::ProToolsWorld(ptsim::ProToolsOptions options, std::string bundleVersion)
    : proTools(std::move(options))
    , bundleVersion_(std::move(bundleVersion))
    , backend_(world.desktop->tree())
    , sink_(world.desktop)
{
    // Slow answers take virtual time, as a slow application takes real time.
    world.desktop->tree()->setTimeSpender([&time = world.time](std::chrono::nanoseconds spent) { time.spend(spent); });
    // Has to exist before start(), which hands it to the launched process and then sets its
    // target.
    input_ = std::make_shared<ObservedInput>();
    followWorldTime();
    start(true);
    previousLookup_ = AXUIAutomator::setRunningApplicationsLookup(
        [workspace = &world.workspace] { return workspace->runningApplications(); });
}

// Same wiring without start(): `ui` stays null and `pid` stays 0 until startProTools() runs.
ProToolsWorld::ProToolsWorld(NotRunning, ptsim::ProToolsOptions options, std::string bundleVersion)
    : proTools(std::move(options))
    , bundleVersion_(std::move(bundleVersion))
    , backend_(world.desktop->tree())
    , sink_(world.desktop)
{
    world.desktop->tree()->setTimeSpender([&time = world.time](std::chrono::nanoseconds spent) { time.spend(spent); });
    input_ = std::make_shared<ObservedInput>();
    followWorldTime();
    previousLookup_ = AXUIAutomator::setRunningApplicationsLookup(
        [workspace = &world.workspace] { return workspace->runningApplications(); });
}

// The order matters. `alive_` turns false first, so that delayed actions woken by the stop request
// end without running. The hooks that refer to `world` are then taken out while it still exists.
ProToolsWorld::~ProToolsWorld()
{
    *alive_ = false;
    // Work Pro Tools scheduled and never saw come due (a render the test did not wait for) ends
    // here, not suspended for ever with what it holds.
    pendingWork_.request_stop();
    // Lets the stopped sleeps resume and finish, which frees the actions they hold.
    world.time.runUntilIdle();
    client_.reset();
    transport_.reset();
    proTools.server().setProgressObserver({});
    world.desktop->tree()->setTimeSpender({});
    // Puts back the lookup found at construction, since the one installed there points into this
    // world's workspace.
    AXUIAutomator::setRunningApplicationsLookup(std::move(previousLookup_));
    loadingDialog_.reset();
    if (ui) {
        ui->quit();
    }
    if (world.workspace.catalogue()) {
        world.workspace.catalogue()->remove("com.avid.ProTools");
    }
}

void ProToolsWorld::start(bool activates)
{
    // The dialog was built on the old interface, so it goes before that interface is quit and
    // replaced.
    loadingDialog_.reset();
    if (ui) {
        ui->quit();
    }
    // With host version {2025, 10, 0} and no bundle version this gives "2025.10.0"; a given
    // "26.11" is registered as it stands.
    const std::string version = bundleVersion_.empty() ? ptsim::versionText(proTools.host().version()) : bundleVersion_;
    // The interface needs the process id and the process needs its input, so the wrapper is
    // registered first and pointed at the interface two steps later.
    pid = world.launch("com.avid.ProTools", version, input_);
    ui = std::make_shared<ptsim::ProToolsInterface>(world.desktop->tree(), pid, proTools);
    input_->target = ui;
    if (activates) {
        world.desktop->bringToFront(pid);
    }
    running_ = true;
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
            // Overwrites the flag on every track, so an empty list clears the selection. Names
            // that match no track are ignored, and tracks sharing a listed name are all selected.
            track.selected = std::find(names.begin(), names.end(), track.name) != names.end();
        }
    });
}

std::vector<std::string> ProToolsWorld::selectedTracks() const
{
    std::vector<std::string> names;
    proTools.inspect([&](const ptsim::ProToolsState& state) {
        if (!state.session) {
            return;
        }
        for (const ptsim::Track& track : state.session->tracks) {
            if (track.selected) {
                names.push_back(track.name);
            }
        }
    });
    return names;
}

sk::ax::Element ProToolsWorld::application() const
{
    return world.desktop->tree()->element(pid, sk::ax::Element::applicationId);
}

void ProToolsWorld::observeKeys(std::function<void(const sk::PostedEvent&)> observer)
{
    // Replaces any earlier observer. The wrapper is kept across restarts, so the observer is too.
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
        // A Pro Tools there from the start listens from the first call; one that was started
        // listens when its launch plan or the test says.
        ptsim::PTSLServer& server = proTools.server();
        // Three cases: a listener already up keeps its port; a Pro Tools running since
        // construction has its listener started here; otherwise the port is only reserved, and the
        // launch plan or the test brings the listener up.
        const int port = server.isRunning()               ? server.port()
                         : running_ && !listenerByLaunch_ ? server.start(server.port())
                                                          : ptslPort();
        ptk::GRPCTransportSettings settings;
        settings.reconnectFirstDelay = 20ms;
        settings.reconnectLongestDelay = 50ms;
        settings.connectAttemptTimeout = 1s;
        transport_ = std::make_shared<ptk::GRPCChannelPTSLTransport>("127.0.0.1", port, settings, world.time);
        // Captures the shared `replies_` and not `this`. The transport wrapper below gets the same
        // object, so callInMotion() can follow a call from both ends.
        proTools.server().setProgressObserver(
            [replies = replies_](const ptsim::CallRecord& call, ptsim::CallProgress progress) {
                replies->progressed(call, progress);
            });
        client_ = std::make_unique<ptk::GRPCPTSLClient>("127.0.0.1", port,
                                                        std::make_shared<NumberingPTSLTransport>(transport_, replies_),
                                                        "tests",
                                                        ptk::PTSLHeaderVersion::v2025_10,
                                                        ptk::RegistrationIdentity{"Velto", "Quenda Tests"}, world.time);
        // Reached only when the client is made. If the listener was down then, later calls return
        // the same client without connecting it.
        if (proTools.server().isRunning()) {
            runTask(client_->connect("Velto", "Quenda Tests"));
        }
    }
    return *client_;
}

} // namespace quenda::test

namespace quenda::test {

void ProToolsWorld::afterDelay(std::chrono::nanoseconds delay, std::function<void()> action)
{
    // A zero or negative delay runs the action before returning, so a default launch plan has its
    // listener up by the time startProTools() returns.
    if (delay <= std::chrono::nanoseconds(0)) {
        action();
        return;
    }
    // Runs on its own; the world's clock never resumes it once the world has gone.
    [[maybe_unused]] auto later = [](sk::VirtualTime& time, std::chrono::nanoseconds wait, std::weak_ptr<bool> alive,
                                     std::stop_token stop, std::function<void()> then) -> QCoro::Task<void> {
        // Everything the coroutine needs comes in as parameters, which its frame keeps. Captures
        // would be gone after the first suspension, because the lambda is a temporary.
        const sk::SleepResult slept = co_await time.sleep(wait, stop);
        // A stopped sleep does not count as elapsed. The `alive_` check comes on top because the
        // actions usually hold `this`.
        if (const auto living = alive.lock(); slept == sk::SleepResult::elapsed && living && *living) {
            then();
        }
    }(world.time, delay, alive_, pendingWork_.get_token(), std::move(action));
}

void ProToolsWorld::followWorldTime()
{
    proTools.setClock(world.time);
    proTools.setScheduler(
        [this, alive = std::weak_ptr<bool>(alive_), posted = timedWorkPosted_](std::chrono::nanoseconds delay,
                                                                                std::function<void()> work) {
            // The due time is fixed when the work is asked for, so the trip to the main thread
            // does not lengthen the delay. Work due in 100 ms that gets there 30 ms of virtual
            // time later waits 70 ms; if it is already due, it runs at once.
            const sk::MonotonicInstant due = world.time.monotonicNow() + delay;
            // Pro Tools asks from any thread (a PTSL call's); the world's time runs on the main thread.
            ++*posted;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive, posted, due, work = std::move(work)]() mutable {
                    if (const auto living = alive.lock(); living && *living) {
                        afterDelay(due - world.time.monotonicNow(), std::move(work));
                    }
                    // Lowered only after the work is on the clock or has run, so callInMotion()
                    // sees no gap in between. The counter is shared, so this holds even when the
                    // world has gone.
                    --*posted;
                },
                Qt::QueuedConnection);
        });
    proTools.setQuitHandler([this] { quitProTools(); });
}

// Reads only `ptslAfter` from the plan; `failure` and `startsProcess` are dealt with by
// install()'s launcher.
bool ProToolsWorld::startProTools(const sk::OpenConfiguration& configuration, LaunchPlan plan)
{
    if (running_) {
        return false;
    }
    // Reserves the port before anything starts, so a test can probe it while the listener is still
    // down.
    ptslPort();
    // Stays set for the rest of the world's life: from here on ptsl() no longer starts the
    // listener by itself.
    listenerByLaunch_ = true;
    if (configuration.document) {
        // What Pro Tools does with the document it was started with: it begins loading it.
        try {
            proTools.openSession(*configuration.document);
        } catch (const std::exception&) {
            // A file it cannot open leaves it running without a session.
        }
    }
    start(configuration.activates);
    // Comes after start(), because startPTSLAfter() does nothing unless `running_` is set when the
    // delay ends. With 3 s the port refuses at 2999 ms and accepts at 3000 ms; with no value the
    // listener stays down.
    if (plan.ptslAfter) {
        startPTSLAfter(*plan.ptslAfter);
    }
    return true;
}

void ProToolsWorld::install(LaunchPlan plan)
{
    if (!world.workspace.catalogue()) {
        world.workspace.setCatalogue(std::make_shared<sk::ApplicationCatalogue>());
    }
    sk::InstalledApplication application;
    application.bundleIdentifier = "com.avid.ProTools";
    application.location = installedLocation;
    // The catalogue is shared and may outlive this world, so the launcher checks `alive_` before
    // it uses `this`.
    application.launch = [this, alive = std::weak_ptr<bool>(alive_),
                          plan](sk::OpenConfiguration configuration) -> QCoro::Task<std::optional<std::string>> {
        const auto living = alive.lock();
        if (!living || !*living) {
            co_return std::string("Pro Tools is not installed");
        }
        // Recorded before the plan is looked at, so refused launches and those without a process
        // count too.
        launches.push_back(configuration);
        if (plan.failure) {
            co_return plan.failure;
        }
        if (plan.startsProcess) {
            // The result is not used: opening a Pro Tools that already runs changes nothing and
            // still reports success.
            startProTools(configuration, plan);
        }
        co_return std::nullopt;
    };
    world.workspace.catalogue()->add(std::move(application));
}

// Does nothing when Pro Tools is not running, so a delayed quit may come due after another one.
// `pid` and `ui` keep their last values until the next start.
void ProToolsWorld::quitProTools()
{
    if (!running_) {
        return;
    }
    running_ = false;
    loadingDialog_.reset();
    ui->quit();
    world.quit(pid);
    proTools.server().stop();
}

void ProToolsWorld::quitProToolsAfter(std::chrono::nanoseconds delay)
{
    // The timer is not tied to one run: after a quit and restart within the delay, it quits the
    // new run.
    afterDelay(delay, [this] { quitProTools(); });
}

int ProToolsWorld::ptslPort()
{
    ptsim::PTSLServer& server = proTools.server();
    // Port 0 means none has been chosen yet. Later calls return the reserved port, so a client
    // made early and a listener started late meet on the same one.
    return server.port() != 0 ? server.port() : server.reservePort();
}

void ProToolsWorld::startPTSL()
{
    proTools.server().start(ptslPort());
}

void ProToolsWorld::startPTSLAfter(std::chrono::nanoseconds delay)
{
    afterDelay(delay, [this] {
        // Checked when the delay ends, so a Pro Tools that quit in the meantime does not get a
        // listener.
        if (running_) {
            startPTSL();
        }
    });
}

std::filesystem::path ProToolsWorld::saveSessionFile(const std::string& name, const std::vector<std::string>& tracks)
{
    // Made in a Pro Tools of its own, so that this one's session and events stay untouched.
    ptsim::ProTools maker;
    ptsim::NewSession wanted;
    wanted.name = name;
    // The same temporary folder that openSession() uses. It is deleted with the world, so the
    // returned path is good only until then.
    wanted.location = sessions_.path().toStdString();
    maker.createSession(wanted);
    maker.editSession([&](ptsim::Session& session) {
        for (const std::string& track : tracks) {
            session.tracks.push_back(ptsim::makeTrack(track));
        }
    });
    // Read while the session is still open, since closing it ends the maker's session.
    const std::filesystem::path file = maker.session()->sessionFile();
    maker.closeSession(true);
    return file;
}

// Needs a started Pro Tools, because the dialog is built on `*ui`. Starting or quitting destroys
// it, so fetch it again afterwards and do not keep the reference.
ptsim::LoadingDialog& ProToolsWorld::loadingDialog()
{
    if (!loadingDialog_) {
        loadingDialog_ = std::make_unique<ptsim::LoadingDialog>(*ui);
    }
    return *loadingDialog_;
}

// Needs an open session, unlike selectedTracks() and trackNamesWhere(), which return an empty list
// without one.
std::vector<std::string> ProToolsWorld::trackNames() const
{
    std::vector<std::string> names;
    proTools.inspect([&](const ptsim::ProToolsState& state) {
        for (const ptsim::Track& track : state.session->tracks) {
            names.push_back(track.name);
        }
    });
    return names;
}

std::vector<std::string> ProToolsWorld::trackNamesWhere(const std::function<bool(const ptsim::Track&)>& holds) const
{
    std::vector<std::string> names;
    // Works on a copy of the session, so `holds` runs outside inspect().
    if (const std::optional<ptsim::Session> held = proTools.session()) {
        for (const ptsim::Track& track : held->tracks) {
            if (holds(track)) {
                names.push_back(track.name);
            }
        }
    }
    return names;
}

std::vector<nlohmann::json> ProToolsWorld::bodiesOf(int command)
{
    std::vector<nlohmann::json> bodies;
    for (const ptsim::CallRecord& call : proTools.server().calls()) {
        if (call.command() == command) {
            bodies.push_back(call.body);
        }
    }
    return bodies;
}

std::map<std::string, std::vector<std::string>>
ProToolsWorld::clipsByTrack(const std::function<std::string(const ptsim::Clip&)>& describe) const
{
    std::map<std::string, std::vector<std::string>> clips;
    proTools.inspect([&](const ptsim::ProToolsState& state) {
        for (const ptsim::Track& track : state.session->tracks) {
            // Indexing alone inserts the empty list. Tracks that share a name share one list.
            clips[track.name];
        }
        for (const ptsim::Clip& clip : state.session->clips) {
            // A clip whose track id matches no track is left out.
            if (const ptsim::Track* track = state.session->trackWithId(clip.trackId)) {
                clips[track->name].push_back(describe(clip));
            }
        }
    });
    for (auto& [name, list] : clips) {
        // Sorted so that expected values do not depend on the order in which the session stores
        // its clips.
        std::sort(list.begin(), list.end());
    }
    return clips;
}

std::vector<std::string> ProToolsWorld::clipboardNames() const
{
    std::vector<std::string> names;
    proTools.inspect([&](const ptsim::ProToolsState& state) {
        for (const ptsim::Clip& clip : state.clipboard) {
            names.push_back(clip.name);
        }
    });
    return names;
}

} // namespace quenda::test

namespace quenda::test {

bool ProToolsWorld::callInMotion()
{
    // Either source is enough: timed work still waiting for the main thread's event loop keeps
    // this true even when no call is under way.
    return *timedWorkPosted_ > 0 || replies_->any(proTools.server().isRunning());
}

} // namespace quenda::test
