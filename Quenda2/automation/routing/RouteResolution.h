#pragma once

// What a route name from a print, a template or an import category stands for in the open
// session, which route is the session's default mix source, and the note with which an export
// falls back to Pro Tools' default mix. Pure functions of their arguments; nothing here fails.

#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/model/RouteOutput.h>

#include <SystemKit/errors/UserFacingError.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

class RouteIndex;

struct RouteResolution {
    enum class Origin {
        exact,                // the request names a route or routing folder of the session
        fellBackToMainOutput, // the request names nothing there; `resolved` is the main output
        unverifiable,         // the session's routes are not known: the request is taken as given
    };

    std::string requested{}; // cleaned with RouteOutput::cleanedName
    std::optional<RouteOutput> resolved{};
    Origin origin = Origin::unverifiable;

    bool operator==(const RouteResolution& other) const;

    // The routes are the session's I/O Setup as route discovery listed it, in that order.

    // The first active route with a usable output path: the session's default mix source.
    static std::optional<RouteOutput> mainOutput(const std::vector<RouteOutput>& routes);
    // The first route whose name is the given one, ignoring case and copy suffixes (" (2)").
    static std::optional<RouteOutput> match(std::string_view name, const std::vector<RouteOutput>& routes);
    // Each distinct usable output path once, as an output route, in order of first appearance.
    static std::vector<RouteOutput> outputNames(const std::vector<RouteOutput>& routes);
    // Whether the request names an active route or one of the session's output paths.
    static bool resolve(std::string_view requested, const std::vector<RouteOutput>& routes);
    // The main output, else "Out 1-2", else any active output, else any route with a usable path.
    static std::optional<RouteOutput> defaultOutput(const std::vector<RouteOutput>& routes);
    static RouteResolution resolveName(std::string_view requested, const std::vector<RouteOutput>& routes,
                                       const std::set<std::string>& routingFolderNames);
    // The same over routes indexed once, for resolving many names against one route list.
    static RouteResolution resolveName(std::string_view requested, const RouteIndex& routes,
                                       const std::set<std::string>& routingFolderNames);
    // The note of an export that uses Pro Tools' default mix because the I/O Setup could not be
    // read or Pro Tools is too old to read it; none when the export needs no note.
    static std::optional<std::string> ioSetupFallbackNote(bool ioSetupUnreadable,
                                                          const std::optional<std::string>& version);
};

// The session's routes with their match keys made once: what RouteResolution::match and
// defaultOutput give for them, without cleaning every route's name again for each name asked about.
class RouteIndex {
public:
    explicit RouteIndex(std::vector<RouteOutput> routes);

    const std::vector<RouteOutput>& routes() const { return routes_; }
    std::optional<RouteOutput> match(std::string_view name) const;
    const std::optional<RouteOutput>& defaultOutput() const { return defaultOutput_; }

private:
    std::vector<RouteOutput> routes_;
    ProToolsNameMatching::CopySuffixIndex names_;
    std::optional<RouteOutput> defaultOutput_;
};

namespace ProToolsVersion {
// Whether a Pro Tools version ("2025.10.0", "24.6.1") is older than 26.11, the first release
// whose I/O Setup can be read; none when the text does not read as a year and a release.
std::optional<bool> predatesIOSetupRead(std::string_view version);
} // namespace ProToolsVersion

// An export stopped because the session open in Pro Tools is no longer the one it began with.
class SessionChangedDuringExport : public sk::UserFacingError {
public:
    // `found`: the session open now; none when no session is open.
    SessionChangedDuringExport(std::string expected, std::optional<std::string> found);

    const std::string& expected() const { return expected_; }
    const std::optional<std::string>& found() const { return found_; }

    bool operator==(const SessionChangedDuringExport& other) const;

private:
    std::string expected_;
    std::optional<std::string> found_;
};

} // namespace quenda
