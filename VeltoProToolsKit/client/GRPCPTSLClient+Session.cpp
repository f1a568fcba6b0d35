// The operations on the session as a whole: open, close, create, and the readings of its
// name, description, file locations and text report.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/client/internal/ReplyReading.h>

#include <VeltoProToolsKit/bodies/SessionBodies.h>

namespace ptk {
namespace {

using sk::coding::Object;
using sk::coding::Value;
using sk::log::pub;

// The path as Pro Tools reports it, from {"session_path": {"path": ...}}.
QCoro::Task<std::string> readSessionPath(GRPCPTSLClient& client)
{
    const PTSLResponse response = co_await client.sendEmptyBody(PTSLCommand::getSessionPath);
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    const Object* object = internal::replyObject(reply);
    const Value* sessionPath = object != nullptr ? object->find("session_path") : nullptr;
    const Object* pathRecord = sessionPath != nullptr ? sessionPath->as<Object>() : nullptr;
    if (const std::string* path = internal::stringMember(pathRecord, "path")) {
        co_return *path;
    }
    throw internal::responseMissing(PTSLCommand::getSessionPath, "session_path.path");
}

} // namespace

QCoro::Task<std::string> GRPCPTSLClient::readStringField(PTSLCommand command, std::string member)
{
    const PTSLResponse response = co_await sendEmptyBody(command);
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    if (const std::string* text = internal::stringMember(internal::replyObject(reply), member)) {
        co_return *text;
    }
    throw internal::responseMissing(command, member);
}

QCoro::Task<void> GRPCPTSLClient::openSession(std::string path)
{
    BodyOpenSession body{std::move(path), hostVersion_};
    co_await send<BodyOpenSession>(PTSLCommand::openSession, std::move(body));
}

QCoro::Task<void> GRPCPTSLClient::closeSession(bool saveOnClose)
{
    BodyCloseSession body{saveOnClose};
    co_await send<BodyCloseSession>(PTSLCommand::closeSession, std::move(body));
}

QCoro::Task<void> GRPCPTSLClient::createSession(std::string name, std::string location, PTSLSampleRate sampleRate,
                                                PTSLBitDepth bitDepth, std::optional<PTSLSessionTemplate> templ)
{
    BodyCreateSession body;
    body.session_name = std::move(name);
    body.session_location = std::move(location);
    body.file_type = PTSLSessionFileType::wave;
    body.sample_rate = sampleRate;
    body.bit_depth = bitDepth;
    body.input_output_settings = PTSLIOSettings::last;
    body.is_interleaved = true;
    body.is_cloud_project = false;
    body.create_from_template = templ.has_value();
    if (templ) {
        body.template_group = templ->group;
        body.template_name = templ->name;
    }
    co_await send<BodyCreateSession>(PTSLCommand::createSession, std::move(body));
}

QCoro::Task<std::string> GRPCPTSLClient::sessionName()
{
    co_return co_await readStringField(PTSLCommand::getSessionName, "session_name");
}

QCoro::Task<SessionInfo> GRPCPTSLClient::sessionInfo()
{
    SessionInfo info;
    info.name = co_await readStringField(PTSLCommand::getSessionName, "session_name");
    // The path is a nicety: the description stands without it, whatever kept it from being read.
    try {
        const std::string path = co_await readSessionPath(*this);
        if (!path.empty()) {
            info.path = std::filesystem::path(path);
        }
    } catch (...) {
    }
    const std::string sampleRate = co_await readStringField(PTSLCommand::getSessionSampleRate, "sample_rate");
    const std::string bitDepth = co_await readStringField(PTSLCommand::getSessionBitDepth, "current_setting");
    info.sampleRate = internal::sampleRateFromPTSL(sampleRate);
    info.bitDepth = internal::bitDepthFromPTSL(bitDepth);
    co_return info;
}

QCoro::Task<std::vector<std::filesystem::path>> GRPCPTSLClient::fileLocations()
{
    BodyGetFileLocation body{{0, 0}};
    const PTSLResponse response = co_await send<BodyGetFileLocation>(PTSLCommand::getFileLocation, std::move(body));
    std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    Object* object = reply ? reply->as<Object>() : nullptr;
    std::optional<std::vector<Object>> entries =
        internal::takeObjectArray(object != nullptr ? object->find("file_locations") : nullptr);
    std::vector<std::filesystem::path> paths;
    if (!entries) {
        co_return paths;
    }
    for (const Object& entry : *entries) {
        const std::string* path = internal::stringMember(&entry, "path");
        if (path != nullptr && !path->empty()) {
            paths.emplace_back(*path);
        }
    }
    co_return paths;
}

QCoro::Task<std::string> GRPCPTSLClient::exportSessionInfoAsText()
{
    BodyExportSessionInfoAsText body = BodyExportSessionInfoAsText::forHost(hostVersion_);
    const PTSLResponse response =
        co_await send<BodyExportSessionInfoAsText>(PTSLCommand::exportSessionInfoAsText, std::move(body));
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    if (const std::string* report = internal::stringMember(internal::replyObject(reply), "session_info")) {
        co_return *report;
    }
    ptslLogger().error("PTSL ExportSessionInfoAsText: no 'session_info' in body: ",
                       pub(internal::quotedBody(response.bodyJSON, internal::longQuote)));
    throw internal::responseMissing(PTSLCommand::exportSessionInfoAsText, "session_info");
}

} // namespace ptk
