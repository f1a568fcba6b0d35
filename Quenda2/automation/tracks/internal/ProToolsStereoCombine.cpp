#include <Quenda2/automation/tracks/ProToolsStereoCombine.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/tracks/ClipboardGuard.h>
#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <QUuid>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>

// Folding mono pairs into stereo tracks. Each pair goes through a new stereo track with a
// temporary name: its clips are cut from the two mono tracks and pasted there, the mono tracks
// are deleted once the session report shows the clips on the new track, and the new track takes
// the pair's name. Whatever fails, the user's clips are never left only on the clipboard without
// a word: after the Cut they go back onto the mono tracks before anything is deleted, and when
// that cannot be done every track stays and the client's clipboard guard holds them, so that no
// later Cut replaces them.
namespace quenda {

namespace {

using sk::log::pub;

constexpr std::string_view temporaryPrefix = "Quenda Stereo Merge ";

// A pair that failed with a note of its own (mostly after changing the session: the note says
// where things are); the cause is the step's own error (for the log line and for telling a
// cancellation apart).
class PairLeftChanged : public std::exception {
public:
    PairLeftChanged(std::vector<std::string> notes, std::exception_ptr cause)
        : notes_(std::move(notes))
        , cause_(std::move(cause))
        , text_(sk::describe(cause_))
    {
    }
    const char* what() const noexcept override { return text_.c_str(); }
    const std::vector<std::string>& notes() const { return notes_; }
    const std::exception_ptr& cause() const { return cause_; }

private:
    std::vector<std::string> notes_;
    std::exception_ptr cause_;
    std::string text_;
};

bool isCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const sk::CancellationError&) {
        return true;
    } catch (const ptk::PTSLError& error) {
        return error.fault() == ptk::PTSLError::Fault::cancelled;
    } catch (const PairLeftChanged& error) {
        return isCancellation(error.cause());
    } catch (...) {
        return false;
    }
}

std::string temporaryName()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return std::string(temporaryPrefix) + uuid.left(6).toStdString();
}

std::string inQuotes(const std::string& name)
{
    return "“" + name + "”";
}

std::string leftAsTheyWereNote(const StereoTrackPair& pair)
{
    return inQuotes(pair.base) + " wasn’t merged (" + pair.left + " + " + pair.right
           + ") — its tracks were left as they were.";
}

std::string strayTrackNote(const StereoTrackPair& pair, const std::string& newName)
{
    return inQuotes(pair.base) + " wasn’t merged (" + pair.left + " + " + pair.right
           + ") — its tracks were left as they were, but the empty track " + inQuotes(newName)
           + " is still in the session.";
}

std::string clipsOnClipboardNote(const StereoTrackPair& pair)
{
    return inQuotes(pair.base) + " wasn’t merged (" + pair.left + " + " + pair.right
           + ") — its clips were cut but couldn’t be put back; paste them from Pro Tools’ clipboard.";
}

std::string pasteNotArrivedNote(const StereoTrackPair& pair)
{
    return inQuotes(pair.base) + " wasn’t merged (" + pair.left + " + " + pair.right
           + ") — Pro Tools’ paste didn’t reach the new stereo track, so the clips were put back and its tracks "
             "left as they were.";
}

std::string heldBackNote(const StereoTrackPair& pair, const std::vector<std::string>& held)
{
    return inQuotes(pair.base) + " wasn’t merged (" + pair.left + " + " + pair.right
           + ") — nothing is cut while the clips of " + ClipboardGuard::quotedList(held)
           + " are on Pro Tools’ clipboard; paste them back first.";
}

std::string stillTemporaryNote(const StereoTrackPair& pair, const std::string& newName)
{
    return inQuotes(pair.base) + " was merged, but the stereo track is still called " + inQuotes(newName) + ".";
}

