// The timeline, clip, memory-location and transport operations; above all the selection write
// that keeps the user's pre-roll and post-roll lengths.

#include "tests/client/OperationsHarness.h"

#include <VeltoProToolsKit/client/internal/ReplyReading.h>

#include <SystemKit/coding/CodingError.h>

#include <functional>

namespace {

using namespace opstest;
using ptk::GRPCPTSLClient;
using ptk::PTSLClip;
using ptk::PTSLError;
using ptk::PTSLMemoryLocation;
using ptk::PTSLTimelineLocationType;
using ptk::PTSLTransportState;
using ptk::SelectionRange;

// These two commands make up the whole selection traffic. The order in which they reach the
// transport shows which path a write took: set alone is the plain form, get then set is the roll
// path, and get, set, get, set is the roll path with the lengths restored.
constexpr PTSLCommand getSelection = PTSLCommand::getTimelineSelection;
constexpr PTSLCommand setSelection = PTSLCommand::setTimelineSelection;

// A GetTimelineSelection reply in samples.
std::string selectionReply(std::string_view in, std::string_view out, std::string_view preRollStart,
                           std::string_view postRollStop, bool preEnabled = false, bool postEnabled = false)
{
    // The play start marker is given the in point, so a caller varies only the selection and its
    // rolls. Points are JSON strings while the two enabled members are bare JSON booleans; the
    // writes checked below spell the same flags as enum names in strings.
    return R"({"in_time":")" + std::string(in) + R"(","out_time":")" + std::string(out)
           + R"(","play_start_marker_time":")" + std::string(in) + R"(","pre_roll_start_time":")"
           + std::string(preRollStart) + R"(","post_roll_stop_time":")" + std::string(postRollStop)
           + R"(","pre_roll_enabled":)" + (preEnabled ? "true" : "false") + R"(,"post_roll_enabled":)"
           + (postEnabled ? "true" : "false") + "}";
}

// --- reading the selection ---

TEST(TimelineOperations, SelectionReadingsAskInTheWordsOfTheHost)
{
    // The two bodies expected from one host: the first for the default reading, the second for a
    // reading in ticks.
    struct Case {
        HostVersion host;
        const char* timeCode;
        const char* ticks;
    };
    // Timecode is asked for under "time_scale" on unknown and older hosts and under
    // "location_type" from 2025.6 on. Ticks go out as "location_type" to all four hosts, so the
    // choice of key depends on the unit as well as on the version.
    const std::vector<Case> cases{
        {unknownHost, R"({"time_scale":"TimeCode"})", R"({"location_type":"TLType_Ticks"})"},
        {olderHost, R"({"time_scale":"TimeCode"})", R"({"location_type":"TLType_Ticks"})"},
        {host2025_6, R"({"location_type":"TLType_TimeCode"})", R"({"location_type":"TLType_Ticks"})"},
        {host2025_10, R"({"location_type":"TLType_TimeCode"})", R"({"location_type":"TLType_Ticks"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeCode);
        Operations ops(c.host);
        runTask(ops.client.timelineSelection());
        runTask(ops.client.timelineSelectionIn(PTSLTimelineLocationType::ticks));
        // Both readings must cost one request each. An extra probe of the host would show up here
        // as a third command.
        EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>(2, getSelection));
        EXPECT_EQ(ops.bodies(), (std::vector<std::string>{c.timeCode, c.ticks}));
    }
}

