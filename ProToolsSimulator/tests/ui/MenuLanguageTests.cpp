// Pro Tools in another language: its menu bar retitled, and the bundle it publishes with the
// localizations it offers.

#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <ProToolsSimulator/ui/MenuLanguage.h>

#include <SystemKit/workspace/Bundle.h>

namespace ptsim::test {
namespace {

using MenuLanguageTest = InterfaceTest;

const std::vector<std::string> englishBar{"Pro Tools", "File",       "Edit",    "View",  "Track",
                                          "Event",     "AudioSuite", "Options", "Setup", "Window"};
// Pro Tools leaves "AudioSuite" untranslated.
const std::vector<std::string> frenchBar{"Pro Tools", "Fichier",    "Édition", "Présentation",  "Piste",
                                         "Événement", "AudioSuite", "Options", "Configuration", "Fenêtre"};

TEST_F(MenuLanguageTest, TheMenuBarShowsTheLanguageAskedFor)
{
    struct Case {
        std::vector<MenuLanguage> shown; // in turn
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {{MenuLanguage::french}, frenchBar},
        {{MenuLanguage::english}, englishBar},
        {{MenuLanguage::french, MenuLanguage::english}, englishBar},
        {{MenuLanguage::french, MenuLanguage::french}, frenchBar},
    };
    for (const Case& c : cases) {
        // GIVEN Pro Tools' menu bar WHEN it is shown in each language in turn
        for (const MenuLanguage language : c.shown) {
            showMenuBarIn(*ui, language);
        }
        // THEN its items read in the last one
        const auto bar = ax::elementAttribute(app(), ax::attribute::menuBar);
        ASSERT_TRUE(bar);
        EXPECT_EQ(childTitles(*bar, "AXMenuBarItem"), c.titles);
        showMenuBarIn(*ui, MenuLanguage::english);
    }
}

TEST_F(MenuLanguageTest, AFrenchBarStillTakesItsCommands)
{
    // GIVEN a French menu bar WHEN an item is added to the File menu and the bar is read
    showMenuBarIn(*ui, MenuLanguage::french);
    ASSERT_TRUE(ui->addMenuItem(MenuItem::inert({"File", "Export"})));
    // THEN it sits in the retitled menu, not in a new English one
    EXPECT_TRUE(menuItemAtPath({"Fichier", "Export"}));
    EXPECT_FALSE(menuItemAtPath({"File"}));
}

TEST(MenuLanguage, CodesAndTitles)
{
    EXPECT_EQ(menuLanguageNamed("en"), MenuLanguage::english);
    EXPECT_EQ(menuLanguageNamed("fr"), MenuLanguage::french);
    for (const char* other : {"", "de", "FR", "fr-FR", "french"}) {
        EXPECT_EQ(menuLanguageNamed(other), std::nullopt) << other;
    }
    EXPECT_EQ(preferredLanguageCode(MenuLanguage::french), "fr-FR");
    EXPECT_EQ(preferredLanguageCode(MenuLanguage::english), "en-US");
    EXPECT_EQ(menuBarTitle("Help", MenuLanguage::french), "Aide");
    EXPECT_EQ(menuBarTitle("Help", MenuLanguage::english), "Help");
    EXPECT_EQ(menuBarTitle("AudioSuite", MenuLanguage::french), "AudioSuite");
}

TEST(MenuLanguage, TheBundleOffersFiveLocalizationsAndDevelopsInEnglish)
{
    // GIVEN a folder WHEN Pro Tools' bundle is written there
    const TempFolder folder;
    const std::filesystem::path path = writeProToolsBundle(folder.path());
    // THEN it opens as a bundle named "Pro Tools.app" with the localizations and region it declares
    EXPECT_EQ(path, folder.path() / "Pro Tools.app");
    const auto bundle = sk::Bundle::open(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "de", "en", "fr", "ja"}));
    EXPECT_EQ(bundle->developmentLocalization(), std::optional<std::string>("en"));
}

} // namespace
} // namespace ptsim::test
