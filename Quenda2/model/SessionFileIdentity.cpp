#include <Quenda2/model/SessionFileIdentity.h>

#include <system_error>
#include <utility>

namespace quenda {

namespace fs = std::filesystem;

std::filesystem::path standardisedSessionURL(const std::filesystem::path& url)
{
    if (url.empty()) {
        return url;
    }
    std::error_code error;
    std::filesystem::path input = url.is_absolute() ? url : std::filesystem::absolute(url, error);
    if (error) {
        input = url;
    }
    // One component at a time, as the file system walks it: an existing component is resolved
    // (its links followed) before a later ".." climbs out of it, and a component that does not
    // exist yet is kept as written, so that a ".." after it removes it and the links of what
    // follows are still resolved.
    std::filesystem::path resolved = input.root_path();
    for (const std::filesystem::path& part : input.relative_path()) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (resolved.has_relative_path()) {
                resolved = resolved.parent_path();
            }
            continue;
        }
        const std::filesystem::path next = resolved / part;
        std::filesystem::path real = std::filesystem::canonical(next, error);
        resolved = error ? next : std::move(real);
    }
    return resolved;
}

bool isSameSessionFile(const fs::path& a, const fs::path& b)
{
    if (a.empty() || b.empty()) {
        return a.empty() && b.empty();
    }
    return standardisedSessionURL(a) == standardisedSessionURL(b);
}

} // namespace quenda
