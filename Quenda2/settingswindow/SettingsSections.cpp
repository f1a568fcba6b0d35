/*
 * One constant table holds the texts of each section, and two linear searches read it: by section
 * for display, and by raw value to turn a name from outside back into a section.
 */
#include <Quenda2/settingswindow/SettingsSections.h>

#include <array>

namespace quenda::settingswindow {

namespace {

// The size is written out, so it must match the rows. With too few rows the rest would be filled
// with empty texts, and sectionNamed("") would find one.
constexpr std::array<SectionTexts, 10> table{{
    {SettingsSection::imports, "imports", "Import & Organize", "Import & Organize defaults", "square.and.arrow.down"},
    {SettingsSection::export_, "export", "Export", "Export categories", "square.and.arrow.up"},
    {SettingsSection::visualizer, "visualizer", "Visualizer", "Visualizer preferences", "waveform"},
    {SettingsSection::shortcuts, "shortcuts", "Shortcuts", "Shortcuts editor", "keyboard"},
    {SettingsSection::general, "general", "General", "General", "gearshape"},
    {SettingsSection::reportBug, "reportBug", "Report a bug", "Report a bug", "ladybug"},
    {SettingsSection::requestFeature, "requestFeature", "Request a feature", "Request a feature", "lightbulb"},
    {SettingsSection::onboarding, "onboarding", "Onboarding", "Onboarding", "sparkles.rectangle.stack"},
    {SettingsSection::account, "account", "Account", "Account information", "person.crop.circle"},
    {SettingsSection::about, "about", "About", "About more", "info.circle"},
}};

} // namespace

const SectionTexts& textsOf(SettingsSection section)
{
    for (const SectionTexts& texts : table) {
        if (texts.section == section) {
            return texts;
        }
    }
    // A section without a row gets the first row's texts, those of imports. The table is static,
    // so the returned reference stays valid.
    return table.front();
}

std::optional<SettingsSection> sectionNamed(std::string_view raw)
{
    for (const SectionTexts& texts : table) {
        if (texts.rawValue == raw) {
            return texts.section;
        }
    }
    return std::nullopt;
}

} // namespace quenda::settingswindow
