// The session operations: the bodies they send per host, and what they make of the replies.

#include "tests/client/OperationsHarness.h"

#include <VeltoProToolsKit/client/internal/ReplyReading.h>

#include <SystemKit/coding/CodingError.h>

#include <functional>

namespace {

using namespace opstest;
using ptk::GRPCPTSLClient;
using ptk::PTSLError;
using ptk::SessionInfo;

TEST(SessionOperations, SendEachCommandWithTheBodyWordedForTheHost)
{
    struct Case {
        const char* what;
        std::function<QCoro::Task<void>(GRPCPTSLClient&)> call;
        PTSLCommand command;
        std::string older;   // unknown host and 2025.5.9
        std::string current; // 2025.6.0 and 2025.10.0
    };
    const std::vector<Case> cases{
        {"open", [](GRPCPTSLClient& c) { return c.openSession("/Sessions/Song/Song.ptx"); }, PTSLCommand::openSession,
         R"({"session_path":"\/Sessions\/Song\/Song.ptx"})",
         R"({"session_path":"\/Sessions\/Song\/Song.ptx","behavior_options":{}})"},
        {"close saving", [](GRPCPTSLClient& c) { return c.closeSession(true); }, PTSLCommand::closeSession,
         R"({"save_on_close":true})", R"({"save_on_close":true})"},
        {"close without saving", [](GRPCPTSLClient& c) { return c.closeSession(false); }, PTSLCommand::closeSession,
         R"({"save_on_close":false})", R"({"save_on_close":false})"},
        {"create without template",
         [](GRPCPTSLClient& c) {
             return c.createSession("Song", "/Sessions", ptk::PTSLSampleRate::sr48000, ptk::PTSLBitDepth::bit24,
                                    std::nullopt);
         },
         PTSLCommand::createSession,
         R"({"session_name":"Song","session_location":"\/Sessions","file_type":"FT_WAVE","sample_rate":"SR_48000","bit_depth":"Bit24","input_output_settings":"IO_Last","is_interleaved":true,"is_cloud_project":false,"create_from_template":false,"template_group":"","template_name":""})",
         R"({"session_name":"Song","session_location":"\/Sessions","file_type":"FT_WAVE","sample_rate":"SR_48000","bit_depth":"Bit24","input_output_settings":"IO_Last","is_interleaved":true,"is_cloud_project":false,"create_from_template":false,"template_group":"","template_name":""})"},
        {"create from template",
         [](GRPCPTSLClient& c) {
             return c.createSession("Film", "/Work", ptk::PTSLSampleRate::sr96000, ptk::PTSLBitDepth::bit32Float,
                                    ptk::PTSLSessionTemplate{"Post", "Stems 5.1"});
         },
         PTSLCommand::createSession,
         R"({"session_name":"Film","session_location":"\/Work","file_type":"FT_WAVE","sample_rate":"SR_96000","bit_depth":"Bit32Float","input_output_settings":"IO_Last","is_interleaved":true,"is_cloud_project":false,"create_from_template":true,"template_group":"Post","template_name":"Stems 5.1"})",
         R"({"session_name":"Film","session_location":"\/Work","file_type":"FT_WAVE","sample_rate":"SR_96000","bit_depth":"Bit32Float","input_output_settings":"IO_Last","is_interleaved":true,"is_cloud_project":false,"create_from_template":true,"template_group":"Post","template_name":"Stems 5.1"})"},
        {"file locations", [](GRPCPTSLClient& c) -> QCoro::Task<void> { co_await c.fileLocations(); },
         PTSLCommand::getFileLocation, R"({"pagination_request":{"limit":0,"offset":0}})",
         R"({"pagination_request":{"limit":0,"offset":0}})"},
        {"report", [](GRPCPTSLClient& c) -> QCoro::Task<void> { co_await c.exportSessionInfoAsText(); },
         PTSLCommand::exportSessionInfoAsText,
         R"({"output_type":"ESI_String","include_track_edls":true,"include_clip_list":true,"include_file_list":true,"include_markers":false,"include_plugin_list":false,"track_offset_options":"MinSecs","text_as_file_format":"UTF8"})",
         R"({"output_type":"ESIOType_String","include_track_edls":true,"include_clip_list":true,"include_file_list":true,"include_markers":false,"include_plugin_list":false,"location_type":"TLType_MinSecs","text_as_file_format":"TFFormat_UTF8"})"},
        {"name", [](GRPCPTSLClient& c) -> QCoro::Task<void> { co_await c.sessionName(); }, PTSLCommand::getSessionName,
         "", ""},
    };
    for (const NamedHost& h : fourHosts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on host " + h.label);
            // GIVEN a registered client and a Pro Tools that answers with what each reading wants
            Operations ops(h.version);
            ops.transport->answerByDefault(PTSLCommand::exportSessionInfoAsText,
                                           FakePTSLTransport::ok(R"({"session_info":"x"})"));
            ops.transport->answerByDefault(PTSLCommand::getSessionName,
                                           FakePTSLTransport::ok(R"({"session_name":"x"})"));
            // WHEN the operation runs
            runTask(c.call(ops.client));
            // THEN exactly its command went out, with the body for that host
            EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>{c.command});
            const bool current = h.version && *h.version >= PTSLVersion::v2025_06;
            EXPECT_EQ(ops.body(c.command), current ? c.current : c.older);
        }
    }
}

