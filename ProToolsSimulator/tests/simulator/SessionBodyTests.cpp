// The session, connection and event commands read any correct client's body: the product's own,
// the same with lowerCamelCase names, enumeration values by number or by another published name,
// and with the other published members present. Each wording must have the same effect.

#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/schema/bodies.pb.h>
#include <ProToolsSimulator/tests/support/PublishedBodies.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <google/protobuf/util/json_util.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::Simulator;
using Edit = std::function<void(Json&)>;

// The reply body parses into its published message, unknown members not ignored; a command
// without a published reply body answers none.
void expectPublishedReply(const test::Answer& answer, const google::protobuf::Message* reply)
{
    const std::string& body = answer.response.response_body_json();
    // No published message means the reply text must be wholly empty; even "{}" would fail.
    if (reply == nullptr) {
        EXPECT_EQ(body, "");
        return;
    }
    test::expectPublished(*reply, body);
}

std::string sessionFileOf(const Simulator& sim, const std::string& name)
{
    // A session lives in a folder of its own name: "Made" gives Made/Made.ptx below the sessions
    // folder.
    return (sim.sessionsFolder() / name / (name + ".ptx")).string();
}

// An open session "Body" at 96 kHz, 32-bit float, AIFF, with a clip of a file on disk, a file
// that is missing and a marker.
void givenAnOpenSession(Simulator& sim)
{
    // The rate, bit depth and file type set here are the values the session queries expect in
    // their replies, so a change has to be made in both places.
    NewSession wanted = test::newSession("Body", sim.sessionsFolder());
    wanted.sampleRate = 96000;
    wanted.bitDepth = BitDepth::bit32Float;
    wanted.fileType = SessionFileType::aiff;
    sim.proTools.createSession(wanted);
    sim.proTools.editSession([](Session& s) {
        const fs::path kickFile = s.audioFolder() / "kick.aif";
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // any command looks for it. Its text is no audio, yet the file location case expects it to
        // be reported online.
        std::ofstream(kickFile) << "audio";
        Track kick = makeTrack("Kick");
        // 192000 frames at 96000 per second last 2 s, which is where the "0:02.000" looked for in
        // the text report comes from.
        const AudioFile kickAudio{makeUuid(), kickFile, 1, 192000, 96000};
        // Nothing writes gone.aif, so it has to be reported as offline.
        const AudioFile goneAudio{makeUuid(), s.audioFolder() / "gone.aif", 1, 96000, 96000};
        // The clip points to its track and file by id, so these same kick and kickAudio objects
        // must go into the lists below.
        s.clips = {{makeUuid(), "kick", kick.id, kickAudio.id, 0, 0, 192000}};
        s.tracks = {kick};
        // The file location case checks the files by position: kick first, gone second.
        s.files = {kickAudio, goneAudio};
        s.memoryLocations = {{1, "Verse", 96000, 96000, true, "", 0, ""}};
    });
}

// A command, the body the product sends and its effect, and the other wordings of that body.
struct CommandCase {
    // Also the test parameter and the key for commandCase(), so it must be unique and match the
    // names listed at the instantiation and in the release cases.
    std::string name;
    int command;
    const google::protobuf::Message* reply; // the published reply body; nullptr for none
    // Puts the host into the state the command needs. It runs after the client's connection is
    // registered and before the body is built.
    std::function<void(Simulator&)> given;
    // Takes the simulator because some bodies contain paths below its own sessions folder.
    std::function<Json(const Simulator&)> productBody;
    // The edits change the product's body in place, and each starts from a new copy of it.
    std::vector<std::pair<std::string, Edit>> wordings; // besides lowerCamelCase names
    Edit wrongType;                                     // a member with a value of the wrong type
    // Run after every accepted wording, so it may check only what all wordings of the command have
    // in common.
    std::function<void(Simulator&, const test::Answer&)> expectEffect;
};

void noSetUp(Simulator&) {}
// A JSON null stands for a request without a body.
Json noBody(const Simulator&)
{
    return nullptr;
}
void anEmptyObject(Json& body)
{
    body = Json::object();
}
// Commands whose messages have no members to give a wrong value get an array in place of the
// object.
void aNonObject(Json& body)
{
    body = Json::array();
}

