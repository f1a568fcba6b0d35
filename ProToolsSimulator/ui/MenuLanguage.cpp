/*
 * Shows the menu bar's top titles in English or French and writes a minimal application bundle to
 * disk. Switching language rewrites the title of each bar item in the tree, going through English
 * so that it works from either language. The bundle has language folders and an Info.plist naming
 * the application.
 */
#include <ProToolsSimulator/ui/MenuLanguage.h>

#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/coding/Plist.h>

#include <array>
#include <fstream>
#include <system_error>
#include <utility>

namespace ptsim {

namespace {

namespace ax = sk::ax;

// The views point at string literals, so they stay valid for the whole run.
struct Translation {
    std::string_view english;
    std::string_view french;
};

// Pro Tools' French menu bar. "Pro Tools", "AudioSuite", "Options" and "Clip" read the same.
constexpr std::array<Translation, 10> frenchTitles{{
    {"File", "Fichier"},
    {"Edit", "Édition"},
    {"View", "Présentation"},
    {"Track", "Piste"},
    {"Region", "Région"},
    {"Event", "Événement"},
    {"Setup", "Configuration"},
    {"Window", "Fenêtre"},
    {"Marketplace", "Marketplace"},
    {"Help", "Aide"},
}};

// The English title behind a shown one, so that a bar shown in one language can be shown in another.
std::string_view englishTitleOf(std::string_view shown)
{
    for (const Translation& translation : frenchTitles) {
        if (translation.french == shown) {
            return translation.english;
        }
    }
    // Not a French title from the table, so it is either English already or the same in both
    // languages.
    return shown;
}

} // namespace

// Takes just the two short codes, matched exactly. The longer form that preferredLanguageCode
// returns, such as "fr-FR", gives none.
std::optional<MenuLanguage> menuLanguageNamed(std::string_view code)
{
    if (code == "en") {
        return MenuLanguage::english;
    }
    if (code == "fr") {
        return MenuLanguage::french;
    }
    return std::nullopt;
}

std::string preferredLanguageCode(MenuLanguage language)
{
    return language == MenuLanguage::french ? "fr-FR" : "en-US";
}

std::string menuBarTitle(std::string_view englishTitle, MenuLanguage language)
{
    if (language == MenuLanguage::french) {
        for (const Translation& translation : frenchTitles) {
            if (translation.english == englishTitle) {
                return std::string(translation.french);
            }
        }
    }
    // A title without an entry in the table, such as "Clip", stays as it is in French too.
    return std::string(englishTitle);
}

// Only the bar's direct children change; the items inside the menus keep their titles. MenuBar
// looks up paths in its own records, so items are still added under the English titles afterwards.
void showMenuBarIn(ProToolsInterface& interface, MenuLanguage language)
{
    const std::optional<ax::ElementId> bar = interface.menuBar();
    if (!bar) {
        return;
    }
    const auto& tree = interface.tree();
    const ax::Pid pid = interface.pid();
    const auto children = tree->storedAttribute(pid, *bar, ax::attribute::children);
    const auto items = children ? children->elementList() : std::nullopt;
    // A bar with no readable list of children counts as empty.
    for (const ax::Element& item : items.value_or(std::vector<ax::Element>{})) {
        const auto title = tree->storedAttribute(pid, item.id(), ax::attribute::title);
        const auto text = title ? title->text() : std::nullopt;
        if (text) {
            // Showing the same language twice changes nothing: "Fichier" goes back to "File" and
            // comes out as "Fichier" again, or as "File" for English.
            tree->setAttribute(pid, item.id(), ax::attribute::title,
                               ax::Value(menuBarTitle(englishTitleOf(*text), language)));
        }
    }
}

// Returns the bundle's path. It can be run again on the same folder: existing directories are
// accepted and Info.plist is overwritten. Failures are thrown as filesystem_error.
std::filesystem::path writeProToolsBundle(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const fs::path bundle = folder / "Pro Tools.app";
    const fs::path resources = bundle / "Contents" / "Resources";
    for (const char* localization : {"Base", "en", "fr", "de", "ja"}) {
        // Also makes the Contents folder on the way, which must exist before Info.plist can be
        // opened below.
        fs::create_directories(resources / (std::string(localization) + ".lproj"));
    }
    sk::coding::Object info;
    info.append("CFBundleIdentifier", "com.avid.ProTools");
    info.append("CFBundleName", "Pro Tools");
    info.append("CFBundleDevelopmentRegion", "en");
    const sk::Data bytes = sk::coding::writeBinaryPlist(sk::coding::Value(std::move(info)));
    const fs::path infoFile = bundle / "Contents" / "Info.plist";
    // Binary mode keeps the property list's bytes from being altered as text.
    std::ofstream out(infoFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open as well, since the stream is then already in a failed state and the
    // write does nothing.
    if (!out) {
        throw fs::filesystem_error("cannot write the bundle's information", infoFile,
                                   std::make_error_code(std::errc::io_error));
    }
    return bundle;
}

} // namespace ptsim