// Lists built outside the coroutines: GCC 12 miscompiles braced lists inside them.
std::vector<std::string> namesOf(std::string first, std::optional<std::string> second = std::nullopt)
{
    std::vector<std::string> names;
    names.push_back(std::move(first));
    if (second) {
        names.push_back(std::move(*second));
    }
    return names;
}

// Deletes one track, dropping the deletion's own error; whether it worked.
QCoro::Task<bool> deleted(ProToolsTrackDeletion& deletion, std::string name)
{
    try {
        co_await deletion.deleteTracks(namesOf(std::move(name)));
    } catch (...) {
        co_return false;
    }
    co_return true;
}

} // namespace

ProToolsStereoCombine::ProToolsStereoCombine(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Sleeper& sleeper,
                                             sk::Workspace& workspace)
    : ptsl_(ptsl)
    , windowOps_(windowOps)
    , sleeper_(sleeper)
    , workspace_(workspace)
    , clipboard_(ClipboardGuard::of(ptsl))
{
}

QCoro::Task<ProToolsStereoCombine::CombineResult>
ProToolsStereoCombine::combine(std::vector<StereoTrackPair> pairs, std::vector<ptk::Track> tracks, std::stop_token stop)
{
    std::set<std::string> audioNames;
    std::set<std::string> lowercasedNames;
    for (const ptk::Track& track : tracks) {
        if (track.type == ptk::TrackType::audio) {
            audioNames.insert(track.name);
        }
        lowercasedNames.insert(sk::text::lowercased(track.name));
    }

    CombineResult result;
    for (const StereoTrackPair& pair : pairs) {
        if (pair.base.empty() || pair.left.empty() || pair.right.empty()) {
            continue;
        }
        if (!audioNames.contains(pair.left) || !audioNames.contains(pair.right)) {
            automationLogger().notice("stereoCombine: '", pub(pair.base), "' skipped — '", pub(pair.left), "'/'",
                                      pub(pair.right), "' are not both audio tracks in the session");
            result.notes.push_back(inQuotes(pair.base) + " wasn’t merged: " + inQuotes(pair.left) + " and "
                                   + inQuotes(pair.right) + " aren’t both in the session any more.");
            continue;
        }
        if (lowercasedNames.contains(sk::text::lowercased(pair.base))) {
            automationLogger().notice("stereoCombine: '", pub(pair.base),
                                      "' skipped — a track took that name since the session loaded");
            result.notes.push_back(inQuotes(pair.base) + " wasn’t merged: the session gained a track called "
                                   + inQuotes(pair.base) + " after it was loaded.");
            continue;
        }
        if (stop.stop_requested()) {
            break;
        }
        std::exception_ptr failure;
        try {
            const PairMerge merge = co_await mergePair(pair);
            result.notes.insert(result.notes.end(), merge.notes.begin(), merge.notes.end());
            StereoTrackPair merged = pair;
            merged.base = merge.name; // the organise run goes on with the name the track has
            result.merged.push_back(std::move(merged));
            continue;
        } catch (...) {
            failure = std::current_exception();
        }
        const bool cancelled = isCancellation(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const PairLeftChanged& changed) {
            // Told even when cancelled: the note says where the user's clips or tracks are.
            if (!cancelled) {
                automationLogger().error("stereoCombine: '", pub(pair.base), "' failed: ", pub(sk::describe(failure)));
            }
            result.notes.insert(result.notes.end(), changed.notes().begin(), changed.notes().end());
        } catch (...) {
            if (!cancelled) {
                automationLogger().error("stereoCombine: '", pub(pair.base), "' failed: ", pub(sk::describe(failure)));
                result.notes.push_back(leftAsTheyWereNote(pair));
            }
        }
        if (cancelled) {
            break;
        }
    }
    co_return result;
}

