import QtQuick
import Quenda.UI

// A section closed to no height, between a header and a footer.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 280
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32

        Text { text: "Tracks"; font: Theme.headlineFont; color: Theme.textPrimary }
        Collapsible {
            width: parent.width
            expanded: false
            content: Column {
                spacing: 4
                Repeater {
                    model: ["Dialogue", "Music", "Effects"]
                    delegate: Text {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        font: Theme.bodyFont
                        color: Theme.textSecondary
                    }
                }
            }
        }
        Text { text: "Footer"; font: Theme.footnoteFont; color: Theme.textTertiary }
    }
}
