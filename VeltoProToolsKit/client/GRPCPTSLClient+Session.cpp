// The operations on the session as a whole: open, close, create, and the readings of its
// name, description, file locations and text report.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/client/internal/ReplyReading.h>
#include <VeltoProToolsKit/client/internal/SharedOperations.h>

#include <VeltoProToolsKit/bodies/SessionBodies.h>

#include <SystemKit/concurrency/Cancellation.h>

namespace ptk {
namespace {

using sk::coding::Object;
using sk::coding::Value;
using sk::log::pub;

using Connection = std::shared_ptr<PTSLConnection>;

// The path as Pro Tools reports it, from {"session_path": {"path": ...}}.
QCoro::Task<std::string> readSessionPath(Connection connection)
{
    const PTSLResponse response = co_await connection->sendEmptyBody(PTSLCommand::getSessionPath);
    // The pointers taken below point into this value, so it must stay in scope until the path has
    // been copied out by co_return.
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    const Object* object = internal::replyObject(reply);
    // A step that finds nothing hands null to the next one, so a body that is no object, lacks the
    // record or holds no text path ends at the throw below. An empty path is still an answer and
    // is returned as such.
    const Value* sessionPath = object != nullptr ? object->find("session_path") : nullptr;
    const Object* pathRecord = sessionPath != nullptr ? sessionPath->as<Object>() : nullptr;
    if (const std::string* path = internal::stringMember(pathRecord, "path")) {
        co_return *path;
    }
    throw internal::responseMissing(PTSLCommand::getSessionPath, "session_path.path");
}

using internal::sendBody;

// The arguments are taken by value because they have to live in the coroutine's frame: references
// could dangle once the task suspends. The shared pointer likewise keeps the connection alive
// until the reply is in.
QCoro::Task<void> createSessionOn(Connection connection, std::string name, std::string location,
                                  PTSLSampleRate sampleRate, PTSLBitDepth bitDepth,
                                  std::optional<PTSLSessionTemplate> templ)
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
    // The flag follows from the optional itself, so it can't disagree with the two names below.
    // Without a template it is false and those names are left as the body's own defaults.
    body.create_from_template = templ.has_value();
    if (templ) {
        body.template_group = templ->group;
        body.template_name = templ->name;
    }
    // The reply is not looked at: the task ends when the send does, and an error from the send
    // goes to the caller.
    co_await connection->send<BodyCreateSession>(PTSLCommand::createSession, std::move(body));
}

// None means that Pro Tools answered with an empty path. A reply without the path member is an
// error here, thrown by readSessionPath.
QCoro::Task<std::optional<std::filesystem::path>> sessionPathOf(Connection connection)
{
    const std::string path = co_await readSessionPath(connection);
    co_return path.empty() ? std::nullopt : std::optional<std::filesystem::path>(path);
}

// The requests run one after another, each awaited before the next is sent. Name, sample rate and
// bit depth are required, so a failure in one of them fails the whole reading.
QCoro::Task<SessionInfo> sessionInfoOf(Connection connection)
{
    SessionInfo info;
    info.name = co_await internal::readStringField(connection, PTSLCommand::getSessionName, "session_name");
    // The path is a nicety: the description stands without it, whatever kept it from being read.
    try {
        const std::string path = co_await readSessionPath(connection);
        if (!path.empty()) {
            info.path = std::filesystem::path(path);
        }
    } catch (const sk::CancellationError&) {
        // This handler has to stand ahead of the catch-all, which would otherwise swallow the
        // cancellation and let a cancelled task go on to the two requests below.
        throw;
    } catch (...) {
    }
    const std::string sampleRate =
        co_await internal::readStringField(connection, PTSLCommand::getSessionSampleRate, "sample_rate");
    const std::string bitDepth =
        co_await internal::readStringField(connection, PTSLCommand::getSessionBitDepth, "current_setting");
    // Pro Tools reports both settings as text; they are turned into their typed values only once
    // both replies have arrived.
    info.sampleRate = internal::sampleRateFromPTSL(sampleRate);
    info.bitDepth = internal::bitDepthFromPTSL(bitDepth);
    co_return info;
}

// A reply without a usable list gives an empty result here, not an error, so a caller can't tell
// it from a session that lists no files.
QCoro::Task<std::vector<std::filesystem::path>> fileLocationsOf(Connection connection)
{
    BodyGetFileLocation body{{0, 0}};
    const PTSLResponse response =
        co_await connection->send<BodyGetFileLocation>(PTSLCommand::getFileLocation, std::move(body));
    std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    Object* object = reply ? reply->as<Object>() : nullptr;
    std::optional<std::vector<Object>> entries =
        internal::takeObjectArray(object != nullptr ? object->find("file_locations") : nullptr);
    std::vector<std::filesystem::path> paths;
    if (!entries) {
        co_return paths;
    }
    for (const Object& entry : *entries) {
        // Entries without a text path, or with an empty one, are left out, so the result can be
        // shorter than the list: entries with the paths "/a" and "" and one with no path give just
        // "/a".
        const std::string* path = internal::stringMember(&entry, "path");
        if (path != nullptr && !path->empty()) {
            paths.emplace_back(*path);
        }
    }
    co_return paths;
}

QCoro::Task<std::string> sessionInfoTextOf(Connection connection)
{
    // The body is built for the connected host's version, so the version must be read before the
    // request is sent.
    BodyExportSessionInfoAsText body = BodyExportSessionInfoAsText::forHost(connection->hostVersion());
    const PTSLResponse response =
        co_await connection->send<BodyExportSessionInfoAsText>(PTSLCommand::exportSessionInfoAsText, std::move(body));
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    // An empty report passes as a valid one; the failure below is for a reply where the member is
    // absent or not text.
    if (const std::string* report = internal::stringMember(internal::replyObject(reply), "session_info")) {
        co_return *report;
    }
    // Logged before the throw, because the error is given just the command and the member name,
    // not the body that would explain it.
    ptslLogger().error("PTSL ExportSessionInfoAsText: no 'session_info' in body: ",
                       pub(internal::quotedBody(response.bodyJSON, internal::longQuote)));
    throw internal::responseMissing(PTSLCommand::exportSessionInfoAsText, "session_info");
}

} // namespace

