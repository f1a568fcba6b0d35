#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace quenda::test {

// Log lines with each signpost interval's number ("signpost begin: Inference #42") replaced by
// the order in which the interval first appears (#1, #2, ...), so that a case's lines do not
// depend on how many intervals the process marked before it. Other lines are kept as they are.
inline std::vector<std::string> renumberedSignposts(const std::vector<std::string>& lines)
{
    std::vector<std::string> ids;
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const auto hash = line.rfind('#');
        if (!line.starts_with("signpost ") || hash == std::string::npos) {
            out.push_back(line);
            continue;
        }
        const std::string id = line.substr(hash + 1);
        auto found = std::find(ids.begin(), ids.end(), id);
        if (found == ids.end()) {
            ids.push_back(id);
            found = ids.end() - 1;
        }
        out.push_back(line.substr(0, hash + 1) + std::to_string(found - ids.begin() + 1));
    }
    return out;
}

} // namespace quenda::test