// Written in 2025.6 words. The older host refuses three of its members as they stand: output_type,
// text_as_file_format and location_type, which is why the release cases replace them one by one.
Json productReportBody(const Simulator&)
{
    return {{"output_type", "ESIOType_String"},  {"include_track_edls", true},
            {"include_clip_list", true},         {"include_file_list", true},
            {"include_markers", true},           {"include_plugin_list", false},
            {"location_type", "TLType_MinSecs"}, {"text_as_file_format", "TFFormat_UTF8"}};
}

// Shared by the subscription and by the repeated one that proves it. The order counts: the case
// with numbers gives these entries the ids 1, 2 and 3, and the errors are checked by position.
const Json sessionEvents = Json::array({{{"event_id", "EId_SessionOpened"}, {"event_data_json", "{}"}},
                                        {{"event_id", "EId_SessionCreated"}, {"event_data_json", "{}"}},
                                        {{"event_id", "EId_SessionClosed"}, {"event_data_json", "{}"}}});

std::vector<CommandCase> commandCases()
{
    std::vector<CommandCase> cases;
    cases.push_back({
        "CreateSession",
        ptsl::CId_CreateSession,
        nullptr,
        noSetUp,
        [](const Simulator& sim) {
            // The enumeration words here are the older ones, which the older host reads too, so a
            // release case can swap in a single newer word and have that one refused.
            return Json{{"session_name", "Made"},
                        {"session_location", sim.sessionsFolder().string()},
                        {"file_type", "FT_WAVE"},
                        {"sample_rate", "SR_96000"},
                        {"bit_depth", "Bit32Float"},
                        {"input_output_settings", "IO_Last"},
                        {"is_interleaved", true},
                        {"is_cloud_project", false},
                        {"create_from_template", false},
                        {"template_group", ""},
                        {"template_name", ""}};
        },
        {
            {"values as numbers",
             [](Json& b) {
                 // update() replaces just the members given and keeps the rest. The numbers must
                 // lead to the same session as the words: WAVE, 96000 and 32-bit float.
                 b.update({{"file_type", 1}, {"sample_rate", 96000}, {"bit_depth", 4}, {"input_output_settings", 2}});
             }},
            {"values by their 2025.6 names",
             [](Json& b) {
                 b.update({{"file_type", "FType_WAVE"},
                           {"sample_rate", "SRate_96000"},
                           {"bit_depth", "BDepth_32Float"},
                           {"input_output_settings", "IOSettings_Last"}});
             }},
            {"the AAF members",
             [](Json& b) {
                 b.update({{"create_from_aaf", false}, {"path_to_aaf", ""}});
             }},
            {"false and empty members left out",
             [](Json& b) {
                 // Only members whose value is false or empty are taken out, so leaving them out
                 // must make no difference to the session.
                 for (const char* key :
                      {"is_cloud_project", "create_from_template", "template_group", "template_name"}) {
                     b.erase(key);
                 }
             }},
        },
        [](Json& b) { b["session_name"] = 5; },
        [](Simulator& sim, const test::Answer&) {
            // The ASSERT keeps the lines below from reading an empty optional. It leaves this
            // lambda, not the test that called it.
            const std::optional<Session> session = sim.proTools.session();
            ASSERT_TRUE(session);
            EXPECT_EQ(session->name, "Made");
            EXPECT_EQ(session->sampleRate, 96000);
            EXPECT_EQ(session->bitDepth, BitDepth::bit32Float);
            EXPECT_EQ(session->fileType, SessionFileType::wave);
            EXPECT_TRUE(session->interleaved);
            // The session has to exist on disk as well as in the host's memory.
            EXPECT_TRUE(fs::is_regular_file(sessionFileOf(sim, "Made")));
        },
    });
    cases.push_back({
        "OpenSession",
        ptsl::CId_OpenSession,
        nullptr,
        [](Simulator& sim) {
            // The session is created and closed again, so its file exists while nothing is open; a
            // session named "Opened" afterwards must come from the command.
            sim.proTools.createSession(test::newSession("Opened", sim.sessionsFolder()));
            sim.proTools.closeSession(true);
        },
        [](const Simulator& sim) {
            // The empty options object belongs to the product's body, so a release case can send
            // this body unedited and have the older host refuse it.
            return Json{{"session_path", sessionFileOf(sim, "Opened")}, {"behavior_options", Json::object()}};
        },
        {{"the behaviour options left out", [](Json& b) { b.erase("behavior_options"); }}},
        [](Json& b) { b["behavior_options"] = true; },
        [](Simulator& sim, const test::Answer&) {
            ASSERT_TRUE(sim.proTools.session());
            EXPECT_EQ(sim.proTools.session()->name, "Opened");
        },
    });
    cases.push_back({
        "CloseSession",
        ptsl::CId_CloseSession,
        nullptr,
        [](Simulator& sim) {
            sim.proTools.createSession(test::newSession("Closed", sim.sessionsFolder()));
            // This track is added after the session was created, so finding one track in the file
            // afterwards shows that closing did save.
            sim.proTools.editSession([](Session& s) { s.tracks = {makeTrack("Unsaved")}; });
        },
        [](const Simulator&) {
            return Json{{"save_on_close", true}};
        },
        {},
        [](Json& b) { b["save_on_close"] = Json::array({true}); },
        [](Simulator& sim, const test::Answer&) {
            EXPECT_FALSE(sim.proTools.session());
            // Reads the file back from disk, since the host no longer has a session to ask.
            EXPECT_EQ(loadSession(sessionFileOf(sim, "Closed")).tracks.size(), 1u);
        },
    });
    // Builds the cases for queries that take no body and whose whole reply is known beforehand.
    // `expected` is captured by value because the stored function outlives this call. Comparing
    // whole bodies means that an extra member in the reply fails as well as a wrong one.
    const auto query = [&](std::string name, int command, const google::protobuf::Message* reply, Json expected) {
        cases.push_back({
            std::move(name),
            command,
            reply,
            givenAnOpenSession,
            noBody,
            {{"an empty object", anEmptyObject}},
            aNonObject,
            [expected](Simulator&, const test::Answer& answer) { EXPECT_EQ(answer.body, expected); },
        });
    };
    // default_instance() refers to a static object of the generated class, so the stored pointer
    // stays valid for the whole run.
    query("GetSessionName", ptsl::CId_GetSessionName, &bodies::GetSessionNameResponseBody::default_instance(),
          {{"session_name", "Body"}});
    // The reply uses the older word SR_96000, although the host is a 2025.10 one that also reads
    // SRate_96000 in requests.
    query("GetSessionSampleRate", ptsl::CId_GetSessionSampleRate,
          &bodies::GetSessionSampleRateResponseBody::default_instance(), {{"sample_rate", "SR_96000"}});
    query("GetSessionBitDepth", ptsl::CId_GetSessionBitDepth,
          &bodies::GetSessionBitDepthResponseBody::default_instance(), {{"current_setting", "Bit32Float"}});
    query("GetSessionAudioFormat", ptsl::CId_GetSessionAudioFormat,
          &bodies::GetSessionAudioFormatResponseBody::default_instance(), {{"current_setting", "SAFormat_AIFF"}});
    // Not made with query(), because the expected path depends on the folder of the simulator that
    // answers.
    cases.push_back({
        "GetSessionPath",
        ptsl::CId_GetSessionPath,
        &bodies::GetSessionPathResponseBody::default_instance(),
        givenAnOpenSession,
        noBody,
        {{"an empty object", anEmptyObject}},
        aNonObject,
        [](Simulator& sim, const test::Answer& answer) {
            EXPECT_EQ(answer.body.at("session_path").at("path"), sessionFileOf(sim, "Body"));
        },
    });
    cases.push_back({
        "GetFileLocation",
        ptsl::CId_GetFileLocation,
        &bodies::GetFileLocationResponseBody::default_instance(),
        givenAnOpenSession,
        [](const Simulator&) {
            // Both files must come back in all wordings, whether this page request is left out or
            // stands next to a page_limit of 1.
            return Json{{"pagination_request", {{"limit", 0}, {"offset", 0}}}};
        },
        {
            {"the page request left out", [](Json& b) { b.erase("pagination_request"); }},
            {"a page limit", [](Json& b) { b["page_limit"] = 1; }},
            {"file filters by their older names",
             [](Json& b) {
                 // Filters add up: gone.aif is not online, yet it must still be listed because
                 // All_Files is among them. The same result is expected when the filters are sent
                 // as 1 and 4.
                 b["file_filters"] = {"All_Files", "Online_Files"};
             }},
            {"file filters by their 2025.6 names", [](Json& b) { b["file_filters"] = {"FLTFilter_AllFiles"}; }},
            {"file filters as numbers",
             [](Json& b) {
                 b["file_filters"] = {1, 4};
             }},
        },
        [](Json& b) { b["pagination_request"]["limit"] = "all"; },
        [](Simulator& sim, const test::Answer& answer) {
            // The expected paths are built from the session's audio folder. They also pin the
            // order of the list, and the total must count both files.
            const fs::path audio = sim.proTools.session()->audioFolder();
            const Json& files = answer.body.at("file_locations");
            ASSERT_EQ(files.size(), 2u);
            EXPECT_EQ(files[0].at("path"), (audio / "kick.aif").string());
            EXPECT_EQ(files[0].at("info").at("is_online"), true);
            EXPECT_EQ(files[1].at("path"), (audio / "gone.aif").string());
            EXPECT_EQ(files[1].at("info").at("is_online"), false);
            EXPECT_EQ(answer.body.at("pagination_response").at("total"), 2);
        },
    });
    cases.push_back({
        "ExportSessionInfoAsText",
        ptsl::CId_ExportSessionInfoAsText,
        &bodies::ExportSessionInfoAsTextResponseBody::default_instance(),
        givenAnOpenSession,
        productReportBody,
        {
            {"values as numbers",
             [](Json& b) {
                 // The members not named here keep the product's words, so numbers and words are
                 // mixed in one body.
                 b.update({{"output_type", 2}, {"location_type", 4}, {"text_as_file_format", 2}});
             }},
            {"values by their older names",
             [](Json& b) {
                 // location_type keeps its 2025.6 form, so this body mixes older and newer words,
                 // which the 2025.10 host has to take.
                 b.update({{"output_type", "ESI_String"}, {"text_as_file_format", "UTF8"}});
             }},
            {"the older notation member alone",
             [](Json& b) {
                 // The newer member is removed first, so that the notation can come only from the
                 // older one.
                 b.erase("location_type");
                 b["track_offset_options"] = "MinSecs";
             }},
            {"the older notation member by its 2025.6 name",
             [](Json& b) {
                 b.erase("location_type");
                 b["track_offset_options"] = "TOOptions_MinSecs";
             }},
            {"both notation members, the newer one set", [](Json& b) { b["track_offset_options"] = "Samples"; }},
            {"the other published members",
             [](Json& b) {
                 // These members must be read without changing the parts of the report that are
                 // checked below.
                 b.update({{"show_sub_frames", true},
                           {"include_user_timestamps", true},
                           {"track_list_type", "AllTracks"},
                           {"fade_handling_type", "FHType_ShowCrossfades"},
                           {"output_path", ""}});
             }},
            {"false members left out", [](Json& b) { b.erase("include_plugin_list"); }},
        },
        [](Json& b) { b["include_markers"] = Json::array({true}); },
        [](Simulator&, const test::Answer& answer) {
            // Searches for single pieces instead of comparing the whole text. The clip's end in
            // minutes and seconds also shows that location_type wins when track_offset_options
            // asks for samples in the same body.
            const std::string report = answer.body.at("session_info").get<std::string>();
            EXPECT_NE(report.find("SESSION NAME:\tBody"), std::string::npos) << report;
            EXPECT_NE(report.find("0:02.000"), std::string::npos) << report; // the clip's end, in minutes
            EXPECT_NE(report.find("M A R K E R S  L I S T I N G"), std::string::npos) << report;
            EXPECT_NE(report.find("gone.aif"), std::string::npos) << report;
        },
    });
    cases.push_back({
        "RegisterConnection",
        ptsl::CId_RegisterConnection,
        &bodies::RegisterConnectionResponseBody::default_instance(),
        noSetUp,
        [](const Simulator&) {
            return Json{{"company_name", "Velto!"}, {"application_name", "Quenda 2"}};
        },
        {},
        [](Json& b) { b["application_name"] = 2; },
        [](Simulator& sim, const test::Answer& answer) {
            // regex_match covers the whole string, so the id must be exactly 36 characters, all of
            // them lower-case hexadecimal digits or dashes. A reply without an id fails here
            // instead of throwing.
            EXPECT_TRUE(std::regex_match(answer.body.value("session_id", ""), std::regex("[0-9a-f-]{36}")));
            EXPECT_EQ(sim.proTools.connectionCount(), 2u); // the fixture's and this one
        },
    });
    cases.push_back({
        "GetPTSLVersion",
        ptsl::CId_GetPTSLVersion,
        &bodies::GetPTSLVersionResponseBody::default_instance(),
        noSetUp,
        noBody,
        {{"an empty object", anEmptyObject}},
        aNonObject,
        [](Simulator&, const test::Answer& answer) {
            // The numbers are those of the 2025.10 host that simulatorFor() starts by default. The
            // parentheses around the braces are needed: without them the macro would split its
            // argument at the commas.
            EXPECT_EQ(answer.body, Json({{"version", 2025}, {"version_minor", 10}, {"version_revision", 0}}));
        },
    });
    cases.push_back({
        "SubscribeToEvents",
        ptsl::CId_SubscribeToEvents,
        nullptr,
        noSetUp,
        [](const Simulator&) {
            return Json{{"events", sessionEvents}};
        },
        {
            {"event ids as numbers",
             [](Json& b) {
                 // Gives the ids 1, 2 and 3 to the opened, created and closed events, in the order
                 // of sessionEvents.
                 for (int i = 0; i < 3; ++i) {
                     b["events"][i]["event_id"] = i + 1;
                 }
             }},
            {"the event data left out",
             [](Json& b) {
                 // Iterates by reference, so the member is erased from the body itself and not
                 // from copies of its events.
                 for (Json& event : b["events"]) {
                     event.erase("event_data_json");
                 }
             }},
        },
        [](Json& b) { b["events"][0]["event_id"] = true; },
        [](Simulator& sim, const test::Answer&) {
            // Subscribed: a second subscription to the same events is refused for each of them.
            const test::Answer again = sim.send(ptsl::CId_SubscribeToEvents, {{"events", sessionEvents}});
            // Three refused events give four errors. Those at positions 0 and 2 belong to the
            // first and third event, so the errors follow the order of the request.
            ASSERT_EQ(again.errors.size(), 4u) << test::describe(again);
            EXPECT_EQ(again.errors[0].value("command_error_message", ""),
                      "Event 'EId_SessionOpened' is already subscribed");
            EXPECT_EQ(again.errors[2].value("command_error_message", ""),
                      "Event 'EId_SessionClosed' is already subscribed");
        },
    });
    return cases;
}