QCoro::Task<ProToolsStereoCombine::PairMerge> ProToolsStereoCombine::mergePair(StereoTrackPair pair)
{
    if (pair.hasClips) {
        auto checking = refuseWhileClipsHeld(pair);
        co_await std::move(checking);
    }
    auto creating = createStereoTrack(pair);
    const std::string newName = co_await std::move(creating);
    ProToolsTrackDeletion deletion(ptsl_, windowOps_, sleeper_, workspace_);
    if (pair.hasClips) {
        auto moving = moveClipsOntoStereoTrack(pair, newName, deletion);
        co_await std::move(moving);
    } else {
        automationLogger().notice("stereoCombine: '", pub(pair.base),
                                  "' has no clips — creating the stereo track without a cut/paste");
    }
    auto deleting = deleteMonoTracks(pair, deletion);
    std::vector<std::string> notes = co_await std::move(deleting);
    auto renaming = renameToBase(pair, newName, std::move(notes));
    PairMerge merge = co_await std::move(renaming);
    co_return merge;
}

QCoro::Task<void> ProToolsStereoCombine::refuseWhileClipsHeld(const StereoTrackPair& pair)
{
    // Clips an earlier step could not put back: this pair's Cut would replace them.
    auto holding = clipboard_->held();
    const std::vector<std::string> held = co_await std::move(holding);
    if (!held.empty()) {
        throw PairLeftChanged(
            namesOf(heldBackNote(pair, held)),
            std::make_exception_ptr(ptk::PTSLError::commandFailed(
                "no Cut while the clips of " + sk::text::joined(held, ", ") + " are on Pro Tools' clipboard")));
    }
}

QCoro::Task<std::string> ProToolsStereoCombine::createStereoTrack(const StereoTrackPair& pair)
{
    const std::string temporary = temporaryName();
    const std::vector<std::string> created = co_await ptsl_.createNewTracks(
        1, temporary, ptk::PTSLTrackFormat::stereo, ptk::PTSLNewTrackType::audio, ptk::PTSLTrackTimebase::samples,
        ptk::PTSLTrackInsertionPoint::before, pair.left);
    const std::string newName = created.empty() ? temporary : created.front();
    automationLogger().notice("stereoCombine: '", pub(pair.base), "' → created '", pub(newName), "' above '",
                              pub(pair.left), "'");
    co_return newName;
}

