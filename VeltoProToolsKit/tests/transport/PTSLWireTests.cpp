/*
 * Checks, mostly from tables, the functions that turn a PTSLRequest into a gRPC message, a reply
 * into a PTSLResponse and a failed gRPC status into a PTSLError. An encoded request is parsed
 * twice: once without the schema, to see which fields travel, and once as ptsl::Request, to see
 * that the values come back. Replies are built by a helper and put through makeResponse under a
 * log capture, so the response and its log lines are checked together. The shared tables are
 * constants built at start-up in the order they stand, and the tests leave nothing behind for one
 * another.
 */
#include <VeltoProToolsKit/transport/internal/PTSLWire.h>

#include <SystemKit/logging/Logger.h>

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <set>

namespace {

using ptk::PTSLCommand;
using ptk::PTSLHeaderVersion;
using ptk::PTSLRequest;
using ptk::PTSLTaskStatus;
using ptk::PTSLVersion;

const std::string logSubsystem = "com.velto.VeltoProToolsKit";
// With minor and revision unset, the major is the one version number that reaches the wire, as
// field 3.
const PTSLHeaderVersion version5{5, std::nullopt, std::nullopt};

// The field numbers a message carries on the wire, read from its bytes.
std::set<int> fieldNumbers(const std::string& bytes)
{
    // UnknownFieldSet has no schema, so it shows what the bytes really hold. A decoded
    // ptsl::Request could not tell: its command reads as 0 both when the field was left out and
    // when a 0 was sent.
    google::protobuf::UnknownFieldSet fields;
    EXPECT_TRUE(fields.ParseFromString(bytes));
    std::set<int> numbers;
    for (int i = 0; i < fields.field_count(); ++i) {
        numbers.insert(fields.field(i).number());
    }
    // The set ignores order and repeats, so a field that occurs twice counts once.
    return numbers;
}

// Gets the nested header out as raw bytes, so that fieldNumbers can be applied to it in turn. The
// first field numbered 1 is taken.
std::string headerBytes(const std::string& requestBytes)
{
    google::protobuf::UnknownFieldSet fields;
    EXPECT_TRUE(fields.ParseFromString(requestBytes));
    for (int i = 0; i < fields.field_count(); ++i) {
        if (fields.field(i).number() == 1) {
            // A nested message is length-delimited on the wire, and its payload is itself a
            // complete serialised message.
            return fields.field(i).length_delimited();
        }
    }
    // With no header found, the result parses as a message without fields, so the mismatch shows
    // up against the row's headerFields.
    return {};
}

// ---- the request on the wire ----------------------------------------------------------------

struct HeaderRow {
    const char* name;
    PTSLRequest request;
    std::set<int> headerFields;  // 1 task_id, 2 command, 3 version, 4 session_id, 5 minor, 6 revision
    std::set<int> requestFields; // 1 header, 2 request_body_json
};

// The expected sets follow from leaving zeros out. For 2025.10.0 the header has the major (field
// 3) and the minor 10 (field 5), but no field 6, since the revision is 0; for 2025.6.3 all three
// travel. createSession has no field 2 because its id is 0, and field 4 is expected just in the
// row whose session is conn-1.
const HeaderRow headerTable[] = {
    {"version 5, before registration, no body", {7, PTSLCommand::getTrackList, "", "", version5}, {1, 2, 3}, {1}},
    {"version 2025.10.0 adds the minor only",
     {7, PTSLCommand::getTrackList, "", "", PTSLHeaderVersion::v2025_10},
     {1, 2, 3, 5},
     {1}},
    {"a revision other than 0 travels",
     {7, PTSLCommand::getTrackList, "", "", PTSLHeaderVersion{2025, 6, 3}},
     {1, 2, 3, 5, 6},
     {1}},
    {"CreateSession has command id 0",
     {8, PTSLCommand::createSession, "", "{}", PTSLHeaderVersion::v2025_10},
     {1, 3, 5},
     {1, 2}},
    {"registered, with a body",
     {9, PTSLCommand::getSessionName, "conn-1", "{\"a\":1}", version5},
     {1, 2, 3, 4},
     {1, 2}},
};

TEST(PTSLWire, AHeaderCarriesOnlyTheFieldsThatAreNotZero)
{
    for (const HeaderRow& row : headerTable) {
        SCOPED_TRACE(row.name);
        // WHEN the request is encoded
        const std::string bytes = ptk::internal::makeRequestMessage(row.request).SerializeAsString();
        // THEN only the fields holding something are on the wire
        EXPECT_EQ(fieldNumbers(bytes), row.requestFields);
        EXPECT_EQ(fieldNumbers(headerBytes(bytes)), row.headerFields);
        // AND they read back as the request's values
        ptsl::Request decoded;
        // An assertion, because the comparisons below mean nothing if the bytes did not parse. It
        // ends the whole test, so later rows are then not run.
        ASSERT_TRUE(decoded.ParseFromString(bytes));
        EXPECT_EQ(decoded.header().task_id(), std::to_string(row.request.taskId));
        // For createSession the absent field reads back as 0, which is its id, so nothing is lost
        // by leaving it out.
        EXPECT_EQ(static_cast<int>(decoded.header().command()), ptk::commandID(row.request.command));
        EXPECT_EQ(decoded.header().version(), row.request.headerVersion.major);
        // An unset minor and a minor of 0 look the same on the wire; value_or(0) brings both to
        // what the decoder returns.
        EXPECT_EQ(decoded.header().version_minor(), row.request.headerVersion.minor.value_or(0));
        EXPECT_EQ(decoded.header().version_revision(), row.request.headerVersion.revision.value_or(0));
        EXPECT_EQ(decoded.header().session_id(), row.request.sessionId);
        EXPECT_EQ(decoded.request_body_json(), row.request.bodyJSON);
    }
}

TEST(PTSLWire, TheTaskIdIsItsDecimalText)
{
    // As text, the id 0 is "0", which is not empty and so still travels, unlike a number field
    // holding 0. The other values cover the sign and the largest id, 9223372036854775807, which
    // must keep all its digits.
    for (const std::int64_t taskId : {std::int64_t{0}, std::int64_t{7}, std::int64_t{-12}, INT64_MAX}) {
        const PTSLRequest request{taskId, PTSLCommand::getTrackList, "", "", version5};
        EXPECT_EQ(ptk::internal::makeHeader(request).task_id(), std::to_string(taskId));
    }
}

// ---- the reply as the client sees it --------------------------------------------------------

ptsl::Response reply(std::optional<int> status, int version, int minor, int revision, std::string body,
                     std::string error = {}, int progress = 0)
{
    ptsl::Response response;
    // mutable_header() creates the header when first called, so it must not be touched for a reply
    // that has none. The version and progress arguments are ignored in that case.
    if (status) {
        auto* header = response.mutable_header();
        // The cast lets a row use a number the enumeration does not name, such as 42.
        header->set_status(static_cast<ptsl::TaskStatus>(*status));
        header->set_progress(progress);
        header->set_version(version);
        header->set_version_minor(minor);
        header->set_version_revision(revision);
    }
    response.set_response_body_json(std::move(body));
    response.set_response_error_json(std::move(error));
    return response;
}

struct ReplyRow {
    const char* name;
    ptsl::Response reply;
    PTSLTaskStatus status;
    std::optional<PTSLVersion> host;
    // Unset when the reply carries no error payload; an empty string would not compare equal to
    // that.
    std::optional<std::string> errorJSON;
    std::vector<std::string> lines;
};

// Must stand before replyTable, which copies it while being built: constants in one source file
// are initialised from top to bottom.
const std::string payload =
    R"({"errors":[{"command_error_type":"PT_Info","command_error_message":"Note","is_warning":true}]})";

// Rows worth tracing: the unlisted status 42 is read as completed, and a missing header as queued.
// A major of 0 means no host version, even with a minor of 10. An error payload adds a second log
// line but leaves the status at completed. The last body is 17 bytes yet is logged as 8B: two
// quotes, four letters with the accent joined to the e, a space and one flag.
const ReplyRow replyTable[] = {
    {"no header",
     reply(std::nullopt, 0, 0, 0, ""),
     PTSLTaskStatus::queued,
     std::nullopt,
     std::nullopt,
     {"PTSL GetSessionName → status=queued progress=0 host=unreported body=0B"}},
    {"a status the schema does not know",
     reply(42, 2025, 10, 0, "{}"),
     PTSLTaskStatus::completed,
     PTSLVersion{2025, 10, 0},
     std::nullopt,
     {"PTSL GetSessionName → status=completed progress=0 host=PTSL 2025.10.0 body=2B"}},
    {"version 0 with a minor",
     reply(2, 0, 10, 0, "{}", {}, 40),
     PTSLTaskStatus::inProgress,
     std::nullopt,
     std::nullopt,
     {"PTSL GetSessionName → status=inProgress progress=40 host=unreported body=2B"}},
    {"an error payload with status completed",
     reply(3, 2025, 6, 1, "", payload),
     PTSLTaskStatus::completed,
     PTSLVersion{2025, 6, 1},
     payload,
     {"PTSL GetSessionName → status=completed progress=0 host=PTSL 2025.6.1 body=0B",
      "PTSL GetSessionName error payload: " + payload}},
    {"a body counted in characters",
     reply(7, 2025, 10, 0, "\"Cafe\xCC\x81 \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\""),
     PTSLTaskStatus::failedWithBadErrorResponse,
     PTSLVersion{2025, 10, 0},
     std::nullopt,
     {"PTSL GetSessionName → status=failedWithBadErrorResponse progress=0 host=PTSL 2025.10.0 body=8B"}},
};

TEST(PTSLWire, AReplyBecomesAResponseAndIsLogged)
{
    for (const ReplyRow& row : replyTable) {
        SCOPED_TRACE(row.name);
        // Opened before makeResponse and anew for each row, since the expected lines are those of
        // this row alone.
        sk::log::ScopedCapture capture;
        // WHEN the reply is turned into a response
        const ptk::PTSLResponse response = ptk::internal::makeResponse(row.reply, PTSLCommand::getSessionName);
        // THEN the client sees the reply's status, host version, body and error payload
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(response.hostVersion, row.host);
        // The body is passed on unchanged, also when the reply has no header.
        EXPECT_EQ(response.bodyJSON, row.reply.response_body_json());
        EXPECT_EQ(response.errorJSON, row.errorJSON);
        // AND the reply's lines are written
        EXPECT_EQ(capture.lines(logSubsystem), row.lines);
    }
}

TEST(PTSLWire, CharactersAreCountedAsAReaderSeesThem)
{
    // The count is neither bytes nor code points. The accented e is 3 bytes and 2 code points but
    // 1 character; the family is 11 bytes and 3 code points (two people and the joiner), again 1.
    // A carriage return with its line feed also counts as one.
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\xCC\x81", 1},                                    // e + combining acute accent
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 1},             // a flag: two regional indicators
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1}, // a family joined by ZWJ
        {"\r\n", 1},
        {"\xC3\xA9t\xC3\xA9", 3}, // precomposed é, 5 bytes
    };
    for (const auto& [text, count] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ptk::internal::characterCount(text), count);
    }
}

