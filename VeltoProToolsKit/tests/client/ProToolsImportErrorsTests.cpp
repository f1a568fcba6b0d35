/*
 * Checks how raw error text from Pro Tools becomes a sentence for the user. A field reader pulls
 * one string out of the payload by pattern, without needing valid JSON; the sentence chooser uses
 * type and message to pick from fixed wordings, with certain known phrases winning over the type.
 * A separate rule reads a file name out of a duplicate-identifier warning. Expected sentences are
 * written out in full, so any change of wording in the library must be repeated here.
 */
#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

namespace {

namespace E = ptk::ProToolsImportErrors;

struct FieldCase {
    const char* name;
    // Used as a pattern and not as literal text: "command.error.type" also finds
    // command_error_type, since a dot matches any character.
    std::string_view member;
    std::string payload;
    // An empty string covers a missing member, an unterminated value and an empty value alike; the
    // reader does not tell them apart.
    std::string expected;
};
void PrintTo(const FieldCase& c, std::ostream* out)
{
    *out << c.name;
}

class ErrorFieldCases : public testing::TestWithParam<FieldCase> {};

TEST_P(ErrorFieldCases, ReadsTheFirstStringMemberByPattern)
{
    // GIVEN a payload; WHEN one member is read from it; THEN the text is its first string value
    EXPECT_EQ(E::errorField(GetParam().member, GetParam().payload), GetParam().expected);
}

// These two names serve the field cases; the payload builder further down has parameters of the
// same names that hide them.
constexpr std::string_view type = "command_error_type";
constexpr std::string_view message = "command_error_message";

INSTANTIATE_TEST_SUITE_P(
    ProToolsImportErrors, ErrorFieldCases,
    testing::Values(
        FieldCase{"plain", type, R"({"command_error_type":"PT_X"})", "PT_X"},
        FieldCase{"lineBreaksAndTabsAroundColon", type, "{\"command_error_type\" \n\t:\r\n \"PT_X\"}", "PT_X"},
        FieldCase{"unicodeSpacesAroundColon", type, "{\"command_error_type\"\u00a0:\u3000\u2028\"PT_X\"}", "PT_X"},
        FieldCase{"firstOccurrenceAnywhere", type,
                  R"({"errors":[{"command_error_type":"PT_A"},{"command_error_type":"PT_B"}]})", "PT_A"},
        FieldCase{"absentMember", type, R"({"command_error_message":"m"})", ""},
        FieldCase{"notJsonStillRead", type, R"(oops "command_error_type": "PT_X" {)", "PT_X"},
        FieldCase{"nonStringValueSkipped", type, R"({"command_error_type":42,"e":{"command_error_type":"PT_B"}})",
                  "PT_B"},
        FieldCase{"nameIsCaseSensitive", type, R"({"Command_Error_Type":"PT_X"})", ""},
        FieldCase{"escapedQuotesUnescaped", message, R"({"command_error_message":"File \"a.wav\" missing"})",
                  R"(File "a.wav" missing)"},
        FieldCase{"escapedLineBreakBecomesSpace", message, R"({"command_error_message":"one\ntwo"})", "one two"},
        FieldCase{"escapedLineBreaksAtEndsTrimmed", message, R"({"command_error_message":"\n Hello\n"})", "Hello"},
        FieldCase{"doubledBackslashStays", message, R"({"command_error_message":"C:\\dir"})", R"(C:\\dir)"},
        FieldCase{"escapedBackslashBeforeN", message, R"({"command_error_message":"a\\nb"})", R"(a\ b)"},
        FieldCase{"unicodeEscapeStays", message, R"({"command_error_message":"caf\u00e9"})", R"(caf\u00e9)"},
        FieldCase{"otherEscapesStay", message, R"({"command_error_message":"a\tb\/c"})", R"(a\tb\/c)"},
        FieldCase{"spacesTabsAndUnicodeSpacesTrimmed", message,
                  "{\"command_error_message\":\" \t\u00a0\u2003Busy\u3000 \t\"}", "Busy"},
        FieldCase{"rawLineBreaksAtEndsStay", message, "{\"command_error_message\":\"\n  x  \r\n\"}", "\n  x  \r\n"},
        FieldCase{"rawLineBreakInsideCaptured", message, "{\"command_error_message\":\"a\nb\"}", "a\nb"},
        FieldCase{"backslashBeforeRawLineFeedBreaksTheMatch", message,
                  "{\"command_error_message\":\"a\\\nb\",\"command_error_message\":\"second\"}", "second"},
        FieldCase{"backslashBeforeLineSeparatorBreaksTheMatch", message,
                  "{\"command_error_message\":\"a\\\u2028b\",\"command_error_message\":\"second\"}", "second"},
        FieldCase{"backslashBeforeNextLineBreaksTheMatch", message,
                  "{\"command_error_message\":\"a\\\u0085b\",\"command_error_message\":\"second\"}", "second"},
        FieldCase{"backslashBeforeFormFeedBreaksTheMatch", message,
                  "{\"command_error_message\":\"a\\\fb\",\"command_error_message\":\"second\"}", "second"},
        FieldCase{"backslashBeforeTabIsOneUnit", message, "{\"command_error_message\":\"a\\\tb\"}", "a\\\tb"},
        FieldCase{"backslashBeforeNonAsciiIsOneUnit", message, "{\"command_error_message\":\"a\\\u00e9b\"}",
                  "a\\\u00e9b"},
        FieldCase{"unterminatedValue", message, R"({"command_error_message":"abc)", ""},
        FieldCase{"emptyValue", message, R"({"command_error_message":""})", ""},
        FieldCase{"nameIsAPatternNotEscaped", "command.error.type", R"({"command_error_type":"PT_X"})", "PT_X"},
        FieldCase{"unbuildablePattern", "command_error_type(", R"({"command_error_type(":"PT_X"})", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole payload and the full sentence it must produce, shared by the numbered rows and the edge
// cases.
struct MessageCase {
    const char* name;
    std::string payload;
    std::string expected;
};
void PrintTo(const MessageCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserMessageCases : public testing::TestWithParam<MessageCase> {};

// Compares the complete sentence, so punctuation, curly quotes and singular or plural wording
// count too.
TEST_P(UserMessageCases, ChoosesTheSentence)
{
    // GIVEN an error payload; WHEN it is turned into a sentence; THEN the user reads the expected one
    EXPECT_EQ(E::userMessage(GetParam().payload), GetParam().expected);
}

// Builds a one-entry error list. The text goes in without escaping, so a caller who wants a quote
// inside the message has to write it as \" already, as the quoted-path cases do with raw strings.
std::string payload(std::string_view type, std::string_view message = {})
{
    std::string text = R"({"errors":[{"command_error_type":")" + std::string(type) + "\"";
    // An empty message leaves the member out altogether, so passing "" builds the same payload as
    // passing no message. A blank message such as " \t " is still written.
    if (!message.empty()) {
        text += R"(,"command_error_message":")" + std::string(message) + "\"";
    }
    return text + R"(,"is_warning":false}]})";
}

// The sentences from here on are kept as constants because several types or phrases can lead to
// the same one.
const std::string maximumTracks =
    "You've reached the maximum number of audio tracks for the current Pro Tools configuration. Free up tracks or "
    "open a session with available track slots, then try again.";
const std::string memoryLocationTaken = "A Pro Tools memory location used by Velto is already taken. Clear marker "
                                        "#999 in Pro Tools (or reopen the session), then try again.";
// Expected for the phrase "not connected" in any letter case, whatever type comes with it.
const std::string lostConnection =
    "Velto lost the connection to Pro Tools. Make sure Pro Tools is running with a session open, then try again.";
// Shared by the phrases "timeout" and "timed out" and by the type PT_CommandTimeout.
const std::string timedOut = "Pro Tools did not respond in time. It usually has a dialog or window open that blocks "
                             "automation — close any open Pro Tools dialog/window and try again.";
const std::string busy = "Pro Tools is busy. Wait for the current operation to finish, or close any open "
                         "dialog/window, then try again.";
const std::string notReady = "Pro Tools is not ready to receive commands. Make sure no dialog/window is open and a "
                             "session is loaded, then try again.";
// The same wording as PTSLError::noOpenSessionMessage, which the error tests pin as well; the two
// have to change together.
const std::string noSession = "No Pro Tools session is open. Open or create a session, then try again.";
const std::string readOnly = "The Pro Tools session is read-only. Save it as a writable session, then try again.";
const std::string recordDrive =
    "The session audio drive is not valid for import. Check the session storage location, then try again.";
// The general form, used when the message holds no path, as with "File missing". When paths are
// found, the sentence names the files instead.
const std::string fileNotFound =
    "One or more audio files could not be found. Check that the files still exist, then try again.";
const std::string sampleRate = "The audio sample rate does not match the session. Convert the files or change the "
                               "session sample rate, then try again.";
// Expected for both PT_Forbidden and PT_ForbiddenTrackType, so the wording has to suit either.
const std::string forbidden = "Pro Tools does not allow importing onto this track type. Check the target track and "
                              "routing, then try again.";
const std::string noTrack =
    "The target track could not be found in the Pro Tools session. Refresh the session, then try again.";
const std::string nothingToImport = "Nothing was available to import. Check your selection and tracks, then try again.";
const std::string noHardware = "No audio hardware was found by Pro Tools. Check your audio device, then try again.";
// Stands for an unsupported command as well as for a deprecated parameter or parameter value.
const std::string unsupported = "This Pro Tools version does not support the import command Velto used. Update Pro "
                                "Tools (or Velto), then try again.";
const std::string tooMuchData =
    "Pro Tools returned more data than Velto can handle. Import fewer tracks at a time, then try again.";
// Used when the type says a parameter was rejected but the message is missing or blank, so that no
// empty brackets appear.
const std::string rejectedParameter =
    "Pro Tools rejected an import parameter. Close any open Pro Tools dialog/window, then try again.";
// The detail is the message after trimming and unescaping, with its letter case kept: "Bad Rate"
// gives "(Bad Rate)".
std::string rejectedParameterWith(std::string_view detail)
{
    return "Pro Tools rejected an import parameter (" + std::string(detail)
           + "). Close any open Pro Tools dialog/window, then try again.";
}
// Expected when the type has no row of its own, or is absent, and there is a message to show.
std::string couldNotCompleteWith(std::string_view detail)
{
    return "Pro Tools could not complete the import: " + std::string(detail)
           + ". Close any open Pro Tools dialog/window, then try again.";
}
// The last resort, when neither a known type or phrase nor a message is available.
const std::string couldNotComplete =
    "Pro Tools could not complete the import. Make sure no Pro Tools dialog or window is open, then try again.";

// Rows are numbered by precedence. Row 1 has type PT_HostIsBusy yet gives the track limit, because
// its phrase is tested before the type. For missing files, each path is cut to its last component
// at slashes or colons, so "Disk:Takes:Kick.wav" is shown as Kick.wav. An apostrophe inside a
// quoted path must not end it, even before a space as in "Players' Kick.wav". Names keep the order
// of the message, and two or more switch the wording from "file still exists" to "files still
// exist".
INSTANTIATE_TEST_SUITE_P(
    Sentences, UserMessageCases,
    testing::Values(
        MessageCase{"row1MaximumTracks", payload("PT_HostIsBusy", "Maximum Number of Audio Tracks reached"),
                    maximumTracks},
        MessageCase{"row2MemoryLocationAlreadyUsed", payload("PT_InvalidParameter", "Memory Location 999 ALREADY USED"),
                    memoryLocationTaken},
        MessageCase{"row3NotConnected", payload("PT_Unknown", "Host not connected"), lostConnection},
        MessageCase{"row4Timeout", payload("PT_Unknown", "Operation timeout"), timedOut},
        MessageCase{"row4TimedOut", payload("PT_Unknown", "Request Timed Out"), timedOut},
        MessageCase{"row5HostIsBusy", payload("PT_HostIsBusy", "busy"), busy},
        MessageCase{"row6HostNotReady", payload("PT_HostNotReady"), notReady},
        MessageCase{"row7NoOpenedSession", payload("PT_NoOpenedSession", "no session"), noSession},
        MessageCase{"row8ReadOnlySession", payload("PT_ReadOnlySession"), readOnly},
        MessageCase{"row9RecordDrive", payload("PT_RecordDrive"), recordDrive},
        MessageCase{"row10FileNotFound", payload("PT_FileNotFound", "File missing"), fileNotFound},
        MessageCase{"row10FileNotFoundNamesABarePath", payload("PT_FileNotFound", "/a/b.wav"),
                    "\u201Cb.wav\u201D could not be found. Check that the file still exists, then try again."},
        MessageCase{"row10FileNotFoundNamesAQuotedPath",
                    payload("PT_FileNotFound", "The audio file '/takes/Piano.aiff' could not be found or read"),
                    "\u201CPiano.aiff\u201D could not be found. Check that the file still exists, then try again."},
        MessageCase{"row10FileNotFoundNamesEveryQuotedPath",
                    payload("PT_FileNotFound", R"(Missing: \"Disk:Takes:Kick.wav\" and \"/t/Snare 1.wav\")"),
                    "\u201CKick.wav\u201D, \u201CSnare 1.wav\u201D could not be found. Check that the files still "
                    "exist, then try again."},
        MessageCase{"row10FileNotFoundNamesAQuotedPathWithApostrophes",
                    payload("PT_FileNotFound",
                            "The audio file '/takes/Rock'n'Roll Kick.wav' could not be found or read"),
                    "\u201CRock'n'Roll Kick.wav\u201D could not be found. Check that the file still exists, then "
                    "try again."},
        MessageCase{"row10FileNotFoundNamesAQuotedPathWithAnApostropheEndingAWord",
                    payload("PT_FileNotFound", "The audio file '/takes/Players' Kick.wav' could not be found or read"),
                    "\u201CPlayers' Kick.wav\u201D could not be found. Check that the file still exists, then try "
                    "again."},
        MessageCase{"row10FileNotFoundNamesApostrophedPathsOfEitherQuoteInOrder",
                    payload("PT_FileNotFound", R"(Missing: \"/t/Bob's Bass.wav\" and '/t/Al's Keys.wav')"),
                    "\u201CBob's Bass.wav\u201D, \u201CAl's Keys.wav\u201D could not be found. Check that the files "
                    "still exist, then try again."},
        MessageCase{"row11SampleRateMismatch", payload("PT_SampleRateMismatch"), sampleRate},
        MessageCase{"row12Forbidden", payload("PT_Forbidden"), forbidden},
        MessageCase{"row12ForbiddenTrackType", payload("PT_ForbiddenTrackType"), forbidden},
        MessageCase{"row13NoTrackFound", payload("PT_NoTrackFound"), noTrack},
        MessageCase{"row13NoTracksFound", payload("PT_NoTracksFound"), noTrack},
        MessageCase{"row14NoSelection", payload("PT_NoSelection"), nothingToImport},
        MessageCase{"row14NoClipsFound", payload("PT_NoClipsFound"), nothingToImport},
        MessageCase{"row15NoDspHardwareFound", payload("PT_NoDspHardwareFound"), noHardware},
        MessageCase{"row16UnsupportedCommand", payload("PT_UnsupportedCommand"), unsupported},
        MessageCase{"row16DeprecatedParameter", payload("PT_DeprecatedParameter"), unsupported},
        MessageCase{"row16DeprecatedParameterValue", payload("PT_DeprecatedParameterValue"), unsupported},
        MessageCase{"row17ResponseLengthExceeded", payload("PT_ResponseLengthExceeded"), tooMuchData},
        MessageCase{"row18InvalidParameter", payload("PT_InvalidParameter", "Bad Rate"),
                    rejectedParameterWith("Bad Rate")},
        MessageCase{"row18ArgumentOutOfRange", payload("PT_ArgumentOutOfRange", "x"), rejectedParameterWith("x")},
        MessageCase{"row18InvalidTask", payload("PT_InvalidTask", "x"), rejectedParameterWith("x")},
        MessageCase{"row18InvalidSelection", payload("PT_InvalidSelection", "x"), rejectedParameterWith("x")},
        MessageCase{"row19OtherTypeWithMessage", payload("PT_Unknown", "Disk Full"), couldNotCompleteWith("Disk Full")},
        MessageCase{"row19NoTypeWithMessage", R"({"command_error_message":"Disk Full"})",
                    couldNotCompleteWith("Disk Full")},
        MessageCase{"row20OtherTypeWithoutMessage", payload("PT_Unknown"), couldNotComplete}),
    [](const auto& info) { return std::string(info.param.name); });

// Shows where each rule looks. "TIMED OUT" is found in plain words outside any JSON, but the
// memory location rule needs its phrases in the message, so finding them elsewhere in the payload
// is not enough. Phrases ignore letter case while types do not: pt_hostisbusy matches no row. The
// first type decides, so PT_Other followed by PT_HostIsBusy gives the general sentence. Text that
// is not JSON has no message to quote, hence "Something went wrong" is not repeated to the user.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, UserMessageCases,
    testing::Values(
        MessageCase{"commandTimeoutTypeMeansTimedOut", payload("PT_CommandTimeout"), timedOut},
        MessageCase{"notConnectedBeatsNoOpenedSession", payload("PT_NoOpenedSession", "Pro Tools is not connected"),
                    lostConnection},
        MessageCase{"lowerCaseTypeWithMessageIsNoTypeRow", payload("pt_hostisbusy", "Busy now"),
                    couldNotCompleteWith("Busy now")},
        MessageCase{"lowerCaseTypeWithoutMessageIsNoTypeRow", payload("pt_hostisbusy"), couldNotComplete},
        MessageCase{"invalidParameterWithEmptyMessage", payload("PT_InvalidParameter", ""), rejectedParameter},
        MessageCase{"invalidParameterWithBlankMessage", payload("PT_InvalidParameter", " \t "), rejectedParameter},
        MessageCase{"escapedQuotesShownPlain", payload("PT_Unknown", R"(Track \"Kick\" is locked)"),
                    couldNotCompleteWith(R"(Track "Kick" is locked)")},
        MessageCase{"messageEntersTrimmedAndUnescapedNotLowerCased", payload("PT_InvalidTask", R"(  Bad \"Value\"\n )"),
                    rejectedParameterWith(R"(Bad "Value")")},
        MessageCase{"emptyPayload", "", couldNotComplete},
        MessageCase{"plainWordsWithoutKnownPhrase", "Something went wrong", couldNotComplete},
        MessageCase{"plainWordsTimedOut", "gRPC call TIMED OUT after 30 s", timedOut},
        MessageCase{"memoryLocationOnlyInPayloadIsNotRow2",
                    R"({"command_error_type":"PT_Unknown","memory location":"already used"})", couldNotComplete},
        MessageCase{"memoryLocationWithoutAlreadyUsedIsNotRow2", payload("PT_Unknown", "Memory location 999 missing"),
                    couldNotCompleteWith("Memory location 999 missing")},
        MessageCase{"firstTypeInPayloadDecides",
                    R"({"errors":[{"command_error_type":"PT_Other"},{"command_error_type":"PT_HostIsBusy"}]})",
                    couldNotComplete},
        MessageCase{"nonAsciiPayloadStillLowerCased", payload("PT_Unknown", "ÉCHEC: NOT CONNECTED"), lostConnection}),
    [](const auto& info) { return std::string(info.param.name); });

// One import warning and the file name to be read from it.
struct WarningCase {
    const char* name;
    std::string warning;
    // No value means the phrase does not occur; an empty string means it does, but with nothing in
    // front of it. Callers can tell the two apart.
    std::optional<std::string> expected;
};
void PrintTo(const WarningCase& c, std::ostream* out)
{
    *out << c.name;
}

// Separate from the sentence cases because the input is a plain warning line and not an error
// payload.
class DuplicateIdentifierCases : public testing::TestWithParam<WarningCase> {};

TEST_P(DuplicateIdentifierCases, NamesTheFileBeforeThePhrase)
{
    // GIVEN an import warning; WHEN the file name is read; THEN it is the last path component before the phrase,
    // under both names the program calls the rule by
    EXPECT_EQ(E::duplicateIdentifierFileName(GetParam().warning), GetParam().expected);
    // Both functions must agree on each row, including those without a result.
    EXPECT_EQ(ptk::restampedFileName(GetParam().warning), GetParam().expected);
}

// The text before the first phrase is trimmed, then cut at slashes and colons, and the last
// component that is not empty is taken. "/Audio/Kick.wav/" therefore gives Kick.wav and not an
// empty name. If there are only separators, as in " /:/ ", the trimmed text "/:/" itself is
// returned. The phrase matches in any letter case, and the name keeps its own case and its
// non-ASCII letters.
INSTANTIATE_TEST_SUITE_P(
    ProToolsImportErrors, DuplicateIdentifierCases,
    testing::Values(
        WarningCase{"posixPath", "/Users/me/Audio Files/Kick 01.wav has the same unique identifier as another file",
                    "Kick 01.wav"},
        WarningCase{"colonPathPhraseInCapitals", "Macintosh HD:Sessions:Snare.aif HAS THE SAME UNIQUE IDENTIFIER",
                    "Snare.aif"},
        WarningCase{"mixedCasePhrase", "Kick.wav Has The Same Unique Identifier", "Kick.wav"},
        WarningCase{"bareNameTrimmedOfSpacesAndLineBreaks", "\n  Kick.wav \t\r\nhas the same unique identifier",
                    "Kick.wav"},
        WarningCase{"trailingSeparatorDropped", "/Audio/Kick.wav/ has the same unique identifier", "Kick.wav"},
        WarningCase{"firstPhraseCounts", "a.wav has the same unique identifier as b.wav has the same unique identifier",
                    "a.wav"},
        WarningCase{"onlySeparatorsGivesTheTrimmedText", " /:/ has the same unique identifier", "/:/"},
        WarningCase{"phraseAtStartGivesEmptyName", "has the same unique identifier", ""},
        WarningCase{"nonAsciiName", "/Audio/Café – Take 2.wav has the same unique identifier", "Café – Take 2.wav"},
        WarningCase{"noPhrase", "Kick.wav could not be imported", std::nullopt},
        WarningCase{"emptyWarning", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
