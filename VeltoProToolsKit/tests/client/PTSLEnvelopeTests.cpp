/*
 * Checks how task statuses translate between enum value, name and schema number, and how an error
 * payload becomes a list of entries. Both halves run from tables, so a new status or payload shape
 * is covered by adding a row. The parser first tries the "errors" list; if that is missing or
 * unreadable it reads the top-level object as a single entry, and it gives nothing when that fails
 * too.
 */
#include <VeltoProToolsKit/client/PTSLEnvelope.h>

#include <gtest/gtest.h>

namespace {

using ptk::PTSLCommandError;
using ptk::PTSLTaskStatus;

// One status with everything that must agree about it, so each function is checked against the
// same row.
struct StatusRow {
    PTSLTaskStatus status;
    std::string_view name;
    int schemaValue;
    bool isFailure;
};

// The schema values run from 0 to 7 without a gap. The unknown-value test below uses 8 as the
// first number past the end, so a status added here with value 8 means changing that test as well.
const StatusRow statusTable[] = {
    {PTSLTaskStatus::queued, "queued", 0, false},
    {PTSLTaskStatus::pending, "pending", 1, false},
    {PTSLTaskStatus::inProgress, "inProgress", 2, false},
    {PTSLTaskStatus::completed, "completed", 3, false},
    {PTSLTaskStatus::failed, "failed", 4, true},
    {PTSLTaskStatus::waitingForUserInput, "waitingForUserInput", 5, false},
    {PTSLTaskStatus::completedWithBadResponse, "completedWithBadResponse", 6, true},
    {PTSLTaskStatus::failedWithBadErrorResponse, "failedWithBadErrorResponse", 7, true},
};

TEST(PTSLTaskStatus, EachStatusHasItsNameSchemaValueAndFailureFlag)
{
    for (const StatusRow& row : statusTable) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ptk::rawValue(row.status), row.name);
        // The name lookup must undo rawValue, so a renamed status has to change in both
        // directions.
        EXPECT_EQ(ptk::ptslTaskStatusNamed(row.name), row.status);
        EXPECT_EQ(ptk::taskStatusFromSchema(row.schemaValue), row.status);
        EXPECT_EQ(ptk::isFailure(row.status), row.isFailure);
    }
}

TEST(PTSLTaskStatus, UnknownNamesGiveNothingAndUnknownSchemaValuesCountAsCompleted)
{
    // Names match exactly: "Completed" differs from "completed" by one capital and finds nothing.
    EXPECT_EQ(ptk::ptslTaskStatusNamed("Completed"), std::nullopt);
    EXPECT_EQ(ptk::ptslTaskStatusNamed("TStatus_Completed"), std::nullopt);
    // -1 and 8 sit just outside the known range 0 to 7. They read as completed, which the table
    // above marks as no failure.
    for (int number : {-1, 8, 1000}) {
        EXPECT_EQ(ptk::taskStatusFromSchema(number), PTSLTaskStatus::completed) << number;
    }
}

struct PayloadCase {
    const char* name;
    std::string_view payload;
    // No value means the payload could not be read; an empty vector means it was read and its list
    // held no entries.
    std::optional<std::vector<PTSLCommandError>> expected;
};
// GoogleTest finds this through the namespace of the type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const PayloadCase& c, std::ostream* out)
{
    *out << c.name;
}

using Entries = std::vector<PTSLCommandError>;
// The entry that results when an object is readable but holds none of the three known members.
const PTSLCommandError noFields{};

class ErrorPayloadCases : public testing::TestWithParam<PayloadCase> {};

TEST_P(ErrorPayloadCases, ReadsTheEntries)
{
    // GIVEN an error payload; WHEN it is parsed; THEN the entries are those it holds
    EXPECT_EQ(ptk::PTSLResponseError::parse(GetParam().payload), GetParam().expected);
}

// The list is taken whole or not at all. With "is_warning":"false" as text, the entry is dropped
// along with its PT_X, and the top level, which has no known members, yields one blank entry. A
// null member counts as absent and does not cause this. At the top level there is nothing left to
// fall back to, so a type of 42 gives no value.
INSTANTIATE_TEST_SUITE_P(
    PTSLResponseError, ErrorPayloadCases,
    testing::Values(
        PayloadCase{"emptyErrorList", R"({"errors":[]})", Entries{}},
        PayloadCase{"listWithTypeAndWarningFlag",
                    R"({"errors":[{"command_error_type":"PT_InvalidParameter","is_warning":false}]})",
                    Entries{{"PT_InvalidParameter", std::nullopt, false}}},
        PayloadCase{"listOfTwoKeepsOrder",
                    R"({"errors":[{"command_error_message":"first","is_warning":true},)"
                    R"({"command_error_type":"PT_Unknown","command_error_message":"second"}]})",
                    Entries{{std::nullopt, "first", true}, {"PT_Unknown", "second", std::nullopt}}},
        PayloadCase{"singleEntryWithMessageOnly", R"({"command_error_message":"Boom"})",
                    Entries{{std::nullopt, "Boom", std::nullopt}}},
        PayloadCase{"emptyObject", "{}", Entries{noFields}},
        PayloadCase{"warningWrittenAsTextFallsBackToTopLevel",
                    R"({"errors":[{"command_error_type":"PT_X","is_warning":"false"}]})", Entries{noFields}},
        PayloadCase{"warningWrittenAsNumberFallsBackToTopLevel",
                    R"({"errors":[{"command_error_type":"PT_X","is_warning":0}]})", Entries{noFields}},
        PayloadCase{"entryThatIsNotAnObjectFallsBackToTopLevel", R"({"errors":["PT_X"],"command_error_type":"PT_Y"})",
                    Entries{{"PT_Y", std::nullopt, std::nullopt}}},
        PayloadCase{"nullErrorsFallsBackToTopLevel", R"({"errors":null,"command_error_message":"m"})",
                    Entries{{std::nullopt, "m", std::nullopt}}},
        PayloadCase{"nullMembersAreAbsent",
                    R"({"errors":[{"command_error_type":null,"command_error_message":null,"is_warning":null}]})",
                    Entries{noFields}},
        PayloadCase{"unknownMembersAreIgnored",
                    R"({"errors":[{"command_error_type":"PT_X","command_error_code":7,"extra":{"a":[1]}}],"v":1})",
                    Entries{{"PT_X", std::nullopt, std::nullopt}}},
        PayloadCase{"memberNamesAreCaseSensitive", R"({"Command_Error_Type":"PT_X","IS_WARNING":"yes"})",
                    Entries{noFields}},
        PayloadCase{"singleEntryWithTypeOfWrongKindGivesNothing", R"({"command_error_type":42})", std::nullopt},
        PayloadCase{"topLevelList", R"([{"command_error_type":"PT_X"}])", std::nullopt},
        PayloadCase{"bareValue", R"("PT_X")", std::nullopt},
        PayloadCase{"plainWords", "Pro Tools failed", std::nullopt}, PayloadCase{"emptyText", "", std::nullopt},
        PayloadCase{"truncatedJson", R"({"errors":[)", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
