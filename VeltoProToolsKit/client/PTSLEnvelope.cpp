/*
 * Converts task statuses between enum, name and schema number, and turns a reply's error payload
 * into entries. One name table serves both name lookups, and its size bounds the number
 * conversion. The Codec specializations stand before parse because its decode calls instantiate
 * them.
 */
#include <VeltoProToolsKit/client/PTSLEnvelope.h>

#include <SystemKit/coding/Codec.h>

#include <array>

namespace ptk {
namespace {

// Indexed by the enumerator's value, so the order must match PTSLTaskStatus: index 4 is "failed".
constexpr std::array<std::string_view, 8> statusNames{
    "queued",
    "pending",
    "inProgress",
    "completed",
    "failed",
    "waitingForUserInput",
    "completedWithBadResponse",
    "failedWithBadErrorResponse",
};

// Ties the table's length to the last enumerator, 7 + 1 == 8; the order of the names is not
// checked.
static_assert(static_cast<std::size_t>(PTSLTaskStatus::failedWithBadErrorResponse) + 1 == statusNames.size());

// The list form of the payload; its member "errors" is required.
struct ResponseErrorRecord {
    std::vector<PTSLCommandError> errors;
};

} // namespace
} // namespace ptk

// No field is required, so an object with none of these keys still decodes, as an entry with all
// three absent.
template <> struct sk::coding::Codec<ptk::PTSLCommandError> {
    static constexpr std::string_view typeName = "PTSLCommandError";
    static ptk::PTSLCommandError decode(const Decoder& d)
    {
        const ObjectDecoder o = d.object();
        return {o.optional<std::string>("command_error_type"), o.optional<std::string>("command_error_message"),
                o.optional<bool>("is_warning")};
    }
};

template <> struct sk::coding::Codec<ptk::ResponseErrorRecord> {
    [[maybe_unused]] static constexpr std::string_view typeName = "PTSLResponseError";
    static ptk::ResponseErrorRecord decode(const Decoder& d)
    {
        return {d.object().required<std::vector<ptk::PTSLCommandError>>("errors")};
    }
};

namespace ptk {

std::string_view rawValue(PTSLTaskStatus status)
{
    return statusNames[static_cast<std::size_t>(status)];
}

std::optional<PTSLTaskStatus> ptslTaskStatusNamed(std::string_view name)
{
    // The match is exact, including case: "failed" gives index 4, "Failed" gives nothing.
    for (std::size_t i = 0; i < statusNames.size(); ++i) {
        if (statusNames[i] == name) {
            return static_cast<PTSLTaskStatus>(i);
        }
    }
    return std::nullopt;
}

PTSLTaskStatus taskStatusFromSchema(int number)
{
    // The cases follow the schema's TaskStatus values 0...7 in order.
    if (number < 0 || number >= static_cast<int>(statusNames.size())) {
        // Both -1 and 8 end here, and isFailure then answers false for them. The range check also
        // keeps rawValue's index inside the table.
        return PTSLTaskStatus::completed;
    }
    return static_cast<PTSLTaskStatus>(number);
}

bool isFailure(PTSLTaskStatus status)
{
    // Without a default label, compilers can warn when a new status is not sorted into either
    // group.
    switch (status) {
    case PTSLTaskStatus::failed:
    case PTSLTaskStatus::completedWithBadResponse:
    case PTSLTaskStatus::failedWithBadErrorResponse:
        return true;
    case PTSLTaskStatus::queued:
    case PTSLTaskStatus::pending:
    case PTSLTaskStatus::inProgress:
    case PTSLTaskStatus::completed:
    case PTSLTaskStatus::waitingForUserInput:
        return false;
    }
    return false;
}

namespace PTSLResponseError {

std::optional<std::vector<PTSLCommandError>> parse(std::string_view errorJSON)
{
    sk::coding::Value payload;
    try {
        payload = sk::coding::readJson(errorJSON);
    } catch (const sk::coding::DecodingError&) {
        return std::nullopt;
    }
    try {
        // The list form goes first: read as a single entry, {"errors": [...]} would decode too and
        // lose its entries. An empty list yields an empty vector, not nullopt.
        return sk::coding::decode<ResponseErrorRecord>(payload).errors;
    } catch (const sk::coding::DecodingError&) {
    }
    // Also the fallback for a list form with an unreadable entry: the top level then reads
    // as one entry, normally with every field absent.
    try {
        return std::vector<PTSLCommandError>{sk::coding::decode<PTSLCommandError>(payload)};
    } catch (const sk::coding::DecodingError&) {
        return std::nullopt;
    }
}

} // namespace PTSLResponseError
} // namespace ptk
