/*
 * Finds a free track name by counting up a number at the end of a given one. uniqueTrackName picks
 * the number's form with splitCopySuffix and endsInNumeral, then tries candidates until one is not
 * in use.
 */
#include <Quenda2/automation/tracks/UniqueTrackName.h>

#include <Quenda2/model/TextRules.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quenda {

// "Kick (3)" gives "Kick" and 3; "Kick (1)", "Kick (02)" and " (2)" give nothing.
std::optional<CopySuffix> splitCopySuffix(const std::string& name)
{
    if (name.empty() || name.back() != ')') {
        return std::nullopt;
    }
    const std::size_t open = name.rfind(" (");
    if (open == std::string::npos || open == 0) {
        return std::nullopt;
    }
    const std::string_view digits = std::string_view(name).substr(open + 2, name.size() - 1 - (open + 2));
    // Four digits at most keep `number` within 9999, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 4 || digits.front() == '0') {
        return std::nullopt;
    }
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    if (number < 2) {
        return std::nullopt;
    }
    return CopySuffix{name.substr(0, open), number};
}

bool endsInNumeral(std::string_view name)
{
    const std::vector<std::string> characters = graphemeClusters(name);
    if (characters.empty()) {
        return false;
    }
    const QList<uint> scalars = QString::fromStdString(characters.back()).toUcs4();
    return !scalars.isEmpty() && isNumericCharacter(static_cast<char32_t>(scalars.front()));
}

// The set must hold lower-cased names. `base` itself is never tried: "Kick" starts at "Kick 1",
// "Tom 2" at "Tom 2 (2)", "Kick (3)" at "Kick (4)".
std::string uniqueTrackName(const std::string& base, const sk::text::CanonicalSet& lowercasedNamesInUse)
{
    std::function<std::string(long long)> candidate;
    long long first = 1;
    if (const std::optional<CopySuffix> copy = splitCopySuffix(base)) {
        // The stem is copied into the lambda because `copy` ends with the if statement, before the
        // loop runs.
        candidate = [stem = copy->base](long long n) { return stem + " (" + std::to_string(n) + ")"; };
        first = copy->number + 1LL;
    } else if (endsInNumeral(base)) {
        candidate = [&base](long long n) { return base + " (" + std::to_string(n) + ")"; };
        first = 2;
    } else {
        candidate = [&base](long long n) { return base + " " + std::to_string(n); };
    }
    for (long long n = first;; ++n) {
        std::string proposal = candidate(n);
        if (!lowercasedNamesInUse.contains(sk::text::lowercased(proposal))) {
            return proposal;
        }
    }
}

} // namespace quenda
