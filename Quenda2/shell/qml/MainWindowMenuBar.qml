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
        // A click on a title leaves the keyboard where it was, as a desktop's menu bar does.
        focusPolicy: Qt.NoFocus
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

        // The bar leaves the state in which a title opens its menu on hover, and unlights the
        // title, only when the menu hides with the pointer off that title: a menu whose item the
        // keyboard chose (or Escape closed) while the pointer still rested on the title it clicked
        // left the bar opening every menu the pointer passed over. Once such a menu has closed,
        // the title is triggered again, which the bar takes as closing its menu (and which hands
        // the title the keyboard, so the menu gives it back again). A menu closed by a click on
        // its own title is left to the bar, which knows, but for the keyboard it hands the title.
        property bool menuOpenAtPress: false
        onPressedChanged: if (title.pressed) title.menuOpenAtPress = title.menu !== null && title.menu.visible
        Connections {
            target: title.menu
            function onClosed() {
                const closedByItsTitle = title.menuOpenAtPress
                title.menuOpenAtPress = false
                if (closedByItsTitle) {
                    // The bar hands the title the keyboard once the menu has closed.
                    Qt.callLater(title.menu.giveBackFocus)
                    return
                }
                if (!title.highlighted)
                    return
                title.triggered()
                title.highlighted = false
                title.menu.giveBackFocus()
            }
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
