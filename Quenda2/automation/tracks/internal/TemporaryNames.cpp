// Giving the rows set aside before a template's session data came in their names back. A name
// left with its temporary suffix is the one trace of the set-aside the user could not explain, so
// every such name is reported, with how to mend it.

#include <Quenda2/automation/tracks/TrackNaming.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;

} // namespace

QCoro::Task<void> TrackNaming::restoreTemporaryNames(std::vector<RenamePair> pairs, std::vector<std::string>& warnings)
{
    if (pairs.empty()) {
        co_return;
    }
    co_await sk::resumeOnMain();
    for (const auto& [before, temporary] : pairs) {
        std::exception_ptr failure;
        try {
            co_await ptsl_.renameTargetTrack(temporary, before);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            automationLogger().error("template: couldn't rename '", pub(temporary), "' back to '", pub(before),
                                     "': ", pub(sk::describe(failure)));
        }
    }

    std::vector<ptk::Track> tracks;
    try {
        tracks = co_await ptsl_.trackList();
    } catch (...) {
        // Without a list there is nothing to check against; the failed renames are logged already.
        co_return;
    }
    std::set<std::string> listed;
    for (const ptk::Track& track : tracks) {
        listed.insert(track.name);
    }
    std::vector<std::string> kept;
    for (const auto& [before, temporary] : pairs) {
        if (listed.contains(temporary)) {
            kept.push_back(temporary);
        }
    }
    if (kept.empty()) {
        co_return;
    }
    automationLogger().error("template: ", pub(static_cast<std::int64_t>(kept.size())),
                             " track(s) kept their temporary name [", pub(sk::text::joined(kept, " | ")), "]");
    std::vector<std::string> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    warnings.push_back("Some tracks kept a temporary name \u2014 rename " + sk::text::joined(sorted, ", ")
                       + " (drop the \u201C-qn\u201D)");
}

} // namespace quenda
