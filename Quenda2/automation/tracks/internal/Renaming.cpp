#include <Quenda2/automation/tracks/TrackNaming.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/tracks/UniqueTrackName.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>

#include <exception>
#include <filesystem>
#include <string_view>

namespace quenda {

namespace {

using sk::log::pub;

// The names a rename's alternative must not repeat, compared ignoring letter case.
sk::text::CanonicalSet lowercasedWith(const sk::text::CanonicalSet& names, const std::string& extra)
{
    sk::text::CanonicalSet lowered;
    for (const std::string& name : names) {
        lowered.insert(sk::text::lowercased(name));
    }
    lowered.insert(sk::text::lowercased(extra));
    return lowered;
}

} // namespace

QCoro::Task<std::string> TrackNaming::renameTrack(std::string currentName, std::string desiredName,
                                                  sk::text::CanonicalSet& sessionNames)
{
    co_await sk::resumeOnMain();
    if (desiredName == currentName) {
        co_return currentName;
    }

    std::exception_ptr refusal;
    try {
        co_await ptsl_.renameTargetTrack(currentName, desiredName);
    } catch (...) {
        refusal = std::current_exception();
    }
    if (!refusal) {
        sessionNames.erase(currentName);
        sessionNames.insert(desiredName);
        co_return desiredName;
    }

    // Most often another track holds the name already, one Pro Tools sees and our set did not.
    const std::string alternative = uniqueTrackName(desiredName, lowercasedWith(sessionNames, desiredName));
    automationLogger().notice("rename: '", pub(currentName), "' \u2192 '", pub(desiredName), "' refused (",
                              pub(sk::describe(refusal)), ") \u2014 retrying as '", pub(alternative), "'");
    // A second refusal reaches the caller as it is; the set still holds the current name.
    co_await ptsl_.renameTargetTrack(currentName, alternative);
    sessionNames.erase(currentName);
    sessionNames.insert(alternative);
    co_return alternative;
}

} // namespace quenda