TEST(SessionOperations, SessionNameIsTheReplysStringMember)
{
    Operations ops(host2025_10);
    ops.answer(PTSLCommand::getSessionName, R"({"session_name":"Song  "})");
    EXPECT_EQ(runTask(ops.client.sessionName()), "Song  ");
}

TEST(SessionOperations, AReplyWithoutTheStringMemberFailsNamingIt)
{
    for (const std::string body : {"{}", R"({"session_name":7})", R"({"session_name":null})", "[]",
                                   R"({"name":"Song"})", "{\"session_name\":\"So\xFF\"}"}) {
        SCOPED_TRACE(body);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getSessionName, body);
        EXPECT_EQ(commandFailure(ops.client.sessionName()), "PTSL GetSessionName response missing 'session_name'");
    }
}

TEST(SessionOperations, AReplyThatIsNotJSONFailsWithTheParsersError)
{
    for (const std::string body : {"", "Song", R"({"session_name":)"}) {
        SCOPED_TRACE(body);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getSessionName, body);
        EXPECT_TRUE(errorOf<sk::coding::DecodingError>(ops.client.sessionName()));
    }
}

// The four readings of sessionInfo, answered in order.
void answerSessionInfo(Operations& ops, std::string pathReply, std::string rate = R"({"sample_rate":"SR_88200"})",
                       std::string depth = R"({"current_setting":"Bit32Float"})")
{
    ops.answer(PTSLCommand::getSessionName, R"({"session_name":"Song"})");
    ops.answer(PTSLCommand::getSessionPath, std::move(pathReply));
    ops.answer(PTSLCommand::getSessionSampleRate, std::move(rate));
    ops.answer(PTSLCommand::getSessionBitDepth, std::move(depth));
}

TEST(SessionOperations, SessionInfoReadsNamePathRateAndDepthInTurn)
{
    Operations ops(olderHost);
    answerSessionInfo(ops, R"({"session_path":{"path":"/Sessions/Song/Song.ptx","info":{}}})");

    const SessionInfo info = runTask(ops.client.sessionInfo());

    EXPECT_EQ(info, (SessionInfo{"Song", std::filesystem::path("/Sessions/Song/Song.ptx"), 88200, 32}));
    EXPECT_EQ(ops.commands(),
              (std::vector<PTSLCommand>{PTSLCommand::getSessionName, PTSLCommand::getSessionPath,
                                        PTSLCommand::getSessionSampleRate, PTSLCommand::getSessionBitDepth}));
    EXPECT_EQ(ops.bodies(), std::vector<std::string>(4, ""));
}

TEST(SessionOperations, SessionInfoGoesOnWithoutAPathWhateverKeptItFromBeingRead)
{
    const std::vector<std::pair<const char*, std::function<void(FakePTSLTransport&)>>> pathFailures{
        {"empty path",
         [](FakePTSLTransport& t) {
             t.reply(PTSLCommand::getSessionPath, FakePTSLTransport::ok(R"({"session_path":{"path":""}})"));
         }},
        {"path not nested",
         [](FakePTSLTransport& t) {
             t.reply(PTSLCommand::getSessionPath, FakePTSLTransport::ok(R"({"session_path":"/S/S.ptx"})"));
         }},
        {"no member", [](FakePTSLTransport& t) { t.reply(PTSLCommand::getSessionPath, FakePTSLTransport::ok("{}")); }},
        {"not JSON",
         [](FakePTSLTransport& t) { t.reply(PTSLCommand::getSessionPath, FakePTSLTransport::ok("<path>")); }},
        {"no open session",
         [](FakePTSLTransport& t) {
             t.reply(PTSLCommand::getSessionPath,
                     FakePTSLTransport::refused(FakePTSLTransport::errorPayload("PT_NoOpenedSession", "none")));
         }},
        {"lost connection", [](FakePTSLTransport& t) { t.failConnection(PTSLCommand::getSessionPath, "UNAVAILABLE"); }},
    };
    for (const auto& [what, failPath] : pathFailures) {
        SCOPED_TRACE(what);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getSessionName, R"({"session_name":"Song"})");
        failPath(*ops.transport);
        ops.answer(PTSLCommand::getSessionSampleRate, R"({"sample_rate":"SR_48000"})");
        ops.answer(PTSLCommand::getSessionBitDepth, R"({"current_setting":"Bit24"})");

        EXPECT_EQ(runTask(ops.client.sessionInfo()), (SessionInfo{"Song", std::nullopt, 48000, 24}));
        EXPECT_EQ(ops.transport->count(PTSLCommand::getSessionBitDepth), 1u);
    }
}

