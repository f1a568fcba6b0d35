import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Shell

// The menu bar, drawn inside the window on this desktop: the application menu with "Settings…",
// the Edit menu's Undo and Redo (titles and dispatch from EditCommandsModel, never disabled) and
// the Help menu's "Replay Onboarding…". Bar, menus and items are the templates with our own look:
// a Quick Controls style would load a dozen documents of its own before the window's first frame.
T.MenuBar {
    id: bar

    required property EditCommandsModel editCommands
    signal settingsChosen
    signal quitChosen

    AppMenusModel {
        id: menus
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    font: Theme.bodyFont

    contentItem: Row {
        spacing: bar.spacing
        Repeater {
            model: bar.contentModel
        }
    }

    background: ToolbarBackground {}

    // Compact titles: the bar is as tall as a desktop's title-bar band, not a toolbar.
    delegate: T.MenuBarItem {
        id: title
        // "applicationMenuTitle", "editMenuTitle", "helpMenuTitle": the tests click them.
        objectName: title.menu !== null ? title.menu.objectName + "Title" : ""
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding)
        font: bar.font
        topPadding: 4
        bottomPadding: 4
        leftPadding: 10
        rightPadding: 10
        contentItem: Text {
            text: title.text
            textFormat: Text.PlainText
            font: title.font
            color: Theme.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitHeight: 28
            color: title.highlighted ? Theme.quaternaryFill : "transparent"
        }
    }

    MainWindowMenu {
        objectName: "applicationMenu"
        title: menus.applicationMenuTitle
        T.Action {
            objectName: "settingsAction"
            text: menus.settingsTitle
            shortcut: menus.settingsShortcut
            onTriggered: bar.settingsChosen()
        }
        MainWindowMenuSeparator {}
        T.Action {
            objectName: "quitAction"
            text: menus.quitTitle
            shortcut: menus.quitShortcut
            onTriggered: bar.quitChosen()
        }
    }
    MainWindowMenu {
        objectName: "editMenu"
        title: menus.editMenuTitle
        T.Action {
            objectName: "undoAction"
            text: bar.editCommands.undoTitle
            shortcut: menus.undoShortcut
            onTriggered: bar.editCommands.undo()
        }
        T.Action {
            objectName: "redoAction"
            text: bar.editCommands.redoTitle
            shortcut: menus.redoShortcut
            onTriggered: bar.editCommands.redo()
        }
    }
    MainWindowMenu {
        objectName: "helpMenu"
        title: menus.helpMenuTitle
        T.Action {
            objectName: "replayOnboardingAction"
            text: menus.replayOnboardingTitle
            onTriggered: menus.replayOnboarding()
        }
    }
}
