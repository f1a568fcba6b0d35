#pragma once

// The settings window's file panels and the folders they remember (RememberedFileDialogDirectory),
// in the addresses QML hands them. Without user defaults nothing is remembered.

#include <Quenda2/settingswindow/SettingsText.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <QUrl>

#include <filesystem>

namespace quenda::settingswindow {

// Where a panel of `location` opens: its remembered folder; empty (the panel's own choice) when
// none is usable. Read afresh at every call.
inline QUrl rememberedPanelFolder(ui::FilePickerLocation location, const sk::UserDefaults* defaults)
{
    const auto folder =
        defaults != nullptr ? ui::RememberedFileDialogDirectory::rememberedURL(location, *defaults) : std::nullopt;
    return folder ? QUrl::fromLocalFile(settingsText(folder->string())) : QUrl();
}

// Records what a panel of `location` picked: the folder that holds it. An address that is no file
// on this computer (a cancel reports none) changes nothing. True when something was stored.
inline bool rememberPanelPick(const QUrl& picked, ui::FilePickerLocation location, sk::UserDefaults* defaults)
{
    const QString path = chosenLocalPath(picked);
    if (defaults == nullptr || path.isEmpty()) {
        return false;
    }
    ui::RememberedFileDialogDirectory::store(std::filesystem::path(path.toStdString()), location, *defaults);
    return true;
}

} // namespace quenda::settingswindow
