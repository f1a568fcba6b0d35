import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The alert for a star tapped on a draft that cannot be a favourite: the title, the message and
// "OK", which only closes it.
Dialog {
    id: alert

    required property PrintEditorSheetModel editor

    objectName: "favoriteAlert"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 320
    modal: true
    closePolicy: Popup.CloseOnEscape
    font: Theme.bodyFont
    padding: Theme.dialogPadding

    onClosed: editor.dismissFavoriteAlert()

    readonly property bool hasWindow: parent !== null && parent.Window.window !== null
    function follow() {
        if (editor.isShowingFavoriteNeedsCategory && hasWindow)
            open()
        else if (!editor.isShowingFavoriteNeedsCategory)
            close()
    }
    onHasWindowChanged: follow()
    Connections {
        target: alert.editor
        function onAlertChanged() { alert.follow() }
    }
    Component.onCompleted: follow()

    background: Rectangle {
        color: Theme.dialogBackground
        border.color: Theme.separator
        radius: Theme.dialogCornerRadius
    }

    contentItem: Column {
        spacing: 12

        Label {
            objectName: "favoriteAlertTitle"
            width: parent.width
            text: alert.editor.alertTitle
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyFontSize
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "favoriteAlertMessage"
            width: parent.width
            text: alert.editor.alertMessage
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        PrimaryButtonStyleChoice {
            objectName: "favoriteAlertOK"
            width: parent.width
            text: alert.editor.alertButton
            onClicked: alert.close()
        }
    }
}
