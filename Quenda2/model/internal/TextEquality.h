#pragma once

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quenda::internal {

// Texts compare as Unicode text (canonical equivalence); absent equals absent only.
inline bool equalTexts(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    return a.has_value() == b.has_value() && (!a || sk::text::equalCanonical(*a, *b));
}

inline bool equalTexts(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return sk::text::equalCanonical(x, y); });
}

} // namespace quenda::internal
