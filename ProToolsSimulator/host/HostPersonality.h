#pragma once

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/ptsl/HostVersion.h>

#include <string>

namespace ptsim {

// Which spellings a host reads and writes: Pro Tools 2025.6 renamed most enumeration words.
enum class Vocabulary { legacy, current };

bool operator<(const HostVersion& a, const HostVersion& b);
std::string versionText(const HostVersion& version); // "2025.10.0"

// One Pro Tools release as PTSL meets it: its version (sent in every reply header), the words it
// accepts and the commands it has. The three releases the program meets are named.
class HostPersonality {
public:
    explicit HostPersonality(HostVersion version);

    static HostPersonality older() { return HostPersonality({2024, 10, 0}); }
    static HostPersonality v2025_6() { return HostPersonality({2025, 6, 0}); }
    static HostPersonality v2025_10() { return HostPersonality({2025, 10, 0}); }

    const HostVersion& version() const { return version_; }
    Vocabulary vocabulary() const;
    bool isAtLeast(const HostVersion& other) const { return !(version_ < other); }
    // False for a command number it does not know or that came after it.
    bool supports(int command) const;

private:
    HostVersion version_;
};

} // namespace ptsim
