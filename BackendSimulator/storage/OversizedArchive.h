#pragma once

// A zip archive that is small on the wire and huge when expanded, for the storage's fault
// controls: a two-byte session file and an entry of zeros, deflated, with honest sizes and
// checksums so that only a reader's size limits refuse it. Written by hand with zlib, so that
// the simulator links no archive library of the clients it serves.

#include <cstdint>
#include <string>

namespace backendsim {

// The largest expansion the plain (not zip64) format can declare for one entry.
inline constexpr std::uint64_t maximumOversizedBytes = 0xFFFF'FFFEull;

// The archive's bytes; `expandedBytes` from 1 to maximumOversizedBytes zeros in its large entry.
std::string oversizedArchive(std::uint64_t expandedBytes);

} // namespace backendsim