// The two readings differ in one rule. When in and out are equal after trimming, timelineSelection
// gives none, because there is only a cursor, while timelineSelectionIn still returns the point as
// a zero-length range.
TEST(TimelineOperations, SelectionReadingsGiveTheTrimmedPointsOrNone)
{
    using Range = std::optional<SelectionRange>;
    // Separate expectations are kept for each method because the zero-length reply gives a
    // different result from each.
    struct Case {
        std::string reply;
        Range selection;   // timelineSelection
        Range selectionIn; // timelineSelectionIn
    };
    // Trimming covers tabs and the no-break space as well as plain blanks, and comes before the
    // comparison: "00:00:01:00" and " 00:00:01:00" count as the same point. A point that is a JSON
    // number, empty, blank or absent makes the whole selection none, even if the other point is
    // good.
    const std::vector<Case> cases{
        {R"({"in_time":"00:00:01:00","out_time":"00:00:02:00"})", SelectionRange{"00:00:01:00", "00:00:02:00"},
         SelectionRange{"00:00:01:00", "00:00:02:00"}},
        {"{\"in_time\":\" \\t00:00:01:00\\u00A0\",\"out_time\":\"00:00:02:00 \"}",
         SelectionRange{"00:00:01:00", "00:00:02:00"}, SelectionRange{"00:00:01:00", "00:00:02:00"}},
        {R"({"in_time":"00:00:01:00","out_time":" 00:00:01:00"})", std::nullopt,
         SelectionRange{"00:00:01:00", "00:00:01:00"}},
        {R"({"in_time":48000,"out_time":"96000"})", std::nullopt, std::nullopt},
        {R"({"in_time":"","out_time":"96000"})", std::nullopt, std::nullopt},
        {R"({"in_time":"  ","out_time":"96000"})", std::nullopt, std::nullopt},
        {R"({"out_time":"96000"})", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Operations ops(host2025_10);
        // A default answer, unlike a queued one, is not used up, so both readings below get the
        // same reply.
        ops.transport->answerByDefault(getSelection, FakePTSLTransport::ok(c.reply));
        sk::log::ScopedCapture capture;
        EXPECT_EQ(runTask(ops.client.timelineSelection()), c.selection);
        EXPECT_EQ(runTask(ops.client.timelineSelectionIn(PTSLTimelineLocationType::samples)), c.selectionIn);
        // Having no selection is a normal state, so neither reading may log it. Only a reply of
        // the wrong shape is logged, as the next test shows.
        EXPECT_TRUE(logLines(capture).empty());
    }
}

TEST(TimelineOperations, ASelectionReplyThatIsNoObjectIsLoggedCutTo300Characters)
{
    Operations ops(host2025_10);
    // The reply is 404 characters long: 400 letters plus two at each end. The logged part is
    // therefore the opening bracket and quote followed by 298 letters. The text is valid JSON, so
    // it passes the parser and fails only for not being an object.
    const std::string reply = "[\"" + std::string(400, 'x') + "\"]";
    ops.transport->answerByDefault(getSelection, FakePTSLTransport::ok(reply));
    sk::log::ScopedCapture capture;

    EXPECT_EQ(runTask(ops.client.timelineSelection()), std::nullopt);
    EXPECT_EQ(runTask(ops.client.timelineSelectionIn(PTSLTimelineLocationType::barsBeats)), std::nullopt);

    // The line names the location type only for timelineSelectionIn, which tells the two readings
    // apart in a log.
    EXPECT_EQ(logLines(capture),
              (std::vector<std::string>{"error PTSL GetTimelineSelection: unreadable body: " + reply.substr(0, 300),
                                        "error PTSL GetTimelineSelection (TLType_BarsBeats): unreadable body: "
                                            + reply.substr(0, 300)}));
}

TEST(TimelineOperations, ASelectionReplyThatIsNotJSONFailsWithTheParsersError)
{
    // Text the parser rejects takes a different way out from JSON of the wrong shape: the
    // DecodingError reaches the caller instead of turning into none.
    Operations ops(host2025_10);
    ops.transport->answerByDefault(getSelection, FakePTSLTransport::ok("in_time=1"));
    EXPECT_TRUE(errorOf<sk::coding::DecodingError>(ops.client.timelineSelection()));
    EXPECT_TRUE(errorOf<sk::coding::DecodingError>(ops.client.timelineSelectionIn(PTSLTimelineLocationType::samples)));
}

// --- writing the selection ---

TEST(TimelineOperations, A2025_10HostTakesThePlainWriteAlone)
{
    Operations ops(host2025_10);
    runTask(ops.client.setTimelineSelection("00:00:01:00", "00:00:02:00"));
    // The arguments are in, out, play start, while the body puts the play start first. With three
    // different numbers a swapped pair would show: 48000 must land in "play_start_marker_time",
    // ahead of the in point 96000.
    runTask(ops.client.setTimelineSelectionWithRolls("96000", "192000", "48000", PTSLTimelineLocationType::samples));

    // No read comes before either write: the plain form has no roll fields, so there are no
    // lengths to save first.
    EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>(2, setSelection));
    EXPECT_EQ(
        ops.bodies(),
        (std::vector<std::string>{
            R"({"play_start_marker_time":"00:00:01:00","in_time":"00:00:01:00","out_time":"00:00:02:00"})",
            R"({"play_start_marker_time":"48000","in_time":"96000","out_time":"192000","location_type":"TLType_Samples"})",
        }));
}