const CommandCase& commandCase(const std::string& name)
{
    // Built on the first call and kept until the program ends, so the returned references stay
    // valid. The cases hold no simulator; the functions get one passed in when they run.
    static const std::vector<CommandCase> cases = commandCases();
    for (const CommandCase& c : cases) {
        if (c.name == name) {
            return c;
        }
    }
    // A name listed for a test without a matching case ends that test with an exception that tells
    // the name.
    throw std::invalid_argument("no command case " + name);
}

// A registered client of a fresh host, with the command's state given.
std::unique_ptr<Simulator> simulatorFor(const CommandCase& c, HostVersion host = test::host2025_10)
{
    // The default host is 2025.10 because it reads both the older and the newer words, which the
    // wordings need.
    auto sim = std::make_unique<Simulator>(host);
    sim->registerConnection();
    // Comes after registration, so a case can count on one connection being there already;
    // RegisterConnection expects two after its own.
    c.given(*sim);
    return sim;
}

// The parameter is just the case's name, which also makes readable test names; the case itself is
// looked up inside the test.
class SessionBodyTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SessionBodyTest, EveryWordingOfTheBodyHasTheEffectOfTheProductsOwn)
{
    const CommandCase& c = commandCase(GetParam());
    // Two wordings apply to all commands: the body unchanged and the body with its member names
    // converted. The case's own wordings follow and are not combined with the converted names.
    std::vector<std::pair<std::string, Edit>> wordings = {
        {"the product's own", [](Json&) {}}, {"lowerCamelCase names", [](Json& b) { b = test::camelCased(b); }}};
    wordings.insert(wordings.end(), c.wordings.begin(), c.wordings.end());
    // Each wording gets a new host. On a shared one, the session or subscription left by an
    // earlier wording could make a later one pass or fail wrongly.
    for (const auto& [wording, edit] : wordings) {
        SCOPED_TRACE(wording);
        // GIVEN a 2025.10 host in the command's state
        const auto sim = simulatorFor(c);
        Json body = c.productBody(*sim);
        edit(body);
        // WHEN the body is sent in this wording
        const test::Answer answer = sim->send(c.command, body);
        // THEN the command has its effect and a published reply
        ASSERT_TRUE(answer.ok()) << body.dump() << ": " << test::describe(answer);
        c.expectEffect(*sim, answer);
        // The effect alone is not enough: the reply must also parse strictly, or be empty where
        // the case names no message.
        expectPublishedReply(answer, c.reply);
    }
}

