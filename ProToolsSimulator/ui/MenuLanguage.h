#pragma once

// The language Pro Tools' menus are shown in. The automation finds Pro Tools' controls by their
// English titles; a Pro Tools set to another language is how it must learn to stand back.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ptsim {

class ProToolsInterface;

enum class MenuLanguage { english, french };

// "en" or "fr" (the codes ptsim's --language takes); none for any other.
std::optional<MenuLanguage> menuLanguageNamed(std::string_view code);
// The preferred-language entry Pro Tools keeps for it: "en-US", "fr-FR".
std::string preferredLanguageCode(MenuLanguage language);
// A menu-bar title as Pro Tools shows it in that language; a title it does not translate stays.
std::string menuBarTitle(std::string_view englishTitle, MenuLanguage language);
// Retitles every item of the interface's menu bar from its English title. The menus' items keep
// their English titles: only the bar, which tells the language, changes. Nothing after quit().
void showMenuBarIn(ProToolsInterface& interface, MenuLanguage language);

// Writes the application bundle Pro Tools publishes, "Pro Tools.app" in `folder`: Contents/Info.plist
// (development region "en") and Contents/Resources/{Base,en,fr,de,ja}.lproj. Returns its path;
// throws std::filesystem::filesystem_error when it cannot be written.
std::filesystem::path writeProToolsBundle(const std::filesystem::path& folder);

} // namespace ptsim