TEST(TimelineOperations, AHostThatAsksForRollFieldsGetsThemFromThenOn)
{
    // GIVEN a 2025.10 host that refuses a selection without "pre_roll_start_time"
    Operations ops(host2025_10);
    // One refusal is queued, so only the first write meets it and later writes succeed. The
    // message has to name the roll field; the next test sends the same error code with another
    // message and gets the error thrown.
    ops.transport->reply(setSelection, FakePTSLTransport::refused(FakePTSLTransport::errorPayload(
                                           "PT_InvalidParameter", "Missing required field pre_roll_start_time")));
    // The rolls sit exactly on the selection 100-200, so both lengths are zero and the roll path
    // ends after one read and one write. Other lengths would add a second read and a restoring
    // write to the counts below.
    ops.transport->answerByDefault(getSelection, FakePTSLTransport::ok(selectionReply("100", "200", "100", "200")));
    sk::log::ScopedCapture capture;

    // WHEN two selections are written
    runTask(ops.client.setTimelineSelection("00:00:01:00", "00:00:02:00"));
    // Taken between the two writes to split the command list: the first write costs three commands
    // (refused set, get, set) and the second only two (get, set), as the client remembers what the
    // host wants.
    const std::size_t firstWrite = ops.commands().size();
    runTask(ops.client.setTimelineSelection("00:00:03:00", "00:00:04:00"));

    // THEN the first tries the plain form, says so once, and takes the roll path
    EXPECT_EQ(ops.commands(),
              (std::vector<PTSLCommand>{setSelection, getSelection, setSelection, getSelection, setSelection}));
    EXPECT_EQ(firstWrite, 3u);
    EXPECT_TRUE(ops.client.hostWantsTimelineRolls());
    EXPECT_EQ(
        ops.bodies()[2],
        R"({"play_start_marker_time":"00:00:01:00","in_time":"00:00:01:00","out_time":"00:00:02:00","pre_roll_start_time":"00:00:01:00","post_roll_stop_time":"00:00:02:00","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False"})");
    EXPECT_EQ(logLines(capture), std::vector<std::string>{"notice PTSL SetTimelineSelection: host 2025.10.0 refused "
                                                          "the body without roll fields — sending them from now on"});
}

TEST(TimelineOperations, AnyOtherRefusalOfThePlainWriteIsThrown)
{
    // The code is the same PT_InvalidParameter as in the test above, but the message is about the
    // points. Switching to the roll path on the code alone would hide a real mistake by the caller
    // and leave the client sending roll fields for good, hence the check that the flag stays
    // false.
    Operations ops(host2025_10);
    ops.transport->reply(setSelection, FakePTSLTransport::refused(FakePTSLTransport::errorPayload(
                                           "PT_InvalidParameter", "in_time is after out_time")));
    EXPECT_TRUE(errorOf<PTSLError>(ops.client.setTimelineSelection("2", "1")));
    EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>{setSelection});
    EXPECT_FALSE(ops.client.hostWantsTimelineRolls());
}

