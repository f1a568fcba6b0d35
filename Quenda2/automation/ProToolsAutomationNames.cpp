#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/TextRules.h>

#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quenda {

namespace {

// Names collide when their lower-cased forms are canonically equal: Kick and kick do, Kick and
// "Kick " do not.
std::string collisionKey(std::string_view name)
{
    return sk::text::nfc(sk::text::lowercased(name));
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

// "Snare (2)" is a numbered copy of "Snare" with the number 2; "Kick (1)", "Kick (02)" and
// "Gtr (12345)" are not copies at all.
struct NumberedCopy {
    std::string stem;
    int number = 0;
};

std::optional<NumberedCopy> numberedCopy(const std::string& name)
{
    if (name.empty() || name.back() != ')') {
        return std::nullopt;
    }
    const std::size_t open = name.rfind(" (");
    if (open == std::string::npos || open == 0) {
        return std::nullopt;
    }
    const std::string_view digits = std::string_view(name).substr(open + 2, name.size() - 1 - (open + 2));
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
    return NumberedCopy{name.substr(0, open), number};
}

// The first numbered form of `name` whose key is not taken; the name itself is never one.
std::string nextFreeName(const std::string& name, const std::unordered_set<std::string>& taken)
{
    std::function<std::string(long long)> candidate;
    long long first = 1;
    if (const std::optional<NumberedCopy> copy = numberedCopy(name)) {
        candidate = [stem = copy->stem](long long n) { return stem + " (" + std::to_string(n) + ")"; };
        first = copy->number + 1LL;
    } else if (endsInNumeral(name)) {
        candidate = [&name](long long n) { return name + " (" + std::to_string(n) + ")"; };
        first = 2;
    } else {
        candidate = [&name](long long n) { return name + " " + std::to_string(n); };
    }
    for (long long n = first;; ++n) {
        std::string proposal = candidate(n);
        if (!taken.contains(collisionKey(proposal))) {
            return proposal;
        }
    }
}

std::vector<std::string> collisionFreeNames(const std::vector<std::string>& desired,
                                            std::unordered_set<std::string> taken)
{
    std::unordered_map<std::string, std::size_t> wanted;
    for (const std::string& name : desired) {
        ++wanted[collisionKey(name)];
    }

    // A free name stays when it cannot be mistaken for a sibling: it ends in a numeral or is
    // wanted once. The others are numbered afterwards, so a kept name is never taken from them.
    std::vector<std::optional<std::string>> kept(desired.size());
    for (std::size_t i = 0; i < desired.size(); ++i) {
        std::string key = collisionKey(desired[i]);
        if (!taken.contains(key) && (endsInNumeral(desired[i]) || wanted[key] == 1)) {
            kept[i] = desired[i];
            taken.insert(std::move(key));
        }
    }

    std::vector<std::string> result;
    result.reserve(desired.size());
    for (std::size_t i = 0; i < desired.size(); ++i) {
        if (kept[i]) {
            result.push_back(*kept[i]);
            continue;
        }
        std::string assigned = nextFreeName(desired[i], taken);
        taken.insert(collisionKey(assigned));
        result.push_back(std::move(assigned));
    }
    return result;
}

template <class Names> std::unordered_set<std::string> takenKeys(const Names& names)
{
    std::unordered_set<std::string> taken;
    for (const std::string& name : names) {
        taken.insert(collisionKey(name));
    }
    return taken;
}

} // namespace

std::vector<std::string> ProToolsAutomation::finalTrackNames(const std::vector<std::string>& desired,
                                                             const sk::text::CanonicalSet& namesInUse)
{
    return collisionFreeNames(desired, takenKeys(namesInUse));
}

std::vector<std::string> ProToolsAutomation::proposedTrackNames(const std::vector<std::string>& desired,
                                                                const std::vector<std::string>& existing)
{
    return collisionFreeNames(desired, takenKeys(existing));
}

} // namespace quenda
