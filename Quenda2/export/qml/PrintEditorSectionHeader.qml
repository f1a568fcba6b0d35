import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// The sheet's header: the title and, at the trailing edge, the favourite star.
Item {
    id: header

    required property PrintEditorSheetModel editor

    implicitHeight: row.implicitHeight + 18 + 14

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 18
        anchors.bottomMargin: 14
        spacing: 8

        Text {
            objectName: "printEditorTitle"
            text: header.editor.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3FontSize
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            Layout.fillWidth: true
        }

        PrintEditorSectionFavoriteStar {
            editor: header.editor
        }
    }
}
