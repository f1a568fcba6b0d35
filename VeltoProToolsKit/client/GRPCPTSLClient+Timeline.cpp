// The timeline, clip, memory-location and transport operations. A selection write keeps the
// user's pre-roll and post-roll lengths: Pro Tools stores the rolls as positions, so moving the
// selection would otherwise stretch or squash them.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/client/internal/ReplyReading.h>
#include <VeltoProToolsKit/client/internal/SharedOperations.h>

#include <VeltoProToolsKit/bodies/ClipPaletteEventBodies.h>
#include <VeltoProToolsKit/bodies/SessionBodies.h>

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <limits>

namespace ptk {
namespace {

using sk::coding::Object;
using sk::coding::Value;
using sk::log::pub;
using Rolls = BodySetTimelineSelection::Rolls;

// A selection as Pro Tools reports it, in one location type.
struct TimelineRecord {
    std::string marker; // play-start marker time
    std::string start;
    std::string stop;
    // Positions, not lengths: with start at 96000 and preRollStart at 48000, the pre-roll is 48000
    // samples long.
    Rolls rolls;
};

// In and out points, trimmed; none when either is missing, empty or not text.
std::optional<SelectionRange> selectionPoints(const Object& reply)
{
    // Trimming comes before the test, so a time made of blanks counts as missing. Equal points are
    // let through; whether a selection without length counts is left to the caller.
    std::string in = internal::trimmedTextMember(reply, "in_time");
    std::string out = internal::trimmedTextMember(reply, "out_time");
    if (in.empty() || out.empty()) {
        return std::nullopt;
    }
    return SelectionRange{std::move(in), std::move(out)};
}

using Connection = std::shared_ptr<PTSLConnection>;

// The host version is a parameter so that a caller making several requests can use one and the
// same version for all of them.
QCoro::Task<PTSLResponse> getTimelineSelection(Connection connection, PTSLTimelineLocationType locationType,
                                               std::optional<PTSLVersion> host)
{
    BodyGetTimelineSelection body{locationType, host};
    co_return co_await connection->send<BodyGetTimelineSelection>(PTSLCommand::getTimelineSelection, std::move(body));
}

// None stands for a reply that is no object or has no usable in and out points. Errors from the
// request itself are thrown, so callers have both outcomes to deal with.
QCoro::Task<std::optional<TimelineRecord>>
readTimelineRecord(Connection connection, PTSLTimelineLocationType locationType, std::optional<PTSLVersion> host)
{
    const PTSLResponse response = co_await getTimelineSelection(connection, locationType, host);
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    const Object* object = internal::replyObject(reply);
    if (object == nullptr) {
        co_return std::nullopt;
    }
    std::optional<SelectionRange> points = selectionPoints(*object);
    if (!points) {
        co_return std::nullopt;
    }
    TimelineRecord record;
    record.start = std::move(points->first);
    record.stop = std::move(points->second);
    record.marker = internal::trimmedTextMember(*object, "play_start_marker_time");
    record.rolls.preRollStart = internal::trimmedTextMember(*object, "pre_roll_start_time");
    record.rolls.postRollStop = internal::trimmedTextMember(*object, "post_roll_stop_time");
    // Without a marker time the marker is taken to stand at the selection's start, which lets the
    // record be written back without an empty field.
    if (record.marker.empty()) {
        record.marker = record.start;
    }
    // A missing roll position falls back to the edge it belongs to, so the roll has no length:
    // with start at 48000 and no pre_roll_start_time, preRollStart becomes 48000 and the distance
    // is 0. The post-roll does the same with the stop.
    if (record.rolls.preRollStart.empty()) {
        record.rolls.preRollStart = record.start;
    }
    if (record.rolls.postRollStop.empty()) {
        record.rolls.postRollStop = record.stop;
    }
    record.rolls.preRollEnabled = internal::isTrueMember(*object, "pre_roll_enabled");
    record.rolls.postRollEnabled = internal::isTrueMember(*object, "post_roll_enabled");
    co_return record;
}

QCoro::Task<void> writeSelection(Connection connection, BodySetTimelineSelection body)
{
    co_await connection->send<BodySetTimelineSelection>(PTSLCommand::setTimelineSelection, std::move(body));
}

// The description of the error being handled, for log lines; a cancellation is not handled
// here but passed on.
std::string currentErrorDescription()
{
    // Rethrows the exception now being handled in order to sort it by type. This may be called
    // only from inside a catch block: with no exception in flight, a bare throw ends the program.
    try {
        throw;
    } catch (const sk::CancellationError&) {
        // Leaves this function and the calling handler too, so a cancelled task stops instead of
        // logging the cancellation as a failure.
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

// Adds without wrapping round: the largest value plus 1 stays the largest, the smallest plus -1
// stays the smallest, and 5 plus -8 is simply -3.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum can overflow only when both numbers have the same sign, so the sign of b alone
        // tells which limit was passed.
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

// Reads the selection as time code. None covers an unreadable body, which is logged, as well as
// missing points and a selection without length, which are not.
QCoro::Task<std::optional<SelectionRange>> timelineSelectionOf(Connection connection)
{
    const PTSLResponse response =
        co_await getTimelineSelection(connection, PTSLTimelineLocationType::timeCode, connection->hostVersion());
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    const Object* object = internal::replyObject(reply);
    if (object == nullptr) {
        ptslLogger().error("PTSL GetTimelineSelection: unreadable body: ",
                           pub(internal::quotedBody(response.bodyJSON, internal::shortQuote)));
        co_return std::nullopt;
    }
    std::optional<SelectionRange> points = selectionPoints(*object);
    // A selection without length is no selection to this reading.
    if (points && points->first == points->second) {
        co_return std::nullopt;
    }
    co_return points;
}

// Unlike timelineSelectionOf, this reading keeps a selection without length, so a bare cursor
// position comes back as two equal points. They are given in the location type that was asked for.
QCoro::Task<std::optional<SelectionRange>> timelineSelectionInOf(Connection connection,
                                                                 PTSLTimelineLocationType locationType)
{
    const PTSLResponse response = co_await getTimelineSelection(connection, locationType, connection->hostVersion());
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    const Object* object = internal::replyObject(reply);
    if (object == nullptr) {
        ptslLogger().error("PTSL GetTimelineSelection (", pub(sk::coding::rawValue(locationType)),
                           "): unreadable body: ", pub(internal::quotedBody(response.bodyJSON, internal::shortQuote)));
        co_return std::nullopt;
    }
    co_return selectionPoints(*object);
}

} // namespace

// Tries a plain write where the host may take one. Otherwise it saves the roll lengths, writes the
// selection with zero-length rolls, reads it back in samples and writes once more with the lengths
// restored. Until the selection is written, a failed write reaches the caller; after that,
// failures to restore the rolls are logged and the task still succeeds. Cancellation is passed on
// at every stage.
QCoro::Task<void> internal::writeTimelineSelection(Connection connection, std::string inPoint, std::string outPoint,
                                                   std::string playStartMarkerTime,
                                                   std::optional<PTSLTimelineLocationType> locationType)
{
    // Read once, so that the checks and all bodies of this operation go by the same version.
    const std::optional<PTSLVersion> host = connection->hostVersion();

    // Hosts from 2025.10 take a selection without roll fields, unless this one said otherwise.
    if (PTSLVocabulary::supports2025_10(host) && !connection->hostWantsTimelineRolls()) {
        // The points and the marker are copied, not moved, because the fallback below needs them
        // again if the host refuses this body.
        BodySetTimelineSelection plain{playStartMarkerTime, inPoint, outPoint, locationType, std::nullopt, host};
        try {
            co_await writeSelection(connection, std::move(plain));
            // Success ends the operation: on this path no rolls are read or written.
            co_return;
        } catch (const PTSLError& error) {
            // The fallback is taken only for a refused command whose error text names the pre-roll
            // field. Any other error goes to the caller, since sending the rolls would not answer
            // it.
            if (error.kind() != PTSLError::Case::commandFailed
                || error.text().find("pre_roll_start_time") == std::string::npos) {
                throw;
            }
        }
        ptslLogger().notice("PTSL SetTimelineSelection: host ", pub(internal::hostText(host)),
                            " refused the body without roll fields — sending them from now on");
        // The answer is kept on the connection, so later writes over it skip the attempt that is
        // bound to be refused.
        connection->setHostWantsTimelineRolls();
    }

    // The roll lengths before the write; without a readable selection there are none to keep.
    std::optional<TimelineRecord> before;
    try {
        // Asked for in samples whatever units the caller uses, because roll lengths need plain
        // whole numbers to subtract.
        before = co_await readTimelineRecord(connection, PTSLTimelineLocationType::samples, host);
    } catch (const sk::CancellationError&) {
        // Nothing has been changed yet on a cancellation here. Other errors are swallowed instead:
        // the selection can still be written, just without lengths to restore.
        throw;
    } catch (...) {
    }
    // A selection from 96000 to 192000 with rolls at 48000 and 240000 has 48000 samples of roll on
    // each side. These lengths must be taken before the write, which overwrites the positions they
    // come from.
    const std::int64_t preRollLength = before ? internal::rollLength(before->rolls.preRollStart, before->start) : 0;
    const std::int64_t postRollLength = before ? internal::rollLength(before->stop, before->rolls.postRollStop) : 0;
    // The on and off states are kept apart from the lengths and go into both writes, so a roll of
    // zero length still keeps its switch.
    const bool preRollEnabled = before && before->rolls.preRollEnabled;
    const bool postRollEnabled = before && before->rolls.postRollEnabled;

    // The selection in the caller's units, with zero-length rolls around it.
    Rolls zeroRolls{inPoint, outPoint, preRollEnabled, postRollEnabled};
    // The saved lengths are in samples while the points may be in other units, so they can't be
    // added yet. Rolls that sit exactly on the in and out points are valid in any units and need
    // no conversion.
    BodySetTimelineSelection write{playStartMarkerTime, inPoint, outPoint, locationType, std::move(zeroRolls), host};
    co_await writeSelection(connection, std::move(write));

    // With no length on either side, the selection just written is already the final one and a
    // second write would change nothing.
    if (preRollLength <= 0 && postRollLength <= 0) {
        co_return;
    }
    // The restoring write has to be in samples, which these hosts don't accept. The selection
    // stands, the loss of the lengths is logged, and the call counts as successful.
    if (!PTSLVocabulary::usesCurrentSpellings(host)) {
        ptslLogger().notice("PTSL SetTimelineSelection: host ", pub(internal::hostText(host)),
                            " cannot take samples on a write — pre/post-roll lengths (", pub(preRollLength), "/",
                            pub(postRollLength), " samples) reset to zero");
        co_return;
    }

    // The new selection in samples, to put the saved lengths back around it.
    std::optional<TimelineRecord> after;
    std::optional<std::string> readError;
    try {
        // Pro Tools does the conversion here: the selection just written in the caller's units
        // comes back in samples, so no sample rate is needed.
        after = co_await readTimelineRecord(connection, PTSLTimelineLocationType::samples, host);
    } catch (...) {
        readError = currentErrorDescription();
    }
    if (readError) {
        ptslLogger().error("PTSL SetTimelineSelection: couldn't restore pre/post-roll lengths: ", pub(*readError));
        co_return;
    }
    // The reading can also come back as none without an error, when the reply holds no usable
    // points. Both numbers are then none and the check below catches it, as it does for text that
    // is no whole number.
    const std::optional<std::int64_t> newIn = after ? sk::text::parseInt(after->start) : std::nullopt;
    const std::optional<std::int64_t> newOut = after ? sk::text::parseInt(after->stop) : std::nullopt;
    if (!newIn || !newOut) {
        ptslLogger().error(
            "PTSL SetTimelineSelection: selection unreadable after the write — pre/post-roll lengths not restored");
        co_return;
    }
    // A pre-roll can't begin before the start of the timeline, so it is cut short there. With
    // 48000 samples to restore, a new in point of 480000 gives 432000, while 24000 gives -24000,
    // which becomes 0.
    const std::int64_t preRollStart = std::max<std::int64_t>(0, saturatingAdd(*newIn, -preRollLength));
    // Near the top of the range the sum stops at the largest value; wrapped round, the post-roll
    // would end before the selection.
    const std::int64_t postRollStop = saturatingAdd(*newOut, postRollLength);
    Rolls restored{std::to_string(preRollStart), std::to_string(postRollStop), preRollEnabled, postRollEnabled};
    // Marker, start and stop go back just as Pro Tools reported them, so this write changes the
    // rolls alone. The caller's own marker can't be used here, as it may not be in samples.
    BodySetTimelineSelection restore{after->marker,       after->start, after->stop, PTSLTimelineLocationType::samples,
                                     std::move(restored), host};
    std::optional<std::string> restoreError;
    try {
        co_await writeSelection(connection, std::move(restore));
    } catch (...) {
        // Kept for the log and not thrown: the selection the caller asked for is already in place,
        // and only its rolls are missing.
        restoreError = currentErrorDescription();
    }
    if (restoreError) {
        ptslLogger().error("PTSL SetTimelineSelection: couldn't restore pre/post-roll lengths: ", pub(*restoreError));
    }
}

namespace {

QCoro::Task<std::vector<PTSLClip>> clipListOf(Connection connection, double sampleRate)
{
    std::vector<PTSLClip> clips;
    // Older hosts are not asked at all and give an empty list, which callers must be ready to take
    // as "no offsets known", not as "no clips".
    if (!PTSLVocabulary::usesCurrentSpellings(connection->hostVersion())) {
        ptslLogger().info("PTSL GetClipList skipped: host ", pub(internal::hostText(connection->hostVersion())),
                          " predates ", pub(internal::hostText(PTSLVersion::v2025_06)),
                          " — clips load without source offsets");
        co_return clips;
    }
    // One request is made and no further page is asked for, so the result is limited to what this
    // single reply holds.
    BodyGetClipList body{Pagination{10000, 0}};
    const PTSLResponse response = co_await connection->send<BodyGetClipList>(PTSLCommand::getClipList, std::move(body));
    // Clips only add source offsets to what the session already shows: an unreadable list is
    // logged and read as none.
    std::optional<Value> reply;
    try {
        // Only the parsing is forgiven. The send stands outside this block, so a failed request
        // still reaches the caller; a body that can't be decoded leaves the reply empty and ends
        // in the logged branch below.
        reply = internal::parseReplyBody(response.bodyJSON);
    } catch (const sk::coding::DecodingError&) {
    }
    Object* object = reply ? reply->as<Object>() : nullptr;
    Value* list = object != nullptr ? object->find("clip_list") : nullptr;
    // The second name is tried only when "clip_list" is absent. If that member is there but
    // unusable, it is not replaced and the list counts as unreadable.
    if (object != nullptr && list == nullptr) {
        list = object->find("clips");
    }
    std::optional<std::vector<Object>> entries = internal::takeObjectArray(list);
    if (!entries) {
        ptslLogger().error("PTSL GetClipList: no 'clip_list' in body: ",
                           pub(internal::quotedBody(response.bodyJSON, internal::longQuote)));
        co_return clips;
    }
    clips.reserve(entries->size());
    for (const Object& entry : *entries) {
        clips.push_back(PTSLClip::fromPTSL(entry, sampleRate));
    }
    co_return clips;
}

// Unlike clipListOf, a missing list is an error here, so an empty result does mean that the reply
// listed no memory locations.
QCoro::Task<std::vector<PTSLMemoryLocation>> memoryLocationsOf(Connection connection)
{
    BodyGetMemoryLocations body{Pagination{1000, 0}};
    const PTSLResponse response =
        co_await connection->send<BodyGetMemoryLocations>(PTSLCommand::getMemoryLocations, std::move(body));
    std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    Object* object = reply ? reply->as<Object>() : nullptr;
    std::optional<std::vector<Object>> entries =
        internal::takeObjectArray(object != nullptr ? object->find("memory_locations") : nullptr);
    if (!entries) {
        ptslLogger().error("PTSL GetMemoryLocations: no 'memory_locations' in body: ",
                           pub(internal::quotedBody(response.bodyJSON, internal::longQuote)));
        throw internal::responseMissing(PTSLCommand::getMemoryLocations, "memory_locations");
    }
    std::vector<PTSLMemoryLocation> locations;
    // An empty list is valid, but its body is logged so that an unexpected zero can be looked into
    // later.
    if (entries->empty()) {
        ptslLogger().info("PTSL GetMemoryLocations → 0 locations; body: ",
                          pub(internal::quotedBody(response.bodyJSON, internal::longQuote)));
        co_return locations;
    }
    locations.reserve(entries->size());
    for (const Object& entry : *entries) {
        locations.push_back(PTSLMemoryLocation::fromPTSL(entry));
    }
    co_return locations;
}

using internal::sendBody;

// For commands that take no arguments and whose reply holds nothing of use to the caller; errors
// from the send are passed on.
QCoro::Task<void> sendWithoutBody(Connection connection, PTSLCommand command)
{
    co_await connection->sendEmptyBody(command);
}

QCoro::Task<PTSLTransportState> transportStateOf(Connection connection)
{
    const PTSLResponse response = co_await connection->sendEmptyBody(PTSLCommand::getTransportState);
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    if (const std::string* setting = internal::stringMember(internal::replyObject(reply), "current_setting")) {
        co_return PTSLTransportState::fromPTSL(*setting);
    }
    ptslLogger().error("PTSL GetTransportState: no 'current_setting' in body: ",
                       pub(internal::quotedBody(response.bodyJSON, internal::shortQuote)));
    // A reply without the setting is logged and read as a state with empty text, so callers must
    // handle that value besides the named states.
    co_return PTSLTransportState::other("");
}

} // namespace

QCoro::Task<std::optional<SelectionRange>> GRPCPTSLClient::timelineSelection()
{
    return timelineSelectionOf(connection_);
}

QCoro::Task<std::optional<SelectionRange>> GRPCPTSLClient::timelineSelectionIn(PTSLTimelineLocationType locationType)
{
    return timelineSelectionInOf(connection_, locationType);
}

QCoro::Task<void> GRPCPTSLClient::setTimelineSelection(std::string inPoint, std::string outPoint)
{
    // The marker is copied before the call because inPoint is moved in the same argument list,
    // where the order of evaluation is not fixed. The play-start marker thus lands on the in
    // point.
    std::string marker = inPoint;
    return internal::writeTimelineSelection(connection_, std::move(inPoint), std::move(outPoint), std::move(marker),
                                            std::nullopt);
}

// Here the caller sets the marker apart from the in point. All three times must be in the one
// location type that is passed along with them.
QCoro::Task<void> GRPCPTSLClient::setTimelineSelectionWithRolls(std::string inPoint, std::string outPoint,
                                                                std::string playStartMarkerTime,
                                                                std::optional<PTSLTimelineLocationType> locationType)
{
    return internal::writeTimelineSelection(connection_, std::move(inPoint), std::move(outPoint),
                                            std::move(playStartMarkerTime), locationType);
}

QCoro::Task<std::vector<PTSLClip>> GRPCPTSLClient::clipList(double sampleRate)
{
    return clipListOf(connection_, sampleRate);
}

QCoro::Task<std::vector<PTSLMemoryLocation>> GRPCPTSLClient::memoryLocations()
{
    return memoryLocationsOf(connection_);
}

QCoro::Task<void> GRPCPTSLClient::selectAllClipsOnTrack(std::string trackName)
{
    return sendBody(connection_, PTSLCommand::selectAllClipsOnTrack, BodySelectAllClipsOnTrack{std::move(trackName)});
}

QCoro::Task<void> GRPCPTSLClient::renameTargetClip(std::string clipName, std::string newName, bool renameFile)
{
    return sendBody(connection_, PTSLCommand::renameTargetClip,
                    BodyRenameTargetClip{std::move(clipName), std::move(newName), renameFile});
}

QCoro::Task<void> GRPCPTSLClient::cut()
{
    // Nothing names a target, so the command works on whatever is selected in Pro Tools when it
    // arrives; the same goes for paste.
    return sendWithoutBody(connection_, PTSLCommand::cut);
}

QCoro::Task<void> GRPCPTSLClient::paste()
{
    return sendWithoutBody(connection_, PTSLCommand::paste);
}

QCoro::Task<void> GRPCPTSLClient::togglePlayState()
{
    // The request carries no wanted state: its effect depends on whether the transport is running.
    // A caller that needs a definite state has to read transportState first.
    return sendWithoutBody(connection_, PTSLCommand::togglePlayState);
}

QCoro::Task<PTSLTransportState> GRPCPTSLClient::transportState()
{
    return transportStateOf(connection_);
}

} // namespace ptk
