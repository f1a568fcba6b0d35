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