// ---- failures -------------------------------------------------------------------------------

TEST(PTSLWire, AFailedCallIsDescribedByItsMessageOrElseByItsCode)
{
    // The text is the code's name in lower case with its number in brackets. OK has a text too,
    // and a number without a name, such as 20, must still show up in the text.
    const std::pair<grpc::StatusCode, std::string> codes[] = {
        {grpc::StatusCode::OK, "gRPC status ok (0)"},
        {grpc::StatusCode::CANCELLED, "gRPC status cancelled (1)"},
        {grpc::StatusCode::UNKNOWN, "gRPC status unknown (2)"},
        {grpc::StatusCode::INVALID_ARGUMENT, "gRPC status invalid argument (3)"},
        {grpc::StatusCode::DEADLINE_EXCEEDED, "gRPC status deadline exceeded (4)"},
        {grpc::StatusCode::NOT_FOUND, "gRPC status not found (5)"},
        {grpc::StatusCode::ALREADY_EXISTS, "gRPC status already exists (6)"},
        {grpc::StatusCode::PERMISSION_DENIED, "gRPC status permission denied (7)"},
        {grpc::StatusCode::RESOURCE_EXHAUSTED, "gRPC status resource exhausted (8)"},
        {grpc::StatusCode::FAILED_PRECONDITION, "gRPC status failed precondition (9)"},
        {grpc::StatusCode::ABORTED, "gRPC status aborted (10)"},
        {grpc::StatusCode::OUT_OF_RANGE, "gRPC status out of range (11)"},
        {grpc::StatusCode::UNIMPLEMENTED, "gRPC status unimplemented (12)"},
        {grpc::StatusCode::INTERNAL, "gRPC status internal (13)"},
        {grpc::StatusCode::UNAVAILABLE, "gRPC status unavailable (14)"},
        {grpc::StatusCode::DATA_LOSS, "gRPC status data loss (15)"},
        {grpc::StatusCode::UNAUTHENTICATED, "gRPC status unauthenticated (16)"},
        // Outside the known codes, yet inside the enumeration's range: the cast is defined.
        {static_cast<grpc::StatusCode>(20), "gRPC status unrecognised code (20)"},
    };
    // Each code is tried without and with a message, which shows that the message wins whatever
    // the code, even for OK and the unnamed 20.
    for (const auto& [code, text] : codes) {
        SCOPED_TRACE(text);
        // GIVEN a status without a message THEN the text names its code
        EXPECT_EQ(ptk::internal::failureText(grpc::Status(code, "")), text);
        // GIVEN one with a message THEN the text is the message, unchanged
        EXPECT_EQ(ptk::internal::failureText(grpc::Status(code, "Socket closed")), "Socket closed");
    }
}

