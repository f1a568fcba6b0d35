#pragma once

// Whether Pro Tools' interface is in English, asked before automation that finds Pro Tools'
// controls by their English titles. Two kinds of evidence in a fixed order: the titles of its menu
// bar, then the languages it prefers against the localizations its bundle offers. Only a positive
// finding of another language stops the automation. No state: every check looks afresh.

#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quenda::ProToolsLanguageGate {

struct Verdict {
    struct English {
        std::string evidence;
        bool operator==(const English&) const = default;
    };
    // `languageCode` names the language when known, else "unknown".
    struct NotEnglish {
        std::string languageCode;
        std::string evidence;
        bool operator==(const NotEnglish&) const = default;
    };
    struct Undetermined {
        bool operator==(const Undetermined&) const = default;
    };

    static Verdict english(std::string evidence) { return {English{std::move(evidence)}}; }
    static Verdict notEnglish(std::string languageCode, std::string evidence)
    {
        return {NotEnglish{std::move(languageCode), std::move(evidence)}};
    }
    static Verdict undetermined() { return {Undetermined{}}; }

    std::variant<English, NotEnglish, Undetermined> value;
    bool operator==(const Verdict&) const = default;
};

// What Pro Tools' bundle and its preferences say. `localizations` in the bundle's order,
// without "Base".
struct BundleEvidence {
    std::vector<std::string> preferredLanguages;
    std::vector<std::string> localizations;
    std::optional<std::string> developmentLocalization;
    bool operator==(const BundleEvidence&) const = default;
};

// "File", "Edit", "Track", "Options", "Setup", "Window".
const std::set<std::string, std::less<>>& englishMenuTitles();
// Old language names a preference may still hold, by lower-cased name: "french" -> "fr", ...
const std::map<std::string, std::string, std::less<>>& legacyLanguageNames();

// True when the automation may go ahead: the interface is English or its language cannot be
// told (logged at the default level); false, logged as an error, when it is another language.
// Main thread; the bundle and preferences are read on a worker meanwhile. Never throws.
QCoro::Task<bool> check(sk::Workspace& workspace = sk::Workspace::shared());

// The AXTitles (texts only) of the driven Pro Tools' menu-bar items, in order; empty when it does
// not run or has no menu bar. Main thread.
std::vector<std::string> menuBarTitles(sk::Workspace& workspace = sk::Workspace::shared());
// Where the bundle of `bundleIdentifier` lies: the first running application's published bundle,
// else where the workspace has it installed. Main thread.
std::optional<std::filesystem::path> bundleLocation(std::string_view bundleIdentifier,
                                                    sk::Workspace& workspace = sk::Workspace::shared());
// The evidence of the bundle at `location` and of the preferences of `bundleIdentifier` (the
// global ones when it has none); none without a location or when the bundle cannot be opened.
// Blocking: any thread but the main one.
std::optional<BundleEvidence> bundleEvidence(const std::string& bundleIdentifier,
                                             const std::optional<std::filesystem::path>& location);
// What the defaults tool prints for these arguments; none when it cannot run (logged) or exits
// with another status than 0, or when its output is not UTF-8. Any thread.
std::optional<std::string> runDefaults(const std::vector<std::string>& arguments);

std::vector<std::string> parseLanguageList(std::string_view output);
std::optional<std::string> parseLanguageLine(std::string_view line);
// True or false when at least 4 titles are not blank; none otherwise.
std::optional<bool> menuBarSaysEnglish(const std::vector<std::string>& titles);
std::string baseLanguageCode(std::string_view language);
// The localization Pro Tools will show for these preferences.
std::optional<std::string> effectiveLanguage(const std::vector<std::string>& preferredLanguages,
                                             const std::vector<std::string>& localizations,
                                             const std::optional<std::string>& developmentLocalization);
Verdict decide(const std::vector<std::string>& menuBarTitles, const std::optional<BundleEvidence>& evidence);

} // namespace quenda::ProToolsLanguageGate
