/*
 * Decides whether Pro Tools is running in English, and so whether automation that relies on
 * English titles may go ahead. check reads the menu bar titles and the bundle's location on the
 * calling thread, gathers bundle and preference evidence on a worker, and hands both to decide.
 * The menu bar has the first word, and the bundle evidence counts for the verdict only when too
 * few titles could be read. Just a finding of another language stops the caller; an undetermined
 * one lets it go on.
 */
#include <Quenda2/automation/windows/ProToolsLanguageGate.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>

#include <SystemKit/concurrency/Actor.h>
#include <SystemKit/defaults/DefaultsTool.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/workspace/Bundle.h>

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <cstddef>

namespace quenda::ProToolsLanguageGate {

namespace {

using sk::log::pub;

// Below this many readable titles the menu bar gives no answer at all, instead of a wrong "not
// English".
constexpr std::size_t minimumMenuTitles = 4;
// parseLanguageLine drops anything longer as not being a language code.
constexpr std::size_t longestLanguageCode = 32;
// Names shared interface resources and not a language, so it is kept out of the evidence.
constexpr std::string_view baseLocalization = "Base";
// Reported when the menu bar is not English but the bundle could not tell which language it is.
constexpr std::string_view unknownLanguage = "unknown";

std::string quotedList(const std::vector<std::string>& items)
{
    std::vector<std::string> quoted;
    quoted.reserve(items.size());
    for (const std::string& item : items) {
        quoted.push_back("\"" + item + "\"");
    }
    return "[" + sk::text::joined(quoted, ", ") + "]";
}

std::string menuBarEvidence(const std::vector<std::string>& titles)
{
    return "menu bar [" + sk::text::joined(titles, ", ") + "]";
}

std::string bundleEvidenceText(const BundleEvidence& evidence)
{
    return "preferred " + quotedList(evidence.preferredLanguages) + " against localizations "
           + quotedList(evidence.localizations);
}

// ASCII only, whatever the locale; "zh-Hant" and "pt_BR" pass, a space or a quote does not.
bool isCodeCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Turns an empty ranking into "no answer", since front() on an empty vector is undefined.
std::optional<std::string> firstOf(const std::vector<std::string>& answer)
{
    if (answer.empty()) {
        return std::nullopt;
    }
    return answer.front();
}

bool isValidUtf8(const std::string& text)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The decoder converts only when its result is turned into a QString, so this unused variable
    // is needed: without it hasError would be asked before anything was decoded.
    [[maybe_unused]] const QString decoded = decoder(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    return !decoder.hasError();
}

// The application's own language setting overrides the system-wide one. If it is missing, or holds
// nothing that parses as a code, the global list is read instead.
std::vector<std::string> preferredLanguagesOf(const std::string& bundleIdentifier)
{
    if (const auto own = runDefaults({"read", bundleIdentifier, "AppleLanguages"})) {
        std::vector<std::string> codes = parseLanguageList(*own);
        if (!codes.empty()) {
            return codes;
        }
    }
    if (const auto global = runDefaults({"read", "-g", "AppleLanguages"})) {
        return parseLanguageList(*global);
    }
    return {};
}

} // namespace

const std::set<std::string, std::less<>>& englishMenuTitles()
{
    static const std::set<std::string, std::less<>> titles{"File", "Edit", "Track", "Options", "Setup", "Window"};
    return titles;
}

// Old bundles name their localizations by word, as in "English.lproj". The keys are lower case
// because baseLanguageCode lowers its text before looking here.
const std::map<std::string, std::string, std::less<>>& legacyLanguageNames()
{
    static const std::map<std::string, std::string, std::less<>> names{
        {"english", "en"}, {"french", "fr"}, {"german", "de"}, {"spanish", "es"}, {"japanese", "ja"}, {"italian", "it"},
    };
    return names;
}

// True means go ahead, which includes the undetermined case; false comes only with a NotEnglish
// verdict and an error in the log.
QCoro::Task<bool> check(sk::Workspace& workspace)
{
    const std::vector<std::string> titles = menuBarTitles(workspace);
    // The workspace is the main thread's; the worker gets what it found there.
    const std::string bundleIdentifier = ProToolsAX::proToolsBundleIdentifier(workspace);
    const std::optional<std::filesystem::path> location = bundleLocation(bundleIdentifier, workspace);
    // Reading the bundle and the preferences touches the disk: never on the main thread.
    sk::Actor worker("ProToolsLanguageGate");
    std::optional<BundleEvidence> evidence;
    try {
        // The identifier and location are captured by value, so the worker holds its own copies
        // and never touches the workspace.
        auto gathering =
            worker.run([bundleIdentifier, location] { return bundleEvidence(bundleIdentifier, location); });
        evidence = co_await std::move(gathering);
    } catch (const std::exception&) {
        // Nothing in the gate reaches its caller: without the bundle's word the menu bar decides.
        evidence.reset();
    }
    const Verdict verdict = decide(titles, evidence);
    if (const auto* other = std::get_if<Verdict::NotEnglish>(&verdict.value)) {
        automationLogger().error("ProToolsLanguageGate: Pro Tools is not in English (", pub(other->languageCode), ", ",
                                 pub(other->evidence), ")");
        co_return false;
    }
    if (std::holds_alternative<Verdict::Undetermined>(verdict.value)) {
        automationLogger().notice(
            "ProToolsLanguageGate: Pro Tools' language could not be determined — going ahead as English");
    }
    co_return true;
}

// Empty when the application or its menu bar can't be reached, which menuBarSaysEnglish later
// takes as no answer. Items without a title are left out.
std::vector<std::string> menuBarTitles(sk::Workspace& workspace)
{
    const auto application = AXUIAutomator::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace));
    if (!application) {
        return {};
    }
    const auto menuBar = AXUIAutomator::axMenuBar(*application);
    if (!menuBar) {
        return {};
    }
    std::vector<std::string> titles;
    for (const auto& item : AXUIAutomator::axChildren(*menuBar)) {
        if (auto title = AXUIAutomator::axTitle(item)) {
            titles.push_back(std::move(*title));
        }
    }
    return titles;
}

