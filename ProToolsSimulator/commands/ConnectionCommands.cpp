/*
 * Answers the two commands a client uses to introduce itself and to learn the host's version. Both
 * handlers read the request first, so a bad body is refused before any state changes.
 */
#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Replies.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/schema/bodies.pb.h>

namespace ptsim {

namespace {

std::string registerConnection(Context& context)
{
    const auto body = context.request<bodies::RegisterConnectionRequestBody>();
    // Protobuf gives an empty string for a text field left out, so absent and blank names are
    // refused alike.
    if (body.company_name().empty() || body.application_name().empty()) {
        throw invalidParameter("RegisterConnection needs a company name and an application name");
    }
    const std::string id = makeUuid();
    context.state.connections.insert(id);
    return nlohmann::ordered_json{{"session_id", id}}.dump();
}

std::string ptslVersion(Context& context)
{
    expectEmptyBody(context);
    const HostVersion& version = context.host.version();
    return nlohmann::ordered_json{
        {"version", version.version}, {"version_minor", version.minor}, {"version_revision", version.revision}}
        .dump();
}

} // namespace

void addConnectionCommands(CommandHandlers& handlers)
{
    // Assigning by command number replaces a handler already registered under it.
    handlers[command::registerConnection] = registerConnection;
    handlers[command::getPTSLVersion] = ptslVersion;
}

} // namespace ptsim