TEST(TimelineOperations, TheRollPathPutsTheSavedLengthsBackAroundTheNewSelection)
{
    // GIVEN a 2025.9 host whose selection 48000-96000 has rolls from 24000 to 144000
    Operations ops(host(2025, 9, 0));
    // The lengths to be saved are 48000 - 24000 = 24000 samples before the selection and 144000 -
    // 96000 = 48000 after it. Only the pre-roll is enabled, so mixing up the two flags would show
    // in the bodies.
    ops.answer(getSelection, selectionReply("48000", "96000", "24000", "144000", true, false));
    // The answer to the second read, after the write: it gives the new timecode selection in
    // samples, which is what lets the saved lengths be added to it. It has no roll members, so the
    // flags of the restoring write can only come from the first read.
    ops.answer(getSelection, R"({"in_time":"10000","out_time":"20000","play_start_marker_time":"9000"})");

    // WHEN a selection is written in timecode
    runTask(ops.client.setTimelineSelection("00:00:10:00", "00:00:20:00"));

    // THEN it is written with zero-length rolls, read back in samples and the lengths restored
    EXPECT_EQ(ops.commands(), (std::vector<PTSLCommand>{getSelection, setSelection, getSelection, setSelection}));
    // In the first write the rolls start at the in point and stop at the out point, as lengths in
    // samples can't be added to timecode. In the restoring write the post-roll stops at 20000 +
    // 48000 = 68000, and the pre-roll would start at 10000 - 24000 = -14000, which is held at 0.
    // The play start 9000 is taken from the second read, so restoring the rolls does not move it.
    EXPECT_EQ(
        ops.bodies(),
        (std::vector<std::string>{
            R"({"location_type":"TLType_Samples"})",
            R"({"play_start_marker_time":"00:00:10:00","in_time":"00:00:10:00","out_time":"00:00:20:00","pre_roll_start_time":"00:00:10:00","post_roll_stop_time":"00:00:20:00","pre_roll_enabled":"TBool_True","post_roll_enabled":"TBool_False"})",
            R"({"location_type":"TLType_Samples"})",
            R"({"play_start_marker_time":"9000","in_time":"10000","out_time":"20000","location_type":"TLType_Samples","pre_roll_start_time":"0","post_roll_stop_time":"68000","pre_roll_enabled":"TBool_True","post_roll_enabled":"TBool_False"})",
        }));
}

TEST(TimelineOperations, HostsThatCannotTakeSamplesLeaveTheRollsAtZeroLength)
{
    // Restoring needs a write in samples, which neither host can take. An unknown version is
    // treated like an old one, so the client doesn't rely on a feature it can't confirm.
    for (const NamedHost& h : {NamedHost{"2025.5.0", host(2025, 5, 0)}, NamedHost{"unknown", unknownHost}}) {
        SCOPED_TRACE(h.label);
        Operations ops(h.version);
        ops.answer(getSelection, selectionReply("48000", "96000", "24000", "144000"));
        sk::log::ScopedCapture capture;

        runTask(ops.client.setTimelineSelectionWithRolls("00:00:10:00", "00:00:20:00", "00:00:09:00",
                                                         PTSLTimelineLocationType::timeCode));

        EXPECT_EQ(ops.commands(), (std::vector<PTSLCommand>{getSelection, setSelection}));
        // These hosts differ in wording too: the read uses "time_scale", the flags are spelled TB_
        // instead of TBool_, and the write has no location type although the caller passed
        // timecode.
        EXPECT_EQ(
            ops.bodies(),
            (std::vector<std::string>{
                R"({"time_scale":"Samples"})",
                R"({"play_start_marker_time":"00:00:09:00","in_time":"00:00:10:00","out_time":"00:00:20:00","pre_roll_start_time":"00:00:10:00","post_roll_stop_time":"00:00:20:00","pre_roll_enabled":"TB_False","post_roll_enabled":"TB_False"})",
            }));
        // The user's rolls are lost here, so the notice carries their lengths: 48000 - 24000 =
        // 24000 before and 144000 - 96000 = 48000 after.
        EXPECT_EQ(logLines(capture),
                  std::vector<std::string>{"notice PTSL SetTimelineSelection: host " + std::string(h.label)
                                           + " cannot take samples on a write — pre/post-roll lengths (24000/48000 "
                                             "samples) reset to zero"});
    }
}

