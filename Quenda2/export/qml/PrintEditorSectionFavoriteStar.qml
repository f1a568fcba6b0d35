import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// The favourite star: filled and yellow while the draft is to be a favourite, an outline in the
// secondary colour otherwise, on a faint circle; tapping it runs the sheet's favourite toggle.
// Tab reaches it (a click does not take the focus), ringed; Space toggles (Return stays the
// sheet's save).
T.Button {
    id: star

    required property PrintEditorSheetModel editor

    objectName: "favoriteStar"
    padding: 7
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    // Space presses the focused control, not the list's Space command.
    Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Space
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    onClicked: editor.toggleFavorite()

    Accessible.role: Accessible.Button
    Accessible.name: "Favorite"
    Accessible.description: editor.favoriteAccessibilityValue
    Accessible.checkable: true
    Accessible.checked: editor.isFavorite
    ToolTip.visible: hovered
    ToolTip.delay: Theme.toolTipDelay
    ToolTip.text: editor.favoriteHelp

    background: Rectangle {
        radius: width / 2
        color: Theme.withOpacity(Theme.textTertiary, 0.18)
    }

    contentItem: Text {
        objectName: "favoriteStarGlyph"
        text: Theme.symbol(star.editor.favoriteSymbol)
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: 18
        color: star.editor.isFavorite ? Theme.systemYellow : Theme.textSecondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    FocusRing {
        shown: star.visualFocus
        radius: height / 2
    }

    // Round: only the circle takes the tap.
    containmentMask: RoundedShapeMask {
        width: star.width
        height: star.height
        radius: Math.min(star.width, star.height) / 2
    }
}
