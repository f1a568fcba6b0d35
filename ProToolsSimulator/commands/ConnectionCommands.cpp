#include <ProToolsSimulator/commands/Context.h>

#include <ProToolsSimulator/host/Commands.h>

namespace ptsim {

namespace {

std::string registerConnection(Context& context)
{
    Body body = context.body();
    const std::string company = body.text("company_name");
    const std::string application = body.text("application_name");
    body.finish();
    if (company.empty() || application.empty()) {
        throw invalidParameter("RegisterConnection needs a company name and an application name");
    }
    const std::string id = makeUuid();
    context.state.connections.insert(id);
    return nlohmann::ordered_json{{"session_id", id}}.dump();
}

std::string ptslVersion(Context& context)
{
    const HostVersion& version = context.host.version();
    return nlohmann::ordered_json{
        {"version", version.version}, {"version_minor", version.minor}, {"version_revision", version.revision}}
        .dump();
}

} // namespace

void addConnectionCommands(CommandHandlers& handlers)
{
    handlers[command::registerConnection] = registerConnection;
    handlers[command::getPTSLVersion] = ptslVersion;
}

} // namespace ptsim
