// The interface-language gate's rules: reading the defaults tool's output, the menu-bar test, base
// codes, the localization Pro Tools shows, the verdict, and the evidence of Pro Tools' bundle.

#include "tests/support/WorkspaceWorld.h"

#include <Quenda2/automation/windows/ProToolsLanguageGate.h>

#include <SystemKit/defaults/DefaultsTool.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/ApplicationCatalogue.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda::ProToolsLanguageGate {

// Readable failures.
void PrintTo(const Verdict& verdict, std::ostream* out)
{
    // Googletest finds this overload by argument-dependent lookup, so it has to stay in the
    // namespace that declares Verdict. The undetermined verdict carries no evidence to print, so
    // it is whatever remains once the other two alternatives are ruled out.
    if (const auto* english = std::get_if<Verdict::English>(&verdict.value)) {
        *out << "english(" << english->evidence << ")";
    } else if (const auto* other = std::get_if<Verdict::NotEnglish>(&verdict.value)) {
        *out << "notEnglish(" << other->languageCode << ", " << other->evidence << ")";
    } else {
        *out << "undetermined";
    }
}

} // namespace quenda::ProToolsLanguageGate

namespace {

namespace fs = std::filesystem;
namespace gate = quenda::ProToolsLanguageGate;
using gate::BundleEvidence;
using gate::Verdict;
using Titles = std::vector<std::string>;
using Codes = std::vector<std::string>;

// Six of these eight titles are in englishMenuTitles(); "Pro Tools" and "View" are not.
const Titles englishBar{"Pro Tools", "File", "Edit", "View", "Track", "Options", "Setup", "Window"};
// Five titles, none of them in the fixed set: enough for the menu bar to answer, and the answer is
// no.
const Titles frenchBar{"Pro Tools", "Fichier", "Édition", "Présentation", "Piste"};

TEST(ProToolsLanguageGate, TheFixedSetsHoldTheirEntries)
{
    // "View" is absent although it stands on the English bar, so it never counts towards English.
    // The comparator is part of the set's type and must be spelled the same here, or the
    // comparison does not compile.
    EXPECT_EQ(gate::englishMenuTitles(),
              (std::set<std::string, std::less<>>{"File", "Edit", "Track", "Options", "Setup", "Window"}));
    EXPECT_EQ(gate::legacyLanguageNames().size(), 6u);
    // at() throws when the key is missing, so a dropped entry fails the test instead of comparing
    // against an empty string. The keys are lower case.
    EXPECT_EQ(gate::legacyLanguageNames().at("japanese"), "ja");
}

TEST(ProToolsLanguageGate, EachLineGivesAtMostOneCode)
{
    // A code of none means the line is skipped, as for the brackets around the list and for blank
    // lines.
    struct Case {
        std::string line;
        std::optional<std::string> code;
    };
    // Blanks around the line go first, then one trailing comma and the blanks before it: "
    // zh_Hans-CN , " becomes "zh_Hans-CN". Quotes must come as a pair around a non-empty code. Up
    // to 32 characters pass and 33 do not. An inner blank, a semicolon or an accented letter
    // rejects the whole line. Letter case is kept, and a carriage return at the end counts as a
    // blank.
    const std::vector<Case> cases = {
        {"    \"en-GB\",", "en-GB"},
        {"    \"fr-FR\"", "fr-FR"},
        {"en", "en"},
        {"  zh_Hans-CN , ", "zh_Hans-CN"},
        {"\"EN-us\"", "EN-us"},
        {"(", std::nullopt},
        {" ) ", std::nullopt},
        {"", std::nullopt},
        {"   \t", std::nullopt},
        {",", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"", std::nullopt},
        {"\"en", std::nullopt},
        {std::string(32, 'a'), std::string(32, 'a')},
        {std::string(33, 'a'), std::nullopt},
        {"\"en GB\"", std::nullopt},
        {"\"fr-FR\";", std::nullopt},
        {"\"français\"", std::nullopt},
        {"\"ja-JP\"\r", "ja-JP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line: " + c.line);
        EXPECT_EQ(gate::parseLanguageLine(c.line), c.code);
    }
}

TEST(ProToolsLanguageGate, TheListKeepsTheCodesOfItsLinesInOrder)
{
    struct Case {
        std::string output;
        Codes codes;
    };
    // A rejected line is dropped without ending the list: "en GB" gives nothing, yet the "x" after
    // it is still read. The brackets are not required, so the bare line "fr" is a list of one, and
    // empty output is an empty list rather than an error.
    const std::vector<Case> cases = {
        {"(\n    \"en-GB\",\n    \"fr-FR\"\n)\n", {"en-GB", "fr-FR"}},
        {"(\n    en,\n\n    \"de-DE\"\n)", {"en", "de-DE"}},
        {"fr\n", {"fr"}},
        {"(\n)\n", {}},
        {"", {}},
        {"(\n    \"en GB\",\n    \"x\"\n)\n", {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(gate::parseLanguageList(c.output), c.codes);
    }
}

// Two thresholds work together: fewer than four non-blank titles give no answer, and from four on
// the bar is English when at least three different titles of the fixed set are on it.
TEST(ProToolsLanguageGate, TheMenuBarAnswersWithFourTitlesOrMore)
{
    struct Case {
        const char* name;
        Titles titles;
        // None means too few titles to judge, which is not the same as false: decide() then goes
        // on to the bundle.
        std::optional<bool> english;
    };
    // In the first case File, Edit and Track make three, so five titles suffice. "onlyThree" has
    // the same three matches but only three titles, hence no answer. "eachTitleOnce" has four
    // titles but two different matches, File and Edit, so it is false. Titles are compared
    // exactly: lower case or padding loses the match, and " File", "Edit ", "Track", "Help" leave
    // a single one.
    const std::vector<Case> cases = {
        {"threeOfSixInFive", {"Pro Tools", "File", "Edit", "View", "Track"}, true},
        {"allEnglish", englishBar, true},
        {"french", frenchBar, false},
        {"onlySetupAndWindow", {"Pro Tools", "Fichier", "Setup", "Window"}, false},
        {"onlyThree", {"File", "Edit", "Track"}, std::nullopt},
        {"blanksDoNotCount", {"File", "  ", "Edit", "", "Track"}, std::nullopt},
        {"none", {}, std::nullopt},
        {"caseCounts", {"file", "edit", "track", "options"}, false},
        {"eachTitleOnce", {"File", "File", "File", "Edit"}, false},
        {"paddedTitlesAreNotEnglish", {" File", "Edit ", "Track", "Help"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gate::menuBarSaysEnglish(c.titles), c.english);
    }
}

TEST(ProToolsLanguageGate, ALanguageReducesToItsLowerCaseBaseCode)
{
    struct Case {
        std::string language;
        std::string base;
    };
    // The text is trimmed and lower-cased, legacy names are mapped to their codes, and otherwise
    // the first non-empty piece between hyphens and underscores is taken: "zh-Hans-CN" gives "zh"
    // and "_pt" gives "pt". With no such piece, as in "-_-", the text comes back as it is. A name
    // that is neither, such as "Base", is only lower-cased.
    const std::vector<Case> cases = {
        {"en-GB", "en"},   {"fr_CA", "fr"},  {"zh-Hans-CN", "zh"}, {"  DE  ", "de"},
        {"English", "en"}, {"french", "fr"}, {" Japanese ", "ja"}, {"Italian", "it"},
        {"-_-", "-_-"},    {"", ""},         {"_pt", "pt"},        {"Base", "base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("language: " + c.language);
        EXPECT_EQ(gate::baseLanguageCode(c.language), c.base);
    }
}

TEST(ProToolsLanguageGate, TheEffectiveLanguageIsALocalizationForThePreferences)
{
    struct Case {
        const char* name;
        Codes preferred;
        Codes localizations;
        std::optional<std::string> development;
        std::optional<std::string> effective;
    };
    // Preferences are tried in their own order, so "de-AT" finds "de" before "en-US" is
    // considered, even though "en" is listed first and is the development language. An exact match
    // beats the base code: "en-GB" picks "en-GB" over "en". Without a match the development
    // language is used, then the first localization. With no localizations the development
    // language stands alone, whatever is preferred.
    const std::vector<Case> cases = {
        {"legacyName", {"English"}, {"en", "fr"}, std::nullopt, "en"},
        {"regionalVariant", {"fr-CA"}, {"en", "fr"}, "en", "fr"},
        {"noMatchTakesDevelopment", {"de-DE"}, {"en", "fr"}, "en", "en"},
        {"noMatchNoDevelopmentTakesFirst", {"de-DE"}, {"ja", "en"}, std::nullopt, "ja"},
        {"nothingPreferred", {}, {"fr", "en"}, "en", "en"},
        {"noLocalizations", {"fr"}, {}, "de", "de"},
        {"noLocalizationsNoDevelopment", {"fr"}, {}, std::nullopt, std::nullopt},
        {"firstPreferenceWins", {"de-AT", "en-US"}, {"en", "de"}, "en", "de"},
        {"exactRegion", {"en-GB"}, {"en", "en-GB", "fr"}, "en", "en-GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gate::effectiveLanguage(c.preferred, c.localizations, c.development), c.effective);
    }
}

TEST(ProToolsLanguageGate, TheMenuBarDecidesFirstThenTheBundle)
{
    // The evidence quotes the titles as they were given, in order, including those that do not
    // count towards English.
    const std::string englishEvidence = "menu bar [Pro Tools, File, Edit, View, Track, Options, Setup, Window]";
    const std::string frenchEvidence = "menu bar [Pro Tools, Fichier, Édition, Présentation, Piste]";
    // On its own this bundle evidence means French: "fr-FR" finds "fr" before the development
    // language "en" comes into play.
    const BundleEvidence french{{"fr-FR"}, {"en", "fr"}, "en"};
    struct Case {
        const char* name;
        Titles titles;
        // None means no bundle could be read, unlike evidence whose lists are empty, which can
        // still yield a language through its development region.
        std::optional<BundleEvidence> evidence;
        Verdict verdict;
    };
    // An English bar wins even against a bundle that says French. A bar that is not English
    // settles the verdict too; the bundle then supplies only the language code, or "unknown" if it
    // has none, while the evidence text stays the menu bar's. Under four titles the bundle
    // decides: "fr-CA" gives "fr", and the evidence quotes the preferences unreduced. A
    // development language of blanks counts as English, whereas a missing one leaves the verdict
    // undetermined.
    const std::vector<Case> cases = {
        {"englishBar", englishBar, french, Verdict::english(englishEvidence)},
        {"englishBarFiveTitles",
         {"Pro Tools", "File", "Edit", "View", "Track"},
         std::nullopt,
         Verdict::english("menu bar [Pro Tools, File, Edit, View, Track]")},
        {"frenchBarWithBundle", frenchBar, french, Verdict::notEnglish("fr", frenchEvidence)},
        {"frenchBarWithoutBundle", frenchBar, std::nullopt, Verdict::notEnglish("unknown", frenchEvidence)},
        {"frenchBarBundleWithoutLanguage", frenchBar, BundleEvidence{{"fr"}, {}, std::nullopt},
         Verdict::notEnglish("unknown", frenchEvidence)},
        {"threeTitlesBundleFrench",
         {"File", "Edit", "Track"},
         BundleEvidence{{"fr-CA"}, {"en", "fr"}, std::nullopt},
         Verdict::notEnglish("fr", R"(preferred ["fr-CA"] against localizations ["en", "fr"])")},
        {"legacyEnglishPreference",
         {},
         BundleEvidence{{"English"}, {"en", "fr"}, std::nullopt},
         Verdict::english(R"(preferred ["English"] against localizations ["en", "fr"])")},
        {"germanFallsBackToDevelopment",
         {},
         BundleEvidence{{"de-DE"}, {"en", "fr"}, "en"},
         Verdict::english(R"(preferred ["de-DE"] against localizations ["en", "fr"])")},
        {"noPreferencesNoLocalizations",
         {},
         BundleEvidence{{}, {}, "en-GB"},
         Verdict::english(R"(preferred [] against localizations [])")},
        {"bundleGivesNoLanguage", {}, BundleEvidence{{"fr"}, {}, std::nullopt}, Verdict::undetermined()},
        {"blankDevelopmentIsEnglish",
         {},
         BundleEvidence{{"fr"}, {}, "  "},
         Verdict::english(R"(preferred ["fr"] against localizations [])")},
        {"nothing", {}, std::nullopt, Verdict::undetermined()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gate::decide(c.titles, c.evidence), c.verdict);
    }
}

// Pro Tools' bundle and preferences in a temporary folder.
class LanguageGateBundle : public ::testing::Test {
protected:
    // The override is set before the folder exists; creating it here lets prefer() write into it.
    LanguageGateBundle() : scoped(preferencesFolder()) { fs::create_directories(preferencesFolder()); }

    fs::path root() const { return fs::path(temp.path().toStdString()); }
    fs::path preferencesFolder() const { return root() / "preferences"; }

    // Pass at least one localization: creating its folder is also what creates Contents, and the
    // stream does not make missing folders for Info.plist.
    fs::path makeBundle(const std::vector<std::string>& lprojs, const std::string& region = "en")
    {
        const fs::path bundle = root() / "Pro Tools.app";
        for (const std::string& name : lprojs) {
            fs::create_directories(bundle / "Contents" / "Resources" / (name + ".lproj"));
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed out.
        std::ofstream(bundle / "Contents" / "Info.plist")
            << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
            << "<key>CFBundleDevelopmentRegion</key><string>" << region << "</string></dict></plist>";
        return bundle;
    }

    // Writes the setting into the temporary preferences folder, so the user's own preferences stay
    // untouched.
    void prefer(const std::string& domain, const std::vector<std::string>& languages)
    {
        sk::UserDefaults::open(domain, QString::fromStdString(preferencesFolder().string()))
            ->setStringArray("AppleLanguages", languages);
    }

    // Must be declared before scoped: members are initialised in declaration order, and scoped's
    // initialiser takes its path from temp. Destruction runs the other way, so the override ends
    // before the folder is removed.
    QTemporaryDir temp;
    sk::ScopedPreferencesFolder scoped;
};

TEST_F(LanguageGateBundle, TheEvidenceReadsThePreferencesThenTheGlobalOnes)
{
    struct Case {
        const char* name;
        std::optional<Codes> own;    // none: no such setting
        std::optional<Codes> global; // none: no such setting
        Codes preferred;
    };
    // The global list is used only when the application's own gives no valid code. "en GB" has a
    // blank inside and is rejected, so that case falls through to "ja". With neither setting the
    // preferences are empty, but there is still evidence, because the bundle can be read.
    const std::vector<Case> cases = {
        {"own", Codes{"en-GB", "fr-FR"}, Codes{"de-DE"}, {"en-GB", "fr-FR"}},
        {"ownMissing", std::nullopt, Codes{"de-DE"}, {"de-DE"}},
        {"ownWithoutValidCode", Codes{"en GB"}, Codes{"ja"}, {"ja"}},
        {"neither", std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a bundle offering Base, en, fr and de, and the case's preferences
        fs::remove_all(root() / "Pro Tools.app");
        // The cases share one fixture, so the files of the case before must go; otherwise
        // "ownMissing" would still find the list written by "own".
        fs::remove_all(preferencesFolder());
        fs::create_directories(preferencesFolder());
        // The names are passed out of order on purpose of the check below, which expects them
        // sorted as de, en, fr.
        const fs::path bundle = makeBundle({"fr", "Base", "en", "de"});
        if (c.own) {
            prefer("com.avid.ProTools", *c.own);
        }
        if (c.global) {
            prefer(".GlobalPreferences", *c.global);
        }
        // WHEN the evidence is gathered THEN "Base" is left out and the preferences are the case's
        const auto evidence = gate::bundleEvidence("com.avid.ProTools", bundle);
        ASSERT_TRUE(evidence);
        // The final "en" is the development region, which comes from makeBundle's default
        // argument.
        EXPECT_EQ(*evidence, (BundleEvidence{c.preferred, {"de", "en", "fr"}, "en"}));
    }
}

TEST_F(LanguageGateBundle, WithoutABundleThereIsNoEvidence)
{
    // A preference is set so that the missing evidence can only be down to the bundle.
    prefer("com.avid.ProTools", {"fr-FR"});
    // This folder exists but holds no Info.plist. Together with no path at all and a path that
    // does not exist, it makes the three ways to have no bundle.
    fs::create_directories(root() / "NotABundle");
    EXPECT_EQ(gate::bundleEvidence("com.avid.ProTools", std::nullopt), std::nullopt);
    EXPECT_EQ(gate::bundleEvidence("com.avid.ProTools", root() / "Missing.app"), std::nullopt);
    EXPECT_EQ(gate::bundleEvidence("com.avid.ProTools", root() / "NotABundle"), std::nullopt);
}

TEST_F(LanguageGateBundle, TheDefaultsToolGivesItsOutputOnlyWhenItSucceeds)
{
    // GIVEN Pro Tools' languages set, and no global ones
    prefer("com.avid.ProTools", {"en-GB", "fr-FR"});
    sk::log::ScopedCapture capture;
    // WHEN the tool reads a setting that exists, then one that does not
    // THEN the first gives its printed output, the second nothing, and neither logs
    EXPECT_EQ(gate::runDefaults({"read", "com.avid.ProTools", "AppleLanguages"}),
              std::optional<std::string>("(\n    \"en-GB\",\n    \"fr-FR\"\n)\n"));
    // A setting that does not exist is an ordinary answer here, which is why it stays out of the
    // log, unlike the failure in the test after this one.
    EXPECT_EQ(gate::runDefaults({"read", "-g", "AppleLanguages"}), std::nullopt);
    EXPECT_TRUE(capture.lines("com.velto.Quenda2").empty());
}

TEST(LanguageGateDefaults, AToolThatCannotRunIsLoggedAndGivesNothing)
{
    // GIVEN no preferences folder can be named
    const char* names[] = {"SYSTEMKIT_PREFERENCES_FOLDER", "XDG_CONFIG_HOME", "HOME"};
    // Optional entries keep a variable that was unset apart from one set to an empty string, so
    // both can be put back as they were. The values are copied because the pointer from getenv may
    // not survive unsetenv.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    sk::log::ScopedCapture capture;
    // WHEN the tool is run
    const auto output = gate::runDefaults({"read", "-g", "AppleLanguages"});
    // The environment is restored before anything is checked, so tests running later in this
    // process find it unchanged. saved and names run in step, one entry per variable.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
    }
    // THEN it gives nothing and says why
    EXPECT_EQ(output, std::nullopt);
    // The log line repeats the arguments as passed, then the reason the tool gave.
    EXPECT_EQ(
        capture.lines("com.velto.Quenda2"),
        std::vector<std::string>{"ProToolsLanguageGate: defaults read -g AppleLanguages failed: no preferences "
                                 "folder: neither SYSTEMKIT_PREFERENCES_FOLDER, XDG_CONFIG_HOME nor HOME is set"});
}

TEST(LanguageGateLocation, TheRunningApplicationsBundleComesBeforeTheInstalledOne)
{
    struct Case {
        const char* name;
        bool running;
        // May be empty while the application runs; the lookup then turns to the catalogue.
        fs::path published;
        std::optional<fs::path> installed;
        std::optional<fs::path> location;
    };
    // The first case has both locations and shows which wins. "runningWithoutBundle" has an
    // application that published an empty path, which counts as no location rather than as the
    // answer.
    const std::vector<Case> cases = {
        {"published", true, "/run/Pro Tools.app", fs::path("/Applications/Pro Tools.app"),
         fs::path("/run/Pro Tools.app")},
        {"runningWithoutBundle",
         true,
         {},
         fs::path("/Applications/Pro Tools.app"),
         fs::path("/Applications/Pro Tools.app")},
        {"onlyInstalled", false, {}, fs::path("/Applications/Pro Tools.app"), fs::path("/Applications/Pro Tools.app")},
        {"neither", false, {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools running with the bundle it published, and installed where the catalogue says
        quenda::test::WorkspaceWorld world;
        // Declared outside the if so that the registration still exists at the lookup, and after
        // world so that it is destroyed before the workspace it belongs to.
        std::unique_ptr<sk::Workspace::Registration> registration;
        if (c.running) {
            registration = world.workspace.registerApplication("com.avid.ProTools", "2025.10.0", 71000, c.published);
        }
        if (c.installed) {
            world.workspace.catalogue()->add({"com.avid.ProTools", *c.installed, {}});
        }
        // WHEN its bundle is looked for THEN the running application's comes first
        EXPECT_EQ(gate::bundleLocation("com.avid.ProTools", world.workspace), c.location);
    }
}

} // namespace