TEST(TimelineOperations, WithoutRollLengthsTheRollPathIsOneReadAndOneWrite)
{
    // Each case prepares the transport through a function, since the last one breaks the
    // connection instead of giving a reply. What they share is that no positive length comes out
    // of the first read, so there is nothing to put back.
    const std::vector<std::pair<const char*, std::function<void(FakePTSLTransport&)>>> firstReads{
        {"rolls at the selection",
         [](FakePTSLTransport& t) {
             // Start and in point are both 100, stop and out point both 200: each length is
             // exactly zero.
             t.reply(getSelection, FakePTSLTransport::ok(selectionReply("100", "200", "100", "200")));
         }},
        {"rolls inside the selection",
         [](FakePTSLTransport& t) {
             // The pre-roll would start after the in point (100 - 150) and the post-roll stop
             // before the out point (150 - 200). Both differences are -50 and count as zero, not
             // as rolls that reach into the selection.
             t.reply(getSelection, FakePTSLTransport::ok(selectionReply("100", "200", "150", "150")));
         }},
        {"unreadable roll texts",
         [](FakePTSLTransport& t) {
             // Neither a lone sign nor an exponent form is read as a whole number of samples, so
             // both lengths fall back to zero.
             t.reply(getSelection, FakePTSLTransport::ok(selectionReply("100", "200", "-", "2e3")));
         }},
        {"no roll members",
         [](FakePTSLTransport& t) {
             t.reply(getSelection, FakePTSLTransport::ok(R"({"in_time":"100","out_time":"200"})"));
         }},
        {"no selection", [](FakePTSLTransport& t) { t.reply(getSelection, FakePTSLTransport::ok("{}")); }},
        {"reply not JSON", [](FakePTSLTransport& t) { t.reply(getSelection, FakePTSLTransport::ok("?")); }},
        {"read failed", [](FakePTSLTransport& t) { t.failConnection(getSelection, "UNAVAILABLE"); }},
    };
    for (const auto& [what, answerFirstRead] : firstReads) {
        SCOPED_TRACE(what);
        Operations ops(host2025_6);
        // The answer must be in place before the write starts, because the roll path reads the old
        // selection first.
        answerFirstRead(*ops.transport);
        sk::log::ScopedCapture capture;

        runTask(ops.client.setTimelineSelection("300", "400"));

        EXPECT_EQ(ops.commands(), (std::vector<PTSLCommand>{getSelection, setSelection}));
        EXPECT_EQ(
            ops.body(setSelection),
            R"({"play_start_marker_time":"300","in_time":"300","out_time":"400","pre_roll_start_time":"300","post_roll_stop_time":"400","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False"})");
        // A first read that fails or makes no sense is passed over in silence: the rolls are an
        // extra, and the selection the user asked for is still written.
        EXPECT_TRUE(logLines(capture).empty());
    }
}

TEST(TimelineOperations, AFailedRollPathWriteIsThrown)
{
    Operations ops(olderHost);
    // Both lengths are 50 samples, yet the failure of the main write must reach the caller.
    // Swallowing errors is allowed only once the new selection is in place, as the next test
    // shows.
    ops.answer(getSelection, selectionReply("100", "200", "50", "250"));
    ops.transport->failConnection(setSelection, "UNAVAILABLE");
    const std::optional<PTSLError> error = errorOf<PTSLError>(ops.client.setTimelineSelection("300", "400"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), PTSLError::Case::connectionFailed);
}