TEST_P(SessionBodyTest, AMemberTheMessageLacksAndAValueOfTheWrongTypeAreRefused)
{
    const CommandCase& c = commandCase(GetParam());
    // Setting a member works for commands without a body too, because indexing a JSON null with a
    // name turns it into an object. These commands then receive an object whose single member is
    // unknown to them.
    const std::vector<std::pair<std::string, Edit>> faults = {
        {"a member the message lacks", [](Json& b) { b["session_colour"] = "red"; }},
        {"a value of the wrong type", c.wrongType},
    };
    for (const auto& [fault, edit] : faults) {
        SCOPED_TRACE(fault);
        // A new host for each fault, so the second refusal does not depend on how the first was
        // handled.
        const auto sim = simulatorFor(c);
        Json body = c.productBody(*sim);
        edit(body);
        const test::Answer answer = sim->send(c.command, body);
        EXPECT_EQ(answer.status, ptsl::TStatus_Failed) << body.dump();
        EXPECT_EQ(answer.errorType(), "PT_InvalidParameter") << test::describe(answer);
    }
}

// A case added to commandCases() runs in these two tests only once its name is listed here. The
// name also becomes the test's suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, SessionBodyTest,
                         ::testing::Values("CreateSession", "OpenSession", "CloseSession", "GetSessionName",
                                           "GetSessionPath", "GetSessionSampleRate", "GetSessionBitDepth",
                                           "GetSessionAudioFormat", "GetFileLocation", "ExportSessionInfoAsText",
                                           "RegisterConnection", "GetPTSLVersion", "SubscribeToEvents"),
                         [](const auto& info) { return info.param; });

