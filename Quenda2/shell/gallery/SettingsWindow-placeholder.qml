import QtQuick
import Quenda.UI
import Quenda.Shell

// The "Settings" window's content until the settings screen exists.
SettingsWindowPlaceholder {}
