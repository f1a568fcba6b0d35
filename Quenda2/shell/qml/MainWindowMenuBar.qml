import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Shell

// The menu bar, drawn inside the window on this desktop: the application menu with "Settings…",
// the Edit menu's Undo and Redo (titles and dispatch from EditCommandsModel, never disabled) and
// the Help menu's "Replay Onboarding…".
MenuBar {
    id: bar

    required property EditCommandsModel editCommands
    signal settingsChosen
    signal quitChosen

    AppMenusModel {
        id: menus
    }

    font: Theme.bodyFont
    // The dark look of the bar and of the menus it opens (they take the bar's palette).
    palette.window: Theme.windowBackground
    palette.windowText: Theme.textPrimary
    palette.base: Theme.controlBackground
    palette.text: Theme.textPrimary
    palette.button: Theme.controlBackground
    palette.buttonText: Theme.textPrimary
    palette.highlight: Theme.controlAccent
    palette.highlightedText: Theme.textPrimary
    palette.light: Theme.controlBackground
    palette.midlight: Theme.quaternaryFill
    palette.mid: Theme.separator
    palette.dark: Theme.separator

    background: ToolbarBackground {}

    // Compact titles: the bar is as tall as a desktop's title-bar band, not a toolbar.
    delegate: MenuBarItem {
        id: title
        font: bar.font
        topPadding: 4
        bottomPadding: 4
        leftPadding: 10
        rightPadding: 10
        contentItem: Text {
            text: title.text
            font: title.font
            color: Theme.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitHeight: 28
            color: title.highlighted ? Theme.quaternaryFill : "transparent"
        }
    }

    Menu {
        objectName: "applicationMenu"
        title: menus.applicationMenuTitle
        Action {
            objectName: "settingsAction"
            text: menus.settingsTitle
            shortcut: menus.settingsShortcut
            onTriggered: bar.settingsChosen()
        }
        MenuSeparator {}
        Action {
            objectName: "quitAction"
            text: menus.quitTitle
            shortcut: menus.quitShortcut
            onTriggered: bar.quitChosen()
        }
    }
    Menu {
        objectName: "editMenu"
        title: menus.editMenuTitle
        Action {
            objectName: "undoAction"
            text: bar.editCommands.undoTitle
            shortcut: menus.undoShortcut
            onTriggered: bar.editCommands.undo()
        }
        Action {
            objectName: "redoAction"
            text: bar.editCommands.redoTitle
            shortcut: menus.redoShortcut
            onTriggered: bar.editCommands.redo()
        }
    }
    Menu {
        objectName: "helpMenu"
        title: menus.helpMenuTitle
        Action {
            objectName: "replayOnboardingAction"
            text: menus.replayOnboardingTitle
            onTriggered: menus.replayOnboarding()
        }
    }
}
