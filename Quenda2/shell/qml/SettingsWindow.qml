import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Settings
import Quenda.Shell
import Quenda.Onboarding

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

    // The guided tour the main window's content shows (its ContentTour), whose settings steps
    // draw over this window; none without a tour.
    property QtObject tour: null

    // Asked to bring the main window forward.
    signal mainWindowRequested()

    SettingsWindowModel {
        id: settingsModel
        objectName: "settingsWindowModel"
        // The tour's settings steps choose their section here, and the sidebar's choice moves them on.
        tour: settingsWindow.tour
        onMainWindowRequested: settingsWindow.mainWindowRequested()
        onCloseRequested: settingsWindow.close()
        // The tour listens for the same word the Help menu's "Replay Onboarding…" posts.
        onRestartOnboardingRequested: AppNotificationCenter.post("qnShowOnboarding")
    }

    SettingsWindowContent {
        anchors.fill: parent
        model: settingsModel
    }

    OnboardingMainWindowTour {
        id: tourObjects
        tour: settingsWindow.tour
    }
    GuidedTourOverlay {
        objectName: "settingsTourOverlay"
        anchors.fill: parent
        context: tourObjects.context
        host: OnboardingAnchorsHost.Settings
        reduceMotion: settingsWindow.UiEnvironment.reduceMotion
    }

    // The window is made once and shown again on each open: each showing prepares its content
    // (the tour's section among it), as each closing writes it back.
    onVisibleChanged: {
        if (visible)
            settingsModel.prepareOnAppear()
    }
    onClosing: settingsModel.contentDisappeared()
}
