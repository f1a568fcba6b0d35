#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Replies.h>
#include <ProToolsSimulator/commands/SessionLifecycle.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/report/SessionInfoReport.h>

#include <algorithm>

namespace ptsim {

namespace {

namespace fs = std::filesystem;

void publish(Context& context, std::vector<SessionEvent> events)
{
    for (SessionEvent& event : events) {
        context.events.push_back(std::move(event));
    }
}

std::string createSessionCommand(Context& context)
{
    Body body = context.body();
    NewSession wanted;
    wanted.name = body.text("session_name");
    wanted.location = body.text("session_location");
    wanted.fileType = body.word("file_type", words::sessionFileType);
    wanted.sampleRate = body.word("sample_rate", words::sampleRate);
    wanted.bitDepth = body.word("bit_depth", words::bitDepth);
    body.word("input_output_settings", words::ioSettings);
    wanted.interleaved = body.flag("is_interleaved");
    const bool cloud = body.flag("is_cloud_project");
    const bool fromTemplate = body.flag("create_from_template");
    const std::string group = body.text("template_group");
    const std::string name = body.text("template_name");
    body.finish();
    if (cloud) {
        throw invalidParameter("Cloud projects cannot be created here");
    }
    if (fromTemplate) {
        wanted.templateFile = templateFile(context.state, group, name);
    }
    publish(context, createSession(context.state, wanted));
    return {};
}

std::string openSessionCommand(Context& context)
{
    Body body = context.body();
    const std::string path = body.text("session_path");
    if (context.vocabulary() == Vocabulary::current) {
        body.ignoreMember("behavior_options");
    }
    body.finish();
    publish(context, openSessionFile(context.state, path));
    return {};
}

std::string closeSessionCommand(Context& context)
{
    Body body = context.body();
    const bool save = body.flag("save_on_close");
    body.finish();
    context.session();
    publish(context, closeSession(context.state, save));
    return {};
}

std::string sessionName(Context& context)
{
    expectNoParameters(context);
    return OrderedJson{{"session_name", context.session().name}}.dump();
}

std::string sessionPath(Context& context)
{
    expectNoParameters(context);
    const Session& session = context.session();
    return OrderedJson{{"session_path", {{"path", session.sessionFile().string()}, {"info", {{"is_online", true}}}}}}
        .dump();
}

std::string sessionSampleRate(Context& context)
{
    expectNoParameters(context);
    const Session& session = context.session();
    const std::string_view word = spell(words::sampleRate, session.sampleRate, context.vocabulary());
    return OrderedJson{{"sample_rate", word.empty() ? std::string("SR_None") : std::string(word)}}.dump();
}

std::string sessionBitDepth(Context& context)
{
    expectNoParameters(context);
    return OrderedJson{
        {"current_setting", std::string(spell(words::bitDepth, context.session().bitDepth, context.vocabulary()))}}
        .dump();
}

std::string sessionAudioFormat(Context& context)
{
    expectNoParameters(context);
    return OrderedJson{{"current_setting",
                        std::string(spell(words::sessionFileType, context.session().fileType, context.vocabulary()))}}
        .dump();
}

std::string fileLocations(Context& context)
{
    Body body = context.body();
    const Session& session = context.session();
    const Page page = readPage(body, session.files.size());
    body.ignoreMember("file_filters");
    body.finish();
    OrderedJson list = OrderedJson::array();
    for (std::size_t i = page.first; i < page.last; ++i) {
        const AudioFile& file = session.files[i];
        list.push_back({{"path", file.path.string()}, {"info", {{"is_online", fs::exists(file.path)}}}});
    }
    return OrderedJson{{"file_locations", list}, {"pagination_response", page.response}}.dump();
}

std::string sessionInfoAsText(Context& context)
{
    Body body = context.body();
    SessionInfoOptions options;
    options.volumeName = context.state.volumeName;
    const SessionInfoOutput output = body.word("output_type", words::sessionInfoOutput);
    options.trackEdls = body.flag("include_track_edls");
    options.clipList = body.flag("include_clip_list");
    options.fileList = body.flag("include_file_list");
    options.markers = body.flag("include_markers");
    options.plugins = body.flag("include_plugin_list");
    if (context.vocabulary() == Vocabulary::legacy) {
        options.timeType = body.word("track_offset_options", words::legacyTimeType);
    } else {
        options.timeType = body.word("location_type", words::timeType);
    }
    body.word("text_as_file_format", words::textFormat);
    body.finish();
    if (output != SessionInfoOutput::string) {
        throw invalidParameter("Only the string output of the session information is available");
    }
    return OrderedJson{{"session_info", sessionInfoReport(context.session(), options)}}.dump();
}

} // namespace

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
