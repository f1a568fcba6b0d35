/*
 * Answers a call by its command number alone, without reading the body; a command with no case of
 * its own gets a failed reply that names its number.
 */
#include <ProToolsSimulator/ptsl/DefaultPersonality.h>

#include <ProToolsSimulator/model/Session.h>

#include <PTSLSchema/ptsl.pb.h>

#include <nlohmann/json.hpp>

namespace ptsim {

DefaultPersonality::DefaultPersonality(HostVersion host) : host_(host) {}

Reply DefaultPersonality::answer(const CallRecord& call) const
{
    switch (call.command()) {
    case ptsl::CId_RegisterConnection:
        // The id is made anew for each registration and not kept here.
        return Reply::completed(nlohmann::ordered_json{{"session_id", makeUuid()}}.dump());
    case ptsl::CId_GetPTSLVersion:
        // ordered_json keeps the keys in the order written; the default host gives the numbers
        // 2025, 10 and 0.
        return Reply::completed(nlohmann::ordered_json{
            {"version", host_.version}, {"version_minor", host_.minor}, {"version_revision", host_.revision}}
                                    .dump());
    default:
        return Reply::failed({{"PT_UnknownError", "The Pro Tools simulator has no session model yet: command "
                                                      + std::to_string(call.command()) + " is not supported."}});
    }
}

} // namespace ptsim