TEST(SessionOperations, SessionInfoFailsAsSoonAsNameRateOrDepthCannotBeRead)
{
    {
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getSessionName, "{}");
        EXPECT_EQ(commandFailure(ops.client.sessionInfo()), "PTSL GetSessionName response missing 'session_name'");
        EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>{PTSLCommand::getSessionName});
    }
    {
        Operations ops(host2025_10);
        answerSessionInfo(ops, R"({"session_path":{"path":"/S.ptx"}})", R"({"sample_rate":48000})");
        EXPECT_EQ(commandFailure(ops.client.sessionInfo()), "PTSL GetSessionSampleRate response missing 'sample_rate'");
        EXPECT_EQ(ops.transport->count(PTSLCommand::getSessionBitDepth), 0u);
    }
    {
        Operations ops(host2025_10);
        answerSessionInfo(ops, R"({"session_path":{"path":"/S.ptx"}})", R"({"sample_rate":"SR_48000"})", "{}");
        EXPECT_EQ(commandFailure(ops.client.sessionInfo()),
                  "PTSL GetSessionBitDepth response missing 'current_setting'");
    }
}

TEST(SessionOperations, SampleRateTextsBecomeHertzWith44100ForTheUnreadable)
{
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"SR_48000", 48000},   {"SR_88200", 88200}, {"48000", 48000},       {"SR_None", 44100},
        {"___", 44100},        {"", 44100},         {"SR_192000_", 192000}, {"SR_99999999999999999999", 44100},
        {"SR_4\u0664", 44100}, // an Arabic-Indic digit is a number, not 0-9
        {"Rate 96k", 96},
    };
    for (const auto& [text, hertz] : cases) {
        EXPECT_EQ(ptk::internal::sampleRateFromPTSL(text), hertz) << text;
    }
}

TEST(SessionOperations, BitDepthTextsBecomeBitsWith24ForTheUnreadable)
{
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"Bit24", 24}, {"Bit16", 16}, {"Bit32Float", 32}, {"None", 24}, {"", 24}, {"Bit_None", 24},
    };
    for (const auto& [text, bits] : cases) {
        EXPECT_EQ(ptk::internal::bitDepthFromPTSL(text), bits) << text;
    }
}

TEST(SessionOperations, FileLocationsKeepEveryElementWithAPath)
{
    const std::vector<std::pair<std::string, std::vector<std::filesystem::path>>> cases{
        {R"({"file_locations":[{"path":"/A/a.wav","info":{}},{"path":""},{},{"name":"b"},{"path":3},{"path":"/A/c.wav"}]})",
         {"/A/a.wav", "/A/c.wav"}},
        {R"({"file_locations":[]})", {}},
        {R"({"file_locations":[{"path":"/A/a.wav"},"/A/b.wav"]})", {}}, // not an array of objects
        {R"({"file_locations":{"path":"/A/a.wav"}})", {}},
        {R"({"files":[{"path":"/A/a.wav"}]})", {}},
        {R"([{"path":"/A/a.wav"}])", {}},
    };
    for (const auto& [reply, paths] : cases) {
        SCOPED_TRACE(reply);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getFileLocation, reply);
        EXPECT_EQ(runTask(ops.client.fileLocations()), paths);
    }
}

TEST(SessionOperations, FileLocationsThatAreNotJSONFailWithTheParsersError)
{
    Operations ops(host2025_10);
    ops.answer(PTSLCommand::getFileLocation, "file_locations");
    EXPECT_TRUE(errorOf<sk::coding::DecodingError>(ops.client.fileLocations()));
}

TEST(SessionOperations, TheReportIsTheReplysSessionInfoText)
{
    Operations ops(host2025_6);
    ops.answer(PTSLCommand::exportSessionInfoAsText, R"({"session_info":"SESSION NAME:\tSong\n"})");
    EXPECT_EQ(runTask(ops.client.exportSessionInfoAsText()), "SESSION NAME:\tSong\n");
}

TEST(SessionOperations, AReportReplyWithoutTheTextIsLoggedCutTo500CharactersAndFails)
{
    // GIVEN a reply of 600 characters, most of them two-byte ones, without "session_info"
    std::string accents;
    for (int i = 0; i < 390; ++i) {
        accents += "\xC3\xA9"; // é
    }
    const std::string longBody = R"({"k":")" + std::string(200, 'a') + accents + "\"}";
    Operations ops(olderHost);
    ops.answer(PTSLCommand::exportSessionInfoAsText, longBody);
    sk::log::ScopedCapture capture;

    // WHEN the report is fetched THEN it fails naming the member
    EXPECT_EQ(commandFailure(ops.client.exportSessionInfoAsText()),
              "PTSL ExportSessionInfoAsText response missing 'session_info'");
    // AND the body's first 500 characters are logged
    const std::string first500 = R"({"k":")" + std::string(200, 'a') + accents.substr(0, 2 * 294);
    EXPECT_EQ(logLines(capture), std::vector<std::string>{"error PTSL ExportSessionInfoAsText: no 'session_info' in "
                                                          "body: "
                                                          + first500});
}

} // namespace
