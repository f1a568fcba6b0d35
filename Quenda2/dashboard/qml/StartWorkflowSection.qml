import QtQuick
import QtQuick.Layouts
import Quenda.UI

// A heading with a subtitle above a group of workflow cards.
ColumnLayout {
    id: section

    property string title: ""
    property string subtitle: ""
    property real headingToContent: 12
    default property alias content: holder.data

    spacing: headingToContent

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Accessible.role: Accessible.Heading
        Accessible.name: section.title + ", " + section.subtitle
        Text {
            objectName: "sectionTitle"
            Layout.fillWidth: true
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3FontSize
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            text: section.title
            textFormat: Text.PlainText
        }
        Text {
            objectName: "sectionSubtitle"
            Layout.fillWidth: true
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            elide: Text.ElideRight
            text: section.subtitle
            textFormat: Text.PlainText
        }
    }
    ColumnLayout {
        id: holder
        Layout.fillWidth: true
        spacing: 8
    }
}
