import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Settings
import Quenda.Shell

// The single "Settings" window: the settings' sidebar and panes. Closing it writes every edit at
// once; a log-out in Account closes it and brings the main window back.
ApplicationWindow {
    id: settingsWindow
    objectName: "preferences"
    title: "Settings"
    color: Theme.windowBackground
    width: 880
    height: 620
    minimumWidth: 820
    maximumWidth: 950
    minimumHeight: 560

    // Asked to bring the main window forward.
    signal mainWindowRequested()

    SettingsWindowModel {
        id: settingsModel
        objectName: "settingsWindowModel"
        onMainWindowRequested: settingsWindow.mainWindowRequested()
        onCloseRequested: settingsWindow.close()
        // The tour listens for the same word the Help menu's "Replay Onboarding…" posts.
        onRestartOnboardingRequested: AppNotificationCenter.post("qnShowOnboarding")
    }

    SettingsWindowContent {
        anchors.fill: parent
        model: settingsModel
    }

    onClosing: settingsModel.contentDisappeared()
}
