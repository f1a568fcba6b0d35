import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Quenda.UI
import Quenda.Dashboard

// The dashboard's strip of recent sessions: a heading, then the cards in a horizontal strip, or
// a one-line empty state.
ColumnLayout {
    id: shelf

    required property RecentSessionsShelfModel model

    spacing: 10

    Text {
        objectName: "recentsHeading"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.title3FontSize
        font.weight: Font.DemiBold
        color: Theme.textPrimary
        text: "Recent Sessions"
        Accessible.role: Accessible.Heading
    }

    RowLayout {
        objectName: "recentsEmpty"
        visible: shelf.model.isEmpty
        Layout.preferredHeight: 60
        spacing: 8
        Accessible.name: emptyText.text
        Text {
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.subheadlineFontSize + 4
            color: Theme.textTertiary
            text: Theme.symbol("clock.arrow.circlepath")
            textFormat: Text.PlainText
        }
        Text {
            id: emptyText
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            text: "Sessions you open appear here."
        }
    }

    ListView {
        id: strip
        objectName: "recentsStrip"
        visible: !shelf.model.isEmpty
        Layout.fillWidth: true
        Layout.preferredHeight: 64
        orientation: ListView.Horizontal
        spacing: 10
        leftMargin: 1
        rightMargin: 1
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: shelf.model.isEmpty ? null : shelf.model
        T.ScrollBar.horizontal: QuendaScrollBar {
            policy: T.ScrollBar.AsNeeded
            height: 6
        }
        delegate: RecentsProjectsRowView {
            required property int index
            objectName: "recentCard" + index
            y: 2
            onClicked: shelf.model.open(index)
            onRemoveRequested: shelf.model.remove(index)
        }
    }
}