// A word or member one release does not read, in a body that is otherwise right for it.
struct ReleaseCase {
    // Names the CommandCase that supplies the state, the product's body and the effect.
    std::string command;
    std::string wording;
    Edit edit; // on the product's body
    // The release that must refuse the edited body; 2025.10 must accept the same one.
    HostVersion refusing;
    // The complete error message, compared for equality, so it shows which member and which word
    // the host objects to.
    std::string refusal;
};

// Changes the two enumeration words and leaves location_type alone. For the older host that member
// is then the one thing left to refuse.
const Edit olderReportWords = [](Json& b) {
    b.update({{"output_type", "ESI_String"}, {"text_as_file_format", "UTF8"}});
};

std::vector<ReleaseCase> releaseCases()
{
    // Joins two edits into one, run in order. Both are captured by value, since the parameters are
    // gone by the time the result is called.
    const auto then = [](Edit first, Edit second) {
        return [first, second](Json& b) {
            first(b);
            second(b);
        };
    };
    // Swaps the newer notation member for the older one holding the given word. Capturing the
    // pointer is enough because the words passed in are string literals.
    const auto olderNotation = [](const char* word) {
        return [word](Json& b) {
            b.erase("location_type");
            b["track_offset_options"] = word;
        };
    };
    // Each body may hold just one thing its release does not read, or the message could name
    // another. For the 2025.6 output type, the notation becomes track_offset_options "MinSecs" and
    // the text format "UTF8", which leaves ESIOType_String as the only newer word. For 2025.6
    // itself the product's report body is right, so one older word or member is enough.
    return {
        {"CreateSession", "a 2025.6 file type", [](Json& b) { b["file_type"] = "FType_WAVE"; }, test::olderHost,
         "Invalid value 'FType_WAVE' for parameter 'file_type'"},
        {"CreateSession", "a 2025.6 sample rate", [](Json& b) { b["sample_rate"] = "SRate_96000"; }, test::olderHost,
         "Invalid value 'SRate_96000' for parameter 'sample_rate'"},
        {"CreateSession", "a 2025.6 bit depth", [](Json& b) { b["bit_depth"] = "BDepth_32Float"; }, test::olderHost,
         "Invalid value 'BDepth_32Float' for parameter 'bit_depth'"},
        {"CreateSession", "a 2025.6 I/O setting", [](Json& b) { b["input_output_settings"] = "IOSettings_Last"; },
         test::olderHost, "Invalid value 'IOSettings_Last' for parameter 'input_output_settings'"},
        {"OpenSession", "the behaviour options", [](Json&) {}, test::olderHost, "Unknown parameter 'behavior_options'"},
        {"GetFileLocation", "a 2025.6 file filter", [](Json& b) { b["file_filters"] = {"FLTFilter_AllFiles"}; },
         test::olderHost, "Invalid value 'FLTFilter_AllFiles' for parameter 'file_filters'"},
        {"ExportSessionInfoAsText", "the 2025.6 notation member", olderReportWords, test::olderHost,
         "Unknown parameter 'location_type'"},
        {"ExportSessionInfoAsText", "a 2025.6 output type",
         then(olderNotation("MinSecs"), [](Json& b) { b["text_as_file_format"] = "UTF8"; }), test::olderHost,
         "Invalid value 'ESIOType_String' for parameter 'output_type'"},
        {"ExportSessionInfoAsText", "a 2025.6 text format",
         then(olderNotation("MinSecs"), [](Json& b) { b["output_type"] = "ESI_String"; }), test::olderHost,
         "Invalid value 'TFFormat_UTF8' for parameter 'text_as_file_format'"},
        {"ExportSessionInfoAsText", "a 2025.6 notation word",
         then(olderNotation("TOOptions_MinSecs"), olderReportWords), test::olderHost,
         "Invalid value 'TOOptions_MinSecs' for parameter 'track_offset_options'"},
        {"ExportSessionInfoAsText", "the notation member 2025.6 replaced", olderNotation("TOOptions_MinSecs"),
         test::host2025_6, "Unknown parameter 'track_offset_options'"},
        {"ExportSessionInfoAsText", "an output type 2025.6 renamed", [](Json& b) { b["output_type"] = "ESI_String"; },
         test::host2025_6, "Invalid value 'ESI_String' for parameter 'output_type'"},
    };
}