// A running copy comes before the registered one, so that with several installed the evidence
// describes the one that is open.
std::optional<std::filesystem::path> bundleLocation(std::string_view bundleIdentifier, sk::Workspace& workspace)
{
    const std::vector<sk::RunningApplication> running = workspace.runningApplications(bundleIdentifier);
    if (!running.empty() && !running.front().bundleURL.empty()) {
        return running.front().bundleURL;
    }
    return workspace.urlForApplication(bundleIdentifier);
}

// Gives nothing without a location or when no bundle opens there. Otherwise there is evidence even
// if its lists are empty, and effectiveLanguage deals with those.
std::optional<BundleEvidence> bundleEvidence(const std::string& bundleIdentifier,
                                             const std::optional<std::filesystem::path>& location)
{
    if (!location) {
        return std::nullopt;
    }
    const std::optional<sk::Bundle> bundle = sk::Bundle::open(*location);
    if (!bundle) {
        return std::nullopt;
    }
    BundleEvidence evidence;
    evidence.preferredLanguages = preferredLanguagesOf(bundleIdentifier);
    for (std::string& localization : bundle->localizations()) {
        if (localization != baseLocalization) {
            evidence.localizations.push_back(std::move(localization));
        }
    }
    evidence.developmentLocalization = bundle->developmentLocalization();
    return evidence;
}

// A thrown error is logged, but a non-zero status is passed over quietly: the defaults tool also
// ends that way when a key is simply not set, which is normal for an application without a
// language of its own.
std::optional<std::string> runDefaults(const std::vector<std::string>& arguments)
{
    sk::DefaultsToolOutput output;
    try {
        output = sk::DefaultsTool::run(arguments);
    } catch (const std::exception& error) {
        automationLogger().error("ProToolsLanguageGate: defaults ", pub(sk::text::joined(arguments, " ")),
                                 " failed: ", pub(error.what()));
        return std::nullopt;
    }
    if (output.status != 0 || !isValidUtf8(output.standardOutput)) {
        return std::nullopt;
    }
    return std::move(output.standardOutput);
}

// Expects the tool's printed array, one entry a line between "(" and ")", and keeps the order,
// which is the user's order of preference. Lines that hold no code are skipped.
std::vector<std::string> parseLanguageList(std::string_view output)
{
    std::vector<std::string> codes;
    for (const std::string_view line : sk::text::nonEmptyPieces(output, "\n")) {
        if (auto code = parseLanguageLine(line)) {
            codes.push_back(std::move(*code));
        }
    }
    return codes;
}

std::optional<std::string> parseLanguageLine(std::string_view line)
{
    const std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(line);
    if (trimmed.empty() || trimmed == "(" || trimmed == ")") {
        return std::nullopt;
    }
    std::string withoutCommas;
    // Commas must go before the quotes are looked at: in "en-US", with its trailing comma the last
    // character would not be a quote, the quotes would stay, and the code would be rejected below.
    std::copy_if(trimmed.begin(), trimmed.end(), std::back_inserter(withoutCommas), [](char c) { return c != ','; });
    std::string code = sk::text::trimmingWhitespaceAndNewlines(withoutCommas);
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (code.size() >= 2 && code.front() == '"' && code.back() == '"') {
        code = code.substr(1, code.size() - 2);
    }
    if (code.empty() || code.size() > longestLanguageCode || !std::all_of(code.begin(), code.end(), isCodeCharacter)) {
        return std::nullopt;
    }
    return code;
}