// Shared reading for commands that answer with one text member. It returns the text unchanged,
// even when empty, and throws when the member can't be read as text. The member name is held by
// value since it is needed after the wait.
QCoro::Task<std::string> internal::readStringField(std::shared_ptr<PTSLConnection> connection, PTSLCommand command,
                                                   std::string member)
{
    const PTSLResponse response = co_await connection->sendEmptyBody(command);
    const std::optional<Value> reply = internal::parseReplyBody(response.bodyJSON);
    if (const std::string* text = internal::stringMember(internal::replyObject(reply), member)) {
        co_return *text;
    }
    throw internal::responseMissing(command, member);
}

QCoro::Task<void> GRPCPTSLClient::openSession(std::string path)
{
    BodyOpenSession body{std::move(path), connection_->hostVersion()};
    return sendBody(connection_, PTSLCommand::openSession, std::move(body));
}

QCoro::Task<void> GRPCPTSLClient::closeSession(bool saveOnClose)
{
    return sendBody(connection_, PTSLCommand::closeSession, BodyCloseSession{saveOnClose});
}

// Not a coroutine itself: it passes a copy of the connection pointer to the free function, so the
// running task never refers to this client object. The readings below follow the same pattern.
QCoro::Task<void> GRPCPTSLClient::createSession(std::string name, std::string location, PTSLSampleRate sampleRate,
                                                PTSLBitDepth bitDepth, std::optional<PTSLSessionTemplate> templ)
{
    return createSessionOn(connection_, std::move(name), std::move(location), sampleRate, bitDepth, std::move(templ));
}

QCoro::Task<std::string> GRPCPTSLClient::sessionName()
{
    return internal::readStringField(connection_, PTSLCommand::getSessionName, "session_name");
}

QCoro::Task<SessionInfo> GRPCPTSLClient::sessionInfo()
{
    return sessionInfoOf(connection_);
}

QCoro::Task<std::optional<std::filesystem::path>> GRPCPTSLClient::sessionPath()
{
    return sessionPathOf(connection_);
}

QCoro::Task<std::vector<std::filesystem::path>> GRPCPTSLClient::fileLocations()
{
    return fileLocationsOf(connection_);
}

QCoro::Task<std::string> GRPCPTSLClient::exportSessionInfoAsText()
{
    return sessionInfoTextOf(connection_);
}

} // namespace ptk