TEST(TimelineOperations, FailuresAfterTheWriteAreOnlyLogged)
{
    // The function queues what happens after the main write has succeeded; the line is the single
    // log entry expected from it.
    struct Case {
        const char* what;
        std::function<void(FakePTSLTransport&)> afterWrite;
        std::string line;
    };
    // By this time the selection is already set, so throwing would report a failure for something
    // that worked. A failed request is logged with its error text, while a reply without whole
    // sample numbers gets the "unreadable" line: "00:00:01:00" can't have a length subtracted from
    // it.
    const std::vector<Case> cases{
        {"second read fails",
         [](FakePTSLTransport& t) { t.fail(getSelection, std::make_exception_ptr(PTSLError::timeout("Timed out."))); },
         "error PTSL SetTimelineSelection: couldn't restore pre/post-roll lengths: Timed out."},
        {"second read has no selection",
         [](FakePTSLTransport& t) { t.reply(getSelection, FakePTSLTransport::ok("{}")); },
         "error PTSL SetTimelineSelection: selection unreadable after the write — pre/post-roll lengths not restored"},
        {"second read is not in samples",
         [](FakePTSLTransport& t) {
             t.reply(getSelection, FakePTSLTransport::ok(R"({"in_time":"00:00:01:00","out_time":"2000"})"));
         },
         "error PTSL SetTimelineSelection: selection unreadable after the write — pre/post-roll lengths not restored"},
        {"restore write fails",
         [](FakePTSLTransport& t) {
             t.reply(getSelection, FakePTSLTransport::ok(R"({"in_time":"1000","out_time":"2000"})"));
             t.fail(setSelection, std::make_exception_ptr(PTSLError::timeout("Timed out.")));
         },
         "error PTSL SetTimelineSelection: couldn't restore pre/post-roll lengths: Timed out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Operations ops(host2025_6);
        // Lengths of 50 and 50 are needed here. With zero lengths the roll path would stop after
        // the main write and never reach the failures under test.
        ops.answer(getSelection, selectionReply("100", "200", "50", "250"));
        // This success is used up by the main write. It has to be queued before the case adds its
        // own answers; otherwise the failure in the last case would hit the main write and be
        // thrown.
        ops.answer(setSelection, "{}");
        c.afterWrite(*ops.transport);
        sk::log::ScopedCapture capture;

        runTask(ops.client.setTimelineSelection("300", "400"));

        EXPECT_EQ(logLines(capture), std::vector<std::string>{c.line});
    }
}

TEST(TimelineOperations, RollLengthsAreNeverNegativeAndZeroForUnreadableTexts)
{
    // Signs are accepted, so "-10" to "+10" is 20, but blanks, fractions and a lone sign are not.
    // The widest pair differs by 2^64 - 1, which does not fit a signed 64-bit integer, so the
    // result stops at the maximum instead of wrapping round. The 20-digit text is itself too large
    // for the type and also gives 0.
    const std::vector<std::tuple<std::string, std::string, std::int64_t>> cases{
        {"24000", "48000", 24000},
        {"48000", "24000", 0},
        {"+10", "-10", 0},
        {"-10", "+10", 20},
        {"-", "48000", 0},
        {"", "48000", 0},
        {"1.5", "3", 0},
        {" 10", "20", 0},
        {"-9223372036854775808", "9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"99999999999999999999", "1", 0},
    };
    for (const auto& [from, to, length] : cases) {
        EXPECT_EQ(ptk::internal::rollLength(from, to), length) << from << " → " << to;
    }
}

// --- clips, memory locations, transport ---

TEST(TimelineOperations, HostsBefore2025_6AreNotAskedForClips)
{
    // The version check comes before any request, so the command list must stay empty. The caller
    // gets an empty list and not an error, and the information line is the only sign that the
    // clips were never asked for.
    for (const NamedHost& h : {fourHosts[0], fourHosts[1]}) {
        Operations ops(h.version);
        sk::log::ScopedCapture capture;
        EXPECT_TRUE(runTask(ops.client.clipList(48000)).empty());
        EXPECT_TRUE(ops.commands().empty());
        EXPECT_EQ(logLines(capture),
                  std::vector<std::string>{"info PTSL GetClipList skipped: host " + std::string(h.label)
                                           + " predates 2025.6.0 — clips load without source "
                                             "offsets"});
    }
}

TEST(TimelineOperations, ClipsAreReadFromEitherListMember)
{
    // Both names are tried against the same host version, so the member is picked by what the
    // reply holds and not by the version.
    for (const char* member : {"clip_list", "clips"}) {
        SCOPED_TRACE(member);
        Operations ops(host2025_6);
        ops.answer(
            PTSLCommand::getClipList,
            R"({")" + std::string(member)
                + R"(":[{"file_id":"F1","clip_full_name":"Kick-01","start_point":{"position":96000,"time_type":"TLType_Samples"}},{"clip_full_name":"Snare"}]})");

        const std::vector<PTSLClip> clips = runTask(ops.client.clipList(48000));

        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(clips[0].name, "Kick-01");
        // The argument of clipList is the sample rate used to turn positions into seconds: 96000 /
        // 48000 = 2.0. The second clip has neither a file nor a start point and is still kept.
        EXPECT_EQ(clips[0].timelineStart, 2.0);
        EXPECT_EQ(clips[1].name, "Snare");
        EXPECT_EQ(ops.body(PTSLCommand::getClipList), R"({"pagination_request":{"limit":10000,"offset":0}})");
    }
}

