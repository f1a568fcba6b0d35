import QtQuick
import Quenda.UI

// Every button style, disabled.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: styles.implicitWidth + 32
    implicitHeight: styles.implicitHeight + 32

    Column {
        id: styles
        anchors.centerIn: parent
        spacing: 12
        Row {
            spacing: 8
            QuendaCTAStyle { text: "Start Import"; isPrimary: true; isCompact: false; enabled: false }
            QuendaCTAStyle { text: "Later"; isPrimary: false; isCompact: false; enabled: false }
        }
        Row {
            spacing: 8
            QuendaPrimaryStyle { text: "Export"; isPrimary: true; enabled: false }
            QuendaPrimaryStyle { text: "Options"; isPrimary: false; enabled: false }
            QuendaBorderedStyle { text: "Queue 3"; enabled: false }
            QuendaChromeStyle { text: "Cancel"; enabled: false }
        }
    }
}
