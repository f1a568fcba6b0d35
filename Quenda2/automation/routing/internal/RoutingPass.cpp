// The routing pass: every routed track's output set to its destination, one destination at a
// time, and the queue's retry of what a run could not route.

#include <Quenda2/automation/routing/RoutingSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/routing/DAWRouting.h>
#include <Quenda2/automation/tracks/ProToolsStripSilence.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::priv;
using sk::log::pub;

// Pro Tools needs a moment between two output changes before its pop-ups answer again.
constexpr auto betweenDestinations = 600ms;

// One output to set and the tracks that get it, passed to the routing together in a single call.
struct Destination {
    std::string name;
    std::vector<std::string> tracks;
};

// As the folder match compares: lower-cased, blanks trimmed.
std::string folderKey(std::string_view name)
{
    // Normalising to NFC makes an accented letter compare equal whether it is stored as one
    // character or as a letter plus a combining mark. " Drums " becomes "drums".
    return sk::text::nfc(sk::text::trimmingWhitespace(sk::text::lowercased(name)));
}

bool namesRoutingFolder(const std::string& route, const std::map<std::string, std::string>& folderInputs)
{
    // The map is keyed by the names as read, so a direct lookup would miss a difference in case or
    // blanks; each key is converted and compared instead.
    const std::string key = folderKey(route);
    return std::any_of(folderInputs.begin(), folderInputs.end(),
                       [&](const auto& entry) { return folderKey(entry.first) == key; });
}

// Each track's destination, grouped: destinations in order of first appearance, tracks in job
// order. A folder that exposes no input bus leaves its tracks' outputs alone.
std::vector<Destination> destinationsOf(const std::vector<RouteAssignment>& assignments,
                                        const std::map<std::string, std::string>& folderInputs)
{
    std::vector<Destination> destinations;
    for (const RouteAssignment& assignment : assignments) {
        // Turns the assigned route into the output to set. No value is a deliberate skip, not a
        // failure: the track joins no destination and so never appears in the pass's result.
        const std::optional<std::string> destination = RoutingSteps::folderInputBus(assignment.route, folderInputs);
        if (!destination) {
            automationLogger().notice("routing: folder '", pub(assignment.route),
                                      "' exposes no input bus \u2014 leaving '", pub(assignment.track),
                                      "' output untouched (it is still placed in the folder)");
            continue;
        }
        if (namesRoutingFolder(assignment.route, folderInputs)) {
            automationLogger().notice("routing: '", pub(assignment.track), "' folder '", pub(assignment.route),
                                      "' \u2192 input bus '", pub(*destination), "'");
        }
        // Grouping goes by the resolved name, compared exactly. A track sent to folder Drums and
        // another sent straight to Bus 1 share one destination when both resolve to Bus 1. The
        // linear search over a vector keeps the order of first appearance, which a sorted map
        // would lose.
        const auto known = std::find_if(destinations.begin(), destinations.end(),
                                        [&](const Destination& entry) { return entry.name == *destination; });
        if (known == destinations.end()) {
            destinations.push_back(Destination{*destination, {assignment.track}});
        } else {
            known->tracks.push_back(assignment.track);
        }
    }
    return destinations;
}

// With I/O Setup open nothing is routed: each assignment as given, its routes once each.
RoutingRetryResult allFailed(const std::vector<RouteAssignment>& assignments)
{
    // Two tracks on Bus 1 give one routing failure but two failed assignments, so the report stays
    // short while no track is lost for a retry.
    RoutingRetryResult result;
    for (const RouteAssignment& assignment : assignments) {
        if (std::find(result.routingFailures.begin(), result.routingFailures.end(), assignment.route)
            == result.routingFailures.end()) {
            result.routingFailures.push_back(assignment.route);
        }
    }
    result.failedRouteAssignments = assignments;
    return result;
}

} // namespace

