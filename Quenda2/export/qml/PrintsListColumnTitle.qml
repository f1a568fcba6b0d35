import QtQuick
import Quenda.UI
import Quenda.Export

// The title of one column of the prints table's header.
Text {
    font.family: Theme.fontFamily
    font.pixelSize: Theme.captionFontSize
    font.weight: Font.Medium
    color: Theme.textSecondary
    elide: Text.ElideRight
    maximumLineCount: 1
}