TEST(PTSLWire, AFailedCallCarriesTheFaultItsStatusCodeStandsFor)
{
    using Fault = ptk::PTSLError::Fault;
    // Of these codes, just the caller's cancellation and the passed deadline have a fault of their
    // own; the rest give unspecified, even UNAVAILABLE.
    const std::pair<grpc::StatusCode, Fault> codes[] = {
        {grpc::StatusCode::CANCELLED, Fault::cancelled},
        {grpc::StatusCode::DEADLINE_EXCEEDED, Fault::deadlineExceeded},
        {grpc::StatusCode::UNAVAILABLE, Fault::unspecified},
        {grpc::StatusCode::UNKNOWN, Fault::unspecified},
        {grpc::StatusCode::RESOURCE_EXHAUSTED, Fault::unspecified},
    };
    for (const auto& [code, fault] : codes) {
        SCOPED_TRACE(static_cast<int>(code));
        // GIVEN a failed call's status, with whatever words
        const ptk::PTSLError error = ptk::internal::callFailure(grpc::Status(code, "Socket closed"));
        // THEN the client sees connectionFailed with the status text and the code's fault
        EXPECT_EQ(error, ptk::PTSLError::connectionFailed("Socket closed"));
        // Needs its own check because comparing two errors does not cover the fault: the cancelled
        // and the deadlineExceeded rows both equal the same connectionFailed("Socket closed")
        // above.
        EXPECT_EQ(error.fault(), fault);
    }
    // The words of a message do not make a fault.
    EXPECT_EQ(ptk::internal::callFailure(grpc::Status(grpc::StatusCode::UNAVAILABLE, "CANCELLED: deadline")).fault(),
              Fault::unspecified);
}

} // namespace
