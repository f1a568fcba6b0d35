#include <Quenda2/automation/tracks/TrackNaming.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>

#include <chrono>
#include <exception>

// The anchor is the one track this program puts into the user's session for its own use: it
// must not stay there. Deleting it is tried hard, and what cannot be deleted is at least named
// so that the user sees it is ours and may go.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;

constexpr std::int64_t deletionAttempts = 3;
constexpr auto betweenDeletions = 400ms;

std::string freshAnchorName()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return std::string(TrackNaming::anchorPrefix) + " " + uuid.left(6).toStdString();
}

} // namespace

QCoro::Task<std::optional<std::string>> TrackNaming::createAnchorTrack()
{
    co_await sk::resumeOnMain();
    const std::string asked = freshAnchorName();
    std::vector<std::string> created;
    std::exception_ptr failure;
    try {
        created = co_await ptsl_.createNewTracks(1, asked, ptk::PTSLTrackFormat::mono, ptk::PTSLNewTrackType::audio,
                                                 ptk::PTSLTrackTimebase::samples, ptk::PTSLTrackInsertionPoint::first,
                                                 std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        automationLogger().error("topOfSession: couldn't create anchor track: ", pub(sk::describe(failure)));
        co_return std::nullopt;
    }

    // An empty name would make every later deletion a silent no-op, leaving the track behind.
    std::string name;
    if (!created.empty() && !created.front().empty()) {
        name = created.front();
    } else if (std::optional<std::string> found = co_await findAnchorTrack()) {
        name = *found;
    } else {
        name = asked;
    }
    automationLogger().notice("topOfSession: created anchor '", pub(name), "' at First (createTracks returned ",
                              pub(static_cast<std::int64_t>(created.size())), " names, asked for '", pub(asked), "')");
    co_return name;
}

QCoro::Task<std::optional<std::string>> TrackNaming::findAnchorTrack()
{
    co_await sk::resumeOnMain();
    // A list that cannot be read shows no anchor.
    std::vector<ptk::Track> tracks;
    try {
        tracks = co_await ptsl_.trackList();
    } catch (...) {
        tracks.clear();
    }
    for (const ptk::Track& track : tracks) {
        if (track.name.starts_with(anchorPrefix)) {
            co_return track.name;
        }
    }
    co_return std::nullopt;
}

namespace {

// One deletion of one track; why it failed, none when it went. Never throws.
QCoro::Task<std::optional<std::string>> deleteOnce(ProToolsTrackDeletion& deletion, std::string name)
{
    std::vector<std::string> names;
    names.push_back(std::move(name));
    std::optional<std::string> failure;
    try {
        co_await deletion.deleteTracks(std::move(names));
    } catch (...) {
        failure = sk::describe(std::current_exception());
    }
    co_return failure;
}

} // namespace

QCoro::Task<std::optional<std::string>>
TrackNaming::deleteAnchorTrack(std::string name, std::vector<std::string>& warnings, std::stop_token stop)
{
    co_await sk::resumeOnMain();
    ProToolsTrackDeletion deletion(ptsl_, windowOps_, sleeper_, workspace_);
    for (std::int64_t attempt = 1; attempt <= deletionAttempts; ++attempt) {
        const std::optional<std::string> failure = co_await deleteOnce(deletion, name);
        if (!failure) {
            if (attempt > 1) {
                automationLogger().notice("topOfSession: anchor '", pub(name), "' deleted on attempt ", pub(attempt));
            }
            co_return std::nullopt;
        }
        automationLogger().error("topOfSession: delete of anchor '", pub(name), "' failed on attempt ", pub(attempt),
                                 ": ", pub(*failure));
        if (attempt < deletionAttempts) {
            // A cancelled job only shortens the pause: the anchor must still go.
            co_await sleeper_.sleep(betweenDeletions, stop);
        }
    }

    // Pro Tools may have given the track another name than it reported.
    std::string lastTried = name;
    if (const std::optional<std::string> found = co_await findAnchorTrack(); found && *found != name) {
        automationLogger().notice("topOfSession: anchor is actually named '", pub(*found),
                                  "' \u2014 retrying the delete with that");
        lastTried = *found;
        if (!(co_await deleteOnce(deletion, lastTried)).has_value()) {
            co_return std::nullopt;
        }
    }

    const std::string leftover(leftoverAnchorName);
    std::exception_ptr renameFailure;
    try {
        co_await ptsl_.renameTargetTrack(lastTried, leftover);
    } catch (...) {
        renameFailure = std::current_exception();
    }
    if (!renameFailure) {
        warnings.push_back(leftoverAnchorWarning(leftover));
        automationLogger().error("topOfSession: anchor '", pub(name), "' could not be deleted \u2014 renamed to '",
                                 pub(leftover), "'");
        co_return leftover;
    }
    // The user must be told the name the track really bears, not one it never got.
    warnings.push_back(leftoverAnchorWarning(lastTried));
    automationLogger().error("topOfSession: anchor '", pub(name), "' could not be deleted nor renamed to '",
                             pub(leftover), "' (", pub(sk::describe(renameFailure)), ") \u2014 left as '",
                             pub(lastTried), "'");
    co_return lastTried;
}

std::string TrackNaming::leftoverAnchorWarning(const std::string& trackName)
{
    return "A placement helper track is left in the session \u2014 delete \u201C" + trackName + "\u201D";
}

std::string TrackNaming::timelineLocationText(const ptk::TimelineLocation& location)
{
    return " '" + location.location + "' (" + std::string(sk::coding::rawValue(location.time_type)) + ")";
}

} // namespace quenda
