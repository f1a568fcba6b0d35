/*
 * Orders host releases by version, minor and revision, and derives from that order the spelling a
 * release uses and the commands it has.
 */
#include <ProToolsSimulator/host/HostPersonality.h>

#include <tuple>

namespace ptsim {

bool operator<(const HostVersion& a, const HostVersion& b)
{
    return std::tie(a.version, a.minor, a.revision) < std::tie(b.version, b.minor, b.revision);
}

std::string versionText(const HostVersion& version)
{
    return std::to_string(version.version) + "." + std::to_string(version.minor) + "."
           + std::to_string(version.revision);
}

HostPersonality::HostPersonality(HostVersion version) : version_(version) {}

Vocabulary HostPersonality::vocabulary() const
{
    // The bound is inclusive: 2025.6.0 itself gets current, while 2024.10.0 gets legacy.
    return isAtLeast({2025, 6, 0}) ? Vocabulary::current : Vocabulary::legacy;
}

bool HostPersonality::supports(int command) const
{
    const CommandInfo* info = findCommand(command);
    return info != nullptr && isAtLeast(info->since);
}

} // namespace ptsim
