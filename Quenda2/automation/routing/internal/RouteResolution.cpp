/*
 * Turns a requested route name into a discovered route, a routing folder or a fallback output, and
 * records in the origin how it got there. Both forms of resolveName, one over a plain list and one
 * over a RouteIndex, pass their own lookups to resolvedAgainst, so the order of the steps is the
 * same for both. They share defaultOutputOf in the same way, but the index runs it once, when
 * built, while the list form runs it when a fallback is needed. The version check behind the I/O
 * Setup note and the session error stand apart from this path.
 */
#include <Quenda2/automation/routing/RouteResolution.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <unordered_set>

namespace quenda {

namespace {

constexpr std::string_view fallbackRouteName = ProToolsNameMatching::mainOutputName; // "Out 1-2"

// Discovery keeps the path state in the name it read: "Bus 3-4 Inactive." is switched off.
bool isInactive(const RouteOutput& route)
{
    return route.name.find("Inactive.") != std::string::npos;
}

// The route is mapped to an output path that Pro Tools can actually play through.
bool hasUsablePath(const RouteOutput& route)
{
    // The order matters, since the path is dereferenced only once it is known to be present. The
    // last test ignores case, so "Out 1-2 Path N/A" is unusable.
    return route.mappedOutput && !route.mappedOutput->empty()
           && !sk::text::lowercased(*route.mappedOutput).ends_with("path n/a");
}

std::vector<RouteOutput> activeRoutes(const std::vector<RouteOutput>& routes)
{
    std::vector<RouteOutput> active;
    std::copy_if(routes.begin(), routes.end(), std::back_inserter(active),
                 [](const RouteOutput& route) { return !isInactive(route); });
    return active;
}

std::optional<RouteOutput> firstWhere(const std::vector<RouteOutput>& routes, auto predicate)
{
    const auto found = std::find_if(routes.begin(), routes.end(), predicate);
    return found == routes.end() ? std::nullopt : std::optional<RouteOutput>(*found);
}

// Lower-cased and in NFC: two texts that read the same, whatever their case, get one key.
std::string caseFoldedKey(std::string_view text)
{
    return sk::text::nfc(sk::text::lowercased(text));
}

} // namespace

bool RouteResolution::operator==(const RouteResolution& other) const
{
    // The requested text is compared by canonical equivalence, so a composed and a decomposed
    // accent do not make two resolutions differ.
    return sk::text::equalCanonical(requested, other.requested) && resolved == other.resolved && origin == other.origin;
}

std::optional<RouteOutput> RouteResolution::mainOutput(const std::vector<RouteOutput>& routes)
{
    // List order decides: the first active route with a usable path wins, whatever its name or
    // type.
    return firstWhere(routes, [](const RouteOutput& route) { return !isInactive(route) && hasUsablePath(route); });
}

std::optional<RouteOutput> RouteResolution::match(std::string_view name, const std::vector<RouteOutput>& routes)
{
    return firstWhere(routes, [name](const RouteOutput& route) {
        // Routes are tested one at a time, so the first match in list order wins. An inactive
        // route can be returned too; a caller that needs an active one has to test for it, as
        // resolve does.
        return ProToolsNameMatching::matchesIgnoringCopySuffix(name, {route.name}).has_value();
    });
}

std::vector<RouteOutput> RouteResolution::outputNames(const std::vector<RouteOutput>& routes)
{
    std::vector<RouteOutput> outputs;
    std::unordered_set<std::string> seen;
    for (const RouteOutput& route : routes) {
        if (!hasUsablePath(route)) {
            continue;
        }
        std::string path = sk::text::trimmingWhitespaceAndNewlines(*route.mappedOutput);
        // The path can still be blank here, because hasUsablePath looks at it untrimmed. Paths
        // that differ only in case or outer blanks give one entry in the first spelling: "Out 1-2"
        // and "out 1-2 " leave "Out 1-2".
        if (path.empty() || !seen.insert(caseFoldedKey(path)).second) {
            continue;
        }
        outputs.push_back(RouteOutput{std::move(path), RouteOutputType::output, std::nullopt});
    }
    return outputs;
}

bool RouteResolution::resolve(std::string_view requested, const std::vector<RouteOutput>& routes)
{
    const std::string cleaned = RouteOutput::cleanedName(requested);
    // An inactive match does not settle the answer; the name may still be found among the output
    // paths below.
    if (const std::optional<RouteOutput> route = match(cleaned, routes); route && !isInactive(*route)) {
        return true;
    }
    // A print may name a physical output path ("Out 3-4") that no bus or output route carries.
    const std::string key = caseFoldedKey(cleaned);
    const std::vector<RouteOutput> outputs = outputNames(routes);
    return std::any_of(outputs.begin(), outputs.end(), [&key](const RouteOutput& output) {
        // The path is cleaned in the same way as the request, so that both keys are built by the
        // same rules.
        return caseFoldedKey(RouteOutput::cleanedName(output.name)) == key;
    });
}

namespace {

// The main output, else the first active route `firstActiveFallback` gives for "Out 1-2", else any
// active output, else any route with a usable path.
template <typename FirstActiveFallback>
std::optional<RouteOutput> defaultOutputOf(const std::vector<RouteOutput>& routes,
                                           FirstActiveFallback firstActiveFallback)
{
    if (std::optional<RouteOutput> main = RouteResolution::mainOutput(routes)) {
        return main;
    }
    // The lookup is passed in as a callable because the list and the index search differently, and
    // it runs only when there is no main output.
    if (std::optional<RouteOutput> fallback = firstActiveFallback()) {
        return fallback;
    }
    if (std::optional<RouteOutput> output = firstWhere(routes, [](const RouteOutput& route) {
            return !isInactive(route) && route.type == RouteOutputType::output;
        })) {
        return output;
    }
    // Active routes with a usable path were already taken by the first step, so a route found here
    // is an inactive one.
    return firstWhere(routes, hasUsablePath);
}

} // namespace

std::optional<RouteOutput> RouteResolution::defaultOutput(const std::vector<RouteOutput>& routes)
{
    // Inactive routes are removed before matching; otherwise a switched-off "Out 1-2" early in the
    // list would hide an active one further down.
    return defaultOutputOf(routes, [&] { return match(fallbackRouteName, activeRoutes(routes)); });
}

namespace {

// The request against the routes (`match` and `defaultOutput` over them), then the routing folders.
template <typename Match, typename DefaultOutput>
RouteResolution resolvedAgainst(std::string_view requested, bool noRoutes, Match match, DefaultOutput defaultOutput,
                                const std::set<std::string>& routingFolderNames)
{
    using Origin = RouteResolution::Origin;
    const std::string cleaned = RouteOutput::cleanedName(requested);
    // Both must be empty. With folders but no routes the resolution goes on, and a name that fits
    // no folder ends in the fallback.
    if (noRoutes && routingFolderNames.empty()) {
        // Nothing to check against: the request goes through exactly as the user typed it.
        return {cleaned, RouteOutput{std::string(requested), std::nullopt, std::nullopt}, Origin::unverifiable};
    }
    // Routes come before folders, so a name carried by both resolves to the route.
    if (std::optional<RouteOutput> route = match(cleaned)) {
        return {cleaned, std::move(route), Origin::exact};
    }
    for (const std::string& folder : routingFolderNames) {
        if (equalIgnoringCase(folder, cleaned)) {
            return {cleaned, RouteOutput{folder, RouteOutputType::routingFolder, std::nullopt}, Origin::exact};
        }
    }
    std::optional<RouteOutput> fallback = defaultOutput();
    // This happens when the list has no route to offer, for example when it is empty while folders
    // are known. The fixed name ensures that the resolution still carries an output.
    if (!fallback) {
        fallback = RouteOutput{std::string(fallbackRouteName), RouteOutputType::output, std::nullopt};
    }
    return {cleaned, std::move(fallback), Origin::fellBackToMainOutput};
}

} // namespace

RouteResolution RouteResolution::resolveName(std::string_view requested, const std::vector<RouteOutput>& routes,
                                             const std::set<std::string>& routingFolderNames)
{
    return resolvedAgainst(
        requested, routes.empty(), [&](std::string_view cleaned) { return match(cleaned, routes); },
        [&] { return defaultOutput(routes); }, routingFolderNames);
}

RouteResolution RouteResolution::resolveName(std::string_view requested, const RouteIndex& routes,
                                             const std::set<std::string>& routingFolderNames)
{
    // Both lookups go to the index, so resolving many names prepares the route list only once.
    return resolvedAgainst(
        requested, routes.routes().empty(), [&](std::string_view cleaned) { return routes.match(cleaned); },
        [&] { return routes.defaultOutput(); }, routingFolderNames);
}

namespace {

std::vector<std::string> namesOf(const std::vector<RouteOutput>& routes)
{
    std::vector<std::string> names;
    names.reserve(routes.size());
    for (const RouteOutput& route : routes) {
        names.push_back(route.name);
    }
    return names;
}

} // namespace

// names_ is built from routes_, not from the parameter, which has been moved from by then; routes_
// must therefore stay declared before names_. The positions names_ returns are used directly as
// positions in routes_, so the two must keep the same order.
RouteIndex::RouteIndex(std::vector<RouteOutput> routes)
    : routes_(std::move(routes))
    , names_(namesOf(routes_))
{
    defaultOutput_ = defaultOutputOf(routes_, [this]() -> std::optional<RouteOutput> {
        // Goes through the matches until an active one turns up, which gives the same effect as
        // filtering the list first.
        for (const std::size_t i : names_.matches(fallbackRouteName)) {
            if (!isInactive(routes_[i])) {
                return routes_[i];
            }
        }
        return std::nullopt;
    });
}

std::optional<RouteOutput> RouteIndex::match(std::string_view name) const
{
    const std::vector<std::size_t> found = names_.matches(name);
    // Takes the first match whether or not it is active, as the list form does.
    return found.empty() ? std::nullopt : std::optional<RouteOutput>(routes_[found.front()]);
}

std::optional<std::string> RouteResolution::ioSetupFallbackNote(bool ioSetupUnreadable,
                                                                const std::optional<std::string>& version)
{
    const std::optional<bool> predates = version ? ProToolsVersion::predatesIOSetupRead(*version) : std::nullopt;
    // Empty means unknown, which covers both a missing version and one that cannot be parsed; a
    // known false is handled separately below. A version from 26.11 on gives no note, whatever the
    // I/O Setup flag says.
    if (!predates) {
        if (ioSetupUnreadable) {
            return "I/O Setup could not be read and the Pro Tools version is unknown; using Pro Tools' default mix";
        }
        return std::nullopt;
    }
    if (!*predates) {
        return std::nullopt;
    }
    if (ioSetupUnreadable) {
        return "I/O Setup could not be read; Pro Tools " + *version + " predates 26.11, using its default mix";
    }
    return "Pro Tools " + *version + " predates 26.11; using its default mix";
}

std::optional<bool> ProToolsVersion::predatesIOSetupRead(std::string_view version)
{
    const std::vector<std::string_view> pieces = sk::text::nonEmptyPieces(version, ".");
    // Only the first two pieces count, so "26.11.1" is judged as 26.11, while "2026" alone is
    // unknown.
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    std::optional<std::int64_t> year = sk::text::parseInt(pieces[0]);
    const std::optional<std::int64_t> release = sk::text::parseInt(pieces[1]);
    if (!year || !release) {
        return std::nullopt;
    }
    if (*year < 100) {
        *year += 2000; // "24.6.1" is the 2024 release
    }
    // Year and release are compared as numbers: "25.12" gives 2025 and true, "26.10" is still
    // true, and "26.11" is false.
    return *year < 2026 || (*year == 2026 && *release <= 10);
}

// The base class is initialised before the members, so the message is put together while both
// parameters still hold their text; only then are they moved.
SessionChangedDuringExport::SessionChangedDuringExport(std::string expected, std::optional<std::string> found)
    : sk::UserFacingError("The session in Pro Tools changed from \u201C" + expected + "\u201D to \u201C"
                          + found.value_or("no session") + "\u201D during the export.")
    , expected_(std::move(expected))
    , found_(std::move(found))
{
}

bool SessionChangedDuringExport::operator==(const SessionChangedDuringExport& other) const
{
    // The message needs no comparison of its own, since it is built from these two values alone.
    return expected_ == other.expected_ && found_ == other.found_;
}

} // namespace quenda
