#include <ProToolsSimulator/ptsl/DefaultPersonality.h>

#include <VeltoProToolsKit/proto/ptsl.pb.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>

namespace ptsim {

namespace {

// A random (version 4) UUID in its usual lower-case text form.
std::string makeConnectionId()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    const std::uint64_t high = (generator() & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    const std::uint64_t low = (generator() & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

} // namespace

DefaultPersonality::DefaultPersonality(HostVersion host)
    : host_(host)
{
}

Reply DefaultPersonality::answer(const CallRecord& call) const
{
    switch (call.command()) {
    case ptsl::CId_RegisterConnection:
        return Reply::completed(nlohmann::ordered_json{{"session_id", makeConnectionId()}}.dump());
    case ptsl::CId_GetPTSLVersion:
        return Reply::completed(nlohmann::ordered_json{{"version", host_.version},
                                                       {"version_minor", host_.minor},
                                                       {"version_revision", host_.revision}}
                                    .dump());
    default:
        return Reply::failed({{"PT_UnknownError", "The Pro Tools simulator has no session model yet: command " +
                                                      std::to_string(call.command()) + " is not supported."}});
    }
}

} // namespace ptsim
