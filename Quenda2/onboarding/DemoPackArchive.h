#pragma once

// Expands a downloaded demo pack (a zip archive) into a folder of our own, trusting nothing it
// says: entries with absolute paths, ".." components, links or devices are refused, an archive
// whose entries declare more than the byte budget is refused before anything is written, the
// expansion stops at that budget and an entry budget counted as it writes, a CRC error fails it,
// and nothing is written outside the folder. Blocking: run it off the main thread.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace quenda::onboarding {

struct DemoPackLimits {
    // About five times what a pack expands to (some 2.9 MB).
    std::uint64_t maxBytes = std::uint64_t{16} << 20;
    std::uint64_t maxEntries = 20'000;
};

class DemoPackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Expands `archive` into the existing folder `destination`. Throws DemoPackError when the archive
// cannot be read or is refused; what was written so far stays in `destination` for the caller to
// delete.
void expandDemoPack(const std::filesystem::path& archive, const std::filesystem::path& destination,
                    const DemoPackLimits& limits = {});

// The entry name as a relative path of plain components, or empty when it must be refused.
std::filesystem::path safeEntryPath(const std::string& name);

} // namespace quenda::onboarding
