import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// A menu of the main window's menu bar: a plain list of its items on the dark control background.
// On the templates with a look of our own, so that the window's start loads no Quick Controls
// style for its menus.
T.Menu {
    id: menu

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 0
    padding: 1
    overlap: 2
    font: Theme.bodyFont

    delegate: MainWindowMenuItem {}

    // The item that held the keyboard before the menu opened gets it back when the menu closes,
    // as a desktop's menus leave it: the menu takes the keyboard while open, and the keys typed
    // after choosing one of its items went nowhere.
    property Item focusBeforeOpening: null
    onAboutToShow: menu.focusBeforeOpening = menu.parent !== null ? menu.parent.Window.activeFocusItem : null
    onClosed: menu.giveBackFocus()
    function giveBackFocus() {
        if (menu.focusBeforeOpening !== null && menu.focusBeforeOpening.visible)
            menu.focusBeforeOpening.forceActiveFocus()
    }

    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: false
        clip: true
        currentIndex: menu.currentIndex
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 20
        color: Theme.controlBackground
        border.color: Theme.separator
    }
}
