#pragma once

#include <SystemKit/text/Text.h>

#include <optional>
#include <string>
#include <string_view>

namespace quenda {

// A numbered copy's base and number: "Snare (3)" → ("Snare", 3). 1 to 4 ASCII digits without a
// leading 0 and worth at least 2, after a space and a non-empty base; "Kick (1)", "Kick (02)" and
// "Gtr (12345)" are not copies at all.
struct CopySuffix {
    std::string base;
    int number = 0;

    bool operator==(const CopySuffix&) const = default;
};
std::optional<CopySuffix> splitCopySuffix(const std::string& name);

// The first numbered form of `base` whose lower-cased form is not among `lowercasedNamesInUse`
// (compared by canonical equivalence); never `base` itself. A numbered copy counts on from its
// number ("Snare (2)" → "Snare (3)"), a name ending in a numeral gets " (2)", " (3)", … ("Tom 1 (2)"),
// any other name " 1", " 2", … ("Kick 1").
std::string uniqueTrackName(const std::string& base, const sk::text::CanonicalSet& lowercasedNamesInUse);

// Whether the name's last character is a numeral (Unicode's numeric characters, not only digits).
bool endsInNumeral(std::string_view name);

} // namespace quenda
