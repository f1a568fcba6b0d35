#pragma once

// The settings window's sections, in the window's order. The tour's settings steps name the
// section they live on.

#include <array>
#include <string_view>

namespace quenda::onboarding {

enum class SettingsSection {
    imports,
    export_,
    visualizer,
    shortcuts,
    general,
    reportBug,
    requestFeature,
    onboarding,
    account,
    about,
};

inline constexpr std::array allSettingsSections{
    SettingsSection::imports,  SettingsSection::export_,        SettingsSection::visualizer,
    SettingsSection::shortcuts, SettingsSection::general,       SettingsSection::reportBug,
    SettingsSection::requestFeature, SettingsSection::onboarding, SettingsSection::account,
    SettingsSection::about,
};

} // namespace quenda::onboarding
