/*
 * Handles the commands that create, open, close and describe a session. The lifecycle handlers
 * pass the decoded request to functions working on the shared state and queue the events these
 * return. The query handlers read the open session and answer in JSON with its members in the
 * order written. addSessionCommands ties each handler to its command.
 */
#include <ProToolsSimulator/commands/CommandError.h>
#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Enumerations.h>
#include <ProToolsSimulator/commands/Replies.h>
#include <ProToolsSimulator/commands/SessionLifecycle.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/report/SessionInfoReport.h>

#include <algorithm>

namespace ptsim {

namespace {

namespace fs = std::filesystem;

// Appends in order, after any events the context already holds. The callers pass the result of the
// lifecycle call directly, so nothing is queued when that call throws.
void publish(Context& context, std::vector<SessionEvent> events)
{
    for (SessionEvent& event : events) {
        context.events.push_back(std::move(event));
    }
}

std::string createSessionCommand(Context& context)
{
    const auto body = context.request<bodies::CreateSessionRequestBody>();
    NewSession wanted;
    wanted.name = body.session_name();
    wanted.location = body.session_location();
    // The three format members are converted before the checks below, so a request with a bad file
    // type and a cloud project is refused for the file type.
    wanted.fileType = required(modelValue(body.file_type()), body.file_type(), "file_type");
    wanted.sampleRate = required(modelValue(body.sample_rate()), body.sample_rate(), "sample_rate");
    wanted.bitDepth = required(modelValue(body.bit_depth()), body.bit_depth(), "bit_depth");
    wanted.interleaved = body.is_interleaved();
    // Cloud projects and sessions made from an AAF file need what only the real application has.
    if (body.is_cloud_project()) {
        throw invalidParameter("Cloud projects cannot be created here");
    }
    if (body.create_from_aaf()) {
        throw invalidParameter("Sessions cannot be created from an AAF file here");
    }
    if (body.create_from_template()) {
        // The template group and name are looked at only when this flag is set; otherwise they are
        // ignored.
        wanted.templateFile = templateFile(context.state, body.template_group(), body.template_name());
    }
    publish(context, createSession(context.state, wanted));
    return {};
}

std::string openSessionCommand(Context& context)
{
    // The behaviour options carry nothing the simulator acts on; older releases refuse them.
    const auto body = context.request<bodies::OpenSessionRequestBody>();
    publish(context, openSessionFile(context.state, body.session_path()));
    return {};
}

std::string closeSessionCommand(Context& context)
{
    const auto body = context.request<bodies::CloseSessionRequestBody>();
    // The returned session is not used. The call stands before the close so that anything it
    // refuses ends the command with the state untouched.
    context.session();
    publish(context, closeSession(context.state, body.save_on_close()));
    return {};
}

std::string sessionName(Context& context)
{
    expectEmptyBody(context);
    return OrderedJson{{"session_name", context.session().name}}.dump();
}

std::string sessionPath(Context& context)
{
    expectEmptyBody(context);
    const Session& session = context.session();
    if (context.faults.sessionPathUnavailable()) {
        throw CommandError(errorType::unknownError, "The session path could not be determined.");
    }
    // The session file is reported online without looking at the disk, unlike the audio files in
    // fileLocations.
    return OrderedJson{{"session_path", {{"path", session.sessionFile().string()}, {"info", {{"is_online", true}}}}}}
        .dump();
}

std::string sessionSampleRate(Context& context)
{
    expectEmptyBody(context);
    const Session& session = context.session();
    // Sample rate and bit depth are spelled in the legacy vocabulary for every caller, while the
    // audio format follows the caller's own.
    return OrderedJson{{"sample_rate", spell(sampleRateValue(session.sampleRate), Vocabulary::legacy)}}.dump();
}

std::string sessionBitDepth(Context& context)
{
    expectEmptyBody(context);
    return OrderedJson{{"current_setting", spell(schemaValue(context.session().bitDepth), Vocabulary::legacy)}}.dump();
}

std::string sessionAudioFormat(Context& context)
{
    expectEmptyBody(context);
    return OrderedJson{{"current_setting", spell(schemaValue(context.session().fileType), context.vocabulary())}}
        .dump();
}

// The page limit and the file filters are read and have no effect: every file of the session is
// listed, a page of them when a page is asked for.
std::string fileLocations(Context& context)
{
    const auto body = context.request<bodies::GetFileLocationRequestBody>();
    const Session& session = context.session();
    const Page page = pageOf(body.pagination_request(), session.files.size());
    // Created as an array so that a page without files is sent as [] and not as null.
    OrderedJson list = OrderedJson::array();
    // The range is already clamped to the file count. With 10 files, offset 8 and limit 5, it
    // lists the files at 8 and 9, and the response still gives a total of 10.
    for (std::size_t i = page.first; i < page.last; ++i) {
        const AudioFile& file = session.files[i];
        list.push_back({{"path", file.path.string()}, {"info", {{"is_online", fs::exists(file.path)}}}});
    }
    return OrderedJson{{"file_locations", list}, {"pagination_response", page.response}}.dump();
}

// The report's notation: "location_type" where it is set, otherwise the older
// "track_offset_options" (each release reads only the members it has).
TimeType reportTimeType(const Context& context, const bodies::ExportSessionInfoAsTextRequestBody& body)
{
    // When both members are set, this one decides and the older one is not examined.
    if (body.location_type() != bodies::TLType_Unknown) {
        return required(modelValue(body.location_type()), body.location_type(), "location_type");
    }
    if (body.track_offset_options() != bodies::TOOptions_Unknown) {
        return required(modelValue(body.track_offset_options()), body.track_offset_options(), "track_offset_options");
    }
    const bool current = context.vocabulary() == Vocabulary::current;
    throw missingParameter(current ? "location_type" : "track_offset_options");
}

// Sub-frames, user time stamps, the track list and fade handling, and the text format change
// nothing in the report the simulator writes.
std::string sessionInfoAsText(Context& context)
{
    const auto body = context.request<bodies::ExportSessionInfoAsTextRequestBody>();
    // Only a missing output type is refused this early. An unsupported one is refused after the
    // time type has been read, so a request wrong in both is told about the time type first.
    if (body.output_type() == bodies::ESI_Unknown) {
        throw missingParameter("output_type");
    }
    SessionInfoOptions options;
    options.volumeName = context.state.volumeName;
    options.trackEdls = body.include_track_edls();
    options.clipList = body.include_clip_list();
    options.fileList = body.include_file_list();
    options.markers = body.include_markers();
    options.plugins = body.include_plugin_list();
    options.timeType = reportTimeType(context, body);
    if (body.output_type() != bodies::ESI_String) {
        throw invalidParameter("Only the string output of the session information is available");
    }
    // The whole report travels as one JSON string; dump escapes its line breaks and quotes.
    return OrderedJson{{"session_info", sessionInfoReport(context.session(), options)}}.dump();
}

} // namespace

// The handlers have internal linkage, so this table is how the rest of the program reaches them.
void addSessionCommands(CommandHandlers& handlers)
{
    handlers[command::createSession] = createSessionCommand;
    handlers[command::openSession] = openSessionCommand;
    handlers[command::closeSession] = closeSessionCommand;
    handlers[command::getSessionName] = sessionName;
    handlers[command::getSessionPath] = sessionPath;
    handlers[command::getSessionSampleRate] = sessionSampleRate;
    handlers[command::getSessionBitDepth] = sessionBitDepth;
    handlers[command::getSessionAudioFormat] = sessionAudioFormat;
    handlers[command::getFileLocation] = fileLocations;
    handlers[command::exportSessionInfoAsText] = sessionInfoAsText;
}

} // namespace ptsim
