/*
 * Adds up file sizes in one folder, skipping what cannot be read and holding at the largest signed
 * 64-bit value instead of overflowing.
 */
#include <Quenda2/model/FileSizes.h>

#include <limits>
#include <system_error>

namespace quenda {

std::int64_t regularFileSize(const std::filesystem::path& folder, std::string_view prefix)
{
    namespace fs = std::filesystem;
    std::int64_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.path().filename().string().starts_with(prefix)) {
            continue;
        }
        std::error_code error;
        // The link itself, not what it points at: only regular files count.
        if (entry.symlink_status(error).type() != fs::file_type::regular || error) {
            continue;
        }
        const std::uintmax_t size = entry.file_size(error);
        // A failed file_size returns the largest uintmax_t, which would pin the total if added.
        if (error) {
            continue;
        }
        // Once a size reaches room the total is pinned at the maximum; room is then 0, so later
        // files leave it there.
        const auto room = static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max() - total);
        total = size >= room ? std::numeric_limits<std::int64_t>::max() : total + static_cast<std::int64_t>(size);
    }
    return total;
}

} // namespace quenda