TEST(TimelineOperations, AnUnreadableClipListIsLoggedAndGivesNoClips)
{
    const std::string longReply = R"({"clip_list":")" + std::string(600, 'c') + "\"}";
    // One bad element discards the whole list, not just itself. A "clip_list" of null counts as
    // present, so the good "clips" beside it is not used. The last reply is 616 characters long
    // and shows the cut at 500.
    for (const std::string& reply :
         {std::string("[]"), std::string("{}"), std::string("not JSON"),
          std::string(R"({"clip_list":[{"clip_full_name":"A"},1]})"),
          std::string(R"({"clip_list":null,"clips":[{"clip_full_name":"A"}]})"), longReply}) {
        SCOPED_TRACE(reply);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getClipList, reply);
        sk::log::ScopedCapture capture;
        // Text that isn't JSON also ends here as an empty list, unlike the selection, memory
        // location and transport readings, which throw the parser's error.
        EXPECT_TRUE(runTask(ops.client.clipList(48000)).empty());
        EXPECT_EQ(logLines(capture),
                  std::vector<std::string>{"error PTSL GetClipList: no 'clip_list' in body: " + reply.substr(0, 500)});
    }
}

TEST(TimelineOperations, MemoryLocationsAreOnePageOfAThousand)
{
    Operations ops(olderHost);
    // The second entry has only a number and a name: the start time and the properties may be
    // absent without spoiling the list.
    ops.answer(
        PTSLCommand::getMemoryLocations,
        R"({"memory_locations":[{"number":1,"name":"Verse","start_time":"96000","time_properties":"TProperties_Marker"},{"number":2,"name":"Chorus"}]})");
    sk::log::ScopedCapture capture;

    const std::vector<PTSLMemoryLocation> locations = runTask(ops.client.memoryLocations());

    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[0].name, "Verse");
    EXPECT_TRUE(locations[0].isMarker);
    EXPECT_EQ(locations[1].number, 2);
    EXPECT_EQ(ops.body(PTSLCommand::getMemoryLocations), R"({"pagination_request":{"limit":1000,"offset":0}})");
    EXPECT_TRUE(logLines(capture).empty());
}

TEST(TimelineOperations, NoMemoryLocationsIsLoggedAsInformation)
{
    // An empty list is a valid answer, so it is information and not an error. The body goes into
    // the line so that a truly empty list can be told from one that was misread.
    Operations ops(olderHost);
    ops.answer(PTSLCommand::getMemoryLocations, R"({"memory_locations":[]})");
    sk::log::ScopedCapture capture;
    EXPECT_TRUE(runTask(ops.client.memoryLocations()).empty());
    EXPECT_EQ(logLines(capture),
              std::vector<std::string>{R"(info PTSL GetMemoryLocations → 0 locations; body: {"memory_locations":[]})"});
}

TEST(TimelineOperations, MemoryLocationsWithoutTheirListAreLoggedAndFail)
{
    // Here a missing, null or partly bad list fails the command, where clipList would return
    // nothing. An empty result therefore means the session has no locations, and callers can rely
    // on that.
    for (const std::string reply : {"{}", "[]", R"({"memory_locations":null})", R"({"memory_locations":[1]})"}) {
        SCOPED_TRACE(reply);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getMemoryLocations, reply);
        sk::log::ScopedCapture capture;
        EXPECT_EQ(commandFailure(ops.client.memoryLocations()),
                  "PTSL GetMemoryLocations response missing 'memory_locations'");
        EXPECT_EQ(logLines(capture),
                  std::vector<std::string>{"error PTSL GetMemoryLocations: no 'memory_locations' in body: " + reply});
    }
    // Kept out of the loop because the outcome differs: the parser's own error is thrown, not the
    // failure about the missing member.
    Operations ops(host2025_10);
    ops.answer(PTSLCommand::getMemoryLocations, "memory_locations");
    EXPECT_TRUE(errorOf<sk::coding::DecodingError>(ops.client.memoryLocations()));
}