// No value means too few titles to judge. Titles of blanks alone don't count towards the minimum.
std::optional<bool> menuBarSaysEnglish(const std::vector<std::string>& titles)
{
    std::vector<std::string> selected;
    std::copy_if(titles.begin(), titles.end(), std::back_inserter(selected),
                 [](const std::string& title) { return !sk::text::trimmingWhitespaceAndNewlines(title).empty(); });
    if (selected.size() < minimumMenuTitles) {
        return std::nullopt;
    }
    const auto& english = englishMenuTitles();
    // Counts the English titles that are present, not the titles that are English, so a repeated
    // "File" counts once. The comparison is exact, including case.
    const auto present = std::count_if(english.begin(), english.end(), [&](const std::string& title) {
        return std::find(selected.begin(), selected.end(), title) != selected.end();
    });
    // Half is enough, which allows for menus that are missing or renamed: with six titles
    // expected, File, Edit and Track give 3 * 2 >= 6 and pass, while two give 4 and fail.
    return static_cast<std::size_t>(present) * 2 >= english.size();
}

// Reduces a language to the part before its region or script: "en-US" and "English" both give
// "en", "zh_Hant" gives "zh". Text made of separators alone comes back as it is, only trimmed and
// lowered.
std::string baseLanguageCode(std::string_view language)
{
    const std::string lowered = sk::text::lowercased(sk::text::trimmingWhitespaceAndNewlines(language));
    const auto& legacy = legacyLanguageNames();
    if (const auto found = legacy.find(lowered); found != legacy.end()) {
        return found->second;
    }
    const std::vector<std::string_view> pieces = sk::text::nonEmptyPieces(lowered, "-_");
    return pieces.empty() ? lowered : std::string(pieces.front());
}

// Works out which localization the application would show. Without any listed, the development one
// is the only clue left.
std::optional<std::string> effectiveLanguage(const std::vector<std::string>& preferredLanguages,
                                             const std::vector<std::string>& localizations,
                                             const std::optional<std::string>& developmentLocalization)
{
    if (localizations.empty()) {
        return developmentLocalization;
    }
    std::set<std::string, std::less<>> preferredBases;
    // Comparing base codes lets a preferred "en-GB" match a localization called "English" or "en".
    for (const std::string& language : preferredLanguages) {
        preferredBases.insert(baseLanguageCode(language));
    }
    std::vector<std::string> selected;
    std::copy_if(
        localizations.begin(), localizations.end(), std::back_inserter(selected),
        [&](const std::string& localization) { return preferredBases.contains(baseLanguageCode(localization)); });
    if (!selected.empty()) {
        // Only localizations matching a preferred language are ranked, so an unrelated one can't
        // be chosen here. With "de-DE" preferred and only "en" and "ja" present, nothing is
        // selected and the development localization below decides.
        return firstOf(sk::Bundle::preferredLocalizations(selected, preferredLanguages));
    }
    if (developmentLocalization) {
        return developmentLocalization;
    }
    // Last resort: neither a match nor a development localization, so the choice is made without
    // any preferences.
    return firstOf(sk::Bundle::preferredLocalizations(localizations, {}));
}

Verdict decide(const std::vector<std::string>& menuBarTitles, const std::optional<BundleEvidence>& evidence)
{
    // Worked out even when the menu bar will decide, because a NotEnglish verdict from there still
    // needs a language to name.
    const std::optional<std::string> effective =
        evidence ? effectiveLanguage(evidence->preferredLanguages, evidence->localizations,
                                     evidence->developmentLocalization)
                 : std::nullopt;
    if (const std::optional<bool> english = menuBarSaysEnglish(menuBarTitles)) {
        if (*english) {
            return Verdict::english(menuBarEvidence(menuBarTitles));
        }
        return Verdict::notEnglish(effective.value_or(std::string(unknownLanguage)), menuBarEvidence(menuBarTitles));
    }
    // Reached only when the menu bar gave no answer; without a language from the bundle either,
    // nothing can be claimed.
    if (!evidence || !effective) {
        return Verdict::undetermined();
    }
    const std::string normalized = sk::text::lowercased(sk::text::trimmingWhitespaceAndNewlines(*effective));
    // A blank language is not evidence of another one and falls through to English. The verdict
    // carries the code as it was found, not the lowered form used for the comparison.
    if (!normalized.empty() && baseLanguageCode(normalized) != "en") {
        return Verdict::notEnglish(*effective, bundleEvidenceText(*evidence));
    }
    return Verdict::english(bundleEvidenceText(*evidence));
}

} // namespace quenda::ProToolsLanguageGate
