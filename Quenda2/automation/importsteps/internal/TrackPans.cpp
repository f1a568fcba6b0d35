#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <SystemKit/coding/EnumCoding.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Pans each imported track that came from one side of a stereo file all the way to that side,
// by stepping its mono pan slider in the Edit window's I/O view. A track that cannot be panned
// is named back to the caller, which asks the user to pan it by hand.
namespace quenda {

namespace {

using sk::log::pub;

// On the slider's own scale, as it reports its value.
int targetValue(TrackPan pan)
{
    return pan == TrackPan::hardRight ? 100 : -100;
}

// The track's mono pan slider in its best-ranked group of the Edit window; none for a track that
// is not there, whose I/O section is not in the tree, or that is stereo.
std::optional<sk::ax::Element> monoPanSliderOf(DAWWindowOps& windowOps, const std::string& name)
{
    const std::optional<std::vector<sk::ax::Element>> groups = windowOps.trackGroup(name);
    if (!groups || groups->empty()) {
        return std::nullopt;
    }
    return ProToolsAX::monoPanSlider(groups->front());
}

} // namespace

QCoro::Task<std::vector<std::string>>
ImportSteps::applyTrackPans(std::vector<std::pair<std::string, TrackPan>> requests)
{
    std::vector<std::string> notPanned;
    if (requests.empty()) {
        co_return notPanned;
    }
    // The pan sliders live in the I/O view; whatever it did, each track below finds out for itself.
    auto showingIO = windowOps().setIOView();
    co_await std::move(showingIO);

    for (const auto& [name, pan] : requests) {
        const std::optional<sk::ax::Element> slider = monoPanSliderOf(windowOps(), name);
        if (!slider) {
            automationLogger().error("pan: no mono pan slider for '", pub(name), "' \u2014 left centred");
            notPanned.push_back(name);
            continue;
        }
        const int target = targetValue(pan);
        const std::optional<int> reached = ProToolsTrackDeletion::stepSlider(*slider, target);
        if (reached == target) {
            automationLogger().notice("pan: '", pub(name), "' \u2192 ", pub(sk::coding::rawValue(pan)));
            continue;
        }
        const std::string stoppedAt = reached ? std::to_string(*reached) : std::string("unreadable");
        automationLogger().error("pan: '", pub(name), "' stopped at ", pub(stoppedAt), ", wanted ", pub(target));
        notPanned.push_back(name);
    }
    co_return notPanned;
}

} // namespace quenda
