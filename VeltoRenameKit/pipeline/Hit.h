#pragma once

#include <VeltoRenameKit/knowledge/Records.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vrk {

// One finding in a name. Hits are shared between the pipeline's lists and compared by identity.
// Every member has an initialiser, so a hit can be written with only the fields that matter.
struct Hit {
    int entryId = 0; // −1 for a merged hit
    std::optional<std::string> category{};
    std::optional<std::string> instrument{};
    std::string keyword{}; // the entry's keep
    int start = 0;         // byte range [start, end) in the normalised name
    int end = 0;
    std::optional<std::string> possibleNumber{};
    std::optional<kb::Option> option{};
    bool isCanonical = false;
    int formCategoryCount = 1;
    double score = 0; // set by the confidence
};

using HitRef = std::shared_ptr<Hit>;
using HitList = std::vector<HitRef>;

} // namespace vrk
