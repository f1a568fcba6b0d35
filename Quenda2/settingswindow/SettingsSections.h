#pragma once

// How the settings window shows each of its sections: the sidebar title, the window title and
// the symbol, and the raw value a section is named by.

#include <Quenda2/onboarding/SettingsSection.h>

#include <optional>
#include <string_view>

namespace quenda::settingswindow {

using onboarding::SettingsSection;

struct SectionTexts {
    SettingsSection section;
    std::string_view rawValue;
    std::string_view title;    // in the sidebar
    std::string_view subtitle; // the window's title while the section shows
    std::string_view symbol;
};

const SectionTexts& textsOf(SettingsSection section);
// The section whose raw value is exactly `raw`, letter case included.
std::optional<SettingsSection> sectionNamed(std::string_view raw);

} // namespace quenda::settingswindow