TEST(TimelineOperations, TheTransportStateIsReadFromItsSetting)
{
    // The setting is trimmed before it is matched, so stray blanks or a tab don't turn a known
    // state into an unnamed one. A value with no state of its own is carried along in trimmed form
    // instead of failing.
    const std::vector<std::pair<std::string, PTSLTransportState>> cases{
        {R"({"current_setting":"TS_TransportStopped"})", PTSLTransportState::stopped()},
        {R"({"current_setting":"TS_TransportPlaying"})", PTSLTransportState::playing()},
        {R"({"current_setting":" TS_TransportRecording\t"})", PTSLTransportState::recording()},
        {R"({"current_setting":"TS_TransportPlayingHalfSpeed"})", PTSLTransportState::playingHalfSpeed()},
        {R"({"current_setting":"TS_TransportFastForward "})", PTSLTransportState::other("TS_TransportFastForward")},
    };
    for (const auto& [reply, state] : cases) {
        SCOPED_TRACE(reply);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getTransportState, reply);
        EXPECT_EQ(runTask(ops.client.transportState()), state);
        // A command without parameters sends an empty string as its body, not an empty JSON
        // object.
        EXPECT_EQ(ops.body(PTSLCommand::getTransportState), "");
    }
}

TEST(TimelineOperations, ATransportReplyWithoutItsSettingIsLoggedAsAnUnnamedState)
{
    // The number 1 is not converted to text: a setting of the wrong type is treated just like a
    // missing one, and so is a reply that isn't an object. The caller gets a state with an empty
    // name and no exception; only the log tells what came back.
    for (const std::string reply : {"{}", R"({"current_setting":1})", "[]"}) {
        SCOPED_TRACE(reply);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getTransportState, reply);
        sk::log::ScopedCapture capture;
        EXPECT_EQ(runTask(ops.client.transportState()), PTSLTransportState::other(""));
        EXPECT_EQ(logLines(capture),
                  std::vector<std::string>{"error PTSL GetTransportState: no 'current_setting' in body: " + reply});
    }
    Operations ops(host2025_10);
    ops.answer(PTSLCommand::getTransportState, "stopped");
    EXPECT_TRUE(errorOf<sk::coding::DecodingError>(ops.client.transportState()));
}

TEST(TimelineOperations, CommandsWithoutAResultSendTheirBodyAndIgnoreTheReply)
{
    // The call is stored as a function and not as a started task, since each case runs it twice:
    // once to succeed and once to be refused.
    struct Case {
        std::function<QCoro::Task<void>(GRPCPTSLClient&)> call;
        PTSLCommand command;
        std::string body;
    };
    const std::vector<Case> cases{
        {[](GRPCPTSLClient& c) { return c.selectAllClipsOnTrack("Lead Vox"); }, PTSLCommand::selectAllClipsOnTrack,
         R"({"track_name":"Lead Vox"})"},
        {[](GRPCPTSLClient& c) { return c.renameTargetClip("Gtr_01", "Gtr Lead", true); },
         PTSLCommand::renameTargetClip, R"({"clip_name":"Gtr_01","new_name":"Gtr Lead","rename_file":true})"},
        {[](GRPCPTSLClient& c) { return c.cut(); }, PTSLCommand::cut, ""},
        {[](GRPCPTSLClient& c) { return c.paste(); }, PTSLCommand::paste, ""},
        {[](GRPCPTSLClient& c) { return c.togglePlayState(); }, PTSLCommand::togglePlayState, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ptk::rawValue(c.command)));
        Operations ops(olderHost);
        // A reply that no parser would accept proves that these commands never read it. Decoding
        // it would make this call fail although the host had carried out the command.
        ops.answer(c.command, "not JSON");
        runTask(c.call(ops.client));
        EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>{c.command});
        EXPECT_EQ(ops.body(c.command), c.body);

        // AND a refusal reaches the caller unchanged
        ops.transport->reply(
            c.command, FakePTSLTransport::refused(FakePTSLTransport::errorPayload("PT_NoOpenedSession", "no session")));
        const std::optional<PTSLError> error = errorOf<PTSLError>(c.call(ops.client));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), PTSLError::Case::noOpenSession);
    }
}

} // namespace
