#include <Quenda2/automation/templates/ProToolsTemplateTrackMatcher.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/tracks/ClipboardGuard.h>
#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/model/CoreError.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <chrono>
#include <exception>

// Clips travel from an imported track to its template copy through Pro Tools' clipboard (PTSL's
// Cut and Paste). While they are on the clipboard the next Cut would destroy them, so a move
// whose paste back fails leaves them there, keeps the copy, and no further Cut (not even the one
// the legacy track deletion makes) happens while the client's clipboard guard holds them: in this
// run, in later runs and in every other Cut-based step.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;

constexpr std::chrono::milliseconds afterCut{200};
constexpr std::chrono::milliseconds beforeSecondPaste{500};
constexpr std::chrono::milliseconds afterPaste{300};
constexpr int automationConfirmationBudgetMs = 1500;
constexpr long deleteAttempts = 2;
constexpr std::chrono::milliseconds afterDelete{200};
constexpr int deleteCheckReads = 3;
constexpr int deleteCheckDelayMs = 750;

// From sample 0 to the largest signed 32-bit sample: the whole track, so that clips paste back
// where they were cut from.
constexpr const char* wholeTimelineIn = "0";
constexpr const char* wholeTimelineOut = "2147483647";
constexpr const char* playStartMarker = "0";

} // namespace

QCoro::Task<void> ProToolsTemplateTrackMatcher::selectWholeTrack(std::string name)
{
    const std::optional<ptk::PTSLTimelineLocationType> inSamples = ptk::PTSLTimelineLocationType::samples;
    co_await ptsl_.setTimelineSelectionWithRolls(wholeTimelineIn, wholeTimelineOut, playStartMarker, inSamples);
    co_await ptsl_.selectTracksByName(std::vector<std::string>(1, name), ptk::PTSLSelectionMode::replace);
}

QCoro::Task<void> ProToolsTemplateTrackMatcher::moveClips(std::string source, std::string destination)
{
    auto holding = clipboard_->held();
    if (const std::vector<std::string> held = co_await std::move(holding); !held.empty()) {
        throw CoreError::automationFailed("no Cut while the clips of " + ClipboardGuard::quotedList(held)
                                          + " are on Pro Tools' clipboard");
    }
    co_await selectWholeTrack(source);
    co_await ptsl_.cut();
    co_await pause(afterCut);

    std::exception_ptr failure;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        failure = nullptr;
        try {
            co_await selectWholeTrack(destination);
            co_await ptsl_.paste();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            break;
        }
        if (attempt == 1) {
            automationLogger().error("templateMatch: paste onto '", pub(destination), "' failed once (",
                                     pub(sk::describe(failure)), ") \u2014 retrying");
            co_await pause(beforeSecondPaste);
        }
    }
    if (failure) {
        automationLogger().error("templateMatch: paste onto '", pub(destination),
                                 "' failed twice \u2014 pasting back onto '", pub(source), "'");
        std::exception_ptr backFailure;
        try {
            co_await selectWholeTrack(source);
            co_await ptsl_.paste();
        } catch (...) {
            backFailure = std::current_exception();
        }
        if (backFailure) {
            // The clips are only on the clipboard now: nothing may cut again until the user has
            // pasted them back.
            automationLogger().error("templateMatch: pasting back onto '", pub(source), "' failed (",
                                     pub(sk::describe(backFailure)), ") \u2014 its clips are on Pro Tools' clipboard");
            co_await clipboard_->strand(std::vector<std::string>(1, source));
            throw ClipsOnClipboard(sk::describe(failure));
        }
        std::rethrow_exception(failure);
    }
    co_await pause(afterPaste);

    const std::optional<sk::ax::Element> application =
        AXUIAutomator::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
    if (!application) {
        co_return;
    }
    co_await answerConfirmations("automation", *application, automationConfirmationBudgetMs);
    ProToolsAX::dismissUnexpectedModal(*application, {}, sleeper_, workspace_);
}

QCoro::Task<bool> ProToolsTemplateTrackMatcher::deleteAndConfirm(std::string name)
{
    for (long attempt = 1; attempt <= deleteAttempts; ++attempt) {
        ProToolsTrackDeletion deletion(ptsl_, windowOps_, sleeper_, workspace_);
        try {
            co_await deletion.deleteTracks(std::vector<std::string>(1, name), clipboard_->isHeld());
        } catch (...) {
            // The track list below decides.
        }
        co_await pause(afterDelete);
        const std::optional<std::vector<ptk::Track>> tracks =
            co_await readTrackList(deleteCheckReads, deleteCheckDelayMs);
        if (tracks && std::none_of(tracks->begin(), tracks->end(), [&name](const ptk::Track& track) {
                return track.name == name;
            })) {
            co_return true;
        }
        automationLogger().error("templateMatch: '", pub(name), "' still in the session after delete attempt ",
                                 pub(attempt));
    }
    co_return false;
}

QCoro::Task<void> ProToolsTemplateTrackMatcher::removeEmptyCopies(std::vector<std::string> names)
{
    if (names.empty()) {
        co_return;
    }
    ProToolsTrackDeletion deletion(ptsl_, windowOps_, sleeper_, workspace_);
    std::exception_ptr failure;
    try {
        co_await deletion.deleteTracks(names, clipboard_->isHeld());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        automationLogger().error("templateMatch: couldn't remove ", pub(static_cast<long>(names.size())),
                                 " empty copy(ies) [", pub(sk::text::joined(names, " | ")),
                                 "]: ", pub(sk::describe(failure)));
    }
}

} // namespace quenda
