import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// A menu shown as a button whose label is exactly the content the caller built: no bezel, no
// background and no menu indicator of the style's own. Clicking anywhere on the label opens
// `menu` below it.
T.Button {
    id: chrome

    property T.Menu menu: null

    padding: 0
    background: null
    indicator: null
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    onClicked: {
        if (chrome.menu !== null)
            chrome.menu.popup(chrome, 0, chrome.height)
    }
}