TEST(SessionBodyReleaseTest, AWordOrMemberAReleaseLacksIsRefusedThereByNameAndTakenBy2025_10)
{
    for (const ReleaseCase& r : releaseCases()) {
        SCOPED_TRACE(r.command + ": " + r.wording);
        // Reuses the body and effect of the wording tests, so a release case has to state only
        // what differs.
        const CommandCase& c = commandCase(r.command);
        {
            // GIVEN the release that does not read it WHEN it is sent THEN it is refused, named
            const auto sim = simulatorFor(c, r.refusing);
            Json body = c.productBody(*sim);
            r.edit(body);
            const test::Answer answer = sim->send(c.command, body);
            EXPECT_EQ(answer.status, ptsl::TStatus_Failed);
            EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
            // Equality, not a search: a refusal for some other member or value would not pass.
            EXPECT_EQ(answer.errorMessage(), r.refusal);
        }
        // GIVEN 2025.10 WHEN the same body is sent THEN it has the command's effect
        const auto sim = simulatorFor(c);
        // Built again instead of reused, because this simulator has its own folder and the paths
        // in the first body belong to the other one.
        Json body = c.productBody(*sim);
        r.edit(body);
        const test::Answer answer = sim->send(c.command, body);
        ASSERT_TRUE(answer.ok()) << body.dump() << ": " << test::describe(answer);
        // The full effect is checked, so 2025.10 must act on the word and not merely let it
        // through.
        c.expectEffect(*sim, answer);
    }
}

} // namespace
} // namespace ptsim