// Sets the outputs destination by destination and returns what failed. A failed destination
// doesn't end the pass, and an empty result means that no attempt failed, which also holds when
// the pass was stopped or tracks were left untouched.
QCoro::Task<RoutingRetryResult> RoutingSteps::routingPass(std::vector<RouteAssignment> assignments,
                                                          std::stop_token stop)
{
    co_await sk::resumeOnMain();
    if (assignments.empty()) {
        co_return RoutingRetryResult{};
    }

    // Whatever an earlier step left up would catch the routing pop-ups' clicks.
    if (const auto application =
            AXUIAutomator::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_))) {
        // The clean-up comes before the I/O Setup test, so that test sees the windows as they
        // stand after it. When no application element is found, both are skipped and the pass goes
        // on.
        windowOps_.dismissScrollToTrackDialog();
        ProToolsAX::dismissOrphanPopUpMenu(*application, sleeper_, workspace_);
        ProToolsAX::dismissUnexpectedModal(*application, {}, sleeper_, workspace_);
        if (AXUIAutomator::axWindowTitled(*application, "I/O Setup")) {
            automationLogger().error("routing: I/O Setup is still open \u2014 skipping the routing pass (",
                                     pub(static_cast<std::int64_t>(assignments.size())),
                                     " assignment(s)) rather than clicking into a modal");
            co_return allFailed(assignments);
        }
    }

    ProToolsStripSilence stripSilenceWindow(ptsl_, windowOps_, sleeper_, workspace_);
    auto closing = stripSilenceWindow.closeWindow();
    co_await std::move(closing);
    // The folder inputs are read anew for each pass, so a retry works with the buses the folders
    // show now.
    auto readingInputs = routeDiscovery_.routingFolderInputs();
    const RoutingFolderInputs folders = co_await std::move(readingInputs);

    const std::vector<Destination> destinations = destinationsOf(assignments, folders.inputs);
    RoutingRetryResult result;
    for (std::size_t index = 0; index < destinations.size(); ++index) {
        const Destination& destination = destinations[index];
        // Destinations not reached are not recorded as failures; the result holds only those that
        // were tried and failed. Outputs already set stay as they are.
        if (stop.stop_requested()) {
            automationLogger().notice("routing: cancelled before '", pub(destination.name), "' \u2014 ",
                                      pub(static_cast<std::int64_t>(destinations.size() - index)),
                                      " bus(es) left unrouted");
            co_return result;
        }
        // The pause falls between destinations only, so a pass with a single destination doesn't
        // wait.
        if (index > 0) {
            // A stop only shortens the pause: this destination is still routed.
            auto pausing = sleeper_.sleep(betweenDestinations, stop);
            co_await std::move(pausing);
        }
        // The exception is kept for the log line below, and catching it per destination lets the
        // remaining ones still be tried.
        std::exception_ptr failure;
        try {
            auto applying = routing_.apply(destination.tracks, destination.name);
            co_await std::move(applying);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            continue;
        }
        // A failure counts for the whole group, and it is recorded under the resolved name rather
        // than the route first assigned. If Kick and Snare were sent to folder Drums on Bus 1, the
        // result holds Bus 1 once and two assignments to Bus 1.
        result.routingFailures.push_back(destination.name);
        for (const std::string& track : destination.tracks) {
            result.failedRouteAssignments.push_back(RouteAssignment{track, destination.name});
        }
        automationLogger().error("importAudio routing failed for ",
                                 priv(static_cast<std::int64_t>(destination.tracks.size())), " track(s) on '",
                                 pub(destination.name), "': ", pub(sk::describe(failure)));
    }
    co_return result;
}

QCoro::Task<RoutingRetryResult> RoutingSteps::rerunRoutingPass(std::vector<RouteAssignment> assignments)
{
    co_await sk::resumeOnMain();
    // Takes the same kind of list that a pass returns as its failed assignments, and goes through
    // every step again, including the clean-up and the I/O Setup test. The caller cannot hand in a
    // stop token here.
    auto passing = routingPass(std::move(assignments));
    co_return co_await std::move(passing);
}

} // namespace quenda
