import QtQuick
import Quenda.UI

// Every button style, enabled, as the main window shows it.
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
            QuendaCTAStyle { text: "Start Import"; isPrimary: true; isCompact: false }
            QuendaCTAStyle { text: "Later"; isPrimary: false; isCompact: false }
            QuendaCTAStyle { text: "Compact"; isPrimary: true; isCompact: true }
        }
        Row {
            spacing: 8
            QuendaPrimaryStyle { text: "Export"; isPrimary: true }
            QuendaPrimaryStyle { text: "Options"; isPrimary: false }
            QuendaBorderedStyle { text: "Queue 3"; inheritedForeground: Theme.textPrimary }
            QuendaChromeStyle { text: "Cancel" }
        }
        Row {
            spacing: 8
            PrimaryButtonStyleChoice { text: "Continue" }
            SecondaryButtonStyleChoice { text: "Back" }
        }
    }
}