QCoro::Task<void> ProToolsStereoCombine::moveClipsOntoStereoTrack(const StereoTrackPair& pair,
                                                                  const std::string& newName,
                                                                  ProToolsTrackDeletion& deletion)
{
    const std::vector<std::string> pairNames = namesOf(pair.left, pair.right);
    const std::vector<std::string> newNames = namesOf(newName);
    bool cut = false;
    std::exception_ptr failure;
    try {
        co_await ptsl_.selectAllClipsOnTrack(pair.left);
        // The left track's clips alone would leave behind any clip of the right track outside
        // their span, and the right track is deleted afterwards: cut the whole timeline of both.
        co_await ptsl_.setTimelineSelectionWithRolls("0", "2147483647", "0", ptk::PTSLTimelineLocationType::samples);
        co_await ptsl_.selectTracksByName(pairNames, ptk::PTSLSelectionMode::replace);
        co_await ptsl_.cut();
        cut = true;
        co_await ptsl_.selectTracksByName(newNames, ptk::PTSLSelectionMode::replace);
        co_await ptsl_.paste();
    } catch (...) {
        failure = std::current_exception();
    }
    // A paste that reports success is not trusted: the monos go only once the session report
    // shows clips on the new track.
    bool notArrived = false;
    if (!failure) {
        auto counting = clipsPerTrack(ptsl_);
        const std::optional<std::map<std::string, std::size_t>> counts = co_await std::move(counting);
        const auto found = counts ? counts->find(newName) : std::map<std::string, std::size_t>::const_iterator();
        if (!counts || found == counts->end() || found->second == 0) {
            notArrived = true;
            failure = std::make_exception_ptr(ptk::PTSLError::commandFailed(
                counts ? "the paste left no clips on '" + newName + "'"
                       : std::string("the session report that would show the pasted clips was unreadable")));
        }
    }
    if (!failure) {
        co_return;
    }
    if (cut) {
        // The cut clips are only on the clipboard: put them back where they came from (the whole
        // timeline, as the Cut took it) before the new track may go.
        bool putBack = true;
        try {
            co_await ptsl_.setTimelineSelectionWithRolls("0", "2147483647", "0",
                                                         ptk::PTSLTimelineLocationType::samples);
            co_await ptsl_.selectTracksByName(pairNames, ptk::PTSLSelectionMode::replace);
            co_await ptsl_.paste();
        } catch (...) {
            putBack = false;
        }
        if (!putBack) {
            co_await clipboard_->strand(pairNames);
            throw PairLeftChanged(namesOf(clipsOnClipboardNote(pair)), failure);
        }
    }
    if (!co_await deleted(deletion, newName)) {
        throw PairLeftChanged(namesOf(strayTrackNote(pair, newName)), failure);
    }
    if (notArrived) {
        throw PairLeftChanged(namesOf(pasteNotArrivedNote(pair)), failure);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<std::vector<std::string>> ProToolsStereoCombine::deleteMonoTracks(const StereoTrackPair& pair,
                                                                              ProToolsTrackDeletion& deletion)
{
    const std::vector<std::string> pairNames = namesOf(pair.left, pair.right);
    std::vector<std::string> notes;
    std::exception_ptr deletionFailure;
    try {
        co_await deletion.deleteTracks(pairNames);
    } catch (...) {
        deletionFailure = std::current_exception();
    }
    if (!deletionFailure) {
        co_return notes;
    }
    automationLogger().error("stereoCombine: '", pub(pair.base), "' merged but couldn't delete '", pub(pair.left),
                             "'/'", pub(pair.right), "': ", pub(sk::describe(deletionFailure)));
    // The track menu's deletion may have removed one of the two: name only what is still there.
    std::vector<std::string> left = pairNames;
    try {
        const std::vector<ptk::Track> listed = co_await ptsl_.trackList();
        std::erase_if(left, [&](const std::string& name) {
            return std::none_of(listed.begin(), listed.end(), [&](const ptk::Track& t) { return t.name == name; });
        });
    } catch (...) {
        left = pairNames;
    }
    if (left.size() == 1) {
        notes.push_back(inQuotes(pair.base) + " was merged, but the now-empty " + inQuotes(left.front())
                        + " is still in the session.");
    } else if (!left.empty()) {
        notes.push_back(inQuotes(pair.base) + " was merged, but the now-empty " + inQuotes(pair.left) + " and "
                        + inQuotes(pair.right) + " are still in the session.");
    }
    co_return notes;
}

QCoro::Task<ProToolsStereoCombine::PairMerge>
ProToolsStereoCombine::renameToBase(const StereoTrackPair& pair, const std::string& newName,
                                    std::vector<std::string> notes)
{
    std::exception_ptr renameFailure;
    try {
        co_await ptsl_.renameTargetTrack(newName, pair.base);
    } catch (...) {
        renameFailure = std::current_exception();
    }
    PairMerge merge;
    if (renameFailure) {
        // The monos are gone or empty: the pair is merged, under the name its track still has.
        automationLogger().error("stereoCombine: '", pub(pair.base), "' merged but '", pub(newName),
                                 "' couldn't be renamed: ", pub(sk::describe(renameFailure)));
        notes.insert(notes.begin(), stillTemporaryNote(pair, newName));
        merge.name = newName;
        merge.notes = std::move(notes);
        co_return merge;
    }
    automationLogger().notice("stereoCombine: '", pub(newName), "' renamed to '", pub(pair.base), "'");
    merge.name = pair.base;
    merge.notes = std::move(notes);
    co_return merge;
}

} // namespace quenda
