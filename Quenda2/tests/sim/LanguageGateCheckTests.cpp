// The interface-language gate against a simulated Pro Tools: its menu bar as shown, the bundle
// installed for it and the languages its preferences hold decide whether automation goes ahead.

#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/windows/ProToolsLanguageGate.h>

#include <ProToolsSimulator/ui/MenuLanguage.h>

#include <SystemKit/defaults/DefaultsTool.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/workspace/ApplicationCatalogue.h>

#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Level = sk::log::Level;

// The defaulted equality lets the test compare two whole vectors of lines, so a missing, extra or
// reordered entry fails a case just as a wrong level or text does.
struct Line {
    Level level;
    std::string text;
    bool operator==(const Line&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the type it prints. Without it, a failed comparison would show raw bytes instead of
// a level and a message.
void PrintTo(const Line& line, std::ostream* out)
{
    *out << sk::log::levelName(line.level) << ": " << line.text;
}

// Keeps the captured order and drops any entry whose subsystem or category differs, so that
// logging from elsewhere in the simulated world cannot upset a case's exact expectation.
std::vector<Line> automationEntries(const sk::log::ScopedCapture& capture)
{
    std::vector<Line> lines;
    for (const sk::log::Entry& entry : capture.sharedSink()->entries()) {
        if (entry.subsystem == "com.velto.Quenda2" && entry.category == "automation") {
            lines.push_back({entry.level, entry.message(false)});
        }
    }
    return lines;
}

// Forms part of the expected log text and is compared character for character, so the order of the
// titles, the accents and the separators all matter.
const std::string frenchMenuBar = "menu bar [Pro Tools, Fichier, Édition, Présentation, Piste, Événement, AudioSuite, "
                                  "Options, Configuration, Fenêtre]";

struct CheckCase {
    const char* name;
    bool running;                             // Pro Tools runs
    std::optional<ptsim::MenuLanguage> shown; // its menu bar's language; none: the bar cannot be read
    bool installed;                           // its bundle is in the workspace's catalogue
    // With no value, nothing is written to the preferences; otherwise the value becomes the sole
    // element of the array.
    std::optional<std::string> preferred;     // Pro Tools' AppleLanguages
    bool proceeds;
    // The complete expected automation log: an empty list demands silence, not merely the absence
    // of errors.
    std::vector<Line> lines;
};

class LanguageGateCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LanguageGateCheck, AnswersWhetherTheAutomationMayGoAhead)
{
    const CheckCase& c = GetParam();
    // GIVEN Pro Tools with its menu bar in the case's language, its bundle and its preferences
    ProToolsWorld pt;
    // Declared before the preferences override, so it is destroyed after it: the override ends
    // while its folder still exists.
    QTemporaryDir folder;
    const fs::path root = fs::path(folder.path().toStdString());
    const sk::ScopedPreferencesFolder preferences(root / "preferences");
    fs::create_directories(root / "preferences");
    if (c.shown) {
        ptsim::showMenuBarIn(*pt.ui, *c.shown);
    } else {
        pt.ui->setMenuBarUnreadable(true);
    }
    if (c.installed) {
        pt.world.workspace.catalogue()->add({"com.avid.ProTools", ptsim::writeProToolsBundle(root), {}});
    }
    // Written to the same folder the scoped override names, so the case's language comes from the
    // temporary folder and not from the preferences of whoever runs the tests.
    if (c.preferred) {
        sk::UserDefaults::open("com.avid.ProTools", QString::fromStdString((root / "preferences").string()))
            ->setStringArray("AppleLanguages", {*c.preferred});
    }
    if (!c.running) {
        pt.world.quit(pt.pid);
    }
    // Capturing starts only once the world is set up, so entries logged while arranging the case
    // are not counted as the gate's.
    sk::log::ScopedCapture capture;
    // WHEN the gate is asked
    const bool proceeds = runTask(ProToolsLanguageGate::check(pt.world.workspace));
    // THEN it answers, logging only what is not plainly English
    EXPECT_EQ(proceeds, c.proceeds);
    EXPECT_EQ(automationEntries(capture), c.lines);
}

// The cases fix an order of precedence. A readable menu bar decides first: English goes ahead even
// over "fr-FR" preferences. Otherwise the preferred languages are matched against the bundle's
// localizations, so "en-GB" settles on "en" and proceeds, while "de-DE" settles on "de" and stops.
// With neither source, the gate proceeds but leaves a notice. A French bar without a bundle still
// stops, its language logged as "unknown" despite the "fr-FR" preference.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageGateCheck,
    ::testing::Values(
        CheckCase{"englishMenuBar", true, ptsim::MenuLanguage::english, false, std::nullopt, true, {}},
        CheckCase{"englishMenuBarOverFrenchPreferences", true, ptsim::MenuLanguage::english, true, "fr-FR", true, {}},
        CheckCase{"frenchMenuBarAndBundle",
                  true,
                  ptsim::MenuLanguage::french,
                  true,
                  "fr-FR",
                  false,
                  {{Level::error, "ProToolsLanguageGate: Pro Tools is not in English (fr, " + frenchMenuBar + ")"}}},
        CheckCase{
            "frenchMenuBarWithoutBundle",
            true,
            ptsim::MenuLanguage::french,
            false,
            "fr-FR",
            false,
            {{Level::error, "ProToolsLanguageGate: Pro Tools is not in English (unknown, " + frenchMenuBar + ")"}}},
        CheckCase{"unreadableMenuBarFrenchBundle",
                  true,
                  std::nullopt,
                  true,
                  "fr-FR",
                  false,
                  {{Level::error, "ProToolsLanguageGate: Pro Tools is not in English (fr, preferred [\"fr-FR\"] "
                                  "against localizations [\"de\", \"en\", \"fr\", \"ja\"])"}}},
        CheckCase{"unreadableMenuBarEnglishBundle", true, std::nullopt, true, "en-GB", true, {}},
        CheckCase{"notRunningButInstalledInGerman",
                  false,
                  std::nullopt,
                  true,
                  "de-DE",
                  false,
                  {{Level::error, "ProToolsLanguageGate: Pro Tools is not in English (de, preferred [\"de-DE\"] "
                                  "against localizations [\"de\", \"en\", \"fr\", \"ja\"])"}}},
        CheckCase{"notRunningNotInstalled",
                  false,
                  std::nullopt,
                  false,
                  std::nullopt,
                  true,
                  {{Level::notice,
                    "ProToolsLanguageGate: Pro Tools' language could not be determined — going ahead as English"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quenda::test
